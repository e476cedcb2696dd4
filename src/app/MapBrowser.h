#pragma once
// MapBrowser: what the map browser window says to its map page and takes from it. The page
// ("google_maps.html" among the resources) shows a street map from a web map service and
// offers goToAddress, createMarker, clearMarkers, clearPath, getMapObject and
// getStaticMapURL; the window drives it only through script calls built here, so that an
// address always arrives as one string argument whatever it holds.
//
// The map service is the setting "MapServiceHost": empty means the public OpenStreetMap
// services (no key needed); "host[:port]" means https to that host, and a full address such
// as "http://127.0.0.1:8000" is taken as is (plain http only to this machine). A service
// needing a key is not supported (the key would travel in the static map's address). The
// default service's static pictures have no path. Main thread only.

#include <QString>
#include <QUrl>

#include <optional>

namespace lw {

class Person;

class MapBrowser
{
public:
    static const QString kServiceHostKey; // "MapServiceHost"
    static const QString kDefaultAddress; // "1 Infinite Loop Cupertino, CA, USA"
    static constexpr int kZoom = 13;
    static constexpr int kPictureWidth = 500;
    static constexpr int kPictureHeight = 300;

    // The street and the rest of the postal address of the contact for the preferred address
    // kind, joined by a space, each line break a space; empty without a contact or address.
    static QString addressOfPerson(const Person *person);
    // The text for the address field: the address, or the fixed default for an empty one.
    static QString addressOrDefault(const QString &address);

    // A script string literal: quotes, backslashes, line breaks and other control characters
    // escaped.
    static QString scriptStringLiteral(const QString &text);
    static QString goToAddressScript(const QString &address);
    static QString createMarkerScript(const QString &address);

    // The service's three address templates: the search for a place ({q}), the map tiles
    // ({z}, {x}, {y}) and the static picture ({lat}, {lon}, {zoom}, {width}, {height},
    // {markers}, {path}). None when the setting names no usable address.
    struct Service {
        QString geocode;
        QString tiles;
        QString staticMap;
    };
    static std::optional<Service> service();
    // The page's file address with the service in its query; empty without a page or service.
    static QUrl pageUrl();

    // "PREFIX_URL_NEED_LOAD <address>" for the page's static map address, the address
    // percent-escaped; empty for anything but an http(s) address.
    static QString pictureReference(const QString &staticMapUrl);
};

} // namespace lw
