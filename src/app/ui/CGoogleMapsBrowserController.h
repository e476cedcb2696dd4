#pragma once
// CGoogleMapsBrowserController: the map browser of a document window, a sheet with a street
// map of an address in a web view (the page and its service: MapBrowser; the view comes from a
// module loaded on first use, MapWebView.h). Return in the address field shows the place, Place
// Marker marks it, Clear removes markers and path, and OK places a static picture of the map as
// shown at the centre of the page, downloaded from the service like a web image-search result
// ("Insert"). The address comes from the document's current
// sender when the sheet opens; the map goes there again only when that contact changed.
//
// The page may not navigate away: links go to the user's browser, other windows are refused.
// Main thread only.

#include "MapWebView.h"
#include "Person.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lw {

class CCMainWindowController;

class CGoogleMapsBrowserController : public QDialog
{
    Q_OBJECT
public:
    // `window` null: a browser without a document (OK places nothing).
    explicit CGoogleMapsBrowserController(CCMainWindowController *window,
                                          QWidget *parent = nullptr);
    ~CGoogleMapsBrowserController() override;

    // Fills the address from the document's sender, loads the page when no map is loaded,
    // goes to the address when the contact changed, and shows the sheet.
    void startGoogleMapsBrowser();

    const Person *person() const { return m_person ? &*m_person : nullptr; }
    // Keeps a copy, refills the address field and marks the contact changed.
    void setPerson(const Person *person);
    void setAddress(const QString &address);

    void reloadGoogleMap();
    // Known once the page finished loading.
    bool isMapLoaded() const { return m_mapLoaded; }
    void goToPlace();
    void createMarker();
    void clearAll();
    void catchTheMap();
    void dialogClose();

    QLineEdit *addressField() const { return m_addressField; }
    // Null when the map view module could not be loaded (the sheet then says so).
    MapWebView *mapView() const { return m_mapView; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *catchButton() const { return m_catchButton; }
    QPushButton *markerButton() const { return m_markerButton; }
    QPushButton *clearButton() const { return m_clearButton; }

    // Where the map view module is looked for: the program's own folders only.
    static QStringList moduleFolders();
    // Empty: the program's own folders again.
    static void setModuleFoldersForTesting(const QStringList &folders);

signals:
    // The page finished loading; `loaded` says whether it has a map.
    void mapPageFinished(bool loaded);

private:
    QString addressFromDocument() const;
    void refillAddress();
    void pageFinished();
    void showConnectionAlert();
    // The static map of the page placed as a picture (after the path question, if any).
    void placeStaticMap();
    void sayTilesFailed();
    void showMissingViewAlert();

    CCMainWindowController *m_window;
    std::optional<Person> m_person;
    bool m_personChanged = true;
    bool m_mapLoaded = false;
    bool m_tilesFailed = false;     // a tile of this load did not come
    bool m_toldTilesFailed = false; // and the alert said so
    bool m_pageRequested = false;
    MapWebView *m_mapView = nullptr;
    QString m_mapViewError;
    QLineEdit *m_addressField = nullptr;
    QLabel *m_addressTitle = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_catchButton = nullptr;
    QPushButton *m_markerButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace lw
