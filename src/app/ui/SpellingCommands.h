#pragma once
// SpellingCommands: Check Spelling over the window's whole document and the spelling panel.
// "checkSpelling:" goes on from the selection while a text of this window is edited, else
// starts a check: a step ("FTNextStepForCheckSpelling", queued for idle time) with no checked
// object. Each step (SpellingWalk, src/app) lets the next checkable object check itself; an
// object with a misspelt word starts editing with the word selected, its side and layer shown
// and the word in the spelling panel. When the edited text holds no further misspelt word the
// editor queues the next step with the edited object. Arriving back at the start shows its side,
// clears the selection and beeps. Inserting or deleting objects (ObjectCommands) makes the
// check take the next object it reaches as its new start.
// "showGuessPanel:" brings the spelling panel to the front. Main thread only.

#include "SpellingWalk.h"
#include "WindowCommandSet.h"

#include <functional>

namespace lw {

class CCFieldEditor;
class CFTComponent;

class SpellingCommands : public WindowCommandSet
{
public:
    explicit SpellingCommands(CCMainWindowController &window);
    ~SpellingCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    void checkSpelling();
    void showGuessPanel();
    // One step of the check after `checked` (null at the start).
    void step(const CFTComponent *checked);
    void objectsInsertedOrDeleted() { m_walk.objectsInsertedOrDeleted(); }
    const SpellingWalk &walk() const { return m_walk; }

    // The object of this window being edited in place; null when none is.
    CFTComponent *editedObject() const;
    // The spelling panel's commands on the selected misspelt word of the edited text: replaced
    // by the text, accepted for the run, learnt; each then goes on to the next misspelt word.
    void correctWord(const QString &replacement);
    void ignoreWord(const QString &word);
    void learnWord(const QString &word);
    // Shows the edited text's selected word and its guesses in the panel (nothing for a caret).
    void updatePanel();

    // The sender of this window's steps (its controller).
    const void *windowIdentity() const;

    // The end-of-check sound; tests replace it.
    static std::function<void()> &beep();

private:
    bool isEditingText() const;
    // The editor of the text this window edits: the rich text view of linked frames or the
    // field editor (CCTextView::activeEditor() when this window shows it); else null.
    CCFieldEditor *editor() const;
    void checkObject(CFTComponent *object);
    void arrivedBack(CFTComponent *start);
    // Shows the side and layer the object lies on; false when the document does not hold it.
    bool showPlaceOf(const CFTComponent *object);
    void endEditing();

    SpellingWalk m_walk;
};

} // namespace lw
