// The stored person form: placeholder picture, custom values by position (gaps included),
// older stored forms, and the person equality of the print-list editor.
#include "StoredPerson.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

using namespace lw;

// Encodes a solid red image of 4 by 3 pixels in memory. The size differs from the 1 by 1
// placeholder, so the two pictures cannot be taken for each other in the checks below.
QByteArray pngPictureStoredPerson()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is open for writing. The buffer writes straight into bytes,
    // which is declared first and so outlives it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Sets the two names and nothing else, so another property found on the person later was put there
// by the test itself or by the stored form.
Person namedPerson(const QString &first, const QString &last)
{
    Person person;
    person.setValue(first, kABFirstNameProperty);
    person.setValue(last, kABLastNameProperty);
    return person;
}

// A card as another program wrote it: no custom lines of ours.
const QByteArray kForeignCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                                "ORG:Acme;Sales\r\nEND:VCARD\r\n";

TEST(StoredPerson, PictureIsReplacedByPlaceholderAndKeptOnThePerson)
{
    Person person = namedPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const QByteArray picture = pngPictureStoredPerson();
    person.setImageData(picture);

    const PropertyList stored = StoredPerson::convertToStoringData(person);
    // The placeholder belongs to the stored form only: converting must leave the picture on the
    // live person as it was.
    EXPECT_EQ(person.imageData(), picture);
    // These two stop the test on failure, because everything after them reads the card as data and
    // the custom values as an array.
    ASSERT_EQ(stored.value(kStoredPersonDataKey).type(), PropertyList::Type::Data);
    ASSERT_EQ(stored.value(kStoredAdditionalPersonDataKey).type(), PropertyList::Type::Array);

    const std::optional<Person> back = StoredPerson::fromStoredData(stored);
    ASSERT_TRUE(back);
    // Compared byte for byte, so the red PNG must be gone and the card must carry exactly the
    // placeholder through writing and reading.
    EXPECT_EQ(back->imageData(), StoredPerson::placeholderPicture());
    EXPECT_EQ(back->stringValue(kABLastNameProperty), QStringLiteral("Lee"));
    // Decoding by name needs a TIFF image plugin at run time. If the bytes cannot be decoded,
    // QImage is null with size 0 by 0, and the size check below fails as well.
    const QImage placeholder = QImage::fromData(StoredPerson::placeholderPicture(), "TIFF");
    EXPECT_EQ(placeholder.size(), QSize(1, 1));

    // Without a picture the stored card has none.
    person.setImageData({});
    const std::optional<Person> plain =
        StoredPerson::fromStoredData(StoredPerson::convertToStoringData(person));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->imageData().isEmpty());
    // Looks into the card text itself. An empty picture after reading would not prove that none
    // was written, since a reader could also skip the line.
    EXPECT_FALSE(StoredPerson::convertToStoringData(person)
                     .value(kStoredPersonDataKey)
                     .toData()
                     .contains("PHOTO"));
}

TEST(StoredPerson, CustomValuesKeepTheirPlaces)
{
    const QStringList order = StoredPerson::customPropertyOrder();
    // Must stop the test when the count is wrong, because the loop reads nine positions with at(),
    // which does not tolerate an index past the end.
    ASSERT_EQ(order.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(order.at(i), QStringLiteral("Custom%1").arg(i + 1));
    }
    struct Case {
        const char *name;
        QList<int> filled; // 1-based custom numbers with a value
    };
    // The gaps matter here: with only Custom3 filled, a writer that packed the present values
    // together would move it to the first place, while "all nine" alone would hide that.
    const Case cases[] = {
        {"none", {}},
        {"only Custom3", {3}},
        {"first and last", {1, 9}},
        {"all nine", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Person person = namedPerson(QStringLiteral("Bo"), QStringLiteral("Ek"));
        // The number goes into both the value and the property name, so 3 sets Custom3 to "value
        // 3" and a value that lands in the wrong place can be recognised.
        for (int n : c.filled) {
            person.setValue(QStringLiteral("value %1").arg(n), QStringLiteral("Custom%1").arg(n));
        }
        const PropertyList stored = StoredPerson::convertToStoringData(person);
        const PropertyList additional = stored.value(kStoredAdditionalPersonDataKey);
        // The array has nine entries even when no custom value is set. Empty strings hold the
        // gaps, which is what lets a reader go by position.
        ASSERT_EQ(additional.size(), 9);
        for (int n = 1; n <= 9; ++n) {
            // Custom numbers count from 1 and array positions from 0: with only Custom3 filled,
            // position 2 holds "value 3" and the other eight are empty.
            const QString expected =
                c.filled.contains(n) ? QStringLiteral("value %1").arg(n) : QString();
            EXPECT_EQ(additional.at(n - 1).toString(), expected) << "position " << n;
        }
        // Read through the array alone (a card without custom lines), as older cards come.
        PropertyList foreign = stored;
        // Only the card is exchanged and the array stays, so a custom value that still comes back
        // can have come from the array alone.
        foreign.insert(kStoredPersonDataKey, PropertyList::data(kForeignCard));
        for (const PropertyList &form : {stored, foreign}) {
            const std::optional<Person> back = StoredPerson::fromStoredData(form);
            // Guards the dereferences below. A failure here leaves the whole test function, so the
            // remaining cases are not run either.
            ASSERT_TRUE(back);
            for (int n = 1; n <= 9; ++n) {
                const QString expected =
                    c.filled.contains(n) ? QStringLiteral("value %1").arg(n) : QString();
                EXPECT_EQ(back->stringValue(QStringLiteral("Custom%1").arg(n)), expected)
                    << "Custom" << n;
            }
        }
    }
}

TEST(StoredPerson, OlderFormsReadByPosition)
{
    struct Case {
        const char *name;
        QStringList additional;
        // Tells a missing array from an empty one. Both cases have an empty list of values, and
        // this flag decides whether the key is written at all.
        bool hasKey;
        QStringList expected; // Custom1 … Custom9
    };
    // One value more than there are places: v1 to v9 become Custom1 to Custom9, and v10 has to be
    // dropped without shifting the others.
    QStringList ten;
    for (int i = 1; i <= 10; ++i) {
        ten << QStringLiteral("v%1").arg(i);
    }
    // The first case is an array shorter than nine. Its two values fill Custom1 and Custom2, and
    // the seven places without an entry read as empty.
    const Case cases[] = {
        {"values present only",
         {QStringLiteral("a"), QStringLiteral("b")},
         true,
         {QStringLiteral("a"), QStringLiteral("b"), {}, {}, {}, {}, {}, {}, {}}},
        {"more than nine", ten, true, ten.mid(0, 9)},
        {"empty array", {}, true, QStringList(9, QString())},
        {"no key", {}, false, QStringList(9, QString())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PropertyList stored = PropertyList::dictionary();
        stored.insert(kStoredPersonDataKey, PropertyList::data(kForeignCard));
        if (c.hasKey) {
            PropertyList array = PropertyList::array();
            for (const QString &v : c.additional) {
                array.append(PropertyList::string(v));
            }
            stored.insert(kStoredAdditionalPersonDataKey, array);
        }
        const std::optional<Person> person = StoredPerson::fromStoredData(stored);
        ASSERT_TRUE(person);
        // Name and department come from the card, not the array: "Sales" is the second part of its
        // ORG line. They must survive whatever shape the array has.
        EXPECT_EQ(person->stringValue(kABLastNameProperty), QStringLiteral("Doe"));
        EXPECT_EQ(person->stringValue(kABDepartmentProperty), QStringLiteral("Sales"));
        for (int n = 1; n <= 9; ++n) {
            // A property that was not set may give a null string; Qt treats null and empty strings
            // as equal, so both match the empty entries expected here.
            EXPECT_EQ(person->stringValue(QStringLiteral("Custom%1").arg(n)), c.expected.at(n - 1));
        }
    }

    // The array is well formed this time, so the refusal has to come from the unreadable card:
    // custom values alone do not make a person.
    PropertyList broken = PropertyList::dictionary();
    broken.insert(kStoredPersonDataKey, PropertyList::data("not a card"));
    broken.insert(kStoredAdditionalPersonDataKey,
                  PropertyList::array({PropertyList::string(QStringLiteral("x"))}));
    EXPECT_FALSE(StoredPerson::fromStoredData(broken));
    EXPECT_FALSE(StoredPerson::fromStoredData(PropertyList()));
}

TEST(StoredPerson, EqualityByNameOrganisationAndDepartment)
{
    // Built in a lambda called on the spot so that base can be const. Each variant below is a copy
    // with exactly one property changed, which ties every result to that property.
    const Person base = [] {
        Person p = namedPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        p.setValue(QStringLiteral("Acme"), kABOrganizationProperty);
        return p;
    }();
    Person otherEmail = base;
    MultiValue email;
    email.addValue(QStringLiteral("ann@example.org"), kABWorkLabel);
    otherEmail.setValue(QVariant::fromValue(email), kABEmailProperty);
    Person noOrganisation = base;
    noOrganisation.removeValueForProperty(kABOrganizationProperty);
    Person otherDepartment = base;
    otherDepartment.setValue(QStringLiteral("Sales"), kABDepartmentProperty);
    Person otherFirst = base;
    otherFirst.setValue(QStringLiteral("Anna"), kABFirstNameProperty);

    EXPECT_TRUE(StoredPerson::isEqualToPerson(&base, &base));
    // An added e-mail address does not count as a difference.
    EXPECT_TRUE(StoredPerson::isEqualToPerson(&base, &otherEmail));
    // Checked in both directions, because a comparison that walked only the first person's values
    // would miss an organisation present only on the second.
    EXPECT_FALSE(StoredPerson::isEqualToPerson(&base, &noOrganisation));
    EXPECT_FALSE(StoredPerson::isEqualToPerson(&noOrganisation, &base));
    // The base has no department at all, so a missing value against a set one counts as different.
    EXPECT_FALSE(StoredPerson::isEqualToPerson(&base, &otherDepartment));
    EXPECT_FALSE(StoredPerson::isEqualToPerson(&base, &otherFirst));
    // A null second person compares as unequal.
    EXPECT_FALSE(StoredPerson::isEqualToPerson(&base, nullptr));
}

} // namespace
