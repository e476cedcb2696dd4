// The picture element: defaults and crop geometry, the factory's class 6, drawing through the
// picture value (pixel probes), constrained corner drags, the per-label merge cycle, records
// written, read and written again to the same bytes (inline and as package files), and hostile
// records that must neither crash nor reach files outside the document package.
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CDDDrawer.h"
#include "CDDPicture.h"
#include "CFTPicture.h"
#include "FTComponentFactory.h"

#include "ComponentTestSupport.h"
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using lw::CDDArchive;
using lw::CDDPicture;
using lw::CDDPictureImage;
using lw::CDDString;
using lw::CFTComponent;
using lw::CFTPicture;
using lw::PropertyList;

namespace {

// Makes a w by h pixel image of one colour whose size in points matches its size in pixels, so the
// tests can give crops, frames and probes in the same numbers.
QImage solid(int w, int h, const QColor &color)
{
    // A QImage built from a size holds uninitialised pixels, so fill() has to run before the image
    // is used.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    // 72 dpi, so a pixel is a point.
    image.setDotsPerMeterX(2835);
    // Both axes need the same resolution; otherwise the image's proportions in points would differ
    // from those in pixels and the crop and fitting numbers below would not hold.
    image.setDotsPerMeterY(2835);
    return image;
}

// A picture of the image in the frame (x, y, w, h).
std::unique_ptr<CFTPicture> pictureOfPictureElement(const QImage &image, double x, double y, double w, double h)
{
    auto picture = std::make_unique<CFTPicture>();
    picture->setPictureImage(CDDPictureImage::fromImage(image));
    picture->SetOrigin(x, y);
    picture->SetSize(w, h);
    return picture;
}

// Writes the component into a fresh archive and returns the detached record. With the document
// package type the picture bytes are collected in the archive's package content instead of the
// record, so a caller that needs them passes out.
PropertyList recordOf(CFTComponent &c, lw::packageType type = lw::kPackageTypeInline,
                      CDDArchive *out = nullptr)
{
    CDDArchive archive(true, type, CDDString());
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    // Copied before Dettach() takes the record, so the caller's archive does not depend on what
    // detaching leaves behind.
    if (out)
        *out = archive;
    return archive.Dettach();
}

// Reads a record through the factory, as the document reader does.
std::unique_ptr<CFTComponent> readBack(const PropertyList &record,
                                       lw::packageType type = lw::kPackageTypeInline,
                                       const QString &packagePath = QString())
{
    // The first argument false makes this a reading archive, where recordOf passes true.
    // packagePath is the folder in which file names from the record are looked up; the inline
    // tests leave it empty.
    CDDArchive reader(false, type, CDDString(packagePath));
    reader.Attach(record);
    // The returned pointer is owned by the caller and may be null, so the tests check it before
    // use.
    return std::unique_ptr<CFTComponent>(
        CFTComponent::SerializeFromArchive(reader, nullptr, nullptr));
}

} // namespace

TEST(PictureElementTest, DefaultsAndCropRescaleTheFrameUnlessTiled)
{
    CFTPicture fresh;
    EXPECT_FALSE(fresh.IsFilled());
    EXPECT_EQ(fresh.GetFillingType(), lw::fillTypeLinearGradient);
    EXPECT_EQ(fresh.GetTintImageColor()->getData().rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(fresh.GetTintImageColor()->getOpacity(), 0.5f, 1e-3);
    EXPECT_EQ(fresh.GetImageOpacity(), 1.0f);
    EXPECT_EQ(fresh.GetTileScale(), 7621.0f);
    EXPECT_EQ(fresh.GetDataPlacing(), 0);
    EXPECT_EQ(fresh.supportedFillingType(), (std::set<lw::fillType>{0, 2, 3}));

    // Switching filling on replaces the requested gradient with a plain colour fill. Choosing the
    // gradient again keeps the picture filled but ends the tint, so isTintedImage() depends on the
    // filling type as well as on the filled flag.
    fresh.SetFillingType(lw::fillTypeRadialGradient);
    fresh.SetFilled(true);
    EXPECT_EQ(fresh.GetFillingType(), lw::fillTypeColor);
    fresh.SetFillingType(lw::fillTypeRadialGradient);
    EXPECT_TRUE(fresh.IsFilled());
    EXPECT_FALSE(fresh.isTintedImage());

    // With placing 0 a crop shrinks the frame by the same ratio: half of 200 in each direction
    // turns a frame of 100 into 50. With placing 1, the tiled mode, the frame stays at 100.
    struct Case {
        int placing;
        double cropWidth, cropHeight; // frame size after the quarter crop
    } cases[] = {{0, 50, 50}, {1, 100, 100}};
    for (const Case &k : cases) {
        auto picture = pictureOfPictureElement(solid(200, 200, Qt::red), 10, 20, 100, 100);
        picture->SetDataPlacing(k.placing);
        const double iw = picture->getData()->getImageSizeX();
        const double ih = picture->getData()->getImageSizeY();
        // 2835 dots per metre is 72.009 dpi, so 200 pixels come to about 199.98 points. That is
        // why the tolerance is 0.1 and why the crop below is taken from the measured size and not
        // from 200.
        EXPECT_NEAR(iw, 200, 0.1);
        picture->setSrcRect(0, 0, iw / 2, ih / 2); // the quarter
        EXPECT_NEAR(picture->GetSizeX(), k.cropWidth, 1e-9) << k.placing;
        EXPECT_NEAR(picture->GetSizeY(), k.cropHeight, 1e-9) << k.placing;
        EXPECT_DOUBLE_EQ(picture->GetOriginX(), 10);
        // Clearing must undo the rescaling too: with placing 0 the frame goes from 50 back to 100.
        // Without a crop the source width reported is that of the whole image.
        picture->clearSrcRect();
        EXPECT_FALSE(picture->hasSrcRect());
        EXPECT_NEAR(picture->GetSizeX(), 100, 1e-9) << k.placing;
        EXPECT_NEAR(picture->getSrcRectWidth(), 200, 0.1);
    }
}

TEST(PictureElementTest, CornerDragsKeepProportionsUnlessShiftIsHeld)
{
    // Image and frame are both 2:1, so a constrained corner drag has to move half as far down as
    // across.
    auto picture = pictureOfPictureElement(solid(20, 10, Qt::red), 0, 0, 100, 50);
    picture->StartOperation(5, nullptr, 0, 15);
    // Handle 15 dragged by (30, 10) gives 30 × 50 / 100 = 15 for dy. The flag 0x20000 lifts the
    // constraint and leaves 10. On corners 7 and 13 the frame grows as x rises and y falls, hence
    // -15 although the drag went down. Handle 14 is no corner, so its vector passes through
    // unchanged.
    struct Case {
        int handle, flags;
        double dx, dy, ex, ey;
    } cases[] = {
        {15, 0, 30, 10, 30, 15},  {15, 0x20000, 30, 10, 30, 10}, {7, 0, 30, 10, 30, -15},
        {13, 0, 30, 10, 30, -15}, {14, 0, 30, 10, 30, 10},
    };
    for (const Case &k : cases) {
        // ModifyVectorForConstrain writes its result through the pointers, so it works on copies
        // of the const table values.
        double dx = k.dx;
        double dy = k.dy;
        picture->ModifyVectorForConstrain(k.handle, &dx, &dy, k.flags);
        EXPECT_NEAR(dx, k.ex, 1e-9) << k.handle;
        EXPECT_NEAR(dy, k.ey, 1e-9) << k.handle;
    }
    int handle = 14;
    // Moving this side by -150 on a frame 100 wide takes it 50 past the opposite side. The picture
    // must record a horizontal flip and keep a positive width instead of storing -50.
    picture->MoveDot(handle, -150, 0, nullptr);
    EXPECT_TRUE(picture->IsFlipX());
    EXPECT_GT(picture->GetSizeX(), 0);
}

TEST(PictureElementTest, TheFactoryMakesPicturesForClassSix)
{
    // make() hands over a raw pointer, which the unique_ptr owns from here on.
    std::unique_ptr<CFTComponent> made(lw::FTComponentFactory::make(lw::kClassIDPicture, nullptr));
    ASSERT_NE(dynamic_cast<CFTPicture *>(made.get()), nullptr);
    EXPECT_EQ(made->getClassID(), 6);
    EXPECT_EQ(made->GetMenuAllowMask(), 4);
    // A picture answers this query with itself, not with a separate filling object.
    EXPECT_EQ(made->GetFTFillingPicture(), made.get());

    // The second half goes through a record: readBack is not told which class to expect, so the
    // class has to come from what the picture wrote.
    auto picture = pictureOfPictureElement(solid(30, 20, Qt::blue), 1, 2, 30, 20);
    std::unique_ptr<CFTComponent> read = readBack(recordOf(*picture));
    ASSERT_NE(dynamic_cast<CFTPicture *>(read.get()), nullptr);
    EXPECT_DOUBLE_EQ(read->GetOriginY(), 2);
}

TEST(PictureElementTest, DrawingPlacesTintsAndFitsTheImage)
{
    // Stretched, the image covers the whole frame from 10 to 110. A merged picture keeps the 2:1
    // proportions and is centred, so the 50-point-high image lies between y = 35 and y = 85: the
    // probe at y = 20 hits the empty band and the one at y = 60 hits the image.
    struct Case {
        const char *what;
        bool merged, tinted;
        double probeX, probeY;
        QColor expected;
    } cases[] = {
        {"stretched fills the frame", false, false, 50, 20, Qt::red},
        {"outside stays white", false, false, 5, 5, Qt::white},
        {"merged fits: band above is empty", true, false, 50, 20, Qt::white},
        {"merged fits: middle has the image", true, false, 50, 60, Qt::red},
        {"tint covers the image", false, true, 50, 60, Qt::blue},
    };
    for (const Case &k : cases) {
        // A 100 × 50 image in a 100 × 100 frame at (10, 10).
        auto picture = pictureOfPictureElement(solid(100, 50, Qt::red), 10, 10, 100, 100);
        if (k.merged) {
            picture->setPictureSourceState(true);
            picture->setPictureSource(lw::pictureSourceIPhoto);
        }
        if (k.tinted) {
            // Filling must be on for the tint to show. The colour is fully opaque because the
            // default tint is half transparent and would let the red through, which would fail the
            // probe for blue.
            picture->SetFilled(true);
            const lw::CDDColor blue(0.0f, 0.0f, 1.0f, 1.0f);
            picture->SetTintImageColor(&blue);
        }
        lwtest::Page page(120, 120, 1.0);
        picture->Draw(&page.drawer(), false, false, false);
        EXPECT_TRUE(lwtest::nearColor(page.pixelAt(k.probeX, k.probeY), k.expected, 24))
            << k.what << ": " << page.pixelAt(k.probeX, k.probeY).name().toStdString();
    }

    // In output a merged picture without an image prints nothing.
    auto empty = pictureOfPictureElement(solid(10, 10, Qt::red), 0, 0, 50, 50);
    // The picture still has its own red image, but as a merged picture with no image list it must
    // not fall back to it. The probe at the centre of the frame would catch that red, or a
    // placeholder, when the last argument of Draw asks for output.
    empty->setPictureSourceState(true);
    empty->setPictureSource(lw::pictureSourceImageList);
    lwtest::Page page(60, 60, 1.0);
    empty->Draw(&page.drawer(), false, false, true);
    EXPECT_TRUE(lwtest::nearColor(page.pixelAt(25, 25), Qt::white));
}

TEST(PictureElementTest, MergedPicturesCycleThroughTheirImagesPerLabel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList paths;
    // Each image has its own width, so the width alone tells which file the picture is showing.
    const int widths[] = {11, 12, 13};
    for (int w : widths) {
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(w));
        ASSERT_TRUE(solid(w, 5, Qt::green).save(path));
        paths.append(path);
    }
    CFTPicture picture;
    picture.setPictureSourceState(true);
    picture.setPictureSource(lw::pictureSourceImageList);
    picture.setDataArray(paths);
    EXPECT_TRUE(picture.haveIterator());
    // Labels count from 1 and the list from 0, so the index is (label - 1) modulo 3: label 4
    // starts again at image 0.
    const int expected[] = {0, 1, 2, 0};
    for (int label = 1; label <= 4; ++label) {
        picture.SetValue(label);
        // The expected width comes from loading the same file directly, so whatever resolution the
        // PNG carries affects both sides alike.
        const auto image = lw::CDDPictureImage::fromFile(paths.at(expected[label - 1]));
        EXPECT_NEAR(picture.getData()->getImageSizeX(), image->size().width(), 1e-6) << label;
    }
    // None of the three files is 10 wide, so this width shows that Clear() has dropped the last
    // label's image.
    picture.Clear();
    EXPECT_NEAR(picture.getData()->getImageSizeX(), 10, 0.01);
    // Changing the source also discards the image list that belonged to the old one, which leaves
    // no image for the merged state.
    picture.setPictureSource(lw::pictureSourceAperture);
    EXPECT_FALSE(picture.dataArray().has_value());
    EXPECT_EQ(picture.imageSuitableToState(), nullptr);
}

TEST(PictureElementTest, RecordsRoundTripToTheSameBytes)
{
    auto picture = pictureOfPictureElement(solid(40, 20, Qt::red), 3, 4, 80, 40);
    // The crop is set while placing is still 0, so it also halves the 80 × 40 frame to 40 × 20.
    // Setting it after SetDataPlacing(1) would leave the frame alone and write a different record.
    picture->setSrcRect(5, 5, 20, 10);
    picture->SetImageOpacity(0.5f);
    picture->SetMasked(true);
    picture->SetDataPlacing(1);
    picture->SetTileScale(123.0f);
    picture->setReplaceable(true);
    picture->SetFilled(true);
    picture->setPictureSourceState(true);
    picture->setPictureSource(lw::pictureSourceImageList);
    // The test creates no files at these paths; the list has to travel through the record as plain
    // text whether or not the images can be found.
    picture->setDataArray(QStringList{QStringLiteral("/x/a.png"), QStringLiteral("/x/b.png")});

    const QByteArray first = recordOf(*picture).toXml();
    // If the XML cannot be parsed, an empty record is read instead, so the failure shows in the
    // checks below.
    std::unique_ptr<CFTComponent> read =
        readBack(PropertyList::fromXml(first).value_or(PropertyList()));
    ASSERT_NE(read, nullptr);
    const QByteArray second = recordOf(*read).toXml();
    // Equal bytes alone would miss a property that neither pass writes, so the getters below check
    // some of the values that were read.
    EXPECT_EQ(first, second);
    auto *copy = dynamic_cast<CFTPicture *>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->hasSrcRect());
    EXPECT_DOUBLE_EQ(copy->getSrcRectWidth(), 20);
    EXPECT_TRUE(copy->isTintedImage());
    EXPECT_EQ(copy->dataArray()->size(), 2);
}

TEST(PictureElementTest, PackageRecordsStoreTheFileNameAndReadFromThePackage)
{
    auto picture = pictureOfPictureElement(solid(30, 20, Qt::red), 0, 0, 30, 20);
    picture->setDataRef(CDDString(QStringLiteral("/somewhere/original.png")));
    // What this archive holds at first does not matter: recordOf assigns its own archive over it,
    // and the package content is then taken from there.
    CDDArchive writer(true, lw::kPackageTypeDocument, CDDString());
    const PropertyList record = recordOf(*picture, lw::kPackageTypeDocument, &writer);
    // The record names the package file; the picture keeps its own reference.
    const QString stored = record.value(QStringLiteral("Data Ref")).toString();
    EXPECT_FALSE(stored.isEmpty());
    // The record has to hold a bare file name with no folder, since it is resolved against
    // whatever package folder the document is opened from.
    EXPECT_FALSE(stored.contains(QLatin1Char('/')));
    EXPECT_EQ(picture->getDataRef().getData(), QStringLiteral("/somewhere/original.png"));

    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const PropertyList entries = writer.packageContent();
    ASSERT_GE(entries.size(), 1);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const PropertyList entry = entries.at(i);
        // Does the work of a document save: each entry pairs a file name with its bytes. The QFile
        // closes at the end of each pass, so the data is on disk before the record is read back.
        QFile file(package.filePath(entry.value(QStringLiteral("dataRef")).toString()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.value(QStringLiteral("data")).toData());
    }
    std::unique_ptr<CFTComponent> read = readBack(record, lw::kPackageTypeDocument, package.path());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetObjectData().value<QImage>().size(), QSize(30, 20));
    // The reference is the package file itself or its copy in the run's temporary folder.
    const QString ref = read->getDataRef().getData();
    EXPECT_TRUE(ref == package.filePath(stored) ||
                QFileInfo(ref).absolutePath() ==
                    QFileInfo(CDDPicture::tempPath()).absoluteFilePath())
        << ref.toStdString();
}

TEST(PictureElementTest, HostileRecordsReadWithoutCrashOrLeavingThePackage)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("doc.lwdoc")));
    // The package is a subfolder of root, so "../secret.png" names a file that really exists. A
    // reader that followed the reference would succeed and be noticed, instead of failing for lack
    // of a file.
    const QString package = root.filePath(QStringLiteral("doc.lwdoc"));
    // A picture beside the package that a record tries to reach.
    const QString secret = root.filePath(QStringLiteral("secret.png"));
    // The size 17 × 3 identifies this image; the record's own picture is 8 × 8.
    ASSERT_TRUE(solid(17, 3, Qt::black).save(secret));

    const auto text = [](const char *s) { return PropertyList::string(QString::fromUtf8(s)); };
    // Each case replaces one value of an otherwise valid record. The garbage bytes need an
    // explicit length because the first is zero and would end a C string at once. The place mode
    // has twenty digits and does not fit in 64 bits.
    struct Case {
        const char *what;
        const char *key;
        PropertyList value;
    } cases[] = {
        {"parent escape", "Data Ref", text("../secret.png")},
        {"absolute path", "Data Ref", PropertyList::string(secret)},
        {"mask escape", "Mask Data Ref", text("../secret.png")},
        {"garbage picture data", "Picture", PropertyList::data(QByteArray("\x00\xffjunk", 6))},
        {"picture as a dictionary", "Picture", PropertyList::dictionary()},
        {"opacity text", "Opacity", text("abc")},
        {"crop values", "SrcRectWidth", text("nan")},
        {"data array as text", "DataArray", text("oops")},
        {"huge place mode", "Place Mode", text("99999999999999999999")},
    };
    // The temporary folder is shared by the whole run, so it is compared with this listing and not
    // expected to be empty. Equal lists at the end mean that no case left a copied file there.
    const QStringList tempBefore = QDir(CDDPicture::tempPath()).entryList(QDir::Files);
    for (const Case &k : cases) {
        // A fresh record for each case keeps one altered value from affecting the next.
        auto base = pictureOfPictureElement(solid(8, 8, Qt::red), 0, 0, 8, 8);
        PropertyList record = recordOf(*base);
        // Marks the record as cropped, so that the "nan" width belongs to a crop that is in force.
        record.insert(QStringLiteral("Has SrcRect"), text("YES"));
        record.insert(QString::fromUtf8(k.key), k.value);
        std::unique_ptr<CFTComponent> read = readBack(record, lw::kPackageTypeDocument, package);
        ASSERT_NE(read, nullptr) << k.what;
        const QString ref = read->getDataRef().getData();
        EXPECT_FALSE(ref.contains(QStringLiteral("secret"))) << k.what;
        const QImage shown = read->GetObjectData().value<QImage>();
        // An empty image passes as well; what counts is that the file beside the package is not
        // the one shown.
        EXPECT_NE(shown.size(), QSize(17, 3)) << k.what;
        const lw::CDDPicture *mask = read->getMask();
        ASSERT_NE(mask, nullptr);
        EXPECT_FALSE(mask->getDataRef().getData().contains(QStringLiteral("secret"))) << k.what;
        // The base picture has no mask, so mask data could only come from the reference that must
        // be refused.
        EXPECT_EQ(mask->getData(), nullptr) << k.what;
        // Drawing a hostile picture must not crash either.
        lwtest::Page page(20, 20, 1.0);
        read->Draw(&page.drawer(), false, false, true);
    }
    EXPECT_EQ(QDir(CDDPicture::tempPath()).entryList(QDir::Files), tempBefore);
    EXPECT_TRUE(QFileInfo::exists(secret));
}

// A package file that is a named pipe would block the reader forever; a link leading out of the
// package would copy another file into the document on the next save. Both are refused with a
// warning and the picture shows as missing; a link to a file inside the package still reads.
TEST(PictureElementTest, OnlyRegularFilesInsideThePackageAreRead)
{
    auto picture = pictureOfPictureElement(solid(30, 20, Qt::red), 0, 0, 30, 20);
    CDDArchive writer(true, lw::kPackageTypeDocument, CDDString());
    const PropertyList record = recordOf(*picture, lw::kPackageTypeDocument, &writer);
    const QString stored = record.value(QStringLiteral("Data Ref")).toString();
    ASSERT_FALSE(stored.isEmpty());
    // With the bytes in the record itself, the picture could load without touching the package
    // file, and the cases below would prove nothing.
    ASSERT_FALSE(record.contains(QStringLiteral("Picture"))) << "the bytes live in the package";
    const QByteArray pictureBytes = writer.packageContent().at(0).value("data").toData();

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString secret = root.filePath(QStringLiteral("secret.png"));
    ASSERT_TRUE(solid(17, 3, Qt::black).save(secret));
    QFile secretFile(secret);
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    const QByteArray secretBytes = secretFile.readAll();

    // LinkToFolder stays inside the package and is still refused, so the location alone does not
    // decide; the target must also be a regular file.
    enum Kind { Pipe, LinkOut, LinkToFolder, LinkInside };
    const struct {
        const char *what;
        Kind kind;
        bool readable;
    } cases[] = {
        {"named pipe", Pipe, false},
        {"link out of the package", LinkOut, false},
        {"link to a folder inside", LinkToFolder, false},
        {"link to a file inside", LinkInside, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder next to secret.png, so no entry is left over from the case
        // before.
        const QString package = root.filePath(QString::fromUtf8(c.what).replace(' ', '-'));
        ASSERT_TRUE(QDir().mkpath(package));
        // The pipe or link takes the very name stored in the record, which is where the reader
        // looks for the picture.
        const QString entry = QDir(package).filePath(stored);
        switch (c.kind) {
        case Pipe:
            // Mode 0600 lets the test's own user open the pipe, so a refusal cannot be put down to
            // missing permissions.
            ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
            break;
        case LinkOut:
            // A relative target is resolved from the folder that holds the link, so this one leads
            // to secret.png in root.
            ASSERT_TRUE(QFile::link(QStringLiteral("../secret.png"), entry));
            break;
        case LinkToFolder:
            ASSERT_TRUE(QDir(package).mkdir(QStringLiteral("inner")));
            ASSERT_TRUE(QFile::link(QStringLiteral("inner"), entry));
            break;
        case LinkInside: {
            QFile real(QDir(package).filePath(QStringLiteral("real.tif")));
            ASSERT_TRUE(real.open(QIODevice::WriteOnly));
            real.write(pictureBytes);
            // Closed here so that all bytes are written before the reader follows the link.
            real.close();
            ASSERT_TRUE(QFile::link(QStringLiteral("real.tif"), entry));
            break;
        }
        }

        // Capturing starts before the read so that its warnings are caught, and anew for each case
        // so that an earlier warning cannot satisfy this one.
        lwtest::LogCapture log;
        std::unique_ptr<CFTComponent> read = readBack(record, lw::kPackageTypeDocument, package);
        ASSERT_NE(read, nullptr);
        const QImage shown = read->GetObjectData().value<QImage>();
        const QString ref = read->getDataRef().getData();
        if (c.readable) {
            EXPECT_EQ(shown.size(), QSize(30, 20));
            continue;
        }
        EXPECT_TRUE(shown.isNull()) << "the missing-picture state";
        EXPECT_TRUE(ref.isEmpty()) << ref.toStdString();
        EXPECT_TRUE(log.lines().join('\n').contains(stored)) << "a warning names the file";
        lwtest::Page page(40, 40, 1.0);
        read->Draw(&page.drawer(), false, false, true);

        // Saving again carries nothing from outside the package.
        CDDArchive again(true, lw::kPackageTypeDocument, CDDString());
        ASSERT_TRUE(read->Serialize(again, nullptr));
        const PropertyList saved = again.packageContent();
        for (qsizetype i = 0; i < saved.size(); ++i)
            EXPECT_NE(saved.at(i).value(QStringLiteral("data")).toData(), secretBytes);
        // Binary data appears in the XML as base64. Forty characters stand for the first 30 bytes,
        // which in a PNG include the width and height, so they identify this image. A short prefix
        // also still matches if long data is broken into lines.
        EXPECT_FALSE(again.Dettach().toXml().contains(secretBytes.toBase64().left(40)));
    }
}
