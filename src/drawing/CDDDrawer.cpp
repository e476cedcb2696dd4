// CDDDrawer: construction, snapping to device pixels, and stroke, fill and gradients.

#include "CDDDrawer.h"

#include "FTHelpers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lw {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kFigureMiterLimit = 25.0;

// A figure outline carrying the pen's width and dashes, with the figures' miter limit.
CDDBezierPath penFigure(const CDDBezierPath &figure, const CDDPen *pen)
{
    CDDBezierPath path = figure;
    if (pen) {
        path.applyPen(*pen);
    }
    path.setMiterLimit(kFigureMiterLimit);
    return path;
}

// Gradient images of the image variants stay below this many pixels per side.
constexpr int kMaxGradientImageSide = 4096;

// The colour strokes and fills use when the caller set none: the painter's brush when it has
// one, else its pen colour (CDDColor::set sets both).
QColor currentFillColor(const QPainter *painter)
{
    const QBrush &brush = painter->brush();
    return brush.style() == Qt::SolidPattern ? brush.color() : painter->pen().color();
}

double singlePrecision(double v)
{
    volatile float f = static_cast<float>(v);
    return f;
}

// One axial shading: from colour a at parameter ta to colour b at tb along the gradient axis,
// not extended past either end.
struct Shading {
    double ta;
    double tb;
    QColor a;
    QColor b;
};

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(static_cast<float>((1.0 - t) * a.redF() + t * b.redF()),
                            static_cast<float>((1.0 - t) * a.greenF() + t * b.greenF()),
                            static_cast<float>((1.0 - t) * a.blueF() + t * b.blueF()),
                            static_cast<float>((1.0 - t) * a.alphaF() + t * b.alphaF()));
}

QColor shadingColorAt(const Shading &s, double t)
{
    return mix(s.a, s.b, (t - s.ta) / (s.tb - s.ta));
}

// The axis of a linear gradient over the rectangle and the shadings along it, parameter 0 at
// the start P0 and 1 at the end P1.
struct LinearAxis {
    QPointF p0;
    QPointF direction; // unit vector u
    double length = 0.0;
    std::vector<Shading> shadings;
};

LinearAxis linearAxis(double x, double y, double w, double h, double gradientAngle,
                      double gradientOffset, double gradientWidth, const QColor &first,
                      const QColor &second)
{
    LinearAxis axis;
    const double theta = singlePrecision(kTwoPi * gradientAngle);
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    axis.direction = QPointF(-s, c);
    axis.length = w * std::fabs(s) + h * std::fabs(c);
    const QPointF centre(x + w / 2.0, y + h / 2.0);
    axis.p0 = centre - axis.direction * (axis.length / 2.0);

    const double f = 1.0 - gradientOffset / 100.0; // where M splits the axis
    const double solid = std::fabs(gradientWidth) / 110.0;
    // The four shadings in drawing order: start part from P0, start part from M, end part from
    // P1, end part from M.
    if (gradientWidth >= 0.0) {
        const double b1 = (1.0 - solid) * f;
        const double b2 = 1.0 - (1.0 - solid) * (1.0 - f);
        axis.shadings = {{0.0, b1, first, second},
                         {f, b1, second, second},
                         {1.0, b2, first, second},
                         {f, b2, second, second}};
    } else {
        const double b1 = solid * f;
        const double b2 = 1.0 - solid * (1.0 - f);
        axis.shadings = {{0.0, b1, first, first},
                         {f, b1, second, first},
                         {1.0, b2, first, first},
                         {f, b2, second, first}};
    }
    return axis;
}

// The shadings flattened into one gradient over [tMin, tMax]: where shadings overlap the later
// one wins, as it would paint over the earlier. One brush for the whole band leaves no seams
// where the shadings meet.
struct FlatGradient {
    double tMin = 0.0;
    double tMax = 0.0;
    QGradientStops stops;
};

FlatGradient flatten(const std::vector<Shading> &all)
{
    FlatGradient flat;
    std::vector<Shading> shadings;
    std::vector<double> breaks;
    for (const Shading &s : all) {
        if (s.ta != s.tb && std::isfinite(s.ta) && std::isfinite(s.tb)) {
            shadings.push_back(s);
            breaks.push_back(s.ta);
            breaks.push_back(s.tb);
        }
    }
    if (shadings.empty()) {
        return flat;
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    flat.tMin = breaks.front();
    flat.tMax = breaks.back();
    const double span = flat.tMax - flat.tMin;
    const auto position = [&](double t) { return std::clamp((t - flat.tMin) / span, 0.0, 1.0); };
    const auto addStop = [&](double pos, const QColor &color) {
        if (!flat.stops.isEmpty()) {
            const QGradientStop &last = flat.stops.constLast();
            if (pos <= last.first) {
                if (last.second == color) {
                    return;
                }
                pos = std::min(1.0, last.first + 1e-9); // a step: keep both colours
            }
        }
        flat.stops.append({pos, color});
    };
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double lo = breaks[i];
        const double hi = breaks[i + 1];
        const double mid = (lo + hi) / 2.0;
        const Shading *top = nullptr;
        for (const Shading &s : shadings) {
            if (mid >= std::min(s.ta, s.tb) && mid <= std::max(s.ta, s.tb)) {
                top = &s;
            }
        }
        const QColor a = top ? shadingColorAt(*top, lo) : QColor(Qt::transparent);
        const QColor b = top ? shadingColorAt(*top, hi) : QColor(Qt::transparent);
        addStop(position(lo), a);
        addStop(position(hi), b);
    }
    return flat;
}

// Paints the linear gradient's band into the painter's current clip, limited to `area` (in
// the painter's coordinates); outside the band nothing is painted.
void paintLinear(QPainter *painter, const QPainterPath &area, const LinearAxis &axis)
{
    const FlatGradient flat = flatten(axis.shadings);
    if (flat.stops.size() < 2 || !(axis.length > 0.0)) {
        return;
    }
    const QPointF start = axis.p0 + axis.direction * (flat.tMin * axis.length);
    const QPointF end = axis.p0 + axis.direction * (flat.tMax * axis.length);
    QLinearGradient gradient(start, end);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setStops(flat.stops);

    // Qt's gradients pad past their ends; these shadings do not extend, so anything of the area
    // outside the band is clipped away.
    const QPointF normal(-axis.direction.y(), axis.direction.x());
    const QRectF bounds = area.boundingRect();
    const double reach =
        std::hypot(bounds.width(), bounds.height()) +
        std::hypot(bounds.center().x() - start.x(), bounds.center().y() - start.y());
    const auto along = [&](const QPointF &p) {
        return QPointF::dotProduct(p - axis.p0, axis.direction) / axis.length;
    };
    const QPointF corners[4] = {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(),
                                bounds.bottomRight()};
    bool inside = true;
    for (const QPointF &p : corners) {
        const double t = along(p);
        inside = inside && t >= flat.tMin - 1e-9 && t <= flat.tMax + 1e-9;
    }
    painter->save();
    if (!inside) {
        QPainterPath band;
        band.addPolygon(QPolygonF({start + normal * reach, end + normal * reach,
                                   end - normal * reach, start - normal * reach}));
        band.closeSubpath();
        painter->setClipPath(band, Qt::IntersectClip);
    }
    painter->fillPath(area, QBrush(gradient));
    painter->restore();
}

// The radial shading: from the first colour at the (moved) centre to the second colour at the
// outer radius, and the second colour beyond it.
void paintRadial(QPainter *painter, const QPainterPath &area, double x, double y, double w,
                 double h, double radialAngle, double radialOffset, double gradientRadius,
                 const QColor &first, const QColor &second)
{
    const double theta = singlePrecision(kTwoPi * radialAngle);
    const double side = std::max(w, h);
    const double d = side * radialOffset / 70.0;
    const QPointF centre(x + w / 2.0 + d / 2.0 * std::sin(theta),
                         y + h / 2.0 - d / 2.0 * std::cos(theta));
    const double radius = side * gradientRadius / 0.7;
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(centre.x()) ||
        !std::isfinite(centre.y())) {
        painter->fillPath(area, second); // all of it lies past the (empty) outer circle
        return;
    }
    QRadialGradient gradient(centre, radius);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, first);
    gradient.setColorAt(1.0, second);
    painter->fillPath(area, QBrush(gradient));
}

QTransform mirrorTransform(double x, double y, double w, double h, bool flipX, bool flipY)
{
    QTransform t;
    t.scale(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
    if (flipY) {
        t.translate(0.0, -(2.0 * y + h));
    }
    if (flipX) {
        t.translate(-(2.0 * x + w), 0.0);
    }
    return t;
}

} // namespace

// Construction --------------------------------------------------------------------------------

CDDDrawer::CDDDrawer(bool screen) : mbScreenDrawing(screen)
{
    mParagraphStyle.alignment = ParagraphStyle::Left;
    mParagraphStyle.lineBreakMode = ParagraphStyle::TruncatingTail;
}

CDDDrawer::CDDDrawer(QPainter *painter, bool screen) : CDDDrawer(screen)
{
    m_painter = painter;
}

CDDDrawer::~CDDDrawer() = default;

CDDDrawer::FocusScope::FocusScope(const CDDDrawer *drawer, QPainter *painter)
    : m_drawer(drawer), m_previous(drawer ? drawer->m_painter : nullptr)
{
    if (m_drawer) {
        m_drawer->m_painter = painter;
    }
}

CDDDrawer::FocusScope::~FocusScope()
{
    if (m_drawer) {
        m_drawer->m_painter = m_previous;
    }
}

// Snapping ------------------------------------------------------------------------------------

void CDDDrawer::SnapRect(double *x, double *y, double *width, double *height) const
{
    const double s = mdScale;
    if (x) {
        *x = std::floor((*x + 0.5) * s) / s;
        if (width) {
            *width = std::floor((*x + *width + 0.5) * s) / s - *x;
        }
    }
    if (y) {
        *y = std::floor((*y + 0.5) * s) / s;
        if (height) {
            *height = std::floor((*y + *height + 0.5) * s) / s - *y;
        }
    }
}

void CDDDrawer::SnapRect(float *x, float *y, float *width, float *height) const
{
    double dx = x ? *x : 0.0;
    double dy = y ? *y : 0.0;
    double dw = width ? *width : 0.0;
    double dh = height ? *height : 0.0;
    SnapRect(x ? &dx : nullptr, y ? &dy : nullptr, width ? &dw : nullptr, height ? &dh : nullptr);
    if (x) {
        *x = static_cast<float>(dx);
    }
    if (y) {
        *y = static_cast<float>(dy);
    }
    if (width) {
        *width = static_cast<float>(dw);
    }
    if (height) {
        *height = static_cast<float>(dh);
    }
}

QRectF CDDDrawer::peAdjusting(const QRectF &rect) const
{
    return lw::peAdjusting(rect, mdScale);
}

void CDDDrawer::adjustPositionAndWidth(float &position, float &width) const
{
    const double s = mdScale;
    double w = std::fabs(static_cast<double>(width) * s);
    if (w > 1.0) {
        w = std::round(w);
    }
    double p = std::floor(static_cast<double>(position) * s) + 0.5;
    if (w < 1.0 || static_cast<long long>(w) % 2 == 1) {
        p += 0.5;
    }
    position = static_cast<float>(p / s);
    width = static_cast<float>(w / s);
}

void CDDDrawer::peAxisLine(int axisKind, float start, float startWidth, float startFactor,
                           float end, float endWidth, float endFactor, float position, float width,
                           const QColor &color) const
{
    if (axisKind != axisHorizontal && axisKind != axisVertical) {
        qWarning("%i is unhandled value of type axis", axisKind);
        return;
    }
    adjustPositionAndWidth(start, startWidth);
    adjustPositionAndWidth(end, endWidth);
    adjustPositionAndWidth(position, width);
    const double a = start + startFactor * startWidth;
    const double b = end + endFactor * endWidth;
    if (axisKind == axisHorizontal) {
        drawLine(QPointF(a, position), QPointF(b, position), width, color);
    } else {
        drawLine(QPointF(position, a), QPointF(position, b), width, color);
    }
}

void CDDDrawer::peStrokRect(const QRectF &rect, float width, const QColor &color) const
{
    const auto x = static_cast<float>(rect.x());
    const auto y = static_cast<float>(rect.y());
    const auto w = static_cast<float>(rect.width());
    const auto h = static_cast<float>(rect.height());
    const float t = width;
    peAxisLine(axisHorizontal, x, t, -0.5f, x + w, t, -0.5f, y, t, color);
    peAxisLine(axisVertical, y, t, -0.5f, y + h, t, -0.5f, x + w, t, color);
    peAxisLine(axisHorizontal, x + w, t, 0.5f, x, t, 0.5f, y + h, t, color);
    peAxisLine(axisVertical, y + h, t, 0.5f, y, t, 0.5f, x, t, color);
}

void CDDDrawer::drawLine(const QPointF &p1, const QPointF &p2, float width,
                         const QColor &color) const
{
    if (!m_painter) {
        return;
    }
    m_painter->save();
    CDDBezierPath path;
    path.moveTo(p1);
    path.lineTo(p2);
    path.setLineWidth(width);
    m_painter->strokePath(path.qpath(), path.qpen(color));
    m_painter->restore();
}

// Stroke and fill -----------------------------------------------------------------------------

QTransform CDDDrawer::figureTransform(double x, double y, double w, double h, double angle,
                                      bool flipX, bool flipY)
{
    QTransform t;
    if (angle != 0.0) {
        const double cx = x + w / 2.0;
        const double cy = y + h / 2.0;
        t.translate(cx, cy);
        t.rotateRadians(angle);
        t.translate(-cx, -cy);
    }
    return mirrorTransform(x, y, w, h, flipX, flipY) * t;
}

bool CDDDrawer::beginFigure(double x, double y, double w, double h, double angle, bool flipX,
                            bool flipY) const
{
    if (!m_painter) {
        return false;
    }
    m_painter->save();
    m_painter->setTransform(figureTransform(x, y, w, h, angle, flipX, flipY), true);
    return true;
}

void CDDDrawer::strokePath(const CDDBezierPath &path) const
{
    m_painter->strokePath(path.qpath(), path.qpen(m_painter->pen().color()));
}

void CDDDrawer::fillPath(const CDDBezierPath &path) const
{
    m_painter->fillPath(path.qpath(), currentFillColor(m_painter));
}

void CDDDrawer::finishFigure(const CDDBezierPath &path, const CDDColor *strokeColor) const
{
    if (strokeColor && !strokeColor->isEmpty()) {
        strokeColor->set(m_painter);
        strokePath(path);
    }
    m_painter->restore();
}

void CDDDrawer::StrokeAndFillFigure(const CDDBezierPath &figure, double x, double y, double w,
                                    double h, double angle, const CDDColor *strokeColor,
                                    const CDDPen *pen, const CDDColor *fillColor, bool flipX,
                                    bool flipY) const
{
    if (!beginFigure(x, y, w, h, angle, flipX, flipY)) {
        return;
    }
    const CDDBezierPath path = penFigure(figure, pen);
    if (fillColor && !fillColor->isEmpty()) {
        fillColor->set(m_painter);
        fillPath(path);
    }
    finishFigure(path, strokeColor);
}

void CDDDrawer::StrokeAndFillGradientLinearFigure(const CDDBezierPath &figure, double x, double y,
                                                  double w, double h, double angle,
                                                  const CDDColor *strokeColor, const CDDPen *pen,
                                                  bool flipX, bool flipY, double gradientAngle,
                                                  double gradientOffset, double gradientWidth,
                                                  const CDDColor *firstColor,
                                                  const CDDColor *secondColor) const
{
    if (!beginFigure(x, y, w, h, angle, flipX, flipY)) {
        return;
    }
    const CDDBezierPath path = penFigure(figure, pen);
    if (firstColor && secondColor && !firstColor->isEmpty() && !secondColor->isEmpty()) {
        const LinearAxis axis = linearAxis(x, y, w, h, gradientAngle, gradientOffset, gradientWidth,
                                           firstColor->getData(), secondColor->getData());
        paintLinear(m_painter, path.qpath(), axis);
    }
    finishFigure(path, strokeColor);
}

void CDDDrawer::StrokeAndFillGradientRadialFigure(const CDDBezierPath &figure, double x, double y,
                                                  double w, double h, double angle,
                                                  const CDDColor *strokeColor, const CDDPen *pen,
                                                  bool flipX, bool flipY, double radialAngle,
                                                  double radialOffset, double gradientRadius,
                                                  const CDDColor *firstColor,
                                                  const CDDColor *secondColor) const
{
    if (!beginFigure(x, y, w, h, angle, flipX, flipY)) {
        return;
    }
    const CDDBezierPath path = penFigure(figure, pen);
    if (firstColor && secondColor && !firstColor->isEmpty() && !secondColor->isEmpty()) {
        paintRadial(m_painter, path.qpath(), x, y, w, h, radialAngle, radialOffset, gradientRadius,
                    firstColor->getData(), secondColor->getData());
    }
    finishFigure(path, strokeColor);
}

namespace {

// The image variants: the gradient rendered into an image of the rectangle, then laid over
// what is drawn already with source-atop, in the bounds of the mirrored path.
template <typename PaintGradient>
void fillGradientInImage(QPainter *painter, double scale, const CDDBezierPath &figure, double x,
                         double y, double w, double h, bool flipX, bool flipY, bool imageFlag,
                         PaintGradient paintGradient)
{
    if (!painter || !(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
        return;
    }
    // Our images are y-down like the model, so the vertical mirror a picture's y-up image needed
    // is the identity here; with the image flag only flipX mirrors.
    const QTransform mirror = imageFlag ? mirrorTransform(x, y, w, h, flipX, false)
                                        : mirrorTransform(x, y, w, h, flipX, flipY);
    painter->save();
    painter->setTransform(mirror, true);
    CDDBezierPath path = figure;
    path.transform(mirror);

    double resolution = std::max(1.0, std::isfinite(scale) ? scale : 1.0);
    resolution = std::min(resolution, kMaxGradientImageSide / std::max(w, h));
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(w * resolution))),
                       std::max(1, static_cast<int>(std::ceil(h * resolution))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing, true);
        ip.scale(pixels.width() / w, pixels.height() / h);
        ip.translate(-x, -y);
        QPainterPath area;
        area.addRect(QRectF(x, y, w, h));
        paintGradient(&ip, area);
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter->drawImage(path.bounds(), image, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter->restore();
}

} // namespace

void CDDDrawer::FillGradientLinearFigureInImage(const CDDBezierPath &path, double x, double y,
                                                double w, double h, double, bool flipX, bool flipY,
                                                double gradientAngle, double gradientOffset,
                                                double gradientWidth, const CDDColor &firstColor,
                                                const CDDColor &secondColor,
                                                signed char imageFlag) const
{
    if (firstColor.isEmpty() || secondColor.isEmpty()) {
        return;
    }
    const LinearAxis axis = linearAxis(x, y, w, h, gradientAngle, gradientOffset, gradientWidth,
                                       firstColor.getData(), secondColor.getData());
    fillGradientInImage(m_painter, mdScale, path, x, y, w, h, flipX, flipY, imageFlag != 0,
                        [&](QPainter *p, const QPainterPath &area) { paintLinear(p, area, axis); });
}

void CDDDrawer::FillGradientRadialFigureInImage(const CDDBezierPath &path, double x, double y,
                                                double w, double h, double, bool flipX, bool flipY,
                                                double radialAngle, double radialOffset,
                                                double gradientRadius, const CDDColor &firstColor,
                                                const CDDColor &secondColor,
                                                signed char imageFlag) const
{
    if (firstColor.isEmpty() || secondColor.isEmpty()) {
        return;
    }
    fillGradientInImage(m_painter, mdScale, path, x, y, w, h, flipX, flipY, imageFlag != 0,
                        [&](QPainter *p, const QPainterPath &area) {
                            paintRadial(p, area, x, y, w, h, radialAngle, radialOffset,
                                        gradientRadius, firstColor.getData(),
                                        secondColor.getData());
                        });
}

void CDDDrawer::DrawSeparator(double x, double y, double w, double h, double angle, int type,
                              const CDDColor *color, const CDDPen *pen, bool flipX,
                              bool flipY) const
{
    QPointF a;
    QPointF b;
    switch (type) {
    case 0:
        a = QPointF(x, y + h / 2.0);
        b = QPointF(x + w, y + h / 2.0);
        break;
    case 1:
        a = QPointF(x + w / 2.0, y);
        b = QPointF(x + w / 2.0, y + h);
        break;
    case 2:
        a = QPointF(x, y);
        b = QPointF(x + w, y + h);
        break;
    case 3:
        a = QPointF(x + w, y);
        b = QPointF(x, y + h);
        break;
    default:
        return;
    }
    float ax = static_cast<float>(a.x());
    float ay = static_cast<float>(a.y());
    float bx = static_cast<float>(b.x());
    float by = static_cast<float>(b.y());
    SnapRect(&ax, &ay, nullptr, nullptr);
    SnapRect(&bx, &by, nullptr, nullptr);
    if (!beginFigure(x, y, w, h, angle, flipX, flipY)) {
        return;
    }
    CDDBezierPath path;
    path.moveTo(QPointF(ax, ay));
    path.lineTo(QPointF(bx, by));
    if (color) {
        color->set(m_painter);
    }
    if (pen) {
        path.applyPen(*pen);
    }
    strokePath(path);
    m_painter->restore();
}

void CDDDrawer::StrokeLine(double x1, double y1, double x2, double y2, const CDDColor *color,
                           const CDDPen *pen, double angle) const
{
    if (!m_painter) {
        return;
    }
    m_painter->save();
    SnapRect(&x1, &y1, nullptr, nullptr);
    SnapRect(&x2, &y2, nullptr, nullptr);
    if (angle != 0.0) {
        const QPointF mid((x1 + x2) / 2.0, (y1 + y2) / 2.0);
        m_painter->translate(mid);
        m_painter->rotate(angle * 180.0 / 3.141592653589793);
        m_painter->translate(-mid);
    }
    if (color) {
        color->set(m_painter);
    }
    CDDBezierPath path;
    path.moveTo(QPointF(x1, y1));
    path.lineTo(QPointF(x2, y2));
    if (pen) {
        path.applyPen(*pen);
    }
    strokePath(path);
    m_painter->restore();
}

void CDDDrawer::StrokeRect(double x, double y, double w, double h, const CDDColor *color,
                           const CDDPen *pen) const
{
    if (!m_painter) {
        return;
    }
    SnapRect(&x, &y, &w, &h);
    CDDBezierPath path = PathRect(x, y, w, h);
    if (pen) {
        path.applyPen(*pen);
    }
    if (color) {
        color->set(m_painter);
    }
    strokePath(path);
}

void CDDDrawer::DrawFilledBox(double x, double y, double w, double h, double radius,
                              const CDDColor *color) const
{
    if (!m_painter) {
        return;
    }
    m_painter->save();
    CDDBezierPath path;
    path.moveTo(QPointF(x, y + radius));
    path.appendArcFromPoint(QPointF(x, y + h), QPointF(x + w, y + h), radius);
    path.appendArcFromPoint(QPointF(x + w, y + h), QPointF(x + w, y), radius);
    path.appendArcFromPoint(QPointF(x + w, y), QPointF(x, y), radius);
    path.appendArcFromPoint(QPointF(x, y), QPointF(x, y + h), radius);
    path.closePath();
    if (color && !color->isEmpty()) {
        color->set(m_painter);
        fillPath(path);
    }
    m_painter->restore();
}

void CDDDrawer::DrawFigure(const CDDBezierPath &figure, double x, double y, double w, double h,
                           double angle, const CDDColor *color, const CDDPen *pen, bool flipX,
                           bool flipY) const
{
    if (!beginFigure(x, y, w, h, angle, flipX, flipY)) {
        return;
    }
    CDDBezierPath path = figure;
    if (pen) {
        path.applyPen(*pen);
    }
    if (color) {
        color->set(m_painter);
    }
    path.setMiterLimit(kFigureMiterLimit);
    if (pen) {
        strokePath(path);
    } else {
        fillPath(path);
    }
    m_painter->restore();
}

void CDDDrawer::StrokeVerticalLine(double x, double y1, double y2, const CDDColor *color,
                                   const CDDPen &pen) const
{
    if (!m_painter) {
        return;
    }
    SnapRect(&x, nullptr, nullptr, nullptr);
    CDDBezierPath path;
    path.moveTo(QPointF(x, std::min(y1, y2)));
    path.lineTo(QPointF(x, std::max(y1, y2)));
    path.setLineWidth(pen.width);
    m_painter->save();
    if (color) {
        color->set(m_painter);
    }
    strokePath(path);
    m_painter->restore();
}

void CDDDrawer::StrokeHorizontalLine(double y, double x1, double x2, const CDDColor *color,
                                     const CDDPen &pen) const
{
    if (!m_painter) {
        return;
    }
    SnapRect(nullptr, &y, nullptr, nullptr);
    CDDBezierPath path;
    path.moveTo(QPointF(std::min(x1, x2), y));
    path.lineTo(QPointF(std::max(x1, x2), y));
    path.setLineWidth(pen.width);
    m_painter->save();
    if (color) {
        color->set(m_painter);
    }
    strokePath(path);
    m_painter->restore();
}

void CDDDrawer::Interpolate(const QList<QColor> &colors, double t, float out[4])
{
    if (colors.size() < 2 || !out) {
        return;
    }
    const QColor &a = colors.at(0);
    const QColor &b = colors.at(1);
    out[0] = static_cast<float>((1.0 - t) * a.redF() + t * b.redF());
    out[1] = static_cast<float>((1.0 - t) * a.greenF() + t * b.greenF());
    out[2] = static_cast<float>((1.0 - t) * a.blueF() + t * b.blueF());
    out[3] = static_cast<float>((1.0 - t) * a.alphaF() + t * b.alphaF());
}

} // namespace lw
