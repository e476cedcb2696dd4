// The keyword tree, the XML word list with its elements, and the keywords per category.

#include "ClipArtCollection.h"
#include "ClipArtTestSupport.h"

#include "../layouts/WarningCatcher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;

namespace {

// An entry as it is stored in a node's "values" list; the tests compare only its name.
QVariantMap item(const char *name)
{
    return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("hint"), QString()}};
}

QStringList namesWordList(const QList<QVariantMap> &items)
{
    QStringList out;
    for (const QVariantMap &i : items) {
        out.append(i.value(QStringLiteral("name")).toString());
    }
    return out;
}

TEST(KeywordTree, DescendsOneCharacterPerLevelAndCollectsChildrenFirst)
{
    // c -> a -> r (car.pdf), a -> t (cat.pdf); "ca" itself holds cab.pdf.
    const QVariantMap car{{QStringLiteral("values"), QVariantList{item("car.pdf")}}};
    const QVariantMap cat{{QStringLiteral("values"), QVariantList{item("cat.pdf")}}};
    // Branches have one-character keys while a node's own entries sit under "values", so a step by
    // a single character cannot land on that list.
    const QVariantMap ca{{QStringLiteral("r"), car},
                         {QStringLiteral("t"), cat},
                         {QStringLiteral("values"), QVariantList{item("cab.pdf")}}};
    const QVariantMap tree{{QStringLiteral("c"), QVariantMap{{QStringLiteral("a"), ca}}},
                           {QStringLiteral("d"), QStringLiteral("not a node")}};
    // For "ca" the branches r and t come first, in the sorted key order of QVariantMap, and the
    // node's own cab.pdf last. The empty keyword stays at the root and so collects the whole tree,
    // where the text under "d" adds nothing.
    const struct {
        const char *keyword;
        QStringList expected;
    } cases[] = {
        {"car", {"car.pdf"}},
        {"ca", {"car.pdf", "cat.pdf", "cab.pdf"}},
        {"", {"car.pdf", "cat.pdf", "cab.pdf"}},
        {"cars", {}},
        {"x", {}},
        {"d", {}}, // a key whose value is no map leads nowhere
    };
    for (const auto &c : cases) {
        const auto found =
            ClipArtCollection::searchWithKeyword(QString::fromUtf8(c.keyword), &tree);
        // A keyword that leads nowhere still gives a list, an empty one. Having no list at all is
        // kept for a missing tree, as the last check shows.
        ASSERT_TRUE(found) << c.keyword;
        EXPECT_EQ(namesWordList(*found), c.expected) << c.keyword;
    }
    EXPECT_FALSE(ClipArtCollection::searchWithKeyword(QStringLiteral("car"), nullptr));
}

TEST(CCArtElement, HaveWord)
{
    CCArtElement element;
    element.searchStr = {QStringLiteral("example"), QStringLiteral("Birdhouse")};
    // Both limits fit half the keyword's length rounded down: 7 gives 3 and 9 gives 4. Case does
    // not matter, and "house" fails although Birdhouse contains it, because only beginnings count.
    const struct {
        const char *typed;
        bool expected;
    } cases[] = {
        {"exa", true},                                          // seven letters need three
        {"ex", false},  {"EXAMPLE", true}, {"examples", false}, // longer than the keyword
        {"bird", true},                                         // nine letters need four
        {"bir", false}, {"house", false},                       // not a beginning
    };
    for (const auto &c : cases) {
        EXPECT_EQ(element.haveWord(QString::fromUtf8(c.typed)), c.expected) << c.typed;
    }
    // An element without keywords matches nothing.
    EXPECT_FALSE(CCArtElement().haveWord(QStringLiteral("a")));
}

TEST(CCArtElement, WordListRecords)
{
    QTemporaryDir dir;
    ClipArtFiles files;
    files.wordList = dir.filePath(QStringLiteral("Clipart.xml"));
    ASSERT_TRUE(lwtest::writeFile(files.wordList, R"(<?xml version="1.0" encoding="UTF-8"?>
<ClipArt>
  <Art>
    <file>owl.pdf</file>
    <CATEGORY>Animals</CATEGORY>
    <Words> bird , night,, owl </Words>
    <Other>ignored</Other>
  </Art>
  <Art/>
  <Art>
    <File>sun.pdf</File>
    <Words></Words>
    <Category>Nature</Category>
  </Art>
  <Art>
    <Words>only words</Words>
  </Art>
</ClipArt>
)"));
    // Tag names match in any case (file and File, CATEGORY and Category) and the unknown Other is
    // skipped. The empty Art gives no element, so four records make three.
    const auto elements = ClipArtCollection(files).parceXML();
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), 3);
    EXPECT_EQ((*elements)[0].fileName, QStringLiteral("owl.pdf"));
    EXPECT_EQ((*elements)[0].category, QStringLiteral("Animals"));
    // The words are split at the commas and trimmed, the empty piece between the two commas is
    // dropped, and the category is added at the end as one more keyword.
    EXPECT_EQ((*elements)[0].searchStr, (QStringList{"bird", "night", "owl", "Animals"}));
    EXPECT_EQ((*elements)[1].fileName, QStringLiteral("sun.pdf"));
    EXPECT_TRUE((*elements)[1].searchStr.isEmpty()); // no keywords: the category is not added
    // Blanks inside a word do not split it. This record has no file and no category, yet it is
    // kept.
    EXPECT_EQ((*elements)[2].searchStr, QStringList{QStringLiteral("only words")});
}

TEST(CCArtElement, UnreadableWordListGivesNothing)
{
    QTemporaryDir dir;
    // The tags are never closed, so this file can be opened but not parsed, unlike the one that
    // does not exist.
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral("bad.xml")), "<ClipArt><Art>"));
    for (const QString &path :
         {dir.filePath(QStringLiteral("missing.xml")), dir.filePath(QStringLiteral("bad.xml"))}) {
        // A new catcher in each round, so that the single warning expected below belongs to this
        // path alone.
        lwtest::WarningCatcher catcher;
        ClipArtFiles files;
        files.wordList = path;
        EXPECT_FALSE(ClipArtCollection(files).parceXML());
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Search XML was not found")});
    }
}

TEST(ClipArtCollection, KeywordsForCategory)
{
    QTemporaryDir dir;
    ClipArtFiles files;
    files.categoryKeywords = dir.filePath(QStringLiteral("ClipArtCategories.xml"));
    // A property list whose dictionary maps a category name to its array of keywords.
    ASSERT_TRUE(lwtest::writeFile(files.categoryKeywords,
                                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                  "<key>Pets</key><array><string>dog</string><string>cat</string>"
                                  "</array></dict></plist>"));
    const ClipArtCollection collection(files);
    EXPECT_EQ(collection.getKeywordsListForCategory(QStringLiteral("Pets")),
              (QStringList{"dog", "cat"}));
    {
        // The inner block ends this catcher before the one for the missing file is made, so each
        // sees only its own warning.
        lwtest::WarningCatcher catcher;
        EXPECT_FALSE(collection.getKeywordsListForCategory(QStringLiteral("Food")));
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral(
                                          "There aren't keywords for specified category 'Food'")});
    }
    files.categoryKeywords = dir.filePath(QStringLiteral("missing.xml"));
    lwtest::WarningCatcher catcher;
    // A new collection is made for the changed path. A missing list and an unknown category both
    // give no result, and only the warning tells them apart.
    EXPECT_FALSE(ClipArtCollection(files).getKeywordsListForCategory(QStringLiteral("Pets")));
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("There aren't clipart categories list")});
}

} // namespace
