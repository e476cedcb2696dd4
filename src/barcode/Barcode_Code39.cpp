#include "Barcode_Code39.h"

#include "BarcodeText.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace lw {

namespace {

constexpr char kCode39ToAscii[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kValueCountCode39 = 43;

constexpr std::array<const char *, kValueCountCode39> kDrawPatterns = {
    "bwbWBwBwb", "BwbWbwbwB", "bwBWbwbwB", "BwBWbwbwb", "bwbWBwbwB", "BwbWBwbwb", "bwBWBwbwb",
    "bwbWbwBwB", "BwbWbwBwb", "bwBWbwBwb", "BwbwbWbwB", "bwBwbWbwB", "BwBwbWbwb", "bwbwBWbwB",
    "BwbwBWbwb", "bwBwBWbwb", "bwbwbWBwB", "BwbwbWBwb", "bwBwbWBwb", "bwbwBWBwb", "BwbwbwbWB",
    "bwBwbwbWB", "BwBwbwbWb", "bwbwBwbWB", "BwbwBwbWb", "bwBwBwbWb", "bwbwbwBWB", "BwbwbwBWb",
    "bwBwbwBWb", "bwbwBwBWb", "BWbwbwbwB", "bWBwbwbwB", "BWBwbwbwb", "bWbwBwbwB", "BWbwBwbwb",
    "bWBwBwbwb", "bWbwbwBwB", "BWbwbwBwb", "bWBwbwBwb", "bWbWbWbwb", "bWbWbwbWb", "bWbwbWbWb",
    "bwbWbWbWb"};
constexpr char kStarPattern[] = "bWbwBwBwb";
constexpr double kWideCode39 = 2.2;

// ASCII_TO_CODE39: the value of each 7-bit character, -1 when it cannot be encoded.
const std::array<int, 128> &asciiToCode39()
{
    static const std::array<int, 128> table = [] {
        std::array<int, 128> t;
        t.fill(-1);
        for (int v = 0; v < kValueCountCode39; ++v) {
            t[std::size_t(uchar(kCode39ToAscii[v]))] = v;
        }
        for (int c = 'a'; c <= 'z'; ++c) {
            t[std::size_t(c)] = t[std::size_t(c - 'a' + 'A')];
        }
        return t;
    }();
    return table;
}

} // namespace

Barcode_Code39::Barcode_Code39(BarcodeOwner *owner) : Barcode(owner)
{
    initialise(0.72, QByteArrayLiteral("Code39"));
}

double Barcode_Code39::minModuleWidth() const
{
    return 0.54;
}

double Barcode_Code39::moduleWidthNominal() const
{
    return 0.72;
}

void Barcode_Code39::setModuleWidth(double width) const
{
    setModuleWidthScalingFont(width);
}

double Barcode_Code39::qtyModuleWidthForLeftQuietZone() const
{
    return 10.0;
}

double Barcode_Code39::qtyModuleWidthForRightQuietZone() const
{
    return qtyModuleWidthForLeftQuietZone();
}

double Barcode_Code39::qtyModuleWidthForImageWidth() const
{
    const double n = double(encodedData().size());
    return 12.6 * (n + 2.0) + (n + 1.0) + 20.0;
}

double Barcode_Code39::minImageHeight() const
{
    const double quiet = qtyModuleWidthForLeftQuietZone() + qtyModuleWidthForRightQuietZone();
    return std::max(0.15 * (imageWidth() - moduleWidth() * quiet), 18.0);
}

QByteArray Barcode_Code39::ascii2code(const QByteArray &text) const
{
    const auto &table = asciiToCode39();
    QByteArray code;
    code.reserve(text.size());
    for (char byte : text) {
        const int c = uchar(byte);
        if (c >= 128 || table[std::size_t(c)] < 0) {
            return {};
        }
        code.append(char(table[std::size_t(c)]));
    }
    return code;
}

QByteArray Barcode_Code39::code2ascii(const QByteArray &code) const
{
    QByteArray text;
    text.reserve(code.size());
    for (char value : code) {
        if (uchar(value) >= kValueCountCode39) {
            return {};
        }
        text.append(kCode39ToAscii[uchar(value)]);
    }
    return text;
}

bool Barcode_Code39::validStringForData(const QByteArray &text) const
{
    return text.isEmpty() || !ascii2code(text).isEmpty();
}

bool Barcode_Code39::dataIsReadyForDisplay(const QByteArray &text) const
{
    return !text.isEmpty();
}

bool Barcode_Code39::canChangeHaveChecksum() const
{
    return true;
}

char Barcode_Code39::checksum(const QByteArray &code) const
{
    int sum = 0;
    for (char value : code) {
        sum += uchar(value);
    }
    return char(sum % kValueCountCode39);
}

QByteArray Barcode_Code39::drawPattern(int value)
{
    if (value == -1) {
        return QByteArray(kStarPattern);
    }
    if (value < 0 || value >= kValueCountCode39) {
        return {};
    }
    return QByteArray(kDrawPatterns[std::size_t(value)]);
}

void Barcode_Code39::draw(QPainter &painter) const
{
    QByteArray elements(kStarPattern);
    elements.append('w');
    for (char value : encodedData()) {
        elements.append(drawPattern(uchar(value)));
        elements.append('w');
    }
    elements.append(kStarPattern);

    const double module = moduleWidth();
    const double height = imageHeight();
    const QBrush brush = painter.brush();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    double x = module * qtyModuleWidthForLeftQuietZone();
    for (char letter : elements) {
        double width = 0.0;
        switch (letter) {
        case 'b':
        case 'w':
            width = module;
            break;
        case 'B':
        case 'W':
            width = kWideCode39 * module;
            break;
        default:
            logProblem(
                QStringLiteral("other char %1 %2").arg(QLatin1Char(letter)).arg(int(letter)));
            continue;
        }
        if (letter == 'b' || letter == 'B') {
            painter.fillRect(QRectF(x, 0.0, width, height), brush);
        }
        x += width;
    }
    painter.restore();

    if (haveHumanReadableText()) {
        const QFont f = font();
        const QString label = QString::fromLatin1(code2ascii(ascii2code(data())));
        const double width = BarcodeText::width(f, label);
        BarcodeText::draw(
            painter, f, label,
            QPointF((imageWidth() - width) / 2.0, height + BarcodeText::pointSize(f)));
    }
}

} // namespace lw
