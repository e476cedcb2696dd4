#include "FTRotateCursor.h"

#include "FTGeometry.h"

namespace lw {

int lookRotateCursorByAngle(double angle)
{
    static constexpr int mass[8] = {259, 260, 261, 262, 263, 264, 257, 258};
    constexpr double halfSector = kFTPi / 8.0;
    for (int i = 0; i < 8; ++i) {
        const double c = i * kFTPi / 4.0;
        const double begin = c - halfSector;
        const double end = c + halfSector;
        // The counter-clockwise test refuses a direction equal to either border, so the borders
        // are settled here first.
        if (anglesEqual(begin, angle)) {
            return mass[i];
        }
        if (anglesEqual(end, angle)) {
            continue;
        }
        try {
            if (FTCounterClockwiseAngels(begin, angle, end)) {
                return mass[i];
            }
        } catch (const FTCounterClockwiseAngelsTwoAngleEqualsException &) {
            // Only reachable for directions the tests above already took; never fatal.
        }
    }
    return 259;
}

} // namespace lw
