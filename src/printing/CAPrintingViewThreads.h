#pragma once
// The workers that prepare the labels of a vector print run (see
// CAPrintingView::prepareLabelsOnThreads): each holds a print copy of its own, merges the persons
// it is given, lays the side out and records its drawing; the print thread takes the sides in
// the order it prints them, waiting when one is not ready. Or, into PDF page writers, the
// writers draw the labels themselves (drawLabelsOnPageWriters).

#include "CAPrintingView.h"

#include "DrawingRecorder.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lw {

struct CAPrintingView::PreparedSide {
    bool ok = false;
    std::shared_ptr<const DrawingRecording> recording;
    QSizeF size;
    int serials = 0;
    int worker = -1; // the worker that prepared it
    SideNotes notes;
    QStringList missingGlyphTexts;
};

class CAPrintingView::LabelPreparer
{
public:
    // Sides prepared ahead of the one printed, per worker.
    static constexpr int kAheadPerThread = 32;

    LabelPreparer(const CAPrintingView &view, const PaintDeviceProfile &profile, int threads)
        : m_view(view), m_profile(profile), m_limit(threads * kAheadPerThread)
    {
        m_spent.resize(size_t(threads));
        m_threads.reserve(size_t(threads));
        for (int i = 0; i < threads; ++i) {
            m_threads.emplace_back([this, i](std::stop_token stop) { work(stop, i); });
        }
    }

    ~LabelPreparer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_threads.clear(); // joins
    }

    int threads() const { return int(m_threads.size()); }

    // Waits for the side; schedules it (first) and the next persons' same side when missing.
    // The recording handed out before goes back to the worker that made it, to be freed there.
    PreparedSide take(int person, int side);

private:
    using Key = std::pair<int, int>;

    void work(const std::stop_token &stop, int worker);

    const CAPrintingView &m_view;
    const PaintDeviceProfile m_profile;
    const int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_stopping = false;
    std::optional<Key> m_awaited; // the side the print thread waits for
    std::deque<Key> m_queue;
    std::set<Key> m_pending; // queued or being prepared
    std::map<Key, PreparedSide> m_ready;
    // Recordings done with, per worker that made them: a worker frees its own, keeping the
    // frees (and its allocator's locks) off the print thread.
    std::vector<std::vector<std::shared_ptr<const DrawingRecording>>> m_spent;
    std::shared_ptr<const DrawingRecording> m_given;
    int m_givenBy = -1;
    std::vector<std::jthread> m_threads; // last: joined before the rest goes
};

// The labels of a run drawn by its PDF page writers (see drawLabelsOnPageWriters): what the
// writers noted of the labels they drew, handed in as each writer ends.
class CAPrintingView::PageWriterLabels
{
public:
    struct Drawn {
        int person = -1;
        bool ok = false;
        int serials = 0;
        SideNotes notes;
        QStringList missingGlyphTexts;
    };

    explicit PageWriterLabels(int writers) : m_writers(writers) {}

    int writers() const { return m_writers; }
    void handIn(std::vector<Drawn> &&drawn);
    std::vector<Drawn> takeDrawn();

private:
    const int m_writers;
    std::mutex m_mutex;
    std::vector<Drawn> m_drawn;
};

} // namespace lw
