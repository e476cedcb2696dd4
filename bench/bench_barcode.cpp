// Speed of encoding and drawing general barcodes: a label sheet printed from a counter draws one
// symbol per label, so 10,000 symbols is a long merge run.
#include "Barcode_Code128.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Encodes and draws 10,000 Code 128 symbols of a counter ("%06lld"), human-readable line included,
// into one image at 4 pixels per module.
void BM_Code128EncodeAndDraw10k(benchmark::State &state)
{
    lw::Barcode_Code128 code(nullptr);
    code.setInputType(lw::Barcode::InputCounter);
    code.setStartNumber(100000);
    code.setZerosDigits(6);
    QImage image(600, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.scale(4.0 / code.moduleWidth(), 4.0 / code.moduleWidth());
        painter.setBrush(Qt::black);
        for (int label = 0; label < 10000; ++label) {
            code.setLabelIndex(label);
            painter.fillRect(QRectF(0, 0, code.GetSizeX(), code.GetSizeY()), Qt::white);
            code.draw(painter);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Code128EncodeAndDraw10k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv); // fonts need the GUI application
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
