#pragma once
// CCPictBrowserView: the clip-art pane of the side catalog. A category pop-up ("Smart
// Shapes", the clip-art categories, "Handling Labels", "Search Result"), the search field and
// the picture grid; it decides what the grid shows, runs the keyword search and hands web
// searches to the web image-search service (setting "ImageSearchHost") or, without one, to the
// user's browser. A click on a picture sends the grid's action
// ("replaceBasicShape:" for smart shapes, else "replaceImage:") through the sender the owner
// sets. The shown pane is remembered ("smart shapes", "vignetta", "clipart") and the chosen
// category ("ClipArtCategoryIndex"). Main thread only.

#include "CCatalogPane.h"
#include "ClipArtCollection.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;

namespace lw {

class CCGoogleSearch;
class CCGoogleSearchItem;
class CCPictCatalog;
class CCSearchField;

class CCPictBrowserView : public QWidget
{
    Q_OBJECT
public:
    // Sends a grid action with the picture's name as represented object.
    using ActionSender = std::function<void(const QString &selector, const QVariant &object)>;
    // The document data of a new smart shape of that file name, for a drag (empty: none).
    using ShapeDataMaker = std::function<QByteArray(const QString &shapeName)>;

    explicit CCPictBrowserView(std::unique_ptr<ClipArtCollection> collection,
                               QWidget *parent = nullptr);
    ~CCPictBrowserView() override;

    void setActionSender(ActionSender sender) { m_sender = std::move(sender); }
    void setShapeDataMaker(ShapeDataMaker maker);

    QComboBox *getCategoryPopup() const { return m_categoryPopup; }
    CCSearchField *searchField() const { return m_searchTextField; }
    CCPictCatalog *pictCatalog() const { return m_pictCatalog; }

    void fillCategoryPopup();
    void categoryPopup();
    void selectCategoryPopupWithIdentifier(const QString &identifier);
    QString identifierOfCategoryPopup() const;
    void resetControls();
    void chooseBasicShapes();
    void chooseClipArtCategory();
    void chooseVignettaCategory();
    void chooseSearchResult();
    void selectClipartCategory();
    void searchText(const QString &text);
    void searchInternet(const QString &text);
    // The web search client (made on first web search); null before.
    CCGoogleSearch *googleSearch() const { return m_googleSearch.get(); }
    // Add action of the client: a result whose thumbnail arrived goes to its cell.
    void DynamicAddImage(CCGoogleSearch *search, CCGoogleSearchItem *item);
    // Stops the web search; the cells still waiting are dropped.
    void stopSearch();

private:
    void pictureClicked(int index);
    void pictureActivated(int index);
    void sendPicture(int index);
    int lastCategoryPosition() const;
    void fillFromFolder(const QString &folder, bool sorted, bool resolveAliases);

    std::unique_ptr<ClipArtCollection> m_collection;
    QList<QVariantMap> m_categories;
    QComboBox *m_categoryPopup = nullptr;
    CCSearchField *m_searchTextField = nullptr;
    CCPictCatalog *m_pictCatalog = nullptr;
    ActionSender m_sender;
    QString m_searchString;
    bool m_hasSearchString = false;
    bool m_isInternetSearch = false;
    std::unique_ptr<CCGoogleSearch> m_googleSearch;
};

// The side catalog's clip-art pane over the browser view.
class ClipArtPane : public CCatalogPane
{
public:
    ClipArtPane(CCPictBrowserView::ActionSender sender, CCPictBrowserView::ShapeDataMaker maker);
    QWidget *view() override;
    void selectSubViewWithIdentifier(const QString &identifier) override;
    QString subViewIdentifier() const override;

private:
    CCPictBrowserView::ActionSender m_sender;
    CCPictBrowserView::ShapeDataMaker m_maker;
    QPointer<CCPictBrowserView> m_view;
};

} // namespace lw
