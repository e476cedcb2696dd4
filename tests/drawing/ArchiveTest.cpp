// CDDArchive: scalar encodings as stored texts, hostile and missing values, nested records and
// arrays, keyed-archive values, rich text, the class-name table, package files, and the XML
// form judged by python3's plistlib.
#include "CDDArchive.h"

#include "KeyedArchiveCodec.h"
#include "PostScriptFontName.h"
#include "PropertyList.h"
#include "RtfCodec.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

using lw::AttributedString;
using lw::CDDArchive;
using lw::CDDColor;
using lw::CDDPen;
using lw::CDDString;
using lw::FTPoint;
using lw::FTRect;
using lw::PropertyList;
namespace attr = lw::TextAttribute;

namespace {

CDDArchive writer()
{
    return CDDArchive(true, lw::kPackageTypeInline, CDDString());
}

CDDArchive readerOf(const PropertyList &record)
{
    CDDArchive a(false, lw::kPackageTypeInline, CDDString());
    a.Attach(record);
    return a;
}

QString storedText(const CDDArchive &a, const char *key)
{
    const PropertyList v = a.value(key);
    EXPECT_EQ(v.type(), PropertyList::Type::String) << key;
    return v.toString();
}

// Collects qWarning texts while alive.
class LogCapture
{
public:
    LogCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        s_messages.append(msg);
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// A stand-in for a design object: writes a name and a number, reads them back.
struct FakeComponentArchive {
    QString name;
    int number = 0;
    CDDColor fill = CDDColor(1, 0, 0, 1);
    CDDColor stroke = CDDColor(0, 0, 1, 1);

    bool Serialize(const CDDArchive &a, std::vector<lw::CFTComponent *> *)
    {
        if (a.isStoring()) {
            a.SetClassID(1);
            a.SetData(lw::key_Note, name);
            a.SetData(lw::key_Rows, number);
            return true;
        }
        return a.GetData(lw::key_Note, &name) && a.GetData(lw::key_Rows, &number);
    }
    const CDDColor *GetFillColor() const { return &fill; }
    CDDColor GetStrokeColor() const { return stroke; }
};

} // namespace

// Scalars
// ------------------------------------------------------------------------------------------

TEST(ArchiveTest, ScalarsAreWrittenInTheirTextFormsAndReadBack)
{
    struct Case {
        const char *name;
        std::function<void(const CDDArchive &)> write;
        QString text;
        std::function<bool(const CDDArchive &)> readsBack;
    };
    const char *k = lw::key_Angle;
    const std::vector<Case> cases = {
        {"int", [&](auto &a) { a.SetData(k, 42); }, QStringLiteral("42"),
         [&](auto &a) {
             int v = 0;
             return a.GetData(k, &v) && v == 42;
         }},
        {"negative int", [&](auto &a) { a.SetData(k, INT_MIN); }, QStringLiteral("-2147483648"),
         [&](auto &a) {
             int v = 0;
             return a.GetData(k, &v) && v == INT_MIN;
         }},
        {"unsigned all bits", [&](auto &a) { a.SetData(k, 0xFFFFFFFFu); }, QStringLiteral("-1"),
         [&](auto &a) {
             unsigned v = 0;
             return a.GetData(k, &v) && v == 0xFFFFFFFFu;
         }},
        {"unsigned long", [&](auto &a) { a.SetData(k, 4000000000ul); },
         QStringLiteral("4000000000"),
         [&](auto &a) {
             unsigned long v = 0;
             return a.GetData(k, &v) && v == 4000000000ul;
         }},
        {"long", [&](auto &a) { a.SetData(k, -12345l); }, QStringLiteral("-12345"),
         [&](auto &a) {
             long v = 0;
             return a.GetData(k, &v) && v == -12345l;
         }},
        {"long long", [&](auto &a) { a.SetData(k, -(1ll << 40)); },
         QStringLiteral("-1099511627776"),
         [&](auto &a) {
             long long v = 0;
             return a.GetData(k, &v) && v == -(1ll << 40);
         }},
        {"double rounded", [&](auto &a) { a.SetData(k, 1.23456); }, QStringLiteral("1.235"),
         [&](auto &a) {
             double v = 0;
             return a.GetData(k, &v) && v == 1.235;
         }},
        {"negative double", [&](auto &a) { a.SetData(k, -0.5); }, QStringLiteral("-0.500"),
         [&](auto &a) {
             double v = 0;
             return a.GetData(k, &v) && v == -0.5;
         }},
        {"float", [&](auto &a) { a.SetData(k, 0.1f); }, QStringLiteral("0.100"),
         [&](auto &a) {
             float v = 0;
             return a.GetData(k, &v) && v == 0.1f;
         }},
        {"float read as double", [&](auto &a) { a.SetData(k, 2.5f); }, QStringLiteral("2.500"),
         [&](auto &a) {
             double v = 0;
             return a.GetData(k, &v) && v == 2.5;
         }},
        {"true", [&](auto &a) { a.SetData(k, true); }, QStringLiteral("YES"),
         [&](auto &a) {
             bool v = false;
             return a.GetData(k, &v) && v;
         }},
        {"false", [&](auto &a) { a.SetData(k, false); }, QStringLiteral("NO"),
         [&](auto &a) {
             bool v = true;
             return a.GetData(k, &v) && !v;
         }},
        {"rect", [&](auto &a) { a.SetRectData(k, lw::FTMakeRect(10, 20.5, 100, 0.1)); },
         QStringLiteral("{{10, 20.5}, {100, 0.1}}"),
         [&](auto &a) {
             FTRect r;
             return a.GetRectData(k, &r) && r == lw::FTMakeRect(10, 20.5, 100, 0.1);
         }},
        {"rect narrowed to float",
         [&](auto &a) { a.SetRectData(k, lw::FTMakeRect(1.0 / 3, -7, 1e6, 0)); },
         QStringLiteral("{{0.33333334, -7}, {1000000, 0}}"),
         [&](auto &a) {
             FTRect r;
             return a.GetRectData(k, &r) && r == lw::FTMakeRect(0.33333334, -7, 1e6, 0);
         }},
        {"tiny rect",
         [&](auto &a) { a.SetRectData(k, lw::FTMakeRect(1e-5, 1e12, -0.25, 123456789)); },
         QStringLiteral("{{1e-05, 1e+12}, {-0.25, 123456792}}"),
         [&](auto &a) {
             FTRect r;
             return a.GetRectData(k, &r) && r == lw::FTMakeRect(1e-5, 1e12, -0.25, 123456792);
         }},
        {"point", [&](auto &a) { a.SetPointData(k, lw::FTMakePoint(1.5, -2)); },
         QStringLiteral("{1.5, -2}"),
         [&](auto &a) {
             FTPoint p;
             return a.GetPointData(k, &p) && p == lw::FTMakePoint(1.5, -2);
         }},
        {"pen", [&](auto &a) { a.SetData(k, CDDPen(0.75, 3)); }, QStringLiteral("0.75,3"),
         [&](auto &a) {
             CDDPen p;
             return a.GetData(k, p) && p == CDDPen(0.75, 3);
         }},
        {"string", [&](auto &a) { a.SetData(k, CDDString(QStringLiteral("Größe"))); },
         QStringLiteral("Größe"),
         [&](auto &a) {
             CDDString s;
             return a.GetData(k, s) && s.getData() == QStringLiteral("Größe");
         }},
        {"empty string", [&](auto &a) { a.SetData(k, CDDString()); }, QString(),
         [&](auto &a) {
             QString s = QStringLiteral("x");
             return a.GetData(k, &s) && s.isEmpty();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CDDArchive a = writer();
        c.write(a);
        EXPECT_EQ(storedText(a, k), c.text);
        // Through the stored form, as a document would read it.
        const auto parsed = PropertyList::fromXml(a.Dettach().toXml());
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(c.readsBack(readerOf(*parsed)));
    }
}

TEST(ArchiveTest, OlderAndLooseTextsReadAsThePlatformReadsThem)
{
    PropertyList r = PropertyList::dictionary();
    r.insert(QStringLiteral("a"), PropertyList::string(QStringLiteral("  -17abc")));
    r.insert(QStringLiteral("b"), PropertyList::string(QStringLiteral("3.000")));
    r.insert(QStringLiteral("c"), PropertyList::string(QStringLiteral("4294967295")));
    r.insert(QStringLiteral("d"), PropertyList::string(QStringLiteral("2")));
    r.insert(QStringLiteral("e"), PropertyList::string(QStringLiteral("{{ 1.5e1 ,2},{ 3 , .5 }}")));
    const CDDArchive a = readerOf(r);
    int i = 0;
    EXPECT_TRUE(a.GetData("a", &i));
    EXPECT_EQ(i, -17);
    EXPECT_TRUE(a.GetData("b", &i));
    EXPECT_EQ(i, 3);
    unsigned u = 0;
    EXPECT_TRUE(a.GetData("c", &u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
    CDDPen pen(5, 7);
    EXPECT_TRUE(a.GetData("d", pen));
    EXPECT_EQ(pen, CDDPen(2, 0));
    FTRect rect;
    EXPECT_TRUE(a.GetRectData("e", &rect));
    EXPECT_EQ(rect, lw::FTMakeRect(15, 2, 3, 0.5));
}

TEST(ArchiveTest, MissingOrMalformedValuesAnswerFalseAndKeepTheTarget)
{
    const auto text = [](const char *s) { return PropertyList::string(QString::fromUtf8(s)); };
    struct Case {
        const char *name;
        PropertyList stored;                                     // Null: the key is missing
        std::function<bool(const CDDArchive &)> readKeepsTarget; // false read, target kept
    };
    const char *k = lw::key_Bounds;
    const auto intKept = [&](auto &a) {
        int v = 7;
        return !a.GetData(k, &v) && v == 7;
    };
    const auto uintKept = [&](auto &a) {
        unsigned v = 7;
        return !a.GetData(k, &v) && v == 7;
    };
    const auto llKept = [&](auto &a) {
        long long v = 7;
        return !a.GetData(k, &v) && v == 7;
    };
    const auto doubleKept = [&](auto &a) {
        double v = 7;
        return !a.GetData(k, &v) && v == 7;
    };
    const auto floatKept = [&](auto &a) {
        float v = 7;
        return !a.GetData(k, &v) && v == 7;
    };
    const auto boolKept = [&](auto &a) {
        bool t = true, f = false;
        return !a.GetData(k, &t) && t && !a.GetData(k, &f) && !f;
    };
    const auto rectKept = [&](auto &a) {
        FTRect r = lw::FTMakeRect(1, 2, 3, 4);
        return !a.GetRectData(k, &r) && r == lw::FTMakeRect(1, 2, 3, 4);
    };
    const auto pointKept = [&](auto &a) {
        FTPoint p = lw::FTMakePoint(1, 2);
        return !a.GetPointData(k, &p) && p == lw::FTMakePoint(1, 2);
    };
    const auto penKept = [&](auto &a) {
        CDDPen p(3, 4);
        return !a.GetData(k, p) && p == CDDPen(3, 4);
    };
    const auto colorKept = [&](auto &a) {
        CDDColor c(0.5f, 0.5f, 0.5f, 1);
        return !a.GetData(k, c) && c == CDDColor(0.5f, 0.5f, 0.5f, 1);
    };
    const auto stringKept = [&](auto &a) {
        CDDString s(QStringLiteral("keep"));
        QString q = QStringLiteral("keep");
        return !a.GetData(k, s) && s.getData() == QStringLiteral("keep") && !a.GetData(k, &q) &&
               q == QStringLiteral("keep");
    };
    const auto stringsKept = [&](auto &a) {
        AttributedString s(QStringLiteral("keep"));
        return !a.GetData(k, &s) && s.text() == QStringLiteral("keep");
    };
    const auto fontKept = [&](auto &a) {
        QFont f(QStringLiteral("DejaVu Serif"), 9);
        return !a.GetData(k, &f) && f.family() == QStringLiteral("DejaVu Serif");
    };
    const auto childKept = [&](auto &a) {
        CDDArchive child(&a, nullptr);
        return !a.GetData(k, child) && child.dictionary().size() == 0;
    };

    const std::vector<Case> cases = {
        {"int missing", {}, intKept},
        {"int no digits", text("abc"), intKept},
        {"int empty", text(""), intKept},
        {"int sign only", text("-"), intKept},
        {"int too large", text("2147483648"), intKept},
        {"int as a real value", PropertyList::real(3), intKept},
        {"int as a dictionary", PropertyList::dictionary(), intKept},
        {"unsigned too large", text("4294967296"), uintKept},
        {"long long overflow", text("99999999999999999999"), llKept},
        {"double missing", {}, doubleKept},
        {"double no digits", text("x1.5"), doubleKept},
        {"double nan", text("nan"), doubleKept},
        {"double inf", text("inf"), doubleKept},
        {"double as data", PropertyList::data("1.5"), doubleKept},
        {"float out of range", text("1e39"), floatKept},
        {"bool small letters", text("yes"), boolKept},
        {"bool number", text("1"), boolKept},
        {"bool as boolean", PropertyList::boolean(true), boolKept},
        {"rect three numbers", text("{{1, 2}, {3}}"), rectKept},
        {"rect words", text("{{a, b}, {c, d}}"), rectKept},
        {"rect trailing text", text("{{1, 2}, {3, 4}} x"), rectKept},
        {"rect missing", {}, rectKept},
        {"point without braces", text("1, 2"), pointKept},
        {"point as an array", PropertyList::array(), pointKept},
        {"pen words", text("wide,3"), penKept},
        {"pen bad style", text("1.0,dotted"), penKept},
        {"pen missing", {}, penKept},
        {"colour missing", {}, colorKept},
        {"colour text with three parts", text("1, 0.5, 0"), colorKept},
        {"colour text with a word", text("1.0, red, 0, 1"), colorKept},
        {"colour text out of range", text("1.0, 2, 0, 1"), colorKept},
        {"colour garbage data", PropertyList::data("not an archive"), colorKept},
        {"colour archive of a font", PropertyList::data(lw::KeyedArchiveCodec::encodeFont(QFont())),
         colorKept},
        {"colour as an integer", PropertyList::integer(1), colorKept},
        {"string missing", {}, stringKept},
        {"string as data", PropertyList::data("abc"), stringKept},
        {"string as a dictionary", PropertyList::dictionary(), stringKept},
        {"attributed string missing", {}, stringsKept},
        {"attributed string garbage", PropertyList::data("garbage"), stringsKept},
        {"attributed string as text", text("plain"), stringsKept},
        {"font garbage", PropertyList::data("garbage"), fontKept},
        {"font as text", text("Helvetica"), fontKept},
        {"child missing", {}, childKept},
        {"child as text", text("record"), childKept},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PropertyList record = PropertyList::dictionary();
        if (!c.stored.isNull())
            record.insert(QString::fromUtf8(k), c.stored);
        EXPECT_TRUE(c.readKeepsTarget(readerOf(record)));
    }

    // A missing font answers true (records without a font keep their default) but changes
    // nothing.
    QFont f(QStringLiteral("DejaVu Serif"), 9);
    EXPECT_TRUE(readerOf(PropertyList::dictionary()).GetData(k, &f));
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Serif"));
}

// Nested records and arrays ---------------------------------------------------------------------

TEST(ArchiveTest, ChildRecordsAndArraysRoundTrip)
{
    const CDDArchive root(true, lw::kPackageTypeDocument, CDDString(QStringLiteral("/doc")));
    {
        CDDArchive settings(&root, nullptr);
        settings.SetData(lw::key_Locked, true);
        root.SetData(lw::key_DefaultSettings, settings);
    }
    std::vector<FakeComponentArchive> objects = {
        {QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}};
    root.BeginArrayData();
    for (FakeComponentArchive &o : objects) {
        CDDArchive child(&root, &o, static_cast<std::vector<lw::CFTComponent *> *>(nullptr));
        EXPECT_EQ(child.GetArchivePath().getData(), QStringLiteral("/doc"));
        EXPECT_TRUE(child.isStoring());
        root.SetData(lw::key_Components, child);
    }
    root.EndArrayData(lw::key_Components);
    root.BeginArrayData();
    root.EndArrayData(lw::key_BackComponents);

    const auto parsed = PropertyList::fromXml(root.toXml());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value(QStringLiteral("Back Components")), PropertyList::array());
    EXPECT_FALSE(parsed->contains(QStringLiteral("Layout Guidelines")));

    const CDDArchive reader(false, lw::kPackageTypeDocument, CDDString(QStringLiteral("/doc")));
    EXPECT_TRUE(reader.Attach(*parsed));

    CDDArchive settings(&reader, nullptr);
    ASSERT_TRUE(reader.GetData(lw::key_DefaultSettings, settings));
    EXPECT_EQ(settings.countObjectsInArray(), 0); // a dictionary, not an array
    bool locked = false;
    EXPECT_TRUE(settings.GetData(lw::key_Locked, &locked));
    EXPECT_TRUE(locked);

    CDDArchive list(&reader, nullptr);
    ASSERT_TRUE(reader.GetData(lw::key_Components, list));
    ASSERT_EQ(list.countObjectsInArray(), 3);
    for (int i = 0; i < list.countObjectsInArray(); ++i) {
        SCOPED_TRACE(i);
        CDDArchive element(&list, i);
        EXPECT_FALSE(element.isStoring());
        int id = -1;
        EXPECT_TRUE(element.GetClassID(&id));
        EXPECT_EQ(id, 1);
        FakeComponentArchive read;
        CDDArchive again(&list, i);
        EXPECT_TRUE(read.Serialize(again, nullptr));
        EXPECT_EQ(read.name, objects[size_t(i)].name);
        EXPECT_EQ(read.number, objects[size_t(i)].number);
    }
    // Indices outside the array give an empty record instead of reading out of range.
    for (int i : {-1, 3, INT_MAX}) {
        CDDArchive element(&list, i);
        EXPECT_EQ(element.dictionary().size(), 0);
    }
    CDDArchive empty(&reader, nullptr);
    ASSERT_TRUE(reader.GetData(lw::key_BackComponents, empty));
    EXPECT_EQ(empty.countObjectsInArray(), 0);
    CDDArchive none(&empty, 0);
    EXPECT_EQ(none.dictionary().size(), 0);
}

TEST(ArchiveTest, ChildrenInheritSettingsAndShareTheFrameTable)
{
    const CDDArchive root(false, lw::kPackageTypeDocument, CDDString(QStringLiteral("/pkg")));
    PropertyList record = PropertyList::dictionary();
    record.insert(QStringLiteral("Bundle Version"), PropertyList::string(QStringLiteral("358")));
    EXPECT_TRUE(root.Attach(record));
    EXPECT_EQ(root.version(), 358);

    CDDArchive child(&root, nullptr);
    EXPECT_FALSE(child.isStoring());
    EXPECT_EQ(child.getPackageType(), lw::kPackageTypeDocument);
    EXPECT_EQ(child.version(), 358);
    EXPECT_EQ(child.forSerializeTextExt(), root.forSerializeTextExt());
    child.forSerializeTextExt()->insert(7, nullptr);
    EXPECT_TRUE(root.forSerializeTextExt()->contains(7));

    CDDArchive copy(child);
    EXPECT_EQ(copy.forSerializeTextExt(), root.forSerializeTextExt());
    EXPECT_EQ(copy.version(), 358);

    // No parent: a writing, inline archive of this version with a table of its own.
    const CDDArchive orphan(nullptr, 0);
    EXPECT_TRUE(orphan.isStoring());
    EXPECT_EQ(orphan.getPackageType(), lw::kPackageTypeInline);
    EXPECT_EQ(orphan.version(), CDDArchive::kBundleVersion);
    EXPECT_NE(orphan.forSerializeTextExt(), root.forSerializeTextExt());

    // A record without "Bundle Version" keeps the running version; a bad one is ignored.
    const CDDArchive plain = readerOf(PropertyList::dictionary());
    EXPECT_EQ(plain.version(), 500);
    PropertyList bad = PropertyList::dictionary();
    bad.insert(QStringLiteral("Bundle Version"), PropertyList::dictionary());
    const CDDArchive badReader = readerOf(bad);
    EXPECT_EQ(badReader.version(), 500);

    const CDDArchive out = writer();
    EXPECT_EQ(out.Dettach().value(QStringLiteral("Bundle Version")).toString(),
              QStringLiteral("500"));
}

TEST(ArchiveTest, GlobalArchivePathOverridesWhileSwitchedOn)
{
    const CDDArchive a(false, lw::kPackageTypeDocument, CDDString(QStringLiteral("/mine")));
    CDDArchive::SetGlobalArchivePath(CDDString(QStringLiteral("/global")));
    EXPECT_EQ(a.GetArchivePath().getData(), QStringLiteral("/mine"));
    CDDArchive::SetOverrideGlobalArchivePath(true);
    EXPECT_EQ(a.GetArchivePath().getData(), QStringLiteral("/global"));
    CDDArchive::SetOverrideGlobalArchivePath(false);
    EXPECT_EQ(a.GetArchivePath().getData(), QStringLiteral("/mine"));
}

// Class IDs -------------------------------------------------------------------------------------

TEST(ArchiveTest, ClassNamesAreExactAndBounded)
{
    for (int id = 0; id < 30; ++id) {
        const CDDArchive a = writer();
        ASSERT_TRUE(a.SetClassID(id)) << id;
        int back = -1;
        EXPECT_TRUE(readerOf(a.dictionary()).GetClassID(&back));
        EXPECT_EQ(back, id);
    }
    {
        const CDDArchive a = writer();
        a.SetClassID(8);
        EXPECT_EQ(storedText(a, lw::key_ClassID), QStringLiteral("Barcode"));
        a.SetClassID(26);
        EXPECT_EQ(storedText(a, lw::key_ClassID), QStringLiteral("BarCode"));
    }
    for (const char *name : {"barcode", "BARCODE", "Square field", "", "Table Reserved 3"}) {
        PropertyList r = PropertyList::dictionary();
        r.insert(QStringLiteral("Class ID"), PropertyList::string(QString::fromUtf8(name)));
        int id = 99;
        EXPECT_FALSE(readerOf(r).GetClassID(&id)) << name;
        EXPECT_EQ(id, 99);
    }
    int id = 99;
    EXPECT_FALSE(readerOf(PropertyList::dictionary()).GetClassID(&id));

    struct Refused {
        int id;
        QString log;
    };
    const QString notSpecified = QStringLiteral("Archived key value for ClassID not specified");
    for (const Refused &c : {Refused{30, notSpecified}, Refused{31, notSpecified},
                             Refused{32, QStringLiteral("Unknown nClassID (=32)")},
                             Refused{-1, QStringLiteral("Unknown nClassID (=-1)")},
                             Refused{INT_MAX, QStringLiteral("Unknown nClassID (=2147483647)")}}) {
        SCOPED_TRACE(c.id);
        const CDDArchive a = writer();
        LogCapture log;
        EXPECT_FALSE(a.SetClassID(c.id));
        EXPECT_FALSE(a.contains(lw::key_ClassID));
        EXPECT_EQ(log.messages(), QStringList{c.log});
    }
}

// Fonts, colours, attributed strings ------------------------------------------------------------

TEST(ArchiveTest, FontsColoursAndAttributedStringsRoundTrip)
{
    const QFont font =
        lw::PostScriptFontName::makeFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, false);
    const CDDColor red(1, 0, 0, 1);
    const CDDColor translucent(0.25f, 0.5f, 0.75f, 0.5f);
    AttributedString text(QStringLiteral("Dear "), {{attr::Font, font}});
    text.append(QStringLiteral("First Name"),
                {{attr::Font, font}, {attr::TextTag, QVariant::fromValue(lw::TextTagValue(17))}});

    const CDDArchive a = writer();
    a.SetData(lw::key_Font, font);
    a.SetData(lw::key_Color, red);
    a.SetData(lw::key_TextColor, translucent);
    a.SetData(lw::key_BackgroundColor, CDDColor::none());
    a.SetData(lw::key_Attributes, text);
    for (const char *k : {lw::key_Font, lw::key_Color, lw::key_BackgroundColor, lw::key_Attributes})
        EXPECT_TRUE(a.value(k).toData().startsWith("bplist00")) << k;

    const auto parsed = PropertyList::fromXml(a.toXml());
    ASSERT_TRUE(parsed);
    const CDDArchive r = readerOf(*parsed);
    QFont f;
    EXPECT_TRUE(r.GetData(lw::key_Font, &f));
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(f.pointSizeF(), 14);
    EXPECT_TRUE(f.bold());
    CDDColor c = CDDColor::none();
    EXPECT_TRUE(r.GetData(lw::key_Color, c));
    EXPECT_EQ(c, red);
    EXPECT_TRUE(r.GetData(lw::key_TextColor, c));
    EXPECT_TRUE(c.sameAs(translucent));
    EXPECT_TRUE(r.GetData(lw::key_BackgroundColor, c));
    EXPECT_TRUE(c.isEmpty());
    AttributedString back;
    EXPECT_TRUE(r.GetData(lw::key_Attributes, &back));
    EXPECT_EQ(back.text(), text.text());
    ASSERT_EQ(back.runs().size(), 2);
    EXPECT_EQ(back.runs().at(0), text.runs().at(0));
    // Field values compare by identity; the tag is what must survive.
    EXPECT_EQ(back.attribute(attr::TextTag, 5).value<lw::TextTagValue>().tag(), 17);
    EXPECT_EQ(back.attribute(attr::Font, 5), text.attribute(attr::Font, 5));
}

TEST(ArchiveTest, OlderColourTextReadsAsCalibratedRgb)
{
    PropertyList r = PropertyList::dictionary();
    r.insert(QStringLiteral("Color"), PropertyList::string(QStringLiteral("1.0, 0.5, 0 , 1")));
    r.insert(QStringLiteral("Text Color"),
             PropertyList::string(QStringLiteral("\t0.2,0.4,\t0.6 ,0.8, extra")));
    const CDDArchive a = readerOf(r);
    CDDColor c;
    ASSERT_TRUE(a.GetData(lw::key_Color, c));
    EXPECT_TRUE(c.sameAs(CDDColor(1, 0.5f, 0, 1)));
    ASSERT_TRUE(a.GetData(lw::key_TextColor, c));
    EXPECT_TRUE(c.sameAs(CDDColor(0.2f, 0.4f, 0.6f, 0.8f)));
}

TEST(ArchiveTest, ColoursEqualToTheDefaultComponentAreLeftOut)
{
    FakeComponentArchive style; // fill red, stroke blue
    struct Case {
        const char *key;
        CDDColor color;
        bool withDefault;
        bool written;
    };
    const std::vector<Case> cases = {
        {lw::key_BackgroundColor, CDDColor(1, 0, 0, 1), true, false},
        {lw::key_BackgroundColor, CDDColor(1, 0, 0, 1), false, true},
        {lw::key_BackgroundColor, CDDColor(0, 1, 0, 1), true, true},
        {lw::key_BackgroundColor, CDDColor::none(), true, true},
        {lw::key_Color, CDDColor(0, 0, 1, 1), true, false},
        {lw::key_Color, CDDColor(1, 0, 0, 1), true, true},
        {lw::key_TextColor, CDDColor(1, 0, 0, 1), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " default " << c.withDefault);
        const CDDArchive parent = writer();
        CDDArchive child(&parent, nullptr);
        if (c.withDefault)
            child.setDefaultComponent(&style);
        EXPECT_TRUE(child.SetData(c.key, c.color));
        EXPECT_EQ(child.contains(c.key), c.written);
        // Copies start without a default component.
        CDDArchive copy(child);
        copy.SetData(lw::key_Note, QStringLiteral("x"));
        EXPECT_TRUE(copy.SetData(c.key, c.color));
        EXPECT_TRUE(copy.contains(c.key));
    }
    // An empty default colour never swallows anything.
    style.fill = CDDColor::none();
    const CDDArchive a = writer();
    a.setDefaultComponent(&style);
    a.SetData(lw::key_BackgroundColor, CDDColor(1, 0, 0, 1));
    EXPECT_TRUE(a.contains(lw::key_BackgroundColor));
    a.setDefaultComponent(nullptr);
    EXPECT_EQ(a.defaultComponent(), nullptr);
}

// Rich text -----------------------------------------------------------------------------------

TEST(ArchiveTest, RichTextWritesRtfUnderTextStorageAndKeyedArchivesElsewhere)
{
    const QFont font =
        lw::PostScriptFontName::makeFont(QStringLiteral("DejaVu Serif"), 18, QFont::Normal, true);
    const AttributedString contents(QStringLiteral("Hello wörld"),
                                    {{attr::Font, font}, {attr::Underline, 1}});
    const AttributedString placeholder(QStringLiteral("M"), {{attr::Font, font}});
    const CDDArchive a = writer();
    a.SetRichText(lw::key_TextStorage, contents, placeholder);
    a.SetRichText(lw::key_TextStorage2, contents, placeholder);
    a.SetRichText(lw::key_Label, contents, placeholder);
    EXPECT_TRUE(a.value(lw::key_TextStorage).toData().startsWith("{\\rtf"));
    EXPECT_TRUE(a.value(lw::key_TextStorage2).toData().startsWith("bplist00"));
    EXPECT_TRUE(a.value(lw::key_Label).toData().startsWith("bplist00"));
    EXPECT_FALSE(a.contains("Text Storage::DefValue"));

    const auto parsed = PropertyList::fromXml(a.toXml());
    ASSERT_TRUE(parsed);
    const CDDArchive r = readerOf(*parsed);
    for (const char *k : {lw::key_TextStorage, lw::key_TextStorage2, lw::key_Label}) {
        SCOPED_TRACE(k);
        AttributedString read;
        AttributedString::Attributes attributes;
        ASSERT_EQ(r.GetRichText(k, &read, &attributes), CDDArchive::RichText::Contents);
        EXPECT_EQ(read.text(), contents.text());
        const QFont f = read.attribute(attr::Font, 0).value<QFont>();
        EXPECT_EQ(f.family(), QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(f.italic());
        EXPECT_EQ(read.attribute(attr::Underline, 0).toInt(), 1);
        EXPECT_TRUE(attributes.isEmpty());
    }
}

TEST(ArchiveTest, EmptyTextStoresOnlyItsPlaceholder)
{
    const QFont font =
        lw::PostScriptFontName::makeFont(QStringLiteral("DejaVu Sans"), 30, QFont::Bold, false);
    const AttributedString placeholder(QStringLiteral("M"), {{attr::Font, font}});
    const CDDArchive a = writer();
    a.SetRichText(lw::key_TextStorage2, AttributedString(), placeholder);
    EXPECT_FALSE(a.contains(lw::key_TextStorage2));
    ASSERT_TRUE(a.contains("Text Storage 2::DefValue"));

    AttributedString contents(QStringLiteral("unchanged"));
    AttributedString::Attributes attributes;
    ASSERT_EQ(readerOf(a.dictionary()).GetRichText(lw::key_TextStorage2, &contents, &attributes),
              CDDArchive::RichText::Placeholder);
    EXPECT_EQ(contents.text(), QStringLiteral("unchanged"));
    const QFont f = attributes.value(attr::Font).value<QFont>();
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(f.pointSizeF(), 30);
    EXPECT_TRUE(f.bold());

    // Records of several placeholders read in turn, more than once: each gives its own.
    std::vector<PropertyList> records;
    const double sizes[] = {9, 10, 11, 12, 13, 9, 30};
    for (const double size : sizes) {
        const CDDArchive w = writer();
        w.SetRichText(lw::key_TextStorage2, AttributedString(),
                      AttributedString(QStringLiteral("M"),
                                       {{attr::Font, lw::PostScriptFontName::makeFont(
                                                         QStringLiteral("DejaVu Sans"), size,
                                                         QFont::Normal, false)}}));
        records.push_back(w.dictionary());
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < records.size(); ++i) {
            AttributedString::Attributes read;
            ASSERT_EQ(readerOf(records[i]).GetRichText(lw::key_TextStorage2, &contents, &read),
                      CDDArchive::RichText::Placeholder);
            EXPECT_EQ(read.value(attr::Font).value<QFont>().pointSizeF(), sizes[i]) << i;
        }
    }
}

TEST(ArchiveTest, RichTextFallsBackToTextStorageExceptForLabels)
{
    const AttributedString old(QStringLiteral("old text"));
    PropertyList r = PropertyList::dictionary();
    r.insert(QStringLiteral("Text Storage"), PropertyList::data(lw::RtfCodec::toRtf(old)));
    const CDDArchive a = readerOf(r);
    AttributedString read;
    AttributedString::Attributes attributes;
    ASSERT_EQ(a.GetRichText(lw::key_TextStorage2, &read, &attributes),
              CDDArchive::RichText::Contents);
    EXPECT_EQ(read.text(), QStringLiteral("old text"));
    read = AttributedString(QStringLiteral("kept"));
    EXPECT_EQ(a.GetRichText(lw::key_Label, &read, &attributes), CDDArchive::RichText::Missing);
    EXPECT_EQ(read.text(), QStringLiteral("kept"));

    // Damaged data under the key is refused rather than replaced by a fallback.
    PropertyList damaged = PropertyList::dictionary();
    damaged.insert(QStringLiteral("Label"), PropertyList::data("neither rtf nor an archive"));
    damaged.insert(QStringLiteral("Label::DefValue"), PropertyList::string(QStringLiteral("x")));
    EXPECT_EQ(readerOf(damaged).GetRichText(lw::key_Label, &read, &attributes),
              CDDArchive::RichText::Missing);
    PropertyList badPlaceholder = PropertyList::dictionary();
    badPlaceholder.insert(QStringLiteral("Label::DefValue"), PropertyList::data("garbage"));
    EXPECT_EQ(readerOf(badPlaceholder).GetRichText(lw::key_Label, &read, &attributes),
              CDDArchive::RichText::Missing);
    EXPECT_EQ(read.text(), QStringLiteral("kept"));
    EXPECT_TRUE(attributes.isEmpty());
}

// Package files ---------------------------------------------------------------------------------

TEST(ArchiveTest, PackageFileNamesMustBeSingleFileNames)
{
    const CDDArchive root(true, lw::kPackageTypeDocument,
                          CDDString(QStringLiteral("/tmp/a.lwdoc")));
    CDDArchive child(&root, nullptr);
    EXPECT_TRUE(child.addPackageContent(QStringLiteral("picture-1.pdf"), "%PDF"));
    for (const QString &bad :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../escape.pdf"),
          QStringLiteral("a/b.tif"), QStringLiteral("/etc/passwd"),
          QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("x")}) {
        EXPECT_FALSE(child.addPackageContent(bad, "x")) << qPrintable(bad);
        EXPECT_TRUE(root.packageFilePath(bad).isEmpty()) << qPrintable(bad);
    }
    EXPECT_EQ(root.packageFilePath(QStringLiteral("picture-1.pdf")),
              QStringLiteral("/tmp/a.lwdoc/picture-1.pdf"));
    EXPECT_TRUE(writer().packageFilePath(QStringLiteral("picture-1.pdf")).isEmpty());

    root.SetData(lw::key_Picture, child);
    ASSERT_EQ(root.packageContent().size(), 1);
    const PropertyList entry = root.packageContent().at(0);
    EXPECT_EQ(entry.value(QStringLiteral("dataRef")).toString(), QStringLiteral("picture-1.pdf"));
    EXPECT_EQ(entry.value(QStringLiteral("data")).toData(), QByteArray("%PDF"));

    // A list handed in from elsewhere keeps only well-formed entries.
    PropertyList entries = PropertyList::array();
    entries.append(entry);
    PropertyList escape = PropertyList::dictionary();
    escape.insert(QStringLiteral("data"), PropertyList::data("x"));
    escape.insert(QStringLiteral("dataRef"), PropertyList::string(QStringLiteral("../x")));
    entries.append(escape);
    PropertyList noData = PropertyList::dictionary();
    noData.insert(QStringLiteral("dataRef"), PropertyList::string(QStringLiteral("y")));
    entries.append(noData);
    entries.append(PropertyList::string(QStringLiteral("z")));
    LogCapture log;
    root.setPackageContent(entries);
    ASSERT_EQ(root.packageContent().size(), 1);
    EXPECT_EQ(root.packageContent().at(0), entry);
}

// The XML form ------------------------------------------------------------------------------------

TEST(ArchiveTest, XmlFormIsReadByPlistlibAndStableOverRewrites)
{
    const CDDArchive root = writer();
    root.SetData(lw::key_DocumentTitle, QStringLiteral("Ünïcode & <xml>"));
    root.SetData(lw::key_CardWidth, 252.0);
    root.SetRectData(lw::key_Bounds, lw::FTMakeRect(0, 0, 144.5, 72));
    root.SetData(lw::key_Color, CDDColor(0, 0.5f, 1, 1));
    {
        CDDArchive child(&root, nullptr);
        child.SetData(lw::key_Locked, true);
        root.BeginArrayData();
        root.SetData(lw::key_Components, child);
        root.SetData(lw::key_Components, child);
        root.EndArrayData(lw::key_Components);
    }
    const QByteArray xml = root.toXml();

    if (lwtest::hasProgram(QStringLiteral("python3"))) {
        const auto result =
            lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import json, plistlib, sys
d = plistlib.loads(sys.stdin.buffer.read())
print(json.dumps({
    "version": d["Bundle Version"],
    "title": d["Document Title"],
    "width": d["Card Width"],
    "bounds": d["Bounds"],
    "color": d["Color"][:8].decode("latin-1"),
    "components": [c["Locked"] for c in d["Components"]],
}))
)")},
                        xml);
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
        const QJsonObject o = QJsonDocument::fromJson(result.out).object();
        EXPECT_EQ(o.value(QStringLiteral("version")).toString(), QStringLiteral("500"));
        EXPECT_EQ(o.value(QStringLiteral("title")).toString(), QStringLiteral("Ünïcode & <xml>"));
        EXPECT_EQ(o.value(QStringLiteral("width")).toString(), QStringLiteral("252.000"));
        EXPECT_EQ(o.value(QStringLiteral("bounds")).toString(),
                  QStringLiteral("{{0, 0}, {144.5, 72}}"));
        EXPECT_EQ(o.value(QStringLiteral("color")).toString(), QStringLiteral("bplist00"));
        EXPECT_EQ(o.value(QStringLiteral("components")).toVariant(),
                  QVariant(QVariantList{QStringLiteral("YES"), QStringLiteral("YES")}));
    }

    // Write, read, write: the same bytes.
    const CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    QString error;
    ASSERT_TRUE(reader.fromXml(xml, &error)) << qPrintable(error);
    EXPECT_EQ(reader.toXml(), xml);

    // Not a record: refused, the archive unchanged.
    for (const QByteArray &bad : {QByteArray("not a plist"), PropertyList::array().toXml(),
                                  PropertyList::string(QStringLiteral("x")).toXml()}) {
        error.clear();
        EXPECT_FALSE(reader.fromXml(bad, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(reader.toXml(), xml);
    }
}
