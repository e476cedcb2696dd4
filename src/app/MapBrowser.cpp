/*
 * Prepares the text that passes between the map window and its map page. A contact's address
 * becomes one line and then a quoted argument in a script call. The map service is worked out from
 * the user's setting on each request, as address templates that travel to the page in the query of
 * its own file address. In the other direction, a picture address from the page is checked and
 * turned into a reference for a picture to be loaded later.
 */
#include "MapBrowser.h"

#include "CCEnvironment.h"
#include "CDDPicture.h"
#include "HttpFetch.h"
#include "Paths.h"
#include "PersonFieldAccess.h"
#include "TextCategory.h"
#include "UserDefaults.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace lw {

const QString MapBrowser::kServiceHostKey = QStringLiteral("MapServiceHost");
const QString MapBrowser::kDefaultAddress = QStringLiteral("1 Infinite Loop Cupertino, CA, USA");

namespace {

QString withoutLineBreaks(QString text)
{
    // The pair must go first: the loop below would turn its two characters into two blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)}) {
        text.replace(c, QLatin1Char(' '));
    }
    return text;
}

} // namespace

QString MapBrowser::addressOfPerson(const Person *person)
{
    if (!person) {
        return {};
    }
    const auto kind = addressType(CCEnvironment::preferredDefaultAddressSource());
    const QString street = stringForPersonCategory(person, kind, textCategoryStreet, true);
    const QString rest = stringForPersonCategory(person, kind, textCategoryPlaceLine, true);
    QString address;
    // The joining blank is added only when both halves have text, so a contact with just a street
    // or just a place line gets no stray blank.
    if (!street.isEmpty() && !rest.isEmpty()) {
        address = street + QLatin1Char(' ') + rest;
    } else {
        address = street.isEmpty() ? rest : street;
    }
    return withoutLineBreaks(address);
}

QString MapBrowser::addressOrDefault(const QString &address)
{
    // Only a text of no characters is replaced; one made of blanks is kept.
    return address.isEmpty() ? kDefaultAddress : address;
}

// Walks the text once, so a backslash added as an escape is never escaped again. For example 5 "A"
// St becomes "5 \"A\" St", quotes included, and a quote in an address cannot end the argument
// early.
QString MapBrowser::scriptStringLiteral(const QString &text)
{
    QString literal = QStringLiteral("\"");
    // Room for the text and its two quotes; escapes may still make the string grow.
    literal.reserve(text.size() + 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': literal += QLatin1String("\\\""); break;
        case u'\\': literal += QLatin1String("\\\\"); break;
        case u'\n': literal += QLatin1String("\\n"); break;
        case u'\r': literal += QLatin1String("\\r"); break;
        case u'\t': literal += QLatin1String("\\t"); break;
        default:
            // Other control characters and the two script line separators.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029) {
                literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                literal += c;
            }
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

QString MapBrowser::goToAddressScript(const QString &address)
{
    return QStringLiteral("goToAddress(%1, %2, false);").arg(scriptStringLiteral(address)).arg(kZoom);
}

QString MapBrowser::createMarkerScript(const QString &address)
{
    return QStringLiteral("createMarker(%1);").arg(scriptStringLiteral(address));
}

std::optional<MapBrowser::Service> MapBrowser::service()
{
    const QString text = UserDefaults::shared().object(kServiceHostKey).toString().trimmed();
    if (text.isEmpty()) {
        return Service{
            QStringLiteral("https://nominatim.openstreetmap.org/search?format=json&limit=1&q={q}"),
            QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
            QStringLiteral("https://staticmap.openstreetmap.de/staticmap.php?center={lat},{lon}"
                           "&zoom={zoom}&size={width}x{height}&maptype=mapnik&markers={markers}")};
    }
    // A bare host gets https put before it. Strict mode makes malformed text an invalid address
    // instead of quietly repairing it.
    const QUrl url = text.contains(QStringLiteral("://"))
                         ? QUrl(text, QUrl::StrictMode)
                         : QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
    // Plain http only to this machine (local services): nothing leaves it unencrypted.
    if (!HttpFetch::isHttpsOrLoopbackHttp(url) || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment()) {
        qWarning("MapBrowser: unusable map service %s", qUtf8Printable(text));
        // An unusable setting gives no service rather than the public ones, so a mistyped host
        // does not send the user's addresses to a service they did not choose.
        return std::nullopt;
    }
    QString base = url.toString(QUrl::FullyEncoded);
    // The templates below are appended as text and begin with a slash, so "host/maps/" must first
    // become "host/maps" to give "host/maps/search". Queries and fragments were turned down above
    // because the added path would have ended up inside them.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return Service{base + QStringLiteral("/search?format=json&limit=1&q={q}"),
                   base + QStringLiteral("/tile/{z}/{x}/{y}.png"),
                   base + QStringLiteral("/staticmap?center={lat},{lon}&zoom={zoom}"
                                         "&size={width}x{height}&markers={markers}&path={path}")};
}

QUrl MapBrowser::pageUrl()
{
    const QString path = Paths::resourcePath(QStringLiteral("google_maps.html"));
    const std::optional<Service> map = service();
    // Both a service and an existing page file are needed; callers must be ready for an empty
    // address.
    if (!map || !QFileInfo(path).isFile()) {
        return {};
    }
    QUrl url = QUrl::fromLocalFile(path);
    QUrlQuery query;
    for (const auto &[key, value] : {std::pair{QStringLiteral("geocode"), map->geocode},
                                     std::pair{QStringLiteral("tiles"), map->tiles},
                                     std::pair{QStringLiteral("static"), map->staticMap}}) {
        // Each template has its own separators and braces. Encoded whole, "&q=" travels as
        // "%26q%3D" and is not taken for another item of the page's query.
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    url.setQuery(query);
    return url;
}

QString MapBrowser::pictureReference(const QString &staticMapUrl)
{
    const QUrl url(staticMapUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test turns down text such as "https:/picture.png", which has a fitting scheme but
    // names no server.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return {};
    }
    // Escaped, the address has no blank that would split the reference.
    return CDDPicture::kPrefixUrlNeedLoad + QLatin1Char(' ') +
           QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

} // namespace lw
