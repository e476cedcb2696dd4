// Undo manager: grouped and named steps, undo/redo/undo, the redo stack, nesting, grouping
// per pass of the event loop, naming rules, the registration switch, limits and removal.
#include "UndoManager.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using lw::UndoManager;

namespace {

// A row of cells whose setter registers its own inverse, as the program's property setters
// do, so that undo and redo run the same code again.
struct Cells {
    UndoManager &undo;
    std::vector<int> values = std::vector<int>(3, 0);

    enum class Naming { Replace, OnlyIfEmpty, None };

    void set(int i, int v, const QString &name = QStringLiteral("Set Cell"),
             Naming naming = Naming::Replace)
    {
        const int old = values[i];
        undo.registerUndo(this, [this, i, old, name, naming] { set(i, old, name, naming); });
        values[i] = v;
        if (naming == Naming::Replace) {
            undo.setActionName(name);
        } else if (naming == Naming::OnlyIfEmpty) {
            undo.setActionNameOnlyIfEmpty(name);
        }
    }
    std::vector<int> operator()() const { return values; }
};

using V = std::vector<int>;

using lwtest::spinUntil;

void runOnePassUndoManager()
{
    ASSERT_TRUE(lwtest::runOnePass());
}

} // namespace

TEST(UndoManager, UndoRedoUndoOfANamedGroupedStep)
{
    UndoManager um;
    Cells cells{um};
    cells.set(2, 9, QStringLiteral("Earlier"));
    um.closeOpenGroups();

    um.beginUndoGrouping();
    cells.set(0, 1, QStringLiteral("Change Count"));
    cells.set(0, 2, QStringLiteral("Change Count")); // same cell: undo must run in reverse
    cells.set(1, 5, QStringLiteral("Change Count"));
    um.endUndoGrouping();
    um.closeOpenGroups();
    EXPECT_EQ(um.undoCount(), 2);
    EXPECT_EQ(um.undoMenuItemTitle(), QStringLiteral("Undo Change Count"));
    EXPECT_FALSE(um.canRedo());
    EXPECT_EQ(um.redoMenuItemTitle(), QStringLiteral("Redo"));

    um.undo();
    EXPECT_EQ(cells(), (V{0, 0, 9}));
    EXPECT_EQ(um.groupingLevel(), 0);
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Earlier"));
    EXPECT_EQ(um.redoActionName(), QStringLiteral("Change Count"));
    EXPECT_EQ(um.redoMenuItemTitle(), QStringLiteral("Redo Change Count"));

    um.redo();
    EXPECT_EQ(cells(), (V{2, 5, 9}));
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Change Count"));
    EXPECT_FALSE(um.canRedo());

    um.undo();
    EXPECT_EQ(cells(), (V{0, 0, 9}));
    um.undo();
    EXPECT_EQ(cells(), (V{0, 0, 0}));
    EXPECT_FALSE(um.canUndo());
    EXPECT_EQ(um.undoMenuItemTitle(), QStringLiteral("Undo"));
    EXPECT_EQ(um.redoCount(), 2);
}

TEST(UndoManager, NewEditClearsRedoButRedoingDoesNot)
{
    UndoManager um;
    Cells cells{um};
    for (int i = 0; i < 2; ++i) {
        cells.set(i, 1);
        um.closeOpenGroups();
    }
    um.undo();
    um.undo();
    EXPECT_EQ(um.redoCount(), 2);
    um.redo(); // registers into the undo stack, keeps the remaining redo step
    EXPECT_EQ(um.redoCount(), 1);
    EXPECT_EQ(cells(), (V{1, 0, 0}));

    cells.set(2, 7);
    EXPECT_FALSE(um.canRedo());
    um.redo(); // nothing to redo
    EXPECT_EQ(cells(), (V{1, 0, 7}));
}

TEST(UndoManager, NestedGroupsFoldIntoTheOutermost)
{
    for (bool byEvent : {true, false}) {
        UndoManager um;
        um.setGroupsByEvent(byEvent);
        Cells cells{um};
        um.beginUndoGrouping();
        cells.set(0, 1);
        um.beginUndoGrouping();
        cells.set(0, 2);
        cells.set(1, 2);
        EXPECT_EQ(um.groupingLevel(), byEvent ? 3 : 2);
        um.endUndoGrouping();
        cells.set(0, 3);
        um.endUndoGrouping();
        um.closeOpenGroups();
        EXPECT_EQ(um.groupingLevel(), 0);
        EXPECT_EQ(um.undoCount(), 1) << byEvent;
        um.undo();
        EXPECT_EQ(cells(), (V{0, 0, 0})) << byEvent;
        um.redo();
        EXPECT_EQ(cells(), (V{3, 2, 0})) << byEvent;
    }
}

TEST(UndoManager, GroupsByEventPass)
{
    UndoManager um;
    Cells cells{um};
    int closed = 0;
    QObject::connect(&um, &UndoManager::didCloseUndoGroup, [&] { ++closed; });

    cells.set(0, 1);
    cells.set(1, 1);
    EXPECT_EQ(um.groupingLevel(), 1);
    runOnePassUndoManager();
    EXPECT_EQ(um.groupingLevel(), 0);
    EXPECT_EQ(closed, 1);
    cells.set(2, 1);
    runOnePassUndoManager();
    EXPECT_EQ(um.undoCount(), 2);

    // An explicit group outlives the pass; the step ends with the pass after it closes.
    um.beginUndoGrouping();
    cells.set(0, 5);
    runOnePassUndoManager();
    EXPECT_EQ(um.groupingLevel(), 2);
    cells.set(1, 5);
    um.endUndoGrouping();
    EXPECT_EQ(um.groupingLevel(), 1);
    runOnePassUndoManager();
    EXPECT_EQ(um.groupingLevel(), 0);
    EXPECT_EQ(um.undoCount(), 3);
    EXPECT_EQ(closed, 3);

    um.undo();
    EXPECT_EQ(cells(), (V{1, 1, 1}));
    um.undo();
    EXPECT_EQ(cells(), (V{1, 1, 0}));
    um.undo();
    EXPECT_EQ(cells(), (V{0, 0, 0}));
}

TEST(UndoManager, UndoClosesTheOpenStepOfThePass)
{
    UndoManager um;
    Cells cells{um};
    cells.set(0, 4);
    EXPECT_TRUE(um.canUndo());
    um.undo();
    EXPECT_EQ(cells(), (V{0, 0, 0}));
    EXPECT_EQ(um.groupingLevel(), 0);
    um.redo();
    EXPECT_EQ(cells(), (V{4, 0, 0}));
}

TEST(UndoManager, ActionNames)
{
    UndoManager um;
    Cells cells{um};
    using N = Cells::Naming;

    // The outermost command names the step first; inner ones only fill an empty name.
    um.setActionNameOnlyIfEmpty(QStringLiteral("Outer"));
    cells.set(0, 1, QStringLiteral("Inner"), N::OnlyIfEmpty);
    um.closeOpenGroups();
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Outer"));

    // setActionName replaces.
    cells.set(0, 2, QStringLiteral("First"));
    cells.set(1, 2, QStringLiteral("Second"));
    um.closeOpenGroups();
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Second"));

    // Undo and redo keep the step's name: OnlyIfEmpty does nothing while they run.
    cells.set(2, 3, QStringLiteral("Shift"), N::None);
    um.setActionName(QStringLiteral("Shift"));
    um.closeOpenGroups();
    UndoManager::Action probe = [&] {
        um.registerUndo(nullptr, probe);
        um.setActionNameOnlyIfEmpty(QStringLiteral("Ignored"));
    };
    um.registerUndo(nullptr, probe);
    um.setActionName(QStringLiteral("Probe"));
    um.closeOpenGroups();
    um.undo();
    EXPECT_EQ(um.redoActionName(), QStringLiteral("Probe"));
    um.redo();
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Probe"));
    um.undo();
    um.undo();
    EXPECT_EQ(um.redoActionName(), QStringLiteral("Shift"));
    EXPECT_EQ(cells(), (V{2, 2, 0}));

    // Naming before anything is registered names this step, never the previous one.
    um.redo();
    um.redo();
    um.setActionNameOnlyIfEmpty(QStringLiteral("Late"));
    cells.set(2, 8, QString(), N::None);
    um.closeOpenGroups();
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Late"));
    um.undo();
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Probe"));

    // A name alone makes no step.
    um.setActionName(QStringLiteral("Nothing"));
    EXPECT_EQ(um.undoMenuItemTitle(), QStringLiteral("Undo Probe"));
    um.closeOpenGroups();
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Probe"));
}

TEST(UndoManager, DisablingRegistrationIsCounted)
{
    UndoManager um;
    Cells cells{um};
    um.disableUndoRegistration();
    um.disableUndoRegistration();
    cells.set(0, 1, QStringLiteral("Hidden"));
    um.enableUndoRegistration();
    EXPECT_FALSE(um.isUndoRegistrationEnabled());
    cells.set(1, 1, QStringLiteral("Hidden"));
    um.enableUndoRegistration();
    EXPECT_TRUE(um.isUndoRegistrationEnabled());
    um.closeOpenGroups();
    EXPECT_FALSE(um.canUndo());
    EXPECT_EQ(um.undoActionName(), QString());

    um.enableUndoRegistration(); // unbalanced: ignored, the count does not go negative
    um.disableUndoRegistration();
    EXPECT_FALSE(um.isUndoRegistrationEnabled());
    um.enableUndoRegistration();

    cells.set(2, 1, QStringLiteral("Shown"));
    um.undo();
    EXPECT_EQ(cells(), (V{1, 1, 0}));
}

TEST(UndoManager, LevelsOfUndo)
{
    UndoManager um;
    Cells cells{um};
    EXPECT_EQ(um.levelsOfUndo(), 0);
    for (int i = 1; i <= 5; ++i) {
        cells.set(0, i);
        um.closeOpenGroups();
    }
    EXPECT_EQ(um.undoCount(), 5); // unlimited

    um.setLevelsOfUndo(2);
    EXPECT_EQ(um.undoCount(), 2);
    cells.set(0, 6);
    um.closeOpenGroups();
    EXPECT_EQ(um.undoCount(), 2);
    um.undo();
    um.undo();
    EXPECT_FALSE(um.canUndo());
    EXPECT_EQ(cells(), (V{4, 0, 0}));
    EXPECT_EQ(um.redoCount(), 2);
    um.setLevelsOfUndo(1);
    EXPECT_EQ(um.redoCount(), 1);
    um.redo();
    EXPECT_EQ(cells(), (V{5, 0, 0}));
}

TEST(UndoManager, RemoveAllActionsWithTarget)
{
    UndoManager um;
    Cells a{um}, b{um};
    a.set(0, 1);
    um.closeOpenGroups();
    a.set(1, 1);
    b.set(1, 1);
    um.closeOpenGroups();
    b.set(2, 1);
    um.closeOpenGroups();
    a.set(2, 1); // still open

    um.removeAllActionsWithTarget(&a);
    um.removeAllActionsWithTarget(nullptr); // no-op
    um.closeOpenGroups();
    EXPECT_EQ(um.undoCount(), 2);
    um.undo();
    um.undo();
    EXPECT_FALSE(um.canUndo());
    EXPECT_EQ(a(), (V{1, 1, 1}));
    EXPECT_EQ(b(), (V{0, 0, 0}));

    um.removeAllActionsWithTarget(&b);
    EXPECT_FALSE(um.canRedo());
}

TEST(UndoManager, TargetRemovedWhileItsStepIsUndone)
{
    UndoManager um;
    const int gone = 0, stays = 0;
    QStringList log;
    um.registerUndo(&stays, [&] { log << QStringLiteral("stays"); });
    um.registerUndo(&gone, [&] { log << QStringLiteral("gone"); });
    um.registerUndo(&stays, [&] {
        log << QStringLiteral("remover");
        um.removeAllActionsWithTarget(&gone); // e.g. the object was destroyed by this undo
    });
    um.undo();
    EXPECT_EQ(log, (QStringList{"remover", "stays"}));
}

TEST(UndoManager, RemoveAllActionsKeepsOpenGroupsBalanced)
{
    UndoManager um;
    Cells cells{um};
    cells.set(0, 1);
    um.closeOpenGroups();
    um.undo();
    cells.set(1, 1);
    um.closeOpenGroups();
    um.beginUndoGrouping();
    cells.set(2, 1, QStringLiteral("Dropped"));
    um.removeAllActions();
    EXPECT_FALSE(um.canUndo());
    EXPECT_FALSE(um.canRedo());
    cells.set(2, 2, QStringLiteral("Kept"), Cells::Naming::OnlyIfEmpty);
    um.endUndoGrouping();
    um.closeOpenGroups();
    EXPECT_EQ(um.undoCount(), 1);
    EXPECT_EQ(um.undoActionName(), QStringLiteral("Kept"));
    um.undo();
    EXPECT_EQ(cells(), (V{0, 1, 1}));
}

TEST(UndoManager, MisuseIsReportedNotFatal)
{
    UndoManager um;
    Cells cells{um};
    um.endUndoGrouping(); // nothing open
    EXPECT_EQ(um.groupingLevel(), 0);

    um.beginUndoGrouping();
    cells.set(0, 1);
    um.undo(); // inside an open explicit group: refused
    EXPECT_EQ(cells(), (V{1, 0, 0}));
    um.endUndoGrouping();
    um.undo();
    EXPECT_EQ(cells(), (V{0, 0, 0}));

    // Undo or redo from inside an undo action is refused; unbalanced groups are closed.
    int runs = 0;
    um.registerUndo(nullptr, [&] {
        ++runs;
        um.undo();
        um.redo();
        um.beginUndoGrouping();
    });
    um.undo();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(um.groupingLevel(), 0);
    EXPECT_FALSE(um.canUndo());
}

TEST(UndoManager, SignalsAndStateAroundUndoAndRedo)
{
    UndoManager um;
    QStringList log;
    QObject::connect(&um, &UndoManager::willUndo, [&] { log << QStringLiteral("willUndo"); });
    QObject::connect(&um, &UndoManager::didUndo, [&] { log << QStringLiteral("didUndo"); });
    QObject::connect(&um, &UndoManager::willRedo, [&] { log << QStringLiteral("willRedo"); });
    QObject::connect(&um, &UndoManager::didRedo, [&] { log << QStringLiteral("didRedo"); });
    int checkpoints = 0, opened = 0;
    QObject::connect(&um, &UndoManager::checkpoint, [&] { ++checkpoints; });
    QObject::connect(&um, &UndoManager::didOpenUndoGroup, [&] { ++opened; });

    std::function<void()> toggle = [&] {
        log << (um.isUndoing()   ? QStringLiteral("undoing")
                : um.isRedoing() ? QStringLiteral("redoing")
                                 : QStringLiteral("neither"));
        um.registerUndo(nullptr, toggle);
    };
    um.setGroupsByEvent(false);
    um.beginUndoGrouping();
    um.registerUndo(nullptr, toggle);
    um.beginUndoGrouping();
    um.endUndoGrouping();
    um.endUndoGrouping();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(checkpoints, 4);

    um.undo();
    um.redo();
    EXPECT_EQ(log,
              (QStringList{"willUndo", "undoing", "didUndo", "willRedo", "redoing", "didRedo"}));
    EXPECT_FALSE(um.isUndoing());
    EXPECT_FALSE(um.isRedoing());
    EXPECT_EQ(opened, 1); // undo and redo collect their steps without opening groups
}

TEST(UndoManager, EmptyStepsAreDropped)
{
    UndoManager um;
    um.beginUndoGrouping();
    um.endUndoGrouping();
    um.closeOpenGroups();
    EXPECT_FALSE(um.canUndo());

    // A step whose actions register nothing leaves no redo step.
    int runs = 0;
    um.registerUndo(nullptr, [&] { ++runs; });
    um.undo();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(um.canRedo());
    EXPECT_FALSE(um.canUndo());
}
