#pragma once
// CCDocPagesPreviewCatalog: the page thumbnail list of a document window's page navigator: one
// column of 88 by 88 cells, each the page (or, in master-page mode, the master page) drawn small
// with its number below. A click makes a page current or changes the selected pages (Ctrl
// toggles, Shift selects the range from the current page); dragging cells moves pages within
// the document, or copies them into another window's list; a right click shows the
// navigator's context menu. Every change goes through the window's page commands
// (PageNavigatorHost), so each is undoable; the list only shows the host's state.
//
// Thumbnails are drawn by the page renderer the first time a cell is shown and kept until the
// host reports a change of that page. Drags carry kMimeType: the dragged page numbers, one
// decimal a line; pages only go between lists of this process. Main thread only.

#include "CatalogGridView.h"

#include <QImage>
#include "PageNavigatorHost.h"

#include <QPointer>

#include <vector>

class QMenu;

namespace lw {



class CCDocPagesPreviewCatalog : public CatalogGridView, private CatalogGridDelegate
{
    Q_OBJECT
public:
    static const QString kMimeType;
    static constexpr double kCellSide = 88.0;
    static constexpr double kCellSpacing = 3.0;
    // The side of the square a page's thumbnail is fitted into.
    static constexpr double kImageSide = 68.0;

    explicit CCDocPagesPreviewCatalog(QWidget *parent = nullptr);
    ~CCDocPagesPreviewCatalog() override;

    // The window whose pages are shown; null empties the list. Not owned.
    void setHost(PageNavigatorHost *host);
    PageNavigatorHost *host() const { return m_host; }
    // Whether pages may be dragged out of and dropped onto the list (off at first).
    void setAllowsDragAndDrop(bool allows);
    bool allowsDragAndDrop() const { return m_allowsDragAndDrop; }
    // The menu of a right click (not owned).
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    QMenu *contextMenu() const { return m_contextMenu; }

    // Rebuilds every cell from the document; the thumbnails are drawn again when shown.
    void loadPages();
    // Pages, or master pages in master-page mode; 0 without a document.
    int totalPages() const;
    // Cell states from the window's selected pages.
    void updatePageSelection();
    // Draws page `number`'s thumbnail again; nothing for a number that is not a cell.
    void updatePageWithNumber(int number);
    void scrollToPage(int number);

    // The page each row shows now (rows of dragged pages leave while they hover over the list).
    const std::vector<int> &rowPages() const { return m_rows; }
    // While pages are dragged over the list: the row before which they would go; else -1.
    int destinationRow() const { return m_destination; }
    // Where the drop marker is drawn (viewport coordinates); empty while none is.
    QRectF dropMarkerRect() const;
    // The thumbnail of a page as the cell shows it (drawn now when not yet kept).
    QImage thumbnail(int number);

    static QByteArray encodePages(const std::vector<int> &pages);
    // Non-negative numbers of the lines that are plain decimals, in ascending order, once each.
    static std::vector<int> decodePages(const QByteArray &data);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void paintCell(QPainter &painter, const Cell &cell) override;
    QMimeData *mimeDataForCells(const std::vector<int> &indexes) override;
    QPixmap dragPixmap(const std::vector<int> &indexes) override;

    void clicked(int row, Qt::KeyboardModifiers modifiers);
    void showContextMenu(int row, const QPoint &globalPos);
    void setRows(std::vector<int> rows);
    void endDrag();
    // The row before which pages dropped at viewport height `y` go.
    int destinationAt(double y) const;
    bool masterPageMode() const;

    QPointer<PageNavigatorHost> m_host;
    QPointer<QMenu> m_contextMenu;
    bool m_allowsDragAndDrop = false;
    std::vector<int> m_rows;
    std::vector<QImage> m_images; // by page number; null: draw when shown
    bool m_imagesForMaster = false;
    // A drag of this list's pages: the pages in ascending order, and whether the rows of them
    // are out of the list right now.
    std::vector<int> m_movedPages;
    bool m_movedRowsRemoved = false;
    bool m_isDragNDrop = false;
    int m_destination = -1;
};

} // namespace lw
