// Measurement units: the conversion matrix (judged by GNU units), the name and bleed tables,
// the length formatter both ways, and formatters following the user's display unit.
#include "CCMeasurementUnitsFormatter.h"
#include "MeasurementUnits.h"
#include "NotificationCenter.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace lw;

namespace {

// GNU units names of our units; "point" differs between units versions, the PostScript point
// is what we mean.
const char *const kGnuUnitNames[cardUnitsCount] = {"mm", "inch", "postscriptpoint",
                                                   "postscriptpoint", "cm"};

bool nearlyEqual(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

// Starts each case from "no unit chosen", whatever an earlier case in this process stored.
class UnitsTest : public ::testing::Test
{
protected:
    void SetUp() override { UserDefaults::shared().remove(MeasurementUnits::defaultsKey); }
    void TearDown() override { UserDefaults::shared().remove(MeasurementUnits::defaultsKey); }
};

} // namespace

TEST_F(UnitsTest, ConversionMatrixAgreesWithGnuUnits)
{
    if (!lwtest::hasProgram(QStringLiteral("units"))) {
        GTEST_SKIP() << "GNU units is not installed";
    }
    for (int from = 0; from < cardUnitsCount; ++from) {
        for (int to = 0; to < cardUnitsCount; ++to) {
            const auto r =
                lwtest::run(QStringLiteral("units"),
                            {QStringLiteral("-t"), QStringLiteral("-d"), QStringLiteral("15"),
                             QStringLiteral("1 ") + QLatin1String(kGnuUnitNames[from]),
                             QLatin1String(kGnuUnitNames[to])});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            bool ok = false;
            const double judged = QString::fromLatin1(r.out).trimmed().toDouble(&ok);
            ASSERT_TRUE(ok) << r.out.constData();
            const double ours = SizeToSize(1.0f, cardUnits(from), cardUnits(to));
            EXPECT_TRUE(nearlyEqual(ours, judged, 1e-13))
                << from << " -> " << to << ": ours " << ours << ", GNU units " << judged;
            EXPECT_EQ(ours, measurementUnitsConversionMatrix[from][to]);
        }
    }
}

TEST_F(UnitsTest, ConversionEdgeCases)
{
    struct Case {
        float length;
        cardUnits from, to;
        double expected;
    };
    const Case cases[] = {
        {1.0f, cardUnitsMillimeters, cardUnitsPoints, 2.834645669291339},
        {0.125f, cardUnitsInches, cardUnitsPointsWithoutName, 9.0},
        {72.0f, cardUnitsPoints, cardUnitsCentimeters, 2.54},
        {1.0f, cardUnitsMillimeters, cardUnitsCentimeters, 0.1},
        {1.0f, cardUnitsCentimeters, cardUnitsMillimeters, 10.0},
        {0.1f, cardUnitsInches, cardUnitsPoints, double(0.1f) * 72.0}, // widened, not 7.2
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(nearlyEqual(SizeToSize(c.length, c.from, c.to), c.expected, 1e-15))
            << c.length << " " << c.from << " -> " << c.to;
    }
    EXPECT_EQ(convertDotToMeasurementUnits(cardUnitsInches), 1.0 / 72.0);
    EXPECT_EQ(convertDotToMeasurementUnits(cardUnitsPointsWithoutName), 1.0);
    EXPECT_TRUE(nearlyEqual(convertDotToMeasurementUnits(cardUnitsMillimeters), 25.4 / 72, 1e-15));

    // A unit outside the tables counts as points instead of reading past them.
    EXPECT_EQ(SizeToSize(1.0f, cardUnits(7), cardUnitsPoints), 1.0);
    EXPECT_EQ(convertDotToMeasurementUnits(cardUnits(-1)), 1.0);
}

TEST_F(UnitsTest, NamesAndBleedTables)
{
    struct Row {
        cardUnits units;
        const char *longName; // nullptr: none
        const char *shortName;
        stepperBleedsSizes bleeds;
    };
    const Row rows[] = {
        {cardUnitsMillimeters, "Millimeters", "mm", {1.0f, 1.0f, 650.0f}},
        {cardUnitsInches, "Inches", "in", {0.125f, 0.125f, 59.0f}},
        {cardUnitsPoints, "Points", "pt", {1.0f, 1.0f, 2000.0f}},
        {cardUnitsPointsWithoutName, nullptr, nullptr, {0.0f, 0.0f, 0.0f}},
        {cardUnitsCentimeters, "Centimeters", "cm", {0.25f, 0.25f, 30.0f}},
        {cardUnits(5), nullptr, nullptr, {0.0f, 0.0f, 0.0f}},
        {cardUnits(-3), nullptr, nullptr, {0.0f, 0.0f, 0.0f}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.units));
        EXPECT_EQ(nameOfMeasurementUnit(r.units, false),
                  r.longName ? QString::fromLatin1(r.longName) : QString());
        EXPECT_EQ(nameOfMeasurementUnit(r.units, true),
                  r.shortName ? QString::fromLatin1(r.shortName) : QString());
        EXPECT_EQ(nameOfMeasurementUnit(r.units, true).isNull(), r.shortName == nullptr);
        const stepperBleedsSizes b = stepperBleedsSize(r.units);
        EXPECT_EQ(b.increment, r.bleeds.increment);
        EXPECT_EQ(b.minimum, r.bleeds.minimum);
        EXPECT_EQ(b.maximum, r.bleeds.maximum);
    }
}

TEST_F(UnitsTest, FormatterShowsPointsInItsUnit)
{
    struct Case {
        cardUnits units;
        double points;
        QString text;
    };
    const Case cases[] = {
        {cardUnitsMillimeters, 72.0, QStringLiteral("25.4 mm")},
        {cardUnitsInches, 72.0, QStringLiteral("1.000 in")},
        {cardUnitsPoints, 72.0, QStringLiteral("72.0 pt")},
        {cardUnitsCentimeters, 72.0, QStringLiteral("2.54 cm")},
        {cardUnitsPointsWithoutName, 72.0, QStringLiteral("72.0")},
        {cardUnitsMillimeters, -36.0, QStringLiteral("-12.7 mm")},
        {cardUnitsInches, 0.0, QStringLiteral("0.000 in")},
        {cardUnitsInches, 9.0, QStringLiteral("0.125 in")},
        {cardUnitsMillimeters, 841.8897637795276, QStringLiteral("297.0 mm")}, // A4 height
    };
    for (const Case &c : cases) {
        CCMeasurementUnitsFormatter f(c.units);
        EXPECT_EQ(f.stringForValue(c.points), c.text) << int(c.units);
        EXPECT_EQ(f.stringForObjectValue(QVariant(c.points)), c.text) << int(c.units);
    }
    CCMeasurementUnitsFormatter cm(cardUnitsCentimeters);
    EXPECT_EQ(cm.format(), QStringLiteral("0.00 cm"));
    EXPECT_EQ(cm.factor(), SizeToSize(1.0f, cardUnitsPointsWithoutName, cardUnitsCentimeters));
    EXPECT_TRUE(cm.stringForObjectValue(QVariant(QStringLiteral("72"))).isNull());
}

TEST_F(UnitsTest, FormatterParsesTypedLengthsIntoPoints)
{
    struct Good {
        cardUnits units;
        QString text;
        double points;
    };
    const Good good[] = {
        {cardUnitsInches, QStringLiteral("1"), 72.0},
        {cardUnitsInches, QStringLiteral("1 in"), 72.0},
        {cardUnitsInches, QStringLiteral("0.125in"), 9.0},
        {cardUnitsMillimeters, QStringLiteral("25.4 mm"), 72.0},
        {cardUnitsMillimeters, QStringLiteral("  10 MM "), 72.0 / 25.4 * 10},
        {cardUnitsCentimeters, QStringLiteral("2.54cm"), 72.0},
        {cardUnitsPoints, QStringLiteral("-5 pt"), -5.0},
        {cardUnitsPointsWithoutName, QStringLiteral("12"), 12.0},
        // Another unit's name: taken in that unit.
        {cardUnitsMillimeters, QStringLiteral("12 in"), 864.0},
        {cardUnitsInches, QStringLiteral("5 mm"), 72.0 / 25.4 * 5},
        {cardUnitsCentimeters, QStringLiteral("12 pt"), 12.0},
        {cardUnitsPointsWithoutName, QStringLiteral("1 in"), 72.0},
    };
    for (const Good &g : good) {
        CCMeasurementUnitsFormatter f(g.units);
        double points = -1;
        QString error;
        ASSERT_TRUE(f.getObjectValue(&points, g.text, &error)) << g.text.toStdString();
        EXPECT_TRUE(nearlyEqual(points, g.points, 1e-12)) << g.text.toStdString() << " " << points;
        // What the field shows reads back as the same length.
        double again = -1;
        ASSERT_TRUE(f.getObjectValue(&again, f.stringForValue(points)));
        EXPECT_EQ(f.stringForValue(again), f.stringForValue(points));
    }

    struct Bad {
        cardUnits units;
        QString text;
    };
    const Bad bad[] = {
        {cardUnitsMillimeters, QString()},
        {cardUnitsMillimeters, QStringLiteral("   ")},
        {cardUnitsMillimeters, QStringLiteral("abc")},
        {cardUnitsMillimeters, QStringLiteral("12 in wide")},
        {cardUnitsMillimeters, QStringLiteral("in")},
        {cardUnitsInches, QStringLiteral("1.2.3")},
        {cardUnitsPoints, QStringLiteral("mm")},
    };
    for (const Bad &b : bad) {
        CCMeasurementUnitsFormatter f(b.units);
        double points = -1;
        QString error;
        EXPECT_FALSE(f.getObjectValue(&points, b.text, &error)) << b.text.toStdString();
        EXPECT_EQ(points, -1) << "the value must stay untouched";
        EXPECT_FALSE(error.isEmpty()) << b.text.toStdString();
    }
}

TEST_F(UnitsTest, LimitsStayInPointsWhenTheUnitChanges)
{
    // A bleed field: 0 to 72 points, whatever unit shows them.
    CCMeasurementUnitsFormatter f(cardUnitsMillimeters);
    f.setMinimum(0.0);
    f.setMaximum(72.0);
    double v = -1;
    EXPECT_TRUE(f.getObjectValue(&v, QStringLiteral("25.4")));
    EXPECT_DOUBLE_EQ(v, 72.0);
    QString error;
    EXPECT_FALSE(f.getObjectValue(&v, QStringLiteral("25.5"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("25.4 mm"))) << error.toStdString();
    EXPECT_FALSE(f.getObjectValue(&v, QStringLiteral("-0.1")));

    f.changeMeasuremetUnits(cardUnitsInches);
    EXPECT_TRUE(f.getObjectValue(&v, QStringLiteral("1 in")));
    EXPECT_DOUBLE_EQ(v, 72.0);
    EXPECT_FALSE(f.getObjectValue(&v, QStringLiteral("1.01")));
    EXPECT_EQ(f.minimum(), 0.0);
    EXPECT_EQ(f.maximum(), 72.0);
}

TEST_F(UnitsTest, StoredDisplayUnit)
{
    auto &defaults = UserDefaults::shared();

    // Nothing stored: millimetres or inches from the system's setting, and nothing written.
    const cardUnits fromSystem = MeasurementUnits::measurementUnits();
    EXPECT_TRUE(fromSystem == cardUnitsMillimeters || fromSystem == cardUnitsInches);
    EXPECT_FALSE(defaults.contains(MeasurementUnits::defaultsKey));

    struct Case {
        PropertyList stored;
        cardUnits expected;
    };
    const Case cases[] = {
        {PropertyList::integer(4), cardUnitsCentimeters},
        {PropertyList::integer(0), cardUnitsMillimeters},
        {PropertyList::real(2.0), cardUnitsPoints},
        {PropertyList::string(QStringLiteral("4")), cardUnitsInches}, // not a number
        {PropertyList::integer(9), cardUnitsInches},                  // no such unit
        {PropertyList::integer(-1), cardUnitsInches},
        {PropertyList::integer(4294967296 + 2), cardUnitsInches},
    };
    for (const Case &c : cases) {
        defaults.setObject(MeasurementUnits::defaultsKey, c.stored);
        EXPECT_EQ(MeasurementUnits::measurementUnits(), c.expected) << c.stored.toXml().constData();
    }
}

TEST_F(UnitsTest, ChangingTheUnitStoresAndAnnounces)
{
    QList<QVariant> posted;
    int owner = 0;
    NotificationCenter::shared().addObserver(&owner, MeasurementUnits::changedNotificationName,
                                             nullptr,
                                             [&](const Notification &n) { posted << n.object; });

    EXPECT_TRUE(MeasurementUnits::setMeasurementUnits(cardUnitsCentimeters));
    EXPECT_EQ(MeasurementUnits::measurementUnits(), cardUnitsCentimeters);
    EXPECT_EQ(UserDefaults::shared().object(MeasurementUnits::defaultsKey),
              PropertyList::integer(4));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).toInt(), 4);

    // No such unit: refused, nothing stored, nothing announced.
    EXPECT_FALSE(MeasurementUnits::setMeasurementUnits(5));
    EXPECT_FALSE(MeasurementUnits::setMeasurementUnits(-1));
    EXPECT_EQ(MeasurementUnits::measurementUnits(), cardUnitsCentimeters);
    EXPECT_EQ(posted.size(), 1);

    NotificationCenter::shared().removeObserversOwnedBy(&owner);
}

TEST_F(UnitsTest, ControlFormattersFollowTheDisplayUnit)
{
    MeasurementUnits::setMeasurementUnits(cardUnitsMillimeters);

    auto control = std::make_unique<QObject>();
    CCMeasurementUnitsFormatter *following =
        CCMeasurementUnitsFormatter::setFormatterForControl(control.get());
    ASSERT_EQ(following->parent(), control.get());
    EXPECT_TRUE(following->followsMeasurementUnits());
    int redraws = 0;
    QObject::connect(following, &CCNumberFormatter::formatChanged, [&] { ++redraws; });

    CCMeasurementUnitsFormatter fixed(cardUnitsMillimeters);
    CCMeasurementUnitsFormatter current; // takes the unit once, then keeps it
    EXPECT_EQ(current.units(), cardUnitsMillimeters);

    EXPECT_EQ(following->stringForValue(72.0), QStringLiteral("25.4 mm"));
    MeasurementUnits::setMeasurementUnits(cardUnitsCentimeters);
    EXPECT_EQ(following->stringForValue(72.0), QStringLiteral("2.54 cm"));
    EXPECT_EQ(redraws, 1) << "one redraw per change";
    double v = 0;
    ASSERT_TRUE(following->getObjectValue(&v, QStringLiteral("2.54")));
    EXPECT_DOUBLE_EQ(v, 72.0);

    MeasurementUnits::setMeasurementUnits(cardUnitsInches);
    EXPECT_EQ(following->stringForValue(72.0), QStringLiteral("1.000 in"));
    EXPECT_EQ(redraws, 2);

    EXPECT_EQ(fixed.stringForValue(72.0), QStringLiteral("25.4 mm"));
    EXPECT_EQ(current.stringForValue(72.0), QStringLiteral("25.4 mm"));

    // A notice whose object is no unit changes nothing.
    NotificationCenter::shared().post(MeasurementUnits::changedNotificationName, nullptr,
                                      QVariant(QStringLiteral("inches")));
    NotificationCenter::shared().post(MeasurementUnits::changedNotificationName, nullptr,
                                      QVariant(17));
    EXPECT_EQ(following->stringForValue(72.0), QStringLiteral("1.000 in"));
    EXPECT_EQ(redraws, 2);

    // The control owns the formatter; once both are gone, changes reach nobody.
    control.reset();
    MeasurementUnits::setMeasurementUnits(cardUnitsPoints);
    EXPECT_EQ(redraws, 2);
}
