#include "SpellingCommands.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CCDocScrollView.h"
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CDDText.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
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
    CCFieldEditor::hooks().continueSpellCheck = continueFromEditor;
    // The model's objects post their steps without a sender; this window's own carry it.
    NotificationCenter::shared().addObserver(
        this, kFTNextStepForCheckSpelling, nullptr, [this](const Notification &notice) {
            if (notice.sender && notice.sender != windowIdentity()) {
                return;
            }
            step(checkedComponentOfNotification(notice));
        });
}

SpellingCommands::~SpellingCommands()
{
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
    const CCFieldEditor *editor = CDDText::sharedEditor();
    const CCFieldEditorWidget *widget = window().fieldEditorWidget();
    return widget && editor->textStorage() &&
           editor->view() == static_cast<const CCFieldEditor::View *>(widget);
}

CFTComponent *SpellingCommands::editedObject() const
{
    if (!isEditingText()) {
        return nullptr;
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
    if (isEditingText()) {
        // Goes on after the selection; at the end of the text the editor queues the next step.
        CDDText::sharedEditor()->checkSpelling();
        updatePanel();
        return;
    }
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
        const CCFieldEditor::Range word = CDDText::sharedEditor()->selectedRange();
        for (CFTComponent *other : std::vector<CFTComponent *>(view->selection())) {
            if (other != object) {
                view->deselect(other);
            }
        }
        view->select(object);
        view->setOperObject(object);
        // Deselecting others may not move the editor's selection; keep the word marked.
        CDDText::sharedEditor()->setSelectedRange(word);
    }
    window().updateFieldEditorTransform();
    window().invalidateObject(object);
    window().docView()->selectionChanged();
    SpellingPanel::shared().setTarget(this);
    updatePanel();
}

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
    window().scrollView()->setEditBackgroundMode(back);
    window().scrollView()->setupGeometryForDisplayCurrentPage();
    window().docView()->setNeedsDisplay();
    return true;
}

void SpellingCommands::updatePanel()
{
    SpellingPanel &panel = SpellingPanel::shared();
    if (!isEditingText()) {
        panel.showWord({}, {});
        return;
    }
    const CCFieldEditor *editor = CDDText::sharedEditor();
    const CCFieldEditor::Range range = editor->selectedRange();
    const QString word = editor->textStorage()->string().mid(range.location, range.length);
    if (word.isEmpty()) {
        panel.showWord({}, {});
        return;
    }
    panel.showWord(word, SpellChecker::shared().suggestions(word));
}

void SpellingCommands::correctWord(const QString &replacement)
{
    if (!isEditingText() || replacement.isEmpty()) {
        return;
    }
    CCFieldEditor *editor = CDDText::sharedEditor();
    if (editor->selectedRange().length == 0) {
        return;
    }
    editor->insertText(replacement);
    editor->textDidChange();
    editor->setNeedsDisplay();
    checkSpelling();
}

void SpellingCommands::ignoreWord(const QString &word)
{
    SpellChecker::shared().ignoreWord(word);
    checkSpelling();
}

void SpellingCommands::learnWord(const QString &word)
{
    SpellChecker::shared().learnWord(word);
    checkSpelling();
}

} // namespace lw
