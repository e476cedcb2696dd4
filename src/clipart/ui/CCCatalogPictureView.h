#pragma once
// CCCatalogPictureView: the pictures pane of the side catalog. A source pop-up (Photos, iPhoto
// and Aperture only while their setting names a library; "Custom Folder" always), an update
// button that reads the shown source again, a "Choose…" menu that says where a photo library
// is (PhotoLibraryChooser), and one page per source: the three library
// browsers, the folder browser and the generators (the "Image Depot" folders, always offered;
// their add button follows the canvas selection the window reports). The folder is chosen through PictureFolderPrompt (with the
// "Include subfolders" box) and kept ("RecentCustomFolderPath"); the shown source is kept
// through CCEnvironment::pictureViewItemId. A click on a picture sends "replaceImage:" through
// the sender its owner sets; a drag carries the picture file to the canvas. Main thread only.

#include "CCImportPicturesAccViewController.h"
#include "CCatalogPane.h"
#include "PictureSources.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace lw {

class CCCustomFolderBrowserView;
class CCGeneratorsBrowserView;
class CFTCoreView;
class CCPhotoLibraryBrowserView;
class CCPictCatalog;

class CCCatalogPictureView : public QWidget
{
    Q_OBJECT
public:
    using ActionSender = std::function<void(const QString &selector, const QVariant &object)>;
    // The canvas whose selection the generators' add button follows (null: none).
    using CoreViewSource = std::function<const CFTCoreView *()>;

    explicit CCCatalogPictureView(QWidget *parent = nullptr);
    ~CCCatalogPictureView() override;

    void setActionSender(ActionSender sender) { m_sender = std::move(sender); }
    void setCoreViewSource(CoreViewSource source) { m_coreView = std::move(source); }
    // The canvas selection changed.
    void selectionChanged();

    QComboBox *importSourcePopup() const { return m_importSourcePopup; }
    QPushButton *updateSourceButton() const { return m_updateSourceButton; }
    // "Choose…" of the photo libraries: a menu with one entry per library source.
    QToolButton *chooseLibraryButton() const { return m_chooseLibraryButton; }
    QStackedWidget *tabView() const { return m_tabView; }
    CCPhotoLibraryBrowserView *libraryView(const QString &identifier) const;
    CCCustomFolderBrowserView *customFolderView() const { return m_customFolderView; }
    CCGeneratorsBrowserView *generatorsView() const { return m_generatorsView; }
    // The grid of the shown page.
    CCPictCatalog *shownCatalog() const;

    // Rebuilds the source pop-up from the settings (library sources only while set).
    void fillSourcePopup();
    bool isSourceShown(const QString &identifier) const;

    // Shows a source: a library's remembered album; the folder (asking for one when none is
    // set). A source that is not offered changes nothing.
    void selectPictureViewWithIdentifier(const QString &identifier);
    QString identifierOfSelectedPictureView() const;
    // The update button.
    void updateSource();
    // Asks where the library of `identifier` is; a library chosen is read at once and shown
    // with its albums.
    void chooseLibrary(const QString &identifier);

    QString customFolderDirectory() const { return m_customFolderDirectory; }
    // Asks for a folder (PictureFolderPrompt); openPanelDidEnd takes the answer.
    void loadCustomDirectory();
    void openPanelDidEnd(const PictureFolderPrompt::Choice &choice);
    // Lists the remembered folder entry ("RecentCustomFolderCategoty").
    void selectCustomFolderPopup();
    // Lists the folder at `position` of the outline (alone, or with its sub-folders when
    // "OpenRecursivelyFolders" is on).
    void customFolderPopupAction(int position);

private:
    void showPage(const QString &identifier);
    void pictureClicked(CCPictCatalog *grid, int index);

    QComboBox *m_importSourcePopup = nullptr;
    QPushButton *m_updateSourceButton = nullptr;
    QToolButton *m_chooseLibraryButton = nullptr;
    QStackedWidget *m_tabView = nullptr;
    CCPhotoLibraryBrowserView *m_photosView = nullptr;
    CCPhotoLibraryBrowserView *m_iPhotoView = nullptr;
    CCPhotoLibraryBrowserView *m_apertureView = nullptr;
    CCCustomFolderBrowserView *m_customFolderView = nullptr;
    CCGeneratorsBrowserView *m_generatorsView = nullptr;
    QString m_customFolderDirectory;
    ActionSender m_sender;
    CoreViewSource m_coreView;
    bool m_asking = false;
};

// The side catalog's pictures pane over the view.
class CCCatalogPictureController : public CCatalogPane
{
public:
    explicit CCCatalogPictureController(CCCatalogPictureView::ActionSender sender,
                                        CCCatalogPictureView::CoreViewSource coreView = {});
    QWidget *view() override;
    void selectionChanged();
    void selectSubViewWithIdentifier(const QString &identifier) override;
    QString subViewIdentifier() const override;

private:
    CCCatalogPictureView::ActionSender m_sender;
    CCCatalogPictureView::CoreViewSource m_coreView;
    QPointer<CCCatalogPictureView> m_view;
};

} // namespace lw
