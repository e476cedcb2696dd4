#pragma once
// CDDText: the attributed text of every single-frame text object (free text, address-block
// members, postal-barcode labels, per-label fields, circular text, the default text style).
// It keeps the characters and attributes in a text storage (the contents) and a second storage
// with a placeholder, the default text "M", whose attributes stand for the style while the
// contents are empty; each is laid out by its own layout manager into its own container. It
// answers font, colour, spacing and alignment queries, applies style changes to the whole text,
// measures its natural size, works out the kern that fills a width, and draws itself.
//
// Units: points; the main container is 1,000,000 points square with 1 point of line padding
// until drawing gives it the frame's size; measuring enlarges it for the measurement and puts
// the size back. Ownership: the text owns both storages and both layout managers, which share
// the ownership of the containers. The shared field editor (one per process) is the contents'
// delegate and, while the text is edited in place, the source of selection and typing
// attributes. Not copyable. Main thread only.

#include "AttributedString.h"
#include "CDDColor.h"
#include "CDDString.h"
#include "FTAGlyphLocation.h"
#include "FTTextAlignment.h"

#include <QFont>
#include <QList>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QInputEvent;

namespace lw {

class CCFieldEditor;
class CCLayoutManager;
class CDDDrawer;
class CDDPen;
class CDDShadow;
class TextContainer;
class TextStorage;

// Which paragraph spacing an operation means.
enum paragraphSpacingType : int {
    paragraphSpacingLine = 0,
    paragraphSpacingBefore = 1,
    paragraphSpacingAfter = 2,
};

class CDDText
{
public:
    using Range = AttributedString::Range;
    using Attributes = AttributedString::Attributes;
    // What the font panel and the font manager hand in: a conversion of each run's font or
    // attributes.
    using FontConverter = std::function<QFont(const QFont &)>;
    using AttributesConverter = std::function<Attributes(const Attributes &)>;

    explicit CDDText(bool circular = false);
    ~CDDText();
    CDDText(const CDDText &) = delete;
    CDDText &operator=(const CDDText &) = delete;

    // Contents -----------------------------------------------------------------------------------

    CDDString getString() const;
    AttributedString getAttributedString() const;
    // Replaces the contents; the default text takes the first-run attributes of non-empty new
    // contents; the text is no longer new.
    void setAttributedString(const AttributedString &string);
    // Nothing when the characters are the same; otherwise replaces the contents by the
    // characters in the attributes (none without), through the editor while editing.
    void setString(const CDDString &string, const Attributes *attributes = nullptr);
    // setString in the attributes, then SetAlignment(alignment).
    void setStringAligned(const CDDString &string, const Attributes &attributes, int alignment);
    bool isEmpty() const;
    bool isEqualToString(const QString &string) const;
    // Replaces the default text's characters, keeping its first character's attributes.
    void setDefText(const CDDString &string);
    // The default text (placeholder) with its attributes.
    AttributedString defaultText() const;
    // Copies the other text's contents and default text.
    void copy(const CDDText *other);

    TextContainer *getContainer() const;
    TextStorage *textStorage() const { return mContents.get(); }
    TextStorage *defaultTextStorage() const { return mDefText.get(); }
    CCLayoutManager *layoutManager() const { return mLayoutManager.get(); }
    CCLayoutManager *spacingLayoutManager() const { return mSpacingLayoutManager.get(); }
    bool isCircleText() const { return m_bIsCircleText; }
    bool isEditing() const { return m_bIsEditing; }
    bool isNewText() const { return m_bIsNewText; }

    // Attribute queries ------------------------------------------------------------------------
    // `multiple`, when given, becomes true when the first run ends before the end of the
    // contents and false otherwise.

    // The first run's attributes, or the default text's when the contents are empty.
    Attributes GetFontAttr(bool *multiple = nullptr) const;
    // While editing the typing font; else the first run's font (the default text's when empty).
    std::optional<QFont> GetFont(bool *multiple = nullptr) const;
    bool IsEqualFontAttr(const Attributes &attributes) const;
    bool IsEqualFont(const QFont &font) const;
    // The foreground colour at the query index (opaque black without one), kept in the text's
    // colour cache; null while editing with a selection.
    const CDDColor *getTextColor() const;
    static CDDColor defaultTextColor();
    // The background colour of the first character (the text colour while editing with a
    // selection), kept in the background cache.
    const CDDColor *getBackColor() const;
    textAlignment GetAlignment() const;
    float GetSpacingCharacter() const;
    float GetParagraphSpacing(paragraphSpacingType type) const;
    float GetSpacingLine() const { return GetParagraphSpacing(paragraphSpacingLine); }
    float GetSpacingBeforeParagraph() const { return GetParagraphSpacing(paragraphSpacingBefore); }
    float GetSpacingAfterParagraph() const { return GetParagraphSpacing(paragraphSpacingAfter); }
    double GetInsetOffset() const { return _inset; }
    void SetInsetOffset(double inset) { _inset = inset; }
    // The editor's selection, or all of the editor's text when only a caret is placed.
    Range getEditorSelectedRange() const;

    // Attribute changes (the whole text; the default text follows where it keeps the style) ----

    void ChangeFontSize(double delta);
    void SetFontSize(double size);
    void setBold(bool bold);
    void setItalic(bool italic);
    void SetFont(const QFont &font);
    void SetFont(const FontConverter &converter);
    // The environment's default font ("FTDefaultFont").
    void SetDefaultFont();
    // A dictionary replaces the attributes of the whole contents (and becomes the typing
    // attributes while editing) and of the default text; `keepColor` does not apply.
    void SetFontAttr(const Attributes &attributes, bool keepColor);
    // Each run's attributes are replaced by their conversion; with `keepColor`, a converted
    // colour gives way to the contents' current colour.
    void SetFontAttr(const AttributesConverter &converter, bool keepColor);
    // The style of a design object (its GetFontAttr); nothing without one.
    template <class Component> void setDefComponent(const Component *component)
    {
        if (component) {
            SetFontAttr(component->GetFontAttr(nullptr), false);
        }
    }
    void setTextColor(const CDDColor &color);
    void setBackColor(const CDDColor *color);
    // Toggles a stroke width of 3 (outline only) on the whole contents; nothing when empty.
    void outline();
    // Toggles a single underline on the whole contents; nothing when empty.
    void underline();
    void setBaseline(float offset);
    void changeBaseline(double delta);
    void loosenKerning();
    void tightenKerning();
    void SetSpacingCharacter(float kern);
    void SetParagraphSpacing(paragraphSpacingType type, float value);
    void SetSpacingLine(float value) { SetParagraphSpacing(paragraphSpacingLine, value); }
    void SetSpacingBeforeParagraph(float value)
    {
        SetParagraphSpacing(paragraphSpacingBefore, value);
    }
    void SetSpacingAfterParagraph(float value)
    {
        SetParagraphSpacing(paragraphSpacingAfter, value);
    }
    // Right when the bit of value 2 is set, else centre (1), else justified (4), else left;
    // higher bits are ignored. A new alignment resets the paragraph spacing. Answers true.
    bool SetAlignment(int alignment);
    // The kern over every character but the last (0 everywhere first).
    void SetJustifiedSpacingCharacter(float kern) const;
    // Takes this text's attributes over to another string, field by field (see the source).
    void copyAttributesToString(AttributedString *target) const;

    // Measuring ----------------------------------------------------------------------------------

    // The widest used line plus 1 point; at least 4.
    double getContSizeX() const;
    // The height of the laid-out text (of the default text when empty).
    double getContSizeY() const;
    // Both of the above, from one layout.
    QSizeF getContSize() const;
    // From the top of the text area to the first baseline.
    double GetBaseLineOffset() const;
    // One default line of the first-run font.
    double minSizeY() const;
    double getDefXSpacing() const;
    double getContOffsetX() const;
    // Gives the main container the size drawing into a frame of that size gives it, so that the
    // layout made for measuring the frame serves the queries and the drawing that follow.
    void fitContainerToFrame(double width, double height) const;
    double getSpaceXSpacing(const QString &string) const;
    // The x of the first glyph in its line fragment; 0 when empty.
    double getLineOffsetX() const;
    // The kern that makes the text `width` wide; leaves that kern in the contents. 0 for fewer
    // than two characters and for widths below the natural width.
    double getCharacterSpacingForJustifyAligment(double width) const;

    // The paragraphs (ranges with their terminators) meeting the range; an empty range counts
    // as one character.
    QList<Range> paragraphsRangeForRange(Range range) const;
    QList<Range> paragraphsRangeForSelection() const;
    QList<AttributedString> paragraphsForRange(Range range) const;

    // Drawing -------------------------------------------------------------------------------------

    // Draws the text in the frame (x, y, width, height) turned by `angle` about its centre: the
    // background when `fillBackground` and a colour are given, the frame outline with the pen
    // when an outline colour is given, then the glyphs inset by the text's inset. `clip` cuts
    // the text at the frame and shows the first partly visible line. The alignment, `unused`,
    // the shadow (its owner draws it) and `focusRing` do not influence drawing; `drawStored`
    // draws the contents although the text is being edited. With `glyphOutline` (or the
    // drawer's glyph-outline flag) the glyphs are drawn as filled outlines, never as text.
    void draw(double x, double y, double width, double height, bool focusRing, bool fillBackground,
              const CDDColor *backColor, textAlignment alignment, bool unused,
              const CDDDrawer *drawer, double angle, CDDShadow *shadow,
              const CDDColor *outlineColor, const CDDPen *pen, bool glyphOutline, bool drawStored,
              bool clip) const;

    // Circular text: the characters along the ellipse inscribed in the frame, turned by
    // `rotation` about its centre, starting at `startAngle` (radians); along the lower arc when
    // `direction`. Fills `locations` with the drawn glyphs. The first two flags, the first
    // alignment and the drawer's settings other than its painter and its glyph-outline flag do
    // not influence drawing.
    void drawCircleText(double x, double y, double width, double height, bool focusRing,
                        bool fillBackground, const CDDColor *backColor, textAlignment unused,
                        bool unusedFlag, const CDDDrawer *drawer, double rotation,
                        double startAngle, bool direction, bool guideOnly, textAlignment alignment,
                        std::vector<FTAGlyphLocation> *locations) const;

    // In-place editing (CDDTextEditing.cpp) ---------------------------------------------------------

    // Starts editing in the shared editor over the frame (x, y, width, height: the object's
    // frame; the editor lies inside it by the inset). A new or empty text starts empty in its
    // default text's style. The event that started editing, when given, takes effect in the
    // editor (a key is typed, a click places the caret). The alignment and the angle are not
    // used (the paragraph style aligns, the editor is not turned); caret-at-end puts the caret
    // after the last character; scrolling is not used.
    void startEditing(double x, double y, double width, double height, textAlignment alignment,
                      const QInputEvent *event, bool addressEditor, double angle,
                      bool tableCellEditor, bool caretAtEnd, bool scrolling) const;
    // Ends editing: the default text keeps the style of the first character, or the typing
    // style when the text was emptied; the session becomes one undo step. Nothing when the
    // text is not being edited.
    void endEditing() const;
    // While editing, the editor selects the whole text.
    void selectAll() const;
    QRectF editorFrame() const { return _editorFrame; }

    // New texts ----------------------------------------------------------------------------------

    // The text's characters followed by `string`, in its first-run attributes; with
    // `skipWhenEnding`, a text whose trimmed characters already end with the string stays as it
    // is.
    static std::unique_ptr<CDDText>
    createTextByAppendingString(const CDDString &string, const CDDText &text, bool skipWhenEnding);
    // The characters of both texts without attributes: first then second with `firstFirst`.
    static std::unique_ptr<CDDText> createTextWihLinkedText(const CDDText &first,
                                                            const CDDText &second, bool firstFirst);

    // The shared field editor ---------------------------------------------------------------------

    // Made on first use (by the factory when one is set) and kept for the process.
    static CCFieldEditor *sharedEditor();
    // The user interface sets the maker of its editor widget before the first text is made.
    static void setSharedEditorFactory(std::function<std::unique_ptr<CCFieldEditor>()> factory);
    // The font of "FTDefaultFont" (keyed-archived), or the application's general font at 10
    // points.
    static QFont environmentDefaultFont();

private:
    // The measurements of getContSize with the main container already enlarged.
    double measuredWidth() const;
    double measuredHeight() const;
    void InitLayoutManager();
    // The index the queries read while editing (see the source), cut to the contents.
    qsizetype queryIndex(bool fromSelectedRange) const;
    bool editingNow() const;
    // Runs `change` over every run of the attribute in the storage (each run between
    // beginEditing and endEditing, then fixed).
    static void walkRuns(TextStorage &storage, const QString &name,
                         const std::function<QVariant(const QVariant &)> &change);
    void walkFonts(const FontConverter &converter);
    void takeDefaultAttributesFromContents();
    // The main container at 1,000,000 points square for the scope.
    class HugeContainer;

    std::unique_ptr<TextStorage> mContents;
    std::unique_ptr<TextStorage> mDefText;
    std::unique_ptr<CCLayoutManager> mSpacingLayoutManager;
    std::shared_ptr<TextContainer> mSpacingTextContainer;
    mutable QRectF _editorFrame; // set by in-place editing and kept in step by drawing
    mutable bool m_bIsEditing = false;
    mutable bool m_bIsNewText = true;
    std::unique_ptr<CCLayoutManager> mLayoutManager;
    std::shared_ptr<TextContainer> mMainContainer;
    mutable CDDColor _textColorCash{0.0f, 0.0f, 0.0f, 1.0f};
    mutable CDDColor _backColorCash;
    bool m_bIsCircleText = false;
    double _inset = 0.0;
};

} // namespace lw
