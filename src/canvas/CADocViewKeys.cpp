// The canvas's double clicks, keys, pinch zoom and context menu.

#include "CADocView.h"

#include "CCDocScrollView.h"
#include "CCFieldEditorWidget.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CDDPicture.h"
#include "CDDText.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "FTComponentsGeometry.h"
#include "UndoManager.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QNativeGestureEvent>

#include <algorithm>
#include <numbers>

namespace lw {

namespace {

// Climbs the parent chain to the nearest scroll view; null when the canvas sits in none, which the
// callers test before zooming.
CCDocScrollView *scrollViewOf(QWidget *canvas)
{
    for (QWidget *w = canvas->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<CCDocScrollView *>(w)) {
            return scroll;
        }
    }
    return nullptr;
}

} // namespace

void CADocView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click never starts an operation of its own.
    event->accept();
    // The event is already accepted, so a double click with another button or tool ends here and
    // does not reach the parent widget.
    if (!m_coreView || event->button() != Qt::LeftButton || m_coreView->tool() != 0) {
        return;
    }
    const QPointF p = documentPoint(event->position());
    bool selected = false;
    actionType action = 6;
    CFTComponent *object =
        m_coreView->PickObject(p.x(), p.y(), selected, action, modifierFlags(event->modifiers()));
    if (!object) {
        return;
    }
    // The signals below carry only a key and no object, so the selection has to be in place before
    // one is emitted.
    m_coreView->selectOnly(object);
    selectionChanged();
    invalidateObject(object);
    switch (object->getClassID()) {
    case kClassIDPicture: {
        auto *picture = dynamic_cast<CFTPicture *>(object);
        const CDDPicture *data = picture ? picture->getData() : nullptr;
        // A picture with valid link-back data asks for that editor; one without it, or without
        // data at all, gets the image editor.
        emit editorRequested(data && data->linkBackData().isValid()
                                 ? QStringLiteral("editLinkBackItems")
                                 : QStringLiteral("openImageEditorDialog"));
        return;
    }
    case kClassIDFilledBasicShape:
        // With another filling type the double click does no more than select the shape.
        if (object->GetFillingType() == 1) {
            emit editorRequested(QStringLiteral("openImageEditorDialog"));
        }
        return;
    case kClassIDSmartField:
        emit editorRequested(QStringLiteral("openSmartFieldEditor"));
        return;
    case kClassIDFileField:
        emit editorRequested(QStringLiteral("openDataFileForFileField"));
        return;
    case kClassIDCircleText:
        // A circular text is edited in its own window, not in place.
        emit editorRequested(QStringLiteral("openCircleTextEditor"));
        return;
    default:
        break;
    }
    // An address block edits the field under the pointer, empty fields of a new block too.
    if (object->getType() == 3 && object->PickText(p.x(), p.y(), 0.0)) {
        object->startEditText2(nullptr, p.x(), p.y());
        invalidateObject(object);
        return;
    }
    // An object of type 3 whose PickText found nothing under the pointer arrives here too.
    if (dynamic_cast<CFTText *>(object) || dynamic_cast<CFTTextExt *>(object)) {
        object->startEditText(nullptr);
        // The caret goes where the text or frame was double-clicked.
        CCFieldEditor *started = nullptr;
        if (auto *frame = dynamic_cast<CFTTextExt *>(object)) {
            CCTextView *textView = CCTextView::shared();
            // The text view is shared, so it gets the click only if it now works on this frame's
            // container. Otherwise `started` stays null and no widget is told of the double click.
            if (frame->isEditing() &&
                textView->textContainer() == frame->textBlock().textContainer() &&
                textView->view()) {
                textView->passStartingEvent(*event);
                started = textView;
            }
        } else if (CCFieldEditor *editor = CDDText::sharedEditor();
                   object->isEditing() && editor->textContainer() && editor->view()) {
            editor->passStartingEvent(*event);
            started = editor;
        }
        // A third click right after this double click goes to the editor's widget.
        if (auto *widget =
                started ? dynamic_cast<CCFieldEditorWidget *>(started->view()) : nullptr) {
            widget->noteDoubleClick(widget->mapFrom(this, event->position()), event->timestamp());
        }
        invalidateObject(object);
    }
}

// Steps on the selection -----------------------------------------------------------------------

bool CADocView::turnSelectedOn(double angle)
{
    UndoManager *undo = undoManager();
    if (!m_coreView || !undo || angle == 0.0) {
        return false;
    }
    const CFTCoreView::ComponentList objects = m_coreView->selection();
    FTPoint centre;
    if (objects.empty() || !FTCenterOfGravity(objects, centre)) {
        return false;
    }
    // Taken before the turn, because the undo step needs the geometry to go back to; after the
    // rotation it would hold the turned one.
    const auto before = m_coreView->geometryOf(objects);
    FTRotatePointsOfComponents(objects, angle, centre);
    m_coreView->registerGeometryStep(*undo, before, QStringLiteral("Rotate"));
    for (CFTComponent *c : objects) {
        invalidateObject(c);
    }
    selectionChanged();
    return true;
}

// Moves the selection at once and registers an undo step only for the first move of a burst. That
// step holds the geometry from before the first move, so undoing it takes back the joined moves as
// well: a press followed by ten repeats is one "Move".
void CADocView::nudgeSelection(double dx, double dy, bool continuesBurst)
{
    UndoManager *undo = undoManager();
    if (!m_coreView || !undo || m_coreView->selection().empty()) {
        return;
    }
    const CFTCoreView::ComponentList objects = m_coreView->selection();
    // A held key continues the step of its first press, as long as nothing came between.
    const bool joins =
        continuesBurst && objects == m_nudged && undo->undoCount() == m_nudgeUndoCount;
    const auto before = m_coreView->geometryOf(objects);
    for (CFTComponent *c : objects) {
        c->Move(dx, dy, m_coreView);
        invalidateObject(c);
    }
    if (!joins) {
        // Closing the groups on both sides keeps the step apart from what was registered before
        // and what follows. The count is read after the second close, as the next repeat compares
        // it with the count it finds then.
        undo->closeOpenGroups();
        m_coreView->registerGeometryStep(*undo, before, QStringLiteral("Move"));
        undo->closeOpenGroups();
        m_nudged = objects;
        m_nudgeUndoCount = undo->undoCount();
    }
    selectionChanged();
}

bool CADocView::endAnyEditing()
{
    if (!m_coreView) {
        return false;
    }
    bool ended = false;
    // Looks through the whole current list, not just the selection, and does not stop at the first
    // object being edited.
    for (CFTComponent *c : m_coreView->GetCurrentComponents()) {
        if (c && c->isEditing()) {
            c->endEditText();
            invalidateObject(c);
            ended = true;
        }
    }
    if (ended) {
        // The keys go on to the canvas, where the arrows move the object still selected.
        setFocus(Qt::OtherFocusReason);
    }
    return ended;
}

// Keys -----------------------------------------------------------------------------------------

void CADocView::keyPressEvent(QKeyEvent *event)
{
    // Qt gives key 0 to events that stand for no known key, such as composed text; the base class
    // gets those.
    if (!m_coreView || event->key() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool command = mods & Qt::ControlModifier;
    const bool option = mods & Qt::AltModifier;
    const bool control = mods & Qt::MetaModifier;
    const int key = event->key();
    // Only left and right are caught here. Option with up or down matches none of the tests below
    // except by way of Command and falls through to the base class.
    if (option && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // Option-Command-arrows turn the selection by 1 degree (5 with Shift); Option alone
        // does nothing, and the key goes no further either way.
        if (command && !control) {
            // The angle is in radians: one degree is about 0.01745, five with Shift about 0.0873,
            // negative for the left arrow.
            const double step = (shift ? 5.0 : 1.0) * std::numbers::pi / 180.0;
            turnSelectedOn(key == Qt::Key_Left ? -step : step);
        }
        event->accept();
        return;
    }
    if (command && control && (key == Qt::Key_Equal || key == Qt::Key_Underscore)) {
        if (CCDocScrollView *scroll = scrollViewOf(this)) {
            key == Qt::Key_Equal ? scroll->zoomIn() : scroll->zoomOut();
        }
        event->accept();
        return;
    }
    // The key is used up even when nothing was being edited, unlike Escape below, which then goes
    // on to the base class.
    if (command && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        endAnyEditing();
        event->accept();
        return;
    }
    if (!command && !option && !control &&
        (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        // One screen pixel, five with Shift, whatever the zoom.
        const double step = (shift ? 5.0 : 1.0) / std::max(1e-6, convertToPoint(1.0));
        // The step is in page units. At two pixels per unit a plain press moves by 0.5 and one
        // with Shift by 2.5; down is positive.
        const double dx = key == Qt::Key_Left ? -step : (key == Qt::Key_Right ? step : 0.0);
        const double dy = key == Qt::Key_Up ? -step : (key == Qt::Key_Down ? step : 0.0);
        // The first press is no auto-repeat and so opens a new step; the repeats that follow ask
        // to join it.
        nudgeSelection(dx, dy, event->isAutoRepeat());
        event->accept();
        return;
    }
    // Escape ends in-place editing (the object stays selected), as Command-Return does.
    if (key == Qt::Key_Escape && !command && !option && !control && endAnyEditing()) {
        event->accept();
        return;
    }
    // The key counts as handled whether or not the chain takes the command.
    if (!command && !option && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        sendAction(QStringLiteral("delete:"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CADocView::keyReleaseEvent(QKeyEvent *event)
{
    // A held key can arrive as repeated release and press pairs; clearing on those releases would
    // split the burst into many steps. Clearing the list is enough, since nudgeSelection returns
    // early on an empty selection and so an empty list matches none.
    if (!event->isAutoRepeat()) {
        // The burst ends with the key.
        m_nudged.clear();
    }
    QWidget::keyReleaseEvent(event);
}

void CADocView::focusOutEvent(QFocusEvent *event)
{
    // Once the focus is gone the key's release may go to another widget, so the burst ends here as
    // well.
    m_nudged.clear();
    CCDocView::focusOutEvent(event);
}

bool CADocView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && m_coreView) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            if (CCDocScrollView *scroll = scrollViewOf(this)) {
                // The current scale as a percentage, freed of the display mode's factor, grows by
                // the gesture's fraction. With 3 pixels per unit, a factor of 2 and a value of 0.1
                // it is 150 * 1.1 = 165.
                const double percent = convertToPoint(1.0) * 100.0 /
                                       std::max(1e-6, displayModeFactor()) *
                                       (1.0 + gesture->value());
                // A strong inward pinch could bring the product to zero or below; one percent is
                // the floor.
                scroll->setZoomByValue(std::max(1.0, percent));
            }
            event->accept();
            return true;
        }
    }
    return CCDocView::event(event);
}

// Context menu ---------------------------------------------------------------------------------

void CADocView::rightPress(const QPointF &widgetPoint, const QPoint &globalPoint,
                           Qt::KeyboardModifiers modifiers)
{
    const QPointF p = documentPoint(widgetPoint);
    // Emptied before the press so that objects left from an earlier operation are not redrawn as
    // this one's, and again afterwards for the next operation.
    m_coreView->clearInvalObjects();
    const int answer = m_coreView->MouseRDown(p.x(), p.y(), modifierFlags(modifiers));
    if (answer & CFTCoreView::kAnswerSelectionChanged) {
        invalidateTouched();
        selectionChanged();
    }
    m_coreView->clearInvalObjects();
    // Comes after the selection update because the provider builds the menu for the selection as
    // it is now.
    showContextMenu(globalPoint);
}

// Needs a core view, which the callers have to make sure of. The menu is remembered even when it
// is empty and not shown, and popup returns at once without waiting for a choice.
void CADocView::showContextMenu(const QPoint &globalPoint)
{
    if (!m_menuProvider) {
        return;
    }
    QMenu *menu = m_menuProvider(m_coreView->operLayoutGuideline() != nullptr);
    m_lastMenu = menu;
    if (menu && !menu->isEmpty()) {
        menu->popup(globalPoint);
    }
}

void CADocView::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse's menu came with its right press; the keyboard's shows for the selection.
    if (event->reason() != QContextMenuEvent::Mouse && m_coreView) {
        // A guideline left from an earlier operation would make the provider build the guideline's
        // menu instead of the selection's.
        m_coreView->setOperLayoutGuideline(nullptr);
        showContextMenu(event->globalPos());
    }
    // Accepted for the mouse too, or the event would travel on to the parent widget.
    event->accept();
}

} // namespace lw
