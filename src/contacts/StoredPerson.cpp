#include "StoredPerson.h"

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

bool StoredPerson::isEqualToPerson(const Person *person, const Person *other)
{
    registerOurTypes();
    if (!person || !other) {
        return false;
    }
    if (person == other) {
        return true;
    }
    for (const QString &property : {kABFirstNameProperty, kABLastNameProperty,
                                    kABOrganizationProperty, kABDepartmentProperty}) {
        const QVariant a = person->valueForProperty(property);
        const QVariant b = other->valueForProperty(property);
        if (!a.isValid() && !b.isValid()) {
            continue;
        }
        if (a.isValid() != b.isValid() || a != b) {
            return false;
        }
    }
    return true;
}

} // namespace lw
