// The template designs shipped under resources/templates: each is listed in the catalogue,
// opens as a document and prints to PDF on its own paper (pdfinfo judges the pages).
#include "CommandLine.h"
#include "PrintingTestSupport.h"
#include "TemplateCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

// Checks the template designs in the resources folder against a fixed table of names, page counts
// and paper sizes. One test compares the catalogue's list with the files on disk and walks its
// category tree; the other runs each file through the print command into a temporary folder and
// measures the PDF. Both reach the designs through the same resources path and compare their
// number with the table, so adding or removing a design needs a matching change there.
QString resources()
{
    return QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../resources")).absolutePath();
}

struct Expected {
    int pages;
    // Compared as a prefix of the reported size, in points at 72 to the inch: 684 x 297 is a sheet
    // of 9.5 by 4.125 inches.
    const char *size; // as pdfinfo gives it
    bool duplex = false; // printed with both sides (the postcards' address side)
};

// Every shipped template and the sheet it prints on; a template added without a line here
// fails the test.
const std::map<QString, Expected> kTemplates = {
    {QStringLiteral("Classic Return Address"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Small Return Address"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Banded Return Address"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Round Return Address"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Priority Shipping Label"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Tracked Shipping Label"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Parcel Label"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Hello Badge"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Conference Badge"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Disc Label"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Archive Disc Label"), {1, "612 x 792 pts (letter)"}},
    {QStringLiteral("Business Envelope"), {1, "684 x 297 pts"}},
    {QStringLiteral("Invitation Envelope"), {1, "522 x 378 pts"}},
    {QStringLiteral("DL Envelope"), {1, "624 x 312 pts"}},
    {QStringLiteral("Greeting Postcard"), {2, "432 x 288 pts", true}},
    {QStringLiteral("Moving Announcement Postcard"), {2, "432 x 288 pts", true}},
};

} // namespace

TEST(ShippedTemplates, CatalogueListsEveryTemplateFileInACategory)
{
    const QString folder = resources() + QStringLiteral("/templates");
    const lw::TemplateCatalog catalog(resources() + QStringLiteral("/TemplateCategories.xml"),
                                      resources() + QStringLiteral("/Templates.txt"), folder,
                                      QString());
    QStringList files;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.vmtp")}, QDir::Files)) {
        files.append(QDir(folder).filePath(name));
    }
    // Both lists are sorted because only their content matters, not their order. They stay lists,
    // so a template that the catalogue gives twice under kAllID fails the comparison.
    QStringList all = catalog.templatePaths(lw::TemplateCatalog::kAllID);
    files.sort();
    all.sort();
    EXPECT_EQ(all, files);
    EXPECT_EQ(files.size(), qsizetype(kTemplates.size()));
    // Six to eight categories besides "All", each with designs; return addresses first.
    ASSERT_GE(catalog.roots().size(), 2u);
    EXPECT_EQ(catalog.roots().at(1).folders.at(0).id, QStringLiteral("Labels_Return_Address"));
    int categories = 0;
    // A std::function, since a lambda held in an auto variable could not call itself by name.
    // Nested folders count too: a root with two childless folders adds three to the total.
    std::function<void(const lw::TemplateCatalog::Category &)> count =
        [&](const lw::TemplateCatalog::Category &node) {
            ++categories;
            EXPECT_FALSE(catalog.templatePaths(node.id).isEmpty()) << node.id.toStdString();
            for (const auto &child : node.folders) {
                count(child);
            }
        };
    for (size_t i = 1; i < catalog.roots().size(); ++i) {
        count(catalog.roots()[i]);
    }
    EXPECT_GE(categories, 6);
    EXPECT_LE(categories, 8);
}

TEST(ShippedTemplates, EveryTemplateOpensAndPrintsToPdf)
{
    if (!lwtest::hasProgram(QStringLiteral("pdfinfo"))) {
        GTEST_SKIP() << "pdfinfo missing";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(resources() + QStringLiteral("/templates"));
    const QStringList names = folder.entryList({QStringLiteral("*.vmtp")}, QDir::Files);
    // Equal numbers here and a successful lookup for each name below mean that files and table
    // entries match one to one, so a table line without a file fails as well.
    ASSERT_EQ(names.size(), qsizetype(kTemplates.size()));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto expected = kTemplates.find(QFileInfo(name).completeBaseName());
        ASSERT_NE(expected, kTemplates.end());
        const QString pdf = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QStringList arguments{QStringLiteral("labelwright"), QStringLiteral("print"),
                              folder.filePath(name), QStringLiteral("--pdf"), pdf};
        // Only the duplex entries expect two pages, so the option is passed for them alone.
        if (expected->second.duplex) {
            arguments << QStringLiteral("--side") << QStringLiteral("duplex");
        }
        const int code = lw::CommandLine::run(arguments, outStream, errStream);
        // A failed print ends the whole test, as there would be no PDF to measure. A wrong page
        // count or size is only recorded, and the loop goes on to the next template.
        ASSERT_EQ(code, lw::CommandLine::Success) << err.toStdString();
        EXPECT_EQ(printingtest::pdfPageCount(pdf), expected->second.pages);
        EXPECT_TRUE(printingtest::pdfPageSize(pdf).startsWith(QLatin1String(expected->second.size)))
            << printingtest::pdfPageSize(pdf).toStdString();
    }
}
