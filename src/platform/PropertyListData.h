#pragma once
// The shared node behind PropertyList. Only the fields of `type` are meaningful; containers hold
// their children as PropertyList values, which share their own nodes, so copying a container
// copies one level of handles, never the subtree.

#include "PropertyList.h"

#include <QHash>

#include <algorithm>

namespace lw {

class PropertyListData : public QSharedData
{
public:
    // Small enough for the allocator's quickest size class: a document holds about a million.
    PropertyList::Type type : 8 = PropertyList::Type::Null;
    bool isUnsigned = false; // `integer` holds the bits of a quint64 above qint64's range
    bool boolean = false;
    bool dateValid = false;
    union {
        qint64 integer = 0;
        double real;
        qint64 dateMs; // UTC milliseconds since 1970, when `dateValid`
    };
    QString string;
    QByteArray bytes;
    QList<PropertyList> values; // array items, or dictionary values parallel to `keys`
    QStringList keys;           // dictionary keys in stored order
    // Key -> position, kept only for large dictionaries: the records of design objects (up to
    // a few dozen keys) search `keys` directly, which costs less than a hash of each.
    QHash<QString, qsizetype> index;

    static constexpr qsizetype IndexThreshold = 64;

    // Containers nest at most this deep in what the readers accept (the top value is at depth
    // 0); a keyed-archive reference counts as a container, since XML writes it as one.
    static constexpr int MaxDepth = 512;

    // Dates the stored forms hold: years 1 to 9999 (XML writes four digits), in milliseconds
    // since 1970; the binary form counts seconds from 2001-01-01.
    static constexpr qint64 MinDateMs = -62135596800000LL;    // 0001-01-01T00:00:00Z
    static constexpr qint64 MaxDateMs = 253402300799999LL;    // 9999-12-31T23:59:59.999Z
    static constexpr qint64 ReferenceDateMs = 978307200000LL; // 2001-01-01T00:00:00Z

    quint64 unsignedValue() const { return quint64(integer); }

    static const PropertyListData &of(const PropertyList &p) { return *p.d; }
    static PropertyListData &edit(PropertyList &p) { return *p.d; } // detaches

    // The date a writer stores: clamped into the range above; an invalid date becomes the
    // reference date.
    qint64 storedDateMs() const
    {
        if (!dateValid) {
            return ReferenceDateMs;
        }
        return std::clamp(dateMs, MinDateMs, MaxDateMs);
    }

    qsizetype indexOf(const QString &key) const
    {
        if (keys.size() > IndexThreshold) {
            return index.value(key, -1);
        }
        return keys.indexOf(key);
    }

    void rebuildIndex()
    {
        index.clear();
        if (keys.size() > IndexThreshold) {
            index.reserve(keys.size());
            for (qsizetype i = 0; i < keys.size(); ++i) {
                index.insert(keys.at(i), i);
            }
        }
    }
};

} // namespace lw
