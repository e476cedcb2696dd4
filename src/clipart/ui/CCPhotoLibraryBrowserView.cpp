/*
 * Shows the albums of one photo library (iPhoto, Aperture or Photos) as an outline over a picture
 * grid. An album's index ties the parts together: fillOutline stores it in each row, changeAlbum
 * turns it into grid items through itemsForAlbum, and a click saves the choice for
 * showRecentAlbum. For Photos the index counts into m_photosChoices, which fillOutline builds; for
 * the others it is the reader's own. The library is read on first need, so changeAlbum and
 * showRecentAlbum call loadPictures first. reloadLibrary drops the shared reader and fills the
 * outline anew.
 */
#include "CCPhotoLibraryBrowserView.h"

#include "CCAperture.h"
#include "CCEnvironment.h"
#include "CCPhotos.h"
#include "CCPictCatalog.h"
#include "CCiPhoto.h"
#include "UserDefaults.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <functional>

namespace lw {

namespace {

constexpr int kAlbumRole = Qt::UserRole;

using Library = CCPhotoLibraryBrowserView::Library;

// The picture a cell shows and a drag carries: the image when it is a picture file (not a
// movie), else its thumbnail.
QVariantMap gridItem(const QString &image, const QString &thumbnail, const QString &caption)
{
    const bool imageUsable = !image.isEmpty() && PictureSources::isPictureFileName(image) &&
                             QFileInfo(image).isFile();
    const QString shown = imageUsable ? image : thumbnail;
    // With neither path the empty map tells itemsForAlbum to leave the picture out.
    if (shown.isEmpty()) {
        return {};
    }
    // Without a caption, "a.b.jpg" gives the hint "a.b", as only the last suffix goes.
    return {{QStringLiteral("name"), shown},
            {QStringLiteral("hint"),
             caption.isEmpty() ? QFileInfo(shown).completeBaseName() : caption},
            {QStringLiteral("thumbnail"), thumbnail}};
}

QTreeWidgetItem *newRow(const QString &title, int album)
{
    auto *row = new QTreeWidgetItem(QStringList{title});
    row->setData(0, kAlbumRole, album);
    return row;
}

// Goes down into each child before its next sibling, so when an album stands in more than one row
// the topmost is found. Null means no row has it.
QTreeWidgetItem *findRow(QTreeWidgetItem *parent, int album)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (child->data(0, kAlbumRole).toInt() == album) {
            return child;
        }
        if (QTreeWidgetItem *found = findRow(child, album)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

CCPhotoLibraryBrowserView::CCPhotoLibraryBrowserView(Library library, QWidget *parent)
    : QWidget(parent), m_library(library)
{
    setMinimumSize(80, 50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_outline = new QTreeWidget(split);
    m_outline->setObjectName(QStringLiteral("albumOutline"));
    m_outline->setHeaderHidden(true);
    m_outline->setRootIsDecorated(true);
    m_pictCatalog = new CCPictCatalog(split);
    split->addWidget(m_outline);
    split->addWidget(m_pictCatalog);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { outlineClicked(item); });
    connect(m_outline, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item, int) { outlineClicked(item); });
}

CCPhotoLibraryBrowserView::~CCPhotoLibraryBrowserView() = default;

// Tells only that a folder or helper is set, not that it exists, so a configured library may still
// give an empty outline.
bool CCPhotoLibraryBrowserView::isConfigured(Library library)
{
    switch (library) {
    case Library::iPhoto:
        return !CCiPhoto::libraryFolderSetting().isEmpty();
    case Library::Aperture:
        return !CCAperture::libraryFolderSetting().isEmpty();
    case Library::Photos:
        return !CCPhotos::helperPathSetting().isEmpty();
    }
    return false;
}

bool CCPhotoLibraryBrowserView::loadPictures()
{
    if (m_loaded) {
        return false;
    }
    // Set whatever the reading brings: a library that gave nothing is not tried again here, only
    // through reloadLibrary.
    m_loaded = true;
    fillOutline();
    return true;
}

void CCPhotoLibraryBrowserView::reloadLibrary()
{
    switch (m_library) {
    case Library::iPhoto:
        CCiPhoto::deleteSharedInstance();
        break;
    case Library::Aperture:
        CCAperture::deleteSharedInstance();
        break;
    case Library::Photos:
        // A new reader: the helper's setting may have changed.
        CCPhotos::deleteSharedInstance();
        CCPhotos::sharedInstance().reloadData();
        break;
    }
    m_loaded = true;
    fillOutline();
}

// For Photos this is 0 until fillOutline has run, and the whole library counts as one of the
// choices.
int CCPhotoLibraryBrowserView::albumsCount() const
{
    switch (m_library) {
    case Library::iPhoto:
        return CCiPhoto::sharedInstance().albumsCount();
    case Library::Aperture:
        return CCAperture::sharedInstance().albumsCount();
    case Library::Photos:
        return int(m_photosChoices.size());
    }
    return 0;
}

QString CCPhotoLibraryBrowserView::recentKey() const
{
    switch (m_library) {
    case Library::iPhoto:
        return PictureSources::kRecentiPhotoCategory;
    case Library::Aperture:
        return PictureSources::kRecentApertureCategory;
    case Library::Photos:
        return PictureSources::kRecentPhotosCategory;
    }
    return {};
}

// Empties the grid and resets m_shown along with the rows, so no pictures stay without a row they
// belong to; choosing an album is left to the caller.
void CCPhotoLibraryBrowserView::fillOutline()
{
    m_outline->clear();
    m_shown = -1;
    m_pictCatalog->changeBySearch({}, QString());
    QTreeWidgetItem *root = m_outline->invisibleRootItem();
    if (m_library == Library::iPhoto || m_library == Library::Aperture) {
        QList<PictureSources::AlbumRow> rows;
        if (m_library == Library::iPhoto) {
            const CCiPhoto &reader = CCiPhoto::sharedInstance();
            rows = PictureSources::libraryOutline(reader.albums().items(), reader.albumsTree());
        } else {
            const CCAperture &reader = CCAperture::sharedInstance();
            rows = PictureSources::libraryOutline(reader.albums().items(), reader.albumsTree());
        }
        // A std::function, since a lambda held by `auto` cannot name itself; it captures itself by
        // reference and so must not outlive this block.
        const std::function<void(QTreeWidgetItem *, const QList<PictureSources::AlbumRow> &)>
            add = [&add](QTreeWidgetItem *parent, const QList<PictureSources::AlbumRow> &list) {
                for (const PictureSources::AlbumRow &row : list) {
                    QTreeWidgetItem *item = newRow(row.title, row.album);
                    parent->addChild(item);
                    add(item, row.children);
                }
            };
        add(root, rows);
    } else {
        CCPhotos &reader = CCPhotos::sharedInstance();
        if (!reader.isLoaded()) {
            reader.reloadData(); // a failure is logged and leaves the outline empty
        }
        m_photosChoices = PictureSources::photosChoices(
            reader.albumsTree().value_or(PropertyList()), reader.fillLibraryMenu());
        QList<QTreeWidgetItem *> parents{root};
        for (int i = 0; i < m_photosChoices.size(); ++i) {
            const PictureSources::PhotosChoice &choice = m_photosChoices.at(i);
            // The library first; the albums at their depth below it.
            const int depth = i == 0 ? 0 : choice.depth + 1;
            // Choices with depths 0, 1, 0 after the library get 1, 2, 1: before the last one the
            // stack of four is cut to two, which leaves the library as its parent.
            while (parents.size() > depth + 1) {
                parents.removeLast();
            }
            QTreeWidgetItem *item = newRow(choice.title, i);
            parents.back()->addChild(item);
            parents.push_back(item);
        }
    }
    m_outline->expandAll();
}

// Keeps the reader's order but drops pictures that have no path to show, so a grid position need
// not match a position in the album. The index is checked here only for Photos; changeAlbum checks
// it for the others.
QList<QVariantMap> CCPhotoLibraryBrowserView::itemsForAlbum(int index) const
{
    QList<QVariantMap> items;
    auto add = [&items](const QVariantMap &item) {
        if (!item.isEmpty()) {
            items.push_back(item);
        }
    };
    if (m_library == Library::iPhoto) {
        const CCiPhoto &reader = CCiPhoto::sharedInstance();
        for (const PropertyList &key : reader.imageKeys(index).items()) {
            const QString text = key.toString();
            add(gridItem(reader.imagePathForKey(text), reader.thumbPathForKey(text),
                         reader.captionForKey(text)));
        }
    } else if (m_library == Library::Aperture) {
        const CCAperture &reader = CCAperture::sharedInstance();
        for (const PropertyList &key : reader.imageKeys(index).items()) {
            const QString text = key.toString();
            QString thumbnail = reader.thumbPathForKey(text);
            if (!QFileInfo(thumbnail).isFile()) {
                thumbnail = reader.imagePathForKey(text);
            }
            add(gridItem(reader.imagePathForKey(text), thumbnail, reader.captionForKey(text)));
        }
    } else if (index >= 0 && index < m_photosChoices.size()) {
        const PropertyList keys = m_photosChoices.at(index).album.value(QStringLiteral("KeyList"));
        for (const PropertyList &record : keys.items()) {
            const QString stored = record.value(QStringLiteral("ImagePath")).toString();
            const QString image =
                stored.isEmpty() ? QString() : CCEnvironment::resolvedPathForAlias(stored);
            add(gridItem(image, record.value(QStringLiteral("ThumbPath")).toString(),
                         record.value(QStringLiteral("Caption")).toString()));
        }
    }
    return items;
}

// Loads first because for Photos albumsCount needs the filled choices. An index outside the albums
// clears the grid, m_shown and the current row. Setting the current item fires no click, so
// nothing is saved here.
void CCPhotoLibraryBrowserView::changeAlbum(int index)
{
    loadPictures();
    const bool valid = index >= 0 && index < albumsCount();
    m_shown = valid ? index : -1;
    m_pictCatalog->changeBySearch(valid ? itemsForAlbum(index) : QList<QVariantMap>(), QString());
    m_pictCatalog->verticalScrollBar()->setValue(0);
    QTreeWidgetItem *row = valid ? findRow(m_outline->invisibleRootItem(), index) : nullptr;
    m_outline->setCurrentItem(row);
}

void CCPhotoLibraryBrowserView::showRecentAlbum()
{
    loadPictures();
    const int count = albumsCount();
    // std::clamp below needs an upper bound that is not under 0, so a library without albums is
    // dealt with first.
    if (count <= 0) {
        changeAlbum(-1);
        return;
    }
    UserDefaults &defaults = UserDefaults::shared();
    if (m_library == Library::Photos) {
        changeAlbum(PictureSources::recentPhotosChoice(m_photosChoices,
                                                       defaults.string(recentKey())));
        return;
    }
    // Clamped as 64 bits before narrowing to int: with 4 albums a stored 9 gives 3 and a stored -2
    // gives 0.
    const qint64 stored = defaults.integer(recentKey(), 0);
    changeAlbum(int(std::clamp<qint64>(stored, 0, count - 1)));
}

// Runs for a click and for an activation, so a double click can save and emit more than once.
void CCPhotoLibraryBrowserView::outlineClicked(QTreeWidgetItem *item)
{
    if (!item) {
        return;
    }
    const int index = item->data(0, kAlbumRole).toInt();
    if (index < 0) {
        return; // a row of the tree the reader lists no pictures for
    }
    // The item outlives this call: rows exist only once m_loaded is set, so loadPictures inside
    // does not refill the outline.
    changeAlbum(index);
    UserDefaults &defaults = UserDefaults::shared();
    if (m_library == Library::Photos) {
        // Photos is remembered by title, which recentPhotosChoice turns back into an index.
        defaults.setString(recentKey(), item->text(0));
    } else {
        defaults.setInteger(recentKey(), index);
    }
    defaults.save();
    // Emitted last, so a receiver finds the album shown and the setting saved.
    emit albumChosen();
}

} // namespace lw
