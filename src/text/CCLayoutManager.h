#pragma once
// CCLayoutManager: lays a text storage out into a chain of text containers and draws it, in the
// role of the platform's layout manager, with the program's additions: the highlighted merge
// field, the last selection of its text views, whether the last layout found room for all the
// text, and the numbering of its containers.
//
// The layout is ours, on QTextLayout: each paragraph is one QTextLayout; its lines are made one
// at a time, and for each the typesetter asks the current container where the line goes and
// how wide it is (TextContainer::lineFragmentRect). A line that finds no room moves to the next
// container; text left when the containers run out is not laid out. Each placed line is a line
// fragment: its rectangle in its container (with paragraph and line spacing), the used part of
// it (the glyphs plus the container's padding at both ends) and its range of characters. One
// glyph stands for each UTF-16 code unit, so glyph and character indices are the same numbers.
//
// Layout is lazy: changes of the storage or of a container's geometry only mark it stale. After
// an edit of the text the next query makes only the paragraphs the edit met anew and places
// lines from the first of them on, until a paragraph the edit did not meet starts where it
// started before (its lines and all after it stay); anything else lays out everything again. Lengths are points in container coordinates (y
// downwards). The manager shares the ownership of its containers, owns its typesetter, and
// neither owns nor outlives the storage's attention: it detaches itself when destroyed. Main
// thread only.

#include "AttributedString.h"
#include "ParagraphStyle.h"
#include "TextStorage.h"

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;
class QTextLine;

namespace lw {

class TextContainer;
class TextHyphenator;
class Typesetter;

class CCLayoutManager
{
public:
    using Range = AttributedString::Range;

    struct LineFragment {
        int container = 0;     // index among the containers
        QRectF rect;           // the line fragment, spacing included
        QRectF usedRect;       // the part the glyphs use, the padding at both ends included
        Range glyphRange;      // the line's characters, its paragraph's terminator included
        double baseline = 0.0; // y of the baseline below rect.top()
        int paragraph = 0;     // internal: which paragraph layout holds the line
        int line = 0;          // internal: the line's number in that layout
        bool rightToLeft = false; // the paragraph's writing direction (its first strong letter)
    };

    // The platform's selection affinities.
    enum SelectionAffinity : unsigned { AffinityUpstream = 0, AffinityDownstream = 1 };

    CCLayoutManager();
    virtual ~CCLayoutManager();
    CCLayoutManager(const CCLayoutManager &) = delete;
    CCLayoutManager &operator=(const CCLayoutManager &) = delete;

    // Storage and containers -------------------------------------------------------------------

    TextStorage *textStorage() const { return m_storage; }
    // Leaves the old storage and joins the new one (either may be null).
    void setTextStorage(TextStorage *storage);

    const QList<std::shared_ptr<TextContainer>> &textContainers() const { return m_containers; }
    void addTextContainer(std::shared_ptr<TextContainer> container);
    // Inserts (an index out of range appends), then renumbers the containers from the index.
    void insertTextContainer(std::shared_ptr<TextContainer> container, int index);
    // Removes and answers the container (null for an index out of range), then renumbers the
    // containers from the index.
    std::shared_ptr<TextContainer> removeTextContainerAtIndex(int index);
    int indexOfTextContainer(const TextContainer *container) const;

    Typesetter &typesetter() const { return *m_typesetter; }
    // A null typesetter puts back the plain one.
    void setTypesetter(std::unique_ptr<Typesetter> typesetter);

    // The hyphenation factor (0 none to 1 always): from TextHyphenator::kMinimumFactor on, words
    // are hyphenated at line ends with the dictionary of each word's language: the text's own
    // (TextAttribute::Language), else the hyphenation language (none without a dictionary). The layout lays such a paragraph out with soft hyphens at the break points;
    // glyph and character indices stay those of the storage. Changes make the layout stale.
    float hyphenationFactor() const { return m_hyphenationFactor; }
    void setHyphenationFactor(float factor);
    // The language of text that stores none ("en_US"); empty (the default) means
    // TextHyphenator::defaultLanguage(), never the machine's locale.
    QString hyphenationLanguage() const { return m_hyphenationLanguage; }
    void setHyphenationLanguage(const QString &language);

    // Layout queries (each lays the text out first when it is stale) --------------------------

    void ensureLayout();
    qsizetype numberOfGlyphs() const;
    const std::vector<LineFragment> &lineFragments();
    // The fragment holding the glyph; null when the glyph was not laid out.
    const LineFragment *lineFragmentForGlyphAtIndex(qsizetype glyph);
    // Empty rectangles and ranges for glyphs that were not laid out.
    QRectF lineFragmentRectForGlyphAtIndex(qsizetype glyph, Range *effectiveRange = nullptr);
    QRectF lineFragmentUsedRectForGlyphAtIndex(qsizetype glyph, Range *effectiveRange = nullptr);
    TextContainer *textContainerForGlyphAtIndex(qsizetype glyph, Range *effectiveRange = nullptr);
    // Where the glyph's baseline origin lies, from the top left of its line fragment.
    QPointF locationForGlyphAtIndex(qsizetype glyph);
    // The glyphs laid out in the container (empty range at the end of the text for none).
    Range glyphRangeForTextContainer(const TextContainer *container);
    Range characterRangeForTextContainer(const TextContainer *container)
    {
        return glyphRangeForTextContainer(container);
    }
    // Vertically the union of the fragments holding the glyphs in the container, horizontally
    // the union of their used parts.
    QRectF boundingRectForGlyphRange(Range glyphs, const TextContainer *container);
    // The union of the used parts of the fragments in the container.
    QRectF usedRectForTextContainer(const TextContainer *container);
    // The line after a final paragraph end (or of an empty text), where the caret goes; empty
    // when the text does not end that way.
    QRectF extraLineFragmentRect();
    TextContainer *extraLineFragmentTextContainer();
    // The glyph nearest the point (container coordinates); the number of glyphs past the end.
    qsizetype glyphIndexForPoint(QPointF point, const TextContainer *container);
    // Where a caret before the character at `index` stands on the fragment's line (container
    // coordinates); indices outside the line are taken as its nearer end.
    double caretXInLine(const LineFragment &fragment, qsizetype index);
    // The horizontal spans the characters of the range take on the fragment's line as drawn,
    // left to right (one span per visual run; right-to-left text runs from right to left).
    // With `joined`, a line of left-to-right text answers one span, from the first character's
    // leading edge to the last one's trailing edge (enough for a mark under a word, and two
    // measurements instead of two a character).
    QList<std::pair<double, double>> spansInLine(const LineFragment &fragment, Range characters,
                                                 bool joined = false);
    // Whether every character of the fragment's paragraph runs left to right (its characters
    // then lie left to right in the order of the text).
    bool isLeftToRightOnly(const LineFragment &fragment);
    // The shaped glyphs of the range's characters on the fragment's line as it draws them (in
    // context: joined letters keep their joined forms), in container coordinates.
    QList<QGlyphRun> glyphRunsInLine(const LineFragment &fragment, Range characters);
    // Whether the paragraph holding the position is written right to left: taken from its
    // first letter of a strong direction, as the platforms do (left to right without one).
    static bool isRightToLeftParagraph(const QString &text, qsizetype position);

    // Drawing ------------------------------------------------------------------------------------

    // Draws the lines that hold glyphs of the range (whole lines) with their backgrounds, the
    // container's top left at `origin` in the painter's coordinates.
    void drawGlyphsForGlyphRange(Range glyphs, QPointF origin, QPainter *painter);

    // The program's additions ------------------------------------------------------------------

    int getHighlightedDataField() const { return m_highlightedTextTag; }
    // Redraws the views of every container when a field was highlighted; when none was, turns
    // the selection of the view holding its start into a caret there; then keeps the tag.
    void setHighlightedDataField(int tag);
    Range lastSelectedRange() const { return m_lastSelectedRange; }
    void setLastSelectedRange(Range range) { m_lastSelectedRange = range; }
    unsigned lastSelectedAffinity() const { return m_lastSelectionAffinity; }
    void setLastSelectedAffinity(unsigned affinity) { m_lastSelectionAffinity = affinity; }
    // False after a layout that ran out of containers.
    bool enoughContainers() const { return m_enoughContainers; }

    // Notices ----------------------------------------------------------------------------------

    // From the storage after each batch of changes: the layout is stale.
    void textStorageDidChange();
    // From a container whose size or shape changed: the layout is stale.
    void textContainerChangedGeometry(TextContainer *container);
    // The manager is its own delegate: called after each container was filled (atEnd false),
    // and once at the end of a layout pass with the last container used, or with null when
    // text was left over (atEnd true).
    virtual void didCompleteLayoutForTextContainer(TextContainer *container, bool atEnd);

    // How the canvas of the main window is marked for redrawing; set by the user interface.
    static void setCanvasRedrawHook(std::function<void()> hook);
    // Called with the manager at the end of every layout pass; set by the rich text view, whose
    // caret follows its character into the frame that shows it after the lines move.
    static void setLayoutDoneHook(std::function<void(CCLayoutManager *)> hook);

private:
    struct ParagraphLayout;

    void layout();
    // After an edit: the paragraphs the edit did not meet keep their layouts, moved to their
    // places in the new paragraphs; `oldIndexOf` gets each new paragraph's index before (-1
    // for none). False when none is kept.
    bool keepUnchangedParagraphs(const QList<TextStorage::Paragraph> &paragraphs,
                                 std::vector<int> &oldIndexOf);
    // Takes the old lines from a paragraph on, moved by the edit.
    void reuseLinesFrom(const std::vector<LineFragment> &oldFragments, int oldParagraph,
                        int newParagraph, qsizetype delta);
    // The text, its formats or the hyphenation changed: paragraphs are shaped again.
    void invalidateContent();
    // Keeps the layout valid for the container's new size when no line would break elsewhere.
    bool refitToContainerSize(const TextContainer *container);
    std::unique_ptr<ParagraphLayout> makeParagraph(const QString &text,
                                                   const TextStorage::Paragraph &source,
                                                   bool hyphenate);
    // Where the words of a paragraph's content may break, each word by its own language.
    QList<qsizetype> hyphenationBreaks(const QString &content, qsizetype start) const;
    void renumberContainers(int from);
    bool placeLine(QTextLine &line, const ParagraphLayout &paragraph, int paragraphIndex,
                   bool firstLine, int &containerIndex, double &y);
    void placeExtraLine(int containerIndex, double y);
    void containerLeft(TextContainer *container);

    TextStorage *m_storage = nullptr;
    QList<std::shared_ptr<TextContainer>> m_containers;
    std::unique_ptr<Typesetter> m_typesetter;
    float m_hyphenationFactor = 0.0f;
    QString m_hyphenationLanguage;

    bool m_layoutValid = false;
    // The last layout's lines are kept for a container size they may fit again (see
    // textContainerChangedGeometry); cleared by anything else that makes the layout stale.
    bool m_refitPending = false;
    bool m_contentValid = false;
    // The lines were placed in the containers as they are now (no container, typesetter or
    // size changed since), so that lines an edit did not move can stay.
    bool m_placementValid = false;
    bool m_sizeChangedAfterPlacement = false; // while stale by an edit
    // The storage's edits since the last layout (the changed range in the text now, and the
    // change of length).
    struct PendingEdit {
        bool pending = false;
        Range range;
        qsizetype delta = 0;
    };
    PendingEdit m_edit;
    qsizetype m_editDelta = 0;
    int m_lastContainerIndex = 0;
    bool m_lastLayoutComplete = false; // every paragraph found room
    double m_lastLayoutPadding = 0.0;
    bool m_inLayout = false;
    std::vector<std::unique_ptr<ParagraphLayout>> m_paragraphs;
    // Qt layouts of paragraphs whose text changed, given the next text instead of being rebuilt
    // (a merge changes every text at every label).
    struct SpareLayout {
        std::unique_ptr<QTextLayout> layout;
        const QPaintDevice *device = nullptr;
        int uses = 0;
    };
    std::vector<SpareLayout> m_spareLayouts;
    // What the last paragraph made took from the attributes it starts with, for the next one
    // that starts with the same (a merge gives each field the same style at every label).
    struct ParagraphStart;
    std::unique_ptr<ParagraphStart> m_lastStart;
    std::vector<LineFragment> m_fragments;
    QRectF m_extraLineRect;
    int m_extraLineContainer = -1;

    int m_highlightedTextTag = 0;
    Range m_lastSelectedRange;
    unsigned m_lastSelectionAffinity = AffinityDownstream;
    bool m_enoughContainers = true;
};

} // namespace lw
