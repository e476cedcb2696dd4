/*
 * Holds a contact's values behind a shared data pointer and checks them against a process-wide
 * table that maps property names to types. A write through setValue() looks up the type, brings
 * the value to the form kept for that type and only then inserts it, so a refused value leaves the
 * person unchanged. Reads go straight to the stored values and need no table. The unique id,
 * picture, categories and extra vCard lines sit beside the property values, with their own getters
 * and setters, and vCard reading and writing is handed to VCardCodec.
 */
#include "Person.h"

#include "PersonPrivate.h"
#include "VCardCodec.h"

#include <QMap>
#include <QRandomGenerator>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace lw {

namespace {

// The hash answers type lookups and the list keeps the order, so a name must enter both under the
// write lock. Nothing here removes or retypes a name, so a type looked up stays true after the
// lock is released.
struct Registry {
    QReadWriteLock lock;
    QHash<QString, ABPropertyType> types;
    QStringList order; // properties() answers them in registration order
};

Registry &registry()
{
    // Built by the first caller; the language makes that initialisation thread-safe, so filling it
    // needs no lock. It is never deleted, so destructors of other static objects can still use it.
    static Registry *r = [] {
        auto *reg = new Registry;
        const auto add = [reg](const QString &name, ABPropertyType type) {
            reg->types.insert(name, type);
            reg->order.append(name);
        };
        for (const QString &p :
             {kABUIDProperty, kABFirstNameProperty, kABLastNameProperty, kABMiddleNameProperty,
              kABFirstNamePhoneticProperty, kABLastNamePhoneticProperty,
              kABMiddleNamePhoneticProperty, kABTitleProperty, kABSuffixProperty,
              kABNicknameProperty, kABMaidenNameProperty, kABOrganizationProperty,
              kABDepartmentProperty, kABJobTitleProperty, kABHomePageProperty, kABNoteProperty}) {
            add(p, kABStringProperty);
        }
        for (const QString &p :
             {kABBirthdayProperty, kABCreationDateProperty, kABModificationDateProperty}) {
            add(p, kABDateProperty);
        }
        add(kABPersonFlags, kABIntegerProperty);
        add(kABAddressProperty, kABMultiDictionaryProperty);
        add(kABOtherDatesProperty, kABMultiDateProperty);
        for (const QString &p :
             {kABPhoneProperty, kABEmailProperty, kABURLsProperty, kABRelatedNamesProperty,
              kABAIMInstantProperty, kABJabberInstantProperty, kABMSNInstantProperty,
              kABYahooInstantProperty, kABICQInstantProperty}) {
            add(p, kABMultiStringProperty);
        }
        for (int i = 1; i <= 9; ++i) {
            add(QStringLiteral("Custom%1").arg(i), kABStringProperty);
        }
        return reg;
    }();
    return *r;
}

// A version-4 UUID from the seeded generator, upper-case hex as the system writes it:
// QUuid::createUuid() asks the system's source every time, and QUuid::toString() with
// toUpper() cost more than the rest of reading a small vCard.
QString newUniqueId()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    uchar bytes[16];
    std::memcpy(bytes, words, sizeof(bytes));
    // Sets the version and variant bits that mark a version-4 UUID: a random 0xA7 in byte 6
    // becomes 0x47, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = uchar((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uchar((bytes[8] & 0x3F) | 0x80);
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    static constexpr std::u16string_view kSuffix = u":ABPerson";
    // The string starts uninitialised, so the writes below must fill it exactly: 32 hex digits and
    // 4 dashes make 36, and the suffix adds 9, 45 in all.
    QString id(36 + qsizetype(kSuffix.size()), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(id.data());
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            *out++ = u'-';
        }
        *out++ = kHex[bytes[i] >> 4];
        *out++ = kHex[bytes[i] & 0x0F];
    }
    std::copy(kSuffix.begin(), kSuffix.end(), out);
    return id;
}

// Decides by the variant's own type, not by whether it could convert, so the text "5" and a bool
// are both refused.
bool isIntegerPerson(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The value as this property keeps it, or an invalid QVariant when it does not fit.
QVariant normalizedSingle(const QString &property, int type, const QVariant &v)
{
    switch (type) {
    case kABStringProperty:
        return v.typeId() == QMetaType::QString ? v : QVariant();
    case kABIntegerProperty:
        return isIntegerPerson(v) ? QVariant(v.toLongLong()) : QVariant();
    case kABRealProperty:
        // Integers are widened to double, but the reverse does not hold: a double is refused for
        // an integer property.
        return v.typeId() == QMetaType::Double || isIntegerPerson(v) ? QVariant(v.toDouble())
                                                               : QVariant();
    case kABDateProperty:
    case kABDateComponentsProperty:
        // The birthday and other dates are calendar days; creation and modification times
        // are moments, kept in UTC.
        if (property == kABCreationDateProperty || property == kABModificationDateProperty) {
            if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) {
                return v.toDateTime().toUTC();
            }
            // A bare day becomes midnight UTC, so the result does not depend on the machine's time
            // zone.
            if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
                return v.toDate().startOfDay(Qt::UTC);
            }
            return {};
        }
        if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
            return v;
        }
        if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) {
            // Takes the day in the value's own time zone, without converting first: 23:30 on 3 May
            // at UTC-5 stays 3 May, although it is already 4 May in UTC.
            return v.toDateTime().date();
        }
        return {};
    case kABArrayProperty:
        // A QStringList is turned into a QVariantList, so readers meet one list type.
        return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList
                   ? QVariant(v.toList())
                   : QVariant();
    case kABDictionaryProperty:
        return v.typeId() == QMetaType::QVariantMap ? v : QVariant();
    case kABDataProperty:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant();
    default:
        return {};
    }
}

} // namespace

Person::Person() : d(new PersonData)
{
    d->uniqueId = newUniqueId();
}

Person::Person(const QString &uniqueId) : d(new PersonData)
{
    d->uniqueId = uniqueId.isEmpty() ? newUniqueId() : uniqueId;
}

// These are defaulted here, not in the header, because copying or destroying the shared pointer
// needs the complete PersonData, which the header only declares.
Person::Person(const Person &) = default;
// Moving leaves the source without data, so a moved-from person may only be assigned to or
// destroyed.
Person::Person(Person &&) noexcept = default;
Person &Person::operator=(const Person &) = default;
Person &Person::operator=(Person &&) noexcept = default;
Person::~Person() = default;

std::optional<Person> Person::fromVCardRepresentation(const QByteArray &vCard)
{
    return VCardCodec::readOne(vCard);
}

QByteArray Person::vCardRepresentation() const
{
    return VCardCodec::write(*this);
}

QString Person::uniqueId() const
{
    return d->uniqueId;
}

void Person::setUniqueId(const QString &id)
{
    if (!id.isEmpty() && id != d->uniqueId) {
        d->uniqueId = id;
    }
}

QVariant Person::valueForProperty(const QString &property) const
{
    // The id is not among the stored values, so it is answered separately and
    // propertiesWithValues() does not list it.
    if (property == kABUIDProperty) {
        return d->uniqueId;
    }
    const QVariant *v = d->find(property);
    return v ? *v : QVariant();
}

bool Person::setValue(const QVariant &value, const QString &property)
{
    const ABPropertyType type = typeOfProperty(property);
    if (type == kABErrorInProperty || property == kABUIDProperty) {
        return false;
    }
    // Removal succeeds even when nothing was stored, hence the ignored result. An empty string is
    // still a valid QVariant and does not take this path.
    if (!value.isValid()) {
        removeValueForProperty(property);
        return true;
    }
    if (type & kABMultiValueMask) {
        if (value.metaType() != QMetaType::fromType<MultiValue>()) {
            return false;
        }
        const MultiValue mv = value.value<MultiValue>();
        // Clearing the mask leaves the type of one entry: 0x104 for multiple dates becomes 4,
        // kABDateProperty.
        const int single = type & ~kABMultiValueMask;
        for (int i = 0; i < mv.count(); ++i) {
            // Entries are only tested here; the normalised results are dropped and the MultiValue
            // is stored as passed in. One unfit entry refuses the whole value.
            if (!normalizedSingle(property, single, mv.valueAtIndex(i)).isValid()) {
                return false;
            }
        }
        if (mv.isEmpty()) {
            removeValueForProperty(property);
        } else {
            d->insert(property, QVariant(value));
        }
        return true;
    }
    QVariant v = normalizedSingle(property, type, value);
    if (!v.isValid()) {
        return false;
    }
    d->insert(property, std::move(v));
    return true;
}

bool Person::removeValueForProperty(const QString &property)
{
    // Looks through constData() because a plain d-> in a non-const method would detach, copying
    // shared data even when there is nothing to remove.
    if (property == kABUIDProperty || !d.constData()->find(property)) {
        return false;
    }
    return d->remove(property);
}

QString Person::stringValue(const QString &property) const
{
    const QVariant v = valueForProperty(property);
    // No conversion is made: a date or number yields an empty string, not its text.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

MultiValue Person::multiValue(const QString &property) const
{
    const QVariant *v = d->find(property);
    return v && v->metaType() == QMetaType::fromType<MultiValue>() ? v->value<MultiValue>()
                                                                   : MultiValue();
}

QDateTime Person::modificationDate() const
{
    const QVariant *v = d->find(kABModificationDateProperty);
    return v ? v->toDateTime() : QDateTime();
}

void Person::setModificationDate(const QDateTime &date)
{
    // Going through setValue() turns the time into UTC, and an invalid date removes the property.
    setValue(date.isValid() ? QVariant(date) : QVariant(), kABModificationDateProperty);
}

QByteArray Person::imageData() const
{
    return d->imageData;
}

bool Person::setImageData(const QByteArray &data)
{
    d->imageData = data;
    return true;
}

bool Person::showsAsCompany() const
{
    const QVariant *v = d->find(kABPersonFlags);
    // Compares the three low bits as one number, so flags 9 (8 + 1) count as a company but 3 does
    // not.
    return ((v ? v->toLongLong() : 0) & kABShowAsMask) == kABShowAsCompany;
}

void Person::setShowsAsCompany(bool company)
{
    const QVariant *stored = d.constData()->find(kABPersonFlags);
    // Only the three low bits are replaced: stored flags 9 become 8 for a person and 9 again for a
    // company.
    qint64 flags = (stored ? stored->toLongLong() : 0) & ~kABShowAsMask;
    if (company) {
        flags |= kABShowAsCompany;
    }
    // With no flags stored a person is already the default, so nothing is added and shared data is
    // not copied. Stored flags that drop to 0 are still written back.
    if (flags == 0 && !stored) {
        return;
    }
    d->insert(kABPersonFlags, QVariant(flags));
}

QStringList Person::categories() const
{
    return d->categories;
}

void Person::setCategories(const QStringList &categories)
{
    d->categories = categories;
}

QStringList Person::vCardExtras() const
{
    return d->extras;
}

void Person::setVCardExtras(const QStringList &lines)
{
    d->extras = lines;
}

QStringList Person::propertiesWithValues() const
{
    // Nothing is sorted here; the names come in the order d->values holds them.
    QStringList names;
    names.reserve(d->values.size());
    for (const PersonValue &v : d->values) {
        names.append(v.first);
    }
    return names;
}

bool Person::isEmpty() const
{
    // The unique id is left out, since each constructor sets one and a new person must still count
    // as empty.
    return d->values.isEmpty() && d->imageData.isEmpty() && d->categories.isEmpty() &&
           d->extras.isEmpty();
}

QStringList Person::properties()
{
    Registry &r = registry();
    QReadLocker lock(&r.lock);
    return r.order;
}

QStringList Person::extraPropertyNames()
{
    QStringList names;
    for (int i = 1; i <= 9; ++i) {
        names.append(QStringLiteral("Custom%1").arg(i));
    }
    names.append(kABDepartmentProperty);
    return names;
}

ABPropertyType Person::typeOfProperty(const QString &property)
{
    Registry &r = registry();
    QReadLocker lock(&r.lock);
    return r.types.value(property, kABErrorInProperty);
}

int Person::addPropertiesAndTypes(const QHash<QString, ABPropertyType> &properties)
{
    Registry &r = registry();
    // Held across the whole loop, so the check for an existing name and its insertion cannot be
    // split by another thread adding the same name.
    QWriteLocker lock(&r.lock);
    int added = 0;
    // A QHash has no defined order, so names added in one call land in properties() in arbitrary
    // order among themselves.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key().isEmpty() || it.value() == kABErrorInProperty || r.types.contains(it.key())) {
            continue;
        }
        r.types.insert(it.key(), it.value());
        r.order.append(it.key());
        ++added;
    }
    return added;
}

bool Person::operator==(const Person &other) const
{
    // Copies that still share their data are equal at once, without comparing the fields.
    return d == other.d || (d->uniqueId == other.d->uniqueId && d->values == other.d->values &&
                            d->imageData == other.d->imageData &&
                            d->categories == other.d->categories && d->extras == other.d->extras);
}

} // namespace lw
