// Speed of reading contact tables: a text-file import of 100,000 CSV rows (header recognition,
// quoted fields with commas and line breaks), the same rows as ISO Latin 1 (a failed UTF-8 pass
// first), a SpreadsheetML workbook of 100,000 rows turned into the same kind of table, and the
// command line's whole read of such a CSV file into persons, and the refusal of a first line of
// millions of commas (its time should grow with its length, not faster).
#include "CADelimitedText.h"
#include "ContactFileReader.h"
#include "SpreadsheetMLReader.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

QByteArray csvRows(bool latin1)
{
    QByteArray data = "First Name,Last Name,Company,Work Street,Work City,Work ZIP,Work Phone,"
                      "Email,Notes\n";
    const QByteArray name = latin1 ? QByteArray("J\xFCrgen") : QByteArray("J\xC3\xBCrgen");
    for (int i = 0; i < kRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        data += name + n + ",Doe" + n + ",\"Acme, Inc.\",\"" + n + " Main Street\nSuite 4\"," +
                "Springfield,12345-6789,0049301234567,person" + n +
                "@example.com,\"say \"\"hi\"\"\"\n";
    }
    return data;
}

void BM_DelimitedTextUtf8(benchmark::State &state)
{
    const QByteArray data = csvRows(false);
    for (auto _ : state) {
        const lw::CADelimitedText table(data);
        benchmark::DoNotOptimize(table.recordsCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_DelimitedTextUtf8)->Unit(benchmark::kMillisecond);

void BM_DelimitedTextLatin1Fallback(benchmark::State &state)
{
    const QByteArray data = csvRows(true);
    for (auto _ : state) {
        const lw::CADelimitedText table(data);
        benchmark::DoNotOptimize(table.recordsCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DelimitedTextLatin1Fallback)->Unit(benchmark::kMillisecond);

void BM_ContactFileCsv(benchmark::State &state)
{
    const QByteArray data = csvRows(false);
    for (auto _ : state) {
        const lw::ContactFileReader::Result read = lw::ContactFileReader::readData(data);
        benchmark::DoNotOptimize(read.persons.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ContactFileCsv)->Unit(benchmark::kMillisecond);

void BM_LineOfCommasRefused(benchmark::State &state)
{
    const QByteArray data = "x" + QByteArray(state.range(0), ',') + "\n";
    for (auto _ : state) {
        const lw::ContactFileReader::Result read = lw::ContactFileReader::readData(data);
        benchmark::DoNotOptimize(read.persons.size());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LineOfCommasRefused)
    ->Arg(1000000)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_SpreadsheetMLToTable(benchmark::State &state)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                     "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                     "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                     "<Worksheet ss:Name=\"Contacts\"><Table ss:ExpandedColumnCount=\"5\">\n";
    for (int i = 0; i < kRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<Row><Cell><Data ss:Type=\"String\">Ann" + n +
               "</Data></Cell><Cell><Data ss:Type=\"String\">Doe, " + n +
               "</Data></Cell><Cell><Data ss:Type=\"Number\">4930123456" + n +
               "</Data></Cell><Cell ss:Index=\"5\"><Data ss:Type=\"String\">12345-6789"
               "</Data></Cell></Row>\n";
    }
    xml += "</Table></Worksheet></Workbook>\n";
    for (auto _ : state) {
        const std::optional<QByteArray> csv = lw::SpreadsheetMLReader::loadDataFromXmlData(xml);
        const lw::CADelimitedText table(csv.value_or(QByteArray()));
        benchmark::DoNotOptimize(table.recordsCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SpreadsheetMLToTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
