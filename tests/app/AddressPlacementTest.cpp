// Where address blocks go: new ones to the layout's address areas, every one kept inside the
// label a margin from its edges, with its first lines kept when it is too big.

#include "AddressPlacement.h"

#include <gtest/gtest.h>

using lw::AddressPlacement;

namespace {

// Blocks and settings from case tables go through AddressPlacement, and the resulting rectangles
// are compared with places worked out by hand. The first test moves existing blocks back inside
// the margins, the second picks a place for new ones on small labels and envelopes. Positions may
// differ by 1e-9, and a failed one prints the whole rectangle.
std::string text(const QRectF &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// Avery 5160 (2-5/8 by 1 in) and a #10 envelope, in points.
const QSizeF kSmallLabel(189.0, 72.0);
const QSizeF kEnvelope(684.0, 297.0);

} // namespace

TEST(AddressPlacement, KeptInsideTheLabelWithItsFirstLines)
{
    const QRectF inside = AddressPlacement::insideRect(kSmallLabel);
    // 6 % of the shorter side.
    EXPECT_EQ(inside, QRectF(4.32, 4.32, 189.0 - 8.64, 72.0 - 8.64));
    struct Case {
        const char *name;
        QRectF block;
        QRectF expected;
    };
    // The inner rectangle ends at x 184.68 and y 67.68, so the block past the right moves to x
    // 84.68 and the one below the bottom to y 27.68. When a block is too big, the top or left edge
    // wins.
    const Case cases[] = {
        {"inside stays", QRectF(20, 10, 100, 40), QRectF(20, 10, 100, 40)},
        {"above the top", QRectF(20, -15, 100, 40), QRectF(20, 4.32, 100, 40)},
        {"past the right", QRectF(150, 10, 100, 40), QRectF(inside.right() - 100, 10, 100, 40)},
        {"below the bottom", QRectF(20, 60, 100, 40), QRectF(20, inside.bottom() - 40, 100, 40)},
        {"taller keeps its top", QRectF(20, -30, 100, 90), QRectF(20, 4.32, 100, 90)},
        {"wider keeps its left", QRectF(-20, 10, 300, 40), QRectF(4.32, 10, 300, 40)},
    };
    for (const Case &c : cases) {
        const QRectF placed = AddressPlacement::keptInside(c.block, inside);
        EXPECT_NEAR(placed.x(), c.expected.x(), 1e-9) << c.name << " " << text(placed);
        EXPECT_NEAR(placed.y(), c.expected.y(), 1e-9) << c.name << " " << text(placed);
        // Blocks are moved, never shrunk, even one 90 high in a room of 63.36.
        EXPECT_EQ(placed.size(), c.block.size()) << c.name;
    }
    // The limit here is the label's edge, not the margin: an exact fit passes, while 100 + 90 =
    // 190 is over 189.
    EXPECT_TRUE(AddressPlacement::withinLabel(QRectF(0, 0, 189, 72), kSmallLabel));
    EXPECT_FALSE(AddressPlacement::withinLabel(QRectF(0, -0.5, 100, 20), kSmallLabel));
    EXPECT_FALSE(AddressPlacement::withinLabel(QRectF(100, 0, 90, 20), kSmallLabel));
}

TEST(AddressPlacement, NewBlocksGoToTheLayoutsAddressAreas)
{
    const QSizeF block(160.0, 58.0);
    struct Case {
        const char *name;
        AddressPlacement::Setting setting;
        QSizeF size;
        QRectF expected;
    };
    // Variants are copies with one field changed, so a different place comes from that field
    // alone.
    AddressPlacement::Setting label{kSmallLabel, false, true, {}, {}, QRectF(0, 0, 189, 72)};
    AddressPlacement::Setting scrolled = label;
    // The shown part is x 120 to 189 and y 0 to 72. Centring 60 by 20 there gives 120 + 4.5 and
    // 26.
    scrolled.visible = QRectF(120, -200, 400, 300); // the window shows the label's top right
    AddressPlacement::Setting neighbour = label;
    neighbour.neighbour = QPointF(10, 8);
    AddressPlacement::Setting sender{kEnvelope, true, false, {}, {}, QRectF(0, 0, 684, 297)};
    AddressPlacement::Setting reading = sender;
    reading.recipient = true;
    AddressPlacement::Setting window = reading;
    window.window = QRectF(300, 150, 300, 100);
    const double m = 297.0 * 0.06;
    // Centring comes before the margin: a height of 70 fits the label and sits at y 1, but 90 does
    // not fit and starts at 4.32. Too great a width is cut to 180.36, whereas height is kept. In
    // the envelope window, x is 300 + (300 - 160) / 2 = 370.
    const Case cases[] = {
        {"small label, the middle", label, QSizeF(160, 58), QRectF(14.5, 7, 160, 58)},
        {"small label, too tall", label, QSizeF(160, 90), QRectF(14.5, 4.32, 160, 90)},
        {"small label, the label's height", label, QSizeF(160, 70), QRectF(14.5, 1, 160, 70)},
        {"small label, the label's width", label, QSizeF(186, 40), QRectF(1.5, 16, 186, 40)},
        {"small label, too wide", label, QSizeF(250, 40), QRectF(4.32, 16, 189 - 8.64, 40)},
        {"shown part of the label", scrolled, QSizeF(60, 20), QRectF(124.5, 26, 60, 20)},
        {"beside a neighbour", neighbour, QSizeF(60, 20), QRectF(20, 18, 60, 20)},
        {"envelope sender corner", sender, block, QRectF(m, m, 160, 58)},
        {"envelope reading area", reading, block, QRectF(684 * 0.40, 297 * 0.42, 160, 58)},
        {"envelope window", window, block, QRectF(370, 171, 160, 58)},
    };
    for (const Case &c : cases) {
        const QRectF placed = AddressPlacement::newBlockRect(c.setting, c.size);
        EXPECT_NEAR(placed.x(), c.expected.x(), 1e-9) << c.name << " " << text(placed);
        EXPECT_NEAR(placed.y(), c.expected.y(), 1e-9) << c.name << " " << text(placed);
        EXPECT_NEAR(placed.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(placed.height(), c.expected.height(), 1e-9) << c.name;
        // Since height is not cut, a block taller than the label is the one case allowed to reach
        // outside it.
        EXPECT_TRUE(AddressPlacement::withinLabel(placed, c.setting.label) ||
                    placed.height() > c.setting.label.height())
            << c.name;
    }
}
