// The value side of PropertyList: construction, access, equality and the QVariant bridge.
// The readers and writers live in PropertyListXml.cpp and PropertyListBinary.cpp.
#include "PropertyList.h"

#include "PropertyListData.h"

#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lw {

static_assert(sizeof(PropertyListData) <= 120, "a node should stay in the smallest size classes");

namespace {

const QString UidKey = QStringLiteral("CF$UID");

// Every Null value shares one node, so default-constructed values (placeholders, answers for
// missing keys) allocate nothing.
const QSharedDataPointer<PropertyListData> &sharedNull()
{
    static const QSharedDataPointer<PropertyListData> null(new PropertyListData);
    return null;
}

} // namespace

PropertyList::PropertyList() : d(sharedNull()) {}
PropertyList::PropertyList(PropertyListData *node) : d(node) {}
PropertyList::PropertyList(const PropertyList &) = default;
PropertyList::PropertyList(PropertyList &&) noexcept = default;
PropertyList &PropertyList::operator=(const PropertyList &) = default;
PropertyList &PropertyList::operator=(PropertyList &&) noexcept = default;
PropertyList::~PropertyList() = default;

PropertyList PropertyList::string(const QString &s)
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::String;
    p.d->string = s;
    return p;
}

PropertyList PropertyList::integer(qint64 v)
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::Integer;
    p.d->integer = v;
    return p;
}

PropertyList PropertyList::unsignedInteger(quint64 v)
{
    PropertyList p = integer(static_cast<qint64>(v));
    p.d->isUnsigned = v > static_cast<quint64>(std::numeric_limits<qint64>::max());
    return p;
}

PropertyList PropertyList::real(double v)
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::Real;
    p.d->real = v;
    return p;
}

PropertyList PropertyList::boolean(bool v)
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::Boolean;
    p.d->boolean = v;
    return p;
}

PropertyList PropertyList::date(const QDateTime &v)
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::Date;
    p.d->dateValid = v.isValid();
    p.d->dateMs = v.isValid() ? v.toMSecsSinceEpoch() : 0;
    return p;
}

PropertyList PropertyList::data(const QByteArray &v)
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::Data;
    p.d->bytes = v;
    return p;
}

PropertyList PropertyList::array(const QList<PropertyList> &items)
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::Array;
    p.d->values = items;
    return p;
}

PropertyList PropertyList::dictionary()
{
    PropertyList p(new PropertyListData);
    p.d->type = Type::Dictionary;
    return p;
}

PropertyList PropertyList::uid(qint64 v)
{
    // Keyed archives hold many references: they share one key list.
    static const QStringList uidKeys{UidKey};
    PropertyList p = dictionary();
    p.d->keys = uidKeys;
    p.d->values = QList<PropertyList>{integer(v)};
    return p;
}

bool PropertyList::isUid() const
{
    return d->type == Type::Dictionary && d->keys.size() == 1 && d->keys.front() == UidKey &&
           d->values.front().type() == Type::Integer && !d->values.front().isUnsigned() &&
           d->values.front().toInteger() >= 0;
}

PropertyList::Type PropertyList::type() const
{
    return d->type;
}

QString PropertyList::toString() const
{
    return d->type == Type::String ? d->string : QString();
}

qint64 PropertyList::toInteger() const
{
    switch (d->type) {
    case Type::Integer:
        return d->isUnsigned ? std::numeric_limits<qint64>::max() : d->integer;
    case Type::Boolean:
        return d->boolean ? 1 : 0;
    case Type::Real: {
        const double r = d->real;
        if (std::isnan(r)) {
            return 0;
        }
        // Saturate instead of the undefined conversion of an out-of-range double.
        if (r >= 9223372036854775807.0) {
            return std::numeric_limits<qint64>::max();
        }
        if (r <= -9223372036854775808.0) {
            return std::numeric_limits<qint64>::min();
        }
        return static_cast<qint64>(r);
    }
    default:
        return 0;
    }
}

quint64 PropertyList::toUnsigned() const
{
    if (d->type == Type::Integer) {
        return d->isUnsigned || d->integer >= 0 ? d->unsignedValue() : 0;
    }
    const qint64 v = toInteger();
    return v > 0 ? static_cast<quint64>(v) : 0;
}

bool PropertyList::isUnsigned() const
{
    return d->type == Type::Integer && d->isUnsigned;
}

double PropertyList::toReal() const
{
    switch (d->type) {
    case Type::Real:
        return d->real;
    case Type::Integer:
        return d->isUnsigned ? static_cast<double>(d->unsignedValue())
                             : static_cast<double>(d->integer);
    case Type::Boolean:
        return d->boolean ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool PropertyList::toBool() const
{
    switch (d->type) {
    case Type::Boolean:
        return d->boolean;
    case Type::Integer:
        return d->integer != 0;
    case Type::Real:
        return d->real != 0.0;
    default:
        return false;
    }
}

QDateTime PropertyList::toDate() const
{
    if (d->type != Type::Date || !d->dateValid) {
        return QDateTime();
    }
    return QDateTime::fromMSecsSinceEpoch(d->dateMs, Qt::UTC);
}

QByteArray PropertyList::toData() const
{
    return d->type == Type::Data ? d->bytes : QByteArray();
}

qsizetype PropertyList::size() const
{
    return d->type == Type::Array || d->type == Type::Dictionary ? d->values.size() : 0;
}

PropertyList PropertyList::at(qsizetype i) const
{
    if (d->type != Type::Array || i < 0 || i >= d->values.size()) {
        return {};
    }
    return d->values.at(i);
}

QList<PropertyList> PropertyList::items() const
{
    return d->type == Type::Array ? d->values : QList<PropertyList>();
}

void PropertyList::append(const PropertyList &v)
{
    if (d->type == Type::Null) {
        d->type = Type::Array;
    }
    if (d->type == Type::Array) {
        d->values.append(v);
    }
}

bool PropertyList::contains(const QString &key) const
{
    return d->type == Type::Dictionary && d->indexOf(key) >= 0;
}

PropertyList PropertyList::value(const QString &key) const
{
    if (d->type != Type::Dictionary) {
        return {};
    }
    const qsizetype i = d->indexOf(key);
    return i >= 0 ? d->values.at(i) : PropertyList();
}

void PropertyList::insert(const QString &key, const PropertyList &v)
{
    if (d->type == Type::Null) {
        d->type = Type::Dictionary;
    }
    if (d->type != Type::Dictionary) {
        return;
    }
    const qsizetype i = d->indexOf(key);
    if (i >= 0) {
        d->values[i] = v;
        return;
    }
    d->keys.append(key);
    d->values.append(v);
    if (d->keys.size() == PropertyListData::IndexThreshold + 1) {
        d->rebuildIndex();
    } else if (d->keys.size() > PropertyListData::IndexThreshold) {
        d->index.insert(key, d->keys.size() - 1);
    }
}

void PropertyList::remove(const QString &key)
{
    if (d->type != Type::Dictionary) {
        return;
    }
    const qsizetype i = d->indexOf(key);
    if (i < 0) {
        return;
    }
    d->keys.removeAt(i);
    d->values.removeAt(i);
    d->rebuildIndex();
}

QStringList PropertyList::keys() const
{
    return d->type == Type::Dictionary ? d->keys : QStringList();
}

bool PropertyList::operator==(const PropertyList &other) const
{
    // Shared nodes are equal without a walk; this also keeps comparing shared subtrees cheap.
    if (d == other.d) {
        return true;
    }
    if (d->type != other.d->type) {
        return false;
    }
    switch (d->type) {
    case Type::Null:
        return true;
    case Type::String:
        return d->string == other.d->string;
    case Type::Integer:
        return d->integer == other.d->integer && d->isUnsigned == other.d->isUnsigned;
    case Type::Real:
        // NaN equals NaN here, so that a value read back from its own output compares equal.
        return d->real == other.d->real || (std::isnan(d->real) && std::isnan(other.d->real));
    case Type::Boolean:
        return d->boolean == other.d->boolean;
    case Type::Date:
        return d->dateValid == other.d->dateValid &&
               (!d->dateValid || d->dateMs == other.d->dateMs);
    case Type::Data:
        return d->bytes == other.d->bytes;
    case Type::Array:
        return d->values == other.d->values;
    case Type::Dictionary: {
        if (d->keys.size() != other.d->keys.size()) {
            return false;
        }
        for (qsizetype i = 0; i < d->keys.size(); ++i) {
            const qsizetype j = other.d->indexOf(d->keys.at(i));
            if (j < 0 || d->values.at(i) != other.d->values.at(j)) {
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

QVariant PropertyList::toVariant() const
{
    switch (d->type) {
    case Type::Null:
        return {};
    case Type::String:
        return d->string;
    case Type::Integer:
        if (d->isUnsigned) {
            return QVariant::fromValue<qulonglong>(d->unsignedValue());
        }
        return QVariant::fromValue<qlonglong>(d->integer);
    case Type::Real:
        return d->real;
    case Type::Boolean:
        return d->boolean;
    case Type::Date:
        return toDate();
    case Type::Data:
        return d->bytes;
    case Type::Array: {
        QVariantList list;
        list.reserve(d->values.size());
        for (const PropertyList &v : d->values) {
            list.append(v.toVariant());
        }
        return list;
    }
    case Type::Dictionary: {
        QVariantMap map;
        for (qsizetype i = 0; i < d->keys.size(); ++i) {
            map.insert(d->keys.at(i), d->values.at(i).toVariant());
        }
        return map;
    }
    }
    return {};
}

PropertyList PropertyList::fromVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return integer(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return unsignedInteger(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return real(v.toDouble());
    case QMetaType::QString:
        return string(v.toString());
    case QMetaType::QByteArray:
        return data(v.toByteArray());
    case QMetaType::QDateTime:
        return date(v.toDateTime());
    case QMetaType::QVariantMap: {
        PropertyList dict = dictionary();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            dict.insert(it.key(), fromVariant(it.value()));
        }
        return dict;
    }
    case QMetaType::QVariantHash: {
        // A hash has no order of its own; sorted keys keep the output stable between runs.
        const QVariantHash hash = v.toHash();
        QStringList keys = hash.keys();
        std::sort(keys.begin(), keys.end());
        PropertyList dict = dictionary();
        for (const QString &k : keys) {
            dict.insert(k, fromVariant(hash.value(k)));
        }
        return dict;
    }
    case QMetaType::QVariantList: {
        PropertyList list = array();
        for (const QVariant &item : v.toList()) {
            list.append(fromVariant(item));
        }
        return list;
    }
    case QMetaType::QStringList: {
        PropertyList list = array();
        for (const QString &s : v.toStringList()) {
            list.append(string(s));
        }
        return list;
    }
    default:
        if (v.canConvert<QString>()) {
            return string(v.toString());
        }
        return {};
    }
}

std::optional<PropertyList> PropertyList::fromData(const QByteArray &data, QString *error)
{
    // Any "bplist" header goes to the binary reader, which names an unknown version plainly.
    if (data.startsWith("bplist")) {
        return fromBinary(data, error);
    }
    return fromXml(data, error);
}

std::optional<PropertyList> PropertyList::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) {
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    return fromData(bytes, error);
}

} // namespace lw
