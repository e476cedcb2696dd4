// Person and MultiValue: value types per property, copies that do not share changes, the
// primary entry of a multi-value, the show-as-company bit and the registry of properties.
#include "Person.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using lw::MultiValue;
using lw::Person;

namespace {

// Entries go in through addValue in list order, and the first one serves as the primary, since
// none is chosen here. The identifiers that addValue returns are dropped, so callers that need
// them must build the MultiValue themselves.
MultiValue multiPerson(const QList<std::pair<QVariant, QString>> &entries)
{
    MultiValue mv;
    for (const auto &[value, label] : entries) {
        mv.addValue(value, label);
    }
    return mv;
}

QVariant var(const MultiValue &mv)
{
    return QVariant::fromValue(mv);
}

} // namespace

TEST(PersonTest, SetValueAcceptsOnlyTheTypeOfEachProperty)
{
    const QVariantMap address{{lw::kABAddressCityKey, QStringLiteral("Köln")}};
    // Each row gets a fresh Person, so a refused value can be checked as absent without an earlier
    // row's value standing in the way.
    struct Case {
        const char *what;
        QString property;
        QVariant value;
        bool accepted;
    };
    const Case cases[] = {
        {"string", lw::kABFirstNameProperty, QStringLiteral("Ann"), true},
        {"number for a string", lw::kABFirstNameProperty, 5, false},
        {"department", lw::kABDepartmentProperty, QStringLiteral("Sales"), true},
        {"custom 9", QStringLiteral("Custom9"), QStringLiteral("x"), true},
        {"custom 10 is unknown", QStringLiteral("Custom10"), QStringLiteral("x"), false},
        {"unknown", QStringLiteral("NoSuchProperty"), QStringLiteral("x"), false},
        {"uid is read-only", lw::kABUIDProperty, QStringLiteral("x"), false},
        {"birthday date", lw::kABBirthdayProperty, QDate(1970, 4, 12), true},
        {"birthday text", lw::kABBirthdayProperty, QStringLiteral("1970-04-12"), false},
        {"invalid date", lw::kABBirthdayProperty, QDate(), false},
        {"flags", lw::kABPersonFlags, 1, true},
        {"flags as text", lw::kABPersonFlags, QStringLiteral("1"), false},
        {"addresses", lw::kABAddressProperty, var(multiPerson({{address, lw::kABWorkLabel}})), true},
        {"strings as addresses", lw::kABAddressProperty,
         var(multiPerson({{QStringLiteral("Köln"), lw::kABWorkLabel}})), false},
        {"phones", lw::kABPhoneProperty,
         var(multiPerson({{QStringLiteral("555"), lw::kABPhoneMobileLabel}})), true},
        {"a map as a phone", lw::kABPhoneProperty, var(multiPerson({{address, lw::kABWorkLabel}})),
         false},
        {"a single string for a multi-value", lw::kABEmailProperty, QStringLiteral("a@b.c"), false},
        {"dates", lw::kABOtherDatesProperty,
         var(multiPerson({{QDate(2001, 6, 30), lw::kABAnniversaryLabel}})), true},
    };
    for (const Case &c : cases) {
        Person p;
        EXPECT_EQ(p.setValue(c.value, c.property), c.accepted) << c.what;
        if (c.accepted) {
            // QVariant compares numbers across integer types, so the flags row holds even if the
            // stored integer is wider than the int passed in.
            EXPECT_EQ(p.valueForProperty(c.property), c.value) << c.what;
        } else if (c.property != lw::kABUIDProperty) {
            // The uid row is left out because a new Person already carries a unique id, so finding
            // a value there would not show that the write got through.
            EXPECT_FALSE(p.valueForProperty(c.property).isValid()) << c.what;
        }
    }
}

TEST(PersonTest, ValuesAreStoredInTheirCanonicalForm)
{
    Person p;
    // An offset of 3600 seconds makes 04:04:05 local time 03:04:05 in UTC. QDateTime's == compares
    // instants and would pass without any conversion, so the time spec is checked separately.
    const QDateTime local(QDate(2020, 1, 2), QTime(4, 4, 5), QTimeZone(3600));
    ASSERT_TRUE(p.setValue(local, lw::kABModificationDateProperty));
    EXPECT_EQ(p.modificationDate().timeSpec(), Qt::UTC);
    EXPECT_EQ(p.modificationDate(), local);
    // A birthday given with a time keeps just its date. At 23:00, a detour through UTC would move
    // the day to 13 April in a zone five hours behind UTC, so the date must be taken as written.
    ASSERT_TRUE(p.setValue(QDateTime(QDate(1970, 4, 12), QTime(23, 0)), lw::kABBirthdayProperty));
    EXPECT_EQ(p.valueForProperty(lw::kABBirthdayProperty), QVariant(QDate(1970, 4, 12)));

    // An invalid value and an empty multi-value remove what was there.
    ASSERT_TRUE(p.setValue(QStringLiteral("Ann"), lw::kABFirstNameProperty));
    ASSERT_TRUE(p.setValue(QVariant(), lw::kABFirstNameProperty));
    EXPECT_FALSE(p.valueForProperty(lw::kABFirstNameProperty).isValid());
    ASSERT_TRUE(
        p.setValue(var(multiPerson({{QStringLiteral("1"), lw::kABWorkLabel}})), lw::kABPhoneProperty));
    // Removing counts as success: setValue returns true here although nothing is stored, unlike
    // the refusals in the type table, which return false.
    ASSERT_TRUE(p.setValue(var(MultiValue()), lw::kABPhoneProperty));
    EXPECT_FALSE(p.propertiesWithValues().contains(lw::kABPhoneProperty));
}

TEST(PersonTest, CopiesAreIndependentAndCompareByEverything)
{
    Person a;
    a.setValue(QStringLiteral("Ann"), lw::kABFirstNameProperty);
    a.setValue(var(multiPerson({{QStringLiteral("a@example.org"), lw::kABWorkLabel}})),
               lw::kABEmailProperty);
    a.setImageData(QByteArray("\xFF\xD8\xFF", 3));
    a.setCategories({QStringLiteral("Friends")});

    Person b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.uniqueId(), a.uniqueId());
    b.setValue(QStringLiteral("Bea"), lw::kABFirstNameProperty);
    // multiValue hands out a value of its own, so adding to mails changes neither person until
    // setValue stores it in b. That leaves a with one address.
    MultiValue mails = b.multiValue(lw::kABEmailProperty);
    mails.addValue(QStringLiteral("b@example.org"), lw::kABHomeLabel);
    b.setValue(var(mails), lw::kABEmailProperty);
    EXPECT_EQ(a.stringValue(lw::kABFirstNameProperty), QStringLiteral("Ann"));
    EXPECT_EQ(a.multiValue(lw::kABEmailProperty).count(), 1);
    EXPECT_NE(a, b);

    // Each further copy starts from a and changes one thing, so the inequality can come from
    // nothing but the categories here and the unique id below.
    Person c = a;
    c.setCategories({});
    EXPECT_NE(a, c);
    Person d = a;
    d.setUniqueId(QStringLiteral("other:ABPerson"));
    EXPECT_NE(a, d);
    EXPECT_NE(Person().uniqueId(), Person().uniqueId());
    // A random (version 4, RFC 4122 variant) UUID in upper case, then ":ABPerson".
    static const QRegularExpression freshId(QStringLiteral(
        "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}:ABPerson$"));
    // An id made of plain random digits would still match the fixed 4 and the [89AB] digit once in
    // 64 tries (1/16 times 1/4), so one sample would prove little.
    for (int i = 0; i < 64; ++i) {
        const QString id = Person().uniqueId();
        EXPECT_TRUE(freshId.match(id).hasMatch()) << id.toStdString();
    }
}

TEST(PersonTest, MultiValuePrimaryAndIdentifiers)
{
    MultiValue mv;
    EXPECT_EQ(mv.primaryIdentifier(), QString());
    EXPECT_EQ(mv.primaryIndex(), -1);
    const QString work = mv.addValue(QStringLiteral("w"), lw::kABWorkLabel);
    const QString home = mv.addValue(QStringLiteral("h"), lw::kABHomeLabel);
    // Inserting at index 0 shifts the others: the order is now o, w, h, with work at index 1 and
    // home at 2. Identifiers stay with their entries while the indexes move.
    const QString first = mv.insertValue(QStringLiteral("o"), lw::kABOtherLabel, 0);
    EXPECT_EQ(QSet<QString>({work, home, first}).size(), 3);
    EXPECT_EQ(mv.primaryIdentifier(), first) << "the first entry until one is chosen";

    EXPECT_TRUE(mv.setPrimaryIdentifier(home));
    // A refused identifier must leave the earlier choice alone, which the index 2 below confirms.
    EXPECT_FALSE(mv.setPrimaryIdentifier(QStringLiteral("nonsense")));
    EXPECT_EQ(mv.primaryIndex(), 2);
    EXPECT_EQ(mv.indexForIdentifier(work), 1);
    EXPECT_EQ(mv.indexOfLabel(lw::kABHomeLabel), 2);
    EXPECT_EQ(mv.labelAtIndex(0), lw::kABOtherLabel);

    // Index 2 is home, the chosen primary. Taking it out drops the choice, so the primary falls
    // back to the first entry instead of keeping an identifier that no longer exists.
    EXPECT_TRUE(mv.removeValueAndLabelAtIndex(2));
    EXPECT_EQ(mv.primaryIdentifier(), first) << "removing the primary entry";
    EXPECT_EQ(mv.indexForIdentifier(home), -1);
    EXPECT_FALSE(mv.removeValueAndLabelAtIndex(5));
    EXPECT_FALSE(mv.valueAtIndex(-1).isValid());
    // An invalid value is not added, and the empty identifier is how the caller learns of it.
    EXPECT_TRUE(mv.addValue(QVariant(), lw::kABWorkLabel).isEmpty());

    // Equality is by entries and primary position; identifiers are per run.
    MultiValue same;
    same.addValue(QStringLiteral("o"), lw::kABOtherLabel);
    same.addValue(QStringLiteral("w"), lw::kABWorkLabel);
    EXPECT_EQ(mv, same);
    // Moves just the primary, with entries and labels unchanged, to show that its position counts
    // in the comparison.
    same.setPrimaryIdentifier(same.identifierAtIndex(1));
    EXPECT_NE(mv, same);
    // The primary goes back to the front first, so that the changed label is the one remaining
    // difference.
    same.setPrimaryIdentifier(same.identifierAtIndex(0));
    same.replaceLabelAtIndex(1, QStringLiteral("custom"));
    EXPECT_NE(mv, same);
}

TEST(PersonTest, ShowAsCompanyKeepsTheOtherFlagBits)
{
    Person p;
    EXPECT_FALSE(p.showsAsCompany());
    // Clearing the bit on a person without flags must not create a flags value of 0, or an
    // untouched person would gain a property.
    p.setShowsAsCompany(false);
    EXPECT_FALSE(p.valueForProperty(lw::kABPersonFlags).isValid());
    // 0x30 has bit 0 clear and two other bits set. Setting the company bit gives 0x31 and clearing
    // it returns to 0x30, so the two others must survive both writes.
    p.setValue(0x30, lw::kABPersonFlags);
    p.setShowsAsCompany(true);
    EXPECT_TRUE(p.showsAsCompany());
    EXPECT_EQ(p.valueForProperty(lw::kABPersonFlags).toLongLong(), 0x31);
    p.setShowsAsCompany(false);
    EXPECT_EQ(p.valueForProperty(lw::kABPersonFlags).toLongLong(), 0x30);
}

TEST(PersonTest, PropertyRegistryKnowsTheExtrasAndTakesNewOnes)
{
    const QStringList all = Person::properties();
    for (const QString &extra : Person::extraPropertyNames()) {
        EXPECT_TRUE(all.contains(extra)) << qPrintable(extra);
        EXPECT_EQ(Person::typeOfProperty(extra), lw::kABStringProperty);
    }
    EXPECT_EQ(Person::extraPropertyNames().size(), 10);
    EXPECT_EQ(Person::typeOfProperty(lw::kABAddressProperty), lw::kABMultiDictionaryProperty);

    // Registering the extras again changes nothing; a new name becomes usable.
    QHash<QString, lw::ABPropertyType> extras;
    for (const QString &extra : Person::extraPropertyNames()) {
        extras.insert(extra, lw::kABStringProperty);
    }
    // The result counts the names that were really added, so known names give 0.
    EXPECT_EQ(Person::addPropertiesAndTypes(extras), 0);
    const QString name = QStringLiteral("PersonTestRating");
    Person p;
    EXPECT_FALSE(p.setValue(3, name));
    // The registry is shared: p was made before this call and still accepts the name afterwards.
    // The entry also outlasts the test, so no other test may rely on this name being unknown.
    EXPECT_EQ(Person::addPropertiesAndTypes({{name, lw::kABIntegerProperty}}), 1);
    // A second registration with another type is ignored, not applied. The name stays an integer
    // property, which is why the text "3" is refused below.
    EXPECT_EQ(Person::addPropertiesAndTypes({{name, lw::kABStringProperty}}), 0);
    EXPECT_TRUE(p.setValue(3, name));
    EXPECT_FALSE(p.setValue(QStringLiteral("3"), name));
    EXPECT_TRUE(Person::properties().contains(name));
}
