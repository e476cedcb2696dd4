#pragma once
// Small conversions shared by the layout code: single-precision rounding that the optimiser
// cannot fold away, and lenient reading of numbers and flags from stored dictionaries (files
// of earlier versions hold numbers as texts and flags as numbers or "YES"/"NO").

#include "PropertyList.h"

namespace lw {

// Rounds to the nearest float (volatile: GCC may otherwise skip the rounding at -O2).
float toFloat(double v);

// Numbers as they are, booleans as 0/1, texts by their leading number; 0 for anything else.
double plistNumber(const PropertyList &v);
// Booleans as they are, numbers non-zero, texts "YES"/"TRUE" (any case) or a non-zero number.
bool plistBool(const PropertyList &v);

} // namespace lw
