/*
 * Applies changes to one attributed string and tells the layout managers, then the delegate, that
 * it changed. The editing methods clamp their range, change m_string and report to edited, which
 * merges the change with one still pending. processEditing then publishes the result, at once or,
 * while a batch is open, at the outermost endEditing. The paragraph functions work on plain text,
 * and fixAttributesInRange uses them to even out paragraph styles.
 */
#include "TextStorage.h"

#include "CCLayoutManager.h"

#include <algorithm>

namespace lw {

namespace {

using RangeTextStorage = TextStorage::Range;

bool isParagraphEndTextStorage(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085);
}

// The smallest range covering both, including any gap between them: {2, 3} and {8, 1} give {2, 7}.
RangeTextStorage unite(RangeTextStorage a, RangeTextStorage b)
{
    const qsizetype start = std::min(a.location, b.location);
    return {start, std::max(a.end(), b.end()) - start};
}

} // namespace

TextStorage::TextStorage() = default;

TextStorage::TextStorage(const AttributedString &string) : m_string(string) {}

TextStorage::~TextStorage()
{
    // The managers outlive us only as owners of containers; they must not reach back.
    const QList<CCLayoutManager *> managers = m_layoutManagers;
    // Runs over a copy, so a manager may take itself off the list while it is being detached.
    for (CCLayoutManager *manager : managers) {
        manager->setTextStorage(nullptr);
    }
}

QList<TextStorage::Paragraph> TextStorage::paragraphs(const QString &text)
{
    QList<Paragraph> out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!isParagraphEndTextStorage(c)) {
            continue;
        }
        qsizetype terminator = 1;
        // "\r\n" ends one paragraph, not two: "a\r\nb" gives {0, 1, 2} and {3, 1, 0}.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            terminator = 2;
        }
        out.append(Paragraph{start, i - start, terminator});
        i += terminator - 1;
        start = i + 1;
    }
    if (start < n) {
        out.append(Paragraph{start, n - start, 0});
    }
    return out;
}

TextStorage::Paragraph TextStorage::paragraphAt(const QString &text, qsizetype pos)
{
    const QList<Paragraph> all = paragraphs(text);
    for (const Paragraph &p : all) {
        if (pos < p.end()) {
            return p;
        }
    }
    // A position at or past the end belongs to the last paragraph if that one is unterminated.
    // After a final terminator, or in an empty text, it gets an empty paragraph at the end of the
    // text.
    if (!all.isEmpty() && all.last().terminatorLength == 0) {
        return all.last();
    }
    return Paragraph{text.size(), 0, 0};
}

// Cuts a range to the text: with 12 characters, {8, 10} becomes {8, 4} and {-2, 5} becomes {0, 3}.
// A negative length counts as zero, and a location past the end gives an empty range there.
RangeTextStorage TextStorage::clamp(RangeTextStorage range) const
{
    const qsizetype n = length();
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, n);
    const qsizetype end =
        std::clamp<qsizetype>(range.location + std::max<qsizetype>(0, range.length), start, n);
    return {start, end - start};
}

void TextStorage::beginEditing()
{
    ++m_editingDepth;
}

void TextStorage::endEditing()
{
    // An endEditing without its beginEditing is ignored, so the depth never drops below zero.
    if (m_editingDepth == 0) {
        return;
    }
    if (--m_editingDepth == 0 && m_pending) {
        processEditing();
    }
}

void TextStorage::edited(RangeTextStorage range, qsizetype delta)
{
    if (m_pending) {
        // The earlier range shifts with the new change when it lies behind it.
        RangeTextStorage earlier = m_pendingRange;
        // range.length - delta is the length that was replaced, so the right side is the old end
        // of the new change. With {10, 2} pending, inserting 3 characters at 4 reports {4, 3} and
        // delta 3; 10 >= 4, so the earlier range moves to {13, 2} and the union is {4, 11}.
        if (earlier.location >= range.location + range.length - delta) {
            earlier.location += delta;
        }
        m_pendingRange = unite(earlier, range);
        m_pendingDelta += delta;
    } else {
        m_pending = true;
        m_pendingRange = range;
        m_pendingDelta = delta;
    }
    if (m_editingDepth == 0) {
        processEditing();
    }
}

void TextStorage::processEditing()
{
    // Cleared before anyone is told, so that an edit made from a callback starts a new pending
    // change instead of merging into this one.
    m_pending = false;
    m_lastEdited = clamp(m_pendingRange);
    m_lastDelta = m_pendingDelta;
    ++m_changeCount;
    // A copy again, as a callback may add or remove managers. The range, delta and count are set
    // by now, so callbacks can read them.
    const QList<CCLayoutManager *> managers = m_layoutManagers;
    for (CCLayoutManager *manager : managers) {
        manager->textStorageDidChange();
    }
    if (m_delegate) {
        m_delegate->textStorageDidProcessEditing(*this);
    }
}

void TextStorage::setAttributedString(const AttributedString &string)
{
    // Taken before the assignment, while length() still gives the old length.
    const qsizetype delta = string.length() - length();
    m_string = string;
    edited({0, length()}, delta);
}

void TextStorage::replaceCharacters(RangeTextStorage range, const QString &text)
{
    // No early return for an empty range, unlike in the attribute methods: replacing nothing is
    // how text is inserted. The clamped length also has to be the one really removed, or the delta
    // would be wrong.
    range = clamp(range);
    m_string.replace(range, text);
    edited({range.location, text.size()}, text.size() - range.length);
}

void TextStorage::replaceCharacters(RangeTextStorage range, const AttributedString &text)
{
    range = clamp(range);
    m_string.replace(range, text);
    edited({range.location, text.length()}, text.length() - range.length);
}

void TextStorage::setAttributes(RangeTextStorage range, const Attributes &attributes)
{
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    m_string.setAttributes(range, attributes);
    edited(range, 0);
}

void TextStorage::addAttribute(RangeTextStorage range, const QString &name, const QVariant &value)
{
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    m_string.addAttribute(range, name, value);
    edited(range, 0);
}

void TextStorage::addAttributes(RangeTextStorage range, const Attributes &attributes)
{
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    m_string.addAttributes(range, attributes);
    edited(range, 0);
}

void TextStorage::removeAttribute(RangeTextStorage range, const QString &name)
{
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    m_string.removeAttribute(range, name);
    edited(range, 0);
}

void TextStorage::fixAttributesInRange(RangeTextStorage range)
{
    range = clamp(range);
    const QString &text = string();
    bool changed = false;
    for (const Paragraph &p : paragraphs(text)) {
        // Skips paragraphs that the range does not meet. In "ab\ncd", {0, 3} ends where the second
        // paragraph starts and leaves it alone, while the empty range {3, 0} does pick it.
        if (p.end() <= range.location || p.start > range.end() ||
            (p.start == range.end() && range.length > 0)) {
            continue;
        }
        const QVariant first = m_string.attribute(TextAttribute::Paragraph, p.start);
        RangeTextStorage same;
        m_string.attribute(TextAttribute::Paragraph, p.start, &same);
        // The first character's value already reaches the paragraph's end. Skipping it means that
        // a second pass over fixed text changes nothing and notifies nobody.
        if (same.end() >= p.end()) {
            continue;
        }
        m_string.addAttribute(p.range(), TextAttribute::Paragraph, first);
        changed = true;
    }
    if (changed) {
        edited(range, 0);
    }
}

void TextStorage::addLayoutManager(CCLayoutManager *manager)
{
    // Only registers the manager, without calling it. Refusing duplicates keeps it to one notice
    // per processed change.
    if (manager && !m_layoutManagers.contains(manager)) {
        m_layoutManagers.append(manager);
    }
}

void TextStorage::removeLayoutManager(CCLayoutManager *manager)
{
    m_layoutManagers.removeAll(manager);
}

} // namespace lw
