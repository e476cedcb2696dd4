/*
 * Builds a pane with a source pop-up over a stack of pages and keeps the two in step. Pages and
 * pop-up entries carry the same identifier strings, so they are matched by identifier and not by
 * index. Choosing a source goes through selectPictureViewWithIdentifier, which fills the page,
 * shows it and remembers the choice; the answer to the folder prompt comes back through
 * openPanelDidEnd. Clicks in the grids leave through the sender. The controller builds the view on
 * first demand and hands it the sender and the canvas source.
 */
#include "CCCatalogPictureView.h"

#include "CCCustomFolderBrowserView.h"
#include "CCEnvironment.h"
#include "CCGeneratorsBrowserView.h"
#include "CCPhotoLibraryBrowserView.h"
#include "CCPictCatalog.h"
#include "NotificationCenter.h"
#include "PhotoLibraryChooser.h"
#include "PhotoLibraryPlaces.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lw {

namespace ps = PictureSources;

CCCatalogPictureView::CCCatalogPictureView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("catalogPictureView"));
    setMinimumSize(80, 50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto *bar = new QHBoxLayout;
    m_importSourcePopup = new QComboBox(this);
    m_importSourcePopup->setObjectName(QStringLiteral("importSourcePopup"));
    m_importSourcePopup->setToolTip(Strings::cc(QStringLiteral("Choose the source for images")));
    m_updateSourceButton = new QPushButton(this);
    m_updateSourceButton->setObjectName(QStringLiteral("updateSourceButton"));
    m_updateSourceButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_updateSourceButton->setToolTip(
        Strings::cc(QStringLiteral("Reload images from the selected source")));
    m_chooseLibraryButton = new QToolButton(this);
    m_chooseLibraryButton->setObjectName(QStringLiteral("chooseLibraryButton"));
    m_chooseLibraryButton->setText(Strings::cc(QStringLiteral("Choose")) + QChar(0x2026));
    m_chooseLibraryButton->setToolTip(Strings::cc(QStringLiteral("Choose where a photo library is")));
    // An icon beside the pop-up, so that a narrow pane keeps the source's name readable.
    m_chooseLibraryButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_chooseLibraryButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_chooseLibraryButton->setPopupMode(QToolButton::InstantPopup);
    auto *libraryMenu = new QMenu(m_chooseLibraryButton);
    // The title is translated with its %1 still in place, so one phrase serves several libraries;
    // the library's name goes in afterwards.
    for (const QString &source : {ps::kPhotos, ps::kiPhoto, ps::kAperture}) {
        const QString title = PhotoLibraryPlaces::isFolder(source)
                                  ? Strings::cc(QStringLiteral("%1 Library")) : Strings::cc(QStringLiteral("%1 Helper"));
        QAction *entry = libraryMenu->addAction(
            title.arg(PhotoLibraryPlaces::libraryName(source)) + QChar(0x2026));
        entry->setObjectName(QStringLiteral("choose-") + source);
        connect(entry, &QAction::triggered, this, [this, source] { chooseLibrary(source); });
    }
    m_chooseLibraryButton->setMenu(libraryMenu);
    bar->addWidget(m_importSourcePopup, 1);
    bar->addWidget(m_chooseLibraryButton);
    bar->addWidget(m_updateSourceButton);
    layout->addLayout(bar);

    // Pages in the order of the source identifiers: iPhoto, aperture, custom, photos, then the
    // generators.
    m_tabView = new QStackedWidget(this);
    m_iPhotoView = new CCiPhotoBrowserView(m_tabView);
    m_apertureView = new CCApertureBrowserView(m_tabView);
    m_customFolderView = new CCCustomFolderBrowserView(m_tabView);
    m_photosView = new CCPhotosBrowserView(m_tabView);
    m_generatorsView = new CCGeneratorsBrowserView(m_tabView);
    // The identifier put on each page is what showPage and identifierOfSelectedPictureView read
    // back. A page without it could be neither found nor reported as the shown source.
    const std::pair<QWidget *, QString> pages[] = {{m_iPhotoView, ps::kiPhoto},
                                                   {m_apertureView, ps::kAperture},
                                                   {m_customFolderView, ps::kCustom},
                                                   {m_photosView, ps::kPhotos},
                                                   {m_generatorsView, ps::kGenerators}};
    for (const auto &[page, identifier] : pages) {
        page->setProperty("identifier", identifier);
        m_tabView->addWidget(page);
    }
    layout->addWidget(m_tabView, 1);

    // Each handler captures its own grid, so pictureClicked looks the index up in the grid that
    // was clicked.
    for (CCPictCatalog *grid : {m_iPhotoView->pictCatalog(), m_apertureView->pictCatalog(),
                                m_customFolderView->pictCatalog(), m_photosView->pictCatalog(),
                                m_generatorsView->pictCatalog()}) {
        connect(grid, &CCPictCatalog::pictureClicked, this,
                [this, grid](int index) { pictureClicked(grid, index); });
    }
    // Choosing an album also makes its library the remembered source, the one the constructor
    // opens next time.
    for (CCPhotoLibraryBrowserView *library : {m_iPhotoView, m_apertureView, m_photosView}) {
        connect(library, &CCPhotoLibraryBrowserView::albumChosen, this, [library] {
            CCEnvironment::setPictureViewItemId(library->property("identifier").toString());
        });
    }
    // m_sender is read at the time of the call. The owner sets it after construction, so a copy
    // taken here would stay empty.
    m_generatorsView->setActionSender([this](const QString &selector) {
        if (m_sender) {
            m_sender(selector, QVariant());
        }
    });
    connect(m_customFolderView, &CCCustomFolderBrowserView::folderEntryChosen, this,
            &CCCatalogPictureView::customFolderPopupAction);
    connect(m_updateSourceButton, &QPushButton::clicked, this,
            &CCCatalogPictureView::updateSource);
    // QComboBox emits activated only for a choice by the user, so setCurrentIndex in showPage or
    // fillSourcePopup does not select a source again.
    connect(m_importSourcePopup, &QComboBox::activated, this, [this](int index) {
        selectPictureViewWithIdentifier(m_importSourcePopup->itemData(index).toString());
    });

    // A library placed anew (here or in the preferences) is offered and read again.
    NotificationCenter::shared().addObserver(
        this, PhotoLibraryPlaces::kPlaceDidChange, nullptr, [this](const Notification &n) {
            fillSourcePopup();
            // The notice's object is the source identifier. libraryView gives null for anything
            // but the three libraries, and then only the pop-up is refreshed.
            if (CCPhotoLibraryBrowserView *library = libraryView(n.object.toString())) {
                library->reloadLibrary();
            }
        });
    // Has to come before the remembered source is tested below, because isSourceShown looks the
    // identifier up in the pop-up.
    fillSourcePopup();
    // A remembered folder that is gone is dropped silently.
    const QString recent = UserDefaults::shared().string(ps::kRecentCustomFolderPath);
    if (!recent.isEmpty() && QFileInfo(recent).isDir()) {
        // Set directly and not through openPanelDidEnd, which would put the remembered position in
        // the outline back to 0.
        m_customFolderDirectory = recent;
        m_customFolderView->setFolderEntries(ps::folderOutline(recent));
    }
    QString identifier = CCEnvironment::pictureViewItemId();
    // A source that is unset or no longer offered gives way to the first library on offer, in the
    // order Photos, iPhoto, Aperture, and to the folder page when there is none.
    if (!isSourceShown(identifier)) {
        identifier = ps::kCustom;
        for (const QString &library : {ps::kPhotos, ps::kiPhoto, ps::kAperture}) {
            if (isSourceShown(library)) {
                identifier = library;
                break;
            }
        }
    }
    // Opening on the folder page never asks for a folder.
    if (identifier == ps::kCustom && m_customFolderDirectory.isEmpty()) {
        // Only the page is shown: selectPictureViewWithIdentifier would call loadCustomDirectory
        // while the folder is empty. The remembered source stays as it was.
        showPage(ps::kCustom);
    } else {
        selectPictureViewWithIdentifier(identifier);
    }
}

CCCatalogPictureView::~CCCatalogPictureView()
{
    // The observer's callback uses this view, so it must be removed before the view is gone.
    NotificationCenter::shared().removeObserversOwnedBy(this);
}

// Maps a source identifier to its library page. Callers also use the null result as the test for a
// source that is not a photo library.
CCPhotoLibraryBrowserView *CCCatalogPictureView::libraryView(const QString &identifier) const
{
    if (identifier == ps::kPhotos) {
        return m_photosView;
    }
    if (identifier == ps::kiPhoto) {
        return m_iPhotoView;
    }
    if (identifier == ps::kAperture) {
        return m_apertureView;
    }
    return nullptr;
}

CCPictCatalog *CCCatalogPictureView::shownCatalog() const
{
    const QString shown = identifierOfSelectedPictureView();
    if (CCPhotoLibraryBrowserView *library = libraryView(shown)) {
        return library->pictCatalog();
    }
    if (shown == ps::kGenerators) {
        return m_generatorsView->pictCatalog();
    }
    // What is neither a library nor the generators is the folder page.
    return m_customFolderView->pictCatalog();
}

void CCCatalogPictureView::fillSourcePopup()
{
    // Clearing and refilling moves the current entry; with signals blocked no listener takes that
    // for a change of source.
    const QSignalBlocker block(m_importSourcePopup);
    m_importSourcePopup->clear();
    const struct {
        const QString &identifier;
        const char *title;
        CCPhotoLibraryBrowserView::Library library;
    } libraries[] = {
        {ps::kPhotos, "Photos", CCPhotoLibraryBrowserView::Library::Photos},
        {ps::kiPhoto, "iPhoto", CCPhotoLibraryBrowserView::Library::iPhoto},
        {ps::kAperture, "Aperture", CCPhotoLibraryBrowserView::Library::Aperture},
    };
    for (const auto &library : libraries) {
        if (CCPhotoLibraryBrowserView::isConfigured(library.library)) {
            m_importSourcePopup->addItem(QString::fromLatin1(library.title), library.identifier);
        }
    }
    m_importSourcePopup->addItem(Strings::cc(QStringLiteral("Custom Folder")), ps::kCustom);
    m_importSourcePopup->addItem(Strings::cc(QStringLiteral("Generators")), ps::kGenerators);
    // Goes back to the entry of the page on show. findData gives -1 when that source is no longer
    // offered, and max turns this into entry 0, so the pop-up is not left blank.
    const int shown = m_importSourcePopup->findData(identifierOfSelectedPictureView());
    m_importSourcePopup->setCurrentIndex(std::max(shown, 0));
}

// The pop-up itself is the record of what is offered, so the answer is as fresh as the last
// fillSourcePopup.
bool CCCatalogPictureView::isSourceShown(const QString &identifier) const
{
    return !identifier.isEmpty() && m_importSourcePopup->findData(identifier) >= 0;
}

// Moves the page stack and the pop-up together, but neither loads pictures nor remembers the
// source; callers do that. An identifier unknown to either of them leaves that one unchanged.
void CCCatalogPictureView::showPage(const QString &identifier)
{
    for (int i = 0; i < m_tabView->count(); ++i) {
        if (m_tabView->widget(i)->property("identifier").toString() == identifier) {
            m_tabView->setCurrentIndex(i);
        }
    }
    const QSignalBlocker block(m_importSourcePopup);
    const int entry = m_importSourcePopup->findData(identifier);
    if (entry >= 0) {
        m_importSourcePopup->setCurrentIndex(entry);
    }
}

void CCCatalogPictureView::selectPictureViewWithIdentifier(const QString &identifier)
{
    if (!isSourceShown(identifier)) {
        return;
    }
    if (CCPhotoLibraryBrowserView *library = libraryView(identifier)) {
        library->showRecentAlbum();
        showPage(identifier);
    } else if (identifier == ps::kGenerators) {
        // Listed once; the depots' notices and the update button list them again.
        if (!m_generatorsView->isLoaded()) {
            m_generatorsView->loadPictures(true, false);
        }
        showPage(identifier);
        // Asks the canvas source afresh, so that the generators page starts from the present
        // selection.
        selectionChanged();
    } else {
        // Without a folder the prompt is opened and openPanelDidEnd lists the answer; with one,
        // its remembered entry is listed. The folder page is shown in both cases, even if the
        // prompt is cancelled.
        if (m_customFolderDirectory.isEmpty()) {
            loadCustomDirectory();
        } else {
            selectCustomFolderPopup();
        }
        showPage(ps::kCustom);
    }
    // Reached only by a source on offer, so a refused identifier does not replace the remembered
    // one.
    CCEnvironment::setPictureViewItemId(identifier);
}

QString CCCatalogPictureView::identifierOfSelectedPictureView() const
{
    QWidget *page = m_tabView->currentWidget();
    return page ? page->property("identifier").toString() : QString();
}

// Refills the pop-up first, so that isSourceShown judges a library by the present settings. On the
// folder page, updating means choosing again: the current folder is handed to the prompt.
void CCCatalogPictureView::updateSource()
{
    const QString shown = identifierOfSelectedPictureView();
    fillSourcePopup();
    CCPhotoLibraryBrowserView *library = libraryView(shown);
    if (library && isSourceShown(shown)) {
        library->reloadLibrary();
        library->showRecentAlbum();
        showPage(shown);
    } else if (shown == ps::kGenerators) {
        m_generatorsView->loadPictures(true, true);
    } else {
        // A library whose setting went away, or the folder page: choose a folder.
        showPage(ps::kCustom);
        loadCustomDirectory();
    }
}

void CCCatalogPictureView::chooseLibrary(const QString &identifier)
{
    if (m_asking || !libraryView(identifier)) {
        return; // one panel at a time
    }
    // Set before the panel opens, so that an answer given within the call can clear it. Setting it
    // afterwards would leave the flag on and block later panels.
    m_asking = true;
    // The answer may come after the pane was destroyed; the QPointer is null then and the answer
    // is dropped.
    QPointer<CCCatalogPictureView> self(this);
    choosePhotoLibrary(window(), identifier, [self, identifier](bool chosen) {
        if (!self) {
            return;
        }
        self->m_asking = false;
        if (!chosen) {
            return;
        }
        // The new place's notice has listed the source and read the library.
        self->libraryView(identifier)->showRecentAlbum();
        self->showPage(identifier);
        CCEnvironment::setPictureViewItemId(identifier);
    });
}

// Shares m_asking with chooseLibrary, so a folder prompt and a library panel exclude each other.
// Here openPanelDidEnd clears the flag.
void CCCatalogPictureView::loadCustomDirectory()
{
    if (m_asking) {
        return; // one panel at a time
    }
    m_asking = true;
    QPointer<CCCatalogPictureView> self(this);
    PictureFolderPrompt::shared().askPictureFolder(
        window(), m_customFolderDirectory, [self](const PictureFolderPrompt::Choice &choice) {
            if (self) {
                self->openPanelDidEnd(choice);
            }
        });
}

// A cancelled prompt keeps the folder and its pictures. A confirmed one empties the page before
// the new folder is looked at, so an empty or unusable choice leaves no folder set, while the path
// stored in the defaults stays.
void CCCatalogPictureView::openPanelDidEnd(const PictureFolderPrompt::Choice &choice)
{
    m_asking = false;
    if (!choice.confirmed) {
        return;
    }
    m_customFolderDirectory.clear();
    m_customFolderView->setFolderEntries({});
    m_customFolderView->changeBySearch({}, QString());
    if (choice.folder.isEmpty()) {
        return;
    }
    if (!QFileInfo(choice.folder).isDir()) {
        qWarning().noquote() << QStringLiteral("'%1' is not a folder").arg(choice.folder);
        return;
    }
    m_customFolderDirectory = choice.folder;
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setString(ps::kRecentCustomFolderPath, m_customFolderDirectory);
    // A new folder opens on itself, not on the position chosen in the last folder.
    defaults.setInteger(ps::kRecentCustomFolderCategory, 0);
    defaults.save();
    // The outline must be in place before the next call, which picks from folderEntries. With the
    // position just stored as 0 it lists the first entry.
    m_customFolderView->setFolderEntries(ps::folderOutline(m_customFolderDirectory));
    selectCustomFolderPopup();
}

void CCCatalogPictureView::selectCustomFolderPopup()
{
    const qsizetype count = m_customFolderView->folderEntries().size();
    // Besides having nothing to list, an empty outline would give the clamp below an upper bound
    // of -1, under its lower bound.
    if (count == 0) {
        return;
    }
    const qint64 stored = UserDefaults::shared().integer(ps::kRecentCustomFolderCategory, 0);
    // The outline may have shrunk since the position was stored: a stored 7 with 4 entries becomes
    // 3, the last one.
    customFolderPopupAction(int(std::clamp<qint64>(stored, 0, count - 1)));
}

// Serves both the user's choice in the folder list and the remembered position. It stores the
// position that selectCustomFolderPopup reads later; a position outside the outline changes
// nothing.
void CCCatalogPictureView::customFolderPopupAction(int position)
{
    const QList<ps::FolderEntry> &entries = m_customFolderView->folderEntries();
    if (position < 0 || position >= entries.size()) {
        return;
    }
    UserDefaults &defaults = UserDefaults::shared();
    const QString folder = entries.at(position).path;
    m_customFolderView->changeBySearch(
        ps::folderPictureItems(folder, defaults.boolean(ps::kOpenRecursivelyFolders, false)),
        folder);
    m_customFolderView->setCurrentEntry(position);
    defaults.setInteger(ps::kRecentCustomFolderCategory, position);
    defaults.save();
    showPage(ps::kCustom);
    CCEnvironment::setPictureViewItemId(ps::kCustom);
}

// The canvas is fetched at each call and not kept. With no source set, the generators page is
// given null, meaning no canvas.
void CCCatalogPictureView::selectionChanged()
{
    m_generatorsView->updateWithCoreView(m_coreView ? m_coreView() : nullptr);
}

// Sends the picture's reference under "imageName". Without a sender, or with an index outside the
// grid, the click has no effect.
void CCCatalogPictureView::pictureClicked(CCPictCatalog *grid, int index)
{
    if (!m_sender || index < 0 || index >= grid->imagesCount()) {
        return;
    }
    m_sender(QStringLiteral("replaceImage:"),
             QVariantMap{{QStringLiteral("imageName"), grid->picture(index).reference}});
}

// Both callables are kept here because the view is built later, and may be built more than once.
CCCatalogPictureController::CCCatalogPictureController(
    CCCatalogPictureView::ActionSender sender, CCCatalogPictureView::CoreViewSource coreView)
    : m_sender(std::move(sender)), m_coreView(std::move(coreView))
{
}

// m_view is null until view() has run, and again once the widget is deleted elsewhere; a change in
// that time needs no forwarding, as view() reports the selection itself.
void CCCatalogPictureController::selectionChanged()
{
    if (m_view) {
        m_view->selectionChanged();
    }
}

// Builds the pane at the first call and returns the same one while it lives. If its parent deleted
// it, the QPointer is null and a new pane is built.
QWidget *CCCatalogPictureController::view()
{
    if (!m_view) {
        m_view = new CCCatalogPictureView;
        m_view->setActionSender(m_sender);
        m_view->setCoreViewSource(m_coreView);
        // The constructor may already have opened the generators page, before a canvas source was
        // set, and so reported no canvas. This repeats the report with the real one.
        m_view->selectionChanged();
    }
    return m_view;
}

// Without a view the request is dropped, not kept for later; a new view opens on the source
// remembered by CCEnvironment.
void CCCatalogPictureController::selectSubViewWithIdentifier(const QString &identifier)
{
    if (m_view) {
        m_view->selectPictureViewWithIdentifier(identifier);
    }
}

QString CCCatalogPictureController::subViewIdentifier() const
{
    return m_view ? m_view->identifierOfSelectedPictureView() : QString();
}

} // namespace lw
