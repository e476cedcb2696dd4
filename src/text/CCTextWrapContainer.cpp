#include "CCTextWrapContainer.h"

#include "CDDWrappingPath.h"
#include "FTHelpers.h"
#include "TextWrapGeometry.h"
#include "TextWrapSource.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace lw {

namespace {

std::unordered_set<CCTextWrapContainer *> &liveContainers()
{
    // Never destroyed: containers may outlive the statics of this file at exit.
    static auto *containers = new std::unordered_set<CCTextWrapContainer *>;
    return *containers;
}

// Rounds outwards to whole points, as the platform's integral rectangle does. Values within a
// thousandth of a whole point count as that point: corners come back from single precision, and
// a start of 1e-6 left of 0 must not become -1.
QRectF integralRect(const QRectF &r)
{
    constexpr double slack = 1.0e-3;
    const double left = std::floor(r.left() + slack);
    const double top = std::floor(r.top() + slack);
    const double right = std::ceil(r.right() - slack);
    const double bottom = std::ceil(r.bottom() - slack);
    return QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

QPointF turned(double x, double y, double angle, double cx, double cy)
{
    if (angle != 0.0) {
        rotatePoint(&x, &y, angle, cx, cy);
    }
    return {double(float(x)), double(float(y))};
}

} // namespace

CCTextWrapContainer::CCTextWrapContainer(QSizeF size) : TextContainer(size)
{
    liveContainers().insert(this);
}

CCTextWrapContainer::~CCTextWrapContainer()
{
    liveContainers().erase(this);
}

void CCTextWrapContainer::setAngle(double angle)
{
    if (angle != mdAngle) {
        mdAngle = angle;
        geometryChanged();
    }
}

void CCTextWrapContainer::setOriginX(double x)
{
    if (x != mdOriginX) {
        mdOriginX = x;
        geometryChanged();
    }
}

void CCTextWrapContainer::setOriginY(double y)
{
    if (y != mdOriginY) {
        mdOriginY = y;
        geometryChanged();
    }
}

void CCTextWrapContainer::setBounds(const QRectF &bounds)
{
    setSize(bounds.size());
    setOriginX(bounds.x());
    setOriginY(bounds.y());
}

QRectF CCTextWrapContainer::bounds() const
{
    return QRectF(mdOriginX, mdOriginY, size().width(), size().height());
}

void CCTextWrapContainer::setWrapSource(std::shared_ptr<TextWrapSource> source)
{
    m_source = std::move(source);
    geometryChanged();
}

void CCTextWrapContainer::wrapChanged()
{
    geometryChanged();
}

void CCTextWrapContainer::invalidateAllWrapLayouts()
{
    // A copy: marking a layout stale must not be able to change the set under the walk.
    const std::vector<CCTextWrapContainer *> containers(liveContainers().begin(),
                                                        liveContainers().end());
    for (CCTextWrapContainer *container : containers) {
        container->wrapChanged();
    }
}

QRectF CCTextWrapContainer::lineFragmentRect(const QRectF &proposed, SweepDirection,
                                             MovementDirection, QRectF *remaining) const
{
    if (remaining) {
        *remaining = QRectF();
    }
    const double width = size().width();
    const double height = size().height();
    const double x = proposed.x();
    const double h = proposed.height();
    const double lineWidth = width - x;
    double y = proposed.y();
    double bottom = y + h;
    // Frames are stored in single precision: a line a thousandth of a point too low still fits.
    if (bottom > height + kFitTolerance || h <= 0.0 || lineWidth <= 0.0) {
        return {};
    }

    const double originX = mdOriginX;
    const double originY = mdOriginY;
    const double angle = mdAngle;
    const double cx = originX + width * 0.5;
    const double cy = originY + height * 0.5;

    // Inward objects get a side for this line only; every way out gives them back their kind.
    std::vector<CDDWrappingPath *> inward;
    struct Restore {
        std::vector<CDDWrappingPath *> &paths;
        ~Restore() { setMostSpaceWrapForPaths(paths); }
    } restore{inward};

    for (;;) {
        const QRectF full(x, y, lineWidth, h);
        if (!m_source) {
            return integralRect(full);
        }
        const std::vector<CDDWrappingPath *> paths = m_source->GetIntersectPathForRect(
            full, QPointF(originX, originY), QPointF(cx, cy), angle, this, wrapTextAny);
        if (paths.empty()) {
            return integralRect(full);
        }

        const QPointF k1 = turned(x + originX, y + originY, angle, cx, cy);
        const QPointF k2 = turned(x + lineWidth + originX, y + originY, angle, cx, cy);
        const QPointF k3 = turned(x + lineWidth + originX, bottom + originY, angle, cx, cy);
        const QPointF k4 = turned(x + originX, bottom + originY, angle, cx, cy);
        CDDBezierPath lineOutline;
        lineOutline.moveTo(k1);
        lineOutline.lineTo(k2);
        lineOutline.lineTo(k3);
        lineOutline.lineTo(k4);
        lineOutline.closePath();

        // The side of each inward object that meets the frame, decided for this line.
        const QRectF frame = CDDBezierPath::rect(QRectF(originX, originY, width, height)).bounds();
        inward = m_source->GetIntersectPathForRect(
            frame, QPointF(0.0, 0.0),
            QPointF((2.0 * frame.x() + frame.width()) * 0.5,
                    (2.0 * frame.y() + frame.height()) * 0.5),
            angle, this, wrapTextInward);
        if (!inward.empty()) {
            const double x1 = originX + width;
            const double y1 = originY + height;
            const QPointF leftTop = turned(originX, originY, angle, cx, cy);
            const QPointF leftBottom = turned(originX, y1, angle, cx, cy);
            const QPointF rightTop = turned(x1, originY, angle, cx, cy);
            const QPointF rightBottom = turned(x1, y1, angle, cx, cy);
            for (CDDWrappingPath *path : inward) {
                const QRectF b = path->getPath().bounds();
                const QPointF corners[4] = {b.topLeft(), b.topRight(), b.bottomRight(),
                                            b.bottomLeft()};
                auto crosses = [&](QPointF e, QPointF f) {
                    for (int i = 0; i < 4; ++i) {
                        if (areLinesIntersected(e, f, corners[i], corners[(i + 1) % 4])) {
                            return true;
                        }
                    }
                    return false;
                };
                const double dLeft = distBetweenPointAndLine(b.topLeft(), leftTop, leftBottom);
                const double dRight =
                    distBetweenPointAndLine(b.bottomRight(), rightTop, rightBottom);
                const bool crossesLeft = crosses(leftTop, leftBottom);
                const bool crossesRight = crosses(rightTop, rightBottom);
                path->setWrapType(crossesLeft || (!crossesRight && dRight > dLeft) ? wrapTextRight
                                                                                   : wrapTextLeft);
            }
        }

        const double start =
            getLeftProposedOriginLimitX(paths, k1.x(), k1.y(), k4.x(), k4.y(), k2.x(), k2.y(),
                                        k3.x(), k3.y(), cx, cy, angle, lineOutline);
        const double available = width - (start - originX);
        if (available > 0.0) {
            const double used = getProposedSizeLimitX(start, available, paths, k1.x(), k1.y(),
                                                      k4.x(), k4.y(), k2.x(), k2.y(), k3.x(),
                                                      k3.y(), cx, cy, angle, lineOutline);
            if (used > 0.0 && start < originX + width &&
                start + used - originX <= width + kFitTolerance) {
                return integralRect(QRectF(start - originX, y, used, h));
            }
        }

        // No room in this band: try the band below.
        setMostSpaceWrapForPaths(inward);
        if (h + bottom > height + kFitTolerance) {
            return {};
        }
        y = bottom;
        bottom = y + h;
    }
}

} // namespace lw
