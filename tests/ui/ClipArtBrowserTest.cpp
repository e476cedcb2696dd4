// The clip-art browser: the picture grid's columns at the widths that matter, a keyword search
// whose results load their thumbnails off the GUI thread and show, the pop-up's panes and the
// actions a click sends.
#include "ClipboardTestSupport.h"

#include "CADocView.h"
#include "CAEnvironment.h"
#include "CCEnvironment.h"
#include "CCPictBrowserView.h"
#include "CCPictCatalog.h"
#include "CCSearchField.h"
#include "CCSearchInternetPanelController.h"
#include "CCatalogTabView.h"
#include "CFTCoreDoc.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "ModalPresenter.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace lw;
using cliptest::ClipboardFixture;

namespace {

// Checks how a width becomes a column count, then how columns and a picture count become rows. It
// works on the layout classes directly and opens no view.
TEST(ClipArtBrowser, GridFitsColumnsToItsWidth)
{
    const CatalogGridMetrics metrics = CCPictCatalog::pictureMetrics();
    // One column costs its cell plus the gap beside it, so the fit is worked out in steps of this
    // pitch.
    const qreal pitch = metrics.cellSize.width() + metrics.spacing.width();
    // The widths below are chosen around a pitch of 77. Other metrics would make the expected
    // columns meaningless, so the test stops here.
    ASSERT_EQ(pitch, 77.0);
    const struct {
        // An oldWidth of 0 stands for a grid that had no width before. Otherwise it tells whether
        // the grid is growing or shrinking.
        qreal width, oldWidth;
        int current;
        bool live;
        // The expected result. 240 / 77 is 3.1 and gives 3, while 270 / 77 is 3.5 and gives 4. 265
        // / 77 is 3.4 and depends on the direction: 3 when growing from 200, 4 when shrinking from
        // 300. A width of 50 holds less than one cell and still gives one column.
        int columns;
    } cases[] = {
        {240, 0, 2, false, 3},   {265, 200, 3, false, 3}, {265, 300, 3, false, 4},
        {270, 0, 2, false, 4},   {50, 0, 2, false, 1},    {300, 270, 4, true, 4},
        {240, 300, 3, true, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CatalogGridLayout::fittedColumns(metrics.columns, pitch, c.width, c.oldWidth,
                                                   c.current, c.live),
                  c.columns)
            << c.width << " from " << c.oldWidth;
    }
    // 10 pictures in 3 columns take 4 rows.
    CatalogGridLayout layout(metrics);
    layout.setColumns(3);
    // 10 / 3 is 3 with one picture left over, and that picture needs a row of its own.
    layout.setCount(10);
    EXPECT_EQ(layout.rows(), 4);
}

// Types into the field key by key and confirms with Return, so the search runs through the same
// events as a user's typing.
TEST(ClipArtBrowser, TwoTypedLettersFindTheLongerWords)
{
    // The pane id is static state that outlives a test, so it is set before the view is built.
    CAEnvironment::setClipartViewItemId(QStringLiteral("clipart"));
    CCPictBrowserView view(std::make_unique<ClipArtCollection>());
    // No document window is behind this view, so the sender takes the actions and drops them.
    view.setActionSender([](const QString &, const QVariant &) {});
    view.resize(260, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // "pi" is no keyword of its own; "pig" and "pin" are.
    QTest::keyClicks(view.searchField(), QStringLiteral("pi"));
    QTest::keyClick(view.searchField(), Qt::Key_Return);
    EXPECT_GT(view.pictCatalog()->imagesCount(), 0);
}

// Follows one search from the field to the screen: the grid fills, the popup moves to its last
// entry, a worker delivers the first thumbnail, the cell is painted, and a click sends the
// picture's name.
TEST(ClipArtBrowser, SearchingBirdShowsThePictures)
{
    CAEnvironment::setClipartViewItemId(QStringLiteral("clipart"));
    CCPictBrowserView view(std::make_unique<ClipArtCollection>());
    std::vector<std::pair<QString, QVariant>> sent;
    // Records what the grid sends in place of a window, so that the click at the end can be
    // checked.
    view.setActionSender([&](const QString &selector, const QVariant &object) {
        sent.emplace_back(selector, object);
    });
    view.resize(260, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    view.searchField()->setText(QStringLiteral("bird"));
    QTest::keyClick(view.searchField(), Qt::Key_Return);
    CCPictCatalog *grid = view.pictCatalog();
    ASSERT_GT(grid->imagesCount(), 0);
    // The popup's last entry is "Search Result", and a search moves the popup there by itself.
    EXPECT_EQ(view.getCategoryPopup()->currentIndex(), view.getCategoryPopup()->count() - 1);
    ClipArtCollection collection;
    // The expected count comes from a second collection asked for the same keyword, so the test
    // holds when the number of bird pictures changes.
    EXPECT_EQ(grid->imagesCount(), collection.pathsForKeywords({QStringLiteral("bird")}).size());
    // The first cell's thumbnail arrives from its worker and is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isThumbnailLoaded(0); }, 10000));
    // However many cells want a thumbnail, the scheduler must keep the running loads within its
    // cap.
    EXPECT_LE(grid->scheduler().running(), grid->scheduler().cap());
    const QImage shot = grid->viewport()->grab().toImage();
    // The rectangle is in viewport coordinates, as is the grabbed image. The inset of 8 pixels on
    // three sides and 24 at the bottom leaves the cell's edges out of the count.
    const QRect cell = grid->viewportRect(0).toRect().adjusted(8, 8, -8, -24);
    int coloured = 0;
    for (int y = cell.top(); y < cell.bottom(); ++y) {
        for (int x = cell.left(); x < cell.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts when it is clearly coloured or dark. Pure red has a saturation of 255
            // and counts, black has a value of 0 and counts, but a light grey of 200 has no
            // saturation and does not. A blank or pale grey cell therefore stays at 0.
            coloured += (c != Qt::white && c.saturation() > 40) || c.value() < 100;
        }
    }
    EXPECT_GT(coloured, 50) << "the first picture is drawn";

    // A click sends the grid's action with the picture's name.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewportRect(0).center().toPoint());
    // Exactly one action also shows that the search and the loading before the click sent none.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, QStringLiteral("replaceImage:"));
    // The action's object is a map, and the name under "imageName" must be that of the picture in
    // the clicked cell.
    EXPECT_EQ(sent[0].second.toMap().value(QStringLiteral("imageName")).toString(),
              grid->picture(0).name);
}

// Switches a filled field to web search and reads the address that would be opened. The field must
// then be back in collection mode with the popup on its last entry.
TEST(ClipArtBrowser, InternetModeOpensTheBrowserOnTheEscapedWords)
{
    std::vector<QUrl> opened;
    // Catches the address so that no real browser starts. Returning true tells the caller that it
    // was opened.
    CCEnvironment::setUrlOpener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    CCEnvironment::setNeedShowGoogleImageSearchAlert(false); // its notice switched off
    CCPictBrowserView view(std::make_unique<ClipArtCollection>());
    CCSearchField *field = view.searchField();
    // These characters have a meaning of their own in an address: & separates parameters and #
    // starts the fragment. Unescaped, the value of q would end after "bird ".
    field->setText(QStringLiteral("bird & cage?#"));
    field->switchToInternet(); // switching searches at once in the new mode
    ASSERT_EQ(opened.size(), 1u);
    // Decoding the parameter fully must give back the typed words, which proves that the escaping
    // lost nothing.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("bird & cage?#"));
    // This parameter asks the search service for images instead of web pages.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("tbm")), QStringLiteral("isch"));
    // Then back to the collection, which searched the same words there.
    EXPECT_EQ(field->mode(), CCSearchField::Mode::Collection);
    EXPECT_EQ(view.getCategoryPopup()->currentIndex(), view.getCategoryPopup()->count() - 1);
    // Choosing the mode already chosen sends nothing.
    field->switchToCollection();
    EXPECT_EQ(opened.size(), 1u);
    // The opener is static and its lambda refers to the local vector, so it is taken out before
    // the test ends.
    CCEnvironment::setUrlOpener({});
    CCEnvironment::setNeedShowGoogleImageSearchAlert(true);
}

// Sets a value and reads it back. 99.5 stays as it is, while 100, the maximum, reads as 0.
TEST(ClipArtBrowser, ProgressValueWrapsAtItsMaximum)
{
    CCSearchField field;
    const struct {
        double set, got;
    } cases[] = {{5, 5}, {99.5, 99.5}, {100, 0}, {0, 0}};
    for (const auto &c : cases) {
        field.setDoubleValue(c.set);
        EXPECT_EQ(field.doubleValue(), c.got) << c.set;
    }
}

// Walks through the popup's panes and checks for each step what the grid holds, which action it
// would send and which pane id is remembered.
TEST(ClipArtBrowser, PanesOfThePopup)
{
    CAEnvironment::setClipartViewItemId(QStringLiteral("clipart"));
    // Far more than the popup has entries, so the view must bring the stored index into range when
    // it is built.
    UserDefaults::shared().setInteger(QStringLiteral("ClipArtCategoryIndex"), 1000);
    CCPictBrowserView view(std::make_unique<ClipArtCollection>());
    QComboBox *popup = view.getCategoryPopup();
    const int last = popup->count() - 1;
    // A stored index beyond the list picks the last category.
    EXPECT_EQ(popup->currentIndex(), last - 4);
    EXPECT_EQ(view.identifierOfCategoryPopup(), QStringLiteral("clipart"));
    EXPECT_GT(view.pictCatalog()->imagesCount(), 0);

    view.selectCategoryPopupWithIdentifier(QStringLiteral("smart shapes"));
    EXPECT_EQ(popup->currentIndex(), 0);
    // The action belongs to the pane: shapes send replaceBasicShape:, pictures send replaceImage:.
    // The window tells by it what to do with a click.
    EXPECT_EQ(view.pictCatalog()->action(), QStringLiteral("replaceBasicShape:"));
    // Choosing a pane also stores its id, which is what a view built later starts from.
    EXPECT_EQ(CAEnvironment::clipartViewItemId(), QStringLiteral("smart shapes"));
    EXPECT_GE(view.pictCatalog()->imagesCount(), 10);

    view.selectCategoryPopupWithIdentifier(QStringLiteral("vignetta"));
    EXPECT_EQ(view.pictCatalog()->action(), QStringLiteral("replaceImage:"));
    QStringList names;
    for (int i = 0; i < view.pictCatalog()->imagesCount(); ++i) {
        names << view.pictCatalog()->picture(i).hint;
        EXPECT_TRUE(view.pictCatalog()->picture(i).reference.startsWith("PREFIX_FILE"));
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Fragile")));
    // The grid must already be in order without regard to case, so its names are compared with a
    // sorted copy of themselves.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);

    // "Search Result" before any search: an empty grid, no pane remembered.
    popup->setCurrentIndex(last);
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the test
    // calls the popup's handler itself.
    view.categoryPopup();
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 0);
    // The id is still that of the pane before, so a later view does not start on an empty result
    // list.
    EXPECT_EQ(CAEnvironment::clipartViewItemId(), QStringLiteral("vignetta"));
    // Removes the stored index so that it does not decide the category in later tests.
    UserDefaults::shared().remove(QStringLiteral("ClipArtCategoryIndex"));
}

} // namespace

// The pane in a document window: a click on a found picture puts it on the label, a click on a
// smart shape turns the selected rectangle into that shape.
class ClipArtPaneInWindow : public ClipboardFixture
{
protected:
    // Selects the tab first and then looks for the pane below the tab view. findChild() returns
    // null when there is none, so callers check the result before use. Tests set the pane id
    // beforehand.
    CCPictBrowserView *openPane()
    {
        window->catalogTabView()->selectTabViewWithIdentifier(QStringLiteral("clipart"));
        return window->catalogTabView()->findChild<CCPictBrowserView *>();
    }
    // Drops what a drag of the cell carries on the page point, as the drag would.
    bool dropCell(CCPictCatalog *grid, int index, const QPointF &page)
    {
        // dragData() hands over a new object that is freed here. The events hold just a pointer to
        // it, so it has to outlive both of them.
        std::unique_ptr<QMimeData> data(grid->dragData(index));
        if (!data) {
            return false;
        }
        // The page point depends on the view's scroll and zoom, while events carry widget
        // coordinates in whole pixels.
        const QPoint at = window->docView()->widgetPointForPagePoint(page).toPoint();
        // Qt sends a drag enter before a drop, and the view gets the same order here. sendEvent()
        // delivers at once, so the drop has been handled when it returns.
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->docView(), &enter);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->docView(), &drop);
        // Ends the drop's undo group, so that what the test does next is a step of its own.
        undo().closeOpenGroups();
        return drop.isAccepted();
    }
    // The cell must lie within the visible part of the grid, since the click goes to its centre in
    // viewport coordinates. Scroll to it first if it may be further down.
    void clickCell(CCPictCatalog *grid, int index)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->viewportRect(index).center().toPoint());
        undo().closeOpenGroups();
    }
};

// The same gesture has two effects, depending on the pane: a found picture is added as a new
// object, a smart shape changes the selected one.
TEST_F(ClipArtPaneInWindow, ClicksPutPicturesAndShapesOnTheLabel)
{
    CAEnvironment::setClipartViewItemId(QStringLiteral("clipart"));
    CCPictBrowserView *pane = openPane();
    ASSERT_NE(pane, nullptr);
    pane->resize(260, 400);
    pane->searchText(QStringLiteral("bird"));
    CCPictCatalog *grid = pane->pictCatalog();
    ASSERT_GT(grid->imagesCount(), 0);
    const auto before = objects().size();
    clickCell(grid, 0);
    ASSERT_EQ(objects().size(), before + 1);
    EXPECT_NE(dynamic_cast<CFTPicture *>(objects().back()), nullptr);

    CFTFilledBasicShape *box = addBox(20, 20, 60, 40, Qt::green);
    // The shape's action works on the selection, so the box has to be the selected object before
    // the click.
    window->ftView()->selectOnly(box);
    pane->selectCategoryPopupWithIdentifier(QStringLiteral("smart shapes"));
    // Stays at -1 when the pane has no shape of this name, and the check below then stops the test
    // before the index is used.
    int star = -1;
    for (int i = 0; i < grid->imagesCount(); ++i) {
        if (grid->picture(i).hint == QLatin1String("5-Point Star")) {
            star = i;
        }
    }
    ASSERT_GE(star, 0);
    // The star may lie below the visible rows, where a click at its centre would miss the
    // viewport.
    grid->scrollToIndex(star);
    clickCell(grid, star);
    // The box object itself has changed: its type is now that of the five-point star, 30.
    EXPECT_EQ(int(box->getType()), 30);
    // The two additions are the picture and the box. A third would mean the click had made a new
    // shape.
    EXPECT_EQ(objects().size(), before + 2) << "the shape was replaced, not added";
}

// Drops one cell of each kind on an empty label. Unlike a click, a dropped shape becomes a new
// object and needs no selection.
TEST_F(ClipArtPaneInWindow, DragsCarryPicturesAndSmartShapes)
{
    CAEnvironment::setClipartViewItemId(QStringLiteral("vignetta"));
    CCPictBrowserView *pane = openPane();
    ASSERT_NE(pane, nullptr);
    CCPictCatalog *grid = pane->pictCatalog();
    int fragile = -1;
    for (int i = 0; i < grid->imagesCount(); ++i) {
        if (grid->picture(i).hint == QLatin1String("Fragile")) {
            fragile = i;
        }
    }
    ASSERT_GE(fragile, 0);
    ASSERT_TRUE(dropCell(grid, fragile, {100, 100}));
    ASSERT_EQ(objects().size(), 1u);
    auto *label = dynamic_cast<CFTPicture *>(objects().front());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->pictureImage() && label->pictureImage()->isPdf()) << "kept as vector art";

    pane->selectCategoryPopupWithIdentifier(QStringLiteral("smart shapes"));
    int star = -1;
    for (int i = 0; i < grid->imagesCount(); ++i) {
        if (grid->picture(i).hint == QLatin1String("8-Point Star")) {
            star = i;
        }
    }
    ASSERT_GE(star, 0);
    ASSERT_TRUE(dropCell(grid, star, {200, 120}));
    ASSERT_EQ(objects().size(), 2u);
    auto *shape = dynamic_cast<CFTFilledBasicShape *>(objects().back());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(int(shape->getType()), 31);
    // Centred on the drop point.
    EXPECT_NEAR(shape->GetNSBoundRect().center().x(), 200, 1.0);
    EXPECT_NEAR(shape->GetNSBoundRect().center().y(), 120, 1.0);
}

// The label is made small, so that a picture centred on the drop point would stick out. It must be
// placed inside instead, and later moves must leave its size alone.
TEST_F(ClipArtPaneInWindow, ADroppedPictureFitsInsideTheLabelAndKeepsItsSizeWhenMoved)
{
    CFTCoreDoc *doc = window->document()->ftDocument();
    doc->SetLabelSizeX(200.0);
    doc->SetLabelSizeY(120.0);
    window->docView()->update();
    CAEnvironment::setClipartViewItemId(QStringLiteral("clipart"));
    CCPictBrowserView *pane = openPane();
    ASSERT_NE(pane, nullptr);
    pane->resize(260, 400);
    pane->searchText(QStringLiteral("bird"));
    CCPictCatalog *grid = pane->pictCatalog();
    ASSERT_GT(grid->imagesCount(), 0);
    // Dropped near the label's lower right corner.
    ASSERT_TRUE(dropCell(grid, 0, {190, 110}));
    ASSERT_EQ(objects().size(), 1u);
    auto *picture = dynamic_cast<CFTPicture *>(objects().front());
    ASSERT_NE(picture, nullptr);
    const QRectF label(0, 0, 200, 120);
    const QRectF placed = picture->GetNSBoundRect();
    // The label is widened by 0.01 on each side, so that rounding does not count as sticking out.
    EXPECT_TRUE(label.adjusted(-0.01, -0.01, 0.01, 0.01).contains(placed))
        << placed.x() << " " << placed.y() << " " << placed.width() << " " << placed.height();

    // Moved with the arrow keys and with the mouse: the size stays.
    window->docView()->setFocus();
    QTest::keyClick(window->docView(), Qt::Key_Left);
    QTest::keyClick(window->docView(), Qt::Key_Up);
    undo().closeOpenGroups();
    // Taken after the arrow keys, which have already moved the picture. The press has to land on
    // its new place.
    const QPoint from =
        window->docView()->widgetPointForPagePoint(picture->GetNSBoundRect().center()).toPoint();
    const QPoint to = from - QPoint(20, 10);
    QTest::mousePress(window->docView(), Qt::LeftButton, {}, from);
    // Moves in five steps as a hand would: with an offset of (-20, -10) the first is at (-4, -2)
    // from the start and the last at the full distance.
    for (int i = 1; i <= 5; ++i) {
        QTest::mouseMove(window->docView(), from + (to - from) * i / 5);
    }
    QTest::mouseRelease(window->docView(), Qt::LeftButton, {}, to);
    undo().closeOpenGroups();
    const QRectF moved = picture->GetNSBoundRect();
    EXPECT_LT(moved.x(), placed.x());
    EXPECT_NEAR(moved.width(), placed.width(), 0.01);
    EXPECT_NEAR(moved.height(), placed.height(), 0.01);
}

namespace {

// Holds the sheets it is given; the test ends them.
class SheetKeeper : public ModalPresenter
{
public:
    // Records the alert before answering it, so that an alert raised from within the answer comes
    // after it in the list. The answer is given at once, without an event loop.
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        if (done) {
            done(answer);
        }
    }
    // Keeps the sheet open, as it were: done is stored and not called. sheets[i] and dones[i]
    // belong together, and the test calls dones[i] with the panel's result to end that sheet.
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << dialog;
        dones << std::move(done);
    }
    AlertAnswer answer; // how every alert is answered
    QList<AlertRequest> alerts;
    // Plain pointers that this class does not delete. The same panel may appear more than once.
    QList<QDialog *> sheets;
    QList<SheetDone> dones;
};

class InternetKeywordsPanel : public ClipboardFixture
{
};

} // namespace

// Runs the panel four times: OK, Cancel, OK with the notice switched off in its alert, and OK
// afterwards. The addresses opened add up to 1, 1, 2 and 3, the notices to 1, 1, 2 and 2.
TEST_F(InternetKeywordsPanel, OkHandsTheWordsToTheBrowserAndCancelNothing)
{
    SheetKeeper presenter;
    // The current presenter is a pointer to this local object, so it is reset to null before the
    // test ends.
    ModalPresenter::setCurrent(&presenter);
    std::vector<QUrl> opened;
    CCEnvironment::setUrlOpener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    CCEnvironment::setNeedShowGoogleImageSearchAlert(true);

    ASSERT_TRUE(window->sendAction(QStringLiteral("setSearchInternet:")));
    ASSERT_EQ(presenter.sheets.size(), 1);
    auto *panel = qobject_cast<CCSearchInternetPanelController *>(presenter.sheets[0]);
    ASSERT_NE(panel, nullptr);
    QTest::keyClicks(panel->searchField(), QStringLiteral("red bird & cage"));
    panel->search();
    // search() settles the panel's result. Handing it to the stored callback is what lets the
    // window act on it.
    presenter.dones[0](panel->result());
    // The program's own notice comes first, then the browser opens.
    ASSERT_EQ(presenter.alerts.size(), 1);
    EXPECT_EQ(presenter.alerts[0].message,
              QStringLiteral("Image search will start in your Web browser."));
    EXPECT_TRUE(presenter.alerts[0].showsSuppression);
    EXPECT_EQ(presenter.alerts[0].suppressionTitle, QStringLiteral("Don't show again"));
    // The presenter answers the notice immediately, so the address has been opened by the time the
    // callback returns.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("red bird & cage"));

    // The same panel comes back; Cancel opens nothing.
    ASSERT_TRUE(window->sendAction(QStringLiteral("setSearchInternet:")));
    ASSERT_EQ(presenter.sheets.size(), 2);
    // The very same object is shown again, which is why the pointer from the first sheet stays in
    // use below.
    EXPECT_EQ(presenter.sheets[1], panel);
    panel->cancel();
    presenter.dones[1](panel->result());
    EXPECT_EQ(opened.size(), 1u);

    // Insert > Image > Search on the Internet is always on and runs the same panel.
    EXPECT_FALSE(window->value(QStringLiteral("searchInternet")).isValid());
    ASSERT_TRUE(window->setValue(QStringLiteral("searchInternet"), true));
    ASSERT_EQ(presenter.sheets.size(), 3);
    EXPECT_EQ(presenter.sheets[2], panel);

    // "Don't show again" ticked: the next search opens without the notice.
    presenter.answer.suppressed = true;
    panel->search();
    presenter.dones[2](panel->result());
    ASSERT_EQ(presenter.alerts.size(), 2);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FALSE(CCEnvironment::needShowGoogleImageSearchAlert());
    ASSERT_TRUE(window->sendAction(QStringLiteral("setSearchInternet:")));
    panel->search();
    presenter.dones[3](panel->result());
    EXPECT_EQ(presenter.alerts.size(), 2);
    EXPECT_EQ(opened.size(), 3u);

    CCEnvironment::setNeedShowGoogleImageSearchAlert(true);
    CCEnvironment::setUrlOpener({});
    ModalPresenter::setCurrent(nullptr);
}

// A desktop whose xdg-open finds no web browser (the desktop's own xdg-mime answers nothing for
// https): the notice, then the alert that says so, instead of nothing at all.
TEST_F(InternetKeywordsPanel, WithoutAWebBrowserTheSearchSaysSo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        GTEST_SKIP() << "xdg-utils is missing (scripts/setup installs it)";
    }
    SheetKeeper presenter;
    ModalPresenter::setCurrent(&presenter);
    CCEnvironment::setNeedShowGoogleImageSearchAlert(true);
    // A desktop with no programs registered at all.
    QTemporaryDir empty;
    const QByteArray names[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "BROWSER"};
    QList<QPair<QByteArray, QByteArray>> kept;
    for (const QByteArray &name : names) {
        // qgetenv() gives a null array for a variable that is not set and an empty one for a
        // variable set to nothing. The restoring loop relies on that difference.
        kept.append({name, qgetenv(name.constData())});
        if (name == "XDG_CURRENT_DESKTOP" || name == "BROWSER") {
            qunsetenv(name.constData());
        } else {
            // Unset, these variables fall back to standard folders such as /usr/share, where a
            // browser may be registered. They are pointed at an empty folder instead.
            qputenv(name.constData(), empty.path().toLocal8Bit());
        }
    }

    ASSERT_TRUE(window->sendAction(QStringLiteral("setSearchInternet:")));
    ASSERT_EQ(presenter.sheets.size(), 1);
    auto *panel = qobject_cast<CCSearchInternetPanelController *>(presenter.sheets[0]);
    ASSERT_NE(panel, nullptr);
    QTest::keyClicks(panel->searchField(), QStringLiteral("lighthouse"));
    panel->search();
    presenter.dones[0](panel->result());
    ASSERT_EQ(presenter.alerts.size(), 2);
    EXPECT_EQ(presenter.alerts[0].message,
              QStringLiteral("Image search will start in your Web browser."));
    EXPECT_EQ(presenter.alerts[1].message, QStringLiteral("The search could not be opened."));
    EXPECT_TRUE(presenter.alerts[1].informativeText.contains(QStringLiteral("No web browser")));
    EXPECT_TRUE(presenter.alerts[1].informativeText.contains(QStringLiteral("lighthouse")));
    // Leaves one alert in the list. The pane's search adds its notice and its own alert, so the
    // count becomes 3 and the alert has index 2.
    presenter.alerts.removeFirst(); // the pane's part below counts from the alert

    // The pictures pane's web search, with no search service set, goes the same way.
    CAEnvironment::setClipartViewItemId(QStringLiteral("clipart"));
    CCPictBrowserView view(std::make_unique<ClipArtCollection>());
    view.setActionSender([](const QString &, const QVariant &) {});
    view.resize(260, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClicks(view.searchField(), QStringLiteral("harbour"));
    view.searchField()->switchToInternet(); // the field's menu: searches at once
    ASSERT_EQ(presenter.alerts.size(), 3); // the notice again (not switched off), the alert
    EXPECT_TRUE(presenter.alerts[2].informativeText.contains(QStringLiteral("harbour")));

    // The environment belongs to the whole process, so variables that were set get their old value
    // and the others are removed again.
    for (const auto &[name, value] : kept) {
        if (value.isNull()) {
            qunsetenv(name.constData());
        } else {
            qputenv(name.constData(), value);
        }
    }
    ModalPresenter::setCurrent(nullptr);
}
