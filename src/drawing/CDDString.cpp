#include "CDDString.h"

#include "CountryNameIndex.h"
#include "Paths.h"
#include "PropertyList.h"
#include "Strings.h"

#include <QDebug>
#include <QStringList>

#include <utility>
#include <vector>

namespace lw {

namespace {

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Blanks and tabs removed at both ends (line ends stay).
QString trimBlanksAndTabs(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlankOrTab(s.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlankOrTab(s.at(end - 1))) {
        --end;
    }
    return s.mid(begin, end - begin);
}

// An empty separator never counts as found at the end.
bool endsWithSeparator(const QString &s, const QString &sep)
{
    return !sep.isEmpty() && s.endsWith(sep);
}

// Read once per process.
const CountryNameIndex &countryIndex()
{
    static const CountryNameIndex index = [] {
        const QString path = Paths::resourcePath(QStringLiteral("Countries.xml"));
        QString error;
        const std::optional<PropertyList> plist = PropertyList::fromFile(path, &error);
        if (!plist || !plist->isDictionary()) {
            qWarning() << "Country names not available:" << path << error;
            return CountryNameIndex();
        }
        return CountryNameIndex(*plist);
    }();
    return index;
}

} // namespace

CDDString::CDDString() : m_string(QStringLiteral("")) {}

CDDString::CDDString(const QString &s) : m_string(s.isNull() ? QStringLiteral("") : s) {}

void CDDString::setData(const QString &s)
{
    m_string = s.isNull() ? QStringLiteral("") : s;
}

CDDString &CDDString::appendString(const CDDString &other)
{
    m_string.append(other.m_string);
    return *this;
}

CDDString CDDString::createStringByAppendingString(const QString &sep, const CDDString &text,
                                                   const CDDString &base, bool checkEnds,
                                                   bool requireTextEnd)
{
    if (!checkEnds || sep.isEmpty()) {
        return CDDString(base.m_string + sep);
    }
    if (requireTextEnd && !endsWithSeparator(trimBlanksAndTabs(text.m_string), sep)) {
        return base;
    }
    if (endsWithSeparator(base.m_string, sep)) {
        return base;
    }
    return CDDString(base.m_string + sep);
}

CDDString CDDString::createStringByRemovingString(const QString &sep, const CDDString &,
                                                  const CDDString &text, bool, bool)
{
    return createStringByRemovingString(sep, text);
}

CDDString CDDString::createStringByRemovingString(const QString &sep, const CDDString &text)
{
    const QString &s = text.m_string;
    const QString trimmed = trimBlanksAndTabs(s);
    if (!endsWithSeparator(trimmed, sep)) {
        return text;
    }
    qsizetype leading = 0;
    while (leading < s.size() && isBlankOrTab(s.at(leading))) {
        ++leading;
    }
    return CDDString(s.left(leading + trimmed.size() - sep.size()));
}

CDDString CDDString::createDefTextLabel()
{
    return CDDString(Strings::cc(QStringLiteral("TextData")));
}

CDDString CDDString::getCountryCodeFromString(const CDDString &text)
{
    // Most merged records name no country: no need to read the country names for them.
    if (QStringView(text.m_string).trimmed().isEmpty()) {
        return CDDString();
    }
    return CDDString(countryIndex().codeForText(text.m_string));
}

CDDString CDDString::getAlphasFromInt(int n, bool upper)
{
    if (n < 0) {
        return CDDString();
    }
    const char16_t first = upper ? u'A' : u'a';
    QString letters;
    do {
        letters.prepend(QChar(char16_t(first + n % 26)));
        n /= 26;
    } while (n > 0);
    return CDDString(letters);
}

CDDString CDDString::getNameForMasterPage(int i)
{
    return CDDString(Strings::cc(QStringLiteral("Master")) + u' ' +
                     getAlphasFromInt(i, true).m_string);
}

CDDString CDDString::createStringWithCapitalize(const CDDString &s, bool upper)
{
    const QString &t = s.m_string;
    if (t.size() <= 1) {
        return CDDString(upper ? t.toUpper() : t.toLower());
    }
    return CDDString(t.left(1).toUpper() + t.mid(1).toLower());
}

CDDString CDDString::createStringWithUppercase(const CDDString &s)
{
    return CDDString(s.m_string.toUpper());
}

} // namespace lw
