/*
 * Shows template files as a single-choice grid of previews and reports which one is picked. A
 * refill replaces the cell records and then the grid's count, so a grid index is also an index
 * into the records. Pictures are loaded on first need, by drawing or by a geometry query. Drawing
 * and hit test share the same two rectangle helpers, so the side switch reacts where it is
 * painted. A press notes the selection before the base class changes it, and the click that
 * follows uses the note to tell a flip from a first selection. Selection changes go to the user
 * defaults, except during a refill.
 */
#include "CATemplateView.h"

#include "CADocument.h"
#include "UserDefaults.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lw {

const QString CATemplateView::kCurrentRowKey = QStringLiteral("CurrentDesignRow");
const QString CATemplateView::kCurrentColumnKey = QStringLiteral("CurrentDesignColumn");

namespace {

constexpr double kIconSide = 16.0;
const QColor kSelectionColour = QColor::fromRgbF(0.27f, 0.41f, 0.93f);

// The picture's rectangle in a cell rectangle: fitted into the area above the caption.
QRectF pictureRect(const QRectF &cell, const QSizeF &picture)
{
    // A size with a zero side counts as empty here; its ratio could not be formed below.
    if (picture.isEmpty()) {
        return {};
    }
    const double left = std::ceil(cell.x() + 5);
    const double top = cell.y() + 5;
    const double a = cell.width() - 10;
    const double b = cell.height() - 28;
    // The tighter direction sets the scale. In a 175 by 193 cell at the origin, a and b are both
    // 165. A 330 by 165 picture has ratio 2, above 1, so the scale is 165 / 330 = 0.5. Its size is
    // 165 by 82 (82.5 cut down) and its place x 5, y 5 + (165 - 82) / 2 = 46.5.
    const double scale = picture.width() / picture.height() > a / b ? a / picture.width()
                                                                     : b / picture.height();
    const double iw = std::trunc(picture.width() * scale);
    const double ih = std::trunc(picture.height() * scale);
    return QRectF(left + (a - iw) * 0.5, top + (b - ih) * 0.5, iw, ih);
}

QRectF switchRect(const QRectF &picture)
{
    // Centred across the picture, with the lower edge 10 above the picture's bottom. For a picture
    // at (5, 46.5) of 165 by 82 the square starts at (79.5, 102.5).
    return QRectF(picture.x() + picture.width() * 0.5 - kIconSide * 0.5,
                  picture.bottom() - 10 - kIconSide, kIconSide, kIconSide);
}

// Two arrows turning round: the side switch, drawn in code.
void drawSideSwitch(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawEllipse(rect);
    QPen pen(Qt::white, 1.6);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = rect.adjusted(4, 4, -4, -4);
    // QPainter counts angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // arcs run from 30 to 180 and from 210 to 360 degrees, so they end at the left and right of
    // the ring, where the two arrow heads are drawn.
    painter.drawArc(ring, 30 * 16, 150 * 16);
    painter.drawArc(ring, 210 * 16, 150 * 16);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    const QPointF c = ring.center();
    const double r = ring.width() / 2;
    painter.drawPolygon(QPolygonF{QPointF(c.x() - r - 2.5, c.y() - 1), QPointF(c.x() - r + 2.5, c.y() - 1),
                                  QPointF(c.x() - r, c.y() + 2.5)});
    painter.drawPolygon(QPolygonF{QPointF(c.x() + r - 2.5, c.y() + 1), QPointF(c.x() + r + 2.5, c.y() + 1),
                                  QPointF(c.x() + r, c.y() - 2.5)});
    painter.restore();
}

} // namespace

CATemplateView::CATemplateView(QWidget *parent)
    : CatalogGridView(parent)
{
    CatalogGridMetrics metrics;
    metrics.cellSize = QSizeF(kCellWidth, kCellHeight);
    metrics.spacing = QSizeF(0, 0);
    metrics.columns.growFraction = 1.0 / 3.0;
    metrics.columns.shrinkFraction = 2.0 / 3.0;
    metrics.columns.follow = CatalogColumnRule::Follow::Always;
    metrics.initialColumns = 3;
    setMetrics(metrics);
    CatalogGridOptions options;
    options.selection = CatalogGridOptions::Selection::Single;
    options.allowsEmptySelection = false;
    options.background = QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    setOptions(options);
    setDelegate(this);
    connect(this, &CatalogGridView::clicked, this,
            [this](int index, Qt::KeyboardModifiers, const QPointF &point) {
                cellClicked(index, point);
            });
    // Every selected template is remembered, by mouse or by keys, for the next showing.
    connect(this, &CatalogGridView::selectionChanged, this, &CATemplateView::rememberSelection);
    connect(this, &CatalogGridView::activated, this, [this](int index) {
        if (!templatePath(index).isEmpty()) {
            // The double-clicked template is the one chosen.
            setSelectedIndexes({index});
            emit chooseRequested();
        }
    });
}

CATemplateView::~CATemplateView()
{
    // The grid must let go of its delegate here: bases are destroyed in reverse order, so the
    // delegate part of this object is gone before the grid part is.
    setDelegate(nullptr);
}

void CATemplateView::changeTemplateCategory(const QStringList &paths)
{
    // The old records go first, pictures and flipped sides with them; a template that appears
    // again starts unloaded and on its front.
    m_cells.clear();
    for (const QString &path : paths) {
        // completeBaseName cuts at the last dot alone, so "Card.v2.ext" is captioned "Card.v2".
        m_cells.push_back({path, QFileInfo(path).completeBaseName(), {}, false, true});
    }
    // The noted index belonged to the old cells and could match an unrelated new one.
    m_selectedAtPress = -1;
    // Set before the count and the selection change, since rememberSelection is connected to
    // selectionChanged and would otherwise overwrite the user's stored row and column with the
    // automatic choice.
    m_filling = true;
    setCount(int(m_cells.size()));
    // One template is always selected: the first until the user picks another.
    if (!m_cells.empty()) {
        setSelectedIndexes({0});
    }
    m_filling = false;
}

void CATemplateView::clearMatrix()
{
    changeTemplateCategory({});
}

QString CATemplateView::templatePath(int index) const
{
    return index >= 0 && index < int(m_cells.size()) ? m_cells[size_t(index)].path : QString();
}

QString CATemplateView::caption(int index) const
{
    return index >= 0 && index < int(m_cells.size()) ? m_cells[size_t(index)].caption : QString();
}

QString CATemplateView::selectedTemplatePath() const
{
    const std::vector<int> selected = selectedIndexes();
    return selected.empty() ? QString() : templatePath(selected.front());
}

bool CATemplateView::selectCell(int row, int column)
{
    // The column is checked against the present column count, which follows the width, so the same
    // pair can name another template after a resize.
    if (row < 0 || column < 0 || column >= columns()) {
        return false;
    }
    const int index = layout().indexOf({row, column});
    // The last row may be partly filled, so a valid column can still lie beyond the last template.
    if (index >= numberOfTemplates()) {
        return false;
    }
    setSelectedIndexes({index});
    scrollToIndex(index);
    return true;
}

// Keeps the first two non-null previews in the order they come. If the first is null and the
// second is not, the second becomes side 0 and the cell counts as one-sided. The cell is marked
// loaded once it has a picture, so a later retry starts from an empty list and cannot add a side
// twice.
void CATemplateView::load(TemplateCell &cell)
{
    if (cell.loaded || cell.path.isEmpty()) {
        return;
    }
    // A template whose previews cannot be made stays without pictures and is asked again at
    // its next drawing.
    for (const QImage &image : CADocument::documentPreviews(cell.path)) {
        if (!image.isNull() && cell.sides.size() < 2) {
            cell.sides.push_back(image);
        }
    }
    cell.loaded = !cell.sides.empty();
}

bool CATemplateView::isDoubleSided(int index)
{
    if (index < 0 || index >= numberOfTemplates()) {
        return false;
    }
    TemplateCell &cell = m_cells[size_t(index)];
    // The number of sides is unknown until the pictures are loaded, which is why this query can
    // change the cell and is not const.
    load(cell);
    return cell.sides.size() == 2;
}

bool CATemplateView::isFrontSide(int index) const
{
    return index < 0 || index >= numberOfTemplates() || m_cells[size_t(index)].front;
}

QRectF CATemplateView::imageRect(int index)
{
    if (index < 0 || index >= numberOfTemplates()) {
        return {};
    }
    TemplateCell &cell = m_cells[size_t(index)];
    load(cell);
    if (cell.sides.empty()) {
        return {};
    }
    // Side 1 is used when the cell is flipped and has two pictures; a single picture is shown
    // whatever the flag says.
    const QImage &image = cell.sides[cell.front || cell.sides.size() < 2 ? 0 : 1];
    return pictureRect(QRectF(0, 0, kCellWidth, kCellHeight), image.size());
}

QRectF CATemplateView::sideSwitchRect(int index)
{
    const QRectF picture = imageRect(index);
    return picture.isEmpty() ? QRectF() : switchRect(picture);
}

void CATemplateView::paintCell(QPainter &painter, const Cell &cell)
{
    if (cell.index < 0 || cell.index >= numberOfTemplates()) {
        return;
    }
    TemplateCell &item = m_cells[size_t(cell.index)];
    load(item);
    if (item.sides.empty()) {
        return; // nothing, not even the caption, until a picture exists
    }
    const QImage &image = item.sides[item.front || item.sides.size() < 2 ? 0 : 1];
    const QRectF picture = pictureRect(cell.rect, image.size());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, image);
    painter.setPen(QColor(180, 180, 180));
    painter.setBrush(Qt::NoBrush);
    // Half a point outwards, so that the grey line runs along the picture's edge and not over its
    // content.
    painter.drawRect(picture.adjusted(-0.5, -0.5, 0.5, 0.5));

    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double left = std::ceil(cell.rect.x() + 5);
    // Placed from the picture's bottom and not the cell's, so the name stays close under a low,
    // wide picture.
    const QRectF caption(left + 3, picture.bottom() + 5, cell.rect.width() - 13, 36);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, item.caption);

    if (cell.selected) {
        painter.setPen(QPen(kSelectionColour, 2));
        painter.drawRect(picture.adjusted(-3, -3, 3, 3));
        if (item.sides.size() == 2) {
            drawSideSwitch(painter, switchRect(picture));
        }
    }
    painter.restore();
}

QString CATemplateView::toolTip(int index) const
{
    return caption(index);
}

void CATemplateView::mousePressEvent(QMouseEvent *event)
{
    const std::vector<int> selected = selectedIndexes();
    // Has to be read before the base class handles the press, which may select the cell under the
    // mouse; afterwards a newly selected cell would look as if it had been selected all along.
    m_selectedAtPress = selected.empty() ? -1 : selected.front();
    CatalogGridView::mousePressEvent(event);
}

void CATemplateView::cellClicked(int index, const QPointF &pointInCell)
{
    if (index < 0 || index >= numberOfTemplates()) {
        return;
    }
    // A click on the side switch of the cell that was already selected flips its picture.
    if (index == m_selectedAtPress && isDoubleSided(index) &&
        sideSwitchRect(index).contains(pointInCell)) {
        m_cells[size_t(index)].front = !m_cells[size_t(index)].front;
        updateCell(index);
        return;
    }
}

void CATemplateView::rememberSelection()
{
    const std::vector<int> selected = selectedIndexes();
    // Nothing is stored during a refill, without exactly one selected cell, or for an index beyond
    // the templates.
    if (m_filling || selected.size() != 1 || selected.front() >= numberOfTemplates()) {
        return;
    }
    // The position is stored as row and column under the current layout, not as an index or a
    // path; selectCell takes the same pair.
    const CatalogGridLayout::Cell at = layout().cellOf(selected.front());
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setInteger(kCurrentRowKey, at.row);
    defaults.setInteger(kCurrentColumnKey, at.column);
    defaults.save();
}

} // namespace lw
