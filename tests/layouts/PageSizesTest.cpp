// Paper sizes: the shipped table, look-ups by identifier and position with their fallbacks,
// display names, and what happens without a readable resource.
#include "CAPageSizeFormats.h"
#include "Paths.h"
#include "Strings.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace lw;

class PageSizes : public testing::Test
{
protected:
    void SetUp() override { CAPageSizeFormats::forgetLoadedList(); }
    void TearDown() override { CAPageSizeFormats::forgetLoadedList(); }
};

// Points each, as the resource gives them in inches or millimetres.
TEST_F(PageSizes, TheTableHoldsTheCommonPapers)
{
    struct Paper {
        const char *id;
        double width, height;
    };
    const Paper papers[] = {
        {"A4", 595.2756, 841.8898}, {"Letter", 612, 792},        {"Legal", 612, 1008},
        {"A5", 419.5276, 595.2756}, {"A3", 841.8898, 1190.5512}, {"Tabloid", 792, 1224},
        {"4x6 in", 288, 432},       {"Executive", 522, 756},     {"Envelope #10", 297, 684},
    };
    for (const Paper &p : papers) {
        const QSizeF size = CAPageSizeFormats::getSizeById(QString::fromLatin1(p.id));
        EXPECT_NEAR(size.width(), p.width, 1e-3) << p.id;
        EXPECT_NEAR(size.height(), p.height, 1e-3) << p.id;
    }
    EXPECT_EQ(CAPageSizeFormats::getIdByIndex(0), QStringLiteral("A4"));
    EXPECT_EQ(CAPageSizeFormats::getIdByIndex(1), QStringLiteral("Letter"));
}

TEST_F(PageSizes, UnknownLookUpsFallBack)
{
    EXPECT_EQ(CAPageSizeFormats::getSizeById(QStringLiteral("B99")), QSizeF(612, 792));
    EXPECT_EQ(CAPageSizeFormats::getSizeById(QString()), QSizeF(612, 792));
    const int count = int(CAPageSizeFormats::sharedPageSizeFormats()->size());
    EXPECT_EQ(CAPageSizeFormats::getIdByIndex(-1), QStringLiteral("A4"));
    EXPECT_EQ(CAPageSizeFormats::getIdByIndex(count), QStringLiteral("A4"));
    EXPECT_EQ(CAPageSizeFormats::getIdByIndex(count - 1), QStringLiteral("Label Roll"));
}

TEST_F(PageSizes, DisplayNamesComeFromTheStringsTable)
{
    for (const char *id : {"A4", "Letter", "Label Roll", "4x6 in", "Other"}) {
        EXPECT_EQ(CAPageSizeFormats::getLocalizedIdFromString(QString::fromLatin1(id)),
                  Strings::vm(QString::fromLatin1(id)));
    }
    EXPECT_EQ(CAPageSizeFormats::getLocalizedIdFromString(QStringLiteral("B5")),
              QStringLiteral("B5"));
    EXPECT_TRUE(CAPageSizeFormats::getLocalizedIdFromString(QString()).isNull());
}

TEST_F(PageSizes, WithoutAReadableResourceEverythingFallsBackAndIsRetried)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    const QByteArray saved = qgetenv("LABELWRIGHT_RESOURCES");
    qputenv("LABELWRIGHT_RESOURCES", resources.path().toUtf8());
    {
        lwtest::WarningCatcher catcher;
        EXPECT_EQ(CAPageSizeFormats::sharedPageSizeFormats(), nullptr);
        EXPECT_EQ(CAPageSizeFormats::getIdByIndex(0), QStringLiteral("A4"));
        EXPECT_EQ(CAPageSizeFormats::getSizeById(QStringLiteral("Letter")), QSizeF(612, 792));
        EXPECT_TRUE(catcher.warnings().contains(QStringLiteral("Format XML was not found")));

        QDir(resources.path()).mkpath(QStringLiteral("layouts"));
        QFile broken(resources.filePath(QStringLiteral("layouts/CV_PageSizes.xml")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<PageSizes><PageSize><ID>Q</ID>");
        broken.close();
        EXPECT_EQ(CAPageSizeFormats::sharedPageSizeFormats(), nullptr);

        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("<PageSizes><PageSize><ID>Q</ID><Width>8.5in</Width><Height>2in</Height>"
                     "</PageSize></PageSizes>");
        broken.close();
        ASSERT_NE(CAPageSizeFormats::sharedPageSizeFormats(), nullptr);
        EXPECT_EQ(CAPageSizeFormats::getSizeById(QStringLiteral("Q")), QSizeF(612, 144));
    }
    if (saved.isNull()) {
        qunsetenv("LABELWRIGHT_RESOURCES");
    } else {
        qputenv("LABELWRIGHT_RESOURCES", saved);
    }
}

} // namespace
