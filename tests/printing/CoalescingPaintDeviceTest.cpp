// The coalescing device in front of a QPdfWriter: every scene, painted through it and straight
// into a QPdfWriter, must rasterise the same under poppler, and its page content must not grow
// (and shrink where the scene saves and restores without drawing).

#include "CATemplateFormat.h"
#include "CDDPictureImage.h"
#include "CoalescingPaintDevice.h"
#include "DrawingRecorder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPixmap>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtEndian>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Device units per inch. The 300 x 200 point page of render() becomes 300 * 96 / 72 = 400 units
// wide and about 266 high, which is where the 400 x 266 rectangles in the scenes come from.
// Changing this moves the drawings relative to the page edge.
constexpr int kResolution = 96;
// At 72 dots per inch one raster pixel is one point, so a page compares as 300 x 200 pixels. The
// pixel limits in the tests hold for this size.
constexpr int kRasterDpi = 72;

using Scene = std::function<void(QPainter &, QPagedPaintDevice &)>;

// One rendered PDF with the figures measureStreams() adds to it. The counts start at 0 and are
// summed over the streams, so measure an Output once.
struct Output {
    QByteArray pdf;
    qsizetype contentBytes = 0; // every stream, decompressed
    int clipOperators = 0;
    int transforms = 0; // "cm" operators
};

// Decompressed size of every FlateDecode stream of a PDF written by Qt, and how many clip
// operators the streams hold.
void measureStreams(Output &out)
{
    // A plain scan of the bytes, not a PDF parser: it relies on a newline on both sides of the
    // word "stream", and it reads any stream it finds, so embedded fonts and images count towards
    // the totals too.
    const QByteArray &pdf = out.pdf;
    qsizetype at = 0;
    while (true) {
        const qsizetype begin = pdf.indexOf("\nstream\n", at);
        if (begin < 0) {
            break;
        }
        // The marker is 8 bytes long: a newline, six letters and a newline.
        const qsizetype dataStart = begin + 8;
        const qsizetype end = pdf.indexOf("endstream", dataStart);
        if (end < 0) {
            break;
        }
        // The nearest "<<" before the stream is taken as the start of its dictionary, and the
        // filter is looked up only between there and the data.
        const qsizetype dictStart = pdf.lastIndexOf("<<", begin);
        const bool flate =
            dictStart >= 0 && pdf.mid(dictStart, begin - dictStart).contains("FlateDecode");
        QByteArray data = pdf.mid(dataStart, end - dataStart);
        if (flate) {
            // qUncompress wants the expected size up front; it grows its buffer as needed.
            QByteArray framed(4, '\0');
            // qUncompress reads a four byte big-endian length in front of the zlib data, which a
            // PDF stream does not have, so one is put there. The value 65536 is only a first guess
            // at the size.
            qToBigEndian<quint32>(1u << 16, framed.data());
            data = qUncompress(framed + data);
            EXPECT_FALSE(data.isEmpty()) << "a stream does not decompress";
        }
        out.contentBytes += data.size();
        // "W" clips by the winding rule and "W*" by the odd-even rule; the "n" after them ends the
        // path without painting it. Both forms are counted as one clip each.
        out.clipOperators += int(data.count("W n") + data.count("W* n"));
        out.transforms += int(data.count(" cm\n"));
        at = end + 9;
    }
}

// How render() runs the scene. Direct calls it on the bare painter. Coalesced calls it live, under
// a clip, an offset and a pen set outside it. Recorded replays it from a recording under that same
// outer state, and Nested puts that replay into a second recording. The last three must keep
// identical outer state, since the tests compare their pages pixel for pixel.
enum class Mode { Direct, Coalesced, Recorded, Nested };

// Renders a scene to PDF in memory and measures it. `coalesce` picks the device the painter opens,
// the coalescing one or the writer itself, and `mode` picks how the scene reaches that painter.
// The checks in here are EXPECTs because the function returns a value, and gtest's ASSERT macros
// need a void function.
Output render(const Scene &scene, bool coalesce, Mode mode = Mode::Direct)
{
    Output out;
    // Declared outside the block below, so it outlives the writer that writes through it into
    // out.pdf.
    QBuffer buffer(&out.pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(300, 200), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Point));
        lw::CoalescingPaintDevice front(&writer);
        QPainter painter;
        EXPECT_TRUE(coalesce ? painter.begin(&front) : painter.begin(&writer));
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The profile is taken from the coalescing device, so a recording is made for the device
        // it will be replayed on.
        if (mode == Mode::Recorded || mode == Mode::Nested) {
            // Recorded on another thread, replayed under a transform and a clip of its own (the
            // page: a clip the scene replaces still keeps to the clip it is replayed in).
            const lw::PaintDeviceProfile profile = lw::PaintDeviceProfile::of(front);
            std::shared_ptr<const lw::DrawingRecording> recording;
            // The scene gets the writer only as its page-breaking device. The one scene that uses
            // that argument is afterNewPage, and the tests skip it in these modes, so the writer
            // is not touched from this thread.
            std::thread worker([&] {
                lw::DrawingRecorder recorder(profile);
                QPainter p;
                EXPECT_TRUE(p.begin(&recorder));
                p.setRenderHint(QPainter::Antialiasing, true);
                scene(p, writer);
                // The painter must be finished before take() hands over what was recorded.
                p.end();
                recording = recorder.take();
            });
            // Joining is what makes `recording` readable here without a lock: the worker has
            // assigned it and ended.
            worker.join();
            // Nested: the label goes into a page recorded on this thread (as a print run's
            // pages hold their labels), and the page is replayed with fonts of its own.
            lw::DrawingRecorder pageRecorder(profile);
            QPainter page;
            // The steps below are the same for both modes; only the painter they go to differs,
            // the output itself or the page being recorded.
            QPainter *target = &painter;
            if (mode == Mode::Nested) {
                EXPECT_TRUE(page.begin(&pageRecorder));
                page.setRenderHint(QPainter::Antialiasing, true);
                target = &page;
            }
            target->setClipRect(QRectF(0, 0, writer.width(), writer.height()));
            target->translate(7, 5);
            // A thick red pen that the scene must not inherit. If replay let it through, shapes
            // drawn with the default pen would come out red, and if replay left its own pen
            // behind, the closing line would not be red.
            target->setPen(QPen(Qt::red, 5));
            recording->replay(target);
            target->drawLine(QPointF(0, 0), QPointF(5, 5)); // the painter's own state is back
            if (mode == Mode::Nested) {
                // The page recording has to be closed before it is taken and replayed on the real
                // painter.
                page.end();
                lw::ReplayContext context;
                pageRecorder.take()->replay(&painter, &context);
            }
        } else if (mode == Mode::Coalesced) {
            painter.setClipRect(QRectF(0, 0, writer.width(), writer.height()));
            painter.translate(7, 5);
            painter.setPen(QPen(Qt::red, 5));
            painter.save();
            // A recorded scene starts from a fresh painter with the default pen, so the live one
            // gets the same. Without this, scenes that set no pen, such as nestedTransforms, would
            // be stroked in the red one above and could not match the replay.
            painter.setPen(QPen());
            scene(painter, writer);
            painter.restore();
            painter.drawLine(QPointF(0, 0), QPointF(5, 5));
        } else {
            scene(painter, writer);
        }
        painter.end();
    }
    // Measured only after the block has ended the painter and destroyed the writer, when the PDF
    // in the buffer is complete.
    measureStreams(out);
    return out;
}

// Writes the PDF to `folder` and has pdftoppm turn it into images, one per page. `name` must be
// new in the folder: leftover images of an earlier call with more pages would be read as pages of
// this one.
QList<QImage> raster(const QByteArray &pdf, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    const QString prefix = folder + QLatin1Char('/') + name;
    const lwtest::ProcessResult result = lwtest::run(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-png"), path, prefix});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    QList<QImage> pages;
    // pdftoppm numbers its files from 1, without leading zeros while the document has fewer than
    // ten pages. The first file that cannot be loaded ends the list, so a failed run gives an
    // empty list, which the callers check.
    for (int page = 1;; ++page) {
        const QImage image(prefix + QStringLiteral("-%1.png").arg(page));
        if (image.isNull()) {
            break;
        }
        // A fixed 32 bit format lets the pixel loops below read scan lines as QRgb.
        pages.append(image.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// Pixels whose colour differs by more than `tolerance` in a channel.
int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size()) {
        // Images of different size have no pixels to pair, so the answer is one more than `a` has
        // pixels, a count no comparison of equal sizes can reach.
        return a.width() * a.height() + 1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The test is strict: at a tolerance of 24 a channel may be off by 24 and a difference
            // of 25 counts. At 0 the colours must be equal. A pixel counts once however many
            // channels differ.
            if (std::abs(qRed(ra[x]) - qRed(rb[x])) > tolerance ||
                std::abs(qGreen(ra[x]) - qGreen(rb[x])) > tolerance ||
                std::abs(qBlue(ra[x]) - qBlue(rb[x])) > tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// Counts pixels darker than almost white. The tests use it to prove a page holds a drawing, since
// two blank pages would compare as equal.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            count += qGray(row[x]) < 250 ? 1 : 0;
        }
    }
    return count;
}

// An image whose alpha rises from 0 in the left column to 6 * 39 = 234 in the right one, so it
// runs from clear to nearly solid. Blue rises downwards from 30 to 175, which makes a flipped or
// shifted image show.
QImage alphaImage()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgba(200, 40, 30 + 5 * y, 6 * x));
        }
    }
    return image;
}

QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(14);
    return font;
}

// Labels drawn the way the print views draw them: per label a save, a translation, a clip
// intersected with the page clip, a few texts and shapes each in their own save/restore.
void labelSheet(QPainter &p, QPagedPaintDevice &)
{
    // This page clip and the label shapes enclose what is drawn: the last label ends at 10 + 190 +
    // 180 = 380 across and 10 + 160 + 70 = 240 down. The case therefore expects no clip operator
    // in the coalesced output; moving a label past the page would break that.
    p.setClipRect(QRectF(0, 0, 400, 266), Qt::ReplaceClip);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            p.save();
            p.translate(10 + column * 190, 10 + row * 80);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(0, 0, 180, 70), 6, 6);
            p.setClipPath(shape, Qt::IntersectClip);
            for (int line = 0; line < 3; ++line) {
                // Each line sets the same pen and font again inside its own save and restore. This
                // repetition is what the coalesced output must come out smaller for.
                p.save();
                p.setPen(QPen(Qt::black, 0));
                p.setFont(testFont());
                p.drawText(QPointF(8, 20 + 16 * line), QStringLiteral("Line %1").arg(line));
                p.restore();
            }
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (int bar = 0; bar < 10; ++bar) {
                p.drawRect(QRectF(100 + 6 * bar, 50, 2, bar % 2 ? 10 : 16));
            }
            p.restore();
            p.restore();
        }
    }
}

// The same labels with the label outline the layouts make, drawn in points on a device of 96
// dots per inch, as a print run draws them.
void labelSheetInPoints(QPainter &p, QPagedPaintDevice &)
{
    // One unit is now a point, and the figures are those of labelSheet times 72 / 96: an offset of
    // 7.5 is 10 device units, a step of 142.5 is 190, and a label of 135 x 52.5 is 180 x 70.
    p.scale(96.0 / 72.0, 96.0 / 72.0);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            p.save();
            p.translate(7.5 + column * 142.5, 7.5 + row * 60);
            const QPainterPath shape =
                lw::CATemplateFormat::documentSurfacePathForRect(QRectF(0, 0, 135, 52.5), 4.5f,
                                                                 0.0f, 0.0f, true, false)
                    .qpath();
            p.setClipPath(shape, Qt::IntersectClip);
            p.setPen(Qt::black);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(8);
            p.setFont(font);
            for (int line = 0; line < 3; ++line) {
                p.drawText(QPointF(9, 12 + 10 * line), QStringLiteral("Springfield, IL %1").arg(line));
            }
            p.restore();
        }
    }
}

// Labels whose lines and bars run past their rounded shape (a long name, bars wider than the
// label, a turned line, an outlined box across the corner): there the shape must still cut.
void labelsPastTheirEdge(QPainter &p, QPagedPaintDevice &)
{
    for (int column = 0; column < 2; ++column) {
        p.save();
        p.translate(10 + column * 190, 10);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, 180, 70), 12, 12);
        p.setClipPath(shape, Qt::IntersectClip);
        p.setPen(QPen(Qt::black, 0));
        p.setFont(testFont());
        p.drawText(QPointF(8, 20), QStringLiteral("Inside"));
        p.drawText(QPointF(8, 40), QStringLiteral("A name far too long for the label"));
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The last bar ends at 100 + 4 * 29 + 2 = 218, while the label is 180 wide. With the clip
        // dropped, bars of the first label would reach 228 on the page and run into the second
        // label, which starts at 200.
        for (int bar = 0; bar < 30; ++bar) {
            p.drawRect(QRectF(100 + 4 * bar, 50, 2, bar % 2 ? 10 : 16));
        }
        p.restore();
        p.drawText(QPointF(-4, 66), QStringLiteral("Corner"));
        p.setPen(QPen(Qt::darkRed, 3));
        // The box spans 150 to 190 across and -5 to 15 down, so it surrounds the label's top right
        // corner at (180, 0) and the rounded shape has to cut its outline.
        p.drawRect(QRectF(150, -5, 40, 20));
        p.restore();
    }
}

void nestedTransforms(QPainter &p, QPagedPaintDevice &)
{
    p.setBrush(QColor(30, 90, 200));
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(60 + 70 * i, 60);
        p.rotate(15.0 * i);
        p.save();
        p.scale(1.0 + 0.2 * i, 1.0);
        p.drawRect(QRectF(-20, -10, 40, 20));
        // A pair with nothing between, inside a changed transform: it must cost nothing and must
        // not disturb the restores that follow.
        p.save();
        p.restore();
        p.restore();
        p.save();
        p.translate(0, 60);
        p.drawEllipse(QRectF(-15, -15, 30, 30));
        p.restore();
        p.restore();
    }
    // Drawn with the transform the scene started with, so a restore lost in the loop would turn or
    // shift this line.
    p.drawLine(QPointF(10, 180), QPointF(390, 180));
}

void clips(QPainter &p, QPagedPaintDevice &)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    // Edges on half units fall between pixels, so a clip rounded to whole units would show in the
    // raster.
    p.setClipRect(QRectF(20.5, 20.5, 200, 150));
    p.drawRect(QRectF(0, 0, 400, 266));
    p.save();
    QPainterPath circle;
    circle.addEllipse(QRectF(60, 40, 120, 120));
    p.setClipPath(circle, Qt::IntersectClip);
    p.setBrush(QColor(30, 160, 30));
    p.drawRect(QRectF(0, 0, 400, 266));
    p.restore();
    p.setBrush(QColor(30, 30, 160, 128));
    p.drawRect(QRectF(100, 100, 200, 100)); // back under the rectangle clip alone
    p.save();
    p.setClipRect(QRect(250, 10, 100, 100), Qt::ReplaceClip); // an integer one: a region
    p.setBrush(QColor(200, 160, 0));
    p.drawEllipse(QRectF(200, 0, 200, 150));
    p.restore();
    p.setClipping(false);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(QRectF(0, 200, 400, 40));
    // Switching clipping on again brings back the rectangle clip set at the top, not a new one. It
    // ends at 20.5 + 150 = 170.5 down, so the box drawn next, from 150 to 190, shows only its
    // upper part.
    p.setClipping(true);
    p.drawRect(QRectF(0, 150, 400, 40));
    p.save();
    p.setClipRect(QRectF(5, 5, 0, 0), Qt::IntersectClip); // nothing left to draw into
    p.drawRect(QRectF(0, 0, 400, 266));
    p.restore();
    p.setClipping(false);
    // Has to appear in full: it shows that neither the empty clip nor the rectangle clip outlives
    // its use.
    p.drawRect(QRectF(350, 230, 40, 30));
}

void rotatedClip(QPainter &p, QPagedPaintDevice &)
{
    p.translate(200, 130);
    p.rotate(30);
    p.setClipRect(QRectF(-80, -40, 160, 80));
    // The clip keeps the 30 degrees it was set under, while the shapes are now turned by 30 - 50 =
    // -20. The clip must be held in device terms and not follow the current transform.
    p.rotate(-50);
    p.setPen(QPen(Qt::darkGreen, 6));
    p.setBrush(QColor(250, 200, 200));
    p.drawRect(QRectF(-120, -60, 240, 120));
    p.drawLine(QPointF(-150, 0), QPointF(150, 0));
}

void pens(QPainter &p, QPagedPaintDevice &)
{
    QPen dashed(QColor(20, 20, 160), 3, Qt::DashDotLine, Qt::RoundCap, Qt::MiterJoin);
    p.setPen(dashed);
    p.drawLine(QPointF(10, 20), QPointF(390, 20));
    QPen custom(Qt::darkRed, 2);
    custom.setDashPattern({4, 2, 1, 2});
    custom.setDashOffset(3);
    p.setPen(custom);
    p.drawPolyline(QPolygonF({QPointF(10, 40), QPointF(100, 90), QPointF(190, 40)}));
    p.save();
    p.scale(3, 3);
    p.setPen(QPen(Qt::black, 0)); // cosmetic: one device pixel whatever the scale
    p.drawRect(QRectF(70, 12, 30, 20));
    QPen cosmetic(Qt::blue, 2);
    // A cosmetic pen is not scaled: this one stays 2 pixels wide, where an ordinary pen would be 6
    // under the scale of 3.
    cosmetic.setCosmetic(true);
    p.setPen(cosmetic);
    p.drawEllipse(QRectF(105, 12, 20, 20));
    p.restore();
    p.setPen(QPen(QColor(0, 120, 0), 12, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(20, 200), QPointF(80, 140), QPointF(140, 200)}));
    p.setPen(QPen(Qt::black, 4));
    const QPointF dots[] = {{200, 220}, {220, 220}, {240, 220}};
    // Points have no length, so the pen alone makes them visible. They must not be dropped as
    // empty strokes.
    p.drawPoints(dots, 3);
}

void brushes(QPainter &p, QPagedPaintDevice &)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 150, 150));
    p.drawRect(QRectF(10, 10, 80, 60));
    // The gradient runs between its two points, a diagonal of the box, so its placement matters as
    // well as its colours.
    QLinearGradient linear(QPointF(100, 10), QPointF(200, 70));
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(1, Qt::blue);
    p.setBrush(linear);
    p.drawRect(QRectF(100, 10, 100, 60));
    QRadialGradient radial(QPointF(260, 40), 40);
    radial.setColorAt(0, Qt::yellow);
    radial.setColorAt(1, Qt::darkGreen);
    p.setBrush(radial);
    p.drawEllipse(QRectF(220, 0, 80, 80));
    QPixmap tile(8, 8);
    tile.fill(Qt::white);
    {
        QPainter tp(&tile);
        tp.fillRect(QRect(0, 0, 4, 4), Qt::black);
        tp.fillRect(QRect(4, 4, 4, 4), Qt::black);
    }
    p.setBrush(QBrush(tile));
    // Shifts the checkered tile by 3 and 1 so that it does not start at the page origin; an origin
    // that gets lost moves the squares.
    p.setBrushOrigin(QPointF(3, 1));
    p.drawRect(QRectF(10, 100, 120, 80));
    p.setBrush(QBrush(Qt::darkMagenta, Qt::Dense4Pattern));
    p.drawRect(QRectF(150, 100, 120, 80));
    // The five points make a star whose edges cross. The odd-even rule leaves its middle empty and
    // the winding rule fills it, so mixing up the two fill rules shows at once.
    const QPointF star[] = {{330, 100}, {350, 180}, {290, 130}, {370, 130}, {310, 180}};
    p.setBrush(Qt::darkBlue);
    p.drawPolygon(star, 5, Qt::OddEvenFill);
    p.translate(0, 80);
    p.drawPolygon(star, 5, Qt::WindingFill);
    const QPointF triangle[] = {{20, 190}, {60, 150}, {100, 190}};
    p.drawConvexPolygon(triangle, 3);
}

void opacityAndComposition(QPainter &p, QPagedPaintDevice &)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawRect(QRectF(20, 20, 150, 100));
    p.save();
    p.setOpacity(0.4);
    p.setBrush(Qt::blue);
    p.drawRect(QRectF(80, 60, 150, 100));
    // Opacity must return to 1 here, and the restore after the ellipse must bring back normal
    // composition. The last rectangle would otherwise mix differently with what lies under it.
    p.restore();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setBrush(QColor(250, 250, 0));
    p.drawEllipse(QRectF(200, 40, 150, 150));
    p.restore();
    p.setBrush(QColor(0, 0, 0, 100));
    p.drawRect(QRectF(250, 150, 100, 80));
}

void images(QPainter &p, QPagedPaintDevice &)
{
    // A coloured ground under the images, so that wrong transparency shows.
    p.fillRect(QRectF(0, 0, 400, 266), QColor(230, 230, 120));
    const QImage image = alphaImage();
    p.drawImage(QRectF(10, 10, 120, 90), image);
    p.save();
    p.translate(200, 60);
    p.rotate(20);
    p.setOpacity(0.7);
    // Only the 20 x 20 part from (10, 5) is taken, stretched four times across and three times
    // down. Its own alpha combines with the painter's opacity of 0.7.
    p.drawPixmap(QRectF(0, 0, 80, 60), QPixmap::fromImage(image), QRectF(10, 5, 20, 20));
    p.restore();
    // The 40 x 30 image repeats over the area, with the first tile entered at its column 7 and row
    // 3.
    p.drawTiledPixmap(QRectF(20, 150, 300, 80), QPixmap::fromImage(image), QPointF(7, 3));
}

void decoratedText(QPainter &p, QPagedPaintDevice &)
{
    QFont font = testFont();
    font.setUnderline(true);
    p.setFont(font);
    // Half-transparent ink: a decoration drawn twice comes out darker.
    p.setPen(QColor(0, 0, 160, 110));
    p.drawText(QPointF(10, 40), QStringLiteral("Underlined text"));
    font.setUnderline(false);
    font.setStrikeOut(true);
    font.setOverline(true);
    p.setFont(font);
    p.drawText(QPointF(10, 90), QStringLiteral("Struck and overlined"));
    font.setStrikeOut(false);
    font.setOverline(false);
    p.setFont(font);
    // Opaque mode paints the background brush behind the text. As it is half transparent, painting
    // it twice would darken it too.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor(0, 160, 0, 90));
    p.drawText(QPointF(10, 140), QStringLiteral("On a background"));
    p.setBackgroundMode(Qt::TransparentMode);
    p.translate(250, 200);
    p.rotate(-30);
    p.setPen(Qt::black);
    p.drawText(QPointF(0, 0), QStringLiteral("Turned"));
}

// Text lines with a colour of their own set a hairline pen for their glyphs; what is stroked
// after them keeps its own pen: hairlines stay one device pixel wide, wide pens stay wide.
void colouredTextLines(QPainter &p, QPagedPaintDevice &)
{
    const QString text = QStringLiteral("Coloured line");
    QTextLayout layout(text, testFont());
    QTextCharFormat format;
    format.setForeground(QColor(0, 0, 160));
    // The format covers the whole text, so the line is drawn in its own blue whatever pen the
    // painter holds.
    layout.setFormats({{0, int(text.size()), format}});
    layout.beginLayout();
    layout.createLine().setLineWidth(300);
    layout.endLayout();
    p.scale(1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 160));
    p.drawRect(QRectF(5, 5, 100, 20));
    for (int i = 0; i < 3; ++i) {
        layout.draw(&p, QPointF(10, 8 + 25 * i));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::darkRed, 0));
    p.drawRect(QRectF(150, 10, 80, 40));
    layout.draw(&p, QPointF(150, 60));
    p.setPen(QPen(Qt::darkGreen, 4));
    // The same stroke is drawn before and after a layout line. The second must be as wide and as
    // green as the first, although the text in between used another pen.
    p.drawLine(QPointF(10, 100), QPointF(200, 100));
    layout.draw(&p, QPointF(10, 110));
    p.drawLine(QPointF(10, 140), QPointF(200, 140));
    // The glyphs take the ink alone; the hairline after them is still a hairline, not a pen
    // of width 1 magnified.
    p.scale(4, 4);
    // The scales multiply to 1.5 * 4 = 6 here, so a pen of width 1 would be drawn 6 pixels wide
    // while this one stays at one. The line at 41 lands at 246 units, still on the page.
    p.setPen(QPen(QColor(0, 0, 160), 0));
    QFont small = testFont();
    small.setPointSizeF(3);
    p.setFont(small);
    p.drawText(QPointF(2, 38), QStringLiteral("Ink"));
    p.drawLine(QPointF(2, 41), QPointF(60, 41));
}

void afterNewPage(QPainter &p, QPagedPaintDevice &device)
{
    // Clip, offset, pen and brush are set once, before the break. The scene does not set them
    // again for the second page, so the device in front has to carry them over.
    p.setClipRect(QRectF(10, 10, 200, 150));
    p.translate(20, 20);
    p.setPen(QPen(Qt::darkRed, 3));
    p.setBrush(QColor(120, 180, 250));
    p.drawRect(QRectF(0, 0, 300, 80));
    ASSERT_TRUE(device.newPage());
    // Same state as before the page break: it must still hold on the new page.
    p.drawRect(QRectF(0, 0, 300, 80));
    p.save();
    p.setClipping(false);
    // The ellipse starts at 20 + 200 = 220 across, to the right of the clip's edge at 210. It is
    // visible only if switching the clip off takes effect after the page break.
    p.drawEllipse(QRectF(200, 100, 120, 90));
    p.restore();
    p.setFont(testFont());
    p.drawText(QPointF(10, 120), QStringLiteral("Second page"));
}

// A recorded picture replayed, as cached label images are, and a PDF page drawn through poppler,
// as PDF pictures are.
void replayedDrawings(QPainter &p, QPagedPaintDevice &)
{
    QPicture picture;
    {
        QPainter recorder(&picture);
        recorder.setRenderHint(QPainter::Antialiasing, true);
        // The picture brings its own clip, which must act in the place the picture is replayed at
        // and end with it.
        recorder.setClipRect(QRectF(0, 0, 150, 100));
        recorder.setBrush(QColor(200, 100, 0));
        recorder.drawEllipse(QRectF(-20, -20, 120, 90));
        recorder.setFont(testFont());
        recorder.drawText(QPointF(10, 80), QStringLiteral("Recorded"));
    }
    p.save();
    p.translate(10, 10);
    p.drawPicture(QPointF(0, 0), picture);
    p.restore();

    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 80), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Point));
        // One unit is one point here, so the drawing below fits the 100 x 80 page.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::darkBlue, 3));
        painter.setBrush(QColor(120, 220, 120));
        painter.drawRoundedRect(QRectF(5, 5, 90, 70), 10, 10);
        painter.setFont(testFont());
        painter.drawText(QPointF(12, 45), QStringLiteral("Vector"));
    }
    // Read only after the block above has closed the painter and the writer, when the bytes are a
    // complete PDF.
    const auto image = lw::CDDPictureImage::fromData(pdf);
    ASSERT_TRUE(image && image->isPdf());
    p.save();
    p.translate(200, 40);
    p.rotate(10);
    p.setClipRect(QRectF(0, 0, 150, 100), Qt::IntersectClip);
    // The target is 120 high but the clip only 100, so the bottom of the PDF page is cut, under a
    // rotation.
    image->draw(&p, QRectF(0, 0, 150, 120));
    p.restore();
}

// A scene and what its coalesced output must show beyond the checks that hold for each case. The
// table fills the fields by position, so a new flag belongs at the end.
struct Case {
    const char *name;
    Scene scene;
    bool mustShrink; // saves and restores that draw nothing
    bool fewerTransforms = false; // texts under a hairline pen
    bool noClips = false;         // labels whose shape encloses all they draw
    bool keepsClips = false;      // labels whose lines run past their shape
};

// The names become test names, so they must be unique and made of letters, digits or underscores.
// "afterNewPage" is also compared by name in the two recording tests; renaming it here alone would
// stop it being skipped there.
const Case kCases[] = {
    {"labelSheet", labelSheet, true, false, true},
    {"labelsPastTheirEdge", labelsPastTheirEdge, false, false, false, true},
    {"nestedTransforms", nestedTransforms, true},
    {"clips", clips, true},
    {"rotatedClip", rotatedClip, false},
    {"pens", pens, false},
    {"brushes", brushes, false},
    {"opacityAndComposition", opacityAndComposition, true},
    {"images", images, false},
    {"decoratedText", decoratedText, false},
    {"colouredTextLines", colouredTextLines, true, true},
    {"afterNewPage", afterNewPage, false},
    {"replayedDrawings", replayedDrawings, true},
};

// gtest finds this by its argument's namespace and prints the name in failure messages instead of
// the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class CoalescingPaintDeviceTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
            // A skip in SetUp keeps the test body from running, so the bodies can take pdftoppm
            // for granted.
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(m_dir.isValid());
    }

    QTemporaryDir m_dir;
};

TEST_P(CoalescingPaintDeviceTest, DrawsTheSameWithLessContent)
{
    const Case &c = GetParam();
    // The same scene straight into the writer is the reference, for the picture as well as for the
    // size.
    const Output direct = render(c.scene, false);
    const Output coalesced = render(c.scene, true);
    const QList<QImage> want = raster(direct.pdf, m_dir.path(), QStringLiteral("direct"));
    const QList<QImage> got = raster(coalesced.pdf, m_dir.path(), QStringLiteral("coalesced"));
    ASSERT_FALSE(want.isEmpty());
    ASSERT_EQ(got.size(), want.size());
    for (int page = 0; page < want.size(); ++page) {
        EXPECT_GT(inkedPixels(want[page]), 100) << "page " << page + 1 << " is blank";
        // Anti-aliased edges may differ by a shade where a clip the output leaves out ran.
        EXPECT_LE(differingPixels(want[page], got[page], 24), 3) << "page " << page + 1;
    }
    // Holds for every scene: being coalesced may never cost bytes or clips. The flags of the case
    // then tighten this to a real saving.
    EXPECT_LE(coalesced.contentBytes, direct.contentBytes);
    EXPECT_LE(coalesced.clipOperators, direct.clipOperators);
    if (c.mustShrink) {
        EXPECT_LT(coalesced.contentBytes, direct.contentBytes);
    }
    EXPECT_LE(coalesced.transforms, direct.transforms);
    if (c.fewerTransforms) {
        EXPECT_LT(coalesced.transforms, direct.transforms);
    }
    if (c.noClips) {
        // Nothing drawn reaches past a clip: none is written.
        EXPECT_EQ(coalesced.clipOperators, 0);
    }
    if (c.keepsClips) {
        // Guards the other direction: a device that simply dropped clips would pass the size
        // checks.
        EXPECT_GT(coalesced.clipOperators, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CoalescingPaintDeviceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

// Every page of `got` matches `want`'s pixel for pixel (and `want`'s are inked, when asked), with
// the same embedded fonts: text stays text.
void expectSamePages(const Output &want, const Output &got, const QString &dir, bool inked)
{
    // The failing ASSERTs below leave this helper only; the calling test goes on after it.
    const QList<QImage> wanted = raster(want.pdf, dir, QStringLiteral("want"));
    const QList<QImage> pages = raster(got.pdf, dir, QStringLiteral("got"));
    ASSERT_FALSE(wanted.isEmpty());
    ASSERT_EQ(pages.size(), wanted.size());
    for (int page = 0; page < wanted.size(); ++page) {
        if (inked) {
            EXPECT_GT(inkedPixels(wanted[page]), 100) << "page " << page + 1 << " is blank";
        }
        // No tolerance here: both documents come through the coalescing device with the same outer
        // state, so nothing may differ.
        EXPECT_EQ(differingPixels(wanted[page], pages[page], 0), 0) << "page " << page + 1;
    }
    // Counts embedded TrueType fonts. Text turned into outlines could look the same but would lose
    // its font.
    EXPECT_EQ(got.pdf.count("/FontFile2"), want.pdf.count("/FontFile2"));
}

TEST_P(CoalescingPaintDeviceTest, RecordedOnAnotherThreadDrawsTheSame)
{
    const Case &c = GetParam();
    if (std::string(c.name) == "afterNewPage") {
        GTEST_SKIP() << "a recording holds no page breaks";
    }
    // Coalesced rather than Direct, because it sets the same outer clip, offset and pen, and draws
    // the same closing line, as the recorded run.
    const Output drawn = render(c.scene, true, Mode::Coalesced);
    const Output replayed = render(c.scene, true, Mode::Recorded);
    expectSamePages(drawn, replayed, m_dir.path(), true);
}

TEST_P(CoalescingPaintDeviceTest, HeldByARecordedPageDrawsTheSame)
{
    const Case &c = GetParam();
    if (std::string(c.name) == "afterNewPage") {
        GTEST_SKIP() << "a recording holds no page breaks";
    }
    const Output replayed = render(c.scene, true, Mode::Recorded);
    const Output nested = render(c.scene, true, Mode::Nested);
    // Ink is not asked for again: the test above already matches the recorded run with an inked
    // page.
    expectSamePages(replayed, nested, m_dir.path(), false);
    // Holding the label in a recorded page must not make the output larger than replaying it
    // directly.
    EXPECT_LE(nested.contentBytes, replayed.contentBytes);
}

// The layouts' label outline, drawn in points as a print run draws it: the lines inside leave
// no clip in the output, and it looks the same.
TEST(CoalescingPaintDevice, LabelOutlinesAroundTheirLinesLeaveNoClip)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Output direct = render(labelSheetInPoints, false);
    const Output coalesced = render(labelSheetInPoints, true);
    const QList<QImage> want = raster(direct.pdf, dir.path(), QStringLiteral("direct"));
    const QList<QImage> got = raster(coalesced.pdf, dir.path(), QStringLiteral("coalesced"));
    ASSERT_EQ(want.size(), 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_GT(inkedPixels(want[0]), 100);
    EXPECT_EQ(differingPixels(want[0], got[0], 0), 0);
    // Shows that the scene does write clips when painted directly; without this the zero below
    // would prove nothing.
    EXPECT_GT(direct.clipOperators, 0);
    EXPECT_EQ(coalesced.clipOperators, 0);
}

// A printer run: pages break on the printer while the painter in front stays active.
TEST(CoalescingPaintDevice, PrinterPagesBreakUnderThePainter)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Index 0 holds the pages painted directly and index 1 those painted through the coalescing
    // device.
    QList<QImage> pages[2];
    for (const bool coalesce : {false, true}) {
        const QString name = coalesce ? QStringLiteral("coalesced") : QStringLiteral("direct");
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setResolution(kResolution);
            // Puts the origin at the corner of the paper, which together with the zero margins
            // gives the scene the same coordinates as under render().
            printer.setFullPage(true);
            printer.setPageLayout(QPageLayout(QPageSize(QSizeF(300, 200), QPageSize::Point),
                                              QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                              QPageLayout::Point));
            lw::CoalescingPaintDevice front(&printer);
            QPainter painter;
            ASSERT_TRUE(coalesce ? painter.begin(&front) : painter.begin(&printer));
            // The break is asked of the printer itself, not of the device the painter is open on,
            // so the device in front has to cope with a page change made behind it.
            afterNewPage(painter, printer);
            painter.end();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The suffix keeps raster() from writing its copy over the file that is being read here.
        pages[coalesce ? 1 : 0] = raster(file.readAll(), dir.path(), name + QStringLiteral("-r"));
    }
    // Two pages on both sides prove that the break arrived; the loop below relies on it for its
    // indexes.
    ASSERT_EQ(pages[0].size(), 2);
    ASSERT_EQ(pages[1].size(), 2);
    for (int page = 0; page < 2; ++page) {
        EXPECT_GT(inkedPixels(pages[0][page]), 100);
        EXPECT_LE(differingPixels(pages[0][page], pages[1][page], 24), 3) << "page " << page + 1;
    }
}

TEST(CoalescingPaintDevice, HasTheTargetsMetrics)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    // No painter is opened: the figures must be right beforehand, because a painter takes its font
    // sizes and its coordinate range from the device it begins on.
    const lw::CoalescingPaintDevice front(&writer);
    EXPECT_EQ(front.width(), writer.width());
    EXPECT_EQ(front.height(), writer.height());
    EXPECT_EQ(front.widthMM(), writer.widthMM());
    EXPECT_EQ(front.logicalDpiX(), kResolution);
    EXPECT_EQ(front.logicalDpiY(), writer.logicalDpiY());
    EXPECT_EQ(front.physicalDpiY(), writer.physicalDpiY());
    EXPECT_EQ(front.depth(), writer.depth());
    EXPECT_EQ(front.devicePixelRatio(), writer.devicePixelRatio());
}

} // namespace
