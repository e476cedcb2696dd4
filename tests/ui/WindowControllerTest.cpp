// The document window as a user meets it: opening, the menu items its controller validates
// through the window's action chain, a drag undone and redone through the Edit menu, saving
// (untitled, failed, at close), reverting, the selected objects' properties written as one undo
// step, and the saved record read back by Python's plistlib.
// Questions go to fake prompts; no modal loop runs.
#include "MouseGestures.h"
#include "ZipPackage.h"
#include "DocumentFiles.h"
#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "CADocView.h"
#include "AutosaveStore.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CCDocScrollView.h"
#include "CCFieldEditorWidget.h"
#include "CCRulerView.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTAAddressPanel.h"
#include "CFTText.h"
#include "CFTAView.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "CFTTextExt.h"
#include "CommandLine.h"
#include "CFTFilledBasicShape.h"
#include "IArrayController.h"
#include "KeyValueObserver.h"
#include "ValueTransformers.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "MenuMnemonics.h"
#include "Strings.h"
#include "PageCommands.h"
#include "TextFormats.h"
#include "TextStorage.h"
#include "UndoManager.h"
#include "WindowCommandSet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace lw;

namespace {

// The data folder macro is joined with "/../..", so relative names are resolved two levels above
// the test data. The ".." parts stay in the returned path, because absoluteFilePath does not clean
// them; the file system resolves them when the path is opened.
QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(LW_TEST_DATA_DIR "/../..")).absoluteFilePath(relative);
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that compare two
// results therefore compare contents, not existence.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of a document: one file, or a package folder of an earlier version.
bool copyFolder(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite, so the target name must still be free. Tests that copy the
    // same example several times give each copy its own name in the temporary folder.
    if (QFileInfo(from).isFile()) {
        return QFile::copy(from, to);
    }
    QDir().mkpath(to);
    // Just the files directly inside the folder are copied; subfolders are left behind. The first
    // file that fails to copy ends the loop with false, and files copied before it stay in the
    // target.
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) {
            return false;
        }
    }
    return true;
}

// Answers every question as told and writes down what was asked.
class FakePromptsWindowController : public DocumentPrompts
{
public:
    // The answer defaults to Cancel, so a test that closes a changed window without choosing an
    // answer keeps the window open and the file as it was.
    SaveChangesAnswer saveChanges = SaveChangesAnswer::Cancel;
    // An empty path stands for a cancelled save panel. Tests set it to let a save go through and
    // clear it again to look at the question alone.
    QString savePath;
    bool revert = true;
    bool overwrite = false;
    bool openAutosaved = true;
    // Questions are noted in the order asked, as a fixed phrase plus the document's name. Tests
    // compare the whole list, so an extra or repeated question fails them too; a changed phrase
    // here must be changed in the tests as well.
    QStringList asked;
    QStringList errors;

    SaveChangesAnswer askSaveChanges(QWidget *, const QString &name) override
    {
        asked << QStringLiteral("save changes to ") + name;
        return saveChanges;
    }
    QString askSavePath(QWidget *, const QString &directory, const QString &suggested) override
    {
        asked << QStringLiteral("save as ") + suggested;
        saveDirectory = directory;
        return savePath;
    }
    // The folder the save panel would start in, noted even when the answer is a cancelled panel.
    // SaveAsStartsInTheDocumentsFolder relies on this to read the folder without saving anything.
    QString saveDirectory;
    QStringList askOpenPaths(QWidget *, const QString &) override { return {}; }
    void showError(QWidget *, const QString &message, const QString &reason) override
    {
        // Message and reason are joined into one entry, so the number of entries is the number of
        // failures shown, and a test can check the message with startsWith whatever the reason
        // says.
        errors << message + QStringLiteral(" / ") + reason;
    }
    bool askRevert(QWidget *, const QString &name) override
    {
        asked << QStringLiteral("revert ") + name;
        return revert;
    }
    bool askOverwriteChangedFile(QWidget *, const QString &name) override
    {
        asked << QStringLiteral("overwrite ") + name;
        return overwrite;
    }
    bool askOpenAutosaved() override
    {
        asked << QStringLiteral("open autosaved");
        return openAutosaved;
    }
    bool replaceProtected = false;
    bool askReplaceProtected(QWidget *, const QString &name) override
    {
        asked << QStringLiteral("replace protected ") + name;
        return replaceProtected;
    }
    // Notices are kept apart from errors and questions, since they need no answer. The second text
    // passed to showNotice is dropped, so tests can check the main message alone.
    QStringList notices;
    void showNotice(QWidget *, const QString &message, const QString &) override
    {
        notices << message;
    }
};

// Returns the first component in the list from GetComponents(0, ...) whose GetToFrom() is not
// zero, or null when there is none. The component belongs to the document, so the pointer must not
// be used after the document is replaced.
CFTComponent *recipientBlock(CADocument &document)
{
    for (CFTComponent *component : document.ftDocument()->GetComponents(0, false, false)) {
        if (component->GetToFrom()) {
            return component;
        }
    }
    return nullptr;
}

class WindowControllerTest : public testing::Test
{
protected:
    // The fake prompts are installed before a window exists, so no question can open a real dialog
    // and block the run. The untitled numbering starts over because tests in the same process
    // would otherwise influence the title "Untitled" that one of them expects.
    void SetUp() override
    {
        ApplicationServices::install();
        DocumentPrompts::setShared(&prompts);
        CCMainWindowController::resetUntitledNumbering();
    }
    // The order matters: the window was built on a raw pointer to the document, so it goes first.
    // The shared prompts pointer is cleared because it points at a member of this fixture, which
    // is destroyed soon after. The write filter is cleared whether or not the test set one, so
    // that a simulated failure cannot reach the next test.
    void TearDown() override
    {
        if (m_windowTextView) {
            CFTTextExt::setEditorProvider({});
        }
        window.reset();
        document.reset();
        DocumentPrompts::setShared(nullptr);
        CCDocument::setWriteFilterForTesting({});
    }

    // Builds a name inside the test's temporary folder without creating anything there. A
    // subfolder such as "elsewhere" has to be made by the test itself.
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // Linked frames edit in the window's text view, as the application sets it up.
    void useWindowTextView()
    {
        // The provider ignores which frame asks and hands out the one shared text view. That is
        // why tests find out which frame is being edited by comparing the view's text container
        // with the frame's. The flag makes TearDown take the provider away again.
        CFTTextExt::setEditorProvider([](CFTTextExt *) -> TextView * { return CCTextView::shared(); });
        m_windowTextView = true;
    }
    // A blank document in a shown window with a text box made by Insert > Text Box, being edited;
    // null (and a failure) when the command makes none.
    CFTTextExt *blankDocumentWithNewFrame()
    {
        // show() empties the undo stack before the command runs, so the insertion is undoable
        // while the setup is not. The editor provider must be in place before the command, because
        // the new frame starts editing at once. Callers need to check the result for null: the
        // expectation in here records a failure but does not stop them.
        document = std::make_unique<CADocument>(documentType(0));
        show();
        useWindowTextView();
        choose(QStringLiteral("insertTextExtBox:"));
        const auto &selection = window->ftView()->selection();
        auto *frame = selection.size() == 1 ? dynamic_cast<CFTTextExt *>(selection.front()) : nullptr;
        const bool editing = frame && frame->isEditing();
        EXPECT_TRUE(editing) << "Insert > Text Box selects one new frame being edited";
        return editing ? frame : nullptr;
    }

    // A copy of an example document opened in a shown window.
    void openExample(const QString &name)
    {
        // Tests work on a copy in the temporary folder, so saving, reverting or changing
        // permissions leaves the shipped example alone. The helper returns nothing because the
        // ASSERT macros need a void function.
        const QString copy = path(name);
        ASSERT_TRUE(copyFolder(sourcePath(QStringLiteral("examples/") + name), copy));
        document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
        QString error;
        ASSERT_TRUE(document->readFromPath(copy, &error)) << error.toStdString();
        show();
    }
    void show()
    {
        // Whatever a test did to build the document is forgotten before the window appears:
        // nothing can be undone and the document counts as unchanged. Tests that add objects
        // first, such as the one with three shapes, then count their undo steps and changes from
        // here.
        document->undoManager().removeAllActions();
        document->updateChangeCountCleared();
        window = std::make_unique<CAMainWindowController>(document.get());
        // A fixed size keeps the fitted zoom the same from test to test. Waiting for exposure
        // matters because later steps convert page points to widget pixels, send mouse events
        // there and grab the painted canvas.
        window->window()->resize(900, 600);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    }

    // Finds a menu item by its selector, and by its tag where several items share one selector, as
    // the font trait items do. A missing item is recorded as a failure and returned as null.
    QAction *item(const QString &selector, int tag = -1) const
    {
        QAction *action = window->mainMenu()->action(selector, tag);
        EXPECT_NE(action, nullptr) << selector.toStdString();
        return action;
    }
    // Asks the router the way an opening menu does, so the answer covers the whole chain of
    // targets. A missing item also gives false, but with a failure recorded by item(), so an
    // expectation of false cannot pass on a misspelt selector.
    bool enabled(const QString &selector) const
    {
        QAction *action = item(selector);
        return action && window->router()->validate(action);
    }
    // The menu validates before it runs a command, as a shortcut does.
    void choose(const QString &selector, int tag = -1)
    {
        QAction *action = item(selector, tag);
        ASSERT_NE(action, nullptr);
        // Validation also refreshes the item's text and state. Its result is not checked here, so
        // a test that depends on the item being enabled asserts enabled() before it calls this.
        window->router()->validate(action);
        action->trigger();
    }

    // Drags the recipient block by a screen offset with the mouse, in steps.
    void dragRecipient(QPoint offset)
    {
        CFTComponent *block = recipientBlock(*document);
        ASSERT_NE(block, nullptr);
        CADocView *canvas = window->docView();
        const QRectF bounds = block->GetNSBoundRect();
        // The grab point lies 20 points right of and 6 points below the block's top left corner.
        // It is computed in page points and then converted, so it stays on the block at any zoom.
        // The offset is in widget pixels, so the distance moved on the page depends on the zoom.
        const QPoint start =
            canvas->widgetPointForPagePoint(bounds.topLeft() + QPointF(20, 6)).toPoint();
        QTest::mouseMove(canvas, start);
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        // The move is sent in ten parts, as a real drag arrives: an offset of (80, 40) gives (8,
        // 4), (16, 8) and so on up to (80, 40). The undo checks can thereby show that many moves
        // make one step.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(canvas, start + offset * step / 10);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + offset);
        // The undo group would normally be closed by the event loop, which does not run between
        // these simulated events. Without this call, a following edit could join the drag's group
        // and the step counts would be wrong.
        document->undoManager().closeOpenGroups();
    }

    // The members are declared so that the reverse order of destruction is right even without
    // TearDown: window first, then document, then the temporary folder, and last the prompts.
    FakePromptsWindowController prompts;
    QTemporaryDir dir;
    std::unique_ptr<CADocument> document;
    bool m_windowTextView = false; // the editor provider is put back at TearDown
    std::unique_ptr<CAMainWindowController> window;
};

} // namespace

TEST_F(WindowControllerTest, OpensTheEnvelopeFittedAndItsItemsFollowTheRules)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    // Qt keeps the "[*]" placeholder in the title text and swaps in the modified mark only when
    // the title is shown. The changed state therefore has to be checked separately with
    // isWindowModified().
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("envelope-10[*]"));
    EXPECT_FALSE(window->window()->isWindowModified());
    // The fit mode is a number that goes with the bound items: 0 while zoomFitPage is true, 1
    // after zoomFitWidth is set, and -1 once an explicit zoom has left both.
    EXPECT_EQ(window->fitSizeMode(), 0);
    EXPECT_TRUE(window->value(QStringLiteral("zoomFitPage")).toBool());

    struct Row {
        const char *selector;
        bool enabled;
    };
    // The state right after opening: nothing is selected, so copy, cut and delete are off; the
    // undo stack was emptied by show(), so undo and redo are off; the document is unchanged, so
    // there is nothing to revert. Saving stays possible even without a change.
    const Row rows[] = {
        {"undo:", false},        {"redo:", false},   {"copy:", false},
        {"cut:", false},         {"delete:", false}, {"selectAll:", true},
        {"saveDocument:", true}, {"revertDocumentToSaved:", false},
        {"zoomIn:", true},       {"performClose:", true},
        {"newDocument:", false}, // no application target in this test
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.selector);
        EXPECT_EQ(enabled(QString::fromLatin1(row.selector)), row.enabled);
    }

    // Selecting everything turns the rules around.
    choose(QStringLiteral("selectAll:"));
    // The example envelope has two components. With both selected, Select All has nothing left to
    // add and turns itself off.
    EXPECT_EQ(window->ftView()->selection().size(), 2u);
    EXPECT_FALSE(enabled(QStringLiteral("selectAll:")));
    EXPECT_TRUE(enabled(QStringLiteral("copy:")) || !window->router()->targetFor(
                                                         QStringLiteral("copy:")));

    // The rulers item names what it will do.
    QAction *rulers = item(QStringLiteral("showRuler:"));
    // The item's text is set during validation, not when the rulers are switched. It must be
    // validated again after the command, or the old wording would still be read.
    window->router()->validate(rulers);
    EXPECT_EQ(rulers->text(), QStringLiteral("Hide Rulers"));
    choose(QStringLiteral("showRuler:"));
    EXPECT_FALSE(window->rulersVisible());
    window->router()->validate(rulers);
    EXPECT_EQ(rulers->text(), QStringLiteral("Show Rulers"));
    choose(QStringLiteral("showRuler:"));
    EXPECT_TRUE(window->rulersVisible());

    // Fit width through its bound item, then an explicit zoom leaves every fit mode.
    window->setValue(QStringLiteral("zoomFitWidth"), true);
    EXPECT_EQ(window->fitSizeMode(), 1);
    choose(QStringLiteral("zoomIn:"));
    EXPECT_EQ(window->fitSizeMode(), -1);
    EXPECT_FALSE(window->value(QStringLiteral("zoomFitPage")).toBool());
}

// The move is checked at three points: after the drag, after undo and after redo. The same
// component pointer is used throughout, because undo changes the block in place, and the window's
// changed mark has to follow the undo stack in both directions.
TEST_F(WindowControllerTest, ADragIsUndoneAndRedoneThroughTheEditMenu)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    CFTComponent *block = recipientBlock(*document);
    const QRectF before = block->GetNSBoundRect();

    dragRecipient(QPoint(80, 40));
    const QRectF moved = block->GetNSBoundRect();
    // Guards the rest of the test: if the drag had missed the block, undo and redo would have
    // nothing to show and the comparisons below would say little.
    ASSERT_NE(moved.topLeft(), before.topLeft());
    EXPECT_EQ(moved.size(), before.size());
    EXPECT_TRUE(window->window()->isWindowModified());
    QAction *undo = item(QStringLiteral("undo:"));
    ASSERT_TRUE(window->router()->validate(undo));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move")) << "the step is named in words, not by its key";
    // Ten mouse moves between press and release make one undo step.
    EXPECT_EQ(document->undoManager().undoCount(), 1);

    choose(QStringLiteral("undo:"));
    EXPECT_EQ(block->GetNSBoundRect(), before);
    // Undoing the one change brings the document back to its saved state, so the changed mark goes
    // as well. Redo sets it again.
    EXPECT_FALSE(window->window()->isWindowModified());
    EXPECT_TRUE(enabled(QStringLiteral("redo:")));

    choose(QStringLiteral("redo:"));
    EXPECT_EQ(block->GetNSBoundRect(), moved);
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(WindowControllerTest, ASavedEditReadsBackWithOnlyTheBlockMoved)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    // What the opened document saves as, unedited: the record to compare with.
    const QString baseline = path(QStringLiteral("baseline.lwdoc"));
    // The baseline is written by the same code as the later save, so the two files should differ
    // by the drag alone. Comparing with the example file itself would also bring in differences
    // that come merely from rewriting it. Writing with SaveTo leaves the document's own path
    // alone, as the later use of filePath() relies on.
    ASSERT_TRUE(document->writeToPath(baseline, CCDocument::SaveOperation::SaveTo));

    dragRecipient(QPoint(60, 30));
    choose(QStringLiteral("saveDocument:"));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(window->window()->isWindowModified());

    const QString saved = document->filePath();
    // The saved files are read by a separate Python script, so an error shared by this program's
    // reader and writer cannot hide itself. The script's first argument picks the question:
    // "recipient-origin" prints the block's position, and "moved-only" compares two files and
    // answers through its exit code.
    const QString probe = sourcePath(QStringLiteral("tests/e2e/screen_probe.py"));
    const auto before = lwtest::run(
        QStringLiteral("python3"), {probe, QStringLiteral("recipient-origin"), baseline});
    const auto after =
        lwtest::run(QStringLiteral("python3"), {probe, QStringLiteral("recipient-origin"), saved});
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
    // Pins the starting position as well as the change. If the script read some other object, the
    // two outputs might still differ, but the first would not be 300 by 140.
    EXPECT_EQ(before.out.trimmed(), "300.0 140.0");
    EXPECT_NE(after.out.trimmed(), before.out.trimmed());
    const auto same = lwtest::run(
        QStringLiteral("python3"),
        {probe, QStringLiteral("moved-only"), baseline, saved});
    EXPECT_EQ(same.exitCode, 0) << same.out.toStdString() << same.err.toStdString();
}

TEST_F(WindowControllerTest, AFailedSaveIsShownAndTheOldDocumentKept)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    const QString record = document->filePath();
    // The bytes are taken before the failed save. Comparing them afterwards shows that the failure
    // left no half-written file under the document's name.
    const QByteArray old = readAll(record);
    dragRecipient(QPoint(40, 20));

    // A folder that refuses the write (the superuser ignores permissions: the write is then
    // made to fail below the document).
    const QString folder = QFileInfo(document->filePath()).absolutePath();
    // A folder without write permission refuses new files. The permission is put back right after
    // the command, before anything is asserted, so an early return from the test cannot leave a
    // folder that the temporary directory is unable to remove.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // The filter refuses every path and stays in place until TearDown. That is why the save at
    // closing fails too, although the folder is writable again by then, and why the number of
    // errors goes from one to two.
    CCDocument::setWriteFilterForTesting([](const QString &) { return false; });
    choose(QStringLiteral("saveDocument:"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().startsWith(
        QStringLiteral("The document \"envelope-10\" could not be saved.")));
    EXPECT_EQ(readAll(record), old);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(window->window()->isWindowModified());

    // Closing still asks, and a failed save keeps the window open.
    prompts.saveChanges = DocumentPrompts::SaveChangesAnswer::Save;
    // The user answers Save, the save fails, and close() must then return false. Closing anyway
    // would throw away the changes the user had just asked to keep.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(prompts.errors.size(), 2);
}

TEST_F(WindowControllerTest, ClosingWithChangesAsksToSave)
{
    // The three possible answers with their effect on window and file: Cancel keeps the window and
    // leaves the file, Don't Save closes and leaves the file, Save closes and rewrites the file.
    struct Case {
        DocumentPrompts::SaveChangesAnswer answer;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {DocumentPrompts::SaveChangesAnswer::Cancel, false, false},
        {DocumentPrompts::SaveChangesAnswer::DontSave, true, false},
        {DocumentPrompts::SaveChangesAnswer::Save, true, true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(round);
        // The counter goes up while the name is built, so the first pass works on envelope-1
        // although its trace shows 0. The question expected further down uses the raised number
        // and so matches the name.
        const QString name = QStringLiteral("envelope-%1.lwdoc").arg(++round);
        ASSERT_TRUE(copyFolder(sourcePath(QStringLiteral("examples/envelope-10.lwdoc")),
                               path(name)));
        // The window of the previous pass goes before its document is replaced, since it holds a
        // plain pointer to it. The same order is kept wherever a test opens a second document.
        window.reset();
        document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
        ASSERT_TRUE(document->readFromPath(path(name)));
        show();
        const QByteArray old = readAll(path(name));

        // Without changes nothing is asked.
        prompts.asked.clear();
        dragRecipient(QPoint(50, 25));
        prompts.saveChanges = c.answer;
        bool closed = false;
        QObject::connect(window.get(), &CCMainWindowController::windowWillClose,
                         [&closed] { closed = true; });
        // Closing goes through the menu command here, so the question, the answer and the closing
        // signal are tested as a user sets them off. The unchanged document further down is closed
        // by a direct call, whose result can be read.
        choose(QStringLiteral("performClose:"));
        EXPECT_EQ(prompts.asked,
                  QStringList{QStringLiteral("save changes to envelope-%1").arg(round)});
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(window->window()->isVisible(), !c.closes);
        // The file is compared byte by byte with its state before the drag. A difference is
        // expected for Save alone, so this also catches a file written after Cancel or Don't Save.
        EXPECT_EQ(readAll(path(name)) != old,
                  c.saved);
    }

    // An unchanged document closes without a question.
    window.reset();
    document = std::make_unique<CADocument>(documentTypeEnvelope);
    show();
    prompts.asked.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(WindowControllerTest, AnUntitledDocumentIsSavedUnderTheChosenName)
{
    document = std::make_unique<CADocument>(documentTypeEnvelope);
    show();
    // There is no number after the name because SetUp restarted the untitled numbering.
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("Untitled[*]"));

    // Cancelling the panel saves nothing.
    choose(QStringLiteral("saveDocument:"));
    // The fake's path is still empty, which counts as a cancelled panel. The question must have
    // been asked once, with the extension in the suggested name, and the document must stay
    // without a path.
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("save as Untitled.lwdoc")});
    EXPECT_TRUE(document->filePath().isEmpty());

    prompts.savePath = path(QStringLiteral("My Envelope")); // the extension is added
    bool saved = false;
    QObject::connect(window.get(), &CCMainWindowController::documentSaved,
                     [&saved] { saved = true; });
    choose(QStringLiteral("saveDocument:"));
    EXPECT_TRUE(saved);
    // "My Envelope" was chosen and "My Envelope.lwdoc" is stored, while the window title shows the
    // name without the extension. The file written is a zip package, not a folder.
    EXPECT_EQ(document->filePath(), path(QStringLiteral("My Envelope.lwdoc")));
    EXPECT_TRUE(ZipPackage::looksLikeZip(path(QStringLiteral("My Envelope.lwdoc"))));
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("My Envelope[*]"));
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(WindowControllerTest, RevertGoesBackToTheSavedDocument)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    const QRectF before = recipientBlock(*document)->GetNSBoundRect();
    dragRecipient(QPoint(60, 30));
    ASSERT_TRUE(enabled(QStringLiteral("revertDocumentToSaved:")));

    // First the user refuses: the question is asked, but the document must keep its changes.
    prompts.revert = false;
    choose(QStringLiteral("revertDocumentToSaved:"));
    EXPECT_TRUE(document->isDocumentEdited());

    prompts.revert = true;
    choose(QStringLiteral("revertDocumentToSaved:"));
    EXPECT_FALSE(document->isDocumentEdited());
    // The block is looked up again instead of using a pointer from before the command, since going
    // back to the saved file may replace the components.
    EXPECT_EQ(recipientBlock(*document)->GetNSBoundRect().topLeft(), before.topLeft());
    // The selection and the undo steps belonged to the state that was given up. Left in place,
    // they could refer to objects the document no longer has.
    EXPECT_TRUE(window->ftView()->selection().empty());
    EXPECT_FALSE(enabled(QStringLiteral("undo:")));
}

TEST_F(WindowControllerTest, RevertKeepsTheSideOnShowWithinThePages)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    PageCommands *pages = window->commandSet<PageCommands>();
    const int count = pages->pageCount();
    pages->addPage();
    pages->addPage();
    // Sides count from 0 and a new page becomes the current one, so after two additions the last
    // index is count + 1. With one page at the start, the sides are 0, 1 and 2, and side 2 is on
    // show.
    ASSERT_EQ(pages->currentSide(), count + 1);
    document->undoManager().closeOpenGroups(); // as the event loop does
    prompts.revert = true;
    choose(QStringLiteral("revertDocumentToSaved:"));
    EXPECT_EQ(pages->pageCount(), count);
    // The saved document has the earlier number of pages again, so the side on show would lie past
    // the end unless revert brings it back. The page selection must follow to the same side, or
    // page commands would work on a page that is gone.
    EXPECT_LT(pages->currentSide().value(), count);
    EXPECT_EQ(pages->selectedPages(), QSet<int>{pages->currentSide().value()});
}

// The user's file changes only when the user saves: an autosave writes a recovery copy, once
// for each state of the document, and a save or a close removes it.
TEST_F(WindowControllerTest, AnAutosaveWritesARecoveryCopyAndLeavesTheDocumentsFileAlone)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    const QByteArray original = readAll(document->filePath());
    // The recovery folder lies outside the test's temporary folder and outlives it. It is emptied
    // first so that copies from other runs do not count, and emptied again at the end for the same
    // reason.
    QDir(AutosaveStore::folder()).removeRecursively();
    dragRecipient(QPoint(30, 30));

    EXPECT_TRUE(window->autosave());
    EXPECT_EQ(readAll(document->filePath()), original);
    // An autosave is not a save: the document stays changed and its file keeps its bytes.
    EXPECT_TRUE(document->isDocumentEdited());
    const QStringList copies = AutosaveStore::pendingCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QFileInfo(copies.first()).fileName().startsWith(QStringLiteral("envelope-10-")));
    const QString now = path(QStringLiteral("now.lwdoc"));
    ASSERT_TRUE(document->writeToPath(now, CCDocument::SaveOperation::SaveTo));
    // The recovery copy is compared with a file written from the same state at this moment. Their
    // records are compared, so the check is about the document's content.
    EXPECT_EQ(lwtest::documentRecord(copies.first()), lwtest::documentRecord(now));

    // Nothing new: nothing written. Undone back to the saved state: the copy goes; redone: it
    // is written again.
    EXPECT_FALSE(window->autosave());
    choose(QStringLiteral("undo:"));
    // False means that no copy was written. The call still has an effect here: the document
    // matches its file again, so the pending copy is removed.
    EXPECT_FALSE(window->autosave());
    EXPECT_TRUE(AutosaveStore::pendingCopies().isEmpty());
    choose(QStringLiteral("redo:"));
    EXPECT_TRUE(window->autosave());
    EXPECT_EQ(AutosaveStore::pendingCopies().size(), 1);
    EXPECT_TRUE(prompts.asked.isEmpty());

    choose(QStringLiteral("saveDocument:"));
    EXPECT_NE(readAll(document->filePath()), original);
    QDir(AutosaveStore::folder()).removeRecursively();
}

// A write-protected document is replaced only once the user agreed, and keeps its protection.
TEST_F(WindowControllerTest, AWriteProtectedDocumentIsReplacedOnlyWhenTheUserAgrees)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    const QString file = document->filePath();
    const QByteArray old = readAll(file);
    // With no write permission set for anyone, the save has to ask first. The folder stays
    // writable, so replacing the file is possible once the user agrees.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    dragRecipient(QPoint(40, 20));

    prompts.replaceProtected = false;
    choose(QStringLiteral("saveDocument:"));
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("replace protected envelope-10")});
    // A refusal by the user is not a failure: no error is shown, the file keeps its bytes and the
    // document stays changed.
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_EQ(readAll(file), old);
    EXPECT_TRUE(document->isDocumentEdited());

    prompts.replaceProtected = true;
    choose(QStringLiteral("saveDocument:"));
    EXPECT_NE(readAll(file), old);
    EXPECT_FALSE(document->isDocumentEdited());
    // The new file must carry over the missing write permission; otherwise one agreed save would
    // quietly end the protection for later ones.
    EXPECT_FALSE(QFileInfo(file).permissions() & QFile::WriteOwner);
    EXPECT_TRUE(prompts.notices.isEmpty());
}

// A package folder of an earlier version: the first save writes one file and says so once.
TEST_F(WindowControllerTest, TheFirstSaveOfAFolderSaysOnceThatItWentToTheTrash)
{
    const QString folder = path(QStringLiteral("postcard.lwdoc"));
    ASSERT_TRUE(copyFolder(QStringLiteral(LW_TEST_DATA_DIR "/earlier-version/postcard.lwdoc"),
                           folder));
    window.reset();
    document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
    ASSERT_TRUE(document->readFromPath(folder));
    show();
    for (int save = 0; save < 2; ++save) {
        // Marks the document as changed without editing it, so that both passes have something to
        // save. The first save replaces the folder by a file of the same name; the second finds
        // that file and has nothing to announce, so exactly one notice is left.
        document->updateChangeCountDone();
        choose(QStringLiteral("saveDocument:"));
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_TRUE(ZipPackage::looksLikeZip(folder));
    ASSERT_EQ(prompts.notices.size(), 1);
    EXPECT_TRUE(prompts.notices.first().contains(QStringLiteral("trash")));
}

TEST_F(WindowControllerTest, TheTextEditorLiesOverThisWindowsCanvasAtItsZoom)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    CCFieldEditorWidget *widget = window->fieldEditorWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(CDDText::sharedEditor()->view(), widget);
    EXPECT_EQ(widget->parentWidget(), window->docView());
    // Zooming in twice and out once gives three changes of scale. After each one the editor's own
    // page-to-pixel mapping is compared with the canvas at three page points, so an error in
    // either scale or offset shows.
    for (const char *selector : {"zoomIn:", "zoomIn:", "zoomOut:"}) {
        SCOPED_TRACE(selector);
        choose(QString::fromLatin1(selector));
        // Page points land where the canvas draws them.
        for (const QPointF page : {QPointF(0, 0), QPointF(300, 140), QPointF(684, 297)}) {
            const QPointF expected = window->docView()->widgetPointForPagePoint(page);
            const QPointF mapped = widget->documentTransform().map(page);
            EXPECT_NEAR(mapped.x(), expected.x(), 0.01);
            EXPECT_NEAR(mapped.y(), expected.y(), 0.01);
        }
    }
    // A text edited in place shows the editor over the canvas.
    CDDText text;
    const AttributedString::Attributes plain{{TextAttribute::Font, QFont(QStringLiteral("DejaVu Sans"))}};
    text.setString(CDDString(QStringLiteral("Hello")), &plain);
    // Edits a text at page position (300, 140), the same point that was mapped above, so the
    // editor's place on the canvas can be predicted.
    text.startEditing(300.0, 140.0, 100.0, 30.0, textAlignmentLeft, nullptr, false, 0.0, false,
                      false, false);
    EXPECT_TRUE(widget->isVisible());
    const QPoint corner = window->docView()->widgetPointForPagePoint(QPointF(300, 140)).toPoint();
    // The frame's corner, give or take the text inset and the caret's room.
    EXPECT_LE((widget->geometry().topLeft() - corner).manhattanLength(), 8);
    // The editing is ended while the text still exists, because the shared editor outlives this
    // local object. The editor's widget has to hide as well.
    text.endEditing();
    EXPECT_FALSE(widget->isVisible());
}

TEST_F(WindowControllerTest, TypingFlowsThroughLinkedFramesShownOnTheCanvas)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    CCFieldEditorWidget *widget = window->textViewWidget();
    ASSERT_NE(widget, nullptr);
    CCTextView *textView = CCTextView::shared();
    ASSERT_EQ(textView->view(), widget);
    useWindowTextView();
    std::vector<CFTTextExt *> frames;
    // Frames of 130 points at 60, 240 and 420 reach to 190, 370 and 550. They do not overlap, so
    // ink counted inside one frame cannot come from its neighbour.
    for (const double x : {60.0, 240.0, 420.0}) {
        frames.push_back(new CFTTextExt(x, 200.0, 130.0, 40.0));
        ASSERT_TRUE(document->ftDocument()->AddObject(frames.back(), 0, false, false));
    }
    // The frames are linked in reading order, first to second to third. They then share one text,
    // which is set and read through the first frame.
    frames[1]->linkTo(frames[0], true);
    frames[2]->linkTo(frames[1], true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.0);
    frames[0]->SetAttributedString(AttributedString(QString(), {{TextAttribute::Font, font}}));

    CADocView *canvas = window->docView();
    // Counts dark pixels inside a frame, from a picture of the canvas with its child widgets, so
    // the text editor lying over a frame is included. The area is drawn in by 3 points to leave
    // out the frame's outline. Widget coordinates are used directly as image coordinates, which
    // holds at a device pixel ratio of 1.
    const auto darkPixels = [&](const CFTTextExt *frame) {
        const QImage image = canvas->grab().toImage();
        const QRectF r = frame->GetNSBoundRect().adjusted(3, 3, -3, -3);
        const QRect area(canvas->widgetPointForPagePoint(r.topLeft()).toPoint(),
                         canvas->widgetPointForPagePoint(r.bottomRight()).toPoint());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
            }
        }
        return dark;
    };
    // The third frame's count while it is empty serves as the background level. Later counts must
    // beat it by more than 20 pixels, so the usual decoration of an empty frame is not taken for
    // text.
    const int emptyThird = darkPixels(frames[2]);

    window->ftView()->selectOnly(frames[0]);
    frames[0]->startEditText(nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(textView->textContainer(), frames[0]->textBlock().textContainer());
    // Types until the editor has moved on to the third frame, at most 20 times 6 or 120
    // characters. The limit keeps the test from hanging when the text does not flow; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 20 && textView->textContainer() != frames[2]->textBlock().textContainer();
         ++i) {
        QTest::keyClicks(widget, QStringLiteral("typed "));
    }
    ASSERT_EQ(textView->textContainer(), frames[2]->textBlock().textContainer());
    // The editor lies over the third frame now; the canvas shows the text in all three.
    const QPoint corner = canvas->widgetPointForPagePoint(QPointF(420.0, 200.0)).toPoint();
    EXPECT_LE((widget->geometry().topLeft() - corner).manhattanLength(), 8);
    // Gives the canvas a moment to repaint the new layout before it is grabbed.
    QTest::qWait(20);
    EXPECT_GT(darkPixels(frames[2]), emptyThird + 20);
    EXPECT_GT(darkPixels(frames[1]), emptyThird + 20);
    EXPECT_TRUE(frames[0]->textStorage()->string().startsWith(QStringLiteral("typed typed")));

    // The ruler shows the edited paragraph's tab stops and its three indents while the frame
    // is edited.
    CCRulerView *ruler = window->scrollView()->horizontalRuler();
    EXPECT_NE(ruler->client(), nullptr);
    EXPECT_EQ(ruler->markers().size(), CCTextView::shared()->rulerTabStops().size() + 3);
    EXPECT_EQ(ruler->contextMenu(), window->rulerTabMenu());

    // Ending the edit through the first frame ends it for the whole chain, although the editor was
    // over the third. The ruler has to let go of the text view too, or it would go on showing tab
    // stops of a text that nobody is editing.
    frames[0]->endEditText();
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(ruler->client(), nullptr);
    EXPECT_TRUE(ruler->markers().isEmpty());

    // A double click in the second frame edits the chain there, the caret at the click.
    const AttributedString::Range second = frames[1]->layoutManager()->glyphRangeForTextContainer(
        frames[1]->textBlock().textContainer());
    lwtest::doubleClick(canvas, Qt::LeftButton, {},
                       canvas->widgetPointForPagePoint(QPointF(300.0, 224.0)).toPoint());
    // The second frame spans 240 to 370 across and 200 to 240 down, so the double click at (300,
    // 224) falls 60 points in and 24 down. The caret must land strictly inside that frame's part
    // of the text, which rules out a caret simply put at its start or end.
    ASSERT_TRUE(frames[1]->isEditing());
    EXPECT_EQ(textView->textContainer(), frames[1]->textBlock().textContainer());
    const qsizetype caret = textView->selectedRange().location;
    EXPECT_GT(caret, second.location) << "not the start of the frame's part";
    EXPECT_LT(caret, second.end());
    frames[1]->endEditText();
}

namespace {

// A set with one command ("fakeCommand:", enabled while something is selected) and one
// selection-dependent key.
class FakeCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;
    // Counts the calls that reach the set, so the test can tell that the command was passed on
    // exactly once.
    int performed = 0;
    bool respondsToAction(const QString &s) const override { return s == QLatin1String("fakeCommand:"); }
    bool validateAction(const QString &, QAction *) override
    {
        // The answer depends on the window's current selection, so it changes from false to true
        // during the test without anything being set on this object.
        return !window().ftView()->selection().empty();
    }
    void performAction(const QString &, QAction *) override { ++performed; }
    bool respondsToKey(const QString &k) const override { return k == QLatin1String("fakeKey"); }
    // The key is not looked at, because respondsToKey() accepts a single one. A second key added
    // there would need its own case here.
    QVariant value(const QString &) const override
    {
        return static_cast<int>(window().ftView()->selection().size());
    }
    // Names the keys whose values depend on the selection. The window announces them when the
    // selection changes, which is how an observer learns that fakeKey has a new value.
    QStringList selectionKeys() const override { return {QStringLiteral("fakeKey")}; }
};

} // namespace

TEST_F(WindowControllerTest, CommandSetsAnswerAfterTheControllerAndFollowTheSelection)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    auto fake = std::make_unique<FakeCommands>(*window);
    // The plain pointer is taken before ownership moves to the window. It stays usable as long as
    // the window keeps the set.
    FakeCommands *commands = fake.get();
    window->addCommandSet(std::move(fake));
    EXPECT_EQ(window->commandSet<FakeCommands>(), commands);

    // The action is made by hand because the fake selector is in no menu, so item() could not find
    // it.
    QAction action;
    setActionSelector(&action, QStringLiteral("fakeCommand:"));
    // The router names the window as target, not the command set: the controller answers on behalf
    // of its sets and passes validation, commands and keys on to them.
    EXPECT_EQ(window->router()->targetFor(QStringLiteral("fakeCommand:")), window.get());
    EXPECT_FALSE(window->router()->validate(&action));

    QStringList noticed;
    // Connected before the selection changes, since the announcement would otherwise be missed.
    // Other keys may be announced as well, so the test looks for fakeKey within the list.
    QObject::connect(window.get(), &KeyValue::valueChanged,
                     [&](const QString &key) { noticed << key; });
    choose(QStringLiteral("selectAll:"));
    EXPECT_TRUE(noticed.contains(QStringLiteral("fakeKey")));
    EXPECT_EQ(window->value(QStringLiteral("fakeKey")).toInt(), 2);
    EXPECT_TRUE(window->respondsToKey(QStringLiteral("fakeKey")));

    ASSERT_TRUE(window->router()->validate(&action));
    window->performAction(QStringLiteral("fakeCommand:"), &action);
    EXPECT_EQ(commands->performed, 1);
    // The controller's own commands stay its own.
    EXPECT_EQ(window->router()->targetFor(QStringLiteral("selectAll:")), window.get());
}

TEST_F(WindowControllerTest, TheSelectionsPropertiesAreWrittenAsOneStepAndFollowUndo)
{
    document = std::make_unique<CADocument>(documentType(0));
    // The shapes are added before show(), which forgets their undo steps. They cover 10 to 50, 60
    // to 100 and 110 to 150 across, so their left edges differ, which the multiple-value check at
    // the end needs.
    for (double x : {10.0, 60.0, 110.0}) {
        auto *shape = new CFTFilledBasicShape(x, 20, 40, 30, nullptr);
        document->ftDocument()->AddObject(shape, 0, false, false);
    }
    show();
    choose(QStringLiteral("selectAll:"));
    ASSERT_EQ(window->selectedComponentsController()->selectedObjects().size(), 3);

    // A control bound as the properties panel binds, from the window controller.
    KeyValueObserver shadow(window.get(),
                            QStringLiteral("selectedComponentsController.selectedObjects.hasShadow"));
    int notices = 0;
    QObject::connect(&shadow, &KeyValueObserver::valueChanged, [&] { ++notices; });
    // A value read through selectedObjects is a summary over several objects. The transformer
    // turns it into the single state that a check box can show.
    const auto shown = [&] { return OneOrNoneTransformer::shared()->transformedValue(shadow.value()); };
    EXPECT_FALSE(shown().toBool());

    const int steps = document->undoManager().undoCount();
    // One write through the key path reaches all three shapes. The undo count may grow by 1 and
    // not by 3, so that a single Undo takes the whole change back.
    ASSERT_TRUE(shadow.setValue(true));
    document->undoManager().closeOpenGroups();
    QCoreApplication::processEvents();
    EXPECT_EQ(document->undoManager().undoCount(), steps + 1);
    EXPECT_TRUE(shown().toBool());
    // A lower limit, because the number of announcements for one write is not fixed; what matters
    // is that the bound control hears of it at all.
    EXPECT_GE(notices, 1);
    // The menu item bound to the same key shows the selection's state.
    QAction *addShadow = nullptr;
    // The item is found by its text, one level below the menu bar, as this test looks for the item
    // bound to the key and not for a command selector. A move into a submenu would need a deeper
    // search.
    for (QAction *a : window->mainMenu()->menuBar()->actions()) {
        if (a->menu()) {
            for (QAction *b : a->menu()->actions()) {
                if (b->text() == QStringLiteral("Add Shadow")) {
                    addShadow = b;
                }
            }
        }
    }
    ASSERT_NE(addShadow, nullptr);
    EXPECT_TRUE(addShadow->isChecked());

    // The undo must reach the value, the observer and the menu item's check mark alike. Events are
    // processed first, so that announcements still waiting are delivered.
    choose(QStringLiteral("undo:"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown().toBool());
    EXPECT_FALSE(addShadow->isChecked());

    // Position and size read from the selected objects themselves.
    const QVariant x = window->valueForKeyPath(
        QStringLiteral("selectedComponents2Controller.selectedObjects.originX"));
    ASSERT_TRUE(isSelectionSummary(x));
    // The three left edges are 10, 60 and 110, so there is no common value to show and the summary
    // has to say so.
    EXPECT_TRUE(x.toMap().value(QStringLiteral("multipleValue")).toBool());
}

TEST_F(WindowControllerTest, TurningOrResizingThePageIsAChangeThatCloseAsksToSave)
{
    // The navigator's turn button (Rotate Page Right turns the upright envelope), and the
    // Document sheet's width and height fields, which write the window's page keys.
    const std::function<void()> edits[] = {
        [this] {
            auto *turn = window->window()->findChild<QToolButton *>(
                QStringLiteral("rotatePageRightButton"));
            // Inside the lambda a failed assertion returns from the lambda alone. The size check
            // after the edit then fails as well and ends the test.
            ASSERT_NE(turn, nullptr);
            turn->click();
        },
        [this] { window->setValue(QStringLiteral("currentPageSizeX"), 600.0); },
        [this] { window->setValue(QStringLiteral("currentPageSizeY"), 280.0); },
    };
    int round = 0;
    for (const auto &edit : edits) {
        SCOPED_TRACE(round);
        const QString name = QStringLiteral("page-%1.lwdoc").arg(++round);
        // Each edit gets a freshly opened copy of its own, so a change left by one edit cannot
        // make the next one seem to work.
        window.reset();
        ASSERT_TRUE(copyFolder(sourcePath(QStringLiteral("examples/envelope-10.lwdoc")), path(name)));
        document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
        ASSERT_TRUE(document->readFromPath(path(name)));
        show();
        const QSizeF before(window->value(QStringLiteral("currentPageSizeX")).toDouble(),
                            window->value(QStringLiteral("currentPageSizeY")).toDouble());
        edit();
        const QSizeF after(window->value(QStringLiteral("currentPageSizeX")).toDouble(),
                           window->value(QStringLiteral("currentPageSizeY")).toDouble());
        // Makes sure that the edit had an effect; otherwise a missing question at closing could
        // have an innocent reason.
        ASSERT_NE(after, before);
        EXPECT_TRUE(window->window()->isWindowModified());

        prompts.asked.clear();
        prompts.saveChanges = DocumentPrompts::SaveChangesAnswer::Save;
        choose(QStringLiteral("performClose:"));
        // Joining the list lets one comparison show both the wording and the number of questions.
        // Cutting 6 characters removes ".lwdoc", so "page-1.lwdoc" is asked about as "page-1".
        EXPECT_EQ(prompts.asked.join(u'|').toStdString(),
                  "save changes to " + name.chopped(6).toStdString());
        // Read again, the saved page has the new size.
        CADocument reread(documentType(0), CADocument::ForReading{});
        // A second document object reads the file from disk, so the size compared below comes from
        // what was saved and not from memory.
        ASSERT_TRUE(reread.readFromPath(path(name)));
        const CFTCoreDoc *doc = reread.ftDocument();
        EXPECT_EQ(QSizeF(doc->getDocumentSizeX(0, false), doc->getDocumentSizeY(0, false)), after);
    }
}

TEST_F(WindowControllerTest, SaveAsStartsInTheDocumentsFolder)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    // The fake's path is empty, so the panel counts as cancelled and nothing is written. The
    // suggested name and the starting folder are still recorded.
    choose(QStringLiteral("saveDocumentAs:"));
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("save as envelope-10.lwdoc")});
    // Both sides are resolved first, since the temporary folder may be reached through a symbolic
    // link and plain strings could then differ for the same folder.
    EXPECT_EQ(QDir(prompts.saveDirectory).canonicalPath(), QDir(dir.path()).canonicalPath());

    // An untitled document: where the last document was saved.
    window.reset();
    document = std::make_unique<CADocument>(documentTypeEnvelope);
    show();
    prompts.savePath = path(QStringLiteral("elsewhere/first.lwdoc"));
    // The folder must exist before the command runs, because the path handed to the save lies
    // inside it.
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    choose(QStringLiteral("saveDocumentAs:"));
    ASSERT_EQ(document->filePath(), prompts.savePath);
    window.reset();
    document = std::make_unique<CADocument>(documentTypeEnvelope);
    show();
    // Cancels the third panel. The window and document are new by now, so the folder "elsewhere"
    // can only come from a memory that outlives both.
    prompts.savePath.clear();
    choose(QStringLiteral("saveDocumentAs:"));
    EXPECT_EQ(QDir(prompts.saveDirectory).canonicalPath(),
              QDir(path(QStringLiteral("elsewhere"))).canonicalPath());
}

TEST_F(WindowControllerTest, ACornerDragAfterAMoveIsOneMoreStep)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    CFTComponent *block = recipientBlock(*document);
    const QRectF before = block->GetNSBoundRect();
    // This first drag puts a finished step on the undo stack. The second drag then has to start
    // from the moved position and make a step of its own, not join the first.
    dragRecipient(QPoint(80, 40));
    const QRectF moved = block->GetNSBoundRect();
    ASSERT_NE(moved.topLeft(), before.topLeft());

    // The bottom right corner, dragged by the mouse. The block's size follows its lines, so
    // the drag carries it from where it stands, by the pointer's way and no more.
    CADocView *canvas = window->docView();
    const QPoint corner = canvas->widgetPointForPagePoint(moved.bottomRight()).toPoint();
    const QPoint offset(30, 20);
    QTest::mouseMove(canvas, corner);
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(canvas, corner + offset * step / 10);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + offset);
    document->undoManager().closeOpenGroups();
    // Converts the pointer's way from pixels to page points. Taking the difference of two
    // converted points cancels the scroll offset and leaves the zoom: at a zoom of 2, 30 pixels
    // would be 15 points.
    const QPointF way = canvas->pagePointForWidgetPoint(QPointF(corner + offset)) -
                        canvas->pagePointForWidgetPoint(QPointF(corner));
    const QRectF dragged = block->GetNSBoundRect();
    EXPECT_NEAR(dragged.left(), moved.left() + way.x(), 6.0) << "no jump";
    EXPECT_NEAR(dragged.top(), moved.top() + way.y(), 6.0);
    // The size must stay exactly the same although a corner was dragged, while the position gets a
    // tolerance of 6 points for whatever alignment the drag applies.
    EXPECT_EQ(dragged.size(), moved.size());
    EXPECT_EQ(document->undoManager().undoCount(), 2);

    choose(QStringLiteral("undo:"));
    EXPECT_EQ(block->GetNSBoundRect(), moved) << "the first undo takes back the second drag";
    choose(QStringLiteral("undo:"));
    EXPECT_EQ(block->GetNSBoundRect(), before);
}

// Alt with a letter opens its menu while a text is being edited; nothing is typed.
TEST_F(WindowControllerTest, AltLettersOpenTheMenusWhileATextIsEdited)
{
    CFTTextExt *frame = blankDocumentWithNewFrame();
    ASSERT_NE(frame, nullptr);
    CCFieldEditorWidget *widget = window->textViewWidget();
    // The window must be active and the editor focused before the keys are sent, because menu
    // shortcuts depend on the active window.
    window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    widget->setFocus();
    QTest::keyClicks(widget, QStringLiteral("Hi"));
    QMenu *fileMenu = nullptr;
    for (QAction *a : window->window()->menuBar()->actions()) {
        // The "&" that marks the menu's letter is removed from a copy of the text, so the
        // comparison does not depend on which letter is marked and the menu keeps its own text.
        if (a->menu() && a->text().remove(u'&') == QStringLiteral("File")) {
            fileMenu = a->menu();
        }
    }
    ASSERT_NE(fileMenu, nullptr);
    // As X11 sends it: the key with its letter as text.
    const auto altKey = [widget](Qt::Key key, const QString &letter) {
        QTest::sendKeyEvent(QTest::Press, widget, key, letter, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, letter, Qt::AltModifier);
    };
    altKey(Qt::Key_F, QStringLiteral("f"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileMenu->isVisible(); }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // A second Escape is sent only when a popup is still open after the first. The test then waits
    // until none is left, since an open menu would take the next key instead of the editor.
    if (QApplication::activePopupWidget()) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }));
    // A letter that names no menu types nothing either.
    altKey(Qt::Key_Q, QStringLiteral("q"));
    EXPECT_TRUE(frame->isEditing());
    // Neither the "f" that opened the menu nor the "q" that found none may have reached the text,
    // even though both events carried a letter.
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("Hi"));
    frame->endEditText();
}

TEST_F(WindowControllerTest, BoldAndItalicInAFrameKeepTheFontAndSizeOfTheText)
{
    CFTTextExt *frame = blankDocumentWithNewFrame();
    ASSERT_NE(frame, nullptr);
    CCFieldEditorWidget *widget = window->textViewWidget();
    QTest::keyClicks(widget, QStringLiteral("Hello world"));
    // The font of the text as first typed is the reference. Family and size are later compared
    // with it and not with fixed values, so the test does not depend on the default font.
    const QFont shown = TextFormats::fontOf(frame->textStorage()->attributesAt(0));

    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    struct Step {
        int tag; // 2 Bold, 1 Italic
        bool bold;
        bool italic;
    };
    // The steps build on each other: bold on gives bold, italic on gives both, and choosing bold
    // again removes it and leaves italic. Each command may change its own trait and no other.
    for (const Step &step : {Step{2, true, false}, Step{1, true, true}, Step{2, false, true}}) {
        choose(QStringLiteral("addFontTrait:"), step.tag);
        const QFont font = TextFormats::fontOf(frame->textStorage()->attributesAt(3));
        SCOPED_TRACE(font.toString().toStdString());
        EXPECT_EQ(font.bold(), step.bold);
        EXPECT_EQ(font.italic(), step.italic);
        EXPECT_EQ(font.family(), shown.family()) << "the family stays";
        EXPECT_DOUBLE_EQ(font.pointSizeF(), shown.pointSizeF()) << "the size stays";
    }
    // Typing over the selection made bold goes on in bold.
    choose(QStringLiteral("addFontTrait:"), 2);
    QTest::keyClicks(widget, QStringLiteral("Bye"));
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("Bye"));
    EXPECT_TRUE(TextFormats::fontOf(frame->textStorage()->attributesAt(1)).bold());
    frame->endEditText();
}

namespace {

// Types text as a keyboard of its script sends it: one key event per character.
void typeKeys(QWidget *widget, const QString &text)
{
    // The letter travels as the event's text with an unknown key code, so the editor has to take
    // it from the text. One event is sent per UTF-16 unit, which suits the Arabic letters used
    // here; a character made of two units would arrive in two events.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The columns of the canvas holding dark pixels between two rows: [left, right], or (-1, -1).
std::pair<int, int> inkColumns(const QImage &image, const QRect &area)
{
    int left = -1;
    int right = -1;
    // Goes through the columns from left to right and leaves a column at its first dark pixel. The
    // first such column sets the left end and each later one moves the right end: ink in columns
    // 12, 13 and 17 gives (12, 17). Gaps between letters do not matter.
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 110) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

} // namespace

TEST_F(WindowControllerTest, AnArabicParagraphStartsAtTheRightOfItsFrameAndAnEnglishOneAtTheLeft)
{
    CFTTextExt *frame = blankDocumentWithNewFrame();
    ASSERT_NE(frame, nullptr);
    CCFieldEditorWidget *widget = window->textViewWidget();
    // Five letters, so the end of the word is position 5, the line break follows there, and the
    // second line starts at 6.
    const QString arabic = QStringLiteral(u"\u0645\u0631\u062D\u0628\u0627"); // "hello"
    typeKeys(widget, arabic);
    QTest::keyClick(widget, Qt::Key_Return);
    QTest::keyClicks(widget, QStringLiteral("Hi"));
    ASSERT_EQ(frame->textStorage()->string(), arabic + QStringLiteral("\nHi"));

    // Where the window draws each line, by the ink on the canvas.
    CADocView *canvas = window->docView();
    const QRectF bounds = frame->GetNSBoundRect();
    const QRect box(canvas->widgetPointForPagePoint(bounds.topLeft()).toPoint(),
                    canvas->widgetPointForPagePoint(bounds.bottomRight()).toPoint());
    // Each line's rows as the editor places its caret there.
    const auto rowsOfLine = [&](qsizetype caret) {
        // Turns the caret's rectangle at a text position into a strip across the frame, in canvas
        // pixels. The strip is drawn in by 3 pixels at the sides to avoid the outline and slightly
        // at top and bottom: a caret from 40 to 60 gives rows 41 to 58.
        const QRectF line = CCTextView::shared()->caretRect(caret);
        const int top = widget->mapTo(canvas, widget->widgetPoint(line.topLeft()).toPoint()).y();
        const int bottom =
            widget->mapTo(canvas, widget->widgetPoint(line.bottomLeft()).toPoint()).y();
        return QRect(box.left() + 3, top + 1, box.width() - 6, bottom - top - 2);
    };
    const QRect first = rowsOfLine(0);
    const QRect second = rowsOfLine(arabic.size() + 1);
    // The two strips must not overlap, or the ink of one line would be measured as part of the
    // other.
    ASSERT_LT(first.bottom(), second.top());
    QTest::qWait(20);
    const QImage image = canvas->grab().toImage();
    const auto [arabicLeft, arabicRight] = inkColumns(image, first);
    const auto [englishLeft, englishRight] = inkColumns(image, second);
    ASSERT_GE(arabicLeft, 0) << "the Arabic line is drawn";
    ASSERT_GE(englishLeft, 0) << "the English line is drawn";
    // Limits such as 8 points are given in page units and multiplied by this factor, so they mean
    // the same distance at any zoom.
    const double pixelsPerPoint = box.width() / bounds.width();
    EXPECT_LT(box.right() - arabicRight, 8.0 * pixelsPerPoint) << "Arabic ends at the right";
    EXPECT_GT(arabicLeft - box.left(), box.width() / 3) << "and starts well away from the left";
    EXPECT_LT(englishLeft - box.left(), 8.0 * pixelsPerPoint) << "English starts at the left";
    EXPECT_GT(box.right() - englishRight, box.width() / 2);

    // Clicks beside the Arabic word land before its first letter (at its right) and after its
    // last (at its left); Left goes on through it.
    const auto clickAt = [&](int x) {
        const QPoint at = widget->mapFrom(canvas, QPoint(x, first.center().y()));
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        return CCTextView::shared()->selectedRange();
    };
    // The click goes 3 pixels past the ink but stays inside the frame, because a click outside it
    // would not be a click into this text. To the right of an Arabic word lies its beginning, so
    // position 0 is expected there.
    EXPECT_EQ(clickAt(std::min(arabicRight + 3, box.right() - 1)).location, 0);
    EXPECT_EQ(clickAt(arabicLeft - 3).location, arabic.size());
    // Goes back to the start of the word, since the previous click left the caret at its end. Left
    // then moves forward through the text, from 0 to 1, and Right moves back to 0.
    clickAt(std::min(arabicRight + 3, box.right() - 1));
    QTest::keyClick(widget, Qt::Key_Left);
    EXPECT_EQ(CCTextView::shared()->selectedRange().location, 1);
    QTest::keyClick(widget, Qt::Key_Right);
    EXPECT_EQ(CCTextView::shared()->selectedRange().location, 0);
    // A selection made with Shift+Left covers the letters passed over, where they are drawn.
    QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(CCTextView::shared()->selectedRange(), (CCFieldEditor::Range{0, 2}));
    const QList<QRectF> selected = CCTextView::shared()->selectionRects();
    // Two neighbouring letters of one line make a single rectangle. It has to start at the word's
    // right end and stop short of its left end, which shows that it follows the drawing order and
    // not the order of positions.
    ASSERT_EQ(selected.size(), 1);
    const double selectedRight =
        widget->mapTo(canvas, widget->widgetPoint(selected.first().topRight())).x();
    const double selectedLeft =
        widget->mapTo(canvas, widget->widgetPoint(selected.first().topLeft())).x();
    // The word's right edge is the right side of its last inked column.
    EXPECT_NEAR(selectedRight, arabicRight + 1, 3.0) << "from the right end of the word";
    EXPECT_GT(selectedLeft, arabicLeft + 3.0) << "not through the whole word";
    frame->endEditText();

    // Saved, then exported from the command line: the PDF has the words where the window
    // showed them.
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        // The checks in the window have run by this point. The program is needed just for the part
        // about the exported PDF.
        GTEST_SKIP() << "poppler-utils missing";
    }
    prompts.savePath = path(QStringLiteral("arabic.lwdoc"));
    choose(QStringLiteral("saveDocument:"));
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    const QString pdf = path(QStringLiteral("arabic.pdf"));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The export runs within this process, with the program's name as first argument as on a real
    // command line. It reads the document from disk, which is why the document was saved first.
    ASSERT_EQ(CommandLine::run({QStringLiteral("labelwright"), QStringLiteral("export"),
                                document->filePath(), QStringLiteral("--format"),
                                QStringLiteral("PDF"), QStringLiteral("--out"), pdf},
                               outStream, errStream),
              CommandLine::Success)
        << err.toStdString();
    const QString words = QString::fromUtf8(
        lwtest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
            .out);
    // pdftotext prints a box for each word. The expression captures the left edge, the right edge
    // and the word; the vertical position is matched but not kept.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"[-0-9.]+\" xMax=\"([-0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::optional<std::pair<double, double>> arabicSpan;
    std::optional<std::pair<double, double>> englishSpan;
    for (const QRegularExpressionMatch &m : word.globalMatch(words)) {
        const std::pair<double, double> span{m.captured(1).toDouble(), m.captured(2).toDouble()};
        const QString text = m.captured(3);
        if (text == QStringLiteral("Hi")) {
            englishSpan = span;
        } else if (!text.isEmpty() && text.front().script() == QChar::Script_Arabic) {
            arabicSpan = span;
        }
    }
    ASSERT_TRUE(arabicSpan && englishSpan) << words.toStdString();
    // The PDF's boxes are in points, like the frame's bounds, so no zoom is involved here and the
    // two are compared directly.
    EXPECT_NEAR(arabicSpan->second, bounds.right(), 8.0) << "Arabic ends at the frame's right";
    EXPECT_GT(arabicSpan->first, bounds.left() + bounds.width() / 3.0);
    EXPECT_NEAR(englishSpan->first, bounds.left(), 8.0) << "English starts at its left";
}

TEST_F(WindowControllerTest, UndoAndRedoWhileTypingInAFrameTakeBackTheTyping)
{
    CFTTextExt *frame = blankDocumentWithNewFrame();
    ASSERT_NE(frame, nullptr);
    // Counted after the frame was inserted and before anything is typed, so later comparisons show
    // what the typing adds to the document's own stack.
    const int steps = document->undoManager().undoCount();
    QTest::keyClicks(window->textViewWidget(), QStringLiteral("Hello"));
    ASSERT_EQ(frame->textStorage()->string(), QStringLiteral("Hello"));

    ASSERT_TRUE(enabled(QStringLiteral("undo:")));
    choose(QStringLiteral("undo:"));
    ASSERT_NE(frame->textStorage(), nullptr) << "the frame is still in the document";
    EXPECT_EQ(frame->textStorage()->string(), QString()) << "the typing is taken back";
    // Undo while typing must stop at the text. If it reached the document's stack, it would remove
    // the frame under the editor.
    EXPECT_TRUE(frame->isEditing()) << "the frame stays in the document, still edited";
    EXPECT_EQ(document->ftDocument()->GetComponents(0, false, false).size(), 1u);
    ASSERT_TRUE(enabled(QStringLiteral("redo:")));
    choose(QStringLiteral("redo:"));
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("Hello"));
    // The document's stack is as long as before the typing: typing in a frame, undoing it and
    // redoing it add no step there while the frame is edited.
    EXPECT_EQ(document->undoManager().undoCount(), steps);

    // With the typing taken back, the next Undo takes back the frame itself.
    choose(QStringLiteral("undo:"));
    // The first Undo takes back the typing that was just redone, the second the insertion of the
    // frame. The editor has to disappear with its frame, and one Redo brings the frame back.
    choose(QStringLiteral("undo:"));
    EXPECT_TRUE(document->ftDocument()->GetComponents(0, false, false).empty());
    EXPECT_FALSE(window->textViewWidget()->isVisible());
    choose(QStringLiteral("redo:"));
    EXPECT_EQ(document->ftDocument()->GetComponents(0, false, false).size(), 1u);
}

TEST_F(WindowControllerTest, ADoubleClickOnATextPutsTheCaretWhereClicked)
{
    document = std::make_unique<CADocument>(documentType(0));
    show();
    CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    // Detaches the shared editor from this window's widget when the test body ends, including an
    // early return from an assertion. This runs before TearDown destroys the window, so the editor
    // does not keep a pointer to a widget that is gone.
    struct Reset {
        ~Reset() { CDDText::sharedEditor()->setView(nullptr); }
    } reset;
    CADocView *canvas = window->docView();
    const auto pixel = [&](QPointF page) { return canvas->widgetPointForPagePoint(page).toPoint(); };
    // A text made with the text tool and typed into, then left.
    QAction tool;
    setActionSelector(&tool, QStringLiteral("textMode:"));
    // The tool is chosen through the router with an action made for the purpose. The next click on
    // the canvas then creates a text and starts editing it.
    ASSERT_TRUE(window->router()->perform(&tool));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(QPointF(40, 40)));
    ASSERT_EQ(window->ftView()->selection().size(), 1u);
    CFTComponent *text = window->ftView()->selection().front();
    ASSERT_TRUE(text->isEditing());
    QTest::keyClicks(window->fieldEditorWidget(), QStringLiteral("Hello wonderful world"));
    // The first editing has to end and the selection to go, so that the double click starts from
    // an untouched text and sets the caret itself.
    text->endEditText();
    window->ftView()->deselectAll();
    QCoreApplication::processEvents();

    // A double click near the end of its line.
    const QRectF bounds = text->GetNSBoundRect();
    // "Hello wonderful world" has 21 letters and spaces, so 85 percent of its width lies around
    // position 18. The check asks for more than 12, which leaves room for letters of different
    // width but rules out the start of the text.
    lwtest::doubleClick(canvas, Qt::LeftButton, {},
                       pixel(QPointF(bounds.left() + bounds.width() * 0.85, bounds.center().y())));
    ASSERT_TRUE(text->isEditing());
    const qsizetype caret = CDDText::sharedEditor()->selectedRange().location;
    EXPECT_GT(caret, 12) << "the caret goes where the text was clicked, not to its start";
    text->endEditText();
}

TEST_F(WindowControllerTest, ASelectedAddressBlockIsDraggedByOneOfItsLines)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    CFTComponent *block = recipientBlock(*document);
    ASSERT_NE(block, nullptr);
    CADocView *canvas = window->docView();
    const QRectF before = block->GetNSBoundRect();
    // The first line's text: the block's top left, a little inside.
    const QPoint onLine =
        canvas->widgetPointForPagePoint(before.topLeft() + QPointF(12, 5)).toPoint();
    // Selected by a click on blank space inside it, right of its short first line.
    const QPoint blank =
        canvas->widgetPointForPagePoint(QPointF(before.right() - 8, before.top() + 5)).toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, blank);
    ASSERT_EQ(window->ftView()->selection(), CFTCoreView::ComponentList{block});
    // A click on blank space inside the block selects it without editing. The drag below then
    // starts on a line's text, where a plain click could have started editing instead.
    ASSERT_FALSE(block->isEditing());
    document->undoManager().closeOpenGroups();
    const int steps = document->undoManager().undoCount();

    const QPoint offset(40, 30);
    QTest::mousePress(canvas, Qt::LeftButton, {}, onLine);
    // The steps are rounded to whole pixels: an eighth of (40, 30) is (5, 3.75) and is sent as (5,
    // 4). The last step is exactly the full offset.
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(canvas, onLine + offset * step / 8);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, onLine + offset);
    document->undoManager().closeOpenGroups();
    const QPointF way = canvas->pagePointForWidgetPoint(QPointF(onLine + offset)) -
                        canvas->pagePointForWidgetPoint(QPointF(onLine));
    const QRectF after = block->GetNSBoundRect();
    EXPECT_NEAR(after.left(), before.left() + way.x(), 6.0) << "the block follows the pointer";
    EXPECT_NEAR(after.top(), before.top() + way.y(), 6.0);
    EXPECT_EQ(document->undoManager().undoCount(), steps + 1);
    choose(QStringLiteral("undo:"));
    EXPECT_EQ(block->GetNSBoundRect().topLeft(), before.topLeft());
}

TEST_F(WindowControllerTest, ADragOnAnotherLineOfAnEditedAddressBlockSelectsInThatLine)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    struct Reset {
        ~Reset() { CDDText::sharedEditor()->setView(nullptr); }
    } reset;
    auto *block = dynamic_cast<CFTAAddressPanel *>(recipientBlock(*document));
    ASSERT_NE(block, nullptr);
    CADocView *canvas = window->docView();
    // The street line, read from the block's own fields.
    CFTComponent *street = nullptr;
    // A member may be null and is skipped. The lines are found by their text, so the test does not
    // depend on their order in the block.
    for (int i = 0; i < block->memberCount(); ++i) {
        CFTText *member = block->memberAt(i);
        if (member && member->GetTextData().startsWith(QStringLiteral("1200"))) {
            street = member;
        }
    }
    ASSERT_NE(street, nullptr);
    const QRectF line = street->GetNSBoundRect();
    const QRectF before = block->GetNSBoundRect();
    // A click on the first line's text selects the block and edits that line.
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      canvas->widgetPointForPagePoint(before.topLeft() + QPointF(12, 5)).toPoint());
    QCoreApplication::processEvents();
    ASSERT_TRUE(block->isEditMode());
    CCFieldEditor *editor = CDDText::sharedEditor();
    ASSERT_NE(editor->textStorage(), nullptr);
    // The editor must hold some other line at this point; otherwise the drag would not test the
    // change from one line to another.
    ASSERT_FALSE(editor->textStorage()->string().startsWith(QStringLiteral("1200")));

    // A press on the street line and a drag along it, from "1200" to "Maple".
    const QPoint from =
        canvas->widgetPointForPagePoint(QPointF(line.left() + 2, line.center().y())).toPoint();
    const QPoint to = canvas->widgetPointForPagePoint(
                                QPointF(line.left() + line.width() * 0.55, line.center().y()))
                          .toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step) {
        // The event is built by hand so that it states plainly what a drag means in Qt: no button
        // caused this event, and the left button is held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + (to - from) * step / 8),
                         canvas->mapToGlobal(QPointF(from + (to - from) * step / 8)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    // The street line is edited, the dragged-over part of it selected, and the block stayed.
    EXPECT_EQ(block->GetNSBoundRect().topLeft(), before.topLeft());
    ASSERT_NE(editor->textStorage(), nullptr);
    const QString edited = editor->textStorage()->string();
    EXPECT_TRUE(edited.startsWith(QStringLiteral("1200"))) << edited.toStdString();
    // The street line has 17 characters, and 55 percent of its width is about 9, inside "Maple". A
    // selection of at least 6 from the start therefore reaches past "1200 ", while its end must
    // stay before the end of the line.
    const auto selected = editor->selectedRange();
    EXPECT_LE(selected.location, 1);
    EXPECT_GE(selected.length, 6) << "the drag selects from the press to the pointer";
    EXPECT_LT(selected.location + selected.length, edited.size());
    block->endEditText();
}

TEST_F(WindowControllerTest, AClickBackIntoALineEditedBeforeEditsItAgainAndTakesTheKeys)
{
    openExample(QStringLiteral("envelope-10.lwdoc"));
    CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    struct Reset {
        ~Reset() { CDDText::sharedEditor()->setView(nullptr); }
    } reset;
    auto *block = dynamic_cast<CFTAAddressPanel *>(recipientBlock(*document));
    ASSERT_NE(block, nullptr);
    CADocView *canvas = window->docView();
    // Finds a line by a part of its text, or gives null. Both lines are looked up once before
    // typing, since the typed letters change the text being searched.
    const auto field = [&](const QString &start) -> CFTText * {
        for (int i = 0; i < block->memberCount(); ++i) {
            CFTText *member = block->memberAt(i);
            if (member && member->GetTextData().contains(start)) {
                return member;
            }
        }
        return nullptr;
    };
    CFTText *street = field(QStringLiteral("1200"));
    CFTText *first = field(QStringLiteral("Emily"));
    ASSERT_TRUE(street && first);
    const auto click = [&](CFTText *line) {
        const QRectF r = line->GetNSBoundRect();
        // The click falls 1 point inside the line's left edge, so the caret lands before the first
        // letter and typed letters go to the front.
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          canvas->widgetPointForPagePoint(QPointF(r.left() + 1, r.center().y()))
                              .toPoint());
        QCoreApplication::processEvents();
        // Apart in time, so that no two clicks make a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    };
    const auto type = [&](const QString &text) {
        // The keys go to whichever widget has the focus, not straight to the editor. A click that
        // started the editing but left the focus elsewhere would therefore fail.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QCoreApplication::processEvents();
    };
    // The street, then the first name, then the street again: each click edits its line.
    click(street);
    type(QStringLiteral("A"));
    click(first);
    type(QStringLiteral("B"));
    click(street);
    type(QStringLiteral("C"));
    block->endEditText();
    // A was typed first in front of "1200", and C on the second visit in front of that, which
    // gives "CA1200". If the line had not been edited again, the C would be missing or stand in
    // the first name.
    EXPECT_EQ(street->GetTextData(), QStringLiteral("CA1200 Maple Avenue"));
    EXPECT_EQ(first->GetTextData(), QStringLiteral("BEmily"));
}

TEST_F(WindowControllerTest, WindowMenuItemsActAndTheFullScreenItemTellsTheState)
{
    document = std::make_unique<CADocument>(documentType(0));
    show();
    // Returns the first menu item text that is one of the given titles, or an empty string. It
    // searches through all levels below the menu bar, because the item changes its title and is
    // not found by one fixed name.
    const auto titleOf = [&](const QStringList &titles) -> QString {
        for (QAction *a : window->window()->menuBar()->findChildren<QAction *>()) {
            if (titles.contains(a->text())) {
                return a->text();
            }
        }
        return {};
    };
    const QStringList fullScreenTitles{QStringLiteral("Exit Full Screen"),
                                       QStringLiteral("Enter Full Screen")};
    EXPECT_EQ(titleOf(fullScreenTitles), QStringLiteral("Enter Full Screen"))
        << "the window is not full screen";
    window->setValue(QStringLiteral("fullScreenMode"), true);
    EXPECT_TRUE(window->window()->isFullScreen());
    EXPECT_EQ(titleOf(fullScreenTitles), QStringLiteral("Exit Full Screen"));
    // Full screen is left before the window is minimised, so the last check starts from a normal
    // window.
    window->setValue(QStringLiteral("fullScreenMode"), false);
    EXPECT_FALSE(window->window()->isFullScreen());

    ASSERT_TRUE(enabled(QStringLiteral("arrangeInFront:")));
    choose(QStringLiteral("arrangeInFront:"));
    ASSERT_TRUE(enabled(QStringLiteral("performMiniaturize:")));
    choose(QStringLiteral("performMiniaturize:"));
    // The state is a set of flags, so the minimised flag is tested by itself and not by comparing
    // the whole value.
    EXPECT_TRUE(window->window()->windowState() & Qt::WindowMinimized);
}

TEST_F(WindowControllerTest, AFrameMadeFromTheOutPortIsEditedWhereItStands)
{
    CFTTextExt *first = blankDocumentWithNewFrame();
    ASSERT_NE(first, nullptr);
    CCFieldEditorWidget *widget = window->textViewWidget();
    QTest::keyClicks(widget, QStringLiteral("Winter hills roll under snow and the old road winds past farms "));
    CADocView *canvas = window->docView();
    const auto pixel = [&](QPointF page) { return canvas->widgetPointForPagePoint(page).toPoint(); };
    const QRectF bounds = first->GetNSBoundRect();
    // Leave the editing, select the frame, then its out port and a click on the paper.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.topLeft() - QPointF(30, 30)));
    // This point lies at 0.5 + 0.4, or 90 percent, of the frame's height. After the click on blank
    // paper has ended the editing, one click here selects the frame without editing it, and its
    // ports can be used.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.center() + QPointF(0, bounds.height() * 0.4)));
    ASSERT_EQ(window->ftView()->selection(), CFTCoreView::ComponentList{first});
    // The out port sits on the right edge at five sixths of the height: in a frame 60 points high,
    // 50 points below its top. Pressing it switches the tool to 7, and the next click on the paper
    // makes the linked frame.
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      pixel(QPointF(bounds.right(), bounds.top() + bounds.height() * 5.0 / 6.0)));
    ASSERT_EQ(window->ftView()->tool(), 7);
    const QPointF at(bounds.left(), bounds.bottom() + 20);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(at));
    ASSERT_EQ(first->textExtCount(), 2);
    CFTTextExt *second = first->nextTextExt();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isEditing());
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(CCTextView::shared()->textContainer(), second->textBlock().textContainer());
    EXPECT_LE((widget->geometry().topLeft() - pixel(second->GetNSBoundRect().topLeft())).manhattanLength(), 8)
        << "the editor lies over the new frame";
    EXPECT_GT(widget->width(), 20);
    // The editor could be in the right place and still be too small to show anything, so its size
    // is checked too.
    EXPECT_GT(widget->height(), 10);
    EXPECT_TRUE(widget->hasFocus() || QApplication::focusWidget() == widget)
        << "the keyboard goes to the new frame";
    QTest::keyClicks(widget, QStringLiteral("X"));
    const AttributedString::Range part = second->layoutManager()->characterRangeForTextContainer(
        second->textBlock().textContainer());
    const QString chain = first->textStorage()->string();
    // The sentence typed before has no capital X, so the first one found in the shared text is the
    // letter just typed. It must lie from the second frame's first position up to, but not
    // including, its end.
    const qsizetype typed = chain.indexOf(QLatin1Char('X'));
    EXPECT_GE(typed, part.location) << "typing goes into the new frame's part of the text";
    EXPECT_LT(typed, part.end());
    second->endEditText();
}

TEST_F(WindowControllerTest, AClickIntoAnotherFrameOfTheChainPutsTheCaretThere)
{
    CFTTextExt *first = blankDocumentWithNewFrame();
    ASSERT_NE(first, nullptr);
    CCFieldEditorWidget *widget = window->textViewWidget();
    QTest::keyClicks(widget, QStringLiteral("Winter hills roll under snow and the old road winds past farms "));
    CADocView *canvas = window->docView();
    const auto pixel = [&](QPointF page) { return canvas->widgetPointForPagePoint(page).toPoint(); };
    const QRectF bounds = first->GetNSBoundRect();
    // The same steps as in the test before: leave the editing, select the frame, press its out
    // port and click on the paper below. Afterwards the second frame is being edited.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.topLeft() - QPointF(30, 30)));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.center() + QPointF(0, bounds.height() * 0.4)));
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      pixel(QPointF(bounds.right(), bounds.top() + bounds.height() * 5.0 / 6.0)));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(QPointF(bounds.left(), bounds.bottom() + 20)));
    CFTTextExt *second = first->nextTextExt();
    ASSERT_NE(second, nullptr);
    CCTextView *editor = CCTextView::shared();
    ASSERT_EQ(editor->textContainer(), second->textBlock().textContainer());

    // A click at the start of the first frame's first line: still editing, the caret there.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.topLeft() + QPointF(1.5, 6)));
    EXPECT_TRUE(first->isEditing());
    // Both frames count as edited, because the chain is edited as one text. Which of them holds
    // the caret is told by the editor's text container alone.
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(editor->textContainer(), first->textBlock().textContainer());
    EXPECT_EQ(editor->selectedRange().location, 0);
    QTest::keyClicks(widget, QStringLiteral("X"));
    // The letter stands before the first word, so the click moved the caret in the text and not
    // just the editor's widget on the canvas.
    EXPECT_TRUE(first->textStorage()->string().startsWith(QStringLiteral("XWinter")))
        << first->textStorage()->string().toStdString();
    first->endEditText();
}

TEST_F(WindowControllerTest, MenusLeaveOutItemsThatCanNeverActHere)
{
    document = std::make_unique<CADocument>(documentType(0));
    show();
    // The shipped settings name no vendor pages and no feedback address, and the companion
    // text-art program does not exist here.
    QStringList titles;
    // A std::function, because the lambda has to call itself for submenus and so needs a name that
    // it can capture.
    std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        // Menus may bring their items up to date when they are about to open. The signal is sent
        // by hand so that each list is read as a user would see it, without opening the menu.
        emit menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            titles << withoutMnemonic(a->text());
            if (a->menu()) {
                collect(a->menu());
            }
        }
    };
    for (QAction *top : window->window()->menuBar()->actions()) {
        if (top->menu()) {
            collect(top->menu());
        }
    }
    // Shows that the search reached the menus and that titles compare as expected. Without this
    // check, an empty list would satisfy the absences tested below.
    ASSERT_TRUE(titles.contains(Strings::vm(QStringLiteral("About Postal Guidelines"))));
    for (const QString &never :
         {Strings::cc(QStringLiteral("Quorrel Software Web Site")),
          Strings::cc(QStringLiteral("Useful Online Resources")),
          Strings::cc(QStringLiteral("Send Feedback")) + QChar(0x2026),
          Strings::cc(QStringLiteral("Edit in Glyphora 2")), QStringLiteral("Glyphora") + QChar(0x2026),
          QStringLiteral("Fotarni") + QChar(0x2026)}) {
        // Titles are collected whether or not the item is visible, so an unwanted item has to be
        // left out of the menu; hiding it is not enough.
        EXPECT_FALSE(titles.contains(never)) << never.toStdString();
    }
}

TEST_F(WindowControllerTest, KeysThatDesktopsTakeHaveASecondKeyListedInHelp)
{
    document = std::make_unique<CADocument>(documentType(0));
    show();
    QWidget *top = window->window();
    // The help page is read from the resources built into the program, so this is the page a user
    // gets to see.
    QFile help(QStringLiteral(":/lw/pages/help/keyboard.html"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(help.readAll());
    // Every item whose first key a desktop takes has a second one, and Help names both.
    const QStringList taken{QStringLiteral("Ctrl+Alt+T"), QStringLiteral("Ctrl+Alt+Left"),
                            QStringLiteral("Ctrl+Alt+Right")};
    int found = 0;
    for (QAction *a : top->findChildren<QAction *>()) {
        // Qt's shortcut() gives the first of an action's keys, the one a menu displays. Actions
        // whose first key is not in the list are passed over.
        if (!taken.contains(a->shortcut().toString())) {
            continue;
        }
        ++found;
        SCOPED_TRACE(a->text().toStdString());
        ASSERT_GE(a->shortcuts().size(), 2);
        const QString second = a->shortcuts().at(1).toString();
        EXPECT_FALSE(taken.contains(second));
        EXPECT_TRUE(page.contains(a->shortcut().toString())) << "Help lists the menu's key";
        EXPECT_TRUE(page.contains(second)) << "Help lists " << second.toStdString();
    }
    // Each of the three keys must belong to one action. The count also keeps the loop from passing
    // without having checked anything, for instance after a key was renamed.
    EXPECT_EQ(found, 3);
}
