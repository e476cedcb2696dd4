#pragma once
// ICoreImageFilter: what the program asks of an image-effects plug-in (a Qt plug-in library
// whose root object implements this interface). The plug-in shows its own dialogs within the
// calls and keeps its result until asked for it. Rectangles and sizes are in points.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QtPlugin>

namespace lw {

class ICoreImageFilter
{
public:
    virtual ~ICoreImageFilter() = default;

    // Makes a new picture of about the rectangle's size; `object` is null for a new picture.
    virtual bool GLIFShowDialog(const QImage &object, const QRectF &rect) = 0;
    // Edits the image; `useSelection` tells that the picture shows only `rect` of it.
    virtual bool CIFShowDialog(const QImage &image, bool useSelection, const QRectF &rect) = 0;
    // The same with the picture's size; plug-ins that do not need it leave this as it is.
    virtual bool CIFShowDialogWithSourceSize(const QImage &image, bool useSelection,
                                             const QRectF &rect, const QSizeF &)
    {
        return CIFShowDialog(image, useSelection, rect);
    }
    // The part of the result the user chose, when CIFIsSelected().
    virtual QRectF CIFSelectionRect() const = 0;
    virtual bool CIFIsSelected() const = 0;
    virtual QImage CIFOutputImage() const = 0;
};

} // namespace lw

#define LW_ICOREIMAGEFILTER_IID "org.labelwright.ICoreImageFilter/1.0"
Q_DECLARE_INTERFACE(lw::ICoreImageFilter, LW_ICOREIMAGEFILTER_IID)
