#include "MeasurementUnits.h"

#include "NotificationCenter.h"
#include "UserDefaults.h"

#include <QDebug>
#include <QLocale>

namespace lw {

const double measurementUnitsConversionMatrix[cardUnitsCount][cardUnitsCount] = {
    {1.0, 0.03937007874015748, 2.834645669291339, 2.834645669291339, 0.1},
    {25.4, 1.0, 72.0, 72.0, 2.54},
    {0.35277777777777775, 0.013888888888888888, 1.0, 1.0, 0.035277777777777776},
    {0.35277777777777775, 0.013888888888888888, 1.0, 1.0, 0.035277777777777776},
    {10.0, 0.39370078740157477, 28.346456692913385, 28.346456692913385, 1.0},
};

namespace {

struct UnitNames {
    const char *longName;
    const char *shortName;
};

constexpr UnitNames nameOfMeasurementUnitsArray[cardUnitsCount] = {
    {"Millimeters", "mm"}, {"Inches", "in"},      {"Points", "pt"},
    {nullptr, nullptr},    {"Centimeters", "cm"},
};

constexpr stepperBleedsSizes stepperBleedsSizeVsMeasurementUnits[cardUnitsCount] = {
    {1.0f, 1.0f, 650.0f}, {0.125f, 0.125f, 59.0f}, {1.0f, 1.0f, 2000.0f},
    {0.0f, 0.0f, 0.0f},   {0.25f, 0.25f, 30.0f},
};

// Callers pass one of the five units; anything else is treated as points rather than read
// outside the tables.
int tableIndex(int units)
{
    if (isValidMeasurementUnit(units)) {
        return units;
    }
    qWarning("Unknown measurement unit %d, using points", units);
    return cardUnitsPoints;
}

} // namespace

bool isValidMeasurementUnit(int units)
{
    return units >= 0 && units < cardUnitsCount;
}

double SizeToSize(float length, cardUnits from, cardUnits to)
{
    return double(length) * measurementUnitsConversionMatrix[tableIndex(from)][tableIndex(to)];
}

double convertDotToMeasurementUnits(cardUnits units)
{
    return measurementUnitsConversionMatrix[cardUnitsPoints][tableIndex(units)];
}

QString nameOfMeasurementUnit(cardUnits units, bool shortName)
{
    if (!isValidMeasurementUnit(units)) {
        return {};
    }
    const UnitNames &names = nameOfMeasurementUnitsArray[units];
    const char *name = shortName ? names.shortName : names.longName;
    return name ? QString::fromLatin1(name) : QString();
}

stepperBleedsSizes stepperBleedsSize(cardUnits units)
{
    if (!isValidMeasurementUnit(units)) {
        return {};
    }
    return stepperBleedsSizeVsMeasurementUnits[units];
}

const QString MeasurementUnits::defaultsKey = QStringLiteral("FTMeasurementUnits");
const QString MeasurementUnits::changedNotificationName =
    QStringLiteral("MeasurementUnitsChangedNotify");

cardUnits MeasurementUnits::measurementUnits()
{
    const PropertyList stored = UserDefaults::shared().object(defaultsKey);
    switch (stored.type()) {
    case PropertyList::Type::Null:
        // No choice made yet: follow the system's measurement setting.
        return QLocale::system().measurementSystem() == QLocale::MetricSystem ? cardUnitsMillimeters
                                                                              : cardUnitsInches;
    case PropertyList::Type::Integer:
    case PropertyList::Type::Real:
    case PropertyList::Type::Boolean: {
        const qint64 units = stored.type() == PropertyList::Type::Boolean
                                 ? qint64(stored.toBool())
                                 : stored.toInteger(); // a real is truncated
        // A number outside the tables would index past them everywhere the unit is used.
        return isValidMeasurementUnit(int(units)) && units == int(units) ? cardUnits(units)
                                                                         : cardUnitsInches;
    }
    default:
        return cardUnitsInches;
    }
}

bool MeasurementUnits::setMeasurementUnits(int units)
{
    if (!isValidMeasurementUnit(units)) {
        qWarning("Refusing unknown measurement unit %d", units);
        return false;
    }
    UserDefaults::shared().setInteger(defaultsKey, units);
    NotificationCenter::shared().post(changedNotificationName, nullptr, QVariant(units));
    return true;
}

} // namespace lw
