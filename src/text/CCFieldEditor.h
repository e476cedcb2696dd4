#pragma once
// CCFieldEditor: the one editor that edits every plain attributed text (CDDText), address text
// and table cell in place: the part of it that needs no widget. It is attached to the main
// container of the text being edited (so it edits that text's own storage through that text's
// layout manager), keeps the selection and the typing attributes, interprets the editing keys
// and clicks, decides what the keys that end editing do, and passes the text system's notices
// (text changed, storage processed, editing ended) on to the document side through hooks the
// application sets. An editing session (CDDText::startEditing to endEditing) becomes one undo
// step of the document's undo manager when it changed the text.
//
// The widget that shows it on the canvas (user-interface library) registers itself as the
// editor's View; the editor works without one (tests, headless runs).
//
// Coordinates: the frame is in document-view coordinates (points); points given to the hit
// tests are in the editor's own coordinates, which are those of the attached container (origin
// at the frame's top left). One editor exists per process (CDDText::sharedEditor); it does not
// own the container, the layout manager, the storage or the view. Main thread only.

#include "AttributedString.h"
#include "CCLayoutManager.h"
#include "SpellingMarks.h"
#include "TextContainer.h"
#include "TextStorage.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QMimeData;
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class QInputEvent;
class QKeyEvent;

namespace lw {

class CDDText;
class UndoManager;

class CCFieldEditor : public TextView, public TextStorageDelegate
{
public:
    using Range = AttributedString::Range;

    // The platform's text movements that end editing.
    enum TextMovement { MovementNone = 0, MovementTab = 17, MovementBacktab = 18 };
    // What a key does in the editor.
    enum class KeyAction { Interpret, EndEditing, EndEditingWithTab, EndEditingWithBacktab };

    // The document side, reached through the main window; each hook may be unset, and then the
    // notice ends quietly.
    struct Hooks {
        // The operated object of the main window's core view changed its text (address blocks
        // grow with it).
        std::function<void()> textDidChange;
        // A text storage whose delegate the editor is finished a batch of changes (the document
        // finds the object owning it, has it refitted and updates the contact from it).
        std::function<void(TextStorage &storage)> textStorageDidProcessEditing;
        // Editing ended, with the movement that ended it (MovementNone, Tab or Backtab).
        std::function<void(int movement)> textDidEndEditing;
        // True while the colour panel serves an object colour of the properties panel.
        std::function<bool()> colourPanelServesObjectColour;
        // The undo manager of the document being edited; without one editing is not undoable.
        std::function<UndoManager *()> undoManager;
        // The first misspelled word of a text at or after a position; unset, nothing is.
        std::function<std::optional<Range>(const QString &text, qsizetype from)> misspelling;
        // Every misspelled word of a text, in one pass; unset, `misspelling` is asked word
        // after word.
        std::function<QList<Range>(const QString &text)> misspellings;
        // No misspelling is left in the edited text: the check moves on to the next object.
        std::function<void()> continueSpellCheck;
    };
    static Hooks &hooks();

    // What shows the editor (the canvas widget). Not owned; it unregisters itself.
    class View
    {
    public:
        virtual ~View() = default;
        virtual void editorFrameChanged() = 0;
        virtual void editorNeedsDisplay() = 0;
        // Editing started: the view lies over the document view and takes the keyboard.
        virtual void editorDidStartEditing() = 0;
        // Editing ended: the document view takes the keyboard back, the view leaves it and
        // the ruler is refreshed.
        virtual void editorDidEndEditing() = 0;
        // Where a mouse event handed to the editor lies, in editor coordinates.
        virtual QPointF editorPointForEvent(const QInputEvent &event) const = 0;
        // How much of the text the user sees at once, in editor units (Page Up and Page
        // Down move the caret by it); 0 when the view cannot tell.
        virtual double editorPageHeight() const { return 0.0; }
        // The caret moved by a page: the view brings it into sight.
        virtual void editorShowCaret() {}
    };

    CCFieldEditor();
    ~CCFieldEditor() override;
    CCFieldEditor(const CCFieldEditor &) = delete;
    CCFieldEditor &operator=(const CCFieldEditor &) = delete;

    View *view() const { return m_view; }
    void setView(View *view) { m_view = view; }

    bool isAddressFieldEditor() const { return m_isAddressFieldEditor; }
    void setAddressFieldEditor(bool on) { m_isAddressFieldEditor = on; }
    bool isTableCellFieldEditor() const { return m_isTableCellFieldEditor; }
    void setTableCellFieldEditor(bool on) { m_isTableCellFieldEditor = on; }

    // Attaching ----------------------------------------------------------------------------------

    // Attaches the editor to a container (null detaches): its layout manager and storage are
    // then the ones edited.
    void setTextContainer(TextContainer *container);
    TextContainer *textContainer() const { return m_container; }
    CCLayoutManager *layoutManager() const;
    TextStorage *textStorage() const;

    // Frame in document-view coordinates (points); the view moves itself there.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(QSizeF size) { m_minSize = size; }
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(QSizeF size) { m_maxSize = size; }

    // Editing sessions ---------------------------------------------------------------------------

    // The text being edited in place (set by CDDText::startEditing); null between sessions.
    const CDDText *editedText() const { return m_editedText; }
    // Remembers the text's contents, so that the end of the session can register its undo.
    void beginSession(const CDDText *text);
    // Ends the session: marked text is kept as typed, and when the contents differ from those
    // at the start, one undo step ("Typing") that puts them back is registered.
    void endSession();
    // A text going away: its undo steps go with it.
    void textWillBeDestroyed(const CDDText *text);
    // The undo and redo keys while editing: the text goes back to what it was when the session
    // started, and forward again to what was typed. False when there is nothing to take back
    // (or forward) in this session, and the key is left to the document.
    // Ends the typing step: what was typed since it began becomes one step of the document's
    // undo manager (named `name`), and typing after it is the next step. Called when the caret
    // is moved by a key or a click, when the selection changes, and around any command other
    // than typing that changes the edited text. Nothing when nothing changed.
    virtual void endTypingStep(const QString &name = QStringLiteral("Typing"));
    // The edited text was put back by an undo or redo step: typing goes on from it.
    void textRestoredByUndo(const CDDText *text);
    virtual bool undoTyping();
    virtual bool redoTyping();
    virtual bool canUndoTyping() const;
    virtual bool canRedoTyping() const;

    // Selection and typing -----------------------------------------------------------------------

    Range selectedRange() const override { return m_selection; }
    // Cut to the text. The typing attributes become those of the character before the caret
    // (of the first selected character; of the first character at the start).
    void setSelectedRange(Range range) override;
    void setNeedsDisplay() override;
    void selectAll();

    AttributedString::Attributes typingAttributes() const override { return m_typingAttributes; }
    void setTypingAttributes(const AttributedString::Attributes &attributes);

    // Replaces the selection by the text (typed text gets the typing attributes) and puts the
    // caret after it. Nothing without a storage.
    void insertText(const QString &text);
    void insertText(const AttributedString &text);
    void deleteSelection();

    // Input-method text being composed; not yet in the text. Unmarking types it.
    QString markedText() const { return m_markedText; }
    void setMarkedText(const QString &text);
    bool hasMarkedText() const { return !m_markedText.isEmpty(); }
    void unmarkText();

    // Editing commands (a set `extend` widens the selection from its anchor) -----------------------

    void moveLeft(bool extend);
    void moveRight(bool extend);
    // By one word (Ctrl+Left and Ctrl+Right): to the start of the word before, or of the next.
    void moveWordLeft(bool extend);
    void moveWordRight(bool extend);
    virtual void moveUp(bool extend);
    void moveDown(bool extend);
    // By a screenful of lines (Page Up and Page Down), as a text editor does.
    void pageUp(bool extend);
    void pageDown(bool extend);
    void moveToBeginningOfLine(bool extend);
    void moveToEndOfLine(bool extend);
    void moveToBeginningOfDocument(bool extend);
    void moveToEndOfDocument(bool extend);
    virtual void deleteBackward();
    virtual void deleteForward();
    void insertNewline();
    // A line break inside the paragraph (U+2028).
    void insertLineBreak();
    void insertTab();
    // The clipboard gets the selection as RTF and as plain text. Pasting keeps the look of
    // RTF on the clipboard (text from elsewhere, or copied here); plain text takes the typing
    // attributes, and so does everything pasted with pasteAsPlainText.
    void copy() const;
    void cut();
    virtual void paste();
    virtual void pasteAsPlainText();

    // Drag and drop ----------------------------------------------------------------------------------

    // What the selection gives a drag or the clipboard: RTF and plain text; null without one.
    QMimeData *mimeDataForSelection() const;
    // Whether a drop can be taken: a vCard, a colour, file names, a string or RTF.
    static bool canTakeDrop(const QMimeData &data);
    // A drop from elsewhere at a caret position: a colour colours the selection; RTF keeps its
    // look; a vCard gives its persons' names, file names their paths (one a line), a string
    // takes the typing attributes. The inserted text ends up selected. False when nothing
    // was taken.
    bool takeDrop(const QMimeData &data, qsizetype at);
    // Text dragged within: the selection moves (or, with `copy`, is copied) to the caret
    // position `at`, and ends up selected there. A run that starts and ends in a word moves
    // with smart spacing: the gap it leaves closes to one space, and a space comes between it
    // and a word it would touch. A drop inside the selection only puts the caret there. False
    // without a selection.
    bool moveSelection(qsizetype at, bool copy);

    // Geometry (editor coordinates) -----------------------------------------------------------------

    // Gives the attached container the frame's width, so that the text is laid out as it is
    // drawn in that frame.
    virtual void ensureDisplayLayout();
    // The line fragments of the attached container (a text in linked frames has lines in
    // other containers too), and the characters laid out in it.
    std::vector<CCLayoutManager::LineFragment> containerLineFragments();
    Range containerCharacterRange();
    // The line after a final paragraph end when it lies in the attached container; else empty.
    QRectF containerExtraLineRect();
    // False hides the caret (a highlighted merge field stands for it).
    virtual bool shouldDrawInsertionPoint() const { return true; }
    // The caret position nearest the point.
    qsizetype characterIndexForInsertionAtPoint(QPointF point);
    // The caret's line at the position (zero width).
    QRectF caretRect(qsizetype index);
    // One rectangle per line of the selection.
    QList<QRectF> selectionRects();
    // One rectangle per line of a range of the text.
    QList<QRectF> rangeRects(Range range);
    // The rectangles of the lines the words lie on, from each word's first glyph to its last
    // (one per word and line; the words in text order), for the marks under them. With
    // `within` (editor coordinates), only those of the words that may lie in it.
    QList<QRectF> wordRects(const QList<Range> &words, const QRectF &within = QRectF());

    // Spelling -----------------------------------------------------------------------------------

    // Continues a spell check from the end of the selection: selects the next misspelled word
    // and answers true, or lets the check move on to the next object and answers false.
    virtual bool checkSpelling();
    // The misspelled words of the edited text (continuous checking marks them).
    QList<Range> misspelledRanges() const;
    // Every misspelled word of a text by the installed hooks; null without a checker.
    static SpellingMarks::Check spellingCheck();
    // The checker's answers changed (a word was learned or ignored): marks kept of earlier
    // answers are stale once the generation moved on.
    static void spellingChanged();
    static quint64 spellingGeneration();

    // Keys and clicks ------------------------------------------------------------------------------

    // What a key press does: in an address editor the keypad Enter (U+0003) ends editing; in an
    // address or table-cell editor Tab (0x09) and back-tab (0x19) end it with a movement
    // (Shift gives the back-tab movement); everything else is the ordinary text key.
    KeyAction keyAction(const QString &charactersIgnoringModifiers, bool shift) const;
    // Acts on a key that ends editing (sends the end-of-editing notice); false for any other
    // key, which the widget then interprets.
    bool handleKey(const QString &charactersIgnoringModifiers, bool shift);
    // The platform's characters of a key without modifiers (keypad Enter U+0003, Return "\r",
    // back-tab U+0019).
    static QString charactersIgnoringModifiers(const QKeyEvent &event);
    // A key press: the keys that end editing, then the editing keys and typed characters.
    // False when the editor has no use for the key.
    virtual bool keyDown(const QKeyEvent &event);
    // A press at the point: the caret goes there (the selection widens to it with `extend`).
    void mouseDown(QPointF point, bool extend);
    // A drag to the point: the selection runs from the press to there.
    void mouseDragged(QPointF point);
    // A double click at the point selects the word there (a space or a mark alone when the
    // point is on one).
    void selectWordAtPoint(QPointF point);
    // A triple click at the point selects its paragraph with the paragraph's end.
    void selectParagraphAtPoint(QPointF point);
    // The paragraph around a position of the edited text: from after the previous paragraph
    // end to after its own (line breaks inside a paragraph do not end it).
    Range paragraphRangeAt(qsizetype index) const;
    // The word around a position of the edited text, by the text's word boundaries.
    Range wordRangeAt(qsizetype index) const;
    // The event that started editing: key presses and releases are keys, anything else is a
    // click (at the view's point for it; at the frame's coordinates without a view).
    void passStartingEvent(const QInputEvent &event);

    // Notices ------------------------------------------------------------------------------------

    void textDidChange();
    void textStorageDidProcessEditing(TextStorage &storage) override;
    void textDidEndEditing(int movement);
    // False (the colour is ignored) while the colour panel serves an object colour; otherwise
    // applies the colour to the selection (to the typing attributes for a caret) and answers
    // true.
    virtual bool changeColor(const QColor &color);

protected:
    // Makes another container of the same layout manager the one edited, keeping the
    // selection (the text flows on into it).
    void switchTextContainer(TextContainer *container) { m_container = container; }
    // The end of the selection that moves.
    qsizetype movingEndOfSelection() const { return movingEnd(); }

private:
    // Moves the caret (with `extend` the end of the selection away from the anchor).
    void moveTo(qsizetype index, bool extend);
    // The end of the selection that moves.
    qsizetype movingEnd() const;
    // The line fragment index holding the caret position, -1 for the extra line.
    int lineOfCaret(qsizetype index);
    qsizetype lineStart(int line);
    qsizetype lineEnd(int line);
    void movePage(bool down, bool extend);

    // This editor's Undo handed the typing to the document's steps; Redo takes it from there.
    bool m_redoInManager = false;
    bool m_isAddressFieldEditor = false;
    bool m_isTableCellFieldEditor = false;
    TextContainer *m_container = nullptr;
    View *m_view = nullptr;
    QRectF m_frame{0.0, 0.0, 100.0, 100.0};
    QSizeF m_minSize;
    QSizeF m_maxSize;
    Range m_selection;
    qsizetype m_anchor = 0;
    AttributedString::Attributes m_typingAttributes;
    QString m_markedText;

    const CDDText *m_editedText = nullptr;
    AttributedString m_sessionStart;
    std::optional<AttributedString> m_sessionRedo;
    QList<QPointer<UndoManager>> m_undoManagers; // those holding steps of edited texts
};

} // namespace lw
