#include "LayoutValues.h"

#include "FTStringHelpers.h"

namespace lw {

float toFloat(double v)
{
    volatile float f = static_cast<float>(v);
    return f;
}

double plistNumber(const PropertyList &v)
{
    switch (v.type()) {
    case PropertyList::Type::Integer:
    case PropertyList::Type::Real:
        return v.toReal();
    case PropertyList::Type::Boolean:
        return v.toBool() ? 1.0 : 0.0;
    case PropertyList::Type::String:
        return GetFloatFromCFString(v.toString());
    default:
        return 0.0;
    }
}

bool plistBool(const PropertyList &v)
{
    if (v.type() == PropertyList::Type::String) {
        const QString s = v.toString().trimmed();
        if (s.compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0 ||
            s.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        return GetFloatFromCFString(s) != 0.0f;
    }
    return plistNumber(v) != 0.0;
}

} // namespace lw
