// libFuzzer target: SpreadsheetML workbooks, through the reader and on into the delimited-text
// table the import builds of its answer.
#include "FuzzSupport.h"

#include "CADelimitedText.h"
#include "SpreadsheetMLReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto text = lw::SpreadsheetMLReader::loadDataFromXmlData(lwfuzz::bytesOf(data, size),
                                                                   &error);
    if (!text) {
        if (error.isEmpty()) {
            lwfuzz::failCheck("refused without a message");
        }
        return 0;
    }
    lw::CADelimitedText table(*text);
    (void)table.personData();
    return 0;
}
