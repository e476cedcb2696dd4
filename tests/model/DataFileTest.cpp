// The data-file options and the reader that turns a data file into one value per line.
#include "FTOpenFileDataOptions.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using lw::FTOpenFileDataOptions;
using lw::readDataFromFile;
using lw::TextEncoding;

namespace {

class DataFileTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("data.txt"))
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path;
    }

    QTemporaryDir m_dir;
};

TEST(DataFileOptionsTest, DefaultsAndGivenValues)
{
    const FTOpenFileDataOptions defaults;
    EXPECT_TRUE(defaults.file().isEmpty());
    EXPECT_TRUE(defaults.delimiter().isEmpty());
    EXPECT_EQ(defaults.column(), 0u);
    EXPECT_EQ(defaults.encoding(), 4u);
    EXPECT_FALSE(defaults.skipFirstRow());

    QString file = QStringLiteral("/tmp/a.txt");
    QString delimiter = QStringLiteral(";");
    const FTOpenFileDataOptions given(file, delimiter, 3, TextEncoding::MacOSRoman, true);
    file = QStringLiteral("changed");
    delimiter = QStringLiteral(",");
    EXPECT_EQ(given.file(), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(given.delimiter(), QStringLiteral(";"));
    EXPECT_EQ(given.column(), 3u);
    EXPECT_EQ(given.encoding(), 30u);
    EXPECT_TRUE(given.skipFirstRow());
}

TEST_F(DataFileTest, LineRules)
{
    struct Case {
        const char *name;
        QByteArray text;
        const char *delimiter;
        unsigned int column;
        bool skipFirstRow;
        QStringList expected;
    };
    const Case cases[] = {
        {"LF and CR LF", "a\nb\r\nc", "", 0, false, {"a", "b", "c"}},
        {"every break character",
         "a\vb\fc\rd\xC2\x85"
         "e\n",
         "",
         0,
         false,
         {"a", "b", "c", "d", "e"}},
        {"empty lines vanish", "a\n\n\nb", "", 0, false, {"a", "b"}},
        {"leading break gives an empty first value", "\n\na\nb\n", "", 0, false, {"", "a", "b"}},
        {"trailing breaks add nothing", "a\r\n\r\n", "", 0, false, {"a"}},
        {"empty file", "", "", 0, false, {}},
        {"empty file, skip first row", "", "", 0, true, {}},
        {"only breaks", "\n\r\n", "", 0, false, {""}},
        {"line separators are not breaks",
         "a\xE2\x80\xA8"
         "b",
         "",
         0,
         false,
         {QString::fromUtf8("a\xE2\x80\xA8"
                            "b")}},
        {"column 2", "x;y;z", ";", 2, false, {"y"}},
        {"column 3 is the last field", "x;y;z", ";", 3, false, {"z"}},
        {"column beyond the fields", "x;y;z", ";", 4, false, {""}},
        {"column with empty delimiter is the whole line", "x;y;z", "", 1, false, {"x;y;z"}},
        {"column 0 is the whole line", "x;y;z", ";", 0, false, {"x;y;z"}},
        {"empty field between delimiters", "x;;z", ";", 2, false, {""}},
        {"short line still counts", "a,b\nc\nd,e", ",", 2, false, {"b", "", "e"}},
        {"multi-character delimiter", "a::b::c", "::", 2, false, {"b"}},
        {"no quoting and no trimming", "\"a,b\", c ,d", ",", 2, false, {"b\""}},
        {"blanks kept", "  one  \n two", "", 0, false, {"  one  ", " two"}},
        {"tab delimiter", "n\tv\nm\tw", "\t", 2, false, {"v", "w"}},
        {"skip header", "Name\nAnn\nBob\n", "", 0, true, {"Ann", "Bob"}},
        {"skip header with columns", "id;name\n1;Ann\n2;Bob", ";", 2, true, {"Ann", "Bob"}},
        {"skip an empty first value", "\nAnn", "", 0, true, {"Ann"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FTOpenFileDataOptions options(write(c.text), QString::fromUtf8(c.delimiter), c.column,
                                            TextEncoding::UTF8, c.skipFirstRow);
        const std::optional<QStringList> values = readDataFromFile(&options);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(*values, c.expected);
    }
}

TEST_F(DataFileTest, Encodings)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        quint32 encoding;
        QStringList expected;
    };
    const Case cases[] = {
        {"UTF-8",
         "caf\xC3\xA9\nna\xC3\xAF"
         "ve",
         TextEncoding::UTF8,
         {"café", "naïve"}},
        {"UTF-8 with byte-order mark",
         "\xEF\xBB\xBF"
         "a\nb",
         TextEncoding::UTF8,
         {"a", "b"}},
        {"Mac OS Roman", "caf\x8E\n\xDB", TextEncoding::MacOSRoman, {"café", "€"}},
        {"Latin-1", "caf\xE9\n\xFC", TextEncoding::ISOLatin1, {"café", "ü"}},
        {"Windows-1252",
         "\x80"
         "5",
         TextEncoding::WindowsCP1252,
         {"€5"}},
        {"Shift JIS", "\x93\xFA\x96\x7B\n\x82\xA0", TextEncoding::ShiftJIS, {"日本", "あ"}},
        {"UTF-16 with byte-order mark",
         QByteArray("\xFF\xFE"
                    "a\0\n\0b\0",
                    8),
         TextEncoding::Unicode,
         {"a", "b"}},
        {"NEL inside Latin-1 is a break",
         "a\x85"
         "b",
         TextEncoding::ISOLatin1,
         {"a", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FTOpenFileDataOptions options(write(c.bytes), QString(), 0, c.encoding, false);
        const std::optional<QStringList> values = readDataFromFile(&options);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(*values, c.expected);
    }
}

TEST_F(DataFileTest, NoFileAnswersNothing)
{
    EXPECT_FALSE(readDataFromFile(nullptr).has_value());
    const FTOpenFileDataOptions noFile;
    EXPECT_FALSE(readDataFromFile(&noFile).has_value());
}

TEST_F(DataFileTest, UnreadableFilesGiveAnEmptyList)
{
    struct Case {
        const char *name;
        QString path;
        quint32 encoding;
    };
    const QString binary =
        write(QByteArray("\x89PNG\r\n\x1A\n\xFF\xFE\xC0\x80\0\0", 14), QStringLiteral("image.png"));
    const QString text = write("a\nb", QStringLiteral("text.txt"));
    const Case cases[] = {
        {"missing file", m_dir.filePath(QStringLiteral("missing.txt")), TextEncoding::UTF8},
        {"a folder", m_dir.path(), TextEncoding::UTF8},
        {"a device", QStringLiteral("/dev/zero"), TextEncoding::UTF8},
        {"binary data as UTF-8", binary, TextEncoding::UTF8},
        {"unsupported encoding", text, 0x12345u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FTOpenFileDataOptions options(c.path, QString(), 0, c.encoding, false);
        const std::optional<QStringList> values = readDataFromFile(&options);
        ASSERT_TRUE(values.has_value());
        EXPECT_TRUE(values->isEmpty());
    }
}

TEST_F(DataFileTest, FileWithoutReadPermissionGivesAnEmptyList)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const QString path = write("secret\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const FTOpenFileDataOptions options(path, QString(), 0, TextEncoding::UTF8, false);
    const std::optional<QStringList> values = readDataFromFile(&options);
    ASSERT_TRUE(values.has_value());
    EXPECT_TRUE(values->isEmpty());
}

TEST_F(DataFileTest, ManyLinesInOnePass)
{
    QByteArray bytes;
    for (int i = 0; i < 25000; ++i) {
        bytes += "row" + QByteArray::number(i) + ";" + QByteArray::number(i * 2) + "\r\n";
    }
    const FTOpenFileDataOptions options(write(bytes), QStringLiteral(";"), 2, TextEncoding::UTF8,
                                        true);
    const std::optional<QStringList> values = readDataFromFile(&options);
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 24999);
    EXPECT_EQ(values->first(), QStringLiteral("2"));
    EXPECT_EQ(values->last(), QStringLiteral("49998"));
}

} // namespace
