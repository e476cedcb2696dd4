#pragma once
// CDDTextBlock: the multi-paragraph rich-text body of one linked text frame. The block does not
// hold characters itself: it owns one text container (CCTextExtContainer) in a layout manager
// whose text storage holds the rich text. When frames are linked, the containers of the whole
// chain sit in one layout manager, so every block of the chain works on the one shared text and
// shows the part of it that flows into its own container. Layout manager and storage are read
// anew through the container on every call, so the block follows at once when its owner
// re-links frames; the block keeps the chain's text alive (CDDTextBlockStorage).
//
// Styling, lists (markers are real characters at the start of each item, "FTTextList"), data
// fields ("FTTextTag" runs), hyphenation (the layout manager's factor) and the vertical flag.
// While an editor (TextView) is attached to the container the block is editing and most
// operations act on the editor's selection instead of the whole text.
//
// Units: points; colours CDDColor; alignments the program's `textAlignment`. Main thread only.

#include "AttributedString.h"
#include "CDDColor.h"
#include "CDDString.h"
#include "ParagraphStyle.h"
#include "TextListValue.h"

#include <QFont>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace lw {

class CCLayoutManager;
class CCTextExtContainer;
class CCVerticalTextLayout;
class CDDDrawer;
class CDDPen;
class CDDTextBlockStorage;
class TextStorage;
class TextView;

class CDDTextBlock
{
public:
    using Range = AttributedString::Range;
    using Attributes = AttributedString::Attributes;

    // Paragraph-spacing kinds of Get/SetParagraphSpacing.
    enum ParagraphSpacingType { SpacingLine = 0, SpacingBefore = 1, SpacingAfter = 2 };

    // A container of the size in a new chain of its own, inset 0, list tabs at 10 and 35.
    CDDTextBlock(double width, double height);
    virtual ~CDDTextBlock();
    CDDTextBlock(const CDDTextBlock &) = delete;
    CDDTextBlock &operator=(const CDDTextBlock &) = delete;

    // Text system --------------------------------------------------------------------------------

    CCTextExtContainer *textContainer() const { return m_container.get(); }
    const std::shared_ptr<CCTextExtContainer> &sharedTextContainer() const { return m_container; }
    void setTextContainer(std::shared_ptr<CCTextExtContainer> container);
    CCLayoutManager *layoutManager() const;
    TextStorage *textStorage() const;
    // The chain whose text the container shows now; null while the container is in no chain.
    std::shared_ptr<CDDTextBlockStorage> chain() const;
    // Keeps the chain's text alive; the container calls it when it joins a layout manager.
    void setTextStorageForOwning(std::shared_ptr<CDDTextBlockStorage> storage);
    const std::shared_ptr<CDDTextBlockStorage> &textStorageForOwning() const
    {
        return m_ownedStorage;
    }

    // Editing --------------------------------------------------------------------------------------

    // The editor attached while editing; null otherwise.
    TextView *getEditor() const;
    bool isEditing() const;
    bool IsHaveSelect() const;
    // Attaches the editor (not owned) to the container; nothing while editing or for null.
    void startEditing(TextView *editor);
    void endEditing();

    // Text -------------------------------------------------------------------------------------------

    CDDString getString() const;
    std::optional<AttributedString> getAttributedString() const;
    // Nothing when the whole text already equals it; while editing it replaces only this
    // block's part of the chain's text.
    void setString(const CDDString &text, const Attributes *attributes = nullptr);
    void setAttributedString(const AttributedString *text);
    bool isEmpty() const;

    // Geometry ------------------------------------------------------------------------------------

    // The owner's frame, inset vertically by the inset; the inset is also the line padding.
    void recalculateTextContainerBounds();
    virtual bool canSetInsetOffset() const { return true; }
    virtual void SetInsetOffset(double inset);
    virtual double GetInsetOffset() const;

    // Fonts and styles -----------------------------------------------------------------------------

    // The font at the first character this block shows (the default font when it shows none);
    // `mixed` (may be null) tells whether its run ends within the block's part.
    QFont GetFont(bool *mixed = nullptr) const;
    Attributes GetFontAttr(bool *mixed = nullptr) const;
    // While editing: each selected paragraph; else the whole text. `keepColor` keeps the text's
    // own foreground colour.
    void SetFontAttr(const Attributes &attributes, bool keepColor);
    void SetFont(const QFont &font);
    void SetFontSize(double size);
    void ChangeFontSize(double change);
    void setBold(bool bold);
    void setItalic(bool italic);
    void underline();
    void outline();

    // Colour -------------------------------------------------------------------------------------

    static CDDColor defaultTextColor();
    // Null while editing with a selection; the pointer stays valid until the next call.
    const CDDColor *getTextColor() const;
    void setTextColor(const CDDColor &color);
    void setBackColor(const CDDColor &color);
    void getBackColor(CDDColor &color) const;

    // Spacing and alignment ------------------------------------------------------------------------

    float GetSpacingCharacter() const;
    void SetSpacingCharacter(float kern);
    float GetParagraphSpacing(int type) const;
    void SetParagraphSpacing(int type, float value);
    float GetSpacingLine() const { return GetParagraphSpacing(SpacingLine); }
    void SetSpacingLine(float v) { SetParagraphSpacing(SpacingLine, v); }
    float GetSpacingBeforeParagraph() const { return GetParagraphSpacing(SpacingBefore); }
    void SetSpacingBeforeParagraph(float v) { SetParagraphSpacing(SpacingBefore, v); }
    float GetSpacingAfterParagraph() const { return GetParagraphSpacing(SpacingAfter); }
    void SetSpacingAfterParagraph(float v) { SetParagraphSpacing(SpacingAfter, v); }
    // 255 when not editing and the text has no paragraph style.
    int GetAlignment() const;
    void SetAlignment(int alignment);

    virtual void setBaseline(float offset);
    virtual void changeBaseline(double change);
    // Marks the selection as one unit, or unmarks it.
    void AnchorText();

    // Drawing --------------------------------------------------------------------------------------

    // The block's part of the text in the frame, turned by `angle` about its centre, with the
    // background, the stroke and (for the screen) the editing frame. The drawer's glyph-outline
    // flag draws the glyphs as filled outlines.
    void draw(double x, double y, double width, double height, bool showFrame,
              bool fillBackground, const CDDColor &backColor, const CDDDrawer *drawer,
              double angle, const CDDColor *strokeColor, const CDDPen *pen,
              bool drawWhileEditing) const;

    // Lists ------------------------------------------------------------------------------------------

    QList<Range> paragraphsRangeForRange(Range range) const;
    QList<AttributedString> paragraphsForRange(Range range) const;
    // Of the editor's selection (the start of the text when not editing); empty for none.
    QList<Range> paragraphsRangeForSelection() const;
    std::optional<TextListValue> selectedTextList() const;
    int GetListType() const;
    // Makes, retypes or removes (0) a list.
    void SetListType(int type);
    void updateTextList(const TextListValue &list);
    double bulletTab1Location() const { return m_bulletTab1; }
    double bulletTab2Location() const { return m_bulletTab2; }

    // Data fields ----------------------------------------------------------------------------------

    // The distinct tags of the "FTTextTag" runs as decimal texts, in order of first appearance.
    QStringList containDataFields() const;
    virtual void SetHighlightedDataField(int tag);
    virtual int GetHighlightedDataField() const;
    // Restyles the target run by run like this text: a field run like the first run of the same
    // field here, every other run like the text's first non-field run. A null target is
    // refused with a message.
    void copyAttributesToString(AttributedString *target) const;

    // Hyphenation and vertical text ---------------------------------------------------------------

    virtual void SetHyphenation(bool on);
    virtual bool IsHyphenation() const;
    // Only sets the flag: the vertical layout is made at the next invalidateVTextLayout (every
    // styling call, the inset and the end of editing make one); until then the text is drawn
    // horizontally.
    void SetVerticalForms(bool vertical) { m_verticalForms = vertical; }
    bool IsVerticalForms() const { return m_verticalForms; }
    // For a vertical block: lays the current text out vertically anew.
    void invalidateVTextLayout();
    bool isNeedDrawSpecialDot() const { return m_needDrawSpecialDot; }
    void setNeedDrawSpecialDot(bool need) { m_needDrawSpecialDot = need; }

private:
    // The merge-field tag of a run's attributes; 0 for none.
    static int tagOf(const Attributes &attributes);
    // The run at the paragraph's first character, cut to the paragraph.
    Range firstRunOfParagraph(Range paragraph) const;
    // The range this call acts on: the selection while editing, else the whole text.
    Range selectionOrAll() const;
    QList<Range> paragraphsToStyle() const;
    // Gives every run of the whole text the font `change` makes of its own (skipping the runs of
    // other fields while one is highlighted, when `highlightedOnly`), then re-lays vertical text.
    void forEachFontRun(const std::function<QFont(const QFont &)> &change, bool highlightedOnly);
    ParagraphStyle listParagraphStyle(const Attributes &attributes) const;

    std::shared_ptr<CCTextExtContainer> m_container;
    std::shared_ptr<CDDTextBlockStorage> m_ownedStorage;
    bool m_verticalForms = false;
    // The vertical layout; kept when vertical forms are switched off, then unused.
    mutable std::unique_ptr<CCVerticalTextLayout> m_verticalLayout;
    // Which text the vertical layout was made from: drawing makes it again when the text
    // changed since (it holds a copy), so that a vertical frame never shows stale text.
    mutable const TextStorage *m_verticalStorage = nullptr;
    mutable quint64 m_verticalChangeCount = 0;
    // Set by drawing vertical text that does not fit.
    mutable bool m_needDrawSpecialDot = false;
    mutable CDDColor m_textColorCache;
    double m_bulletTab1 = 10.0;
    double m_bulletTab2 = 35.0;
};

} // namespace lw
