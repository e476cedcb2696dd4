#include "CFTDefComponentText.h"

#include "CDDArchive.h"

namespace lw {

CFTDefComponentText::CFTDefComponentText() : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    Init();
}

CFTDefComponentText::~CFTDefComponentText() = default;

void CFTDefComponentText::Init()
{
    m_styleFilled = false;
    const CDDColor black(0.0f, 0.0f, 0.0f, 1.0f);
    SetFillColor(&black);
    SetTextColor(&black);
    m_styleShadow = false;
    m_alignment = textAlignmentLeft;
    m_text.SetDefaultFont();
    m_text.setTextColor(m_textColor);
}

void CFTDefComponentText::setTextColorOfText(const CDDColor &color)
{
    m_text.setTextColor(color);
}

// Archive ----------------------------------------------------------------------------------------

bool CFTDefComponentText::Serialize(const CDDArchive &archive, ComponentList *)
{
    if (archive.isStoring()) {
        archive.SetData(key_FillBackground, m_styleFilled);
        archive.SetData(key_BackgroundColor, m_backgroundColor);
        archive.SetData(key_Color, m_fillColor);
        archive.SetData(key_Shadow, m_styleShadow);
        archive.SetData(key_HorizontalAlignment, static_cast<int>(m_alignment));
        archive.SetData(key_TextColor, m_textColor);
        archive.SetData(key_TextStorage, m_text);
        return true;
    }

    archive.GetData(key_FillBackground, &m_styleFilled);
    archive.GetData(key_BackgroundColor, m_backgroundColor);
    archive.GetData(key_Color, m_fillColor);
    archive.GetData(key_Shadow, &m_styleShadow);
    int alignment = m_alignment;
    if (archive.GetData(key_HorizontalAlignment, &alignment)) {
        m_alignment = static_cast<textAlignment>(alignment);
    }
    // Older records carry the style's font on its own; it is never written.
    if (archive.contains(key_Font)) {
        QFont font;
        if (archive.GetData(key_Font, &font)) {
            m_text.SetFont(font);
        }
    }
    if (!archive.contains(key_TextColor)) {
        m_textColor = m_fillColor;
    } else {
        archive.GetData(key_TextColor, m_textColor);
    }
    setTextColorOfText(m_textColor);

    archive.GetData(key_TextStorage, m_text);
    return true;
}

// Fill, colours, shadow, alignment ------------------------------------------------------------

bool CFTDefComponentText::canFill() const
{
    return true;
}

bool CFTDefComponentText::IsFilled() const
{
    return m_styleFilled;
}

void CFTDefComponentText::SetFilled(bool filled)
{
    m_styleFilled = filled;
}

fillType CFTDefComponentText::GetFillingType() const
{
    return fillTypeColor;
}

void CFTDefComponentText::SetFillingType(fillType) {}

std::set<fillType> CFTDefComponentText::supportedFillingType() const
{
    return {fillTypeColor};
}

const CDDColor *CFTDefComponentText::GetFillColor() const
{
    return &m_backgroundColor;
}

void CFTDefComponentText::SetFillColor(const CDDColor *color)
{
    if (color) {
        m_backgroundColor = *color;
    }
}

float CFTDefComponentText::GetOpacity() const
{
    return m_backgroundColor.getOpacity();
}

void CFTDefComponentText::SetOpacity(float opacity)
{
    m_backgroundColor.setOpacity(opacity);
    invalidateShadowCache();
}

bool CFTDefComponentText::HasShadow() const
{
    return m_styleShadow;
}

void CFTDefComponentText::SetShadow(bool shadow)
{
    m_styleShadow = shadow;
}

const CDDColor *CFTDefComponentText::GetTextColor() const
{
    return &m_textColor;
}

void CFTDefComponentText::SetTextColor(const CDDColor *color)
{
    if (color) {
        m_textColor = *color;
    }
}

textAlignment CFTDefComponentText::GetAlignment() const
{
    return m_alignment;
}

void CFTDefComponentText::SetAlignment(textAlignment alignment)
{
    m_alignment = alignment;
}

// Font and text attributes, forwarded to the style's text ------------------------------------

void CFTDefComponentText::SetSpacingCharacter(float spacing)
{
    m_text.SetSpacingCharacter(spacing);
}

void CFTDefComponentText::loosenKerning()
{
    m_text.loosenKerning();
}

void CFTDefComponentText::tightenKerning()
{
    m_text.tightenKerning();
}

std::optional<QFont> CFTDefComponentText::GetFont(bool *mixed) const
{
    return m_text.GetFont(mixed);
}

void CFTDefComponentText::SetFont(const QFont &font)
{
    m_text.SetFont(font);
}

void CFTDefComponentText::SetFontSize(double size)
{
    m_text.SetFontSize(size);
}

void CFTDefComponentText::ChangeFontSize(double change)
{
    m_text.ChangeFontSize(change);
}

QVariantMap CFTDefComponentText::GetFontAttr(bool *mixed) const
{
    return m_text.GetFontAttr(mixed);
}

void CFTDefComponentText::SetFontAttr(const QVariantMap &attributes)
{
    m_text.SetFontAttr(attributes, false);
}

void CFTDefComponentText::setBaseline(float baseline)
{
    m_text.setBaseline(baseline);
}

void CFTDefComponentText::changeBaseline(double change)
{
    m_text.changeBaseline(change);
}

bool CFTDefComponentText::IsEqualFont(const QFont &font) const
{
    return m_text.IsEqualFont(font);
}

bool CFTDefComponentText::IsEqualFontAttr(const QVariantMap &attributes) const
{
    return m_text.IsEqualFontAttr(attributes);
}

CDDText *CFTDefComponentText::GetText() const
{
    return &m_text;
}

bool CFTDefComponentText::isFieldEditor() const
{
    return false;
}

addressType CFTDefComponentText::GetAddressType() const
{
    return m_addressType;
}

void CFTDefComponentText::SetAddressType(addressType type)
{
    m_addressType = type;
}

} // namespace lw
