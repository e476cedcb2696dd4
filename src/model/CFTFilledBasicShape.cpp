#include "CFTFilledBasicShape.h"

#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CDDPicture.h"
#include "CFTPicture.h"
#include "FTComponentFactory.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lw {

// Construction ---------------------------------------------------------------------------------

CFTFilledBasicShape::CFTFilledBasicShape(double x, double y, double width, double height,
                                         CFTComponent *styleSource)
    : CFTBoxField(x, y, width, height, styleSource)
{
    init(styleSource);
}

CFTFilledBasicShape::CFTFilledBasicShape(CFTComponent *styleSource) : CFTBoxField(nullptr)
{
    init(styleSource);
}

CFTFilledBasicShape::~CFTFilledBasicShape() = default;

std::unique_ptr<CFTComponent> CFTFilledBasicShape::makePicture()
{
    return std::unique_ptr<CFTComponent>(FTComponentFactory::make(kClassIDPicture, nullptr));
}

void CFTFilledBasicShape::init(CFTComponent *style)
{
    m_picture = makePicture();
    if (style) {
        m_fillingType = style->GetFillingType();
        if (m_picture) {
            m_picture->Copy(style->GetFTFillingPicture());
        }
        m_fillingStyle = style->GetFillingStyle();
    } else {
        m_fillingType = fillTypeColor;
        m_fillingStyle = 1;
    }
}

int CFTFilledBasicShape::getClassID() const
{
    return kClassIDFilledBasicShape;
}

// Image-fill settings ----------------------------------------------------------------------------

bool CFTFilledBasicShape::isImageFilled() const
{
    return m_picture && IsFilled() && GetFillingType() == fillTypeImage;
}

QImage CFTFilledBasicShape::GetFillingPicture() const
{
    return m_picture ? m_picture->GetObjectData().value<QImage>() : QImage();
}

void CFTFilledBasicShape::SetFillingPicture(const QImage &picture, const CDDString &reference)
{
    if (!m_picture) {
        m_picture = makePicture();
    }
    if (m_picture) {
        m_picture->SetObjectData(QVariant::fromValue(picture));
        m_picture->setDataRef(reference);
    }
    invalidateShadowCache();
}

void CFTFilledBasicShape::SetFillingStyle(fillingMode mode)
{
    invalidateShadowCache();
    m_fillingStyle = mode;
}

fillingMode CFTFilledBasicShape::GetFillingStyle() const
{
    return m_fillingStyle;
}

float CFTFilledBasicShape::GetTileScale() const
{
    return isImageFilled() ? m_picture->GetTileScale() : kDefaultTileScale;
}

void CFTFilledBasicShape::SetTileScale(float scale)
{
    if (isImageFilled()) {
        m_picture->SetTileScale(scale);
    }
    invalidateShadowCache();
}

bool CFTFilledBasicShape::canSetImage() const
{
    return true;
}

bool CFTFilledBasicShape::hasImage() const
{
    return IsFilled() && GetFillingType() == fillTypeImage;
}

bool CFTFilledBasicShape::isTintedImage() const
{
    return isImageFilled() && m_picture->isTintedImage();
}

void CFTFilledBasicShape::setTintedImage(bool tinted)
{
    if (isImageFilled()) {
        m_picture->setTintedImage(tinted);
    }
    invalidateShadowCache();
}

const CDDColor *CFTFilledBasicShape::GetTintImageColor() const
{
    return isImageFilled() ? m_picture->GetTintImageColor() : nullptr;
}

void CFTFilledBasicShape::SetTintImageColor(const CDDColor *color)
{
    if (isImageFilled()) {
        m_picture->SetTintImageColor(color);
    }
    invalidateShadowCache();
}

bool CFTFilledBasicShape::IsMasked() const
{
    return isImageFilled() && m_picture->IsMasked();
}

void CFTFilledBasicShape::SetMasked(bool masked)
{
    if (isImageFilled()) {
        m_picture->SetMasked(masked);
    }
    invalidateShadowCache();
}

const CDDPicture *CFTFilledBasicShape::getMask() const
{
    return isImageFilled() ? m_picture->getMask() : nullptr;
}

void CFTFilledBasicShape::setMask(const CDDPicture &mask)
{
    if (isImageFilled()) {
        m_picture->setMask(mask);
    }
    invalidateShadowCache();
}

float CFTFilledBasicShape::GetImageOpacity() const
{
    return m_picture ? m_picture->GetImageOpacity() : 1.0f;
}

void CFTFilledBasicShape::SetImageOpacity(float opacity)
{
    if (m_picture) {
        m_picture->SetImageOpacity(opacity);
    }
}

bool CFTFilledBasicShape::isReplaceable() const
{
    return isImageFilled() && m_picture->isReplaceable();
}

void CFTFilledBasicShape::setReplaceable(bool replaceable)
{
    if (isImageFilled()) {
        m_picture->setReplaceable(replaceable);
    }
}

void CFTFilledBasicShape::SetDataPlacing(placingMode mode)
{
    if (isImageFilled()) {
        m_picture->SetDataPlacing(mode);
    }
    invalidateShadowCache();
}

placingMode CFTFilledBasicShape::GetDataPlacing() const
{
    return isImageFilled() ? m_picture->GetDataPlacing() : 0;
}

int CFTFilledBasicShape::GetMenuAllowMask() const
{
    return hasImage() ? 4 : 64;
}

CFTComponent *CFTFilledBasicShape::GetFTFillingPicture() const
{
    return IsFilled() && GetFillingType() == fillTypeImage ? m_picture.get() : nullptr;
}

void CFTFilledBasicShape::SetFTFillingPicture(CFTComponent *picture)
{
    m_picture = makePicture();
    if (m_picture) {
        m_picture->Copy(picture);
    }
    invalidateShadowCache();
}

// Drawing ----------------------------------------------------------------------------------------

void CFTFilledBasicShape::Draw(const CDDDrawer *drawer, bool, bool, bool)
{
    if (!drawer) {
        return;
    }
    const bool forShadow = drawer->mbShadowImage;
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const double angle = GetAngle();
    const CDDBezierPath figure = isLine() ? CDDBezierPath() : GetFigurePath();
    const bool drawsImage = isImageFilled() && !isLine() && !figure.isEmpty();

    if (drawsImage) {
        m_picture->SetOrigin(x, y);
        m_picture->SetSize(w, h);
        if (!forShadow) {
            m_picture->SetAngle(angle);
            m_picture->setFlipX(IsFlipX());
            m_picture->setFlipY(IsFlipY());
        }
    }
    DrawShadow(drawer);
    if (drawsImage) {
        drawImageFill(drawer, figure);
    }

    const bool stroked = IsStroked();
    const CDDColor *stroke = stroked ? GetStrokeColor() : nullptr;
    const CDDPen *pen = stroked ? &GetPen() : nullptr;
    if (isLine()) {
        if (stroked) {
            drawer->DrawSeparator(x, y, w, h, angle, getType() - kTypeHorizontalLine, stroke, pen,
                                  IsFlipX(), IsFlipY());
        }
        return;
    }
    if (figure.isEmpty()) {
        return;
    }
    const bool filled = IsFilled();
    switch (GetFillingType()) {
    case fillTypeColor:
    case fillTypeImage:
        // An image fill has no colour under it.
        drawer->StrokeAndFillFigure(figure, x, y, w, h, angle, stroke, pen,
                                    filled && GetFillingType() == fillTypeColor ? GetFillColor()
                                                                                : nullptr,
                                    IsFlipX(), IsFlipY());
        break;
    case fillTypeLinearGradient:
    case fillTypeRadialGradient:
        if (forShadow) {
            // The shadow only needs the coverage; the first colour gives it.
            drawer->StrokeAndFillFigure(figure, x, y, w, h, angle, stroke, pen,
                                        filled ? GetFirstGradientFillColor() : nullptr, IsFlipX(),
                                        IsFlipY());
        } else if (GetFillingType() == fillTypeLinearGradient) {
            drawer->StrokeAndFillGradientLinearFigure(
                figure, x, y, w, h, angle, stroke, pen, IsFlipX(), IsFlipY(), GetGradientAngle(),
                GetGradientOffset(), GetGradientWidth(),
                filled ? GetFirstGradientFillColor() : nullptr,
                filled ? GetSecondGradientFillColor() : nullptr);
        } else {
            drawer->StrokeAndFillGradientRadialFigure(
                figure, x, y, w, h, angle, stroke, pen, IsFlipX(), IsFlipY(),
                GetGradientRadialAngle(), GetGradientRadialOffset(), GetGradientRadius(),
                filled ? GetFirstGradientFillColor() : nullptr,
                filled ? GetSecondGradientFillColor() : nullptr);
        }
        break;
    default:
        break; // an unknown fill type draws no figure
    }
}

void CFTFilledBasicShape::drawImageFill(const CDDDrawer *drawer, const CDDBezierPath &figure) const
{
    // The picture object's image, drawn by its picture value with the picture's placing, tile
    // scale, tint, mask and opacity, fitted by the filling style, turned with the shape and
    // mirrored with the picture, clipped to the shape's figure.
    QPainter *painter = drawer->painter();
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (!painter || !(w > 0.0) || !(h > 0.0)) {
        return;
    }
    // A picture element lends its picture value (its cache and its PDF pages); any other
    // picture object gives a value made from its image for this drawing.
    auto *picture = dynamic_cast<CFTPicture *>(m_picture.get());
    std::optional<CDDPicture> transient;
    CDDPicture *value = picture ? picture->getData() : nullptr;
    if (!value) {
        const QImage image = m_picture->GetObjectData().value<QImage>();
        if (image.isNull()) {
            return;
        }
        value = &transient.emplace(CDDPictureImage::fromImage(image));
    }
    const double angle = GetAngle();
    painter->save();
    // Clipped here rather than by the picture value, so that its screen cache holds the whole
    // frame whatever the figure.
    painter->setClipPath(
        CDDDrawer::figureTransform(x, y, w, h, angle, IsFlipX(), IsFlipY()).map(figure.qpath()),
        Qt::IntersectClip);
    value->draw(x, y, w, h, m_picture->IsMasked(), m_picture->getMask(), m_picture->isTintedImage(),
                m_picture->GetTintImageColor(), m_picture->GetImageOpacity(), drawer,
                m_picture->GetDataPlacing(), angle, m_picture->IsFlipX(), m_picture->IsFlipY(),
                m_picture->GetTileScale(), nullptr, m_fillingStyle,
                getType(), nullptr, nullptr, false, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr,
                fillTypeColor);
    painter->restore();
}

// Archive ----------------------------------------------------------------------------------------

bool CFTFilledBasicShape::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTBoxField::Serialize(archive, list);
    if (archive.isStoring()) {
        // Stored as it is: the older habit of exchanging 0 and 1 on reading alone turned a
        // style into the other one at every save and open.
        archive.SetData(key_FillingMode, static_cast<int>(m_fillingStyle));
        if (m_picture) {
            const CDDArchive child(&archive, m_picture.get());
            archive.SetData(key_FTPicture, child);
        }
        return true;
    }

    int style = m_fillingStyle;
    if (archive.GetData(key_FillingMode, &style)) {
        m_fillingStyle = style;
    }
    CDDArchive child(&archive, nullptr);
    if (archive.GetData(key_FTPicture, child)) {
        ComponentList read;
        if (child.array().isNull()) {
            CFTComponent::SerializeFromArchive(child, &read, nullptr);
        } else {
            for (int i = 0; i < child.countObjectsInArray(); ++i) {
                const CDDArchive element(&child, i);
                CFTComponent::SerializeFromArchive(element, &read, nullptr);
            }
        }
        for (std::size_t i = 0; i < read.size(); ++i) {
            std::unique_ptr<CFTComponent> object(read[i]);
            if (i == 0 && object->getClassID() == kClassIDPicture) {
                m_picture = std::move(object);
            }
        }
    }
    return true;
}

} // namespace lw
