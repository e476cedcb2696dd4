#include "Barcode_EAN13.h"

#include "BarcodeText.h"

#include <array>

namespace lw {

namespace {

// The number set of each of the twelve digits after the first, by the first digit.
constexpr std::array<const char *, 10> kParity = {
    "AAAAAACCCCCC", "AABABBCCCCCC", "AABBABCCCCCC", "AABBBACCCCCC", "ABAABBCCCCCC",
    "ABBAABCCCCCC", "ABBBAACCCCCC", "ABABABCCCCCC", "ABABBACCCCCC", "ABBABACCCCCC"};

constexpr int kDigitsEAN13 = 12;

} // namespace

Barcode_EAN13::Barcode_EAN13(BarcodeOwner *owner) : Barcode_EAN(owner, {kDigitsEAN13, 11.0, 7.0, 113.0})
{
    initialise(QByteArrayLiteral("111111111111"));
}

QByteArray Barcode_EAN13::moduleString(const QByteArray &values)
{
    if (!areDigitValues(values, kDigitsEAN13 + 1)) {
        return {};
    }
    // The first digit has no bars of its own: it picks the number sets of the others.
    return guardedModules(values.mid(1), kParity[uchar(values.at(0))]);
}

void Barcode_EAN13::draw(QPainter &painter) const
{
    QByteArray values;
    if (!completeValues(kDigitsEAN13 + 1, &values)) {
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
