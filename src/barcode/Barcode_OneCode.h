#pragma once
// Barcode_OneCode: the USPS Intelligent Mail (4-state customer) barcode encoder of USPS-B-3200.
// All static. The character tables are built once, on first use, and never freed; each encoding
// works on its own codeword records, so calls do not disturb each other.
//
// Input: a digit string whose first 20 digits are the tracking code (barcode identifier,
// service type, mailer identifier, serial number) and whose remaining 0, 5, 9 or 11 digits are
// the routing (ZIP) code; other characters are ignored. Output: 65 letters, one per bar from
// left to right: "F" full bar, "A" ascender, "D" descender, "T" tracker.
//
// Big numbers are held as arrays of `long`, one byte value per element, most significant first
// (13 elements hold the 102-bit binary value of the standard).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class Barcode_OneCode
{
public:
    Barcode_OneCode() = delete;

    static constexpr int table5of13Size = 1287;
    static constexpr int table2of13Size = 78;
    static constexpr int barCount = 65;

    // One codeword (A to J) of the division: its divisor and the value found.
    struct CodewordRecord {
        std::uint64_t divisor = 0;
        std::uint64_t value = 0;
    };
    using CodewordRecords = std::array<CodewordRecord, 10>;

    // The 65 bar letters; empty when there are no digits, the tracking code is shorter than 20
    // digits, its second digit is above 4, the routing code has another length than 0, 5, 9 or
    // 11 digits, or a codeword falls out of range.
    static std::string OneCodeBars(std::string_view input);

    // Multiplies the n-byte number in place by `factor`; false for a null array or n < 1.
    static bool OneCodeMathMultiply(long *bytes, int n, int factor);
    // Adds a signed small value in place with carry or borrow; true at once for 0; false for a
    // null array or n < 1.
    static bool OneCodeMathAdd(long *bytes, int n, long value);
    // The 11-bit frame check sequence of a 13-byte number.
    static int OneCodeMathFcs(const long *bytes);
    // Splits a decimal string into the ten codewords (J = value mod 636, I to B modulo 1365,
    // A the last quotient); false when the string holds something other than digits.
    static bool OneCodeMathDivide(const std::string &decimal, CodewordRecords &records);
    // Remainder of a 13-byte number by `divisor` (0 for a zero divisor).
    static int OneCodeMathMod(const long *bytes, int divisor);
    // The low 16 bits of `value` in reverse order.
    static unsigned OneCodeMathReverse(unsigned value);
    // Fills `table` (length entries) with the 13-bit values of n set bits in the order of the
    // standard; true when the slots filled from both ends met.
    static bool OneCodeInitializeNof13Table(int *table, int n, int length);
    // Kind 1: the 2-of-13 table (room for 80); kind 2: the 5-of-13 table (room for 1289); any
    // other kind: a pair of zeros.
    static std::vector<int> OneCodeInfo(int kind);
    // The ten codeword records with their divisors: 659 for A, 636 for J, 1365 for the others.
    static CodewordRecords OneCodeInfo();

    // The bar mapping of the standard: bar i takes its ascender from bit
    // barTopCharacterShiftArray[i] of character barTopCharacterIndexArray[i] (A to J = 0 to 9),
    // its descender likewise from the bottom arrays.
    static const std::array<int, barCount> barTopCharacterIndexArray;
    static const std::array<int, barCount> barTopCharacterShiftArray;
    static const std::array<int, barCount> barBottomCharacterIndexArray;
    static const std::array<int, barCount> barBottomCharacterShiftArray;

    // The shared tables (built on first use).
    static const std::vector<int> &table5of13();
    static const std::vector<int> &table2of13();
};

} // namespace lw
