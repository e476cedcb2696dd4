#pragma once
// For tests only: the PDF-pages module loaded from `path` (an absolute path) at the next use
// instead of from the program's own folder; an empty path restores that folder.

#include <QString>

namespace lw {

void setPdfPagesModuleForTesting(const QString &path);

} // namespace lw
