// Big documents: opening, saving and exporting (every page into one PDF, as
// "labelwright export DOC --all-pages" does) a document of 1,000 pages holding 30,000 objects
// beside one of 100 pages, and adding objects one by one. The document is built in code once per run (straight into the page lists,
// so that building it costs the same whatever adding one object costs) and saved into a
// temporary folder; the open case reports the peak memory of a fresh process opening it beside
// the package's size.
//   bench_document --write-document OUT.lwdoc   writes the big document
//   bench_document --open PACKAGE               opens it and prints the peak memory in bytes
//   bench_document --save PACKAGE OUT.lwdoc     opens it, saves it as OUT and prints the peak

#include "ApplicationServices.h"
#include "CADocument.h"
#include "CDDString.h"
#include "CFTAddressText.h"
#include "CFTADocument.h"
#include "CFTBarCode.h"
#include "CFTFilledBasicShape.h"
#include "CFTSmartField.h"
#include "Barcode.h"
#include "CommandLine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kPages = 1000;
constexpr int kObjectsPerPage = 30;
constexpr int kPageNumberCategory = 133;

// One object of the mix a page holds: texts, shapes, barcodes and page-number fields.
lw::CFTComponent *makeObject(lw::CFTCoreDoc &core, int page, int index)
{
    const double x = 10.0 + (index % 5) * 40.0;
    const double y = 10.0 + (index / 5) * 20.0;
    switch (index % 6) {
    case 0:
    case 1: {
        auto *text = new lw::CFTAddressText(&core.mDefComponentText);
        text->SetOrigin(x, y);
        text->SetString(lw::CDDString(QStringLiteral("Page %1, text %2").arg(page + 1).arg(index)));
        return text;
    }
    case 2:
    case 3:
        return new lw::CFTFilledBasicShape(x, y, 30.0, 15.0, &core.mDefComponentBox);
    case 4: {
        auto *barcode = new lw::CFTBarCode(lw::CFTBarCode::kCode128, x, y);
        barcode->getBarcode()->setDataValue(QByteArray::number(100000 + page * 100 + index));
        return barcode;
    }
    default:
        return new lw::CFTSmartField(x, y, &core.mDefComponentText, kPageNumberCategory);
    }
}

// A label document of `pages` pages with `perPage` objects on each, put straight into the lists.
std::unique_ptr<lw::CADocument> bigDocument(int pages, int perPage)
{
    auto document = std::make_unique<lw::CADocument>(lw::documentType(0));
    lw::CFTCoreDoc &core = *document->ftDocument();
    while (int(core.getSidesCount(false)) < pages) {
        core.addPage(2, 0, -1);
    }
    for (int page = 0; page < pages; ++page) {
        lw::CFTCoreDoc::ComponentList *list = core.GetComponentsPtr(page, false, false);
        for (int i = 0; i < perPage; ++i) {
            list->push_back(makeObject(core, page, i));
        }
    }
    return document;
}

qint64 folderBytes(const QString &path)
{
    if (QFileInfo(path).isFile()) {
        return QFileInfo(path).size(); // a one-file document
    }
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        total += it.nextFileInfo().size();
    }
    return total;
}

// A line of /proc/self/status in bytes ("VmHWM", the peak; "VmRSS", now); 0 when not readable.
qint64 residentBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return 0;
}

// The peak memory of a fresh process of this program that only opens the package (and saves
// it, when given where): this one has freed memory lying around from building the document.
qint64 peakOfFreshOpen(const QString &path, const QString &savePath = QString())
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                savePath.isEmpty() ? QStringList{QStringLiteral("--open"), path}
                                   : QStringList{QStringLiteral("--save"), path, savePath});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        return 0;
    }
    return child.readAllStandardOutput().trimmed().toLongLong();
}

// The saved big document, made once for the whole run.
struct SavedDocument {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
};

const SavedDocument &savedDocument()
{
    static const std::unique_ptr<SavedDocument> saved = [] {
        auto made = std::make_unique<SavedDocument>();
        made->path = made->dir.filePath(QStringLiteral("big.lwdoc"));
        QString error;
        if (!bigDocument(kPages, kObjectsPerPage)
                 ->writeToPath(made->path, lw::CCDocument::SaveOperation::SaveTo, &error)) {
            qFatal("bench_document: %s", qPrintable(error));
        }
        made->bytes = folderBytes(made->path);
        return made;
    }();
    return *saved;
}

void BM_OpenDocument(benchmark::State &state)
{
    const SavedDocument &saved = savedDocument();
    for (auto _ : state) {
        auto document = std::make_unique<lw::CADocument>(lw::documentType(0),
                                                         lw::CADocument::ForReading{});
        QString error;
        if (!document->readFromPath(saved.path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    const qint64 peak = peakOfFreshOpen(saved.path);
    state.counters["package_MB"] = double(saved.bytes) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_package"] = saved.bytes > 0 ? double(peak) / double(saved.bytes) : 0.0;
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveDocument(benchmark::State &state)
{
    const SavedDocument &saved = savedDocument();
    auto document =
        std::make_unique<lw::CADocument>(lw::documentType(0), lw::CADocument::ForReading{});
    QString error;
    if (!document->readFromPath(saved.path, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.lwdoc"));
    // The peak starts over from here (Linux: "5" into clear_refs).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    refs.close();
    const qint64 before = residentBytes("VmRSS");
    for (auto _ : state) {
        if (!document->writeToPath(path, lw::CCDocument::SaveOperation::SaveTo, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    // What saving took beyond the open document; the peak of this process is at least that.
    if (reset && saved.bytes > 0) {
        state.counters["growth_per_package"] =
            double(residentBytes("VmHWM") - before) / double(saved.bytes);
    }
    // The peak of a fresh process that opens and saves.
    const qint64 peak = peakOfFreshOpen(saved.path, dir.filePath(QStringLiteral("fresh.lwdoc")));
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_package"] = saved.bytes > 0 ? double(peak) / double(saved.bytes) : 0.0;
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// The command line's export of every page of a document of N pages into a PDF: the time per
// page stays the same at 100 and 1,000 pages when drawing a page costs its own objects only.
void BM_ExportAllPages(benchmark::State &state)
{
    const int pages = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.lwdoc"));
    QString error;
    if (!bigDocument(pages, kObjectsPerPage)
             ->writeToPath(path, lw::CCDocument::SaveOperation::SaveTo, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    const QStringList arguments{QStringLiteral("labelwright"), QStringLiteral("export"), path,
                                QStringLiteral("--format"), QStringLiteral("pdf"),
                                QStringLiteral("--out"), pdf, QStringLiteral("--all-pages")};
    QString messages;
    QTextStream out(&messages);
    for (auto _ : state) {
        if (lw::CommandLine::run(arguments, out, out) != 0) {
            out.flush();
            state.SkipWithError(messages.toUtf8().constData());
            break;
        }
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportAllPages)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Adding N objects one by one, as a paste of many objects does: 30 to a page.
void BM_AddObjects(benchmark::State &state)
{
    const int count = int(state.range(0));
    const int pages = (count + kObjectsPerPage - 1) / kObjectsPerPage;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = bigDocument(pages, 0);
        lw::CFTCoreDoc &core = *document->ftDocument();
        std::vector<lw::CFTComponent *> objects;
        objects.reserve(count);
        for (int i = 0; i < count; ++i) {
            objects.push_back(makeObject(core, i / kObjectsPerPage, i % kObjectsPerPage));
        }
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            core.AddObject(objects[i], i / kObjectsPerPage, false, false);
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["objects/s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AddObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lw::ApplicationServices::install();
    if (argc == 3 && std::strcmp(argv[1], "--write-document") == 0) {
        QString error;
        if (!bigDocument(kPages, kObjectsPerPage)
                 ->writeToPath(QString::fromLocal8Bit(argv[2]),
                               lw::CCDocument::SaveOperation::SaveTo, &error)) {
            std::fprintf(stderr, "bench_document: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
        lw::CADocument document(lw::documentType(0), lw::CADocument::ForReading{});
        if (!document.readFromPath(QString::fromLocal8Bit(argv[2]))) {
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(residentBytes("VmHWM")));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0) {
        lw::CADocument document(lw::documentType(0), lw::CADocument::ForReading{});
        if (!document.readFromPath(QString::fromLocal8Bit(argv[2])) ||
            !document.writeToPath(QString::fromLocal8Bit(argv[3]),
                                  lw::CCDocument::SaveOperation::SaveTo)) {
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(residentBytes("VmHWM")));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
