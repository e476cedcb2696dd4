// The application's launch and life with windows: the start-up rule, documents from the command
// line and Open Recent, recovery of untitled documents after an abnormal end, the application's
// own menu commands, quitting with unsaved changes, typing that is still in progress when
// the window closes, the program quits, the document is saved or reverted, and the keyboard's
// roads (F6, F11, no two keys alike).
#include "ActionRouter.h"
#include "ApplicationDelegate.h"
#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "AutosaveStore.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAMainWindowController.h"
#include "CCFieldEditorWidget.h"
#include "CCLayoutManager.h"
#include "CDDText.h"
#include "CFTAAddressPanel.h"
#include "AComponent.h"
#include "MouseGestures.h"
#include "Person.h"
#include "CFTCoreView.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "DesktopRecentFiles.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "InspectorController.h"
#include "InspectorLink.h"
#include "MainMenu.h"
#include "MainToolbar.h"
#include "CCModeControl.h"
#include "CCDocScrollView.h"
#include "CCRulerView.h"
#include "PanelControls.h"
#include "CFTComponent.h"
#include "CDDColor.h"
#include "PageCommands.h"
#include "MenuMnemonics.h"
#include "RecentDocuments.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include "DelegateTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QLineEdit>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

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
    QString askSavePath(QWidget *, const QString &, const QString &) override
    {
        return std::exchange(savePath, {});
    }
    QStringList askOpenPaths(QWidget *, const QString &directory) override
    {
        openPanelDirectories << directory;
        return std::exchange(openPaths, {});
    }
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
    QString savePath;                 // chosen in the next save panel
    QStringList openPaths;            // chosen in the next open panel
    QStringList openPanelDirectories; // where each open panel started
};

// A pass of the event loop, so that closed windows are deleted and leave the controller.
void settleApplicationDelegate()
{
    for (int i = 0; i < 3; ++i) {
        lwtest::runOnePass();
    }
}

class ApplicationDelegateTest : public DelegateTestBase<QuietPrompts>
{
protected:

    QString copyOfExample(const QString &name)
    {
        const QString to = QDir(dir.path()).filePath(name);
        const QString from = sourcePathApplicationDelegate(QStringLiteral("examples/") + name);
        if (QFileInfo(from).isFile()) {
            QFile::copy(from, to);
            return to;
        }
        QDir().mkpath(to);
        for (const QString &file : QDir(from).entryList(QDir::Files)) {
            QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file));
        }
        return to;
    }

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
        titles << withoutMnemonic(action->text());
        if (withoutMnemonic(action->text()) == QStringLiteral("envelope-10")) {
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
        if (withoutMnemonic(action->text()) == QStringLiteral("envelope-10")) {
            ASSERT_TRUE(other->router()->validate(action));
            action->trigger();
            break;
        }
    }
    settleApplicationDelegate();
    EXPECT_EQ(delegate->windows().size(), 2);
    EXPECT_EQ(controller.documents().size(), 2);
}

// GLib's own bookmark-file code (what GTK's file dialogs read and write the desktop's recent
// files with), through tests/e2e/glib_recent_files.py; the lines it prints.
QStringList glibRecentFiles(const QStringList &args)
{
    const lwtest::ProcessResult r = lwtest::run(
        QStringLiteral("/usr/bin/python3"),
        QStringList{sourcePathApplicationDelegate(QStringLiteral("tests/e2e/glib_recent_files.py")),
                    DesktopRecentFiles::listPath()} +
            args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).trimmed().split(QLatin1Char('\n'));
}

// Opening and saving a document puts it on the desktop's recent files with its type, next to
// what other programs put there; the program's own Open Recent list is kept as before.
TEST_F(ApplicationDelegateTest, OpenedAndSavedDocumentsJoinTheDesktopsRecentFiles)
{
    QFile::remove(DesktopRecentFiles::listPath());
    // Another program's entry, written by GLib as GTK writes it.
    const QString notes = QDir(dir.path()).filePath(QStringLiteral("notes.txt"));
    const QString notesUri = QUrl::fromLocalFile(notes).toString(QUrl::FullyEncoded);
    glibRecentFiles({QStringLiteral("add"), notesUri, QStringLiteral("text/plain"),
                     QStringLiteral("gedit"), QStringLiteral("gedit %u")});

    const QString envelope = copyOfExample(QStringLiteral("envelope-10.lwdoc"));
    const QString uri = QUrl::fromLocalFile(envelope).toString(QUrl::FullyEncoded);
    CAMainWindowController *window = delegate->openDocument(envelope);
    ASSERT_NE(window, nullptr);
    const auto judge = [&] {
        return glibRecentFiles({QStringLiteral("show"), uri, QCoreApplication::applicationName()}) +
               glibRecentFiles({QStringLiteral("show"), notesUri, QStringLiteral("gedit")});
    };
    const QString command = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // GLib hands the command back with the document put in for "%u".
    EXPECT_EQ(judge(), (QStringList{QStringLiteral("application/x-labelwright-document"),
                                    QStringLiteral("1"), command + QLatin1Char(' ') + uri,
                                    QStringLiteral("text/plain"), QStringLiteral("1"),
                                    QStringLiteral("gedit ") + notesUri}));

    QAction *save = window->mainMenu()->action(QStringLiteral("saveDocument:"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(window->router()->validate(save));
    save->trigger();
    settleApplicationDelegate();
    EXPECT_EQ(judge().value(1), QStringLiteral("2")) << "the save counts as a second use";
    EXPECT_EQ(RecentDocuments::shared().list(), QStringList{envelope});

    // A list that is not a bookmark file is left as it is; the document still opens.
    window->close();
    settleApplicationDelegate();
    QFile broken(DesktopRecentFiles::listPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a bookmark file");
    broken.close();
    EXPECT_NE(delegate->openDocument(envelope), nullptr);
    QFile kept(DesktopRecentFiles::listPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a bookmark file"));
    kept.remove();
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

namespace {

// The area a widget was drawn in since the last reset, from its paint events.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QRegion drawn;
    int paints = 0;
    void reset()
    {
        drawn = QRegion();
        paints = 0;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            drawn += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
};

} // namespace

TEST_F(ApplicationDelegateTest, AKeyInLinkedFramesRedrawsTheirFramesOnly)
{
    CAMainWindowController *window = delegate->newDocument(0);
    ASSERT_NE(window, nullptr);
    window->window()->resize(900, 600);
    window->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    CADocView *canvas = window->docView();
    const auto pixel = [&](QPointF page) { return canvas->widgetPointForPagePoint(page).toPoint(); };

    // Insert > Text Box, typing past its end, its out port and a click on the paper below it:
    // a second frame linked on.
    QAction *insert = window->mainMenu()->action(QStringLiteral("insertTextExtBox:"));
    ASSERT_NE(insert, nullptr);
    window->router()->validate(insert);
    insert->trigger();
    const CFTCoreView::ComponentList selection = window->ftView()->selection();
    auto *first = selection.size() == 1 ? dynamic_cast<CFTTextExt *>(selection.front()) : nullptr;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isEditing());
    CCFieldEditorWidget *widget = window->textViewWidget();
    QTest::keyClicks(widget, QStringLiteral("Winter hills roll under snow and the old road winds "
                                            "past farms toward the town where the mill stands "));
    const QRectF bounds = first->GetNSBoundRect();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.topLeft() - QPointF(30, 30)));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.center() + QPointF(0, bounds.height() * 0.4)));
    QTest::mouseClick(canvas, Qt::LeftButton, {},
                      pixel(QPointF(bounds.right(), bounds.top() + bounds.height() * 5.0 / 6.0)));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(QPointF(bounds.left(), bounds.bottom() + 20)));
    CFTTextExt *second = first->nextTextExt();
    ASSERT_NE(second, nullptr);
    // Back to the start of the first frame: what is typed there pushes words into the second.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(bounds.topLeft() + QPointF(1.5, 6)));
    ASSERT_EQ(CCTextView::shared()->textContainer(), first->textBlock().textContainer());
    QTest::qWait(50);

    PaintRecorder canvasPaints(canvas);
    PaintRecorder rulerPaints(window->scrollView()->horizontalRuler());
    auto *toolbar = window->window()->findChild<MainToolbar *>();
    ASSERT_NE(toolbar, nullptr);
    PaintRecorder toolPaints(toolbar->toolModeControl());
    PaintRecorder panePaints(toolbar->mediaModeControl());
    // What the screen shows (the window's pixels, drawn or left as they were).
    QWidget *top = window->window();
    const auto screenShows = [top, canvas] {
        return top->screen()->grabWindow(top->winId()).toImage().copy(
            QRect(canvas->mapTo(top, QPoint(0, 0)), canvas->size()));
    };
    const QImage before = screenShows();
    const auto secondPart = [&] {
        const AttributedString::Range part = second->layoutManager()->characterRangeForTextContainer(
            second->textBlock().textContainer());
        return first->textStorage()->string().mid(part.location, part.length);
    };
    const QString secondBefore = secondPart();
    canvasPaints.reset();
    rulerPaints.reset();
    QTest::keyClicks(widget, QStringLiteral("Wide "));
    QTest::qWait(30);
    const QImage after = screenShows();
    ASSERT_NE(secondPart().toStdString(), secondBefore.toStdString());

    // Both frames are drawn again, with the ports at their edges; the rest of the canvas is not.
    ASSERT_GT(canvasPaints.paints, 0);
    const auto shown = [&](const CFTTextExt *frame) {
        return QRect(pixel(frame->GetNSBoundRect().topLeft()),
                     pixel(frame->GetNSBoundRect().bottomRight()));
    };
    for (const CFTTextExt *frame : {first, second}) {
        EXPECT_TRUE(canvasPaints.drawn.contains(shown(frame).adjusted(-3, -3, 3, 3)))
            << "a frame at " << shown(frame).x() << "," << shown(frame).y() << " is not drawn";
    }
    const QRegion frames = QRegion(shown(first).adjusted(-10, -10, 10, 10)) +
                           QRegion(shown(second).adjusted(-10, -10, 10, 10));
    const QRect beyond = canvasPaints.drawn.subtracted(frames).boundingRect();
    EXPECT_TRUE(beyond.isEmpty()) << "the canvas was drawn over " << beyond.width() << "x"
                                  << beyond.height() << " beyond the frames for a key";
    // The screen changed in both frames (the typed word, the words pushed on), and only there.
    int changedInFirst = 0;
    int changedInSecond = 0;
    int changedElsewhere = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y)) {
                continue;
            }
            const QPoint p(x, y);
            if (shown(first).adjusted(-8, -8, 8, 8).contains(p)) {
                ++changedInFirst;
            } else if (shown(second).adjusted(-8, -8, 8, 8).contains(p)) {
                ++changedInSecond;
            } else {
                ++changedElsewhere;
            }
        }
    }
    EXPECT_GT(changedInFirst, 20);
    EXPECT_GT(changedInSecond, 20) << "the words pushed on show in the second frame";
    EXPECT_EQ(changedElsewhere, 0);
    // The ruler's tab stops and indents stay as they were: it is not drawn again.
    EXPECT_EQ(rulerPaints.paints, 0);

    // The toolbar checks its items twice a second; cells that stay as they were are not drawn.
    toolPaints.reset();
    panePaints.reset();
    QTest::qWait(1100);
    EXPECT_EQ(toolPaints.paints, 0);
    EXPECT_EQ(panePaints.paints, 0);
    first->endEditText();
}

namespace {

// The texts of a saved document, as the window tests' probe reads them.
QString savedStrings(const QString &document)
{
    const auto result = lwtest::run(
        QStringLiteral("python3"),
        {sourcePathApplicationDelegate(QStringLiteral("tests/e2e/screen_probe.py")),
         QStringLiteral("strings"), document});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out);
}

} // namespace

TEST_F(ApplicationDelegateTest, TypingInProgressIsAChangeThatCloseQuitSaveAndRevertKeep)
{
    // A document whose two linked frames have never been edited.
    const QString linked = QDir(dir.path()).filePath(QStringLiteral("frames.lwdoc"));
    {
        CADocument made(documentTypeEnvelope);
        auto *first = new CFTTextExt(60.0, 200.0, 130.0, 40.0);
        auto *second = new CFTTextExt(240.0, 200.0, 130.0, 40.0);
        ASSERT_TRUE(made.ftDocument()->AddObject(first, 0, false, false));
        ASSERT_TRUE(made.ftDocument()->AddObject(second, 0, false, false));
        second->linkTo(first, true);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(12.0);
        first->SetAttributedString(AttributedString(QString(), {{TextAttribute::Font, font}}));
        ASSERT_TRUE(made.writeToPath(linked, CCDocument::SaveOperation::SaveTo));
    }
    struct Case {
        const char *command;
        bool linkedFrames;
    };
    const Case cases[] = {{"performClose:", false}, {"terminate:", false},
                          {"performClose:", true},  {"terminate:", true},
                          {"saveDocument:", false}, {"saveDocument:", true},
                          {"revertDocumentToSaved:", false}};
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.linkedFrames ? " linked frames" : " plain text"));
        const QString name = QStringLiteral("typed-%1").arg(++round);
        const QString path = QDir(dir.path()).filePath(name + QStringLiteral(".lwdoc"));
        if (c.linkedFrames) {
            ASSERT_TRUE(QFile::copy(linked, path) ||
                        lwtest::run(QStringLiteral("cp"), {QStringLiteral("-r"), linked, path})
                                .exitCode == 0);
        } else {
            ASSERT_TRUE(QDir().rename(copyOfExample(QStringLiteral("postcard.lwdoc")), path));
        }
        CAMainWindowController *window = delegate->openDocument(path);
        ASSERT_NE(window, nullptr);
        window->window()->resize(900, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        CADocView *canvas = window->docView();

        // A double click in the text edits it; the keys go to the editor over the canvas.
        CFTComponent *text = nullptr;
        CCFieldEditorWidget *editor = nullptr;
        if (c.linkedFrames) {
            text = window->ftView()->GetCurrentComponents().front();
            editor = window->textViewWidget();
        } else {
            // The postcard's greeting is on its back.
            window->commandSet<PageCommands>()->setCurrentSide(1);
            for (CFTComponent *object : window->ftView()->GetCurrentComponents()) {
                if (object->GetTextData().startsWith(QStringLiteral("Greetings"))) {
                    text = object;
                }
            }
            editor = window->fieldEditorWidget();
        }
        ASSERT_NE(text, nullptr);
        const QRectF bounds = text->GetNSBoundRect();
        lwtest::doubleClick(canvas, Qt::LeftButton, {},
                           canvas->widgetPointForPagePoint(bounds.topLeft() + QPointF(10, 8))
                               .toPoint());
        ASSERT_TRUE(text->isEditing());
        EXPECT_FALSE(window->window()->isWindowModified());
        QTest::keyClicks(editor, QStringLiteral("Quokka"));

        // The change shows at once: the title's mark, and Revert.
        EXPECT_TRUE(window->window()->isWindowModified());
        QAction *revert = window->mainMenu()->action(QStringLiteral("revertDocumentToSaved:"));
        ASSERT_NE(revert, nullptr);
        EXPECT_TRUE(window->router()->validate(revert));

        prompts.asked.clear();
        prompts.saveChanges = DocumentPrompts::SaveChangesAnswer::Save;
        QAction *command = window->mainMenu()->action(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(window->router()->validate(command));
        command->trigger();
        EXPECT_FALSE(text->isEditing());
        const QString chosen = QString::fromLatin1(c.command);
        if (chosen == QLatin1String("saveDocument:")) {
            EXPECT_TRUE(prompts.asked.isEmpty());
            EXPECT_FALSE(window->window()->isWindowModified());
            EXPECT_FALSE(window->document()->isDocumentEdited());
            window->close();
        } else if (chosen == QLatin1String("revertDocumentToSaved:")) {
            // Revert declined: the typing is a change of the document like any other.
            EXPECT_TRUE(window->document()->isDocumentEdited());
            EXPECT_TRUE(window->window()->isWindowModified());
            EXPECT_TRUE(window->document()->undoManager().canUndo());
            window->close();
            EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("save changes to ") + name});
        } else {
            EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("save changes to ") + name});
        }
        settleApplicationDelegate();
        EXPECT_TRUE(delegate->windows().isEmpty());
        EXPECT_TRUE(savedStrings(path).contains(QStringLiteral("Quokka")));
    }
}

TEST_F(ApplicationDelegateTest, F6TakesTheKeyboardIntoThePropertiesPanelAndBack)
{
    InspectorController panel;
    linkInspector(*delegate, panel);
    CAMainWindowController *window = delegate->newDocument(0);
    ASSERT_NE(window, nullptr);
    QWidget *documentWindow = window->window();
    documentWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(documentWindow));
    documentWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(documentWindow));
    window->docView()->setFocus();
    panel.setVisible(false);

    // F6 from the canvas: the hidden panel shows and has the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.window()->isActiveWindow(); }));
    EXPECT_TRUE(panel.isVisible());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), panel.window());

    // Tab goes round the panel's controls and its sheet buttons; Space on a sheet button
    // shows that sheet.
    QToolButton *sheetButton = nullptr;
    for (int i = 0; i < 60 && !sheetButton; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *b = qobject_cast<QToolButton *>(QApplication::focusWidget());
        if (b && qobject_cast<QToolBar *>(b->parentWidget()) && !b->isChecked()) {
            sheetButton = b;
        }
    }
    ASSERT_NE(sheetButton, nullptr) << "no sheet button in the Tab order";
    const QString sheet = sheetButton->defaultAction()->data().toString();
    QTest::keyClick(sheetButton, Qt::Key_Space);
    EXPECT_EQ(panel.selectedSheet(), sheet);

    // F6 in the panel: back to the canvas.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return documentWindow->isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(window->docView()));
    panel.releaseWindow();
}

// The keyboard alone sets a box's fill colour: Insert > Smart Shape > Rectangle, the opacity
// typed into the panel, F6 into the panel, Tab to the fill colour well, Space opens the colour
// window, a colour typed there, F6 back to the document. The box keeps its opacity.
TEST_F(ApplicationDelegateTest, TheFillColourWellWorksByKeyboardAndKeepsTheOpacity)
{
    InspectorController panel;
    linkInspector(*delegate, panel);
    CAMainWindowController *window = delegate->newDocument(0);
    ASSERT_NE(window, nullptr);
    QWidget *documentWindow = window->window();
    documentWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(documentWindow));
    documentWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(documentWindow));
    window->docView()->setFocus();
    QMenu *shapes = window->mainMenu()->submenu(QStringLiteral("Smart Shape"));
    ASSERT_NE(shapes, nullptr);
    QAction *rectangle = nullptr;
    for (QAction *a : shapes->actions()) {
        if (withoutMnemonic(a->text()) == QStringLiteral("Rectangle")) {
            rectangle = a;
        }
    }
    ASSERT_NE(rectangle, nullptr);
    ASSERT_TRUE(window->router()->validate(rectangle));
    rectangle->trigger();
    const auto objects = window->document()->ftDocument()->GetComponents(0, false, false);
    ASSERT_EQ(objects.size(), 1u);
    CFTComponent *box = objects.front();
    panel.changeSheet(QStringLiteral("graphic"));
    QApplication::processEvents(); // the panel follows the new selection
    const InspectorController::Outlets &o = panel.outlets();
    ASSERT_NE(o.fillOpacity.field, nullptr);
    ASSERT_TRUE(o.fillColor && o.fillColor->isVisibleTo(panel.window()))
        << "a box shows its fill colour";
    o.fillOpacity.field->setFocus();
    o.fillOpacity.field->selectAll();
    QTest::keyClicks(o.fillOpacity.field, QStringLiteral("50"));
    QTest::keyClick(o.fillOpacity.field, Qt::Key_Return);
    ASSERT_NEAR(box->GetOpacity(), 0.5, 1e-4);

    documentWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(documentWindow));
    window->docView()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.window()->isActiveWindow(); }));
    for (int i = 0; i < 80 && QApplication::focusWidget() != o.fillColor; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(o.fillColor))
        << "Tab reaches the fill colour well";
    QTest::keyClick(o.fillColor, Qt::Key_Space);
    QColorDialog *colours = o.fillColor->shownPanel();
    ASSERT_NE(colours, nullptr) << "Space opens the colour window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return colours->isActiveWindow(); }));
    QLineEdit *html = nullptr;
    for (QLineEdit *field : colours->findChildren<QLineEdit *>()) {
        if (field->text().startsWith(u'#')) {
            html = field;
        }
    }
    ASSERT_NE(html, nullptr);
    html->setFocus();
    html->selectAll();
    QTest::keyClicks(html, QStringLiteral("#cc2200"));
    QTest::keyClick(html, Qt::Key_Return);
    const QColor chosen = box->GetFillColor()->getData();
    EXPECT_EQ(chosen.rgb(), QColor(0xcc, 0x22, 0x00).rgb());
    EXPECT_NEAR(box->GetOpacity(), 0.5, 1e-4) << "the colour window keeps the opacity";

    // F6 in the colour window: back to the document, whose keys work again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return documentWindow->isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(window->docView()));
    colours->hide();
    panel.releaseWindow();
}

// While the keyboard is in the properties panel the document's shortcuts still work: Ctrl+S
// typed in a field of the panel saves the document the panel shows.
TEST_F(ApplicationDelegateTest, DocumentShortcutsWorkWhileThePanelHasTheKeyboard)
{
    InspectorController panel;
    linkInspector(*delegate, panel);
    const QString path = copyOfExample(QStringLiteral("envelope-10.lwdoc"));
    CAMainWindowController *window = delegate->openDocument(path);
    ASSERT_NE(window, nullptr);
    QWidget *documentWindow = window->window();
    documentWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(documentWindow));
    documentWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(documentWindow));
    QAction *insertBox = nullptr;
    for (QAction *a : window->mainMenu()->submenu(QStringLiteral("Smart Shape"))->actions()) {
        if (withoutMnemonic(a->text()) == QStringLiteral("Rectangle")) {
            insertBox = a;
        }
    }
    ASSERT_NE(insertBox, nullptr);
    ASSERT_TRUE(window->router()->validate(insertBox));
    insertBox->trigger();
    settleApplicationDelegate(); // the step ends with the event
    ASSERT_TRUE(window->document()->isDocumentEdited());

    window->docView()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.window()->isActiveWindow(); }));
    QWidget *inPanel = QApplication::focusWidget();
    ASSERT_NE(inPanel, nullptr);
    ASSERT_EQ(inPanel->window(), panel.window());
    QTest::keyClick(inPanel, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->document()->isDocumentEdited()) << "Ctrl+S in the panel saves";
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    panel.releaseWindow();
}

TEST_F(ApplicationDelegateTest, F11FillsTheScreenAndGivesTheWindowBack)
{
    CAMainWindowController *window = delegate->newDocument(0);
    ASSERT_NE(window, nullptr);
    QWidget *documentWindow = window->window();
    documentWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(documentWindow));
    documentWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(documentWindow));
    window->docView()->setFocus();
    QMenu *view = window->mainMenu()->submenu(QStringLiteral("View"));
    ASSERT_NE(view, nullptr);
    const auto toggleTitle = [view] {
        emit view->aboutToShow();
        return withoutMnemonic(view->actions().constLast()->text());
    };
    EXPECT_EQ(toggleTitle(), QStringLiteral("Enter Full Screen"));

    QTest::keyClick(window->docView(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return documentWindow->isFullScreen(); }));
    EXPECT_EQ(toggleTitle(), QStringLiteral("Exit Full Screen"));
    QTest::keyClick(window->docView(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !documentWindow->isFullScreen(); }));
    EXPECT_EQ(toggleTitle(), QStringLiteral("Enter Full Screen"));
}

TEST_F(ApplicationDelegateTest, NoTwoKeysOfTheDocumentWindowCollide)
{
    InspectorController panel;
    linkInspector(*delegate, panel);
    CAMainWindowController *window = delegate->newDocument(0);
    ASSERT_NE(window, nullptr);
    // The menu bar with the panel's sheet items, the window's own keys (F6, F10): every key
    // and every second key once.
    QList<QAction *> all = window->window()->findChildren<QAction *>();
    for (QAction *a : window->window()->actions()) {
        if (!all.contains(a)) {
            all.append(a);
        }
    }
    QHash<QString, QString> owner;
    for (QAction *a : std::as_const(all)) {
        for (const QKeySequence &key : a->shortcuts()) {
            const QString k = key.toString(QKeySequence::PortableText);
            const QString name = withoutMnemonic(a->text()) + QLatin1Char('/') + a->objectName();
            EXPECT_FALSE(owner.contains(k)) << k.toStdString() << " on " << name.toStdString()
                                            << " and " << owner.value(k).toStdString();
            owner.insert(k, name);
        }
    }
    for (const char *key : {"F1", "F6", "F10", "F11", "Ctrl+0", "Ctrl++", "Ctrl+1", "Ctrl+6"}) {
        EXPECT_TRUE(owner.contains(QString::fromLatin1(key))) << key;
    }
    panel.releaseWindow();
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
    const CFTText *firstField = block->getAddressComponentWithTextCategory(textCategoryFirstName);
    ASSERT_NE(firstField, nullptr);
    const QPoint at = canvas->widgetPointForPagePoint(
                                QPointF(firstField->GetOriginX() + firstField->GetSizeX() / 2.0,
                                        firstField->GetOriginY() + firstField->GetSizeY() / 2.0))
                          .toPoint();
    lwtest::doubleClick(canvas, Qt::LeftButton, {}, at);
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

// A saved document edited when the program was killed: the next start names it with the time
// of its copy, brings it back under its own name and file, and Save writes that file.
TEST_F(ApplicationDelegateTest, ASavedDocumentLeftByACrashComesBackAsItselfAndSavesToItsFile)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 reads the saved document";
    }
    const QString postcard = copyOfExample(QStringLiteral("postcard.lwdoc"));
    const auto objects = [](const QString &document) {
        const auto result = lwtest::run(
            QStringLiteral("python3"),
            {sourcePathApplicationDelegate(QStringLiteral("tests/e2e/screen_probe.py")),
             QStringLiteral("objects"), document});
        return result.out.count('\n');
    };
    const qsizetype before = objects(postcard);
    ASSERT_GT(before, 0);
    ASSERT_EQ(delegate->launch({postcard}), 1);
    CAMainWindowController *window = delegate->windows().first();
    for (const char *command : {"selectAll:", "delete:"}) {
        QAction *action = window->mainMenu()->action(QString::fromLatin1(command));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(window->router()->validate(action)) << command;
        action->trigger();
    }
    delegate->autosaveDocuments();
    ASSERT_EQ(AutosaveStore::pendingCopies().size(), 1);

    // The run is killed: its copy and what it knows of the document stay as they are.
    const QString copy = AutosaveStore::pendingCopies().first();
    QMap<QString, QByteArray> left;
    for (const QString &file : QDir(AutosaveStore::folder()).entryList(QDir::Files)) {
        QFile kept(QDir(AutosaveStore::folder()).filePath(file));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        left.insert(kept.fileName(), kept.readAll());
    }
    delegate.reset();
    controller.removeAllDocuments();
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        QFile back(it.key());
        ASSERT_TRUE(back.open(QIODevice::WriteOnly));
        back.write(it.value());
    }
    {
        QFile written(copy);
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        written.setFileTime(QDateTime(QDate(2026, 12, 24), QTime(18, 30)),
                            QFileDevice::FileModificationTime);
    }

    // The question the program asks names the document and when its copy was made.
    const auto question = DocumentPrompts::makeOpenAutosavedBox(AutosaveStore::pendingDescriptions());
    EXPECT_TRUE(question->informativeText().endsWith(
        QStringLiteral("\n\npostcard.lwdoc, autosaved ") +
        QLocale().toString(QDateTime(QDate(2026, 12, 24), QTime(18, 30)), QLocale::ShortFormat)))
        << question->informativeText().toStdString();

    CADocumentController run;
    ApplicationDelegate next(run);
    prompts.asked.clear();
    EXPECT_EQ(next.launch({}), 1);
    ASSERT_EQ(next.windows().size(), 1);
    CAMainWindowController *recovered = next.windows().first();
    EXPECT_EQ(recovered->document()->filePath(), postcard);
    EXPECT_TRUE(recovered->document()->isDocumentEdited());
    EXPECT_TRUE(recovered->window()->windowTitle().startsWith(QStringLiteral("postcard")))
        << recovered->window()->windowTitle().toStdString();

    QAction *save = recovered->mainMenu()->action(QStringLiteral("saveDocument:"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(recovered->router()->validate(save));
    save->trigger();
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("open autosaved")}) << "no save panel";
    EXPECT_FALSE(recovered->document()->isDocumentEdited());
    EXPECT_LT(objects(postcard), before) << "the deletion reached the document's own file";
    EXPECT_TRUE(AutosaveStore::pendingCopies().isEmpty());
    EXPECT_EQ(QDir(AutosaveStore::folder()).entryList(QDir::Files), QStringList());
    prompts.saveChanges = DocumentPrompts::SaveChangesAnswer::DontSave;
    recovered->close();
    settleApplicationDelegate();
}

// File > Open starts where the user last opened or saved a document, the home folder before.
TEST_F(ApplicationDelegateTest, TheOpenPanelStartsWhereADocumentWasLastOpenedOrSaved)
{
    UserDefaults::shared().remove(QStringLiteral("LWLastDocumentDirectory"));
    UserDefaults::shared().remove(QStringLiteral("FTLastSaveDirectory"));
    ASSERT_EQ(delegate->launch({}), 1);
    CAMainWindowController *first = delegate->windows().first();
    const auto openWithPanel = [&](CAMainWindowController *window) {
        QAction *open = window->mainMenu()->action(QStringLiteral("openDocument:"));
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(window->router()->validate(open));
        open->trigger();
    };
    QDir(dir.path()).mkpath(QStringLiteral("opened"));
    const QString opened = QDir(dir.path()).filePath(QStringLiteral("opened/postcard.lwdoc"));
    ASSERT_TRUE(QFile::copy(sourcePathApplicationDelegate(QStringLiteral("examples/postcard.lwdoc")),
                            opened));
    prompts.openPaths = {opened};
    openWithPanel(first);
    ASSERT_EQ(delegate->windows().size(), 2);
    CAMainWindowController *postcard = delegate->windows().last();
    openWithPanel(postcard);

    // Saved elsewhere: the next panel starts there.
    QDir(dir.path()).mkpath(QStringLiteral("saved"));
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved/Card.lwdoc"));
    prompts.savePath = saved;
    QAction *saveAs = postcard->mainMenu()->action(QStringLiteral("saveDocumentAs:"));
    ASSERT_NE(saveAs, nullptr);
    ASSERT_TRUE(postcard->router()->validate(saveAs));
    saveAs->trigger();
    ASSERT_TRUE(QFileInfo::exists(saved));
    openWithPanel(postcard);
    EXPECT_EQ(prompts.openPanelDirectories,
              QStringList({QDir::homePath(), QFileInfo(opened).absolutePath(),
                           QFileInfo(saved).absolutePath()}));
}
