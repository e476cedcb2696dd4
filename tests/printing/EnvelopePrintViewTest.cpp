// Envelopes: turns and alignments across the feed, and envelopes printed to PDF (poppler reads
// back positions).

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CAEnvelopePrintingView.h"
#include "CAPrintOperation.h"
#include "CFTADocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

using namespace printingtest;
using lw::CAEnvelopePrintingView;
using lw::CAPrintingView;
using lw::CAPrintInfo;
using lw::CAPrintOperation;

namespace {

// A #10 envelope.
SheetGeometry envelopeGeometry(float width = 684.0f, float height = 297.0f)
{
    SheetGeometry g;
    g.columns = 1;
    g.rows = 1;
    g.width = width;
    g.height = height;
    g.hSpace = 0.0f;
    g.vSpace = 0.0f;
    g.left = 0.0f;
    g.top = 0.0f;
    return g;
}

// Calls the static transform without a view. It gets only the paper's width, so its alignments 0,
// 1 and 2 can move the envelope sideways but never down the feed.
TEST(EnvelopePrintView, TurnsAndAlignmentsPlaceTheEnvelopeAcrossThePaper)
{
    const double paper = 612.0;
    const QSizeF envelope(288.0, 144.0);
    // Turn 0: centred 162 points in, far edge 324.
    EXPECT_EQ(CAEnvelopePrintingView::envelopeTransform(0, 1, paper, envelope).map(QPointF()),
              QPointF(162.0, 0.0));
    EXPECT_EQ(CAEnvelopePrintingView::envelopeTransform(0, 2, paper, envelope).map(QPointF()),
              QPointF(324.0, 0.0));
    // Every turn keeps the envelope at the top of the paper, at the near edge, centred or at
    // the far edge of the paper width.
    for (const int turn : {0, 90, 180, 270}) {
        // A quarter turn swaps the envelope's sides. At 90 the 144 point side lies across the 612
        // point paper, so the expected left edges are 0, 234 and 468, against 0, 162 and 324
        // unturned.
        const bool quarter = turn % 180 != 0;
        const double across = quarter ? envelope.height() : envelope.width();
        const double along = quarter ? envelope.width() : envelope.height();
        const double expectedX[] = {0.0, (paper - across) / 2.0, paper - across};
        for (int alignment = 0; alignment < 3; ++alignment) {
            // A turn about the origin carries the envelope to negative coordinates, and the
            // transform has to shift it back. The mapped bounding box is checked because the
            // origin corner no longer marks the top left once the envelope is turned.
            const QRectF placed = CAEnvelopePrintingView::envelopeTransform(turn, alignment, paper,
                                                                            envelope)
                                      .mapRect(QRectF(QPointF(), envelope));
            EXPECT_NEAR(placed.x(), expectedX[alignment], 1e-9) << turn << "/" << alignment;
            EXPECT_NEAR(placed.y(), 0.0, 1e-9) << turn << "/" << alignment;
            EXPECT_NEAR(placed.width(), across, 1e-9);
            EXPECT_NEAR(placed.height(), along, 1e-9);
        }
    }
    // Unknown values only turn.
    EXPECT_EQ(CAEnvelopePrintingView::envelopeTransform(0, 5, paper, envelope), QTransform());
    // The alignment is a valid one here, so this shows that an unknown angle also drops the shift
    // that alignment 1 would add.
    EXPECT_EQ(CAEnvelopePrintingView::envelopeTransform(45, 1, paper, envelope),
              QTransform().rotate(45));
}

// The constructor picks the turn from the two shapes: an envelope wider than it is high is turned
// a quarter on portrait paper, where 684 points would not fit across 612. A tall envelope on
// portrait paper, or a wide one on landscape paper, stays at 0.
TEST(EnvelopePrintView, FirstTurnFollowsPaperAndEnvelopeShape)
{
    lw::registerAddressClasses();
    auto wide = makeDocument(envelopeGeometry());
    auto tall = makeDocument(envelopeGeometry(297.0f, 684.0f));
    CAPrintInfo portrait;
    CAPrintInfo landscape;
    landscape.paperSize = QSizeF(792.0, 612.0);
    struct Case {
        lw::CADocument *document;
        const CAPrintInfo *info;
        int turn;
    };
    for (const Case &c : {Case{wide.get(), &portrait, 90}, Case{tall.get(), &portrait, 0},
                          Case{wide.get(), &landscape, 0}}) {
        // There is no layout and no person here, so the turn can come only from the document and
        // the paper.
        CAEnvelopePrintingView view({c.document}, *c.info, nullptr, {}, true, false, 0);
        EXPECT_EQ(view.rotation(), c.turn);
        EXPECT_TRUE(view.envelopeMode());
        EXPECT_EQ(view.tag(), 27);
    }
    CAEnvelopePrintingView view({wide.get()}, landscape, nullptr, {}, true, false, 0);
    // Turns wrap within 0 to 270: one step back from 0 gives 270 rather than -90, and two steps
    // forward pass through 0 to 90.
    view.rotateClockwise(false);
    EXPECT_EQ(view.rotation(), 270);
    view.rotateClockwise(true);
    view.rotateClockwise(true);
    EXPECT_EQ(view.rotation(), 90);
}

TEST(EnvelopePrintView, PreviewDrawsTheTurnedEnvelopeInPlace)
{
    lw::registerAddressClasses();
    const SheetGeometry g = envelopeGeometry(288.0f, 144.0f);
    auto document = makeDocument(g);
    CAPrintInfo info; // portrait letter: the wide envelope is turned a quarter
    CAEnvelopePrintingView view({document.get()}, info, makeLayout(g),
                                {personNamed(QStringLiteral("Ashford"))}, true, true, 0);
    view.setAlignment(CAEnvelopePrintingView::kAlignCentre);
    ASSERT_EQ(view.rotation(), 90);
    ASSERT_EQ(view.pageCount(), 1);
    QImage image(612, 792, QImage::Format_RGB32);
    // Red marks what the view has not touched. The page is expected to paint its white paper over
    // everything, so red left over after drawPage is a gap.
    image.fill(Qt::red);
    QPainter painter(&image);
    view.drawPage(&painter, 1);
    painter.end();
    EXPECT_TRUE(view.errorString().isEmpty()) << view.errorString().toStdString();
    // Turned and centred: the envelope covers x 234..378, y 0..288.
    const QRect envelope(234, 0, 144, 288);
    int inside = 0;
    // The two outermost pixels on each side are left out, so the paper's own rim is not judged.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // This has to come before the darkness test: pure red has a qGray of 87 and would
            // otherwise count as ink. The assertion also ends the test at the first gap instead of
            // reporting thousands.
            ASSERT_NE(pixel, qRgb(255, 0, 0)) << "not painted at " << x << "," << y;
            if (qGray(pixel) < 100) {
                // Text and the envelope's outline lie on the envelope only.
                EXPECT_TRUE(envelope.adjusted(-1, -1, 1, 1).contains(x, y)) << x << "," << y;
                // Shrinking the envelope by two pixels leaves its outline out of the count, so the
                // total stands for the text. Without it an empty envelope could pass on its border
                // alone.
                inside += envelope.adjusted(2, 2, -2, -2).contains(x, y) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inside, 20); // the counter and the name
}

class EnvelopePrinting : public printingtest::PrintToPdfTest
{
};

// One document and two persons give two pages, in the order of the list. The paper is landscape,
// so the 684 point envelope is not turned and the far edge leaves 108 points free on its left.
TEST_F(EnvelopePrinting, OneEnvelopePerPersonAtTheFarEdge)
{
    const SheetGeometry g = envelopeGeometry();
    auto document = makeDocument(g);
    CAPrintInfo info;
    info.paperSize = QSizeF(792.0, 612.0);
    const QList<lw::Person> persons{personNamed(QStringLiteral("Ashford")),
                                    personNamed(QStringLiteral("Brenner"))};
    CAEnvelopePrintingView view({document.get()}, info, makeLayout(g), persons, true, false,
                                CAPrintingView::kSideFront);
    view.setAlignment(CAEnvelopePrintingView::kAlignFar);
    const QString pdf = print(view);
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    ASSERT_EQ(pdfPageCount(pdf), 2);
    int found = 0;
    for (const Word &word : pdfWords(pdf)) {
        if (word.text == QStringLiteral("Ashford") || word.text == QStringLiteral("Brenner")) {
            EXPECT_EQ(word.page, word.text == QStringLiteral("Ashford") ? 1 : 2);
            // Designed at (10, 40); the envelope starts 792 - 684 = 108 points in.
            EXPECT_NEAR(word.box.left(), 118.0, 1.5);
            // The height is checked loosely, since a word's box follows the font's extents and not
            // the frame the text was designed in.
            EXPECT_NEAR(word.box.top(), 40.0, 12.0);
            ++found;
        }
    }
    // The checks above run only for words that were found, so a PDF without the names would pass
    // if they were not counted.
    EXPECT_EQ(found, 2);
}

} // namespace
