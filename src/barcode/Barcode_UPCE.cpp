#include "Barcode_UPCE.h"

#include "BarcodeText.h"

#include <array>

namespace lw {

namespace {

constexpr char NORMAL_GUARD_PATTERNUPCE[] = "LHL";
constexpr char SPECIAL_GUARD_PATTERN[] = "HLHLHL";
constexpr int kDigits = 6;

// Number-system-0 parity of the six digits by check digit.
constexpr std::array<const char *, 10> kParityUPCE = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                                  "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};

// Where the first five digits go in the UPC-A number, by the row the last digit chooses.
constexpr int kPattern[4][5] = {
    {1, 2, 8, 9, 10}, {1, 2, 3, 9, 10}, {1, 2, 3, 4, 10}, {1, 2, 3, 4, 5}};

} // namespace

Barcode_UPCE::Barcode_UPCE(BarcodeOwner *owner) : Barcode_EAN(owner, {kDigits, 9.0, 7.0, 67.0})
{
    initialise(QByteArrayLiteral("111111"));
}

QByteArray Barcode_UPCE::stripTypedCheckCharacter(const QByteArray &text) const
{
    if (text.size() == 7) {
        return text.startsWith('0') ? text.mid(1, 6) : text.left(6);
    }
    if (text.size() == 8 && text.startsWith('0')) {
        return text.mid(1, 6);
    }
    return text;
}

QByteArray Barcode_UPCE::expandToUPCA(const QByteArray &digits)
{
    if (!areDigitValues(digits, kDigits)) {
        return {};
    }
    QByteArray upca(11, char(0));
    const int last = digits.at(5);
    int row = 3;
    if (last <= 2) {
        upca[3] = char(last);
        row = 0;
    } else if (last == 3) {
        row = 1;
    } else if (last == 4) {
        row = 2;
    } else {
        upca[10] = char(last);
    }
    for (int i = 0; i < 5; ++i) {
        upca[kPattern[row][i]] = digits.at(i);
    }
    return upca;
}

QByteArray Barcode_UPCE::moduleString(const QByteArray &digits, int checkDigit)
{
    if (digits.size() != kDigits || checkDigit < 0 || checkDigit > 9) {
        return {};
    }
    QByteArray modules(NORMAL_GUARD_PATTERNUPCE);
    for (int i = 0; i < kDigits; ++i) {
        modules.append(digitPattern(digits.at(i), kParityUPCE[std::size_t(checkDigit)][i]));
    }
    modules.append(SPECIAL_GUARD_PATTERN);
    return modules;
}

void Barcode_UPCE::draw(QPainter &painter) const
{
    QByteArray values;
    if (!completeValues(kDigits + 1, &values)) {
        return;
    }
    // The base class's check digit over the six digits is not the symbol's: UPC-E carries the
    // check digit of its UPC-A expansion.
    const QByteArray digits = values.left(kDigits);
    const QByteArray upca = expandToUPCA(digits);
    if (upca.isEmpty()) {
        return;
    }
    const int check = checksum(upca);
    drawModules(painter, moduleString(digits, check), 0.0);
    if (!haveHumanReadableText()) {
        return;
    }
    const QFont f = font();
    const double module = moduleWidth();
    const double baseline = imageHeight() + BarcodeText::pointSize(f);
    drawGroup(painter, f, QByteArrayLiteral("0"), 1.0, baseline);
    drawGroup(painter, f, code2ascii(digits), 13.5 * module, baseline);
    drawGroup(painter, f, QByteArray::number(check), 60.5 * module, baseline);
}

} // namespace lw
