/*
 * Gives the application one place for its preferences, bundle settings and web links, mostly
 * through static functions over UserDefaults and a bundled property list. Process-wide hooks hold
 * the shared environment and the callbacks that the upper layers install, so this code can open
 * links, show an alert or announce a new delay without knowing the user interface. The shared
 * environment and the component wrapper provider must be installed before they are asked for, or a
 * PlatformException is thrown. Links, whether from the bundle, the feedback mail or the image
 * search, end in openUrl, which checks the scheme before anything is opened.
 */
#include "CCEnvironment.h"

#include "CDDArchive.h"
#include "FTModelHooks.h"
#include "FTModelSettings.h"
#include "KeyedArchiveCodec.h"
#include "MeasurementUnits.h"
#include "Paths.h"
#include "PlatformException.h"
#include "PropertyList.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "UserDefaultsColors.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace lw {

namespace {

const QString kNotCorrectSubclassing = QStringLiteral("Not correct subclassing");

// These strings are the names under which values are stored, odd spellings included. Changing one
// makes the values already saved under it unreachable, and the setting falls back to its default.
const QString kCheckSpellingKey = QStringLiteral("FTCheckSpellingAsYouTypeOnDefault");
const QString kColorPanelVisibleKey = QStringLiteral("FTColorPanelVisible");
const QString kFontPanelVisibleKey = QStringLiteral("FTFontPanelVisible");
const QString kDefaultFontKey = QStringLiteral("FTDefaultFont");
const QString kLockedGuidelineColorKey = QStringLiteral("FTLockedLayoutGuidelineColor");
const QString kUnlockedGuidelineColorKey = QStringLiteral("FTUnlockedLayoutGuidelineColor");
const QString kEdgeSnappingKey = QStringLiteral("FTEdgeComponentsSnapping");
const QString kCenterSnappingKey = QStringLiteral("FTCenterComponentsSnapping");
const QString kWellcomeWindowKey = QStringLiteral("FTNeedShowWellcomeWindow");
const QString kAutosavingDelayKey = QStringLiteral("FTAutosavingDelay");
const QString kAddressSourceKey = QStringLiteral("FTPrefferedDefaultAddressSource");
const QString kSaveAsTemplateKey = QStringLiteral("FTSaveAsTemplate");
const QString kRenderCurrentPageKey = QStringLiteral("FTRenderCurrentPageOnly");
const QString kPictureViewItemKey = QStringLiteral("PictureViewItemId");
const QString kImageSearchAlertKey = QStringLiteral("NeedShowGoogleImageSearchAlert");

const QString kBundleSettingsResource = QStringLiteral("BundleSettings.plist");
const QString kDefaultBundleName = QStringLiteral("Labelwright");
const QString kDefaultImageSearchHost = QStringLiteral("www.google.com");

// State shared by the static functions. An empty function means that nothing is installed, and
// callers test for that before calling. Only the shared pointer is atomic; the functions are read
// and replaced without a lock.
struct Hooks {
    std::atomic<CCEnvironment *> shared = nullptr;
    std::function<bool(const QUrl &)> urlOpener;
    std::function<bool(const ImageSearchAlert &)> imageSearchAlertPresenter;
    std::function<void(double)> autosavingDelayHandler;
    bool hasWrapperProvider = false;
};

Hooks &hooks()
{
    // Built on first use, so a hook can be installed during static initialisation without
    // depending on the order in which source files are initialised.
    static Hooks instance;
    return instance;
}

// Reports a hook that was used before it was installed. It does not return, so callers may use the
// pointer or provider they tested without a further check.
[[noreturn]] void raiseNotCorrectSubclassing(const char *method)
{
    throw PlatformException(
        kNotCorrectSubclassing,
        QStringLiteral("method '%1' must be owerwrite in category").arg(QLatin1String(method)));
}

UserDefaults &defaultsEnvironment()
{
    return UserDefaults::shared();
}

// A flag whose default is answered but never written.
bool booleanWithoutStoringEnvironment(const QString &key, bool fallback)
{
    // When the key is present, the typed getter converts it and stores nothing.
    return defaultsEnvironment().object(key).isNull() ? fallback : defaultsEnvironment().boolean(key, fallback);
}

// A colour stored as colour data; a key holding none gets `fallback` written.
QColor storedColor(const QString &key, const QColor &fallback)
{
    // Reading has a side effect here: when no colour can be read under the key, the fallback is
    // stored, and later reads find it as an ordinary value.
    if (const std::optional<QColor> color = colorForKey(defaultsEnvironment(), key)) {
        return *color;
    }
    setColorForKey(defaultsEnvironment(), fallback, key);
    return fallback;
}

void setStoredColor(const QString &key, const QColor &color)
{
    // An invalid QColor is dropped before it reaches the store, so the colour set earlier stays in
    // force.
    if (!color.isValid()) {
        qWarning("CCEnvironment: ignoring an invalid colour for %s", qUtf8Printable(key));
        return;
    }
    setColorForKey(defaultsEnvironment(), color, key);
}

bool isAllowedLinkScheme(const QString &scheme)
{
    // Exact comparison is enough for upper-case input too, because QUrl turns the scheme to lower
    // case when it parses an address.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

} // namespace

// ---- Instance

CCEnvironment::CCEnvironment() = default;

// Clears the shared pointer only if it still points to this object. When a newer environment was
// installed before the old one is destroyed, the exchange fails and the newer one stays shared.
CCEnvironment::~CCEnvironment()
{
    CCEnvironment *self = this;
    hooks().shared.compare_exchange_strong(self, nullptr);
}

void CCEnvironment::setFixAspectRatio(bool on)
{
    // The signal goes out only on a real change, so a control that sets the value in answer to the
    // signal does not start a loop.
    if (m_fixAspectRatio == on) {
        return;
    }
    m_fixAspectRatio = on;
    emit fixAspectRatioChanged(on);
}

void CCEnvironment::setTerminateScriptExecutionFlag(bool stop)
{
    m_terminateScriptExecutionFlag = stop;
    // Lowering the flag also starts the import counters again from zero. Raising it leaves them
    // alone, so the position reached at the stop can still be read.
    if (!stop) {
        m_importRecordCount = 0;
        m_currImportRecordIndex = 0;
    }
}

// ---- Factory hooks

CCEnvironment &CCEnvironment::sharedEnvironment()
{
    CCEnvironment *environment = hooks().shared.load();
    if (!environment) {
        raiseNotCorrectSubclassing("sharedEnvironment");
    }
    return *environment;
}

void CCEnvironment::setSharedEnvironment(CCEnvironment *environment)
{
    // Only the pointer is kept and ownership stays with the caller. Passing null makes
    // sharedEnvironment throw again.
    hooks().shared = environment;
}

FTComponentWrapper *CCEnvironment::componentWithFTComponent(const CFTComponent *component)
{
    // FTModelHooks holds the provider itself; the flag kept here tells a missing provider, which
    // throws, from an installed one that answers null for a component.
    if (!hooks().hasWrapperProvider) {
        raiseNotCorrectSubclassing("componentWithFTComponent");
    }
    return FTModelHooks::componentWrapper(component);
}

void CCEnvironment::setComponentWrapperProvider(
    std::function<FTComponentWrapper *(const CFTComponent *)> provider)
{
    // The test must come before the move on the next line, since a moved-from function no longer
    // tells whether it held a target. An empty provider turns the exception back on.
    hooks().hasWrapperProvider = bool(provider);
    FTModelHooks::setComponentWrapperProvider(std::move(provider));
}

QList<MergeFieldItem> CCEnvironment::textCategoryTypes() const
{
    return {};
}

// ---- Bundle information

QString CCEnvironment::bundleVersion()
{
    return QString::number(CDDArchive::kBundleVersion);
}

QString CCEnvironment::bundleName()
{
    const QString name = bundleSetting(QStringLiteral("CFBundleName"));
    return name.isEmpty() ? kDefaultBundleName : name;
}

QString CCEnvironment::bundleNameWithoutNumber()
{
    return nameWithoutNumber(bundleName());
}

QString CCEnvironment::nameWithoutNumber(const QString &name)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    // Cuts at the first digit and trims what is left. For "Labelwright 3 Pro" the digit is at
    // index 12, so "Labelwright " is kept and trimmed to "Labelwright". A name that begins with a
    // digit gives an empty string.
    const qsizetype at = name.indexOf(digit);
    return (at < 0 ? name : name.left(at)).trimmed();
}

QString CCEnvironment::bundleSetting(const QString &key)
{
    // The file is read again on every call and nothing is cached. A file that cannot be read, a
    // root that is no dictionary, a missing key and a value that is not a string all give an empty
    // string, so callers need only one test.
    const std::optional<PropertyList> settings =
        PropertyList::fromFile(Paths::resourcePath(kBundleSettingsResource));
    if (!settings || !settings->isDictionary()) {
        return {};
    }
    const PropertyList value = settings->value(key);
    return value.type() == PropertyList::Type::String ? value.toString() : QString();
}

// ---- General settings

bool CCEnvironment::checkSpellingAsYouTypeOnDefault()
{
    return booleanWithoutStoringEnvironment(kCheckSpellingKey, true);
}

void CCEnvironment::setCheckSpellingAsYouTypeOnDefault(bool on)
{
    defaultsEnvironment().setBoolean(kCheckSpellingKey, on);
}

bool CCEnvironment::colorPanelVisible()
{
    return defaultsEnvironment().boolean(kColorPanelVisibleKey, false);
}

void CCEnvironment::setColorPanelVisible(bool visible)
{
    defaultsEnvironment().setBoolean(kColorPanelVisibleKey, visible);
}

bool CCEnvironment::fontPanelVisible()
{
    return defaultsEnvironment().boolean(kFontPanelVisibleKey, false);
}

void CCEnvironment::setFontPanelVisible(bool visible)
{
    defaultsEnvironment().setBoolean(kFontPanelVisibleKey, visible);
}

int CCEnvironment::measurementUnits()
{
    return MeasurementUnits::measurementUnits();
}

bool CCEnvironment::setMeasurementUnits(int units)
{
    return MeasurementUnits::setMeasurementUnits(units);
}

QFont CCEnvironment::defaultFont()
{
    return FTModelSettings::defaultFont();
}

void CCEnvironment::setDefaultFont(const QFont &font)
{
    // The getter reads through FTModelSettings while this setter writes the key directly, so both
    // sides must agree on the key and on the archived form for a font to come back as it was set.
    // The two snapping settings and the address source are split in the same way.
    defaultsEnvironment().setData(kDefaultFontKey, KeyedArchiveCodec::encodeFont(font));
}

QColor CCEnvironment::lockedLayoutGuidelineColor()
{
    return storedColor(kLockedGuidelineColorKey, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.6f));
}

void CCEnvironment::setLockedLayoutGuidelineColor(const QColor &color)
{
    setStoredColor(kLockedGuidelineColorKey, color);
}

QColor CCEnvironment::unlockedLayoutGuidelineColor()
{
    return storedColor(kUnlockedGuidelineColorKey, QColor::fromRgbF(0.0f, 0.0f, 1.0f, 0.8f));
}

void CCEnvironment::setUnlockedLayoutGuidelineColor(const QColor &color)
{
    setStoredColor(kUnlockedGuidelineColorKey, color);
}

bool CCEnvironment::edgeComponentsSnapping()
{
    return FTModelSettings::edgeComponentsSnapping();
}

void CCEnvironment::setEdgeComponentsSnapping(bool on)
{
    defaultsEnvironment().setBoolean(kEdgeSnappingKey, on);
}

bool CCEnvironment::centerComponentsSnapping()
{
    return FTModelSettings::centerComponentsSnapping();
}

void CCEnvironment::setCenterComponentsSnapping(bool on)
{
    defaultsEnvironment().setBoolean(kCenterSnappingKey, on);
}

bool CCEnvironment::isNeedShowWellcomeWindow()
{
    return defaultsEnvironment().boolean(kWellcomeWindowKey, true);
}

void CCEnvironment::setNeedShowWellcomeWindow(bool show)
{
    defaultsEnvironment().setBoolean(kWellcomeWindowKey, show);
}

double CCEnvironment::autosavingDelay()
{
    // Kept as whole seconds; without a stored value the delay is 300, the same number a
    // CCDocumentController starts with.
    return double(defaultsEnvironment().integer(kAutosavingDelayKey, 300));
}

bool CCEnvironment::setAutosavingDelay(double seconds)
{
    // Refuses NaN, infinities, negative numbers and anything from 2147483647 up, which also keeps
    // the conversion to an integer below well defined. Zero is accepted. A refused value leaves
    // the setting untouched and the handler uncalled.
    if (!std::isfinite(seconds) || seconds < 0.0 ||
        seconds >= double(std::numeric_limits<int>::max())) {
        qWarning("CCEnvironment: refusing the autosaving delay %g", seconds);
        return false;
    }
    // Stored before the handler is told, so a handler that reads the setting finds the new value.
    // The conversion drops fractions: 90.5 is stored as 90.
    defaultsEnvironment().setInteger(kAutosavingDelayKey, qint64(seconds));
    if (const auto &handler = hooks().autosavingDelayHandler) {
        handler(seconds);
    }
    return true;
}

int CCEnvironment::preferredDefaultAddressSource()
{
    return FTModelSettings::preferredDefaultAddressSource();
}

void CCEnvironment::setPreferredDefaultAddressSource(int source)
{
    defaultsEnvironment().setInteger(kAddressSourceKey, source);
}

bool CCEnvironment::saveAsTemplate()
{
    return defaultsEnvironment().boolean(kSaveAsTemplateKey, false);
}

void CCEnvironment::setSaveAsTemplate(bool on)
{
    defaultsEnvironment().setBoolean(kSaveAsTemplateKey, on);
}

bool CCEnvironment::renderCurrentPageOnly()
{
    return defaultsEnvironment().boolean(kRenderCurrentPageKey, true);
}

void CCEnvironment::setRenderCurrentPageOnly(bool on)
{
    defaultsEnvironment().setBoolean(kRenderCurrentPageKey, on);
}

QString CCEnvironment::pictureViewItemId()
{
    const QString fallback = QStringLiteral("photos");
    // A stored number comes back as its decimal text.
    return defaultsEnvironment().object(kPictureViewItemKey).isNull()
               ? fallback
               : defaultsEnvironment().string(kPictureViewItemKey, fallback);
}

void CCEnvironment::setPictureViewItemId(const QString &identifier)
{
    // An empty identifier is ignored, so the last usable one stays stored.
    if (identifier.isEmpty()) {
        return;
    }
    defaultsEnvironment().setString(kPictureViewItemKey, identifier);
    // Written out at once instead of waiting for a later save of the defaults.
    defaultsEnvironment().save();
}

bool CCEnvironment::needShowGoogleImageSearchAlert()
{
    return defaultsEnvironment().boolean(kImageSearchAlertKey, true);
}

void CCEnvironment::setNeedShowGoogleImageSearchAlert(bool show)
{
    defaultsEnvironment().setBoolean(kImageSearchAlertKey, show);
}

// ---- Web links

namespace {

// Qt hands web and mail addresses to xdg-open, which is started and so counts as opened even
// when it then finds no program for them. Ask the desktop's defaults first.
bool desktopHasProgramFor(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Other schemes are not judged here and count as openable; openUrl has already narrowed them
    // down before it asks.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto")) {
        return true;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        return true; // Qt looks for a browser itself, and says when it finds none
    }
    // BROWSER speaks only for web addresses, so a mail address still goes on to the query below.
    if (scheme != QLatin1String("mailto") && !qEnvironmentVariableIsEmpty("BROWSER")) {
        return true; // xdg-open falls back on it
    }
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) {
        return true;
    }
    QProcess process;
    // For an https address this asks for the default of "x-scheme-handler/https". The tool prints
    // the name of the program's desktop entry, or nothing when none is set.
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/") + scheme});
    // Blocks the caller for at most ten seconds. A query that could not be started also ends up
    // here and counts as openable. After the kill, the second wait lets the process end before the
    // QProcess object is destroyed.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return true; // no answer is no proof that nothing would open it
    }
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool CCEnvironment::openUrl(const QUrl &url)
{
    // Checked before the installed opener is consulted, so an opener too receives only valid http,
    // https and mailto addresses. An empty QUrl, which googleImageSearchUrl returns for an
    // unusable host, is turned away here.
    if (!url.isValid() || !isAllowedLinkScheme(url.scheme())) {
        qWarning("CCEnvironment: not opening the address %s",
                 qUtf8Printable(url.toDisplayString()));
        return false;
    }
    // An installed opener replaces both the desktop query and Qt's own opening, and its answer
    // becomes the result.
    if (const auto &opener = hooks().urlOpener) {
        return opener(url);
    }
    if (!desktopHasProgramFor(url)) {
        qWarning("CCEnvironment: no program of the desktop opens %s addresses",
                 qUtf8Printable(url.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool CCEnvironment::openBundleLink(const QString &key)
{
    const QString address = bundleSetting(key).trimmed();
    if (address.isEmpty()) {
        return false;
    }
    // Strict parsing makes a malformed setting an invalid URL, which openUrl refuses, instead of a
    // silently corrected one.
    return openUrl(QUrl(address, QUrl::StrictMode));
}

bool CCEnvironment::gotoHomePage()
{
    // This and the three link functions after it differ only in their settings key; a key that is
    // missing or blank makes them answer false without a warning.
    return openBundleLink(QStringLiteral("FTHomePageURL"));
}

bool CCEnvironment::gotoGlyphora()
{
    return openBundleLink(QStringLiteral("FTGlyphoraLinkURL"));
}

bool CCEnvironment::gotoUsefulResources()
{
    return openBundleLink(QStringLiteral("FTUsefulRecourcesURL"));
}

bool CCEnvironment::gotoFotarni()
{
    return openBundleLink(QStringLiteral("FTFotarniLinkURL"));
}

bool CCEnvironment::sendFeedBack() const
{
    const QString address = bundleSetting(QStringLiteral("FTSupportMailAddress")).trimmed();
    if (address.isEmpty()) {
        return false;
    }
    // The three values go in through one arg call, so a percent sign followed by a digit inside
    // the bundle name is not taken for another placeholder.
    const QString subject =
        QStringLiteral("%1 (version %2 build %3)")
            .arg(bundleName(), bundleSetting(QStringLiteral("CFBundleShortVersionString")),
                 bundleVersion());
    // The address is the mail link's path; the subject is escaped as one query value.
    const QByteArray link = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                            "?subject=" + QUrl::toPercentEncoding(subject);
    // The link is already percent-encoded, so it is parsed as encoded bytes. The spaces and
    // parentheses of the subject arrive as %20, %28 and %29, and an ampersand in it cannot begin a
    // second mail field.
    return openUrl(QUrl::fromEncoded(link, QUrl::StrictMode));
}

ImageSearchAlert CCEnvironment::imageSearchAlert()
{
    ImageSearchAlert alert;
    alert.messageText = Strings::cc(QStringLiteral("Image search will start in your Web browser."));
    // The text is looked up with its %@ still in place, because the lookup needs the constant
    // wording. The product name, cut before its first digit, goes in afterwards.
    alert.informativeText =
        Strings::cc(QStringLiteral("Google Image search will open in a browser window. Click on an "
                                   "image thumbnail to enlarge it, then drag and drop the larger "
                                   "image into your %@ document."))
            .replace(QStringLiteral("%@"), bundleNameWithoutNumber());
    alert.buttonTitle = Strings::cc(QStringLiteral("OK"));
    alert.suppressionTitle = Strings::cc(QStringLiteral("Don't show again"));
    return alert;
}

QUrl CCEnvironment::googleImageSearchUrl(const QString &text)
{
    QString host = bundleSetting(QStringLiteral("FTImageSearchHost")).trimmed();
    if (host.isEmpty()) {
        host = kDefaultImageSearchHost;
    }
    // The host is a setting: it may name a host and nothing else (no path, user or query).
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-"
                       "Za-z0-9])?)*$"));
    // Each dot-separated label must begin and end with a letter or digit. A port such as ":8080",
    // a slash, an "@" or an underscore therefore fails the match, and an empty URL is returned.
    if (!hostName.match(host).hasMatch()) {
        qWarning("CCEnvironment: unusable image-search host %s", qUtf8Printable(host));
        return {};
    }
    // The search text is escaped as one value: "red & blue" becomes "red%20%26%20blue", so its
    // ampersand does not end the q parameter.
    const QByteArray address =
        "https://" + host.toLatin1() + "/search?q=" + QUrl::toPercentEncoding(text) + "&tbm=isch";
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

bool CCEnvironment::gotoGoogleImageSearch(const QString &text)
{
    // The presenter's answer only decides whether the alert comes back: true stores false under
    // the key, and later searches skip the alert. It does not cancel the search. Without a
    // presenter the setting stays as it is and the search opens directly.
    if (needShowGoogleImageSearchAlert()) {
        if (const auto &present = hooks().imageSearchAlertPresenter) {
            const bool suppress = present(imageSearchAlert());
            setNeedShowGoogleImageSearchAlert(!suppress);
        }
    }
    return openGoogleImageSearch(text);
}

bool CCEnvironment::openGoogleImageSearch(const QString &text)
{
    return openUrl(googleImageSearchUrl(text));
}

// ---- Hooks

void CCEnvironment::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    // Installing an empty function removes the opener, and openUrl goes back to the desktop.
    hooks().urlOpener = std::move(opener);
}

void CCEnvironment::setImageSearchAlertPresenter(std::function<bool(const ImageSearchAlert &)> show)
{
    hooks().imageSearchAlertPresenter = std::move(show);
}

void CCEnvironment::setAutosavingDelayHandler(std::function<void(double)> handler)
{
    // There is one slot, so a new handler replaces the previous one. It is not called on
    // installation; CCDocumentController therefore reads the current delay itself first.
    hooks().autosavingDelayHandler = std::move(handler);
}

} // namespace lw
