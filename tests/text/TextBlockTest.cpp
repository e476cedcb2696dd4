// The rich-text block: a chain of blocks sharing one text (and keeping it alive), data fields
// and restyling another string field by field, the hyphenation threshold, spacing around the
// caret, colours and alignment answers, toggles, and the vertical "does not fit" mark.
#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CCTextTagAttribute.h"
#include "CDDDrawer.h"
#include "CDDTextBlock.h"
#include "CDDTextBlockStorage.h"
#include "TextFormats.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

using lw::AttributedString;
using lw::CDDTextBlock;
namespace A = lw::TextAttribute;
using RangeTextBlock = AttributedString::Range;
using lwtest::FakeEditor;

namespace {

AttributedString::Attributes tagged(int tag, const QColor &color)
{
    AttributedString::Attributes a = lwtest::fontAttributes();
    a.insert(A::TextTag, QVariant::fromValue(lw::textTagAttribute(tag)));
    a.insert(A::ForegroundColor, color);
    return a;
}

// Joins "word0" to "word119" with single spaces, 849 characters in all, which is more than three
// chained 80 by 40 blocks or one small vertical block can hold.
QString longText()
{
    QStringList words;
    for (int i = 0; i < 120; ++i) {
        words << QStringLiteral("word%1").arg(i);
    }
    return words.join(QLatin1Char(' '));
}

TEST(TextBlock, ChainedBlocksShareOneTextThatOutlivesItsFirstBlock)
{
    auto first = std::make_unique<CDDTextBlock>(80, 40);
    CDDTextBlock second(80, 40);
    CDDTextBlock third(80, 40);
    // The containers are added in reading order, which fixes their indexes: 0 for the first block,
    // then 1 and 2. This reference holds the storage alongside the blocks.
    const std::shared_ptr<lw::CDDTextBlockStorage> chain = first->chain();
    chain->addTextContainer(second.sharedTextContainer());
    chain->addTextContainer(third.sharedTextContainer());
    EXPECT_EQ(second.textStorageForOwning(), chain);
    EXPECT_EQ(second.textStorage(), first->textStorage());
    EXPECT_EQ(third.textContainer()->index(), 2);

    const AttributedString text(longText(), lwtest::fontAttributes());
    first->setAttributedString(&text);
    lw::CCLayoutManager *manager = first->layoutManager();
    const RangeTextBlock a = manager->glyphRangeForTextContainer(first->textContainer());
    const RangeTextBlock b = manager->glyphRangeForTextContainer(second.textContainer());
    const RangeTextBlock c = manager->glyphRangeForTextContainer(third.textContainer());
    // The ranges must join without gap or overlap, each block starting at the glyph where the one
    // before ends. The third stops short of the text's length, which is why the manager reports
    // too few containers.
    EXPECT_EQ(a.location, 0);
    EXPECT_GT(a.length, 0);
    EXPECT_EQ(b.location, a.end());
    EXPECT_EQ(c.location, b.end());
    EXPECT_GT(c.length, 0);
    EXPECT_LT(c.end(), text.length());
    EXPECT_FALSE(manager->enoughContainers());

    // The first block goes: its container leaves the chain, the text stays with the others.
    first.reset();
    ASSERT_EQ(second.layoutManager(), manager);
    // The second block moves up from index 1 to 0 and so takes the text from its first glyph,
    // where before it began at the first block's end.
    EXPECT_EQ(second.textContainer()->index(), 0);
    EXPECT_EQ(second.getString().getData(), text.text());
    EXPECT_EQ(manager->glyphRangeForTextContainer(second.textContainer()).location, 0);
}

TEST(TextBlock, DataFieldsInOrderOfFirstAppearanceAndHighlighting)
{
    CDDTextBlock block(100, 100);
    EXPECT_TRUE(block.containDataFields().isEmpty());
    // Positions: "x" is 0, " and " 1 to 5, "y" 6 and "z" 7. Field 5 thus occurs twice, around
    // field 3.
    AttributedString text(QStringLiteral("x"), tagged(5, Qt::red));
    text.append(QStringLiteral(" and "), lwtest::fontAttributes());
    text.append(QStringLiteral("y"), tagged(3, Qt::red));
    text.append(QStringLiteral("z"), tagged(5, Qt::red));
    block.setAttributedString(&text);
    // Field 5 is listed once despite its two runs, and ahead of 3 because it is met first; sorting
    // by number would give 3, 5.
    EXPECT_EQ(block.containDataFields(), (QStringList{QStringLiteral("5"), QStringLiteral("3")}));

    block.SetHighlightedDataField(5);
    EXPECT_EQ(block.GetHighlightedDataField(), 5);
    block.setTextColor(lw::CDDColor(QColor(Qt::blue)));
    // Only the runs of field 5 change colour.
    EXPECT_EQ(block.textStorage()->attribute(A::ForegroundColor, 0).value<QColor>(),
              QColor(Qt::blue));
    EXPECT_EQ(block.textStorage()->attribute(A::ForegroundColor, 6).value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(block.getTextColor()->getData(), QColor(Qt::blue));
}

// A run of the target takes its style from the source run with the same tag. A run whose tag the
// source lacks, or that has no tag, takes the style of the source's plain text instead.
TEST(TextBlock, CopyAttributesRestylesFieldByField)
{
    CDDTextBlock block(100, 100);
    // The list marker carries tag 7 too, and comes first. Its green must not win: field 7 is
    // styled from "NAME", so "A" turns red.
    AttributedString source(QStringLiteral("\t1.\t"), tagged(7, Qt::green));
    source.addAttribute({0, 4}, A::TextList, QVariant::fromValue(lw::TextListValue(1)));
    source.append(QStringLiteral("Dear "), [] {
        AttributedString::Attributes a = lwtest::fontAttributes(lwtest::dejaVu(20));
        a.insert(A::ForegroundColor, QColor(Qt::blue));
        return a;
    }());
    source.append(QStringLiteral("NAME"), tagged(7, Qt::red));
    block.setAttributedString(&source);

    AttributedString target(QStringLiteral("A"), tagged(7, Qt::black));
    target.append(QStringLiteral("B"), tagged(9, Qt::black));
    target.append(QStringLiteral("C"), lwtest::fontAttributes(lwtest::dejaVu(8)));
    const QVariant field7 = target.attribute(A::TextTag, 0);
    block.copyAttributesToString(&target);

    EXPECT_EQ(target.attribute(A::ForegroundColor, 0).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(target.attribute(A::TextTag, 0), field7) << "the run stays its own field";
    // Position 1 has tag 9, which the source lacks, and position 2 has no tag. Both take blue and
    // 20 points from "Dear ", so "C" gives up its 8 points.
    for (const qsizetype pos : {1, 2}) {
        EXPECT_EQ(target.attribute(A::ForegroundColor, pos).value<QColor>(), QColor(Qt::blue));
        EXPECT_EQ(target.attribute(A::Font, pos).value<QFont>().pointSizeF(), 20.0);
    }
    EXPECT_FALSE(target.attribute(A::TextList, 0).isValid());

    block.copyAttributesToString(nullptr); // refused, no crash
}

// The threshold itself counts as on: 0.04 is off, 0.05 is on. The switch writes just 1 or 0, so a
// factor set by hand between them is lost.
TEST(TextBlock, HyphenationIsOnFromAFactorOfFiveHundredths)
{
    CDDTextBlock block(100, 100);
    EXPECT_FALSE(block.IsHyphenation());
    block.layoutManager()->setHyphenationFactor(0.04f);
    EXPECT_FALSE(block.IsHyphenation());
    block.layoutManager()->setHyphenationFactor(0.05f);
    EXPECT_TRUE(block.IsHyphenation());
    block.SetHyphenation(true);
    EXPECT_EQ(block.layoutManager()->hyphenationFactor(), 1.0f);
    block.SetHyphenation(false);
    EXPECT_EQ(block.layoutManager()->hyphenationFactor(), 0.0f);
}

TEST(TextBlock, TurningHyphenationOnStoresTheUsersLanguageWithTheText)
{
    struct Case {
        const char *what;
        QLocale locale;
        QString expected;
    };
    // The expected codes are language and territory joined by an underscore. The C locale names no
    // real language, so en_US stands in for it.
    const Case cases[] = {
        {"German user", QLocale(QLocale::German, QLocale::Switzerland), QStringLiteral("de_CH")},
        {"English user", QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("en_GB")},
        {"C locale", QLocale::c(), QStringLiteral("en_US")},
    };
    for (const Case &c : cases) {
        // The default locale is global to the process. It has to be set before SetHyphenation
        // reads it, and becomes US English again before the checks so that later tests do not
        // inherit the case's locale.
        QLocale::setDefault(c.locale);
        CDDTextBlock block(100, 100);
        AttributedString text(QStringLiteral("Ein Satz "), lwtest::fontAttributes());
        AttributedString::Attributes french = lwtest::fontAttributes();
        // "Ein Satz " is 9 characters long, so position 9 below is the first letter of this run.
        // The language is filled in run by run, where none is present.
        french.insert(A::Language, QStringLiteral("fr_FR"));
        text.append(QStringLiteral("une phrase"), french);
        block.textStorage()->setAttributedString(text);
        block.SetHyphenation(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        const lw::TextStorage &storage = *block.textStorage();
        EXPECT_EQ(storage.attribute(A::Language, 0).toString(), c.expected) << c.what;
        // Text that already has a language keeps it; nothing else changes.
        EXPECT_EQ(storage.attribute(A::Language, 9).toString(), QStringLiteral("fr_FR")) << c.what;
        EXPECT_EQ(storage.string(), text.text());
        EXPECT_EQ(storage.attributesAt(0).value(A::Font), lwtest::fontAttributes().value(A::Font));
    }
    // Turning it off stores nothing.
    CDDTextBlock block(100, 100);
    block.textStorage()->setAttributedString(AttributedString(QStringLiteral("x")));
    block.SetHyphenation(false);
    EXPECT_FALSE(block.textStorage()->attribute(A::Language, 0).isValid());
}

TEST(TextBlock, KernCoversTheWholeTextTheSelectionOrTheWordAroundTheCaret)
{
    struct Case {
        bool editing;
        RangeTextBlock selection;
        RangeTextBlock expected;
    };
    // Offsets: "one" 0 to 2, "two" 4 to 6, "three" 8 to 12, with spaces at 3 and 7. A caret at 5
    // is inside "two" and gives {3, 4}; at 1 no space precedes the word, so {0, 3}. A real
    // selection is used as it is, and a block not being edited is kerned over all 13 characters.
    const Case cases[] = {
        {false, {}, {0, 13}},
        {true, {5, 0}, {3, 4}}, // " two": the space before the word, not the one after
        {true, {1, 0}, {0, 3}},
        {true, {8, 3}, {8, 3}},
    };
    for (const Case &c : cases) {
        CDDTextBlock block(200, 100);
        const AttributedString text(QStringLiteral("one two three"), lwtest::fontAttributes());
        block.setAttributedString(&text);
        FakeEditor editor;
        editor.selection = c.selection;
        if (c.editing) {
            block.startEditing(&editor);
            editor.selection = c.selection;
        }
        block.SetSpacingCharacter(2.0f);
        RangeTextBlock kerned;
        // The call also reports the stretch over which the value holds. Comparing that with the
        // expected range shows that the kerning stops exactly at both ends, which the value alone
        // would not.
        const QVariant kern = block.textStorage()->attribute(A::Kern, c.expected.location, &kerned);
        EXPECT_EQ(kern.toDouble(), 2.0);
        EXPECT_EQ(kerned, c.expected) << c.selection.location;
        // The editor was declared after the block and so is destroyed first; editing has to end
        // before that.
        block.endEditing();
    }
}

TEST(TextBlock, NewBlockAnswersAndToggles)
{
    CDDTextBlock block(100, 100);
    EXPECT_TRUE(block.isEmpty());
    EXPECT_EQ(block.GetSpacingCharacter(), 0.0f);
    EXPECT_EQ(block.GetSpacingLine(), 0.0f);
    // An empty block answers 0, while text without a paragraph style answers 255 until
    // SetAlignment gives it one.
    EXPECT_EQ(block.GetAlignment(), 0);
    EXPECT_EQ(block.GetFont(), lw::TextFormats::defaultFont());

    const AttributedString text(QStringLiteral("ab"), lwtest::fontAttributes());
    block.setAttributedString(&text);
    EXPECT_EQ(block.GetAlignment(), 255) << "no paragraph style";
    block.SetAlignment(4);
    EXPECT_EQ(block.GetAlignment(), 4);

    block.outline();
    EXPECT_EQ(block.textStorage()->attribute(A::StrokeWidth, 1).toDouble(), 3.0);
    block.outline();
    EXPECT_EQ(block.textStorage()->attribute(A::StrokeWidth, 1).toDouble(), 0.0);
    // A mixed state: "a" is underlined, "b" is not. The toggle does not spread the underline to
    // "b"; an absent attribute reads as 0 here too.
    block.textStorage()->addAttribute({0, 1}, A::Underline, 1);
    block.underline();
    EXPECT_EQ(block.textStorage()->attribute(A::Underline, 1).toInt(), 0);

    FakeEditor editor;
    block.startEditing(&editor);
    editor.selection = {0, 1};
    EXPECT_EQ(block.getTextColor(), nullptr) << "a selection has no one colour";
    editor.selection = {2, 0};
    ASSERT_NE(block.getTextColor(), nullptr);
    block.endEditing();

    const quint64 before = block.textStorage()->changeCount();
    block.setString(lw::CDDString(QStringLiteral("ab")));
    EXPECT_EQ(block.textStorage()->changeCount(), before);
}

TEST(TextBlock, VerticalTextThatDoesNotFitRaisesTheMark)
{
    CDDTextBlock block(40, 60);
    block.SetVerticalForms(true);
    AttributedString text(longText(), lwtest::fontAttributes());
    block.setAttributedString(&text);
    block.invalidateVTextLayout();

    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    lw::CDDDrawer drawer(&painter, false);
    block.draw(0, 0, 40, 60, false, false, lw::CDDColor::none(), &drawer, 0.0, nullptr, nullptr,
               false);
    EXPECT_TRUE(block.isNeedDrawSpecialDot());

    // Drawing follows a text changed since the vertical layout was made.
    text = AttributedString(QStringLiteral("ab"), lwtest::fontAttributes());
    // There is no invalidateVTextLayout this time: draw has to notice the new text by itself. Two
    // letters fit into 40 by 60, so the mark raised before must go down again.
    block.setAttributedString(&text);
    block.draw(0, 0, 40, 60, false, false, lw::CDDColor::none(), &drawer, 0.0, nullptr, nullptr,
               false);
    EXPECT_FALSE(block.isNeedDrawSpecialDot());
}

} // namespace
