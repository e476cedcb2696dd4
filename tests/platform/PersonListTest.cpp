// PersonList: every kind of value a person holds comes back equal from the packed list, a
// value the packing does not know keeps its person whole, and the list behaves as the QList it
// replaces (copies independent, concatenation, conversion both ways).
#include "PersonList.h"

#include <QColor>
#include <QTimeZone>

#include <gtest/gtest.h>

using lw::MultiValue;
using lw::Person;
using lw::PersonList;

namespace {

// Primary is a position counted from 0, whereas MultiValue wants an identifier, which can only be
// looked up once the entries are added. Position 0 leaves the MultiValue's own choice alone. A
// given position must be smaller than the number of entries.
MultiValue multiPersonList(const QList<std::pair<QVariant, QString>> &entries, int primary = 0)
{
    MultiValue mv;
    for (const auto &[value, label] : entries) {
        mv.addValue(value, label);
    }
    if (primary > 0) {
        mv.setPrimaryIdentifier(mv.identifierAtIndex(primary));
    }
    return mv;
}

Person named(const QString &last)
{
    Person p;
    p.setValue(last, lw::kABLastNameProperty);
    return p;
}

// Reduces a list to its last names in order, so that a failed comparison prints something
// readable.
QStringList lastNamesPersonList(const PersonList &list)
{
    QStringList names;
    for (const Person &p : list) {
        names.append(p.stringValue(lw::kABLastNameProperty));
    }
    return names;
}

} // namespace

TEST(PersonListTest, EveryKindOfValueComesBackEqual)
{
    // Given an explicit identifier, so that the later comparison of uniqueId() has a known value
    // to bring back.
    Person full(QStringLiteral("1234-ABCD:ABPerson"));
    full.setValue(QStringLiteral("Zoë"), lw::kABFirstNameProperty);
    // Mixes accented letters, wide characters and an emoji, which takes two UTF-16 units, so a
    // packing that counts characters where it should count bytes or units would show.
    full.setValue(QStringLiteral("Ōtsuka 大塚 😀"), lw::kABLastNameProperty);
    full.setValue(QStringLiteral("line one\nline two"), lw::kABNoteProperty);
    full.setValue(QStringLiteral("custom"), QStringLiteral("Custom7"));
    full.setValue(QDate(1815, 12, 10), lw::kABBirthdayProperty);
    // The 7 milliseconds would be lost if times were packed as whole seconds.
    full.setValue(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7), QTimeZone::utc()),
                  lw::kABModificationDateProperty);
    full.setShowsAsCompany(true);
    // The second address is made primary, since a position that was lost and fell back to the
    // first entry would otherwise go unnoticed. The two dictionaries have different keys, and one
    // label is free text.
    full.setValue(QVariant::fromValue(multiPersonList(
                      {{QVariantMap{{lw::kABAddressStreetKey, QStringLiteral("12 Main St\nApt 4")},
                                    {lw::kABAddressZIPKey, QStringLiteral("62704")},
                                    {lw::kABAddressCountryCodeKey, QStringLiteral("us")}},
                        lw::kABHomeLabel},
                       {QVariantMap{{lw::kABAddressCityKey, QStringLiteral("Köln")}},
                        QStringLiteral("summer house")}},
                      1)),
                  lw::kABAddressProperty);
    full.setValue(QVariant::fromValue(multiPersonList({{QStringLiteral("+1 555 0100"), lw::kABWorkLabel},
                                             {QStringLiteral("+1 555 0101"), lw::kABHomeLabel},
                                             {QStringLiteral("+1 555 0102"), lw::kABOtherLabel}},
                                            2)),
                  lw::kABPhoneProperty);
    full.setValue(QVariant::fromValue(multiPersonList({{QDate(2000, 1, 1), lw::kABAnniversaryLabel}})),
                  lw::kABOtherDatesProperty);
    // The length is given because the bytes end in two NULs: without it the array would stop at
    // the first one and hold 8 bytes instead of 10.
    full.setImageData(QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    full.setCategories({QStringLiteral("Friends"), QStringLiteral("Club")});
    full.setVCardExtras({QStringLiteral("X-SOMETHING;TYPE=a:b")});

    Person brokenText;
    // Half of a surrogate pair has no valid UTF-8 form. Passing through UTF-8 would put a
    // replacement character in its place and the person would no longer be equal, so such text
    // needs another way into the list.
    brokenText.setValue(QString(QChar(0xD800)) + QStringLiteral("x"), lw::kABLastNameProperty);
    Person brokenExtra;
    brokenExtra.setVCardExtras({QString(QChar(0xDC00))});

    // All the cases go into one list, so a person whose packed form is read too far or too short
    // also spoils its neighbours.
    const struct {
        const char *what;
        Person person;
    } cases[] = {
        {"every kind of value", full},
        {"an empty person", Person()},
        {"a name only", named(QStringLiteral("Lovelace"))},
        {"an unpaired surrogate in a value", brokenText},
        {"an unpaired surrogate in an extra line", brokenExtra},
    };
    PersonList list;
    for (const auto &c : cases) {
        list.append(c.person);
    }
    ASSERT_EQ(list.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Person back = list.at(i);
        EXPECT_EQ(back, cases[i].person);
        // Compared on their own, so the test does not depend on what equality of persons takes
        // into account.
        EXPECT_EQ(back.uniqueId(), cases[i].person.uniqueId());
        EXPECT_EQ(back.propertiesWithValues(), cases[i].person.propertiesWithValues());
    }
    // Primary entries by position; values keep their types.
    const Person back = list.first();
    EXPECT_EQ(back.multiValue(lw::kABPhoneProperty).primaryIndex(), 2);
    EXPECT_EQ(back.multiValue(lw::kABAddressProperty).primaryIndex(), 1);
    // Two QDateTime values are equal when they mean the same instant, even in different time
    // zones, so the comparison above would not notice a lost UTC.
    EXPECT_EQ(back.valueForProperty(lw::kABModificationDateProperty).toDateTime().timeSpec(),
              Qt::UTC);
    EXPECT_TRUE(back.showsAsCompany());
    EXPECT_EQ(back.imageData().size(), 10);
}

TEST(PersonListTest, AValueThePackingDoesNotKnowKeepsItsPersonWhole)
{
    const QString property = QStringLiteral("PersonListTestDictionary");
    // The property must be known as a dictionary before a map can be set on it; the ASSERT below
    // confirms that the value was accepted.
    Person::addPropertiesAndTypes({{property, lw::kABDictionaryProperty}});
    Person odd = named(QStringLiteral("Odd"));
    ASSERT_TRUE(odd.setValue(QVariantMap{{QStringLiteral("colour"), QColor(Qt::red)}}, property));

    // The odd person stands between two ordinary ones, so the order must hold even where the list
    // switches from packed persons to one kept whole and back.
    const PersonList list{named(QStringLiteral("A")), odd, named(QStringLiteral("B"))};
    EXPECT_EQ(lastNamesPersonList(list), (QStringList{"A", "Odd", "B"}));
    EXPECT_EQ(list.at(1), odd);
    // The colour must come back as a QColor inside the map, not as some text form of it.
    EXPECT_EQ(list.at(1).valueForProperty(property).toMap().value(QStringLiteral("colour")),
              QVariant(QColor(Qt::red)));
}

TEST(PersonListTest, BehavesAsTheListItReplaces)
{
    const QList<Person> persons{named(QStringLiteral("A")), named(QStringLiteral("B"))};
    PersonList list = persons; // from a QList
    // Taken before the append, so it must still hold two persons afterwards even if both lists
    // shared their storage until then.
    const PersonList copy = list;
    list.append(named(QStringLiteral("C")));
    EXPECT_EQ(lastNamesPersonList(copy), (QStringList{"A", "B"}));
    EXPECT_EQ(lastNamesPersonList(list), (QStringList{"A", "B", "C"}));

    const PersonList sum = copy + list;
    EXPECT_EQ(lastNamesPersonList(sum), (QStringList{"A", "B", "A", "B", "C"}));
    // Joining onto an empty list must give an equal list; the other direction is covered by the
    // joined lists below.
    EXPECT_EQ(PersonList() + copy, copy);
    EXPECT_NE(sum, list);

    const QList<Person> back = list; // to a QList
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back.first(), persons.first());
    // Position 7 is past the three persons and gives an empty person, as QList::value does, where
    // at() would require a valid index.
    EXPECT_TRUE(list.value(7).isEmpty());
    EXPECT_TRUE(PersonList().isEmpty());

    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(copy.size(), 2);
}

TEST(PersonListTest, ALongListComesBackInOrder)
{
    // Enough persons to fill several blocks, one of them larger than a block by itself.
    PersonList list;
    QList<Person> persons;
    for (int i = 0; i < 3000; ++i) {
        Person p = named(QStringLiteral("Person %1").arg(i));
        // The oversized note sits in the middle, so that 1499 persons have to be found correctly
        // after it.
        if (i == 1500) {
            p.setValue(QString(100000, QLatin1Char('n')), lw::kABNoteProperty);
        }
        persons.append(p);
        list.append(p);
    }
    ASSERT_EQ(list.size(), persons.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        ASSERT_EQ(list.at(i), persons.at(i)) << i;
    }
    // The limit is 192,000 + 100,000 = 292,000 bytes: one byte for each letter of the long note
    // and on average less than 64 bytes for each person. Kept as UTF-16, the note alone would take
    // 200,000.
    EXPECT_LT(list.packedBytes(), 3000 * 64 + 100000);
}

TEST(PersonListTest, JoinedListsComeBackAsTheirPersonsInTurn)
{
    const QString property = QStringLiteral("PersonListTestJoinDictionary");
    Person::addPropertiesAndTypes({{property, lw::kABDictionaryProperty}});
    Person odd = named(QStringLiteral("Odd"));
    ASSERT_TRUE(odd.setValue(QVariantMap{{QStringLiteral("colour"), QColor(Qt::blue)}}, property));
    Person other = named(QStringLiteral("Other"));
    ASSERT_TRUE(other.setValue(QVariantMap{{QStringLiteral("colour"), QColor(Qt::green)}}, property));
    // An empty first name or note is not set at all, so persons differ in which properties they
    // have and not merely in their values.
    const auto person = [](const QString &last, const QString &first, const QString &note) {
        Person p = named(last);
        if (!first.isEmpty()) {
            p.setValue(first, lw::kABFirstNameProperty);
        }
        if (!note.isEmpty()) {
            p.setValue(note, lw::kABNoteProperty);
        }
        return p;
    };
    // Long lists fill several blocks; a person with a note first names its properties in
    // another order than one with a first name first.
    QList<Person> many;
    for (int i = 0; i < 2500; ++i) {
        many.append(person(QStringLiteral("Many %1").arg(i), QStringLiteral("F"), QString()));
    }
    const QList<Person> withFirst{person("A", "Ann", ""), person("B", "Bo", "")};
    // C has a last name and a note, and D adds a first name, so the properties first appear as
    // last, note, first. In withFirst they appear as last, first. If each list numbers its
    // properties by first appearance, the second number means a first name in one and a note in
    // the other, and a join that copied numbers unchanged would mix them up.
    const QList<Person> withNote{person("C", "", "a note"), person("D", "Di", "n")};
    // Both this list and withOther hold a person the packing cannot take, so a join has to bring
    // over the tail's whole persons and still point each place at its own one.
    const QList<Person> withOdd{person("E", "Ed", ""), odd};
    const QList<Person> withOther{person("G", "Gus", ""), other};
    struct Case {
        const char *name;
        QList<Person> head;
        QList<Person> tail;
    } cases[] = {
        {"same properties", withFirst, withFirst},
        {"properties named in another order", withFirst, withNote},
        {"new properties after", withNote, many},
        {"persons kept whole on both sides", withOdd, withOther},
        {"long lists", many, many + withOdd},
        {"onto an empty list", {}, withNote},
        {"an empty list", withFirst, {}},
    };
    for (const Case &c : cases) {
        PersonList joined = c.head;
        const PersonList tail = c.tail;
        joined.append(tail);
        // Built with QList alone, so the expected order does not rest on the joining code under
        // test.
        const QList<Person> expected = c.head + c.tail;
        ASSERT_EQ(joined.size(), expected.size()) << c.name;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(joined.at(i), expected.at(i)) << c.name << " " << i;
        }
        EXPECT_EQ(tail, PersonList(c.tail)) << c.name; // the list joined on is unchanged
        // Here the list read from is also the one that grows, so its length and storage must not
        // be followed while they change. With two persons on each side, expected has 4, the list
        // grows to 8, and the second half is read from positions 4 to 7.
        joined.append(joined);
        ASSERT_EQ(joined.size(), 2 * expected.size()) << c.name;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(joined.at(expected.size() + i), expected.at(i)) << c.name << " again " << i;
        }
    }
}
