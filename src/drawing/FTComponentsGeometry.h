#pragma once
// Geometry of lists of design objects: bounds, centre of gravity, and turning, moving and
// scaling them together. The lists are ranges of pointers (std::vector<T *>, QList<T *>, …)
// that stay the caller's; null entries are passed over. The objects are reached only through
// the accessors the concepts below name, in points and radians:
//   GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY(), GetAngle()  -> double
//   SetOrigin(x, y), SetSize(width, height), SetAngle(angle)
// and are changed only by SetOrigin, SetSize and SetAngle, in that order, each skipped when
// the value is already equal within the tolerances.

#include "FTObjectsGeometry.h"

#include <concepts>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <vector>

namespace lw {

template <typename T>
concept FTGeometrySource = requires(T &c)
{
    {
        c.GetOriginX()
        } -> std::convertible_to<double>;
    {
        c.GetOriginY()
        } -> std::convertible_to<double>;
    {
        c.GetSizeX()
        } -> std::convertible_to<double>;
    {
        c.GetSizeY()
        } -> std::convertible_to<double>;
    {
        c.GetAngle()
        } -> std::convertible_to<double>;
};

template <typename T>
concept FTGeometryComponent = FTGeometrySource<T> && requires(T &c, double v)
{
    c.SetOrigin(v, v);
    c.SetSize(v, v);
    c.SetAngle(v);
};

template <typename R>
using FTComponentOf = std::remove_pointer_t<std::ranges::range_value_t<const R>>;

// A range of pointers to objects whose geometry can be read.
template <typename R>
concept FTGeometrySourceList = std::ranges::input_range<const R> &&
    std::is_pointer_v<std::ranges::range_value_t<const R>> && FTGeometrySource<FTComponentOf<R>>;

// A range of pointers to objects whose geometry can be read and changed.
template <typename R>
concept FTComponentList = FTGeometrySourceList<R> && FTGeometryComponent<FTComponentOf<R>>;

// The object's unturned rect (origin and size).
template <FTGeometrySource C> FTRect FTBoundsOfComponent(C *component)
{
    return FTMakeRect(component->GetOriginX(), component->GetOriginY(), component->GetSizeX(),
                      component->GetSizeY());
}

template <FTGeometrySource C> FTOldObjectsGeometry FTGeometryOfComponent(C *component)
{
    return {FTBoundsOfComponent(component), static_cast<double>(component->GetAngle())};
}

// SetOrigin then SetSize when the rect differs by `rectsEqual`; then SetAngle when the angle
// differs by `anglesEqual`.
template <FTGeometryComponent C>
void FTSetGeomForComp(const FTOldObjectsGeometry &geometry, C *component)
{
    if (!rectsEqual(FTBoundsOfComponent(component), geometry.rect)) {
        component->SetOrigin(geometry.rect.origin.x, geometry.rect.origin.y);
        component->SetSize(geometry.rect.size.width, geometry.rect.size.height);
    }
    if (!anglesEqual(component->GetAngle(), geometry.angle)) {
        component->SetAngle(geometry.angle);
    }
}

template <FTGeometrySourceList L>
std::vector<FTOldObjectsGeometry> FTGeometriesOfComponents(const L &components)
{
    std::vector<FTOldObjectsGeometry> geometries;
    for (auto *component : components) {
        if (component) {
            geometries.push_back(FTGeometryOfComponent(component));
        }
    }
    return geometries;
}

// Axis-parallel bounds of all turned rectangles; the empty rect for an empty list.
template <FTGeometrySourceList L> FTRect FTBoundsOfComponents(const L &components)
{
    const std::vector<FTOldObjectsGeometry> geometries = FTGeometriesOfComponents(components);
    return FTBoundsOfComponents(std::span<const FTOldObjectsGeometry>(geometries));
}

// Centroid of the convex hull of all turned corners; false and (0, 0) without an area.
template <FTGeometrySourceList L> bool FTCenterOfGravity(const L &components, FTPoint &out)
{
    const std::vector<FTOldObjectsGeometry> geometries = FTGeometriesOfComponents(components);
    return FTCenterOfGravity(std::span<const FTOldObjectsGeometry>(geometries), out);
}

// Moves the four corners of every object through the map and stores them back.
template <FTComponentList L, typename Map>
bool FTMapPointsOfComponents(const L &components, Map map)
{
    for (auto *component : components) {
        if (!component) {
            continue;
        }
        FTNewObjectsGeometry corners =
            FTNewFromOldObjectsGeometry(FTGeometryOfComponent(component));
        for (FTPoint &p : corners.points) {
            p = map(p);
        }
        FTSetGeomForComp(FTOldFromNewObjectsGeometry(corners), component);
    }
    return true;
}

// Turns every object by the angle about the centre; its own angle grows by the same amount.
template <FTComponentList L>
bool FTRotatePointsOfComponents(const L &components, double angle, const FTPoint &centre)
{
    return FTMapPointsOfComponents(
        components, [&](const FTPoint &p) { return FTRotatePoint(p, angle, centre); });
}

template <FTComponentList L>
bool FTTranslatePointsOfComponents(const L &components, double dx, double dy)
{
    return FTMapPointsOfComponents(components,
                                   [&](const FTPoint &p) { return FTTranslatePoint(p, dx, dy); });
}

// Scales every object about the centre, all or none: false, with no object changed, when one
// of them cannot be scaled.
template <FTComponentList L>
bool FTScalePointsOfComponents(const L &components, double factorX, double factorY,
                               const FTPoint &centre)
{
    std::vector<FTOldObjectsGeometry> results;
    for (auto *component : components) {
        if (!component) {
            continue;
        }
        FTOldObjectsGeometry scaled;
        if (!FTGetNewObjectGeometry(FTGeometryOfComponent(component), factorX, factorY, centre,
                                    scaled)) {
            return false;
        }
        results.push_back(scaled);
    }
    std::size_t i = 0;
    for (auto *component : components) {
        if (component) {
            FTSetGeomForComp(results[i++], component);
        }
    }
    return true;
}

// The object's geometry after scaling, kept a rectangle; false (out untouched) when impossible.
template <FTGeometrySource C>
bool FTGetNewObjectGeometry(C *component, double factorX, double factorY, const FTPoint &centre,
                            FTOldObjectsGeometry &out)
{
    return FTGetNewObjectGeometry(FTGeometryOfComponent(component), factorX, factorY, centre, out);
}

} // namespace lw
