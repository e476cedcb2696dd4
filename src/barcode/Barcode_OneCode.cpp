#include "Barcode_OneCode.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

namespace lw {

namespace {

constexpr int kBigNumberBytes = 13;
constexpr int kTrackingDigits = 20;
constexpr std::uint64_t kDivisorA = 659;
constexpr std::uint64_t kDivisorJ = 636;
constexpr std::uint64_t kDivisorMiddle =
    Barcode_OneCode::table5of13Size + Barcode_OneCode::table2of13Size; // 1365

// Long division of a decimal string: the quotient without leading zeros ("0" when nothing is
// left) and the remainder.
std::string divideDecimal(const std::string &dividend, std::uint64_t divisor,
                          std::uint64_t &remainder)
{
    std::string quotient;
    remainder = 0;
    for (char c : dividend) {
        remainder = remainder * 10 + std::uint64_t(c - '0');
        const std::uint64_t digit = remainder / divisor;
        remainder %= divisor;
        if (!quotient.empty() || digit != 0) {
            quotient.push_back(char('0' + digit));
        }
    }
    return quotient.empty() ? std::string("0") : quotient;
}

} // namespace

const std::array<int, Barcode_OneCode::barCount> Barcode_OneCode::barTopCharacterIndexArray = {
    4, 0, 2, 6, 3, 5, 1, 9, 8, 7, 1, 2, 0, 6, 4, 8, 2, 9, 5, 3, 0, 1,
    3, 7, 4, 6, 8, 9, 2, 0, 5, 1, 9, 4, 3, 8, 6, 7, 1, 2, 4, 3, 9, 5,
    7, 8, 3, 0, 2, 1, 4, 0, 9, 1, 7, 0, 2, 4, 6, 3, 7, 1, 9, 5, 8,
};

const std::array<int, Barcode_OneCode::barCount> Barcode_OneCode::barTopCharacterShiftArray = {
    3,  0, 8,  11, 1, 12, 8,  11, 10, 6, 4, 12, 2, 7,  9, 6, 7, 9,  2, 8, 4, 0,
    12, 7, 10, 9,  0, 7,  10, 5,  7,  9, 6, 8,  2, 12, 1, 4, 2, 0,  1, 5, 4, 6,
    12, 1, 0,  9,  4, 7,  5,  10, 2,  6, 9, 11, 2, 12, 6, 7, 5, 11, 0, 3, 2,
};

const std::array<int, Barcode_OneCode::barCount> Barcode_OneCode::barBottomCharacterIndexArray = {
    7, 1, 9, 5, 8, 0, 2, 4, 6, 3, 5, 8, 9, 7, 3, 0, 6, 1, 7, 4, 6, 8,
    9, 2, 5, 1, 7, 5, 4, 3, 8, 7, 6, 0, 2, 5, 4, 9, 3, 0, 1, 6, 8, 2,
    0, 4, 5, 9, 6, 7, 5, 2, 6, 3, 8, 5, 1, 9, 8, 7, 4, 0, 2, 6, 3,
};

const std::array<int, Barcode_OneCode::barCount> Barcode_OneCode::barBottomCharacterShiftArray = {
    2, 10, 12, 5,  9, 1, 5, 4, 3,  9,  11, 5, 10, 1, 6,  3, 4, 1,  10, 0,  2,  11,
    8, 6,  1,  12, 3, 8, 6, 4, 4,  11, 0,  6, 1,  9, 11, 5, 3, 7,  3,  10, 7,  11,
    8, 2,  10, 3,  5, 8, 0, 3, 12, 11, 8,  4, 5,  1, 3,  0, 7, 12, 9,  8,  10,
};

const std::vector<int> &Barcode_OneCode::table5of13()
{
    static const std::vector<int> table = OneCodeInfo(2);
    return table;
}

const std::vector<int> &Barcode_OneCode::table2of13()
{
    static const std::vector<int> table = OneCodeInfo(1);
    return table;
}

bool Barcode_OneCode::OneCodeMathMultiply(long *bytes, int n, int factor)
{
    if (!bytes || n < 1) {
        return false;
    }
    long carry = 0;
    for (int i = n - 1; i >= 0; --i) {
        const long product = bytes[i] * factor + carry;
        bytes[i] = product & 0xFF;
        carry = product >> 8;
    }
    return true;
}

bool Barcode_OneCode::OneCodeMathAdd(long *bytes, int n, long value)
{
    if (value == 0) {
        return true;
    }
    if (!bytes || n < 1) {
        return false;
    }
    long carry = value;
    for (int i = n - 1; i >= 0 && carry != 0; --i) {
        const long sum = bytes[i] + carry;
        bytes[i] = sum & 0xFF;
        carry = sum >> 8; // arithmetic shift: a borrow stays negative
    }
    return true;
}

namespace {

constexpr int kFcsGenerator = 0x0F35;

// One step of the check sequence per bit, the data bit at 0x400.
constexpr int fcsStep(int fcs, int data)
{
    return (((fcs ^ data) & 0x400) ? (fcs << 1) ^ kFcsGenerator : fcs << 1) & 0x7FF;
}

// The check sequence's eight steps over a whole byte at once: the register's top byte and the
// data byte meet only through their exclusive or.
constexpr std::array<std::uint16_t, 256> kFcsByteTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int fcs = i << 3;
        for (int bit = 0; bit < 8; ++bit) {
            fcs = fcsStep(fcs, 0);
        }
        table[std::size_t(i)] = std::uint16_t(fcs);
    }
    return table;
}();

} // namespace

int Barcode_OneCode::OneCodeMathFcs(const long *bytes)
{
    int fcs = 0x07FF;
    // The first byte holds only the six low bits of the 102-bit value.
    int data = int(bytes[0]) << 5;
    for (int bit = 2; bit < 8; ++bit) {
        fcs = fcsStep(fcs, data);
        data <<= 1;
    }
    for (int i = 1; i < kBigNumberBytes; ++i) {
        const int index = ((fcs >> 3) ^ int(bytes[i] & 0xFF)) & 0xFF;
        fcs = ((fcs << 8) ^ kFcsByteTable[std::size_t(index)]) & 0x7FF;
    }
    return fcs;
}

bool Barcode_OneCode::OneCodeMathDivide(const std::string &decimal, CodewordRecords &records)
{
    if (decimal.empty()) {
        return false;
    }
    for (char c : decimal) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    std::string dividend = decimal;
    for (int i = 9; i >= 1; --i) {
        std::uint64_t remainder = 0;
        dividend = divideDecimal(dividend, records[i].divisor, remainder);
        records[i].value = remainder;
    }
    // What remains fits easily in 64 bits for every valid input; a longer string is out of range.
    if (dividend.size() > 18) {
        return false;
    }
    records[0].value = std::stoull(dividend);
    return true;
}

int Barcode_OneCode::OneCodeMathMod(const long *bytes, int divisor)
{
    if (!bytes || divisor == 0) {
        return 0;
    }
    std::uint64_t remainder = 0;
    for (int i = 0; i < kBigNumberBytes; ++i) {
        remainder = (remainder * 256 + std::uint64_t(bytes[i])) % std::uint64_t(divisor);
    }
    return int(remainder);
}

unsigned Barcode_OneCode::OneCodeMathReverse(unsigned value)
{
    unsigned reversed = 0;
    for (int i = 0; i < 16; ++i) {
        reversed = (reversed << 1) | (value & 1u);
        value >>= 1;
    }
    return reversed;
}

bool Barcode_OneCode::OneCodeInitializeNof13Table(int *table, int n, int length)
{
    if (!table || length < 1) {
        return false;
    }
    int lower = 0;
    int upper = length - 1;
    for (int count = 0; count < 8192; ++count) {
        if (std::popcount(unsigned(count)) != n) {
            continue;
        }
        const int reverse = int(OneCodeMathReverse(unsigned(count)) >> 3);
        if (reverse < count) {
            continue;
        }
        if (reverse == count) {
            if (upper < lower) {
                return false;
            }
            table[upper--] = count;
        } else {
            if (lower + 1 > upper) {
                return false;
            }
            table[lower++] = count;
            table[lower++] = reverse;
        }
    }
    return lower == upper + 1;
}

std::vector<int> Barcode_OneCode::OneCodeInfo(int kind)
{
    if (kind == 1) {
        std::vector<int> table(table2of13Size + 2, 0);
        OneCodeInitializeNof13Table(table.data(), 2, table2of13Size);
        return table;
    }
    if (kind == 2) {
        std::vector<int> table(table5of13Size + 2, 0);
        OneCodeInitializeNof13Table(table.data(), 5, table5of13Size);
        return table;
    }
    return {0, 0};
}

Barcode_OneCode::CodewordRecords Barcode_OneCode::OneCodeInfo()
{
    CodewordRecords records;
    for (CodewordRecord &record : records) {
        record.divisor = kDivisorMiddle;
    }
    records[0].divisor = kDivisorA;
    records[9].divisor = kDivisorJ;
    return records;
}

std::string Barcode_OneCode::OneCodeBars(std::string_view input)
{
    // At most 20 tracking and 11 routing digits; a longer run of digits cannot be encoded.
    constexpr std::size_t kMaxDigits = kTrackingDigits + 11;
    char digits[kMaxDigits];
    std::size_t count = 0;
    for (char c : input) {
        if (c >= '0' && c <= '9') {
            if (count == kMaxDigits) {
                return {};
            }
            digits[count++] = c;
        }
    }
    if (count < std::size_t(kTrackingDigits)) {
        return {};
    }
    // The standard limits the barcode identifier's second digit to 0-4 (it is multiplied by 5).
    if (digits[1] > '4') {
        return {};
    }
    std::uint64_t routing = 0;
    for (std::size_t i = kTrackingDigits; i < count; ++i) {
        routing = routing * 10 + std::uint64_t(digits[i] - '0');
    }
    std::uint64_t value = 0;
    switch (count - kTrackingDigits) {
    case 0:
        break;
    case 5:
        value = routing + 1;
        break;
    case 9:
        value = routing + 100001;
        break;
    case 11:
        value = routing + 1000100001;
        break;
    default:
        return {};
    }

    // The 102-bit value fits in 128 bits: one exact integer gives both the bytes of the check
    // sequence and the codewords, without long division of its decimal form.
    __extension__ using Value = unsigned __int128;
    Value big = value;
    big = big * 10 + Value(digits[0] - '0');
    big = big * 5 + Value(digits[1] - '0');
    for (int i = 2; i < kTrackingDigits; ++i) {
        big = big * 10 + Value(digits[i] - '0');
    }
    long bytes[kBigNumberBytes] = {};
    for (int i = 0; i < kBigNumberBytes; ++i) {
        bytes[kBigNumberBytes - 1 - i] = long(std::uint64_t(big >> (8 * i)) & 0xFF);
    }
    const int fcs = OneCodeMathFcs(bytes);

    CodewordRecords records = OneCodeInfo();
    for (int i = 9; i >= 1; --i) {
        records[std::size_t(i)].value = std::uint64_t(big % records[std::size_t(i)].divisor);
        big /= records[std::size_t(i)].divisor;
    }
    if (big > Value(std::numeric_limits<std::uint64_t>::max())) {
        return {};
    }
    records[0].value = std::uint64_t(big);
    records[9].value *= 2;
    if (fcs & (1 << 10)) {
        records[0].value += kDivisorA;
    }

    const std::vector<int> &five = table5of13();
    const std::vector<int> &two = table2of13();
    int characters[10];
    for (int i = 0; i < 10; ++i) {
        const std::uint64_t codeword = records[std::size_t(i)].value;
        if (codeword < std::uint64_t(table5of13Size)) {
            characters[i] = five[std::size_t(codeword)];
        } else if (codeword < kDivisorMiddle) {
            characters[i] = two[std::size_t(codeword - table5of13Size)];
        } else {
            return {};
        }
        if (fcs & (1 << i)) {
            characters[i] = ~characters[i] & 0x1FFF;
        }
    }

    std::string bars(barCount, 'T');
    for (int i = 0; i < barCount; ++i) {
        const std::size_t b = std::size_t(i);
        const bool ascender =
            (characters[barTopCharacterIndexArray[b]] >> barTopCharacterShiftArray[b]) & 1;
        const bool descender =
            (characters[barBottomCharacterIndexArray[b]] >> barBottomCharacterShiftArray[b]) & 1;
        bars[b] = ascender ? (descender ? 'F' : 'A') : (descender ? 'D' : 'T');
    }
    return bars;
}

} // namespace lw
