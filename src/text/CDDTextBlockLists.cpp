// CDDTextBlock: lists, data fields, hyphenation and vertical text.
#include "CDDTextBlock.h"

#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CCTextList.h"
#include "CCTextTagAttribute.h"
#include "CCVerticalTextLayout.h"
#include "TextFormats.h"
#include "TextHyphenator.h"
#include "TextStorage.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>

namespace lw {

namespace {

namespace A = TextAttribute;

// Stands for text outside every data field in copyAttributesToString. The other keys there are
// decimal tag numbers, so this wording cannot collide with one of them.
const QString kDefaultAttributesKey = QStringLiteral("Default Attributes Key");

// Hides the storage's delegate (the editor) for the scope and puts it back on every way out.
class DelegateHidden
{
public:
    // The delegate is remembered before it is cleared, and the storage is held by reference, so it
    // has to outlive this object. Copying is disabled because a second copy would put the delegate
    // back a second time, possibly too early.
    explicit DelegateHidden(TextStorage &storage) : m_storage(storage), m_saved(storage.delegate())
    {
        m_storage.setDelegate(nullptr);
    }
    ~DelegateHidden() { m_storage.setDelegate(m_saved); }
    DelegateHidden(const DelegateHidden &) = delete;
    DelegateHidden &operator=(const DelegateHidden &) = delete;

private:
    TextStorage &m_storage;
    TextStorageDelegate *m_saved;
};

// Reads the list value out of a run's attributes. A missing attribute yields an invalid variant
// and so no list. The exact type is compared as well as convertibility, so a value of another type
// that merely converts is not taken for a list.
std::optional<TextListValue> listOf(const AttributedString::Attributes &attributes)
{
    const QVariant value = attributes.value(A::TextList);
    if (value.canConvert<TextListValue>() && value.userType() == qMetaTypeId<TextListValue>()) {
        return value.value<TextListValue>();
    }
    return std::nullopt;
}

// List tabs are told from the paragraph's own stops by this option alone, not by position. A stop
// without the option reads as false.
bool isListTabTextBlockLists(const ParagraphStyle::TabStop &tab)
{
    return tab.options.value(A::TextListTabOption).toBool();
}

} // namespace

int CDDTextBlock::tagOf(const Attributes &attributes)
{
    return textTagOf(attributes.value(A::TextTag));
}

// Paragraphs -------------------------------------------------------------------------------------

QList<CDDTextBlock::Range> CDDTextBlock::paragraphsRangeForRange(Range range) const
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return {};
    }
    if (storage->isEmpty()) {
        return {Range{0, 0}};
    }
    // A caret has length 0 and would overlap nothing, so it is widened to one character and
    // selects the paragraph of the character after it. With paragraphs 0 to 5 and 5 to 9, a caret
    // at 5 becomes 5 to 6 and matches only the second, because the ends are exclusive.
    const Range wanted{range.location, std::max<qsizetype>(range.length, 1)};
    QList<Range> out;
    const QList<TextStorage::Paragraph> paragraphs = TextStorage::paragraphs(storage->string());
    for (const TextStorage::Paragraph &p : paragraphs) {
        if (p.start < wanted.end() && wanted.location < p.end()) {
            out.append(p.range());
        }
    }
    // A position at or past the end of the text overlaps no paragraph, for example a caret at 9 in
    // the text above; it counts as being in the last one.
    if (out.isEmpty() && !paragraphs.isEmpty()) {
        out.append(paragraphs.last().range());
    }
    return out;
}

QList<AttributedString> CDDTextBlock::paragraphsForRange(Range range) const
{
    QList<AttributedString> out;
    const TextStorage *storage = textStorage();
    // The storage needs no null check here: without one the range list is empty and the body never
    // runs. An empty storage gives one range of length 0, hence one empty string.
    for (const Range &r : paragraphsRangeForRange(range)) {
        out.append(storage->attributedString().mid(r));
    }
    return out;
}

QList<CDDTextBlock::Range> CDDTextBlock::paragraphsRangeForSelection() const
{
    const TextView *editor = getEditor();
    // Without an editor the empty range at 0 selects the first paragraph only, not the whole text.
    // Callers that want everything when not editing pass the full range themselves.
    return paragraphsRangeForRange(editor ? selectionOrAll() : Range{0, 0});
}

// Lists ------------------------------------------------------------------------------------------

std::optional<TextListValue> CDDTextBlock::selectedTextList() const
{
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return std::nullopt;
    }
    // Only the first character of each paragraph is looked at, since that is where the marker
    // sits. The first list found wins, even if later paragraphs belong to another one. Ranges of
    // length 0 are skipped because they have no character to read.
    const QList<Range> paragraphs = isEditing() ? paragraphsRangeForSelection()
                                                : paragraphsRangeForRange({0, storage->length()});
    for (const Range &p : paragraphs) {
        if (p.length == 0) {
            continue;
        }
        if (std::optional<TextListValue> list = listOf(storage->attributesAt(p.location))) {
            return list;
        }
    }
    return std::nullopt;
}

int CDDTextBlock::GetListType() const
{
    const std::optional<TextListValue> list = selectedTextList();
    return list ? list->listType() : 0;
}

// Builds the paragraph style of a list item from the paragraph's present style: two flagged tab
// stops in front, and wrapped lines indented to the second. It can be applied again to an item
// without moving its stops further.
ParagraphStyle CDDTextBlock::listParagraphStyle(const Attributes &attributes) const
{
    ParagraphStyle style = TextFormats::paragraphStyleOf(attributes);
    // The list tabs count as present when one of the first two stops carries the list option; with
    // fewer than two stops they are added.
    const bool present = style.tabStops.size() > 1 &&
                         (isListTabTextBlockLists(style.tabStops.at(0)) || isListTabTextBlockLists(style.tabStops.at(1)));
    if (!present) {
        const QVariantMap options{{A::TextListTabOption, true}};
        // The second tab is prepended first, so that the first tab ends up at index 0 and the
        // second at index 1, which the loop and the head indent below rely on.
        style.tabStops.prepend({m_bulletTab2, ParagraphStyle::TabStop::LeftTab, options});
        style.tabStops.prepend({m_bulletTab1, ParagraphStyle::TabStop::LeftTab, options});
        // The paragraph's own stops make room for the marker once, when the list tabs arrive;
        // a paragraph that keeps its list tabs keeps its stops where they are.
        const double shift = m_bulletTab1 + m_bulletTab2;
        // Starts at 2 to leave the two new list tabs alone. With tabs at 10 and 35, an own stop at
        // 72 moves by 45 to 117.
        for (qsizetype i = 2; i < style.tabStops.size(); ++i) {
            style.tabStops[i].location += shift;
        }
    }
    // Taken from the style rather than from the block's setting, so a paragraph that kept its list
    // tabs is indented to its own second stop.
    style.headIndent = style.tabStops.at(1).location;
    return style;
}

// Takes one of three ways. With no list in the selection (or the whole text when not editing) it
// makes one by inserting markers. Type 0 on a paragraph that is only a marker deletes that
// paragraph. Otherwise it puts the retyped list on the selected items and leaves the markers to
// updateTextList.
void CDDTextBlock::SetListType(int type)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    // Stays in force until the method returns, so the edits made by updateTextList and the caret
    // change below also run with the delegate hidden.
    DelegateHidden hidden(*storage);
    std::optional<TextListValue> list = selectedTextList();
    if (!list) {
        if (type == 0) {
            return;
        }
        TextListValue made(type);
        const bool editing = isEditing();
        const QList<Range> paragraphs = editing ? paragraphsRangeForSelection()
                                                : paragraphsRangeForRange({0, storage->length()});
        // The ranges were collected before any insertion, so each start is moved by the markers
        // inserted so far. With ranges 0 to 6 and 6 to 10 and markers of 3 characters, the second
        // paragraph is handled at 9.
        qsizetype shift = 0;
        int count = 0;
        storage->beginEditing();
        for (const Range &p : paragraphs) {
            const qsizetype start = p.location + shift;
            if (p.length == 0) {
                continue;
            }
            // The marker copies the attributes of the paragraph's first character, so it looks
            // like the text it precedes. The field tag is dropped, or a marker in front of a data
            // field would count as part of that field.
            Attributes marker = storage->attributesAt(start);
            marker.insert(A::TextList, QVariant::fromValue(made));
            marker.remove(A::TextTag);
            const QString text = bulletMarkerForLineNumber(made, count);
            if (!text.isEmpty()) {
                storage->replaceCharacters({start, 0}, AttributedString(text, marker));
            }
            const ParagraphStyle style = listParagraphStyle(marker);
            // Only the marker carries the list attribute, but the paragraph style has to cover
            // marker and text together. The length therefore includes the inserted characters.
            storage->addAttribute({start, p.length + text.size()}, A::Paragraph,
                                  QVariant::fromValue(style));
            ++count;
            shift += text.size();
        }
        storage->endEditing();
        if (editing && !paragraphs.isEmpty()) {
            const Range last = paragraphs.last();
            // The old end of the last paragraph is moved by all inserted markers: in the example
            // above, 10 plus 6 gives 16. The clamp keeps the caret inside the text.
            const qsizetype caret = std::min(last.end() + shift, storage->length());
            getEditor()->setSelectedRange({caret, 0});
        }
        return;
    }

    const QList<Range> selected = paragraphsRangeForSelection();
    if (type == 0 && !selected.isEmpty()) {
        // A paragraph that is nothing but a marker of the list goes away.
        const Range first = selected.first();
        Range run;
        const QVariant value = storage->attribute(A::TextList, first.location, &run);
        const std::optional<TextListValue> here = listOf({{A::TextList, value}});
        // The run of the list attribute equals the paragraph only if every character, a line end
        // included, carries it, which means that no text follows the marker. Only the first
        // selected paragraph is tested.
        if (first.length > 0 && here && *here == *list && run == first) {
            storage->replaceCharacters(first, QString());
            return;
        }
    }

    // Changes the local copy only; the storage gets the new value through the attributes written
    // in the loop and in updateTextList.
    list->setListType(type);
    storage->beginEditing();
    // Counts the single characters inserted below, because the ranges date from before the edits.
    // After one insertion, a paragraph recorded at 12 is found at 13.
    qsizetype inserted = 0;
    for (const Range &p : selected) {
        const Range paragraph{p.location + inserted, p.length};
        if (paragraph.length == 0) {
            continue;
        }
        const Range run = firstRunOfParagraph(paragraph);
        Attributes attributes = storage->attributesAt(paragraph.location);
        const std::optional<TextListValue> own = listOf(attributes);
        attributes.insert(A::TextList, QVariant::fromValue(*list));
        if (own && *own == *list) {
            storage->replaceCharacters({paragraph.location, 0},
                                       AttributedString(QStringLiteral(" "), attributes));
            ++inserted;
        } else if (own) {
            // Replaces attributes without changing the length, so the running offset stays as it
            // is.
            storage->setAttributes(run, attributes);
        }
        // A paragraph of no list keeps all of its text; renumbering makes it an item when it
        // lies between items of the list.
    }
    storage->endEditing();
    updateTextList(*list);
}

// Renumbers one list in a single walk from the start of the text, counting items from 0. Existing
// markers are rewritten, and a paragraph lying between two items becomes an item too. For item,
// plain, item, plain, the first three get numbers 0, 1 and 2, and the last stays plain because no
// item follows it.
void CDDTextBlock::updateTextList(const TextListValue &list)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    storage->beginEditing();
    // Whether some paragraph from `from` on is an item of the list.
    const auto itemFollows = [storage, &list](qsizetype from) {
        const QList<TextStorage::Paragraph> rest = TextStorage::paragraphs(storage->string());
        for (const TextStorage::Paragraph &p : rest) {
            if (p.start >= from && p.contentLength + p.terminatorLength > 0) {
                const std::optional<TextListValue> own = listOf(storage->attributesAt(p.start));
                if (own && *own == list) {
                    return true;
                }
            }
        }
        return false;
    };

    bool met = false;
    int count = 0;
    qsizetype pos = 0;
    while (pos < storage->length()) {
        // Found again from the current text at each step, because the marker changes made so far
        // have moved everything behind them.
        const TextStorage::Paragraph p = TextStorage::paragraphAt(storage->string(), pos);
        const Range paragraph = p.range();
        const Range run = firstRunOfParagraph(paragraph);
        Attributes attributes = storage->attributesAt(paragraph.location);
        const std::optional<TextListValue> own = listOf(attributes);
        qsizetype delta = 0;
        if (own && *own == list) {
            met = true;
            attributes.insert(A::TextList, QVariant::fromValue(list));
            attributes.remove(A::TextTag);
            const QString marker = bulletMarkerForLineNumber(list, count);
            // The marker run may hold the line end of an empty item: keep that.
            const qsizetype contentEnd = std::min(run.end(), p.start + p.contentLength);
            const Range markerRange{run.location, contentEnd - run.location};
            storage->replaceCharacters(markerRange, AttributedString(marker, attributes));
            // May be negative. A marker growing from 3 to 4 characters gives 1, and the next
            // paragraph then starts one character later than before.
            delta = marker.size() - markerRange.length;
            ++count;
        } else if (met && itemFollows(paragraph.end())) {
            attributes.insert(A::TextList, QVariant::fromValue(list));
            attributes.remove(A::TextTag);
            const QString marker = bulletMarkerForLineNumber(list, count);
            storage->replaceCharacters({paragraph.location, 0}, AttributedString(marker, attributes));
            const ParagraphStyle style = listParagraphStyle(attributes);
            storage->addAttribute({paragraph.location, paragraph.length + marker.size()},
                                  A::Paragraph, QVariant::fromValue(style));
            delta = marker.size();
            ++count;
        }
        // Moves to the start of the next paragraph in the edited text. The lower bound guarantees
        // progress even when a shorter marker pulls the end back to the current position.
        pos = std::max(paragraph.end() + delta, pos + 1);
    }

    // The empty line after a final line break shows the next marker.
    const QString &text = storage->string();
    if (!text.isEmpty() && (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')) ||
                            text.endsWith(QChar(0x2029)) || text.endsWith(QChar(0x85)))) {
        const QList<Range> all = paragraphsRangeForRange({0, storage->length()});
        const Range last = all.isEmpty() ? Range{} : all.last();
        Attributes attributes = storage->attributesAt(last.location);
        const std::optional<TextListValue> own = listOf(attributes);
        // The list is read from the last paragraph itself, so it need not be the one passed in.
        // Type 0 adds no marker.
        if (own && own->listType() != 0 && last.end() == storage->length()) {
            attributes.insert(A::TextList, QVariant::fromValue(*own));
            storage->replaceCharacters(
                {storage->length(), 0},
                AttributedString(bulletMarkerForLineNumber(*own, int(all.size())), attributes));
        }
    }
    storage->endEditing();
}

// Data fields ------------------------------------------------------------------------------------

QStringList CDDTextBlock::containDataFields() const
{
    QStringList out;
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return out;
    }
    for (const AttributedString::Run &run : storage->attributedString().runs()) {
        // Tested separately because tagOf gives 0 for a run without a tag, which would otherwise
        // put a field "0" in the result. Runs tagged 7, none, 3, 7 give "7", "3".
        if (!isTextTag(run.attributes.value(A::TextTag))) {
            continue;
        }
        const QString tag = QString::number(tagOf(run.attributes));
        if (!out.contains(tag)) {
            out.append(tag);
        }
    }
    return out;
}

void CDDTextBlock::SetHighlightedDataField(int tag)
{
    // The value is kept by the layout manager, not by the block, so all linked blocks share one
    // highlighted field. Without a manager the call has no effect and the getter gives 0.
    if (CCLayoutManager *manager = layoutManager()) {
        manager->setHighlightedDataField(tag);
    }
}

int CDDTextBlock::GetHighlightedDataField() const
{
    const CCLayoutManager *manager = layoutManager();
    return manager ? manager->getHighlightedDataField() : 0;
}

// Works in two passes: first it collects one set of attributes per field and one for plain text
// from this block, then it merges the fitting set into each run of the target. The target's
// characters and tags stay unchanged.
void CDDTextBlock::copyAttributesToString(AttributedString *target) const
{
    if (!target) {
        qWarning("Attempt to set attribs to not mutable string!");
        return;
    }
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    QHash<QString, Attributes> templates;
    QStringList order;
    for (const AttributedString::Run &run : storage->attributedString().runs()) {
        // List markers are left out, so that their list attribute is not spread over the target's
        // text.
        if (run.attributes.contains(A::TextList)) {
            continue;
        }
        const QString key = isTextTag(run.attributes.value(A::TextTag))
                                ? QString::number(tagOf(run.attributes))
                                : kDefaultAttributesKey;
        if (!templates.contains(key)) {
            templates.insert(key, run.attributes);
            order.append(key);
        }
    }
    // When the text consists of fields only, the first field's look also serves for plain text,
    // without its tag, so that plain runs do not turn into fields.
    if (!templates.contains(kDefaultAttributesKey) && !order.isEmpty()) {
        Attributes fallback = templates.value(order.first());
        fallback.remove(A::TextTag);
        templates.insert(kDefaultAttributesKey, fallback);
    }
    if (target->isEmpty()) {
        return;
    }
    if (target->attributesAt(0).contains(A::Paragraph)) {
        // The attributes are merged in below, not replaced, so an old paragraph style would
        // survive wherever the template has none.
        target->removeAttribute({0, target->length()}, A::Paragraph);
    }
    qsizetype pos = 0;
    for (const AttributedString::Run &run : target->runs()) {
        const Range range{pos, run.length};
        pos += run.length;
        QString key = kDefaultAttributesKey;
        if (isTextTag(run.attributes.value(A::TextTag))) {
            const QString tag = QString::number(tagOf(run.attributes));
            // A field unknown to this block is styled like plain text. If the block has only field
            // 7, a target run of field 9 takes the default attributes and remains field 9.
            if (templates.contains(tag)) {
                key = tag;
            }
        }
        // Happens only when every run of the block's text is a list marker: in any other case the
        // default key was filled above.
        if (!templates.contains(key)) {
            continue;
        }
        Attributes added = templates.value(key);
        // The run stays the field it is.
        added.remove(A::TextTag);
        target->addAttributes(range, added);
    }
}

// Hyphenation and vertical text ------------------------------------------------------------------

void CDDTextBlock::SetHyphenation(bool on)
{
    // Text without a language takes the user's now, so that the saved document hyphenates
    // the same way on every machine.
    TextStorage *storage = textStorage();
    if (on && storage && storage->length() > 0) {
        const QString language = TextHyphenator::userLanguage();
        // Ranges are gathered first and marked afterwards, so the walk does not run over
        // attributes it is changing. Adding an attribute keeps the length, so the ranges remain
        // valid. If all text already has a language, no edit is opened.
        QList<Range> unmarked;
        for (qsizetype pos = 0; pos < storage->length();) {
            Range run;
            const QVariant value = storage->attribute(TextAttribute::Language, pos, &run);
            // A run that does not reach beyond the position would keep the loop in place forever.
            if (run.end() <= pos) {
                break;
            }
            if (TextHyphenator::languageOf(value).isEmpty()) {
                unmarked.append({pos, run.end() - pos});
            }
            pos = run.end();
        }
        if (!unmarked.isEmpty()) {
            storage->beginEditing();
            for (const Range &range : unmarked) {
                storage->addAttribute(range, TextAttribute::Language, language);
            }
            storage->endEditing();
        }
    }
    if (CCLayoutManager *manager = layoutManager()) {
        // The factor is set before the change is reported, so that a layout made in answer already
        // uses it. It belongs to the layout manager and thus applies to the whole chain. Switching
        // off leaves the language marks in the text.
        manager->setHyphenationFactor(on ? 1.0f : 0.0f);
        manager->textContainerChangedGeometry(m_container.get());
    }
    invalidateVTextLayout();
}

bool CDDTextBlock::IsHyphenation() const
{
    const CCLayoutManager *manager = layoutManager();
    // Factors below 0.05 count as off, so the comparison does not depend on an exact zero.
    return manager && manager->hyphenationFactor() >= 0.05f;
}

// Does nothing for horizontal text, and an earlier vertical layout is then left as it is.
void CDDTextBlock::invalidateVTextLayout()
{
    if (!m_verticalForms) {
        return;
    }
    const TextStorage *storage = textStorage();
    m_verticalLayout = std::make_unique<CCVerticalTextLayout>(
        storage ? storage->attributedString() : AttributedString());
    // Storage and change count are recorded together with the copy just laid out. Drawing compares
    // them to find out that the text was edited or replaced since; updating the layout without
    // them would defeat that check.
    m_verticalStorage = storage;
    m_verticalChangeCount = storage ? storage->changeCount() : 0;
}

} // namespace lw
