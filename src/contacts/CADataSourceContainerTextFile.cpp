// The text-file source of CADataSourceContainer: delimited text mapped to persons through the
// table's registry (field key → column).

#include "CADataSourceContainer.h"

#include "CADelimitedText.h"
#include "ContactFileReader.h"
#include "PersonFieldAccess.h"
#include "PersonName.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariantMap>

namespace lw {

namespace {

const QString kTextFileDirectoryKey = QStringLiteral("textFileOpenDialogDirectory");
// Stands for a line break inside a field; peopleFromDelimitedText() turns it into a real one
// before mapping.
const QChar kPilcrow(0x00B6);

// The table's own limit, applied to the file size so that an oversized file is skipped before it
// is read into memory.
constexpr qint64 kMaxTextFileSize = CADelimitedText::kMaxDataSize;

// Says where parse() puts a column's text: straight into a property, into one of the multi-values,
// into an address under construction, or aside until the whole record has been read.
enum class Target { Property, Phone, Email, Url, Address, StreetLine, FullName, Primary };

struct FieldMapping {
    QString key;
    Target target;
    QString property; // the property, the label of a phone/e-mail/URL, or the address key
    addressType kind = addressTypePrimary; // the address of an address part
    int line = 0; // a further street line: 1 and 2 the second and third, 3 the post-office box
};

QString propertyOf(textCategory category)
{
    return getABPropertyKeyFromTextCategory(category);
}

// The table of fixed field keys. It is built once and must not change afterwards: mappingFor()
// keeps pointers into it, RecordMapping keeps indexes into it, and textFileFieldKeys() offers its
// order to the user. The order in which parse() handles columns comes from the registry instead.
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
        // Pairs the key with the category at the same place: i = 0 gives "custom1" with the first
        // entry, i = 8 gives "custom9" with the last.
        for (int i = 0; i < 9; ++i) {
            m.append(
                {QStringLiteral("custom%1").arg(i + 1), Target::Property, propertyOf(customs[i])});
        }
        // Shared by "phoneother" and "faxother", so both columns end up as phone entries with the
        // same label. Faxes have no list of their own; the work and home ones differ from phones
        // by label alone.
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
            // Joins the two names into fifteen keys, from "homestreet" to "othercountry". The part
            // decides the key inside the address, the kind decides which address it goes to.
            for (const auto &[partName, key] : parts) {
                m.append({QLatin1String(kindName) + QLatin1String(partName), Target::Address, key,
                          kind});
            }
        }
        // Further street lines (Outlook's "Business Street 2", "… 3", Thunderbird's "Home Address
        // 2") and the post-office box, which follow the street in that order.
        for (const auto &[kindName, kind] : kinds) {
            const QString k = QLatin1String(kindName);
            // The property stays empty because these texts have no address key of their own;
            // parse() joins them into the street by the number at the end.
            m.append({k + QStringLiteral("street2"), Target::StreetLine, QString(), kind, 1});
            m.append({k + QStringLiteral("street3"), Target::StreetLine, QString(), kind, 2});
            m.append({k + QStringLiteral("pobox"), Target::StreetLine, QString(), kind, 3});
        }
        // A whole name in one column (Thunderbird's "Display Name"): used only when the record
        // holds no name part.
        m.append({QStringLiteral("fullname"), Target::FullName, QString()});
        m.append({QStringLiteral("primaryaddress"), Target::Primary, QString()});
        return m;
    }();
    return mappings;
}

// Answers null for a key outside the fixed table, which the caller then tries as a numbered one.
// The stored pointers stay valid because the table is static and constant.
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
            // Each address starts with all six keys, so one that is only partly filled still has
            // the same set of keys. The country code is not filled from any column.
            a.insert(key, QString());
        }
        return a;
    }();
    return address;
}

// One of Google's numbered groups: "address2street" → {"address", 2, "street"}.
struct NumberedKey {
    QString group;
    int number = 0;
    QString part;
};

// Splits a key by counting the digits behind the group's name. "address2street" has its digit at
// position 7, so the number is 2 and the part is what follows from position 8. "address2" alone is
// accepted too, with an empty part, which parse() uses to get the number back from a group name.
std::optional<NumberedKey> numberedKey(const QString &key)
{
    for (const QLatin1String group :
         {QLatin1String("address"), QLatin1String("phone"), QLatin1String("email")}) {
        if (!key.startsWith(group)) {
            continue;
        }
        qsizetype i = group.size();
        while (i < key.size() && key[i].isDigit()) {
            ++i;
        }
        // No digit at all or more than three of them makes the key unknown: "phone" and
        // "phone1234" both give nothing. The limit also keeps toInt() far from overflowing.
        if (i == group.size() || i - group.size() > 3) {
            return std::nullopt;
        }
        return NumberedKey{group, key.mid(group.size(), i - group.size()).toInt(), key.mid(i)};
    }
    return std::nullopt;
}

// A numbered group's label as written ("Home", "* Work", "Mobile"); the star marks the
// primary entry in Google's older export.
QString groupLabel(QString text, bool *primary)
{
    text = text.trimmed();
    *primary = text.startsWith(QLatin1Char('*'));
    if (*primary) {
        text = text.mid(1).trimmed();
    }
    return text.toLower();
}

// Expects the text as groupLabel() returns it. Anything but "home" and "work", including an empty
// label, becomes the label for other addresses.
QString addressLabelFor(const QString &label)
{
    if (label == QLatin1String("home")) {
        return kABAddressHomeLabel;
    }
    if (label == QLatin1String("work")) {
        return kABAddressWorkLabel;
    }
    return getLabelForAddressType(textCategoryStreet, addressTypeOther);
}

QString phoneLabelFor(const QString &label)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("mobile"), kABPhoneMobileLabel},
        {QStringLiteral("home"), kABPhoneHomeLabel},
        {QStringLiteral("work"), kABPhoneWorkLabel},
        {QStringLiteral("main"), kABPhoneMainLabel},
        {QStringLiteral("home fax"), kABPhoneHomeFAXLabel},
        {QStringLiteral("work fax"), kABPhoneWorkFAXLabel},
        {QStringLiteral("pager"), kABPhonePagerLabel},
    };
    // A label the user made up, or a missing one, does not cost the number; it is filed under the
    // other label.
    return labels.value(label, kABOtherLabel);
}

QString emailLabelFor(const QString &label)
{
    return label == QLatin1String("home")   ? kABEmailHomeLabel
           : label == QLatin1String("work") ? kABEmailWorkLabel
                                            : kABOtherLabel;
}

// Needed because an address made from emptyAddress() holds six keys even when nothing was filled
// in, so isEmpty() on the map would not show it.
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

// Lists the keys of the fixed table only. Numbered keys such as "phone1value" are understood by
// RecordMapping but are not part of this list.
QStringList CADataSourceContainer::textFileFieldKeys()
{
    QStringList keys;
    for (const FieldMapping &mapping : fieldMappings()) {
        keys.append(mapping.key);
    }
    return keys;
}

// Resolves the registry anew on every call, which suits a single record; for a whole table, one
// RecordMapping should be made and reused.
Person CADataSourceContainer::parsePerson(const QStringList &record,
                                          const QMap<QString, int> &registry)
{
    return RecordMapping(registry).parse(record);
}

CADataSourceContainer::RecordMapping::RecordMapping(const QMap<QString, int> &registry)
{
    // Keys are looked up once per table, not once per field of every record.
    m_columns.reserve(registry.size());
    // QMap iterates by key, so the columns are handled in alphabetical order of their field keys,
    // not in the order of the file. This also sets the order of phones and e-mail addresses:
    // "faxhome" comes before "mobile", and that before "phonehome".
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        Column column;
        column.column = it.value();
        if (const FieldMapping *mapping = mappingFor(it.key())) {
            // The distance from the start of the table is the index, which works only because
            // mappingFor() points into that same table.
            column.mapping = int(mapping - fieldMappings().constData());
        } else if (const std::optional<NumberedKey> numbered = numberedKey(it.key())) {
            // Rebuilt from the number, so "address02city" and "address2street" fall into the same
            // group "address2".
            column.group = numbered->group + QString::number(numbered->number);
            column.part = numbered->part;
        } else {
            // A key that nothing here understands gets no column, and its text is left out of the
            // person.
            continue;
        }
        m_columns.append(std::move(column));
    }
}

// Works in two stages: the first loop sorts the record's texts into locals, and the rest combines
// them. Anything that depends on several columns waits for the second stage, because the key order
// says nothing about which column it needs first.
Person CADataSourceContainer::RecordMapping::parse(const QStringList &record) const
{
    Person person;
    MultiValue phones;
    MultiValue emails;
    MultiValue urls;
    // The three copies share the data of the constant map until something is inserted, so unused
    // kinds cost very little.
    QVariantMap home = emptyAddress();
    QVariantMap work = emptyAddress();
    QVariantMap other = emptyAddress();
    QString primaryLabel;
    QString fullName;
    // Further street lines per address kind (home, work, other), by line.
    QMap<int, QString> streetLines[3];
    // Google's numbered groups by group and number ("address1"), part → text.
    QMap<QString, QMap<QString, QString>> numberedGroups;
    const auto kindIndex = [](addressType kind) {
        return kind == addressTypeHome ? 0 : kind == addressTypeWork ? 1 : 2;
    };

    const QList<FieldMapping> &mappings = fieldMappings();
    for (const Column &c : m_columns) {
        // Records may be shorter than the header, and a registry entry may hold a negative column;
        // both count as not filled. Skipping empty text also keeps an empty column from adding
        // blank phones or e-mail addresses.
        if (c.column < 0 || c.column >= record.size() || record[c.column].isEmpty()) {
            continue;
        }
        const QString &text = record[c.column];
        if (c.mapping < 0) {
            // Only collected here, since an entry's label and value are separate columns. Unknown
            // parts are kept as well but are not read later.
            numberedGroups[c.group].insert(c.part, text);
            continue;
        }
        const FieldMapping *mapping = &mappings[c.mapping];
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
        case Target::StreetLine:
            // Keyed by line number because the columns come alphabetically: "homepobox" arrives
            // before "homestreet2", yet belongs below it.
            streetLines[kindIndex(mapping->kind)].insert(mapping->line, text);
            break;
        case Target::FullName:
            fullName = text.trimmed();
            break;
        case Target::Primary:
            // Compared exactly as written; any other text, such as "Work", leaves the choice open.
            if (text == QLatin1String("work")) {
                primaryLabel = kABAddressWorkLabel;
            } else if (text == QLatin1String("home")) {
                primaryLabel = kABAddressHomeLabel;
            }
            break;
        }
    }

    // Further street lines go below the street, in their order.
    QVariantMap *byKind[3] = {&home, &work, &other};
    // Must come before the addresses are added, so that an address with only a post-office box
    // counts as filled. With "1 Main St" as street and "Floor 2" as third line, the street becomes
    // these two lines; the missing second line leaves no gap.
    for (int k = 0; k < 3; ++k) {
        QStringList lines;
        const QString street = byKind[k]->value(kABAddressStreetKey).toString();
        if (!street.isEmpty()) {
            lines.append(street);
        }
        for (const QString &line : std::as_const(streetLines[k])) {
            if (!line.trimmed().isEmpty()) {
                lines.append(line);
            }
        }
        // Without further lines the street is left exactly as it was read.
        if (!streetLines[k].isEmpty()) {
            byKind[k]->insert(kABAddressStreetKey, lines.join(QLatin1Char('\n')));
        }
    }
    // Done after the loop because "fullname" is handled before "lastname", so at that point it
    // would not be known whether a last name follows. A full name equal to the organization is not
    // used, which keeps a company's record from gaining a person's name.
    if (!fullName.isEmpty() && person.stringValue(kABFirstNameProperty).isEmpty() &&
        person.stringValue(kABLastNameProperty).isEmpty() &&
        person.stringValue(kABMiddleNameProperty).isEmpty() &&
        fullName != person.stringValue(kABOrganizationProperty)) {
        // As a card with a formatted name only is read.
        const SplitName name = splitWholeName(fullName);
        // A half that the split leaves empty is not set at all.
        if (!name.last.isEmpty()) {
            person.setValue(name.last, kABLastNameProperty);
        }
        if (!name.first.isEmpty()) {
            person.setValue(name.first, kABFirstNameProperty);
        }
    }

    MultiValue addresses;
    // Only kinds with some text are added, always in the order home, work, other, before the
    // numbered addresses.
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
        // The chosen kind may have no address in this record; then no primary address is set here.
        // Numbered addresses are not considered, as they are added further down.
        if (index >= 0) {
            addresses.setPrimaryIdentifier(addresses.identifierAtIndex(index));
        }
    }
    // Google's numbered addresses, phones and e-mail addresses, each labelled by its own label
    // column; in number order (QMap orders "address10" before "address2": sort by number).
    QList<std::pair<int, QString>> groups;
    for (auto it = numberedGroups.cbegin(); it != numberedGroups.cend(); ++it) {
        // The group's name is parsed again to get its number, so "address10" gives 10 and sorts
        // after "address2".
        const std::optional<NumberedKey> key = numberedKey(it.key());
        groups.append({key ? key->number : 0, it.key()});
    }
    // Being stable, the sort leaves groups with equal numbers in the map's order: "address1",
    // "email1", "phone1".
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // A home or work choice made by the "primaryaddress" column outranks the stars in the labels.
    bool primaryChosen = !primaryLabel.isEmpty();
    for (const auto &[number, name] : std::as_const(groups)) {
        const QMap<QString, QString> &group = numberedGroups[name];
        bool primary = false;
        // A group without a label column gives an empty label, which the label functions turn into
        // "other".
        const QString label = groupLabel(group.value(QStringLiteral("label")), &primary);
        if (name.startsWith(QLatin1String("address"))) {
            QVariantMap address = emptyAddress();
            QStringList lines;
            // Street, extended part and post-office box become the lines of one street, in this
            // order. Blank ones are left out; the others keep their spaces, as trimming is only
            // used for the test.
            for (const char *part : {"street", "extended", "pobox"}) {
                const QString line = group.value(QLatin1String(part)).trimmed();
                if (!line.isEmpty()) {
                    lines.append(group.value(QLatin1String(part)));
                }
            }
            address.insert(kABAddressStreetKey, lines.join(QLatin1Char('\n')));
            address.insert(kABAddressCityKey, group.value(QStringLiteral("city")));
            address.insert(kABAddressStateKey, group.value(QStringLiteral("state")));
            address.insert(kABAddressZIPKey, group.value(QStringLiteral("zip")));
            address.insert(kABAddressCountryKey, group.value(QStringLiteral("country")));
            // An address Google holds only as its formatted text (typed in one field) prints
            // as those lines.
            if (!hasAnyValue(address)) {
                const QString formatted = group.value(QStringLiteral("formatted")).trimmed();
                if (formatted.isEmpty()) {
                    // A group that holds nothing but a label adds no address.
                    continue;
                }
                address.insert(kABAddressStreetKey, formatted);
            }
            addresses.addValue(address, addressLabelFor(label));
            // The address just added is the last one, hence count() - 1. Only the first starred
            // address becomes primary; later stars are ignored.
            if (primary && !primaryChosen) {
                addresses.setPrimaryIdentifier(addresses.identifierAtIndex(addresses.count() - 1));
                primaryChosen = true;
            }
            continue;
        }
        // Google joins several values of one entry with " ::: ".
        const QStringList values =
            group.value(QStringLiteral("value")).split(QStringLiteral(" ::: "), Qt::SkipEmptyParts);
        // "555-1 ::: 555-2" gives two entries that share the group's label. For phones and e-mail
        // addresses a star is removed from the label but has no further effect.
        for (const QString &value : values) {
            if (value.trimmed().isEmpty()) {
                continue;
            }
            if (name.startsWith(QLatin1String("phone"))) {
                phones.addValue(value.trimmed(), phoneLabelFor(label));
            } else {
                // Names that begin with neither "address" nor "phone" can only be e-mail groups,
                // because numberedKey() accepts just these three.
                emails.addValue(value.trimmed(), emailLabelFor(label));
            }
        }
    }
    // An empty multi-value would only remove what a new person does not hold.
    for (const auto &[values, property] : {std::pair{&addresses, &kABAddressProperty},
                                           std::pair{&phones, &kABPhoneProperty},
                                           std::pair{&emails, &kABEmailProperty},
                                           std::pair{&urls, &kABURLsProperty}}) {
        if (!values->isEmpty()) {
            person.setValue(QVariant::fromValue(*values), *property);
        }
    }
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
        // A cancelled dialog gives nothing, which differs from an empty list for a table without
        // records.
        return std::nullopt;
    }
    // Registry and records are both fetched after the dialog, since it may have changed the column
    // assignment, the delimiter, the encoding or the header flag.
    const RecordMapping mapping(table.registry());
    QList<Person> persons;
    const QList<QStringList> records = table.personData();
    persons.reserve(records.size());
    for (QStringList fields : records) {
        for (QString &field : fields) {
            // `fields` is a copy, so the table keeps its text as read. The replacement must come
            // before mapping for the line breaks to reach streets and other values.
            field.replace(kPilcrow, QLatin1Char('\n'));
        }
        // Each record gives one person, even if none of its columns could be used, so the list has
        // as many persons as the table has records.
        persons.append(mapping.parse(fields));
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
    // Only switches the header on. With `autoHeader` false the table keeps the setting it came
    // with, and the dialog receives the same flag.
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
    // The folder of the first file is remembered before any file is read, so the panel opens there
    // next time even if the import itself brings nothing.
    if (!files->isEmpty()) {
        defaults.setString(kTextFileDirectoryKey, QFileInfo(files->first()).absolutePath());
    }
    // Stays without a value until some file delivers. If none does, contactsForSource() sees a
    // failed import and keeps its older list.
    std::optional<QList<Person>> persons;
    for (const QString &path : *files) {
        QFile file(path);
        // A file that cannot be opened or is too large is passed over without a message, and the
        // others are still read.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFileSize) {
            continue;
        }
        // The kind told by the content: a SpreadsheetML file is its sheet; vCards are no table.
        const std::optional<QByteArray> text =
            ContactFileReader::tableDataOf(file.readAll(), nullptr, nullptr);
        if (!text) {
            continue;
        }
        // Each file gets its own table and its own dialog, with delimiter and encoding open to
        // change. Cancelling one dialog drops only that file; persons from the other files are
        // still collected.
        const std::optional<QList<Person>> fromFile =
            peopleFromData(*text, true, true, true, false, window);
        if (fromFile) {
            // Even a file without records gives the list a value, so the import counts as done and
            // replaces the kept persons.
            if (!persons) {
                persons.emplace();
            }
            persons->append(*fromFile);
        }
    }
    return persons;
}

} // namespace lw
