// Contact files told apart by content: vCard under any name and in any case, SpreadsheetML 2003,
// delimited text with a header row; files that give no person with a contact field are
// errors that say why, and every record left out is reported.
#include "ContactFileReader.h"
#include "MultiValue.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {

using namespace lw;
using Kind = ContactFileReader::Kind;

// Wraps the rows in a one-sheet SpreadsheetML 2003 workbook: each inner list becomes a Row and
// each byte array a String cell. Cell text goes in unescaped, so a caller must pass text that is
// already valid inside an XML element; the apostrophe in "12 St James's Square" is, a bare
// ampersand is not.
QByteArray spreadsheet(const QList<QList<QByteArray>> &rows)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                     "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                     " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                     " <Worksheet ss:Name=\"Contacts\">\n  <Table>\n";
    for (const QList<QByteArray> &cells : rows) {
        xml += "   <Row>";
        for (const QByteArray &cell : cells) {
            xml += "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
        }
        xml += "</Row>\n";
    }
    return xml + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

// Gives one entry per person in list order, also for a person without a last name, so positions in
// the result match positions in the person list. The tests rely on this to check order and count
// in a single comparison.
QStringList lastNamesContactFileReader(const PersonList &persons)
{
    QStringList names;
    for (const Person &person : persons) {
        names.append(person.stringValue(kABLastNameProperty));
    }
    return names;
}

// Runs each sample through kindOfData alone and then through readData, so recognition and reading
// have to agree on the kind. Refused samples expect an empty person list together with an error.
TEST(ContactFileReader, TellsKindsApartAndReadsOrRefusesThem)
{
    // The second card is written wholly in lower case, property names included, and must still
    // yield Turing.
    const QByteArray cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;;;\r\nEND:VCARD\r\n"
                             "begin:vcard\r\nversion:3.0\r\nn:Turing;Alan;;;\r\nend:vcard\r\n";
    // Persons are compared by last name in file order and skipped records by their whole message,
    // while the error needs only to contain the given fragment, so the wording around the fragment
    // may change.
    struct Case {
        const char *name;
        QByteArray data;
        // Refused files have an expected kind too: data that is neither vCard nor SpreadsheetML,
        // such as the README or the empty file, is expected as DelimitedText.
        Kind kind;
        QStringList persons;
        QStringList skipped;
        const char *error; // part of the error; null when persons come out
    };
    const QList<Case> cases{
        {"vCard", cards, Kind::VCard, {"Lovelace", "Turing"}, {}, nullptr},
        {"vCard in UTF-16",
         TextEncoding::encode(QString::fromLatin1(cards), TextEncoding::Unicode),
         Kind::VCard,
         {"Lovelace", "Turing"},
         {},
         nullptr},
        {"vCard after a preamble",
         "Exported by Mail\n\n" + cards,
         Kind::VCard,
         {"Lovelace", "Turing"},
         {},
         nullptr},
        {"cards without contact fields",
         "BEGIN:VCARD\r\nNOTE:call back\r\nEND:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n",
         Kind::VCard,
         {},
         {"card 1 (line 1): no name, company or address",
          "card 2 (line 4): no readable name, address or other field"},
         "none of its 2 cards"},
        {"SpreadsheetML",
         spreadsheet({{"First Name", "Last Name", "Street", "City", "ZIP"},
                      {"Ada", "Lovelace", "12 St James's Square", "London", "SW1Y 4JH"},
                      {"", "", "", "", ""},
                      {"Alan", "Turing", "78 High Street", "Hampton", "TW12 2SW"}}),
         Kind::SpreadsheetML,
         {"Lovelace", "Turing"},
         {},
         nullptr},
        {"SpreadsheetML without a header row",
         spreadsheet({{"Ada", "Lovelace", "London"}}),
         Kind::SpreadsheetML,
         {},
         {},
         "names no column"},
        {"damaged SpreadsheetML",
         "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:"
         "spreadsheet\"><Worksheet>",
         Kind::SpreadsheetML,
         {},
         {},
         "XML"},
        {"comma-separated with a header",
         "First Name,Last Name,City\nAda,Lovelace,London\n\n",
         Kind::DelimitedText,
         {"Lovelace"},
         {},
         nullptr},
        {"a row with values in unknown columns only",
         "Last Name,Notes\nLovelace,first programmer\n,met at a party\nTuring,\n",
         Kind::DelimitedText,
         {"Lovelace", "Turing"},
         {"line 3: no value in a column the program knows"},
         nullptr},
        {"rows counted by their lines: blank lines and a quoted line break",
         "Last Name,Notes\n\nLovelace,\"first\nprogrammer\"\n\n,a note only\r\n,again\r\nTuring,\n",
         Kind::DelimitedText,
         {"Lovelace", "Turing"},
         {"line 6: no value in a column the program knows",
          "line 7: no value in a column the program knows"},
         nullptr},
        {"headerless",
         "Ada,Lovelace,12 St James's Square,London\nAlan,Turing,78 High Street,Hampton\n",
         Kind::DelimitedText,
         {},
         {},
         "names no column"},
        {"headers in German",
         "Vorname;Nachname;Straße;PLZ;Ort\nAda;Lovelace;Weg 1;10115;Berlin\n",
         Kind::DelimitedText,
         {},
         {},
         "names no column"},
        {"a README",
         "# Labelwright\n\nA program to print address labels.\n",
         Kind::DelimitedText,
         {},
         {},
         "names no column"},
        {"only a header",
         "First Name,Last Name\n",
         Kind::DelimitedText,
         {},
         {},
         "no row below the header"},
        {"empty", "", Kind::DelimitedText, {}, {}, "empty"},
        // "Unicode text" of spreadsheets: UTF-16, tab- or comma-separated, marked or not.
        {"UTF-16 with a mark, tab-separated",
         TextEncoding::encode(QStringLiteral("First Name\tLast Name\tCity\nAda\tLovelace\tLondon\n"
                                             "Kurt\tGödel\tWien\n"),
                              TextEncoding::Unicode),
         Kind::DelimitedText,
         {"Lovelace", "Gödel"},
         {},
         nullptr},
        {"UTF-16 little-endian without a mark",
         TextEncoding::encode(QStringLiteral("First Name,Last Name\r\nAda,Lovelace\r\n"),
                              TextEncoding::UTF16LittleEndian),
         Kind::DelimitedText,
         {"Lovelace"},
         {},
         nullptr},
        {"UTF-16 big-endian without a mark",
         TextEncoding::encode(QStringLiteral("Last Name\tCity\nLovelace\tLondon\n"),
                              TextEncoding::UTF16BigEndian),
         Kind::DelimitedText,
         {"Lovelace"},
         {},
         nullptr},
        {"UTF-16 that names no known column",
         TextEncoding::encode(QStringLiteral("Vorname\tNachname\nAda\tLovelace\n"),
                              TextEncoding::Unicode),
         Kind::DelimitedText,
         {},
         {},
         "(\"Vorname,Nachname\")"},
        {"a title line above the header",
         "Contacts 2024,,\nLast Name,City,Notes\nLovelace,,x\n,,a note only\nTuring,,\n",
         Kind::DelimitedText,
         {"Lovelace", "Turing"},
         {"line 4: no value in a column the program knows"},
         nullptr},
        {"title lines without a delimiter",
         "My contacts\n\nexported today\nFirst Name;Last Name\nAda;Lovelace\n",
         Kind::DelimitedText,
         {"Lovelace"},
         {},
         nullptr},
        {"a one-column table keeps commas in its values",
         "Last Name\nLovelace, Ada\n",
         Kind::DelimitedText,
         {"Lovelace, Ada"},
         {},
         nullptr},
        {"a row naming one known column below a single value is no header",
         "Ada\nAlan,78 High Street\n",
         Kind::DelimitedText,
         {},
         {},
         "names no column"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContactFileReader::kindOfData(c.data), c.kind);
        const ContactFileReader::Result read = ContactFileReader::readData(c.data);
        // Opened stays true for refused content as well; it tells whether the bytes could be had,
        // and the error tells what was wrong with them. Compare the missing file in the last test,
        // where it is false.
        EXPECT_TRUE(read.opened);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(lastNamesContactFileReader(read.persons), c.persons);
        // An exact comparison also proves that rows without any value go unreported: the empty
        // spreadsheet row and the blank lines in the text samples add nothing to this list.
        EXPECT_EQ(read.skipped, c.skipped);
        if (c.error) {
            // The fragment may be the file's own header: the UTF-16 sample separated by tabs
            // expects its first row quoted with a comma between the names.
            EXPECT_TRUE(read.error.contains(QLatin1String(c.error))) << read.error.toStdString();
        } else {
            EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        }
    }
}

// A runaway value is cut to 64 KiB with a warning, the other values and persons stay; in a
// vCard the cut falls at the start of a character.
TEST(ContactFileReader, ValuesAbove64KiBAreCutWithAWarning)
{
    // This is 160 times the limit of 64 KiB, and all of it is a single value.
    constexpr qsizetype kBig = 10 * 1024 * 1024;
    // 30000 characters make 90000 bytes, above the limit of 65536. As 65536 / 3 leaves a
    // remainder, the cut has to fall back to 21845 whole characters, or 65535 bytes; cutting at
    // the exact limit would split a character.
    const QByteArray euros = QString(30000, QChar(0x20AC)).toUtf8(); // 3 bytes each
    // The second card has a property after its oversized note, which shows that reading goes on at
    // the right place behind a cut value.
    const QByteArray cards = "BEGIN:VCARD\r\nN:Lovelace;Ada;;;\r\nNOTE:" + QByteArray(kBig, 'n') +
                             "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:Turing;Alan;;;\r\nNOTE:" +
                             euros + "\r\nORG:Bletchley\r\nEND:VCARD\r\n";
    // The long values sit in different columns, the last one of the first row and the first one of
    // the second. Ada must stay whole beside the cut note, and 70000 letters of one byte each must
    // shrink to exactly 65536.
    const QByteArray table = "First Name,Last Name,Note\nAda,Lovelace," + QByteArray(kBig, 'n') +
                             "\n" + QByteArray(70000, 'A') + ",Turing,short\n";
    const struct {
        const char *what;
        QByteArray data;
        QString firstNote; // kept in the vCard's note, the table's first name
        QString secondNote;
        const char *warning;
    } cases[] = {
        {"vCard", cards, QString(64 * 1024, QLatin1Char('n')), QString(21845, QChar(0x20AC)),
         "2 values longer than 64 KiB were cut to that size"},
        {"table", table, QStringLiteral("Ada"), QString(64 * 1024, QLatin1Char('A')),
         "2 values longer than 64 KiB were cut to that size"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ContactFileReader::Result read = ContactFileReader::readData(c.data);
        // An assertion, not an expectation, because the lines below index persons 0 and 1 and must
        // not run on a shorter list.
        ASSERT_EQ(lastNamesContactFileReader(read.persons), (QStringList{"Lovelace", "Turing"}));
        // The two formats are checked through different properties: both cards carry a long note,
        // while the table's second row has its long value in the first name.
        const QString property =
            read.kind == Kind::VCard ? kABNoteProperty : kABFirstNameProperty;
        EXPECT_EQ(read.persons.at(0).stringValue(property), c.firstNote);
        EXPECT_EQ(read.persons.at(1).stringValue(property), c.secondNote);
        // Two cuts in one file must come out as a single warning with their count, not as one
        // warning per value.
        EXPECT_EQ(read.warnings, QStringList{QLatin1String(c.warning)});
    }
    EXPECT_EQ(ContactFileReader::readData(cards).persons.at(1).stringValue(
                  kABOrganizationProperty),
              QStringLiteral("Bletchley"));
}

// Builds the table and the expected results in the same loop, then reads the file once per thread
// count and compares each run with the same two lists.
TEST(ContactFileReader, LongTablesKeepTheOrderOfTheirRowsOnAnyNumberOfThreads)
{
    // Thousands of rows, read as the command line reads a file: persons and skipped rows come
    // out in the file's order with the lines they start on, whether the rows are made persons
    // on one thread or several. Rows of other shapes (only a company, a street of two lines,
    // only a phone number, blank ones) are spread over the whole table.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray data = "First Name,Last Name,Company,Street,City,Phone\r\n";
    QStringList names;
    QStringList skipped;
    qsizetype line = 2;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The order of the branches decides the shape of a row. Row 0 is divisible by all four
        // numbers and has to land here, since the check for "Firm 0" at position 0 depends on it.
        if (i % 997 == 0) {
            data += ",,Firm " + n + ",,,\r\n";
            // A person with only a company is kept, so an empty last name holds its place in the
            // list.
            names.append(QString());
            line += 1;
        } else if (i % 13 == 0) {
            data += ",,,,,555-" + n + "\r\n";
            skipped.append(QStringLiteral("line %1: only a phone number, e-mail address or web "
                                          "address, nothing a label prints (no name, company or "
                                          "address)")
                               .arg(line));
            line += 1;
        } else if (i % 7 == 0) {
            // The quoted street contains a line break, so one row covers two lines; a reader that
            // split the text at line ends before looking at quotes would fail here.
            data += "Ann,Lee" + n + ",,\"" + n + " Main Street\r\nSuite 4\",Town,\r\n";
            names.append(QStringLiteral("Lee") + QString::number(i));
            line += 2;
        } else if (i % 101 == 0) {
            // A row of bare delimiters followed by a blank line. Neither is a person or a skipped
            // record, yet both count as lines.
            data += ",,,,,\r\n\r\n";
            line += 2;
        } else {
            data += "Ann,Lee" + n + ",,1 Elm Street,Town,\r\n";
            names.append(QStringLiteral("Lee") + QString::number(i));
            line += 1;
        }
    }
    QFile file(dir.filePath(QStringLiteral("long.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing flushes the buffered bytes, so the reader finds the whole table on disk.
    file.close();

    QThreadPool *pool = QThreadPool::globalInstance();
    // The global pool is shared by the whole process, so its limit is remembered here and put back
    // after the loop.
    const int threads = pool->maxThreadCount();
    for (const int count : {1, 2, 4}) {
        SCOPED_TRACE(count);
        pool->setMaxThreadCount(count);
        const ContactFileReader::Result read = ContactFileReader::readFile(file.fileName());
        EXPECT_EQ(lastNamesContactFileReader(read.persons), names);
        EXPECT_EQ(read.skipped, skipped);
        EXPECT_TRUE(read.error.isEmpty());
        ASSERT_EQ(read.persons.size(), names.size());
        EXPECT_EQ(read.persons.at(0).stringValue(kABOrganizationProperty),
                  QStringLiteral("Firm 0"));
        // Row 7 is the first with a street of two lines. Looking it up by name works because names
        // and persons have matching positions, as the size check above ensures.
        const MultiValue addresses = read.persons.at(names.indexOf(QStringLiteral("Lee7"))).multiValue(kABAddressProperty);
        ASSERT_EQ(addresses.count(), 1);
        // The line break inside the quotes must survive as written, CR and LF included.
        EXPECT_EQ(addresses.valueAtIndex(0).toMap().value(kABAddressStreetKey).toString(),
                  QStringLiteral("7 Main Street\r\nSuite 4"));
    }
    pool->setMaxThreadCount(threads);
}

TEST(ContactFileReader, FilesAreReadByContentNotByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns and its QFile goes out of scope, so the data is
    // written out before readFile gets the path.
    const auto write = [&dir](const QString &name, const QByteArray &data) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    };
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;;;\r\nEND:VCARD\r\n";
    // An upper-case suffix, a suffix that contradicts the content and no suffix at all must make
    // no difference.
    for (const QString &name :
         {QStringLiteral("people.VCF"), QStringLiteral("people.csv"), QStringLiteral("people")}) {
        SCOPED_TRACE(name.toStdString());
        const ContactFileReader::Result read = ContactFileReader::readFile(write(name, card));
        EXPECT_EQ(read.kind, Kind::VCard);
        EXPECT_EQ(lastNamesContactFileReader(read.persons), QStringList{QStringLiteral("Lovelace")});
    }

    const ContactFileReader::Result missing =
        ContactFileReader::readFile(dir.filePath(QStringLiteral("missing.vcf")));
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(missing.error, QStringLiteral("no such file"));
    // A folder exists but cannot be read as a file, so it needs a reason of its own instead of "no
    // such file".
    const ContactFileReader::Result folder = ContactFileReader::readFile(dir.path());
    EXPECT_FALSE(folder.opened);
    EXPECT_EQ(folder.error, QStringLiteral("not a regular file"));
}

} // namespace
