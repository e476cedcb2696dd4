// The mask catalog and the image well of the properties panel.
#include "CDDPicture.h"
#include "IImageView.h"
#include "IMaskCatalog.h"
#include "ImageRegistry.h"
#include "Pasteboard.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lw;

namespace {

// A single flat grey, so a test can read any pixel and know its value.
QImage greyImage(int grey, QSize size = {40, 40})
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(QColor(grey, grey, grey));
    return image;
}

// Masks "m1" … "mN" with thumbnails, plus the files given that have none.
struct MaskFolder {
    // Removed from disk with the struct, so a MaskFolder has to outlive the catalogs that read
    // from it.
    QTemporaryDir dir;
    QString images() const { return dir.filePath(QStringLiteral("Images")); }
    QString thumbs() const { return dir.filePath(QStringLiteral("Thumbnails")); }
    // Writes count masks whose grey is twenty times their number, so m2 is 40. Counts above 12
    // would pass the limit of 255 for a colour.
    explicit MaskFolder(int count)
    {
        // mkpath also creates the parent folders, and it has to run first because saving an image
        // does not create missing folders.
        QDir(dir.path()).mkpath(QStringLiteral("Images/sub"));
        QDir(dir.path()).mkpath(QStringLiteral("Thumbnails/sub"));
        for (int i = 1; i <= count; ++i) {
            // The last one in a sub-folder: relative names keep the folder.
            const QString base = i == count ? QStringLiteral("sub/m%1").arg(i) : QStringLiteral("m%1").arg(i);
            greyImage(i * 20).save(QDir(images()).filePath(base + QStringLiteral(".png")));
            // The thumbnail shares the relative base name but is a 10 by 10 JPEG, so the size of a
            // loaded image tells which of the two files it came from.
            greyImage(i * 20, {10, 10}).save(QDir(thumbs()).filePath(base + QStringLiteral(".jpg")));
        }
    }
};

} // namespace

TEST(MaskCatalogTest, ListsReadableMasksWithThumbnailsWithoutGaps)
{
    // The registry is shared by all tests in the process; clearing it keeps images registered
    // earlier from answering for these files.
    ImageRegistry::reset();
    MaskFolder folder(7);
    // This note and the mask without a thumbnail both sort before m1.png. If either were given a
    // cell, m1 would no longer be at index 0.
    QFile text(QDir(folder.images()).filePath(QStringLiteral("a-note.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a mask");
    text.close();
    greyImage(9).save(QDir(folder.images()).filePath(QStringLiteral("m0-no-thumb.png")));

    IMaskCatalog catalog(folder.images(), folder.thumbs());
    ASSERT_EQ(catalog.count(), 7);
    EXPECT_EQ(catalog.rowCount(), 3) << "rows of 3, 3 and 1";
    EXPECT_EQ(catalog.cellName(0), QStringLiteral("m1.png"));
    // The cell name keeps folder and extension, while the tooltip drops both.
    EXPECT_EQ(catalog.cellName(6), QStringLiteral("sub/m7.png"));
    EXPECT_EQ(catalog.cellToolTip(6), QStringLiteral("m7"));
    EXPECT_EQ(catalog.sizeHint(), QSize(3 * 66, 3 * 65));

    // Choosing by the full-size name, or not at all.
    QImage third = greyImage(1);
    // Matching goes by name, not by pixels: this image has grey 1 while the real m3 has 60.
    // Without its prefix the name is m3.png, the third cell, index 2.
    setImageName(third, QStringLiteral("FULLSIZE_m3.png"));
    EXPECT_TRUE(catalog.setMaskImage(third));
    EXPECT_EQ(catalog.selectedIndex(), 2);
    QImage other = greyImage(1);
    setImageName(other, QStringLiteral("PREFIX_MASK/tmp/elsewhere.png"));
    // An unknown name is not just refused; it also clears the earlier choice, taking the index
    // from 2 to -1.
    EXPECT_FALSE(catalog.setMaskImage(other));
    EXPECT_EQ(catalog.selectedIndex(), -1);
    EXPECT_FALSE(catalog.setMaskImage(QImage()));
}

TEST(MaskCatalogTest, ClicksChooseMasksAndTheFullSizeMaskHasAlpha)
{
    ImageRegistry::reset();
    MaskFolder folder(4);
    IMaskCatalog catalog(folder.images(), folder.thumbs());
    // The widget is never shown or laid out, so it gets its size by hand; otherwise the cells
    // clicked below might lie outside it.
    catalog.resize(catalog.sizeHint());
    QSignalSpy chosen(&catalog, &IMaskCatalog::maskChosen);

    // The empty cells of the second row do nothing.
    QTest::mouseClick(&catalog, Qt::LeftButton, {}, catalog.cellRect(5).center());
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(catalog.selectedIndex(), -1);
    EXPECT_TRUE(catalog.maskImage().isNull());

    QTest::mouseClick(&catalog, Qt::LeftButton, {}, catalog.cellRect(1).center());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(catalog.selectedIndex(), 1);
    const QImage mask = catalog.maskImage();
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(imageName(mask), QStringLiteral("FULLSIZE_m2.png"));
    EXPECT_EQ(mask.size(), QSize(40, 40)) << "full size, not the thumbnail";
    ASSERT_TRUE(mask.hasAlphaChannel()) << "grey values become alpha";
    // The mask is m2, whose grey is 2 * 20 = 40, and that number returns as the alpha.
    EXPECT_EQ(qAlpha(mask.pixel(5, 5)), 40);
    EXPECT_TRUE(ImageRegistry::contains(QStringLiteral("FULLSIZE_m2.png")));

    // The focus ring marks the chosen cell.
    const QImage shot = catalog.grab().toImage();
    const QRect chosenCell = catalog.cellRect(1);
    // Both samples sit two pixels inside the left edge of their cell at the same height, so they
    // compare the same spot of a chosen and an unchosen cell.
    const QColor ring = shot.pixelColor(chosenCell.left() + 2, chosenCell.center().y());
    const QColor plain = shot.pixelColor(catalog.cellRect(0).left() + 2, chosenCell.center().y());
    EXPECT_NE(ring, plain);

    // A mask file that has gone since the catalog was filled answers no mask.
    ImageRegistry::reset();
    QFile::remove(QDir(folder.images()).filePath(QStringLiteral("m1.png")));
    // Cell 0 still exists because the list was built earlier; the loss shows only when the
    // full-size image is asked for.
    catalog.selectIndex(0);
    EXPECT_TRUE(catalog.maskImage().isNull());
}

TEST(MaskCatalogTest, TheApplicationsMasksAreComplete)
{
    // Every mask that ships has its thumbnail, so the catalog shows them all.
    const QString root = QStringLiteral(LW_TEST_DATA_DIR "/../../resources/Masks");
    IMaskCatalog catalog(root + QStringLiteral("/Images"), root + QStringLiteral("/Thumbnails"));
    // This counts the top folder only, while the catalog also lists sub-folders, so the equality
    // below relies on all shipped masks lying directly in Images.
    const int files = QDir(root + QStringLiteral("/Images")).entryList(QDir::Files).size();
    // Guards against a wrong path, where both counts would be 0 and the comparison would pass
    // without testing anything.
    EXPECT_GE(files, 12);
    EXPECT_EQ(catalog.count(), files);
}

TEST(ImageViewTest, DropsGivePicturesNamedAsTheProgramNamesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    greyImage(200).save(path);

    // Only the first reference names an existing file. Its picture comes back with the file prefix
    // exchanged for the mask prefix; the missing file and the web address give a null image with
    // an empty name.
    struct Case {
        QString reference;
        bool image;
        QString name;
    } cases[] = {
        {CDDPicture::kPrefixFile + path, true, CDDPicture::kPrefixMask + path},
        {CDDPicture::kPrefixFile + dir.filePath(QStringLiteral("missing.png")), false, {}},
        {CDDPicture::kPrefixUrlNeedLoad + QStringLiteral("http://example.org/a.png"), false, {}},
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setData(Pasteboard::kNamedImageType, c.reference.toUtf8());
        const QImage image = IImageView::imageFromDrop(&data);
        EXPECT_EQ(!image.isNull(), c.image) << c.reference.toStdString();
        EXPECT_EQ(imageName(image), c.name) << c.reference.toStdString();
    }

    // A registered full-size picture by its name.
    ImageRegistry::setImage(QStringLiteral("FULLSIZE_x.png"), greyImage(3));
    QMimeData named;
    named.setData(Pasteboard::kNamedImageType, QByteArray("FULLSIZE_x.png"));
    EXPECT_EQ(imageName(IImageView::imageFromDrop(&named)), QStringLiteral("FULLSIZE_x.png"));

    // Picture data with the reference of the catalog that dragged it.
    QMimeData raw;
    // Image data alone carries no name, so the name has to come from the path stored beside it,
    // here without any prefix.
    raw.setImageData(greyImage(100));
    raw.setData(Pasteboard::kDataRefType, path.toUtf8());
    EXPECT_EQ(imageName(IImageView::imageFromDrop(&raw)), CDDPicture::kPrefixMask + path);
    QMimeData nothing;
    nothing.setText(QStringLiteral("no picture"));
    EXPECT_TRUE(IImageView::imageFromDrop(&nothing).isNull());
}
