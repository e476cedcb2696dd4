// Pictures of design objects made outside any view: the drag image of one object and PDF data
// of a list (checked with poppler) or of one path.
#include "CDDBezierPath.h"
#include "FTComponentImages.h"
#include "ObjectPaintingSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using lw::CDDColor;
using lw::CFTComponent;
using lw::FTComponentImages;
using lwtest::PaintedBox;

namespace {

const CDDColor kRed(1, 0, 0, 1);
const CDDColor kBlue(0, 0, 1, 1);

bool havePoppler()
{
    return lwtest::hasProgram(QStringLiteral("pdftoppm")) &&
           lwtest::hasProgram(QStringLiteral("pdfinfo"));
}

// The PDF's page size line from pdfinfo, and the page rendered at 72 dpi.
struct RenderedPdf {
    QString pageSize;
    QImage page;
};

RenderedPdf renderPdf(const QByteArray &data)
{
    RenderedPdf result;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objects.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        return result;
    }
    file.close();
    const lwtest::ProcessResult info = lwtest::run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]*)"))
                                          .match(QString::fromUtf8(info.out));
    result.pageSize = m.hasMatch() ? m.captured(1).trimmed() : QString();
    const QString prefix = dir.filePath(QStringLiteral("page"));
    lwtest::run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), path, prefix});
    result.page = QImage(prefix + QStringLiteral(".png"));
    return result;
}

} // namespace

TEST(ComponentImagesTest, DragImageIsTheObjectWithAOnePointMargin)
{
    PaintedBox box(0, 0, 100, 50, kRed);
    const QImage image = FTComponentImages::dragComponentImage(&box, 2);
    ASSERT_EQ(image.size(), QSize(204, 104));
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(201, 101), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(202, 50).alpha(), 0);
    EXPECT_EQ(box.draws, 1);
    EXPECT_EQ(box.lastScale, 2.0);
    EXPECT_FALSE(box.lastForOutput);
}

TEST(ComponentImagesTest, DragImageRefusesBadScalesAndSizes)
{
    PaintedBox box(0, 0, 100, 50, kRed);
    for (double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(FTComponentImages::dragComponentImage(&box, scale).isNull()) << scale;
    }
    EXPECT_EQ(box.draws, 0);
    EXPECT_TRUE(FTComponentImages::dragComponentImage(nullptr, 1).isNull());
    PaintedBox huge(0, 0, 1e6, 1e6, kRed);
    EXPECT_TRUE(FTComponentImages::dragComponentImage(&huge, 1).isNull());
}

TEST(ComponentImagesTest, PdfShowsTheAreaOfTheFirstObject)
{
    if (!havePoppler()) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    PaintedBox first(10, 20, 100, 50, kRed);
    PaintedBox far(500, 500, 50, 50, kBlue);
    PaintedBox overlapping(90, 60, 40, 40, kBlue);
    const CFTComponent::ComponentList list{&first, &far, &overlapping};
    const QByteArray pdf = FTComponentImages::PDFDataForComponents(&list);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(far.draws, 1); // drawn, though cut off
    EXPECT_TRUE(first.lastForOutput);
    EXPECT_DOUBLE_EQ(first.lastScale, 600.0 / 72.0);

    const RenderedPdf rendered = renderPdf(pdf);
    EXPECT_EQ(rendered.pageSize, QStringLiteral("100 x 50 pts"));
    ASSERT_EQ(rendered.page.size(), QSize(100, 50));
    EXPECT_EQ(rendered.page.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(rendered.page.pixelColor(50, 25), QColor(Qt::red));
    // Only where the third object overlaps the area does it show.
    EXPECT_EQ(rendered.page.pixelColor(95, 45), QColor(Qt::blue));
    EXPECT_EQ(rendered.page.pixelColor(75, 45), QColor(Qt::red));
}

TEST(ComponentImagesTest, PdfOfNoObjectsIsNothing)
{
    EXPECT_TRUE(FTComponentImages::PDFDataForComponents(nullptr).isEmpty());
    const CFTComponent::ComponentList empty;
    EXPECT_TRUE(FTComponentImages::PDFDataForComponents(&empty).isEmpty());
    const CFTComponent::ComponentList nullFirst{nullptr};
    EXPECT_TRUE(FTComponentImages::PDFDataForComponents(&nullFirst).isEmpty());
    PaintedBox flat(10, 10, 0, 20, kRed);
    const CFTComponent::ComponentList zeroArea{&flat};
    EXPECT_TRUE(FTComponentImages::PDFDataForComponents(&zeroArea).isEmpty());
}

TEST(ComponentImagesTest, PdfOfAPath)
{
    if (!havePoppler()) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    lw::CDDBezierPath triangle;
    triangle.moveTo(QPointF(0, 30));
    triangle.lineTo(QPointF(25, 0));
    triangle.lineTo(QPointF(50, 30));
    triangle.closePath();
    const RenderedPdf rendered =
        renderPdf(FTComponentImages::PDFDataForBezierPath(QSizeF(50, 30), triangle));
    EXPECT_EQ(rendered.pageSize, QStringLiteral("50 x 30 pts"));
    ASSERT_EQ(rendered.page.size(), QSize(50, 30));
    EXPECT_EQ(rendered.page.pixelColor(25, 25), QColor(Qt::black));
    EXPECT_EQ(rendered.page.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_TRUE(FTComponentImages::PDFDataForBezierPath(QSizeF(0, 30), triangle).isEmpty());
}
