#include "Barcode_EAN13.h"

#include "BarcodeText.h"

#include <array>

namespace lw {

namespace {

constexpr char NORMAL_GUARD_PATTERN[] = "LHL";
constexpr char CENTER_GUARD_PATTERN[] = "HLHLH";

// The number set of each of the twelve digits after the first, by the first digit.
constexpr std::array<const char *, 10> kParity = {
    "AAAAAACCCCCC", "AABABBCCCCCC", "AABBABCCCCCC", "AABBBACCCCCC", "ABAABBCCCCCC",
    "ABBAABCCCCCC", "ABBBAACCCCCC", "ABABABCCCCCC", "ABABBACCCCCC", "ABBABACCCCCC"};

constexpr int kDigits = 12;

} // namespace

Barcode_EAN13::Barcode_EAN13(BarcodeOwner *owner) : Barcode_EAN(owner)
{
    initialise(QByteArrayLiteral("111111111111"));
}

double Barcode_EAN13::qtyModuleWidthForLeftQuietZone() const
{
    return 11.0;
}

double Barcode_EAN13::qtyModuleWidthForRightQuietZone() const
{
    return 7.0;
}

double Barcode_EAN13::qtyModuleWidthForImageWidth() const
{
    return 113.0;
}

bool Barcode_EAN13::validStringForData(const QByteArray &text) const
{
    if (text.size() > kDigits) {
        return false;
    }
    return text.isEmpty() || !ascii2code(text).isEmpty();
}

unsigned int Barcode_EAN13::getZerosDigits() const
{
    return kDigits;
}

bool Barcode_EAN13::dataIsReadyForDisplay(const QByteArray &text) const
{
    return text.size() == kDigits;
}

QByteArray Barcode_EAN13::moduleString(const QByteArray &values)
{
    if (values.size() != kDigits + 1) {
        return {};
    }
    for (char v : values) {
        if (uchar(v) > 9) {
            return {};
        }
    }
    const char *parity = kParity[uchar(values.at(0))];
    QByteArray modules(NORMAL_GUARD_PATTERN);
    for (int i = 1; i <= 6; ++i) {
        modules.append(digitPattern(values.at(i), parity[i - 1]));
    }
    modules.append(CENTER_GUARD_PATTERN);
    for (int i = 7; i <= 12; ++i) {
        modules.append(digitPattern(values.at(i), parity[i - 1]));
    }
    modules.append(NORMAL_GUARD_PATTERN);
    return modules;
}

void Barcode_EAN13::draw(QPainter &painter) const
{
    QByteArray values;
    if (!completeValues(kDigits + 1, &values)) {
        return;
    }
    drawModules(painter, moduleString(values), 0.0);
    if (!haveHumanReadableText()) {
        return;
    }
    const QFont f = font();
    const double module = moduleWidth();
    const double baseline = imageHeight() + BarcodeText::pointSize(f);
    const QByteArray digits = code2ascii(values);
    drawGroup(painter, f, digits.mid(0, 1), 1.0, baseline);
    drawGroup(painter, f, digits.mid(1, 6), 14.5 * module, baseline);
    drawGroup(painter, f, digits.mid(7, 6), 60.5 * module, baseline);
    drawGroup(painter, f, QByteArrayLiteral(">"), 105.5 * module, baseline);
}

} // namespace lw
