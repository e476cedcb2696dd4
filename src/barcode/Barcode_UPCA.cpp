#include "Barcode_UPCA.h"

#include "BarcodeText.h"

namespace lw {

namespace {

constexpr int kDigitsUPCA = 11;

// The modules of the number-system digit and of the check digit are drawn long.
bool isLongDigitModule(qsizetype index)
{
    return (index >= 3 && index <= 9) || (index >= 85 && index <= 91);
}

} // namespace

Barcode_UPCA::Barcode_UPCA(BarcodeOwner *owner) : Barcode_EAN(owner, {kDigitsUPCA, 9.0, 9.0, 113.0})
{
    initialise(QByteArrayLiteral("11111111111"));
}

QByteArray Barcode_UPCA::moduleString(const QByteArray &values)
{
    if (!areDigitValues(values, kDigitsUPCA + 1)) {
        return {};
    }
    return guardedModules(values, "AAAAAACCCCCC");
}

void Barcode_UPCA::draw(QPainter &painter) const
{
    QByteArray values;
    if (!completeValues(kDigitsUPCA + 1, &values)) {
        return;
    }
    drawModules(painter, moduleString(values), 0.0, &isLongDigitModule);
    if (!haveHumanReadableText()) {
        return;
    }
    const QFont f = font();
    const QFont small = smallFont(0.8);
    const double module = moduleWidth();
    const double baseline = imageHeight() + BarcodeText::pointSize(f);
    const QByteArray digits = code2ascii(values);
    drawGroup(painter, small, digits.mid(0, 1), 1.0, baseline);
    drawGroup(painter, small, digits.mid(11, 1), 105.5 * module, baseline);
    drawGroup(painter, f, digits.mid(1, 5), 20.0 * module, baseline);
    drawGroup(painter, f, digits.mid(6, 5), 59.0 * module, baseline);
}

} // namespace lw
