#pragma once
// A contact: the person record every contact source turns its records into. A value type;
// copies share one representation until one of them changes (so a copy is the full copy the
// contact editor and the print lists need).
//
// Properties are addressed by the system's property names below ("First", "Last", "Address",
// …), which stored documents and person lists hold. Single values are QString, QDate (the
// birthday), QDateTime in UTC (creation and modification) or an integer (the person flags);
// multi-valued properties are MultiValue. Besides the properties a person has a unique id
// ("<UUID>:ABPerson" for new persons, kept as read from a vCard's UID), image data (the bytes
// of a JPEG, PNG or TIFF picture as stored), its CATEGORIES (the address book's groups) and
// the vCard lines it was read with that this model does not know (kept so that saving a
// contact another program wrote loses nothing).
//
// Reading and writing never throw: a value of the wrong type, a read-only or an unknown
// property makes `setValue` answer false and change nothing. Safe to use from any thread
// (the property-type table is guarded).

#include "MultiValue.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace lw {

// Property names.
inline const QString kABUIDProperty = QStringLiteral("UID");
inline const QString kABCreationDateProperty = QStringLiteral("Creation");
inline const QString kABModificationDateProperty = QStringLiteral("Modification");
inline const QString kABFirstNameProperty = QStringLiteral("First");
inline const QString kABLastNameProperty = QStringLiteral("Last");
inline const QString kABMiddleNameProperty = QStringLiteral("Middle");
inline const QString kABFirstNamePhoneticProperty = QStringLiteral("FirstPhonetic");
inline const QString kABLastNamePhoneticProperty = QStringLiteral("LastPhonetic");
inline const QString kABMiddleNamePhoneticProperty = QStringLiteral("MiddlePhonetic");
inline const QString kABTitleProperty = QStringLiteral("Title");
inline const QString kABSuffixProperty = QStringLiteral("Suffix");
inline const QString kABNicknameProperty = QStringLiteral("Nickname");
inline const QString kABMaidenNameProperty = QStringLiteral("MaidenName");
inline const QString kABBirthdayProperty = QStringLiteral("Birthday");
inline const QString kABOrganizationProperty = QStringLiteral("Organization");
inline const QString kABDepartmentProperty = QStringLiteral("ABDepartment");
inline const QString kABJobTitleProperty = QStringLiteral("JobTitle");
inline const QString kABHomePageProperty = QStringLiteral("HomePage"); // older single URL
inline const QString kABURLsProperty = QStringLiteral("URLs");
inline const QString kABOtherDatesProperty = QStringLiteral("ABDate");
inline const QString kABRelatedNamesProperty = QStringLiteral("ABRelatedNames");
inline const QString kABNoteProperty = QStringLiteral("Note");
inline const QString kABPersonFlags = QStringLiteral("ABPersonFlags");
inline const QString kABAddressProperty = QStringLiteral("Address");
inline const QString kABEmailProperty = QStringLiteral("Email");
inline const QString kABPhoneProperty = QStringLiteral("Phone");
inline const QString kABAIMInstantProperty = QStringLiteral("AIMInstant");
inline const QString kABJabberInstantProperty = QStringLiteral("JabberInstant");
inline const QString kABMSNInstantProperty = QStringLiteral("MSNInstant");
inline const QString kABYahooInstantProperty = QStringLiteral("YahooInstant");
inline const QString kABICQInstantProperty = QStringLiteral("ICQInstant");

// Keys of an address entry's dictionary.
inline const QString kABAddressStreetKey = QStringLiteral("Street");
inline const QString kABAddressCityKey = QStringLiteral("City");
inline const QString kABAddressStateKey = QStringLiteral("State");
inline const QString kABAddressZIPKey = QStringLiteral("ZIP");
inline const QString kABAddressCountryKey = QStringLiteral("Country");
inline const QString kABAddressCountryCodeKey = QStringLiteral("CountryCode");

// Labels of multi-value entries.
inline const QString kABWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABOtherLabel = QStringLiteral("_$!<Other>!$_");
inline const QString kABAddressWorkLabel = kABWorkLabel;
inline const QString kABAddressHomeLabel = kABHomeLabel;
inline const QString kABEmailWorkLabel = kABWorkLabel;
inline const QString kABEmailHomeLabel = kABHomeLabel;
inline const QString kABPhoneWorkLabel = kABWorkLabel;
inline const QString kABPhoneHomeLabel = kABHomeLabel;
inline const QString kABPhoneMobileLabel = QStringLiteral("_$!<Mobile>!$_");
inline const QString kABPhoneMainLabel = QStringLiteral("_$!<Main>!$_");
inline const QString kABPhoneHomeFAXLabel = QStringLiteral("_$!<HomeFAX>!$_");
inline const QString kABPhoneWorkFAXLabel = QStringLiteral("_$!<WorkFAX>!$_");
inline const QString kABPhonePagerLabel = QStringLiteral("_$!<Pager>!$_");
inline const QString kABHomePageLabel = QStringLiteral("_$!<HomePage>!$_");
inline const QString kABAnniversaryLabel = QStringLiteral("_$!<Anniversary>!$_");
inline const QString kABAIMWorkLabel = kABWorkLabel;
inline const QString kABAIMHomeLabel = kABHomeLabel;
inline const QString kABJabberWorkLabel = kABWorkLabel;
inline const QString kABJabberHomeLabel = kABHomeLabel;
inline const QString kABMSNWorkLabel = kABWorkLabel;
inline const QString kABMSNHomeLabel = kABHomeLabel;
inline const QString kABICQWorkLabel = kABWorkLabel;
inline const QString kABICQHomeLabel = kABHomeLabel;
inline const QString kABYahooWorkLabel = kABWorkLabel;
inline const QString kABYahooHomeLabel = kABHomeLabel;
inline const QString kABMotherLabel = QStringLiteral("_$!<Mother>!$_");
inline const QString kABFatherLabel = QStringLiteral("_$!<Father>!$_");
inline const QString kABParentLabel = QStringLiteral("_$!<Parent>!$_");
inline const QString kABSisterLabel = QStringLiteral("_$!<Sister>!$_");
inline const QString kABBrotherLabel = QStringLiteral("_$!<Brother>!$_");
inline const QString kABChildLabel = QStringLiteral("_$!<Child>!$_");
inline const QString kABFriendLabel = QStringLiteral("_$!<Friend>!$_");
inline const QString kABSpouseLabel = QStringLiteral("_$!<Spouse>!$_");
inline const QString kABPartnerLabel = QStringLiteral("_$!<Partner>!$_");
inline const QString kABAssistantLabel = QStringLiteral("_$!<Assistant>!$_");
inline const QString kABManagerLabel = QStringLiteral("_$!<Manager>!$_");

// Bits of kABPersonFlags.
inline constexpr qint64 kABShowAsMask = 7;
inline constexpr qint64 kABShowAsPerson = 0;
inline constexpr qint64 kABShowAsCompany = 1;

// Value types of properties, with the system's numbers (multi-valued = 0x100 | single type).
enum ABPropertyType : int {
    kABErrorInProperty = 0,
    kABStringProperty = 1,
    kABIntegerProperty = 2,
    kABRealProperty = 3,
    kABDateProperty = 4,
    kABArrayProperty = 5,
    kABDictionaryProperty = 6,
    kABDataProperty = 7,
    kABDateComponentsProperty = 8,
    kABMultiValueMask = 0x100,
    kABMultiStringProperty = 0x101,
    kABMultiIntegerProperty = 0x102,
    kABMultiRealProperty = 0x103,
    kABMultiDateProperty = 0x104,
    kABMultiArrayProperty = 0x105,
    kABMultiDictionaryProperty = 0x106,
    kABMultiDataProperty = 0x107,
};

class PersonData;

class Person
{
public:
    Person();                                 // empty, with a fresh unique id
    explicit Person(const QString &uniqueId); // empty, with that id (a fresh one for "")
    Person(const Person &);
    Person(Person &&) noexcept;
    Person &operator=(const Person &);
    Person &operator=(Person &&) noexcept;
    ~Person();

    // The person of the first card of a vCard (any version the codec reads); nullopt when the
    // data holds no readable card.
    static std::optional<Person> fromVCardRepresentation(const QByteArray &vCard);
    // This person as one vCard 3.0 (UTF-8, CRLF line ends).
    QByteArray vCardRepresentation() const;

    QString uniqueId() const;
    // Used by readers keeping the id a card carries; an empty id is ignored.
    void setUniqueId(const QString &id);

    // The value, or an invalid QVariant. kABUIDProperty answers the unique id; a multi-valued
    // property answers QVariant::fromValue(MultiValue).
    QVariant valueForProperty(const QString &property) const;
    // Stores the value; an invalid QVariant (or an empty MultiValue) removes it. False when the
    // property is unknown or read-only (kABUIDProperty) or the value has the wrong type.
    bool setValue(const QVariant &value, const QString &property);
    bool removeValueForProperty(const QString &property);

    // Typed conveniences: the empty value when missing or of another type.
    QString stringValue(const QString &property) const;
    MultiValue multiValue(const QString &property) const;

    QDateTime modificationDate() const; // invalid when never set
    void setModificationDate(const QDateTime &date);

    QByteArray imageData() const;
    bool setImageData(const QByteArray &data); // empty data removes the picture

    // Bit 0 of kABPersonFlags.
    bool showsAsCompany() const;
    void setShowsAsCompany(bool company);

    QStringList categories() const;
    void setCategories(const QStringList &categories);

    // Unfolded vCard lines of properties this model does not know, as read.
    QStringList vCardExtras() const;
    void setVCardExtras(const QStringList &lines);

    // The names of the properties that hold a value, in name order.
    QStringList propertiesWithValues() const;
    bool isEmpty() const; // no property, picture, category or extra line

    // Every property name the person class knows, the registered extras included.
    static QStringList properties();
    // The extra string properties this application relies on: "Custom1" … "Custom9" and
    // "ABDepartment". Known from the start, so registering them again is harmless.
    static QStringList extraPropertyNames();
    static ABPropertyType typeOfProperty(const QString &property);
    // Registers further properties; answers how many were new. Existing names keep their type.
    static int addPropertiesAndTypes(const QHash<QString, ABPropertyType> &properties);

    // Everything equal, unique id included (multi-value identifiers excepted, see MultiValue).
    bool operator==(const Person &other) const;
    bool operator!=(const Person &other) const { return !(*this == other); }

private:
    // PersonList and the vCard reader fill and read the values as stored, without the checks
    // setValue() makes on values already known to fit (PersonPrivate.h).
    friend struct PersonAccess;

    QSharedDataPointer<PersonData> d;
};

} // namespace lw

// One pointer: lists and variants move it without copying.
Q_DECLARE_TYPEINFO(lw::Person, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(lw::Person)
