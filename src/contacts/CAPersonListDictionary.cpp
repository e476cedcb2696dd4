#include "CAPersonListDictionary.h"

#include "StoredPerson.h"

namespace lw {

QList<Person> &CAPersonListDictionary::persons()
{
    if (!m_persons) {
        m_persons.emplace();
    }
    return *m_persons;
}

void CAPersonListDictionary::setName(const QString &name)
{
    if (name.isNull()) {
        qWarning("error (aName==nil)");
        return;
    }
    m_name = name;
}

PropertyList CAPersonListDictionary::toStoredForm() const
{
    PropertyList element = PropertyList::dictionary();
    element.insert(kPersonListPersonsKey, storedPersons(personList()));
    if (!m_name.isNull()) {
        element.insert(kPersonListNameKey, PropertyList::string(m_name));
    }
    element.insert(kPersonListSortKey, PropertyList::integer(sortingValue()));
    return element;
}

CAPersonListDictionary CAPersonListDictionary::fromStoredForm(const PropertyList &element)
{
    CAPersonListDictionary list;
    list.replacePersonList(personsFromStored(element.value(kPersonListPersonsKey)));
    if (element.contains(kPersonListNameKey)) {
        list.setName(element.value(kPersonListNameKey).toString());
    }
    list.setSortingValue(int(element.value(kPersonListSortKey).toInteger()));
    return list;
}

PropertyList CAPersonListDictionary::storedPersons(const QList<Person> &persons)
{
    PropertyList array = PropertyList::array();
    for (const Person &person : persons) {
        array.append(StoredPerson::convertToStoringData(person));
    }
    return array;
}

QList<Person> CAPersonListDictionary::personsFromStored(const PropertyList &array)
{
    QList<Person> persons;
    for (const PropertyList &stored : array.items()) {
        if (std::optional<Person> person = StoredPerson::fromStoredData(stored)) {
            persons << *person;
        } else {
            qWarning("Invalid person");
        }
    }
    return persons;
}

} // namespace lw
