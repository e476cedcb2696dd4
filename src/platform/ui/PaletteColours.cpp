/*
 * Both colour functions first ask isDarkPalette and return the given colour unchanged under a
 * light palette.
 */
#include "PaletteColours.h"

#include <algorithm>

namespace lw {

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < 128 ||
           palette.color(QPalette::Window).lightness() < 128;
}

QColor paletteBackground(const QColor &forLightPalette, const QPalette &palette)
{
    if (!isDarkPalette(palette)) {
        return forLightPalette;
    }
    const int base = palette.color(QPalette::Base).lightness();
    // With Base at 30, a background of lightness 240 lies 15 below white and becomes 45.
    const int lightness = std::clamp(base + (255 - forLightPalette.lightness()), 0, 255);
    // A grey reports hue -1; its saturation of 0 keeps it grey at hue 0.
    QColor c = QColor::fromHsl(std::max(0, forLightPalette.hslHue()),
                               forLightPalette.hslSaturation(), lightness);
    c.setAlpha(forLightPalette.alpha());
    return c;
}

QColor paletteInk(const QColor &forLightPalette, const QPalette &palette, QPalette::ColorRole role)
{
    return isDarkPalette(palette) ? palette.color(role) : forLightPalette;
}

} // namespace lw
