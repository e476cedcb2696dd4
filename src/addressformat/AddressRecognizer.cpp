#include "AddressRecognizer.h"

#include "CDDString.h"
#include "MultiValue.h"
#include "Strings.h"

#include <QRegularExpression>

namespace lw {

namespace {

const QString kPrefix = QStringLiteral("Prefix");
const QString kFirstName = QStringLiteral("First Name");
const QString kLastName = QStringLiteral("Last Name");
const QString kSuffix = QStringLiteral("Suffix");
const QString kCompany = QStringLiteral("Company");
const QString kDepartment = QStringLiteral("Department");
const QString kStreet = QStringLiteral("Street");
const QString kCity = QStringLiteral("City");
const QString kState = QStringLiteral("State");
const QString kZip = QStringLiteral("Zip");
const QString kCountry = QStringLiteral("Country");

const QString kTagUS = QStringLiteral("us");
const QString kTagUK = QStringLiteral("uk");
const QString kTagGermany = QStringLiteral("ger");
const QString kTagCanada = QStringLiteral("can");

// Words are split at the blank alone; two blanks give an empty word.
QStringList wordsOf(const QString &line)
{
    return line.split(u' ');
}

QString joined(const QStringList &words, qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min<qsizetype>(to, words.size());
    return from < to ? words.mid(from, to - from).join(u' ') : QString();
}

bool hasDigit(const QString &word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// One trailing ",", ".", ":" or "-" removed.
QString stripped(const QString &word)
{
    if (!word.isEmpty() && QStringLiteral(",.:-").contains(word.back())) {
        return word.chopped(1);
    }
    return word;
}

bool containsWord(const QStringList &list, const QString &word)
{
    return list.contains(word, Qt::CaseInsensitive);
}

// `pattern` of 'L' (letter), 'D' (decimal digit) and literal characters.
bool matchesShape(const QString &word, QStringView pattern)
{
    if (word.size() != pattern.size()) {
        return false;
    }
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        const QChar p = pattern.at(i);
        if (p == u'L' ? !c.isLetter() : p == u'D' ? !c.isDigit() : c != p) {
            return false;
        }
    }
    return true;
}

bool matchesAnyShape(const QString &word, std::initializer_list<QStringView> patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](QStringView p) { return matchesShape(word, p); });
}

bool isFiveDigits(const QString &word)
{
    return matchesShape(word, u"DDDDD");
}

bool isUSZip(const QString &word)
{
    return isFiveDigits(word) || matchesShape(word, u"DDDDD-DDDD");
}

bool isUKOneWord(const QString &word)
{
    return matchesAnyShape(
        word, {u"LLD-DLL", u"LDL-DLL", u"LDD-DLL", u"LLDD-DLL", u"LLLD-DLL", u"LLDL-DLL"});
}

bool isUKOutward(const QString &word)
{
    return matchesAnyShape(word, {u"LLDD", u"LLDL", u"LLLD", u"LLD", u"LDL", u"LDD", u"LD"});
}

bool startsCanadianPair(const QStringList &words, qsizetype i)
{
    return i + 1 < words.size() && matchesShape(words.at(i), u"LDL") &&
           matchesShape(words.at(i + 1), u"DLD");
}

bool isLast(int index, int lineCount)
{
    return index == lineCount - 1;
}

void setIfPresent(AddressRecord &record, const QString &key, const QStringList &words,
                  qsizetype index)
{
    if (index >= 0 && index < words.size()) {
        record[key] = words.at(index);
    }
}

// North American zip lines: the word before the zip at z is the state when a city precedes it.
void setCityBeforeZip(AddressRecord &record, const QStringList &words, int z)
{
    if (z == 1) {
        record[kCity] = words.at(0);
    } else if (z >= 2) {
        record[kState] = words.at(z - 1);
        record[kCity] = joined(words, 0, z - 1);
    }
}

// The first three lines that hold digits, -1 for those missing.
std::array<int, 3> firstThree(const QList<int> &digitLines)
{
    std::array<int, 3> first{-1, -1, -1};
    for (std::size_t i = 0; i < first.size() && qsizetype(i) < digitLines.size(); ++i) {
        first[i] = digitLines.at(qsizetype(i));
    }
    return first;
}

// Above the first digit line: the name, then the company when there is room for both.
void setNameAndCompanyAbove(AddressRecognizer::AddressLineRoles &roles, int first)
{
    if (first >= 1) {
        roles[AddressRecognizer::nameLine] = 0;
    }
    if (first >= 2) {
        roles[AddressRecognizer::companyLine] = 1;
    }
}

// The last of the first `end` words at which a postcode starts; any other word with a digit
// sets otherDigits.
template <class StartsZip>
int lastZipWord(const QStringList &words, qsizetype end, StartsZip startsZip, bool *otherDigits)
{
    *otherDigits = false;
    int result = -1;
    for (int i = 0; i < end; ++i) {
        if (startsZip(words, i)) {
            result = i;
        } else if (hasDigit(words.at(i))) {
            *otherDigits = true;
        }
    }
    return result;
}

// A street line that ends in its zip at z: state, city and then the street before it.
void setStreetCityStateBeforeZip(AddressRecord &record, const QStringList &words, int z)
{
    setIfPresent(record, kState, words, z - 1);
    setIfPresent(record, kCity, words, z - 2);
    if (z > 2) {
        record[kStreet] = joined(words, 0, z - 2);
    }
}

// A street line with its zip from word z to word last: the city follows the zip and the street
// precedes it, unless the zip ends the line.
void setAroundZip(AddressRecord &record, const QStringList &words, int z, int last)
{
    if (last == words.size() - 1) {
        setStreetCityStateBeforeZip(record, words, z);
        return;
    }
    record[kCity] = joined(words, last + 1, words.size());
    if (z > 0) {
        record[kStreet] = joined(words, 0, z);
    }
}

// The Canadian postal code at z: both its halves when the next word is there.
QString canadaZip(const QStringList &words, int z)
{
    return z + 1 < words.size() ? words.at(z) + u' ' + words.at(z + 1) : words.at(z);
}

// The UK postcode at z, with its inward code when that is the next word.
QString ukZip(const QStringList &words, int z, int *lastWord)
{
    *lastWord = z;
    QString zip = words.at(z);
    if (z + 1 < words.size() && hasDigit(words.at(z + 1))) {
        zip += u' ' + words.at(z + 1);
        *lastWord = z + 1;
    }
    return zip;
}

} // namespace

const QStringList &AddressRecognizer::recordKeys()
{
    static const QStringList keys{kPrefix, kFirstName, kLastName, kSuffix, kCompany, kDepartment,
                                  kStreet, kCity,      kState,    kZip,    kCountry};
    return keys;
}

AddressRecord AddressRecognizer::emptyRecord()
{
    AddressRecord record;
    for (const QString &key : recordKeys()) {
        record.insert(key, QStringLiteral(""));
    }
    return record;
}

QStringList AddressRecognizer::noiseLineWords()
{
    // The shipped tables may leave the key out; these are the labels that introduce contact
    // lines which are no part of a postal address.
    static const QString fallback = QStringLiteral(
        "Tel Tel. Tél Tél. Telephone Téléphone Telefon Phone Ph Fon Fax Telefax Mobile Mobil "
        "Handy Cell Portable E-mail Email Mail Courriel Web Www Url Internet Homepage");
    return Strings::lookup(QStringLiteral("vm"), QStringLiteral("Other Prefix Array"), fallback)
        .split(u' ', Qt::SkipEmptyParts);
}

QStringList AddressRecognizer::prefixWords()
{
    return Strings::cc(QStringLiteral("Mr Mrs Ms Miss Dr M Mme Mlle Me Sir Prof Attn"))
        .split(u' ', Qt::SkipEmptyParts);
}

QStringList AddressRecognizer::suffixWords()
{
    return Strings::cc(QStringLiteral("Sr Jr Esq M.D Ph.D CPA V IV Phd"))
        .split(u' ', Qt::SkipEmptyParts);
}

QStringList AddressRecognizer::arrayByTrimmingCharacters(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        QStringList words;
        for (const QString &word : wordsOf(line)) {
            if (word.trimmed().isEmpty()) {
                continue;
            }
            words.append(word.endsWith(u',') ? word.chopped(1) : word);
        }
        const QString cleaned = words.join(u' ');
        if (!cleaned.isEmpty()) {
            result.append(cleaned);
        }
    }
    return result;
}

QStringList AddressRecognizer::deleteUnneededLine(const QStringList &lines)
{
    static const QRegularExpression longDigitRun(QStringLiteral("\\d{10,}"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression separators(QStringLiteral("[ \\-()/]"));
    const QStringList noise = noiseLineWords();
    QStringList result;
    for (const QString &line : lines) {
        if (containsWord(noise, stripped(wordsOf(line).constFirst()))) {
            continue;
        }
        QString compact = line;
        compact.remove(separators);
        if (compact.contains(u'@') || compact.contains(longDigitRun)) {
            continue;
        }
        result.append(line);
    }
    return result;
}

int AddressRecognizer::findZipUSA(const QString &line, bool *otherDigits)
{
    const QStringList words = wordsOf(line);
    const int last = lastZipWord(
        words, words.size(), [](const QStringList &w, int i) { return isUSZip(w.at(i)); },
        otherDigits);
    return last == 0 ? -1 : last;
}

int AddressRecognizer::findZipGermany(const QString &line, bool *otherDigits)
{
    const QStringList words = wordsOf(line);
    const int last = lastZipWord(
        words, words.size(), [](const QStringList &w, int i) { return isFiveDigits(w.at(i)); },
        otherDigits);
    return last == 0 ? 0 : -1;
}

int AddressRecognizer::findZipCanada(const QString &line, bool *otherDigits)
{
    const QStringList words = wordsOf(line);
    return lastZipWord(words, words.size() - 1, &startsCanadianPair, otherDigits);
}

int AddressRecognizer::findZipOtherCountry(const QString &line, bool *otherDigits)
{
    *otherDigits = false;
    const QStringList words = wordsOf(line);
    int result = -1;
    for (int i = 0; i < words.size(); ++i) {
        if (!hasDigit(words.at(i))) {
            continue;
        }
        if (result < 0) {
            result = i;
        } else {
            *otherDigits = true;
        }
    }
    return result;
}

int AddressRecognizer::findZipUK(const QString &line, bool *otherDigits)
{
    *otherDigits = false;
    const QStringList words = wordsOf(line);
    int result = -1;
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (isUKOneWord(word)) {
            result = i;
            continue;
        }
        if (i + 1 < words.size() && isUKOutward(word) && matchesShape(words.at(i + 1), u"DLL")) {
            return i; // the first two-word postcode wins
        }
        if (hasDigit(word)) {
            *otherDigits = true;
        }
    }
    return result;
}

QString AddressRecognizer::countryWithZip(const QString &zipLineText, bool *otherDigits,
                                          int *zipPosition, const QString &countryHint)
{
    *zipPosition = -1;
    *otherDigits = false;
    if (zipLineText.isNull()) {
        return kTagUS;
    }
    using Finder = int (*)(const QString &, bool *);
    const std::array<std::pair<Finder, QString>, 4> finders{{{&findZipUSA, kTagUS},
                                                             {&findZipUK, kTagUK},
                                                             {&findZipGermany, kTagGermany},
                                                             {&findZipCanada, kTagCanada}}};
    for (const auto &[finder, tag] : finders) {
        bool flag = false;
        const int position = finder(zipLineText, &flag);
        if (position >= 0) {
            *zipPosition = position;
            *otherDigits = flag;
            return tag;
        }
    }
    *otherDigits = false;
    if (countryHint.isEmpty() || countryHint == kTagUS) {
        return kTagUS;
    }
    bool flag = false;
    const int position = findZipOtherCountry(zipLineText, &flag);
    if (position < 0) {
        return kTagUS;
    }
    *zipPosition = position;
    if (countryHint == kTagUK) {
        return kTagUK;
    }
    *otherDigits = flag;
    return position == 0 ? kTagGermany : kTagUS;
}

void AddressRecognizer::getAddressLinesIndex(AddressLineRoles &roles, int lineCount,
                                             const QList<int> &digitLines, const QString &tag,
                                             int zipPosition, bool otherDigits)
{
    if (tag == kTagUS) {
        getAddressLinesIndexUSA(roles, lineCount, digitLines, zipPosition, otherDigits);
    } else if (tag == kTagUK) {
        getAddressLinesIndexUK(roles, lineCount, digitLines, zipPosition, otherDigits);
    } else if (tag == kTagGermany) {
        getAddressLinesIndexGermany(roles, lineCount, digitLines, zipPosition, otherDigits);
    } else if (tag == kTagCanada) {
        getAddressLinesIndexCanada(roles, lineCount, digitLines, zipPosition, otherDigits);
    }
}

void AddressRecognizer::getAddressLinesIndexUSA(AddressLineRoles &roles, int n,
                                                const QList<int> &digitLines, int zipPosition,
                                                bool otherDigits)
{
    roles.fill(-1);
    const bool found = zipPosition != -1;
    const qsizetype count = digitLines.size();
    const auto [d0, d1, d2] = firstThree(digitLines);
    if (count == 2) {
        if (!found || otherDigits) {
            roles[companyLine] = d0;
            if (d0 > 0) {
                roles[nameLine] = 0;
            }
        }
        if (!found) {
            roles[streetLine] = d1;
            if (!isLast(d1, n)) {
                roles[zipLine] = d1 + 1;
                if (n - d1 >= 3) {
                    roles[countryLine] = d1 + 2;
                }
            }
        } else if (otherDigits) {
            roles[streetZipLine] = d1;
            if (!isLast(d1, n)) {
                roles[countryLine] = d1 + 1;
            }
        } else {
            roles[streetLine] = d0;
            roles[zipLine] = d1;
            if (!isLast(d1, n)) {
                roles[countryLine] = n - 1;
            }
            setNameAndCompanyAbove(roles, d0);
        }
    } else if (count == 3) {
        roles[companyLine] = d0;
        roles[streetLine] = d1;
        roles[zipLine] = d2;
        if (!isLast(d2, n)) {
            roles[countryLine] = n - 1;
        }
        if (d0 > 0) {
            roles[nameLine] = 0;
        }
    } else if (count == 1) {
        if (!found) {
            roles[streetLine] = d0;
            if (!isLast(d0, n)) {
                roles[zipLine] = d0 + 1;
                if (n - d0 >= 3) {
                    roles[countryLine] = d0 + 2;
                }
            }
        } else {
            roles[otherDigits ? streetZipLine : zipLine] = d0;
            if (!isLast(d0, n)) {
                roles[countryLine] = n - 1;
            }
        }
        setNameAndCompanyAbove(roles, d0);
    } else {
        roles[nameLine] = 0;
        if (n >= 2) {
            roles[companyLine] = 1;
        }
        if (n >= 3) {
            roles[zipLine] = 2;
        }
        if (n >= 4) {
            roles[countryLine] = 3;
        }
    }
}

void AddressRecognizer::getAddressLinesIndexGermany(AddressLineRoles &roles, int lineCount,
                                                    const QList<int> &digitLines, int zipPosition,
                                                    bool otherDigits)
{
    getAddressLinesIndexUSA(roles, lineCount, digitLines, zipPosition, otherDigits);
}

void AddressRecognizer::getAddressLinesIndexCanada(AddressLineRoles &roles, int lineCount,
                                                   const QList<int> &digitLines, int zipPosition,
                                                   bool otherDigits)
{
    getAddressLinesIndexUSA(roles, lineCount, digitLines, zipPosition, otherDigits);
}

void AddressRecognizer::getAddressLinesIndexUK(AddressLineRoles &roles, int n,
                                               const QList<int> &digitLines, int, bool otherDigits)
{
    roles.fill(-1);
    const qsizetype count = digitLines.size();
    const auto [d0, d1, d2] = firstThree(digitLines);
    if (count == 2 && otherDigits) {
        roles[companyLine] = d0;
        roles[streetZipLine] = d1;
        if (d0 > 0) {
            roles[nameLine] = 0;
        }
        if (!isLast(d1, n)) {
            roles[countryLine] = d1 + 1;
        }
    } else if (count == 2) {
        roles[streetLine] = d0;
        roles[zipLine] = d1;
        setNameAndCompanyAbove(roles, d0);
        if (!isLast(d1, n)) {
            roles[countryLine] = n - 1;
        }
        if (d1 - d0 >= 2) {
            roles[cityLine] = d0 + 1;
        }
        if (d1 - d0 >= 3) {
            roles[stateLine] = d0 + 2;
        }
    } else if (count == 3) {
        roles[companyLine] = d0;
        roles[streetLine] = d1;
        roles[zipLine] = d2;
        if (!isLast(d2, n)) {
            roles[countryLine] = n - 1;
        }
        if (d0 > 0) {
            roles[nameLine] = 0;
        }
        if (d2 - d1 >= 2) {
            roles[cityLine] = d1 + 1;
        }
        if (d2 - d1 >= 3) {
            roles[stateLine] = d1 + 2;
        }
    } else if (count == 1) {
        roles[otherDigits ? streetZipLine : zipLine] = d0;
        if (!isLast(d0, n)) {
            roles[countryLine] = n - 1;
        }
        setNameAndCompanyAbove(roles, d0);
        if (!otherDigits && d0 >= 3) {
            roles[cityLine] = 2;
        }
        if (!otherDigits && d0 >= 4) {
            roles[stateLine] = 3;
        }
    }
}

int AddressRecognizer::searchPrefixSuffix(const QStringList &lines)
{
    const QStringList prefixes = prefixWords();
    const QStringList suffixes = suffixWords();
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList words = wordsOf(lines.at(i));
        if (containsWord(prefixes, stripped(words.constFirst())) ||
            containsWord(suffixes, stripped(words.constLast()))) {
            return i;
        }
    }
    return -1;
}

AddressRecord AddressRecognizer::fillPersonDictionaryWithLines(const QStringList &lines,
                                                               const AddressLineRoles &given,
                                                               const QString &tag, int zipPosition)
{
    AddressRecord record = emptyRecord();
    AddressLineRoles roles = given;
    const int n = int(lines.size());
    auto lineAt = [&](int role) {
        const int i = roles[role];
        return i >= 0 && i < n ? lines.at(i) : QString();
    };
    auto has = [&](int role) { return roles[role] >= 0 && roles[role] < n; };

    int joinEnd = roles[companyLine];
    if (has(streetLine)) {
        parseStreetLine(lineAt(streetLine), record);
        joinEnd = roles[streetLine];
    }
    if (has(streetZipLine)) {
        parseStreetZipLine(lineAt(streetZipLine), zipPosition, tag, record);
        joinEnd = roles[streetZipLine];
    }
    const int titled = searchPrefixSuffix(lines);
    const bool titledIsName = titled > 0;
    if (titledIsName) {
        roles[nameLine] = titled;
        roles[companyLine] = 0;
    }
    int joinStart = roles[companyLine];
    if (has(nameLine)) {
        parseNameLine(lineAt(nameLine), record);
        joinStart = titledIsName ? 0 : roles[nameLine] + 1;
    }
    if (has(companyLine)) {
        if (joinStart < 0 || joinStart >= n) {
            joinStart = roles[companyLine];
        }
        const int end = joinEnd < 0 ? n : std::min(joinEnd, n);
        QStringList parts{lines.at(joinStart)};
        for (int i = joinStart + 1; i < end; ++i) {
            if (i != titled) {
                parts.append(lines.at(i));
            }
        }
        parseCompanyLine(parts.join(u' '), record);
    }
    if (has(cityLine)) {
        parseCityLine(lineAt(cityLine), record);
    }
    if (has(stateLine)) {
        parseStateLine(lineAt(stateLine), record);
    }
    if (has(zipLine)) {
        parseZipLine(lineAt(zipLine), zipPosition, tag, record);
        const int street = roles[streetLine];
        if (!has(cityLine) && !has(stateLine) && has(streetLine) && roles[zipLine] - street > 1 &&
            zipPosition == 0) {
            const QString between = joined(lines, street + 1, roles[zipLine]);
            const QString code =
                CDDString::getCountryCodeFromString(CDDString(lines.constLast())).getData();
            QString betweenTag = tag;
            if (code == QStringLiteral("de") || code == QStringLiteral("fr")) {
                betweenTag = kTagGermany;
            } else if (!code.isEmpty()) {
                betweenTag = kTagUS;
            }
            parseZipLine(between, -1, betweenTag, record);
        }
    }
    if (has(countryLine)) {
        parseCountryLine(lineAt(countryLine), record);
    }
    return record;
}

void AddressRecognizer::parseNameLine(const QString &line, AddressRecord &record)
{
    QStringList words = wordsOf(line);
    if (words.size() == 1) {
        record[kFirstName] = words.constFirst();
        return;
    }
    const QString first = stripped(words.constFirst());
    if (containsWord(prefixWords(), first)) {
        record[kPrefix] = first;
        words.removeFirst();
    }
    if (!words.isEmpty()) {
        const QString last = stripped(words.constLast());
        if (containsWord(suffixWords(), last)) {
            record[kSuffix] = last;
            words.removeLast();
        }
    }
    if (words.size() == 1) {
        record[kFirstName] = words.constFirst();
    } else if (words.size() > 1) {
        record[kLastName] = words.constLast();
        record[kFirstName] = joined(words, 0, words.size() - 1);
    }
}

void AddressRecognizer::parseCompanyLine(const QString &line, AddressRecord &record)
{
    QString separator;
    if (line.contains(u'.')) {
        separator = QStringLiteral(".");
    } else if (line.contains(u',')) {
        separator = QStringLiteral(",");
    } else {
        record[kCompany] = line;
        return;
    }
    const QStringList pieces = line.split(separator);
    // The blank after the separator belongs to neither field.
    if (pieces.size() == 2) {
        record[kCompany] = pieces.at(0) + separator;
        record[kDepartment] = pieces.at(1).trimmed();
    } else {
        record[kCompany] = pieces.mid(0, pieces.size() - 1).join(separator);
        record[kDepartment] = pieces.constLast().trimmed();
    }
}

void AddressRecognizer::parseStreetLine(const QString &line, AddressRecord &record)
{
    record[kStreet] = line;
}

void AddressRecognizer::parseCityLine(const QString &line, AddressRecord &record)
{
    record[kCity] = line;
}

void AddressRecognizer::parseStateLine(const QString &line, AddressRecord &record)
{
    record[kState] = line;
}

void AddressRecognizer::parseCountryLine(const QString &line, AddressRecord &record)
{
    record[kCountry] = line;
}

namespace {

// The zip-line and street-zip-line readers of each country whose postcodes are recognized.
using LineParser = void (*)(const QString &, int, AddressRecord &);
struct CountryLineParsers {
    const QString &tag;
    LineParser zipLine;
    LineParser streetZipLine;
};

} // namespace

void AddressRecognizer::parseCountryZipLine(const QString &line, int zipPosition,
                                            const QString &tag, bool withStreet,
                                            AddressRecord &record)
{
    const CountryLineParsers parsers[] = {
        {kTagUS, &parseZipLineUSA, &parseStreetZipLineUSA},
        {kTagUK, &parseZipLineUK, &parseStreetZipLineUK},
        {kTagGermany, &parseZipLineGermany, &parseStreetZipLineGermany},
        {kTagCanada, &parseZipLineCanada, &parseStreetZipLineCanada},
    };
    for (const CountryLineParsers &country : parsers) {
        if (tag == country.tag) {
            (withStreet ? country.streetZipLine : country.zipLine)(line, zipPosition, record);
            return;
        }
    }
}

void AddressRecognizer::parseZipLine(const QString &line, int zipPosition, const QString &tag,
                                     AddressRecord &record)
{
    parseCountryZipLine(line, zipPosition, tag, false, record);
}

void AddressRecognizer::parseStreetZipLine(const QString &line, int zipPosition, const QString &tag,
                                           AddressRecord &record)
{
    parseCountryZipLine(line, zipPosition, tag, true, record);
}

void AddressRecognizer::parseZipLineUSA(const QString &line, int z, AddressRecord &record)
{
    const QStringList w = wordsOf(line);
    if (z < 0 || z >= w.size()) {
        if (w.size() == 1) {
            record[kCity] = w.at(0);
        } else {
            record[kState] = w.constLast();
            record[kCity] = joined(w, 0, w.size() - 1);
        }
        return;
    }
    record[kZip] = w.at(z);
    setIfPresent(record, kCountry, w, z + 1);
    setCityBeforeZip(record, w, z);
}

void AddressRecognizer::parseZipLineUK(const QString &line, int z, AddressRecord &record)
{
    const QStringList w = wordsOf(line);
    if (z < 0 || z >= w.size()) {
        record[kCity] = line;
        return;
    }
    int lastWord = z;
    record[kZip] = ukZip(w, z, &lastWord);
    if (lastWord + 1 < w.size()) {
        record[kCountry] = joined(w, lastWord + 1, w.size());
    }
    if (z > 0) {
        record[kCity] = joined(w, 0, z);
    }
}

void AddressRecognizer::parseZipLineGermany(const QString &line, int z, AddressRecord &record)
{
    const QStringList w = wordsOf(line);
    if (z < 0 || z >= w.size()) {
        record[kCity] = line;
        return;
    }
    record[kZip] = w.at(z);
    if (w.size() > 1) {
        record[kCity] = joined(w, 1, w.size());
    }
}

void AddressRecognizer::parseZipLineCanada(const QString &line, int z, AddressRecord &record)
{
    const QStringList w = wordsOf(line);
    if (z < 0 || z >= w.size()) {
        record[kCity] = w.at(0);
        return;
    }
    record[kZip] = canadaZip(w, z);
    if (z + 2 < w.size()) {
        record[kCountry] = joined(w, z + 2, w.size());
    }
    setCityBeforeZip(record, w, z);
}

void AddressRecognizer::parseStreetZipLineUSA(const QString &line, int z, AddressRecord &record)
{
    const QStringList w = wordsOf(line);
    if (z < 0 || z >= w.size()) {
        return;
    }
    record[kZip] = w.at(z);
    setAroundZip(record, w, z, z);
}

void AddressRecognizer::parseStreetZipLineUK(const QString &line, int z, AddressRecord &record)
{
    const QStringList w = wordsOf(line);
    if (z < 0 || z >= w.size()) {
        return;
    }
    int lastWord = z;
    record[kZip] = ukZip(w, z, &lastWord);
    setAroundZip(record, w, z, lastWord);
}

void AddressRecognizer::parseStreetZipLineGermany(const QString &line, int, AddressRecord &record)
{
    // The German postcode of such a line is always its first word.
    const QStringList w = wordsOf(line);
    record[kZip] = w.at(0);
    setIfPresent(record, kCity, w, 1);
    if (w.size() > 2) {
        record[kStreet] = joined(w, 2, w.size());
    }
}

void AddressRecognizer::parseStreetZipLineCanada(const QString &line, int z, AddressRecord &record)
{
    const QStringList w = wordsOf(line);
    if (z < 0 || z >= w.size()) {
        return;
    }
    record[kZip] = canadaZip(w, z);
    if (z + 1 >= w.size() - 1) {
        setStreetCityStateBeforeZip(record, w, z);
        return;
    }
    if (z > 0) {
        record[kStreet] = joined(w, 0, z);
    }
}

AddressRecord AddressRecognizer::parseServiceText(const QString &text)
{
    static const QRegularExpression lineEnds(
        QStringLiteral("\\r\\n|[\\n\\r\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList lines;
    for (const QString &line : text.split(lineEnds)) {
        lines.append(line.trimmed());
    }
    lines = deleteUnneededLine(arrayByTrimmingCharacters(lines));
    if (lines.isEmpty()) {
        return emptyRecord();
    }
    const int n = int(lines.size());
    QList<int> digitLines;
    for (int i = 0; i < n; ++i) {
        if (hasDigit(lines.at(i))) {
            digitLines.append(i);
        }
    }
    QString zipLineText;
    if (!digitLines.isEmpty() && digitLines.size() <= 3) {
        zipLineText = lines.at(digitLines.constLast());
    }
    const QString hint =
        CDDString::getCountryCodeFromString(CDDString(lines.constLast())).getData();
    bool otherDigits = false;
    int zipPosition = -1;
    const QString tag =
        countryWithZip(zipLineText, &otherDigits, &zipPosition, hint.isEmpty() ? QString() : hint);
    AddressLineRoles roles;
    roles.fill(-1);
    getAddressLinesIndex(roles, n, digitLines, tag, zipPosition, otherDigits);
    return fillPersonDictionaryWithLines(lines, roles, tag, zipPosition);
}

Person AddressRecognizer::initABPersonWithDictionary(const AddressRecord &record)
{
    Person person;
    const std::array<std::pair<QString, QString>, 6> names{{
        {kABFirstNameProperty, kFirstName},
        {kABLastNameProperty, kLastName},
        {kABOrganizationProperty, kCompany},
        {kABDepartmentProperty, kDepartment},
        {kABTitleProperty, kPrefix},
        {kABSuffixProperty, kSuffix},
    }};
    for (const auto &[property, key] : names) {
        const QString value = record.value(key);
        if (!value.isEmpty()) {
            person.setValue(value, property);
        }
    }
    QVariantMap address;
    address.insert(kABAddressStreetKey, record.value(kStreet, QStringLiteral("")));
    address.insert(kABAddressCityKey, record.value(kCity, QStringLiteral("")));
    address.insert(kABAddressStateKey, record.value(kState, QStringLiteral("")));
    address.insert(kABAddressZIPKey, record.value(kZip, QStringLiteral("")));
    address.insert(kABAddressCountryKey, record.value(kCountry, QStringLiteral("")));
    MultiValue addresses;
    addresses.addValue(address, kABAddressWorkLabel);
    person.setValue(QVariant::fromValue(addresses), kABAddressProperty);
    return person;
}

} // namespace lw
