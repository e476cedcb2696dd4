#pragma once
// LayoutChooserPreview: the drawn picture of a layout that the chooser shows beside its lists: a
// sheet of labels on its paper, a single label, an envelope (optionally with its window) or a
// postcard, fitted into an area of pixels. Layout lengths are points; one factor k (pixels per
// point) turns them into picture pixels, origin top left, y down. Pure functions on QImage
// (no widgets); background pictures come through a lookup the caller supplies.

#include "CATemplateFormat.h"

#include <QImage>
#include <QSizeF>

#include <functional>

namespace lw {

class LayoutChooserPreview
{
public:
    LayoutChooserPreview() = delete;

    // A layout's background picture by its file name; a null image draws none.
    using BackgroundLookup = std::function<QImage(const QString &name)>;

    enum class Drawing { None, Label, Envelope, Postcard };
    // Which picture a chooser of `type` draws: label rolls and envelopes as envelopes unless
    // they have rows and columns; labels as sheets; postcards as cards unless they have rows
    // and columns. None for another type.
    static Drawing drawingFor(const CATemplateFormat &layout, int type);

    // The pictures; a null image when the layout has a label side of 0 or the area is empty.
    static QImage drawLabel(const CATemplateFormat &layout, const QSizeF &area,
                            const BackgroundLookup &backgrounds = {});
    static QImage drawEnvelope(const CATemplateFormat &layout, const QSizeF &area, bool window,
                               const BackgroundLookup &backgrounds = {});
    static QImage drawPostcard(const CATemplateFormat &layout, const QSizeF &area,
                               const BackgroundLookup &backgrounds = {});
    static QImage draw(Drawing drawing, const CATemplateFormat &layout, const QSizeF &area,
                       bool window, const BackgroundLookup &backgrounds = {});

    // The fill of an envelope window (230, 240, 255).
    static const QColor kWindowFill;
};

} // namespace lw
