// Label sheets printed to PDF through the print view and the merge loop; poppler reads back
// pages, positions and pixels.

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "BarcodeClasses.h"
#include "CFTBarCode.h"
#include "CFTABarcode.h"
#include "Barcode.h"
#include "CAEnvironment.h"
#include "CALabelPrintingView.h"
#include "CAPrintOperation.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <map>

using namespace printingtest;
using lw::CALabelPrintingView;
using lw::CAPrintingView;
using lw::CAPrintInfo;
using lw::CAPrintOperation;

namespace {

// Prints label documents to PDF and checks where each label lands, how often a label is rendered,
// and that failing jobs leave no file. A test builds a document and layout from one SheetGeometry,
// hands them to a CALabelPrintingView with the print settings, sets the copies if it needs more
// than the default, and only then calls print. The words or pixels read back are turned into cells
// with the same geometry, so layout and expectation cannot drift apart. A failed print returns an
// empty path and leaves its reason in m_error, which the assertions show.
class LabelSheetPrinting : public printingtest::PrintToPdfTest
{
protected:
    // StartFrom counts label positions from one, while cellAt counts cells from zero: printInfo(5)
    // puts the first label in cell 4. The marks are off by default because their ink would only
    // disturb the tests that look at text or pixels inside a label.
    static CAPrintInfo printInfo(int start, bool cutLines = false, bool dotted = false)
    {
        CAPrintInfo info;
        info.dictionary.insert(QStringLiteral("StartFrom"), start);
        info.dictionary.insert(QStringLiteral("CutLines"), cutLines);
        info.dictionary.insert(QStringLiteral("DottedMark"), dotted);
        return info;
    }

    // Label numbers (counter texts) by page, each with the cell it lies in.
    static std::map<int, std::map<int, int>> countersByPage(const SheetGeometry &g,
                                                            const QString &pdf)
    {
        // Words that are not whole numbers are skipped. A number found twice on one page keeps
        // only its last cell, so a duplicated label shows up as a wrong cell or a wrong count, not
        // as an extra entry. Front and back carry the same numbers, which is why the page is the
        // outer key.
        std::map<int, std::map<int, int>> pages; // page -> label -> cell
        for (const Word &word : pdfWords(pdf)) {
            bool ok = false;
            const int number = word.text.toInt(&ok);
            if (ok) {
                pages[word.page][number] = cellAt(g, word.box.center());
            }
        }
        return pages;
    }
};

// A sheet holds 3 x 10 = 30 labels. Starting at position 5 leaves four cells blank, so sheet 1
// takes 26 labels, sheet 2 takes 30 and the remaining 4 of the 60 go to sheet 3.
TEST_F(LabelSheetPrinting, StartPositionAndCopiesFillThreeSheets)
{
    const SheetGeometry g;
    auto document = makeDocument(g, false, false);
    CALabelPrintingView view({document.get()}, printInfo(5), makeLayout(g), {}, true,
                             CAPrintingView::kSideFront);
    view.setCopies(60);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_TRUE(pdfPageSize(pdf).startsWith(QStringLiteral("612 x 792")));

    const auto pages = countersByPage(g, pdf);
    const std::map<int, std::pair<int, int>> expected{{1, {1, 26}}, {2, {27, 56}}, {3, {57, 60}}};
    for (const auto &[page, range] : expected) {
        ASSERT_TRUE(pages.count(page)) << page;
        const auto &labels = pages.at(page);
        EXPECT_EQ(int(labels.size()), range.second - range.first + 1) << "page " << page;
        for (int label = range.first; label <= range.second; ++label) {
            ASSERT_TRUE(labels.count(label)) << "label " << label << " on page " << page;
            const int firstCell = page == 1 ? 4 : 0;
            // Only page 1 is shifted by the start position; later sheets begin at cell 0. Label 30
            // on page 2, for example, belongs in cell 0 + 30 - 27 = 3, the start of the second
            // row.
            EXPECT_EQ(labels.at(label), firstCell + label - range.first) << "label " << label;
        }
    }
}

// A back is mirrored within its row, so column c of three moves to column 2 - c and meets its
// front when the sheet is turned over. Label 2 sits in cell 5 on the front and in cell 3 on the
// back; label 1 is in the middle column and keeps cell 4.
TEST_F(LabelSheetPrinting, DuplexDoublesThePagesAndMirrorsTheBacks)
{
    const SheetGeometry g;
    auto document = makeDocument(g, true, false);
    CALabelPrintingView view({document.get()}, printInfo(5), makeLayout(g), {}, true,
                             CAPrintingView::kSideDuplex);
    view.setCopies(60);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 6);
    const auto pages = countersByPage(g, pdf);
    // Printed page 3 is the front of sheet 2, page 4 its back: label 27 sits in the first cell
    // of the front and in the last column of the back's first row.
    ASSERT_TRUE(pages.count(3) && pages.at(3).count(27));
    EXPECT_EQ(pages.at(3).at(27), 0);
    ASSERT_TRUE(pages.count(4) && pages.at(4).count(27));
    EXPECT_EQ(pages.at(4).at(27), 2);
    // The back of sheet 1: label 1 at position 4 (row 1, middle column), label 2 mirrored to
    // the first column.
    ASSERT_TRUE(pages.count(2) && pages.at(2).count(2));
    EXPECT_EQ(pages.at(2).at(1), 4);
    EXPECT_EQ(pages.at(2).at(2), 3);
    // Page 6 is the back of sheet 3, which holds what the first two sheets left over: 60 - 26 - 30
    // = 4 labels.
    EXPECT_EQ(pages.at(6).size(), 4u);
}

// Seven labels for three persons give two each with one left over, and the extra label goes to the
// front of the list: 3, 2 and 2. The labels of one person stay together.
TEST_F(LabelSheetPrinting, PrintListSharesLabelsOutAndMergesWithoutARecipient)
{
    const SheetGeometry g;
    // The document has no recipient of its own: every person of the list is still merged.
    auto document = makeDocument(g, false, true, false);
    ASSERT_EQ(document->currentPerson(true), nullptr);
    const QList<lw::Person> persons{personNamed(QStringLiteral("Ashford")),
                                    personNamed(QStringLiteral("Brenner")),
                                    personNamed(QStringLiteral("Castillo"))};
    CALabelPrintingView view({document.get()}, printInfo(1), makeLayout(g), persons, true,
                             CAPrintingView::kSideFront);
    view.setCopies(7);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    std::map<int, QString> byCell;
    for (const Word &word : pdfWords(pdf)) {
        // A cell keeps only the last word found in it. That is enough here because the names are
        // single words; a label with more text would need its words joined before the comparison.
        byCell[cellAt(g, word.box.center())] = word.text;
    }
    const QStringList expected{QStringLiteral("Ashford"), QStringLiteral("Ashford"),
                               QStringLiteral("Ashford"), QStringLiteral("Brenner"),
                               QStringLiteral("Brenner"), QStringLiteral("Castillo"),
                               QStringLiteral("Castillo")};
    ASSERT_EQ(byCell.size(), size_t(expected.size()));
    for (int cell = 0; cell < expected.size(); ++cell) {
        EXPECT_EQ(byCell[cell], expected.at(cell)) << "cell " << cell;
    }
    // Each person was rendered once, whatever the copies.
    EXPECT_EQ(view.renderedImageCount(), 3);
}

// No copies are set, so the 45 persons get one label each: 30 on the first sheet and 15 on the
// second.
TEST_F(LabelSheetPrinting, MemoryStaysFlatOverALongList)
{
    const SheetGeometry g;
    auto document = makeDocument(g, false, true, false);
    QList<lw::Person> persons;
    for (int i = 0; i < 45; ++i) {
        persons.append(personNamed(QStringLiteral("Person%1").arg(i)));
    }
    CALabelPrintingView view({document.get()}, printInfo(1), makeLayout(g), persons, true,
                             CAPrintingView::kSideFront);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 2);
    EXPECT_LE(view.documentMapSize(), CAPrintingView::kMaxMapEntries);
    // Read together with the limit on the map: keeping the map small must not cost a second
    // rendering of a person whose entry was dropped, which would push this count above 45.
    EXPECT_EQ(view.renderedImageCount(), 45);
    int found = 0;
    for (const Word &word : pdfWords(pdf)) {
        found += word.text.startsWith(QStringLiteral("Person")) ? 1 : 0;
    }
    EXPECT_EQ(found, 45);
}

// Thirty copies fill the 3 x 10 grid, so the used area is the whole grid, and with no horizontal
// gap it is exactly three label widths wide.
TEST_F(LabelSheetPrinting, CutMarksAndDottedMarksAroundTheUsedArea)
{
    SheetGeometry g;
    g.hSpace = 0.0f; // dotted lines on every right edge only with a gap: none here
    auto document = makeDocument(g, false, false, false);
    CALabelPrintingView view({document.get()}, printInfo(1, true, true), makeLayout(g), {}, true,
                             CAPrintingView::kSideFront);
    view.setCopies(30);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    // At 288 dpi a point is 4 pixels, so a dot one point long spans about four samples.
    const int dpi = 288;
    const QImage page = pdfPage(pdf, 1, dpi);
    ASSERT_FALSE(page.isNull());
    // Takes page points and also looks one pixel above and below, since a thin horizontal line may
    // round to a neighbouring row. There is no such tolerance sideways, so the check of the
    // vertical tick tries a second x, 0.3 points or about one pixel further right.
    const auto dark = [&page, dpi](double x, double y) {
        const int px = int(x * dpi / 72.0);
        const int py = int(y * dpi / 72.0);
        for (int dy = -1; dy <= 1; ++dy) {
            if (qGray(page.pixel(px, py + dy)) < 128) {
                return true;
            }
        }
        return false;
    };
    const double m = CALabelPrintingView::kCutMarkGap;
    const double t = CALabelPrintingView::kCutMarkLength;
    const double usedWidth = 3 * g.width;
    // Horizontal cut ticks left and right of the first row's top edge, with the 2 mm gap.
    EXPECT_TRUE(dark(g.left - m - t / 2.0, g.top));
    // The middle of the gap must stay paper. Without this check a line running unbroken from the
    // label's edge would pass as a tick.
    EXPECT_FALSE(dark(g.left - m / 2.0, g.top));
    EXPECT_TRUE(dark(g.left + usedWidth + m + t / 2.0, g.top));
    // Vertical ticks above the first row's left edge.
    EXPECT_TRUE(dark(g.left, g.top - m - t / 2.0) || dark(g.left + 0.3, g.top - m - t / 2.0));
    // The dotted line along the top edge: 1 point on, 5 off.
    int on = 0;
    const int samples = int(usedWidth * dpi / 72.0);
    const int py = int(g.top * dpi / 72.0);
    for (int i = 0; i < samples; ++i) {
        // Walks the top edge one pixel column at a time, starting at the left margin, and counts
        // the columns that hold ink.
        const int px = int(g.left * dpi / 72.0) + i;
        bool hit = false;
        for (int dy = -1; dy <= 1; ++dy) {
            hit = hit || qGray(page.pixel(px, py + dy)) < 128;
        }
        on += hit ? 1 : 0;
    }
    // One point on and five off gives 1/6, about 0.17. The limits leave room for rounding and
    // blurred dot ends, yet a solid line (near 1) or a missing one (near 0) still fails.
    const double share = double(on) / samples;
    EXPECT_GT(share, 0.08);
    EXPECT_LT(share, 0.35);
}

// No columns, no rows and neither are tried separately, because either zero alone already leaves
// the sheet without a cell.
TEST_F(LabelSheetPrinting, LayoutsWithoutCellsAreAnErrorAndWriteNothing)
{
    for (const auto &[columns, rows] : {std::pair{0, 10}, std::pair{3, 0}, std::pair{0, 0}}) {
        SheetGeometry g;
        g.columns = columns;
        g.rows = rows;
        auto document = makeDocument(g);
        CALabelPrintingView view({document.get()}, printInfo(1), makeLayout(g), {}, true,
                                 CAPrintingView::kSideDuplex);
        view.setCopies(10);
        EXPECT_EQ(view.pageCount(), 0);
        // The file name is given explicitly so that the check below looks for the very path the
        // job was asked to write.
        const QString pdf = print(view, QStringLiteral("empty.pdf"));
        EXPECT_TRUE(pdf.isEmpty());
        EXPECT_FALSE(m_error.isEmpty());
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("empty.pdf"))));
        // Drawing a page of such a layout draws nothing and does not crash.
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        view.drawPage(&painter, 1);
    }
}

// The grid is a normal one here, so the job gets past the check for cells and has to fail while
// rendering. The message is compared because an empty result alone would not tell the two failures
// apart.
TEST_F(LabelSheetPrinting, LabelThatCannotBeRenderedFailsTheJob)
{
    const SheetGeometry g;
    auto document = makeDocument(g);
    // A label of no width cannot be rendered: the job fails rather than repeating a label.
    document->appDocument()->SetLabelSizeX(0.0);
    CALabelPrintingView view({document.get()}, printInfo(1), makeLayout(g),
                             {personNamed(QStringLiteral("One")), personNamed(QStringLiteral("Two"))},
                             true, CAPrintingView::kSideFront);
    const QString pdf = print(view, QStringLiteral("broken.pdf"));
    EXPECT_TRUE(pdf.isEmpty());
    EXPECT_TRUE(m_error.contains(QStringLiteral("could not be rendered"))) << m_error.toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("broken.pdf"))));
}

} // namespace

namespace {

TEST_F(LabelSheetPrinting, BarcodesOfAMergedPageDecode)
{
    // zbarimg reads the symbols and pdftoppm makes the pixels they are read from. GTEST_SKIP
    // leaves the test body, so nothing below runs without both.
    if (!lwtest::hasProgram(QStringLiteral("zbarimg")) ||
        !lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "zbarimg or pdftoppm missing";
    }
    lw::registerBarcodeClasses();
    SheetGeometry g;
    // Large cells leave room for both symbols side by side, at x = 20 and x = 170 of 260 points.
    // Three persons fill the first row and the first cell of the second, so the test covers a
    // change of column and a change of row.
    g.columns = 2;
    g.rows = 3;
    g.width = 260.0f;
    g.height = 200.0f;
    auto document = makeDocument(g, false, true, false);
    auto *linear = new lw::CFTBarCode(lw::CFTBarCode::kCode128, 20.0, 80.0);
    linear->getBarcode()->setDataValue("LW-12345");
    auto *square = new lw::CFTBarCode(lw::CFTBarCode::kQRCodeEightBit, 170.0, 80.0);
    square->getBarcode()->setDataValue("Labelwright");
    document->appDocument()->AddObject(linear, 0, false, false);
    document->appDocument()->AddObject(square, 0, false, false);
    const QList<lw::Person> persons{personNamed(QStringLiteral("Ashford")),
                                    personNamed(QStringLiteral("Brenner")),
                                    personNamed(QStringLiteral("Castillo"))};
    CALabelPrintingView view({document.get()}, printInfo(1), makeLayout(g), persons, true,
                             CAPrintingView::kSideFront);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    const QImage page = pdfPage(pdf, 1, 300);
    ASSERT_FALSE(page.isNull());
    // Each label on its own, so that equal symbols side by side are not reported as one.
    const double k = 300.0 / 72.0;
    for (int cell = 0; cell < 3; ++cell) {
        // Cell 2 of two columns gives column 2 % 2 = 0 and row 2 / 2 = 1. The box is in points
        // from the page's top left corner and is scaled to pixels for the cut: 260 x 200 points
        // become about 1083 x 833 pixels.
        const QRectF box(g.left + (cell % g.columns) * (g.width + g.hSpace),
                         g.top + (cell / g.columns) * (g.height + g.vSpace), g.width, g.height);
        const QImage label = page.copy(QRectF(box.topLeft() * k, box.size() * k).toRect());
        const QString png = m_dir.filePath(QStringLiteral("label%1.png").arg(cell));
        ASSERT_TRUE(label.save(png));
        const lwtest::ProcessResult result =
            lwtest::run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
        const QString decoded = QString::fromUtf8(result.out);
        // zbarimg writes the kind of symbol before its data, so these checks cover the symbology
        // as well as the content.
        EXPECT_TRUE(decoded.contains(QStringLiteral("CODE-128:LW-12345"))) << cell << decoded.toStdString();
        EXPECT_TRUE(decoded.contains(QStringLiteral("QR-Code:Labelwright"))) << cell << decoded.toStdString();
    }
}

} // namespace

namespace {

// The mailer identifier and the serial share 15 digits: a 6-digit identifier leaves 9 for the
// serial, a 9-digit one leaves 6. The stored serial is padded with zeros to that width.
TEST_F(LabelSheetPrinting, IntelligentMailSerialsCountPiecesAndAreStored)
{
    const SheetGeometry g;
    auto document = makeDocument(g, false, true, false);
    auto *postal = new lw::CFTABarcode(120.0, 20.0);
    postal->setUSAOneCodeBarcodeType(true);
    postal->SetOrigin(10.0, 50.0);
    document->appDocument()->AddObject(postal, 0, false, false);
    const QList<lw::Person> persons{personNamed(QStringLiteral("Ashford")),
                                    personNamed(QStringLiteral("Brenner")),
                                    personNamed(QStringLiteral("Castillo"))};
    struct Case {
        QString mailer;
        QString expected;
    };
    for (const Case &c : {Case{QStringLiteral("123456"), QStringLiteral("000000103")},
                          Case{QStringLiteral("123456789"), QStringLiteral("000106")}}) {
        lw::CAEnvironment::setOneCodeMailerIdentifier(c.mailer);
        // Both settings must be in place before the view is built and printed. The first case
        // starts at 100 and ends at 103, the second starts at 103 and ends at 106, stored as
        // 000106.
        lw::CAEnvironment::setOneCodeSerialNumber(c.mailer.size() < 7 ? QStringLiteral("100")
                                                                      : QStringLiteral("103"));
        CALabelPrintingView view({document.get()}, printInfo(1), makeLayout(g), persons, true,
                                 CAPrintingView::kSideFront);
        // Seven pieces of three persons: one serial per person, every copy shares it.
        view.setCopies(7);
        ASSERT_FALSE(print(view).isEmpty()) << m_error.toStdString();
        // The offset follows the persons, not the pieces: 3, although seven labels were printed.
        EXPECT_EQ(view.oneCodeSerialNumberOffset(), 3);
        EXPECT_EQ(lw::CAEnvironment::oneCodeSerialNumber(), c.expected);
    }
}

} // namespace

namespace {

TEST_F(LabelSheetPrinting, BitmapOutputPlacesTheRenderedLabels)
{
    const SheetGeometry g;
    auto document = makeDocument(g, false, true, false);
    const QList<lw::Person> persons{personNamed(QStringLiteral("Ashford")),
                                    personNamed(QStringLiteral("Brenner"))};
    // The false after the persons turns vector drawing off, which makes the view place pictures of
    // the labels.
    CALabelPrintingView view({document.get()}, printInfo(1), makeLayout(g), persons, false,
                             CAPrintingView::kSideFront);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    // The labels are 600-dpi pictures: no text, but ink where each name was set.
    EXPECT_TRUE(pdfWords(pdf).isEmpty());
    // At 72 dpi a pixel is a point, so inkIn can use page coordinates as pixel indexes without
    // scaling.
    const int dpi = 72;
    const QImage page = pdfPage(pdf, 1, dpi);
    ASSERT_FALSE(page.isNull());
    const auto inkIn = [&page](const QRectF &box) {
        int ink = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y) {
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                // The limit is lighter than the 128 used for the cut marks, because thin letter
                // strokes blur to grey at this low resolution.
                ink += qGray(page.pixel(x, y)) < 160 ? 1 : 0;
            }
        }
        return ink;
    };
    const double pitch = g.width + g.hSpace;
    for (int cell = 0; cell < 3; ++cell) {
        // The window covers the name within a cell and moves by one pitch per cell. Two persons
        // leave cell 2 empty, and its zero shows that the ink counted in the other two comes from
        // their labels.
        const QRectF nameArea(g.left + cell * pitch + 8.0, g.top + 38.0, 60.0, 16.0);
        if (cell < 2) {
            EXPECT_GT(inkIn(nameArea), 10) << "cell " << cell;
        } else {
            EXPECT_EQ(inkIn(nameArea), 0) << "cell " << cell;
        }
    }
}

} // namespace
