// The shipped address-format resources and their reader: every country and template reads
// cleanly and lays out without gaps; known countries match their published layouts; bad
// files and entries are refused the documented way.

#include "AddressFormatResources.h"
#include "CKnot.h"
#include "PlatformException.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace lw;

namespace {

using Rows = std::vector<std::vector<textCategory>>;

Rows enumerateAddressFormatResources(CAddressFormat &tree)
{
    Rows rows;
    if (!tree.initEnumeration())
        return rows;
    std::vector<textCategory> row;
    for (int guard = 0; guard < 1000; ++guard) {
        if (CAddressFormat *node = tree.nextObjectInRow()) {
            row.push_back(node->getTextCategory());
            continue;
        }
        rows.push_back(row);
        row.clear();
        if (!tree.nextRow())
            break;
    }
    return rows;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const PropertyList &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toXml());
    return path;
}

PropertyList placeAddressFormatResources(int row, int column)
{
    PropertyList p = PropertyList::dictionary();
    p.insert(QStringLiteral("Row"), PropertyList::integer(row));
    p.insert(QStringLiteral("Column"), PropertyList::integer(column));
    return p;
}

PropertyList country(const QString &name)
{
    PropertyList d = PropertyList::dictionary();
    d.insert(QStringLiteral("CountryName"), PropertyList::string(name));
    d.insert(QStringLiteral("Street"), placeAddressFormatResources(0, 0));
    d.insert(QStringLiteral("City"), placeAddressFormatResources(1, 0));
    return d;
}

} // namespace

TEST(AddressFormatResources, EveryShippedCountryReadsAndLaysOutWithoutGaps)
{
    QStringList warnings;
    const PropertyList countries = AddressFormatResources::readCountries({}, &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(countries.size(), 252);

    for (const QString &code : countries.keys()) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(code, code.toLower());
        const PropertyList description = countries.value(code);
        std::unique_ptr<CAddressFormat> part(
            AddressFormatResources::countryPart(code, description));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getTextCategory(), textCategoryAddress);
        EXPECT_EQ(part->name()->getData(), code);

        // Every placed part is reached by the row walk (rows from 0 without gaps), columns of
        // a row count from 0, and the country comes last on a row of its own.
        const Rows rows = enumerateAddressFormatResources(*part);
        int reached = 0;
        for (const auto &row : rows)
            reached += int(row.size());
        const auto *knot = dynamic_cast<const CKnot *>(part.get());
        EXPECT_EQ(reached, knot->childCount());
        for (int i = 0; i < knot->childCount(); ++i) {
            const CAddressFormat *child = knot->childAt(i);
            const bool rowStart = i == 0 || knot->childAt(i - 1)->getRow() != child->getRow();
            EXPECT_EQ(child->getColumn(), rowStart ? 0 : knot->childAt(i - 1)->getColumn() + 1);
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), std::vector<textCategory>{textCategoryCountry});
        EXPECT_FALSE(description.value(QStringLiteral("CountryName")).toString().isEmpty());
    }
}

TEST(AddressFormatResources, KnownCountriesFollowTheirPublishedLayouts)
{
    const PropertyList countries = AddressFormatResources::readCountries();
    constexpr textCategory street = textCategoryStreet, city = textCategoryCity,
                           state = textCategoryState, zip = textCategoryZIP,
                           land = textCategoryCountry;
    struct Case {
        const char *code;
        const char *name;
        Rows rows;
        std::map<textCategory, QString> delimiters;
    };
    const Case cases[] = {
        // "%A%n%C, %S %Z": city, state and ZIP share a row, a comma after the city.
        {"us", "United States", {{street}, {city, state, zip}, {land}}, {{city, ","}}},
        // "%A%n%Z %C"
        {"de", "Germany", {{street}, {zip, city}, {land}}, {}},
        // "%A%n%C%n%S%n%Z": the post town, then county, then postcode, each on its own line.
        {"uk", "United Kingdom", {{street}, {city}, {state}, {zip}, {land}}, {}},
        // "〒%Z%n%S%C%n%A": postcode first, prefecture before city, the street after them.
        {"jp", "Japan", {{zip}, {state, city}, {street}, {land}}, {}},
        // "%A%n%C-%S%n%Z"
        {"br", "Brazil", {{street}, {city, state}, {zip}, {land}}, {{city, "-"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        const PropertyList description = countries.value(code);
        EXPECT_EQ(description.value(QStringLiteral("CountryName")).toString(),
                  QString::fromUtf8(c.name));
        std::unique_ptr<CAddressFormat> part(AddressFormatResources::countryPart(
            code, description, [](textCategory k) { return QStringLiteral("L%1").arg(k); }));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(enumerateAddressFormatResources(*part), c.rows);
        for (textCategory k : {street, city, state, zip, land}) {
            const CAddressFormat *field = part->getFormatWithKey(k);
            if (!field)
                continue;
            EXPECT_EQ(field->getMode(), fieldModeWhenFilled);
            EXPECT_EQ(field->getPhoneticLink(), textCategoryNone);
            EXPECT_EQ(field->getLabel()->getData(), QStringLiteral("L%1").arg(k));
            const auto it = c.delimiters.find(k);
            EXPECT_EQ(field->getDelimiter()->getData(),
                      it == c.delimiters.end() ? QString() : it->second)
                << k;
        }
    }
    EXPECT_FALSE(countries.contains(QStringLiteral("gb")));
    EXPECT_FALSE(countries.contains(QStringLiteral("zz")));
    EXPECT_EQ(AddressFormatResources::countryPart(QStringLiteral("xx"), PropertyList()), nullptr);
}

TEST(AddressFormatResources, ShippedTemplatesReadCleanly)
{
    QStringList warnings;
    const PropertyList templates = AddressFormatResources::readTemplates({}, &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    const QSet<QString> expected = {
        "name",           "prefix_name",        "company",          "company_dept",
        "company_dept_2", "dept_company",       "position_company", "company_attention",
        "name_company",   "name_title_company", "name_spouse",      "family",
        "address_only",   "address_one_line"};
    QSet<QString> found;
    for (const PropertyList &entry : templates.items()) {
        if (!entry.isDictionary())
            continue;
        const QString id = entry.value(QStringLiteral("ID")).toString();
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(found.contains(id));
        found.insert(id);
        EXPECT_FALSE(entry.value(QStringLiteral("Name")).toString().isEmpty());

        // "Address" at most once; rows from 0 without gaps, so the row walk reaches every field.
        int addresses = 0;
        QSet<qint64> rows;
        const PropertyList fields = entry.value(QStringLiteral("Fields"));
        ASSERT_GT(fields.size(), 0);
        for (const PropertyList &field : fields.items()) {
            if (field.value(QStringLiteral("Name")).toString() == QStringLiteral("Address"))
                ++addresses;
            rows.insert(field.value(QStringLiteral("Row")).toInteger());
        }
        EXPECT_EQ(addresses, 1);
        for (qint64 r = 0; r < rows.size(); ++r)
            EXPECT_TRUE(rows.contains(r)) << r;
    }
    EXPECT_EQ(found, expected);
}

// A missing file is "not found"; a damaged one says so and what is wrong with it.
TEST(AddressFormatResources, MissingOrUnreadableFilesRaiseWhatIsWrong)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath(QStringLiteral("garbage.xml"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<plist><dict><key>us</key>");
    }
    const QString wrongRoot =
        writeFile(dir, QStringLiteral("wrong.xml"), PropertyList::string(QStringLiteral("x")));
    struct Case {
        QString path;
        bool countries;
        QString said; // after the file's name
    };
    const QString notFound = QStringLiteral(" not found");
    const QString damaged = QStringLiteral(" cannot be read: ");
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.xml")), true, notFound},
        {garbage, true, damaged},
        {wrongRoot, true, damaged + QStringLiteral("its top level is not a dictionary")},
        {dir.path(), true, notFound},
        {dir.filePath(QStringLiteral("missing.xml")), false, notFound},
        {garbage, false, damaged},
        {wrongRoot, false, damaged + QStringLiteral("its top level is not a list")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString text = (c.countries ? QStringLiteral("AddressFormat.xml")
                                          : QStringLiteral("TemplateFormat.xml")) +
                             c.said;
        try {
            if (c.countries)
                AddressFormatResources::readCountries(c.path);
            else
                AddressFormatResources::readTemplates(c.path);
            ADD_FAILURE() << "no exception for " << c.path.toStdString();
        } catch (const PlatformException &e) {
            EXPECT_TRUE(e.name().startsWith(text)) << e.name().toStdString();
            EXPECT_EQ(e.reason(), e.name());
            if (c.said == damaged) {
                EXPECT_GT(e.name().size(), text.size()) << "the reader's reason follows";
            }
        }
    }
}

TEST(AddressFormatResources, MalformedEntriesAreSkippedWithAWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    PropertyList countries = PropertyList::dictionary();
    countries.insert(QStringLiteral("aa"), country(QStringLiteral("Good")));
    countries.insert(QStringLiteral("bb"), PropertyList::string(QStringLiteral("no dictionary")));
    countries.insert(QStringLiteral("cc"), country(QString()));
    PropertyList badRow = country(QStringLiteral("Bad row"));
    badRow.insert(QStringLiteral("ZIP"), placeAddressFormatResources(-1, 0));
    countries.insert(QStringLiteral("dd"), badRow);
    PropertyList badPlace = country(QStringLiteral("Bad place"));
    badPlace.insert(QStringLiteral("City"), PropertyList::integer(3));
    countries.insert(QStringLiteral("ee"), badPlace);
    PropertyList badDelimiter = country(QStringLiteral("Bad delimiter"));
    PropertyList city = placeAddressFormatResources(1, 0);
    city.insert(QStringLiteral("Phonetic Delimiter"), PropertyList::integer(1));
    badDelimiter.insert(QStringLiteral("City"), city);
    countries.insert(QStringLiteral("ff"), badDelimiter);
    PropertyList extra = country(QStringLiteral("Extra keys"));
    extra.insert(QStringLiteral("Other"), PropertyList::integer(1)); // ignored, not malformed
    countries.insert(QStringLiteral("gg"), extra);

    QStringList warnings;
    const PropertyList read = AddressFormatResources::readCountries(
        writeFile(dir, QStringLiteral("AddressFormat.xml"), countries), &warnings);
    EXPECT_EQ(read.keys(), (QStringList{"aa", "gg"}));
    EXPECT_EQ(warnings.size(), 5);
    for (const char *code : {"bb", "cc", "dd", "ee", "ff"})
        EXPECT_TRUE(warnings.join(QLatin1Char(' ')).contains(QStringLiteral("\"%1\"").arg(code)))
            << code;

    PropertyList goodField = PropertyList::dictionary();
    goodField.insert(QStringLiteral("Name"), PropertyList::string(QStringLiteral("Company")));
    PropertyList badField = goodField;
    badField.insert(QStringLiteral("Row"), PropertyList::string(QStringLiteral("1")));
    PropertyList entry = PropertyList::dictionary();
    entry.insert(QStringLiteral("ID"), PropertyList::string(QStringLiteral("company")));
    entry.insert(QStringLiteral("Name"), PropertyList::string(QStringLiteral("Company")));
    entry.insert(QStringLiteral("Fields"),
                 PropertyList::array({goodField, badField, PropertyList::integer(4)}));
    PropertyList badEntry = PropertyList::dictionary();
    badEntry.insert(QStringLiteral("ID"), PropertyList::integer(3));
    const PropertyList templates =
        PropertyList::array({entry, PropertyList::string(QString()), badEntry});

    warnings.clear();
    const PropertyList readTemplates = AddressFormatResources::readTemplates(
        writeFile(dir, QStringLiteral("TemplateFormat.xml"), templates), &warnings);
    ASSERT_EQ(readTemplates.size(), 2); // the template and the separator
    EXPECT_EQ(readTemplates.at(0).value(QStringLiteral("Fields")).size(), 1);
    EXPECT_EQ(readTemplates.at(1), PropertyList::string(QString()));
    EXPECT_EQ(warnings.size(), 3);
}
