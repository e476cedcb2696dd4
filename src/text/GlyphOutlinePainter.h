#pragma once
// GlyphOutlinePainter: a painter whose text reaches another painter as filled glyph outlines.
// Exports that must not depend on fonts (the "ConvertTextToCurves" option) draw their texts
// through it: everything painted on painter() is passed on to the target painter unchanged
// (paths, rectangles, lines, images, with the same pen, brush, transform, clip, opacity and
// hints), except that text items become filled paths in the text's pen colour, as Qt's
// paint-engine fallback makes them. Text decorations (underline, strike-out) and outlined
// text already come as paths. So a PDF or PostScript device receives no text and embeds no font.
//
// With the flag off, painter() is the target itself and nothing is added to the drawing.
// The painter starts with the target's pen, brush, font, hints, opacity, composition mode,
// layout direction and clip, and with its coordinates being the target's user space at
// construction, so that clips made on it replace or cut the target's as they would there;
// the target's transform must not change while it draws, and drawing ends with the object. It
// works on the thread that owns the target painter.

#include <memory>

class QPainter;

namespace lw {

class GlyphOutlinePainter
{
public:
    GlyphOutlinePainter(QPainter *target, bool outlines);
    ~GlyphOutlinePainter();
    GlyphOutlinePainter(const GlyphOutlinePainter &) = delete;
    GlyphOutlinePainter &operator=(const GlyphOutlinePainter &) = delete;

    // The painter to draw on: the outlining one, or the target when the flag is off (or when
    // the outlining painter could not start). Null only for a null target.
    QPainter *painter() const { return m_painter; }

private:
    class Device;

    std::unique_ptr<Device> m_device;
    std::unique_ptr<QPainter> m_outlining;
    QPainter *m_painter = nullptr;
};

} // namespace lw
