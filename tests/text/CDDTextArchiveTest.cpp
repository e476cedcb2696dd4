// CDDText in the document archive: write, read, write again gives the same bytes, under the
// keyed-archive keys and the RTF keys; an empty text stores only its placeholder under
// "::DefValue"; older records fall back on "Text Storage"; damaged data is refused.
#include "CDDArchive.h"
#include "CDDText.h"
#include "PropertyList.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

using lw::AttributedString;
using lw::CDDArchive;
using lw::CDDString;
using lw::CDDText;
using lw::PropertyList;
namespace Attr = lw::TextAttribute;

namespace {

CDDArchive writer()
{
    return CDDArchive(true, lw::kPackageTypeInline, CDDString());
}

CDDArchive reader(const CDDArchive &written)
{
    CDDArchive archive(false, lw::kPackageTypeInline, CDDString());
    EXPECT_TRUE(archive.fromXml(written.toXml()));
    return archive;
}

// A styled text: two fonts, a colour, a centred paragraph, kern and underline.
void fill(CDDText &text)
{
    lw::ParagraphStyle centred;
    centred.alignment = lw::ParagraphStyle::Center;
    centred.paragraphSpacing = 4.0;
    AttributedString s(QStringLiteral("Ann Example\n"),
                       lwtest::paragraphAttributes(centred, lwtest::dejaVu(14)));
    AttributedString::Attributes second =
        lwtest::paragraphAttributes(centred, lwtest::dejaVu(9, QStringLiteral("DejaVu Serif")));
    second.insert(Attr::ForegroundColor, QColor(0, 102, 204));
    second.insert(Attr::Underline, 1);
    second.insert(Attr::Kern, 1.5);
    s.append(QStringLiteral("12 Main Street"), second);
    text.setAttributedString(s);
}

} // namespace

TEST(CDDTextArchiveTest, WriteReadWriteGivesTheSameBytes)
{
    for (const char *key : {"Text Storage 2", "Text Storage", "Label"}) {
        CDDText text;
        fill(text);
        const CDDArchive first = writer();
        EXPECT_TRUE(first.SetData(key, text));
        const PropertyList stored = first.value(key);
        ASSERT_EQ(stored.type(), PropertyList::Type::Data) << key;
        const bool rtf = QByteArray(key) == "Text Storage";
        EXPECT_EQ(stored.toData().startsWith("{\\rtf"), rtf) << key;
        EXPECT_EQ(stored.toData().startsWith("bplist00"), !rtf) << key;
        EXPECT_FALSE(first.contains((QByteArray(key) + "::DefValue").constData()));

        CDDText read;
        EXPECT_TRUE(reader(first).GetData(key, read)) << key;
        EXPECT_EQ(read.getString().getData(), text.getString().getData());
        EXPECT_FALSE(read.isNewText());
        EXPECT_EQ(read.GetAlignment(), lw::textAlignmentCenter);
        EXPECT_EQ(read.getAttributedString().attribute(Attr::Font, 20).value<QFont>().family(),
                  QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(read.defaultText().attributesAt(0), read.getAttributedString().attributesAt(0));

        const CDDArchive second = writer();
        second.SetData(key, read);
        EXPECT_EQ(second.toXml(), first.toXml()) << key;
    }
}

TEST(CDDTextArchiveTest, AnEmptyTextStoresItsPlaceholderStyle)
{
    CDDText text;
    const QFont font = lwtest::dejaVu(17, QStringLiteral("DejaVu Sans Mono"));
    text.SetFont(font);
    text.setTextColor(lw::CDDColor(1, 0, 0, 1));

    const CDDArchive first = writer();
    EXPECT_TRUE(first.SetData("Text Storage 2", text));
    EXPECT_FALSE(first.contains("Text Storage 2"));
    const PropertyList placeholder = first.value("Text Storage 2::DefValue");
    ASSERT_EQ(placeholder.type(), PropertyList::Type::Data);
    EXPECT_TRUE(placeholder.toData().startsWith("{\\rtf"));

    CDDText read;
    EXPECT_TRUE(reader(first).GetData("Text Storage 2", read));
    EXPECT_TRUE(read.isEmpty());
    ASSERT_TRUE(read.GetFont(nullptr));
    EXPECT_EQ(read.GetFont(nullptr)->family(), font.family());
    EXPECT_EQ(read.GetFont(nullptr)->pointSizeF(), 17.0);
    EXPECT_TRUE(read.getTextColor()->sameAs(lw::CDDColor(1, 0, 0, 1)));

    const CDDArchive second = writer();
    second.SetData("Text Storage 2", read);
    EXPECT_EQ(second.toXml(), first.toXml());
}

TEST(CDDTextArchiveTest, MissingAndOlderKeys)
{
    // An older record keeps its text under "Text Storage" only.
    CDDText older;
    fill(older);
    const CDDArchive record = writer();
    record.SetData("Text Storage", older);
    CDDText read;
    EXPECT_TRUE(reader(record).GetData("Text Storage 2", read));
    EXPECT_EQ(read.getString().getData(), older.getString().getData());

    // "Label" has no fallback, and nothing at all answers false and changes nothing.
    CDDText label;
    label.SetFont(lwtest::dejaVu(8));
    EXPECT_FALSE(reader(record).GetData("Label", label));
    EXPECT_FALSE(reader(writer()).GetData("Text Storage 2", label));
    EXPECT_TRUE(label.isEmpty());
    EXPECT_TRUE(label.isNewText());
    EXPECT_EQ(label.GetFont(nullptr), lwtest::dejaVu(8));

    // Damaged data is refused without touching the text.
    for (const char *key : {"Text Storage", "Text Storage 2"}) {
        const CDDArchive damaged = writer();
        damaged.setValue(key, PropertyList::data(QByteArray("bplist00\x01\x02garbage", 17)));
        damaged.setValue("Label", PropertyList::string(QStringLiteral("not data")));
        EXPECT_FALSE(reader(damaged).GetData(key, label)) << key;
        EXPECT_FALSE(reader(damaged).GetData("Label", label));
        EXPECT_TRUE(label.isEmpty());
    }
}
