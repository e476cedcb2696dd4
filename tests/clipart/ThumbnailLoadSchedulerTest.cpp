#include "ThumbnailLoadScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <numeric>
#include <stdexcept>
#include <vector>

using namespace lw;

namespace {

// A loader that only records what it was asked to start; the test ends loads by hand.
struct FakeLoader {
    struct Started {
        int cell;
        quint64 ticket;
        ThumbnailLoadScheduler::CancelFlag cancel;
    };
    std::vector<Started> started;
    int maxRunning = 0;
    ThumbnailLoadScheduler &scheduler;

    explicit FakeLoader(ThumbnailLoadScheduler &s) : scheduler(s)
    {
        scheduler.setStarter([this](int cell, quint64 ticket, const auto &cancel) {
            started.push_back({cell, ticket, cancel});
            maxRunning = std::max(maxRunning, scheduler.running());
        });
    }
    std::vector<int> cells() const
    {
        std::vector<int> out;
        for (const auto &s : started) {
            out.push_back(s.cell);
        }
        return out;
    }
    const Started &of(int cell) const
    {
        for (const auto &s : started) {
            if (s.cell == cell) {
                return s;
            }
        }
        throw std::runtime_error("not started");
    }
};

QSet<int> range(int from, int to)
{
    QSet<int> set;
    for (int i = from; i < to; ++i) {
        set.insert(i);
    }
    return set;
}

} // namespace

TEST(ThumbnailLoadScheduler, NeverMoreThanTheCapAndTheRestInAskingOrder)
{
    ThumbnailLoadScheduler scheduler;
    FakeLoader loader(scheduler);
    for (int cell = 0; cell < 20; ++cell) {
        scheduler.request(cell);
        scheduler.request(cell); // asked again while waiting or loading: nothing new
    }
    EXPECT_EQ(scheduler.running(), 8);
    EXPECT_EQ(scheduler.waiting(), 12);
    // End loads one by one; each frees one slot for the next cell.
    for (size_t i = 0; i < loader.started.size(); ++i) {
        EXPECT_TRUE(scheduler.finished(loader.started[i].ticket));
    }
    EXPECT_EQ(loader.maxRunning, 8);
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(loader.cells(), expected);
    EXPECT_EQ(scheduler.running(), 0);
    // A finished ticket is not counted twice.
    EXPECT_FALSE(scheduler.finished(loader.started[0].ticket));
}

TEST(ThumbnailLoadScheduler, CellsScrolledAwayAreDroppedOrCancelled)
{
    ThumbnailLoadScheduler scheduler(3);
    FakeLoader loader(scheduler);
    scheduler.setVisible(range(0, 6));
    for (int cell = 0; cell < 6; ++cell) {
        scheduler.request(cell);
    }
    ASSERT_EQ(loader.cells(), (std::vector<int>{0, 1, 2}));

    // Scroll: 0..3 leave the view, 10..12 come in.
    scheduler.setVisible(range(4, 13));
    EXPECT_TRUE(loader.of(0).cancel->load());
    EXPECT_TRUE(loader.of(2).cancel->load());
    EXPECT_EQ(scheduler.waiting(), 2); // 4 and 5; 3 was dropped
    // Cancelled loads still hold their slots until they end.
    scheduler.request(10);
    EXPECT_EQ(scheduler.running(), 3);
    EXPECT_EQ(loader.started.size(), 3u);
    // Cells out of view never start.
    scheduler.request(1);
    scheduler.request(40);

    EXPECT_FALSE(scheduler.finished(loader.of(0).ticket)); // result ignored
    EXPECT_FALSE(scheduler.finished(loader.of(1).ticket));
    EXPECT_FALSE(scheduler.finished(loader.of(2).ticket));
    EXPECT_EQ(loader.cells(), (std::vector<int>{0, 1, 2, 4, 5, 10}));
    EXPECT_LE(loader.maxRunning, 3);
    EXPECT_TRUE(scheduler.finished(loader.of(4).ticket));
    // A cancelled cell that comes back into view loads again.
    scheduler.setVisible(range(0, 13));
    scheduler.request(0);
    EXPECT_EQ(loader.started.back().cell, 0);
}

TEST(ThumbnailLoadScheduler, ResetCancelsEverything)
{
    ThumbnailLoadScheduler scheduler(2);
    FakeLoader loader(scheduler);
    for (int cell = 0; cell < 5; ++cell) {
        scheduler.request(cell);
    }
    scheduler.reset();
    EXPECT_EQ(scheduler.waiting(), 0);
    EXPECT_TRUE(loader.of(0).cancel->load());
    // The new content's cells wait for the old loads' slots.
    scheduler.request(0);
    EXPECT_EQ(loader.started.size(), 2u);
    EXPECT_FALSE(scheduler.finished(loader.started[0].ticket));
    ASSERT_EQ(loader.started.size(), 3u);
    EXPECT_FALSE(loader.started[2].cancel->load());
    EXPECT_TRUE(scheduler.finished(loader.started[2].ticket));
}
