#pragma once
// TextFormats: how the attributes of attributed text become Qt's text formats, and the font
// measurements every part of the text engine shares. Lengths are points: fonts are resolved for
// a 72-dpi device, so a font's point size is its size in layout units, and layouts use the
// fonts' design metrics (no screen hinting), as the platform's layout does with screen fonts
// off. Stateless; the device is made on first use (after the application object exists).

#include "AttributedString.h"
#include "ParagraphStyle.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextOption>

class QPaintDevice;

namespace lw::TextFormats {

// The device that layouts and measurements are made for.
QPaintDevice *layoutDevice();

// The platform's font for text without a font attribute: Helvetica 12 (the family as the font
// database resolves it).
QFont defaultFont();
// The font of the attributes, or defaultFont() without one.
QFont fontOf(const AttributedString::Attributes &attributes);
// The font scaled so that on the layout device its size in units is its point size (a font
// given in pixels counts them as points).
QFont scaledFont(const QFont &font);
// The scaled font resolved for the layout device.
QFont layoutFont(const QFont &font);

// The font's default line height: ascender + descender + leading, in points.
double defaultLineHeight(const QFont &font);
// The font's ascender (positive) and descender (negative, below the baseline), in points.
double ascender(const QFont &font);
double descender(const QFont &font);
// The width of the string set in the font, in points.
double stringWidth(const QString &text, const QFont &font);

// The character format of the attributes: font, foreground and background colour, kern
// (absolute letter spacing), baseline offset (points, converted to Qt's percentage of the font
// height), underline, strikethrough, stroke width (per cent of the font size; a positive width
// draws the outline only), superscript.
// `plain` (when given) tells whether the format holds nothing but its font and foreground:
// a layout set in that font alone, drawn with a pen of that foreground, draws the same.
QTextCharFormat charFormat(const AttributedString::Attributes &attributes, bool *plain = nullptr);

// The paragraph attributes Qt's layout takes: alignment, wrapping, tab stops.
QTextOption textOption(const ParagraphStyle &style);

// The paragraph style of the attributes, or the platform's default.
ParagraphStyle paragraphStyleOf(const AttributedString::Attributes &attributes);

} // namespace lw::TextFormats
