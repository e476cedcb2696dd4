// The catalog grid with 10,000 cells: repainting its view at scroll positions down the whole
// grid (each repaint asks only the cells in view), and the hit tests behind a pointer.

#include "CatalogGridView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kCells = 10000;

// Draws what a picture cell draws without its picture: a frame and a caption.
class CaptionDelegate : public lw::CatalogGridDelegate
{
public:
    int painted = 0;
    void paintCell(QPainter &painter, const Cell &cell) override
    {
        ++painted;
        painter.fillRect(cell.rect.adjusted(5, 5, -5, -23), cell.selected ? Qt::blue : Qt::gray);
        painter.drawText(cell.rect.adjusted(0, cell.rect.height() - 18, 0, 0), Qt::AlignCenter,
                         QString::number(cell.index));
    }
};

lw::CatalogGridMetrics pictureMetrics()
{
    lw::CatalogGridMetrics metrics;
    metrics.cellSize = QSizeF(74, 90);
    metrics.spacing = QSizeF(3, 3);
    metrics.origin = QPointF(2.5, 2.5);
    return metrics;
}

void BM_CatalogGridScrollAndPaint(benchmark::State &state)
{
    CaptionDelegate delegate;
    lw::CatalogGridView grid;
    grid.setMetrics(pictureMetrics());
    grid.setDelegate(&delegate);
    grid.resize(320, 600);
    grid.show();
    grid.setCount(kCells);
    grid.setSelectedIndexes({10, 500, 9000});
    QScrollBar *bar = grid.verticalScrollBar();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Twenty positions from the top to the bottom of the grid.
        bar->setValue(bar->maximum() * (step++ % 20) / 19);
        grid.viewport()->render(&image);
    }
    state.counters["cells/paint"] =
        benchmark::Counter(delegate.painted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CatalogGridScrollAndPaint)->Unit(benchmark::kMicrosecond);

void BM_CatalogGridHitTest(benchmark::State &state)
{
    lw::CatalogGridLayout layout(pictureMetrics());
    layout.setColumns(4);
    layout.setCount(kCells);
    const QSizeF size = layout.contentSize();
    int step = 0;
    for (auto _ : state) {
        const QPointF point(std::fmod(step * 37.0, size.width()),
                            std::fmod(step * 7919.0, size.height()));
        ++step;
        benchmark::DoNotOptimize(layout.indexAt(point));
        benchmark::DoNotOptimize(layout.indexesMeeting(QRectF(point, QSizeF(320, 600))));
    }
}
BENCHMARK(BM_CatalogGridHitTest);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
