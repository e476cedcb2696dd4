#pragma once
// The photo lists of the photo-library import dialogs without widgets. A `PhotoLibrarySource`
// answers one library (iPhoto, Aperture or Photos reader) as albums, image keys, paths and
// captions; `PhotoLibraryGrid` lists the photos of chosen albums narrowed by a caption filter and
// turns a selection of listed cells into the records the dialogs hand out. Records cover at most
// `kMaxRecords` cells; a larger selection is reported through `capped` so the user is told.

#include "PropertyList.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace lw {

class CCAperture;
class CCiPhoto;

class PhotoLibrarySource
{
public:
    enum class Kind { IPhoto, Aperture, Photos };

    virtual ~PhotoLibrarySource() = default;
    virtual Kind kind() const = 0;
    virtual bool reloadData() = 0;
    virtual int albumsCount() const = 0;
    virtual QList<PropertyList> albums() const = 0; // the flat album list
    virtual QList<PropertyList> albumsTree() const = 0;
    virtual QString albumName(int index) const = 0;
    virtual PropertyList imageKeys(int index) const = 0;
    virtual QString imagePathForKey(const QString &key) const = 0;
    virtual QString thumbPathForKey(const QString &key) const = 0;
    virtual QString captionForKey(const QString &key) const = 0;
    // Why the last reload failed (empty when it did not or the reader keeps no text).
    virtual QString lastError() const { return {}; }

    // Position of an album record (a tree node) in the album list, or -1.
    int indexOfAlbum(const PropertyList &album) const;
    // The first album whose "AlbumId" has this value; Null when none.
    PropertyList albumById(qint64 id) const;
};

// Over the shared readers (or a reader a test makes); the reader is not owned.
class IPhotoLibrarySource : public PhotoLibrarySource
{
public:
    explicit IPhotoLibrarySource(CCiPhoto *reader = nullptr) : m_reader(reader) {}
    Kind kind() const override { return Kind::IPhoto; }
    bool reloadData() override;
    int albumsCount() const override;
    QList<PropertyList> albums() const override;
    QList<PropertyList> albumsTree() const override;
    QString albumName(int index) const override;
    PropertyList imageKeys(int index) const override;
    QString imagePathForKey(const QString &key) const override;
    QString thumbPathForKey(const QString &key) const override;
    QString captionForKey(const QString &key) const override;

private:
    CCiPhoto &reader() const;
    CCiPhoto *m_reader;
};

class ApertureLibrarySource : public PhotoLibrarySource
{
public:
    explicit ApertureLibrarySource(CCAperture *reader = nullptr) : m_reader(reader) {}
    Kind kind() const override { return Kind::Aperture; }
    bool reloadData() override;
    int albumsCount() const override;
    QList<PropertyList> albums() const override;
    QList<PropertyList> albumsTree() const override;
    QString albumName(int index) const override;
    PropertyList imageKeys(int index) const override;
    QString imagePathForKey(const QString &key) const override;
    // The thumbnail, or the image itself when the photo has none.
    QString thumbPathForKey(const QString &key) const override;
    QString captionForKey(const QString &key) const override;

private:
    CCAperture &reader() const;
    CCAperture *m_reader;
};

// The Photos library from its helper's description. Albums are listed depth first (the
// outline's row order); a photo's key is "ALBUM:ITEM" (positions in that list and in the
// album's "KeyList"); records without "ThumbPath" are not listed. A reload runs the helper
// through a reader of its own, so `load` may run on a worker thread and `adopt` on the
// owner's thread takes its result; a failure keeps the albums held before.
class PhotosLibrarySource : public PhotoLibrarySource
{
public:
    struct LoadResult {
        bool ok = false;
        std::optional<PropertyList> tree;
        QString error;
    };

    // `helperPath` null: the setting "PhotosLibraryHelperPath" at each reload.
    explicit PhotosLibrarySource(const QString &helperPath = QString()) : m_helperPath(helperPath)
    {
    }
    Kind kind() const override { return Kind::Photos; }
    bool reloadData() override;
    int albumsCount() const override { return int(m_albums.size()); }
    QList<PropertyList> albums() const override { return m_albums; }
    QList<PropertyList> albumsTree() const override;
    QString albumName(int index) const override;
    PropertyList imageKeys(int index) const override;
    // "ImagePath" through aliases, "QT_MOVIE_FILE" before a movie's.
    QString imagePathForKey(const QString &key) const override;
    QString thumbPathForKey(const QString &key) const override;
    QString captionForKey(const QString &key) const override;
    QString lastError() const override { return m_lastError; }

    // Runs the helper; touches nothing shared but `stopCheck`, safe on any thread.
    static LoadResult load(const QString &helperPath, int timeoutMs,
                           const std::function<bool()> &stopCheck = {});
    // The runner's stop flag, to hand to `load`; made on the owner's thread.
    static std::function<bool()> runnerStopCheck();
    QString helperPath() const;
    bool adopt(const LoadResult &result);

private:
    PropertyList record(const QString &key) const;

    QString m_helperPath;
    std::optional<PropertyList> m_tree;
    QList<PropertyList> m_albums;
    QString m_lastError;
};

class PhotoLibraryGrid
{
public:
    static constexpr int kMaxRecords = 10000;

    struct Entry {
        QString key;
        int albumIndex = -1;
        QString caption;
        QString thumbnail; // may be empty: the cell shows no picture
    };
    struct Records {
        QList<QVariantMap> records;
        int selectedPhotos = 0; // selected cells holding a photo
        bool capped = false;    // more than kMaxRecords photos were selected
    };

    explicit PhotoLibraryGrid(const PhotoLibrarySource *source) : m_source(source) {}

    // Lists the photos of the albums at these positions (ascending), keeping those whose
    // caption contains `filter` (case ignored; an empty filter keeps all). A photo in two
    // listed albums is listed twice. With `videosOnly` only movies are listed, and the records
    // of getImageNames carry the caption under "Name" instead of "Title".
    void changeAlbum(std::vector<int> albumIndexes, const QString &filter,
                     bool videosOnly = false);
    void clear() { m_entries.clear(); }
    int numberOfImages() const { return int(m_entries.size()); }
    const QList<Entry> &entries() const { return m_entries; }

    // Records of the selected cells (indexes into the list; others are skipped), first
    // kMaxRecords only: {"Album Name", "Title"} per photo; {"Image Path", "Title"} per photo
    // that has a file.
    Records getImageNames(const std::vector<int> &selected) const;
    Records getImagesDictionary(const std::vector<int> &selected) const;
    QStringList selectedImageKeys(const std::vector<int> &selected) const;

    // Position of the album holding `key` under `album` ("Regular"/"Event" itself, the "Photos"
    // album through the first regular album, others through their "Folders"), or -1.
    int albumIndexOfSelectedImage(const QString &key, const PropertyList &album) const;

private:
    template<typename Make>
    Records collect(const std::vector<int> &selected, Make make) const;

    const PhotoLibrarySource *m_source;
    bool m_videosOnly = false;
    QList<Entry> m_entries;
};

} // namespace lw
