/*
 * Drives a document-wide spelling check as a chain of queued notifications. Each step goes to the
 * walk, which calls back either with an object to check or with the start it has reached again. An
 * object left in editing stops the chain: its side is shown, it is selected, and the shared panel
 * gets the word. The panel's commands then act on the active editor and call checkSpelling(),
 * which resumes in that text or, with nothing edited, posts a fresh start.
 */
#include "SpellingCommands.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CCDocScrollView.h"
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTTextExt.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "ObjectCommands.h"
#include "SpellChecker.h"
#include "SpellingPanel.h"
#include "TextStorage.h"

#include <QApplication>

#include <algorithm>

namespace lw {

namespace {

const QString kCheckSpelling = QStringLiteral("checkSpelling:");
const QString kShowGuessPanel = QStringLiteral("showGuessPanel:");

// Every window's spelling commands, so that the editor's "nothing more here" finds the window
// whose canvas shows it.
std::vector<SpellingCommands *> &instances()
{
    static std::vector<SpellingCommands *> list;
    return list;
}

// The editor's hook carries no window, so the first instance with an edited object is taken. Its
// identity goes along as sender, which keeps other windows from stepping too.
void continueFromEditor()
{
    for (SpellingCommands *commands : instances()) {
        if (CFTComponent *object = commands->editedObject()) {
            postFTNextStepForCheckSpelling(object, commands->windowIdentity());
            return;
        }
    }
}

} // namespace

std::function<void()> &SpellingCommands::beep()
{
    static std::function<void()> sound = [] { QApplication::beep(); };
    return sound;
}

SpellingCommands::SpellingCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
    , m_walk(SpellingWalk::Host{[this](CFTComponent *object) { checkObject(object); },
                                [this](CFTComponent *start) { arrivedBack(start); }})
{
    instances().push_back(this);
    // Each new instance installs the same free function, so the order in which windows open does
    // not matter.
    CCFieldEditor::hooks().continueSpellCheck = continueFromEditor;
    // The model's objects post their steps without a sender; this window's own carry it.
    NotificationCenter::shared().addObserver(
        this, kFTNextStepForCheckSpelling, nullptr, [this](const Notification &notice) {
            // A step without a sender passes here in each window; one with a sender passes only in
            // its own.
            if (notice.sender && notice.sender != windowIdentity()) {
                return;
            }
            step(checkedComponentOfNotification(notice));
        });
}

SpellingCommands::~SpellingCommands()
{
    // The notification centre, the panel and the instance list each hold a plain pointer to this
    // object, so all three must drop it here.
    NotificationCenter::shared().removeObserversOwnedBy(this);
    SpellingPanel::shared().forgetTarget(this);
    auto &list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const void *SpellingCommands::windowIdentity() const
{
    return &window();
}

bool SpellingCommands::respondsToAction(const QString &selector) const
{
    return selector == kCheckSpelling || selector == kShowGuessPanel;
}

bool SpellingCommands::validateAction(const QString &, QAction *)
{
    return window().document() != nullptr;
}

void SpellingCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kCheckSpelling) {
        checkSpelling();
    } else if (selector == kShowGuessPanel) {
        showGuessPanel();
    }
}

bool SpellingCommands::isEditingText() const
{
    return editor() != nullptr;
}

CCFieldEditor *SpellingCommands::editor() const
{
    // The active editor is shared by the whole program. It counts as this window's only if its
    // view is one of the window's two editing widgets; otherwise commands here would change
    // another window's text.
    CCFieldEditor *active = CCTextView::activeEditor();
    if (!active || !active->textStorage() || !active->view()) {
        return nullptr;
    }
    const CCFieldEditor::View *view = active->view();
    const CCFieldEditorWidget *field = window().fieldEditorWidget();
    const CCFieldEditorWidget *rich = window().textViewWidget();
    if ((field && view == static_cast<const CCFieldEditor::View *>(field)) ||
        (rich && view == static_cast<const CCFieldEditor::View *>(rich))) {
        return active;
    }
    return nullptr;
}

CFTComponent *SpellingCommands::editedObject() const
{
    const CCFieldEditor *active = editor();
    if (!active) {
        return nullptr;
    }
    // A chain of linked frames is checked frame by frame: the one holding the caret.
    if (const auto *container = dynamic_cast<const CCTextExtContainer *>(active->textContainer())) {
        if (auto *frame = dynamic_cast<CFTTextExt *>(container->owner())) {
            return frame;
        }
    }
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return nullptr;
    }
    for (CFTComponent *object : view->selection()) {
        if (object->isEditing()) {
            return object;
        }
    }
    // Reached when the edited object is not selected, as happens in checkObject() between the
    // start of editing and the selection.
    for (CFTComponent *object : view->GetCurrentComponents()) {
        if (object->isEditing()) {
            return object;
        }
    }
    return nullptr;
}

void SpellingCommands::checkSpelling()
{
    SpellingPanel::shared().setTarget(this);
    if (CCFieldEditor *active = editor()) {
        // Goes on after the selection; at the end of the text (of a linked frame's part) the
        // editor queues the next step.
        active->checkSpelling();
        updatePanel();
        return;
    }
    // A null object marks the start of a check; the window's identity keeps the step to this
    // window.
    postFTNextStepForCheckSpelling(nullptr, windowIdentity());
}

void SpellingCommands::showGuessPanel()
{
    SpellingPanel &panel = SpellingPanel::shared();
    panel.setTarget(this);
    updatePanel();
    panel.show();
    panel.raise();
}

void SpellingCommands::step(const CFTComponent *checked)
{
    const CFTCoreDoc *doc = window().ftDocument();
    if (!doc) {
        return;
    }
    m_walk.step(*doc, checked);
}

void SpellingCommands::endEditing()
{
    if (CFTComponent *object = editedObject()) {
        object->endEditText();
        window().invalidateObject(object);
    }
    if (ObjectCommands *objects = window().commandSet<ObjectCommands>()) {
        objects->endAnyEditing();
    }
}

// Earlier editing must end first, since isEditing() afterwards is what tells whether this object
// found a misspelt word. An object already selected keeps the selection and the side as they are.
void SpellingCommands::checkObject(CFTComponent *object)
{
    endEditing();
    object->spellCheckingForNextSubComponent();
    if (!object->isEditing()) {
        return; // clean: it has queued the next step
    }
    CFTCoreView *view = window().ftView();
    if (view && std::find(view->selection().begin(), view->selection().end(), object) ==
                    view->selection().end()) {
        showPlaceOf(object);
        CCFieldEditor *active = editor();
        // Remembered before the selection changes below, so that the misspelt word can be marked
        // again.
        const CCFieldEditor::Range word = active ? active->selectedRange() : CCFieldEditor::Range{};
        // Iterates over a copy, because deselect() changes the view's own selection.
        for (CFTComponent *other : std::vector<CFTComponent *>(view->selection())) {
            if (other != object) {
                view->deselect(other);
            }
        }
        view->select(object);
        view->setOperObject(object);
        // Deselecting others may not move the editor's selection; keep the word marked.
        if (active && active == editor()) {
            active->setSelectedRange(word);
        }
    }
    window().updateFieldEditorTransform();
    window().invalidateObject(object);
    window().docView()->selectionChanged();
    SpellingPanel::shared().setTarget(this);
    updatePanel();
}

// Editing ends before the selection is cleared, and the panel is emptied because no word is left
// to correct. An empty beep function means silence.
void SpellingCommands::arrivedBack(CFTComponent *start)
{
    endEditing();
    showPlaceOf(start);
    if (ObjectCommands *objects = window().commandSet<ObjectCommands>()) {
        objects->deselectAll();
    } else if (CFTCoreView *view = window().ftView()) {
        view->deselectAll();
    }
    SpellingPanel::shared().showWord({}, {});
    if (beep()) {
        beep()();
    }
}

bool SpellingCommands::showPlaceOf(const CFTComponent *object)
{
    CADocument *document = window().document();
    CFTCoreView *view = window().ftView();
    int side = 0;
    bool back = false;
    bool master = false;
    // Fills in side, layer and master flag together. For side 2, back true and master false, page
    // 2 is shown with its background being edited.
    if (!document || !view || !document->componentLaysOnSide(object, &side, &back, &master)) {
        return false;
    }
    view->setMasterPageMode(master);
    if (master) {
        view->setCurrentMasterPage(unsigned(side));
    } else {
        view->setCurrentPage(unsigned(side));
        window().scrollView()->setCurrentSide(side);
    }
    view->setBackgroundMode(back);
    // The view and the scroll view each keep this mode, so both must be told.
    window().scrollView()->setEditBackgroundMode(back);
    window().scrollView()->setupGeometryForDisplayCurrentPage();
    window().docView()->setNeedsDisplay();
    return true;
}

void SpellingCommands::updatePanel()
{
    SpellingPanel &panel = SpellingPanel::shared();
    const CCFieldEditor *active = editor();
    if (!active) {
        panel.showWord({}, {});
        return;
    }
    const CCFieldEditor::Range range = active->selectedRange();
    // In "a teh cat" a range at 2 with length 3 gives "teh"; a caret has length 0 and gives an
    // empty word, which clears the panel.
    const QString word = active->textStorage()->string().mid(range.location, range.length);
    if (word.isEmpty()) {
        panel.showWord({}, {});
        return;
    }
    panel.showWord(word, SpellChecker::shared().suggestions(word));
}

void SpellingCommands::correctWord(const QString &replacement)
{
    CCFieldEditor *active = editor();
    // Without a selection the text would go in at the caret, and an empty replacement would delete
    // the word; both are turned away.
    if (!active || replacement.isEmpty() || active->selectedRange().length == 0) {
        return;
    }
    active->insertText(replacement);
    active->textDidChange();
    active->setNeedsDisplay();
    window().docView()->setNeedsDisplay();
    // Continues behind the inserted text, so the next misspelt word is selected without another
    // command.
    checkSpelling();
}

void SpellingCommands::ignoreWord(const QString &word)
{
    // The checker must know the word before the check resumes, or it would stop at the word's next
    // occurrence.
    SpellChecker::shared().ignoreWord(word);
    CCFieldEditor::spellingChanged();
    checkSpelling();
}

void SpellingCommands::learnWord(const QString &word)
{
    // Same order as in ignoreWord(): record the word, tell the editors, then go on.
    SpellChecker::shared().learnWord(word);
    CCFieldEditor::spellingChanged();
    checkSpelling();
}

} // namespace lw
