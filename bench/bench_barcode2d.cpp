// Speed of encoding and drawing the two-dimensional barcodes: a merge run from a data list
// rebuilds and draws one symbol per label, so 10,000 symbols is a long run.
#include "Barcode_DataMatrix.h"
#include "Barcode_QRCode.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kLabels = 10000;

QStringList labelTexts(const QString &pattern)
{
    QStringList texts;
    texts.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i) {
        texts.append(pattern.arg(i, 6, 10, QLatin1Char('0')));
    }
    return texts;
}

// Every label has its own text, so every label encodes a new grid, then draws it at 4 pixels
// per module, as printing does (label index set, update flag raised, draw).
void encodeAndDraw(benchmark::State &state, lw::Barcode_Matrix &barcode, const QString &pattern)
{
    barcode.setInputType(lw::Barcode::InputFile);
    barcode.setDataArray(labelTexts(pattern));
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (int label = 0; label < kLabels; ++label) {
            barcode.setLabelIndex(label);
            barcode.setNeedsUpdate(true);
            const double scale = 4.0 / barcode.moduleWidth();
            painter.save();
            painter.scale(scale, scale);
            painter.fillRect(QRectF(0, 0, barcode.GetSizeX(), barcode.GetSizeY()), Qt::white);
            barcode.draw(painter);
            painter.restore();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}

void BM_QRCodeEncodeAndDraw10k(benchmark::State &state)
{
    lw::Barcode_QRCode barcode(nullptr);
    barcode.setMode(lw::Barcode_QRCode::kModeEightBit);
    encodeAndDraw(state, barcode, QStringLiteral("https://labelwright.example/label/%1"));
}
BENCHMARK(BM_QRCodeEncodeAndDraw10k)->Unit(benchmark::kMillisecond);

void BM_DataMatrixEncodeAndDraw10k(benchmark::State &state)
{
    lw::Barcode_DataMatrix barcode(nullptr);
    encodeAndDraw(state, barcode, QStringLiteral("LW-2024 Label %1 Shipment"));
}
BENCHMARK(BM_DataMatrixEncodeAndDraw10k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
