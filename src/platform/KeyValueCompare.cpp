#include "KeyValueCompare.h"

#include "KeyValueMarker.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

bool isInteger(const QVariant &v)
{
    const int id = v.metaType().id();
    return isNumericVariant(v) && id != QMetaType::Float && id != QMetaType::Double;
}

__int128 wideInteger(const QVariant &v)
{
    const int id = v.metaType().id();
    if (id == QMetaType::ULongLong || id == QMetaType::ULong || id == QMetaType::UInt) {
        return static_cast<__int128>(v.toULongLong());
    }
    return static_cast<__int128>(v.toLongLong());
}

} // namespace

bool isNumericVariant(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool keyValueDoublesEqual(double a, double b)
{
    if (a == b) {
        return true; // also equal infinities
    }
    if (std::isnan(a) || std::isnan(b)) {
        return false;
    }
    const double scale = std::max({std::fabs(a), std::fabs(b), 1.0});
    return std::fabs(a - b) <= 1e-8 * scale;
}

bool keyValuesEqual(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid()) {
        return a.isValid() == b.isValid();
    }
    if (isKeyValueMarker(a) || isKeyValueMarker(b)) {
        return keyValueMarker(a) == keyValueMarker(b);
    }
    if (isNumericVariant(a) && isNumericVariant(b)) {
        if (isInteger(a) && isInteger(b)) {
            // Exact for large integers, which doubles would round.
            return wideInteger(a) == wideInteger(b);
        }
        return keyValueDoublesEqual(a.toDouble(), b.toDouble());
    }
    if (a.metaType().id() == QMetaType::QVariantList &&
        b.metaType().id() == QMetaType::QVariantList) {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        if (la.size() != lb.size()) {
            return false;
        }
        for (qsizetype i = 0; i < la.size(); ++i) {
            if (!keyValuesEqual(la[i], lb[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.metaType().id() == QMetaType::QVariantMap &&
        b.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size()) {
            return false;
        }
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            const auto other = mb.constFind(it.key());
            if (other == mb.cend() || !keyValuesEqual(it.value(), other.value())) {
                return false;
            }
        }
        return true;
    }
    // QVariant would convert ("1" equals 1); values of different kinds never match here.
    return a.metaType() == b.metaType() && a == b;
}

} // namespace lw
