#pragma once
// Free functions over files and the lists that name them: resolving a path through the file
// system, and the sort orders of picture files and of address-book groups. Sort functions
// answer -1, 0 or +1 as the first item comes before, with or after the second, and order
// consistently, so they are safe for std::sort.

#include <QString>
#include <QVariantMap>

namespace lw {

// The path with symbolic links, "." and ".." resolved by the file system; the path unchanged
// when it cannot be resolved (for example when it does not exist).
QString resolveSymLink(const QString &path);

// Picture-file extensions: "hpi", then "jpg", then "pdf", then every other extension; equal
// ranks (and extensions equal ignoring case) compare 0. Case is ignored throughout.
int compareFileExtensions(const QString &a, const QString &b);
// Picture items (maps with "name" and "hint"): by the extensions of their names, then by their
// hints ignoring case.
int compareFileDescriptors(const QVariantMap &a, const QVariantMap &b);
// Address-book groups by their names, ignoring case.
int compareABGroups(const QString &nameA, const QString &nameB);

} // namespace lw
