#include "AddressFormatResources.h"

#include "Paths.h"
#include "PlatformException.h"

#include <QFileInfo>

namespace lw {

namespace {

// Rows and columns beyond this are no layout anyone writes; such an entry is malformed.
constexpr qint64 kMaxPlace = 99;

constexpr AddressFormatResources::Part kParts[] = {
    {"Street", textCategoryStreet}, {"City", textCategoryCity},       {"State", textCategoryState},
    {"ZIP", textCategoryZIP},       {"Country", textCategoryCountry},
};

void warn(QStringList *warnings, const QString &message)
{
    qWarning("%s", qUtf8Printable(message));
    if (warnings)
        warnings->append(message);
}

bool isPlace(const PropertyList &value)
{
    return value.type() == PropertyList::Type::Integer && value.toInteger() >= 0 &&
           value.toInteger() <= kMaxPlace;
}

bool isOptionalString(const PropertyList &dictionary, const QString &key)
{
    return !dictionary.contains(key) || dictionary.value(key).type() == PropertyList::Type::String;
}

// Why a country description cannot be used, or an empty string when it can.
QString countryProblem(const PropertyList &description)
{
    if (!description.isDictionary())
        return QStringLiteral("not a dictionary");
    const PropertyList name = description.value(QStringLiteral("CountryName"));
    if (name.type() != PropertyList::Type::String || name.toString().isEmpty())
        return QStringLiteral("no \"CountryName\"");
    for (const auto &part : kParts) {
        const QString key = QString::fromLatin1(part.key);
        if (!description.contains(key))
            continue;
        const PropertyList place = description.value(key);
        if (!place.isDictionary() || !isPlace(place.value(QStringLiteral("Row"))) ||
            !isPlace(place.value(QStringLiteral("Column"))) ||
            !isOptionalString(place, QStringLiteral("Phonetic Delimiter")))
            return QStringLiteral("bad placement of \"%1\"").arg(key);
    }
    return {};
}

// Why a field description of a template cannot be used, or an empty string.
QString fieldProblem(const PropertyList &field)
{
    if (!field.isDictionary())
        return QStringLiteral("not a dictionary");
    for (const char *key : {"Row", "Column"}) {
        const QString k = QString::fromLatin1(key);
        if (field.contains(k) && !isPlace(field.value(k)))
            return QStringLiteral("bad \"%1\"").arg(k);
    }
    for (const char *key : {"Name", "Text", "Phonetic Delimiter", "Phonetic Link",
                            "Cascade Delimiter", "Cascade Link"}) {
        if (!isOptionalString(field, QString::fromLatin1(key)))
            return QStringLiteral("\"%1\" is not a string").arg(QString::fromLatin1(key));
    }
    const QString mode = QStringLiteral("Mode");
    if (field.contains(mode) && field.value(mode).type() != PropertyList::Type::Integer)
        return QStringLiteral("\"Mode\" is not an integer");
    const QString linear = QStringLiteral("Linear");
    if (field.contains(linear) && field.value(linear).type() != PropertyList::Type::Boolean)
        return QStringLiteral("\"Linear\" is not a boolean");
    return {};
}

PropertyList readRoot(const QString &path, const QString &fileName, PropertyList::Type rootType)
{
    const QString file = path.isEmpty() ? Paths::resourcePath(fileName) : path;
    const QString notFound = fileName + QStringLiteral(" not found");
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw PlatformException(notFound, notFound);
    QString error;
    const std::optional<PropertyList> root = PropertyList::fromFile(file, &error);
    if (!root || root->type() != rootType) {
        // Found but damaged: said as such, with what is wrong in it.
        const QString damaged =
            QStringLiteral("%1 cannot be read: %2")
                .arg(fileName, root ? QStringLiteral("its top level is not %1")
                                          .arg(rootType == PropertyList::Type::Array
                                                   ? QStringLiteral("a list")
                                                   : QStringLiteral("a dictionary"))
                                    : error);
        qWarning("%s: %s", qUtf8Printable(file),
                 qUtf8Printable(root ? QStringLiteral("wrong root") : error));
        throw PlatformException(damaged, damaged);
    }
    return *root;
}

} // namespace

std::span<const AddressFormatResources::Part> AddressFormatResources::parts()
{
    return kParts;
}

PropertyList AddressFormatResources::readCountries(const QString &path, QStringList *warnings)
{
    const PropertyList root = readRoot(path, countriesFileName(), PropertyList::Type::Dictionary);
    PropertyList countries = PropertyList::dictionary();
    for (const QString &code : root.keys()) {
        const PropertyList description = root.value(code);
        QString problem =
            code.isEmpty() ? QStringLiteral("empty country code") : countryProblem(description);
        if (!problem.isEmpty()) {
            warn(
                warnings,
                QStringLiteral("AddressFormat.xml: country \"%1\" skipped: %2").arg(code, problem));
            continue;
        }
        countries.insert(code, description);
    }
    return countries;
}

PropertyList AddressFormatResources::readTemplates(const QString &path, QStringList *warnings)
{
    const PropertyList root = readRoot(path, templatesFileName(), PropertyList::Type::Array);
    PropertyList templates = PropertyList::array();
    for (qsizetype i = 0; i < root.size(); ++i) {
        PropertyList entry = root.at(i);
        if (!entry.isDictionary()) {
            templates.append(entry); // a menu separator
            continue;
        }
        const QString id = QStringLiteral("ID");
        const QString fieldsKey = QStringLiteral("Fields");
        if (!isOptionalString(entry, id) || !isOptionalString(entry, QStringLiteral("Name")) ||
            (entry.contains(fieldsKey) && !entry.value(fieldsKey).isArray())) {
            warn(warnings,
                 QStringLiteral("TemplateFormat.xml: entry %1 skipped: bad \"ID\", \"Name\" or "
                                "\"Fields\"")
                     .arg(i));
            continue;
        }
        if (entry.contains(fieldsKey)) {
            const PropertyList fields = entry.value(fieldsKey);
            PropertyList kept = PropertyList::array();
            for (qsizetype f = 0; f < fields.size(); ++f) {
                const QString problem = fieldProblem(fields.at(f));
                if (problem.isEmpty()) {
                    kept.append(fields.at(f));
                    continue;
                }
                warn(warnings, QStringLiteral("TemplateFormat.xml: template \"%1\": field %2 "
                                              "skipped: %3")
                                   .arg(entry.value(id).toString())
                                   .arg(f)
                                   .arg(problem));
            }
            entry.insert(fieldsKey, kept);
        }
        templates.append(entry);
    }
    return templates;
}

CAddressFormat *AddressFormatResources::countryPart(const QString &code,
                                                    const PropertyList &description,
                                                    const LabelProvider &label)
{
    if (!description.isDictionary())
        return nullptr;
    CAddressFormat *knot = CAddressFormat::createRoot(textCategoryAddress, CDDString(code));
    for (const auto &part : kParts) {
        const PropertyList place = description.value(QString::fromLatin1(part.key));
        if (!place.isDictionary())
            continue;
        knot->addKey(part.category, int(place.value(QStringLiteral("Row")).toInteger()),
                     int(place.value(QStringLiteral("Column")).toInteger()),
                     CDDString(label ? label(part.category) : QString()), CDDString(),
                     CDDString(place.value(QStringLiteral("Phonetic Delimiter")).toString()),
                     CDDString(), fieldModeWhenFilled, textCategoryNone, textCategoryNone);
    }
    return knot;
}

} // namespace lw
