/*
 * Runs a dialog in which the user finds a place on a web map, marks it and puts a picture of the
 * map into the document. The web view comes from a module loaded at run time; if that fails, the
 * dialog still opens and says why. startGoogleMapsBrowser fills in the address and loads the page,
 * and pageFinished asks the page by script whether a map exists before going to the address. OK
 * runs catchTheMap, which may ask about a drawn path, then placeStaticMap, which fetches the
 * picture's reference and hands it to PictureCommands. Script answers arrive through callbacks, so
 * these steps continue after the calling method has returned.
 */
#include "CGoogleMapsBrowserController.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "LabelBuilder.h"
#include "MapBrowser.h"
#include "ModalPresenter.h"
#include "OwnModules.h"
#include "Paths.h"
#include "PictureCommands.h"
#include "Strings.h"
#include "WindowFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGui/private/qopenglcontext_p.h>

#include <unistd.h>

namespace lw {

namespace {

// No value means the program's own folder is used; a value replaces it entirely.
std::optional<QStringList> &testModuleFolders()
{
    static std::optional<QStringList> folders;
    return folders;
}

QOpenGLContext *g_shareContext = nullptr;

void dropShareContext()
{
    // Another owner may have set a different global context since, so the global pointer is
    // cleared only when it is still this one. It is cleared before the delete so that nobody can
    // pick up a dangling context.
    if (QOpenGLContext::globalShareContext() == g_shareContext) {
        qt_gl_set_global_share_context(nullptr);
    }
    delete g_shareContext;
    g_shareContext = nullptr;
}

// The web engine draws through contexts shared with one that the application holds, and it
// wants that context before it loads. Qt::AA_ShareOpenGLContexts would make it in every start
// (a GL set-up under X); the first map browser makes it instead. The program's windows draw
// without GL, so no context made before needs sharing. It goes when the application does,
// after the web engine (routines run last added first).
void shareGraphicsContexts()
{
    // A context that is already shared serves as well and stays its owner's to delete. This test
    // also keeps a second map browser from making another context or registering the clean-up
    // twice.
    if (QOpenGLContext::globalShareContext()) {
        return;
    }
    g_shareContext = new QOpenGLContext;
    // Without GL (no display driver) the web engine draws in software; it still needs the
    // object.
    g_shareContext->create();
    // This call is private Qt API, declared in the private header included above, so it may change
    // with the Qt version.
    qt_gl_set_global_share_context(g_shareContext);
    qAddPostRoutine(dropShareContext);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The web view from the map view module, or null with `error` saying why. Once loaded the
// module stays (its views may live until the end).
MapWebView *makeMapView(QWidget *parent, const MapWebViewHooks &hooks, QString *error)
{
    const QString name = QStringLiteral("mapview.so");
    QString tried;
    // The folders are tried in order. One without the file is passed over silently; one whose
    // module does not yield the factory leaves its error in `tried` and the search goes on, so the
    // last such error is the one reported.
    for (const QString &folder : CGoogleMapsBrowserController::moduleFolders()) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        // Must come before module.resolve, which loads the module and with it the web engine. It
        // is called only once a module file is found, so a program without the module makes no GL
        // context.
        shareGraphicsContexts();
        // QLibrary does not unload when this local object is destroyed, so the code behind the
        // returned view stays mapped.
        QLibrary module(path);
        auto factory = reinterpret_cast<MapWebViewFactory>(module.resolve(kMapWebViewFactoryName));
        if (factory) {
            return factory(parent, hooks);
        }
        tried = module.errorString();
    }
    *error = tried.isEmpty() ? QStringLiteral("%1 is not installed with the program.").arg(name)
                             : tried;
    return nullptr;
}

// The web engine ends the whole program when its sandbox cannot start, as it cannot for the
// system administrator (root). The sandbox is kept: the map browser says why it cannot open.
bool webEngineWouldRefuseToStart(QString *why)
{
    // The engine runs for root when its sandbox is switched off, so either of these environment
    // settings lets the map open. The first counts by being set, whatever its value.
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                            qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
                                .contains(QLatin1String("--no-sandbox"));
    // The effective user decides, so a program started by a normal user but running with root's
    // rights is stopped too. `why` is written only when the answer is true.
    if (::geteuid() != 0 || sandboxOff) {
        return false;
    }
    *why = Strings::cc(QStringLiteral(
        "The web engine that draws the map does not run for the system administrator (root). "
        "Start the program as a normal user to use the map browser."));
    return true;
}

// True only when the page defines getMapObject and that function returns something. A page that
// loaded without its map script therefore counts as not loaded.
const QString kMapLoadedScript =
    QStringLiteral("typeof getMapObject === 'function' && getMapObject() !== undefined");

} // namespace

// Makes the web view first, then the controls around it, and starts no load itself; that waits for
// startGoogleMapsBrowser. The dialog can be built without a map view, in which case m_mapView
// stays null and the other methods test for it.
CGoogleMapsBrowserController::CGoogleMapsBrowserController(CCMainWindowController *window,
                                                           QWidget *parent)
    : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("googleMapsBrowser"));
    setWindowTitle(Strings::cc(QStringLiteral("Google Maps")));
    WindowFrame::resizeWithinScreen(*this, QSize(760, 620));

    // The hooks use m_progress, which is made further down, after makeMapView. No load may
    // therefore begin while the view is being made.
    MapWebViewHooks hooks;
    hooks.pagePath = Paths::resourcePath(QStringLiteral("google_maps.html"));
    hooks.openLink = [](const QUrl &url) { CAEnvironment::gotoMapLink(url); };
    // Each load starts with clean flags, so a tile failure of an earlier load is not reported
    // again and a new one can be.
    hooks.loadStarted = [this] {
        m_mapLoaded = false;
        m_tilesFailed = false;
        m_toldTilesFailed = false;
        m_progress->show();
    };
    // The engine's own success flag is ignored; pageFinished asks the page itself, since a page
    // can load well and still have no map.
    hooks.loadFinished = [this](bool) { pageFinished(); };
    hooks.tilesFailed = [this] {
        // Said when it happens, not only at OK (once a load; a page that did not load at all
        // is said by its own alert).
        m_tilesFailed = true;
        // Before the map counts as loaded the failure is just noted in m_tilesFailed, and
        // pageFinished reports it once the map is known to be there.
        if (m_mapLoaded) {
            sayTilesFailed();
        }
    };
    // Tested before the module is touched, because an engine that cannot start would end the
    // process. Both branches leave the reason in m_mapViewError for the alert.
    if (webEngineWouldRefuseToStart(&m_mapViewError)) {
        m_mapView = nullptr;
    } else {
        m_mapView = makeMapView(this, hooks, &m_mapViewError);
    }
    // An empty widget takes the map's place so that the layout and the tab order below need no
    // special case.
    QWidget *view = m_mapView ? m_mapView->widget() : new QWidget(this);
    if (!m_mapView) {
        qWarning().noquote() << "The map view cannot be shown:" << m_mapViewError;
    }
    view->setMinimumSize(400, 260);

    m_addressTitle = new QLabel(this);
    setLable(lableFor(Strings::cc(QStringLiteral("Address/location")), colonLabel),
             m_addressTitle);
    m_addressField = new QLineEdit(this);
    m_addressField->setObjectName(QStringLiteral("mapAddress"));
    m_addressTitle->setBuddy(m_addressField);
    m_progress = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator, as the page reports no percentage here.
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
    layout->addWidget(view, 1);
    layout->addWidget(m_description);
    layout->addLayout(buttons);

    // From the address along the buttons to OK, then the map.
    setTabOrder(m_addressField, m_markerButton);
    setTabOrder(m_markerButton, m_clearButton);
    setTabOrder(m_clearButton, m_closeButton);
    setTabOrder(m_closeButton, m_catchButton);
    setTabOrder(m_catchButton, view);

    connect(m_addressField, &QLineEdit::returnPressed, this,
            &CGoogleMapsBrowserController::goToPlace);
    connect(m_closeButton, &QPushButton::clicked, this, &CGoogleMapsBrowserController::dialogClose);
    connect(m_catchButton, &QPushButton::clicked, this, &CGoogleMapsBrowserController::catchTheMap);
    connect(m_markerButton, &QPushButton::clicked, this,
            &CGoogleMapsBrowserController::createMarker);
    connect(m_clearButton, &QPushButton::clicked, this, &CGoogleMapsBrowserController::clearAll);
}

CGoogleMapsBrowserController::~CGoogleMapsBrowserController() = default;

// With folders set for testing, only those are searched. Otherwise the list holds the folder of
// the program's own module, or nothing when OwnModules gives no path, and makeMapView then reports
// the module as not installed.
QStringList CGoogleMapsBrowserController::moduleFolders()
{
    if (testModuleFolders()) {
        return *testModuleFolders();
    }
    // Only the program's own module folder (OwnModules).
    const QString path = OwnModules::path(QStringLiteral("mapview.so"));
    return path.isEmpty() ? QStringList{} : QStringList{QFileInfo(path).absolutePath()};
}

// An empty list returns to the normal search; it does not mean "search nowhere".
void CGoogleMapsBrowserController::setModuleFoldersForTesting(const QStringList &folders)
{
    if (folders.isEmpty()) {
        testModuleFolders().reset();
    } else {
        testModuleFolders() = folders;
    }
}

// Gives an empty string without a window or document; setAddress then lets
// MapBrowser::addressOrDefault decide what the field shows.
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

// Keeps a copy, so the pointer need not outlive the call; null clears the person. It changes the
// address field but does not move the map: m_personChanged leaves that to the next
// startGoogleMapsBrowser.
void CGoogleMapsBrowserController::setPerson(const Person *person)
{
    m_person = person ? std::optional<Person>(*person) : std::nullopt;
    refillAddress();
    m_personChanged = true;
}

// Prepares the dialog for each opening and shows it. A map already loaded for the same sender is
// left as the user last saw it, while text typed into the address field is replaced by the
// document's address.
void CGoogleMapsBrowserController::startGoogleMapsBrowser()
{
    // The window hands over its sender when it changed since the last start.
    if (m_window && m_window->document()) {
        const Person *sender = m_window->document()->currentPerson(false);
        // Two persons are compared by value. If both are missing they count as the same; if just
        // one is missing they differ, and setPerson takes over the new state.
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
    // Without a window, or when the dialog is already visible, nothing is presented again; the
    // address is still refreshed and focused.
    if (m_window && !isVisible()) {
        ModalPresenter::current().presentSheet(this, {});
    }
    m_addressField->setFocus();
    m_addressField->selectAll();
}

// Requests the page and returns at once; the result comes through the loadStarted and loadFinished
// hooks.
void CGoogleMapsBrowserController::reloadGoogleMap()
{
    const QUrl page = MapBrowser::pageUrl();
    m_pageRequested = true;
    if (page.isEmpty() || !m_mapView) {
        // No page or no usable service: the same answer as a page without a map.
        m_mapLoaded = false;
        // Queued so that startGoogleMapsBrowser can present the dialog first; called directly, the
        // alert would come before the dialog it belongs to.
        QMetaObject::invokeMethod(this, [this] { pageFinished(); }, Qt::QueuedConnection);
        return;
    }
    m_mapView->load(page);
}

// Ends a load, whether it came from the view's hook or from the queued call in reloadGoogleMap.
// The signal is sent last, when m_mapLoaded is settled and the bar is hidden.
void CGoogleMapsBrowserController::pageFinished()
{
    if (!m_mapView) {
        m_progress->hide();
        showMissingViewAlert();
        emit mapPageFinished(false);
        return;
    }
    m_mapView->runJavaScript(kMapLoadedScript, [this](const QVariant &result) {
        m_mapLoaded = result.toBool();
        if (m_mapLoaded) {
            // The address was put into the field before the load, when the page could not take it
            // yet, so the map is moved now.
            goToPlace();
            if (m_tilesFailed) {
                sayTilesFailed();
            }
        } else {
            showConnectionAlert();
        }
        m_progress->hide();
        emit mapPageFinished(m_mapLoaded);
    });
}

// Uses the text in the field at this moment, so Return, a finished load and a changed sender share
// the same step. Without a map view it does nothing.
void CGoogleMapsBrowserController::goToPlace()
{
    if (m_mapView) {
        m_mapView->runJavaScript(MapBrowser::goToAddressScript(m_addressField->text()));
    }
}

void CGoogleMapsBrowserController::createMarker()
{
    if (m_mapView) {
        m_mapView->runJavaScript(MapBrowser::createMarkerScript(m_addressField->text()));
    }
}

void CGoogleMapsBrowserController::clearAll()
{
    if (m_mapView) {
        m_mapView->runJavaScript(QStringLiteral("clearMarkers(); clearPath();"));
    }
}

// Decides whether the picture can be placed directly. The path question is asked only if a service
// is set and its picture address has no "{path}" mark; in the other cases placeStaticMap runs at
// once.
void CGoogleMapsBrowserController::catchTheMap()
{
    if (!m_window || !m_window->document()) {
        return;
    }
    if (!m_mapView) {
        showMissingViewAlert();
        return;
    }
    const std::optional<MapBrowser::Service> service = MapBrowser::service();
    if (service && !service->staticMap.contains(QLatin1String("{path}"))) {
        // The service's pictures have no path: say so before a drawn path is left out.
        m_mapView->runJavaScript(
            QStringLiteral("typeof pathPointCount === 'function' ? pathPointCount() : 0"),
            [this](const QVariant &points) {
                // One point makes no segment, so there is nothing to lose below two. A count of 1
                // places the map at once, while 3 brings up the question. A page without
                // pathPointCount answers 0 and is not held up.
                if (points.toInt() < 2) {
                    placeStaticMap();
                    return;
                }
                AlertRequest request;
                request.message = Strings::cc(QStringLiteral("The map service draws no paths."));
                request.informativeText = Strings::cc(QStringLiteral(
                    "Its map pictures show the markers but not the path you drew. Place the map "
                    "without the path, or set up a map service that draws paths."));
                request.buttons = {Strings::cc(QStringLiteral("Cancel")),
                                   Strings::cc(QStringLiteral("Place Without Path"))};
                request.cancelButton = 0;
                ModalPresenter::current().presentAlert(this, request,
                                                       [this](const AlertAnswer &answer) {
                                                           // The answer is an index into request.buttons: 0 is
                                                           // Cancel, 1 is "Place Without Path". Changing the
                                                           // order of the buttons means changing this test and
                                                           // cancelButton too.
                                                           if (answer.button == 1) {
                                                               placeStaticMap();
                                                           }
                                                       });
            });
        return;
    }
    placeStaticMap();
}

void CGoogleMapsBrowserController::placeStaticMap()
{
    // Checked again although catchTheMap did so, because a script answer and an alert may lie
    // between the two.
    if (!m_mapView || !m_window || !m_window->document()) {
        return;
    }
    m_mapView->runJavaScript(
        QStringLiteral("typeof getStaticMapURL === 'function' ? getStaticMapURL() : undefined"),
        [this](const QVariant &result) {
            // If the page has no getStaticMapURL the script gives undefined, which is no string,
            // and the reference stays empty. That leads to the alert below instead of a picture
            // without a source.
            const QString reference = result.typeId() == QMetaType::QString
                                          ? MapBrowser::pictureReference(result.toString())
                                          : QString();
            auto *pictures = m_window->commandSet<PictureCommands>();
            // On failure the dialog stays open, so the user can try again without losing the
            // markers.
            if (!m_mapLoaded || reference.isEmpty() || !pictures) {
                showConnectionAlert();
                return;
            }
            // The picture comes when downloaded; placing it names the step "Insert".
            pictures->placeWebPicture(reference, pictures->pageCentre(), false);
            dialogClose();
        });
}

// Cancel and a successful OK both end here, so the Rejected result does not tell whether a map was
// placed.
void CGoogleMapsBrowserController::dialogClose()
{
    done(QDialog::Rejected);
    hide();
}

// Serves a page without a map, failed tiles and a missing picture reference alike, so its text
// names several possible causes.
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

void CGoogleMapsBrowserController::sayTilesFailed()
{
    // Many tiles can fail in one load, but the alert comes once; the loadStarted hook clears the
    // flag for the next load.
    if (!m_toldTilesFailed) {
        m_toldTilesFailed = true;
        showConnectionAlert();
    }
}

// The reason is filled in after the text is looked up, so a translation must keep the "%1".
void CGoogleMapsBrowserController::showMissingViewAlert()
{
    AlertRequest request;
    request.message = Strings::cc(QStringLiteral("The map cannot be shown."));
    request.informativeText =
        Strings::cc(QStringLiteral("The program's map view could not be loaded: %1 Reinstall "
                                   "the program to use the map browser."))
            .arg(m_mapViewError);
    request.buttons = {Strings::cc(QStringLiteral("OK"))};
    ModalPresenter::current().presentAlert(this, request, {});
}

} // namespace lw
