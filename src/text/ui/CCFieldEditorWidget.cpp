/*
 * Puts the text editor over the canvas as a child widget and turns Qt events into calls on it. The
 * editor calls back when its frame, text or editing state changes; those calls move, show, repaint
 * or hide the widget, and signals pass the news on. Positions run through one document transform
 * plus an origin inside the widget, which must be current before points are converted or anything
 * is painted. Painting also notices text changes for the spelling marks, and a timer finishes that
 * checking in small pieces. Presses, moves and releases share a few flags that tell a third click,
 * a text drag and a plain click apart.
 */
#include "CCFieldEditorWidget.h"

#include "CCEnvironment.h"
#include "CCLayoutManager.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTComponent.h"
#include "TextContainer.h"
#include "TextFormats.h"
#include "TextStorage.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>

#include <algorithm>

namespace lw {

namespace {

// Room around the frame for the caret at its edges (pixels).
constexpr int kMargin = 2;
// Edited paragraphs are checked for spelling once typing has paused this long (ms), and then
// about this many characters at a time, so that a key pressed meanwhile waits for no check.
constexpr int kSpellingPause = 120;
constexpr qsizetype kSpellingBudget = 4000;

// One runner serves all widgets. It is returned by reference so that setDragRunner can replace it
// in place; the default offers copy and move, with move preferred.
CCFieldEditorWidget::DragRunner &dragRunner()
{
    static CCFieldEditorWidget::DragRunner runner = [](QDrag &drag) {
        return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    };
    return runner;
}

// Says which keys event() claims before the window's shortcuts see them. A false answer leaves the
// key free to trigger a shortcut.
bool isEditingKey(const QKeyEvent &event, const CCFieldEditor &editor)
{
    // Undo and redo stay the document's once this session has nothing to take back.
    if (event.matches(QKeySequence::Undo)) {
        return editor.canUndoTyping();
    }
    if (event.matches(QKeySequence::Redo)) {
        return editor.canRedoTyping();
    }
    if (event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy) ||
        event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Paste)) {
        return true;
    }
    // Only the key is looked at here, so these stay the editor's with modifiers too, Ctrl+Left for
    // instance.
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    // Alt with a letter opens a menu by its mnemonic (AltGr characters come without Alt).
    return !event.text().isEmpty() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
}

} // namespace

// Without an editor given, the shared one is used. If it already has a text container, editing
// began before this view was registered, so the start is caught up on here.
CCFieldEditorWidget::CCFieldEditorWidget(QWidget *documentView, CCFieldEditor *editor)
    : QWidget(documentView), m_editor(editor ? editor : CDDText::sharedEditor())
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    // Text is dragged and dropped in the rich text of linked frames; a single text's field
    // editor leaves drops to the canvas.
    m_takesDrags = dynamic_cast<CCTextView *>(m_editor) != nullptr;
    setAcceptDrops(m_takesDrags);
    hide();
    m_spellingTimer.setSingleShot(true);
    connect(&m_spellingTimer, &QTimer::timeout, this, &CCFieldEditorWidget::checkSpellingWhileIdle);
    m_editor->setView(this);
    if (m_editor->textContainer()) {
        editorDidStartEditing();
    }
}

// The editor must outlive the widget, since it is asked for its view here. Another widget may have
// registered in the meantime, and its registration must stay.
CCFieldEditorWidget::~CCFieldEditorWidget()
{
    if (m_editor->view() == this) {
        m_editor->setView(nullptr);
    }
}

void CCFieldEditorWidget::setDocumentTransform(const QTransform &transform)
{
    m_transform = transform;
    updatePlacement();
}

// The horizontal factor stands for both directions, which holds because the transform only zooms
// evenly and scrolls. A factor of zero or less counts as 1, so that editorPoint never divides by
// zero.
double CCFieldEditorWidget::scale() const
{
    const double s = m_transform.m11();
    return s > 0.0 ? s : 1.0;
}

// Undoes widgetPoint: at scale 2 with the origin at (2, 2), pixel (22, 12) is editor point (10,
// 5).
QPointF CCFieldEditorWidget::editorPoint(QPointF widgetPoint) const
{
    return (widgetPoint - m_origin) / scale();
}

QPointF CCFieldEditorWidget::widgetPoint(QPointF editorPoint) const
{
    return editorPoint * scale() + m_origin;
}

// Maps the frame to pixels, adds the margin and rounds outward to whole pixels; what the rounding
// adds is kept in m_origin. A frame at (101, 50) under zoom 1.5 without scrolling maps to (151.5,
// 75), the widget goes to (149, 73) and the origin becomes (2.5, 2).
void CCFieldEditorWidget::updatePlacement()
{
    const QRectF frame = m_editor->frame();
    double height = frame.height();
    if (m_editor->layoutManager()) {
        // Lines typed beyond the frame stay visible until the object has grown to them.
        m_editor->ensureDisplayLayout();
        // Line rectangles count from the frame's top, so their bottoms compare directly with its
        // height: a frame 40 high with a line ending at 54 gives 54.
        for (const CCLayoutManager::LineFragment &f : m_editor->containerLineFragments()) {
            height = std::max(height, f.rect.bottom());
        }
        const QRectF extra = m_editor->containerExtraLineRect();
        if (!extra.isNull()) {
            height = std::max(height, extra.bottom());
        }
    }
    const QRectF mapped =
        m_transform.mapRect(QRectF(frame.topLeft(), QSizeF(frame.width(), height)));
    const QRect placed = mapped.adjusted(-kMargin, -kMargin, kMargin, kMargin).toAlignedRect();
    // Set even when the geometry below stays the same, because a shift smaller than a pixel can
    // round to the same rectangle and still move the text.
    m_origin = mapped.topLeft() - QPointF(placed.topLeft());
    if (placed != geometry()) {
        setGeometry(placed);
    }
}

// The editor's view ------------------------------------------------------------------------------

void CCFieldEditorWidget::editorFrameChanged()
{
    updatePlacement();
    update();
}

void CCFieldEditorWidget::editorNeedsDisplay()
{
    // Typing may have added lines beyond the frame, so the size is worked out again, but only
    // while a text is being edited.
    if (m_editor->textContainer()) {
        updatePlacement();
    }
    update();
    emit editorDisplayChanged();
}

// The widget's flag and the setting are each flipped from their own value, so if they differed
// before, they still differ afterwards.
void CCFieldEditorWidget::toggleContinuousSpellChecking()
{
    m_continuousSpellChecking = !m_continuousSpellChecking;
    CCEnvironment::setCheckSpellingAsYouTypeOnDefault(
        !CCEnvironment::checkSpellingAsYouTypeOnDefault());
    m_marksStorage = nullptr; // checked afresh when turned on again
    update();
}

// Answers false on every path, also after inserting, so the caller keeps the object. Only the text
// of the object is used; an object without text inserts nothing.
bool CCFieldEditorWidget::insertTextualObject(CFTComponent *object, QObject *)
{
    auto *textView = dynamic_cast<CCTextView *>(m_editor);
    if (!object || !textView || !textView->textStorage()) {
        return false;
    }
    if (const CDDText *text = object->GetText()) {
        textView->insertTextualObject(text->getString().getData());
        textView->textDidChange();
        textView->setNeedsDisplay();
    }
    return false;
}

// The widget is placed before it is shown, so it does not appear at the last text's position. The
// signal comes last, when listeners find it visible and in place.
void CCFieldEditorWidget::editorDidStartEditing()
{
    m_continuousSpellChecking = CCEnvironment::checkSpellingAsYouTypeOnDefault();
    updatePlacement();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // Keyboard focus takes effect only in the active window, so the window is activated too if
    // another one is in front.
    if (QWidget *top = window(); top && top != this && !top->isActiveWindow()) {
        top->activateWindow();
    }
    emit editingStarted();
}

// Focus is handed to the document view before hiding, so that Qt need not look for a new focus
// widget itself. The spelling flag has to be stored before it is cleared, or the setting would
// always be turned off.
void CCFieldEditorWidget::editorDidEndEditing()
{
    if (QWidget *documentView = parentWidget()) {
        documentView->setFocus(Qt::OtherFocusReason);
    }
    hide();
    CCEnvironment::setCheckSpellingAsYouTypeOnDefault(m_continuousSpellChecking);
    m_continuousSpellChecking = false;
    emit editingEnded();
}

// Events without a position, such as key presses, give (0, 0). Otherwise the document transform is
// undone and the frame's corner subtracted: at zoom 2 without scrolling, with the frame at (100,
// 50), view pixel (220, 120) becomes (110, 60) and then (10, 10). m_origin plays no part, as it
// belongs to the widget's own pixels.
QPointF CCFieldEditorWidget::editorPointForEvent(const QInputEvent &event) const
{
    if (!event.isSinglePointEvent()) {
        return {};
    }
    // The event came to the document view: its position is in the view's pixels.
    const QPointF inView = static_cast<const QSinglePointEvent &>(event).position();
    return m_transform.inverted().map(inView) - m_editor->frame().topLeft();
}

// Answers in document points: a viewport 600 pixels high at scale 1.5 gives 400. Without a scroll
// area the parent's whole height counts, and without a parent the answer is 0.
double CCFieldEditorWidget::editorPageHeight() const
{
    // The height its scroll view shows of the document view.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<const QScrollArea *>(w)) {
            return scroll->viewport()->height() / scale();
        }
    }
    return parentWidget() ? parentWidget()->height() / scale() : 0.0;
}

// Scrolls the nearest enclosing scroll area only. The caret's centre is given in the coordinates
// of the scrolled widget, with margins of half the caret's size plus 10 pixels; a caret 20 pixels
// high thus keeps 20 pixels visible above and below its centre.
void CCFieldEditorWidget::editorShowCaret()
{
    const QRectF caret = m_editor->caretRect(m_editor->selectedRange().location);
    if (caret.isNull()) {
        return;
    }
    const QRect inWidget =
        QRectF(widgetPoint(caret.topLeft()), widgetPoint(caret.bottomRight())).toAlignedRect();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            const QPoint centre = mapTo(scroll->widget(), inWidget.center());
            scroll->ensureVisible(centre.x(), centre.y(), inWidget.width() / 2 + 10,
                                  inWidget.height() / 2 + 10);
            return;
        }
    }
}

// Events -------------------------------------------------------------------------------------------

bool CCFieldEditorWidget::event(QEvent *event)
{
    // The editing keys belong to the editor, not to the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride &&
        isEditingKey(*static_cast<QKeyEvent *>(event), *m_editor)) {
        // Accepting the override makes Qt send the key on as an ordinary key press instead of
        // running a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// With false, Qt goes on to deliver Tab and Backtab to keyPressEvent.
bool CCFieldEditorWidget::focusNextPrevChild(bool)
{
    // Tab is a key of the text (or ends editing of an address field), not a focus change.
    return false;
}

void CCFieldEditorWidget::keyPressEvent(QKeyEvent *event)
{
    // An Alt+letter no menu took is no typing either.
    const bool altLetter = (event->modifiers() & Qt::AltModifier) &&
                           !(event->modifiers() & Qt::ControlModifier) && !event->text().isEmpty() &&
                           event->text().at(0).isPrint();
    // The order matters: keyDown is reached only with a text container and never for Alt+letter.
    // Ctrl+Alt does not count as Alt here, because AltGr may be reported that way. Keys the editor
    // refuses go to the base class, which lets the parent have them.
    if (altLetter || !m_editor->textContainer() || !m_editor->keyDown(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Replaces the runner for all widgets; an empty function brings the default back.
void CCFieldEditorWidget::setDragRunner(DragRunner runner)
{
    dragRunner() = runner ? std::move(runner) : [](QDrag &drag) {
        return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    };
}

void CCFieldEditorWidget::noteDoubleClick(QPointF widgetPoint, quint64 timestamp)
{
    m_afterDoubleClick = true;
    m_doubleClickAt = widgetPoint;
    m_doubleClickTime = timestamp;
}

// Tries three readings in turn: a third click, a press inside the selection that may become a
// drag, and a plain press. Every press uses up the double-click note, so a fourth click is an
// ordinary one.
void CCFieldEditorWidget::mousePressEvent(QMouseEvent *event)
{
    m_dragCandidate = false;
    if (event->button() != Qt::LeftButton || !m_editor->textContainer()) {
        m_afterDoubleClick = false;
        QWidget::mousePressEvent(event);
        return;
    }
    // Time and distance must both fit. With an interval of 400 ms and a double click at 1000, a
    // press at 1350 counts and one at 1450 does not.
    const bool thirdClick =
        m_afterDoubleClick && !(event->modifiers() & Qt::ShiftModifier) &&
        event->timestamp() - m_doubleClickTime <= quint64(QApplication::doubleClickInterval()) &&
        (event->position() - m_doubleClickAt).manhattanLength() <=
            QApplication::startDragDistance();
    m_afterDoubleClick = false;
    if (thirdClick) {
        m_editor->selectParagraphAtPoint(editorPoint(event->position()));
        event->accept();
        return;
    }
    const CCFieldEditor::Range selected = m_editor->selectedRange();
    if (m_takesDrags && selected.length > 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        const qsizetype at = m_editor->characterIndexForInsertionAtPoint(editorPoint(event->position()));
        // The end is exclusive: a selection at 5 of length 3 covers 5 to 7, so a press at index 8
        // is a plain one. Inside it the editor is not told of the press yet, since that would lose
        // the selection before it could be dragged.
        if (at >= selected.location && at < selected.location + selected.length) {
            m_dragCandidate = true;
            m_pressPosition = event->position();
            event->accept();
            return;
        }
    }
    m_editor->mouseDown(editorPoint(event->position()),
                        event->modifiers() & Qt::ShiftModifier);
    event->accept();
}

void CCFieldEditorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Makes up for the press that was held back. Once a drag has started the flag is already
    // cleared, so its release does not move the caret.
    if (m_dragCandidate && event->button() == Qt::LeftButton) {
        // A click in the selection without a drag: the caret goes there.
        m_dragCandidate = false;
        m_editor->mouseDown(editorPoint(event->position()), false);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// The runner returns only when the drag is over, so a drop on this same widget runs dropEvent in
// the middle of this method. m_droppedHere and m_dragData carry the news between the two and must
// be set before the runner starts.
void CCFieldEditorWidget::startTextDrag()
{
    m_dragCandidate = false;
    QMimeData *data = m_editor->mimeDataForSelection();
    if (!data) {
        return;
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    m_droppedHere = false;
    m_dragData = data;
    // Remembered so that text is deleted afterwards only if the selection is still the one that
    // was dragged.
    const CCFieldEditor::Range dragged = m_editor->selectedRange();
    const Qt::DropAction action = dragRunner()(*drag);
    m_dragData = nullptr;
    drag->deleteLater();
    // Moved to another place: the text leaves here (a drop here has moved it already).
    if (action == Qt::MoveAction && !m_droppedHere && m_editor->textStorage() &&
        m_editor->selectedRange() == dragged) {
        m_editor->deleteSelection();
    }
}

void CCFieldEditorWidget::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void CCFieldEditorWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_takesDrags || !m_editor->textContainer() ||
        !CCFieldEditor::canTakeDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    // Comparing the data pointer recognises this widget's own drag. It moves unless Ctrl is held;
    // data from elsewhere is copied, so its source is not asked to remove it.
    const bool own = m_dragData && event->mimeData() == m_dragData;
    event->setDropAction(own && !(event->modifiers() & Qt::ControlModifier) ? Qt::MoveAction
                                                                            : Qt::CopyAction);
    event->accept();
}

void CCFieldEditorWidget::dropEvent(QDropEvent *event)
{
    if (!m_takesDrags || !m_editor->textContainer() ||
        !CCFieldEditor::canTakeDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    const qsizetype at = m_editor->characterIndexForInsertionAtPoint(editorPoint(event->position()));
    bool taken = false;
    if (m_dragData && event->mimeData() == m_dragData) {
        const bool copy = event->modifiers() & Qt::ControlModifier;
        taken = m_editor->moveSelection(at, copy);
        // Set whether or not the editor took the drop, so that startTextDrag does not delete the
        // selection after a drop on its own widget.
        m_droppedHere = true;
        event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    } else {
        taken = m_editor->takeDrop(*event->mimeData(), at);
        event->setDropAction(Qt::CopyAction);
    }
    if (!taken) {
        event->ignore();
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    update();
}

void CCFieldEditorWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_editor->textContainer()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_editor->selectWordAtPoint(editorPoint(event->position()));
    // Arms the next press to count as the third click.
    noteDoubleClick(event->position(), event->timestamp());
    event->accept();
}

void CCFieldEditorWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_editor->textContainer()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_dragCandidate) {
        // Until the pointer has gone far enough, moves are swallowed, so a shaky click neither
        // starts a drag nor changes the selection.
        if ((event->position() - m_pressPosition).manhattanLength() >=
            QApplication::startDragDistance()) {
            startTextDrag();
        }
        event->accept();
        return;
    }
    m_editor->mouseDragged(editorPoint(event->position()));
    event->accept();
}

void CCFieldEditorWidget::inputMethodEvent(QInputMethodEvent *event)
{
    if (!m_editor->textContainer()) {
        event->ignore();
        return;
    }
    // The old composition goes first, then finished text is inserted, then the new composition is
    // set. One event may bring both, and the committed text must be in place before the rest is
    // shown after it.
    m_editor->setMarkedText(QString());
    if (!event->commitString().isEmpty()) {
        m_editor->insertText(event->commitString());
    }
    m_editor->setMarkedText(event->preeditString());
    event->accept();
}

QVariant CCFieldEditorWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TextStorage *storage = m_editor->textStorage();
    const qsizetype caret = m_editor->selectedRange().location;
    switch (query) {
    case Qt::ImEnabled:
        return storage != nullptr;
    case Qt::ImCursorRectangle: {
        const QRectF caretRect = m_editor->caretRect(caret);
        return QRectF(widgetPoint(caretRect.topLeft()), widgetPoint(caretRect.bottomRight()));
    }
    case Qt::ImSurroundingText:
        // The whole text is handed over, so the caret's index in the storage serves as the cursor
        // position without an offset.
        return storage ? storage->string() : QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return int(caret);
    case Qt::ImCurrentSelection: {
        const CCFieldEditor::Range selected = m_editor->selectedRange();
        return storage ? storage->string().mid(selected.location, selected.length) : QString();
    }
    case Qt::ImFont:
        return TextFormats::fontOf(m_editor->typingAttributes());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Drawing ------------------------------------------------------------------------------------------

void CCFieldEditorWidget::paintEvent(QPaintEvent *event)
{
    // Paints from back to front: selection, text, spelling lines, composed text, caret. Without a
    // layout manager there is nothing to paint.
    CCLayoutManager *manager = m_editor->layoutManager();
    if (!manager) {
        return;
    }
    m_editor->ensureDisplayLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on everything is drawn in editor points; this must agree with widgetPoint, or
    // clicks would miss the text shown.
    painter.translate(m_origin);
    painter.scale(scale(), scale());

    QColor highlight = palette().color(QPalette::Highlight);
    highlight.setAlpha(96);
    for (const QRectF &rect : m_editor->selectionRects()) {
        painter.fillRect(rect, highlight);
    }

    // The part of the editor this paint event draws, in the editor's points: a long text
    // reaches far past the view.
    const QRectF exposed(editorPoint(event->rect().topLeft()),
                         editorPoint(event->rect().bottomRight() + QPoint(1, 1)));

    // Only this container's part; an editor whose text the canvas draws shows none. Of that,
    // only the lines that meet the exposed part (a line's glyphs may reach a line's height
    // past its fragment): each line drawn is shaped and blitted even where it is clipped.
    if (const CCFieldEditor::Range part = m_editor->containerCharacterRange();
        m_editor->drawsText() && part.length > 0) {
        // -1 means no line found yet. If none meets the exposed part, end stays -1 and nothing is
        // drawn.
        qsizetype first = -1;
        qsizetype end = -1;
        for (const CCLayoutManager::LineFragment &f : m_editor->containerLineFragments()) {
            const double reach = f.rect.height();
            if (!f.rect.united(f.usedRect).adjusted(-reach, -reach, reach, reach).intersects(exposed)) {
                continue;
            }
            first = first < 0 ? f.glyphRange.location : std::min(first, f.glyphRange.location);
            end = std::max(end, f.glyphRange.location + f.glyphRange.length);
        }
        first = std::max(first, part.location);
        end = std::min(end, part.location + part.length);
        if (end > first) {
            manager->drawGlyphsForGlyphRange({first, end - first}, QPointF(0.0, 0.0), &painter);
        }
    }

    if (m_continuousSpellChecking) {
        // Misspelled words: a red dotted line along the bottom of their line.
        QPen pen{QColor(Qt::red)};
        // A cosmetic pen keeps its width in pixels at every zoom.
        pen.setCosmetic(true);
        pen.setWidth(2);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        // Done while painting, so each repaint after an edit notices the change.
        refreshSpellingMarks();
        const QList<CCFieldEditor::Range> words =
            m_spellingMarks.marks(m_editor->containerCharacterRange());
        // Only the words where the widget is drawn.
        for (const QRectF &rect : m_editor->wordRects(words, exposed)) {
            // One pixel up, in points: 0.5 at scale 2.
            const double y = rect.bottom() - 1.0 / scale();
            painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        }
    }

    const CCFieldEditor::Range selected = m_editor->selectedRange();
    const QRectF caret = m_editor->caretRect(selected.location);
    double caretX = caret.x();
    const QString marked = m_editor->markedText();
    // Composed text is not in the storage, so the layout manager does not draw it; it gets a
    // layout of its own here.
    if (!marked.isEmpty() && selected.length == 0) {
        // Text being composed: in the typing style, underlined, at the caret.
        QTextLayout layout(marked,
                           TextFormats::layoutFont(TextFormats::fontOf(m_editor->typingAttributes())),
                           TextFormats::layoutDevice());
        QTextCharFormat format = TextFormats::charFormat(m_editor->typingAttributes());
        format.setFontUnderline(true);
        layout.setFormats({{0, int(marked.size()), format}});
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough that the text does not wrap, as only this one line is created.
        line.setLineWidth(TextContainer::kHugeSide);
        layout.endLayout();
        const double top = caret.bottom() - line.height();
        painter.fillRect(QRectF(caretX, top, line.naturalTextWidth(), line.height()),
                         Qt::white);
        layout.draw(&painter, QPointF(caretX, top));
        // The caret is drawn after the composed text: from x 50 with text 30 wide it goes to 80.
        caretX += line.naturalTextWidth();
    }
    if (selected.length == 0 && m_editor->shouldDrawInsertionPoint()) {
        QPen pen{QColor(Qt::black)};
        pen.setCosmetic(true);
        pen.setWidth(1);
        painter.setPen(pen);
        painter.drawLine(QPointF(caretX, caret.top()), QPointF(caretX, caret.bottom()));
    }
}

// Spelling -------------------------------------------------------------------------------------------

void CCFieldEditorWidget::refreshSpellingMarks()
{
    // Tells three cases apart: no text or no checker drops the marks, a new text or checker
    // generation checks everything now, and a changed text waits for the timer.
    const TextStorage *storage = m_editor->textStorage();
    const SpellingMarks::Check check = CCFieldEditor::spellingCheck();
    if (!storage || !check) {
        m_spellingMarks.clear();
        m_marksStorage = nullptr;
        return;
    }
    if (storage != m_marksStorage || CCFieldEditor::spellingGeneration() != m_marksGeneration) {
        m_spellingMarks.clear();
        m_spellingMarks.update(storage->string());
        // A budget above the text's length lets the whole text be checked in one call.
        m_spellingMarks.checkPending(check, storage->length() + 1);
        m_marksStorage = storage;
        m_marksGeneration = CCFieldEditor::spellingGeneration();
        m_marksChangeCount = storage->changeCount();
        return;
    }
    // Only a change of the text restarts the pause; other drawing leaves it running.
    if (storage->changeCount() != m_marksChangeCount) {
        m_marksChangeCount = storage->changeCount();
        if (m_spellingMarks.update(storage->string())) {
            // Starting a running timer restarts it: with edits at 0 and 80 ms, the check comes at
            // 200 ms.
            m_spellingTimer.start(kSpellingPause);
        }
    }
}

void CCFieldEditorWidget::checkSpellingWhileIdle()
{
    // If checking was turned off or another text took over during the pause, nothing is done here;
    // the next painting with checking on brings the marks up to date.
    const TextStorage *storage = m_editor->textStorage();
    if (!m_continuousSpellChecking || !storage || storage != m_marksStorage) {
        return;
    }
    // The text may have changed since the marks last saw it.
    m_spellingMarks.update(storage->string());
    // Recorded so that the next painting does not take the same change for a new one and start the
    // pause again.
    m_marksChangeCount = storage->changeCount();
    if (m_spellingMarks.checkPending(CCFieldEditor::spellingCheck(), kSpellingBudget)) {
        // Work is left over. A timer of 0 ms lets waiting events run first, so a long text is
        // checked in rounds with typing in between.
        m_spellingTimer.start(0);
    }
    update();
}

} // namespace lw
