// The document's current recipient and sender: merging a person into address blocks and
// fields, typed text flowing back into the person, and changing a field's merge-field kind as
// an undoable replacement.
#include "AddressClasses.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTAddressText.h"
#include "CFTFileField.h"
#include "PersonFieldAccess.h"

#include <gtest/gtest.h>

using namespace lw;

namespace {

// The application's merge-field keys; a controller made earlier in the run may lack them.
CAddressFormatController::Vocabulary vocabulary()
{
    return {&CAEnvironment::getTextCategoryFromKey, [](textCategory category) {
                return CAEnvironment::sharedEnvironment().getLabelFromTextCategory(category);
            }};
}

// Everything is stored under addressTypeWork, the address type the fixture's free city field is
// made with, so that field finds "Springfield". The country text "USA" agrees with the "us"
// template of the blocks.
Person recipient()
{
    Person person;
    const std::pair<textCategory, QString> fields[] = {
        {textCategoryFirstName, QStringLiteral("Ada")},
        {textCategoryLastName, QStringLiteral("Lovelace")},
        {textCategoryStreet, QStringLiteral("12 Analytical Road")},
        {textCategoryCity, QStringLiteral("Springfield")},
        {textCategoryState, QStringLiteral("IL")},
        {textCategoryZIP, QStringLiteral("62701")},
        {textCategoryCountry, QStringLiteral("USA")},
    };
    for (const auto &[category, text] : fields) {
        EXPECT_TRUE(setStringForPersonCategory(&person, text, addressTypeWork, category));
    }
    return person;
}

QString countryPart(const CFTAAddressPanel *block)
{
    const CAddressFormat *format = block->getFormat();
    const CAddressFormat *part = format ? format->getFormatWithKey(104) : nullptr;
    return part && part->name() ? part->name()->getData() : QStringLiteral("<none>");
}

QString fieldText(const CFTAAddressPanel *block, textCategory category)
{
    const CFTText *field = block->getAddressComponentWithTextCategory(category);
    return field ? field->GetTextData() : QStringLiteral("<none>");
}

class CADocumentPersonsTest : public ::testing::Test
{
protected:
    // GoogleTest runs this once, before the first fixture object is built, so the classes are
    // registered and the shared vocabulary is in place by the time m_document is constructed.
    static void SetUpTestSuite()
    {
        registerAddressClasses();
        CAddressFormatController::setSharedVocabulary(vocabulary());
    }

    // A recipient and a sender block on page 0 of a label document, and a free city field.
    void SetUp() override
    {
        // The format is released when SetUp returns, while the blocks are asked for theirs later
        // and come to differ in country. Both start from the same "us" template.
        const std::unique_ptr<CAddressFormat> format =
            CAddressFormatController(vocabulary())
                .formatWithTemplate(QStringLiteral("name_company"), QStringLiteral("us"), false, 1);
        // A fatal failure here makes GoogleTest skip the test body, so no test reaches the three
        // object pointers while they are still null.
        ASSERT_NE(format, nullptr);
        m_to = new CFTAAddressPanel(true, format.get(), nullptr);
        m_from = new CFTAAddressPanel(false, format.get(), nullptr);
        m_city = new CFTAddressText(true, textCategoryCity, addressTypeWork, nullptr);
        CFTCoreDoc *core = m_document.ftDocument();
        core->AddObject(m_to, 0, false, false);
        core->AddObject(m_from, 0, false, false);
        core->AddObject(m_city, 0, false, false);
    }

    CADocument m_document{documentTypeLabel};
    CFTAAddressPanel *m_to = nullptr;
    CFTAAddressPanel *m_from = nullptr;
    CFTAddressText *m_city = nullptr;
};

} // namespace

TEST_F(CADocumentPersonsTest, RecipientRefillsBlocksAndFieldsOfItsRoleOnly)
{
    EXPECT_TRUE(m_document.hasAddressPannels(true));
    EXPECT_TRUE(m_document.hasAddressPannels(false));
    // The person passed in is a temporary, so what comes back has to be the document's own stored
    // person. The first flag is the role, true for the recipient and false for the sender.
    const Person *stored = m_document.setCurrentPerson(recipient(), true, true, true);
    ASSERT_EQ(stored, m_document.currentPerson(true));
    EXPECT_EQ(fieldText(m_to, textCategoryFirstName), QStringLiteral("Ada"));
    EXPECT_EQ(fieldText(m_to, textCategoryStreet), QStringLiteral("12 Analytical Road"));
    EXPECT_EQ(fieldText(m_to, textCategoryCity), QStringLiteral("Springfield"));
    EXPECT_EQ(m_city->GetTextData(), QStringLiteral("Springfield"));
    EXPECT_TRUE(fieldText(m_from, textCategoryFirstName).isEmpty());
    // The refill does not leave the write-back switched off.
    EXPECT_TRUE(CAEnvironment::sharedEnvironment().canUpdatePerson());

    // A new recipient replaces the whole set of texts.
    Person other;
    setStringForPersonCategory(&other, QStringLiteral("Grace"), addressTypeWork,
                               textCategoryFirstName);
    // This person has a first name and no city, so the free field has to go from "Springfield" to
    // empty. A merge that skipped missing texts would leave Ada's city beside Grace's name.
    m_document.setCurrentPerson(other, true, true, false);
    EXPECT_EQ(fieldText(m_to, textCategoryFirstName), QStringLiteral("Grace"));
    EXPECT_TRUE(m_city->GetTextData().isEmpty());
}

TEST_F(CADocumentPersonsTest, TypedTextFlowsBackIntoThePerson)
{
    m_document.setCurrentPerson(recipient(), true, true, true);
    // Setting the text and writing it back are two calls. updatePersonWithComponent() carries the
    // text into the person of the field's role, under the field's category and address type, and
    // then brings the block's city in line.
    m_city->SetString(CDDString(QStringLiteral("Shelbyville")));
    m_document.updatePersonWithComponent(m_city);
    EXPECT_EQ(stringForPersonCategory(m_document.currentPerson(true), addressTypeWork,
                                      textCategoryCity, true),
              QStringLiteral("Shelbyville"));
    // The other recipient fields showing the city follow; the sender's do not.
    EXPECT_EQ(fieldText(m_to, textCategoryCity), QStringLiteral("Shelbyville"));
    EXPECT_NE(fieldText(m_from, textCategoryCity), QStringLiteral("Shelbyville"));

    // Typing into a sender field without a sender makes one holding only that field.
    CADocument::setPersonServices({});
    // The services emptied above are set by a static call and so outlast a single test. They are
    // cleared before this document is made, and the ASSERT confirms that it starts without a
    // sender.
    CADocument bare(documentTypeLabel);
    ASSERT_EQ(bare.currentPerson(false), nullptr);
    auto *senderCity = new CFTAddressText(false, textCategoryCity, addressTypeWork, nullptr);
    bare.ftDocument()->AddObject(senderCity, 0, false, false);
    senderCity->SetString(CDDString(QStringLiteral("Ogdenville")));
    bare.updatePersonWithComponent(senderCity);
    ASSERT_NE(bare.currentPerson(false), nullptr);
    EXPECT_EQ(
        stringForPersonCategory(bare.currentPerson(false), addressTypeWork, textCategoryCity, true),
        QStringLiteral("Ogdenville"));
    EXPECT_TRUE(stringForPersonCategory(bare.currentPerson(false), addressTypeWork,
                                        textCategoryFirstName, true)
                    .isEmpty());
    EXPECT_EQ(bare.currentPerson(true), nullptr);
}

TEST_F(CADocumentPersonsTest, ChangingTheKindReplacesTheFieldAsAnUndoStep)
{
    m_document.setCurrentPerson(recipient(), true, true, true);
    auto *first = new CFTAddressText(true, textCategoryFirstName, addressTypeWork, nullptr);
    CFTCoreDoc *core = m_document.ftDocument();
    core->AddObject(first, 0, false, false, 0, m_city);
    // The field was added after the recipient was set and so missed that refill; this call fills
    // it from the stored person. The undo check further down expects this "Ada" again.
    m_document.updateObjectsTextWithPerson(m_document.currentPerson(true), true);
    ASSERT_EQ(first->GetTextData(), QStringLiteral("Ada"));
    // Taken by reference, because indexOf() has to see the page as it stands after a replacement,
    // an undo or a redo. A copy would keep reporting the old places.
    const auto &list = core->GetComponents(0, false, false);
    // For an object that is not on the page std::find() returns end(), which makes the index equal
    // to the list size. Comparing with list.size() below therefore means "removed from the page".
    const auto indexOf = [&](const CFTComponent *object) {
        return int(std::find(list.begin(), list.end(), object) - list.begin());
    };
    const int place = indexOf(first);
    UndoManager &undo = m_document.undoManager();

    // 17 -> 26: a file field takes the same place in the stacking order.
    CFTComponent *file = m_document.setTextCategory(textCategoryFileData, first);
    // Closes the undo group the change was registered in, so that it counts as a finished step.
    // With the group left open, the next change could join it and be undone together with this
    // one.
    undo.closeOpenGroups();
    // A first name lives in an address text and file data in a file field, so this change needs an
    // object of another class. setTextCategory() returns the replacement, and the caller has to go
    // on with that pointer.
    ASSERT_NE(file, first);
    EXPECT_NE(dynamic_cast<CFTFileField *>(file), nullptr);
    EXPECT_EQ(file->GetTextCategory(), textCategoryFileData);
    EXPECT_EQ(indexOf(file), place);
    EXPECT_EQ(indexOf(first), int(list.size()));
    // The field is off the page but has to stay alive, because the undo below puts back this same
    // pointer. The count of 1 shows that taking one out and putting the other in is one step.
    EXPECT_TRUE(core->isAutoreleased(first));
    EXPECT_EQ(undo.undoCount(), 1);

    // Undo puts the very same field back with its kind, redo the replacement again.
    undo.undo();
    EXPECT_EQ(indexOf(first), place);
    EXPECT_EQ(indexOf(file), int(list.size()));
    EXPECT_EQ(first->GetTextCategory(), textCategoryFirstName);
    EXPECT_EQ(first->GetTextData(), QStringLiteral("Ada"));
    undo.redo();
    EXPECT_EQ(indexOf(file), place);
    EXPECT_EQ(file->GetTextCategory(), textCategoryFileData);

    // 26 -> 13: back to a plain address text, refilled from the recipient.
    CFTComponent *city = m_document.setTextCategory(textCategoryCity, file);
    undo.closeOpenGroups();
    ASSERT_NE(dynamic_cast<CFTAddressText *>(city), nullptr);
    EXPECT_EQ(city->GetTextData(), QStringLiteral("Springfield"));
    EXPECT_EQ(indexOf(city), place);

    // 13 -> 17 (asked as 135): only the kind changes.
    EXPECT_EQ(m_document.setTextCategory(135, city), city);
    // The kind asked for as 135 reads back as the first-name category. Both the old and the new
    // kind are served by an address text, so the same pointer comes back and undo resets the
    // category on that object.
    undo.closeOpenGroups();
    EXPECT_EQ(city->GetTextCategory(), textCategoryFirstName);
    EXPECT_EQ(city->GetTextData(), QStringLiteral("Ada"));
    undo.undo();
    EXPECT_EQ(city->GetTextCategory(), textCategoryCity);
    EXPECT_EQ(m_document.setTextCategory(textCategoryCity, city), city);
}

TEST_F(CADocumentPersonsTest, ReformatFollowsTheRecipientsCountry)
{
    Person uk = recipient();
    setStringForPersonCategory(&uk, QStringLiteral("United Kingdom"), addressTypeWork,
                               textCategoryCountry);
    // The countries named before the merge are the ones it applies: the block, then the field.
    EXPECT_EQ(m_document.formatCountriesForPerson(&uk, true),
              QStringList({QStringLiteral("uk"), QStringLiteral("uk")}));
    m_document.setCurrentPerson(uk, true, true, true);
    EXPECT_EQ(countryPart(m_to), QStringLiteral("uk"));
    // The sender block keeps its format.
    EXPECT_EQ(countryPart(m_from), QStringLiteral("us"));
    // The sender has one object here, its block, hence one entry. The expected code is read from
    // the environment because the test has not set a default country yet.
    EXPECT_EQ(m_document.formatCountriesForPerson(nullptr, false),
              QStringList({CAEnvironment::defaultCountry()}));

    // No country: the default country.
    CAEnvironment::setDefaultCountry(QStringLiteral("de"));
    Person nowhere;
    setStringForPersonCategory(&nowhere, QStringLiteral("Ada"), addressTypeWork,
                               textCategoryFirstName);
    EXPECT_EQ(m_document.formatCountriesForPerson(&nowhere, true),
              QStringList({QStringLiteral("de"), QStringLiteral("de")}));
    m_document.setCurrentPerson(nowhere, true, true, true);
    EXPECT_EQ(countryPart(m_to), QStringLiteral("de"));
    // A block's own country wins over the person's.
    m_to->setCountryCode(CDDString(QStringLiteral("fr")));
    EXPECT_EQ(m_document.formatCountriesForPerson(&uk, true),
              QStringList({QStringLiteral("fr"), QStringLiteral("uk")}));
    // The default country is shared by the whole run, so "de" would leak into later tests. The
    // checks above are EXPECTs, which do not end the test, so a failed one does not skip this
    // reset.
    CAEnvironment::setDefaultCountry(QStringLiteral("us"));
}

TEST_F(CADocumentPersonsTest, TextDependentRefillTouchesBlocksOfPrintCopiesOnly)
{
    const Person ada = recipient();
    m_document.setCurrentPerson(ada, true, true, false);
    Person grace;
    setStringForPersonCategory(&grace, QStringLiteral("Grace"), addressTypeWork,
                               textCategoryFirstName);

    // Outside print mode no merge reads what a text held: nothing to refill.
    m_document.updateTextDependentObjectsWithPerson(&grace, true);
    EXPECT_EQ(fieldText(m_to, textCategoryFirstName), QStringLiteral("Ada"));

    m_document.setPrintMode(true);
    m_document.updateTextDependentObjectsWithPerson(&grace, true);
    EXPECT_EQ(fieldText(m_to, textCategoryFirstName), QStringLiteral("Grace"));
    // Grace has no city, so the block's city goes from "Springfield" to empty: the refill covers
    // the block as a whole, not just the texts the person has.
    EXPECT_TRUE(fieldText(m_to, textCategoryCity).isEmpty());
    // The free field and the sender block are left as they were.
    EXPECT_EQ(m_city->GetTextData(), QStringLiteral("Springfield"));
    EXPECT_TRUE(fieldText(m_from, textCategoryFirstName).isEmpty());
    EXPECT_TRUE(CAEnvironment::sharedEnvironment().canUpdatePerson());

    // Without a person a block is emptied when a field ends with a comma, which the next
    // merge would otherwise keep.
    Person comma = ada;
    setStringForPersonCategory(&comma, QStringLiteral("Springfield,"), addressTypeWork,
                               textCategoryCity);
    m_document.setCurrentPerson(comma, true, true, false);
    // Makes sure the comma reached the block; with a city that was already empty, the checks below
    // would prove nothing. Print mode is still on from above, and the first name is emptied too
    // although it has no comma.
    ASSERT_EQ(fieldText(m_to, textCategoryCity), QStringLiteral("Springfield,"));
    m_document.updateTextDependentObjectsWithPerson(nullptr, true);
    EXPECT_TRUE(fieldText(m_to, textCategoryCity).isEmpty());
    EXPECT_TRUE(fieldText(m_to, textCategoryFirstName).isEmpty());
}

TEST_F(CADocumentPersonsTest, ChangingThePersonIsOneUndoStepWithItsCountryFormat)
{
    const Person ada = recipient();
    m_document.setCurrentPerson(ada, true, true, true);
    ASSERT_EQ(countryPart(m_to), QStringLiteral("us"));
    // Drops whatever the preparation registered, so that the undo below can take back nothing but
    // the change of contact.
    m_document.undoManager().removeAllActions();

    Person hans;
    const std::pair<textCategory, QString> fields[] = {
        {textCategoryFirstName, QStringLiteral("Hans")},
        {textCategoryLastName, QStringLiteral("Smith")},
        {textCategoryStreet, QStringLiteral("Hauptstraße 5")},
        {textCategoryCity, QStringLiteral("Berlin")},
        {textCategoryZIP, QStringLiteral("10115")},
        {textCategoryCountry, QStringLiteral("Germany")},
    };
    for (const auto &[category, text] : fields) {
        setStringForPersonCategory(&hans, text, addressTypeWork, category);
    }
    m_document.changeCurrentPerson(hans, true);
    EXPECT_EQ(countryPart(m_to), QStringLiteral("de"));
    EXPECT_EQ(fieldText(m_to, textCategoryCity), QStringLiteral("Berlin"));
    EXPECT_EQ(countryPart(m_from), QStringLiteral("us")); // the other role stays
    ASSERT_TRUE(m_document.undoManager().canUndo());
    EXPECT_EQ(m_document.undoManager().undoActionName(), QStringLiteral("Change Contact"));

    m_document.undoManager().undo();
    // One undo has to bring back person, country format and texts together; texts alone would
    // leave Ada's address in the "de" format.
    ASSERT_NE(m_document.currentPerson(true), nullptr);
    EXPECT_EQ(m_document.currentPerson(true)->stringValue(kABFirstNameProperty),
              QStringLiteral("Ada"));
    EXPECT_EQ(countryPart(m_to), QStringLiteral("us"));
    EXPECT_EQ(fieldText(m_to, textCategoryCity), QStringLiteral("Springfield"));

    m_document.undoManager().redo();
    EXPECT_EQ(countryPart(m_to), QStringLiteral("de"));
    EXPECT_EQ(fieldText(m_to, textCategoryFirstName), QStringLiteral("Hans"));
}

TEST_F(CADocumentPersonsTest, ActiveRoleFollowsTheSelectionThenTheFirstSide)
{
    CFTComponent::ComponentList none;
    EXPECT_TRUE(m_document.activeToFrom(none)); // recipient fields exist
    // The answer is a role, true for the recipient. A selection holding just the sender's block
    // gives false.
    EXPECT_FALSE(m_document.activeToFrom({m_from}));
    EXPECT_TRUE(m_document.activeToFrom({m_to, m_from})); // a tie goes to the recipient
    EXPECT_TRUE(m_document.activeToFrom({m_to}));

    // Without a selection the first side's fields decide.
    const auto clear = [](CADocument &document) {
        CFTCoreDoc *core = document.ftDocument();
        // Walks a copy of the list, because DeleteObject() takes objects out of the live one and
        // would upset the loop's iterators. Clearing first spares the test from assuming that a
        // new label document starts blank.
        for (CFTComponent *object :
             CFTComponent::ComponentList(core->GetComponents(0, false, false))) {
            core->DeleteObject(object, 0, false, false);
        }
    };
    CADocument senderOnly{documentTypeLabel};
    clear(senderOnly);
    senderOnly.ftDocument()->AddObject(
        new CFTAddressText(false, textCategoryCity, addressTypeWork, nullptr), 0, false, false);
    EXPECT_FALSE(senderOnly.activeToFrom(none));
    CADocument empty{documentTypeLabel};
    clear(empty);
    EXPECT_TRUE(empty.activeToFrom(none));
}
