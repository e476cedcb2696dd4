// The core document's sides: pages, master pages, sizes and turns, margins, guidelines and the
// notices it sends.
#include "CoreDocTestSupport.h"

#include "CFTCoreDoc.h"
#include "CFTLayoutGuideline.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using lw::CDDString;
using lw::CFTCoreDoc;
using lw::CFTLayoutGuideline;
using lwtest::TestObject;
using Side = lw::CFTCoreDoc::ftSide;

namespace {

// Collects the side pointers in document order, so comparing two results checks identity and order
// at once. The document keeps ownership: a stored pointer may still be compared after its side is
// gone, but not followed.
std::vector<Side *> pagesOf(const CFTCoreDoc &doc, bool master = false)
{
    std::vector<Side *> sides;
    for (unsigned i = 0; i < doc.getSidesCount(master); ++i) {
        sides.push_back(doc.getPage(i, master));
    }
    return sides;
}

// A document of `pages` pages and `masters` master pages.
std::unique_ptr<CFTCoreDoc> makeDoc(int pages, int masters)
{
    auto doc = std::make_unique<CFTCoreDoc>();
    for (int i = 1; i < pages; ++i) {
        // Mode 2 appends whatever the index says, so the 0 passed here has no effect on the order.
        // The -1 gives the page no master page.
        doc->addPage(2, 0, -1);
    }
    for (int i = 0; i < masters; ++i) {
        doc->addMasterPageAt(-1);
    }
    return doc;
}

// Documents are locals of each test body, so they are destroyed before TearDown runs. A TestObject
// still counted there was leaked by a document or by the test itself.
class CoreDocTest : public ::testing::Test
{
protected:
    // The notification queue is shared by the whole process. Flushing it first keeps notices left
    // by an earlier test from being delivered in the middle of this one and upsetting its counts.
    void SetUp() override { lw::NotificationQueue::shared().flush(); }
    void TearDown() override { EXPECT_EQ(TestObject::liveCount(), 0); }
    lwtest::ScopedTestObjectClass m_testClass;
};

TEST_F(CoreDocTest, NewDocument)
{
    const CFTCoreDoc doc;
    EXPECT_EQ(doc.getSidesCount(false), 1u);
    EXPECT_EQ(doc.getSidesCount(true), 0u);
    ASSERT_NE(doc.getPage(0, false), nullptr);
    EXPECT_EQ(doc.getPage(0, false)->getPageOrientation(), 0);
    EXPECT_EQ(doc.getPage(0, false)->getMasterPage(), nullptr);
    EXPECT_EQ(doc.GetLabelSizeX(), 252.0);
    EXPECT_EQ(doc.GetLabelSizeY(), 144.0);
    // Orientation 0 has bit 0 clear, which means the page lies at 90 degrees to the label. Its
    // width is then the label's Y size, 144, and its height the label's X size, 252.
    EXPECT_EQ(doc.getDocumentSizeX(0, false), 144.0);
    EXPECT_EQ(doc.getDocumentSizeY(0, false), 252.0);
    EXPECT_FALSE(doc.IsHorizontal(0, false));
    EXPECT_EQ(doc.getDocumentType(), 0);
    EXPECT_EQ(doc.mColumns, 2);
    EXPECT_EQ(doc.mRows, 4);
    EXPECT_TRUE(doc.mPaperColor.sameAs(lw::CDDColor(1, 1, 1, 1)));
    EXPECT_EQ(doc.getPrintableSizeX(), 0.0);
    EXPECT_EQ(doc.getPrintableSizeY(), 0.0);
    EXPECT_EQ(doc.getDefaultMargins(), (std::array<double, 4>{25, 25, 15, 15}));
    EXPECT_TRUE(doc.GetID().isEmpty());
    EXPECT_FALSE(doc.isFIMBarcodeAllow());
    EXPECT_TRUE(doc.isEmpty(0));
    EXPECT_TRUE(doc.isEmpty(1));
}

TEST_F(CoreDocTest, BadIndicesChangeNothing)
{
    struct Case {
        const char *name;
        // Each operation is reduced to an int, with -1 for "refused". Methods that return a
        // pointer are mapped by hand: non-null becomes 0, null becomes -1.
        std::function<int(CFTCoreDoc &)> op;
    };
    // Three pages, two master pages.
    const Side detached(nullptr);
    const Case cases[] = {
        {"removePage(count)", [](CFTCoreDoc &d) { return d.removePage(3); }},
        {"removePage(-1)", [](CFTCoreDoc &d) { return d.removePage(-1); }},
        {"duplicatePage(count)", [](CFTCoreDoc &d) { return d.duplicatePage(3); }},
        {"duplicatePage(-1)", [](CFTCoreDoc &d) { return d.duplicatePage(-1); }},
        {"duplicateMasterPage(count)", [](CFTCoreDoc &d) { return d.duplicateMasterPage(2); }},
        {"movePageForward(last)", [](CFTCoreDoc &d) { return d.movePageForward(2); }},
        {"movePageForward(-1)", [](CFTCoreDoc &d) { return d.movePageForward(-1); }},
        {"movePageBackward(0)", [](CFTCoreDoc &d) { return d.movePageBackward(0); }},
        {"movePageBackward(count)", [](CFTCoreDoc &d) { return d.movePageBackward(3); }},
        {"movePageToBePage(0, count)", [](CFTCoreDoc &d) { return d.movePageToBePage(0, 3); }},
        {"movePageToBePage(count, 0)", [](CFTCoreDoc &d) { return d.movePageToBePage(3, 0); }},
        {"movePageToBePage(-1, 0)", [](CFTCoreDoc &d) { return d.movePageToBePage(-1, 0); }},
        {"addPage(mode 4)", [](CFTCoreDoc &d) { return d.addPage(4, 0, -1); }},
        {"addPage(mode 0)", [](CFTCoreDoc &d) { return d.addPage(0, 0, -1); }},
        {"addPage(after count)", [](CFTCoreDoc &d) { return d.addPage(1, 3, -1); }},
        {"addPage(before count + 1)", [](CFTCoreDoc &d) { return d.addPage(3, 4, -1); }},
        {"addPage(before -1)", [](CFTCoreDoc &d) { return d.addPage(3, -1, -1); }},
        {"insertPageAtIndex(null)",
         [](CFTCoreDoc &d) { return d.insertPageAtIndex(nullptr, 0, false); }},
        {"insertPageAtIndex(count + 1)",
         [&detached](CFTCoreDoc &d) { return d.insertPageAtIndex(&detached, 4, false); }},
        {"insertPageAtIndex(-1)",
         [&detached](CFTCoreDoc &d) { return d.insertPageAtIndex(&detached, -1, false); }},
        {"getMasterPageIndexForPage(count)",
         [](CFTCoreDoc &d) { return d.getMasterPageIndexForPage(3); }},
        {"setMasterPageForPage(count)",
         [](CFTCoreDoc &d) { return d.setMasterPageForPage(3, 0) ? 0 : -1; }},
        {"setMasterPageForPage(-1)",
         [](CFTCoreDoc &d) { return d.setMasterPageForPage(-1, 0) ? 0 : -1; }},
        {"removeMasterPageAt(count)",
         [](CFTCoreDoc &d) {
             // This method gives no result to check, so the case returns -1 itself. The real test
             // is the comparison of the master page list and of page 1's link after the call.
             d.removeMasterPageAt(2);
             d.removeMasterPageAt(-1);
             return -1;
         }},
        {"getCopyPage(count)", [](CFTCoreDoc &d) { return d.getCopyPage(3) ? 0 : -1; }},
        {"getPage(count)", [](CFTCoreDoc &d) { return d.getPage(3, false) ? 0 : -1; }},
        {"getPage(master count)", [](CFTCoreDoc &d) { return d.getPage(2, true) ? 0 : -1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps a failure in one from changing the starting point
        // of the next.
        auto doc = makeDoc(3, 2);
        // Gives page 1 a link to the last master page, so that an operation which drops or shifts
        // the link shows up even when both side lists are unchanged.
        doc->setMasterPageForPage(1, 1);
        const auto pages = pagesOf(*doc);
        const auto masters = pagesOf(*doc, true);
        EXPECT_EQ(c.op(*doc), -1);
        EXPECT_EQ(pagesOf(*doc), pages);
        EXPECT_EQ(pagesOf(*doc, true), masters);
        EXPECT_EQ(doc->getMasterPageIndexForPage(1), 1);
    }
}

TEST_F(CoreDocTest, AddPageModes)
{
    struct Case {
        int mode;
        int index;
        int master;
        int expected;
        int expectedMaster; // master index of the new page
    };
    const Case cases[] = {
        {1, 0, -1, 1, -1}, // after page 0
        {1, 1, 0, 2, 0},   // after the last page
        {2, 0, 1, 2, 1},   // appended
        {3, 0, -1, 0, -1}, // before page 0
        {3, 2, 0, 2, 0},   // at the count: appended
        {1, 0, 5, 1, -1},  // master index out of range: none
        {1, 0, -7, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " index " << c.index);
        auto doc = makeDoc(2, 2);
        const auto before = pagesOf(*doc);
        ASSERT_EQ(doc->addPage(c.mode, c.index, c.master), c.expected);
        ASSERT_EQ(doc->getSidesCount(false), 3u);
        EXPECT_EQ(doc->getMasterPageIndexForPage(static_cast<unsigned>(c.expected)),
                  c.expectedMaster);
        // Taking the new page out again must leave the old pages in their old order. For mode 1 at
        // index 0 the list is old 0, new, old 1; erasing index 1 restores the original pair.
        auto after = pagesOf(*doc);
        after.erase(after.begin() + c.expected);
        EXPECT_EQ(after, before);
    }
}

// Each step starts from the order the previous one left, so the steps cannot be rearranged without
// working out the expected lists again.
TEST_F(CoreDocTest, MovingPages)
{
    auto doc = makeDoc(4, 0);
    const auto p = pagesOf(*doc);
    EXPECT_EQ(doc->movePageForward(0), 0);
    EXPECT_EQ(pagesOf(*doc), (std::vector<Side *>{p[1], p[0], p[2], p[3]}));
    EXPECT_EQ(doc->movePageBackward(3), 0);
    EXPECT_EQ(pagesOf(*doc), (std::vector<Side *>{p[1], p[0], p[3], p[2]}));
    // The page is taken out and put back so that it ends at the target index; the two pages are
    // not swapped. From p1, p0, p3, p2 the move 0 to 3 gives p0, p3, p2, p1, while a swap would
    // give p2, p0, p3, p1.
    EXPECT_EQ(doc->movePageToBePage(0, 3), 0);
    EXPECT_EQ(pagesOf(*doc), (std::vector<Side *>{p[0], p[3], p[2], p[1]}));
    EXPECT_EQ(doc->movePageToBePage(3, 0), 0);
    EXPECT_EQ(pagesOf(*doc), (std::vector<Side *>{p[1], p[0], p[3], p[2]}));
    // Moving a page onto its own index succeeds with 0 and changes nothing; it is not treated as a
    // bad index.
    EXPECT_EQ(doc->movePageToBePage(2, 2), 0);
    EXPECT_EQ(pagesOf(*doc), (std::vector<Side *>{p[1], p[0], p[3], p[2]}));
}

TEST_F(CoreDocTest, CopiesOfPages)
{
    auto doc = makeDoc(2, 1);
    Side *page = doc->getPage(0, false);
    doc->setMasterPageForPage(0, 0);
    page->setPageOrientation(1);
    page->setNote(CDDString(QStringLiteral("note")));
    page->setComment(CDDString(QStringLiteral("comment")));
    page->setMargins({1, 2, 3, 4});
    // The third argument picks the list: true puts object 7 among the back components, false puts
    // 8 and 9 among the ordinary ones. Page 0 now holds three live objects, the unit of the counts
    // below.
    doc->AddObject(new TestObject(7), 0, true, false);
    doc->AddObject(new TestObject(8), 0, false, false);
    doc->AddObject(new TestObject(9), 0, false, false);
    doc->AddLayoutGuideline(new CFTLayoutGuideline(lw::guidelineVertical, 40.0), 0, false);

    // The duplicate goes to the end of the document, not next to its source: copying page 0 of two
    // gives index 2.
    ASSERT_EQ(doc->duplicatePage(0), 2);
    const Side *copy = doc->getPage(2, false);
    EXPECT_EQ(copy->getPageOrientation(), 1);
    EXPECT_EQ(copy->getNote(), CDDString(QStringLiteral("note")));
    EXPECT_EQ(copy->getComment(), CDDString(QStringLiteral("comment")));
    EXPECT_EQ(copy->getMasterPage(), doc->getPage(0, true));
    // Margins are the one page setting here that is not carried over. The source has 1, 2, 3, 4,
    // but the copy starts with the defaults.
    EXPECT_EQ(copy->getMargins(), (std::array<double, 4>{25, 25, 15, 15}));
    EXPECT_EQ(lwtest::tagsOf(copy->backComponents()), (std::vector<qint64>{7}));
    EXPECT_EQ(lwtest::tagsOf(copy->components()), (std::vector<qint64>{8, 9}));
    // Equal tags with different pointers show a deep copy. Sharing the objects would leave two
    // pages holding the same ones.
    EXPECT_NE(copy->components().front(), page->components().front());
    ASSERT_EQ(copy->layoutGuidelines().size(), 1u);
    EXPECT_NE(copy->layoutGuidelines().front(), page->layoutGuidelines().front());
    EXPECT_EQ(copy->layoutGuidelines().front()->getGuidelineType(), lw::guidelineVertical);
    EXPECT_EQ(copy->layoutGuidelines().front()->getPosition(), 40.0);
    EXPECT_EQ(TestObject::liveCount(), 6);

    // A caller's copy owns its objects; inserting clones it again.
    std::unique_ptr<Side> own(doc->getCopyPage(0));
    ASSERT_TRUE(own);
    EXPECT_EQ(TestObject::liveCount(), 9);
    // With true as the last argument the inserted page loses its master page; with false, as in
    // the next insertion, it keeps it.
    EXPECT_EQ(doc->insertPageAtIndex(own.get(), 1, true), 1);
    EXPECT_EQ(doc->getPage(1, false)->getMasterPage(), nullptr);
    EXPECT_EQ(doc->insertPageAtIndex(own.get(), static_cast<int>(doc->getSidesCount(false)), false),
              4);
    EXPECT_EQ(doc->getMasterPageIndexForPage(4), 0);
    // Two insertions cloned three objects each: 9 + 3 + 3 = 15. The caller's copy still holds its
    // own three, so resetting it brings the count to 12, three for each of the four pages that
    // carry objects.
    EXPECT_EQ(TestObject::liveCount(), 15);
    own.reset();
    EXPECT_EQ(TestObject::liveCount(), 12);

    // A page of another document does not bring that document's master page along.
    auto other = makeDoc(1, 1);
    other->setMasterPageForPage(0, 0);
    EXPECT_EQ(doc->insertPageAtIndex(other->getPage(0, false), 0, false), 0);
    EXPECT_EQ(doc->getPage(0, false)->getMasterPage(), nullptr);
}

TEST_F(CoreDocTest, MasterPages)
{
    auto doc = makeDoc(3, 0);
    EXPECT_EQ(doc->addMasterPageAt(-1), 0);
    // An index past the end appends instead of failing, unlike the page methods, which return -1
    // for such an index.
    EXPECT_EQ(doc->addMasterPageAt(5), 1);
    EXPECT_EQ(doc->addMasterPageAt(0), 0); // inserted before the first
    EXPECT_EQ(doc->getPage(0, true)->getNote(), CDDString::getNameForMasterPage(0));
    // The name is set from the index at creation and is not renumbered. This page was made at
    // index 1 and moved to 2 by the insertion at 0, yet it keeps the name for 1.
    EXPECT_EQ(doc->getPage(2, true)->getNote(), CDDString::getNameForMasterPage(1));
    EXPECT_EQ(doc->getPage(0, true)->getMargins(), doc->getDefaultMargins());

    doc->getPage(1, true)->setMargins({5, 6, 7, 8});
    doc->getPage(1, true)->setNote(CDDString(QStringLiteral("Letters")));
    // Unlike duplicatePage, duplicating a master page copies its margins as well as its note.
    ASSERT_EQ(doc->duplicateMasterPage(1), 3);
    EXPECT_EQ(doc->getPage(3, true)->getMargins(), (std::array<double, 4>{5, 6, 7, 8}));
    EXPECT_EQ(doc->getPage(3, true)->getNote(), CDDString(QStringLiteral("Letters")));

    // Removing master page 1 clears it from the pages that used it only.
    doc->setMasterPageForPage(0, 1);
    doc->setMasterPageForPage(1, 2);
    doc->setMasterPageForPage(2, 1);
    // The pointer is kept because the index will change. Once master page 1 is removed, this side
    // moves from index 2 to 1, and page 1 must still refer to the same side.
    Side *kept = doc->getPage(2, true);
    doc->removeMasterPageAt(1);
    EXPECT_EQ(doc->getSidesCount(true), 3u);
    EXPECT_FALSE(doc->doesPageHasMasterPage(0));
    EXPECT_FALSE(doc->doesPageHasMasterPage(2));
    EXPECT_TRUE(doc->doesPageHasMasterPage(1));
    EXPECT_EQ(doc->getMasterPageForPage(1), kept);
    EXPECT_EQ(doc->getMasterPageIndexForPage(1), 1);
    EXPECT_FALSE(doc->doesPageHasMasterPage(3));
    EXPECT_FALSE(doc->doesPageHasMasterPage(-1));

    // Assigning an invalid master index assigns none.
    EXPECT_EQ(doc->setMasterPageForPage(1, 9), doc->getPage(1, false));
    EXPECT_FALSE(doc->doesPageHasMasterPage(1));

    EXPECT_EQ(doc->addMasterPageForPage(2), 3);
    EXPECT_EQ(doc->getMasterPageIndexForPage(2), 3);
    EXPECT_EQ(doc->getPage(3, true)->getNote(), CDDString::getNameForMasterPage(3));
    // The master page is created even though there is no page 17 to give it to. A caller cannot
    // take the returned index as proof that a page was linked.
    EXPECT_EQ(doc->addMasterPageForPage(17), 4);
}

TEST_F(CoreDocTest, TurnsAndSizes)
{
    auto doc = makeDoc(2, 2);
    // An index with no page behind it is reported as turned, the same answer as for a new page
    // with orientation 0.
    EXPECT_TRUE(doc->IsDocumnetRotatedOn90RelativeLabel(5, false));
    EXPECT_TRUE(doc->IsDocumnetRotatedOn90RelativeLabel(-1, false));
    doc->getPage(1, false)->setPageOrientation(1);
    doc->getPage(0, true)->setPageOrientation(1);
    // A master index out of range falls back to the page with that index.
    EXPECT_FALSE(doc->IsDocumnetRotatedOn90RelativeLabel(0, true));
    EXPECT_FALSE(doc->IsDocumnetRotatedOn90RelativeLabel(1, false));
    EXPECT_TRUE(doc->IsDocumnetRotatedOn90RelativeLabel(1, true));
    // There is neither a master page 3 nor a page 3, so the fallback finds nothing and the default
    // answer, turned, is given.
    EXPECT_TRUE(doc->IsDocumnetRotatedOn90RelativeLabel(3, true));
    // Orientation 3 is binary 11. Bit 0 is set, so the side counts as not turned, just as with
    // orientation 1.
    doc->getPage(1, true)->setPageOrientation(3); // only bit 0 counts
    EXPECT_FALSE(doc->IsDocumnetRotatedOn90RelativeLabel(1, true));

    EXPECT_EQ(doc->getDocumentSizeX(1, false), 252.0);
    EXPECT_EQ(doc->getDocumentSizeY(1, false), 144.0);
    EXPECT_TRUE(doc->IsHorizontal(1, false));

    // Page 0 is turned: its width is the label's height.
    doc->setDocumentSizeX(200.0, 0, false);
    EXPECT_EQ(doc->GetLabelSizeY(), 200.0);
    EXPECT_EQ(doc->GetLabelSizeX(), 252.0);
    doc->setDocumentSizeY(300.0, 0, false);
    EXPECT_EQ(doc->GetLabelSizeX(), 300.0);
    // Page 1 is not turned, so its width is written to the label's X size. The label size is
    // shared by the pages: this also replaces the 300 just set as the height of page 0.
    doc->setDocumentSizeX(100.0, 1, false);
    EXPECT_EQ(doc->GetLabelSizeX(), 100.0);

    // The flag is stored inverted in bit 0: false sets the bit, giving orientation 1, and true
    // clears it again.
    doc->SetDocumentRotateOn90RelativeLabel(false, 0, false);
    EXPECT_EQ(doc->getPage(0, false)->getPageOrientation(), 1);
    doc->SetDocumentRotateOn90RelativeLabel(true, 0, false);
    EXPECT_EQ(doc->getPage(0, false)->getPageOrientation(), 0);

    // A square label: flipping the turn keeps it square.
    CFTCoreDoc square;
    // The Y size is 144 by default, so this makes the label square. SetHorizontal finds the page
    // not horizontal and flips the turn, but 144 by 144 is no wider than before.
    square.SetLabelSizeX(144.0);
    square.SetHorizontal(true, 0, false);
    EXPECT_EQ(square.getPage(0, false)->getPageOrientation(), 1);
    EXPECT_FALSE(square.IsHorizontal(0, false));

    CFTCoreDoc wide;
    wide.SetHorizontal(true, 0, false);
    EXPECT_TRUE(wide.IsHorizontal(0, false));
    EXPECT_EQ(wide.getDocumentSizeX(0, false), 252.0);

    // Sizes that are not numbers are ignored.
    wide.SetLabelSizeX(std::numeric_limits<double>::quiet_NaN());
    wide.SetLabelSizeY(std::numeric_limits<double>::infinity());
    EXPECT_EQ(wide.GetLabelSizeX(), 252.0);
    EXPECT_EQ(wide.GetLabelSizeY(), 144.0);
}

TEST_F(CoreDocTest, MarginsUnderTurns)
{
    Side side(nullptr);
    side.setMargins({1, 2, 3, 4}); // top, bottom, left, right
    struct Case {
        int q;
        std::array<double, 4> seen; // top, bottom, left, right
    };
    // Margins move as in a clockwise quarter turn: for q = 1 the left margin 3 appears at the top
    // and the top margin 1 at the right. Turns wrap modulo 4, also below zero, so 4 reads as 0 and
    // -1 as 3.
    const Case cases[] = {
        {0, {1, 2, 3, 4}}, {1, {3, 4, 2, 1}}, {2, {2, 1, 4, 3}},
        {3, {4, 3, 1, 2}}, {4, {1, 2, 3, 4}}, {-1, {4, 3, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.q);
        EXPECT_EQ((std::array<double, 4>{side.getMarginTop(c.q), side.getMarginBottom(c.q),
                                         side.getMarginLeft(c.q), side.getMarginRight(c.q)}),
                  c.seen);
    }

    // Document level: a page takes its master page's margins under its own turn, else the
    // defaults; a page's own margins never count.
    auto doc = makeDoc(3, 1);
    doc->getPage(0, true)->setMargins({1, 2, 3, 4});
    // The master page's own turn applies only when it is asked about directly. For page 0 the
    // page's turn of 1 replaces it: the result is 3, 4, 2, 1, not the 4, 3, 1, 2 that adding 2 and
    // 1 would give.
    doc->getPage(0, true)->setPageOrientation(2);
    doc->setMasterPageForPage(0, 0);
    doc->getPage(0, false)->setPageOrientation(1);
    doc->getPage(1, false)->setMargins({9, 9, 9, 9});
    doc->getPage(1, false)->setPageOrientation(1);
    auto seen = [&](int i, bool master) {
        return std::array<double, 4>{doc->getMarginTop(i, master), doc->getMarginBottom(i, master),
                                     doc->getMarginLeft(i, master), doc->getMarginRight(i, master)};
    };
    EXPECT_EQ(seen(0, true), (std::array<double, 4>{2, 1, 4, 3}));
    EXPECT_EQ(seen(0, false), (std::array<double, 4>{3, 4, 2, 1}));
    // The defaults are turned too: 25, 25, 15, 15 under one quarter turn becomes 15, 15, 25, 25.
    // The 9s set on the page itself do not appear.
    EXPECT_EQ(seen(1, false), (std::array<double, 4>{15, 15, 25, 25}));
    EXPECT_EQ(seen(2, false), (std::array<double, 4>{25, 25, 15, 15}));
    // A page index out of range gives the unturned defaults instead of failing.
    EXPECT_EQ(seen(7, false), (std::array<double, 4>{25, 25, 15, 15}));
}

TEST_F(CoreDocTest, PaperColourIsOpaqueAndIdentifierKept)
{
    CFTCoreDoc doc;
    // The opacity of 0.3 is replaced by 1 while the colour channels are kept. The red channel is
    // compared with a tolerance because 0.2 has no exact float form.
    doc.setColor(lw::CDDColor(0.2f, 0.4f, 0.6f, 0.3f));
    EXPECT_FLOAT_EQ(doc.mPaperColor.getOpacity(), 1.0f);
    EXPECT_NEAR(doc.mPaperColor.getData().redF(), 0.2, 1e-6);
    doc.SetID(CDDString(QStringLiteral("Avery 5160")));
    EXPECT_EQ(doc.GetID(), CDDString(QStringLiteral("Avery 5160")));
    // Both setters accept a value and drop it; the getters below still return empty strings. The
    // identifier, in contrast, is stored.
    doc.setDocumentName(CDDString(QStringLiteral("ignored")));
    doc.setDocumentAuthor(CDDString(QStringLiteral("ignored")));
    EXPECT_TRUE(doc.getDocumentName().isEmpty());
    EXPECT_TRUE(doc.getDocumentAuthor().isEmpty());
}

// Two kinds of notice are involved. The will/did pairs reach the observers during the setter call,
// while the bounds notice waits in the shared queue until flush.
TEST_F(CoreDocTest, NoticesToTheMainWindow)
{
    lwtest::RecordingObserver controller;
    lwtest::RecordingObserver document;
    lwtest::ScopedMainWindow window(controller, document);
    int bounds = 0;
    const void *sender = nullptr;
    auto &center = lw::NotificationCenter::shared();
    // The null sender places no limit on who sent the notice, so the callback can record the
    // sender and the test can check that it is the controller and not the document.
    const auto token = center.addObserver(lw::kFTDocViewBoundsMayBeChanged, nullptr,
                                          [&](const lw::Notification &n) {
                                              ++bounds;
                                              sender = n.sender;
                                          });
    CFTCoreDoc doc;

    // Setting the current value again sends nothing at all. The log must be checked before the
    // real changes below add to it.
    doc.SetLabelSizeX(252.0); // unchanged: nothing
    EXPECT_TRUE(controller.log.isEmpty());
    doc.SetLabelSizeX(300.0);
    doc.SetLabelSizeX(310.0);
    doc.SetLabelSizeY(150.0);
    EXPECT_EQ(controller.log, (QStringList{"will currentPageSizeX", "did currentPageSizeX",
                                           "will currentPageSizeX", "did currentPageSizeX",
                                           "will currentPageSizeY", "did currentPageSizeY"}));
    EXPECT_EQ(bounds, 0); // queued, not yet delivered
    lw::NotificationQueue::shared().flush();
    // Three size changes queued three notices with the same name and sender, and one flush
    // delivers them as one. The will/did pairs are not merged: the log has six entries.
    EXPECT_EQ(bounds, 1); // coalesced by name and controller
    EXPECT_EQ(sender, &controller);

    controller.log.clear();
    doc.SetHorizontal(true, 0, false);
    doc.SetHorizontal(true, 0, false); // already horizontal: nothing
    EXPECT_EQ(controller.log,
              (QStringList{"will currentPageOrientation", "did currentPageOrientation"}));
    lw::NotificationQueue::shared().flush();
    EXPECT_EQ(bounds, 2);

    doc.setDocumentType(45);
    EXPECT_EQ(doc.getDocumentType(), 45);
    // The type change is reported to the document observer, whereas the size and turn changes
    // above went to the controller.
    EXPECT_EQ(document.log, (QStringList{"will documentType", "did documentType"}));

    // Guidelines: adding twice notifies once, deleting always notifies.
    controller.log.clear();
    auto *guideline = new CFTLayoutGuideline();
    doc.AddLayoutGuideline(guideline, 0, false);
    // The same pointer is not stored twice, so the page lists it once and the second call sends no
    // notice.
    doc.AddLayoutGuideline(guideline, 0, false);
    EXPECT_EQ(doc.GetLayoutGuidelines(0, false).size(), 1u);
    EXPECT_EQ(controller.log, (QStringList{"will lockAllGuidelines", "did lockAllGuidelines"}));
    controller.log.clear();
    // There is no page 4, so nothing is removed and the guideline stays on page 0, yet the pair of
    // notices is still sent. Observers cannot take the notice as proof that a guideline went away.
    doc.DeleteLayoutGuideline(guideline, 4, false);
    EXPECT_EQ(controller.log, (QStringList{"will lockAllGuidelines", "did lockAllGuidelines"}));
    EXPECT_EQ(doc.GetLayoutGuidelines(0, false).size(), 1u);
    // The callback holds references to locals of this test, so it must be removed before they go
    // out of scope. The test uses no ASSERT, whose early return would skip this line.
    center.removeObserver(token);
}

// No main window is set up here, so there is nobody to notify. The setters must still store their
// values, and flushing the queue must do no harm.
TEST_F(CoreDocTest, WithoutMainWindowNoticesGoNowhere)
{
    CFTCoreDoc doc;
    doc.SetLabelSizeX(100.0);
    doc.setDocumentType(1);
    doc.SetHorizontal(true, 0, false);
    EXPECT_EQ(doc.GetLabelSizeX(), 100.0);
    EXPECT_EQ(doc.getDocumentType(), 1);
    lw::NotificationQueue::shared().flush();
}

TEST_F(CoreDocTest, LayoutGuidelines)
{
    auto doc = makeDoc(2, 1);
    EXPECT_FALSE(doc->isLockLayoutGuidelines());
    // For an index out of range the list getters give an empty list, while the Ptr getters below
    // give null. Callers of the Ptr forms have to check before following the result.
    EXPECT_TRUE(doc->GetLayoutGuidelines(5, false).empty());
    EXPECT_TRUE(doc->GetMasterLayoutGuidelinesByPage(0).empty());
    EXPECT_EQ(doc->GetLayoutGuidelinesPtr(2), nullptr);
    EXPECT_EQ(doc->GetMasterLayoutGuidelinesPtr(1), nullptr);

    auto *onMaster = new CFTLayoutGuideline(lw::guidelineVertical, 10.0);
    onMaster->setLock(true);
    doc->AddLayoutGuideline(onMaster, 0, true);
    EXPECT_TRUE(doc->isLockLayoutGuidelines()); // the only guideline is on the master page
    doc->setMasterPageForPage(1, 0);
    EXPECT_EQ(doc->GetMasterLayoutGuidelinesByPage(1).size(), 1u);
    EXPECT_EQ(doc->GetMasterLayoutGuidelinesPtr(0)->front(), onMaster);

    auto *onPage = new CFTLayoutGuideline();
    doc->AddLayoutGuideline(onPage, 1, false);
    // The answer comes from the new, unlocked guideline on page 1, although the one on the master
    // page is still locked.
    EXPECT_FALSE(doc->isLockLayoutGuidelines()); // pages come first
    EXPECT_EQ(doc->layoutGuidelinesCount(false), 1);
    EXPECT_EQ(doc->layoutGuidelinesCount(true), 1);

    // Locking and unlocking reach page and master page guidelines alike, so the earlier lock on
    // onMaster is lost after the unlock; it is not restored.
    doc->lockLayoutGuidelines();
    EXPECT_TRUE(onPage->isLocked());
    EXPECT_TRUE(onMaster->isLocked());
    doc->unlockLayoutGuidelines();
    EXPECT_FALSE(onPage->isLocked());
    EXPECT_FALSE(onMaster->isLocked());

    // A guideline for a side that does not exist stays the caller's.
    CFTLayoutGuideline stray;
    doc->AddLayoutGuideline(&stray, 9, false);
    EXPECT_EQ(doc->layoutGuidelinesCount(false), 1);

    // Deleted, it waits; added again, it leaves the deferred-release list.
    doc->DeleteLayoutGuideline(onPage, 1, false);
    EXPECT_TRUE(doc->isAutoreleased(onPage));
    // Leaving the deferred list matters: a guideline both on a page and in that list would have
    // two owners. After this add and the next delete it is listed once, and the master page's
    // guideline makes two.
    doc->AddLayoutGuideline(onPage, 0, false);
    EXPECT_FALSE(doc->isAutoreleased(onPage));
    doc->DeleteLayoutGuideline(onPage, 0, false);
    // Removing a page hands its guidelines to the document too.
    doc->removeMasterPageAt(0);
    EXPECT_TRUE(doc->isAutoreleased(onMaster));
    EXPECT_EQ(doc->autoreleasedGuidelines().size(), 2u);
}

// These tests work on guidelines alone, without a document, and so do not need the fixture.
TEST(LayoutGuidelineTest, SnappingAndGeometry)
{
    CFTLayoutGuideline vertical(lw::guidelineVertical, 30.0);
    CFTLayoutGuideline horizontal(lw::guidelineHorizontal, 40.0);
    // A guideline offers a snap value only on the axis it crosses: a vertical one on X, a
    // horizontal one on Y. The other axis gives an empty array.
    EXPECT_EQ(vertical.getXSnapArrayFrom(), QList<float>{30.0f});
    EXPECT_EQ(vertical.getXSnapArrayTo(), QList<float>{30.0f});
    EXPECT_TRUE(vertical.getYSnapArrayFrom().isEmpty());
    EXPECT_EQ(horizontal.getYSnapArrayTo(), QList<float>{40.0f});
    EXPECT_TRUE(horizontal.getXSnapArrayTo().isEmpty());
    // With no snap value the minimum is 1000000 and the maximum -1000000, an inverted range, so a
    // comparison with any ordinary coordinate picks that coordinate.
    EXPECT_EQ(horizontal.getMinSnapXTo(), 1000000.0f);
    EXPECT_EQ(horizontal.getMaxSnapXTo(), -1000000.0f);
    EXPECT_EQ(horizontal.getMinSnapYTo(), 40.0f);
    EXPECT_EQ(vertical.getMinSnapXFrom(), 30.0f);
    EXPECT_EQ(vertical.getMinSnapYTo(), 1000000.0f);
    vertical.setSnapping(false);
    EXPECT_TRUE(vertical.getXSnapArrayTo().isEmpty());

    bool selected = true;
    lw::actionType action = 0;
    // A hit needs a distance strictly below the tolerance: 42 is 2 away from 40 and hits, while
    // 42.5 is exactly 2.5 away and misses.
    EXPECT_EQ(horizontal.PickMe(0, 42.0, selected, 2.5, action, 0), &horizontal);
    EXPECT_EQ(horizontal.PickMe(0, 42.5, selected, 2.5, action, 0), nullptr);

    horizontal.StartOperation(0, nullptr, 0, 0);
    // A horizontal guideline follows only the second offset: 40 + 3 = 43, and the 5 is ignored.
    // The start position stays at 40.
    horizontal.Move(5.0, 3.0, nullptr);
    EXPECT_EQ(horizontal.getPosition(), 43.0);
    EXPECT_EQ(horizontal.getStartPosition(), 40.0);
    // The rectangle is centred on the line: half the width of 1 and half the tolerance of 2 are
    // taken from 43, giving 41.5, and the height is 1 + 2 = 3.
    EXPECT_EQ(horizontal.getCursorRectsByType(16, false, 2.0),
              (QList<lw::SRect>{{-1000000.0, 43.0 - 0.5 - 1.0, 2000000.0, 3.0}}));
    EXPECT_TRUE(horizontal.getCursorRectsByType(15, false, 2.0).isEmpty());
    horizontal.setLock(true);
    // A locked guideline ignores the move without reporting it and offers no cursor rectangle
    // either.
    horizontal.Move(5.0, 3.0, nullptr);
    EXPECT_EQ(horizontal.getPosition(), 43.0);
    EXPECT_TRUE(horizontal.getCursorRectsByType(16, false, 2.0).isEmpty());

    double l = 0, t = 0, r = 0, b = 0;
    CFTLayoutGuideline nearZero(lw::guidelineVertical, -5.0);
    nearZero.GetDrawRect(&l, &t, &r, &b, false, false);
    // Half the line width is taken from the position: -5 - 0.5 = -5.5. The right edge would be
    // -4.5 by the same rule, but it has a lower limit of 1.
    EXPECT_EQ(l, -5.5);
    EXPECT_EQ(r, 1.0); // raised to 1
    EXPECT_EQ(t, -1000000.0);
    EXPECT_EQ(b, 1000000.0);
    EXPECT_EQ(nearZero.getClassID(), 17);
}

TEST(LayoutGuidelineTest, RecordRoundTrip)
{
    CFTLayoutGuideline source(lw::guidelineVertical, 12.345);
    source.setLock(true);
    const lw::CDDArchive writer(true, lw::kPackageTypeInline, CDDString());
    source.Serialize(writer, nullptr);
    EXPECT_EQ(writer.value(lw::key_ClassID).toString(), lw::CDDArchive::className(17));
    // Reading from an archive opened for writing yields null and creates no guideline, so the
    // direction flag decides before any key is looked at.
    EXPECT_EQ(lw::CFTLayoutGuideline::SerializeFromArchive(writer, nullptr), nullptr);

    const lw::CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    // The record passes straight from writer to reader, so the test covers the keys and values
    // themselves without any file.
    reader.Attach(writer.Dettach());
    CFTCoreDoc::GuidelineList list;
    std::unique_ptr<CFTLayoutGuideline> read(
        CFTLayoutGuideline::SerializeFromArchive(reader, &list));
    ASSERT_TRUE(read);
    // The list receives the same pointer that is returned, and does not own it: the unique_ptr
    // here is what deletes the guideline.
    EXPECT_EQ(list, (CFTCoreDoc::GuidelineList{read.get()}));
    EXPECT_EQ(read->getGuidelineType(), lw::guidelineVertical);
    EXPECT_NEAR(read->getPosition(), 12.345, 1e-9);
    EXPECT_TRUE(read->isLocked());
    EXPECT_EQ(read->getWidth(), 1.0);
    EXPECT_TRUE(read->isSnapping());

    // A record without keys keeps the defaults: horizontal at 0, unlocked.
    const lw::CDDArchive empty(false, lw::kPackageTypeInline, CDDString());
    // The list argument may be null, in which case the guideline is only returned to the caller.
    std::unique_ptr<CFTLayoutGuideline> blank(
        CFTLayoutGuideline::SerializeFromArchive(empty, nullptr));
    EXPECT_EQ(blank->getGuidelineType(), lw::guidelineHorizontal);
    EXPECT_EQ(blank->getPosition(), 0.0);
    EXPECT_FALSE(blank->isLocked());
}

} // namespace
