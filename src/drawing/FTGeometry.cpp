#include "FTGeometry.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Rounds to the nearest float. The volatile keeps the rounding: GCC 12's SLP vectorizer folds a
// pair of double -> float -> double conversions into nothing.
double toFloatFTGeometry(double v)
{
    volatile float rounded = static_cast<float>(v);
    return rounded;
}

} // namespace

bool doublesEqual(double a, double b)
{
    const double scale = std::max({std::fabs(a), std::fabs(b), 1.0});
    return std::fabs(a - b) <= 1e-8 * scale;
}

bool anglesEqual(double a, double b)
{
    const double na = FTNormalizeMathAngle(a);
    const double nb = FTNormalizeMathAngle(b);
    return std::fabs(na - nb) <= 1e-12 * std::max(std::fabs(na), std::fabs(nb));
}

double FTNormalizeMathAngle(double angle)
{
    if (angle == 0.0) {
        return 0.0; // also turns -0 into +0
    }
    if (std::isnan(angle) || (angle > 0.0 && angle < kFTTwoPi)) {
        return angle;
    }
    double whole = 0.0;
    double fraction = std::modf(angle / kFTTwoPi, &whole);
    if (fraction < 0.0) {
        fraction += 1.0;
    }
    const double result = fraction * kFTTwoPi;
    // A tiny negative fraction plus one rounds to exactly one turn, which is outside the range.
    return result >= kFTTwoPi ? 0.0 : result;
}

bool FTCounterClockwiseAngels(double a, double b, double c)
{
    if (anglesEqual(a, b) || anglesEqual(a, c) || anglesEqual(b, c)) {
        throw FTCounterClockwiseAngelsTwoAngleEqualsException();
    }
    const double na = FTNormalizeMathAngle(a);
    const double nb = FTNormalizeMathAngle(b);
    const double nc = FTNormalizeMathAngle(c);
    const double nb2 = na > nb ? nb + kFTTwoPi : nb;
    const double nc2 = nc < na ? nc + kFTTwoPi : nc;
    return na < nb2 && nb2 < nc2;
}

FTPoint FTCenterOfRect(const FTRect &r)
{
    return {r.origin.x + 0.5 * r.size.width, r.origin.y + 0.5 * r.size.height};
}

QPointF FTCenterOfRect(const QRectF &r)
{
    return nsPoint(FTCenterOfRect(ftRect(r)));
}

bool pointsEqual(const FTPoint &a, const FTPoint &b)
{
    return doublesEqual(a.x, b.x) && doublesEqual(a.y, b.y);
}

bool sizesEqual(const FTSize &a, const FTSize &b)
{
    return doublesEqual(a.width, b.width) && doublesEqual(a.height, b.height);
}

bool rectsEqual(const FTRect &a, const FTRect &b)
{
    return pointsEqual(a.origin, b.origin) && sizesEqual(a.size, b.size);
}

QPointF nsPoint(const FTPoint &p)
{
    return {toFloatFTGeometry(p.x), toFloatFTGeometry(p.y)};
}

QSizeF nsSize(const FTSize &s)
{
    return {toFloatFTGeometry(s.width), toFloatFTGeometry(s.height)};
}

QRectF nsRect(const FTRect &r)
{
    return {toFloatFTGeometry(r.origin.x), toFloatFTGeometry(r.origin.y), toFloatFTGeometry(r.size.width),
            toFloatFTGeometry(r.size.height)};
}

FTPoint ftPoint(const QPointF &p)
{
    return {p.x(), p.y()};
}

FTSize ftSize(const QSizeF &s)
{
    return {s.width(), s.height()};
}

FTRect ftRect(const QRectF &r)
{
    return {{r.x(), r.y()}, {r.width(), r.height()}};
}

SRect sRect(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

FTPoint convertPoint(const FTPolarPoint &p)
{
    return {p.radius * std::cos(p.angle), p.radius * std::sin(p.angle)};
}

FTPolarPoint convertPoint(const FTPoint &p)
{
    return {std::atan2(p.y, p.x), std::hypot(p.x, p.y)};
}

double FTDistanceBetweenPoints(const FTPoint &p1, const FTPoint &p2)
{
    return std::hypot(p2.x - p1.x, p2.y - p1.y);
}

double FTAngleOfVector(const FTPoint &p1, const FTPoint &p2)
{
    return std::atan2(p2.y - p1.y, p2.x - p1.x);
}

FTPoint FTRotatePoint(const FTPoint &p, double angle, const FTPoint &centre)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

FTPoint FTScalePoint(const FTPoint &p, double factorX, double factorY, const FTPoint &centre)
{
    return {centre.x + (p.x - centre.x) * factorX, centre.y + (p.y - centre.y) * factorY};
}

FTPoint FTTranslatePoint(const FTPoint &p, double dx, double dy)
{
    return {p.x + dx, p.y + dy};
}

double FTSizeRatio(const FTSize &s)
{
    return s.width / s.height;
}

FTSize FTProportionalResizeWidthBy(const FTSize &s, double newWidth)
{
    return {newWidth, newWidth / s.width * s.height};
}

FTSize FTProportionalResizeHeightBy(const FTSize &s, double newHeight)
{
    return {newHeight / s.height * s.width, newHeight};
}

FTSize FTFit(const FTSize &s, const FTSize &box)
{
    const FTSize byWidth = FTProportionalResizeWidthBy(s, box.width);
    if (box.height > byWidth.height) {
        return byWidth;
    }
    return FTProportionalResizeHeightBy(s, box.height);
}

FTSize FTFitOut(const FTSize &s, const FTSize &box)
{
    const FTSize byWidth = FTProportionalResizeWidthBy(s, box.width);
    if (byWidth.height > box.height) {
        return byWidth;
    }
    return FTProportionalResizeHeightBy(s, box.height);
}

FTSize FTFitReduceOnly(const FTSize &s, const FTSize &box)
{
    if (s.width < box.width && s.height < box.height) {
        return s;
    }
    return FTFit(s, box);
}

FTRect FTMakeRectByCenterAndSize(const FTPoint &centre, const FTSize &size)
{
    return {{centre.x - 0.5 * size.width, centre.y - 0.5 * size.height}, size};
}

FTRect FTMakeRectByCenterAndIncludeRect(const FTPoint &centre, const FTRect &r)
{
    const double x = r.origin.x;
    const double y = r.origin.y;
    const double w = r.size.width;
    const double h = r.size.height;
    const FTPoint corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    FTPoint far = centre;
    double farDistance = 0.0;
    for (const FTPoint &corner : corners) {
        const double d = FTDistanceBetweenPoints(centre, corner);
        if (d > farDistance) {
            far = corner;
            farDistance = d;
        }
    }
    return FTMakeRectByCenterAndSize(
        centre, {2.0 * std::fabs(far.x - centre.x), 2.0 * std::fabs(far.y - centre.y)});
}

QRectF FTMakeRectByCenterAndIncludeRect(const QPointF &centre, const QRectF &r)
{
    return nsRect(FTMakeRectByCenterAndIncludeRect(ftPoint(centre), ftRect(r)));
}

FTPoint FTGetOperDotPoint(int handle, FTRect r, double angle)
{
    const double x = r.origin.x;
    const double y = r.origin.y;
    const double w = r.size.width;
    const double h = r.size.height;
    FTPoint p{x, y};
    switch (handle) {
    case 6:
        p = {x, y + h / 2};
        break;
    case 7:
        p = {x, y + h};
        break;
    case 9:
        p = {x + w / 2, y};
        break;
    case 11:
        p = {x + w / 2, y + h};
        break;
    case 13:
        p = {x + w, y};
        break;
    case 14:
        p = {x + w, y + h / 2};
        break;
    case 15:
        p = {x + w, y + h};
        break;
    default:
        break;
    }
    if (angle != 0.0) { // NaN counts as turned, as the comparison says
        p = FTRotatePoint(p, angle, {x + w / 2, y + h / 2});
    }
    return p;
}

} // namespace lw
