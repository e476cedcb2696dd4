// Keyword search over an index of the whole openclipart-svg package (about 7,000 pictures),
// as the clip-art browser runs it: the exact query, then the prefix query, both sorted. The
// index is made once per run in a temporary folder by tools/make_clipart.py and swish-e.
// Without the package (CI) every case is skipped. Read the median of the repetitions.
#include "ClipArtCollection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const char *const kQueries[] = {
    "bird", "bir", "car", "flower", "star", "house", "red car", "christmas tree", "ox", "zzz"};

struct WholePackage {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<lw::ClipArtCollection> collection;
    QString error;
    int pictures = 0;
};

bool runTool(const QString &program, const QStringList &args, const QString &input, QString *error)
{
    QProcess process;
    if (!input.isEmpty()) {
        process.setStandardInputFile(input);
    }
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

WholePackage &wholePackage()
{
    static WholePackage package = [] {
        WholePackage p;
        // The tool reads the same variable.
        const QString source =
            qEnvironmentVariable("OPENCLIPART_SVG", QStringLiteral("/usr/share/openclipart/svg"));
        if (!QDir(source).exists()) {
            p.error = QStringLiteral("openclipart-svg is not installed");
            return p;
        }
        p.dir = std::make_unique<QTemporaryDir>();
        const QString input = p.dir->filePath(QStringLiteral("clipart-index.txt"));
        const QString index = p.dir->filePath(QStringLiteral("clipart.idx"));
        if (!runTool(QStringLiteral("python3"),
                     {QStringLiteral(LW_CLIPART_TOOL), QStringLiteral("index-input"), input}, {},
                     &p.error) ||
            !runTool(QStringLiteral(LW_SWISHE_PROGRAM),
                     {QStringLiteral("-c"), QStringLiteral(LW_CLIPART_SWISH_CONF),
                      QStringLiteral("-S"), QStringLiteral("prog"), QStringLiteral("-i"),
                      QStringLiteral("stdin"), QStringLiteral("-v"), QStringLiteral("0"),
                      QStringLiteral("-f"), index},
                     input, &p.error)) {
            return p;
        }
        QFile documents(input);
        if (documents.open(QIODevice::ReadOnly)) {
            p.pictures = documents.readAll().count("Path-Name: ");
        }
        lw::ClipArtFiles files;
        files.keywordIndex = index;
        p.collection = std::make_unique<lw::ClipArtCollection>(files);
        if (!p.collection->hasKeywordIndex()) {
            p.error = QStringLiteral("the index did not open");
        }
        return p;
    }();
    return package;
}

void BM_KeywordSearch(benchmark::State &state)
{
    WholePackage &package = wholePackage();
    if (!package.error.isEmpty()) {
        state.SkipWithError(package.error.toUtf8().constData());
        return;
    }
    const QStringList query{QString::fromUtf8(kQueries[state.range(0)])};
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<QVariantMap> items = package.collection->pathsForKeywords(query);
        found = items.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(QStringLiteral("\"%1\": %2 of %3 pictures")
                       .arg(query.first())
                       .arg(found)
                       .arg(package.pictures)
                       .toStdString());
}
BENCHMARK(BM_KeywordSearch)
    ->DenseRange(0, int(std::size(kQueries)) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!wholePackage().error.isEmpty()) {
        std::printf("bench_clipart skipped: %s\n", qPrintable(wholePackage().error));
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
