// CDDVariant: kinds, integer and string values, copying, and the text a smart field shows.
#include "CDDVariant.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <climits>

using lw::CDDString;
using lw::CDDVariant;

TEST(VariantTest, KindsDecideTheText)
{
    const CDDVariant none;
    EXPECT_EQ(none.mType, 0);
    EXPECT_TRUE(none.GetStringValue().isEmpty());
    EXPECT_EQ(none.mObject.typeId(), QMetaType::QDateTime);
    EXPECT_FALSE(none.mShowPlaceholders);
    EXPECT_TRUE(none.mString1.isNull());
    EXPECT_TRUE(none.mString2.isNull());

    CDDVariant page;
    page.mInt3 = 9;
    page.SetIntValues(3, 7);
    EXPECT_EQ(page.mType, 1);
    EXPECT_EQ(page.GetStringValue(), QStringLiteral("3"));
    EXPECT_EQ(page.mInt2, 7);
    EXPECT_EQ(page.mInt3, 9); // the two-value form keeps the third integer
    page.SetIntValues(-12, 1, 2);
    EXPECT_EQ(page.GetStringValue(), QStringLiteral("-12"));
    EXPECT_EQ(page.mInt3, 2);

    EXPECT_EQ(CDDVariant(INT_MIN).GetStringValue(), QStringLiteral("-2147483648"));

    // A date is described for the user's locale (the tests run in English, United States).
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
    const CDDVariant date{QVariant(when)};
    EXPECT_EQ(date.mType, 3);
    EXPECT_EQ(date.GetStringValue(), QLocale().toString(when, QLocale::LongFormat));
    EXPECT_TRUE(date.GetStringValue().contains(QStringLiteral("March")));
    EXPECT_TRUE(date.GetStringValue().contains(QStringLiteral("2024")));

    CDDVariant other = page;
    other.mType = 2; // no such kind: nothing to show
    EXPECT_TRUE(other.GetStringValue().isEmpty());
}

TEST(VariantTest, CopiesTakeEveryFieldKindIncluded)
{
    const QDateTime when(QDate(2001, 1, 2), QTime(3, 4), Qt::UTC);
    CDDVariant source{QVariant(when)};
    source.SetStringValue1(CDDString(QStringLiteral("Ada Lovelace")));
    source.SetStringValue2(CDDString(QStringLiteral("Invitations")));
    source.mShowPlaceholders = true;
    source.mInt3 = 4;

    CDDVariant target;
    target = source;
    EXPECT_EQ(target.mType, 3);
    EXPECT_EQ(target.mObject.toDateTime(), when);
    EXPECT_EQ(target.mString1, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(target.mString2, QStringLiteral("Invitations"));
    EXPECT_TRUE(target.mShowPlaceholders);
    EXPECT_EQ(target.mInt3, 4);

    // Replacing a string in one leaves the other's alone.
    target.SetStringValue1(CDDString());
    EXPECT_TRUE(target.mString1.isEmpty());
    EXPECT_EQ(source.mString1, QStringLiteral("Ada Lovelace"));

    const CDDVariant copy(source);
    EXPECT_EQ(copy.GetStringValue(), source.GetStringValue());
}
