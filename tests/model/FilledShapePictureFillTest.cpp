// A filled shape whose picture fill is a picture element: drawn by the picture value, so a PDF
// picture stays vector in PDF output (pdfimages finds no image), the figure clips it, the screen
// rendering is cached across drawings, and a tiny tile scale from a document stays bounded.
#include "CDDDrawer.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "DrawingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <memory>

using lw::CFTFilledBasicShape;
using lw::CFTPicture;

namespace {

constexpr int kEllipse = 17;

QByteArray bluePdfPage()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 100, 100), Qt::blue);
    painter.end();
    return bytes;
}

// An ellipse at (10, 10, 80, 80) filled with the image, through a picture element.
std::unique_ptr<CFTFilledBasicShape> ellipseFilledWith(lw::CDDPictureImagePtr image)
{
    auto shape = std::make_unique<CFTFilledBasicShape>(10, 10, 80, 80, nullptr);
    shape->setType(kEllipse);
    shape->SetFilled(true);
    shape->SetFillingType(lw::fillTypeImage);
    CFTPicture element;
    element.setPictureImage(std::move(image));
    shape->SetFTFillingPicture(&element);
    return shape;
}

} // namespace

TEST(FilledShapePictureFillTest, PdfPictureFillStaysVectorInPdfOutput)
{
    ASSERT_TRUE(lwtest::hasProgram(QStringLiteral("pdfimages")));
    const lw::CDDPictureImagePtr pdf = lw::CDDPictureImage::fromData(bluePdfPage());
    ASSERT_TRUE(pdf && pdf->isPdf());
    std::unique_ptr<CFTFilledBasicShape> shape = ellipseFilledWith(pdf);
    ASSERT_TRUE(dynamic_cast<CFTPicture *>(shape->GetFTFillingPicture()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fill.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        lw::CDDDrawer drawer(&painter, false);
        shape->Draw(&drawer, false, false, true);
    }
    const lwtest::ProcessResult list =
        lwtest::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Two header lines and no image.
    EXPECT_EQ(QString::fromUtf8(list.out).trimmed().split(u'\n').size(), 2)
        << list.out.toStdString();

    // Rendered back: blue inside the ellipse, nothing in its corner.
    const lwtest::ProcessResult png =
        lwtest::run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), path,
                     dir.filePath(QStringLiteral("page"))});
    ASSERT_EQ(png.exitCode, 0);
    QImage page(dir.filePath(QStringLiteral("page-1.png")));
    if (page.isNull()) {
        page.load(dir.filePath(QStringLiteral("page-01.png")));
    }
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(lwtest::nearColor(page.pixelColor(50, 50), Qt::blue, 40));
    EXPECT_TRUE(lwtest::nearColor(page.pixelColor(14, 14), Qt::white, 40));
}

TEST(FilledShapePictureFillTest, ScreenRenderingIsCachedAndTinyTilesAreBounded)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    std::unique_ptr<CFTFilledBasicShape> shape =
        ellipseFilledWith(lw::CDDPictureImage::fromImage(image));
    auto *element = dynamic_cast<CFTPicture *>(shape->GetFTFillingPicture());
    ASSERT_TRUE(element);
    for (int i = 0; i < 2; ++i) {
        lwtest::Page page(100, 100, 2, true);
        shape->Draw(&page.drawer(), false, false, false);
        EXPECT_TRUE(lwtest::nearColor(page.pixelAt(50, 50), Qt::red, 40));
        EXPECT_TRUE(lwtest::nearColor(page.pixelAt(13, 13), Qt::white, 40));
    }
    EXPECT_EQ(element->getData()->cacheBuildCount(), 1);

    // A tile scale of a millionth of a square point would ask for billions of tiles.
    shape->SetDataPlacing(1);
    shape->SetTileScale(1e-6f);
    lwtest::Page print(100, 100, 1, false);
    shape->Draw(&print.drawer(), false, false, true);
    const QColor tiled = print.pixelAt(50, 50);
    EXPECT_LT(tiled.green(), 250) << tiled.name().toStdString();
}
