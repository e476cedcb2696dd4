// Merge printing of Avery 5160 address labels (30 per sheet) with an Intelligent Mail barcode
// into a PDF, for growing contact lists, beside the floor of this design: a bare program that
// draws the same primitives per label (a clip, five text runs, 65 bars) straight onto
// QPdfWriter. The same program writes the document and the contact file that tools/bench-merge
// times through the command line, and runs the bare program for it:
//   bench_merge --write-document OUT.lwdoc
//   bench_merge --write-contacts N OUT.vcf
//   bench_merge --reference N OUT.pdf
// Without those options it runs the Google Benchmark cases.

#include "CALabelPrintingView.h"
#include "CAPrintOperation.h"
#include "DocumentMakers.h"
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
    return lw::CATemplateFormat::findPredefLayout(lw::documentTypeLabel, QStringLiteral("Avery"),
                                                  QStringLiteral("5160"));
}

// The main job's label: the recipient block of the name-and-company format in 10 point DejaVu
// Sans with its Intelligent Mail barcode below (8 points, for four lines and the barcode to fit
// the 1 in label), as on examples/address-labels-5163.lwdoc.
std::unique_ptr<lw::CADocument> makeDocument()
{
    auto document = makers::newDocument(lw::documentTypeLabel, QStringLiteral("Avery"),
                                        QStringLiteral("5160"), 8);
    makers::addressBlock(*document, true, QStringLiteral("name_company"), true, 6, 3, 0);
    return document;
}

// Where the reference program draws (points from the label's top left), as measured on our
// labels' PDF.
constexpr int kReferenceFontSize = 8;
constexpr double kReferenceTextX = 12.0;
constexpr double kReferenceFirstBaseline = 15.421875;
constexpr double kReferenceLineStep = 9.3125;
constexpr double kReferenceBarGap = 13.890625;

// Person `index` of the benchmark: three in four have a company, so labels have three or four
// lines; every ZIP code has its four-digit extension.
struct Recipient {
    QString first;
    QString last;
    QString company;
    QString street;
    QString city;
    QString state;
    QString zip;
};

Recipient recipient(int index)
{
    static const char *const kCities[][2] = {
        {"Springfield", "IL"}, {"Portland", "ME"}, {"Los Angeles", "CA"}, {"Burlington", "VT"},
        {"Chicago", "IL"},     {"Seattle", "WA"},  {"Fargo", "ND"},        {"Madison", "WI"},
    };
    const auto &city = kCities[index % 8];
    return {QStringLiteral("Pat%1").arg(index),
            QStringLiteral("Sample%1").arg(index),
            index % 4 == 3 ? QString() : QStringLiteral("Sample & Sons %1").arg(index % 97),
            QStringLiteral("%1 Main Street").arg(100 + index % 900),
            QString::fromLatin1(city[0]),
            QString::fromLatin1(city[1]),
            QStringLiteral("%1-%2")
                .arg(62701 + index % 89, 5, 10, QLatin1Char('0'))
                .arg(1000 + index % 9000, 4, 10, QLatin1Char('0'))};
}

lw::Person contact(int index)
{
    const Recipient r = recipient(index);
    lw::Person person;
    const std::pair<lw::textCategory, const QString *> fields[] = {
        {lw::textCategoryFirstName, &r.first}, {lw::textCategoryLastName, &r.last},
        {lw::textCategoryCompany, &r.company}, {lw::textCategoryStreet, &r.street},
        {lw::textCategoryCity, &r.city},       {lw::textCategoryState, &r.state},
        {lw::textCategoryZIP, &r.zip},
    };
    for (const auto &[category, text] : fields) {
        if (!text->isEmpty()) {
            lw::setStringForPersonCategory(&person, *text, lw::addressTypeWork, category);
        }
    }
    return person;
}

QByteArray vcards(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const Recipient r = recipient(i);
        QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2;;;\r\nFN:%2 %1\r\n")
                           .arg(r.last, r.first);
        if (!r.company.isEmpty()) {
            card += QStringLiteral("ORG:%1;\r\n").arg(r.company);
        }
        card += QStringLiteral("item1.ADR;type=WORK;type=pref:;;%1;%2;%3;%4;\r\n"
                               "item1.X-ABADR:us\r\nEND:VCARD\r\n")
                    .arg(r.street, r.city, r.state, r.zip);
        out += card.toUtf8();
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

// The bare program: per label a rounded clip, the lines of the address (name, company when
// there is one, street, "City, ST  ZIP+4") each drawn with one QPainter::drawText in the same
// font, and 65 bars of four kinds drawn as rectangles, at the places our labels use, on the
// sheet of Avery 5160.
struct ReferenceSheet {
    double left, top, width, height, columnPitch, rowPitch;
    int columns, perPage;
};

ReferenceSheet referenceSheet()
{
    const std::shared_ptr<lw::CATemplateFormat> layout = averyLayout();
    if (!layout) {
        return {11.25, 36.0, 189.0, 72.0, 200.25, 72.0, 3, 30};
    }
    return {layout->getLeftMargin(),
            layout->getTopMargin(),
            layout->getWidth(),
            layout->getHeight(),
            double(layout->getWidth()) + layout->getHSpace(),
            double(layout->getHeight()) + layout->getVSpace(),
            layout->getColumns(),
            layout->getColumns() * layout->getRows()};
}

void drawReferenceLabel(QPainter &painter, int index, const QFont &font, double width,
                        double height)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0.0, 0.0, width, height), 4.5, 4.5);
    painter.save();
    painter.setClipPath(clip);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const Recipient r = recipient(index);
    QString lines[4];
    int count = 0;
    lines[count++] = r.first + QLatin1Char(' ') + r.last;
    if (!r.company.isEmpty()) {
        lines[count++] = r.company;
    }
    lines[count++] = r.street;
    lines[count++] = r.city + QStringLiteral(", ") + r.state + QStringLiteral("  ") + r.zip;
    for (int line = 0; line < count; ++line) {
        painter.drawText(QPointF(kReferenceTextX, kReferenceFirstBaseline + line * kReferenceLineStep),
                         lines[line]);
    }
    // Bars in a unit grid, as the barcode draws them, below the last line.
    QRectF bars[65];
    unsigned pattern = 2166136261u ^ unsigned(index);
    for (int bar = 0; bar < 65; ++bar) {
        pattern = pattern * 16777619u + 0x9e3779b9u;
        const int kind = int((pattern >> 13) % 4);
        const int top = (kind & 1) ? 0 : 18;
        const int bottom = (kind & 2) ? 55 : 37;
        bars[bar] = QRectF(2 * bar + 1, top, 1, bottom - top);
    }
    painter.translate(kReferenceTextX + 0.6,
                      kReferenceFirstBaseline + (count - 1) * kReferenceLineStep + kReferenceBarGap);
    painter.scale(1.6, 0.216);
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
    QFont font(makers::kFontFamily);
    font.setPixelSize(kReferenceFontSize); // points in the painter's point space
    const ReferenceSheet sheet = referenceSheet();

    for (int label = 0; label < count; ++label) {
        const int position = label % sheet.perPage;
        if (label > 0 && position == 0 && !writer.newPage()) {
            return false;
        }
        painter.save();
        painter.scale(k, k);
        painter.translate(sheet.left + (position % sheet.columns) * sheet.columnPitch,
                          sheet.top + (position / sheet.columns) * sheet.rowPitch);
        drawReferenceLabel(painter, label, font, sheet.width, sheet.height);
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
