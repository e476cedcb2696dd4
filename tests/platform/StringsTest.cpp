#include "Strings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using lw::Strings;

namespace {

// Points the resources folder at a temporary one (or the shipped one) and puts the locale and
// the environment back afterwards.
class StringsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedResources = qgetenv("LABELWRIGHT_RESOURCES");
        m_hadResources = qEnvironmentVariableIsSet("LABELWRIGHT_RESOURCES");
        ASSERT_TRUE(m_dir.isValid());
        qputenv("LABELWRIGHT_RESOURCES", m_dir.path().toUtf8());
        Strings::reload();
    }

    void TearDown() override
    {
        if (m_hadResources) {
            qputenv("LABELWRIGHT_RESOURCES", m_savedResources);
        } else {
            qunsetenv("LABELWRIGHT_RESOURCES");
        }
        QLocale::setDefault(m_savedLocale);
        Strings::reload();
    }

    void writeTable(const QString &language, const QString &table, const QByteArray &contents)
    {
        const QString dir = m_dir.path() + QStringLiteral("/strings/") + language;
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(dir + QLatin1Char('/') + table + QStringLiteral(".strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir m_dir;
    QByteArray m_savedResources;
    bool m_hadResources = false;
    QLocale m_savedLocale;
};

} // namespace

TEST(StringsParseTest, EntriesEscapesAndComments)
{
    const QByteArray file = R"(/* A header comment
   over two lines with "quotes" = "inside"; */
"plain" = "Plain text";
// a line comment
"escapes" = "say \"hi\"\\ \n\tend";   // trailing comment
"unicode" = "\U00e9\u20AC\UD83D\UDE00";
"octal" = "\101\102";
bareKey = bare.value-1;
"own";
"multi
line" /* between */ = /* tokens */ "value";
"dup" = "first";
"dup" = "second";
"utf8" = "Grüße ☎";
)";
    QStringList problems;
    const QHash<QString, QString> entries = Strings::parse(file, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    const QHash<QString, QString> expected = {
        {QStringLiteral("plain"), QStringLiteral("Plain text")},
        {QStringLiteral("escapes"), QStringLiteral("say \"hi\"\\ \n\tend")},
        {QStringLiteral("unicode"), QStringLiteral("\u00E9\u20AC\U0001F600")},
        {QStringLiteral("octal"), QStringLiteral("AB")},
        {QStringLiteral("bareKey"), QStringLiteral("bare.value-1")},
        {QStringLiteral("own"), QStringLiteral("own")},
        {QStringLiteral("multi\nline"), QStringLiteral("value")},
        {QStringLiteral("dup"), QStringLiteral("second")},
        {QStringLiteral("utf8"), QStringLiteral("Grüße ☎")},
    };
    EXPECT_EQ(entries, expected);
}

TEST(StringsParseTest, MalformedLinesAreSkippedAndTheRestLoads)
{
    const QByteArray file = "\"a\" = \"A\";\n"
                            "\"b\" \"B\";\n" // line 2: no "="
                            "\"c\" = \"C\";\n"
                            "\"d\" = \"D\"\n" // line 4: no ";"
                            "\"e\" = \"E\";\n"
                            "= \"F\";\n"         // line 6: no key
                            "\"g\" = \"\\U\";\n" // line 7: \\U without digits
                            "\"h\" = \"H\";\n"
                            "\"i\" = \"stray quote;\n" // line 9: the quote ends on line 10
                            "\"j\" = \"J\";\n"
                            "\"k\" = \"never closed"; // line 11: runs to the end
    QStringList problems;
    const QHash<QString, QString> entries = Strings::parse(file, &problems);
    EXPECT_EQ(entries.size(), 5) << QStringList(entries.keys()).join(u',').toStdString();
    for (const char *key : {"a", "c", "e", "h", "j"}) {
        EXPECT_EQ(entries.value(QString::fromLatin1(key)), QString::fromLatin1(key).toUpper());
    }
    const QStringList lines = {QStringLiteral("line 2:"), QStringLiteral("line 4:"),
                               QStringLiteral("line 6:"), QStringLiteral("line 7:"),
                               QStringLiteral("line 9:"), QStringLiteral("line 11:")};
    ASSERT_EQ(problems.size(), lines.size()) << problems.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(problems[i].startsWith(lines[i])) << problems[i].toStdString();
    }
}

TEST(StringsParseTest, FileEncodings)
{
    const QString text = QStringLiteral("\"k\" = \"Gr\u00FC\u00DFe \u65E5\";\n");
    QByteArray utf16le("\xFF\xFE");
    utf16le.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray utf16be("\xFE\xFF");
    for (QChar c : text) {
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const QByteArray files[] = {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), utf16le,
                                utf16be};
    for (const QByteArray &file : files) {
        QStringList problems;
        EXPECT_EQ(Strings::parse(file, &problems).value(QStringLiteral("k")),
                  QStringLiteral("Gr\u00FC\u00DFe \u65E5"));
        EXPECT_TRUE(problems.isEmpty());
    }

    QStringList problems;
    Strings::parse(QByteArray("\"k\" = \"\xFF\";"), &problems);
    EXPECT_EQ(problems.size(), 1); // not UTF-8, still read
    Strings::parse(QByteArray("\"k\" = \"v\"; /* never closed"), &problems);
    EXPECT_EQ(problems.size(), 2);
}

TEST(StringsParseTest, DamagedFilesNeverCrash)
{
    const QByteArray valid = "/* c */ \"a\" = \"x\\U00e9\\n\";\n// d\nb = c;\n\"e\";\n";
    QRandomGenerator random(77);
    for (int round = 0; round < 500; ++round) {
        QByteArray damaged = valid;
        for (int cuts = int(random.bounded(1, 4)); cuts > 0; --cuts) {
            const qsizetype at = random.bounded(damaged.size() + 1);
            if (random.bounded(2) == 0 && at < damaged.size()) {
                damaged.remove(at, 1);
            } else {
                damaged.insert(at, char(random.bounded(256)));
            }
        }
        QStringList problems;
        Strings::parse(damaged, &problems);
        Strings::parse(damaged.left(random.bounded(damaged.size() + 1)), &problems);
    }
    SUCCEED();
}

TEST_F(StringsTest, LookupFollowsLanguageThenEnglishThenKey)
{
    writeTable(QStringLiteral("en"), QStringLiteral("cc"),
               "\"Cancel\" = \"Cancel\";\n\"Only English\" = \"English text\";\n");
    writeTable(QStringLiteral("de"), QStringLiteral("cc"), "\"Cancel\" = \"Abbrechen\";\n");
    writeTable(QStringLiteral("de_CH"), QStringLiteral("cc"), "\"Street\" = \"Strasse\";\n");
    writeTable(QStringLiteral("en"), QStringLiteral("vm"), "\"No Name\" = \"Untitled\";\n");
    writeTable(QStringLiteral("en"), QStringLiteral("rz"), "\"tip\" = \"Tool tip\";\n");

    EXPECT_EQ(Strings::cc(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    EXPECT_EQ(Strings::vm(QStringLiteral("No Name")), QStringLiteral("Untitled"));
    EXPECT_EQ(Strings::rz(QStringLiteral("tip")), QStringLiteral("Tool tip"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    Strings::reload();
    struct Case {
        const char *key;
        const char *expected;
    };
    const Case cases[] = {
        {"Street", "Strasse"},            // de_CH
        {"Cancel", "Abbrechen"},          // de
        {"Only English", "English text"}, // en
        {"Missing Key", "Missing Key"},   // the key itself
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Strings::cc(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.key;
    }
    EXPECT_EQ(Strings::lookup(QStringLiteral("cc"), QStringLiteral("Missing"),
                              QStringLiteral("Fallback")),
              QStringLiteral("Fallback"));
    EXPECT_EQ(Strings::lookup(QStringLiteral("nosuchtable"), QStringLiteral("Key")),
              QStringLiteral("Key"));
    EXPECT_EQ(Strings::lookup(QStringLiteral("../en/cc"), QStringLiteral("Cancel")),
              QStringLiteral("Cancel")); // not a table name: nothing is read
}

TEST_F(StringsTest, TablesAreReadOnceUntilReload)
{
    writeTable(QStringLiteral("en"), QStringLiteral("cc"), "\"k\" = \"first\";\n");
    EXPECT_EQ(Strings::cc(QStringLiteral("k")), QStringLiteral("first"));
    writeTable(QStringLiteral("en"), QStringLiteral("cc"), "\"k\" = \"second\";\n");
    EXPECT_EQ(Strings::cc(QStringLiteral("k")), QStringLiteral("first"));
    Strings::reload();
    EXPECT_EQ(Strings::cc(QStringLiteral("k")), QStringLiteral("second"));
}

TEST_F(StringsTest, ConcurrentLookupsAndReloads)
{
    writeTable(QStringLiteral("en"), QStringLiteral("cc"), "\"k\" = \"value\";\n");
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 300; ++i) {
                if (t == 0 && i % 50 == 0) {
                    Strings::reload();
                }
                if (Strings::cc(QStringLiteral("k")) != QStringLiteral("value") ||
                    Strings::vm(QStringLiteral("x")) != QStringLiteral("x")) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(StringsTest, ShippedTablesParseCleanly)
{
    const QString shipped = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../resources"));
    const QStringList tables = {QStringLiteral("cc"), QStringLiteral("vm"), QStringLiteral("rz")};
    for (const QString &table : tables) {
        QFile file(shipped + QStringLiteral("/strings/en/") + table + QStringLiteral(".strings"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << table.toStdString();
        QStringList problems;
        EXPECT_FALSE(Strings::parse(file.readAll(), &problems).isEmpty()) << table.toStdString();
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
    qputenv("LABELWRIGHT_RESOURCES", shipped.toUtf8());
    Strings::reload();
    EXPECT_EQ(Strings::vm(QStringLiteral("CREATE_OBJECT")), QStringLiteral("Create Object"));
    EXPECT_EQ(Strings::vm(QStringLiteral("MOVE_OBJECT")), QStringLiteral("Move"));
    EXPECT_EQ(Strings::vm(QStringLiteral("CHANGE_BOUND")), QStringLiteral("Resize"));
}
