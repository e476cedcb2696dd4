#include "CAddressFormatController.h"

#include "AddressFormatResources.h"
#include "CAddressFormat.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QVariantMap>

#include <algorithm>

namespace lw {

namespace {

std::unique_ptr<CAddressFormatController> &sharedInstance()
{
    static std::unique_ptr<CAddressFormatController> instance;
    return instance;
}

CAddressFormatController::Vocabulary &sharedVocabulary()
{
    static CAddressFormatController::Vocabulary vocabulary;
    return vocabulary;
}

struct TemplateNames {
    const char *id;
    const char16_t *names[4]; // English, German, French, Spanish
};

// The display names older documents store in place of the identifier. Compared code unit by
// code unit; the German "company_attention" name carries a combining diaeresis (U+0308).
const TemplateNames kTemplateNames[] = {
    {"name", {u"Name", u"Name", u"Nom", u"Nombre"}},
    {"prefix_name", {u"Prefix+Name", u"Pr\u00e4fix+Name", u"Pr\u00e9fixe+Nom", u"Prefijo+Nombre"}},
    {"company", {u"Company", u"Firma", u"Entreprise", u"Empresa"}},
    {"company_dept",
     {u"Company+Dept", u"Firma+Abteilung", u"Entreprise+Service", u"Empresa+Departamento"}},
    {"company_dept_2",
     {u"Company+Dept (2)", u"Firma+Abteilung (2)", u"Entreprise+Service (2)",
      u"Empresa+Departamento (2)"}},
    {"dept_company",
     {u"Dept+Company", u"Abteilung+Firma", u"Service+Entreprise", u"Departamento+Empresa"}},
    {"position_company",
     {u"Position+Company", u"Funktion+Firma", u"Position+Entreprise", u"Posici\u00f3n+Empresa"}},
    {"company_attention",
     {u"Company+Attention", u"Firma+zu Ha\u0308nden", u"Entreprise+Attention",
      u"Empresa+Attention"}},
    {"name_company", {u"Name+Company", u"Name+Firma", u"Nom+Entreprise", u"Nombre+Empresa"}},
    {"name_title_company",
     {u"Name+Title+Comp.", u"Name+Titel+Firma", u"Nom+Titre+Entreprise",
      u"Nombre+T\u00edtulo+Empresa"}},
    {"name_spouse", {u"Name+Spouse", u"Name+Ehegatte", u"Nom+Conjoint", u"Nombre+Esposo"}},
    {"family", {u"Family", u"Familie", u"Famille", u"Familia"}},
    {"address_only",
     {u"Address Only", u"Einfache Adresse", u"Adresse uniquement", u"S\u00f3lo Direcci\u00f3n"}},
    {"address_one_line",
     {u"Address (1 line)", u"Adresse (einzeilig)", u"Adresse (1 ligne)",
      u"Direcci\u00f3n (1 l\u00ednea)"}},
};

QString stringValue(const PropertyList &dictionary, const QString &key)
{
    return dictionary.value(key).toString();
}

int intValue(const PropertyList &dictionary, const QString &key)
{
    return int(std::clamp<qint64>(dictionary.value(key).toInteger(), 0, 9999));
}

} // namespace

CAddressFormatController::CAddressFormatController(Vocabulary vocabulary,
                                                   const QString &countriesPath,
                                                   const QString &templatesPath,
                                                   UserDefaults *defaults)
    : m_vocabulary(std::move(vocabulary)), m_defaults(defaults)
{
    m_countries = AddressFormatResources::readCountries(countriesPath);
    m_templateList = AddressFormatResources::readTemplates(templatesPath);
    for (const PropertyList &entry : m_templateList.items()) {
        if (!entry.isDictionary() || !entry.contains(QStringLiteral("ID")))
            continue;
        const QString id = stringValue(entry, QStringLiteral("ID"));
        if (entry.contains(QStringLiteral("Fields")))
            m_templates.insert(id, entry.value(QStringLiteral("Fields")));
        if (entry.contains(QStringLiteral("Name")))
            m_templatesLocalizedNames.insert(id, stringValue(entry, QStringLiteral("Name")));
    }
    const PropertyList custom =
        (m_defaults ? *m_defaults : UserDefaults::shared()).array(customFormatsKey());
    m_customTemplates = custom.items();
}

CAddressFormatController::~CAddressFormatController() = default;

CAddressFormatController &CAddressFormatController::sharedAddressFormatController()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<CAddressFormatController>(sharedVocabulary());
    return *instance;
}

void CAddressFormatController::setSharedVocabulary(Vocabulary vocabulary)
{
    sharedVocabulary() = std::move(vocabulary);
}

void CAddressFormatController::reloadCustomFormats()
{
    m_customTemplates =
        (m_defaults ? *m_defaults : UserDefaults::shared()).array(customFormatsKey()).items();
    if (m_customFormatsChanged)
        m_customFormatsChanged();
}

void CAddressFormatController::setCustomFormatsChangedHandler(std::function<void()> handler)
{
    m_customFormatsChanged = std::move(handler);
}

void CAddressFormatController::getCountryList(QHash<QString, QString> &list) const
{
    for (const QString &code : m_countries.keys())
        list.insert(code, stringValue(m_countries.value(code), QStringLiteral("CountryName")));
}

void CAddressFormatController::getCustomFormatsList(QHash<QString, QString> &list) const
{
    for (qsizetype i = 0; i < m_customTemplates.size(); ++i)
        list.insert(customFormatPrefix() + QString::number(i),
                    stringValue(m_customTemplates.at(i), QStringLiteral("FormatName")));
}

std::vector<CAddressFormatController::MenuEntry>
CAddressFormatController::templateMenuEntries() const
{
    std::vector<MenuEntry> entries;
    const MenuEntry separator{MenuEntry::Kind::Separator, {}, {}, 0, false};
    for (const PropertyList &entry : m_templateList.items()) {
        if (!entry.isDictionary()) {
            entries.push_back(separator);
            continue;
        }
        if (!entry.contains(QStringLiteral("ID")) || !entry.contains(QStringLiteral("Name")))
            continue;
        entries.push_back({MenuEntry::Kind::Item, stringValue(entry, QStringLiteral("Name")),
                           stringValue(entry, QStringLiteral("ID")), 0, false});
    }
    if (!m_customTemplates.isEmpty()) {
        entries.push_back(separator);
        for (qsizetype i = 0; i < m_customTemplates.size(); ++i) {
            const QString title =
                stringValue(m_customTemplates.at(i), QStringLiteral("FormatName"));
            const QVariantMap represented{{QStringLiteral("index"), int(i)},
                                          {QStringLiteral("title"), title}};
            entries.push_back({MenuEntry::Kind::Item, title, represented, kCustomTag, false});
        }
    }
    entries.push_back(separator);
    entries.push_back({MenuEntry::Kind::Item,
                       Strings::vm(QStringLiteral("Customize")) + QChar(0x2026),
                       {},
                       0,
                       true});
    return entries;
}

std::vector<CAddressFormatController::MenuEntry>
CAddressFormatController::countryMenuEntries() const
{
    QHash<QString, QString> names;
    getCountryList(names);
    QStringList codes = names.keys();
    std::sort(codes.begin(), codes.end(), [&](const QString &a, const QString &b) {
        const int order = compareCountryNames(a, b, names);
        return order != 0 ? order < 0 : a < b; // codes keep equal names in a stable order
    });
    std::vector<MenuEntry> entries;
    entries.push_back(
        {MenuEntry::Kind::Item, Strings::vm(QStringLiteral("Auto")), autoCountryKey(), 0, false});
    entries.push_back({MenuEntry::Kind::Separator, {}, {}, 0, false});
    for (const QString &code : codes)
        entries.push_back({MenuEntry::Kind::Item, names.value(code), code, 0, false});
    return entries;
}

bool CAddressFormatController::allowCategory(textCategory category, const QVariant &templateObject,
                                             const QString &countryCode)
{
    if (category == textCategoryNone || category == textCategoryCounter ||
        category == textCategoryFileData)
        return false;
    if (category != textCategoryBarcode)
        return true;
    if (!templateObject.isValid())
        return false;
    return countryCode == QStringLiteral("us") || countryCode == QStringLiteral("ca") ||
           countryCode == QStringLiteral("uk");
}

QString CAddressFormatController::localizedNameForID(const QString &templateID) const
{
    if (templateID.isNull())
        return QStringLiteral("");
    return m_templatesLocalizedNames.value(templateID, templateID);
}

QString CAddressFormatController::getAddressFormatLocalizedNameWithID(const QString &templateID)
{
    if (templateID.isNull())
        return QStringLiteral("");
    return sharedAddressFormatController().localizedNameForID(templateID);
}

QString CAddressFormatController::getAddressFormatIDWithLocalizedName(const QString &name)
{
    for (const auto &entry : kTemplateNames) {
        for (const char16_t *candidate : entry.names) {
            if (name == QStringView(candidate))
                return QString::fromLatin1(entry.id);
        }
    }
    return name;
}

int CAddressFormatController::compareCountryNames(const QString &a, const QString &b,
                                                  const QHash<QString, QString> &names)
{
    return QString::compare(names.value(a), names.value(b), Qt::CaseInsensitive);
}

textCategory CAddressFormatController::categoryForKey(const QString &key) const
{
    if (m_vocabulary.categoryForKey) {
        const textCategory category = m_vocabulary.categoryForKey(key);
        if (category != textCategoryNone)
            return category;
    }
    if (key == QStringLiteral("Address"))
        return textCategoryAddress;
    if (key == QStringLiteral("Barcode"))
        return textCategoryBarcode;
    return textCategoryNone;
}

QString CAddressFormatController::labelFor(textCategory category) const
{
    return m_vocabulary.labelForCategory ? m_vocabulary.labelForCategory(category) : QString();
}

std::unique_ptr<CAddressFormat> CAddressFormatController::countryPart(const QString &code) const
{
    if (code.isEmpty())
        return nullptr;
    // Every merged label asks again; building the part costs a dozen lookups, a clone little.
    auto cached = m_countryParts.find(code);
    if (cached == m_countryParts.end()) {
        if (!m_countries.contains(code))
            return nullptr;
        std::unique_ptr<const CAddressFormat> built(AddressFormatResources::countryPart(
            code, m_countries.value(code), [this](textCategory c) { return labelFor(c); }));
        if (!built)
            return nullptr;
        cached = m_countryParts.emplace(code, std::move(built)).first;
    }
    return std::unique_ptr<CAddressFormat>(cached->second->clone());
}

std::unique_ptr<CAddressFormat>
CAddressFormatController::formatWithDesc(const PropertyList &description, const QString &name) const
{
    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(name)));
    for (const QString &key : description.keys()) {
        const textCategory category = categoryForKey(key);
        const PropertyList place = description.value(key);
        // A merge-field key always holds a place; anything else is no field of ours.
        if (category == textCategoryNone || !place.isDictionary())
            continue;
        root->addKey(category, intValue(place, QStringLiteral("Row")),
                     intValue(place, QStringLiteral("Column")), CDDString(labelFor(category)),
                     CDDString(), CDDString(), CDDString(), fieldModeWhenFilled, textCategoryNone,
                     textCategoryNone);
    }
    root->setCustom(true);
    return root;
}

std::unique_ptr<CAddressFormat>
CAddressFormatController::formatWithTemplate(const QString &templateID, const QString &countryCode,
                                             bool barCode, int location) const
{
    std::unique_ptr<CAddressFormat> country = countryPart(countryCode);
    if (templateID.isEmpty() || !m_templates.contains(templateID))
        return country;

    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(templateID)));
    const auto addBarcode = [&root](int row) {
        root->addKey(textCategoryBarcode, row, 0, CDDString(), CDDString(), CDDString(),
                     CDDString(), fieldModeWhenFilled, textCategoryNone, textCategoryNone);
    };
    bool barcodePlaced = false;
    bool barcodeOnTop = false;
    int largestRow = 0;
    const auto linkFor = [this](const PropertyList &field, const QString &key) {
        return field.contains(key) ? categoryForKey(stringValue(field, key)) : textCategoryNone;
    };

    for (const PropertyList &field : m_templates.value(templateID).items()) {
        if (!field.isDictionary())
            continue;
        const textCategory category =
            field.contains(QStringLiteral("Name"))
                ? categoryForKey(stringValue(field, QStringLiteral("Name")))
                : textCategoryNone;
        int row = intValue(field, QStringLiteral("Row"));
        const int column = intValue(field, QStringLiteral("Column"));
        const fieldMode mode = !field.contains(QStringLiteral("Mode")) ? fieldModeWhenFilled
                               : field.value(QStringLiteral("Mode")).toInteger() == 1
                                   ? fieldModeWhenFilled
                                   : fieldModeHidden;
        const CDDString text(stringValue(field, QStringLiteral("Text")));
        const CDDString delimiter(stringValue(field, QStringLiteral("Phonetic Delimiter")));
        const CDDString cascadeDelimiter(stringValue(field, QStringLiteral("Cascade Delimiter")));
        const textCategory phoneticLink = linkFor(field, QStringLiteral("Phonetic Link"));
        const textCategory cascadeLink = linkFor(field, QStringLiteral("Cascade Link"));
        const bool linear = field.value(QStringLiteral("Linear")).toBool();

        if (barCode && location == 0 && !barcodePlaced) {
            addBarcode(row);
            barcodePlaced = barcodeOnTop = true;
        }
        if (barcodeOnTop)
            ++row;
        if (category == textCategoryAddress && country) {
            if (linear)
                country->convertToLinear();
            country->setRow(row);
            country->setColumn(column);
            root->addSubFormat(country.release());
        } else {
            root->addKey(category, row, column, CDDString(labelFor(category)), text, delimiter,
                         cascadeDelimiter, mode, phoneticLink, cascadeLink);
        }
        largestRow = std::max(largestRow, row);
    }
    if (barCode && location == 1 && !barcodePlaced)
        addBarcode(largestRow + 1);
    return root;
}

} // namespace lw
