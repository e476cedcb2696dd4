// The text-file source of CADataSourceContainer: delimited text mapped to persons through the
// table's registry (field key → column).

#include "CADataSourceContainer.h"

#include "CADelimitedText.h"
#include "ContactFileReader.h"
#include "PersonFieldAccess.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariantMap>

namespace lw {

namespace {

const QString kTextFileDirectoryKey = QStringLiteral("textFileOpenDialogDirectory");
const QChar kPilcrow(0x00B6);

constexpr qint64 kMaxTextFileSize = CADelimitedText::kMaxDataSize;

enum class Target { Property, Phone, Email, Url, Address, Primary };

struct FieldMapping {
    QString key;
    Target target;
    QString property; // the property, the label of a phone/e-mail/URL, or the address key
    addressType kind = addressTypePrimary; // the address of an address part
};

QString propertyOf(textCategory category)
{
    return getABPropertyKeyFromTextCategory(category);
}

const QList<FieldMapping> &fieldMappings()
{
    static const QList<FieldMapping> mappings = [] {
        QList<FieldMapping> m{
            {QStringLiteral("firstname"), Target::Property, kABFirstNameProperty},
            {QStringLiteral("lastname"), Target::Property, kABLastNameProperty},
            {QStringLiteral("prefix"), Target::Property, kABTitleProperty},
            {QStringLiteral("suffix"), Target::Property, kABSuffixProperty},
            {QStringLiteral("middlename"), Target::Property, propertyOf(textCategoryMiddleName)},
            {QStringLiteral("nickname"), Target::Property, propertyOf(textCategoryNickName)},
            {QStringLiteral("maidenname"), Target::Property, propertyOf(textCategoryMaidenName)},
            {QStringLiteral("title"), Target::Property, propertyOf(textCategoryJobTitle)},
            {QStringLiteral("companyname"), Target::Property, kABOrganizationProperty},
            {QStringLiteral("department"), Target::Property, kABDepartmentProperty},
        };
        const textCategory customs[9] = {
            textCategoryCustom1, textCategoryCustom2, textCategoryCustom3, 28, 29, 30, 31, 32,
            textCategoryCustom9};
        for (int i = 0; i < 9; ++i) {
            m.append(
                {QStringLiteral("custom%1").arg(i + 1), Target::Property, propertyOf(customs[i])});
        }
        const QString other = getLabelForAddressType(textCategoryPhone, addressTypeOther);
        m.append({QStringLiteral("phonework"), Target::Phone,
                  getLabelForAddressType(textCategoryPhone, addressTypeWork)});
        m.append({QStringLiteral("phonehome"), Target::Phone,
                  getLabelForAddressType(textCategoryPhone, addressTypeHome)});
        m.append({QStringLiteral("phoneother"), Target::Phone, other});
        m.append({QStringLiteral("faxwork"), Target::Phone,
                  getLabelForAddressType(textCategoryFax, addressTypeWork)});
        m.append({QStringLiteral("faxhome"), Target::Phone,
                  getLabelForAddressType(textCategoryFax, addressTypeHome)});
        m.append({QStringLiteral("faxother"), Target::Phone, other});
        m.append({QStringLiteral("mobile"), Target::Phone, kABPhoneMobileLabel});
        m.append({QStringLiteral("pager"), Target::Phone, kABPhonePagerLabel});
        // The header recognition registers these too; a column the user assigned to them must
        // not be dropped silently.
        m.append({QStringLiteral("homepage"), Target::Url, kABHomePageLabel});
        m.append({QStringLiteral("emailwork"), Target::Email,
                  getLabelForAddressType(textCategoryEmail, addressTypeWork)});
        m.append({QStringLiteral("emailhome"), Target::Email,
                  getLabelForAddressType(textCategoryEmail, addressTypeHome)});
        m.append({QStringLiteral("emailother"), Target::Email,
                  getLabelForAddressType(textCategoryEmail, addressTypeOther)});

        const std::pair<const char *, addressType> kinds[3] = {
            {"home", addressTypeHome}, {"work", addressTypeWork}, {"other", addressTypeOther}};
        const std::pair<const char *, QString> parts[5] = {{"street", kABAddressStreetKey},
                                                           {"city", kABAddressCityKey},
                                                           {"state", kABAddressStateKey},
                                                           {"zip", kABAddressZIPKey},
                                                           {"country", kABAddressCountryKey}};
        for (const auto &[kindName, kind] : kinds) {
            for (const auto &[partName, key] : parts) {
                m.append({QLatin1String(kindName) + QLatin1String(partName), Target::Address, key,
                          kind});
            }
        }
        m.append({QStringLiteral("primaryaddress"), Target::Primary, QString()});
        return m;
    }();
    return mappings;
}

const FieldMapping *mappingFor(const QString &key)
{
    static const QHash<QString, const FieldMapping *> byKey = [] {
        QHash<QString, const FieldMapping *> hash;
        for (const FieldMapping &mapping : fieldMappings()) {
            hash.insert(mapping.key, &mapping);
        }
        return hash;
    }();
    return byKey.value(key, nullptr);
}

// Made once and shared: most records fill one address at most, and a copy of the map costs
// nothing until it changes.
const QVariantMap &emptyAddress()
{
    static const QVariantMap address = [] {
        QVariantMap a;
        for (const QString &key : {kABAddressStreetKey, kABAddressCityKey, kABAddressStateKey,
                                   kABAddressZIPKey, kABAddressCountryKey,
                                   kABAddressCountryCodeKey}) {
            a.insert(key, QString());
        }
        return a;
    }();
    return address;
}

bool hasAnyValue(const QVariantMap &address)
{
    for (const QVariant &value : address) {
        if (!value.toString().isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList CADataSourceContainer::textFileFieldKeys()
{
    QStringList keys;
    for (const FieldMapping &mapping : fieldMappings()) {
        keys.append(mapping.key);
    }
    return keys;
}

Person CADataSourceContainer::parsePerson(const QStringList &record,
                                          const QMap<QString, int> &registry)
{
    Person person;
    MultiValue phones;
    MultiValue emails;
    MultiValue urls;
    QVariantMap home = emptyAddress();
    QVariantMap work = emptyAddress();
    QVariantMap other = emptyAddress();
    QString primaryLabel;

    for (auto it = registry.begin(); it != registry.end(); ++it) {
        const int column = it.value();
        const QString text = column >= 0 && column < record.size() ? record[column] : QString();
        if (text.isEmpty()) {
            continue;
        }
        const FieldMapping *mapping = mappingFor(it.key());
        if (!mapping) {
            continue;
        }
        switch (mapping->target) {
        case Target::Property:
            person.setValue(text, mapping->property);
            break;
        case Target::Phone:
            phones.addValue(text, mapping->property);
            break;
        case Target::Email:
            emails.addValue(text, mapping->property);
            break;
        case Target::Url:
            urls.addValue(text, mapping->property);
            break;
        case Target::Address:
            (mapping->kind == addressTypeHome   ? home
             : mapping->kind == addressTypeWork ? work
                                                : other)
                .insert(mapping->property, text);
            break;
        case Target::Primary:
            if (text == QLatin1String("work")) {
                primaryLabel = kABAddressWorkLabel;
            } else if (text == QLatin1String("home")) {
                primaryLabel = kABAddressHomeLabel;
            }
            break;
        }
    }

    MultiValue addresses;
    if (hasAnyValue(home)) {
        addresses.addValue(home, kABAddressHomeLabel);
    }
    if (hasAnyValue(work)) {
        addresses.addValue(work, kABAddressWorkLabel);
    }
    if (hasAnyValue(other)) {
        addresses.addValue(other, getLabelForAddressType(textCategoryStreet, addressTypeOther));
    }
    if (!primaryLabel.isEmpty()) {
        const int index = addresses.indexOfLabel(primaryLabel);
        if (index >= 0) {
            addresses.setPrimaryIdentifier(addresses.identifierAtIndex(index));
        }
    }
    person.setValue(QVariant::fromValue(addresses), kABAddressProperty);
    person.setValue(QVariant::fromValue(phones), kABPhoneProperty);
    person.setValue(QVariant::fromValue(emails), kABEmailProperty);
    person.setValue(QVariant::fromValue(urls), kABURLsProperty);
    return person;
}

std::optional<QList<Person>>
CADataSourceContainer::peopleFromDelimitedText(CADelimitedText &table, bool showDialog,
                                               bool delimiterChangeable, bool encodingChangeable,
                                               bool autoHeader, QObject *window)
{
    // Headless runs have no dialog: the table is mapped as its header recognition left it.
    if (showDialog && m_textImportDialog &&
        m_textImportDialog(table, delimiterChangeable, encodingChangeable, autoHeader, window) !=
            0) {
        return std::nullopt;
    }
    const QMap<QString, int> registry = table.registry();
    QList<Person> persons;
    const QList<QStringList> records = table.personData();
    persons.reserve(records.size());
    for (QStringList fields : records) {
        for (QString &field : fields) {
            field.replace(kPilcrow, QLatin1Char('\n'));
        }
        persons.append(parsePerson(fields, registry));
    }
    return persons;
}

std::optional<QList<Person>> CADataSourceContainer::peopleFromData(const QByteArray &data,
                                                                   bool showDialog,
                                                                   bool delimiterChangeable,
                                                                   bool encodingChangeable,
                                                                   bool autoHeader, QObject *window)
{
    CADelimitedText table(data);
    if (autoHeader) {
        table.setHasHeader(true);
    }
    return peopleFromDelimitedText(table, showDialog, delimiterChangeable, encodingChangeable,
                                   autoHeader, window);
}

std::optional<QList<Person>> CADataSourceContainer::importDataFromTextFileSource(QObject *window)
{
    UserDefaults &defaults = UserDefaults::shared();
    OpenPanelRequest request;
    request.directory = defaults.string(kTextFileDirectoryKey);
    if (request.directory.isEmpty()) {
        request.directory = QDir::homePath();
    }
    request.multipleSelection = true;
    const std::optional<QStringList> files = runOpenPanel(window, request);
    if (!files) {
        return std::nullopt;
    }
    if (!files->isEmpty()) {
        defaults.setString(kTextFileDirectoryKey, QFileInfo(files->first()).absolutePath());
    }
    std::optional<QList<Person>> persons;
    for (const QString &path : *files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFileSize) {
            continue;
        }
        // The kind told by the content: a SpreadsheetML file is its sheet; vCards are no table.
        const std::optional<QByteArray> text =
            ContactFileReader::tableDataOf(file.readAll(), nullptr, nullptr);
        if (!text) {
            continue;
        }
        const std::optional<QList<Person>> fromFile =
            peopleFromData(*text, true, true, true, false, window);
        if (fromFile) {
            if (!persons) {
                persons.emplace();
            }
            persons->append(*fromFile);
        }
    }
    return persons;
}

} // namespace lw
