// The smart field: token formats, Unicode date patterns, the conversion of percent date formats,
// the field's category and format, and its record.

#include "CDDArchive.h"
#include "CDDVariant.h"
#include "CFTDefComponentText.h"
#include "CFTSmartField.h"
#include "FTComponentFactory.h"
#include "PropertyList.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using lw::CDDArchive;
using lw::CDDString;
using lw::CDDVariant;
using lw::CFTSmartField;

namespace {

// Thursday, 5 March 2026, 14:07:09 UTC.
QDateTime fixedMoment()
{
    // UTC keeps the expected texts independent of the machine's time zone. The one-digit day,
    // month and second show whether a pattern pads with zeros, and hour 14 tells the 12-hour clock
    // from the 24-hour one.
    return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
}

// Carries page, count and date in one value, so the same value can feed page tokens and date
// patterns, and the format alone decides which is shown.
CDDVariant pages(int page, int count)
{
    CDDVariant value;
    value.SetIntValues(page, count);
    value.mObject = fixedMoment();
    return value;
}

// Calls the static formatter directly, so these tests need neither a field nor a text style.
QString format(const CDDVariant &value, const char *pattern)
{
    return CFTSmartField::FormatValue(value, CDDString(QString::fromUtf8(pattern))).getData();
}

} // namespace

TEST(SmartFieldTest, TokensAreReplacedOnceFromLeftToRight)
{
    // Letters are base 26 digits of page - 1 with A as zero: page 26 gives Z, 27 gives BA, 28
    // gives BB, and pages below 1 give A. Unknown tokens vanish with their letter, so "##P" loses
    // "##" and keeps "P". Inserted text is not scanned again: a title of "Cards #t #P" stays as it
    // is. One token is enough to keep "EE" from being read as a date pattern.
    struct Case {
        const char *format;
        int page;
        int count;
        const char *author; // null: none
        const char *title;
        const char *expected;
    };
    const Case cases[] = {
        {"#P of #C", 3, 10, nullptr, nullptr, "3 of 10"},
        {"#p/#c", 12, 40, nullptr, nullptr, "12/40"},
        {"#A", 28, 0, nullptr, nullptr, "BB"},
        {"#A", 27, 0, nullptr, nullptr, "BA"},
        {"#A", 26, 0, nullptr, nullptr, "Z"},
        {"#a", 1, 0, nullptr, nullptr, "a"},
        {"#A", 0, 0, nullptr, nullptr, "A"},
        {"#A", -4, 0, nullptr, nullptr, "A"},
        {"Page #P EE", 3, 0, nullptr, nullptr, "Page 3 EE"},
        {"#u, #t", 1, 1, nullptr, nullptr, "Author, Title"},
        {"#U: #T", 1, 1, "Ann", "Cards #t #P", "Ann: Cards #t #P"},
        {"#t", 1, 1, "", "", "Title"},
        {"a#xb#_c", 1, 1, nullptr, nullptr, "abc"},
        {"##P", 5, 1, nullptr, nullptr, "P"},
        {"end #", 5, 1, nullptr, nullptr, "end "},
        {"#d", 1, 1, nullptr, nullptr, "2026-03-05 14:07:09 +0000"},
    };
    for (const Case &c : cases) {
        CDDVariant value = pages(c.page, c.count);
        // A null entry leaves the author unset, while an empty one is set on purpose; the title
        // works the same way. Both must give the default word, as the "#t" case with empty strings
        // shows.
        if (c.author) {
            value.SetStringValue1(CDDString(QString::fromUtf8(c.author)));
        }
        if (c.title) {
            value.SetStringValue2(CDDString(QString::fromUtf8(c.title)));
        }
        EXPECT_EQ(format(value, c.format), QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST(SmartFieldTest, PlaceholdersNameEachToken)
{
    CDDVariant value = pages(3, 10);
    value.SetStringValue1(CDDString(QStringLiteral("Ann")));
    // Placeholders win over real values: the author is set to Ann, yet the result shows <AUTHOR>.
    // The unknown "#q" still yields nothing, which leaves the trailing space.
    value.mShowPlaceholders = true;
    EXPECT_EQ(format(value, "#P of #C"), QStringLiteral("<P> of <C>"));
    EXPECT_EQ(format(value, "#u #t #d #A #a #q"),
              QStringLiteral("<AUTHOR> <TITLE> <DATETIME> <CAPITAL> <SMALL> "));
}

TEST(SmartFieldTest, EmptyFormatShowsTheValueItself)
{
    // The value holds a date as well, but with no format the page number is what shows.
    EXPECT_EQ(format(pages(7, 9), ""), QStringLiteral("7"));
    EXPECT_EQ(format(CDDVariant(), ""), QString());
    const CDDVariant date{QVariant(fixedMoment())};
    EXPECT_EQ(format(date, ""), date.GetStringValue());
    EXPECT_TRUE(format(date, "").contains(QStringLiteral("2026")));
}

TEST(SmartFieldTest, FormatsWithoutTokensAreUnicodeDatePatterns)
{
    const CDDVariant value = pages(3, 10);
    EXPECT_EQ(format(value, "EE MMM d yyyy"), QStringLiteral("Thu Mar 5 2026"));
    EXPECT_EQ(format(value, "yyyy-MM-dd HH:mm:ss"), QStringLiteral("2026-03-05 14:07:09"));
    // The quotes keep "at" as plain text; without them its letters would be read as part of the
    // pattern.
    EXPECT_EQ(format(value, "EEEE, MMMM d 'at' h a"), QStringLiteral("Thursday, March 5 at 2 PM"));
    // The moment's own offset gives its wall-clock time.
    CDDVariant offset;
    offset.mObject = fixedMoment().toOffsetFromUtc(2 * 3600);
    EXPECT_EQ(format(offset, "HH:mm"), QStringLiteral("16:07"));
    // The local zone differs between machines, so the expected text is computed by Qt and not
    // written out.
    const QDateTime localMoment = fixedMoment().toLocalTime();
    EXPECT_EQ(format(CDDVariant(QVariant(localMoment)), "HH:mm"),
              localMoment.toString(QStringLiteral("HH:mm")));
    CDDVariant zoned;
    // New York is still on standard time on 5 March, five hours behind UTC, so 14:07 becomes
    // 09:07.
    zoned.mObject = fixedMoment().toTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(format(zoned, "HH:mm"), QStringLiteral("09:07"));
    // Calendar year and week-based year differ at the turn of the year.
    CDDVariant turn;
    // 30 December 2024 is the Monday of the week that contains 1 January 2025, so the week-based
    // year is already 2025.
    turn.mObject = QDateTime(QDate(2024, 12, 30), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(format(turn, "yyyy"), QStringLiteral("2024"));
    EXPECT_EQ(format(turn, "YYYY"), QStringLiteral("2025"));
    // No date to show.
    CDDVariant none;
    none.mObject = QVariant();
    EXPECT_EQ(format(none, "yyyy"), QString());
}

TEST(SmartFieldTest, PercentDateFormatsConvertToDatePatterns)
{
    // Width digits are dropped, so "%1d" becomes "dd", and an unknown letter such as q stays as
    // itself. "%c", "%x" and "%X" all become the same full date and time. A percent sign with no
    // letter after it adds nothing, with or without digits: "100%" gives "100" and "%12" gives an
    // empty text.
    struct Case {
        const char *from;
        const char *to;
    };
    const Case cases[] = {
        {"%d.%m.%y", "dd.MM.yy"},
        {"%A, %B %d, %Y", "EEEE, MMMM dd, yyyy"},
        {"%1d %%", "dd %"},
        {"%q", "q"},
        {"%H:%M", "HH:mm"},
        {"%a %b %e %I:%M:%S %p", "EEE MMM dd hh:mm:ss a"},
        {"%j %w %F %z %Z", "DDD EE A ZZ zz"},
        {"%c", "eeee, MMMM d, yyyy hh:mm:ss a zz"},
        {"%x|%X", "eeee, MMMM d, yyyy hh:mm:ss a zz|eeee, MMMM d, yyyy hh:mm:ss a zz"},
        {"100%", "100"},
        {"%12", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lw::converDateFormat10_3_to_10_5(QString::fromUtf8(c.from)),
                  QString::fromUtf8(c.to))
            << c.from;
    }
    // A converted year is the calendar year.
    CDDVariant turn;
    turn.mObject = QDateTime(QDate(2024, 12, 30), QTime(12, 0), QTimeZone::utc());
    // "%Y" has to become "yyyy", since "YYYY" would show 2025 for this day. The byte array from
    // toUtf8() lives until the end of the full expression, so the pointer stays valid during the
    // call.
    EXPECT_EQ(
        format(
            turn,
            lw::converDateFormat10_3_to_10_5(QStringLiteral("%d.%m.%Y %y")).toUtf8().constData()),
        QStringLiteral("30.12.2024 24"));
}

TEST(SmartFieldTest, FieldShowsItsFormattedValue)
{
    lw::CFTDefComponentText style;
    CFTSmartField field(20.0, 30.0, &style, CFTSmartField::kPagesCategory);
    EXPECT_EQ(field.getClassID(), 18);
    EXPECT_EQ(field.getType(), 41);
    EXPECT_EQ(field.GetMenuAllowMask(), 128);
    EXPECT_EQ(field.GetTextCategory(), 133);
    EXPECT_TRUE(field.GetDataFormat().getData().isEmpty());

    field.SetDataFormat(CDDString(QStringLiteral("#P of #C")));
    // Only the next value shows the new format.
    EXPECT_TRUE(field.GetTextData().isEmpty());
    field.SetValue2(pages(3, 10));
    EXPECT_EQ(field.GetTextData(), QStringLiteral("3 of 10"));
    EXPECT_EQ(field.value().mInt2, 10);
    // The field sizes itself to its text, so "100 of 1000" must come out wider than "3 of 10".
    const double width = field.GetSizeX();
    field.SetValue2(pages(100, 1000));
    EXPECT_GT(field.GetSizeX(), width);

    // A new category empties the format; the shown text waits for the next value.
    field.SetTextCategory(CFTSmartField::kDateTimeCategory);
    EXPECT_TRUE(field.GetDataFormat().getData().isEmpty());
    EXPECT_EQ(field.GetTextData(), QStringLiteral("100 of 1000"));
    field.SetValue2(pages(4, 5));
    // The emptied format falls back to the value itself, here the page number.
    EXPECT_EQ(field.GetTextData(), QStringLiteral("4"));

    // The text comes from the value, so a request to edit it must leave the field out of editing.
    field.startEditText(nullptr);
    EXPECT_FALSE(field.isEditing());

    // This constructor is the one used for reading; the category stays at -1 until a record
    // supplies it.
    CFTSmartField read(&style);
    EXPECT_EQ(read.GetTextCategory(), -1);
}

TEST(SmartFieldTest, RecordRoundTripsThroughTheFactory)
{
    lw::CFTDefComponentText style;
    CFTSmartField field(5.0, 6.0, &style, CFTSmartField::kDateTimeCategory);
    field.SetDataFormat(CDDString(QStringLiteral("EEEE d MMMM")));
    // The format has no tokens, so the page numbers are ignored and only the date shows.
    field.SetValue2(pages(1, 1));
    const QString shown = field.GetTextData();
    EXPECT_EQ(shown, QStringLiteral("Thursday 5 March"));

    CDDArchive first(true, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(field.Serialize(first, nullptr));
    CDDArchive in(false, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(in.fromXml(first.toXml()));
    std::unique_ptr<lw::CFTComponent> made(lw::FTComponentFactory::create(in, nullptr, nullptr));
    auto *read = dynamic_cast<CFTSmartField *>(made.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTextCategory(), 129);
    EXPECT_EQ(read->GetDataFormat().getData(), QStringLiteral("EEEE d MMMM"));
    // The stored text is shown until the document hands a value.
    EXPECT_EQ(read->GetTextData(), shown);
    CDDArchive second(true, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(read->Serialize(second, nullptr));
    // The second field is written without having been given a value, so equal XML also shows that
    // the stored text survived reading.
    EXPECT_EQ(second.toXml(), first.toXml());
}

TEST(SmartFieldTest, OldDateRecordsHavePercentFormats)
{
    // Conversion needs both conditions: a date category (129) and a record without a version. A
    // versioned date record and a pages record (133) keep "%H:%M" as it stands.
    struct Case {
        int category;
        bool versioned;
        const char *expected;
    };
    for (const Case &c :
         {Case{129, false, "HH:mm"}, Case{129, true, "%H:%M"}, Case{133, false, "%H:%M"}}) {
        lw::CFTDefComponentText style;
        CFTSmartField field(0.0, 0.0, &style, c.category);
        field.SetDataFormat(CDDString(QStringLiteral("%H:%M")));
        CDDArchive first(true, lw::kPackageTypeInline, CDDString());
        ASSERT_TRUE(field.Serialize(first, nullptr));
        CDDArchive in(false, lw::kPackageTypeInline, CDDString());
        ASSERT_TRUE(in.fromXml(first.toXml()));
        // Newly written records carry a version, so removing the key turns this one into an old
        // record.
        if (!c.versioned) {
            in.removeValue(lw::key_Version);
        }
        // Starts without a category, so the choice to convert has to rest on the category found in
        // the record.
        CFTSmartField read(&style);
        ASSERT_TRUE(read.Serialize(in, nullptr));
        EXPECT_EQ(read.GetDataFormat().getData(), QString::fromLatin1(c.expected))
            << c.category << " " << c.versioned;
    }
}
