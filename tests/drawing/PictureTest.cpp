// The picture value: names and references, archiving inline and as package files, loading
// limits, and drawing for the screen and for print/PDF.

#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "DrawingTestSupport.h"
#include "ImageRegistry.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtEndian>

using namespace lw;

namespace {

// Function-local so that the plain message handler, which can hold no state of its own, and
// MessageCapture reach the same list. There is one list for the whole program, not one per
// capture.
QStringList &capturedMessages()
{
    static QStringList messages;
    return messages;
}

// Keeps the text only and drops severity and context. It does not pass the message on to the
// handler it replaced, so while it is installed nothing is printed.
void captureHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages().append(message);
}

// Records Qt messages for as long as the object lives, then puts the former handler back.
// contains() compares whole messages, not parts of them, so a test must spell out the full text.
// Captures share one list: a nested one would empty what the outer one had collected.
struct MessageCapture {
    MessageCapture()
    {
        // Emptied before the handler goes in, so a message left by an earlier capture cannot
        // satisfy a later test.
        capturedMessages().clear();
        previous = qInstallMessageHandler(captureHandler);
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    bool contains(const QString &text) const { return capturedMessages().contains(text); }
    QtMessageHandler previous;
};

// A bitmap: left half `left`, right half `right` (or top/bottom with `vertical`), 72 dpi.
QImage twoColourImage(int w, int h, QColor first, QColor second, bool vertical = false)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(first);
    QPainter p(&image);
    // The second colour gets the size minus its half, so an odd pixel is not left out: with w = 5
    // it starts at 2 and is 3 wide.
    if (vertical)
        p.fillRect(0, h / 2, w, h - h / 2, second);
    else
        p.fillRect(w / 2, 0, w - w / 2, h, second);
    return image;
}

// A one-page PDF of (w, h) points filled red.
QByteArray redPdf(double w, double h)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter and then the writer are destroyed at its end, which
        // completes the PDF in `bytes` before it is returned.
        QPdfWriter writer(&buffer);
        // At 72 dpi one painter unit is one point, and without margins the origin is the page
        // corner, so the rectangle below covers exactly the page.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.fillRect(QRectF(0, 0, w, h), Qt::red);
    }
    return bytes;
}

// Writes the archive's package entries into `dir`; answers name → path.
QMap<QString, QString> writePackage(const CDDArchive &archive, const QString &dir)
{
    // Keyed by entry name, so two entries with the same name would overwrite each other's file and
    // count once. A test that checks the size of this map therefore also checks that the names
    // differ.
    QMap<QString, QString> files;
    for (const PropertyList &entry : archive.packageContent().items()) {
        const QString name = entry.value(QStringLiteral("dataRef")).toString();
        // The file object lives for one pass of the loop, so its data is flushed and closed before
        // the caller hands the path to another program.
        QFile file(QDir(dir).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.value(QStringLiteral("data")).toData());
        files.insert(name, file.fileName());
    }
    return files;
}

// The draw arguments that the tests vary; the defaults stretch the picture over the frame, opaque
// and untinted. `mask` is borrowed and must outlive the draw call.
struct DrawOptions {
    int fillingMode = CDDPicture::kFillingStretch;
    int placingMode = 0;
    bool tinted = false;
    CDDColor tint;
    bool flipY = false;
    float opacity = 1.0f;
    float tileScale = 400.0f;
    const CDDPicture *mask = nullptr;
};

// Maps the options to the long positional argument list of draw(). The mask flag follows from the
// pointer, while the tint colour is handed over each time and counts only when `tinted` is set.
void drawInto(CDDPicture &picture, CDDDrawer &drawer, const QRectF &frame,
              const DrawOptions &o = {})
{
    picture.draw(frame.x(), frame.y(), frame.width(), frame.height(), o.mask != nullptr, o.mask,
                 o.tinted, &o.tint, o.opacity, &drawer, o.placingMode, 0.0, false, o.flipY,
                 o.tileScale, nullptr, o.fillingMode, 0, nullptr, nullptr, false, 0, 0, 0, 0,
                 nullptr, nullptr, 0);
}

// Renders the picture into a white 100 x 100 point image, for the screen or for print.
QImage renderPicture(CDDPicture &picture, bool screen, const DrawOptions &o = {},
                     double scale = 1.0)
{
    QImage image(int(100 * scale), int(100 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Callers go on working in points while the image gains pixels: at scale 2 the image is 200 x
    // 200 and point (5, 5) lies at pixel (10, 10).
    painter.scale(scale, scale);
    CDDDrawer drawer(&painter, screen);
    // The drawer is told the zoom separately from the painter, so both have to be given the same
    // value.
    drawer.mdScale = scale;
    drawInto(picture, drawer, QRectF(0, 0, 100, 100), o);
    // Painting ends explicitly, so the image is no longer a paint target when it is returned.
    painter.end();
    return image;
}

// Setting the name also makes the image known to ImageRegistry. The entry goes away with the last
// owner, so a test that wants the name found must hold on to the returned pointer.
CDDPictureImagePtr named(const QImage &image, const QString &name)
{
    auto result = CDDPictureImage::fromImage(image);
    result->setName(name);
    return result;
}

} // namespace

// ---- References ---------------------------------------------------------------------------------

TEST(PictureReferences, NamesGiveThePrefixAndTheTwoAddresses)
{
    // An empty `url` or `site` means that the getter must answer with nothing. In the loaded-URL
    // names the parts are separated by spaces: prefix, image address, then an optional site
    // address. The other names come back whole as the prefix.
    struct Case {
        QString name;
        QByteArray prefix, url, site;
    } const cases[] = {
        {QStringLiteral("PREFIX_FILE/home/u/a.png"), "PREFIX_FILE/home/u/a.png", {}, {}},
        {QStringLiteral("PREFIX_URL_LOADED http://e.org/a.png http://e.org/"), "PREFIX_URL_LOADED",
         "http://e.org/a.png", "http://e.org/"},
        {QStringLiteral("PREFIX_URL_LOADED http://e.org/b.png"),
         "PREFIX_URL_LOADED",
         "http://e.org/b.png",
         {}},
        {QStringLiteral("FULLSIZE_cat.pdf"), "FULLSIZE_cat.pdf", {}, {}},
        {QStringLiteral("PREFIX_MASKheart"), "PREFIX_MASKheart", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CDDPicture picture;
        picture.setData(named(QImage(4, 4, QImage::Format_RGB32), c.name));
        EXPECT_EQ(picture.getPrefix(), c.prefix);
        EXPECT_EQ(picture.getURL(), c.url);
        EXPECT_EQ(picture.getWebSiteURL(), c.site);
        EXPECT_FALSE(picture.isLoading());
    }
}

// The order of the steps is the point here: `waiting` gets the placeholder before an image with
// the loaded name exists, `picture` gets the same placeholder afterwards.
TEST(PictureReferences, PlaceholderTakesAnAlreadyDownloadedImageElseStays)
{
    const QString placeholderName =
        QStringLiteral("PREFIX_URL_NEED_LOAD http://e.org/p.png http://e.org/page");
    auto placeholder = named(QImage(100, 100, QImage::Format_RGB32), placeholderName);

    CDDPicture waiting;
    waiting.setData(placeholder);
    EXPECT_EQ(waiting.getData(), placeholder); // no download here: the placeholder stays
    EXPECT_EQ(waiting.getURL(), "http://e.org/p.png");

    // Same two addresses as the placeholder, only the prefix differs; that is how the placeholder
    // is matched to it. It is twice as large in each direction, which the crop check below uses.
    auto loaded = named(QImage(200, 200, QImage::Format_RGB32),
                        QStringLiteral("PREFIX_URL_LOADED http://e.org/p.png http://e.org/page"));
    // Given the very same placeholder, this picture ends up with the registered image, and prefix
    // and site are then read from that image's name.
    CDDPicture picture;
    picture.setData(placeholder);
    EXPECT_EQ(picture.getData(), loaded);
    EXPECT_EQ(picture.getPrefix(), "PREFIX_URL_LOADED");
    EXPECT_EQ(picture.getWebSiteURL(), "http://e.org/page");

    // A crop chosen on the placeholder keeps its place on the downloaded image.
    waiting.setSrcRect(10, 10, 50, 50);
    // The crop scales with the image size, 200 / 100 = 2, so (10, 10, 50, 50) becomes (20, 20,
    // 100, 100).
    waiting.setLoadedImage(loaded);
    EXPECT_EQ(waiting.srcRect(), QRectF(20, 20, 100, 100));
}

TEST(PictureReferences, NameIsClearedWithItsLastOwnerAndAssignmentSkipsTheCrop)
{
    const QString name = QStringLiteral("PREFIX_FILE/tmp/gone.png");
    {
        // The picture is the only owner of this image; no local pointer is kept, since it would
        // hold the name in the registry beyond the block.
        CDDPicture a(named(QImage(2, 2, QImage::Format_RGB32), name));
        a.setSrcRect(0, 0, 1, 1);
        a.setDataRef(QStringLiteral("/tmp/gone.png"));
        CDDPicture b;
        b = a;
        // Both pictures point to the same image object, so the assignment shares it instead of
        // copying pixels. The data reference goes along, the crop does not.
        EXPECT_EQ(b.getData(), a.getData());
        EXPECT_EQ(b.getDataRef().getData(), QStringLiteral("/tmp/gone.png"));
        EXPECT_FALSE(b.hasSrcRect());
        EXPECT_TRUE(ImageRegistry::contains(name));
    }
    // Both owners are gone with the block, so the registry must have dropped the name and a lookup
    // gives null.
    EXPECT_FALSE(ImageRegistry::contains(name));
    EXPECT_EQ(CDDPictureImage::named(name), nullptr);
}

// ---- Archive ------------------------------------------------------------------------------------

TEST(PictureArchive, InlineRoundTripKeepsPixelsAndPdfStaysPdf)
{
    const QImage source = twoColourImage(8, 4, Qt::red, Qt::blue);
    CDDPicture bitmap(CDDPictureImage::fromImage(source));
    CDDPicture pdf(CDDPictureImage::fromData(redPdf(40, 20)));
    ASSERT_TRUE(pdf.getData() && pdf.getData()->isPdf());

    CDDArchive writer(true, kPackageTypeInline, CDDString());
    // Inline, the image goes into the record itself, so SetData answers false and no package entry
    // appears.
    EXPECT_FALSE(writer.SetData("Picture", bitmap));
    EXPECT_FALSE(writer.SetData("Fill Picture", pdf));
    EXPECT_EQ(writer.packageContent().size(), 0);

    CDDArchive reader(false, kPackageTypeInline, CDDString());
    // Dettach hands the writer's record over to the reader; no file is involved in this round
    // trip.
    reader.Attach(writer.Dettach());
    CDDPicture back, backPdf;
    ASSERT_TRUE(reader.GetData("Picture", back));
    ASSERT_TRUE(reader.GetData("Fill Picture", backPdf));
    ASSERT_TRUE(back.getData());
    // QImage comparison also looks at the pixel format, so the result is brought to the format of
    // the source first.
    EXPECT_EQ(back.getData()->bitmap().convertToFormat(QImage::Format_ARGB32), source);
    ASSERT_TRUE(backPdf.getData());
    EXPECT_TRUE(backPdf.getData()->isPdf());
    EXPECT_NEAR(backPdf.getImageSizeX(), 40, 0.01);
    EXPECT_NEAR(backPdf.getImageSizeY(), 20, 0.01);

    // A key that is not in the record answers false and leaves the picture without an image.
    CDDPicture none;
    EXPECT_FALSE(reader.GetData("Missing", none));
    EXPECT_EQ(none.getData(), nullptr);
}

TEST(PictureArchive, PackageFilesArePdfAndCompressedTiff)
{
    if (!lwtest::hasProgram(QStringLiteral("tiffinfo")) ||
        !lwtest::hasProgram(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "tiffinfo or pdfinfo missing";
    QTemporaryDir dir;
    // One bit per pixel, unlike the colour image, because the compression is chosen by the kind of
    // bitmap: Group 4 for this one, LZW for colour.
    QImage mono(64, 16, QImage::Format_Mono);
    mono.fill(0);
    CDDPicture colour(CDDPictureImage::fromImage(twoColourImage(30, 20, Qt::red, Qt::blue)));
    CDDPicture oneBit(CDDPictureImage::fromImage(mono));
    CDDPicture pdf(CDDPictureImage::fromData(redPdf(40, 20)));

    CDDArchive writer(true, kPackageTypeDocument, CDDString(dir.path()));
    writer.SetData("A", colour);
    writer.SetData("B", oneBit);
    writer.SetData("C", pdf);
    EXPECT_FALSE(writer.contains("A")); // in a package the record holds no image
    const QMap<QString, QString> files = writePackage(writer, dir.path());
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(colour.getDataRef().getData().endsWith(QLatin1String(".tif")));
    EXPECT_TRUE(pdf.getDataRef().getData().endsWith(QLatin1String(".pdf")));

    // SetData has written the entry's name into the picture's data reference, so that reference is
    // the key to the path on disk.
    const auto info = [&](const CDDPicture &p) {
        return lwtest::run(QStringLiteral("tiffinfo"), {files.value(p.getDataRef().getData())});
    };
    EXPECT_TRUE(info(colour).out.contains("Compression Scheme: LZW"))
        << info(colour).out.constData();
    EXPECT_TRUE(info(oneBit).out.contains("Compression Scheme: CCITT Group 4"))
        << info(oneBit).out.constData();
    const auto pdfInfo =
        lwtest::run(QStringLiteral("pdfinfo"), {files.value(pdf.getDataRef().getData())});
    EXPECT_EQ(pdfInfo.exitCode, 0);
    // The page keeps its size in points, 40 x 20, through the package.
    EXPECT_TRUE(pdfInfo.out.contains("40 x 20 pts")) << pdfInfo.out.constData();

    // Plain TIFF when asked; the file the reference names loads back with the same size.
    UserDefaults::shared().setBoolean(QStringLiteral("FTSavePlainTIFF"), true);
    CDDPicture plain(CDDPictureImage::fromImage(twoColourImage(30, 20, Qt::red, Qt::blue)));
    CDDArchive plainWriter(true, kPackageTypeDocument, CDDString(dir.path()));
    // The setting is read while SetData runs. It is process-wide, so it is removed straight after,
    // before a check can fail and leave it on for later tests.
    plainWriter.SetData("A", plain);
    UserDefaults::shared().remove(QStringLiteral("FTSavePlainTIFF"));
    const QMap<QString, QString> plainFiles = writePackage(plainWriter, dir.path());
    const auto plainInfo =
        lwtest::run(QStringLiteral("tiffinfo"), {plainFiles.value(plain.getDataRef().getData())});
    EXPECT_TRUE(plainInfo.out.contains("Compression Scheme: None")) << plainInfo.out.constData();

    // Here the reference is a full path, as the bare entry name would be looked up relative to the
    // working directory.
    const CDDPictureImagePtr reread =
        CDDPicture::getDataFromRef(plainFiles.value(plain.getDataRef().getData()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->pixelSize(), QSize(30, 20));
    EXPECT_TRUE(CDDPicture::getDataFromRef(files.value(pdf.getDataRef().getData()))->isPdf());
}

TEST(PictureArchive, UnloadedPictureKeepsItsFileAndLinkedItemGoesAlong)
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("photo.tif"));
    QImage(10, 10, QImage::Format_RGB32).save(original, "TIFF");
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    CDDPicture picture;
    // Only the reference is set and no image, so the picture is still unloaded when it is
    // archived. The entry must then carry the original bytes unchanged, under the bare file name
    // without its folder.
    picture.setDataRef(original);
    picture.setLinkBackData(QVariantMap{{QStringLiteral("app"), QStringLiteral("art")}});
    CDDArchive writer(true, kPackageTypeDocument, CDDString(dir.path()));
    writer.SetData("Picture", picture);
    const QList<PropertyList> entries = writer.packageContent().items();
    // One entry for the picture and one for the linked item. The latter takes the picture's base
    // name, photo.tif giving photo.xml, and the record refers to it under the picture's key plus
    // "-LinkBack".
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].value(QStringLiteral("dataRef")).toString(), QStringLiteral("photo.tif"));
    EXPECT_EQ(entries[0].value(QStringLiteral("data")).toData(), bytes);
    EXPECT_EQ(writer.value("Picture-LinkBack").toString(), QStringLiteral("photo.xml"));

    // The reader loads the linked item from its folder, so the entries have to be on disk before
    // GetData is called.
    writePackage(writer, dir.path());
    CDDArchive reader(false, kPackageTypeDocument, CDDString(dir.path()));
    reader.Attach(writer.Dettach());
    CDDPicture back;
    EXPECT_FALSE(reader.GetData("Picture", back)); // no image under the key, linked item read
    EXPECT_EQ(back.linkBackData().toMap().value(QStringLiteral("app")).toString(),
              QStringLiteral("art"));
}

TEST(PictureArchive, UnknownOrEscapingNamesAreNotFoundAndChangeNothing)
{
    QTemporaryDir dir;
    QFile outside(dir.filePath(QStringLiteral("secret.png")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // A real image, so the absolute path tried below names a readable picture, and the expected
    // failure must come from the name and not from the contents.
    QImage(3, 3, QImage::Format_RGB32).save(&outside, "PNG");
    outside.close();

    // Three kinds of name: one that matches nothing, one that climbs out of the folder, and an
    // absolute path to an existing file.
    for (const QString &name : {QStringLiteral("no-such-clip.pdf"),
                                QStringLiteral("../../secret.png"), outside.fileName()}) {
        SCOPED_TRACE(name.toStdString());
        CDDArchive reader(false, kPackageTypeDocument, CDDString(dir.path()));
        PropertyList record = PropertyList::dictionary();
        record.insert(QStringLiteral("Picture"), PropertyList::string(name));
        record.insert(QStringLiteral("Picture-LinkBack"),
                      PropertyList::string(QStringLiteral("../secret.png")));
        reader.Attach(record);
        CDDPicture picture;
        // Set beforehand to show that a failed GetData keeps the old reference instead of clearing
        // or replacing it.
        picture.setDataRef(QStringLiteral("keep.tif"));
        MessageCapture capture;
        EXPECT_FALSE(reader.GetData("Picture", picture));
        // The log must quote the name just as the record gave it, path parts included.
        EXPECT_TRUE(capture.contains(QStringLiteral("Picture %1 not found").arg(name)));
        EXPECT_EQ(picture.getData(), nullptr);
        EXPECT_EQ(picture.getDataRef().getData(), QStringLiteral("keep.tif"));
        EXPECT_FALSE(picture.linkBackData().isValid());
    }
}

TEST(PictureArchive, TemplatesStoreClipArtByName)
{
    const QString clip = QStringLiteral("FULLSIZE_star.png");
    CDDPicture picture(named(QImage(5, 5, QImage::Format_RGB32), clip));
    UserDefaults::shared().setBoolean(QStringLiteral("FTSaveAsTemplate"), true);
    CDDArchive writer(true, kPackageTypeDocument, CDDString());
    writer.SetData("Picture", picture);
    UserDefaults::shared().remove(QStringLiteral("FTSaveAsTemplate"));
    // The prefix is cut off on writing, FULLSIZE_star.png becoming star.png, and put back for the
    // lookup on reading.
    EXPECT_EQ(writer.value("Picture").toString(), QStringLiteral("star.png"));

    // No folder is given, so the image can only come from the registry. `picture` has to stay
    // alive until then, because it owns the registered image; the reader returns that same object.
    CDDArchive reader(false, kPackageTypeDocument, CDDString());
    reader.Attach(writer.Dettach());
    CDDPicture back;
    EXPECT_TRUE(reader.GetData("Picture", back)); // found registered under FULLSIZE_
    EXPECT_EQ(back.getData(), picture.getData());
}

TEST(PictureArchive, MaskNamesBecomeAlphaMasks)
{
    QImage grey(4, 2, QImage::Format_Grayscale8);
    grey.fill(0);
    grey.setPixelColor(0, 0, Qt::white);
    // Held in a variable although only compared through its effect: without an owner the image and
    // its registered name would vanish before GetData looks for it.
    const auto registered = named(grey, QStringLiteral("FULLSIZE_oval-mask.png"));
    PropertyList record = PropertyList::dictionary();
    record.insert(QStringLiteral("Picture Mask"),
                  PropertyList::string(QStringLiteral("oval-mask.png")));
    CDDArchive reader(false, kPackageTypeDocument, CDDString());
    reader.Attach(record);
    CDDPicture mask;
    ASSERT_TRUE(reader.GetData("Picture Mask", mask));
    // Brightness has become opacity: the white pixel turns into opaque black, the black ones into
    // fully transparent.
    const QImage converted = mask.getData()->bitmap();
    EXPECT_EQ(converted.pixelColor(0, 0), QColor(0, 0, 0, 255));
    EXPECT_EQ(converted.pixelColor(1, 0).alpha(), 0);
}

// ---- Loading ----------------------------------------------------------------------------------

TEST(PictureLoading, EpsBecomesPdf)
{
    if (!lwtest::hasProgram(QStringLiteral("gs")))
        GTEST_SKIP() << "ghostscript missing";
    // The bounding box, not a paper size, must set the PDF page: 60 x 30 points, checked with one
    // point of tolerance for rounding in the conversion.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 60 30\n"
                           "1 0 0 setrgbcolor 0 0 60 30 rectfill showpage\n%%EOF\n";
    const CDDPictureImagePtr image = CDDPictureImage::fromData(eps);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPdf());
    EXPECT_TRUE(CDDPictureImage::looksLikePdf(image->pdfData()));
    EXPECT_NEAR(image->size().width(), 60, 1);
    EXPECT_NEAR(image->size().height(), 30, 1);
    // With a proper EPS header but no valid PostScript behind it, the conversion gives empty bytes
    // instead of a partial PDF.
    EXPECT_TRUE(
        CDDPictureImage::convertEpsToPdf("%!PS-Adobe-3.0 EPSF-3.0\nnot postscript {").isEmpty());
}

TEST(PictureLoading, OversizedCorruptAndLayeredFiles)
{
    // Refused before decoding: a header claiming 100000 x 100000 pixels.
    EXPECT_EQ(
        CDDPictureImage::fromData(QByteArray("P6\n100000 100000\n255\n") + QByteArray(64, '\0')),
        nullptr);
    // The correct PNG signature gets the data recognised as PNG, so the null result comes from
    // decoding. The length 17 is 8 signature bytes, 8 of text and the closing zero.
    EXPECT_EQ(CDDPictureImage::fromData(QByteArray("\x89PNG\r\n\x1a\n garbage", 17)), nullptr);
    EXPECT_EQ(CDDPictureImage::fromData("%PDF-1.4 broken"), nullptr);

    const auto png = [](const QImage &image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    QImage mask(4, 4, QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 0; y < 4; ++y)
        mask.setPixelColor(0, y, Qt::white); // only the left column shows
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Builds a layered file: a 28-byte header, then the picture, then its mask. After the
    // signature, little-endian numbers from byte 12 on give picture offset, picture size, mask
    // offset and mask size. A picture of 100 bytes gives 28, 100, 128 and then the mask's size.
    const auto layered = [&](const QByteArray &picture, const QByteArray &maskData,
                             quint8 signatureByte) {
        QByteArray file(28, '\0');
        const uchar sig[8] = {0x89, 'H', 'P', 'I', 0x0D, 0x0A, 0x1A, signatureByte};
        memcpy(file.data(), sig, 8);
        qToLittleEndian<quint32>(28, file.data() + 12);
        qToLittleEndian<quint32>(quint32(picture.size()), file.data() + 16);
        qToLittleEndian<quint32>(quint32(28 + picture.size()), file.data() + 20);
        qToLittleEndian<quint32>(quint32(maskData.size()), file.data() + 24);
        return file + picture + maskData;
    };
    QTemporaryDir dir;
    // The file closes when the lambda returns, so the loader that receives the path sees the
    // complete contents.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QImage good = CDDPictureImage::loadHemeraImage(
        write(QStringLiteral("a.hpi"), layered(png(red), png(mask), 0x0A)));
    ASSERT_FALSE(good.isNull());
    // Column 0 is white in the mask and stays opaque red; column 2 is black there and becomes
    // transparent.
    EXPECT_EQ(good.pixelColor(0, 1).alpha(), 255);
    EXPECT_EQ(good.pixelColor(0, 1).red(), 255);
    EXPECT_EQ(good.pixelColor(2, 1).alpha(), 0);
    // One wrong byte at the end of the signature is enough for the file to be refused.
    EXPECT_TRUE(CDDPictureImage::loadHemeraImage(
                    write(QStringLiteral("b.hpi"), layered(png(red), png(mask), 0x0B)))
                    .isNull());
    // A mask of the stated length that cannot be decoded is ignored, and the picture loads fully
    // opaque.
    const QImage unmasked = CDDPictureImage::loadHemeraImage(
        write(QStringLiteral("c.hpi"), layered(png(red), "damaged", 0x0A)));
    ASSERT_FALSE(unmasked.isNull());
    EXPECT_EQ(unmasked.pixelColor(2, 1), QColor(Qt::red));
    QByteArray truncated = layered(png(red), png(mask), 0x0A);
    // Cuts into the mask, so the header now promises more bytes than the file has. Unlike an
    // undecodable mask, this makes the whole file fail.
    truncated.chop(10);
    EXPECT_TRUE(
        CDDPictureImage::loadHemeraImage(write(QStringLiteral("d.hpi"), truncated)).isNull());
    // The data reference path loads layered files the same way.
    EXPECT_TRUE(CDDPicture::getDataFromRef(dir.filePath(QStringLiteral("a.hpi"))));
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST(PictureDrawing, FillingModesOnScreenAndInPrint)
{
    // 100 x 50 image: red left half, blue right half, in a 100 x 100 frame.
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "print");
        CDDPicture picture(CDDPictureImage::fromImage(twoColourImage(100, 50, Qt::red, Qt::blue)));
        // One set of options runs through all steps and keeps its changes, so each step has to
        // undo what it no longer wants, as with `tinted` and `flipY` below.
        DrawOptions o;
        o.fillingMode = CDDPicture::kFillingFit; // 100 x 50, 25 free above and below
        QImage image = renderPicture(picture, screen, o);
        EXPECT_TRUE(drawingtest::near(image.pixelColor(50, 10), Qt::white));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(20, 50), Qt::red));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(80, 90), Qt::white));

        o.fillingMode = CDDPicture::kFillingFill; // 200 x 100 centred: x -50..150
        image = renderPicture(picture, screen, o);
        // Red covers x -50 to 50 and blue 50 to 150, so the colours still meet at the middle. The
        // points near the top and bottom edge show that no strip is left free.
        EXPECT_TRUE(drawingtest::near(image.pixelColor(30, 5), Qt::red));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(70, 95), Qt::blue));

        o.fillingMode = CDDPicture::kFillingStretch;
        image = renderPicture(picture, screen, o);
        EXPECT_TRUE(drawingtest::near(image.pixelColor(20, 5), Qt::red));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(80, 95), Qt::blue));

        o.tinted = true; // a silhouette in the tint colour
        o.tint = CDDColor(QColor(Qt::green));
        image = renderPicture(picture, screen, o);
        EXPECT_TRUE(drawingtest::near(image.pixelColor(20, 50), Qt::green));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(80, 50), Qt::green));

        o.tinted = false;
        o.flipY = true; // top half red becomes the bottom half
        CDDPicture vertical(
            CDDPictureImage::fromImage(twoColourImage(100, 100, Qt::red, Qt::blue, true)));
        image = renderPicture(vertical, screen, o);
        EXPECT_TRUE(drawingtest::near(image.pixelColor(50, 10), Qt::blue));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(50, 90), Qt::red));

        o.flipY = false;
        o.opacity = 0.5f; // half-transparent red over white
        image = renderPicture(vertical, screen, o);
        // Half of 255 is 127.5, so green and blue land near 128; the tolerance of 8 absorbs
        // rounding in blending.
        EXPECT_TRUE(drawingtest::near(image.pixelColor(50, 10), QColor(255, 128, 128), 8))
            << image.pixelColor(50, 10).name().toStdString();

        // Tint and fade together: only the picture's shape takes the faded tint.
        o.fillingMode = CDDPicture::kFillingFit;
        // Opacity is still 0.5 and the tint still green from the steps above. Green at half
        // strength over white gives (128, 255, 128), while the free strip at y = 10 must stay pure
        // white.
        o.tinted = true;
        image = renderPicture(picture, screen, o);
        EXPECT_TRUE(drawingtest::near(image.pixelColor(50, 10), Qt::white));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(20, 50), QColor(128, 255, 128), 8))
            << image.pixelColor(20, 50).name().toStdString();
    }
}

TEST(PictureDrawing, MaskKeepsOnlyWhatItCovers)
{
    QImage maskBitmap(100, 100, QImage::Format_ARGB32);
    maskBitmap.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the bitmap is finished before
    // it is wrapped in a picture.
    QPainter(&maskBitmap).fillRect(0, 0, 50, 100, Qt::black);
    const CDDPicture mask(CDDPictureImage::fromImage(maskBitmap));
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "print");
        CDDPicture picture(CDDPictureImage::fromImage(red));
        DrawOptions o;
        o.mask = &mask;
        const QImage image = renderPicture(picture, screen, o);
        // The 50 x 50 image is stretched over the 100 x 100 frame, so without the mask both points
        // would be red. Only x below 50 is covered by it.
        EXPECT_TRUE(drawingtest::near(image.pixelColor(20, 50), Qt::red));
        EXPECT_TRUE(drawingtest::near(image.pixelColor(80, 50), Qt::white));
    }
}

TEST(PictureDrawing, TilesAreSizedByTheirArea)
{
    // Tile scale 400 with a square image: 20 x 20 point tiles; a checker's quarter shows it.
    QImage checker(2, 2, QImage::Format_RGB32);
    checker.setPixelColor(0, 0, Qt::red);
    checker.setPixelColor(1, 0, Qt::blue);
    checker.setPixelColor(0, 1, Qt::blue);
    checker.setPixelColor(1, 1, Qt::red);
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "print");
        CDDPicture picture(CDDPictureImage::fromImage(checker));
        DrawOptions o;
        o.placingMode = CDDPicture::kPlacingTile;
        // The scale is the tile's area in square points: the square root of 400 gives a side of
        // 20, and each of the 2 x 2 checker pixels becomes 10 x 10 points.
        o.tileScale = 400.0f;
        const QImage image = renderPicture(picture, screen, o, 2.0);
        const auto at = [&](double x, double y) {
            return image.pixelColor(int(x * 2), int(y * 2));
        };
        // The wide tolerance leaves room for colours blending where the tiny image is enlarged.
        // Point (35, 15) lies 15, 15 into the second tile, its red lower right quarter; (95, 95)
        // does the same in the last tile.
        EXPECT_TRUE(drawingtest::near(at(5, 5), Qt::red, 40));
        EXPECT_TRUE(drawingtest::near(at(15, 5), Qt::blue, 40));
        EXPECT_TRUE(drawingtest::near(at(25, 5), Qt::red, 40));
        EXPECT_TRUE(drawingtest::near(at(35, 15), Qt::red, 40));
        EXPECT_TRUE(drawingtest::near(at(95, 95), Qt::red, 40));
    }
}

TEST(PictureDrawing, ScreenCacheFollowsZoomAndNeverExceedsBitmapPixels)
{
    // Draws once at the given zoom and answers the size of the image the picture cached for it.
    // The same picture is passed in repeatedly, so its cache carries over between calls.
    const auto cacheAt = [](CDDPicture &picture, double scale) {
        QImage target(int(100 * scale), int(50 * scale), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        painter.scale(scale, scale);
        CDDDrawer drawer(&painter, true);
        drawer.mdScale = scale;
        drawInto(picture, drawer, QRectF(0, 0, 100, 50));
        return picture.cachedImage().size();
    };
    CDDPicture bitmap(CDDPictureImage::fromImage(QImage(200, 100, QImage::Format_RGB32)));
    // At zoom 4 the frame needs 400 x 200 pixels, but the bitmap has only 200 x 100, and the cache
    // stops there. The PDF below has no pixel limit and gets the full 400 x 200.
    EXPECT_EQ(cacheAt(bitmap, 4.0), QSize(200, 100));
    CDDPicture pdf(CDDPictureImage::fromData(redPdf(200, 100)));
    EXPECT_EQ(cacheAt(pdf, 4.0), QSize(400, 200));

    // Counts are compared with this starting value, so the test does not depend on how many builds
    // the first draw took.
    const int builds = pdf.cacheBuildCount();
    cacheAt(pdf, 4.0);
    EXPECT_EQ(pdf.cacheBuildCount(), builds); // same inputs: drawn from the cache
    EXPECT_EQ(cacheAt(pdf, 2.0), QSize(200, 100));
    EXPECT_EQ(pdf.cacheBuildCount(), builds + 1);
    // Marks the cache as outdated: the next draw has the same inputs as the last one, yet must
    // build again.
    pdf.updateCash();
    cacheAt(pdf, 2.0);
    EXPECT_EQ(pdf.cacheBuildCount(), builds + 2);
}

TEST(PictureDrawing, PdfPictureStaysVectorInPdfOutput)
{
    if (!lwtest::hasProgram(QStringLiteral("pdfimages")) ||
        !lwtest::hasProgram(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    {
        // At the end of this block the painter and the writer are destroyed in that order, which
        // completes out.pdf before the tools below open it.
        QPdfWriter writer(out);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        CDDDrawer drawer(&painter, false);
        CDDPicture picture(CDDPictureImage::fromData(redPdf(50, 50)));
        drawInto(picture, drawer, QRectF(0, 0, 100, 100));
    }
    const auto list = lwtest::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
    ASSERT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out.trimmed().split('\n').size(), 2) << list.out.constData(); // header only
    // At 36 dpi the 100-point page becomes 50 x 50 pixels, so (25, 25) is its centre. This shows
    // that the picture was drawn at all, since an empty page would hold no images either.
    const auto ppm =
        lwtest::run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), out, dir.filePath(QStringLiteral("p"))});
    ASSERT_EQ(ppm.exitCode, 0);
    const QImage rendered(dir.filePath(QStringLiteral("p.png")));
    EXPECT_TRUE(drawingtest::near(rendered.pixelColor(25, 25), Qt::red));
}

TEST(PictureDrawing, NegativeSizeIsLoggedAndUnloadablePictureOnlyStrokes)
{
    CDDPicture picture;
    // The reference names nothing that can be loaded, so the picture has no image, but frame and
    // pen are still valid.
    picture.setDataRef(QStringLiteral("/nonexistent/picture.png"));
    CDDPen pen;
    pen.width = 4;
    const CDDColor black{QColor(Qt::black)};
    // Only the width varies between the two calls; tint, mask and filling stay off, so what shows
    // up is the black stroke or nothing.
    const auto render = [&](double width) {
        return drawingtest::render(100, 100, 1.0, [&](CDDDrawer &drawer) {
            picture.draw(10, 10, width, 80, false, nullptr, false, nullptr, 1.0f, &drawer, 0, 0,
                         false, false, 400, nullptr, 0, 0, &black, &pen, false, 0, 0, 0, 0, nullptr,
                         nullptr, 0);
        });
    };
    MessageCapture capture;
    // A negative width stops the whole draw: the message names the reference, and not even the
    // stroke appears at the left edge.
    QImage image = render(-5);
    EXPECT_TRUE(capture.contains(QStringLiteral(
        "Negative size of the '/nonexistent/picture.png' image. Can't draw the image.")));
    EXPECT_TRUE(drawingtest::near(image.pixelColor(10, 50), Qt::white));
    image = render(80);
    // The pen is 4 wide along the frame's left edge at x = 10, so this pixel is black, while the
    // middle stays white as there is no image to fill it.
    EXPECT_TRUE(drawingtest::near(image.pixelColor(10, 50), Qt::black, 40));
    EXPECT_TRUE(drawingtest::near(image.pixelColor(50, 50), Qt::white));
}
