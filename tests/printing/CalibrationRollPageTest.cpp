// The roll calibration page: which marks print and where, judged on the rasterised PDF.

#include "PrintingTestSupport.h"

#include "CADYMOPrintingView.h"
#include "CAPrintOperation.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace printingtest;
using lw::CADYMOPrintingView;
using lw::CAPrintingView;
using lw::CAPrintInfo;
using Mark = lw::CADYMOPrintingView::CalibrationMark;

namespace {

SheetGeometry rollGrid(int columns, int rows)
{
    SheetGeometry g;
    g.columns = columns;
    g.rows = rows;
    g.width = 144.0f;
    g.height = 72.0f;
    g.hSpace = 9.0f;
    g.vSpace = 6.0f;
    g.left = 18.0f;
    g.top = 12.0f;
    return g;
}

TEST(CalibrationRollPage, MarksFollowTheGrid)
{
    // One column, two rows: only the first vertical mark, on the first label's bottom edge.
    CADYMOPrintingView twoRows(makeLayout(rollGrid(1, 2)), CAPrintInfo());
    auto marks = twoRows.calibrationMarksForSeveralCards();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].first, Mark::Vertical);
    EXPECT_EQ(marks[0].second, QPointF(18.0 + 72.0 + 18.0, 12.0 + 72.0));

    // Three columns, four rows: all three; the second vertical mark on row 4's top edge.
    CADYMOPrintingView grid(makeLayout(rollGrid(3, 4)), CAPrintInfo());
    marks = grid.calibrationMarksForSeveralCards();
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[0].first, Mark::Horizontal);
    EXPECT_EQ(marks[0].second, QPointF(18.0 + 144.0, 36.0 + 12.0 - 18.0 + 20.0));
    EXPECT_EQ(marks[2].first, Mark::Vertical2);
    EXPECT_EQ(marks[2].second, QPointF(-18.0 + 72.0 + 18.0 + 2 * 153.0, 12.0 + 3 * 78.0));
    // The span between the vertical marks is the one the scale correction divides by.
    EXPECT_DOUBLE_EQ(marks[2].second.y() - marks[1].second.y(), 3 * 78.0 - 72.0);

    // A Zebra layout places the marks as if the left margin were 0.
    auto zebra = makeLayout(rollGrid(3, 4));
    zebra->setManufacturer(QStringLiteral("Zebra"));
    CADYMOPrintingView zebraView(zebra, CAPrintInfo());
    EXPECT_EQ(zebraView.calibrationMarksForSeveralCards()[0].second.x(), 144.0);
}

class CalibrationRollPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
            GTEST_SKIP() << "poppler-utils missing";
        }
    }

    QImage printPage(CAPrintingView &view)
    {
        const QString path = m_dir.filePath(QStringLiteral("calibration.pdf"));
        QString error;
        if (!lw::CAPrintOperation::printToPdf(view, path, &error) || pdfPageCount(path) != 1) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        return pdfPage(path, 1, 144);
    }

    static bool dark(const QImage &page, const QPointF &point)
    {
        return qGray(page.pixel(int(point.x() * 2.0), int(point.y() * 2.0))) < 128;
    }

    QTemporaryDir m_dir;
};

TEST_F(CalibrationRollPrinting, GridPagePrintsOnlyTheNeededMarks)
{
    CAPrintInfo info;
    info.paperSize = QSizeF(500.0, 400.0);
    CADYMOPrintingView full(makeLayout(rollGrid(3, 4)), info);
    const QImage page = printPage(full);
    ASSERT_FALSE(page.isNull());
    for (const auto &[mark, centre] : full.calibrationMarksForSeveralCards()) {
        EXPECT_TRUE(dark(page, centre)) << int(mark);
    }

    CADYMOPrintingView twoRows(makeLayout(rollGrid(1, 2)), info);
    const QImage single = printPage(twoRows);
    ASSERT_FALSE(single.isNull());
    EXPECT_TRUE(dark(single, QPointF(108.0, 84.0)));
    // No horizontal mark without a second column, no second vertical mark without a third row.
    EXPECT_FALSE(dark(single, QPointF(162.0, 50.0)));
    EXPECT_FALSE(dark(single, QPointF(72.0, 90.0)));
}

TEST_F(CalibrationRollPrinting, OneLabelMarkTurnsWithThePrintRotation)
{
    CAPrintInfo info;
    info.paperSize = QSizeF(252.0, 144.0);
    SheetGeometry g = rollGrid(0, 0);
    g.width = 252.0f;
    g.height = 144.0f;
    const QPointF centre(126.0, 72.0);
    // The mark's solid block sits in its top-left corner; upside down it is bottom right.
    const QPointF topLeft = centre + QPointF(-36.0 + 4.0, -36.0 + 4.0);
    const QPointF bottomRight = centre + QPointF(36.0 - 4.0, 36.0 - 4.0);
    for (const float rotation : {0.0f, 180.0f}) {
        auto layout = makeLayout(g);
        layout->setPrintRotation(rotation);
        CADYMOPrintingView view(layout, info);
        const QImage page = printPage(view);
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(dark(page, centre)) << rotation;
        EXPECT_EQ(dark(page, topLeft), rotation == 0.0f) << rotation;
        EXPECT_EQ(dark(page, bottomRight), rotation != 0.0f) << rotation;
    }
}

} // namespace
