#pragma once
// The ranges of per-object sizes, radii and counts that readers of documents keep to: what the
// properties panel lets a user enter, and where the panel sets no upper end, a generous one that
// no label, envelope or postcard design comes near. A document is outside input; beyond these a
// value freezes or crashes drawing (a 1e6-point pen, a gradient radius of 1e200, picture tiles
// of a ten-thousandth of a point), so each reader clamps a value where it reads it.

#include <algorithm>
#include <cmath>

namespace lw::FTValueLimits {

// Line width in points: the thickness field's 0.01 up (its slider ends at 8); 100 points
// (3.5 cm) at most.
inline constexpr double kMinPenWidth = 0.01;
inline constexpr double kMaxPenWidth = 100.0;

// Shadow blur radius and offset distance in points: the panel's 0 up (its sliders end at 50
// and 99.9).
inline constexpr double kMaxShadowBlur = 100.0;
inline constexpr double kMaxShadowDistance = 1000.0;

// Gradients as the object stores them: the radial radius in hundredths of the panel's value (0
// up; the slider ends at 2, stored 200), the centre offsets 0 to 100 (the "Center" slider), the
// linear blend in hundredths of -1 to 1.
inline constexpr double kMaxGradientRadius = 10000.0;
inline constexpr double kMaxGradientOffset = 100.0;
inline constexpr double kMaxGradientWidth = 100.0;

// Picture tiles: the panel shows the tile size t = (487764 / scale)^(1/3), from 1 up (its
// slider ends at 11); t at most 25 keeps a tile at about 5.6 points or more.
inline constexpr double kTileScaleAtSizeOne = 487764.0;
inline constexpr double kMaxTileSize = 25.0;
inline constexpr double kMinTileScale = kTileScaleAtSizeOne / (kMaxTileSize * kMaxTileSize *
                                                                kMaxTileSize);
inline constexpr double kMaxTileScale = kTileScaleAtSizeOne;

// The document's paper and layout lengths in points (page size, margins, gaps, diameters):
// 100,000 points (35 m, a long roll) either way at most.
inline constexpr double kMaxLayoutLength = 100000.0;

// `value` within [low, high]; `fallback` when it is not a number or infinite.
inline double clamped(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

} // namespace lw::FTValueLimits
