#pragma once
// Free functions over strings: reading numbers (and a length with its unit) from the start of
// a text, small conversions, counting paragraphs, and the label prefixes that introduce contact
// fields in free text, and a link text. All are pure and thread-safe.

#include "AttributedString.h"
#include "MeasurementUnits.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace lw {

namespace TextAttribute {
// A link: the URL's text (QString).
inline const QString Link = QStringLiteral("NSLink");
} // namespace TextAttribute

// The number readers look at the first 255 characters only. Any character outside ASCII (or
// of a text that does not convert to Mac OS Roman) simply ends a number.

// The decimal integer at the start of the text after optional white space and sign, 0 when
// there is none; saturates at the int range.
int GetIntFromCFString(const QString &s);
// The decimal number at the start of the text (white space, sign, digits, a point, an
// exponent), rounded to float; 0 when there is none. Infinities, NaNs and hexadecimal forms
// are not read.
float GetFloatFromCFString(const QString &s);
// A length in points: the leading run of the characters 0-9, "." and "-" read as a decimal
// number, in inches (times 72, unit 1) when the text holds a lower-case "i" anywhere, else in
// millimetres (times 2.8346457, unit 0). `units` is written when given.
float GetFloatFromCFStringWithUnits(const QString &s, cardUnits *units = nullptr);

// A copy with the same characters; never null.
QString CreateNSStringFromCFString(const QString &s);
// Every line feed replaced by one blank (carriage returns stay); a null string stays null.
QString stringByRemovingNewLineCharacters(const QString &s);
// The number of lines (ended by LF, CR, CR LF, U+0085, U+2028 or U+2029); a final line end
// starts no further line; 1 for an empty text.
int NumberOfParagraphsInString(const QString &s);

// The label prefixes ("Tel:", "Phone:", …) that may introduce a contact field of `textCategory`
// 5, 7, 8, 9, 10 or 11 in free text, localized from the "cc" table; empty for other categories.
QStringList prefixListByCategory(int textCategory);

// The text as a link: blue, single underline and, over the whole text, the link attribute
// holding the URL's full text. A URL that is empty or not valid gives no link attribute (the
// text still looks like one, so the user sees what was meant).
AttributedString hyperlinkFromString(const QString &text, const QUrl &url);

} // namespace lw
