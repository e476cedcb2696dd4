#pragma once
// CFTText: the single-text design object (class ID 3): one run of rich text, broken into lines
// only where it has line breaks, drawn inside a frame that follows the text. It is the base of
// the address-block text, the per-label fields, the smart field and the circular text.
//
// It keeps three texts of the text engine: the text itself, a grey label shown while the text
// is empty, and a copy of the text in the chosen capitalisation, which is what is drawn and
// measured. The frame is refitted lazily: changes that can alter the text's extent raise a flag
// and the next read of the geometry (GetOriginX/Y, GetSizeX/Y) fits the frame, keeping the side
// the alignment names in place, also when the element is turned.
//
// Units: points and radians. Ownership: the element owns its three texts and its background
// colour. Many operations are const in the design-object interface yet refit or rebuild the
// copy; those members are mutable. Main thread only.

#include "CDDText.h"
#include "CFTComponent.h"

namespace lw {

class CFTText : public CFTComponent
{
public:
    // The alignment's vertical anchor bits.
    static constexpr int kAnchorMiddle = 0x10;
    static constexpr int kAnchorBottom = 0x20;
    // The grey of the label.
    static CDDColor labelColor();

    // At (x, y): the frame is 3 wide and one default line high after the style is taken.
    CFTText(double x, double y, const CFTComponent *style, bool circular);
    CFTText(double x, double y, double width, double height, const CFTComponent *style,
            bool circular);
    // All-zero frame: before reading from an archive, and for inserted fields.
    CFTText(const CFTComponent *style, bool circular);
    ~CFTText() override;

    // Own virtual operations --------------------------------------------------------------------

    // The text that is drawn and measured: the text itself while editing, else the copy in the
    // capitalisation (rebuilt when stale).
    virtual const CDDText *getCapTextRef() const;
    // The kern of justified text that fills the frame, announced as "textBetweenCharecter".
    virtual void updateJustifyAligment() const;
    virtual void setNeedAutoExpand(bool need) const;
    // Fits the frame to the text when a refit is pending.
    virtual void ExpandByText() const;
    virtual bool isEmpty() const;
    virtual void selectAll();
    // Limits of a side-handle drag; TextStartMoveDot records its start.
    virtual void SetMinMax(int handle);
    virtual void TextStartMoveDot(int handle);
    // Move the dragged edge and answer the change applied.
    virtual double TextMoveDotX(int handle, double dx);
    virtual double TextMoveDotY(int handle, double dy);
    virtual bool onRightSide();

    // What TextMoveDotX / TextMoveDotY would apply, without applying it.
    double CorrectVectorX(double dx) const;
    double CorrectVectorY(double dy) const;

    // Non-virtual ---------------------------------------------------------------------------------

    void init(const CFTComponent *style);
    void setDefText(const CDDString &text);
    // The y of the first baseline on the page.
    double GetBaseLineOffset() const;
    // GetBaseLineOffset() of the text were its top at originY.
    double baseLineOffsetAt(double originY) const;
    bool needsRefit() const { return m_needsRefit; }
    bool keepsWidth() const { return m_keepWidth; }
    // Undo puts back the flag an operation set ("Dont AutoResize").
    void setKeepsWidth(bool keep) { m_keepWidth = keep; }
    int lineNumber() const { return m_lineNumber; }

    // Design-object interface ------------------------------------------------------------------

    int getClassID() const override;
    int GetMenuAllowMask() const override;
    void Copy(const CFTComponent *source) override;
    // Base keys, then "Text Storage 2", "Fill Background", "Background Color", "Horizontal
    // Alignment", "Label", "Object Representation", "Dont AutoResize", "Line Number". A record
    // without "Label" gets the localised "TextData" in grey. Always answers true.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

    double GetOriginX() const override;
    double GetOriginY() const override;
    double GetSizeX() const override;
    double GetSizeY() const override;
    bool canRotate() const override;

    // withFrame draws the dashed frame of an empty text; forOutput leaves an empty text out.
    void Draw(const CDDDrawer *drawer, bool withFrame, bool unused, bool forOutput) override;
    void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view) override;
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    // 6 at the left edge, 14 at the right edge, 0 elsewhere.
    int PickMyDot(double x, double y, double tolerance) const override;
    QList<SRect> getCursorRectsByType(cursorType kind, double halfSize,
                                                                   pointsOfRectForCursorRects corners) const override;
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    // `handle` is the handle the core view operates.
    void StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                        int handle) override;

    bool canFill() const override;
    bool IsFilled() const override;
    void SetFilled(bool filled) override;
    std::set<fillType> supportedFillingType() const override;
    const CDDColor *GetFillColor() const override;
    void SetFillColor(const CDDColor *color) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    bool canStrok() const override;
    bool CanHaveShadow() const override;

    bool canSetText() const override;
    bool canChangeTextStyle() const override;
    std::optional<AttributedString> GetAttributedString() const override;
    void SetAttributedString(const AttributedString &text) override;
    const CDDColor *GetTextColor() const override;
    void SetTextColor(const CDDColor *color) override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    float GetSpacingCharacter() const override;
    void SetSpacingCharacter(float spacing) override;
    void loosenKerning() override;
    void tightenKerning() override;
    float GetSpacingLine() const override;
    void SetSpacingLine(float spacing) override;
    float GetSpacingBeforeParagraph() const override;
    void SetSpacingBeforeParagraph(float spacing) override;
    float GetSpacingAfterParagraph() const override;
    void SetSpacingAfterParagraph(float spacing) override;
    std::optional<QFont> GetFont(bool *mixed) const override;
    void SetFont(const QFont &font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double change) override;
    QVariantMap GetFontAttr(bool *mixed) const override;
    void SetFontAttr(const QVariantMap &attributes) override;
    void setBaseline(float baseline) override;
    void changeBaseline(double change) override;
    void setBold(bool bold) override;
    void setItalic(bool italic) override;
    void outline() override;
    void underline() override;
    bool IsEqualFont(const QFont &font) const override;
    bool IsEqualFontAttr(const QVariantMap &attributes) const override;
    // Nothing when the characters are the same; otherwise the text's own style and alignment.
    void SetString(const CDDString &text) override;
    QString GetTextData() const override;
    bool isTextEqual(const void *textStorage) const override;
    CDDText *GetText() const override;
    bool canSetTextCapitalization() const override;
    enTextCapitalization textCapitalization() const override;
    void setTextCapitalization(enTextCapitalization capitalization) override;
    bool isFieldEditor() const override;
    // The label's characters, in the label's style.
    void setLabel(const CDDString &label) override;
    const CDDText *getLabel() const override;
    // Puts back the label's characters and style as they were (an undone style change).
    void restoreLabel(const AttributedString &label);
    void startEditText(void *argument) override;
    CFTComponent *endEditText() override;

protected:
    // The text to measure: the label while the text is empty and not edited, else the copy.
    const CDDText *measuredText() const;
    // A change that may alter the extent (refit) and the look (shadow image).
    void textChanged(bool refit) const;
    // The edge position limits of the current drag, per axis.
    double clampX(double x) const;
    double clampY(double y) const;

    mutable CDDText m_text;
    bool m_textFilled = false;
    CDDColor m_backgroundColor;
    int m_alignment = textAlignmentLeft;
    FTPoint m_moveStart;
    FTPoint m_minPoint;
    FTPoint m_maxPoint;
    mutable bool m_needsRefit = true;
    mutable CDDText m_label;
    mutable CDDText m_capText;
    enTextCapitalization m_capitalization = 0;
    mutable bool m_keepWidth = false;
    int m_lineNumber = -1;
    // The drawn text's change count at the last drawing, to spot edits made behind our back
    // (in-place editing) that make the shadow image stale.
    mutable quint64 m_drawnChangeCount = 0;
    // The change counts of the text and of the copy, and the capitalisation, when the copy was
    // last brought in step; a copied element starts without them.
    struct CapitalisedStamp {
        bool valid = false;
        quint64 source = 0;
        quint64 copy = 0;
        enTextCapitalization capitalization = 0;
        CapitalisedStamp() = default;
        CapitalisedStamp(const CapitalisedStamp &) {}
        CapitalisedStamp &operator=(const CapitalisedStamp &) { valid = false; return *this; }
    };
    mutable CapitalisedStamp m_capStamp;
};

} // namespace lw
