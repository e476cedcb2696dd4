// The chooser's picture of a layout: which drawing each chooser makes, the fitting, a Zebra
// sheet drawn from the paper's edge, the envelope window only while switched on, a roll label
// lying, background pictures centred, and no picture for a label side of 0.
#include "LayoutChooserPreview.h"
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace lw;
using Drawing = LayoutChooserPreview::Drawing;

std::shared_ptr<CATemplateFormat> layout(const QString &paper, float w, float h, int columns,
                                         int rows)
{
    auto l = std::make_shared<CATemplateFormat>();
    l->addLabel(std::make_unique<CALabelFormat>());
    l->setDocumentType(documentTypeLabel);
    l->setPageSize(paper);
    l->setWidth(w);
    l->setHeight(h);
    l->setColumns(columns);
    l->setRows(rows);
    return l;
}

// The first column, left to right along row y, whose pixel is dark.
int firstDarkColumn(const QImage &image, int y, int from = 2)
{
    for (int x = from; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 100) {
            return x;
        }
    }
    return -1;
}

TEST(LayoutChooserPreview, EachChooserPicksItsDrawing)
{
    const auto sheet = layout(QStringLiteral("Letter"), 100, 50, 2, 5);
    const auto piece = layout(QStringLiteral("Letter"), 100, 50, 0, 0);
    const auto roll = layout(QStringLiteral("Label Roll"), 100, 50, 0, 0);
    struct Case {
        const CATemplateFormat *layout;
        int type;
        Drawing expected;
    } cases[] = {
        {sheet.get(), documentTypeLabel, Drawing::Label},
        {piece.get(), documentTypeLabel, Drawing::Label},
        {roll.get(), documentTypeLabel, Drawing::Envelope},
        {sheet.get(), documentTypeEnvelope, Drawing::Label},
        {piece.get(), documentTypeEnvelope, Drawing::Envelope},
        {piece.get(), documentTypePostcard, Drawing::Postcard},
        {sheet.get(), documentTypePostcard, Drawing::Label},
        {roll.get(), documentTypePostcard, Drawing::Envelope},
        {sheet.get(), 7, Drawing::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout->PageSize().toStdString() << " rows "
                                        << c.layout->getRows() << " type " << c.type);
        EXPECT_EQ(LayoutChooserPreview::drawingFor(*c.layout, c.type), c.expected);
    }
}

TEST(LayoutChooserPreview, ASheetFitsItsPaperAndAZebraSheetStartsAtTheEdge)
{
    const QSizeF area(200, 200);
    auto sheet = layout(QStringLiteral("Letter"), 144, 72, 3, 10);
    sheet->setLeftMargin(72);
    const QImage image = LayoutChooserPreview::drawLabel(*sheet, area);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(154, 200)); // 612 by 792 points fitted to the height
    const double k = 200.0 / 792;
    const int y = int(k * 36); // through the first row
    EXPECT_NEAR(firstDarkColumn(image, y), int(k * 72), 1);
    sheet->setManufacturer(QStringLiteral("Zebra"));
    const QImage zebra = LayoutChooserPreview::drawLabel(*sheet, area);
    EXPECT_EQ(qGray(zebra.pixel(0, y)), 0); // the frame and the first label's side coincide
    EXPECT_NEAR(firstDarkColumn(zebra, y), int(k * 144), 1); // its right side
    // Drawn twice, the same picture.
    EXPECT_EQ(LayoutChooserPreview::drawLabel(*sheet, area), zebra);
}

TEST(LayoutChooserPreview, ALabelSideOf0OrAnEmptyAreaGivesNoPicture)
{
    EXPECT_TRUE(LayoutChooserPreview::drawLabel(*layout(QStringLiteral("A4"), 0, 50, 2, 2),
                                                QSizeF(100, 100))
                    .isNull());
    EXPECT_TRUE(LayoutChooserPreview::drawEnvelope(*layout(QStringLiteral("A4"), 50, 0, 0, 0),
                                                   QSizeF(100, 100), false)
                    .isNull());
    EXPECT_TRUE(LayoutChooserPreview::drawPostcard(*layout(QStringLiteral("A4"), 50, 50, 0, 0),
                                                   QSizeF(0, 100))
                    .isNull());
    // Counts too large to draw (a damaged custom layouts file) still give the sheet at once.
    const QImage crowded = LayoutChooserPreview::drawLabel(
        *layout(QStringLiteral("A4"), 20, 20, 1000000000, 1000000000), QSizeF(100, 100));
    EXPECT_EQ(crowded.size(), QSize(70, 100));
    // A sheet with columns but no rows shows the paper without labels.
    const QImage blank = LayoutChooserPreview::drawLabel(
        *layout(QStringLiteral("A4"), 50, 50, 3, 0), QSizeF(100, 100));
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(firstDarkColumn(blank, blank.height() / 2), blank.width() - 1);
}

TEST(LayoutChooserPreview, TheEnvelopeWindowShowsOnlyWhileSwitchedOn)
{
    auto envelope = layout(QStringLiteral("Other"), 684, 297, 0, 0);
    envelope->setDocumentType(documentTypeEnvelope);
    envelope->setHasWindow(true);
    envelope->setWinWidth(288);
    envelope->setWinHeight(108);
    envelope->setWinLeftOffset(54);
    envelope->setWinBottomOffset(36);
    const QSizeF area(342, 342);
    const double k = 0.5;
    const QPoint inWindow(int(k * (54 + 144)), int(k * (297 - 36 - 54)));
    const QImage on = LayoutChooserPreview::drawEnvelope(*envelope, area, true);
    const QImage off = LayoutChooserPreview::drawEnvelope(*envelope, area, false);
    ASSERT_EQ(on.size(), QSize(342, 148));
    EXPECT_EQ(QColor(on.pixel(inWindow)), QColor(230, 240, 255));
    EXPECT_EQ(QColor(off.pixel(inWindow)), QColor(Qt::white));

    // A roll label is shown lying, its longer side across.
    const auto roll = layout(QStringLiteral("Label Roll"), 100, 300, 0, 0);
    const QImage lying = LayoutChooserPreview::drawEnvelope(*roll, QSizeF(300, 300), false);
    EXPECT_EQ(lying.size(), QSize(300, 100));
}

TEST(LayoutChooserPreview, BackgroundPicturesAreCentredAndMissingOnesSkipped)
{
    auto card = layout(QStringLiteral("Other"), 200, 100, 0, 0);
    card->setBackgroundFile(QStringLiteral("stamp.png"));
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const auto lookup = [&](const QString &name) {
        return name == QLatin1String("stamp.png") ? red : QImage();
    };
    const QImage with = LayoutChooserPreview::drawPostcard(*card, QSizeF(400, 400), lookup);
    ASSERT_EQ(with.size(), QSize(400, 200));
    EXPECT_EQ(QColor(with.pixel(200, 100)), QColor(Qt::red));      // centre
    EXPECT_EQ(QColor(with.pixel(200 - 38, 100)), QColor(Qt::red)); // 40 points at k 2: 80 px
    EXPECT_EQ(QColor(with.pixel(200 - 45, 100)), QColor(Qt::white));
    card->setBackgroundFile(QStringLiteral("missing.png"));
    const QImage without = LayoutChooserPreview::drawPostcard(*card, QSizeF(400, 400), lookup);
    EXPECT_EQ(QColor(without.pixel(200, 100)), QColor(Qt::white));
}

} // namespace
