/*
 * Turns a layout into a small picture. drawingFor picks the kind of picture from the chooser's
 * type and the layout's grid, and draw hands over to the matching method. Each of these has fit
 * make a blank image and a scale, then paints the white surface, the outline, the background
 * picture and the fold lines in that order, so later layers lie over earlier ones. A layout or
 * area that leaves no whole pixel ends in a null image before a painter is opened. No drawing
 * state outlives a call.
 */
#include "LayoutChooserPreview.h"

#include "CAPageSizeFormats.h"
#include "FTDocumentTypes.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace lw {

const QColor LayoutChooserPreview::kWindowFill = QColor::fromRgbF(0.902f, 0.941f, 1.0f);

namespace {

constexpr double kWindowCornerRadius = 8.503937007874017; // 3 mm

// k is pixels per point before the image sides were cut to whole pixels. Callers must test image
// for null before opening a painter on it, since k can be set while the image is null.
struct Fit {
    QImage image;
    double k = 0;
};

// The picture of a piece of w by h points fitted into the area, white.
Fit fit(double w, double h, const QSizeF &area)
{
    // The negated tests also turn away NaN sides, which a plain "<= 0" would let through.
    Fit f;
    if (!(w > 0) || !(h > 0) || area.width() <= 0 || area.height() <= 0) {
        return f;
    }
    // The tighter side sets the scale. A piece of 200 by 100 in an area of 100 by 100 has ratio 2
    // against 1, so the width decides: k is 0.5 and the picture 100 by 50.
    f.k = w / h > area.width() / area.height() ? area.width() / w : area.height() / h;
    const QSize size(int(std::trunc(w * f.k)), int(std::trunc(h * f.k)));
    // A very thin piece can lose a side to truncation: 1000 by 1 in 100 by 100 gives a height of
    // 0.1, cut to 0, and so no picture.
    if (size.isEmpty()) {
        return f;
    }
    f.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    f.image.fill(Qt::transparent);
    return f;
}

// Centres the picture on the piece at the layout's own scale, one picture pixel counting as one
// point; it is not stretched to fit. A 100 by 50 picture at k 0.5 becomes 50 by 25, and in a piece
// of 80 by 40 it starts 15 right and 7.5 down. A larger picture sticks out equally on both sides,
// as nothing clips it here.
void drawBackground(QPainter &p, const CATemplateFormat &layout, const QRectF &piece, double k,
                    const LayoutChooserPreview::BackgroundLookup &backgrounds, bool wholePoints)
{
    const QString name = layout.BackgroundFile();
    if (name.isEmpty() || !backgrounds) {
        return;
    }
    // On a sheet this lookup runs once per label, 30 times for 10 rows of 3, so it should be
    // cheap.
    const QImage picture = backgrounds(name);
    if (picture.isNull()) {
        return;
    }
    double pw = picture.width(), ph = picture.height();
    if (wholePoints) {
        pw = std::trunc(pw);
        ph = std::trunc(ph);
    }
    const double w = std::trunc(pw * k), h = std::trunc(ph * k);
    const double x = piece.x() + (std::ceil(piece.width()) - w) * 0.5;
    const double y = piece.y() + (std::ceil(piece.height()) - h) * 0.5;
    p.drawImage(QRectF(x, y, w, h), picture);
}

// kf scales the line ends from points to pixels; ox and oy are the piece's corner, already in
// pixels. The painter's state is saved and restored, so the dashed pen does not leak into the
// caller's later drawing.
void drawFoldLines(QPainter &p, const CATemplateFormat &layout, double kf, double ox, double oy)
{
    p.save();
    QPen pen(QColor(0, 0, 0, 128), 1.0);
    pen.setDashPattern({6.0, 4.0});
    // The offset starts the pattern 4 units in, so each line begins with the last 2 units of a
    // dash.
    pen.setDashOffset(4.0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const _foldLine &line : layout.getFoldLines()) {
        QPainterPath path;
        path.moveTo(kf * line.x1 + ox + 0.5, kf * line.y1 + oy + 0.5);
        path.lineTo(kf * line.x2 + ox + 0.5, kf * line.y2 + oy + 0.5);
        path.closeSubpath();
        p.drawPath(path);
    }
    p.restore();
}

void frame(QPainter &p, const QImage &image)
{
    p.fillRect(image.rect(), Qt::white);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on the outermost pixels; on the bare edge
    // half of it would fall outside the image.
    p.drawRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1));
}

// A card or envelope: its outline over the whole picture, filled white.
QPainterPath pieceOutline(const CATemplateFormat &layout, const QImage &image, double k)
{
    return CATemplateFormat::documentSurfacePathForRect(QRectF(0, 0, image.width(), image.height()),
                                                        float(layout.getCornerRadius() * k), 0, 0,
                                                        true, layout.isEllipse())
        .qpath();
}

} // namespace

LayoutChooserPreview::Drawing LayoutChooserPreview::drawingFor(const CATemplateFormat &layout, int type)
{
    const bool sheet = layout.getRows() != 0 && layout.getColumns() != 0;
    // Rolls are tested before the type, so a roll in the label chooser is also drawn as an
    // envelope unless it has a grid.
    if (type == documentTypeEnvelope || layout.isLabelRoll()) {
        return sheet ? Drawing::Label : Drawing::Envelope;
    }
    if (type == documentTypeLabel) {
        return Drawing::Label;
    }
    if (type == documentTypePostcard) {
        return sheet ? Drawing::Label : Drawing::Postcard;
    }
    return Drawing::None;
}

// Draws either one label filling the picture, when rows and columns are both 0, or the whole page
// with its grid. If just one of them is 0 the page is drawn without labels, because the loops then
// never reach a cell.
QImage LayoutChooserPreview::drawLabel(const CATemplateFormat &layout, const QSizeF &area,
                                const BackgroundLookup &backgrounds)
{
    const int rows = layout.getRows();
    const int columns = layout.getColumns();
    const double width = layout.getWidth(), height = layout.getHeight();
    if (!(width > 0) || !(height > 0)) {
        return {};
    }
    const QString paper = layout.PageSize();
    QSizeF page = CAPageSizeFormats::getSizeById(paper);
    // These papers take the page size the layout itself carries instead of the one looked up by
    // name.
    if (paper == QLatin1String("Other") ||
        (paper == QLatin1String("Label Roll") && rows != 0 && columns != 0)) {
        page = QSizeF(layout.PageWidth(), layout.PageHeight());
    }

    if (rows == 0 && columns == 0) {
        // A single label: the label is the picture.
        Fit f = fit(width, height, area);
        if (f.image.isNull()) {
            return {};
        }
        QPainter p(&f.image);
        frame(p, f.image);
        drawBackground(p, layout, f.image.rect(), f.k, backgrounds, false);
        // Scaled by the real image height, not f.k, so a fold at the lower edge meets the cut-off
        // picture. A label of 100 by 75 in 50 by 50 has k 0.5 but is 37 pixels high, and 75 maps
        // to 37 rather than 37.5.
        drawFoldLines(p, layout, f.image.height() / height, 0, 0);
        return f.image;
    }

    Fit f = fit(page.width(), page.height(), area);
    if (f.image.isNull()) {
        return {};
    }
    QPainter p(&f.image);
    p.setRenderHint(QPainter::Antialiasing);
    frame(p, f.image);
    const double k = f.image.height() / page.height();
    // Zebra sheets are printed from the paper's edge whatever margin they list.
    const double left =
        layout.Manufacturer() == QLatin1String("Zebra") ? 0.0 : double(layout.getLeftMargin());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Cells start on whole pixels plus a half, which keeps one-pixel outlines sharp. With
            // width 180, gap 9, left margin 18 and k 0.5, column 1 is at 0.5 * (189 + 18) = 103.5,
            // cut to 103, then 103.5.
            const double x = std::trunc(k * (j * (width + layout.getHSpace()) + left)) + 0.5;
            const double y =
                std::trunc(k * (i * (height + layout.getVSpace()) + layout.getTopMargin())) + 0.5;
            const double w = std::trunc(width * k), h = std::trunc(height * k);
            const double r = std::trunc(layout.getCornerRadius() * k);
            const QRectF rect(x, y, w, h);
            const QPainterPath outline = CATemplateFormat::documentSurfacePathForRect(
                                             rect, float(r), 0, 0, w >= h, layout.isEllipse())
                                             .qpath();
            p.setPen(QPen(Qt::black, 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawPath(outline);
            drawBackground(p, layout, rect, k, backgrounds, false);
            drawFoldLines(p, layout, k, x, y);
        }
    }
    return f.image;
}

QImage LayoutChooserPreview::drawEnvelope(const CATemplateFormat &layout, const QSizeF &area, bool window,
                                   const BackgroundLookup &backgrounds)
{
    double W = layout.getWidth(), H = layout.getHeight();
    if (layout.isLabelRoll()) {
        // A roll label is shown lying.
        std::tie(W, H) = std::pair(std::max(W, H), std::min(W, H));
    }
    Fit f = fit(W, H, area);
    if (f.image.isNull()) {
        return {};
    }
    const double k = f.k;
    QPainter p(&f.image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = pieceOutline(layout, f.image, k);
    p.fillPath(outline, Qt::white);
    // The caller's flag alone decides on the window; the layout's own window flag is not asked.
    if (window) {
        // The offset counts from the bottom edge while y runs down, so the top is H minus window
        // height minus offset. With H 297, height 81 and offset 36 it lies at 180 points, or pixel
        // 90 at k 0.5.
        const QRectF rect(k * layout.getWinLeftOffset(),
                          k * (H - layout.getWinHeight() - layout.getWinBottomOffset()),
                          k * layout.getWinWidth(), k * layout.getWinHeight());
        const QPainterPath path = CATemplateFormat::documentSurfacePathForRect(
                                      rect, float(kWindowCornerRadius * k), 0, 0, true, false)
                                      .qpath();
        p.fillPath(path, kWindowFill);
        p.strokePath(path, QPen(Qt::lightGray, 0.5));
    }
    // Stroked after the window, so a window reaching the edge does not hide the outline.
    p.strokePath(outline, QPen(Qt::black, 1.0));
    drawBackground(p, layout, f.image.rect(), k, backgrounds, true);
    drawFoldLines(p, layout, k, 0, 0);
    return f.image;
}

QImage LayoutChooserPreview::drawPostcard(const CATemplateFormat &layout, const QSizeF &area,
                                   const BackgroundLookup &backgrounds)
{
    Fit f = fit(layout.getWidth(), layout.getHeight(), area);
    if (f.image.isNull()) {
        return {};
    }
    QPainter p(&f.image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = pieceOutline(layout, f.image, f.k);
    p.fillPath(outline, Qt::white);
    p.strokePath(outline, QPen(Qt::black, 1.0));
    drawBackground(p, layout, f.image.rect(), f.k, backgrounds, false);
    // Uses the truncated image height, as for a single label, so folds end within the picture.
    drawFoldLines(p, layout, f.image.height() / double(layout.getHeight()), 0, 0);
    return f.image;
}

// The window flag reaches only the envelope picture; the others ignore it.
QImage LayoutChooserPreview::draw(Drawing drawing, const CATemplateFormat &layout, const QSizeF &area,
                           bool window, const BackgroundLookup &backgrounds)
{
    switch (drawing) {
    case Drawing::Label:
        return drawLabel(layout, area, backgrounds);
    case Drawing::Envelope:
        return drawEnvelope(layout, area, window, backgrounds);
    case Drawing::Postcard:
        return drawPostcard(layout, area, backgrounds);
    case Drawing::None:
        break;
    }
    return {};
}

} // namespace lw
