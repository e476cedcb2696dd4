#include "CCPercentFormatter.h"

namespace lw {

CCPercentFormatter::CCPercentFormatter(QObject *parent) : CCNumberFormatter(parent)
{
    setFormat(QStringLiteral("0%"));
    setFactor(100.0);
    setMinimum(0.0);
    setMaximum(1.0);
}

} // namespace lw
