#pragma once
// PersonFieldAccess: the free functions that read and write the text of one merge-field kind
// (`textCategory`) of a contact for one labelled-value kind (`addressType`), the composition of
// a full name and of a place line in the application's language, the display text with name
// fallback and the person comparators.
//
// Plain functions without state; a null QString stands for "no value". Persons and
// multi-values are values: the functions never keep them. The two process-wide hooks (linear
// addresses, the application-kit switch of related names) are installed by the application
// layer, which lives above this library.

#include "MultiValue.h"
#include "Person.h"
#include "TextCategory.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace lw {

// The text of `category` for the kind, or a null string. With `fallback` set, a labelled value
// that the person lacks for the kind is taken from another kind (work, home, other, primary);
// `usedKind` then receives the kind of the entry used (1, 2 or 3; never 0). A null person or a
// category without a contact field answers a null string.
QString stringForPersonCategory(const Person *person, addressType kind, textCategory category,
                                bool fallback, addressType *usedKind = nullptr);
// Writes the text; true when the category was written, false when it is not writable or the
// value was already stored. Address parts of kind 0 change the primary address entry.
bool setStringForPersonCategory(Person *person, const QString &text, addressType kind,
                                textCategory category);
// The person's display text for a category with name fallback (work kind, fallback on);
// `usedCategory` receives the category that supplied it. Null when nothing is found.
QString stringInfoForPersonCategory(const Person *person, textCategory category,
                                    textCategory *usedCategory = nullptr);

// The person property that holds the category (null when none); `label` receives the label or
// address key inside a multi-value, or a null string.
QString getABPropertyKeyFromTextCategory(textCategory category, QString *label = nullptr);
// The multi-value label used when writing the category for the kind, or a null string.
QString getLabelForAddressType(textCategory category, addressType kind);
// "Custom<index>".
QString getABPropertyKeyForCustomIndex(unsigned int index);

// Full name and place line in the order of the application's language (QLocale()); empty
// parts are skipped, so there is never a leading blank.
QString composeNameConsideringCountry(const QString &firstName, const QString &lastName);
QString composeAddressConsideringCountry(const QString &city, const QString &state,
                                         const QString &zip, const QString &country);

// The value of the entry of the kind (0 primary, 1 `workLabel`, 2 `homeLabel`, other kinds the
// first entry labelled neither), or an invalid QVariant.
QVariant valueForPersonProperty(const MultiValue &values, addressType kind, addressType *usedKind,
                                const QString &workLabel, const QString &homeLabel);
// The text of a category from a multi-value, with the fallback order 1, 2, 3, 0.
QString personValue(const MultiValue &values, addressType kind, textCategory category,
                    bool fallback, addressType *usedKind, const QString &workLabel,
                    const QString &homeLabel, const QString &mainLabel = QString());
// The address dictionary of the kind (empty map when none).
QVariantMap extractDictFromAddressProperty(const MultiValue &addresses, addressType kind,
                                           addressType *usedKind);
// The multi-value with the value set on the last entry with the label (or appended with it);
// nullopt when the value is already there. An empty string is never appended (the answer is
// then an unchanged copy).
std::optional<MultiValue> personPropertyByAppendingValue(const MultiValue &values,
                                                         const QVariant &value,
                                                         const QString &label);

// Makes the first address entry with the label the primary one.
void setPrimaryAddressIndex(Person *person, const QString &label);
// The label of the primary address entry; null when the person has no address.
QString getPrimaryAddressLabel(const Person &person);

// Every occurrence of `part` replaced by one blank; null for a null text.
QString stringByRaplacingCharactersWithSpace(const QString &text, const QString &part);

// Comparators by first name, last name, company and display name (case-insensitive):
// negative, 0 or positive. The context is ignored.
int sortByFirstName(const Person &a, const Person &b, void *context = nullptr);
int sortByLastName(const Person &a, const Person &b, void *context = nullptr);
int sortByCompany(const Person &a, const Person &b, void *context = nullptr);
int sortByContactInfo(const Person &a, const Person &b, void *context = nullptr);

// Birthday and other dates are written from text in one of these forms (tried in order, month
// names in English and in the application's language): yyyy-MM-dd, yyyy/MM/dd, MMM d yyyy,
// MMM d, yyyy, MMMM d yyyy, MMMM d, yyyy, d MMM yyyy, d MMMM yyyy, d. MMMM yyyy, d.M.yyyy,
// M/d/yyyy. Invalid QDate when none fits.
QDate parseDateText(const QString &text);
// The form dates are read in: "MMM dd yyyy" with the application's month names.
QString formatDateText(const QDate &date);

// Hooks of the application layer. Linear addresses (default off): address parts read from a
// contact have their line breaks replaced by blanks. Related names (default on): off makes
// categories 110 to 121 read and write nothing.
void setLinearAddressProvider(std::function<bool()> provider);
void setRelatedNamesAvailable(bool available);

} // namespace lw
