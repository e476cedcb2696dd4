/*
 * Keeps, for each contact source, the persons it last delivered, with an XML property list on disk
 * behind them. contactsForSource() is the central path: a non-direct call answers from memory and
 * then from the cache file, while a direct call runs the import and puts a delivered list both on
 * disk and in memory. The named accessors and the group accessors lead into it, and
 * keepImportedPersons() stores a list that was imported elsewhere. Source names select a slot in
 * m_sources, whereas the static cache functions take cache names, so the names are translated
 * through CAEnvironment before a file is touched. The update flags only answer
 * isAllowUpdateCacheForSource(); no import here checks them.
 */
#include "CADataSourceContainer.h"

#include "CAEnvironment.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "PersonFieldAccess.h"
#include "PropertyList.h"
#include "StoredPerson.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace lw {

namespace {

const QString kPersonListKey = QStringLiteral("personListEx");
const QString kGroupsKey = QStringLiteral("groupsEx");
const QString kDataKey = QStringLiteral("data");
const QString kPrimaryAddressKey = QStringLiteral("primary address");
const QString kCustomDataKey = QStringLiteral("custom data");
const QString kWork = QStringLiteral("work");
const QString kHome = QStringLiteral("home");
const QString kSourceNameKey = QStringLiteral("DataSourceName");

// In the order of the refresh flags.
const QString &sourceNameAt(size_t index)
{
    // The position of a name is also the index of its slot in m_sources, so ContactsExcel, fifth
    // here, uses m_sources[4]. The table and the array must keep the same length, because
    // names[index] checks no bounds. Being a local static, it is built on the first call and not
    // during the program's static initialisation.
    static const std::array<QString, 9> names{
        ContactsEntourage,   ContactsOutlook,   ContactsEudora,
        ContactsNowContacts, ContactsExcel,     ContactsNumbers,
        ContactsFileMaker,   ContactsVCFSource, ContactsTextFileSource};
    return names[index];
}

// Decides whether an import is handed a place for groups and whether the result is kept and
// cached. A source added here also needs an importer that fills the groups, since
// contactsForSource() replaces the kept ones with whatever it gets back.
bool hasGroups(const QString &sourceName)
{
    return sourceName == ContactsEntourage || sourceName == ContactsOutlook ||
           sourceName == ContactsExcel;
}

// Builds the form in which one person is stored: the vCard bytes, plus what is stored beside them,
// namely the primary address and the custom fields. personFromEntry() is the inverse, and both
// must agree on the keys.
PropertyList personEntry(const Person &original, bool withCustomData)
{
    Person person = original;
    // Works on the copy, so the caller's person keeps its real picture. The cache gets only the
    // placeholder, and a person read back from disk therefore differs from the one kept in memory
    // after an import.
    if (!person.imageData().isEmpty()) {
        person.setImageData(StoredPerson::placeholderPicture());
    }
    PropertyList entry = PropertyList::dictionary();
    entry.insert(kDataKey, PropertyList::data(person.vCardRepresentation()));
    const QString primary = getPrimaryAddressLabel(person);
    // Only two values are written: the home label becomes "home", and any other label becomes
    // "work".
    entry.insert(kPrimaryAddressKey, PropertyList::string(primary == kABHomeLabel ? kHome : kWork));
    if (withCustomData) {
        PropertyList custom = PropertyList::dictionary();
        for (unsigned int i = 1; i <= 9; ++i) {
            const QString key = getABPropertyKeyForCustomIndex(i);
            const QString value = person.stringValue(key);
            if (!value.isEmpty()) {
                custom.insert(key, PropertyList::string(value));
            }
        }
        // The key is left out when all nine custom fields are empty, which keeps the entries of
        // ordinary contacts small.
        if (custom.size() > 0) {
            entry.insert(kCustomDataKey, custom);
        }
    }
    return entry;
}

// Answers nothing for an entry that is no dictionary or whose vCard cannot be read, so that the
// caller can drop this one entry and go on with the rest.
std::optional<Person> personFromEntry(const PropertyList &entry, bool withCustomData)
{
    if (!entry.isDictionary()) {
        return std::nullopt;
    }
    std::optional<Person> person = Person::fromVCardRepresentation(entry.value(kDataKey).toData());
    if (!person) {
        return std::nullopt;
    }
    if (withCustomData) {
        const PropertyList custom = entry.value(kCustomDataKey);
        for (const QString &key : custom.keys()) {
            const PropertyList value = custom.value(key);
            // Values that are not strings are passed over; the keys are taken from the file as
            // property keys without a check against the nine custom ones.
            if (value.type() == PropertyList::Type::String) {
                person->setValue(value.toString(), key);
            }
        }
    }
    // The address index can only be set once the vCard has been read, as it picks among the
    // person's addresses. Any other or missing value leaves the primary address as the vCard gave
    // it.
    const QString primary = entry.value(kPrimaryAddressKey).toString();
    if (primary == kWork) {
        setPrimaryAddressIndex(&*person, kABAddressWorkLabel);
    } else if (primary == kHome) {
        setPrimaryAddressIndex(&*person, kABAddressHomeLabel);
    }
    return person;
}

// Unreadable entries are left out without a notice: three entries with a broken second one give
// two persons, in the stored order.
QList<Person> personsFromEntries(const PropertyList &entries, bool withCustomData)
{
    QList<Person> persons;
    for (const PropertyList &entry : entries.items()) {
        if (std::optional<Person> person = personFromEntry(entry, withCustomData)) {
            persons.append(std::move(*person));
        }
    }
    return persons;
}

// The persons of a cache; `groups` (when asked for) receives the stored groups, and stays
// nothing when the cache holds none.
std::optional<QList<Person>> readCachedPersons(const QString &cacheName,
                                               std::optional<PersonGroups> *groups)
{
    const std::optional<PropertyList> root =
        CADataSourceContainer::getCachedDataForSource(cacheName);
    if (!root) {
        return std::nullopt;
    }
    // The two flags mirror cachePersonList(): entries of the main list carry custom data, entries
    // inside groups do not.
    QList<Person> persons = personsFromEntries(root->value(kPersonListKey), true);
    const PropertyList storedGroups = root->value(kGroupsKey);
    // A stored but empty dictionary still sets `groups`, to an empty map. That separates a cache
    // with no groups in it from a cache written without the key.
    if (groups && storedGroups.isDictionary()) {
        PersonGroups read;
        for (const QString &name : storedGroups.keys()) {
            read.insert(name, personsFromEntries(storedGroups.value(name), false));
        }
        *groups = std::move(read);
    }
    return persons;
}

} // namespace

CADataSourceContainer::CADataSourceContainer() = default;

CADataSourceContainer &CADataSourceContainer::sharedDataSourceContainer()
{
    static CADataSourceContainer container;
    return container;
}

// Answers null for an unknown name. The pointer refers into the array itself, so it stays usable
// for the life of the container, though reset() replaces what it points to.
CADataSourceContainer::Source *CADataSourceContainer::source(const QString &sourceName)
{
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (sourceNameAt(i) == sourceName) {
            return &m_sources[i];
        }
    }
    return nullptr;
}

const CADataSourceContainer::Source *CADataSourceContainer::source(const QString &sourceName) const
{
    // The cast only shares the lookup, which changes nothing; the result is const again for the
    // caller.
    return const_cast<CADataSourceContainer *>(this)->source(sourceName);
}

// An unknown source name is ignored without a notice.
void CADataSourceContainer::setImporter(const QString &sourceName, Import import)
{
    if (Source *s = source(sourceName)) {
        s->import = std::move(import);
    }
}

// Clears memory only. The cache files stay, so the next non-direct request reads the persons from
// disk again.
void CADataSourceContainer::reset()
{
    m_sources = {};
    m_errorDuringImporting = false;
    m_openPanel = {};
    m_textImportDialog = {};
}

std::optional<QList<Person>>
CADataSourceContainer::contactsForSource(const QString &sourceName, QObject *window, bool direct,
                                         const QString &applicationName)
{
    Source *s = source(sourceName);
    if (!s) {
        return std::nullopt;
    }
    const QString cacheName = CAEnvironment::getCacheNameFromDataSourceName(sourceName);
    const bool grouped = hasGroups(sourceName);

    if (!direct) {
        // hasData, not the length of the list, tells whether something is kept: an import that
        // delivered an empty list is answered as an empty list and does not lead back to the
        // cache.
        if (s->hasData) {
            return s->data;
        }
        std::optional<PersonGroups> groups;
        std::optional<QList<Person>> cached =
            readCachedPersons(cacheName, grouped ? &groups : nullptr);
        // When the cache holds no groups, hasGroups stays false although the persons are kept, and
        // sheetsExcel() relies on that to decide on an import.
        if (groups) {
            s->groups = *groups;
            s->hasGroups = true;
        }
        if (cached) {
            s->data = *cached;
            s->hasData = true;
        }
        return s->hasData ? std::optional<QList<Person>>(s->data) : std::nullopt;
    }

    std::optional<QList<Person>> imported;
    PersonGroups groups;
    // The two file sources are tested first, so an importer installed for one of them through
    // setImporter() is not called.
    if (sourceName == ContactsVCFSource) {
        imported = importDataFromVCFSource(window);
    } else if (sourceName == ContactsTextFileSource) {
        imported = importDataFromTextFileSource(window);
    } else if (s->import) {
        imported = s->import(window, sourceName == ContactsFileMaker ? applicationName : QString(),
                             grouped ? &groups : nullptr);
    }
    // A cancelled or failed import leaves memory and cache as they were and answers the older list
    // if one is kept. The result alone does not show this; importCount() does, as it stays the
    // same. The cache file is not consulted here.
    if (!imported) {
        return s->hasData ? std::optional<QList<Person>>(s->data) : std::nullopt;
    }
    // The result is not needed: if the file cannot be written, the new persons are still kept for
    // this run.
    cachePersonList(*imported, grouped ? &groups : nullptr, cacheName);
    s->data = *imported;
    s->hasData = true;
    ++s->imports;
    // The groups are replaced as a whole, so an import that reports none also empties the kept
    // ones.
    if (grouped) {
        s->groups = groups;
        s->hasGroups = true;
    }
    return s->data;
}

// Passing no groups writes a cache file without the groups key and leaves the kept groups
// untouched, which is why this suits only sources without groups.
bool CADataSourceContainer::keepImportedPersons(const QString &sourceName,
                                                const QList<Person> &persons)
{
    Source *s = source(sourceName);
    if (!s) {
        return false;
    }
    cachePersonList(persons, nullptr, CAEnvironment::getCacheNameFromDataSourceName(sourceName));
    s->data = persons;
    s->hasData = true;
    ++s->imports;
    return true;
}

// The count rises with a direct import that delivers and with keepImportedPersons(); loading from
// the cache does not change it.
int CADataSourceContainer::importCount(const QString &sourceName) const
{
    const Source *s = source(sourceName);
    return s ? s->imports : 0;
}

std::optional<QList<Person>> CADataSourceContainer::eudoraContacts(QObject *window, bool direct)
{
    return contactsForSource(ContactsEudora, window, direct);
}

std::optional<QList<Person>> CADataSourceContainer::entourageContacts(QObject *window, bool direct)
{
    return contactsForSource(ContactsEntourage, window, direct);
}

std::optional<QList<Person>> CADataSourceContainer::outlookContacts(QObject *window, bool direct)
{
    return contactsForSource(ContactsOutlook, window, direct);
}

std::optional<QList<Person>> CADataSourceContainer::nowContacts(QObject *window, bool direct)
{
    return contactsForSource(ContactsNowContacts, window, direct);
}

std::optional<QList<Person>> CADataSourceContainer::excelContacts(QObject *window, bool direct)
{
    return contactsForSource(ContactsExcel, window, direct);
}

std::optional<QList<Person>> CADataSourceContainer::numbersContacts(QObject *window, bool direct)
{
    return contactsForSource(ContactsNumbers, window, direct);
}

std::optional<QList<Person>>
CADataSourceContainer::fileMakerContacts(QObject *window, bool direct,
                                         const QString &applicationName)
{
    return contactsForSource(ContactsFileMaker, window, direct, applicationName);
}

std::optional<QList<Person>> CADataSourceContainer::VCFSource(QObject *window, bool direct)
{
    return contactsForSource(ContactsVCFSource, window, direct);
}

std::optional<QList<Person>> CADataSourceContainer::TextFileSource(QObject *window, bool direct)
{
    return contactsForSource(ContactsTextFileSource, window, direct);
}

// The import runs without a window and its persons are not used here, only its effect on the kept
// groups. If it delivers nothing, the groups kept so far are answered, which may be an empty map.
PersonGroups CADataSourceContainer::groupsOf(const QString &sourceName, bool needsImport)
{
    if (needsImport) {
        contactsForSource(sourceName, nullptr, true);
    }
    const Source *s = source(sourceName);
    return s ? s->groups : PersonGroups();
}

PersonGroups CADataSourceContainer::entourageGroups()
{
    // Only memory is asked whether an import is needed, so a cache file that has not been loaded
    // yet does not prevent one. The lookup cannot be null, because the name is in the fixed table.
    return groupsOf(ContactsEntourage, !source(ContactsEntourage)->hasData);
}

PersonGroups CADataSourceContainer::outlookGroups()
{
    return groupsOf(ContactsOutlook, !source(ContactsOutlook)->hasData);
}

PersonGroups CADataSourceContainer::sheetsExcel()
{
    // Asks for hasGroups instead of hasData: persons loaded from a cache without groups still lead
    // to an import here, whereas the two methods above would answer an empty map.
    return groupsOf(ContactsExcel, !source(ContactsExcel)->hasGroups);
}

namespace {

// What the user imported from files is the user's data, kept where desktops do not clean up;
// the other sources only mirror an application's own data.
bool keptAsData(const QString &cacheName)
{
    return cacheName == CAEnvironment::getCacheNameFromDataSourceName(ContactsVCFSource) ||
           cacheName == CAEnvironment::getCacheNameFromDataSourceName(ContactsTextFileSource);
}

// Gives "Eudora.cache" for "Eudora". The callers take an empty path to mean that there is no
// usable file.
QString oldCachePath(const QString &cacheName)
{
    return Paths::safeChildPath(Paths::cacheDir(), cacheName + QStringLiteral(".cache"));
}

} // namespace

QString CADataSourceContainer::getCachePathForSource(const QString &cacheName)
{
    // The cache name comes from the fixed source table; still, never leave the folder.
    if (keptAsData(cacheName)) {
        return Paths::safeChildPath(Paths::dataDir(), cacheName + QStringLiteral(".contacts"));
    }
    return oldCachePath(cacheName);
}

std::optional<PropertyList> CADataSourceContainer::getCachedDataForSource(const QString &cacheName)
{
    QString path = getCachePathForSource(cacheName);
    // Imports kept by earlier versions are read from the cache folder until imported anew.
    if (!path.isEmpty() && !QFileInfo(path).isFile() && keptAsData(cacheName)) {
        path = oldCachePath(cacheName);
    }
    // Tested again because the path may just have been switched to the cache folder, where the
    // file can be missing too.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QString error;
    std::optional<PropertyList> root = PropertyList::fromFile(path, &error);
    if (!root) {
        qWarning("Ignoring damaged contact cache %s: %s", qPrintable(path), qPrintable(error));
        return std::nullopt;
    }
    // A readable file of another shape counts as no cache, so later code can rely on a dictionary
    // with a person array. A list without persons is accepted.
    if (!root->isDictionary() || !root->value(kPersonListKey).isArray()) {
        return std::nullopt;
    }
    return root;
}

std::optional<QList<Person>>
CADataSourceContainer::getCachedPersonListForSource(const QString &cacheName, PersonGroups *groups)
{
    // Reads into a local first, so that the caller's groups keep their content when the cache
    // stores none.
    std::optional<PersonGroups> read;
    std::optional<QList<Person>> persons = readCachedPersons(cacheName, groups ? &read : nullptr);
    if (groups && read) {
        *groups = std::move(*read);
    }
    return persons;
}

bool CADataSourceContainer::cachePersonList(const QList<Person> &persons,
                                            const PersonGroups *groups, const QString &cacheName)
{
    const QString path = getCachePathForSource(cacheName);
    if (path.isEmpty()) {
        return false;
    }
    PropertyList entries = PropertyList::array();
    for (const Person &person : persons) {
        entries.append(personEntry(person, true));
    }
    PropertyList root = PropertyList::dictionary();
    root.insert(kPersonListKey, entries);
    // A null pointer leaves the key out, while an empty map writes an empty dictionary, and
    // readCachedPersons() tells the two apart. Members are written as full entries of their own,
    // not as references into the main list.
    if (groups) {
        PropertyList stored = PropertyList::dictionary();
        for (auto it = groups->begin(); it != groups->end(); ++it) {
            PropertyList members = PropertyList::array();
            for (const Person &person : it.value()) {
                members.append(personEntry(person, false));
            }
            stored.insert(it.key(), members);
        }
        root.insert(kGroupsKey, stored);
    }

    // A folder that cannot be created shows up as a failure to open the file just below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an
    // interrupted or failed write leaves the previous cache readable.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Cannot write contact cache %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return false;
    }
    file.write(root.toXml());
    // The result of write() is not looked at because a failed write is caught here, after the
    // buffer has been flushed.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        qWarning("Cannot write contact cache %s", qPrintable(path));
        return false;
    }
    return file.commit();
}

// Only announces the wish to refresh; it changes no kept data and no flag, and it does not ask
// isAllowUpdateCacheForSource().
void CADataSourceContainer::updateCacheForSource(const QString &sourceName)
{
    NotificationCenter::shared().post(QStringLiteral("Update Cache  Notification"), this, {},
                                      {{kSourceNameKey, sourceName}});
}

void CADataSourceContainer::setAllowUpdateCache(bool allow, const QString &sourceName)
{
    // Every flag alike: while any run is under way no source may refresh.
    for (Source &s : m_sources) {
        // The flags do not count nested runs: one call with `allow` true lifts the ban for all
        // sources, whichever source had set it. The name goes only into the notice.
        s.updating = !allow;
    }
    NotificationCenter::shared().post(allow ? QStringLiteral("Allow Update Cache Notification")
                                            : QStringLiteral("Forbid Update Cache Notification"),
                                      this, {}, {{kSourceNameKey, sourceName}});
}

bool CADataSourceContainer::isAllowUpdateCacheForSource(const QString &sourceName) const
{
    const Source *s = source(sourceName);
    // An unknown source counts as allowed.
    return !s || !s->updating;
}

std::optional<QStringList> CADataSourceContainer::runOpenPanel(QObject *window,
                                                               const OpenPanelRequest &request)
{
    if (!m_openPanel) {
        return std::nullopt;
    }
    return m_openPanel(window, request);
}

std::optional<QString>
CADataSourceContainer::fullPathForDataSourceApplication(const QString &sourceName, bool prompt,
                                                        QObject *window)
{
    const QString application = CAEnvironment::getApplicationNameFromDataSourceName(sourceName);
    if (application.isEmpty()) {
        return std::nullopt;
    }
    const QString key = CAEnvironment::applicationPathKey(
        CAEnvironment::getCacheNameFromDataSourceName(sourceName));
    UserDefaults &defaults = UserDefaults::shared();
    QString path;
    // A stored path that is empty or no longer exists leaves `path` empty, and the executable
    // search is not tried again; only the prompt can then supply a new one. The search serves the
    // case where nothing has been stored yet.
    if (defaults.contains(key)) {
        const QString stored = defaults.string(key);
        if (!stored.isEmpty() && QFileInfo::exists(stored)) {
            path = stored;
        }
    } else {
        path = QStandardPaths::findExecutable(application);
    }
    if (prompt && path.isEmpty()) {
        OpenPanelRequest request;
        request.title = QStringLiteral("%1 %2").arg(Strings::vm(QStringLiteral("Choose path for")),
                                                    application);
        request.directory = QStringLiteral("/usr/bin");
        request.chooseApplication = true;
        if (const std::optional<QStringList> chosen = runOpenPanel(window, request);
            chosen && !chosen->isEmpty()) {
            path = chosen->first();
        }
    }
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Reached only with a path, so a failed search or a cancelled panel does not overwrite what is
    // stored. A path found by the search is stored too and is used directly next time.
    defaults.setString(key, path);
    return path;
}

} // namespace lw
