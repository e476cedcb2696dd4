// CFTComponent: fill, stroke and shadow of a design object.
#include "CFTComponent.h"

namespace lw {

namespace {

// The copy is taken by value, so the source colour keeps its own opacity. The two linked colour
// setters use it to carry a new colour across while the receiving side keeps its opacity.
CDDColor withOpacity(const CDDColor &color, float opacity)
{
    CDDColor copy = color;
    copy.setOpacity(opacity);
    return copy;
}

} // namespace

// Fill -----------------------------------------------------------------------------------------

bool CFTComponent::canFill() const
{
    return false;
}

bool CFTComponent::IsFilled() const
{
    return m_filled;
}

void CFTComponent::SetFilled(bool filled)
{
    m_filled = filled;
    invalidateShadowCache();
}

fillType CFTComponent::GetFillingType() const
{
    return m_fillingType;
}

void CFTComponent::SetFillingType(fillType type)
{
    m_fillingType = type;
    invalidateShadowCache();
}

std::set<fillType> CFTComponent::supportedFillingType() const
{
    return {};
}

const CDDColor *CFTComponent::GetFillColor() const
{
    // The pointer refers to a member, so it is not null, it must not outlive the component, and
    // its content changes with the next setter call.
    return &m_fillColor;
}

// Fill colour and first gradient colour keep each other in step, each with its own opacity.
// "Same or both empty" ends the mutual calls, also for empty colours (which equal nothing).
void CFTComponent::SetFillColor(const CDDColor *color)
{
    // A null or equal colour changes nothing. This exit also stops the second round trip, when the
    // gradient setter calls back with the colour just stored.
    if (!color || color->sameAs(m_fillColor)) {
        return;
    }
    // Stored before the gradient setter runs, because that setter reads the opacity back through
    // GetFillColor and then calls this function again.
    m_fillColor = *color;
    // Colours are values here, so the shadow cache cannot notice a new one by its identity.
    invalidateShadowCache();
    const CDDColor *first = GetFirstGradientFillColor();
    // With a new fill colour at opacity 0.3 and a gradient colour at 0.8, the fill ends at 0.3 and
    // the gradient gets the same colour at 0.8. The 1.0 applies only to a null getter result.
    const CDDColor follower = withOpacity(*color, first ? first->getOpacity() : 1.0f);
    SetFirstGradientFillColor(&follower);
}

float CFTComponent::GetOpacity() const
{
    return m_fillColor.getOpacity();
}

void CFTComponent::SetOpacity(float opacity)
{
    // Only the fill's opacity changes. The first gradient colour is not called here, since the two
    // share the colour but not the opacity.
    m_fillColor.setOpacity(opacity);
    invalidateShadowCache();
}

QImage CFTComponent::GetFillingPicture() const
{
    return {};
}

// Picture, filling style and tile scale are not stored here: the setters drop their argument, and
// the getters answer with an empty image, 1 and 1.0.
void CFTComponent::SetFillingPicture(const QImage &, const CDDString &) {}

void CFTComponent::SetFillingStyle(fillingMode) {}

fillingMode CFTComponent::GetFillingStyle() const
{
    return 1;
}

void CFTComponent::SetTileScale(float) {}

float CFTComponent::GetTileScale() const
{
    return 1.0f;
}

const CDDColor *CFTComponent::GetFirstGradientFillColor() const
{
    return &m_firstGradientColor;
}

const CDDColor *CFTComponent::GetSecondGradientFillColor() const
{
    return &m_secondGradientColor;
}

void CFTComponent::SetFirstGradientFillColor(const CDDColor *color)
{
    if (!color || color->sameAs(m_firstGradientColor)) {
        return;
    }
    m_firstGradientColor = *color;
    // Mirror of SetFillColor: the fill takes this colour but keeps its own opacity. If the fill
    // colour differs, that call also drops the shadow cache.
    const CDDColor *fill = GetFillColor();
    const CDDColor follower = withOpacity(*color, fill ? fill->getOpacity() : 0.5f);
    SetFillColor(&follower);
}

void CFTComponent::SetSecondGradientFillColor(const CDDColor *color)
{
    // The second gradient colour has no partner to follow it, so a plain copy is enough. Null
    // leaves the old colour in place.
    if (color) {
        m_secondGradientColor = *color;
    }
}

double CFTComponent::GetGradientAngle() const
{
    return m_gradientAngle;
}

void CFTComponent::SetGradientAngle(double angle)
{
    m_gradientAngle = angle;
}

double CFTComponent::GetGradientRadialAngle() const
{
    return m_gradientRadialAngle;
}

void CFTComponent::SetGradientRadialAngle(double angle)
{
    m_gradientRadialAngle = angle;
}

double CFTComponent::GetGradientOffset() const
{
    return m_gradientOffset;
}

void CFTComponent::SetGradientOffset(double offset)
{
    m_gradientOffset = offset;
}

double CFTComponent::GetGradientRadialOffset() const
{
    return m_gradientRadialOffset;
}

void CFTComponent::SetGradientRadialOffset(double offset)
{
    m_gradientRadialOffset = offset;
}

double CFTComponent::GetGradientWidth() const
{
    return m_gradientWidth;
}

void CFTComponent::SetGradientWidth(double width)
{
    m_gradientWidth = width;
}

double CFTComponent::GetGradientRadius() const
{
    // The member holds the radius times 100, so a radius set as 0.25 is kept as 25 and read back
    // as 0.25. Code that touches m_gradientRadius directly must use the scaled value.
    return m_gradientRadius / 100.0;
}

void CFTComponent::SetGradientRadius(double radius)
{
    m_gradientRadius = radius * 100.0;
}

// Stroke ---------------------------------------------------------------------------------------

bool CFTComponent::canStrok() const
{
    return false;
}

bool CFTComponent::IsStroked() const
{
    return m_stroked;
}

void CFTComponent::SetStroked(bool stroked)
{
    m_stroked = stroked;
    invalidateShadowCache();
}

const CDDColor *CFTComponent::GetStrokeColor() const
{
    return &m_strokeColor;
}

void CFTComponent::SetStrokeColor(const CDDColor *color)
{
    // Null leaves both the colour and the stroked flag alone, so it cannot be used to switch the
    // stroke off.
    if (!color) {
        return;
    }
    // Compared before the assignment below, while the old colour is still there to compare with.
    if (!color->sameAs(m_strokeColor)) {
        invalidateShadowCache();
    }
    m_strokeColor = *color;
    // Giving a colour switches the stroke on, even when the colour is the one already set. The
    // width and style setters do the same.
    m_stroked = true;
}

float CFTComponent::GetStrokeWidth() const
{
    return static_cast<float>(m_pen.width);
}

void CFTComponent::SetLineWidth(double width)
{
    m_pen.width = width;
    m_stroked = true;
}

lineStyle CFTComponent::GetLineStyle() const
{
    return m_pen.style;
}

void CFTComponent::SetLineStyle(lineStyle style)
{
    m_pen.style = style;
    m_stroked = true;
    invalidateShadowCache();
}

const CDDPen &CFTComponent::GetPen() const
{
    return m_pen;
}

CDDPen &CFTComponent::GetPen()
{
    // Edits through this reference bypass the setters: m_stroked and the shadow cache stay as they
    // were, so the caller has to deal with both.
    return m_pen;
}

// Shadow ---------------------------------------------------------------------------------------

bool CFTComponent::CanHaveShadow() const
{
    return false;
}

bool CFTComponent::HasShadow() const
{
    return m_hasShadow;
}

void CFTComponent::SetHasShadow(bool hasShadow)
{
    m_hasShadow = hasShadow;
    invalidateShadowCache();
}

const CDDShadow *CFTComponent::GetShadow() const
{
    return &m_shadow;
}

double CFTComponent::GetShadowOffsetDistance() const
{
    return m_shadow.getDistance();
}

void CFTComponent::SetShadowOffsetDistance(double distance)
{
    // The value goes straight to m_shadow and m_hasShadow is not touched, so a shadow can be set
    // up while it is switched off. The angle, blur and colour setters work the same way.
    m_shadow.setDistance(distance);
}

double CFTComponent::GetShadowOffsetAngle() const
{
    return m_shadow.getAngle();
}

void CFTComponent::SetShadowOffsetAngle(double angle)
{
    m_shadow.setAngle(angle);
}

double CFTComponent::GetShadowBlurRadius() const
{
    return m_shadow.getShadowBlurRadius();
}

void CFTComponent::SetShadowBlurRadius(double radius)
{
    m_shadow.setShadowBlurRadius(radius);
}

void CFTComponent::SetShadowColor(const CDDColor *color)
{
    m_shadow.setShadowColor(color);
}

const CDDColor *CFTComponent::GetShadowColor() const
{
    return m_shadow.getShadowColor();
}

} // namespace lw
