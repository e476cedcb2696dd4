#include "Barcode_EAN8.h"

#include "BarcodeText.h"

namespace lw {

namespace {

constexpr int kDigitsEAN8 = 7;

} // namespace

Barcode_EAN8::Barcode_EAN8(BarcodeOwner *owner) : Barcode_EAN(owner, {kDigitsEAN8, 7.0, 7.0, 81.0})
{
    initialise(QByteArrayLiteral("1111111"));
}

QByteArray Barcode_EAN8::moduleString(const QByteArray &values)
{
    if (!areDigitValues(values, kDigitsEAN8 + 1)) {
        return {};
    }
    return guardedModules(values, "AAAACCCC");
}

void Barcode_EAN8::draw(QPainter &painter) const
{
    QByteArray values;
    if (!completeValues(kDigitsEAN8 + 1, &values)) {
        return;
    }
    drawModules(painter, moduleString(values), 0.0);
    if (!haveHumanReadableText()) {
        return;
    }
    const QFont f = font();
    const QFont markers = smallFont(0.9);
    const double module = moduleWidth();
    const double baseline = imageHeight() + BarcodeText::pointSize(f);
    const QByteArray digits = code2ascii(values);
    drawGroup(painter, markers, QByteArrayLiteral("<"), 0.0, baseline);
    drawGroup(painter, markers, QByteArrayLiteral(">"), 73.5 * module, baseline);
    drawGroup(painter, f, digits.mid(0, 4), 10.5 * module, baseline);
    drawGroup(painter, f, digits.mid(4, 4), 42.5 * module, baseline);
}

} // namespace lw
