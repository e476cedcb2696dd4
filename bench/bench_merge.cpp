// Merge printing of Avery 5160 address labels (30 per sheet) with an Intelligent Mail barcode
// into a PDF, for growing contact lists, beside the floor of this design: a bare program that
// draws the same primitives per label (a clip, five text runs, 65 bars) straight onto
// QPdfWriter. The same program writes the document and the contact file that tools/bench-merge
// times through the command line, and runs the bare program for it:
//   bench_merge --write-document OUT.lwdoc
//   bench_merge --write-contacts N OUT.vcf
//   bench_merge --reference N OUT.pdf
// Without those options it runs the Google Benchmark cases.

#include "ApplicationServices.h"
#include "CADocument.h"
#include "CALabelFormat.h"
#include "CALabelPrintingView.h"
#include "CAPrintOperation.h"
#include "CATemplateFormat.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "Person.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

// Avery 5160: 3 x 10 labels of 2 5/8 x 1 inch on US Letter.
std::shared_ptr<lw::CATemplateFormat> averyLayout()
{
    if (auto found = lw::CATemplateFormat::findPredefLayout(0, QStringLiteral("Avery"),
                                                             QStringLiteral("5160"))) {
        return found;
    }
    auto layout = std::make_shared<lw::CATemplateFormat>();
    layout->addLabel(std::make_unique<lw::CALabelFormat>());
    layout->setColumns(3);
    layout->setRows(10);
    layout->setWidth(189.0f);
    layout->setHeight(72.0f);
    layout->setHSpace(9.0f);
    layout->setVSpace(0.0f);
    layout->setLeftMargin(13.5f);
    layout->setTopMargin(36.0f);
    layout->setPageWidth(612.0f);
    layout->setPageHeight(792.0f);
    return layout;
}

std::unique_ptr<lw::CADocument> makeDocument()
{
    auto document = std::make_unique<lw::CADocument>(lw::documentType(0));
    document->setLayout(averyLayout().get());
    lw::CFTADocument *core = document->appDocument();
    auto *block = new lw::CFTAAddressPanel();
    block->SetOrigin(9.0, 4.0);
    block->SetSize(171.0, 44.0);
    core->AddObject(block, 0, false, false);
    auto *postal = new lw::CFTABarcode(171.0, 14.0);
    postal->setUSAOneCodeBarcodeType(true);
    postal->SetOrigin(9.0, 52.0);
    core->AddObject(postal, 0, false, false);
    return document;
}

lw::Person contact(int index)
{
    lw::Person person;
    person.setValue(QStringLiteral("Pat%1").arg(index), lw::kABFirstNameProperty);
    person.setValue(QStringLiteral("Sample%1").arg(index), lw::kABLastNameProperty);
    lw::MultiValue addresses;
    addresses.addValue(QVariantMap{{lw::kABAddressStreetKey, QStringLiteral("%1 Main Street").arg(100 + index % 900)},
                              {lw::kABAddressCityKey, QStringLiteral("Springfield")},
                              {lw::kABAddressStateKey, QStringLiteral("IL")},
                              {lw::kABAddressZIPKey, QStringLiteral("6270%1").arg(index % 10)}},
                  lw::kABAddressHomeLabel);
    person.setValue(QVariant::fromValue(addresses), lw::kABAddressProperty);
    return person;
}

QByteArray vcards(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Sample%1;Pat%1;;;\r\nFN:Pat%1 Sample%1\r\n"
                              "ADR;TYPE=HOME:;;%2 Main Street;Springfield;IL;6270%3;USA\r\nEND:VCARD\r\n")
                   .arg(i)
                   .arg(100 + i % 900)
                   .arg(i % 10)
                   .toUtf8();
    }
    return out;
}

void BM_MergeLabelsToPdf(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto document = makeDocument();
    QList<lw::Person> persons;
    for (int i = 0; i < count; ++i) {
        persons.append(contact(i));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("merge.pdf"));
    for (auto _ : state) {
        lw::CAPrintInfo info;
        info.dictionary.insert(QStringLiteral("StartFrom"), 1);
        lw::CALabelPrintingView view({document.get()}, info, averyLayout(), persons, true,
                                     lw::CAPrintingView::kSideFront);
        view.setCopies(count);
        view.setPrintViewMode(lw::CAPrintingView::kModePrinting);
        view.updateDocumentMapForPrinting();
        QString error;
        if (!lw::CAPrintOperation::printToPdf(view, pdf, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    state.counters["labels/s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MergeLabelsToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare program: per label a rounded clip, the five text runs of the address (street; city,
// state and ZIP; country) drawn with QPainter::drawText and 65 bars of four kinds drawn as
// rectangles, at about the positions our labels use, 30 labels a page on US Letter.
void drawReferenceLabel(QPainter &painter, int index, const QFont &font)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0.0, 0.0, 189.0, 72.0), 4.5, 4.5);
    painter.save();
    painter.setClipPath(clip);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The runs the address block shows: street, then city, state and ZIP each a run, country.
    const struct {
        QString text;
        QPointF at;
    } runs[] = {
        {QStringLiteral("%1 Main Street").arg(100 + index % 900), {11.25, 13.7}},
        {QStringLiteral("Springfield"), {11.25, 22.4}},
        {QStringLiteral("IL"), {59.7, 22.4}},
        {QStringLiteral("6270%1").arg(index % 10), {71.8, 22.4}},
        {QStringLiteral("USA"), {11.25, 31.2}},
    };
    for (const auto &run : runs) {
        painter.drawText(run.at, run.text);
    }
    // Bars in a unit grid, as the barcode draws them.
    QRectF bars[65];
    unsigned pattern = 2166136261u ^ unsigned(index);
    for (int bar = 0; bar < 65; ++bar) {
        pattern = pattern * 16777619u + 0x9e3779b9u;
        const int kind = int((pattern >> 13) % 4);
        const int top = (kind & 1) ? 0 : 18;
        const int bottom = (kind & 2) ? 55 : 37;
        bars[bar] = QRectF(2 * bar + 1, top, 1, bottom - top);
    }
    painter.translate(14.0, 52.0);
    painter.scale(2.13, 0.288);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(bars, 65);
    painter.restore();
}

bool writeReferencePdf(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QPdfWriter writer(&file);
    writer.setResolution(QPicture().logicalDpiX());
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(612.0, 792.0), QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double k = writer.logicalDpiX() / 72.0;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10); // 10 points in the painter's point space

    for (int label = 0; label < count; ++label) {
        const int position = label % 30;
        if (label > 0 && position == 0 && !writer.newPage()) {
            return false;
        }
        painter.save();
        painter.scale(k, k);
        painter.translate(13.5 + (position % 3) * 198.0, 36.0 + (position / 3) * 72.0);
        drawReferenceLabel(painter, label, font);
        painter.restore();
    }
    return painter.end() && file.flush();
}

void BM_BarePdfWriterReference(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("reference.pdf"));
    for (auto _ : state) {
        if (!writeReferencePdf(pdf, count)) {
            state.SkipWithError("cannot write the reference PDF");
            break;
        }
    }
    state.counters["labels/s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BarePdfWriterReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lw::ApplicationServices::install();
    QTextStream err(stderr);
    if (argc == 3 && std::strcmp(argv[1], "--write-document") == 0) {
        QString error;
        if (!makeDocument()->writeToPath(QString::fromLocal8Bit(argv[2]),
                                         lw::CCDocument::SaveOperation::SaveTo, &error)) {
            err << "bench_merge: " << error << '\n';
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-contacts") == 0) {
        const int count = std::atoi(argv[2]);
        if (count < 1 || !writeFile(QString::fromLocal8Bit(argv[3]), vcards(count))) {
            err << "bench_merge: cannot write " << argv[3] << '\n';
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--reference") == 0) {
        const int count = std::atoi(argv[2]);
        if (count < 1 || !writeReferencePdf(QString::fromLocal8Bit(argv[3]), count)) {
            err << "bench_merge: cannot write " << argv[3] << '\n';
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
