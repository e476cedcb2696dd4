#pragma once
// The display mode of one address field (`fieldMode`), held by the leaves of an address format
// and by the fields of an address block. The merge-field kinds a format uses (104 the country
// part, 105 a format's root, 106 the postal barcode, …) are in TextCategory.h.

#include "TextCategory.h"

namespace lw {

using fieldMode = int;
inline constexpr fieldMode fieldModeNone = -1; // applying a format leaves the mode alone
inline constexpr fieldMode fieldModeHidden = 0;
inline constexpr fieldMode fieldModeAlways = 1;
inline constexpr fieldMode fieldModeWhenFilled = 2; // shown when it has a value

} // namespace lw
