#pragma once
// PictureCommands: the window's makers of pictures. Images from files, file URLs, the
// clipboard or a drop become picture objects (or the image of a target picture, or the picture
// fill of a target shape); text on the clipboard or in a drop becomes a text object. Every new
// picture follows PicturePlacement: centred on the point, larger images cut to half the page's
// area, and a picture made from a file refers to a private copy of it in the run's temporary
// folder. Images are kept by name ("PREFIX_FILE" + path), so a file inserted twice is read once.
//
// "insertImage:" asks for files through PicturePrompts and inserts the first at the page centre.
// The makers register undoable edits but leave naming the step to their caller. Only local
// files are read (regular files only: a named pipe would block the reader); web addresses give
// no picture. Reached through `window.commandSet<PictureCommands>()`. Main thread only.

#include "CDDPictureImage.h"
#include "WindowCommandSet.h"

#include <QPointF>
#include <QUrl>

#include <memory>
#include <vector>


namespace lw {

class CFTComponent;
class CFTPicture;
class ObjectCommands;
class Pasteboard;
class WebPictureDownload;

class PictureCommands : public WindowCommandSet
{
public:
    explicit PictureCommands(CCMainWindowController &window);
    ~PictureCommands() override;

    // "insertImage:".
    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // The open panel; the first chosen file becomes a picture at the page centre ("Insert").
    void insertImage();
    // "replaceImage:" of the picture catalogs: the selected picture takes the catalog picture
    // (represented object {"imageName"}), else it is inserted at the page centre.
    void replaceOrInsertCatalogImage(const QString &name);
    // A web image-search result ("PREFIX_URL_NEED_LOAD <address> <page>"): its full picture is
    // downloaded, then put into the one selected picture (`intoSelection`, "Replace") or
    // inserted centred on the point ("Insert"). A refused address or a failed download shows
    // "The picture could not be downloaded." with the reason. False when nothing started.
    bool placeWebPicture(const QString &reference, const QPointF &point, bool intoSelection);
    int runningDownloads() const { return int(m_downloads.size()); }
    // A new picture of the image centred on the point, inserted at the current side and layer
    // and selected alone; null for a null image (nothing inserted).
    CFTPicture *insertImage(const CDDPictureImagePtr &image, const QPointF &point);
    // False for anything but a readable local file; otherwise a picture as above.
    bool makeNewImageFromURL(const QUrl &url, const QPointF &point);
    bool makeNewImageFromContentsOfFile(const QString &path, const QPointF &point);
    // A picture from clipboard or drop data: a catalog picture's name, a file reference, file
    // names (several files go at the point and then 10 points further right and down each),
    // or image data. It goes into `target` (a picture, or the shape when `isShape`) when one
    // is given, else it is inserted. False when no picture could be made.
    bool makeNewImageFromPasteboard(const Pasteboard &board, const QPointF &point,
                                    CFTComponent *target, CFTComponent *shape, bool isShape);
    // A text object from RTF or plain text, its last line ending at the point. False without
    // text.
    bool makeNewTextFromPasteboard(const Pasteboard &board, const QPointF &point);

    // Undoable: the picture shows the image in its present frame.
    void replaceImage(CFTComponent *picture, const CDDPictureImagePtr &image);
    // Undoable: the shape is filled with the image.
    void setFillImage(CFTComponent *shape, const CDDPictureImagePtr &image);

    // The middle of the side on show, in page points.
    QPointF pageCentre() const;
    // The image of a local file, kept under "PREFIX_FILE" + path; null for anything that is not
    // a readable regular file holding a picture.
    static CDDPictureImagePtr imageOfFile(const QString &path);

private:
    void boundsMayHaveChanged() const;
    // Every insertion goes through the window's object commands (undo, z order).
    ObjectCommands *objectCommands() const;
    void showDownloadFailure(const QString &reason) const;

    std::vector<std::unique_ptr<WebPictureDownload>> m_downloads;
};

} // namespace lw
