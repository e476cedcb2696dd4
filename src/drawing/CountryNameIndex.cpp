/*
 * Builds two hash tables from a list of countries, folded name to position and lower-cased code to
 * code, and answers lookups from them. The constructor and codeForText() both pass names through
 * fold(), so the two sides meet in one form. A lookup tries the text as a two-character code, then
 * as a whole name, then word by word, and stops at the first stage that finds something.
 */
#include "CountryNameIndex.h"

#include "PropertyList.h"

#include <algorithm>

namespace lw {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isDiacriticalMark(QChar c)
{
    return c.unicode() >= 0x0300 && c.unicode() <= 0x036F;
}

// Letters that carry their accent in the letter itself, so decomposing leaves them alone.
QStringView plainSpelling(QChar c)
{
    // Only lower-case letters are listed, so the text must be case folded before it gets here. An
    // empty result means the character stays as it is.
    switch (c.unicode()) {
    case u'ø':
        return u"o";
    case u'ł':
        return u"l";
    case u'đ':
        return u"d";
    case u'ı':
        return u"i";
    case u'æ':
        return u"ae";
    case u'œ':
        return u"oe";
    case u'ß':
        return u"ss";
    case u'\u2018':
    case u'\u2019':
        return u"'";
    default:
        return {};
    }
}

} // namespace

QString CountryNameIndex::fold(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (isAscii(trimmed)) {
        return trimmed.toString().toLower();
    }
    const QString decomposed =
        trimmed.toString().toCaseFolded().normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (isDiacriticalMark(c)) {
            continue;
        }
        const QStringView spelling = plainSpelling(c);
        if (spelling.isEmpty()) {
            plain.append(c);
        } else {
            plain.append(spelling);
        }
    }
    return plain.normalized(QString::NormalizationForm_C);
}

CountryNameIndex::CountryNameIndex(const PropertyList &countries)
{
    if (!countries.isDictionary()) {
        return;
    }
    for (const QString &code : countries.keys()) {
        for (const PropertyList &name : countries.value(code).items()) {
            const QString folded = fold(name.toString());
            // The first code to claim a name keeps it. m_codes.size() is the position this code
            // takes when it is appended below.
            if (!folded.isEmpty() && !m_firstCode.contains(folded)) {
                m_firstCode.insert(folded, m_codes.size());
            }
        }
        m_codes.append(code);
        m_codeByFolded.insert(code.toLower(), code);
    }
}

QString CountryNameIndex::codeForText(const QString &text) const
{
    const QString whole = fold(text);
    // A country field or an address block fixed to a country may hold the code itself.
    if (whole.size() == 2) {
        const auto code = m_codeByFolded.constFind(whole);
        if (code != m_codeByFolded.constEnd()) {
            return code.value();
        }
    }
    // One past the last position stands for no match, which also covers an empty index.
    qsizetype best = m_codes.size();
    const auto consider = [this, &best](const QString &name) {
        if (name.isEmpty()) {
            return;
        }
        const auto found = m_firstCode.constFind(name);
        if (found != m_firstCode.constEnd()) {
            best = std::min(best, found.value());
        }
    };
    // A whole name wins over a word of it: "South Sudan" is not Sudan, "Papua New Guinea" not
    // Guinea.
    consider(whole);
    if (best < m_codes.size()) {
        return m_codes.at(best);
    }
    for (const QStringView word : QStringView(text).split(u' ')) {
        // The order of the words does not matter: if they match positions 7 and 3, the country at
        // 3 is returned.
        consider(fold(word));
    }
    return best < m_codes.size() ? m_codes.at(best) : QString();
}

} // namespace lw
