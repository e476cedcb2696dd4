#pragma once
// Measurement units of lengths shown to the user. The model holds every length in points
// (1/72 inch); these tables convert between points and the display units and name them.
// `MeasurementUnits` keeps the user's current display unit in the settings and announces
// changes, so that length formatters can follow it.

#include <QString>

namespace lw {

// The display units; the value indexes every table below.
enum cardUnits : int {
    cardUnitsMillimeters = 0,
    cardUnitsInches = 1,
    cardUnitsPoints = 2,
    cardUnitsPointsWithoutName = 3, // converts like points, has no names
    cardUnitsCentimeters = 4,
};

inline constexpr int cardUnitsCount = 5;

// measurementUnitsConversionMatrix[from][to] = size(from) / size(to).
extern const double measurementUnitsConversionMatrix[cardUnitsCount][cardUnitsCount];

// True for the five units the tables hold.
bool isValidMeasurementUnit(int units);

// `length` (in `from`) expressed in `to`. An unknown unit counts as points.
double SizeToSize(float length, cardUnits from, cardUnits to);

// The factor that turns points into `units` (the matrix entry points -> units).
double convertDotToMeasurementUnits(cardUnits units);

// "mm", "in", "pt", "cm" (short) or "Millimeters", … (long); a null string for unit 3 and for
// an unknown unit. Callers that show a name translate it themselves.
QString nameOfMeasurementUnit(cardUnits units, bool shortName);

// Settings of a bleed-size stepper in the unit's own measure: the step, the smallest bleed and
// the largest bleed. Unit 3 (and an unknown unit) answers zeros.
struct stepperBleedsSizes {
    float increment = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
};
stepperBleedsSizes stepperBleedsSize(cardUnits units);

// The user's display unit. Stored under "FTMeasurementUnits" in `lw::UserDefaults::shared()`;
// a change is posted on `lw::NotificationCenter::shared()` as "MeasurementUnitsChangedNotify"
// with the unit (an int) as the notice's object.
class MeasurementUnits
{
public:
    static const QString defaultsKey;             // "FTMeasurementUnits"
    static const QString changedNotificationName; // "MeasurementUnitsChangedNotify"

    // The stored unit when it is a number naming a unit, inches when something else is stored,
    // and without a stored value millimetres for a metric system locale, inches otherwise.
    // Reading never stores anything.
    static cardUnits measurementUnits();
    // Stores the unit and posts the change notice; answers false (and changes nothing) for a
    // value that names no unit.
    static bool setMeasurementUnits(int units);

    MeasurementUnits() = delete;
};

} // namespace lw
