#pragma once
// Images made for the user interface: a picture from clipboard or drag data, and the sample
// image of a line style shown in style menus.

#include <QImage>

class QMimeData;

namespace lw {

// The picture in `data`: its TIFF data when offered, else the data of the first image format
// Qt can read that it offers, else the image Qt itself takes from it. A null image when none
// can be made (or `data` is null).
QImage createImageWithPasteboard(const QMimeData *data);

// A 96 by 16 transparent image with a black line of width 1 in dash style `lineStyle` (see
// CDDPen) across its middle.
QImage getImageWithLineStyle(int lineStyle);

} // namespace lw
