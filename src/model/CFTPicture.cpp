/*
 * Implements a component that shows an image inside a frame on a label, with crop, tint or
 * gradient fill, mask, tiling and an image that can change from label to label. The frame belongs
 * to the base component, while the image, its file reference and its crop live in m_picture, so
 * resizing and cropping code has to keep the two in step. In a merge, SetValue sets the index,
 * imageSuitableToState finds the image and showImage installs it, with a white blank for a missing
 * one. Setters store first and then refresh the shadow or picture cache that depends on the value.
 * Serialize restores the fields and leaves picture and mask to two helpers, which may copy package
 * files to a temporary folder.
 */
#include "CFTPicture.h"

#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CDDDrawer.h"
#include "FTCoreViewState.h"
#include "FTHelpers.h"
#include "FTValueLimits.h"

#include "ImageRegistry.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>
#include <utility>

namespace lw {

namespace {

// Older documents keep the tint flag under this key.
constexpr char key_Tint[] = "Tint";
// Tested as a bit against modifierFlags; while it is set, ModifyVectorForConstrain lets a corner
// drag change the proportions.
constexpr int kShiftKey = 0x20000;

// One provider serves every picture. It is empty until setContactImageProvider fills it, so a
// caller must test it before the call. The reference returned lets the setter replace it in place.
CFTPicture::ContactImageProvider &contactImageProvider()
{
    static CFTPicture::ContactImageProvider provider;
    return provider;
}

// Shared in the same way as the contact provider; Draw compares its answer with this to decide on
// the selection box.
CFTPicture::PickedComponentProvider &pickedComponentProvider()
{
    static CFTPicture::PickedComponentProvider provider;
    return provider;
}

// The application's placeholder images; any blank picture serves.
CDDPictureImagePtr applicationImage(const QString &name, const QSize &fallbackSize, bool opaque)
{
    // An image already known under the name wins; the size and opacity arguments matter only when
    // the lookup finds nothing.
    if (CDDPictureImagePtr image = CDDPictureImage::named(name))
        return image;
    QImage blank(fallbackSize, QImage::Format_ARGB32_Premultiplied);
    blank.fill(opaque ? Qt::white : Qt::transparent);
    // 72 dpi: the placeholder's size is in points.
    blank.setDotsPerMeterX(2835);
    // 72 dots per 0.0254 m is 2834.6, rounded to 2835. With equal density on both axes a 64 x 64
    // blank measures about 64 by 64 points.
    blank.setDotsPerMeterY(2835);
    CDDPictureImagePtr image = CDDPictureImage::fromImage(blank);
    if (image)
        image->setName(name);
    return image;
}

// Strips one leading prefix and returns other names unchanged. The record readers use it when an
// image's name has to serve as its file reference.
QString withoutFullSizePrefix(const QString &name)
{
    return name.startsWith(CDDPicture::kPrefixFullSize)
               ? name.mid(CDDPicture::kPrefixFullSize.size())
               : name;
}

// Guards values that become divisors or ratios: zero, negative numbers, NaN and infinity all fail.
bool finitePositive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

CFTPicture::CFTPicture() : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    initDefaults();
}

CFTPicture::CFTPicture(const CDDPicture &picture)
    : CFTComponent(0.0, 0.0, 0.0, 0.0), m_picture(picture)
{
    // The picture value's assignment leaves the crop out; a copy keeps it.
    if (picture.hasSrcRect()) {
        const QRectF crop = picture.srcRect();
        m_picture.setSrcRect(crop.x(), crop.y(), crop.width(), crop.height());
    }
    initDefaults();
}

CFTPicture::~CFTPicture() = default;

// Both constructors call this after m_picture is built, which the gradient setters need because
// they call m_picture.updateCash. The fill starts switched off, though its type is already a
// linear gradient.
void CFTPicture::initDefaults()
{
    m_filled = false;
    m_fillingType = fillTypeLinearGradient;
    const CDDColor blueTint(0.0f, 0.0f, 1.0f, 0.5f);
    SetTintImageColor(&blueTint);
    // Setting the first gradient colour turns the tint black, keeping its alpha.
    const CDDColor black(0.0f, 0.0f, 0.0f, 1.0f);
    const CDDColor white(1.0f, 1.0f, 1.0f, 1.0f);
    SetFirstGradientFillColor(&black);
    SetSecondGradientFillColor(&white);
}

int CFTPicture::getClassID() const
{
    return kClassIDPicture;
}

std::set<fillType> CFTPicture::supportedFillingType() const
{
    return {fillTypeColor, fillTypeLinearGradient, fillTypeRadialGradient};
}

// Returns this same object rather than a copy, so edits made through the result change this
// picture even though the accessor is const.
CFTComponent *CFTPicture::GetFTFillingPicture() const
{
    return const_cast<CFTPicture *>(this);
}

// Crop ---------------------------------------------------------------------------------------

void CFTPicture::setSrcRect(double x, double y, double width, double height)
{
    // Except in placing mode 1, the frame follows the crop's change of size, so the image keeps
    // its scale on the label. If the crop goes from 200 x 100 to 100 x 100, a frame 80 wide
    // becomes 40 wide and keeps its height.
    if (m_placingMode != 1) {
        double kx = 1.0;
        double ky = 1.0;
        if (m_picture.hasSrcRect()) {
            kx = width / m_picture.srcRect().width();
            ky = height / m_picture.srcRect().height();
        } else if (m_picture.getImageSizeX() > 0.0 && m_picture.getImageSizeY() > 0.0) {
            // Without a crop the whole image counts as the old one. An image with no size leaves
            // both factors at 1, so the frame stays as it is.
            kx = width / m_picture.getImageSizeX();
            ky = height / m_picture.getImageSizeY();
        }
        // A degenerate old crop gives no scale to follow.
        if (std::isfinite(kx) && std::isfinite(ky))
            SetSize(GetSizeX() * kx, GetSizeY() * ky);
    }
    // Stored after the resize, because the old crop is the divisor in the ratios above.
    m_picture.setSrcRect(x, y, width, height);
    invalidateShadowCache();
}

bool CFTPicture::hasSrcRect() const
{
    return m_picture.hasSrcRect();
}

// Gives the part of the image in use, which is the whole image when no crop is set. The getters
// below and the drag code read through it, so they need no separate case for an uncropped picture.
QRectF CFTPicture::effectiveCrop() const
{
    if (m_picture.hasSrcRect())
        return m_picture.srcRect();
    return QRectF(0.0, 0.0, m_picture.getImageSizeX(), m_picture.getImageSizeY());
}

double CFTPicture::getSrcRectX() const
{
    return effectiveCrop().x();
}

double CFTPicture::getSrcRectY() const
{
    return effectiveCrop().y();
}

double CFTPicture::getSrcRectWidth() const
{
    return effectiveCrop().width();
}

double CFTPicture::getSrcRectHeight() const
{
    return effectiveCrop().height();
}

// This and the next three getters return the crop as StartOperation recorded it, not the current
// one, so a drag can be compared with its starting point.
double CFTPicture::getLastSrcX() const
{
    return m_lastSrcX;
}

double CFTPicture::getLastSrcY() const
{
    return m_lastSrcY;
}

double CFTPicture::getLastSrcWidth() const
{
    return m_lastSrcWidth;
}

double CFTPicture::getLastSrcHeight() const
{
    return m_lastSrcHeight;
}

// Points at the member itself, so it is valid for as long as this component lives. Changes made
// through it bypass showImage and leave the shadow cache as it was.
CDDPicture *CFTPicture::getData()
{
    return &m_picture;
}

void CFTPicture::clearSrcRect()
{
    // Going through setSrcRect first lets the frame grow back with the crop. When half the image's
    // width was shown in a frame 80 wide, the frame becomes 160 wide, except in placing mode 1.
    setSrcRect(0.0, 0.0, m_picture.getImageSizeX(), m_picture.getImageSizeY());
    // The picture value drops the flag only in a fresh copy (its copy leaves the crop out);
    // without a crop the whole image is the effective one (effectiveCrop).
    // Same type at the same address, so pointers from getData() stay valid (C++20 transparent
    // replacement).
    const CDDPicture cleared(m_picture);
    // Read before the old value is destroyed and set again on the new one, so the key survives the
    // rebuild.
    const QVariant itemKey = m_picture.linkBackItemKey();
    // Between this call and the next no object exists in m_picture, so nothing may use it there.
    std::destroy_at(&m_picture);
    std::construct_at(&m_picture, cleared);
    m_picture.setLinkBackItemKey(itemKey);
    m_picture.updateCash();
}

// Merge --------------------------------------------------------------------------------------

void CFTPicture::setPictureSourceState(bool merged)
{
    m_merged = merged;
}

bool CFTPicture::getPictureSourceState() const
{
    return m_merged;
}

// Drops the path list of the former source, so setDataArray has to be called after this, not
// before.
void CFTPicture::setPictureSource(pictureSource source)
{
    m_pictureSource = source;
    m_imagePaths.reset();
}

pictureSource CFTPicture::getPictureSource() const
{
    return m_pictureSource;
}

// No list and an empty list both give no image in a merge, but they are stored differently:
// Serialize writes the key only when a list is set.
void CFTPicture::setDataArray(const std::optional<QStringList> &paths)
{
    m_imagePaths = paths;
}

// Replaces the provider for all pictures at once. With an empty function, merged contact pictures
// fall back to the blank image.
void CFTPicture::setContactImageProvider(ContactImageProvider provider)
{
    contactImageProvider() = std::move(provider);
}

void CFTPicture::setPickedComponentProvider(PickedComponentProvider provider)
{
    pickedComponentProvider() = std::move(provider);
}

// Outside a merge this is the picture's own image; in a merge the source decides. A null result
// means there is no image for this label: showImage then puts in the blank, and Draw skips the
// picture on output.
CDDPictureImagePtr CFTPicture::imageSuitableToState()
{
    CDDPictureImagePtr shown = pictureImage();
    if (!m_merged)
        return shown;
    switch (m_pictureSource) {
    case pictureSourceContacts: {
        const ContactImageProvider &provider = contactImageProvider();
        const QByteArray data = provider ? provider(this) : QByteArray();
        return data.isEmpty() ? nullptr : CDDPictureImage::fromData(data);
    }
    case pictureSourceIPhoto:
    case pictureSourceImageList:
    case pictureSourceAperture:
    case pictureSourcePhotos: {
        if (!m_imagePaths || m_imagePaths->isEmpty() || m_currentIndex < 0)
            return nullptr;
        // The index wraps, so a short list repeats over the labels: with 3 paths, label 5 has
        // index 4 and gets path 1. Negative indexes were turned away above, which makes the
        // unsigned conversion exact.
        const auto index =
            static_cast<quint32>(m_currentIndex) % static_cast<quint32>(m_imagePaths->size());
        return CDDPictureImage::fromFile(m_imagePaths->at(static_cast<qsizetype>(index)));
    }
    default:
        return nullptr;
    }
}

// Depends on the numeric order of the source constants: any source numbered from iPhoto to Photos
// counts as a list to step through.
bool CFTPicture::haveIterator() const
{
    return m_merged && m_pictureSource >= pictureSourceIPhoto &&
           m_pictureSource <= pictureSourcePhotos;
}

void CFTPicture::SetValue(int labelIndex)
{
    // Labels count from 1 and the list from 0. Label 0 gives -1, for which a list source returns
    // no image.
    m_currentIndex = labelIndex - 1;
    showImage(imageSuitableToState());
}

void CFTPicture::Reset()
{
    m_currentIndex = 0;
    showImage(imageSuitableToState());
}

// Uses a transparent image instead of null, because showImage would turn null into an opaque white
// blank.
void CFTPicture::Clear()
{
    showImage(applicationImage(QStringLiteral("transparent_10x10"), QSize(10, 10), false));
}

// The shown image ------------------------------------------------------------------------------

CDDPictureImagePtr CFTPicture::pictureImage()
{
    // Loads on first need: the reference is consulted only while there is no image. A failed load
    // stores nothing, so the next call tries again.
    if (!m_picture.getData() && !m_picture.getDataRef().isEmpty()) {
        if (CDDPictureImagePtr loaded = CDDPicture::getDataFromRef(m_picture.getDataRef()))
            m_picture.setData(loaded);
    }
    return m_picture.getData();
}

void CFTPicture::setPictureImage(CDDPictureImagePtr image)
{
    showImage(std::move(image));
}

// The common way in for a replacement image. It leaves the frame and its size alone; callers that
// want another size set it themselves.
void CFTPicture::showImage(CDDPictureImagePtr image)
{
    if (!image)
        image = applicationImage(QStringLiteral("merged_image_blank"), QSize(64, 64), true);
    m_picture.setData(std::move(image));
    // The link-back data went with the previous image, so it is emptied along with it.
    m_picture.setLinkBackData({});
    invalidateShadowCache();
}

QVariant CFTPicture::GetObjectData() const
{
    // The cast is needed because reading may load the image from its reference. The caller gets
    // the bitmap, so a vector image loses its vector form on this route.
    const CDDPictureImagePtr image = const_cast<CFTPicture *>(this)->pictureImage();
    return image ? QVariant::fromValue(image->bitmap()) : QVariant();
}

void CFTPicture::SetObjectData(const QVariant &data)
{
    // The exact type is compared as well, since canConvert also accepts types that merely convert.
    // Anything else is tried as a QImage, and a value that yields none ends as the blank.
    if (data.canConvert<CDDPictureImagePtr>() &&
        data.metaType() == QMetaType::fromType<CDDPictureImagePtr>()) {
        showImage(data.value<CDDPictureImagePtr>());
        return;
    }
    const QImage image = data.value<QImage>();
    showImage(image.isNull() ? nullptr : CDDPictureImage::fromImage(image));
}

// Swaps the image while the frame stays put, optionally cropping the image centrally to the
// frame's proportions.
void CFTPicture::setDataWithoutChangingBounds(CDDPictureImagePtr image, bool crop)
{
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    showImage(std::move(image));
    const double iw = m_picture.getImageSizeX();
    const double ih = m_picture.getImageSizeY();
    if (crop && finitePositive(iw) && finitePositive(ih) && finitePositive(w) &&
        finitePositive(h)) {
        // The frame is wider in proportion than the image, so the full width stays and the height
        // is cut. A 200 x 100 frame with a 100 x 100 image gives a crop 50 high, starting at 25.
        if (w / h > iw / ih) {
            const double cropH = h * iw / w;
            setSrcRect(0.0, (ih - cropH) / 2.0, iw, cropH);
        } else {
            // The opposite case keeps the full height: a 100 x 200 frame with the same image gives
            // a crop 50 wide, starting at 25.
            const double cropW = w * ih / h;
            setSrcRect((iw - cropW) / 2.0, 0.0, cropW, ih);
        }
    }
    // setSrcRect may have scaled the frame above, so the saved values are put back last.
    SetOrigin(x, y);
    SetSize(w, h);
}

// Plain settings -------------------------------------------------------------------------------

void CFTPicture::SetFilled(bool filled)
{
    m_filled = filled;
    // Switching the fill on also forces the plain colour type, so a gradient type must be set
    // after this call.
    setTintedImage(filled);
}

// Switching the tint off leaves the filling type as it was; only m_filled changes then.
void CFTPicture::setTintedImage(bool tinted)
{
    m_filled = tinted;
    if (tinted)
        m_fillingType = fillTypeColor;
    invalidateShadowCache();
    m_picture.updateCash();
}

// A picture with a gradient is filled but not tinted; Draw passes the two facts down separately.
bool CFTPicture::isTintedImage() const
{
    return m_filled && m_fillingType == fillTypeColor;
}

void CFTPicture::SetFillingType(fillType type)
{
    CFTComponent::SetFillingType(type);
    m_picture.updateCash();
}

// Fill colour and tint are one value, m_fillColor, so setting either changes both.
const CDDColor *CFTPicture::GetFillColor() const
{
    return GetTintImageColor();
}

void CFTPicture::SetFillColor(const CDDColor *color)
{
    SetTintImageColor(color);
}

// This is the alpha of the tint. The image's own opacity is a separate value, held by
// SetImageOpacity.
float CFTPicture::GetOpacity() const
{
    return m_fillColor.getOpacity();
}

void CFTPicture::SetOpacity(float opacity)
{
    CDDColor tint = m_fillColor;
    tint.setOpacity(opacity);
    SetTintImageColor(&tint);
}

const CDDColor *CFTPicture::GetTintImageColor() const
{
    return &m_fillColor;
}

void CFTPicture::SetTintImageColor(const CDDColor *color)
{
    if (color)
        m_fillColor = *color;
}

// In this and the following gradient setters the base stores the value first and the picture's
// cache is refreshed afterwards, so the refresh comes after the change.
void CFTPicture::SetFirstGradientFillColor(const CDDColor *color)
{
    CFTComponent::SetFirstGradientFillColor(color);
    m_picture.updateCash();
}

void CFTPicture::SetSecondGradientFillColor(const CDDColor *color)
{
    CFTComponent::SetSecondGradientFillColor(color);
    m_picture.updateCash();
}

void CFTPicture::SetGradientAngle(double angle)
{
    CFTComponent::SetGradientAngle(angle);
    m_picture.updateCash();
}

void CFTPicture::SetGradientRadialAngle(double angle)
{
    CFTComponent::SetGradientRadialAngle(angle);
    m_picture.updateCash();
}

void CFTPicture::SetGradientOffset(double offset)
{
    CFTComponent::SetGradientOffset(offset);
    m_picture.updateCash();
}

void CFTPicture::SetGradientRadialOffset(double offset)
{
    CFTComponent::SetGradientRadialOffset(offset);
    m_picture.updateCash();
}

void CFTPicture::SetGradientRadius(double radius)
{
    CFTComponent::SetGradientRadius(radius);
    m_picture.updateCash();
}

void CFTPicture::SetGradientWidth(double width)
{
    CFTComponent::SetGradientWidth(width);
    m_picture.updateCash();
}

bool CFTPicture::IsMasked() const
{
    return m_masked;
}

void CFTPicture::SetMasked(bool masked)
{
    m_masked = masked;
    invalidateShadowCache();
}

// Never null, even without a mask; test getData() on the result to learn whether there is a mask
// image, as Copy does.
const CDDPicture *CFTPicture::getMask() const
{
    return &m_mask;
}

void CFTPicture::setMask(const CDDPicture &mask)
{
    m_mask = mask;
    invalidateShadowCache();
}

float CFTPicture::GetImageOpacity() const
{
    return m_imageOpacity;
}

// Stores the value as given. Callers keep it between 0 and 1, the range Serialize holds a stored
// opacity to.
void CFTPicture::SetImageOpacity(float opacity)
{
    m_imageOpacity = opacity;
    invalidateShadowCache();
}

// The mode also decides whether a later setSrcRect resizes the frame, so set it before the crop
// when both change.
void CFTPicture::SetDataPlacing(placingMode mode)
{
    m_placingMode = mode;
    invalidateShadowCache();
    m_picture.updateCash();
}

placingMode CFTPicture::GetDataPlacing() const
{
    return m_placingMode;
}

void CFTPicture::SetTileScale(float scale)
{
    m_tileScale = scale;
    invalidateShadowCache();
    m_picture.updateCash();
}

float CFTPicture::GetTileScale() const
{
    return m_tileScale;
}

bool CFTPicture::isReplaceable() const
{
    return m_replaceable;
}

void CFTPicture::setReplaceable(bool replaceable)
{
    m_replaceable = replaceable;
}

QString CFTPicture::getURL() const
{
    return QString::fromUtf8(m_picture.getURL());
}

QString CFTPicture::getWebSiteURL() const
{
    return QString::fromUtf8(m_picture.getWebSiteURL());
}

CDDString CFTPicture::getDataRef() const
{
    return m_picture.getDataRef();
}

void CFTPicture::setDataRef(const CDDString &reference)
{
    m_picture.setDataRef(reference);
}

void CFTPicture::onDelete()
{
    m_picture.onDelete();
}

// Drawing --------------------------------------------------------------------------------------

void CFTPicture::Draw(const CDDDrawer *drawer, bool, bool, bool forOutput)
{
    if (!drawer)
        return;
    // Drawn first so that the shadow lies beneath the picture.
    DrawShadow(drawer);
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // On output a merged picture with no image for this label is left out; on screen it is drawn
    // with whatever m_picture holds.
    const bool hasImage = !forOutput || imageSuitableToState();
    if (hasImage) {
        // Called for its side effect: it loads the image from the reference before m_picture draws
        // itself.
        pictureImage();
        CDDBezierPath clip = drawer->PathRect(x, y, w, h);
        const bool stroked = IsStroked();
        // Angle and offset exist once for linear and once for radial gradients. Any type other
        // than linear passes the radial pair.
        const bool linear = m_fillingType == fillTypeLinearGradient;
        // A merged picture is fitted into the frame, since its image changes with the label;
        // otherwise the image is stretched to fill it. Without a stroke, colour and pen are passed
        // as null.
        m_picture.draw(x, y, w, h, m_masked, &m_mask, isTintedImage(), &m_fillColor, m_imageOpacity,
                       drawer, m_placingMode, GetAngle(), IsFlipX(), IsFlipY(), m_tileScale, &clip,
                       m_merged ? CDDPicture::kFillingFit : CDDPicture::kFillingStretch, 0,
                       stroked ? GetStrokeColor() : nullptr, stroked ? &GetPen() : nullptr,
                       m_filled, linear ? GetGradientAngle() : GetGradientRadialAngle(),
                       linear ? GetGradientOffset() : GetGradientRadialOffset(),
                       GetGradientRadius(), GetGradientWidth(), GetFirstGradientFillColor(),
                       GetSecondGradientFillColor(), m_fillingType);
    }
    if (const PickedComponentProvider &picked = pickedComponentProvider();
        picked && picked() == this) {
        drawer->DrawSelectionDropBox(x, y, w, h, GetAngle());
    }
}

void CFTPicture::DrawWithBleeds(const CDDDrawer *drawer, bool selected, double bleed, double x,
                                double y, double width, double height, bool highlighted,
                                bool forOutput)
{
    // The bleed changes the frame for this one draw only. The fields are saved and written back
    // directly, so no setter runs for a change that is not meant to last.
    const double ox = m_originX;
    const double oy = m_originY;
    const double ow = m_width;
    const double oh = m_height;
    MakeBleedCompatible(bleed, x, y, width, height);
    Draw(drawer, selected, highlighted, forOutput);
    m_originX = ox;
    m_originY = oy;
    m_width = ow;
    m_height = oh;
}

// Hit testing and mouse operations ---------------------------------------------------------------

CFTComponent *CFTPicture::PickMe(double x, double y, bool &selected, double tolerance,
                                 actionType &action, int modifierFlags)
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // Turns the point back about the frame's centre, so that a rotated frame can be tested as an
    // upright rectangle.
    if (GetAngle() != 0.0)
        rotatePoint(&x, &y, -GetAngle(), ox + w / 2.0, oy + h / 2.0);
    // The bounds are strict: a point exactly on the edge is not inside and goes on to the test
    // below.
    if (x > ox && x < ox + w && y > oy && y < oy + h) {
        action = 6;
        return this;
    }
    // Outside the frame, only a picture already selected gets the base class's further test.
    return selected ? CFTComponent::PickMe(x, y, selected, tolerance, action, modifierFlags)
                    : nullptr;
}

int CFTPicture::PickMyDot(double x, double y, double tolerance) const
{
    if (GetAngle() != 0.0) {
        rotatePoint(&x, &y, -GetAngle(), GetOriginX() + GetSizeX() / 2.0,
                    GetOriginY() + GetSizeY() / 2.0);
    }
    return CFTComponent::PickMyDot(x, y, tolerance);
}

// Adjusts a drag vector in place. It is turned into the frame's axes, tied to the proportions if a
// corner is dragged, and turned back; the pivot is 0,0 because this is a distance, not a position.
void CFTPicture::ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                          int modifierFlags) const
{
    if (!dx || !dy)
        return;
    const double angle = GetAngle();
    if (angle != 0.0)
        rotatePoint(dx, dy, -angle, 0.0, 0.0);
    // In a handle, bit 1 stands for vertical and bit 4 for horizontal movement, while 2 and 8 tell
    // which of the two sides. A corner has both 1 and 4, which leaves 5, 7, 13 and 15.
    const bool corner = handle == 5 || handle == 7 || handle == 13 || handle == 15;
    const double w0 = m_operationWidth;
    const double h0 = m_operationHeight;
    if (corner && !(modifierFlags & kShiftKey) && finitePositive(w0) && finitePositive(h0)) {
        // These two corners have just one of the side bits, so along their diagonal dx and dy have
        // opposite signs.
        const bool negate = handle == 7 || handle == 13;
        // The longer side leads. With 200 x 100 and dx of 20, dy becomes 10, or -10 for handles 7
        // and 13.
        if (w0 >= h0)
            *dy = (negate ? -1.0 : 1.0) * h0 * *dx / w0;
        else
            *dx = (negate ? -1.0 : 1.0) * w0 * *dy / h0;
    }
    if (angle != 0.0)
        rotatePoint(dx, dy, angle, 0.0, 0.0);
}

void CFTPicture::Move(double dx, double dy, const CFTCoreView *view)
{
    if (!view || !FTCoreViewStateReader::read(view, nullptr).cropMode) {
        CFTComponent::Move(dx, dy, view);
        return;
    }
    const double a = GetAngle();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (!finitePositive(w) || !finitePositive(h))
        return;
    // In crop mode the frame stays and the image slides beneath it, so the crop moves instead of
    // the component.
    const QRectF crop = effectiveCrop();
    // Converts label units to image units and turns them by the angle. Unrotated, with a crop 200
    // wide in a frame 100 wide, a drag of 10 to the right moves the crop by -20. The vertical sign
    // is the other way round because the image's y axis runs opposite.
    double deltaX = -dx * std::cos(a) * crop.width() / w - dy * std::sin(a) * crop.height() / h;
    double deltaY = dy * std::cos(a) * crop.height() / h - dx * std::sin(a) * crop.width() / w;
    if (IsFlipX())
        deltaX = -deltaX;
    if (IsFlipY())
        deltaY = -deltaY;
    // Width and height are unchanged, so the scale factors in setSrcRect are 1 and the frame keeps
    // its size.
    setSrcRect(crop.x() + deltaX, crop.y() + deltaY, crop.width(), crop.height());
}

void CFTPicture::MoveDot(int &handle, double dx, double dy, const CFTCoreView *view)
{
    const double angle = GetAngle();
    if (angle != 0.0)
        rotatePoint(&dx, &dy, -angle, 0.0, 0.0);
    // The centre has to be taken before the resize, as turnCentreAbout needs the old one at the
    // end.
    const double oldCX = GetOriginX() + GetSizeX() / 2.0;
    const double oldCY = GetOriginY() + GetSizeY() / 2.0;
    const QRectF crop = effectiveCrop();
    // Image units per label unit, also measured before the frame changes: a crop 200 wide in a
    // frame 100 wide gives 2, so a drag of 5 moves the crop's edge by 10.
    const double kx = crop.width() / GetSizeX();
    const double ky = crop.height() / GetSizeY();

    if (view && FTCoreViewStateReader::read(view, nullptr).cropMode) {
        int working = handle;
        double s = 1.0;
        if (working & 1) {
            s = -1.0;
            working ^= 2; // the image's y axis points up
        }
        // Set on m_picture directly, because this class's own setSrcRect would scale the frame,
        // which the base resizes below.
        if (!m_picture.hasSrcRect())
            m_picture.setSrcRect(0.0, 0.0, m_picture.getImageSizeX(), m_picture.getImageSizeY());
        QRectF c = m_picture.srcRect();
        double ix = kx * dx;
        double iy = s * ky * dy;
        if (IsFlipX())
            ix = -ix;
        if (IsFlipY())
            iy = -iy;
        // In a mirrored picture the dragged side shows the opposite side of the image, so the side
        // bit is swapped for the crop. The caller's handle stays unchanged.
        if (IsFlipX() && (handle & 4))
            working ^= 8;
        if (IsFlipY() && (handle & 1))
            working ^= 2;
        double cx = c.x();
        double cy = c.y();
        double cw = c.width();
        double ch = c.height();
        // A frame of zero width or height makes the ratio infinite or NaN; the crop is then left
        // alone.
        if (std::isfinite(ix) && std::isfinite(iy)) {
            ChangeBoundWithDot(working, ix, iy, cx, cy, cw, ch, true);
            m_picture.setSrcRect(cx, cy, cw, ch);
            invalidateShadowCache();
        }
    }

    const int before = handle;
    // The base may change the handle, which is passed by reference, so its earlier value is kept
    // for comparison.
    CFTComponent::MoveDot(handle, dx, dy, view);
    if (handle != before) {
        // A changed side bit means the drag crossed to the opposite side, so the image is
        // mirrored: going from handle 5 to 13 differs in 8 and toggles the horizontal flip.
        if ((handle ^ before) & 8)
            setFlipX(!IsFlipX());
        if ((handle ^ before) & 2)
            setFlipY(!IsFlipY());
    }
    turnCentreAbout(angle, oldCX, oldCY);
}

void CFTPicture::StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                                int handle)
{
    if (mode != 2 && mode != 3 && mode != 5 && mode != 8)
        return;
    CFTComponent::StartOperation(mode, view, modifierFlags, handle);
    if (!m_picture.hasSrcRect())
        clearSrcRect();
    // Records the crop at the start of the operation for the getLastSrc getters. Modes turned away
    // above leave the earlier record in place.
    const QRectF crop = effectiveCrop();
    m_lastSrcX = crop.x();
    m_lastSrcY = crop.y();
    m_lastSrcWidth = crop.width();
    m_lastSrcHeight = crop.height();
}

// Copy -------------------------------------------------------------------------------------------

void CFTPicture::Copy(const CFTComponent *source)
{
    if (!source || source == this)
        return;
    CFTComponent::Copy(source);
    // Flag and type are copied as a pair without SetFilled, which would force the plain colour
    // type when switching on.
    m_filled = source->IsFilled();
    m_fillingType = source->GetFillingType();
    if (const CDDColor *tint = source->GetTintImageColor())
        m_fillColor = *tint;
    m_placingMode = source->GetDataPlacing();
    m_tileScale = source->GetTileScale();
    m_imageOpacity = source->GetImageOpacity();
    setDataRef(source->getDataRef());
    setFlipX(source->IsFlipX());
    setFlipY(source->IsFlipY());
    // Null for a component of another kind, whose image then comes as general object data.
    const auto *other = dynamic_cast<const CFTPicture *>(source);
    if (other) {
        // The shared image itself, so a PDF page stays vector.
        showImage(const_cast<CFTPicture *>(other)->pictureImage());
    } else {
        SetObjectData(source->GetObjectData());
    }
    m_replaceable = source->isReplaceable();
    if (other && other->hasSrcRect()) {
        setSrcRect(other->getSrcRectX(), other->getSrcRectY(), other->getSrcRectWidth(),
                   other->getSrcRectHeight());
    }
    m_masked = source->IsMasked();
    // The new mask takes only the source's image, not its other settings. A source without a mask
    // image leaves the present mask in place.
    if (const CDDPicture *mask = source->getMask(); mask && mask->getData())
        m_mask = CDDPicture(mask->getData());
    m_picture.updateCash();
    invalidateShadowCache();
}

// Archive ----------------------------------------------------------------------------------------

bool CFTPicture::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_Opacity, m_imageOpacity);
        archive.SetData(key_Mask, m_masked);
        // A picture known only by its reference is loaded first, so that there is an image to
        // store.
        pictureImage();
        // Storing the picture may change its reference. The value after storing goes into the
        // archive, and the remembered one is put back so this object still points at its own file.
        const CDDString remembered = m_picture.getDataRef();
        archive.SetData(key_Picture, m_picture);
        archive.SetData(key_DataRef, m_picture.getDataRef());
        m_picture.setDataRef(remembered);
        archive.SetData(key_PictureMask, m_mask);
        archive.SetData(key_MaskDataRef, m_mask.getDataRef());
        archive.SetData(key_PlaceMode, static_cast<int>(m_placingMode));
        archive.SetData(key_TileScale, m_tileScale);
        archive.SetData(key_PictureSource, static_cast<int>(m_pictureSource));
        archive.SetData(key_PictureSourceState, m_merged);
        archive.SetData(key_HasSrcRect, m_picture.hasSrcRect());
        if (m_picture.hasSrcRect()) {
            const QRectF crop = m_picture.srcRect();
            archive.SetData(key_SrcRectX, crop.x());
            archive.SetData(key_SrcRectY, crop.y());
            archive.SetData(key_SrcRectWidth, crop.width());
            archive.SetData(key_SrcRectHeight, crop.height());
        }
        archive.SetData(key_Replaceable, m_replaceable);
        // The key is left out when no list is set, and reading turns a missing key back into no
        // list.
        if (m_imagePaths) {
            QList<PropertyList> paths;
            for (const QString &path : *m_imagePaths)
                paths.append(PropertyList::string(path));
            archive.SetData(key_DataArray, paths);
        }
        return true;
    }

    QList<PropertyList> paths;
    if (archive.GetData(key_DataArray, &paths)) {
        QStringList strings;
        for (const PropertyList &path : std::as_const(paths)) {
            // Entries that are not strings are skipped; the rest keep their order.
            if (path.type() == PropertyList::Type::String)
                strings.append(path.toString());
        }
        m_imagePaths = strings;
    } else {
        m_imagePaths.reset();
    }
    if (double opacity = 1.0; archive.GetData(key_Opacity, &opacity))
        m_imageOpacity = static_cast<float>(FTValueLimits::clamped(opacity, 0.0, 1.0, 1.0));
    archive.GetData(key_Mask, &m_masked);
    readPictureRecord(archive);
    readMaskRecord(archive);
    int placing = m_placingMode;
    if (archive.GetData(key_PlaceMode, &placing))
        m_placingMode = placing;
    double tileScale = 0.0;
    if (!archive.GetData(key_TileScale, &tileScale)) {
        // Without the key, one tile is the picture's own size, if it has one.
        pictureImage();
        // A picture of 20 x 30 gives 600 before the limits below apply. An area under 1, as with
        // no image, gives the default scale.
        const double area = m_picture.getImageSizeX() * m_picture.getImageSizeY();
        tileScale = area >= 1.0 ? area : kDefaultTileScale;
    }
    // Kept to the panel's tile sizes: a tiny scale would ask for millions of tiles.
    m_tileScale = static_cast<float>(FTValueLimits::clamped(
        tileScale, FTValueLimits::kMinTileScale, FTValueLimits::kMaxTileScale, kDefaultTileScale));
    int source = pictureSourceContacts;
    archive.GetData(key_PictureSource, &source);
    // Assigned directly, because setPictureSource would drop the path list read above.
    m_pictureSource = source;
    bool merged = false;
    archive.GetData(key_PictureSourceState, &merged);
    m_merged = merged;
    bool hasCrop = false;
    if (archive.GetData(key_HasSrcRect, &hasCrop) && hasCrop) {
        float cx = 0.0f;
        float cy = 0.0f;
        float cw = 0.0f;
        float ch = 0.0f;
        archive.GetData(key_SrcRectX, &cx);
        archive.GetData(key_SrcRectY, &cy);
        archive.GetData(key_SrcRectWidth, &cw);
        archive.GetData(key_SrcRectHeight, &ch);
        // Goes straight to m_picture: the base has already read the frame, and this class's
        // setSrcRect would scale it again.
        m_picture.setSrcRect(cx, cy, cw, ch);
    }
    archive.GetData(key_Replaceable, &m_replaceable);
    bool tint = false;
    if (archive.GetData(key_Tint, &tint) && tint) {
        SetFilled(true);
        // Read into a copy, so a failed read leaves the present tint as it was.
        CDDColor color = m_fillColor;
        if (archive.GetData(key_Color, color))
            m_fillColor = color;
    }
    m_picture.updateCash();
    invalidateShadowCache();
    return true;
}

void CFTPicture::readPictureRecord(const CDDArchive &archive)
{
    // A stored reference names one file inside the package; anything else ("../", "/", an
    // absolute path) leaves the picture without a reference rather than reaching elsewhere.
    QString stored;
    const bool hasRef = archive.GetData(key_DataRef, &stored) && !stored.isEmpty();
    QString packagePath;
    if (hasRef) {
        packagePath = archive.packageFilePath(stored);
        m_picture.setDataRef(packagePath);
    }
    // Holds the stored name only if it was refused and is emptied otherwise, so reading again
    // leaves no stale name behind.
    m_refusedPictureRef = hasRef && packagePath.isEmpty() ? stored : QString();
    // A private copy (printing, undo) carries the picture inline beside its old reference. A
    // lost picture is told by the commands that print it, naming the object.
    archive.GetData(key_Picture, m_picture);
    // Without a stored reference the image's own name takes its place, less the full-size prefix.
    if (!hasRef) {
        if (const CDDPictureImagePtr &image = m_picture.getData();
            image && !image->name().isEmpty())
            m_picture.setDataRef(withoutFullSizePrefix(image->name()));
    }
    // Runs last, as it may point the reference at a temporary copy, and only for document
    // packages.
    if (!packagePath.isEmpty() && archive.getPackageType() == kPackageTypeDocument)
        prefetchFromPackage(m_picture, packagePath);
}

void CFTPicture::readMaskRecord(const CDDArchive &archive)
{
    QString stored;
    const bool hasRef = archive.GetData(key_MaskDataRef, &stored) && !stored.isEmpty();
    QString packagePath;
    if (hasRef) {
        packagePath = archive.packageFilePath(stored);
        m_mask.setDataRef(packagePath);
    }
    m_refusedMaskRef = hasRef && packagePath.isEmpty() ? stored : QString();
    // Counts as read only if an image actually arrived; a record without one goes on to the search
    // by name and file.
    const bool read = archive.GetData(key_PictureMask, m_mask) && m_mask.getData();
    if (!read && !m_mask.getDataRef().isEmpty()) {
        // The stored name is looked up among known images first. Only then is the file loaded and
        // its bitmap converted to mask form before use.
        CDDPictureImagePtr image = CDDPictureImage::named(stored);
        if (!image) {
            if (CDDPictureImagePtr loaded = CDDPicture::getDataFromRef(m_mask.getDataRef())) {
                QImage bitmap = loaded->bitmap();
                CDDPictureImage::convertMaskImage(bitmap);
                image = CDDPictureImage::fromImage(bitmap);
                if (image && !stored.isEmpty())
                    image->setName(stored);
            }
        }
        if (image) {
            m_mask.setData(image);
        } else {
            // A lost mask does not stop the reading: the warning names both references and the
            // rest of the archive is still read.
            qWarning("Corrupted Picture Mask: '%s' and '%s' mask data not found. Will be ignored.",
                     qUtf8Printable(stored), qUtf8Printable(m_mask.getDataRef().getData()));
        }
    }
    if (!hasRef) {
        if (const CDDPictureImagePtr &image = m_mask.getData(); image && !image->name().isEmpty())
            m_mask.setDataRef(withoutFullSizePrefix(image->name()));
    }
    if (!packagePath.isEmpty() && archive.getPackageType() == kPackageTypeDocument)
        prefetchFromPackage(m_mask, packagePath);
}

// Points the picture at a temporary copy of its package file. Wherever a step fails, it returns
// with the reference unchanged.
void CFTPicture::prefetchFromPackage(CDDPicture &picture, const QString &packagePath)
{
    if (picture.prefetchData())
        return;
    if (!QFileInfo(packagePath).isFile())
        return;
    // The document opened again in this run: its picture's bytes are there already.
    if (const QString same = CDDPicture::sameFileInTempPath(packagePath); !same.isEmpty()) {
        picture.setDataRef(same);
        return;
    }
    const QString temp = CDDPicture::tempPath();
    const QString copy = CDDPicture::nextTempFileGUID(QFileInfo(packagePath).fileName(), temp);
    if (copy.isEmpty() || !QDir().mkpath(temp) || !CDDPicture::placeInTempPath(packagePath, copy))
        return;
    // Set only after the file is in place, so the reference never names a copy that could not be
    // made.
    picture.setDataRef(copy);
}

} // namespace lw
