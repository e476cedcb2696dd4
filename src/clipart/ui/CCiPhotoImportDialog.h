#pragma once
// CCiPhotoImportDialog: the sheet that picks photos of the iPhoto, Aperture or Photos library for a
// merged picture (their file paths) or a photo-title field (their titles): the album outline
// on the left, the selected albums' photos on the right (CCiPhotoCatalogForDialog), narrowed by
// the search text. Choose ends it with 1, Cancel and closing with 0. The library is read on the
// first showing and again on Update; the Photos helper runs on a worker thread while the sheet
// says it is loading, and a failure leaves the sheet empty with the reason in its label. The
// selected album is kept in the user defaults and selected again when a dialog of the same library
// is filled next. Choose is enabled only while at least one photo is selected, so a sheet never
// delivers photos the user did not pick. The iPhoto and Photos sheets have a video-only mode:
// only movies are listed, their titles come as "Name", the album is kept under the video
// keys and the help button opens "import_video.html" instead of "import_photo.html".
// `PhotoImportCommands` shows the window's dialog for the pictures' and title fields' commands.

#include "CCiPhotoCatalogForDialog.h"
#include "PhotoLibraryGrid.h"
#include "WindowCommandSet.h"

#include <QDialog>
#include <QPointer>
#include <QTreeWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace lw {

class CCHelpButton;

// The album outline: Select All selects every photo of the dialog's grid instead of every album.
class CCiPhotoAlbumOutlineView : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

signals:
    void selectAllPhotos();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
using CCApertureAlbumOutlineView = CCiPhotoAlbumOutlineView;

class CCiPhotoImportDialog : public QDialog
{
    Q_OBJECT
public:
    using Kind = PhotoLibrarySource::Kind;

    // `source` null: the shared reader of the kind.
    explicit CCiPhotoImportDialog(Kind kind, QWidget *parent = nullptr,
                                  std::unique_ptr<PhotoLibrarySource> source = {});
    ~CCiPhotoImportDialog() override;

    Kind kind() const { return m_kind; }
    int tag() const { return m_kind == Kind::Aperture ? 6 : 5; }
    QString importSourceID() const;
    QString labelSelectTextValue() const;

    // Before showing: reads the library the first time, otherwise refills the outline.
    void prepareForShowing();
    void updateSource(); // Update: reads the library again
    bool isImported() const { return _bImported; }
    // Choose was pressed at least once: in photo mode (Aperture: at all), in video-only mode.
    bool isLaunched() const { return m_kind == Kind::Aperture ? _wasLaunched : _wasLaunchedForMedia; }
    bool isLaunchedForVideo() const { return _wasLaunchedForVideo; }
    // Video-only mode (iPhoto and Photos; the Aperture sheet has none). Takes effect with the
    // next listing.
    bool isShowVideoOnly() const { return _isShowVideoOnly; }
    void setShowVideoOnly(bool videosOnly);
    bool isLoading() const { return m_loading; }

    void setFilter(const QString &filter);
    QString getFilterString() const { return _filterString; }
    void selectAllPhotos();

    // The chosen photos (the selected cells; nothing when none is selected).
    PhotoLibraryGrid::Records getData() const;
    PhotoLibraryGrid::Records getImagesDictionary() const;
    QStringList selectedImageKeys() const;

    void btnImport(); // Choose
    void btnOK();     // Cancel
    void saveDialogPosition();

    CCiPhotoAlbumOutlineView *albumOutlineView() const { return _albumOutlineView; }
    CCiPhotoCatalogForDialog *pictCatalog() const { return _pictCatalog; }
    QLineEdit *searchTextField() const { return _searchTextField; }
    QLabel *labelSelect() const { return _labelSelect; }
    QPushButton *importButton() const { return _btnImport; }
    QPushButton *cancelButton() const { return _btnCancel; }
    QPushButton *updateButton() const { return _btnUpdate; }
    CCHelpButton *helpButton() const { return _helpButton; }
    const PhotoLibrarySource &source() const { return *m_source; }

    // The outline item of an album-list position (null when not shown).
    QTreeWidgetItem *itemForAlbumIndex(int index) const;
    // Visible row of an item, counted like the outline's rows (-1 when hidden).
    int rowForItem(const QTreeWidgetItem *item) const;

    // The process-wide first-fill flags, for tests.
    static void resetFirstStartForTesting();

signals:
    // A background load (Photos) has ended and the outline is filled.
    void libraryLoaded(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadData();
    void loadInBackground();
    void finishLoad(bool ok);
    void fillAlbumOutlineView();
    void addAlbumItems(QTreeWidgetItem *parent, const QList<PropertyList> &albums);
    void updateFilteredAll();
    void updateControls();
    void outlineSelectionDidChange();
    void itemCollapsed(QTreeWidgetItem *item);
    QTreeWidgetItem *itemAtRow(int row) const;
    void restoreDialogPosition();
    QString positionKey() const;
    bool &firstStartFlag() const;
    // The iPhoto reader is shared by mode: the sheet's mode goes to it for the time of a use
    // and is put back afterwards.
    class ReaderMode
    {
    public:
        explicit ReaderMode(const CCiPhotoImportDialog &dialog);
        ~ReaderMode();
        ReaderMode(const ReaderMode &) = delete;
        ReaderMode &operator=(const ReaderMode &) = delete;

    private:
        bool m_active;
        bool m_previous;
    };

    Kind m_kind;
    std::unique_ptr<PhotoLibrarySource> m_source;
    QString _filterString;
    bool _bImported = false;
    bool _bLaunched = false;
    bool _wasLaunched = false;
    bool _wasLaunchedForMedia = false;
    bool _wasLaunchedForVideo = false;
    bool _isShowVideoOnly = false;
    bool _isUpdating = false;
    bool _isUpdatingTreeView = false;
    bool m_loading = false; // a worker thread is reading the library

    QSplitter *_splitView = nullptr;
    CCiPhotoAlbumOutlineView *_albumOutlineView = nullptr;
    CCiPhotoCatalogForDialog *_pictCatalog = nullptr;
    QLineEdit *_searchTextField = nullptr;
    QLabel *_labelSelect = nullptr;
    QPushButton *_btnImport = nullptr;
    QPushButton *_btnCancel = nullptr;
    QPushButton *_btnUpdate = nullptr;
    CCHelpButton *_helpButton = nullptr;
};

using CCApertureImportDialog = CCiPhotoImportDialog;
using CCPhotosImportDialog = CCiPhotoImportDialog;

class PhotoImportCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // The window's dialog of this library, made on first use; the window owns it.
    CCiPhotoImportDialog &importDialog(CCiPhotoImportDialog::Kind kind);

private:
    QPointer<CCiPhotoImportDialog> m_iPhoto;
    QPointer<CCiPhotoImportDialog> m_aperture;
    QPointer<CCiPhotoImportDialog> m_photos;
};

} // namespace lw
