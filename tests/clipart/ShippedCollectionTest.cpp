// The committed clip-art set as the program finds it: category files naming pictures that
// exist with their thumbnails, the index the build made from it, the word lists and the
// handling labels.

#include "CCEnvironment.h"
#include "ClipArtCategories.h"
#include "ClipArtCollection.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace lw;

namespace {

// Checks in both directions: each listed picture must exist with its thumbnail, and no file in the
// picture folder may be missing from the categories.
TEST(ShippedClipArt, EveryListedPictureHasItsFileAndThumbnail)
{
    ClipArtCollection collection;
    const QList<QVariantMap> categories = collection.getClipArtCategoriesList();
    ASSERT_GE(categories.size(), 30);
    // A set, so that a picture listed in more than one category counts once when compared with the
    // folder.
    QSet<QString> pictures;
    QString previousTitle;
    for (const QVariantMap &category : categories) {
        const QString name = category.value(QStringLiteral("catName")).toString();
        const QString title = category.value(QStringLiteral("catTitle")).toString();
        EXPECT_TRUE(clipArtCategoryNames().contains(name)) << name.toStdString();
        // Categories must come sorted by title, ignoring letter case. The first pass compares with
        // an empty string, which sorts before any title.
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
            // The thumbnail has the picture's name with the last suffix replaced, so "a.b.pdf"
            // would need "a.b.jpg".
            const QString thumbnail = CCEnvironment::thumbClipArtPath() + "/" +
                                      QFileInfo(file).completeBaseName() + ".jpg";
            // Loading the image catches a damaged thumbnail as well as an absent one, because both
            // give a null image.
            EXPECT_FALSE(QImage(thumbnail).isNull()) << thumbnail.toStdString();
        }
    }
    EXPECT_GE(pictures.size(), 200);
    // The loop showed that each listed name is a file here, so equal counts mean that no file is
    // left unlisted.
    EXPECT_EQ(QDir(CCEnvironment::clipArtPath()).entryList(QDir::Files).size(), pictures.size());
}

TEST(ShippedClipArt, BuiltIndexFindsThePictures)
{
    ClipArtCollection collection;
    // Without an index the searches below would tell nothing about the collection, so the test
    // stops here.
    ASSERT_TRUE(collection.hasKeywordIndex()) << collection.files().keywordIndex.toStdString();
    const QList<QVariantMap> stars = collection.pathsForKeywords({QStringLiteral("star")});
    bool shape = false;
    for (const QVariantMap &item : stars) {
        const QString file = item.value(QStringLiteral("name")).toString();
        EXPECT_TRUE(QFileInfo(CCEnvironment::clipArtPath() + "/" + file).isFile())
            << file.toStdString();
        // One hit with this title is enough; its place among the results does not matter.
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
    // The word list must have one element for each picture file, so adding a picture without its
    // words fails here.
    EXPECT_EQ(elements->size(), QDir(CCEnvironment::clipArtPath()).entryList(QDir::Files).size());
    for (const QVariantMap &category : collection.getClipArtCategoriesList()) {
        const auto words = collection.getKeywordsListForCategory(
            category.value(QStringLiteral("catName")).toString());
        // The result is checked before it is dereferenced, as a category may come back without a
        // list.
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

// Each handling label's words, as poppler finds them on the page, lie inside the frame and
// clear of the picture at its left.
TEST(ShippedClipArt, HandlingLabelWordsFitInsideTheirFrame)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QDir folder(CCEnvironment::vignettaPath());
    const QStringList labels = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // With no labels the loop below would pass without having checked one.
    ASSERT_GE(labels.size(), 10);
    // The drawing is 240 by 90; its frame's stroke ends 5.5 in from each edge and the pictures
    // reach 70 from the left. As fractions of the page:
    const QRectF room(70.0 / 240, 5.5 / 90, (234.5 - 70.0) / 240, (84.5 - 5.5) / 90);
    const QRegularExpression pageSize(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    // The first four captures are the box's left, top, right and bottom, and the fifth is the word
    // itself, up to the next tag.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<"));
    for (const QString &file : labels) {
        SCOPED_TRACE(file.toStdString());
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-bbox"), folder.filePath(file), QStringLiteral("-")});
        // This fails if the tool could not start as well as if it ran past 30 seconds.
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString boxes = QString::fromUtf8(text.readAllStandardOutput());
        const QRegularExpressionMatch page = pageSize.match(boxes);
        ASSERT_TRUE(page.hasMatch());
        // Dividing by the page size makes the boxes fractions like the room above, so the units of
        // the page do not matter. On a page 240 wide, a word may start no further left than 70 /
        // 240, about 0.29, and end no further right than 234.5 / 240, about 0.98.
        const double width = page.captured(1).toDouble(), height = page.captured(2).toDouble();
        QString words;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QRectF box(QPointF(m.captured(1).toDouble() / width, m.captured(2).toDouble() / height),
                             QPointF(m.captured(3).toDouble() / width, m.captured(4).toDouble() / height));
            EXPECT_TRUE(room.contains(box)) << m.captured(5).toStdString();
            // Words are joined in the order the tool prints them, so "This Side Up.pdf" must give
            // "THIS SIDE UP" in that order.
            words += (words.isEmpty() ? QString() : QStringLiteral(" ")) + m.captured(5);
        }
        // Every word of the name is drawn, in capitals.
        EXPECT_EQ(words, QFileInfo(file).completeBaseName().toUpper());
    }
}

// Each picture is cropped to its drawing: poppler renders the page transparent, and something
// shows within a small margin of every edge; the thumbnail is not plain white.
TEST(ShippedClipArt, PicturesAreCroppedToTheirDrawings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty())
        GTEST_SKIP() << "pdftocairo (poppler-utils) is not installed";
    const QDir images(CCEnvironment::clipArtPath());
    const QStringList files = images.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_GE(files.size(), 200);
    constexpr int kMargin = 2; // pixels of the 64 on the longer side
    // A few renderings run at once; each is checked in file order.
    constexpr int kBatch = 8;
    // A null entry is a rendering not yet started or already finished and released.
    std::vector<std::unique_ptr<QProcess>> renders(files.size());
    for (int i = 0; i < files.size(); ++i) {
        // Keeps a sliding window of renderings going: the first pass starts files 0 to 7, the
        // second finds 1 to 7 running and starts only 8. The window begins at i, so a released
        // entry is never started again.
        for (int j = i; j < std::min(i + kBatch, int(files.size())); ++j) {
            if (renders[j])
                continue;
            renders[j] = std::make_unique<QProcess>();
            renders[j]->start(QStringLiteral("pdftocairo"),
                              {QStringLiteral("-png"), QStringLiteral("-transp"),
                               QStringLiteral("-singlefile"), QStringLiteral("-scale-to"),
                               QStringLiteral("64"), images.filePath(files.at(j)),
                               QStringLiteral("-")});
        }
        const QString &file = files.at(i);
        SCOPED_TRACE(file.toStdString());
        QProcess &render = *renders[i];
        ASSERT_TRUE(render.waitForFinished(30000));
        // The conversion gives plain alpha values whatever format the PNG was read in. A failed
        // read stays null through it and is caught below.
        const QImage page = QImage::fromData(render.readAllStandardOutput(), "PNG")
                                .convertToFormat(QImage::Format_ARGB32);
        // Releases the process once its output is taken, so no more than eight exist at a time.
        renders[i].reset();
        ASSERT_FALSE(page.isNull());
        // The bounds start inside out, so the first visible pixel sets all four, and a page
        // without one leaves right at -1.
        int left = page.width(), top = page.height(), right = -1, bottom = -1;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (qAlpha(page.pixel(x, y)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // Has to come before the edge checks, which mean nothing for a blank page.
        ASSERT_GE(right, 0) << "blank page";
        EXPECT_LE(left, kMargin);
        EXPECT_LE(top, kMargin);
        // For a page 64 pixels wide the last column is 63, so something must show at column 61 or
        // beyond, just as it must at column 2 or before on the left.
        EXPECT_GE(right, page.width() - 1 - kMargin);
        EXPECT_GE(bottom, page.height() - 1 - kMargin);

        const QImage thumbnail(CCEnvironment::thumbClipArtPath() + "/" +
                               QFileInfo(file).completeBaseName() + ".jpg");
        ASSERT_FALSE(thumbnail.isNull());
        // Starts at white and falls to the darkest grey found. At least one pixel must be below
        // 240, so faint off-white specks do not pass for a drawing.
        int darkest = 255;
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x)
                darkest = std::min(darkest, qGray(thumbnail.pixel(x, y)));
        EXPECT_LT(darkest, 240) << "blank thumbnail";
    }
}

} // namespace
