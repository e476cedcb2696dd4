// The circular-text design object: direction, hit testing on the drawn glyphs, symmetric
// resizing, and its archive record.

#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CFTCircleText.h"
#include "CFTDefComponentText.h"
#include "ComponentTestSupport.h"
#include "FTComponentFactory.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTCircleText;

namespace {

using StyleCircleTextObject = lwtest::TextStyle;

void drawOnce(CFTCircleText &text)
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    lw::CDDDrawer drawer(&painter, false);
    text.Draw(&drawer, false, false, false);
}

} // namespace

TEST(CircleTextObjectTest, DirectionLivesInTheAlignmentBits)
{
    StyleCircleTextObject s;
    CFTCircleText text(10.0, 20.0, 200.0, 100.0, &s.style);
    EXPECT_EQ(text.getClassID(), 4);
    EXPECT_FALSE(text.canStrok());
    EXPECT_TRUE(text.GetRightTextDirection());
    EXPECT_FLOAT_EQ(text.textRotationAngle(), 1.5707964f);
    EXPECT_FALSE(text.isInverted());
    EXPECT_TRUE(int(text.GetAlignment()) & CFTCircleText::kRightDirection);

    text.SetAlignment(lw::textAlignmentCenter);
    text.SetRightTextDirection(false);
    EXPECT_FALSE(text.GetRightTextDirection());
    EXPECT_FLOAT_EQ(text.textRotationAngle(), -1.5707964f);
    EXPECT_TRUE(text.isInverted());
    EXPECT_EQ(int(text.GetAlignment()), lw::textAlignmentCenter | CFTCircleText::kLeftDirection);

    // Text never changes the bounds.
    text.SetString(CDDString(QStringLiteral("A much longer text than the circle would need")));
    EXPECT_EQ(text.GetNSBoundRect(), QRectF(10, 20, 200, 100));
    // The point constructor starts with the sample text.
    CFTCircleText sample(0.0, 0.0, &s.style);
    EXPECT_EQ(sample.GetTextData(), QStringLiteral("Sample Circular Text"));
}

TEST(CircleTextObjectTest, ClicksHitTheDrawnLetters)
{
    StyleCircleTextObject s;
    CFTCircleText text(50.0, 50.0, 200.0, 200.0, &s.style);
    text.SetString(CDDString(QStringLiteral("Hit me")));
    bool selected = false;
    int action = 0;
    // Before any drawing the whole inside counts.
    EXPECT_EQ(text.PickMe(150, 150, selected, 2.0, action, 0), &text);
    EXPECT_EQ(text.PickMe(40, 150, selected, 2.0, action, 0), nullptr);

    drawOnce(text);
    ASSERT_EQ(text.glyphLocations().size(), 6u);
    action = 0;
    EXPECT_EQ(text.PickMe(150, 150, selected, 2.0, action, 0), nullptr);
    EXPECT_EQ(action, 6);
    selected = true;
    EXPECT_EQ(text.PickMe(150, 150, selected, 2.0, action, 0), &text);
    EXPECT_EQ(action, 3);
    // The first glyph sits at the top of the circle.
    const lw::FTAGlyphLocation &g = text.glyphLocations().front();
    selected = false;
    const QPointF onGlyph(g.x + 1.0, g.y - 3.0); // the glyph rises from its baseline point
    EXPECT_EQ(text.PickMe(onGlyph.x(), onGlyph.y(), selected, 2.0, action, 0), &text);
    EXPECT_TRUE(
        text.isIntersectRect(onGlyph.x() - 1, onGlyph.y() - 1, onGlyph.x() + 1, onGlyph.y() + 1));
    EXPECT_FALSE(text.isIntersectRect(140, 140, 160, 160));
}

TEST(CircleTextObjectTest, ResizingKeepsTheCentreAndTheProportions)
{
    StyleCircleTextObject s;
    struct Case {
        int handle;
        double dx, dy;
        QRectF expected;
    };
    for (const Case c : {Case{15, 10.0, 0.0, QRectF(-10, -5, 120, 60)}, // corner: 2:1 kept
                         Case{14, 10.0, 0.0, QRectF(-10, 0, 120, 50)},  // side: width only
                         Case{11, 0.0, 5.0, QRectF(0, -5, 100, 60)}}) {
        SCOPED_TRACE(c.handle);
        CFTCircleText text(0.0, 0.0, 100.0, 50.0, &s.style);
        int handle = c.handle;
        text.MoveDot(handle, c.dx, c.dy, nullptr);
        EXPECT_EQ(text.GetNSBoundRect(), c.expected);
        EXPECT_TRUE(text.GetRightTextDirection());
    }
    // A top handle dragged down past the bottom edge turns the text the other way round.
    CFTCircleText text(0.0, 0.0, 100.0, 50.0, &s.style);
    int handle = 9;
    text.MoveDot(handle, 0.0, 60.0, nullptr);
    EXPECT_EQ(handle, 11);
    EXPECT_FALSE(text.GetRightTextDirection());
}

TEST(CircleTextObjectTest, TheRecordRoundTrips)
{
    StyleCircleTextObject s;
    CFTCircleText text(10.0, 20.0, 150.0, 120.0, &s.style);
    text.SetString(CDDString(QStringLiteral("Round about")));
    text.SetRightTextDirection(false);
    text.SetFormatString(CDDString(QStringLiteral("%F %L")));
    text.SetDelimeterString(CDDString(QStringLiteral(", ")));

    CDDArchive first(true, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(text.Serialize(first, nullptr));
    for (const char *key : {"Text Rotation Angle", "Circle Text Is Inverted", "Format String",
                            "Delimiter String", "Text Storage 2"}) {
        EXPECT_TRUE(first.contains(key)) << key;
    }
    CDDArchive in(false, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(in.fromXml(first.toXml()));
    CFTCircleText read(nullptr);
    ASSERT_TRUE(read.Serialize(in, nullptr));
    EXPECT_EQ(read.GetTextData(), QStringLiteral("Round about"));
    EXPECT_FALSE(read.GetRightTextDirection());
    EXPECT_TRUE(read.isInverted());
    EXPECT_NEAR(read.textRotationAngle(), -1.5707964f, 1e-3); // floats are kept to 3 places
    EXPECT_EQ(read.GetFormatString()->getData(), QStringLiteral("%F %L"));
    EXPECT_EQ(read.GetDelimiterString()->getData(), QStringLiteral(", "));
    EXPECT_EQ(read.GetNSBoundRect(), QRectF(10, 20, 150, 120));

    CDDArchive second(true, lw::kPackageTypeInline, CDDString());
    read.Serialize(second, nullptr);
    EXPECT_EQ(second.toXml(), first.toXml());

    // The factory makes a circular text from class ID 4.
    std::unique_ptr<lw::CFTComponent> made(lw::FTComponentFactory::make(4, &s.style));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getClassID(), 4);
    EXPECT_NE(dynamic_cast<CFTCircleText *>(made.get()), nullptr);
}
