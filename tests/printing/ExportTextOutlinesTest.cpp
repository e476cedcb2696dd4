// Export with "ConvertTextToCurves": every kind of text on the page (text object, address block,
// linked frames, vertical and circular text, a barcode's human-readable text) reaches the PDF
// and EPS as filled outlines. pdffonts finds no font, pdftoppm shows the same ink where the
// texts are, and without the option the fonts are embedded as before.
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CDDString.h"
#include "CFTAAddressPanel.h"
#include "CFTBarCode.h"
#include "CFTCircleText.h"
#include "CFTCoreDoc.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "DocumentExporter.h"
#include "GoldenImage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using lw::CDDString;
using lw::DocumentExporter;

namespace {

// Large enough for all of kRegions, whose furthest edges are x = 390 and y = 290.
constexpr double kPageWidthExportTextOutlines = 400.0;
constexpr double kPageHeightExportTextOutlines = 300.0;

QFont dejaVu(double size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return font;
}

// The two functions a format controller works with: from a template key to a category, and from a
// category to a label. Only three keys are known here; any other gives textCategoryNone.
lw::CAddressFormatController::Vocabulary vocabulary()
{
    return {[](const QString &key) -> lw::textCategory {
                if (key == QLatin1String("First Name"))
                    return lw::textCategoryFirstName;
                if (key == QLatin1String("Last Name"))
                    return lw::textCategoryLastName;
                if (key == QLatin1String("Company"))
                    return lw::textCategoryCompany;
                return lw::textCategoryNone;
            },
            [](lw::textCategory category) { return QStringLiteral("Field %1").arg(category); }};
}

// Where each text sits on the page, in points.
struct Region {
    const char *name;
    // Measured from the top left with y downwards, as image pixels are, so inkIn only has to scale
    // it.
    QRectF rect;
};

// These rectangles repeat the positions used in makeDocument, so both have to change together. The
// linked frames share one region: they cover y 10 to 70 and 90 to 150, hence the height of 140.
const Region kRegions[] = {
    {"text object", QRectF(10, 10, 180, 30)},     {"address block", QRectF(10, 60, 180, 90)},
    {"linked frames", QRectF(210, 10, 180, 140)}, {"circular text", QRectF(10, 170, 110, 110)},
    {"vertical text", QRectF(140, 170, 50, 120)}, {"barcode", QRectF(210, 170, 180, 110)},
};

// Puts one kind of text into each region of kRegions, with nothing overlapping, so that a
// difference in ink points to the kind of text that caused it.
std::unique_ptr<lw::CFTCoreDoc> makeDocument()
{
    auto document = std::make_unique<lw::CFTCoreDoc>();
    document->SetLabelSizeX(kPageWidthExportTextOutlines);
    document->SetLabelSizeY(kPageHeightExportTextOutlines);
    document->setDocumentSizeX(kPageWidthExportTextOutlines, 0, false);
    document->setDocumentSizeY(kPageHeightExportTextOutlines, 0, false);
    const lw::CFTComponent *style = &document->mDefComponentText;

    auto *text = new lw::CFTText(10, 10, 180, 30, style, false);
    text->SetFont(dejaVu(16));
    text->SetString(CDDString(QStringLiteral("Plain text object")));
    document->AddObject(text, 0, false, false);

    const lw::CAddressFormatController controller(vocabulary());
    const std::unique_ptr<lw::CAddressFormat> format = controller.formatWithTemplate(
        QStringLiteral("name_company"), QStringLiteral("us"), false, 1);
    auto *block = new lw::CFTAAddressPanel(true, format.get(), nullptr);
    block->SetFontSize(12);
    block->SetOrigin(10, 60);
    const std::pair<lw::textCategory, const char *> lines[] = {
        {lw::textCategoryFirstName, "John"},
        {lw::textCategoryLastName, "Appleseed"},
        {lw::textCategoryStreet, "1 Infinite Loop"},
        {lw::textCategoryCity, "Cupertino"},
        {lw::textCategoryState, "CA"},
        {lw::textCategoryZIP, "95014"},
    };
    for (const auto &[category, value] : lines) {
        block->SetString2(true, category, lw::addressTypeWork,
                          CDDString(QString::fromLatin1(value)), lw::textCategoryNone, false);
    }
    // Called after the loop, so that the layout is made with all six values in place.
    block->updateFormat();
    document->AddObject(block, 0, false, false);

    auto *first = new lw::CFTTextExt(210, 10, 180, 60);
    auto *second = new lw::CFTTextExt(210, 90, 180, 60);
    document->AddObject(first, 0, false, false);
    document->AddObject(second, 0, false, false);
    // The link is made before the text is set. The string then goes to the first frame only, and
    // the second frame gets its share through the link.
    second->linkTo(first, true);
    first->SetAttributedString(lw::AttributedString(
        QStringLiteral("Linked frames carry one text from the first frame into the second "
                       "one, line by line, until the whole paragraph has found its place."),
        {{lw::TextAttribute::Font, dejaVu(12)}}));

    auto *circle = new lw::CFTCircleText(10, 170, 110, 110, style);
    circle->SetFont(dejaVu(14));
    circle->SetString(CDDString(QStringLiteral("Around the circle")));
    document->AddObject(circle, 0, false, false);

    auto *vertical = new lw::CFTTextExt(140, 170, 50, 120);
    document->AddObject(vertical, 0, false, false);
    vertical->SetAttributedString(lw::AttributedString(QStringLiteral("Upright words"),
                                                       {{lw::TextAttribute::Font, dejaVu(12)}}));
    vertical->SetVerticalForms(true);

    // No value is set, so the barcode draws its default content. Its region counts the ink of the
    // bars together with that of the readable text.
    auto *barcode = new lw::CFTBarCode(lw::CFTBarCode::kCode39, 220, 180);
    document->AddObject(barcode, 0, false, false);
    return document;
}

// Uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value. The path
// is therefore returned after a failed export too, and the checks of the callers run on.
QString exportPdf(const lw::CFTCoreDoc &document, bool curves, const QString &path)
{
    DocumentExporter::Options options;
    options.convertTextToCurves = curves;
    QString error;
    EXPECT_TRUE(DocumentExporter::exportToFile(document, DocumentExporter::Format::PDF, options, 0,
                                               false, {}, path, &error))
        << error.toStdString();
    return path;
}

// The font rows of pdffonts (after its two header lines).
QStringList fontRows(const QString &pdf)
{
    QStringList rows = QString::fromUtf8(lwtest::run(QStringLiteral("pdffonts"), {pdf}).out)
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // mid(2) of a shorter list is empty, so no output at all looks the same as a PDF without
    // fonts. The test therefore also demands rows for the normal export.
    return rows.mid(2);
}

// Two pixels to a point: the page of 400 x 300 points becomes 800 x 600 pixels.
constexpr int kDpiExportTextOutlines = 144;

// The page rasterised with anti-aliasing: without it poppler fills paths by a rule other than
// the one it renders glyphs by, and outlines come out bolder than the same text.
QImage rasterOf(const QString &pdf)
{
    // With -singlefile pdftoppm adds only ".png" to the stem and no page number, so the name of
    // the result is known.
    const QString stem = pdf + QStringLiteral("-page");
    lwtest::run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(kDpiExportTextOutlines), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// Counts the dark pixels of a region given in points. At 144 dpi the scale is 2, so the text
// object at (10, 10) of 180 x 30 points is read from pixel (20, 20) over 360 x 60. The
// intersection with the image keeps pixel() within bounds, and a null image gives 0.
qint64 inkIn(const QImage &image, const QRectF &points)
{
    const double s = kDpiExportTextOutlines / 72.0;
    const QRect area = QRect(int(points.x() * s), int(points.y() * s), int(points.width() * s),
                             int(points.height() * s)) &
                       image.rect();
    qint64 ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Lighter grey at anti-aliased edges is left out, which keeps small differences in
            // smoothing from adding up.
            ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

TEST(ExportTextOutlinesTest, PdfWithCurvesHasNoFontAndTheSameInk)
{
    if (!lwtest::hasProgram(QStringLiteral("pdffonts")) ||
        !lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const auto document = makeDocument();
    QTemporaryDir dir;
    const QString asText = exportPdf(*document, false, dir.filePath(QStringLiteral("text.pdf")));
    const QString asCurves = exportPdf(*document, true, dir.filePath(QStringLiteral("curves.pdf")));

    // The counterpart of the next check: it shows that pdffonts does list fonts for this document
    // when the text stays text.
    EXPECT_FALSE(fontRows(asText).isEmpty()) << "the normal export embeds its fonts";
    EXPECT_TRUE(fontRows(asCurves).isEmpty())
        << fontRows(asCurves).join(QLatin1Char('\n')).toStdString();

    const QImage text = rasterOf(asText);
    const QImage curves = rasterOf(asCurves);
    ASSERT_FALSE(text.isNull());
    // poppler draws text with its own glyph rasteriser: compare in blocks.
    EXPECT_EQ(lwtest::differingBlocks(text, curves, 8), 0);
    for (const Region &region : kRegions) {
        SCOPED_TRACE(region.name);
        const qint64 expected = inkIn(text, region.rect);
        // Needed beside the tolerance below: two blank regions would agree perfectly, 0 against 0.
        EXPECT_GT(expected, 100) << "the text is drawn";
        // Five percent either way: with 2000 dark pixels as text, the outlines may have 1900 to
        // 2100.
        EXPECT_NEAR(double(inkIn(curves, region.rect)), double(expected), 0.05 * double(expected));
    }
}

TEST(ExportTextOutlinesTest, EpsWithCurvesCarriesNoFont)
{
    const auto document = makeDocument();
    // The option reaches the EPS through the drawer and not through epsData, so each call makes a
    // drawer of its own.
    const auto epsOf = [&document](bool curves) {
        DocumentExporter::Options options;
        options.convertTextToCurves = curves;
        const std::unique_ptr<lw::CDDDrawer> drawer =
            DocumentExporter::makeDrawer(DocumentExporter::Format::EPS, options);
        QString error;
        const QByteArray eps = DocumentExporter::epsData(*document, 0, 0.0, false, *drawer, &error);
        EXPECT_FALSE(eps.isEmpty()) << error.toStdString();
        return eps;
    };
    const QByteArray asText = epsOf(false);
    const QByteArray asCurves = epsOf(true);
    // Shows that the marker can be found in the raw bytes, which gives its absence from the curves
    // version a meaning.
    EXPECT_TRUE(asText.contains("/FontName")) << "the normal export embeds its fonts";
    EXPECT_FALSE(asCurves.contains("/FontName"));
    EXPECT_FALSE(asCurves.contains("%%BeginResource: font"));
    // The output is still an EPS file, so the fonts are not missing merely because something else
    // was written.
    EXPECT_TRUE(asCurves.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
}
