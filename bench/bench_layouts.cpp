// Speed of reading the predefined layouts: the label chooser and every new document wait for
// the first load of "CV_Labels" (about 1,700 layouts); it should stay well under 100 ms.
#include "CAPageSizeFormats.h"
#include "CATemplateFormat.h"
#include "LayoutResourceReader.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LoadLabelLayouts(benchmark::State &state)
{
    for (auto _ : state) {
        lw::CATemplateFormat::forgetLoadedStores();
        benchmark::DoNotOptimize(lw::CATemplateFormat::predefLayouts(0));
    }
}
BENCHMARK(BM_LoadLabelLayouts)->Unit(benchmark::kMillisecond);

void BM_ParseLabelResource(benchmark::State &state)
{
    const QByteArray data = lw::LayoutResourceReader::resourceData(QStringLiteral("CV_Labels"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lw::LayoutResourceReader::parse(data));
    }
}
BENCHMARK(BM_ParseLabelResource)->Unit(benchmark::kMillisecond);

void BM_LoadEverything(benchmark::State &state)
{
    for (auto _ : state) {
        lw::CATemplateFormat::forgetLoadedStores();
        lw::CAPageSizeFormats::forgetLoadedList();
        for (int type : {0, 1, 45}) {
            benchmark::DoNotOptimize(lw::CATemplateFormat::predefLayouts(type));
        }
        benchmark::DoNotOptimize(lw::CAPageSizeFormats::sharedPageSizeFormats());
    }
}
BENCHMARK(BM_LoadEverything)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
