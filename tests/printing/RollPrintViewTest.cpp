// Label rolls: page-to-label mapping, sharing labels over persons, calibration, image placement,
// and whole jobs printed to PDF (poppler reads back pages and positions).

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CADYMOPrintingView.h"
#include "CAEnvironment.h"
#include "CAPrintOperation.h"
#include "CFTADocument.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>

using namespace printingtest;
using lw::CADYMOPrintingView;
using lw::CAPrintingView;
using lw::CAPrintInfo;
using lw::CAPrintOperation;

namespace {

// A roll layout: one label per page without columns and rows, else a grid.
SheetGeometry rollGeometry(int columns, int rows)
{
    // Every field is set, so none of the sheet defaults remain. Without spacing and margins the
    // positions a test expects follow from the label size alone, 252 x 81 points or 3.5 x 1.125
    // inches; tests that need offsets set them afterwards.
    SheetGeometry g;
    g.columns = columns;
    g.rows = rows;
    g.width = 252.0f;
    g.height = 81.0f;
    g.hSpace = 0.0f;
    g.vSpace = 0.0f;
    g.left = 0.0f;
    g.top = 0.0f;
    return g;
}

std::unique_ptr<lw::CADocument> rollDocument(const SheetGeometry &g, bool back)
{
    auto document = makeDocument(g, back);
    lw::CFTADocument *core = document->appDocument();
    // Replaces the "Letter" that makeDocument wrote. The margins are added as well, since
    // makeDocument leaves them alone and the duplex test expects the text to be shifted by them.
    core->mPageSizeName = lw::CDDString(QStringLiteral("Label Roll"));
    core->mLeftMargin = g.left;
    core->mTopMargin = g.top;
    return document;
}

TEST(RollPrintView, PagesMapToLabelsAndSides)
{
    using Slot = std::pair<int, bool>; // label, back
    struct Case {
        int side;
        bool backPass;
        std::vector<Slot> pages;
    };
    // Duplex interleaves: page p carries label (p + 1) / 2 and is a back when p is even, so three
    // labels need six pages. With kSideBoth the job runs twice over the same labels and the pass
    // flag picks the side, whereas kSideBack yields backs without the flag.
    const Case cases[] = {
        {CAPrintingView::kSideDuplex, false,
         {{1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {3, true}}},
        {CAPrintingView::kSideBoth, false, {{1, false}, {2, false}, {3, false}}},
        {CAPrintingView::kSideBoth, true, {{1, true}, {2, true}, {3, true}}},
        {CAPrintingView::kSideBack, false, {{1, true}, {2, true}, {3, true}}},
        {CAPrintingView::kSideFront, false, {{1, false}, {2, false}, {3, false}}},
    };
    for (const Case &c : cases) {
        for (int page = 1; page <= int(c.pages.size()); ++page) {
            const auto slot = CADYMOPrintingView::oneLabelSlot(page, 3, c.side, c.backPass);
            EXPECT_EQ(Slot(slot.labelNumber, slot.back), c.pages[page - 1])
                << "side " << c.side << " pass " << c.backPass << " page " << page;
        }
    }
}

// The arguments of gridSlot are read here as page, number of labels, labels per page, side and
// back pass. Page 2 starts at label 1 x 6 + 1 = 7 and has 10 - 6 = 4 labels left.
TEST(RollPrintView, GridPagesAndPersons)
{
    // 2 x 3 grid, 10 labels: page 2 holds labels 7 to 10.
    auto slot = CADYMOPrintingView::gridSlot(2, 10, 6, CAPrintingView::kSideFront, false);
    EXPECT_EQ(slot.firstLabel, 7);
    EXPECT_EQ(slot.count, 4);
    // Duplex: printed page 4 is the back of sheet 2.
    slot = CADYMOPrintingView::gridSlot(4, 10, 6, CAPrintingView::kSideDuplex, false);
    EXPECT_TRUE(slot.back);
    EXPECT_EQ(slot.firstLabel, 7);
    // Two passes: the second pass prints the backs of the same sheets.
    slot = CADYMOPrintingView::gridSlot(2, 10, 6, CAPrintingView::kSideBoth, true);
    EXPECT_TRUE(slot.back);
    EXPECT_EQ(slot.firstLabel, 7);
    // A grid without cells must give an empty slot, not a failure.
    EXPECT_EQ(CADYMOPrintingView::gridSlot(1, 10, 0, 0, false).count, 0);

    // 7 labels over 3 persons: 0 0 0 1 1 2 2; fewer labels than persons stay in range.
    const int expected[] = {0, 0, 0, 1, 1, 2, 2};
    // 7 labels over 3 persons leave a remainder of one, which goes to the first person: 3 + 2 + 2.
    for (int label = 1; label <= 7; ++label) {
        EXPECT_EQ(CADYMOPrintingView::personIndexForLabel(label, 7, 3), expected[label - 1]);
    }
    EXPECT_EQ(CADYMOPrintingView::personIndexForLabel(2, 2, 3), 1);
    // With no labels at all the index still falls back to the first person.
    EXPECT_EQ(CADYMOPrintingView::personIndexForLabel(1, 0, 3), 0);
}

TEST(RollPrintView, PageCountsAndLayoutsWithoutLabels)
{
    struct Case {
        int columns;
        int rows;
        int side;
        int pages;
    };
    // Ten copies fill a 2 x 3 grid twice, 6 + 4. 0 x 0 means one label per page, hence 10 pages,
    // or 20 in duplex. If just one of the two counts is zero, the layout is a grid without cells
    // and gives no page.
    const Case cases[] = {
        {2, 3, CAPrintingView::kSideFront, 2}, {0, 0, CAPrintingView::kSideFront, 10},
        {0, 0, CAPrintingView::kSideDuplex, 20}, {2, 0, CAPrintingView::kSideFront, 0},
        {0, 3, CAPrintingView::kSideFront, 0},
    };
    for (const Case &c : cases) {
        // Neither documents nor persons are passed, so the number of labels comes from setCopies
        // alone.
        CADYMOPrintingView view({}, CAPrintInfo(), makeLayout(rollGeometry(c.columns, c.rows)),
                                {}, true, false, c.side);
        view.setCopies(10);
        EXPECT_EQ(view.pageCount(), c.pages) << c.columns << "x" << c.rows;
        // Zero pages always come with the reason.
        EXPECT_EQ(view.errorString().isEmpty(), c.pages > 0);
    }
    // The calibration view prints its single page even for the 2 x 0 layout that leaves a label
    // job without pages.
    CADYMOPrintingView calibration(makeLayout(rollGeometry(2, 0)), CAPrintInfo());
    EXPECT_EQ(calibration.pageCount(), 1);
}

TEST(RollPrintView, CalibrationOffsetsAndScaleAreConvertedToPoints)
{
    const QString printer = QStringLiteral("Roll Printer");
    const auto text = [](const char *value) {
        return lw::PropertyList::string(QString::fromLatin1(value));
    };
    lw::PropertyList entry = lw::PropertyList::dictionary();
    // Calibration values are stored as text in millimetres: 2.54 mm is a tenth of an inch, 7.2
    // points.
    entry.insert(QStringLiteral("FTCalibrationHorizontal"), text("2.54"));
    entry.insert(QStringLiteral("FTCalibrationVertical"), text("2"));
    entry.insert(QStringLiteral("FTCalibrationScale"), text("10"));
    entry.insert(QStringLiteral("FTCalibrationScaleEnabled"), lw::PropertyList::boolean(true));
    // The settings are kept per printer name outside the view, so they must be in place before the
    // view is used, under the same name that info.printerName gets below.
    lw::CAEnvironment::setCalibrationSettings(entry, printer);

    // Span between the marks: 3 x 72 - 72 = 144 points; (10 - 2) mm = 22.68 points.
    const double f = CADYMOPrintingView::calibrationScaleFactor(entry, 4, 72.0, 0.0);
    EXPECT_NEAR(f, 1.0 - 8.0 * 72.0 / 25.4 / 144.0, 1e-9);
    // Two rows leave a span of 72 - 72 = 0 points to measure against, so the factor has to stay 1.
    EXPECT_EQ(CADYMOPrintingView::calibrationScaleFactor(entry, 2, 72.0, 0.0), 1.0);
    // A measurement beyond the span would turn the page over: no correction.
    entry.insert(QStringLiteral("FTCalibrationScale"), text("80"));
    // 80 mm is 78 mm off, about 221 points against a span of 144, which would make the factor
    // negative. Only the local entry changes: the view below is still expected to scale by the
    // stored 10.
    EXPECT_EQ(CADYMOPrintingView::calibrationScaleFactor(entry, 4, 72.0, 0.0), 1.0);

    // Four rows of 72 points match the call that produced f, so the view must arrive at the same
    // factor.
    SheetGeometry g = rollGeometry(3, 4);
    g.height = 72.0f;
    CAPrintInfo info;
    info.printerName = printer;
    CADYMOPrintingView view({}, info, makeLayout(g), {}, true, false, 0);
    view.setPrintViewMode(CAPrintingView::kModePrinting);
    EXPECT_NEAR(view.calibrationOffset().x(), 7.2, 1e-9);
    const QPointF location = view.locationOfPrintRect(view.rectForPage(1));
    EXPECT_NEAR(location.x(), 7.2, 1e-9);
    EXPECT_NEAR(location.y(), 2.0 * 72.0 / 25.4, 1e-9);
    // Asking for every page stretches the bounds once, not once per page.
    const double height = view.rectForPage(1).height();
    // 792 is the page height from makeLayout, stretched to about 940 points. Were the stretch
    // applied again on the next call, page 2 would come out near 1116.
    EXPECT_NEAR(height, 792.0 / f, 1e-6);
    EXPECT_NEAR(view.rectForPage(2).height(), height, 1e-9);
    // Empties the printer's entry so that later tests do not inherit it. A failed EXPECT does not
    // leave the test, so this line is still reached.
    lw::CAEnvironment::setCalibrationSettings(lw::PropertyList(), printer);
}

TEST(RollPrintView, ImagesCoverTheLabelAndTheirBleed)
{
    // This test does not use the PrintToPdfTest fixture, whose SetUp would otherwise register the
    // classes.
    lw::registerAddressClasses();
    struct Case {
        int columns;
        int rows;
        float hSpace;
        float vSpace;
        bool roll;
        double bleed;
    };
    const Case cases[] = {
        {0, 0, 0.0f, 0.0f, true, 50.0},   // a roll without a grid
        {3, 10, 9.0f, 0.0f, false, 0.0}, // half the smaller spacing
        {1, 4, 0.0f, 12.0f, true, 6.0},  // one column: half the larger
    };
    for (const Case &c : cases) {
        SheetGeometry g = rollGeometry(c.columns, c.rows);
        g.hSpace = c.hSpace;
        g.vSpace = c.vSpace;
        auto document = c.roll ? rollDocument(g, false) : makeDocument(g);
        CADYMOPrintingView view({document.get()}, CAPrintInfo(), makeLayout(g), {}, true, true, 0);
        ASSERT_TRUE(view.isReadyDocumentMap());
        const auto *entry = view.getDocumentDictionary(0, 0);
        // Both pointers are checked with ASSERT because the next line dereferences them.
        ASSERT_TRUE(entry && entry->previewFront);
        const QSizeF image = entry->previewFront->size();
        EXPECT_NEAR(image.width(), g.width + 2.0 * c.bleed, 1e-6);
        // The image lands exactly on the label and its bleed, unscaled.
        const QRectF rect = CADYMOPrintingView::imageRectForImage(
            image, QSizeF(g.width, g.height), view.bleedForDocument(*view.documentCopy()));
        EXPECT_NEAR(rect.x(), -c.bleed, 1e-9);
        EXPECT_NEAR(rect.y(), -c.bleed, 1e-9);
        EXPECT_NEAR(rect.width(), g.width + 2.0 * c.bleed, 1e-6);
        EXPECT_NEAR(rect.height(), g.height + 2.0 * c.bleed, 1e-6);
    }
    // A portrait image for a landscape label keeps its orientation and fits.
    const QRectF turned =
        CADYMOPrintingView::imageRectForImage(QSizeF(50, 100), QSizeF(200, 100), 0.0);
    // The landscape label is taken with its sides swapped, 100 x 200, and the 50 x 100 image fills
    // that when scaled by 2 both ways.
    EXPECT_EQ(turned, QRectF(0, 0, 100, 200));
}

TEST(RollPrintView, QuarterTurnsKeepTheRectInPlace)
{
    const QRectF r(-10.0, -20.0, 20.0, 40.0); // centred on the origin
    // A half turn about the origin puts a rect centred there back onto itself.
    EXPECT_EQ(CADYMOPrintingView::quarterTurnCorrection(180.0, r).mapRect(r), r);
    // Three quarter turns swap width and height, 20 x 40 to 40 x 20, around the unchanged centre.
    EXPECT_EQ(CADYMOPrintingView::quarterTurnCorrection(270.0, r).mapRect(r),
              QRectF(-20.0, -10.0, 40.0, 20.0));
    // An angle that is no quarter turn gets no correction at all.
    EXPECT_TRUE(CADYMOPrintingView::quarterTurnCorrection(45.0, r).isIdentity());
    // 90 degrees: turned, then moved by (0, -(w + 2x + h) / 2) before the turn.
    const QRectF label(0.0, 0.0, 100.0, 50.0);
    // The move is -(100 + 0 + 50) / 2 = -75, so the corner goes to (0, -75) and the turn, with y
    // pointing down, carries it to (75, 0). The label then covers x from 25 to 75 and y from 0 to
    // 100.
    EXPECT_EQ(CADYMOPrintingView::quarterTurnCorrection(90.0, label).map(QPointF(0.0, 0.0)),
              QPointF(75.0, 0.0));
}

// Adds no members: the subclass gives these jobs a suite name of their own while keeping the
// temporary folder, print() and the skip without poppler.
class RollPrinting : public printingtest::PrintToPdfTest
{
};

TEST_F(RollPrinting, DuplexInterleavesFrontsAndBacksPerPerson)
{
    SheetGeometry g = rollGeometry(0, 0);
    g.left = 3.0f;
    g.top = 5.0f;
    auto document = rollDocument(g, true);
    // No copies are set, so the three persons give three labels, and duplex makes six pages of
    // them.
    const QList<lw::Person> persons{personNamed(QStringLiteral("Ashford")),
                                    personNamed(QStringLiteral("Brenner")),
                                    personNamed(QStringLiteral("Castillo"))};
    CAPrintInfo info;
    // Paper longer than the label: the label still starts at the roll's top margin.
    info.paperSize = QSizeF(g.width, 100.0);
    CADYMOPrintingView view({document.get()}, info, makeLayout(g), persons, true, false,
                            CAPrintingView::kSideDuplex);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    ASSERT_EQ(pdfPageCount(pdf), 6);
    EXPECT_TRUE(pdfPageSize(pdf).startsWith(QStringLiteral("252 x 100")));
    std::map<int, QStringList> pages;
    for (const Word &word : pdfWords(pdf)) {
        pages[word.page].append(word.text);
        // This name stands on page 3, so an offset that grew from page to page would show here.
        if (word.text == QStringLiteral("Brenner")) {
            // Designed at (10, 40), on a label at the margins (3, 5).
            EXPECT_NEAR(word.box.left(), 13.0, 1.5);
            EXPECT_NEAR(word.box.top(), 45.0, 2.5);
        }
    }
    const QStringList expected[] = {
        {QStringLiteral("1"), QStringLiteral("Ashford")}, {QStringLiteral("1")},
        {QStringLiteral("2"), QStringLiteral("Brenner")}, {QStringLiteral("2")},
        {QStringLiteral("3"), QStringLiteral("Castillo")}, {QStringLiteral("3")},
    };
    // Looking up a page without words creates an empty list, so a blank page fails the comparison
    // instead of breaking the loop.
    for (int page = 1; page <= 6; ++page) {
        EXPECT_EQ(pages[page], expected[page - 1]) << "page " << page;
    }
}

TEST_F(RollPrinting, GridPagesHoldTheirLabelsInOrder)
{
    SheetGeometry g = rollGeometry(2, 3);
    g.width = 144.0f;
    g.height = 72.0f;
    g.left = 9.0f;
    g.top = 18.0f;
    auto document = rollDocument(g, false);
    CAPrintInfo info;
    // The paper fits the grid with equal margins on opposite sides: 9 + 2 x 144 + 9 = 306 and 18 +
    // 3 x 72 + 18 = 252.
    info.paperSize = QSizeF(306.0, 252.0);
    CADYMOPrintingView view({document.get()}, info, makeLayout(g), {}, true, false,
                            CAPrintingView::kSideFront);
    view.setCopies(10);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    ASSERT_EQ(pdfPageCount(pdf), 2);
    std::map<int, std::map<int, int>> cells; // page -> label -> cell
    for (const Word &word : pdfWords(pdf)) {
        bool ok = false;
        // Only words that parse as a number are label counters; other text on the label is passed
        // over.
        const int number = word.text.toInt(&ok);
        if (ok) {
            // The centre of the word is located, so a box edge touching a neighbouring cell does
            // not matter.
            cells[word.page][number] = cellAt(g, word.box.center());
        }
    }
    EXPECT_EQ(cells[1].size(), 6u);
    EXPECT_EQ(cells[1][1], 0);
    // Cells count row by row from 0, so label 6 ends page 1 in row 2, column 1: 2 x 2 + 1 = 5.
    // Page 2 starts again at cell 0 while the label numbers run on.
    EXPECT_EQ(cells[1][6], 5);
    EXPECT_EQ(cells[2], (std::map<int, int>{{7, 0}, {8, 1}, {9, 2}, {10, 3}}));
}

TEST_F(RollPrinting, ALayoutWithoutLabelsFailsWithoutOutput)
{
    // Two columns without rows is not the 0 x 0 roll but a grid with no cells, so the job has no
    // page to print.
    const SheetGeometry g = rollGeometry(2, 0);
    auto document = rollDocument(g, false);
    CADYMOPrintingView view({document.get()}, CAPrintInfo(), makeLayout(g), {}, true, false, 0);
    // An empty path is how print() reports failure; the reason then stands in m_error.
    EXPECT_TRUE(print(view).isEmpty());
    EXPECT_TRUE(m_error.contains(QStringLiteral("no labels"))) << m_error.toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("roll.pdf"))));
}

} // namespace
