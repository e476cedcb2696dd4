#pragma once
// The formatter of every length field: the model's value is in points, the text shows it in a
// display unit with the unit's short name ("25.4 mm", "1.000 in", "2.54 cm"), and a typed
// number (with or without the name, or with another unit's name) goes back to points. A formatter made for a control
// follows the user's display unit ("MeasurementUnitsChangedNotify") for its whole life and
// emits formatChanged() so the control redraws; the control is its QObject parent and owns it.
// Other formatters keep their unit until changeMeasuremetUnits() is called.

#include "CCNumberFormatter.h"
#include "MeasurementUnits.h"

namespace lw {

class CCMeasurementUnitsFormatter : public CCNumberFormatter
{
    Q_OBJECT
public:
    // Fixed to the user's current display unit.
    CCMeasurementUnitsFormatter();
    // Fixed to `units`.
    explicit CCMeasurementUnitsFormatter(cardUnits units);
    // Follows the display unit; `control` (may be null) becomes the parent and owner.
    explicit CCMeasurementUnitsFormatter(QObject *control);
    // A bare 0 would silently pick the control form; say which one is meant.
    explicit CCMeasurementUnitsFormatter(int) = delete;
    ~CCMeasurementUnitsFormatter() override;

    // Makes a following formatter owned by `control`. The widget side connects formatChanged()
    // to its redisplay.
    static CCMeasurementUnitsFormatter *setFormatterForControl(QObject *control);

    cardUnits units() const { return m_units; }
    bool followsMeasurementUnits() const { return m_follows; }

    // Number pattern by unit ("0.000" inches, "0.00" centimetres, "0.0" otherwise), a blank and
    // the short name; the factor is display units per point. An unknown unit is ignored.
    void changeMeasuremetUnits(int units);

    // Also takes a number followed by another unit's short name ("2 in" while millimetres are
    // shown) and converts it; limits apply to the converted value.
    bool getObjectValue(double *value, const QString &string,
                        QString *errorDescription = nullptr) const override;

private:
    cardUnits m_units = cardUnitsPoints;
    bool m_follows = false;
};

} // namespace lw
