// The default spell checking installed at start-up: the address block's spell step and the shared
// field editor's search, which selects one misspelled word after another and then moves on.

#include "AddressBlockHooks.h"
#include "CFTAddressText.h"
#include "CCFieldEditor.h"
#include "CDDText.h"
#include "SpellingSetup.h"

#include <gtest/gtest.h>

using namespace lw;
using RangeSpellingSetup = CCFieldEditor::Range;

namespace {

// Puts the process-wide spelling hooks back to empty when a test ends, even when it returns early.
// The tests rely on this: two of them first check the behaviour without a checker, and the hooks
// they set capture local counters by reference. Each test creates the scope first, installs the
// default checking, then drives the field editor that all texts share.
struct HookScope {
    ~HookScope()
    {
        CCFieldEditor::hooks() = {};
        AddressBlockHooks::setSpellChecker({});
    }
};

} // namespace

TEST(SpellingSetup, AddressBlocksAskTheSystemDictionary)
{
    HookScope scope;
    EXPECT_FALSE(AddressBlockHooks::hasMisspelling(QStringLiteral("Teh cat")));
    installDefaultSpellChecking();
    EXPECT_TRUE(AddressBlockHooks::hasMisspelling(QStringLiteral("Teh cat")));
    EXPECT_FALSE(AddressBlockHooks::hasMisspelling(QStringLiteral("1 Infinite Loop, Springfield")));
}

TEST(SpellingSetup, FieldEditorSelectsEachMisspellingThenMovesOn)
{
    HookScope scope;
    CDDText text;
    text.setString(CDDString(QStringLiteral("Hello wrld and frend")));
    // The shared editor works on the text being edited, so editing has to start before the editor
    // is used.
    text.startEditing(0.0, 0.0, 300.0, 100.0, textAlignmentLeft, nullptr, false, 0.0, false,
                      false, false);
    CCFieldEditor *editor = CDDText::sharedEditor();
    int movedOn = 0;
    CCFieldEditor::hooks().continueSpellCheck = [&] { ++movedOn; };

    // Without a checker nothing is misspelled and the check moves on at once.
    editor->setSelectedRange({0, 0});
    EXPECT_FALSE(editor->checkSpelling());
    EXPECT_EQ(movedOn, 1);
    EXPECT_TRUE(editor->misspelledRanges().isEmpty());

    installDefaultSpellChecking();
    // Set again after the install, so that the count works whatever the install did to this hook.
    CCFieldEditor::hooks().continueSpellCheck = [&] { ++movedOn; };
    // Ranges are start and length: "wrld" starts after the six characters of "Hello ", and "frend"
    // at 6 + 4 + 5 = 15.
    EXPECT_EQ(editor->misspelledRanges(), (QList<RangeSpellingSetup>{{6, 4}, {15, 5}}));
    EXPECT_TRUE(editor->checkSpelling());
    EXPECT_EQ(editor->selectedRange(), (RangeSpellingSetup{6, 4}));
    EXPECT_TRUE(editor->checkSpelling());
    EXPECT_EQ(editor->selectedRange(), (RangeSpellingSetup{15, 5}));
    // The search goes on from the selection and doesn't wrap round: after the last word it calls
    // the hook and leaves the selection alone.
    EXPECT_FALSE(editor->checkSpelling());
    EXPECT_EQ(movedOn, 2);
    EXPECT_EQ(editor->selectedRange(), (RangeSpellingSetup{15, 5}));
    text.endEditing();
}

TEST(SpellingSetup, AnAddressFieldWithAMisspellingOpensOnTheWord)
{
    HookScope scope;
    installDefaultSpellChecking();
    int movedOn = 0;
    CCFieldEditor::hooks().continueSpellCheck = [&] { ++movedOn; };
    CFTAddressText field(true, textCategoryCity, addressTypeWork, nullptr);

    field.SetString(CDDString(QStringLiteral("Springfield")));
    field.spellCheckingForNextSubComponent();
    EXPECT_FALSE(field.isEditing());

    field.SetString(CDDString(QStringLiteral("South Sprngfield")));
    field.spellCheckingForNextSubComponent();
    EXPECT_TRUE(field.isEditing());
    EXPECT_EQ(CDDText::sharedEditor()->selectedRange(), (RangeSpellingSetup{6, 10}));
    // Neither the correct city nor the misspelled one calls the hook.
    EXPECT_EQ(movedOn, 0);
    field.endEditText();
}
