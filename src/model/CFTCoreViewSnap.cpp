// The core view's snapping (snap tables, the one-axis search, the snapped move, snap guides and
// its own targets) and its layout-guideline operations.

#include "CFTCoreView.h"

#include "CCMeasurementUnitsFormatter.h"
#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "CFTCoreViewHost.h"
#include "FTModelHooks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// The tables exist once: only one drag runs at a time, on the main thread.
struct SnapState {
    CFTCoreView::SnapTables tables;
    // How many object entries each table has in use. One entry stands for a run of values from the
    // same object, so these numbers differ from the filled counts of the value tables.
    int xFromEntries = 0;
    int yFromEntries = 0;
    int xToEntries = 0;
    int yToEntries = 0;
};

// All views share this one state. A reference to its tables stays valid, but the contents are
// replaced by the next FillSnapArrays.
SnapState &snapState()
{
    static SnapState state;
    return state;
}

// The object whose entry covers value `index` of a value table.
CFTSnapObject *objectCovering(const CFTCoreView::SnapEntry *entries, int index)
{
    if (!entries) {
        return nullptr;
    }
    // The counts are added up until their sum passes the index. With runs of 2 and 3 values the
    // sums are 2 and 5, so index 3 belongs to the second object. A count of 0 marks the end of the
    // entries in use.
    long end = 0;
    for (int i = 0; i < CFTCoreView::SnapTables::kMaxObjects; ++i) {
        if (entries[i].count == 0) {
            return nullptr;
        }
        end += entries[i].count;
        if (index < end) {
            return entries[i].object;
        }
    }
    return nullptr;
}

constexpr double kHintFontSize = 12.0;

} // namespace

// The view as a snap target ---------------------------------------------------------------------

std::vector<float> CFTCoreView::foldLinePositions(bool xAxis) const
{
    std::vector<float> values;
    const CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        return values;
    }
    for (const CFTCoreDoc::_foldLine &line : doc->mFoldLines) {
        // Only a line that is exactly vertical has one x to snap to, and only an exactly
        // horizontal one has one y. Slanted fold lines offer nothing.
        if (xAxis && line.x1 == line.x2) {
            values.push_back(static_cast<float>(line.x1));
        } else if (!xAxis && line.y1 == line.y2) {
            values.push_back(static_cast<float>(line.y1));
        }
    }
    return values;
}

// The view itself is never moved, so it offers no values of its own to be snapped. It serves as a
// target only, through the two lists below.
QList<float> CFTCoreView::getXSnapArrayFrom() const
{
    return {};
}

QList<float> CFTCoreView::getYSnapArrayFrom() const
{
    return {};
}

// The targets are the two page edges and the vertical fold lines. Without a document the fold
// lines are simply missing.
QList<float> CFTCoreView::getXSnapArrayTo() const
{
    QList<float> values = {0.0f, static_cast<float>(getDocumentSizeX())};
    const std::vector<float> folds = foldLinePositions(true);
    values.append(QList<float>(folds.begin(), folds.end()));
    return values;
}

QList<float> CFTCoreView::getYSnapArrayTo() const
{
    QList<float> values = {0.0f, static_cast<float>(getDocumentSizeY())};
    const std::vector<float> folds = foldLinePositions(false);
    values.append(QList<float>(folds.begin(), folds.end()));
    return values;
}

float CFTCoreView::getMinSnapXFrom() const
{
    return 0.0f;
}

float CFTCoreView::getMaxSnapXFrom() const
{
    return static_cast<float>(getDocumentSizeX());
}

float CFTCoreView::getMinSnapYFrom() const
{
    return 0.0f;
}

float CFTCoreView::getMaxSnapYFrom() const
{
    return static_cast<float>(getDocumentSizeY());
}

// These limits set the length of a guide. A snap to a page edge or a fold line draws its guide
// across the whole page, because the target's range is joined with that of the moved object.
float CFTCoreView::getMinSnapXTo() const
{
    return 0.0f;
}

float CFTCoreView::getMaxSnapXTo() const
{
    return static_cast<float>(getDocumentSizeX());
}

float CFTCoreView::getMinSnapYTo() const
{
    return 0.0f;
}

float CFTCoreView::getMaxSnapYTo() const
{
    return static_cast<float>(getDocumentSizeY());
}

// Snap tables -----------------------------------------------------------------------------------

const CFTCoreView::SnapTables &CFTCoreView::snapTables()
{
    return snapState().tables;
}

// The two flags choose one of four tables: x or y, and moved values or targets. The values, their
// count, the object entries and the number of entries must all come from the same table, or
// objectCovering would name the wrong object.
void CFTCoreView::addSnapValues(CFTSnapObject *object, bool xAxis, bool from)
{
    SnapState &state = snapState();
    SnapTables &t = state.tables;
    float *values = nullptr;
    int *filled = nullptr;
    SnapEntry *entries = nullptr;
    int *used = nullptr;
    if (xAxis) {
        values = from ? t.xSnapArrayFrom.data() : t.xSnapArrayTo.data();
        filled = from ? &t.xFilledCountFrom : &t.xFilledCountTo;
        entries = from ? t.xObjectSnapsFrom.data() : t.xObjectSnapsTo.data();
        used = from ? &state.xFromEntries : &state.xToEntries;
    } else {
        values = from ? t.ySnapArrayFrom.data() : t.ySnapArrayTo.data();
        filled = from ? &t.yFilledCountFrom : &t.yFilledCountTo;
        entries = from ? t.yObjectSnapsFrom.data() : t.yObjectSnapsTo.data();
        used = from ? &state.yFromEntries : &state.yToEntries;
    }
    const QList<float> offered = xAxis ? (from ? object->getXSnapArrayFrom()
                                               : object->getXSnapArrayTo())
                                       : (from ? object->getYSnapArrayFrom()
                                               : object->getYSnapArrayTo());
    const int n = int(offered.size());
    // An object's values go in completely or not at all, so its entry always matches its run of
    // values. An object without values must not get an entry, because a count of 0 would end the
    // search in objectCovering before the later objects.
    if (n <= 0 || n + *filled > SnapTables::kMaxValues - 1 || *used >= SnapTables::kMaxObjects) {
        return;
    }
    std::copy(offered.begin(), offered.end(), values + *filled);
    entries[*used] = SnapEntry{object, n};
    ++*used;
    *filled += n;
}

void CFTCoreView::FillSnapArrays(bool targetsOnly)
{
    SnapState &state = snapState();
    // Everything is cleared at once. The zero counts are the end marks of the object tables, and
    // no pointers from an earlier fill remain.
    state = SnapState{};
    for (CFTComponent *component : GetCurrentComponents()) {
        if (!component) {
            continue;
        }
        // What moves goes into the "from" tables and the rest into the "to" tables, so a dragged
        // object cannot snap to itself. m_operObject is tested as well because it may be dragged
        // without being selected.
        if (isSelected(component) || component == m_operObject) {
            if (!targetsOnly) {
                addSnapValues(component, true, true);
                addSnapValues(component, false, true);
            }
        } else {
            addSnapValues(component, true, false);
            addSnapValues(component, false, false);
        }
    }
    // Targets are entered in the order objects, page, guidelines. getSnap keeps the first of
    // equally near targets, so this order also settles ties.
    addSnapValues(this, true, false);
    addSnapValues(this, false, false);
    if (!m_host || !m_host->isShowLayoutElements()) {
        return;
    }
    GuidelineList guidelines;
    if (doesCurrentPageHasMaster()) {
        guidelines = GetMasterLayoutGuidelinesByCurrentPage();
    }
    const GuidelineList own = GetLayoutGuidelines();
    guidelines.insert(guidelines.end(), own.begin(), own.end());
    for (CFTLayoutGuideline *guideline : guidelines) {
        // The guideline in hand is no target, and hidden guidelines were already left out above.
        if (!guideline || guideline == m_operGuideline) {
            continue;
        }
        // A vertical guideline has only an x position to offer and a horizontal one only a y
        // position.
        addSnapValues(guideline, guideline->getGuidelineType() == guidelineVertical, false);
    }
}

float CFTCoreView::getSnap(float value, const float *targets, int count, float tolerance,
                           const SnapEntry *objects, CFTSnapObject **target, bool *found)
{
    if (found) {
        *found = false;
    }
    // The answer is the signed distance to the nearest target. For 98 with targets 95 and 100 and
    // a tolerance of 4, the distances are -3 and 2, and 2 is returned. A target exactly at the
    // tolerance does not count. No hit also gives 0, so a caller has to look at found to tell it
    // from an exact hit.
    if (!targets || tolerance <= 0.0f || count <= 0) {
        return 0.0f;
    }
    float best = 0.0f;
    bool have = false;
    for (int i = 0; i < count; ++i) {
        const float c = targets[i];
        if (!(c - tolerance < value && value < c + tolerance)) {
            continue;
        }
        const float d = c - value;
        // A distance of 0 is a snap too: a later target must not pull the value off it.
        if (!have || std::fabs(d) < std::fabs(best)) {
            best = d;
            have = true;
            if (objects && target) {
                *target = objectCovering(objects, i);
            }
        }
    }
    if (found) {
        *found = have;
    }
    return best;
}

// Snapped move ------------------------------------------------------------------------------------

void CFTCoreView::AxisSnap::offer(float value, double valueBase, const float *targets, int count,
                                  float tolerance, const SnapEntry *objects,
                                  CFTSnapObject *valueMover)
{
    CFTSnapObject *candidate = nullptr;
    bool found = false;
    const float s = getSnap(value, targets, count, tolerance, objects, &candidate, &found);
    // The nearest wins; among equally near ones the first offered.
    if (found && (!snapped || std::fabs(s) < std::fabs(best))) {
        // These five values change together, so the guide drawn later belongs to the same pair of
        // objects as the winning snap.
        best = s;
        snapped = true;
        base = valueBase;
        target = candidate;
        mover = valueMover;
    }
}

// Moves the guideline in hand if there is one, otherwise the selection. An edge at 100 moved by 4
// with a target at 105 gives a snap of 1, so the objects move by 5, and the 1 goes back to the
// caller as the correction.
int CFTCoreView::MoveSelected(double dx, double dy, int modifierFlags, double *outX, double *outY)
{
    const auto t = static_cast<float>(tolerance());
    AxisSnap x;
    AxisSnap y;
    if (!(modifierFlags & kCommandKeyMask) && !m_operGuideline) {
        FillSnapArrays(false);
        const SnapTables &tables = snapTables();
        // An axis without movement is not searched. A purely vertical drag therefore never makes
        // the objects jump sideways to a nearby target.
        for (int i = 0; dx != 0.0 && i < tables.xFilledCountFrom; ++i) {
            const auto v = static_cast<float>(tables.xSnapArrayFrom[std::size_t(i)] + dx);
            // The base already includes the movement here, unlike in MoveOperObjectDot, where it
            // is the place before the step. The guide position below therefore adds only the snap.
            x.offer(v, v, tables.xSnapArrayTo.data(), tables.xFilledCountTo, t,
                    tables.xObjectSnapsTo.data(),
                    objectCovering(tables.xObjectSnapsFrom.data(), i));
        }
        for (int i = 0; dy != 0.0 && i < tables.yFilledCountFrom; ++i) {
            const auto v = static_cast<float>(tables.ySnapArrayFrom[std::size_t(i)] + dy);
            y.offer(v, v, tables.ySnapArrayTo.data(), tables.yFilledCountTo, t,
                    tables.yObjectSnapsTo.data(),
                    objectCovering(tables.yObjectSnapsFrom.data(), i));
        }
        // The corrections are written only when a search took place. Callers have to set them to 0
        // beforehand, as MouseMove does.
        if (outX) {
            *outX = x.best;
        }
        if (outY) {
            *outY = y.best;
        }
        dx += x.best;
        dy += y.best;
    }
    if (m_operGuideline) {
        m_operGuideline->Move(dx, dy, this);
    } else {
        // The loop runs over a copy, so it stays valid even if m_selection changes while the
        // objects move.
        const ComponentList selected = m_selection;
        for (CFTComponent *component : selected) {
            component->Move(dx, dy, this);
        }
    }
    // When nothing snapped, or the search was skipped, both calls hide their guide, so no guide
    // stays behind from the step before.
    updateGuide(m_xGuide, true, x, static_cast<float>(x.base) + x.best);
    updateGuide(m_yGuide, false, y, static_cast<float>(y.base) + y.best);
    return (x.snapped || y.snapped) ? kAnswerSnapGuides : 0;
}

void CFTCoreView::updateGuide(SnapGuide &guide, bool xAxis, const AxisSnap &snap, float position)
{
    // objectCovering can answer null, and showGuide needs both objects to work out the length of
    // the guide.
    if (snap.snapped && snap.target && snap.mover) {
        showGuide(guide, xAxis, position, snap.target, snap.mover);
    } else {
        hideGuide(guide);
    }
}

// Snap guides
// ---------------------------------------------------------------------------------------

void CFTCoreView::showGuide(SnapGuide &guide, bool xAxis, float position, CFTSnapObject *target,
                            CFTSnapObject *mover)
{
    guide.shown = true;
    guide.wasShown = false;
    guide.position = position;
    // A snap in x is shown by a vertical line, so its ends come from the y ranges of both objects.
    // A target from 10 to 60 and a moved object from 100 to 140 give a line from 10 to 140.
    if (xAxis) {
        guide.from = std::min(target->getMinSnapYTo(), mover->getMinSnapYFrom());
        guide.to = std::max(target->getMaxSnapYTo(), mover->getMaxSnapYFrom());
    } else {
        guide.from = std::min(target->getMinSnapXTo(), mover->getMinSnapXFrom());
        guide.to = std::max(target->getMaxSnapXTo(), mover->getMaxSnapXFrom());
    }
}

void CFTCoreView::hideGuide(SnapGuide &guide)
{
    // Remembers whether the guide was visible up to this call. A second call in a row clears that
    // again.
    guide.wasShown = guide.shown;
    guide.shown = false;
}

void CFTCoreView::drawSnapGuides() const
{
    QPainter *painter = m_drawer->painter();
    if (!painter || (!m_xGuide.shown && !m_yGuide.shown)) {
        return;
    }
    const double s = m_drawer->mdScale > 0.0 ? m_drawer->mdScale : 1.0;
    painter->save();
    const auto drawGuide = [&](const SnapGuide &guide, bool vertical) {
        float position = guide.position;
        // One screen pixel in document units: at a scale of 2 the width is 0.5. The ends are
        // computed after the adjustment, because they use the width. Flat caps add no length, so
        // each end is extended by half a width.
        auto width = static_cast<float>(1.0 / s);
        m_drawer->adjustPositionAndWidth(position, width);
        const double from = guide.from - width / 2.0;
        const double to = guide.to + width / 2.0;
        QPen pen{QColor(Qt::blue)};
        pen.setWidthF(width);
        pen.setCapStyle(Qt::FlatCap);
        // Dashes of 5 and 2 screen pixels; the pattern is in pen widths.
        pen.setDashPattern({5.0, 2.0});
        pen.setDashOffset(0.0);
        painter->setPen(pen);
        if (vertical) {
            painter->drawLine(QPointF(position, from), QPointF(position, to));
        } else {
            painter->drawLine(QPointF(from, position), QPointF(to, position));
        }
    };
    if (m_xGuide.shown) {
        drawGuide(m_xGuide, true);
    }
    if (m_yGuide.shown) {
        drawGuide(m_yGuide, false);
    }
    painter->restore();
}

// Layout guidelines ------------------------------------------------------------------------------

CFTCoreView::GuidelineList CFTCoreView::GetLayoutGuidelines() const
{
    const CFTCoreDoc *doc = ftDocument();
    return doc ? doc->GetLayoutGuidelines(currentSideIndex(), m_masterPageMode) : GuidelineList{};
}

CFTCoreView::GuidelineList CFTCoreView::GetMasterLayoutGuidelinesByCurrentPage() const
{
    const CFTCoreDoc *doc = ftDocument();
    return doc ? doc->GetMasterLayoutGuidelinesByPage(static_cast<int>(m_currentPage))
               : GuidelineList{};
}

void CFTCoreView::AddLayoutGuideline(CFTLayoutGuideline *guideline)
{
    // Without a document nothing happens and nothing is reported. The guideline then still belongs
    // to the caller, which is why createByTool looks for it in the list afterwards.
    if (CFTCoreDoc *doc = ftDocument()) {
        doc->AddLayoutGuideline(guideline, currentSideIndex(), m_masterPageMode,
                                currentSideIndex());
    }
}

void CFTCoreView::DeleteLayoutGuideline(CFTLayoutGuideline *guideline)
{
    // The guideline is let go before the document deletes it, so m_operGuideline never points to a
    // deleted one and the observer is told while it still exists.
    if (guideline == m_operGuideline) {
        setOperLayoutGuideline(nullptr);
    }
    if (CFTCoreDoc *doc = ftDocument()) {
        doc->DeleteLayoutGuideline(guideline, currentSideIndex(), m_masterPageMode,
                                   currentSideIndex());
    }
}

CFTLayoutGuideline *CFTCoreView::PickLayoutGuideline(double x, double y, bool &selected,
                                                     actionType &action, int modifierFlags)
{
    // Guidelines that are not shown cannot be picked. The selected flag is left untouched in this
    // case.
    if (!m_host || !m_host->isShowLayoutElements()) {
        return nullptr;
    }
    selected = false;
    const GuidelineList list = GetLayoutGuidelines();
    // The list is searched from its end because guidelines are drawn in list order, so the last
    // one lies on top. Guidelines that come from the page's master are not in this list and cannot
    // be grabbed on the page.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (CFTLayoutGuideline *hit =
                (*it)->PickMe(x, y, selected, tolerance(), action, modifierFlags)) {
            return hit;
        }
    }
    return nullptr;
}

void CFTCoreView::setOperLayoutGuideline(CFTLayoutGuideline *guideline)
{
    if (guideline == m_operGuideline) {
        return;
    }
    FTKeyValueObserver *controller = FTModelHooks::mainWindowController();
    const QString key = QStringLiteral("lockCurrentGuideline");
    // The assignment has to stand between these two calls, so that an observer of the key can see
    // the value before and after the change. Setting the same guideline again sends no
    // notification.
    FTModelHooks::willChange(controller, key);
    m_operGuideline = guideline;
    FTModelHooks::didChange(controller, key);
}

void CFTCoreView::drawGuideline(const CFTLayoutGuideline *guideline, double x, double y,
                                double width, double height) const
{
    const QColor color = layoutGuidelineColor(guideline->isLocked());
    // Dividing by the scale keeps the line equally wide on the screen at each zoom. The drawer's
    // scale must be set before this call, as DrawLayoutGuidelines does.
    const auto lineWidth = static_cast<float>(guideline->getWidth() / m_drawer->mdScale);
    const auto position = static_cast<float>(guideline->getPosition());
    if (guideline->getGuidelineType() == guidelineVertical) {
        m_drawer->peAxisLine(CDDDrawer::axisVertical, static_cast<float>(y), 0.0f, 0.0f,
                             static_cast<float>(y + height), 0.0f, 0.0f, position, lineWidth,
                             color);
    } else {
        m_drawer->peAxisLine(CDDDrawer::axisHorizontal, static_cast<float>(x), 0.0f, 0.0f,
                             static_cast<float>(x + width), 0.0f, 0.0f, position, lineWidth, color);
    }
}

void CFTCoreView::DrawLayoutGuidelines(const QRectF &rect) const
{
    DrawLayoutGuidelines(rect.x(), rect.y(), rect.width(), rect.height());
}

void CFTCoreView::DrawLayoutGuidelines(double x, double y, double width, double height) const
{
    if (!m_host || !m_host->isShowLayoutElements()) {
        return;
    }
    m_drawer->mdScale = m_scale;
    GuidelineList guidelines;
    // In master page mode GetLayoutGuidelines already asks for the master's guidelines, so adding
    // them here would draw them twice. On a normal page they come first and the page's own are
    // drawn over them.
    if (!m_masterPageMode && doesCurrentPageHasMaster()) {
        guidelines = GetMasterLayoutGuidelinesByCurrentPage();
    }
    const GuidelineList own = GetLayoutGuidelines();
    guidelines.insert(guidelines.end(), own.begin(), own.end());
    for (const CFTLayoutGuideline *guideline : guidelines) {
        if (guideline) {
            drawGuideline(guideline, x, y, width, height);
        }
    }
}

bool CFTCoreView::layoutGuidelineTooltip(const QRectF &visible, bool guidelineModesOnly,
                                         QString *text, QPointF *origin) const
{
    if (!m_operGuideline) {
        return false;
    }
    // With the flag set, the hint appears for a pressed or dragged guideline, but not yet in mode
    // 9, where a new one was just placed.
    if (guidelineModesOnly && m_operMode != 10 && m_operMode != 11 && m_operMode != 12) {
        return false;
    }
    const double cx = m_currentPoint.x();
    const double cy = m_currentPoint.y();
    if (cx < visible.left() || cx > visible.right() || cy < visible.top() ||
        cy > visible.bottom()) {
        return false;
    }
    const CCMeasurementUnitsFormatter formatter;
    const QString hint = formatter.stringForObjectValue(m_operGuideline->getPosition());
    QFont font;
    font.setPointSizeF(kHintFontSize);
    // The text is measured in screen units and converted to document units, like the distance of 9
    // below, so the hint keeps its size and gap at each zoom.
    const double tw = QFontMetricsF(font).horizontalAdvance(hint) / m_scale;
    const double d = 9.0 / m_scale;
    // The hint stands to the right of the pointer if it fits. At scale 1 with a visible edge at
    // 500 and a text width of 40, a pointer at 430 needs 488 and gets x 439. A pointer at 450
    // would need 508, so the hint moves to the left, to 392.
    const double x = visible.x() + visible.width() > cx + tw + 2.0 * d ? cx + d : cx - 2.0 * d - tw;
    if (text) {
        *text = hint;
    }
    if (origin) {
        *origin = QPointF(x, cy + d);
    }
    return true;
}

void CFTCoreView::DrawLayoutGuidelineTooltip(const QRectF &visible, bool guidelineModesOnly) const
{
    QString text;
    QPointF origin;
    if (layoutGuidelineTooltip(visible, guidelineModesOnly, &text, &origin)) {
        // The origin was computed with m_scale, so the drawer must use the same scale for the box
        // to end up beside the pointer.
        m_drawer->mdScale = m_scale;
        m_drawer->DrawHintBox(origin.x(), origin.y(), text);
    }
}

} // namespace lw
