// Writes the picture masks of the properties panel: grey pictures (white shows the picture,
// black hides it) under OUT/Images/NAME.png and a JPEG thumbnail of each under
// OUT/Thumbnails/NAME.jpg. Every shape is drawn in code, so the same run writes the same bytes.
// Usage: make_masks OUT   (OUT is resources/Masks)

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kThumb = 60;
// The centre on both axes, 256. Shapes that reach the margin use the radius kMid - kMargin = 232
// and so span 24 to 488.
constexpr double kMid = kSize / 2.0;
constexpr double kMargin = 24.0;

// A small fixed generator, so the torn and rough edges come out the same on every run.
struct Lcg {
    // The seed, then the last value drawn. Each draw depends on the one before, so adding,
    // dropping or reordering draws changes every later point of a shape.
    quint32 state;
    double next()
    {
        // Unsigned 32-bit overflow wraps, and that wrap is the modulus of the generator.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, because the low bits of such a generator repeat after short
        // cycles. The result is at least 0 and always below 1.
        return double(state >> 8) / double(1u << 24);
    }
};

// Joins the points with straight lines in the given order. The closing edge back to the first
// point is added here, so callers don't repeat that point.
QPainterPath polygonPath(const std::vector<QPointF> &points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    path.closeSubpath();
    return path;
}

// Returns 2n corners that alternate between the outer and the inner radius. `inner` is a fraction
// of `outer`, not a length: 0.45 with an outer radius of 232 puts the notches at 104.4.
std::vector<QPointF> starPoints(int n, double inner, double outer)
{
    std::vector<QPointF> pts;
    for (int i = 0; i < 2 * n; ++i) {
        const double r = i % 2 == 0 ? outer : outer * inner;
        // Starts at -90 degrees, which is straight up because y grows downwards. With n = 5 the
        // step is 36 degrees, so the first notch lies at -54.
        const double a = qDegreesToRadians(-90.0 + 180.0 * i / n);
        pts.emplace_back(kMid + r * std::cos(a), kMid + r * std::sin(a));
    }
    return pts;
}

// Runs from the notch at (256, 150) down the left side to the tip at (256, 472) and back up the
// right. The right half mirrors the left through x -> 512 - x, so a change to one control point
// needs the same change to its twin.
QPainterPath heart()
{
    QPainterPath p;
    const double top = 150;
    p.moveTo(kMid, top);
    p.cubicTo(kMid, 40, kMargin - 10, 40, kMargin + 4, 190);
    p.cubicTo(kMargin + 16, 310, 170, 380, kMid, kSize - 40);
    p.cubicTo(kSize - 170, 380, kSize - kMargin - 16, 310, kSize - kMargin - 4, 190);
    p.cubicTo(kSize - kMargin + 10, 40, kMid, 40, kMid, top);
    p.closeSubpath();
    return p;
}

QPainterPath cloud()
{
    QPainterPath p;
    // The puffs overlap, and the default odd-even rule would leave holes where two of them cross.
    p.setFillRule(Qt::WindingFill);
    const struct {
        double x, y, r;
    } puffs[] = {{150, 300, 100}, {250, 230, 125}, {360, 270, 105}, {400, 340, 80},
                 {110, 360, 70},  {250, 350, 110}, {330, 370, 85}};
    for (const auto &c : puffs) {
        p.addEllipse(QPointF(c.x, c.y), c.r, c.r * 0.9);
    }
    return p;
}

// Walks the four sides clockwise from the top left, moving each point only across its side. The
// sides lie at 32 and 480 and the shift stays within 11 pixels, so no point leaves the picture.
QPainterPath tornEdge()
{
    // Seeded on each call, so the outline doesn't depend on which shapes were drawn earlier.
    Lcg rng{20261218u};
    std::vector<QPointF> pts;
    const double lo = kMargin + 8, hi = kSize - kMargin - 8;
    const int steps = 40;
    auto jitter = [&] { return (rng.next() - 0.5) * 22.0; };
    for (int i = 0; i <= steps; ++i) {
        pts.emplace_back(lo + (hi - lo) * i / steps, lo + jitter());
    }
    // Each later side skips the corner that the side before it has placed, and the last one also
    // stops short of the starting corner. A repeated corner would get a second random shift and
    // leave a spike.
    for (int i = 1; i <= steps; ++i) {
        pts.emplace_back(hi + jitter(), lo + (hi - lo) * i / steps);
    }
    for (int i = steps - 1; i >= 0; --i) {
        pts.emplace_back(lo + (hi - lo) * i / steps, hi + jitter());
    }
    for (int i = steps - 1; i > 0; --i) {
        pts.emplace_back(lo + jitter(), lo + (hi - lo) * i / steps);
    }
    return polygonPath(pts);
}

QPainterPath scallopedFrame()
{
    // A stamp: a rectangle whose edges are bitten by half circles.
    const double lo = kMargin + 14, hi = kSize - kMargin - 14;
    QPainterPath p;
    p.addRect(QRectF(QPointF(lo, lo), QPointF(hi, hi)));
    QPainterPath bites;
    const int n = 12;
    // The centres are 436 / 12 = 36.3 pixels apart and the radius is about 12.7, so roughly 11
    // pixels of straight edge remain between neighbouring bites.
    const double r = (hi - lo) / n / 2.0 * 0.7;
    for (int i = 0; i <= n; ++i) {
        const double t = lo + (hi - lo) * i / n;
        bites.addEllipse(QPointF(t, lo), r, r);
        bites.addEllipse(QPointF(t, hi), r, r);
        bites.addEllipse(QPointF(lo, t), r, r);
        bites.addEllipse(QPointF(hi, t), r, r);
    }
    return p.subtracted(bites);
}

QPainterPath wavyOval()
{
    std::vector<QPointF> pts;
    const int n = 360;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        // A whole number of waves, 14, makes the last point meet the first without a step. The
        // radius varies by 4.5 percent, at most 218 * 1.045 = 227.8 sideways, which stays inside
        // the margin.
        const double r = 1.0 + 0.045 * std::sin(14 * a);
        pts.emplace_back(kMid + (kMid - kMargin - 14) * r * std::cos(a),
                         kMid + (kMid - kMargin - 70) * r * std::sin(a));
    }
    return polygonPath(pts);
}

QPainterPath roughCircle()
{
    Lcg rng{51u};
    std::vector<QPointF> pts;
    const int n = 180;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        // The radius lies between 207 and 225. Only the radius is random while the angle grows
        // steadily, so the outline can't cross itself.
        const double r = kMid - kMargin - 16 + (rng.next() - 0.5) * 18.0;
        pts.emplace_back(kMid + r * std::cos(a), kMid + r * std::sin(a));
    }
    return polygonPath(pts);
}

struct Mask {
    // Names both output files, so it must be unique and valid as a file name.
    const char *name;
    std::function<void(QPainter &)> draw;
};

void fillPath(QPainter &p, const QPainterPath &path)
{
    p.fillPath(path, Qt::white);
}

std::vector<Mask> masks()
{
    // The lambdas below run after this function has returned, so they capture this rectangle by
    // value.
    const QRectF full(kMargin, kMargin, kSize - 2 * kMargin, kSize - 2 * kMargin);
    return {
        {"Oval", [=](QPainter &p) {
             QPainterPath path;
             path.addEllipse(full.adjusted(0, 70, 0, -70));
             fillPath(p, path);
         }},
        {"Circle", [=](QPainter &p) {
             QPainterPath path;
             path.addEllipse(full);
             fillPath(p, path);
         }},
        {"Rounded Rectangle", [=](QPainter &p) {
             QPainterPath path;
             path.addRoundedRect(full.adjusted(0, 50, 0, -50), 60, 60);
             fillPath(p, path);
         }},
        {"Vignette", [=](QPainter &p) {
             // White up to 0.55 * 244 = 134 pixels from the centre, then fading to black at 244.
             QRadialGradient g(QPointF(kMid, kMid), kMid - kMargin / 2);
             g.setColorAt(0.0, Qt::white);
             g.setColorAt(0.55, Qt::white);
             g.setColorAt(1.0, Qt::black);
             p.save();
             // Squeezes the gradient to 80 percent of its height about the centre. The filled
             // square shrinks too, to y from 51.2 to 460.8, but the gradient is black by y = 60.8,
             // so it blends into the black background.
             p.translate(kMid, kMid);
             p.scale(1.0, 0.8);
             p.translate(-kMid, -kMid);
             p.fillRect(QRectF(0, 0, kSize, kSize), g);
             p.restore();
         }},
        {"Soft Rectangle", [=](QPainter &p) {
             // Edges fade over the outer band.
             for (int i = 0; i < 48; ++i) {
                 // Paints from the outside in, each smaller rectangle leaving a one-pixel ring of
                 // the previous one. Step 0 is black, step 24 gives 130 and step 47 gives 255, so
                 // the reverse order would end all black.
                 const int grey = qBound(0, i * 255 / 47, 255);
                 p.fillRect(full.adjusted(i, i, -i, -i), QColor(grey, grey, grey));
             }
         }},
        {"Star", [=](QPainter &p) { fillPath(p, polygonPath(starPoints(5, 0.45, kMid - kMargin))); }},
        {"Burst", [=](QPainter &p) {
             fillPath(p, polygonPath(starPoints(16, 0.78, kMid - kMargin)));
         }},
        {"Heart", [=](QPainter &p) { fillPath(p, heart()); }},
        {"Cloud", [=](QPainter &p) { fillPath(p, cloud()); }},
        {"Torn Edge", [=](QPainter &p) { fillPath(p, tornEdge()); }},
        {"Stamp", [=](QPainter &p) { fillPath(p, scallopedFrame()); }},
        {"Wavy Oval", [=](QPainter &p) { fillPath(p, wavyOval()); }},
        {"Rough Circle", [=](QPainter &p) { fillPath(p, roughCircle()); }},
        {"Diamond", [=](QPainter &p) {
             fillPath(p, polygonPath({{kMid, kMargin},
                                      {kSize - kMargin, kMid},
                                      {kMid, kSize - kMargin},
                                      {kMargin, kMid}}));
         }},
        {"Hexagon", [=](QPainter &p) {
             std::vector<QPointF> pts;
             for (int i = 0; i < 6; ++i) {
                 const double a = qDegreesToRadians(60.0 * i);
                 pts.emplace_back(kMid + (kMid - kMargin) * std::cos(a),
                                  kMid + (kMid - kMargin) * std::sin(a));
             }
             fillPath(p, polygonPath(pts));
         }},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_masks OUT\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("Images")) || !out.mkpath(QStringLiteral("Thumbnails"))) {
        std::fprintf(stderr, "make_masks: cannot create the folders under %s\n", argv[1]);
        return 1;
    }
    for (const Mask &mask : masks()) {
        QImage image(kSize, kSize, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and the shapes paint only the visible part, so the
        // hidden part comes from this fill.
        image.fill(Qt::black);
        {
            // The inner scope ends the painter before the image is converted.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            mask.draw(p);
        }
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        const QString name = QString::fromUtf8(mask.name);
        if (!grey.save(out.filePath(QStringLiteral("Images/%1.png").arg(name)), "PNG")) {
            std::fprintf(stderr, "make_masks: cannot write %s\n", mask.name);
            // Stops at the first failure; the pictures written before it stay on disk.
            return 1;
        }
        const QImage thumb =
            grey.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!thumb.save(out.filePath(QStringLiteral("Thumbnails/%1.jpg").arg(name)), "JPEG", 90)) {
            std::fprintf(stderr, "make_masks: cannot write the thumbnail of %s\n", mask.name);
            return 1;
        }
    }
    return 0;
}
