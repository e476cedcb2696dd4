// Spelling through hunspell: the system's American English dictionary for real words, small
// dictionaries written here for the encoding path and for which files a language may name.

#include "SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

using namespace lw;

namespace lw {
// Readable failures: ranges as {location, length}.
static void PrintTo(const AttributedString::Range &range, std::ostream *os)
{
    *os << '{' << range.location << ", " << range.length << '}';
}
} // namespace lw

namespace {

using Range = SpellChecker::Range;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SystemDictionary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // scripts/setup installs hunspell-en-us; without it these checks say nothing.
        ASSERT_TRUE(checker.hasDictionary()) << "hunspell-en-us is not installed";
    }
    SpellChecker checker{QStringLiteral("en_US")};
};

} // namespace

TEST_F(SystemDictionary, FindsTheFirstMisspelledWordFromAPosition)
{
    struct Case {
        // A view, not a pointer: GCC 12 may lay u"" over a narrow "\0" at an odd address, and
        // QString::fromUtf16 without a length then reads past it.
        std::u16string_view text;
        qsizetype from;
        std::optional<Range> expected;
    };
    const Case cases[] = {
        {u"The quick brown fox", 0, std::nullopt},
        {u"Hello wrld and frend", 0, Range{6, 4}},
        {u"Hello wrld and frend", 7, Range{15, 5}}, // a word begun before `from` is skipped
        {u"Hello wrld and frend", 16, std::nullopt},
        {u"Hello wrld", -3, Range{6, 4}},
        {u"Hello wrld", 100, std::nullopt},
        // Numbers, house numbers and ordinals are not words to check.
        {u"Apt 4B, 2nd floor, 95014 Springfield", 0, std::nullopt},
        {u"don\u2019t can't", 0, std::nullopt},
        // Ranges count UTF-16 units: the emoji takes two.
        {u"\U0001F600 wrld", 0, Range{3, 4}},
        {u"", 0, std::nullopt},
        // Words of another script belong to a language this dictionary cannot judge: Arabic
        // and Greek are left alone, an English slip beside them is still found.
        {u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", 0, std::nullopt},
        {u"\u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", 0, std::nullopt},
        {u"\u0645\u0631\u062D\u0628\u0627 wrld", 0, Range{6, 4}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text.data(), qsizetype(c.text.size()));
        SCOPED_TRACE(text.toStdString() + " from " + std::to_string(c.from));
        EXPECT_EQ(checker.firstMisspelledWord(text, c.from), c.expected);
        if (c.from == 0) {
            EXPECT_EQ(checker.hasMisspelling(text), c.expected.has_value());
        }
    }
}

TEST_F(SystemDictionary, ListsEveryMisspellingAndProposesCorrections)
{
    const QString text = QStringLiteral("Teh cat sat on teh mat\nwith a frend.");
    EXPECT_EQ(checker.misspelledWords(text),
              (QList<Range>{Range{0, 3}, Range{15, 3}, Range{30, 5}}));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("frend")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("friend")));
    EXPECT_TRUE(checker.suggestions(QStringLiteral("frend")).contains(QStringLiteral("friend")));
}

TEST(SpellChecker, WithoutADictionaryNothingIsMisspelled)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SpellChecker checkers[] = {
        SpellChecker(QStringLiteral("xx_NONE")),
        SpellChecker(QStringLiteral("en_US"), folder.path()),
    };
    for (const SpellChecker &checker : checkers) {
        EXPECT_FALSE(checker.hasDictionary());
        EXPECT_FALSE(checker.hasMisspelling(QStringLiteral("Teh wrld")));
        EXPECT_EQ(checker.firstMisspelledWord(QStringLiteral("Teh wrld")), std::nullopt);
        EXPECT_TRUE(checker.misspelledWords(QStringLiteral("Teh wrld")).isEmpty());
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("wrld")));
        EXPECT_TRUE(checker.suggestions(QStringLiteral("wrld")).isEmpty());
    }
}

TEST(SpellChecker, LanguageNamesCannotReachOtherFiles)
{
    // A full dictionary lies in a subfolder and beside the folder; no language name reaches it.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("dicts"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    const QByteArray aff = "SET UTF-8\n";
    const QByteArray dic = "1\nhello\n";
    for (const QString &base : {folder + QStringLiteral("/sub/xx"), root.filePath(QStringLiteral("yy")),
                                folder + QStringLiteral("/a.b"), folder + QStringLiteral("/ok-1_A")}) {
        writeFile(base + QStringLiteral(".aff"), aff);
        writeFile(base + QStringLiteral(".dic"), dic);
    }
    // Only one of each pair: not a dictionary.
    writeFile(folder + QStringLiteral("/half.dic"), dic);

    for (const QString &language :
         {QStringLiteral("sub/xx"), QStringLiteral("../yy"), QStringLiteral("a.b"),
          QStringLiteral("/etc/passwd"), QStringLiteral("en US"), QString(),
          QStringLiteral("half"), QString(65, QLatin1Char('a'))}) {
        SCOPED_TRACE(language.toStdString());
        const SpellChecker checker(language, folder);
        EXPECT_FALSE(checker.hasDictionary());
        EXPECT_FALSE(checker.hasMisspelling(QStringLiteral("hello wrld")));
    }
    EXPECT_FALSE(SpellChecker::isValidLanguage(QStringLiteral("en_US\u00e9")));
    EXPECT_TRUE(SpellChecker::isValidLanguage(QStringLiteral("ok-1_A")));

    const SpellChecker ok(QStringLiteral("ok-1_A"), folder);
    ASSERT_TRUE(ok.hasDictionary());
    EXPECT_EQ(ok.firstMisspelledWord(QStringLiteral("hello wrld")), (Range{6, 4}));
    EXPECT_EQ(SpellChecker::availableLanguages(folder), QStringList{QStringLiteral("ok-1_A")});
}

TEST(SpellChecker, SpeaksTheDictionarysOwnEncoding)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeFile(folder.filePath(QStringLiteral("xx_LATIN.aff")),
              QByteArray("SET ISO8859-1\nTRY ") + QStringLiteral("\u00e9\u00efaeioun").toLatin1() +
                  "\n");
    writeFile(folder.filePath(QStringLiteral("xx_LATIN.dic")),
              QStringLiteral("2\ncaf\u00e9\nna\u00efve\n").toLatin1());
    const SpellChecker checker(QStringLiteral("xx_LATIN"), folder.path());
    ASSERT_TRUE(checker.hasDictionary());

    EXPECT_TRUE(checker.isCorrect(QStringLiteral("caf\u00e9")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("na\u00efve")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("cafe")));
    // A character the encoding lacks is never taken for "?" and matched.
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("caf\u4e2d")));
    EXPECT_EQ(checker.firstMisspelledWord(QStringLiteral("na\u00efve cafe caf\u00e9")),
              (Range{6, 4}));
    EXPECT_TRUE(checker.suggestions(QStringLiteral("cafe")).contains(QStringLiteral("caf\u00e9")));
}

TEST(SpellChecker, SharedCheckerUsesTheSystemDictionary)
{
    // The tests run in en_US.
    EXPECT_EQ(SpellChecker::preferredLanguage(), QStringLiteral("en_US"));
    EXPECT_EQ(&SpellChecker::shared(), &SpellChecker::shared());
    EXPECT_TRUE(SpellChecker::shared().hasMisspelling(QStringLiteral("Mispeled")));
    EXPECT_TRUE(SpellChecker::availableLanguages().contains(QStringLiteral("en_US")));
}

TEST_F(SystemDictionary, IgnoredWordsPassForThisCheckerOnlyAndLearntWordsAreKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("words/LearnedWords.txt"));
    checker.setPersonalWordList(list);

    EXPECT_TRUE(checker.hasMisspelling(QStringLiteral("Zorbleck waved")));
    EXPECT_TRUE(checker.ignoreWord(QStringLiteral("Zorbleck")));
    EXPECT_FALSE(checker.hasMisspelling(QStringLiteral("Zorbleck waved")));
    EXPECT_FALSE(QFile::exists(list)); // ignoring writes nothing

    EXPECT_TRUE(checker.learnWord(QStringLiteral("Quarnix")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Quarnix")));
    // A new checker reading the same list accepts the learnt word, not the ignored one.
    SpellChecker later{QStringLiteral("en_US")};
    later.setPersonalWordList(list);
    EXPECT_TRUE(later.isCorrect(QStringLiteral("Quarnix")));
    EXPECT_FALSE(later.isCorrect(QStringLiteral("Zorbleck")));

    // Words that would break the list's lines are refused.
    for (const QString &bad : {QString(), QStringLiteral(" "), QStringLiteral("two\nlines"),
                               QStringLiteral("tab\tword")}) {
        EXPECT_FALSE(checker.learnWord(bad)) << bad.toStdString();
    }
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Quarnix\n"));
}
