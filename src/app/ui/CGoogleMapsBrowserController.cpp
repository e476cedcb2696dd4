#include "CGoogleMapsBrowserController.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "LabelBuilder.h"
#include "MapBrowser.h"
#include "ModalPresenter.h"
#include "Paths.h"
#include "PictureCommands.h"
#include "Strings.h"
#include "WindowFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace lw {

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// A window the page asks for: its first address goes to the user's browser, then it goes.
class ExternalLinkPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (isWebAddress(url)) {
            CAEnvironment::gotoMapLink(url);
        }
        deleteLater();
        return false;
    }
};

// The map page: it stays on its own file (it has no frames); links leave for the user's
// browser.
class MapPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame) {
            return false;
        }
        if (url.isLocalFile() &&
            url.toLocalFile() == Paths::resourcePath(QStringLiteral("google_maps.html"))) {
            return true;
        }
        if (type == QWebEnginePage::NavigationTypeLinkClicked && isWebAddress(url)) {
            CAEnvironment::gotoMapLink(url);
        }
        return false;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return new ExternalLinkPage(this); }
};

const QString kMapLoadedScript =
    QStringLiteral("typeof getMapObject === 'function' && getMapObject() !== undefined");

} // namespace

CGoogleMapsBrowserController::CGoogleMapsBrowserController(CCMainWindowController *window,
                                                           QWidget *parent)
    : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("googleMapsBrowser"));
    setWindowTitle(Strings::cc(QStringLiteral("Google Maps")));
    WindowFrame::resizeWithinScreen(*this, QSize(760, 620));

    m_mapView = new QWebEngineView(this);
    m_mapView->setPage(new MapPage(m_mapView));
    QWebEngineSettings *settings = m_mapView->settings();
    // The page is a local file that shows a web service: it may reach the web, not other files.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_mapView->setMinimumSize(400, 260);

    m_addressTitle = new QLabel(this);
    setLable(lableFor(Strings::cc(QStringLiteral("Address/location")), colonLabel),
             m_addressTitle);
    m_addressField = new QLineEdit(this);
    m_addressField->setObjectName(QStringLiteral("mapAddress"));
    m_addressTitle->setBuddy(m_addressField);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setMaximumWidth(80);
    m_progress->hide();
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    setLable(Strings::cc(QStringLiteral(
                 "- To display the area map, enter the desired address/location and press "
                 "Return.\n- To place the marker, click the Place Marker button.\n- To add a "
                 "path, click on the map to indicate the starting point for the path. Click "
                 "again to add a new segment. Double-click to finish the path.")),
             m_description);

    m_closeButton = new QPushButton(this);
    m_catchButton = new QPushButton(this);
    m_markerButton = new QPushButton(this);
    m_clearButton = new QPushButton(this);
    setLable(Strings::cc(QStringLiteral("Cancel")), m_closeButton);
    setLable(Strings::cc(QStringLiteral("OK")), m_catchButton);
    setLable(Strings::cc(QStringLiteral("Place Marker")), m_markerButton);
    setLable(Strings::cc(QStringLiteral("Clear")), m_clearButton);
    // Return belongs to the address field, not to a default button.
    for (QPushButton *button : {m_closeButton, m_catchButton, m_markerButton, m_clearButton}) {
        button->setAutoDefault(false);
    }

    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(m_addressTitle);
    addressRow->addWidget(m_addressField, 1);
    addressRow->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_markerButton);
    buttons->addWidget(m_clearButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    buttons->addWidget(m_catchButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(addressRow);
    layout->addWidget(m_mapView, 1);
    layout->addWidget(m_description);
    layout->addLayout(buttons);

    // From the address along the buttons to OK, then the map.
    setTabOrder(m_addressField, m_markerButton);
    setTabOrder(m_markerButton, m_clearButton);
    setTabOrder(m_clearButton, m_closeButton);
    setTabOrder(m_closeButton, m_catchButton);
    setTabOrder(m_catchButton, m_mapView);

    connect(m_addressField, &QLineEdit::returnPressed, this,
            &CGoogleMapsBrowserController::goToPlace);
    connect(m_closeButton, &QPushButton::clicked, this, &CGoogleMapsBrowserController::dialogClose);
    connect(m_catchButton, &QPushButton::clicked, this, &CGoogleMapsBrowserController::catchTheMap);
    connect(m_markerButton, &QPushButton::clicked, this,
            &CGoogleMapsBrowserController::createMarker);
    connect(m_clearButton, &QPushButton::clicked, this, &CGoogleMapsBrowserController::clearAll);
    connect(m_mapView, &QWebEngineView::loadStarted, this, [this] {
        m_mapLoaded = false;
        m_progress->show();
    });
    connect(m_mapView, &QWebEngineView::loadFinished, this, [this] { pageFinished(); });
}

CGoogleMapsBrowserController::~CGoogleMapsBrowserController() = default;

QString CGoogleMapsBrowserController::addressFromDocument() const
{
    return m_window && m_window->document() ? MapBrowser::addressOfPerson(person()) : QString();
}

void CGoogleMapsBrowserController::refillAddress()
{
    setAddress(addressFromDocument());
}

void CGoogleMapsBrowserController::setAddress(const QString &address)
{
    m_addressField->setText(MapBrowser::addressOrDefault(address));
}

void CGoogleMapsBrowserController::setPerson(const Person *person)
{
    m_person = person ? std::optional<Person>(*person) : std::nullopt;
    refillAddress();
    m_personChanged = true;
}

void CGoogleMapsBrowserController::startGoogleMapsBrowser()
{
    // The window hands over its sender when it changed since the last start.
    if (m_window && m_window->document()) {
        const Person *sender = m_window->document()->currentPerson(false);
        const bool same = sender && m_person ? *sender == *m_person : !sender && !m_person;
        if (!same) {
            setPerson(sender);
        }
    }
    refillAddress();
    if (!m_mapLoaded) {
        // The page goes to the address once it has loaded.
        m_personChanged = false;
        reloadGoogleMap();
    } else if (m_personChanged) {
        m_personChanged = false;
        goToPlace();
    }
    if (m_window && !isVisible()) {
        ModalPresenter::current().presentSheet(this, {});
    }
    m_addressField->setFocus();
    m_addressField->selectAll();
}

void CGoogleMapsBrowserController::reloadGoogleMap()
{
    const QUrl page = MapBrowser::pageUrl();
    m_pageRequested = true;
    if (page.isEmpty()) {
        // No page or no usable service: the same answer as a page without a map.
        m_mapLoaded = false;
        QMetaObject::invokeMethod(this, [this] { pageFinished(); }, Qt::QueuedConnection);
        return;
    }
    m_mapView->load(page);
}

void CGoogleMapsBrowserController::pageFinished()
{
    m_mapView->page()->runJavaScript(kMapLoadedScript, [this](const QVariant &result) {
        m_mapLoaded = result.toBool();
        if (m_mapLoaded) {
            goToPlace();
        } else {
            showConnectionAlert();
        }
        m_progress->hide();
        emit mapPageFinished(m_mapLoaded);
    });
}

void CGoogleMapsBrowserController::goToPlace()
{
    m_mapView->page()->runJavaScript(MapBrowser::goToAddressScript(m_addressField->text()));
}

void CGoogleMapsBrowserController::createMarker()
{
    m_mapView->page()->runJavaScript(MapBrowser::createMarkerScript(m_addressField->text()));
}

void CGoogleMapsBrowserController::clearAll()
{
    m_mapView->page()->runJavaScript(QStringLiteral("clearMarkers(); clearPath();"));
}

void CGoogleMapsBrowserController::catchTheMap()
{
    if (!m_window || !m_window->document()) {
        return;
    }
    m_mapView->page()->runJavaScript(
        QStringLiteral("typeof getStaticMapURL === 'function' ? getStaticMapURL() : undefined"),
        [this](const QVariant &result) {
            const QString reference = result.typeId() == QMetaType::QString
                                          ? MapBrowser::pictureReference(result.toString())
                                          : QString();
            auto *pictures = m_window->commandSet<PictureCommands>();
            if (!m_mapLoaded || reference.isEmpty() || !pictures) {
                showConnectionAlert();
                return;
            }
            // The picture comes when downloaded; placing it names the step "Insert".
            pictures->placeWebPicture(reference, pictures->pageCentre(), false);
            dialogClose();
        });
}

void CGoogleMapsBrowserController::dialogClose()
{
    done(QDialog::Rejected);
    hide();
}

void CGoogleMapsBrowserController::showConnectionAlert()
{
    AlertRequest request;
    request.message = Strings::cc(QStringLiteral("Unable to connect to the Google Maps server."));
    request.informativeText = Strings::cc(QStringLiteral(
        "You are not connected to the Internet, or the server is busy or not responding. Check "
        "your Internet connection and try again."));
    request.buttons = {Strings::cc(QStringLiteral("OK"))};
    ModalPresenter::current().presentAlert(this, request, {});
}

} // namespace lw
