#pragma once
// For tests only: the network module loaded from `path` (an absolute path) at the next start of
// a fetch instead of from the program's own folder; an empty path restores that folder.

#include <QString>

namespace lw {

void setHttpFetchModuleForTesting(const QString &path);

} // namespace lw
