// Every layout prints on its own paper: the paper chosen from a layout's paper name, page size
// and manufacturer, and label products printed through the command line, judged by poppler.

#include "CADocument.h"
#include "CALabelPrintingView.h"
#include "CAPrintInfo.h"
#include "CAPrintOperation.h"
#include "CATemplateFormat.h"
#include "CFTADocument.h"
#include "CFTCounterField.h"
#include "CommandLine.h"
#include "PrintInfoSetup.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>

using lw::CADocument;
using lw::CAPrintInfo;
using lw::CATemplateFormat;
using lw::PrintInfoSetup;

namespace {

// Checks which paper size a layout leads to, first as a table of rules and then on printed pages.
// The table test calls PrintInfoSetup::setupPrintInfo directly and compares the paper size it
// leaves in the print info. The other two tests take a document from documentWithLayout and print
// it, one through a saved file and CommandLine::run, the other through a view and a QPrinter, and
// then measure the PDF. Sizes are in points, 72 to the inch, and this factor converts millimetres:
// 210 mm is 595.28 points.
constexpr double kMillimetre = 72.0 / 25.4;

// Turns text such as "612 x 792 pts" into a size. Text that does not match gives a default QSizeF,
// whose sides are -1, so a PDF that could not be read fails the size comparisons instead of
// passing by accident.
QSizeF pdfPagePoints(const QString &pdf)
{
    static const QRegularExpression re(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch match = re.match(printingtest::pdfPageSize(pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

// A label document of the layout whose front holds a counter (the label number) at (10, 10).
std::unique_ptr<CADocument> documentWithLayout(const CATemplateFormat &layout)
{
    auto document = std::make_unique<CADocument>(lw::documentType(0));
    document->setLayout(&layout);
    lw::CFTADocument *core = document->appDocument();
    auto *counter = new lw::CFTCounterField(&core->mDefComponentText);
    // The product test adds the same 10 points to a cell's corner to find where a number should
    // be, so this origin and that sum must change together.
    counter->SetOrigin(10.0, 10.0);
    core->AddObject(counter, 0, false, false);
    return document;
}

// One row of the paper table: the properties put on the document, the feed setting passed to the
// setup, and the paper expected from them in points. A page width and height of 0 stand for a
// layout that stores no page size.
struct PaperCase {
    const char *name;
    int type;
    QString manufacturer;
    QString paper;
    double pageWidth, pageHeight; // stored page size
    int columns, rows;
    int continuous;
    bool envelopeFeed;
    QSizeF expected;
};

} // namespace

TEST(LayoutPaper, ComesFromThePaperNameThePageSizeOrTheLabel)
{
    const QSizeF label(200.0, 100.0);
    const QSizeF a4(float(210 * kMillimetre), float(297 * kMillimetre));
    const QSizeF a5(float(148 * kMillimetre), float(210 * kMillimetre));
    const QSizeF letter(612.0, 792.0);
    const QString other = QStringLiteral("Other");
    // The rows come in groups that differ in one property, to show what decides. A stored 300 x
    // 400 is ignored on A4 but used on "Other" paper, which falls back to Letter without it. With
    // the same roll paper name, DYMO follows the stored size if there is one, Brother needs a grid
    // as well, and Zebra gets the label's width plus one point, 201 for 200. For the nonzero types
    // the feed setting decides whether the label's own size is used.
    const PaperCase cases[] = {
        {"A4 sheet", 0, QStringLiteral("Avery"), QStringLiteral("A4"), 0, 0, 3, 7, 0, false, a4},
        {"A5 sheet", 0, QStringLiteral("Herma"), QStringLiteral("A5"), 0, 0, 1, 2, 0, false, a5},
        // A stored page size counts only on "Other" paper.
        {"A4 with a page size", 0, QStringLiteral("Avery"), QStringLiteral("A4"), 300, 400, 3, 7, 0,
         false, a4},
        {"Other paper", 0, QStringLiteral("Avery"), other, 300, 400, 1, 7, 0, false,
         QSizeF(300, 400)},
        {"Other paper without a size", 0, QStringLiteral("Avery"), other, 0, 0, 1, 7, 0, false,
         letter},
        {"unknown paper", 0, QStringLiteral("Avery"), QStringLiteral("Quarto?"), 0, 0, 3, 7, 0,
         false, letter},
        {"roll", 0, QStringLiteral("Avery"), QStringLiteral("Label Roll"), 300, 400, 1, 1, 1, false,
         label},
        {"DYMO without a page size", 0, QStringLiteral("DYMO"), QStringLiteral("Label Roll"), 0, 0,
         0, 0, 0, false, label},
        {"DYMO with a page size", 0, QStringLiteral("DYMO"), QStringLiteral("Label Roll"), 300, 400,
         0, 0, 0, false, QSizeF(300, 400)},
        {"Brother without a grid", 0, QStringLiteral("Brother"), QStringLiteral("Label Roll"), 300,
         400, 0, 0, 0, false, label},
        {"Brother sheet", 0, QStringLiteral("Brother"), QStringLiteral("Label Roll"), 300, 400, 2,
         2, 0, false, QSizeF(300, 400)},
        {"Zebra", 0, QStringLiteral("Zebra"), QStringLiteral("Label Roll"), 0, 0, 0, 0, 0, false,
         QSizeF(201, 100)},
        {"envelope fed", 1, QString(), other, 300, 400, 0, 0, 0, true, label},
        {"envelope on the printer's paper", 1, QString(), other, 300, 400, 0, 0, 0, false,
         QSizeF(11, 22)},
        {"postcard sheet", 45, QString(), QStringLiteral("A4"), 0, 0, 2, 2, 0, false, a4},
        {"postcard fed", 45, QString(), QStringLiteral("A4"), 0, 0, 2, 2, 0, true, label},
    };
    for (const PaperCase &c : cases) {
        SCOPED_TRACE(c.name);
        CADocument document{lw::documentType(c.type)};
        lw::CFTADocument *core = document.appDocument();
        ASSERT_NE(core, nullptr);
        core->SetLabelSizeX(label.width());
        core->SetLabelSizeY(label.height());
        core->mManufacturer = lw::CDDString(c.manufacturer);
        core->mPageSizeName = lw::CDDString(c.paper);
        core->mPageWidth = c.pageWidth;
        core->mPageHeight = c.pageHeight;
        core->mColumns = c.columns;
        core->mRows = c.rows;
        core->SetContinuous(c.continuous);
        // Rotation is cleared on every side, so the label keeps its 200 x 100 orientation, which
        // the rows expecting label-sized paper rely on.
        for (int page = 0; page < int(core->getSidesCount(false)); ++page) {
            core->SetDocumentRotateOn90RelativeLabel(false, page, false);
        }
        CAPrintInfo info;
        // A size no rule would produce. If it comes back, the setup left the printer's paper
        // alone, which just one envelope row expects.
        info.paperSize = QSizeF(11, 22);
        ASSERT_TRUE(PrintInfoSetup::setupPrintInfo(document, info, c.envelopeFeed));
        EXPECT_NEAR(info.paperSize.width(), c.expected.width(), 0.01);
        EXPECT_NEAR(info.paperSize.height(), c.expected.height(), 0.01);
        EXPECT_EQ(info.dictionary.contains(QStringLiteral("KnownPaperFormat")), c.type != 0);
    }
}

TEST(LayoutPaper, ProductsPrintOnTheirPaperWithEveryRowInside)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    // One product per paper size, with different grids, so that a fixed paper or a fixed number of
    // columns could not satisfy both.
    const struct {
        const char *manufacturer;
        const char *id;
        QSizeF paper; // points
    } products[] = {
        {"Avery", "L7160", QSizeF(210 * kMillimetre, 297 * kMillimetre)},       // 3 x 7 on A4
        {"Endisch", "B104147A5", QSizeF(148 * kMillimetre, 210 * kMillimetre)}, // 1 x 2 on A5
    };
    QTemporaryDir dir;
    for (const auto &product : products) {
        SCOPED_TRACE(product.id);
        const std::shared_ptr<CATemplateFormat> layout = CATemplateFormat::findPredefLayout(
            lw::documentType(0), QString::fromLatin1(product.manufacturer),
            QString::fromLatin1(product.id));
        ASSERT_TRUE(layout);
        const auto document = documentWithLayout(*layout);
        const QString path = dir.filePath(QStringLiteral("%1.lwdoc").arg(product.id));
        QString error;
        // The command line is given a path, so the document has to be on disk before the run.
        ASSERT_TRUE(document->writeToPath(path, lw::CCDocument::SaveOperation::SaveTo, &error))
            << error.toStdString();

        // As many copies as the sheet has cells, 21 for 3 x 7, which fills exactly one page and
        // puts a number in the last row too.
        const int labels = layout->getColumns() * layout->getRows();
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(product.id));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int code = lw::CommandLine::run(
            {QStringLiteral("labelwright"), QStringLiteral("print"), path, QStringLiteral("--pdf"),
             pdf, QStringLiteral("--copies"), QString::number(labels)},
            outStream, errStream);
        ASSERT_EQ(code, lw::CommandLine::Success) << err.toStdString();

        EXPECT_EQ(printingtest::pdfPageCount(pdf), 1);
        const QSizeF page = pdfPagePoints(pdf);
        // Qt's PDF pages are whole points.
        EXPECT_NEAR(page.width(), product.paper.width(), 0.5);
        // Half a point is just enough for whole-point pages: 148 mm is 419.53 points, and a page
        // of 420 is 0.47 off.
        EXPECT_NEAR(page.height(), product.paper.height(), 0.5);

        // Every label's number where its cell puts it, all of them on the page.
        std::map<int, QRectF> numbers;
        for (const printingtest::Word &word : printingtest::pdfWords(pdf)) {
            bool ok = false;
            const int number = word.text.toInt(&ok);
            if (ok) {
                numbers[number] = word.box;
            }
        }
        // The map holds a number once, so a lost or repeated label makes it smaller than the grid.
        // This must hold before the positions are worth checking.
        ASSERT_EQ(int(numbers.size()), labels);
        for (const auto &[number, box] : numbers) {
            SCOPED_TRACE(number);
            // Numbers start at one and run along the rows. Label 8 on three columns gives column 7
            // % 3 = 1 and row 7 / 3 = 2, the second column of the third row.
            const int column = (number - 1) % layout->getColumns();
            const int row = (number - 1) / layout->getColumns();
            const double x = layout->getLeftMargin() +
                             column * (layout->getWidth() + layout->getHSpace()) + 10.0;
            const double y =
                layout->getTopMargin() + row * (layout->getHeight() + layout->getVSpace()) + 10.0;
            // The box read back surrounds the printed digits and need not start exactly at the
            // field's origin, hence a few points of tolerance.
            EXPECT_NEAR(box.left(), x, 3.0);
            EXPECT_NEAR(box.top(), y, 4.0);
            // On paper shorter than the layout's the last row would run over the lower edge, which
            // a check of the positions alone would not show.
            EXPECT_LE(box.bottom(), page.height());
        }
    }
}

TEST(LayoutPaper, APrinterIsGivenTheLayoutsPaper)
{
    if (!lwtest::hasProgram(QStringLiteral("pdfinfo"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const std::shared_ptr<CATemplateFormat> layout = CATemplateFormat::findPredefLayout(
        lw::documentType(0), QStringLiteral("Avery"), QStringLiteral("L7160"));
    ASSERT_TRUE(layout);
    const auto document = documentWithLayout(*layout);
    CAPrintInfo info;
    info.dictionary.insert(QStringLiteral("StartFrom"), 1);
    ASSERT_TRUE(PrintInfoSetup::setupPrintInfo(*document, info, false));
    lw::CALabelPrintingView view({document.get()}, info, document->layoutFromDocument(), {}, true,
                                 lw::CAPrintingView::kSideFront);
    view.setCopies(21);
    // The mode is set before the document map is built for printing, and both steps come before
    // the view goes to printToDevice.
    view.setPrintViewMode(lw::CAPrintingView::kModePrinting);
    view.updateDocumentMapForPrinting();

    // The printer's own paper (Letter here) gives way to the layout's.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Letter is deliberately the wrong paper: it is 612 points wide against 595.28 for A4, so the
    // half-point tolerance below cannot confuse them.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
    QString error;
    ASSERT_TRUE(lw::CAPrintOperation::printToDevice(view, printer, &error)) << error.toStdString();
    const QSizeF page = pdfPagePoints(pdf);
    EXPECT_NEAR(page.width(), 210 * kMillimetre, 0.5);
    EXPECT_NEAR(page.height(), 297 * kMillimetre, 0.5);
}
