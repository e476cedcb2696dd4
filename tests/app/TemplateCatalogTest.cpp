// The template catalogue: categories from their property list, templates from the line list,
// the collecting rule of parent categories, "All" and the user's "My Templates".
#include "PropertyList.h"
#include "TemplateCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lw;

namespace {

// Builds a small catalogue on disk in a temporary folder and checks what TemplateCatalog makes of
// it. The helpers write the category property list, the template lines and the template entries
// under the names that catalog() passes on, so a test writes its files first and creates the
// catalogue afterwards. Expected results are given as base names, which paths() turns into full
// paths for the comparison. The folder is removed with the fixture, so each test starts from an
// empty one.
class TemplateCatalogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // unusable folder.
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("templates"));
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString templatePath(const QString &base) const
    {
        return path(QStringLiteral("templates/") + base + QStringLiteral(".vmtp"));
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        // A failure here leaves only this helper; the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Categories as (ID, parent) pairs in display order.
    void writeCategories(const std::vector<std::pair<const char *, const char *>> &categories)
    {
        PropertyList array = PropertyList::array();
        for (const auto &[id, parent] : categories) {
            PropertyList entry = PropertyList::dictionary();
            entry.insert(QStringLiteral("Category ID"), PropertyList::string(QLatin1String(id)));
            entry.insert(QStringLiteral("Category Name"), PropertyList::string(QLatin1String(id)));
            // An empty parent stands for a top-level category, for which the key is left out
            // altogether rather than stored empty.
            if (*parent) {
                entry.insert(QStringLiteral("Category Parent ID"),
                             PropertyList::string(QLatin1String(parent)));
            }
            array.append(entry);
        }
        PropertyList root = PropertyList::dictionary();
        root.insert(QStringLiteral("Categories"), array);
        write(QStringLiteral("TemplateCategories.xml"), root.toXml());
    }

    void makeTemplates(const QStringList &bases)
    {
        for (const QString &base : bases) {
            // Templates are made as folders here. The catalogue test for the user's folder shows
            // that a plain file with the same ending is listed too.
            QDir().mkpath(templatePath(base));
        }
    }

    // Without an argument the user folder is empty, and the catalogue then has no "My Templates"
    // root.
    TemplateCatalog catalog(const QString &userFolder = QString()) const
    {
        return TemplateCatalog(path(QStringLiteral("TemplateCategories.xml")),
                               path(QStringLiteral("Templates.txt")), path(QStringLiteral("templates")),
                               userFolder);
    }

    QStringList paths(const QStringList &bases) const
    {
        QStringList list;
        for (const QString &base : bases) {
            list.append(templatePath(base));
        }
        return list;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(TemplateList, LinesAreNumberedAcrossSkippedOnes)
{
    const auto entries = TemplateCatalog::parseTemplateList(
        QStringLiteral("Menu Card;Labels_Return_Address,Holiday\n\nNo separator\nPlain;Holiday;"
                       "ignored\nMenu Card; Spaced\n"));
    using E = TemplateCatalog::Entry;
    EXPECT_EQ(entries.at(QStringLiteral("Labels_Return_Address")), (std::vector<E>{{0, "Menu Card"}}));
    EXPECT_EQ(entries.at(QStringLiteral("Holiday")),
              (std::vector<E>{{0, "Menu Card"}, {3, "Plain"}}));
    // IDs are taken as written.
    EXPECT_EQ(entries.at(QStringLiteral(" Spaced")), (std::vector<E>{{4, "Menu Card"}}));
    EXPECT_EQ(entries.count(QStringLiteral("Spaced")), 0u);
}

TEST_F(TemplateCatalogTest, CategoriesListTheirOwnTemplatesOrCollectTheirChildren)
{
    // The pairs cover each kind of place in the tree: a parent with children, a parent that also
    // has templates of its own, and a category whose parent doesn't exist. The last is left out of
    // the catalogue entirely, so looking it up gives null.
    writeCategories({{"Labels", ""},
                     {"Labels_Return_Address", "Labels"},
                     {"Labels_Other", "Labels"},
                     {"Holiday", ""},
                     {"Winter", "Holiday"},
                     {"Orphan", "Missing"}});
    write(QStringLiteral("Templates.txt"), "Menu Card;Labels_Return_Address,Holiday\n"
                                           "Plain;Holiday,Labels_Other\n"
                                           "Ghost;Holiday\n"
                                           "Snow;Winter\n"
                                           "\n"
                                           "Menu Card;Labels_Other\n");
    // "Ghost" is listed above but deliberately not made, to show that a line without a file is
    // skipped.
    makeTemplates({QStringLiteral("Menu Card"), QStringLiteral("Plain"), QStringLiteral("Snow")});
    const TemplateCatalog c = catalog();

    // The checks below index the roots directly, so a wrong count has to stop the test here.
    ASSERT_EQ(c.roots().size(), 3u); // All, Labels, Holiday; no user folder given
    EXPECT_EQ(c.roots()[0].id, TemplateCatalog::kAllID);
    EXPECT_EQ(c.roots()[1].id, QStringLiteral("Labels"));
    EXPECT_EQ(c.roots()[2].id, QStringLiteral("Holiday"));
    EXPECT_EQ(c.category(QStringLiteral("Orphan")), nullptr);
    ASSERT_NE(c.category(QStringLiteral("Winter")), nullptr);

    const struct {
        const char *id;
        QStringList templates;
    } cases[] = {
        // Every line whose file exists, in line order; a name on two lines twice.
        {"All", {"Menu Card", "Plain", "Snow", "Menu Card"}},
        // Without templates of its own: its children's, each name once.
        {"Labels", {"Menu Card", "Plain"}},
        {"Labels_Return_Address", {"Menu Card"}},
        {"Labels_Other", {"Plain", "Menu Card"}},
        // Its own templates only, not its sub-category's; the missing file is left out.
        {"Holiday", {"Menu Card", "Plain"}},
        {"Winter", {"Snow"}},
        {"Orphan", {}},
        {"Unknown", {}},
        {"", {}},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(c.templatePaths(QLatin1String(test.id)), paths(test.templates)) << test.id;
    }
}

TEST_F(TemplateCatalogTest, MyTemplatesListsTheUserFolderAfresh)
{
    // The parent folder "support" doesn't exist either, so creating the catalogue has to make the
    // whole path.
    const QString user = path(QStringLiteral("support/My Templates"));
    const TemplateCatalog c = catalog(user);
    // No catalogue files: "All" (empty) and the user's folder, made now.
    ASSERT_EQ(c.roots().size(), 2u);
    EXPECT_EQ(c.roots()[1].id, TemplateCatalog::kMyTemplatesID);
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_TRUE(c.templatePaths(TemplateCatalog::kAllID).isEmpty());
    EXPECT_TRUE(c.templatePaths(TemplateCatalog::kMyTemplatesID).isEmpty());

    // These entries are added after the catalogue was created, so they appear only if the folder
    // is read again on each request. "b" is made before "a" to show that the list is sorted by
    // name, and the text file shows that other endings are ignored.
    QDir().mkpath(user + QStringLiteral("/b.vmtp"));
    QFile(user + QStringLiteral("/a.vmtp")).open(QIODevice::WriteOnly);
    QFile(user + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(c.templatePaths(TemplateCatalog::kMyTemplatesID),
              (QStringList{user + QStringLiteral("/a.vmtp"), user + QStringLiteral("/b.vmtp")}));
}

TEST_F(TemplateCatalogTest, UnusableResourcesGiveEmptyCategories)
{
    // The XML breaks off before its elements are closed, so it can't be parsed. The template list
    // and its one template are in order, yet "All" is still expected to be empty.
    write(QStringLiteral("TemplateCategories.xml"), "<plist><dict><key>Categories</key>");
    write(QStringLiteral("Templates.txt"), "Menu Card;Holiday\n");
    makeTemplates({QStringLiteral("Menu Card")});
    // A user folder that cannot be made (a file stands in its way) drops "My Templates".
    write(QStringLiteral("blocker"), "x");
    // A folder can't be made beneath a plain file, so only the "All" root remains, and asking for
    // the user's templates gives an empty list.
    const TemplateCatalog c = catalog(path(QStringLiteral("blocker/My Templates")));
    ASSERT_EQ(c.roots().size(), 1u);
    EXPECT_TRUE(c.templatePaths(TemplateCatalog::kAllID).isEmpty());
    EXPECT_TRUE(c.templatePaths(TemplateCatalog::kMyTemplatesID).isEmpty());
}
