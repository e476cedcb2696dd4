#pragma once
// CDDString: the model's string value. Holds one QString, never a null one (a default or null
// input gives the empty string); copies share the same text (Qt implicit sharing). Compared by
// exact, case-sensitive string equality.
//
// Also the home of a few string helpers used by address blocks, page labels and the country
// recogniser. The plain text of an attributed text becomes a CDDString through the text
// engine, which lives above this library.

#include <QByteArray>
#include <QString>

namespace lw {

class CDDString
{
public:
    CDDString();
    CDDString(const QString &s); // NOLINT(google-explicit-constructor): a string is a string
    CDDString(const CDDString &) = default;
    CDDString &operator=(const CDDString &) = default;
    ~CDDString() = default;

    // The text; empty, never null.
    const QString &getData() const { return m_string; }
    void setData(const QString &s);

    bool isEmpty() const { return m_string.isEmpty(); }
    bool operator==(const CDDString &other) const { return m_string == other.m_string; }
    bool operator!=(const CDDString &other) const { return !(*this == other); }
    bool isEqualToData(const QString &s) const { return m_string == s; }

    QByteArray UTF8String() const { return m_string.toUtf8(); }

    // Replaces the value by itself followed by `other`.
    CDDString &appendString(const CDDString &other);

    // `base` with `sep` appended, unless the separator is already there: with `checkEnds` set
    // and a non-empty `sep`, `base` comes back unchanged when it already ends with `sep`, and,
    // with `requireTextEnd` too, also when `text` (blanks and tabs trimmed) does not end with it.
    static CDDString createStringByAppendingString(const QString &sep, const CDDString &text,
                                                   const CDDString &base, bool checkEnds,
                                                   bool requireTextEnd);
    // `text` cut before a final `sep` (trailing blanks and tabs ignored when looking for it;
    // leading ones kept). The second and the flag arguments play no part; they keep the
    // argument list of createStringByAppendingString so callers can use the two alike.
    static CDDString createStringByRemovingString(const QString &sep, const CDDString &unused,
                                                  const CDDString &text, bool = false,
                                                  bool = false);
    static CDDString createStringByRemovingString(const QString &sep, const CDDString &text);

    // The default contents of a new text object: "TextData" of the "cc" strings table.
    static CDDString createDefTextLabel();

    // The country code (a key of the "Countries.xml" resource) whose list of names holds the
    // whole text or one of its blank-separated words (last word first), compared trimmed and
    // lower-cased; empty when nothing matches.
    static CDDString getCountryCodeFromString(const CDDString &text);

    // `n` in base 26 with the letters A to Z as the digits 0 to 25 (a to z when `upper` is
    // false): 0 is "A", 25 "Z", 26 "BA", 676 "BAA". A negative `n` gives the empty string.
    static CDDString getAlphasFromInt(int n, bool upper);
    // "Master" of the "cc" strings table, a blank and the capital letters of `i`.
    static CDDString getNameForMasterPage(int i);

    // First character upper case, the rest lower case; a single character follows `upper`.
    static CDDString createStringWithCapitalize(const CDDString &s, bool upper);
    static CDDString createStringWithUppercase(const CDDString &s);

private:
    QString m_string;
};

} // namespace lw
