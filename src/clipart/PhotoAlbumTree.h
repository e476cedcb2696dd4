#pragma once
// The album tree shared by the photo-library readers: album records (property-list
// dictionaries with "AlbumId", "Parent", "AlbumName", "KeyList") linked by "Parent" into
// nodes carrying their children under "Folders". Records are values, so each node holds its
// subtree; a record whose "Parent" matches no album (or that sits in a cycle) stays out of the
// tree.

#include "PropertyList.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace lw::photoalbums {

// The numeric value of an id-like entry (integer, real, boolean or numeric text).
std::optional<double> numericValue(const PropertyList &value);

// Replaces every record of `albums` by a copy with its "Folders" (children in list order,
// recursively) and answers the roots. A record is a root when `isRoot` says so; otherwise
// its parent is the first other record whose "AlbumId" equals its "Parent" numerically.
QList<PropertyList> buildTree(QList<PropertyList> &albums,
                              const std::function<bool(const PropertyList &)> &isRoot);

// Names of all nodes, depth first, four blanks per level below the roots.
QStringList nodeNames(const QList<PropertyList> &roots);
void recursiveAddNodeNames(const PropertyList &album, QStringList &names, const QString &prefix);

} // namespace lw::photoalbums
