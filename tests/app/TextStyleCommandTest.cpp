// The text-style actions of the Format menu: what each writes, which items the menu enables,
// and what a write does to a whole object and to selected characters being edited.
#include "AttributedString.h"
#include "CFTCoreDoc.h"
#include "CFTText.h"
#include "KeyedArchiveCodec.h"
#include "MainWindowMenuValidation.h"
#include "TextStorage.h"
#include "TextStyleCommand.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

#include <memory>

using lw::AttributedString;
using lw::TextStyleCommand;
using lw::TextStyleWrite;
namespace TextAttribute = lw::TextAttribute;
using Range = AttributedString::Range;

namespace {

// Starts neither bold nor italic, so the first write of a trait in a test turns it on and the
// second turns it off.
QFont plainFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.0);
    return font;
}

TEST(TextStyleCommand, EachActionWritesItsPropertyAndValue)
{
    // The tag tells the two font traits apart; the other actions in the table are given 0.
    struct Case {
        const char *action;
        int tag;
        const char *key;
        QVariant value;
    };
    // Standard kerning and kerning off both write 0 to the same property. The baseline has two
    // properties: "textBaseline" is set outright, which is how unscript gets back to 0, while
    // "textChangeBaseline" carries a signed step, so superscript is 4 and lowering is -1. The keys
    // are compared as spelled here, "textBetweenCharecter" included.
    const Case cases[] = {
        {"addFontTrait:", 1, "textItalic", true},
        {"addFontTrait:", 2, "textBold", true},
        {"outline:", 0, "textOutline", true},
        {"underline:", 0, "textUnderline", true},
        {"useStandardKerning:", 0, "textBetweenCharecter", 0},
        {"turnOffKerning:", 0, "textBetweenCharecter", 0},
        {"tightenKerning:", 0, "textTightenKerning", true},
        {"loosenKerning:", 0, "textLoosenKerning", true},
        {"unscript:", 0, "textBaseline", 0},
        {"superscript:", 0, "textChangeBaseline", 4},
        {"subscript:", 0, "textChangeBaseline", -4},
        {"raiseBaseline:", 0, "textChangeBaseline", 1},
        {"lowerBaseline:", 0, "textChangeBaseline", -1},
        {"useStandardLigatures:", 0, "textLigature", 1},
        {"turnOffLigatures:", 0, "textLigature", 0},
        {"useAllLigatures:", 0, "textLigature", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        const auto write = TextStyleCommand::writeFor(QString::fromLatin1(c.action), c.tag);
        // Ends the test when an action has no write, because the next line dereferences the
        // optional.
        ASSERT_TRUE(write.has_value());
        EXPECT_EQ(*write, (TextStyleWrite{QString::fromLatin1(c.key), c.value}));
    }
    // Other font traits and unknown actions write nothing.
    EXPECT_FALSE(TextStyleCommand::writeFor(QStringLiteral("addFontTrait:"), 0));
    // 0 and 3 lie just outside the two accepted tags, 1 for italic and 2 for bold.
    EXPECT_FALSE(TextStyleCommand::writeFor(QStringLiteral("addFontTrait:"), 3));
    EXPECT_FALSE(TextStyleCommand::writeFor(QStringLiteral("copy:"), 0));
}

TEST(TextStyleCommand, MenuEnablesStyleItemsOnlyForTextStyleSelections)
{
    // The items with a rule follow the selection; the font traits and ligatures have none.
    const QStringList ruled = {"outline:",        "underline:",     "useStandardKerning:",
                               "turnOffKerning:", "tightenKerning:", "loosenKerning:",
                               "unscript:",       "superscript:",   "subscript:",
                               "raiseBaseline:",  "lowerBaseline:"};
    // These must stay enabled in both passes of the loop below, even when the selection cannot
    // change its text style.
    const QStringList free = {"addFontTrait:", "useStandardLigatures:", "turnOffLigatures:",
                              "useAllLigatures:"};
    for (const bool canChange : {false, true}) {
        lw::MainWindowMenuValidation::State state;
        // One object counts as selected in both passes, so a different result can come from
        // selectionCanChangeTextStyle alone.
        state.selectionCount = 1;
        state.selectionCanChangeTextStyle = canChange;
        for (const QString &action : ruled) {
            SCOPED_TRACE(action.toStdString());
            EXPECT_EQ(lw::MainWindowMenuValidation::validate(action, 0, {}, state).enabled,
                      canChange);
        }
        for (const QString &action : free) {
            SCOPED_TRACE(action.toStdString());
            EXPECT_TRUE(lw::MainWindowMenuValidation::validate(action, 2, {}, state).enabled);
        }
    }
}

class TextStyleObjectTest : public ::testing::Test
{
protected:
    // Runs before each test, so the kerning, baseline and trait steps of one test do not add to
    // those of another.
    void SetUp() override
    {
        text = std::make_unique<lw::CFTText>(0.0, 0.0, &doc.mDefComponentText, false);
        text->SetAttributedString(
            AttributedString(QStringLiteral("Helo wrld"), {{TextAttribute::Font, plainFont()}}));
    }
    // Reads from the text's current string on each call. An attribute that is not set comes back
    // as an invalid QVariant, which the ligature test relies on to tell a missing attribute from a
    // stored 0.
    QVariant attributeAt(const QString &name, qsizetype pos = 0) const
    {
        return text->GetAttributedString()->attributesAt(pos).value(name);
    }
    // Dereferences the result of writeFor without a check, so the action and tag must be a pair
    // that has a write: addFontTrait: needs 1 or 2, and the default tag 0 would not do.
    bool apply(const char *action, int tag = 0)
    {
        return TextStyleCommand::applyToObject(
            *text, *TextStyleCommand::writeFor(QString::fromLatin1(action), tag));
    }

    // Declared before the text and therefore destroyed after it: the text is built with a pointer
    // to this document's mDefComponentText.
    lw::CFTCoreDoc doc;
    std::unique_ptr<lw::CFTText> text;
};

TEST_F(TextStyleObjectTest, LooseningKerningTwiceGivesTwoTenthsAndTighteningTakesItBack)
{
    ASSERT_TRUE(apply("loosenKerning:"));
    ASSERT_TRUE(apply("loosenKerning:"));
    // The steps add up: 0.1 + 0.1 = 0.2. The comparison has a tolerance because 0.1 has no exact
    // binary form.
    EXPECT_NEAR(attributeAt(TextAttribute::Kern).toDouble(), 0.2, 1e-9);
    ASSERT_TRUE(apply("tightenKerning:"));
    EXPECT_NEAR(attributeAt(TextAttribute::Kern).toDouble(), 0.1, 1e-9);
    ASSERT_TRUE(apply("turnOffKerning:"));
    EXPECT_NEAR(attributeAt(TextAttribute::Kern).toDouble(), 0.0, 1e-9);
}

TEST_F(TextStyleObjectTest, TraitsToggleAndBaselineShiftsAddUp)
{
    ASSERT_TRUE(apply("addFontTrait:", 2));
    EXPECT_TRUE(attributeAt(TextAttribute::Font).value<QFont>().bold());
    // The write carries true both times, so the toggling happens when it is applied, from the font
    // the text has at that moment.
    ASSERT_TRUE(apply("addFontTrait:", 2));
    EXPECT_FALSE(attributeAt(TextAttribute::Font).value<QFont>().bold());
    ASSERT_TRUE(apply("addFontTrait:", 1));
    EXPECT_TRUE(attributeAt(TextAttribute::Font).value<QFont>().italic());

    ASSERT_TRUE(apply("superscript:"));
    ASSERT_TRUE(apply("raiseBaseline:"));
    // 4 from superscript plus 1 from raising gives 5. Subscript then takes 4 off and leaves 1, and
    // unscript sets 0 outright.
    EXPECT_DOUBLE_EQ(attributeAt(TextAttribute::BaselineOffset).toDouble(), 5.0);
    ASSERT_TRUE(apply("subscript:"));
    EXPECT_DOUBLE_EQ(attributeAt(TextAttribute::BaselineOffset).toDouble(), 1.0);
    ASSERT_TRUE(apply("unscript:"));
    EXPECT_DOUBLE_EQ(attributeAt(TextAttribute::BaselineOffset).toDouble(), 0.0);

    ASSERT_TRUE(apply("underline:"));
    EXPECT_EQ(attributeAt(TextAttribute::Underline).toInt(), 1);
    ASSERT_TRUE(apply("outline:"));
    // Checks the sign alone, so the test does not depend on the exact stroke width.
    EXPECT_GT(attributeAt(TextAttribute::StrokeWidth).toDouble(), 0.0);
}

TEST_F(TextStyleObjectTest, LigatureIsKeptAsAnAttribute)
{
    ASSERT_TRUE(apply("turnOffLigatures:"));
    EXPECT_EQ(attributeAt(TextAttribute::Ligature), QVariant(0));
    // Drawing uses the font's own ligatures, but the choice is saved with the text.
    const std::optional<AttributedString> read = lw::KeyedArchiveCodec::decodeAttributedString(
        lw::KeyedArchiveCodec::encodeAttributedString(*text->GetAttributedString()));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->attributesAt(3).value(TextAttribute::Ligature).toInt(), 0);
    // toInt() gives 0 for a missing attribute too, so this check is what proves that the 0 was
    // saved.
    EXPECT_TRUE(read->attributesAt(3).contains(TextAttribute::Ligature));
    ASSERT_TRUE(apply("useAllLigatures:"));
    EXPECT_EQ(attributeAt(TextAttribute::Ligature), QVariant(2));
    // The default is no attribute at all.
    ASSERT_TRUE(apply("useStandardLigatures:"));
    EXPECT_FALSE(attributeAt(TextAttribute::Ligature).isValid());
}

TEST(TextStyleRange, WritesOnlyTheSelectedCharactersAndACaretChangesTheTypingStyle)
{
    lw::TextStorage storage;
    storage.setAttributedString(
        AttributedString(QStringLiteral("Helo wrld"), {{TextAttribute::Font, plainFont()}}));
    // Goes into applyToRange along with the storage; whether the range has a length decides which
    // of the two is changed.
    AttributedString::Attributes typing{{TextAttribute::Font, plainFont()}};
    // One write serves all the bold steps below: it holds true, and the text it meets decides
    // whether bold goes on or off.
    const auto bold = *TextStyleCommand::writeFor(QStringLiteral("addFontTrait:"), 2);
    ASSERT_TRUE(TextStyleCommand::applyToRange(storage, Range{0, 4}, typing, bold));
    EXPECT_TRUE(storage.attribute(TextAttribute::Font, 0).value<QFont>().bold());
    EXPECT_TRUE(storage.attribute(TextAttribute::Font, 3).value<QFont>().bold());
    // A range is a start and a length: {0, 4} covers characters 0 to 3, "Helo", and stops before
    // the space at 4.
    EXPECT_FALSE(storage.attribute(TextAttribute::Font, 4).value<QFont>().bold());
    EXPECT_FALSE(typing.value(TextAttribute::Font).value<QFont>().bold());

    // A range that is partly bold becomes plain throughout: the first character decides.
    ASSERT_TRUE(TextStyleCommand::applyToRange(storage, Range{2, 5}, typing, bold));
    // {2, 5} covers characters 2 to 6. Of these, 2 and 3 are bold and 4 to 6 are plain; 2 comes
    // first, so bold goes off for the whole range.
    for (qsizetype i = 2; i < 7; ++i) {
        EXPECT_FALSE(storage.attribute(TextAttribute::Font, i).value<QFont>().bold()) << i;
    }
    // Character 0 lies before the range and keeps the bold of the first write.
    EXPECT_TRUE(storage.attribute(TextAttribute::Font, 0).value<QFont>().bold());

    const auto loosen = *TextStyleCommand::writeFor(QStringLiteral("loosenKerning:"), 0);
    TextStyleCommand::applyToRange(storage, Range{5, 4}, typing, loosen);
    TextStyleCommand::applyToRange(storage, Range{5, 4}, typing, loosen);
    // {5, 4} is "wrld", characters 5 to 8. Two steps of 0.1 give 0.2 there, while character 0,
    // outside the range, gets no kerning attribute at all.
    EXPECT_NEAR(storage.attribute(TextAttribute::Kern, 6).toDouble(), 0.2, 1e-9);
    EXPECT_FALSE(storage.attribute(TextAttribute::Kern, 0).isValid());

    // A caret: only the typing style changes.
    const AttributedString before = storage.attributedString();
    ASSERT_TRUE(TextStyleCommand::applyToRange(storage, Range{3, 0}, typing, bold));
    EXPECT_TRUE(typing.value(TextAttribute::Font).value<QFont>().bold());
    EXPECT_TRUE(storage.attributedString() == before);
    // Colour has its own function but takes the same kind of range: {0, 4} colours characters 0 to
    // 3, so 1 is red and 5 has no colour attribute.
    ASSERT_TRUE(TextStyleCommand::applyColourToRange(storage, Range{0, 4}, typing,
                                                     QColor(Qt::red)));
    EXPECT_EQ(storage.attribute(TextAttribute::ForegroundColor, 1).value<QColor>(),
              QColor(Qt::red));
    EXPECT_FALSE(storage.attribute(TextAttribute::ForegroundColor, 5).isValid());

    // A range past the end is cut to the text.
    EXPECT_TRUE(TextStyleCommand::applyToRange(storage, Range{7, 100}, typing, bold));
    // The text has nine characters, so {7, 100} becomes characters 7 and 8. Character 7 is plain
    // at this point, so bold goes on, and 8 is the last one reached.
    EXPECT_TRUE(storage.attribute(TextAttribute::Font, 8).value<QFont>().bold());
}

} // namespace
