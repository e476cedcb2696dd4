#include "StoredPerson.h"

#include "MultiValue.h"
#include "PersonFieldAccess.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <mutex>

namespace lw {

namespace {

// Merge-field kinds of "Custom1" … "Custom9": the one table that fixes the stored order.
constexpr textCategory kCustomCategories[] = {21, 22, 23, 28, 29, 30, 31, 32, 33};

QByteArray makePlaceholder()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(image)) {
        qWarning("Could not make the placeholder picture: %s", qPrintable(writer.errorString()));
    }
    return bytes;
}

} // namespace

void StoredPerson::registerOurTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QHash<QString, ABPropertyType> types;
        for (const QString &name : Person::extraPropertyNames()) {
            types.insert(name, kABStringProperty);
        }
        types.insert(kABDepartmentProperty, kABStringProperty);
        Person::addPropertiesAndTypes(types);
    });
}

QStringList StoredPerson::customPropertyOrder()
{
    QStringList names;
    for (const textCategory category : kCustomCategories) {
        names << getABPropertyKeyFromTextCategory(category);
    }
    return names;
}

QByteArray StoredPerson::placeholderPicture()
{
    static const QByteArray placeholder = makePlaceholder(); // thread-safe static init
    return placeholder;
}

PropertyList StoredPerson::convertToStoringData(const Person &person)
{
    registerOurTypes();
    // Person is a value: the caller's person keeps its own picture.
    Person exported = person;
    if (!exported.imageData().isEmpty()) {
        exported.setImageData(placeholderPicture());
    }
    PropertyList additional = PropertyList::array();
    for (const QString &name : customPropertyOrder()) {
        additional.append(PropertyList::string(person.stringValue(name)));
    }
    PropertyList stored = PropertyList::dictionary();
    stored.insert(kStoredPersonDataKey, PropertyList::data(exported.vCardRepresentation()));
    stored.insert(kStoredAdditionalPersonDataKey, additional);
    return stored;
}

std::optional<Person> StoredPerson::fromStoredData(const PropertyList &stored)
{
    registerOurTypes();
    std::optional<Person> person =
        Person::fromVCardRepresentation(stored.value(kStoredPersonDataKey).toData());
    if (!person) {
        return std::nullopt;
    }
    const PropertyList additional = stored.value(kStoredAdditionalPersonDataKey);
    const QStringList order = customPropertyOrder();
    const qsizetype count = std::min<qsizetype>(additional.size(), order.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString value = additional.at(i).toString();
        if (!value.isEmpty()) {
            person->setValue(value, order.at(i));
        }
    }
    return person;
}

QString StoredPerson::equalityKey(const Person &person)
{
    registerOurTypes();
    // Separators that no typed value holds; a missing value differs from an empty one.
    const QChar unit(0x1f);
    const QChar record(0x1e);
    QString key;
    for (const QString &property : {kABFirstNameProperty, kABLastNameProperty,
                                    kABOrganizationProperty, kABDepartmentProperty}) {
        const QVariant value = person.valueForProperty(property);
        key += value.isValid() ? QLatin1Char('+') + value.toString() : QStringLiteral("-");
        key += unit;
    }
    const MultiValue addresses = person.multiValue(kABAddressProperty);
    QStringList parts;
    for (int i = 0; i < addresses.count(); ++i) {
        const QVariantMap address = addresses.valueAtIndex(i).toMap();
        QString text;
        // The map's keys come sorted; blank parts and the country code alone tell nothing.
        for (auto it = address.cbegin(); it != address.cend(); ++it) {
            const QString value = it.value().toString().trimmed();
            if (it.key() != kABAddressCountryCodeKey && !value.isEmpty()) {
                text += it.key() + QLatin1Char('=') + value + unit;
            }
        }
        if (!text.isEmpty()) {
            parts.append(text);
        }
    }
    parts.sort();
    key += parts.join(record);
    return key;
}

bool StoredPerson::isEqualToPerson(const Person *person, const Person *other)
{
    if (!person || !other) {
        return false;
    }
    if (person == other) {
        return true;
    }
    return equalityKey(*person) == equalityKey(*other);
}

} // namespace lw
