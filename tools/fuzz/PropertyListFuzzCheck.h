#pragma once
// The check both property-list fuzz targets run on a value their reader accepted: each writer's
// output must read back; binary keeps the value exactly, and XML reaches a fixed point after one
// write (XML cannot hold every string or date a binary file can, so the first write may change
// the value, but writing what was read back must give the same bytes).

#include "FuzzSupport.h"
#include "PropertyList.h"

namespace lwfuzz {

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

} // namespace lwfuzz
