/*
 * Shows a photo library as an album outline beside a photo grid and writes what the user picks
 * into the window's selected components. A command selector enters at performAction, which
 * prepares the dialog, presents it as a sheet and, on result 1, turns the chosen records into
 * strings. Inside, a load or refill rebuilds the outline, the outline's selection decides what the
 * grid lists, and the grid's selection decides whether Choose is enabled. _isUpdating and
 * _isUpdatingTreeView silence that chain during a rebuild and must be cleared before the final
 * listing. Album positions and layout live in UserDefaults; ReaderMode guards the shared iPhoto
 * mode.
 */
#include "CCiPhotoImportDialog.h"

#include "CCHelpButton.h"
#include "CCMainWindowController.h"
#include "CCPhotoLibraryBrowserView.h"
#include "CCPhotos.h"
#include "CCiPhoto.h"
#include "DocumentWindow.h"
#include "IArrayController.h"
#include "ModalPresenter.h"
#include "WindowFrame.h"
#include "PhotoAlbumTree.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lw {

namespace {

// The index role holds what the source's indexOfAlbum returned; a negative value marks a row that
// lists no photos. The id role is set just for albums with a numeric AlbumId, so readers test
// isValid() first.
constexpr int kAlbumIndexRole = Qt::UserRole;
constexpr int kAlbumIdRole = Qt::UserRole + 1;

const QString kOpenIPhotoPaths = QStringLiteral("openIPhotoImagePathesSelect:");
const QString kOpenAperturePaths = QStringLiteral("openApertureImagePathesSelect:");
const QString kOpenIPhotoTitles = QStringLiteral("openIPhotoImageNamesSelect:");
const QString kOpenApertureTitles = QStringLiteral("openApertureImageNamesSelect:");
const QString kOpenPhotosPaths = QStringLiteral("openPhotosImagePathesSelect:");
const QString kOpenPhotosTitles = QStringLiteral("openPhotosImageNamesSelect:");

// Index and parent keys work as pairs. For an album inside a folder the index counts rows from the
// parent's row and the parent key holds the parent's AlbumId; for a top-level album the index is
// the plain row and the parent is -1. Aperture has a single key with a plain row.
const QString kMediaIndexKey = QStringLiteral("RZCurrentiPhotoMediaAlbumIndex");
const QString kMediaParentKey = QStringLiteral("RZParentForCurrentiPhotoMediaAlbumId");
const QString kVideoIndexKey = QStringLiteral("RZCurrentiPhotoVideoAlbumIndex");
const QString kVideoParentKey = QStringLiteral("RZParentForCurrentiPhotoVideoAlbumId");
const QString kPhotosVideoIndexKey = QStringLiteral("RZCurrentPhotosVideoAlbumIndex");
const QString kPhotosVideoParentKey = QStringLiteral("RZParentForCurrentPhotosVideoAlbumId");
const QString kPhotoHelpPage = QStringLiteral("import_photo.html");
const QString kVideoHelpPage = QStringLiteral("import_video.html");
const QString kApertureRowKey = QStringLiteral("CurrentApertureAlbum");
const QString kPhotosIndexKey = QStringLiteral("RZCurrentPhotosMediaAlbumIndex");
const QString kPhotosParentKey = QStringLiteral("RZParentForCurrentPhotosMediaAlbumId");

// One flag for each library and mode, shared by all dialogs of the process. While a flag is true,
// outlineSelectionDidChange lists photos but stores no position; the first fillAlbumOutlineView
// clears it.
bool g_firstiPhotoStartForMedia = true;
bool g_firstApertureStart = true;
bool g_firstPhotosStartForMedia = true;
bool g_firstiPhotoStartForVideo = true;
bool g_firstPhotosStartForVideo = true;

std::unique_ptr<PhotoLibrarySource> sharedSource(PhotoLibrarySource::Kind kind)
{
    switch (kind) {
    case PhotoLibrarySource::Kind::IPhoto:
        return std::make_unique<IPhotoLibrarySource>();
    case PhotoLibrarySource::Kind::Aperture:
        return std::make_unique<ApertureLibrarySource>();
    // Photos leaves the switch and is served by the return below, so the function returns a source
    // on every path.
    case PhotoLibrarySource::Kind::Photos:
        break;
    }
    return std::make_unique<PhotosLibrarySource>();
}

} // namespace

bool CCiPhotoAlbumOutlineView::event(QEvent *event)
{
    // Claim the key before the window's Select All command sees it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then turns into selectAllPhotos.
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void CCiPhotoAlbumOutlineView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        // The base class is not called for this key, because it would select every album in the
        // outline.
        emit selectAllPhotos();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

CCiPhotoImportDialog::CCiPhotoImportDialog(Kind kind, QWidget *parent,
                                           std::unique_ptr<PhotoLibrarySource> source)
    : QDialog(parent), m_kind(kind), m_source(source ? std::move(source) : sharedSource(kind))
{
    // Indexed by the numeric value of kind, so the order of the names has to follow the order of
    // the enum.
    const char *names[] = {"iPhoto", "Aperture", "Photos"};
    const QString name = QLatin1String(names[int(kind)]);
    setObjectName(name + QStringLiteral("ImportDialog"));
    setWindowTitle(name);
    _splitView = new QSplitter(Qt::Horizontal, this);
    _splitView->setHandleWidth(1);
    _albumOutlineView = new CCiPhotoAlbumOutlineView(_splitView);
    _albumOutlineView->setColumnCount(1);
    _albumOutlineView->setHeaderLabels({Strings::cc(QStringLiteral("Albums"))});
    _albumOutlineView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Long album names keep their start and their end.
    _albumOutlineView->setTextElideMode(Qt::ElideMiddle);
    _albumOutlineView->setStyleSheet(
        QStringLiteral("QTreeWidget { background: rgb(209, 215, 226); }"));
    // The catalogue gets a plain pointer to the source; ownership stays with m_source.
    _pictCatalog = new CCiPhotoCatalogForDialog(m_source.get(), _splitView);
    // Adding the outline first and the catalogue second fixes their splitter positions as 0 and 1,
    // which the stretch, size and collapse calls below and the saved split rely on.
    _splitView->addWidget(_albumOutlineView);
    _splitView->addWidget(_pictCatalog);
    _splitView->setStretchFactor(1, 1);
    _splitView->setSizes({180, 520});
    // The pictures are what the dialog is for: their side never closes.
    _splitView->setCollapsible(1, false);

    _labelSelect = new QLabel(labelSelectTextValue(), this);
    _searchTextField = new QLineEdit(this);
    _searchTextField->setPlaceholderText(Strings::cc(QStringLiteral("Search")));
    _searchTextField->setClearButtonEnabled(true);
    _btnUpdate = new QPushButton(Strings::cc(QStringLiteral("Update")), this);
    _btnCancel = new QPushButton(Strings::cc(QStringLiteral("Cancel")), this);
    _btnImport = new QPushButton(Strings::cc(QStringLiteral("Choose")), this);
    _btnImport->setDefault(true);
    _btnImport->setEnabled(false);
    _helpButton = new CCHelpButton(kPhotoHelpPage, this);

    auto *top = new QHBoxLayout;
    top->addWidget(_labelSelect, 1);
    top->addWidget(_searchTextField);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_helpButton);
    buttons->addWidget(_btnUpdate);
    buttons->addStretch(1);
    buttons->addWidget(_btnCancel);
    buttons->addWidget(_btnImport);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(_splitView, 1);
    layout->addLayout(buttons);
    // The first size too fits the screen (at 200 % on a small one it would not).
    WindowFrame::resizeWithinScreen(*this, QSize(760, 520));

    connect(_albumOutlineView, &CCiPhotoAlbumOutlineView::selectAllPhotos, this,
            &CCiPhotoImportDialog::selectAllPhotos);

    connect(_btnImport, &QPushButton::clicked, this, &CCiPhotoImportDialog::btnImport);
    connect(_btnCancel, &QPushButton::clicked, this, &CCiPhotoImportDialog::btnOK);
    connect(_btnUpdate, &QPushButton::clicked, this, &CCiPhotoImportDialog::updateSource);
    connect(_searchTextField, &QLineEdit::textChanged, this, &CCiPhotoImportDialog::setFilter);
    connect(_albumOutlineView, &QTreeWidget::itemSelectionChanged, this,
            &CCiPhotoImportDialog::outlineSelectionDidChange);
    connect(_albumOutlineView, &QTreeWidget::itemCollapsed, this,
            &CCiPhotoImportDialog::itemCollapsed);
    // A click in the outline drops the photo selection.
    connect(_albumOutlineView, &QTreeWidget::itemPressed, this, [this] {
        // A press also arrives for an album that is already selected, when itemSelectionChanged
        // stays silent, so the photo selection is dropped in that case too.
        if (_pictCatalog->numberOfImages() > 0) {
            _pictCatalog->clearSelection();
        }
    });
    connect(_pictCatalog, &CatalogGridView::selectionChanged, this,
            &CCiPhotoImportDialog::updateControls);
    // Comes last because it needs the finished splitter and has to override the default size and
    // split set above.
    restoreDialogPosition();
}

CCiPhotoImportDialog::~CCiPhotoImportDialog() = default;

QString CCiPhotoImportDialog::importSourceID() const
{
    const QString mode = _isShowVideoOnly ? QStringLiteral("video ") : QStringLiteral("photo ");
    switch (m_kind) {
    case Kind::IPhoto:
        return mode + QStringLiteral("iPhoto");
    case Kind::Aperture:
        return QStringLiteral("photo aperture");
    case Kind::Photos:
        break;
    }
    return mode + QStringLiteral("photos");
}

void CCiPhotoImportDialog::setShowVideoOnly(bool videosOnly)
{
    // Keeps _isShowVideoOnly false for Aperture, so code that branches on the flag alone takes the
    // photo path for it.
    if (m_kind == Kind::Aperture) {
        return;
    }
    _isShowVideoOnly = videosOnly;
    _helpButton->setPageName(videosOnly ? kVideoHelpPage : kPhotoHelpPage);
}

// Scope guard around the iPhoto reader's global mode. m_previous is read in the initializer list,
// before the body changes the mode. Guards may nest: with the shared mode false and a video sheet,
// loadData's guard saves false and sets true, the one in fillAlbumOutlineView saves true and puts
// true back, and the outer one finally restores false.
CCiPhotoImportDialog::ReaderMode::ReaderMode(const CCiPhotoImportDialog &dialog)
    : m_active(dialog.m_kind == Kind::IPhoto), m_previous(CCiPhoto::isShowVideoOnly())
{
    if (m_active) {
        CCiPhoto::setShowVideoOnly(dialog._isShowVideoOnly);
    }
}

CCiPhotoImportDialog::ReaderMode::~ReaderMode()
{
    // The pictures pane and the other sheets read the shared reader too: the mode is put back.
    if (m_active) {
        CCiPhoto::setShowVideoOnly(m_previous);
    }
}

QString CCiPhotoImportDialog::labelSelectTextValue() const
{
    return Strings::cc(QStringLiteral("Select Albums or Photos to merge."));
}

void CCiPhotoImportDialog::resetFirstStartForTesting()
{
    g_firstiPhotoStartForVideo = true;
    g_firstPhotosStartForVideo = true;
    g_firstiPhotoStartForMedia = true;
    g_firstApertureStart = true;
    g_firstPhotosStartForMedia = true;
}

// Returns a reference to the process-wide flag, so fillAlbumOutlineView can clear it by assignment
// even though this method is const.
bool &CCiPhotoImportDialog::firstStartFlag() const
{
    switch (m_kind) {
    case Kind::IPhoto:
        return _isShowVideoOnly ? g_firstiPhotoStartForVideo : g_firstiPhotoStartForMedia;
    case Kind::Aperture:
        return g_firstApertureStart;
    case Kind::Photos:
        break;
    }
    return _isShowVideoOnly ? g_firstPhotosStartForVideo : g_firstPhotosStartForMedia;
}

void CCiPhotoImportDialog::prepareForShowing()
{
    if (m_loading) {
        return; // the running load fills the sheet when it ends
    }
    // _bLaunched is set when a load starts, whatever its outcome. After a failed read a later
    // showing therefore just refills from the source, and Update is the way to read again.
    if (!_bLaunched) {
        loadData();
        return;
    }
    // Refilling without a read still matters: the video mode or the stored album may have changed
    // since the last showing.
    fillAlbumOutlineView();
    updateControls();
    updateFilteredAll();
}

void CCiPhotoImportDialog::updateSource()
{
    loadData();
}

void CCiPhotoImportDialog::loadData()
{
    const ReaderMode mode(*this);
    // Photos is read on a worker thread and finishes in finishLoad. The other two libraries are
    // read right here, so the call returns with the outline already filled.
    if (m_kind == Kind::Photos) {
        loadInBackground();
        return;
    }
    _isUpdating = true;
    _bLaunched = true;
    _bImported = m_source->reloadData();
    // Has to be cleared before the outline is filled, since updateFilteredAll returns at once
    // while it is set and the grid would stay unlisted.
    _isUpdating = false;
    fillAlbumOutlineView();
    updateFilteredAll();
    updateControls();
}

void CCiPhotoImportDialog::loadInBackground()
{
    if (m_loading) {
        return; // Update while the helper still runs: that load's answer is the new one
    }
    m_loading = true;
    // Set before the outline is cleared, so that a selection signal from clear() neither lists
    // photos nor overwrites the stored album position.
    _isUpdating = true;
    _bLaunched = true;
    _albumOutlineView->clear();
    _pictCatalog->clearMatrix();
    _labelSelect->setText(Strings::cc(QStringLiteral("Loading the Photos library…")));
    _btnUpdate->setEnabled(false);
    // With m_loading set, this disables Choose for the duration of the load.
    updateControls();

    // The helper may take up to its time-out: it runs beside the GUI thread on a reader of its
    // own, and only the answer is handed back here.
    auto *photos = static_cast<PhotosLibrarySource *>(m_source.get());
    // Shared by the worker and the finished handler, so it outlives whichever ends first. The
    // worker writes it and the handler reads it after the thread's run has ended, so no lock is
    // needed. The worker itself captures no pointer to the dialog.
    auto result = std::make_shared<PhotosLibrarySource::LoadResult>();
    QThread *thread = QThread::create(
        [helper = photos->helperPath(), result, stop = PhotosLibrarySource::runnerStopCheck()] {
            *result = PhotosLibrarySource::load(helper, CCPhotos::kDefaultTimeoutMs, stop);
        });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Dropped when the dialog goes first; the thread then ends on its own.
    connect(thread, &QThread::finished, this,
            [this, photos, result] { finishLoad(photos->adopt(*result)); });
    // Started after the connections, so even a very quick load cannot finish unnoticed. The
    // finished signal comes from the worker thread while the dialog lives in the GUI thread, so Qt
    // queues the handler and adopt and finishLoad run on the GUI side.
    thread->start();
}

void CCiPhotoImportDialog::finishLoad(bool ok)
{
    // Both flags are cleared before the refill: updateFilteredAll does nothing while _isUpdating
    // is set, and updateControls keeps Choose disabled while m_loading is.
    m_loading = false;
    _isUpdating = false;
    _bImported = ok;
    _btnUpdate->setEnabled(true);
    // The reason can be long (a path): the line stays short, the tip carries it.
    _labelSelect->setText(
        ok ? labelSelectTextValue()
           : Strings::cc(QStringLiteral("The Photos library could not be read.")));
    _labelSelect->setToolTip(ok ? QString() : m_source->lastError());
    fillAlbumOutlineView();
    updateFilteredAll();
    updateControls();
    emit libraryLoaded(ok);
}

// Adds the albums depth first, calling itself for each album's "Folders" entries; a null parent
// puts the items at the top level. An album with two such entries gets a folder icon and two child
// rows, one with an empty list gets a file icon.
void CCiPhotoImportDialog::addAlbumItems(QTreeWidgetItem *parent, const QList<PropertyList> &albums)
{
    for (const PropertyList &album : albums) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(_albumOutlineView);
        const int index = m_source->indexOfAlbum(album);
        item->setData(0, kAlbumIndexRole, index);
        // An album the source cannot place stays in the tree without a name, and updateFilteredAll
        // skips it.
        if (index >= 0) {
            item->setText(0, album.value(QStringLiteral("AlbumName")).toString());
        }
        if (const std::optional<double> id =
                photoalbums::numericValue(album.value(QStringLiteral("AlbumId")))) {
            item->setData(0, kAlbumIdRole, qint64(*id));
        }
        const PropertyList folders = album.value(QStringLiteral("Folders"));
        item->setIcon(0, style()->standardIcon(folders.size() > 0 ? QStyle::SP_DirIcon
                                                                   : QStyle::SP_FileIcon));
        addAlbumItems(item, folders.items());
    }
}

// Walks the tree from top to bottom and counts items whose ancestors are all expanded. With A
// holding two children and B after it, B is row 1 while A is collapsed and row 3 once A is
// expanded. An item under a collapsed ancestor gives -1, so rows are valid just until the next
// expand or collapse.
int CCiPhotoImportDialog::rowForItem(const QTreeWidgetItem *item) const
{
    int row = 0;
    for (QTreeWidgetItemIterator it(_albumOutlineView); *it; ++it) {
        bool shown = true;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent()) {
            shown = shown && up->isExpanded();
        }
        if (!shown) {
            continue;
        }
        if (*it == item) {
            return row;
        }
        ++row;
    }
    return -1;
}

// Reverse of rowForItem, which it calls for each item in turn, so the cost grows with the square
// of the tree size. A row past the last visible one gives null, and fillAlbumOutlineView then
// falls back to the first album.
QTreeWidgetItem *CCiPhotoImportDialog::itemAtRow(int row) const
{
    for (QTreeWidgetItemIterator it(_albumOutlineView); *it; ++it) {
        if (rowForItem(*it) == row) {
            return *it;
        }
    }
    return nullptr;
}

// Searches collapsed branches as well, so the item found need not have a visible row.
QTreeWidgetItem *CCiPhotoImportDialog::itemForAlbumIndex(int index) const
{
    for (QTreeWidgetItemIterator it(_albumOutlineView); *it; ++it) {
        if ((*it)->data(0, kAlbumIndexRole).toInt() == index) {
            return *it;
        }
    }
    return nullptr;
}

void CCiPhotoImportDialog::fillAlbumOutlineView()
{
    // Keeps the selection changes caused by clearing and filling from listing photos or replacing
    // the stored position before it has been used.
    _isUpdatingTreeView = true;
    const ReaderMode mode(*this);
    UserDefaults &defaults = UserDefaults::shared();
    // With nothing stored both stay 0, which leads to the first row when the library has no album
    // with id 0.
    qint64 index = 0;
    qint64 parentId = 0;
    const QString indexKey = _isShowVideoOnly ? kVideoIndexKey : kMediaIndexKey;
    const QString parentKey = _isShowVideoOnly ? kVideoParentKey : kMediaParentKey;
    if (m_kind == Kind::IPhoto && defaults.contains(indexKey)) {
        index = defaults.integer(indexKey);
        parentId = defaults.contains(parentKey) ? defaults.integer(parentKey) : 0;
    } else if (m_kind == Kind::Aperture && defaults.contains(kApertureRowKey)) {
        index = defaults.integer(kApertureRowKey);
    }
    // The Photos sheet keeps its album but always opens on the first row.
    _albumOutlineView->clear();
    addAlbumItems(nullptr, m_source->albumsTree());
    // Cleared before the closing outlineSelectionDidChange call, which would otherwise skip
    // storing the position.
    firstStartFlag() = false;
    if (m_source->albumsCount() > 0) {
        // -1 marks a stored top-level album, whose index is already a plain row.
        if (m_kind == Kind::IPhoto && parentId != -1) {
            const PropertyList parent = m_source->albumById(parentId);
            if (QTreeWidgetItem *item =
                    parent.isNull() ? nullptr : itemForAlbumIndex(m_source->indexOfAlbum(parent))) {
                // New items start collapsed, so the parent is opened before itemAtRow looks for
                // its child. With a stored index of 2 and the parent at row 3, index becomes 5,
                // the parent's second child if the first has no open rows of its own.
                item->setExpanded(true);
                index += rowForItem(item);
            }
        }
        QTreeWidgetItem *chosen = m_kind == Kind::Photos ? nullptr : itemAtRow(int(index));
        // Covers the Photos sheet as well as a stored row that the library no longer has.
        if (!chosen) {
            chosen = _albumOutlineView->topLevelItem(0);
        }
        _albumOutlineView->clearSelection();
        if (chosen) {
            // The chosen item is made both current and selected, because outlineSelectionDidChange
            // takes the current item just when it is also selected.
            _albumOutlineView->setCurrentItem(chosen);
            chosen->setSelected(true);
            _albumOutlineView->scrollToItem(chosen);
        }
        _pictCatalog->clearSelection();
        _albumOutlineView->setFocus();
    } else {
        _albumOutlineView->clearSelection();
        _pictCatalog->clearMatrix();
    }
    // Cleared before the call below, which returns at once while the flag is set.
    _isUpdatingTreeView = false;
    // The selection made above is the current position again.
    outlineSelectionDidChange();
}

void CCiPhotoImportDialog::updateFilteredAll()
{
    if (_isUpdatingTreeView || _isUpdating) {
        return;
    }
    // Several albums can be selected at once. With none selected the list stays empty and is still
    // passed on, so the grid follows the outline in that case too.
    std::vector<int> indexes;
    for (QTreeWidgetItem *item : _albumOutlineView->selectedItems()) {
        const int index = item->data(0, kAlbumIndexRole).toInt();
        if (index >= 0) {
            indexes.push_back(index);
        }
    }
    const ReaderMode mode(*this);
    _pictCatalog->changeAlbum(indexes, _filterString, _isShowVideoOnly);
    updateControls();
}

void CCiPhotoImportDialog::updateControls()
{
    _btnImport->setEnabled(!m_loading && m_source->albumsCount() > 0 &&
                           _pictCatalog->selectedPhotoCount() > 0);
}

void CCiPhotoImportDialog::outlineSelectionDidChange()
{
    if (_isUpdating || _isUpdatingTreeView) {
        return;
    }
    updateFilteredAll();
    // Checked after the listing, so the grid follows the selection even when the position is not
    // yet stored.
    if (firstStartFlag()) {
        return;
    }
    // The current item can be unselected, for instance after a Ctrl-click that takes it out of the
    // selection; the first selected album is then stored instead.
    QTreeWidgetItem *album = _albumOutlineView->currentItem();
    if (!album || !album->isSelected()) {
        const QList<QTreeWidgetItem *> selected = _albumOutlineView->selectedItems();
        album = selected.isEmpty() ? nullptr : selected.first();
    }
    UserDefaults &defaults = UserDefaults::shared();
    if (m_kind == Kind::Aperture) {
        defaults.setInteger(kApertureRowKey, album ? rowForItem(album) : -1);
        defaults.save();
        return;
    }
    // With no album selected, the iPhoto and Photos sheets keep the position stored before,
    // whereas Aperture stores -1 above.
    if (!album) {
        return;
    }
    QTreeWidgetItem *parent = album->parent();
    const int row = rowForItem(album);
    const bool photos = m_kind == Kind::Photos;
    const QString indexKey = photos ? (_isShowVideoOnly ? kPhotosVideoIndexKey : kPhotosIndexKey)
                                    : (_isShowVideoOnly ? kVideoIndexKey : kMediaIndexKey);
    const QString parentKey = photos
                                  ? (_isShowVideoOnly ? kPhotosVideoParentKey : kPhotosParentKey)
                                  : (_isShowVideoOnly ? kVideoParentKey : kMediaParentKey);
    // An album at row 5 under a parent at row 3 is stored as 2, and fillAlbumOutlineView adds the
    // parent's row back for iPhoto. Counting from the parent keeps the value usable when the rows
    // above the parent change.
    defaults.setInteger(indexKey, parent ? row - rowForItem(parent) : row);
    defaults.setInteger(parentKey,
                        parent && parent->data(0, kAlbumIdRole).isValid()
                            ? parent->data(0, kAlbumIdRole).toLongLong()
                            : -1);
    defaults.save();
}

// Moves the selection to the collapsed item when all selected albums lie below it, because hidden
// rows have no row number to store. If the collapsed item itself or an album elsewhere is
// selected, nothing changes. With no selection at all, the loop finds no objection and the
// collapsed item becomes selected.
void CCiPhotoImportDialog::itemCollapsed(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *selected : _albumOutlineView->selectedItems()) {
        bool inside = false;
        for (QTreeWidgetItem *up = selected->parent(); up && !inside; up = up->parent()) {
            inside = up == item;
        }
        if (!inside) {
            return; // a selected row outside the collapsed run stays as it is
        }
    }
    _albumOutlineView->clearSelection();
    _albumOutlineView->setCurrentItem(item);
    item->setSelected(true);
}

void CCiPhotoImportDialog::setFilter(const QString &filter)
{
    // Stored before the listing, so text typed during a load is not lost: updateFilteredAll
    // returns early then, and the listing at the end of the load uses it.
    _filterString = filter;
    updateFilteredAll();
}

void CCiPhotoImportDialog::selectAllPhotos()
{
    const ReaderMode mode(*this);
    _pictCatalog->selectAll();
    _pictCatalog->scrollToIndex(0);
    updateControls();
}

PhotoLibraryGrid::Records CCiPhotoImportDialog::getData() const
{
    // The guard is destroyed after the return value has been built, so the records are read in
    // this sheet's mode. The two getters below work the same way.
    const ReaderMode mode(*this);
    return _pictCatalog->getImageNames();
}

PhotoLibraryGrid::Records CCiPhotoImportDialog::getImagesDictionary() const
{
    const ReaderMode mode(*this);
    return _pictCatalog->getImagesDictionary();
}

QStringList CCiPhotoImportDialog::selectedImageKeys() const
{
    const ReaderMode mode(*this);
    return _pictCatalog->selectedImageKeys();
}

void CCiPhotoImportDialog::btnImport()
{
    // Repeats the conditions of the Choose button because this method is public and can be called
    // without it.
    if (m_loading || _pictCatalog->selectedPhotoCount() == 0) {
        return; // nothing picked: Choose does not merge the whole grid
    }
    saveDialogPosition();
    _wasLaunched = true;
    (_isShowVideoOnly ? _wasLaunchedForVideo : _wasLaunchedForMedia) = true;
    hide();
    // 1 is the result on which performAction's callback goes on to read the selection.
    done(1);
}

void CCiPhotoImportDialog::btnOK()
{
    saveDialogPosition();
    hide();
    done(0);
}

void CCiPhotoImportDialog::closeEvent(QCloseEvent *event)
{
    // Ends like Cancel, but leaves the stored size and split as they were.
    done(0);
    event->accept();
}

// One key for each library; photo and video mode share the same layout.
QString CCiPhotoImportDialog::positionKey() const
{
    switch (m_kind) {
    case Kind::IPhoto:
        return QStringLiteral("iPhotoImportDialogPosition");
    case Kind::Aperture:
        return QStringLiteral("ApertureImportDialogPosition");
    case Kind::Photos:
        break;
    }
    return QStringLiteral("PhotosImportDialogPosition");
}

void CCiPhotoImportDialog::saveDialogPosition()
{
    // value() gives 0 for a missing pane, so all four entries are written in any case.
    // restoreDialogPosition needs all of them.
    const QList<int> sizes = _splitView->sizes();
    PropertyList position = PropertyList::dictionary();
    position.insert(QStringLiteral("split_left_part"), PropertyList::real(sizes.value(0)));
    position.insert(QStringLiteral("split_right_part"), PropertyList::real(sizes.value(1)));
    position.insert(QStringLiteral("width_window"), PropertyList::real(width()));
    position.insert(QStringLiteral("height_window"), PropertyList::real(height()));
    UserDefaults::shared().setObject(positionKey(), position);
    UserDefaults::shared().save();
}

void CCiPhotoImportDialog::restoreDialogPosition()
{
    const PropertyList position = UserDefaults::shared().dictionary(positionKey());
    // A record lacking one of the four entries is ignored as a whole, which leaves the size and
    // split set by the constructor.
    for (const char *key : {"split_left_part", "split_right_part", "width_window", "height_window"}) {
        if (!position.contains(QLatin1String(key))) {
            return;
        }
    }
    const double smallest = m_kind == Kind::Aperture ? 100.0 : 50.0;
    double left = position.value(QStringLiteral("split_left_part")).toReal();
    double right = position.value(QStringLiteral("split_right_part")).toReal();
    // Widens a narrow outline at the pictures' expense. Outside Aperture, a stored 20 and 500
    // become 50 and 450, and QSplitter then scales the pair to the real width. A stored 0 and 140
    // become 50 and 90, which the check at the end rejects.
    if (left < smallest) {
        left = smallest;
        right -= smallest;
    }
    const int w = int(position.value(QStringLiteral("width_window")).toReal());
    const int h = int(position.value(QStringLiteral("height_window")).toReal());
    if (w > 0 && h > 0) {
        // A size kept on a larger screen still fits this one.
        QSize size(w, h);
        // Width and height are limited separately: a stored 1600 by 900 with 1280 by 1000
        // available becomes 1280 by 900. Without a screen the stored size is used unchanged.
        if (const QScreen *screen = WindowFrame::screenOf(*this)) {
            size = size.boundedTo(
                screen->availableGeometry().size().shrunkBy(WindowFrame::decoration()));
        }
        resize(size);
    }
    // A split stored with the pictures closed would keep them out of sight: the first split.
    if (right < 100.0) {
        // The window size has already been applied by now; just the split is left at its default.
        return;
    }
    _splitView->setSizes({int(left), int(right)});
}

// The window's commands -------------------------------------------------------------------------

bool PhotoImportCommands::respondsToAction(const QString &selector) const
{
    // Without its setting a library has nothing to pick from, and nothing answers its commands
    // (the properties panel's Choose buttons stay disabled).
    using Library = CCPhotoLibraryBrowserView::Library;
    if (selector == kOpenIPhotoPaths || selector == kOpenIPhotoTitles) {
        return CCPhotoLibraryBrowserView::isConfigured(Library::iPhoto);
    }
    if (selector == kOpenAperturePaths || selector == kOpenApertureTitles) {
        return CCPhotoLibraryBrowserView::isConfigured(Library::Aperture);
    }
    if (selector == kOpenPhotosPaths || selector == kOpenPhotosTitles) {
        return CCPhotoLibraryBrowserView::isConfigured(Library::Photos);
    }
    return false;
}

bool PhotoImportCommands::validateAction(const QString &selector, QAction *)
{
    return respondsToAction(selector);
}

CCiPhotoImportDialog &PhotoImportCommands::importDialog(CCiPhotoImportDialog::Kind kind)
{
    // Bound by reference, so the new dialog is stored in the member itself. The QPointer turns
    // null when the window deletes the dialog, and the next command then makes another.
    QPointer<CCiPhotoImportDialog> &dialog = kind == CCiPhotoImportDialog::Kind::IPhoto ? m_iPhoto
                                             : kind == CCiPhotoImportDialog::Kind::Aperture
                                                 ? m_aperture
                                                 : m_photos;
    if (!dialog) {
        dialog = new CCiPhotoImportDialog(kind, window().window());
    }
    return *dialog;
}

void PhotoImportCommands::performAction(const QString &selector, QAction *)
{
    using Kind = CCiPhotoImportDialog::Kind;
    // Whatever is neither an iPhoto nor a Photos selector counts as Aperture, so callers are
    // expected to pass a selector that respondsToAction accepts.
    const Kind kind = selector == kOpenIPhotoPaths || selector == kOpenIPhotoTitles ? Kind::IPhoto
                      : selector == kOpenPhotosPaths || selector == kOpenPhotosTitles
                          ? Kind::Photos
                          : Kind::Aperture;
    const bool paths = selector == kOpenIPhotoPaths || selector == kOpenAperturePaths ||
                       selector == kOpenPhotosPaths;
    CCiPhotoImportDialog &dialog = importDialog(kind);
    // For iPhoto and Aperture a first read is finished before the sheet appears. For Photos it has
    // merely been started, and the sheet opens in its loading state.
    dialog.prepareForShowing();
    // The callback runs after this method has returned, so the dialog and the parent are held by
    // QPointer, which turns null if they are deleted meanwhile. The controller is captured as a
    // plain pointer and has to outlive the sheet.
    QPointer<CCiPhotoImportDialog> shown = &dialog;
    CCMainWindowController *owner = &window();
    QPointer<QWidget> parent = window().window();
    ModalPresenter::current().presentSheet(&dialog, [=](int result) {
        if (result != 1 || !shown) {
            return;
        }
        const PhotoLibraryGrid::Records chosen = shown->getImagesDictionary();
        const QString field = paths ? QStringLiteral("Image Path") : QStringLiteral("Title");
        QStringList values;
        // A record without the field adds an empty string, so the list has one value per record
        // and is empty just when no record was delivered.
        for (const QVariantMap &record : chosen.records) {
            values.append(record.value(field).toString());
        }
        if (values.isEmpty()) {
            return;
        }
        // Paths from all three libraries go to one key, while titles have a key for each library.
        const QString key = paths                  ? QStringLiteral("imageMergedDataArray")
                            : kind == Kind::IPhoto ? QStringLiteral("iPhotoTitleDataArray")
                            : kind == Kind::Photos ? QStringLiteral("photosTitleDataArray")
                                                   : QStringLiteral("apertureTitleDataArray");
        owner->selectedComponentsController()->setValueForSelection(key, values);
        // The values are applied first; this only tells the user that the selection held more
        // photos than the records delivered.
        if (chosen.capped) {
            AlertRequest alert;
            alert.style = AlertRequest::Style::Informational;
            const QLocale locale;
            alert.message = Strings::cc(QStringLiteral("Too many photos selected"));
            alert.informativeText =
                Strings::cc(QStringLiteral("Only the first %1 of the %2 selected photos are used."))
                    .arg(locale.toString(PhotoLibraryGrid::kMaxRecords),
                         locale.toString(chosen.selectedPhotos));
            ModalPresenter::current().presentAlert(parent, alert, [](const AlertAnswer &) {});
        }
    });
}

} // namespace lw
