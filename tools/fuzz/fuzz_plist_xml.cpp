// libFuzzer target: the XML property-list reader, then both writers on what it accepts.
#include "PropertyListFuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto value = lw::PropertyList::fromXml(lwfuzz::bytesOf(data, size), &error);
    if (!value) {
        if (error.isEmpty()) {
            lwfuzz::failCheck("refused without a message");
        }
        return 0;
    }
    lwfuzz::checkRewrites(*value);
    // Everything the XML reader accepts is something XML can hold, so the first write keeps it.
    const auto reread = lw::PropertyList::fromXml(value->toXml(), &error);
    if (!reread || *reread != *value) {
        lwfuzz::failCheck("XML round trip changed the value");
    }
    return 0;
}
