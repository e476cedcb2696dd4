#pragma once
// CFTDefComponentText: a text style rather than a visible object: fill, background and text
// colour, alignment, shadow flag, the font and text attributes, and an address type. The core
// document owns one as the default style of new text objects (stored under "Default Settings
// Text", no class ID); an address block owns one for its members. A CFTComponent with an
// all-zero frame, so the same style-copying code serves it and any other object.
//
// The font and text attributes are kept by the style's own text (a CDDText, owned): as the
// attributes of its default text "M" while it has no characters, which is the usual case, or of
// the contents that style records of other programs may carry. The text colour field and the
// text's own colour are separate (setting the one leaves the other). Defaults (Init): not
// filled, background and text colour opaque black, no shadow, alignment 0, the default font
// (CDDText::SetDefaultFont, "FTDefaultFont") in the text colour.

#include "AttributedString.h"
#include "CDDText.h"
#include "CFTComponent.h"

namespace lw {

class CFTDefComponentText : public CFTComponent
{
public:
    CFTDefComponentText();
    ~CFTDefComponentText() override;

    // Writes "Fill Background", "Background Color", "Color", "Shadow", "Horizontal Alignment",
    // "Text Color", "Text Storage"; reads them and an older record's "Font". A record without
    // "Text Color" takes its "Color". The list is not used; answers true.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    void Init() override;
    bool canFill() const override;
    bool IsFilled() const override;
    void SetFilled(bool filled) override;
    fillType GetFillingType() const override;
    void SetFillingType(fillType type) override; // ignored: flat colour only
    std::set<fillType> supportedFillingType() const override;
    // The background colour.
    const CDDColor *GetFillColor() const override;
    void SetFillColor(const CDDColor *color) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    bool HasShadow() const override;
    // The text colour field alone; the text keeps its colour.
    const CDDColor *GetTextColor() const override;
    void SetTextColor(const CDDColor *color) override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    void SetSpacingCharacter(float spacing) override;
    void loosenKerning() override;
    void tightenKerning() override;
    std::optional<QFont> GetFont(bool *mixed) const override;
    void SetFont(const QFont &font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double change) override;
    QVariantMap GetFontAttr(bool *mixed) const override;
    void SetFontAttr(const QVariantMap &attributes) override;
    void setBaseline(float baseline) override;
    void changeBaseline(double change) override;
    bool IsEqualFont(const QFont &font) const override;
    bool IsEqualFontAttr(const QVariantMap &attributes) const override;
    // The style's text.
    CDDText *GetText() const override;
    bool isFieldEditor() const override;
    addressType GetAddressType() const override;
    void SetAddressType(addressType type) override;

    virtual void SetShadow(bool shadow);

    // The style's text: contents (usually empty) and the placeholder whose attributes stand
    // for the style.
    AttributedString styleContents() const { return m_text.getAttributedString(); }
    AttributedString stylePlaceholder() const { return m_text.defaultText(); }
    // Gives the text a colour (the text colour field is not changed).
    void setTextColorOfText(const CDDColor &color);

private:
    bool m_styleFilled = false;
    CDDColor m_backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    textAlignment m_alignment = textAlignmentLeft;
    bool m_styleShadow = false;
    // Mutable: GetText hands it out from const callers, as the interface asks.
    mutable CDDText m_text{false};
    CDDColor m_textColor{0.0f, 0.0f, 0.0f, 1.0f};
    addressType m_addressType = 1;
};

} // namespace lw
