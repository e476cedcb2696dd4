#pragma once
// The model's geometry values: FTPoint, FTSize, FTRect and FTPolarPoint. Lengths are points
// (1/72 inch) and angles radians, all in doubles; everything here is a plain value and every
// operation a free function without state. Also the two tolerances every geometric test uses
// (`doublesEqual` for lengths, `anglesEqual` for angles), angle normalisation into [0, 2 pi),
// and the conversions to and from Qt's point, size and rectangle. Those stand in for the
// single-precision platform types of older documents, so the conversions into them round each
// member to the nearest float; the conversions back copy exactly.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace lw {

inline constexpr double kFTPi = 3.141592653589793;
inline constexpr double kFTTwoPi = 6.283185307179586;

struct FTPoint {
    double x = 0.0;
    double y = 0.0;
    // Exact comparison; geometry compares with `pointsEqual`.
    friend bool operator==(const FTPoint &, const FTPoint &) = default;
};

// Nothing forces width and height to be positive.
struct FTSize {
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const FTSize &, const FTSize &) = default;
};

// Origin is the minimum corner while the size is positive; the maximum corner is origin + size.
struct FTRect {
    FTPoint origin;
    FTSize size;
    friend bool operator==(const FTRect &, const FTRect &) = default;
};

struct FTPolarPoint {
    double angle = 0.0; // radians
    double radius = 0.0;
    friend bool operator==(const FTPolarPoint &, const FTPolarPoint &) = default;
};

// The rectangle record in which design objects report cursor rectangles.
struct SRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const SRect &, const SRect &) = default;
};

// Thrown (by value, no data) when two of the three directions given to
// `FTCounterClockwiseAngels` are equal; test with `anglesEqual` first to avoid it.
struct FTCounterClockwiseAngelsTwoAngleEqualsException {
};

// Tolerances and angles -------------------------------------------------------------------

// |a - b| <= 1e-8 * max(|a|, |b|, 1): relative above magnitude 1, at least 1e-8 absolute.
bool doublesEqual(double a, double b);
// Both normalised into [0, 2 pi), then |a - b| <= 1e-12 * max(|a|, |b|): no absolute floor,
// so 0 equals only 0 and an angle just below 2 pi does not equal 0.
bool anglesEqual(double a, double b);
// The same direction in [0, 2 pi); angles already in range come back bit for bit, -0 as +0,
// NaN unchanged.
double FTNormalizeMathAngle(double angle);
// True when, turning counter-clockwise from a, one meets b before c. Throws
// FTCounterClockwiseAngelsTwoAngleEqualsException when two of them are equal by `anglesEqual`.
bool FTCounterClockwiseAngels(double a, double b, double c);

// Makers, accessors, comparisons ------------------------------------------------------------

inline FTPoint FTMakePoint(double x, double y)
{
    return {x, y};
}
inline FTSize FTMakeSize(double width, double height)
{
    return {width, height};
}
inline FTRect FTMakeRect(double x, double y, double width, double height)
{
    return {{x, y}, {width, height}};
}
inline double FTMinX(const FTRect &r)
{
    return r.origin.x;
}
inline double FTMinY(const FTRect &r)
{
    return r.origin.y;
}
inline double FTMaxX(const FTRect &r)
{
    return r.origin.x + r.size.width;
}
inline double FTMaxY(const FTRect &r)
{
    return r.origin.y + r.size.height;
}
inline double FTMidX(const FTRect &r)
{
    return r.origin.x + 0.5 * r.size.width;
}
inline double FTMidY(const FTRect &r)
{
    return r.origin.y + 0.5 * r.size.height;
}
inline double FTWidth(const FTRect &r)
{
    return r.size.width;
}
inline double FTHeight(const FTRect &r)
{
    return r.size.height;
}

FTPoint FTCenterOfRect(const FTRect &r);
// Computed in doubles, answered rounded to float like every conversion into the Qt types.
QPointF FTCenterOfRect(const QRectF &r);

bool pointsEqual(const FTPoint &a, const FTPoint &b);
bool sizesEqual(const FTSize &a, const FTSize &b);
bool rectsEqual(const FTRect &a, const FTRect &b);

// Conversions ---------------------------------------------------------------------------------

QPointF nsPoint(const FTPoint &p);
QSizeF nsSize(const FTSize &s);
QRectF nsRect(const FTRect &r);
FTPoint ftPoint(const QPointF &p);
FTSize ftSize(const QSizeF &s);
FTRect ftRect(const QRectF &r);
SRect sRect(const QRectF &r);
// Polar to cartesian.
FTPoint convertPoint(const FTPolarPoint &p);
// Cartesian to polar: angle atan2(y, x) in (-pi, pi].
FTPolarPoint convertPoint(const FTPoint &p);

// Points and sizes ----------------------------------------------------------------------------

double FTDistanceBetweenPoints(const FTPoint &p1, const FTPoint &p2);
// atan2 of p2 - p1, in (-pi, pi], not normalised.
double FTAngleOfVector(const FTPoint &p1, const FTPoint &p2);
// Counter-clockwise (with y up) about the centre.
FTPoint FTRotatePoint(const FTPoint &p, double angle, const FTPoint &centre);
FTPoint FTScalePoint(const FTPoint &p, double factorX, double factorY, const FTPoint &centre);
FTPoint FTTranslatePoint(const FTPoint &p, double dx, double dy);
// Width / height; a zero height gives an infinite or NaN ratio, as the division does.
double FTSizeRatio(const FTSize &s);
FTSize FTProportionalResizeWidthBy(const FTSize &s, double newWidth);
FTSize FTProportionalResizeHeightBy(const FTSize &s, double newHeight);
// The largest size of the same aspect ratio inside the box.
FTSize FTFit(const FTSize &s, const FTSize &box);
// The smallest size of the same aspect ratio that covers the box.
FTSize FTFitOut(const FTSize &s, const FTSize &box);
// The size itself when strictly smaller than the box in both dimensions, else `FTFit`.
FTSize FTFitReduceOnly(const FTSize &s, const FTSize &box);

// Rectangles ----------------------------------------------------------------------------------

FTRect FTMakeRectByCenterAndSize(const FTPoint &centre, const FTSize &size);
// The smallest rectangle centred on the point that contains the rect.
FTRect FTMakeRectByCenterAndIncludeRect(const FTPoint &centre, const FTRect &r);
QRectF FTMakeRectByCenterAndIncludeRect(const QPointF &centre, const QRectF &r);
// Where resize handle `handle` (5, 6, 7, 9, 11, 13, 14 or 15: bits 2-3 the column, bits 0-1
// the row) sits on the rect turned by `angle` about its centre; other numbers give the origin.
FTPoint FTGetOperDotPoint(int handle, FTRect r, double angle);

} // namespace lw
