#pragma once
// CCFieldEditorWidget: the widget that shows the shared field editor over the canvas while a
// text is edited in place. It is a child of the document view, lies over the edited text's frame
// (document points mapped by the view's zoom and scroll), draws the text through the text's own
// layout manager (so it looks as it will print: fonts, colours, alignment, letter spacing,
// baseline offsets, outlines) with the selection, the caret and text being composed by an input
// method, and hands keys, clicks and input-method text to the editor, which changes the text's
// storage directly. In the rich text of linked frames selected text can be dragged: within the text it moves (Ctrl copies), to
// elsewhere it goes as RTF and plain text; text, RTF, vCards, file names and colours dropped
// from elsewhere are taken at the drop point (a colour colours the selection).
//
// The editor (CDDText::sharedEditor by default) is not owned; the widget registers itself as
// its view and unregisters when destroyed. Main thread only.

#include "CCFieldEditor.h"
#include "TextualObjectInserting.h"

#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <functional>

class QDrag;
class QMimeData;

namespace lw {

class CCFieldEditorWidget : public QWidget,
                            public CCFieldEditor::View,
                            public TextualObjectInserting
{
    Q_OBJECT
public:
    explicit CCFieldEditorWidget(QWidget *documentView, CCFieldEditor *editor = nullptr);
    ~CCFieldEditorWidget() override;

    CCFieldEditor *editor() const { return m_editor; }

    // Document points to the document view's pixels: zoom and scroll, never a turn.
    QTransform documentTransform() const { return m_transform; }
    void setDocumentTransform(const QTransform &transform);
    // The widget's pixels to editor coordinates.
    QPointF editorPoint(QPointF widgetPoint) const;
    QPointF widgetPoint(QPointF editorPoint) const;

    // The editor's view.
    void editorFrameChanged() override;
    void editorNeedsDisplay() override;
    void editorDidStartEditing() override;
    void editorDidEndEditing() override;
    QPointF editorPointForEvent(const QInputEvent &event) const override;
    double editorPageHeight() const override;
    void editorShowCaret() override;

    // Runs a drag of selected text and answers what the target did (QDrag::exec unless
    // replaced: tests deliver the drop themselves).
    using DragRunner = std::function<Qt::DropAction(QDrag &drag)>;
    static void setDragRunner(DragRunner runner);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // A new field made by the smart-field editor while this widget has the focus: the rich
    // text view of linked frames types the field's text at its selection (the object stays
    // with the caller, answering false); the field editor of a single text takes nothing.
    bool insertTextualObject(CFTComponent *object, QObject *sender) override;

    // Continuous spell checking: taken from the setting when editing starts, stored back and
    // turned off when it ends.
    bool isContinuousSpellCheckingEnabled() const { return m_continuousSpellChecking; }
    // Flips checking here, and the setting becomes the opposite of what it holds.
    void toggleContinuousSpellChecking();

signals:
    // The document view refreshes its ruler on these.
    void editingStarted();
    void editingEnded();
    // The selection, text or frame shown changed (the ruler follows the edited paragraph).
    void editorDisplayChanged();

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Selects the word under the pointer.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // A double click that started the editing of a text on the canvas, so that the next press
    // can be its third click.
    void noteDoubleClick(QPointF widgetPoint, quint64 timestamp);

private:
    double scale() const;
    // Moves and sizes the widget over the frame and the text laid out in it.
    void updatePlacement();
    void startTextDrag();
    // Brings the spelling marks in step with the text: a text new to them (or a checker that
    // changed its answers) is checked at once, an edited paragraph later, when typing pauses.
    void refreshSpellingMarks();
    void checkSpellingWhileIdle();

    CCFieldEditor *m_editor;
    QTransform m_transform;
    // The last double click (widget point and event time): a press soon after at the same
    // place is the third click, which selects the paragraph.
    bool m_afterDoubleClick = false;
    QPointF m_doubleClickAt;
    quint64 m_doubleClickTime = 0;
    QPointF m_origin; // where the editor's origin lies in the widget
    bool m_continuousSpellChecking = false;
    SpellingMarks m_spellingMarks;
    const TextStorage *m_marksStorage = nullptr; // the text the marks were made for
    quint64 m_marksGeneration = 0;
    quint64 m_marksChangeCount = 0;
    QTimer m_spellingTimer;
    // A press in the selection may start a drag of it; without one it places the caret.
    bool m_dragCandidate = false;
    QPointF m_pressPosition;
    bool m_droppedHere = false;
    bool m_takesDrags = false; // the rich text view's
    const QMimeData *m_dragData = nullptr; // the data of this widget's running drag
};

} // namespace lw
