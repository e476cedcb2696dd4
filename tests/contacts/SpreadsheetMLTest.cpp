// The SpreadsheetML 2003 reader: cell placement, texts kept exactly as written (phone numbers,
// ZIP+4, long numbers), quoting for the comma-separated answer, which worksheet is read, and
// refusal of malformed or empty input.
#include "CADelimitedText.h"
#include "SpreadsheetMLReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <optional>

namespace {

using namespace lw;

// ---- Fixtures, written the way Excel writes them.

QByteArray workbook(const QByteArray &worksheets, bool withProcessingInstruction = true)
{
    // Wraps the given worksheets in a complete workbook. They go in unchecked, so a test can also
    // pass broken markup.
    QByteArray xml = "<?xml version=\"1.0\"?>\n";
    // The processing instruction can be left out because the reader has to accept a workbook
    // without it.
    if (withProcessingInstruction) {
        xml += "<?mso-application progid=\"Excel.Sheet\"?>\n";
    }
    // The default namespace and the ss prefix name the same address, so an unprefixed Row and an
    // ss:Row are the same element. The document properties and styles are content the reader has
    // to pass over to reach the worksheets.
    xml += "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
           " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
           " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
           " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
           " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"
           " <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n"
           "  <Author>Test</Author>\n </DocumentProperties>\n"
           " <Styles>\n  <Style ss:ID=\"Default\" ss:Name=\"Normal\"/>\n </Styles>\n";
    xml += worksheets;
    xml += "</Workbook>\n";
    return xml;
}

QByteArray sheet(const QByteArray &rows, const QByteArray &tableAttributes = {},
                 const QByteArray &name = "Sheet1")
{
    // The attributes are pasted directly behind "<Table", so they must begin with a space. The
    // options element after the table has a different namespace and is a child of the worksheet
    // that holds no rows.
    return " <Worksheet ss:Name=\"" + name + "\">\n  <Table" + tableAttributes +
           " x:FullColumns=\"1\" x:FullRows=\"1\">\n" + rows +
           "  </Table>\n  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
           "   <Selected/>\n  </WorksheetOptions>\n </Worksheet>\n";
}

QByteArray columns(int count)
{
    // The leading space is needed because the result is placed right after the element name.
    return " ss:ExpandedColumnCount=\"" + QByteArray::number(count) + "\"";
}

QByteArray row(const QByteArray &cells)
{
    // The line breaks and indents between cells are white space inside the row, which must not
    // turn into cell text.
    return "   <Row>\n" + cells + "   </Row>\n";
}

QByteArray cell(const QByteArray &text, const QByteArray &type = "String",
                const QByteArray &cellAttributes = {})
{
    // The text is not escaped, so callers write entities such as &amp; themselves and can test how
    // they are decoded.
    return "    <Cell" + cellAttributes + "><Data ss:Type=\"" + type + "\">" + text +
           "</Data></Cell>\n";
}

QByteArray number(const QByteArray &text)
{
    return cell(text, "Number");
}

QByteArray at(int index, const QByteArray &text)
{
    // ss:Index counts columns from 1, so at(4, ...) fills the fourth column.
    return cell(text, "String", " ss:Index=\"" + QByteArray::number(index) + "\"");
}

// Passes a refusal on as an empty optional, so callers can tell it from an empty text, and decodes
// the UTF-8 answer for comparison.
std::optional<QString> read(const QByteArray &xml)
{
    const std::optional<QByteArray> csv = SpreadsheetMLReader::loadDataFromXmlData(xml);
    if (!csv) {
        return std::nullopt;
    }
    return QString::fromUtf8(*csv);
}

// ---- Cases

TEST(SpreadsheetML, CellsArePlacedAndQuoted)
{
    struct Case {
        const char *name;
        QByteArray xml;
        const char *csv;
    };
    // An index moves the writing position and later cells go on from there; one that is below 1 or
    // no number is ignored. In the first case a is in column 1 and d in column 4, and the fifth
    // column is padded: "a,,,d,". The column count pads short rows but does not cut long ones, so
    // e at index 5 with two columns gives "a,,,,e". Rows without cells vanish, while a row with an
    // empty cell stays as a line of commas. A worksheet without child elements is passed over for
    // the next one.
    const Case cases[] = {
        {"index 1 and 4 of five columns", workbook(sheet(row(at(1, "a") + at(4, "d")), columns(5))),
         "a,,,d,"},
        {"cells follow the previous one", workbook(sheet(row(at(2, "b") + cell("c")), columns(4))),
         ",b,c,"},
        {"an index past the column count places the cell there",
         workbook(sheet(row(at(1, "a") + at(5, "e")), columns(2))), "a,,,,e"},
        {"no column count: the index still places the cell", workbook(sheet(row(cell("x") + at(3, "y")))),
         "x,,y"},
        {"indexes below 1 or not numbers are ignored",
         workbook(sheet(row(cell("a") + at(0, "b") + cell("c", "String", " ss:Index=\"-4\"") +
                            cell("d", "String", " ss:Index=\"two\"")),
                        columns(4))),
         "a,b,c,d"},
        {"a comma is quoted", workbook(sheet(row(cell("Doe, John") + cell("x")))),
         "\"Doe, John\",x"},
        {"a quote entity gives two quotes", workbook(sheet(row(cell("say &quot;hi&quot;")))),
         "say \"\"hi\"\""},
        {"line breaks are line feeds, quoted",
         workbook(sheet(row(cell("one&#10;two") + cell("three&#13;&#10;four")))),
         "\"one\ntwo\",\"three\nfour\""},
        {"tabs and semicolons are quoted", workbook(sheet(row(cell("a;b") + cell("c&#9;d")))),
         "\"a;b\",\"c\td\""},
        {"markup entities", workbook(sheet(row(cell("&lt;A &amp; B&gt;")))), "<A & B>"},
        {"rows without children are skipped",
         workbook(sheet("   <Row/>\n   <Row> </Row>\n" + row(cell("a")) + row(cell("b")))), "a\nb"},
        {"a row of empty cells stays a line",
         workbook(sheet(row("    <Cell/>\n") + row(cell("z")), columns(2))), ",\nz,"},
        {"white space alone is no text", workbook(sheet(row(cell("   ") + cell(" x ")))), ", x "},
        {"rich text is joined",
         workbook(sheet(row("    <Cell><ss:Data ss:Type=\"String\" "
                            "xmlns=\"http://www.w3.org/TR/REC-html40\"><B>Bold</B><Font> "
                            "Name</Font></ss:Data></Cell>\n"))),
         "Bold Name"},
        {"the first worksheet with content is read",
         workbook(" <Worksheet ss:Name=\"Empty\">\n </Worksheet>\n" +
                  sheet(row(cell("second")), {}, "Second") +
                  sheet(row(cell("third")), {}, "Third")),
         "second"},
        {"without the processing instruction", workbook(sheet(row(cell("p"))), false), "p"},
        {"every element with the ss prefix",
         "<ss:Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
         "<ss:Worksheet><ss:Table ss:ExpandedColumnCount=\"2\"><ss:Row><ss:Cell ss:Index=\"2\">"
         "<ss:Data ss:Type=\"Number\">7</ss:Data></ss:Cell></ss:Row></ss:Table></ss:Worksheet>"
         "</ss:Workbook>",
         ",7"},
    };
    for (const Case &c : cases) {
        const std::optional<QString> csv = read(c.xml);
        // ASSERT, because the next line dereferences the answer. The case name is added since all
        // cases share these lines.
        ASSERT_TRUE(csv.has_value()) << c.name;
        EXPECT_EQ(*csv, QString::fromUtf8(c.csv)) << c.name;
    }
}

// Cell values must travel as text. Going through a number type would round the 20-digit value,
// drop the zeros in front of "007" and rewrite the exponent form.
TEST(SpreadsheetML, TextsSurviveExactlyAsWritten)
{
    // Numbers that a single-precision float would ruin, and texts that look like numbers.
    const QByteArray xml = workbook(sheet(
        row(number("12345") + number("4930123456789") + number("12345678901234567890") +
            number("0.1") + number(" 2150.0 ") + number("1.23456789012345E+19")) +
            row(cell("0049301234567") + cell("12345-6789") + cell("007") + cell("+49 30 1234567")),
        columns(6)));
    const std::optional<QString> csv = read(xml);
    ASSERT_TRUE(csv.has_value());
    // White space around a Number is removed, so " 2150.0 " gives "2150.0" with its final zero
    // kept. The second row has four cells of six and ends in two commas.
    EXPECT_EQ(*csv, QStringLiteral("12345,4930123456789,12345678901234567890,0.1,2150.0,"
                                   "1.23456789012345E+19\n"
                                   "0049301234567,12345-6789,007,+49 30 1234567,,"));
}

TEST(SpreadsheetML, ReadsBackThroughTheDelimitedTextTable)
{
    // Semicolons, a comma and a line break are placed inside cells to check that quoting keeps
    // them from being taken for delimiters or record ends.
    const QByteArray xml = workbook(
        sheet(row(cell("First Name") + cell("Last Name") + cell("Phone") + cell("ZIP") +
                  cell("Notes") + cell("Street; No.")) +
                  row(cell("John") + cell("Doe, Jr.") + number("4930123456789012") +
                      cell("12345-6789") + cell("line one&#10;line two") + cell("Elm St; 4")),
              columns(6)));
    const std::optional<QByteArray> csv = SpreadsheetMLReader::loadDataFromXmlData(xml);
    ASSERT_TRUE(csv.has_value());

    // Delimiter and header are not set here, so the checks below also cover their detection from
    // the reader's answer.
    const CADelimitedText table(*csv);
    ASSERT_TRUE(table.delimiter().has_value());
    EXPECT_EQ(*table.delimiter(), QStringLiteral(","));
    EXPECT_TRUE(table.hasHeader());
    // The registry holds field keys and not the header texts: "Last Name" is found as lastname and
    // "ZIP" as workzip. The fallback -1 keeps a missing key from looking like column 0.
    EXPECT_EQ(table.registry().value(QStringLiteral("lastname"), -1), 1);
    EXPECT_EQ(table.registry().value(QStringLiteral("workzip"), -1), 3);
    // The header and one record make two, although the break inside the quoted note spreads the
    // record over two lines of text.
    EXPECT_EQ(table.numberOfParagraphs(), 2);
    // The header row is not part of the person data, so one record remains.
    EXPECT_EQ(table.personData(),
              (QList<QStringList>{{"John", "Doe, Jr.", "4930123456789012", "12345-6789",
                                   "line one\nline two", "Elm St; 4"}}));
}

// Python's csv module reads our answer as the same cells.
TEST(SpreadsheetML, PythonCsvReadsTheAnswer)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not installed";
    }
    // The first row goes past the declared four columns with a cell at index 5, the second stays
    // one cell short.
    const QByteArray xml =
        workbook(sheet(row(cell("Doe, John") + cell("two&#10;lines") + at(5, "e")) +
                           row(number("0012") + cell("a;b\tc") + cell("J\xC3\xBCrgen")),
                       columns(4)));
    const std::optional<QByteArray> csv = SpreadsheetMLReader::loadDataFromXmlData(xml);
    ASSERT_TRUE(csv.has_value());
    // The answer goes in through standard input. The empty newline setting stops Python from
    // translating line breaks inside quoted cells, and JSON brings the cells back with clear
    // borders between them.
    const lwtest::ProcessResult judge = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, io, json, sys\n"
                        "text = sys.stdin.buffer.read().decode('utf-8')\n"
                        "print(json.dumps(list(csv.reader(io.StringIO(text, newline='')))))")},
        *csv);
    ASSERT_EQ(judge.exitCode, 0) << judge.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(judge.out).array();
    // Row one has five cells, with columns 3 and 4 empty before e. Row two is padded to the
    // declared four, not to the widest row, so the reader's lines can differ in length.
    EXPECT_EQ(rows, (QJsonArray{QJsonArray{"Doe, John", "two\nlines", "", "", "e"},
                                QJsonArray{"0012", "a;b\tc", QString::fromUtf8("Jürgen"), ""}}));
}

TEST(SpreadsheetML, MalformedOrEmptyInputGivesNothing)
{
    // A valid workbook that several cases damage, so that the damage alone explains the refusal.
    const QByteArray good = workbook(sheet(row(cell("a"))));
    struct Case {
        const char *name;
        QByteArray xml;
    };
    // The whole input has to be well-formed, even behind the worksheet that is read: cutting 20
    // bytes ends the text inside the closing Worksheet tag, and a second root or a broken later
    // worksheet is refused as well. The last case shows that the choice of worksheet is final. The
    // first one has a child element but no rows, and the reader does not move on to the second,
    // which has some.
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "First Name,Last Name\nAnn,Lee\n"},
        {"truncated", good.left(good.size() - 20)},
        {"mismatched tags", workbook(sheet("<Row><Cell><Data>a</Cell></Data></Row>"))},
        {"undeclared prefix", "<Workbook><Worksheet><q:Table/></Worksheet></Workbook>"},
        {"two roots", good + "<Workbook/>"},
        {"broken after the read worksheet",
         workbook(sheet(row(cell("a"))) + " <Worksheet><Table></Worksheet>\n")},
        {"no worksheet", workbook({})},
        {"a table without rows", workbook(sheet({}, columns(3)))},
        {"only rows without children", workbook(sheet("   <Row/>\n"))},
        {"the first worksheet with content has no rows",
         workbook(" <Worksheet><WorksheetOptions/></Worksheet>\n" + sheet(row(cell("a"))))},
    };
    for (const Case &c : cases) {
        // Declared inside the loop, so a message from an earlier case cannot satisfy the check for
        // this one.
        QString error;
        EXPECT_FALSE(SpreadsheetMLReader::loadDataFromXmlData(c.xml, &error).has_value()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(SpreadsheetML, ColumnCountIsBounded)
{
    // The declared count does not fit in 32 bits, and padding to it would build a row of nearly a
    // trillion commas.
    const std::optional<QString> csv =
        read(workbook(sheet(row(cell("a")), " ss:ExpandedColumnCount=\"999999999999\"")));
    ASSERT_TRUE(csv.has_value());
    // A row of n columns has n - 1 commas, and the single letter brings the length to exactly n.
    // No line feed follows the last row.
    EXPECT_EQ(csv->size(), SpreadsheetMLReader::kMaxColumns); // "a" and the commas
    EXPECT_TRUE(csv->startsWith(QStringLiteral("a,,")));
}

TEST(SpreadsheetML, ReadsFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook(sheet(row(cell("Ann") + cell("12345-6789")))));
    // Closing writes out the buffered bytes before the reader opens the same path.
    file.close();

    const std::optional<QByteArray> csv = SpreadsheetMLReader::loadDataFromXmlFile(path);
    ASSERT_TRUE(csv.has_value());
    // A single row comes back without a line feed at the end, and the ZIP+4 text is unchanged.
    EXPECT_EQ(*csv, QByteArray("Ann,12345-6789"));

    QString error;
    EXPECT_FALSE(SpreadsheetMLReader::loadDataFromXmlFile(
                     dir.filePath(QStringLiteral("missing.xml")), &error)
                     .has_value());
    // The message names the file, so a user can tell which one could not be read.
    EXPECT_TRUE(error.contains(QStringLiteral("missing.xml")));
    // A folder is refused like a missing file. The error argument is left out here, so the reader
    // must also work without one.
    EXPECT_FALSE(SpreadsheetMLReader::loadDataFromXmlFile(dir.path()).has_value());
}

} // namespace
