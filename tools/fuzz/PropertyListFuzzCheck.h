#pragma once
// The check both property-list fuzz targets run on a value their reader accepted: each writer's
// output must read back; binary keeps the value exactly, and XML reaches a fixed point after one
// write (XML cannot hold every string or date a binary file can, so the first write may change
// the value, but writing what was read back must give the same bytes).

#include "PropertyList.h"

#include <cstdio>
#include <cstdlib>

namespace lwfuzz {

[[noreturn]] inline void failCheck(const char *what, const QString &error = {})
{
    std::fprintf(stderr, "property-list fuzz check failed: %s %s\n", what,
                 error.toLocal8Bit().constData());
    std::abort();
}

inline void checkRewrites(const lw::PropertyList &value)
{
    QString error;
    const auto binary = lw::PropertyList::fromBinary(value.toBinary(), &error);
    if (!binary) {
        failCheck("our binary output does not read back:", error);
    }
    if (*binary != value) {
        failCheck("binary round trip changed the value");
    }

    const QByteArray xml = value.toXml();
    const auto reread = lw::PropertyList::fromXml(xml, &error);
    if (!reread) {
        failCheck("our XML output does not read back:", error);
    }
    if (reread->toXml() != xml) {
        failCheck("XML output is not stable after one round trip");
    }
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    // No copy, no terminating zero: the sanitizer sees any read past the input.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace lwfuzz
