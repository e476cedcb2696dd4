#pragma once
// CADocView: the application's canvas. A press, the drag that follows and the release go to
// the core view's mouse operations, which select, move and resize under snapping; the canvas
// redraws what they touched, echoes the moving selection on the rulers and, at the release,
// turns the operation into one named undo step of the document ("MOVE_OBJECT",
// "CHANGE_BOUND", "Crop Image", "CREATE_OBJECT"). Moving the pointer without a button
// highlights the object under it. Under the objects it draws the layout's background picture.
//
// The tools that are not the core view's own live here too (CADocViewTools.cpp): a press with
// the text tool makes a text, the text-frame tools make (and link) frames sized by the drag,
// the rotate tool turns the selection about its centre as one step "Rotate". Layout guidelines
// are pulled from the rulers; one released outside the visible area goes away (a new one
// without an undo step). Double clicks open the object's editor, arrow keys nudge the selection
// (a key held down is one step), Option-Command-arrows turn it, pinches zoom, and a right press
// asks the window for the context menu (CADocViewKeys.cpp).
//
// Undoable geometry setters (`setObjectBound`, `setObjectCrop`) serve the steps other commands
// register. Main thread only.

#include "CCDocView.h"
#include "CFTCoreView.h"
#include "Person.h"
#include "TextualObjectInserting.h"

#include <QMenu>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QMouseEvent;

namespace lw {

class ActionRouter;
class CADocument;
class CCFieldEditor;
class CFTComponent;
class CFTLayoutGuideline;
class CFTTextExt;
class UndoManager;

class CADocView : public CCDocView, public TextualObjectInserting
{
    Q_OBJECT
public:
    explicit CADocView(QWidget *parent = nullptr);
    ~CADocView() override;

    // Makes the undo step of a finished operation from the core view's answer bits.
    void endOperation(int answer);

    // Undoable: gives the object that origin and size (the inverse is registered first).
    void setObjectBound(CFTComponent *object, const QRectF &bounds);
    // Undoable: a picture's source rectangle and origin (the size follows the source).
    void setObjectCrop(CFTComponent *object, const QRectF &sourceRect, const QRectF &bounds);

    // A new field of the smart-field editor (any other sender: false, nothing done): placed
    // on the page by the editor's position mask (centred and right placements align the text
    // likewise) and inserted as the tools insert. CADocViewFields.cpp.
    bool insertTextualObject(CFTComponent *object, QObject *sender) override;

    // The modifier flags the core view understands: Ctrl stands for Command, Alt for Option,
    // Meta for Control.
    static int modifierFlags(Qt::KeyboardModifiers modifiers);

    // The document's undo manager; null without a document.
    UndoManager *undoManager() const;

    // The window's chain of commands (not owned, may be null): tool changes, deletion and
    // zoom go along it as the menu's items do.
    void setActionRouter(ActionRouter *router) { m_router = router; }
    ActionRouter *actionRouter() const { return m_router; }
    // Sends a selector along the chain; a tool action without a chain sets the core view's
    // tool directly. False when nobody took it.
    bool sendAction(const QString &selector);

    // Contacts (CADocViewContacts.cpp). Makes the person the current one of the role as one
    // undo step; false without a document or person.
    bool changePersonWithPerson(const std::optional<Person> &person, bool toFrom);
    // The role a contact applies to, from the selection (CADocument::activeToFrom).
    bool activeToFrom() const;
    // vCard data and ".vcf" files go to the active role; everything else to the base class.
    Qt::DropAction dragOperationForDraggingInfo(const QMimeData *data,
                                                const QPointF &widgetPoint) override;
    bool concludeDragOperation(const QMimeData *data, const QPointF &widgetPoint) override;

    // The menu of a right press, made by the window for the selection now (or for the
    // operated guideline when `onGuideline`); the canvas shows it. Null: no menu.
    using ContextMenuProvider = std::function<QMenu *(bool onGuideline)>;
    void setContextMenuProvider(ContextMenuProvider provider) { m_menuProvider = std::move(provider); }
    // The menu shown last (null once it is gone).
    QMenu *lastContextMenu() const { return m_lastMenu; }

    // How the tools insert a new object (selected alone, one undo step); false when it was
    // not inserted (the object is then the caller's). Unset: the core view's own insertion.
    using ObjectInserter = std::function<bool(CFTComponent *object)>;
    void setObjectInserter(ObjectInserter inserter) { m_inserter = std::move(inserter); }
    // How a guideline dropped outside the visible area goes: `created` when the drag made it,
    // `startPosition` where an existing one stood. Unset: the core view removes it.
    using GuidelineDropHandler =
        std::function<void(CFTLayoutGuideline *guideline, bool created, double startPosition)>;
    void setGuidelineDropHandler(GuidelineDropHandler handler) { m_guidelineDrop = std::move(handler); }

    // YES for the guideline tools and while the pointer rests on a guideline.
    bool isGuideLineState() const;
    // Turns the selection about its centre of gravity as one step "Rotate"; false when there
    // is nothing to turn.
    bool turnSelectedOn(double angle);
    // Moves the selection as part of a nudge burst: the first of a burst makes the step "Move",
    // the following ones (keys held down) join it.
    void nudgeSelection(double dx, double dy, bool continuesBurst);
    // Ends the in-place editing of the current list's objects and gives the canvas the keys;
    // false when nothing was being edited.
    bool endAnyEditing();

signals:
    // The canvas changed the tool (after a use of an unbound tool, on a rotation handle, ...).
    void toolChanged();
    // A double click asks for an editor of the window: "openImageEditorDialog",
    // "openSmartFieldEditor", "openDataFileForFileField", "openCircleTextEditor" or
    // "editLinkBackItems".
    void editorRequested(const QString &key);

protected:
    void drawBackground(QPainter &painter, const QRectF &pageRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void rulerMouseEvent(Qt::Orientation orientation, QEvent::Type type, QPointF global,
                         Qt::KeyboardModifiers modifiers) override;

private:
    CADocument *contactsDocument() const;
    void refuseContact(const QString &source);
    // The left button's gesture, from a canvas press or a press on a ruler.
    void leftPress(const QPointF &widgetPoint, Qt::KeyboardModifiers modifiers);
    void leftDrag(const QPointF &widgetPoint, Qt::KeyboardModifiers modifiers);
    void leftRelease(const QPointF &widgetPoint, Qt::KeyboardModifiers modifiers);
    // Tools of CADocViewTools.cpp; true when the press was theirs.
    bool pressWithTool(const QPointF &page, Qt::KeyboardModifiers modifiers);
    void dragWithTool(const QPointF &page, Qt::KeyboardModifiers modifiers);
    void releaseWithTool();
    bool pressOnLinkHandle(const QPointF &page);
    // A press into another frame of the chain being edited: the caret goes there and the
    // editing goes on. False when the press is anywhere else.
    bool pressIntoEditedChain(const QMouseEvent &event);
    void rightPress(const QPointF &widgetPoint, const QPoint &globalPoint,
                    Qt::KeyboardModifiers modifiers);
    void showContextMenu(const QPoint &globalPoint);
    // The guideline released outside the visible area goes; true when it did.
    bool dropGuidelineOutside(int answer, const QPointF &page);
    // Whether the page point lies in the visible part across the operated guideline.
    bool guidelineInView(const QPointF &page) const;
    QRectF visiblePageRect() const;
    void backToSelectionTool();
    void rotationStep(const QPointF &page, Qt::KeyboardModifiers modifiers);
    bool insertObject(CFTComponent *object);
    // The page point of an event: the centre of the pixel under the pointer, as floats.
    QPointF documentPoint(const QPointF &widgetPoint) const;
    void actOnAnswer(int answer, bool stillDragging);
    // Whether a press that answers in-place editing edits at once instead of starting a drag.
    static bool startsEditingAtPress(const CFTComponent *object);
    void invalidateTouched();

    bool m_dragging = false;
    CFTComponent *m_pressedObject = nullptr;
    ActionRouter *m_router = nullptr;
    ContextMenuProvider m_menuProvider;
    ObjectInserter m_inserter;
    GuidelineDropHandler m_guidelineDrop;
    QPointer<QMenu> m_lastMenu;

    // The gesture of a tool of this canvas: which tool pressed, where, and for the rotation
    // its objects, centre, start geometry and the angle turned so far.
    int m_toolGesture = -1;
    QPointF m_gesturePress;
    QPointF m_gesturePrevious;
    CFTCoreView::ComponentList m_rotated;
    QPointF m_rotationCentre;
    double m_rotationTotal = 0.0;
    std::vector<CFTCoreView::GeometrySnapshot> m_gestureStart;
    CFTTextExt *m_frameMade = nullptr;
    // The new frame follows the pointer once it has left the press point; the pointer
    // motion a window system reports between the press and the release of a click does not.
    bool m_frameDragged = false;
    // The frame whose link handle was pressed: the next frame tool press links to it (checked
    // to be still on the page before use).
    CFTTextExt *m_linkSource = nullptr;
    bool m_swallowRelease = false;
    // A press that started editing a line of an address block: its drag selects in that
    // line, as a drag in the line being edited does.
    CCFieldEditor *m_editorDrag = nullptr;

    // The nudge burst: the selection it moves and the undo count after its step.
    CFTCoreView::ComponentList m_nudged;
    int m_nudgeUndoCount = -1;
};

} // namespace lw
