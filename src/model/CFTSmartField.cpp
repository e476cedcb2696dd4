#include "CFTSmartField.h"

#include "CDDArchive.h"
#include "Strings.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace lw {

namespace {

constexpr compType kSmartFieldType = 41;
constexpr int kMenuAllowSmartField = 128;
const QString kRecordVersionSmartField = QStringLiteral("2");

// The percent conversions and their date patterns. Years are calendar years ("yyyy", "yy"):
// the week-based "YYYY" differs around New Year, and "%y" always meant two digits.
struct Conversion {
    char letter;
    const char *pattern;
};
constexpr Conversion kConversions[] = {
    {'a', "EEE"},
    {'A', "EEEE"},
    {'b', "MMM"},
    {'B', "MMMM"},
    {'x', "eeee, MMMM d, yyyy hh:mm:ss a zz"},
    {'X', "eeee, MMMM d, yyyy hh:mm:ss a zz"},
    {'c', "eeee, MMMM d, yyyy hh:mm:ss a zz"},
    {'d', "dd"},
    {'e', "dd"},
    {'F', "A"},
    {'H', "HH"},
    {'Y', "yyyy"},
    {'z', "ZZ"},
    {'I', "hh"},
    {'j', "DDD"},
    {'m', "MM"},
    {'M', "mm"},
    {'p', "a"},
    {'S', "ss"},
    {'w', "EE"},
    {'y', "yy"},
    {'Z', "zz"},
};

QDateTime dateOf(const CDDVariant &value)
{
    switch (value.mObject.typeId()) {
    case QMetaType::QDateTime:
        return value.mObject.toDateTime();
    case QMetaType::QDate:
        return value.mObject.toDate().startOfDay();
    default:
        return {};
    }
}

// The plain description of a moment: "2026-03-05 14:07:09 +0000", always in UTC.
QString plainDescription(const QDateTime &date)
{
    if (!date.isValid()) {
        return {};
    }
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// The ICU locale of the user's QLocale; the C locale is ICU's POSIX English.
icu::Locale userLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C) {
        return icu::Locale("en_US_POSIX");
    }
    return icu::Locale(locale.name().toLatin1().constData());
}

// The time zone the moment is given in, so that ICU shows the same wall-clock time as Qt.
std::unique_ptr<icu::TimeZone> timeZoneOf(const QDateTime &date)
{
    const QTimeZone zone = date.timeZone();
    if (date.timeSpec() == Qt::LocalTime || !zone.isValid()) {
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    }
    if (date.timeSpec() == Qt::OffsetFromUTC) {
        return std::make_unique<icu::SimpleTimeZone>(date.offsetFromUtc() * 1000,
                                                     toUnicode(QStringLiteral("GMT")));
    }
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(toUnicode(QString::fromLatin1(zone.id()))));
}

// The moment formatted with a Unicode date pattern in the user's locale; empty when there is no
// moment or the pattern is not accepted.
QString formatDatePattern(const QDateTime &date, const QString &pattern)
{
    if (!date.isValid()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(toUnicode(pattern), userLocale(), status);
    if (U_FAILURE(status)) {
        return {};
    }
    if (std::unique_ptr<icu::TimeZone> zone = timeZoneOf(date)) {
        formatter.adoptTimeZone(zone.release());
    }
    icu::UnicodeString out;
    formatter.format(UDate(double(date.toMSecsSinceEpoch())), out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

// The replacement of the token "#" + `token`.
QString tokenText(const CDDVariant &value, QChar token)
{
    const bool placeholders = value.mShowPlaceholders;
    const auto orDefault = [](const QString &text, const char *key) {
        return text.isEmpty() ? Strings::cc(QString::fromLatin1(key)) : text;
    };
    switch (token.unicode()) {
    case u'u':
    case u'U':
        return placeholders ? Strings::cc(QStringLiteral("<AUTHOR>"))
                            : orDefault(value.mString1, "Author");
    case u't':
    case u'T':
        return placeholders ? Strings::cc(QStringLiteral("<TITLE>"))
                            : orDefault(value.mString2, "Title");
    case u'd':
    case u'D':
        return placeholders ? Strings::cc(QStringLiteral("<DATETIME>"))
                            : plainDescription(dateOf(value));
    case u'p':
    case u'P':
        return placeholders ? Strings::cc(QStringLiteral("<P>")) : QString::number(value.mInt1);
    case u'A':
    case u'a': {
        if (placeholders) {
            return Strings::cc(token == u'A' ? QStringLiteral("<CAPITAL>")
                                             : QStringLiteral("<SMALL>"));
        }
        const int index = value.mInt1 > 0 ? value.mInt1 - 1 : 0;
        return CDDString::getAlphasFromInt(index, token == u'A').getData();
    }
    case u'c':
    case u'C':
        return placeholders ? Strings::cc(QStringLiteral("<C>")) : QString::number(value.mInt2);
    default:
        return {};
    }
}

} // namespace

CFTSmartField::CFTSmartField(const CFTComponent *style) : CFTText(style, false)
{
    // An empty text and its label are stored as styles only; without a style object they
    // still need a font to read back as they were written.
    if (!style) {
        CFTText::SetFont(CDDText::environmentDefaultFont());
    }
}

CFTSmartField::CFTSmartField(double x, double y, const CFTComponent *style, textCategory category)
    : CFTText(x, y, style, false)
{
    SetTextCategory(category);
}

CDDString CFTSmartField::FormatValue(const CDDVariant &value, const CDDString &format)
{
    const QString &pattern = format.getData();
    if (pattern.isEmpty()) {
        return CDDString(value.GetStringValue());
    }
    if (!pattern.contains(QLatin1Char('#'))) {
        return CDDString(formatDatePattern(dateOf(value), pattern));
    }
    // Left to right; text taken from the value is never scanned again. A "#" at the very end
    // has no token character and is dropped like an unknown token.
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('#')) {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size()) {
            out += tokenText(value, pattern.at(i + 1));
            ++i;
        }
    }
    return CDDString(out);
}

int CFTSmartField::getClassID() const
{
    return kClassIDSmartField;
}

compType CFTSmartField::getType() const
{
    return kSmartFieldType;
}

int CFTSmartField::GetMenuAllowMask() const
{
    return kMenuAllowSmartField;
}

textCategory CFTSmartField::GetTextCategory() const
{
    return m_category;
}

void CFTSmartField::SetTextCategory(textCategory category)
{
    m_category = category;
    SetDataFormat(CDDString());
}

CDDString CFTSmartField::GetDataFormat() const
{
    return m_dataFormat;
}

void CFTSmartField::SetDataFormat(const CDDString &format)
{
    m_dataFormat = format;
}

void CFTSmartField::SetValue2(const CDDVariant &value)
{
    m_value = value;
    SetString(FormatValue(m_value, m_dataFormat));
}

void CFTSmartField::startEditText(void *) {}

CFTComponent *CFTSmartField::endEditText()
{
    return this;
}

void CFTSmartField::spellCheckingForNextSubComponent() {}

bool CFTSmartField::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTText::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_TextCategory, m_category);
        archive.SetData(key_DataFormat, m_dataFormat);
        archive.SetData(key_Version, kRecordVersionSmartField);
        return true;
    }
    archive.GetData(key_TextCategory, &m_category);
    archive.GetData(key_DataFormat, m_dataFormat);
    if (m_category == kDateTimeCategory && !archive.contains(key_Version)) {
        SetDataFormat(CDDString(converDateFormat10_3_to_10_5(m_dataFormat.getData())));
    }
    return true;
}

QString converDateFormat10_3_to_10_5(const QString &format)
{
    QString out;
    out.reserve(format.size() * 2);
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar c = format.at(i++);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i < n && format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        while (i < n && format.at(i).isDigit() && format.at(i).unicode() < 128) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        const QChar letter = format.at(i);
        const auto found = std::find_if(std::begin(kConversions), std::end(kConversions),
                                        [letter](const Conversion &conversion) {
                                            return letter == QLatin1Char(conversion.letter);
                                        });
        if (found == std::end(kConversions)) {
            // Not a conversion: the "%" goes and the character stays as ordinary text.
            continue;
        }
        out += QLatin1String(found->pattern);
        ++i;
    }
    return out;
}

} // namespace lw
