// AddressBook: a folder of vCard files watched while cards come, change and go; saving one
// contact of a shared file atomically; groups, stable ids and the "me" card.
#include "AddressBook.h"

#include "NotificationCenter.h"
#include "ReadGate.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

using lw::AddressBook;
using lw::Person;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so compare the
// result with content that is known not to be empty.
QByteArray readAllAddressBook(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders and overwrites the file in place. A failed ASSERT leaves only
// this helper; the calling test goes on with the failure recorded.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Each line passed in must end with CRLF itself, since END:VCARD is appended directly. The card
// has a UID only if the lines contain one.
QByteArray card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// Keeps the order of the people, so comparing the result checks order and membership together.
QStringList lastNames(const QList<Person> &people)
{
    QStringList names;
    for (const Person &p : people) {
        names.append(p.stringValue(lw::kABLastNameProperty));
    }
    return names;
}

class AddressBookTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path() + QStringLiteral("/contacts"); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name; }

    // Must stay ahead of m_defaults, whose path is built from it. The defaults file lies beside
    // the contacts folder, not inside it, so writing settings does not touch the watched folder.
    QTemporaryDir m_dir;
    lw::UserDefaults m_defaults{m_dir.path() + QStringLiteral("/Defaults.plist")};
};

// Counts the book's change signals and its posted notices.
class ChangeCounter
{
public:
    // Counting starts here, so tests build the counter after waitForLoaded to leave the first
    // reading out.
    explicit ChangeCounter(AddressBook &book) : m_book(book)
    {
        QObject::connect(&book, &AddressBook::changed, [this] { ++changes; });
        for (const QString &name :
             {lw::kABDatabaseChangedExternallyNotification, lw::kABDatabaseChangedNotification}) {
            m_tokens.append(lw::NotificationCenter::shared().addObserver(
                name, &book, [this](const lw::Notification &n) { notices.append(n.name); }));
        }
    }
    ~ChangeCounter()
    {
        // The notification center is shared and outlives the test; a registration left behind
        // would call into a counter that no longer exists.
        for (auto token : m_tokens) {
            lw::NotificationCenter::shared().removeObserver(token);
        }
    }

    int changes = 0;
    QStringList notices;

private:
    AddressBook &m_book;
    QList<lw::NotificationCenter::Token> m_tokens;
};

// Files f00.vcf … of `perFile` cards each, last names "N0000" … in book order.
QStringList writeNumberedCards(const QString &folder, int files, int perFile)
{
    QStringList names;
    for (int f = 0; f < files; ++f) {
        QList<Person> persons;
        for (int i = 0; i < perFile; ++i) {
            Person p;
            // The number runs on across files: with 50 cards per file, the first card of f10.vcf
            // is 10 * 50 + 0, written "N0500". Zero padding keeps the name order of files equal to
            // their numeric order, f02 before f10.
            names.append(QStringLiteral("N%1").arg(f * perFile + i, 4, 10, QLatin1Char('0')));
            p.setValue(names.last(), lw::kABLastNameProperty);
            persons.append(p);
        }
        writeAll(folder + QStringLiteral("/f%1.vcf").arg(f, 2, 10, QLatin1Char('0')),
                 lw::VCardCodec::write(persons));
    }
    return names;
}

} // namespace

TEST_F(AddressBookTest, ReadsOnAThreadAndHandsPeopleOverInBookOrder)
{
    const QStringList names = writeNumberedCards(folder(), 30, 50);
    // Must exist before the book, whose constructor starts the reading thread; otherwise the
    // thread could pass f10.vcf before the gate is set up.
    lwtest::ReadGate gate(QStringLiteral("/f10.vcf"));
    AddressBook book(folder(), m_defaults);
    QList<Person> handed;
    int finishedSignals = 0;
    // Connected after the reading has begun, yet no batch is missed: they are queued for this
    // thread, which handles no events between constructing the book and connecting.
    QObject::connect(&book, &AddressBook::peopleAdded,
                     [&](const QList<Person> &added) { handed += added; });
    QObject::connect(&book, &AddressBook::loadingFinished, [&] { ++finishedSignals; });

    // The reading thread waits before the eleventh file: what came before is already there.
    gate.waitUntilReached();
    // Ten files, f00 to f09, with 50 cards each make 500; f10.vcf is held at the gate.
    ASSERT_TRUE(lwtest::spinUntil([&] { return book.people().size() == 500; }));
    EXPECT_TRUE(book.isLoading());
    EXPECT_EQ(lastNames(book.people()), names.mid(0, 500));
    EXPECT_EQ(finishedSignals, 0);

    // A card written meanwhile is noticed too, after the read.
    writeAll(file(QStringLiteral("zz.vcf")), card("N:Late;;;;\r\n"));
    gate.open();
    // 30 * 50 cards from the numbered files plus the late one. "zz.vcf" sorts after the f files,
    // so its card comes last.
    ASSERT_TRUE(lwtest::spinUntil([&] { return book.people().size() == 1501; }));
    EXPECT_EQ(lastNames(book.people()), names + QStringList{QStringLiteral("Late")});
    // The late card is missing here although the book has it: peopleAdded hands over the first
    // reading only, and what a later re-read finds does not come this way.
    EXPECT_EQ(lastNames(handed), names);
    EXPECT_FALSE(book.isLoading());
    // A lower bound, because the re-read that picks up the late card may signal its end as well.
    EXPECT_GE(finishedSignals, 1);

    // The same book as a read that was waited for.
    AddressBook waited(folder(), m_defaults);
    // Waits for the whole reading instead of taking it in batches; both ways must lead to equal
    // lists.
    waited.waitForLoaded();
    EXPECT_EQ(waited.people(), book.people());
}

TEST_F(AddressBookTest, ReadingStopsWhenTheBookGoesOrIsSuperseded)
{
    writeNumberedCards(folder(), 30, 50);
    {
        lwtest::ReadGate gate(QStringLiteral("/f10.vcf"));
        auto book = std::make_unique<AddressBook>(folder(), m_defaults);
        gate.waitUntilReached();
        book.reset(); // stops the thread waiting at the gate and joins it
        // The ten files f00 to f09 and f10.vcf, which counts because the thread had already
        // arrived at it.
        EXPECT_EQ(gate.files(), 11) << "no file is read after the stop";
        EXPECT_TRUE(lwtest::runOnePass()) << "calls queued for the book are dropped with it";
    }
    {
        lwtest::ReadGate gate(QStringLiteral("/f10.vcf"));
        AddressBook book(folder(), m_defaults);
        gate.waitUntilReached();
        // The first ten files must have been taken in before the reload, so that there are results
        // it can reuse.
        ASSERT_TRUE(lwtest::spinUntil([&] { return book.people().size() == 500; }));
        // A re-read while the first read waits takes its place and starts the filling over.
        book.reload();
        // The reload is complete when it returns: no events are handled between the call and these
        // checks, and all 30 * 50 people are there.
        EXPECT_FALSE(book.isLoading());
        EXPECT_EQ(book.people().size(), 1500);
        // Gives calls still queued from the stopped reading their chance to arrive; if one were
        // accepted, its people would be added a second time.
        lwtest::runOnePass();
        EXPECT_EQ(book.people().size(), 1500) << "nothing of the stopped read arrives late";
        // The first reading reached f00 to f10, which makes 11. The reload reads f10 to f29, which
        // makes 20, so f10 counts twice while f00 to f09 are taken over as they were.
        EXPECT_EQ(gate.files(), 11 + 20) << "the files read before are not parsed again";
    }
}

TEST_F(AddressBookTest, NoticesCardsAddedChangedAndRemoved)
{
    writeAll(file(QStringLiteral("a.vcf")), card("N:Alpha;Ann;;;\r\n"));
    AddressBook book(folder(), m_defaults);
    book.waitForLoaded();
    ChangeCounter counter(book);
    EXPECT_EQ(lastNames(book.people()), QStringList{QStringLiteral("Alpha")});

    // Two cards in a new file two folders down, written after the folders appear.
    QDir().mkpath(file(QStringLiteral("sub/deeper")));
    writeAll(file(QStringLiteral("sub/deeper/b.vcf")),
             card("N:Beta;Bob;;;\r\n") + card("N:Gamma;Gil;;;\r\n"));
    // Holds a valid card under a name that is not .vcf; if it were read, the book would reach four
    // people instead of three.
    writeAll(file(QStringLiteral("sub/notes.txt")), card("N:NotACard;;;;\r\n"));
    ASSERT_TRUE(lwtest::spinUntil([&] { return book.people().size() == 3; }));
    EXPECT_EQ(
        lastNames(book.people()),
        QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));

    // Changed in place, then replaced by a rename as editors save.
    writeAll(file(QStringLiteral("a.vcf")), card("N:Alpha-Changed;Ann;;;\r\n"));
    ASSERT_TRUE(lwtest::spinUntil(
        [&] { return lastNames(book.people()).first().endsWith(QStringLiteral("Changed")); }));
    writeAll(file(QStringLiteral("sub/.b.vcf.new")), card("N:Beta2;Bob;;;\r\n"));
    // QFile::rename does not overwrite an existing file, so the old one has to go first. The book
    // may see the moment in between, when b.vcf is missing.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("sub/deeper/b.vcf"))));
    ASSERT_TRUE(QFile::rename(file(QStringLiteral("sub/.b.vcf.new")),
                              file(QStringLiteral("sub/deeper/b.vcf"))));
    // The new file has one card where the old one had two, so Gamma has to vanish while Beta turns
    // into Beta2.
    ASSERT_TRUE(lwtest::spinUntil([&] {
        return lastNames(book.people()) ==
               QStringList({QStringLiteral("Alpha-Changed"), QStringLiteral("Beta2")});
    }));

    ASSERT_TRUE(QFile::remove(file(QStringLiteral("a.vcf"))));
    ASSERT_TRUE(lwtest::spinUntil([&] { return book.people().size() == 1; }));

    // One each for the added file, the edit in place, the replacement and the removal. It may be
    // more, since removing and renaming b.vcf can be noticed as two steps.
    EXPECT_GE(counter.changes, 4);
    EXPECT_EQ(counter.notices.size(), counter.changes);
    // Nothing was saved through the book, so each change must be announced as an external one.
    EXPECT_EQ(counter.notices.count(lw::kABDatabaseChangedExternallyNotification), counter.changes);
    // Nothing changed since: a re-read finds nothing and says nothing.
    const int before = counter.changes;
    EXPECT_FALSE(book.reload());
    EXPECT_EQ(counter.changes, before);
}

// Another folder chosen while the book runs: its cards replace the old folder's at once, its
// changes are noticed, and the old folder's no longer count.
TEST_F(AddressBookTest, AnotherFolderReplacesTheOldOneAndIsWatchedInstead)
{
    const QString other = m_dir.path() + QStringLiteral("/Cards");
    writeAll(file(QStringLiteral("a.vcf")), card("N:Alpha;Ann;;;\r\n"));
    writeAll(other + QStringLiteral("/z.vcf"), card("N:Zulu;Zoe;;;\r\n"));
    AddressBook book(folder(), m_defaults);
    book.waitForLoaded();
    ChangeCounter counter(book);

    // The trailing slash is dropped, so the later call without it counts as the same folder.
    book.setFolder(other + QStringLiteral("/"));
    EXPECT_EQ(book.folder(), other);
    // The switch itself is the one change. The count is still 1 after waitForLoaded, so the end of
    // the new folder's reading is not reported as another.
    EXPECT_EQ(counter.changes, 1);
    book.waitForLoaded();
    EXPECT_EQ(lastNames(book.people()), QStringList{QStringLiteral("Zulu")});
    book.setFolder(other); // the same folder: nothing happens
    EXPECT_EQ(counter.changes, 1);
    EXPECT_FALSE(book.isLoading());

    // Written before the file in the new folder, so a book still watching the old folder would
    // have the chance to pick up Bravo as well.
    writeAll(file(QStringLiteral("b.vcf")), card("N:Bravo;Bob;;;\r\n"));
    writeAll(other + QStringLiteral("/y.vcf"), card("N:Yankee;Yul;;;\r\n"));
    ASSERT_TRUE(lwtest::spinUntil([&] { return book.people().size() == 2; }));
    book.waitForLoaded();
    // "y.vcf" sorts before "z.vcf", so the newer card comes first.
    EXPECT_EQ(lastNames(book.people()), QStringList({QStringLiteral("Yankee"), QStringLiteral("Zulu")}));
}

TEST_F(AddressBookTest, SaveRewritesOnlyItsCardOfASharedFile)
{
    // A 2.1 card without a UID and LF line ends, text between cards, a card with a UID, and
    // a last card without END.
    const QByteArray first = "BEGIN:VCARD\nVERSION:2.1\nN:First;Fay;;;\nTEL;WORK:1\nEND:VCARD\n";
    const QByteArray between = "some text another program left here\n";
    const QByteArray second =
        card("N:Second;Sam;;;\r\nX-OTHER-APP;x=y:keep me\r\nUID:second-uid\r\n");
    const QByteArray third = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Third;Tom;;;\r\n";
    const QString path = file(QStringLiteral("shared.vcf"));
    writeAll(path, first + between + second + third);

    AddressBook book(folder(), m_defaults);
    book.waitForLoaded();
    ChangeCounter counter(book);
    ASSERT_EQ(book.people().size(), 3);
    const QString firstId = book.people().at(0).uniqueId();
    // A second book over the same files shows that the id given to a card without UID comes out
    // the same in each reading, not at random.
    AddressBook other(folder(), m_defaults);
    other.waitForLoaded();
    EXPECT_EQ(other.people().at(0).uniqueId(), firstId)
        << "a card without UID keeps its id across readings";
    EXPECT_EQ(book.filePathForUniqueId(QStringLiteral("second-uid")), path);

    // This is a copy; the book's own record changes only when save succeeds.
    Person sam = *book.personForUniqueId(QStringLiteral("second-uid"));
    sam.setValue(QStringLiteral("Samuel"), lw::kABFirstNameProperty);
    QString error;
    ASSERT_TRUE(book.save(sam, &error)) << qPrintable(error);
    const Person saved = *book.personForUniqueId(QStringLiteral("second-uid"));
    EXPECT_EQ(saved.stringValue(lw::kABFirstNameProperty), QStringLiteral("Samuel"));
    EXPECT_TRUE(saved.modificationDate().isValid());
    EXPECT_EQ(saved.vCardExtras(), QStringList{QStringLiteral("X-OTHER-APP;x=y:keep me")});
    // Only the bytes of the second card are replaced. The LF line ends before it, the loose text
    // and the unfinished card after it stay byte for byte. The expected card is written from the
    // saved record, because saving also gave it a modification date.
    EXPECT_EQ(readAllAddressBook(path), first + between + lw::VCardCodec::write(saved) + third);
    EXPECT_EQ(counter.changes, 1);
    // A save through the book posts the plain notice and not the external one that edits to the
    // files cause.
    EXPECT_EQ(counter.notices, QStringList{lw::kABDatabaseChangedNotification});

    // The card without UID: found by its place, and written with its id from now on.
    Person fay = book.people().at(0);
    fay.setValue(QStringLiteral("Fiona"), lw::kABFirstNameProperty);
    ASSERT_TRUE(book.save(fay, &error)) << qPrintable(error);
    const QByteArray after = readAllAddressBook(path);
    // The old id still finds the card after the save. Its text is now the codec's output, and the
    // loose text follows it directly as before.
    EXPECT_TRUE(
        after.startsWith(lw::VCardCodec::write(*book.personForUniqueId(firstId)) + between));
    EXPECT_TRUE(after.endsWith(third));

    AddressBook again(folder(), m_defaults);
    again.waitForLoaded();
    ASSERT_EQ(again.people().size(), 3);
    // The id now comes from the UID in the file instead of the card's place, and must not have
    // changed in the move.
    EXPECT_EQ(again.people().at(0).uniqueId(), firstId);
    EXPECT_EQ(again.people().at(0).stringValue(lw::kABFirstNameProperty), QStringLiteral("Fiona"));
    EXPECT_EQ(again.people().at(1), saved);
    EXPECT_EQ(again.people().at(2).stringValue(lw::kABLastNameProperty), QStringLiteral("Third"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("shared.vcf")})
        << "no temporary file left behind";
    // Our own writes are not taken for outside changes at the next re-read.
    EXPECT_FALSE(book.reload());
    // One change for each of the two saves; the re-read adds none.
    EXPECT_EQ(counter.changes, 2);
}

TEST_F(AddressBookTest, NewPersonGetsAFileOfItsOwn)
{
    // No test code has created the contacts folder here, so the save must also work when there are
    // no cards yet.
    AddressBook book(folder(), m_defaults);
    Person p;
    p.setValue(QStringLiteral("Newman"), lw::kABLastNameProperty);
    ASSERT_TRUE(book.save(p));
    const QString path = book.filePathForUniqueId(p.uniqueId());
    EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QDir(folder()).absolutePath());
    EXPECT_TRUE(path.endsWith(QStringLiteral("-ABPerson.vcf"))) << qPrintable(path);
    const QList<Person> read = lw::VCardCodec::read(readAllAddressBook(path));
    ASSERT_EQ(read.size(), 1);
    // The file must read back equal to the book's record, so nothing the book holds for this
    // person is lost on the way to disk.
    EXPECT_EQ(read.first(), *book.personForUniqueId(p.uniqueId()));

    // The file removed behind the book's back: saving makes it again rather than failing.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(book.save(p));
    // The path is asked for again because the file made anew need not have the old name.
    EXPECT_EQ(lw::VCardCodec::read(readAllAddressBook(book.filePathForUniqueId(p.uniqueId()))).size(), 1);
}

TEST_F(AddressBookTest, GroupsIdsAndTheMeCard)
{
    writeAll(file(QStringLiteral("one.vcf")),
             card("N:One;;;;\r\nCATEGORIES:Friends,Work\r\nUID:dup\r\n") +
                 card("N:Two;;;;\r\nCATEGORIES:friends\r\n"));
    // The same UID as the first card of one.vcf. That file comes first in book order, so its card
    // keeps "dup" and this one is given another id.
    writeAll(file(QStringLiteral("two.vcf")), card("N:Three;;;;\r\nUID:dup\r\n"));
    AddressBook book(folder(), m_defaults);
    book.waitForLoaded();
    ASSERT_EQ(book.people().size(), 3);

    // A repeated UID is made unique so that every person can be found and saved.
    const QString one = book.people().at(0).uniqueId();
    // Index 2, because the book follows the order of files and of cards within them, not of names:
    // One, Two, Three.
    const QString three = book.people().at(2).uniqueId();
    EXPECT_EQ(one, QStringLiteral("dup"));
    EXPECT_NE(three, one);
    EXPECT_EQ(book.personForUniqueId(three)->stringValue(lw::kABLastNameProperty),
              QStringLiteral("Three"));

    const QList<AddressBook::Group> groups = book.groups();
    // "Friends" and "friends" become one group under the spelling met first, and "Work" is the
    // second. Three has no category and adds none.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).name, QStringLiteral("Friends"));
    EXPECT_EQ(groups.at(1).name, QStringLiteral("Work"));
    EXPECT_EQ(lastNames(book.membersOfGroup(groups.at(0).uniqueId)),
              QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    // An unknown group id gives an empty list, not an error.
    EXPECT_TRUE(book.membersOfGroup(QStringLiteral("no-such-group")).isEmpty());
    EXPECT_NE(groups.at(0).uniqueId, groups.at(1).uniqueId);

    EXPECT_FALSE(book.me());
    // This id is not in any file; the book made it up for the repeated UID. The stored "me"
    // therefore only works if each reading makes up the same id, which the second book below
    // checks.
    book.setMe(three);
    EXPECT_EQ(m_defaults.string(AddressBook::kMeKey), three);

    // Another reading of the same folder: same group ids, same "me".
    AddressBook again(folder(), m_defaults);
    ASSERT_TRUE(again.me()) << "asking for the me card completes the reading";
    EXPECT_EQ(again.groups().at(0).uniqueId, groups.at(0).uniqueId);
    EXPECT_EQ(again.me()->stringValue(lw::kABLastNameProperty), QStringLiteral("Three"));
    // An empty id clears the "me" card instead of looking for a person with that id.
    again.setMe({});
    EXPECT_FALSE(again.me());
}

TEST_F(AddressBookTest, FailedWriteLeavesTheFileAsItWas)
{
    const QString path = file(QStringLiteral("a.vcf"));
    writeAll(path, card("N:Alpha;;;;\r\nUID:a\r\n") + card("N:Beta;;;;\r\n"));
    const QByteArray before = readAllAddressBook(path);
    AddressBook book(folder(), m_defaults);
    book.waitForLoaded();
    ChangeCounter counter(book);
    Person p = *book.personForUniqueId(QStringLiteral("a"));
    // 64 KiB of image data make the rewritten file far larger than the 4096 bytes allowed below,
    // while the present file is well under that limit.
    p.setImageData(QByteArray(64 * 1024, 'x'));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered; the hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = book.save(p, &error);
    // Limit and handler are restored before the first expectation, because the limit holds for the
    // whole process and would also hit later writes, such as the retry below.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAllAddressBook(path), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.vcf")});
    // The record in memory is left alone too: had save updated it before writing, the book would
    // show an image that the file lacks.
    EXPECT_TRUE(book.personForUniqueId(QStringLiteral("a"))->imageData().isEmpty());
    EXPECT_EQ(counter.changes, 0);
    // The edited copy still carries the image, so the same save can be repeated as it is once the
    // limit is lifted.
    EXPECT_TRUE(book.save(p)) << "and a later attempt succeeds";
}

TEST_F(AddressBookTest, FolderComesFromTheSettingWithTheDataFolderAsDefault)
{
    // Relies on XDG_DATA_HOME being set for the test run; with it unset, the expected path would
    // shrink to "/contacts".
    EXPECT_EQ(AddressBook::defaultFolder(),
              QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/contacts")));
    writeAll(file(QStringLiteral("x.vcf")), card("N:FromSetting;;;;\r\n"));
    // The shared defaults are used here and not m_defaults, because a book built without arguments
    // reads its folder from them.
    lw::UserDefaults::shared().setString(AddressBook::kFolderKey, folder());
    AddressBook book;
    book.waitForLoaded();
    EXPECT_EQ(book.folder(), QDir(folder()).absolutePath());
    EXPECT_EQ(lastNames(book.people()), QStringList{QStringLiteral("FromSetting")});
    lw::UserDefaults::shared().setString(AddressBook::kFolderKey, QStringLiteral("~/Cards"));
    // A leading "~" in the setting stands for the home folder. A new book is built for each check,
    // as it takes the setting when constructed.
    EXPECT_EQ(AddressBook().folder(), QDir::homePath() + QStringLiteral("/Cards"));
    // The shared defaults live on beyond this test, and the fallback below depends on the key
    // being absent.
    lw::UserDefaults::shared().remove(AddressBook::kFolderKey);
    AddressBook fallback;
    EXPECT_EQ(fallback.folder(), AddressBook::defaultFolder());
    // The default folder must exist once a book has been built on it, even if no card was ever
    // saved.
    EXPECT_TRUE(QFileInfo(AddressBook::defaultFolder()).isDir());
    EXPECT_FALSE(lw::UserDefaults::shared().contains(AddressBook::kFolderKey))
        << "the default is not stored";
}
