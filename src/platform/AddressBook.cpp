#include "AddressBook.h"

#include "NotificationCenter.h"
#include "Paths.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <cerrno>

namespace lw {

namespace {

Q_LOGGING_CATEGORY(lcAddressBook, "lw.addressbook")

// Several programs write within a fraction of a second (a sync tool replaces many files);
// one re-read after the burst is enough.
constexpr int kSettleMs = 200;
// Larger files are not address-book files worth reading into memory.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

const QUuid kPersonNamespace(QStringLiteral("{6f1c2a5e-5d0b-4e0a-9a51-3c2f4b8e7d10}"));
const QUuid kGroupNamespace(QStringLiteral("{0b9e7c44-1f3d-4c55-8e2a-7a6d5c4b3e21}"));

struct CardEntry {
    Person person;   // with its id in the book
    QString cardUid; // the UID the card carries, empty when none
};

struct FileEntry {
    qint64 size = -1;
    qint64 modified = 0; // ms since the epoch
    qint64 changed = 0;
    QList<CardEntry> cards;
};

struct Location {
    QString path;
    int index = 0;
};

bool isCardFile(const QFileInfo &info)
{
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard");
}

void stamp(const QFileInfo &info, FileEntry &entry)
{
    entry.size = info.size();
    entry.modified = info.lastModified().toMSecsSinceEpoch();
    entry.changed = info.metadataChangeTime().toMSecsSinceEpoch();
}

bool sameStamp(const FileEntry &a, const FileEntry &b)
{
    return a.size == b.size && a.modified == b.modified && a.changed == b.changed;
}

QList<CardEntry> cardsOf(const QByteArray &bytes)
{
    QList<CardEntry> cards;
    for (VCardCodec::Card &c : VCardCodec::readCards(bytes)) {
        cards.append({std::move(c.person), c.uid});
    }
    return cards;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // commit() does not notice a failed flush of the buffer: check it first, or a truncated
    // file would replace the good one.
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, qt_error_string(errno));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

struct AddressBook::Private {
    AddressBook *q = nullptr;
    QString folder;
    UserDefaults *defaults = nullptr;
    QFileSystemWatcher watcher;
    QTimer settle;
    QMap<QString, FileEntry> files; // by absolute path, so the book is in path order
    QList<Person> people;
    QHash<QString, Location> index;
    QList<Group> groups;

    bool scan(); // answers whether any file came, went or changed
    void rebuild();
    void watch();
    QString newFilePath(const QString &uniqueId) const;
    void announce(const QString &notification)
    {
        emit q->changed();
        NotificationCenter::shared().post(notification, q);
    }
};

void AddressBook::Private::rebuild()
{
    people.clear();
    index.clear();
    QMap<QString, QString> groupKeys; // case-folded name -> name
    QHash<QString, QStringList> members;
    const QDir root(folder);
    for (auto it = files.begin(); it != files.end(); ++it) {
        QList<CardEntry> &cards = it->cards;
        for (int i = 0; i < cards.size(); ++i) {
            CardEntry &c = cards[i];
            QString id = c.cardUid;
            if (id.isEmpty() || index.contains(id)) {
                const QString where =
                    root.relativeFilePath(it.key()) + QLatin1Char('#') + QString::number(i);
                id = QUuid::createUuidV5(kPersonNamespace, where)
                         .toString(QUuid::WithoutBraces)
                         .toUpper() +
                     QStringLiteral(":ABPerson");
            }
            c.person.setUniqueId(id);
            index.insert(id, {it.key(), i});
            people.append(c.person);
            for (const QString &category : c.person.categories()) {
                const QString key = category.toCaseFolded();
                if (!groupKeys.contains(key)) {
                    groupKeys.insert(key, category);
                }
                members[key].append(id);
            }
        }
    }
    groups.clear();
    for (auto it = groupKeys.cbegin(); it != groupKeys.cend(); ++it) {
        const QString id = QUuid::createUuidV5(kGroupNamespace, it.key())
                               .toString(QUuid::WithoutBraces)
                               .toUpper() +
                           QStringLiteral(":ABGroup");
        groups.append({id, it.value(), members.value(it.key())});
    }
}

void AddressBook::Private::watch()
{
    QStringList wanted{folder};
    QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        wanted.append(dirs.next());
    }
    wanted += files.keys();
    const QSet<QString> wantedSet(wanted.cbegin(), wanted.cend());
    QStringList stale;
    for (const QString &p : watcher.files() + watcher.directories()) {
        if (!wantedSet.contains(p)) {
            stale.append(p);
        }
    }
    if (!stale.isEmpty()) {
        watcher.removePaths(stale);
    }
    QSet<QString> present;
    for (const QString &p : watcher.files() + watcher.directories()) {
        present.insert(p);
    }
    QStringList add;
    for (const QString &p : wanted) {
        if (!present.contains(p)) {
            add.append(p);
        }
    }
    if (!add.isEmpty()) {
        // Paths beyond the system's watch limit are simply not watched.
        watcher.addPaths(add);
    }
}

QString AddressBook::Private::newFilePath(const QString &uniqueId) const
{
    QString base;
    for (const QChar c : uniqueId) {
        base += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    }
    if (base.isEmpty() || base.size() > 100) {
        base = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    for (int n = 1;; ++n) {
        const QString name =
            n == 1 ? base + QStringLiteral(".vcf") : QStringLiteral("%1-%2.vcf").arg(base).arg(n);
        const QString path = Paths::safeChildPath(folder, name);
        if (!path.isEmpty() && !QFileInfo::exists(path)) {
            return path;
        }
    }
}

namespace {

// The folder setting, "~/" expanded; the default is not stored, so that it follows
// XDG_DATA_HOME.
QString configuredFolder()
{
    QString folder = UserDefaults::shared().object(AddressBook::kFolderKey).toString().trimmed();
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/"))) {
        folder.replace(0, 1, QDir::homePath());
    }
    return folder.isEmpty() ? AddressBook::defaultFolder() : folder;
}

} // namespace

AddressBook::AddressBook(QObject *parent)
    : AddressBook(configuredFolder(), UserDefaults::shared(), parent)
{
}

AddressBook::AddressBook(const QString &folder, UserDefaults &defaults, QObject *parent)
    : QObject(parent), d(new Private)
{
    d->q = this;
    d->folder = QDir::cleanPath(QDir(folder).absolutePath());
    d->defaults = &defaults;
    if (!QDir().mkpath(d->folder)) {
        qCWarning(lcAddressBook) << "cannot create the address-book folder" << d->folder;
    }
    d->settle.setSingleShot(true);
    d->settle.setInterval(kSettleMs);
    connect(&d->settle, &QTimer::timeout, this, [this] { reload(); });
    connect(&d->watcher, &QFileSystemWatcher::directoryChanged, &d->settle,
            qOverload<>(&QTimer::start));
    connect(&d->watcher, &QFileSystemWatcher::fileChanged, &d->settle, qOverload<>(&QTimer::start));
    // Read quietly: nobody has seen the book yet.
    d->scan();
    d->rebuild();
}

AddressBook::~AddressBook() = default;

namespace {
AddressBook *sharedBook = nullptr;
}

AddressBook &AddressBook::shared()
{
    if (!sharedBook) {
        sharedBook = new AddressBook;
        qAddPostRoutine([] {
            delete sharedBook;
            sharedBook = nullptr;
        });
    }
    return *sharedBook;
}

QString AddressBook::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(base + QStringLiteral("/contacts"));
}

QString AddressBook::folder() const
{
    return d->folder;
}

QList<Person> AddressBook::people() const
{
    return d->people;
}

std::optional<Person> AddressBook::personForUniqueId(const QString &uniqueId) const
{
    const auto it = d->index.constFind(uniqueId);
    if (it == d->index.cend()) {
        return std::nullopt;
    }
    return d->files.value(it->path).cards.value(it->index).person;
}

QString AddressBook::filePathForUniqueId(const QString &uniqueId) const
{
    return d->index.value(uniqueId).path;
}

QList<AddressBook::Group> AddressBook::groups() const
{
    return d->groups;
}

QList<Person> AddressBook::membersOfGroup(const QString &groupUniqueId) const
{
    QList<Person> members;
    for (const Group &g : d->groups) {
        if (g.uniqueId == groupUniqueId) {
            for (const QString &id : g.memberIds) {
                if (auto p = personForUniqueId(id)) {
                    members.append(*p);
                }
            }
        }
    }
    return members;
}

std::optional<Person> AddressBook::me() const
{
    const QString id = d->defaults->string(kMeKey);
    return id.isEmpty() ? std::nullopt : personForUniqueId(id);
}

void AddressBook::setMe(const QString &uniqueId)
{
    if (uniqueId.isEmpty()) {
        d->defaults->remove(kMeKey);
    } else {
        d->defaults->setString(kMeKey, uniqueId);
    }
}

bool AddressBook::save(const Person &person, QString *errorMessage)
{
    QString error;
    Person p = person;
    // Seconds only: the card's REV keeps no more, and the book's copy must equal a re-read.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    p.setModificationDate(now.addMSecs(-now.time().msec()));
    const QByteArray card = VCardCodec::write(p);

    QString path;
    QByteArray bytes;
    const auto it = d->index.constFind(p.uniqueId());
    // A file removed meanwhile is no error: the person then gets a file of its own.
    if (it != d->index.cend() && QFileInfo::exists(it->path)) {
        QFile file(it->path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
            error = QStringLiteral("cannot read %1: %2").arg(it->path, file.errorString());
        } else {
            QByteArray normalized;
            const QList<VCardCodec::Card> cards =
                VCardCodec::readCards(file.readAll(), &normalized);
            const QString cardUid = d->files.value(it->path).cards.value(it->index).cardUid;
            // The card at the remembered place, unless the file changed under us: then the
            // card carrying the person's id.
            qsizetype found = -1;
            if (it->index < cards.size() && cards.at(it->index).uid == cardUid) {
                found = it->index;
            }
            for (qsizetype i = 0; found < 0 && i < cards.size(); ++i) {
                if (cards.at(i).uid == p.uniqueId()) {
                    found = i;
                }
            }
            if (found >= 0) {
                const VCardCodec::Card &c = cards.at(found);
                path = it->path;
                bytes = normalized.left(c.begin) + card + normalized.mid(c.end);
            }
        }
    }
    if (error.isEmpty() && path.isEmpty()) {
        path = d->newFilePath(p.uniqueId());
        bytes = card;
    }
    if (error.isEmpty() && !writeAtomically(path, bytes, &error)) {
        path.clear();
    }
    if (!error.isEmpty()) {
        qCWarning(lcAddressBook).noquote() << error;
        if (errorMessage) {
            *errorMessage = error;
        }
        return false;
    }

    FileEntry entry;
    stamp(QFileInfo(path), entry);
    entry.cards = cardsOf(bytes);
    d->files.insert(path, entry);
    d->rebuild();
    d->watch();
    d->announce(kABDatabaseChangedNotification);
    return true;
}

bool AddressBook::reload()
{
    if (!d->scan()) {
        return false;
    }
    d->rebuild();
    d->announce(kABDatabaseChangedExternallyNotification);
    return true;
}

bool AddressBook::Private::scan()
{
    QMap<QString, FileEntry> found;
    bool differs = false;
    // Hidden files and folders are left out by the iterator's filter (no QDir::Hidden).
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile() || !isCardFile(info)) {
            continue;
        }
        const QString path = info.absoluteFilePath();
        FileEntry entry;
        stamp(info, entry);
        const auto old = files.constFind(path);
        if (old != files.cend() && sameStamp(*old, entry)) {
            found.insert(path, *old);
            continue;
        }
        differs = true;
        // A file that cannot be read stays listed without cards, so that it is not taken
        // for a new change at every later scan.
        if (entry.size > kMaxFileBytes) {
            qCWarning(lcAddressBook) << "skipping" << path << "of" << entry.size << "bytes";
        } else if (QFile file(path); file.open(QIODevice::ReadOnly)) {
            entry.cards = cardsOf(file.readAll());
        } else {
            qCWarning(lcAddressBook) << "cannot read" << path << file.errorString();
        }
        found.insert(path, entry);
    }
    for (auto old = files.cbegin(); old != files.cend() && !differs; ++old) {
        differs = !found.contains(old.key());
    }
    files = std::move(found);
    watch();
    return differs;
}

} // namespace lw
