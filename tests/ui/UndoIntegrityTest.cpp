// Undo as a user leans on it: each example document opened in a window, a seeded run of a few
// hundred edits through the window's mouse, keys and menu items, then every step undone; the
// document's record must be the one it was opened with. A click into an address block without
// typing leaves no step and, once something else is chosen, the block as it was.

#include "ActionRouter.h"
#include "CFTAAddressPanel.h"
#include "ApplicationServices.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "ObjectCommands.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

using namespace lw;

namespace {

class UndoIntegrityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ApplicationServices::install();
        CCMainWindowController::resetUntitledNumbering();
    }
    void TearDown() override
    {
        window.reset();
        document.reset();
    }

    void open(const QString &name)
    {
        const QString copy = QDir(dir.path()).filePath(name);
        ASSERT_TRUE(QFile::copy(
            QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../examples")).absoluteFilePath(name), copy));
        document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
        QString error;
        ASSERT_TRUE(document->readFromPath(copy, &error)) << error.toStdString();
        document->undoManager().removeAllActions();
        window = std::make_unique<CAMainWindowController>(document.get());
        window->window()->resize(900, 600);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    }

    UndoManager &undo() const { return document->undoManager(); }
    CFTCoreView *view() const { return window->ftView(); }
    CADocView *canvas() const { return window->docView(); }

    std::vector<CFTComponent *> objectsHere() const
    {
        const ObjectPlace place = window->commandSet<ObjectCommands>()->currentPlace();
        return document->ftDocument()->GetComponents(place.side, place.background, place.master);
    }
    // Ends the pass as the event loop would: an editor left open is closed, the step ends.
    void settle()
    {
        for (CFTComponent *object : objectsHere()) {
            if (object->isEditing()) {
                object->endEditText();
            }
        }
        undo().closeOpenGroups();
    }
    void chooseMenu(const QString &selector)
    {
        if (QAction *action = window->mainMenu()->action(selector, -1)) {
            if (window->router()->validate(action)) {
                action->trigger();
            }
        }
    }
    void chooseBound(const QString &title)
    {
        for (QAction *action : window->window()->menuBar()->findChildren<QAction *>()) {
            if (action->text() == title) {
                if (action->isEnabled()) {
                    action->trigger();
                }
                return;
            }
        }
    }
    QPoint pointOf(CFTComponent *object) const
    {
        const QRectF bounds = object->GetNSBoundRect();
        return canvas()->widgetPointForPagePoint(bounds.center()).toPoint();
    }

    // One edit picked by the generator; returns a short name for the trace.
    std::string edit(std::mt19937 &random)
    {
        const std::vector<CFTComponent *> objects = objectsHere();
        auto pick = [&]() -> CFTComponent * {
            if (objects.empty()) {
                return nullptr;
            }
            return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
        };
        const int kind = std::uniform_int_distribution<int>(0, 17)(random);
        switch (kind) {
        case 0:
        case 1:
            if (CFTComponent *object = pick()) {
                QTest::mouseClick(canvas(), Qt::LeftButton,
                                  kind == 1 ? Qt::ShiftModifier : Qt::NoModifier, pointOf(object));
            }
            return "click";
        case 2:
        case 3:
            if (CFTComponent *object = pick()) {
                const QPoint start = pointOf(object);
                const QPoint offset(std::uniform_int_distribution<int>(-40, 40)(random),
                                    std::uniform_int_distribution<int>(-40, 40)(random));
                QTest::mouseMove(canvas(), start);
                QTest::mousePress(canvas(), Qt::LeftButton, {}, start);
                for (int step = 1; step <= 4; ++step) {
                    QTest::mouseMove(canvas(), start + offset * step / 4);
                }
                QTest::mouseRelease(canvas(), Qt::LeftButton, {}, start + offset);
            }
            return "drag";
        case 4: {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            QTest::keyClick(canvas(), keys[std::uniform_int_distribution<int>(0, 3)(random)],
                            (random() % 2) ? Qt::ShiftModifier : Qt::NoModifier);
            return "nudge";
        }
        case 5:
            chooseMenu(QStringLiteral("selectAll:"));
            return "select all";
        case 6:
            // Doubling without end would make the run slow, not more searching.
            if (objects.size() < 40) {
                chooseMenu(QStringLiteral("duplicate:"));
            }
            return "duplicate";
        case 7:
            if (view()->selection().size() < objects.size()) {
                chooseMenu(QStringLiteral("delete:"));
            }
            return "delete";
        case 8:
            chooseMenu(QStringLiteral("selectedOrderFront:"));
            return "to front";
        case 9:
            chooseMenu(QStringLiteral("selectedOrderBack:"));
            return "to back";
        case 10:
            chooseMenu((random() % 2) ? QStringLiteral("selectedStepFront:")
                                      : QStringLiteral("selectedStepBack:"));
            return "step";
        case 11:
            chooseBound(QStringLiteral("Group"));
            return "group";
        case 12:
            chooseBound(QStringLiteral("Ungroup"));
            return "ungroup";
        case 13: {
            static const char *titles[] = {"Left Edges", "Top Edges", "Right Edges",
                                           "Bottom Edges"};
            chooseBound(QString::fromLatin1(titles[random() % 4]));
            return "align";
        }
        case 14:
            chooseBound(QStringLiteral("Center Horizontally"));
            return "centre";
        case 15:
            chooseMenu(QStringLiteral("combineToAddressPanel:"));
            return "combine";
        case 16:
            chooseMenu(QStringLiteral("splitToAddressFields:"));
            return "split";
        default:
            // Some objects stay, so that the run goes on with something to edit.
            if (view()->selection().size() < objects.size()) {
                chooseMenu(QStringLiteral("sendToOtherLayer:"));
            }
            return "other layer";
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<CADocument> document;
    std::unique_ptr<CAMainWindowController> window;
};

TEST_F(UndoIntegrityTest, EveryEditUndoneGivesBackTheDocumentAsOpened)
{
    const struct {
        const char *example;
        unsigned seed;
        int edits;
    } cases[] = {
        {"envelope-10.lwdoc", 1, 300},
        {"address-labels-5163.lwdoc", 2, 300},
        {"postcard.lwdoc", 3, 300},
        {"barcode-sheet.lwdoc", 4, 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.example) + " seed " + std::to_string(c.seed));
        open(QString::fromLatin1(c.example));
        if (HasFatalFailure()) {
            return;
        }
        canvas()->grab();
        settle();
        const QByteArray before = document->dataOfDocument();
        std::mt19937 random(c.seed);
        std::vector<std::string> done;
        int steps = 0;
        for (int i = 0; i < c.edits; ++i) {
            // Few objects left: all of them doubled, so that the run has something to edit.
            if (objectsHere().size() < 3 && i % 2 == 0) {
                chooseMenu(QStringLiteral("selectAll:"));
                chooseMenu(QStringLiteral("duplicate:"));
                done.push_back("duplicate all");
            } else {
                done.push_back(edit(random));
            }
            settle();
            steps = undo().undoCount();
        }
        EXPECT_GT(steps, c.edits / 10);
        while (undo().canUndo()) {
            undo().undo();
        }
        // Nothing selected and drawn, as the document was opened.
        view()->deselectAll();
        canvas()->grab();
        EXPECT_TRUE(document->dataOfDocument() == before);
        window.reset();
        document.reset();
    }
}

TEST_F(UndoIntegrityTest, AClickIntoAnAddressBlockWithoutTypingChangesNothing)
{
    // The click puts the block in edit mode, which shows its empty lines for typing into
    // while it stays selected; once something else is chosen it is as it was opened.
    open(QStringLiteral("envelope-10.lwdoc"));
    ASSERT_FALSE(HasFatalFailure());
    canvas()->grab();
    settle();
    const QByteArray before = document->dataOfDocument();
    int blocks = 0;
    for (CFTComponent *object : objectsHere()) {
        auto *block = dynamic_cast<CFTAAddressPanel *>(object);
        if (!block) {
            continue;
        }
        ++blocks;
        SCOPED_TRACE(blocks);
        const QRectF opened = block->GetNSBoundRect();
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, pointOf(block));
        QTest::mouseClick(canvas(), Qt::LeftButton, {},
                          canvas()->widgetPointForPagePoint(opened.topLeft() + QPointF(10, 6))
                              .toPoint());
        canvas()->grab();
        EXPECT_TRUE(block->isEditing());
        EXPECT_GE(block->GetNSBoundRect().height(), opened.height());
        settle();
        EXPECT_EQ(undo().undoCount(), 0) << undo().undoActionName().toStdString();
        // A click on the bare page below the blocks.
        QTest::mouseClick(canvas(), Qt::LeftButton, {},
                          canvas()->widgetPointForPagePoint({opened.left() + 4, 290}).toPoint());
        canvas()->grab();
        EXPECT_TRUE(view()->selection().empty());
        EXPECT_FALSE(block->isEditMode());
        EXPECT_EQ(block->GetNSBoundRect(), opened);
        EXPECT_TRUE(document->dataOfDocument() == before);
    }
    EXPECT_EQ(blocks, 2);
}

} // namespace
