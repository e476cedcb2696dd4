// Copying objects through document data and the pasteboard owner, moving and resizing several
// objects with the aspect rule as named undo steps, and the whole-document edits.
#include "CADocument.h"
#include "CDDColor.h"
#include "CFTBoxField.h"
#include "CFTFilledBasicShape.h"
#include "FTComponentsGeometry.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <numbers>

using lw::CADocument;
using lw::CFTComponent;
using lw::documentTypeLabel;

namespace {

// Exercises CADocument on small documents built in memory: object data and pasteboard, moving and
// resizing through setX, and finding or shifting objects on sides and master pages. The helpers
// build objects, put them into a document and read geometry back as x, y, width and height.
// Objects given to add are left to the document, while those read from data are deleted by Owned.
// After setX the tests close the open undo groups before they ask for names or counts, so that a
// step is complete when it is examined.
const QColor kRed(255, 0, 0);

lw::CFTFilledBasicShape *redShape(double x, double y, double w, double h)
{
    auto *shape = new lw::CFTFilledBasicShape(x, y, w, h, nullptr);
    shape->SetFilled(true);
    shape->SetFillingType(lw::fillTypeColor);
    // These components run from 0 to 1, so this is the same red that kRed gives as 255, 0, 0, and
    // pixels can be compared with it directly.
    const lw::CDDColor red(1.0f, 0.0f, 0.0f, 1.0f);
    shape->SetFillColor(&red);
    return shape;
}

// Returns the object it was given, so a test can create, add and keep it in one line. By default
// it goes to the foreground of side 0, not to a master page.
CFTComponent *add(CADocument &document, CFTComponent *object, int side = 0,
                  bool background = false, bool master = false)
{
    document.ftDocument()->AddObject(object, side, background, master);
    return object;
}

struct Geometry {
    double x, y, w, h;
};

Geometry geometryOf(const CFTComponent *object)
{
    return {object->GetOriginX(), object->GetOriginY(), object->GetSizeX(), object->GetSizeY()};
}

// Gives the joint rectangle of the list, which is what setX positions and scales when it gets
// several objects.
Geometry boundsOf(const CFTComponent::ComponentList &objects)
{
    const lw::FTRect r = lw::FTBoundsOfComponents(objects);
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

void expectGeometry(const Geometry &actual, const Geometry &expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.w, expected.w, 1e-9);
    EXPECT_NEAR(actual.h, expected.h, 1e-9);
}

// Deletes objects read from data.
struct Owned {
    CFTComponent::ComponentList list;
    // Runs also when a failed ASSERT leaves the test early, so the objects read are freed on each
    // path.
    ~Owned()
    {
        for (CFTComponent *object : list) {
            delete object;
        }
    }
};

} // namespace

TEST(CADocumentEditingTest, DocumentDataOfObjectsRoundTrips)
{
    CADocument document(documentTypeLabel);
    CFTComponent *box = add(document, new lw::CFTBoxField(5, 6, 20, 10, nullptr));
    CFTComponent *shape = add(document, redShape(30, 12, 40, 25));
    // A turn of 30 degrees, given in radians, so that the round trip covers a rotated shape as
    // well as an upright box.
    shape->SetAngle(std::numbers::pi / 6);
    const CFTComponent::ComponentList objects{box, shape};
    const QByteArray data = document.documentDataForComponents(&objects);
    ASSERT_FALSE(data.isEmpty());

    Owned read;
    ASSERT_TRUE(CADocument::listObjectsWithData(data, &read.list));
    // The size is asserted before the elements are used. Objects come back in the order they were
    // written, so the shape is at index 1.
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[1]->getClassID(), shape->getClassID());
    expectGeometry(geometryOf(read.list[1]), geometryOf(shape));
    // Writing the objects read gives the same bytes again, which covers more than the class and
    // geometry compared above.
    EXPECT_EQ(document.documentDataForComponents(&read.list), data);

    // Data that is not a record reads nothing and says so.
    for (const QByteArray &bad : {QByteArray(), QByteArray("not a property list"),
                                  QByteArray("<plist version=\"1.0\"><array/></plist>")}) {
        Owned none;
        EXPECT_FALSE(CADocument::listObjectsWithData(bad, &none.list)) << bad.constData();
        EXPECT_TRUE(none.list.empty());
    }
    // Without a list to fill the call returns false, even though the data is good.
    EXPECT_FALSE(CADocument::listObjectsWithData(data, nullptr));
}

TEST(CADocumentEditingTest, PasteboardOwnerServesTheCopiedObjects)
{
    CADocument document(documentTypeLabel);
    // Two red squares touching at a corner: the other two quarters of the bounds stay empty.
    CFTComponent *a = add(document, redShape(10, 20, 72, 36));
    // The first shape ends at 10 + 72 = 82 and 20 + 36 = 56, exactly where this one starts, so the
    // joint bounds are 144 by 72.
    CFTComponent *b = add(document, redShape(82, 56, 72, 36));
    const CFTComponent::ComponentList objects{a, b};
    // With nothing cached the document offers neither data nor an image, although it already
    // contains objects.
    EXPECT_TRUE(document.pasteboardDataForType(CADocument::kProductDocumentType).isEmpty());
    EXPECT_TRUE(document.pasteboardImage(false).isNull());

    const QByteArray data = document.documentDataForComponents(&objects);
    document.setCacheOfCompsForPasteBoard(data);
    // Uses the type name as text where the other checks use the constant, so its spelling is
    // pinned too.
    EXPECT_EQ(document.pasteboardDataForType(QStringLiteral("ProductDocumentType")), data);
    EXPECT_TRUE(document.pasteboardDataForType(QStringLiteral("text/plain")).isEmpty());
    EXPECT_TRUE(
        document.pasteboardDataForType(QStringLiteral("application/pdf")).startsWith("%PDF"));

    // 150 dots per inch over the joint bounds of 144 by 72 points.
    const QImage clear = document.pasteboardImage(false);
    // At 72 points per inch the bounds are 2 by 1 inches, which makes 300 by 150 dots. The size is
    // asserted because the pixels below are read at fixed places.
    ASSERT_EQ(clear.size(), QSize(300, 150));
    // Each quarter of the image is 150 by 75 dots. The points checked lie well inside their
    // quarters, so smoothing along the edges cannot affect them.
    EXPECT_EQ(clear.pixelColor(60, 40), kRed);
    EXPECT_EQ(clear.pixelColor(240, 110), kRed);
    EXPECT_EQ(clear.pixelColor(240, 40).alpha(), 0);
    // With true the image is laid on white, so the quarters that were transparent become opaque
    // white.
    const QImage white = document.pasteboardImage(true);
    EXPECT_EQ(white.pixelColor(60, 40), kRed);
    EXPECT_EQ(white.pixelColor(240, 40), QColor(Qt::white));
    EXPECT_EQ(white.pixelColor(60, 110), QColor(Qt::white));

    // Losing the pasteboard drops the cached data, and the type served a moment ago is empty
    // again.
    document.pasteboardChangedOwner();
    EXPECT_TRUE(document.cacheOfCompsForPasteBoard().isEmpty());
    EXPECT_TRUE(document.pasteboardDataForType(CADocument::kProductDocumentType).isEmpty());
}

TEST(CADocumentEditingTest, AspectRuleForOneObject)
{
    struct Case {
        std::optional<double> w, h;
        bool fix;
        double expectW, expectH;
    };
    // The box starts at 100 by 50. With one value given and the proportions fixed, the other
    // follows; with both, the smaller factor wins: 200 by 60 means factors 2 and 1.2, so the
    // result is 120 by 60. Without the rule both values are taken as they are.
    const Case cases[] = {
        {200.0, std::nullopt, true, 200, 100}, {200.0, 60.0, true, 120, 60},
        {std::nullopt, 100.0, true, 200, 100}, {300.0, 100.0, true, 200, 100},
        {200.0, 60.0, false, 200, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w.value_or(-1) << " x " << c.h.value_or(-1));
        // A new document for each row, so the box starts at 100 by 50 again and the undo name
        // belongs to this row.
        CADocument document(documentTypeLabel);
        CFTComponent *box = add(document, new lw::CFTBoxField(10, 20, 100, 50, nullptr));
        document.setX(std::nullopt, std::nullopt, c.w, c.h, c.fix, {box}, true);
        expectGeometry(geometryOf(box), {10, 20, c.expectW, c.expectH});
        document.undoManager().closeOpenGroups();
        EXPECT_EQ(document.undoManager().undoActionName(), QStringLiteral("Change Size"));
    }
}

TEST(CADocumentEditingTest, NothingChangesForTheCurrentGeometryOrAnEmptyList)
{
    CADocument document(documentTypeLabel);
    CFTComponent *box = add(document, new lw::CFTBoxField(10, 20, 100, 50, nullptr));
    // These three calls ask for the geometry the box already has, for no change at all, and for a
    // change to no objects.
    document.setX(10.0, 20.0, 100.0, 50.0, true, {box}, true);
    document.setX(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
    document.setX(5.0, 5.0, 5.0, 5.0, false, {}, true);
    // Not a number is no number: the value stays.
    document.setX(std::nan(""), std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
    document.undoManager().closeOpenGroups();
    // A call without effect must not leave even an empty step behind, since the user would then
    // undo nothing.
    EXPECT_FALSE(document.undoManager().canUndo());
    expectGeometry(geometryOf(box), {10, 20, 100, 50});
}

TEST(CADocumentEditingTest, SeveralObjectsMoveAndResizeAsNamedUndoSteps)
{
    CADocument document(documentTypeLabel);
    CFTComponent *a = add(document, new lw::CFTBoxField(10, 10, 40, 20, nullptr));
    CFTComponent *b = add(document, new lw::CFTBoxField(60, 40, 40, 30, nullptr));
    const CFTComponent::ComponentList objects{a, b};
    lw::UndoManager &undo = document.undoManager();
    const Geometry start = boundsOf(objects); // 10, 10, 90 x 60
    expectGeometry(start, {10, 10, 90, 60});

    // Only a move.
    document.setX(20.0, 30.0, std::nullopt, std::nullopt, false, objects, true);
    undo.closeOpenGroups();
    expectGeometry(boundsOf(objects), {20, 30, 90, 60});
    // Both objects shift by the same 10 and 20, so the second goes from 60, 40 to 70, 60 and keeps
    // its place in the group.
    expectGeometry(geometryOf(b), {70, 60, 40, 30});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));

    // Only a size, proportions kept: the joint bounds double and so does each object.
    const Geometry moved = boundsOf(objects);
    document.setX(std::nullopt, std::nullopt, 180.0, std::nullopt, true, objects, true);
    undo.closeOpenGroups();
    expectGeometry(boundsOf(objects), {20, 30, 180, 120});
    // Distances from the corner of the bounds double along with the sizes: x is 20 + 50 * 2 = 120
    // and y is 30 + 30 * 2 = 90.
    expectGeometry(geometryOf(b), {120, 90, 80, 60});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Size"));
    const Geometry resized = boundsOf(objects);

    // Both at once is named for the move.
    document.setX(0.0, 0.0, 45.0, 30.0, false, objects, true);
    undo.closeOpenGroups();
    expectGeometry(boundsOf(objects), {0, 0, 45, 30});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    // Moving and resizing in one call make a single step, so three calls give three steps.
    EXPECT_EQ(undo.undoCount(), 3);

    undo.undo();
    // One undo takes back both the new position and the new size.
    expectGeometry(boundsOf(objects), resized);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Move"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Size"));
    undo.undo();
    expectGeometry(boundsOf(objects), moved);
    undo.redo();
    expectGeometry(boundsOf(objects), resized);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Size"));
    // Two steps are left at this point, the resize and the first move.
    undo.undo();
    undo.undo();
    expectGeometry(boundsOf(objects), start);
    expectGeometry(geometryOf(a), {10, 10, 40, 20});
    expectGeometry(geometryOf(b), {60, 40, 40, 30});
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoCount(), 3);
    // The next step to redo is the one undone last, which is the first move.
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Move"));

    // Without undo nothing is recorded.
    document.setX(1.0, 2.0, std::nullopt, std::nullopt, false, objects, false);
    undo.closeOpenGroups();
    expectGeometry(boundsOf(objects), {1, 2, 90, 60});
    // The objects have moved, yet there is no step to undo.
    EXPECT_FALSE(undo.canUndo());
}

TEST(CADocumentEditingTest, WhereAnObjectLiesAndTheDocumentWideOffset)
{
    CADocument document(documentTypeLabel);
    // The returned index serves as the side number for objects on this master page.
    const int masterIndex = document.ftDocument()->addMasterPageAt(0);
    CFTComponent *front = add(document, new lw::CFTBoxField(1, 2, 10, 10, nullptr));
    CFTComponent *back = add(document, new lw::CFTBoxField(3, 4, 10, 10, nullptr), 0, true);
    CFTComponent *onMaster =
        add(document, new lw::CFTBoxField(5, 6, 10, 10, nullptr), masterIndex, true, true);

    struct Case {
        const CFTComponent *object;
        int side;
        bool background, master;
    };
    for (const Case &c : {Case{front, 0, false, false}, Case{back, 0, true, false},
                          Case{onMaster, masterIndex, true, true}}) {
        // The outputs start with values that differ from the expected ones, so the checks pass
        // only if the call writes all three.
        int side = -7;
        bool background = !c.background, master = !c.master;
        ASSERT_TRUE(document.componentLaysOnSide(c.object, &side, &background, &master));
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(background, c.background);
        EXPECT_EQ(master, c.master);
    }
    // Each output may be null when the caller only wants to know whether the object is in the
    // document.
    EXPECT_TRUE(document.componentLaysOnSide(front, nullptr, nullptr, nullptr));

    // This object is never added to the document, so the search has to fail.
    lw::CFTBoxField stray(0, 0, 1, 1, nullptr);
    int side = -7;
    bool background = true, master = true;
    EXPECT_FALSE(document.componentLaysOnSide(&stray, &side, &background, &master));
    // On failure the outputs keep what the caller put in them.
    EXPECT_EQ(side, -7);
    EXPECT_TRUE(background);
    EXPECT_TRUE(master);

    // The offset reaches foreground, background and master page alike: each object moves by 10 in
    // x and -1 in y with its size unchanged.
    document.setOffsetForAllObjects(QSizeF(10, -1));
    expectGeometry(geometryOf(front), {11, 1, 10, 10});
    expectGeometry(geometryOf(back), {13, 3, 10, 10});
    expectGeometry(geometryOf(onMaster), {15, 5, 10, 10});
    // Unlike setX with its undo flag set, this edit leaves no undo step.
    EXPECT_FALSE(document.undoManager().canUndo());
}
