// libFuzzer target: RTF and the flattened-RTFD container of stored texts. What is accepted must
// be written as RTF that reads back with the same characters.
#include "FuzzSupport.h"

#include "RtfCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto text = lw::RtfCodec::fromRtfd(lwfuzz::bytesOf(data, size), &error);
    if (!text) {
        if (error.isEmpty()) {
            lwfuzz::failCheck("refused without a message");
        }
        return 0;
    }
    const auto reread = lw::RtfCodec::fromRtf(lw::RtfCodec::toRtf(*text), &error);
    if (!reread) {
        lwfuzz::failCheck("our RTF does not read back:", error);
    }
    if (reread->text() != text->text()) {
        lwfuzz::failCheck("RTF round trip changed the text");
    }
    return 0;
}
