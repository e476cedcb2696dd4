#pragma once
// Reads an Aperture library folder copied from another computer ("ApertureData.xml", read by
// the strict property-list reader) in the same shape as CCiPhoto: flat album list, album tree
// and per image key the master image's path, the thumbnail path and the caption. The library
// folder is the setting "ApertureLibraryPath" (none by default). Once a library of version 2
// or older has been read, the run keeps the version-2 rules (`isAperture2`).

#include "PropertyList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

class CCAperture
{
public:
    explicit CCAperture(const QString &libraryFolder);

    static CCAperture &sharedInstance();
    static void deleteSharedInstance();
    static QString libraryFolderSetting();
    static bool isAperture2();
    static void resetAperture2ForTesting();

    bool reloadData();
    std::optional<PropertyList> apertureAlbum() const; // nullopt when unreadable (not logged)

    int albumsCount() const;
    QString albumName(int index) const;
    PropertyList albums() const; // Null without albums
    QList<PropertyList> albumsTree() const { return m_albumsTree; }
    PropertyList imageKeys(int index) const; // keys with an image record only; Null outside
    QString imagePathForKey(const QString &key) const;
    QString thumbPathForKey(const QString &key) const;
    QString captionForKey(const QString &key) const;
    QStringList albumsTreeNodeNames() const;

private:
    QList<PropertyList> apertureAlbumsTree();
    PropertyList imageRecord(const QString &key) const;
    QString archivePath() const;

    QString m_libraryFolder;
    std::optional<PropertyList> m_description;
    QList<PropertyList> m_albumsTree;
};

} // namespace lw
