// Number formatters: patterns, display factor, limits, locales, percent and angle fields.
#include "CCAngleFormatter.h"
#include "CCNumberFormatter.h"
#include "CCPercentFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lw;

namespace {

const QString kDegree = QString(QChar(0x00B0));

} // namespace

TEST(NumberFormatterTest, FormatsByPattern)
{
    struct Case {
        QString format;
        double factor;
        double value;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("0.0"), 1, 25.4, QStringLiteral("25.4")},
        {QStringLiteral("0.00"), 1, 0.125, QStringLiteral("0.13")}, // half away from zero
        {QStringLiteral("0.00"), 1, 2.675, QStringLiteral("2.68")}, // on the decimal form
        {QStringLiteral("0.00"), 1, -2.675, QStringLiteral("-2.68")},
        {QStringLiteral("0"), 1, 999.5, QStringLiteral("1000")},
        {QStringLiteral("0"), 1, -0.4, QStringLiteral("0")}, // no "-0"
        {QStringLiteral("0.0"), 1, -0.04, QStringLiteral("0.0")},
        {QStringLiteral("0"), 1, -0.6, QStringLiteral("-1")},
        {QStringLiteral("0.0"), 1, 1e-7, QStringLiteral("0.0")},
        {QStringLiteral("0.0"), 1, 1e20, QStringLiteral("100000000000000000000.0")},
        {QStringLiteral("#,##0.00"), 1, 1234567.891, QStringLiteral("1,234,567.89")},
        {QStringLiteral("#,##0.00"), 1, 12.5, QStringLiteral("12.50")},
        {QStringLiteral("0.0#"), 1, 1.5, QStringLiteral("1.5")},
        {QStringLiteral("0.0#"), 1, 1.234, QStringLiteral("1.23")},
        {QStringLiteral("000"), 1, 7, QStringLiteral("007")},
        {QStringLiteral("#.##"), 1, 0.5, QStringLiteral(".5")},
        {QStringLiteral("#.##"), 1, 0.0, QStringLiteral("0")},
        {QStringLiteral("0%"), 100, 0.25, QStringLiteral("25%")},
        {QStringLiteral("0%"), 100, 0.29, QStringLiteral("29%")},
        {QStringLiteral("0.0") + kDegree, 1, 90, QStringLiteral("90.0") + kDegree},
        {QStringLiteral("0.0;(0.0)"), 1, -2.5, QStringLiteral("(2.5)")},
        {QStringLiteral("0.0;(0.0)"), 1, 2.5, QStringLiteral("2.5")},
        {QStringLiteral("0.00;'zero';-0.00"), 1, 0.001, QStringLiteral("zero")},
        {QStringLiteral("'#'0"), 1, 5, QStringLiteral("#5")},
        {QStringLiteral("0.000 in"), 1.0 / 72, 72, QStringLiteral("1.000 in")},
        {QStringLiteral("$#,##0.00"), 1, -1234.5, QStringLiteral("-$1,234.50")},
    };
    for (const Case &c : cases) {
        auto f = CCNumberFormatter::formatterWithFormat(c.format);
        f->setFactor(c.factor);
        EXPECT_EQ(f->format(), c.format);
        EXPECT_EQ(f->stringForValue(c.value), c.text) << c.format.toStdString() << " " << c.value;
    }
}

TEST(NumberFormatterTest, ParsesByPattern)
{
    struct Case {
        QString format;
        double factor;
        QString text;
        double value;
    };
    const Case cases[] = {
        {QStringLiteral("0.0"), 1, QStringLiteral("25.4"), 25.4},
        {QStringLiteral("0.0"), 1, QStringLiteral("  7 "), 7},
        {QStringLiteral("0.0"), 1, QStringLiteral("-3"), -3},
        {QStringLiteral("0.0"), 1, QString(QChar(0x2212)) + QStringLiteral("3"), -3},
        {QStringLiteral("0.0"), 1, QStringLiteral("1e3"), 1000},
        {QStringLiteral("#,##0.00"), 1, QStringLiteral("1,234.5"), 1234.5},
        {QStringLiteral("0%"), 100, QStringLiteral("50%"), 0.5},
        {QStringLiteral("0%"), 100, QStringLiteral("50"), 0.5},
        {QStringLiteral("0%"), 100, QStringLiteral("12.5 %"), 0.125},
        {QStringLiteral("0.0;(0.0)"), 1, QStringLiteral("(2.5)"), -2.5},
        {QStringLiteral("0.0;(0.0)"), 1, QStringLiteral("-2.5"), -2.5},
        {QStringLiteral("$#,##0.00"), 1, QStringLiteral("-$1,234.50"), -1234.5},
        {QStringLiteral("$#,##0.00"), 1, QStringLiteral("$ 3"), 3},
        {QStringLiteral("0.000 in"), 1.0 / 72, QStringLiteral("1 IN"), 72},
    };
    for (const Case &c : cases) {
        auto f = CCNumberFormatter::formatterWithFormat(c.format);
        f->setFactor(c.factor);
        double v = 0;
        QString error;
        ASSERT_TRUE(f->getObjectValue(&v, c.text, &error))
            << c.format.toStdString() << " / " << c.text.toStdString() << ": "
            << error.toStdString();
        EXPECT_DOUBLE_EQ(v, c.value) << c.format.toStdString() << " / " << c.text.toStdString();
    }
}

TEST(NumberFormatterTest, RefusesTextThatIsNoNumber)
{
    const QString bad[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("abc"),
        QStringLiteral("1.2.3"),
        QStringLiteral("--5"),
        QStringLiteral("- -5"),
        QStringLiteral("nan"),
        QStringLiteral("inf"),
        QStringLiteral("5 kg"),
        QStringLiteral("%"),
        QStringLiteral("12abc"),
    };
    auto f = CCNumberFormatter::formatterWithFormat(QStringLiteral("0.0%"));
    for (const QString &text : bad) {
        double v = 42;
        QString error;
        EXPECT_FALSE(f->getObjectValue(&v, text, &error)) << text.toStdString();
        EXPECT_EQ(v, 42) << text.toStdString();
        EXPECT_FALSE(error.isEmpty()) << text.toStdString();
    }
    // The error text is optional.
    EXPECT_FALSE(f->getObjectValue(nullptr, QStringLiteral("x")));
}

TEST(NumberFormatterTest, LimitsAreModelValues)
{
    // A column field: whole numbers from 1.
    auto f = CCNumberFormatter::formatterWithFormat(QStringLiteral("0"));
    f->setMinimum(1.0);
    double v = 0;
    QString error;
    EXPECT_FALSE(f->getObjectValue(&v, QStringLiteral("0"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("1"))) << error.toStdString();
    EXPECT_TRUE(f->getObjectValue(&v, QStringLiteral("1")));
    EXPECT_EQ(v, 1.0);
    EXPECT_TRUE(f->getObjectValue(&v, QStringLiteral("1000000")));
    f->setMinimum(std::nullopt);
    EXPECT_TRUE(f->getObjectValue(&v, QStringLiteral("-3")));
    EXPECT_EQ(v, -3.0);

    // Limits follow the factor: they are given, and kept, in model values.
    f->setMaximum(72.0);
    f->setFactor(0.5);
    EXPECT_TRUE(f->getObjectValue(&v, QStringLiteral("36")));
    EXPECT_EQ(v, 72.0);
    EXPECT_FALSE(f->getObjectValue(&v, QStringLiteral("37")));
    EXPECT_EQ(f->maximum(), 72.0);

    // Values shown are never refused for being out of range.
    EXPECT_EQ(f->stringForValue(1000), QStringLiteral("500"));
}

TEST(NumberFormatterTest, FactorAndNotices)
{
    CCNumberFormatter f;
    EXPECT_EQ(f.factor(), 1.0);
    EXPECT_FALSE(f.minimum().has_value());
    EXPECT_FALSE(f.maximum().has_value());
    int changes = 0;
    QObject::connect(&f, &CCNumberFormatter::formatChanged, [&] { ++changes; });
    f.setFormat(QStringLiteral("0.0"));
    f.setFactor(2.0);
    EXPECT_EQ(changes, 2);
    f.setFactor(0.0); // would divide by zero when parsing
    f.setFactor(std::nan(""));
    EXPECT_EQ(f.factor(), 2.0);
    EXPECT_EQ(changes, 2);

    EXPECT_EQ(f.stringForObjectValue(QVariant(3)), QStringLiteral("6.0"));
    EXPECT_EQ(f.stringForObjectValue(QVariant(1.25f)), QStringLiteral("2.5"));
    EXPECT_TRUE(f.stringForObjectValue(QVariant(QStringLiteral("3"))).isNull());
    EXPECT_TRUE(f.stringForObjectValue(QVariant()).isNull());
    EXPECT_FALSE(f.stringForValue(INFINITY).isEmpty());
}

TEST(NumberFormatterTest, FollowsTheLocale)
{
    auto f = CCNumberFormatter::formatterWithFormat(QStringLiteral("#,##0.00"));
    f->setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(f->stringForValue(1234.5), QStringLiteral("1.234,50"));
    double v = 0;
    ASSERT_TRUE(f->getObjectValue(&v, QStringLiteral("1.234,5")));
    EXPECT_EQ(v, 1234.5);
    ASSERT_TRUE(f->getObjectValue(&v, QStringLiteral("0,25")));
    EXPECT_EQ(v, 0.25);

    // Without a locale of its own the formatter uses the default one (en_US in tests).
    CCNumberFormatter plain;
    plain.setFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(plain.stringForValue(1234.5), QStringLiteral("1,234.50"));
}

TEST(NumberFormatterTest, PercentFormatter)
{
    CCPercentFormatter f;
    EXPECT_EQ(f.format(), QStringLiteral("0%"));
    EXPECT_EQ(f.factor(), 100.0);
    EXPECT_EQ(f.minimum(), 0.0);
    EXPECT_EQ(f.maximum(), 1.0);

    EXPECT_EQ(f.stringForValue(0.25), QStringLiteral("25%"));
    EXPECT_EQ(f.stringForValue(1.0), QStringLiteral("100%"));
    EXPECT_EQ(f.stringForValue(0.004), QStringLiteral("0%"));

    struct Case {
        QString text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {QStringLiteral("50"), true, 0.5},   {QStringLiteral("50%"), true, 0.5},
        {QStringLiteral("0"), true, 0.0},    {QStringLiteral("100"), true, 1.0},
        {QStringLiteral("100.5"), false, 0}, {QStringLiteral("150%"), false, 0},
        {QStringLiteral("-1"), false, 0},    {QStringLiteral(""), false, 0},
    };
    for (const Case &c : cases) {
        double v = -7;
        EXPECT_EQ(f.getObjectValue(&v, c.text), c.ok) << c.text.toStdString();
        EXPECT_EQ(v, c.ok ? c.value : -7) << c.text.toStdString();
    }
}

TEST(NumberFormatterTest, AngleFormatter)
{
    CCAngleFormatter f;
    EXPECT_EQ(f.format(), QStringLiteral("0.0") + kDegree);
    EXPECT_EQ(f.factor(), 1.0);
    EXPECT_EQ(f.stringForValue(45), QStringLiteral("45.0") + kDegree);
    EXPECT_EQ(f.stringForValue(359.96), QStringLiteral("360.0") + kDegree);

    struct Case {
        QString text;
        double degrees;
    };
    const Case cases[] = {
        {QStringLiteral("-90"), 270},
        {QStringLiteral("370"), 10},
        {QStringLiteral("360"), 0},
        {QStringLiteral("720.5"), 0.5},
        {QStringLiteral("-0"), 0},
        {QStringLiteral("90") + kDegree, 90},
        {QStringLiteral("12.5 ") + kDegree, 12.5},
        {QStringLiteral("-1e-20"), 0}, // a hair below a full turn is no 360
    };
    for (const Case &c : cases) {
        double v = -1;
        ASSERT_TRUE(f.getObjectValue(&v, c.text)) << c.text.toStdString();
        EXPECT_NEAR(v, c.degrees, 1e-9) << c.text.toStdString();
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 360.0);
        EXPECT_FALSE(std::signbit(v)) << c.text.toStdString();
    }
    double v = -1;
    QString error;
    EXPECT_FALSE(f.getObjectValue(&v, QStringLiteral("ninety"), &error));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(error.isEmpty());
}
