// RtfCodec: round trips of every attribute RTF can carry, hand-written RTF as the platform and
// other writers produce it, code pages and Unicode escapes, damaged input, and the RTFD entry
// points.
#include "RtfCodec.h"
#include "AttributedStringPrinter.h"
#include "KeyedArchiveCodec.h"
#include "PostScriptFontName.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace rtf = lw::RtfCodec;
using lw::AttributedString;
using lw::ParagraphStyle;
using lw::PostScriptFontName;
namespace attr = lw::TextAttribute;

namespace {

using AttributesRtfCodec = AttributedString::Attributes;
using Tab = ParagraphStyle::TabStop;

QFont fontRtfCodec(const QString &family, double size, int weight = QFont::Normal, bool italic = false)
{
    return PostScriptFontName::makeFont(family, size, weight, italic);
}

// Fonts the platform names, as we read them.
QFont helvetica(int weight = QFont::Normal)
{
    return PostScriptFontName::toFont(
        weight == QFont::Bold ? QStringLiteral("Helvetica-Bold") : QStringLiteral("Helvetica"), 12);
}

// Every character and paragraph property that RTF carries, with values RTF holds exactly
// (twips, half points, 8-bit colours).
AttributedString everything()
{
    const QFont sans = fontRtfCodec(QStringLiteral("DejaVu Sans"), 12);
    ParagraphStyle first;
    first.alignment = ParagraphStyle::Center;
    first.tabStops = {{28, Tab::LeftTab, {}},
                      {100, Tab::RightTab, {}},
                      {150.5, Tab::CenterTab, {}},
                      {200, Tab::DecimalTab, {}}};
    first.headIndent = 10;
    first.firstLineHeadIndent = 20;
    first.tailIndent = -15;
    first.paragraphSpacingBefore = 3;
    first.paragraphSpacing = 6;
    first.lineHeightMultiple = 1.25;
    first.lineSpacing = 2;
    first.minimumLineHeight = 11;
    first.maximumLineHeight = 30;
    ParagraphStyle second;
    second.alignment = ParagraphStyle::Justified;
    second.tabStops.clear();
    ParagraphStyle third; // the platform default: natural, twelve tab stops
    ParagraphStyle right;
    right.alignment = ParagraphStyle::Right;
    ParagraphStyle left;
    left.alignment = ParagraphStyle::Left;

    AttributedString s;
    auto add = [&](const QString &text, AttributesRtfCodec a) {
        if (!a.contains(attr::Font)) {
            a.insert(attr::Font, sans);
        }
        s.append(text, a);
    };
    add(QStringLiteral("Plain é€ {brace} \\back\tTab\n"),
        {{attr::ForegroundColor, QColor(200, 0, 0)}});
    add(QStringLiteral("bold serif"),
        {{attr::Font, fontRtfCodec(QStringLiteral("DejaVu Serif"), 13.5, QFont::Bold, true)},
         {attr::Kern, 0.5},
         {attr::BaselineOffset, 2.5},
         {attr::Underline, 1}});
    add(QStringLiteral(" thick"),
        {{attr::Underline, 2}, {attr::BaselineOffset, -1.5}, {attr::Kern, -0.25}});
    add(QStringLiteral(" double"), {{attr::Underline, 9}, {attr::Strikethrough, 1}});
    add(QStringLiteral(" outlined"),
        {{attr::StrokeWidth, 3.0}, {attr::StrokeColor, QColor(0, 0, 255)}});
    add(QStringLiteral(" filled"),
        {{attr::StrokeWidth, -2.0}, {attr::BackgroundColor, QColor(255, 255, 0)}});
    add(QStringLiteral("up"), {{attr::Superscript, 1}});
    add(QStringLiteral("down\n"), {{attr::Superscript, -1}});
    add(QStringLiteral("αβγ \U0001F600\u2028next\r\u0001 mono"),
        {{attr::Font, fontRtfCodec(QStringLiteral("DejaVu Sans Mono"), 9, QFont::Light)}});
    add(QStringLiteral("\nright\nleft\nnone"), {});

    const qsizetype p1 = s.text().indexOf(u'\n') + 1;
    const qsizetype p2 = s.text().indexOf(u'\n', p1) + 1;
    const qsizetype p3 = s.text().indexOf(u'\n', p2) + 1;
    const qsizetype p4 = s.text().indexOf(u'\n', p3) + 1;
    const qsizetype p5 = s.text().indexOf(u'\n', p4) + 1;
    s.addAttribute({0, p1}, attr::Paragraph, QVariant::fromValue(first));
    s.addAttribute({p1, p2 - p1}, attr::Paragraph, QVariant::fromValue(second));
    s.addAttribute({p2, p3 - p2}, attr::Paragraph, QVariant::fromValue(third));
    s.addAttribute({p3, p4 - p3}, attr::Paragraph, QVariant::fromValue(right));
    s.addAttribute({p4, p5 - p4}, attr::Paragraph, QVariant::fromValue(left));
    return s;
}

TEST(RtfCodecTest, EveryRtfAttributeRoundTrips)
{
    const AttributedString s = everything();
    const QByteArray bytes = rtf::toRtf(s);
    // Plain 7-bit text: the writer escapes everything else.
    for (char c : bytes) {
        ASSERT_TRUE(uchar(c) < 0x80) << bytes.constData();
    }
    QString error;
    const std::optional<AttributedString> back = rtf::fromRtf(bytes, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, s) << bytes.constData();
    EXPECT_EQ(rtf::toRtf(*back), bytes);

    const std::optional<AttributedString> empty = rtf::fromRtf(rtf::toRtf(AttributedString()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(RtfCodecTest, ReadsRtfAsThePlatformWritesIt)
{
    const QByteArray cocoa = R"({\rtf1\ansi\ansicpg1252\cocoartf2639
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fswiss\fcharset0 Helvetica-Bold;}
{\colortbl;\red255\green255\blue255;\red251\green2\blue7;}
{\*\expandedcolortbl;;\cssrgb\c100000\c14913\c0;}
\paperw11900\paperh16840\margl1440\margr1440\vieww11520\viewh8400\viewkind0
\pard\tx566\tx1133\pardirnatural\qc\partightenfactor0

\f0\fs24 \cf0 Caf\'e9 
\f1\b \cf2 \expnd0\expndtw0\kerning0
bold\
\pard\pardirnatural\partightenfactor0
\cf2 \ul \ulc2 x\uc0\u8364 y}
)";
    QString error;
    const std::optional<AttributedString> s = rtf::fromRtf(cocoa, &error);
    ASSERT_TRUE(s) << error.toStdString();

    ParagraphStyle centred;
    centred.alignment = ParagraphStyle::Center;
    centred.tabStops = {{28.3, Tab::LeftTab, {}}, {56.65, Tab::LeftTab, {}}};
    const QColor red(251, 2, 7);
    AttributedString expected;
    expected.append(QStringLiteral("Café "),
                    {{attr::Font, helvetica()}, {attr::Paragraph, QVariant::fromValue(centred)}});
    expected.append(QStringLiteral("bold\n"), {{attr::Font, helvetica(QFont::Bold)},
                                               {attr::ForegroundColor, red},
                                               {attr::Paragraph, QVariant::fromValue(centred)}});
    expected.append(
        QStringLiteral("x€y"),
        {{attr::Font, helvetica(QFont::Bold)}, {attr::ForegroundColor, red}, {attr::Underline, 1}});
    EXPECT_EQ(*s, expected);
}

TEST(RtfCodecTest, CharactersCodePagesAndDestinations)
{
    struct Case {
        const char *body; // placed after "{\rtf1\ansi " and before "}"
        QString text;
    };
    const Case cases[] = {
        {R"(\uc1\u8364?x)", QStringLiteral("€x")},
        {R"(\uc2\u8364\'80\'80x)", QStringLiteral("€x")},
        {R"(\u8364?x)", QStringLiteral("€x")}, // one fallback character by default
        {R"({\uc0\u8364}?x)", QStringLiteral("€?x")},
        {R"(\uc0\u-10179\u-8704 !)", QStringLiteral("\U0001F600!")},
        {R"(\'93quoted\'94 \'80)", QStringLiteral("“quoted” €")},
        {R"(\ansicpg1251 \'c0\'e1)", QStringLiteral("Аб")},
        {R"(\mac \'8e\'a5)", QStringLiteral("é•")},
        {R"({\fonttbl\f0\fnil\fcharset128 HiraginoSans-W3;\f1\fnil\fcharset0 Helvetica;}\f0 \'82\'a0\f1 \'e9)",
         QStringLiteral("あé")},
        {R"(a\tab b\line c\~d\-e\_f\{\}\\)",
         QStringLiteral("a\tb\u2028c\u00A0d\u00ADe\u2011f{}\\")},
        {R"(\lquote x\rquote \ldblquote y\rdblquote \endash \emdash \bullet )",
         QStringLiteral("‘x’“y”–—•")},
        {R"({\*\unknown skipped {nested}}{\stylesheet{\s0 Normal;}}{\info{\title T}}shown)",
         QStringLiteral("shown")},
        {R"({\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}})", QStringLiteral("link")},
        {R"({{\NeXTGraphic pic.png \width40 \height40}\'ac}z)", QStringLiteral("\uFFFCz")},
        {R"({\pict\pngblip 89504e47}after)", QStringLiteral("after")},
        {R"(\bin4 {}}{after)", QStringLiteral("after")},
        {"one\\\ntwo\\par three\\\r\nfour", QStringLiteral("one\ntwo\nthree\nfour")},
        {"raw\r\nline breaks\tand tab", QStringLiteral("rawline breaks\tand tab")},
    };
    for (const Case &c : cases) {
        const QByteArray doc = QByteArray("{\\rtf1\\ansi ") + c.body + "}";
        QString error;
        const std::optional<AttributedString> s = rtf::fromRtf(doc, &error);
        ASSERT_TRUE(s) << c.body << ": " << error.toStdString();
        EXPECT_EQ(s->text(), c.text) << c.body;
    }
}

TEST(RtfCodecTest, FormattingIsScopedByGroupsAndPlain)
{
    const QByteArray doc = R"({\rtf1\ansi{\fonttbl\f0 Times New Roman;}
{\colortbl;\red0\green128\blue0;}
\f0\fs20 a{\b\i\cf1\up4 b}c\strike\expnd2 d\plain e\outl f\outl0\strike0 g\sub h\nosupersub\dn3 i}
)";
    const std::optional<AttributedString> s = rtf::fromRtf(doc);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text(), QStringLiteral("abcdefghi"));
    const QFont times = PostScriptFontName::toFont(QStringLiteral("Times New Roman"), 10);
    const QFont timesBoldItalic = [&] {
        QFont f = times;
        f.setWeight(QFont::Bold);
        f.setItalic(true);
        return f;
    }();
    auto at = [&](qsizetype i) { return s->attributesAt(i); };
    EXPECT_EQ(at(0), (AttributesRtfCodec{{attr::Font, times}}));
    EXPECT_EQ(at(1), (AttributesRtfCodec{{attr::Font, timesBoldItalic},
                                 {attr::ForegroundColor, QColor(0, 128, 0)},
                                 {attr::BaselineOffset, 2.0}}));
    EXPECT_EQ(at(2), at(0));
    EXPECT_EQ(at(3),
              (AttributesRtfCodec{{attr::Font, times}, {attr::Strikethrough, 1}, {attr::Kern, 0.5}}));
    // \plain goes back to the default font (the table's font 0) at 12 points.
    EXPECT_EQ(at(4), (AttributesRtfCodec{{attr::Font, PostScriptFontName::toFont(
                                                  QStringLiteral("Times New Roman"), 12)}}));
    EXPECT_EQ(at(5).value(attr::StrokeWidth), QVariant(3.0));
    EXPECT_FALSE(at(6).contains(attr::StrokeWidth));
    EXPECT_EQ(at(7).value(attr::Superscript), QVariant(-1));
    EXPECT_EQ(at(8).value(attr::BaselineOffset), QVariant(-1.5));
    EXPECT_FALSE(at(8).contains(attr::Superscript));
}

TEST(RtfCodecTest, DamagedRtfNeverCrashes)
{
    struct Case {
        const char *name;
        QByteArray data;
        std::optional<QString> text; // nullopt: an error is expected
    };
    QByteArray deep = "{\\rtf1 ";
    for (int i = 0; i < 300; ++i) {
        deep += '{';
    }
    deep += "x";
    const Case cases[] = {
        {"empty", QByteArray(), std::nullopt},
        {"plain text", QByteArray("hello"), std::nullopt},
        {"keyed archive", lw::KeyedArchiveCodec::encodeFont(fontRtfCodec(QStringLiteral("DejaVu Sans"), 9)),
         std::nullopt},
        {"too deep", deep, std::nullopt},
        {"never closed", QByteArray("{\\rtf1 abc{\\b def"), QStringLiteral("abcdef")},
        {"closed too often", QByteArray("{\\rtf1 a}}}}b"), QStringLiteral("a")},
        {"dangling escape", QByteArray("{\\rtf1 x\\"), QStringLiteral("x")},
        {"short hex", QByteArray("{\\rtf1 x\\'4"), QStringLiteral("x4")},
        {"bad hex", QByteArray("{\\rtf1 x\\'zz}"), QStringLiteral("xzz")},
        {"huge numbers", QByteArray("{\\rtf1 \\fs99999999999999\\u99999999999 \\sl-2147483648 x}"),
         std::nullopt /* checked below */},
        {"long word", QByteArray("{\\rtf1 \\") + QByteArray(100, 'a') + " x}", std::nullopt},
        {"unknown font and colour", QByteArray("{\\rtf1 \\f99\\cf99\\cb-4 x}"),
         QStringLiteral("x")},
        {"out-of-range colour", QByteArray("{\\rtf1{\\colortbl;\\red999\\green-1\\blue7;}\\cf1 x}"),
         QStringLiteral("x")},
        {"binary past the end", QByteArray("{\\rtf1 a\\bin999999 bcd}"), QStringLiteral("a")},
        {"fallback skip past end", QByteArray("{\\rtf1 \\uc9\\u65 ab"), QStringLiteral("A")},
    };
    for (const Case &c : cases) {
        QString error;
        const std::optional<AttributedString> s = rtf::fromRtf(c.data, &error);
        if (std::string(c.name) == "huge numbers" || std::string(c.name) == "long word") {
            ASSERT_TRUE(s) << c.name;
            EXPECT_TRUE(s->text().endsWith(u'x')) << c.name;
            continue;
        }
        if (c.text) {
            ASSERT_TRUE(s) << c.name << ": " << error.toStdString();
            EXPECT_EQ(s->text(), *c.text) << c.name;
        } else {
            EXPECT_FALSE(s) << c.name;
            EXPECT_FALSE(error.isEmpty()) << c.name;
        }
    }
    const std::optional<AttributedString> colours =
        rtf::fromRtf("{\\rtf1{\\colortbl;\\red999\\green-1\\blue7;}\\cf1 x}");
    EXPECT_EQ(colours->attributesAt(0).value(attr::ForegroundColor).value<QColor>(),
              QColor(255, 0, 7));

    // Random bytes after a valid start: any outcome but a crash or a hang.
    QRandomGenerator random(1234);
    const QByteArray alphabet = "{}\\'*;abcdefghijklmnopqrstuvwxyz0123456789- \n\x80\xff";
    for (int round = 0; round < 200; ++round) {
        QByteArray doc = "{\\rtf1 ";
        const int n = random.bounded(400);
        for (int i = 0; i < n; ++i) {
            doc += alphabet[random.bounded(int(alphabet.size()))];
        }
        (void)rtf::fromRtf(doc);
        (void)rtf::fromRtfd("rtfd\0\0\0\0" + doc);
    }
}

TEST(RtfCodecTest, RtfdBlocks)
{
    AttributedString s(QStringLiteral("Label text"),
                       {{attr::Font, fontRtfCodec(QStringLiteral("DejaVu Sans"), 12)}});
    s.addAttribute({0, 5}, attr::ForegroundColor, QColor(0, 0, 255));
    // We write plain RTF under the RTFD keys.
    EXPECT_EQ(rtf::toRtfd(s), rtf::toRtf(s));
    EXPECT_EQ(rtf::fromRtfd(rtf::toRtfd(s)), s);

    // The flattened container: a header and a file table, the RTF as one of its files.
    const QByteArray rtfBytes = rtf::toRtf(s);
    QByteArray container("rtfd\0\0\0\0\x03\0\0\0\x02\0\0\0", 16);
    container += QByteArray("\x07\0\0\0TXT.rtf", 11);
    container += QByteArray("\x01\0\0\0.", 5);
    container += rtfBytes;
    container += QByteArray("\0\x89PNG", 5);
    QString error;
    const std::optional<AttributedString> fromContainer = rtf::fromRtfd(container, &error);
    ASSERT_TRUE(fromContainer) << error.toStdString();
    EXPECT_EQ(*fromContainer, s);

    // Anything else fails, so that the document reader falls back to the keyed archive.
    EXPECT_FALSE(rtf::fromRtfd(QByteArray("rtfd\0\0\0\0\x01", 9), &error));
    EXPECT_FALSE(rtf::fromRtfd(lw::KeyedArchiveCodec::encodeAttributedString(s), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
