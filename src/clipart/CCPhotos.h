#pragma once
// The Photos library through its helper program: the helper (setting
// "PhotosLibraryHelperPath", none by default) is started with one argument, the path of the
// property list it must write ("photosLibrary.plist" in the run's private temporary folder),
// and must exit with 0. The written description is a tree: albums hold "Folders" (child
// albums) and "KeyList" (item records). `menuEntries` gives the album menu without widgets.

#include "PropertyList.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lw {

// One item of the Photos album menu: a top-level album carries its own submenu, deeper
// albums follow their parent in that submenu, indented by depth.
struct PhotosMenuEntry {
    QString title;    // "AlbumName" (null for an untitled album)
    QString iconName; // "iconName", else "media_photos_album"
    int indentationLevel = 0;
    PropertyList album; // the album record itself
    bool hasSubmenu = false;
    QList<PhotosMenuEntry> submenu;
};

class CCPhotos
{
public:
    // Default bound on one run of the helper.
    static constexpr int kDefaultTimeoutMs = 120000;

    explicit CCPhotos(const QString &helperPath = QString());

    // Helper from the setting, stop check from the shared environment; loads nothing yet.
    static CCPhotos &sharedInstance();
    static void deleteSharedInstance();
    static QString helperPathSetting();
    static void resetLoadedForTesting();

    bool isLoaded() const;
    // Runs the helper and reads its output; false (with lastError()) on any failure, keeping
    // the description held before.
    bool reloadData();
    QString lastError() const { return m_lastError; }

    const std::optional<PropertyList> &albumsTree() const { return m_albumsTree; }
    int rootAlbumsCount() const;
    QList<PropertyList> rootAlbums() const;

    QList<PhotosMenuEntry> fillLibraryMenu() const;
    // Appends one entry per album of `albums` to `menu` (level -1: the top of a menu).
    static void recursiveFillSubMenu(QList<PhotosMenuEntry> &menu,
                                     const QList<PropertyList> &albums, int indentationLevel);

    // Asked between polls; true asks the helper to stop. The runner wires its stop flag here.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    QString outputPath() const;

private:
    bool fail(const QString &message);

    QString m_helperPath;
    std::optional<PropertyList> m_albumsTree;
    std::function<bool()> m_stopCheck;
    int m_timeoutMs = kDefaultTimeoutMs;
    QString m_lastError;
};

} // namespace lw
