#pragma once
// CATemplateView: the assistant's matrix of template previews on the catalog grid: 175 by 193
// cells with the template's picture and its name below, one template always selected (the
// first after a refill). The column count follows the width: a column is added once a third of a cell's width is
// free and removed once less than two thirds would remain; three to start. A cell loads its
// front and back pictures (the document preview cache) when first drawn; the selected cell of
// a two-sided template shows a side switch, and a click on it flips the picture. The selected
// cell's row and column are stored ("CurrentDesignRow", "CurrentDesignColumn"); a double click
// asks for Choose. Main thread only.

#include "CatalogGridView.h"

#include <QImage>
#include <QStringList>

#include <vector>

namespace lw {

class CATemplateView : public CatalogGridView, private CatalogGridDelegate
{
    Q_OBJECT
public:
    static constexpr double kCellWidth = 175.0;
    static constexpr double kCellHeight = 193.0;
    static const QString kCurrentRowKey;    // "CurrentDesignRow"
    static const QString kCurrentColumnKey; // "CurrentDesignColumn"

    explicit CATemplateView(QWidget *parent = nullptr);
    ~CATemplateView() override;

    // Refills the matrix with these template files (captions: file names without extension).
    void changeTemplateCategory(const QStringList &paths);
    void clearMatrix();
    int numberOfTemplates() const { return int(m_cells.size()); }

    // The template of the selected cell; empty without one.
    QString selectedTemplatePath() const;
    QString templatePath(int index) const;
    QString caption(int index) const;
    // Selects the cell at row and column when it holds a template; false otherwise.
    bool selectCell(int row, int column);

    // Whether the cell holds two side pictures (loaded now when not yet), and which it shows.
    bool isDoubleSided(int index);
    bool isFrontSide(int index) const;
    // Where a cell's picture and side switch are drawn, in the cell's coordinates (cell
    // origin at 0, 0); empty while the cell has no picture.
    QRectF imageRect(int index);
    QRectF sideSwitchRect(int index);

signals:
    // A double click on a template.
    void chooseRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct TemplateCell {
        QString path;
        QString caption;
        std::vector<QImage> sides; // front, back
        bool loaded = false;
        bool front = true;
    };

    void paintCell(QPainter &painter, const Cell &cell) override;
    QString toolTip(int index) const override;
    void load(TemplateCell &cell);
    void cellClicked(int index, const QPointF &pointInCell);
    void rememberSelection();

    std::vector<TemplateCell> m_cells;
    int m_selectedAtPress = -1;
    bool m_filling = false; // the first cell's selection at a refill is not the user's choice
};

} // namespace lw
