/*
 * Brings pictures and pasted text into the document from the file prompt, the picture catalog, the
 * web and the pasteboard. Each source is first turned into a picture image, which then makes a new
 * picture through insertImage, replaces a selected one through replaceImage or fills a shape
 * through setFillImage. The image's name matters along the way, because the reference to a private
 * file copy is derived from it. Web pictures arrive later through a callback, and m_downloads
 * keeps their downloads alive until then. Undo steps are registered with this object as their
 * target.
 */
#include "PictureCommands.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CCEnvironment.h"
#include "CCMainWindowController.h"
#include "CDDPicture.h"
#include "CFTCoreView.h"
#include "CFTPicture.h"
#include "CFTText.h"
#include "DocumentWindow.h"
#include "FTImageHelpers.h"
#include "FTModelNotifications.h"
#include "ObjectCommands.h"
#include "Pasteboard.h"
#include "PicturePlacement.h"
#include "PicturePrompts.h"
#include "RtfCodec.h"
#include "Strings.h"
#include "WebPictureDownload.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include "UndoManager.h"

#include <QFileInfo>

namespace lw {

namespace {

const QString kInsertImage = QStringLiteral("insertImage:");
const QString kReplaceImage = QStringLiteral("replaceImage:");

// What a picture shows and where its file copy lies, for undo.
struct PictureContent {
    CDDPictureImagePtr image;
    CDDString dataRef;
};

// The picture fill of a shape, for undo.
struct ShapeFill {
    bool filled = false;
    fillType type = fillTypeColor;
    // Null when the shape has no picture fill; applyFill then restores only the flag and the type.
    CDDPictureImagePtr image;
};

ShapeFill fillOf(CFTComponent *shape)
{
    ShapeFill fill{shape->IsFilled(), shape->GetFillingType(), nullptr};
    if (auto *picture = dynamic_cast<CFTPicture *>(shape->GetFTFillingPicture())) {
        fill.image = picture->pictureImage();
    }
    return fill;
}

void applyFill(CFTComponent *shape, const ShapeFill &fill)
{
    if (fill.image) {
        shape->SetFillingPicture(fill.image->bitmap(), CDDString());
    }
    // The flag and the type are set after the picture, so the saved values are the ones that
    // remain.
    shape->SetFilled(fill.filled);
    shape->SetFillingType(fill.type);
    // The bitmap above made the holder; the shared image keeps PDF pictures vector.
    if (auto *picture = dynamic_cast<CFTPicture *>(shape->GetFTFillingPicture());
        picture && fill.image) {
        picture->setPictureImage(fill.image);
    }
}

} // namespace

PictureCommands::PictureCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
{
}

PictureCommands::~PictureCommands()
{
    // The undo steps capture this object, so they must go before it does. Without a document the
    // undo manager is not asked for.
    if (window().document()) {
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

bool PictureCommands::respondsToAction(const QString &selector) const
{
    return selector == kInsertImage || selector == kReplaceImage;
}

bool PictureCommands::validateAction(const QString &selector, QAction *)
{
    return (selector == kInsertImage || selector == kReplaceImage) && window().ftView() != nullptr;
}

void PictureCommands::performAction(const QString &selector, QAction *action)
{
    if (selector == kInsertImage) {
        insertImage();
    } else if (selector == kReplaceImage) {
        // An action without the map or without its imageName entry gives an empty name, for which
        // nothing happens.
        const QString name =
            actionRepresentedObject(action).toMap().value(QStringLiteral("imageName")).toString();
        replaceOrInsertCatalogImage(name);
    }
}

void PictureCommands::replaceOrInsertCatalogImage(const QString &name)
{
    CFTCoreView *view = window().ftView();
    if (name.isEmpty() || !view) {
        return;
    }
    // Web references are handled first, as their picture is not at hand yet; the rest of this
    // method needs the image at once.
    if (WebPictureDownload::isWebReference(name)) {
        placeWebPicture(name, pageCentre(), true);
        return;
    }
    // A catalog picture: a file outside the clip art, else a name inside the clip-art folder
    // (its PDF kept as vector graphics); a name leading out of the folder loads nothing.
    CDDPictureImagePtr image;
    if (name.startsWith(CDDPicture::kPrefixFile)) {
        image = imageOfFile(name.mid(CDDPicture::kPrefixFile.size()));
    } else {
        const QString folder = QDir::cleanPath(CCEnvironment::clipArtPath());
        const QString path = QDir::cleanPath(QDir(folder).filePath(name));
        // Cleaning the path resolves ".." before the test. With the folder "/art", the name
        // "../x.pdf" becomes "/x.pdf" and fails; the added slash also keeps "/artwork/x.pdf" from
        // passing as a path inside "/art".
        if (!folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'))) {
            image = imageOfFile(path);
        }
        // This fallback serves catalog names only; a name with the file prefix that cannot be read
        // is not tried again.
        if (!image || !image->isValid()) {
            image = CDDPictureImage::fromImage(CCEnvironment::loadFullSizedImage(name));
        }
    }
    if (!image || !image->isValid()) {
        qWarning().noquote() << QStringLiteral("No ClipArt image reference '%1' found").arg(name);
        return;
    }
    window().hideInternet();
    const auto &selected = view->selection();
    // Exactly one selected picture is replaced. With nothing, several objects or another kind of
    // object selected, a new picture goes to the page centre.
    if (selected.size() == 1 && dynamic_cast<CFTPicture *>(selected.front())) {
        replaceImage(selected.front(), image);
        return;
    }
    insertImage(image, pageCentre());
}

// True means that the download has started, not that a picture was placed; success or failure
// after that shows only in the callback. With intoSelection the picture may replace a selected
// one, otherwise it is inserted at the point.
bool PictureCommands::placeWebPicture(const QString &reference, const QPointF &point,
                                      bool intoSelection)
{
    auto download = std::make_unique<WebPictureDownload>();
    // The callback uses this plain pointer only to find its own entry in m_downloads, which holds
    // the ownership.
    WebPictureDownload *running = download.get();
    QString refused;
    const bool started = running->start(
        reference,
        [this, running, reference, point, intoSelection](const QImage &bitmap,
                                                         const QString &error) {
            // The download goes once this callback has run (it is its last act).
            std::unique_ptr<WebPictureDownload> done;
            for (auto it = m_downloads.begin(); it != m_downloads.end(); ++it) {
                if (it->get() == running) {
                    done = std::move(*it);
                    m_downloads.erase(it);
                    break;
                }
            }
            // The callback is called by the download itself, so deleting the download here would
            // destroy an object still in use. The queued call deletes it from the event loop,
            // after the callback has returned.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [d = done.release()] { delete d; },
                Qt::QueuedConnection);
            // This comes after the entry was taken from the list, so a failed download is released
            // as well.
            if (bitmap.isNull()) {
                showDownloadFailure(error);
                return;
            }
            CDDPictureImagePtr image = CDDPictureImage::fromImage(bitmap);
            // The name is set before the picture is placed, because insertImage and replaceImage
            // derive the file reference from it.
            image->setName(CDDPicture::loadedNameFor(reference));
            // The selection is judged now: it may have changed while the picture came.
            CFTCoreView *view = window().ftView();
            // The view may have gone during the download; the picture is then dropped without a
            // message.
            if (!view) {
                return;
            }
            const auto &selected = view->selection();
            UndoManager &undo = window().undoManager();
            if (intoSelection && selected.size() == 1 &&
                dynamic_cast<CFTPicture *>(selected.front())) {
                replaceImage(selected.front(), image);
                undo.setActionName(Strings::cc(QStringLiteral("Replace")));
            } else if (insertImage(image, point)) {
                undo.setActionName(Strings::cc(QStringLiteral("Insert")));
            }
            boundsMayHaveChanged();
            // The strip below the canvas names the page the picture came from.
            window().showInternet();
        },
        &refused);
    // A refused start leaves its reason in the string, and the download is destroyed on return
    // because it has not joined the list.
    if (!started) {
        showDownloadFailure(refused.isEmpty() ? QStringLiteral("The download could not start.")
                                              : refused);
        return false;
    }
    m_downloads.push_back(std::move(download));
    return true;
}

void PictureCommands::showDownloadFailure(const QString &reason) const
{
    qWarning().noquote() << QStringLiteral("Web picture not placed: %1").arg(reason);
    PicturePrompts::shared().showRefusal(
        window().window(), QStringLiteral("The picture could not be downloaded."), reason);
}

QPointF PictureCommands::pageCentre() const
{
    const CFTCoreView *view = window().ftView();
    // In document coordinates: a page of 600 by 800 gives (300, 400). Without a view the result is
    // (0, 0).
    return view ? QPointF(view->getDocumentSizeX() / 2.0, view->getDocumentSizeY() / 2.0)
                : QPointF();
}

void PictureCommands::insertImage()
{
    const QList<QUrl> urls = PicturePrompts::shared().askPictureFiles(window().window());
    // An empty list means that no file was chosen, which is not an error and shows no message.
    if (urls.isEmpty()) {
        return;
    }
    // Only the first chosen file is used, and the undo step is named only when a picture was
    // really inserted.
    if (makeNewImageFromURL(urls.first(), pageCentre())) {
        window().undoManager().setActionName(Strings::cc(QStringLiteral("Insert")));
    } else {
        PicturePrompts::shared().showRefusal(
            window().window(),
            QStringLiteral("The file \"%1\" could not be inserted.")
                .arg(urls.first().fileName()),
            QStringLiteral("It is not a picture, or it cannot be read."));
    }
}

// Returns the new picture, or null when the image is invalid, there is no view or the object
// commands do not take it.
CFTPicture *PictureCommands::insertImage(const CDDPictureImagePtr &image, const QPointF &point)
{
    CFTCoreView *view = window().ftView();
    if (!image || !image->isValid() || !view) {
        return nullptr;
    }
    auto *picture = new CFTPicture(CDDPicture(image));
    // A provisional frame; the real one is set below, once placedRect has worked it out from the
    // image size, the page size and the point.
    picture->SetOrigin(1.0, 1.0);
    picture->SetSize(1.0, 1.0);

    // A picture from a file refers to a private copy of it, so that the document does not
    // depend on the file staying where it was.
    const QString source =
        PicturePlacement::referencedPath(image->name(), CCEnvironment::clipArtPath());
    if (!source.isEmpty()) {
        const QString fileName = QFileInfo(source).fileName();
        QString reference;
        // A source that already counts as a temporary file keeps its own file name as the
        // reference; any other source gets a new name from nextTempFileGUID.
        if (CCEnvironment::isValidateTempFileGUID(source)) {
            CCEnvironment::removeFilePathFromTempPath(source);
            reference = fileName;
        } else {
            reference = CCEnvironment::nextTempFileGUID(fileName, CCEnvironment::tempPath());
        }
        // A copy that fails leaves the reference all the same: saving falls back to the image.
        CCEnvironment::copyFilePathToTempFilePath(source, reference);
        picture->setDataRef(CDDString(reference));
    }

    const QRectF rect = PicturePlacement::placedRect(
        image->size(), QSizeF(view->getDocumentSizeX(), view->getDocumentSizeY()), point);
    picture->SetOrigin(rect.x(), rect.y());
    picture->SetSize(rect.width(), rect.height());
    view->setCropMode(false);
    ObjectCommands *objects = objectCommands();
    // Once insertObject accepts the picture it no longer belongs to this method. If it is refused,
    // or there are no object commands, it has to be deleted here.
    if (!objects || !objects->insertObject(picture)) {
        delete picture;
        return nullptr;
    }
    return picture;
}

// Loads a picture by absolute path, or returns null if the path is not a readable file or the file
// holds no valid picture. The image is named with the file prefix and the path.
CDDPictureImagePtr PictureCommands::imageOfFile(const QString &path)
{
    const QFileInfo info(path);
    // Regular files only: opening a named pipe or a device would block or never end.
    if (path.isEmpty() || !info.isAbsolute() || !info.isFile() || !info.isReadable()) {
        return nullptr;
    }
    const QString name = CDDPicture::kPrefixFile + path;
    // A valid image already known under this name is returned without reading the file again.
    if (CDDPictureImagePtr cached = CDDPictureImage::named(name); cached && cached->isValid()) {
        return cached;
    }
    CDDPictureImagePtr image = CDDPictureImage::fromFile(path);
    if (!image || !image->isValid()) {
        return nullptr;
    }
    // The same name serves the lookup above and later tells insertImage and replaceImage which
    // file to copy.
    image->setName(name);
    return image;
}

bool PictureCommands::makeNewImageFromURL(const QUrl &url, const QPointF &point)
{
    // Only local files are read here; any other URL is reported as a failure.
    if (!url.isValid() || !url.isLocalFile()) {
        return false;
    }
    return makeNewImageFromContentsOfFile(url.toLocalFile(), point);
}

bool PictureCommands::makeNewImageFromContentsOfFile(const QString &path, const QPointF &point)
{
    const CDDPictureImagePtr image = imageOfFile(path);
    return image && insertImage(image, point);
}

// Tries the sources in a fixed order: a catalog name, a data reference, file names and last the
// pasteboard's bitmap. The image goes into the target or the shape if one is given, else into a
// new picture at the point.
bool PictureCommands::makeNewImageFromPasteboard(const Pasteboard &board, const QPointF &point,
                                                 CFTComponent *target, CFTComponent *shape,
                                                 bool isShape)
{
    // Only a picture or a shape takes the image; any other target gets a new picture instead.
    if (!shape && !dynamic_cast<CFTPicture *>(target)) {
        target = nullptr;
        isShape = false;
    }
    // The shape comes before the target when both are given. Callers below use this only when
    // target or isShape is set.
    const auto putIntoTarget = [&](const CDDPictureImagePtr &image) {
        if (shape) {
            setFillImage(shape, image);
        } else if (target) {
            replaceImage(target, image);
        }
    };

    // A catalog picture, by name.
    const QString catalogName = board.string(Pasteboard::kNamedImageType);
    // A web search result: its full picture arrives later and is placed at the point.
    if (WebPictureDownload::isWebReference(catalogName)) {
        // False keeps the current selection out of it: a dropped or pasted web picture becomes a
        // new one.
        return placeWebPicture(catalogName, point, false);
    }
    if (!catalogName.isEmpty()) {
        CDDPictureImagePtr image =
            CDDPictureImage::fromImage(CCEnvironment::loadFullSizedImage(catalogName));
        // The catalog is asked first, then the images known by name. If neither has a valid
        // picture, the code goes on to the other pasteboard types.
        if (!image || !image->isValid()) {
            image = CDDPictureImage::named(catalogName);
        }
        if (image && image->isValid()) {
            if (target || isShape) {
                putIntoTarget(image);
            } else {
                insertImage(image, point);
            }
            return true;
        }
    }

    CDDPictureImagePtr image;
    QString referenceName;
    const QString reference = board.string(Pasteboard::kDataRefType);
    if (!reference.isEmpty()) {
        referenceName = CDDPicture::kPrefixFile + reference;
        // The referenced image is looked up by name only; when it is not known, the file names or
        // the bitmap below supply the picture.
        image = CDDPictureImage::named(referenceName);
    }

    if (!image && board.hasFileNames()) {
        const QStringList files = board.fileNames();
        // Several files become separate new pictures, even when a target or a shape was given.
        if (files.size() > 1) {
            QPointF at = point;
            bool made = false;
            for (const QString &file : files) {
                if (const CDDPictureImagePtr each = imageOfFile(file)) {
                    // insertImage stands on the left of the "or" so that it runs for each file;
                    // with made first, the loop would stop inserting after one success.
                    made = insertImage(each, at) != nullptr || made;
                    // Each readable file moves the next one on, so from (100, 100) the second
                    // lands at (110, 110). An unreadable file uses up no step.
                    at += QPointF(10.0, 10.0);
                }
            }
            boundsMayHaveChanged();
            return made;
        }
        // A single file that cannot be read ends in failure below; the bitmap is tried only when
        // there are no file names.
        image = imageOfFile(files.first());
    } else if (!image) {
        const QImage bitmap = createImageWithPasteboard(board.mimeData());
        image = bitmap.isNull() ? nullptr : CDDPictureImage::fromImage(bitmap);
    }

    if (!image || !image->isValid()) {
        boundsMayHaveChanged();
        return false;
    }
    // A nameless image, such as one from the bitmap, takes over the reference, so that the file it
    // points to can still be found. An image that has a name keeps it.
    if (!referenceName.isEmpty() && image->name().isEmpty()) {
        image->setName(referenceName);
    }
    if (target || isShape) {
        putIntoTarget(image);
    } else if (!insertImage(image, point)) {
        return false;
    }
    boundsMayHaveChanged();
    return true;
}

bool PictureCommands::makeNewTextFromPasteboard(const Pasteboard &board, const QPointF &point)
{
    if (!window().ftView()) {
        return false;
    }
    std::optional<AttributedString> rich;
    // Both names for RTF are tried in turn. Text that does not decode or is empty is reset, so
    // that the next type or the plain text gets its chance.
    for (const QString &type : {Pasteboard::kRtfType, QStringLiteral("application/rtf")}) {
        if (board.hasType(type)) {
            rich = RtfCodec::fromRtf(board.data(type));
            if (rich && !rich->isEmpty()) {
                break;
            }
            rich.reset();
        }
    }
    const QString plain = rich ? QString() : board.string(Pasteboard::kTextType);
    if (!rich && plain.isEmpty()) {
        return false;
    }
    auto *text = new CFTText(point.x(), point.y(), nullptr, false);
    text->setNeedAutoExpand(true);
    if (rich) {
        text->SetAttributedString(*rich);
    } else {
        text->SetString(CDDString(plain));
    }
    // The text must have its final size before the move, which shifts it by its own height: made
    // at y 200 with a height of 30, it goes to y 170.
    text->ExpandByText();
    // The text's last line ends at the point.
    text->Move(0.0, -text->GetSizeY(), window().ftView());
    ObjectCommands *objects = objectCommands();
    // As with pictures, text that is not taken over must be deleted here.
    if (!objects || !objects->insertObject(text)) {
        delete text;
        return false;
    }
    return true;
}

void PictureCommands::replaceImage(CFTComponent *object, const CDDPictureImagePtr &image)
{
    auto *picture = dynamic_cast<CFTPicture *>(object);
    if (!picture || !image) {
        return;
    }
    // Taken before anything changes, as the undo step needs the old image and the old reference.
    const PictureContent before{picture->pictureImage(), picture->getDataRef()};
    window().undoManager().registerUndo(this, [this, picture, before] {
        // This call registers the opposite step, which serves as the redo. It also derives a
        // reference of its own, so the saved one must be put back after it.
        replaceImage(picture, before.image);
        picture->setDataRef(before.dataRef);
    });
    // The frame stays: the new image fills the area the old one had.
    picture->setDataWithoutChangingBounds(image, false);
    const QString source =
        PicturePlacement::referencedPath(image->name(), CCEnvironment::clipArtPath());
    // An image without a source file clears the reference, so that the old picture's file is not
    // kept by mistake. A temporary file is used under its own name, and any other source is copied
    // below and its reference replaced.
    picture->setDataRef(CDDString(source.isEmpty() ? QString() : QFileInfo(source).fileName()));
    if (!source.isEmpty() && !CCEnvironment::isValidateTempFileGUID(source)) {
        const QString copy = CCEnvironment::nextTempFileGUID(QFileInfo(source).fileName(),
                                                             CCEnvironment::tempPath());
        CCEnvironment::copyFilePathToTempFilePath(source, copy);
        picture->setDataRef(CDDString(copy));
    }
    window().invalidateObject(picture);
}

void PictureCommands::setFillImage(CFTComponent *shape, const CDDPictureImagePtr &image)
{
    if (!shape || !image) {
        return;
    }
    const ShapeFill before = fillOf(shape);
    // Undo puts back the flag, the type and the image together through applyFill, since
    // setFillImage can only turn a picture fill on.
    window().undoManager().registerUndo(this, [this, shape, before] {
        // The state is read before the old fill returns, so that redo has the image to set again.
        // Redo goes through setFillImage, which registers a fresh undo step.
        const ShapeFill now = fillOf(shape);
        applyFill(shape, before);
        window().undoManager().registerUndo(this, [this, shape, now] {
            setFillImage(shape, now.image);
        });
        window().invalidateObject(shape);
    });
    applyFill(shape, {true, fillTypeImage, image});
    window().invalidateObject(shape);
}

ObjectCommands *PictureCommands::objectCommands() const
{
    // May be null when the window has no such command set, so callers test it before use.
    return window().commandSet<ObjectCommands>();
}

void PictureCommands::boundsMayHaveChanged() const
{
    // The window's address goes with the notification to tell which window's view is concerned.
    postDocViewBoundsMayBeChanged(static_cast<const void *>(&window()),
                                  NotificationQueue::PostingStyle::ASAP);
}

} // namespace lw
