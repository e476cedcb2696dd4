#include "Barcode_EAN8.h"

#include "BarcodeText.h"

namespace lw {

namespace {

constexpr char NORMAL_GUARD_PATTERN[] = "LHL";
constexpr char CENTER_GUARD_PATTERN[] = "HLHLH";
constexpr int kDigits = 7;

} // namespace

Barcode_EAN8::Barcode_EAN8(BarcodeOwner *owner) : Barcode_EAN(owner)
{
    initialise(QByteArrayLiteral("1111111"));
}

double Barcode_EAN8::qtyModuleWidthForLeftQuietZone() const
{
    return 7.0;
}

double Barcode_EAN8::qtyModuleWidthForRightQuietZone() const
{
    return 7.0;
}

double Barcode_EAN8::qtyModuleWidthForImageWidth() const
{
    return 81.0;
}

bool Barcode_EAN8::validStringForData(const QByteArray &text) const
{
    if (text.size() > kDigits) {
        return false;
    }
    return text.isEmpty() || !ascii2code(text).isEmpty();
}

unsigned int Barcode_EAN8::getZerosDigits() const
{
    return kDigits;
}

bool Barcode_EAN8::dataIsReadyForDisplay(const QByteArray &text) const
{
    return text.size() == kDigits;
}

QByteArray Barcode_EAN8::moduleString(const QByteArray &values)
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
    for (int i = 0; i < 4; ++i) {
        modules.append(digitPattern(values.at(i), 'A'));
    }
    modules.append(CENTER_GUARD_PATTERN);
    for (int i = 4; i < 8; ++i) {
        modules.append(digitPattern(values.at(i), 'C'));
    }
    modules.append(NORMAL_GUARD_PATTERN);
    return modules;
}

void Barcode_EAN8::draw(QPainter &painter) const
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
