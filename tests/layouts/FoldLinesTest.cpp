// Fold lines: turning, following size changes, and converting the older stored form.
#include "FoldLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lw;

const _foldLine kVertical{100, 0, 100, 288};
const _foldLine kHorizontal{0, 144, 200, 144};

PropertyList oldEntry(double size, int type, int sizeType, double position)
{
    PropertyList d = PropertyList::dictionary();
    d.insert(QStringLiteral("Size"), PropertyList::real(size));
    d.insert(QStringLiteral("Type"), PropertyList::integer(type));
    d.insert(QStringLiteral("Size Type"), PropertyList::integer(sizeType));
    d.insert(QStringLiteral("Position"), PropertyList::real(position));
    return d;
}

void expectLines(const FoldLineList &actual, const FoldLineList &expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_NEAR(actual[i].x1, expected[i].x1, tolerance);
        EXPECT_NEAR(actual[i].y1, expected[i].y1, tolerance);
        EXPECT_NEAR(actual[i].x2, expected[i].x2, tolerance);
        EXPECT_NEAR(actual[i].y2, expected[i].y2, tolerance);
    }
}

TEST(FoldLines, TurningSwapsTheAxesExceptForPiecesThatCannotTurn)
{
    const FoldLineList lines{kVertical};
    EXPECT_EQ(rotateFoldLines(0, lines), (FoldLineList{{0, 100, 288, 100}}));
    for (documentType fixed : {7, 20, 21, 23, 24, 40}) {
        EXPECT_TRUE(rotateFoldLines(fixed, lines).empty()) << fixed;
    }
    EXPECT_EQ(lines, (FoldLineList{kVertical})); // the argument is left alone
}

TEST(FoldLines, SizeChangesLengthenAlongAndMoveAcross)
{
    const FoldLineList lines{kVertical, kHorizontal};
    EXPECT_EQ(calculateNewFoldLinesHeigth(0, lines, 20),
              (FoldLineList{{100, 0, 100, 308}, {0, 154, 200, 154}}));
    // The tray insert moves only its second line, by the whole change.
    EXPECT_EQ(calculateNewFoldLinesHeigth(5, lines, 20),
              (FoldLineList{{100, 0, 100, 308}, {0, 164, 200, 164}}));
    EXPECT_EQ(calculateNewFoldLinesHeigth(5, FoldLineList{kHorizontal, kVertical}, 20),
              (FoldLineList{kHorizontal, {100, 0, 100, 308}}));

    EXPECT_EQ(calculateNewFoldLinesWidth(0, lines, 30),
              (FoldLineList{{115, 0, 115, 288}, {0, 144, 230, 144}}));
    EXPECT_EQ(calculateNewFoldLinesWidth(5, FoldLineList{kHorizontal, kVertical}, 30),
              (FoldLineList{{0, 144, 230, 144}, {130, 0, 130, 288}}));
}

TEST(FoldLines, OlderFormBecomesEndPoints)
{
    const double s = 10 * 2.8346457; // 10 mm in points
    struct Case {
        const char *what;
        PropertyList entry;
        FoldLineList expected;
    };
    const Case cases[] = {
        {"fraction of the width", oldEntry(0.5, 1, 1, 0), {{200, 0, 200, 300}}},
        {"pair centred on the height",
         oldEntry(10, 0, 0, -1),
         {{0, 150 - s / 2, 400, 150 - s / 2}, {0, 150 + s / 2, 400, 150 + s / 2}}},
        {"pair in from both edges",
         oldEntry(10, 1, 0, -2),
         {{s, 0, s, 300}, {400 - s, 0, 400 - s, 300}}},
        {"vertical at a position",
         oldEntry(0, 1, 0, 50),
         {{50 * 2.8346457, 0, 50 * 2.8346457, 300}}},
        {"vertical at the origin is dropped", oldEntry(0, 1, 0, 0), {}},
        {"horizontal counts from the lower edge", oldEntry(0, 0, 0, 0), {{0, 300, 400, 300}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectLines(
            CalculateFoldLinesCoordinatesFromOldFoldLines(400, 300, PropertyList::array({c.entry})),
            c.expected, 1e-3);
    }
}

TEST(FoldLines, OlderFormSkipsWhatIsNoDictionary)
{
    const PropertyList entries = PropertyList::array(
        {PropertyList::string(QStringLiteral("junk")), oldEntry(0.25, 0, 1, 0)});
    expectLines(CalculateFoldLinesCoordinatesFromOldFoldLines(400, 300, entries),
                {{0, 75, 400, 75}}, 1e-9);
    EXPECT_TRUE(CalculateFoldLinesCoordinatesFromOldFoldLines(400, 300, PropertyList()).empty());
}

} // namespace
