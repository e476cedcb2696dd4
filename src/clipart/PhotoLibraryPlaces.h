#pragma once
// PhotoLibraryPlaces: where the photo libraries are, as the user chooses them. Each library
// source of the pictures pane (Photos, iPhoto, Aperture) has one setting: the iPhoto and
// Aperture library folders, the Photos helper program. Open panes hear of a new place. A place is checked before it is kept:
// a folder must read as a library with albums, the helper must be a program. Keeping a place
// drops the shared reader, so the next use reads the new library. Main thread only.

#include <QString>

namespace lw::PhotoLibraryPlaces {

// The setting of a source identifier (PictureSources::kPhotos, kiPhoto, kAperture); empty
// for any other source.
QString settingKey(const QString &source);
// "Photos", "iPhoto" or "Aperture".
QString libraryName(const QString &source);
// The Photos helper is a program; the other two are folders.
bool isFolder(const QString &source);

QString place(const QString &source);
// Why `path` cannot serve as the source's library, in a sentence; empty when it can.
QString problemWith(const QString &source, const QString &path);
// Posted with the source identifier as object when a place is kept.
inline const QString kPlaceDidChange = QStringLiteral("PhotoLibraryPlaceDidChange");
// Keeps the place (saved at once), drops the source's shared reader and posts the change.
void setPlace(const QString &source, const QString &path);

} // namespace lw::PhotoLibraryPlaces
