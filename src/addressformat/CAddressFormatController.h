#pragma once
// CAddressFormatController: the one shared source of address formats. Holds the country
// descriptions ("AddressFormat.xml") and the template list ("TemplateFormat.xml"), both read
// once through AddressFormatResources, and the user's custom formats (the setting
// "CustomAddressFormat", an array of {"FormatName", "Date", merge-field key -> {"Row",
// "Column"}}). Builds address-format trees for a template and a country, with an optional
// postal barcode above (location 0) or below (location 1) the address, or for a custom format;
// every tree it answers belongs to the caller. Also answers the template and country lists as
// plain data (the UI turns them into menus) and translates template names.
//
// The merge-field keys and labels live in the application layer above this library, so the
// controller takes them as a `Vocabulary` of two functions; the application installs its own
// with setSharedVocabulary() before the first sharedAddressFormatController() call, and also
// installs getCountryList() as the environment's country list. Main thread only.

#include "AddressFormatTypes.h"
#include "PropertyList.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lw {

class CAddressFormat;
class UserDefaults;

class CAddressFormatController
{
public:
    struct Vocabulary {
        // Merge-field key -> category, -1 for no merge-field key. "Address" (104) and
        // "Barcode" (106) are known without it.
        std::function<textCategory(const QString &)> categoryForKey;
        // Category -> localized label for the leaves; empty labels without it.
        std::function<QString(textCategory)> labelForCategory;
    };

    // One entry of the template or country list, in display order.
    struct MenuEntry {
        enum class Kind { Item, Separator };
        Kind kind = Kind::Item;
        QString title;
        QVariant representedObject; // template ID, {"index", "title"}, country code or auto key
        int tag = 0;                // 0 templates, kCustomTag custom formats
        bool opensEditor = false;   // the trailing "Customize…" item
    };

    static constexpr int kCustomTag = 100;
    static QString customFormatPrefix() { return QStringLiteral("_custom"); }
    static QString customFormatsKey() { return QStringLiteral("CustomAddressFormat"); }
    static QString autoCountryKey() { return QStringLiteral("VMCountryAutoFormatKey"); }

    // Reads both resources (empty paths: the resources folder's files) and the custom formats
    // from `defaults` (the shared settings when null; it must outlive the controller). Throws
    // PlatformException "AddressFormat.xml not found" / "TemplateFormat.xml not found".
    explicit CAddressFormatController(Vocabulary vocabulary = {}, const QString &countriesPath = {},
                                      const QString &templatesPath = {},
                                      UserDefaults *defaults = nullptr);
    ~CAddressFormatController();
    CAddressFormatController(const CAddressFormatController &) = delete;
    CAddressFormatController &operator=(const CAddressFormatController &) = delete;

    // Made on the first call and kept; when loading throws, the exception reaches the caller
    // and the next call tries again.
    static CAddressFormatController &sharedAddressFormatController();
    // The vocabulary the shared instance is made with (call before its first use).
    static void setSharedVocabulary(Vocabulary vocabulary);

    // Rereads "CustomAddressFormat" (empty when missing) and calls the change handler.
    void reloadCustomFormats();
    // Called after every reloadCustomFormats(), so the UI can rebuild its template menu.
    void setCustomFormatsChangedHandler(std::function<void()> handler);

    const QHash<QString, PropertyList> &templates() const { return m_templates; }
    const QHash<QString, QString> &templatesLocalizedNames() const
    {
        return m_templatesLocalizedNames;
    }
    const QList<PropertyList> &customTemplates() const { return m_customTemplates; }
    const PropertyList &templateList() const { return m_templateList; }

    // Adds country code -> "CountryName" for every country.
    void getCountryList(QHash<QString, QString> &list) const;
    // Adds "_custom<i>" -> "FormatName" for every custom format i.
    void getCustomFormatsList(QHash<QString, QString> &list) const;

    // Templates in resource order (separators kept), then the custom formats after a separator,
    // then a separator and "Customize…".
    std::vector<MenuEntry> templateMenuEntries() const;
    // "Auto", a separator, then the countries sorted by name (case-insensitive).
    std::vector<MenuEntry> countryMenuEntries() const;

    // Whether a merge field may be offered for the template (invalid: none) and country.
    static bool allowCategory(textCategory category, const QVariant &templateObject,
                              const QString &countryCode);

    // Display name of a template: empty for a null ID, the resource's "Name", else the ID.
    QString localizedNameForID(const QString &templateID) const;
    static QString getAddressFormatLocalizedNameWithID(const QString &templateID);
    // The identifier whose English, German, French or Spanish name equals `name` exactly;
    // otherwise `name` itself.
    static QString getAddressFormatIDWithLocalizedName(const QString &name);

    // A custom format's tree (root 105 named `name`, custom flag set).
    std::unique_ptr<CAddressFormat> formatWithDesc(const PropertyList &description,
                                                   const QString &name) const;
    // A template's tree with the country part and optional barcode; without a known template
    // the country part alone; null when there is neither.
    std::unique_ptr<CAddressFormat> formatWithTemplate(const QString &templateID,
                                                       const QString &countryCode, bool barCode,
                                                       int location) const;

    // Case-insensitive comparison of the two codes' names (<0, 0, >0).
    static int compareCountryNames(const QString &a, const QString &b,
                                   const QHash<QString, QString> &names);

private:
    textCategory categoryForKey(const QString &key) const;
    QString labelFor(textCategory category) const;
    std::unique_ptr<CAddressFormat> countryPart(const QString &countryCode) const;

    Vocabulary m_vocabulary;
    UserDefaults *m_defaults;
    PropertyList m_templateList;
    QHash<QString, PropertyList> m_templates;
    QHash<QString, QString> m_templatesLocalizedNames;
    PropertyList m_countries;
    QList<PropertyList> m_customTemplates;
    std::function<void()> m_customFormatsChanged;
    // Country parts built so far, by code; answered as clones. The descriptions never change
    // after loading and the labels are the vocabulary's fixed localized names.
    mutable std::map<QString, std::unique_ptr<const CAddressFormat>> m_countryParts;
};

} // namespace lw
