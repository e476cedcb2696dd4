// The contact editor's form without widgets: address types by tab, pop-up kinds, emptied
// values and the empty person; and putting an edited person back into its stored list.

#include "CAContactEditorController.h"
#include "CASenderList.h"
#include "CAPersonListDictionary.h"
#include "PersonFieldAccess.h"
#include "VCardCodec.h"

#include <gtest/gtest.h>

namespace {

using namespace lw;
using C = CAContactEditorController;

Person twoAddresses()
{
    Person p;
    setStringForPersonCategory(&p, QStringLiteral("Jane"), addressTypeWork, 17);
    setStringForPersonCategory(&p, QStringLiteral("1 Work Road"), addressTypeWork, 5);
    setStringForPersonCategory(&p, QStringLiteral("Worktown"), addressTypeWork, 13);
    setStringForPersonCategory(&p, QStringLiteral("2 Home Lane"), addressTypeHome, 5);
    return p;
}

TEST(ContactEditorController, TabsShowAndKeepTheValuesOfTheirAddressType)
{
    C editor;
    int changes = 0;
    editor.setChangeCallback([&](const Person &) { ++changes; });
    editor.setPerson(twoAddresses());
    EXPECT_EQ(editor.currentAddressType(), addressTypeHome);
    EXPECT_EQ(editor.value(C::Street), "2 Home Lane");
    EXPECT_EQ(editor.value(C::FirstName), "Jane");

    editor.selectTab(1);
    EXPECT_EQ(editor.currentAddressType(), addressTypeWork);
    EXPECT_EQ(editor.value(C::Street), "1 Work Road");
    editor.setValue(C::Street, QStringLiteral("9 New Street"));
    editor.selectTab(0); // typed work values are saved before the home ones show
    EXPECT_EQ(editor.value(C::Street), "2 Home Lane");
    editor.selectTab(1);
    EXPECT_EQ(editor.value(C::Street), "9 New Street");

    // An emptied value empties the person's value; the home address is left alone.
    editor.setValue(C::City, QString());
    editor.synchronizeChanges();
    EXPECT_EQ(changes, 1);
    const std::optional<Person> edited = editor.editedPerson();
    ASSERT_TRUE(edited);
    EXPECT_TRUE(stringForPersonCategory(&*edited, addressTypeWork, 13, false).isEmpty());
    EXPECT_EQ(stringForPersonCategory(&*edited, addressTypeWork, 5, false), "9 New Street");
    EXPECT_EQ(stringForPersonCategory(&*edited, addressTypeHome, 5, false), "2 Home Lane");
}

TEST(ContactEditorController, PopupsSaveUnderTheKindShownBefore)
{
    C editor;
    editor.setPerson(Person());
    editor.selectPopupItem(C::Popup::Custom, 1);
    editor.setValue(C::Custom, QStringLiteral("typed"));
    editor.selectPopupItem(C::Popup::Custom, 4);
    EXPECT_EQ(editor.value(C::Custom), "");
    const std::optional<Person> p = editor.editedPerson();
    ASSERT_TRUE(p);
    const QList<textCategory> &kinds = C::popupKinds(C::Popup::Custom);
    EXPECT_EQ(stringForPersonCategory(&*p, addressTypeWork, kinds[1], false), "typed");
    EXPECT_TRUE(stringForPersonCategory(&*p, addressTypeWork, kinds[4], false).isEmpty());
    // Out-of-range positions change nothing.
    editor.selectPopupItem(C::Popup::Im, 99);
    EXPECT_EQ(editor.popupIndex(C::Popup::Im), 0);
}

TEST(ContactEditorController, WithoutABookTheEmptyPersonTakesNothing)
{
    C editor;
    editor.setPerson(twoAddresses());
    editor.selectTab(2);
    editor.setEmptyPerson(false);
    EXPECT_EQ(editor.selectedTab(), 0);
    EXPECT_FALSE(editor.hasPerson());
    editor.setValue(C::LastName, QStringLiteral("Nobody"));
    editor.synchronizeChanges();
    EXPECT_FALSE(editor.editedPerson());
    for (const auto &f : C::fields()) {
        EXPECT_FALSE(C::title(f.field).isEmpty());
    }
}

TEST(ContactEditorController, StoringReplacesTheSameSenderOnly)
{
    CASenderList &senders = CASenderList::getShared();
    Person a;
    setStringForPersonCategory(&a, QStringLiteral("Ann"), addressTypeWork, 17);
    Person b;
    setStringForPersonCategory(&b, QStringLiteral("Bob"), addressTypeWork, 17);
    senders.personListDict()->replacePersonList({a, b});
    ASSERT_TRUE(senders.store());

    Person changed = b;
    setStringForPersonCategory(&changed, QStringLiteral("Robert"), addressTypeWork, 17);
    QString error;
    ASSERT_TRUE(C::storeEditedPerson(changed, C::Origin::Senders, -1, &error));
    CASenderList reread(senders.path());
    reread.load();
    const QList<Person> stored = reread.personListDict()->personList();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stringForPersonCategory(&stored[0], addressTypeWork, 17, false), "Ann");
    EXPECT_EQ(stringForPersonCategory(&stored[1], addressTypeWork, 17, false), "Robert");

    // A person that is not in the list is refused and the list stays as it was.
    EXPECT_FALSE(C::storeEditedPerson(Person(), C::Origin::Senders, -1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(C::storeEditedPerson(changed, C::Origin::PrintList, 42, &error));
    EXPECT_EQ(senders.personListDict()->personList().size(), 2);
}

} // namespace

namespace {

TEST(ContactEditorController, EmptiedPartOfAReadCardIsWrittenEmpty)
{
    const std::optional<lw::Person> card = lw::VCardCodec::readOne(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\n"
        "ADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n");
    ASSERT_TRUE(card);
    C editor;
    editor.setPerson(*card);
    editor.selectTab(1);
    ASSERT_EQ(editor.value(C::State), "IL");
    editor.setValue(C::State, QString());
    const std::optional<lw::Person> p = editor.editedPerson();
    ASSERT_TRUE(p);
    EXPECT_TRUE(lw::stringForPersonCategory(&*p, lw::addressTypeWork, 14, false).isEmpty());
    EXPECT_FALSE(lw::VCardCodec::write(*p).contains(";IL;"));
}

} // namespace
