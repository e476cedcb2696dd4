// The arithmetic of aligning, centring, distributing and of new shapes' sizes, as tables.
#include "ArrangeGeometry.h"

#include <gtest/gtest.h>

using lw::ArrangeGeometry;
using Edge = ArrangeGeometry::Edge;
using Span = ArrangeGeometry::Span;

namespace {

// Runs the functions of ArrangeGeometry over tables of plain numbers, with no document or state
// shared between tests. The aligning and distributing functions return one move per input, in
// input order, so expected and actual moves are paired by index. Their loops therefore check the
// two sizes before they read any element. The distribution tables list their spans out of position
// order, which means sorting must not disturb the order of the results.
struct EdgeCase {
    const char *name;
    Edge edge;
    std::vector<QRectF> boxes;
    // One signed shift per box, along x for left and right edges and along y for top and bottom; a
    // negative one leads to smaller coordinates.
    std::vector<double> moves;
};

} // namespace

TEST(ArrangeGeometryTest, AlignEdgesMoveEveryBoxToTheOutermostEdge)
{
    // For the right edges, the boxes end at 20, 55 and 31, so they move by 35, 0 and 24 to reach
    // 55. The negative ones end at -50 and -70, and the second moves by 20.
    const EdgeCase cases[] = {
        {"lefts 10/50/30 go to 10",
         Edge::Left,
         {{10, 0, 20, 5}, {50, 9, 5, 5}, {30, 3, 1, 1}},
         {0, -40, -20}},
        {"rights go to the largest",
         Edge::Right,
         {{0, 0, 20, 5}, {50, 0, 5, 5}, {30, 0, 1, 1}},
         {35, 0, 24}},
        {"tops go to the smallest", Edge::Top, {{0, 40, 1, 1}, {0, 15, 1, 1}}, {-25, 0}},
        {"bottoms go to the largest", Edge::Bottom, {{0, 40, 1, 10}, {0, 15, 1, 5}}, {0, 30}},
        // Boxes left of the page origin align to each other, not to the page edge.
        {"negative rights", Edge::Right, {{-100, 0, 50, 5}, {-80, 0, 10, 5}}, {0, 20}},
        {"one box stays", Edge::Left, {{7, 7, 7, 7}}, {0}},
        {"none", Edge::Top, {}, {}},
    };
    for (const EdgeCase &c : cases) {
        const std::vector<double> moves = ArrangeGeometry::alignEdges(c.edge, c.boxes);
        ASSERT_EQ(moves.size(), c.moves.size()) << c.name;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            EXPECT_DOUBLE_EQ(moves[i], c.moves[i]) << c.name << " #" << i;
        }
    }
}

TEST(ArrangeGeometryTest, AlignCentresFollowTheRunningMean)
{
    // Each further centre is averaged with the result so far, so the last ones weigh most: 0, 30,
    // 60 gives 37.5 where the plain mean is 30. The order of the input therefore matters; 60, 30,
    // 0 would give 22.5.
    const struct {
        std::vector<double> centres;
        double reference;
    } cases[] = {
        {{0, 30, 60}, 37.5}, // 0, then 15, then 37.5
        {{10, 30}, 20},      // two: their midpoint
        {{5}, 5},
    };
    for (const auto &c : cases) {
        const std::vector<double> moves = ArrangeGeometry::alignCentres(c.centres);
        ASSERT_EQ(moves.size(), c.centres.size());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            // Checks where each centre lands and not the move itself, since all must meet at the
            // one reference.
            EXPECT_DOUBLE_EQ(c.centres[i] + moves[i], c.reference);
        }
    }
}

TEST(ArrangeGeometryTest, CentreOnSide)
{
    // The start that centres a span is (300 - 60) / 2 = 120, and the move is what is missing from
    // 20.
    EXPECT_DOUBLE_EQ(ArrangeGeometry::centreOnSide(300, Span{20, 60}), 100); // x 20 → 120
    // Here the centred start is (144 - 44) / 2 = 50, so a span that starts at 100 goes back by 50.
    EXPECT_DOUBLE_EQ(ArrangeGeometry::centreOnSide(144, Span{100, 44}), -50);
}

TEST(ArrangeGeometryTest, DistributeKeepsTheEndsAndEvensTheInnerOnes)
{
    // In the row of four with even spacing, the gap is 56 / 3: the span at 12 goes to 10 + 56 / 3
    // and so moves by 50 / 3. In the row for centres, two spans share the centre 22; the one that
    // starts at 12 takes 35 and the one at 20 takes 65.
    const struct {
        const char *name;
        bool centres;
        std::vector<Span> spans;
        std::vector<double> moves;
    } cases[] = {
        // Sorted 0, 50, 100: gap (90 - 20) / 2 = 35, the middle one goes to 45.
        {"spacing", false, {{0, 10}, {100, 10}, {50, 20}}, {0, 0, -5}},
        {"centres", true, {{0, 10}, {100, 10}, {50, 20}}, {0, 0, -5}},
        // Sorted 0, 12, 20, 90: gap (80 - 24) / 3; centre step (95 - 5) / 3 = 30.
        {"spacing of four",
         false,
         {{0, 10}, {12, 20}, {90, 10}, {20, 4}},
         {0, 50.0 / 3, 0, 142.0 / 3}},
        {"centres of four", true, {{0, 10}, {12, 20}, {90, 10}, {20, 4}}, {0, 13, 0, 43}},
        {"two stay", false, {{0, 10}, {100, 10}}, {0, 0}},
        {"two centres stay", true, {{0, 10}, {100, 10}}, {0, 0}},
    };
    for (const auto &c : cases) {
        const std::vector<double> moves = c.centres ? ArrangeGeometry::distributeCentres(c.spans)
                                                    : ArrangeGeometry::distributeSpacing(c.spans);
        ASSERT_EQ(moves.size(), c.moves.size()) << c.name;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            // Compared with a tolerance because the thirds have no exact binary value.
            EXPECT_NEAR(moves[i], c.moves[i], 1e-9) << c.name << " #" << i;
        }
    }
    // The middle centre of the first table row lands on 55.
    const std::vector<double> moves =
        ArrangeGeometry::distributeCentres({{0, 10}, {100, 10}, {50, 20}});
    EXPECT_DOUBLE_EQ(50 + 10 + moves[2], 55);
}

TEST(ArrangeGeometryTest, NewShapeSizesFollowTheSideHeight)
{
    // For a side height of 300, types 1 and 7 give a square of a third, type 40 a square of three
    // quarters, and type 23 a third in height with a width of 4/3 of that.
    const struct {
        int type;
        double width, height;
    } cases[] = {{23, 133.333, 100}, {40, 225, 225}, {1, 100, 100}, {7, 100, 100}};
    for (const auto &c : cases) {
        const QSizeF size = ArrangeGeometry::shapeSize(c.type, 300);
        EXPECT_NEAR(size.width(), c.width, 1e-3) << c.type;
        EXPECT_NEAR(size.height(), c.height, 1e-3) << c.type;
    }
}
