// The default box and text styles: their defaults, the operations that style objects answer
// differently from the base, and their records under their owner's fixed keys.
#include "CDDArchive.h"
#include "CFTDefComponentBox.h"
#include "CFTDefComponentText.h"
#include "FTModelSettings.h"
#include "KeyedArchiveCodec.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <functional>

using lw::CDDArchive;
using lw::CDDColor;
using lw::CFTDefComponentBox;
using lw::CFTDefComponentText;
using lw::PropertyList;

namespace {

const CDDColor kBlack(0, 0, 0, 1);
const CDDColor kWhite(1, 1, 1, 1);

bool sameColor(const CDDColor *a, const CDDColor &b)
{
    return a && a->sameAs(b);
}

CDDArchive writtenDefaultStyle(lw::CFTComponent &style)
{
    CDDArchive archive(true, lw::kPackageTypeInline, lw::CDDString());
    EXPECT_TRUE(style.Serialize(archive, nullptr));
    return archive;
}

CDDArchive reader(const PropertyList &record)
{
    CDDArchive archive(false, lw::kPackageTypeInline, lw::CDDString());
    EXPECT_TRUE(archive.fromXml(record.toXml()));
    return archive;
}

QColor textColorOf(const CFTDefComponentText &style)
{
    return style.stylePlaceholder()
        .attributesAt(0)
        .value(lw::TextAttribute::ForegroundColor)
        .value<QColor>();
}

} // namespace

TEST(DefaultBoxStyleTest, NewStyleAndItsRecord)
{
    CFTDefComponentBox box;
    EXPECT_EQ(box.getClassID(), 0);
    EXPECT_EQ(box.GetNSBoundRect(), QRectF());
    EXPECT_TRUE(box.canFill());
    EXPECT_TRUE(box.canStrok());
    EXPECT_EQ(box.supportedFillingType(), std::set<lw::fillType>{0});
    EXPECT_TRUE(box.IsFilled());
    EXPECT_FALSE(box.IsStroked());
    EXPECT_TRUE(sameColor(box.GetFillColor(), CDDColor(0, 0, 0, 0.5f)));
    EXPECT_TRUE(sameColor(box.GetFirstGradientFillColor(), kBlack));
    EXPECT_TRUE(sameColor(box.GetSecondGradientFillColor(), kWhite));
    EXPECT_TRUE(sameColor(box.GetStrokeColor(), kBlack));
    EXPECT_EQ(box.GetStrokeWidth(), 1.0f);
    EXPECT_EQ(box.GetLineStyle(), 0);

    const CDDArchive record = writtenDefaultStyle(box);
    const PropertyList dict = record.dictionary();
    EXPECT_EQ(dict.keys(),
              QStringList({QStringLiteral("Fill Background"), QStringLiteral("Stroke"),
                           QStringLiteral("Outline Color"), QStringLiteral("Pen Width"),
                           QStringLiteral("Color"), QStringLiteral("Gradient First Color"),
                           QStringLiteral("Gradient Second Color")}));
    EXPECT_EQ(dict.value(QStringLiteral("Fill Background")).toString(), QStringLiteral("YES"));
    EXPECT_EQ(dict.value(QStringLiteral("Stroke")).toString(), QStringLiteral("NO"));
    EXPECT_EQ(dict.value(QStringLiteral("Pen Width")).toString(), QStringLiteral("1.00,0"));
    EXPECT_FALSE(record.contains(lw::key_ClassID));
}

TEST(DefaultBoxStyleTest, OutlineSettersTurnTheStrokeOn)
{
    const CDDColor red(1, 0, 0, 1);
    const std::pair<const char *, std::function<void(CFTDefComponentBox &)>> cases[] = {
        {"outline colour", [&red](CFTDefComponentBox &b) { b.SetStrokeColor(&red); }},
        {"line width", [](CFTDefComponentBox &b) { b.SetLineWidth(2); }},
        {"line style", [](CFTDefComponentBox &b) { b.SetLineStyle(5); }},
    };
    for (const auto &[what, set] : cases) {
        CFTDefComponentBox box;
        set(box);
        EXPECT_TRUE(box.IsStroked()) << what;
    }
}

TEST(DefaultBoxStyleTest, RecordRoundTripsAndMissingKeysKeepFields)
{
    CFTDefComponentBox box;
    const CDDColor red(1, 0, 0, 1);
    const CDDColor green(0, 1, 0, 0.25f);
    box.SetStrokeColor(&red);
    box.SetLineWidth(2.5);
    box.SetLineStyle(7);
    box.SetFilled(false);
    box.SetFillColor(&green);
    const CDDColor blue(0, 0, 1, 1);
    box.SetSecondGradientFillColor(&blue);

    CFTDefComponentBox read;
    EXPECT_TRUE(read.Serialize(reader(writtenDefaultStyle(box).dictionary()), nullptr));
    EXPECT_TRUE(read.IsStroked());
    EXPECT_TRUE(sameColor(read.GetStrokeColor(), red));
    EXPECT_EQ(read.GetStrokeWidth(), 2.5f);
    EXPECT_EQ(read.GetLineStyle(), 7);
    EXPECT_FALSE(read.IsFilled());
    EXPECT_TRUE(sameColor(read.GetFillColor(), green));
    EXPECT_TRUE(sameColor(read.GetFirstGradientFillColor(), *box.GetFirstGradientFillColor()));
    EXPECT_TRUE(sameColor(read.GetSecondGradientFillColor(), blue));
    EXPECT_EQ(writtenDefaultStyle(read).dictionary(), writtenDefaultStyle(box).dictionary());

    PropertyList partial = PropertyList::dictionary();
    partial.insert(QStringLiteral("Stroke"), PropertyList::string(QStringLiteral("YES")));
    partial.insert(QStringLiteral("Pen Width"), PropertyList::string(QStringLiteral("garbage")));
    CFTDefComponentBox fresh;
    EXPECT_TRUE(fresh.Serialize(reader(partial), nullptr));
    EXPECT_TRUE(fresh.IsStroked());
    EXPECT_EQ(fresh.GetStrokeWidth(), 1.0f);
    EXPECT_TRUE(fresh.IsFilled());
    EXPECT_TRUE(sameColor(fresh.GetFillColor(), CDDColor(0, 0, 0, 0.5f)));
}

TEST(DefaultTextStyleTest, InitGivesTheDefaults)
{
    CFTDefComponentText text;
    const CDDColor red(1, 0, 0, 1);
    text.SetFilled(true);
    text.SetFillColor(&red);
    text.SetTextColor(&red);
    text.SetShadow(true);
    text.SetAlignment(lw::textAlignmentRight);
    text.SetFont(QFont(QStringLiteral("DejaVu Serif"), 30));
    text.Init();

    EXPECT_FALSE(text.IsFilled());
    EXPECT_TRUE(sameColor(text.GetFillColor(), kBlack));
    EXPECT_TRUE(sameColor(text.GetTextColor(), kBlack));
    EXPECT_FALSE(text.HasShadow());
    EXPECT_EQ(text.GetAlignment(), 0);
    bool mixed = true;
    const std::optional<QFont> font = text.GetFont(&mixed);
    ASSERT_TRUE(font);
    EXPECT_FALSE(mixed);
    EXPECT_EQ(*font, lw::FTModelSettings::defaultFont());
    EXPECT_EQ(font->pointSizeF(), 10.0);
    EXPECT_EQ(textColorOf(text), QColor(0, 0, 0));
    EXPECT_EQ(text.GetFillingType(), 0);
    EXPECT_EQ(text.supportedFillingType(), std::set<lw::fillType>{0});
    EXPECT_TRUE(text.canFill());
    EXPECT_FALSE(text.isFieldEditor());
}

TEST(DefaultTextStyleTest, TheStoredDefaultFontWins)
{
    const QFont stored(QStringLiteral("DejaVu Sans Mono"), 14);
    lw::UserDefaults::shared().setData(QStringLiteral("FTDefaultFont"),
                                       lw::KeyedArchiveCodec::encodeFont(stored));
    CFTDefComponentText text;
    const std::optional<QFont> font = text.GetFont(nullptr);
    lw::UserDefaults::shared().remove(QStringLiteral("FTDefaultFont"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), stored.family());
    EXPECT_EQ(font->pointSizeF(), 14.0);
}

TEST(DefaultTextStyleTest, OpacityAndTextColourStayApart)
{
    CFTDefComponentText text;
    text.SetOpacity(0.5f);
    // Colours hold 16 bits per component.
    EXPECT_NEAR(text.GetOpacity(), 0.5, 1e-4);
    EXPECT_NEAR(text.GetFillColor()->getOpacity(), 0.5, 1e-4);
    EXPECT_FLOAT_EQ(text.GetTextColor()->getOpacity(), 1.0f);

    const CDDColor blue(0, 0, 1, 1);
    text.SetTextColor(&blue);
    EXPECT_TRUE(sameColor(text.GetTextColor(), blue));
    EXPECT_EQ(textColorOf(text), QColor(0, 0, 0)) << "the text keeps its colour";
}

TEST(DefaultTextStyleTest, FontOperationsReachTheText)
{
    CFTDefComponentText text;
    text.SetFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    text.SetFontSize(20);
    EXPECT_EQ(text.GetFont(nullptr)->pointSizeF(), 20.0);
    text.ChangeFontSize(-4);
    EXPECT_EQ(text.GetFont(nullptr)->pointSizeF(), 16.0);
    text.ChangeFontSize(-100); // would leave no size: ignored
    EXPECT_EQ(text.GetFont(nullptr)->pointSizeF(), 16.0);
    EXPECT_TRUE(text.IsEqualFont(*text.GetFont(nullptr)));
    EXPECT_FALSE(text.IsEqualFont(QFont(QStringLiteral("DejaVu Serif"), 16)));

    const auto kern = [&text] {
        return text.GetFontAttr(nullptr).value(lw::TextAttribute::Kern).toDouble();
    };
    text.SetSpacingCharacter(1.5f);
    EXPECT_DOUBLE_EQ(kern(), 1.5);
    text.loosenKerning();
    text.loosenKerning();
    text.tightenKerning();
    EXPECT_NEAR(kern(), 1.6, 1e-9);

    text.setBaseline(2.0f);
    text.changeBaseline(-0.5);
    EXPECT_DOUBLE_EQ(text.GetFontAttr(nullptr).value(lw::TextAttribute::BaselineOffset).toDouble(),
                     1.5);
    EXPECT_TRUE(text.IsEqualFontAttr(text.GetFontAttr(nullptr)));
}

TEST(DefaultTextStyleTest, RecordRoundTripsWithoutWritingAFont)
{
    CFTDefComponentText text;
    const CDDColor red(1, 0, 0, 1);
    const CDDColor green(0, 0.6f, 0, 1); // 153 of 255: exact in the RTF colour table
    text.SetFilled(true);
    text.SetFillColor(&red);
    text.SetTextColor(&green);
    text.setTextColorOfText(green);
    text.SetShadow(true);
    text.SetAlignment(lw::textAlignmentCenter);
    text.SetFont(QFont(QStringLiteral("DejaVu Serif"), 18));

    const CDDArchive record = writtenDefaultStyle(text);
    const PropertyList dict = record.dictionary();
    EXPECT_FALSE(dict.contains(QStringLiteral("Font")));
    EXPECT_EQ(dict.value(QStringLiteral("Horizontal Alignment")).toString(), QStringLiteral("1"));
    for (const char *key :
         {"Fill Background", "Background Color", "Color", "Shadow", "Text Color"}) {
        EXPECT_TRUE(dict.contains(QString::fromLatin1(key))) << key;
    }

    CFTDefComponentText read;
    EXPECT_TRUE(read.Serialize(reader(dict), nullptr));
    EXPECT_TRUE(read.IsFilled());
    EXPECT_TRUE(sameColor(read.GetFillColor(), red));
    EXPECT_TRUE(sameColor(read.GetTextColor(), green));
    EXPECT_TRUE(read.HasShadow());
    EXPECT_EQ(read.GetAlignment(), lw::textAlignmentCenter);
    const std::optional<QFont> font = read.GetFont(nullptr);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font->pointSizeF(), 18.0);
    EXPECT_EQ(textColorOf(read).rgba(), green.getData().rgba());
}

TEST(DefaultTextStyleTest, OlderRecordsGiveFontAndTextColourFromTheirOwnKeys)
{
    CDDArchive older(true, lw::kPackageTypeInline, lw::CDDString());
    older.SetData(lw::key_Color, CDDColor(0, 0, 1, 1));
    older.SetData(lw::key_Font, QFont(QStringLiteral("DejaVu Sans Mono"), 9));

    CFTDefComponentText read;
    EXPECT_TRUE(read.Serialize(reader(older.dictionary()), nullptr));
    EXPECT_TRUE(sameColor(read.GetTextColor(), CDDColor(0, 0, 1, 1)));
    EXPECT_EQ(textColorOf(read), QColor(0, 0, 255));
    const std::optional<QFont> font = read.GetFont(nullptr);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(font->pointSizeF(), 9.0);

    // A font that is not font data leaves the font as it was.
    CDDArchive bad(true, lw::kPackageTypeInline, lw::CDDString());
    bad.SetData(lw::key_Font, QStringLiteral("Helvetica"));
    CFTDefComponentText other;
    const QFont before = *other.GetFont(nullptr);
    EXPECT_TRUE(other.Serialize(reader(bad.dictionary()), nullptr));
    EXPECT_EQ(*other.GetFont(nullptr), before);
}
