// Speed of the property-list readers and writers that every document open and save goes through.
#include "PropertyList.h"

#include <benchmark/benchmark.h>

namespace {

lw::PropertyList sampleTree(int records)
{
    lw::PropertyList root = lw::PropertyList::dictionary();
    lw::PropertyList items = lw::PropertyList::array();
    for (int i = 0; i < records; ++i) {
        lw::PropertyList r = lw::PropertyList::dictionary();
        r.insert(QStringLiteral("Class ID"), lw::PropertyList::string(QStringLiteral("CFTBox")));
        r.insert(QStringLiteral("Bounds"),
                 lw::PropertyList::string(QStringLiteral("{{10.000, 20.000}, {30.000, 40.000}}")));
        r.insert(QStringLiteral("Angle"), lw::PropertyList::real(0.25 * i));
        r.insert(QStringLiteral("Index"), lw::PropertyList::integer(i));
        r.insert(QStringLiteral("FlipX"), lw::PropertyList::boolean(i % 2));
        items.append(r);
    }
    root.insert(QStringLiteral("Components"), items);
    return root;
}

void BM_XmlWrite(benchmark::State &state)
{
    const auto tree = sampleTree(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.toXml());
    }
}
BENCHMARK(BM_XmlWrite)->Arg(1000);

void BM_XmlRead(benchmark::State &state)
{
    const QByteArray xml = sampleTree(int(state.range(0))).toXml();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lw::PropertyList::fromXml(xml));
    }
}
BENCHMARK(BM_XmlRead)->Arg(1000);

void BM_BinaryRoundTrip(benchmark::State &state)
{
    const auto tree = sampleTree(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lw::PropertyList::fromBinary(tree.toBinary()));
    }
}
BENCHMARK(BM_BinaryRoundTrip)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
