#pragma once
// CATextCellMatrix: a matrix of field cells of the custom address-format editor, used twice:
// as the palette (one column of the 56 field rows, empty rows between groups) and as the grid
// (9 by 6 cells of 70 by 20 pixels showing a CustomFormatGrid the editor owns). The palette's
// cells are as wide as its longest label needs at the labels' font. A press on a
// field reports the start of a drag; the editor follows the pointer from there and decides
// where the field lands.

#include "CustomFormatGrid.h"

#include <QWidget>

#include <functional>

namespace lw {

class CATextCellMatrix : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Palette, Grid };
    static constexpr int kCellWidth = 70;
    static constexpr int kCellHeight = 20;

    explicit CATextCellMatrix(Kind kind, QWidget *parent = nullptr);

    // The palette's rows top to bottom; -1 is an empty row between groups.
    static const QList<textCategory> &paletteCategories();

    Kind kind() const { return m_kind; }
    // The grid model drawn by a grid matrix (owned by the editor).
    void setGrid(const CustomFormatGrid *grid);
    void setLabelProvider(std::function<QString(textCategory)> labelFor);

    int rowCount() const;
    int columnCount() const;
    // The cell under a point of this widget ({-1, -1} for none); the palette's cells are in
    // column 0.
    CustomFormatGrid::Cell cellAt(QPoint point) const;
    QRect cellRect(CustomFormatGrid::Cell cell) const;
    textCategory categoryAt(CustomFormatGrid::Cell cell) const;
    QString labelFor(textCategory category) const;

    // The cell outlined while a field is dragged over the grid ({-1, -1}: none).
    void setHighlight(CustomFormatGrid::Cell cell);
    CustomFormatGrid::Cell highlight() const { return m_highlight; }
    // The grid cell being dragged shows blank until the drag ends.
    void setDragSource(CustomFormatGrid::Cell cell);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The cells' width: kCellWidth, or for the palette as wide as its longest label needs.
    int cellWidth() const { return m_cellWidth; }

signals:
    void dragStarted(lw::CATextCellMatrix *source, int category, int row, int column,
                     QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitCellsToLabels();

    Kind m_kind;
    int m_cellWidth = kCellWidth;
    const CustomFormatGrid *m_grid = nullptr;
    std::function<QString(textCategory)> m_labelFor;
    CustomFormatGrid::Cell m_highlight;
    CustomFormatGrid::Cell m_dragSource;
};

} // namespace lw
