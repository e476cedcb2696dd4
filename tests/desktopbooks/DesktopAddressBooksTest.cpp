// The address book with the desktop's books: contacts that another program keeps in Evolution
// Data Server join the folder's, their book a group; additions, changes and removals made
// there are followed, a save goes back into the server, and without the server only the folder
// counts. Runs inside eds-session.sh (a private session bus with the server on a fresh home).
#pragma push_macro("signals")
#undef signals
#include <libebook/libebook.h>
#pragma pop_macro("signals")

#include "AddressBook.h"
#include "DesktopAddressBooks.h"
#include "DesktopAddressBooksPrivate.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using lw::AddressBook;
using lw::Person;

namespace {

// The server's built-in book, as another contacts program reaches it.
class OtherProgram
{
public:
    // Connects in two steps, first the registry of sources and then the client of the built-in
    // book. If either fails, m_client stays null and the error is recorded as a test failure. A
    // constructor cannot use ASSERT, so the tests ask ready() afterwards. The source comes with a
    // reference of its own, given back once its name is copied and the client has been asked for.
    OtherProgram()
    {
        GError *error = nullptr;
        m_registry = e_source_registry_new_sync(nullptr, &error);
        if (m_registry) {
            ESource *source = e_source_registry_ref_builtin_address_book(m_registry);
            m_name = QString::fromUtf8(e_source_get_display_name(source));
            m_client = E_BOOK_CLIENT(e_book_client_connect_sync(source, guint32(-1), nullptr, &error));
            g_object_unref(source);
        }
        if (error) {
            ADD_FAILURE() << error->message;
            g_clear_error(&error);
        }
    }
    // Either pointer can be null after a failed connection. The client goes first, then the
    // registry its source came from.
    ~OtherProgram()
    {
        if (m_client) {
            g_object_unref(m_client);
        }
        if (m_registry) {
            g_object_unref(m_registry);
        }
    }
    // Must be true before add, remove or field is called, since they use the client without
    // looking at it.
    bool ready() const { return m_client != nullptr; }
    QString bookName() const { return m_name; }

    // Returns the uid under which the server stored the contact, or an empty string after
    // recording a failure. The address book under test uses the same uid as the person's unique
    // id, so the tests look people up with it.
    QString add(const char *card)
    {
        EContact *contact = e_contact_new_from_vcard(card);
        gchar *uid = nullptr;
        GError *error = nullptr;
        const bool added = e_book_client_add_contact_sync(m_client, contact, E_BOOK_OPERATION_FLAG_NONE,
                                                          &uid, nullptr, &error);
        // Given back before the result is looked at, so that both ways out of the method release
        // it.
        g_object_unref(contact);
        if (!added) {
            ADD_FAILURE() << error->message;
            g_clear_error(&error);
            return {};
        }
        const QString id = QString::fromUtf8(uid);
        // The server call allocates the uid for its caller, so it is freed here once it has been
        // copied.
        g_free(uid);
        return id;
    }
    // Records a failure instead of returning one. The tests also use this to clean up, because
    // contacts stay in the server's book when a test ends.
    void remove(const QString &uid)
    {
        GError *error = nullptr;
        if (!e_book_client_remove_contact_by_uid_sync(m_client, uid.toUtf8().constData(),
                                                      E_BOOK_OPERATION_FLAG_NONE, nullptr, &error)) {
            ADD_FAILURE() << error->message;
            g_clear_error(&error);
        }
    }
    // Asks the server itself, which shows what was really stored and not what the address book
    // believes. Fit for text fields only, as the value is read as a C string. A contact that
    // cannot be fetched and a field without a value both give an empty string, and neither counts
    // as a failure here.
    QString field(const QString &uid, EContactField field)
    {
        EContact *contact = nullptr;
        GError *error = nullptr;
        if (!e_book_client_get_contact_sync(m_client, uid.toUtf8().constData(), &contact, nullptr,
                                            &error)) {
            g_clear_error(&error);
            return {};
        }
        const auto *value = static_cast<const char *>(e_contact_get_const(contact, field));
        // The text belongs to the contact, so it is copied before the contact is released.
        const QString text = QString::fromUtf8(value ? value : "");
        g_object_unref(contact);
        return text;
    }

private:
    // Both pointers are references owned by this object and released in its destructor.
    ESourceRegistry *m_registry = nullptr;
    EBookClient *m_client = nullptr;
    QString m_name;
};

// Keeps the order of the list, which the tests use to check that the folder's card comes first.
QStringList lastNames(const QList<Person> &people)
{
    QStringList names;
    for (const Person &p : people) {
        names.append(p.stringValue(lw::kABLastNameProperty));
    }
    return names;
}

// Returns a pointer into the list it was given, so the result lasts no longer than that list. Null
// means that no group has the name; with several of the same name the first one counts.
const AddressBook::Group *groupNamed(const QList<AddressBook::Group> &groups, const QString &name)
{
    for (const AddressBook::Group &g : groups) {
        if (g.name == name) {
            return &g;
        }
    }
    return nullptr;
}

// What the desktop books log while it lives.
class DesktopBooksLog
{
public:
    // Takes the place of the process-wide message handler and remembers the one before, which the
    // destructor puts back.
    DesktopBooksLog() { m_previous = qInstallMessageHandler(&DesktopBooksLog::handle); }
    ~DesktopBooksLog()
    {
        qInstallMessageHandler(m_previous);
        // The lines are static and would otherwise still be there for the next log.
        s_lines.clear();
    }
    const QStringList &lines() const { return s_lines; }

private:
    // Static because Qt takes a plain function pointer. Keeps only messages of the desktop books'
    // category; others are dropped while the log lives, as they are not passed on to the previous
    // handler.
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QByteArray(context.category) == "lw.addressbook.desktop") {
            s_lines.append(message);
        }
    }
    // Shared by all objects of the class, since the static handler has no object to write to. Only
    // one log should therefore exist at a time.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

class DesktopAddressBooksTest : public ::testing::Test
{
protected:
    // Every test starts with a folder that holds one card, Zoe Adams. Adams is thus the name
    // expected whenever only the folder counts.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(folder());
        QFile file(folder() + QStringLiteral("/zoe.vcf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Adams;Zoe;;;\r\nFN:Zoe Adams\r\nEND:VCARD\r\n");
    }
    QString folder() const { return m_dir.path() + QStringLiteral("/contacts"); }

    // Declared before m_defaults, whose initialiser uses its path: members are set up in the order
    // of their declaration.
    QTemporaryDir m_dir;
    // The settings file lies beside the contacts folder and not in it, so the folder's listing
    // shows contact files alone.
    lw::UserDefaults m_defaults{m_dir.path() + QStringLiteral("/Defaults.plist")};
};

TEST_F(DesktopAddressBooksTest, ContactsKeptByAnotherProgramJoinTheFolderAndFollowItsChanges)
{
    // Fails early with a hint when the test was started without the server's session.
    ASSERT_TRUE(lw::DesktopAddressBooks::available()) << "run inside eds-session.sh";
    OtherProgram other;
    ASSERT_TRUE(other.ready());
    // Both contacts are added before the address book exists, so they have to arrive through its
    // first loading and not through a later change.
    const QString smith = other.add("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\n"
                                    "ADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\nEND:VCARD");
    const QString braun = other.add("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Braun;Anna;;;\r\nFN:Anna Braun\r\n"
                                    "ADR;TYPE=HOME:;;Hauptstr. 5;Berlin;;10115;Germany\r\nEND:VCARD");
    ASSERT_FALSE(smith.isEmpty());

    AddressBook book(folder(), m_defaults, AddressBook::Sources::FolderAndDesktop);
    book.waitForLoaded();
    // The folder's card first, then the server's book, which is a group of its own.
    const QList<Person> people = book.people();
    ASSERT_EQ(people.size(), 3);
    // Only the place of the folder's card is fixed. Smith and Braun may come in either order, so
    // they are merely looked for.
    EXPECT_EQ(lastNames(people).first(), QStringLiteral("Adams"));
    EXPECT_TRUE(lastNames(people).contains(QStringLiteral("Smith")));
    EXPECT_TRUE(lastNames(people).contains(QStringLiteral("Braun")));
    const AddressBook::Group *group = groupNamed(book.groups(), other.bookName());
    ASSERT_NE(group, nullptr) << other.bookName().toStdString();
    EXPECT_EQ(group->memberIds.size(), 2);
    EXPECT_TRUE(group->memberIds.contains(smith));
    const std::optional<Person> john = book.personForUniqueId(smith);
    ASSERT_TRUE(john.has_value());
    EXPECT_EQ(john->stringValue(lw::kABFirstNameProperty), QStringLiteral("John"));
    EXPECT_TRUE(QString::fromUtf8(john->vCardRepresentation()).contains(QStringLiteral("Springfield")));
    // The contact lives in the server and has no file in the folder, so its path is empty.
    EXPECT_TRUE(book.filePathForUniqueId(smith).isEmpty());

    // Another program adds a contact and removes one: the book follows by itself.
    int changed = 0;
    // Connected after the loading, so the counter shows only what the later changes cause.
    QObject::connect(&book, &AddressBook::changed, [&changed] { ++changed; });
    const QString clark = other.add("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Clark;Ben;;;\r\nFN:Ben Clark\r\nEND:VCARD");
    // The server reports the new contact some time after add() returns, so the test waits for it
    // to appear.
    ASSERT_TRUE(lwtest::spinUntil([&] { return book.personForUniqueId(clark).has_value(); }));
    // At least one: the test does not fix how many signals a single change may give.
    EXPECT_GE(changed, 1);
    other.remove(braun);
    ASSERT_TRUE(lwtest::spinUntil([&] { return !book.personForUniqueId(braun).has_value(); }));
    group = groupNamed(book.groups(), other.bookName());
    ASSERT_NE(group, nullptr);
    // Still two, since Clark came and Braun went.
    EXPECT_EQ(group->memberIds.size(), 2);

    // A save goes back into the server's book, not into a new file of the folder.
    Person edited = *book.personForUniqueId(smith);
    edited.setValue(QStringLiteral("Labelwright Ltd."), lw::kABOrganizationProperty);
    QString error;
    ASSERT_TRUE(book.save(edited, &error)) << error.toStdString();
    // Read through the other program's connection, which proves that the save reached the server.
    // The last name is checked next, because a save that wrote only the changed field would lose
    // the rest.
    EXPECT_EQ(other.field(smith, E_CONTACT_ORG), QStringLiteral("Labelwright Ltd."));
    EXPECT_EQ(other.field(smith, E_CONTACT_FAMILY_NAME), QStringLiteral("Smith"));
    // The folder still holds the one card that SetUp wrote.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("zoe.vcf")});
    EXPECT_EQ(book.personForUniqueId(smith)->stringValue(lw::kABOrganizationProperty),
              QStringLiteral("Labelwright Ltd."));

    // The server outlives this test, so its contacts are removed again. Waiting until one person
    // is left also checks that the book follows these removals down to the folder's card.
    other.remove(smith);
    other.remove(clark);
    ASSERT_TRUE(lwtest::spinUntil([&] { return book.people().size() == 1; }));
}

TEST_F(DesktopAddressBooksTest, WithoutTheServerOnlyTheFolderCounts)
{
    OtherProgram other;
    ASSERT_TRUE(other.ready());
    // The server holds a contact throughout this test, so finding only Adams means that the server
    // was left out and not that it was empty.
    const QString smith = other.add("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nEND:VCARD");
    // A book made for a folder alone, and the book of the settings on a desktop without a
    // session bus.
    {
        // Without the third argument the book reads the folder alone, although the server can be
        // reached here.
        AddressBook book(folder(), m_defaults);
        book.waitForLoaded();
        EXPECT_EQ(lastNames(book.people()), QStringList{QStringLiteral("Adams")});
    }
    // Kept so that the variable can be put back. The checks up to that point are all EXPECTs,
    // which do not leave the test when they fail, so the later tests get their session bus in any
    // case.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        AddressBook book(folder(), m_defaults, AddressBook::Sources::FolderAndDesktop);
        book.waitForLoaded();
        EXPECT_EQ(lastNames(book.people()), QStringList{QStringLiteral("Adams")});
        EXPECT_TRUE(book.groups().isEmpty());
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.constData(), 1);
    // other connected before the variable was taken away, and it is used again only after the
    // variable is back.
    other.remove(smith);
}

TEST_F(DesktopAddressBooksTest, WithoutItsModuleTheProgramHasNoDesktopBooks)
{
    ASSERT_TRUE(lw::DesktopAddressBooks::available()) << "run inside eds-session.sh";
    OtherProgram other;
    ASSERT_TRUE(other.ready());
    const QString smith = other.add("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nEND:VCARD");
    // The server runs, but the program's module of the desktop books was deleted, or is one
    // that another build of the program left.
    const struct {
        const char *what;
        QString module;
        const char *logged;
    } cases[] = {
        {"deleted", m_dir.path() + QStringLiteral("/desktop-books.so"), "No such file"},
        {"of another build", QStringLiteral(LW_TEST_OTHER_VERSION_MODULE), "is of version"},
    };
    // Each case sets its module first and then starts a fresh log, so the lines counted at the end
    // belong to that module alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the module that the program would load. It stays in force until the next call,
        // hence the reset behind the loop.
        lw::setDesktopBooksModuleForTesting(c.module);
        DesktopBooksLog log;
        EXPECT_FALSE(lw::DesktopAddressBooks::available());
        EXPECT_TRUE(lw::DesktopAddressBooks::read().isEmpty());
        {
            AddressBook book(folder(), m_defaults, AddressBook::Sources::FolderAndDesktop);
            book.waitForLoaded();
            EXPECT_EQ(lastNames(book.people()), QStringList{QStringLiteral("Adams")});
            EXPECT_TRUE(book.groups().isEmpty());
        }
        QString error;
        // A save without the module must fail and say why. The card changes the first name from
        // John to Jo, so the check of the server's contact below would show a write that happened
        // all the same.
        EXPECT_FALSE(lw::DesktopAddressBooks::save(QStringLiteral("system-address-book"), smith,
                                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Jo;;;\r\nEND:VCARD",
                                                   &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(other.field(smith, E_CONTACT_GIVEN_NAME), QStringLiteral("John"));
        // One line for the whole run, however often the books are asked for.
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.lines().first().contains(QLatin1String(c.logged)))
            << log.lines().first().toStdString();
    }
    // An empty path goes back to the program's own module, and the next line checks that the
    // desktop books are available again after the failed attempts.
    lw::setDesktopBooksModuleForTesting({});
    EXPECT_TRUE(lw::DesktopAddressBooks::available());
    other.remove(smith);
}

} // namespace
