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
// labels' recordings so. Several threads may replay one recording at once when each passes
// fonts of its own (ReplayFonts).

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

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    PaintDeviceProfile m_profile;
    std::unique_ptr<DrawingRecorderEngine> m_engine;
};

// The fonts one thread replays recorded text with: a copy of each recorded font, whose engines
// that thread alone resolves and caches. Without it a replay resolves the recorded fonts
// themselves, which only one thread may do. Belongs to one thread.
class ReplayFonts
{
public:
    ReplayFonts();
    ~ReplayFonts();
    ReplayFonts(const ReplayFonts &) = delete;
    ReplayFonts &operator=(const ReplayFonts &) = delete;

    QFont fontFor(const QFont &recorded);

private:
    struct Entry;
    std::vector<Entry> m_fonts;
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
    // owns its device; `fonts`, when given, belongs to that thread too.
    void replay(QPainter *painter, ReplayFonts *fonts = nullptr) const;

private:
    friend class DrawingRecorder;
    friend class DrawingRecorderEngine;
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace lw
