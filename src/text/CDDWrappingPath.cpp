#include "CDDWrappingPath.h"

#include <QTransform>

#include <cmath>

namespace lw {

namespace {

// The platform's affine transforms hold single-precision entries.
QTransform singlePrecision(const QTransform &t)
{
    auto f = [](double v) { return double(float(v)); };
    return QTransform(f(t.m11()), f(t.m12()), f(t.m21()), f(t.m22()), f(t.dx()), f(t.dy()));
}

} // namespace

CDDBezierPath CDDWrappingPath::bezierPath(const QPainterPath &outline)
{
    CDDBezierPath path;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            path.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < outline.elementCount()) {
                path.curveTo(outline.elementAt(i + 2), e, outline.elementAt(i + 1));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return path;
}

CDDWrappingPath::CDDWrappingPath() : m_path(std::make_shared<CDDBezierPath>()) {}

CDDWrappingPath::CDDWrappingPath(const CDDBezierPath &path, textWrap type, double inset,
                                 double angle, bool flipX, bool flipY)
    : CDDWrappingPath(std::make_shared<CDDBezierPath>(path), type, inset, angle, flipX, flipY)
{
}

CDDWrappingPath::CDDWrappingPath(std::shared_ptr<CDDBezierPath> path, textWrap type,
                                 double inset, double angle, bool flipX, bool flipY)
    : m_path(path ? std::move(path) : std::make_shared<CDDBezierPath>()),
      m_wrapType(type),
      m_inset(inset),
      m_angle(angle)
{
    transformPath(flipX, flipY);
}

CDDWrappingPath::~CDDWrappingPath() = default;

void CDDWrappingPath::setPath(std::shared_ptr<CDDBezierPath> path)
{
    m_path = path ? std::move(path) : std::make_shared<CDDBezierPath>();
}

void CDDWrappingPath::attachPath(const CDDWrappingPath &other)
{
    if (other.m_path == m_path) {
        // Appending an outline to itself: copy it first, the append reads while it writes.
        const CDDBezierPath copy = *other.m_path;
        m_path->appendPath(copy);
        return;
    }
    m_path->appendPath(*other.m_path);
}

void CDDWrappingPath::transformPath(bool flipX, bool flipY)
{
    if (m_path->isEmpty()) {
        return;
    }
    const QRectF b = m_path->bounds();
    const double cx = b.x() + b.width() * 0.5;
    const double cy = b.y() + b.height() * 0.5;

    QTransform t;
    if (flipX || flipY) {
        t *= QTransform(flipX ? -1.0 : 1.0, 0.0, 0.0, flipY ? -1.0 : 1.0, flipX ? 2.0 * cx : 0.0,
                        flipY ? 2.0 * cy : 0.0);
    }
    // Each side moves out by the inset; a flat outline keeps its zero extent.
    const double sx = b.width() != 0.0 ? 2.0 * m_inset / b.width() + 1.0 : 1.0;
    const double sy = b.height() != 0.0 ? 2.0 * m_inset / b.height() + 1.0 : 1.0;
    t *= QTransform(sx, 0.0, 0.0, sy, cx - sx * cx, cy - sy * cy);
    if (m_angle != 0.0) {
        const double c = std::cos(m_angle);
        const double s = std::sin(m_angle);
        // The sense of rotatePoint: x' = cx + dx·c − dy·s, y' = cy + dx·s + dy·c.
        t *= QTransform(c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c);
    }
    m_path->transform(singlePrecision(t));
}

} // namespace lw
