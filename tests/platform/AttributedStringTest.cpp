// AttributedString: run bookkeeping (splitting, merging, clamping), editing, sharing, and the
// identity rules of the merge-field tag and list values; list marker texts.
#include "AttributedString.h"
#include "AttributedStringPrinter.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

using lw::AttributedString;
using lw::ParagraphStyle;
using lw::TextListValue;
using lw::TextTagValue;
namespace attr = lw::TextAttribute;

namespace {

using AttributesAttributedString = AttributedString::Attributes;
using RangeAttributedString = AttributedString::Range;

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

AttributesAttributedString colored(const QColor &c)
{
    return {{attr::ForegroundColor, c}};
}

QList<qsizetype> runLengths(const AttributedString &s)
{
    QList<qsizetype> out;
    for (const AttributedString::Run &r : s.runs()) {
        out.append(r.length);
    }
    return out;
}

TEST(AttributedStringTest, RunsSplitAndMergeBackWhenAttributesMeetAgain)
{
    AttributedString s(QStringLiteral("Hello world"), colored(Red));
    EXPECT_EQ(runLengths(s), (QList<qsizetype>{11}));

    s.addAttribute({2, 3}, attr::Kern, 1.5);
    EXPECT_EQ(runLengths(s), (QList<qsizetype>{2, 3, 6}));
    EXPECT_EQ(s.attributesAt(3).value(attr::Kern).toDouble(), 1.5);
    EXPECT_EQ(s.attributesAt(3).value(attr::ForegroundColor).value<QColor>(), Red);

    // The same value on the neighbours joins the three runs again.
    s.addAttribute({0, 2}, attr::Kern, 1.5);
    s.addAttribute({5, 6}, attr::Kern, 1.5);
    EXPECT_EQ(runLengths(s), (QList<qsizetype>{11}));

    s.removeAttribute({0, 11}, attr::Kern);
    EXPECT_EQ(s, AttributedString(QStringLiteral("Hello world"), colored(Red)));

    s.setAttributes({6, 5}, colored(Blue));
    s.addAttributes({0, 11}, {{attr::Underline, 1}, {attr::Kern, QVariant()}});
    ASSERT_EQ(runLengths(s), (QList<qsizetype>{6, 5}));
    EXPECT_EQ(s.runs()[1].attributes,
              (AttributesAttributedString{{attr::ForegroundColor, Blue}, {attr::Underline, 1}}));
}

TEST(AttributedStringTest, EffectiveRangesAndPositionsOutsideTheText)
{
    AttributedString s(QStringLiteral("abcdef"), colored(Red));
    s.addAttribute({2, 2}, attr::Underline, 1);

    RangeAttributedString range;
    EXPECT_EQ(s.attributesAt(3, &range).value(attr::Underline).toInt(), 1);
    EXPECT_EQ(range, (RangeAttributedString{2, 2}));
    // The colour stays the same over the run boundaries: its range is the whole text.
    EXPECT_EQ(s.attribute(attr::ForegroundColor, 3, &range).value<QColor>(), Red);
    EXPECT_EQ(range, (RangeAttributedString{0, 6}));
    EXPECT_FALSE(s.attribute(attr::Underline, 0, &range).isValid());
    EXPECT_EQ(range, (RangeAttributedString{0, 2}));

    EXPECT_TRUE(s.attributesAt(-1, &range).isEmpty());
    EXPECT_EQ(range, (RangeAttributedString{0, 0}));
    EXPECT_TRUE(s.attributesAt(6, &range).isEmpty());
    EXPECT_EQ(range, (RangeAttributedString{6, 0}));
    EXPECT_FALSE(s.attribute(attr::ForegroundColor, 99).isValid());

    // Ranges are clamped to the text.
    s.addAttribute({4, 100}, attr::Kern, 2.0);
    s.addAttribute({-5, 6}, attr::Strikethrough, 1);
    EXPECT_EQ(runLengths(s), (QList<qsizetype>{1, 1, 2, 2}));
    EXPECT_EQ(s.length(), 6);
}

TEST(AttributedStringTest, ReplacingTextTakesNeighbouringAttributes)
{
    struct Case {
        RangeAttributedString range;
        QString text;
        QString expected;
        QColor insertedColor;
    };
    // "RRRBBB": red then blue.
    const Case cases[] = {
        {{1, 1}, QStringLiteral("xy"), QStringLiteral("RxyRBBB"), Red},  // first replaced
        {{3, 0}, QStringLiteral("xy"), QStringLiteral("RRRxyBBB"), Red}, // character before
        {{0, 0}, QStringLiteral("xy"), QStringLiteral("xyRRRBBB"), Red}, // at the start
        {{3, 2}, QStringLiteral("x"), QStringLiteral("RRRxB"), Blue},
    };
    for (const Case &c : cases) {
        AttributedString s(QStringLiteral("RRR"), colored(Red));
        s.append(QStringLiteral("BBB"), colored(Blue));
        s.replace(c.range, c.text);
        EXPECT_EQ(s.text(), c.expected);
        const qsizetype at = c.expected.indexOf(c.text);
        EXPECT_EQ(s.attributesAt(at).value(attr::ForegroundColor).value<QColor>(), c.insertedColor)
            << c.expected.toStdString();
    }

    AttributedString s(QStringLiteral("abc"), colored(Red));
    s.replace({0, 3}, QString());
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(s.runs().isEmpty());
}

TEST(AttributedStringTest, AttributedPartsKeepTheirOwnAttributes)
{
    AttributedString s(QStringLiteral("one three"), colored(Red));
    s.replace({4, 0}, AttributedString(QStringLiteral("two "), colored(Blue)));
    EXPECT_EQ(s.text(), QStringLiteral("one two three"));
    EXPECT_EQ(runLengths(s), (QList<qsizetype>{4, 4, 5}));

    const AttributedString part = s.mid({2, 4});
    EXPECT_EQ(part.text(), QStringLiteral("e tw"));
    EXPECT_EQ(runLengths(part), (QList<qsizetype>{2, 2}));
    EXPECT_EQ(part.attributesAt(3).value(attr::ForegroundColor).value<QColor>(), Blue);

    // Replacing with a part of itself.
    s.replace({0, 3}, s.mid({8, 5}));
    EXPECT_EQ(s.text(), QStringLiteral("three two three"));

    AttributedString a(QStringLiteral("ab"), colored(Red));
    a.append(AttributedString(QStringLiteral("cd"), colored(Red)));
    EXPECT_EQ(a, AttributedString(QStringLiteral("abcd"), colored(Red)));

    const AttributedString cut = AttributedString::fromRuns(
        QStringLiteral("abcdef"), {{2, colored(Red)}, {2, colored(Red)}, {9, colored(Blue)}});
    EXPECT_EQ(runLengths(cut), (QList<qsizetype>{4, 2}));
    const AttributedString padded =
        AttributedString::fromRuns(QStringLiteral("abcdef"), {{2, colored(Red)}});
    EXPECT_EQ(runLengths(padded), (QList<qsizetype>{2, 4}));
    EXPECT_TRUE(padded.attributesAt(5).isEmpty());
}

TEST(AttributedStringTest, CopiesAreIndependentAndCompareByContents)
{
    AttributedString a(QStringLiteral("text"), colored(Red));
    AttributedString b = a;
    b.addAttribute({0, 1}, attr::Underline, 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(runLengths(a), (QList<qsizetype>{4}));

    AttributedString c(QStringLiteral("text"), colored(Red));
    EXPECT_EQ(a, c);
    EXPECT_NE(a, AttributedString(QStringLiteral("text"), colored(Blue)));
    EXPECT_NE(a, AttributedString(QStringLiteral("Text"), colored(Red)));

    ParagraphStyle centred;
    centred.alignment = ParagraphStyle::Center;
    a.addAttribute({0, 4}, attr::Paragraph, QVariant::fromValue(centred));
    c.addAttribute({0, 4}, attr::Paragraph, QVariant::fromValue(centred));
    EXPECT_EQ(a, c);
    centred.tabStops.removeLast();
    c.addAttribute({0, 4}, attr::Paragraph, QVariant::fromValue(centred));
    EXPECT_NE(a, c);
}

TEST(AttributedStringTest, FieldTagsAndListsCompareByIdentity)
{
    const TextTagValue first(4);
    const TextTagValue second(4);
    EXPECT_TRUE(first.isEqualTo(second));
    EXPECT_NE(first, second);

    // Two adjacent fields with equal tags stay two runs; the same field is one run.
    AttributedString s(QStringLiteral("ab"));
    s.addAttribute({0, 1}, attr::TextTag, QVariant::fromValue(first));
    s.addAttribute({1, 1}, attr::TextTag, QVariant::fromValue(second));
    EXPECT_EQ(runLengths(s), (QList<qsizetype>{1, 1}));
    s.addAttribute({1, 1}, attr::TextTag, QVariant::fromValue(first));
    EXPECT_EQ(runLengths(s), (QList<qsizetype>{2}));

    // A list is one shared object: a change of type is seen by every holder.
    TextListValue list(TextListValue::Numbered);
    const TextListValue sameList = list;
    AttributedString items(QStringLiteral("\t1.\tA\n\t2.\tB"));
    items.addAttribute({0, 4}, attr::TextList, QVariant::fromValue(list));
    items.addAttribute({6, 4}, attr::TextList, QVariant::fromValue(sameList));
    list.setListType(TextListValue::Bullet);
    const QVariant held = items.attributesAt(7).value(attr::TextList);
    EXPECT_EQ(held.value<TextListValue>().listType(), TextListValue::Bullet);
    EXPECT_EQ(held.value<TextListValue>(), list);
    EXPECT_NE(TextListValue(TextListValue::Bullet), list);
}

TEST(AttributedStringTest, ListMarkers)
{
    struct Case {
        int type;
        int n;
        QString marker;
    };
    const Case cases[] = {
        {TextListValue::Numbered, 0, QStringLiteral("\t1.\t")},
        {TextListValue::Numbered, 9, QStringLiteral("\t10.\t")},
        {TextListValue::Lettered, 0, QStringLiteral("\tA.\t")},
        {TextListValue::Lettered, 24, QStringLiteral("\tY.\t")},
        {TextListValue::Lettered, 25, QStringLiteral("\tAA.\t")},
        {TextListValue::Lettered, 26, QStringLiteral("\tAB.\t")},
        {TextListValue::Lettered, 49, QStringLiteral("\tAY.\t")},
        {TextListValue::Lettered, 50, QStringLiteral("\tBA.\t")},
        {TextListValue::Lettered, 52, QStringLiteral("\tBC.\t")},
        {TextListValue::Lettered, 624, QStringLiteral("\tXY.\t")},
        {TextListValue::Lettered, 625, QStringLiteral("\tAAA.\t")},
        {TextListValue::Lettered, 626, QStringLiteral("\tAAB.\t")},
        {TextListValue::Lettered, 650, QStringLiteral("\tABA.\t")},
        {TextListValue::Bullet, 3, QStringLiteral("\t\u2022\t")},
        {TextListValue::Dash, 3, QStringLiteral("\t-\t")},
        {TextListValue::None, 3, QString()},
        {17, 3, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextListValue(c.type).marker(c.n), c.marker) << c.type << " " << c.n;
    }
    // No lettered marker ever uses Z.
    for (int n = 0; n < 20000; n += 7) {
        EXPECT_FALSE(TextListValue(TextListValue::Lettered).marker(n).contains(u'Z')) << n;
    }
}

TEST(AttributedStringTest, DefaultParagraphStyleIsThePlatformDefault)
{
    const ParagraphStyle s;
    EXPECT_EQ(s.alignment, ParagraphStyle::Natural);
    ASSERT_EQ(s.tabStops.size(), 12);
    EXPECT_EQ(s.tabStops.first().location, 28.0);
    EXPECT_EQ(s.tabStops.last().location, 336.0);
    EXPECT_EQ(s.lineHeightMultiple, 0.0);
}

} // namespace
