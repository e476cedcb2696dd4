#pragma once
// What the PDF-join module (pdf-join.so) and its caller, PdfPageWriters, share: one C entry
// point that fills a table of plain functions. The module joins through qpdf the writers' files
// that the quick join cannot read; qpdf and its libraries thus stay out of every start. Only
// Qt's value types and QIODevice cross, which both sides take from the same Qt.

#include <QString>

#include <cstddef>

class QIODevice;

extern "C" {

// Raised whenever a function's meaning or the table's layout changes.
#define LW_PDF_JOIN_MODULE_VERSION 1
#define LW_PDF_JOIN_ENTRY "lw_pdf_join_module"

struct LwPdfJoinPart {
    const char *data; // the whole file in memory, or null to read it from `path`
    std::size_t size;
    const char *path; // the file's name (for qpdf's messages, and to read it without `data`)
};

struct LwPdfJoinTable {
    // Writes the parts' pages into `out` as one PDF, page n from part pagePart[n] (each part's
    // pages in their order), the first part's document information kept. False with the
    // reason in `*error`; nothing is written unless every part read as expected.
    bool (*join)(const LwPdfJoinPart *parts, std::size_t count, const int *pagePart,
                 std::size_t pages, QIODevice *out, QString *error);
};

// Fills `table` when `size` is the size of the table it knows; answers its version either way.
typedef int (*LwPdfJoinEntry)(LwPdfJoinTable *table, std::size_t size);

} // extern "C"
