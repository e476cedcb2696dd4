// The canvas's own tools: the text tool, the text-frame tools with the link handles, the rotate
// tool, and layout guidelines pulled from the rulers and dropped outside the visible area.

#include "CADocView.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CCCursorTable.h"
#include "CFTAddressText.h"
#include "CFTCoreDoc.h"
#include "CFTTextExt.h"
#include "FTComponentsGeometry.h"
#include "ToolbarItems.h"
#include "UndoManager.h"

#include <QAbstractScrollArea>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lw {

namespace {

// Tool numbers as m_coreView->tool() answers them. The numbers 5, 7, 8, 9 and 10 are compared
// further down without a name.
constexpr int kTextTool = 1;
constexpr int kRotateTool = 13;
constexpr int kVerticalFrameTool = 14;
// Handle numbers that PickDot reports through its last argument; pressOnLinkHandle reacts to these
// two and leaves the others to the caller.
constexpr int kHandlePreviousLink = 29;
constexpr int kHandleNextLink = 31;
// Size in page units of a newly placed frame or text. A frame keeps it when the press is not
// followed by a real drag.
constexpr double kFrameWidth = 100.0;
constexpr double kFrameHeight = 50.0;

// Tools whose press makes a CFTTextExt. It is also asked about m_toolGesture, where -1 (no
// gesture) answers false.
bool isFrameTool(int tool)
{
    return tool == 5 || tool == 7 || tool == 8 || tool == kVerticalFrameTool;
}

// Radians from -pi to pi, with 0 pointing right. Because page y grows downward, growing angles
// turn clockwise on screen. Two equal points give 0.
double angleOf(const QPointF &from, const QPointF &to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x());
}

// The rotation cursor (RotateN ... RotateNW) facing the pointer's direction from the centre.
int rotationCursorForAngle(double angle)
{
    // Page y grows downward: straight up is -pi/2.
    const double fromNorth = angle + std::numbers::pi / 2.0;
    // The direction is rounded to the nearest of eight, and the mask wraps negative results. A
    // pointer right of the centre has angle 0, so octant 2 and type 259 (RotateE). One up and to
    // the left has -3pi/4, which rounds to -1, is masked to 7 and gives 264 (RotateNW).
    const int octant = int(std::lround(fromNorth / (std::numbers::pi / 4.0))) & 7;
    return 257 + octant;
}

} // namespace

// The router's target gets the action first; only without a target is the selector tried as a
// plain tool choice on the core view. True means that somebody took the action, and toolChanged
// has then been emitted on either path.
bool CADocView::sendAction(const QString &selector)
{
    if (m_router) {
        if (ActionTarget *target = m_router->targetFor(selector)) {
            target->performAction(selector, nullptr);
            emit toolChanged();
            return true;
        }
    }
    if (const std::optional<int> tool = ToolbarItems::toolModeForAction(selector);
        tool && m_coreView) {
        m_coreView->setTool(*tool);
        emit toolChanged();
        return true;
    }
    return false;
}

// Takes over the object. An installed inserter decides alone, and the undo path below is then not
// tried. When the inserter refuses, or there is no undo manager to record the step, the object is
// deleted here before false is returned.
bool CADocView::insertObject(CFTComponent *object)
{
    if (m_inserter) {
        if (m_inserter(object)) {
            return true;
        }
        delete object;
        return false;
    }
    UndoManager *undo = undoManager();
    if (!undo) {
        delete object;
        return false;
    }
    return m_coreView->insertObjectWithUndo(object, *undo);
}

// A bound tool stays chosen for the next object; any other gives way to the selection tool after
// one use. Going through sendAction lets the router see the change and emits toolChanged.
void CADocView::backToSelectionTool()
{
    if (m_coreView && !m_coreView->isToolBound()) {
        sendAction(QStringLiteral("selectMode:"));
    }
}

// True while a guideline tool is chosen or a guide line's cursor is showing. The cursor test works
// because types 15 and 16 are kept apart from the resize cursors 0 and 1, which show the same
// pictures.
bool CADocView::isGuideLineState() const
{
    if (!m_coreView) {
        return false;
    }
    const int tool = m_coreView->tool();
    return tool == 9 || tool == 10 || currentCursorType() == 15 || currentCursorType() == 16;
}

// Only the open ends of a chain of linked frames react. With three frames, handle 29 counts on
// index 0 and handle 31 on index 2; a single frame answers to both. A miss, or a hit on another
// kind of component, fails the cast and leaves the press to the caller.
bool CADocView::pressOnLinkHandle(const QPointF &page)
{
    int handle = 0;
    auto *frame = dynamic_cast<CFTTextExt *>(m_coreView->PickDot(page.x(), page.y(), &handle));
    if (!frame) {
        return false;
    }
    const int index = frame->textExtIndex();
    const bool first = handle == kHandlePreviousLink && index == 0;
    const bool last = handle == kHandleNextLink && index == frame->textExtCount() - 1;
    if (!first && !last) {
        return false;
    }
    // Nothing is created yet: this chooses the linking tool, and m_linkSource below carries the
    // clicked frame over to the next pressWithTool.
    sendAction(first ? QStringLiteral("textExtPrevMode:") : QStringLiteral("textExtNextMode:"));
    m_linkSource = frame;
    // The click is the handle's; the next press on the canvas makes the linked frame.
    m_swallowRelease = true;
    return true;
}

// Starts the gesture of a creating or rotating tool; false means the press belongs to someone
// else. Afterwards m_toolGesture is 0 or more only if drags should follow, since dragWithTool
// ignores everything while it is -1. The caller must have a core view set.
bool CADocView::pressWithTool(const QPointF &page, Qt::KeyboardModifiers)
{
    const int tool = m_coreView->tool();
    CFTCoreDoc *doc = ftDocument();
    UndoManager *undo = undoManager();
    if (!doc || !undo || !(tool == kTextTool || tool == kRotateTool || isFrameTool(tool))) {
        return false;
    }
    // State shared by press, drag and release. It is reset in full here, so nothing left from an
    // earlier gesture can steer this one.
    m_toolGesture = tool;
    m_gesturePress = m_gesturePrevious = page;
    m_frameMade = nullptr;
    m_frameDragged = false;
    if (isFrameTool(tool)) {
        // Redraw requests are held back until the frame is inserted and linked. The matching call
        // with false must be reached on every path, so do not return in between.
        setRejectSetNeedDisplay(true);
        auto *frame = new CFTTextExt(page.x(), page.y(), kFrameWidth, kFrameHeight);
        if (tool == kVerticalFrameTool) {
            frame->SetVerticalForms(true);
        }
        // The handle's frame must still be on the page: it may have gone since its click.
        CFTTextExt *source = nullptr;
        // The remembered pointer is only compared with the components of the current page, not
        // followed, because the frame may have been deleted since its handle was clicked.
        if ((tool == 7 || tool == 8) && m_linkSource) {
            const auto list = m_coreView->GetCurrentComponents();
            if (std::find(list.begin(), list.end(), m_linkSource) != list.end()) {
                source = m_linkSource;
            }
        }
        // The source serves one press only. It is cleared even if the tool is not a linking one,
        // so that a later frame does not attach itself to an old click.
        m_linkSource = nullptr;
        if (insertObject(frame)) {
            m_frameMade = frame;
            if (source) {
                // In the step that made the frame: undo takes both, redo gives both back.
                frame->linkTo(source, tool == 7, undo);
            }
        }
        setRejectSetNeedDisplay(false);
        invalidateObject(frame);
        selectionChanged();
        // Without a frame there is nothing to size, so the following drags are ignored.
        if (!m_frameMade) {
            m_toolGesture = -1;
        }
        return true;
    }
    // Text is complete with the press: no drag follows, so the gesture ends before it begins.
    if (tool == kTextTool) {
        m_toolGesture = -1;
        auto *text = new CFTAddressText(kFrameWidth, kFrameHeight, 5, &doc->mDefComponentText);
        text->SetOrigin(page.x(), page.y());
        text->SetTextCategory(128);
        m_coreView->deselectAll();
        // Editing starts only once the text has been accepted, for a refused object may already be
        // deleted.
        if (insertObject(text)) {
            m_coreView->setOperObject(text);
            text->startEditText(nullptr);
            invalidateObject(text);
        }
        selectionChanged();
        backToSelectionTool();
        // The press has done the whole job, so its release must not be handled as the end of
        // another operation.
        m_swallowRelease = true;
        return true;
    }
    // The rotate tool turns the selection about its centre of gravity.
    m_rotated = m_coreView->selection();
    FTPoint centre;
    // The empty test comes first, so the centre is only asked for when there are objects. With
    // nothing to turn, the press is still used up and the tool goes back.
    if (m_rotated.empty() || !FTCenterOfGravity(m_rotated, centre)) {
        m_rotated.clear();
        m_toolGesture = -1;
        m_swallowRelease = true;
        backToSelectionTool();
        return true;
    }
    // The centre stays fixed for the whole gesture. Computing it anew on each move could let it
    // drift while the objects turn.
    m_rotationCentre = QPointF(centre.x, centre.y);
    m_rotationTotal = 0.0;
    // The geometry before the first turn. releaseWithTool registers it, so one undo takes back the
    // whole drag and not its last move.
    m_gestureStart = m_coreView->geometryOf(m_rotated);
    if (const QCursor *c = CCCursorTable::cursorFromType(
            rotationCursorForAngle(angleOf(m_rotationCentre, page)))) {
        setCursor(*c);
    }
    return true;
}

// Continues what pressWithTool began: it either stretches the new frame or turns the selection.
void CADocView::dragWithTool(const QPointF &page, Qt::KeyboardModifiers modifiers)
{
    if (m_toolGesture < 0) {
        return;
    }
    if (isFrameTool(m_toolGesture) && m_frameMade) {
        // A click without a drag keeps the new frame at the size it was made with.
        const double slop = 3.0 / m_coreView->scale();
        // The tolerance is three units on screen whatever the zoom: at scale 2 it is 1.5 page
        // units. Once it is passed, m_frameDragged stays set, so the frame can be made small again
        // by dragging back to the press point.
        if (!m_frameDragged && std::fabs(page.x() - m_gesturePress.x()) <= slop &&
            std::fabs(page.y() - m_gesturePress.y()) <= slop) {
            return;
        }
        m_frameDragged = true;
        // The frame spans from the press point to the pointer; the insertion is the step.
        UndoManager *undo = undoManager();
        undo->disableUndoRegistration();
        // At least 1 in both directions, so that a purely horizontal drag does not give a frame of
        // no height. Pressing at (100, 80) and dragging to (60, 110) gives origin (60, 80) and
        // size 40 by 30.
        const double w = std::max(1.0, std::fabs(page.x() - m_gesturePress.x()));
        const double h = std::max(1.0, std::fabs(page.y() - m_gesturePress.y()));
        m_frameMade->SetOrigin(std::min(page.x(), m_gesturePress.x()),
                               std::min(page.y(), m_gesturePress.y()));
        m_frameMade->SetSize(w, h);
        undo->enableUndoRegistration();
        invalidateObject(m_frameMade);
        return;
    }
    if (m_toolGesture == kRotateTool && !m_rotated.empty()) {
        rotationStep(page, modifiers);
    }
}

// Turns the objects by the change of direction since the last step, not by the total since the
// press, because the points are altered in place on each move.
void CADocView::rotationStep(const QPointF &page, Qt::KeyboardModifiers modifiers)
{
    const double previous = angleOf(m_rotationCentre, m_gesturePrevious);
    // The raw difference jumps where atan2 wraps: going from 170 to -170 degrees gives -340, which
    // the remainder below turns into 20.
    double d = angleOf(m_rotationCentre, page) - previous;
    // The shortest way round, so that crossing the left side does not spin a whole turn.
    d = std::remainder(d, 2.0 * std::numbers::pi);
    QPointF next = page;
    if ((modifiers & Qt::ShiftModifier) && m_rotated.size() == 1) {
        // The object's own angle snaps to multiples of 45 degrees; the next step measures
        // from the snapped direction.
        const double quarter = std::numbers::pi / 4.0;
        const double a = m_rotated.front()->GetAngle();
        // Worked in degrees: an object at 30 with a step of 5 aims at 35, which snaps to 45, so it
        // turns by 15. At 45 a step of 5 snaps back to 45 and d is 0.
        d = std::round((d + a) / quarter) * quarter - a;
        const double snapped = previous + d;
        // Only the direction of this point is read later, so the radius 100 is arbitrary. When d
        // is 0 the old direction is kept, and small pointer moves add up until they pass the
        // halfway mark of 22.5 degrees.
        next = m_rotationCentre + QPointF(100.0 * std::cos(snapped), 100.0 * std::sin(snapped));
    }
    if (d != 0.0) {
        FTRotatePointsOfComponents(m_rotated, d,
                                   FTPoint{m_rotationCentre.x(), m_rotationCentre.y()});
        m_rotationTotal += d;
        for (CFTComponent *c : m_rotated) {
            invalidateObject(c);
        }
    }
    m_gesturePrevious = next;
    // The cursor follows the real pointer, even while the object is held at a snapped angle.
    if (const QCursor *c = CCCursorTable::cursorFromType(
            rotationCursorForAngle(angleOf(m_rotationCentre, page)))) {
        setCursor(*c);
    }
}

// Ends the gesture. With m_toolGesture at -1 both branches are skipped, but the tool still goes
// back and the view is redrawn.
void CADocView::releaseWithTool()
{
    // Copied and cleared first, so that whatever the calls below set off finds no gesture running.
    const int tool = m_toolGesture;
    m_toolGesture = -1;
    stopEchoingMoveToRulers();
    if (isFrameTool(tool)) {
        for (CFTComponent *c : m_coreView->selection()) {
            c->startEditText(nullptr);
            invalidateObject(c);
        }
        m_frameMade = nullptr;
    } else if (tool == kRotateTool && !m_rotated.empty()) {
        // Registered with the geometry saved at the press; both lists are cleared afterwards
        // because they describe this gesture only.
        if (UndoManager *undo = undoManager()) {
            m_coreView->registerGeometryStep(*undo, m_gestureStart, QStringLiteral("Rotate"));
        }
        m_rotated.clear();
        m_gestureStart.clear();
        selectionChanged();
        // CCDocScrollView listens to this signal and recomputes the scroll area, since turned
        // objects may now reach beyond the page.
        emit operationEnded(CFTCoreView::kAnswerBoundsChanged);
    }
    backToSelectionTool();
    setNeedsDisplay();
}

// Guidelines ---------------------------------------------------------------------------------

QRectF CADocView::visiblePageRect() const
{
    QRect visible = rect();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            QWidget *viewport = area->viewport();
            visible = QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(rect());
            break;
        }
    }
    const QPointF a = pagePointForWidgetPoint(visible.topLeft());
    // The corner is built from position plus size because QRect::right() and bottom() are one
    // pixel short: a rectangle from 0 with width 100 has right() 99.
    const QPointF b = pagePointForWidgetPoint(
        QPointF(visible.x() + visible.width(), visible.y() + visible.height()));
    return QRectF(a, b).normalized();
}

// Judges a vertical guideline by x alone and any other by y alone. The right and bottom edges
// count as outside. Without a guideline the answer is true, so that nothing gets dropped.
bool CADocView::guidelineInView(const QPointF &page) const
{
    const CFTLayoutGuideline *g = m_coreView ? m_coreView->operLayoutGuideline() : nullptr;
    if (!g) {
        return true;
    }
    const QRectF visible = visiblePageRect();
    if (g->getGuidelineType() == guidelineVertical) {
        return page.x() >= visible.left() && page.x() < visible.right();
    }
    return page.y() >= visible.top() && page.y() < visible.bottom();
}

// Removes the guideline in hand if the pointer left the visible area along its axis. It acts only
// if this gesture created or moved the guideline and no object is being operated on. True tells
// the caller that the guideline has been dealt with.
bool CADocView::dropGuidelineOutside(int answer, const QPointF &page)
{
    CFTLayoutGuideline *g = m_coreView->operLayoutGuideline();
    if (!g || m_coreView->operObject() || guidelineInView(page)) {
        return false;
    }
    const bool created = answer & CFTCoreView::kAnswerCreated;
    if (!created && !(answer & CFTCoreView::kAnswerGuidelineMoved)) {
        return false;
    }
    // An installed handler takes over the whole removal. It gets the start position because the
    // guideline itself still stands where it was dragged.
    if (m_guidelineDrop) {
        m_guidelineDrop(g, created, g->getStartPosition());
    } else if (created) {
        // Made in this gesture: it goes without a trace.
        m_coreView->DeleteLayoutGuideline(g);
    } else {
        // Put back before the deletion is recorded, so that the step starts from where the
        // guideline stood before the drag and not from outside the view.
        g->setPosition(g->getStartPosition());
        if (UndoManager *undo = undoManager()) {
            m_coreView->deleteLayoutGuidelineWithUndo(g, *undo);
        }
    }
    // The guideline may be gone by now, so the core view must not keep pointing to it.
    m_coreView->setOperLayoutGuideline(nullptr);
    setNeedsDisplay();
    return true;
}

// Lets a drag that starts on a ruler run through the canvas's ordinary mouse path. Positions
// arrive in global coordinates and may map to points outside this widget.
void CADocView::rulerMouseEvent(Qt::Orientation orientation, QEvent::Type type, QPointF global,
                                Qt::KeyboardModifiers modifiers)
{
    if (!m_coreView) {
        return;
    }
    const QPointF at = mapFromGlobal(global);
    switch (type) {
    case QEvent::MouseButtonPress:
        // The tool must be chosen before leftPress, which would otherwise act with the tool used
        // before.
        sendAction(orientation == Qt::Horizontal ? QStringLiteral("guidelineHMode:")
                                                 : QStringLiteral("guidelineVMode:"));
        setFocus(Qt::MouseFocusReason);
        leftPress(at, modifiers);
        break;
    case QEvent::MouseMove:
        // Moves and releases count only if the press really started a drag here.
        if (m_dragging) {
            leftDrag(at, modifiers);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            leftRelease(at, modifiers);
        }
        break;
    default:
        break;
    }
}

} // namespace lw
