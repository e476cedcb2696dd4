#pragma once
// PdfPageWriters: writes the pages of one PDF through several QPdfWriters, each on a thread of
// its own, and joins their files into one. Page content is compressed inside the writer, so
// with one writer the thread that lays the pages out spends about half its time in zlib; here
// it only records each page (its labels left to the writer to draw) and hands the recording
// on. Each page goes to the writer with the fewest pages waiting, so that all end together,
// and the join takes the pages back in print order: the writers' objects renumbered under one page tree, or through qpdf
// when a file does not read as QPdfWriter's. Each writer embeds its own subset of the fonts;
// the joined file keeps the first writer's document information.

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QPaintDevice;

namespace lw {

class DrawingRecording;

class PdfPageWriters
{
public:
    struct Setup {
        QSizeF paper; // points
        int resolution = 72;
        QString title;
        QString creator;
    };

    // `count` writers (at least one), each on a temporary file of its own.
    PdfPageWriters(int count, const Setup &setup);
    ~PdfPageWriters(); // stops the writers; their files go
    PdfPageWriters(const PdfPageWriters &) = delete;
    PdfPageWriters &operator=(const PdfPageWriters &) = delete;

    int count() const;
    // The next page, to the writer with the fewest pages waiting; waits while all are well
    // behind. Each writer replays recorded text with fonts of its own, so the pages may share
    // recordings (the labels a page holds).
    void addPage(std::shared_ptr<const DrawingRecording> page);
    // Ends the writers and writes the joined PDF into `out`. False with the reason in `error`
    // when a writer's file could not be written or the join failed.
    bool finish(QIODevice &out, QString *error);

private:
    struct Writer;
    std::vector<std::unique_ptr<Writer>> m_writers;
    Setup m_setup;
    long m_pages = 0;
    std::vector<int> m_order; // the writer of each page
};

} // namespace lw
