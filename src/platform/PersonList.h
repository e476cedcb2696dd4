#pragma once
// PersonList: an ordered list of persons held compactly, for the long lists a contact file or a
// print list gives (a hundred thousand persons). Each person is packed into one byte string
// (texts as UTF-8, property names, labels and address keys once per list) and unpacked when it
// is asked for, so a list costs about the size of its text instead of a tree of maps and
// variants per person.
//
// It answers what a QList<Person> answered its readers (size, at, first, iteration by value,
// concatenation) and converts to and from one, so older callers keep working. An unpacked
// person equals the one appended (Person::operator==); its multi-value identifiers are new
// ones, as they are handles for the run only. A person holding a value the packing does not
// know is kept whole.
//
// A value type; copies share their data until one of them changes. Reading from several
// threads at once is safe.

#include "Person.h"

#include <QList>
#include <QSharedDataPointer>

#include <initializer_list>
#include <iterator>

namespace lw {

class PersonListData;

class PersonList
{
public:
    PersonList();
    PersonList(const QList<Person> &persons); // implicit: old callers hand lists over
    PersonList(std::initializer_list<Person> persons);
    PersonList(const PersonList &);
    PersonList(PersonList &&) noexcept;
    PersonList &operator=(const PersonList &);
    PersonList &operator=(PersonList &&) noexcept;
    ~PersonList();

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }

    // The person at `index` (0 ≤ index < size()).
    Person at(qsizetype index) const;
    Person operator[](qsizetype index) const { return at(index); }
    Person first() const { return at(0); }
    Person last() const { return at(size() - 1); }
    // An empty person for an index outside the list.
    Person value(qsizetype index) const;

    void append(const Person &person);
    void append(const PersonList &persons);
    void reserve(qsizetype count);
    void clear();

    PersonList &operator+=(const Person &person);
    PersonList &operator+=(const PersonList &persons);
    PersonList operator+(const PersonList &persons) const;

    QList<Person> toList() const;
    operator QList<Person>() const { return toList(); }

    // Person by person (Person::operator==).
    bool operator==(const PersonList &other) const;
    bool operator!=(const PersonList &other) const { return !(*this == other); }

    // Bytes the list holds for its persons (packed bytes and index), for measurements.
    qsizetype packedBytes() const;

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Person;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Person;

        const_iterator() = default;
        const_iterator(const PersonList *list, qsizetype index) : m_list(list), m_index(index) {}
        Person operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }

    private:
        const PersonList *m_list = nullptr;
        qsizetype m_index = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    QSharedDataPointer<PersonListData> d;
};

} // namespace lw

Q_DECLARE_METATYPE(lw::PersonList)
