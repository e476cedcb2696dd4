#pragma once
// The picture item: the map ({"name", "hint"} and an optional "image") every picture source
// hands to a picture grid. "name" is a path relative to the folder the grid is filled from (or
// an absolute movie path after kMovieFilePrefix, or the registered name of "image").

#include <QString>
#include <QVariantMap>

namespace lw {

namespace PictureItem {

inline const QString kName = QStringLiteral("name");
inline const QString kHint = QStringLiteral("hint");
inline const QString kImage = QStringLiteral("image");
inline const QString kMovieFilePrefix = QStringLiteral("QT_MOVIE_FILE");

QVariantMap make(const QString &name, const QString &hint);

// The caption under a picture and in its tool tip: the hint, or the name's last component
// without its extension when the hint is empty.
QString caption(const QVariantMap &item);

// Sorts items by compareFileDescriptors (extension rank, then hint ignoring case), stably.
void sortByFileDescriptor(QList<QVariantMap> &items);

} // namespace PictureItem

} // namespace lw
