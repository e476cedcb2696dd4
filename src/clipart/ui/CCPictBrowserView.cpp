/*
 * Fills a picture grid from a category pop-up, a keyword search or a web search, and passes the
 * chosen picture to an action sender. A user's choice in the pop-up runs through categoryPopup,
 * which resets the search and then calls the matching choose method; that method fills the grid
 * and sets the action a later click will send. Searches move the pop-up to its last entry and keep
 * their text, so choosing that entry again repeats them. Web results arrive one at a time, in
 * cells prepared beforehand. ClipArtPane builds the whole view on first use.
 */
#include "CCPictBrowserView.h"

#include "CAEnvironment.h"
#include "CCEnvironment.h"
#include "CCGoogleSearch.h"
#include "CCPictCatalog.h"
#include "CCSearchField.h"
#include "PictureSources.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "WebSearchAlert.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lw {

namespace {

// The first two words serve both as item data in the pop-up and as the remembered identifier. If
// one is changed, a stored old word no longer matches and selects a clip-art category.
const QString kSmartShapes = QStringLiteral("smart shapes");
const QString kVignetta = QStringLiteral("vignetta");
const QString kClipart = QStringLiteral("clipart");
// Holds a zero-based index into m_categories, which is the pop-up position minus 2.
const QString kCategoryIndexKey = QStringLiteral("ClipArtCategoryIndex");

} // namespace

// The grid is already filled when the constructor ends, but the action sender is set later; until
// then pictureClicked and pictureActivated drop what they get.
CCPictBrowserView::CCPictBrowserView(std::unique_ptr<ClipArtCollection> collection,
                                     QWidget *parent)
    : QWidget(parent), m_collection(std::move(collection))
{
    setObjectName(QStringLiteral("pictBrowserView"));
    setMinimumSize(80, 50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_categoryPopup = new QComboBox(this);
    m_categoryPopup->setObjectName(QStringLiteral("categoryPopup"));
    m_categoryPopup->setToolTip(Strings::cc(QStringLiteral("Choose the category of clipart images")));
    m_searchTextField = new CCSearchField(this);
    m_searchTextField->setToolTip(Strings::cc(QStringLiteral("Search images in clipart")));
    m_pictCatalog = new CCPictCatalog(this);
    layout->addWidget(m_categoryPopup);
    layout->addWidget(m_searchTextField);
    layout->addWidget(m_pictCatalog, 1);

    connect(m_searchTextField, &CCSearchField::searchText, this, &CCPictBrowserView::searchText);
    connect(m_searchTextField, &CCSearchField::searchInternet, this,
            &CCPictBrowserView::searchInternet);
    // A click places a collection picture and an activation places a web result, so both signals
    // are connected and each handler ignores the other's case.
    connect(m_pictCatalog, &CCPictCatalog::pictureClicked, this,
            &CCPictBrowserView::pictureClicked);
    connect(m_pictCatalog, &CatalogGridView::activated, this,
            &CCPictBrowserView::pictureActivated);
    // This already runs categoryPopup, so the search field and the grid must exist by now.
    fillCategoryPopup();
    // QComboBox sends activated for a user's choice only, so code that calls setCurrentIndex has
    // to call categoryPopup itself when the grid should follow.
    connect(m_categoryPopup, &QComboBox::activated, this, [this] { categoryPopup(); });
}

// Defined here because the unique_ptr needs the complete CCGoogleSearch to delete it, and the
// header only declares that class.
CCPictBrowserView::~CCPictBrowserView() = default;

// With three categories the positions are 0 Smart Shapes, 1 separator, 2 to 4 categories, 5
// separator, 6 Handling Labels, 7 separator, 8 Search Result. Other methods rely on the categories
// starting at 2 and on Search Result being last.
void CCPictBrowserView::fillCategoryPopup()
{
    const QSignalBlocker block(m_categoryPopup);
    m_categoryPopup->clear();
    m_categoryPopup->addItem(Strings::cc(QStringLiteral("Smart Shapes")), kSmartShapes);
    m_categoryPopup->insertSeparator(1);
    m_categories = m_collection ? m_collection->getClipArtCategoriesList() : QList<QVariantMap>();
    for (const QVariantMap &category : m_categories) {
        m_categoryPopup->addItem(category.value(QStringLiteral("catTitle")).toString());
    }
    // Without categories the separator at position 1 is still the last entry, and a second one
    // would stand right beside it.
    if (m_categoryPopup->count() > 2) {
        m_categoryPopup->insertSeparator(m_categoryPopup->count());
    }
    m_categoryPopup->addItem(Strings::vm(QStringLiteral("Handling Labels")), kVignetta);
    if (m_categoryPopup->count() > 2) {
        m_categoryPopup->insertSeparator(m_categoryPopup->count());
    }
    m_categoryPopup->addItem(Strings::cc(QStringLiteral("Search Result")));

    const QString remembered = CAEnvironment::clipartViewItemId();
    if (remembered == kSmartShapes || remembered == kVignetta) {
        const int at = m_categoryPopup->findData(remembered);
        if (at >= 0) {
            m_categoryPopup->setCurrentIndex(at);
        }
    } else {
        selectClipartCategory();
    }
    categoryPopup();
}

int CCPictBrowserView::lastCategoryPosition() const
{
    // Index 0 sits at position 2, so three categories end at position 4.
    return int(m_categories.size()) + 1;
}

void CCPictBrowserView::selectClipartCategory()
{
    int position = 0;
    if (m_categoryPopup->count() > 2) {
        UserDefaults &defaults = UserDefaults::shared();
        if (defaults.contains(kCategoryIndexKey)) {
            // The stored index plus 2 gives the position. With three categories, 1 becomes
            // position 3, while 9 would become 11 and is cut to 4. The value -2 leads to position
            // 0, Smart Shapes.
            const qint64 stored = defaults.integer(kCategoryIndexKey);
            // Out-of-range values fall back to the nearest category.
            position = stored == -2 ? 0
                                    : int(std::clamp<qint64>(stored + 2, 2, lastCategoryPosition()));
            if (m_categories.isEmpty() && position != 0) {
                position = 0;
            }
        } else {
            position = m_categoryPopup->count() < 8 ? 2 : 6;
        }
    }
    m_categoryPopup->setCurrentIndex(position);
}

void CCPictBrowserView::categoryPopup()
{
    // Must come before the choice: chooseSearchResult puts the kept text back into the field and
    // may start a web search, and a later reset would undo both.
    resetControls();
    const int position = m_categoryPopup->currentIndex();
    const QString data = m_categoryPopup->currentData().toString();
    if (data == kSmartShapes) {
        chooseBasicShapes();
        CAEnvironment::setClipartViewItemId(kSmartShapes);
    } else if (data == kVignetta) {
        chooseVignettaCategory();
        CAEnvironment::setClipartViewItemId(kVignetta);
    } else if (position == m_categoryPopup->count() - 1) {
        // Nothing is remembered here, so the next fill of the pop-up returns to the pane chosen
        // before the search.
        chooseSearchResult();
    } else {
        chooseClipArtCategory();
        CAEnvironment::setClipartViewItemId(kClipart);
    }
}

// The choice is applied even if the pop-up already stands there, so the grid is filled again and a
// running web search ends. An unknown identifier is treated as clip art.
void CCPictBrowserView::selectCategoryPopupWithIdentifier(const QString &identifier)
{
    const int at = identifier == kSmartShapes || identifier == kVignetta
                       ? m_categoryPopup->findData(identifier)
                       : -1;
    if (at >= 0) {
        m_categoryPopup->setCurrentIndex(at);
    } else if (identifier != kSmartShapes && identifier != kVignetta) {
        selectClipartCategory();
    }
    categoryPopup();
}

// Search Result carries no item data and is therefore reported as clip art too.
QString CCPictBrowserView::identifierOfCategoryPopup() const
{
    const QString data = m_categoryPopup->currentData().toString();
    return data == kSmartShapes || data == kVignetta ? data : kClipart;
}

void CCPictBrowserView::resetControls()
{
    stopSearch();
    m_searchTextField->setDoubleValue(0.0);
    // Only the field is emptied; m_searchString keeps the text for chooseSearchResult.
    m_searchTextField->clear();
    m_searchTextField->switchToCollectionQuietly();
}

// Collects the files of the folder and its subfolders as relative paths such as "frames/oval.png",
// which changeBySearch joins to the folder again. Unsorted, they keep the order of QDirIterator,
// which Qt does not specify.
void CCPictBrowserView::fillFromFolder(const QString &folder, bool sorted, bool resolveAliases)
{
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        paths << base.relativeFilePath(it.next());
    }
    if (sorted) {
        // An alias is sorted by its own path, because resolving happens only afterwards.
        std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    }
    QList<QVariantMap> items;
    for (const QString &relative : paths) {
        QString name = relative;
        // An alias to a file inside the folder takes its target's name, so the picture test below
        // sees that name. For a target outside, the relative path would begin with "..", which the
        // catalog refuses, so the alias keeps its own name. An alias that resolves to nothing is
        // skipped.
        if (resolveAliases) {
            const QString resolved = CCEnvironment::resolvedPathForAlias(base.filePath(relative));
            if (resolved.isEmpty()) {
                continue;
            }
            // A link leading out of the folder is taken by its full path.
            name = base.relativeFilePath(resolved).startsWith(QLatin1String(".."))
                       ? relative
                       : base.relativeFilePath(resolved);
        }
        if (!PictureSources::isPictureFileName(name)) {
            continue;
        }
        items.push_back({{QStringLiteral("name"), name},
                         {QStringLiteral("hint"), QFileInfo(name).completeBaseName()}});
    }
    m_pictCatalog->changeBySearch(items, folder);
}

void CCPictBrowserView::chooseBasicShapes()
{
    const QString folder = CCEnvironment::basicShapePath();
    // Without the folder, the grid and its action stay as they were.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return;
    }
    fillFromFolder(folder, false, false);
    // The action also decides how a picture leaves the grid: by shape name here, by image
    // reference with "replaceImage:".
    m_pictCatalog->setAction(QStringLiteral("replaceBasicShape:"));
}

void CCPictBrowserView::chooseVignettaCategory()
{
    const QString folder = CCEnvironment::vignettaPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return;
    }
    fillFromFolder(folder, true, true);
    m_pictCatalog->setAction(QStringLiteral("replaceImage:"));
}

void CCPictBrowserView::chooseClipArtCategory()
{
    const int index = m_categoryPopup->currentIndex() - 2;
    if (index < 0 || index >= m_categories.size() || !m_collection) {
        return;
    }
    const QString name = m_categories.at(index).value(QStringLiteral("catName")).toString();
    m_pictCatalog->changeBySearch(m_collection->categoryItems(name), CCEnvironment::clipArtPath());
    m_pictCatalog->verticalScrollBar()->setValue(0);
    // Reached only for a position that holds a category, so the index stored is valid for the
    // present list.
    UserDefaults::shared().setInteger(kCategoryIndexKey, index);
    m_pictCatalog->setAction(QStringLiteral("replaceImage:"));
}

// Runs the last search again where it was made, since the grid keeps no earlier contents. Before
// the first search the grid is emptied.
void CCPictBrowserView::chooseSearchResult()
{
    if (m_hasSearchString) {
        m_searchTextField->setText(m_searchString);
        if (m_isInternetSearch) {
            searchInternet(m_searchString);
        } else {
            searchText(m_searchString);
        }
        return;
    }
    m_pictCatalog->changeBySearch({}, CCEnvironment::clipArtPath());
    m_pictCatalog->setAction(QStringLiteral("replaceImage:"));
}

// The whole text goes out as one lower-case keyword, not split at spaces. Empty text leaves the
// grid alone but still counts as the last search.
void CCPictBrowserView::searchText(const QString &text)
{
    if (!text.isEmpty() && m_collection) {
        m_searchTextField->setDoubleValue(0.0);
        // This also takes the grid out of web page mode, so results of a web search still running
        // are dropped in DynamicAddImage.
        m_pictCatalog->changeBySearch(m_collection->pathsForKeywords({text.toLower()}),
                                      CCEnvironment::clipArtPath());
        {
            const QSignalBlocker block(m_categoryPopup);
            m_categoryPopup->setCurrentIndex(m_categoryPopup->count() - 1);
        }
        m_pictCatalog->setAction(QStringLiteral("replaceImage:"));
        m_pictCatalog->verticalScrollBar()->setValue(0);
    }
    m_searchTextField->setFocus();
    m_searchString = text;
    m_hasSearchString = true;
    m_isInternetSearch = false;
}

void CCPictBrowserView::searchInternet(const QString &text)
{
    const QUrl host = CCGoogleSearch::searchHost();
    if (host.isValid() && !host.isEmpty()) {
        if (!m_googleSearch) {
            m_googleSearch = std::make_unique<CCGoogleSearch>();
            m_googleSearch->setTarget(this);
            m_googleSearch->setAddAction([this](CCGoogleSearch *search, CCGoogleSearchItem *item) {
                DynamicAddImage(search, item);
            });
        }
        // Has to run before prepareWebPage, because it trims a web page to zero cells and would
        // remove the new placeholders.
        stopSearch();
        m_searchString = text;
        m_hasSearchString = true;
        m_isInternetSearch = true;
        // Blank text ends the old search and is remembered, but no request is sent.
        if (text.trimmed().isEmpty()) {
            return;
        }
        m_searchTextField->setDoubleValue(0.0);
        m_googleSearch->setHost(host);
        // A new search every time, even for the same words.
        m_googleSearch->setSearchString(QString());
        m_googleSearch->setSearchString(text);
        // The cells must exist before results arrive, since setWebResult ignores a position beyond
        // the page.
        m_pictCatalog->prepareWebPage();
        {
            const QSignalBlocker block(m_categoryPopup);
            m_categoryPopup->setCurrentIndex(m_categoryPopup->count() - 1);
        }
        m_pictCatalog->setAction(QStringLiteral("replaceImage:"));
        m_googleSearch->feachNextTuples();
        return;
    }
    // The environment percent-escapes the text into the search address.
    startWebImageSearch(window(), text);
    // Back to the collection, which searches the same text there.
    m_searchTextField->switchToCollection();
}

// A result's place in parsedItems is its cell, so thumbnails may arrive in any order. The
// reference is a marker, the picture address and the site, parted by spaces; encoding removes
// spaces inside either value, and trimming drops the one left when there is no site. Both values
// go into a single arg call, because in chained calls a "%2F" in the address would be taken for
// the second marker.
void CCPictBrowserView::DynamicAddImage(CCGoogleSearch *search, CCGoogleSearchItem *item)
{
    if (search != m_googleSearch.get() || !item || !m_pictCatalog->isWebPage()) {
        return;
    }
    const int position = int(search->parsedItems().indexOf(item));
    if (position < 0) {
        return;
    }
    // Counts the results that have arrived; starting or stopping a search sets it back to 0.
    m_searchTextField->setDoubleValue(m_searchTextField->doubleValue() + 1.0);
    // Without a picture address the result shows but cannot be placed.
    const QString reference =
        item->urlImage().isValid() && !item->urlImage().isEmpty()
            ? QStringLiteral("PREFIX_URL_NEED_LOAD %1 %2")
                  .arg(item->urlImage().toString(QUrl::FullyEncoded),
                       QString::fromLatin1(
                           QUrl::toPercentEncoding(item->getWebSite(), ":/?&=#%")))
                  .trimmed()
            : QString();
    const QString toolTip = QStringLiteral("%1\n%2\n%3")
                                .arg(item->content(), item->title(), item->urlImage().fileName());
    m_pictCatalog->setWebResult(position, item->getData(), reference, item->content(), toolTip);
    // No more results will come: the cells past the last one go.
    if (!search->inUse()) {
        // With 7 items, cells 0 to 6 stay.
        m_pictCatalog->trimWebPage(search->itemCount());
    }
}

void CCPictBrowserView::stopSearch()
{
    // Every category change comes through here, often before any web search has made the client.
    if (!m_googleSearch) {
        return;
    }
    m_googleSearch->stop();
    // The items go with their thumbnail downloads; none reports after this.
    m_googleSearch->setSearchString(QString());
    m_searchTextField->setDoubleValue(0.0);
    if (m_pictCatalog->isWebPage()) {
        // Zero removes all cells, including those whose results have arrived.
        m_pictCatalog->trimWebPage(0);
    }
}

void CCPictBrowserView::pictureClicked(int index)
{
    if (!m_sender || index < 0 || index >= m_pictCatalog->imagesCount()) {
        return;
    }
    // A web result is fetched on a double click only: a click just selects it.
    if (m_pictCatalog->picture(index).web) {
        return;
    }
    sendPicture(index);
}

// Collection pictures were already sent by the click, so a double click does not send them a
// second time.
void CCPictBrowserView::pictureActivated(int index)
{
    if (!m_sender || index < 0 || index >= m_pictCatalog->imagesCount()) {
        return;
    }
    const auto &picture = m_pictCatalog->picture(index);
    if (picture.web && !picture.reference.isEmpty()) {
        sendPicture(index);
    }
}

// Callers check the index and the sender first, as calling an empty std::function throws. The
// sender receives a map with a single entry, whose key depends on the action.
void CCPictBrowserView::sendPicture(int index)
{
    const auto &picture = m_pictCatalog->picture(index);
    const QString selector = m_pictCatalog->action();
    if (selector == QLatin1String("replaceBasicShape:")) {
        m_sender(selector, QVariantMap{{QStringLiteral("shapeName"), picture.name}});
    } else {
        m_sender(selector, QVariantMap{{QStringLiteral("imageName"), picture.reference}});
    }
}

// The grid keeps the maker because drags are built there.
void CCPictBrowserView::setShapeDataMaker(ShapeDataMaker maker)
{
    m_pictCatalog->setShapeDataMaker(std::move(maker));
}

ClipArtPane::ClipArtPane(CCPictBrowserView::ActionSender sender,
                         CCPictBrowserView::ShapeDataMaker maker)
    : m_sender(std::move(sender)), m_maker(std::move(maker))
{
}

// The view is made without a parent and only watched by the QPointer, which turns null if the
// widget is destroyed; the next call then builds a new one. The callbacks are therefore copied
// into the view, not moved.
QWidget *ClipArtPane::view()
{
    if (!m_view) {
        m_view = new CCPictBrowserView(std::make_unique<ClipArtCollection>());
        m_view->setActionSender(m_sender);
        m_view->setShapeDataMaker(m_maker);
    }
    return m_view;
}

// Before the view exists the request is dropped, and the view later opens on the identifier held
// by CAEnvironment.
void ClipArtPane::selectSubViewWithIdentifier(const QString &identifier)
{
    if (m_view) {
        m_view->selectCategoryPopupWithIdentifier(identifier);
    }
}

QString ClipArtPane::subViewIdentifier() const
{
    return m_view ? m_view->identifierOfCategoryPopup() : QString();
}

} // namespace lw
