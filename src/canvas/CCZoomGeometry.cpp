/*
 * Works out how a page is zoomed and placed in a viewport, using plain numbers and no widget. The
 * heart is compute: it picks a zoom from the fit mode, widens the page to take in its objects,
 * adds margins and derives the scale, size and origin of the canvas. The resulting Geometry then
 * converts points between page and canvas with that scale and origin. The remaining functions turn
 * menu titles, tags and percentages into zoom values, and an object keeps only the fit mode and
 * display factor between calls.
 */
#include "CCZoomGeometry.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

// The integer value a title starts with, as the platform's intValue reads it: blanks, a sign,
// digits; 0 when there are none.
long leadingInteger(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        value = std::min<long>(value * 10 + (text.at(i).unicode() - '0'), 1000000000L);
    }
    return negative ? -value : value;
}

} // namespace

// Compares whole percents with a gap of one, so a step that is already reached, or nearly so, is
// not offered again. At 110 % the step up needs more than 111 and gives 125, and the step down
// needs less than 109 and gives 100.
double CCZoomGeometry::zoomValueBoundaryTo(double scaledPercent, double displayFactor, bool stepUp)
{
    const double factor = positiveFinite(displayFactor) ? displayFactor : 1.0;
    const double p = scaledPercent / factor;
    // A percentage that is not finite counts as 0, which leads to 25 in both directions.
    const double whole = std::isfinite(p) ? std::trunc(p) : 0.0;
    if (stepUp) {
        for (const double step : kZoomSteps) {
            if (std::trunc(step) > whole + 1.0) {
                return step;
            }
        }
        return kZoomSteps.back();
    }
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
        if (std::trunc(*it) < whole - 1.0) {
            return *it;
        }
    }
    return kZoomSteps.front();
}

double CCZoomGeometry::percentForItemTitle(const QString &title)
{
    const long v = leadingInteger(title);
    if (v <= 20) {
        return 20.0;
    }
    // Titles from 81 to 119 all give exactly 100; 80 and 120 stay as they are.
    if (std::labs(v - 100) < 20) {
        return 100.0;
    }
    return double(v);
}

int CCZoomGeometry::fitModeForItem(int tag, bool itemIsOn)
{
    if (itemIsOn) {
        return FitNone;
    }
    return tag == 1 ? FitWidth : tag == 2 ? FitHeight : FitPage;
}

double CCZoomGeometry::percentForScale(double canvasScale, double displayFactor)
{
    if (!positiveFinite(displayFactor) || !std::isfinite(canvasScale)) {
        return 0.0;
    }
    return canvasScale / displayFactor * 100.0;
}

QString CCZoomGeometry::zoomTitle(double canvasScale, double displayFactor)
{
    const long percent = std::lround(percentForScale(canvasScale, displayFactor));
    return QStringLiteral("%1%").arg(percent);
}

// Takes the largest distance from the centre to an edge on each axis and uses it on both sides.
// For a centre rectangle from 0 to 100 and an include from -20 to 110, the centre is 50, the half
// width 70 and the result runs from -20 to 120.
QRectF CCZoomGeometry::makeRectByCenterAndIncludeRect(const QRectF &centre, const QRectF &include)
{
    const QPointF c = centre.center();
    const double halfWidth = std::max({c.x() - include.left(), include.right() - c.x(),
                                       centre.width() / 2.0});
    const double halfHeight = std::max({c.y() - include.top(), include.bottom() - c.y(),
                                        centre.height() / 2.0});
    return QRectF(c.x() - halfWidth, c.y() - halfHeight, 2.0 * halfWidth, 2.0 * halfHeight);
}

double CCZoomGeometry::pixelAdjusted(double value, double scale)
{
    if (!positiveFinite(scale)) {
        return value;
    }
    // The half pixel points away from zero after the floor: at scale 2, 3.2 becomes 6.5 / 2 = 3.25
    // and -3.2 becomes -7.5 / 2 = -3.75.
    const double offset = value < 0.0 ? -0.5 : 0.5;
    return (std::floor(value * scale) + offset) / scale;
}

QPointF CCZoomGeometry::Geometry::pageOriginOnCanvas() const
{
    return toCanvas(QPointF(0.0, 0.0));
}

QPointF CCZoomGeometry::Geometry::toPage(const QPointF &canvasPoint) const
{
    return canvasPoint / canvasScale + boundsOrigin;
}

QPointF CCZoomGeometry::Geometry::toCanvas(const QPointF &pagePoint) const
{
    return (pagePoint - boundsOrigin) * canvasScale;
}

QRectF CCZoomGeometry::Geometry::toCanvas(const QRectF &pageRect) const
{
    return QRectF(toCanvas(pageRect.topLeft()), pageRect.size() * canvasScale);
}

CCZoomGeometry::Geometry CCZoomGeometry::compute(int fitMode, const QSizeF &viewport,
                                                 const QSizeF &pageSize,
                                                 const QRectF &objectsBound, double zoom)
{
    Geometry g;
    const double dw = pageSize.width();
    const double dh = pageSize.height();
    if (!positiveFinite(dw) || !positiveFinite(dh)) {
        // The early returns leave valid false, so callers must test it before using the other
        // fields.
        return g;
    }
    double z = zoom;
    if (fitMode != FitNone) {
        const double bw = viewport.width() - 2.0 * kMargin;
        const double bh = viewport.height() - 2.0 * kMargin;
        double w = 0.0;
        if (fitMode == FitWidth) {
            w = bw;
        } else if (fitMode == FitHeight) {
            w = dw * bh / dh;
        } else {
            // Fit page takes the full width if the height that follows from it still fits, else
            // the width that follows from the height. With 600 by 400 available, a 300 by 100 page
            // gets zoom 2 and a 300 by 400 page gets zoom 1.
            w = bh > dh * bw / dw ? bw : dw * bh / dh;
        }
        // A viewport smaller than its margins keeps the zoom it had.
        if (positiveFinite(w / dw)) {
            z = w / dw;
        }
    }
    if (!positiveFinite(z)) {
        return g;
    }
    g.zoom = z;

    const QRectF page(0.0, 0.0, dw, dh);
    QRectF shown = page;
    // One positive side is enough, so a flat line among the objects still widens the shown area.
    if (objectsBound.width() > 0.0 || objectsBound.height() > 0.0) {
        const double left = std::min(page.left(), objectsBound.left());
        const double top = std::min(page.top(), objectsBound.top());
        const double right = std::max(page.right(), objectsBound.right());
        const double bottom = std::max(page.bottom(), objectsBound.bottom());
        shown = QRectF(left, top, right - left, bottom - top);
    }
    g.shown = makeRectByCenterAndIncludeRect(page, shown);

    // Room left over is split evenly on both sides, which centres the page; the fixed margin is
    // the least each side gets.
    const double mx = std::max(0.0, (viewport.width() - g.shown.width() * z) / 2.0);
    const double my = std::max(0.0, (viewport.height() - g.shown.height() * z) / 2.0);
    const double hx = std::max(mx, kMargin);
    const double hy = std::max(my, kMargin);
    g.area = g.shown.adjusted(-hx / z, -hy / z, hx / z, hy / z);

    double ox = (g.area.width() * z - viewport.width()) / z;
    double oy = (g.area.height() * z - viewport.height()) / z;
    // Only an excess of at most 0.001 counts as rounding noise and lowers the scale a little. A
    // larger one means the content really exceeds the viewport, and the scale stays at the zoom.
    if (ox < 0.0 || ox > 0.001) {
        ox = 0.0;
    }
    if (oy < 0.0 || oy > 0.001) {
        oy = 0.0;
    }
    g.canvasScale = z - std::max(ox, oy);
    g.canvasSize = g.area.size() * g.canvasScale;
    g.boundsOrigin = QPointF(pixelAdjusted(g.area.x(), g.canvasScale),
                             pixelAdjusted(g.area.y(), g.canvasScale));
    g.valid = true;
    return g;
}

bool CCZoomGeometry::setFitSizeMode(int mode)
{
    // The mode is normalised before the comparison, so an unknown mode given while fit page is set
    // reports no change.
    if (mode < FitNone || mode > FitHeight) {
        mode = FitPage;
    }
    if (mode == m_fitMode) {
        return false;
    }
    m_fitMode = mode;
    return true;
}

void CCZoomGeometry::setDisplayFactor(double factor)
{
    m_displayFactor = positiveFinite(factor) ? factor : 1.0;
}

double CCZoomGeometry::zoomForPercent(double percent) const
{
    // The result passes through single precision, so 110 % at factor 1 is about 1.10000002;
    // compare it with a tolerance or with values rounded the same way.
    return double(float(m_displayFactor * percent / 100.0));
}

} // namespace lw
