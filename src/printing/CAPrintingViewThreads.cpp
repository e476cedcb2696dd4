// Labels of a vector print run prepared on worker threads (see prepareLabelsOnThreads).

#include "CAPrintingViewThreads.h"

#include "CADocument.h"
#include "MissingGlyphReport.h"
#include "NotificationCenter.h"

#include <QPainter>

#include <sched.h>

#include <algorithm>
#include <cstdlib>

namespace lw {

namespace {

// At most this many workers: past them the print thread is the bound.
constexpr int kMaxLabelThreads = 16;

int availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int threadsWanted(int threads)
{
    if (threads >= 0) {
        return std::min(threads, kMaxLabelThreads);
    }
    if (const char *setting = std::getenv("LABELWRIGHT_PRINT_THREADS")) {
        char *end = nullptr;
        const long value = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0' && value >= 0) {
            return int(std::min<long>(value, kMaxLabelThreads));
        }
    }
    return std::min(availableCores() - 1, kMaxLabelThreads);
}

} // namespace

CAPrintingView::PreparedSide CAPrintingView::LabelPreparer::take(int person, int side)
{
    std::unique_lock lock(m_mutex);
    if (m_given) {
        m_spent[size_t(m_givenBy)].push_back(std::move(m_given)); // leaves m_given empty
    }
    const Key key{person, side};
    int scheduled = 0;
    if (!m_ready.count(key) && !m_pending.count(key)) {
        m_queue.push_front(key);
        m_pending.insert(key);
        ++scheduled;
    }
    // The sides ahead are asked for in batches, half the window at a time, so that the workers
    // are woken once per batch rather than once per label.
    const int people = m_view.peopleCount();
    const bool refill = int(m_pending.size() + m_ready.size()) <= m_limit / 2;
    for (int next = person + 1;
         refill && next < people && int(m_pending.size() + m_ready.size()) < m_limit; ++next) {
        const Key ahead{next, side};
        if (!m_ready.count(ahead) && !m_pending.count(ahead)) {
            m_queue.push_back(ahead);
            m_pending.insert(ahead);
            ++scheduled;
        }
    }
    if (scheduled > 1) {
        m_wake.notify_all();
    } else if (scheduled == 1) {
        m_wake.notify_one();
    }
    m_awaited = key;
    m_done.wait(lock, [&] { return m_ready.count(key) > 0; });
    m_awaited.reset();
    PreparedSide prepared = std::move(m_ready[key]);
    m_ready.erase(key);
    m_given = prepared.recording;
    m_givenBy = prepared.worker;
    return prepared;
}

void CAPrintingView::LabelPreparer::work(const std::stop_token &stop, int worker)
{
    // The copy's notifications stay on this thread.
    const NotificationCenter::ThreadScope scope;
    QString error;
    std::unique_ptr<CADocument> copy =
        makePrintCopy(m_view.m_copyData, m_view.m_copyType, m_view.m_senderPerson,
                      m_view.m_documentPerson, &error);
    if (copy) {
        copy->ftDocument()->setRunClock(m_view.m_runClock);
    }
    MergeState state;
    bool merged = false;
    DrawingRecorder recorder(m_profile);
    std::vector<std::shared_ptr<const DrawingRecording>> spent;
    // Recordings the print thread is done with that a page still holds: freed here once the
    // page is written.
    std::vector<std::shared_ptr<const DrawingRecording>> held;
    while (!stop.stop_requested()) {
        Key key;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) {
                break;
            }
            key = m_queue.front();
            m_queue.pop_front();
            spent.swap(m_spent[size_t(worker)]);
        }
        std::erase_if(held, [](const auto &recording) { return recording.use_count() == 1; });
        for (auto &recording : spent) {
            if (recording.use_count() > 1) {
                held.push_back(std::move(recording));
            }
        }
        spent.clear();
        PreparedSide prepared;
        prepared.worker = worker;
        if (copy) {
            const auto [index, side] = key;
            const std::optional<Person> person = m_view.personFor(index);
            if (merged) {
                m_view.unmerge(*copy, state, person.has_value());
            }
            prepared.serials = m_view.mergeForSide(*copy, state, person, index, side);
            merged = true;
            prepared.size = m_view.renderedSideSize(*copy, side);
            if (!prepared.size.isEmpty()) {
                const MissingGlyphReport glyphs;
                QPainter painter;
                if (painter.begin(&recorder)) {
                    m_view.drawSide(&painter, *copy, m_view.m_resolution, side);
                    painter.end();
                    prepared.recording = recorder.take();
                    prepared.notes = m_view.drawnSideNotes(*copy, side);
                    prepared.missingGlyphTexts = glyphs.texts();
                    prepared.ok = true;
                }
            }
        }
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_pending.erase(key);
            m_ready[key] = std::move(prepared);
            // Only the side it waits for wakes the print thread: the others are taken later
            // without waiting.
            wake = m_awaited == key;
        }
        if (wake) {
            m_done.notify_one();
        }
    }
}

void CAPrintingView::prepareLabelsOnThreads(const QPaintDevice &device, int threads)
{
    m_preparer.reset();
    const int count = threadsWanted(threads);
    if (count <= 0 || !drawsLive() || !m_copy || !m_mapReady || !m_usePrintList ||
        peopleCount() < 2 || m_copy->ftDocument()->hasIteratedObjects()) {
        return;
    }
    m_preparer = std::make_unique<LabelPreparer>(*this, PaintDeviceProfile::of(device), count);
}

int CAPrintingView::labelThreads() const
{
    return m_preparer ? m_preparer->threads() : m_writerLabels ? m_writerLabels->writers() : 0;
}

void CAPrintingView::PageWriterLabels::handIn(std::vector<Drawn> &&drawn)
{
    std::lock_guard lock(m_mutex);
    m_drawn.insert(m_drawn.end(), std::make_move_iterator(drawn.begin()),
                   std::make_move_iterator(drawn.end()));
}

std::vector<CAPrintingView::PageWriterLabels::Drawn> CAPrintingView::PageWriterLabels::takeDrawn()
{
    std::lock_guard lock(m_mutex);
    return std::move(m_drawn);
}

// One label of a page, drawn by the page's writer on a print copy of the writer's own.
class CAPrintingView::DeferredLabel final : public DeferredDrawing
{
public:
    DeferredLabel(const CAPrintingView &view, int person, int side)
        : m_view(view), m_person(person), m_side(side)
    {
    }

    int person() const { return m_person; }
    void draw(QPainter *painter, ReplayContext &context) const override;

private:
    // A writer's print copy: made on the writer's thread with its first label, gone with the
    // writer's replay context (on that thread too), when it hands in what it noted.
    struct WriterCopy final : ReplayContext::State {
        explicit WriterCopy(const CAPrintingView &view) : view(view)
        {
            QString error;
            copy = makePrintCopy(view.m_copyData, view.m_copyType, view.m_senderPerson,
                                 view.m_documentPerson, &error);
            if (copy) {
                copy->ftDocument()->setRunClock(view.m_runClock);
            }
        }
        ~WriterCopy() override
        {
            if (view.m_writerLabels) {
                view.m_writerLabels->handIn(std::move(drawn));
            }
        }

        const CAPrintingView &view;
        // The copy's notifications stay on this thread (declared first: it goes last).
        const NotificationCenter::ThreadScope scope;
        std::unique_ptr<CADocument> copy;
        MergeState state;
        bool merged = false;
        std::vector<PageWriterLabels::Drawn> drawn;
    };

    const CAPrintingView &m_view;
    const int m_person;
    const int m_side;
};

void CAPrintingView::DeferredLabel::draw(QPainter *painter, ReplayContext &context) const
{
    auto *writer = dynamic_cast<WriterCopy *>(context.deferred.get());
    if (!writer) {
        auto made = std::make_unique<WriterCopy>(m_view);
        writer = made.get();
        context.deferred = std::move(made);
    }
    PageWriterLabels::Drawn drawn;
    drawn.person = m_person;
    if (writer->copy) {
        const std::optional<Person> person = m_view.personFor(m_person);
        if (writer->merged) {
            m_view.unmerge(*writer->copy, writer->state, person.has_value());
        }
        drawn.serials =
            m_view.mergeForSide(*writer->copy, writer->state, person, m_person, m_side);
        writer->merged = true;
        const MissingGlyphReport glyphs;
        m_view.drawSide(painter, *writer->copy, m_view.m_resolution, m_side);
        drawn.notes = m_view.drawnSideNotes(*writer->copy, m_side);
        drawn.missingGlyphTexts = glyphs.texts();
        drawn.ok = true;
    }
    writer->drawn.push_back(std::move(drawn));
}

int CAPrintingView::drawLabelsOnPageWriters(int threads)
{
    m_preparer.reset();
    m_writerLabels.reset();
    int count = threadsWanted(threads);
    if (count > 0 && threads < 0 && !std::getenv("LABELWRIGHT_PRINT_THREADS")) {
        // The print thread only lays the pages out: the writers take its core too.
        count = std::min(count + 1, kMaxLabelThreads);
    }
    if (count <= 0 || !drawsLive() || !m_copy || !m_mapReady || !m_usePrintList ||
        peopleCount() < 2 || m_copy->ftDocument()->hasIteratedObjects()) {
        return 0;
    }
    m_writerLabels = std::make_unique<PageWriterLabels>(count);
    return count;
}

bool CAPrintingView::endLabelsOnPageWriters()
{
    if (!m_writerLabels) {
        return true;
    }
    std::vector<PageWriterLabels::Drawn> drawn = m_writerLabels->takeDrawn();
    m_writerLabels.reset();
    bool ok = true;
    // In print order, as the print thread would have noted them.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto &a, const auto &b) { return a.person < b.person; });
    for (const PageWriterLabels::Drawn &label : drawn) {
        if (!label.ok) {
            if (ok) {
                setError(QStringLiteral("Label %1 could not be rendered.").arg(label.person + 1));
            }
            ok = false;
            continue;
        }
        m_serialHighWater = std::max(m_serialHighWater, label.serials);
        noteSide(label.person, label.notes);
        for (const QString &text : std::as_const(label.missingGlyphTexts)) {
            MissingGlyphReport::noteDrawnText(text);
        }
    }
    return ok;
}

const CAPrintingView::DocumentMapEntry *CAPrintingView::deferredSide(int personIndex, int side)
{
    // The print copy keeps the document's own recipient while the writers merge.
    releaseLivePerson(false);
    const QSizeF size = renderedSideSize(*m_copy, side);
    if (size.isEmpty()) {
        return nullptr;
    }
    ++m_renderedImages;
    m_livePerson = personIndex;
    m_liveSide = side;
    CAImageEx image([this, label = std::make_shared<const DeferredLabel>(*this, personIndex, side)](
                        QPainter *painter) {
        if (!DrawingRecorder::defer(painter, label)) {
            // Only a page writer's recording draws it: never a blank label instead.
            setError(QStringLiteral("Label %1 could not be rendered.").arg(label->person() + 1));
        }
    }, size);
    (side != 0 ? m_liveEntry.previewBack : m_liveEntry.previewFront) = std::move(image);
    return &m_liveEntry;
}

const CAPrintingView::DocumentMapEntry *CAPrintingView::takePreparedSide(int personIndex,
                                                                          int side)
{
    // The print copy keeps the document's own recipient while the workers merge.
    releaseLivePerson(false);
    PreparedSide prepared = m_preparer->take(personIndex, side);
    if (!prepared.ok) {
        return nullptr; // done here instead, as without workers
    }
    ++m_renderedImages;
    m_serialHighWater = std::max(m_serialHighWater, prepared.serials);
    noteSide(personIndex, prepared.notes);
    for (const QString &text : std::as_const(prepared.missingGlyphTexts)) {
        MissingGlyphReport::noteDrawnText(text);
    }
    m_livePerson = personIndex;
    m_liveSide = side;
    CAImageEx image([recording = prepared.recording](QPainter *painter) {
        recording->replay(painter);
    }, prepared.size);
    (side != 0 ? m_liveEntry.previewBack : m_liveEntry.previewFront) = std::move(image);
    return &m_liveEntry;
}

} // namespace lw
