// The main menu of a document window: the tree with its titles, shortcuts, selectors and tags,
// one owner per shortcut, the items that have no place on Linux, routing and validation through
// a chain of fake targets (on opening a menu, on QAction::trigger, before a shortcut fires),
// items bound to the window controller's state, and File > Open Recent.
#include "ui/MainMenu.h"
#include "ActionRouter.h"
#include "ActionTarget.h"
#include "KeyValueMarker.h"
#include "KeyValueStore.h"
#include "RecentDocuments.h"
#include "ui/MenuMnemonics.h"
#include "ui/RadioMenuItem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

// Titles are compared without their mnemonic, so a test keeps passing when an item is given
// another letter. A literal ampersand survives this: the recent document "R&D labels" still reads
// that way.
QString shown(const QAction *a)
{
    return withoutMnemonic(a->text());
}

// Every key of the item, the one the menu shows first: "Ctrl++; Ctrl+=".
QString keysOf(const QAction *a)
{
    // All keys are joined in their own order, so a comparison also pins which key is the first one
    // and not merely which keys exist.
    return QKeySequence::listToString(a->shortcuts(), QKeySequence::PortableText);
}

// "Edit/Find/Find Next": the item reached through the shown titles.
QAction *itemAt(QMenuBar *bar, const QString &path)
{
    // The walk goes down one level per part and takes the first item with a matching title.
    // Separators are skipped. A missing title gives null, and so does a path that goes on below an
    // item without a submenu, because the next level is then empty. A title that itself contains a
    // slash can't be reached this way.
    const QStringList parts = path.split(QLatin1Char('/'));
    QList<QAction *> level = bar->actions();
    QAction *found = nullptr;
    for (const QString &part : parts) {
        // The reset is per part: without it a miss further down would return the parent found a
        // step earlier, and "Edit/No Such Item" would yield the Edit menu.
        found = nullptr;
        for (QAction *a : level) {
            if (!a->isSeparator() && shown(a) == part) {
                found = a;
                break;
            }
        }
        if (!found) {
            return nullptr;
        }
        level = found->menu() ? found->menu()->actions() : QList<QAction *>{};
    }
    return found;
}

// A separator becomes "-", so one list comparison checks the titles, their order and the grouping
// together.
QStringList titles(const QMenu *menu)
{
    QStringList result;
    for (const QAction *a : menu->actions()) {
        result << (a->isSeparator() ? QStringLiteral("-") : shown(a));
    }
    return result;
}

// A target that answers for a fixed list of selectors and writes down what reaches it. The flags
// stand for the state of a real target: a test changes one and then looks at what validation makes
// of the item.
struct FakeTarget : ActionTarget {
    explicit FakeTarget(QStringList s) : selectors(std::move(s)) {}
    bool respondsToAction(const QString &selector) const override
    {
        // The match is exact, colon included: a list holding "zoomIn:" does not answer for
        // "zoomIn".
        return selectors.contains(selector);
    }
    // Validation has two results: the return value says whether the item may run, and the item
    // itself can be altered on the way. Here the ruler item gets its title and the spelling item
    // its check mark. The answer is the same flag for each selector, so clearing `enabled` refuses
    // everything at once.
    bool validateAction(const QString &selector, QAction *action) override
    {
        if (selector == QLatin1String("showRuler:")) {
            action->setText(rulers ? QStringLiteral("Hide Rulers") : QStringLiteral("Show Rulers"));
        }
        if (selector == QLatin1String("toggleContinuousSpellChecking:")) {
            action->setChecked(spellAsYouType);
        }
        return enabled;
    }
    void performAction(const QString &selector, QAction *action) override
    {
        // One string per call holds the selector and the tag, since several items share a selector
        // and differ by tag alone. New Envelope is recorded as "newDocument:/1", New Label as
        // "newDocument:/0".
        performed << selector + QLatin1Char('/') + QString::number(actionTag(action));
        // This list grows in step with `performed`, so entry n of both belongs to the same call.
        represented << actionRepresentedObject(action);
    }
    QStringList selectors;
    QStringList performed;
    QVariantList represented;
    bool enabled = true;
    bool rulers = true;
    bool spellAsYouType = false;
};

// One window with its menu; the application target is cleared after each test.
class MainMenuTest : public ::testing::Test
{
protected:
    // This runs once, before the first fixture builds a menu. A fixed style keeps the drawing and
    // the keyboard handling from depending on the desktop the tests run under, and the display
    // name is the one the expected titles carry, as in "Quit Labelwright".
    static void SetUpTestSuite()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Labelwright"));
    }
    // The router comes before the menu, whose constructor takes it. Both are built on the window,
    // and the tests hold plain pointers to them that are not to be used once the window has been
    // reset.
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        window->resize(900, 600);
        router = new ActionRouter(window.get());
        menu = new MainMenu(window.get(), router);
    }
    // The application target and the recent list belong to the whole process, not to the window.
    // Left alone, a target that was a local of one test would still be set in the next, and the
    // Open Recent test, which starts by expecting an empty list, would find old entries.
    void TearDown() override
    {
        window.reset();
        ActionRouter::setApplicationTarget(nullptr);
        RecentDocuments::shared().clear();
    }
    // The path is read as UTF-8 because many titles end in "…". It is looked up anew on each call,
    // so an item whose title changes with its state must be kept in a variable: after "Hide
    // Rulers" turns into "Show Rulers" the old path finds nothing.
    QAction *item(const char *path) { return itemAt(menu->menuBar(), QString::fromUtf8(path)); }

    std::unique_ptr<QMainWindow> window;
    ActionRouter *router = nullptr;
    MainMenu *menu = nullptr;
};

} // namespace

// The paths hold for a menu that has just been built, with no target and no binding root. That is
// why items with changing titles appear under their initial ones, such as "Hide Rulers", "Hide
// Toolbar" and "Exit Full Screen".
TEST_F(MainMenuTest, TheTreeHasTheTitlesShortcutsSelectorsAndTags)
{
    // Several keys are separated by "; " with the shown one first, and an empty string means that
    // the item has no key. An empty selector marks an item that is not routed at all.
    const struct {
        const char *path;
        const char *shortcut;
        const char *selector;
        int tag;
    } cases[] = {
        {"File/New Label", "Ctrl+N", "newDocument:", 0},
        {"File/New Envelope", "Ctrl+Alt+N", "newDocument:", 1},
        {"File/New Postcard", "Ctrl+Shift+Alt+N; Ctrl+Meta+N", "newDocument:", 2},
        {"File/New from Assistant…", "Ctrl+Shift+N", "runAssistant:", 0},
        {"File/Open…", "Ctrl+O", "openDocument:", 0},
        {"File/Close", "Ctrl+W", "performClose:", 0},
        {"File/Save", "Ctrl+S", "saveDocument:", 0},
        {"File/Save As…", "Ctrl+Shift+S", "saveDocumentAs:", 0},
        {"File/Save as Template…", "Ctrl+Shift+Alt+S", "saveDocumentAsTemplate:", 0},
        {"File/Export…", "Ctrl+Alt+E", "saveDocumentTo:", 0},
        {"File/Revert to Saved", "", "revertDocumentToSaved:", 0},
        {"File/Import Contacts/From Text File…", "", "importContactsFromTextFile:", 0},
        {"File/Import Contacts/From vCard File…", "", "importContactsFromVCardFile:", 0},
        {"File/Calibrate Printer…", "", "calibratePrinter:", 0},
        {"File/Merge Printing…", "", "printDocument:", 1},
        {"File/Print…", "Ctrl+P", "printDocument:", 0},
        {"File/Quit Labelwright", "Ctrl+Q", "terminate:", 0},
        {"Edit/Undo", "Ctrl+Z", "undo:", 0},
        {"Edit/Redo", "Ctrl+Shift+Z", "redo:", 0},
        {"Edit/Paste as Address…", "Ctrl+Alt+V", "pasteAddress:", 0},
        {"Edit/Paste and Match Style", "Ctrl+Shift+Alt+V", "pasteAsPlainText:", 0},
        {"Edit/Delete", "Backspace", "delete:", 0},
        {"Edit/Find/Find…", "Ctrl+F", "performFindPanelAction:", 1},
        {"Edit/Find/Find Next", "Ctrl+G", "performFindPanelAction:", 2},
        {"Edit/Find/Find Previous", "Ctrl+Shift+G", "performFindPanelAction:", 3},
        {"Edit/Find/Use Selection for Find", "Ctrl+E", "performFindPanelAction:", 7},
        {"Edit/Find/Jump to Selection", "Ctrl+J", "centerSelectionInVisibleArea:", 0},
        {"Edit/Spelling/Spelling…", "Ctrl+:", "showGuessPanel:", 0},
        {"Edit/Spelling/Check Spelling", "Ctrl+;", "checkSpelling:", 0},
        {"Edit/Select All", "Ctrl+A", "selectAll:", 0},
        {"Edit/Preferences…", "Ctrl+,", "showWindow:", 0},
        {"Insert/Address Panel/Sender", "Ctrl+Alt+S", "addressFrom:", 0},
        {"Insert/Address Panel/Recipient", "Ctrl+Alt+R", "addressTo:", 0},
        {"Insert/Image/From File…", "Ctrl+Alt+I", "insertImage:", 0},
        {"Insert/Date & Time…", "", "openSmartFieldEditorForDateTime", 0},
        {"Insert/Google Maps…", "", "openGoogleMapsBrowser", 0},
        {"View/Zoom In", "Ctrl++; Ctrl+=", "zoomIn:", 301},
        {"View/Zoom Out", "Ctrl+-", "zoomOut:", 302},
        {"View/Actual Size", "Ctrl+0", "setZoom100:", 303},
        {"View/Hide Rulers", "Ctrl+R", "showRuler:", 0},
        {"View/Toggle Preview Mode", "Ctrl+\\", "showLayoutElements:", 0},
        {"View/Show Postal Guidelines", "", "showGuidelineAreas:", 0},
        {"Format/Font/Show Fonts", "Ctrl+T", "orderFrontFontPanel:", 0},
        {"Format/Font/Bold", "Ctrl+B", "addFontTrait:", 2},
        {"Format/Font/Italic", "Ctrl+I", "addFontTrait:", 1},
        {"Format/Font/Outline", "Ctrl+Shift+O", "outline:", 0},
        {"Format/Font/Kern/Tighten", "Ctrl+Alt+Left; Ctrl+Alt+,", "tightenKerning:", 0},
        {"Format/Font/Kern/Loosen", "Ctrl+Alt+Right; Ctrl+Alt+.", "loosenKerning:", 0},
        {"Format/Font/Baseline/Rise", "Alt+Up", "raiseBaseline:", 0},
        {"Format/Font/Baseline/Lower", "Alt+Down", "lowerBaseline:", 0},
        {"Format/Bring Forward", "Ctrl+Alt+F", "selectedStepFront:", 0},
        {"Format/Bring to Front", "Ctrl+Shift+F", "selectedOrderFront:", 0},
        {"Format/Send Backward", "Ctrl+Alt+B", "selectedStepBack:", 0},
        {"Format/Send to Back", "Ctrl+Shift+B", "selectedOrderBack:", 0},
        {"Format/Move to Background", "", "sendToOtherLayer:", 0},
        {"Window/Close Window", "", "performClose:", 0},
        {"Window/Minimize", "Ctrl+M", "performMiniaturize:", 0},
        {"Window/Clipart/Clipart Collection", "", "clipArtCollection:", 0},
        {"Window/Colors", "Ctrl+Shift+C", "orderFrontColorPanel:", 0},
        {"Window/Fonts", "", "orderFrontFontPanel:", 0},
        {"Help/Labelwright Help", "F1; Ctrl+?", "showHelp:", 0},
        {"Help/About Postal Guidelines", "", "run:", 0},
        {"Help/Video Tutorials", "", "showWellcomeWindow:", 0},
        {"Help/About Labelwright", "", "aboutWindow:", 0},
        // Bound items: no selector, their shortcut only.
        {"View/Fit Width", "Ctrl+Alt+W; Ctrl+Meta+W", "", 0},
        {"View/Fit Height", "Ctrl+Alt+H; Ctrl+Meta+H", "", 0},
        {"View/Fit Page", "Ctrl+Alt+P; Ctrl+Meta+P", "", 0},
        {"View/Hide Toolbar", "Ctrl+Alt+T; Ctrl+Alt+Shift+T", "", 0},
        {"View/Exit Full Screen", "F11; Ctrl+Meta+F", "", 0},
        {"Format/Font/Bigger", "Ctrl+>", "", 0},
        {"Format/Font/Smaller", "Ctrl+<", "", 0},
        {"Format/Group", "Ctrl+Alt+G", "", 0},
        {"Format/Ungroup", "Ctrl+Shift+Alt+G", "", 0},
        {"Window/Hide Inspector", "Ctrl+Shift+I", "", 0},
    };
    for (const auto &c : cases) {
        QAction *a = item(c.path);
        // The item is dereferenced below, so a missing path has to end the test here. The other
        // checks only record a failure and let the remaining rows run.
        ASSERT_NE(a, nullptr) << c.path;
        // The expected text is parsed and printed again so that the order in which a row names its
        // modifiers doesn't matter: "Ctrl+Shift+Alt+N" comes out as "Ctrl+Alt+Shift+N", just as
        // the item's own key does.
        const QList<QKeySequence> keys = QKeySequence::listFromString(
            QString::fromLatin1(c.shortcut), QKeySequence::PortableText);
        EXPECT_EQ(keysOf(a), QKeySequence::listToString(keys, QKeySequence::PortableText))
            << c.path << ": " << keysOf(a).toStdString();
        EXPECT_EQ(actionSelector(a), QString::fromLatin1(c.selector)) << c.path;
        EXPECT_EQ(actionTag(a), c.tag) << c.path;
    }
    // The tag decides between items of one selector: Print… and Merge Printing… both send
    // "printDocument:", with 0 and 1. Looking up "performClose:" without a tag must give both
    // holders, File/Close and Window/Close Window.
    EXPECT_EQ(menu->action(QStringLiteral("printDocument:"), 1), item("File/Merge Printing…"));
    EXPECT_EQ(menu->actions(QStringLiteral("performClose:")).size(), 2);
}

TEST_F(MainMenuTest, MenusComeInOrderAndTopLevelItemsCarryTheirTags)
{
    // Only the start of the File menu is pinned here, down to the first separator. It covers Open
    // Recent, which has no row in the table of the test above.
    EXPECT_EQ(titles(menu->menuBar()->actions().first()->menu()).mid(0, 7),
              (QStringList{"New Label", "New Envelope", "New Postcard", "New from Assistant…",
                           "Open…", "Open Recent", "-"}));
    QStringList top;
    for (QAction *a : menu->menuBar()->actions()) {
        top << shown(a);
    }
    EXPECT_EQ(top, (QStringList{"File", "Edit", "Insert", "View", "Format", "Window", "Help"}));
    // Menus of the bar are items too and carry tags of their own, apart from the tags of the items
    // inside them.
    EXPECT_EQ(actionTag(item("Insert")), 200);
    EXPECT_EQ(actionTag(item("Format")), 7);
    EXPECT_EQ(titles(item("Format/Align")->menu()),
              (QStringList{"Left Edges", "Right Edges", "Top Edges", "Bottom Edges", "-",
                           "Centers Horizontally", "Centers Vertically"}));
    EXPECT_EQ(titles(item("Format/Font/Ligature")->menu()),
              (QStringList{"Use Default", "Use None", "Use All"}));
}

TEST_F(MainMenuTest, NoTwoItemsShareAShortcut)
{
    // Maps a key's portable text to the title of the item that holds it. Qt treats a key held by
    // two enabled actions of a window as ambiguous and triggers neither, so a duplicate would
    // silently disable both. An action present in both lists would also be reported, against
    // itself.
    QHash<QString, QString> owner;
    // Second keys count as much as first ones, and so do the window's own keys (F10).
    QList<QAction *> all = menu->allActions() + window->actions();
    for (QAction *a : std::as_const(all)) {
        for (const QKeySequence &key : a->shortcuts()) {
            const QString k = key.toString(QKeySequence::PortableText);
            EXPECT_FALSE(owner.contains(k)) << k.toStdString() << " on " << shown(a).toStdString()
                                            << " and " << owner.value(k).toStdString();
            // The insert replaces an earlier owner, so if three items share a key, the third is
            // reported together with the second.
            owner.insert(k, shown(a));
        }
    }
    // A floor on the number of keys: with an empty list of actions the loop above would pass
    // without having compared anything.
    EXPECT_GT(owner.size(), 60);
    // Super belongs to the desktop's shell: a key that needs it is only ever a second key.
    for (QAction *a : std::as_const(all)) {
        // `shortcut()` is the first entry of `shortcuts()`, so this looks at the shown key alone.
        // New Postcard passes with "Ctrl+Shift+Alt+N; Ctrl+Meta+N" and would fail with the two
        // swapped. Items without a key are skipped, as they have no first key to read.
        if (!a->shortcut().isEmpty()) {
            EXPECT_FALSE(a->shortcut()[0].keyboardModifiers() & Qt::MetaModifier)
                << shown(a).toStdString();
        }
    }
}

// Under X11 the key of Shift+. arrives as ">" with Shift held, and Qt matches it against the
// key the layout gives without the Shift it used: "Ctrl+>" matches, "Ctrl+Shift+>" never does.
// So Shift goes only with letters, digits and named keys; a symbol says its own Shift.
TEST_F(MainMenuTest, ShiftIsNeverAskedForWithASymbolThatAlreadyNeedsIt)
{
    const QList<QAction *> all = menu->allActions() + window->actions();
    int symbols = 0;
    for (QAction *a : all) {
        for (const QKeySequence &key : a->shortcuts()) {
            // Only the first stroke of a sequence is looked at, which is the whole of it for
            // single-stroke keys like those in the menu table.
            const QKeyCombination combination = key[0];
            const int k = combination.key();
            // Printable keys have their character code as value, while named keys such as Escape,
            // F1, Left or Backspace start at `Qt::Key_Escape`, far above. What lies between Space
            // and Escape, less letters and digits, is a symbol. "Ctrl+>" counts and passes because
            // it names no Shift; "Ctrl+Shift+O" is a letter and may name it.
            const bool symbol = k > Qt::Key_Space && k < Qt::Key_Escape &&
                                !(k >= Qt::Key_A && k <= Qt::Key_Z) &&
                                !(k >= Qt::Key_0 && k <= Qt::Key_9);
            // The bool adds 0 or 1. The total is checked after the loops, so the test can't pass
            // just because no key was classed as a symbol.
            symbols += symbol;
            EXPECT_FALSE(symbol && (combination.keyboardModifiers() & Qt::ShiftModifier))
                << shown(a).toStdString() << ": "
                << key.toString(QKeySequence::PortableText).toStdString();
        }
    }
    EXPECT_GT(symbols, 5);
}

namespace {

// Opens `menu` as a user would (its items are filled, validated and lettered on opening) and
// checks that each item has a letter of its own, then does the same for its submenus.
void expectOwnLetters(QMenu *menu, const QString &path)
{
    // `popup` returns at once, unlike `exec`, so the items can be read while the menu is open.
    menu->popup(QPoint(10, 10));
    // The set is new for each menu: a letter has to be unique among neighbours only, and a submenu
    // may use its parent's letters again.
    QSet<QChar> letters;
    QList<QMenu *> subs;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || a->text().isEmpty()) {
            continue;
        }
        // A null letter means that the title has no mnemonic at all, which is reported apart from
        // a letter used twice.
        const QChar letter = mnemonicOf(a->text());
        EXPECT_FALSE(letter.isNull()) << (path + shown(a)).toStdString();
        EXPECT_FALSE(letters.contains(letter))
            << (path + shown(a)).toStdString() << " shares " << QString(letter).toStdString();
        letters.insert(letter);
        if (a->menu()) {
            subs.append(a->menu());
        }
    }
    // Submenus are collected first and visited after this menu is hidden, so the recursion has one
    // level open at a time. The path grows with each level and serves the failure messages only.
    menu->hide();
    for (QMenu *sub : std::as_const(subs)) {
        expectOwnLetters(sub, path + withoutMnemonic(sub->title()) + QLatin1Char('/'));
    }
}

} // namespace

TEST_F(MainMenuTest, EveryMenuAndItemHasALetterOfItsOwn)
{
    QTemporaryDir dir;
    // The ampersand in the name is the point: this title is not fixed text but comes from a file
    // name, and the "&" in it must not be taken for the mark of a mnemonic.
    const QString recent = dir.filePath(QStringLiteral("R&D labels.lwdoc"));
    QDir().mkpath(recent);
    RecentDocuments::shared().add(recent);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QStringList top;
    for (QAction *a : menu->menuBar()->actions()) {
        top << a->text();
    }
    // The raw texts are compared here, ampersands included. Format can't have F, which File
    // already holds, so its letter is the o: "F&ormat".
    EXPECT_EQ(top,
              (QStringList{"&File", "&Edit", "&Insert", "&View", "F&ormat", "&Window", "&Help"}));
    for (QAction *a : menu->menuBar()->actions()) {
        expectOwnLetters(a->menu(), shown(a) + QLatin1Char('/'));
    }
    // A literal "&" stays one; the titles read as before.
    EXPECT_EQ(shown(menu->recentDocumentsMenu()->actions().first()), QStringLiteral("R&D labels"));
    // Both lookups use titles without a letter. They must still work now that opening the menus
    // has put letters into the texts.
    EXPECT_NE(item("View/Zoom In"), nullptr);
    EXPECT_NE(menu->submenu(QStringLiteral("Personal Data Field")), nullptr);
}

TEST_F(MainMenuTest, AltLettersAndF10OpenTheMenusFromTheKeyboard)
{
    // The focus sits in a text field on purpose: the keys have to open the menus although a widget
    // that takes typed text gets them first.
    auto *editor = new QLineEdit(window.get());
    window->setCentralWidget(editor);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    editor->setFocus();
    QMenuBar *bar = menu->menuBar();

    QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
    // The wait runs the event loop until the menu is visible or the time is up; a plain check
    // right after the key could come too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("File")->menu()->isVisible(); }));
    // Leaving takes up to two steps. The first Escape closes the open popup; the second goes to a
    // popup that is still there or else to the bar, which can stay in keyboard mode with a title
    // highlighted. Only then does the focus go back to the editor for the F10 part.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : static_cast<QWidget *>(bar),
                    Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }));
    editor->setFocus();

    // F10, then to the right along the bar to Format.
    QTest::keyClick(editor, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("File")->menu()->isVisible(); }));
    // Right goes along the bar; on an item with a submenu it opens that first, as on the
    // desktop, and the next Right goes on from there.
    for (int i = 0; i < 12 && !item("Format")->menu()->isVisible(); ++i) {
        // The popup open before the key press is remembered, because each Right must lead to a
        // different one, be it a submenu or the next menu of the bar. The loop is limited to 12
        // steps, so a Right that moves in circles ends in a failed check and not in a hang.
        QWidget *open = QApplication::activePopupWidget();
        ASSERT_NE(open, nullptr);
        QTest::keyClick(open, Qt::Key_Right);
        // Both conditions are needed: between closing one popup and opening the next there may be
        // none, and a null pointer would also differ from `open`.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return QApplication::activePopupWidget() && QApplication::activePopupWidget() != open;
        })) << i;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("Format")->menu()->isVisible(); }));
    EXPECT_EQ(bar->activeAction(), item("Format"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

TEST_F(MainMenuTest, TheUsualKeysOfTheDesktopReachTheirItems)
{
    auto *editor = new QLineEdit(window.get());
    window->setCentralWidget(editor);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    editor->setFocus();

    // Two kinds of items are tested with one editor. Help and zoom are routed and show up in the
    // target's record; full screen and Fit Width are bound and show up as values in the store.
    FakeTarget target({"showHelp:", "setZoom100:", "zoomIn:"});
    ActionRouter::setApplicationTarget(&target);
    KeyValueStore controller;
    // The store takes the place of the window controller. Both keys are made known and set to
    // false before binding, so a later true can only come from the key press.
    controller.setKnownKeys({QStringLiteral("fullScreenMode"), QStringLiteral("zoomFitWidth")});
    controller.setValue(QStringLiteral("fullScreenMode"), false);
    controller.setValue(QStringLiteral("zoomFitWidth"), false);
    menu->setBindingRoot(&controller);

    QTest::keyClick(editor, Qt::Key_F1);
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
    // Zoom In appears twice because both of its keys were pressed, "Ctrl++" and "Ctrl+=". The
    // digit and symbol keys also show that the order of the calls is kept.
    EXPECT_EQ(target.performed,
              (QStringList{"showHelp:/0", "setZoom100:/303", "zoomIn:/301", "zoomIn:/301"}));
    // A bound item writes the opposite of the current value: the first F11 turns false into true,
    // the second turns it back.
    QTest::keyClick(editor, Qt::Key_F11);
    EXPECT_TRUE(controller.value(QStringLiteral("fullScreenMode")).toBool());
    QTest::keyClick(editor, Qt::Key_F11);
    EXPECT_FALSE(controller.value(QStringLiteral("fullScreenMode")).toBool());
    QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(controller.value(QStringLiteral("zoomFitWidth")).toBool());
    // None of the keys may arrive as text as well. A "0" or "+" left in the field would mean that
    // the editor had handled the key.
    EXPECT_TRUE(editor->text().isEmpty());
}

TEST_F(MainMenuTest, ThePlatformsOwnItemsHaveNoPlaceAndTheirNeighboursMoved)
{
    for (const char *gone :
         {"checkForUpdates:", "hide:", "hideOtherApplications:", "unhideAllApplications:"}) {
        // The search is by selector over the whole menu, so the item must not be hiding in another
        // place under a different title.
        EXPECT_EQ(menu->action(QString::fromLatin1(gone)), nullptr) << gone;
    }
    EXPECT_EQ(menu->submenu(QStringLiteral("Services")), nullptr);
    for (QAction *a : menu->allActions()) {
        EXPECT_FALSE(shown(a).startsWith(QStringLiteral("Hide Labelwright")));
    }
    // The last place of each menu is checked, not just the presence of the item: Quit closes File,
    // Preferences closes Edit and About closes Help.
    EXPECT_EQ(titles(item("File")->menu()).last(), QStringLiteral("Quit Labelwright"));
    EXPECT_EQ(titles(item("Edit")->menu()).last(), QStringLiteral("Preferences…"));
    EXPECT_EQ(titles(item("Help")->menu()).last(), QStringLiteral("About Labelwright"));
}

TEST_F(MainMenuTest, PersonalDataFieldsFollowTheMergeFieldList)
{
    // The menu is compared in two stretches, the first eight entries and everything from
    // "Contacts" on. Entries between the two are not pinned, so a change there does not show up in
    // this test.
    const QStringList first = titles(item("Insert/Personal Data Field")->menu());
    EXPECT_EQ(first.mid(0, 8), (QStringList{"Prefix", "First Name", "Last Name", "Suffix",
                                            "Middle Name", "Nickname", "Maiden Name", "-"}));
    EXPECT_EQ(first.mid(first.indexOf(QStringLiteral("Contacts"))),
              (QStringList{"Contacts", "Related Names", "Messaging", "Other", "Custom"}));
    EXPECT_EQ(titles(item("Insert/Personal Data Field/Contacts")->menu()),
              (QStringList{"Homepage", "Email", "Phone", "Mobile", "Fax", "Pager"}));
    EXPECT_EQ(titles(item("Insert/Personal Data Field/Custom")->menu()).size(), 9);
    EXPECT_EQ(actionSelector(item("Insert/Personal Data Field/First Name")),
              QStringLiteral("insertAddressField:"));
    EXPECT_EQ(actionRepresentedObject(item("Insert/Text")).toInt(), 128);
}

TEST_F(MainMenuTest, WithoutTargetsEveryRoutedItemIsDisabled)
{
    // The fixture sets no target, so no link of the chain answers for a selector. The loop leaves
    // out items without a selector, such as bound items and submenus; two of the bound ones are
    // checked separately below.
    menu->validateAll();
    for (QAction *a : menu->allActions()) {
        if (!actionSelector(a).isEmpty()) {
            EXPECT_FALSE(a->isEnabled()) << shown(a).toStdString();
        }
    }
    // Bound items without a window controller have nothing to act on.
    EXPECT_FALSE(item("File/Change Layout…")->isEnabled());
    EXPECT_FALSE(item("Format/Align/Left Edges")->isEnabled());
}

TEST_F(MainMenuTest, RoutingAndValidationGoThroughTheChain)
{
    // The selectors overlap by design. "zoomIn:" is known to the window controller and the canvas,
    // which shows who is asked first, and "newDocument:" only to the application, which shows that
    // a request gets through to the end of the chain.
    FakeTarget app({"newDocument:", "terminate:"});
    FakeTarget windowController({"zoomIn:", "showRuler:", "toggleContinuousSpellChecking:"});
    FakeTarget canvas({"zoomIn:"});
    ActionRouter::setApplicationTarget(&app);
    router->setTarget(ActionRouter::Link::WindowController, &windowController);

    // Opening the View menu validates its items.
    QAction *ruler = item("View/Hide Rulers");
    // The item is held by pointer because its title is about to change. With `rulers` false the
    // fake's validation sets "Show Rulers".
    windowController.rulers = false;
    // Emitting the signal stands in for opening the menu, so the test needs no visible window.
    emit item("View")->menu()->aboutToShow();
    EXPECT_EQ(shown(ruler), QStringLiteral("Show Rulers"));
    EXPECT_TRUE(item("View/Zoom In")->isEnabled());
    // No target in the chain lists "showLayoutElements:", so the same validation that enabled Zoom
    // In leaves this item disabled.
    EXPECT_FALSE(item("View/Toggle Preview Mode")->isEnabled());

    item("File/New Envelope")->trigger();
    EXPECT_EQ(app.performed, QStringList{QStringLiteral("newDocument:/1")});
    item("View/Zoom In")->trigger();
    EXPECT_EQ(windowController.performed, QStringList{QStringLiteral("zoomIn:/301")});

    // The canvas comes first once it is in the chain (the menu revalidates on the change).
    router->setTarget(ActionRouter::Link::Canvas, &canvas);
    // Same item, new receiver: the call must land with the canvas. The window controller would
    // have answered too, as it did a moment ago.
    item("View/Zoom In")->trigger();
    EXPECT_EQ(canvas.performed, QStringList{QStringLiteral("zoomIn:/301")});

    // The check mark is the target's: choosing the item does not flip it by itself.
    QAction *spell = item("Edit/Spelling/Check Spelling as You Type");
    // `QAction::trigger` flips a checkable item by itself, and the fake's `performAction` leaves
    // the flag alone. The item can therefore only stay checked if validation sets the mark again
    // after the flip. With the flag cleared, the same trigger has to end unchecked.
    windowController.spellAsYouType = true;
    menu->validateAll();
    EXPECT_TRUE(spell->isChecked());
    spell->trigger();
    EXPECT_TRUE(spell->isChecked());
    windowController.spellAsYouType = false;
    spell->trigger();
    EXPECT_FALSE(spell->isChecked());

    // A target that now refuses: trigger runs nothing and the item turns disabled.
    windowController.enabled = false;
    // Both holders of "zoomIn:" refuse, so the result does not depend on whether a refusal is
    // passed on to the next link. The canvas keeps its single entry from before.
    canvas.enabled = false;
    item("View/Zoom In")->trigger();
    EXPECT_EQ(canvas.performed.size(), 1);
    menu->validateAll();
    EXPECT_FALSE(item("View/Zoom In")->isEnabled());
}

TEST_F(MainMenuTest, AShortcutIsValidatedBeforeItFires)
{
    auto *editor = new QLineEdit(window.get());
    window->setCentralWidget(editor);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    editor->setFocus();

    // Puts the item into the state that matters: disabled by a validation that found no target. Qt
    // does not fire the shortcut of a disabled action, so the keys below work only if the item is
    // validated again before the key is matched.
    menu->validateAll();
    ASSERT_FALSE(item("View/Zoom In")->isEnabled());

    // The target arrives without the menu ever opening.
    FakeTarget windowController({"zoomIn:", "zoomOut:"});
    ActionRouter::setApplicationTarget(&windowController);
    QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(windowController.performed,
              (QStringList{QStringLiteral("zoomIn:/301"), QStringLiteral("zoomOut:/302")}));

    // Plain typing stays with the editor.
    QTest::keyClicks(editor, QStringLiteral("ab"));
    // The exact text also proves that neither Ctrl+= nor Ctrl+- left a character behind.
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
}

TEST_F(MainMenuTest, BoundItemsFollowTheWindowControllersState)
{
    KeyValueStore controller;
    // Known and set are different things. "zoomFitPage" and "openChangeLayoutDialog" are known but
    // have no value yet: their items can be chosen, and Fit Page is simply unchecked. An item
    // whose key is not in this list stays disabled.
    controller.setKnownKeys(
        {QStringLiteral("zoomFitWidth"), QStringLiteral("zoomFitPage"),
         QStringLiteral("currentSideForMenu"), QStringLiteral("openChangeLayoutDialog"),
         QStringLiteral("lockAllGuidelines"), QStringLiteral("selectedComponentsController")});
    // Three stores are linked into a path: the controller's "selectedComponentsController" leads
    // to `selectionController`, whose "selectedObjects" leads to `selected`. Items for the
    // selection read and write at the end of that path.
    KeyValueStore selectionController, selected;
    controller.setValue(QStringLiteral("selectedComponentsController"),
                        KeyValue::toVariant(&selectionController));
    selectionController.setValue(QStringLiteral("selectedObjects"), KeyValue::toVariant(&selected));
    controller.setValue(QStringLiteral("zoomFitWidth"), true);
    controller.setValue(QStringLiteral("currentSideForMenu"), false);
    menu->setBindingRoot(&controller);

    QAction *fitWidth = item("View/Fit Width");
    QAction *fitPage = item("View/Fit Page");
    // The values were set before binding, so binding itself has to read the current state and not
    // wait for the next change.
    EXPECT_TRUE(fitWidth->isEnabled());
    EXPECT_TRUE(fitWidth->isChecked());
    EXPECT_FALSE(fitPage->isChecked());
    // A key the controller does not have yet: its item waits disabled.
    EXPECT_FALSE(item("Insert/Image/Generate Random…")->isEnabled());

    // Choosing writes the toggled value; the model's answer drives the check mark.
    fitPage->trigger();
    // Fit Page had no value, which counts as off when toggled, so choosing it writes true.
    EXPECT_TRUE(controller.value(QStringLiteral("zoomFitPage")).toBool());
    EXPECT_TRUE(fitPage->isChecked());
    // The change comes from the model and nothing calls `validateAll`: the check mark has to
    // follow the store directly.
    controller.setValue(QStringLiteral("zoomFitWidth"), false);
    EXPECT_FALSE(fitWidth->isChecked());

    // A command bound as a value: choosing it sets it.
    item("File/Change Layout…")->trigger();
    EXPECT_TRUE(controller.value(QStringLiteral("openChangeLayoutDialog")).toBool());

    // Toggle titles: the no-title for false, the yes-title for true, nothing and markers.
    QAction *side = itemAt(menu->menuBar(), QStringLiteral("View/Show Back Side"));
    // The path is only valid while the value is false, since the title follows the value. The
    // pointer is kept for the steps below.
    ASSERT_NE(side, nullptr);
    controller.setValue(QStringLiteral("currentSideForMenu"), true);
    EXPECT_EQ(shown(side), QStringLiteral("Show Front Side"));
    // A marker is not false, so it takes the yes-title, as true does. The title is the same as in
    // the step before; the step back to false then shows that it still changes.
    controller.setValue(QStringLiteral("currentSideForMenu"), noSelectionMarker());
    EXPECT_EQ(shown(side), QStringLiteral("Show Front Side"));
    controller.setValue(QStringLiteral("currentSideForMenu"), false);
    EXPECT_EQ(shown(side), QStringLiteral("Show Back Side"));
    side->trigger();
    EXPECT_TRUE(controller.value(QStringLiteral("currentSideForMenu")).toBool());

    // Selection items reach the selected objects; a mixed selection shows no check mark.
    QAction *shadow = item("Format/Add Shadow");
    selected.setValue(QStringLiteral("hasShadow"), true);
    EXPECT_TRUE(shadow->isChecked());
    // A selection that is partly shadowed yields the marker for multiple values, and that must not
    // read as checked. Choosing the item from there writes true, so a mixed selection is switched
    // on as a whole, not off.
    selected.setValue(QStringLiteral("hasShadow"), multipleValuesMarker());
    EXPECT_FALSE(shadow->isChecked());
    shadow->trigger();
    EXPECT_TRUE(selected.value(QStringLiteral("hasShadow")).toBool());

    // The window goes: everything bound turns disabled.
    menu->setBindingRoot(nullptr);
    // One item of each kind is checked: one bound to the controller, one bound through the
    // selection, and one reached with `choiceItem`.
    EXPECT_FALSE(fitWidth->isEnabled());
    EXPECT_FALSE(shadow->isEnabled());
    EXPECT_FALSE(menu->choiceItem(QStringLiteral(".preferredAddress"))->isEnabled());
}

TEST_F(MainMenuTest, OpenRecentListsDocumentsAndRoutesTheChosenOne)
{
    QTemporaryDir dir;
    // The first two documents share the title "envelope-10" and differ by folder; the third has a
    // title of its own with an ampersand in it.
    const QString a = dir.filePath(QStringLiteral("envelope-10.lwdoc"));
    const QString b = dir.filePath(QStringLiteral("other/envelope-10.lwdoc"));
    const QString c = dir.filePath(QStringLiteral("R&D labels.lwdoc"));
    for (const QString &p : {a, b, c}) {
        QDir().mkpath(p);
    }
    QMenu *recent = menu->recentDocumentsMenu();
    // With no documents the menu still has its separator and Clear Menu, the latter disabled as
    // there is nothing to clear.
    EXPECT_EQ(titles(recent), (QStringList{"-", "Clear Menu"}));
    EXPECT_FALSE(recent->actions().last()->isEnabled());

    RecentDocuments::shared().add(a);
    RecentDocuments::shared().add(b);
    RecentDocuments::shared().add(c);
    // The temporary folder has a random name, so the expected title takes it from the path. The
    // list runs from newest to oldest, c, b, a. Only the namesakes get a folder added: "other" for
    // b and the temporary folder for a.
    const QString folder = QDir(dir.path()).dirName();
    EXPECT_EQ(titles(recent), (QStringList{"R&D labels", "envelope-10 \u2014 other",
                                           "envelope-10 \u2014 " + folder, "-", "Clear Menu"}));

    FakeTarget app({"openRecentDocument:"});
    ActionRouter::setApplicationTarget(&app);
    menu->validateAll();
    // Position 1 is document b. The path travels as the represented object, because the title
    // alone would not tell the two envelopes apart.
    recent->actions().at(1)->trigger();
    EXPECT_EQ(app.represented, QVariantList{b});

    // The target answers for "openRecentDocument:" alone, so Clear Menu works without it. The open
    // menu object is updated in place, back to the two fixed entries.
    recent->actions().last()->trigger();
    EXPECT_TRUE(RecentDocuments::shared().list().isEmpty());
    EXPECT_EQ(titles(recent), (QStringList{"-", "Clear Menu"}));
}

TEST_F(MainMenuTest, OpenRecentTellsNamesakesApartByAsMuchOfTheirFolderAsNeeded)
{
    QTemporaryDir dir;
    // Two "Work" folders, and one folder holding a document and a template of one name.
    const QString a = dir.filePath(QStringLiteral("2023/Work/letter.lwdoc"));
    // This shares the name and the last folder with the document above. "Work" alone would not
    // separate them, so one more level is shown: "2023/Work" and "2024/Work".
    const QString b = dir.filePath(QStringLiteral("2024/Work/letter.lwdoc"));
    const QString c = dir.filePath(QStringLiteral("Home/letter.lwdoc"));
    // Same folder and same base name as the one before, with only the suffix differing. No part of
    // the folder can tell these two apart, so both are listed with the full path, where the suffix
    // shows.
    const QString d = dir.filePath(QStringLiteral("Home/letter.vmtp"));
    const QString e = dir.filePath(QStringLiteral("Home/invoice.lwdoc"));
    for (const QString &p : {a, b, c, d, e}) {
        QDir().mkpath(p);
    }
    // Added in reverse, since the newest comes first: the menu then lists them as a, b, c, d, e.
    for (const QString &p : {e, d, c, b, a}) {
        RecentDocuments::shared().add(p);
    }
    EXPECT_EQ(titles(menu->recentDocumentsMenu()),
              (QStringList{"letter \u2014 2023/Work", "letter \u2014 2024/Work",
                           "letter \u2014 " + QFileInfo(c).absoluteFilePath(),
                           "letter \u2014 " + QFileInfo(d).absoluteFilePath(), "invoice", "-",
                           "Clear Menu"}));
    RecentDocuments::shared().clear();
}

TEST_F(MainMenuTest, ListSubmenusAreFilledFromEntriesAndRouted)
{
    // "lname" becomes the title and "id" the represented object. The ampersand in the second name
    // has to be shown as such and not turn into a mnemonic.
    const QVariantList types{QVariantMap{{"id", 0}, {"lname", "Code 39"}},
                             QVariantMap{{"id", 10}, {"lname", "QR Code & Kanji"}}};
    ASSERT_TRUE(
        menu->fillListMenu(QStringLiteral("Barcode"), types, QStringLiteral("insertBarcode:")));
    EXPECT_EQ(titles(item("Insert/Barcode")->menu()), (QStringList{"Code 39", "QR Code & Kanji"}));
    // An unknown title is answered with false, so a caller can tell that nothing was filled.
    EXPECT_FALSE(menu->fillListMenu(QStringLiteral("No Such Menu"), types, QStringLiteral("x:")));

    FakeTarget canvas({"insertBarcode:"});
    router->setTarget(ActionRouter::Link::Canvas, &canvas);
    item("Insert/Barcode/QR Code & Kanji")->trigger();
    // The target receives the entry's id, 10, and not its position in the menu, which is 1.
    EXPECT_EQ(canvas.represented, QVariantList{10});

    // Filled again: the old items are gone and no longer routed.
    ASSERT_TRUE(menu->fillListMenu(QStringLiteral("Barcode"), types.mid(0, 1),
                                   QStringLiteral("insertBarcode:")));
    EXPECT_EQ(titles(item("Insert/Barcode")->menu()), QStringList{"Code 39"});
    // Validation walks the routed items once more after the refill, which would touch the removed
    // ones if they were still registered.
    menu->validateAll();
}

TEST_F(MainMenuTest, TheMenuOutlivingItsWindowStaysHarmless)
{
    // As a window controller owns the menu and clears its links after the window went.
    QObject controller;
    // A router of its own, because the fixture's router is built on the fixture's window. The
    // third constructor argument makes `controller` the owner, which lets this menu live on after
    // `other` is gone.
    ActionRouter ownRouter;
    auto other = std::make_unique<QMainWindow>();
    auto *late = new MainMenu(other.get(), &ownRouter, &controller);
    KeyValueStore root;
    late->setBindingRoot(&root);
    // From here on the menu has no window. The calls that follow are those that can still reach
    // it: targets that change, the binding root that is cleared, a validation and a new recent
    // document.
    other.reset();
    FakeTarget target({"zoomIn:"});
    ownRouter.setTarget(ActionRouter::Link::WindowController, &target);
    ownRouter.setTarget(ActionRouter::Link::WindowController, nullptr);
    late->setBindingRoot(nullptr);
    late->validateAll();
    RecentDocuments::shared().add(QDir::tempPath());
    // Each lookup then answers with null or an empty list, so callers have to check the result
    // before using it.
    EXPECT_EQ(late->menuBar(), nullptr);
    EXPECT_TRUE(late->allActions().isEmpty());
    EXPECT_EQ(late->submenu(QStringLiteral("Find")), nullptr);
    EXPECT_EQ(late->recentDocumentsMenu(), nullptr);
}

TEST_F(MainMenuTest, TheWindowMenuEndsWithTheOpenWindows)
{
    // "[*]" is Qt's placeholder for the modified mark in a window title. The menu must list the
    // window without it.
    window->setWindowTitle(QStringLiteral("envelope-10[*]"));
    window->show();
    QMainWindow second;
    second.setWindowTitle(QStringLiteral("R&D"));
    second.show();
    QMenu *windows = item("Window")->menu();
    // Counted before the menu is first opened, so this is the number of permanent items. Whatever
    // comes after that index belongs to the window list.
    const qsizetype fixed = windows->actions().size();
    for (int pass = 0; pass < 2; ++pass) { // listed afresh each time, never twice
        emit windows->aboutToShow();
        const QStringList listed = titles(windows).mid(fixed);
        // The window list brings its own separator as its first entry. Titles are counted, not
        // compared as a whole list, which leaves room for other windows of the process.
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(listed[0], QStringLiteral("-"));
        EXPECT_EQ(listed.count(QStringLiteral("envelope-10")), 1);
        EXPECT_EQ(listed.count(QStringLiteral("R&D")), 1);
    }
    // Starts one past the separator. Only the window that owns this menu is checked, so "R&D" is
    // listed without a mark.
    for (QAction *a : windows->actions().mid(fixed + 1)) {
        EXPECT_EQ(a->isChecked(), shown(a) == QLatin1String("envelope-10"));
    }
    // A hidden window still exists but no longer counts as open, so the next opening drops it and
    // keeps the visible one.
    second.hide();
    emit windows->aboutToShow();
    EXPECT_FALSE(titles(windows).mid(fixed).contains(QStringLiteral("R&D")));
    EXPECT_TRUE(titles(windows).mid(fixed).contains(QStringLiteral("envelope-10")));
}

TEST_F(MainMenuTest, TheShapesMenuListsImagesBelowTheFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    // The names cover the choices: a suffix in capitals, an image in a subfolder, a text file, and
    // the two PostScript suffixes, which are left out like the text file. The files stay empty, so
    // the choice depends on the name and not on the content.
    for (const char *name : {"Star.PDF", "Ring.eps", "notes.txt", "sub/Heart.png", "Wave.ps"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QMenu shapes;
    MainMenu::fillShapesMenu(&shapes, dir.path());
    // Star comes before Heart, so the list is not sorted by title.
    EXPECT_EQ(titles(&shapes), (QStringList{"Star", "Heart"}));
    EXPECT_EQ(actionSelector(shapes.actions().first()),
              QStringLiteral("replaceBasicShapeWithMenu:"));
    EXPECT_EQ(actionRepresentedObject(shapes.actions().first()).toMap().value("shapeName"),
              QStringLiteral("Star"));

    // The menu still holds two items at this point. Filling it from a folder that does not exist
    // has to remove them and add nothing.
    MainMenu::fillShapesMenu(&shapes, dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(shapes.actions().isEmpty());
}

TEST_F(MainMenuTest, TheMenuBarIsDrawnWithItsTitles)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The bar is rendered into an image, which catches titles that exist as actions but are not
    // painted.
    const QImage image = menu->menuBar()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Text pixels: some clearly darker than the bar's own background at its right end.
    const QColor background = image.pixelColor(image.width() - 3, image.height() / 2);
    // Lightness runs from 0 to 255 and a pixel counts when it is more than 100 below the
    // background: on a background of 240 that means under 140. This needs a light bar, since with
    // a background of 100 or less no pixel could count. Only the left half is scanned, where the
    // titles begin.
    int dark = 0;
    for (int x = 0; x < image.width() / 2; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y).lightness() < background.lightness() - 100) {
                ++dark;
            }
        }
    }
    EXPECT_GT(dark, 50);
}
