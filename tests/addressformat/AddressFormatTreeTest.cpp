// The address-format tree: order, lookups, linearisation, row enumeration, replacing parts,
// copies, the archive form and the wrapper.

#include "CAddressFormat.h"
#include "CAddressFormatWrapper.h"
#include "CDDArchive.h"
#include "CKnot.h"
#include "CLeaf.h"

#include "TestSupport.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace lw;

namespace {

using Tree = std::unique_ptr<CAddressFormat>;
using Place = std::pair<int, int>;

Tree root(textCategory category = textCategoryFormatRoot,
          const QString &name = QStringLiteral("name_company"))
{
    return Tree(CAddressFormat::createRoot(category, CDDString(name)));
}

CAddressFormat *leaf(CAddressFormat &knot, textCategory category, int row, int column,
                     const QString &label = {}, const QString &delimiter = {},
                     textCategory link = textCategoryNone)
{
    return knot.addKey(category, row, column, CDDString(label), CDDString(), CDDString(delimiter),
                       CDDString(), fieldModeWhenFilled, link, textCategoryNone);
}

// A country part like the US one: street / city, state, ZIP / country.
CAddressFormat *addCountryPart(CAddressFormat &knot, int row, const QString &code = "us")
{
    CAddressFormat *part = knot.addSubFormat(textCategoryAddress, CDDString(code), row, 0);
    leaf(*part, textCategoryStreet, 0, 0, QStringLiteral("Street"));
    leaf(*part, textCategoryCity, 1, 0, QStringLiteral("City"), QStringLiteral(","));
    leaf(*part, textCategoryState, 1, 1, QStringLiteral("State"));
    leaf(*part, textCategoryZIP, 1, 2, QStringLiteral("ZIP"));
    leaf(*part, textCategoryCountry, 2, 0, QStringLiteral("Country"));
    return part;
}

std::vector<Place> childPlaces(const CAddressFormat &knot)
{
    std::vector<Place> places;
    const auto &k = dynamic_cast<const CKnot &>(knot);
    for (int i = 0; i < k.childCount(); ++i)
        places.emplace_back(k.childAt(i)->getRow(), k.childAt(i)->getColumn());
    return places;
}

// The enumeration as the address block runs it: the categories of each reported row.
std::vector<std::vector<textCategory>> enumerate(CAddressFormat &tree)
{
    std::vector<std::vector<textCategory>> rows;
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

QByteArray writeXml(CAddressFormat &tree)
{
    CDDArchive out(true, kPackageTypeInline, CDDString());
    EXPECT_TRUE(tree.Serialize(out));
    return out.toXml();
}

Tree readXml(const QByteArray &xml)
{
    CDDArchive in(false, kPackageTypeInline, CDDString());
    EXPECT_TRUE(in.fromXml(xml));
    return Tree(CAddressFormat::SerializeFromArchive(in));
}

} // namespace

TEST(AddressFormatTree, ChildrenStayOrderedByRowThenColumn)
{
    Tree tree = root();
    leaf(*tree, 17, 1, 0);
    leaf(*tree, 18, 0, 1);
    leaf(*tree, 19, 0, 0);
    EXPECT_EQ(childPlaces(*tree), (std::vector<Place>{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(tree->getMinRow(), 0);
    EXPECT_EQ(tree->getMaxRow(), 1);
    EXPECT_EQ(root()->getMinRow(), -1);
    EXPECT_EQ(root()->getMaxRow(), -1);

    CAddressFormat *first = dynamic_cast<CKnot &>(*tree).childAt(0);
    CAddressFormat *last = dynamic_cast<CKnot &>(*tree).childAt(2);
    EXPECT_TRUE(*first < *last);
    EXPECT_FALSE(*last < *first);
    EXPECT_TRUE(CAddressFormat::compare(first, last));
    EXPECT_EQ(CAddressFormat::createFormat(CDDString(QStringLiteral("x")), 17), nullptr);
}

TEST(AddressFormatTree, ConvertToLinearPutsDirectChildrenOnTheFirstRow)
{
    struct Case {
        std::vector<Place> before;
        std::vector<Place> after;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {2, 0}}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {{{2, 1}, {3, 0}}, {{2, 1}, {2, 2}}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        Tree knot = root(textCategoryAddress, QStringLiteral("us"));
        textCategory category = 5;
        for (const Place &p : c.before)
            leaf(*knot, category++, p.first, p.second);
        knot->convertToLinear();
        EXPECT_EQ(childPlaces(*knot), c.after);
        EXPECT_TRUE(knot->isLinearFormat());
    }

    // Only direct children move: a sub-knot keeps its inner rows.
    Tree tree = root();
    leaf(*tree, 17, 0, 0);
    CAddressFormat *part = addCountryPart(*tree, 1);
    tree->convertToLinear();
    EXPECT_EQ(childPlaces(*tree), (std::vector<Place>{{0, 0}, {0, 1}}));
    EXPECT_EQ(childPlaces(*part), (std::vector<Place>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}));
    EXPECT_FALSE(part->isLinearFormat());
}

TEST(AddressFormatTree, LookupsNamesAndLabels)
{
    Tree tree = root();
    leaf(*tree, 17, 0, 0, QStringLiteral("First"));
    CAddressFormat *part = addCountryPart(*tree, 1);

    EXPECT_EQ(tree->getFormatWithKey(textCategoryFormatRoot), tree.get());
    EXPECT_EQ(tree->getFormatWithKey(textCategoryAddress), part);
    const CAddressFormat *zip = tree->getFormatWithKey(textCategoryZIP);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->getRow(), 1);
    EXPECT_EQ(zip->getColumn(), 2);
    EXPECT_EQ(tree->getFormatWithKey(textCategoryBarcode), nullptr);
    EXPECT_TRUE(tree->containKey(textCategoryCountry));
    EXPECT_FALSE(tree->containKey(18));

    ASSERT_NE(tree->name(textCategoryFormatRoot), nullptr);
    EXPECT_EQ(tree->name(textCategoryFormatRoot)->getData(), QStringLiteral("name_company"));
    ASSERT_NE(tree->name(textCategoryAddress), nullptr);
    EXPECT_EQ(tree->name(textCategoryAddress)->getData(), QStringLiteral("us"));
    EXPECT_EQ(tree->name(17), nullptr);
    EXPECT_EQ(tree->name(18), nullptr);

    EXPECT_TRUE(tree->setName(CDDString(QStringLiteral("de")), textCategoryAddress));
    EXPECT_EQ(part->name()->getData(), QStringLiteral("de"));
    EXPECT_TRUE(tree->setName(CDDString(QStringLiteral("x")), 17)); // found, a leaf has no name
    EXPECT_FALSE(tree->setName(CDDString(QStringLiteral("x")), 18));

    ASSERT_NE(tree->labelForKey(textCategoryCity), nullptr);
    EXPECT_EQ(tree->labelForKey(textCategoryCity)->getData(), QStringLiteral("City"));
    EXPECT_EQ(tree->labelForKey(17)->getData(), QStringLiteral("First"));
    EXPECT_EQ(tree->labelForKey(18), nullptr);

    // A leaf answers its data, and the base's defaults where it has none.
    const CAddressFormat *city = tree->getFormatWithKey(textCategoryCity);
    EXPECT_EQ(city->getDelimiter()->getData(), QStringLiteral(","));
    EXPECT_EQ(city->getMode(), fieldModeWhenFilled);
    EXPECT_TRUE(city->getCascadeDelimiter()->isEmpty());
    EXPECT_EQ(city->getCascadeLink(), textCategoryNone);
    EXPECT_EQ(city->name(), nullptr);
    EXPECT_EQ(tree->getLabel(), nullptr);
    EXPECT_EQ(tree->getMode(), fieldModeAlways);
}

TEST(AddressFormatTree, AddKeyKeepsNoCascadePair)
{
    Tree tree = root();
    CAddressFormat *field = tree->addKey(
        128, 0, 0, CDDString(QStringLiteral("Text")), CDDString(QStringLiteral("Attn:")),
        CDDString(QStringLiteral(":")), CDDString(QStringLiteral(";")), fieldModeHidden, 18, 17);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText()->getData(), QStringLiteral("Attn:"));
    EXPECT_EQ(field->getDelimiter()->getData(), QStringLiteral(":"));
    EXPECT_EQ(field->getMode(), fieldModeHidden);
    EXPECT_EQ(field->getPhoneticLink(), 18);
    EXPECT_TRUE(field->getCascadeDelimiter()->isEmpty());
    EXPECT_EQ(field->getCascadeLink(), textCategoryNone);
    EXPECT_EQ(field->addKey(17, 0, 0, {}, {}, {}, {}, 2, -1, -1), nullptr); // leaves hold none
    EXPECT_EQ(tree->addSubFormat(nullptr), nullptr);
}

TEST(AddressFormatTree, RowEnumeration)
{
    using Rows = std::vector<std::vector<textCategory>>;
    // Fields at rows 0, 1 and 3: the gap ends the walk.
    {
        Tree tree = root();
        leaf(*tree, 18, 0, 1);
        leaf(*tree, 17, 0, 0);
        leaf(*tree, 2, 1, 0);
        leaf(*tree, 20, 3, 0);
        EXPECT_EQ(enumerate(*tree), (Rows{{17, 18}, {2}}));
    }
    // A country part in row 2 with three inner rows, then the root's row 3.
    {
        Tree tree = root();
        leaf(*tree, 17, 0, 0);
        leaf(*tree, 2, 1, 0);
        addCountryPart(*tree, 2);
        leaf(*tree, textCategoryBarcode, 3, 0);
        EXPECT_EQ(enumerate(*tree), (Rows{{17}, {2}, {5}, {13, 14, 15}, {16}, {106}}));
        // The state lives in the nodes: a second walk starts afresh.
        EXPECT_EQ(enumerate(*tree), (Rows{{17}, {2}, {5}, {13, 14, 15}, {16}, {106}}));
    }
    // The first inner row shares its outer row with the other fields of that row.
    {
        Tree tree = root();
        leaf(*tree, 17, 0, 0);
        addCountryPart(*tree, 0)->setColumn(1);
        leaf(*tree, 2, 1, 0);
        EXPECT_EQ(enumerate(*tree), (Rows{{17, 5}, {13, 14, 15}, {16}, {2}}));
    }
    // A linear country part is one row.
    {
        Tree tree = root();
        addCountryPart(*tree, 0)->convertToLinear();
        EXPECT_EQ(enumerate(*tree), (Rows{{5, 13, 14, 15, 16}}));
    }
    // Nothing to walk.
    {
        Tree tree = root();
        EXPECT_FALSE(tree->initEnumeration());
        EXPECT_EQ(tree->nextObjectInRow(), nullptr);
    }
}

TEST(AddressFormatTree, SetFormatReplacesTheCountryPart)
{
    Tree germany = root(textCategoryAddress, QStringLiteral("de"));
    leaf(*germany, textCategoryStreet, 0, 0);
    leaf(*germany, textCategoryZIP, 1, 0);
    leaf(*germany, textCategoryCity, 1, 1);
    leaf(*germany, textCategoryCountry, 2, 0);

    struct Case {
        bool linearBefore;
        bool keepForm;
        bool linearAfter;
    };
    for (const Case c :
         {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        Tree tree = root();
        leaf(*tree, 17, 0, 0);
        CAddressFormat *old = addCountryPart(*tree, 1);
        if (c.linearBefore)
            old->convertToLinear();
        std::unique_ptr<CAddressFormat> replaced(
            tree->setFormat(textCategoryAddress, germany.get(), c.keepForm));
        ASSERT_EQ(replaced.get(), old);
        const CAddressFormat *now = tree->getFormatWithKey(textCategoryAddress);
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, germany.get());
        EXPECT_EQ(now->name()->getData(), QStringLiteral("de"));
        EXPECT_EQ(now->getRow(), 1);
        EXPECT_EQ(now->getColumn(), 0);
        EXPECT_EQ(now->isLinearFormat(), c.linearAfter);
        EXPECT_EQ(childPlaces(*now), c.linearAfter
                                         ? (std::vector<Place>{{0, 0}, {0, 1}, {0, 2}, {0, 3}})
                                         : (std::vector<Place>{{0, 0}, {1, 0}, {1, 1}, {2, 0}}));
    }
    // The argument is unchanged and still placed where it was.
    EXPECT_FALSE(germany->isLinearFormat());
    EXPECT_EQ(germany->getRow(), 0);
    EXPECT_EQ(childPlaces(*germany), (std::vector<Place>{{0, 0}, {1, 0}, {1, 1}, {2, 0}}));

    // No node of the key, or no format: nothing changes.
    Tree tree = root();
    leaf(*tree, 17, 0, 0);
    EXPECT_EQ(tree->setFormat(textCategoryAddress, germany.get(), false), nullptr);
    EXPECT_EQ(tree->setFormat(17, nullptr, false), nullptr);
    EXPECT_EQ(childPlaces(*tree), (std::vector<Place>{{0, 0}}));

    // A match below the top level is replaced in place, never linearised.
    Tree nested = root();
    CAddressFormat *part = addCountryPart(*nested, 0);
    part->convertToLinear();
    Tree city(new CLeaf(textCategoryCity, 5, 5, CDDString(QStringLiteral("Town")), 2, {}, {}, -1));
    std::unique_ptr<CAddressFormat> oldCity(nested->setFormat(textCategoryCity, city.get(), false));
    ASSERT_NE(oldCity, nullptr);
    EXPECT_EQ(nested->labelForKey(textCategoryCity)->getData(), QStringLiteral("Town"));
    EXPECT_EQ(nested->getFormatWithKey(textCategoryCity)->getColumn(), oldCity->getColumn());
}

TEST(AddressFormatTree, EraseFormatWithKeyRemovesDirectChildrenOnly)
{
    Tree tree = root();
    leaf(*tree, textCategoryBarcode, 0, 0);
    leaf(*tree, 17, 1, 0);
    CAddressFormat *part = addCountryPart(*tree, 2);
    leaf(*part, textCategoryBarcode, 3, 0);
    leaf(*tree, textCategoryBarcode, 3, 0);

    tree->eraseFormatWithKey(textCategoryBarcode);
    EXPECT_EQ(childPlaces(*tree), (std::vector<Place>{{1, 0}, {2, 0}}));
    EXPECT_TRUE(part->containKey(textCategoryBarcode));
}

TEST(AddressFormatTree, CloneIsDeepAndIndependent)
{
    Tree tree = root();
    tree->setCustom(true);
    leaf(*tree, 17, 0, 0, QStringLiteral("First"), {}, 18);
    addCountryPart(*tree, 1)->convertToLinear();

    Tree copy(tree->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isCustom());
    EXPECT_EQ(copy->getClassID(), 11);
    EXPECT_EQ(copy->name()->getData(), QStringLiteral("name_company"));
    EXPECT_TRUE(copy->getFormatWithKey(textCategoryAddress)->isLinearFormat());
    EXPECT_EQ(copy->getFormatWithKey(17)->getPhoneticLink(), 18);
    EXPECT_EQ(enumerate(*copy), enumerate(*tree));

    const CAddressFormat *copiedCity = copy->getFormatWithKey(textCategoryCity);
    tree.reset(); // the copy owns its own nodes
    EXPECT_EQ(copiedCity->getDelimiter()->getData(), QStringLiteral(","));

    CPosition position(20, 3, 4);
    Tree positionCopy(position.clone());
    EXPECT_EQ(positionCopy->getClassID(), 10);
    EXPECT_EQ(positionCopy->getTextCategory(), 20);
    EXPECT_EQ(positionCopy->getRow(), 3);
    EXPECT_EQ(positionCopy->getColumn(), 4);
}

TEST(AddressFormatTree, ArchiveRoundTrip)
{
    Tree tree = root();
    tree->addKey(19, 0, 0, CDDString(QStringLiteral("Prefix")), CDDString(QStringLiteral("Mr")),
                 CDDString(), CDDString(), fieldModeHidden, textCategoryNone, textCategoryNone);
    leaf(*tree, 17, 0, 1, QStringLiteral("First Name"), QStringLiteral(";"), 18);
    leaf(*tree, 18, 0, 2, QString(), QString());
    addCountryPart(*tree, 1)->convertToLinear();
    tree->addSubFormat(textCategoryNone, CDDString(), 2, 0); // an empty, nameless knot

    const QByteArray first = writeXml(*tree);
    Tree back = readXml(first);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(writeXml(*back), first);

    EXPECT_EQ(back->getTextCategory(), textCategoryFormatRoot);
    EXPECT_EQ(back->name()->getData(), QStringLiteral("name_company"));
    EXPECT_EQ(enumerate(*back), enumerate(*tree));
    EXPECT_FALSE(back->isCustom());
    const CAddressFormat *part = back->getFormatWithKey(textCategoryAddress);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->isLinearFormat());
    EXPECT_EQ(part->name()->getData(), QStringLiteral("us"));
    EXPECT_EQ(back->labelForKey(17)->getData(), QStringLiteral("First Name"));
    EXPECT_EQ(back->getFormatWithKey(17)->getDelimiter()->getData(), QStringLiteral(";"));
    EXPECT_EQ(back->getFormatWithKey(17)->getPhoneticLink(), 18);
    // Mode and fixed text are not archived.
    const CAddressFormat *prefix = back->getFormatWithKey(19);
    EXPECT_EQ(prefix->getMode(), fieldModeNone);
    EXPECT_TRUE(prefix->getText()->isEmpty());
    EXPECT_EQ(prefix->labelForKey(19)->getData(), QStringLiteral("Prefix"));

    // Python's plistlib reads what we wrote, with the record's keys where they belong.
    if (lwtest::hasProgram(QStringLiteral("python3"))) {
        const auto result = lwtest::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import plistlib,sys\n"
                 "r=plistlib.loads(sys.stdin.buffer.read())\n"
                 "a=r['array']\n"
                 "print(r['Class ID'],r['tc'],r['format ID'],r['isLinearFormat'],len(a),"
                 "a[0]['Class ID'],a[0]['label'],'phoneticDelimiter' in a[0],"
                 "a[1]['phoneticDelimiter'],a[1]['phoneticLink'],'label' in a[2],"
                 "a[3]['Class ID'],a[3]['format ID'],len(a[3]['array']),'format ID' in a[4])")},
            first);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.out.trimmed()),
                  QStringLiteral("CKnot 105 name_company NO 5 CLeaf Prefix False ; 18 "
                                 "False CKnot us 5 False"));
    }
}

TEST(AddressFormatTree, ArchiveReaderSkipsWhatItDoesNotKnow)
{
    Tree tree = root();
    leaf(*tree, 17, 0, 0, QStringLiteral("First"));
    leaf(*tree, 18, 0, 1);

    // A storing archive reads nothing.
    CDDArchive storing(true, kPackageTypeInline, CDDString());
    EXPECT_EQ(CAddressFormat::SerializeFromArchive(storing), nullptr);

    CDDArchive in(false, kPackageTypeInline, CDDString());
    ASSERT_TRUE(in.fromXml(writeXml(*tree)));
    PropertyList record = in.dictionary();
    PropertyList children = record.value(QStringLiteral("array"));
    PropertyList position = children.at(0);
    position.insert(QStringLiteral("Class ID"), PropertyList::string(QStringLiteral("CPosition")));
    PropertyList broken = children.at(1);
    broken.insert(QStringLiteral("row"), PropertyList::string(QStringLiteral("two")));
    broken.remove(QStringLiteral("tc"));
    record.insert(
        QStringLiteral("array"),
        PropertyList::array({position, broken, PropertyList::string(QStringLiteral("x"))}));
    record.insert(QStringLiteral("isLinearFormat"), PropertyList::integer(7));

    CDDArchive edited(false, kPackageTypeInline, CDDString());
    edited.Attach(record);
    Tree back(CAddressFormat::SerializeFromArchive(edited));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isLinearFormat());
    ASSERT_EQ(childPlaces(*back).size(), 1u);
    const CAddressFormat *kept = dynamic_cast<CKnot &>(*back).childAt(0);
    EXPECT_EQ(kept->getTextCategory(), textCategoryNone);
    EXPECT_EQ(kept->getRow(), 0);
    EXPECT_EQ(kept->getColumn(), 1);

    // A record of another class, or without one, gives nothing.
    for (const char *className : {"CPosition", "Address Panel", ""}) {
        PropertyList other = record;
        if (*className)
            other.insert(QStringLiteral("Class ID"), PropertyList::string(className));
        else
            other.remove(QStringLiteral("Class ID"));
        CDDArchive archive(false, kPackageTypeInline, CDDString());
        archive.Attach(other);
        EXPECT_EQ(CAddressFormat::SerializeFromArchive(archive), nullptr) << className;
    }
}

TEST(AddressFormatTree, WrapperOwnsItsOwnClone)
{
    EXPECT_EQ(CAddressFormatWrapper::addressFormatWithAddressFormat(nullptr), nullptr);

    Tree tree = root();
    leaf(*tree, 17, 0, 0, QStringLiteral("First"));
    CAddressFormatWrapperPtr wrapper =
        CAddressFormatWrapper::addressFormatWithAddressFormat(tree.get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper->addressFormat(), tree.get());
    tree.reset();
    EXPECT_EQ(wrapper->addressFormat()->labelForKey(17)->getData(), QStringLiteral("First"));

    // It travels through a QVariant, as menu items carry it.
    const QVariant carried = QVariant::fromValue(wrapper);
    wrapper.reset();
    const auto back = carried.value<CAddressFormatWrapperPtr>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->addressFormat()->name()->getData(), QStringLiteral("name_company"));
}
