#pragma once
// FTLabelValues: the arithmetic of per-label values. Printing numbers labels from 1; the value
// of label n is computed from n - 1: a counter shows start + (n - 1) x increment, a data list
// its entry n - 1, repeating. Checked arithmetic: a counter that would leave the 64-bit range
// stops at its end instead of wrapping around.

#include <QtGlobal>

namespace lw {

class FTLabelValues
{
public:
    FTLabelValues() = delete;

    // start + (labelNumber - 1) x increment, clamped to the qint64 range.
    static qint64 counterValue(qint64 start, qint64 increment, qint64 labelNumber);
    // The index of label `labelNumber`'s entry in a list of `count` entries: (n - 1) modulo the
    // count, never negative; -1 for an empty list.
    static int listIndex(qint64 labelNumber, int count);
};

} // namespace lw
