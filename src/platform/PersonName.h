#pragma once
// How a person's first and last name make one name, and how one whole name (a card's formatted
// name, a "Display Name" column) splits into them. Names written in Han, kana or Hangul put the
// family name first with nothing between the two parts; every other name is "first last".

#include <QString>
#include <QStringView>

namespace lw {

// Whether the name part is written only in Han, Hiragana, Katakana or Hangul (with the kana
// length mark), the scripts whose names stand family name first with no space.
bool isFamilyFirstNamePart(QStringView part);

// Both parts given and both family-first: the two are written that way.
bool isFamilyFirstName(QStringView first, QStringView last);

// The name as a label or a list shows it: "李硕" for last 李 and first 硕, "Ada Lovelace" for
// first Ada and last Lovelace; one part alone is that part; neither gives an empty string.
QString composedPersonName(const QString &first, const QString &last);

struct SplitName {
    QString first;
    QString last;
};

// A whole name split into first and last: a family-first name of two or more words (split at
// spaces, the ideographic one too) gives its first word as the last name; otherwise the last
// word is the last name and the words before it the first name. One word is a first name.
SplitName splitWholeName(const QString &whole);

} // namespace lw
