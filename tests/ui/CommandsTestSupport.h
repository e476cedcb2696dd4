#pragma once
// The window the command tests drive: a label document of 300 by 200 points (unturned, no
// objects unless a test adds them) in a shown document window, with the window's command
// sets reachable and a few helpers to place plain boxes and read the lists.

#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CDDPicture.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "DocumentWindow.h"
#include "FTDocumentTypes.h"
#include "KeyValueMarker.h"
#include "MainMenu.h"
#include "ObjectCommands.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace commandstest {

using List = std::vector<lw::CFTComponent *>;

class CommandsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        lw::ApplicationServices::install();
        lw::CCMainWindowController::resetUntitledNumbering();
        document = std::make_unique<lw::CADocument>(lw::documentTypeLabel);
        lw::CFTCoreDoc *doc = document->ftDocument();
        doc->SetLabelSizeX(300.0);
        doc->SetLabelSizeY(200.0);
        doc->SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc->mCornerRadius = 0.0;
        doc->mFoldLines.clear();
        for (const bool background : {false, true}) {
            for (lw::CFTComponent *object : List(doc->GetComponents(0, background, false))) {
                doc->DeleteObject(object, 0, background, false);
            }
        }
        document->undoManager().removeAllActions();
        window = std::make_unique<lw::CAMainWindowController>(document.get());
        window->window()->resize(900, 600);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    }

    void TearDown() override
    {
        window.reset();
        document.reset();
    }

    lw::CFTCoreDoc *doc() const { return document->ftDocument(); }
    lw::CFTCoreView *view() const { return window->ftView(); }
    lw::UndoManager &undo() const { return document->undoManager(); }
    lw::ObjectCommands *objects() const { return window->commandSet<lw::ObjectCommands>(); }

    // A plain box on page 0, owned by the document.
    lw::CFTFilledBasicShape *box(double x, double y, double w, double h, bool background = false)
    {
        auto *shape = new lw::CFTFilledBasicShape(x, y, w, h, &doc()->mDefComponentBox);
        doc()->AddObject(shape, 0, background, false);
        return shape;
    }
    // A grey picture on page 0, merged from `source`, selected alone
    // as a click would leave it.
    lw::CFTPicture *selectedMergedPicture(lw::pictureSource source)
    {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::gray);
        auto *picture = new lw::CFTPicture(lw::CDDPicture(lw::CDDPictureImage::fromImage(image)));
        picture->SetOrigin(10, 10);
        picture->SetSize(50, 50);
        doc()->AddObject(picture, 0, false, false);
        picture->setPictureSourceState(true);
        picture->setPictureSource(source);
        selectOnly({picture});
        window->selectionChanged();
        return picture;
    }
    List list(bool background = false) const { return doc()->GetComponents(0, background, false); }
    void selectOnly(const List &objects)
    {
        view()->deselectAll();
        for (lw::CFTComponent *object : objects) {
            view()->select(object);
        }
    }
    // Ends the step of this pass, as the event loop would.
    void endStep() { undo().closeOpenGroups(); }
    void undoStep()
    {
        endStep();
        undo().undo();
    }
    void redoStep()
    {
        endStep();
        undo().redo();
    }
    QString stepName()
    {
        endStep();
        return undo().undoActionName();
    }

    QAction *item(const QString &selector, int tag = -1) const
    {
        QAction *action = window->mainMenu()->action(selector, tag);
        EXPECT_NE(action, nullptr) << selector.toStdString();
        return action;
    }
    bool enabled(const QString &selector) const
    {
        QAction *action = item(selector);
        return action && window->router()->validate(action);
    }
    // The menu validates before it runs a command, as a shortcut does.
    void choose(const QString &selector)
    {
        QAction *action = item(selector);
        ASSERT_NE(action, nullptr);
        window->router()->validate(action);
        action->trigger();
    }
    // A bound item of the menu bar by its title.
    QAction *boundItem(const QString &title) const
    {
        for (QAction *action : window->window()->menuBar()->findChildren<QAction *>()) {
            if (action->text() == title) {
                return action;
            }
        }
        return nullptr;
    }

    std::unique_ptr<lw::CADocument> document;
    std::unique_ptr<lw::CAMainWindowController> window;
};

} // namespace commandstest
