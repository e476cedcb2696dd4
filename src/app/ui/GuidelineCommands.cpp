/*
 * Edits the layout guidelines of the window's document and registers the reverse of an edit with
 * the window's undo manager. Insert and delete register each other, while the position and lock
 * setters register themselves with the former value, so running an undo also records the way
 * forward. Undo entries hold the guideline by pointer, so a guideline taken out of the document
 * has to stay alive while an entry can still bring it back. The edits end in redisplay(), which
 * announces the lock keys and repaints the canvas.
 */
#include "GuidelineCommands.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CCMainWindowController.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTLayoutGuideline.h"
#include "KeyValueMarker.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QAction>

#include <algorithm>

namespace lw {

namespace {

const QString kLockAll = QStringLiteral("lockAllGuidelines");
const QString kLockCurrent = QStringLiteral("lockCurrentGuideline");
// The key has no colon and sets a given state; the action "showLayoutElements:" has one and
// toggles.
const QString kShowLayoutElements = QStringLiteral("showLayoutElements");

const QStringList &handledActionsGuidelineCommands()
{
    static const QStringList actions{QStringLiteral("addCenteredHorizontalLayoutGuideline:"),
                                     QStringLiteral("addCenteredVerticalLayoutGuideline:"),
                                     QStringLiteral("deleteLayoutGuideline:"),
                                     QStringLiteral("showLayoutElements:")};
    return actions;
}

// Compares pointers, not positions, so two guidelines at the same place stay distinct. The edits
// use it to refuse a guideline that is not in the given list.
bool holds(const CFTCoreDoc &doc, const CFTLayoutGuideline *guideline, int side, bool master)
{
    const CFTCoreDoc::GuidelineList &list = doc.GetLayoutGuidelines(side, master);
    return std::find(list.begin(), list.end(), guideline) != list.end();
}

} // namespace

GuidelineCommands::GuidelineCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
    // The canvas shows what the document was saved with.
    if (window.document() && window.docView()) {
        window.docView()->setShowLayoutElements(window.document()->isShowLayoutElements());
    }
}

GuidelineCommands::~GuidelineCommands()
{
    if (window().document()) {
        // The registered entries capture this object, so an undo after its destruction would call
        // into freed memory if they stayed.
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

bool GuidelineCommands::respondsToAction(const QString &selector) const
{
    return handledActionsGuidelineCommands().contains(selector);
}

bool GuidelineCommands::validateAction(const QString &selector, QAction *)
{
    const CFTCoreView *view = window().ftView();
    if (!view || !window().ftDocument()) {
        return false;
    }
    if (selector == QLatin1String("deleteLayoutGuideline:")) {
        return view->operLayoutGuideline() != nullptr;
    }
    return true;
}

void GuidelineCommands::performAction(const QString &selector, QAction *)
{
    if (selector == QLatin1String("addCenteredHorizontalLayoutGuideline:")) {
        addCenteredGuideline(true);
    } else if (selector == QLatin1String("addCenteredVerticalLayoutGuideline:")) {
        addCenteredGuideline(false);
    } else if (selector == QLatin1String("deleteLayoutGuideline:")) {
        deleteOperatedGuideline();
    } else if (selector == QLatin1String("showLayoutElements:")) {
        toggleShowLayoutElements();
    }
}

bool GuidelineCommands::respondsToKey(const QString &key) const
{
    return key == kLockAll || key == kLockCurrent || key == kShowLayoutElements;
}

// The value for "lockAllGuidelines" can be a marker instead of a bool, so a reader must test for
// it before converting.
QVariant GuidelineCommands::value(const QString &key) const
{
    if (key == kLockAll) {
        return lockAllGuidelines();
    }
    if (key == kLockCurrent) {
        return lockCurrentGuideline();
    }
    if (key == kShowLayoutElements) {
        return isShowLayoutElements();
    }
    return {};
}

// True means that the key is known here, not that something changed: the setters return silently
// when there is nothing to do.
bool GuidelineCommands::setValue(const QString &key, const QVariant &value)
{
    if (key == kLockAll) {
        setLockAllGuidelines(value.toBool());
    } else if (key == kLockCurrent) {
        setLockCurrentGuideline(value.toBool());
    } else if (key == kShowLayoutElements) {
        setShowLayoutElements(value.toBool());
    } else {
        return false;
    }
    return true;
}

// The will/did pairs enclose no change. They are sent after an edit, so that whoever observes the
// two keys reads them again.
void GuidelineCommands::redisplay()
{
    // The lock items follow the guidelines' count and locks.
    window().willChangeValueForKey(kLockAll);
    window().didChangeValueForKey(kLockAll);
    window().willChangeValueForKey(kLockCurrent);
    window().didChangeValueForKey(kLockCurrent);
    window().docView()->setNeedsDisplay();
}

// Adding, deleting, moving ------------------------------------------------------------------

bool GuidelineCommands::insertLayoutGuideline(CFTLayoutGuideline *guideline, int side, bool master,
                                              int masterSide)
{
    CFTCoreDoc *doc = window().ftDocument();
    if (!doc || !guideline) {
        return false;
    }
    // Runs before the presence test, so even a guideline that is already in the list becomes
    // visible.
    setShowLayoutElements(true);
    // Already present counts as success, but registers no undo, since nothing was added.
    if (holds(*doc, guideline, side, master)) {
        return true;
    }
    doc->AddLayoutGuideline(guideline, side, master, masterSide);
    // AddLayoutGuideline's outcome is read from the list itself. An undo is registered only once
    // the document really holds the guideline; on false the caller still owns it.
    if (!holds(*doc, guideline, side, master)) {
        return false;
    }
    window().undoManager().registerUndo(this, [this, guideline, side, master, masterSide] {
        deleteLayoutGuideline(guideline, side, master, masterSide);
    });
    redisplay();
    return true;
}

// Serves both as a command and as the undo of an insertion. A guideline no longer in the list is
// ignored, so a repeated call neither removes anything nor leaves an entry that would insert it
// again.
void GuidelineCommands::deleteLayoutGuideline(CFTLayoutGuideline *guideline, int side, bool master,
                                              int masterSide)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view || !guideline || !holds(*doc, guideline, side, master)) {
        return;
    }
    UndoManager &undo = window().undoManager();
    undo.registerUndo(this, [this, guideline, side, master, masterSide] {
        insertLayoutGuideline(guideline, side, master, masterSide);
    });
    // The view must let go of the guideline before it leaves the document, or later actions would
    // work on one that is no longer there.
    if (view->operLayoutGuideline() == guideline) {
        view->setOperLayoutGuideline(nullptr);
    }
    doc->DeleteLayoutGuideline(guideline, side, master, masterSide);
    undo.setActionNameOnlyIfEmpty(Strings::cc(QStringLiteral("Delete")));
    redisplay();
}

void GuidelineCommands::setLayoutGuideline(CFTLayoutGuideline *guideline, double position)
{
    if (!guideline || !window().document()) {
        return;
    }
    // Read before the write, because the undo needs the old place. Moving from 100 to 150
    // registers 100; undoing that calls this method again, which reads 150 and registers it in
    // turn.
    const double before = guideline->getPosition();
    window().undoManager().registerUndo(
        this, [this, guideline, before] { setLayoutGuideline(guideline, before); });
    guideline->setPosition(position);
    redisplay();
}

void GuidelineCommands::deleteOperatedGuideline()
{
    const CFTCoreView *view = window().ftView();
    if (!view || !view->operLayoutGuideline()) {
        return;
    }
    const int side = view->currentSideIndex();
    deleteLayoutGuideline(view->operLayoutGuideline(), side, view->isMasterPageMode(), side);
}

CFTLayoutGuideline *GuidelineCommands::addCenteredGuideline(bool horizontal)
{
    const CFTCoreView *view = window().ftView();
    if (!view || !window().ftDocument()) {
        return nullptr;
    }
    setShowLayoutElements(true);
    // A horizontal guideline is placed along the height and a vertical one along the width: on a
    // document 800 wide and 600 high they land at 300 and 400.
    auto *guideline =
        horizontal ? new CFTLayoutGuideline(guidelineHorizontal, view->getDocumentSizeY() / 2.0)
                   : new CFTLayoutGuideline(guidelineVertical, view->getDocumentSizeX() / 2.0);
    const int side = view->currentSideIndex();
    if (!insertLayoutGuideline(guideline, side, view->isMasterPageMode(), side)) {
        // The document did not take the guideline, so it is still owned here and must be freed.
        // After a success it must not be deleted here, as the document's list and the undo entry
        // both point to it.
        delete guideline;
        return nullptr;
    }
    return guideline;
}

// Settles a finished drag. The guideline is already in the document, at the place where it was
// dropped, so this method mostly records what has happened. A new guideline is dropped again or
// recorded as created; an existing one is deleted when it left the page, else recorded as moved.
void GuidelineCommands::guidelineDragEnded(CFTLayoutGuideline *guideline, int side, bool master,
                                           bool created, double startPosition, bool onPage)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view || !guideline || !holds(*doc, guideline, side, master)) {
        return;
    }
    UndoManager &undo = window().undoManager();
    if (created && !onPage) {
        // Pulled out and put back: nothing happened for the user, so nothing to undo.
        if (view->operLayoutGuideline() == guideline) {
            view->setOperLayoutGuideline(nullptr);
        }
        doc->DeleteLayoutGuideline(guideline, side, master, side);
        redisplay();
        return;
    }
    // insertLayoutGuideline() would find the guideline already present and return without an undo
    // entry, so the entry is registered directly.
    if (created) {
        undo.registerUndo(this, [this, guideline, side, master] {
            deleteLayoutGuideline(guideline, side, master, side);
        });
        undo.setActionName(Strings::cc(QStringLiteral("Create")));
        setShowLayoutElements(true);
        redisplay();
        return;
    }
    // The position is reset without an undo entry of its own, which leaves the deletion as the one
    // recorded change. A guideline dragged from 120 off the page goes back to 120 first, and undo
    // reinserts it there.
    if (!onPage) {
        // Undo brings it back where it stood, not where it was dropped off the page.
        guideline->setPosition(startPosition);
        deleteLayoutGuideline(guideline, side, master, side);
        undo.setActionName(Strings::cc(QStringLiteral("Delete")));
        return;
    }
    // Calling setLayoutGuideline() now would record the dropped position as the old one, so the
    // start position is registered by hand. A drag that ends exactly where it began leaves no undo
    // step.
    if (guideline->getPosition() != startPosition) {
        undo.registerUndo(this, [this, guideline, startPosition] {
            setLayoutGuideline(guideline, startPosition);
        });
        undo.setActionName(Strings::cc(QStringLiteral("Move")));
    }
    redisplay();
}

// Locks ------------------------------------------------------------------------------------

QVariant GuidelineCommands::lockAllGuidelines() const
{
    const CFTCoreDoc *doc = window().ftDocument();
    // Without guidelines there is no lock state to report, so the marker is returned in place of
    // false.
    if (!doc || doc->layoutGuidelinesCount(false) == 0) {
        return notApplicableMarker();
    }
    return doc->isLockLayoutGuidelines();
}

void GuidelineCommands::setLockAllGuidelines(bool lock)
{
    CFTCoreDoc *doc = window().ftDocument();
    const QVariant present = lockAllGuidelines();
    // The marker is tested before toBool(), which would otherwise read it as an ordinary state.
    // Setting the state that already holds adds no undo step.
    if (!doc || isKeyValueMarker(present) || present.toBool() == lock) {
        return;
    }
    const bool before = present.toBool();
    window().undoManager().registerUndo(this, [this, before] { setLockAllGuidelines(before); });
    if (lock) {
        doc->lockLayoutGuidelines();
    } else {
        doc->unlockLayoutGuidelines();
    }
    redisplay();
}

void GuidelineCommands::setLockTheGuideline(CFTLayoutGuideline *guideline, bool lock)
{
    // The equality test keeps a repeated lock or unlock from filling the undo history with steps
    // that change nothing.
    if (!guideline || !window().document() || guideline->isLocked() == lock) {
        return;
    }
    const bool before = guideline->isLocked();
    window().undoManager().registerUndo(
        this, [this, guideline, before] { setLockTheGuideline(guideline, before); });
    guideline->setLock(lock);
    redisplay();
}

// False also when no guideline is being operated on; unlike lockAllGuidelines(), no marker tells
// the two cases apart.
bool GuidelineCommands::lockCurrentGuideline() const
{
    const CFTCoreView *view = window().ftView();
    return view && view->operLayoutGuideline() && view->operLayoutGuideline()->isLocked();
}

void GuidelineCommands::setLockCurrentGuideline(bool lock)
{
    if (const CFTCoreView *view = window().ftView()) {
        // The view may have no operated guideline; setLockTheGuideline() returns at once on null.
        setLockTheGuideline(view->operLayoutGuideline(), lock);
    }
}

// Layout elements --------------------------------------------------------------------------

bool GuidelineCommands::isShowLayoutElements() const
{
    // What the canvas shows: the guideline tools turn it on there directly.
    return window().docView() && window().docView()->isShowLayoutElements();
}

// Writes both copies of the setting: the document's, from which the constructor sets up the
// canvas, and the one the canvas draws by. No undo is registered, so showing or hiding is not a
// step the user can take back.
void GuidelineCommands::setShowLayoutElements(bool show)
{
    if (CADocument *document = window().document()) {
        document->setShowLayoutElements(show);
    }
    if (window().docView()) {
        window().docView()->setShowLayoutElements(show);
    }
}

void GuidelineCommands::toggleShowLayoutElements()
{
    // Starts from the canvas's state and writes the opposite to both copies. If a tool turned the
    // elements on in the canvas alone, the toggle switches both off, and they agree again.
    setShowLayoutElements(!isShowLayoutElements());
}

} // namespace lw
