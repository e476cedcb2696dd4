// The core document's object lists: adding and removing with deferred release, z-order,
// drawing, per-label values and document values; and the arithmetic of per-label values.
#include "ComponentTestSupport.h"
#include "CoreDocTestSupport.h"

#include "CFTCoreDoc.h"
#include "FTLabelValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using lw::CFTComponent;
using lw::CFTCoreDoc;
using lwtest::callLog;
using lwtest::tagsOf;
using lwtest::TestObject;

namespace {

using List = CFTCoreDoc::ComponentList;

// Each test builds its documents as locals of its own body, so they are gone when TearDown runs.
// The live-object count then shows whether every TestObject was destroyed. An object that a test
// keeps out of a document must be freed by the test itself.
class CoreDocObjectsTest : public ::testing::Test
{
protected:
    // The call log is reached through a free function and shared between tests, so entries left by
    // an earlier test would otherwise show up in exact comparisons.
    void SetUp() override { callLog().clear(); }
    void TearDown() override { EXPECT_EQ(TestObject::liveCount(), 0); }

    // Objects 1 to n on the foreground of page 0.
    std::vector<TestObject *> fill(CFTCoreDoc &doc, int n)
    {
        std::vector<TestObject *> objects;
        // Tag i ends up at index i - 1 in both the returned vector and the page's list, because an
        // add without a reference object appends on top. The returned pointers are borrowed: the
        // document destroys the objects.
        for (int i = 1; i <= n; ++i) {
            objects.push_back(new TestObject(i));
            doc.AddObject(objects.back(), 0, false, false);
        }
        return objects;
    }

    // As a fixture member this is built before SetUp and destroyed after TearDown, so it covers
    // the whole test body.
    lwtest::ScopedTestObjectClass m_testClass;
};

TEST_F(CoreDocObjectsTest, ListAccess)
{
    CFTCoreDoc doc;
    doc.addMasterPageAt(-1);
    auto *front = new TestObject(1);
    auto *back = new TestObject(2);
    auto *onMaster = new TestObject(3);
    // The third argument chooses the background and the fourth the master pages, in which case the
    // index counts master pages instead of pages. The three adds therefore fill three separate
    // lists although all use index 0.
    doc.AddObject(front, 0, false, false);
    doc.AddObject(back, 0, true, false);
    doc.AddObject(onMaster, 0, true, true);

    EXPECT_EQ(doc.GetComponents(0, false, false), (List{front}));
    EXPECT_EQ(doc.GetComponents(0, true, false), (List{back}));
    EXPECT_EQ(doc.GetComponents(0, true, true), (List{onMaster}));
    EXPECT_TRUE(doc.GetComponents(1, false, false).empty());
    EXPECT_TRUE(doc.GetComponents(-1, true, true).empty());
    // Comparing addresses shows that lists which do not exist are answered with one shared empty
    // list, so the reference stays valid without a list behind it. The pointer variants below
    // answer null for the same case.
    EXPECT_EQ(&doc.GetComponents(5, false, false), &doc.GetComponents(7, true, true));
    EXPECT_EQ(doc.GetComponentsPtr(1, false, false), nullptr);
    EXPECT_EQ(doc.GetComponentsPtr(1, false, true), nullptr); // no fallback to page 1
    EXPECT_EQ(doc.GetComponentsPtr(0, false, false)->size(), 1u);

    // The master page exists and holds an object, but page 0 has not been given it yet. Existing
    // and being assigned are separate, so the answer is null until setMasterPageForPage links page
    // 0 to master page 0.
    EXPECT_EQ(doc.GetMasterPageComponentsPtrForPage(0, true), nullptr);
    EXPECT_TRUE(doc.GetMasterPageComponentsForPage(0, true).empty());
    doc.setMasterPageForPage(0, 0);
    EXPECT_EQ(doc.GetMasterPageComponentsForPage(0, true), (List{onMaster}));
    // The same pointer comes back by either route: a page refers to its master page's list and
    // gets no copy. A change to the master page's list is thus seen from each page that uses it.
    EXPECT_EQ(doc.GetMasterPageComponentsPtrForPage(0, true), doc.GetComponentsPtr(0, true, true));
    EXPECT_EQ(doc.GetMasterPageComponentsPtrForPage(3, true), nullptr);

    EXPECT_FALSE(doc.isEmpty(0));
    // A page that does not exist counts as empty, so a true answer does not prove that the index
    // is valid.
    EXPECT_TRUE(doc.isEmpty(1));
    EXPECT_TRUE(doc.isEmpty(-1));
}

TEST_F(CoreDocObjectsTest, AddObjectPlacesAndRefreshes)
{
    CFTCoreDoc doc;
    auto objects = fill(doc, 3);

    auto *beforeSecond = new TestObject(4);
    // The last argument is the object to insert below. With 1, 2, 3 in the list and object 2
    // given, object 4 takes the place of 2 and pushes it up: 1, 4, 2, 3.
    doc.AddObject(beforeSecond, 0, false, false, 0, objects[1]);
    EXPECT_EQ(tagsOf(doc.GetComponents(0, false, false)), (std::vector<qint64>{1, 4, 2, 3}));

    TestObject outside(99);
    auto *onTop = new TestObject(5);
    // The reference object stands in no list, so there is no place to insert at and the new object
    // goes on top. `outside` lives on the stack and is not handed to the document.
    doc.AddObject(onTop, 0, false, false, 0, &outside);
    EXPECT_EQ(tagsOf(doc.GetComponents(0, false, false)), (std::vector<qint64>{1, 4, 2, 3, 5}));

    // Already there: the order stays and the object gets its document values again; the
    // other objects keep theirs until the placeholder flag changes.
    auto *pageField = new TestObject(6, false, 133);
    EXPECT_TRUE(doc.AddObject(pageField, 0, true, false));
    // Adding an object of this category gives it a value at once, without a separate validate
    // call. The document has no master-page object yet, so the value comes without placeholders.
    ASSERT_EQ(pageField->variants.size(), 1u);
    EXPECT_FALSE(pageField->variants.back().mShowPlaceholders);
    EXPECT_TRUE(doc.AddObject(pageField, 0, true, false));
    EXPECT_EQ(pageField->variants.size(), 2u);
    // onTop is given as the object to insert below, but object 1 is in the list already, so the
    // position is ignored. AddObject is not a way to reorder. The z-order methods do that.
    EXPECT_TRUE(doc.AddObject(objects[0], 0, false, false, 0, onTop));
    EXPECT_EQ(tagsOf(doc.GetComponents(0, false, false)), (std::vector<qint64>{1, 4, 2, 3, 5}));
    EXPECT_EQ(pageField->variants.size(), 2u);
    doc.addMasterPageAt(-1);
    // The first object on a master page switches the placeholder flag on. The change reaches
    // objects on ordinary pages too: pageField goes from two values to three, and the newest one
    // shows placeholders.
    EXPECT_TRUE(doc.AddObject(new TestObject(8), 0, false, true));
    ASSERT_EQ(pageField->variants.size(), 3u);
    EXPECT_TRUE(pageField->variants.back().mShowPlaceholders);

    // A side that does not exist: refused, the object stays the caller's.
    auto stray = std::make_unique<TestObject>(7);
    // There is one page and one master page, so index 1 is out of range for both. The refusal
    // neither refreshes other objects nor puts the stray on the deferred-release list, so the
    // unique_ptr remains its only owner.
    EXPECT_FALSE(doc.AddObject(stray.get(), 1, false, false));
    EXPECT_FALSE(doc.AddObject(stray.get(), 1, false, true));
    EXPECT_EQ(pageField->variants.size(), 3u);
    EXPECT_FALSE(doc.isAutoreleased(stray.get()));
}

TEST_F(CoreDocObjectsTest, DeferredRelease)
{
    // The document is held by pointer so that it can be destroyed in the middle of the test and
    // the live count checked right afterwards.
    auto doc = std::make_unique<CFTCoreDoc>();
    auto objects = fill(*doc, 3);
    EXPECT_EQ(TestObject::liveCount(), 3);

    // Deleting needs the exact list. Page 1 does not exist and the background does not hold the
    // object, so both calls answer false and change nothing. After the one that succeeds, a repeat
    // fails as well, since the object has left the list.
    EXPECT_FALSE(doc->DeleteObject(objects[0], 1, false, false));
    EXPECT_FALSE(doc->DeleteObject(objects[0], 0, true, false));
    EXPECT_TRUE(doc->DeleteObject(objects[0], 0, false, false));
    EXPECT_FALSE(doc->DeleteObject(objects[0], 0, false, false));
    EXPECT_TRUE(doc->isAutoreleased(objects[0]));
    EXPECT_EQ(TestObject::liveCount(), 3); // not destroyed before the document

    // Added again (to another list) it leaves the deferred-release list.
    doc->AddObject(objects[0], 0, true, false);
    // If the object stayed on the deferred-release list while standing in a page list again, the
    // document would hold it in two roles: as released and as in use.
    EXPECT_FALSE(doc->isAutoreleased(objects[0]));

    // Released twice, listed once.
    doc->DeleteObject(objects[1], 0, false, false);
    doc->autorelease(objects[1]);
    EXPECT_EQ(doc->autoreleasedComponents(), (List{objects[1]}));

    // A caller that retains an object owns it.
    std::unique_ptr<TestObject> taken(objects[1]);
    // autoretain must come before the unique_ptr frees the object. Otherwise the document would
    // keep a dangling pointer on its deferred-release list and delete it a second time at the end.
    doc->autoretain(objects[1]);
    EXPECT_TRUE(doc->autoreleasedComponents().empty());
    taken.reset();

    // Removing a page hands its objects to the document; they die with it.
    doc->addPage(2, 0, -1);
    auto *onSecond = new TestObject(8);
    doc->AddObject(onSecond, 1, false, false);
    EXPECT_EQ(doc->removePage(1), 0);
    EXPECT_TRUE(doc->isAutoreleased(onSecond));
    doc->addMasterPageAt(-1);
    auto *onMaster = new TestObject(9);
    doc->AddObject(onMaster, 0, false, true);
    doc->removeMasterPageAt(0);
    EXPECT_TRUE(doc->isAutoreleased(onMaster));

    // The same object standing in two lists is destroyed once.
    doc->AddObject(objects[2], 0, true, false);
    // Of the three filled objects one was freed through the unique_ptr, which leaves two; the
    // objects from the removed page and the removed master page make four. Both of those are still
    // alive, because removal only defers their release.
    EXPECT_EQ(TestObject::liveCount(), 4);
    doc.reset();
    EXPECT_EQ(TestObject::liveCount(), 0);
}

TEST_F(CoreDocObjectsTest, ZOrder)
{
    // The four operations share one signature, so a member pointer lets a single table drive them.
    // The expected tags run from lowest to topmost.
    struct Case {
        const char *name;
        void (CFTCoreDoc::*op)(int, bool, CFTComponent *, bool);
        int object; // 1 to 4, 0 for one not in the list
        int side;
        std::vector<qint64> expected;
    };
    const Case cases[] = {
        {"front", &CFTCoreDoc::SendToFront, 2, 0, {1, 3, 4, 2}},
        {"front of topmost", &CFTCoreDoc::SendToFront, 4, 0, {1, 2, 3, 4}},
        {"back", &CFTCoreDoc::SendToBack, 3, 0, {3, 1, 2, 4}},
        {"back of lowest", &CFTCoreDoc::SendToBack, 1, 0, {1, 2, 3, 4}},
        {"step front", &CFTCoreDoc::StepToFront, 1, 0, {2, 1, 3, 4}},
        {"step front of topmost", &CFTCoreDoc::StepToFront, 4, 0, {1, 2, 3, 4}},
        {"step back", &CFTCoreDoc::StepToBack, 3, 0, {1, 3, 2, 4}},
        {"step back of lowest", &CFTCoreDoc::StepToBack, 1, 0, {1, 2, 3, 4}},
        {"object not in the list", &CFTCoreDoc::SendToFront, 0, 0, {1, 2, 3, 4}},
        {"side out of range", &CFTCoreDoc::SendToBack, 4, 3, {1, 2, 3, 4}},
    };
    // The operations change the list, so each case gets a new document with objects 1 to 4. For
    // example, sending 2 to the front gives 1, 3, 4, 2, while stepping 3 back swaps it with 2 and
    // gives 1, 3, 2, 4.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CFTCoreDoc doc;
        auto objects = fill(doc, 4);
        TestObject outside(0);
        // Number 0 stands for an object outside the document. Any other number is a tag, one
        // higher than the index into the vector.
        CFTComponent *object = c.object ? objects[c.object - 1] : &outside;
        (doc.*c.op)(c.side, false, object, false);
        EXPECT_EQ(tagsOf(doc.GetComponents(0, false, false)), c.expected);
    }

    CFTCoreDoc doc;
    auto o = fill(doc, 4);
    TestObject outside(0);
    // The answer is the direct neighbour above, within the named list only. It is null for the
    // topmost object, for an object not in the list, and for a list that does not hold it.
    EXPECT_EQ(doc.higherCompInZOrder(o[1], 0, false, false), o[2]);
    EXPECT_EQ(doc.higherCompInZOrder(o[3], 0, false, false), nullptr);
    EXPECT_EQ(doc.higherCompInZOrder(&outside, 0, false, false), nullptr);
    EXPECT_EQ(doc.higherCompInZOrder(o[1], 0, true, false), nullptr);
    EXPECT_EQ(doc.mostTopInZOrder({o[0], o[3]}, 0, false, false), o[3]);
    // The position in the document decides, not the order of the argument: object 3 wins over
    // object 1, and the outsider is skipped. If no candidate is in the list, the answer is null.
    EXPECT_EQ(doc.mostTopInZOrder({o[2], o[0], &outside}, 0, false, false), o[2]);
    EXPECT_EQ(doc.mostTopInZOrder({&outside}, 0, false, false), nullptr);
    EXPECT_EQ(doc.mostTopInZOrder({o[3]}, 2, false, false), nullptr);
    // An object that stands twice: its last place counts.
    doc.GetComponentsPtr(0, false, false)
        ->insert(doc.GetComponentsPtr(0, false, false)->begin(), o[2]);
    // The list is now 3, 1, 2, 3, 4. Searching from the bottom would find 3 at index 0 and answer
    // object 1; the place at index 3 gives object 4. The doubled pointer must still be destroyed
    // just once with the document.
    EXPECT_EQ(doc.higherCompInZOrder(o[2], 0, false, false), o[3]);
}

TEST_F(CoreDocObjectsTest, Drawing)
{
    CFTCoreDoc doc;
    doc.AddObject(new TestObject(1, true), 0, false, false);
    doc.AddObject(new TestObject(2), 0, false, false);
    doc.AddObject(new TestObject(3, true), 0, true, false);
    // Drops whatever was logged while the objects were being added, so that the comparisons below
    // see drawing calls alone.
    callLog().clear();

    doc.DrawComponents(doc.GetComponents(0, false, false), nullptr, false);
    // DrawComponents takes a list and draws everything in it, per-label or not, from the lowest
    // object up.
    EXPECT_EQ(callLog(), (QStringList{"1 Draw 011", "2 Draw 011"}));
    callLog().clear();
    doc.DrawCounterComponents(0, nullptr);
    // DrawCounterComponents takes a page index and draws only the per-label objects, so object 2
    // is missing. The background comes first, which is why 3 precedes 1 although it was added
    // last.
    EXPECT_EQ(callLog(), (QStringList{"3 Draw 001", "1 Draw 001"}));
    callLog().clear();
    doc.DrawCounterComponents(4, nullptr);
    EXPECT_TRUE(callLog().isEmpty());
}

TEST_F(CoreDocObjectsTest, PerLabelValuesReachEveryIteratedObject)
{
    CFTCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addMasterPageAt(-1);
    doc.AddObject(new TestObject(1, true), 1, false, false);
    doc.AddObject(new TestObject(2, false), 1, false, false);
    doc.AddObject(new TestObject(3, true), 0, false, false);
    doc.AddObject(new TestObject(4, true), 0, true, false);
    doc.AddObject(new TestObject(5, true), 0, false, true);
    doc.AddObject(new lwtest::TestGroup(6, {new TestObject(61, true), new TestObject(62, false),
                                            new TestObject(63, true)}),
                  0, false, false);
    callLog().clear();

    // The printing sequence for label 3.
    doc.resetObjects();
    doc.clearObjects();
    doc.setValueObjects(3);
    doc.clearObjects();
    // The walk starts with the master pages, then takes each page's background before its
    // foreground. Group 6 is entered at its place in the list and is not logged itself; its
    // per-label children 61 and 63 are. Objects 2 and 62 are not per-label and get no call.
    const QStringList order{"5", "4", "3", "61", "63", "1"};
    QStringList expected;
    // Each call finishes its walk over the whole document before the next one starts, so the call
    // is the outer loop: four passes over six objects, 24 entries.
    for (const QString &call : {QStringLiteral("Reset"), QStringLiteral("Clear"),
                                QStringLiteral("SetValue 3"), QStringLiteral("Clear")}) {
        for (const QString &tag : order) {
            expected << tag + QLatin1Char(' ') + call;
        }
    }
    EXPECT_EQ(callLog(), expected);
}

TEST_F(CoreDocObjectsTest, QueriesFindPerLabelObjectsAndSmartFieldsWherever)
{
    // Where the object lies: page 1's foreground, page 0's background, a master page, a group.
    enum class Place { Page, Background, Master, Group };
    struct Case {
        bool iterated;
        lw::textCategory category;
        Place place;
        bool hasIterated;
        bool hasDocumentValue;
    };
    // A per-label object is found in all four places. Among the other objects, categories 129,
    // 131, 132 and 133 count as having a document value, while 128, 130 and 134 do not. A new
    // category that takes document values needs a row here.
    const Case cases[] = {
        {false, 128, Place::Page, false, false},      {false, 130, Place::Page, false, false},
        {true, 128, Place::Page, true, false},        {true, 128, Place::Background, true, false},
        {true, 128, Place::Master, true, false},      {true, 128, Place::Group, true, false},
        {false, 129, Place::Page, false, true},       {false, 131, Place::Background, false, true},
        {false, 132, Place::Master, false, true},     {false, 133, Place::Group, false, true},
        {false, 134, Place::Page, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.iterated << ' ' << c.category << ' ' << int(c.place));
        CFTCoreDoc doc;
        doc.addPage(2, 0, -1);
        doc.addMasterPageAt(-1);
        EXPECT_FALSE(doc.hasIteratedObjects());
        EXPECT_FALSE(doc.hasDocumentValueObjects());
        // This plain object on the first page matches neither query, so the search has to go on
        // past it to reach the object under test.
        doc.AddObject(new TestObject(1, false, 128), 0, false, false);
        auto *object = new TestObject(2, c.iterated, c.category);
        switch (c.place) {
        case Place::Page:
            doc.AddObject(object, 1, false, false);
            break;
        case Place::Background:
            doc.AddObject(object, 0, true, false);
            break;
        case Place::Master:
            doc.AddObject(object, 0, false, true);
            break;
        case Place::Group:
            // The group itself is not what is looked for; both queries have to descend into its
            // children.
            doc.AddObject(new lwtest::TestGroup(3, {object}), 1, false, false);
            break;
        }
        EXPECT_EQ(doc.hasIteratedObjects(), c.hasIterated);
        EXPECT_EQ(doc.hasDocumentValueObjects(), c.hasDocumentValue);
    }
}

TEST_F(CoreDocObjectsTest, DocumentValues)
{
    CFTCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addMasterPageAt(-1);
    doc.addMasterPageAt(-1);
    auto *pageNumber = new TestObject(1, false, 133);
    auto *pageCount = new TestObject(2, false, 131);
    auto *date = new TestObject(3, false, 129);
    auto *other = new TestObject(4, false, 130);
    auto *onMaster = new TestObject(5, false, 132);
    auto *inGroup = new TestObject(6, false, 133);
    doc.AddObject(pageNumber, 1, false, false);
    doc.AddObject(pageCount, 1, true, false);
    doc.AddObject(date, 0, false, false);
    doc.AddObject(other, 0, false, false);
    doc.AddObject(onMaster, 1, false, true);
    doc.AddObject(new lwtest::TestGroup(7, {inGroup}), 1, false, false);
    // Adding has already given values to some of these objects. Clearing them makes the counts
    // below cover the validate calls alone.
    for (TestObject *o : {pageNumber, pageCount, date, other, onMaster, inGroup}) {
        o->variants.clear();
    }

    doc.validateObjectsValue(true);
    ASSERT_EQ(pageNumber->variants.size(), 1u);
    const lw::CDDVariant &v = pageNumber->variants.front();
    EXPECT_EQ(v.mType, lw::CDDVariant::kindIntegers);
    // The page index is 1 and page numbers count from 1, hence 2. The second integer is the page
    // count, also 2 here.
    EXPECT_EQ(v.mInt1, 2);
    EXPECT_EQ(v.mInt2, 2);
    EXPECT_TRUE(v.mShowPlaceholders);
    EXPECT_TRUE(v.mString1.isEmpty());
    EXPECT_TRUE(v.mString2.isEmpty());
    ASSERT_EQ(pageCount->variants.size(), 1u);
    EXPECT_EQ(pageCount->variants.front().mInt1, 2);
    ASSERT_EQ(date->variants.size(), 1u);
    // Category 129 gets an object value that holds a date and time instead of integers. Category
    // 130 takes no value, so its list stays empty.
    EXPECT_EQ(date->variants.front().mType, lw::CDDVariant::kindObject);
    EXPECT_TRUE(date->variants.front().mObject.canConvert<QDateTime>());
    EXPECT_TRUE(other->variants.empty());
    ASSERT_EQ(onMaster->variants.size(), 1u);
    EXPECT_EQ(onMaster->variants.front().mInt1, 2); // the master page's own index + 1
    EXPECT_EQ(onMaster->variants.front().mInt2, 2); // the page count
    ASSERT_EQ(inGroup->variants.size(), 1u);
    EXPECT_EQ(inGroup->variants.front().mInt1, 2);

    // Master-page values for the page being printed.
    doc.setMasterPageForPage(0, 1);
    onMaster->variants.clear();
    doc.validateMasterPageObjectsValueForPage(0);
    ASSERT_EQ(onMaster->variants.size(), 1u);
    EXPECT_EQ(onMaster->variants.front().mInt1, 1);
    EXPECT_FALSE(onMaster->variants.front().mShowPlaceholders);
    doc.validateMasterPageObjectsValueForPage(1); // page without master page
    doc.validateMasterPageObjectsValueForPage(9);
    EXPECT_EQ(onMaster->variants.size(), 1u);

    // The values of one drawn page: its lists, its groups and its master page, nothing else.
    for (TestObject *o : {pageNumber, pageCount, date, other, onMaster, inGroup}) {
        o->variants.clear();
    }
    doc.validateObjectsValueForPage(1, false); // page 2 has no master page
    ASSERT_EQ(pageNumber->variants.size(), 1u);
    EXPECT_EQ(pageNumber->variants.front().mInt1, 2);
    EXPECT_FALSE(pageNumber->variants.front().mShowPlaceholders);
    ASSERT_EQ(pageCount->variants.size(), 1u);
    ASSERT_EQ(inGroup->variants.size(), 1u);
    EXPECT_TRUE(date->variants.empty());
    EXPECT_TRUE(onMaster->variants.empty());
    // Page 0 brings in the date object and, through its master page, onMaster. The object on page
    // 1 keeps its single value, so drawing one page leaves the other pages' values alone.
    doc.validateObjectsValueForPage(0, false);
    ASSERT_EQ(date->variants.size(), 1u);
    ASSERT_EQ(onMaster->variants.size(), 1u);
    EXPECT_EQ(onMaster->variants.front().mInt1, 1); // as page 1's master page
    EXPECT_EQ(pageNumber->variants.size(), 1u);
    doc.validateObjectsValueForPage(9, false);
    EXPECT_EQ(onMaster->variants.size(), 1u);

    // Pages drawn without placeholders after placeholders were given: an added master-page
    // object renews every value, so no page is left with the drawn pages' kind.
    doc.validateObjectsValue(true);
    doc.validateObjectsValueForPage(0, false);
    pageNumber->variants.clear();
    // The added object takes no value itself and the document already had a master-page object,
    // but the page drawn in between was validated without placeholders. That is enough to renew
    // all values, including that of pageNumber, whose page was not the one drawn.
    doc.AddObject(new TestObject(8, false, 130), 0, false, true);
    ASSERT_EQ(pageNumber->variants.size(), 1u);
    EXPECT_TRUE(pageNumber->variants.front().mShowPlaceholders);
}

TEST_F(CoreDocObjectsTest, ComponentListRecords)
{
    List empty;
    const lw::CDDArchive writer(true, lw::kPackageTypeInline, lw::CDDString());
    // The archive's first argument sets the direction: true writes, false reads. An empty list
    // writes no key at all and still succeeds, which is why a missing key must be readable as
    // success below.
    EXPECT_EQ(CFTCoreDoc::SerializeComponents(writer, &empty), 1);
    EXPECT_FALSE(writer.contains(lw::key_Components));

    // These two live on the stack, so writing must not take ownership of the objects in the list.
    TestObject a(1);
    TestObject b(2);
    List list{&a, &b};
    EXPECT_EQ(CFTCoreDoc::SerializeComponents(writer, &list), 1);
    lw::PropertyList record = writer.Dettach();
    ASSERT_EQ(record.value(QString::fromLatin1(lw::key_Components)).size(), 2);

    // One element of a class nothing can read: the others are still read, the answer is 0.
    lw::PropertyList array = record.value(QString::fromLatin1(lw::key_Components));
    lw::PropertyList unknown = lw::PropertyList::dictionary();
    unknown.insert(QString::fromLatin1(lw::key_ClassID),
                   lw::PropertyList::string(lw::CDDArchive::className(22)));
    array.append(unknown);
    record.insert(QString::fromLatin1(lw::key_Components), array);
    const lw::CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
    reader.Attach(record);
    List read;
    {
        lwtest::LogCapture log;
        // A 0 does not mean that the list is empty: objects 1 and 2 are in it although the third
        // element failed. A caller has to deal with what was read even after a failure.
        EXPECT_EQ(CFTCoreDoc::SerializeComponents(reader, &read), 0);
        EXPECT_TRUE(log.lines().contains(QStringLiteral("Unknown nClassID (=22)")));
    }
    EXPECT_EQ(tagsOf(read), (std::vector<qint64>{1, 2}));
    // Reading creates new objects and no document owns them here, so the test deletes them.
    // Otherwise TearDown would count two too many.
    for (CFTComponent *o : read) {
        delete o;
    }

    // No key: nothing read, success; a key of the wrong kind: failure.
    const lw::CDDArchive none(false, lw::kPackageTypeInline, lw::CDDString());
    List untouched;
    EXPECT_EQ(CFTCoreDoc::SerializeComponents(none, &untouched), 1);
    lw::PropertyList bad = lw::PropertyList::dictionary();
    bad.insert(QString::fromLatin1(lw::key_Components),
               lw::PropertyList::string(QStringLiteral("x")));
    none.Attach(bad);
    EXPECT_EQ(CFTCoreDoc::SerializeComponents(none, &untouched), 0);
    EXPECT_TRUE(untouched.empty());
}

TEST(LabelValuesTest, CounterValues)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        qint64 start;
        qint64 increment;
        qint64 label;
        qint64 expected;
    };
    // The value is start + (label - 1) x increment, held at the ends of the 64-bit range: 100 + 2
    // x 5 = 110. With label kMin and increment -1 the exact result is kMax + 2, so kMax is
    // expected. The last row comes to 1: its large intermediate product fits and must not be
    // clamped too early.
    const Case cases[] = {
        {1, 1, 1, 1},
        {1, 1, 10, 10},
        {100, 5, 3, 110},
        {10, -3, 4, 1},
        {5, 7, 0, -2}, // label 0 is one step before the first
        {kMax - 1, 1, 2, kMax},
        {kMax - 1, 1, 3, kMax},   // clamped, not wrapped
        {kMax, kMax, kMax, kMax}, // the product alone overflows
        {kMin + 1, -1, 3, kMin},  // downwards
        {0, kMin, kMax, kMin},
        {0, -1, kMin, kMax}, // (n - 1) itself leaves the range
        {-5, 2, kMin, kMin},
        {kMax, -1, kMax, kMax - (kMax - 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start << " + (" << c.label << " - 1) x " << c.increment);
        EXPECT_EQ(lw::FTLabelValues::counterValue(c.start, c.increment, c.label), c.expected);
    }
}

TEST(LabelValuesTest, ListIndices)
{
    struct Case {
        qint64 label;
        int count;
        int expected;
    };
    // The index is (label - 1) modulo count, wrapped so that it is not negative: label 4 of 3
    // starts over at 0, and label 0 gives -1, which wraps to 2. For the lowest label even the
    // subtraction would leave the range, yet the answer has to be 1. An empty or negative count
    // gives -1, which a caller must check before indexing.
    const Case cases[] = {
        {1, 3, 0},
        {3, 3, 2},
        {4, 3, 0},
        {0, 3, 2},
        {-1, 3, 1},
        {std::numeric_limits<qint64>::max(), 7, int((std::numeric_limits<qint64>::max() - 1) % 7)},
        {std::numeric_limits<qint64>::min(), 2, 1},
        {5, 0, -1},
        {5, -2, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << " of " << c.count);
        EXPECT_EQ(lw::FTLabelValues::listIndex(c.label, c.count), c.expected);
    }
}

} // namespace
