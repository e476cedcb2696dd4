// KeyedArchiveCodec: round trips of every class, a hand-made archive in the platform's layout,
// python3's plistlib as the outside judge of our archives, and hostile object graphs.
#include "KeyedArchiveCodec.h"
#include "AttributedStringPrinter.h"
#include "PostScriptFontName.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace codec = lw::KeyedArchiveCodec;
using lw::AttributedString;
using lw::ParagraphStyle;
using lw::PostScriptFontName;
using lw::PropertyList;
using lw::TextListValue;
using lw::TextTagValue;
namespace attr = lw::TextAttribute;

namespace {

using Attributes = AttributedString::Attributes;

QFont font(const QString &family, double size, int weight = QFont::Normal, bool italic = false)
{
    return PostScriptFontName::makeFont(family, size, weight, italic);
}

ParagraphStyle richStyle()
{
    // The numeric fields all differ, so two of them swapped on the way through the archive would
    // show: 5 and 35 for the indents, 10 and 40 for the line heights.
    ParagraphStyle s;
    s.alignment = ParagraphStyle::Justified;
    s.lineSpacing = 2.5;
    s.paragraphSpacing = 6;
    s.paragraphSpacingBefore = 3;
    s.lineHeightMultiple = 1.2;
    s.minimumLineHeight = 10;
    s.maximumLineHeight = 40;
    s.headIndent = 35;
    s.firstLineHeadIndent = 5;
    s.tailIndent = -12;
    s.defaultTabInterval = 36;
    s.lineBreakMode = ParagraphStyle::TruncatingTail;
    s.tabStops = {{10, ParagraphStyle::TabStop::LeftTab, {{attr::TextListTabOption, true}}},
                  {35, ParagraphStyle::TabStop::LeftTab, {{attr::TextListTabOption, true}}},
                  {145, ParagraphStyle::TabStop::RightTab, {}},
                  {200.5, ParagraphStyle::TabStop::DecimalTab, {}}};
    return s;
}

// A text with every attribute the codec knows, a list shared by two non-adjacent markers and
// two fields with equal tags side by side.
AttributedString richText()
{
    // Positions count UTF-16 units: 0 to 3 is the first marker, 4 to 8 is "First", the emoji takes
    // 14 and 15, the newline is 16 and the second marker is 17 to 20. A change to the text shifts
    // the ranges below and the positions 13 and 17 that the round trip test reads.
    const Attributes base = {{attr::Font, font(QStringLiteral("DejaVu Sans"), 12)},
                             {attr::ForegroundColor, QColor(0, 0, 0)}};
    AttributedString s(QStringLiteral("\t1.\tFirst «é» \U0001F600\n\t2.\tSecond "), base);
    // Both marker ranges get copies of one list value. The copies count as the same list, and the
    // codec has to keep that through writing and reading.
    const TextListValue list(TextListValue::Numbered);
    s.addAttribute({0, 4}, attr::TextList, QVariant::fromValue(list));
    s.addAttribute({17, 4}, attr::TextList, QVariant::fromValue(list));
    s.addAttribute({0, 17}, attr::Paragraph, QVariant::fromValue(richStyle()));
    s.addAttribute({4, 5}, attr::Font,
                   font(QStringLiteral("DejaVu Serif"), 13.5, QFont::Bold, true));
    s.addAttribute({4, 5}, attr::Kern, 0.75);
    s.addAttribute({9, 3}, attr::BaselineOffset, -2.0);
    s.addAttribute({9, 3}, attr::Underline, 1);
    s.addAttribute({9, 3}, attr::BackgroundColor, QColor::fromRgbF(1.0f, 1.0f, 0.0f, 0.5f));
    s.addAttribute({12, 2}, attr::StrokeWidth, 3.0);
    s.addAttribute({12, 2}, attr::StrokeColor, QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f));
    s.addAttribute({12, 2}, attr::AnchorText, true);
    // Two separately made tags with the number 17 are equal by number but are not the same tag, so
    // "A" and "B" stay two runs of one character. Neither gets the base attributes.
    s.append(QStringLiteral("A"), {{attr::TextTag, QVariant::fromValue(TextTagValue(17))}});
    s.append(QStringLiteral("B"), {{attr::TextTag, QVariant::fromValue(TextTagValue(17))}});
    return s;
}

TEST(KeyedArchiveCodecTest, FontsRoundTrip)
{
    const QFont fonts[] = {
        font(QStringLiteral("DejaVu Sans"), 12),
        font(QStringLiteral("DejaVu Sans"), 13.5, QFont::Bold),
        font(QStringLiteral("DejaVu Serif"), 9, QFont::Normal, true),
        font(QStringLiteral("DejaVu Sans Mono"), 72, QFont::Bold, true),
        font(QStringLiteral("DejaVu Sans"), 10, QFont::Light),
        font(QStringLiteral("DejaVu Sans"), 10, QFont::DemiBold),
        font(QStringLiteral("DejaVu Sans"), 10, QFont::Black),
        font(QStringLiteral("Not Installed Here"), 11), // kept by name
    };
    for (const QFont &f : fonts) {
        const QByteArray data = codec::encodeFont(f);
        QString error;
        const std::optional<QFont> back = codec::decodeFont(data, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(*back, f) << f.toString().toStdString() << " → "
                            << back->toString().toStdString();
        // The bytes are compared as well as the fonts, which catches a font that reads back as
        // equal but is written differently the second time.
        EXPECT_EQ(codec::encodeFont(*back), data);
    }
    // Remembered fonts: every font of the list again, twice over (more than are kept), in turn.
    for (int round = 0; round < 2; ++round) {
        for (const QFont &f : fonts) {
            // Each font is followed by a variant half a point larger and, since italic is left
            // out, upright. The 9 point italic serif is followed by a 9.5 point upright one, so an
            // answer remembered for the wrong font shows in size or slant. The 8 fonts make 16
            // different ones per round.
            for (const QFont &g : {f, font(f.family(), f.pointSizeF() + 0.5, f.weight())}) {
                const QByteArray data = codec::encodeFont(g);
                const std::optional<QFont> back = codec::decodeFont(data);
                ASSERT_TRUE(back);
                EXPECT_EQ(back->family(), g.family());
                EXPECT_EQ(back->pointSizeF(), g.pointSizeF());
                EXPECT_EQ(back->weight(), g.weight());
                EXPECT_EQ(back->italic(), g.italic());
            }
        }
    }
}

TEST(KeyedArchiveCodecTest, ColoursRoundTrip)
{
    const QColor colours[] = {
        QColor(255, 0, 0),
        QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f),
        QColor(0, 0, 0, 0),
        QColor::fromCmykF(0.0f, 1.0f, 0.5f, 0.25f),
        QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f, 0.5f),
        QColor::fromHsv(120, 255, 255), // written as RGB
    };
    for (const QColor &c : colours) {
        const QByteArray data = codec::encodeColor(c);
        const std::optional<QColor> back = codec::decodeColor(data);
        ASSERT_TRUE(back);
        // CMYK colours stay CMYK and the others come back as RGB, so the expected value is
        // converted the same way. HSV (120, 255, 255) comes back as pure green, (0, 255, 0).
        const QColor expected = c.spec() == QColor::Cmyk ? c : c.toRgb();
        EXPECT_EQ(*back, expected) << c.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(codec::encodeColor(*back), data);
    }
    // No colour: the archive of no object, read back as no colour.
    EXPECT_EQ(codec::encodeColor(QColor()), codec::encodeNull());
    const std::optional<QColor> none = codec::decodeColor(codec::encodeNull());
    // There are two levels of nothing: the optional is set because the archive could be read, and
    // the colour in it is invalid because the archive holds none. For a font the same archive
    // counts as a failure.
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isValid());
    EXPECT_FALSE(codec::decodeFont(codec::encodeNull()));

    // Recently used colours are remembered: repeating, interleaving and near neighbours still
    // give each colour its own archive, and a broken archive still fails after good ones.
    std::vector<std::pair<QColor, QByteArray>> made;
    // Odd steps repeat one CMYK colour and even steps make ten different RGB ones, so repeats and
    // new colours alternate: 11 distinct colours in 20 entries. Step 4 gives (4, 0, 251) with
    // alpha 254.
    for (int i = 0; i < 20; ++i) {
        const QColor c = i % 2 ? QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f, 0.5f)
                               : QColor::fromRgb(i, 0, 255 - i, i == 4 ? 254 : 255);
        made.push_back({c, codec::encodeColor(c)});
    }
    for (int round = 0; round < 3; ++round) {
        for (const auto &[c, data] : made) {
            // The archive made in the first loop is the yardstick: later rounds must give the same
            // bytes and colour, whether the answer is remembered or worked out again.
            EXPECT_EQ(codec::encodeColor(c), data);
            const std::optional<QColor> back = codec::decodeColor(data);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, c.spec() == QColor::Cmyk ? c : c.toRgb());
        }
    }
    // The two differ by a single step of alpha. A memory keyed on red, green and blue alone would
    // hand out one archive for both.
    EXPECT_NE(codec::encodeColor(QColor::fromRgb(4, 0, 251, 254)),
              codec::encodeColor(QColor::fromRgb(4, 0, 251, 255)));
    QByteArray broken = made.front().second;
    // The front colour has been decoded before, so its answer may be remembered. Cutting 4 bytes
    // off the end damages the trailer of the binary property list, and the read has to fail with a
    // message rather than return the remembered colour.
    broken.chop(4);
    QString error;
    EXPECT_FALSE(codec::decodeColor(broken, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(codec::decodeColor(broken));
}

TEST(KeyedArchiveCodecTest, ParagraphStylesRoundTrip)
{
    ParagraphStyle bare;
    // An empty list of tab stops is a case of its own: it has to come back empty, not as whatever
    // a new style starts with.
    bare.tabStops.clear();
    for (const ParagraphStyle &s : {ParagraphStyle(), richStyle(), bare}) {
        const QByteArray data = codec::encodeParagraphStyle(s);
        QString error;
        const std::optional<ParagraphStyle> back = codec::decodeParagraphStyle(data, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(lw::describeValue(QVariant::fromValue(*back)),
                  lw::describeValue(QVariant::fromValue(s)));
        EXPECT_TRUE(*back == s);
        EXPECT_EQ(codec::encodeParagraphStyle(*back), data);
    }
}

TEST(KeyedArchiveCodecTest, AttributedStringsRoundTripWithSharedObjects)
{
    const AttributedString texts[] = {AttributedString(), AttributedString(QStringLiteral("plain")),
                                      richText()};
    for (const AttributedString &s : texts) {
        const QByteArray data = codec::encodeAttributedString(s);
        QString error;
        const std::optional<AttributedString> back = codec::decodeAttributedString(data, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(back->text(), s.text());
        EXPECT_EQ(back->runs().size(), s.runs().size());
        // Equal bytes on the second writing show that the objects come out in the same order and
        // shared ones are still shared; the text and the run count alone would miss that.
        EXPECT_EQ(codec::encodeAttributedString(*back), data);
    }

    const AttributedString original = richText();
    const AttributedString back =
        *codec::decodeAttributedString(codec::encodeAttributedString(original));
    // Tags and lists are new objects after reading, so compare everything else run by run.
    const QList<AttributedString::Run> a = original.runs();
    const QList<AttributedString::Run> b = back.runs();
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].length, b[i].length);
        Attributes x = a[i].attributes;
        Attributes y = b[i].attributes;
        // The key lists are compared before tags and lists are taken out, so a lost tag or list
        // still fails at this point; only their values are left for the checks further down.
        EXPECT_EQ(x.keys(), y.keys());
        for (const QString &k : {attr::TextTag, attr::TextList}) {
            x.remove(k);
            y.remove(k);
        }
        EXPECT_EQ(x, y) << i;
    }
    // The two markers still share one list; the two fields are still two fields.
    const TextListValue first = back.attributesAt(0).value(attr::TextList).value<TextListValue>();
    // Position 17 starts the second marker, after the newline at 16. A decoder that built a new
    // list for each reference would fail the comparison with the first marker's list.
    const TextListValue second = back.attributesAt(17).value(attr::TextList).value<TextListValue>();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.listType(), TextListValue::Numbered);
    const qsizetype end = back.length();
    const TextTagValue tagA = back.attributesAt(end - 2).value(attr::TextTag).value<TextTagValue>();
    const TextTagValue tagB = back.attributesAt(end - 1).value(attr::TextTag).value<TextTagValue>();
    EXPECT_EQ(tagA.tag(), 17);
    // isEqualTo goes by the number, while == tells one tag from another: both read 17, yet they
    // must stay two.
    EXPECT_TRUE(tagA.isEqualTo(tagB));
    EXPECT_NE(tagA, tagB);
    // Position 13 lies in the range 12 to 13 that got the anchor flag. The type is checked because
    // an integer 1 would also read as true.
    EXPECT_EQ(back.attributesAt(13).value(attr::AnchorText).typeId(), QMetaType::Bool);
}

TEST(KeyedArchiveCodecTest, PlainValuesRoundTrip)
{
    // The byte array is given its length of 2, since its first byte is zero and would end a C
    // string.
    const QVariant values[] = {
        QVariant(QStringLiteral("text")),
        QVariant(42),
        QVariant(2.5),
        QVariant(true),
        QVariant(QByteArray("\x00\x01", 2)),
        QVariant(QVariantList{1, QStringLiteral("two"), QVariantList{3.5}}),
        QVariant(QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), false}}),
        QVariant::fromValue(TextTagValue(5)),
    };
    for (const QVariant &v : values) {
        const QByteArray data = codec::encodeValue(v);
        const std::optional<QVariant> back = codec::decodeValue(data);
        ASSERT_TRUE(back) << v.typeName();
        // QVariant compares numbers of different types by value, so an int that came back as a
        // double could pass the == below; the type needs its own check.
        EXPECT_EQ(back->metaType(), v.metaType()) << v.typeName();
        // A decoded tag is a new one and not equal to the tag written, so for tags just the type
        // and the bytes are compared.
        if (v.metaType() != QMetaType::fromType<TextTagValue>()) {
            EXPECT_EQ(*back, v) << v.typeName();
        }
        EXPECT_EQ(codec::encodeValue(*back), data) << v.typeName();
    }
}

// ---------------------------------------------------------------------------------------------
// A hand-made archive laid out as the platform writes one.

class ArchiveBuilder
{
public:
    // Object 0 has to be "$null", because a reference to 0 stands for no object in this layout.
    // The first object added after it is therefore number 1.
    ArchiveBuilder() { m_objects.append(PropertyList::string(QStringLiteral("$null"))); }

    // The result is the object's index in the table, which is also the number that references use.
    // Parts are therefore added before the objects that refer to them.
    qint64 add(const PropertyList &p)
    {
        m_objects.append(p);
        return m_objects.size() - 1;
    }
    qint64 string(const QString &s) { return add(PropertyList::string(s)); }
    // The list runs from the class itself up to its root class, so its first entry doubles as the
    // class name. It must not be empty, because first() needs an entry.
    qint64 cls(const QStringList &classes)
    {
        PropertyList r = PropertyList::dictionary();
        QList<PropertyList> names;
        for (const QString &c : classes) {
            names.append(PropertyList::string(c));
        }
        r.insert(QStringLiteral("$classes"), PropertyList::array(names));
        r.insert(QStringLiteral("$classname"), PropertyList::string(classes.first()));
        return add(r);
    }
    // Fields are stored as given, so the caller decides whether a value stands in the object
    // itself, like a font size, or is a reference made with PropertyList::uid.
    qint64 object(qint64 classUid, const QList<std::pair<QString, PropertyList>> &fields)
    {
        PropertyList o = PropertyList::dictionary();
        for (const auto &[k, v] : fields) {
            o.insert(k, v);
        }
        o.insert(QStringLiteral("$class"), PropertyList::uid(classUid));
        return add(o);
    }
    static PropertyList refs(const QList<qint64> &uids)
    {
        QList<PropertyList> out;
        for (qint64 u : uids) {
            out.append(PropertyList::uid(u));
        }
        return PropertyList::array(out);
    }
    QList<PropertyList> &objects() { return m_objects; }

    // The root is named by reference under "$top" and the table goes out as it stands. References
    // are not checked, so a builder can also produce archives that point at objects that don't
    // exist.
    QByteArray archive(qint64 root) const
    {
        PropertyList top = PropertyList::dictionary();
        top.insert(QStringLiteral("root"), PropertyList::uid(root));
        PropertyList a = PropertyList::dictionary();
        a.insert(QStringLiteral("$version"), PropertyList::integer(100000));
        a.insert(QStringLiteral("$archiver"),
                 PropertyList::string(QStringLiteral("NSKeyedArchiver")));
        a.insert(QStringLiteral("$top"), top);
        a.insert(QStringLiteral("$objects"), PropertyList::array(m_objects));
        return a.toBinary();
    }

private:
    QList<PropertyList> m_objects;
};

// Without a length the bytes end at the first zero, so data with a zero inside or at the end needs
// n: "1 0 0\0" is passed with 6 to keep its closing zero.
PropertyList bytesKeyedArchiveCodec(const char *s, qsizetype n = -1)
{
    return PropertyList::data(QByteArray(s, n < 0 ? qsizetype(strlen(s)) : n));
}

TEST(KeyedArchiveCodecTest, ReadsAHandMadeArchive)
{
    ArchiveBuilder b;
    const qint64 dictClass = b.cls({QStringLiteral("NSDictionary"), QStringLiteral("NSObject")});
    const qint64 fontClass = b.cls({QStringLiteral("NSFont"), QStringLiteral("NSObject")});
    const qint64 colorClass = b.cls({QStringLiteral("NSColor"), QStringLiteral("NSObject")});
    const qint64 listClass = b.cls({QStringLiteral("CCTextList"), QStringLiteral("NSObject")});
    const qint64 tagClass =
        b.cls({QStringLiteral("CCTextTagAttribute"), QStringLiteral("NSObject")});
    const qint64 shadowClass = b.cls({QStringLiteral("NSShadow"), QStringLiteral("NSObject")});
    const qint64 mutableString = b.cls({QStringLiteral("NSMutableString"),
                                        QStringLiteral("NSString"), QStringLiteral("NSObject")});
    const qint64 arrayClass = b.cls(
        {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"), QStringLiteral("NSObject")});
    const qint64 stringClass =
        b.cls({QStringLiteral("NSMutableAttributedString"), QStringLiteral("NSAttributedString"),
               QStringLiteral("NSObject")});

    const qint64 boldName = b.string(QStringLiteral("DejaVuSans-Bold"));
    const qint64 bold =
        b.object(fontClass, {{QStringLiteral("NSName"), PropertyList::uid(boldName)},
                             {QStringLiteral("NSSize"), PropertyList::real(14)},
                             {QStringLiteral("NSfFlags"), PropertyList::integer(16)}});
    // The name string is added while the arguments are worked out, so it lands in the table before
    // the font. Unlike the bold font, the size is an integer and there are no flags; both must be
    // accepted.
    const qint64 helvetica = b.object(
        fontClass,
        {{QStringLiteral("NSName"), PropertyList::uid(b.string(QStringLiteral("Helvetica")))},
         {QStringLiteral("NSSize"), PropertyList::integer(12)}});
    const qint64 red =
        b.object(colorClass, {{QStringLiteral("NSColorSpace"), PropertyList::integer(2)},
                              {QStringLiteral("NSRGB"), bytesKeyedArchiveCodec("1 0 0\0", 6)}});
    // One white level and an alpha: 0.5 and 0.25 must come back as red, green and blue 0.5 with
    // alpha 0.25. The colour is reached through the catalog colour below.
    const qint64 grey =
        b.object(colorClass, {{QStringLiteral("NSColorSpace"), PropertyList::integer(3)},
                              {QStringLiteral("NSWhite"), bytesKeyedArchiveCodec("0.5 0.25\0", 9)}});
    // A catalog colour has two names and a colour of its own inside. The expected result is that
    // held NSColor, the grey above, not something worked out from the names.
    const qint64 catalog = b.object(
        colorClass,
        {{QStringLiteral("NSColorSpace"), PropertyList::integer(6)},
         {QStringLiteral("NSCatalogName"), PropertyList::uid(b.string(QStringLiteral("System")))},
         {QStringLiteral("NSColorName"), PropertyList::uid(b.string(QStringLiteral("textColor")))},
         {QStringLiteral("NSColor"), PropertyList::uid(grey)}});
    const qint64 cmyk =
        b.object(colorClass, {{QStringLiteral("NSColorSpace"), PropertyList::integer(5)},
                              {QStringLiteral("NSCMYK"), bytesKeyedArchiveCodec("0 1 1 0\0", 8)}});
    // "$0" refers to a separate integer object instead of holding the number itself. The 2 must
    // read as a lettered list; the tag below uses the same form for 15.
    const qint64 list = b.object(
        listClass, {{QStringLiteral("$0"), PropertyList::uid(b.add(PropertyList::integer(2)))}});
    const qint64 tag = b.object(
        tagClass, {{QStringLiteral("$0"), PropertyList::uid(b.add(PropertyList::integer(15)))}});
    // The reader has no attribute to give for this one and must drop it without failing the text;
    // its run keeps the other three.
    const qint64 shadow =
        b.object(shadowClass, {{QStringLiteral("NSShadowBlurRadius"), PropertyList::real(2)}});

    // Attribute names are string objects of their own. In the dictionaries below, entry n of
    // NS.keys belongs to entry n of NS.objects, so the two lists must have the same length and
    // order.
    const qint64 kFont = b.string(QStringLiteral("NSFont"));
    const qint64 kColor = b.string(QStringLiteral("NSColor"));
    const qint64 kList = b.string(QStringLiteral("FTTextList"));
    const qint64 kTag = b.string(QStringLiteral("FTTextTag"));
    const qint64 kShadow = b.string(QStringLiteral("NSShadow"));
    const qint64 kKern = b.string(QStringLiteral("NSKern"));
    const qint64 kAnchor = b.string(QStringLiteral("FTAnchorText"));
    const qint64 kBack = b.string(QStringLiteral("NSBackgroundColor"));

    // Marker run: bold red, list; field run: Helvetica, tag, shadow (skipped), anchor; the
    // third run: catalog colour, integer kern, CMYK background.
    const qint64 markerAttrs = b.object(
        dictClass, {{QStringLiteral("NS.keys"), ArchiveBuilder::refs({kFont, kColor, kList})},
                    {QStringLiteral("NS.objects"), ArchiveBuilder::refs({bold, red, list})}});
    const qint64 fieldAttrs = b.object(
        dictClass,
        {{QStringLiteral("NS.keys"), ArchiveBuilder::refs({kFont, kTag, kShadow, kAnchor})},
         {QStringLiteral("NS.objects"),
          ArchiveBuilder::refs({helvetica, tag, shadow, b.add(PropertyList::boolean(true))})}});
    const qint64 plainAttrs = b.object(
        dictClass,
        {{QStringLiteral("NS.keys"), ArchiveBuilder::refs({kFont, kColor, kKern, kBack})},
         {QStringLiteral("NS.objects"),
          ArchiveBuilder::refs({helvetica, catalog, b.add(PropertyList::integer(2)), cmyk})}});
    // The order in this array gives the run table's indexes their meaning: 0 is the marker, 1 the
    // field and 2 the plain run.
    const qint64 attrArray =
        b.object(arrayClass, {{QStringLiteral("NS.objects"),
                               ArchiveBuilder::refs({markerAttrs, fieldAttrs, plainAttrs})}});

    // 2 + 3 + 200 + 2 characters; the run of 200 needs a two-byte length (0xC8 0x01); the last
    // run goes back to the list marker's dictionary (index 0).
    const QString text =
        QStringLiteral("\t-") + QStringLiteral("<F>") + QString(200, u'x') + QStringLiteral("\t-");
    // The text stands inside a string object, under NS.string, instead of being a bare string in
    // the table, so the reader has to unwrap it.
    const qint64 textObject =
        b.object(mutableString, {{QStringLiteral("NS.string"), PropertyList::string(text)}});
    // The bytes are pairs of length and index: 2 with 0, 3 with 1, 200 with 2, and 2 with 0. A
    // length is written 7 bits at a time, lowest first, and a set high bit means that more
    // follows: 0xC8 gives 72 and 0x01 adds 128, together 200. The size 9 is passed because the
    // data holds zero bytes.
    const qint64 info = b.add(bytesKeyedArchiveCodec("\x02\x00\x03\x01\xc8\x01\x02\x02\x00", 9));
    const qint64 root =
        b.object(stringClass, {{QStringLiteral("NSString"), PropertyList::uid(textObject)},
                               {QStringLiteral("NSAttributes"), PropertyList::uid(attrArray)},
                               {QStringLiteral("NSAttributeInfo"), PropertyList::uid(info)}});

    QString error;
    const std::optional<AttributedString> s =
        codec::decodeAttributedString(b.archive(root), &error);
    ASSERT_TRUE(s) << error.toStdString();
    EXPECT_EQ(s->text(), text);
    const QList<AttributedString::Run> runs = s->runs();
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0].length, 2);
    EXPECT_EQ(runs[1].length, 3);
    EXPECT_EQ(runs[2].length, 200);
    EXPECT_EQ(runs[3].length, 2);

    const Attributes marker = runs[0].attributes;
    EXPECT_EQ(marker.value(attr::Font).value<QFont>(),
              font(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
    EXPECT_EQ(marker.value(attr::ForegroundColor).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(marker.value(attr::TextList).value<TextListValue>().listType(),
              TextListValue::Lettered);
    // One list object in the archive is one list after reading.
    EXPECT_EQ(runs[3].attributes.value(attr::TextList), marker.value(attr::TextList));

    const Attributes field = runs[1].attributes;
    // The key list is exact, so it also shows that the shadow is gone and that nothing was put in
    // its place.
    EXPECT_EQ(field.keys(), (QStringList{attr::AnchorText, attr::TextTag, attr::Font}));
    EXPECT_EQ(field.value(attr::Font).value<QFont>(), font(QStringLiteral("Helvetica"), 12));
    EXPECT_EQ(field.value(attr::TextTag).value<TextTagValue>().tag(), 15);
    EXPECT_EQ(field.value(attr::AnchorText), QVariant(true));

    const Attributes plain = runs[2].attributes;
    EXPECT_EQ(plain.value(attr::ForegroundColor).value<QColor>(),
              QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(plain.value(attr::Kern), QVariant(2.0));
    EXPECT_EQ(plain.value(attr::BackgroundColor).value<QColor>(),
              QColor::fromCmykF(0.0f, 1.0f, 1.0f, 0.0f));
}

TEST(KeyedArchiveCodecTest, PlistlibSeesAKeyedArchive)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not found";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.archive"));
    {
        // The inner scope closes the file, which writes out what is buffered before python opens
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(codec::encodeAttributedString(richText()));
    }
    // The script follows references by number through "$objects" and prints one JSON object. Under
    // "unkeyed" it collects the Python types of what "$0" refers to, in a set, so the same type
    // from lists and tags appears once.
    static const QString script = QStringLiteral(R"(
import json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    a = plistlib.load(f)
objs = a['$objects']
root = a['$top']['root']
def cls(o): return objs[o['$class'].data]['$classname']
out = {
  'archiver': a['$archiver'], 'version': a['$version'], 'null': objs[0],
  'rootIsUid': isinstance(root, plistlib.UID),
  'rootClass': cls(objs[root.data]),
  'text': objs[objs[root.data]['NSString'].data],
  'classes': sorted({o['$classname'] for o in objs if isinstance(o, dict) and '$classname' in o}),
  'unkeyed': sorted({type(objs[o['$0'].data]).__name__ for o in objs
                     if isinstance(o, dict) and '$0' in o}),
}
print(json.dumps(out))
)");
    const lwtest::ProcessResult r =
        lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o.value(QStringLiteral("archiver")).toString(), QStringLiteral("NSKeyedArchiver"));
    EXPECT_EQ(o.value(QStringLiteral("version")).toInt(), 100000);
    EXPECT_EQ(o.value(QStringLiteral("null")).toString(), QStringLiteral("$null"));
    EXPECT_TRUE(o.value(QStringLiteral("rootIsUid")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("rootClass")).toString(),
              QStringLiteral("NSAttributedString"));
    EXPECT_EQ(o.value(QStringLiteral("text")).toString(), richText().text());
    // The order is that of Python's sorted(), so a class added to the codec's output has to go in
    // at its sorted place.
    const QStringList expected = {
        QStringLiteral("CCTextList"), QStringLiteral("CCTextTagAttribute"),
        QStringLiteral("NSArray"),    QStringLiteral("NSAttributedString"),
        QStringLiteral("NSColor"),    QStringLiteral("NSDictionary"),
        QStringLiteral("NSFont"),     QStringLiteral("NSMutableParagraphStyle"),
        QStringLiteral("NSTextTab")};
    QStringList classes;
    for (const QJsonValue &v : o.value(QStringLiteral("classes")).toArray()) {
        classes.append(v.toString());
    }
    EXPECT_EQ(classes, expected);
    EXPECT_EQ(o.value(QStringLiteral("unkeyed")).toArray(), QJsonArray{QStringLiteral("int")});
}

// ---------------------------------------------------------------------------------------------
// Hostile input

// An archive whose root is an NSArray object at 1 with the given element references; `extra`
// objects follow it.
QByteArray arrayArchive(const QList<PropertyList> &elements, const QList<PropertyList> &extra = {})
{
    ArchiveBuilder b;
    b.add(PropertyList()); // placeholder for the root
    const qint64 arrayClass = b.cls({QStringLiteral("NSArray"), QStringLiteral("NSObject")});
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("NS.objects"), PropertyList::array(elements));
    root.insert(QStringLiteral("$class"), PropertyList::uid(arrayClass));
    // Slot 1 was reserved before the class record was added, so the root is 1, its class 2 and the
    // first extra object 3. Callers write these numbers into their references by hand, so the
    // order of the add calls must stay.
    b.objects()[1] = root;
    for (const PropertyList &p : extra) {
        b.add(p);
    }
    return b.archive(1);
}

QByteArray replaceRootObject(const QByteArray &archive, const QString &key,
                             const PropertyList &value)
{
    // The archive must be a valid one, since the optional is used unchecked. One field of the root
    // is replaced and the table put back, so the other objects stay as they were and the error can
    // be traced to that field.
    PropertyList a = *PropertyList::fromBinary(archive);
    QList<PropertyList> objects = a.value(QStringLiteral("$objects")).items();
    // A reference reads as a dictionary with the entry CF$UID, and that number is the root's index
    // in the table.
    const qint64 root = a.value(QStringLiteral("$top"))
                            .value(QStringLiteral("root"))
                            .value(QStringLiteral("CF$UID"))
                            .toInteger();
    objects[root].insert(key, value);
    a.insert(QStringLiteral("$objects"), PropertyList::array(objects));
    return a.toBinary();
}

TEST(KeyedArchiveCodecTest, HostileArchivesGiveErrors)
{
    const QByteArray goodText = codec::encodeAttributedString(richText());
    const QByteArray goodFont = codec::encodeFont(font(QStringLiteral("DejaVu Sans"), 12));
    const QByteArray goodColor = codec::encodeColor(QColor(1, 2, 3));

    // A chain of arrays deeper than any real text, and a graph in which every level refers
    // twice to the next (2^60 paths if walked naively).
    // Both start at object 3 and use the array class record at 2 (see arrayArchive).
    QList<PropertyList> chain;
    QList<PropertyList> doubling;
    // Record i becomes object 3 + i and points to i + 4, the one after it: 3 to 4, 4 to 5 and so
    // on for 200 levels. A reader that recurses without a limit would use more stack for each
    // level.
    for (int i = 0; i < 200; ++i) {
        PropertyList a = PropertyList::dictionary();
        a.insert(QStringLiteral("$class"), PropertyList::uid(2));
        a.insert(QStringLiteral("NS.objects"), PropertyList::array({PropertyList::uid(i + 4)}));
        chain.append(a);
    }
    // Forty levels with two references each give 2^40 ways down to the leaf, object 43, from just
    // 41 records. The references are all in range and there is no cycle, so the reader has to
    // limit the work itself and report an error.
    for (int i = 0; i < 40; ++i) {
        PropertyList a = PropertyList::dictionary();
        a.insert(QStringLiteral("$class"), PropertyList::uid(2));
        a.insert(QStringLiteral("NS.objects"),
                 PropertyList::array({PropertyList::uid(i + 4), PropertyList::uid(i + 4)}));
        doubling.append(a);
    }
    doubling.append(PropertyList::string(QStringLiteral("leaf")));

    struct Case {
        const char *name;
        QByteArray data;
    };
    // In the run tables, 02 80 is a length of 2 and then an index whose high bit promises a byte
    // that isn't there. 7f 00 asks for 127 characters and 01 00 for 1, where the text has 30. 01
    // 63 names attribute set 99. Ten ff bytes and a 01 make a number too large for 64 bits.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a property list", QByteArray("hello")},
        {"plist but no archive", PropertyList::string(QStringLiteral("x")).toBinary()},
        {"truncated archive", goodText.left(goodText.size() / 2)},
        {"reference out of range",
         replaceRootObject(goodFont, QStringLiteral("NSName"), PropertyList::uid(9999))},
        {"class out of range",
         replaceRootObject(goodFont, QStringLiteral("$class"), PropertyList::uid(9999))},
        {"class is not a record",
         replaceRootObject(goodFont, QStringLiteral("$class"), PropertyList::uid(0))},
        {"font name is a number",
         replaceRootObject(goodFont, QStringLiteral("NSName"), PropertyList::integer(3))},
        {"font size is text", replaceRootObject(goodFont, QStringLiteral("NSSize"),
                                                PropertyList::string(QStringLiteral("big")))},
        {"font size is not finite",
         replaceRootObject(goodFont, QStringLiteral("NSSize"), PropertyList::real(std::nan("")))},
        {"unknown colour space",
         replaceRootObject(goodColor, QStringLiteral("NSColorSpace"), PropertyList::integer(42))},
        {"garbage components",
         replaceRootObject(goodColor, QStringLiteral("NSRGB"), bytesKeyedArchiveCodec("red green blue"))},
        {"too few components", replaceRootObject(goodColor, QStringLiteral("NSRGB"), bytesKeyedArchiveCodec("1"))},
        {"truncated run table",
         replaceRootObject(goodText, QStringLiteral("NSAttributeInfo"), bytesKeyedArchiveCodec("\x02\x80", 2))},
        {"endless varint",
         replaceRootObject(goodText, QStringLiteral("NSAttributeInfo"),
                           bytesKeyedArchiveCodec("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"))},
        {"runs longer than the text",
         replaceRootObject(goodText, QStringLiteral("NSAttributeInfo"), bytesKeyedArchiveCodec("\x7f\x00", 2))},
        {"runs shorter than the text",
         replaceRootObject(goodText, QStringLiteral("NSAttributeInfo"), bytesKeyedArchiveCodec("\x01\x00", 2))},
        {"attribute index out of range",
         replaceRootObject(goodText, QStringLiteral("NSAttributeInfo"), bytesKeyedArchiveCodec("\x01\x63", 2))},
        {"text is a number",
         replaceRootObject(goodText, QStringLiteral("NSString"), PropertyList::integer(1))},
        {"attributes are a string",
         replaceRootObject(goodText, QStringLiteral("NSAttributes"), PropertyList::uid(2))},
        {"array refers to itself", arrayArchive({PropertyList::uid(1)})},
        {"array element out of range",
         arrayArchive({PropertyList::uid(-1), PropertyList::uid(77)})},
        {"bare dictionary object",
         arrayArchive({PropertyList::uid(3)}, {PropertyList::dictionary()})},
        {"deep chain", arrayArchive({PropertyList::uid(3)}, chain)},
        {"exponential graph", arrayArchive({PropertyList::uid(3)}, doubling)},
    };
    for (const Case &c : cases) {
        // The string is new for each case, so a message left by an earlier one can't satisfy the
        // check below.
        QString error;
        const std::optional<QVariant> v = codec::decodeValue(c.data, &error);
        EXPECT_FALSE(v) << c.name << " decoded as " << (v ? v->typeName() : "");
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(codec::decodeAttributedString(c.data)) << c.name;
    }
}

} // namespace

namespace {

// The full coder's answers, for comparison with the quick way texts of one run take.
std::optional<AttributedString> decodeInFull(const QByteArray &data)
{
    // decodeValue accepts other classes too, so a root of another type is turned into no result.
    // That makes the answer comparable with decodeAttributedString, which succeeds for attributed
    // strings alone.
    const std::optional<QVariant> v = codec::decodeValue(data);
    if (!v || v->metaType() != QMetaType::fromType<AttributedString>()) {
        return std::nullopt;
    }
    return v->value<AttributedString>();
}

} // namespace

TEST(KeyedArchiveCodecTest, TextsOfOneRunMatchTheFullCoder)
{
    const Attributes styled = {{attr::Font, font(QStringLiteral("DejaVu Sans"), 12)},
                               {attr::ForegroundColor, QColor(0, 0, 0)},
                               {attr::Paragraph, QVariant::fromValue(richStyle())}};
    Attributes negativeZero = styled;
    // -0.0 and 0.0 are equal to ==, but their bytes differ. The set with 0.0 is used first, so an
    // encoder that looked up remembered attributes with == would write 0.0 for both. The integer
    // and real kern of 1 set the same trap with types.
    negativeZero.insert(attr::Kern, -0.0);
    Attributes positiveZero = styled;
    positiveZero.insert(attr::Kern, 0.0);
    Attributes integerKern = styled;
    integerKern.insert(attr::Kern, 1);
    Attributes realKern = styled;
    realKern.insert(attr::Kern, 1.0);
    const Attributes attributeSets[] = {styled, positiveZero, negativeZero, realKern, integerKern};
    // A text equal to the font's own name covers the case where the text and the name could share
    // one string object in the table.
    const QString fontName = PostScriptFontName::fromFont(font(QStringLiteral("DejaVu Sans"), 12));
    // Short and long texts (the length takes more bytes, the offsets grow past one and two
    // bytes), other scripts, and texts equal to strings the archive holds anyway.
    const QString texts[] = {QStringLiteral("Page 1, text 0"),
                             QStringLiteral("Page 12, text 29 and more"),
                             QStringLiteral("x"),
                             QStringLiteral("Grüße, € \U0001F600"),
                             QString(300, QLatin1Char('a')),
                             QString(70000, QLatin1Char('b')),
                             fontName,
                             QStringLiteral("NSAttributedString"),
                             QStringLiteral("$null"),
                             QStringLiteral("NSString"),
                             QString()};
    for (const Attributes &attributes : attributeSets) {
        for (const QString &text : texts) {
            const AttributedString s(text, attributes);
            // encodeValue takes the general way and serves as the reference. The typed call must
            // give the same bytes, so which way was taken can't be seen in the output.
            const QByteArray full = codec::encodeValue(QVariant::fromValue(s));
            EXPECT_EQ(codec::encodeAttributedString(s), full) << text.left(40).toStdString();
            const std::optional<AttributedString> expected = decodeInFull(full);
            const std::optional<AttributedString> back = codec::decodeAttributedString(full);
            ASSERT_TRUE(expected && back) << text.left(40).toStdString();
            EXPECT_EQ(*back, *expected) << text.left(40).toStdString();
        }
    }
}

TEST(KeyedArchiveCodecTest, DamagedTextsOfOneRunReadAsTheFullCoderReadsThem)
{
    const Attributes styled = {{attr::Font, font(QStringLiteral("DejaVu Sans"), 12)},
                               {attr::Paragraph, QVariant::fromValue(richStyle())}};
    // Both archives have the same attributes and differ in the text. Reading the first lets the
    // decoder remember what they share, so the damaged copies of the second meet a decoder that
    // may take the quick way.
    const QByteArray known = codec::encodeAttributedString(AttributedString(QStringLiteral("one"), styled));
    const QByteArray data = codec::encodeAttributedString(AttributedString(QStringLiteral("two and three"), styled));
    ASSERT_TRUE(codec::decodeAttributedString(known));
    // Each byte is damaged in two ways, once in its lowest bit and once in its highest, from the
    // header to the trailer.
    for (qsizetype i = 0; i < data.size(); ++i) {
        for (const char change : {char(0x01), char(0x80)}) {
            QByteArray damaged = data;
            damaged[i] = char(damaged[i] ^ change);
            const std::optional<AttributedString> expected = decodeInFull(damaged);
            const std::optional<AttributedString> back = codec::decodeAttributedString(damaged);
            // Damage may still leave a readable archive: a "t" in the text with its lowest bit
            // flipped is a "u". So the test asks for agreement with the full coder, both in
            // whether the bytes can be read and in what they give, and not for failure.
            ASSERT_EQ(bool(back), bool(expected)) << i;
            if (back) {
                EXPECT_EQ(*back, *expected) << i;
            }
        }
    }
}

// A reader that decodes colours out of one buffer it fills again for each (a document's values
// read in place) gets each buffer's own colour: what the decoder remembers is its own copy,
// never a view of the caller's bytes.
TEST(KeyedArchiveCodecTest, ColoursDecodedFromAReusedBufferAreEachTheirOwn)
{
    QByteArray blue = lw::KeyedArchiveCodec::encodeColor(QColor(0, 0, 255));
    const QByteArray red = lw::KeyedArchiveCodec::encodeColor(QColor(255, 0, 0));
    // The red archive is later copied over the blue one in the same buffer, which needs both to
    // have the same length.
    ASSERT_EQ(blue.size(), red.size());
    std::vector<char> buffer(blue.cbegin(), blue.cend());
    // fromRawData makes a QByteArray that points into the buffer without copying, so the decoder
    // is given memory that is about to be overwritten.
    const auto first = lw::KeyedArchiveCodec::decodeColor(
        QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size())));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rgb(), QColor(0, 0, 255).rgb());
    // After the copy, a remembered key that still pointed into the buffer would read as red while
    // its stored colour was blue, and decoding red would then give blue.
    std::copy(red.cbegin(), red.cend(), buffer.begin());
    const auto second = lw::KeyedArchiveCodec::decodeColor(red);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rgb(), QColor(255, 0, 0).rgb());
}
