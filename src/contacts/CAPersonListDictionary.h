#pragma once
// CAPersonListDictionary: one named list of persons, the element of every person-list store
// ("Name", "Sort", "Persons"). The sorting value is a merge-field kind; 134, 0 and negative
// values mean unsorted. The stores own their lists through shared pointers and hand those out,
// so an editor changes the list the store holds. Persons are values. Main thread only.

#include "Person.h"
#include "PropertyList.h"

#include <QList>
#include <QString>

#include <optional>

namespace lw {

inline const QString kPersonListNameKey = QStringLiteral("Name");
inline const QString kPersonListSortKey = QStringLiteral("Sort");
inline const QString kPersonListPersonsKey = QStringLiteral("Persons");

class CAPersonListDictionary
{
public:
    CAPersonListDictionary() = default; // no keys

    // "Persons"; empty when absent.
    QList<Person> personList() const { return m_persons.value_or(QList<Person>()); }
    bool hasPersonList() const { return m_persons.has_value(); }
    // The persons themselves, for sorting or editing in place ("Persons" is created when absent).
    QList<Person> &persons();
    // "Name"; a null string when absent.
    QString name() const { return m_name; }
    // "Sort"; 0 when absent.
    int sortingValue() const { return m_sort.value_or(0); }

    void replacePersonList(const QList<Person> &persons) { m_persons = persons; }
    // A null name is refused (logged) and leaves the list as it is.
    void setName(const QString &name);
    void setSortingValue(int value) { m_sort = value; }

    // The file form: "Name" (when set), "Sort" and "Persons" as stored persons in list order.
    PropertyList toStoredForm() const;
    // The list of a file's element; persons whose card cannot be read are skipped.
    static CAPersonListDictionary fromStoredForm(const PropertyList &element);

    // Stored persons (an array of stored forms) and back, in order.
    static PropertyList storedPersons(const QList<Person> &persons);
    static QList<Person> personsFromStored(const PropertyList &array);

private:
    QString m_name;
    std::optional<int> m_sort;
    std::optional<QList<Person>> m_persons;
};

} // namespace lw
