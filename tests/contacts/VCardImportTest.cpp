// Reading vCard files into persons: card markers in either case, the UTF-16 fallback, text
// outside cards, unreadable cards and files, and the open-panel import of several files.
#include "CADataSourceContainer.h"
#include "TextEncoding.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace lw;

// Builds one vCard 3.0 of exactly five lines, each ending in CRLF. ALongFileReadsAsOneReadingWould
// counts on those five lines when it works out where the next card starts. The last name comes
// first in N and the first name second, so card("Ada", "Lovelace") gives "N:Lovelace;Ada;;;". The
// names go in unescaped: a semicolon in one of them would shift the parts of N.
QByteArray card(const char *first, const char *last)
{
    return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:") + last + ';' + first +
           ";;;\r\nFN:" + first + ' ' + last + "\r\nEND:VCARD\r\n";
}

// Gives one entry per person in the order of the list, so a single comparison with the expected
// names checks the count, the order and the reading of N.
QStringList firstNames(const QList<Person> &persons)
{
    QStringList names;
    for (const Person &p : persons) {
        names.append(p.stringValue(kABFirstNameProperty));
    }
    return names;
}

// Returns the full path of the written file. The check is an EXPECT because an ASSERT can only be
// used in a function that returns void. QFile closes as the function returns, so the bytes are on
// disk before the caller reads them.
QString writeFileVCardImport(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(VCardImport, SplitsFilesIntoPersonsInOrder)
{
    const QByteArray three =
        card("Ada", "Lovelace") + card("Alan", "Turing") + card("Grace", "Hopper");
    struct Case {
        const char *name;
        QByteArray data;
        QStringList expected;
    };
    // The lower-case case lowers the whole data, names included, which is why it expects "ada" and
    // not "Ada". In the last case the middle card holds nothing between its markers: it gives no
    // person and must not disturb the cards on either side.
    const QList<Case> cases{
        {"three cards", three, {"Ada", "Alan", "Grace"}},
        {"text before the first card", "Exported contacts\r\n" + three, {"Ada", "Alan", "Grace"}},
        {"lower-case markers", three.toLower(), {"ada", "alan", "grace"}},
        {"UTF-8 names", card("Jürgen", "Straße") + card("Zoë", "Ørsted"), {"Jürgen", "Zoë"}},
        {"no marker", "N:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\n", {}},
        {"empty file", {}, {}},
        {"unreadable card between good ones",
         card("Ada", "Lovelace") + "BEGIN:VCARD\r\nEND:VCARD\r\n" + card("Alan", "Turing"),
         {"Ada", "Alan"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Person> persons = CADataSourceContainer::personFromVCFData(c.data);
        EXPECT_EQ(firstNames(persons), c.expected);
    }
}

TEST(VCardImport, LowerCaseMarkersKeepEveryFieldOfTheCard)
{
    // Everything but the values is in lower case here: markers, property names and the type
    // parameter. The second card shows that the first one ended at its own "end:vcard".
    const QByteArray data = "begin:vcard\r\nversion:3.0\r\nn:Hopper;Grace;;;\r\n"
                            "tel;type=work:+1 555 0100\r\nend:vcard\r\n"
                            "begin:vcard\r\nversion:3.0\r\nn:Turing;Alan;;;\r\nend:vcard\r\n";
    const QList<Person> persons = CADataSourceContainer::personFromVCFData(data);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(persons.size(), 2);
    EXPECT_EQ(persons[0].stringValue(kABLastNameProperty), QStringLiteral("Hopper"));
    const MultiValue phones = persons[0].multiValue(kABPhoneProperty);
    ASSERT_EQ(phones.count(), 1);
    EXPECT_EQ(phones.valueAtIndex(0).toString(), QStringLiteral("+1 555 0100"));
    EXPECT_EQ(persons[1].stringValue(kABFirstNameProperty), QStringLiteral("Alan"));
}

// Names are case-insensitive in every version, and address books mix the cases within one
// file: every card must become a person or be reported, never vanish into its neighbour.
TEST(VCardImport, MixedCaseFilesLoseNoCard)
{
    // The three cards differ in version, in the case of their names and in the way the address
    // type is written. This card, the lower-case one and the group take five lines each, on which
    // the line numbers expected below depend.
    const QByteArray upper21 = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lovelace;Ada\r\n"
                               "ADR;WORK:;;12 St James's Square;London;;SW1Y 4JH;UK\r\n"
                               "END:VCARD\r\n";
    const QByteArray lower30 = "begin:vcard\r\nversion:3.0\r\nn:Turing;Alan;;;\r\n"
                               "adr;type=home:;;78 High Street;Hampton;;TW12 2SW;UK\r\n"
                               "end:vcard\r\n";
    // Ends its lines with a bare LF, so joining it to the others also mixes line ends within one
    // file.
    const QByteArray mixed40 = "Begin:VCard\nVersion:4.0\nN:Hopper;Grace;;;\n"
                               "Adr;Type=work:;;1 Navy Way;Arlington;VA;22202;\nEnd:VCard\n";
    const QByteArray group = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Friends\r\n"
                             "END:VCARD\r\n";
    // Two lines with nothing between the markers, which are themselves half lower and half upper
    // case.
    const QByteArray empty = "begin:VCARD\r\nend:VCARD\r\n";
    struct Case {
        const char *name;
        QByteArray data;
        QStringList expected;
        QStringList skipped;
    };
    const QList<Case> cases{
        {"upper, lower and mixed", upper21 + lower30 + mixed40, {"Ada", "Alan", "Grace"}, {}},
        {"lower first", lower30 + upper21 + lower30, {"Alan", "Ada", "Alan"}, {}},
        {"mixed first", mixed40 + upper21, {"Grace", "Ada"}, {}},
        {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF" + lower30 + upper21, {"Alan", "Ada"}, {}},
        {"group and empty cards reported",
         upper21 + group + lower30 + empty,
         {"Ada", "Alan"},
         {"card 2 (line 6): a group, not a person",
          "card 4 (line 16): no readable name, address or other field"}},
        {"a marker inside a line starts no card",
         "BEGIN:VCARD\r\nN:Lovelace;Ada\r\nNOTE:pasted begin:vcard here\r\nEND:VCARD\r\n" + lower30,
         {"Ada", "Alan"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CADataSourceContainer::VCardContents read =
            CADataSourceContainer::readVCardData(c.data);
        EXPECT_EQ(firstNames(read.persons), c.expected);
        EXPECT_EQ(read.skipped, c.skipped);
        // Persons and skipped cards must add up to the cards found. A card that was swallowed by
        // its neighbour would otherwise only show as a missing name.
        EXPECT_EQ(read.cards, c.expected.size() + c.skipped.size());
        // The plain entry point must give the same persons as the one that also reports skipped
        // cards.
        EXPECT_EQ(firstNames(CADataSourceContainer::personFromVCFData(c.data)), c.expected);
    }
    // Fields of the lower- and mixed-case cards arrive too.
    const QList<Person> persons =
        CADataSourceContainer::personFromVCFData(upper21 + lower30 + mixed40);
    ASSERT_EQ(persons.size(), 3);
    for (const Person &person : persons) {
        SCOPED_TRACE(person.stringValue(kABFirstNameProperty).toStdString());
        const MultiValue addresses = person.multiValue(kABAddressProperty);
        ASSERT_EQ(addresses.count(), 1);
        // The city is the fourth part of ADR: London, Hampton and Arlington. A value here means
        // that the address line was recognised in each of the three spellings and split into its
        // parts.
        EXPECT_FALSE(
            addresses.valueAtIndex(0).toMap().value(kABAddressCityKey).toString().isEmpty());
    }
}

TEST(VCardImport, ALongFileReadsAsOneReadingWould)
{
    // Long files are read in runs of cards at once; persons, their card numbers and the skipped
    // cards with their lines come out in the file's order all the same, from the whole data
    // and from a device read piece by piece (past 1 MiB).
    const QByteArray group = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Friends\r\n"
                             "END:VCARD\r\n";
    const QByteArray empty = "begin:VCARD\r\nend:VCARD\r\n";
    // With five-digit numbers a card made by card() takes 75 bytes, so 20000 of them come to about
    // 1.5 million bytes, well past the 1 MiB that the check below asks for.
    constexpr int kCards = 20000;
    QByteArray data;
    QStringList expected;
    QList<int> cardOfPerson;
    QStringList skipped;
    // The line on which the next card begins, counted from 1. It goes into the expected text
    // before the card's own lines are added.
    int line = 1;
    for (int number = 1; number <= kCards; ++number) {
        if (number % 1733 == 0) {
            skipped << QStringLiteral("card %1 (line %2): a group, not a person").arg(number).arg(line);
            data += group;
            line += 5;
        } else if (number % 4111 == 0) {
            skipped << QStringLiteral("card %1 (line %2): no readable name, address or other field")
                           .arg(number)
                           .arg(line);
            data += empty;
            line += 2;
        } else {
            const QByteArray first = "P" + QByteArray::number(number);
            expected << QString::fromLatin1(first);
            cardOfPerson << number;
            data += card(first.constData(), "Sample");
            line += 5;
        }
    }
    ASSERT_GT(data.size(), 1024 * 1024);
    // The buffer reads from data itself and not from a copy, so data must stay unchanged until
    // both readings are done.
    QBuffer device(&data);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const CADataSourceContainer::VCardContents reads[] = {
        CADataSourceContainer::readVCardData(data),
        CADataSourceContainer::readVCardDevice(device),
    };
    for (const CADataSourceContainer::VCardContents &read : reads) {
        EXPECT_EQ(read.cards, kCards);
        EXPECT_EQ(firstNames(read.persons), expected);
        // Runs parallel to the persons: each entry is the number of the card its person came from.
        // The numbers skip the unreadable cards, so 1732 is followed by 1734.
        EXPECT_EQ(read.cardOfPerson, cardOfPerson);
        EXPECT_EQ(read.skipped, skipped);
    }
}

TEST(VCardImport, ReadsUtf16FilesWithByteOrderMark)
{
    // Cyrillic, Japanese and Latin names, so that both bytes of the UTF-16 units matter and a
    // reading with swapped bytes could not give the same names.
    const QString text =
        QString::fromUtf8(card("Ада", "Лавлейс") + card("太郎", "山田") + card("Ada", "Lovelace"));
    for (quint32 encoding : {TextEncoding::Unicode, TextEncoding::UTF16BigEndian}) {
        SCOPED_TRACE(encoding);
        QByteArray data = TextEncoding::encode(text, encoding);
        // For big-endian data the mark FE FF is put in front here by hand.
        if (encoding == TextEncoding::UTF16BigEndian) {
            data.prepend("\xFE\xFF");
        }
        const QList<Person> persons = CADataSourceContainer::personFromVCFData(data);
        EXPECT_EQ(firstNames(persons),
                  (QStringList{QString::fromUtf8("Ада"), QString::fromUtf8("太郎"),
                               QStringLiteral("Ada")}));
    }
}

TEST(VCardImport, FilesThatCannotBeReadGiveNoPersons)
{
    // Two ways to fail: a path where nothing exists, and a path that exists but is a directory.
    // Both must give an empty list.
    QTemporaryDir dir;
    EXPECT_TRUE(
        CADataSourceContainer::personFromVCFFile(dir.filePath(QStringLiteral("missing.vcf")))
            .isEmpty());
    EXPECT_TRUE(CADataSourceContainer::personFromVCFFile(dir.path()).isEmpty());
}

TEST(VCardImport, OpenPanelChoosesFilesAndRemembersTheFolder)
{
    QTemporaryDir dir;
    const QString first =
        writeFileVCardImport(dir, QStringLiteral("a.vcf"), card("Ada", "Lovelace") + card("Alan", "Turing"));
    const QString second = writeFileVCardImport(dir, QStringLiteral("b.vcf"), card("Grace", "Hopper"));

    // The container is shared by the whole process, so the test resets it before its first call
    // and again at its end.
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    container.reset();
    EXPECT_FALSE(container.importDataFromVCFSource(nullptr)) << "no panel counts as cancelled";

    CADataSourceContainer::OpenPanelRequest asked;
    std::optional<QStringList> answer;
    // The panel holds asked and answer by reference. Each call records its request, and changing
    // answer between calls decides what the next one returns; an empty optional stands for a
    // cancelled panel.
    container.setOpenPanel([&](QObject *, const CADataSourceContainer::OpenPanelRequest &r) {
        asked = r;
        return answer;
    });

    // Set beforehand, because a flag that was false from the start could not show whether
    // cancelling clears it.
    container.setErrorDuringImporting(true);
    EXPECT_FALSE(container.importDataFromVCFSource(nullptr));
    EXPECT_TRUE(container.isErrorDuringImporting()) << "cancelling leaves the error flag alone";
    // No import has chosen a folder yet, so the panel is asked to start in the home directory.
    EXPECT_EQ(asked.directory, QDir::homePath());
    EXPECT_EQ(asked.fileTypes, QStringList{QStringLiteral("vcf")});
    EXPECT_TRUE(asked.multipleSelection);

    // The files are given in the reverse of their alphabetical order. Grace coming first in the
    // result shows that the panel's order is kept.
    answer = QStringList{second, first};
    const std::optional<QList<Person>> persons = container.importDataFromVCFSource(nullptr);
    ASSERT_TRUE(persons);
    EXPECT_EQ(firstNames(*persons), (QStringList{"Grace", "Ada", "Alan"}));
    EXPECT_EQ(UserDefaults::shared().string(QStringLiteral("VCFFileOpenDialogDirectory")),
              QDir(dir.path()).absolutePath());

    // The source's direct entry point keeps and caches what the panel gave.
    answer = QStringList{first};
    ASSERT_TRUE(container.VCFSource(nullptr, true));
    // From here on the panel answers as cancelled, so the names below can only come from the data
    // kept by the call before.
    answer.reset();
    const std::optional<QList<Person>> kept = container.VCFSource(nullptr, true);
    ASSERT_TRUE(kept) << "a cancelled panel answers the kept data";
    EXPECT_EQ(firstNames(*kept), (QStringList{"Ada", "Alan"}));
    container.reset();
}

} // namespace
