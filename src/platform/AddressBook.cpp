#include "AddressBook.h"

#include "DesktopAddressBooks.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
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
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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
    QString group; // a desktop book's name: its people are that group
};

// The entries of the desktop's books are keyed by this and the book's uid; after every path.
const QString kDesktopBookKey = QStringLiteral("desktop-book:");

bool isDesktopBook(const QString &key)
{
    return key.startsWith(kDesktopBookKey);
}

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

// Cards handed to the book while it loads: the first batch small, so that the first rows come
// soon; later ones larger, and taken in at most every kTakeMs, so that the window is not kept
// busy taking them in.
constexpr int kFirstBatch = 100;
constexpr int kLargestBatch = 5000;
constexpr int kTakeMs = 40;

AddressBook::ReadHook &readHook()
{
    static AddressBook::ReadHook hook;
    return hook;
}

// A run of one file's cards; the first run of a file carries its stamp.
struct Part {
    QString path;
    FileEntry entry;
    bool continues = false; // more cards of a file whose first run came before
};

// What one read shares with the book's thread. Everything behind the mutex.
struct ReadState {
    std::mutex mutex;
    QList<Part> parts;  // taken in while the book loads
    bool posted = false; // a call to take them is on its way
    bool finished = false;
    QMap<QString, FileEntry> files; // the whole result
    QStringList dirs;
    bool differs = false;
};

// The reading thread's work: every card file of the folder in path order, files whose stamp is
// unchanged taken from `previous`. With `incremental`, the cards go out in batches as they come.
// `post` asks the book's thread to take what is there.
void readFolder(const std::stop_token &stop, const QString &folder, bool desktopBooks,
                const QMap<QString, FileEntry> &previous, bool incremental,
                const std::shared_ptr<ReadState> &state, const std::function<void()> &post)
{
    QMap<QString, FileEntry> stamps;
    QStringList dirs;
    // Hidden files and folders are left out by the iterator's filter (no QDir::Hidden).
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (stop.stop_requested()) {
            return;
        }
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            dirs.append(info.absoluteFilePath());
            continue;
        }
        if (!info.isFile() || !isCardFile(info)) {
            continue;
        }
        FileEntry entry;
        stamp(info, entry);
        stamps.insert(info.absoluteFilePath(), entry);
    }

    QList<Part> pending;
    qsizetype pendingCards = 0;
    qsizetype batch = kFirstBatch;
    const auto flush = [&] {
        if (pending.isEmpty()) {
            return;
        }
        bool wake = false;
        {
            const std::lock_guard lock(state->mutex);
            state->parts.append(std::move(pending));
            wake = !std::exchange(state->posted, true);
        }
        pending.clear();
        pendingCards = 0;
        batch = qMin<qsizetype>(batch * 4, kLargestBatch);
        if (wake) {
            post();
        }
    };
    const auto give = [&](const QString &path, FileEntry &&part, bool continues) {
        pendingCards += part.cards.size();
        pending.append({path, std::move(part), continues});
        if (pendingCards >= batch) {
            flush();
        }
    };

    QMap<QString, FileEntry> found;
    bool differs = false;
    for (auto s = stamps.begin(); s != stamps.end(); ++s) {
        const QString &path = s.key();
        if (stop.stop_requested()) {
            return;
        }
        const auto old = previous.constFind(path);
        if (old != previous.cend() && sameStamp(*old, *s)) {
            found.insert(path, *old);
            if (incremental) {
                give(path, FileEntry(*old), false);
            }
            continue;
        }
        differs = true;
        // What was read goes over before the next file, which may be slow to come.
        flush();
        if (readHook()) {
            readHook()(path, stop);
        }
        FileEntry entry = *s;
        // A file that cannot be read stays listed without cards, so that it is not taken
        // for a new change at every later scan.
        if (entry.size > kMaxFileBytes) {
            qCWarning(lcAddressBook) << "skipping" << path << "of" << entry.size << "bytes";
        } else if (QFile file(path); file.open(QIODevice::ReadOnly)) {
            FileEntry run = entry; // the cards not yet handed over
            bool continues = false;
            const bool complete = VCardCodec::readCards(file.readAll(), [&](VCardCodec::Card &&c) {
                CardEntry card{std::move(c.person), c.uid};
                // While loading, the book keeps the cards it was given: none kept here.
                if (!incremental) {
                    entry.cards.append(std::move(card));
                } else {
                    run.cards.append(std::move(card));
                    if (pendingCards + run.cards.size() >= batch) {
                        give(path, std::exchange(run, FileEntry{}), std::exchange(continues, true));
                    }
                }
                return !stop.stop_requested();
            });
            if (!complete) {
                return;
            }
            if (incremental && (!continues || !run.cards.isEmpty())) {
                give(path, std::move(run), continues);
            }
        } else {
            qCWarning(lcAddressBook) << "cannot read" << path << file.errorString();
            if (incremental) {
                give(path, FileEntry(entry), false);
            }
        }
        found.insert(path, std::move(entry));
    }
    // The desktop's books after the folder. A book is taken as unchanged while its cards'
    // text is.
    for (DesktopAddressBooks::Book &book :
         desktopBooks ? DesktopAddressBooks::read(stop) : QList<DesktopAddressBooks::Book>{}) {
        if (stop.stop_requested()) {
            return;
        }
        const QString key = kDesktopBookKey + book.uid;
        FileEntry entry;
        entry.size = book.cards.size();
        entry.modified = qint64(qHash(book.cards));
        entry.group = book.name;
        const auto old = previous.constFind(key);
        if (old != previous.cend() && sameStamp(*old, entry) && old->group == entry.group) {
            found.insert(key, *old);
            if (incremental) {
                give(key, FileEntry(*old), false);
            }
            continue;
        }
        differs = true;
        flush();
        entry.cards = cardsOf(book.cards);
        if (incremental) {
            give(key, FileEntry(entry), false);
            entry.cards.clear();
        }
        found.insert(key, std::move(entry));
    }
    for (auto old = previous.cbegin(); old != previous.cend() && !differs; ++old) {
        differs = !found.contains(old.key());
    }
    flush();
    {
        const std::lock_guard lock(state->mutex);
        state->files = std::move(found);
        state->dirs = std::move(dirs);
        state->differs = differs;
        state->finished = true;
    }
    post();
}

bool writeAtomicallyAddressBook(const QString &path, const QByteArray &bytes, QString *error)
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

// One read of the folder on its own thread.
struct FolderRead {
    std::shared_ptr<ReadState> state = std::make_shared<ReadState>();
    std::shared_ptr<std::atomic_bool> exited = std::make_shared<std::atomic_bool>(false);
    bool incremental = false;
    std::jthread thread; // last: stopped and joined before the rest goes
};

} // namespace

struct AddressBook::Private {
    AddressBook *q = nullptr;
    QString folder;
    UserDefaults *defaults = nullptr;
    bool desktopBooks = false;
    std::unique_ptr<DesktopAddressBooks::Watcher> desktopWatcher;
    QFileSystemWatcher watcher;
    QTimer settle;
    QMap<QString, FileEntry> files; // by absolute path, so the book is in path order
    QList<Person> people;
    QHash<QString, Location> index;
    QList<Group> groups;
    QMap<QString, QString> groupKeys; // case-folded name -> name
    QHash<QString, QStringList> members;
    QStringList dirs; // the folders below the book's, as last read

    std::unique_ptr<FolderRead> read;                // the read whose results count
    std::vector<std::unique_ptr<FolderRead>> retired; // superseded reads, ending
    bool loaded = false;    // a read ended
    bool rescanDue = false; // a change was noticed during a read
    bool lastDiffers = false;
    QTimer takeTimer;
    QElapsedTimer sinceTake;

    void clearPeople();
    void addCard(const QString &path, FileEntry &entry, CardEntry &&card, QList<Person> *added);
    void makeGroups();
    void rebuild();
    void watch();
    QString newFilePath(const QString &uniqueId) const;
    void startRead();
    void takeSoon();
    void take();
    void finishRead();
    void waitForRead();
    void stopReads();
    void announce(const QString &notification)
    {
        emit q->changed();
        NotificationCenter::shared().post(notification, q);
    }
};

void AddressBook::Private::clearPeople()
{
    people.clear();
    index.clear();
    groupKeys.clear();
    members.clear();
    groups.clear();
}

void AddressBook::Private::addCard(const QString &path, FileEntry &entry, CardEntry &&c,
                                   QList<Person> *added)
{
    const qsizetype at = entry.cards.size();
    QString id = c.cardUid;
    if (id.isEmpty() || index.contains(id)) {
        const QString where =
            QDir(folder).relativeFilePath(path) + QLatin1Char('#') + QString::number(at);
        id = QUuid::createUuidV5(kPersonNamespace, where).toString(QUuid::WithoutBraces).toUpper() +
             QStringLiteral(":ABPerson");
    }
    c.person.setUniqueId(id);
    index.insert(id, {path, int(at)});
    people.append(c.person);
    if (added) {
        added->append(c.person);
    }
    QStringList groupNames = c.person.categories();
    if (!entry.group.isEmpty()) {
        groupNames.append(entry.group);
    }
    for (const QString &name : groupNames) {
        const QString key = name.toCaseFolded();
        if (!groupKeys.contains(key)) {
            groupKeys.insert(key, name);
        }
        QStringList &ids = members[key];
        if (ids.isEmpty() || ids.last() != id) {
            ids.append(id);
        }
    }
    entry.cards.append(std::move(c));
}

void AddressBook::Private::makeGroups()
{
    groups.clear();
    for (auto it = groupKeys.cbegin(); it != groupKeys.cend(); ++it) {
        groups.append({groupUniqueId(it.key()), it.value(), members.value(it.key())});
    }
}

void AddressBook::Private::rebuild()
{
    clearPeople();
    for (auto it = files.begin(); it != files.end(); ++it) {
        QList<CardEntry> cards = std::exchange(it->cards, {});
        for (CardEntry &c : cards) {
            addCard(it.key(), *it, std::move(c), nullptr);
        }
    }
    makeGroups();
}

void AddressBook::Private::watch()
{
    QStringList wanted{folder};
    wanted += dirs;
    for (const QString &key : files.keys()) {
        if (!isDesktopBook(key)) {
            wanted.append(key);
        }
    }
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

// The default is not stored, so that it follows XDG_DATA_HOME.
QString AddressBook::configuredFolder()
{
    QString folder = UserDefaults::shared().object(AddressBook::kFolderKey).toString().trimmed();
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/"))) {
        folder.replace(0, 1, QDir::homePath());
    }
    return folder.isEmpty() ? AddressBook::defaultFolder() : folder;
}

AddressBook::AddressBook(QObject *parent)
    : AddressBook(configuredFolder(), UserDefaults::shared(), Sources::FolderAndDesktop, parent)
{
}

AddressBook::AddressBook(const QString &folder, UserDefaults &defaults, QObject *parent)
    : AddressBook(folder, defaults, Sources::Folder, parent)
{
}

AddressBook::AddressBook(const QString &folder, UserDefaults &defaults, Sources sources,
                         QObject *parent)
    : QObject(parent), d(new Private)
{
    d->q = this;
    d->folder = QDir::cleanPath(QDir(folder).absolutePath());
    d->defaults = &defaults;
    d->desktopBooks = sources == Sources::FolderAndDesktop;
    if (!QDir().mkpath(d->folder)) {
        qCWarning(lcAddressBook) << "cannot create the address-book folder" << d->folder;
    }
    d->settle.setSingleShot(true);
    d->settle.setInterval(kSettleMs);
    connect(&d->settle, &QTimer::timeout, this, &AddressBook::rescan);
    d->takeTimer.setSingleShot(true);
    connect(&d->takeTimer, &QTimer::timeout, this, [this] { d->take(); });
    connect(&d->watcher, &QFileSystemWatcher::directoryChanged, &d->settle,
            qOverload<>(&QTimer::start));
    connect(&d->watcher, &QFileSystemWatcher::fileChanged, &d->settle, qOverload<>(&QTimer::start));
    // Watched before the first read, so that nothing added meanwhile goes unnoticed; the rest
    // of the tree when the read has found it.
    d->watcher.addPath(d->folder);
    if (d->desktopBooks) {
        // Told on the watcher's thread; the settle timer is started on ours.
        d->desktopWatcher = std::make_unique<DesktopAddressBooks::Watcher>([this] {
            QMetaObject::invokeMethod(&d->settle, qOverload<>(&QTimer::start), Qt::QueuedConnection);
        });
    }
    d->startRead();
}

AddressBook::~AddressBook()
{
    d->desktopWatcher.reset();
    d->stopReads();
}

void AddressBook::setFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean == d->folder) {
        return;
    }
    d->stopReads();
    d->settle.stop();
    d->rescanDue = false;
    const QStringList watched = d->watcher.files() + d->watcher.directories();
    if (!watched.isEmpty()) {
        d->watcher.removePaths(watched);
    }
    d->folder = clean;
    if (!QDir().mkpath(d->folder)) {
        qCWarning(lcAddressBook) << "cannot create the address-book folder" << d->folder;
    }
    d->files.clear();
    d->dirs.clear();
    d->clearPeople();
    d->loaded = false;
    d->announce(kABDatabaseChangedNotification);
    d->watcher.addPath(d->folder);
    d->startRead();
}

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
    const QString path = d->index.value(uniqueId).path;
    return isDesktopBook(path) ? QString() : path;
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
    if (id.isEmpty()) {
        return std::nullopt;
    }
    d->waitForRead();
    return personForUniqueId(id);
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
    // The person's card may not have come yet; a read ending later would also undo this.
    d->waitForRead();
    QString error;
    Person p = person;
    // Seconds only: the card's REV keeps no more, and the book's copy must equal a re-read.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    p.setModificationDate(now.addMSecs(-now.time().msec()));
    const QByteArray card = VCardCodec::write(p);

    QString path;
    QByteArray bytes;
    const auto it = d->index.constFind(p.uniqueId());
    if (it != d->index.cend() && isDesktopBook(it->path)) {
        // Back into the desktop's book it came from; the book's copy until the book tells.
        FileEntry &entry = d->files[it->path];
        const QString cardUid = entry.cards.value(it->index).cardUid;
        if (!DesktopAddressBooks::save(it->path.mid(kDesktopBookKey.size()),
                                       cardUid.isEmpty() ? p.uniqueId() : cardUid, card, &error)) {
            qCWarning(lcAddressBook).noquote() << error;
            if (errorMessage) {
                *errorMessage = error;
            }
            return false;
        }
        QList<CardEntry> written = cardsOf(card);
        if (!written.isEmpty() && it->index < entry.cards.size()) {
            written.first().cardUid = cardUid;
            entry.cards[it->index] = std::move(written.first());
        }
        d->rebuild();
        d->announce(kABDatabaseChangedNotification);
        return true;
    }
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
    if (error.isEmpty() && !writeAtomicallyAddressBook(path, bytes, &error)) {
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
    d->startRead();
    d->waitForRead();
    return d->lastDiffers;
}

void AddressBook::rescan()
{
    if (d->read) {
        d->rescanDue = true;
        return;
    }
    d->startRead();
}

void AddressBook::takeBatches()
{
    d->takeSoon();
}

bool AddressBook::isLoading() const
{
    return d->read != nullptr;
}

void AddressBook::waitForLoaded()
{
    d->waitForRead();
}

QString AddressBook::groupUniqueId(const QString &name)
{
    return QUuid::createUuidV5(kGroupNamespace, name.toCaseFolded())
               .toString(QUuid::WithoutBraces)
               .toUpper() +
           QStringLiteral(":ABGroup");
}

void AddressBook::setReadHook(ReadHook hook)
{
    readHook() = std::move(hook);
}

void AddressBook::Private::startRead()
{
    if (read) {
        read->thread.request_stop();
        retired.push_back(std::move(read));
    }
    std::erase_if(retired, [](const std::unique_ptr<FolderRead> &r) { return r->exited->load(); });
    // Until a first read has ended the book fills as cards come: a read superseding it starts
    // the filling over, reusing what was read.
    const bool incremental = !loaded;
    QMap<QString, FileEntry> previous = files;
    if (incremental && !files.isEmpty()) {
        files.clear();
        clearPeople();
        emit q->changed();
    }
    read = std::make_unique<FolderRead>();
    read->incremental = incremental;
    AddressBook *book = q;
    read->thread = std::jthread([book, folder = folder, desktop = desktopBooks,
                                 previous = std::move(previous), incremental, state = read->state,
                                 exited = read->exited](const std::stop_token &stop) {
        readFolder(stop, folder, desktop, previous, incremental, state, [book] {
            // By name: nothing of ours is shared with the call, which the book's thread frees.
            QMetaObject::invokeMethod(book, "takeBatches", Qt::QueuedConnection);
        });
        exited->store(true);
    });
}

void AddressBook::Private::takeSoon()
{
    if (takeTimer.isActive()) {
        return;
    }
    const qint64 since = sinceTake.isValid() ? sinceTake.elapsed() : kTakeMs;
    if (since >= kTakeMs) {
        take();
    } else {
        takeTimer.start(int(kTakeMs - since));
    }
}

void AddressBook::Private::take()
{
    takeTimer.stop();
    sinceTake.start();
    if (!read) {
        return;
    }
    QList<Part> parts;
    bool finished = false;
    {
        const std::lock_guard lock(read->state->mutex);
        parts.swap(read->state->parts);
        read->state->posted = false;
        finished = read->state->finished;
    }
    if (read->incremental && !parts.isEmpty()) {
        QList<Person> added;
        for (Part &part : parts) {
            FileEntry &entry = files[part.path];
            if (!part.continues) {
                entry = FileEntry{part.entry.size, part.entry.modified, part.entry.changed, {},
                                  part.entry.group};
            }
            for (CardEntry &c : part.entry.cards) {
                addCard(part.path, entry, std::move(c), &added);
            }
        }
        makeGroups();
        if (!added.isEmpty()) {
            emit q->peopleAdded(added);
        }
    }
    if (finished && read) {
        finishRead();
    }
}

void AddressBook::Private::finishRead()
{
    const std::unique_ptr<FolderRead> done = std::move(read);
    if (done->thread.joinable()) {
        done->thread.join(); // it has handed everything over: quick
    }
    ReadState &state = *done->state;
    loaded = true;
    lastDiffers = state.differs;
    dirs = state.dirs;
    const bool replaced = !done->incremental && state.differs;
    if (replaced) {
        files = std::move(state.files);
        rebuild();
    }
    watch();
    if (replaced) {
        announce(kABDatabaseChangedExternallyNotification);
    }
    emit q->loadingFinished();
    if (rescanDue) {
        rescanDue = false;
        settle.start();
    }
}

void AddressBook::Private::waitForRead()
{
    while (read) {
        if (read->thread.joinable()) {
            read->thread.join();
        }
        bool finished = false;
        {
            const std::lock_guard lock(read->state->mutex);
            finished = read->state->finished;
        }
        if (!finished) { // stopped: nothing more comes from it
            read.reset();
            break;
        }
        take();
    }
}

void AddressBook::Private::stopReads()
{
    if (read) {
        read->thread.request_stop();
    }
    for (const auto &r : retired) {
        r->thread.request_stop();
    }
    read.reset();
    retired.clear();
}

} // namespace lw
