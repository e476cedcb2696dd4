#pragma once
// Shows an angle in degrees with one decimal and the degree sign ("90.0°"). A typed angle is
// brought into [0, 360) before it is stored, so -90 is stored as 270 and 370 as 10. Values are
// degrees on both sides (the binding converts to and from the model's radians). Owned by its
// creator (or its QObject parent).

#include "CCNumberFormatter.h"

namespace lw {

class CCAngleFormatter : public CCNumberFormatter
{
    Q_OBJECT
public:
    explicit CCAngleFormatter(QObject *parent = nullptr);

    bool getObjectValue(double *value, const QString &string,
                        QString *errorDescription = nullptr) const override;
};

} // namespace lw
