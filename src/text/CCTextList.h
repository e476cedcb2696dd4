#pragma once
// CCTextList: the value of the text attribute "FTTextList": one list of a text, shared by the
// marker run of every item of that list. It is the platform layer's TextListValue, a handle
// whose copies share the one list object (== compares identity), stored by the keyed archive
// under the class name "CCTextList". List types: 0 none, 1 numbered, 2 lettered (base 25, A to
// Y), 3 bullet, 4 dash.

#include "TextListValue.h"

#include <QString>

namespace lw {

using CCTextList = TextListValue;

// The marker text of item n (0-based): a tab, "1." / "A." / U+2022 / "-", a tab; lettered items
// count A to Y, then AA to XY, then three letters from n = 625 on (AAA, AAB, …). Empty for type
// none and unknown types.
QString bulletMarkerForLineNumber(const CCTextList &list, int n);

} // namespace lw
