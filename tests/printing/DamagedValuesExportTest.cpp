// A document whose objects carry damaged sizes (a 1e6-point pen, a blur of 5000, a gradient
// radius of 1e200, picture tiles of a ten-thousandth of a square point, a missing tile scale)
// goes through every output: each export finishes, and its outside judge reads the result.

#include "CDDArchive.h"
#include "CDDColor.h"
#include "CDDPictureImage.h"
#include "CFTCoreDoc.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "DocumentExporter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTComponent;
using lw::DocumentExporter;
using lw::PropertyList;

namespace {

constexpr int kRectangle = 1;
// Page size in points, 72 to the inch. The PDF size text and the pixel sizes expected in the test
// are worked out from these two values, so changing either one means changing those too.
constexpr double kPageWidth = 300.0;
constexpr double kPageHeight = 200.0;

// Turns a live component into its stored record by running Serialize on an archive opened with
// true, where readBack opens its archive with false. EXPECT is used because a gtest ASSERT cannot
// return from a function that yields a value; after a failed Serialize the record is still handed
// back.
PropertyList recordOf(CFTComponent &c)
{
    CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    return archive.Dettach();
}

// Read back through the factory, as the document reader does.
CFTComponent *readBack(const PropertyList &record)
{
    CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    reader.Attach(record);
    return CFTComponent::SerializeFromArchive(reader, nullptr, nullptr);
}

// Works on its own copy of the record, so one undamaged record can seed several damaged ones. A
// text value is stored as a string under its key, and a null value removes the key, which stands
// for a field missing from the file.
PropertyList damaged(PropertyList record,
                     std::initializer_list<std::pair<const char *, const char *>> values)
{
    for (const auto &[key, value] : values) {
        if (value)
            record.insert(QString::fromUtf8(key), PropertyList::string(QString::fromUtf8(value)));
        else
            record.remove(QString::fromUtf8(key));
    }
    return record;
}

QImage checker()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // Only the top left quarter, x 0 to 19 and y 0 to 9, turns yellow; the other three quarters
    // stay blue.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, Qt::yellow);
    return image;
}

// The shape and picture built here only supply records. What enters the document is read back from
// damaged copies, so the bad numbers arrive through the reader and not through the setters.
std::unique_ptr<lw::CFTCoreDoc> damagedDocument()
{
    auto document = std::make_unique<lw::CFTCoreDoc>();
    document->SetLabelSizeX(kPageWidth);
    document->SetLabelSizeY(kPageHeight);
    document->setDocumentSizeX(kPageWidth, 0, false);
    document->setDocumentSizeY(kPageHeight, 0, false);

    // A radial gradient rectangle with a pen and a shadow.
    lw::CFTFilledBasicShape shape(20, 20, 120, 80, nullptr);
    shape.setType(kRectangle);
    shape.SetFilled(true);
    shape.SetFillingType(lw::fillTypeRadialGradient);
    const lw::CDDColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const lw::CDDColor green(0.0f, 0.8f, 0.0f, 1.0f);
    shape.SetFirstGradientFillColor(&red);
    shape.SetSecondGradientFillColor(&green);
    shape.SetLineWidth(1.0);
    shape.SetHasShadow(true);
    // Taken after the last setter, since the record holds only what the shape had when it was
    // serialized.
    const PropertyList styled = recordOf(shape);
    document->AddObject(readBack(damaged(styled, {{"Gradient Radius", "1e200"}})), 0, false,
                        false);
    // Starts again from the clean record, so this rectangle keeps its original gradient radius and
    // differs in pen, blur and radial offset.
    document->AddObject(readBack(damaged(styled, {{"Pen Width", "1000000.00,0"},
                                                  {"Shadow Blur Radius", "5000"},
                                                  {"Gradient Radial Offset", "1e300"}})),
                        0, false, false);

    // A tiled picture element, once with a tiny tile scale and once without one.
    lw::CFTPicture picture;
    picture.setPictureImage(lw::CDDPictureImage::fromImage(checker()));
    picture.SetOrigin(160, 20);
    picture.SetSize(120, 160);
    picture.SetDataPlacing(1);
    const PropertyList tiled = recordOf(picture);
    document->AddObject(readBack(damaged(tiled, {{"Tile Scale", "0.0001"}})), 0, false, false);
    // The null removes the key altogether, so the reader meets no tile scale instead of a bad one.
    document->AddObject(readBack(damaged(tiled, {{"Tile Scale", nullptr}})), 0, false, false);
    return document;
}

} // namespace

// Exports one document four times. A failed ASSERT ends the whole test, leaving later formats
// untried, while a failed EXPECT lets the loop go on.
TEST(DamagedValuesExportTest, EveryOutputFinishesAndIsReadable)
{
    const std::unique_ptr<lw::CFTCoreDoc> document = damagedDocument();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *name;
        DocumentExporter::Format format;
        const char *file;
    } outputs[] = {
        {"PDF", DocumentExporter::Format::PDF, "page.pdf"},
        {"EPS", DocumentExporter::Format::EPS, "page.eps"},
        {"JPEG", DocumentExporter::Format::JPEG, "page.jpg"},
        {"TIFF", DocumentExporter::Format::TIFF, "page.tif"},
    };
    for (const auto &o : outputs) {
        // Adds the format name to any failure message from this pass of the loop.
        SCOPED_TRACE(o.name);
        DocumentExporter::Options options;
        // Sets the pixel size of the raster outputs; the 1250 and 833 below hold only for this
        // resolution.
        options.resolution = 300;
        const QString path = dir.filePath(QString::fromUtf8(o.file));
        QString error;
        ASSERT_TRUE(DocumentExporter::exportToFile(*document, o.format, options, 0, false, {},
                                                   path, &error))
            << error.toStdString();
        switch (o.format) {
        case DocumentExporter::Format::PDF: {
            const lwtest::ProcessResult info = lwtest::run(QStringLiteral("pdfinfo"), {path});
            EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
            // The PDF page is measured in points, so this size does not depend on the resolution.
            EXPECT_TRUE(info.out.contains("300 x 200 pts")) << info.out.constData();
            break;
        }
        case DocumentExporter::Format::EPS: {
            QFile eps(path);
            ASSERT_TRUE(eps.open(QIODevice::ReadOnly));
            // Checks only the opening signature of the file; the drawing code after it is not
            // interpreted.
            EXPECT_TRUE(eps.readAll().startsWith("%!PS-Adobe"));
            break;
        }
        case DocumentExporter::Format::JPEG: {
            const QImage image(path);
            ASSERT_FALSE(image.isNull());
            // 300 points / 72 * 300 dpi gives 1250 pixels across; 200 / 72 * 300 gives 833.33,
            // which becomes 833.
            EXPECT_EQ(image.size(), QSize(1250, 833));
            break;
        }
        case DocumentExporter::Format::TIFF: {
            // Without tiffinfo only the reading check is skipped, as the export itself has already
            // been asserted above.
            if (!lwtest::hasProgram(QStringLiteral("tiffinfo")))
                break;
            const lwtest::ProcessResult info = lwtest::run(QStringLiteral("tiffinfo"), {path});
            EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
            EXPECT_TRUE(info.out.contains("Image Width: 1250")) << info.out.constData();
            break;
        }
        }
    }
}
