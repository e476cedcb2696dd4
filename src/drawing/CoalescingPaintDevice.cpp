#include "CoalescingPaintDevice.h"

#include "CoalescingPaintEngine.h"

#include <cmath>

namespace lw {

CoalescingPaintDevice::CoalescingPaintDevice(QPaintDevice *target)
    : m_target(target), m_engine(std::make_unique<CoalescingPaintEngine>(target))
{
}

CoalescingPaintDevice::~CoalescingPaintDevice() = default;

QPaintEngine *CoalescingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

int CoalescingPaintDevice::metric(PaintDeviceMetric metric) const
{
    const QPaintDevice *d = m_target;
    if (!d) {
        return QPaintDevice::metric(metric);
    }
    switch (metric) {
    case PdmWidth:
        return d->width();
    case PdmHeight:
        return d->height();
    case PdmWidthMM:
        return d->widthMM();
    case PdmHeightMM:
        return d->heightMM();
    case PdmNumColors:
        return d->colorCount();
    case PdmDepth:
        return d->depth();
    case PdmDpiX:
        return d->logicalDpiX();
    case PdmDpiY:
        return d->logicalDpiY();
    case PdmPhysicalDpiX:
        return d->physicalDpiX();
    case PdmPhysicalDpiY:
        return d->physicalDpiY();
    case PdmDevicePixelRatio:
        return int(d->devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        return int(std::lround(d->devicePixelRatio() * devicePixelRatioFScale()));
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace lw
