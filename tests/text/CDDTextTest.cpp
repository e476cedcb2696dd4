// CDDText: the default text that stands for the style of an empty text, natural size with the
// bundled DejaVu fonts, style changes over the whole text, alignment and paragraph spacing,
// justification, the colour cache, paragraphs and the attribute transfer between texts.
#include "CDDText.h"
#include "CCFieldEditor.h"
#include "KeyedArchiveCodec.h"
#include "TextContainer.h"
#include "TextStorage.h"
#include "TextTagValue.h"
#include "TextTestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

using lw::AttributedString;
using lw::CDDColor;
using lw::CDDString;
using lw::CDDText;
using lw::ParagraphStyle;
namespace Attr = lw::TextAttribute;
using RangeText = AttributedString::Range;

namespace {

// Qt places glyphs in 1/64 units.
constexpr double kQt = 1.0 / 32.0;

// Gives the default text and the contents the same font. SetFont comes first, while a fresh text
// is still empty and only its default text can take the style, then setString writes the
// characters with the matching attributes. The caller's own object comes back, so nothing is owned
// here.
CDDText &styled(CDDText &text, const QString &characters, const QFont &font = lwtest::dejaVu())
{
    text.SetFont(font);
    const AttributedString::Attributes attributes = lwtest::fontAttributes(font);
    text.setString(CDDString(characters), &attributes);
    return text;
}

// Reads one attribute of the contents at a character position. Where the run does not carry the
// attribute the QVariant is invalid, which the tests use to tell "absent" from "set to zero".
QVariant attributeAt(const CDDText &text, const QString &name, qsizetype pos = 0)
{
    return text.getAttributedString().attribute(name, pos);
}

// Position 0 is enough because the default text is styled as a single run.
QVariant defaultAttribute(const CDDText &text, const QString &name)
{
    return text.defaultText().attribute(name, 0);
}

} // namespace

TEST(CDDTextTest, AnEmptyTextAnswersFromItsDefaultText)
{
    CDDText text;
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(text.isNewText());
    EXPECT_FALSE(text.isEditing());
    EXPECT_EQ(text.defaultText().text(), QStringLiteral("M"));
    EXPECT_EQ(text.getContainer()->lineFragmentPadding(), 1.0);
    // The container is practically unbounded, so lines end only at line breaks and the natural
    // size does not depend on wrapping.
    EXPECT_EQ(text.getContainer()->size(), QSizeF(1.0e6, 1.0e6));

    const QFont font = lwtest::dejaVu(20.0, QStringLiteral("DejaVu Serif"));
    text.SetFont(font);
    // Preset to the opposite of the expected answer: the check below passes only if GetFont really
    // writes through the pointer, also for an empty text.
    bool multiple = true;
    EXPECT_EQ(text.GetFont(&multiple), font);
    EXPECT_FALSE(multiple);
    multiple = true;
    EXPECT_EQ(text.GetFontAttr(&multiple), lwtest::fontAttributes(font));
    EXPECT_FALSE(multiple);
    EXPECT_TRUE(text.IsEqualFont(font));
    EXPECT_TRUE(text.getTextColor()->sameAs(CDDColor(0, 0, 0, 1)));
    EXPECT_EQ(text.GetAlignment(), lw::textAlignmentLeft);

    const QFontMetricsF m = lwtest::metrics72(font);
    EXPECT_NEAR(text.minSizeY(), m.ascent() + m.descent() + m.leading(), 1e-9);
    EXPECT_NEAR(text.getContSizeY(), m.ascent() + m.descent() + m.leading(), kQt);
    // An empty text counts the leading into its baseline. With characters the baseline is the
    // ascent alone, as the next test expects, so the two cases must not be merged.
    EXPECT_NEAR(text.GetBaseLineOffset(), m.ascent() + m.leading(), 1e-9);
    EXPECT_DOUBLE_EQ(text.getContSizeX(), 4.0) << "the start width 3 plus 1";
    EXPECT_NEAR(text.getDefXSpacing(), lwtest::width72(QStringLiteral("M"), font) - 2.0, kQt);
    EXPECT_EQ(text.getLineOffsetX(), 0.0);
    EXPECT_EQ(text.GetSpacingCharacter(), 0.0f);
    EXPECT_EQ(text.GetSpacingLine(), 0.0f);
    // Even without characters there is one paragraph, of length 0, so a caller looping over the
    // result runs once.
    EXPECT_EQ(text.paragraphsRangeForRange({0, 0}), (QList<RangeText>{{0, 0}}));

    // Style changes that need characters leave an empty text alone.
    text.outline();
    text.underline();
    EXPECT_TRUE(text.defaultText().runs().size() == 1);
    EXPECT_FALSE(defaultAttribute(text, Attr::StrokeWidth).isValid());
}

TEST(CDDTextTest, NaturalSizeFollowsTheDejaVuMetrics)
{
    const QFont font = lwtest::dejaVu(12.0);
    const QFontMetricsF m = lwtest::metrics72(font);
    // The height of one line including its leading. The natural height is a whole multiple of it:
    // "one\n\nthree" gives 3 lines, the blank middle one counting in full.
    const double line = m.ascent() + m.descent() + m.leading();
    struct Case {
        QString characters;
        double width; // of the widest line
        int lines;
    };
    // The expected width is that of the longest line, not of all characters: for "Hi\nthere,
    // world" only "there, world" matters.
    const QList<Case> cases = {
        {QStringLiteral("Hello"), lwtest::width72(QStringLiteral("Hello"), font), 1},
        {QStringLiteral("Hi\nthere, world"), lwtest::width72(QStringLiteral("there, world"), font),
         2},
        {QStringLiteral("one\n\nthree"), lwtest::width72(QStringLiteral("three"), font), 3},
    };
    for (const Case &k : cases) {
        CDDText text;
        styled(text, k.characters, font);
        // Used width = glyphs + padding 1 at both ends; the natural width adds 1.
        EXPECT_NEAR(text.getContSizeX(), k.width + 3.0, kQt) << k.characters;
        EXPECT_NEAR(text.getContSizeY(), k.lines * line, kQt) << k.characters;
        EXPECT_NEAR(text.GetBaseLineOffset(), m.ascent(), kQt) << k.characters;
        // The offset is the container's padding of 1. It exists only once there are glyphs to lay
        // out; the empty text above answers 0.
        EXPECT_NEAR(text.getLineOffsetX(), 1.0, kQt);
        // Measuring gives the container its size back.
        EXPECT_EQ(text.getContainer()->size(), QSizeF(1.0e6, 1.0e6));
    }
    CDDText narrow;
    // A full stop at 2 points is so narrow that glyph + 3 would stay below 4, which makes the
    // lower bound visible.
    styled(narrow, QStringLiteral("."), lwtest::dejaVu(2.0));
    EXPECT_DOUBLE_EQ(narrow.getContSizeX(), 4.0) << "never below 4";
    // Blanks have no ink and could be dropped at a line's end, so the width of two of them is
    // checked against the plain font metrics.
    EXPECT_NEAR(narrow.getSpaceXSpacing(QStringLiteral("  ")),
                lwtest::width72(QStringLiteral("  "), lwtest::dejaVu(2.0)), 1e-6);
    EXPECT_EQ(narrow.getContOffsetX(), 1.0);
}

TEST(CDDTextTest, SetStringReplacesTheContentsAndPassesTheStyleOn)
{
    CDDText text;
    const QFont font = lwtest::dejaVu(14.0);
    const AttributedString::Attributes attributes = lwtest::fontAttributes(font);
    text.setString(CDDString(), &attributes);
    EXPECT_TRUE(text.isNewText()) << "the same (empty) characters change nothing";

    text.setString(CDDString(QStringLiteral("Ann")), &attributes);
    EXPECT_FALSE(text.isNewText());
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Ann"));
    EXPECT_TRUE(text.isEqualToString(QStringLiteral("Ann")));
    // The default text takes over the style as the characters are set, not when they are removed.
    // That is why the font is still known after the contents have been emptied below.
    EXPECT_EQ(text.defaultText().attributesAt(0), attributes) << "the first run's attributes";

    // Emptied contents leave the default text in the style last used.
    text.setString(CDDString());
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text.GetFont(nullptr), font);

    AttributedString two(QStringLiteral("AB"), lwtest::fontAttributes(lwtest::dejaVu(9.0)));
    // A range is location and length: {1, 1} is the "B" alone. The text now has two runs, at 9 and
    // 30 points.
    two.addAttribute({1, 1}, Attr::Font, lwtest::dejaVu(30.0));
    text.setAttributedString(two);
    bool multiple = false;
    EXPECT_EQ(text.GetFont(&multiple), lwtest::dejaVu(9.0));
    EXPECT_TRUE(multiple);
    // GetFont answers with the first run's font and reports the mixture through its flag, but the
    // comparisons ask about the whole text. The first run's own font is therefore not equal here.
    EXPECT_FALSE(text.IsEqualFont(lwtest::dejaVu(9.0)));
    EXPECT_FALSE(text.IsEqualFontAttr(lwtest::fontAttributes(lwtest::dejaVu(9.0))));
    EXPECT_EQ(text.getAttributedString(), two);
}

TEST(CDDTextTest, StyleChangesCoverTheWholeTextAndTheDefaultText)
{
    CDDText text;
    AttributedString mixed(QStringLiteral("Big small"), lwtest::fontAttributes(lwtest::dejaVu(20)));
    // {4, 5} covers "small". Position 0 below stands for the first run and position 5 for the
    // second.
    mixed.addAttribute({4, 5}, Attr::Font, lwtest::dejaVu(10, QStringLiteral("DejaVu Serif")));
    text.setAttributedString(mixed);

    // The step is added run by run, so differences survive: 20 becomes 22 and 10 becomes 12. The
    // default text follows the first run and also ends at 22.
    text.ChangeFontSize(2.0);
    EXPECT_EQ(attributeAt(text, Attr::Font, 0).value<QFont>().pointSizeF(), 22.0);
    EXPECT_EQ(attributeAt(text, Attr::Font, 5).value<QFont>().pointSizeF(), 12.0);
    EXPECT_EQ(attributeAt(text, Attr::Font, 5).value<QFont>().family(),
              QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(defaultAttribute(text, Attr::Font).value<QFont>().pointSizeF(), 22.0);
    // 22 − 50 and 12 − 50 are both negative, and a font needs a positive size.
    text.ChangeFontSize(-50.0); // would leave no size: the fonts stay
    EXPECT_EQ(attributeAt(text, Attr::Font, 5).value<QFont>().pointSizeF(), 12.0);
    text.SetFontSize(16.0);
    text.setBold(true);
    text.setItalic(true);
    // One absolute size has levelled both runs, but their families still differ, so bold and
    // italic have to reach each run separately.
    for (qsizetype pos : {0, 5}) {
        const QFont f = attributeAt(text, Attr::Font, pos).value<QFont>();
        EXPECT_EQ(f.pointSizeF(), 16.0);
        EXPECT_TRUE(f.bold());
        EXPECT_TRUE(f.italic());
    }
    EXPECT_TRUE(defaultAttribute(text, Attr::Font).value<QFont>().bold());
    // The converter receives the font of each run and only swaps the family. The size of 16 must
    // come through, which shows that the runs' own fonts are handed in and not one common font.
    text.SetFont([](const QFont &f) {
        QFont converted = f;
        converted.setFamily(QStringLiteral("DejaVu Sans Mono"));
        return converted;
    });
    EXPECT_EQ(attributeAt(text, Attr::Font, 5).value<QFont>().family(),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(attributeAt(text, Attr::Font, 5).value<QFont>().pointSizeF(), 16.0);

    // Outline and underline toggle; twice gives the runs back.
    const AttributedString before = text.getAttributedString();
    text.outline();
    EXPECT_EQ(attributeAt(text, Attr::StrokeWidth, 6).toDouble(), 3.0);
    text.underline();
    EXPECT_EQ(attributeAt(text, Attr::Underline, 6).toInt(), 1);
    text.outline();
    text.underline();
    EXPECT_EQ(text.getAttributedString(), before);
    // Switching off removes the attribute. A stroke width of 0 left behind would still be valid
    // and fail here.
    EXPECT_FALSE(defaultAttribute(text, Attr::StrokeWidth).isValid());

    // Kern steps per run, in the contents and the default text.
    text.SetSpacingCharacter(0.5f);
    text.getAttributedString();
    AttributedString kerned = text.getAttributedString();
    // Overlays the kern of 0.5 on "Big " only, giving runs with 1.5 and 0.5. One step of 0.1 makes
    // them 1.6 and 0.6; the step back restores them up to binary rounding, hence the tolerances.
    kerned.addAttribute({0, 4}, Attr::Kern, 1.5);
    text.setAttributedString(kerned);
    text.loosenKerning();
    EXPECT_NEAR(attributeAt(text, Attr::Kern, 0).toDouble(), 1.6, 1e-12);
    EXPECT_NEAR(attributeAt(text, Attr::Kern, 5).toDouble(), 0.6, 1e-12);
    text.tightenKerning();
    EXPECT_NEAR(attributeAt(text, Attr::Kern, 0).toDouble(), 1.5, 1e-9);
    EXPECT_NEAR(attributeAt(text, Attr::Kern, 5).toDouble(), 0.5, 1e-9);
    EXPECT_NEAR(defaultAttribute(text, Attr::Kern).toDouble(), 1.5, 1e-9);
    // As with the font, a single value for a mixed text is the first run's: 1.5, not the 0.5 of
    // the rest.
    EXPECT_NEAR(text.GetSpacingCharacter(), 1.5f, 1e-6);

    text.setBaseline(2.0f);
    // setBaseline is absolute and changeBaseline relative: 2.0 − 0.5 gives 1.5, in the contents
    // and the default text alike.
    text.changeBaseline(-0.5);
    EXPECT_DOUBLE_EQ(attributeAt(text, Attr::BaselineOffset, 7).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(defaultAttribute(text, Attr::BaselineOffset).toDouble(), 1.5);

    const CDDColor blue(0, 0, 1, 1);
    text.setTextColor(blue);
    EXPECT_EQ(attributeAt(text, Attr::ForegroundColor, 8).value<QColor>(), blue.getData());
    EXPECT_EQ(defaultAttribute(text, Attr::ForegroundColor).value<QColor>(), blue.getData());
    const CDDColor yellow(1, 1, 0, 1);
    text.setBackColor(&yellow);
    EXPECT_TRUE(text.getBackColor()->sameAs(yellow));
}

TEST(CDDTextTest, SetFontAttrReplacesOrConvertsTheAttributes)
{
    CDDText text;
    styled(text, QStringLiteral("Hello"));
    text.setTextColor(CDDColor(1, 0, 0, 1));

    // A converter that also brings a colour: kept out with the flag.
    const auto toGreenSerif = [](const AttributedString::Attributes &a) {
        // Starting from a copy keeps every attribute the converter does not name. An empty set
        // would drop them from the run.
        AttributedString::Attributes out = a;
        out.insert(Attr::Font, lwtest::dejaVu(18, QStringLiteral("DejaVu Serif")));
        out.insert(Attr::ForegroundColor, QColor(Qt::green));
        return out;
    };
    // With the flag set, the contents take the new font but keep their red, while the default text
    // turns green. From here on the two differ in colour until a later call brings them together.
    text.SetFontAttr(toGreenSerif, true);
    EXPECT_EQ(attributeAt(text, Attr::ForegroundColor).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(attributeAt(text, Attr::Font).value<QFont>().pointSizeF(), 18.0);
    EXPECT_EQ(defaultAttribute(text, Attr::ForegroundColor).value<QColor>(), QColor(Qt::green))
        << "the default text takes the conversion as it is";
    text.SetFontAttr(toGreenSerif, false);
    EXPECT_EQ(attributeAt(text, Attr::ForegroundColor).value<QColor>(), QColor(Qt::green));

    // A dictionary replaces everything, colour included.
    const AttributedString::Attributes plain = lwtest::fontAttributes(lwtest::dejaVu(8));
    text.SetFontAttr(plain, true);
    EXPECT_EQ(text.getAttributedString().runs().size(), 1);
    EXPECT_EQ(text.GetFontAttr(nullptr), plain);
    EXPECT_TRUE(text.IsEqualFontAttr(plain));
    EXPECT_EQ(text.defaultText().attributesAt(0), plain);

    // A style source hands in its own attributes.
    struct Source {
        // The signature is all that is asked of a style source: this local struct has no base
        // class and is accepted as it is.
        AttributedString::Attributes GetFontAttr(bool *) const { return attributes; }
        AttributedString::Attributes attributes;
    } source{lwtest::fontAttributes(lwtest::dejaVu(11))};
    text.setDefComponent(&source);
    EXPECT_EQ(text.GetFontAttr(nullptr), source.attributes);
    // A bare nullptr has no type from which the source's type could be deduced, hence the cast. A
    // null source leaves the style alone, so the attributes set before are still there.
    text.setDefComponent(static_cast<const Source *>(nullptr));
    EXPECT_EQ(text.GetFontAttr(nullptr), source.attributes);
}

TEST(CDDTextTest, AlignmentAndParagraphSpacing)
{
    CDDText text;
    styled(text, QStringLiteral("first\nsecond"));
    struct Case {
        // The request is a set of bits: 1 centre, 2 right, 4 justified, none of them left. 3 is 1
        // + 2 and reads as right; 0x11 is 16 + 1, and only the 1 counts.
        int alignment;
        lw::textAlignment read;
        int platform;
    };
    const QList<Case> cases = {
        {0, lw::textAlignmentLeft, ParagraphStyle::Left},
        {1, lw::textAlignmentCenter, ParagraphStyle::Center},
        {2, lw::textAlignmentRight, ParagraphStyle::Right},
        {4, lw::textAlignmentJustified, ParagraphStyle::Justified},
        {3, lw::textAlignmentRight, ParagraphStyle::Right},      // right wins over centre
        {0x11, lw::textAlignmentCenter, ParagraphStyle::Center}, // higher bits are ignored
    };
    for (const Case &k : cases) {
        EXPECT_TRUE(text.SetAlignment(k.alignment));
        EXPECT_EQ(text.GetAlignment(), k.read) << k.alignment;
        // "first\n" is six characters long, so position 8 lies in "second". The alignment has to
        // reach the later paragraph as well as the first.
        EXPECT_EQ(attributeAt(text, Attr::Paragraph, 8).value<ParagraphStyle>().alignment,
                  k.platform);
        EXPECT_EQ(defaultAttribute(text, Attr::Paragraph).value<ParagraphStyle>().alignment,
                  k.platform);
    }

    text.SetSpacingLine(2.0f);
    text.SetSpacingBeforeParagraph(4.0f);
    text.SetSpacingAfterParagraph(6.0f);
    EXPECT_EQ(text.GetSpacingLine(), 2.0f);
    EXPECT_EQ(text.GetSpacingBeforeParagraph(), 4.0f);
    EXPECT_EQ(text.GetSpacingAfterParagraph(), 6.0f);
    EXPECT_EQ(attributeAt(text, Attr::Paragraph, 9).value<ParagraphStyle>().paragraphSpacing, 6.0)
        << "every paragraph";
    // Unlike the alignment, the line spacing of a text with characters is not passed on to its
    // default text.
    EXPECT_FALSE(defaultAttribute(text, Attr::Paragraph).value<ParagraphStyle>().lineSpacing);

    // The alignment the text has keeps the spacing; another one resets it.
    text.SetAlignment(0x11);
    // The loop above ended with 0x11, so the text was already centred and asking again is no
    // change. Callers may therefore repeat the alignment without losing the spacing.
    EXPECT_EQ(text.GetSpacingAfterParagraph(), 6.0f);
    text.SetAlignment(2);
    EXPECT_EQ(text.GetSpacingAfterParagraph(), 0.0f);
    EXPECT_EQ(text.GetSpacingLine(), 0.0f);

    // The spacing shows in the natural height: 2 lines + before and after twice + line spacing.
    text.SetSpacingBeforeParagraph(4.0f);
    // The spacings are set anew because the change to right alignment has just cleared them.
    // Together they add 2 × (4 + 6 + 2) = 24 to the height of the two lines.
    text.SetSpacingAfterParagraph(6.0f);
    text.SetSpacingLine(2.0f);
    const double line = lwtest::lineHeight72(lwtest::dejaVu());
    EXPECT_NEAR(text.getContSizeY(), 2 * (line + 4.0 + 6.0 + 2.0), kQt);
}

TEST(CDDTextTest, MeasurementsFollowEveryChangeOfCharactersStyleAndFrame)
{
    // A merge sets the same style again and again; what is kept between measurements (the
    // default text's layout, the last character format, the shaped paragraphs) must still
    // follow each real change: a text that went through all of them measures like a new one.
    struct Measures {
        QSizeF size;
        double spacing = 0.0;
        double baseline = 0.0;
        // The defaulted comparison also supplies the != used below. The two doubles must match
        // exactly, since equal input has to give the same arithmetic; QSizeF brings Qt's own
        // approximate comparison.
        bool operator==(const Measures &) const = default;
    };
    const auto measure = [](const CDDText &text) {
        return Measures{text.getContSize(), text.getDefXSpacing(), text.GetBaseLineOffset()};
    };
    struct Step {
        QString characters;
        double size;
        float kern;
        float spaceBefore;
    };
    // Up to the last, each step changes one thing against the step before: characters, size,
    // characters, kern, space before. The last returns to the first, so anything kept from the
    // steps between would show.
    const QList<Step> steps = {
        {QStringLiteral("Springfield"), 12.0, 0.0f, 0.0f},
        {QStringLiteral("IL"), 12.0, 0.0f, 0.0f},
        {QStringLiteral("IL"), 20.0, 0.0f, 0.0f},
        {QStringLiteral("62701"), 20.0, 0.0f, 0.0f},
        {QStringLiteral("62701"), 20.0, 2.0f, 0.0f},
        {QStringLiteral("62701"), 20.0, 2.0f, 4.0f},
        {QStringLiteral("Springfield"), 12.0, 0.0f, 0.0f},
    };
    const auto apply = [](CDDText &text, const Step &step) {
        const AttributedString::Attributes style =
            lwtest::fontAttributes(lwtest::dejaVu(step.size));
        // setString does nothing when the characters are the same, so a new style alone has to go
        // through SetFontAttr. That is the path of the second "IL" and of the second and third
        // "62701"; the other steps replace the characters.
        if (text.getString().getData() == step.characters) {
            text.SetFontAttr(style, false);
        } else {
            text.setString(CDDString(step.characters), &style);
        }
        // The order matters. The style replaces all attributes, so kern and spacing must follow
        // it, and a change of alignment resets the paragraph spacing, so the spacing comes last.
        text.SetAlignment(lw::textAlignmentLeft);
        text.SetSpacingCharacter(step.kern);
        text.SetSpacingBeforeParagraph(step.spaceBefore);
    };
    CDDText reused;
    // A default QSizeF is −1 by −1, which no measured text has, so the check for a difference also
    // holds in the first round.
    Measures previous;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.characters.toStdString() + " " + std::to_string(step.size));
        apply(reused, step);
        const Measures got = measure(reused);
        CDDText fresh;
        apply(fresh, step);
        EXPECT_EQ(got, measure(fresh));
        EXPECT_NE(got, previous);
        previous = got;
    }
    const QFont font = lwtest::dejaVu(12.0);
    EXPECT_NEAR(previous.size.width(), lwtest::width72(QStringLiteral("Springfield"), font) + 3.0,
                kQt);
    // The default text has to be back at 12 points as well, although it went through 20 in
    // between.
    EXPECT_NEAR(previous.spacing, lwtest::width72(QStringLiteral("M"), font) - 2.0, kQt);

    // The baseline is the first line's, also when the frame cuts the text, and measuring
    // leaves the frame as it was.
    reused.getContainer()->setSize(QSizeF(20.0, 5.0));
    EXPECT_DOUBLE_EQ(reused.GetBaseLineOffset(), previous.baseline);
    EXPECT_EQ(reused.getContainer()->size(), QSizeF(20.0, 5.0));
}

TEST(CDDTextTest, JustificationFindsTheKernThatFillsTheWidth)
{
    const QFont font = lwtest::dejaVu(12.0);
    for (const QString &characters :
         {QStringLiteral("AB"), QStringLiteral("Justify"), QStringLiteral("a b c d")}) {
        CDDText text;
        styled(text, characters, font);
        const double natural = text.getContSizeX();
        // The extra 30 is shared by the gaps between characters: "AB" has one gap and needs a kern
        // of 30, the strings of seven characters have six and need 5 each.
        const double target = natural + 30.0;
        // This is more than a query: the kern found is also written into the contents, which is
        // why the next measurement already gives the target width.
        const double kern = text.getCharacterSpacingForJustifyAligment(target);
        EXPECT_GT(kern, 0.0) << characters;
        EXPECT_NEAR(text.getContSizeX(), target, 0.1 + kQt) << characters;
        // The kern sits on every character but the last.
        const qsizetype n = characters.size();
        EXPECT_NEAR(attributeAt(text, Attr::Kern, n - 2).toDouble(), kern, 1e-9);
        EXPECT_FALSE(attributeAt(text, Attr::Kern, n - 1).isValid());
        // Two characters have one gap; their steps halve the difference until it fits.
        EXPECT_NEAR(kern, 30.0 / double(n - 1), 0.1 + kQt);
        // A kern of 0 takes the justification back, so the natural width can be measured again.
        text.SetJustifiedSpacingCharacter(0.0f);
        EXPECT_NEAR(text.getContSizeX(), natural, kQt);
    }
    CDDText one;
    // A single character has no gap to widen, so no kern could reach 200 and the answer is 0.
    styled(one, QStringLiteral("I"), font);
    EXPECT_EQ(one.getCharacterSpacingForJustifyAligment(200.0), 0.0);
    CDDText wide;
    styled(wide, QStringLiteral("Too wide for it"), font);
    EXPECT_EQ(wide.getCharacterSpacingForJustifyAligment(10.0), 0.0) << "a negative kern";
    CDDText empty;
    EXPECT_EQ(empty.getCharacterSpacingForJustifyAligment(10.0), 0.0);
}

TEST(CDDTextTest, TheColourCacheFollowsEveryChange)
{
    CDDText text;
    const CDDColor *cache = text.getTextColor();
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->sameAs(CDDColor(0, 0, 0, 1)));

    text.setTextColor(CDDColor(0, 0.5f, 0, 1));
    EXPECT_EQ(text.getTextColor(), cache) << "one cache, refilled by every query";
    // The pointer fetched at the start shows the new colour because the query just above refilled
    // it. A caller that needs a colour beyond the next query must copy it.
    EXPECT_TRUE(cache->sameAs(CDDColor(0, 0.5f, 0, 1))) << "the default text's colour";

    styled(text, QStringLiteral("red"));
    text.setTextColor(CDDColor(1, 0, 0, 1));
    EXPECT_TRUE(text.getTextColor()->sameAs(CDDColor(1, 0, 0, 1)));
    AttributedString plain(QStringLiteral("none"));
    text.setAttributedString(plain);
    // These characters carry no foreground colour at all. The answer is then the fixed default
    // colour and not the red still held from the query before.
    EXPECT_TRUE(text.getTextColor()->sameAs(CDDText::defaultTextColor()));

    // Every change that reaches the storage counts, so owners see when their caches are stale.
    const quint64 before = text.textStorage()->changeCount();
    text.setString(CDDString(QStringLiteral("none")));
    EXPECT_EQ(text.textStorage()->changeCount(), before) << "the same characters";
    text.outline();
    // Only growth is promised, not by how much: a change may count more than once, so owners
    // should compare for difference and not calculate with the count.
    EXPECT_GT(text.textStorage()->changeCount(), before);
}

TEST(CDDTextTest, ParagraphsOfARange)
{
    CDDText text;
    // Nine characters: "ab\n" at 0 to 2, "cd\r\n" at 3 to 6, "ef" at 7 and 8. A paragraph includes
    // its line break, and \r\n is one break, not two.
    styled(text, QStringLiteral("ab\ncd\r\nef"));
    struct Case {
        RangeText asked;
        QList<RangeText> paragraphs;
    };
    // {1, 4} reaches from "b" to "d" and touches two paragraphs, while {2, 1} holds just the first
    // line break and stays in the first. A location beyond the end, such as 40, falls back to the
    // last paragraph.
    const QList<Case> cases = {
        {{0, 0}, {{0, 3}}},
        {{4, 0}, {{3, 4}}},
        {{1, 4}, {{0, 3}, {3, 4}}},
        {{2, 1}, {{0, 3}}},
        {{0, 9}, {{0, 3}, {3, 4}, {7, 2}}},
        {{9, 0}, {{7, 2}}}, // the caret at the end: the last paragraph
        {{40, 2}, {{7, 2}}},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(text.paragraphsRangeForRange(k.asked), k.paragraphs) << k.asked.location;
    }
    const QList<AttributedString> paragraphs = text.paragraphsForRange({1, 4});
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[1].text(), QStringLiteral("cd\r\n"));
}

TEST(CDDTextTest, AttributesGoOverToAnotherStringFieldByField)
{
    CDDText text;
    const QFont body = lwtest::dejaVu(10);
    const QFont field = lwtest::dejaVu(16, QStringLiteral("DejaVu Serif"));
    AttributedString source(QStringLiteral("Dear "), lwtest::fontAttributes(body));
    AttributedString::Attributes fieldAttributes = lwtest::fontAttributes(field);
    // The tag marks a run as belonging to field 3. It is the key by which styles are matched
    // between the two strings; the characters themselves ("NAME", "Ann") play no part.
    fieldAttributes.insert(Attr::TextTag, QVariant::fromValue(lw::TextTagValue(3)));
    source.append(QStringLiteral("NAME"), fieldAttributes);
    text.setAttributedString(source);

    ParagraphStyle centred;
    centred.alignment = ParagraphStyle::Center;
    AttributedString target(QStringLiteral("Hi "),
                            {{Attr::Paragraph, QVariant::fromValue(centred)}});
    AttributedString::Attributes targetField;
    targetField.insert(Attr::TextTag, QVariant::fromValue(lw::TextTagValue(3)));
    target.append(QStringLiteral("Ann"), targetField);
    AttributedString::Attributes otherField;
    otherField.insert(Attr::TextTag, QVariant::fromValue(lw::TextTagValue(9)));
    target.append(QStringLiteral("!"), otherField);

    // The target's runs start at 0, 3 and 6. "Ann" carries tag 3 and gets the serif font of
    // "NAME"; "Hi " has no tag and "!" has the unmatched tag 9, so both get the body font of "Dear
    // ".
    text.copyAttributesToString(&target);
    EXPECT_EQ(target.attribute(Attr::Font, 0).value<QFont>(), body);
    EXPECT_EQ(target.attribute(Attr::Font, 3).value<QFont>(), field);
    EXPECT_EQ(target.attribute(Attr::Font, 6).value<QFont>(), body) << "unknown field: default";
    EXPECT_FALSE(target.attribute(Attr::Paragraph, 0).isValid()) << "paragraph styles removed";

    // With fields only, the default is the first kept set without its field.
    CDDText fieldsOnly;
    fieldsOnly.setAttributedString(AttributedString(QStringLiteral("X"), fieldAttributes));
    AttributedString plain(QStringLiteral("plain"));
    fieldsOnly.copyAttributesToString(&plain);
    // Comparing the whole set also proves that the tag stayed behind: plain characters must not
    // turn into a field by taking over its style.
    EXPECT_EQ(plain.attributesAt(0), lwtest::fontAttributes(field));
    fieldsOnly.copyAttributesToString(nullptr); // logged, no crash
}

TEST(CDDTextTest, NewTextsFromOthers)
{
    CDDText street;
    styled(street, QStringLiteral("Main Street "), lwtest::dejaVu(9));
    const auto appended =
        CDDText::createTextByAppendingString(CDDString(QStringLiteral("Street")), street, true);
    // "Street" already occurs in the text and is not added a second time, whereas "12" below is
    // new and goes to the end.
    EXPECT_EQ(appended->getString().getData(), QStringLiteral("Main Street "));
    const auto forced =
        CDDText::createTextByAppendingString(CDDString(QStringLiteral("12")), street, true);
    EXPECT_EQ(forced->getString().getData(), QStringLiteral("Main Street 12"));
    EXPECT_EQ(forced->GetFont(nullptr), lwtest::dejaVu(9));

    CDDText number;
    styled(number, QStringLiteral("12"));
    EXPECT_EQ(CDDText::createTextWihLinkedText(street, number, true)->getString().getData(),
              QStringLiteral("Main Street 12"));
    const auto reversed = CDDText::createTextWihLinkedText(street, number, false);
    // The flag decides which text comes first, and no blank is put between them: the one in "Main
    // Street 12" comes from the street itself.
    EXPECT_EQ(reversed->getString().getData(), QStringLiteral("12Main Street "));
    EXPECT_TRUE(reversed->getAttributedString().attributesAt(0).isEmpty());

    CDDText copy;
    copy.copy(&street);
    EXPECT_EQ(copy.getAttributedString(), street.getAttributedString());
    EXPECT_EQ(copy.defaultText(), street.defaultText());
    copy.setDefText(CDDString(QStringLiteral("Wg")));
    EXPECT_EQ(copy.defaultText().text(), QStringLiteral("Wg"));
    // setDefText exchanges the characters only. Position 1 is the second of the two new
    // characters, so the old style has to stretch over the longer text.
    EXPECT_EQ(copy.defaultText().attributesAt(1), street.defaultText().attributesAt(0));
}

TEST(CDDTextTest, TheDefaultFontComesFromTheSettings)
{
    CDDText text;
    text.SetDefaultFont();
    EXPECT_EQ(text.GetFont(nullptr)->pointSizeF(), 10.0);

    const QFont stored = lwtest::dejaVu(15, QStringLiteral("DejaVu Sans Mono"));
    lw::UserDefaults::shared().setData(QStringLiteral("FTDefaultFont"),
                                       lw::KeyedArchiveCodec::encodeFont(stored));
    text.SetDefaultFont();
    // The settings are shared by the whole process, so the key must go before other tests run. The
    // text keeps its font, having read it when SetDefaultFont was called.
    lw::UserDefaults::shared().remove(QStringLiteral("FTDefaultFont"));
    EXPECT_EQ(text.GetFont(nullptr)->family(), stored.family());
    EXPECT_EQ(text.GetFont(nullptr)->pointSizeF(), 15.0);
}

TEST(CDDTextTest, TheSharedEditorIsTheContentsDelegate)
{
    CDDText text;
    // All texts report to one editor, so a notice says which storage changed only through its
    // argument.
    EXPECT_EQ(text.textStorage()->delegate(), CDDText::sharedEditor());
    EXPECT_EQ(CDDText::sharedEditor(), CDDText::sharedEditor());
    EXPECT_EQ(CDDText::sharedEditor()->frame(), QRectF(0, 0, 100, 100));

    int notices = 0;
    lw::CCFieldEditor::hooks().textStorageDidProcessEditing = [&](lw::TextStorage &storage) {
        EXPECT_EQ(&storage, text.textStorage());
        ++notices;
    };
    styled(text, QStringLiteral("x"));
    text.setTextColor(CDDColor(1, 0, 0, 1));
    // The hook outlives this test but refers to its local variables. It must be cleared before
    // they go out of scope, or the next edit of another text would call into them.
    lw::CCFieldEditor::hooks().textStorageDidProcessEditing = {};
    // The two batches are the setString in styled and the colour change. The SetFont in styled
    // meets an empty text and touches only the default text, which sends no notice.
    EXPECT_EQ(notices, 2) << "one notice per batch";
}

TEST(CDDTextTest, SettingAlignedCharactersEndsLikeSettingThemThenAligning)
{
    // A merge writes each field in the attributes it had and then aligns it; where those
    // attributes already hold the alignment's plain style nothing more is set. The contents
    // and the default text must end the same as the two steps give, from any starting state.
    struct Case {
        const char *name;
        QString before;
        int alignmentBefore;
        float spacingAfter; // a paragraph style other than the plain one
        QString after;
        int alignment;
    };
    // "same alignment" can do without the second step. "spaced paragraph" keeps its alignment too,
    // but its style holds a spacing of 6 and so is not the plain one.
    const QList<Case> cases = {
        {"same alignment", QStringLiteral("Springfield"), 0, 0.0f, QStringLiteral("IL"), 0},
        {"new alignment", QStringLiteral("Springfield"), 0, 0.0f, QStringLiteral("IL"), 2},
        {"centred to left", QStringLiteral("Springfield"), 1, 0.0f, QStringLiteral("IL"), 0},
        {"spaced paragraph", QStringLiteral("Springfield"), 2, 6.0f, QStringLiteral("IL"), 2},
        {"two paragraphs", QStringLiteral("one"), 2, 0.0f, QStringLiteral("a\nb"), 2},
        {"to empty", QStringLiteral("Springfield"), 1, 0.0f, QString(), 1},
        {"from empty", QString(), 1, 0.0f, QStringLiteral("IL"), 1},
        {"from empty spaced", QString(), 0, 4.0f, QStringLiteral("IL"), 0},
    };
    // The alignment goes first because changing it afterwards would clear the spacing. A spacing
    // of 0 is not set at all, so the paragraph style stays just as SetAlignment left it.
    const auto start = [](CDDText &text, const Case &k) {
        styled(text, k.before);
        text.SetAlignment(k.alignmentBefore);
        if (k.spacingAfter != 0.0f) {
            text.SetSpacingAfterParagraph(k.spacingAfter);
        }
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        CDDText twoSteps;
        start(twoSteps, k);
        // Taken before the characters change, so that both ways start from the same style. For an
        // empty text these attributes come from the default text.
        const AttributedString::Attributes attributes = twoSteps.GetFontAttr(nullptr);
        twoSteps.setString(CDDString(k.after), &attributes);
        twoSteps.SetAlignment(k.alignment);

        CDDText oneStep;
        start(oneStep, k);
        oneStep.setStringAligned(CDDString(k.after), oneStep.GetFontAttr(nullptr), k.alignment);

        EXPECT_EQ(oneStep.getAttributedString(), twoSteps.getAttributedString());
        // In the "to empty" case both contents are empty and equal anyway, so only the default
        // text can show a difference in style.
        EXPECT_EQ(oneStep.defaultText(), twoSteps.defaultText());
        EXPECT_EQ(oneStep.GetAlignment(), twoSteps.GetAlignment());
        EXPECT_EQ(oneStep.getContSize(), twoSteps.getContSize());
    }
}
