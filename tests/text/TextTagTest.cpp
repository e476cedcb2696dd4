// Merge-field tags and list markers: fields stay separate runs by identity and keep their tags
// through edits and style changes of the text, and through the archive; the list markers.
#include "CCTextList.h"
#include "CCTextTagAttribute.h"
#include "CDDArchive.h"
#include "CDDText.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

using lw::AttributedString;
using lw::CCTextList;
using lw::CCTextTagAttribute;
using lw::CDDText;
using lw::TextStorage;
namespace Attr = lw::TextAttribute;
using RangeTextTag = AttributedString::Range;

namespace {

AttributedString::Attributes fieldAttributes(const CCTextTagAttribute &tag)
{
    AttributedString::Attributes a = lwtest::fontAttributes();
    a.insert(Attr::TextTag, QVariant::fromValue(tag));
    return a;
}

// The runs that carry a field: their characters and tags, in order.
QList<std::pair<QString, int>> fields(const AttributedString &s)
{
    QList<std::pair<QString, int>> out;
    qsizetype pos = 0;
    for (const AttributedString::Run &run : s.runs()) {
        const QVariant tag = run.attributes.value(Attr::TextTag);
        if (lw::isTextTag(tag)) {
            out.append({s.text().mid(pos, run.length), lw::textTagOf(tag)});
        }
        pos += run.length;
    }
    return out;
}

using Fields = QList<std::pair<QString, int>>;

} // namespace

TEST(TextTagTest, TagAttributesAreFieldsByIdentity)
{
    const CCTextTagAttribute four = lw::textTagAttribute(4);
    const CCTextTagAttribute alsoFour = lw::textTagAttribute(4);
    EXPECT_EQ(four.tag(), 4);
    EXPECT_TRUE(four.isEqualTo(alsoFour)) << "equal tags";
    EXPECT_NE(four, alsoFour) << "but two fields";
    EXPECT_EQ(lw::description(four), QStringLiteral("4"));
    EXPECT_EQ(CCTextTagAttribute().tag(), 0);

    struct Case {
        QVariant key;
        int tag;
    };
    const QList<Case> cases = {
        {QVariant(17), 17},
        {QVariant(QStringLiteral("26")), 26},
        {QVariant(QStringLiteral(" 13 ")), 13},
        {QVariant(-5), -5},
        {QVariant(QStringLiteral("First Name")), 0},
        {QVariant(), 0},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(lw::textTagAttributeWithKey(k.key).tag(), k.tag) << k.key.toString();
    }
    EXPECT_FALSE(lw::isTextTag(QVariant(4)));
    EXPECT_EQ(lw::textTagOf(QVariant(4)), 0);
}

TEST(TextTagTest, FieldRunsSurviveEditsAroundThem)
{
    // "Dear " + First (17) + Last (17, a separate field) + ","
    AttributedString text(QStringLiteral("Dear "), lwtest::fontAttributes());
    text.append(QStringLiteral("First"), fieldAttributes(lw::textTagAttribute(17)));
    text.append(QStringLiteral("Last"), fieldAttributes(lw::textTagAttribute(17)));
    text.append(QStringLiteral(","), lwtest::fontAttributes());
    TextStorage storage(text);
    EXPECT_EQ(fields(storage.attributedString()),
              (Fields{{QStringLiteral("First"), 17}, {QStringLiteral("Last"), 17}}))
        << "equal tags, separate fields";

    storage.replaceCharacters({0, 5}, QStringLiteral("Hello "));
    storage.replaceCharacters({storage.length(), 0}, QStringLiteral(" welcome"));
    EXPECT_EQ(fields(storage.attributedString()),
              (Fields{{QStringLiteral("First"), 17}, {QStringLiteral("Last"), 17}}));
    EXPECT_EQ(storage.string(), QStringLiteral("Hello FirstLast, welcome"));

    // Typing inside a field extends it; deleting part of it keeps the rest a field.
    storage.replaceCharacters({8, 0}, QStringLiteral("rr"));
    storage.replaceCharacters({15, 2}, QString());
    EXPECT_EQ(fields(storage.attributedString()),
              (Fields{{QStringLiteral("Firrrst"), 17}, {QStringLiteral("La"), 17}}));
    storage.replaceCharacters({13, 2}, QString());
    EXPECT_EQ(fields(storage.attributedString()), (Fields{{QStringLiteral("Firrrst"), 17}}));
}

TEST(TextTagTest, StyleChangesOfTheTextKeepTheFields)
{
    CDDText text;
    AttributedString source(QStringLiteral("To "), lwtest::fontAttributes());
    source.append(QStringLiteral("Name"), fieldAttributes(lw::textTagAttribute(3)));
    source.append(QStringLiteral("City"), fieldAttributes(lw::textTagAttribute(3)));
    text.setAttributedString(source);
    const Fields expected{{QStringLiteral("Name"), 3}, {QStringLiteral("City"), 3}};

    text.SetFontSize(20.0);
    text.setBold(true);
    text.setTextColor(lw::CDDColor(0, 0, 1, 1));
    text.loosenKerning();
    text.changeBaseline(1.0);
    text.outline();
    text.SetAlignment(1);
    text.SetSpacingAfterParagraph(3.0f);
    EXPECT_EQ(fields(text.getAttributedString()), expected);
    EXPECT_EQ(text.getAttributedString().attribute(Attr::Font, 8).value<QFont>().pointSizeF(),
              20.0);
}

TEST(TextTagTest, FieldsAndSharedListsComeBackFromTheArchive)
{
    CDDText text;
    const CCTextList list(CCTextList::Numbered);
    AttributedString::Attributes marker = lwtest::fontAttributes();
    marker.insert(Attr::TextList, QVariant::fromValue(list));
    AttributedString source(lw::bulletMarkerForLineNumber(list, 0), marker);
    source.append(QStringLiteral("Name"), fieldAttributes(lw::textTagAttribute(17)));
    source.append(QStringLiteral("\n"), lwtest::fontAttributes());
    source.append(lw::bulletMarkerForLineNumber(list, 1), marker);
    source.append(QStringLiteral("Name"), fieldAttributes(lw::textTagAttribute(17)));
    text.setAttributedString(source);

    lw::CDDArchive out(true, lw::kPackageTypeInline, lw::CDDString());
    ASSERT_TRUE(out.SetData("Text Storage 2", text));
    lw::CDDArchive in(false, lw::kPackageTypeInline, lw::CDDString());
    ASSERT_TRUE(in.fromXml(out.toXml()));
    CDDText read;
    ASSERT_TRUE(in.GetData("Text Storage 2", read));

    const AttributedString back = read.getAttributedString();
    EXPECT_EQ(back.text(), source.text());
    EXPECT_EQ(fields(back), (Fields{{QStringLiteral("Name"), 17}, {QStringLiteral("Name"), 17}}));
    const QVariant first = back.attribute(Attr::TextList, 0);
    const QVariant second = back.attribute(Attr::TextList, 9);
    ASSERT_EQ(first.metaType(), QMetaType::fromType<CCTextList>());
    EXPECT_EQ(first.value<CCTextList>(), second.value<CCTextList>()) << "one list object";
    EXPECT_EQ(first.value<CCTextList>().listType(), CCTextList::Numbered);
    EXPECT_NE(back.attribute(Attr::TextTag, 3).value<CCTextTagAttribute>(),
              back.attribute(Attr::TextTag, 12).value<CCTextTagAttribute>())
        << "two fields stay two fields";
}

TEST(TextTagTest, ListMarkers)
{
    struct Case {
        int type;
        int n;
        QString marker;
    };
    const QList<Case> cases = {
        {CCTextList::Numbered, 0, QStringLiteral("\t1.\t")},
        {CCTextList::Numbered, 9, QStringLiteral("\t10.\t")},
        {CCTextList::Numbered, 625, QStringLiteral("\t626.\t")},
        {CCTextList::Lettered, 0, QStringLiteral("\tA.\t")},
        {CCTextList::Lettered, 24, QStringLiteral("\tY.\t")},
        {CCTextList::Lettered, 25, QStringLiteral("\tAA.\t")},
        {CCTextList::Lettered, 26, QStringLiteral("\tAB.\t")},
        {CCTextList::Lettered, 49, QStringLiteral("\tAY.\t")},
        {CCTextList::Lettered, 50, QStringLiteral("\tBA.\t")},
        {CCTextList::Lettered, 624, QStringLiteral("\tXY.\t")},
        {CCTextList::Lettered, 625, QStringLiteral("\tAAA.\t")},
        {CCTextList::Bullet, 7, QStringLiteral("\t\u2022\t")},
        {CCTextList::Dash, 7, QStringLiteral("\t-\t")},
        {CCTextList::None, 3, QString()},
        {42, 3, QString()},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(lw::bulletMarkerForLineNumber(CCTextList(k.type), k.n), k.marker)
            << k.type << '/' << k.n;
    }
    for (int n = 0; n < 700; ++n) {
        EXPECT_FALSE(
            lw::bulletMarkerForLineNumber(CCTextList(CCTextList::Lettered), n).contains(u'Z'))
            << n;
    }
}
