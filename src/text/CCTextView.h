#pragma once
// CCTextView: the in-place editor of rich text in linked text frames, without its widget. It is
// the field editor grown for text that flows through a chain of containers: every frame of the
// chain being edited shows through this one view (the platform's views of one layout manager
// share their selection, so one object stands for them all), and the view edits in one of
// them at a time, the "current" container, whose frame the widget lies over. Typing or moving
// the caret into another frame's part makes that frame current; moving up from text that no
// frame shows lands at the end of the last frame.
//
// Added to the field editor: a highlighted merge field (the layout manager's) is deleted
// whole ("Delete Field") and takes the field-wise ligature, kerning, font, attribute and
// colour commands, each one named undo step; the selection is remembered in the layout
// manager, widened over list paragraphs and anchor runs; merge-field and list attributes are
// removed before a paste; Shift-Return breaks the line; the tab stops of the selected
// paragraphs are read and changed for the ruler. Typing in a session of editing is one undo
// step ("Typing") of the document's undo manager (CCFieldEditor::hooks().undoManager).
//
// The canvas keeps drawing the chain's text while it is edited (`drawsText` is false): the
// widget draws only the selection and the caret. One view exists per process (`shared`); it
// owns none of the containers, layout managers or storages. Coordinates: those of the current
// container (origin at its top left); the frame is in page points. Main thread only.

#include "CCFieldEditor.h"
#include "ParagraphStyle.h"

#include <QFont>

#include <functional>
#include <memory>

namespace lw {

class CDDTextBlockStorage;
class UndoManager;

class CCTextView : public CCFieldEditor
{
public:
    using Attributes = AttributedString::Attributes;
    using TabStop = ParagraphStyle::TabStop;

    static CCTextView *shared();
    // The editor of the text being edited right now, and so the one the Format commands act
    // on: this view while a linked frame is edited, the shared field editor while a single
    // text is, else null. Its `selectedRange()` and `textStorage()` give what to change.
    static CCFieldEditor *activeEditor();

    CCTextView();
    ~CCTextView() override;

    // The view's containers ---------------------------------------------------------------------

    bool drawsText() const override { return false; }
    // The first container attached starts a session and becomes current; the last one leaving
    // ends the session (registering its undo step) and tells the widget.
    void didAttachContainer(TextContainer *container) override;
    void didDetachContainer(TextContainer *container) override;
    // Makes an attached container the one edited (the frame the user opened or moved into);
    // the selection stays. Nothing for a container this view does not show.
    void makeCurrentContainer(TextContainer *container);
    // Where a container's text lies on the page: its owner's frame, inset as the block draws.
    static QRectF editorFrameOf(const TextContainer *container);
    // Frames size their own containers.
    void ensureDisplayLayout() override {}

    // Selection ------------------------------------------------------------------------------------

    // Clears the highlighted field and remembers the selection (widened over the list
    // paragraph and anchor run it starts in) in the layout manager.
    void setSelectedRange(Range range) override;
    bool shouldDrawInsertionPoint() const override { return highlightedField() == 0; }
    // The tag of the highlighted merge field; 0 for none.
    int highlightedField() const;

    // Keys and movements ------------------------------------------------------------------------

    // Shift-Return breaks the line; after any other key the frame holding the caret becomes
    // current (its owner starts editing when it was not).
    bool keyDown(const QKeyEvent &event) override;
    // From text no frame shows: to the end of the last frame's part (or selects to there).
    void moveUp(bool extend) override;
    // The current container follows the caret (or the end of an extended selection).
    void followSelection(Range before);
    // After a layout pass of this view's text that left the caret's character outside the
    // current frame (hyphenation, alignment or a size moved the lines), the frame showing it
    // becomes current, once the event that changed the layout is over.
    void layoutDone(CCLayoutManager *manager);

    // The undo and redo keys while editing take back (and forward) this session's typing.
    void endTypingStep(const QString &name = QStringLiteral("Typing")) override;
    bool undoTyping() override;
    bool redoTyping() override;
    bool canUndoTyping() const override;
    bool canRedoTyping() const override;

    // Text -------------------------------------------------------------------------------------------

    void deleteBackward() override;
    void deleteForward() override;
    // Replaces the whole text as one undo step (its inverse puts the text back).
    void setContents(const AttributedString &contents);
    // Removes the merge-field and list attributes from the whole text.
    void deleteTextTags();
    void paste() override;
    void pasteAsPlainText() override;
    // Inserts the plain string of another text at the selection, as typed.
    void insertTextualObject(const QString &plainText);

    // Field-wise commands: with a field highlighted each changes every run of that field as one
    // named undo step and answers true; without one it answers false, and the caller runs the
    // ordinary command on the selection.
    bool useStandardLigatures();
    bool useAllLigatures();
    bool turnOffLigatures();
    bool turnOffKerning();
    bool loosenKerning();
    bool tightenKerning();
    // `convert` makes the new font of the font at each run's start.
    bool changeFieldFont(const std::function<QFont(const QFont &)> &convert);
    // `convert` makes the complete attributes of each part of a run with equal attributes.
    bool changeFieldAttributes(const std::function<Attributes(const Attributes &)> &convert);
    // The field's colour when one is highlighted ("Field Color"); else the field editor's.
    bool changeColor(const QColor &color) override;

    // Spelling: the next misspelled word in the current frame's part after the selection; past
    // the frame's part the check moves on (CCFieldEditor::hooks().continueSpellCheck), and the
    // frames' own check finds the next frame's word.
    bool checkSpelling() override;

    // Tab stops (for the ruler) -----------------------------------------------------------------

    // The tab stops of the paragraph holding the selection's start (list tab stops left out).
    QList<TabStop> rulerTabStops();
    // Each change applies to every paragraph the selection meets, as one undo step ("Ruler").
    // False when nothing is edited or nothing changed.
    bool addTabStop(const TabStop &tab);
    bool removeTabStop(const TabStop &tab);
    bool moveTabStop(const TabStop &tab, double newLocation);

    // The indents of the paragraph holding the selection's start, in points: the first line's
    // and the other lines' from the text's left edge; the tail's from the left edge when
    // above 0, else from the right edge (0 at it, negative inside).
    struct Indents {
        double firstLineHead = 0.0;
        double head = 0.0;
        double tail = 0.0;
    };
    enum class Indent { FirstLineHead, Head, Tail };
    Indents rulerIndents();
    // Sets one indent of every paragraph the selection meets, as one undo step ("Indents"); a
    // highlighted field's style then goes to the whole text, as for tab stops. False when
    // nothing is edited, nothing changed or the value is not a finite number (head indents
    // below 0 become 0; a tail indent from the right edge above 0 becomes 0).
    bool setIndent(Indent which, double value);

protected:
    // Registers the pending typing of the session as its own step and starts a new one.
    void commitTyping();

private:
    // Runs `change` on each run of the highlighted field with its range; false without one.
    bool forEachFieldRun(const QString &actionName,
                         const std::function<void(TextStorage &, Range)> &change);
    bool deleteHighlightedField();
    // Applies `change` to the tab stops of every paragraph the selection meets.
    bool changeTabStops(const std::function<bool(QList<TabStop> &)> &change);
    // Applies `change` to the paragraph style of every paragraph the selection meets and to the
    // typing attributes; one undo step named `actionName`.
    bool changeParagraphStyles(const std::function<bool(ParagraphStyle &)> &change,
                               const QString &actionName);
    // With a field highlighted, a ruler change counts only while the selection lies in a field;
    // false (and nothing done) otherwise. `fieldRun` gets the field's run.
    bool rulerChangeAllowed(Range *fieldRun);
    // After a ruler change with a field highlighted: the field's style goes to the whole text.
    void spreadFieldStyle(const Range &fieldRun);
    // Registers putting the text back to `contents` (an empty name leaves the step's name).
    void registerRestore(const AttributedString &contents, const QString &actionName);
    static void registerChainRestore(UndoManager *undo,
                                     const std::shared_ptr<CDDTextBlockStorage> &chain,
                                     const AttributedString &contents, const QString &actionName);
    // The paragraphs the selection meets (the last one for a caret at the end).
    QList<Range> selectedParagraphs() const;
    bool adjustKerning(double delta, const QString &actionName);
    bool setLigature(int value, const QString &actionName);

    QList<TextContainer *> m_attached;
    std::shared_ptr<CDDTextBlockStorage> m_chain; // keeps the edited text alive
    AttributedString m_sessionStart;
    std::optional<AttributedString> m_sessionRedo;
    bool m_inSession = false;
    bool m_followPending = false;
    TextStorageDelegate *m_savedDelegate = nullptr;
};

} // namespace lw
