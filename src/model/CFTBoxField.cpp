#include "CFTBoxField.h"

#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "FTCoreViewState.h"
#include "FTHelpers.h"
#include "FTModelSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace lw {

namespace {

constexpr int kRotationCursorBitBoxField = 256;
constexpr int kLineConstrainFlag = 0x20000; // bit 17 of the modifier flags

constexpr double kDefaultCurveRadius = 0.5;
constexpr double kDefaultSideCount = 5.0;

// A side count as a path takes it: whole, at least 1, at most the drawer's limit.
double saneSideCount(double count)
{
    if (!std::isfinite(count)) {
        return kDefaultSideCount;
    }
    return std::clamp(count, 1.0, static_cast<double>(CDDDrawer::kMaxFigureCount));
}

double saneCurveRadius(double radius)
{
    if (!std::isfinite(radius)) {
        return kDefaultCurveRadius;
    }
    return std::clamp(radius, 0.0, 1.0);
}

// The vector (dx, dy) turned by `angle` about the origin.
void turnVector(double *dx, double *dy, double angle)
{
    rotatePoint(dx, dy, angle, 0.0, 0.0);
}

} // namespace

// Construction ---------------------------------------------------------------------------------

CFTBoxField::CFTBoxField(double x, double y, double width, double height, CFTComponent *styleSource)
    : CFTComponent(x, y, width, height)
{
    InitStyles(styleSource);
}

CFTBoxField::CFTBoxField(CFTComponent *styleSource) : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    InitStyles(styleSource);
}

CFTBoxField::~CFTBoxField() = default;

void CFTBoxField::InitStyles(CFTComponent *style)
{
    if (style) {
        m_stroked = style->IsStroked();
        if (const CDDColor *stroke = style->GetStrokeColor()) {
            m_strokeColor = *stroke;
        }
        SetFirstGradientFillColor(style->GetFirstGradientFillColor());
        SetSecondGradientFillColor(style->GetSecondGradientFillColor());
        SetFilled(style->IsFilled());
        SetFillingType(style->GetFillingType());
        SetFillColor(style->GetFillColor());
        m_pen.width = style->GetStrokeWidth();
        m_pen.style = style->GetLineStyle();
        m_hasShadow = style->HasShadow();
        setFlipX(style->IsFlipX());
        setFlipY(style->IsFlipY());
        if (m_hasShadow && style->GetShadow()) {
            m_shadow.copy(style->GetShadow());
        }
    } else {
        m_stroked = true;
        m_strokeColor = CDDColor(0.0f, 0.0f, 0.0f, 1.0f);
        const CDDColor black(0.0f, 0.0f, 0.0f, 1.0f);
        SetFirstGradientFillColor(&black);
        const CDDColor white(1.0f, 1.0f, 1.0f, 1.0f);
        SetSecondGradientFillColor(&white);
        m_flipX = false;
        m_flipY = false;
    }
    m_type = kTypeRectangle;
    CFTBoxField::SetCurveRadius(kDefaultCurveRadius);
    CFTBoxField::SetSideCount(kDefaultSideCount);
}

// Capabilities -----------------------------------------------------------------------------------

int CFTBoxField::getClassID() const
{
    return kClassIDBoxField;
}

int CFTBoxField::GetMenuAllowMask() const
{
    return 64;
}

bool CFTBoxField::canRotate() const
{
    return true;
}

bool CFTBoxField::canFlipX() const
{
    return true;
}

bool CFTBoxField::canFlipY() const
{
    return true;
}

bool CFTBoxField::CanHaveShadow() const
{
    return true;
}

bool CFTBoxField::canStrok() const
{
    return true;
}

bool CFTBoxField::canSetShape() const
{
    return true;
}

bool CFTBoxField::canFill() const
{
    return !isLine();
}

bool CFTBoxField::IsStroked() const
{
    return isLine() || CFTComponent::IsStroked();
}

std::set<fillType> CFTBoxField::supportedFillingType() const
{
    if (!canFill()) {
        return {};
    }
    return {fillTypeColor, fillTypeImage, fillTypeLinearGradient, fillTypeRadialGradient};
}

bool CFTBoxField::canCurved() const
{
    switch (getType()) {
    case 17:
    case 22:
    case 23:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 45:
        return true;
    default:
        return false;
    }
}

bool CFTBoxField::canChangeSideCount() const
{
    switch (getType()) {
    case 16:
    case 18:
    case 19:
    case 30:
    case 31:
    case 32:
    case 45:
        return true;
    default:
        return false;
    }
}

// Shape parameters -------------------------------------------------------------------------------

compType CFTBoxField::getType() const
{
    return m_type;
}

void CFTBoxField::setType(compType type)
{
    m_type = type;
    // Curve radius and side count of the type; a negative side count keeps the current one.
    double radius = kDefaultCurveRadius;
    double sides = kDefaultSideCount;
    switch (type) {
    case 16:
        radius = 0.0;
        sides = 6.0;
        break;
    case 17:
        radius = 0.0;
        sides = -1.0;
        break;
    case 18:
        radius = 0.0;
        sides = 4.0;
        break;
    case 19:
        radius = 0.0;
        sides = 5.0;
        break;
    case 22:
    case 27:
    case 28:
    case 29:
        sides = -1.0;
        break;
    case 23:
        radius = 1.0;
        sides = -1.0;
        break;
    case 31:
        sides = 8.0;
        break;
    case 32:
        sides = 32.0;
        break;
    case 45:
        sides = 4.0;
        break;
    default:
        break;
    }
    SetCurveRadius(radius);
    if (sides > 0.0) {
        SetSideCount(sides);
    }
    invalidateShadowCache();
}

double CFTBoxField::GetCurveRadius() const
{
    return m_curveRadius;
}

void CFTBoxField::SetCurveRadius(double radius)
{
    m_curveRadius = radius;
    m_lastPathValid = false;
    invalidateShadowCache();
}

double CFTBoxField::GetSideCount() const
{
    return m_sideCount;
}

void CFTBoxField::SetSideCount(double count)
{
    m_sideCount = count;
    m_lastPathValid = false;
    invalidateShadowCache();
}

int CFTBoxField::sideCountForPath() const
{
    return static_cast<int>(saneSideCount(GetSideCount()));
}

void CFTBoxField::SetTextColor(const CDDColor *color)
{
    SetFillColor(color);
}

// Outline
// ------------------------------------------------------------------------------------------

CDDBezierPath CFTBoxField::GetFigurePath() const
{
    const CDDDrawer d(false);
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // Setters take any number; the paths get sane ones.
    const double k = saneCurveRadius(GetCurveRadius());
    const int n = sideCountForPath();
    switch (getType()) {
    case 8:
        return d.PathTriangle(x, y, w, h, 0, 1);
    case 9:
        return d.PathTriangle(x, y, w, h, 3, 1);
    case 10:
        return d.PathTriangle(x, y, w, h, 2, 1);
    case 11:
        return d.PathTriangle(x, y, w, h, 1, 1);
    case 12:
        return d.PathTriangle(x, y, w, h, 2, 0);
    case 13:
        return d.PathTriangle(x, y, w, h, 3, 0);
    case 14:
        return d.PathTriangle(x, y, w, h, 0, 0);
    case 15:
        return d.PathTriangle(x, y, w, h, 1, 0);
    case 16:
    case 18:
    case 19:
        return d.PathPolygon(x, y, w, h, k, n);
    case 17:
    case 27:
        return d.PathCircle(x, y, w, h, k);
    case 20:
        return d.PathHexagon(x, y, w, h);
    case 21:
        return d.PathOctagon(x, y, w, h);
    case 22:
    case 23:
        return d.PathRoundedRectangle(x, y, w, h, k);
    case 24:
        return d.PathCross(x, y, w, h);
    case 25:
        return d.PathArrow(x, y, w, h);
    case 26:
        return d.PathTwoWayArrow(x, y, w, h);
    case 28:
        return d.PathTrapezoid(x, y, w, h, k);
    case 29:
        return d.PathMoon(x, y, w, h, k);
    case 30:
    case 31:
    case 32:
        return d.PathStar(x, y, w, h, k, n);
    case 33:
        return d.PathCloud(x, y, w, h);
    case 34:
        return d.PathCallout(x, y, w, h);
    case 35:
        return d.PathWave(x, y, w, h);
    case kTypeLeftDiagonalLine:
    case kTypeRightDiagonalLine:
        return d.PathLine(x, y, w, h);
    case kTypeCircleSector:
        return d.PathCircleSector(x, y, w, h, k, n);
    default:
        return d.PathRect(x, y, w, h);
    }
}

QPainterPath CFTBoxField::GetPath() const
{
    return GetFigurePath().qpath();
}

// Drawing
// ------------------------------------------------------------------------------------------

void CFTBoxField::Draw(const CDDDrawer *drawer, bool, bool, bool)
{
    if (!drawer) {
        return;
    }
    DrawShadow(drawer);
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const bool stroked = IsStroked();
    if (isLine()) {
        if (stroked) {
            drawer->DrawSeparator(x, y, w, h, GetAngle(), getType() - kTypeHorizontalLine,
                                  GetStrokeColor(), &GetPen(), IsFlipX(), IsFlipY());
        }
        return;
    }
    drawer->StrokeAndFillFigure(GetFigurePath(), x, y, w, h, GetAngle(),
                                stroked ? GetStrokeColor() : nullptr, stroked ? &GetPen() : nullptr,
                                IsFilled() ? GetFillColor() : nullptr, IsFlipX(), IsFlipY());
}

void CFTBoxField::DrawSelection(CDDDrawer *drawer, const CFTCoreView *view)
{
    if (!drawer || !view) {
        return;
    }
    if (!isLine()) {
        CFTComponent::DrawSelection(drawer, view);
        return;
    }
    // A line shows its two end handles, plain even in crop mode.
    const FTCoreViewState state = FTCoreViewStateReader::read(view, drawer);
    const double dotSize = 4.5 / state.zoomScale;
    const auto [first, second] = lineEndHandles();
    for (const int handle : {first, second}) {
        double x = 0.0;
        double y = 0.0;
        GetDotCoord(handle, &x, &y);
        DrawSelectionDot(drawer, x, y, dotSize, false);
    }
}

// Lines
// --------------------------------------------------------------------------------------------

std::pair<int, int> CFTBoxField::lineEndHandles() const
{
    switch (getType()) {
    case kTypeHorizontalLine:
        return {6, 14};
    case kTypeVerticalLine:
        return {9, 11};
    default:
        break;
    }
    const bool sameFlips = IsFlipX() == IsFlipY();
    const bool mainDiagonal = (getType() == kTypeLeftDiagonalLine) == sameFlips;
    return mainDiagonal ? std::pair{5, 15} : std::pair{13, 7};
}

void CFTBoxField::lineEnds(double *x1, double *y1, double *x2, double *y2) const
{
    // Handle positions on the unturned frame: GetDotCoord's rules without the turn.
    const auto position = [this](int handle, double *x, double *y) {
        const double ox = GetOriginX();
        const double oy = GetOriginY();
        const double w = GetSizeX();
        const double h = GetSizeY();
        *x = !(handle & 8) ? ox : (handle & 4) ? ox + w : ox + w / 2.0;
        *y = !(handle & 2) ? oy : (handle & 1) ? oy + h : oy + h / 2.0;
    };
    const auto [first, second] = lineEndHandles();
    position(first, x1, y1);
    position(second, x2, y2);
}

void CFTBoxField::unturn(double *x, double *y) const
{
    const double angle = GetAngle();
    if (angle != 0.0) {
        rotatePoint(x, y, -angle, GetOriginX() + GetSizeX() / 2.0, GetOriginY() + GetSizeY() / 2.0);
    }
}

// Handles
// ------------------------------------------------------------------------------------------

int CFTBoxField::PickMyDot(double x, double y, double tolerance) const
{
    unturn(&x, &y);
    if (!isLine()) {
        return CFTComponent::PickMyDot(x, y, tolerance);
    }
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    lineEnds(&x1, &y1, &x2, &y2);
    const auto near = [&](double hx, double hy) {
        return std::fabs(x - hx) < tolerance && std::fabs(y - hy) < tolerance;
    };
    // The second end wins when both match (a very short line).
    const auto [first, second] = lineEndHandles();
    if (near(x2, y2)) {
        return second;
    }
    if (near(x1, y1)) {
        return first;
    }
    return 0;
}

void CFTBoxField::StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                                 int handle)
{
    CFTComponent::StartOperation(mode, view, modifierFlags, handle);
    if (mode == 3 || mode == 5 || mode == 8) {
        GetDotCoord(handle, &m_operationHandleX, &m_operationHandleY);
    }
}

void CFTBoxField::MoveDot(int &handle, double dx, double dy, const CFTCoreView *view)
{
    const double angle = GetAngle();
    turnVector(&dx, &dy, -angle);
    const double oldCentreX = GetOriginX() + GetSizeX() / 2.0;
    const double oldCentreY = GetOriginY() + GetSizeY() / 2.0;
    const int oldHandle = handle;
    CFTComponent::MoveDot(handle, dx, dy, view);
    if (handle != oldHandle) {
        // Dragged across itself: the figure mirrors.
        if ((handle ^ oldHandle) & 8) {
            setFlipX(!IsFlipX());
        }
        if ((handle ^ oldHandle) & 2) {
            setFlipY(!IsFlipY());
        }
    }
    if (angle != 0.0) {
        // The resize happened in the unturned frame; keep the opposite handle where it was on
        // the page by turning the new centre about the old one.
        double cx = GetOriginX() + GetSizeX() / 2.0;
        double cy = GetOriginY() + GetSizeY() / 2.0;
        rotatePoint(&cx, &cy, angle, oldCentreX, oldCentreY);
        m_originX = cx - GetSizeX() / 2.0;
        m_originY = cy - GetSizeY() / 2.0;
    }
}

void CFTBoxField::ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                           int modifierFlags) const
{
    if (!dx || !dy) {
        return;
    }
    m_operationHandleX += *dx;
    m_operationHandleY += *dy;
    const compType type = getType();

    // A line: horizontal, vertical or 45 degrees on the page, whichever is nearest.
    const auto lineRule = [&] {
        double hx = 0.0;
        double hy = 0.0;
        double ox = 0.0;
        double oy = 0.0;
        GetDotCoord(handle, &hx, &hy);
        GetDotCoord(handle ^ 10, &ox, &oy);
        const double vx = m_operationHandleX - hx;
        const double vy = m_operationHandleY - hy;
        // Signed extents from the opposite end to where the handle would go.
        const double ex = hx + vx - ox;
        const double ey = hy + vy - oy;
        const double w = std::fabs(ex);
        const double h = std::fabs(ey);
        if (h == 0.0 || w / h > 2.0) {
            *dx = vx;
            *dy = oy - hy;
        } else if (w / h < 0.5) {
            *dx = ox - hx;
            *dy = vy;
        } else if (w < h) {
            *dx = ox + std::copysign(h, ex) - hx;
            *dy = vy;
        } else if (h < w) {
            *dx = vx;
            *dy = oy + std::copysign(w, ey) - hy;
        } else {
            *dx = vx;
            *dy = vy;
        }
    };

    // A corner of a shape: the proportions of the start rectangle.
    const auto proportionRule = [&] {
        if (handle != 5 && handle != 7 && handle != 13 && handle != 15) {
            return;
        }
        const double w = m_operationWidth;
        const double h = m_operationHeight;
        if (w <= 0.0 || h <= 0.0) {
            return; // no proportions to keep
        }
        const double angle = GetAngle();
        double vx = *dx;
        double vy = *dy;
        turnVector(&vx, &vy, -angle);
        const bool negate = handle == 7 || handle == 13;
        if (w >= h) {
            vy = h * vx / w;
            if (negate) {
                vy = -vy;
            }
        } else {
            vx = w * vy / h;
            if (negate) {
                vx = -vx;
            }
        }
        turnVector(&vx, &vy, angle);
        *dx = vx;
        *dy = vy;
    };

    if (modifierFlags & kLineConstrainFlag) {
        if (type == kTypeLeftDiagonalLine) {
            lineRule();
        }
        return;
    }
    if (m_operationHandle == 0 || type == kTypeHorizontalLine || type == kTypeVerticalLine ||
        type == kTypeLeftDiagonalLine) {
        return;
    }
    if (type == kTypeRightDiagonalLine) {
        lineRule();
    } else {
        proportionRule();
    }
}

// Hit tests
// ----------------------------------------------------------------------------------------

bool CFTBoxField::IsPointInRect(double px, double py, double x1, double y1, double x2, double y2,
                                double tolerance)
{
    if (px < std::min(x1, x2) - tolerance || py < std::min(y1, y2) - tolerance ||
        px > std::max(x1, x2) + tolerance || py > std::max(y1, y2) + tolerance) {
        return false;
    }
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (length == 0.0) {
        // A point-long segment: the box test above is all there is.
        return true;
    }
    const double distance = std::fabs((y1 - py) * (x2 - x1) - (x1 - px) * (y2 - y1)) / length;
    return distance <= tolerance;
}

bool CFTBoxField::IsLinesIntersected(double x1, double y1, double x2, double y2, double x3,
                                     double y3, double x4, double y4)
{
    const double rx = x2 - x1;
    const double ry = y2 - y1;
    const double qx = x4 - x3;
    const double qy = y4 - y3;
    const double denominator = rx * qy - ry * qx;
    if (denominator != 0.0) {
        // Crossing P1 + s r = P3 + t q.
        const double t = ((x3 - x1) * ry - (y3 - y1) * rx) / denominator;
        if (t < 0.0 || t > 1.0) {
            return false;
        }
        double s = 0.0;
        if (x1 != x2) {
            s = (x3 + t * qx - x1) / rx;
        } else {
            s = (y3 + t * qy - y1) / ry;
        }
        return s >= 0.0 && s <= 1.0;
    }
    if (x3 != x4) {
        // Parallel, the second not vertical: an end of the first lying on the second.
        const auto onSecond = [&](double px, double py) {
            if (px < std::min(x3, x4) || px > std::max(x3, x4)) {
                return false;
            }
            return y3 + (px - x3) * qy / qx == py;
        };
        return onSecond(x1, y1) || onSecond(x2, y2);
    }
    if (x1 == x2) {
        // Both vertical.
        const double lower = std::min(y1, y2);
        return lower > std::min(y3, y4) && lower < std::max(y3, y4);
    }
    return false;
}

CFTComponent *CFTBoxField::pickShape(double x, double y, bool &selected, double tolerance,
                                     actionType &action, bool frameOnlyWhenHollow)
{
    unturn(&x, &y);
    const compType type = getType();
    if (frameOnlyWhenHollow && type == kTypeRectangle && !IsFilled()) {
        if (CFTComponent::PickMe(x, y, selected, tolerance, action, 0)) {
            action = 6;
            return this;
        }
        return nullptr;
    }
    if (isLine()) {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        lineEnds(&x1, &y1, &x2, &y2);
        const double reach = std::max(tolerance, GetStrokeWidth() / 2.0);
        return IsPointInRect(x, y, x1, y1, x2, y2, reach) ? this : nullptr;
    }
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    CDDBezierPath path = GetFigurePath();
    const CDDDrawer d(false);
    if (d.IsPointInPath(&path, x, y, ox, oy, w, h, IsFlipX(), IsFlipY())) {
        action = 6;
        return this;
    }
    if (type == kTypeMoon && GetCurveRadius() > 0.7 && x > ox && x < ox + w && y > oy &&
        y < oy + h) {
        // A thin crescent would be nearly impossible to hit by its outline.
        action = 6;
        return this;
    }
    actionType frameAction = action;
    if (selected && CFTComponent::PickMe(x, y, selected, tolerance, frameAction, 0)) {
        action = 3;
        return this;
    }
    return nullptr;
}

CFTComponent *CFTBoxField::PickMe(double x, double y, bool &selected, double tolerance,
                                  actionType &action, int)
{
    return pickShape(x, y, selected, tolerance, action, true);
}

CFTComponent *CFTBoxField::TestMe(double x, double y, bool &selected, double tolerance)
{
    actionType scratch = 0;
    return pickShape(x, y, selected, tolerance, scratch, false);
}

bool CFTBoxField::isIntersectRect(double x1, double y1, double x2, double y2) const
{
    if (!isLine()) {
        return CFTComponent::isIntersectRect(x1, y1, x2, y2);
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // A thin quadrilateral around the line, half the pen width on each side.
    double ax = 0.0;
    double ay = 0.0;
    double bx = 0.0;
    double by = 0.0;
    lineEnds(&ax, &ay, &bx, &by);
    const double half = GetStrokeWidth() / 2.0;
    double nx = 0.0;
    double ny = 0.0;
    const double length = std::hypot(bx - ax, by - ay);
    if (length > 0.0) {
        nx = -(by - ay) / length * half;
        ny = (bx - ax) / length * half;
    }
    std::array<FTPoint, 4> quad = {FTMakePoint(ax + nx, ay + ny), FTMakePoint(bx + nx, by + ny),
                                   FTMakePoint(bx - nx, by - ny), FTMakePoint(ax - nx, ay - ny)};
    if (GetAngle() != 0.0) {
        const double cx = GetOriginX() + GetSizeX() / 2.0;
        const double cy = GetOriginY() + GetSizeY() / 2.0;
        for (FTPoint &p : quad) {
            rotatePoint(&p.x, &p.y, GetAngle(), cx, cy);
        }
    }
    const auto [minX, maxX] = std::minmax({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
    const auto [minY, maxY] = std::minmax({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    if (maxX < x1 || minX > x2 || maxY < y1 || minY > y2) {
        return false;
    }
    for (const FTPoint &p : quad) {
        if (p.x > x1 && p.x < x2 && p.y > y1 && p.y < y2) {
            return true;
        }
    }
    const std::array<FTPoint, 4> rect = {FTMakePoint(x1, y1), FTMakePoint(x2, y1),
                                         FTMakePoint(x2, y2), FTMakePoint(x1, y2)};
    for (std::size_t i = 0; i < 4; ++i) {
        const FTPoint &r1 = rect[i];
        const FTPoint &r2 = rect[(i + 1) % 4];
        for (std::size_t j = 0; j < 4; ++j) {
            const FTPoint &q1 = quad[j];
            const FTPoint &q2 = quad[(j + 1) % 4];
            if (IsLinesIntersected(r1.x, r1.y, r2.x, r2.y, q1.x, q1.y, q2.x, q2.y)) {
                return true;
            }
        }
    }
    return false;
}

// Cursor rectangles -----------------------------------------------------------------------------

QList<SRect> CFTBoxField::getCursorRectsByType(cursorType kind, double halfSize,
                                               pointsOfRectForCursorRects) const
{
    if (!isLine()) {
        return CFTComponent::getCursorRectsByType(kind, halfSize, 0);
    }
    const auto [first, second] = lineEndHandles();
    const bool mainDiagonal = first == 5;
    if (kind & kRotationCursorBitBoxField) {
        return CFTComponent::getCursorRectsByType(kind, halfSize, mainDiagonal ? 1 : 2);
    }
    const double angle = GetAngle();
    if (std::fabs(kFTPi / 2.0 - std::fabs(angle)) < kFTPi / 4.0) {
        if (kind == 2) {
            kind = 3;
        } else if (kind == 3) {
            kind = 2;
        }
    }
    const compType type = getType();
    if (type == kTypeHorizontalLine || type == kTypeVerticalLine) {
        return {};
    }
    // A diagonal line resizes along itself only.
    if (kind != (mainDiagonal ? 2 : 3)) {
        return {};
    }
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    QList<SRect> out = CFTComponent::getCursorRectsByType(kind, halfSize, x, y, w, h, angle, 0);
    if (angle != 0.0) {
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

// Snapping
// -----------------------------------------------------------------------------------------

namespace {

// The snapping values of a line from its two turned end coordinates.
QList<float> lineSnapArray(double a, double b)
{
    QList<float> values;
    if (FTModelSettings::edgeComponentsSnapping()) {
        values << static_cast<float>(std::min(a, b)) << static_cast<float>(std::max(a, b));
    }
    if (FTModelSettings::centerComponentsSnapping()) {
        values << static_cast<float>((a + b) / 2.0);
    }
    return values;
}

} // namespace

std::pair<QPointF, QPointF> CFTBoxField::lineEnds() const
{
    const auto [first, second] = lineEndHandles();
    QPointF ends[2];
    for (int i = 0; i < 2; ++i) {
        double x = 0.0;
        double y = 0.0;
        GetDotCoord(i == 0 ? first : second, &x, &y);
        ends[i] = QPointF(x, y);
    }
    return {ends[0], ends[1]};
}

QList<float> CFTBoxField::getXSnapArrayFrom() const
{
    if (!isLine()) {
        return CFTComponent::getXSnapArrayFrom();
    }
    const auto [p1, p2] = lineEnds();
    return lineSnapArray(p1.x(), p2.x());
}

QList<float> CFTBoxField::getYSnapArrayFrom() const
{
    if (!isLine()) {
        return CFTComponent::getYSnapArrayFrom();
    }
    const auto [p1, p2] = lineEnds();
    return lineSnapArray(p1.y(), p2.y());
}

std::optional<QRectF> CFTBoxField::axisLineExtents() const
{
    const compType type = getType();
    if (type != kTypeHorizontalLine && type != kTypeVerticalLine) {
        return std::nullopt;
    }
    const auto [p1, p2] = lineEnds();
    return QRectF(p1, p2).normalized();
}

float CFTBoxField::getMinSnapXFrom() const
{
    const auto e = axisLineExtents();
    return e ? static_cast<float>(e->left()) : CFTComponent::getMinSnapXFrom();
}

float CFTBoxField::getMaxSnapXFrom() const
{
    const auto e = axisLineExtents();
    return e ? static_cast<float>(e->right()) : CFTComponent::getMaxSnapXFrom();
}

float CFTBoxField::getMinSnapYFrom() const
{
    const auto e = axisLineExtents();
    return e ? static_cast<float>(e->top()) : CFTComponent::getMinSnapYFrom();
}

float CFTBoxField::getMaxSnapYFrom() const
{
    const auto e = axisLineExtents();
    return e ? static_cast<float>(e->bottom()) : CFTComponent::getMaxSnapYFrom();
}

// Archive
// ------------------------------------------------------------------------------------------

bool CFTBoxField::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_ComponentType, static_cast<int>(m_type));
        archive.SetData(key_SideCount, m_sideCount);
        archive.SetData(key_CurveRadius, m_curveRadius);
        return true;
    }
    // Straight into the fields: no type defaults, missing keys keep the InitStyles values.
    int type = m_type;
    if (archive.GetData(key_ComponentType, &type)) {
        m_type = type;
    }
    double sides = m_sideCount;
    if (archive.GetData(key_SideCount, &sides)) {
        m_sideCount = saneSideCount(sides);
    }
    double radius = m_curveRadius;
    if (archive.GetData(key_CurveRadius, &radius)) {
        m_curveRadius = saneCurveRadius(radius);
    }
    return true;
}

} // namespace lw
