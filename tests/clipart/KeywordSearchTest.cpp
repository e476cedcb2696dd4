// The keyword index: the prefix query, the document path rule, exact-then-prefix search and
// the failures that must give empty results.

#include "CCSwishIndexer.h"
#include "ClipArtCollection.h"
#include "ClipArtTestSupport.h"
#include "PictureItem.h"

#include "../layouts/WarningCatcher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

using namespace lw;

namespace {

QStringList namesKeywordSearch(const QList<QVariantMap> &items)
{
    QStringList out;
    for (const QVariantMap &item : items) {
        out.append(item.value(QStringLiteral("name")).toString());
    }
    return out;
}

// A word of two or more characters gets a star, and the typed text goes into a closing "not"
// clause. The query therefore finds longer words and leaves out what an exact search finds: "red
// car" asks for red* and car* but not for documents matching "red car" itself. A star already
// typed is not doubled.
TEST(CCSwishIndexer, TokenizeQuery)
{
    // Views, not pointers: GCC 12 may lay u"" over a narrow "\0" at an odd address, and
    // QString::fromUtf16 without a length then reads past it.
    const struct {
        std::u16string_view typed;
        std::u16string_view query;
    } cases[] = {
        {u"red car", u"red* car* not (red car)"},
        {u"ox", u"ox* not (ox)"},                    // two letters find longer words
        {u"bird*", u"bird* not (bird*)"},
        {u"", u" not ()"},                           // only the "not" clause
        {u"a to ox", u"a to* ox* not (a to ox)"},    // single letters stay exact
        {u"café", u"café* not (café)"},              // four characters, one of them accented
        {u"red  car", u"red*  car* not (red  car)"}, // split at single spaces
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed.data(), qsizetype(c.typed.size()));
        EXPECT_EQ(CCSwishIndexer::tokenizeQuery(typed),
                  QString::fromUtf16(c.query.data(), qsizetype(c.query.size())))
            << typed.toStdString();
    }
}

// The text is split at commas: the first field is the path, whose last component is the name, the
// second is the hint, and later fields are ignored. A trailing comma gives an empty hint, which
// differs from no comma, where the name stands in.
TEST(CCSwishIndexer, ItemForIndexedPath)
{
    const struct {
        const char *path, *name, *hint;
    } cases[] = {
        {"Animals/bird.pdf,Bird", "bird.pdf", "Bird"},
        {"bird.pdf", "bird.pdf", "bird.pdf"}, // no comma: the hint is the name
        {"/a/b/c d.jpg,Two words,extra", "c d.jpg", "Two words"},
        {"x.pdf,", "x.pdf", ""},
        {"dir/x.pdf,,later", "x.pdf", ""},
    };
    for (const auto &c : cases) {
        const QVariantMap item = CCSwishIndexer::itemForIndexedPath(QString::fromUtf8(c.path));
        EXPECT_EQ(item.value(QStringLiteral("name")).toString(), QString::fromUtf8(c.name))
            << c.path;
        EXPECT_EQ(item.value(QStringLiteral("hint")).toString(), QString::fromUtf8(c.hint))
            << c.path;
    }
}

// A hint wins when it is not empty. Otherwise the folder and the last extension come off, so
// "Animals/old.bird.jpg" gives "old.bird".
TEST(PictureItem, CaptionIsTheHintOrTheNameWithoutExtension)
{
    const struct {
        const char *name, *hint, *caption;
    } cases[] = {
        {"bird.pdf", "Bird", "Bird"},
        {"bird.pdf", "", "bird"},
        {"Animals/old.bird.jpg", "", "old.bird"},
        {"noextension", "", "noextension"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PictureItem::caption(
                      PictureItem::make(QString::fromUtf8(c.name), QString::fromUtf8(c.hint))),
                  QString::fromUtf8(c.caption))
            << c.name;
    }
}

// Each test gets a new fixture, and so its own temporary folder and a freshly built index. When an
// assertion in SetUp() fails, googletest skips the test body. The folder is deleted with the
// fixture.
class KeywordSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder name with spaces: the index list quotes the path.
        m_index = m_dir.filePath(QStringLiteral("Clip Art/clipart.idx"));
        // "bird" is a word of its own in five documents, while "birdhouse" and "birdseed" merely
        // start with it. "Food/apple.pdf" has no comma, so its name serves as the hint.
        ASSERT_TRUE(lwtest::buildKeywordIndex(
            m_index, {
                         {QStringLiteral("Animals/robin.pdf,Robin"), QStringLiteral("bird robin")},
                         {QStringLiteral("Animals/eagle.jpg,eagle"), QStringLiteral("bird eagle")},
                         {QStringLiteral("Animals/owl.hpi,Owl"), QStringLiteral("bird owl night")},
                         {QStringLiteral("Animals/crow.png,Crow"), QStringLiteral("bird crow")},
                         {QStringLiteral("Animals/Bluebird.pdf,bluebird"), QStringLiteral("bird")},
                         {QStringLiteral("House/birdhouse.pdf,Birdhouse"),
                          QStringLiteral("birdhouse garden")},
                         {QStringLiteral("Food/birdseed.jpg,Seed"), QStringLiteral("birdseed")},
                         {QStringLiteral("Food/apple.pdf"), QStringLiteral("apple fruit")},
                         {QStringLiteral("Food/oxo.jpg,Oxo"), QStringLiteral("oxo stock")},
                     }));
    }

    ClipArtFiles files() const
    {
        ClipArtFiles f;
        f.keywordIndex = m_index;
        return f;
    }

    QTemporaryDir m_dir;
    QString m_index;
};

TEST_F(KeywordSearch, ExactMatchesComeFirstThenPrefixMatches)
{
    ClipArtCollection collection(files());
    ASSERT_TRUE(collection.hasKeywordIndex());
    const struct {
        const char *typed;
        QStringList expected;
    } cases[] = {
        // Each list by extension rank (hpi, jpg, pdf, others), then hint ignoring case.
        {"bird",
         {"owl.hpi", "eagle.jpg", "Bluebird.pdf", "robin.pdf", "crow.png", // exact
          "birdseed.jpg", "birdhouse.pdf"}},                               // prefix
        {"bir",
         {"owl.hpi", "eagle.jpg", "birdseed.jpg", "birdhouse.pdf", "Bluebird.pdf", "robin.pdf",
          "crow.png"}},
        {"apple", {"apple.pdf"}},
        {"ox", {"oxo.jpg"}}, // two letters: the longer word
        {"o", {}},           // one letter: exact only
        {"", {}},       // both queries are refused by the library
        {"café", {}},   // no ASCII form
        {"bird (", {}}, // unbalanced parenthesis
    };
    // For "bird" the exact group stays in front: crow.png, of the lowest rank, still precedes
    // birdseed.jpg from the prefix group. Nothing matches "bir" exactly, so all seven come ranked
    // together. "o" begins both "oxo" and "owl" but is not widened. Among equal extensions the
    // hint "bluebird" comes before "Robin", which a case-sensitive order would reverse.
    for (const auto &c : cases) {
        EXPECT_EQ(namesKeywordSearch(collection.pathsForKeywords({QString::fromUtf8(c.typed)})), c.expected)
            << c.typed;
    }
    EXPECT_TRUE(collection.pathsForKeywords({}).isEmpty());
}

// Two kinds of empty answer are kept apart: a query that ran without hits compares equal to an
// empty list, while a refused one tests false. pathsForKeywords() gives its callers an empty list
// for both.
TEST_F(KeywordSearch, QueriesAnswerItemsOrNothing)
{
    auto index = CCSwishIndexer::initWithIndex(m_index);
    ASSERT_TRUE(index);
    const auto apple = index->queryString(QStringLiteral("fruit"));
    ASSERT_TRUE(apple);
    ASSERT_EQ(apple->size(), 1);
    EXPECT_EQ(apple->first().value(QStringLiteral("hint")).toString(), QStringLiteral("apple.pdf"));
    EXPECT_EQ(index->queryString(QStringLiteral("nothing")), QList<QVariantMap>());
    // Refused are characters outside ASCII, an unbalanced parenthesis and a NUL, which would end a
    // C string before "bird" is reached.
    for (const QString &refused :
         {QStringLiteral("caf\u00e9"), QStringLiteral("\u0142ódź"), QStringLiteral("bird\u20ac"),
          QStringLiteral("("), QString(QChar(u'\0')) + QStringLiteral("bird")}) {
        EXPECT_FALSE(index->queryString(refused)) << refused.toStdString();
    }
}

TEST(CCSwishIndexerFailures, MissingOrDamagedIndexGivesNoResults)
{
    QTemporaryDir dir;
    // "garbage.idx" comes with the ".prop" companion that a swish-e index has, so both files are
    // there but neither holds an index; the other two files lack the companion.
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral("garbage.idx")), "not an index"));
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral("garbage.idx.prop")), "nor this"));
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral("empty.idx")), ""));
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral("noprop.idx")), "x"));
    for (const QString &name :
         {QStringLiteral("missing.idx"), QStringLiteral("garbage.idx"), QStringLiteral("empty.idx"),
          QStringLiteral("noprop.idx"), QStringLiteral("a\"quote.idx"), QString()}) {
        lwtest::WarningCatcher catcher;
        // An empty name is passed on as an empty path; filePath() would turn it into a path to the
        // folder.
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        EXPECT_FALSE(CCSwishIndexer::initWithIndex(path)) << name.toStdString();
        // last() needs a list that is not empty. Other messages may come before the closing one,
        // so just the last is compared.
        ASSERT_FALSE(catcher.warnings().isEmpty());
        EXPECT_EQ(catcher.warnings().last(),
                  QStringLiteral("Error loading index at '\"%1\"'").arg(path));

        ClipArtFiles files;
        files.keywordIndex = path;
        // A collection over the same path can still be made; it reports no index and answers the
        // search with an empty list.
        ClipArtCollection collection(files);
        EXPECT_FALSE(collection.hasKeywordIndex());
        EXPECT_TRUE(collection.pathsForKeywords({QStringLiteral("bird")}).isEmpty());
    }
}

} // namespace
