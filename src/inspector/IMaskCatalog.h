#pragma once
// IMaskCatalog: the grid of the picture masks that come with the application, three cells a
// row, each cell 66 by 65 showing a mask's thumbnail (tool tip: the file name without its
// extension). A cell's name is the mask's path relative to the masks folder. Clicking a filled
// cell chooses it (a focus ring marks it) and emits `maskChosen`; `maskImage` answers the chosen
// mask at full size, turned into a mask (grey values as alpha) and registered under
// "FULLSIZE_" plus its name; `setMaskImage` chooses the cell of an image by that name.
// Files of a type Qt cannot read, or without a "jpg" thumbnail of the same base name in the
// thumbnail folder, are left out without a gap.

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

namespace lw {

class IMaskCatalog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCellWidth = 66;
    static constexpr int kCellHeight = 65;
    static constexpr int kColumns = 3;

    // Filled from the application's masks (CCEnvironment::maskPath, thumbMaskPath).
    explicit IMaskCatalog(QWidget *parent = nullptr);
    IMaskCatalog(const QString &maskPath, const QString &thumbPath, QWidget *parent = nullptr);

    void reload(const QString &maskPath, const QString &thumbPath);

    int count() const { return int(m_cells.size()); }
    int rowCount() const { return (count() + kColumns - 1) / kColumns; }
    QString cellName(int index) const;
    QString cellToolTip(int index) const;
    QRect cellRect(int index) const;

    int selectedIndex() const { return m_selected; }
    void selectIndex(int index); // -1 clears
    void clearSelection() { selectIndex(-1); }

    // Chooses the cell showing `image` (named "FULLSIZE_" + a mask's relative path, or the
    // bare path); false, with nothing chosen, for any other image.
    bool setMaskImage(const QImage &image);
    // The chosen mask at full size; null when none is chosen or it cannot be read.
    QImage maskImage() const;

    QSize sizeHint() const override;

signals:
    void maskChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Cell {
        QString name;
        QString toolTip;
        QImage thumbnail;
    };
    int cellAt(const QPoint &pos) const;

    QString m_maskPath;
    std::vector<Cell> m_cells;
    int m_selected = -1;
};

} // namespace lw
