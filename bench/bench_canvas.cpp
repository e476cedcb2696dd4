// Redraw of the document canvas: a US Letter page holding a full Avery 5160 sheet (3 x 10
// address blocks, each with an Intelligent Mail barcode, filled with one recipient), drawn
// by the canvas's paint routine into an image at 100 % and at 400 %, a window's part of it at
// 400 %, and the strips drawn while that window scrolls.
//   bench_canvas --write-image OUT.png   writes the 100 % image instead of timing.

#include "ApplicationServices.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTAView.h"
#include "Person.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>

namespace {

lw::Person recipient()
{
    lw::Person person;
    person.setValue(QStringLiteral("Pat"), lw::kABFirstNameProperty);
    person.setValue(QStringLiteral("Sample"), lw::kABLastNameProperty);
    lw::MultiValue addresses;
    addresses.addValue(QVariantMap{{lw::kABAddressStreetKey, QStringLiteral("123 Main Street")},
                                   {lw::kABAddressCityKey, QStringLiteral("Springfield")},
                                   {lw::kABAddressStateKey, QStringLiteral("IL")},
                                   {lw::kABAddressZIPKey, QStringLiteral("62701")}},
                       lw::kABAddressHomeLabel);
    person.setValue(QVariant::fromValue(addresses), lw::kABAddressProperty);
    return person;
}

// A Letter page with the 30 cells of Avery 5160 (2 5/8 x 1 in, 3 columns with 1/8 in gaps,
// 1/2 in top margin), an address block and its postal barcode in each.
std::unique_ptr<lw::CADocument> makeSheet()
{
    auto document = std::make_unique<lw::CADocument>(lw::documentType(0));
    lw::CFTADocument *core = document->appDocument();
    core->SetLabelSizeX(612.0);
    core->SetLabelSizeY(792.0);
    core->SetDocumentRotateOn90RelativeLabel(false, 0, false);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double x = 13.5 + column * (189.0 + 9.0);
            const double y = 36.0 + row * 72.0;
            auto *block = new lw::CFTAAddressPanel();
            block->SetOrigin(x + 9.0, y + 4.0);
            block->SetSize(171.0, 44.0);
            core->AddObject(block, 0, false, false);
            auto *postal = new lw::CFTABarcode(171.0, 14.0);
            postal->setUSAOneCodeBarcodeType(true);
            postal->SetOrigin(x + 9.0, y + 52.0);
            core->AddObject(postal, 0, false, false);
        }
    }
    document->setCurrentPerson(recipient(), true, true, true);
    return document;
}

struct Canvas {
    std::unique_ptr<lw::CADocument> document = makeSheet();
    lw::CADocView view;
    lw::CFTAView core{&view};
    QImage image;

    explicit Canvas(double zoom)
    {
        view.setCoreView(&core, document.get());
        core.setScale(zoom);
        // The whole page with its margins at that zoom, as the scroll view would place it.
        const auto g = lw::CCZoomGeometry::compute(-1, QSizeF(100, 100), QSizeF(612, 792),
                                                   QRectF(), zoom);
        view.setGeometryInfo(g);
        image = QImage(g.canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Canvas() { view.setCoreView(nullptr, nullptr); }

    void draw()
    {
        QPainter painter(&image);
        view.renderCanvas(painter, QRectF(QPointF(), image.size()));
    }
};

void BM_CanvasSheetRedraw(benchmark::State &state)
{
    const double zoom = double(state.range(0)) / 100.0;
    Canvas canvas(zoom);
    canvas.draw(); // layouts and barcodes made once, as on screen after the first paint
    for (auto _ : state) {
        canvas.draw();
        benchmark::DoNotOptimize(canvas.image.constBits());
    }
    state.counters["pixels"] = double(canvas.image.width()) * canvas.image.height();
}
BENCHMARK(BM_CanvasSheetRedraw)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// The part a 1000 x 800 window shows at 400 %: the canvas clips to what is exposed.
void BM_CanvasVisiblePartRedraw400(benchmark::State &state)
{
    Canvas canvas(4.0);
    QImage window(1000, 800, QImage::Format_ARGB32_Premultiplied);
    canvas.draw();
    for (auto _ : state) {
        QPainter painter(&window);
        painter.translate(-600, -400);
        canvas.view.renderCanvas(painter, QRectF(600, 400, 1000, 800));
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_CanvasVisiblePartRedraw400)->Unit(benchmark::kMillisecond);

// Scrolling down that window at 400 % by wheel steps of 60 pixels: the scroll area moves the
// canvas and only the strip that comes into view is drawn, down the page and again from the top.
void BM_CanvasScrollRedraw400(benchmark::State &state)
{
    Canvas canvas(4.0);
    constexpr int kStep = 60;
    QImage window(1000, 800, QImage::Format_ARGB32_Premultiplied);
    canvas.draw();
    const int last = canvas.image.height() - window.height();
    int top = 0;
    for (auto _ : state) {
        top = top + kStep > last ? 0 : top + kStep;
        QPainter painter(&window);
        painter.translate(-600, -top);
        canvas.view.renderCanvas(painter, QRectF(600, top + window.height() - kStep, 1000, kStep));
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_CanvasScrollRedraw400)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lw::ApplicationServices::install();
    if (argc == 3 && std::strcmp(argv[1], "--write-image") == 0) {
        Canvas canvas(1.0);
        canvas.draw();
        return canvas.image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
