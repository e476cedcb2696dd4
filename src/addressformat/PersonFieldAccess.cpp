#include "PersonFieldAccess.h"

#include "FTStringHelpers.h"
#include "PersonName.h"
#include "Strings.h"

#include <QDate>
#include <QDebug>
#include <QLocale>

#include <array>
#include <atomic>
#include <mutex>

namespace lw {

namespace {

std::mutex g_hookMutex;
std::function<bool()> g_linearAddressProvider;
std::atomic<bool> g_relatedNamesAvailable{true};

bool isLinearAddress()
{
    std::lock_guard lock(g_hookMutex);
    return g_linearAddressProvider && g_linearAddressProvider();
}

bool isJapanese()
{
    return QLocale().language() == QLocale::Japanese;
}

bool isRelatedName(textCategory c)
{
    return c >= textCategoryMotherName && c <= textCategoryOtherName;
}

bool isAddressPart(textCategory c)
{
    return c == textCategoryStreet || (c >= textCategoryCity && c <= textCategoryCountry);
}

bool isInstantMessaging(textCategory c)
{
    return c >= textCategoryAIM && c <= textCategoryYahoo;
}

const std::array<QString, 12> &relationLabels()
{
    static const std::array<QString, 12> labels = {
        kABMotherLabel,  kABFatherLabel,    kABParentLabel,  kABSisterLabel,
        kABBrotherLabel, kABChildLabel,     kABFriendLabel,  kABSpouseLabel,
        kABPartnerLabel, kABAssistantLabel, kABManagerLabel, kABOtherLabel};
    return labels;
}

struct ImLabels {
    QString property;
    QString work;
    QString home;
};

ImLabels imLabels(textCategory c)
{
    switch (c) {
    case textCategoryAIM:
        return {kABAIMInstantProperty, kABAIMWorkLabel, kABAIMHomeLabel};
    case textCategoryJabber:
        return {kABJabberInstantProperty, kABJabberWorkLabel, kABJabberHomeLabel};
    case textCategoryMSN:
        return {kABMSNInstantProperty, kABMSNWorkLabel, kABMSNHomeLabel};
    case textCategoryICQ:
        return {kABICQInstantProperty, kABICQWorkLabel, kABICQHomeLabel};
    default:
        return {kABYahooInstantProperty, kABYahooWorkLabel, kABYahooHomeLabel};
    }
}

QString addressKeyForCategory(textCategory c)
{
    switch (c) {
    case textCategoryStreet:
        return kABAddressStreetKey;
    case textCategoryCity:
        return kABAddressCityKey;
    case textCategoryState:
        return kABAddressStateKey;
    case textCategoryZIP:
        return kABAddressZIPKey;
    case textCategoryCountry:
        return kABAddressCountryKey;
    default:
        return {};
    }
}

// A stored string property, null when the person has none.
QString singleString(const Person &person, const QString &property)
{
    const QVariant v = person.valueForProperty(property);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// The value of the first entry with the label, null when none.
QString firstValueWithLabel(const MultiValue &values, const QString &label)
{
    const int i = values.indexOfLabel(label);
    return i < 0 ? QString() : values.valueAtIndex(i).toString();
}

QDate asDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        return v.toDateTime().date();
    }
    return {};
}

QString homePage(const Person &person, addressType kind)
{
    const QString single = singleString(person, kABHomePageProperty);
    if (!single.isNull()) {
        return single;
    }
    const MultiValue urls = person.multiValue(kABURLsProperty);
    if (urls.isEmpty()) {
        return {};
    }
    QStringList labels{kABHomePageLabel};
    if (kind == addressTypeWork) {
        labels = {kABWorkLabel};
    } else if (kind == addressTypeOther) {
        labels = {kABOtherLabel};
    } else if (kind == addressTypeHome) {
        labels.append(kABHomeLabel);
    }
    for (const QString &label : labels) {
        const int i = urls.indexOfLabel(label);
        if (i >= 0) {
            return urls.valueAtIndex(i).toString();
        }
    }
    return urls.valueAtIndex(0).toString();
}

QString placeLine(const Person &person)
{
    const MultiValue addresses = person.multiValue(kABAddressProperty);
    QVariantMap address;
    bool found = false;
    for (const QString &label : {kABAddressWorkLabel, kABAddressHomeLabel}) {
        for (int i = 0; i < addresses.count() && !found; ++i) {
            if (addresses.labelAtIndex(i) == label && addresses.valueAtIndex(i).isValid()) {
                address = addresses.valueAtIndex(i).toMap();
                found = true;
            }
        }
    }
    if (!found && addresses.primaryIndex() >= 0) {
        address = addresses.valueAtIndex(addresses.primaryIndex()).toMap();
    }
    const QString city = address.value(kABAddressCityKey).toString();
    const QString state = address.value(kABAddressStateKey).toString();
    const QString zip = address.value(kABAddressZIPKey).toString();
    const QString country = address.value(kABAddressCountryKey).toString();
    if (city.isEmpty() && state.isEmpty() && zip.isEmpty() && country.isEmpty()) {
        return {};
    }
    return composeAddressConsideringCountry(city, state, zip, country);
}

QString cleanedAddressPart(const QString &value)
{
    if (value.isNull()) {
        return value;
    }
    if (isLinearAddress()) {
        QString s = stringByRemovingNewLineCharacters(value);
        s.replace(u'\r', u' ');
        return s;
    }
    if (value.endsWith(QStringLiteral("\r\n"))) {
        return value.chopped(2);
    }
    if (value.endsWith(u'\n') || value.endsWith(u'\r')) {
        return value.chopped(1);
    }
    return value;
}

// Writes one address part into the entry of the kind; kind 0 is the primary entry.
bool setAddressPart(Person *person, const QString &text, addressType kind, textCategory category)
{
    MultiValue addresses = person->multiValue(kABAddressProperty);
    int index = -1;
    switch (kind) {
    case addressTypePrimary:
        index = addresses.primaryIndex();
        break;
    case addressTypeWork:
        index = addresses.indexOfLabel(kABAddressWorkLabel);
        break;
    case addressTypeHome:
        index = addresses.indexOfLabel(kABAddressHomeLabel);
        break;
    case addressTypeOther:
        for (int i = 0; i < addresses.count() && index < 0; ++i) {
            const QString label = addresses.labelAtIndex(i);
            if (label != kABAddressWorkLabel && label != kABAddressHomeLabel) {
                index = i;
            }
        }
        break;
    default:
        break;
    }
    const QString key = addressKeyForCategory(category);
    if (index >= 0) {
        const QVariant old = addresses.valueAtIndex(index);
        QVariantMap dict;
        if (old.typeId() == QMetaType::QVariantMap) {
            dict = old.toMap();
        } else {
            for (const QString &k :
                 {kABAddressStreetKey, kABAddressCityKey, kABAddressStateKey, kABAddressZIPKey,
                  kABAddressCountryKey, kABAddressCountryCodeKey}) {
                dict.insert(k, QString());
            }
        }
        dict.insert(key, text);
        addresses.replaceValueAtIndex(index, dict);
    } else {
        // An empty part makes no new, empty address entry.
        if (text.isEmpty()) {
            return true;
        }
        QVariantMap dict;
        for (const QString &k :
             {kABAddressStreetKey, kABAddressCityKey, kABAddressStateKey, kABAddressZIPKey,
              kABAddressCountryKey, kABAddressCountryCodeKey}) {
            dict.insert(k, QString());
        }
        dict.insert(key, text);
        QString label;
        if (kind == addressTypeHome) {
            label = kABAddressHomeLabel;
        } else if (kind == addressTypeOther) {
            label = QStringLiteral("other");
        } else if (kind == addressTypePrimary || kind == addressTypeWork) {
            label = kABAddressWorkLabel;
        } else {
            qWarning("Inavalid at=%d", kind);
        }
        addresses.addValue(dict, label);
    }
    person->setValue(QVariant::fromValue(addresses), kABAddressProperty);
    return true;
}

bool appendToMultiValue(Person *person, const QString &property, const QVariant &value,
                        const QString &label)
{
    const MultiValue current = person->multiValue(property);
    const std::optional<MultiValue> changed = personPropertyByAppendingValue(current, value, label);
    if (!changed) {
        return false;
    }
    person->setValue(QVariant::fromValue(*changed), property);
    return true;
}

int compareStrings(const QString &a, const QString &b)
{
    // A missing first value compares as equal, as messaging nothing answers 0.
    if (a.isNull()) {
        return 0;
    }
    return a.compare(b.isNull() ? QString() : b, Qt::CaseInsensitive);
}

QString displayName(const Person &p)
{
    for (const QString &property :
         {kABLastNameProperty, kABFirstNameProperty, kABOrganizationProperty}) {
        const QString s = singleString(p, property);
        if (!s.isNull()) {
            return s;
        }
    }
    return Strings::vm(QStringLiteral("No Name"));
}

} // namespace

void setLinearAddressProvider(std::function<bool()> provider)
{
    std::lock_guard lock(g_hookMutex);
    g_linearAddressProvider = std::move(provider);
}

void setRelatedNamesAvailable(bool available)
{
    g_relatedNamesAvailable = available;
}

QString getABPropertyKeyFromTextCategory(textCategory category, QString *label)
{
    if (label) {
        *label = QString();
    }
    auto answer = [label](const QString &property, const QString &l) {
        if (label) {
            *label = l;
        }
        return property;
    };
    if (isAddressPart(category)) {
        return answer(kABAddressProperty, addressKeyForCategory(category));
    }
    if (isRelatedName(category)) {
        const QString l = relationLabels()[category - textCategoryMotherName];
        return answer(g_relatedNamesAvailable ? kABRelatedNamesProperty : QString(), l);
    }
    if (isInstantMessaging(category)) {
        const ImLabels im = imLabels(category);
        return answer(im.property, im.work);
    }
    if (category >= textCategoryCustom1 && category <= textCategoryCustom3) {
        return getABPropertyKeyForCustomIndex(unsigned(category - textCategoryCustom1 + 1));
    }
    if (category >= textCategoryCustom4 && category <= textCategoryCustom9) {
        return getABPropertyKeyForCustomIndex(unsigned(category - textCategoryCustom4 + 4));
    }
    switch (category) {
    case textCategoryCompany:
        return kABOrganizationProperty;
    case textCategoryJobTitle:
        return kABJobTitleProperty;
    case textCategoryPhone:
        return answer(kABPhoneProperty, kABPhoneWorkLabel);
    case textCategoryFax:
        return answer(kABPhoneProperty, kABPhoneWorkFAXLabel);
    case textCategoryMobile:
        return answer(kABPhoneProperty, kABPhoneMobileLabel);
    case textCategoryEmail:
        return answer(kABEmailProperty, kABEmailWorkLabel);
    case textCategoryHomePage:
        return kABHomePageProperty;
    case textCategoryFirstName:
        return kABFirstNameProperty;
    case textCategoryLastName:
        return kABLastNameProperty;
    case textCategoryPrefix:
        return kABTitleProperty;
    case textCategoryDepartment:
        return kABDepartmentProperty;
    case textCategorySuffix:
        return kABSuffixProperty;
    case textCategoryAnniversary:
        return answer(kABOtherDatesProperty, kABAnniversaryLabel);
    case textCategoryBirthday:
        return answer(kABBirthdayProperty, kABBirthdayProperty);
    case textCategoryOtherDate:
        return answer(kABOtherDatesProperty, kABOtherLabel);
    case textCategoryPager:
        return answer(kABPhoneProperty, kABPhonePagerLabel);
    case textCategoryNickName:
        return kABNicknameProperty;
    case textCategoryMiddleName:
        return kABMiddleNameProperty;
    case textCategoryMaidenName:
        return kABMaidenNameProperty;
    case textCategoryNote:
        return kABNoteProperty;
    default:
        return {};
    }
}

QString getLabelForAddressType(textCategory category, addressType kind)
{
    if (kind == addressTypeOther) {
        return QStringLiteral("other");
    }
    if (isAddressPart(category) || category == textCategoryHomePage ||
        isInstantMessaging(category)) {
        if (kind == addressTypeWork) {
            return kABWorkLabel;
        }
        if (kind == addressTypeHome) {
            return kABHomeLabel;
        }
        return {};
    }
    switch (category) {
    case textCategoryPhone:
        if (kind == addressTypePrimary) {
            return kABPhoneMainLabel;
        }
        if (kind == addressTypeWork) {
            return kABPhoneWorkLabel;
        }
        return kind == addressTypeHome ? kABPhoneHomeLabel : QString();
    case textCategoryFax:
        if (kind == addressTypeWork) {
            return kABPhoneWorkFAXLabel;
        }
        return kind == addressTypeHome ? kABPhoneHomeFAXLabel : QString();
    case textCategoryEmail:
        if (kind == addressTypeWork) {
            return kABEmailWorkLabel;
        }
        return kind == addressTypeHome ? kABEmailHomeLabel : QString();
    default:
        return {};
    }
}

QString getABPropertyKeyForCustomIndex(unsigned int index)
{
    return QStringLiteral("Custom%1").arg(index);
}

QString composeNameConsideringCountry(const QString &firstName, const QString &lastName)
{
    // A name in Han, kana or Hangul is written family name first without a space, whatever
    // the language the program runs in.
    if (isFamilyFirstName(firstName, lastName)) {
        return composedPersonName(firstName, lastName);
    }
    QStringList parts =
        isJapanese() ? QStringList{lastName, firstName} : QStringList{firstName, lastName};
    parts.removeIf([](const QString &s) { return s.isEmpty(); });
    return parts.join(u' ');
}

QString composeAddressConsideringCountry(const QString &city, const QString &state,
                                         const QString &zip, const QString &country)
{
    QStringList parts;
    const QLocale::Language language = QLocale().language();
    if (language == QLocale::Japanese) {
        parts = {country, zip, state, city};
    } else if (language == QLocale::German) {
        parts = {zip, city, state, country};
    } else {
        parts = {city, state, zip, country};
    }
    parts.removeIf([](const QString &s) { return s.isEmpty(); });
    return parts.join(u' ').trimmed();
}

QVariant valueForPersonProperty(const MultiValue &values, addressType kind, addressType *usedKind,
                                const QString &workLabel, const QString &homeLabel)
{
    int index = -1;
    if (kind == addressTypePrimary) {
        index = values.primaryIndex();
    } else if (kind == addressTypeWork) {
        index = values.indexOfLabel(workLabel);
    } else if (kind == addressTypeHome) {
        index = values.indexOfLabel(homeLabel);
    } else {
        for (int i = 0; i < values.count() && index < 0; ++i) {
            const QString label = values.labelAtIndex(i);
            if (label != workLabel && label != homeLabel) {
                index = i;
            }
        }
    }
    if (index < 0) {
        return {};
    }
    if (usedKind) {
        const QString label = values.labelAtIndex(index);
        *usedKind = label == workLabel   ? addressTypeWork
                    : label == homeLabel ? addressTypeHome
                                         : addressTypeOther;
    }
    return values.valueAtIndex(index);
}

QString personValue(const MultiValue &values, addressType kind, textCategory category,
                    bool fallback, addressType *usedKind, const QString &workLabel,
                    const QString &homeLabel, const QString &mainLabel)
{
    QVariant value = mainLabel.isNull()
                         ? valueForPersonProperty(values, kind, usedKind, workLabel, homeLabel)
                         : valueForPersonProperty(values, kind, usedKind, mainLabel, mainLabel);
    if (!value.isValid() && fallback) {
        for (addressType other :
             {addressTypeWork, addressTypeHome, addressTypeOther, addressTypePrimary}) {
            if (other == kind) {
                continue;
            }
            value = valueForPersonProperty(values, other, usedKind, workLabel, homeLabel);
            if (value.isValid()) {
                break;
            }
        }
    }
    if (!value.isValid()) {
        return {};
    }
    if (isAddressPart(category)) {
        // Read in place: a merge asks for every part of the same address, one by one.
        const QString key = addressKeyForCategory(category);
        const QVariant part = value.typeId() == QMetaType::QVariantMap
                                  ? static_cast<const QVariantMap *>(value.constData())->value(key)
                                  : value.toMap().value(key);
        return part.typeId() == QMetaType::QString ? part.toString() : QString();
    }
    if (category == textCategoryPhone || category == textCategoryFax ||
        category == textCategoryEmail || category == textCategoryHomePage ||
        category == textCategoryPager || isInstantMessaging(category)) {
        return value.toString();
    }
    return {};
}

QVariantMap extractDictFromAddressProperty(const MultiValue &addresses, addressType kind,
                                           addressType *usedKind)
{
    return valueForPersonProperty(addresses, kind, usedKind, kABAddressWorkLabel,
                                  kABAddressHomeLabel)
        .toMap();
}

std::optional<MultiValue> personPropertyByAppendingValue(const MultiValue &values,
                                                         const QVariant &value,
                                                         const QString &label)
{
    int match = -1;
    if (!label.isNull()) {
        for (int i = values.count() - 1; i >= 0 && match < 0; --i) {
            if (values.labelAtIndex(i) == label) {
                match = i;
            }
        }
    }
    if (match >= 0 && values.valueAtIndex(match) == value) {
        return std::nullopt;
    }
    MultiValue copy = values;
    if (match >= 0) {
        copy.replaceValueAtIndex(match, value);
        return copy;
    }
    // An empty string is not added, yet the answer is a new multi-value: the write counts.
    if (value.typeId() != QMetaType::QString || !value.toString().isEmpty()) {
        copy.addValue(value, label);
    }
    return copy;
}

QString stringForPersonCategory(const Person *person, addressType kind, textCategory category,
                                bool fallback, addressType *usedKind)
{
    if (!person || category > textCategoryNote) {
        return {};
    }
    const Person &p = *person;
    if (category == textCategoryFullName) {
        const QString first = singleString(p, kABFirstNameProperty);
        const QString last = singleString(p, kABLastNameProperty);
        if (first.isNull() && last.isNull()) {
            return {};
        }
        return composeNameConsideringCountry(first, last);
    }
    if (category == textCategoryDepartment) {
        return singleString(p, kABDepartmentProperty);
    }
    if (isAddressPart(category)) {
        const MultiValue addresses = p.multiValue(kABAddressProperty);
        if (addresses.isEmpty()) {
            return {};
        }
        // A member that shows the contact's preferred address (the flag passed as `fallback`)
        // and asks for the work address, as every new member does, takes the address the
        // contact marked preferred (a card's "type=pref" or "PREF=1") when it marked one; a
        // member set to Home, Other or Primary gets what it was set to.
        const addressType asked = fallback && kind == addressTypeWork &&
                                          addresses.hasChosenPrimary()
                                      ? addressTypePrimary
                                      : kind;
        return cleanedAddressPart(personValue(addresses, asked, category, fallback, usedKind,
                                              kABAddressWorkLabel, kABAddressHomeLabel));
    }
    QString label;
    const QString property = getABPropertyKeyFromTextCategory(category, &label);
    switch (category) {
    case textCategoryPlaceLine:
        return placeLine(p);
    case textCategoryPhone: {
        const MultiValue phones = p.multiValue(kABPhoneProperty);
        if (kind == addressTypePrimary) {
            return personValue(phones, addressTypeWork, category, fallback, usedKind,
                               kABPhoneWorkLabel, kABPhoneHomeLabel, kABPhoneMainLabel);
        }
        return personValue(phones, kind, category, fallback, usedKind, kABPhoneWorkLabel,
                           kABPhoneHomeLabel);
    }
    case textCategoryFax:
        return personValue(p.multiValue(kABPhoneProperty), kind, category, fallback, usedKind,
                           kABPhoneWorkFAXLabel, kABPhoneHomeFAXLabel);
    case textCategoryEmail:
        return personValue(p.multiValue(kABEmailProperty), kind, category, fallback, usedKind,
                           kABEmailWorkLabel, kABEmailHomeLabel);
    case textCategoryMobile:
    case textCategoryPager:
        return firstValueWithLabel(p.multiValue(property), label);
    case textCategoryHomePage:
        return homePage(p, kind);
    case textCategoryAnniversary:
    case textCategoryOtherDate: {
        const MultiValue dates = p.multiValue(kABOtherDatesProperty);
        for (int i = 0; i < dates.count(); ++i) {
            if (dates.labelAtIndex(i) == label) {
                const QDate d = asDate(dates.valueAtIndex(i));
                if (d.isValid()) {
                    return formatDateText(d);
                }
            }
        }
        return {};
    }
    case textCategoryBirthday: {
        const QDate d = asDate(p.valueForProperty(kABBirthdayProperty));
        return d.isValid() ? formatDateText(d) : QString();
    }
    default:
        break;
    }
    if (isInstantMessaging(category)) {
        const ImLabels im = imLabels(category);
        return personValue(p.multiValue(im.property), kind, category, fallback, usedKind, im.work,
                           im.home);
    }
    if (isRelatedName(category)) {
        return property.isNull() ? QString() : firstValueWithLabel(p.multiValue(property), label);
    }
    if (!property.isNull() && label.isNull()) {
        return singleString(p, property);
    }
    return {};
}

bool setStringForPersonCategory(Person *person, const QString &text, addressType kind,
                                textCategory category)
{
    if (!person) {
        return false;
    }
    QString label;
    const QString property = getABPropertyKeyFromTextCategory(category, &label);
    if (property.isNull()) {
        return false;
    }
    if (label.isNull()) {
        return person->setValue(text.isNull() ? QStringLiteral("") : text, property);
    }
    if (category == textCategoryPhone || category == textCategoryFax ||
        category == textCategoryEmail || isInstantMessaging(category)) {
        return appendToMultiValue(person, property, text, getLabelForAddressType(category, kind));
    }
    if (isRelatedName(category)) {
        return appendToMultiValue(person, property, text, label);
    }
    if (category == textCategoryBirthday) {
        const QDate date = parseDateText(text);
        if (!date.isValid()) {
            return true;
        }
        if (asDate(person->valueForProperty(kABBirthdayProperty)) == date) {
            return false;
        }
        person->setValue(date, kABBirthdayProperty);
        return true;
    }
    if (category == textCategoryAnniversary || category == textCategoryOtherDate) {
        const QDate date = parseDateText(text);
        if (!date.isValid()) {
            return true;
        }
        return appendToMultiValue(person, property, date, label);
    }
    if (isAddressPart(category)) {
        return setAddressPart(person, text.isNull() ? QStringLiteral("") : text, kind, category);
    }
    return false; // mobile and pager numbers are not written
}

QString stringInfoForPersonCategory(const Person *person, textCategory category,
                                    textCategory *usedCategory)
{
    QList<textCategory> order{category};
    if (category == textCategoryFirstName) {
        order += {textCategoryCompany, textCategoryLastName};
    } else if (category == textCategoryLastName) {
        order += {textCategoryCompany, textCategoryFirstName};
    } else if (category == textCategoryCompany) {
        order += {textCategoryFirstName, textCategoryLastName};
    } else {
        order += {textCategoryLastName, textCategoryFirstName, textCategoryCompany};
    }
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0 && order[i] == category) {
            continue;
        }
        const QString s = stringForPersonCategory(person, addressTypeWork, order[i], true);
        if (!s.isEmpty()) {
            if (usedCategory) {
                *usedCategory = order[i];
            }
            return s;
        }
    }
    return {};
}

void setPrimaryAddressIndex(Person *person, const QString &label)
{
    if (!person) {
        return;
    }
    MultiValue addresses = person->multiValue(kABAddressProperty);
    if (addresses.isEmpty()) {
        return;
    }
    const int i = addresses.indexOfLabel(label);
    if (i >= 0) {
        addresses.setPrimaryIdentifier(addresses.identifierAtIndex(i));
    }
    person->setValue(QVariant::fromValue(addresses), kABAddressProperty);
}

QString getPrimaryAddressLabel(const Person &person)
{
    const MultiValue addresses = person.multiValue(kABAddressProperty);
    const int i = addresses.primaryIndex();
    return i < 0 ? QString() : addresses.labelAtIndex(i);
}

QString stringByRaplacingCharactersWithSpace(const QString &text, const QString &part)
{
    if (text.isNull()) {
        return {};
    }
    QString s = text;
    // Replacing a blank by a blank (or an empty part) would never end.
    if (part.isEmpty() || part == QStringLiteral(" ")) {
        return s;
    }
    while (s.contains(part)) {
        s.replace(s.indexOf(part), part.size(), u' ');
    }
    return s;
}

int sortByFirstName(const Person &a, const Person &b, void *)
{
    return compareStrings(singleString(a, kABFirstNameProperty),
                          singleString(b, kABFirstNameProperty));
}

int sortByLastName(const Person &a, const Person &b, void *)
{
    return compareStrings(singleString(a, kABLastNameProperty),
                          singleString(b, kABLastNameProperty));
}

int sortByCompany(const Person &a, const Person &b, void *)
{
    return compareStrings(singleString(a, kABOrganizationProperty),
                          singleString(b, kABOrganizationProperty));
}

int sortByContactInfo(const Person &a, const Person &b, void *)
{
    return compareStrings(displayName(a), displayName(b));
}

QDate parseDateText(const QString &text)
{
    const QString s = text.simplified();
    if (s.isEmpty()) {
        return {};
    }
    static const QStringList formats = {
        QStringLiteral("yyyy-MM-dd"),   QStringLiteral("yyyy/MM/dd"),
        QStringLiteral("MMM d yyyy"),   QStringLiteral("MMM d, yyyy"),
        QStringLiteral("MMMM d yyyy"),  QStringLiteral("MMMM d, yyyy"),
        QStringLiteral("d MMM yyyy"),   QStringLiteral("d MMMM yyyy"),
        QStringLiteral("d. MMMM yyyy"), QStringLiteral("d.M.yyyy"),
        QStringLiteral("M/d/yyyy")};
    const QList<QLocale> locales{QLocale::c(), QLocale()};
    for (const QString &format : formats) {
        for (const QLocale &locale : locales) {
            const QDate d = locale.toDate(s, format);
            if (d.isValid()) {
                return d;
            }
        }
    }
    return {};
}

QString formatDateText(const QDate &date)
{
    return QLocale().toString(date, QStringLiteral("MMM dd yyyy"));
}

} // namespace lw
