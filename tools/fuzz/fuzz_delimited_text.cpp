// libFuzzer target: delimited contact text (CSV, tab- or semicolon-separated), with every way
// the import looks at the table afterwards.
#include "FuzzSupport.h"

#include "CADelimitedText.h"

namespace {

void walk(const lw::CADelimitedText &table)
{
    const qsizetype records = table.recordsCount();
    const qsizetype fields = table.fieldsCount();
    if (records < 0 || fields < 0 || table.personData().size() != records) {
        lwfuzz::failCheck("the table's counts disagree");
    }
    for (qsizetype line = 0; line <= records && line < 64; ++line) {
        for (qsizetype field = 0; field <= fields && field < 64; ++field) {
            const auto value = table.dataForLine(line, field);
            if (line == records && value) {
                lwfuzz::failCheck("a field past the last record");
            }
        }
    }
    for (qsizetype field = -1; field <= fields && field < 64; ++field) {
        (void)table.headerForField(field);
    }
    (void)table.dataForLine(-1, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    lw::CADelimitedText table(lwfuzz::bytesOf(data, size));
    walk(table);
    for (const QString &delimiter : lw::CADelimitedText::delimiterCandidates()) {
        table.setDelimiter(delimiter);
        walk(table);
    }
    table.setDelimiter(QString());
    walk(table);
    return 0;
}
