#include "CCTextView.h"

#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CCTextExtContainerOwner.h"
#include "CCTextTagAttribute.h"
#include "CDDText.h"
#include "CDDTextBlock.h"
#include "CDDTextBlockStorage.h"
#include "Strings.h"
#include "TextFormats.h"
#include "UndoManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace lw {

namespace A = TextAttribute;

namespace {

constexpr double kKerningStep = 0.1;
// Tab stops closer than this are the same stop.
constexpr double kSameTabLocation = 0.01;

bool isListTab(const ParagraphStyle::TabStop &tab)
{
    return tab.options.value(A::TextListTabOption).toBool();
}

bool sameTab(const ParagraphStyle::TabStop &a, const ParagraphStyle::TabStop &b)
{
    return a.type == b.type && std::abs(a.location - b.location) < kSameTabLocation;
}

void sortTabs(QList<ParagraphStyle::TabStop> &tabs)
{
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const auto &a, const auto &b) { return a.location < b.location; });
}

QString actionName(const char *key)
{
    return Strings::cc(QString::fromLatin1(key));
}

} // namespace

CCTextView *CCTextView::shared()
{
    static CCTextView view;
    static const bool following = [] {
        // Print runs lay texts out on worker threads too; the caret is the window thread's.
        CCLayoutManager::setLayoutDoneHook([](CCLayoutManager *manager) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                CCTextView::shared()->layoutDone(manager);
            }
        });
        return true;
    }();
    (void)following;
    return &view;
}

CCFieldEditor *CCTextView::activeEditor()
{
    if (CCTextView *view = shared(); view->textContainer()) {
        return view;
    }
    if (CCFieldEditor *editor = CDDText::sharedEditor(); editor->textContainer()) {
        return editor;
    }
    return nullptr;
}

CCTextView::CCTextView() = default;

CCTextView::~CCTextView()
{
    // The containers still attached forget this view; none is left current.
    for (TextContainer *container : std::as_const(m_attached)) {
        if (container->textView() == this) {
            container->setTextView(nullptr);
        }
    }
    m_attached.clear();
    switchTextContainer(nullptr);
}

// Containers ---------------------------------------------------------------------------------------

QRectF CCTextView::editorFrameOf(const TextContainer *container)
{
    const auto *ext = dynamic_cast<const CCTextExtContainer *>(container);
    if (!ext || !ext->owner()) {
        return {};
    }
    const QRectF frame = ext->owner()->textExtFrame();
    // As the block draws: the inset lowers the text, down to the middle of a low frame.
    const double inset = ext->textBlock() ? ext->textBlock()->GetInsetOffset() : 0.0;
    double top = frame.top();
    if (inset > 0.0) {
        top += frame.height() - 2.0 * inset > inset ? inset : frame.height() / 2.0;
    }
    return QRectF(frame.left(), top, frame.width(),
                  std::max(0.0, frame.height() - 2.0 * (top - frame.top())));
}

void CCTextView::didAttachContainer(TextContainer *container)
{
    if (!container || m_attached.contains(container)) {
        return;
    }
    m_attached.append(container);
    if (textContainer()) {
        return;
    }
    // The first frame of an editing session.
    switchTextContainer(container);
    m_chain = CDDTextBlockStorage::of(container->layoutManager());
    TextStorage *storage = textStorage();
    if (storage) {
        m_sessionStart = storage->attributedString();
        m_inSession = true;
        m_savedDelegate = storage->delegate();
        storage->setDelegate(this);
        const auto *ext = dynamic_cast<const CCTextExtContainer *>(container);
        if (storage->isEmpty() && ext && ext->textBlock()) {
            setTypingAttributes(ext->textBlock()->GetFontAttr(nullptr));
        }
    }
    m_sessionRedo.reset();
    setFrame(editorFrameOf(container));
    if (View *v = view()) {
        v->editorDidStartEditing();
    }
}

void CCTextView::didDetachContainer(TextContainer *container)
{
    m_attached.removeAll(container);
    if (!container || container != textContainer()) {
        return;
    }
    if (!m_attached.isEmpty()) {
        switchTextContainer(m_attached.first());
        setFrame(editorFrameOf(textContainer()));
        setNeedsDisplay();
        return;
    }
    // The last frame: the session ends.
    unmarkText();
    commitTyping();
    if (TextStorage *storage = textStorage(); storage && storage->delegate() == this) {
        storage->setDelegate(m_savedDelegate);
    }
    m_savedDelegate = nullptr;
    m_inSession = false;
    m_sessionRedo.reset();
    m_sessionStart = AttributedString();
    switchTextContainer(nullptr);
    m_chain.reset();
    if (View *v = view()) {
        v->editorDidEndEditing();
    }
}

void CCTextView::makeCurrentContainer(TextContainer *container)
{
    if (!container || container == textContainer() || !m_attached.contains(container)) {
        return;
    }
    switchTextContainer(container);
    setFrame(editorFrameOf(container));
    if (View *v = view()) {
        // The keyboard goes to the frame now edited.
        v->editorDidStartEditing();
    }
    setNeedsDisplay();
}

// Selection ----------------------------------------------------------------------------------------

int CCTextView::highlightedField() const
{
    const CCLayoutManager *manager = layoutManager();
    return manager ? manager->getHighlightedDataField() : 0;
}

void CCTextView::setSelectedRange(Range range)
{
    CCFieldEditor::setSelectedRange(range);
    CCLayoutManager *manager = layoutManager();
    const TextStorage *storage = textStorage();
    if (!manager || !storage) {
        return;
    }
    manager->setHighlightedDataField(0);
    // Remembered for the next editing: whole list paragraphs and anchor runs.
    Range r = selectedRange();
    if (r.end() < storage->length()) {
        for (const QString &name : {A::TextList, A::AnchorText}) {
            Range run;
            if (storage->attribute(name, r.location, &run).isValid() && run.length > 0) {
                // The union: the selection is never cut short by the run.
                const qsizetype start = std::min(r.location, run.location);
                const qsizetype end = std::max(r.end(), run.end());
                r = {start, end - start};
            }
        }
    }
    manager->setLastSelectedRange(r);
    manager->setLastSelectedAffinity(CCLayoutManager::AffinityDownstream);
}

// Keys and movements -------------------------------------------------------------------------------

bool CCTextView::keyDown(const QKeyEvent &event)
{
    const Range before = selectedRange();
    const bool returnKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (returnKey && (event.modifiers() & Qt::ShiftModifier) && textStorage()) {
        insertLineBreak();
        followSelection(before);
        return true;
    }
    const bool handled = CCFieldEditor::keyDown(event);
    if (handled) {
        followSelection(before);
    }
    return handled;
}

void CCTextView::followSelection(Range before)
{
    CCLayoutManager *manager = layoutManager();
    if (!manager || !textStorage()) {
        return;
    }
    const Range now = selectedRange();
    // The end that moved: the start, or the end of a selection extended at its end.
    const qsizetype glyph =
        now.location == before.location && now.end() != before.end() ? now.end() : now.location;
    const qsizetype n = manager->numberOfGlyphs();
    TextContainer *container = nullptr;
    if (glyph < n) {
        container = manager->textContainerForGlyphAtIndex(glyph);
    } else {
        container = manager->extraLineFragmentTextContainer();
        if (!container && n > 0) {
            container = manager->textContainerForGlyphAtIndex(n - 1);
        }
    }
    if (!container || container == textContainer()) {
        return;
    }
    if (auto *ext = dynamic_cast<CCTextExtContainer *>(container);
        ext && ext->owner() && !ext->owner()->isEditingTextExt()) {
        ext->owner()->startEditingTextExt();
    }
    makeCurrentContainer(container);
}

namespace {

// Whether the caret stands in the characters the current frame shows (its end included: a
// caret after a frame's last character is drawn there).
bool caretShownIn(CCLayoutManager &manager, TextContainer *container, qsizetype caret)
{
    const CCLayoutManager::Range shown = manager.characterRangeForTextContainer(container);
    return caret >= shown.location && caret <= shown.end();
}

} // namespace

void CCTextView::layoutDone(CCLayoutManager *manager)
{
    if (!m_inSession || m_followPending || !manager || manager != layoutManager() ||
        !textContainer() || caretShownIn(*manager, textContainer(), selectedRange().location)) {
        return;
    }
    // Not inside the layout pass, which may run while the canvas paints.
    m_followPending = true;
    QTimer::singleShot(0, [] {
        CCTextView *view = CCTextView::shared();
        view->m_followPending = false;
        CCLayoutManager *current = view->layoutManager();
        if (view->m_inSession && current && view->textContainer() &&
            !caretShownIn(*current, view->textContainer(), view->selectedRange().location)) {
            view->followSelection(view->selectedRange());
        }
    });
}

void CCTextView::moveUp(bool extend)
{
    endTypingStep();
    CCLayoutManager *manager = layoutManager();
    const TextStorage *storage = textStorage();
    if (!manager || !storage || manager->textContainers().isEmpty()) {
        CCFieldEditor::moveUp(extend);
        return;
    }
    const Range selection = selectedRange();
    const qsizetype n = manager->numberOfGlyphs();
    const qsizetype glyph = std::min(selection.location, n - 1);
    if (n == 0 || manager->textContainerForGlyphAtIndex(glyph)) {
        CCFieldEditor::moveUp(extend);
        return;
    }
    // The selection starts in text that no frame shows: back to the end of the last frame.
    TextContainer *last = manager->textContainers().last().get();
    const Range shown = manager->characterRangeForTextContainer(last);
    if (extend) {
        const qsizetype start = std::min(shown.location, selection.location);
        const qsizetype end = std::max(shown.end(), selection.end());
        setSelectedRange({start, end - start});
    } else {
        setSelectedRange({shown.end(), 0});
    }
    makeCurrentContainer(last);
}

// Undo of typing -----------------------------------------------------------------------------------

bool CCTextView::canUndoTyping() const
{
    const TextStorage *storage = textStorage();
    return m_inSession && storage && storage->attributedString() != m_sessionStart;
}

bool CCTextView::canRedoTyping() const
{
    const TextStorage *storage = textStorage();
    return m_inSession && storage && m_sessionRedo &&
           storage->attributedString() == m_sessionStart;
}

bool CCTextView::undoTyping()
{
    if (!canUndoTyping()) {
        return false;
    }
    // As the field editor's: the typing becomes a step of the document and is undone there.
    if (UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr;
        undo && m_chain && !undo->isUndoing() && !undo->isRedoing()) {
        setMarkedText(QString()); // text still being composed is dropped, not typed
        endTypingStep();
        if (!canUndoTyping()) {
            undo->undo();
            return true;
        }
    }
    TextStorage *storage = textStorage();
    m_sessionRedo = storage->attributedString();
    storage->setAttributedString(m_sessionStart);
    setSelectedRange({selectedRange().location, 0});
    textDidChange();
    return true;
}

bool CCTextView::redoTyping()
{
    if (!canRedoTyping()) {
        return false;
    }
    TextStorage *storage = textStorage();
    storage->setAttributedString(*m_sessionRedo);
    m_sessionRedo.reset();
    setSelectedRange({selectedRange().location, 0});
    textDidChange();
    return true;
}

void CCTextView::endTypingStep(const QString &name)
{
    const TextStorage *storage = textStorage();
    if (!m_inSession || !storage || !m_chain || hasMarkedText() ||
        storage->attributedString() == m_sessionStart) {
        return;
    }
    UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr;
    if (!undo) {
        return;
    }
    undo->closeEventStep();
    registerChainRestore(undo, m_chain, m_sessionStart, name);
    undo->closeEventStep();
    m_sessionStart = storage->attributedString();
    m_sessionRedo.reset();
}

void CCTextView::commitTyping()
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    if (m_inSession && storage->attributedString() != m_sessionStart) {
        registerRestore(m_sessionStart, QStringLiteral("Typing"));
    }
    m_sessionStart = storage->attributedString();
    m_sessionRedo.reset();
}

void CCTextView::registerRestore(const AttributedString &contents, const QString &name)
{
    UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr;
    if (!undo || !m_chain) {
        return;
    }
    registerChainRestore(undo, m_chain, contents, name);
}

void CCTextView::registerChainRestore(UndoManager *undo,
                                      const std::shared_ptr<CDDTextBlockStorage> &chain,
                                      const AttributedString &contents, const QString &name)
{
    // The step keeps the chain's text alive, so it can be undone after its frames went.
    undo->registerUndo(chain.get(), [undo, chain, contents, name] {
        TextStorage &storage = chain->storage();
        registerChainRestore(undo, chain, storage.attributedString(), name);
        storage.setAttributedString(contents);
        CCTextView *view = shared();
        if (view->m_chain == chain) {
            // Undone while still editing: the session goes on from here.
            view->m_sessionStart = contents;
            view->m_sessionRedo.reset();
            view->setSelectedRange(view->selectedRange());
            view->textDidChange();
        }
    });
    if (!name.isEmpty()) {
        undo->setActionName(name);
    }
}

// Text ---------------------------------------------------------------------------------------------

void CCTextView::setContents(const AttributedString &contents)
{
    TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    commitTyping();
    registerRestore(storage->attributedString(), QString());
    storage->setAttributedString(contents);
    m_sessionStart = storage->attributedString();
    if (storage->delegate() != this) {
        textStorageDidProcessEditing(*storage);
    }
    setNeedsDisplay();
    textDidChange();
}

bool CCTextView::deleteHighlightedField()
{
    const int tag = highlightedField();
    const TextStorage *storage = textStorage();
    if (tag == 0 || !storage) {
        return false;
    }
    AttributedString copy = storage->attributedString();
    qsizetype first = -1;
    for (qsizetype i = 0; i < copy.length();) {
        Range run;
        const QVariant value = copy.attribute(A::TextTag, i, &run);
        if (run.length <= 0 || run.end() <= i) {
            ++i;
            continue;
        }
        if (value.isValid() && textTagOf(value) == tag) {
            copy.replace(run, AttributedString());
            if (first < 0) {
                first = run.location;
            }
            i = run.location;
            continue;
        }
        i = run.end();
    }
    setContents(copy);
    if (UndoManager *undo = hooks().undoManager ? hooks().undoManager() : nullptr) {
        undo->setActionName(actionName("Delete Field"));
    }
    setSelectedRange({first < 0 ? selectedRange().location : first, 0});
    return true;
}

void CCTextView::deleteBackward()
{
    if (!deleteHighlightedField()) {
        CCFieldEditor::deleteBackward();
    }
    setNeedsDisplay();
}

void CCTextView::deleteForward()
{
    if (!deleteHighlightedField()) {
        CCFieldEditor::deleteForward();
    }
    setNeedsDisplay();
}

void CCTextView::deleteTextTags()
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    // Over the whole text at once: stepping from run to run by the list's range would skip
    // the fields lying inside a stretch without a list.
    const Range all{0, storage->length()};
    storage->beginEditing();
    storage->removeAttribute(all, A::TextTag);
    storage->removeAttribute(all, A::TextList);
    storage->endEditing();
}

void CCTextView::paste()
{
    deleteTextTags();
    CCFieldEditor::paste();
}

void CCTextView::pasteAsPlainText()
{
    deleteTextTags();
    CCFieldEditor::pasteAsPlainText();
}

void CCTextView::insertTextualObject(const QString &plainText)
{
    if (!plainText.isEmpty()) {
        const Range before = selectedRange();
        insertText(plainText);
        followSelection(before);
    }
}

// Field-wise commands ------------------------------------------------------------------------------

bool CCTextView::forEachFieldRun(const QString &name,
                                 const std::function<void(TextStorage &, Range)> &change)
{
    const int tag = highlightedField();
    TextStorage *storage = textStorage();
    if (tag == 0 || !storage) {
        return false;
    }
    commitTyping();
    registerRestore(storage->attributedString(), name);
    storage->beginEditing();
    for (qsizetype i = 0; i < storage->length();) {
        Range run;
        const QVariant value = storage->attribute(A::TextTag, i, &run);
        if (run.length <= 0 || run.end() <= i) {
            ++i;
            continue;
        }
        if (value.isValid() && textTagOf(value) == tag) {
            change(*storage, run);
        }
        i = run.end();
    }
    storage->endEditing();
    m_sessionStart = storage->attributedString();
    setNeedsDisplay();
    textDidChange();
    return true;
}

bool CCTextView::setLigature(int value, const QString &name)
{
    return forEachFieldRun(name, [value](TextStorage &storage, Range run) {
        storage.addAttribute(run, A::Ligature, value);
        storage.fixAttributesInRange(run);
    });
}

bool CCTextView::useStandardLigatures()
{
    return setLigature(1, actionName("Use Standard Field Ligatures"));
}

bool CCTextView::useAllLigatures()
{
    return setLigature(2, actionName("Use All Field Ligatures"));
}

bool CCTextView::turnOffLigatures()
{
    return setLigature(0, actionName("Turn Off Field Ligatures"));
}

bool CCTextView::turnOffKerning()
{
    return forEachFieldRun(actionName("Turn Off Field Kerning"),
                           [](TextStorage &storage, Range run) {
                               storage.addAttribute(run, A::Kern, 0.0);
                               storage.fixAttributesInRange(run);
                           });
}

bool CCTextView::adjustKerning(double delta, const QString &name)
{
    return forEachFieldRun(name, [delta](TextStorage &storage, Range run) {
        const QVariant kern = storage.attribute(A::Kern, run.location);
        const double value = kern.isValid() ? kern.toDouble() + delta : delta;
        // Kept at single precision, as the document stores it.
        storage.addAttribute(run, A::Kern, double(float(value)));
        storage.fixAttributesInRange(run);
    });
}

bool CCTextView::loosenKerning()
{
    return adjustKerning(kKerningStep, actionName("Loosen Field Kerning"));
}

bool CCTextView::tightenKerning()
{
    return adjustKerning(-kKerningStep, actionName("Tighten Field Kerning"));
}

bool CCTextView::changeFieldFont(const std::function<QFont(const QFont &)> &convert)
{
    if (!convert) {
        return false;
    }
    return forEachFieldRun(actionName("Field Font"), [&convert](TextStorage &storage, Range run) {
        storage.addAttribute(run, A::Font,
                             convert(TextFormats::fontOf(storage.attributesAt(run.location))));
    });
}

bool CCTextView::changeFieldAttributes(const std::function<Attributes(const Attributes &)> &convert)
{
    if (!convert) {
        return false;
    }
    return forEachFieldRun(actionName("Field Attributes"),
                           [&convert](TextStorage &storage, Range run) {
                               for (qsizetype j = run.location; j < run.end();) {
                                   Range part;
                                   const Attributes attributes = storage.attributesAt(j, &part);
                                   const qsizetype end = std::min(part.end(), run.end());
                                   if (end <= j) {
                                       break;
                                   }
                                   storage.setAttributes({j, end - j}, convert(attributes));
                                   j = end;
                               }
                               storage.fixAttributesInRange(run);
                           });
}

bool CCTextView::changeColor(const QColor &color)
{
    if (const auto &serving = hooks().colourPanelServesObjectColour; serving && serving()) {
        return false;
    }
    if (forEachFieldRun(actionName("Field Color"), [&color](TextStorage &storage, Range run) {
            storage.addAttribute(run, A::ForegroundColor, color);
        })) {
        return true;
    }
    return CCFieldEditor::changeColor(color);
}

// Spelling -----------------------------------------------------------------------------------------

bool CCTextView::checkSpelling()
{
    const TextStorage *storage = textStorage();
    const auto &find = hooks().misspelling;
    const Range part = containerCharacterRange();
    const qsizetype end = selectedRange().end();
    if (storage && find) {
        if (const std::optional<Range> word = find(storage->string(), end);
            // A word ending exactly where the frame's part ends (the last word of the text,
            // or one before a frame break) is still this frame's.
            word && word->end() > end && word->end() <= storage->length() &&
            word->end() - part.location <= part.length) {
            setSelectedRange(*word);
            return true;
        }
    }
    if (const auto &moveOn = hooks().continueSpellCheck) {
        moveOn();
    }
    return false;
}

// Tab stops ----------------------------------------------------------------------------------------

QList<CCTextView::Range> CCTextView::selectedParagraphs() const
{
    QList<Range> ranges;
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return ranges;
    }
    const Range selection = selectedRange();
    const QString &text = storage->string();
    const qsizetype last =
        selection.length > 0 ? selection.end() - 1 : std::min(selection.location, text.size());
    for (const TextStorage::Paragraph &p : TextStorage::paragraphs(text)) {
        const bool meets = p.start <= last && (p.end() > selection.location ||
                                               (p.end() == text.size() && selection.location >= p.end()));
        if (meets) {
            ranges.append(p.range());
        }
    }
    return ranges;
}

QList<CCTextView::TabStop> CCTextView::rulerTabStops()
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return {};
    }
    const QList<Range> paragraphs = selectedParagraphs();
    const Attributes attributes = paragraphs.isEmpty() ? typingAttributes()
                                                       : storage->attributesAt(paragraphs.first().location);
    QList<TabStop> tabs = TextFormats::paragraphStyleOf(attributes).tabStops;
    tabs.removeIf(isListTab);
    return tabs;
}

bool CCTextView::changeTabStops(const std::function<bool(QList<TabStop> &)> &change)
{
    return changeParagraphStyles(
        [&change](ParagraphStyle &style) {
            QList<TabStop> own = style.tabStops;
            own.removeIf(isListTab);
            if (!change(own)) {
                return false;
            }
            // List tab stops stay where the list put them.
            QList<TabStop> tabs;
            for (const TabStop &tab : std::as_const(style.tabStops)) {
                if (isListTab(tab)) {
                    tabs.append(tab);
                }
            }
            tabs.append(own);
            sortTabs(tabs);
            style.tabStops = tabs;
            return true;
        },
        QStringLiteral("Tab Stops"));
}

bool CCTextView::changeParagraphStyles(const std::function<bool(ParagraphStyle &)> &changed,
                                       const QString &actionName)
{
    TextStorage *storage = textStorage();
    if (!storage) {
        return false;
    }
    // Typing goes on with the new style.
    Attributes typing = typingAttributes();
    ParagraphStyle typingStyle = TextFormats::paragraphStyleOf(typing);
    const bool typingChanged = changed(typingStyle);
    if (typingChanged) {
        typing.insert(A::Paragraph, QVariant::fromValue(typingStyle));
    }

    const QList<Range> paragraphs = selectedParagraphs();
    QList<std::pair<Range, ParagraphStyle>> updates;
    for (const Range &paragraph : paragraphs) {
        ParagraphStyle style =
            TextFormats::paragraphStyleOf(storage->attributesAt(paragraph.location));
        if (changed(style)) {
            updates.append({paragraph, style});
        }
    }
    if (!updates.isEmpty()) {
        commitTyping();
        registerRestore(storage->attributedString(), actionName);
        storage->beginEditing();
        for (const auto &[range, style] : std::as_const(updates)) {
            storage->addAttribute(range, A::Paragraph, QVariant::fromValue(style));
        }
        storage->endEditing();
        m_sessionStart = storage->attributedString();
        textDidChange();
    }
    if (typingChanged) {
        setTypingAttributes(typing);
    }
    setNeedsDisplay();
    return typingChanged || !updates.isEmpty();
}

bool CCTextView::addTabStop(const TabStop &tab)
{
    if (!std::isfinite(tab.location) || tab.location < 0.0) {
        return false;
    }
    return changeTabStops([&tab](QList<TabStop> &tabs) {
        // A stop at the same place gives way to the new one.
        tabs.removeIf([&tab](const TabStop &t) {
            return std::abs(t.location - tab.location) < kSameTabLocation;
        });
        tabs.append(tab);
        sortTabs(tabs);
        return true;
    });
}

bool CCTextView::removeTabStop(const TabStop &tab)
{
    return changeTabStops([&tab](QList<TabStop> &tabs) {
        const auto at = std::find_if(tabs.begin(), tabs.end(),
                                     [&tab](const TabStop &t) { return sameTab(t, tab); });
        if (at == tabs.end()) {
            return false;
        }
        tabs.erase(at);
        return true;
    });
}

bool CCTextView::rulerChangeAllowed(Range *fieldRun)
{
    TextStorage *storage = textStorage();
    if (highlightedField() == 0 || !storage) {
        return true;
    }
    // With a field highlighted the change counts only while the selection lies in a field.
    const qsizetype at = std::min(selectedRange().location, storage->length() - 1);
    if (at < 0 || !storage->attribute(A::TextTag, at, fieldRun).isValid()) {
        setNeedsDisplay();
        return false;
    }
    return true;
}

void CCTextView::spreadFieldStyle(const Range &fieldRun)
{
    TextStorage *storage = textStorage();
    if (highlightedField() == 0 || !storage || fieldRun.length <= 0) {
        return;
    }
    const QVariant style = storage->attribute(A::Paragraph, fieldRun.location);
    if (style.isValid()) {
        storage->addAttribute({0, storage->length()}, A::Paragraph, style);
        m_sessionStart = storage->attributedString();
    }
}

bool CCTextView::moveTabStop(const TabStop &tab, double newLocation)
{
    if (!std::isfinite(newLocation) || newLocation < 0.0) {
        return false;
    }
    Range fieldRun;
    if (!rulerChangeAllowed(&fieldRun)) {
        return false;
    }
    const bool moved = changeTabStops([&tab, newLocation](QList<TabStop> &tabs) {
        const auto at = std::find_if(tabs.begin(), tabs.end(),
                                     [&tab](const TabStop &t) { return sameTab(t, tab); });
        if (at == tabs.end()) {
            return false;
        }
        at->location = newLocation;
        sortTabs(tabs);
        return true;
    });
    if (moved) {
        spreadFieldStyle(fieldRun);
    }
    setNeedsDisplay();
    return moved;
}

CCTextView::Indents CCTextView::rulerIndents()
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return {};
    }
    const QList<Range> paragraphs = selectedParagraphs();
    const ParagraphStyle style = TextFormats::paragraphStyleOf(
        paragraphs.isEmpty() ? typingAttributes() : storage->attributesAt(paragraphs.first().location));
    return {style.firstLineHeadIndent, style.headIndent, style.tailIndent};
}

bool CCTextView::setIndent(Indent which, double value)
{
    if (!std::isfinite(value)) {
        return false;
    }
    value = which == Indent::Tail ? std::min(value, 0.0) : std::max(value, 0.0);
    Range fieldRun;
    if (!rulerChangeAllowed(&fieldRun)) {
        return false;
    }
    const bool changed = changeParagraphStyles(
        [which, value](ParagraphStyle &style) {
            double &indent = which == Indent::FirstLineHead ? style.firstLineHeadIndent
                             : which == Indent::Head        ? style.headIndent
                                                            : style.tailIndent;
            if (indent == value) {
                return false;
            }
            indent = value;
            return true;
        },
        QStringLiteral("Indents"));
    if (changed) {
        spreadFieldStyle(fieldRun);
    }
    setNeedsDisplay();
    return changed;
}

} // namespace lw
