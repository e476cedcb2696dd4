// The glyph-outlining painter: text drawn through it looks like text drawn directly (rasters
// compared in small blocks, under turned and scaled transforms and the target's clip, with
// decorations, outlined glyphs, backgrounds, raised text and a clip of its own), and a PDF of it
// holds no font (poppler's pdffonts and pdftoppm judge).
#include "GlyphOutlinePainter.h"
#include "GoldenImage.h"
#include "TestSupport.h"
#include "TextTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

using lw::GlyphOutlinePainter;

namespace {

constexpr int kWidthGlyphOutlinePainter = 420;
constexpr int kHeightGlyphOutlinePainter = 260;

// One line in every way its characters can reach the painter.
void drawSample(QPainter *painter)
{
    const QString text = QStringLiteral("Plain Under Strike Hollow Back Up Kerned");
    QTextLayout layout(text, lwtest::dejaVu(13));
    auto range = [&text](const QString &word, auto &&change) {
        QTextLayout::FormatRange r;
        r.start = int(text.indexOf(word));
        r.length = int(word.size());
        r.format.setForeground(QColor(20, 40, 160));
        change(r.format);
        return r;
    };
    layout.setFormats({
        range(QStringLiteral("Plain"), [](QTextCharFormat &) {}),
        range(QStringLiteral("Under"), [](QTextCharFormat &f) { f.setFontUnderline(true); }),
        range(QStringLiteral("Strike"), [](QTextCharFormat &f) { f.setFontStrikeOut(true); }),
        range(QStringLiteral("Hollow"),
              [](QTextCharFormat &f) {
                  QPen pen(Qt::darkRed);
                  pen.setWidthF(0.8);
                  f.setTextOutline(pen);
                  f.setForeground(QColor(Qt::transparent));
              }),
        range(QStringLiteral("Back"), [](QTextCharFormat &f) { f.setBackground(Qt::yellow); }),
        range(
            QStringLiteral("Up"),
            [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }),
        range(QStringLiteral("Kerned"),
              [](QTextCharFormat &f) {
                  f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                  f.setFontLetterSpacing(3.0);
              }),
    });
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(2000);
    layout.endLayout();
    layout.draw(painter, QPointF(10, 10));

    // Text in the painter's own font and pen, cut by a clip made on the same painter.
    painter->save();
    // Unhinted, as the barcode digits are: hinting would move the direct text's edges.
    QFont serif = lwtest::dejaVu(30, QStringLiteral("DejaVu Serif"));
    serif.setHintingPreference(QFont::PreferNoHinting);
    painter->setFont(serif);
    painter->setPen(QColor(0, 120, 0));
    painter->setClipRect(QRectF(10, 50, 140, 24));
    painter->drawText(QPointF(12, 80), QStringLiteral("Clipped text"));
    painter->restore();

    // Shapes pass through unchanged.
    painter->fillRect(QRectF(300, 50, 30, 20), Qt::magenta);
}

// The sample drawn on a white image, through the outlining painter or directly.
QImage renderGlyphOutlinePainter(bool outlines, const QTransform &transform, const QRectF &clip)
{
    QImage image(kWidthGlyphOutlinePainter, kHeightGlyphOutlinePainter, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(transform);
    if (!clip.isNull()) {
        painter.setClipRect(clip);
    }
    const GlyphOutlinePainter outlining(&painter, outlines);
    drawSample(outlining.painter());
    return image;
}

qint64 inkPixels(const QImage &image)
{
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
        }
    }
    return ink;
}

QString pdfFonts(const QString &pdf)
{
    const lwtest::ProcessResult result = lwtest::run(QStringLiteral("pdffonts"), {pdf});
    return QString::fromUtf8(result.out);
}

// The font rows of pdffonts (after its two header lines).
int fontRows(const QString &listing)
{
    return std::max<int>(0, int(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2);
}

void writePdf(const QString &path, bool outlines)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(kWidthGlyphOutlinePainter, kHeightGlyphOutlinePainter), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const GlyphOutlinePainter outlining(&painter, outlines);
    drawSample(outlining.painter());
}

QImage rasterOf(const QString &pdf, const QString &stem)
{
    lwtest::run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

} // namespace

TEST(GlyphOutlinePainterTest, OutlinedTextLooksLikeTextUnderEveryTransform)
{
    const struct {
        const char *name;
        QTransform transform;
        QRectF clip;
    } cases[] = {
        {"identity", QTransform(), {}},
        {"scaled", QTransform::fromScale(0.5, 0.5).translate(40, 200), {}},
        {"turned", QTransform().translate(60, 0).rotate(20), {}},
        {"clipped", QTransform(), QRectF(0, 0, 120, 200)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage direct = renderGlyphOutlinePainter(false, c.transform, c.clip);
        const QImage outlined = renderGlyphOutlinePainter(true, c.transform, c.clip);
        ASSERT_GT(inkPixels(direct), 600);
        EXPECT_LE(lwtest::differingBlocks(direct, outlined, 4), 3);
        EXPECT_NEAR(double(inkPixels(outlined)), double(inkPixels(direct)),
                    0.05 * double(inkPixels(direct)));
    }
}

TEST(GlyphOutlinePainterTest, OffOrWithoutTargetLeavesThePainterAlone)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    EXPECT_EQ(GlyphOutlinePainter(&painter, false).painter(), &painter);
    EXPECT_NE(GlyphOutlinePainter(&painter, true).painter(), &painter);
    EXPECT_EQ(GlyphOutlinePainter(nullptr, true).painter(), nullptr);
    painter.end();
    // An inactive painter is handed back: there is nothing to draw on.
    EXPECT_EQ(GlyphOutlinePainter(&painter, true).painter(), &painter);
}

TEST(GlyphOutlinePainterTest, PdfOfOutlinedTextEmbedsNoFontAndShowsTheSameText)
{
    if (!lwtest::hasProgram(QStringLiteral("pdffonts")) ||
        !lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    QTemporaryDir dir;
    const QString asText = dir.filePath(QStringLiteral("text.pdf"));
    const QString asCurves = dir.filePath(QStringLiteral("curves.pdf"));
    writePdf(asText, false);
    writePdf(asCurves, true);

    EXPECT_GE(fontRows(pdfFonts(asText)), 2) << pdfFonts(asText);
    EXPECT_EQ(fontRows(pdfFonts(asCurves)), 0) << pdfFonts(asCurves);

    const QImage text = rasterOf(asText, dir.filePath(QStringLiteral("text")));
    const QImage curves = rasterOf(asCurves, dir.filePath(QStringLiteral("curves")));
    ASSERT_FALSE(text.isNull());
    ASSERT_GT(inkPixels(text), 4000);
    // poppler draws text with its own glyph rasteriser: compare in larger blocks.
    EXPECT_EQ(lwtest::differingBlocks(text, curves, 8), 0);
}
