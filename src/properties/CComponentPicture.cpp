// Picture keys of the object wrapper: tint, mask, opacity, tiles, own size, replacing the
// image while keeping the area, and the merged picture.

#include "CComponent.h"

#include "CADocument.h"
#include "CComponentHost.h"
#include "CComponentValues.h"
#include "CDDPicture.h"
#include "CFTPicture.h"
#include "FTModelNotifications.h"
#include "KeyValueCompare.h"
#include "UndoManager.h"

#include <QImage>

#include <cmath>

namespace lw {

namespace {

// Exposes the picture attributes of one wrapped component as QVariant keys, where an invalid
// QVariant means that a key does not apply at the moment. The getters build on each other: tint,
// mask, opacity and tiling ask hasImage() first, and tint colour, mask picture and tile size ask
// their own switch. Simple setters hand a change lambda to runPattern; the longer ones do their
// own busy scope, will/did notifications and step name. New image data, whether replaced directly
// or through the merged state, its source or its list, passes through setForCFTPictureImage(),
// which registers its own undo.
CFTPicture *asPicture(CFTComponent *component)
{
    return dynamic_cast<CFTPicture *>(component);
}

} // namespace

QVariant CComponent::hasImage() const
{
    // Invalid without a component, false for a component without an image. Both read as false
    // through toBool(), so getters that test hasImage().toBool() can use m_comp without a null
    // check of their own.
    return m_comp ? QVariant(m_comp->hasImage()) : QVariant();
}

QVariant CComponent::imageTinted() const
{
    return hasImage().toBool() ? QVariant(m_comp->isTintedImage()) : QVariant();
}

void CComponent::setImageTinted(const QVariant &value)
{
    const bool on = value.toBool();
    runPattern(QStringLiteral("imageTinted"), value, {}, [&] { m_comp->setTintedImage(on); },
               QStringLiteral("Set Tint"));
}

QVariant CComponent::imageTintColor() const
{
    return imageTinted().toBool() ? colorValue(m_comp->GetTintImageColor()) : QVariant();
}

void CComponent::setImageTintColor(const QVariant &value)
{
    // The colour can only be set while the tint is on. A caller that changes both has to set
    // imageTinted first, otherwise the colour is dropped without an undo step.
    if (!imageTinted().toBool()) {
        return;
    }
    const CDDColor color = colorFromValue(value);
    runPattern(QStringLiteral("imageTintColor"), value, {},
               [&] { m_comp->SetTintImageColor(&color); }, QStringLiteral("Change Tint Color"));
}

QVariant CComponent::imageMasked() const
{
    return hasImage().toBool() ? QVariant(m_comp->IsMasked()) : QVariant();
}

void CComponent::setImageMasked(const QVariant &value)
{
    const bool on = value.toBool();
    runPattern(QStringLiteral("imageMasked"), value, {}, [&] { m_comp->SetMasked(on); },
               QStringLiteral("Set Mask"));
}

QVariant CComponent::imageMask() const
{
    if (!imageMasked().toBool()) {
        return {};
    }
    const CDDPicture *mask = m_comp->getMask();
    // A component can be masked and still have no mask data, so the pointer and its data are both
    // checked before the picture is handed out.
    if (!mask || !mask->getData()) {
        return {};
    }
    return QVariant::fromValue(mask->getData());
}

void CComponent::setImageMask(const QVariant &value)
{
    if (!imageMasked().toBool()) {
        return;
    }
    // Read before anything changes, because it serves both the comparison below and the undo
    // registration.
    const QVariant current = imageMask();
    CDDPictureImagePtr image = pictureFromValue(value);
    // An empty current value converts to a null pointer, so clearing a mask that is not there ends
    // here and leaves no undo step.
    if (image == current.value<CDDPictureImagePtr>()) {
        return;
    }
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("imageMask"));
    registerUndo(QStringLiteral("imageMask"), current);
    // Stays empty when the value holds no picture, and setMask() below then receives the empty
    // mask. Undoing the first mask takes this path.
    CDDPicture mask;
    if (image) {
        QImage bitmap = image->bitmap();
        // The conversion works in place, so a copy of the bitmap is kept for comparison. Only a
        // bitmap that really changed gets a new picture; an image already in mask form keeps its
        // existing one.
        const QImage before = bitmap;
        CDDPictureImage::convertMaskImage(bitmap);
        if (bitmap != before) {
            image = CDDPictureImage::fromImage(bitmap);
        }
        mask = CDDPicture(image);
        const QString reference = takePictureIntoTempFolder(image->name(), true);
        if (!reference.isEmpty()) {
            mask.setDataRef(CDDString(reference));
        }
    }
    m_comp->setMask(mask);
    redraw();
    nameStep(QStringLiteral("Set Mask"));
    didChangeValueForKey(QStringLiteral("imageMask"));
}

QVariant CComponent::imageOpacity() const
{
    return hasImage().toBool() ? QVariant(double(m_comp->GetImageOpacity())) : QVariant();
}

void CComponent::setImageOpacity(const QVariant &value)
{
    // Without this check an invalid value would go through toFloat() and become an opacity of 0.
    if (!isNumberValue(value)) {
        return;
    }
    const float opacity = value.toFloat();
    runPattern(QStringLiteral("imageOpacity"), value, {},
               [&] { m_comp->SetImageOpacity(opacity); },
               QStringLiteral("Set Filling Image Opacity"));
}

QVariant CComponent::imageTiled() const
{
    // Placing 1 is the tiled one; every other placing reads as false here.
    return hasImage().toBool() ? QVariant(m_comp->GetDataPlacing() == 1) : QVariant();
}

void CComponent::setImageTiled(const QVariant &value)
{
    const bool on = value.toBool();
    runPattern(
        QStringLiteral("imageTiled"), value, {},
        [&] {
            // This pair encloses the write of the placing, so observers of fillImageStyle hear of
            // it within the imageTiled change.
            willChangeValueForKey(QStringLiteral("fillImageStyle"));
            m_comp->SetDataPlacing(on ? 1 : 0);
            didChangeValueForKey(QStringLiteral("fillImageStyle"));
        },
        QStringLiteral("Set Tile"));
}

QVariant CComponent::imageTile() const
{
    // The key speaks in tile sizes while the component stores a scale; the setter converts back
    // with tileScaleForSize().
    return imageTiled().toBool() ? QVariant(tileSizeForScale(m_comp->GetTileScale()))
                                 : QVariant();
}

void CComponent::setImageTile(const QVariant &value)
{
    // A tile size of 0 (or less) has no scale; the validator keeps sizes at 1 or more.
    if (!isNumberValue(value) || !(value.toDouble() > 0.0)) {
        // The test above is a negated "greater than", so NaN, for which that comparison is false,
        // ends here as well.
        return;
    }
    const float scale = tileScaleForSize(value.toDouble());
    runPattern(QStringLiteral("imageTile"), value, {}, [&] { m_comp->SetTileScale(scale); },
               QStringLiteral("Set Tile Scale"));
}

// ---- Own size and replacement ------------------------------------------------------------------

QVariant CComponent::imageOriginalSize() const
{
    // Answers 1 or nothing, never 0, so a caller has to test validity rather than look for a false
    // value.
    return asPicture(m_comp) && m_comp->hasImageOriginalSize() ? QVariant(1) : QVariant();
}

// Works as a command: any valid value, even 0 or false, starts the resize, and only an invalid one
// is ignored.
void CComponent::setImageOriginalSize(const QVariant &value)
{
    CFTPicture *picture = asPicture(m_comp);
    if (!value.isValid() || !picture || !picture->getData()) {
        return;
    }
    const double w = picture->getData()->getImageSizeX();
    const double h = picture->getData()->getImageSizeY();
    // A frame that already has the image's size leaves here, before any notification or step name.
    if (w == picture->GetSizeX() && h == picture->GetSizeY()) {
        return;
    }
    auto *doc = dynamic_cast<CADocument *>(document());
    if (!doc) {
        return;
    }
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("sizeX"));
    willChangeValueForKey(QStringLiteral("sizeY"));
    // The document carries out the resize. This method registers no undo itself and only adds the
    // notifications and the step name around the call.
    doc->setX(std::nullopt, std::nullopt, w, h, false, {m_comp}, true);
    nameStep(QStringLiteral("Set Original Size"));
    didChangeValueForKey(QStringLiteral("sizeY"));
    didChangeValueForKey(QStringLiteral("sizeX"));
}

void CComponent::replaceImage(const QVariant &image, bool saveRatio)
{
    // The merged state is cleared first, because setImageMerged() installs an image of its own; in
    // the opposite order it would overwrite the new one.
    setImageMerged(QVariant());
    setForCFTPictureImage(image, saveRatio);
}

void CComponent::setForCFTPictureImage(const QVariant &imageValue, bool saveRatio)
{
    CFTPicture *picture = asPicture(m_comp);
    const CDDPictureImagePtr image = pictureFromValue(imageValue);
    if (!picture || !image) {
        return;
    }
    BusyScopeFor busy(*this);
    if (UndoManager *um = undoManager()) {
        // Taken before SetObjectData() below replaces it. Undo calls this same method with the old
        // picture, and that call registers the way forward again as the redo.
        const CDDPictureImagePtr before = picture->pictureImage();
        um->registerUndo(this, [guard = QPointer<CComponent>(this), before, saveRatio] {
            if (guard) {
                guard->setForCFTPictureImage(QVariant::fromValue(before), saveRatio);
            }
        });
    }
    willChangeValueForKey(QStringLiteral("sizeX"));
    willChangeValueForKey(QStringLiteral("sizeY"));
    // The old frame is measured before the new data goes in; its area and centre are what the code
    // below keeps.
    const double w0 = picture->GetSizeX();
    const double h0 = picture->GetSizeY();
    const double area = w0 * h0;
    picture->SetObjectData(QVariant::fromValue(image));
    // A tiled picture (placing 1) keeps its frame even when saveRatio is set.
    if (saveRatio && picture->GetDataPlacing() != 1 && picture->getData()) {
        const double W = picture->getData()->getImageSizeX();
        const double H = picture->getData()->getImageSizeY();
        // An image without area has no proportions to keep: the frame stays as it is.
        if (W > 0.0 && H > 0.0 && area > 0.0) {
            const double e = H / W;
            // The new frame is w by e * w and must have the old area, hence the root. A 200 x 100
            // frame that takes a 400 x 400 image has e = 1 and area 20000, so w and h both become
            // about 141.4.
            const double w = std::sqrt(area / e);
            const double h = e * w;
            // Moving the origin by half the size change keeps the centre in place. In the 200 x
            // 100 example x grows by about 29.3 and y shrinks by about 20.7.
            const double x = picture->GetOriginX() - (w - w0) / 2.0;
            const double y = picture->GetOriginY() - (h - h0) / 2.0;
            picture->SetSize(w, h);
            picture->SetOrigin(x, y);
        }
    }
    picture->setDataRef(CDDString(takePictureIntoTempFolder(image->name(), false)));
    redraw();
    didChangeValueForKey(QStringLiteral("sizeY"));
    didChangeValueForKey(QStringLiteral("sizeX"));
}

// ---- Merged picture ----------------------------------------------------------------------------

QVariant CComponent::isImageMerged() const
{
    CFTPicture *picture = asPicture(m_comp);
    return picture ? QVariant(picture->getPictureSourceState()) : QVariant();
}

void CComponent::setImageMerged(const QVariant &value)
{
    const QVariant current = isImageMerged();
    // Nothing (as replaceImage sends) never equals the current state.
    if (!current.isValid() || (value.isValid() && keyValuesEqual(current, value))) {
        return;
    }
    // Not null from here on: current is valid only when the same cast succeeded in
    // isImageMerged().
    CFTPicture *picture = asPicture(m_comp);
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("imageMerged"));
    registerUndo(QStringLiteral("imageMerged"), current);
    nameStep(QStringLiteral("Set Merged Image"), true);
    CComponentHost *host = windowController();
    if (host) {
        host->willChangeWindowValueForKey(QStringLiteral("openImageEditorDialog"));
        host->willChangeWindowValueForKey(QStringLiteral("cropMode"));
    }
    picture->setPictureSourceState(value.toBool());
    // Asked only after the state is written, since the picture has to match the new state. Passing
    // false keeps the frame as it is. The call registers a second undo entry, for the image,
    // beside the one for the state above.
    setForCFTPictureImage(QVariant::fromValue(picture->imageSuitableToState()), false);
    if (host) {
        host->didChangeWindowValueForKey(QStringLiteral("cropMode"));
        host->didChangeWindowValueForKey(QStringLiteral("openImageEditorDialog"));
    }
    redraw();
    didChangeValueForKey(QStringLiteral("imageMerged"));
}

QVariant CComponent::imageMergedSourceType() const
{
    CFTPicture *picture = asPicture(m_comp);
    // The source type is reported only while the merged state is on, which also makes the setter
    // below refuse changes while it is off.
    return picture && picture->getPictureSourceState() ? QVariant(int(picture->getPictureSource()))
                                                       : QVariant();
}

void CComponent::setImageMergedSourceType(const QVariant &value)
{
    const QVariant current = imageMergedSourceType();
    if (!current.isValid() || !isNumberValue(value) || keyValuesEqual(current, value)) {
        return;
    }
    CFTPicture *picture = asPicture(m_comp);
    const int kind = intOf(value);
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("imageMergedSourceType"));
    registerUndo(QStringLiteral("imageMergedSourceType"), current);
    nameStep(QStringLiteral("Set Merged Image Source"), true);
    picture->setPictureSource(kind);
    setForCFTPictureImage(QVariant::fromValue(picture->imageSuitableToState()), false);
    // Indexed by the source kind. Slot 0 is only a filler, as the range check below lets through 1
    // to 4.
    static const char *const actions[] = {nullptr, "openIPhotoImagePathesSelect:",
                                          "openListImagePathesSelect:",
                                          "openApertureImagePathesSelect:",
                                          "openPhotosImagePathesSelect:"};
    if (kind >= 1 && kind <= 4) {
        if (CComponentHost *host = windowController()) {
            host->sendAction(QLatin1String(actions[kind]));
        }
    }
    redraw();
    didChangeValueForKey(QStringLiteral("imageMergedSourceType"));
}

QVariant CComponent::imageMergedDataArray() const
{
    CFTPicture *picture = asPicture(m_comp);
    if (!picture) {
        return {};
    }
    const int kind = picture->getPictureSource();
    // Unlike imageMergedSourceType(), this does not ask for the merged state: a list is reported
    // for kinds 1 to 4 even while that state is off.
    if (kind < 1 || kind > 4 || !picture->dataArray()) {
        return {};
    }
    return *picture->dataArray();
}

void CComponent::setImageMergedDataArray(const QVariant &value)
{
    CFTPicture *picture = asPicture(m_comp);
    if (!picture) {
        return;
    }
    // Read straight from the picture, because the getter hides the list for other source kinds and
    // undo would then lose it.
    const std::optional<QStringList> before = picture->dataArray();
    // No list and an empty list are different values: an invalid QVariant removes the list, a
    // valid empty one stores an empty list.
    const std::optional<QStringList> after =
        value.isValid() ? std::optional<QStringList>(value.toStringList()) : std::nullopt;
    if (before == after) {
        return;
    }
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("imageMergedDataArray"));
    if (UndoManager *um = undoManager()) {
        const QVariant old = before ? QVariant(*before) : QVariant();
        um->registerUndo(this, [guard = QPointer<CComponent>(this), old] {
            if (guard) {
                guard->setImageMergedDataArray(old);
            }
        });
    }
    nameStep(QStringLiteral("Set iPhoto Images"), true);
    picture->setDataArray(after);
    setForCFTPictureImage(QVariant::fromValue(picture->imageSuitableToState()), false);
    redraw();
    postDocViewBoundsMayBeChanged(documentWindowController(), NotificationQueue::PostingStyle::ASAP);
    didChangeValueForKey(QStringLiteral("imageMergedDataArray"));
}

} // namespace lw
