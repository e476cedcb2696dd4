#include "CFTDefComponentText.h"

#include "CDDArchive.h"
#include "FTModelSettings.h"

namespace lw {

namespace {

// What an empty text shows; its attributes stand for the style.
const QString kPlaceholderText = QStringLiteral("M");
constexpr double kKerningStep = 0.1;

AttributedString::Range wholeRange(const AttributedString &s)
{
    return {0, s.length()};
}

std::optional<QFont> fontOf(const AttributedString::Attributes &attributes)
{
    const QVariant font = attributes.value(TextAttribute::Font);
    if (font.typeId() != QMetaType::QFont) {
        return std::nullopt;
    }
    return font.value<QFont>();
}

} // namespace

CFTDefComponentText::CFTDefComponentText()
    : CFTComponent(0.0, 0.0, 0.0, 0.0), m_placeholder(kPlaceholderText)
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
    SetFont(FTModelSettings::defaultFont());
    setTextColorOfText(m_textColor);
}

void CFTDefComponentText::changeEveryRun(
    const std::function<void(AttributedString::Attributes &)> &change)
{
    for (AttributedString *text : {&m_contents, &m_placeholder}) {
        QList<AttributedString::Run> runs = text->runs();
        for (AttributedString::Run &run : runs) {
            change(run.attributes);
        }
        *text = AttributedString::fromRuns(text->text(), runs);
    }
}

void CFTDefComponentText::setTextColorOfText(const CDDColor &color)
{
    const QColor value = color.getData();
    changeEveryRun([&value](AttributedString::Attributes &attributes) {
        if (value.isValid()) {
            attributes.insert(TextAttribute::ForegroundColor, value);
        } else {
            attributes.remove(TextAttribute::ForegroundColor);
        }
    });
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
        archive.SetRichText(key_TextStorage, m_contents, m_placeholder);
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
            SetFont(font);
        }
    }
    if (!archive.contains(key_TextColor)) {
        m_textColor = m_fillColor;
    } else {
        archive.GetData(key_TextColor, m_textColor);
    }
    setTextColorOfText(m_textColor);

    AttributedString contents;
    AttributedString::Attributes placeholderAttributes;
    switch (archive.GetRichText(key_TextStorage, &contents, &placeholderAttributes)) {
    case CDDArchive::RichText::Contents:
        m_contents = contents;
        break;
    case CDDArchive::RichText::Placeholder:
        m_contents = AttributedString();
        m_placeholder = AttributedString(kPlaceholderText, placeholderAttributes);
        break;
    case CDDArchive::RichText::Missing:
        break;
    }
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
    changeEveryRun([spacing](AttributedString::Attributes &attributes) {
        attributes.insert(TextAttribute::Kern, double(spacing));
    });
}

void CFTDefComponentText::loosenKerning()
{
    changeEveryRun([](AttributedString::Attributes &attributes) {
        attributes.insert(TextAttribute::Kern,
                          attributes.value(TextAttribute::Kern).toDouble() + kKerningStep);
    });
}

void CFTDefComponentText::tightenKerning()
{
    changeEveryRun([](AttributedString::Attributes &attributes) {
        attributes.insert(TextAttribute::Kern,
                          attributes.value(TextAttribute::Kern).toDouble() - kKerningStep);
    });
}

std::optional<QFont> CFTDefComponentText::GetFont(bool *mixed) const
{
    if (mixed) {
        *mixed = false;
    }
    if (m_contents.isEmpty()) {
        return fontOf(m_placeholder.attributesAt(0));
    }
    const QList<AttributedString::Run> runs = m_contents.runs();
    const std::optional<QFont> first = fontOf(runs.first().attributes);
    if (mixed) {
        for (const AttributedString::Run &run : runs) {
            if (fontOf(run.attributes) != first) {
                *mixed = true;
                break;
            }
        }
    }
    return first;
}

void CFTDefComponentText::SetFont(const QFont &font)
{
    changeEveryRun([&font](AttributedString::Attributes &attributes) {
        attributes.insert(TextAttribute::Font, font);
    });
}

void CFTDefComponentText::SetFontSize(double size)
{
    if (!(size > 0.0)) {
        return;
    }
    changeEveryRun([size](AttributedString::Attributes &attributes) {
        if (std::optional<QFont> font = fontOf(attributes)) {
            font->setPointSizeF(size);
            attributes.insert(TextAttribute::Font, *font);
        }
    });
}

void CFTDefComponentText::ChangeFontSize(double change)
{
    changeEveryRun([change](AttributedString::Attributes &attributes) {
        if (std::optional<QFont> font = fontOf(attributes)) {
            const double size = font->pointSizeF() + change;
            if (size > 0.0) {
                font->setPointSizeF(size);
                attributes.insert(TextAttribute::Font, *font);
            }
        }
    });
}

QVariantMap CFTDefComponentText::GetFontAttr(bool *mixed) const
{
    if (mixed) {
        *mixed = false;
    }
    if (m_contents.isEmpty()) {
        return m_placeholder.attributesAt(0);
    }
    if (mixed) {
        *mixed = m_contents.runs().size() > 1;
    }
    return m_contents.attributesAt(0);
}

void CFTDefComponentText::SetFontAttr(const QVariantMap &attributes)
{
    m_contents.setAttributes(wholeRange(m_contents), attributes);
    m_placeholder.setAttributes(wholeRange(m_placeholder), attributes);
}

void CFTDefComponentText::setBaseline(float baseline)
{
    changeEveryRun([baseline](AttributedString::Attributes &attributes) {
        attributes.insert(TextAttribute::BaselineOffset, double(baseline));
    });
}

void CFTDefComponentText::changeBaseline(double change)
{
    changeEveryRun([change](AttributedString::Attributes &attributes) {
        attributes.insert(TextAttribute::BaselineOffset,
                          attributes.value(TextAttribute::BaselineOffset).toDouble() + change);
    });
}

bool CFTDefComponentText::IsEqualFont(const QFont &font) const
{
    bool mixed = false;
    const std::optional<QFont> own = GetFont(&mixed);
    return !mixed && own && *own == font;
}

bool CFTDefComponentText::IsEqualFontAttr(const QVariantMap &attributes) const
{
    const AttributedString &text = m_contents.isEmpty() ? m_placeholder : m_contents;
    const QList<AttributedString::Run> runs = text.runs();
    return runs.size() <= 1 && text.attributesAt(0) == attributes;
}

CDDText *CFTDefComponentText::GetText() const
{
    return nullptr;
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
