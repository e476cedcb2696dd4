#pragma once
// CCPictCatalog: the grid of picture cells of the clip-art browser, on CatalogGridView. Filled
// from picture items and a folder; columns fitted to the width (74 × 90 cells, 3-point gaps,
// a column added past 0.5 of one free when growing, 0.4 when shrinking). A cell's thumbnail is
// loaded off the GUI thread the first time the cell is drawn (ThumbnailLoadScheduler: at most
// eight at once, cells scrolled away cancelled), and delivered back to the GUI thread. A click
// sends the grid's action; a drag carries the picture (its catalog name or file, and a PNG of
// the thumbnail). Main thread only.

#include "CatalogGridView.h"
#include "ThumbnailLoadScheduler.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QThreadPool>
#include <QVariantMap>

#include <functional>

namespace lw {

class CCPictCatalog : public CatalogGridView, private CatalogGridDelegate
{
    Q_OBJECT
public:
    struct Picture {
        QString name;      // as the item gave it
        QString hint;      // the caption
        QString reference; // the name inside the clip-art folder, or "PREFIX_FILE" + path
        QString path;      // the picture file
        QString thumbnail; // the ready thumbnail file, when the collection has one
        bool web = false;  // a cell of a web search page (reference empty until it arrives)
        QString toolTip;   // a web result's description, title and file name
    };
    // Loads one thumbnail; runs on a worker thread. Tests swap it.
    using Loader = std::function<QImage(const Picture &)>;

    explicit CCPictCatalog(QWidget *parent = nullptr);
    ~CCPictCatalog() override;

    static CatalogGridMetrics pictureMetrics();
    static QImage loadThumbnail(const Picture &picture);
    void setLoader(Loader loader) { m_loader = std::move(loader); }
    // Makes the document data a dragged smart shape carries (from its file name).
    using ShapeDataMaker = std::function<QByteArray(const QString &shapeName)>;
    void setShapeDataMaker(ShapeDataMaker maker) { m_shapeDataMaker = std::move(maker); }
    // What a drag of the picture carries (null for none).
    QMimeData *dragData(int index);

    // Replaces the content: the items whose file exists in `folder` (references relative to
    // the clip-art folder when `folder` is it, else "PREFIX_FILE" + path).
    void changeBySearch(const QList<QVariantMap> &items, const QString &folder);
    int imagesCount() const { return int(m_pictures.size()); }
    const Picture &picture(int index) const { return m_pictures.at(index); }
    bool isThumbnailLoaded(int index) const { return m_thumbnails.contains(index); }
    // The picture's file is missing or could not be read: the cell shows the badge.
    bool isMissingFile(int index) const { return m_unloadable.contains(index); }

    // A page of web results: kWebPageSize placeholder cells, filled as the results arrive.
    static constexpr int kWebPageSize = 64;
    void prepareWebPage();
    // One web result at its position on the page (one beyond the page is not shown); the
    // reference is "PREFIX_URL_NEED_LOAD <address> <page>". Undecodable thumbnail data leaves
    // the placeholder picture but the result is usable.
    void setWebResult(int position, const QByteArray &thumbnailData, const QString &reference,
                      const QString &hint, const QString &toolTip);
    // Drops the placeholder cells from `count` on (the search holds no more results).
    void trimWebPage(int count);
    bool isWebPage() const { return m_webPage; }

    // What a click sends: "replaceImage:" or "replaceBasicShape:".
    void setAction(const QString &selector) { m_action = selector; }
    QString action() const { return m_action; }

    const ThumbnailLoadScheduler &scheduler() const { return m_scheduler; }

signals:
    // A picture was clicked; the browser sends the grid's action for it.
    void pictureClicked(int index);
    void thumbnailArrived(int index);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintCell(QPainter &painter, const Cell &cell) override;
    QString toolTip(int index) const override;
    QMimeData *mimeDataForCells(const std::vector<int> &indexes) override;
    QPixmap dragPixmap(const std::vector<int> &indexes) override;
    void startLoad(int cell, quint64 ticket, const ThumbnailLoadScheduler::CancelFlag &cancel);
    void loadEnded(quint64 ticket, int cell, const QImage &image, bool failed = false);
    static void drawMissingFileBadge(QPainter &painter, const QRectF &area);
    void updateVisible();

    QList<Picture> m_pictures;
    QHash<int, QImage> m_thumbnails;
    QSet<int> m_unloadable; // cells whose file is missing or unreadable
    ThumbnailLoadScheduler m_scheduler;
    Loader m_loader;
    ShapeDataMaker m_shapeDataMaker;
    QString m_action = QStringLiteral("replaceImage:");
    bool m_webPage = false;
    QThreadPool m_pool; // last member: its loads end before the rest goes
};

} // namespace lw
