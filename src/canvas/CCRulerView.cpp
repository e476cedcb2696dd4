/*
 * Draws a ruler along one axis and turns mouse input on it into marker edits or signals. The
 * setters keep units, mapping, pointer, lines and markers and ask for a repaint. Painting and hit
 * testing both go through rulerPosition, and mouse points return to page points through
 * pageLocation. With a client set, the mouse handlers report added, moved and removed markers to
 * it; without one, left-button presses, drags and releases leave as mouseEventOnRuler. A press,
 * its moves and its release share m_dragIndex, m_dragStart and m_dragMoved, or m_tracking when
 * there is no client.
 */
#include "CCRulerView.h"

#include "MeasurementUnits.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <cmath>

namespace lw {

namespace {

// Labelled marks at least this many screen points apart.
constexpr double kMinLabelDistance = 40.0;
// Unlabelled marks at least this far apart.
constexpr double kMinMarkDistance = 4.0;
// A marker's image: this wide, this high, at the canvas side of the ruler.
constexpr double kMarkerWidth = 9.0;
constexpr double kMarkerHeight = 8.0;

const QString kIndentTags[] = {QStringLiteral("NSFirstLineHeadIndentRulerMarkerTag"),
                               QStringLiteral("NSHeadIndentRulerMarkerTag"),
                               QStringLiteral("NSTailIndentRulerMarkerTag")};

// The stem runs from 7 points above bottom down to it. A type outside 1 to 3 is drawn like type 0,
// the left stop.
void drawTabMarker(QPainter &painter, int type, double x, double bottom, const QColor &ink)
{
    // Left and right stops are corners, centre and decimal ones a foot with a stem; the
    // decimal one has its point.
    QPen pen(ink, 1.5);
    painter.setPen(pen);
    const double top = bottom - kMarkerHeight + 1.0;
    switch (type) {
    case 1:
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        painter.drawLine(QPointF(x - 4.0, bottom), QPointF(x, bottom));
        break;
    case 2:
    case 3:
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        painter.drawLine(QPointF(x - 4.0, bottom), QPointF(x + 4.0, bottom));
        if (type == 3) {
            painter.setBrush(ink);
            painter.drawEllipse(QPointF(x + 2.5, top + 2.5), 1.0, 1.0);
        }
        break;
    default:
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        painter.drawLine(QPointF(x, bottom), QPointF(x + 4.0, bottom));
        break;
    }
}

// The first line's indent hangs from the top half of the marker band, the others stand on its
// bottom half, so that a first-line and a head indent at one place can both be grabbed.
bool isFirstLineIndent(const CCRulerView::Marker &marker)
{
    // The kind is tested first because represented holds a number for tab markers and a tag text
    // for indents.
    return marker.kind == CCRulerView::IndentMarker &&
           marker.represented.toString() == kIndentTags[0];
}

QString formatValue(double value)
{
    if (std::fabs(value) < 1e-9) {
        value = 0.0;
    }
    // Six significant digits drop binary rounding noise and trailing zeros: 3 * 0.1 is labelled
    // 0.3. From a million upwards the 'g' format turns to exponents.
    return QString::number(value, 'g', 6);
}

} // namespace

CCRulerView::CCRulerView(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(kThickness);
    } else {
        setFixedWidth(kThickness);
    }
}

void CCRulerView::setUnits(Units units)
{
    // The signal goes out on a real change only, so a listener may set the same units again
    // without starting a loop.
    if (units != m_units) {
        m_units = units;
        update();
        emit unitsChanged(units);
    }
}

CCRulerView::Units CCRulerView::unitsForMeasurementUnit(int cardUnit)
{
    // Picas have no case here, and an unknown number falls back to points.
    switch (cardUnit) {
    case cardUnitsMillimeters:
        return Units::Millimeters;
    case cardUnitsInches:
        return Units::Inches;
    case cardUnitsCentimeters:
        return Units::Centimeters;
    default:
        return Units::Points;
    }
}

double CCRulerView::pointsPerUnit(Units units)
{
    // A point is 1/72 inch, so a centimetre takes about 28.35 points and a millimetre about 2.83.
    switch (units) {
    case Units::Inches:
        return 72.0;
    case Units::Centimeters:
        return 72.0 / 2.54;
    case Units::Millimeters:
        return 72.0 / 25.4;
    case Units::Picas:
        return 12.0;
    case Units::Points:
        break;
    }
    return 1.0;
}

QString CCRulerView::shortName(Units units)
{
    switch (units) {
    case Units::Inches:
        return QStringLiteral("in");
    case Units::Centimeters:
        return QStringLiteral("cm");
    case Units::Millimeters:
        return QStringLiteral("mm");
    case Units::Picas:
        return QStringLiteral("pc");
    case Units::Points:
        break;
    }
    return QStringLiteral("pt");
}

// Picks the smallest step whose labels stand 40 screen points apart, then the finest cut whose
// marks stand 4 apart. At scale 1, points get labels every 50 and 10 parts, a mark every 5 points.
// Inches get a label at each inch, since half an inch is only 36 points, and 8 parts of 9 points
// each.
CCRulerView::HashSteps CCRulerView::hashStepsFor(Units units, double scale)
{
    static constexpr std::array<double, 16> kSteps{0.01, 0.02, 0.05, 0.1,  0.25, 0.5,
                                                   1,    2,    5,    10,   20,   50,
                                                   100,  200,  500,  1000};
    HashSteps steps;
    // A scale that is zero, negative or not finite counts as 1 here, so the products below stay
    // usable.
    const double perUnit = pointsPerUnit(units) * (std::isfinite(scale) && scale > 0 ? scale : 1);
    // This stays when no step is wide enough. Points at scale 0.01 give 1000 units only 10 screen
    // points, and the labels then stand closer than the minimum.
    steps.labelStep = kSteps.back();
    for (const double step : kSteps) {
        if (step * perUnit >= kMinLabelDistance) {
            steps.labelStep = step;
            break;
        }
    }
    // Inches are cut in halves, quarters and eighths; the metric units in fifths and tenths.
    const std::array<int, 4> inchParts{8, 4, 2, 1};
    const std::array<int, 4> decimalParts{10, 5, 2, 1};
    const auto &parts = units == Units::Inches ? inchParts : decimalParts;
    steps.subdivisions = 1;
    // The parts run from fine to coarse, so the first that fits is the finest. If even one part is
    // too narrow, subdivisions stays 1.
    for (const int p : parts) {
        if (steps.labelStep * perUnit / p >= kMinMarkDistance) {
            steps.subdivisions = p;
            break;
        }
    }
    return steps;
}

void CCRulerView::setMapping(double originOffset, double scale)
{
    // pageLocation divides by the scale, so zero must never be stored. An unusable mapping is
    // dropped whole and the previous one stays in force.
    if (!std::isfinite(originOffset) || !std::isfinite(scale) || scale <= 0.0) {
        return;
    }
    if (originOffset != m_originOffset || scale != m_scale) {
        m_originOffset = originOffset;
        m_scale = scale;
        update();
    }
}

double CCRulerView::rulerPosition(double pageLocation) const
{
    return m_originOffset + pageLocation * m_scale;
}

double CCRulerView::pageLocation(double rulerPosition) const
{
    // The inverse of rulerPosition. With an offset of 30 and a scale of 2, page point 10 lies at
    // 50, and 50 leads back to 10.
    return (rulerPosition - m_originOffset) / m_scale;
}

double CCRulerView::valueInUnits(double pageLocation) const
{
    return pageLocation / pointsPerUnit(m_units);
}

void CCRulerView::setPointerLocation(std::optional<double> pageLocation)
{
    // A location that is not finite counts as no pointer. NaN also differs from itself, so the
    // comparison below would ask for a repaint on every call.
    if (pageLocation && !std::isfinite(*pageLocation)) {
        pageLocation.reset();
    }
    if (pageLocation != m_pointer) {
        m_pointer = pageLocation;
        update();
    }
}

void CCRulerView::setRulerLines(const QList<double> &pageLocations)
{
    if (pageLocations != m_lines) {
        m_lines = pageLocations;
        update();
    }
}

void CCRulerView::setMarkers(const QList<Marker> &markers)
{
    // The text view hands its markers over on every key; most keys leave them as they were.
    if (markers == m_markers) {
        return;
    }
    m_markers = markers;
    update();
}

void CCRulerView::addMarker(const Marker &marker)
{
    // Appended without a check for duplicates. Where images overlap, the later marker is painted
    // on top, but markerAtMousePosition finds the earlier one.
    m_markers.append(marker);
    update();
}

void CCRulerView::removeMarker(int index)
{
    if (index >= 0 && index < m_markers.size()) {
        m_markers.removeAt(index);
        update();
    }
}

QSize CCRulerView::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, kThickness) : QSize(kThickness, 100);
}

QSize CCRulerView::minimumSizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(0, kThickness) : QSize(kThickness, 0);
}

void CCRulerView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const double thickness = horizontal ? height() : width();
    painter.fillRect(event->rect(), palette().color(QPalette::Window));

    // Everything is drawn as if horizontal: along the axis x, across it y (0 far from the canvas).
    if (!horizontal) {
        painter.translate(thickness, 0.0);
        painter.rotate(90.0);
    }
    const QColor ink = palette().color(QPalette::WindowText);
    // A pen of width 0 is cosmetic: one pixel wide whatever the painter's transform.
    painter.setPen(QPen(ink, 0.0));
    painter.drawLine(QPointF(0.0, thickness - 0.5), QPointF(length, thickness - 0.5));

    const HashSteps steps = hashStepsFor(m_units, m_scale);
    const double perUnit = pointsPerUnit(m_units);
    const double markStep = steps.labelStep / steps.subdivisions; // in units
    const double firstValue = valueInUnits(pageLocation(0.0));
    const double lastValue = valueInUnits(pageLocation(length));
    // Marks are numbered from page point 0, with one spare at each end. With points at scale 1, an
    // offset of 30 and a length of 300, the step is 5 and the marks run from -7 to 55.
    const long firstMark = long(std::floor(firstValue / markStep)) - 1;
    const long lastMark = long(std::ceil(lastValue / markStep)) + 1;
    QFont f = font();
    f.setPixelSize(9);
    painter.setFont(f);
    // The second condition bounds the work of one repaint at 100000 marks, however extreme the
    // mapping.
    for (long i = firstMark; i <= lastMark && i - firstMark < 100000; ++i) {
        // Multiplying the index, rather than adding up steps, keeps rounding errors from growing
        // along the ruler.
        const double value = double(i) * markStep;
        // The half point puts the line on the middle of a pixel, which keeps it sharp without
        // antialiasing.
        const double x = std::floor(rulerPosition(value * perUnit)) + 0.5;
        // The remainder is also 0 for negative multiples, so labels left of zero fall on the right
        // marks.
        const bool labelled = i % steps.subdivisions == 0;
        // An even cut has a middle mark, drawn longer: the 4th of 8 or the 5th of 10. A cut into 5
        // has none.
        const bool half = !labelled && steps.subdivisions % 2 == 0 &&
                          i % (steps.subdivisions / 2) == 0;
        const double markLength = labelled ? thickness : half ? thickness * 0.45 : thickness * 0.25;
        painter.drawLine(QPointF(x, thickness - markLength), QPointF(x, thickness));
        if (labelled) {
            painter.drawText(QPointF(x + 2.0, 9.0), formatValue(value));
        }
    }

    // Markers: tab stops by their type, other marks as small triangles pointing at the canvas.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Marker &marker : m_markers) {
        const double x = rulerPosition(marker.location);
        if (marker.kind == TabMarker) {
            drawTabMarker(painter, marker.represented.toInt(), x, thickness - 2.0, ink);
            continue;
        }
        if (marker.kind == IndentMarker) {
            const double top = thickness - 16.0;
            const double middle = thickness - 8.5;
            // At a thickness of 18 the first-line triangle spans 2 to 9 and the other 10 to 17, so
            // the two never overlap at one location.
            const QPolygonF shape =
                isFirstLineIndent(marker)
                    ? QPolygonF{{x - 4.0, top}, {x + 4.0, top}, {x, middle - 0.5}}
                    : QPolygonF{{x, middle + 0.5}, {x - 4.0, thickness - 1.0},
                                {x + 4.0, thickness - 1.0}};
            painter.setPen(QPen(ink, 0.0));
            painter.setBrush(palette().color(QPalette::Base));
            painter.drawPolygon(shape);
            continue;
        }
        const QPolygonF triangle{{x - 4.0, thickness - 7.0}, {x + 4.0, thickness - 7.0},
                                 {x, thickness - 1.0}};
        painter.setPen(QPen(ink, 0.0));
        painter.setBrush(ink);
        painter.drawPolygon(triangle);
    }
    // The remaining lines are upright and lie on pixel centres again, so they need no smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Ruler lines of a moving rectangle: dotted; the pointer: a solid line.
    QPen dotted(ink, 1.0, Qt::DotLine);
    painter.setPen(dotted);
    for (const double location : m_lines) {
        const double x = std::floor(rulerPosition(location)) + 0.5;
        painter.drawLine(QPointF(x, 0.0), QPointF(x, thickness));
    }
    if (m_pointer) {
        const double x = std::floor(rulerPosition(*m_pointer)) + 0.5;
        painter.setPen(QPen(ink, 1.0));
        painter.drawLine(QPointF(x, 0.0), QPointF(x, thickness));
    }
}

// Tab stops ----------------------------------------------------------------------------------------

void CCRulerView::setClient(Client *client)
{
    // The pointer is not owned, so a client must be taken off with a null call before it is
    // destroyed. Any change of client also ends a marker drag in progress.
    m_client = client;
    m_dragIndex = -1;
    if (!client) {
        setMarkers({});
    }
}

QMenu *CCRulerView::contextMenu() const
{
    return m_popupMenu;
}

void CCRulerView::setContextMenu(QMenu *menu)
{
    // Held in a QPointer, which turns null when the menu is deleted; prepareContextMenu tests for
    // that.
    m_popupMenu = menu;
}

double CCRulerView::axisPosition(QPointF point) const
{
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

QRectF CCRulerView::markerRect(const Marker &marker) const
{
    const double along = rulerPosition(marker.location);
    const double thickness = m_orientation == Qt::Horizontal ? height() : width();
    // The image is centred on the location and reaches the ruler's edge: 9 wide, and from 9 to 18
    // across at a thickness of 18. Indents replace this with halves that meet at 9.5, so each can
    // be hit on its own.
    QRectF rect(along - kMarkerWidth / 2.0, thickness - kMarkerHeight - 1.0, kMarkerWidth,
                kMarkerHeight + 1.0);
    if (marker.kind == IndentMarker) {
        rect = isFirstLineIndent(marker)
                   ? QRectF(along - kMarkerWidth / 2.0, thickness - 17.0, kMarkerWidth, 8.5)
                   : QRectF(along - kMarkerWidth / 2.0, thickness - 8.5, kMarkerWidth, 8.5);
    }
    return m_orientation == Qt::Horizontal ? rect : QRectF(rect.y(), rect.x(), rect.height(),
                                                           rect.width());
}

int CCRulerView::markerAtMousePosition(QPointF point) const
{
    for (int i = 0; i < m_markers.size(); ++i) {
        if (markerRect(m_markers.at(i)).contains(point)) {
            return i;
        }
    }
    return -1;
}

QString CCRulerView::imageNameForTab(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("tab3");
    case 1:
        return QStringLiteral("tab4");
    case 2:
        return QStringLiteral("tab5");
    case 3:
        return QStringLiteral("tab2");
    default:
        return {};
    }
}

void CCRulerView::addMarkerWithTab(int type, double location)
{
    Marker marker;
    marker.location = location;
    marker.kind = TabMarker;
    marker.represented = type;
    marker.movable = true;
    marker.removable = true;
    // Changes only the ruler's own list; the client is not told.
    addMarker(marker);
}

void CCRulerView::setTextTab(int type, int markerIndex)
{
    if (markerIndex >= 0 && markerIndex < m_markers.size()) {
        // Only the type changes. Location and kind stay as they are, and the client is not told.
        m_markers[markerIndex].represented = type;
        update();
    }
}

bool CCRulerView::tryHandleMouseUpAtPoint(QPointF point, const QWidget *from) const
{
    // With a widget given, the point is in that widget's coordinates and travels through global
    // ones; null means it is already in the ruler's.
    const QPointF here = from ? mapFromGlobal(from->mapToGlobal(point)) : point;
    return rect().contains(here.toPoint());
}

QMenu *CCRulerView::prepareContextMenu(QPointF point)
{
    if (!m_popupMenu || !m_client) {
        return nullptr;
    }
    const int index = markerAtMousePosition(point);
    Marker marker;
    if (index >= 0) {
        marker = m_markers.at(index);
        // A tab marker's number becomes a text such as "2", which matches none of the tags, so
        // only indents are turned away.
        const QString tag = marker.represented.toString();
        for (const QString &indent : kIndentTags) {
            if (tag == indent) {
                return nullptr;
            }
        }
    } else {
        // A new marker at the click; it is not on the ruler yet.
        marker.location = pageLocation(axisPosition(point));
        marker.kind = TabMarker;
        marker.movable = true;
        marker.removable = true;
    }
    QVariantMap represented;
    represented.insert(QStringLiteral("NSRulerView"), QVariant::fromValue<QObject *>(this));
    // The marker is stored as a copy, so the choice made later does not depend on its index still
    // being valid.
    represented.insert(QStringLiteral("NSRulerMarker"), QVariant::fromValue(marker));
    represented.insert(QStringLiteral("FTAddNewMarker"), index < 0);
    // Must run before the menu opens, as changeRulerFromMenu reads everything but the tab type
    // from this data.
    for (QAction *item : m_popupMenu->actions()) {
        item->setData(represented);
    }
    return m_popupMenu;
}

void CCRulerView::changeRulerFromMenu(const QAction *item)
{
    if (!item || !m_client) {
        return;
    }
    const QVariantMap represented = item->data().toMap();
    // The items remember which ruler prepared them, so when several rulers share one menu the
    // others ignore the choice.
    if (represented.value(QStringLiteral("NSRulerView")).value<QObject *>() != this) {
        return;
    }
    const Marker old = represented.value(QStringLiteral("NSRulerMarker")).value<Marker>();
    // An item without the property gives 0, and a number outside 0 to 3 is also taken as a left
    // stop.
    int type = item->property("tag").toInt();
    if (type < 0 || type > 3) {
        type = 0;
    }
    Marker made = old;
    made.kind = TabMarker;
    made.represented = type;
    made.movable = true;
    made.removable = true;
    if (!represented.value(QStringLiteral("FTAddNewMarker")).toBool()) {
        // The old stop is reported gone before its successor arrives at the same place. Turning a
        // left stop at 72 into a centred one gives a removal of type 0 at 72, then an addition of
        // type 2 at 72. The ruler's own list is left to the client.
        m_client->rulerDidRemoveMarker(this, old);
    }
    m_client->rulerDidAddMarker(this, made);
    update();
}

void CCRulerView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = prepareContextMenu(event->pos())) {
        menu->popup(event->globalPos());
        event->accept();
        return;
    }
    // The base class ignores the event, so it goes on to the parent widget.
    QWidget::contextMenuEvent(event);
}

void CCRulerView::mousePressEvent(QMouseEvent *event)
{
    if (m_client) {
        // Control-click opens the context menu; it neither drags nor adds a stop.
        if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return;
        }
        m_dragIndex = markerAtMousePosition(event->position());
        m_dragMoved = false;
        if (m_dragIndex >= 0) {
            // A copy of the marker before the drag. The client needs the old location to find its
            // own stop, while the entry in m_markers follows the pointer.
            m_dragStart = m_markers.at(m_dragIndex);
        } else {
            Marker marker;
            marker.location = pageLocation(axisPosition(event->position()));
            marker.kind = TabMarker;
            marker.represented = 0;
            marker.movable = true;
            marker.removable = true;
            // The ruler does not add the stop itself; the client has to hand it back through the
            // marker setters. m_dragIndex stays -1, so this same press cannot drag the new stop.
            m_client->rulerDidAddMarker(this, marker);
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_tracking = true;
        emit mouseEventOnRuler(QEvent::MouseButtonPress, event->globalPosition(),
                               event->modifiers());
    }
    event->accept();
}

void CCRulerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_client) {
        // The client may replace the list during a drag, hence the test against its present size.
        if (m_dragIndex >= 0 && m_dragIndex < m_markers.size() && m_dragStart.movable) {
            // Only the ruler's picture follows the pointer here; the client hears of the new place
            // at the release.
            m_markers[m_dragIndex].location = pageLocation(axisPosition(event->position()));
            m_dragMoved = true;
            update();
        }
        return;
    }
    if (m_tracking) {
        emit mouseEventOnRuler(QEvent::MouseMove, event->globalPosition(), event->modifiers());
    }
}

void CCRulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_client) {
        const int index = m_dragIndex;
        // Cleared before the client is called, so nothing it does in reply finds a drag still
        // open.
        m_dragIndex = -1;
        if (index < 0 || index >= m_markers.size() || event->button() != Qt::LeftButton) {
            return;
        }
        Marker moved = m_markers.at(index);
        moved.location = pageLocation(axisPosition(event->position()));
        const bool off = !tryHandleMouseUpAtPoint(event->position(), nullptr);
        // A marker that may not be removed falls through to the move test below, even when
        // released off the ruler.
        if (off && m_dragStart.removable) {
            // Dragged off the ruler: the stop goes.
            m_markers.removeAt(index);
            update();
            // The client is told the starting location, where its own stop still is. The entry is
            // already gone by then, so a client that replaces the list cannot make the index
            // stale.
            m_client->rulerDidRemoveMarker(this, m_dragStart);
        } else if (m_dragMoved && moved.location != m_dragStart.location) {
            // Reached only after a real move to another location. A plain click on a marker
            // reports nothing, while a drag from 72 to 100 reports both places.
            m_client->rulerDidMoveMarker(this, m_dragStart, moved);
        }
        return;
    }
    // Only a release that follows a left press on this ruler is passed on, so the signals come as
    // press, moves, release.
    if (m_tracking && event->button() == Qt::LeftButton) {
        m_tracking = false;
        emit mouseEventOnRuler(QEvent::MouseButtonRelease, event->globalPosition(),
                               event->modifiers());
    }
}

} // namespace lw
