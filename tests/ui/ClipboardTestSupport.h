#pragma once
// Document windows for the clipboard, picture and drop tests: label documents of 600 by 400
// points in shown windows, objects added straight to the document, commands chosen through
// the window's menu, picture prompts answered by a fake, and picture files written on demand.

#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CDDColor.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "CFTText.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "FTComponentFactory.h"
#include "FTDocumentTypes.h"
#include "MainMenu.h"
#include "PicturePrompts.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace cliptest {

class FakePicturePrompts : public lw::PicturePrompts
{
public:
    QList<QUrl> files;
    QStringList refusals;
    QList<QUrl> askPictureFiles(QWidget *) override { return files; }
    void showRefusal(QWidget *, const QString &message, const QString &) override
    {
        refusals << message;
    }
};

// Windows close without questions.
class QuietDocumentPrompts : public lw::DocumentPrompts
{
public:
    SaveChangesAnswer askSaveChanges(QWidget *, const QString &) override
    {
        return SaveChangesAnswer::DontSave;
    }
    void showError(QWidget *, const QString &, const QString &) override {}
};

class ClipboardFixture : public ::testing::Test
{
protected:
    struct Window {
        std::unique_ptr<lw::CADocument> document;
        std::unique_ptr<lw::CAMainWindowController> controller;
        // The window goes before its document.
        ~Window() { controller.reset(); }
    };

    void SetUp() override
    {
        lw::ApplicationServices::install();
        lw::PicturePrompts::setShared(&prompts);
        lw::DocumentPrompts::setShared(&documentPrompts);
        window = openWindow();
    }
    void TearDown() override
    {
        windows.clear();
        lw::PicturePrompts::setShared(nullptr);
        lw::DocumentPrompts::setShared(nullptr);
    }

    // A new untitled label document of 600 by 400 points in a shown window.
    lw::CAMainWindowController *openWindow()
    {
        auto owned = std::make_unique<Window>();
        Window &w = *owned;
        w.document = std::make_unique<lw::CADocument>(lw::documentTypeLabel);
        lw::CFTCoreDoc *doc = w.document->ftDocument();
        doc->SetLabelSizeX(600.0);
        doc->SetLabelSizeY(400.0);
        doc->SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc->mCornerRadius = 0.0;
        doc->mFoldLines.clear();
        w.document->undoManager().removeAllActions();
        w.controller = std::make_unique<lw::CAMainWindowController>(w.document.get());
        w.controller->window()->resize(900, 650);
        w.controller->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.controller->window()));
        windows.push_back(std::move(owned));
        return w.controller.get();
    }

    lw::CADocument &documentOf(lw::CAMainWindowController *w) const { return *w->document(); }
    lw::UndoManager &undo(lw::CAMainWindowController *w = nullptr) const
    {
        return (w ? w : window)->document()->undoManager();
    }
    lw::CFTCoreDoc::ComponentList objects(lw::CAMainWindowController *w = nullptr) const
    {
        return (w ? w : window)->ftView()->GetCurrentComponents();
    }

    // The menu validates before it runs a command, as a shortcut does; then the event pass ends.
    bool choose(const QString &selector, lw::CAMainWindowController *w = nullptr)
    {
        w = w ? w : window;
        QAction *action = w->mainMenu()->action(selector, -1);
        EXPECT_NE(action, nullptr) << selector.toStdString();
        if (!action || !w->router()->validate(action)) {
            return false;
        }
        action->trigger();
        w->document()->undoManager().closeOpenGroups();
        return true;
    }

    lw::CFTFilledBasicShape *addBox(double x, double y, double w, double h, QColor fill,
                                    int type = 1, lw::CAMainWindowController *in = nullptr)
    {
        auto *box = new lw::CFTFilledBasicShape(x, y, w, h, nullptr);
        box->setType(type);
        box->SetFilled(true);
        const lw::CDDColor colour(fill);
        box->SetFillColor(&colour);
        (in ? in : window)->ftDocument()->AddObject(box, 0, false, false);
        return box;
    }
    // A text object of the kind the application reads and writes (an address text).
    lw::CFTText *addText(double x, double y, const QString &text)
    {
        auto *object = dynamic_cast<lw::CFTText *>(
            lw::FTComponentFactory::make(lw::kClassIDAddressText, nullptr));
        EXPECT_NE(object, nullptr);
        if (!object) {
            return nullptr;
        }
        object->SetOrigin(x, y);
        object->setNeedAutoExpand(true);
        object->SetString(lw::CDDString(text));
        object->ExpandByText();
        window->ftDocument()->AddObject(object, 0, false, false);
        return object;
    }

    // A PNG of one colour at 72 dpi (a pixel is a point) in the test's folder.
    QString pictureFile(const QString &name, QSize size, QColor colour = Qt::blue,
                        const QString &subfolder = QString()) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        const QString folder = QDir(files.path()).filePath(subfolder);
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    FakePicturePrompts prompts;
    QuietDocumentPrompts documentPrompts;
    QTemporaryDir files;
    std::vector<std::unique_ptr<Window>> windows;
    lw::CAMainWindowController *window = nullptr;
};

} // namespace cliptest
