#pragma once
// For tests only: with `enabled` false, PdfPageWriters joins every file through qpdf (the
// pdf-join module), the way it joins a file the quick join cannot read.

namespace lw {

void setQuickPdfJoinForTesting(bool enabled);

} // namespace lw
