#pragma once
// CCiPhotoCatalogForDialog: the thumbnail grid of a photo-library import dialog (iPhoto or
// Aperture, by its source), on CatalogGridView: 150 × 168 cells, 16 × 8 gaps, a 32-point margin
// on the left and 16 at the top, grey 0.85 behind. Several photos are selected by click,
// Shift/Ctrl-click or a rubber band. The listing and the records are PhotoLibraryGrid's; a
// cell's thumbnail is read (scaled) the first time the cell is drawn. Main thread only.

#include "CatalogGridView.h"
#include "PhotoLibraryGrid.h"

#include <QHash>
#include <QImage>

namespace lw {

class CCiPhotoCatalogForDialog : public CatalogGridView, private CatalogGridDelegate
{
    Q_OBJECT
public:
    explicit CCiPhotoCatalogForDialog(const PhotoLibrarySource *source, QWidget *parent = nullptr);

    static CatalogGridMetrics photoMetrics();

    void changeAlbum(const std::vector<int> &albumIndexes, const QString &filter,
                     bool videosOnly = false);
    void clearMatrix();
    int numberOfImages() const { return m_grid.numberOfImages(); }
    const PhotoLibraryGrid &grid() const { return m_grid; }

    PhotoLibraryGrid::Records getImageNames() const;
    PhotoLibraryGrid::Records getImagesDictionary() const;
    QStringList selectedImageKeys() const;
    // Selected cells that hold a photo.
    int selectedPhotoCount() const;
    bool isThumbnailLoaded(int index) const { return m_thumbnails.contains(index); }

private:
    void paintCell(QPainter &painter, const Cell &cell) override;
    QString toolTip(int index) const override;

    PhotoLibraryGrid m_grid;
    QHash<int, QImage> m_thumbnails; // a null image: tried, unreadable
};

using CCApertureCatalogForDialog = CCiPhotoCatalogForDialog;

} // namespace lw
