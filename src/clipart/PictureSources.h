#pragma once
// PictureSources: the widget-free rules of the pictures pane. Which files of a picture folder
// are listed (alone or with every sub-folder), the folder outline (the folder, then its
// sub-folders depth first, symbolic links and document packages left out), the iPhoto album
// outline built from the reader's album-name list, the generators' depot listing, and the one
// rule that brings back the last chosen Photos album. Paths are plain file paths; main thread.

#include "CCPhotos.h"
#include "PropertyList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace lw {

namespace PictureSources {

// Source identifiers (the pane's pages) and the settings the pane keeps.
inline const QString kPhotos = QStringLiteral("photos");
inline const QString kiPhoto = QStringLiteral("iPhoto");
inline const QString kAperture = QStringLiteral("aperture");
inline const QString kCustom = QStringLiteral("custom");
inline const QString kGenerators = QStringLiteral("generators");
inline const QString kRecentPhotosCategory = QStringLiteral("RecentPhotosCategory");
inline const QString kRecentiPhotoCategory = QStringLiteral("RecentiPhotoCategory");
inline const QString kRecentApertureCategory = QStringLiteral("RecentApertureCategory");
inline const QString kRecentCustomFolderPath = QStringLiteral("RecentCustomFolderPath");
inline const QString kRecentCustomFolderCategory = QStringLiteral("RecentCustomFolderCategoty");
inline const QString kOpenRecursivelyFolders = QStringLiteral("OpenRecursivelyFolders");

// A picture file by its extension: "eps", "ps", "hpi", "pdf" or a bitmap type Qt reads, in
// any letter case.
bool isPictureFileName(const QString &name);

// The pictures of `folder` as grid items {"name": path relative to the folder, "hint": file
// name without extension}. With `recursive` every depth in case-insensitive path order, else
// the folder's own files in listing order. A symbolic link counts by its target and is left
// out when the target is missing; one leading out of the folder is listed by its own name.
QList<QVariantMap> folderPictureItems(const QString &folder, bool recursive);

// One row of the folder outline: the folder itself (level -1, its last path component), then
// each sub-folder at level 0, 1, ... with its name.
struct FolderEntry {
    QString title;
    QString path;
    int level = -1;
};
QList<FolderEntry> folderOutline(const QString &folder);

// The outline of an iPhoto or Aperture library: the reader's album tree as it nests (for
// iPhoto "Photos", "Events" with the events, "Albums" with the folders and the albums inside
// them). `album` is the index in the reader's flat list, which it answers image keys for; a
// tree node takes the first unused flat record of its "AlbumId" and "AlbumName". Flat albums
// the tree leaves out (a "Parent" naming no album) follow at the top level, or under "Albums"
// when there is one. Titles lose their leading blanks.
struct AlbumRow {
    QString title;
    int album = -1;
    QList<AlbumRow> children;
};
QList<AlbumRow> libraryOutline(const QList<PropertyList> &flatAlbums,
                               const QList<PropertyList> &tree);

// A Photos album choice: the whole library first (titled "Photos"), then the reader's menu
// entries depth first.
struct PhotosChoice {
    QString title;
    PropertyList album;
    int depth = 0;
};
QList<PhotosChoice> photosChoices(const PropertyList &libraryTree,
                                  const QList<PhotosMenuEntry> &entries);
// The choice brought back from the stored title: the first choice with that title; the
// whole library when nothing is stored or no title matches; none without choices.
int recentPhotosChoice(const QList<PhotosChoice> &choices, const QString &stored);

// The generator pictures: every picture at any depth of the user's depot, then of the
// application's, as items {"root", "name": full path, "hint"}. `topLevelCount` answers the
// number of entries directly inside both folders (a missing folder counts 0).
QList<QVariantMap> generatorItems(const QString &userDepot, const QString &appDepot,
                                  int *topLevelCount = nullptr);
int depotTopLevelCount(const QString &userDepot, const QString &appDepot);

} // namespace PictureSources

} // namespace lw
