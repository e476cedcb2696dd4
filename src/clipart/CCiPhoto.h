#pragma once
// Reads an iPhoto library folder copied from another computer (its "AlbumData.xml" or
// "ApertureData.xml", through the tolerant property-list reader) and answers it as a flat
// album list, an album tree and per image key the image path, thumbnail path and caption.
// Adds the albums iPhoto shows but the file lacks: "Photos", "Events" (one album per roll)
// and "Albums". The library folder is the setting "iPhotoLibraryPath" (none by default).
// A second shared reader shows movies only. Records are property-list values.

#include "PropertyList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

class CCiPhoto
{
public:
    // Reads the library in `libraryFolder` (an empty folder name reads nothing).
    explicit CCiPhoto(const QString &libraryFolder, bool videosOnly = false);

    // The shared reader of the current mode, reading the setting's library on first use.
    static CCiPhoto &sharedInstance();
    static void deleteSharedInstance();
    static bool isShowVideoOnly();
    static void setShowVideoOnly(bool videosOnly);
    static QString libraryFolderSetting();
    // The file a symbolic link (chain) leads to, otherwise the path itself.
    static QString resolvedPathForAlias(const QString &path);

    bool reloadData();
    // The library description {"Master Image List", "List of Albums"}, or nullopt (logged);
    // the file's "Archive Path" (where the library was when written) into *archivePath.
    std::optional<PropertyList> iPhotoAlbum(QString *archivePath = nullptr) const;
    // A copy whose albums list only movies; albums left without keys are removed.
    static PropertyList getMoviesOnlyiPhotoAlbum(const PropertyList &description);

    int albumsCount() const;
    QString albumName(int index) const; // null outside the list
    PropertyList albums() const;        // Null without albums
    QList<PropertyList> albumsTree() const { return m_albumsTree; }
    PropertyList getAlbumByID(qint64 albumId) const;   // Null when none
    PropertyList imageKeys(int index) const;           // Null outside the list
    QString imagePathForKey(const QString &key) const; // null when unknown
    QString thumbPathForKey(const QString &key) const; // null when unknown
    QString captionForKey(const QString &key) const;   // "" when unknown
    QStringList albumsTreeNodeNames() const;
    const std::optional<PropertyList> &description() const { return m_description; }

private:
    QList<PropertyList> iPhotoAlbumsTree();
    PropertyList imageRecord(const QString &key) const;

    QString m_libraryFolder;
    QString m_archivePath;
    bool m_videosOnly = false;
    std::optional<PropertyList> m_description;
    QList<PropertyList> m_albumsTree;
};

// "~" or "~/..." expanded with the home folder from the user database.
QString expandTildeInPath(const QString &path);
// A library copied from another computer still names its files under the folder it had there
// (`archivePath`): such a path, when missing, is answered inside `libraryFolder` instead.
// Paths outside the archive folder, or leaving it through "..", are answered unchanged.
QString rebasedLibraryPath(const QString &stored, const QString &archivePath,
                           const QString &libraryFolder);
// "ApertureData.xml" in the folder, else "AlbumData.xml", else the folder itself.
QString photoLibraryDatabasePath(const QString &folder);

} // namespace lw
