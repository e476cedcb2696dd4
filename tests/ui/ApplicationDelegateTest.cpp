// The application's launch and life with windows: the start-up rule, documents from the command
// line and Open Recent, recovery of untitled documents after an abnormal end, the application's
// own menu commands, and quitting with unsaved changes.
#include "ActionRouter.h"
#include "ApplicationDelegate.h"
#include "ApplicationServices.h"
#include "AutosaveStore.h"
#include "CADocView.h"
#include "CAMainWindowController.h"
#include "CADocument.h"
#include "CCFieldEditorWidget.h"
#include "CCLayoutManager.h"
#include "CDDText.h"
#include "CFTAAddressPanel.h"
#include "AComponent.h"
#include "Person.h"
#include "CFTCoreView.h"
#include "CFTText.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "RecentDocuments.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace lw;

namespace {

QString sourcePathApplicationDelegate(const QString &relative)
{
    return QDir(QStringLiteral(LW_TEST_DATA_DIR "/../..")).absoluteFilePath(relative);
}

class QuietPrompts : public DocumentPrompts
{
public:
    bool openAutosaved = true;
    SaveChangesAnswer saveChanges = SaveChangesAnswer::Cancel;
    QStringList asked;
    QStringList errors;

    SaveChangesAnswer askSaveChanges(QWidget *, const QString &name) override
    {
        asked << QStringLiteral("save changes to ") + name;
        return saveChanges;
    }
    QString askSavePath(QWidget *, const QString &, const QString &) override { return {}; }
    QStringList askOpenPaths(QWidget *, const QString &) override { return {}; }
    void showError(QWidget *, const QString &message, const QString &) override
    {
        errors << message;
    }
    bool askRevert(QWidget *, const QString &) override { return false; }
    bool askOverwriteChangedFile(QWidget *, const QString &) override { return false; }
    bool askOpenAutosaved() override
    {
        asked << QStringLiteral("open autosaved");
        return openAutosaved;
    }
};

// A pass of the event loop, so that closed windows are deleted and leave the controller.
void settleApplicationDelegate()
{
    for (int i = 0; i < 3; ++i) {
        lwtest::runOnePass();
    }
}

class ApplicationDelegateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationServices::install();
        DocumentPrompts::setShared(&prompts);
        CCMainWindowController::resetUntitledNumbering();
        CAEnvironment::setStartingDocument(0);
        CAEnvironment::sharedEnvironment().setLoadAutoSavedFiles(true);
        RecentDocuments::shared().clear();
        for (const QString &copy : AutosaveStore::pendingCopies()) {
            AutosaveStore::discard(copy);
        }
        delegate = std::make_unique<ApplicationDelegate>(controller);
    }
    void TearDown() override
    {
        delegate.reset();
        controller.removeAllDocuments();
        DocumentPrompts::setShared(nullptr);
        UserDefaults::shared().remove(QStringLiteral("FTStartingDocument"));
    }

    QString copyOfExample(const QString &name)
    {
        const QString to = QDir(dir.path()).filePath(name);
        QDir().mkpath(to);
        const QString from = sourcePathApplicationDelegate(QStringLiteral("examples/") + name);
        for (const QString &file : QDir(from).entryList(QDir::Files)) {
            QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file));
        }
        return to;
    }

    QuietPrompts prompts;
    QTemporaryDir dir;
    CADocumentController controller;
    std::unique_ptr<ApplicationDelegate> delegate;
};

} // namespace

TEST_F(ApplicationDelegateTest, WithoutDocumentsTheStartingSettingChoosesTheUntitledDocument)
{
    struct Case {
        int starting;
        documentType type;
    };
    // No assistant yet: 0 makes a label document like 1.
    const Case cases[] = {{0, documentTypeLabel},
                          {1, documentTypeLabel},
                          {2, documentTypeEnvelope},
                          {3, documentTypePostcard}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.starting);
        delegate.reset();
        controller.removeAllDocuments();
        CAEnvironment::setStartingDocument(c.starting);
        delegate = std::make_unique<ApplicationDelegate>(controller);
        ASSERT_EQ(delegate->launch({}), 1);
        ASSERT_EQ(delegate->windows().size(), 1);
        CAMainWindowController *window = delegate->windows().first();
        EXPECT_EQ(window->document()->documentType(), std::optional<int>(c.type));
        EXPECT_TRUE(window->window()->windowTitle().startsWith(QStringLiteral("Untitled")));
        EXPECT_FALSE(window->document()->isDocumentEdited());
        EXPECT_TRUE(window->window()->isVisible());
    }
}

TEST_F(ApplicationDelegateTest, DocumentsFromTheCommandLineOpenOnceAndJoinOpenRecent)
{
    const QString envelope = copyOfExample(QStringLiteral("envelope-10.lwdoc"));
    const QString postcard = copyOfExample(QStringLiteral("postcard.lwdoc"));
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("gone.lwdoc"));
    EXPECT_EQ(delegate->launch({envelope, missing, postcard}), 2);
    EXPECT_EQ(delegate->windows().size(), 2);
    EXPECT_EQ(controller.documents().size(), 2);
    // The missing one is reported, and no untitled document replaces the others.
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().contains(QStringLiteral("gone.lwdoc")));
    EXPECT_EQ(RecentDocuments::shared().list(), (QStringList{postcard, envelope}));

    // Opening an open document brings its window forward instead of a second copy.
    EXPECT_EQ(delegate->openDocument(envelope), delegate->windows().first());
    EXPECT_EQ(delegate->windows().size(), 2);

    // File > Open Recent lists both; choosing one after its window closed opens it again.
    CAMainWindowController *first = delegate->windows().first();
    QMenu *recent = first->mainMenu()->recentDocumentsMenu();
    emit recent->aboutToShow();
    QStringList titles;
    QAction *envelopeItem = nullptr;
    for (QAction *action : recent->actions()) {
        titles << action->text();
        if (action->text() == QStringLiteral("envelope-10")) {
            envelopeItem = action;
        }
    }
    EXPECT_EQ(titles.mid(0, 2), (QStringList{QStringLiteral("postcard"),
                                             QStringLiteral("envelope-10")}));
    ASSERT_NE(envelopeItem, nullptr);
    ASSERT_TRUE(first->close());
    settleApplicationDelegate();
    EXPECT_EQ(controller.documents().size(), 1);
    CAMainWindowController *other = delegate->windows().first();
    QMenu *otherRecent = other->mainMenu()->recentDocumentsMenu();
    emit otherRecent->aboutToShow();
    for (QAction *action : otherRecent->actions()) {
        if (action->text() == QStringLiteral("envelope-10")) {
            ASSERT_TRUE(other->router()->validate(action));
            action->trigger();
            break;
        }
    }
    settleApplicationDelegate();
    EXPECT_EQ(delegate->windows().size(), 2);
    EXPECT_EQ(controller.documents().size(), 2);
}

TEST_F(ApplicationDelegateTest, UntitledDocumentsLeftByACrashAreRecoveredOnceAsked)
{
    delegate.reset();
    for (const bool openFiles : {true, false}) {
        SCOPED_TRACE(openFiles);
        // A run that ended without closing its untitled postcard.
        {
            CADocument postcard(documentTypePostcard);
            ASSERT_TRUE(AutosaveStore::writeCopy(postcard, AutosaveStore::newCopyPath()));
        }
        // The next run: its own controller asks once.
        CAEnvironment::sharedEnvironment().setLoadAutoSavedFiles(true);
        CADocumentController run;
        ApplicationDelegate next(run);
        prompts.asked.clear();
        prompts.openAutosaved = openFiles;

        EXPECT_EQ(next.launch({}), 1);
        EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("open autosaved")});
        ASSERT_EQ(next.windows().size(), 1);
        CAMainWindowController *window = next.windows().first();
        if (openFiles) {
            // The recovered postcard: untitled, with changes still to save.
            EXPECT_EQ(window->document()->documentType(),
                      std::optional<int>(documentTypePostcard));
            EXPECT_TRUE(window->document()->filePath().isEmpty());
            EXPECT_TRUE(window->document()->isDocumentEdited());
            EXPECT_EQ(AutosaveStore::pendingCopies().size(), 1);
            // Closing without saving lets the copy go.
            prompts.saveChanges = DocumentPrompts::SaveChangesAnswer::DontSave;
            EXPECT_TRUE(window->close());
            settleApplicationDelegate();
            EXPECT_TRUE(next.windows().isEmpty());
            EXPECT_TRUE(run.documents().isEmpty());
        } else {
            // "New Blank": a fresh document and the copies are gone.
            EXPECT_EQ(window->document()->documentType(), std::optional<int>(documentTypeLabel));
        }
        EXPECT_TRUE(AutosaveStore::pendingCopies().isEmpty());
    }
}

TEST_F(ApplicationDelegateTest, AutosaveWritesRecoveryCopiesOfUntitledDocumentsOnly)
{
    const QString envelope = copyOfExample(QStringLiteral("envelope-10.lwdoc"));
    ASSERT_EQ(delegate->launch({envelope}), 1);
    CAMainWindowController *untitled = delegate->newDocument(2);
    ASSERT_NE(untitled, nullptr);
    delegate->autosaveDocuments();
    // Nothing changed yet: nothing written.
    EXPECT_TRUE(AutosaveStore::pendingCopies().isEmpty());

    untitled->document()->setShowLayoutElements(false);
    UndoManager &undo = untitled->document()->undoManager();
    undo.beginUndoGrouping();
    undo.registerUndo(untitled->document(), [] {});
    undo.endUndoGrouping();
    undo.closeOpenGroups();
    delegate->autosaveDocuments();
    ASSERT_EQ(AutosaveStore::pendingCopies().size(), 1);
    EXPECT_EQ(untitled->autosaveCopyPath(), AutosaveStore::pendingCopies().first());
    EXPECT_TRUE(untitled->document()->filePath().isEmpty());
    EXPECT_TRUE(untitled->document()->isDocumentEdited());
}

TEST_F(ApplicationDelegateTest, TheApplicationCommandsAndQuitting)
{
    ASSERT_EQ(delegate->launch({}), 1);
    CAMainWindowController *first = delegate->windows().first();
    // New Envelope (tag 1) from the File menu of the first window goes to the application.
    QAction *newEnvelope = first->mainMenu()->action(QStringLiteral("newDocument:"), 1);
    ASSERT_NE(newEnvelope, nullptr);
    ASSERT_TRUE(first->router()->validate(newEnvelope));
    newEnvelope->trigger();
    ASSERT_EQ(delegate->windows().size(), 2);
    CAMainWindowController *second = delegate->windows().last();
    EXPECT_EQ(second->document()->documentType(), std::optional<int>(documentTypeEnvelope));
    EXPECT_EQ(second->window()->windowTitle(), QStringLiteral("Untitled 2[*]"));

    // Quit asks for the changed document only; Cancel keeps everything open.
    second->document()->updateChangeCountDone();
    prompts.saveChanges = DocumentPrompts::SaveChangesAnswer::Cancel;
    EXPECT_FALSE(delegate->terminate());
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("save changes to Untitled 2")});
    settleApplicationDelegate();
    EXPECT_EQ(delegate->windows().size(), 1);

    prompts.saveChanges = DocumentPrompts::SaveChangesAnswer::DontSave;
    EXPECT_TRUE(delegate->terminate());
    settleApplicationDelegate();
    EXPECT_TRUE(delegate->windows().isEmpty());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(ApplicationDelegateTest, ANewTextGrowsWithWhatIsTypedIntoIt)
{
    CAMainWindowController *window = delegate->newDocument(2);
    ASSERT_NE(window, nullptr);
    window->window()->resize(900, 600);
    window->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    CADocView *canvas = window->docView();
    CFTCoreView *view = window->ftView();
    const size_t before = view->GetCurrentComponents().size();

    // The text tool makes an empty text and edits it at once.
    view->setTool(1);
    const QPoint at = canvas->widgetPointForPagePoint(QPointF(40.0, 40.0)).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    const CFTCoreView::ComponentList objects = view->GetCurrentComponents();
    ASSERT_EQ(objects.size(), before + 1);
    auto *text = dynamic_cast<CFTText *>(objects.back());
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isEditing());
    CCFieldEditorWidget *widget = window->fieldEditorWidget();
    ASSERT_EQ(CDDText::sharedEditor()->view(), widget);
    const double emptyWidth = text->GetSizeX();

    QTest::keyClicks(widget, QStringLiteral("Helo wrld"));
    canvas->grab(); // draws the edited text, as the screen does after each key
    CCLayoutManager *layout = CDDText::sharedEditor()->layoutManager();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->lineFragments().size(), 1u) << "the typed text wraps";
    EXPECT_GT(text->GetSizeX(), emptyWidth + 20.0);
    EXPECT_GE(CDDText::sharedEditor()->frame().width() + 0.5, text->GetSizeX() - 1.0);
    // The editor's widget grew with the text, so all of it shows.
    EXPECT_GT(widget->width(), 40);

    text->endEditText();
    EXPECT_EQ(text->GetTextData(), QStringLiteral("Helo wrld"));
}

// A new, empty address block takes typing as a block with text does: a double click on a
// field, the typed first name, Tab to the last name, Enter; what was typed shows in the block
// and is the current recipient's.
TEST_F(ApplicationDelegateTest, TypingIntoANewAddressBlockFillsItAndTheRecipient)
{
    AComponent::install();
    CAMainWindowController *window = delegate->newDocument(0);
    ASSERT_NE(window, nullptr);
    window->window()->resize(900, 600);
    window->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    CFTCoreView *view = window->ftView();
    const size_t before = view->GetCurrentComponents().size();
    QAction *recipient = window->mainMenu()->action(QStringLiteral("addressTo:"));
    ASSERT_NE(recipient, nullptr);
    ASSERT_TRUE(window->router()->validate(recipient));
    recipient->trigger();
    ASSERT_EQ(view->GetCurrentComponents().size(), before + 1);
    auto *block = dynamic_cast<CFTAAddressPanel *>(view->GetCurrentComponents().back());
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(window->document()->currentPerson(true), nullptr) << "a fresh block, nobody yet";

    CADocView *canvas = window->docView();
    const QPoint at = canvas->widgetPointForPagePoint(
                                QPointF(block->GetOriginX() + 12.0, block->GetOriginY() + 6.0))
                          .toPoint();
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, at);
    ASSERT_TRUE(block->isEditing()) << "the double click edits the field under it";
    CCFieldEditorWidget *widget = window->fieldEditorWidget();
    QTest::keyClicks(widget, QStringLiteral("Ann"));
    QTest::keyClick(widget, Qt::Key_Tab);
    ASSERT_TRUE(block->isEditing()) << "Tab goes on to the next field";
    QTest::keyClicks(widget, QStringLiteral("Lee"));
    QTest::keyClick(widget, Qt::Key_Enter);
    EXPECT_FALSE(block->isEditing());

    const CFTText *first = block->getAddressComponentWithTextCategory(textCategoryFirstName);
    const CFTText *last = block->getAddressComponentWithTextCategory(textCategoryLastName);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->GetTextData(), QStringLiteral("Ann"));
    EXPECT_EQ(last->GetTextData(), QStringLiteral("Lee"));
    const Person *person = window->document()->currentPerson(true);
    ASSERT_NE(person, nullptr) << "the typed name is the recipient's";
    EXPECT_EQ(person->stringValue(kABFirstNameProperty), QStringLiteral("Ann"));
    EXPECT_EQ(person->stringValue(kABLastNameProperty), QStringLiteral("Lee"));
}
