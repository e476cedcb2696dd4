// Master-page objects in exported PDF: drawn on every page that uses the master page, under the
// page's own objects. poppler's pdftoppm renders the pages back.

#include "CDDColor.h"
#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "CFTFilledBasicShape.h"
#include "DocumentExporter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <QTemporaryDir>
#include <cstdlib>

using lw::DocumentExporter;

namespace {

lw::CFTFilledBasicShape *filledBox(double x, double y, double w, double h,
                                   const lw::CDDColor &color)
{
    auto *box = new lw::CFTFilledBasicShape(x, y, w, h, nullptr);
    box->setType(1);
    box->SetFilled(true);
    box->SetFillColor(&color);
    return box;
}

bool nearColor(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(MasterPageOutputTest, MasterObjectsOnEveryPageUnderThePagesOwn)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "pdftoppm missing";
    }
    lw::CFTCoreDoc document;
    document.SetLabelSizeX(100.0);
    document.SetLabelSizeY(50.0);
    document.addPage(2, -1, -1);
    ASSERT_EQ(document.getSidesCount(false), 2u);
    for (int page = 0; page < 2; ++page) {
        document.SetDocumentRotateOn90RelativeLabel(false, page, false);
    }
    const int master = document.addMasterPageAt(-1);
    document.SetDocumentRotateOn90RelativeLabel(false, master, true);
    document.setMasterPageForPage(0, master);
    document.setMasterPageForPage(1, master);
    const lw::CDDColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const lw::CDDColor blue(0.0f, 0.0f, 1.0f, 1.0f);
    // The master fills the whole label in red (background layer, then a foreground strip);
    // page 0 has a blue box in its middle.
    document.AddObject(filledBox(0.0, 0.0, 100.0, 50.0, red), master, true, true);
    document.AddObject(filledBox(0.0, 40.0, 100.0, 10.0, red), master, false, true);
    document.AddObject(filledBox(30.0, 10.0, 40.0, 40.0, blue), 0, true, false);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    lw::CDDDrawer drawer(false);
    QString error;
    ASSERT_EQ(DocumentExporter::writePdfFile(document, 0.0, false, path, drawer, 0, {}, &error),
              lw::CCPDFWriteOperation::Result::Completed)
        << error.toStdString();
    const lwtest::ProcessResult png =
        lwtest::run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), path,
                     dir.filePath(QStringLiteral("page"))});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    const auto pageImage = [&](int number) {
        QImage image(dir.filePath(QStringLiteral("page-%1.png").arg(number)));
        if (image.isNull()) {
            image.load(dir.filePath(QStringLiteral("page-0%1.png").arg(number)));
        }
        return image;
    };
    const QImage first = pageImage(1);
    const QImage second = pageImage(2);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // Page 1: the master's red around the page's blue box, which lies over the master's
    // background; the master's foreground strip still lies under the page's own background
    // box, since every master object draws before the page's objects.
    EXPECT_TRUE(nearColor(first.pixelColor(5, 5), Qt::red, 40));
    EXPECT_TRUE(nearColor(first.pixelColor(50, 25), Qt::blue, 40));
    EXPECT_TRUE(nearColor(first.pixelColor(50, 45), Qt::blue, 40));
    EXPECT_TRUE(nearColor(first.pixelColor(10, 45), Qt::red, 40));
    // Page 2 has nothing of its own: the master alone.
    EXPECT_TRUE(nearColor(second.pixelColor(5, 5), Qt::red, 40));
    EXPECT_TRUE(nearColor(second.pixelColor(50, 25), Qt::red, 40));
}
