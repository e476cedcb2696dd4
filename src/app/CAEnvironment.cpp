/*
 * Answers questions about settings, resource paths, default layouts and contact sources, and
 * writes settings through the shared UserDefaults. Window and pane state is read through helpers
 * that answer a fallback without storing it, while the default country and the Intelligent Mail
 * strings store their default when first read. Vocabulary calls go straight on to
 * MergeFieldVocabulary. The recent export type and the country list provider live in memory only
 * and are lost at exit. A provider has to be set before the first defaultCountry call that finds
 * nothing stored, because that call fixes the answer.
 */
#include "CAEnvironment.h"

#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"
#include "MergeFieldVocabulary.h"
#include "Paths.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <atomic>

namespace lw {

namespace {

const QString kDefaultCountryKey = QStringLiteral("DefaultCountry");
const QString kSystemRegionKey = QStringLiteral("Country");
const QString kFallbackCountry = QStringLiteral("us");
const QString kStartingDocumentKey = QStringLiteral("FTStartingDocument");
const QString kDesignTabKey = QStringLiteral("FTDesignTab");
const QString kDesignPaneKey = QStringLiteral("FTDesignPane");
const QString kAddressWindowKey = QStringLiteral("FTAddressWindowVisible");
const QString kDesignWindowKey = QStringLiteral("FTDesignWindowVisible");
const QString kDesignPaneHeightKey = QStringLiteral("FTDesignPaneHeight");
const QString kCatalogDesignItemKey = QStringLiteral("CVImportMediaItemId");
const QString kAddressViewItemKey = QStringLiteral("CVAddressViewItemId");
const QString kContactsViewItemKey = QStringLiteral("CVContactsViewItemId");
const QString kPictureViewItemKeyEnvironment = QStringLiteral("CVPictureViewItemId");
const QString kClipartViewItemKey = QStringLiteral("CVClipartViewItemId");
const QString kCalibrationKey = QStringLiteral("FTCalibration");
const QString kBarcodeIdentifierKey = QStringLiteral("CVOneCodeBarcodeIdentifier");
const QString kServiceTypeKey = QStringLiteral("CVOneCodeServiceTypeIdentifier");
const QString kMailerIdentifierKey = QStringLiteral("CVOneCodeMailerIdentifier");
const QString kSerialNumberKey = QStringLiteral("CVOneCodeSerialNumber");
const QString kRememberSerialKey = QStringLiteral("CVOneCodeRememberLastSerialNumber");
const QString kUseOneCodeKey = QStringLiteral("CVUseOneCodeBarcode");
const QString kSuppressCountryKey = QStringLiteral("FTSuppressCountryField");

// Where the Intelligent Mail strings are cut.
constexpr qsizetype kOneCodeDigitsKept = 9;

// One row per contact source. The name is held by reference, so whatever it is bound to must
// outlive the table.
struct ContactSource {
    const QString &sourceName;
    const char *applicationName; // null: read from a file, no application
    const char *cacheName;
};

const ContactSource kContactSources[] = {
    {ContactsEntourage, "Microsoft Entourage", "Entourage"},
    {ContactsOutlook, "Microsoft Outlook", "Outlook"},
    {ContactsEudora, "Eudora", "Eudora"},
    {ContactsNowContacts, "Now Contact - OS X", "NowContacts"},
    {ContactsExcel, "Microsoft Excel", "Excel"},
    {ContactsFileMaker, "FileMaker Pro", "FileMaker"},
    {ContactsNumbers, "Numbers", "Numbers"},
    {ContactsVCFSource, nullptr, "VCFSource"},
    {ContactsTextFileSource, nullptr, "TextFileSource"},
};

// Finds the row by exact, case-sensitive name. An unknown name gives null, which callers must
// check before using the row.
const ContactSource *contactSource(const QString &sourceName)
{
    for (const ContactSource &source : kContactSources) {
        if (source.sourceName == sourceName) {
            return &source;
        }
    }
    return nullptr;
}

UserDefaults &defaults()
{
    return UserDefaults::shared();
}

// Typed reads whose default is answered but never written.
bool isStored(const QString &key)
{
    // An absent key reads as a null object. The typed readers below ask this first, so for an
    // absent key they answer the fallback without calling the typed read at all.
    return !defaults().object(key).isNull();
}

bool booleanWithoutStoring(const QString &key, bool fallback)
{
    return isStored(key) ? defaults().boolean(key, fallback) : fallback;
}

qint64 integerWithoutStoring(const QString &key, qint64 fallback)
{
    return isStored(key) ? defaults().integer(key, fallback) : fallback;
}

double realWithoutStoring(const QString &key, double fallback)
{
    return isStored(key) ? defaults().real(key, fallback) : fallback;
}

QString stringWithoutStoring(const QString &key, const QString &fallback)
{
    return isStored(key) ? defaults().string(key, fallback) : fallback;
}

// Shared by the setters of view and catalog items. An empty identifier is ignored and keeps the
// earlier choice, and a real one is saved at once.
void setIdentifier(const QString &key, const QString &identifier)
{
    if (identifier.isEmpty()) {
        return;
    }
    defaults().setString(key, identifier);
    defaults().save();
}

// A digit string of the Intelligent Mail settings; anything but a string is replaced by the
// default.
QString oneCodeString(const QString &key, const QString &fallback)
{
    const PropertyList stored = defaults().object(key);
    if (stored.type() == PropertyList::Type::String) {
        return stored.toString();
    }
    // The fallback is stored as well as returned, so a missing value or one of the wrong type is
    // repaired by the first read.
    defaults().setString(key, fallback);
    return fallback;
}

void setOneCodeString(const QString &key, const QString &value)
{
    // Only a null string is ignored. An empty string that is not null passes this test and is
    // stored, which clears the setting.
    if (value.isNull()) {
        return;
    }
    // Longer input is cut without notice: "123456789012" is stored as "123456789". Shorter input
    // is kept as it is and not padded, and the characters are not checked to be digits.
    defaults().setString(key, value.left(kOneCodeDigitsKept));
}

// Keeps the value below the modulus by dropping its leading digits: 1234 with modulus 1000 is
// stored as 234. The answer is false, with the setting unchanged, when the value is negative.
bool setOneCodeNumber(const QString &key, int value, int modulus)
{
    // The remainder of a negative number is negative or zero in C++, so the modulus alone would
    // not bring such a value into range.
    if (value < 0) {
        qWarning("CAEnvironment: refusing the negative value %d for %s", value,
                 qUtf8Printable(key));
        return false;
    }
    defaults().setInteger(key, value % modulus);
    return true;
}

QStringList countriesResourceCodes()
{
    // A missing or unreadable file gives an empty list. No region is then known, and
    // defaultCountry settles on its fallback.
    const std::optional<PropertyList> countries =
        PropertyList::fromFile(Paths::resourcePath(QStringLiteral("Countries.xml")));
    return countries && countries->isDictionary() ? countries->keys() : QStringList();
}

// Hands out the one provider by reference, so the setter can assign to it and the reader can test
// whether it is set. Being local to the function, it is built on first use and does not depend on
// the order in which globals are initialised.
std::function<QStringList()> &countryListProvider()
{
    static std::function<QStringList()> provider;
    return provider;
}

// Atomic, so threads can read and set it without a lock. It starts at 0 in each run.
std::atomic<int> &recentExportSaveTypeValue()
{
    static std::atomic<int> value = 0;
    return value;
}

} // namespace

CAEnvironment::CAEnvironment() = default;

CAEnvironment &CAEnvironment::sharedEnvironment()
{
    // Made once and never released, like the process it serves.
    static CAEnvironment *const instance = [] {
        auto *environment = new CAEnvironment;
        CCEnvironment::setSharedEnvironment(environment);
        return environment;
    }();
    return *instance;
}

QString CAEnvironment::productDocumentType() const
{
    return QStringLiteral("LabelDocumentType");
}

QString CAEnvironment::getLabelFromTextCategory(textCategory category) const
{
    return MergeFieldVocabulary::getLabelFromTextCategory(category);
}

QList<MergeFieldItem> CAEnvironment::textCategoryTypes() const
{
    return MergeFieldVocabulary::textCategoryTypes();
}

// Opens the address made of the setting, the bundle version and a closing parenthesis, so the
// setting has to contain the opening one. Without the setting nothing is opened and the answer is
// false.
bool CAEnvironment::sendFeedBack() const
{
    const QString start = bundleSetting(QStringLiteral("FTFeedbackMailURL")).trimmed();
    if (start.isEmpty()) {
        return false;
    }
    // Tolerant parsing accepts characters such as spaces that a hand-written address may contain
    // unencoded.
    return openUrl(QUrl(start + bundleVersion() + QLatin1Char(')'), QUrl::TolerantMode));
}

// Builds the search address for a free text. The host comes from the settings, or is the built-in
// one when that is empty, and an unusable host gives an empty URL.
QUrl CAEnvironment::mapSearchUrl(const QString &text)
{
    QString host = bundleSetting(QStringLiteral("FTMapSearchHost")).trimmed();
    if (host.isEmpty()) {
        host = QStringLiteral("maps.google.com");
    }
    // The host is a setting: a host name and nothing else (no path, user or query).
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-"
                       "Za-z0-9])?)*$"));
    // The expression is anchored at both ends, so a port, a slash or an @ sign makes the host
    // fail. Each part between dots must begin and end with a letter or digit: "maps.example"
    // passes, "-maps.example" and "maps.example:80" do not.
    if (!hostName.match(host).hasMatch()) {
        qWarning("CAEnvironment: unusable map-search host %s", qUtf8Printable(host));
        return {};
    }
    // The text is percent-encoded so that it stays a single query value. "A & B" becomes
    // "A%20%26%20B"; a bare & would start another parameter.
    const QByteArray address = "https://" + host.toLatin1() + "/maps?f=q&hl=en&ie=UTF8&q=" +
                               QUrl::toPercentEncoding(text);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

bool CAEnvironment::gotoMapSearch(const QString &text)
{
    return openUrl(mapSearchUrl(text));
}

bool CAEnvironment::gotoMapLink(const QUrl &url)
{
    // Only web addresses are passed on. Any other scheme, or a URL without one, gives false before
    // openUrl is called.
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && openUrl(url);
}

int CAEnvironment::recentExportSaveType()
{
    return recentExportSaveTypeValue();
}

void CAEnvironment::setRecentExportSaveType(int index)
{
    recentExportSaveTypeValue() = index;
}

// ---- Vocabulary

QString CAEnvironment::getKeyFromTextCategory(textCategory category)
{
    return MergeFieldVocabulary::getKeyFromTextCategory(category);
}

textCategory CAEnvironment::getTextCategoryFromKey(const QString &key)
{
    return MergeFieldVocabulary::getTextCategoryFromKey(key);
}

QString CAEnvironment::getCountryCodeFromString(const QString &text)
{
    return MergeFieldVocabulary::getCountryCodeFromString(text);
}

QString CAEnvironment::getToSeparatedString()
{
    return MergeFieldVocabulary::getToSeparatedString();
}

QString CAEnvironment::getFromSeparatedString()
{
    return MergeFieldVocabulary::getFromSeparatedString();
}

QStringList CAEnvironment::getEncodingList()
{
    return MergeFieldVocabulary::getEncodingList();
}

// ---- Folders and files

QString CAEnvironment::localizedPath()
{
    // The strings tables are looked up in the locale's name first, then its language.
    const QLocale locale;
    const QString name = locale.name();
    // For the locale de_AT the folders strings/de_AT and strings/de are tried in that order, and
    // the first that exists is taken. The answer is the folder's name and not its path, with "en"
    // when neither is there.
    for (const QString &candidate : {name, name.section(QLatin1Char('_'), 0, 0)}) {
        if (!candidate.isEmpty() &&
            QFileInfo(Paths::resourcePath(QStringLiteral("strings/") + candidate)).isDir()) {
            return candidate;
        }
    }
    return QStringLiteral("en");
}

QString CAEnvironment::backgroundsPath()
{
    return Paths::resourcePath(QStringLiteral("Backgrounds"));
}

QString CAEnvironment::layoutBackgroundsPath()
{
    return Paths::resourcePath(QStringLiteral("LayoutBackgrounds"));
}

QString CAEnvironment::userPrintListsPath()
{
    return appLocalPath() + QStringLiteral("/PrintListsDatabase.plist");
}

QString CAEnvironment::userSendersPath()
{
    return appLocalPath() + QStringLiteral("/SendersDatabase.plist");
}

QString CAEnvironment::userRecipientsPath()
{
    return appLocalPath() + QStringLiteral("/RecipientsDatabase.plist");
}

// ---- Defaults of new documents

QString CAEnvironment::systemRegion()
{
    // A region in the settings overrides that of the system. Blank text or a value that is not a
    // string counts as not set.
    const PropertyList stored = defaults().object(kSystemRegionKey);
    if (stored.type() == PropertyList::Type::String && !stored.toString().trimmed().isEmpty()) {
        return stored.toString().trimmed();
    }
    const QLocale::Territory territory = QLocale::system().territory();
    // AnyTerritory means the system names no region. The answer is then empty, and callers must be
    // ready for that.
    return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(territory);
}

void CAEnvironment::setCountryListProvider(std::function<QStringList()> provider)
{
    countryListProvider() = std::move(provider);
}

// A stored country wins. Otherwise the region is used if the country list knows it, and the
// fallback if not.
QString CAEnvironment::defaultCountry()
{
    const PropertyList stored = defaults().object(kDefaultCountryKey);
    if (stored.type() == PropertyList::Type::String && !stored.toString().isEmpty()) {
        return stored.toString();
    }
    // The codes are compared exactly, so the region is brought to lower case first: "DE" is looked
    // up as "de".
    const QString region = systemRegion().toLower();
    // A provider replaces the resource list altogether; the two are not merged.
    const QStringList known =
        countryListProvider() ? countryListProvider()() : countriesResourceCodes();
    const QString country = !region.isEmpty() && known.contains(region) ? region : kFallbackCountry;
    // The result is stored, so a later change of the system region no longer alters the default
    // country.
    defaults().setString(kDefaultCountryKey, country);
    return country;
}

void CAEnvironment::setDefaultCountry(const QString &countryCode)
{
    // An empty code is ignored, so this call cannot clear a country once it is stored.
    if (countryCode.isEmpty()) {
        return;
    }
    defaults().setString(kDefaultCountryKey, countryCode);
}

QString CAEnvironment::defaultTemplate()
{
    return QStringLiteral("name_company");
}

// Chooses the layout for a new document: the first recent one if asked for, then the predefined
// layout with the fixed ID for the type, then the first predefined one. The answer is null when
// the type has no predefined layouts and no recent one was taken, so callers must check it.
std::shared_ptr<CATemplateFormat> CAEnvironment::defaultLayout(documentType type, bool lookToRecent)
{
    if (lookToRecent) {
        const LayoutList *recent = CATemplateFormat::recentLayouts(type);
        // The list can be null as well as empty. In both cases the search goes on with the
        // predefined layouts, just as if recent ones had not been asked for.
        if (recent && !recent->isEmpty()) {
            return recent->first();
        }
    }
    const LayoutList *predefined = CATemplateFormat::predefLayouts(type);
    if (!predefined || predefined->isEmpty()) {
        return nullptr;
    }
    QString wanted;
    switch (type) {
    case documentTypeLabel:
        // The text must equal the layout's ID exactly, size in brackets included. If an ID changes
        // in the layout data, the match fails silently and the first predefined layout is used.
        wanted = QStringLiteral("Avery 30 Labels (2-5/8*1in)");
        break;
    case documentTypeEnvelope:
        wanted = QStringLiteral("#10 (Commercial) (4-1/8*9-1/2in)");
        break;
    case documentTypePostcard:
        wanted = QStringLiteral("US Standard Postcard (6*4in)");
        break;
    default:
        // The other types have no fixed choice. The name stays empty, the loop below matches
        // nothing, and the first predefined layout is returned.
        break;
    }
    std::shared_ptr<CATemplateFormat> found;
    for (const std::shared_ptr<CATemplateFormat> &layout : *predefined) {
        if (!wanted.isEmpty() && layout->ID() == wanted) {
            found = layout; // the last of several wins
        }
    }
    return found ? found : predefined->first();
}

int CAEnvironment::startingDocument()
{
    return int(defaults().integer(kStartingDocumentKey, 0));
}

void CAEnvironment::setStartingDocument(int kind)
{
    defaults().setInteger(kStartingDocumentKey, kind);
}

// ---- Window, pane and catalog state

int CAEnvironment::openedDesignTab()
{
    return int(integerWithoutStoring(kDesignTabKey, 1));
}

void CAEnvironment::setOpenedDesignTab(int tab)
{
    defaults().setInteger(kDesignTabKey, tab);
}

int CAEnvironment::openedDesignPicturesPane()
{
    const qint64 pane = integerWithoutStoring(kDesignPaneKey, 0);
    // Any value other than 1 reads as pane 0, so a number stored by the setter can come back as 0.
    return pane == 1 ? 1 : 0;
}

void CAEnvironment::setOpenedDesignPicturesPane(int pane)
{
    defaults().setInteger(kDesignPaneKey, pane);
}

bool CAEnvironment::addressWindowVisible()
{
    return booleanWithoutStoring(kAddressWindowKey, true);
}

void CAEnvironment::setAddressWindowVisible(bool visible)
{
    defaults().setBoolean(kAddressWindowKey, visible);
}

bool CAEnvironment::designWindowVisible()
{
    return booleanWithoutStoring(kDesignWindowKey, true);
}

void CAEnvironment::setDesignWindowVisible(bool visible)
{
    defaults().setBoolean(kDesignWindowKey, visible);
}

double CAEnvironment::openedDesignHeight()
{
    return realWithoutStoring(kDesignPaneHeightKey, 470.0);
}

void CAEnvironment::setOpenedDesignHeight(double height)
{
    defaults().setReal(kDesignPaneHeightKey, height);
}

// Three cases are told apart: nothing stored answers "contacts", one of the three known items
// answers itself, and anything else, a value that is not a string included, answers "clipart".
QString CAEnvironment::catalogDesignItemId()
{
    const PropertyList stored = defaults().object(kCatalogDesignItemKey);
    if (stored.isNull()) {
        return QStringLiteral("contacts");
    }
    const QString identifier =
        stored.type() == PropertyList::Type::String ? stored.toString() : QString();
    if (identifier == QLatin1String("contacts") || identifier == QLatin1String("clipart") ||
        identifier == QLatin1String("picture")) {
        return identifier;
    }
    return QStringLiteral("clipart");
}

void CAEnvironment::setCatalogDesignItemId(const QString &identifier)
{
    setIdentifier(kCatalogDesignItemKey, identifier);
}

QString CAEnvironment::addressViewItemId()
{
    return stringWithoutStoring(kAddressViewItemKey, QStringLiteral("panels"));
}

void CAEnvironment::setAddressViewItemId(const QString &identifier)
{
    setIdentifier(kAddressViewItemKey, identifier);
}

QString CAEnvironment::contactsViewItemId()
{
    return stringWithoutStoring(kContactsViewItemKey, QStringLiteral("recipients"));
}

void CAEnvironment::setContactsViewItemId(const QString &identifier)
{
    setIdentifier(kContactsViewItemKey, identifier);
}

QString CAEnvironment::pictureViewItemId()
{
    return stringWithoutStoring(kPictureViewItemKeyEnvironment, QStringLiteral("photos"));
}

void CAEnvironment::setPictureViewItemId(const QString &identifier)
{
    setIdentifier(kPictureViewItemKeyEnvironment, identifier);
}

QString CAEnvironment::clipartViewItemId()
{
    return stringWithoutStoring(kClipartViewItemKey, QStringLiteral("clipart"));
}

void CAEnvironment::setClipartViewItemId(const QString &identifier)
{
    setIdentifier(kClipartViewItemKey, identifier);
}

// ---- Calibration per printer

PropertyList CAEnvironment::getCalibrationSettingsForPrinter(const QString &printer)
{
    return defaults().dictionary(kCalibrationKey).value(printer);
}

// Stores the settings of one printer in the dictionary shared by all of them. Null settings remove
// that printer's entry, and the entries of other printers are kept.
void CAEnvironment::setCalibrationSettings(const PropertyList &settings, const QString &printer)
{
    PropertyList all = defaults().dictionary(kCalibrationKey);
    // A stored value that is not a dictionary cannot take entries, so it is replaced by an empty
    // one.
    if (!all.isDictionary()) {
        all = PropertyList::dictionary();
    }
    if (settings.isNull()) {
        all.remove(printer);
    } else {
        all.insert(printer, settings);
    }
    // The dictionary was changed outside the store, so it has to be written back as a whole. It is
    // saved at once.
    defaults().setObject(kCalibrationKey, all);
    defaults().save();
}

// ---- Intelligent Mail settings

int CAEnvironment::oneCodeBarcodeIdentifier()
{
    return int(defaults().integer(kBarcodeIdentifierKey, 0));
}

bool CAEnvironment::setOneCodeBarcodeIdentifier(int identifier)
{
    // Keeps the last three digits, so the stored value lies between 0 and 999.
    return setOneCodeNumber(kBarcodeIdentifierKey, identifier, 1000);
}

int CAEnvironment::oneCodeServiceTypeIdentifier()
{
    return int(defaults().integer(kServiceTypeKey, 702));
}

bool CAEnvironment::setOneCodeServiceTypeIdentifier(int identifier)
{
    // Keeps up to four digits: 12345 is stored as 2345. A negative value is refused and answers
    // false.
    return setOneCodeNumber(kServiceTypeKey, identifier, 10000);
}

QString CAEnvironment::oneCodeMailerIdentifier()
{
    return oneCodeString(kMailerIdentifierKey, QStringLiteral("000000000"));
}

void CAEnvironment::setOneCodeMailerIdentifier(const QString &identifier)
{
    setOneCodeString(kMailerIdentifierKey, identifier);
}

// The default has six digits, but the setter keeps up to nine, so callers must not rely on a fixed
// length.
QString CAEnvironment::oneCodeSerialNumber()
{
    return oneCodeString(kSerialNumberKey, QStringLiteral("000000"));
}

void CAEnvironment::setOneCodeSerialNumber(const QString &serialNumber)
{
    setOneCodeString(kSerialNumberKey, serialNumber);
}

bool CAEnvironment::isOneCodeRememberLastSerialNumber()
{
    return defaults().boolean(kRememberSerialKey, true);
}

void CAEnvironment::setOneCodeRememberLastSerialNumber(bool on)
{
    defaults().setBoolean(kRememberSerialKey, on);
}

bool CAEnvironment::isUseOneCodeBarcode()
{
    return defaults().boolean(kUseOneCodeKey, false);
}

void CAEnvironment::setUseOneCodeBarcode(bool on)
{
    defaults().setBoolean(kUseOneCodeKey, on);
}

bool CAEnvironment::isSuppressCountryField()
{
    return defaults().boolean(kSuppressCountryKey, false);
}

void CAEnvironment::setSuppressCountryField(bool on)
{
    defaults().setBoolean(kSuppressCountryKey, on);
}

// ---- Contact sources

QString CAEnvironment::getApplicationNameFromDataSourceName(const QString &sourceName)
{
    const ContactSource *source = contactSource(sourceName);
    // An empty answer has two meanings: the source is unknown, or it is read from a file and has
    // no application.
    return source && source->applicationName ? QString::fromLatin1(source->applicationName)
                                             : QString();
}

QString CAEnvironment::getCacheNameFromDataSourceName(const QString &sourceName)
{
    const ContactSource *source = contactSource(sourceName);
    // Sources read from a file have a cache name too, so here an empty answer means only that the
    // source is unknown.
    return source ? QString::fromLatin1(source->cacheName) : QString();
}

// Makes one settings key per cache name: "Excel" gives "ApplicationPathExcel". An empty cache name
// gives the bare prefix, so an unknown source should be caught before this call.
QString CAEnvironment::applicationPathKey(const QString &cacheName)
{
    return QStringLiteral("ApplicationPath") + cacheName;
}

} // namespace lw
