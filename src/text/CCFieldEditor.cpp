#include "CCFieldEditor.h"

#include "CCLayoutManager.h"
#include "CDDText.h"
#include "PersonName.h"
#include "RtfCodec.h"
#include "TextFormats.h"
#include "Person.h"
#include "UndoManager.h"
#include "VCardCodec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <cmath>

namespace lw {

namespace {

constexpr char16_t kKeypadEnter = 0x0003;
constexpr char16_t kTab = 0x0009;
constexpr char16_t kBacktab = 0x0019;

using Range = CCFieldEditor::Range;

bool isTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// The characters at the end of a line fragment that end its line or paragraph.
qsizetype terminatorLength(const QString &text, Range glyphs)
{
    const qsizetype end = std::min(glyphs.end(), text.size());
    if (end <= glyphs.location || !isTerminator(text.at(end - 1))) {
        return 0;
    }
    if (end - 2 >= glyphs.location && text.at(end - 1) == u'\n' && text.at(end - 2) == u'\r') {
        return 2;
    }
    return 1;
}

// How far one step over characters goes: surrogate pairs and CR LF are one step.
qsizetype stepBack(const QString &text, qsizetype pos)
{
    if (pos <= 0) {
        return 0;
    }
    if (pos >= 2 && ((text.at(pos - 1).isLowSurrogate() && text.at(pos - 2).isHighSurrogate()) ||
                     (text.at(pos - 1) == u'\n' && text.at(pos - 2) == u'\r'))) {
        return pos - 2;
    }
    return pos - 1;
}

qsizetype stepForward(const QString &text, qsizetype pos)
{
    const qsizetype n = text.size();
    if (pos >= n) {
        return n;
    }
    if (pos + 1 < n && ((text.at(pos).isHighSurrogate() && text.at(pos + 1).isLowSurrogate()) ||
                        (text.at(pos) == u'\r' && text.at(pos + 1) == u'\n'))) {
        return pos + 2;
    }
    return pos + 1;
}

// Puts the contents back and registers the way back again (the redo, or the undo after it).
void registerRestore(UndoManager *undo, const CDDText *text, const AttributedString &contents,
                     const QString &name = QStringLiteral("Typing"))
{
    undo->registerUndo(text, [undo, text, contents, name] {
        TextStorage *storage = text->textStorage();
        registerRestore(undo, text, storage->attributedString(), name);
        storage->setAttributedString(contents);
        // Undone while the text is still edited: its typing goes on from here.
        CDDText::sharedEditor()->textRestoredByUndo(text);
    });
    undo->setActionName(name);
}



} // namespace

CCFieldEditor::Hooks &CCFieldEditor::hooks()
{
    static Hooks h;
    return h;
}

CCFieldEditor::CCFieldEditor() = default;

CCFieldEditor::~CCFieldEditor()
{
    setTextContainer(nullptr);
}

void CCFieldEditor::setTextContainer(TextContainer *container)
{
    if (container == m_container) {
        return;
    }
    if (m_container && m_container->textView() == this) {
        m_container->setTextView(nullptr);
    }
    m_container = container;
    if (m_container) {
        m_container->setTextView(this);
    }
    m_markedText.clear();
    setSelectedRange({0, 0});
}

CCLayoutManager *CCFieldEditor::layoutManager() const
{
    return m_container ? m_container->layoutManager() : nullptr;
}

TextStorage *CCFieldEditor::textStorage() const
{
    CCLayoutManager *manager = layoutManager();
    return manager ? manager->textStorage() : nullptr;
}

void CCFieldEditor::setFrame(const QRectF &frame)
{
    if (frame == m_frame) {
        return;
    }
    m_frame = frame;
    if (m_view) {
        m_view->editorFrameChanged();
    }
}

// Sessions -----------------------------------------------------------------------------------------

void CCFieldEditor::beginSession(const CDDText *text)
{
    m_editedText = text;
    m_sessionStart = text ? text->getAttributedString() : AttributedString();
    m_sessionRedo.reset();
    m_redoInManager = false;
}

bool CCFieldEditor::canUndoTyping() const
{
    const TextStorage *storage = textStorage();
    return m_editedText && storage && storage == m_editedText->textStorage() &&
           storage->attributedString() != m_sessionStart;
}

bool CCFieldEditor::canRedoTyping() const
{
    const TextStorage *storage = textStorage();
    if (!m_editedText || !storage || storage != m_editedText->textStorage()) {
        return false;
    }
    // The typing this editor's Undo gave to the document's steps comes back through them.
    if (m_redoInManager) {
        const UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr;
        return undo && undo->canRedo();
    }
    return m_sessionRedo && storage->attributedString() == m_sessionStart;
}

bool CCFieldEditor::undoTyping()
{
    if (!canUndoTyping()) {
        return false;
    }
    // With the document's undo manager the typing becomes its step and is undone there, so
    // that Redo, and the Undo after it, go on through the document's steps.
    if (UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr;
        undo && !undo->isUndoing() && !undo->isRedoing()) {
        setMarkedText(QString()); // text still being composed is dropped, not typed
        endTypingStep();
        if (!canUndoTyping()) {
            undo->undo();
            m_redoInManager = undo->canRedo();
            return true;
        }
    }
    TextStorage *storage = textStorage();
    m_markedText.clear();
    m_sessionRedo = storage->attributedString();
    storage->setAttributedString(m_sessionStart);
    setSelectedRange({storage->length(), 0});
    textDidChange();
    return true;
}

bool CCFieldEditor::redoTyping()
{
    if (!canRedoTyping()) {
        return false;
    }
    if (m_redoInManager) {
        m_redoInManager = false;
        hooks().undoManager()->redo();
        return true;
    }
    TextStorage *storage = textStorage();
    storage->setAttributedString(*m_sessionRedo);
    m_sessionRedo.reset();
    setSelectedRange({storage->length(), 0});
    textDidChange();
    return true;
}

void CCFieldEditor::endSession()
{
    unmarkText();
    const CDDText *text = m_editedText;
    m_editedText = nullptr;
    m_sessionRedo.reset();
    if (!text || text->getAttributedString() == m_sessionStart) {
        return;
    }
    UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr;
    if (!undo) {
        return;
    }
    registerRestore(undo, text, m_sessionStart);
    if (!m_undoManagers.contains(undo)) {
        m_undoManagers.append(undo);
    }
    m_sessionStart = AttributedString();
}

void CCFieldEditor::endTypingStep(const QString &name)
{
    const CDDText *text = m_editedText;
    const TextStorage *storage = textStorage();
    if (!text || !storage || storage != text->textStorage() || hasMarkedText()) {
        return;
    }
    if (text->getAttributedString() == m_sessionStart) {
        return;
    }
    UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr;
    if (!undo) {
        return;
    }
    // A step of its own: what this event pass registered before stays in its step, and what
    // follows (the command that ended the typing) makes the next.
    undo->closeEventStep();
    registerRestore(undo, text, m_sessionStart, name);
    undo->closeEventStep();
    m_redoInManager = false;
    if (!m_undoManagers.contains(undo)) {
        m_undoManagers.append(undo);
    }
    m_sessionStart = text->getAttributedString();
    m_sessionRedo.reset();
}

void CCFieldEditor::textRestoredByUndo(const CDDText *text)
{
    if (!text || m_editedText != text) {
        return;
    }
    m_sessionStart = text->getAttributedString();
    m_sessionRedo.reset();
    m_markedText.clear();
    const TextStorage *storage = textStorage();
    setSelectedRange({storage ? storage->length() : 0, 0});
    textDidChange();
}

void CCFieldEditor::textWillBeDestroyed(const CDDText *text)
{
    m_undoManagers.removeAll(nullptr);
    for (const QPointer<UndoManager> &undo : std::as_const(m_undoManagers)) {
        undo->removeAllActionsWithTarget(text);
    }
    if (m_editedText == text) {
        m_editedText = nullptr;
    }
}

// Selection and typing -----------------------------------------------------------------------------

void CCFieldEditor::setSelectedRange(Range range)
{
    const TextStorage *storage = textStorage();
    const qsizetype n = storage ? storage->length() : 0;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, n);
    const qsizetype end = std::clamp<qsizetype>(range.location + range.length, start, n);
    m_selection = {start, end - start};
    m_anchor = start;
    if (storage && n > 0) {
        // Typing goes on in the style of the text before the caret.
        const qsizetype from = m_selection.length > 0 ? start : std::max<qsizetype>(start - 1, 0);
        m_typingAttributes = storage->attributesAt(std::min(from, n - 1));
    }
    setNeedsDisplay();
}

void CCFieldEditor::setNeedsDisplay()
{
    if (m_view) {
        m_view->editorNeedsDisplay();
    }
}

void CCFieldEditor::selectAll()
{
    endTypingStep();
    const TextStorage *storage = textStorage();
    setSelectedRange({0, storage ? storage->length() : 0});
}

void CCFieldEditor::setTypingAttributes(const AttributedString::Attributes &attributes)
{
    m_typingAttributes = attributes;
}

void CCFieldEditor::insertText(const QString &text)
{
    insertText(AttributedString(text, m_typingAttributes));
}

void CCFieldEditor::insertText(const AttributedString &text)
{
    TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    const Range at = m_selection;
    storage->replaceCharacters(at, text);
    setSelectedRange({at.location + text.length(), 0});
    textDidChange();
}

void CCFieldEditor::deleteSelection()
{
    if (m_selection.length == 0) {
        return;
    }
    // Keep the style of what is deleted for what is typed in its place.
    const AttributedString::Attributes typing = m_typingAttributes;
    insertText(AttributedString());
    m_typingAttributes = typing;
}

void CCFieldEditor::setMarkedText(const QString &text)
{
    m_markedText = text;
    setNeedsDisplay();
}

void CCFieldEditor::unmarkText()
{
    if (m_markedText.isEmpty()) {
        return;
    }
    const QString text = m_markedText;
    m_markedText.clear();
    insertText(text);
}

// Commands -----------------------------------------------------------------------------------------

qsizetype CCFieldEditor::movingEnd() const
{
    if (m_selection.length > 0 && m_anchor == m_selection.location) {
        return m_selection.end();
    }
    return m_selection.location;
}

void CCFieldEditor::moveTo(qsizetype index, bool extend)
{
    endTypingStep();
    if (!extend) {
        setSelectedRange({index, 0});
        return;
    }
    const qsizetype anchor = m_anchor;
    setSelectedRange({std::min(anchor, index), std::abs(index - anchor)});
    m_anchor = anchor;
}

void CCFieldEditor::moveLeft(bool extend)
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    if (!extend && m_selection.length > 0) {
        moveTo(m_selection.location, false);
        return;
    }
    moveTo(stepBack(storage->string(), movingEnd()), extend);
}

void CCFieldEditor::moveRight(bool extend)
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    if (!extend && m_selection.length > 0) {
        moveTo(m_selection.end(), false);
        return;
    }
    moveTo(stepForward(storage->string(), movingEnd()), extend);
}

void CCFieldEditor::moveWordLeft(bool extend)
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    // To the start of the word before the caret (or of the one it stands in).
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, storage->string());
    finder.setPosition(movingEnd());
    qsizetype at = finder.toPreviousBoundary();
    while (at > 0 && !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        at = finder.toPreviousBoundary();
    }
    moveTo(std::max<qsizetype>(at, 0), extend);
}

void CCFieldEditor::moveWordRight(bool extend)
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    // To the start of the next word, or the end of the text.
    const qsizetype n = storage->length();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, storage->string());
    finder.setPosition(movingEnd());
    qsizetype at = finder.toNextBoundary();
    while (at >= 0 && at < n && !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        at = finder.toNextBoundary();
    }
    moveTo(at < 0 ? n : at, extend);
}

int CCFieldEditor::lineOfCaret(qsizetype index)
{
    CCLayoutManager *manager = layoutManager();
    if (!manager) {
        return -1;
    }
    ensureDisplayLayout();
    const std::vector<CCLayoutManager::LineFragment> lines = containerLineFragments();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (index >= lines[i].glyphRange.location && index < lines[i].glyphRange.end()) {
            return int(i);
        }
    }
    // The end of the text: on the line after a final paragraph end, else on the last line.
    if (lines.empty() || !containerExtraLineRect().isNull()) {
        return -1;
    }
    return int(lines.size()) - 1;
}

qsizetype CCFieldEditor::lineStart(int line)
{
    return containerLineFragments()[size_t(line)].glyphRange.location;
}

qsizetype CCFieldEditor::lineEnd(int line)
{
    const Range glyphs = containerLineFragments()[size_t(line)].glyphRange;
    return glyphs.end() - terminatorLength(textStorage()->string(), glyphs);
}

void CCFieldEditor::moveUp(bool extend)
{
    CCLayoutManager *manager = layoutManager();
    if (!manager) {
        return;
    }
    const qsizetype from = movingEnd();
    const int line = lineOfCaret(from);
    const std::vector<CCLayoutManager::LineFragment> fragments = containerLineFragments();
    const int lines = int(fragments.size());
    const int target = line < 0 ? lines - 1 : line - 1;
    if (target < 0) {
        // Above the first line: the start of the text, or the end of the frame before.
        const qsizetype start = containerCharacterRange().location;
        moveTo(start > 0 ? start - 1 : 0, extend);
        return;
    }
    const QRectF rect = fragments[size_t(target)].rect;
    moveTo(characterIndexForInsertionAtPoint({caretRect(from).x(), rect.center().y()}), extend);
}

void CCFieldEditor::moveDown(bool extend)
{
    CCLayoutManager *manager = layoutManager();
    if (!manager) {
        return;
    }
    const qsizetype from = movingEnd();
    const int line = lineOfCaret(from);
    const qsizetype n = manager->numberOfGlyphs();
    const std::vector<CCLayoutManager::LineFragment> fragments = containerLineFragments();
    if (line < 0 || line + 1 >= int(fragments.size())) {
        // Below the last line: the end of the text, or the start of the next frame's part.
        const qsizetype end = line < 0 ? n : containerCharacterRange().end();
        moveTo(std::min(end, n), extend);
        return;
    }
    const QRectF rect = fragments[size_t(line) + 1].rect;
    moveTo(characterIndexForInsertionAtPoint({caretRect(from).x(), rect.center().y()}), extend);
}

void CCFieldEditor::pageUp(bool extend)
{
    movePage(false, extend);
}

void CCFieldEditor::pageDown(bool extend)
{
    movePage(true, extend);
}

void CCFieldEditor::movePage(bool down, bool extend)
{
    if (!textStorage() || !layoutManager()) {
        return;
    }
    // As many lines as the view shows (one at least), each through the line moves, so that
    // a page passes from frame to frame of a chain as the arrows do.
    const double page = m_view ? m_view->editorPageHeight() : 0.0;
    const double line = caretRect(movingEnd()).height();
    const int lines = page > 0.0 && line > 0.0 ? std::max(1, int(page / line) - 1) : 1;
    for (int i = 0; i < lines; ++i) {
        const qsizetype before = movingEnd();
        down ? moveDown(extend) : moveUp(extend);
        if (movingEnd() == before) {
            break;
        }
    }
    if (m_view) {
        m_view->editorShowCaret();
    }
}

void CCFieldEditor::moveToBeginningOfLine(bool extend)
{
    if (!textStorage()) {
        return;
    }
    const qsizetype from = movingEnd();
    const int line = lineOfCaret(from);
    moveTo(line < 0 ? from : lineStart(line), extend);
}

void CCFieldEditor::moveToEndOfLine(bool extend)
{
    if (!textStorage()) {
        return;
    }
    const qsizetype from = movingEnd();
    const int line = lineOfCaret(from);
    moveTo(line < 0 ? from : lineEnd(line), extend);
}

void CCFieldEditor::moveToBeginningOfDocument(bool extend)
{
    moveTo(0, extend);
}

void CCFieldEditor::moveToEndOfDocument(bool extend)
{
    const TextStorage *storage = textStorage();
    moveTo(storage ? storage->length() : 0, extend);
}

void CCFieldEditor::deleteBackward()
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    if (m_selection.length == 0) {
        const qsizetype end = m_selection.location;
        const qsizetype start = stepBack(storage->string(), end);
        if (start == end) {
            return;
        }
        setSelectedRange({start, end - start});
    }
    deleteSelection();
}

void CCFieldEditor::deleteForward()
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    if (m_selection.length == 0) {
        const qsizetype start = m_selection.location;
        const qsizetype end = stepForward(storage->string(), start);
        if (start == end) {
            return;
        }
        setSelectedRange({start, end - start});
    }
    deleteSelection();
}

void CCFieldEditor::insertNewline()
{
    insertText(QStringLiteral("\n"));
}

void CCFieldEditor::insertLineBreak()
{
    insertText(QString(QChar(0x2028)));
}

void CCFieldEditor::insertTab()
{
    insertText(QStringLiteral("\t"));
}

QMimeData *CCFieldEditor::mimeDataForSelection() const
{
    const TextStorage *storage = textStorage();
    if (!storage || m_selection.length == 0) {
        return nullptr;
    }
    const AttributedString part = storage->attributedString().mid(m_selection);
    auto *data = new QMimeData;
    data->setText(part.text());
    data->setData(QStringLiteral("text/rtf"), RtfCodec::toRtf(part));
    return data;
}

void CCFieldEditor::copy() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (QMimeData *data = clipboard ? mimeDataForSelection() : nullptr) {
        clipboard->setMimeData(data);
    }
}

namespace {

const QString kRtfTypes[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
const QString kVCardTypes[] = {QStringLiteral("text/vcard"), QStringLiteral("text/x-vcard"),
                               QStringLiteral("text/directory")};

QString vCardNames(const QMimeData &data)
{
    for (const QString &type : kVCardTypes) {
        if (!data.hasFormat(type)) {
            continue;
        }
        QStringList names;
        for (const Person &person : VCardCodec::read(data.data(type))) {
            const QString name = composedPersonName(person.stringValue(kABFirstNameProperty),
                                                    person.stringValue(kABLastNameProperty));
            names << (name.isEmpty() ? person.stringValue(kABOrganizationProperty) : name);
        }
        names.removeAll(QString());
        return names.join(QLatin1Char('\n'));
    }
    return {};
}

QString localPaths(const QMimeData &data)
{
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths.join(QLatin1Char('\n'));
}

} // namespace

bool CCFieldEditor::canTakeDrop(const QMimeData &data)
{
    if (data.hasColor() || data.hasText()) {
        return true;
    }
    for (const QString &type : kRtfTypes) {
        if (data.hasFormat(type)) {
            return true;
        }
    }
    for (const QString &type : kVCardTypes) {
        if (data.hasFormat(type)) {
            return true;
        }
    }
    return !localPaths(data).isEmpty();
}

bool CCFieldEditor::takeDrop(const QMimeData &data, qsizetype at)
{
    TextStorage *storage = textStorage();
    if (!storage || !canTakeDrop(data)) {
        return false;
    }
    if (data.hasColor()) {
        const QColor color = qvariant_cast<QColor>(data.colorData());
        return color.isValid() && changeColor(color);
    }
    unmarkText();
    at = std::clamp<qsizetype>(at, 0, storage->length());
    std::optional<AttributedString> rich;
    for (const QString &type : kRtfTypes) {
        if (!rich && data.hasFormat(type)) {
            rich = RtfCodec::fromRtf(data.data(type));
            if (rich && rich->isEmpty()) {
                rich.reset(); // damaged: the plain text that comes with it
            }
        }
    }
    QString plain = rich ? QString() : vCardNames(data);
    if (!rich && plain.isEmpty()) {
        plain = localPaths(data);
    }
    if (!rich && plain.isEmpty()) {
        plain = data.text();
    }
    if (!rich && plain.isEmpty()) {
        return false;
    }
    setSelectedRange({at, 0});
    const qsizetype length = rich ? rich->length() : plain.size();
    if (rich) {
        insertText(*rich);
    } else {
        insertText(plain);
    }
    setSelectedRange({at, length});
    return true;
}

bool CCFieldEditor::moveSelection(qsizetype at, bool copy)
{
    TextStorage *storage = textStorage();
    const Range from = m_selection;
    if (!storage || from.length == 0) {
        return false;
    }
    at = std::clamp<qsizetype>(at, 0, storage->length());
    if (!copy && at >= from.location && at <= from.location + from.length) {
        setSelectedRange({at, 0}); // dropped on itself
        return true;
    }
    const AttributedString part = storage->attributedString().mid(from);
    // Smart spacing, as word processors move words: only a run that starts and ends in a word.
    const auto wordy = [](QChar c) { return c.isLetterOrNumber(); };
    const bool smart =
        !part.text().isEmpty() && wordy(part.text().front()) && wordy(part.text().back());
    const auto charAt = [storage](qsizetype i) {
        const QString &text = storage->string();
        return i >= 0 && i < text.size() ? text.at(i) : QChar();
    };
    if (!copy) {
        deleteSelection();
        if (at > from.location) {
            at -= from.length;
        }
        // The gap the word leaves closes to one space (none at the text's start or before a
        // mark that follows a word).
        const qsizetype gap = from.location;
        if (smart && charAt(gap - 1) == QLatin1Char(' ') &&
            (charAt(gap) == QLatin1Char(' ') || charAt(gap).isNull() || charAt(gap).isPunct())) {
            setSelectedRange({gap - 1, 1});
            deleteSelection();
            if (at >= gap) {
                --at;
            }
        } else if (smart && gap == 0 && charAt(0) == QLatin1Char(' ')) {
            setSelectedRange({0, 1});
            deleteSelection();
            if (at > 0) {
                --at;
            }
        }
    }
    AttributedString placed = part;
    qsizetype lead = 0;
    if (smart) {
        const AttributedString::Attributes look = part.attributesAt(0);
        // A space between the word and a word it would touch on either side.
        if (wordy(charAt(at - 1))) {
            placed = AttributedString(QStringLiteral(" "), look);
            placed.append(part);
            lead = 1;
        }
        if (wordy(charAt(at))) {
            placed.append(AttributedString(QStringLiteral(" "), look));
        }
    }
    setSelectedRange({at, 0});
    insertText(placed);
    setSelectedRange({at + lead, part.length()});
    return true;
}

void CCFieldEditor::cut()
{
    if (m_selection.length == 0) {
        return;
    }
    copy();
    deleteSelection();
}

void CCFieldEditor::paste()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) {
        return;
    }
    for (const QString &type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
        if (!data->hasFormat(type)) {
            continue;
        }
        // Damaged RTF falls back to the plain text that comes with it.
        const std::optional<AttributedString> rich = RtfCodec::fromRtf(data->data(type));
        if (rich && !rich->isEmpty()) {
            insertText(*rich);
            return;
        }
    }
    pasteAsPlainText();
}

void CCFieldEditor::pasteAsPlainText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (!text.isEmpty()) {
        insertText(text);
    }
}

// Geometry -----------------------------------------------------------------------------------------

void CCFieldEditor::ensureDisplayLayout()
{
    if (!m_container) {
        return;
    }
    // The frame's width; no bottom, so that lines typed beyond the frame are laid out before
    // the object grows to them.
    const QSizeF size(std::max(m_frame.width(), m_minSize.width()), TextContainer::kHugeSide);
    if (size.width() > 0.0 && m_container->size() != size) {
        m_container->setSize(size);
    }
}

std::vector<CCLayoutManager::LineFragment> CCFieldEditor::containerLineFragments()
{
    std::vector<CCLayoutManager::LineFragment> lines;
    CCLayoutManager *manager = layoutManager();
    if (!manager) {
        return lines;
    }
    const int index = manager->indexOfTextContainer(m_container);
    for (const CCLayoutManager::LineFragment &f : manager->lineFragments()) {
        if (f.container == index) {
            lines.push_back(f);
        }
    }
    return lines;
}

CCFieldEditor::Range CCFieldEditor::containerCharacterRange()
{
    CCLayoutManager *manager = layoutManager();
    return manager ? manager->characterRangeForTextContainer(m_container) : Range{};
}

QRectF CCFieldEditor::containerExtraLineRect()
{
    CCLayoutManager *manager = layoutManager();
    if (!manager) {
        return {};
    }
    const QRectF extra = manager->extraLineFragmentRect();
    return manager->extraLineFragmentTextContainer() == m_container ? extra : QRectF();
}

QRectF CCFieldEditor::caretRect(qsizetype index)
{
    CCLayoutManager *manager = layoutManager();
    if (!manager) {
        return {};
    }
    const int line = lineOfCaret(index);
    if (line < 0) {
        // An empty line: the caret stands where the paragraph's alignment starts a line.
        QRectF extra = containerExtraLineRect();
        if (extra.isNull()) {
            extra = QRectF(0.0, 0.0, m_container->size().width(),
                           TextFormats::defaultLineHeight(TextFormats::fontOf(m_typingAttributes)));
        }
        const double padding = m_container->lineFragmentPadding();
        double x = extra.left() + padding;
        switch (TextFormats::paragraphStyleOf(m_typingAttributes).alignment) {
        case ParagraphStyle::Right:
            x = extra.right() - padding;
            break;
        case ParagraphStyle::Center:
            x = extra.center().x();
            break;
        default:
            break;
        }
        return QRectF(x, extra.top(), 0.0, extra.height());
    }
    const CCLayoutManager::LineFragment f = containerLineFragments()[size_t(line)];
    const double padding = m_container->lineFragmentPadding();
    // At the end of the text the caret follows the last glyph on the paragraph's own side.
    const double x = index < f.glyphRange.end()
                         ? f.rect.left() + manager->locationForGlyphAtIndex(index).x()
                     : f.rightToLeft ? f.usedRect.left() + padding
                                     : f.usedRect.right() - padding;
    return QRectF(x, f.rect.top(), 0.0, f.rect.height());
}

qsizetype CCFieldEditor::characterIndexForInsertionAtPoint(QPointF point)
{
    CCLayoutManager *manager = layoutManager();
    if (!manager) {
        return 0;
    }
    ensureDisplayLayout();
    const std::vector<CCLayoutManager::LineFragment> lines = containerLineFragments();
    const qsizetype n = manager->numberOfGlyphs();
    const QRectF extra = containerExtraLineRect();
    if (!extra.isNull() && point.y() >= extra.top()) {
        return n;
    }
    if (lines.empty()) {
        return extra.isNull() ? std::min(containerCharacterRange().location, n) : n;
    }
    int line = int(lines.size()) - 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (point.y() < lines[i].rect.bottom()) {
            line = int(i);
            break;
        }
    }
    qsizetype best = lineStart(line);
    double bestDistance = std::abs(caretRect(best).x() - point.x());
    const QString &text = textStorage()->string();
    for (qsizetype i = stepForward(text, best); i <= lineEnd(line);
         i = stepForward(text, i)) {
        const double distance = std::abs(caretRect(i).x() - point.x());
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        if (i >= n) {
            break;
        }
    }
    return best;
}

QList<QRectF> CCFieldEditor::selectionRects()
{
    return rangeRects(m_selection);
}

QList<QRectF> CCFieldEditor::rangeRects(Range range)
{
    QList<QRectF> rects;
    CCLayoutManager *manager = layoutManager();
    if (!manager || range.length == 0) {
        return rects;
    }
    ensureDisplayLayout();
    const std::vector<CCLayoutManager::LineFragment> lines = containerLineFragments();
    for (size_t i = 0; i < lines.size(); ++i) {
        const CCLayoutManager::LineFragment &line = lines[i];
        const Range glyphs = line.glyphRange;
        const qsizetype start = std::max(glyphs.location, range.location);
        const qsizetype end = std::min(glyphs.end(), range.end());
        if (start >= end) {
            continue;
        }
        // The characters as drawn: a word of a right-to-left or mixed line is where its glyphs
        // are, not between the carets before its first and after its last character.
        QList<std::pair<double, double>> spans = manager->spansInLine(line, {start, end - start});
        if (end > lineEnd(int(i))) {
            // A selected line end reaches to the end of the line fragment, on the side where
            // the paragraph's lines end.
            const double at = manager->caretXInLine(line, lineEnd(int(i)));
            if (line.rightToLeft) {
                spans.prepend({line.rect.left(), at});
            } else {
                spans.append({at, line.rect.right()});
            }
        }
        std::sort(spans.begin(), spans.end());
        for (qsizetype j = 1; j < spans.size();) {
            if (spans[j].first <= spans[j - 1].second + 0.01) {
                spans[j - 1].second = std::max(spans[j - 1].second, spans[j].second);
                spans.removeAt(j);
            } else {
                ++j;
            }
        }
        for (const auto &[left, right] : spans) {
            rects.append(QRectF(left, line.rect.top(), std::max(0.0, right - left),
                                line.rect.height()));
        }
    }
    return rects;
}

QList<QRectF> CCFieldEditor::wordRects(const QList<Range> &words, const QRectF &within)
{
    QList<QRectF> rects;
    CCLayoutManager *manager = layoutManager();
    if (!manager || words.isEmpty()) {
        return rects;
    }
    ensureDisplayLayout();
    const std::vector<CCLayoutManager::LineFragment> lines = containerLineFragments();
    // Per line, the characters that may show in `within`: lines above or below it show none;
    // a line of left-to-right text shows those between the characters at its two sides.
    std::vector<Range> shown(lines.size(), Range{0, std::numeric_limits<qsizetype>::max() / 2});
    if (!within.isNull()) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const CCLayoutManager::LineFragment &line = lines[i];
            if (line.rect.bottom() < within.top() || line.rect.top() > within.bottom()) {
                shown[i] = {0, 0};
            } else if (manager->isLeftToRightOnly(line)) {
                const double y = line.rect.center().y();
                const qsizetype from = manager->glyphIndexForPoint({within.left(), y}, m_container);
                const qsizetype to = manager->glyphIndexForPoint({within.right(), y}, m_container);
                shown[i] = {std::max<qsizetype>(0, from - 1), to + 2 - std::max<qsizetype>(0, from - 1)};
            }
        }
    }
    size_t first = 0;
    for (const Range &word : words) {
        while (first < lines.size() && lines[first].glyphRange.end() <= word.location) {
            ++first;
        }
        for (size_t i = first; i < lines.size() && lines[i].glyphRange.location < word.end();
             ++i) {
            const CCLayoutManager::LineFragment &line = lines[i];
            const qsizetype start = std::max(line.glyphRange.location, word.location);
            const qsizetype end = std::min(line.glyphRange.end(), word.end());
            if (start >= end || end <= shown[i].location || start >= shown[i].end()) {
                continue;
            }
            for (const auto &[left, right] : manager->spansInLine(line, {start, end - start}, true)) {
                rects.append(QRectF(left, line.rect.top(), std::max(0.0, right - left),
                                    line.rect.height()));
            }
        }
    }
    return rects;
}

// Spelling -----------------------------------------------------------------------------------------

bool CCFieldEditor::checkSpelling()
{
    const TextStorage *storage = textStorage();
    const auto &find = hooks().misspelling;
    const qsizetype end = m_selection.end();
    if (storage && find) {
        if (const std::optional<Range> word = find(storage->string(), end);
            word && word->end() > end && word->end() <= storage->length()) {
            setSelectedRange(*word);
            return true;
        }
    }
    if (const auto &moveOn = hooks().continueSpellCheck) {
        moveOn();
    }
    return false;
}

QList<CCFieldEditor::Range> CCFieldEditor::misspelledRanges() const
{
    const TextStorage *storage = textStorage();
    const SpellingMarks::Check check = spellingCheck();
    if (!storage || !check) {
        return {};
    }
    SpellingMarks marks;
    marks.update(storage->string());
    marks.checkPending(check, storage->length() + 1);
    return marks.marks({0, storage->length() + 1});
}

SpellingMarks::Check CCFieldEditor::spellingCheck()
{
    if (const auto &all = hooks().misspellings) {
        return all;
    }
    const auto &find = hooks().misspelling;
    if (!find) {
        return {};
    }
    return [find](const QString &text) {
        QList<Range> ranges;
        for (qsizetype from = 0; from < text.size();) {
            const std::optional<Range> word = find(text, from);
            if (!word || word->location < from || word->length <= 0 ||
                word->end() > text.size()) {
                break;
            }
            ranges.append(*word);
            from = word->end();
        }
        return ranges;
    };
}

namespace {
quint64 &spellingGenerationCounter()
{
    static quint64 generation = 0;
    return generation;
}
} // namespace

void CCFieldEditor::spellingChanged()
{
    ++spellingGenerationCounter();
}

quint64 CCFieldEditor::spellingGeneration()
{
    return spellingGenerationCounter();
}

// Keys and clicks ----------------------------------------------------------------------------------

CCFieldEditor::KeyAction CCFieldEditor::keyAction(const QString &characters, bool shift) const
{
    if (m_isAddressFieldEditor && characters.size() == 1 && characters.at(0) == kKeypadEnter) {
        return KeyAction::EndEditing;
    }
    if ((m_isAddressFieldEditor || m_isTableCellFieldEditor) && !characters.isEmpty() &&
        (characters.at(0) == kTab || characters.at(0) == kBacktab)) {
        return shift ? KeyAction::EndEditingWithBacktab : KeyAction::EndEditingWithTab;
    }
    return KeyAction::Interpret;
}

bool CCFieldEditor::handleKey(const QString &characters, bool shift)
{
    switch (keyAction(characters, shift)) {
    case KeyAction::EndEditing:
        textDidEndEditing(MovementNone);
        return true;
    case KeyAction::EndEditingWithTab:
        textDidEndEditing(MovementTab);
        return true;
    case KeyAction::EndEditingWithBacktab:
        textDidEndEditing(MovementBacktab);
        return true;
    case KeyAction::Interpret:
        break;
    }
    return false;
}

QString CCFieldEditor::charactersIgnoringModifiers(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Enter:
        return QString(QChar(kKeypadEnter));
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QString(QChar(kTab));
    case Qt::Key_Backtab:
        return QString(QChar(kBacktab));
    default:
        return event.text();
    }
}

bool CCFieldEditor::keyDown(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    if (handleKey(charactersIgnoringModifiers(event), shift)) {
        return true;
    }
    if (event.matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (event.matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    if (event.matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event.matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (event.matches(QKeySequence::Undo)) {
        return undoTyping();
    }
    if (event.matches(QKeySequence::Redo)) {
        return redoTyping();
    }
    const bool control = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The arrows move the way they point: in a right-to-left paragraph Left goes on
        // through the text.
        const TextStorage *storage = textStorage();
        const bool rightToLeft =
            storage && CCLayoutManager::isRightToLeftParagraph(storage->string(), movingEnd());
        if ((event.key() == Qt::Key_Left) != rightToLeft) {
            control ? moveWordLeft(shift) : moveLeft(shift);
        } else {
            control ? moveWordRight(shift) : moveRight(shift);
        }
        return true;
    }
    case Qt::Key_Up:
        moveUp(shift);
        return true;
    case Qt::Key_Down:
        moveDown(shift);
        return true;
    case Qt::Key_PageUp:
        pageUp(shift);
        return true;
    case Qt::Key_PageDown:
        pageDown(shift);
        return true;
    case Qt::Key_Home:
        control ? moveToBeginningOfDocument(shift) : moveToBeginningOfLine(shift);
        return true;
    case Qt::Key_End:
        control ? moveToEndOfDocument(shift) : moveToEndOfLine(shift);
        return true;
    case Qt::Key_Backspace:
        deleteBackward();
        return true;
    case Qt::Key_Delete:
        deleteForward();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertNewline();
        return true;
    case Qt::Key_Tab:
        insertTab();
        return true;
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QString text = event.text();
    if (text.isEmpty() || control) {
        return false;
    }
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    insertText(text);
    return true;
}

void CCFieldEditor::mouseDown(QPointF point, bool extend)
{
    unmarkText();
    moveTo(characterIndexForInsertionAtPoint(point), extend);
}

void CCFieldEditor::mouseDragged(QPointF point)
{
    moveTo(characterIndexForInsertionAtPoint(point), true);
}

CCFieldEditor::Range CCFieldEditor::wordRangeAt(qsizetype index) const
{
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return {0, 0};
    }
    const QString &text = storage->string();
    // The character under the point; past the end, the last one.
    const qsizetype at = std::clamp<qsizetype>(index, 0, text.size() - 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(at);
    const qsizetype start = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    finder.setPosition(at);
    const qsizetype end = finder.toNextBoundary();
    if (start < 0 || end <= start) {
        return {at, 0};
    }
    return {start, end - start};
}

void CCFieldEditor::selectWordAtPoint(QPointF point)
{
    endTypingStep();
    unmarkText();
    // The character under the point: the nearest caret lies after it on its right half.
    qsizetype index = characterIndexForInsertionAtPoint(point);
    if (index > 0 && point.x() < caretRect(index).center().x()) {
        --index;
    }
    const Range word = wordRangeAt(index);
    setSelectedRange(word.length > 0 ? word : Range{index, 0});
}

void CCFieldEditor::selectParagraphAtPoint(QPointF point)
{
    unmarkText();
    setSelectedRange(paragraphRangeAt(characterIndexForInsertionAtPoint(point)));
}

CCFieldEditor::Range CCFieldEditor::paragraphRangeAt(qsizetype index) const
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return {0, 0};
    }
    const QString &text = storage->string();
    const auto endsParagraph = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2029);
    };
    index = std::clamp<qsizetype>(index, 0, text.size());
    qsizetype start = index;
    while (start > 0 && !endsParagraph(text.at(start - 1))) {
        --start;
    }
    qsizetype end = index;
    while (end < text.size() && !endsParagraph(text.at(end))) {
        ++end;
    }
    if (end < text.size()) {
        ++end; // the paragraph's end goes with it
    }
    return {start, end - start};
}

void CCFieldEditor::passStartingEvent(const QInputEvent &event)
{
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
        keyDown(static_cast<const QKeyEvent &>(event));
        return;
    }
    QPointF point;
    if (m_view) {
        point = m_view->editorPointForEvent(event);
    } else if (event.isSinglePointEvent()) {
        point = static_cast<const QSinglePointEvent &>(event).position() - m_frame.topLeft();
    }
    mouseDown(point, event.modifiers() & Qt::ShiftModifier);
}

// Notices ------------------------------------------------------------------------------------------

void CCFieldEditor::textDidChange()
{
    if (const auto &hook = hooks().textDidChange) {
        hook();
    }
}

void CCFieldEditor::textStorageDidProcessEditing(TextStorage &storage)
{
    if (&storage == textStorage() && m_selection.end() > storage.length()) {
        // Changed behind the editor's back (undo, a style change): keep the selection inside.
        const qsizetype anchor = std::min(m_anchor, storage.length());
        setSelectedRange(m_selection);
        m_anchor = anchor;
    }
    if (&storage == textStorage()) {
        setNeedsDisplay();
    }
    if (const auto &hook = hooks().textStorageDidProcessEditing) {
        hook(storage);
    }
}

void CCFieldEditor::textDidEndEditing(int movement)
{
    if (const auto &hook = hooks().textDidEndEditing) {
        hook(movement);
    }
}

bool CCFieldEditor::changeColor(const QColor &color)
{
    if (const auto &serving = hooks().colourPanelServesObjectColour; serving && serving()) {
        return false;
    }
    if (m_selection.length == 0) {
        m_typingAttributes.insert(TextAttribute::ForegroundColor, color);
        return true;
    }
    if (TextStorage *storage = textStorage()) {
        storage->addAttribute(m_selection, TextAttribute::ForegroundColor, color);
        storage->fixAttributesInRange(m_selection);
    }
    return true;
}

} // namespace lw
