// The committed clip-art set as the program finds it: category files naming pictures that
// exist with their thumbnails, the index the build made from it, the word lists and the
// handling labels.

#include "CCEnvironment.h"
#include "ClipArtCategories.h"
#include "ClipArtCollection.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace lw;

namespace {

TEST(ShippedClipArt, EveryListedPictureHasItsFileAndThumbnail)
{
    ClipArtCollection collection;
    const QList<QVariantMap> categories = collection.getClipArtCategoriesList();
    ASSERT_GE(categories.size(), 30);
    QSet<QString> pictures;
    QString previousTitle;
    for (const QVariantMap &category : categories) {
        const QString name = category.value(QStringLiteral("catName")).toString();
        const QString title = category.value(QStringLiteral("catTitle")).toString();
        EXPECT_TRUE(clipArtCategoryNames().contains(name)) << name.toStdString();
        EXPECT_LE(previousTitle.compare(title, Qt::CaseInsensitive), 0);
        previousTitle = title;
        const QList<QVariantMap> items = collection.categoryItems(name);
        EXPECT_FALSE(items.isEmpty()) << name.toStdString(); // empty categories are not listed
        for (const QVariantMap &item : items) {
            const QString file = item.value(QStringLiteral("name")).toString();
            EXPECT_FALSE(item.value(QStringLiteral("hint")).toString().isEmpty());
            pictures.insert(file);
            EXPECT_TRUE(QFileInfo(CCEnvironment::clipArtPath() + "/" + file).isFile())
                << file.toStdString();
            const QString thumbnail = CCEnvironment::thumbClipArtPath() + "/" +
                                      QFileInfo(file).completeBaseName() + ".jpg";
            EXPECT_FALSE(QImage(thumbnail).isNull()) << thumbnail.toStdString();
        }
    }
    EXPECT_GE(pictures.size(), 200);
    EXPECT_EQ(QDir(CCEnvironment::clipArtPath()).entryList(QDir::Files).size(), pictures.size());
}

TEST(ShippedClipArt, BuiltIndexFindsThePictures)
{
    ClipArtCollection collection;
    ASSERT_TRUE(collection.hasKeywordIndex()) << collection.files().keywordIndex.toStdString();
    const QList<QVariantMap> stars = collection.pathsForKeywords({QStringLiteral("star")});
    bool shape = false;
    for (const QVariantMap &item : stars) {
        const QString file = item.value(QStringLiteral("name")).toString();
        EXPECT_TRUE(QFileInfo(CCEnvironment::clipArtPath() + "/" + file).isFile())
            << file.toStdString();
        shape = shape ||
                item.value(QStringLiteral("hint")).toString() == QStringLiteral("5-Point Star");
    }
    EXPECT_TRUE(shape);
    EXPECT_FALSE(collection.pathsForKeywords({QStringLiteral("tre")}).isEmpty()); // prefix
}

TEST(ShippedClipArt, WordListsAndHandlingLabels)
{
    const ClipArtCollection collection;
    const auto elements = collection.parceXML();
    ASSERT_TRUE(elements);
    EXPECT_EQ(elements->size(), QDir(CCEnvironment::clipArtPath()).entryList(QDir::Files).size());
    for (const QVariantMap &category : collection.getClipArtCategoriesList()) {
        const auto words = collection.getKeywordsListForCategory(
            category.value(QStringLiteral("catName")).toString());
        ASSERT_TRUE(words);
        EXPECT_FALSE(words->isEmpty());
    }
    const QStringList labels =
        QDir(CCEnvironment::vignettaPath()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_GE(labels.size(), 10);
    EXPECT_TRUE(labels.contains(QStringLiteral("Fragile.pdf")));
    EXPECT_TRUE(labels.contains(QStringLiteral("This Side Up.pdf")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Par Avion.pdf")));
}

} // namespace
