/*
 * Hands pictures to the image-effects plug-in and puts what comes back into the document. Reading
 * a key only answers whether its command can run; setting it leads to editSelectedPicture or
 * generateImage. Both ask the plug-in first and open an undo group only once a usable output image
 * is in hand, so a refusal or a cancel leaves the document and the undo stack as they were. Inside
 * the group PictureCommands exchanges images, while setCrop changes crop and frame and registers
 * its own reversal.
 */
#include "ImageEffectsCommands.h"

#include "CCMainWindowController.h"
#include "CDDPictureImage.h"
#include "CFTCoreView.h"
#include "CFTFilledBasicShape.h"
#include "CFTGroup.h"
#include "CFTPicture.h"
#include "ImageEffectsPlugIn.h"
#include "KeyValueMarker.h"
#include "PictureCommands.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QApplication>

namespace lw {

namespace {

const QString kOpenImageEditorDialog = QStringLiteral("openImageEditorDialog");
const QString kOpenImageGenerator = QStringLiteral("openImageGenerator");

// The selected objects with the members of groups in place of the groups.
void addResolved(CFTComponent *object, std::vector<CFTComponent *> &into)
{
    // Groups are opened recursively, so nesting depth does not matter: a selection of A and a
    // group holding B and a group with C gives A, B, C. The group itself is not listed, and a null
    // object is dropped.
    if (auto *group = dynamic_cast<CFTGroup *>(object)) {
        for (CFTComponent *member : group->getComponents()) {
            addResolved(member, into);
        }
        return;
    }
    if (object) {
        into.push_back(object);
    }
}

QRectF frameOf(const CFTPicture *picture)
{
    return {picture->GetOriginX(), picture->GetOriginY(), picture->GetSizeX(), picture->GetSizeY()};
}

std::optional<QRectF> cropOf(const CFTPicture *picture)
{
    // No value, rather than an empty rectangle, stands for "uncropped"; setCrop relies on the
    // difference when it chooses between setting and clearing.
    if (!picture->hasSrcRect()) {
        return std::nullopt;
    }
    return QRectF(picture->getSrcRectX(), picture->getSrcRectY(), picture->getSrcRectWidth(),
                  picture->getSrcRectHeight());
}

} // namespace

ImageEffectsCommands::ImageEffectsCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
{
    // The beep hook is shared by the windows, so it is filled only while empty and a handler
    // installed earlier stays. The lambda captures nothing and may outlive this object.
    if (!CCImageEditorController::beep()) {
        CCImageEditorController::beep() = [] { QApplication::beep(); };
    }
}

bool ImageEffectsCommands::respondsToKey(const QString &key) const
{
    return key == kOpenImageEditorDialog || key == kOpenImageGenerator;
}

QVariant ImageEffectsCommands::value(const QString &key) const
{
    if (key == kOpenImageGenerator) {
        // An invalid QVariant leaves the item enabled, the marker turns it off. Generating needs a
        // canvas but no selection, because the new picture can also be inserted by itself.
        return window().ftView() && !ImageEffectsPlugIn::plugInCIFPath().isEmpty()
                   ? QVariant()
                   : notApplicableMarker();
    }
    if (key != kOpenImageEditorDialog) {
        return {};
    }
    if (selectedPicture() && !ImageEffectsPlugIn::plugInCIFPath().isEmpty()) {
        return {};
    }
    return notApplicableMarker();
}

bool ImageEffectsCommands::setValue(const QString &key, const QVariant &)
{
    if (key == kOpenImageGenerator) {
        // The result is dropped on purpose of the key protocol: true here means that the key
        // belongs to this set, even when the user cancelled.
        generateImage();
        return true;
    }
    if (key != kOpenImageEditorDialog) {
        return false;
    }
    editSelectedPicture();
    return true;
}

QStringList ImageEffectsCommands::selectionKeys() const
{
    return {kOpenImageEditorDialog, kOpenImageGenerator};
}

CFTPicture *ImageEffectsCommands::selectedPicture() const
{
    const CFTCoreView *view = window().ftView();
    // The size test comes before front(), which must not be called on an empty selection. Several
    // selected pictures count as none, since the editor works on one.
    if (!view || view->selection().size() != 1) {
        return nullptr;
    }
    auto *picture = dynamic_cast<CFTPicture *>(view->selection().front());
    if (!picture) {
        return nullptr;
    }
    const CDDPictureImagePtr image = picture->pictureImage();
    return image && image->isValid() ? picture : nullptr;
}

bool ImageEffectsCommands::editSelectedPicture()
{
    CFTPicture *picture = selectedPicture();
    auto *pictures = window().commandSet<PictureCommands>();
    if (!picture || !pictures) {
        return false;
    }
    const QImage image = picture->pictureImage()->bitmap();
    const std::optional<QRectF> crop = cropOf(picture);
    CCImageEditorController &editor = CCImageEditorController::sharedImageEditor();
    // The crop travels as a flag and a rectangle; the rectangle is empty and meaningless while the
    // flag is false. The frame size goes along because the editor answers with a selection in the
    // picture's points.
    if (!editor.startEditor(image, crop.has_value(), crop.value_or(QRectF()),
                            frameOf(picture).size())) {
        return false;
    }
    const QImage output = editor.outputImage();
    if (output.isNull()) {
        return false;
    }
    UndoManager &undo = window().undoManager();
    // Nothing below returns early, so this group is closed on every path. Keep it that way when
    // adding steps: an open group would swallow later commands.
    undo.beginUndoGrouping();
    const QRectF frame = frameOf(picture);
    // The crop first, so that undoing puts it back after the old image.
    if (!editor.isSelected()) {
        // The old crop was measured on the old image and would cut the wrong part of the new one.
        // An uncropped picture needs no step.
        if (crop) {
            setCrop(picture, std::nullopt, frame);
        }
    } else {
        // The chosen part is given in the picture's points: scaled to the new image.
        const QRectF chosen = editor.getSelectedRect();
        // Points become image pixels. With a frame of 200 x 100 and an output of 800 x 400 both
        // factors are 4, so a chosen part at (10, 5) sized 50 x 25 becomes (40, 20) sized 200 x
        // 100. A frame side of zero uses factor 1 instead of dividing by it.
        const double sx = frame.width() > 0 ? output.width() / frame.width() : 1.0;
        const double sy = frame.height() > 0 ? output.height() / frame.height() : 1.0;
        const QRectF scaled(chosen.x() * sx, chosen.y() * sy, chosen.width() * sx,
                            chosen.height() * sy);
        // QRectF::isValid needs a width and height above zero; an empty choice leaves the crop
        // alone.
        if (scaled.isValid()) {
            setCrop(picture, scaled, frame);
        }
    }
    pictures->replaceImage(picture, CDDPictureImage::fromImage(output));
    undo.setActionName(Strings::cc(QStringLiteral("Edit")));
    undo.endUndoGrouping();
    return true;
}

bool ImageEffectsCommands::generateImage()
{
    CFTCoreView *view = window().ftView();
    auto *pictures = window().commandSet<PictureCommands>();
    ICoreImageFilter *plugIn = CCImageEditorController::sharedImageEditor().createCIFPlugInInstance();
    if (!view || !pictures || !plugIn) {
        return false;
    }
    if (!plugIn->GLIFShowDialog(QImage(), QRectF(0.0, 0.0, 400.0, 400.0))) {
        return false;
    }
    const QImage output = plugIn->CIFOutputImage();
    const CDDPictureImagePtr image = output.isNull() ? nullptr : CDDPictureImage::fromImage(output);
    if (!image || !image->isValid()) {
        return false;
    }
    std::vector<CFTComponent *> objects;
    // The objects are copied into a list of their own first, so exchanging images does not disturb
    // a loop over the live selection.
    for (CFTComponent *object : view->selection()) {
        addResolved(object, objects);
    }
    UndoManager &undo = window().undoManager();
    undo.beginUndoGrouping();
    bool taken = false;
    for (CFTComponent *object : objects) {
        if (!object->canSetImage()) {
            continue;
        }
        // A shape gets the image as its fill, a picture gets it as its content. An object that
        // accepts images but is neither kind is passed over and does not count as taken.
        if (dynamic_cast<CFTFilledBasicShape *>(object)) {
            pictures->setFillImage(object, image);
            taken = true;
        } else if (dynamic_cast<CFTPicture *>(object)) {
            pictures->replaceImage(object, image);
            taken = true;
        }
    }
    if (!objects.empty()) {
        undo.setActionName(Strings::cc(QStringLiteral("Replace")));
    }
    // Reached with an empty selection, or with one in which nothing took the image, such as a lone
    // object whose canSetImage is false.
    if (!taken) {
        if (pictures->insertImage(image, pictures->pageCentre())) {
            undo.setActionName(Strings::cc(QStringLiteral("Insert")));
        }
    }
    undo.endUndoGrouping();
    return true;
}

void ImageEffectsCommands::setCrop(CFTPicture *picture, const std::optional<QRectF> &crop,
                                   const QRectF &frame)
{
    const std::optional<QRectF> before = cropOf(picture);
    const QRectF beforeFrame = frameOf(picture);
    // The former values are read before anything changes. The reversal calls setCrop again, which
    // registers the opposite step and so provides redo. It holds the picture by plain pointer, so
    // the object has to live as long as the undo step.
    window().undoManager().registerUndo(this, [this, picture, before, beforeFrame] {
        setCrop(picture, before, beforeFrame);
    });
    if (crop) {
        picture->setSrcRect(crop->x(), crop->y(), crop->width(), crop->height());
    } else {
        picture->clearSrcRect();
    }
    // The frame stays where it was.
    picture->SetOrigin(frame.x(), frame.y());
    picture->SetSize(frame.width(), frame.height());
    window().invalidateObject(picture);
}

} // namespace lw
