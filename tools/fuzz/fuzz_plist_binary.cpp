// libFuzzer target: the binary property-list reader, then both writers on what it accepts.
#include "PropertyListFuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto value = lw::PropertyList::fromBinary(lwfuzz::bytesOf(data, size), &error);
    if (!value) {
        if (error.isEmpty()) {
            lwfuzz::failCheck("refused without a message");
        }
        return 0;
    }
    lwfuzz::checkRewrites(*value);
    return 0;
}
