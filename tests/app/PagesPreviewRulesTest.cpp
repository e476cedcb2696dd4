// The decisions of the page thumbnail list and the page navigator: clicks with modifiers, the
// drop position, the moves that place dragged pages, labels and the master-page menu.

#include "CFTCoreDoc.h"
#include "PagesPreviewRules.h"

#include <gtest/gtest.h>

#include <numeric>

using lw::PagesPreviewRules;
using Selection = PagesPreviewRules::Selection;

TEST(PagesPreviewRules, ClicksChangeTheCurrentPageAndTheSelection)
{
    struct Case {
        const char *what;
        // Written as the current page, then the selected pages.
        Selection before;
        int row;
        bool toggle;
        bool range;
        // In this mode each click counts as a plain one, whatever toggle and range say.
        bool master;
        Selection after;
    };
    // A shift range runs from the current page to the clicked row and replaces the old selection:
    // {2, {2, 0}} with a click on 5 gives 2 to 5, without 0, and 2 stays current. Ctrl does not
    // move the current page either.
    const Case cases[] = {
        {"plain click makes the row current and alone", {2, {1, 2}}, 4, false, false, false, {4, {4}}},
        {"ctrl adds a page", {2, {2}}, 4, true, false, false, {2, {2, 4}}},
        {"ctrl removes a page", {2, {2, 4}}, 4, true, false, false, {2, {2}}},
        {"ctrl on the current page leaves it selected", {2, {2, 4}}, 2, true, false, false,
         {2, {2, 4}}},
        {"shift selects the range up", {2, {2, 0}}, 5, false, true, false, {2, {2, 3, 4, 5}}},
        {"shift selects the range down", {4, {4}}, 1, false, true, false, {4, {1, 2, 3, 4}}},
        {"master-page mode ignores the modifiers", {0, {0}}, 2, true, true, true, {2, {2}}},
        {"a row past the pages changes nothing", {1, {1, 3}}, 6, false, false, false, {1, {1, 3}}},
        {"a negative row changes nothing", {1, {1}}, -1, false, false, false, {1, {1}}},
    };
    for (const Case &c : cases) {
        // 6 is the page count, so rows 0 to 5 exist and row 6 is the first one past the end.
        EXPECT_EQ(PagesPreviewRules::afterClick(c.before, c.row, 6, c.toggle, c.range, c.master),
                  c.after)
            << c.what;
    }
}

TEST(PagesPreviewRules, TheDropGoesBeforeOrAfterTheNearestRow)
{
    // Rows of 88 points with 3 points between them: middles 44, 135, 226.
    const std::vector<double> middles{44.0, 135.0, 226.0};
    // A drop at or above the nearest middle goes before that row, one below it goes after: 44
    // gives 0, 50 gives 1. 89.5 lies 45.5 from both 44 and 135; after row 0 and before row 1 are
    // the same place, 1.
    const std::pair<double, int> cases[] = {
        {-20.0, 0}, {10.0, 0}, {44.0, 0}, {50.0, 1}, {100.0, 1}, {89.5, 1} /* a tie: the first row */,
        {136.0, 2}, {226.0, 2}, {227.0, 3}, {900.0, 3},
    };
    for (const auto &[y, destination] : cases) {
        EXPECT_EQ(PagesPreviewRules::dropDestination(middles, y), destination) << y;
    }
    EXPECT_EQ(PagesPreviewRules::dropDestination({}, 50.0), 0);
}

namespace {

// The page order after the moves, as the core document performs them.
std::vector<int> applyMoves(int count, const std::vector<std::pair<int, int>> &moves)
{
    // Each value is a page's original number, so the result shows which page ended up where.
    std::vector<int> pages(count);
    std::iota(pages.begin(), pages.end(), 0);
    // Each move's positions refer to the order left by the moves before it, not to the original
    // order.
    for (const auto &[from, to] : moves) {
        EXPECT_TRUE(from >= 0 && from < count && to >= 0 && to < count);
        const int page = pages[from];
        pages.erase(pages.begin() + from);
        // The page is already out, so `to` is its final position: moving 0 to 3 in 0 1 2 3 4
        // leaves 1 2 3 4, then gives 1 2 3 0 4.
        pages.insert(pages.begin() + to, page);
    }
    return pages;
}

} // namespace

// Compares the resulting order, not the moves, so movesForDrop may use another sequence that ends
// the same.
TEST(PagesPreviewRules, DroppedPagesLandAtTheDestinationInTheirOrder)
{
    struct Case {
        std::vector<int> moved;
        // The position of the first moved page in the finished order: pages 0 and 1 dropped at 3
        // of 5 give 2 3 4 0 1.
        int destination;
        int count;
        std::vector<int> order;
    };
    // In the row with {1, 1, 7, -2} and three pages only page 1 remains, and destination 9 becomes
    // 2, the last place: 0 2 1.
    const Case cases[] = {
        {{1, 3}, 0, 5, {1, 3, 0, 2, 4}},
        {{3, 1}, 0, 5, {1, 3, 0, 2, 4}},
        {{0}, 3, 5, {1, 2, 3, 0, 4}},
        {{0, 1}, 3, 5, {2, 3, 4, 0, 1}},
        {{4}, 0, 5, {4, 0, 1, 2, 3}},
        {{2}, 2, 5, {0, 1, 2, 3, 4}},
        {{2}, 0, 3, {2, 0, 1}},
        // Out of range and repeated numbers are dropped; the destination is clamped.
        {{1, 1, 7, -2}, 9, 3, {0, 2, 1}},
        {{9}, 0, 3, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(applyMoves(c.count, PagesPreviewRules::movesForDrop(c.moved, c.destination,
                                                                      c.count)),
                  c.order);
    }
    // The moves are those the core document takes.
    lw::CFTCoreDoc doc;
    // Starts at 1 because a new document already has a page; four more make five.
    for (int i = 1; i < 5; ++i) {
        doc.addPage(2, 0, -1);
    }
    // The pointers identify the pages, so the order can be checked after the moves.
    std::vector<lw::CFTCoreDoc::ftSide *> before;
    for (unsigned i = 0; i < 5; ++i) {
        before.push_back(doc.getPage(i, false));
    }
    for (const auto &[from, to] : PagesPreviewRules::movesForDrop({1, 3}, 0, 5)) {
        EXPECT_EQ(doc.movePageToBePage(from, to), 0);
    }
    // The original number of the page now at each position, as in the first table row.
    const int order[] = {1, 3, 0, 2, 4};
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(doc.getPage(i, false), before[order[i]]);
    }
}

TEST(PagesPreviewRules, LabelsAndTheMasterPageMenu)
{
    EXPECT_EQ(PagesPreviewRules::cellLabel(0, false), QStringLiteral("1."));
    EXPECT_EQ(PagesPreviewRules::cellLabel(11, false), QStringLiteral("12."));
    EXPECT_EQ(PagesPreviewRules::cellLabel(0, true), QStringLiteral("A."));
    EXPECT_EQ(PagesPreviewRules::cellLabel(1, true), QStringLiteral("B."));

    using Entry = PagesPreviewRules::MenuEntry;
    using Kind = Entry::Kind;
    // Two masters, with the page using index 1: the heading names that master, and each master has
    // a command numbered 55010 plus its index.
    const std::vector<Entry> withMasters{
        {Kind::Title, QStringLiteral("Master B"), 0},
        {Kind::Command, QStringLiteral("Master A"), 55010},
        {Kind::Command, QStringLiteral("Master B"), 55011},
        {Kind::Separator, {}, 0},
        {Kind::Command, QStringLiteral("No Master Page"), 55009},
        {Kind::Separator, {}, 0},
        {Kind::Command, QStringLiteral("Edit Master Page"), 55002},
        {Kind::Command, QStringLiteral("Add Master Page"), 55001},
    };
    EXPECT_EQ(PagesPreviewRules::masterPageMenu(2, 1), withMasters);
    // Without masters their commands and the separator after them are left out: five entries
    // instead of eight.
    const std::vector<Entry> none{
        {Kind::Title, QStringLiteral("No Master"), 0},
        {Kind::Command, QStringLiteral("No Master Page"), 55009},
        {Kind::Separator, {}, 0},
        {Kind::Command, QStringLiteral("Edit Master Page"), 55002},
        {Kind::Command, QStringLiteral("Add Master Page"), 55001},
    };
    EXPECT_EQ(PagesPreviewRules::masterPageMenu(0, -1), none);
    // A page without master page in a document that has some.
    EXPECT_EQ(PagesPreviewRules::masterPageMenu(1, -1).front().title, QStringLiteral("No Master"));
    // Eight entries less one master command; the heading still says "No Master" because the page's
    // index is -1.
    EXPECT_EQ(PagesPreviewRules::masterPageMenu(1, -1).size(), 7u);
}
