/*
 * Joins a first and last name into one string and splits a whole name into the two. Both
 * directions share one script test: names wholly in Han, kana or Hangul put the family name first,
 * others last. Splitting doesn't undo a family-first join, which leaves no space to split at.
 */
#include "PersonName.h"

#include <QStringList>

#include <algorithm>

namespace lw {

namespace {

constexpr char32_t kIdeographicSpace = 0x3000;

bool isFamilyFirstCharacter(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
        return true;
    default:
        // The kana length mark (full and half width) belongs to no script of its own.
        return c == 0x30FC || c == 0xFF70;
    }
}

} // namespace

bool isFamilyFirstNamePart(QStringView part)
{
    // all_of is true for an empty range, so without this a missing part would count as
    // family-first.
    if (part.isEmpty()) {
        return false;
    }
    // Whole code points, so a Han character stored as a surrogate pair is tested as one.
    const QList<uint> characters = part.toUcs4();
    return std::all_of(characters.cbegin(), characters.cend(),
                       [](uint c) { return isFamilyFirstCharacter(char32_t(c)); });
}

bool isFamilyFirstName(QStringView first, QStringView last)
{
    return isFamilyFirstNamePart(first) && isFamilyFirstNamePart(last);
}

QString composedPersonName(const QString &first, const QString &last)
{
    const QString f = first.trimmed();
    const QString l = last.trimmed();
    if (isFamilyFirstName(f, l)) {
        return l + f;
    }
    if (f.isEmpty() || l.isEmpty()) {
        return f.isEmpty() ? l : f;
    }
    return f + QLatin1Char(' ') + l;
}

SplitName splitWholeName(const QString &whole)
{
    QString spaced = whole;
    spaced.replace(QChar(kIdeographicSpace), QLatin1Char(' '));
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    SplitName name;
    if (words.isEmpty()) {
        return name;
    }
    // A lone word becomes the first name, whatever its script.
    if (words.size() == 1) {
        name.first = words.first();
        return name;
    }
    const bool familyFirst = std::all_of(words.cbegin(), words.cend(), [](const QString &w) {
        return isFamilyFirstNamePart(w);
    });
    // "山田 太郎" gives last "山田", first "太郎"; one Latin word among them leads to the branch below.
    if (familyFirst) {
        name.last = words.takeFirst();
        name.first = words.join(QString());
        return name;
    }
    // "Anna Maria Rossi" gives last "Rossi", first "Anna Maria".
    name.last = words.takeLast();
    name.first = words.join(QLatin1Char(' '));
    return name;
}

} // namespace lw
