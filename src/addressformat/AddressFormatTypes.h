#pragma once
// The few merge-field kinds (`textCategory`) that the address-format tree and its resources give
// a meaning of their own, and the display mode of a field (`fieldMode`). The full table of kinds,
// with their stored keys and labels, is the application's merge-field vocabulary; this library
// sits below it and needs only these.

#include "FTModelTypes.h"

namespace lw {

inline constexpr textCategory textCategoryStreet = 5;
inline constexpr textCategory textCategoryCity = 13;
inline constexpr textCategory textCategoryState = 14;
inline constexpr textCategory textCategoryZIP = 15;
inline constexpr textCategory textCategoryCountry = 16;
// A country part: street, city, state, ZIP and country laid out for one country.
inline constexpr textCategory textCategoryCountryPart = 104;
// The root of a template or custom format.
inline constexpr textCategory textCategoryFormatRoot = 105;
// The postal barcode of an address block.
inline constexpr textCategory textCategoryPostalBarcode = 106;

// Display mode of one address field.
using fieldMode = int;
inline constexpr fieldMode fieldModeNone = -1;      // applying a format leaves the mode alone
inline constexpr fieldMode fieldModeHidden = 0;
inline constexpr fieldMode fieldModeAlways = 1;
inline constexpr fieldMode fieldModeWhenFilled = 2; // shown when it has a value

} // namespace lw
