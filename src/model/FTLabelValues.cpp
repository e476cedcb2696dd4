#include "FTLabelValues.h"

#include <limits>

namespace lw {

qint64 FTLabelValues::counterValue(qint64 start, qint64 increment, qint64 labelNumber)
{
    // Exact in 128 bits: |n - 1| <= 2^63 and |increment| <= 2^63, so the product stays below
    // 2^126 and the sum below 2^127.
    using Wide = __int128;
    const Wide value = Wide(start) + (Wide(labelNumber) - 1) * Wide(increment);
    if (value > Wide(std::numeric_limits<qint64>::max())) {
        return std::numeric_limits<qint64>::max();
    }
    if (value < Wide(std::numeric_limits<qint64>::min())) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(value);
}

int FTLabelValues::listIndex(qint64 labelNumber, int count)
{
    if (count <= 0) {
        return -1;
    }
    // (n - 1) mod count, taken after n mod count so that n - 1 cannot overflow.
    const qint64 r = labelNumber % count;
    return static_cast<int>(((r - 1) % count + count) % count);
}

} // namespace lw
