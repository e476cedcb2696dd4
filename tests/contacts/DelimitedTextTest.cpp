// The delimited-text table: line-end and delimiter detection outside quotes, quoted fields,
// header recognition into the column registry, encodings, and what bad input leaves behind.
#include "CADelimitedText.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

using namespace lw;
using Registry = QMap<QString, int>;
using Records = QList<QStringList>;

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

std::string show(const Records &records)
{
    QStringList lines;
    for (const QStringList &r : records) {
        QStringList quoted;
        for (const QString &f : r) {
            QString escaped = f;
            escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            escaped.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
            quoted.append(QLatin1Char('[') + escaped + QLatin1Char(']'));
        }
        lines.append(quoted.join(QLatin1Char(' ')));
    }
    return lines.join(QStringLiteral(" | ")).toStdString();
}

TEST(DelimitedText, SplitsLinesAndFieldsOutsideQuotes)
{
    struct Case {
        const char *name;
        QByteArray input;
        const char *delimiter;
        Records records; // personData
        int paragraphs;
    };
    const Case cases[] = {
        {"line feeds", "x,y\n1,2\n", ",", {{str("x"), str("y")}, {str("1"), str("2")}}, 1},
        {"CR LF: no empty records", "x,y\r\n1,2\r\n", ",", {{"x", "y"}, {"1", "2"}}, 1},
        {"carriage returns", "x,y\r1,2\r", ",", {{"x", "y"}, {"1", "2"}}, 1},
        {"blank lines and empty fields dropped",
         "x,y\n\n,,\n1,2",
         ",",
         {{"x", "y"}, {"1", "2"}},
         1},
        {"tab before comma", "a\tb,c\n1\t2,3\n", "\t", {{"a", "b,c"}, {"1", "2,3"}}, 1},
        {"comma before tab", "a,b\tc\n", ",", {{"a", "b\tc"}}, 1},
        {"semicolon", "x;y\n1;2\n", ";", {{"x", "y"}, {"1", "2"}}, 1},
        {"delimiters inside quotes do not count", "\"a\tb;c\";d,e\n", ";", {{"a\tb;c", "d,e"}}, 1},
        {"no delimiter: one field per line", "one\ntwo\n", "", {{"one"}, {"two"}}, 1},
        {"quoted comma and line feed", "x,y\n\"p,\nq\",z\n", ",", {{"x", "y"}, {"p,\nq", "z"}}, 2},
        {"quoted CR LF in a CR LF file",
         "\"p\r\nq\",z\r\nd,e\r\n",
         ",",
         {{"p\r\nq", "z"}, {"d", "e"}},
         2},
        {"doubled quotes stay doubled", "\"a\"\"b\",c\n", ",", {{"a\"\"b", "c"}}, 1},
        {"two quotes alone are an empty field", "\"\",c\n", ",", {{"", "c"}}, 1},
        {"unbalanced quote: the rest is one line and one field",
         "a,b\nc,\"d\ne,f\ng,h\n",
         ",",
         {{"a", "b"}, {"c", "\"d\ne,f\ng,h\n"}},
         4},
    };
    for (const Case &c : cases) {
        const CADelimitedText table(c.input);
        EXPECT_EQ(table.encoding(), TextEncoding::UTF8) << c.name;
        ASSERT_TRUE(table.delimiter().has_value()) << c.name;
        EXPECT_EQ(*table.delimiter(), str(c.delimiter)) << c.name;
        EXPECT_FALSE(table.hasHeader()) << c.name;
        EXPECT_EQ(table.personData(), c.records) << c.name << ": " << show(table.personData());
        EXPECT_EQ(table.numberOfParagraphs(), c.paragraphs) << c.name;
    }
}

TEST(DelimitedText, HeaderRowFillsTheRegistry)
{
    struct Case {
        QStringList columns;
        Registry registry;
    };
    const Case cases[] = {
        {{"Name", "Street"}, {{"workstreet", 1}}},
        {{"Work Street", "Home Street"}, {{"workstreet", 0}, {"homestreet", 1}}},
        {{"Street", "Home Street"}, {{"workstreet", 0}, {"homestreet", 1}}},
        {{"Street", "Work City", "Home City"},
         {{"otherstreet", 0}, {"workcity", 1}, {"homecity", 2}}},
        {{"Street", "Work City"}, {{"homestreet", 0}, {"workcity", 1}}},
        {{"Dept", "Department"}, {{"department", 1}}},
        {{"Department", "Dept"}, {{"department", 0}}},
        {{"Custom 2", "Custom 2"}, {{"custom2", 1}}},
        {{"Custom2", "Custom 2"}, {{"custom2", 1}}},
        {{"Custom 2", "Custom2"}, {{"custom2", 0}}},
        {{"Custom1", "Custom 1"}, {{"custom1", 0}}},
        {{"Homepage", "Web URL"}, {{"homepage", 1}}},
        {{"Web URL", "Homepage"}, {{"homepage", 0}}},
        {{"FIRST NAME", "last name", "E-mail Address", "Email", "Mobile Phone", "Fax"},
         {{"firstname", 0},
          {"lastname", 1},
          {"emailwork", 3},
          {"mobile", 4},
          {"phonework", 4},
          {"faxwork", 5}}},
        {{"Company Name", "Job Title", "Postal Code", "ZIP", "Country", "Home Address"},
         {{"companyname", 0}, {"title", 1}, {"workzip", 2}, {"workcountry", 4}, {"homestreet", 5}}},
        // Only address-like columns decide the kind of unmarked ones.
        {{"Phone", "Home Phone", "Work Phone"}, {{"phonework", 0}, {"phonehome", 1}}},
        {{"Prefix", "Middle Name", "Nickname", "Suffix", "Pager", "State"},
         {{"prefix", 0},
          {"middlename", 1},
          {"nickname", 2},
          {"suffix", 3},
          {"pager", 4},
          {"workstate", 5}}},
    };
    for (const Case &c : cases) {
        const QByteArray data = c.columns.join(QLatin1Char(',')).toUtf8() + "\nv,w\n";
        const CADelimitedText table(data);
        EXPECT_EQ(table.registry(), c.registry) << c.columns.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(table.hasHeader());
        EXPECT_EQ(table.recordsCount(), 1);
        EXPECT_EQ(table.personData(), (Records{{"v", "w"}}));
    }

    // A first line without any of the words is a record.
    const CADelimitedText plain(QByteArray("foo,bar\n1,2\n"));
    EXPECT_TRUE(plain.registry().isEmpty());
    EXPECT_FALSE(plain.hasHeader());
    EXPECT_EQ(plain.recordsCount(), 2);
    EXPECT_FALSE(plain.headerForField(0).has_value());
}

TEST(DelimitedText, TableAccess)
{
    const CADelimitedText table(QByteArray("First Name,Last Name\nAnn,Lee,extra\nBob\n"));
    ASSERT_TRUE(table.hasHeader());
    EXPECT_EQ(table.recordsCount(), 2);
    EXPECT_EQ(table.fieldsCount(), 3);
    EXPECT_EQ(table.headerForField(1), str("Last Name"));
    EXPECT_FALSE(table.headerForField(2).has_value());
    EXPECT_FALSE(table.headerForField(-1).has_value());
    EXPECT_EQ(table.dataForLine(0, 2), str("extra"));
    EXPECT_EQ(table.dataForLine(1, 0), str("Bob"));
    EXPECT_FALSE(table.dataForLine(1, 1).has_value());
    EXPECT_FALSE(table.dataForLine(2, 0).has_value());
    EXPECT_FALSE(table.dataForLine(-1, 0).has_value());
    EXPECT_EQ(table.lineField().size(), 3);
}

TEST(DelimitedText, EncodingsByteOrderMarkAndLatin1Fallback)
{
    // A UTF-8 signature is not part of the first column name.
    const CADelimitedText utf8(QByteArray("\xEF\xBB\xBF"
                                          "First Name,Last Name\nJ\xC3\xBCrgen,Gro\xC3\x9F\n"));
    EXPECT_EQ(utf8.encoding(), TextEncoding::UTF8);
    EXPECT_EQ(utf8.registry(), (Registry{{"firstname", 0}, {"lastname", 1}}));
    EXPECT_EQ(utf8.personData(), (Records{{str("Jürgen"), str("Groß")}}));

    // Not valid UTF-8: read as ISO Latin 1.
    CADelimitedText latin(QByteArray("Name;City\nM\xFCller;K\xF6ln\n"));
    EXPECT_EQ(latin.encoding(), TextEncoding::ISOLatin1);
    EXPECT_EQ(latin.personData(), (Records{{str("Müller"), str("Köln")}}));
    EXPECT_EQ(latin.registry(), (Registry{{"workcity", 1}}));

    // Another encoding re-reads the data, keeping the delimiter found before.
    latin.setEncoding(TextEncoding::MacOSRoman);
    EXPECT_EQ(latin.personData(), (Records{{str("M\u00B8ller"), str("K\u02C6ln")}}));
    EXPECT_EQ(*latin.delimiter(), str(";"));
    EXPECT_TRUE(latin.hasHeader());

    // An encoding the data is not valid in leaves an empty table.
    latin.setEncoding(TextEncoding::UTF8);
    EXPECT_EQ(latin.recordsCount(), 0);
    EXPECT_TRUE(latin.registry().isEmpty());
    EXPECT_FALSE(latin.hasHeader());
    latin.setEncoding(TextEncoding::ISOLatin1);
    EXPECT_EQ(latin.recordsCount(), 1);
}

// The table the import dialog shows reads UTF-16 by content and leaves title lines out.
TEST(DelimitedText, Utf16AndTitleLinesAboveTheHeader)
{
    const QString rows = QStringLiteral("Contacts\t\nFirst Name\tCity\nJürgen\tKöln\n");
    const struct {
        const char *what;
        QByteArray data;
        quint32 encoding;
    } cases[] = {
        {"UTF-16 with a mark", TextEncoding::encode(rows, TextEncoding::Unicode),
         TextEncoding::UTF16LittleEndian},
        {"UTF-16 big-endian without one", TextEncoding::encode(rows, TextEncoding::UTF16BigEndian),
         TextEncoding::UTF16BigEndian},
        {"UTF-8", rows.toUtf8(), TextEncoding::UTF8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CADelimitedText table(c.data);
        EXPECT_EQ(table.encoding(), c.encoding);
        EXPECT_TRUE(table.hasHeader());
        EXPECT_EQ(table.headerForField(0), str("First Name"));
        EXPECT_EQ(table.registry(), (Registry{{"firstname", 0}, {"workcity", 1}}));
        EXPECT_EQ(table.personData(), (Records{{str("Jürgen"), str("Köln")}}));
    }
}

TEST(DelimitedText, ChangingTheDelimiterReadsAgain)
{
    CADelimitedText table(QByteArray("First Name,City;Zip\n\"Ann\nMarie\",Rome;00100\n"));
    ASSERT_EQ(*table.delimiter(), str(","));
    EXPECT_EQ(table.registry(), (Registry{{"firstname", 0}, {"workcity", 1}, {"workzip", 1}}));
    EXPECT_EQ(table.numberOfParagraphs(), 2);

    table.setDelimiter(QStringLiteral(";"));
    EXPECT_EQ(table.personData(), (Records{{"\"Ann\nMarie\",Rome", "00100"}}));
    EXPECT_EQ(table.registry(), (Registry{{"firstname", 0}, {"workcity", 0}, {"workzip", 1}}));

    // The same delimiter again changes nothing, not even an edited registry.
    table.setRegistry(Registry{{"lastname", 0}});
    table.setDelimiter(QStringLiteral(";"));
    EXPECT_EQ(table.registry(), (Registry{{"lastname", 0}}));

    // No delimiter: the next reading detects it again.
    table.setDelimiter(std::nullopt);
    EXPECT_EQ(*table.delimiter(), str(","));
    EXPECT_EQ(table.personData(), (Records{{"Ann\nMarie", "Rome;00100"}}));

    // The empty delimiter makes each line one field; the paragraph count never goes down.
    table.setDelimiter(QStringLiteral(""));
    EXPECT_EQ(table.personData(), (Records{{"\"Ann\nMarie\",Rome;00100"}}));
    EXPECT_EQ(table.numberOfParagraphs(), 2);
}

TEST(DelimitedText, RecordsThatArriveSplit)
{
    const Records records = {{"First Name", "Notes"}, {"Ann", "a\nb\nc"}, {"Bob", "x\r\ny"}};
    CADelimitedText table(records, false);
    EXPECT_EQ(table.encoding(), 0u);
    EXPECT_EQ(*table.delimiter(), str("\n"));
    EXPECT_EQ(table.numberOfParagraphs(), 3);
    EXPECT_FALSE(table.hasHeader());
    EXPECT_TRUE(table.registry().isEmpty());
    EXPECT_EQ(table.recordsCount(), 3);
    EXPECT_FALSE(table.reloadData());
    EXPECT_EQ(table.lineField(), records);

    // Setting a delimiter only recognises the header again.
    table.setDelimiter(QStringLiteral(","));
    EXPECT_EQ(table.registry(), (Registry{{"firstname", 0}}));
    EXPECT_TRUE(table.hasHeader());
    EXPECT_EQ(table.personData(), records.mid(1));

    const CADelimitedText withHeader(records, true);
    EXPECT_TRUE(withHeader.hasHeader());
    EXPECT_EQ(withHeader.headerForField(1), str("Notes"));
}

TEST(DelimitedText, SplittingOperations)
{
    using T = CADelimitedText;
    EXPECT_EQ(T::divideStringWithLineEnd(u"a\r\nb\r", QStringLiteral("\r")),
              (QStringList{"a", "b", ""}));
    EXPECT_EQ(T::divideStringWithLineEnd(u"a\n\"b\nc\"\n", QStringLiteral("\n")),
              (QStringList{"a", "\"b\nc\""}));
    EXPECT_EQ(T::divideStringWithLineEnd(u"a\nb", QString()), (QStringList{"a\nb"}));
    EXPECT_EQ(T::divideStringWithDelimiter(u"\"a,b\",c,", QStringLiteral(",")),
              (QStringList{"a,b", "c", ""}));
    EXPECT_EQ(T::divideStringWithDelimiter(u"\"x\",\"\"", QStringLiteral(",")),
              (QStringList{"x", ""}));
    EXPECT_EQ(T::divideStringWithDelimiter(u"\"a,b\"", QString()), (QStringList{"\"a,b\""}));
    EXPECT_EQ(T::determineLineEndDelimiter(u"\"x\ny\"\rz\n", T::lineEndCandidates()), str("\r"));
    EXPECT_EQ(T::determineLineEndDelimiter(u"abc", T::lineEndCandidates()), str("\n"));

    CADelimitedText table(QByteArray("a,b"));
    EXPECT_EQ(table.determineDelimiter(u"p;q\tr", T::delimiterCandidates()), str(";"));
    EXPECT_EQ(*table.delimiter(), str(";"));
    EXPECT_EQ(table.determineDelimiter(u"pqr", T::delimiterCandidates()), str(""));
    EXPECT_EQ(*table.delimiter(), str(""));
}

TEST(DelimitedText, ByteSplittingAgreesWithTheDecodedText)
{
    // UTF-8 is cut as bytes; UTF-16 is decoded first and cut as text. Both must give one table.
    QRandomGenerator random(20261218);
    const char *pieces[] = {"\"", ",", ";", "\t", "\r", "\n", "\r\n", " ", "a", "\xC3\xA9",
                            "\xF0\x9F\x98\x80", "first name", "last name", "street"};
    const auto compare = [](const CADelimitedText &bytes, const CADelimitedText &text) {
        EXPECT_EQ(show(bytes.lineField()), show(text.lineField()));
        EXPECT_EQ(bytes.registry(), text.registry());
        EXPECT_EQ(bytes.hasHeader(), text.hasHeader());
        EXPECT_EQ(bytes.delimiter(), text.delimiter());
        EXPECT_EQ(bytes.numberOfParagraphs(), text.numberOfParagraphs());
        EXPECT_EQ(bytes.cutFields(), text.cutFields());
    };
    for (int round = 0; round < 300; ++round) {
        QByteArray data;
        const int count = int(random.bounded(60));
        for (int i = 0; i < count; ++i) {
            data.append(pieces[random.bounded(int(std::size(pieces)))]);
        }
        if (round % 50 == 0) {
            data.append(QByteArray(CADelimitedText::kMaxFieldLength + 3, 'x'));
        }
        SCOPED_TRACE(data.toStdString());
        const QByteArray utf16 =
            QByteArray("\xFF\xFE") +
            TextEncoding::encode(QString::fromUtf8(data), TextEncoding::UTF16LittleEndian);
        CADelimitedText bytes(data);
        CADelimitedText text(utf16);
        ASSERT_EQ(bytes.encoding(), TextEncoding::UTF8);
        compare(bytes, text);
        for (const char *delimiter : {";", "", "\n", "\xC2\xA6"}) {
            bytes.setDelimiter(QString::fromUtf8(delimiter));
            text.setDelimiter(QString::fromUtf8(delimiter));
            compare(bytes, text);
        }
    }
}

TEST(DelimitedText, RecordsOneByOneAtTheEdgesOfQuotesLineEndsAndEncodings)
{
    // The command line reads a table record by record: the first lines are decoded whole to
    // find the delimiter and the header, the rows below them are cut from the bytes. The
    // window's import reads the table whole. Each case gives the records below the header with
    // the line each starts on, read once right below the header and once below six more rows,
    // and the whole table must hold the same records.
    const QString longField(CADelimitedText::kMaxFieldLength + 5, u'x');
    const QString beforePair(CADelimitedText::kMaxFieldLength - 1, u'y');
    const QByteArray comma = "First Name,Last Name";
    struct Case {
        const char *name;
        QByteArray header; // with its line end
        QByteArray rows;
        const char *expected; // "line: [field]…", records joined by " | "
        qsizetype cut = 0;
        bool utf16 = false;
    };
    const Case cases[] = {
        {"quote at the first byte", comma + "\n", "\"Ann\",Lee\n", "2: [Ann] [Lee]"},
        {"quote at the last byte", comma + "\n", "Ann,\"Lee\"\n", "2: [Ann] [Lee]"},
        {"CR LF", comma + "\r\n", "Ann,Lee\r\nBob,Roe\r\n", "2: [Ann] [Lee] | 3: [Bob] [Roe]"},
        {"CR alone, the last row without a line end", comma + "\r", "Ann,Lee\rBob,Roe",
         "2: [Ann] [Lee] | 3: [Bob] [Roe]"},
        {"fields of quotes only", comma + "\n", "\"\",Lee\n\"\"\"\",\" \"\n",
         "2: [] [Lee] | 3: [\"\"] [ ]"},
        {"quotes inside a field", comma + "\n", "A\"n\"n,Lee\n", "2: [A\"n\"n] [Lee]"},
        {"delimiters at the first and last byte, rows with and without quotes", comma + "\n",
         ",Lee,\nAnn,\n\"Bo\",\n;,\"\"\n", "2: [] [Lee] [] | 3: [Ann] [] | 4: [Bo] [] | 5: [;] []"},
        {"the last row without a line end", comma + "\n", "Ann,Lee", "2: [Ann] [Lee]"},
        {"a byte-order mark", "\xEF\xBB\xBF" + comma + "\n", "Ann,Lee\n", "2: [Ann] [Lee]"},
        {"ISO Latin 1 in a row without quotes", comma + "\n", "J\xFCrgen,Roe\n",
         "2: [J\xC3\xBCrgen] [Roe]"},
        {"a line feed inside quotes", comma + "\n", "\"Ann\nMarie\",Lee\nBob,Roe\n",
         "2: [Ann\\nMarie] [Lee] | 4: [Bob] [Roe]"},
        {"CR LF inside quotes counts once", comma + "\r\n",
         "\"Ann\r\nMarie\",Lee\r\nBob,\"R\ro\ne\"\r\nCy,Do\r\n",
         "2: [Ann\\r\\nMarie] [Lee] | 4: [Bob] [R\\ro\\ne] | 7: [Cy] [Do]"},
        {"blank lines and a row of delimiters", comma + "\n", "\n\nAnn,Lee\n,\n\nBob,Roe\n\n",
         "4: [Ann] [Lee] | 7: [Bob] [Roe]"},
        {"tabs, a comma inside quotes", "First Name\tLast Name\n", "Ann\t\"Lee, Jr.\"\n",
         "2: [Ann] [Lee, Jr.]"},
        {"a quote left open", comma + "\n", "Ann,\"Lee\nBob,Roe\n",
         "2: [Ann] [\"Lee\\nBob,Roe\\n]"},
        {"the end-of-file mark", comma + "\n", "Ann,Lee\n\x1a\x1a", "2: [Ann] [Lee]"},
        {"UTF-16 with a mark", comma + "\r\n", "Zo\xC3\xAB,Lee\r\nBob,Roe",
         "2: [Zo\xC3\xAB] [Lee] | 3: [Bob] [Roe]", 0, true},
        {"a field above the longest kept", comma + "\n", longField.toUtf8() + ",Lee\n",
         "2: [<longest>] [Lee]", 1},
        {"no cut between the halves of a pair", comma + "\n",
         beforePair.toUtf8() + "\xF0\x9F\x98\x80" + ",Lee\n", "2: [<pair cut>] [Lee]", 1},
    };
    const QStringList filler{QStringLiteral("Pat"), QStringLiteral("Doe")};
    for (const Case &c : cases) {
        for (const qsizetype fillers : {0, 6}) {
            SCOPED_TRACE(std::string(c.name) + (fillers ? " (below the first lines)" : ""));
            const QByteArray lineEnd = c.header.endsWith("\r\n") ? "\r\n"
                                       : c.header.endsWith('\r') ? "\r"
                                                                 : "\n";
            const QByteArray row = c.header.contains('\t') ? "Pat\tDoe" : "Pat,Doe";
            QByteArray data = c.header;
            for (qsizetype i = 0; i < fillers; ++i) {
                data += row + lineEnd;
            }
            data += c.rows;
            if (c.utf16) {
                data = "\xFF\xFE" + TextEncoding::encode(QString::fromUtf8(data),
                                                         TextEncoding::UTF16LittleEndian);
            }
            QStringList got;
            Records records;
            const CADelimitedText::Records read = CADelimitedText::readRecords(
                data, [&](QStringList &record, qsizetype line, const Registry &registry) {
                    EXPECT_EQ(registry.value(QStringLiteral("lastname"), -1), 1);
                    records.append(record);
                    if (record == filler) {
                        return;
                    }
                    QString shown = QString::fromStdString(show({record}));
                    shown.replace(longField.left(CADelimitedText::kMaxFieldLength),
                                  QStringLiteral("<longest>"));
                    shown.replace(beforePair, QStringLiteral("<pair cut>"));
                    got.append(QStringLiteral("%1: %2").arg(line - fillers).arg(shown));
                });
            EXPECT_EQ(got.join(QStringLiteral(" | ")).toStdString(), c.expected);
            EXPECT_EQ(read.cutFields, c.cut);
            EXPECT_EQ(read.header.size(), 2);
            const CADelimitedText table(data);
            EXPECT_EQ(show(table.personData()), show(records));
            EXPECT_EQ(table.cutFields(), c.cut);
        }
    }
}

TEST(DelimitedText, BadInputNeverBreaksTheTable)
{
    // Random mixes of the characters that matter, and random bytes.
    QRandomGenerator random(20240517);
    const char alphabet[] = "\"\"\",,;\t\r\n\n ab\xC3\xFF";
    for (int round = 0; round < 400; ++round) {
        QByteArray data;
        const int length = int(random.bounded(200));
        for (int i = 0; i < length; ++i) {
            data.append(round % 4 == 0 ? char(random.bounded(256))
                                       : alphabet[random.bounded(int(sizeof alphabet) - 1)]);
        }
        CADelimitedText table(data);
        for (const QStringList &record : table.lineField()) {
            EXPECT_TRUE(std::any_of(record.begin(), record.end(),
                                    [](const QString &f) { return !f.isEmpty(); }));
        }
        EXPECT_LE(table.recordsCount(), table.lineField().size());
        EXPECT_GE(table.numberOfParagraphs(), 1);
        table.setDelimiter(QStringLiteral("\""));
        table.setEncoding(TextEncoding::Unicode);
        (void)table.dataForLine(0, 0);
        (void)table.headerForField(0);
    }

    // Data above the limit is not read at all.
    QByteArray huge(CADelimitedText::kMaxDataSize + 1, 'a');
    huge[1] = ',';
    huge[10] = '\n';
    const CADelimitedText tooLarge(huge);
    EXPECT_EQ(tooLarge.recordsCount(), 0);
    EXPECT_TRUE(tooLarge.lineField().isEmpty());
}

} // namespace
