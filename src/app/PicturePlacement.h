#pragma once
// PicturePlacement: the rules every new picture follows, whatever it came from (file, drop,
// paste, catalog): the file its image name refers to, whether the name is a web picture with
// its page address, and the size and place of the picture on the page. Plain functions of
// points and names; no files are touched.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace lw {

class PicturePlacement
{
public:
    PicturePlacement() = delete;

    // The file behind an image name: "PREFIX_FILE<path>" and "PREFIX_MASK<path>" give the
    // path, "FULLSIZE_<name>" the name inside `clipArtPath`, a plain name itself; web names
    // ("PREFIX_URL…") and an empty name give nothing.
    static QString referencedPath(const QString &imageName, const QString &clipArtPath);
    // A loaded web picture whose name holds the picture's and the page's address.
    static bool isWebPictureWithPage(const QString &imageName);
    // The image's size, or, when its area exceeds the page's, the size of half the page's area
    // with the image's proportions. A size without area stays as it is.
    static QSizeF fittedSize(const QSizeF &image, const QSizeF &page);
    // The fitted size, made smaller still (same proportions) where it is wider or taller than
    // the page, so that the picture fits on it.
    static QSizeF sizeWithinPage(const QSizeF &image, const QSizeF &page);
    // That size centred on `centre`, moved inside the page where it would reach past an edge.
    static QRectF placedRect(const QSizeF &image, const QSizeF &page, const QPointF &centre);
};

} // namespace lw
