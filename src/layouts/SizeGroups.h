#pragma once
// Size groups: a label, envelope or postcard classified by its shorter side and its aspect
// ratio, as a number (1 to 81) and a name ("Mailing2", "Envelope9", …). Lengths are points in
// floats, in either order. Pure functions, safe from any thread.

#include "FTModelTypes.h"

#include <QString>

namespace lw {

// The group number of a piece whose sides are `first` and `second` points long. Envelopes
// (type 1) and postcards (type 45) have tables of their own; every other type uses the label
// table.
int getSizeGroupType(float first, float second, documentType type);

// "Return1" to "Return10", "Mailing1" to "Mailing10", "Shipping1" to "Shipping30",
// "Envelope1" to "Envelope30" or "Postcard1" for the group of the same arguments; a null string
// for a group outside 1 to 81.
QString getSizeGroupNameForSize(float first, float second, documentType type);

} // namespace lw
