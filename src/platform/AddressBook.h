#pragma once
// The system address book: every contact in the vCard files of one folder (the setting
// "FTAddressBookFolder", default $XDG_DATA_HOME/contacts), searched recursively for "*.vcf"
// and "*.vcard" files (hidden files and folders skipped), one or more cards per file; and,
// for the book of the settings, the contacts of the desktop's address books
// (DesktopAddressBooks) after those of the folder, each book also a group of its name. Their
// changes are noticed as the folder's are; a desktop book's person is saved back into its book.
//
// Groups are the CATEGORIES of the cards; a group's unique id is derived from its name, so a
// stored group choice survives restarts. A person's unique id is its card's X-ABUID or UID;
// a card without one (or repeating one already seen) gets an id derived from its file and
// position, stable while the file keeps its order. The "me" card is the setting
// "FTAddressBookMe" (a unique id). The folder setting may start with "~/"; when it is missing
// the default is used and not stored, so it follows XDG_DATA_HOME.
//
// The folder is read on a thread of its own, so that a large book never blocks the window: the
// constructor starts the reading, and the people come in batches in book order, each announced
// by `peopleAdded()` once it is part of the book; `loadingFinished()` follows the last one.
// While the book is loading, every question is answered from the people that have come;
// `waitForLoaded()` completes the reading for callers that need the whole book (`save` and
// `me` complete it themselves). Destroying the book stops a running read and waits for it.
//
// Changes to the folder made by other programs are noticed through QFileSystemWatcher,
// gathered for a moment and then re-read on the reading thread (only files whose size or time
// changed are parsed again; a change noticed during a read is re-read after it); when anything
// changed, the new book replaces the old at once, `changed()` is emitted and
// kABDatabaseChangedExternallyNotification is posted on NotificationCenter::shared() with the
// book as sender. `save` writes one contact back into its own file atomically, keeping every
// other card of that file byte for byte (a UTF-16 file comes back as UTF-8), and then emits
// `changed()` and posts kABDatabaseChangedNotification.
//
// Lives in the thread that created it (the GUI thread for `shared()`); the reading thread
// touches none of its objects and hands its results over through queued calls. People are values:
// what `people()` answers stays as it was when the book changes.

#include "Person.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace lw {

class UserDefaults;

inline const QString kABDatabaseChangedNotification =
    QStringLiteral("ABDatabaseChangedNotification");
inline const QString kABDatabaseChangedExternallyNotification =
    QStringLiteral("ABDatabaseChangedExternallyNotification");
inline const QString kABGroupNameProperty = QStringLiteral("GroupName");

class AddressBook : public QObject
{
    Q_OBJECT
public:
    static inline const QString kFolderKey = QStringLiteral("FTAddressBookFolder");
    static inline const QString kMeKey = QStringLiteral("FTAddressBookMe");

    struct Group {
        QString uniqueId;
        QString name;
        QStringList memberIds; // unique ids of its people, in book order
    };

    enum class Sources { Folder, FolderAndDesktop };

    // The folder and the "me" card from UserDefaults::shared(), and the desktop's books.
    explicit AddressBook(QObject *parent = nullptr);
    // An explicit folder only; `defaults` keeps the "me" card and must outlive the book.
    AddressBook(const QString &folder, UserDefaults &defaults, QObject *parent = nullptr);
    AddressBook(const QString &folder, UserDefaults &defaults, Sources sources,
                QObject *parent = nullptr);
    ~AddressBook() override;

    // The process-wide book, made on first use (main thread).
    static AddressBook &shared();
    // $XDG_DATA_HOME/contacts, else ~/.local/share/contacts.
    static QString defaultFolder();
    // The folder of the setting, "~/" expanded; the default when none is stored.
    static QString configuredFolder();

    QString folder() const;
    // Reads another folder from now on (the desktop's books stay): the book empties, announces
    // the change and fills again as it loads. The setting is the caller's.
    void setFolder(const QString &folder);

    // Every person, ordered by file path and position in the file.
    QList<Person> people() const;
    std::optional<Person> personForUniqueId(const QString &uniqueId) const;
    // The file a person was read from; empty for an unknown id and a desktop book's person.
    QString filePathForUniqueId(const QString &uniqueId) const;

    // Groups sorted by name, ignoring case.
    QList<Group> groups() const;
    QList<Person> membersOfGroup(const QString &groupUniqueId) const;

    // Completes the reading first when a "me" card is set.
    std::optional<Person> me() const;
    void setMe(const QString &uniqueId); // empty clears

    // Writes the person into the card it was read from (its modification date set to now),
    // or into a new file of its own when the book does not hold it. False, with a message,
    // when the file cannot be read or written; the file is then as it was.
    bool save(const Person &person, QString *errorMessage = nullptr);

    // Re-reads the folder now and waits for it, superseding a read that runs; answers whether
    // anything changed, and announces it as described above.
    bool reload();
    // Starts a re-read without waiting (what a noticed change leads to); during a read it
    // follows once that read ends.
    void rescan();

    // Whether a read runs.
    bool isLoading() const;
    // Blocks until no read runs and its people are part of the book.
    void waitForLoaded();

    // The unique id of the group of that name (a category of the cards).
    static QString groupUniqueId(const QString &name);

    // For tests: called on the reading thread before each file is parsed, with the read's stop
    // request. Set it before making the book; empty clears it.
    using ReadHook = std::function<void(const QString &path, std::stop_token stop)>;
    static void setReadHook(ReadHook hook);

signals:
    // The whole book was replaced (a re-read that found changes, or a save).
    void changed();
    // People appended to the book while it loads (already part of `people()`).
    void peopleAdded(const QList<Person> &added);
    // A read ended; the book holds everything it found.
    void loadingFinished();

private slots:
    // The reading thread's batches, called through the event queue.
    void takeBatches();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lw
