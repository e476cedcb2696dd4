#pragma once
// The feeding side of the Canada Post 4-state encoder: turns a postcode and the first line of a
// street into the comma-separated data string CEncodeBars reads. Texts are UTF-8 byte strings;
// the result is a std::string of any length (the encoder refuses what does not fit).

#include <cstddef>
#include <string>

namespace lw {

// "<dci>,<postcode>" followed, for a DCI 1 address line, by the civic field and the unit field:
// a rural route ("RR n") or a post-office box ("PO Box n", "Box n") gives a blank civic field
// and "R" or "B" with the number right-aligned in 4; a civic address ("24 Sussex Drive") gives
// its number right-aligned in 3 followed by "0", and its last word right-aligned in 5 when that
// is a number, else five spaces. Anything else adds no fields. A civic number of more than
// three characters cannot be carried: it is passed on whole, which the encoder refuses (no
// barcode rather than the bars of another address).
std::string recognizeAddressInfo(unsigned dci, const std::string &postcode,
                                 const std::string &street);

// The last n characters of `text`, padded on the left with spaces to n.
std::string rightShift(const std::string &text, std::size_t n);

} // namespace lw
