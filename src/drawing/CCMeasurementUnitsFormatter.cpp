#include "CCMeasurementUnitsFormatter.h"

#include "NotificationCenter.h"

#include <QDebug>
#include <QLocale>

#include <cmath>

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

bool CCMeasurementUnitsFormatter::getObjectValue(double *value, const QString &string,
                                                 QString *errorDescription) const
{
    const QString text = string.trimmed();
    for (const cardUnits other : {cardUnitsMillimeters, cardUnitsInches, cardUnitsPoints,
                                  cardUnitsCentimeters}) {
        const QString name = nameOfMeasurementUnit(other, true);
        if (other == m_units || name.isEmpty() ||
            !text.endsWith(name, Qt::CaseInsensitive)) {
            continue;
        }
        const QString digits = text.left(text.size() - name.size()).trimmed();
        QLocale loc = locale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        bool ok = false;
        double number = loc.toDouble(digits, &ok);
        if (!ok) {
            number = digits.toDouble(&ok); // "2.5 in" also where the comma is the separator
        }
        if (!ok || !std::isfinite(number)) {
            break; // the plain parser says what is wrong
        }
        // In the shown unit, so the limits and messages stay the shown unit's.
        const double shown =
            number * measurementUnitsConversionMatrix[other][m_units == cardUnitsPointsWithoutName
                                                                 ? cardUnitsPoints
                                                                 : m_units];
        return CCNumberFormatter::getObjectValue(value, loc.toString(shown, 'g', 15),
                                                 errorDescription);
    }
    return CCNumberFormatter::getObjectValue(value, string, errorDescription);
}

} // namespace lw
