// libFuzzer target: keyed-archive data (fonts, colours, paragraph styles, attributed strings and
// plain values, as older documents hold them). What is accepted must encode and decode again.
#include "FuzzSupport.h"

#include "KeyedArchiveCodec.h"

namespace codec = lw::KeyedArchiveCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = lwfuzz::bytesOf(data, size);
    QString error;
    if (const auto value = codec::decodeValue(bytes, &error)) {
        if (!codec::decodeValue(codec::encodeValue(*value), &error)) {
            lwfuzz::failCheck("our value archive does not read back:", error);
        }
    } else if (error.isEmpty()) {
        lwfuzz::failCheck("value refused without a message");
    }
    if (const auto font = codec::decodeFont(bytes)) {
        if (!codec::decodeFont(codec::encodeFont(*font), &error)) {
            lwfuzz::failCheck("our font archive does not read back:", error);
        }
    }
    if (const auto color = codec::decodeColor(bytes)) {
        if (!codec::decodeColor(codec::encodeColor(*color), &error)) {
            lwfuzz::failCheck("our colour archive does not read back:", error);
        }
    }
    if (const auto style = codec::decodeParagraphStyle(bytes)) {
        if (!codec::decodeParagraphStyle(codec::encodeParagraphStyle(*style), &error)) {
            lwfuzz::failCheck("our paragraph-style archive does not read back:", error);
        }
    }
    if (const auto string = codec::decodeAttributedString(bytes)) {
        const auto reread =
            codec::decodeAttributedString(codec::encodeAttributedString(*string), &error);
        if (!reread) {
            lwfuzz::failCheck("our attributed-string archive does not read back:", error);
        }
        if (reread->text() != string->text()) {
            lwfuzz::failCheck("attributed-string round trip changed the text");
        }
    }
    return 0;
}
