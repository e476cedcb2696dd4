#pragma once
// FTAGlyphLocation: where one glyph of a circular text was drawn, kept by the owning object for
// hit testing. Points and radians in the document view's coordinates (y downwards).

namespace lw {

struct FTAGlyphLocation {
    double x = 0.0; // the ellipse point where the glyph's baseline starts, rotation applied
    double y = 0.0;
    double width = 0.0;  // the glyph's width, negated
    double height = 0.0; // the height of the glyph's bounding rectangle
    double angle = 0.0;  // rotation plus the glyph's direction (plus pi along the lower arc)

    bool operator==(const FTAGlyphLocation &) const = default;
};

} // namespace lw
