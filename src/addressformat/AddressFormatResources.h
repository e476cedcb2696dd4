#pragma once
// AddressFormatResources: reads the two address-format resources, "AddressFormat.xml" (country
// code -> "CountryName" and the "Street", "City", "State", "ZIP", "Country" placements, each
// {"Row", "Column", optional "Phonetic Delimiter"}) and "TemplateFormat.xml" (array of
// {"ID", "Name", "Fields"} descriptions; other entries are menu separators), and builds the
// country part of a format from a country description.
//
// The readers answer the resource with malformed entries left out, each reported by a warning
// (qWarning, and appended to *warnings when given). A file that is missing or is no property
// list of the right root raises PlatformException with name and reason
// "AddressFormat.xml not found" / "TemplateFormat.xml not found": the address-format
// controller's loading lets it reach its caller. Stateless; any thread.

#include "CAddressFormat.h"

#include "PropertyList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace lw {

class AddressFormatResources
{
public:
    AddressFormatResources() = delete;

    static QString countriesFileName() { return QStringLiteral("AddressFormat.xml"); }
    static QString templatesFileName() { return QStringLiteral("TemplateFormat.xml"); }

    // Reads the dictionary of country descriptions (default: the resources folder's file).
    static PropertyList readCountries(const QString &path = {}, QStringList *warnings = nullptr);
    // Reads the template list (default: the resources folder's file).
    static PropertyList readTemplates(const QString &path = {}, QStringList *warnings = nullptr);

    // The address-part keys of a country description and their categories, in the order the
    // parts are added: "Street" 5, "City" 13, "State" 14, "ZIP" 15, "Country" 16.
    struct Part {
        const char *key;
        textCategory category;
    };
    static std::span<const Part> parts();

    // The localized label of a category, for the leaves' labels.
    using LabelProvider = std::function<QString(textCategory)>;
    // A new country part (a knot of category 104 named by `code` at row 0, column 0) holding a
    // field for each part present in `description`: mode "shown when it has a value", its
    // delimiter, links -1, label from `label` (empty without one). Null when `description` is
    // not a dictionary. The caller owns the answer.
    static CAddressFormat *countryPart(const QString &code, const PropertyList &description,
                                       const LabelProvider &label = {});
};

} // namespace lw
