#pragma once
// PageCommands: the window's page list and master pages as undoable commands: which page (or
// master page) the window shows, the set of selected pages of the page navigator, adding,
// inserting, duplicating, copying, moving and deleting pages, background-layer editing, the
// size and orientation of the current side, page comments, and master pages (create, duplicate,
// delete, assign, master-page mode).
//
// How the page navigator, the thumbnail list and the comment panel use it:
// - Reach it with `window.commandSet<PageCommands>()`; every command works on the window's
//   document and core view and registers its inverse with the document's undo manager.
// - Numbers are 0-based page numbers in page mode and master-page numbers in master-page mode
//   (`currentSide()`, the selection); `pageCount()` / `masterPageCount()` give the lists' sizes.
// - Observe the signals, named after the page notifications. pagesChanges() and
//   masterPagesChanged() are emitted before the command returns (reload the lists on them);
//   currentPageChanges(), currentMasterPageChanges(), listOfSelectedPagesChanges() and
//   contentOfPagesChanges() are queued on the notification queue and reach observers once per
//   event-loop turn (tests call NotificationQueue::shared().flush()). The same notices are
//   posted on NotificationCenter::shared() under the names kPagesChanges, ... with the window
//   controller as sender ("List Of Selected Pages Changes" with none).
// - A click on a thumbnail: setCurrentSide(r) (which makes {r} the selection); with Ctrl:
//   selectPageWithNumber / unselectPageWithNumber; with Shift: setSelectedPages({}) then
//   selectPageWithNumber over the range.
// - A drop of the list's own pages: movePages(dragged, destination), one step "Move Page";
//   `destination` counts positions in the list with the dragged pages taken out. A drop of
//   another window's pages: insertPagesFromDocument(source, pages, destination).
// - The comment field: commentOfPage() to read, setCommentOfPage() to write (an undoable change
//   of the document); then contentOfPagesChanges({page}) is emitted.
// - Navigator actions are also routed by selector ("addPage:", "insertPage:", "removePage:",
//   "duplicatePage:", "selectAllPages:", "selectAllOddOrEvenPages:", "addMasterPage:",
//   "removeMasterPage:", "duplicateMasterPage:", "editMasterPage:", "selectMasterPageMenu:"
//   with the item's tag 55001, 55002, 55009 or 55010 + i, "switchToMasterPagePreview:",
//   "switchToDocumentPreview:", "togglePageCommentWindowVisible:", ...).
// - The navigator's tab switch and the comment panel plug in through setMasterPagePreviewHandler
//   and setPageCommentPanelHandler (a window without them treats the tab commands as the bare
//   mode switch and the panel toggle as nothing).
//
// Keys of the window controller that bound menu items observe: "currentSide",
// "currentSideForMenu", "editBackgroundMode", "showForegroundObjects", "editMasterPageMode",
// "currentPageOrientation", "currentPageSizeX", "currentPageSizeY".
// Main thread only.

#include "WindowCommandSet.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace lw {

class CFTCoreDoc;

inline const QString kPagesChanges = QStringLiteral("Pages Changes");
inline const QString kMasterPagesChanged = QStringLiteral("Master Pages Changed");
inline const QString kCurrentPageChanges = QStringLiteral("Current Page Changes");
inline const QString kCurrentMasterPageChanges = QStringLiteral("Current Master Page Changes");
inline const QString kListOfSelectedPagesChanges = QStringLiteral("List Of Selected Pages Changes");
inline const QString kContentOfPagesChanges = QStringLiteral("Content Of Pages Changes");

class PageCommands : public QObject, public WindowCommandSet
{
    Q_OBJECT
public:
    // Tags of the master-page menu.
    static constexpr int kAddMasterPageTag = 55001;
    static constexpr int kEditMasterPageTag = 55002;
    static constexpr int kNoMasterPageTag = 55009;
    static constexpr int kFirstMasterPageTag = 55010;

    explicit PageCommands(CCMainWindowController &window);
    ~PageCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;
    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;

    // Counts ------------------------------------------------------------------------------------
    int pageCount() const;
    int masterPageCount() const;
    // The master page of a page, -1 for none or no such page.
    int masterPageOfPage(int page) const;
    // "Master A", "Master B", ...
    static QString masterPageName(int masterPage);

    // Current side and selection -----------------------------------------------------------------
    // The current page, or the current master page in master-page mode; none without a view.
    std::optional<int> currentSide() const;
    // Shows another page (master page); nothing for the side on show or a number out of range.
    void setCurrentSide(int side);
    QSet<int> selectedPages() const { return m_selectedPages; }
    QList<int> sortedArrayOfSelectedPages() const;
    // Replaces the selection; the current side is always added.
    void setSelectedPages(const QSet<int> &pages);
    void selectPageWithNumber(int page);
    // The current side cannot be unselected.
    void unselectPageWithNumber(int page);
    void selectAllPages();
    void selectAllOddOrEvenPages();

    // Pages ---------------------------------------------------------------------------------------
    // Appends an empty page with the current page's master page and shows it.
    void addPage();
    // Inserts an empty page after the current page with its master page and shows it.
    void insertPage();
    // Appends a copy of every selected page, in ascending order.
    void duplicatePage();
    // Deletes the selected pages, highest first, keeping at least one page.
    void removePage();
    // An empty page at `page` with master page `masterPage` (-1 none); false when refused.
    bool createPage(int page, int masterPage);
    // Appends a copy of the page; false (nothing done) for a number that is not a page.
    bool duplicateForPage(int page);
    // Copies page `sourcePage` of `source` (another document) to `at`, without master page;
    // false when refused.
    bool insertPageFromDocument(int sourcePage, const CFTCoreDoc *source, int at);
    // Copies several pages of `source` to at, at + 1, ... in ascending order (a drop from
    // another window's list); answers how many were copied.
    int insertPagesFromDocument(const CFTCoreDoc *source, const QList<int> &pages, int at);
    // Deletes one page with undo (undo also gives back its comment, guides and margins).
    void deletePage(int page);

    // Moves; false when refused (the page list stays; "Pages Changes" is still sent).
    bool moveForwardForPage(int page);
    bool moveBackwardForPage(int page);
    bool movePageToBePage(int from, int to);
    void movePageForward();
    void movePageBackward();
    // Moves the pages before the position `destination` of the list with those pages taken out,
    // keeping their order, as one undo step "Move Page". Numbers that are not pages are skipped.
    void movePages(const QList<int> &pages, int destination);

    // Brings a text's side and layer on screen while its editing goes on (a linked text that
    // flows onto another page): the modes and the side change with their notices, but nothing
    // is deselected and no editing ends. `side` must be a page (master page) of the document.
    void showSideForEditing(bool master, int side, bool background);

    // After the document was read again (revert): keeps the side on show within the lists and
    // announces the new page lists.
    void documentReloaded();

    // Navigation
    void goFirstPage();
    void goPrevPage();
    void goNextPage();
    void goLastPage();

    // Layers, orientation, size -----------------------------------------------------------------
    std::optional<bool> editBackgroundMode() const;
    void setEditBackgroundMode(bool on);
    // The stored setting while background mode is on, else the not-applicable marker.
    QVariant showForegroundObjects() const;
    void setShowForegroundObjects(bool show);
    // {"id": 0, "lname": "Landscape"}, {"id": 1, "lname": "Portrait"}.
    static QVariantList currentPageOrientations();
    // 1 portrait, 0 landscape; none without a document.
    std::optional<int> currentPageOrientation() const;
    void setCurrentPageOrientation(int orientation);
    // Points; none without a document.
    std::optional<double> currentPageSizeX() const;
    std::optional<double> currentPageSizeY() const;
    // Moves every object by half the change so the design stays centred.
    void setCurrentPageSizeX(double width);
    void setCurrentPageSizeY(double height);

    // Comments ------------------------------------------------------------------------------------
    QString commentOfPage(int page) const;
    // Stores the comment as an undoable change of the document; false for no such page.
    bool setCommentOfPage(int page, const QString &comment);
    // Queues "Content Of Pages Changes" for these pages, or for every page.
    void contentOfPagesChanged(const QList<int> &pages);
    void allThumbnailsChanged();

    // Master pages --------------------------------------------------------------------------------
    std::optional<bool> editMasterPageMode() const;
    void setEditMasterPageMode(bool on);
    // The navigator's tab switch; both set the mode.
    void switchToMasterPagePreview();
    void switchToDocumentPreview();
    void addMasterPage();
    void duplicateMasterPage();
    bool duplicateForMasterPage(int masterPage);
    // Removes the current master page with its objects; keeps at least one.
    void removeMasterPage();
    void createMasterPage(int masterPage, const QList<int> &pages, int oldMasterPage);
    void deleteMasterPage(int masterPage, const QList<int> &pages, int oldMasterPage);
    // Assigns master page `masterPage` (-1 none) to the page with undo.
    void setMasterPageForPage(int page, int masterPage);
    // The master-page menu: 55001 add, 55002 edit, 55009 none, 55010 + i master page i (to
    // every selected page, one step "Set Master Page").
    void selectMasterPageMenu(int tag);
    // Assigns master page tag - 55010 to the current page alone (page mode only).
    void setMasterPage(int tag);

    // Hooks of the navigator and the comment panel ------------------------------------------------
    // Called with true to show the master-page list, false for the page list.
    void setMasterPagePreviewHandler(std::function<void(bool)> handler);
    // Called for "togglePageCommentWindowVisible:"; `visible` answers the panel's state.
    void setPageCommentPanelHandler(std::function<void()> toggle, std::function<bool()> visible);

signals:
    void pagesChanges();
    void masterPagesChanged();
    void currentPageChanges();
    void currentMasterPageChanges();
    void listOfSelectedPagesChanges();
    void contentOfPagesChanges(const QList<int> &pages);

private:
    // The current page's width (horizontal) or height (vertical), and its change.
    std::optional<double> currentPageSize(Qt::Orientation axis) const;
    void setCurrentPageSize(Qt::Orientation axis, double size);
    struct SavedSide;
    void dropMasterPage(int masterPage);
    void refreshAfterSideChange();
    void endEditingAndDeselect();
    void postNow(const QString &name);
    void postQueued(const QString &name);
    void sideKeysChanged();
    void redisplay();

    QSet<int> m_selectedPages{0};
    QSet<int> m_changedContentPages;
    // The comment typing of one page is one undo step: its page and the undo count after it.
    int m_commentPage = -1;
    int m_commentUndoCount = -1;
    mutable std::optional<bool> m_showForegroundObjects;
    std::function<void(bool)> m_previewHandler;
    std::function<void()> m_toggleCommentPanel;
    std::function<bool()> m_commentPanelVisible;
};

} // namespace lw
