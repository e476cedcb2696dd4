#pragma once
// PageNavigatorHost: what the page navigator, the page thumbnail list and the page comment
// panel need from one document window: its core document and page state, the page commands
// that change them (each an undo step of the window), and the page notices as signals. The
// widgets hold only this interface, so they are tested against a small fake and the window
// supplies the real one. Page numbers count from 0; in master-page mode the current side and
// the selection hold master-page numbers. Main thread only.

#include <QList>
#include <QObject>
#include <QString>

#include <set>
#include <vector>

namespace lw {

class CFTCoreDoc;

class PageNavigatorHost : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PageNavigatorHost() override;

    // Null while the window is being built or closed: the widgets then do nothing.
    virtual CFTCoreDoc *coreDocument() const = 0;
    virtual bool masterPageMode() const = 0;
    // The page (master page in master-page mode) shown; -1 without a core view.
    virtual int currentSide() const = 0;
    virtual std::set<int> selectedPages() const = 0;
    // Whether the core view is editing a text right now (its objects then redraw themselves).
    virtual bool isEditingText() const { return false; }

    virtual void setCurrentSide(int side) = 0;
    virtual void setSelectedPages(const std::set<int> &pages) = 0;
    // Moves `pages` before `destination` (a position among the pages that stay), in their
    // order, as one undo step "Move Page".
    virtual void movePages(const std::vector<int> &pages, int destination) = 0;
    // Copies `pages` of another document into this one at `destination`, `destination` + 1, ...
    // (without their master pages). Pages the source does not have are skipped.
    virtual void copyPages(const CFTCoreDoc &source, const std::vector<int> &pages,
                           int destination) = 0;
    // Stores the comment of a page; the document counts it as a change.
    virtual void setPageComment(int page, const QString &comment) = 0;
    // The rotate buttons. A page or master page stands upright on its label or turned a quarter
    // (printed turned clockwise onto the label): Right turns an upright one, Left turns a turned
    // one back. On a square label both look alike and either button turns the page.
    enum class Turn { Left, Right };
    virtual bool canTurnCurrentSide(Turn) const { return false; }
    virtual void turnCurrentSide(Turn) {}
    // Runs a command of the window's chain (a navigator button: "addPage:", ...).
    virtual void perform(const QString &selector, int tag = -1) = 0;

signals:
    // Pages or master pages were added, removed, moved or reassigned, or the mode changed.
    void pagesChanged();
    void masterPagesChanged();
    void currentPageChanged();
    void currentMasterPageChanged();
    void selectedPagesChanged();
    // The content (objects or comment) of these pages changed.
    void contentOfPagesChanged(const QList<int> &pages);
    // A step was undone or redone, or an undo group closed.
    void undoStepChanged();
    // The current page or master page was turned, or its label changed size.
    void currentSideShapeChanged();
};

} // namespace lw
