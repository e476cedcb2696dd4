// The command line's print and export commands: exit codes and messages of every error, and
// real runs judged by poppler.

#include "CADocumentScripting.h"
#include "CFTAAddressPanel.h"
#include "CommandLine.h"
#include "PropertyList.h"
#include "TextEncoding.h"
#include "PrintingTestSupport.h"
#include "DocumentFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include <sys/stat.h>

using lw::CommandLine;

namespace {

// What one in-process call of CommandLine::run left behind: its return value and the text sent to
// each stream. The streams stay apart so that a test can tell a summary on the output from a
// message on the error stream.
struct CommandRun {
    int code = -1;
    QString out;
    QString err;
};

// Calls CommandLine::run inside the test process, with strings in place of the two standard
// streams. Text that code writes straight to the process's own standard error does not land in
// err; a test that cares about that has to start the program as a child through lwtest::run, as
// the last test does.
CommandRun runCommand(const QStringList &arguments)
{
    CommandRun result;
    // The streams hold pointers to the strings inside result, so result is declared before them
    // and outlives them. Both are flushed before the return, so nothing is still buffered when the
    // strings are handed back.
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    QStringList all = arguments;
    // Takes the place of argv[0], so callers list only the command and its options.
    all.prepend(QStringLiteral("labelwright"));
    result.code = CommandLine::run(all, out, err);
    out.flush();
    err.flush();
    return result;
}

// Creates the file or replaces its content; QFile closes it on leaving, so the data can be read
// back as soon as this returns. The ASSERT leaves only this helper: when the file cannot be opened
// the test is marked failed, but its body runs on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// One card of five CRLF lines. A single arg() fills both places of %1, so "Amsel" gives
// N:Amsel;Ann;;; and FN:Ann Amsel. Every card ends with a line break, so cards can be joined with
// + into a file of several, and the line on which each one starts can be counted in fives.
QByteArray vcard(const QString &lastName)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;Ann;;;\r\nFN:Ann %1\r\nEND:VCARD\r\n")
        .arg(lastName)
        .toUtf8();
}

// Gives every test its own temporary folder holding a saved label document and a file of three
// contacts, Amsel, Birke and Cedar in that order. The page counts, cells and name lists expected
// below rest on these three and on their order.
class CommandLineTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may take the document
    // and its path as given.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        documentPath = dir.filePath(QStringLiteral("labels.lwdoc"));
        // Built with the default SheetGeometry. Tests that work out a cell from a position on the
        // page create another default SheetGeometry, and the two have to stay the same for the
        // cell numbers to fit.
        const auto document = printingtest::makeDocument(printingtest::SheetGeometry{});
        QString error;
        ASSERT_TRUE(document->writeToPath(documentPath, lw::CCDocument::SaveOperation::SaveTo,
                                          &error))
            << error.toStdString();
        contactsPath = dir.filePath(QStringLiteral("people.vcf"));
        // Three complete cards one after another in one file.
        writeFile(contactsPath, vcard(QStringLiteral("Amsel")) + vcard(QStringLiteral("Birke")) +
                                    vcard(QStringLiteral("Cedar")));
    }
    // Only forms a name inside the folder and creates nothing. A "missing" file in these tests is
    // therefore just a name that no one has written.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Deletes the folder with everything in it when the fixture is destroyed, so tests cannot see
    // each other's files.
    QTemporaryDir dir;
    QString documentPath;
    QString contactsPath;
};

} // namespace

// Runs a table of wrong command lines, each with one thing wrong and the rest in order, so that
// the exit code can only come from that one thing. The message has to contain the word, option or
// file name that caused the refusal.
TEST_F(CommandLineTest, ErrorsHaveTheirOwnExitCodesAndNameTheCulprit)
{
    // Exists but holds no bytes, unlike nobody.vcf, which is never written. Both have to end in
    // ContactsError, each with its own name in the message.
    writeFile(path(QStringLiteral("empty.csv")), QByteArray());
    // Built inside the test and not as a static table, because the arguments contain paths in this
    // test's temporary folder.
    const struct {
        QStringList arguments;
        int code;
        const char *message; // part of the message
    } cases[] = {
        {{QStringLiteral("frobnicate")}, CommandLine::UsageError, "unknown command"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--bogus")},
         CommandLine::UsageError, "bogus"},
        {{QStringLiteral("print"), documentPath}, CommandLine::UsageError, "--pdf"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--pdf"), path("a.pdf"),
          QStringLiteral("--printer"), QStringLiteral("x")},
         CommandLine::UsageError, "either"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--pdf"), path("a.pdf"),
          QStringLiteral("--copies"), QStringLiteral("0")},
         CommandLine::UsageError, "--copies"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--pdf"), path("a.pdf"),
          QStringLiteral("--side"), QStringLiteral("sideways")},
         CommandLine::UsageError, "sideways"},
        {{QStringLiteral("print"), path("missing.lwdoc"), QStringLiteral("--pdf"), path("a.pdf")},
         CommandLine::DocumentError, "missing.lwdoc"},
        {{QStringLiteral("print"), contactsPath, QStringLiteral("--pdf"), path("a.pdf")},
         CommandLine::DocumentError, "people.vcf"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--contacts"),
          path("nobody.vcf"), QStringLiteral("--pdf"), path("a.pdf")},
         CommandLine::ContactsError, "nobody.vcf"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--contacts"),
          path("empty.csv"), QStringLiteral("--pdf"), path("a.pdf")},
         CommandLine::ContactsError, "empty.csv"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--list"),
          QStringLiteral("No Such List"), QStringLiteral("--pdf"), path("a.pdf")},
         CommandLine::ContactsError, "No Such List"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--printer"),
          QStringLiteral("no-such-printer-here")},
         CommandLine::PrinterError, "no-such-printer-here"},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--pdf"),
          path("no/folder/a.pdf")},
         CommandLine::OutputError, "a.pdf"},
        {{QStringLiteral("export"), documentPath, QStringLiteral("--out"), path("a.gif"),
          QStringLiteral("--format"), QStringLiteral("gif")},
         CommandLine::UsageError, "gif"},
        {{QStringLiteral("export"), documentPath, QStringLiteral("--format"),
          QStringLiteral("pdf")},
         CommandLine::UsageError, "--out"},
        {{QStringLiteral("export"), documentPath, QStringLiteral("--format"),
          QStringLiteral("tiff"), QStringLiteral("--out"), path("a.tif"),
          QStringLiteral("--all-pages")},
         CommandLine::UsageError, "--all-pages"},
        {{QStringLiteral("export"), documentPath, QStringLiteral("--format"),
          QStringLiteral("jpeg"), QStringLiteral("--out"), path("a.jpg"),
          QStringLiteral("--quality"), QStringLiteral("11")},
         CommandLine::UsageError, "--quality"},
        {{QStringLiteral("export"), documentPath, QStringLiteral("--format"),
          QStringLiteral("pdf"), QStringLiteral("--out"), path("a.pdf"), QStringLiteral("--page"),
          QStringLiteral("9")},
         CommandLine::UsageError, "9"},
        {{QStringLiteral("export"), path("missing.lwdoc"), QStringLiteral("--format"),
          QStringLiteral("pdf"), QStringLiteral("--out"), path("a.pdf")},
         CommandLine::DocumentError, "missing.lwdoc"},
        {{QStringLiteral("export"), documentPath, QStringLiteral("--format"),
          QStringLiteral("pdf"), QStringLiteral("--out"), path("no/folder/a.pdf")},
         CommandLine::OutputError, "a.pdf"},
    };
    for (const auto &c : cases) {
        // Adds the whole command line to any failure below; without it, a failing row of the table
        // could not be told from the others.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandRun run = runCommand(c.arguments);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        // Every message has to begin with the program's name, so nothing else may be written to
        // the error stream ahead of it.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("labelwright: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        // A refused command must leave no output behind. All rows share one folder, so an a.pdf
        // written by one row would also make the rows after it fail.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.pdf"))));
    }
}

// Follows a print run from the contacts file to the finished page: the PDF is read back as words
// with their boxes, and each last name has to lie in the cell that the start position calls for.
TEST_F(CommandLineTest, PrintMergesTheContactsIntoAPdf)
{
    // The words are read with poppler's pdftotext. On a machine without it the test is skipped and
    // not failed, since the result could not be judged.
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const QString pdf = path(QStringLiteral("merged.pdf"));
    const CommandRun run = runCommand({QStringLiteral("print"), documentPath, QStringLiteral("--contacts"),
                                contactsPath, QStringLiteral("--pdf"), pdf, QStringLiteral("--start"),
                                QStringLiteral("2")});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    // The output has to name the file that was written.
    EXPECT_TRUE(run.out.contains(pdf)) << run.out.toStdString();
    EXPECT_EQ(printingtest::pdfPageCount(pdf), 1);
    // The same default geometry that SetUp used for the document; cellAt needs it to turn a point
    // on the page into a cell number.
    const printingtest::SheetGeometry geometry;
    QStringList cells;
    for (const printingtest::Word &word : printingtest::pdfWords(pdf)) {
        if (word.text == QStringLiteral("Amsel") || word.text == QStringLiteral("Birke") ||
            word.text == QStringLiteral("Cedar")) {
            // Name and cell are joined into one string so that the pair survives the sorting. The
            // centre of the word's box is used, so a box that reaches slightly over a cell's edge
            // still counts for the cell it stands in. Cells count from 0 while --start counts from
            // 1, hence "Amsel@1" for start position 2.
            cells.append(word.text + QLatin1Char('@') +
                         QString::number(printingtest::cellAt(geometry, word.box.center())));
        }
    }
    // Start position 2: the three persons in cells 1, 2 and 3 (pdftotext's order is its own).
    cells.sort();
    EXPECT_EQ(cells, (QStringList{QStringLiteral("Amsel@1"), QStringLiteral("Birke@2"),
                                  QStringLiteral("Cedar@3")}));
}

// Exports the same label as PDF and as TIFF and checks the size of each, which ties together the
// label's size, the bleed and the resolution.
TEST_F(CommandLineTest, ExportWritesTheFirstPageOrAll)
{
    if (!lwtest::hasProgram(QStringLiteral("pdfinfo"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const QString pdf = path(QStringLiteral("label.pdf"));
    // The format is given in capitals here and in small letters for the TIFF below; both spellings
    // have to be accepted.
    CommandRun run = runCommand({QStringLiteral("export"), documentPath, QStringLiteral("--format"),
                          QStringLiteral("PDF"), QStringLiteral("--out"), pdf,
                          QStringLiteral("--bleed"), QStringLiteral("9")});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    EXPECT_EQ(printingtest::pdfPageCount(pdf), 1);
    // The bleed is added on all four sides: a label of 180 x 72 points with 9 points of bleed
    // gives 180 + 18 = 198 by 72 + 18 = 90.
    EXPECT_TRUE(printingtest::pdfPageSize(pdf).startsWith(QStringLiteral("198 x 90 pts")))
        << printingtest::pdfPageSize(pdf).toStdString();

    const QString tiff = path(QStringLiteral("label.tif"));
    run = runCommand({QStringLiteral("export"), documentPath, QStringLiteral("--format"),
                      QStringLiteral("tiff"), QStringLiteral("--out"), tiff,
                      QStringLiteral("--dpi"), QStringLiteral("144"), QStringLiteral("--cmyk"),
                      QStringLiteral("--lzw")});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    // tiffinfo is optional. Without it the test still requires the export to succeed and only
    // leaves out the look into the file.
    if (lwtest::hasProgram(QStringLiteral("tiffinfo"))) {
        const QString info =
            QString::fromUtf8(lwtest::run(QStringLiteral("tiffinfo"), {tiff}).out);
        // Without a bleed the label is 180 x 72 points. At 144 dpi each point takes two pixels, so
        // the image is 360 x 144.
        EXPECT_TRUE(info.contains(QStringLiteral("Image Width: 360 Image Length: 144")))
            << info.toStdString();
        // tiffinfo's word for the colour model that a CMYK image is stored in, so this is where
        // --cmyk shows.
        EXPECT_TRUE(info.contains(QStringLiteral("separated"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("LZW"))) << info.toStdString();
    }
}

// Works on a document directly, without the command line. The two script commands add to the
// person list, importContactsFromFile replaces it, and an import that fails or finds no one
// changes nothing. The steps build on each other, so the expected sizes (4, 4, 5, 2) hold only in
// this order.
TEST_F(CommandLineTest, ContactImportsAddOrReplaceThePersonList)
{
    lw::CADocument document(lw::documentType(0));
    using Outcome = lw::CADocumentScripting::Outcome;
    // A second file with a single person. Were the second import to replace the list, only Dahl
    // would be left; were it to insert at the front, the order below would differ.
    const QString second = path(QStringLiteral("more.vcf"));
    writeFile(second, vcard(QStringLiteral("Dahl")));
    // Two script commands: both files' persons, in file order.
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromVCFFileScriptCommand(document, contactsPath),
              Outcome::Imported);
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromVCFFileScriptCommand(document, second),
              Outcome::Imported);
    QStringList names;
    for (const lw::Person &person : document.personList()) {
        names.append(person.stringValue(lw::kABLastNameProperty));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Amsel"), QStringLiteral("Birke"),
                                  QStringLiteral("Cedar"), QStringLiteral("Dahl")}));

    // A missing file leaves the list as it is.
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromTextFileScriptCommand(
                  document, path(QStringLiteral("none.txt"))),
              Outcome::Unreadable);
    // Still the three persons of the first file and the one of the second.
    EXPECT_EQ(document.personList().size(), 4);

    // A header in words no rule knows gives no persons (not one blank person per row, the
    // header among them), and a card with only a phone number none: the list stays.
    const QString german = path(QStringLiteral("kontakte.csv"));
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows
    // it, and the "e" of the word is one. The byte stands alone, so the file is not valid UTF-8
    // either, as with files saved in an older single-byte encoding.
    writeFile(german, "Vorname;Nachname;Stra\xDF" "e;PLZ;Ort\nLise;Meitner;Thielallee 63;14195;"
                      "Berlin\n");
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromTextFileScriptCommand(document, german),
              Outcome::NoPersons);
    const QString phoneOnly = path(QStringLiteral("phone.vcf"));
    // A well-formed card with a telephone number but neither N nor FN.
    writeFile(phoneOnly, "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:+1 555 0100\r\nEND:VCARD\r\n");
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromVCFFileScriptCommand(document, phoneOnly),
              Outcome::NoPersons);
    // Neither of the two refused imports may have added or removed anyone.
    EXPECT_EQ(document.personList().size(), 4);
    // Beside a person such a card is left out, and the person is added.
    const QString mixed = path(QStringLiteral("mixed.vcf"));
    // The nameless card comes first, so this also shows that the reader goes on after a card it
    // leaves out.
    writeFile(mixed, "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:+1 555 0100\r\nEND:VCARD\r\n" +
                         vcard(QStringLiteral("Dorn")));
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromVCFFileScriptCommand(document, mixed),
              Outcome::Imported);
    // An ASSERT, because last() on an empty list in the next check would be undefined.
    ASSERT_EQ(document.personList().size(), 5);
    EXPECT_EQ(document.personList().last().stringValue(lw::kABLastNameProperty),
              QStringLiteral("Dorn"));

    // The file's content decides, not its name; the persons replace the list.
    const QString upper = path(QStringLiteral("people.VCF"));
    // toLower() changes the whole second card, the BEGIN and END lines included, so the card has
    // to be recognised in small letters too. The name goes through it as well, which is why
    // "fichte" is expected further down.
    writeFile(upper, vcard(QStringLiteral("Esche")) + vcard(QStringLiteral("Fichte")).toLower());
    // Five persons are in the list before this call and two after it: this import replaces, where
    // the script commands above add.
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromFile(document, upper), Outcome::Imported);
    names.clear();
    for (const lw::Person &person : document.personList()) {
        names.append(person.stringValue(lw::kABLastNameProperty));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Esche"), QStringLiteral("fichte")}));

    // A file without any person leaves the list as it is.
    const QString readme = path(QStringLiteral("README.csv"));
    // A .csv name on a line of prose. Nothing in it names a column, so no person may come of it.
    writeFile(readme, "Labelwright prints address labels.\n");
    EXPECT_EQ(lw::CADocumentScripting::importContactsFromFile(document, readme),
              Outcome::NoPersons);
    // The two persons from people.VCF are still there: the list is replaced only once the new file
    // has given someone.
    EXPECT_EQ(document.personList().size(), 2);
}

// Files that give no person with a contact field stop the run before anything is printed, and
// say why; the run that prints says how many contacts it read and skipped.
TEST_F(CommandLineTest, ContactFilesThatCannotBeReadAreRefused)
{
    // Each row is a file that can be opened but gives no usable contact. In the first one the
    // opening row is data and would be lost as a header; the refusal keeps that from passing
    // unnoticed. The XML sheet has only a data row as well, so it ends in the same message by way
    // of another reader.
    const struct {
        const char *file;
        QByteArray data;
        const char *message;
    } cases[] = {
        {"headerless.csv", "Ann,Amsel,1 Main St,Springfield\nBob,Birke,2 Main St,Springfield\n",
         "names no column"},
        {"german.csv", "Vorname;Nachname;Strasse;PLZ;Ort\nAnn;Amsel;Weg 1;10115;Berlin\n",
         "names no column"},
        {"README", "# Labelwright\n\nPrints address labels.\n", "names no column"},
        {"notes.VCF", "BEGIN:VCARD\r\nNOTE:no name\r\nEND:VCARD\r\n", "none of its 1 cards"},
        {"sheet.xml",
         "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:"
         "spreadsheet\"><Worksheet><Table><Row><Cell><Data>Ann</Data></Cell></Row></Table>"
         "</Worksheet></Workbook>",
         "names no column"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Each file is written under its own name, since some names deliberately say little about
        // the content (README) or use capitals in the ending (notes.VCF).
        const QString contacts = path(QString::fromLatin1(c.file));
        writeFile(contacts, c.data);
        // One output name for all rows: none of them may create it, so it never has to be removed
        // between runs.
        const QString pdf = path(QStringLiteral("refused.pdf"));
        const CommandRun run = runCommand({QStringLiteral("print"), documentPath,
                                           QStringLiteral("--contacts"), contacts,
                                           QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(run.code, CommandLine::ContactsError) << run.err.toStdString();
        // The message has to name the file and also give the reason, checked in the next line, so
        // that the user knows what to mend.
        EXPECT_TRUE(run.err.contains(QLatin1String(c.file))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// The counterpart of the refusals above: files with a few unusable entries are printed all the
// same. The count of what was read goes to the output, the details of what was skipped or cut to
// the error stream, and the PDF has to hold exactly the readable people.
TEST_F(CommandLineTest, PrintReadsContactsByContentAndReportsWhatItSkipped)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    // Four rows: the header, Eve, a row with a note only, and Finn. ss:Index="3" moves the single
    // cell of the third row to the third column, so its text falls under Notes and not under First
    // Name. Rows are counted from 1 with the header included, which makes this one "row 3" in the
    // message.
    const QByteArray sheet =
        "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet>"
        "<Table ss:ExpandedColumnCount=\"3\"><Row><Cell><Data>First Name</Data></Cell>"
        "<Cell><Data>Last Name</Data></Cell>"
        "<Cell><Data>Notes</Data></Cell></Row>"
        "<Row><Cell><Data>Eve</Data></Cell><Cell><Data>Esche</Data></Cell></Row>"
        "<Row><Cell ss:Index=\"3\">"
        "<Data>a note only</Data></Cell></Row>"
        "<Row><Cell><Data>Finn</Data></Cell><Cell><Data>Fichte</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>\n";
    const QByteArray mixedCards = vcard(QStringLiteral("Amsel")) +
                                  vcard(QStringLiteral("Birke")).toLower() +
                                  "BEGIN:VCARD\r\nKIND:group\r\nFN:Club\r\nEND:VCARD\r\n" +
                                  vcard(QStringLiteral("Cedar")).replace("BEGIN", "Begin");
    // The note of 100000 characters is longer than the 65536 that fit in 64 KiB, so it has to be
    // cut. Only that value is shortened: Eve's row still counts as read, which is why this case
    // expects two contacts and none skipped.
    const QByteArray unicodeText = lw::TextEncoding::encode(
        QStringLiteral("Our club\t\t\nFirst Name\tLast Name\tNotes\nEve\tEsche\t") +
            QString(100000, QLatin1Char('x')) + QStringLiteral("\nFinn\tFichte\t\n"),
        lw::TextEncoding::Unicode);
    // The names have to be listed in sorted order, because the words found are sorted before the
    // comparison. The sort is by character code, capitals before small letters, so "birke" comes
    // after "Cedar". The last field is any text expected on the error stream; in the third case it
    // is a warning and not a skipped entry.
    const struct {
        const char *file;
        QByteArray data;
        QStringList names;
        const char *summary;
        const char *skipped;
    } cases[] = {
        {"people.xml", sheet, {"Esche", "Fichte"},
         "Read 2 contacts from people.xml (SpreadsheetML), skipped 1",
         "skipped row 3: no value in a column the program knows"},
        {"PEOPLE.VCF", mixedCards, {"Amsel", "Cedar", "birke"},
         "Read 3 contacts from PEOPLE.VCF (vCard), skipped 1",
         "skipped card 3 (line 11): a group, not a person"},
        // "Unicode text" as a spreadsheet saves it: UTF-16, tabs, a title above the header.
        {"unicode.txt", unicodeText, {"Esche", "Fichte"},
         "Read 2 contacts from unicode.txt (delimited text), skipped 0",
         "labelwright: warning: a value longer than 64 KiB was cut to that size"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString contacts = path(QString::fromLatin1(c.file));
        writeFile(contacts, c.data);
        // The same name for every row; each successful run writes it anew. A failed run ends the
        // test at the ASSERT below, so the words are never read from the file of an earlier row.
        const QString pdf = path(QStringLiteral("read.pdf"));
        const CommandRun run = runCommand({QStringLiteral("print"), documentPath,
                                           QStringLiteral("--contacts"), contacts,
                                           QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String(c.summary))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.skipped))) << run.err.toStdString();
        QStringList printed;
        for (const printingtest::Word &word : printingtest::pdfWords(pdf)) {
            // Keeps only the expected names, repeats included. A name that is missing or printed
            // twice makes the list differ from the expected one.
            if (c.names.contains(word.text)) {
                printed.append(word.text);
            }
        }
        printed.sort();
        EXPECT_EQ(printed, c.names);
    }
}

// Two runs of the print command: one that spreads a number of labels over the contacts, and one
// that prints the calibration page and needs no contacts at all.
TEST_F(CommandLineTest, CopiesShareTheLabelsOutAndCalibrationPrintsOnePage)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const QString pdf = path(QStringLiteral("copies.pdf"));
    // --copies is the number of labels in total and not per person: 7 labels for 3 people are 3 +
    // 2 + 2, the odd one going to the first.
    CommandRun run = runCommand({QStringLiteral("print"), documentPath, QStringLiteral("--contacts"),
                                 contactsPath, QStringLiteral("--pdf"), pdf,
                                 QStringLiteral("--copies"), QStringLiteral("7")});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    const printingtest::SheetGeometry geometry;
    // A map sorted by cell, so that values() gives the labels in cell order whatever order
    // pdftotext reports the words in.
    QMap<int, QString> byCell;
    for (const printingtest::Word &word : printingtest::pdfWords(pdf)) {
        const int cell = printingtest::cellAt(geometry, word.box.center());
        // Leaves out words outside the cells, very short ones and those without a capital at the
        // start. A first name such as "Ann" passes too; insert() then overwrites it with the next
        // fitting word of the same cell, so the last name counts because it comes later in the
        // line.
        if (cell >= 0 && word.text.size() > 2 && word.text.at(0).isUpper()) {
            byCell.insert(cell, word.text);
        }
    }
    // Seven labels in label order: the first person three times, the others twice.
    EXPECT_EQ(byCell.values(),
              (QStringList{QStringLiteral("Amsel"), QStringLiteral("Amsel"),
                           QStringLiteral("Amsel"), QStringLiteral("Birke"),
                           QStringLiteral("Birke"), QStringLiteral("Cedar"),
                           QStringLiteral("Cedar")}));

    const QString calibration = path(QStringLiteral("calibration.pdf"));
    run = runCommand({QStringLiteral("print"), documentPath, QStringLiteral("--calibration"),
                      QStringLiteral("--pdf"), calibration});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    EXPECT_EQ(printingtest::pdfPageCount(calibration), 1);
    // 612 x 792 points is US Letter, 8.5 x 11 inches at 72 points to the inch: the calibration
    // page has the size of the sheet and not of one label.
    EXPECT_TRUE(printingtest::pdfPageSize(calibration).startsWith(QStringLiteral("612 x 792")));
}

// Three contacts have to give three pages, where the label document puts the same three on one
// sheet.
TEST_F(CommandLineTest, EnvelopesPrintOnePiecePerContact)
{
    if (!lwtest::hasProgram(QStringLiteral("pdfinfo"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    // Made from the second document type and saved as it is, without the helper that builds the
    // label sheets.
    lw::CADocument envelope(lw::documentType(1));
    const QString envelopePath = path(QStringLiteral("envelope.lwdoc"));
    QString error;
    ASSERT_TRUE(envelope.writeToPath(envelopePath, lw::CCDocument::SaveOperation::SaveTo, &error))
        << error.toStdString();
    const QString pdf = path(QStringLiteral("envelopes.pdf"));
    const CommandRun run = runCommand({QStringLiteral("print"), envelopePath,
                                       QStringLiteral("--contacts"), contactsPath,
                                       QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    // One page for each person of the file that SetUp wrote.
    EXPECT_EQ(printingtest::pdfPageCount(pdf), 3);
}

// An Intelligent Mail barcode needs about 2.9 in: on a 2.5 in label it is cut and the run says
// so; on a 4 in label it is not.
TEST_F(CommandLineTest, PrintWarnsOfBarcodesCutByTheLabelsEdge)
{
    const QString contacts = path(QStringLiteral("zip.vcf"));
    // The address carries a ZIP+4 code, so there is a postal code to make a barcode from.
    writeFile(contacts, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Amsel;Ann;;;\r\n"
                        "ADR;TYPE=WORK,PREF:;;1200 Maple Avenue;Springfield;IL;62704-1832;\r\n"
                        "END:VCARD\r\n");
    // Widths in points: 180 / 72 = 2.5 inches and 288 / 72 = 4 inches. The barcode's 2.9 inches
    // are about 209 points, which lies between the two.
    for (const float width : {180.0f, 288.0f}) {
        SCOPED_TRACE(width);
        printingtest::SheetGeometry geometry;
        // Two columns keep the wider labels on the sheet: 2 x 288 = 576 points, within a page 612
        // points wide.
        geometry.columns = 2;
        geometry.width = width;
        const auto document = printingtest::makeDocument(geometry, false, true, false);
        printingtest::addBlockAndOneCode(*document, new lw::CFTAAddressPanel());
        const QString documentFile = path(QStringLiteral("imb.lwdoc"));
        QString error;
        ASSERT_TRUE(document->writeToPath(documentFile, lw::CCDocument::SaveOperation::SaveTo,
                                          &error))
            << error.toStdString();
        const CommandRun run =
            runCommand({QStringLiteral("print"), documentFile, QStringLiteral("--contacts"),
                        contacts, QStringLiteral("--pdf"), path(QStringLiteral("imb.pdf"))});
        ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
        // One check for both widths: the warning has to be there at 180 and has to be absent at
        // 288. The 200 is only a dividing line between the two values of the loop.
        EXPECT_EQ(run.err.contains(QStringLiteral("warning: An Intelligent Mail barcode on the "
                                                  "front runs past the label's edge")),
                  width < 200)
            << run.err.toStdString();
    }
}

// The address labels example printed for the Google Contacts export: the people without a ZIP
// (one with only a name, one whose whole address stands in its street) get no postal barcode,
// and the run names them; the others keep theirs. The Android export's Japanese name prints
// family name first, as one word.
TEST_F(CommandLineTest, ContactsWithoutAZipPrintNoPostalBarcodeAndAreNamed)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const QString document =
        QStringLiteral(LW_TEST_DATA_DIR "/../../examples/address-labels-5163.lwdoc");
    const QString pdf = path(QStringLiteral("google.pdf"));
    CommandRun run = runCommand({QStringLiteral("print"), document, QStringLiteral("--contacts"),
                                 lwtest::dataPath(QStringLiteral("contacts/exports/google-new.csv")),
                                 QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    // The number before each name is the contact's place in the file, so the user can find the
    // entry. The exit code stays Success, because the labels are printed, only without their bars.
    EXPECT_TRUE(run.err.contains(QStringLiteral("warning: no postal barcode for 2 contacts "
                                                "(3 Alan Turing, 4 Mary Jackson): no ZIP or "
                                                "postcode")))
        << run.err.toStdString();
    const QList<printingtest::Word> words = printingtest::pdfWords(pdf);
    // At 72 dpi one pixel is one point, so the word boxes, which are in points, can be used as
    // pixel positions without any conversion.
    const QImage page = printingtest::pdfPage(pdf, 1, 72);
    ASSERT_FALSE(page.isNull());
    // Ink between the name line's foot and the label's lower edge (the labels are two inches
    // high), over the width of a barcode.
    const auto inkUnder = [&](const QString &firstName) {
        const auto word = std::find_if(words.begin(), words.end(), [&](const auto &w) {
            return w.page == 1 && w.text == firstName;
        });
        if (word == words.end()) {
            return -1;
        }
        int inked = 0;
        // Starts two points below the name's box to keep clear of the name itself. It stops 130
        // points below the top of the name, short of the label's height of 144 points, so that the
        // next label's text is not counted.
        for (int y = int(word->box.bottom()) + 2; y < int(word->box.top()) + 130; ++y) {
            for (int x = int(word->box.left()) - 4; x < int(word->box.left()) + 250; ++x) {
                // The position is checked first because the searched area may reach past the
                // page's edge. A grey value below 128 counts as ink, which leaves out the pale
                // rims of smoothed letters.
                if (page.rect().contains(x, y) && qGray(page.pixel(x, y)) < 128) {
                    ++inked;
                }
            }
        }
        return inked;
    };
    EXPECT_EQ(inkUnder(QStringLiteral("Alan")), 0) << "no bars for a name without an address";
    // The control for the line above: with an address and a barcode the same measurement does find
    // ink, so the 0 for Alan says something about his label and not about the method.
    EXPECT_GT(inkUnder(QStringLiteral("Grace")), 0);
    // Mary Jackson's lines are all in her street: ink, but no barcode below them.
    const auto bottomOfInk = [&](const QString &firstName) {
        const auto word = std::find_if(words.begin(), words.end(), [&](const auto &w) {
            return w.page == 1 && w.text == firstName;
        });
        int bottom = -1;
        for (int y = int(word->box.top()); y < int(word->box.top()) + 130; ++y) {
            for (int x = int(word->box.left()) - 4; x < int(word->box.left()) + 250; ++x) {
                if (page.rect().contains(x, y) && qGray(page.pixel(x, y)) < 128) {
                    bottom = y;
                }
            }
        }
        return bottom - int(word->box.top());
    };
    // Three lines of text, about 36 points; with bars below them it would be more than 50.
    EXPECT_LT(bottomOfInk(QStringLiteral("Mary")), 40);
    // The control again: on a label that keeps its barcode the ink has to reach below the 50
    // points, well apart from the limit of 40 used for Mary.
    EXPECT_GT(bottomOfInk(QStringLiteral("Grace")), 50);

    const QString japanese = path(QStringLiteral("android.pdf"));
    run = runCommand({QStringLiteral("print"), document, QStringLiteral("--contacts"),
                      lwtest::dataPath(QStringLiteral("contacts/exports/android.vcf")),
                      QStringLiteral("--pdf"), japanese});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    // pdftotext's boxes end at each run of text: the family name's box, then the given name's
    // right after it on the same line, with no room between.
    const QList<printingtest::Word> name = printingtest::pdfWords(japanese);
    // Looks up a word by its UTF-8 text. A null rectangle stands for "not found", and both boxes
    // are tested for it before their positions are compared; two null boxes would otherwise lie at
    // the same place and pass.
    const auto box = [&](const char *text) {
        for (const printingtest::Word &word : name) {
            if (word.text == QString::fromUtf8(text)) {
                return word.box;
            }
        }
        return QRectF();
    };
    const QRectF family = box("山田");
    const QRectF given = box("花子");
    ASSERT_FALSE(family.isNull());
    ASSERT_FALSE(given.isNull());
    // The given name starts where the family name ends, to within half a point. That shows both
    // the order and the missing space; the next line shows that the two stand on one line.
    EXPECT_NEAR(given.left(), family.right(), 0.5);
    EXPECT_NEAR(given.top(), family.top(), 0.5);
}

namespace {

// Rewrites the saved record of the document at `package` with `edit`.
bool editRecord(const QString &package, const std::function<void(lw::PropertyList &)> &edit)
{
    std::optional<lw::PropertyList> record =
        lw::PropertyList::fromXml(lwtest::documentRecord(package));
    if (!record) {
        return false;
    }
    edit(*record);
    return lwtest::replaceDocumentRecord(package, record->toXml());
}

// The first page record's list of objects with `change` made to it.
void changeFirstPageObjects(lw::PropertyList &record,
                            const std::function<void(QList<lw::PropertyList> &)> &change)
{
    QList<lw::PropertyList> pages = record.value(QStringLiteral("Document Contents")).items();
    ASSERT_FALSE(pages.isEmpty());
    QList<lw::PropertyList> objects = pages[0].value(QStringLiteral("Components")).items();
    change(objects);
    pages[0].insert(QStringLiteral("Components"), lw::PropertyList::array(objects));
    record.insert(QStringLiteral("Document Contents"), lw::PropertyList::array(pages));
}

} // namespace

// A damaged list of pages or objects: what cannot be read is named by page and place; a
// document of which nothing can be read is refused, not printed as blank pages.
TEST_F(CommandLineTest, DamagedPageAndObjectListsAreToldAndNothingReadableIsRefused)
{
    // A proper dictionary with a "Class ID" that stands for no kind of object. It differs from the
    // plain string used further down, which is not an object record at all and gets a different
    // message. The lambdas in the table hold it by reference, so it has to live as long as they
    // do.
    const lw::PropertyList stranger = [] {
        lw::PropertyList object = lw::PropertyList::dictionary();
        object.insert(QStringLiteral("Class ID"), lw::PropertyList::string(QStringLiteral("NoSuchKind")));
        return object;
    }();
    // All texts in said have to appear on the error stream. An empty list means the opposite: the
    // run must not speak of anything that cannot be read.
    const struct {
        const char *name;
        std::function<void(lw::PropertyList &)> damage;
        int code;
        QStringList said;
    } cases[] = {
        {"one object of an unknown kind",
         [&](lw::PropertyList &r) {
             // Put at the end, so its number depends on how many objects the document has; the
             // expected text therefore stops right before the number.
             changeFirstPageObjects(r, [&](QList<lw::PropertyList> &o) { o.append(stranger); });
         },
         CommandLine::Success,
         {QStringLiteral("labelwright: warning: object (page 1, object "),
          QStringLiteral("cannot be read: its record names no kind of object")}},
        {"one object that is no record",
         [&](lw::PropertyList &r) {
             // Put at the front, so that its place is known to be 1. Pages and objects are counted
             // from 1 in the messages.
             changeFirstPageObjects(r, [](QList<lw::PropertyList> &o) {
                 o.prepend(lw::PropertyList::string(QStringLiteral("junk")));
             });
         },
         CommandLine::Success,
         {QStringLiteral("labelwright: warning: object (page 1, object 1) cannot be read: it is "
                         "no object record")}},
        {"every object unreadable",
         [&](lw::PropertyList &r) {
             // The same stranger as in the first row, but in place of every object. With nothing
             // left to print, the warning turns into a refusal.
             changeFirstPageObjects(r, [&](QList<lw::PropertyList> &o) {
                 for (lw::PropertyList &object : o) {
                     object = stranger;
                 }
             });
         },
         CommandLine::DocumentError,
         {QStringLiteral("labelwright: object (page 1, object 1) cannot be read"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"list of objects not a list",
         [](lw::PropertyList &r) {
             // The page is a proper record and has the key, but a string stands where the list
             // should be. The row that removes the key gets a different message.
             QList<lw::PropertyList> pages = r.value(QStringLiteral("Document Contents")).items();
             pages[0].insert(QStringLiteral("Components"), lw::PropertyList::string(QStringLiteral("x")));
             r.insert(QStringLiteral("Document Contents"), lw::PropertyList::array(pages));
         },
         CommandLine::DocumentError,
         {QStringLiteral("page 1: its list of objects cannot be read"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"list of pages not a list",
         [](lw::PropertyList &r) {
             // A number in place of the whole list of pages; no page can be named here, so the
             // message speaks of the list itself.
             r.insert(QStringLiteral("Document Contents"), lw::PropertyList::integer(7));
         },
         CommandLine::DocumentError,
         {QStringLiteral("the list of pages cannot be read"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"page that is no record",
         [](lw::PropertyList &r) {
             r.insert(QStringLiteral("Document Contents"),
                      lw::PropertyList::array({lw::PropertyList::string(QStringLiteral("page"))}));
         },
         CommandLine::DocumentError,
         {QStringLiteral("page 1 cannot be read: it is no page record"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"page without its list of objects",
         [](lw::PropertyList &r) {
             QList<lw::PropertyList> pages = r.value(QStringLiteral("Document Contents")).items();
             pages[0].remove(QStringLiteral("Components"));
             r.insert(QStringLiteral("Document Contents"), lw::PropertyList::array(pages));
         },
         CommandLine::DocumentError,
         {QStringLiteral("page 1 cannot be read: it holds no list of objects"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"empty page record",
         [](lw::PropertyList &r) {
             // A dictionary with nothing in it is still a record, so the complaint is about its
             // missing list of objects, the same as when only that key is removed.
             r.insert(QStringLiteral("Document Contents"),
                      lw::PropertyList::array({lw::PropertyList::dictionary()}));
         },
         CommandLine::DocumentError,
         {QStringLiteral("page 1 cannot be read: it holds no list of objects"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"empty list of pages",
         [](lw::PropertyList &r) {
             // A list without pages and a record without the list, as in the next row, are told in
             // the same words.
             r.insert(QStringLiteral("Document Contents"), lw::PropertyList::array());
         },
         CommandLine::DocumentError,
         {QStringLiteral("the document holds no pages"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"no list of pages",
         [](lw::PropertyList &r) { r.remove(QStringLiteral("Document Contents")); },
         CommandLine::DocumentError,
         {QStringLiteral("the document holds no pages"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"only the document type",
         [](lw::PropertyList &r) {
             // Taken out before the record is replaced by an empty one, since it would be gone
             // afterwards. What is left says what sort of document it is and nothing more.
             const lw::PropertyList type = r.value(QStringLiteral("Document Type"));
             r = lw::PropertyList::dictionary();
             r.insert(QStringLiteral("Document Type"), type);
         },
         CommandLine::DocumentError,
         {QStringLiteral("the document holds no pages"),
          QStringLiteral("its pages hold nothing that can be read")}},
        {"a width no label has",
         [](lw::PropertyList &r) {
             // 1e308 still fits into a double but is far beyond a float, whose largest value is
             // about 3.4e38. The message has to quote the value, which comes back as 1e+308, so it
             // was read as a number and then refused for its size.
             r.insert(QStringLiteral("Card Width"), lw::PropertyList::string(QStringLiteral("1e308")));
         },
         CommandLine::DocumentError,
         {QStringLiteral("the label width (\"Card Width\" 1e+308) cannot be read"),
          QStringLiteral("the size of its labels cannot be read")}},
        // A page whose list of objects is empty is a real empty page, not damage.
        {"empty page",
         [&](lw::PropertyList &r) {
             // The list is there but has nothing in it, unlike the row where the key is removed.
             changeFirstPageObjects(r, [](QList<lw::PropertyList> &o) { o.clear(); });
         },
         CommandLine::Success,
         {}},
    };
    const QString damaged = path(QStringLiteral("damaged.lwdoc"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a new document, so the damage of one row does not carry over into
        // the next.
        QFile::remove(damaged);
        const auto document = printingtest::makeDocument(printingtest::SheetGeometry{});
        QString error;
        ASSERT_TRUE(document->writeToPath(damaged, lw::CCDocument::SaveOperation::SaveTo, &error));
        ASSERT_TRUE(editRecord(damaged, c.damage));
        // Rows that succeed leave this file behind. It has to go before the next run, or the last
        // check of the loop would find an old PDF after a refusal.
        QFile::remove(path(QStringLiteral("a.pdf")));
        const CommandRun run = runCommand({QStringLiteral("print"), damaged, QStringLiteral("--contacts"),
                                           contactsPath, QStringLiteral("--pdf"), path(QStringLiteral("a.pdf"))});
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        for (const QString &part : c.said) {
            EXPECT_TRUE(run.err.contains(part)) << run.err.toStdString();
        }
        if (c.said.isEmpty()) {
            EXPECT_FALSE(run.err.contains(QStringLiteral("cannot be read"))) << run.err.toStdString();
        }
        // The PDF has to exist exactly when the run succeeded, which covers both directions in one
        // check.
        EXPECT_EQ(QFile::exists(path(QStringLiteral("a.pdf"))), c.code == CommandLine::Success);
    }
}

// Messages say what is wrong: a pipe given as the document is no file (not a missing one), an
// empty contacts file is empty whatever its name says it holds.
TEST_F(CommandLineTest, MessagesNameWhatIsWrongWithTheFileGiven)
{
    const QString pipe = path(QStringLiteral("pipe.lwdoc"));
    // Opening a pipe for reading waits until someone writes to it, and no one does here. The kind
    // of file therefore has to be found out before it is opened, or this test would hang.
    // encodeName turns the path into the bytes the file system uses.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    writeFile(path(QStringLiteral("empty.vcf")), QByteArray());
    // For the empty file the forbidden text is "delimited text": with no bytes to judge by, the
    // message must not claim a format for it.
    const struct {
        QStringList arguments;
        int code;
        QString said;
        QString notSaid;
    } cases[] = {
        {{QStringLiteral("print"), pipe, QStringLiteral("--pdf"), path(QStringLiteral("a.pdf"))},
         CommandLine::DocumentError,
         QStringLiteral("labelwright: cannot read document \"%1\": not a file").arg(pipe),
         QStringLiteral("does not exist")},
        {{QStringLiteral("export"), pipe, QStringLiteral("--format"), QStringLiteral("pdf"),
          QStringLiteral("--out"), path(QStringLiteral("a.pdf"))},
         CommandLine::DocumentError,
         QStringLiteral("labelwright: cannot read document \"%1\": not a file").arg(pipe),
         QStringLiteral("does not exist")},
        {{QStringLiteral("print"), documentPath, QStringLiteral("--contacts"),
          path(QStringLiteral("empty.vcf")), QStringLiteral("--pdf"), path(QStringLiteral("a.pdf"))},
         CommandLine::ContactsError,
         QStringLiteral("labelwright: no contacts found in \"%1\": the file is empty")
             .arg(path(QStringLiteral("empty.vcf"))),
         QStringLiteral("delimited text")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandRun run = runCommand(c.arguments);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        // A message could hold the right reason and the wrong one side by side, so the absence of
        // the second is checked on its own.
        EXPECT_FALSE(run.err.contains(c.notSaid)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.pdf"))));
    }
}

// The program's own output for a damaged object: the command's line naming the object, not
// the reader's log line beside it.
TEST_F(CommandLineTest, ADamagedObjectIsToldOnceInTheCommandsWords)
{
    const QString damaged = path(QStringLiteral("unknown-kind.lwdoc"));
    const auto document = printingtest::makeDocument(printingtest::SheetGeometry{});
    ASSERT_TRUE(document->writeToPath(damaged, lw::CCDocument::SaveOperation::SaveTo));
    ASSERT_TRUE(editRecord(damaged, [](lw::PropertyList &r) {
        changeFirstPageObjects(r, [](QList<lw::PropertyList> &o) {
            lw::PropertyList object = lw::PropertyList::dictionary();
            // A value that is no valid kind of object, added as one more object after the readable
            // ones, so the run still succeeds.
            object.insert(QStringLiteral("Class ID"), lw::PropertyList::string(QStringLiteral("-1")));
            o.append(object);
        });
    }));
    // Starts the built program as a child process, because a log line goes to the process's own
    // error stream and would not show in the string that runCommand collects.
    const auto run = lwtest::run(QStringLiteral(LW_PROGRAM),
                                 {QStringLiteral("print"), damaged, QStringLiteral("--contacts"),
                                  contactsPath, QStringLiteral("--pdf"), path(QStringLiteral("a.pdf"))});
    EXPECT_EQ(run.exitCode, CommandLine::Success) << run.err.constData();
    EXPECT_TRUE(run.err.contains("labelwright: warning: object (page 1, object ")) << run.err.constData();
    // "nClassID" stands for the reader's own log line; finding it would mean that the damage was
    // told twice.
    EXPECT_FALSE(run.err.contains("nClassID")) << run.err.constData();
}
