#pragma once
// How text flows around a design object. The text engine computes the flow and the document
// model stores the kind per object; documents and settings keep it as a plain integer, so it
// stays an int (an object may answer any value).

namespace lw {

using textWrap = int;
inline constexpr textWrap wrapTextLeft = 0;       // text on the left of the object
inline constexpr textWrap wrapTextRight = 1;      // text on the right
inline constexpr textWrap wrapTextAboveBelow = 2; // text above and below only
inline constexpr textWrap wrapTextNone = 3;       // no wrapping
inline constexpr textWrap wrapTextInward = 4;     // on the inward side, chosen per line
inline constexpr textWrap wrapTextAny = 5;        // only a filter of the wrap-path query

} // namespace lw
