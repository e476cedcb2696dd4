#include "Barcode_UPCA.h"

#include "BarcodeText.h"

namespace lw {

namespace {

constexpr char NORMAL_GUARD_PATTERN[] = "LHL";
constexpr char CENTER_GUARD_PATTERN[] = "HLHLH";
constexpr int kDigits = 11;

// The modules of the number-system digit and of the check digit are drawn long.
bool isLongDigitModule(qsizetype index)
{
    return (index >= 3 && index <= 9) || (index >= 85 && index <= 91);
}

} // namespace

Barcode_UPCA::Barcode_UPCA(BarcodeOwner *owner) : Barcode_EAN(owner)
{
    initialise(QByteArrayLiteral("11111111111"));
}

double Barcode_UPCA::qtyModuleWidthForLeftQuietZone() const
{
    return 9.0;
}

double Barcode_UPCA::qtyModuleWidthForRightQuietZone() const
{
    return 9.0;
}

double Barcode_UPCA::qtyModuleWidthForImageWidth() const
{
    return 113.0;
}

bool Barcode_UPCA::validStringForData(const QByteArray &text) const
{
    if (text.size() > kDigits) {
        return false;
    }
    return text.isEmpty() || !ascii2code(text).isEmpty();
}

unsigned int Barcode_UPCA::getZerosDigits() const
{
    return kDigits;
}

bool Barcode_UPCA::dataIsReadyForDisplay(const QByteArray &text) const
{
    return text.size() == kDigits;
}

QByteArray Barcode_UPCA::moduleString(const QByteArray &values)
{
    if (values.size() != kDigits + 1) {
        return {};
    }
    for (char v : values) {
        if (uchar(v) > 9) {
            return {};
        }
    }
    QByteArray modules(NORMAL_GUARD_PATTERN);
    for (int i = 0; i < 6; ++i) {
        modules.append(digitPattern(values.at(i), 'A'));
    }
    modules.append(CENTER_GUARD_PATTERN);
    for (int i = 6; i < 12; ++i) {
        modules.append(digitPattern(values.at(i), 'C'));
    }
    modules.append(NORMAL_GUARD_PATTERN);
    return modules;
}

void Barcode_UPCA::draw(QPainter &painter) const
{
    QByteArray values;
    if (!completeValues(kDigits + 1, &values)) {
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
