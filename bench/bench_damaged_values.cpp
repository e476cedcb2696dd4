// Drawing objects whose sizes come from a damaged document (clamped as they are read): a pen of
// 1e6 points, a shadow blur of 5000, a gradient radius of 1e200, tiles of 0.0001 square points.
// Each should draw in milliseconds, at 300 dpi into an image and into a PDF.
#include "CDDArchive.h"
#include "CDDColor.h"
#include "CDDDrawer.h"
#include "CDDPictureImage.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace {

using lw::CFTComponent;
using lw::PropertyList;

PropertyList recordOf(CFTComponent &c)
{
    lw::CDDArchive archive(true, lw::kPackageTypeInline, lw::CDDString());
    c.Serialize(archive, nullptr);
    return archive.Dettach();
}

std::unique_ptr<CFTComponent> readBack(PropertyList record, const char *key, const char *value)
{
    record.insert(QString::fromUtf8(key), PropertyList::string(QString::fromUtf8(value)));
    lw::CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
    reader.Attach(record);
    return std::unique_ptr<CFTComponent>(
        CFTComponent::SerializeFromArchive(reader, nullptr, nullptr));
}

std::unique_ptr<CFTComponent> damagedObject(int kind)
{
    if (kind == 3) {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        lw::CFTPicture picture;
        picture.setPictureImage(lw::CDDPictureImage::fromImage(image));
        picture.SetOrigin(0, 0);
        picture.SetSize(600, 780);
        picture.SetDataPlacing(1);
        return readBack(recordOf(picture), "Tile Scale", "0.0001");
    }
    lw::CFTFilledBasicShape shape(100, 100, 200, 150, nullptr);
    shape.setType(1);
    shape.SetFilled(true);
    shape.SetFillingType(lw::fillTypeRadialGradient);
    shape.SetLineWidth(1.0);
    shape.SetHasShadow(true);
    const PropertyList record = recordOf(shape);
    switch (kind) {
    case 0:
        return readBack(record, "Pen Width", "1000000.00,0");
    case 1:
        return readBack(record, "Shadow Blur Radius", "5000");
    default:
        return readBack(record, "Gradient Radius", "1e200");
    }
}

void BM_DrawDamagedToImage(benchmark::State &state)
{
    const std::unique_ptr<CFTComponent> object = damagedObject(int(state.range(0)));
    QImage page(2550, 3300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(300.0 / 72.0, 300.0 / 72.0);
        lw::CDDDrawer drawer(&painter, false);
        drawer.mdScale = 300.0 / 72.0;
        object->Draw(&drawer, false, false, true);
    }
}
// 0: pen width, 1: shadow blur, 2: gradient radius, 3: tile scale.
BENCHMARK(BM_DrawDamagedToImage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DrawDamagedToPdf(benchmark::State &state)
{
    const std::unique_ptr<CFTComponent> object = damagedObject(int(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        lw::CDDDrawer drawer(&painter, false);
        object->Draw(&drawer, false, false, true);
        painter.end();
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_DrawDamagedToPdf)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
