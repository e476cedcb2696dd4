#pragma once
// The previews of the layout editors, drawn without widgets: the sheet (or the single piece)
// of a label layout and an envelope with its address window, each with its fold lines. Images
// have their origin at the top left with y growing downwards; layout lengths are points.

#include "CATemplateFormat.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

namespace lw {

// Pixels per point that show a page of `page` points as large as fits `area`, keeping its
// proportions; 0 for an empty or non-finite page or area.
double previewScale(const QSizeF &page, const QSizeF &area);
// The page times previewScale, each side truncated; empty when the scale is 0.
QSize previewImageSize(const QSizeF &page, const QSizeF &area);

// What the label editor previews: the paper (layoutPaperSize) when the layout has both rows
// and columns, else the single label.
QSizeF labelPreviewPage(const CATemplateFormat &layout);

// The label editor's preview in an image of `size`: a sheet is white paper framed in black
// with every label outlined (the left margin counts as 0 for the manufacturer "Zebra"); a
// single piece is its white outline on transparent ground. The scale is the image height over
// the page height. A null image for an empty size; labels beyond the image are not drawn.
QImage labelPreviewImage(const CATemplateFormat &layout, const QSize &size);

// The envelope editor's preview, as large as fits `area`: the envelope white and framed in
// black, its window (when it has one) filled light blue, and the fold lines. A null image
// for an empty envelope or area.
QImage envelopePreviewImage(const CATemplateFormat &layout, const QSizeF &area);

} // namespace lw
