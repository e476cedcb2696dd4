#include "CFTDefComponentBox.h"

#include "CDDArchive.h"

namespace lw {

CFTDefComponentBox::CFTDefComponentBox() : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    Init();
}

CFTDefComponentBox::~CFTDefComponentBox() = default;

void CFTDefComponentBox::Init()
{
    SetFilled(true);
    const CDDColor halfBlack(0.0f, 0.0f, 0.0f, 0.5f);
    CFTComponent::SetFillColor(&halfBlack);
    const CDDColor black(0.0f, 0.0f, 0.0f, 1.0f);
    CFTComponent::SetFirstGradientFillColor(&black);
    m_secondGradientColor = CDDColor(1.0f, 1.0f, 1.0f, 1.0f);
}

bool CFTDefComponentBox::Serialize(const CDDArchive &archive, ComponentList *)
{
    if (archive.isStoring()) {
        archive.SetData(key_FillBackground, m_filled);
        archive.SetData(key_Stroke, m_boxStroked);
        archive.SetData(key_OutlineColor, m_outlineColor);
        archive.SetData(key_PenWidth, m_boxPen);
        archive.SetData(key_Color, m_fillColor);
        archive.SetData(key_GradientFirstColor, m_firstGradientColor);
        archive.SetData(key_GradientSecondColor, m_secondGradientColor);
        return true;
    }
    archive.GetData(key_FillBackground, &m_filled);
    archive.GetData(key_Stroke, &m_boxStroked);
    archive.GetData(key_OutlineColor, m_outlineColor);
    archive.GetData(key_PenWidth, m_boxPen);
    archive.GetData(key_Color, m_fillColor);
    archive.GetData(key_GradientFirstColor, m_firstGradientColor);
    archive.GetData(key_GradientSecondColor, m_secondGradientColor);
    return true;
}

bool CFTDefComponentBox::canFill() const
{
    return true;
}

std::set<fillType> CFTDefComponentBox::supportedFillingType() const
{
    return {fillTypeColor};
}

bool CFTDefComponentBox::canStrok() const
{
    return true;
}

bool CFTDefComponentBox::IsStroked() const
{
    return m_boxStroked;
}

void CFTDefComponentBox::SetStroked(bool stroked)
{
    m_boxStroked = stroked;
}

const CDDColor *CFTDefComponentBox::GetStrokeColor() const
{
    return &m_outlineColor;
}

void CFTDefComponentBox::SetStrokeColor(const CDDColor *color)
{
    if (!color) {
        return;
    }
    m_outlineColor = *color;
    m_boxStroked = true;
}

float CFTDefComponentBox::GetStrokeWidth() const
{
    return static_cast<float>(m_boxPen.width);
}

void CFTDefComponentBox::SetLineWidth(double width)
{
    m_boxPen.width = width;
    m_boxStroked = true;
}

lineStyle CFTDefComponentBox::GetLineStyle() const
{
    return m_boxPen.style;
}

void CFTDefComponentBox::SetLineStyle(lineStyle style)
{
    m_boxPen.style = style;
    m_boxStroked = true;
}

} // namespace lw
