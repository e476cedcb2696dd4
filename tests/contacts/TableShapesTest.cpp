// Tables as spreadsheets and old programs write them, read by both readers a user reaches:
// the command line's (ContactFileReader) and the window's text-file import (the table its
// dialog shows, mapped as Import maps it). Both must give the same people.

#include "CADataSourceContainer.h"
#include "CADelimitedText.h"
#include "ContactFileReader.h"
#include "TextFileContactImport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace lw;

// "First Last|Company" of each person.
QStringList shown(const QList<Person> &persons)
{
    QStringList out;
    for (const Person &person : persons) {
        // The separators stay when a part is empty, so the expected text shows what is missing: "
        // Lee|" has no first name and no company, "Bo Kim|" has no company.
        out << person.stringValue(kABFirstNameProperty) + QLatin1Char(' ') +
                   person.stringValue(kABLastNameProperty) + QLatin1Char('|') +
                   person.stringValue(kABOrganizationProperty);
    }
    return out;
}

TEST(TableShapes, BothReadersGiveThePeopleOfTheTable)
{
    struct Case {
        const char *name;
        QByteArray data;
        QStringList people;
    };
    // Title rows above the header must not become people or settle the delimiter: "Name list;"
    // stands above a table split by commas. In the mixed case LF, CRLF and a lone CR each end a
    // row, which gives ten people. A Ctrl-Z must neither become a row nor stick to the last field.
    // The doubled quote in Joe""s Diner stays doubled, and a line break within quotes belongs to
    // the field.
    const QList<Case> cases{
        {"a title line", "My address list\nFirst Name,Last Name,Company\nAnn,Lee,Acme\nBo,Kim,\n",
         {"Ann Lee|Acme", "Bo Kim|"}},
        {"a title row ending in the other delimiter",
         "Name list;\nFirst Name,Last Name,Company\nAnn,Lee,Acme\nBo,Kim,\n",
         {"Ann Lee|Acme", "Bo Kim|"}},
        {"a spreadsheet's title row", "Name list;;\nFirst Name;Last Name;Company\nAnn;Lee;Acme\n",
         {"Ann Lee|Acme"}},
        {"mixed line ends",
         "First Name,Last Name\r\nA1,L\nA2,L\rA3,L\r\nA4,L\nA5,L\rA6,L\r\nA7,L\nA8,L\rA9,L\nA10,L\n",
         {"A1 L|", "A2 L|", "A3 L|", "A4 L|", "A5 L|", "A6 L|", "A7 L|", "A8 L|", "A9 L|",
          "A10 L|"}},
        {"a trailing Ctrl-Z", "First Name,Last Name\r\nAnn,Lee\r\n\x1a", {"Ann Lee|"}},
        {"a Ctrl-Z after the last line end", "First Name,Last Name\r\nAnn,Lee\x1a", {"Ann Lee|"}},
        {"empty quoted fields", "First Name,Last Name,Company\n\"\",\"Lee\",\"\"\n", {" Lee|"}},
        {"a quote kept as written",
         "First Name,Last Name,Company\nAnn,Lee,\"Joe\"\"s Diner\"\n",
         {"Ann Lee|Joe\"\"s Diner"}},
        {"a quoted line break", "First Name,Last Name,Company\r\nAnn,Lee,\"Acme\r\nWest\"\r\n",
         {"Ann Lee|Acme\r\nWest"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The command line's reader gets the bytes straight from memory; the window's reader
        // further down needs a file, so the same bytes are written out for it.
        const ContactFileReader::Result read = ContactFileReader::readData(c.data);
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        QList<Person> persons(read.persons.begin(), read.persons.end());
        // Joining the list into one string checks number, order and content of the people
        // together, and a failure prints both sides as readable text.
        EXPECT_EQ(shown(persons).join(u';').toStdString(), c.people.join(u';').toStdString()) << "the command line";

        const QString path = dir.filePath(QStringLiteral("table.csv"));
        QFile file(path);
        // Every case uses the same path, so the bytes of the case before must be cleared;
        // otherwise a shorter table would be followed by the rest of a longer one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.data);
        // QFile buffers what it writes. Closing it puts all the bytes on disk before the reader
        // opens the path on its own.
        file.close();
        TextFileContactImport::TableRead table = TextFileContactImport::readTable(path);
        // Stops here on failure, since the table is dereferenced next.
        ASSERT_TRUE(table.table) << table.error.toStdString();
        // The columns are assigned by the registry the table has after reading, with no change by
        // a user, so this tests what the import suggests by itself.
        const std::optional<QList<Person>> mapped = TextFileContactImport::mapRecords(
            table.table->personData(), table.table->registry(), nullptr);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(shown(*mapped).join(u';').toStdString(), c.people.join(u';').toStdString()) << "the window";
    }
}

} // namespace

namespace {

// A NUL byte before a card (a damaged or padded file) still gives the card, to the command
// line and to the window's vCard import alike; so does a Ctrl-Z after the last card.
TEST(TableShapes, StrayBytesAroundCardsKeepTheCards)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n";
    const QByteArray second = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kim;Bo;;;\r\nFN:Bo Kim\r\nEND:VCARD\r\n";
    // The NUL is built with an explicit length, because a QByteArray made from a plain literal
    // ends at the first NUL. Joining keeps it, as QByteArray adds by length. The Ctrl-Z needs no
    // such care.
    const QList<std::pair<const char *, QByteArray>> cases{
        {"a NUL before the first card", QByteArray(1, '\0') + card + second},
        {"a NUL between the cards", card + QByteArray(1, '\0') + second},
        {"a Ctrl-Z after the last card", card + second + "\x1a"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &[name, data] : cases) {
        SCOPED_TRACE(name);
        const ContactFileReader::Result read = ContactFileReader::readData(data);
        QList<Person> persons(read.persons.begin(), read.persons.end());
        // Both cards are expected in file order in every case. With the NUL between them, losing
        // the second card would leave "Ann Lee|" alone.
        EXPECT_EQ(shown(persons).join(u';').toStdString(), "Ann Lee|;Bo Kim|") << "the command line";
        const QString path = dir.filePath(QStringLiteral("cards.vcf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
        // Must come before the two reads below, which open the file by its path and would
        // otherwise find buffered bytes missing.
        file.close();
        // The same reader again, now from a file, so that a difference between its two ways in
        // would show apart from one between command line and window.
        const ContactFileReader::Result fromFile = ContactFileReader::readFile(path);
        QList<Person> filePersons(fromFile.persons.begin(), fromFile.persons.end());
        EXPECT_EQ(shown(filePersons).join(u';').toStdString(), "Ann Lee|;Bo Kim|") << "the command line's file";
        EXPECT_EQ(shown(CADataSourceContainer::personFromVCFFile(path)).join(u';').toStdString(),
                  "Ann Lee|;Bo Kim|")
            << "the window";
    }
}

} // namespace
