#pragma once
// StoredPerson: the property-list form in which documents and the person lists keep a contact,
// a dictionary {"personData": vCard data, "additionalPersonData": array of strings}, and the
// person equality the print-list editor uses to skip persons already listed.
//
// The vCard is taken with the person's picture replaced by a blank one-pixel TIFF placeholder,
// so a real picture is never stored. "additionalPersonData" holds "Custom1" … "Custom9" by
// position; this writer stores all nine places (empty strings for empty ones) so that a gap
// survives, and the reader still takes the shorter arrays of older files by position.
//
// Stateless apart from the process-wide placeholder picture, which is made once on first use;
// safe from any thread.

#include "Person.h"
#include "PropertyList.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace lw {

inline const QString kStoredPersonDataKey = QStringLiteral("personData");
inline const QString kStoredAdditionalPersonDataKey = QStringLiteral("additionalPersonData");

class StoredPerson
{
public:
    StoredPerson() = delete;

    // Makes sure the person class knows "Custom1" … "Custom9" and "ABDepartment"; the first
    // call registers them, later calls do nothing.
    static void registerOurTypes();

    // The names of the nine custom properties in their stored order.
    static QStringList customPropertyOrder();

    // The TIFF bytes of the blank 1 × 1 placeholder picture.
    static QByteArray placeholderPicture();

    // The stored form of the person; the person itself is not changed.
    static PropertyList convertToStoringData(const Person &person);
    // The person of a stored form; nullopt when "personData" holds no readable card.
    // "additionalPersonData" element i goes to the i-th custom property (empty strings and
    // elements beyond the ninth set nothing).
    static std::optional<Person> fromStoredData(const PropertyList &stored);

    // Equal when first name, last name, organisation, department and the postal addresses
    // match (a value present on one side only makes them differ): two people of one name at
    // different addresses are two recipients. A null person is equal to nothing.
    static bool isEqualToPerson(const Person *person, const Person *other);
    // A text that two persons share exactly when they are equal as above.
    static QString equalityKey(const Person &person);
};

} // namespace lw
