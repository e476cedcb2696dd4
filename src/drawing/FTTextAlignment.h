#pragma once
// The model's paragraph alignment (`textAlignment`, as documents store it) and its conversion
// to and from Qt's horizontal alignment flags. Left and right are absolute (they do not follow
// the writing direction); Qt's leading alignment stands for the platform's "natural" one.

#include <Qt>

namespace lw {

enum textAlignment : int {
    textAlignmentLeft = 0,
    textAlignmentCenter = 1,
    textAlignmentRight = 2,
    textAlignmentJustified = 4,
};

// 0 → left, 1 → centre, 2 → right, 4 → justified, any other value → natural (leading).
Qt::Alignment getNSTextAlignment(int alignment);
// Horizontal flags back: centre → 1, justified → 4, right → 2, anything else (left, leading,
// none) → 0. Vertical flags are ignored.
int getTextAlignment(Qt::Alignment alignment);

} // namespace lw
