#include "CATextCellMatrix.h"

#include <QMouseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace lw {

namespace {

QFont labelFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(10);
    return font;
}

} // namespace

CATextCellMatrix::CATextCellMatrix(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(sizeHint());
}

const QList<textCategory> &CATextCellMatrix::paletteCategories()
{
    static const QList<textCategory> categories{
        128, -1, 19, 17, 108, 18, 24, 107, 109, -1, 4, 2, 20, -1, 5, 13, 14, 15, 16,
        -1, 11, 10, 7, 9, 8, 103, 100, 101, -1, 122, 125, 123, 124, 126,
        -1, 110, 111, 112, 114, 113, 115, 116, 117, 118, 119, 120,
        -1, 21, 22, 23, 28, 29, 30, 31, 32, 33};
    return categories;
}

void CATextCellMatrix::setGrid(const CustomFormatGrid *grid)
{
    m_grid = grid;
    update();
}

void CATextCellMatrix::setLabelProvider(std::function<QString(textCategory)> labelFor)
{
    m_labelFor = std::move(labelFor);
    fitCellsToLabels();
    update();
}

void CATextCellMatrix::fitCellsToLabels()
{
    if (m_kind != Kind::Palette) {
        return;
    }
    // The palette's labels at their own size: the cell grows to the longest, with the air and
    // the 5 points the drawing keeps free at the right.
    const QFontMetrics metrics(labelFont(this));
    int widest = 0;
    for (textCategory category : paletteCategories()) {
        widest = std::max(widest, metrics.horizontalAdvance(labelFor(category)));
    }
    m_cellWidth = std::max(int(kCellWidth), widest + 12);
    setFixedSize(sizeHint());
}

void CATextCellMatrix::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        fitCellsToLabels();
    }
    QWidget::changeEvent(event);
}

int CATextCellMatrix::rowCount() const
{
    return m_kind == Kind::Grid ? CustomFormatGrid::kRows : int(paletteCategories().size());
}

int CATextCellMatrix::columnCount() const
{
    return m_kind == Kind::Grid ? CustomFormatGrid::kColumns : 1;
}

CustomFormatGrid::Cell CATextCellMatrix::cellAt(QPoint point) const
{
    if (point.x() < 0 || point.y() < 0)
        return {};
    const int row = point.y() / kCellHeight;
    const int column = point.x() / m_cellWidth;
    if (row >= rowCount() || column >= columnCount())
        return {};
    return {row, column};
}

QRect CATextCellMatrix::cellRect(CustomFormatGrid::Cell cell) const
{
    return QRect(cell.column * m_cellWidth, cell.row * kCellHeight, m_cellWidth, kCellHeight);
}

textCategory CATextCellMatrix::categoryAt(CustomFormatGrid::Cell cell) const
{
    if (cell.row < 0 || cell.column < 0 || cell.row >= rowCount() || cell.column >= columnCount())
        return textCategoryNone;
    if (m_kind == Kind::Palette)
        return paletteCategories().at(cell.row);
    return m_grid ? m_grid->category(cell) : textCategoryNone;
}

QString CATextCellMatrix::labelFor(textCategory category) const
{
    return category != textCategoryNone && m_labelFor ? m_labelFor(category) : QString();
}

void CATextCellMatrix::setHighlight(CustomFormatGrid::Cell cell)
{
    if (cell == m_highlight)
        return;
    m_highlight = cell;
    update();
}

void CATextCellMatrix::setDragSource(CustomFormatGrid::Cell cell)
{
    m_dragSource = cell;
    update();
}

QSize CATextCellMatrix::sizeHint() const
{
    // The grid's last lines lie just past its cells.
    const int edge = m_kind == Kind::Grid ? 1 : 0;
    return {columnCount() * m_cellWidth + edge, rowCount() * kCellHeight + edge};
}

namespace {

// A field's label in its cell: a smaller font where the label is wider than the cell, so that
// "State/Province" or "ZIP/Postal Code" show whole.
void drawFitted(QPainter &p, const QRect &r, const QString &label)
{
    const QFont base = p.font();
    QFont font = base;
    // Labels are set in pixels: a pixel smaller at a time, down to 6.
    for (int size = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
         size >= 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(label) <= r.width() - 3) { // a little air
            break;
        }
    }
    p.setFont(font);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setFont(base);
}

} // namespace

void CATextCellMatrix::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setFont(labelFont(this));
    const QColor text = palette().color(QPalette::WindowText);
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const CustomFormatGrid::Cell cell{row, column};
            const QRect r = cellRect(cell);
            const textCategory category = categoryAt(cell);
            if (m_kind == Kind::Palette) {
                if (category == textCategoryNone)
                    continue;
                // A field token: a rounded box with its label.
                p.setPen(QColor(150, 160, 180));
                p.setBrush(QColor(226, 234, 248));
                p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
                p.setPen(text);
                drawFitted(p, r.adjusted(4, 2, -5, 0), labelFor(category));
                continue;
            }
            p.setPen(QPen(Qt::lightGray, 0.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(r).translated(0.5, 0.5));
            if (category != textCategoryNone && !(cell == m_dragSource)) {
                p.setPen(QColor(150, 160, 180));
                p.setBrush(QColor(226, 234, 248));
                p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
                p.setPen(text);
                drawFitted(p, r.adjusted(5, 2, -3, 0), labelFor(category));
            }
        }
    }
    if (m_kind == Kind::Grid && m_highlight.isValid()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(cellRect(m_highlight)).adjusted(0.5, 0.5, 0, 0));
    }
}

void CATextCellMatrix::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const CustomFormatGrid::Cell cell = cellAt(event->position().toPoint());
    const textCategory category = categoryAt(cell);
    if (category == textCategoryNone)
        return;
    setCursor(Qt::ClosedHandCursor);
    const CustomFormatGrid::Cell source =
        m_kind == Kind::Grid ? cell : CustomFormatGrid::Cell{};
    emit dragStarted(this, category, source.row, source.column,
                     event->globalPosition().toPoint());
}

void CATextCellMatrix::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::OpenHandCursor);
}

} // namespace lw
