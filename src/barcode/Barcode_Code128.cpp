#include "Barcode_Code128.h"

#include "BarcodeText.h"
#include "TextEncoding.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <array>

namespace lw {

namespace {

constexpr int kValueCount = 108;
constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;
constexpr int kEnd = 107;
constexpr int kCodeC = 99;
constexpr int kCodeBInAC = 100; // "Code B" in sets A and C
constexpr int kCodeAInBC = 101; // "Code A" in sets B and C

// Bar and space widths of each symbol value (bar first); value 106 is the stop pattern without
// its final 2-module bar, which is value 107.
constexpr std::array<const char *, kValueCount - 1> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111"};

// The substitution table: code byte and the character that stands for it in the display form.
struct Substitution {
    uchar code;
    char16_t substitute;
};
constexpr std::array<Substitution, 38> kSubstitutions = {{
    {0, u'\u00BA'},   {1, u'\u00E5'},   {2, u'\u222B'},   {3, u'\u00E7'},   {4, u'\u2202'},
    {5, u'\u00B4'},   {6, u'\u0192'},   {7, u'\u00A9'},   {8, u'\u02D9'},   {9, u'\u02C6'},
    {10, u'\u2206'},  {11, u'\u02DA'},  {12, u'\u00AC'},  {13, u'\u00B5'},  {14, u'\u02DC'},
    {15, u'\u00F8'},  {16, u'\u03C0'},  {17, u'\u0153'},  {18, u'\u00AE'},  {19, u'\u00DF'},
    {20, u'\u2020'},  {21, u'\u00A8'},  {22, u'\u221A'},  {23, u'\u2211'},  {24, u'\u2248'},
    {25, u'\u00A5'},  {26, u'\u03A9'},  {27, u'\u201C'},  {28, u'\u00F7'},  {29, u'\u2018'},
    {30, u'\u00A7'},  {31, u'\u00B6'},  {127, u'\u2022'}, {255, u'\u00A1'}, {254, u'\u2122'},
    {253, u'\u00A3'}, {252, u'\u00A2'}, {251, u'\u221E'},
}};

// Built once on first use, read-only afterwards.
struct Tables {
    std::array<QByteArray, kValueCount> encodings;
    std::array<QList<QString>, 3> sets; // A, B, C
    std::array<QHash<QString, int>, 3> firstIndex;
    std::array<QString, 256> macRoman; // the character of each Mac OS Roman byte
    QHash<char16_t, uchar> codeOfSubstitute;
    std::array<int, 256> substituteByteOfCode; // Mac OS Roman byte, -1 when none
};

const Tables &tables()
{
    static const Tables t = [] {
        Tables t;
        for (int v = 0; v < kValueCount - 1; ++v) {
            QByteArray pattern;
            bool bar = true;
            for (const char *w = kWidths[std::size_t(v)]; *w; ++w) {
                pattern.append(QByteArray(*w - '0', bar ? '1' : '0'));
                bar = !bar;
            }
            t.encodings[std::size_t(v)] = pattern;
        }
        t.encodings[kEnd] = "11";

        for (int b = 0; b < 256; ++b) {
            t.macRoman[std::size_t(b)] = QString(QChar(TextEncoding::macRomanToUnicode(uchar(b))));
        }
        t.substituteByteOfCode.fill(-1);
        for (const Substitution &s : kSubstitutions) {
            t.codeOfSubstitute.insert(s.substitute, s.code);
            for (int b = 128; b < 256; ++b) {
                if (TextEncoding::macRomanToUnicode(uchar(b)) == s.substitute) {
                    t.substituteByteOfCode[s.code] = b;
                    break;
                }
            }
        }
        auto sub = [](int code) {
            return QString(QChar(kSubstitutions[std::size_t(code)].substitute));
        };

        QList<QString> &a = t.sets[0];
        QList<QString> &b = t.sets[1];
        QList<QString> &c = t.sets[2];
        for (int v = 0; v < 64; ++v) {
            a.append(QString(QChar(char16_t(32 + v))));
        }
        for (int v = 64; v < 96; ++v) {
            a.append(sub(v - 64));
        }
        for (int v = 0; v < 95; ++v) {
            b.append(QString(QChar(char16_t(32 + v))));
        }
        b.append(QStringLiteral("\u2022"));
        for (int v = 0; v < 100; ++v) {
            c.append(QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')));
        }
        const QString fnc1 = QStringLiteral("\u00A1");
        const QString fnc2 = QStringLiteral("\u2122");
        const QString fnc3 = QStringLiteral("\u00A3");
        a << fnc3 << fnc2 << QStringLiteral("SHIFT") << QStringLiteral("Code C")
          << QStringLiteral("Code B") << QStringLiteral("\u221E") << fnc1;
        b << fnc3 << fnc2 << QStringLiteral("SHIFT") << QStringLiteral("Code C")
          << QStringLiteral("\u00A2") << QStringLiteral("Code A") << fnc1;
        c << QStringLiteral("Code B") << QStringLiteral("Code A") << fnc1;
        for (QList<QString> *set : {&a, &b, &c}) {
            *set << QStringLiteral("START A") << QStringLiteral("START B")
                 << QStringLiteral("START C") << QStringLiteral("STOP") << QStringLiteral("END");
        }
        for (std::size_t s = 0; s < 3; ++s) {
            for (int v = int(t.sets[s].size()) - 1; v >= 0; --v) {
                t.firstIndex[s].insert(t.sets[s].at(v), v); // lowest index wins
            }
        }
        return t;
    }();
    return t;
}

// Position of `item` in a set, or the set's length when it is not there.
int find(std::size_t set, const QString &item)
{
    const Tables &t = tables();
    return t.firstIndex[set].value(item, int(t.sets[set].size()));
}

bool has_key(std::size_t set, const QString &item)
{
    return tables().firstIndex[set].contains(item);
}

bool isSingleCharEntry(std::size_t set, const QString &item)
{
    return item.size() == 1 && has_key(set, item);
}

bool isDigitItem(const QString &item)
{
    return !item.isEmpty() && item.at(0) >= u'0' && item.at(0) <= u'9';
}

enum CodeSet { None = -1, SetA = 0, SetB = 1, SetC = 2 };

} // namespace

Barcode_Code128::Barcode_Code128(BarcodeOwner *owner) : Barcode(owner)
{
    initialise(0.7200000000000001, QByteArrayLiteral("Code 128"));
}

void Barcode_Code128::setModuleWidth(double width) const
{
    const double before = storedModuleWidth();
    Barcode::setModuleWidth(width);
    // The human-readable text grows and shrinks with the bars.
    const QFont current = font();
    const double size = before == 0.0 ? current.pointSizeF()
                                      : current.pointSizeF() * (storedModuleWidth() / before);
    setFont(BarcodeText::withPointSize(current, size));
}

double Barcode_Code128::moduleWidthNominal() const
{
    return 0.7200000000000001;
}

double Barcode_Code128::minModuleWidth() const
{
    return 0.54;
}

double Barcode_Code128::qtyModuleWidthForLeftQuietZone() const
{
    return 10.0;
}

double Barcode_Code128::qtyModuleWidthForRightQuietZone() const
{
    return 10.0;
}

double Barcode_Code128::qtyModuleWidthForImageWidth() const
{
    return double(encodedData().size()) + 10.0 + 10.0;
}

double Barcode_Code128::minImageHeight() const
{
    const double quiet = qtyModuleWidthForLeftQuietZone() + qtyModuleWidthForRightQuietZone();
    return std::max(0.15 * (imageWidth() - moduleWidth() * quiet), 18.000000000000004);
}

QByteArray Barcode_Code128::ascii2code(const QByteArray &text) const
{
    const Tables &t = tables();
    for (char byte : text) {
        const QString &ch = t.macRoman[uchar(byte)];
        if (!isSingleCharEntry(SetA, ch) && !isSingleCharEntry(SetB, ch)) {
            return {};
        }
    }
    return QByteArrayLiteral("ok!");
}

QByteArray Barcode_Code128::code2ascii(const QByteArray &text) const
{
    const Tables &t = tables();
    QByteArray out;
    out.reserve(text.size());
    for (char byte : text) {
        const auto it = t.codeOfSubstitute.constFind(t.macRoman[uchar(byte)].at(0).unicode());
        out.append(it != t.codeOfSubstitute.constEnd() ? char(it.value()) : byte);
    }
    return out;
}

bool Barcode_Code128::validStringForData(const QByteArray &text) const
{
    return text.isEmpty() || !ascii2code(text).isEmpty();
}

const QByteArray &Barcode_Code128::dataValue() const
{
    m_displayValue = ascii2MacOSEncoding(Barcode::dataValue());
    return m_displayValue;
}

void Barcode_Code128::setDataValue(const QByteArray &text)
{
    if (validStringForData(text)) {
        storeDataValue(code2ascii(text));
    }
}

QByteArray Barcode_Code128::encodedData() const
{
    // Only the fixed value is held in code form; data-list entries are display form already,
    // and converting them again would read "˚" (VT, byte 0xFB) as FNC4.
    const QByteArray &text = data();
    const QByteArray display = inputType() == InputValue ? ascii2MacOSEncoding(text) : text;
    const QByteArray values = convertUTF8ToCode128(getUTF8Data(display));
    const Tables &t = tables();
    QByteArray modules;
    modules.reserve(values.size() * 11);
    for (char v : values) {
        const int value = uchar(v);
        if (value >= kValueCount) {
            logProblem(
                QStringLiteral("Invalid data \"%1\" in Barcode_Code128::_dataValue").arg(value));
            continue;
        }
        modules.append(t.encodings[std::size_t(value)]);
    }
    return modules;
}

bool Barcode_Code128::dataIsReadyForDisplay(const QByteArray &text) const
{
    return !text.isEmpty();
}

bool Barcode_Code128::canChangeHaveChecksum() const
{
    return false;
}

void Barcode_Code128::draw(QPainter &painter) const
{
    const QByteArray modules = encodedData();
    const double module = moduleWidth();
    const double height = imageHeight();
    const QBrush brush = painter.brush();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    float x = float(module * qtyModuleWidthForLeftQuietZone());
    // Adjacent bar modules are filled as one rectangle: the same area without seams.
    float runStart = 0.0f;
    bool inRun = false;
    for (char digit : modules) {
        if (digit == '1') {
            if (!inRun) {
                runStart = x;
                inRun = true;
            }
        } else {
            if (inRun) {
                painter.fillRect(QRectF(runStart, 0.0, double(x) - runStart, height), brush);
                inRun = false;
            }
            if (digit != '0') {
                logProblem(QStringLiteral("Invalid char: \"%1\" with code: %2")
                               .arg(QLatin1Char(digit))
                               .arg(int(digit)));
            }
        }
        x += float(module);
    }
    if (inRun) {
        painter.fillRect(QRectF(runStart, 0.0, double(x) - runStart, height), brush);
    }
    painter.restore();

    if (haveHumanReadableText()) {
        const QFont f = font();
        const QString label = QString::fromLatin1(visualDataLabel());
        const double width = BarcodeText::width(f, label);
        BarcodeText::draw(
            painter, f, label,
            QPointF((imageWidth() - width) * 0.5, height + BarcodeText::pointSize(f)));
    }
}

QByteArray Barcode_Code128::visualDataLabel() const
{
    QByteArray label = data();
    for (char &byte : label) {
        if (static_cast<signed char>(byte) < 32 || byte == 127) {
            byte = ' ';
        }
    }
    return label;
}

QByteArray Barcode_Code128::ascii2MacOSEncoding(const QByteArray &text) const
{
    const Tables &t = tables();
    QByteArray out;
    out.reserve(text.size());
    for (char byte : text) {
        if (static_cast<signed char>(byte) < 32 || byte == 127) {
            const int substitute = t.substituteByteOfCode[uchar(byte)];
            out.append(substitute >= 0 ? char(substitute) : byte);
        } else {
            out.append(byte);
        }
    }
    return out;
}

QList<QString> Barcode_Code128::getUTF8Data(const QByteArray &text)
{
    const Tables &t = tables();
    QList<QString> items;
    items.reserve(text.size());
    for (char byte : text) {
        const QString &ch = t.macRoman[uchar(byte)];
        if (has_key(SetA, ch) || has_key(SetB, ch)) {
            items.append(ch);
        }
    }
    return items;
}

QByteArray Barcode_Code128::valueEncoding(int value)
{
    if (value < 0 || value >= kValueCount) {
        return {};
    }
    return tables().encodings[std::size_t(value)];
}

QByteArray Barcode_Code128::convertUTF8ToCode128(const QList<QString> &items) const
{
    QByteArray values;
    if (items.isEmpty()) {
        return values;
    }
    CodeSet set = None;
    qint64 weight = 0;
    qint64 sum = 0;
    auto put = [&](int value) {
        values.append(char(value));
        sum += qint64(value) * weight;
        ++weight;
    };
    // Switch to a set: the start symbol first, a code-set symbol of the current set later.
    auto switchTo = [&](CodeSet target, int start, int codeInCurrent) {
        if (weight == 0) {
            values.append(char(start));
            sum = start;
            ++weight;
        } else {
            put(codeInCurrent);
        }
        set = target;
    };
    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype remaining = count - i;
        bool pair = false;
        if (remaining > 3 && set != SetC && isDigitItem(items[i]) && isDigitItem(items[i + 1]) &&
            isDigitItem(items[i + 2]) && isDigitItem(items[i + 3])) {
            switchTo(SetC, kStartC, kCodeC);
            pair = true;
        } else if (remaining >= 2 && set == SetC && isDigitItem(items[i]) &&
                   isDigitItem(items[i + 1])) {
            pair = true;
        }
        if (pair) {
            put(find(SetC, items[i] + items[i + 1]));
            ++i; // the second digit of the pair is consumed
            continue;
        }
        const QString &item = items[i];
        if ((set == SetA || set == SetB) && has_key(std::size_t(set), item)) {
            put(find(std::size_t(set), item));
        } else if (has_key(SetB, item)) {
            switchTo(SetB, kStartB, kCodeBInAC);
            put(find(SetB, item));
        } else {
            switchTo(SetA, kStartA, kCodeAInBC);
            put(find(SetA, item));
        }
    }
    values.append(char(sum % 103));
    values.append(char(kStop));
    values.append(char(kEnd));
    return values;
}

QByteArray Barcode_Code128::codeASCIIToUTF8(const QByteArray &values) const
{
    QString text;
    if (values.isEmpty()) {
        return {};
    }
    CodeSet set = None;
    switch (uchar(values.at(0))) {
    case kStartB:
        set = SetB;
        break;
    case kStartC:
        set = SetC;
        break;
    case kStartA:
        set = SetA;
        break;
    default:
        logProblem(QStringLiteral("Invalid START code (Barcode_Code128::codeASCIIToUTF8)"));
        return {};
    }
    if (values.size() < 2 || uchar(values.at(values.size() - 2)) != kStop) {
        logProblem(QStringLiteral("Invalid STOP code (Barcode_Code128::codeASCIIToUTF8)"));
    }
    const Tables &t = tables();
    // From the second value up to the one before the check symbol.
    for (qsizetype i = 1; i + 3 < values.size(); ++i) {
        const int value = uchar(values.at(i));
        if (value >= kValueCount) {
            logProblem(QStringLiteral("Invalid code data (Barcode_Code128::codeASCIIToUTF8)"));
            continue;
        }
        const QString &entry = t.sets[std::size_t(set)].at(value);
        if (entry == QLatin1String("Code A")) {
            set = SetA;
        } else if (entry == QLatin1String("Code B")) {
            set = SetB;
        } else if (entry == QLatin1String("Code C")) {
            set = SetC;
        } else {
            text += entry;
        }
    }
    return TextEncoding::encode(text, TextEncoding::MacOSRoman);
}

} // namespace lw
