// The arithmetic of the print views and the page renderer: page-to-side mapping, sharing labels
// out over persons, image rectangles, calibration, bleeds and the FIM mark.

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CAEnvironment.h"
#include "CALabelPrintingView.h"
#include "CCPageRenderingView.h"
#include "CDDDrawer.h"
#include "CFTADocument.h"
#include "DocMapPreviewType.h"
#include "PropertyList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace printingtest;
using lw::CALabelPrintingView;
using lw::CAPrintingView;
using lw::CAPrintInfo;
using lw::CCPageRenderingView;

namespace {

// Checks the numbers the views compute, mostly without drawing, and uses small images where the
// ink itself matters. This helper builds a label view without documents: the start position and
// printer travel in the print info given to the constructor, while copies and printing mode are
// set on the finished view. Tests then ask the view for pages, rectangles or offsets. Calibration
// settings are kept outside the views under a printer name, so a test that sets them has to clear
// them again.
std::unique_ptr<CALabelPrintingView> sheetView(const SheetGeometry &g, int side, int copies,
                                               int start, const QList<lw::Person> &persons = {},
                                               const QString &printer = QString())
{
    CAPrintInfo info;
    info.printerName = printer;
    info.dictionary.insert(QStringLiteral("StartFrom"), start);
    auto view = std::make_unique<CALabelPrintingView>(QList<lw::CADocument *>(), info,
                                                      makeLayout(g), persons, true, side);
    view->setCopies(copies);
    view->setPrintViewMode(CAPrintingView::kModePrinting);
    return view;
}

TEST(PrintViewGeometry, PagesMapToSides)
{
    const SheetGeometry g; // 30 labels per sheet
    struct Case {
        int side;
        bool backPass;
        int printedPage;
        int page;
        bool back;
        bool mirrored;
        int firstLabel;
    };
    // 60 labels from cell 5 use 64 cells, so 3 sheets. The first sheet holds 26 labels, which
    // makes 27 the first label of page 2 and 57 that of page 3. Back pages are numbered after the
    // fronts: back 1 is page 4. Duplex alternates, so printed page 5 is front 3 and printed page 6
    // is its back, page 6. A back printed on its own is not mirrored.
    const Case cases[] = {
        {CAPrintingView::kSideFront, false, 2, 2, false, false, 27},
        {CAPrintingView::kSideBack, false, 1, 1, true, false, 1},
        {CAPrintingView::kSideBoth, false, 3, 3, false, false, 57},
        {CAPrintingView::kSideBoth, true, 1, 4, true, true, 1},
        {CAPrintingView::kSideDuplex, false, 1, 1, false, false, 1},
        {CAPrintingView::kSideDuplex, false, 2, 4, true, true, 1},
        {CAPrintingView::kSideDuplex, false, 5, 3, false, false, 57},
        {CAPrintingView::kSideDuplex, false, 6, 6, true, true, 57},
    };
    for (const Case &c : cases) {
        auto view = sheetView(g, c.side, 60, 5);
        const int pages = view->pageCount();
        // Duplex delivers fronts and backs in one run and counts 6. With both sides in separate
        // passes, each pass counts its own 3 pages.
        EXPECT_EQ(pages, c.side == CAPrintingView::kSideDuplex ? 6 : 3);
        // Tells the view which pass it is in. For kSideBoth the same printed page 1 is front page
        // 1 in the first pass and mirrored page 4 in the second.
        view->setBackSidePrinting(c.backPass);
        const auto slot = view->pageSlot(c.printedPage);
        SCOPED_TRACE(testing::Message() << "side " << c.side << " page " << c.printedPage);
        EXPECT_EQ(slot.page, c.page);
        EXPECT_EQ(slot.back, c.back);
        EXPECT_EQ(slot.mirrored, c.mirrored);
        EXPECT_EQ(slot.firstLabel, c.firstLabel);
    }
    // No copies from the first position: no pages.
    EXPECT_EQ(sheetView(g, CAPrintingView::kSideFront, 0, 1)->pageCount(), 0);
    // A start position beyond the sheet is taken as its last position, never a negative label.
    auto late = sheetView(g, CAPrintingView::kSideFront, 3, 99);
    // Start 99 becomes 30, so label 1 takes the last cell and labels 2 and 3 go to a second page
    // that begins with label 2.
    EXPECT_EQ(late->pageCount(), 2);
    EXPECT_EQ(late->pageSlot(2).firstLabel, 2);
}

TEST(PrintViewGeometry, LabelsAreSharedOutOverPersons)
{
    const SheetGeometry g;
    const QList<lw::Person> three{personNamed(QStringLiteral("a")), personNamed(QStringLiteral("b")),
                                  personNamed(QStringLiteral("c"))};
    auto view = sheetView(g, CAPrintingView::kSideFront, 7, 1, three);
    QList<int> persons;
    for (int label = 1; label <= 7; ++label) {
        persons.append(view->personIndexForLabel(label));
    }
    // 7 labels for 3 persons give 2 each with 1 left over, and the remainder goes to the first
    // person: 3, 2 and 2.
    EXPECT_EQ(persons, (QList<int>{0, 0, 0, 1, 1, 2, 2}));
    // Fewer copies than persons: one label each for the first ones.
    auto few = sheetView(g, CAPrintingView::kSideFront, 2, 1, three);
    EXPECT_EQ(few->personIndexForLabel(1), 0);
    EXPECT_EQ(few->personIndexForLabel(2), 1);
    // Without a print list every label is the document's own.
    EXPECT_EQ(sheetView(g, CAPrintingView::kSideFront, 7, 1)->personIndexForLabel(7), 0);
}

TEST(PrintViewGeometry, ImageRectangles)
{
    SheetGeometry g;
    g.hSpace = 12.0f;
    g.vSpace = 6.0f; // bleed: half the smaller spacing, 3
    auto view = sheetView(g, CAPrintingView::kSideFront, 1, 1);
    // The image with its bleed fills the grown label.
    EXPECT_EQ(view->imageRectForImage(QSizeF(186.5, 78.0)), QRectF(-3, -3, 186, 78));
    // A turned image gets the turned target.
    EXPECT_EQ(view->imageRectForImage(QSizeF(78.0, 186.0)), QRectF(-3, -3, 78, 186));
    // Other sizes are fitted keeping their proportions, top left kept.
    EXPECT_EQ(view->imageRectForImage(QSizeF(93.0, 20.0)), QRectF(-3, -3, 186, 40));
}

TEST(PrintViewGeometry, CalibrationOffsetsAndScaleAreMillimetres)
{
    lw::PropertyList entry = lw::PropertyList::dictionary();
    entry.insert(QStringLiteral("FTCalibrationHorizontal"), lw::PropertyList::string(QStringLiteral("1.5")));
    entry.insert(QStringLiteral("FTCalibrationVertical"), lw::PropertyList::string(QStringLiteral("1")));
    entry.insert(QStringLiteral("FTCalibrationScale"), lw::PropertyList::string(QStringLiteral("2")));
    entry.insert(QStringLiteral("FTCalibrationScaleEnabled"), lw::PropertyList::boolean(true));
    // The settings are stored for the printer name and apply to views created later with that
    // name. They go beyond this test, which is why its last line replaces them with an empty
    // entry; with EXPECT checks alone, a failed check does not skip that line.
    lw::CAEnvironment::setCalibrationSettings(entry, QStringLiteral("Calibrated"));

    SheetGeometry g;
    g.columns = 2;
    g.height = 72.0f;
    g.vSpace = 0.0f;
    auto view = sheetView(g, CAPrintingView::kSideFront, 1, 1, {}, QStringLiteral("Calibrated"));
    // Converts millimetres to points: 1.5 mm is about 4.25 points and 1 mm about 2.83.
    const double mm = 72.0 / 25.4;
    const QPointF offset = view->locationOfPrintRect(view->printRect());
    EXPECT_NEAR(offset.x(), 1.5 * mm, 1e-9);
    EXPECT_NEAR(offset.y(), 1.0 * mm, 1e-9);
    // Rows 10, pitch 72, label 72: f = 1 - (2 - 1) mm / 576 pt.
    const double f = 1.0 - mm / 576.0;
    // 576 points are eight row pitches of 72. One millimetre over that length gives a factor of
    // about 0.995, and the page rectangle grows by its inverse, from 792 to about 795.9 points.
    EXPECT_NEAR(view->calibrationScaleFactor(), f, 1e-12);
    EXPECT_NEAR(view->rectForPage(1).height(), 792.0 / f, 1e-9);

    // One column: no horizontal shift. Another printer: nothing at all.
    g.columns = 1;
    EXPECT_EQ(sheetView(g, 0, 1, 1, {}, QStringLiteral("Calibrated"))->locationOfPrintRect({}).x(), 0.0);
    EXPECT_EQ(sheetView(g, 0, 1, 1, {}, QStringLiteral("Other"))->locationOfPrintRect({}), QPointF());
    lw::CAEnvironment::setCalibrationSettings(lw::PropertyList(), QStringLiteral("Calibrated"));
}

TEST(PrintViewGeometry, BleedFollowsTheSpacing)
{
    lw::registerAddressClasses();
    struct Case {
        int columns;
        int rows;
        double hSpace;
        double vSpace;
        double bleed;
    };
    // With several columns and rows, the bleed is half the smaller spacing: 9 and 0 give 0, 10 and
    // 4 give 2. With one column the horizontal spacing has no neighbour to protect and is ignored,
    // so 0 and 12 give 6 rather than 0.
    for (const Case &c : {Case{3, 10, 9, 0, 0}, Case{1, 10, 0, 12, 6}, Case{2, 4, 10, 4, 2}}) {
        SheetGeometry g;
        g.columns = c.columns;
        g.rows = c.rows;
        g.hSpace = float(c.hSpace);
        g.vSpace = float(c.vSpace);
        auto document = makeDocument(g, false, false);
        CAPrintInfo info;
        CALabelPrintingView view({document.get()}, info, makeLayout(g), {}, true, 0);
        EXPECT_DOUBLE_EQ(view.bleedForDocument(*document), c.bleed);
    }
    // A label roll without a grid draws 50 points beyond the label.
    SheetGeometry roll;
    roll.columns = 0;
    auto document = makeDocument(roll, false, false);
    // The page size name is what marks the document as a roll, so it is set before the view is
    // created and asked for the bleed.
    document->appDocument()->mPageSizeName = lw::CDDString(QStringLiteral("Label Roll"));
    CALabelPrintingView view({document.get()}, CAPrintInfo(), makeLayout(roll), {}, true, 0);
    EXPECT_DOUBLE_EQ(view.bleedForDocument(*document), 50.0);
}

TEST(PageRenderer, PageRangeFimAndCutLines)
{
    lw::CFTADocument document;
    ASSERT_EQ(document.getSidesCount(false), 2u);
    lw::CDDDrawer drawer(false);
    CCPageRenderingView renderer(QRectF(0, 0, 720, 300), &document, 18.0, true, 0, nullptr, true,
                                 &drawer);
    EXPECT_EQ(renderer.knowsPageRange().first, 1);
    EXPECT_EQ(renderer.knowsPageRange().count, 2);
    // Once a visible page is set, the range shrinks to a single page that starts at 1, whatever
    // the number of the page.
    renderer.setRenderVisiblePage(5);
    EXPECT_EQ(renderer.knowsPageRange().first, 1);
    EXPECT_EQ(renderer.knowsPageRange().count, 1);

    // On a width of 684 the mark starts 184.5 points from the right edge. A width of 100 has no
    // room for that, and the position stops at 0 instead of going negative.
    EXPECT_EQ(CCPageRenderingView::fimPosition(684.0), QPointF(499.5, 45.0));
    EXPECT_EQ(CCPageRenderingView::fimPosition(100.0), QPointF(0.0, 45.0));

    // Content 684 x 264 in a margin of 18: the FIM bars of type A (110010011) and the cut
    // lines, 13.5 points long, 4.5 points off the content.
    renderer.setRenderVisiblePage(1);
    renderer.rectForPage(1);
    QImage image(720, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before any pixel is read, so all drawing has reached
        // the image.
        QPainter painter(&image);
        renderer.drawRect(&painter);
    }
    // The threshold of 200 also counts grey pixels as dark, so a thin line softened by
    // antialiasing is still found.
    const auto dark = [&image](double x, double y) { return qGray(image.pixel(int(x), int(y))) < 200; };
    const double fimX = 18.0 + 499.5;
    const int pattern[9] = {1, 1, 0, 0, 1, 0, 0, 1, 1};
    for (int bar = 0; bar < 9; ++bar) {
        // Bars are 4.5 points apart and sampled 1 point after their left edge, 20 points below the
        // top margin. Bar 4, for example, is read at x = 517.5 + 18 + 1 = 536.5.
        EXPECT_EQ(dark(fimX + bar * 4.5 + 1.0, 18.0 + 20.0), pattern[bar] == 1) << "bar " << bar;
    }
    EXPECT_FALSE(dark(fimX + 1.0, 18.0 + 50.0)); // bars are 45 points high
    // Cut line left of the top edge, then the 4.5-point gap (half a pixel wide: grey on the
    // pixel row at or above y = 18).
    EXPECT_TRUE(dark(5.0, 17.0) || dark(5.0, 18.0));
    // The cut line runs from x = 0 to 13.5 and the content begins at 18. So x = 5 lies on the
    // line, and x = 16 lies in the gap.
    EXPECT_FALSE(dark(16.0, 17.0) || dark(16.0, 18.0));
}

} // namespace

namespace {

TEST(PrintViewGeometry, CalibrationPageMarksOnlyWhatTheLayoutNeeds)
{
    // Draws the calibration page at one pixel per point and returns the number of dark pixels. The
    // view built from a layout without documents is in calibration mode and has exactly one page.
    const auto inkOf = [](int columns, int rows) {
        SheetGeometry g;
        g.columns = columns;
        g.rows = rows;
        CALabelPrintingView view(makeLayout(g), CAPrintInfo());
        EXPECT_TRUE(view.calibrationMode());
        EXPECT_EQ(view.pageCount(), 1);
        QImage image(612, 792, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            view.drawPage(&painter, 1);
        }
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ink += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
            }
        }
        return ink;
    };
    // A single label has no spacing to adjust, so the page stays blank. The other layouts are
    // compared with each other rather than with fixed counts, which keeps the test independent of
    // exact line rendering.
    EXPECT_EQ(inkOf(1, 1), 0);
    const int two = inkOf(2, 1);
    const int three = inkOf(3, 10);
    EXPECT_GT(two, 0);
    EXPECT_GT(three, two);
}

} // namespace

namespace {

TEST(PrintViewGeometry, PreviewCacheKeys)
{
    lw::DocMapPreviewType a;
    a.personIndex = 1;
    lw::DocMapPreviewType b = a;
    b.personIndex = 257;
    // Person indexes 1 and 257 share a hash, so the comparison must keep them apart; otherwise one
    // person's label could be shown for another. The vector flag has a bit of its own in the hash.
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a == b);
    lw::DocMapPreviewType vector = a;
    vector.vectorImage = true;
    EXPECT_EQ(vector.hash(), a.hash() | 0x8000u);
    EXPECT_FALSE(vector == a);

    lw::registerAddressClasses();
    const SheetGeometry g;
    auto document = makeDocument(g, false, false);
    CALabelPrintingView view({document.get()}, CAPrintInfo(), makeLayout(g), {}, true, 0);
    lw::CADocument &copy = *view.documentCopy();
    EXPECT_FALSE(view.cachedImageForDocument(copy, 0, 0, true, false, 0).isNull());
    // With the fifth argument false an image is still returned, but nothing is added to the cache.
    EXPECT_EQ(view.docMapPreviewCacheSize(), 0);
    view.cachedImageForDocument(copy, 0, 0, true, true, 0);
    view.cachedImageForDocument(copy, 0, 0, true, true, 0);
    view.cachedImageForDocument(copy, 256, 0, true, true, 0);
    // Three calls leave two entries: the repeated one finds the entry already there, and 256 gets
    // its own although it differs from 0 by the same 256 as the colliding pair above.
    EXPECT_EQ(view.docMapPreviewCacheSize(), 2);
    view.updateDocumentMap();
    EXPECT_EQ(view.docMapPreviewCacheSize(), 0);
}

} // namespace
