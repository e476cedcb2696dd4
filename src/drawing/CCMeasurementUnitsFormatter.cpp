#include "CCMeasurementUnitsFormatter.h"

#include "NotificationCenter.h"

#include <QDebug>

namespace lw {

CCMeasurementUnitsFormatter::CCMeasurementUnitsFormatter()
    : CCMeasurementUnitsFormatter(MeasurementUnits::measurementUnits())
{
}

CCMeasurementUnitsFormatter::CCMeasurementUnitsFormatter(cardUnits units)
{
    changeMeasuremetUnits(units);
}

CCMeasurementUnitsFormatter::CCMeasurementUnitsFormatter(QObject *control)
    : CCNumberFormatter(control), m_follows(true)
{
    changeMeasuremetUnits(MeasurementUnits::measurementUnits());
    NotificationCenter::shared().addObserver(this, MeasurementUnits::changedNotificationName,
                                             nullptr, [this](const Notification &n) {
                                                 bool ok = false;
                                                 const int units = n.object.toInt(&ok);
                                                 if (ok) {
                                                     changeMeasuremetUnits(units);
                                                 }
                                             });
}

CCMeasurementUnitsFormatter::~CCMeasurementUnitsFormatter()
{
    if (m_follows) {
        NotificationCenter::shared().removeObserversOwnedBy(this);
    }
}

CCMeasurementUnitsFormatter *CCMeasurementUnitsFormatter::setFormatterForControl(QObject *control)
{
    return new CCMeasurementUnitsFormatter(control);
}

void CCMeasurementUnitsFormatter::changeMeasuremetUnits(int units)
{
    if (!isValidMeasurementUnit(units)) {
        qWarning("CCMeasurementUnitsFormatter: ignoring unknown unit %d", units);
        return;
    }
    const auto u = cardUnits(units);
    QString pattern;
    switch (u) {
    case cardUnitsInches:
        pattern = QStringLiteral("0.000");
        break;
    case cardUnitsCentimeters:
        pattern = QStringLiteral("0.00");
        break;
    default:
        pattern = QStringLiteral("0.0");
        break;
    }
    // The unit without a name shows the bare number.
    const QString name = nameOfMeasurementUnit(u, true);
    if (!name.isEmpty()) {
        pattern += u' ' + name;
    }

    ChangeBatch batch(this);
    m_units = u;
    setFormat(pattern);
    setFactor(SizeToSize(1.0f, cardUnitsPointsWithoutName, u));
}

} // namespace lw
