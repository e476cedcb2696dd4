/*
 * Supplies the data and decisions of the smart-field editor as free functions that keep no state
 * between calls. The format lists pair a format string with a description; a chosen string goes
 * through CFTSmartField::FormatValue for a preview, or into a new field through makeField.
 * Position titles and masks come from one table, and placement turns such a mask into an origin
 * and an alignment. Page categories form one closed range, which the tab and category functions
 * and makeField test through isPageCategory.
 */
#include "SmartFieldFormats.h"

#include "CDDVariant.h"
#include "CFTCoreDoc.h"
#include "CFTSmartField.h"
#include "Strings.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace lw::SmartFieldFormats {

namespace {

// One row of the position pop-up; its tag is the row's index plus one.
struct Position {
    const char *title;
    int mask;
};

// positionTitles and positionMask both rely on the row order: inserting or moving a row changes
// which mask a tag gives.
constexpr Position kPositions[] = {
    {"Top Centered", kTop | kHorizontalCentre}, {"Top Left", kTop | kLeft},
    {"Top Right", kTop | kRight},               {"Bottom Centered", kBottom | kHorizontalCentre},
    {"Bottom Left", kBottom | kLeft},           {"Bottom Right", kBottom | kRight},
};

// Qt's C locale becomes ICU's POSIX locale; others are passed by their Qt name, for example de_DE.
icu::Locale icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C) {
        return icu::Locale("en_US_POSIX");
    }
    return icu::Locale(locale.name().toLatin1().constData());
}

// The pattern the locale's formatter uses for the styles; empty when it has none.
QString localePattern(icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle,
                      const QLocale &locale)
{
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, icuLocale(locale)));
    // Only a SimpleDateFormat can give its pattern as text. The cast also maps a null formatter to
    // null, so both cases end in the empty string that dateTimeFormats skips.
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(formatter.get());
    if (!simple) {
        return {};
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    // The ICU buffer need not end in a zero, so the length is passed as well. QString copies the
    // 16-bit units before the local ICU string is destroyed.
    return QString(reinterpret_cast<const QChar *>(pattern.getBuffer()), pattern.length());
}

} // namespace

QList<SmartFieldFormat> dateTimeFormats(const QLocale &locale)
{
    struct Styled {
        const char *description;
        icu::DateFormat::EStyle date;
        icu::DateFormat::EStyle time;
    };
    const Styled styled[] = {
        {"Long Data Format", icu::DateFormat::kFull, icu::DateFormat::kNone},
        {"Short Data Format", icu::DateFormat::kShort, icu::DateFormat::kNone},
        {"Date/Time Format", icu::DateFormat::kShort, icu::DateFormat::kShort},
        {"Time Format", icu::DateFormat::kNone, icu::DateFormat::kMedium},
    };
    QList<SmartFieldFormat> formats;
    for (const Styled &s : styled) {
        const QString pattern = localePattern(s.date, s.time, locale);
        if (!pattern.isEmpty()) {
            formats.append({pattern, QString::fromLatin1(s.description)});
        }
    }
    // These last two rows do not depend on ICU, so the list has them even when no locale pattern
    // was found.
    formats.append({QStringLiteral("EE MMM d yyyy"), QStringLiteral("Full Date Format")});
    // A 24-hour clock: "hh" without AM/PM would print 06:37 at 18:37.
    formats.append({QStringLiteral("HH:mm z"), QStringLiteral("Full Time Format")});
    return formats;
}

QList<SmartFieldFormat> pageFormats()
{
    // Only the first format contains a word to translate; the others are placeholders and
    // punctuation.
    const auto cc = [](const char *key) { return Strings::cc(QString::fromLatin1(key)); };
    return {
        {cc("#P of #C"), cc("Current of Total Pages")},
        {QStringLiteral("#P/#C"), cc("Current/Total Pages")},
        {QStringLiteral("#P"), cc("Page Number")},
        {QStringLiteral("#a"), cc("Small Letters")},
        {QStringLiteral("#A"), cc("Capital Letters")},
        {QStringLiteral("#T"), cc("Document Title")},
        {QStringLiteral("#U"), cc("Document Author")},
    };
}

QStringList positionTitles()
{
    QStringList titles;
    for (const Position &p : kPositions) {
        titles << QString::fromLatin1(p.title);
    }
    return titles;
}

int positionMask(int tag)
{
    // The range is tested on the 1-based tag, before it is lowered to an index: tag 6 reads row 5,
    // which is 4 | 32 = 36.
    if (tag < 1 || tag > int(std::size(kPositions))) {
        return 0;
    }
    return kPositions[tag - 1].mask;
}

bool isPageCategory(textCategory category)
{
    return category >= kFirstPageCategory && category <= kLastPageCategory;
}

int tabForCategory(textCategory category)
{
    return isPageCategory(category) ? 1 : 0;
}

// A category that already suits the tab is kept: on tab 1, 131 stays 131 while 129 becomes 133; on
// tab 0, 132 becomes 129.
textCategory categoryForTab(textCategory category, int tab)
{
    if (tab == 1 && !isPageCategory(category)) {
        return kLastPageCategory;
    }
    if (tab == 0 && isPageCategory(category)) {
        return kDateTimeCategory;
    }
    return category;
}

int rowOfFormat(const QList<SmartFieldFormat> &formats, const QString &format)
{
    for (qsizetype row = 0; row < formats.size(); ++row) {
        // The comparison is case-sensitive, which keeps "#a" and "#A" apart.
        if (formats.at(row).format == format) {
            return int(row);
        }
    }
    return -1;
}

QString datePreview(const QString &format, const QDateTime &now)
{
    CDDVariant value{QVariant(now)};
    return CFTSmartField::FormatValue(value, CDDString(format)).getData();
}

QString pagePreview(const QString &format, int pageNumber, int pageCount, const QString &author,
                    const QString &title)
{
    CDDVariant value;
    value.SetIntValues(pageNumber, pageCount);
    // The author goes into string value 1 and the title into 2, the same order makeField uses;
    // change both together.
    value.SetStringValue1(CDDString(author));
    value.SetStringValue2(CDDString(title));
    return CFTSmartField::FormatValue(value, CDDString(format)).getData();
}

std::unique_ptr<CFTSmartField> makeField(const CFTCoreDoc &document, textCategory category,
                                         const QString &format, int pageNumber, int pageCount,
                                         const QDateTime &now)
{
    auto field =
        std::make_unique<CFTSmartField>(0.0, 0.0, &document.mDefComponentText, category);
    field->SetDataFormat(CDDString(format));
    CDDVariant value{QVariant(now)};
    // The kind starts as none and the branches below choose it; SetValue2 runs only if it is
    // something else by then.
    value.mType = CDDVariant::kindNone;
    value.SetStringValue1(document.getDocumentAuthor());
    value.SetStringValue2(document.getDocumentName());
    if (category == kDateTimeCategory) {
        value.mType = CDDVariant::kindObject;
    } else if (isPageCategory(category)) {
        value.SetIntValues(pageNumber, pageCount);
    }
    if (value.mType != CDDVariant::kindNone) {
        field->SetValue2(value);
    }
    return field;
}

// Top and left need no test, because zero is already their edge. Mask 20 for a 100 by 20 object on
// a 612 by 792 page gives y = 792 - 20 = 772 and x = (612 - 100) / 2 = 256.
SmartFieldPlacement placement(int mask, double pageWidth, double pageHeight, double width,
                              double height)
{
    SmartFieldPlacement place;
    double y = 0.0;
    if (mask & kBottom) {
        y = pageHeight - height;
    }
    double x = 0.0;
    if (mask & kHorizontalCentre) {
        x = (pageWidth - width) / 2.0;
        place.alignment = 1;
    } else if (mask & kRight) {
        x = pageWidth - width;
        place.alignment = 2;
    }
    place.origin = QPointF(x, y);
    return place;
}

} // namespace lw::SmartFieldFormats
