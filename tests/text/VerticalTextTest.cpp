// Vertical text: glyphs top to bottom, columns from the right edge leftwards, a paragraph end
// starting a new column, and the "does not fit" flag of a frame too small for the text.
#include "CCVerticalTextLayout.h"
#include "TextFormats.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using lw::CCVerticalTextLayout;

namespace {

lw::AttributedString textVerticalText(const QString &s)
{
    return lw::AttributedString(s, lwtest::fontAttributes(lwtest::dejaVu(12.0)));
}

double cellHeight()
{
    const QFontMetricsF m = lwtest::metrics72(lwtest::dejaVu(12.0));
    return m.ascent() + m.descent();
}

QString columnText(const CCVerticalTextLayout &layout, int column)
{
    QString out;
    for (const CCVerticalTextLayout::Glyph &g : layout.glyphs()) {
        if (g.column == column) {
            out += layout.text().text().mid(g.index, g.length);
        }
    }
    return out;
}

} // namespace

TEST(VerticalText, ColumnsRunRightToLeftAndGlyphsDown)
{
    CCVerticalTextLayout layout(textVerticalText(QStringLiteral("ABC\nDE")));
    layout.layout(QSizeF(200.0, 200.0));
    ASSERT_EQ(layout.columns().size(), 2u);
    EXPECT_EQ(columnText(layout, 0), QStringLiteral("ABC"));
    EXPECT_EQ(columnText(layout, 1), QStringLiteral("DE"));
    // The first column touches the right edge; the second lies left of it.
    EXPECT_NEAR(layout.columns()[0].right(), 200.0, 1e-9);
    EXPECT_NEAR(layout.columns()[1].right(), layout.columns()[0].left(), 1e-9);
    const auto &g = layout.glyphs();
    EXPECT_NEAR(g[0].box.top(), 0.0, 1e-9);
    EXPECT_NEAR(g[1].box.top(), cellHeight(), 0.01);
    EXPECT_LT(g[0].baseline.y(), g[1].baseline.y());
    EXPECT_GT(g[0].baseline.x(), g[3].baseline.x());
    EXPECT_TRUE(layout.allTextFits());
    EXPECT_EQ(layout.visibleRange().length, 6);

    // A full column continues in the next one.
    CCVerticalTextLayout tall(textVerticalText(QStringLiteral("ABCD")));
    tall.layout(QSizeF(200.0, 2.5 * cellHeight()));
    EXPECT_EQ(columnText(tall, 0), QStringLiteral("AB"));
    EXPECT_EQ(columnText(tall, 1), QStringLiteral("CD"));
}

TEST(VerticalText, DoesNotFitRaisesTheFlagUntilTheTextFits)
{
    const double columnWidth = lw::TextFormats::defaultLineHeight(lwtest::dejaVu(12.0));
    const QRectF frame(10.0, 20.0, 1.5 * columnWidth, 2.5 * cellHeight());
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);

    CCVerticalTextLayout layout(textVerticalText(QStringLiteral("ABCD")));
    layout.draw(&painter, frame);
    EXPECT_TRUE(layout.isNeedDrawSpecialDot());
    EXPECT_EQ(layout.visibleRange().length, 2);
    EXPECT_FALSE(layout.allTextFits());

    layout.setText(textVerticalText(QStringLiteral("AB")));
    layout.draw(&painter, frame);
    EXPECT_FALSE(layout.isNeedDrawSpecialDot());

    // Not even one glyph: nothing is visible, the flag is up.
    layout.draw(nullptr, QRectF(0, 0, 40, 3));
    EXPECT_TRUE(layout.isNeedDrawSpecialDot());
    EXPECT_EQ(layout.visibleRange().length, 0);

    CCVerticalTextLayout empty(textVerticalText(QString()));
    empty.draw(nullptr, frame);
    EXPECT_FALSE(empty.isNeedDrawSpecialDot());
}

TEST(VerticalText, DrawsInTheRightmostColumnOfTheFrame)
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CCVerticalTextLayout layout(textVerticalText(QStringLiteral("I\nII")));
        layout.draw(&painter, QRectF(10.0, 10.0, 100.0, 100.0));
    }
    const double columnWidth = lw::TextFormats::defaultLineHeight(lwtest::dejaVu(12.0));
    auto inkIn = [&](double left, double right) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = int(left); x < int(right); ++x) {
                count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        return count;
    };
    const double firstLeft = 110.0 - columnWidth;
    const int first = inkIn(firstLeft, 110.0);
    const int second = inkIn(firstLeft - columnWidth, firstLeft);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first); // "II" has twice the ink of "I"
    EXPECT_EQ(inkIn(0.0, firstLeft - columnWidth), 0);
}
