// The address block's archive record: write, read through the component factory, write again
// gives the same bytes; empty fields of mode 2 are left out and come back with the format; a
// hidden barcode member is still saved; older records ("Simple Address", bundle version 72 with
// a shown barcode) are converted; damaged member records are skipped.

#include "AddressClasses.h"
#include "CAddressFormat.h"
#include "CDDArchive.h"
#include "CFTAAddressPanel.h"
#include "FTComponentFactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

// Builds address blocks in memory, writes them into property lists and reads them back, so that a
// saved record can be compared with another or altered before it is read. formatNamed makes the
// tree of leaves a block takes its fields from, recordOf serializes a component into a list, and
// readBlock hands a list to the component factory. The fixture calls registerAddressClasses before
// each test, ahead of any reading. The tests for old and damaged documents take a fresh record
// from recordOf and edit its keys before readBlock sees it.
void addFieldAddressPanelArchive(CAddressFormat *knot, textCategory category, int row, int column,
              const QString &delimiter = {})
{
    knot->addKey(category, row, column, CDDString(QStringLiteral("L%1").arg(category)),
                 CDDString(), CDDString(delimiter), CDDString(), fieldModeWhenFilled,
                 textCategoryNone, textCategoryNone);
}

// Row 0 of the root holds first and last name side by side, and row 1 is the sub-format "us". Rows
// inside the sub-format count from 0 again, so the street is at (0, 0) and city, state and ZIP are
// at (1, 0) to (1, 2). Only the city has a delimiter. The caller owns the returned root.
std::unique_ptr<CAddressFormat> formatNamed(const QString &name, bool barcode)
{
    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(name)));
    addFieldAddressPanelArchive(root.get(), textCategoryFirstName, 0, 0);
    addFieldAddressPanelArchive(root.get(), textCategoryLastName, 0, 1);
    CAddressFormat *country =
        root->addSubFormat(textCategoryAddress, CDDString(QStringLiteral("us")), 1, 0);
    addFieldAddressPanelArchive(country, textCategoryStreet, 0, 0);
    addFieldAddressPanelArchive(country, textCategoryCity, 1, 0, QStringLiteral(","));
    addFieldAddressPanelArchive(country, textCategoryState, 1, 1);
    addFieldAddressPanelArchive(country, textCategoryZIP, 1, 2);
    if (barcode)
        addFieldAddressPanelArchive(root.get(), textCategoryBarcode, 2, 0);
    return root;
}

// An archive opened with true collects what is written and gives it up through Dettach; readBlock
// opens one with false and fills it through Attach. A failing Serialize is reported but does not
// stop the function, because a fatal gtest assertion cannot be used where a value is returned.
PropertyList recordOf(CFTComponent &c)
{
    CDDArchive archive(true, kPackageTypeInline, CDDString());
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    return archive.Dettach();
}

// The record goes through SerializeFromArchive instead of the block's constructor, so the class is
// picked from the record. A component of another class is deleted here, as nobody else would own
// it after the failed cast; the caller then gets null, just as when nothing was read.
std::unique_ptr<CFTAAddressPanel> readBlock(const PropertyList &record)
{
    CDDArchive reader(false, kPackageTypeInline, CDDString());
    reader.Attach(record);
    CFTComponent *read = CFTComponent::SerializeFromArchive(reader, nullptr, nullptr);
    auto *block = dynamic_cast<CFTAAddressPanel *>(read);
    if (!block)
        delete read;
    return std::unique_ptr<CFTAAddressPanel>(block);
}

QList<PropertyList> componentsOf(const PropertyList &record)
{
    return record.value(QStringLiteral("Components")).items();
}

QString textOfAddressPanelArchive(const CFTAAddressPanel &block, textCategory category)
{
    const CFTText *field = block.getAddressComponentWithTextCategory(category);
    return field ? field->GetTextData() : QStringLiteral("<none>");
}

class AddressPanelArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override { registerAddressClasses(); }
};

} // namespace

TEST_F(AddressPanelArchiveTest, ABlockRoundTripsToTheSameBytes)
{
    // The format is a temporary that ends with this statement while the block is used to the end
    // of the test, so the block must not depend on the caller's pointer after construction.
    CFTAAddressPanel block(false, formatNamed(QStringLiteral("name"), true).get(), nullptr);
    block.SetOrigin(36, 48);
    block.SetAngle(0.25);
    block.SetAddressType(addressTypeHome);
    block.SetSpacingCharacter(1.5f);
    block.SetSpacingLine(2.0f);
    block.SetFilled(true);
    // Horizontal alignment and vertical anchor are flags in one value, so they are joined with |
    // and cast back to the enum; the check after reading expects both parts.
    block.SetAlignment(static_cast<textAlignment>(textAlignmentRight | CFTText::kAnchorBottom));
    // The street gets no text, which makes it the one field to be left out of the record. The
    // first argument of SetString2 is false to match the role the block was built with, since text
    // for the other role is not taken.
    for (const auto &[category, text] :
         std::initializer_list<std::pair<textCategory, const char *>>{
             {textCategoryFirstName, "Mary"},
             {textCategoryLastName, "Major"},
             {textCategoryCity, "Boston"},
             {textCategoryState, "MA"},
             {textCategoryZIP, "02110"}})
        block.SetString2(false, category, addressTypeHome, CDDString(QString::fromLatin1(text)),
                         textCategoryNone, false);
    // The format gave each leaf fieldModeWhenFilled, so finding fieldModeAlways after reading
    // shows that the changed mode travelled through the record.
    block.setMode(textCategoryState, fieldModeAlways);
    // The layout turns "Boston" into "Boston,", because state and ZIP have values. The record is
    // taken afterwards and the read block is expected to have the comma.
    block.updateFormat();
    ASSERT_TRUE(block.isBarcodeHidden());

    const PropertyList first = recordOf(block);
    // The empty street (mode 2) is not saved; the hidden barcode member is.
    QList<int> saved;
    for (const PropertyList &member : componentsOf(first))
        saved.append(int(member.value(QStringLiteral("Text Category")).toString().toInt()));
    EXPECT_FALSE(saved.contains(textCategoryStreet));
    EXPECT_TRUE(saved.contains(textCategoryBarcode));
    // The format has seven leaves; without the street six members remain: first name, last name,
    // city, state, ZIP and barcode.
    EXPECT_EQ(saved.size(), 6);

    std::unique_ptr<CFTAAddressPanel> read = readBlock(first);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->GetToFrom());
    EXPECT_EQ(read->GetAddressType(), addressTypeHome);
    EXPECT_EQ(read->countryCode().getData(), QStringLiteral("VMCountryAutoFormatKey"));
    EXPECT_FLOAT_EQ(read->GetSpacingCharacter(), 1.5f);
    EXPECT_FLOAT_EQ(read->GetSpacingLine(), 2.0f);
    EXPECT_TRUE(read->IsFilled());
    EXPECT_EQ(read->GetAlignment(), textAlignmentRight | CFTText::kAnchorBottom);
    EXPECT_EQ(read->getMode(textCategoryState), fieldModeAlways);
    EXPECT_EQ(textOfAddressPanelArchive(*read, textCategoryCity), QStringLiteral("Boston,"));
    EXPECT_EQ(textOfAddressPanelArchive(*read, textCategoryStreet), QString()); // made again by the format
    ASSERT_NE(read->getFormat(), nullptr);
    EXPECT_EQ(read->getFormat()->name(textCategoryFormatRoot)->getData(), QStringLiteral("name"));
    ASSERT_NE(read->getAddressComponentWithTextCategory(textCategoryBarcode), nullptr);

    const PropertyList second = recordOf(*read);
    EXPECT_EQ(QString::fromUtf8(second.toXml()).toStdString(),
              QString::fromUtf8(first.toXml()).toStdString());
}

TEST_F(AddressPanelArchiveTest, ABlockWithoutFormatWritesAnEmptyFormatRecordAndReadsNone)
{
    CFTAAddressPanel block;
    block.setCountryCode(CDDString(QStringLiteral("de")));
    const PropertyList record = recordOf(block);
    // The key is present as a dictionary even when there is no format, and reading it must give a
    // null format, not a root without fields.
    EXPECT_TRUE(record.value(QStringLiteral("Address Format")).isDictionary());
    std::unique_ptr<CFTAAddressPanel> read = readBlock(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getFormat(), nullptr);
    EXPECT_EQ(read->memberCount(), 0);
    EXPECT_EQ(read->countryCode().getData(), QStringLiteral("de"));
    EXPECT_EQ(recordOf(*read).toXml(), record.toXml());
}

TEST_F(AddressPanelArchiveTest, SimpleAddressReadsBackAsAddressOnly)
{
    CFTAAddressPanel block(true, formatNamed(QStringLiteral("Simple Address"), false).get(),
                           nullptr);
    std::unique_ptr<CFTAAddressPanel> read = readBlock(recordOf(block));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getFormat(), nullptr);
    EXPECT_EQ(read->getFormat()->name(textCategoryFormatRoot)->getData(),
              QStringLiteral("Address Only"));
}

TEST_F(AddressPanelArchiveTest, AnOldDocumentWithAShownBarcodeGetsABarcodeMemberWithTheZip)
{
    // This format has no barcode leaf, so a barcode member in the read block has to come from the
    // old keys put into the record below.
    CFTAAddressPanel block(true, formatNamed(QStringLiteral("name"), false).get(), nullptr);
    block.SetString2(true, textCategoryZIP, addressTypeWork, CDDString(QStringLiteral("62701")),
                     textCategoryNone, false);
    block.SetString2(true, textCategoryStreet, addressTypeWork,
                     CDDString(QStringLiteral("1 Main St")), textCategoryNone, false);
    PropertyList record = recordOf(block);
    // The body of the record comes from the present writer and the old keys are laid over it.
    // Version, flag, bounds and location are all stored as strings.
    record.insert(QStringLiteral("Bundle Version"), PropertyList::string(QStringLiteral("72")));
    record.insert(QStringLiteral("Barcode Hidden"), PropertyList::string(QStringLiteral("NO")));
    PropertyList barcode = PropertyList::dictionary();
    barcode.insert(QStringLiteral("Bounds"),
                   PropertyList::string(QStringLiteral("{{10, 10}, {100, 20}}")));
    barcode.insert(QStringLiteral("Barcode Location"), PropertyList::string(QStringLiteral("0")));
    record.insert(QStringLiteral("Barcode"), barcode);

    std::unique_ptr<CFTAAddressPanel> read = readBlock(record);
    ASSERT_NE(read, nullptr);
    auto *member =
        dynamic_cast<CFTABarcode *>(read->getAddressComponentWithTextCategory(textCategoryBarcode));
    ASSERT_NE(member, nullptr);
    // The old barcode dictionary holds just bounds and a location, so the new member must get its
    // ZIP and street from the block's own fields.
    EXPECT_EQ(member->zipText().getData(), QStringLiteral("62701"));
    EXPECT_EQ(member->streetText().getData(), QStringLiteral("1 Main St"));
    EXPECT_EQ(member->GetLocation(), 0);
    EXPECT_FALSE(read->isBarcodeHidden());
    EXPECT_EQ(textOfAddressPanelArchive(*read, textCategoryZIP), QStringLiteral("62701"));
}

TEST_F(AddressPanelArchiveTest, DamagedMemberRecordsAreSkipped)
{
    CFTAAddressPanel block(true, formatNamed(QStringLiteral("name"), false).get(), nullptr);
    block.SetString2(true, textCategoryCity, addressTypeWork, CDDString(QStringLiteral("Oslo")),
                     textCategoryNone, false);
    PropertyList record = recordOf(block);
    QList<PropertyList> components = componentsOf(record);
    PropertyList unknown = PropertyList::dictionary();
    unknown.insert(QStringLiteral("Class ID"), PropertyList::string(QStringLiteral("Nonsense")));
    // Bad entries go both before and after the good ones, so reading has to carry on past the
    // first entry it cannot use.
    components.prepend(unknown);
    components.append(PropertyList::string(QStringLiteral("not a record")));
    PropertyList picture = PropertyList::dictionary(); // a design object that is no field
    // Unlike "Nonsense", this class ID comes from CDDArchive itself. The entry must be dropped
    // because its object is no text field, which the loop at the end checks through class ID 1.
    picture.insert(QStringLiteral("Class ID"), PropertyList::string(CDDArchive::className(1)));
    components.append(picture);
    // components is a list of its own, so the record changes only when the edited list is inserted
    // again.
    record.insert(QStringLiteral("Components"), PropertyList::array(components));

    std::unique_ptr<CFTAAddressPanel> read = readBlock(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(textOfAddressPanelArchive(*read, textCategoryCity), QStringLiteral("Oslo"));
    for (int i = 0; i < read->memberCount(); ++i)
        EXPECT_NE(read->memberAt(i)->getClassID(), 1);
}
