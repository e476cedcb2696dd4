#pragma once
// Shared free functions of every layer: boxing values into QVariant, variant lists without
// gaps, the first present value, unique names, UUID texts, lookups in lists of dictionaries,
// the rectangle, point and size arithmetic of the user interface (Qt's QPointF/QSizeF/QRectF,
// lengths in points, angles in radians), sort functions that order rectangles by distance, and
// the helpers over lists of design objects. None keeps state; none owns the objects it is given.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <concepts>
#include <iterator>
#include <type_traits>
#include <vector>

namespace lw {

class FTLine;

// Boxing --------------------------------------------------------------------------------------

// A QVariant holding the value with its own type, for property lists, notices and bindings.
inline QVariant num(int v)
{
    return QVariant(v);
}
inline QVariant num(unsigned int v)
{
    return QVariant(v);
}
inline QVariant num(long v)
{
    return QVariant::fromValue(v);
}
inline QVariant num(unsigned long v)
{
    return QVariant::fromValue(v);
}
inline QVariant num(long long v)
{
    return QVariant(v);
}
inline QVariant num(unsigned long long v)
{
    return QVariant(v);
}
inline QVariant num(double v)
{
    return QVariant(v);
}
inline QVariant num(bool v)
{
    return QVariant(v);
}

namespace detail {

template <typename T> QVariant toVariant(const T &v)
{
    if constexpr (std::is_same_v<T, QVariant>) {
        return v;
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return QVariant();
    } else {
        return QVariant::fromValue(v);
    }
}

inline bool isPresent(const QVariant &v)
{
    return !v.isNull(); // no value, or a null pointer
}
template <typename T> bool isPresent(T *p)
{
    return p != nullptr;
}

} // namespace detail

// A list of the arguments that hold something, in argument order: an invalid QVariant, a
// nullptr or a null pointer is left out wherever it stands.
template <typename... Items> QVariantList arr(const Items &...items)
{
    QVariantList list;
    list.reserve(sizeof...(items));
    (
        [&list](const QVariant &v) {
            if (detail::isPresent(v)) {
                list.append(v);
            }
        }(detail::toVariant(items)),
        ...);
    return list;
}

// The first argument that is present (a non-null pointer, a non-null QVariant), else the
// last argument's empty value.
template <typename T, typename... Rest> T logOr(const T &first, const Rest &...rest)
{
    if constexpr (sizeof...(rest) == 0) {
        return first;
    } else {
        return detail::isPresent(first) ? first : logOr(T(rest)...);
    }
}

// The one value of a selection's distinct values: the member when there is exactly one (equal
// values count once) and it is not a NaN number, else an invalid QVariant.
QVariant composedValue(const QVariantList &values);

// Names -----------------------------------------------------------------------------------------

// `base` when no name in `names` starts with it; otherwise `base` followed by a blank and one
// more than the largest number that follows `base` in those names (the bare base counts as 0).
QString uniqueName(const QString &base, const QStringList &names);
// A new random UUID, 36 lower-case characters with hyphens.
QString uuidAsString();
// The "lname" entry of the first dictionary (QVariantMap) in `dictionaries` whose "id" entry
// equals `value` (numbers compare by value); an invalid QVariant when there is none.
QVariant dataForKey(const QVariantList &dictionaries, const QVariant &value);

// Thomas Wang's 32-bit integer mix, with wrap-around arithmetic and sign-propagating shifts.
int inthash(int key);

// Points and rectangles -------------------------------------------------------------------------

// Turns (x, y) in place counter-clockwise by `angle` about (cx, cy); nothing when a pointer is
// null.
void rotatePoint(double *x, double *y, double angle, double cx, double cy);

QPointF centerRect(const QRectF &r);
QRectF makeRectByCenterAndSize(const QPointF &centre, const QSizeF &size);
QRectF makeRectByOriginAndSize(const QPointF &origin, const QSizeF &size);
QRectF multRect(const QRectF &r, double factor);
QPointF multPoint(const QPointF &p, double factor);
// Smaller by 2 `inset` in each direction.
QSizeF insetSize(const QSizeF &s, double inset);
// A zero width (height) gives an infinite or NaN member, as the division does.
QSizeF proportionalResizeWidthBy(const QSizeF &s, double newWidth);
QSizeF proportionalResizeHeightBy(const QSizeF &s, double newHeight);
// The largest size of the aspect ratio of `s` inside `box`.
QSizeF fit(const QSizeF &s, const QSizeF &box);
// The smallest size of the aspect ratio of `s` that covers `box`.
QSizeF fitOut(const QSizeF &s, const QSizeF &box);

// Moves each coordinate to the middle of the device pixel it falls in at `scale` (device pixels
// per point): (floor(v scale) + 0.5) / scale, or (floor(v scale) - 0.5) / scale when negative.
QPointF peAdjusting(const QPointF &p, double scale);
// The smallest whole-pixel rectangle around `r` at `scale`, its origin moved to pixel middles,
// back in points. An empty rectangle (logged) gives a zero size.
QRectF peAdjusting(const QRectF &r, double scale);

// The axis-parallel box around `r` turned by `angle` about its centre; `r` itself when the
// angle is a whole multiple of pi.
QRectF outliningRect(const QRectF &r, double angle);
// For sizes alone: the size and angle of a rectangle that sits in `newBounds` the way `size`
// turned by `angle` sits in its own bounding box. The half-diagonal keeps its relative place
// between half the box's longer side and half its diagonal; whole quarter turns are kept (an
// odd number swaps width and height); the signs of `newBounds` carry over. Nothing when an out
// pointer is null.
void outlinedRect(const QSizeF &size, double angle, const QSizeF &newBounds, QSizeF *outSize,
                  double *outAngle);

// Eight squares of side `side` centred on the point's neighbours `side` away, in the order
// (dx, dy) = (-1,-1), (-1,0), (-1,+1), (0,-1), (0,+1), (+1,-1), (+1,0), (+1,+1).
QList<QRectF> buildNearestSquares(const QPointF &p, double side);

// Sorting: -1, 0 or +1 as the first rectangle comes before, with or after the second ---------

// By the distance of the rectangles' centres from `p`, nearest first.
int sortFunctionDistanceCenterRectFromPoint(const QRectF &a, const QRectF &b, const QPointF &p);
// By the distance of the rectangles' centres from the line, nearest first; 0 without a line.
int sortFunctionDistanceCenterRectFromLine(const QRectF &a, const QRectF &b, const FTLine *line);

// Lists of design objects -----------------------------------------------------------------------
// Written over the element type so that any design-object class plugs in. `Component` must
// provide
//   - GetRespondingComponents(situation) answering a range of Component* (itself, some of its
//     members, or none), and
//   - GetDrawRect(double *left, double *top, double *right, double *bottom, bool flag,
//     bool ignoreRotation) const.
// Null entries of a list are skipped.

template <typename C, typename Situation>
concept FTRespondingComponent = requires(C &c, Situation s)
{
    {
        *std::begin(c.GetRespondingComponents(s))
        } -> std::convertible_to<C *>;
};

template <typename C>
concept FTDrawRectSource = requires(const C &c, double *v, bool flag)
{
    c.GetDrawRect(v, v, v, v, flag, flag);
};

// Each object's responding objects for `situation`, concatenated in list order.
template <typename Component, typename Situation>
requires FTRespondingComponent<Component, Situation> std::vector<Component *>
GetRespondingComponentsFromComponents(std::vector<Component *> list, Situation situation)
{
    std::vector<Component *> result;
    for (Component *c : list) {
        if (!c) {
            continue;
        }
        for (Component *r : c->GetRespondingComponents(situation)) {
            result.push_back(r);
        }
    }
    return result;
}

// The union of the objects' drawing rectangles (each asked with `!outer` and rotation
// included), as (min x, min y, max x, max y). Starts from (1e6, 1e6, -1e6, -1e6), which an
// empty list answers. Nothing at all when an out pointer is null.
template <FTDrawRectSource Component>
void GetBoundForComponents(double *minX, double *minY, double *maxX, double *maxY,
                           const std::vector<Component *> &list, bool outer)
{
    if (!minX || !minY || !maxX || !maxY) {
        return;
    }
    *minX = *minY = 1000000.0;
    *maxX = *maxY = -1000000.0;
    for (const Component *c : list) {
        if (!c) {
            continue;
        }
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        c->GetDrawRect(&left, &top, &right, &bottom, !outer, false);
        *minX = std::min(*minX, left);
        *minY = std::min(*minY, top);
        *maxX = std::max(*maxX, right);
        *maxY = std::max(*maxY, bottom);
    }
}

} // namespace lw
