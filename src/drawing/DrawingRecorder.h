#pragma once
// DrawingRecorder: a paint device that records what is painted on it, to be replayed later on
// another painter, on another thread. A print run lays out and records labels on worker
// threads and replays them on the one thread that writes the output.
//
// The recorder takes the metrics and paint-engine features of the device the drawing will be
// replayed on, so fonts resolve and Qt emulates exactly as they would there; what reaches the
// recorder's engine is what would reach that device's engine. A recording keeps each drawing
// call with the state it was made under; replay() draws it in the painter's current transform
// and inside the painter's current clip, leaving the painter's state as it found it.
//
// Text keeps its shaping: the glyphs, their positions and the font. On replay the glyphs are
// drawn with the replaying thread's own font engine for the same font face (engines belong to
// the thread that made them); a face that cannot be matched there is laid out again from the
// characters. A recording is immutable once taken and may be replayed any number of times.
//
// Replayed onto another recorder, a recording is not copied: the other recording keeps it (with
// the transform it was replayed in) and replays it in its turn. A print run's pages hold their
// labels' recordings so. Several threads may replay one recording at once when each passes a
// context of its own (ReplayContext). A recording may also hold drawing left to the thread that
// replays it (DeferredDrawing), made there straight on that thread's painter.

#include <QPaintDevice>
#include <QPaintEngine>

#include <QFont>

#include <array>
#include <memory>
#include <vector>

class QPainter;

namespace lw {

class DrawingRecording;
class DrawingRecorderEngine;
class DeferredDrawing;

// The metrics and paint-engine features of a device, read once on its own thread.
struct PaintDeviceProfile {
    std::array<int, QPaintDevice::PdmDevicePixelRatioScaled + 1> metrics{};
    QPaintEngine::PaintEngineFeatures features = QPaintEngine::AllFeatures;

    static PaintDeviceProfile of(const QPaintDevice &device);
};

class DrawingRecorder final : public QPaintDevice
{
public:
    explicit DrawingRecorder(const PaintDeviceProfile &profile);
    ~DrawingRecorder() override;
    DrawingRecorder(const DrawingRecorder &) = delete;
    DrawingRecorder &operator=(const DrawingRecorder &) = delete;

    QPaintEngine *paintEngine() const override;
    // What was painted since the last take (the painter must have ended); the recorder is
    // empty again.
    std::shared_ptr<const DrawingRecording> take();
    // Places `drawing` where `painter` stands now, when it paints on a recorder; false (nothing
    // done) otherwise.
    static bool defer(QPainter *painter, std::shared_ptr<const DeferredDrawing> drawing);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    PaintDeviceProfile m_profile;
    std::unique_ptr<DrawingRecorderEngine> m_engine;
};

// What one thread keeps across its replays: the fonts it replays recorded text with (a copy of
// each recorded font, whose engines that thread alone resolves and caches; without a context a
// replay resolves the recorded fonts themselves, which only one thread may do) and the state
// that deferred drawings keep there. Belongs to one thread and is destroyed on it.
class ReplayContext
{
public:
    struct State {
        virtual ~State() = default;
    };

    ReplayContext();
    ~ReplayContext();
    ReplayContext(const ReplayContext &) = delete;
    ReplayContext &operator=(const ReplayContext &) = delete;

    QFont fontFor(const QFont &recorded);

    // Whatever the deferred drawings replayed here keep between replays.
    std::unique_ptr<State> deferred;

private:
    struct Entry;
    std::vector<Entry> m_fonts;
};

// Drawing a recording leaves to the thread that replays it (see DrawingRecorder::defer).
class DeferredDrawing
{
public:
    virtual ~DeferredDrawing() = default;
    // Draws on `painter`, which is in the transform, clip, opacity and composition mode the
    // drawing was placed in; the painter's state is put back afterwards.
    virtual void draw(QPainter *painter, ReplayContext &context) const = 0;
};

class DrawingRecording : public std::enable_shared_from_this<DrawingRecording>
{
public:
    DrawingRecording();
    ~DrawingRecording();
    DrawingRecording(const DrawingRecording &) = delete;
    DrawingRecording &operator=(const DrawingRecording &) = delete;

    bool isEmpty() const;
    // Draws the recording on `painter` (see above). The painter's thread must be the one that
    // owns its device; `context`, when given, belongs to that thread too. Deferred drawings
    // are replayed only with a context.
    void replay(QPainter *painter, ReplayContext *context = nullptr) const;

private:
    friend class DrawingRecorder;
    friend class DrawingRecorderEngine;
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace lw
