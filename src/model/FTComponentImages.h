#pragma once
// FTComponentImages: pictures of design objects made outside any document view: PDF data of a
// list of objects (a text turned into a picture, a picture dragged out of the catalog), a
// bitmap of one object (the catalog's drag image) and PDF data of one path. Each call makes its
// own drawing context for the job. Units: points; results are owned by the caller.

#include "CFTComponent.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace lw {

class CDDBezierPath;

class FTComponentImages
{
public:
    FTComponentImages() = delete;

    // The resolution (device units per point) the objects are drawn for in PDF data.
    static constexpr double kPdfScale = 600.0 / 72.0;
    // Drag images larger than this (pixels per side, pixels in all) are not made.
    static constexpr int kMaxImageSide = 8192;
    static constexpr qint64 kMaxImagePixels = 32 * 1024 * 1024;

    // One PDF page showing the drawing rectangle of the list's first object; the other objects
    // are drawn too but only show where they overlap it. Empty for a null or empty list, a null
    // first object, an empty area or a failing writer.
    static QByteArray PDFDataForComponents(const CFTComponent::ComponentList *components);
    // ((width + 2) s, (height + 2) s) pixels: the object drawn at its own coordinates moved by
    // one point and scaled by s. Null for a scale that is 0 or not positive, a null object, or
    // a size beyond the limits above.
    static QImage dragComponentImage(CFTComponent *component, double scale);
    // One PDF page of (0, 0, size) with the path filled in black; empty when it cannot be made.
    static QByteArray PDFDataForBezierPath(const QSizeF &size, const CDDBezierPath &path);
};

} // namespace lw
