#pragma once
// CoalescingPaintDevice: a paint device in front of another one (a QPdfWriter, a QPrinter) that
// passes on only the painter state that changes something. Qt's PDF engine writes the whole
// graphics state (transform, pen, brush and every clip path) each time a painter restores or
// changes its transform, whether anything is drawn under it or not; painting on this device
// instead, the target sees a state change only right before something is drawn with it, and
// only when it differs from what the target already has. The drawing stays the same.
//
// Metrics are the target's, so fonts resolve as on the target. The target must outlive the
// device and be painted on only through it while a painter is active on it; the target's own
// calls (newPage) keep working. One painter at a time, on the thread that owns the target.

#include <QPaintDevice>

#include <memory>

namespace lw {

class CoalescingPaintEngine;

class CoalescingPaintDevice final : public QPaintDevice
{
public:
    explicit CoalescingPaintDevice(QPaintDevice *target);
    ~CoalescingPaintDevice() override;
    CoalescingPaintDevice(const CoalescingPaintDevice &) = delete;
    CoalescingPaintDevice &operator=(const CoalescingPaintDevice &) = delete;

    QPaintDevice *target() const { return m_target; }
    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPaintDevice *m_target;
    std::unique_ptr<CoalescingPaintEngine> m_engine;
};

} // namespace lw
