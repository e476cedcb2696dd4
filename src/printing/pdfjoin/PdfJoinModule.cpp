#include "PdfJoinModule.h"

#include "BufferedDeviceWriter.h"

#include <QIODevice>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// qpdf's output into a Qt device. qpdf writes a few bytes at a time: they are gathered into
// large writes. A failed write ends the join.
class DevicePipeline final : public Pipeline
{
public:
    explicit DevicePipeline(QIODevice &out) : Pipeline("output", nullptr), m_writer(out) {}

    void write(unsigned char const *data, size_t len) override
    {
        m_writer.write(reinterpret_cast<const char *>(data), len);
    }
    void finish() override { m_writer.finish(); }

private:
    lw::BufferedDeviceWriter m_writer;
};

bool join(const LwPdfJoinPart *given, std::size_t count, const int *pagePart, std::size_t pages,
          QIODevice *out, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    if (count == 0 || !out) {
        return fail(QStringLiteral("no parts"));
    }
    // The parts are read on threads of their own, each into its own QPDF.
    std::vector<std::unique_ptr<QPDF>> parts(count);
    std::vector<std::vector<QPDFObjectHandle>> partPages(count);
    std::vector<QString> failures(count);
    const auto read = [&](size_t i) {
        try {
            auto part = std::make_unique<QPDF>();
            part->setSuppressWarnings(true);
            // Parsed from memory where it can be: qpdf reads a file by many seeks and small
            // reads.
            if (given[i].data) {
                part->processMemoryFile(given[i].path, given[i].data, given[i].size);
            } else {
                part->processFile(given[i].path);
            }
            partPages[i] = part->getAllPages();
            const long expected = long(std::count(pagePart, pagePart + pages, int(i)));
            if (part->anyWarnings() || long(partPages[i].size()) != expected) {
                failures[i] = QStringLiteral("a part is damaged");
            }
            parts[i] = std::move(part);
        } catch (const std::exception &e) {
            failures[i] = QString::fromLocal8Bit(e.what());
        }
    };
    {
        std::vector<std::thread> readers;
        for (size_t i = 1; i < count; ++i) {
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
        for (const QPDFObjectHandle &page : partPages.front()) {
            whole.removePage(page);
        }
        std::vector<size_t> taken(count, 0);
        for (size_t n = 0; n < pages; ++n) {
            const size_t k = size_t(pagePart[n]);
            if (k >= count || taken[k] >= partPages[k].size()) {
                return fail(QStringLiteral("a page is not in its part"));
            }
            whole.addPage(partPages[k][taken[k]++], false);
        }
        DevicePipeline pipe(*out);
        QPDFWriter writer(whole);
        writer.setOutputPipeline(&pipe);
        writer.write();
        pipe.finish();
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lw_pdf_join_module(LwPdfJoinTable *table,
                                                                         std::size_t size)
{
    if (table && size == sizeof(LwPdfJoinTable)) {
        table->join = &join;
    }
    return LW_PDF_JOIN_MODULE_VERSION;
}
