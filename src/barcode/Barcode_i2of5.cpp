#include "Barcode_i2of5.h"

#include "BarcodeText.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace lw {

namespace {

constexpr std::array<const char *, 10> kDigitPatterns = {
    "NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW", "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
constexpr char kStartPattern[] = "bsbs";
constexpr char kStopPattern[] = "Bsb";
constexpr double kWide = 2.2;

} // namespace

Barcode_i2of5::Barcode_i2of5(BarcodeOwner *owner) : Barcode(owner)
{
    initialise(0.72, QByteArrayLiteral("111111111"));
}

double Barcode_i2of5::minModuleWidth() const
{
    return 0.54;
}

double Barcode_i2of5::moduleWidthNominal() const
{
    return 0.72;
}

void Barcode_i2of5::setModuleWidth(double width) const
{
    setModuleWidthScalingFont(width);
}

double Barcode_i2of5::qtyModuleWidthForLeftQuietZone() const
{
    return haveBearerBar() ? 13.0 : 10.0;
}

double Barcode_i2of5::qtyModuleWidthForRightQuietZone() const
{
    return haveBearerBar() ? 13.0 : 10.0;
}

double Barcode_i2of5::qtyModuleWidthForImageWidth() const
{
    const qsizetype n = encodedData().size();
    const double m = double(n + n % 2);
    return 7.4 * m + qtyModuleWidthForLeftQuietZone() + qtyModuleWidthForRightQuietZone() + 4.0 +
           2.2 + 2.0;
}

double Barcode_i2of5::minImageHeight() const
{
    const double quiet = qtyModuleWidthForLeftQuietZone() + qtyModuleWidthForRightQuietZone();
    return std::max(0.15 * (imageWidth() - moduleWidth() * quiet), 18.0);
}

QByteArray Barcode_i2of5::ascii2code(const QByteArray &text) const
{
    return digitsToValues(text);
}

QByteArray Barcode_i2of5::code2ascii(const QByteArray &code) const
{
    return valuesToDigits(code);
}

bool Barcode_i2of5::validStringForData(const QByteArray &text) const
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Barcode_i2of5::dataIsReadyForDisplay(const QByteArray &text) const
{
    return !text.isEmpty();
}

bool Barcode_i2of5::canChangeHaveChecksum() const
{
    return true;
}

bool Barcode_i2of5::canChangeHaveBearerBar() const
{
    return true;
}

char Barcode_i2of5::checksum(const QByteArray &code) const
{
    return weightedMod10(code);
}

QByteArray Barcode_i2of5::paddedValues() const
{
    QByteArray values = encodedData();
    if (values.size() % 2 != 0) {
        values.prepend(char(0));
    }
    return values;
}

QByteArray Barcode_i2of5::elementString(const QByteArray &paddedValues)
{
    QByteArray elements(kStartPattern);
    for (qsizetype i = 0; i + 1 < paddedValues.size(); i += 2) {
        const uchar a = uchar(paddedValues.at(i));
        const uchar b = uchar(paddedValues.at(i + 1));
        if (a > 9 || b > 9) {
            return {};
        }
        for (int j = 0; j < 5; ++j) {
            elements.append(kDigitPatterns[a][j]);
            elements.append(kDigitPatterns[b][j]);
        }
    }
    elements.append(kStopPattern);
    return elements;
}

void Barcode_i2of5::draw(QPainter &painter) const
{
    const QByteArray values = paddedValues();
    const QByteArray elements = elementString(values);
    const double module = moduleWidth();
    const double height = imageHeight();
    const double s = 3.0 * module;
    const bool bearer = haveBearerBar();
    const double barTop = bearer ? s : 0.0;
    const double barHeight = bearer ? height - 2.0 * s : height;
    const QBrush brush = painter.brush();

    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    double x = module * qtyModuleWidthForLeftQuietZone();
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const char letter = elements.at(k);
        bool bar = false;
        double width = module;
        switch (letter) {
        case 'b':
            bar = true;
            break;
        case 's':
            break;
        case 'B':
            bar = true;
            width = kWide * module;
            break;
        case 'N':
            bar = k % 2 == 0;
            break;
        case 'W':
            bar = k % 2 == 0;
            width = kWide * module;
            break;
        default:
            logProblem(
                QStringLiteral("other char %1 %2").arg(QLatin1Char(letter)).arg(int(letter)));
            continue;
        }
        if (bar && barHeight > 0.0) { // no room left between the bearer bars: nothing to fill
            painter.fillRect(QRectF(x, barTop, width, barHeight), brush);
        }
        x += width;
    }
    if (bearer && height > s) {
        const double width = imageWidth();
        painter.fillRect(QRectF(0.0, 0.0, s, height), brush);
        painter.fillRect(QRectF((qtyModuleWidthForImageWidth() - 3.0) * module, 0.0, s, height),
                         brush);
        painter.fillRect(QRectF(0.0, 0.0, width, s), brush);
        painter.fillRect(QRectF(0.0, height - s, width, s), brush);
    }
    painter.restore();

    if (haveHumanReadableText()) {
        const QFont f = font();
        const QString label = QString::fromLatin1(code2ascii(values));
        const double width = BarcodeText::width(f, label);
        BarcodeText::draw(
            painter, f, label,
            QPointF((imageWidth() - width) / 2.0, height + BarcodeText::pointSize(f)));
    }
}

} // namespace lw
