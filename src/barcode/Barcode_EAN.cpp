#include "Barcode_EAN.h"

#include "BarcodeText.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace lw {

namespace {

// Number set A (odd parity); B is A mirrored and inverted, C is A inverted.
constexpr std::array<const char *, 10> kSetA = {"wwwbbwb", "wwbbwwb", "wwbwwbb", "wbbbbwb",
                                                "wbwwwbb", "wbbwwwb", "wbwbbbb", "wbbbwbb",
                                                "wbbwbbb", "wwwbwbb"};

constexpr char NORMAL_GUARD_PATTERN[] = "LHL";
constexpr char CENTER_GUARD_PATTERN[] = "HLHLH";

QByteArray invert(const QByteArray &pattern)
{
    QByteArray out(pattern);
    for (char &c : out) {
        c = c == 'b' ? 'w' : 'b';
    }
    return out;
}

} // namespace

Barcode_EAN::Barcode_EAN(BarcodeOwner *owner, const Geometry &geometry)
    : Barcode(owner), m_geometry(geometry)
{
}

double Barcode_EAN::qtyModuleWidthForLeftQuietZone() const
{
    return m_geometry.leftQuietZone;
}

double Barcode_EAN::qtyModuleWidthForRightQuietZone() const
{
    return m_geometry.rightQuietZone;
}

double Barcode_EAN::qtyModuleWidthForImageWidth() const
{
    return m_geometry.imageWidth;
}

void Barcode_EAN::initialise(const QByteArray &initialText)
{
    Barcode::initialise(0.936, initialText);
}

QByteArray Barcode_EAN::digitPattern(int digit, char set)
{
    if (digit < 0 || digit > 9) {
        return {};
    }
    const QByteArray a(kSetA[std::size_t(digit)]);
    switch (set) {
    case 'A':
        return a;
    case 'B': {
        QByteArray b = invert(a);
        std::reverse(b.begin(), b.end());
        return b;
    }
    case 'C':
        return invert(a);
    default:
        return {};
    }
}

double Barcode_EAN::bandHeight(int lines) const
{
    if (haveHumanReadableText()) {
        return lines * BarcodeText::lineHeight(font());
    }
    return 5.0 * moduleWidth();
}

double Barcode_EAN::GetSizeX() const
{
    return imageWidth();
}

double Barcode_EAN::GetSizeY() const
{
    return imageHeight() + bandHeight(1);
}

void Barcode_EAN::setSizeWithBand(double width, double height, int lines)
{
    setImageWidth(width);
    // Read after the width: the module width sets the font size and with it the band.
    setImageHeight(height - bandHeight(lines));
}

void Barcode_EAN::SetSize(double width, double height)
{
    setSizeWithBand(width, height, 1);
}

void Barcode_EAN::setFont(const QFont &newFont) const
{
    const double current = font().pointSizeF();
    if (!(newFont.pointSizeF() > 0) || !(current > 0)) {
        return; // a pixel-sized or empty font says nothing about the module width
    }
    setModuleWidth(newFont.pointSizeF() * moduleWidth() / current);
}

double Barcode_EAN::minModuleWidth() const
{
    return 0.7488;
}

double Barcode_EAN::maxModuleWidth() const
{
    return 1.872;
}

double Barcode_EAN::moduleWidthNominal() const
{
    return 0.936;
}

void Barcode_EAN::setModuleWidth(double width) const
{
    Barcode::setModuleWidth(width);
    // Six digits always span 41 modules.
    const QFont current = font();
    const double sixDigits = BarcodeText::width(current, QStringLiteral("000000"));
    Barcode::setFont(BarcodeText::withPointSize(current, current.pointSizeF() * 41.0 *
                                                             moduleWidth() / sixDigits));
}

double Barcode_EAN::minImageHeight() const
{
    return 70.0 * moduleWidth();
}

QByteArray Barcode_EAN::ascii2code(const QByteArray &text) const
{
    return digitsToValues(text);
}

QByteArray Barcode_EAN::code2ascii(const QByteArray &code) const
{
    return valuesToDigits(code);
}

bool Barcode_EAN::validStringForData(const QByteArray &text) const
{
    if (text.size() > m_geometry.dataDigits) {
        return false;
    }
    return text.isEmpty() || !ascii2code(text).isEmpty();
}

unsigned int Barcode_EAN::getZerosDigits() const
{
    return unsigned(m_geometry.dataDigits);
}

bool Barcode_EAN::dataIsReadyForDisplay(const QByteArray &text) const
{
    return text.size() == m_geometry.dataDigits;
}

bool Barcode_EAN::canChangeZerosDigits() const
{
    return false;
}

bool Barcode_EAN::canChangeHaveChecksum() const
{
    return false;
}

bool Barcode_EAN::haveChecksum() const
{
    return true;
}

char Barcode_EAN::checksum(const QByteArray &code) const
{
    return weightedMod10(code);
}

bool Barcode_EAN::completeValues(int count, QByteArray *values) const
{
    *values = encodedData();
    return values->size() == count;
}

bool Barcode_EAN::areDigitValues(const QByteArray &values, qsizetype count)
{
    if (values.size() != count) {
        return false;
    }
    return std::all_of(values.begin(), values.end(), [](char v) { return uchar(v) <= 9; });
}

QByteArray Barcode_EAN::guardedModules(const QByteArray &values, const char *sets)
{
    const qsizetype half = values.size() / 2;
    QByteArray modules(NORMAL_GUARD_PATTERN);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i == half) {
            modules.append(CENTER_GUARD_PATTERN);
        }
        modules.append(digitPattern(values.at(i), sets[i]));
    }
    modules.append(NORMAL_GUARD_PATTERN);
    return modules;
}

void Barcode_EAN::drawModules(QPainter &painter, const QByteArray &modules, double top,
                              bool (*isLong)(qsizetype)) const
{
    const double module = moduleWidth();
    const double height = imageHeight();
    const double longHeight = height + 5.0 * module;
    const QBrush brush = painter.brush();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Adjacent bar modules of one height are filled as one rectangle: module by module,
    // antialiasing leaves light seams inside wide bars that scanners read as spaces.
    const double left = module * qtyModuleWidthForLeftQuietZone();
    qsizetype runStart = -1;
    double runHeight = 0.0;
    const auto endRun = [&](qsizetype end) {
        if (runStart >= 0) {
            painter.fillRect(QRectF(left + double(runStart) * module, top,
                                    double(end - runStart) * module, runHeight),
                             brush);
            runStart = -1;
        }
    };
    for (qsizetype i = 0; i < modules.size(); ++i) {
        double barHeight = 0.0;
        switch (modules.at(i)) {
        case 'b':
            barHeight = isLong && isLong(i) ? longHeight : height;
            break;
        case 'L':
            barHeight = longHeight;
            break;
        case 'w':
        case 'H':
            break;
        default:
            logProblem(QStringLiteral("other char %1 %2")
                           .arg(QLatin1Char(modules.at(i)))
                           .arg(int(modules.at(i))));
            break;
        }
        if (barHeight != runHeight || barHeight == 0.0) {
            endRun(i);
        }
        if (barHeight > 0.0 && runStart < 0) {
            runStart = i;
            runHeight = barHeight;
        }
    }
    endRun(modules.size());
    painter.restore();
}

void Barcode_EAN::drawGroup(QPainter &painter, const QFont &font, const QByteArray &digits,
                            double x, double baseline)
{
    BarcodeText::draw(painter, font, QString::fromLatin1(digits), QPointF(x, baseline));
}

QFont Barcode_EAN::smallFont(double factor) const
{
    QFont f(QStringLiteral("Lucida Grande"));
    f.setPointSizeF(9.0);
    return BarcodeText::withPointSize(f, factor * font().pointSizeF());
}

} // namespace lw
