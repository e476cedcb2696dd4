#pragma once
// CCPhotoLibraryBrowserView: one photo library in the pictures pane: the album outline over a
// picture grid (CCPictCatalog, thumbnails loaded off the GUI thread). The library is one of
// the readers CCiPhoto, CCAperture and CCPhotos, read from the folder or helper its setting
// names; CCiPhotoBrowserView, CCApertureBrowserView and CCPhotosBrowserView fix the library.
// Choosing an album shows its pictures and remembers it ("RecentiPhotoCategory",
// "RecentApertureCategory" by album index, "RecentPhotosCategory" by title). Main thread only.

#include "PictureSources.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace lw {

class CCPictCatalog;

class CCPhotoLibraryBrowserView : public QWidget
{
    Q_OBJECT
public:
    enum class Library { iPhoto, Aperture, Photos };

    explicit CCPhotoLibraryBrowserView(Library library, QWidget *parent = nullptr);
    ~CCPhotoLibraryBrowserView() override;

    Library library() const { return m_library; }
    // Whether the library's setting names something (the pane shows the source only then).
    static bool isConfigured(Library library);

    QTreeWidget *albumOutline() const { return m_outline; }
    CCPictCatalog *pictCatalog() const { return m_pictCatalog; }

    // Fills the outline from the shared reader once; false when it was filled already.
    bool loadPictures();
    // Reads the library again (a new shared reader) and fills the outline again.
    void reloadLibrary();
    int albumsCount() const;
    // Shows the album at `index` of the reader's list (iPhoto, Aperture) or the choice at
    // `index` of the Photos choices; anything else empties the grid.
    void changeAlbum(int index);
    // Shows the remembered album (the first one when none is stored or it is gone).
    void showRecentAlbum();
    // The album or choice shown, -1 for none.
    int shownAlbum() const { return m_shown; }

signals:
    // The user chose an album in the outline.
    void albumChosen();

private:
    void fillOutline();
    void outlineClicked(QTreeWidgetItem *item);
    QList<QVariantMap> itemsForAlbum(int index) const;
    QString recentKey() const;

    Library m_library;
    QTreeWidget *m_outline = nullptr;
    CCPictCatalog *m_pictCatalog = nullptr;
    QList<PictureSources::PhotosChoice> m_photosChoices;
    bool m_loaded = false;
    int m_shown = -1;
};

class CCiPhotoBrowserView : public CCPhotoLibraryBrowserView
{
public:
    explicit CCiPhotoBrowserView(QWidget *parent = nullptr)
        : CCPhotoLibraryBrowserView(Library::iPhoto, parent)
    {
    }
};

class CCApertureBrowserView : public CCPhotoLibraryBrowserView
{
public:
    explicit CCApertureBrowserView(QWidget *parent = nullptr)
        : CCPhotoLibraryBrowserView(Library::Aperture, parent)
    {
    }
};

class CCPhotosBrowserView : public CCPhotoLibraryBrowserView
{
public:
    explicit CCPhotosBrowserView(QWidget *parent = nullptr)
        : CCPhotoLibraryBrowserView(Library::Photos, parent)
    {
    }
};

} // namespace lw
