// Categories: the list read from the index folder, titles and order, the category cache and
// damaged files.

#include "ClipArtCategories.h"
#include "ClipArtCollection.h"
#include "ClipArtTestSupport.h"

#include "../layouts/WarningCatcher.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;

namespace {

// Takes the value under `key` from each entry in list order. An entry without the key gives an
// empty string instead of being dropped, so comparing the result checks order and count together.
QStringList field(const QList<QVariantMap> &list, const QString &key)
{
    QStringList out;
    for (const QVariantMap &entry : list) {
        out.append(entry.value(key).toString());
    }
    return out;
}

TEST(ClipArtCategories, TitleTable)
{
    const QStringList &known = clipArtCategoryNames();
    EXPECT_EQ(known.size(), 34);
    EXPECT_EQ(known.first(), QStringLiteral("Agriculture"));
    EXPECT_EQ(known.last(), QStringLiteral("Travel & Leisure"));
    for (const QString &name : known) {
        lwtest::WarningCatcher catcher;
        EXPECT_EQ(localizedClipartCategory(name), name); // English titles are the names
        EXPECT_TRUE(catcher.warnings().isEmpty()) << name.toStdString();
    }
    // A name outside the table comes back unchanged, so there is still something to show, and one
    // error is logged.
    lwtest::WarningCatcher catcher;
    EXPECT_EQ(localizedClipartCategory(QStringLiteral("Gadgets")), QStringLiteral("Gadgets"));
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral(
                  "Localization Error: Category 'Gadgets' have no localized string")});
}

TEST(ClipArtCategories, SortByTitleIgnoringCaseNotByFileName)
{
    // Names and titles pull in opposite directions in the first two cases: "Animals" sorts before
    // "Birds", but "zoo" after "Aviary", so the answer is 1. In the second, "apple" against
    // "Banana" gives -1 because case is ignored; in plain character order capital letters come
    // before small ones.
    const auto entry = [](const char *name, const char *title) {
        return QVariantMap{{QStringLiteral("catName"), QString::fromUtf8(name)},
                           {QStringLiteral("catTitle"), QString::fromUtf8(title)}};
    };
    const struct {
        QVariantMap a, b;
        int expected;
    } cases[] = {
        {entry("Animals", "zoo"), entry("Birds", "Aviary"), 1},
        {entry("b", "apple"), entry("a", "Banana"), -1},
        {entry("x", "Same"), entry("y", "sAME"), 0},
        {entry("x", ""), entry("y", "Any"), 0}, // a missing title counts as equal
        {QVariantMap(), entry("y", "Any"), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sortByCategoryName(c.a, c.b), c.expected);
        // Swapping the arguments must flip the sign, and a tie must stay 0 both ways, as a sort
        // needs.
        EXPECT_EQ(sortByCategoryName(c.b, c.a), -c.expected);
    }
}

TEST(ClipArtCategories, ListSkipsHiddenAndOtherFilesAndKeepsSubfolders)
{
    QTemporaryDir dir;
    const QByteArray one = lwtest::categoryFile({{QStringLiteral("a.pdf"), QStringLiteral("A")}});
    // Five of these count: a hidden file, a file in a hidden folder and another suffix fall away.
    // In plain character order "alpha" would come last, after "Zeta"; the expected lists have it
    // first.
    for (const char *file : {"Nature.idx", ".Hidden.idx", "notes.txt", "Zeta.idx", "alpha.idx",
                             "Beta.idx", "More/Pets.idx", ".cache/Food.idx"}) {
        ASSERT_TRUE(lwtest::writeFile(dir.filePath(QString::fromUtf8(file)), one));
    }
    lwtest::WarningCatcher catcher;
    const QList<QVariantMap> list = getClipArtCategoriesList(dir.path());
    // A category in a subfolder is named by its path below the index folder, without the suffix,
    // so "More/Pets.idx" becomes "More/Pets".
    EXPECT_EQ(field(list, QStringLiteral("catName")),
              (QStringList{"alpha", "Beta", "More/Pets", "Nature", "Zeta"}));
    // Five categories give four warnings: "Nature" has a title of its own, and the other four
    // names log once each, so looking a title up twice would raise the count.
    EXPECT_EQ(field(list, QStringLiteral("catTitle")),
              (QStringList{"alpha", "Beta", "More/Pets", "Nature", "Zeta"}));
    // Names outside the title table are shown as they are, with a logged error each.
    EXPECT_EQ(catcher.warnings().size(), 4);
}

TEST(ClipArtCategories, OnlyNatureIsListed)
{
    QTemporaryDir dir;
    // The contents are no property list, yet "Nature" is listed: building the list goes by file
    // names and does not depend on readable contents.
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral("Nature.idx")), "x"));
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral(".Nature.idx")), "x"));
    ASSERT_TRUE(lwtest::writeFile(dir.filePath(QStringLiteral("readme.txt")), "x"));
    EXPECT_EQ(field(getClipArtCategoriesList(dir.path()), QStringLiteral("catName")),
              QStringList{QStringLiteral("Nature")});
}

TEST(ClipArtCategories, EmptyOrMissingFolderGivesEmptyListAndLogs)
{
    QTemporaryDir dir;
    // A folder that is empty and one that does not exist give the same result; the message quotes
    // the path as it was passed in.
    for (const QString &folder : {dir.path(), dir.filePath(QStringLiteral("missing"))}) {
        lwtest::WarningCatcher catcher;
        EXPECT_TRUE(getClipArtCategoriesList(folder).isEmpty());
        EXPECT_EQ(catcher.warnings(),
                  QStringList{QStringLiteral("No categories index found in '%1'").arg(folder)});
    }
}

TEST(ClipArtCategories, CategoryIsReadOnceAndDamagedFilesGiveNothing)
{
    QTemporaryDir dir;
    ClipArtFiles files;
    files.categoriesIndexFolder = dir.path();
    const QString nature = dir.filePath(QStringLiteral("Nature.idx"));
    ASSERT_TRUE(
        lwtest::writeFile(nature, lwtest::categoryFile({{"tree.pdf", "Tree"}, {"sun.jpg", ""}})));
    // Damaged in several ways; none is cached, each logs.
    const struct {
        const char *name;
        QByteArray contents;
    } damaged[] = {
        {"Garbage", "\x00\x01 not a property list"},
        {"Truncated", lwtest::categoryFile({{"a.pdf", "A"}}).left(80)},
        {"NoValues", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>other</key>"
                     "<array/></dict></plist>"},
        {"RootArray", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
    };
    // "NoValues" and "RootArray" are well-formed XML of the wrong shape: one root dictionary has
    // no "values" key, the other root is an array. The reader has to check the structure as well
    // as the syntax.
    for (const auto &d : damaged) {
        ASSERT_TRUE(
            lwtest::writeFile(dir.filePath(QString::fromUtf8(d.name) + ".idx"), d.contents));
    }
    ClipArtCollection collection(files);

    const QList<QVariantMap> items = collection.categoryItems(QStringLiteral("Nature"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].value(QStringLiteral("name")).toString(), QStringLiteral("tree.pdf"));
    EXPECT_EQ(items[1].value(QStringLiteral("hint")).toString(), QString());
    ASSERT_TRUE(collection.cachedCategory(QStringLiteral("Nature")));
    EXPECT_EQ(collection.cachedCategory(QStringLiteral("Nature"))->value(QStringLiteral("pos")), 0);
    EXPECT_EQ(collection.cachedCategory(QStringLiteral("Nature"))->value(QStringLiteral("name")),
              QStringLiteral("Nature"));
    // With the file gone a second read could not succeed, so equal items show that the first
    // result was kept.
    ASSERT_TRUE(QFile::remove(nature));
    EXPECT_EQ(collection.categoryItems(QStringLiteral("Nature")), items); // from the cache

    // "Missing" was not written at all and goes the same way as the damaged files. The cache is
    // checked after the failed load, because an entry left behind there would be served even once
    // the file can be read.
    for (const char *name : {"Garbage", "Truncated", "NoValues", "RootArray", "Missing"}) {
        lwtest::WarningCatcher catcher;
        const QString catName = QString::fromUtf8(name);
        EXPECT_TRUE(collection.categoryItems(catName).isEmpty()) << name;
        EXPECT_FALSE(collection.cachedCategory(catName)) << name;
        EXPECT_EQ(catcher.warnings(),
                  QStringList{QStringLiteral("Error while loading category index '%1'")
                                  .arg(dir.filePath(catName + QStringLiteral(".idx")))});
    }
}

TEST(ClipArtCategories, NonDictionaryValuesArePassedOver)
{
    QTemporaryDir dir;
    // The array holds a bare string before a dictionary without a hint. The string is skipped and
    // does not spoil the file, so one item is left and it is the dictionary.
    ASSERT_TRUE(lwtest::writeFile(
        dir.filePath(QStringLiteral("Mixed.idx")),
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>values</key><array>"
        "<string>stray</string><dict><key>name</key><string>ok.pdf</string></dict>"
        "</array></dict></plist>"));
    const auto items = readClipArtCategoryFile(dir.filePath(QStringLiteral("Mixed.idx")));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->first().value(QStringLiteral("name")).toString(), QStringLiteral("ok.pdf"));
}

} // namespace
