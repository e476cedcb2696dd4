#pragma once
// Fixed colours of our own drawing (pale backgrounds, dark ink) fitted to the palette, so that
// they stay readable under a dark theme: under a light palette a colour is used as it is;
// under a dark one a background keeps its hue and saturation and lies as far above the
// palette's Base as it lay below white, and ink takes the palette's text colour.

#include <QColor>
#include <QPalette>

namespace lw {

bool isDarkPalette(const QPalette &palette);
QColor paletteBackground(const QColor &forLightPalette, const QPalette &palette);
QColor paletteInk(const QColor &forLightPalette, const QPalette &palette,
                  QPalette::ColorRole role = QPalette::ButtonText);

} // namespace lw
