#include "CCAngleFormatter.h"

#include "FTGeometry.h"

namespace lw {

CCAngleFormatter::CCAngleFormatter(QObject *parent) : CCNumberFormatter(parent)
{
    setFormat(QStringLiteral("0.0") + QChar(0x00B0));
}

bool CCAngleFormatter::getObjectValue(double *value, const QString &string,
                                      QString *errorDescription) const
{
    double degrees = 0.0;
    if (!CCNumberFormatter::getObjectValue(&degrees, string, errorDescription)) {
        return false;
    }
    if (value) {
        *value = FTNormalizeMathAngle(degrees / 180.0 * kFTPi) / kFTPi * 180.0;
    }
    return true;
}

} // namespace lw
