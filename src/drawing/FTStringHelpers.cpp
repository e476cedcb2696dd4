#include "FTStringHelpers.h"

#include "Strings.h"

#include <QByteArray>
#include <QColor>

#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h> // newlocale, strtod_l

namespace lw {

namespace {

constexpr qsizetype kMaxBytes = 255;

// The first 255 characters as bytes; what is not ASCII becomes a byte that no number reader
// takes (Mac OS Roman agrees with ASCII below 128).
std::string leadingBytes(const QString &s)
{
    std::string bytes;
    const qsizetype n = std::min(s.size(), kMaxBytes);
    bytes.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        bytes.push_back(c < 0x80 ? char(c) : '\x80');
    }
    return bytes;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number at the start of `b` (optional sign, digits with one point, an optional
// exponent), as strtod in the C locale reads it, without its special forms; 0 when none.
double leadingDecimal(const std::string &b)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < b.size() && (b[i] == '+' || b[i] == '-')) {
        negative = b[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < b.size() && isDigit(b[i])) {
        ++i;
        ++digits;
    }
    if (i < b.size() && b[i] == '.') {
        ++i;
        while (i < b.size() && isDigit(b[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    if (i < b.size() && (b[i] == 'e' || b[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < b.size() && (b[j] == '+' || b[j] == '-')) {
            ++j;
        }
        if (j < b.size() && isDigit(b[j])) {
            while (j < b.size() && isDigit(b[j])) {
                ++j;
            }
            i = j;
        }
    }
    // strtod in the C locale, whatever the process locale is: the decimal point stays ".", an
    // overflow gives an infinity and an underflow 0. The text was checked to be plain decimal.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string number = b.substr(start, i - start);
    const double value = cLocale ? strtod_l(number.c_str(), nullptr, cLocale)
                                 : QByteArray::fromStdString(number).toDouble();
    return negative ? -value : value;
}

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

} // namespace

int GetIntFromCFString(const QString &s)
{
    const std::string b = leadingBytes(s);
    std::size_t i = 0;
    while (i < b.size() && isAsciiSpace(b[i])) {
        ++i;
    }
    bool negative = false;
    if (i < b.size() && (b[i] == '+' || b[i] == '-')) {
        negative = b[i] == '-';
        ++i;
    }
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    qint64 value = 0;
    for (; i < b.size() && isDigit(b[i]); ++i) {
        value = std::min(limit, value * 10 + (b[i] - '0'));
    }
    return int(negative ? -value : value);
}

float GetFloatFromCFString(const QString &s)
{
    const std::string b = leadingBytes(s);
    std::size_t i = 0;
    while (i < b.size() && isAsciiSpace(b[i])) {
        ++i;
    }
    return float(leadingDecimal(b.substr(i)));
}

float GetFloatFromCFStringWithUnits(const QString &s, cardUnits *units)
{
    const std::string b = leadingBytes(s);
    float factor = 2.8346457f;
    cardUnits found = cardUnitsMillimeters;
    std::string number;
    bool numberEnded = false;
    for (char c : b) {
        if (c == 'i') {
            found = cardUnitsInches;
            factor = 72.0f;
        }
        if (!numberEnded && (isDigit(c) || c == '.' || c == '-')) {
            number.push_back(c);
        } else {
            numberEnded = true;
        }
    }
    if (units) {
        *units = found;
    }
    return float(double(factor) * leadingDecimal(number));
}

QString CreateNSStringFromCFString(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString stringByRemovingNewLineCharacters(const QString &s)
{
    if (s.isNull()) {
        return s;
    }
    QString copy = s;
    copy.replace(u'\n', u' ');
    return copy;
}

int NumberOfParagraphsInString(const QString &s)
{
    if (s.isEmpty()) {
        return 1;
    }
    int lines = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        ++lines;
        while (i < s.size() && !isLineEnd(s.at(i).unicode())) {
            ++i;
        }
        if (i < s.size()) {
            const bool crlf = s.at(i) == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n';
            i += crlf ? 2 : 1;
        }
    }
    return lines;
}

QStringList prefixListByCategory(int textCategory)
{
    QString key;
    switch (textCategory) {
    case 5:
        key = QStringLiteral("Address:,Postal Address:");
        break;
    case 7:
        key =
            QStringLiteral("Tel:,Phone:,Telephone:,T:,Direct:,Main:,Office:,Home:,Voice:,Ph:,☎,✆");
        break;
    case 8:
        key = QStringLiteral("Fax:,Facsimile:,F:,FAX:,Tlx:");
        break;
    case 9:
        key = QStringLiteral("Mobile:,Mob:,Cell:,M:");
        break;
    case 10:
        key = QStringLiteral("E-mail:,eMail:,Email:,E:,✍,✎");
        break;
    case 11:
        key = QStringLiteral("Web:,Website:,Web Site:,URL:,Internet:,W:,WWW:");
        break;
    default:
        return {};
    }
    const QString value = Strings::cc(key);
    return value.isEmpty() ? QStringList() : value.split(u',');
}

AttributedString hyperlinkFromString(const QString &text, const QUrl &url)
{
    AttributedString::Attributes attributes{
        {TextAttribute::ForegroundColor, QColor(0, 0, 255)},
        {TextAttribute::Underline, 1},
    };
    if (url.isValid() && !url.isEmpty()) {
        attributes.insert(TextAttribute::Link, url.toString(QUrl::FullyEncoded));
    }
    return AttributedString(text, attributes);
}

} // namespace lw
