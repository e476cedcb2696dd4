/*
 * Carries out the page and master-page commands of a document window and answers for the window
 * values that go with them. A page edit such as duplicateForPage checks document, view and mode,
 * changes the document, moves the view, registers the opposite call for undo and posts notices.
 * The opposite call registers its own opposite in turn, which is what redo runs. The notices come
 * back through the constructor's observers and leave as Qt signals. Side numbers count from zero
 * and mean pages or master pages depending on the view's mode, so code that switches the mode has
 * to do so before it sets or reads the current side.
 */
#include "PageCommands.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CCDocScrollView.h"
#include "CCMainWindowController.h"
#include "CDDString.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTLayoutGuideline.h"
#include "FTModelNotifications.h"
#include "FoldLines.h"
#include "KeyValueMarker.h"
#include "MainWindowMenuValidation.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "ObjectCommands.h"
#include "Strings.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <QAction>

#include <algorithm>
#include <array>
#include <cmath>

namespace lw {

// What a side carries besides its objects and master page, kept so that undoing the deletion
// of a page or master page gives it back as it was.
struct PageCommands::SavedSide {
    CDDString comment;
    CDDString note;
    int orientation = 0;
    std::array<double, 4> margins{};
    // The guides are held by pointer, not copied: restore hands these same objects to the new
    // side.
    std::vector<CFTLayoutGuideline *> guidelines;

    // Takes copies, because the side itself is removed from the document soon after and could no
    // longer be read when undo runs.
    static SavedSide of(const CFTCoreDoc::ftSide &side)
    {
        SavedSide saved;
        saved.comment = side.getComment();
        saved.note = side.getNote();
        saved.orientation = side.getPageOrientation();
        saved.margins = side.getMargins();
        saved.guidelines.assign(side.layoutGuidelines().begin(), side.layoutGuidelines().end());
        return saved;
    }
    // Onto the side made again at `index` (the guides are the document's own, kept since).
    void restore(CFTCoreDoc &doc, int index, bool master) const
    {
        // The result is used without a null test, so the side has to be made first: deletePage
        // restores only after createPage has succeeded, removeMasterPage only when the index lies
        // below the number of master pages.
        CFTCoreDoc::ftSide *back = doc.getPage(unsigned(index), master);
        back->setComment(comment);
        back->setNote(note);
        back->setPageOrientation(orientation);
        back->setMargins(margins);
        for (CFTLayoutGuideline *guideline : guidelines) {
            doc.AddLayoutGuideline(guideline, index, master, index);
        }
    }
};

namespace {

// These are the keys that value and setValue answer to. A new key also needs its place in
// handledKeys, or respondsToKey denies it and the two branches go unused.
const QString kCurrentSide = QStringLiteral("currentSide");
const QString kCurrentSideForMenu = QStringLiteral("currentSideForMenu");
const QString kEditBackgroundMode = QStringLiteral("editBackgroundMode");
const QString kShowForegroundObjects = QStringLiteral("showForegroundObjects");
const QString kEditMasterPageMode = QStringLiteral("editMasterPageMode");
const QString kCurrentPageOrientation = QStringLiteral("currentPageOrientation");
const QString kCurrentPageSizeX = QStringLiteral("currentPageSizeX");
const QString kCurrentPageSizeY = QStringLiteral("currentPageSizeY");
// The name under which the setting is stored in the user defaults. It differs from
// kShowForegroundObjects, the key under which the window offers the same setting.
const QString kShowForegroundDefault = QStringLiteral("FTShowForegroundObjects");

// Has to name the same selectors as performAction: one that is only in the table there is denied
// by respondsToAction, and one that is only here is claimed but does nothing.
const QStringList &handledActionsPageCommands()
{
    static const QStringList actions{QStringLiteral("selectAllPages:"),
                                     QStringLiteral("selectAllOddOrEvenPages:"),
                                     QStringLiteral("addPage:"),
                                     QStringLiteral("insertPage:"),
                                     QStringLiteral("duplicatePage:"),
                                     QStringLiteral("removePage:"),
                                     QStringLiteral("movePageForward:"),
                                     QStringLiteral("movePageBackward:"),
                                     QStringLiteral("goFirstPage:"),
                                     QStringLiteral("goPrevPage:"),
                                     QStringLiteral("goNextPage:"),
                                     QStringLiteral("goLastPage:"),
                                     QStringLiteral("togglePageCommentWindowVisible:"),
                                     QStringLiteral("switchToMasterPagePreview:"),
                                     QStringLiteral("switchToDocumentPreview:"),
                                     QStringLiteral("editMasterPage:"),
                                     QStringLiteral("addMasterPage:"),
                                     QStringLiteral("duplicateMasterPage:"),
                                     QStringLiteral("removeMasterPage:"),
                                     QStringLiteral("selectMasterPageMenu:"),
                                     QStringLiteral("setMasterPage:")};
    return actions;
}

const QStringList &handledKeys()
{
    static const QStringList keys{
        kCurrentSide,        kCurrentSideForMenu,     kEditBackgroundMode, kShowForegroundObjects,
        kEditMasterPageMode, kCurrentPageOrientation, kCurrentPageSizeX,   kCurrentPageSizeY};
    return keys;
}

} // namespace

// Wires the notices to the signals. The observers are registered for this window as sender, the
// same pointer that postNow and postQueued put in each notice, so the page changes of another
// document window do not come out as signals here.
PageCommands::PageCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
    NotificationCenter &center = NotificationCenter::shared();
    const void *sender = &window;
    // The inner lambda outlives the constructor, so it captures the signal pointer by value. The
    // outer one captures by reference and is called only within the constructor.
    const auto relay = [&](const QString &name, void (PageCommands::*signal)()) {
        center.addObserver(this, name, sender,
                           [this, signal](const Notification &) { emit(this->*signal)(); });
    };
    relay(kPagesChanges, &PageCommands::pagesChanges);
    relay(kMasterPagesChanged, &PageCommands::masterPagesChanged);
    relay(kCurrentPageChanges, &PageCommands::currentPageChanges);
    relay(kCurrentMasterPageChanges, &PageCommands::currentMasterPageChanges);
    relay(kListOfSelectedPagesChanges, &PageCommands::listOfSelectedPagesChanges);
    // This signal carries page numbers, so it has an observer of its own. It sends the set
    // gathered by contentOfPagesChanged and not the notice's own list: calls for {2} and then {0,
    // 2} before delivery come out as one list, 0 and 2. The set is emptied before the signal goes
    // out, so pages reported by a slot start a new set and are not lost.
    center.addObserver(this, kContentOfPagesChanges, sender, [this](const Notification &) {
        QList<int> pages(m_changedContentPages.begin(), m_changedContentPages.end());
        std::sort(pages.begin(), pages.end());
        m_changedContentPages.clear();
        emit contentOfPagesChanges(pages);
    });
    // The side and layer controls of the scroll view.
    if (CCDocScrollView *scroll = window.scrollView()) {
        // A side chosen here makes refreshAfterSideChange set the scroll view's side in turn.
        // Should that come back as a choice, it ends at once, because setCurrentSide ignores the
        // side already shown.
        connect(scroll, &CCDocScrollView::currentSideChosen, this,
                [this](int side) { setCurrentSide(side); });
        connect(scroll, &CCDocScrollView::editBackgroundModeChosen, this,
                [this](bool background) { setEditBackgroundMode(background); });
    }
    // The canvas draws the foreground in background mode as the stored setting says.
    if (window.docView()) {
        // The canvas gets the stored value directly: showForegroundObjects would give a marker
        // instead of a value while the foreground layer is edited.
        window.docView()->setShowForegroundObjects(
            UserDefaults::shared().boolean(kShowForegroundDefault, false));
    }
}

// Observers and undo steps both hold this object's pointer in their closures, so both have to go
// before it does. The undo manager is asked for only while the window has a document.
PageCommands::~PageCommands()
{
    NotificationCenter::shared().removeObserversOwnedBy(this);
    if (window().document()) {
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

// Actions and keys ----------------------------------------------------------------------------

bool PageCommands::respondsToAction(const QString &selector) const
{
    return handledActionsPageCommands().contains(selector);
}

// Tells whether a command can run now. Without a view or document none can. Selectors without a
// branch of their own are allowed, among them the navigation commands, which do nothing when there
// is no side to go to.
bool PageCommands::validateAction(const QString &selector, QAction *action)
{
    const CFTCoreView *view = window().ftView();
    if (!view || !window().ftDocument()) {
        return false;
    }
    const bool master = view->isMasterPageMode();
    if (selector == QLatin1String("selectMasterPageMenu:")) {
        const MainWindowMenuValidation::Result result = MainWindowMenuValidation::validate(
            selector, actionTag(action), action ? action->text() : QString(),
            window().menuValidationState());
        if (action && result.checked) {
            // Only the chosen master page carries a mark; the commands beside it draw none.
            action->setCheckable(*result.checked);
            action->setChecked(*result.checked);
        }
        return true;
    }
    if (selector == QLatin1String("togglePageCommentWindowVisible:")) {
        if (action) {
            // The title names what the command will do next, so a visible panel gives the Hide
            // text. Without a handler the panel counts as hidden.
            const bool visible = m_commentPanelVisible && m_commentPanelVisible();
            action->setText(Strings::cc(visible ? QStringLiteral("Hide Page Comment Panel")
                                                : QStringLiteral("Show Page Comment Panel")));
        }
        return true;
    }
    if (selector == QLatin1String("removePage:")) {
        // The last page cannot be removed. removePage checks the count again for each page, since
        // several may be selected.
        return !master && pageCount() > 1;
    }
    if (selector == QLatin1String("addPage:") || selector == QLatin1String("insertPage:") ||
        selector == QLatin1String("duplicatePage:") ||
        selector == QLatin1String("setMasterPage:")) {
        return !master;
    }
    if (selector == QLatin1String("movePageForward:")) {
        // The page must have one after it. With 3 pages, page 1 gives 2 < 3 and may move; page 2
        // gives 3 < 3 and may not.
        return !master && int(view->currentPage()) + 1 < pageCount();
    }
    if (selector == QLatin1String("movePageBackward:")) {
        return !master && view->currentPage() > 0;
    }
    if (selector == QLatin1String("removeMasterPage:")) {
        return masterPageCount() > 1;
    }
    if (selector == QLatin1String("duplicateMasterPage:")) {
        // The view's master-page number is compared with the count, so a number past the end turns
        // the command off.
        return master && int(view->currentMasterPage()) < masterPageCount();
    }
    return true;
}

void PageCommands::performAction(const QString &selector, QAction *action)
{
    // The commands that take nothing from their menu item.
    static const std::pair<QLatin1String, void (PageCommands::*)()> plain[] = {
        {QLatin1String("selectAllPages:"), &PageCommands::selectAllPages},
        {QLatin1String("selectAllOddOrEvenPages:"), &PageCommands::selectAllOddOrEvenPages},
        {QLatin1String("addPage:"), &PageCommands::addPage},
        {QLatin1String("insertPage:"), &PageCommands::insertPage},
        {QLatin1String("duplicatePage:"), &PageCommands::duplicatePage},
        {QLatin1String("removePage:"), &PageCommands::removePage},
        {QLatin1String("movePageForward:"), &PageCommands::movePageForward},
        {QLatin1String("movePageBackward:"), &PageCommands::movePageBackward},
        {QLatin1String("goFirstPage:"), &PageCommands::goFirstPage},
        {QLatin1String("goPrevPage:"), &PageCommands::goPrevPage},
        {QLatin1String("goNextPage:"), &PageCommands::goNextPage},
        {QLatin1String("goLastPage:"), &PageCommands::goLastPage},
        {QLatin1String("switchToMasterPagePreview:"), &PageCommands::switchToMasterPagePreview},
        {QLatin1String("editMasterPage:"), &PageCommands::switchToMasterPagePreview},
        {QLatin1String("switchToDocumentPreview:"), &PageCommands::switchToDocumentPreview},
        {QLatin1String("addMasterPage:"), &PageCommands::addMasterPage},
        {QLatin1String("duplicateMasterPage:"), &PageCommands::duplicateMasterPage},
        {QLatin1String("removeMasterPage:"), &PageCommands::removeMasterPage},
    };
    // The table is searched from the front and the first match ends the call. Two selectors share
    // switchToMasterPagePreview; only the three commands below the loop need the menu item or a
    // handler.
    for (const auto &[name, command] : plain) {
        if (selector == name) {
            (this->*command)();
            return;
        }
    }
    if (selector == QLatin1String("togglePageCommentWindowVisible:")) {
        if (m_toggleCommentPanel) {
            m_toggleCommentPanel();
        }
    } else if (selector == QLatin1String("selectMasterPageMenu:")) {
        selectMasterPageMenu(actionTag(action));
    } else if (selector == QLatin1String("setMasterPage:")) {
        setMasterPage(actionTag(action));
    }
}

bool PageCommands::respondsToKey(const QString &key) const
{
    return handledKeys().contains(key);
}

// Reads a window value by key. An empty optional, meaning there is no view or document, becomes an
// invalid QVariant; so does an unknown key. Two keys can also give a marker in place of a value,
// the menu's side and the foreground setting.
QVariant PageCommands::value(const QString &key) const
{
    const auto boxed = [](const auto &optional) {
        return optional ? QVariant(*optional) : QVariant();
    };
    if (key == kCurrentSide) {
        return boxed(currentSide());
    }
    if (key == kCurrentSideForMenu) {
        const CFTCoreDoc *doc = window().ftDocument();
        // The menu's form of the current side shows no selection without a document or for
        // document type 0; otherwise it agrees with currentSide.
        if (!doc || doc->getDocumentType() == 0) {
            return noSelectionMarker();
        }
        return boxed(currentSide());
    }
    if (key == kEditBackgroundMode) {
        return boxed(editBackgroundMode());
    }
    if (key == kShowForegroundObjects) {
        return showForegroundObjects();
    }
    if (key == kEditMasterPageMode) {
        return boxed(editMasterPageMode());
    }
    if (key == kCurrentPageOrientation) {
        return boxed(currentPageOrientation());
    }
    if (key == kCurrentPageSizeX) {
        return boxed(currentPageSizeX());
    }
    if (key == kCurrentPageSizeY) {
        return boxed(currentPageSizeY());
    }
    return {};
}

// Writes a window value by key and returns false only for an unknown key. True does not mean that
// something changed, because the setters ignore values they cannot use. A QVariant that holds no
// number arrives as 0: for a size that is refused, for the side it means the first one.
bool PageCommands::setValue(const QString &key, const QVariant &value)
{
    if (key == kCurrentSide || key == kCurrentSideForMenu) {
        setCurrentSide(value.toInt());
    } else if (key == kEditBackgroundMode) {
        setEditBackgroundMode(value.toBool());
    } else if (key == kShowForegroundObjects) {
        setShowForegroundObjects(value.toBool());
    } else if (key == kEditMasterPageMode) {
        setEditMasterPageMode(value.toBool());
    } else if (key == kCurrentPageOrientation) {
        setCurrentPageOrientation(value.toInt());
    } else if (key == kCurrentPageSizeX) {
        setCurrentPageSizeX(value.toDouble());
    } else if (key == kCurrentPageSizeY) {
        setCurrentPageSizeY(value.toDouble());
    } else {
        return false;
    }
    return true;
}

// Shared steps --------------------------------------------------------------------------------

void PageCommands::postNow(const QString &name)
{
    // Goes straight to the notification centre, ahead of anything postQueued has left waiting.
    NotificationCenter::shared().post(Notification{name, &window(), {}, {}});
}

// For notices that several steps of one command may ask for. They wait in the queue, so observers
// hear of the new side or selection when the command has gone further.
void PageCommands::postQueued(const QString &name)
{
    NotificationQueue::shared().enqueue(Notification{name, &window(), {}, {}},
                                        NotificationQueue::PostingStyle::ASAP);
}

// Called when the view has already moved, so each pair encloses no change. It only makes observers
// of the two keys read them again.
void PageCommands::sideKeysChanged()
{
    window().willChangeValueForKey(kCurrentSide);
    window().didChangeValueForKey(kCurrentSide);
    window().willChangeValueForKey(kEditMasterPageMode);
    window().didChangeValueForKey(kEditMasterPageMode);
}

void PageCommands::redisplay()
{
    if (window().docView()) {
        window().docView()->setNeedsDisplay();
    }
}

void PageCommands::endEditingAndDeselect()
{
    // ObjectCommands is preferred because it can also end an edit in progress; the view alone can
    // only drop the selection.
    if (auto *objects = window().commandSet<ObjectCommands>()) {
        objects->endAnyEditing();
        objects->deselectAll();
    } else if (CFTCoreView *view = window().ftView()) {
        view->deselectAll();
    }
}

// Brings everything that depends on the current side into line after the view or document has
// changed. It reads the side from the view, so the view has to be set first. Callers use it
// directly when the side number stays the same but another page stands there, a case in which
// setCurrentSide does nothing.
void PageCommands::refreshAfterSideChange()
{
    // The empty set stands for the current side alone: with page 2 selected and page 3 now shown,
    // setSelectedPages clears the set and adds 3.
    setSelectedPages({});
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    if (window().docView()) {
        window().docView()->selectionChanged();
    }
    // A newly shown side starts on its foreground layer. The call does nothing when that layer is
    // already being edited.
    setEditBackgroundMode(false);
    const CFTCoreView *view = window().ftView();
    // The scroll view is given page numbers only. In master-page mode it keeps the page it had.
    if (view && !view->isMasterPageMode() && window().scrollView()) {
        window().scrollView()->setCurrentSide(int(view->currentPage()));
    }
    sideKeysChanged();
    redisplay();
}

// Counts ----------------------------------------------------------------------------------------

int PageCommands::pageCount() const
{
    const CFTCoreDoc *doc = window().ftDocument();
    // Zero without a document, so the range checks that use this count refuse each index then.
    return doc ? int(doc->getSidesCount(false)) : 0;
}

int PageCommands::masterPageCount() const
{
    const CFTCoreDoc *doc = window().ftDocument();
    return doc ? int(doc->getSidesCount(true)) : 0;
}

// Gives -1 for a page that does not exist or when there is no document, so the result needs a test
// before it is used as an index.
int PageCommands::masterPageOfPage(int page) const
{
    const CFTCoreDoc *doc = window().ftDocument();
    if (!doc || page < 0 || page >= pageCount()) {
        return -1;
    }
    return doc->getMasterPageIndexForPage(unsigned(page));
}

QString PageCommands::masterPageName(int masterPage)
{
    return CDDString::getNameForMasterPage(masterPage).getData();
}

// Current side and selection ---------------------------------------------------------------------

std::optional<int> PageCommands::currentSide() const
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return std::nullopt;
    }
    return view->currentSideIndex();
}

// The common way to another page or master page. A side that is already shown, negative or past
// the end is ignored without a notice, and the navigation commands rely on this instead of
// checking the ends themselves. It leaves background mode and resets the page selection through
// refreshAfterSideChange.
void PageCommands::setCurrentSide(int side)
{
    CFTCoreView *view = window().ftView();
    if (!view || !window().ftDocument() || currentSide() == side || side < 0) {
        return;
    }
    const bool master = view->isMasterPageMode();
    // The limit follows the mode. With 5 pages and 2 master pages, side 3 is accepted while pages
    // are edited and refused while master pages are.
    if (side >= (master ? masterPageCount() : pageCount())) {
        return;
    }
    // Has to come before the view moves, because the edited and selected objects lie on the side
    // being left.
    endEditingAndDeselect();
    if (master) {
        view->setCurrentMasterPage(unsigned(side));
    } else {
        view->setCurrentPage(unsigned(side));
    }
    refreshAfterSideChange();
    postQueued(master ? kCurrentMasterPageChanges : kCurrentPageChanges);
}

QList<int> PageCommands::sortedArrayOfSelectedPages() const
{
    QList<int> pages(m_selectedPages.begin(), m_selectedPages.end());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Replaces the selection. The current side is added to whatever is passed, so with page 4 shown,
// {1, 2} becomes {1, 2, 4}. An equal set returns early and posts nothing.
void PageCommands::setSelectedPages(const QSet<int> &pages)
{
    if (pages == m_selectedPages) {
        return;
    }
    m_selectedPages = pages;
    if (const std::optional<int> side = currentSide()) {
        m_selectedPages.insert(*side);
    }
    postQueued(kListOfSelectedPagesChanges);
}

void PageCommands::selectPageWithNumber(int page)
{
    if (!m_selectedPages.contains(page)) {
        m_selectedPages.insert(page);
        postQueued(kListOfSelectedPagesChanges);
    }
}

// The current side stays selected. Asking to take it out is ignored and posts nothing.
void PageCommands::unselectPageWithNumber(int page)
{
    if (m_selectedPages.contains(page) && currentSide() != page) {
        m_selectedPages.remove(page);
        postQueued(kListOfSelectedPagesChanges);
    }
}

void PageCommands::selectAllPages()
{
    for (int page = 0; page < pageCount(); ++page) {
        selectPageWithNumber(page);
    }
}

// Selects the pages whose number is odd or even like the current one. From page 3 of 6 that gives
// 1, 3 and 5, counted from zero; as shown to a reader counting from one, these are the even pages.
void PageCommands::selectAllOddOrEvenPages()
{
    const std::optional<int> side = currentSide();
    if (!side) {
        return;
    }
    // Starts from the current side alone, so that pages of the other kind selected earlier drop
    // out.
    setSelectedPages({*side});
    for (int page = 0; page < pageCount(); ++page) {
        if (page % 2 == *side % 2) {
            selectPageWithNumber(page);
        }
    }
}

// Pages -------------------------------------------------------------------------------------------

namespace {

// A new empty page is turned like the page it was made from: a landscape postcard gets
// landscape pages, not the label's own upright shape.
void turnLikePage(CFTCoreDoc &doc, int made, int model)
{
    const auto *from = doc.getPage(unsigned(model), false);
    // Both sides are tested, so a page that cannot be found leaves the new one with the
    // orientation it was made with.
    if (auto *side = doc.getPage(unsigned(made), false); side && from) {
        side->setPageOrientation(from->getPageOrientation());
    }
}

// A new master page is turned like the page or master page it serves, as new pages are.
void turnMasterLike(CFTCoreDoc &doc, int made, int model, bool modelIsMaster)
{
    // The model is read from the pages or the master pages as modelIsMaster says, while the new
    // side is looked up among the master pages. A negative model changes nothing.
    const auto *from = doc.getPage(unsigned(model), modelIsMaster);
    if (auto *side = doc.getPage(unsigned(made), true); side && from && model >= 0) {
        side->setPageOrientation(from->getPageOrientation());
    }
}

// The page on show after a command that put another page at its number.
void showPage(PageCommands &pages, int page, const std::function<void()> &refresh)
{
    // setCurrentSide ignores the number already on show, although another page may now stand
    // there. After page 2 is deleted and made again while the view shows side 2, only the refresh
    // brings the new page up.
    if (pages.currentSide() == page) {
        refresh();
    } else {
        pages.setCurrentSide(page);
    }
}

} // namespace

// Makes an empty page at a given number; deletePage registers it as the way back. Returns false in
// master-page mode, without a document or view, or when the document makes no page, and then
// neither undo step nor notice follows.
bool PageCommands::createPage(int page, int masterPage)
{
    CFTCoreDoc *doc = window().ftDocument();
    if (!doc || !window().ftView() || window().ftView()->isMasterPageMode()) {
        return false;
    }
    const int made = doc->addPage(3, page, masterPage);
    if (made < 0) {
        return false;
    }
    showPage(*this, made, [this] {
        refreshAfterSideChange();
        postQueued(kCurrentPageChanges);
    });
    // The step uses the number the document returned and not the one asked for, so undo takes out
    // the page that was really made.
    window().undoManager().registerUndo(this, [this, made] { deletePage(made); });
    postNow(kPagesChanges);
    return true;
}

void PageCommands::addPage()
{
    CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreView *view = window().ftView();
    if (!doc || !view || view->isMasterPageMode()) {
        return;
    }
    const int current = int(view->currentPage());
    // The new page gets the same master page as the current one. The lookup is made before the
    // document changes, as the argument is worked out first.
    const int made = doc->addPage(2, 0, masterPageOfPage(current));
    if (made < 0) {
        return;
    }
    turnLikePage(*doc, made, current);
    setCurrentSide(made);
    window().undoManager().registerUndo(this, [this, made] { deletePage(made); });
    postNow(kPagesChanges);
}

// Differs from addPage only in how the document is asked for the place: the current page's number
// goes along. Master page and orientation are taken from the current page in both.
void PageCommands::insertPage()
{
    CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreView *view = window().ftView();
    if (!doc || !view || view->isMasterPageMode()) {
        return;
    }
    const int current = int(view->currentPage());
    const int made = doc->addPage(1, current, masterPageOfPage(current));
    if (made < 0) {
        return;
    }
    turnLikePage(*doc, made, current);
    setCurrentSide(made);
    window().undoManager().registerUndo(this, [this, made] { deletePage(made); });
    postNow(kPagesChanges);
}

// Copies one page and shows the copy. A negative result means that the document made none, and
// then there is nothing to show, undo or announce.
bool PageCommands::duplicateForPage(int page)
{
    CFTCoreDoc *doc = window().ftDocument();
    if (!doc || !window().ftView() || window().ftView()->isMasterPageMode()) {
        return false;
    }
    const int made = doc->duplicatePage(page);
    if (made < 0) {
        return false;
    }
    setCurrentSide(made);
    window().undoManager().registerUndo(this, [this, made] { deletePage(made); });
    postNow(kPagesChanges);
    return true;
}

void PageCommands::duplicatePage()
{
    // The list is a copy taken before the loop. That matters because showing each new page resets
    // the selection the list was made from.
    for (int page : sortedArrayOfSelectedPages()) {
        duplicateForPage(page);
    }
}

// Copies a page of another document into this one. The source index is checked against the
// source's own page count, since getPage is called on it directly. False leaves this document
// without a new page.
bool PageCommands::insertPageFromDocument(int sourcePage, const CFTCoreDoc *source, int at)
{
    CFTCoreDoc *doc = window().ftDocument();
    if (!doc || !source || !window().ftView() || window().ftView()->isMasterPageMode() ||
        sourcePage < 0 || sourcePage >= int(source->getSidesCount(false))) {
        return false;
    }
    // The result is where the page really went, and both the display and the undo step go by it.
    const int made = doc->insertPageAtIndex(source->getPage(unsigned(sourcePage), false), at, true);
    if (made < 0) {
        return false;
    }
    showPage(*this, made, [this] {
        refreshAfterSideChange();
        postQueued(kCurrentPageChanges);
    });
    window().undoManager().registerUndo(this, [this, made] { deletePage(made); });
    postNow(kPagesChanges);
    return true;
}

// Copies several pages so that they stand together in their source order. Duplicates are dropped
// after sorting, because std::unique removes only equal neighbours. Returns how many were copied.
int PageCommands::insertPagesFromDocument(const CFTCoreDoc *source, const QList<int> &pages, int at)
{
    QList<int> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    int copied = 0;
    for (int page : sorted) {
        // Only pages that were copied move the target on, so a refused one leaves no gap. For
        // pages 4, 2, 2 and 9 of a 6-page source at position 1, page 2 goes to 1, page 4 to 2,
        // page 9 is refused, and the result is 2.
        if (insertPageFromDocument(page, source, at + copied)) {
            ++copied;
        }
    }
    return copied;
}

// Removes one page with its objects and prepares undo for both. It is also what undo runs for a
// page that was added, inserted or duplicated. It does not keep the last page from going;
// removePage sees to that.
void PageCommands::deletePage(int page)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view || page < 0 || page >= pageCount()) {
        return;
    }
    endEditingAndDeselect();
    if (auto *objects = window().commandSet<ObjectCommands>()) {
        // The objects go before the page, each through ObjectCommands with its own place. Undo
        // runs the last step first, so the page step registered further down makes the page again
        // before objects are put on it.
        for (const bool background : {false, true}) {
            // A copy of the list, since each deletion changes the document's own. It is walked
            // from the end to the beginning.
            const CFTCoreDoc::ComponentList list = doc->GetComponents(page, background, false);
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                objects->deleteObject(*it, ObjectPlace{page, background, false});
            }
        }
    }
    // The page comes back with what it carried besides its objects.
    const CFTCoreDoc::ftSide *side = doc->getPage(unsigned(page), false);
    // Has to be read before removePage, as do the master page number and the side's guides,
    // because afterwards another page may stand at this number.
    const SavedSide saved = SavedSide::of(*side);
    const int masterPage = masterPageOfPage(page);
    // createPage registers deletePage in turn, so redo works. It also sets the orientation and
    // margins of a new page, which is why the saved values are put on afterwards, followed by a
    // refresh and a new thumbnail.
    window().undoManager().registerUndo(this, [this, page, masterPage, saved] {
        if (!createPage(page, masterPage)) {
            return;
        }
        saved.restore(*window().ftDocument(), page, false);
        refreshAfterSideChange();
        contentOfPagesChanged({page});
    });
    // The guide being worked on is dropped from the view only if it belongs to this page; a guide
    // of another side stays in hand.
    if (view->operLayoutGuideline() &&
        std::find(saved.guidelines.begin(), saved.guidelines.end(), view->operLayoutGuideline()) !=
            saved.guidelines.end()) {
        view->setOperLayoutGuideline(nullptr);
    }
    doc->removePage(page);
    const int count = pageCount();
    // The page that followed takes over the number, or the new last one when there is none.
    // Deleting page 4 of 5 leaves 4 pages and shows min(4, 3) = 3; deleting page 1 stays at 1. The
    // inner maximum keeps the number at 0 if no page is left.
    view->setCurrentPage(unsigned(std::min(page, std::max(0, count - 1))));
    refreshAfterSideChange();
    postNow(kPagesChanges);
    postQueued(kCurrentPageChanges);
}

void PageCommands::removePage()
{
    if (window().ftView() && window().ftView()->isMasterPageMode()) {
        return;
    }
    QList<int> pages = sortedArrayOfSelectedPages();
    // Highest first, so that a deletion does not shift the numbers still to come. For pages 1 and
    // 3, page 3 goes first and page 1 is still page 1.
    std::reverse(pages.begin(), pages.end());
    for (int page : pages) {
        // Checked before each deletion, so one page remains even if all were selected. With pages
        // 0 to 2 selected, 2 and 1 go and 0 stays.
        if (pageCount() <= 1) {
            break;
        }
        deletePage(page);
    }
}

// Moves -------------------------------------------------------------------------------------------

bool PageCommands::moveForwardForPage(int page)
{
    CFTCoreDoc *doc = window().ftDocument();
    // The document is asked to move only outside master-page mode, and it reports success with 0.
    // The notice below goes out in either case, while the view and the undo stack change only
    // after a real move.
    const bool moved = doc && window().ftView() && !window().ftView()->isMasterPageMode() &&
                       doc->movePageForward(page) == 0;
    if (moved) {
        showPage(*this, page + 1, [this] { refreshAfterSideChange(); });
        // The opposite move starts from the new place: page 2 moved forward stands at 3, and undo
        // moves page 3 back.
        window().undoManager().registerUndo(this, [this, page] { moveBackwardForPage(page + 1); });
    }
    postNow(kPagesChanges);
    return moved;
}

// The mirror of moveForwardForPage, and each is the other's undo step. The upper limit is tested
// here before the document is asked; the lower end is left to the document's result.
bool PageCommands::moveBackwardForPage(int page)
{
    CFTCoreDoc *doc = window().ftDocument();
    const bool moved = doc && window().ftView() && !window().ftView()->isMasterPageMode() &&
                       page < pageCount() && doc->movePageBackward(page) == 0;
    if (moved) {
        showPage(*this, page - 1, [this] { refreshAfterSideChange(); });
        window().undoManager().registerUndo(this, [this, page] { moveForwardForPage(page - 1); });
    }
    postNow(kPagesChanges);
    return moved;
}

// Moves a page from one number to another. Undo is the same call with the numbers exchanged, so
// redo exchanges them back.
bool PageCommands::movePageToBePage(int from, int to)
{
    CFTCoreDoc *doc = window().ftDocument();
    const bool moved = doc && window().ftView() && !window().ftView()->isMasterPageMode() &&
                       doc->movePageToBePage(from, to) == 0;
    if (moved) {
        showPage(*this, to, [this] { refreshAfterSideChange(); });
        window().undoManager().registerUndo(this, [this, from, to] { movePageToBePage(to, from); });
    }
    postNow(kPagesChanges);
    return moved;
}

void PageCommands::movePageForward()
{
    if (const std::optional<int> side = currentSide()) {
        moveForwardForPage(*side);
    }
}

void PageCommands::movePageBackward()
{
    if (const std::optional<int> side = currentSide()) {
        moveBackwardForPage(*side);
    }
}

// Moves a set of pages as one block to the destination. The destination is the number the first of
// them will have afterwards. Moves made with movePageToBePage each register their own undo step,
// and the group joins them so that one undo brings all pages back.
void PageCommands::movePages(const QList<int> &pages, int destination)
{
    const int count = pageCount();
    if (!window().ftView() || window().ftView()->isMasterPageMode()) {
        return;
    }
    // Numbers out of range and duplicates are left out; a duplicate would move one page twice and
    // spoil the count that the steps below rely on.
    QList<int> moving;
    for (int page : pages) {
        if (page >= 0 && page < count && !moving.contains(page)) {
            moving.append(page);
        }
    }
    if (moving.isEmpty()) {
        return;
    }
    std::sort(moving.begin(), moving.end());
    // The block has to fit in. With 5 pages and 2 moving, the highest start is 5 - 2 = 3, so a
    // destination of 4 becomes 3.
    destination = std::clamp(destination, 0, int(count - moving.size()));
    UndoManager &undo = window().undoManager();
    undo.beginUndoGrouping();
    // To the end, highest first (so they stand there in reverse order), then from the end to
    // the destination, which puts them there in their former order.
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
        movePageToBePage(*it, count - 1);
    }
    // With pages A to E, moving 1 and 3 to 0: the first loop gives A B C E D, then A C E D B.
    // Taking the last page to 0 and then the last to 1 gives B A C E D, then B D A C E.
    for (int i = 0; i < moving.size(); ++i) {
        movePageToBePage(count - 1, destination + i);
    }
    undo.setActionName(Strings::cc(QStringLiteral("Move Page")));
    undo.endUndoGrouping();
}

// Brings up a given side and layer in one step, switching the mode if needed. Unlike
// setCurrentSide, it does not end editing, drop the selected objects or go back to the foreground
// layer. The side is checked against the count for the mode asked for, not the present one.
void PageCommands::showSideForEditing(bool master, int side, bool background)
{
    CFTCoreView *view = window().ftView();
    if (!view || !window().ftDocument() || side < 0 ||
        side >= (master ? masterPageCount() : pageCount())) {
        return;
    }
    // All three are worked out before the view is touched, since they compare the old state with
    // the new.
    const bool leftMasterMode = view->isMasterPageMode() && !master;
    const bool modeChanged = view->isMasterPageMode() != master;
    const bool sideChanged = modeChanged || view->currentSideIndex() != side;
    view->setMasterPageMode(master);
    if (master) {
        view->setCurrentMasterPage(unsigned(side));
    } else {
        view->setCurrentPage(unsigned(side));
        if (window().scrollView()) {
            window().scrollView()->setCurrentSide(side);
        }
    }
    // The layer is set on its own account, so it changes even when the side is already the right
    // one.
    if (view->isBackgroundMode() != background) {
        window().willChangeValueForKey(kEditBackgroundMode);
        view->setBackgroundMode(background);
        window().didChangeValueForKey(kEditBackgroundMode);
    }
    if (window().scrollView()) {
        window().scrollView()->setEditBackgroundMode(background);
    }
    // Where only the layer changed, the page selection and the side notices are left alone.
    if (!sideChanged) {
        return;
    }
    setSelectedPages({side});
    sideKeysChanged();
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    if (leftMasterMode) {
        postNow(kMasterPagesChanged);
    }
    if (modeChanged) {
        postNow(kPagesChanges);
    }
    postQueued(master ? kCurrentMasterPageChanges : kCurrentPageChanges);
}

// Fits the view to a document whose content was replaced. Both side numbers are checked whatever
// the mode, because the one not in use now is used again when the mode changes.
void PageCommands::documentReloaded()
{
    CFTCoreView *view = window().ftView();
    if (!view || !window().ftDocument()) {
        return;
    }
    // A number past the end goes to the first page, not the last. With page 6 shown and 4 pages
    // after the reload, page 0 comes up.
    if (int(view->currentPage()) >= pageCount()) {
        view->setCurrentPage(0);
    }
    if (int(view->currentMasterPage()) >= masterPageCount()) {
        view->setCurrentMasterPage(0);
    }
    refreshAfterSideChange();
    postNow(kPagesChanges);
    postNow(kMasterPagesChanged);
    postQueued(view->isMasterPageMode() ? kCurrentMasterPageChanges : kCurrentPageChanges);
}

// Navigation --------------------------------------------------------------------------------------

void PageCommands::goFirstPage()
{
    setCurrentSide(0);
}

void PageCommands::goPrevPage()
{
    const std::optional<int> side = currentSide();
    if (side && *side > 0) {
        setCurrentSide(*side - 1);
    }
}

void PageCommands::goNextPage()
{
    // On the last side the number passed equals the count, and setCurrentSide ignores it.
    if (const std::optional<int> side = currentSide()) {
        setCurrentSide(*side + 1);
    }
}

void PageCommands::goLastPage()
{
    const CFTCoreView *view = window().ftView();
    if (view) {
        // If the count is 0 this passes -1, which setCurrentSide refuses.
        setCurrentSide((view->isMasterPageMode() ? masterPageCount() : pageCount()) - 1);
    }
}

// Layers ------------------------------------------------------------------------------------------

std::optional<bool> PageCommands::editBackgroundMode() const
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return std::nullopt;
    }
    return view->isBackgroundMode();
}

// Switches between the foreground and background layer of the current side. The early return also
// ends a call that comes back from the scroll view with the value just set.
void PageCommands::setEditBackgroundMode(bool on)
{
    CFTCoreView *view = window().ftView();
    if (!view || view->isBackgroundMode() == on) {
        return;
    }
    // Comes before the switch, while the view is still on the layer that the selected objects
    // belong to.
    endEditingAndDeselect();
    window().willChangeValueForKey(kEditBackgroundMode);
    view->setBackgroundMode(on);
    window().didChangeValueForKey(kEditBackgroundMode);
    if (window().scrollView()) {
        window().scrollView()->setEditBackgroundMode(on);
    }
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    if (window().docView()) {
        window().docView()->selectionChanged();
    }
    redisplay();
}

// The setting is read from the user defaults once and then kept. The value itself is given only in
// background mode; on the foreground layer the answer is the marker for not applicable, although
// the cache is filled all the same.
QVariant PageCommands::showForegroundObjects() const
{
    if (!m_showForegroundObjects) {
        m_showForegroundObjects = UserDefaults::shared().boolean(kShowForegroundDefault, false);
    }
    const CFTCoreView *view = window().ftView();
    if (view && view->isBackgroundMode()) {
        return *m_showForegroundObjects;
    }
    return notApplicableMarker();
}

// The cache has to be filled before the comparison: an empty optional equals neither true nor
// false, so the first call would otherwise store and announce a value that had not changed.
void PageCommands::setShowForegroundObjects(bool show)
{
    showForegroundObjects(); // loads the cache
    if (m_showForegroundObjects == show) {
        return;
    }
    window().willChangeValueForKey(kShowForegroundObjects);
    m_showForegroundObjects = show;
    UserDefaults::shared().setBoolean(kShowForegroundDefault, show);
    window().didChangeValueForKey(kShowForegroundObjects);
    if (window().docView()) {
        window().docView()->setShowForegroundObjects(show);
    }
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
}

// Orientation and size ----------------------------------------------------------------------------

QVariantList PageCommands::currentPageOrientations()
{
    // The ids are the numbers that currentPageOrientation returns and setCurrentPageOrientation
    // takes, so the two sides have to stay in agreement.
    return {QVariantMap{{QStringLiteral("id"), 0},
                        {QStringLiteral("lname"), Strings::cc(QStringLiteral("Landscape"))}},
            QVariantMap{{QStringLiteral("id"), 1},
                        {QStringLiteral("lname"), Strings::cc(QStringLiteral("Portrait"))}}};
}

std::optional<int> PageCommands::currentPageOrientation() const
{
    const CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return std::nullopt;
    }
    return doc->IsHorizontal(view->currentSideIndex(), view->isMasterPageMode()) ? 0 : 1;
}

void PageCommands::setCurrentPageOrientation(int orientation)
{
    CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreView *view = window().ftView();
    const std::optional<int> present = currentPageOrientation();
    // Anything but 0 counts as portrait, so both sides are brought to 0 or 1 before they are
    // compared. On a portrait page, 1 and 5 change nothing and only 0 turns it.
    if (!doc || !view || !present || *present == (orientation == 0 ? 0 : 1)) {
        return;
    }
    window().willChangeValueForKey(kCurrentPageOrientation);
    doc->SetHorizontal(orientation == 0, view->currentSideIndex(), view->isMasterPageMode());
    window().didChangeValueForKey(kCurrentPageOrientation);
    // No undo step, but a change to be saved all the same.
    window().noteChangeWithoutUndo();
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    if (!view->isMasterPageMode()) {
        // The thumbnail of the turned page is drawn again.
        contentOfPagesChanged({view->currentSideIndex()});
    }
    redisplay();
}

std::optional<double> PageCommands::currentPageSizeX() const
{
    return currentPageSize(Qt::Horizontal);
}

std::optional<double> PageCommands::currentPageSizeY() const
{
    return currentPageSize(Qt::Vertical);
}

// Serves both axes and both modes. Empty without a document or view, which setCurrentPageSize
// takes as a reason to do nothing.
std::optional<double> PageCommands::currentPageSize(Qt::Orientation axis) const
{
    const CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return std::nullopt;
    }
    const int side = view->currentSideIndex();
    const bool master = view->isMasterPageMode();
    return axis == Qt::Horizontal ? doc->getDocumentSizeX(side, master)
                                  : doc->getDocumentSizeY(side, master);
}

void PageCommands::setCurrentPageSizeX(double width)
{
    setCurrentPageSize(Qt::Horizontal, width);
}

void PageCommands::setCurrentPageSizeY(double height)
{
    setCurrentPageSize(Qt::Vertical, height);
}

// Changes the width or height and everything derived from it: object positions, fold lines,
// thumbnails and, for one document type, the outer diameter. The old size is read first, because
// the later steps need the difference.
void PageCommands::setCurrentPageSize(Qt::Orientation axis, double size)
{
    CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreView *view = window().ftView();
    // The finite test in the condition below is needed beside the one for positive sizes: a NaN is
    // not equal to the old size and not <= 0, and infinity is greater than zero, so both would get
    // through.
    const std::optional<double> old = currentPageSize(axis);
    // A size that is not a positive number would leave a page nothing can be drawn on.
    if (!doc || !view || !window().document() || !old || *old == size || !std::isfinite(size) ||
        size <= 0.0) {
        return;
    }
    const bool horizontal = axis == Qt::Horizontal;
    const QString &key = horizontal ? kCurrentPageSizeX : kCurrentPageSizeY;
    // Signed, so shrinking works the same way. From 100 to 120 it is 20 and the objects shift by
    // 10; from 100 to 80 it is -20 and they shift by -10. Half of the change is added on either
    // side of the centre.
    const double delta = size - *old;
    // The objects keep their place about the page's centre.
    window().document()->setOffsetForAllObjects(horizontal ? QSizeF(delta / 2.0, 0.0)
                                                           : QSizeF(0.0, delta / 2.0));
    window().willChangeValueForKey(key);
    if (horizontal) {
        doc->setDocumentSizeX(size, view->currentSideIndex(), view->isMasterPageMode());
    } else {
        doc->setDocumentSizeY(size, view->currentSideIndex(), view->isMasterPageMode());
    }
    window().didChangeValueForKey(key);
    // For this document type the outer diameter follows the width; a new height leaves it alone.
    if (horizontal && static_cast<int>(doc->getDocumentType()) == 18) {
        doc->mOuterDiameter = size;
    }
    // The new fold lines are worked out from the present ones and the change in size, so this has
    // to run exactly once for each change.
    doc->mFoldLines =
        horizontal ? calculateNewFoldLinesWidth(doc->getDocumentType(), doc->mFoldLines, delta)
                   : calculateNewFoldLinesHeigth(doc->getDocumentType(), doc->mFoldLines, delta);
    window().noteChangeWithoutUndo();
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    allThumbnailsChanged();
    redisplay();
}

// Comments ----------------------------------------------------------------------------------------

QString PageCommands::commentOfPage(int page) const
{
    const CFTCoreDoc *doc = window().ftDocument();
    // A missing page gives an empty text, the same as a page without a comment.
    if (!doc || page < 0 || page >= pageCount()) {
        return {};
    }
    return doc->getPage(unsigned(page), false)->getComment().getData();
}

// Sets a page's comment and is also its own undo step. False means there is no such page. An
// unchanged text counts as success but makes no undo step, so setting the same text again does not
// mark the document as changed.
bool PageCommands::setCommentOfPage(int page, const QString &comment)
{
    CFTCoreDoc *doc = window().ftDocument();
    if (!doc || page < 0 || page >= pageCount()) {
        return false;
    }
    CFTCoreDoc::ftSide *side = doc->getPage(unsigned(page), false);
    const QString before = side->getComment().getData();
    if (before == comment) {
        return true;
    }
    // An undo step, so that the comment counts as a change of the document to be saved. The
    // keystrokes typed into one page's comment make one step: while that step is still the
    // last one, it already brings back the comment from before the typing.
    UndoManager &undo = window().undoManager();
    const QString name = QStringLiteral("Typing");
    // Typing goes on only if the page is the same, the undo count has not moved and the last step
    // has the typing name. If the first key leaves the count at 5, the next finds 5 and adds no
    // step; after another command the count differs and a new step begins.
    const bool typingOn = !undo.isUndoing() && !undo.isRedoing() && page == m_commentPage &&
                          undo.undoCount() == m_commentUndoCount && undo.undoActionName() == name;
    if (!typingOn) {
        // While an undo runs, typingOn is false, so the text being replaced is registered here and
        // redo can bring it back.
        undo.registerUndo(this, [this, page, before] { setCommentOfPage(page, before); });
        undo.setActionName(name);
    }
    side->setComment(CDDString(comment));
    const bool replaying = undo.isUndoing() || undo.isRedoing();
    // After an undo or redo the memory is cleared with -1, so the next key starts a step of its
    // own and does not join one that was just replayed.
    m_commentPage = replaying ? -1 : page;
    m_commentUndoCount = replaying ? -1 : undo.undoCount();
    contentOfPagesChanged({page});
    return true;
}

void PageCommands::allThumbnailsChanged()
{
    // The label size is every page's: each thumbnail is drawn again.
    QList<int> all;
    for (int page = 0; page < pageCount(); ++page) {
        all << page;
    }
    contentOfPagesChanged(all);
}

// Gathers the pages in a set before the notice is queued. The constructor's observer sends out
// that set, so the list in the notice itself holds only the pages of this one call.
void PageCommands::contentOfPagesChanged(const QList<int> &pages)
{
    for (int page : pages) {
        m_changedContentPages.insert(page);
    }
    NotificationQueue::shared().enqueue(
        Notification{kContentOfPagesChanges, &window(), QVariant::fromValue(pages), {}},
        NotificationQueue::PostingStyle::ASAP);
}

// Master pages ------------------------------------------------------------------------------------

std::optional<bool> PageCommands::editMasterPageMode() const
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return std::nullopt;
    }
    return view->isMasterPageMode();
}

// Goes between editing pages and editing master pages. Nothing happens if the mode is already
// right. On the way in, the master page of the current page comes up; on the way out, observers
// are told that master pages may have changed.
void PageCommands::setEditMasterPageMode(bool on)
{
    CFTCoreView *view = window().ftView();
    if (!view || !window().ftDocument() || view->isMasterPageMode() == on) {
        return;
    }
    const int page = int(view->currentPage());
    endEditingAndDeselect();
    // Has to come before the next steps: setSelectedPages adds the current side of the new mode,
    // and setCurrentSide checks its number against the master pages only once this mode is on.
    view->setMasterPageMode(on);
    setSelectedPages({});
    if (on) {
        const int masterPage = masterPageOfPage(page);
        // A page without a usable master page gives a negative number, and the view then keeps the
        // master page it had.
        if (masterPage >= 0) {
            setCurrentSide(masterPage);
        }
    } else {
        postNow(kMasterPagesChanged);
    }
    // Done here as well, because setCurrentSide returns without a refresh when the right master
    // page is already the current one.
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    if (window().docView()) {
        window().docView()->selectionChanged();
    }
    sideKeysChanged();
    postNow(kPagesChanges);
    setEditBackgroundMode(false);
    redisplay();
}

void PageCommands::switchToMasterPagePreview()
{
    // The handler is told on each call, even if the mode is already set and the call below does
    // nothing.
    if (m_previewHandler) {
        m_previewHandler(true);
    }
    setEditMasterPageMode(true);
}

void PageCommands::switchToDocumentPreview()
{
    if (m_previewHandler) {
        m_previewHandler(false);
    }
    setEditMasterPageMode(false);
}

// Adds an empty master page. While master pages are edited, it is simply shown. While a page is
// edited, it is also assigned to that page, and the window goes over to editing it.
void PageCommands::addMasterPage()
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return;
    }
    const bool master = view->isMasterPageMode();
    const int page = master ? -1 : int(view->currentPage());
    // The side whose orientation the new master page takes over: the current master page in
    // master-page mode, otherwise the current page.
    const int served = master ? int(view->currentMasterPage()) : page;
    const int made = doc->addMasterPageAt(-1);
    turnMasterLike(*doc, made, served, master);
    if (master) {
        setCurrentSide(made);
    }
    int old = -1;
    if (!master) {
        // Read before the assignment below replaces it, so that undo can give the page its former
        // master page back.
        old = masterPageOfPage(page);
        doc->setMasterPageForPage(page, made);
    }
    const QList<int> pages = master ? QList<int>{} : QList<int>{page};
    window().undoManager().registerUndo(
        this, [this, made, pages, old] { deleteMasterPage(made, pages, old); });
    if (!master) {
        // Comes after the assignment, because the mode switch shows whichever master page the
        // current page has, and that is now the new one.
        switchToMasterPagePreview();
    }
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    if (window().docView()) {
        window().docView()->selectionChanged();
    }
    setEditBackgroundMode(false);
    postNow(kPagesChanges);
    postNow(kMasterPagesChanged);
    redisplay();
}

void PageCommands::duplicateMasterPage()
{
    if (const std::optional<int> side = currentSide()) {
        duplicateForMasterPage(*side);
    }
}

bool PageCommands::duplicateForMasterPage(int masterPage)
{
    CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return false;
    }
    const int made = doc->duplicateMasterPage(masterPage);
    if (made < 0) {
        return false;
    }
    // Outside master-page mode the copy is made without changing what is shown.
    if (view->isMasterPageMode()) {
        setCurrentSide(made);
    }
    // No page uses the copy yet, so the list is empty and the 0 is never assigned to a page.
    window().undoManager().registerUndo(this, [this, made] { deleteMasterPage(made, {}, 0); });
    postNow(kPagesChanges);
    postNow(kMasterPagesChanged);
    return true;
}

// Removes the current master page with its objects, keeping at least one. It registers its own
// undo step instead of using deleteMasterPage, because the saved texts, margins, orientation and
// guides have to come back as well.
void PageCommands::removeMasterPage()
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view || masterPageCount() < 2) {
        return;
    }
    const int masterPage = int(view->currentMasterPage());
    if (masterPage >= masterPageCount()) {
        return;
    }
    endEditingAndDeselect();
    // The pages that use this master page are noted while the document still has it, so that undo
    // can assign it to them again.
    QList<int> pages;
    for (int page = 0; page < pageCount(); ++page) {
        if (masterPageOfPage(page) == masterPage) {
            pages.append(page);
        }
    }
    if (auto *objects = window().commandSet<ObjectCommands>()) {
        for (const bool background : {false, true}) {
            const CFTCoreDoc::ComponentList list = doc->GetComponents(masterPage, background, true);
            // As in deletePage, the objects go first and from a copy of the list, so that the
            // master page's own step, registered later, is undone before theirs.
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                objects->deleteObject(*it, ObjectPlace{masterPage, background, true});
            }
        }
    }
    // The master page comes back with its name, margins, turn and guides.
    const CFTCoreDoc::ftSide *side = doc->getPage(unsigned(masterPage), true);
    const SavedSide saved = SavedSide::of(*side);
    window().undoManager().registerUndo(this, [this, masterPage, pages, saved] {
        // Creation comes before the restore: createMasterPage turns the new side like the first
        // page that uses it, and the saved orientation then replaces that.
        createMasterPage(masterPage, pages, -1);
        CFTCoreDoc *document = window().ftDocument();
        // Nothing is restored if the master page did not come back, because restore needs an
        // existing side.
        if (masterPage >= int(document->getSidesCount(true))) {
            return;
        }
        saved.restore(*document, masterPage, true);
        postNow(kMasterPagesChanged);
        redisplay();
    });
    dropMasterPage(masterPage);
}

// The last step of both ways of deleting a master page.
void PageCommands::dropMasterPage(int masterPage)
{
    // The document and view are used without a test here; both callers check them and register
    // their undo step before they call.
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (view->operLayoutGuideline()) {
        view->setOperLayoutGuideline(nullptr);
    }
    doc->removeMasterPageAt(masterPage);
    if (view->isMasterPageMode()) {
        // Goes to the master page before, so deleting 3 shows 2, while deleting 0 stays at 0.
        // While pages are edited, the view's master-page number is left as it is.
        view->setCurrentMasterPage(unsigned(masterPage > 0 ? masterPage - 1 : 0));
    }
    refreshAfterSideChange();
    postNow(kPagesChanges);
    postNow(kMasterPagesChanged);
    postQueued(kCurrentPageChanges);
}

// The way back from adding or duplicating a master page, and with createMasterPage a pair in which
// each registers the other. The object lists are not touched here, unlike in removeMasterPage.
void PageCommands::deleteMasterPage(int masterPage, const QList<int> &pages, int oldMasterPage)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return;
    }
    endEditingAndDeselect();
    // The pages get their former master page back before this one is removed, so the removal comes
    // after no listed page refers to it any more.
    for (int page : pages) {
        doc->setMasterPageForPage(page, oldMasterPage);
    }
    window().undoManager().registerUndo(this, [this, masterPage, pages, oldMasterPage] {
        createMasterPage(masterPage, pages, oldMasterPage);
    });
    dropMasterPage(masterPage);
}

void PageCommands::createMasterPage(int masterPage, const QList<int> &pages, int oldMasterPage)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return;
    }
    // The number returned is used from here on, for the pages, the display and the undo step, so
    // all of them name the side that was made.
    const int made = doc->addMasterPageAt(masterPage);
    // With no pages there is none to take the orientation from, and front() must not be called on
    // an empty list.
    if (!pages.isEmpty()) {
        turnMasterLike(*doc, made, pages.front(), false);
    }
    for (int page : pages) {
        doc->setMasterPageForPage(page, made);
    }
    if (view->isMasterPageMode()) {
        // The new master page may get the very number on show, so showPage decides between a
        // refresh and a real change of side.
        showPage(*this, made, [this] {
            refreshAfterSideChange();
            postQueued(kCurrentMasterPageChanges);
        });
    } else {
        postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
        redisplay();
    }
    window().undoManager().registerUndo(
        this, [this, made, pages, oldMasterPage] { deleteMasterPage(made, pages, oldMasterPage); });
    postNow(kPagesChanges);
    postNow(kMasterPagesChanged);
}

// Assigns a master page to one page and registers itself with the old one, so undo and redo are
// the same call. Only the page number is checked; the menu commands check the master page before
// they call.
void PageCommands::setMasterPageForPage(int page, int masterPage)
{
    CFTCoreDoc *doc = window().ftDocument();
    if (!doc || page < 0 || page >= pageCount()) {
        return;
    }
    const int old = masterPageOfPage(page);
    doc->setMasterPageForPage(page, masterPage);
    window().undoManager().registerUndo(this,
                                        [this, page, old] { setMasterPageForPage(page, old); });
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
    if (window().docView()) {
        window().docView()->selectionChanged();
    }
    redisplay();
    postNow(kPagesChanges);
    postNow(kMasterPagesChanged);
}

// Handles the tags of the master-page menu. Two tags are commands of their own and have to be
// sorted out first; the others are turned into a master-page number and applied to all selected
// pages.
void PageCommands::selectMasterPageMenu(int tag)
{
    if (tag == kAddMasterPageTag) {
        addMasterPage();
        return;
    }
    if (tag == kEditMasterPageTag) {
        switchToMasterPagePreview();
        return;
    }
    const CFTCoreView *view = window().ftView();
    // The first master page's tag counts as zero, so the tag two above it means master page 2.
    const int masterPage = tag - kFirstMasterPageTag;
    // The selection holds master-page numbers in master-page mode, not pages to assign to; a
    // tag past the master pages names none that exists.
    if (!view || view->isMasterPageMode() || tag < kNoMasterPageTag ||
        masterPage >= masterPageCount()) {
        return;
    }
    // A copy, so the loop goes through the same pages even if an observer of the notices changes
    // the selection.
    const QList<int> pages = sortedArrayOfSelectedPages();
    for (int page : pages) {
        setMasterPageForPage(page, masterPage);
    }
    // The name is given once, after the last assignment. With no page selected nothing was
    // registered, and naming would change the title of an earlier step.
    if (!pages.isEmpty()) {
        window().undoManager().setActionName(Strings::cc(QStringLiteral("Set Master Page")));
    }
}

// Reads tags as selectMasterPageMenu does, but assigns to the current page only, whatever else is
// selected.
void PageCommands::setMasterPage(int tag)
{
    const CFTCoreView *view = window().ftView();
    const int masterPage = tag - kFirstMasterPageTag;
    if (!view || view->isMasterPageMode() || tag < kNoMasterPageTag ||
        masterPage >= masterPageCount()) {
        return;
    }
    setMasterPageForPage(int(view->currentPage()), masterPage);
}

// Hooks -------------------------------------------------------------------------------------------

void PageCommands::setMasterPagePreviewHandler(std::function<void(bool)> handler)
{
    m_previewHandler = std::move(handler);
}

void PageCommands::setPageCommentPanelHandler(std::function<void()> toggle,
                                              std::function<bool()> visible)
{
    // Either function may be empty: validateAction then takes the panel as hidden, and
    // performAction does nothing.
    m_toggleCommentPanel = std::move(toggle);
    m_commentPanelVisible = std::move(visible);
}

} // namespace lw
