// The core view's snapping, snap guides, layout guidelines, drawing order and undo steps.

#include "CoreViewTestSupport.h"

#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CDDDrawer.h"
#include "CFTGroup.h"
#include "CFTLayoutGuideline.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using lw::CFTComponent;
using lw::CFTCoreView;
using lw::CFTLayoutGuideline;
using lwtest::addBox;
using lwtest::boundsOf;
using lwtest::kCommand;
using lwtest::kShift;
using lwtest::Mouse;
using lwtest::runEvents;

namespace {

class CoreViewSnapTest : public lwtest::CoreViewFixture
{
};

TEST_F(CoreViewSnapTest, MoveSnapsWithinTheToleranceOfTheScale)
{
    addBox(host.doc, 50, 300, 50, 50); // right edge at 100
    auto *moving = addBox(host.doc, 150, 100, 40, 40);
    view.select(moving);
    struct Case {
        double scale;
        double gap; // where the left edge would land, right of 100
        int flags;
        int answer;
        double correction;
    };
    const Case cases[] = {
        {1.0, 3.0, 0, 0x40, -3.0},    {1.0, 5.0, 0, 0, 0.0},     {2.0, 3.0, 0, 0, 0.0},
        {2.0, 2.0, 0, 0x40, -2.0},    {1.0, -4.0, 0, 0x40, 4.0}, {1.0, 3.0, kCommand, 0, 7.0},
        {2.0, 2.0, kCommand, 0, 7.0},
    };
    for (const Case &c : cases) {
        moving->SetOrigin(150, 100);
        view.setScale(c.scale);
        double outX = 7.0;
        double outY = 7.0;
        const double dx = 100.0 + c.gap - 150.0;
        EXPECT_EQ(view.MoveSelected(dx, 0.0, c.flags, &outX, &outY), c.answer)
            << c.scale << " " << c.gap;
        EXPECT_DOUBLE_EQ(outX, c.correction) << c.scale << " " << c.gap;
        const double expectedLeft = 100.0 + c.gap + (c.flags ? 0.0 : c.correction);
        EXPECT_DOUBLE_EQ(moving->GetOriginX(), expectedLeft) << c.scale << " " << c.gap;
        EXPECT_EQ(view.xSnapGuide().shown, c.answer != 0);
        EXPECT_FALSE(view.ySnapGuide().shown);
    }
}

TEST_F(CoreViewSnapTest, MouseDragMeasuresFromTheSnappedEdge)
{
    addBox(host.doc, 50, 300, 50, 50);
    auto *moving = addBox(host.doc, 150, 100, 40, 40);
    const auto answers = runEvents(view, {{Mouse::Down, 170, 120},
                                          {Mouse::Drag, 123, 120},
                                          {Mouse::Drag, 113, 120},
                                          {Mouse::Up, 113, 120}});
    EXPECT_EQ(answers, (std::vector<int>{0, 0x41, 0x1, 0x41}));
    // Snapped to 100 at the first step (pointer at 123, the edge 3 further); the next step's
    // 10 to the left are measured from where the edge stands: 93, not 90.
    EXPECT_DOUBLE_EQ(moving->GetOriginX(), 93.0);
    EXPECT_EQ(view.previousPoint(), QPointF(113, 120));
    EXPECT_FALSE(view.xSnapGuide().shown);
}

TEST_F(CoreViewSnapTest, AnExactMatchHoldsAgainstANearbyTarget)
{
    addBox(host.doc, 50, 300, 50, 50);  // right edge 100
    addBox(host.doc, 102, 200, 30, 30); // left edge 102
    auto *moving = addBox(host.doc, 150, 100, 40, 40);
    view.select(moving);
    double outX = 9.0;
    EXPECT_EQ(view.MoveSelected(-50.0, 0.0, 0, &outX, nullptr), 0x40);
    EXPECT_DOUBLE_EQ(outX, 0.0);
    EXPECT_DOUBLE_EQ(moving->GetOriginX(), 100.0);
    EXPECT_TRUE(view.xSnapGuide().shown);
    EXPECT_FLOAT_EQ(view.xSnapGuide().position, 100.0f);
}

TEST_F(CoreViewSnapTest, OneAxisSearch)
{
    CFTLayoutGuideline first(lw::guidelineVertical, 97.0);
    CFTLayoutGuideline second(lw::guidelineVertical, 103.0);
    const float targets[] = {97.0f, 103.0f, 100.0f};
    const CFTCoreView::SnapEntry entries[3] = {{&first, 1}, {&second, 2}, {}};
    lw::CFTSnapObject *target = nullptr;
    bool found = false;
    // Equally near on both sides: the first in table order.
    EXPECT_FLOAT_EQ(CFTCoreView::getSnap(100.0f, targets, 2, 4.5f, entries, &target, &found),
                    -3.0f);
    EXPECT_EQ(target, &first);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(CFTCoreView::getSnap(101.0f, targets, 2, 4.5f, entries, &target), 2.0f);
    EXPECT_EQ(target, &second);
    // On a target: distance 0 and found.
    EXPECT_FLOAT_EQ(CFTCoreView::getSnap(100.0f, targets, 3, 4.5f, entries, &target, &found), 0.0f);
    EXPECT_TRUE(found);
    EXPECT_EQ(target, &second);
    // Bounds are strict; no targets, no tolerance or no count answer 0.
    EXPECT_FLOAT_EQ(CFTCoreView::getSnap(101.5f, targets, 1, 4.5f, entries, nullptr, &found), 0.0f);
    EXPECT_FALSE(found);
    EXPECT_FLOAT_EQ(CFTCoreView::getSnap(100.0f, nullptr, 2, 4.5f, entries, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(CFTCoreView::getSnap(100.0f, targets, 2, 0.0f, entries, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(CFTCoreView::getSnap(100.0f, targets, 0, 4.5f, entries, nullptr), 0.0f);
}

TEST_F(CoreViewSnapTest, TablesHoldAtMost511Values)
{
    for (int i = 0; i < 260; ++i) {
        addBox(host.doc, 10 + i, 10, 1, 1);
    }
    view.FillSnapArrays(false);
    const CFTCoreView::SnapTables &t = CFTCoreView::snapTables();
    // 255 objects of 2 values each; the 256th and the view no longer fit.
    EXPECT_EQ(t.xFilledCountTo, 510);
    EXPECT_EQ(t.xObjectSnapsTo[254].count, 2);
    EXPECT_EQ(t.xObjectSnapsTo[255].object, nullptr);
    EXPECT_EQ(t.xFilledCountFrom, 0);
}

TEST_F(CoreViewSnapTest, TablesOfOneStep)
{
    auto *target = addBox(host.doc, 10, 20, 30, 40);
    auto *moving = addBox(host.doc, 100, 100, 10, 10);
    host.doc.mFoldLines.push_back({300.0, 0.0, 300.0, 400.0});
    host.doc.mFoldLines.push_back({0.0, 250.0, 600.0, 250.0});
    view.select(moving);
    view.FillSnapArrays(false);
    const CFTCoreView::SnapTables &t = CFTCoreView::snapTables();
    ASSERT_EQ(t.xFilledCountFrom, 2);
    EXPECT_FLOAT_EQ(t.xSnapArrayFrom[0], 100.0f);
    EXPECT_EQ(t.xObjectSnapsFrom[0].object, moving);
    ASSERT_EQ(t.xFilledCountTo, 5);
    EXPECT_EQ((std::vector<float>(t.xSnapArrayTo.begin(), t.xSnapArrayTo.begin() + 5)),
              (std::vector<float>{10, 40, 0, 600, 300}));
    EXPECT_EQ(t.xObjectSnapsTo[0].object, target);
    EXPECT_EQ(t.xObjectSnapsTo[1].object, &view);
    EXPECT_EQ(t.xObjectSnapsTo[1].count, 3);
    EXPECT_EQ((std::vector<float>(t.ySnapArrayTo.begin(), t.ySnapArrayTo.begin() + 5)),
              (std::vector<float>{20, 60, 0, 400, 250}));
    view.FillSnapArrays(true);
    EXPECT_EQ(t.xFilledCountFrom, 0);
}

TEST_F(CoreViewSnapTest, GuidesSpanByWhatWasSnappedTo)
{
    auto *moving = addBox(host.doc, 150, 100, 40, 40);
    view.select(moving);
    host.doc.AddLayoutGuideline(new CFTLayoutGuideline(lw::guidelineHorizontal, 200.0), 0, false);

    // Layout elements hidden: the guideline neither attracts nor is picked.
    EXPECT_EQ(view.MoveSelected(0.0, 57.0, 0, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(moving->GetOriginY(), 157.0);

    host.showLayoutElements = true;
    moving->SetOrigin(150, 100);
    EXPECT_EQ(view.MoveSelected(0.0, 57.0, 0, nullptr, nullptr), 0x40);
    EXPECT_DOUBLE_EQ(moving->GetOriginY(), 160.0);
    const CFTCoreView::SnapGuide &y = view.ySnapGuide();
    EXPECT_TRUE(y.shown);
    EXPECT_FLOAT_EQ(y.position, 200.0f);
    EXPECT_FLOAT_EQ(y.from, 150.0f); // only the moving object's extent
    EXPECT_FLOAT_EQ(y.to, 190.0f);

    // The top page edge: across the whole page.
    moving->SetOrigin(150, 100);
    EXPECT_EQ(view.MoveSelected(0.0, -97.0, 0, nullptr, nullptr), 0x40);
    EXPECT_DOUBLE_EQ(moving->GetOriginY(), 0.0);
    EXPECT_FLOAT_EQ(view.ySnapGuide().from, 0.0f);
    EXPECT_FLOAT_EQ(view.ySnapGuide().to, 600.0f);

    // A step without a snap hides it and remembers it was shown.
    EXPECT_EQ(view.MoveSelected(0.0, 50.0, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(view.ySnapGuide().shown);
    EXPECT_TRUE(view.ySnapGuide().wasShown);
}

TEST_F(CoreViewSnapTest, MasterPageGuidelinesAttractButAreNotPicked)
{
    host.showLayoutElements = true;
    host.doc.addMasterPageForPage(0);
    host.doc.AddLayoutGuideline(new CFTLayoutGuideline(lw::guidelineVertical, 300.0), 0, true);
    auto *moving = addBox(host.doc, 150, 100, 40, 40);
    view.select(moving);
    EXPECT_EQ(view.MoveSelected(107.0, 0.0, 0, nullptr, nullptr), 0x40);
    EXPECT_DOUBLE_EQ(moving->GetOriginX() + moving->GetSizeX(), 300.0);
    bool selected = false;
    lw::actionType action = 6;
    EXPECT_EQ(view.PickLayoutGuideline(300, 50, selected, action, 0), nullptr);
}

TEST_F(CoreViewSnapTest, HandleDragLetsTheNearerSnapLead)
{
    auto *box = addBox(host.doc, 100, 100, 50, 50);
    addBox(host.doc, 153, 300, 20, 20);   // a left edge 1 right of where the corner goes
    addBox(host.doc, 400, 150.5, 20, 20); // a top edge 1.5 above it
    view.select(box);
    const auto answers = runEvents(view, {{Mouse::Down, 150, 150}, {Mouse::Drag, 152, 152}});
    EXPECT_EQ(view.operMode(), 8);
    EXPECT_EQ(answers.back(), 0x41);
    // x (1 away) leads, y follows proportionally.
    EXPECT_EQ(boundsOf(box), QRectF(100, 100, 53, 53));
    EXPECT_TRUE(view.xSnapGuide().shown);
    EXPECT_FLOAT_EQ(view.xSnapGuide().position, 153.0f);
    EXPECT_EQ(view.MouseUp(152, 152, 0), 0x41);
    EXPECT_FALSE(view.xSnapGuide().shown);

    // With Command nothing snaps and no guide shows.
    box->SetSize(50, 50);
    runEvents(view, {{Mouse::Down, 150, 150, kCommand}, {Mouse::Drag, 152, 152, kCommand}});
    EXPECT_EQ(boundsOf(box), QRectF(100, 100, 52, 52));
    EXPECT_FALSE(view.xSnapGuide().shown);
    EXPECT_FALSE(view.ySnapGuide().shown);
}

TEST_F(CoreViewSnapTest, GuidelineRecords)
{
    host.showLayoutElements = true;
    view.setTool(10);
    runEvents(view, {{Mouse::Down, 40, 10}, {Mouse::Drag, 42, 10}, {Mouse::Up, 42, 10}});
    ASSERT_EQ(view.GetLayoutGuidelines().size(), 1u);
    CFTLayoutGuideline *made = view.GetLayoutGuidelines().front();
    made->setLock(true);

    lw::CDDArchive writer(true, lw::kPackageTypeInline, lw::CDDString());
    ASSERT_TRUE(made->Serialize(writer, nullptr));
    const lw::PropertyList record = writer.Dettach();
    EXPECT_EQ(record.value(QString::fromLatin1(lw::key_Origin)).toString(),
              QStringLiteral("42.000"));
    EXPECT_EQ(record.value(QString::fromLatin1(lw::key_LayoutGuidelineType)).toString(),
              QStringLiteral("0"));

    lw::CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
    reader.Attach(record);
    std::vector<CFTLayoutGuideline *> list;
    std::unique_ptr<CFTLayoutGuideline> read(
        CFTLayoutGuideline::SerializeFromArchive(reader, &list));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getGuidelineType(), lw::guidelineVertical);
    EXPECT_EQ(read->getPosition(), 42.0);
    EXPECT_TRUE(read->isLocked());
    EXPECT_EQ(read->getWidth(), 1.0);
    EXPECT_TRUE(read->isSnapping());

    lw::PropertyList untyped = record;
    untyped.remove(QString::fromLatin1(lw::key_LayoutGuidelineType));
    lw::CDDArchive bare(false, lw::kPackageTypeInline, lw::CDDString());
    bare.Attach(untyped);
    std::unique_ptr<CFTLayoutGuideline> horizontal(
        CFTLayoutGuideline::SerializeFromArchive(bare, nullptr));
    ASSERT_TRUE(horizontal);
    EXPECT_EQ(horizontal->getGuidelineType(), lw::guidelineHorizontal);
}

TEST_F(CoreViewSnapTest, PositionHintStandsBesideThePointer)
{
    host.showLayoutElements = true;
    host.doc.AddLayoutGuideline(new CFTLayoutGuideline(lw::guidelineVertical, 100.0), 0, false);
    runEvents(view, {{Mouse::Down, 100, 50}, {Mouse::Drag, 110, 50}});
    QString text;
    QPointF origin;
    ASSERT_TRUE(view.layoutGuidelineTooltip(QRectF(0, 0, 600, 400), true, &text, &origin));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_DOUBLE_EQ(origin.x(), 119.0);
    EXPECT_DOUBLE_EQ(origin.y(), 59.0);
    // Near the right edge it moves to the left of the pointer.
    ASSERT_TRUE(view.layoutGuidelineTooltip(QRectF(0, 0, 130, 400), true, &text, &origin));
    EXPECT_LT(origin.x(), 110.0 - 18.0);
    // Outside the visible rectangle, or after the release with the flag, nothing.
    EXPECT_FALSE(view.layoutGuidelineTooltip(QRectF(200, 0, 100, 100), true, &text, &origin));
    view.MouseUp(110, 50, 0);
    EXPECT_FALSE(view.layoutGuidelineTooltip(QRectF(0, 0, 600, 400), true, &text, &origin));
}

// A box that records the order in which it is drawn.
class RecordingBox : public lw::CFTFilledBasicShape
{
public:
    RecordingBox(QStringList *log, QString name)
        : CFTFilledBasicShape(0, 0, 10, 10, nullptr), m_log(log), m_name(std::move(name))
    {
    }
    void Draw(const lw::CDDDrawer *, bool selected, bool, bool forOutput) override
    {
        m_log->append(m_name + (selected ? QStringLiteral("*") : QString()) +
                      (forOutput ? QStringLiteral("!") : QString()));
    }

private:
    QStringList *m_log;
    QString m_name;
};

TEST_F(CoreViewSnapTest, DrawingOrderByEditedLayer)
{
    QStringList log;
    host.doc.addMasterPageForPage(0);
    const auto add = [&](const char *name, bool background, bool master) {
        auto *box = new RecordingBox(&log, QString::fromLatin1(name));
        host.doc.AddObject(box, 0, background, master);
        return box;
    };
    add("masterBack", true, true);
    add("masterFront", false, true);
    add("back", true, false);
    auto *front = add("front", false, false);
    view.select(front);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view.drawer()->setPainter(&painter);

    view.Draw();
    EXPECT_EQ(log, (QStringList{"masterBack", "masterFront", "back", "front*"}));
    log.clear();
    view.setBackgroundMode(true);
    view.Draw();
    EXPECT_EQ(log, (QStringList{"masterBack", "masterFront", "back"}));
    log.clear();
    host.showForeground = true;
    view.Draw();
    EXPECT_EQ(log, (QStringList{"masterBack", "masterFront", "back", "front*"}));
    view.drawer()->setPainter(nullptr);
}

TEST_F(CoreViewSnapTest, EveryOperationIsOneNamedUndoStep)
{
    lw::UndoManager undo;
    auto *box = addBox(host.doc, 100, 100, 40, 40);

    // A drag of several steps is one step.
    const auto moved = runEvents(view, {{Mouse::Down, 120, 120, kCommand},
                                        {Mouse::Drag, 130, 120, kCommand},
                                        {Mouse::Drag, 150, 140, kCommand},
                                        {Mouse::Up, 150, 140, kCommand}});
    view.registerUndoForOperation(moved.back(), undo);
    undo.closeOpenGroups();
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    undo.undo();
    EXPECT_EQ(boundsOf(box), QRectF(100, 100, 40, 40));
    undo.redo();
    EXPECT_EQ(boundsOf(box), QRectF(130, 120, 40, 40));
    undo.undo();
    EXPECT_EQ(boundsOf(box), QRectF(100, 100, 40, 40));

    // A handle drag.
    view.select(box);
    const auto resized = runEvents(view, {{Mouse::Down, 140, 140, kCommand | kShift},
                                          {Mouse::Drag, 160, 150, kCommand | kShift},
                                          {Mouse::Up, 160, 150, kCommand | kShift}});
    view.registerUndoForOperation(resized.back(), undo);
    undo.closeOpenGroups();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Resize"));
    const QRectF after = boundsOf(box);
    EXPECT_NE(after, QRectF(100, 100, 40, 40));
    undo.undo();
    EXPECT_EQ(boundsOf(box), QRectF(100, 100, 40, 40));
    undo.redo();
    EXPECT_EQ(boundsOf(box), after);

    // A new shape.
    view.setTool(2);
    const auto made = runEvents(view, {{Mouse::Down, 300, 300, kCommand},
                                       {Mouse::Drag, 340, 330, kCommand},
                                       {Mouse::Up, 340, 330, kCommand}});
    view.registerUndoForOperation(made.back(), undo);
    undo.closeOpenGroups();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Create Object"));
    CFTComponent *shape = view.selection().front();
    EXPECT_EQ(host.doc.GetComponents(0, false, false).size(), 2u);
    undo.undo();
    EXPECT_EQ(host.doc.GetComponents(0, false, false).size(), 1u);
    EXPECT_TRUE(view.selection().empty());
    undo.redo();
    EXPECT_EQ(host.doc.GetComponents(0, false, false).back(), shape);
    undo.undo();
    EXPECT_EQ(host.doc.GetComponents(0, false, false).size(), 1u);

    // A new guideline, then its move.
    view.setTool(10);
    const auto created =
        runEvents(view, {{Mouse::Down, 500, 10}, {Mouse::Drag, 505, 10}, {Mouse::Up, 505, 10}});
    view.registerUndoForOperation(created.back(), undo);
    undo.closeOpenGroups();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Create"));
    ASSERT_EQ(view.GetLayoutGuidelines().size(), 1u);
    CFTLayoutGuideline *guideline = view.GetLayoutGuidelines().front();
    const auto dragged =
        runEvents(view, {{Mouse::Down, 505, 10}, {Mouse::Drag, 520, 10}, {Mouse::Up, 520, 10}});
    view.registerUndoForOperation(dragged.back(), undo);
    undo.closeOpenGroups();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    EXPECT_EQ(guideline->getPosition(), 520.0);
    undo.undo();
    EXPECT_EQ(guideline->getPosition(), 505.0);
    undo.undo();
    EXPECT_TRUE(view.GetLayoutGuidelines().empty());
    undo.redo();
    EXPECT_EQ(view.GetLayoutGuidelines().size(), 1u);
    undo.redo();
    EXPECT_EQ(guideline->getPosition(), 520.0);

    // A click changes nothing and records nothing.
    const int before = undo.undoCount();
    const auto click = runEvents(view, {{Mouse::Down, 120, 120}, {Mouse::Up, 120, 120}});
    view.registerUndoForOperation(click.back(), undo);
    undo.closeOpenGroups();
    EXPECT_EQ(undo.undoCount(), before);
}

TEST_F(CoreViewSnapTest, AGroupMovesAndResizesAsOneUndoStep)
{
    auto *first = new lw::CFTFilledBasicShape(100, 100, 20, 20, nullptr);
    auto *second = new lw::CFTFilledBasicShape(140, 130, 20, 20, nullptr);
    first->SetFilled(true);
    second->SetFilled(true);
    auto *group = new lw::CFTGroup({first, second});
    host.doc.AddObject(group, 0, false, false);
    auto *other = addBox(host.doc, 300, 100, 50, 50);
    lw::UndoManager undo;

    view.select(group);
    const auto moved = runEvents(view, {{Mouse::Down, 110, 110, kCommand},
                                        {Mouse::Drag, 120, 115, kCommand},
                                        {Mouse::Up, 120, 115, kCommand}});
    view.registerUndoForOperation(moved.back(), undo);
    undo.closeOpenGroups();
    EXPECT_EQ(boundsOf(first), QRectF(110, 105, 20, 20));
    EXPECT_EQ(boundsOf(second), QRectF(150, 135, 20, 20));
    undo.undo();
    EXPECT_EQ(boundsOf(first), QRectF(100, 100, 20, 20));
    EXPECT_EQ(boundsOf(second), QRectF(140, 130, 20, 20));
    undo.redo();
    EXPECT_EQ(boundsOf(second), QRectF(150, 135, 20, 20));
    undo.undo();

    // With another object the selection rectangle spans the members; a side handle stretches
    // the members and the other object together.
    view.select(other);
    double x = 0, y = 0, w = 0, h = 0;
    view.getSelObjectsRect(&x, &y, &w, &h);
    EXPECT_EQ(QRectF(x, y, w, h), QRectF(100, 100, 250, 50));
    const auto stretched = runEvents(view, {{Mouse::Down, 350, 125, kCommand},
                                            {Mouse::Drag, 600, 125, kCommand},
                                            {Mouse::Up, 600, 125, kCommand}});
    EXPECT_EQ(view.operRect(), QRectF(100, 100, 500, 50));
    EXPECT_EQ(boundsOf(second), QRectF(180, 130, 40, 20));
    EXPECT_EQ(boundsOf(other), QRectF(500, 100, 100, 50));
    view.registerUndoForOperation(stretched.back(), undo);
    undo.closeOpenGroups();
    undo.undo();
    EXPECT_EQ(boundsOf(first), QRectF(100, 100, 20, 20));
    EXPECT_EQ(boundsOf(second), QRectF(140, 130, 20, 20));
    EXPECT_EQ(boundsOf(other), QRectF(300, 100, 50, 50));
}

} // namespace

TEST_F(CoreViewSnapTest, CentresSnapToCentresAlongWithTheEdges)
{
    auto &defaults = lw::UserDefaults::shared();
    defaults.setBoolean(QStringLiteral("FTEdgeComponentsSnapping"), true);
    defaults.setBoolean(QStringLiteral("FTCenterComponentsSnapping"), true);
    addBox(host.doc, 50, 300, 100, 50); // centre at x 100, edges at 50 and 150
    auto *moving = addBox(host.doc, 300, 100, 40, 40);
    view.select(moving);
    view.setScale(1.0);
    double outX = 0.0;
    double outY = 0.0;
    // The moving centre would land at 103; its edges (83, 123) are far from every target.
    EXPECT_EQ(view.MoveSelected(103.0 - 320.0, 0.0, 0, &outX, &outY), 0x40);
    EXPECT_DOUBLE_EQ(outX, -3.0);
    EXPECT_DOUBLE_EQ(moving->GetOriginX(), 80.0);
    defaults.setBoolean(QStringLiteral("FTCenterComponentsSnapping"), false);
}
