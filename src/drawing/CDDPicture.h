#pragma once
// CDDPicture: the picture value of the document model (the picture element, picture fills of
// shapes and table cells, masks). It couples an image (CDDPictureImage, shared) with the text
// that says where it comes from: its data reference (normally the path of a temporary copy or
// a package file) and the name the image is registered under ("PREFIX_FILE…",
// "PREFIX_URL_NEED_LOAD …", "PREFIX_URL_LOADED …", "FULLSIZE_…", "PREFIX_MASK…"). It also holds
// an optional source (crop) rectangle, the description of a linked item and the screen cache
// of its drawing. Archiving is in CDDArchive's SetData/GetData (CDDPictureArchive.cpp), drawing
// in CDDPictureDraw.cpp.
//
// Units: the source rectangle is in points of the image measured from its lower-left corner,
// y upwards; frames are model points (y down); angles radians.
// Ownership: the image is shared (its registered name is cleared when its last owner lets it
// go); the cache and the linked-item values are owned, and so is the running download. A
// "PREFIX_URL_NEED_LOAD" placeholder is downloaded only once it is drawn on screen (opening a
// document fetches nothing), over http or https through HttpFetch; until a downloaded image of
// the loaded name is registered the placeholder stays (CDDPictureWeb.cpp).

#include "CDDBezierPath.h"
#include "CDDColor.h"
#include "CDDPen.h"
#include "CDDPictureImage.h"
#include "CDDString.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace lw {

class CDDDrawer;
class HttpFetch;

// Where the picture code finds the folders and services of the application layer. The
// defaults work on Paths alone; the application installs its own (CCEnvironment).
struct CDDPictureEnvironment {
    std::function<QString()> tempPath;          // the run's folder of temporary copies
    std::function<QString()> clipArtPath;       // the user's clip art
    std::function<QString()> bundleClipArtPath; // the application's clip art
    std::function<QString()> maskPath;
    std::function<QString()> vignettaPath;
    // The clip-art picture of that name at full size, registered as "FULLSIZE_<name>".
    std::function<QImage(const QString &)> loadFullSizedImage;
    std::function<bool()> saveAsTemplate; // "FTSaveAsTemplate"
    std::function<QString()> tempFileGUID;
};

class CDDPicture
{
public:
    // Name prefixes of registered images.
    static const QString kPrefixFile;        // "PREFIX_FILE"
    static const QString kPrefixUrl;         // "PREFIX_URL"
    static const QString kPrefixUrlNeedLoad; // "PREFIX_URL_NEED_LOAD"
    static const QString kPrefixUrlLoaded;   // "PREFIX_URL_LOADED"
    static const QString kPrefixFullSize;    // "FULLSIZE_"
    static const QString kPrefixMask;        // "PREFIX_MASK"
    // Posted with the source URL text when a download ends.
    static const QString kImageHasLoadedNotification; // "ImageHasLoadedFromInternet"

    // Filling modes.
    enum { kFillingStretch = 0, kFillingFill = 1, kFillingFit = 2 };
    // Placing modes with a meaning of their own.
    enum { kPlacingTile = 1, kPlacingCover = 3 };

    CDDPicture();
    explicit CDDPicture(CDDPictureImagePtr image);
    CDDPicture(const CDDPicture &other);
    ~CDDPicture();
    // Takes the other's image (through setData), data reference and linked-item data; not its
    // source rectangle, linked-item key or cache.
    CDDPicture &operator=(const CDDPicture &other);

    const CDDPictureImagePtr &getData() const { return m_image; }
    void setData(CDDPictureImagePtr image);
    // A downloaded image replacing the placeholder: the source rectangle follows the size.
    void setLoadedImage(CDDPictureImagePtr image);
    bool isLoading() const { return m_loading; }

    const CDDString &getDataRef() const { return m_dataRef; }
    void setDataRef(const CDDString &ref) { m_dataRef = ref; }

    void setSrcRect(double x, double y, double width, double height);
    bool hasSrcRect() const { return m_hasSrcRect; }
    QRectF srcRect() const { return m_srcRect; }

    double getImageSizeX() const;
    double getImageSizeY() const;
    // UTF-8 texts of the source and web-page URLs; null when none.
    QByteArray getURL() const { return m_url; }
    QByteArray getWebSiteURL() const { return m_webSiteUrl; }
    // The first blank-separated part of the image's name.
    QByteArray getPrefix() const;
    double rescaleFactor() const;
    bool isNeedsRescale() const { return false; }

    // The name a downloaded image of a "PREFIX_URL_NEED_LOAD" placeholder is registered under;
    // empty for a name without a URL part.
    static QString loadedNameFor(const QString &placeholderName);

    void UpdateNameCash();
    void updateCash() { m_cacheInvalid = true; }
    // Cache invalid and "ImageHasLoadedFromInternet" posted with the source URL.
    void updateImage();
    // Cancels a running download (the picture's object is being deleted).
    void onDelete() { cancelLoading(); }
    // Starts downloading a web placeholder's image unless it is loading or already downloaded
    // (then taken at once); nothing for other images or addresses other than http and https.
    void startWebLoading();
    // Ends a running download: loading flag cleared and the end announced.
    void cancelLoading();

    // Makes sure a copy of the referenced file is in the temporary folder; true when a valid
    // copy is there. The argument is not used.
    bool prefetchData(const CDDString *unused = nullptr);
    // Loads the image of a data reference (a file path); null when nothing loads.
    static CDDPictureImagePtr getDataFromRef(const CDDString &path);

    const QVariant &linkBackData() const { return m_linkBackData; }
    void setLinkBackData(const QVariant &data) { m_linkBackData = data; }
    const QVariant &linkBackItemKey() const { return m_linkBackKey; }
    void setLinkBackItemKey(const QVariant &key) { m_linkBackKey = key; }

    // Draws the picture into the frame (x, y, width, height); see CDDPictureDraw.cpp.
    void draw(double x, double y, double width, double height, bool masked, const CDDPicture *mask,
              bool tinted, const CDDColor *tintColor, float opacity, const CDDDrawer *drawer,
              int placingMode, double angle, bool flipX, bool flipY, float tileScale,
              CDDBezierPath *clip, int fillingMode, int compType, const CDDColor *outlineColor,
              const CDDPen *pen, bool filled, double gradientA, double gradientB,
              double gradientRadius, double gradientWidth, const CDDColor *firstColor,
              const CDDColor *secondColor, int fillType);

    // The screen cache (for tests and the canvas's statistics).
    const QImage &cachedImage() const { return m_cache; }
    int cacheBuildCount() const { return m_cacheBuilds; }

    static const CDDPictureEnvironment &environment();
    // Replaces the environment; empty members keep their defaults.
    static void setEnvironment(const CDDPictureEnvironment &environment);

    // Temporary-folder operations on the environment's temporary folder.
    static QString tempPath();
    static QString nextTempFileGUID(const QString &name, const QString &folder);
    static bool isValidateTempFileGUID(const QString &sourcePath);
    static bool copyToTempPath(const QString &sourcePath);
    // Puts `sourcePath` at `target` in the temporary folder: a file of the program's own run
    // folder (a picture unpacked from a document, never written again) is linked, not copied,
    // so its bytes are on the disk once; anything else is copied.
    static bool placeInTempPath(const QString &sourcePath, const QString &target);
    // The file of the temporary folder named like `sourcePath` (or with a "-N" the folder
    // added) that holds the same bytes; empty when none does.
    static QString sameFileInTempPath(const QString &sourcePath);

    // "Fit" and "Fill" rectangles of an image size in an area (single precision).
    // One tile in points for a picture of `pictureSize` tiled at `tileScale` (a tile's area in
    // square points) over `frame`: never narrower or lower than kMinTileShare of the frame's
    // larger side, so a frame holds a bounded number of tiles whatever the document says; empty
    // when there is nothing to tile.
    static constexpr double kMinTileShare = 1.0 / 200.0;
    static QSizeF tileSizeFor(const QSizeF &pictureSize, float tileScale, const QSizeF &frame);
    static QRectF imageRectForImage(const QSizeF &image, const QRectF &area);
    static QRectF imageRectForImageOut(const QSizeF &image, const QRectF &area);

    // The arguments of one draw call, as the two renderers take them.
    struct DrawArgs;

private:
    void drawScreen(const DrawArgs &a);
    void drawPrinter(const DrawArgs &a);
    bool ensureImage();
    void finishLoading(const QString &placeholderName, bool ok, const QByteArray &data);

    bool m_loading = false;
    std::shared_ptr<HttpFetch> m_fetch;
    CDDPictureImagePtr m_image;
    QByteArray m_url;
    QByteArray m_webSiteUrl;
    CDDString m_dataRef;

    QImage m_cache;
    bool m_cacheInvalid = true;
    int m_cacheBuilds = 0;
    CDDPictureImagePtr m_cacheMask;
    bool m_cacheFilled = false;
    bool m_cacheTinted = false;
    const CDDColor *m_cacheTint = nullptr;
    float m_cacheOpacity = 1.0f;
    int m_cacheCompType = 0;
    int m_cacheFillingMode = 0;

    bool m_hasSrcRect = false;
    QRectF m_srcRect;

    QVariant m_linkBackData;
    QVariant m_linkBackKey;
};

} // namespace lw
