/*
 * Supplies toolbar images by name. A lookup first asks the image registry, then strips a bound
 * suffix, draws the glyph with painter calls in an ink fitted to the palette, and last adds the
 * bound mark. drawGlyph is one chain of name tests, and its result decides between a picture and a
 * null image. It sets pen and brush at the start, so branches that need a fill or no outline
 * change them locally.
 */
#include "ToolbarIcons.h"

#include "ImageRegistry.h"
#include "PaletteColours.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace lw {

namespace {

// The ink under a light palette.
const QColor kLightInk(60, 60, 60);

using Draw = std::function<void(QPainter &)>;

// The glyphs, on a 24-point square.
bool drawGlyph(const QString &name, QPainter &p, const QColor &ink)
{
    // Widths and coordinates are in points with y growing downwards; on the double-density image
    // this line is 3.2 pixels wide.
    const QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("arrow")) {
        QPainterPath path;
        path.moveTo(8, 4);
        path.lineTo(8, 19);
        path.lineTo(11.5, 15.5);
        path.lineTo(14, 21);
        path.lineTo(16, 20);
        path.lineTo(13.5, 14.5);
        path.lineTo(18, 14.5);
        path.closeSubpath();
        p.setBrush(ink);
        p.drawPath(path);
    } else if (name == QLatin1String("T_box")) {
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        p.drawLine(QPointF(8, 8), QPointF(16, 8));
        p.drawLine(QPointF(12, 8), QPointF(12, 17));
    } else if (name == QLatin1String("box")) {
        // A fixed pale blue, so only the outline follows the palette.
        p.setBrush(QColor(170, 190, 220));
        p.drawRect(QRectF(4.5, 6.5, 15, 11));
    } else if (name == QLatin1String("line")) {
        p.drawLine(QPointF(4, 20), QPointF(20, 4));
    } else if (name == QLatin1String("import_address")) {
        p.drawEllipse(QPointF(12, 8.5), 3.5, 3.5);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
        // the upper half of the ellipse. It spans y 13 to 20; the lower half would run past the
        // 24-point square.
        p.drawArc(QRectF(5, 13, 14, 12), 0, 180 * 16);
    } else if (name == QLatin1String("import_picture") || name == QLatin1String("picture")) {
        p.drawRect(QRectF(3.5, 5.5, 17, 13));
        p.drawPolyline(QPolygonF({{5, 17}, {10, 11}, {13, 14}, {15, 12}, {19, 17}}));
        p.drawEllipse(QPointF(16, 9), 1.2, 1.2);
    } else if (name == QLatin1String("clipart")) {
        QPainterPath star;
        // Ten corners 36 degrees apart alternate between the outer radius 8.5 and the inner 3.8.
        // Corner 0 lies at -90 degrees, straight up at (12, 4); corner 5 is an inner one, straight
        // down at (12, 16.3).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.8 : 8.5;
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(12 + r * std::cos(a), 12.5 + r * std::sin(a));
            // The first corner has to move: a line would start the star at the origin.
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    } else if (name == QLatin1String("zoom_in") || name == QLatin1String("zoom_out")) {
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        // Both signs share this bar; the upright stroke below makes the plus.
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        if (name == QLatin1String("zoom_in")) {
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
        }
    } else if (name == QLatin1String("clipart_hide")) {
        p.drawRect(QRectF(3.5, 4.5, 17, 15));
        // The frame is drawn before the brush is set, so only the narrow left strip is filled.
        p.setBrush(ink);
        p.drawRect(QRectF(3.5, 4.5, 5, 15));
    } else if (name == QLatin1String("inspector")) {
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        // The round cap turns this single point into a dot as wide as the pen.
        p.drawPoint(QPointF(12, 7.5));
    } else if (name == QLatin1String("spectrum")) {
        const QColor colours[] = {Qt::red,  QColor(255, 160, 0), Qt::yellow, Qt::green,
                                  Qt::blue, QColor(140, 0, 200)};
        // Without a pen the slices meet with no ink lines between them.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(colours[i]);
            // Six slices of 60 degrees, 960 units each: slice 1 starts at 960, and slice 5 ends at
            // 5760, the full circle.
            p.drawPie(QRectF(3, 3, 18, 18), i * 60 * 16, 60 * 16);
        }
    } else if (name == QLatin1String("fonts")) {
        QFont font(QStringLiteral("DejaVu Serif"));
        // A size in pixels does not vary with the screen's resolution setting, as one in points
        // would, so the letters keep their proportion to the square.
        font.setPixelSize(16);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("Aa"));
    } else if (name == QLatin1String("barcode_toolbox")) {
        const double widths[] = {1, 2, 1, 3, 1, 1, 2, 1, 3, 1};
        double x = 3;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int i = 0; i < 10; ++i) {
            // Even entries are bars and odd ones gaps, with 0.8 added after each. The first bar
            // covers x 3 to 4; the gap of 2 then puts the next bar at 7.6.
            if (i % 2 == 0) {
                p.drawRect(QRectF(x, 5, widths[i], 14));
            }
            x += widths[i] + 0.8;
        }
    } else if (name == QLatin1String("AddressPanel_toolbox")) {
        // A card with three address lines.
        p.drawRect(QRectF(2.5, 5.5, 19, 13));
        p.drawLine(QPointF(6, 9.5), QPointF(15, 9.5));
        p.drawLine(QPointF(6, 12.5), QPointF(18, 12.5));
        p.drawLine(QPointF(6, 15.5), QPointF(13, 15.5));
    } else if (name == QLatin1String("AddressField_toolbox")) {
        // A field in brackets.
        p.drawLine(QPointF(5, 7), QPointF(3, 7));
        p.drawLine(QPointF(3, 7), QPointF(3, 17));
        p.drawLine(QPointF(3, 17), QPointF(5, 17));
        p.drawLine(QPointF(19, 7), QPointF(21, 7));
        p.drawLine(QPointF(21, 7), QPointF(21, 17));
        p.drawLine(QPointF(21, 17), QPointF(19, 17));
        p.drawLine(QPointF(7, 12.5), QPointF(17, 12.5));
    } else if (name == QLatin1String("googlemaps")) {
        QPainterPath pin;
        pin.moveTo(12, 21);
        // Two mirrored curves: from the tip at the bottom up the left side to the top, then down
        // the right side back to the tip.
        pin.cubicTo(5, 13, 5, 4, 12, 4);
        pin.cubicTo(19, 4, 19, 13, 12, 21);
        p.drawPath(pin);
        p.drawEllipse(QPointF(12, 10), 2.2, 2.2);
    } else if (name == QLatin1String("glyphora")) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(18);
        font.setItalic(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("G"));
    } else if (name == QLatin1String("print")) {
        p.drawRect(QRectF(7.5, 3.5, 9, 6));
        p.drawRect(QRectF(3.5, 9.5, 17, 8));
        p.drawRect(QRectF(7.5, 14.5, 9, 6));
    } else {
        // Nothing has been painted at this point; the caller answers with a null image.
        return false;
    }
    return true;
}

} // namespace

QImage ToolbarIcons::image(const QString &name)
{
    return image(name, QGuiApplication::palette());
}

QImage ToolbarIcons::image(const QString &name, const QPalette &palette)
{
    // Asked with the full name, suffix included: a picture registered for "box" does not serve
    // "box_s2b", which is then drawn here. A registered picture is returned as it is, with no ink
    // or mark applied.
    const QImage registered = ImageRegistry::image(name);
    if (!registered.isNull()) {
        return registered;
    }
    const bool bound = name.endsWith(QLatin1String("_s2b"));
    // Cuts the four characters of the suffix: "box_s2b" gives "box".
    const QString glyph = bound ? name.left(name.size() - 4) : name;
    QImage image(kSize * 2, kSize * 2, QImage::Format_ARGB32_Premultiplied);
    // The image has 48 by 48 pixels; the ratio lets the painter work in 24 points. It must be set
    // before the painter is opened on the image.
    image.setDevicePixelRatio(2.0);
    // A new QImage holds undefined pixels, so it has to be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!drawGlyph(glyph, painter, paletteInk(kLightInk, palette))) {
        return {};
    }
    if (bound) {
        // A bound tool stays chosen: a filled mark in the lower right corner.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 110, 220));
        // Spans 17 to 23 in both directions and comes last, so it lies over the glyph.
        painter.drawEllipse(QPointF(20, 20), 3, 3);
    }
    return image;
}

} // namespace lw
