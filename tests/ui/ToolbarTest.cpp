// The document window's toolbar and canvas menus as a user meets them: a rectangle drawn with
// the tool chosen in the tool control (one undo step, the control following the tool), a bound
// tool, the guideline tools' cells, text frames that start editing, the context menus of a
// text, a picture and a guide, and the choice submenus of the Format menu and the context menu.
#include "AComponent.h"
#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CCDocScrollView.h"
#include "CCFieldEditor.h"
#include "CCModeControl.h"
#include "CCRulerView.h"
#include "CCatalogTabView.h"
#include "AttributedString.h"
#include "CDDText.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTFilledBasicShape.h"
#include "CFTLayoutGuideline.h"
#include "CFTPicture.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "CanvasContextMenu.h"
#include "DocumentWindow.h"
#include "FTDocumentTypes.h"
#include "MainMenu.h"
#include "MainToolbar.h"
#include "MenuMnemonics.h"
#include "MouseGestures.h"
#include "NotificationQueue.h"
#include "ToolCommands.h"
#include "Strings.h"
#include "ToolbarItems.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <cmath>

using namespace lw;

namespace {

// Each test gets its own document and real window, drives them with simulated mouse and key events
// or with commands sent through the window's router, and then reads the result from the document's
// objects, the undo manager and the cells of the toolbar's controls. The helpers take page points,
// not pixels, so a test can state its geometry in page units.
class ToolbarTest : public testing::Test
{
protected:
    // An ASSERT that fails in here ends SetUp at that line, and googletest then skips the test
    // body but still runs TearDown, which copes with a window or document that was not yet
    // created.
    void SetUp() override
    {
        ApplicationServices::install();
        document = std::make_unique<CADocument>(documentTypeLabel);
        CFTCoreDoc *doc = document->ftDocument();
        // The 600 by 400 page is what the fixed points in the tests count on: (500, 350), for one,
        // must still be on the page.
        doc->SetLabelSizeX(600.0);
        doc->SetLabelSizeY(400.0);
        doc->SetDocumentRotateOn90RelativeLabel(false, 0, false);
        // Preparing the document must not count as undo steps, because the tests compare
        // undoCount() with absolute numbers such as 1 after the first drawing.
        document->undoManager().removeAllActions();
        window = std::make_unique<CAMainWindowController>(document.get());
        window->window()->resize(1000, 700);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        // With the scale fixed here, a drag over 150 by 80 page units can be expected to give
        // exactly that size. The scroll bars are reset last, after the zoom that may change their
        // ranges.
        window->scrollView()->setDisplayFactor(1.0);
        window->scrollView()->setZoom100();
        window->scrollView()->verticalScrollBar()->setValue(0);
        window->scrollView()->horizontalScrollBar()->setValue(0);
        // The toolbar is borrowed from the window's command set, so the pointer is good only as
        // long as the window lives.
        toolbar = window->commandSet<ToolCommands>()->toolbar();
        ASSERT_NE(toolbar, nullptr);
    }
    void TearDown() override
    {
        // The window was built on a raw pointer to the document, so it has to go first.
        window.reset();
        document.reset();
    }

    CADocView *canvas() const { return window->docView(); }
    CFTCoreView *view() const { return window->ftView(); }
    UndoManager &undo() const { return document->undoManager(); }
    // Gives the pixel that contains the point: 100.7 becomes 100, where rounding would pick the
    // neighbour 101. Using floor rather than a plain cast also keeps negative positions right,
    // -0.5 giving -1 and not 0, which matters for points beyond the canvas's top or left edge.
    QPoint pixelOf(QPointF page) const
    {
        const QPointF w = canvas()->widgetPointForPagePoint(page);
        return QPoint(int(std::floor(w.x())), int(std::floor(w.y())));
    }
    // Hands out a reference to the list that GetComponents returns, so the tests call it again
    // after each change rather than keep a copy.
    const CFTCoreView::ComponentList &objects() const
    {
        return document->ftDocument()->GetComponents(0, false, false);
    }

    // Sends a command by its selector alone, with no menu item or button involved. The temporary
    // action needs to live only until perform() returns. A failing ASSERT leaves this helper but
    // not the calling test, which goes on to its next line.
    void choose(const QString &selector)
    {
        QAction action;
        setActionSelector(&action, selector);
        ASSERT_TRUE(window->router()->perform(&action)) << selector.toStdString();
    }

    // Press, six moves and release, all sent to the canvas. The moves are evenly spaced and
    // rounded to whole pixels: for a way of (150, 80) the first is at (25, 13) from the start and
    // the sixth exactly at the end point, so the release adds no further movement.
    void drag(QPointF from, QPointF to)
    {
        const QPoint a = pixelOf(from);
        const QPoint b = pixelOf(to);
        QTest::mousePress(canvas(), Qt::LeftButton, {}, a);
        for (int i = 1; i <= 6; ++i) {
            const QPointF at(a + (b - a) * i / 6);
            // The event reports no button as changed but the left one as held, which is what tells
            // a drag from a mere hover.
            QMouseEvent move(QEvent::MouseMove, at, canvas()->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(canvas(), &move);
        }
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, b);
        // No pass of the event loop ends between two simulated gestures, so the undo group is
        // closed by hand to let the next gesture start a step of its own.
        undo().closeOpenGroups();
    }

    // The titles of the context menu a right click at the page point shows.
    QStringList contextMenuAt(QPointF page)
    {
        // The click returns with the menu still available from the canvas, so its titles can be
        // read without a nested event loop.
        QTest::mouseClick(canvas(), Qt::RightButton, {}, pixelOf(page));
        QMenu *menu = canvas()->lastContextMenu();
        // An ASSERT cannot be used in a function that returns a value; hence the EXPECT here and
        // the separate null check below, which yields an empty list.
        EXPECT_NE(menu, nullptr);
        QStringList titles;
        if (menu) {
            for (QAction *a : menu->actions()) {
                if (!a->isSeparator()) {
                    titles << a->text();
                }
            }
            // An open popup would take the mouse events of the following clicks. Closing it leaves
            // lastContextMenu() usable, and the submenu test relies on that to look into the menu
            // afterwards.
            menu->close();
        }
        return titles;
    }

    // The control's colour in the segment of a cell, away from its glyph.
    QColor cellColour(CCModeControl *control, int cell) const
    {
        // Grabbing paints the control in its present state, so the colour must be read anew after
        // each change. The spot is 3 pixels in from the cell's left edge and, as the control is 32
        // high, halfway down.
        const QImage image = control->grab().toImage();
        return image.pixelColor(control->cellRect(cell).topLeft() + QPoint(3, 16));
    }

    // Declared before the window so that destruction in reverse order would also remove the window
    // first.
    std::unique_ptr<CADocument> document;
    std::unique_ptr<CAMainWindowController> window;
    MainToolbar *toolbar = nullptr;
};

TEST_F(ToolbarTest, TheDefaultItemsInOrder)
{
    EXPECT_EQ(toolbar->objectName(), ToolbarItems::kToolbarIdentifier);
    // Without the companion text-art program (it runs only on the other system) its cell is
    // left out.
    QStringList expected = ToolbarItems::defaultItemIdentifiers(false);
    // The toolbar's own list of identifiers leaves out separators and spaces, so they are taken
    // from the expected list before comparing; what remains must match in order too.
    for (const QString &standard :
         {ToolbarItems::kSeparator, ToolbarItems::kSpace, ToolbarItems::kFlexibleSpace}) {
        expected.removeAll(standard);
    }
    EXPECT_EQ(toolbar->itemIdentifiers(), expected);
    EXPECT_EQ(toolbar->item(ToolbarItems::kInsertPicture), nullptr) << "allowed, not default";
    // The three sizes follow from segments 33 wide: four tools give 132, three panes 99 and two
    // zoom cells 66.
    EXPECT_EQ(toolbar->toolModeControl()->size(), QSize(4 * 33, 32));
    EXPECT_EQ(toolbar->mediaModeControl()->size(), QSize(99, 32));
    EXPECT_EQ(toolbar->zoomModeControl()->size(), QSize(66, 32));
    // The panel item's title follows the left panel.
    toolbar->validateItems();
    // Whether the panel starts open is not fixed by SetUp, so the expected title is worked out
    // from the window's present state.
    EXPECT_EQ(toolbar->item(ToolbarItems::kCollapseClipart)->text(),
              window->isLeftPanelCollapsed() ? QStringLiteral("Show Panel")
                                             : QStringLiteral("Hide Panel"));
}

TEST_F(ToolbarTest, ARectangleDrawnWithTheToolIsOneStepAndTheControlFollows)
{
    CCModeControl *tools = toolbar->toolModeControl();
    // The unselected colour is taken before the click as a reference; comparing against it, with a
    // margin of 20 in lightness, avoids naming a colour that may depend on the style.
    const QColor off = cellColour(tools, 2);
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->cellRect(2).center());
    EXPECT_EQ(view()->tool(), 2);
    EXPECT_EQ(tools->selectedCell(), 2);
    EXPECT_LT(cellColour(tools, 2).lightness(), off.lightness() - 20) << "the chosen cell shows on";

    drag({100, 100}, {250, 180});
    ASSERT_EQ(objects().size(), 1u);
    auto *box = dynamic_cast<CFTFilledBasicShape *>(objects().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetNSBoundRect(), QRectF(100, 100, 150, 80));
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(view()->tool(), 0);
    EXPECT_EQ(tools->selectedCell(), 0) << "the unbound tool went back to the arrow";

    choose(QStringLiteral("undo:"));
    EXPECT_TRUE(objects().empty());
    choose(QStringLiteral("redo:"));
    EXPECT_EQ(objects().size(), 1u);

    // A double click binds the tool: it stays for the next drawing.
    lwtest::doubleClick(tools, Qt::LeftButton, {}, tools->cellRect(2).center());
    // The binding is judged after the whole run of double click, single click and double click on
    // the same cell, so it must hold whatever state the earlier clicks left.
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->cellRect(2).center());
    lwtest::doubleClick(tools, Qt::LeftButton, {}, tools->cellRect(2).center());
    ASSERT_EQ(view()->tool(), 2);
    EXPECT_TRUE(view()->isToolBound());
    EXPECT_TRUE(tools->cell(2).bound);
    drag({300, 200}, {350, 250});
    drag({400, 200}, {450, 250});
    // One rectangle brought back by the redo plus the two just drawn.
    EXPECT_EQ(objects().size(), 3u);
    EXPECT_EQ(view()->tool(), 2);
    // Choosing the arrow by command must clear the binding in both places that hold it, the view
    // and the control's cell.
    choose(QStringLiteral("selectMode:"));
    EXPECT_FALSE(view()->isToolBound());
    EXPECT_FALSE(tools->cell(2).bound);

    // The Delete key on the canvas deletes the selection through the window's command.
    view()->selectOnly(objects().back());
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_Delete);
    // Closes the deletion's group so that the undo below takes back the deletion and nothing else:
    // 3 objects, then 2, then 3 again.
    undo().closeOpenGroups();
    EXPECT_EQ(objects().size(), 2u);
    choose(QStringLiteral("undo:"));
    EXPECT_EQ(objects().size(), 3u);
}

TEST_F(ToolbarTest, ThePaneControlMirrorsTheSideCatalog)
{
    CCModeControl *panes = toolbar->mediaModeControl();
    const struct {
        int cell;
        const char *pane;
    } cases[] = {{2, "clipart"}, {0, "contacts"}, {1, "picture"}};
    // The order matters: the loop ends on cell 1, and the check after reopening the panel expects
    // that cell to be on.
    for (const auto &c : cases) {
        QTest::mouseClick(panes, Qt::LeftButton, {}, panes->cellRect(c.cell).center());
        EXPECT_EQ(window->catalogTabView()->selectedIdentifier(), QLatin1String(c.pane));
        EXPECT_FALSE(window->isLeftPanelCollapsed());
        EXPECT_EQ(panes->selectedCell(), c.cell);
    }
    // A closed panel leaves every cell off; opening it shows its pane again.
    choose(QStringLiteral("collapseClipartPanel:"));
    ASSERT_TRUE(window->isLeftPanelCollapsed());
    EXPECT_EQ(panes->selectedCell(), -1);
    // The same command both closes and opens the panel, so the second call reverses the first.
    choose(QStringLiteral("collapseClipartPanel:"));
    EXPECT_EQ(panes->selectedCell(), 1);
    // The zoom cells never show on, and zoom one step.
    CCModeControl *zoom = toolbar->zoomModeControl();
    const double before = window->scrollView()->zoomPercent();
    QTest::mouseClick(zoom, Qt::LeftButton, {}, zoom->cellRect(0).center());
    EXPECT_GT(window->scrollView()->zoomPercent(), before);
    EXPECT_FALSE(zoom->isOn(0));
}

TEST_F(ToolbarTest, GuideToolsShowTheArrowThenNoCell)
{
    CCModeControl *tools = toolbar->toolModeControl();
    const struct {
        const char *action;
        int shown;
        int validated;
    } cases[] = {
        {"guidelineHMode:", 0, -1},
        {"textExtNextMode:", -1, -1},
        {"fieldMode:", 2, 2},
        {"selectMode:", 0, 0},
    };
    // The cell is read twice, once as the command leaves it and once after the toolbar has
    // validated the control. For the guide tool that gives 0 and then -1, meaning no cell; for the
    // other three the validation must change nothing.
    for (const auto &c : cases) {
        choose(QString::fromLatin1(c.action));
        EXPECT_EQ(tools->selectedCell(), c.shown) << c.action;
        toolbar->validateToolModeControl();
        EXPECT_EQ(tools->selectedCell(), c.validated) << c.action;
    }
}

TEST_F(ToolbarTest, ATextFrameDrawnInTheWindowStartsEditing)
{
    // As the application does: frames edit in the shared editor shown over a canvas.
    CFTTextExt::setEditorProvider([](CFTTextExt *) -> TextView * {
        CCFieldEditor *editor = CDDText::sharedEditor();
        // The editor is offered only while it has a view; otherwise the provider answers null.
        return editor->view() ? editor : nullptr;
    });
    choose(QStringLiteral("textExtMode:"));
    drag({100, 100}, {300, 160});
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(objects().front()->GetNSBoundRect(), QRectF(100, 100, 200, 60));
    EXPECT_TRUE(objects().front()->isEditing());
    // Editing ends while the provider is still set. The provider is static, so it has to be
    // cleared afterwards or it would carry over into the following tests.
    objects().front()->endEditText();
    CFTTextExt::setEditorProvider({});
    // Drawing the frame and starting and ending its editing with nothing typed add up to a single
    // step.
    EXPECT_EQ(undo().undoCount(), 1);
}

TEST_F(ToolbarTest, AGuidePulledFromTheRulerAndOneDroppedOutside)
{
    CCRulerView *ruler = window->scrollView()->horizontalRuler();
    // The lambda returns by value, so each call gives the list as it stands at that moment.
    const auto guides = [&] { return document->ftDocument()->GetLayoutGuidelines(0, false); };
    // Unlike drag(), the widget that was pressed also gets the moves and the release, even where
    // they lie over another widget, just as Qt delivers events while a button is held. The
    // positions can therefore fall outside that widget.
    const auto pull = [&](QPointF from, QPointF to, QWidget *pressed) {
        // The ruler and the canvas have separate coordinates, so the points pass through global
        // ones on their way from one to the other.
        const QPoint a = pressed->mapFromGlobal(canvas()->mapToGlobal(pixelOf(from)));
        const QPoint b = pressed->mapFromGlobal(canvas()->mapToGlobal(pixelOf(to)));
        QTest::mousePress(pressed, Qt::LeftButton, {}, a);
        for (int i = 1; i <= 5; ++i) {
            const QPointF at(a + (b - a) * i / 5);
            QMouseEvent move(QEvent::MouseMove, at, pressed->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(pressed, &move);
        }
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, b);
        undo().closeOpenGroups();
    };
    // From the ruler onto the page: "Create".
    const QPointF onRuler = canvas()->pagePointForWidgetPoint(
        canvas()->mapFromGlobal(ruler->mapToGlobal(QPoint(300, ruler->height() / 2))));
    // pull() takes page points at both ends, so the spot on the ruler was first converted into
    // one, although it lies outside the canvas.
    pull(onRuler, {300, 150}, ruler);
    ASSERT_EQ(guides().size(), 1u);
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Create"));
    // The guide dragged from the page back onto the ruler: one step "Delete", undone to
    // where it stood.
    const double at = guides().front()->getPosition();
    // The guide is gripped at the position it reports rather than at 150, since the drop was made
    // on a whole pixel. It is a horizontal guide, so its position is a y and the x of 400 is just
    // a place along it.
    pull({400, at}, onRuler, canvas());
    EXPECT_TRUE(guides().empty());
    EXPECT_EQ(undo().undoCount(), 2);
    choose(QStringLiteral("undo:"));
    ASSERT_EQ(guides().size(), 1u);
    // Compared without tolerance: undo must restore the stored position itself, not one recomputed
    // from pixels.
    EXPECT_EQ(guides().front()->getPosition(), at);
}

TEST_F(ToolbarTest, ContextMenusOfATextAPictureAndAGuide)
{
    // The two objects lie well apart: the text covers x 300 to 450 and y 100 to 140, the picture x
    // 100 to 180 and y 250 to 330. That leaves (500, 350) as empty page.
    auto *text = new CFTText(300, 100, 150, 40, nullptr, false);
    text->SetString(CDDString(QStringLiteral("A text to click")));
    document->ftDocument()->AddObject(text, 0, false, false);
    auto *picture = new CFTPicture;
    picture->SetOrigin(100, 250);
    picture->SetSize(80, 80);
    document->ftDocument()->AddObject(picture, 0, false, false);
    canvas()->update();

    const QStringList common{
        "Cut",           "Copy",           "Paste",         "Duplicate",    "Delete",
        "Bring Forward", "Bring to Front", "Send Backward", "Send to Back", "Move to Background",
        "Rotate Left",   "Rotate Right"};
    // The extra titles are those expected after the common ones; the empty page has none.
    const struct {
        const char *what;
        QPointF at;
        QStringList more;
    } cases[] = {
        {"a text", text->GetNSBoundRect().center(), {"Convert Text to Image"}},
        {"a picture",
         {140, 290},
         {QStringLiteral("Edit") + QChar(0x2026), "Crop", "Original Size"}},
        {"the empty page", {500, 350}, {}},
    };
    // The titles are joined into one string, so their order is checked as well and a mismatch
    // prints both menus whole.
    for (const auto &c : cases) {
        EXPECT_EQ(contextMenuAt(c.at).join(u'|').toStdString(),
                  (common + c.more).join(u'|').toStdString())
            << c.what;
    }
    // The right press selected the picture.
    contextMenuAt({140, 290});
    // The last case of the table clicked the empty page, so the picture had to be clicked again
    // before looking at the selection.
    EXPECT_EQ(view()->selection(), CFTCoreView::ComponentList{picture});

    // At x 250 the guide runs between the picture, which ends at 180, and the text, which starts
    // at 300, so the click on it can hit neither.
    auto *guide = new CFTLayoutGuideline(guidelineVertical, 250.0);
    document->ftDocument()->AddLayoutGuideline(guide, 0, false);
    canvas()->setShowLayoutElements(true);
    const QStringList guideMenu = contextMenuAt({250, 200});
    // The titles are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(guideMenu.size(), 2);
    // Either title will do, as the test does not settle whether a new guide starts locked.
    EXPECT_TRUE(guideMenu[0] == QStringLiteral("Lock Guide") ||
                guideMenu[0] == QStringLiteral("Unlock Guide"));
    EXPECT_EQ(guideMenu[1], QStringLiteral("Delete Guide"));
}

namespace {

// The item reached through the shown titles ("Format/Text/Alignment"), each menu opened on the
// way as a user opens it.
QAction *menuPath(QMenuBar *bar, const QString &path)
{
    // Walks down one menu level per part of the path. For "Format/Text/Alignment" it looks for
    // Format in the bar, then Text among Format's items, then Alignment among Text's. A title that
    // itself contains a slash cannot be reached this way.
    QList<QAction *> level = bar->actions();
    QAction *found = nullptr;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        // Cleared for each part, so that a missing title gives null and not the item found one
        // level higher.
        found = nullptr;
        for (QAction *a : level) {
            if (!a->isSeparator() && withoutMnemonic(a->text()) == part) {
                found = a;
                break;
            }
        }
        if (!found) {
            return nullptr;
        }
        // Menus may fill themselves on aboutToShow, so the signal has to come before their actions
        // are read. It is sent for the last part too, which lets callers list the choices of the
        // returned item's menu straight away.
        if (found->menu()) {
            emit found->menu()->aboutToShow();
        }
        // An item without a submenu leaves an empty level, so any further part of the path ends in
        // null.
        level = found->menu() ? found->menu()->actions() : QList<QAction *>{};
    }
    return found;
}

// The window's queued notices (the selection's) delivered, as the event loop would.
void deliverNotices()
{
    // Handling one notice may queue another or post an event, so the queue and the event loop are
    // served in turn a few times; the fixed count guarantees an end.
    for (int i = 0; i < 3; ++i) {
        NotificationQueue::shared().flush();
        QApplication::processEvents();
    }
}

// Separators are not skipped here, unlike in contextMenuAt(), so one would count as a title of its
// own in the comparisons.
QStringList shownTitles(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *a : menu->actions()) {
        titles << withoutMnemonic(a->text());
    }
    return titles;
}

// The title of a choice is stored under "lname"; an entry without that key gives an empty string
// and still keeps its place in the list.
QStringList entryTitles(const QVariantList &entries)
{
    QStringList titles;
    for (const QVariant &e : entries) {
        titles << e.toMap().value(QStringLiteral("lname")).toString();
    }
    return titles;
}

// Looks at the menu's direct items and returns the first match. It does not send aboutToShow, so
// the menu must already be filled, for instance by menuPath().
QAction *entry(QMenu *menu, const QString &title)
{
    for (QAction *a : menu->actions()) {
        if (withoutMnemonic(a->text()) == title) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

// Format > Text > Alignment, Format > Preferred Address and Refers To, and the same two in an
// address block's context menu, each list their choices, and a choice changes the selection.
TEST_F(ToolbarTest, TheChoiceSubmenusOfferTheirChoicesAndChangeTheSelection)
{
    AComponent::install(); // the wrappers of the running program
    // The menus act on the main window's selection.
    QApplication::setActiveWindow(window->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    QMenuBar *bar = window->window()->menuBar();
    // The path is put together from the program's own translated titles, so it matches the menus
    // in whatever language they are shown.
    QAction *recipient = menuPath(bar, Strings::cc(QStringLiteral("Insert")) + QLatin1Char('/') +
                                           Strings::vm(QStringLiteral("Address Panel")) +
                                           QLatin1Char('/') + Strings::vm(QStringLiteral("Recipient")));
    ASSERT_NE(recipient, nullptr);
    recipient->trigger();
    // The menus learn of the new selection through queued notices; these must arrive before the
    // Format menu is opened for the inserted block.
    deliverNotices();
    ASSERT_EQ(objects().size(), 1u);
    CFTComponent *block = objects().back();
    const QString format = Strings::cc(QStringLiteral("Format")) + QLatin1Char('/');

    QAction *preferred = menuPath(bar, format + Strings::vm(QStringLiteral("Preferred Address")));
    ASSERT_TRUE(preferred && preferred->menu());
    // The whole list is compared, so a missing, additional or misplaced choice fails.
    EXPECT_EQ(shownTitles(preferred->menu()), entryTitles(AComponent::preferredAddresses()));
    // Stops the test on a missing choice, before the next line would call trigger() on null.
    ASSERT_NE(entry(preferred->menu(), Strings::vm(QStringLiteral("Home"))), nullptr);
    entry(preferred->menu(), Strings::vm(QStringLiteral("Home")))->trigger();
    EXPECT_EQ(block->GetAddressType(), 2);
    QAction *refers = menuPath(bar, format + Strings::vm(QStringLiteral("Refers To")));
    ASSERT_TRUE(refers && refers->menu());
    EXPECT_EQ(shownTitles(refers->menu()), entryTitles(AComponent::addressRefersTos()));

    // The block's own context menu.
    contextMenuAt(block->GetNSBoundRect().center());
    QMenu *context = canvas()->lastContextMenu();
    ASSERT_NE(context, nullptr);
    QAction *contextRefers = entry(context, Strings::vm(QStringLiteral("Refers To")));
    ASSERT_TRUE(contextRefers && contextRefers->menu());
    // No aboutToShow is sent to this submenu, so its choices must be there once the context menu
    // has been built.
    EXPECT_EQ(shownTitles(contextRefers->menu()), entryTitles(AComponent::addressRefersTos()));
    QAction *contextPreferred = entry(context, Strings::vm(QStringLiteral("Preferred Address")));
    ASSERT_TRUE(contextPreferred && contextPreferred->menu());
    EXPECT_EQ(shownTitles(contextPreferred->menu()),
              entryTitles(AComponent::preferredAddresses()));
    ASSERT_NE(entry(contextRefers->menu(), Strings::vm(QStringLiteral("Sender"))), nullptr);
    entry(contextRefers->menu(), Strings::vm(QStringLiteral("Sender")))->trigger();
    EXPECT_FALSE(block->GetToFrom());

    // A text box of the document, clicked: Format > Text > Alignment > Center.
    auto *box = new CFTTextExt(300.0, 200.0, 200.0, 80.0);
    box->SetAttributedString(AttributedString(QStringLiteral("Centred words"), {}));
    document->ftDocument()->AddObject(box, 0, false, false);
    canvas()->update();
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, pixelOf(box->GetNSBoundRect().center()));
    // Until the notices are delivered, the Format menu might still act on the address block
    // selected before.
    deliverNotices();
    ASSERT_EQ(view()->selection(), CFTCoreView::ComponentList{box});
    QAction *alignment =
        menuPath(bar, format + Strings::cc(QStringLiteral("Text")) + QLatin1Char('/') +
                          Strings::cc(QStringLiteral("Alignment")));
    ASSERT_TRUE(alignment && alignment->menu());
    EXPECT_EQ(shownTitles(alignment->menu()), entryTitles(AComponent::textAlignments()));
    // The title comes from the second entry of the same list the menu was just compared with, so
    // it follows the translation.
    QAction *center = entry(alignment->menu(), entryTitles(AComponent::textAlignments()).at(1));
    ASSERT_NE(center, nullptr);
    center->trigger();
    // Only the low three bits are compared; whatever the value carries above them is ignored, so 9
    // would count as 1 as well.
    EXPECT_EQ(int(box->GetAlignment()) & 0x07, 1);
}

} // namespace
