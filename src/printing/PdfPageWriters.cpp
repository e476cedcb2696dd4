#include "PdfPageWriters.h"

#include "CoalescingPaintDevice.h"
#include "DrawingRecorder.h"
#include "Paths.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <string>
#include <thread>

namespace lw {

namespace {

// Pages waiting per writer: enough to ride over a slow page, few enough to keep memory flat.
constexpr size_t kQueuedPerWriter = 4;

// qpdf's output into a Qt device. qpdf writes a few bytes at a time: they are gathered into
// large writes. A failed write ends the join.
class DevicePipeline final : public Pipeline
{
public:
    explicit DevicePipeline(QIODevice &out) : Pipeline("output", nullptr), m_out(out)
    {
        m_buffer.reserve(kBuffer);
    }

    void write(unsigned char const *data, size_t len) override
    {
        if (m_buffer.size() + len > kBuffer) {
            flush();
        }
        if (len >= kBuffer) {
            put(reinterpret_cast<const char *>(data), len);
        } else {
            m_buffer.append(reinterpret_cast<const char *>(data), len);
        }
    }
    void finish() override { flush(); }

private:
    static constexpr size_t kBuffer = 1 << 20;

    void flush()
    {
        put(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    void put(const char *data, size_t len)
    {
        while (len > 0) {
            const qint64 written = m_out.write(data, qint64(len));
            if (written <= 0) {
                throw std::runtime_error(m_out.errorString().toStdString());
            }
            data += written;
            len -= size_t(written);
        }
    }

    QIODevice &m_out;
    std::string m_buffer;
};

} // namespace

struct PdfPageWriters::Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<const DrawingRecording>> queue;
    bool closing = false;
    long pages = 0;
    QTemporaryFile file;
    QString error; // set by the thread before it ends
    std::thread thread;

    void run(const Setup &setup)
    {
        QPdfWriter writer(&file);
        writer.setResolution(setup.resolution);
        writer.setCreator(setup.creator);
        writer.setTitle(setup.title);
        const QPageSize size(setup.paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Point));
        // As on the single writer: only the state something is drawn with reaches the output.
        CoalescingPaintDevice front(&writer);
        // The pages hold the label workers' recordings, which other writers replay too, and labels
        // left to the writer to draw.
        ReplayContext context;
        QPainter painter;
        bool failed = false;
        for (;;) {
            std::shared_ptr<const DrawingRecording> page;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return closing || !queue.empty(); });
                if (queue.empty()) {
                    break;
                }
                page = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all();
            if (failed) {
                continue;
            }
            if (!painter.isActive()) {
                if (!painter.begin(&front)) {
                    failed = true;
                    continue;
                }
                painter.setRenderHint(QPainter::Antialiasing, true);
            } else if (!writer.newPage()) {
                failed = true;
                continue;
            }
            page->replay(&painter, &context);
            ++pages;
        }
        if (painter.isActive()) {
            painter.end();
        }
        if (failed) {
            error = QStringLiteral("A part of the output could not be written.");
        } else if (!file.flush() || file.error() != QFileDevice::NoError) {
            error = file.errorString();
        }
    }
};

PdfPageWriters::PdfPageWriters(int count, const Setup &setup) : m_setup(setup)
{
    count = std::max(count, 1);
    m_writers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto writer = std::make_unique<Writer>();
        Writer *w = writer.get();
        // In the run's own folder, which goes with the run however it ends.
        if (const QString folder = Paths::temporaryDir(); !folder.isEmpty()) {
            w->file.setFileTemplate(folder + QStringLiteral("/pages-XXXXXX"));
        }
        if (w->file.open()) {
            w->thread = std::thread([w, this] { w->run(m_setup); });
        } else {
            w->error = w->file.errorString();
        }
        m_writers.push_back(std::move(writer));
    }
}

PdfPageWriters::~PdfPageWriters()
{
    for (auto &w : m_writers) {
        {
            std::lock_guard lock(w->mutex);
            w->closing = true;
            w->queue.clear();
        }
        w->changed.notify_all();
    }
    for (auto &w : m_writers) {
        if (w->thread.joinable()) {
            w->thread.join();
        }
    }
}

int PdfPageWriters::count() const
{
    return int(m_writers.size());
}

void PdfPageWriters::addPage(std::shared_ptr<const DrawingRecording> page)
{
    Writer &w = *m_writers[size_t(m_pages % long(m_writers.size()))];
    ++m_pages;
    if (!w.thread.joinable()) {
        return; // its file could not be opened; finish() says so
    }
    {
        std::unique_lock lock(w.mutex);
        w.changed.wait(lock, [&w] { return w.queue.size() < kQueuedPerWriter; });
        w.queue.push_back(std::move(page));
    }
    w.changed.notify_all();
}

bool PdfPageWriters::finish(QIODevice &out, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error) {
            *error = QStringLiteral("The output cannot be joined: %1").arg(text);
        }
        return false;
    };
    for (auto &w : m_writers) {
        {
            std::lock_guard lock(w->mutex);
            w->closing = true;
        }
        w->changed.notify_all();
    }
    for (auto &w : m_writers) {
        if (w->thread.joinable()) {
            w->thread.join();
        }
    }
    for (auto &w : m_writers) {
        if (!w->error.isEmpty()) {
            return fail(w->error);
        }
    }
    if (m_pages == 0) {
        return fail(QStringLiteral("no pages"));
    }
    const size_t count = m_writers.size();
    // The parts are read on threads of their own, each into its own QPDF.
    const size_t used = std::min(count, size_t(m_pages));
    std::vector<std::unique_ptr<QPDF>> parts(used);
    std::vector<std::vector<QPDFObjectHandle>> pages(used);
    std::vector<QString> failures(used);
    const auto read = [&](size_t i) {
        try {
            auto part = std::make_unique<QPDF>();
            part->setSuppressWarnings(true);
            // Parsed from memory: qpdf reads a file by many seeks and small reads.
            QTemporaryFile &file = m_writers[i]->file;
            const QByteArray name = QFile::encodeName(file.fileName());
            if (const uchar *data = file.map(0, file.size())) {
                part->processMemoryFile(name.constData(), reinterpret_cast<const char *>(data),
                                        size_t(file.size()));
            } else {
                part->processFile(name.constData());
            }
            pages[i] = part->getAllPages();
            const long expected = (m_pages - long(i) + long(count) - 1) / long(count);
            if (part->anyWarnings() || long(pages[i].size()) != expected) {
                failures[i] = QStringLiteral("a part is damaged");
            }
            parts[i] = std::move(part);
        } catch (const std::exception &e) {
            failures[i] = QString::fromLocal8Bit(e.what());
        }
    };
    {
        std::vector<std::thread> readers;
        for (size_t i = 1; i < used; ++i) {
            try {
                readers.emplace_back(read, i);
            } catch (const std::system_error &) {
                read(i); // no thread to be had
            }
        }
        read(0);
        for (std::thread &reader : readers) {
            reader.join();
        }
    }
    for (const QString &failure : failures) {
        if (!failure.isEmpty()) {
            return fail(failure);
        }
    }
    try {
        // The first part becomes the whole: its pages out, then every page in print order.
        QPDF &whole = *parts.front();
        for (const QPDFObjectHandle &page : pages.front()) {
            whole.removePage(page);
        }
        for (long n = 0; n < m_pages; ++n) {
            whole.addPage(pages[size_t(n % long(count))][size_t(n / long(count))], false);
        }
        DevicePipeline pipe(out);
        QPDFWriter writer(whole);
        writer.setOutputPipeline(&pipe);
        writer.write();
        pipe.finish();
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

} // namespace lw
