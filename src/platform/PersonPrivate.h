#pragma once
// The inside of Person, for the platform's own readers (PersonList, the vCard reader): the
// values as one list sorted by property name, each name once, instead of a tree of nodes.

#include "Person.h"

#include <QSharedData>

#include <algorithm>
#include <utility>

namespace lw {

using PersonValue = std::pair<QString, QVariant>;
using PersonValues = QList<PersonValue>; // sorted by name (QString's order), names unique

class PersonData : public QSharedData
{
public:
    QString uniqueId;
    PersonValues values;
    QByteArray imageData;
    QStringList categories;
    QStringList extras;

    PersonValues::const_iterator lowerBound(const QString &property) const
    {
        return std::lower_bound(values.cbegin(), values.cend(), property,
                                [](const PersonValue &v, const QString &p) { return v.first < p; });
    }
    // The stored value, or nullptr.
    const QVariant *find(const QString &property) const
    {
        const auto it = lowerBound(property);
        return it != values.cend() && it->first == property ? &it->second : nullptr;
    }
    void insert(const QString &property, QVariant &&value)
    {
        const qsizetype at = lowerBound(property) - values.cbegin();
        if (at < values.size() && values.at(at).first == property) {
            values[at].second = std::move(value);
        } else {
            values.insert(at, PersonValue(property, std::move(value)));
        }
    }
    bool remove(const QString &property)
    {
        const auto it = lowerBound(property);
        if (it == values.cend() || it->first != property) {
            return false;
        }
        values.removeAt(it - values.cbegin());
        return true;
    }
};

struct PersonAccess {
    static const PersonData &data(const Person &person) { return *person.d; }
    static PersonData &data(Person &person) { return *person.d; }
};

} // namespace lw
