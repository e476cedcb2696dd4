// The smart-field editor's decisions without widgets: offered formats, previews, page masks,
// categories by tab, the new field and where the canvas puts it.

#include "CFTCoreDoc.h"
#include "CFTSmartField.h"
#include "SmartFieldFormats.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

namespace F = lw::SmartFieldFormats;

// Tests the functions behind the smart-field editor, which turn a category, a format and a
// position into a field with a first value and a place on the page. Position tags become masks,
// and masks become coordinates; formats become preview text, and the same text is what a new field
// starts with. The moment is fixed so that expected dates don't depend on the clock. Its one-digit
// day and minute also show whether a pattern pads: "d" gives 5 where "dd" would give 05.
const QDateTime kMoment(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC);

TEST(SmartFieldFormatsTest, PositionTagsGivePageMasks)
{
    // A mask is the sum of a vertical and a horizontal bit: 1 for top or 4 for bottom, plus 8 for
    // left, 16 for centre or 32 for right. Tag 4, bottom centred, is therefore 4 + 16 = 20. Tags
    // outside 1 to 6 give 0.
    const struct {
        int tag;
        int mask;
    } cases[] = {{1, 17}, {2, 9}, {3, 33}, {4, 20}, {5, 12}, {6, 36}, {0, 0}, {7, 0}, {-1, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(F::positionMask(c.tag), c.mask) << "tag " << c.tag;
    }
    // The titles stand in tag order, so the title at index i belongs to tag i + 1. Reordering them
    // alone would pair titles with the wrong masks.
    EXPECT_EQ(F::positionTitles(),
              QStringList({"Top Centered", "Top Left", "Top Right", "Bottom Centered",
                           "Bottom Left", "Bottom Right"}));
}

TEST(SmartFieldFormatsTest, PageFormatsAndTheirPreviews)
{
    const QList<lw::SmartFieldFormat> formats = F::pageFormats();
    QStringList offered;
    QStringList descriptions;
    for (const lw::SmartFieldFormat &f : formats) {
        offered << f.format;
        descriptions << f.description;
    }
    // The order matters as well as the content, since rowOfFormat returns an index into this list.
    EXPECT_EQ(offered, QStringList({"#P of #C", "#P/#C", "#P", "#a", "#A", "#T", "#U"}));
    EXPECT_EQ(descriptions.first(), QStringLiteral("Current of Total Pages"));
    EXPECT_EQ(descriptions.last(), QStringLiteral("Document Author"));

    // Codes are replaced where they stand and other text is kept, as in "Page #P". Letters count
    // from a, so page 3 gives "c". With no title set, "#T" shows the word "Title" instead of
    // nothing.
    const struct {
        const char *format;
        int page;
        int count;
        const char *author;
        const char *title;
        const char *expected;
    } cases[] = {
        {"#P of #C", 2, 5, "", "", "2 of 5"},
        {"#P/#C", 2, 5, "", "", "2/5"},
        {"#P", 12, 14, "", "", "12"},
        {"#a", 3, 5, "", "", "c"},
        {"#A", 3, 5, "", "", "C"},
        {"#T", 1, 1, "Ann", "Invitations", "Invitations"},
        {"#U", 1, 1, "Ann", "Invitations", "Ann"},
        {"#T", 1, 1, "", "", "Title"},
        {"Page #P", 4, 9, "", "", "Page 4"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(F::pagePreview(QString::fromLatin1(c.format), c.page, c.count,
                                 QString::fromLatin1(c.author), QString::fromLatin1(c.title)),
                  QString::fromLatin1(c.expected))
            << c.format;
    }
}

TEST(SmartFieldFormatsTest, DateFormatsFollowTheLocaleThenTheFixedTwo)
{
    // The locale is passed in, so the machine's own settings don't change which formats are
    // offered.
    const QList<lw::SmartFieldFormat> formats =
        F::dateTimeFormats(QLocale(QLocale::English, QLocale::UnitedStates));
    // The fixed indexes used below are valid only if all six entries are there.
    ASSERT_EQ(formats.size(), 6);
    QStringList descriptions;
    for (const lw::SmartFieldFormat &f : formats) {
        descriptions << f.description;
        EXPECT_FALSE(f.format.isEmpty()) << f.description.toStdString();
        // The page codes start with this character, so a date format must be free of it.
        EXPECT_FALSE(f.format.contains(QLatin1Char('#')));
    }
    EXPECT_EQ(descriptions, QStringList({"Long Data Format", "Short Data Format",
                                         "Date/Time Format", "Time Format", "Full Date Format",
                                         "Full Time Format"}));
    // The first four entries come from the locale; these last two are the same for every locale.
    EXPECT_EQ(formats.at(4).format, QStringLiteral("EE MMM d yyyy"));
    EXPECT_EQ(formats.at(5).format, QStringLiteral("HH:mm z"));

    // The expected month is taken from the same local time that is passed to the preview, so both
    // sides agree in whichever time zone the test runs.
    const QDateTime local = kMoment.toLocalTime();
    const QString full = F::datePreview(formats.at(0).format, local);
    EXPECT_TRUE(full.contains(QStringLiteral("2026"))) << full.toStdString();
    EXPECT_TRUE(full.contains(local.date().toString(QStringLiteral("MMMM")))) << full.toStdString();
    EXPECT_FALSE(F::datePreview(formats.at(3).format, local).isEmpty());
    // Qt's own date patterns write the short weekday as "ddd" and have no "EE", so the preview has
    // to translate the pattern before Qt can format it.
    EXPECT_EQ(F::datePreview(QStringLiteral("EE MMM d yyyy"), kMoment),
              QStringLiteral("Thu Mar 5 2026"));
    EXPECT_EQ(F::datePreview(QStringLiteral("yyyy-MM-dd HH:mm"), kMoment),
              QStringLiteral("2026-03-05 14:07"));
}

TEST(SmartFieldFormatsTest, TabsAndCategoriesMatch)
{
    // A category that belongs to the chosen tab is kept; otherwise the tab's default replaces it,
    // 129 on tab 0 and 133 on tab 1. So 134 stays on tab 0 but becomes 133 on tab 1.
    const struct {
        lw::textCategory category;
        int tab;
        lw::textCategory onOK;
    } cases[] = {
        {129, 0, 129}, {129, 1, 133}, {131, 1, 131}, {132, 1, 132},
        {133, 1, 133}, {133, 0, 129}, {134, 0, 134}, {134, 1, 133},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(F::categoryForTab(c.category, c.tab), c.onOK)
            << c.category << " on tab " << c.tab;
    }
    EXPECT_EQ(F::tabForCategory(129), 0);
    EXPECT_EQ(F::tabForCategory(131), 1);
    EXPECT_EQ(F::tabForCategory(133), 1);
    EXPECT_EQ(F::tabForCategory(134), 0);

    const QList<lw::SmartFieldFormat> formats = F::pageFormats();
    EXPECT_EQ(F::rowOfFormat(formats, QStringLiteral("#P")), 2);
    // Only an exact match counts: containing "#P" is not enough, and a format that isn't offered
    // gives -1.
    EXPECT_EQ(F::rowOfFormat(formats, QStringLiteral("#P #C")), -1);
    EXPECT_EQ(F::rowOfFormat({}, QStringLiteral("#P")), -1);
}

TEST(SmartFieldFormatsTest, NewFieldsCarryTheirFirstValue)
{
    lw::CFTCoreDoc doc;

    // The arguments after the format are the page, the page count and the moment. Page categories
    // draw on the first two, date categories on the last.
    auto pages = F::makeField(doc, 133, QStringLiteral("#P of #C"), 2, 3, kMoment);
    EXPECT_EQ(pages->GetTextCategory(), 133);
    EXPECT_EQ(pages->GetDataFormat().getData(), QStringLiteral("#P of #C"));
    EXPECT_EQ(pages->GetTextData(), QStringLiteral("2 of 3"));
    EXPECT_DOUBLE_EQ(pages->GetOriginX(), 0.0);
    EXPECT_DOUBLE_EQ(pages->GetOriginY(), 0.0);

    auto date = F::makeField(doc, 129, QStringLiteral("EE MMM d yyyy"), 2, 3, kMoment);
    EXPECT_EQ(date->GetTextData(), QStringLiteral("Thu Mar 5 2026"));

    // Any other category takes its format but no value.
    auto other = F::makeField(doc, 135, QStringLiteral("#P"), 2, 3, kMoment);
    EXPECT_EQ(other->GetDataFormat().getData(), QStringLiteral("#P"));
    // The format "#P" would give "2" if it were evaluated, so the empty value shows that the
    // category decides, not the format.
    EXPECT_EQ(other->value().mType, lw::CDDVariant::kindNone);
}

TEST(SmartFieldFormatsTest, PlacementOnThePage)
{
    const struct {
        int mask;
        double x;
        double y;
        int alignment;
    } cases[] = {
        {17, 100.0, 0.0, 1},   {9, 0.0, 0.0, -1},     {33, 200.0, 0.0, 2},
        {20, 100.0, 180.0, 1}, {12, 0.0, 180.0, -1}, {36, 200.0, 180.0, 2},
        {0, 0.0, 0.0, -1},
    };
    for (const auto &c : cases) {
        // The page is 300 by 200 and the field 100 by 20. Centred gives x = (300 - 100) / 2 = 100,
        // right gives 300 - 100 = 200, and bottom gives y = 200 - 20 = 180. Mask 0 falls back to
        // the top left.
        const lw::SmartFieldPlacement place = F::placement(c.mask, 300.0, 200.0, 100.0, 20.0);
        EXPECT_DOUBLE_EQ(place.origin.x(), c.x) << "mask " << c.mask;
        EXPECT_DOUBLE_EQ(place.origin.y(), c.y) << "mask " << c.mask;
        EXPECT_EQ(place.alignment, c.alignment) << "mask " << c.mask;
    }
}

} // namespace
