/*
 * Breaks the text of a storage into lines, places them one below another through a row of
 * containers, and answers questions of position and drawing from the result. Edits and container
 * changes mostly just mark state as stale; the next query calls ensureLayout, which runs layout().
 * That keeps or makes one QTextLayout per paragraph and records a LineFragment for each placed
 * line, in text order. Fragments name their paragraph, line and container by index, so they hold
 * until the next layout. Glyph indexes here are character indexes of the storage, while a
 * QTextLayout's text may hold extra soft hyphens, so positions are converted wherever the two
 * meet.
 */
#include "CCLayoutManager.h"

#include "TextContainer.h"
#include "TextFormats.h"
#include "MissingGlyphReport.h"
#include "TextHyphenator.h"
#include "Typesetter.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace lw {

namespace {

using RangeLayoutManager = CCLayoutManager::Range;

// One hook shared by all managers of the process, built on first use so that it exists whatever
// the order of static initialisation. It starts empty, so a caller has to test it before calling.
std::function<void()> &canvasRedrawHook()
{
    static std::function<void()> hook;
    return hook;
}

// Shared and empty at first like the hook above, but called with the manager whose layout has just
// ended.
std::function<void(CCLayoutManager *)> &layoutDoneHook()
{
    static std::function<void(CCLayoutManager *)> hook;
    return hook;
}

bool meets(RangeLayoutManager a, RangeLayoutManager b)
{
    // Ranges are half open, so an empty one needs its own rule: it meets b when it lies in b or at
    // its start. {5, 0} meets {5, 3} but not {2, 3}, which ends at 5.
    if (a.length == 0) {
        return a.location >= b.location && a.location < b.end();
    }
    return a.location < b.end() && b.location < a.end();
}

// The height the paragraph style gives a line whose glyphs need `natural` points.
double styledLineHeight(double natural, const ParagraphStyle &style)
{
    // A style value of 0 or less counts as not set. The order matters: the multiple comes first,
    // and the maximum comes last and so wins over the minimum. With natural 12, multiple 1.5,
    // minimum 20 and maximum 16 the height goes 18, 20, 16.
    double h = natural;
    if (style.lineHeightMultiple > 0.0) {
        h *= style.lineHeightMultiple;
    }
    if (style.minimumLineHeight > 0.0) {
        h = std::max(h, style.minimumLineHeight);
    }
    if (style.maximumLineHeight > 0.0) {
        h = std::min(h, style.maximumLineHeight);
    }
    return h;
}

// Where a line's text starts in its fragment and how wide it may run: padding at both ends,
// the head indent of a first or a following line, the tail indent from the head (above 0) or
// from the end (0 or below).
std::pair<double, double> lineSpan(const QRectF &fragment, double padding,
                                   const ParagraphStyle &style, bool firstLine)
{
    const double indent = firstLine ? style.firstLineHeadIndent : style.headIndent;
    const double left = fragment.left() + padding + indent;
    double right = fragment.right() - padding;
    // In a fragment from 0 to 200 with padding 5 and indent 10, text starts at 15. A tail indent
    // of 100 ends it at 105 (width 90), one of -20 at 175 (width 160). A positive tail indent
    // counts from the padded edge, not from the indented start, and can't push the end past the
    // right padding.
    if (style.tailIndent > 0.0) {
        right = std::min(right, fragment.left() + padding + style.tailIndent);
    } else {
        right += style.tailIndent;
    }
    // Indents that cross would give a negative width; the line then gets 0.
    return {left, std::max(0.0, right - left)};
}

// Whether any character of the text is written right to left (or embeds or isolates such).
bool holdsRightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Direction belongs to the whole code point, so a surrogate pair is joined before the
        // lookup and its second half skipped. A lone surrogate is looked up as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (c < 0x0590) {
            continue; // Latin, Greek, Cyrillic and the rest before Hebrew
        }
        // The embedding, override and isolate marks lie above the limit of the shortcut, so they
        // reach this switch as letters of right-to-left scripts do.
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

// A Qt layout given new text keeps the formats it has seen; it is retired after this many, so
// that a long merge holds no growing list of them.
constexpr int kMaxLayoutReuses = 256;
// Bounds m_spareLayouts, the pool from which makeParagraph takes layouts. Those that find it full
// are destroyed with their paragraphs.
constexpr size_t kMaxSpareLayouts = 8;

// What makeParagraph derives from a paragraph's first attributes and the device. The last one made
// is kept in m_lastStart, so successive paragraphs with equal attributes on one device derive it
// once.
struct CCLayoutManager::ParagraphStart {
    AttributedString::Attributes attributes;
    const QPaintDevice *device = nullptr;
    ParagraphStyle style;
    QFont font; // for the layout
    double lineHeight = 0.0;
    QTextOption options[2]; // left to right, right to left
    QTextCharFormat format;
    // What TextFormats::charFormat reported for the first attributes. makeParagraph joins it with
    // the answers for the paragraph's other runs before it settles on an inkPen.
    bool plain = false;
    QPen inkPen;
};

// One paragraph with its broken lines, kept from one layout to the next while its text stays the
// same. It counts in two ways: offsets in the storage's paragraph, and positions in the layout's
// text, which also count the soft hyphens put in. The three methods below convert between them,
// and mixing the two shifts everything after the first hyphen.
struct CCLayoutManager::ParagraphLayout {
    // The place in the storage's text. When an edit before it moves the paragraph, this alone is
    // rewritten; hyphens and formats count from the paragraph's start and stay right.
    TextStorage::Paragraph paragraph;
    ParagraphStyle style;
    std::unique_ptr<QTextLayout> layout;
    // The device the layout was made for. After an edit, a paragraph whose device is no longer the
    // current one is made anew.
    const QPaintDevice *device = nullptr;
    // How often the QTextLayout has been given new text, carried along through the pool and held
    // against kMaxLayoutReuses.
    int uses = 0;
    bool rightToLeft = false;
    // No character of the paragraph runs right to left.
    bool leftToRightOnly = true;
    // Offsets in the paragraph before which the layout's text holds a soft hyphen (ascending).
    QList<qsizetype> softHyphens;
    // A paragraph of one plain format is laid out in its font alone (Qt resolves no formats
    // for it, laying out or drawing) and drawn with this pen of its ink; none otherwise.
    std::optional<QPen> inkPen;
    // The line height of the font where the paragraph starts: its first line's first guess.
    double firstLineHeight = 0.0;
    // Where its first line was placed from: the container and the height there.
    int placedContainer = -1;
    // Compared exactly with the running height after an edit: if container and height both match,
    // the old lines from here on are taken over.
    double placedY = 0.0;

    // Layout position of a boundary between characters (before any hyphen inserted there).
    int toLayout(qsizetype offset) const
    {
        // Counts hyphens strictly before the offset. With softHyphens {3, 6}, offset 3 gives 3 and
        // offset 6 gives 7.
        const auto before = std::lower_bound(softHyphens.begin(), softHyphens.end(), offset);
        return int(offset + (before - softHyphens.begin()));
    }
    // Layout position of the character at the offset (after a hyphen inserted before it).
    int glyphToLayout(qsizetype offset) const
    {
        // Counts a hyphen at the offset itself as well. With softHyphens {3, 6}, offset 3 gives 4
        // and offset 6 gives 8.
        const auto upTo = std::upper_bound(softHyphens.begin(), softHyphens.end(), offset);
        return int(offset + (upTo - softHyphens.begin()));
    }
    // The offset in the paragraph of a layout position.
    qsizetype toStorage(int position) const
    {
        qsizetype hyphensBefore = 0;
        for (qsizetype j = 0; j < softHyphens.size(); ++j) {
            // Hyphen j stands at layout position softHyphens[j] + j, as j others were put in
            // before it. With {3, 6} they stand at 3 and 7, so positions 3 and 4 both give offset
            // 3, and position 8 gives 6.
            if (softHyphens[j] + j < position) {
                ++hyphensBefore;
            }
        }
        return position - hyphensBefore;
    }
};

// A typesetter is present from the start, and setTypesetter replaces a null one by the default, so
// layout uses m_typesetter without a test.
CCLayoutManager::CCLayoutManager() : m_typesetter(std::make_unique<Typesetter>()) {}

CCLayoutManager::~CCLayoutManager()
{
    // Takes this manager off the storage's list while it is still whole. The containers are shared
    // and may outlive it, so their pointers back to it are cleared next.
    setTextStorage(nullptr);
    for (const std::shared_ptr<TextContainer> &container : m_containers) {
        containerLeft(container.get());
    }
}

void CCLayoutManager::containerLeft(TextContainer *container)
{
    // A container that already names another manager keeps it; only a pointer to this one is
    // cleared.
    if (container && container->layoutManager() == this) {
        container->setLayoutManager(nullptr);
    }
}

// Storage and containers ---------------------------------------------------------------------

void CCLayoutManager::setTextStorage(TextStorage *storage)
{
    // Setting the same storage again keeps the paragraphs and lines made from it.
    if (storage == m_storage) {
        return;
    }
    if (m_storage) {
        m_storage->removeLayoutManager(this);
    }
    m_storage = storage;
    if (m_storage) {
        m_storage->addLayoutManager(this);
    }
    // Paragraph positions, formats and a pending edit all refer to the old text, so none of them
    // may reach the next layout.
    invalidateContent();
}

void CCLayoutManager::addTextContainer(std::shared_ptr<TextContainer> container)
{
    insertTextContainer(std::move(container), int(m_containers.size()));
}

void CCLayoutManager::insertTextContainer(std::shared_ptr<TextContainer> container, int index)
{
    if (!container) {
        return;
    }
    // An index out of range means the end of the list.
    if (index < 0 || index > m_containers.size()) {
        index = int(m_containers.size());
    }
    // A container belongs to one manager at a time. The old one has to let go before
    // setLayoutManager below, because its removal clears the container's manager. The shared
    // pointer held here keeps the container alive in between.
    if (CCLayoutManager *previous = container->layoutManager(); previous && previous != this) {
        const int at = previous->indexOfTextContainer(container.get());
        if (at >= 0) {
            previous->removeTextContainerAtIndex(at);
        }
    }
    m_containers.insert(index, container);
    container->setLayoutManager(this);
    // m_contentValid is left alone: paragraphs don't depend on the containers, so they stay and
    // just their lines are placed again.
    m_layoutValid = false;
    m_placementValid = false;
    m_refitPending = false;
    renumberContainers(index);
}

std::shared_ptr<TextContainer> CCLayoutManager::removeTextContainerAtIndex(int index)
{
    if (index < 0 || index >= m_containers.size()) {
        return nullptr;
    }
    // The local pointer keeps the container alive while it is told to leave, and then hands it to
    // the caller. An index out of range gives null and changes nothing.
    std::shared_ptr<TextContainer> container = m_containers.takeAt(index);
    containerLeft(container.get());
    m_layoutValid = false;
    m_placementValid = false;
    m_refitPending = false;
    renumberContainers(index);
    return container;
}

int CCLayoutManager::indexOfTextContainer(const TextContainer *container) const
{
    // Compares identity. The -1 for a container of another manager matches no fragment, as their
    // container indexes start at 0.
    for (int i = 0; i < m_containers.size(); ++i) {
        if (m_containers[i].get() == container) {
            return i;
        }
    }
    return -1;
}

void CCLayoutManager::renumberContainers(int from)
{
    for (int i = std::max(0, from); i < m_containers.size(); ++i) {
        m_containers[i]->setIndex(i);
    }
}

void CCLayoutManager::setHyphenationFactor(float factor)
{
    // Hyphenation changes the text inside the layouts, so breaking lines again is not enough: the
    // paragraphs themselves have to be made anew.
    if (factor != m_hyphenationFactor) {
        m_hyphenationFactor = factor;
        invalidateContent();
    }
}

void CCLayoutManager::setHyphenationLanguage(const QString &language)
{
    if (language != m_hyphenationLanguage) {
        m_hyphenationLanguage = language;
        invalidateContent();
    }
}

void CCLayoutManager::setTypesetter(std::unique_ptr<Typesetter> typesetter)
{
    // Null brings back the default. The paragraphs stay, since a typesetter decides on the lines'
    // rectangles and not on their text.
    m_typesetter = typesetter ? std::move(typesetter) : std::make_unique<Typesetter>();
    m_layoutValid = false;
    m_placementValid = false;
    m_refitPending = false;
}

// Notices ----------------------------------------------------------------------------------------

void CCLayoutManager::textStorageDidChange()
{
    // Without a storage or paragraphs made from it there is nothing to keep, so the next layout
    // starts from scratch.
    if (!m_storage || !m_contentValid) {
        invalidateContent();
        return;
    }
    // Kept until the next layout, which makes only the paragraphs the edits met anew; edits
    // in between are joined as the storage joins those of one batch.
    const Range range = m_storage->editedRange();
    // The edited range is counted in the text after the edit and delta is the change in length, so
    // the replaced characters ended at range.end() - delta before it.
    const qsizetype delta = m_storage->changeInLength();
    if (m_edit.pending) {
        Range earlier = m_edit.range;
        // The earlier range was counted before this edit, so it moves along if it starts at or
        // after the end of the replaced text. With earlier {20, 3} and now {5, 4} with delta 2,
        // the replaced text ended at 7; the earlier range becomes {22, 3} and the two join to {5,
        // 20}.
        if (earlier.location >= range.location + range.length - delta) {
            earlier.location += delta;
        }
        const qsizetype start = std::min(earlier.location, range.location);
        m_edit.range = {start, std::max(earlier.end(), range.end()) - start};
        m_edit.delta += delta;
    } else {
        m_edit = {true, range, delta};
    }
    // m_placementValid keeps its value: while it is true, layout() may take over the lines the
    // edit did not touch.
    m_layoutValid = false;
    m_refitPending = false;
}

void CCLayoutManager::invalidateContent()
{
    // The full reset: no paragraph and no line is taken over. The pending edit goes too, since it
    // describes a change to paragraphs that no longer count.
    m_contentValid = false;
    m_layoutValid = false;
    m_refitPending = false;
    m_placementValid = false;
    m_sizeChangedAfterPlacement = false;
    m_edit = {};
}

void CCLayoutManager::textContainerChangedGeometry(TextContainer *container)
{
    // A container that changes while lines are being placed can't restart the run. layout() sets
    // m_layoutValid at its start, so clearing it here lasts and the next query lays out again.
    if (m_inLayout) {
        m_layoutValid = false;
        m_refitPending = false;
        m_placementValid = false;
        return;
    }
    if (m_layoutValid || m_refitPending) {
        // A size the lines did not fit keeps them for the next size: a measured text is put
        // back to its old frame before it takes the frame that fits it.
        const bool fits = refitToContainerSize(container);
        m_refitPending = !fits;
        m_layoutValid = fits;
        // Placement can be lost here but not regained: a size that fits again makes the lines
        // valid, yet layout() has to run once before an edit can build on them.
        m_placementValid = m_placementValid && fits;
    } else if (m_placementValid && m_edit.pending) {
        // Stale by an edit: whether the lines still fit the new size is judged when the text
        // is laid out (a measured text takes a huge size and its own back).
        m_sizeChangedAfterPlacement = true;
    } else {
        m_placementValid = false;
    }
}

bool CCLayoutManager::refitToContainerSize(const TextContainer *container)
{
    // Measuring grows a text's container and shrinks it back, twice per text: when every
    // paragraph is one left-aligned line that still fits, only the fragments' widths change and
    // the lines need not be broken again.
    if (!m_lastLayoutComplete || m_containers.size() != 1 ||
        m_containers.first().get() != container || !container->isSimpleRectangularTextContainer() ||
        typeid(*m_typesetter) != typeid(Typesetter) ||
        container->lineFragmentPadding() != m_lastLayoutPadding) {
        // The quick way is refused if text was left over, if there is another container or one
        // that is not a plain rectangle, if the typesetter is of a derived class, which may place
        // lines by rules of its own, or if the padding the lines were set with has changed.
        return false;
    }
    const double width = container->size().width();
    const double height = container->size().height();
    const double padding = container->lineFragmentPadding();
    // Written with a negation so that a width that is not a number is refused too.
    if (!(width > 0.0) || !std::isfinite(width)) {
        return false;
    }
    // A second line of the same paragraph means that it was wrapped; another width could break it
    // elsewhere, so that ends the quick way.
    std::vector<bool> seen(m_paragraphs.size(), false);
    // The empty line after a final terminator takes height as well and has to fit.
    double bottom = m_extraLineRect.isNull() ? 0.0 : m_extraLineRect.bottom();
    for (const LineFragment &f : m_fragments) {
        if (f.container != 0 || f.paragraph < 0 || size_t(f.paragraph) >= seen.size() ||
            seen[size_t(f.paragraph)] || f.rect.left() != 0.0) {
            return false;
        }
        seen[size_t(f.paragraph)] = true;
        const ParagraphLayout &paragraph = *m_paragraphs[size_t(f.paragraph)];
        const ParagraphStyle &style = paragraph.style;
        const QTextLayout &layout = *paragraph.layout;
        // Other alignments can place glyphs by the width of the line, so they take a full layout.
        // Natural counts as left just for paragraphs that run left to right.
        const bool leftAligned =
            style.alignment == ParagraphStyle::Left ||
            (style.alignment == ParagraphStyle::Natural && !paragraph.rightToLeft);
        if (!leftAligned) {
            return false;
        }
        if (layout.textOption().wrapMode() != QTextOption::NoWrap) {
            const QRectF fragment(0.0, f.rect.top(), width, f.rect.height());
            // Each paragraph has a single line at this point, so it is measured with the first
            // line's indent. Text that never wraps skips the test, as no width would break it.
            const double lineWidth = lineSpan(fragment, padding, style, true).second;
            if (layout.lineAt(f.line).naturalTextWidth() > lineWidth) {
                return false;
            }
        }
        bottom = std::max(bottom, f.rect.bottom());
    }
    if (bottom > height + TextContainer::kFitTolerance) {
        return false;
    }
    // Nothing is changed before every line has passed, so a refusal leaves the old lines whole for
    // the next size to try. The used rectangles stay, because left-aligned glyphs don't move.
    for (LineFragment &f : m_fragments) {
        f.rect.setWidth(width);
    }
    if (!m_extraLineRect.isNull()) {
        m_extraLineRect.setWidth(width);
    }
    return true;
}

void CCLayoutManager::didCompleteLayoutForTextContainer(TextContainer *container, bool atEnd)
{
    // Calls for a single full container are ignored; what counts is the call at the end of a
    // layout, whose container is null if text was left over or there are no containers.
    if (!atEnd) {
        return;
    }
    const bool enough = container != nullptr;
    if (enough == m_enoughContainers) {
        return;
    }
    // Stored before the last container is reported as changed. That report may mark the lines
    // stale; the layout that follows reaches the same answer and returns above, so the two don't
    // chase each other.
    m_enoughContainers = enough;
    if (!m_containers.isEmpty()) {
        textContainerChangedGeometry(m_containers.last().get());
    }
    if (const std::function<void()> &hook = canvasRedrawHook()) {
        hook();
    }
}

void CCLayoutManager::setCanvasRedrawHook(std::function<void()> hook)
{
    // Replaces the hook for all managers; an empty function turns it off.
    canvasRedrawHook() = std::move(hook);
}

void CCLayoutManager::setLayoutDoneHook(std::function<void(CCLayoutManager *)> hook)
{
    layoutDoneHook() = std::move(hook);
}

// Highlighting -----------------------------------------------------------------------------------

void CCLayoutManager::setHighlightedDataField(int tag)
{
    if (tag == m_highlightedTextTag) {
        return;
    }
    // A tag of 0 counts as no highlight. Changing or ending one redraws the view of each
    // container; starting one from 0 collapses the selection to its start instead.
    if (m_highlightedTextTag != 0) {
        for (const std::shared_ptr<TextContainer> &container : m_containers) {
            if (TextView *view = container->textView()) {
                view->setNeedsDisplay();
            }
        }
    } else {
        // The view holding the start of the selection: the selection is shared by all views
        // of the manager, so any view tells where it starts.
        TextView *first = nullptr;
        TextView *holder = nullptr;
        for (const std::shared_ptr<TextContainer> &container : m_containers) {
            TextView *view = container->textView();
            if (!view) {
                continue;
            }
            if (!first) {
                first = view;
            }
            // This may run a layout, as the ranges have to match the current text.
            const RangeLayoutManager glyphs = glyphRangeForTextContainer(container.get());
            const qsizetype start = view->selectedRange().location;
            // The end is included, so a selection behind the last character still finds a view.
            // With containers {0, 10} and {10, 5}, a start of 10 goes to the first, where the loop
            // stops.
            if (start >= glyphs.location && start <= glyphs.end()) {
                holder = view;
                break;
            }
        }
        // If the selection starts in text no container shows, the first view takes the change.
        if (TextView *view = holder ? holder : first) {
            view->setSelectedRange({view->selectedRange().location, 0});
        }
    }
    m_highlightedTextTag = tag;
}

// Layout -----------------------------------------------------------------------------------------

void CCLayoutManager::ensureLayout()
{
    // The second test stops a query made during a layout from starting another one inside it; such
    // a query sees the lines placed so far.
    if (!m_layoutValid && !m_inLayout) {
        layout();
    }
}

qsizetype CCLayoutManager::numberOfGlyphs() const
{
    // One glyph index per character of the storage, whatever glyphs the font really uses.
    return m_storage ? m_storage->length() : 0;
}

// Runs in two steps. First it settles which paragraphs and lines survive: all paragraphs if just
// the containers changed, those outside the edit after an edit, none otherwise. Then it walks the
// paragraphs from the first one not settled, making those that are missing and placing line after
// line. It stops early when the containers are full, or when an unchanged paragraph starts exactly
// where it did before.
void CCLayoutManager::layout()
{
    m_inLayout = true;
    // Set at the start and not at the end, so that a container changing its size during the run
    // can clear it.
    m_layoutValid = true;
    m_refitPending = false;
    const QString text = m_storage ? m_storage->string() : QString();
    const QList<TextStorage::Paragraph> paragraphs =
        m_containers.isEmpty() ? QList<TextStorage::Paragraph>() : TextStorage::paragraphs(text);

    // After an edit of some paragraphs the others keep their layouts (moved with the text), and
    // the lines before the first changed one stay where they are.
    std::vector<LineFragment> oldFragments;
    std::vector<int> oldIndexOf; // for each paragraph now, its index before the edit (or -1)
    size_t keptFragments = 0;
    // This has to come before keepUnchangedParagraphs: the fit is judged on the lines and
    // paragraphs from before the edit, which that call takes apart.
    if (m_sizeChangedAfterPlacement && m_placementValid) {
        m_placementValid = m_contentValid && m_containers.size() == 1 &&
                           refitToContainerSize(m_containers.first().get());
    }
    m_sizeChangedAfterPlacement = false;
    // keepUnchangedParagraphs stands last in the condition because it empties m_paragraphs and
    // refills it with what it keeps. If it keeps nothing, the branch below clears the rest and
    // each paragraph is made anew.
    if (m_contentValid && m_edit.pending && m_placementValid &&
        keepUnchangedParagraphs(paragraphs, oldIndexOf)) {
        oldFragments = std::move(m_fragments);
        // The first paragraph made anew: every line before it stays.
        size_t firstNew = 0;
        // A paragraph counts as untouched here if it kept both its layout and its index; the first
        // gap ends the stretch.
        while (firstNew < m_paragraphs.size() && m_paragraphs[firstNew] &&
               oldIndexOf[firstNew] == int(firstNew)) {
            ++firstNew;
        }
        // Fragments lie in paragraph order, so those to keep are the first ones of the list.
        while (keptFragments < oldFragments.size() &&
               size_t(oldFragments[keptFragments].paragraph) < firstNew) {
            ++keptFragments;
        }
    } else if (!m_contentValid || m_edit.pending) {
        // Paragraphs stay while only the containers change: their text, formats and
        // hyphenation are not made again (Qt still shapes a paragraph again when its lines are
        // broken again).
        for (const std::unique_ptr<ParagraphLayout> &old : m_paragraphs) {
            // Layouts go to the pool for makeParagraph to fill with new text. Those that find it
            // full or have reached the limit of reuses are destroyed by the clear below.
            if (old && old->layout && old->uses < kMaxLayoutReuses &&
                m_spareLayouts.size() < kMaxSpareLayouts) {
                m_spareLayouts.push_back({std::move(old->layout), old->device, old->uses});
            }
        }
        m_paragraphs.clear();
    }
    m_contentValid = true;
    m_edit = {};
    // New entries are null and are made when the loop reaches them, so paragraphs behind the last
    // container cost nothing. Without containers the list shrinks to none, and a container added
    // later has them made again.
    m_paragraphs.resize(size_t(paragraphs.size()));
    m_fragments.clear();
    m_fragments.insert(m_fragments.end(), oldFragments.begin(),
                       oldFragments.begin() + qsizetype(keptFragments));
    const QRectF oldExtraRect = m_extraLineRect;
    const int oldExtraContainer = m_extraLineContainer;
    m_extraLineRect = QRectF();
    m_extraLineContainer = -1;

    bool allPlaced = true;
    int containerIndex = 0;
    double y = 0.0;
    int firstParagraph = 0;
    if (keptFragments > 0 && keptFragments == oldFragments.size() && !m_lastLayoutComplete) {
        // The edit lies in text the containers had no room for: nothing shown moves.
        firstParagraph = int(paragraphs.size());
        allPlaced = false;
        containerIndex = m_lastContainerIndex;
    } else if (keptFragments > 0) {
        // Placing goes on below the last kept line. That line ends its paragraph, since the kept
        // ones run up to the first new paragraph.
        const LineFragment &last = m_fragments.back();
        containerIndex = last.container;
        y = last.rect.bottom();
        firstParagraph = last.paragraph + 1;
    }

    if (m_containers.isEmpty()) {
        allPlaced = text.isEmpty();
    } else {
        const bool hyphenate = TextHyphenator::isHyphenationOn(m_hyphenationFactor);
        bool reusedRest = false;
        for (int pi = firstParagraph; pi < paragraphs.size() && allPlaced; ++pi) {
            std::unique_ptr<ParagraphLayout> &paragraph = m_paragraphs[size_t(pi)];
            // oldIndexOf is empty unless an edit was taken over, so after a mere container change
            // the kept paragraphs have their lines broken again. The heights are compared exactly;
            // a tiny difference costs a fresh placement and nothing else.
            if (paragraph && !oldIndexOf.empty() && oldIndexOf[size_t(pi)] >= 0 &&
                paragraph->placedContainer == containerIndex && paragraph->placedY == y) {
                // An unchanged paragraph starts where it started before: it and every line
                // after it lie as they did.
                reuseLinesFrom(oldFragments, oldIndexOf[size_t(pi)], pi, m_editDelta);
                allPlaced = m_lastLayoutComplete;
                containerIndex = m_lastContainerIndex;
                m_extraLineRect = oldExtraRect;
                m_extraLineContainer = oldExtraContainer;
                reusedRest = true;
                break;
            }
            if (!paragraph) {
                paragraph = makeParagraph(text, paragraphs[pi], hyphenate);
            }
            // Noted before the first line looks for room. If that line moves on to the next
            // container, the place on record is still the one it was tried from, which is what a
            // later layout compares.
            paragraph->placedContainer = containerIndex;
            paragraph->placedY = y;
            QTextLayout *layout = paragraph->layout.get();
            // Starting a layout drops the lines broken before. endLayout has to follow in each
            // case, which is why a line without room leaves the loop with a break and not the
            // method.
            layout->beginLayout();
            bool firstLine = true;
            for (QTextLine line = layout->createLine(); line.isValid();
                 line = layout->createLine()) {
                if (!placeLine(line, *paragraph, pi, firstLine, containerIndex, y)) {
                    allPlaced = false;
                    break;
                }
                firstLine = false;
            }
            layout->endLayout();
        }
        // The text is empty or ends with a paragraph's terminator.
        if (!reusedRest && allPlaced && firstParagraph <= paragraphs.size() &&
            (paragraphs.isEmpty() || paragraphs.last().terminatorLength > 0)) {
            // A final terminator opens a line that has no characters. It gets no fragment, just
            // m_extraLineRect: two letters and a terminator give one fragment and this line.
            placeExtraLine(containerIndex, y);
        }
    }
    m_editDelta = 0;

    // The outcome is remembered for the next edit: lines taken over unchanged also take over
    // whether the text fitted and in which container it ended.
    m_lastLayoutComplete = allPlaced;
    m_lastContainerIndex = containerIndex;
    m_placementValid = true;
    m_lastLayoutPadding = m_containers.isEmpty() ? 0.0 : m_containers.first()->lineFragmentPadding();
    TextContainer *last = nullptr;
    if (allPlaced && !m_containers.isEmpty()) {
        last = m_containers[std::min<int>(containerIndex, int(m_containers.size()) - 1)].get();
    }
    // Cleared before the notices, so that a container change or a query they set off is handled as
    // one outside a layout.
    m_inLayout = false;
    didCompleteLayoutForTextContainer(last, true);
    if (const std::function<void(CCLayoutManager *)> &hook = layoutDoneHook()) {
        hook(this);
    }
}

// Moves the paragraphs the edit did not touch to their new places in m_paragraphs and leaves null
// where one has to be made. oldIndexOf runs alongside and holds each kept paragraph's index before
// the edit. The result is false if none could be kept.
bool CCLayoutManager::keepUnchangedParagraphs(const QList<TextStorage::Paragraph> &paragraphs,
                                              std::vector<int> &oldIndexOf)
{
    // The edited characters in the text before the edit; a paragraph meeting them (or ending
    // where they start: its terminator may have changed) is made anew.
    const qsizetype editStart = m_edit.range.location;
    // With an edited range {10, 4} and delta 3, one character was replaced and the edit ended at
    // 11 before. A paragraph ending at 9 stays, one starting at 12 moves to 15, and those ending
    // at 10 or starting at 11 are made anew.
    const qsizetype editEndBefore = m_edit.range.end() - m_edit.delta;
    const QPaintDevice *device = TextFormats::layoutDevice();
    std::vector<std::unique_ptr<ParagraphLayout>> old = std::move(m_paragraphs);
    m_paragraphs.clear();
    m_paragraphs.resize(size_t(paragraphs.size()));
    oldIndexOf.assign(size_t(paragraphs.size()), -1);
    bool any = false;
    for (size_t i = 0; i < old.size(); ++i) {
        std::unique_ptr<ParagraphLayout> &paragraph = old[i];
        if (!paragraph || !paragraph->layout || paragraph->device != device) {
            continue;
        }
        const TextStorage::Paragraph before = paragraph->paragraph;
        TextStorage::Paragraph now = before;
        if (before.end() < editStart) {
            // Before the edit: the same place.
        } else if (before.start > editEndBefore) {
            now.start += m_edit.delta;
        } else {
            continue;
        }
        // Where the paragraph is in the text now; it must be the same paragraph.
        const auto at = std::lower_bound(
            paragraphs.begin(), paragraphs.end(), now.start,
            [](const TextStorage::Paragraph &p, qsizetype start) { return p.start < start; });
        // Start and lengths are enough to know the paragraph again, as the edit's range has
        // already ruled out a change inside it.
        if (at == paragraphs.end() || at->start != now.start ||
            at->contentLength != now.contentLength ||
            at->terminatorLength != now.terminatorLength) {
            continue;
        }
        const size_t index = size_t(at - paragraphs.begin());
        paragraph->paragraph = now;
        // Leaves null in the old list, so the loop below puts just the layouts of dropped
        // paragraphs in the pool.
        m_paragraphs[index] = std::move(paragraph);
        oldIndexOf[index] = int(i);
        any = true;
    }
    // layout() clears m_edit before it places lines, so the shift is set aside here for
    // reuseLinesFrom.
    m_editDelta = m_edit.delta;
    // Layouts of the edited paragraphs serve the new ones.
    for (std::unique_ptr<ParagraphLayout> &paragraph : old) {
        if (paragraph && paragraph->layout && paragraph->uses < kMaxLayoutReuses &&
            m_spareLayouts.size() < kMaxSpareLayouts) {
            m_spareLayouts.push_back(
                {std::move(paragraph->layout), paragraph->device, paragraph->uses});
        }
    }
    return any;
}

// Copies the old lines from a paragraph on. The rectangles stay; the text position moves by delta
// and the paragraph index by the shift. If old paragraph 3 is now 4 and delta is 6, a line of
// paragraph 5 with range {40, 10} becomes one of paragraph 6 with {46, 10}.
void CCLayoutManager::reuseLinesFrom(const std::vector<LineFragment> &oldFragments,
                                     int oldParagraph, int newParagraph, qsizetype delta)
{
    const int shift = newParagraph - oldParagraph;
    for (const LineFragment &f : oldFragments) {
        if (f.paragraph < oldParagraph) {
            continue;
        }
        LineFragment moved = f;
        moved.glyphRange.location += delta;
        moved.paragraph += shift;
        m_fragments.push_back(moved);
    }
}

// Makes a paragraph ready for breaking, but breaks no lines itself. Soft hyphens go in first,
// because the layout's text and the positions of all formats depend on them; then a pooled or new
// QTextLayout takes the text, and last come the formats of the attribute runs.
std::unique_ptr<CCLayoutManager::ParagraphLayout>
CCLayoutManager::makeParagraph(const QString &text, const TextStorage::Paragraph &source,
                               bool hyphenate)
{
    auto paragraph = std::make_unique<ParagraphLayout>();
    paragraph->paragraph = source;
    const TextStorage::Paragraph &p = paragraph->paragraph;
    const AttributedString::Attributes first = m_storage->attributesAt(p.start);
    QPaintDevice *device = TextFormats::layoutDevice();
    // All of it follows from the attributes and the device (its resolution).
    if (!m_lastStart || m_lastStart->device != device || !(m_lastStart->attributes == first)) {
        const ParagraphStyle style = TextFormats::paragraphStyleOf(first);
        const QFont given = TextFormats::fontOf(first);
        auto made = std::make_unique<ParagraphStart>();
        made->attributes = first;
        made->device = device;
        made->style = style;
        made->font = TextFormats::layoutFont(given);
        made->lineHeight = TextFormats::defaultLineHeight(given);
        // The writing direction comes from the text; natural alignment starts lines at its side.
        for (const bool rightToLeft : {false, true}) {
            QTextOption &option = made->options[rightToLeft];
            option = TextFormats::textOption(style);
            option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            if (style.alignment == ParagraphStyle::Natural) {
                // Qt swaps left and right in a right-to-left layout unless the alignment is
                // absolute; with the flag, the side named is the side the line takes.
                option.setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                                    Qt::AlignAbsolute);
            }
        }
        made->format = TextFormats::charFormat(first, &made->plain);
        made->inkPen = QPen(made->format.foreground(), 0);
        m_lastStart = std::move(made);
    }
    const ParagraphStart &start = *m_lastStart;
    paragraph->style = start.style;
    QString content = text.mid(p.start, p.contentLength);
    if (hyphenate) {
        paragraph->softHyphens = hyphenationBreaks(content, p.start);
        // From here on content holds the hyphens too, so offsets of the storage need toLayout
        // before they are used on it.
        content = TextHyphenator::withSoftHyphens(content, paragraph->softHyphens);
    }
    paragraph->firstLineHeight = start.lineHeight;
    const QFont &font = start.font;
    paragraph->device = device;
    if (!m_spareLayouts.empty() && m_spareLayouts.back().device == device) {
        // New text clears everything a layout derived from the old one, shaping included.
        SpareLayout spare = std::move(m_spareLayouts.back());
        m_spareLayouts.pop_back();
        paragraph->layout = std::move(spare.layout);
        paragraph->uses = spare.uses + 1;
        paragraph->layout->setText(content);
        paragraph->layout->setFont(QFont(font, device)); // as the constructor takes it
    } else {
        // Either the pool is empty or its last layout was made for another device; in that case
        // the whole pool is given up.
        m_spareLayouts.clear();
        paragraph->layout = std::make_unique<QTextLayout>(content, font, device);
    }
    paragraph->rightToLeft = content.isRightToLeft();
    // Stricter than the direction above, which the first strongly directed character decides. A
    // Latin paragraph quoting a Hebrew word is not right to left, yet it is not left to right only
    // either.
    paragraph->leftToRightOnly = !paragraph->rightToLeft && !holdsRightToLeft(content);
    paragraph->layout->setTextOption(start.options[paragraph->rightToLeft]);
    // Qt drops the shaped glyphs at the end of each layout unless asked to keep them; every
    // drawing of the text would shape it again.
    paragraph->layout->setCacheEnabled(true);

    QList<QTextLayout::FormatRange> formats;
    bool plain = true;
    for (qsizetype pos = p.start; pos < p.start + p.contentLength;) {
        RangeLayoutManager run;
        const AttributedString::Attributes attributes = m_storage->attributesAt(pos, &run);
        // A run may reach past the paragraph; it is cut at the end of the content, so the
        // terminator gets no format.
        const qsizetype end = std::min(run.end(), p.start + p.contentLength);
        // A run that does not lead forward would keep the loop in place for good.
        if (end <= pos) {
            break;
        }
        bool runPlain = start.plain;
        // The first run's attributes are the paragraph's first.
        const QTextCharFormat format =
            pos == p.start ? start.format : TextFormats::charFormat(attributes, &runPlain);
        plain = plain && runPlain;
        // Runs that differ only in what Qt does not see (a field tag, a kern of 0)
        // stay one item, so that pair kerning runs on across them.
        const int from = paragraph->toLayout(pos - p.start);
        // Both ends use toLayout, so neighbouring runs join without a gap and a hyphen on the
        // border goes to the later one. With a hyphen at 3, runs 0 to 3 and 3 to 7 become {0, 3}
        // and {3, 5}.
        const int to = paragraph->toLayout(end - p.start);
        if (!formats.isEmpty() && formats.last().format == format) {
            formats.last().length += to - from;
        } else {
            formats.append({from, to - from, format});
        }
        pos = end;
    }
    // One run: its font is the layout's (that of the paragraph's first attributes).
    if (plain && formats.size() == 1 && formats.first().start == 0 &&
        formats.first().length == content.size()) {
        paragraph->inkPen = start.inkPen; // the first run's
        // A layout from the pool may still hold the formats of its last paragraph.
        paragraph->layout->clearFormats();
    } else {
        // An empty paragraph ends up here as well, with no formats and no inkPen.
        paragraph->layout->setFormats(formats);
    }
    return paragraph;
}

// Returns offsets within content; start is added just to look up the language in the storage. A
// word is an unbroken stretch of letters, so a digit or an apostrophe ends it. A word at offset 10
// with a break point at 3 gives 13.
QList<qsizetype> CCLayoutManager::hyphenationBreaks(const QString &content, qsizetype start) const
{
    QList<qsizetype> positions;
    RangeLayoutManager run;
    bool haveRun = false;
    std::shared_ptr<const TextHyphenator> hyphenator;
    for (qsizetype i = 0; i < content.size();) {
        if (!content[i].isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < content.size() && content[end].isLetter()) {
            ++end;
        }
        // A word takes the language of its first letter; runs are looked up once each.
        const qsizetype at = start + i;
        if (!haveRun || at < run.location || at >= run.end()) {
            QString language = TextHyphenator::languageOf(
                m_storage->attribute(TextAttribute::Language, at, &run));
            // Text without a language of its own takes the manager's.
            if (language.isEmpty()) {
                language = m_hyphenationLanguage;
            }
            hyphenator = TextHyphenator::forLanguage(language);
            haveRun = run.length > 0;
        }
        // Words of a language without a hyphenator stay whole.
        if (hyphenator) {
            for (qsizetype point : hyphenator->hyphenationPoints(content.mid(i, end - i))) {
                positions.append(i + point);
            }
        }
        i = end;
    }
    return positions;
}

// Finds a place for one line, which is circular: the fragment needs the height, the height needs
// the glyphs, and the glyphs depend on the fragment's width. So it guesses, asks the typesetter,
// breaks the line and asks again until the answers agree. Success adds a fragment and moves y to
// its bottom. False means that the containers have run out, and containerIndex then equals their
// number.
bool CCLayoutManager::placeLine(QTextLine &line, const ParagraphLayout &paragraph,
                                int paragraphIndex, bool firstLine, int &containerIndex, double &y)
{
    const TextStorage::Paragraph &p = paragraph.paragraph;
    const ParagraphStyle &style = paragraph.style;
    const qsizetype lineStart = p.start + paragraph.toStorage(line.textStart());
    const qsizetype layoutLength = paragraph.layout->text().size();

    // A first guess of the line's height from the font where it starts; corrected below once
    // the line knows its glyphs.
    const double guess =
        line.textStart() == 0
            ? paragraph.firstLineHeight
            : TextFormats::defaultLineHeight(TextFormats::fontOf(m_storage->attributesAt(lineStart)));
    double height = styledLineHeight(guess, style);
    // Whether the line ends its paragraph is a guess too, as it decides on the space below. An
    // empty paragraph's single line is its last for certain.
    bool last = p.contentLength == 0;

    // At most five corrections are made, counted across containers, and then the line is taken as
    // it stands. With a guess of 14 and glyphs that need 18, the first round asks for 14, the
    // second for 18, and the answers agree.
    constexpr int kMaxAttempts = 6;
    int attempts = 0;
    double laidOutWidth = -1.0; // breaking the line again is the costly part: only on a change
    while (containerIndex < m_containers.size()) {
        TextContainer &container = *m_containers[containerIndex];
        const double before = firstLine ? style.paragraphSpacingBefore : 0.0;
        const double after = last ? style.paragraphSpacing : 0.0;
        QRectF fragment;
        QRectF used;
        QRectF remaining;
        m_typesetter->getLineFragmentRect(container, &fragment, &used, &remaining, lineStart,
                                          QRectF(0.0, y, container.size().width(), height),
                                          style.lineSpacing, before, after);
        // A null fragment means no room here, so the line is tried at the top of the next
        // container.
        if (fragment.isNull()) {
            didCompleteLayoutForTextContainer(&container, false);
            ++containerIndex;
            y = 0.0;
            continue;
        }

        const double padding = container.lineFragmentPadding();
        const auto [left, width] = lineSpan(fragment, padding, style, firstLine);
        if (width != laidOutWidth) {
            line.setLineWidth(width);
            laidOutWidth = width;
        }

        const double ascent = line.ascent();
        const double natural = ascent + line.descent() + std::max(0.0, line.leading());
        const double styled = styledLineHeight(natural, style);
        const bool nowLast = line.textStart() + line.textLength() >= layoutLength;
        // A change in height or in being the last line alters the rectangle asked for, so the
        // typesetter has to be asked again.
        if ((std::abs(styled - height) > 1e-9 || nowLast != last) && ++attempts < kMaxAttempts) {
            height = styled;
            last = nowLast;
            continue;
        }

        // Extra height of the style goes above the glyphs.
        const double baseline = before + (styled - natural) + ascent;
        // Qt places a line by its top, not by its baseline. With 6 before, natural height 14,
        // ascent 11 and styled height 20, the baseline lies 6 + 6 + 11 = 23 below the fragment's
        // top and the line is set at 12.
        line.setPosition(QPointF(left, fragment.top() + baseline - ascent));
        const QRectF glyphs = line.naturalTextRect();

        LineFragment record;
        record.container = containerIndex;
        record.rect = fragment;
        // Across, the glyphs with the padding on both sides; down, what the typesetter gave.
        record.usedRect = QRectF(glyphs.left() - padding, used.top(),
                                 glyphs.width() + 2.0 * padding, used.height());
        // Both ends are converted to the storage before subtracting, so soft hyphens don't count
        // as characters.
        const qsizetype lineLength =
            p.start + paragraph.toStorage(line.textStart() + line.textLength()) - lineStart;
        // The terminator goes to the paragraph's last line, so ranges follow each other without a
        // gap: five characters and a terminator of one give a length of 6.
        record.glyphRange = {lineStart, lineLength + (nowLast ? p.terminatorLength : 0)};
        record.baseline = baseline;
        record.paragraph = paragraphIndex;
        // The key by which the queries fetch this line from the layout again with lineAt.
        record.line = line.lineNumber();
        record.rightToLeft = paragraph.rightToLeft;
        m_fragments.push_back(record);
        y = fragment.bottom();
        return true;
    }
    return false;
}

// Sets the empty line after the text in the style of the last character, or of empty attributes if
// there is no text. Just the container where the text ended is tried; without room there the line
// is left out, and the text still counts as fully placed.
void CCLayoutManager::placeExtraLine(int containerIndex, double y)
{
    if (containerIndex >= m_containers.size()) {
        return;
    }
    const qsizetype n = numberOfGlyphs();
    const AttributedString::Attributes attributes =
        m_storage && n > 0 ? m_storage->attributesAt(n - 1) : AttributedString::Attributes();
    const ParagraphStyle style = TextFormats::paragraphStyleOf(attributes);
    const double height =
        styledLineHeight(TextFormats::defaultLineHeight(TextFormats::fontOf(attributes)), style);
    const TextContainer &container = *m_containers[containerIndex];
    QRectF fragment;
    m_typesetter->getLineFragmentRect(container, &fragment, nullptr, nullptr, n,
                                      QRectF(0.0, y, container.size().width(), height),
                                      style.lineSpacing, style.paragraphSpacingBefore, 0.0);
    if (!fragment.isNull()) {
        m_extraLineRect = fragment;
        m_extraLineContainer = containerIndex;
    }
}

// Queries ----------------------------------------------------------------------------------------

const std::vector<CCLayoutManager::LineFragment> &CCLayoutManager::lineFragments()
{
    // The list returned is the manager's own and is refilled by the next layout, so callers should
    // not hold on to it across a change.
    ensureLayout();
    return m_fragments;
}

// Gives null for an index past the text or in text that found no room. The pointer leads into
// m_fragments and holds until the next layout.
const CCLayoutManager::LineFragment *CCLayoutManager::lineFragmentForGlyphAtIndex(qsizetype glyph)
{
    ensureLayout();
    for (const LineFragment &f : m_fragments) {
        if (glyph >= f.glyphRange.location && glyph < f.glyphRange.end()) {
            return &f;
        }
    }
    return nullptr;
}

// A glyph without a line gives a null rectangle and an empty range at the glyph. The range may be
// null if the caller has no use for it.
QRectF CCLayoutManager::lineFragmentRectForGlyphAtIndex(qsizetype glyph, RangeLayoutManager *effectiveRange)
{
    const LineFragment *f = lineFragmentForGlyphAtIndex(glyph);
    if (effectiveRange) {
        *effectiveRange = f ? f->glyphRange : RangeLayoutManager{glyph, 0};
    }
    return f ? f->rect : QRectF();
}

// Like the method above, but the rectangle spans the glyphs and their padding, not the whole width
// of the fragment.
QRectF CCLayoutManager::lineFragmentUsedRectForGlyphAtIndex(qsizetype glyph, RangeLayoutManager *effectiveRange)
{
    const LineFragment *f = lineFragmentForGlyphAtIndex(glyph);
    if (effectiveRange) {
        *effectiveRange = f ? f->glyphRange : RangeLayoutManager{glyph, 0};
    }
    return f ? f->usedRect : QRectF();
}

TextContainer *CCLayoutManager::textContainerForGlyphAtIndex(qsizetype glyph, RangeLayoutManager *effectiveRange)
{
    const LineFragment *f = lineFragmentForGlyphAtIndex(glyph);
    if (!f) {
        if (effectiveRange) {
            *effectiveRange = {glyph, 0};
        }
        return nullptr;
    }
    // The index fits the list, because adding or removing a container makes the lines stale and
    // the lookup above has just renewed them.
    TextContainer *container = m_containers[f->container].get();
    if (effectiveRange) {
        *effectiveRange = glyphRangeForTextContainer(container);
    }
    return container;
}

// The point is relative to the fragment's top left corner, with the baseline as its height; a
// glyph without a line gives the origin.
QPointF CCLayoutManager::locationForGlyphAtIndex(qsizetype glyph)
{
    const LineFragment *f = lineFragmentForGlyphAtIndex(glyph);
    if (!f) {
        return {};
    }
    const ParagraphLayout &paragraph = *m_paragraphs[f->paragraph];
    const QTextLine line = paragraph.layout->lineAt(f->line);
    // The position is taken behind a hyphen put in before the glyph. The terminator has no place
    // in the layout's text, so it is held at the line's end.
    const int cursor = std::min(paragraph.glyphToLayout(glyph - paragraph.paragraph.start),
                                line.textStart() + line.textLength());
    return QPointF(line.cursorToX(cursor) - f->rect.left(), f->baseline);
}

// Fragments lie in text order, so the first line in the container gives the start and the last one
// the end.
RangeLayoutManager CCLayoutManager::glyphRangeForTextContainer(const TextContainer *container)
{
    ensureLayout();
    const int index = indexOfTextContainer(container);
    qsizetype start = -1;
    qsizetype end = -1;
    for (const LineFragment &f : m_fragments) {
        if (f.container != index) {
            continue;
        }
        if (start < 0) {
            start = f.glyphRange.location;
        }
        end = f.glyphRange.end();
    }
    if (start < 0) {
        // Nothing here: the empty range where this container's text would have started,
        // after the text of the containers before it.
        qsizetype at = 0;
        for (const LineFragment &f : m_fragments) {
            // A container that is not in the list has index -1 and gets the empty range after all
            // placed text.
            if (f.container < index || index < 0) {
                at = f.glyphRange.end();
            }
        }
        return {at, 0};
    }
    return {start, end - start};
}

// Works by whole lines: one glyph is enough to bring in its line's full height and used width. A
// range that meets no line of the container gives a null rectangle.
QRectF CCLayoutManager::boundingRectForGlyphRange(RangeLayoutManager glyphs, const TextContainer *container)
{
    ensureLayout();
    const int index = indexOfTextContainer(container);
    double top = 0.0;
    double bottom = 0.0;
    double left = 0.0;
    double right = 0.0;
    bool any = false;
    for (const LineFragment &f : m_fragments) {
        if (f.container != index || !meets(f.glyphRange, glyphs)) {
            continue;
        }
        if (!any) {
            top = f.rect.top();
            bottom = f.rect.bottom();
            left = f.usedRect.left();
            right = f.usedRect.right();
            any = true;
            continue;
        }
        top = std::min(top, f.rect.top());
        bottom = std::max(bottom, f.rect.bottom());
        left = std::min(left, f.usedRect.left());
        right = std::max(right, f.usedRect.right());
    }
    return any ? QRectF(left, top, right - left, bottom - top) : QRectF();
}

QRectF CCLayoutManager::usedRectForTextContainer(const TextContainer *container)
{
    ensureLayout();
    const int index = indexOfTextContainer(container);
    QRectF used;
    for (const LineFragment &f : m_fragments) {
        if (f.container == index) {
            used = used.isNull() ? f.usedRect : used.united(f.usedRect);
        }
    }
    // An unknown container and a missing extra line both have the index -1, so the second test
    // keeps them from matching.
    if (m_extraLineContainer == index && index >= 0) {
        // The extra line has no glyphs, so its used width is just the padding at both ends: 10 for
        // a padding of 5.
        const QRectF extra(m_extraLineRect.left(), m_extraLineRect.top(),
                           2.0 * m_containers[index]->lineFragmentPadding(),
                           m_extraLineRect.height());
        used = used.isNull() ? extra : used.united(extra);
    }
    return used;
}

QRectF CCLayoutManager::extraLineFragmentRect()
{
    ensureLayout();
    return m_extraLineRect;
}

TextContainer *CCLayoutManager::extraLineFragmentTextContainer()
{
    ensureLayout();
    // Null if the text does not end with a terminator, or if the empty line found no room.
    return m_extraLineContainer >= 0 ? m_containers[m_extraLineContainer].get() : nullptr;
}

// Takes the first line of the container whose bottom lies below the point. A point above the lines
// thus goes to the first one and a point below them to the last; a container without lines gives
// the number of glyphs.
qsizetype CCLayoutManager::glyphIndexForPoint(QPointF point, const TextContainer *container)
{
    ensureLayout();
    const int index = indexOfTextContainer(container);
    const LineFragment *best = nullptr;
    for (const LineFragment &f : m_fragments) {
        if (f.container != index) {
            continue;
        }
        best = &f;
        if (point.y() < f.rect.bottom()) {
            break;
        }
    }
    if (!best) {
        return numberOfGlyphs();
    }
    const ParagraphLayout &paragraph = *m_paragraphs[best->paragraph];
    const QTextLine line = paragraph.layout->lineAt(best->line);
    const qsizetype cursor = line.xToCursor(point.x());
    // A cursor behind the last character of a wrapped line is already the next line's index. For a
    // line {10, 5} it would be 15, so the result is held at 14. The maximum below keeps the bounds
    // in order for an empty range.
    const qsizetype lastInLine = best->glyphRange.end() - 1;
    return std::clamp(paragraph.paragraph.start + paragraph.toStorage(int(cursor)),
                      best->glyphRange.location,
                      std::max(best->glyphRange.location, lastInLine));
}

// The fragment has to come from the current layout, since its paragraph and line are looked up by
// index. An index outside the line is moved to its nearer end.
double CCLayoutManager::caretXInLine(const LineFragment &fragment, qsizetype index)
{
    ensureLayout();
    const ParagraphLayout &paragraph = *m_paragraphs[size_t(fragment.paragraph)];
    const QTextLine line = paragraph.layout->lineAt(fragment.line);
    const qsizetype offset = std::clamp(index, fragment.glyphRange.location,
                                        fragment.glyphRange.end()) -
                             paragraph.paragraph.start;
    // Behind the terminator the position would lie past the layout's line, so the caret stays at
    // the end of the text.
    int cursor = std::clamp(paragraph.glyphToLayout(std::max<qsizetype>(0, offset)),
                            line.textStart(), line.textStart() + line.textLength());
    return line.cursorToX(&cursor);
}

// Gives the stretches of the line that the characters cover, from left to right. For joined spans
// in a paragraph that runs left to right only, the outer edges of the first and last character are
// enough; otherwise each character is measured and neighbouring extents are merged.
QList<std::pair<double, double>> CCLayoutManager::spansInLine(const LineFragment &fragment,
                                                              Range characters, bool joined)
{
    ensureLayout();
    QList<std::pair<double, double>> spans;
    const ParagraphLayout &paragraph = *m_paragraphs[size_t(fragment.paragraph)];
    const QTextLine line = paragraph.layout->lineAt(fragment.line);
    const qsizetype pStart = paragraph.paragraph.start;
    const qsizetype from = std::max(characters.location, fragment.glyphRange.location);
    const qsizetype to = std::min(characters.end(), fragment.glyphRange.end());
    const int lineEnd = line.textStart() + line.textLength();
    if (joined && paragraph.leftToRightOnly) {
        int first = std::max(paragraph.glyphToLayout(from - pStart), line.textStart());
        // The last character is to - 1. Holding it before the line's end leaves out the
        // terminator; if that is all that was asked for, first exceeds last and there is no span.
        int last = std::min(paragraph.glyphToLayout(to - 1 - pStart), lineEnd - 1);
        if (from < to && first <= last) {
            const double left = line.cursorToX(&first, QTextLine::Leading);
            const double right = line.cursorToX(&last, QTextLine::Trailing);
            spans.append({std::min(left, right), std::max(left, right)});
        }
        return spans;
    }
    // Each character's glyph lies between its leading and trailing edge; in a run of the other
    // direction, or of joined letters, logical neighbours need not be neighbours on the line.
    std::vector<std::pair<double, double>> extents;
    for (qsizetype i = from; i < to; ++i) {
        const int position = paragraph.glyphToLayout(i - pStart);
        if (position < line.textStart() || position >= lineEnd) {
            continue; // the paragraph's terminator
        }
        int at = position;
        const double leading = line.cursorToX(&at, QTextLine::Leading);
        // cursorToX may move the position it is given to a valid one, so it is set again before
        // the second edge is read.
        at = position;
        const double trailing = line.cursorToX(&at, QTextLine::Trailing);
        extents.emplace_back(std::min(leading, trailing), std::max(leading, trailing));
    }
    std::sort(extents.begin(), extents.end());
    constexpr double kTouching = 0.01;
    for (const auto &extent : extents) {
        // Sorted by left edge, each extent can touch just the last span. The tolerance bridges
        // rounding: {0, 5}, {5.004, 9} and {12, 15} become {0, 9} and {12, 15}.
        if (!spans.isEmpty() && extent.first <= spans.last().second + kTouching) {
            spans.last().second = std::max(spans.last().second, extent.second);
        } else {
            spans.append(extent);
        }
    }
    return spans;
}

bool CCLayoutManager::isLeftToRightOnly(const LineFragment &fragment)
{
    ensureLayout();
    // Speaks for the whole paragraph, so a line may get false for a character that stands in
    // another line.
    return m_paragraphs[size_t(fragment.paragraph)]->leftToRightOnly;
}

QList<QGlyphRun> CCLayoutManager::glyphRunsInLine(const LineFragment &fragment,
                                                  Range characters)
{
    ensureLayout();
    const ParagraphLayout &paragraph = *m_paragraphs[size_t(fragment.paragraph)];
    const QTextLine line = paragraph.layout->lineAt(fragment.line);
    const qsizetype pStart = paragraph.paragraph.start;
    const qsizetype from = std::max(characters.location, fragment.glyphRange.location);
    const qsizetype to = std::min(characters.end(), fragment.glyphRange.end());
    if (from >= to) {
        return {};
    }
    // The start is taken behind a hyphen before the first character and the end before a hyphen
    // after the last, so the runs cover the characters asked for and the hyphens between them.
    const int start = std::max(paragraph.glyphToLayout(from - pStart), line.textStart());
    const int end = std::min(paragraph.toLayout(to - pStart), line.textStart() + line.textLength());
    return end > start ? line.glyphRuns(start, end - start) : QList<QGlyphRun>();
}

bool CCLayoutManager::isRightToLeftParagraph(const QString &text, qsizetype position)
{
    // Needs no layout, just the text. The position may be its end, where a caret can stand;
    // anything outside is moved to the nearer end.
    const TextStorage::Paragraph p =
        TextStorage::paragraphAt(text, std::clamp<qsizetype>(position, 0, text.size()));
    return QStringView(text).mid(p.start, p.contentLength).isRightToLeft();
}

// Drawing ----------------------------------------------------------------------------------------

void CCLayoutManager::drawGlyphsForGlyphRange(RangeLayoutManager glyphs, QPointF origin, QPainter *painter)
{
    if (!painter || glyphs.length <= 0) {
        return;
    }
    ensureLayout();
    if (m_storage) {
        // The whole text is noted, whatever part of it is drawn.
        MissingGlyphReport::noteDrawnText(m_storage->string());
    }
    for (const LineFragment &f : m_fragments) {
        // A line that meets the range is drawn in full, even if the range covers just part of it.
        if (!meets(f.glyphRange, glyphs)) {
            continue;
        }
        const ParagraphLayout &paragraph = *m_paragraphs[f.paragraph];
        const QTextLine line = paragraph.layout->lineAt(f.line);
        // With an inkPen the layout holds no formats, so Qt would draw in the painter's own pen;
        // without one, the formats bring their colours along.
        if (!paragraph.inkPen) {
            line.draw(painter, origin);
            continue;
        }
        // As Qt's drawing of a formatted line sets the pen for each item and puts it back.
        const QPen given = painter->pen();
        painter->setPen(*paragraph.inkPen);
        line.draw(painter, origin);
        painter->setPen(given);
    }
}

} // namespace lw
