// Check Spelling's walk over a document: the order of the check list across pages, layers and
// linked chains, and the steps from the start back to it, with a fake self-check.
#include "CFTAddressText.h"
#include "CFTCoreDoc.h"
#include "CFTFilledBasicShape.h"
#include "CFTTextExt.h"
#include "SpellingWalk.h"

#include <gtest/gtest.h>

#include <vector>

using lw::CFTComponent;
using lw::SpellingWalk;
using List = std::vector<CFTComponent *>;

namespace {

class SpellingWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.addPage(2, 0, -1); // page 1
        doc.addMasterPageAt(-1);
    }
    lw::CFTAddressText *text(int page, bool background = false, bool master = false)
    {
        auto *t = new lw::CFTAddressText(100.0, 20.0, 128, &doc.mDefComponentText);
        doc.AddObject(t, page, background, master);
        return t;
    }
    lw::CFTTextExt *box(int page, bool background = false)
    {
        auto *b = new lw::CFTTextExt(0.0, 0.0, 100.0, 50.0);
        doc.AddObject(b, page, background, false);
        return b;
    }
    lw::CFTComponent *shape(int page)
    {
        auto *s = new lw::CFTFilledBasicShape(0.0, 0.0, 10.0, 10.0, &doc.mDefComponentBox);
        doc.AddObject(s, page, false, false);
        return s;
    }

    // Steps as the queued notices would run them: each self-check answers "clean" by queueing
    // the next step with itself, until the walk arrives back.
    void runCleanCheck(SpellingWalk &walk, const CFTComponent *start = nullptr)
    {
        pending = {start};
        while (!pending.empty()) {
            const CFTComponent *checked = pending.front();
            pending.erase(pending.begin());
            walk.step(doc, checked);
            ASSERT_LT(checkedOrder.size(), 50u) << "the walk never ends";
        }
    }
    SpellingWalk cleanWalk()
    {
        return SpellingWalk(SpellingWalk::Host{
            [this](CFTComponent *object) {
                checkedOrder.push_back(object);
                pending.push_back(object);
            },
            [this](CFTComponent *start) { arrivals.push_back(start); }});
    }

    lw::CFTCoreDoc doc;
    List checkedOrder;
    List arrivals;
    std::vector<const CFTComponent *> pending;
};

TEST_F(SpellingWalkTest, OrderRunsOverPagesForegroundBeforeBackgroundAndChains)
{
    // Page 1: a chain of two boxes (the second lies behind the first in z order), a shape,
    // a background text placed before everything else. Page 0: an address text. A master page
    // text is never checked.
    lw::CFTAddressText *back1 = text(1, true);
    lw::CFTTextExt *second = box(1);
    lw::CFTTextExt *first = box(1);
    second->linkTo(first, true);
    shape(1);
    lw::CFTAddressText *front0 = text(0);
    text(0, false, true);

    EXPECT_EQ(SpellingWalk::checkList(doc), (List{front0, first, second, back1}));
    EXPECT_EQ(SpellingWalk::nextAfter(doc, nullptr), front0);
    EXPECT_EQ(SpellingWalk::nextAfter(doc, first), second);
    EXPECT_EQ(SpellingWalk::nextAfter(doc, back1), front0);
    lw::CFTFilledBasicShape outsider(0.0, 0.0, 1.0, 1.0, &doc.mDefComponentBox);
    EXPECT_EQ(SpellingWalk::nextAfter(doc, &outsider), nullptr);
}

TEST_F(SpellingWalkTest, CleanDocumentIsVisitedOnceThenArrivesBackAtTheStart)
{
    lw::CFTAddressText *a = text(0);
    lw::CFTAddressText *b = text(1);
    SpellingWalk walk = cleanWalk();
    runCleanCheck(walk);
    EXPECT_EQ(checkedOrder, (List{a, b}));
    EXPECT_EQ(arrivals, (List{a}));
    EXPECT_FALSE(walk.isRunning());
}

TEST_F(SpellingWalkTest, NothingCheckableDoesNothingNotEvenArrive)
{
    shape(0);
    SpellingWalk walk = cleanWalk();
    runCleanCheck(walk);
    EXPECT_TRUE(checkedOrder.empty());
    EXPECT_TRUE(arrivals.empty());
}

TEST_F(SpellingWalkTest, SingleTextIsCheckedOnceAndEndsTheCheck)
{
    lw::CFTAddressText *only = text(0);
    SpellingWalk walk = cleanWalk();
    runCleanCheck(walk);
    EXPECT_EQ(checkedOrder, (List{only}));
    EXPECT_EQ(arrivals, (List{only}));
}

TEST_F(SpellingWalkTest, InsertingDuringACheckRunsOnceMoreFromTheNextObject)
{
    lw::CFTAddressText *a = text(0);
    lw::CFTAddressText *b = text(0);
    lw::CFTAddressText *c = text(1);
    SpellingWalk walk = cleanWalk();
    walk.step(doc, nullptr); // a checks itself, start a
    ASSERT_EQ(walk.firstCheckSpelling(), a);
    walk.objectsInsertedOrDeleted();
    checkedOrder.clear();
    pending.clear();
    runCleanCheck(walk, a);
    // b becomes the new start: b, c, a, then back at b.
    EXPECT_EQ(checkedOrder, (List{b, c, a}));
    EXPECT_EQ(arrivals, (List{b}));
}

TEST_F(SpellingWalkTest, CheckedObjectThatLeftTheDocumentStopsTheStep)
{
    text(0);
    lw::CFTAddressText gone(100.0, 20.0, 128, &doc.mDefComponentText);
    SpellingWalk walk = cleanWalk();
    walk.step(doc, &gone);
    EXPECT_TRUE(checkedOrder.empty());
    EXPECT_TRUE(arrivals.empty());
}

} // namespace
