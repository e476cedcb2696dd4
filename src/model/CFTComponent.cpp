/*
 * Supplies the default behaviour of a design object: a frame stored unturned and unmirrored, with
 * angle and flips kept beside it and applied about the centre when needed. Setters announce
 * changes through the model hooks and call InvalidateLastPathValid, which makes GetPathForTextWrap
 * rebuild its cached outline. Mouse work goes from picking a handle number, through
 * StartOperation, which records the starting bounds, to MoveDot, which may change that number.
 * Serialize writes or reads the same fields by key and bounds many of the values it reads.
 * Numerous other methods are neutral answers for subclasses to replace.
 */
#include "CFTComponent.h"

#include "AttributedString.h"
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CDDWrappingPath.h"
#include "FTComponentFactory.h"
#include "FTComponentWrapper.h"
#include "FTComponentsGeometry.h"
#include "FTCoreViewState.h"
#include "FTHelpers.h"
#include "FTValueLimits.h"
#include "FTLine.h"
#include "FTModelHooks.h"
#include "FTModelNotifications.h"
#include "FTModelSettings.h"
#include "FTObjectsGeometry.h"
#include "FTRotateCursor.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace lw {

namespace {

// Property names for the change notices. Each setter must pass the same key to the will and did
// calls, or observers see an unfinished change.
const QString kOriginX = QStringLiteral("originX");
const QString kOriginY = QStringLiteral("originY");
const QString kSizeX = QStringLiteral("sizeX");
const QString kSizeY = QStringLiteral("sizeY");
const QString kRotateAngle = QStringLiteral("rotateAngle");

// Cursor kinds with this bit set ask for rotation zones; kinds 0 to 3 ask for resize handles.
constexpr int kRotationCursorBit = 256;

// Brings an angle outside [-pi, pi] into [-pi, pi); an odd multiple of pi above pi lands on pi.
double wrapAngle(double a)
{
    // Angles already in range come back bit for bit, so the equality test in SetAngle is not upset
    // by rounding.
    if (a >= -kFTPi && a <= kFTPi) {
        return a;
    }
    double integral = 0.0;
    // Shifts by pi so that the fraction of a full turn can be cut out. For 3 pi / 2 the quotient
    // is 1.25, the fraction 0.25, and the result 0.5 pi - pi = -pi / 2.
    double f = std::modf((a + kFTPi) / kFTTwoPi, &integral);
    // modf keeps the sign of its input, so negative angles need one turn added: -3 pi / 2 gives
    // -0.25, then 0.75, which ends at pi / 2.
    if (f < 0.0) {
        f += 1.0;
    }
    // A zero fraction is an odd multiple of pi, where both ends of the range fit. The sign of the
    // whole part decides: 3 pi gives 2 and lands on pi, -3 pi gives -1 and lands on -pi.
    if (f == 0.0) {
        f = integral > 0.0 ? 1.0 : 0.0;
    }
    return f * kFTTwoPi - kFTPi;
}

// Corners of the bounds turned about their centre (unturned when the angle is 0).
std::array<FTPoint, 4> turnedCorners(double x, double y, double w, double h, double angle)
{
    // The corners go round the frame, so neighbours in the array, with the last joined to the
    // first, are its sides. isIntersectRect relies on this order.
    std::array<FTPoint, 4> corners = {FTMakePoint(x, y), FTMakePoint(x + w, y),
                                      FTMakePoint(x + w, y + h), FTMakePoint(x, y + h)};
    if (angle != 0.0) {
        const double cx = x + w / 2.0;
        const double cy = y + h / 2.0;
        for (FTPoint &p : corners) {
            rotatePoint(&p.x, &p.y, angle, cx, cy);
        }
    }
    return corners;
}

// The sign tells on which side of the line from o to a the point b lies; zero means it is on the
// line.
double cross(const FTPoint &o, const FTPoint &a, const FTPoint &b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Both segments strictly cross each other.
bool segmentsCross(const FTPoint &a1, const FTPoint &a2, const FTPoint &b1, const FTPoint &b2)
{
    // Each product is negative just when the two ends of one segment lie on opposite sides of the
    // other. An end that touches, or segments on one line, give zero and do not count as crossing.
    return cross(a1, a2, b1) * cross(a1, a2, b2) < 0.0 &&
           cross(b1, b2, a1) * cross(b1, b2, a2) < 0.0;
}

// One NaN or infinity rejects the whole rectangle, so Serialize does not take over half of a
// damaged frame.
bool finite(const FTRect &r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

} // namespace

// Construction ---------------------------------------------------------------------------------

CFTComponent::CFTComponent(double x, double y, double width, double height)
{
    // The origin has to be set before the size, because a negative size shifts it: x 50 with width
    // -20 ends as x 30, width 20 and a toggled horizontal flip.
    setEditing(false);
    CFTComponent::SetOrigin(x, y);
    CFTComponent::SetSize(width, height);
}

CFTComponent::~CFTComponent()
{
    // The subclass parts are already destroyed here, so the hook can use the pointer as an
    // identity or a plain base object, but virtual calls no longer reach the subclass.
    FTModelHooks::componentDestroyed(this);
}

void CFTComponent::willChangeValueForKey(const QString &key) const
{
    FTModelHooks::willChange(FTModelHooks::componentWrapper(this), key);
}

void CFTComponent::didChangeValueForKey(const QString &key) const
{
    FTModelHooks::didChange(FTModelHooks::componentWrapper(this), key);
}

void CFTComponent::InvalidateLastPathValid()
{
    // Clears the flag and keeps the old path object until GetPathForTextWrap builds a new one. The
    // notice is posted whether or not the path was valid, and with a null controller when the
    // object has no wrapper.
    m_lastPathValid = false;
    const FTComponentWrapper *wrapper = FTModelHooks::componentWrapper(this);
    postFTMaybeChangeTextWrapping(wrapper ? wrapper->documentWindowController() : nullptr,
                                  NotificationQueue::PostingStyle::ASAP);
}

// Snapping -------------------------------------------------------------------------------------

QList<float> CFTComponent::getXSnapArrayFrom() const
{
    // The list holds none to three values, in the order left, right, centre, depending on the two
    // snapping settings. Callers cannot assume a fixed length.
    const bool edges = FTModelSettings::edgeComponentsSnapping();
    const bool centre = FTModelSettings::centerComponentsSnapping();
    const double x = GetOriginX();
    const double w = GetSizeX();
    double left = x;
    double right = x + w;
    // A turned object snaps by its visible extent: a 100 by 50 frame at the origin turned by a
    // quarter reaches from x 25 to 75. The centre needs no such step, since the turn leaves it in
    // place.
    if (GetAngle() != 0.0) {
        const auto corners = turnedCorners(x, GetOriginY(), w, GetSizeY(), GetAngle());
        const auto [lo, hi] =
            std::minmax_element(corners.begin(), corners.end(),
                                [](const FTPoint &a, const FTPoint &b) { return a.x < b.x; });
        left = lo->x;
        right = hi->x;
    }
    QList<float> values;
    if (edges) {
        values << static_cast<float>(left) << static_cast<float>(right);
    }
    if (centre) {
        values << static_cast<float>(x + w / 2.0);
    }
    return values;
}

QList<float> CFTComponent::getYSnapArrayFrom() const
{
    const bool edges = FTModelSettings::edgeComponentsSnapping();
    const bool centre = FTModelSettings::centerComponentsSnapping();
    const double y = GetOriginY();
    const double h = GetSizeY();
    double top = y;
    double bottom = y + h;
    // The same rule vertically: the 100 by 50 frame at the origin turned by a quarter reaches from
    // y -25 to 75.
    if (GetAngle() != 0.0) {
        const auto corners = turnedCorners(GetOriginX(), y, GetSizeX(), h, GetAngle());
        const auto [lo, hi] =
            std::minmax_element(corners.begin(), corners.end(),
                                [](const FTPoint &a, const FTPoint &b) { return a.y < b.y; });
        top = lo->y;
        bottom = hi->y;
    }
    QList<float> values;
    if (edges) {
        values << static_cast<float>(top) << static_cast<float>(bottom);
    }
    if (centre) {
        values << static_cast<float>(y + h / 2.0);
    }
    return values;
}

QList<float> CFTComponent::getXSnapArrayTo() const
{
    // Goes through the virtual call, so a subclass that changes the lines it snaps from changes
    // the lines others snap to as well. The minimum and maximum pairs below work the same way.
    return getXSnapArrayFrom();
}

QList<float> CFTComponent::getYSnapArrayTo() const
{
    return getYSnapArrayFrom();
}

float CFTComponent::getMinSnapXFrom() const
{
    // The four extents come from the outline of the turned frame and do not look at the snapping
    // settings, unlike the snap lists.
    return static_cast<float>(outliningRect(GetNSBoundRect(), GetAngle()).left());
}

float CFTComponent::getMaxSnapXFrom() const
{
    const QRectF r = outliningRect(GetNSBoundRect(), GetAngle());
    return static_cast<float>(r.x() + r.width());
}

float CFTComponent::getMinSnapYFrom() const
{
    return static_cast<float>(outliningRect(GetNSBoundRect(), GetAngle()).top());
}

float CFTComponent::getMaxSnapYFrom() const
{
    const QRectF r = outliningRect(GetNSBoundRect(), GetAngle());
    return static_cast<float>(r.y() + r.height());
}

float CFTComponent::getMinSnapXTo() const
{
    return getMinSnapXFrom();
}

float CFTComponent::getMaxSnapXTo() const
{
    return getMaxSnapXFrom();
}

float CFTComponent::getMinSnapYTo() const
{
    return getMinSnapYFrom();
}

float CFTComponent::getMaxSnapYTo() const
{
    return getMaxSnapYFrom();
}

// Identity, copying and archive ----------------------------------------------------------------

void CFTComponent::Copy(const CFTComponent *source)
{
    // Copying from itself would pass pointers to its own colours into its own setters, so it is
    // refused together with null.
    if (!source || source == this) {
        return;
    }
    // Goes through the setters, so the bounds, and the angle if it differs, are announced to
    // observers; most of the values below are written straight into the fields.
    SetNSBoundRect(source->GetNSBoundRect());
    SetAngle(source->GetAngle());
    m_hasShadow = source->HasShadow();
    m_gradientAngle = source->GetGradientAngle();
    m_gradientOffset = source->GetGradientOffset();
    m_gradientRadialAngle = source->GetGradientRadialAngle();
    m_gradientRadialOffset = source->GetGradientRadialOffset();
    SetGradientRadius(source->GetGradientRadius());
    m_gradientWidth = source->GetGradientWidth();
    // Tests the flag just taken from the source. Without a shadow there, the old shadow settings
    // stay in m_shadow unused.
    if (HasShadow()) {
        if (const CDDShadow *shadow = source->GetShadow()) {
            m_shadow.copy(shadow);
        }
    }
    // A source without a stroke colour leaves the present one in place; the second gradient colour
    // below follows the same rule.
    if (const CDDColor *stroke = source->GetStrokeColor()) {
        m_strokeColor = *stroke;
    }
    m_pen.width = source->GetStrokeWidth();
    m_pen.style = source->GetLineStyle();
    m_stroked = source->IsStroked();
    SetFilled(source->IsFilled());
    // Written after the setter so that the field ends at the source's value whatever SetFilled
    // does with it.
    m_filled = source->IsFilled();
    m_fillingType = source->GetFillingType();
    SetFillColor(source->GetFillColor());
    SetFirstGradientFillColor(source->GetFirstGradientFillColor());
    if (const CDDColor *second = source->GetSecondGradientFillColor()) {
        m_secondGradientColor = *second;
    }
}

bool CFTComponent::Serialize(const CDDArchive &archive, ComponentList *list)
{
    if (archive.isStoring()) {
        archive.SetClassID(getClassID());
        archive.SetRectData(key_Bounds, FTMakeRect(m_originX, m_originY, m_width, m_height));
        archive.SetData(key_Angle, m_angle);
        archive.SetData(key_FlipX, m_flipX);
        archive.SetData(key_FlipY, m_flipY);
        // Shadow keys are written just for an object that has a shadow. Reading takes the presence
        // of the horizontal offset as the shadow flag, so that key must be written for each shadow
        // and for nothing else.
        if (HasShadow()) {
            archive.SetData(key_ShadowHorizontalOffset, m_shadow.getShadowOffsetX());
            archive.SetData(key_ShadowVerticalOffset, m_shadow.getShadowOffsetY());
            archive.SetData(key_ShadowBlurRadius, m_shadow.getShadowBlurRadius());
            archive.SetData(key_ShadowColor, *m_shadow.getShadowColor());
        }
        // The raw field is stored, but the accessor decides whether colour and pen follow. Where a
        // subclass answers IsStroked differently, as the box does for lines, its pen is stored
        // even with the flag off.
        archive.SetData(key_Stroke, m_stroked);
        if (IsStroked()) {
            archive.SetData(key_OutlineColor, m_strokeColor);
            archive.SetData(key_PenWidth, m_pen);
        }
        archive.SetData(key_FillBackground, m_filled);
        if (IsFilled()) {
            archive.SetData(key_FillType, static_cast<int>(m_fillingType));
            // Kinds other than colour and the two gradients store nothing here beyond the type
            // number; their data is up to the subclass.
            const fillType type = GetFillingType();
            if (type == fillTypeColor) {
                archive.SetData(key_Color, m_fillColor);
            } else if (type == fillTypeLinearGradient || type == fillTypeRadialGradient) {
                archive.SetData(key_GradientFirstColor, m_firstGradientColor);
                archive.SetData(key_GradientSecondColor, m_secondGradientColor);
                archive.SetData(key_GradientAngle, m_gradientAngle);
                archive.SetData(key_GradientOffset, m_gradientOffset);
                archive.SetData(key_GradientRadialAngle, m_gradientRadialAngle);
                archive.SetData(key_GradientRadialOffset, m_gradientRadialOffset);
                archive.SetData(key_GradientRadius, m_gradientRadius);
                archive.SetData(key_GradientWidth, m_gradientWidth);
            }
        }
        archive.SetData(key_Textwrapping, static_cast<int>(m_textWrapType));
        archive.SetData(key_TextWrappingInset, m_textWrapInset);
        return true;
    }

    // Reading writes the fields directly: no notices, no setters.
    m_originX = m_originY = m_width = m_height = 0.0;
    // The frame was zeroed first, so missing or non-finite bounds give an empty object at the
    // origin instead of keeping an older frame.
    FTRect bounds;
    if (archive.GetRectData(key_Bounds, &bounds) && finite(bounds)) {
        // A stored negative extent is kept the way SetSize keeps one: positive, flip toggled.
        if (bounds.size.width < 0.0) {
            // The origin moves while the width is still negative: x 50 and width -20 give x 30,
            // then the width becomes 20.
            bounds.origin.x += bounds.size.width;
            bounds.size.width = -bounds.size.width;
            m_flipX = !m_flipX;
        }
        if (bounds.size.height < 0.0) {
            bounds.origin.y += bounds.size.height;
            bounds.size.height = -bounds.size.height;
            m_flipY = !m_flipY;
        }
        m_originX = bounds.origin.x;
        m_originY = bounds.origin.y;
        m_width = bounds.size.width;
        m_height = bounds.size.height;
    }
    // A missing or non-finite angle reads as unturned; a finite one is brought into the range that
    // SetAngle also keeps.
    m_angle = 0.0;
    double angle = 0.0;
    if (archive.GetData(key_Angle, &angle) && std::isfinite(angle)) {
        m_angle = wrapAngle(angle);
    }
    archive.GetData(key_FlipX, &m_flipX);
    archive.GetData(key_FlipY, &m_flipY);

    m_hasShadow = archive.contains(key_ShadowHorizontalOffset);
    if (m_hasShadow) {
        // Starts from the shadow in place, so that values exist for the clamps below even if some
        // keys are absent.
        double x = m_shadow.getShadowOffsetX();
        double y = m_shadow.getShadowOffsetY();
        double blur = m_shadow.getShadowBlurRadius();
        CDDColor color = *m_shadow.getShadowColor();
        archive.GetData(key_ShadowHorizontalOffset, &x);
        archive.GetData(key_ShadowVerticalOffset, &y);
        archive.GetData(key_ShadowBlurRadius, &blur);
        archive.GetData(key_ShadowColor, color);
        const CDDShadow standard;
        blur = FTValueLimits::clamped(blur, 0.0, FTValueLimits::kMaxShadowBlur,
                                      standard.getShadowBlurRadius());
        // One bad coordinate replaces both, because half of a damaged offset would point in an
        // arbitrary direction.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            x = standard.getShadowOffsetX();
            y = standard.getShadowOffsetY();
        }
        // A longer offset keeps its direction.
        const double distance = std::hypot(x, y);
        // The distance is measured once, before x changes; measuring again after the first line
        // would scale y by a different factor. An offset twice the limit has both parts halved.
        if (distance > FTValueLimits::kMaxShadowDistance) {
            x *= FTValueLimits::kMaxShadowDistance / distance;
            y *= FTValueLimits::kMaxShadowDistance / distance;
        }
        m_shadow = CDDShadow(x, y, blur, &color);
    }

    archive.GetData(key_FillBackground, &m_filled);
    // The accessor is asked after the flag has been read, mirroring the writing branch, so the
    // same keys are looked for as were stored.
    if (IsFilled()) {
        int type = m_fillingType;
        if (archive.GetData(key_FillType, &type)) {
            m_fillingType = type;
        }
        const fillType filling = GetFillingType();
        if (filling == fillTypeColor) {
            archive.GetData(key_Color, m_fillColor);
        } else if (filling == fillTypeLinearGradient || filling == fillTypeRadialGradient) {
            archive.GetData(key_GradientFirstColor, m_firstGradientColor);
            archive.GetData(key_GradientSecondColor, m_secondGradientColor);
            archive.GetData(key_GradientAngle, &m_gradientAngle);
            archive.GetData(key_GradientOffset, &m_gradientOffset);
            archive.GetData(key_GradientRadialAngle, &m_gradientRadialAngle);
            archive.GetData(key_GradientRadialOffset, &m_gradientRadialOffset);
            archive.GetData(key_GradientRadius, &m_gradientRadius);
            archive.GetData(key_GradientWidth, &m_gradientWidth);
            using namespace FTValueLimits;
            // These limits hold for documents just read; the width alone may be negative and so
            // gets a range on both sides of zero.
            m_gradientOffset = clamped(m_gradientOffset, 0.0, kMaxGradientOffset, 0.0);
            m_gradientRadialOffset = clamped(m_gradientRadialOffset, 0.0, kMaxGradientOffset, 0.0);
            m_gradientRadius = clamped(m_gradientRadius, 0.0, kMaxGradientRadius, 50.0);
            m_gradientWidth = clamped(m_gradientWidth, -kMaxGradientWidth, kMaxGradientWidth, 0.0);
        }
    }

    archive.GetData(key_Stroke, &m_stroked);
    if (IsStroked()) {
        archive.GetData(key_OutlineColor, m_strokeColor);
        archive.GetData(key_PenWidth, m_pen);
    }

    // Seeds the field from the accessor, so a document without the key ends with whatever the
    // object answers for its wrapping.
    m_textWrapType = GetWrapType();
    int wrapType = m_textWrapType;
    if (archive.GetData(key_Textwrapping, &wrapType)) {
        m_textWrapType = wrapType;
    }
    archive.GetData(key_TextWrappingInset, &m_textWrapInset);
    return true;
}

int CFTComponent::getClassID() const
{
    return kClassIDComponent;
}

void CFTComponent::Init() {}

// Geometry -------------------------------------------------------------------------------------

void CFTComponent::turnCentreAbout(double angle, double oldCentreX, double oldCentreY)
{
    // The centre moves round the given point while the object's own angle stays as it is. A 4 by 4
    // object centred on (10, 0) and turned by pi about (0, 0) gets its centre at (-10, 0) and its
    // origin at (-12, -2).
    if (angle == 0.0) {
        return;
    }
    const double w = GetSizeX();
    const double h = GetSizeY();
    double cx = GetOriginX() + w / 2.0;
    double cy = GetOriginY() + h / 2.0;
    rotatePoint(&cx, &cy, angle, oldCentreX, oldCentreY);
    SetOrigin(cx - w / 2.0, cy - h / 2.0);
}

void CFTComponent::flipForNegativeSize(double &width, double &height)
{
    // Keeps the covered area the same: x 100 with width -30 becomes x 70 with width 30, and the
    // flip is toggled to show the mirroring. The caller's variables are changed, so it goes on
    // with positive sizes.
    if (width < 0.0) {
        setFlipX(!IsFlipX());
        SetOrigin(GetOriginX() + width, GetOriginY());
        width = -width;
    }
    if (height < 0.0) {
        setFlipY(!IsFlipY());
        SetOrigin(GetOriginX(), GetOriginY() + height);
        height = -height;
    }
}

FTPoint CFTComponent::unturnedPoint(double x, double y) const
{
    // Undoes the turn on the point, so that a test can compare it with the stored, axis-aligned
    // frame.
    rotatePoint(&x, &y, -m_angle, GetOriginX() + GetSizeX() / 2.0,
                GetOriginY() + GetSizeY() / 2.0);
    return FTMakePoint(x, y);
}

bool CFTComponent::unturnedFrameContains(double x, double y) const
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const FTPoint p = unturnedPoint(x, y);
    // Points on the border are outside, so a frame without width or height contains nothing.
    return p.x > ox && p.x < ox + GetSizeX() && p.y > oy && p.y < oy + GetSizeY();
}

void CFTComponent::SetOrigin(double x, double y)
{
    // There is no comparison with the old position, so setting the same origin is announced too.
    // The wrapping path is marked stale before the did calls, so an observer that asks for it at
    // once gets a rebuilt one. The shadow cache is not dropped by a move.
    willChangeValueForKey(kOriginX);
    willChangeValueForKey(kOriginY);
    m_originX = x;
    m_originY = y;
    InvalidateLastPathValid();
    didChangeValueForKey(kOriginX);
    didChangeValueForKey(kOriginY);
}

double CFTComponent::GetOriginX() const
{
    return m_originX;
}

double CFTComponent::GetOriginY() const
{
    return m_originY;
}

void CFTComponent::SetSize(double width, double height)
{
    // Must come before the comparison: asking a 100 wide object for -100 flips it and shifts its
    // origin, then leaves below because the width is unchanged. The flip setter has already
    // invalidated path and shadow by then.
    flipForNegativeSize(width, height);
    if (width == m_width && height == m_height) {
        return;
    }
    willChangeValueForKey(kSizeX);
    willChangeValueForKey(kSizeY);
    m_width = width;
    m_height = height;
    InvalidateLastPathValid();
    invalidateShadowCache();
    didChangeValueForKey(kSizeX);
    didChangeValueForKey(kSizeY);
}

double CFTComponent::GetSizeX() const
{
    return m_width;
}

double CFTComponent::GetSizeY() const
{
    return m_height;
}

bool CFTComponent::sizeDependsOnContents() const
{
    return false;
}

QVariant CFTComponent::sizeLinkedState() const
{
    return {};
}

void CFTComponent::restoreSizeLinkedState(const QVariant &) {}

bool CFTComponent::canHaveSize(double, double) const
{
    // Accepts all sizes, and the limits below run from zero to infinity. SetSize asks none of
    // them, so a caller that wants limits kept has to check before it resizes.
    return true;
}

double CFTComponent::GetMinSizeX() const
{
    return 0.0;
}

double CFTComponent::GetMaxSizeX() const
{
    return std::numeric_limits<double>::infinity();
}

double CFTComponent::GetMinSizeY() const
{
    return 0.0;
}

double CFTComponent::GetMaxSizeY() const
{
    return std::numeric_limits<double>::infinity();
}

bool CFTComponent::canRotate() const
{
    // A capability for callers to ask about; SetAngle itself does not check it. The flip queries
    // and setters are related in the same way.
    return false;
}

double CFTComponent::GetAngle() const
{
    return m_angle;
}

void CFTComponent::SetAngle(double angle)
{
    // Wrapping before the comparison lets angles that differ by a full turn count as equal, apart
    // from rounding, and keeps the stored angle within [-pi, pi].
    angle = wrapAngle(angle);
    if (angle == GetAngle()) {
        return;
    }
    willChangeValueForKey(kRotateAngle);
    m_angle = angle;
    didChangeValueForKey(kRotateAngle);
    InvalidateLastPathValid();
    invalidateShadowCache();
}

bool CFTComponent::canFlipX() const
{
    return false;
}

bool CFTComponent::IsFlipX() const
{
    return m_flipX;
}

void CFTComponent::setFlipX(bool flip)
{
    // The wrapping path is built with the flips, and shadow geometry carries them, so both caches
    // go stale. No property notice is sent, unlike for origin, size and angle.
    m_flipX = flip;
    InvalidateLastPathValid();
    invalidateShadowCache();
}

bool CFTComponent::canFlipY() const
{
    return false;
}

bool CFTComponent::IsFlipY() const
{
    return m_flipY;
}

void CFTComponent::setFlipY(bool flip)
{
    m_flipY = flip;
    InvalidateLastPathValid();
    invalidateShadowCache();
}

void CFTComponent::Move(double dx, double dy, const CFTCoreView *)
{
    SetOrigin(GetOriginX() + dx, GetOriginY() + dy);
}

void CFTComponent::ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                                       double newX, double newY, double newWidth, double newHeight)
{
    const std::vector<CFTComponent *> self = {this};
    // Dividing by a zero extent gives infinity or NaN, which the test below catches. One unusable
    // axis stops the scaling on both.
    const double factorX = newWidth / oldWidth;
    const double factorY = newHeight / oldHeight;
    // A group without width or height gives no scale to follow; the move still applies.
    if (std::isfinite(factorX) && std::isfinite(factorY)) {
        FTScalePointsOfComponents(self, factorX, factorY, FTMakePoint(oldX, oldY));
    }
    // Moves after the scaling, because the scaling uses the old group corner as its fixed point. A
    // group going from x 100, width 200 to x 50, width 100 takes a point at 150 to 125, then to
    // 75, still a quarter of the way across.
    FTTranslatePointsOfComponents(self, newX - oldX, newY - oldY);
}

QRectF CFTComponent::GetNSBoundRect() const
{
    return nsRect(FTMakeRect(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY()));
}

void CFTComponent::SetNSBoundRect(const QRectF &rect)
{
    // Origin first: with a negative width or height SetSize shifts the origin, and setting it
    // afterwards would undo that shift.
    SetOrigin(rect.x(), rect.y());
    SetSize(rect.width(), rect.height());
}

QRectF CFTComponent::GetNSLastRect() const
{
    // The bounds recorded by the latest StartOperation, not the present ones.
    return nsRect(FTMakeRect(m_operationX, m_operationY, m_operationWidth, m_operationHeight));
}

// Drawing --------------------------------------------------------------------------------------

QRectF CFTComponent::GetNSDrawRect(bool withStroke, double strokeWidth) const
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    GetDrawRect(&left, &top, &right, &bottom, false, false);
    QRectF r(left, top, right - left, bottom - top);
    // A stroke is centred on the outline, so half of it lies outside: a width of 4 adds 2 on each
    // side. The width comes from the caller, not from the object's pen.
    if (withStroke) {
        const double half = strokeWidth / 2.0;
        r.adjust(-half, -half, half, half);
    }
    return r;
}

void CFTComponent::Draw(const CDDDrawer *, bool, bool, bool) {}

void CFTComponent::DrawWithBleeds(const CDDDrawer *drawer, bool selected, double, double, double,
                                  double, double, bool highlighted, bool forOutput)
{
    Draw(drawer, selected, highlighted, forOutput);
}

void CFTComponent::DrawInPlace(double, double, double, double, CDDDrawer *, bool,
                               const CFTCoreView *)
{
}

void CFTComponent::DrawSelection(CDDDrawer *drawer, const CFTCoreView *view)
{
    if (!drawer || !view) {
        return;
    }
    const FTCoreViewState state = FTCoreViewStateReader::read(view, drawer);
    // Divided by the zoom so the dots keep their size on screen: at zoom 2 a dot is 2.25 units,
    // shown as 4.5.
    const double dotSize = 4.5 / state.zoomScale;
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const double angle = GetAngle();
    // Walks a grid of three by three points and skips the middle, which leaves the eight handles.
    // Each position is turned separately, while the dots themselves stay upright.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) {
                continue;
            }
            double cx = x + i * w / 2.0;
            double cy = y + j * h / 2.0;
            if (angle != 0.0) {
                rotatePoint(&cx, &cy, angle, x + w / 2.0, y + h / 2.0);
            }
            DrawSelectionDot(drawer, cx, cy, dotSize, state.cropMode);
        }
    }
}

void CFTComponent::DrawSelectionDot(CDDDrawer *drawer, double x, double y, double dotSize,
                                    bool cropMode)
{
    const double half = dotSize / 2.0;
    if (cropMode) {
        drawer->DrawCropDot(x - half, y - half, dotSize, dotSize);
    } else {
        drawer->DrawDot(x - half, y - half, dotSize, dotSize);
    }
}

void CFTComponent::DrawShadow(const CDDDrawer *drawer)
{
    // The flag test breaks a loop: rendering a shadow draws the object, which would otherwise ask
    // for its shadow again.
    if (drawer && HasShadow() && !drawer->mbShadowImage) {
        m_shadow.draw(this, drawer);
    }
}

CDDShadowSubject::Geometry CFTComponent::shadowGeometry() const
{
    Geometry g;
    g.originX = GetOriginX();
    g.originY = GetOriginY();
    g.sizeX = GetSizeX();
    g.sizeY = GetSizeY();
    g.strokeWidth = GetStrokeWidth();
    g.angle = GetAngle();
    g.flipX = IsFlipX();
    g.flipY = IsFlipY();
    g.fillColor = GetFillColor();
    g.strokeColor = GetStrokeColor();
    const int classID = getClassID();
    // Opacity is filled in just for pictures and for shapes filled with an image; other objects
    // leave the default of the structure.
    if (classID == kClassIDPicture ||
        (classID == kClassIDFilledBasicShape && GetFillingType() == fillTypeImage)) {
        g.opacity = GetImageOpacity();
    }
    return g;
}

void CFTComponent::drawForShadow(const CDDDrawer *drawer)
{
    // Fields, not setters: the turn is put back at once, so nothing may be announced or marked.
    const double angle = m_angle;
    const bool flipX = m_flipX;
    const bool flipY = m_flipY;
    m_angle = 0.0;
    m_flipX = false;
    m_flipY = false;
    // The object is drawn upright and unmirrored because shadowGeometry reports angle and flips
    // separately. Nothing may leave between clearing and restoring the three fields, or the object
    // would stay unturned.
    Draw(drawer, false, false, false);
    m_angle = angle;
    m_flipX = flipX;
    m_flipY = flipY;
}

void CFTComponent::MakeBleedCompatible(double bleed, double lx, double ly, double lw, double lh)
{
    // An edge between the bleed line and 0.2 inside the label is stretched to the bleed line. With
    // bleed 9, label x 0, object x 0.1 and width 100, the width becomes 109.1 and x becomes -9, so
    // the right edge stays at 100.1.
    if (GetOriginX() > lx - bleed && GetOriginX() < lx + 0.2) {
        // The size is set first because its formula reads the old origin.
        SetSize(GetSizeX() + GetOriginX() - (lx - bleed), GetSizeY());
        SetOrigin(lx - bleed, GetOriginY());
    }
    if (GetOriginY() > ly - bleed && GetOriginY() < ly + 0.2) {
        SetSize(GetSizeX(), GetSizeY() + GetOriginY() - (ly - bleed));
        SetOrigin(GetOriginX(), ly - bleed);
    }
    // Measured after the left edge may have moved; the right and bottom edges need a change of
    // size alone. With a label 200 wide, bleed 9 and x 0, a right edge at 199.9 moves to 209.
    const double right = GetOriginX() + GetSizeX();
    if (right < lx + lw + bleed && right > lx + lw - 0.2) {
        SetSize(lx + lw + bleed - GetOriginX(), GetSizeY());
    }
    const double bottom = GetOriginY() + GetSizeY();
    if (bottom < ly + lh + bleed && bottom > ly + lh - 0.2) {
        SetSize(GetSizeX(), ly + lh + bleed - GetOriginY());
    }
}

// Hit testing, handles and mouse operations ----------------------------------------------------

CFTComponent *CFTComponent::PickMe(double x, double y, bool &, double tolerance, actionType &action,
                                   int)
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double right = ox + GetSizeX();
    const double bottom = oy + GetSizeY();
    const bool inside =
        x > ox - tolerance && x < right + tolerance && y > oy - tolerance && y < bottom + tolerance;
    // Just a band around the border picks the object. With a 100 by 100 frame at the origin and
    // tolerance 3, (50, 2) hits and (50, 50) does not. The angle is not considered, so turned
    // subclasses have to handle it themselves.
    const bool nearEdge = std::fabs(x - ox) < tolerance || std::fabs(y - oy) < tolerance ||
                          std::fabs(x - right) < tolerance || std::fabs(y - bottom) < tolerance;
    if (inside && nearEdge) {
        action = 3;
        return this;
    }
    return nullptr;
}

CFTComponent *CFTComponent::TestMe(double x, double y, bool &selected, double tolerance)
{
    // The action found by PickMe is thrown away, so a test has no effect on the caller's
    // operation.
    actionType scratch = 0;
    return PickMe(x, y, selected, tolerance, scratch, 0);
}

int CFTComponent::PickDot(double x, double y, double tolerance, double rx, double ry, double rw,
                          double rh)
{
    // A handle number is a column, 4 left, 8 middle, 12 right, plus a row, 1 top, 2 middle, 3
    // bottom; the top right corner is 12 + 1 = 13. On tiny frames where several tests match, left
    // and top win.
    int h = 0;
    if (std::fabs(x - rx) < tolerance) {
        h = 4;
    } else if (std::fabs(x - (rx + rw)) < tolerance) {
        h = 12;
    } else if (std::fabs(x - (rx + rw / 2.0)) < tolerance) {
        h = 8;
    }
    int v = 0;
    if (std::fabs(y - ry) < tolerance) {
        v = 1;
    } else if (std::fabs(y - (ry + rh)) < tolerance) {
        // The middle of the frame has no handle, so column 8 skips the middle row and 10 is not
        // returned.
        v = 3;
    } else if (h != 8 && std::fabs(y - (ry + rh / 2.0)) < tolerance) {
        v = 2;
    }
    // A point has to match both a column and a row; a match in one alone gives 0, no handle.
    return (h != 0 && v != 0) ? h + v : 0;
}

int CFTComponent::PickMyDot(double x, double y, double tolerance) const
{
    // Compares with the unturned frame, so a subclass that can turn brings the point into that
    // frame first, as the circular text does.
    return PickDot(x, y, tolerance, GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY());
}

QList<SRect> CFTComponent::getCursorRectsByType(cursorType kind, double halfSize, double x,
                                                double y, double width, double height,
                                                double angle, pointsOfRectForCursorRects corners)
{
    QList<SRect> out;
    // Just a frame without both width and height has no zones; a flat one, such as a horizontal
    // line, still gets them.
    if (width == 0.0 && height == 0.0) {
        return out;
    }
    const double side = 2.0 * halfSize;
    const auto square = [&](double cx, double cy) {
        out.append(SRect{cx - halfSize, cy - halfSize, side, side});
    };
    // Each resize kind serves two opposite handles: 0 left and right, 1 top and bottom, 2 the top
    // left and bottom right corners, 3 the other two. Rotation kinds carry the high bit and match
    // none of these.
    switch (kind) {
    case 0:
        square(x, y + height / 2.0);
        square(x + width, y + height / 2.0);
        break;
    case 1:
        square(x + width / 2.0, y);
        square(x + width / 2.0, y + height);
        break;
    case 2:
        square(x, y);
        square(x + width, y + height);
        break;
    case 3:
        square(x + width, y);
        square(x, y + height);
        break;
    default:
        break;
    }
    if (!(kind & kRotationCursorBit)) {
        return out;
    }
    const FTNewObjectsGeometry turned =
        FTNewFromOldObjectsGeometry({FTMakeRect(x, y, width, height), angle});
    const FTPoint centre = FTMakePoint(x + width / 2.0, y + height / 2.0);
    for (int i = 0; i < 4; ++i) {
        // A value of 1 keeps the corners with even index, 2 those with odd index, and other values
        // keep all four.
        if ((corners == 1 && i % 2 != 0) || (corners == 2 && i % 2 == 0)) {
            continue;
        }
        const FTPoint corner = turned[static_cast<std::size_t>(i)];
        // Each corner gets the rotation cursor that fits its direction from the centre, so just
        // the corners whose cursor is the requested kind add a zone.
        if (lookRotateCursorByAngle(FTAngleOfVector(centre, corner)) != kind) {
            continue;
        }
        // The zone lies just outside the corner, diagonally away from the object: a square
        // three handles wide from the handle's outer corner, so that a pointer moving out of
        // the corner meets it whichever way it goes.
        double ux = corner.x;
        double uy = corner.y;
        rotatePoint(&ux, &uy, -angle, centre.x, centre.y);
        // The signs point away from the centre. With halfSize 3 the zone is 18 wide and its centre
        // lies 3 + 9 = 12 beyond the corner: for an upright corner at (100, 0) with the centre to
        // its lower left, it covers x 103 to 121 and y -21 to -3.
        const double sx = ux < centre.x ? -1.0 : 1.0;
        const double sy = uy < centre.y ? -1.0 : 1.0;
        const double zone = 3.0 * side;
        double zx = ux + sx * (halfSize + zone / 2.0);
        double zy = uy + sy * (halfSize + zone / 2.0);
        rotatePoint(&zx, &zy, angle, centre.x, centre.y);
        out.append(SRect{zx - zone / 2.0, zy - zone / 2.0, zone, zone});
    }
    return out;
}

QList<SRect> CFTComponent::getCursorRectsByType(cursorType kind, double halfSize,
                                                pointsOfRectForCursorRects corners) const
{
    const double angle = GetAngle();
    // True between 45 and 135 degrees either way. After such a turn the handles of the left and
    // right sides appear above and below, so the kinds trade places and the cursor matches the
    // direction seen on screen.
    if (angle != 0.0 && std::fabs(kFTPi / 2.0 - std::fabs(angle)) < kFTPi / 4.0) {
        static constexpr int swapped[] = {1, 0, 3, 2};
        if (kind >= 0 && kind <= 3) {
            kind = swapped[kind];
        }
    }
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    QList<SRect> out = getCursorRectsByType(kind, halfSize, x, y, w, h, angle, corners);
    // Resize squares were placed on the unturned frame and are moved here by their centres,
    // staying upright. Rotation zones were turned already when they were built and must not be
    // turned twice.
    if (angle != 0.0 && !(kind & kRotationCursorBit)) {
        for (SRect &rect : out) {
            double cx = rect.x + rect.width / 2.0;
            double cy = rect.y + rect.height / 2.0;
            rotatePoint(&cx, &cy, angle, x + w / 2.0, y + h / 2.0);
            rect.x = cx - rect.width / 2.0;
            rect.y = cy - rect.height / 2.0;
        }
    }
    return out;
}

void CFTComponent::ChangeBoundWithDot(int &handle, double dx, double dy, double &x, double &y,
                                      double &width, double &height, bool normalise)
{
    // Left handles move x and take the same amount off the width, so the right edge stays fixed;
    // the top handles do this with y and height. Right and bottom handles change just the size.
    if (handle >= 5 && handle <= 7) {
        x += dx;
        width -= dx;
    }
    if (handle >= 13 && handle <= 15) {
        width += dx;
    }
    if (handle == 5 || handle == 9 || handle == 13) {
        y += dy;
        height -= dy;
    }
    if (handle == 7 || handle == 11 || handle == 15) {
        height += dy;
    }
    // When an edge is dragged past its opposite, the handle number changes sides too, so the drag
    // continues with the edge under the pointer. Width 40, handle 14 and dx -60 give -20, then x
    // moves by -20, the width becomes 20 and the handle 6.
    if (normalise) {
        if (width < 0.0) {
            x += width;
            width = -width;
            handle ^= 8;
        }
        if (height < 0.0) {
            y += height;
            height = -height;
            // Toggling bit 2 exchanges row 1 and row 3, so 5 becomes 7 and 9 becomes 11.
            handle ^= 2;
        }
    }
}

void CFTComponent::MoveDot(int &handle, double dx, double dy, const CFTCoreView *)
{
    double x = GetOriginX();
    double y = GetOriginY();
    double w = GetSizeX();
    double h = GetSizeY();
    // With normalising on, SetSize gets positive sizes, so a drag past the opposite edge changes
    // the handle without mirroring the object.
    ChangeBoundWithDot(handle, dx, dy, x, y, w, h, true);
    SetOrigin(x, y);
    SetSize(w, h);
}

bool CFTComponent::isIntersectRect(double x1, double y1, double x2, double y2) const
{
    // The selection may have been drawn in any direction, and the tests below need its corners in
    // ascending order.
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const auto insideSelection = [&](const FTPoint &p) {
        return p.x > x1 && p.x < x2 && p.y > y1 && p.y < y2;
    };
    const std::array<FTPoint, 4> selection = {FTMakePoint(x1, y1), FTMakePoint(x2, y1),
                                              FTMakePoint(x2, y2), FTMakePoint(x1, y2)};
    if (GetAngle() != 0.0) {
        const auto corners = turnedCorners(ox, oy, w, h, GetAngle());
        if (std::any_of(corners.begin(), corners.end(), insideSelection)) {
            return true;
        }
        // Compares each side of the turned frame with each side of the selection, for overlaps in
        // which no object corner is inside the selection.
        for (std::size_t i = 0; i < 4; ++i) {
            for (std::size_t j = 0; j < 4; ++j) {
                if (segmentsCross(corners[i], corners[(i + 1) % 4], selection[j],
                                  selection[(j + 1) % 4])) {
                    return true;
                }
            }
        }
        return false;
    }
    const auto corners = turnedCorners(ox, oy, w, h, 0.0);
    if (std::any_of(corners.begin(), corners.end(), insideSelection)) {
        return true;
    }
    const auto insideBounds = [&](const FTPoint &p) {
        return p.x > ox && p.x < ox + w && p.y > oy && p.y < oy + h;
    };
    if (std::any_of(selection.begin(), selection.end(), insideBounds)) {
        return true;
    }
    // Corner tests miss a selection that runs straight across. For an object from 0 to 100 both
    // ways, a selection from x -10 to 110 and y 40 to 60 has no corner inside and encloses none;
    // the last test is the upright counterpart.
    if (x1 < ox && x2 > ox + w && y1 > oy && y1 < oy + h) {
        return true;
    }
    return y1 < oy && y2 > oy + h && x1 > ox && x1 < ox + w;
}

// Leaves the drag vector as it is; a subclass with constraints, such as the box, changes it
// through the pointers.
void CFTComponent::ModifyVectorForConstrain(int, double *, double *, int) const {}

void CFTComponent::StartOperation(operModeType mode, const CFTCoreView *, int, int handle)
{
    // Other modes keep the earlier record, so GetNSLastRect still answers with the bounds from the
    // last operation that stored them.
    if (mode != 2 && mode != 3 && mode != 5 && mode != 8) {
        return;
    }
    m_operationX = GetOriginX();
    m_operationY = GetOriginY();
    m_operationWidth = GetSizeX();
    m_operationHeight = GetSizeY();
    // Clears the flag directly, so the wrapping path is rebuilt on the next request but no
    // wrapping notice is posted.
    m_lastPathValid = false;
    m_operationHandle = handle;
}

CFTComponent *CFTComponent::PickText(double, double, double)
{
    return nullptr;
}

// Text wrap, outline and menu ------------------------------------------------------------------
// The wrapping path is built from the stored type and inset, and every setter updates both,
// so the stored values always answer for it.

double CFTComponent::GetInset() const
{
    return m_textWrapInset;
}

void CFTComponent::SetInset(double inset)
{
    m_textWrapInset = inset;
    InvalidateLastPathValid();
}

textWrap CFTComponent::GetWrapType() const
{
    return m_textWrapType;
}

void CFTComponent::SetWrapType(textWrap type)
{
    m_textWrapType = type;
    InvalidateLastPathValid();
}

bool CFTComponent::IsConvex() const
{
    return true;
}

QPainterPath CFTComponent::GetPath() const
{
    QPainterPath path;
    // Gives the unturned, unmirrored frame. Angle and flips are passed separately to the wrapping
    // path, so an override that applied them here would apply them twice.
    path.addRect(QRectF(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY()));
    return path;
}

std::vector<CDDWrappingPath *> CFTComponent::GetPathForTextWrap()
{
    // An object that does not wrap has no outline to flow around.
    if (GetWrapType() == wrapTextNone) {
        return {};
    }
    // Kept until the geometry, flips, kind or inset change (InvalidateLastPathValid).
    if (!m_lastPathValid || !m_wrappingPath) {
        // The object keeps ownership and hands out a bare pointer, which a later rebuild can leave
        // dangling; callers should ask again after a change and must not delete it.
        m_wrappingPath = std::make_shared<CDDWrappingPath>(
            CDDWrappingPath::bezierPath(GetPath()), GetWrapType(), GetInset(), GetAngle(),
            IsFlipX(), IsFlipY());
        m_lastPathValid = true;
    }
    return {m_wrappingPath.get()};
}

int CFTComponent::GetMenuAllowMask() const
{
    return 0;
}

void CFTComponent::didSetForSubcomponents() {}

void CFTComponent::onDelete() {}

// Addresses, data formats and per-label values -------------------------------------------------

addressType CFTComponent::GetAddressType() const
{
    return -1;
}

// The base has no place for label-specific values, so setters such as this one drop what they are
// given and the matching getters return fixed answers. Subclasses that hold such data override
// both sides.
void CFTComponent::SetAddressType(addressType) {}

bool CFTComponent::IsPreferredAddress() const
{
    return true;
}

void CFTComponent::SetPreferredAddress(bool) {}

void CFTComponent::SetDataFormat(const CDDString &) {}

CDDString CFTComponent::GetDataFormat() const
{
    return {};
}

void CFTComponent::setLabel(const CDDString &) {}

const CDDText *CFTComponent::getLabel() const
{
    return nullptr;
}

QVariant CFTComponent::GetObjectData() const
{
    return {};
}

void CFTComponent::SetObjectData(const QVariant &) {}

bool CFTComponent::updateFormatRules()
{
    return false;
}

bool CFTComponent::updatePhoneticRules(bool)
{
    return false;
}

void CFTComponent::SetDataPlacing(placingMode) {}

placingMode CFTComponent::GetDataPlacing() const
{
    return 3;
}

bool CFTComponent::haveIterator() const
{
    return false;
}

void CFTComponent::Reset() {}

void CFTComponent::Clear() {}

void CFTComponent::SetValue(int) {}

void CFTComponent::SetValue2(const CDDVariant &) {}

CFTComponent *CFTComponent::GetFTFillingPicture() const
{
    return nullptr;
}

void CFTComponent::SetFTFillingPicture(CFTComponent *) {}

void CFTComponent::GetDotCoord(int handle, double *x, double *y) const
{
    // With either pointer null neither value is written.
    if (!x || !y) {
        return;
    }
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // Reads the bits of the number that PickDot builds. Without 8 it is the left column, 8 with 4
    // the right, 8 alone the middle; rows use bits 2 and 1 likewise. Thus 15 is bottom right and 9
    // is top middle.
    if (!(handle & 8)) {
        *x = ox;
    } else if (handle & 4) {
        *x = ox + w;
    } else {
        *x = ox + w / 2.0;
    }
    if (!(handle & 2)) {
        *y = oy;
    } else if (handle & 1) {
        *y = oy + h;
    } else {
        *y = oy + h / 2.0;
    }
    // The result is where the handle appears on the page, whereas PickMyDot expects a point in the
    // unturned frame.
    if (GetAngle() != 0.0) {
        rotatePoint(x, y, GetAngle(), ox + w / 2.0, oy + h / 2.0);
    }
}

void CFTComponent::setDataRef(const CDDString &) {}

CDDString CFTComponent::getDataRef() const
{
    return {};
}

bool CFTComponent::GetToFrom() const
{
    return true;
}

void CFTComponent::SetToFrom(bool) {}

void CFTComponent::GetDrawRect(double *left, double *top, double *right, double *bottom, bool,
                               bool ignoreRotation) const
{
    if (!left || !top || !right || !bottom) {
        return;
    }
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // Callers that apply the turn themselves ask for the plain frame. The stroke is not included
    // in either case; GetNSDrawRect adds it.
    if (GetAngle() == 0.0 || ignoreRotation) {
        *left = x;
        *top = y;
        *right = x + w;
        *bottom = y + h;
        return;
    }
    // The smallest upright box around the turned frame: 100 by 50 turned by a quarter gives 50 by
    // 100 about the same centre.
    const auto corners = turnedCorners(x, y, w, h, GetAngle());
    const auto [minX, maxX] =
        std::minmax_element(corners.begin(), corners.end(),
                            [](const FTPoint &a, const FTPoint &b) { return a.x < b.x; });
    const auto [minY, maxY] =
        std::minmax_element(corners.begin(), corners.end(),
                            [](const FTPoint &a, const FTPoint &b) { return a.y < b.y; });
    *left = minX->x;
    *top = minY->y;
    *right = maxX->x;
    *bottom = maxY->y;
}

void CFTComponent::ChangeObjectRadius(double radius, double x, double y)
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    // Handles 5 and 15 are opposite corners, so their midpoint is the centre at any angle.
    GetDotCoord(5, &x1, &y1);
    GetDotCoord(15, &x2, &y2);
    const double vx = x - (x1 + x2) / 2.0;
    const double vy = y - (y1 + y2) / 2.0;
    const double d = std::hypot(vx, vy);
    if (d > 0.001) {
        // Moves the object away from (x, y) by the radius, or towards it for a negative one. With
        // the centre at (10, 0), the point at (0, 0) and radius 2, the centre goes to (12, 0).
        SetOrigin(GetOriginX() - vx * radius / d, GetOriginY() - vy * radius / d);
    } else {
        // With the centre practically on the point there is no direction and the division would
        // blow up, so the object is shifted by about the negative radius on both axes.
        SetOrigin(GetOriginX() - vx + (d - radius), GetOriginY() - vy + (d - radius));
    }
}

// Ordering and the reading factory -------------------------------------------------------------

bool CFTComponent::comparePositionByX(const CFTComponent *a, const CFTComponent *b)
{
    // A strict comparison, as std::sort requires: objects at equal positions count as equivalent.
    // Both pointers must be valid.
    return a->GetOriginX() < b->GetOriginX();
}

bool CFTComponent::comparePositionByY(const CFTComponent *a, const CFTComponent *b)
{
    return a->GetOriginY() < b->GetOriginY();
}

CFTComponent *CFTComponent::SerializeFromArchive(const CDDArchive &archive, ComponentList *list,
                                                 CFTComponent *styleSource)
{
    return FTComponentFactory::create(archive, list, styleSource);
}

} // namespace lw
