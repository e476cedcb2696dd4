// libFuzzer target: a document record ("doc.thread") read into a document through the component
// factory. What is accepted must be written again, and what we write must read back.
#include "FuzzSupport.h"

#include "CADocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    lw::CADocument document(lw::documentType(0), lw::CADocument::ForReading{});
    QString error;
    if (!document.readFromData(lwfuzz::bytesOf(data, size), &error)) {
        if (error.isEmpty()) {
            lwfuzz::failCheck("refused without a message");
        }
        return 0;
    }
    const QByteArray written = document.dataOfDocument();
    lw::CADocument reread(lw::documentType(0), lw::CADocument::ForReading{});
    if (!reread.readFromData(written, &error)) {
        lwfuzz::failCheck("our own record does not read back:", error);
    }
    return 0;
}
