// PropertyList: the value tree, both stored forms (judged by python3's plistlib both ways), the
// exact XML layout, and hostile input for both readers.
#include "PropertyList.h"
#include "ZipPackage.h"

#include "Paths.h"
#include "PropertyListXml.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using lw::PropertyList;
using Format = PropertyList::Format;
using Type = PropertyList::Type;

namespace lw {
// Failure messages show values in their XML form.
void PrintTo(const PropertyList &p, std::ostream *os)
{
    *os << p.toXml().toStdString();
}
} // namespace lw

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Starts from an explicit dictionary so that an empty list gives an empty dictionary, not Null.
// Entries keep the order given, which the tests on key order depend on.
PropertyList dict(std::initializer_list<std::pair<const char *, PropertyList>> entries)
{
    PropertyList p = PropertyList::dictionary();
    for (const auto &[k, v] : entries) {
        p.insert(QString::fromUtf8(k), v);
    }
    return p;
}

// Takes a zero-terminated string, so text with an embedded zero cannot be made this way. A lone
// surrogate cannot either, because decoding UTF-8 does not yield one.
PropertyList str(const char *utf8)
{
    return PropertyList::string(QString::fromUtf8(utf8));
}

// A tree holding every type, with the awkward values of each.
PropertyList everyType()
{
    // The values must survive both stored forms unchanged, so Null, fractions of a second and
    // control characters that XML cannot hold stay out. A value added here also reaches the
    // plistlib comparison and the damage test, which reads the binary form once for each prefix
    // and four times for each byte. The keys are deliberately unsorted, and "nested" holds z
    // before a, so a writer that sorts would be caught.
    return dict({
        {"string", str("plain")},
        {"unicode", str("Grüße \xf0\x9d\x84\x9e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80")},
        {"markup", str("a & b < c > d \"q\" 'a' ]]>")},
        {"blanks", str("  two\tlines\n  \r\n")},
        {"empty string", str("")},
        {"zero", PropertyList::integer(0)},
        {"negative", PropertyList::integer(-42)},
        {"int max", PropertyList::integer(std::numeric_limits<qint64>::max())},
        {"int min", PropertyList::integer(std::numeric_limits<qint64>::min())},
        {"int 2^32", PropertyList::integer(4294967296LL)},
        {"int 300", PropertyList::integer(300)},
        {"uint 2^63", PropertyList::unsignedInteger(quint64(1) << 63)},
        {"uint max", PropertyList::unsignedInteger(std::numeric_limits<quint64>::max())},
        {"tenth", PropertyList::real(0.1)},
        {"huge", PropertyList::real(1e300)},
        {"tiny", PropertyList::real(-2.5e-300)},
        {"integral real", PropertyList::real(3.0)},
        {"true", PropertyList::boolean(true)},
        {"false", PropertyList::boolean(false)},
        {"date", PropertyList::date(utc(2024, 2, 29, 13, 45, 30))},
        {"old date", PropertyList::date(utc(1901, 12, 13, 20, 45, 52))},
        {"data", PropertyList::data(QByteArray("\x00\x01\xff\x00zero", 8))},
        {"long data", PropertyList::data(QByteArray(200, '\x5a'))},
        {"empty data", PropertyList::data({})},
        {"empty array", PropertyList::array()},
        {"empty dict", PropertyList::dictionary()},
        {"array", PropertyList::array({PropertyList::integer(1), str("two"),
                                       PropertyList::array({PropertyList::real(0.5)}),
                                       dict({{"inner", PropertyList::boolean(true)}})})},
        {"nested", dict({{"z", str("last key first")}, {"a", PropertyList::array()}})},
    });
}

// A value as JSON, in the shape the plistlib script below prints.
QJsonValue canonical(const PropertyList &v, Format format)
{
    // Each value becomes an object with one key that names its type, so integer 1, real 1.0 and
    // true stay distinct in JSON. The key names and text forms must match conv() in the Python
    // script, or the comparison fails for equal trees.
    switch (v.type()) {
    case Type::Null:
        return QJsonValue::Null;
    case Type::String:
        return QJsonObject{{"string", v.toString()}};
    case Type::Integer:
        // Integers travel as text because a JSON number handled as a double loses digits above
        // 2^53. The unsigned branch is needed from 2^63 on, where toInteger saturates.
        return QJsonObject{{"int", v.isUnsigned() ? QString::number(v.toUnsigned())
                                                  : QString::number(v.toInteger())}};
    case Type::Real:
        // Reals are compared by their bits, so no decimal rounding can hide a difference: 0.5
        // becomes 3fe0000000000000. QString::number drops leading zeros while Python's hex() does
        // not, so 0.0 would be "0" against sixteen zeros without the padding.
        return QJsonObject{
            {"real",
             QString::number(std::bit_cast<quint64>(v.toReal()), 16).rightJustified(16, '0')}};
    case Type::Boolean:
        return QJsonObject{{"bool", v.toBool()}};
    case Type::Date:
        // Milliseconds since 1970, as in the script: one second past the epoch is "1000" on both
        // sides.
        return QJsonObject{{"date", QString::number(v.toDate().toMSecsSinceEpoch())}};
    case Type::Data:
        return QJsonObject{{"data", QString::fromLatin1(v.toData().toHex())}};
    case Type::Array: {
        QJsonArray a;
        for (const PropertyList &item : v.items()) {
            a.append(canonical(item, format));
        }
        return QJsonObject{{"array", a}};
    }
    case Type::Dictionary: {
        // In XML a keyed-archive reference is an ordinary dictionary with the key CF$UID, and
        // plistlib reports it as one. In the binary form it is an object type of its own, so the
        // two formats need different results for the same value.
        if (format == Format::Binary && v.isUid()) {
            return QJsonObject{
                {"uid", QString::number(v.value(QStringLiteral("CF$UID")).toInteger())}};
        }
        // A list of pairs, not a QJsonObject, because QJsonObject sorts its keys and would hide a
        // change of order.
        QJsonArray entries;
        for (const QString &k : v.keys()) {
            entries.append(QJsonArray{k, canonical(v.value(k), format)});
        }
        return QJsonObject{{"dict", entries}};
    }
    }
    return {};
}

// The bool test must stand before the int test, because bool is a subclass of int in Python and
// True would otherwise come out as an integer. plistlib returns dates without a zone, in UTC,
// hence the plain 1970 epoch. For XML the script also writes the value again with sort_keys=False
// and compares the bytes; for binary input that result stays None, which is null in JSON.
const char PythonCanonical[] = R"(
import datetime, json, plistlib, struct, sys
def conv(v):
    if isinstance(v, dict): return {"dict": [[k, conv(x)] for k, x in v.items()]}
    if isinstance(v, list): return {"array": [conv(x) for x in v]}
    if isinstance(v, bool): return {"bool": v}
    if isinstance(v, int): return {"int": str(v)}
    if isinstance(v, float): return {"real": struct.pack(">d", v).hex()}
    if isinstance(v, str): return {"string": v}
    if isinstance(v, bytes): return {"data": v.hex()}
    if isinstance(v, plistlib.UID): return {"uid": str(v.data)}
    if isinstance(v, datetime.datetime):
        return {"date": str(round((v - datetime.datetime(1970, 1, 1)) / datetime.timedelta(milliseconds=1)))}
    if v is None: return None
    return {"unknown": repr(v)}
data = sys.stdin.buffer.read()
value = plistlib.loads(data)
same = None
if data.startswith(b"<?xml"):
    same = plistlib.dumps(value, sort_keys=False) == data
print(json.dumps({"value": conv(value), "sameWhenRewritten": same}))
)";

// The list goes in through standard input, so no temporary file is needed. If Python fails, its
// error text is reported and the output does not parse, so the caller gets an empty object and its
// own comparison fails too.
QJsonObject readWithPlistlibPropertyList(const QByteArray &bytes)
{
    const lwtest::ProcessResult r =
        lwtest::run(QStringLiteral("python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(PythonCanonical)}, bytes);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return QJsonDocument::fromJson(r.out).object();
}

const char *formatName(Format f)
{
    return f == Format::Xml ? "XML" : "binary";
}

// ---------------------------------------------------------------------------------------------
// Hand-made binary property lists

QByteArray be(quint64 v, int bytes)
{
    // Writes the most significant byte first, as the binary format stores its numbers: be(256, 2)
    // gives 01 00. A value too large for the width silently loses its upper bytes, so be(256, 1)
    // gives 00. The width may be 8 at most, as a shift by 64 bits is undefined.
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += char((v >> (8 * i)) & 0xFF);
    }
    return out;
}

// The defaults describe a valid small file, and each field can be overridden alone to make the
// trailer contradict the contents. Designated initializers must follow the order of declaration,
// so moving a field here breaks the callers.
struct Trailer {
    int offsetSize = 1;
    int refSize = 1;
    std::optional<quint64> count = std::nullopt; // the real count when empty
    quint64 top = 0;
    std::optional<quint64> tableOffset = std::nullopt; // the real offset when empty
};

// "bplist00", the given encoded objects (references inside them are the caller's business),
// the offset table and the trailer.
QByteArray bplist(const QList<QByteArray> &objects, const Trailer &t = {})
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    // Offsets count from the start of the file, so the first object sits at 8, right after the
    // magic. With the single object 0x09, the offset table starts at 9 and holds the one byte 08.
    for (const QByteArray &o : objects) {
        offsets.append(out.size());
        out += o;
    }
    const quint64 table = out.size();
    for (quint64 off : offsets) {
        // With the default of one byte an offset can reach 255. Larger files must ask for a larger
        // offsetSize, since be() would cut the offset without a word.
        out += be(off, t.offsetSize);
    }
    // The trailer is 32 bytes: six unused ones, the two sizes, then object count, top object and
    // table offset at eight bytes each. The reader finds it from the end of the file, so nothing
    // may follow it.
    out += QByteArray(6, '\0');
    out += char(t.offsetSize);
    out += char(t.refSize);
    out += be(t.count.value_or(objects.size()), 8);
    out += be(t.top, 8);
    out += be(t.tableOffset.value_or(table), 8);
    return out;
}

// Takes ints so that 0xFF or 'a' + i can stand in a braced list, where a char list would be
// refused as a narrowing conversion.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list) {
        out += char(b);
    }
    return out;
}

// An input that must be refused, and a fragment of the message that says why.
struct HostileCase {
    const char *name;
    const char *reason;
    QByteArray input;
};

QByteArray xmlDoc(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// Little-endian UTF-16 with a byte-order mark.
QByteArray utf16PropertyList(const QString &s)
{
    // The length is given explicitly for the two bytes of the mark. Below, the low byte goes
    // first, so U+00E9 becomes E9 00, and a character outside the basic plane goes out as its two
    // surrogates.
    QByteArray out("\xff\xfe", 2);
    for (const QChar c : s) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// A depth of 2 gives <array><array></array></array>. The reader's limit is 512 containers, so
// callers use 512 and 513 to test either side of it.
QByteArray nestedXmlArrays(int depth)
{
    return xmlDoc(QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth));
}

// `depth` arrays, each holding the next; the innermost is empty.
QByteArray nestedBinaryArrays(int depth)
{
    // Object i is 0xA1, an array of one element, followed by a reference to object i + 1; the last
    // is 0xA0, an empty array. For depth 3 the chain is 0, 1, 2. References take two bytes because
    // a depth of 513 needs object numbers up to 512, more than one byte holds.
    QList<QByteArray> objects;
    for (int i = 0; i < depth - 1; ++i) {
        objects.append(bytes({0xA1}) + be(i + 1, 2));
    }
    objects.append(bytes({0xA0}));
    return bplist(objects, {.offsetSize = 4, .refSize = 2});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The value tree

TEST(PropertyListTest, DictionaryKeepsOrderReplacesInPlaceAndComparesUnordered)
{
    // A default-made value is Null and turns into a dictionary on the first insert, which the type
    // check below confirms.
    PropertyList d;
    d.insert(QStringLiteral("b"), PropertyList::integer(1));
    d.insert(QStringLiteral("a"), PropertyList::integer(2));
    d.insert(QStringLiteral("c"), PropertyList::integer(3));
    // Replacing keeps the key's first position, so b stays in front although it was written last.
    d.insert(QStringLiteral("b"), str("again"));
    EXPECT_EQ(d.type(), Type::Dictionary);
    EXPECT_EQ(d.keys(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(d.value(QStringLiteral("b")), str("again"));
    EXPECT_TRUE(d.value(QStringLiteral("missing")).isNull());

    const PropertyList copy = d;
    d.remove(QStringLiteral("a"));
    EXPECT_EQ(d.keys(), (QStringList{"b", "c"}));
    EXPECT_EQ(copy.keys(), (QStringList{"b", "a", "c"})) << "copies must not see later changes";

    // The order here is c, a, b against b, a, c in the copy, yet the two are equal. Tests that
    // care about order must therefore compare keys() as well.
    const PropertyList reordered = dict(
        {{"c", PropertyList::integer(3)}, {"a", PropertyList::integer(2)}, {"b", str("again")}});
    EXPECT_EQ(copy, reordered);
    EXPECT_NE(copy, d);

    // Many keys (the indexed path): insert, replace, remove, look up.
    PropertyList big;
    for (int i = 0; i < 100; ++i) {
        big.insert(QString::number(i), PropertyList::integer(i));
    }
    big.insert(QStringLiteral("50"), PropertyList::integer(-1));
    // Taking out "10" moves each later key one place down, so position 10 now holds "11". An index
    // that still pointed to the old positions would give the wrong value for "50" or "99" below.
    big.remove(QStringLiteral("10"));
    EXPECT_EQ(big.size(), 99);
    EXPECT_EQ(big.keys().at(10), QStringLiteral("11"));
    EXPECT_EQ(big.value(QStringLiteral("50")).toInteger(), -1);
    EXPECT_EQ(big.value(QStringLiteral("99")).toInteger(), 99);
    EXPECT_FALSE(big.contains(QStringLiteral("10")));
}

TEST(PropertyListTest, TypesAndConversions)
{
    // Same number in different types is not equal.
    EXPECT_NE(PropertyList::integer(1), PropertyList::real(1.0));
    EXPECT_NE(PropertyList::integer(1), PropertyList::boolean(true));
    // A String made from a null QString is still a String, distinct from the Null type.
    EXPECT_NE(PropertyList::string(QString()), PropertyList());
    // Two NaNs count as equal here, unlike with the == of double; otherwise a tree holding one
    // would not equal its own copy.
    EXPECT_EQ(PropertyList::real(std::nan("")), PropertyList::real(std::nan("")));

    // Conversion cuts towards zero, so -3.9 gives -3 and not -4. Reals beyond the range stop at
    // the limit and NaN gives 0, because casting such doubles directly is undefined in C++.
    EXPECT_EQ(PropertyList::real(-3.9).toInteger(), -3);
    EXPECT_EQ(PropertyList::real(1e300).toInteger(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(PropertyList::real(std::nan("")).toInteger(), 0);
    EXPECT_EQ(PropertyList::integer(7).toReal(), 7.0);
    EXPECT_TRUE(PropertyList::integer(-1).toBool());
    EXPECT_FALSE(PropertyList::integer(0).toBool());
    // Conversions do not parse or format: text that looks like a number gives 0, and an integer
    // gives no text. Callers that accept both types must check the type first.
    EXPECT_EQ(str("12").toInteger(), 0);
    EXPECT_TRUE(PropertyList::integer(5).toString().isEmpty());
    // Dates are held in UTC: 12:00 at an offset of one hour is 11:00.
    EXPECT_EQ(
        PropertyList::date(QDateTime(QDate(2020, 1, 1), QTime(12, 0), QTimeZone(3600))).toDate(),
        utc(2020, 1, 1, 11, 0, 0));

    PropertyList a;
    a.append(PropertyList::integer(1));
    a.append(str("x"));
    EXPECT_EQ(a.type(), Type::Array);
    EXPECT_EQ(a.size(), 2);
    // With two elements, index 2 is the first one outside. Indexes outside the array give Null
    // instead of failing, on both sides.
    EXPECT_TRUE(a.at(2).isNull());
    EXPECT_TRUE(a.at(-1).isNull());
    // Null turns into a dictionary on insert, but an array does not: the call is ignored, so
    // existing elements are not lost.
    a.insert(QStringLiteral("k"), str("ignored: not a dictionary"));
    EXPECT_EQ(a.size(), 2);

    const PropertyList uid = PropertyList::uid(12);
    EXPECT_TRUE(uid.isUid());
    // Being a reference depends on the contents: CF$UID must hold an integer that is not negative,
    // so neither -1 nor the text "3" qualifies.
    EXPECT_FALSE(PropertyList::uid(-1).isUid());
    EXPECT_FALSE(dict({{"CF$UID", str("3")}}).isUid());
}

// Integers from 2^63 to 2^64 - 1, as other writers store them: read by both readers, answered
// as unsigned, and written back as they were.
TEST(PropertyListTest, UnsignedSixtyFourBitIntegers)
{
    constexpr quint64 top = std::numeric_limits<quint64>::max();
    // In the binary form an eight-byte integer is signed, so values from 2^63 up need the
    // sixteen-byte object 0x14, whose upper eight bytes are zero here. Read as eight bytes, 2^64 -
    // 1 would come out as -1.
    const struct {
        const char *name;
        QByteArray input;
        quint64 expected;
    } cases[] = {
        {"XML 2^63", xmlDoc("<integer>9223372036854775808</integer>"), quint64(1) << 63},
        {"XML 2^64 - 1", xmlDoc("<integer>18446744073709551615</integer>"), top},
        {"XML hexadecimal", xmlDoc("<integer>0xFFFFFFFFFFFFFFFF</integer>"), top},
        {"binary 2^63", bplist({bytes({0x14}) + be(0, 8) + be(quint64(1) << 63, 8)}),
         quint64(1) << 63},
        {"binary 2^64 - 1", bplist({bytes({0x14}) + be(0, 8) + be(top, 8)}), top},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto read = PropertyList::fromData(c.input, &error);
        ASSERT_TRUE(read) << error.toStdString();
        ASSERT_EQ(read->type(), Type::Integer);
        EXPECT_TRUE(read->isUnsigned());
        EXPECT_EQ(read->toUnsigned(), c.expected);
        EXPECT_EQ(read->toInteger(), std::numeric_limits<qint64>::max()) << "saturates";
        // A double cannot hold 2^64 - 1 exactly and rounds it to 2^64, so the expected value goes
        // through the same conversion.
        EXPECT_EQ(read->toReal(), double(c.expected));
        EXPECT_TRUE(read->toBool());
        EXPECT_EQ(read->toVariant(), QVariant::fromValue<qulonglong>(c.expected));
        EXPECT_EQ(*read, PropertyList::unsignedInteger(c.expected));
        // For 2^64 - 1 the cast gives -1, the same 64 bits with a sign. Equality has to look at
        // the signedness and not just at the bits.
        EXPECT_NE(*read, PropertyList::integer(qint64(c.expected))) << "not the negative bits";
        EXPECT_TRUE(read->toXml().contains("<integer>" + QByteArray::number(c.expected) +
                                           "</integer>"));
        for (const Format format : {Format::Xml, Format::Binary}) {
            const auto again = PropertyList::fromData(read->serialized(format));
            ASSERT_TRUE(again) << formatName(format);
            EXPECT_EQ(*again, *read) << formatName(format);
        }
    }

    // Within qint64 an unsigned value is an ordinary integer.
    EXPECT_FALSE(PropertyList::unsignedInteger(5).isUnsigned());
    EXPECT_EQ(PropertyList::unsignedInteger(5), PropertyList::integer(5));
    // A negative integer has no unsigned counterpart and gives 0, where a plain cast would give
    // 2^64 - 5.
    EXPECT_EQ(PropertyList::integer(-5).toUnsigned(), 0u);
    EXPECT_EQ(PropertyList::fromVariant(QVariant::fromValue<qulonglong>(top)),
              PropertyList::unsignedInteger(top));
    // A keyed-archive reference is never one of them.
    PropertyList huge = PropertyList::dictionary();
    huge.insert(QStringLiteral("CF$UID"), PropertyList::unsignedInteger(top));
    EXPECT_FALSE(huge.isUid());
}

TEST(PropertyListTest, VariantBridge)
{
    const QDateTime when = utc(2023, 5, 6, 7, 8, 9);
    const QVariantMap map{
        {"b", true},
        {"i", 42},
        {"ll", qlonglong(-5000000000LL)},
        {"r", 2.5},
        {"s", QStringLiteral("text")},
        {"data", QByteArray("\x00\x01", 2)},
        {"when", when},
        {"list", QVariantList{1, QStringLiteral("two")}},
        {"names", QStringList{"x", "y"}},
        {"sub", QVariantMap{{"k", 1.5}}},
    };
    const PropertyList p = PropertyList::fromVariant(map);
    EXPECT_EQ(p.keys(), map.keys()) << "a QVariantMap gives its own (sorted) order";
    EXPECT_EQ(p.value("b"), PropertyList::boolean(true));
    EXPECT_EQ(p.value("i"), PropertyList::integer(42));
    EXPECT_EQ(p.value("ll"), PropertyList::integer(-5000000000LL));
    EXPECT_EQ(p.value("r"), PropertyList::real(2.5));
    EXPECT_EQ(p.value("data"), PropertyList::data(QByteArray("\x00\x01", 2)));
    EXPECT_EQ(p.value("when"), PropertyList::date(when));
    EXPECT_EQ(p.value("list"), PropertyList::array({PropertyList::integer(1), str("two")}));
    EXPECT_EQ(p.value("names"), PropertyList::array({str("x"), str("y")}));
    EXPECT_EQ(p.value("sub"), dict({{"k", PropertyList::real(1.5)}}));

    // The way back does not restore the C++ types: integers come out as qlonglong and the string
    // list as a QVariantList. With a QStringList and a plain int put back for two entries, the
    // rest must equal the original as it stands.
    QVariantMap back = p.toVariant().toMap();
    EXPECT_EQ(back.value("ll").typeId(), QMetaType::LongLong);
    EXPECT_EQ(back.value("names"), (QVariantList{"x", "y"}));
    back.insert("names", QStringList{"x", "y"});
    back.insert("i", 42);
    EXPECT_EQ(back, map);

    // A QVariantHash has no fixed order, so the bridge sorts its keys. Without that, the same data
    // could be written differently from one run to the next.
    const QVariantHash hash{{"z", 1}, {"a", 2}, {"m", 3}};
    EXPECT_EQ(PropertyList::fromVariant(hash).keys(), (QStringList{"a", "m", "z"}));
    EXPECT_TRUE(PropertyList::fromVariant(QVariant()).isNull());
}

// ---------------------------------------------------------------------------------------------
// Round trips and exact output

TEST(PropertyListTest, RoundTripKeepsEveryValueTypeAndOrder)
{
    const PropertyList tree = everyType();
    for (const Format format : {Format::Xml, Format::Binary}) {
        SCOPED_TRACE(formatName(format));
        const QByteArray first = tree.serialized(format);
        QString error;
        const auto read = PropertyList::fromData(first, &error);
        ASSERT_TRUE(read) << error.toStdString();
        // Equality ignores the order of keys, so the order is checked separately below, for the
        // top level and for the nested dictionary.
        EXPECT_EQ(*read, tree);
        EXPECT_EQ(read->keys(), tree.keys());
        EXPECT_EQ(read->value("nested").keys(), (QStringList{"z", "a"}));
        for (const QString &key : tree.keys()) {
            // Equality already covers the types; checking them key by key names the entry at
            // fault, for instance an integral real that came back as an integer.
            EXPECT_EQ(read->value(key).type(), tree.value(key).type()) << key.toStdString();
        }
        // Stable bytes mean that opening and saving a document unchanged does not alter it.
        EXPECT_EQ(read->serialized(format), first) << "write, read, write gives the same bytes";
    }

    // Reals that need every digit, and the special ones.
    for (const double v :
         {0.1, 1.0 / 3.0, 1e300, 5e-324, -0.0, 123456789012345678.0,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        for (const Format format : {Format::Xml, Format::Binary}) {
            const auto read = PropertyList::fromData(PropertyList::real(v).serialized(format));
            ASSERT_TRUE(read);
            ASSERT_EQ(read->type(), Type::Real);
            // Bits are compared because == would accept 0.0 for -0.0 and would reject a NaN that
            // came back intact. 5e-324 is the smallest positive double, where a printer with too
            // few digits or a parser that flushes to zero would show.
            EXPECT_EQ(std::bit_cast<quint64>(read->toReal()), std::bit_cast<quint64>(v))
                << v << " " << formatName(format);
        }
    }
}

TEST(PropertyListTest, DatesAndCharactersEachFormatCannotHold)
{
    // Binary keeps milliseconds; XML holds whole seconds, as the system writes them.
    const PropertyList precise = PropertyList::date(utc(2010, 6, 7, 8, 9, 10, 789));
    EXPECT_EQ(*PropertyList::fromBinary(precise.toBinary()), precise);
    // The 789 milliseconds are cut off, not rounded: second 10 stays 10 and does not become 11.
    EXPECT_EQ(*PropertyList::fromXml(precise.toXml()),
              PropertyList::date(utc(2010, 6, 7, 8, 9, 10)));
    // Outside years 1 to 9999 a date is stored clamped; an invalid one as 2001-01-01.
    for (const Format format : {Format::Xml, Format::Binary}) {
        // Year 12000 lies past the upper bound, so the last day of 9999 is stored. Clamping on
        // writing matters because the readers refuse dates outside the range, so a file written as
        // it stood could not be opened again.
        EXPECT_EQ(
            PropertyList::fromData(PropertyList::date(utc(12000, 1, 1, 0, 0, 0)).serialized(format))
                ->toDate()
                .date(),
            QDate(9999, 12, 31));
        // 2001-01-01 is the zero point from which binary property lists count their seconds.
        EXPECT_EQ(
            PropertyList::fromData(PropertyList::date(QDateTime()).serialized(format))->toDate(),
            utc(2001, 1, 1, 0, 0, 0));
    }

    // XML cannot carry most control characters or lone surrogates: they become U+FFFD, and two
    // keys that would then collide keep the first.
    PropertyList p = dict({{"bell\x07", str("a\x01z")}, {"bell\x08", str("second")}});
    // Built from a QChar because str() decodes UTF-8, which cannot produce a lone surrogate.
    p.insert(QStringLiteral("lone"), PropertyList::string(QString(QChar(0xD800))));
    const auto xml = PropertyList::fromXml(p.toXml());
    ASSERT_TRUE(xml);
    // Three keys become two: the ones ending in 0x07 and 0x08 both turn into "bell" plus U+FFFD.
    // The value below comes from the first, whereas a repeated key in a file that is read keeps
    // the last value.
    EXPECT_EQ(xml->keys(), (QStringList{QStringLiteral("bell\uFFFD"), QStringLiteral("lone")}));
    EXPECT_EQ(xml->value(QStringLiteral("bell\uFFFD")).toString(), QStringLiteral("a\uFFFDz"));
    EXPECT_EQ(xml->value(QStringLiteral("lone")).toString(), QStringLiteral("\uFFFD"));
    EXPECT_EQ(*PropertyList::fromBinary(p.toBinary()), p) << "binary holds any UTF-16";

    // Null has no XML form: left out of containers; a Null top value reads back as Null.
    PropertyList withNull = PropertyList::array({PropertyList(), PropertyList::integer(1)});
    // The dictionary's one entry is Null, so in XML the entry goes but the dictionary itself
    // stays, empty.
    withNull.append(dict({{"gone", PropertyList()}}));
    EXPECT_EQ(*PropertyList::fromXml(withNull.toXml()),
              PropertyList::array({PropertyList::integer(1), PropertyList::dictionary()}));
    EXPECT_EQ(*PropertyList::fromBinary(withNull.toBinary()), withNull);
    // The top value cannot be left out of anything, so the document is a <plist> without a value,
    // which the reader takes as Null and not as an error.
    EXPECT_TRUE(PropertyList::fromXml(PropertyList().toXml())->isNull());
}

TEST(PropertyListTest, XmlOutputIsExactlyTheSystemLayout)
{
    // The entries cover choices that other valid XML would make differently: "1" for the real 1.0,
    // short tags for empty containers but an open and close pair for an empty string, and data on
    // lines of its own.
    PropertyList tree = dict({
        {"Name", str("Tom & Jerry <3>")},
        {"Count", PropertyList::integer(-7)},
        {"Scale", PropertyList::real(1.0)},
        {"Ratio", PropertyList::real(0.1)},
        {"On", PropertyList::boolean(true)},
        {"Off", PropertyList::boolean(false)},
        {"When", PropertyList::date(utc(2024, 1, 2, 3, 4, 5))},
        {"Bytes", PropertyList::data(QByteArray("\x00\x01\x02\xff", 4))},
        {"Empty", str("")},
        {"List", PropertyList::array({PropertyList::array(), PropertyList::dictionary(),
                                      PropertyList::data(QByteArray(60, 'a'))})},
    });
    // The 60 data bytes make 80 base64 characters. At two tabs of indentation a line takes 60 of
    // them, which is 45 bytes, and the last 15 bytes fill a line of 20. Children of the top
    // dictionary get one tab, while the dictionary itself has none.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n"
                                "<dict>\n"
                                "\t<key>Name</key>\n"
                                "\t<string>Tom &amp; Jerry &lt;3&gt;</string>\n"
                                "\t<key>Count</key>\n"
                                "\t<integer>-7</integer>\n"
                                "\t<key>Scale</key>\n"
                                "\t<real>1</real>\n"
                                "\t<key>Ratio</key>\n"
                                "\t<real>0.1</real>\n"
                                "\t<key>On</key>\n"
                                "\t<true/>\n"
                                "\t<key>Off</key>\n"
                                "\t<false/>\n"
                                "\t<key>When</key>\n"
                                "\t<date>2024-01-02T03:04:05Z</date>\n"
                                "\t<key>Bytes</key>\n"
                                "\t<data>\n"
                                "\tAAEC/w==\n"
                                "\t</data>\n"
                                "\t<key>Empty</key>\n"
                                "\t<string></string>\n"
                                "\t<key>List</key>\n"
                                "\t<array>\n"
                                "\t\t<array/>\n"
                                "\t\t<dict/>\n"
                                "\t\t<data>\n"
                                "\t\tYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh\n"
                                "\t\tYWFhYWFhYWFhYWFhYWFh\n"
                                "\t\t</data>\n"
                                "\t</array>\n"
                                "</dict>\n"
                                "</plist>\n";
    // Compared as std::string so that a failure shows readable text with the lines that differ.
    EXPECT_EQ(tree.toXml().toStdString(), expected.toStdString());
}

// ---------------------------------------------------------------------------------------------
// Outside judge: python3's plistlib

TEST(PropertyListTest, PlistlibReadsWhatWeWrite)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not installed";
    }
    PropertyList tree = everyType();
    tree.insert(QStringLiteral("blanks"), str("  two\tlines\n")); // plistlib turns CR into LF
    // Kept before the key is removed, because the value itself is fine for plistlib; only the XML
    // spelling differs. It is sent in the binary part below instead.
    const PropertyList reals = tree.value("integral real");
    tree.remove(QStringLiteral("integral real")); // plistlib writes "3.0" where we write "3"
    for (const Format format : {Format::Xml, Format::Binary}) {
        SCOPED_TRACE(formatName(format));
        const QJsonObject seen = readWithPlistlibPropertyList(tree.serialized(format));
        // The comparison is strict on order too, since canonical() and the script both list the
        // dictionary entries as pairs in the order they stand.
        EXPECT_EQ(seen.value("value"), canonical(tree, format));
        if (format == Format::Xml) {
            EXPECT_EQ(seen.value("sameWhenRewritten"), QJsonValue(true))
                << "plistlib writes the same bytes for the same tree";
        }
    }

    // Binary-only: milliseconds, keyed-archive references, Null.
    const PropertyList extra = PropertyList::array({
        PropertyList::date(utc(2010, 6, 7, 8, 9, 10, 789)),
        PropertyList::uid(0),
        PropertyList::uid(70000),
        PropertyList(),
        reals,
    });
    // Read in the binary form alone. The reference 70000 is above 65535 and so needs more than two
    // bytes, while 0 fits in one.
    EXPECT_EQ(readWithPlistlibPropertyList(extra.toBinary()).value("value"), canonical(extra, Format::Binary));
}

TEST(PropertyListTest, WeReadWhatPlistlibWrites)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not installed";
    }
    const QString script = QStringLiteral(R"(
import datetime, plistlib, sys
v = {
    "s": "Gr\u00fc\u00dfe \U0001D11E",
    "ascii": "x" * 40,
    "i": -5, "big": 2**63 - 1, "small": -2**63, "mid": 70000, "u32": 2**32 - 1,
    "u63": 2**63, "u64": 2**64 - 1,
    "r": 0.1, "integral": 3.0, "t": True, "f": False,
    "d": datetime.datetime(2024, 2, 29, 13, 45, 30),
    "b": bytes(range(256)), "e": "", "nested": [1, "x", [], {}, {"k": [2.5]}],
}
if sys.argv[1] == "binary":
    v["uid"] = plistlib.UID(7)
    v["ms"] = datetime.datetime(2010, 6, 7, 8, 9, 10, 789000)
sys.stdout.buffer.write(plistlib.dumps(v, fmt=plistlib.FMT_BINARY if sys.argv[1] == "binary" else plistlib.FMT_XML))
)");
    // The counterpart of Python's bytes(range(256)): each byte value once, including zero, so that
    // no byte is treated as an end or translated on the way.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) {
        allBytes += char(i);
    }
    // plistlib sorts keys unless told otherwise, so the file's order differs from this one. That
    // does no harm, because equality ignores the order of keys.
    PropertyList expected = dict({
        {"s", str("Grüße \xf0\x9d\x84\x9e")},
        {"ascii", PropertyList::string(QString(40, 'x'))},
        {"i", PropertyList::integer(-5)},
        {"big", PropertyList::integer(std::numeric_limits<qint64>::max())},
        {"small", PropertyList::integer(std::numeric_limits<qint64>::min())},
        {"mid", PropertyList::integer(70000)},
        {"u32", PropertyList::integer(4294967295LL)},
        {"u63", PropertyList::unsignedInteger(quint64(1) << 63)},
        {"u64", PropertyList::unsignedInteger(std::numeric_limits<quint64>::max())},
        {"r", PropertyList::real(0.1)},
        {"integral", PropertyList::real(3.0)},
        {"t", PropertyList::boolean(true)},
        {"f", PropertyList::boolean(false)},
        {"d", PropertyList::date(utc(2024, 2, 29, 13, 45, 30))},
        {"b", PropertyList::data(allBytes)},
        {"e", str("")},
        {"nested",
         PropertyList::array({PropertyList::integer(1), str("x"), PropertyList::array(),
                              PropertyList::dictionary(),
                              dict({{"k", PropertyList::array({PropertyList::real(2.5)})}})})},
    });
    for (const Format format : {Format::Xml, Format::Binary}) {
        SCOPED_TRACE(formatName(format));
        const bool binary = format == Format::Binary;
        const lwtest::ProcessResult r = lwtest::run(
            QStringLiteral("python3"), {QStringLiteral("-c"), script,
                                        binary ? QStringLiteral("binary") : QStringLiteral("xml")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        QString error;
        const auto read = PropertyList::fromData(r.out, &error);
        ASSERT_TRUE(read) << error.toStdString();
        // A fresh copy for each format, so the two entries that belong to binary cannot leak into
        // another round.
        PropertyList want = expected;
        if (binary) {
            want.insert(QStringLiteral("uid"), PropertyList::uid(7));
            want.insert(QStringLiteral("ms"), PropertyList::date(utc(2010, 6, 7, 8, 9, 10, 789)));
        }
        EXPECT_EQ(*read, want);
        // Python writes 3.0 as a real, and it must not turn into the integer 3 just because it has
        // no fraction.
        EXPECT_EQ(read->value("integral").type(), Type::Real);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading: accepted variants

TEST(PropertyListTest, XmlReaderAcceptsTheWellFormedVariants)
{
    struct Case {
        const char *name;
        QByteArray xml;
        PropertyList expected;
    };
    // Expected values are built by hand, so reader and writer cannot agree on the same mistake.
    // The hexadecimal -0x1F is -31. The repeated key b takes the last value, 3, but keeps its
    // place in front of a. In the entity row &#13; must stay a carriage return, although a bare CR
    // in the text would be turned into a line feed by XML's line-end rule.
    const Case cases[] = {
        {"no declaration or DOCTYPE", "<plist version=\"1.0\"><integer>1</integer></plist>",
         PropertyList::integer(1)},
        {"single quotes, CRLF, comments and PIs",
         "<?xml version='1.0' encoding='UTF-8'?>\r\n<!-- c -->\r\n<!DOCTYPE plist PUBLIC "
         "'-//Apple//DTD PLIST 1.0//EN' 'http://www.apple.com/DTDs/PropertyList-1.0.dtd'>\r\n"
         "<plist version='1.0'>\r\n<dict>\r\n  <!-- note --><?pi x?>\r\n  <key>k</key>\r\n"
         "  <string>v</string>\r\n</dict>\r\n</plist>\r\n",
         dict({{"k", str("v")}})},
        {"blanks around numbers and dates",
         xmlDoc("<array><integer> 42 </integer><integer>\n-0x1F\n</integer>"
                "<integer>+7</integer><real> 2.5e3 </real><real>-INF</real>"
                "<date>\n2001-01-01T00:00:00Z\n</date></array>"),
         PropertyList::array({PropertyList::integer(42), PropertyList::integer(-31),
                              PropertyList::integer(7), PropertyList::real(2500.0),
                              PropertyList::real(-std::numeric_limits<double>::infinity()),
                              PropertyList::date(utc(2001, 1, 1, 0, 0, 0))})},
        {"open-close booleans and empty containers",
         xmlDoc("<array><true></true><false> </false><dict></dict><array>\n</array>"
                "<string/><data></data></array>"),
         PropertyList::array({PropertyList::boolean(true), PropertyList::boolean(false),
                              PropertyList::dictionary(), PropertyList::array(), str(""),
                              PropertyList::data({})})},
        {"predefined entities, character references, CDATA",
         xmlDoc(
             "<string>&lt;&amp;&gt;&quot;&apos; &#x1D11E;&#233;&#13;<![CDATA[<raw>&]]></string>"),
         str("<&>\"' \xf0\x9d\x84\x9e\xc3\xa9\r<raw>&")},
        {"base64 without line breaks or with odd wrapping",
         xmlDoc("<array><data>AAEC/w==</data><data>\n\t\tAA\n EC\t/w\n==</data></array>"),
         PropertyList::array({PropertyList::data(QByteArray("\x00\x01\x02\xff", 4)),
                              PropertyList::data(QByteArray("\x00\x01\x02\xff", 4))})},
        {"largest integers",
         xmlDoc("<array><integer>9223372036854775807</integer>"
                "<integer>-9223372036854775808</integer></array>"),
         PropertyList::array({PropertyList::integer(std::numeric_limits<qint64>::max()),
                              PropertyList::integer(std::numeric_limits<qint64>::min())})},
        {"duplicate key: first position, last value",
         xmlDoc("<dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer>"
                "<key>b</key><integer>3</integer></dict>"),
         dict({{"b", PropertyList::integer(3)}, {"a", PropertyList::integer(2)}})},
        {"empty plist", "<plist version=\"1.0\"/>", PropertyList()},
        {"UTF-16 with BOM",
         utf16PropertyList(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                              "<plist><string>\u00e9</string></plist>")),
         str("\xc3\xa9")},
        {"nesting at the limit", nestedXmlArrays(512), PropertyList()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto read = PropertyList::fromXml(c.xml, &error);
        ASSERT_TRUE(read) << error.toStdString();
        // The 512 nested arrays are checked by type alone; the expected value in that row is a
        // placeholder and must not be compared.
        if (QByteArray(c.name) == "nesting at the limit") {
            EXPECT_EQ(read->type(), Type::Array);
            continue;
        }
        EXPECT_EQ(*read, c.expected);
        // Equality ignores order, so this check is what proves the first position in the duplicate
        // key row.
        if (read->isDictionary()) {
            EXPECT_EQ(read->keys(), c.expected.keys());
        }
    }
}

TEST(PropertyListTest, BinaryReaderAcceptsEveryEncoding)
{
    // Integers of every width (16-byte ones when they fit 64 bits), both real sizes, both
    // string encodings, long counts, 2-byte references, duplicate keys, null.
    const QList<QByteArray> objects = {
        bytes({0xDF, 0x10, 0x10}) +
            [] {
                // The header before this is 0xDF, a dictionary whose count follows as an integer
                // object: 0x10 for one byte, then 0x10 for 16 entries. The references come next,
                // first the 16 keys (objects 1 to 16) and then the 16 values (objects 17 to 32),
                // two bytes each.
                QByteArray refs;
                for (int i = 1; i <= 32; ++i) {
                    refs += be(i, 2);
                }
                return refs;
            }(),
    };
    QList<QByteArray> keys, values;
    for (int i = 0; i < 16; ++i) {
        // 0x51 is an ASCII string of one character, so the keys run from "a" to "p".
        keys.append(bytes({0x51, 'a' + i}));
    }
    // The sixteenth value, true, therefore belongs to "a" again and replaces the first value, 255.
    // The dictionary ends up with 15 entries.
    keys[15] = bytes({0x51, 'a'}); // duplicate of the first key
    // Integers of one, two and four bytes are unsigned, so FF is 255 and FF FE is 65534, but eight
    // bytes are signed and end in -2. In the sixteen-byte form, upper bytes of all ones with a low
    // half of -2 also give -2. The array 0xA2 refers to objects 17 and 18, the first two values
    // here, which is where the overwritten 255 is still seen. 0x81 01 00 is a two-byte UID, 256.
    values = {
        bytes({0x10, 0xFF}),
        bytes({0x11, 0xFF, 0xFE}),
        bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFE}),
        bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}),
        bytes({0x14}) + be(0, 8) + be(5, 8),
        bytes({0x14}) + be(~quint64(0), 8) + be(quint64(-2), 8),
        bytes({0x22}) + be(std::bit_cast<quint32>(1.5f), 4),
        bytes({0x23}) + be(std::bit_cast<quint64>(-0.25), 8),
        bytes({0x33}) + be(std::bit_cast<quint64>(-31622400.5), 8),
        bytes({0x5F, 0x10, 0x10}) + QByteArray(16, 'q'),
        bytes({0x62, 0x00, 0xE9, 0xD8, 0x34}),
        bytes({0x00}),
        bytes({0x81, 0x01, 0x00}),
        bytes({0x43, 0x00, 0x00, 0x01}),
        bytes({0xA2}) + be(17, 2) + be(18, 2),
        bytes({0x09}),
    };
    const QByteArray file =
        bplist(QList<QByteArray>(objects) << keys << values, {.offsetSize = 2, .refSize = 2});
    QString error;
    const auto read = PropertyList::fromBinary(file, &error);
    ASSERT_TRUE(read) << error.toStdString();
    // The string is put together from QChars because U+D834 alone has no valid UTF-8 form that
    // str() could decode.
    QString surrogates;
    surrogates += QChar(0xE9);
    surrogates += QChar(0xD834); // a lone surrogate survives as it was written
    // The date is -31622400.5 seconds from 2001-01-01. The year 2000 had 366 days of 86400
    // seconds, 31622400 in all, so the result is half a second before 2000-01-01.
    const PropertyList expected = dict({
        {"a", PropertyList::boolean(true)},
        {"b", PropertyList::integer(0xFFFE)},
        {"c", PropertyList::integer(0xFFFFFFFE)},
        {"d", PropertyList::integer(-2)},
        {"e", PropertyList::integer(5)},
        {"f", PropertyList::integer(-2)},
        {"g", PropertyList::real(1.5)},
        {"h", PropertyList::real(-0.25)},
        {"i", PropertyList::date(utc(2000, 1, 1, 0, 0, 0).addMSecs(-500))},
        {"j", PropertyList::string(QString(16, 'q'))},
        {"k", PropertyList::string(surrogates)},
        {"l", PropertyList()},
        {"m", PropertyList::uid(256)},
        {"n", PropertyList::data(QByteArray("\x00\x00\x01", 3))},
        {"o", PropertyList::array({PropertyList::integer(255), PropertyList::integer(0xFFFE)})},
    });
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(read->keys().front(), QStringLiteral("a"));
    EXPECT_TRUE(read->value("l").isNull());
    // value() gives Null for a missing key as well, so contains() is needed to show that the entry
    // with the null object really is there.
    EXPECT_TRUE(read->contains("l"));

    // One key object used for every entry: still one key holding the last value.
    const auto sameKey =
        PropertyList::fromBinary(bplist({bytes({0xD3, 1, 1, 1, 2, 3, 4}), bytes({0x51, 'k'}),
                                         bytes({0x10, 1}), bytes({0x10, 2}), bytes({0x10, 3})}));
    ASSERT_TRUE(sameKey);
    // 0xD3 has three entries whose keys are all object 1, "k", with objects 2, 3 and 4 holding 1,
    // 2 and 3. The last one wins.
    EXPECT_EQ(*sameKey, dict({{"k", PropertyList::integer(3)}}));
}

// ---------------------------------------------------------------------------------------------
// Reading: hostile and broken input

TEST(PropertyListTest, XmlReaderRefusesHostileAndMalformedInput)
{
    // Each of the 30 levels names the one below ten times, so expanding a30 would give 10^30
    // copies of "ha" from a few kilobytes. The refusal has to come at the DOCTYPE, before any
    // entity is expanded.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a0 \"ha\">\n";
    for (int i = 1; i <= 30; ++i) {
        laughs += "<!ENTITY a" + QByteArray::number(i) + " \"" +
                  ("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    }
    laughs += "]>\n<plist><string>&a30;</string></plist>\n";

    // The fragment matters as much as the refusal: it shows that the intended check fired and not
    // an earlier one by chance. Several rows sit just past a limit: 18446744073709551616 is 2^64,
    // -9223372036854775809 is one below the smallest qint64, and 513 arrays are one more than the
    // depth allowed.
    const HostileCase cases[] = {
        {"billion laughs", "DOCTYPE declarations are not allowed", laughs},
        {"internal entity", "DOCTYPE declarations are not allowed",
         "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>"},
        {"external entity", "DOCTYPE declarations are not allowed",
         "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<plist><string>&x;</string></plist>"},
        {"parameter entity", "DOCTYPE declarations are not allowed",
         "<!DOCTYPE plist [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]>"
         "<plist><string>&q;</string></plist>"},
        {"empty internal subset", "DOCTYPE declarations are not allowed",
         "<!DOCTYPE plist []><plist><true/></plist>"},
        {"other DOCTYPE", "unexpected DOCTYPE html", "<!DOCTYPE html><plist><true/></plist>"},
        {"undeclared entity with DOCTYPE", "entity reference &nbsp; is not allowed",
         xmlDoc("<string>&nbsp;</string>")},
        {"undeclared entity", "Entity 'foo' not declared.",
         "<plist><string>&foo;</string></plist>"},
        {"entity in key", "entity reference &foo; is not allowed",
         xmlDoc("<dict><key>&foo;</key><true/></dict>")},
        {"empty input", "Premature end of document.", ""},
        {"not XML", "Start tag expected.", "hello"},
        {"unclosed", "Premature end of document.", "<plist><dict><key>a</key><string>b</string>"},
        {"mismatched", "Opening and ending tag mismatch.", "<plist><array></dict></plist>"},
        {"root is not plist", "the root element is <dict>, not <plist>",
         "<dict><key>a</key><true/></dict>"},
        {"two values", "<plist> holds more than one value", xmlDoc("<true/><false/>")},
        {"text in dict", "unexpected text", xmlDoc("<dict>stray<key>a</key><true/></dict>")},
        {"text in array", "unexpected text", xmlDoc("<array><true/>x</array>")},
        {"key without value", "key", xmlDoc("<dict><key>a</key></dict>")},
        {"value without key", "expected <key>, found <string>",
         xmlDoc("<dict><string>a</string></dict>")},
        {"key outside dict", "unexpected element <key>", xmlDoc("<array><key>a</key></array>")},
        {"unknown element", "unexpected element <uid>", xmlDoc("<uid>1</uid>")},
        {"element inside string", "unexpected element <b> inside <string>",
         xmlDoc("<string>a<b/>c</string>")},
        {"text inside true", "unexpected text", xmlDoc("<true>yes</true>")},
        {"integer too large", "invalid or out-of-range integer",
         xmlDoc("<integer>18446744073709551616</integer>")},
        {"integer too small", "invalid or out-of-range integer",
         xmlDoc("<integer>-9223372036854775809</integer>")},
        {"integer huge", "invalid or out-of-range integer",
         xmlDoc("<integer>123456789012345678901234567890</integer>")},
        {"integer with letters", "invalid or out-of-range integer",
         xmlDoc("<integer>12abc</integer>")},
        {"integer empty", "invalid or out-of-range integer", xmlDoc("<integer></integer>")},
        {"real with letters", "invalid real", xmlDoc("<real>1.5x</real>")},
        {"real overflow", "invalid real", xmlDoc("<real>1e999</real>")},
        {"real empty", "invalid real", xmlDoc("<real/>")},
        {"date without zone", "invalid date", xmlDoc("<date>2024-01-02T03:04:05</date>")},
        {"date month 13", "invalid date", xmlDoc("<date>2024-13-02T03:04:05Z</date>")},
        {"date with fraction", "invalid date", xmlDoc("<date>2024-01-02T03:04:05.5Z</date>")},
        {"bad base64", "invalid base64 data", xmlDoc("<data>@@@@</data>")},
        {"garbage after root", "Extra content at end of document.", xmlDoc("<true/>") + "<plist/>"},
        {"invalid character reference", "Invalid character reference.",
         xmlDoc("<string>&#1;</string>")},
        {"invalid UTF-8", "Encountered incorrectly encoded content.",
         xmlDoc("<string>\xff\xfe</string>")},
        // Found by fuzz_plist_xml: UTF-7 text that decodes to characters XML cannot hold.
        {"UTF-7 decoding to forbidden characters", "is not allowed in XML",
         "<?xml version=\"1.0\" encoding=\"UTF7\"?><plist><dict><key></key><array>"
         "<string>+infintit</string></array></dict></plist>"},
        {"nested too deeply", "containers nested too deeply", nestedXmlArrays(513)},
        {"deep dictionaries", "containers nested too deeply",
         xmlDoc(QByteArray("<dict><key>k</key>").repeated(600) + "<true/>" +
                QByteArray("</dict>").repeated(600))},
    };
    for (const auto &[name, reason, xml] : cases) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(PropertyList::fromXml(xml, &error));
        EXPECT_TRUE(error.contains(QLatin1String(reason))) << error.toStdString();
        // This text lacks the binary magic, so format detection must hand it to the XML reader and
        // return the same refusal, also for empty input and plain text.
        EXPECT_FALSE(PropertyList::fromData(xml)) << "fromData takes the XML reader";
    }

    // The message says where, also for a byte that is not UTF-8 (the parser decodes ahead).
    const struct {
        const char *name;
        QByteArray xml;
        // Columns count characters, not bytes, from 1. In the last row <string> fills columns 1 to
        // 8 and the two accented letters 9 and 10, so the cut sequence is at 11; counted in bytes
        // it would be 13. In the row before, the tab counts as one column, which puts the stray
        // byte at 13.
        const char *where;
    } placed[] = {
        {"bad value", "<plist>\n<array>\n<integer>x</integer>\n</array>\n</plist>", "line 3"},
        {"stray byte", xmlDoc("<array>\n\t<string>ok</string>\n\t<string>caf\xe9</string>\n</array>"),
         "line 6, column 13:"},
        {"cut sequence after accents",
         xmlDoc("<array>\n<string>\xc3\xa9\xc3\xa9\xe2\x82</string>\n</array>"),
         "line 5, column 11:"},
    };
    for (const auto &c : placed) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PropertyList::fromXml(c.xml, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.where))) << error.toStdString();
    }
}

TEST(PropertyListTest, BinaryReaderRefusesHostileAndBrokenInput)
{
    // Follows a marker whose low half is F, which says that the count comes as an integer object.
    // Doubled for UTF-16 text, 2^62 becomes 2^63 and no longer fits a signed 64-bit integer, so a
    // check that multiplies before comparing would be fooled.
    const QByteArray hugeCount = bytes({0x13}) + be(quint64(1) << 62, 8);
    // A chain of arrays each referring twice to the next: tiny, but unfolds into 2^40 values.
    QList<QByteArray> bomb;
    for (int i = 0; i < 40; ++i) {
        // Object i holds object i + 1 twice, so each level doubles the count. Forty levels take
        // 120 bytes, and no object contains itself, so the check for cycles does not stop this; a
        // limit on the number of values has to.
        bomb.append(bytes({0xA2, i + 1, i + 1}));
    }
    bomb.append(bytes({0x09}));
    // Few values (40,201), but one long string shared 40,000 times.
    const QByteArray longShared = bplist(
        {
            bytes({0xAF, 0x10, 200}) + QByteArray(200, char(1)),
            bytes({0xAF, 0x10, 200}) + QByteArray(200, char(2)),
            bytes({0x5F, 0x11, 0x0F, 0xA0}) + QByteArray(4000, 'x'),
        },
        {.offsetSize = 2});

    // The rows that call replace(9, 1, ...) rely on the layout bplist() gives for one single-byte
    // object: the object at 8 and its table entry at 9. 0x30 then points to byte 48, past the end,
    // and 0x02 into the magic. The huge table offset is 2^64 - 5; adding the 32 bytes of the
    // trailer wraps round to 27, so a check written as a sum would let it pass. In the last
    // 128-bit row the value is 5 - 2^64, below the smallest qint64 although its low half looks
    // harmless.
    const HostileCase cases[] = {
        {"only the magic", "file too short", "bplist00"},
        {"other version", "unsupported version", bplist({bytes({0x09})}).replace(6, 2, "01")},
        {"offset size 3", "invalid offset or reference size",
         bplist({bytes({0x09})}, {.offsetSize = 3})},
        {"reference size 0", "invalid offset or reference size",
         bplist({bytes({0x09})}, {.refSize = 0})},
        {"no objects", "invalid object count or top object", bplist({bytes({0x09})}, {.count = 0})},
        {"huge object count", "offset table outside the file",
         bplist({bytes({0x09})}, {.count = quint64(1) << 60})},
        {"count beyond the table", "offset table outside the file",
         bplist({bytes({0x09})}, {.count = 3})},
        {"top object missing", "invalid object count or top object",
         bplist({bytes({0x09})}, {.top = 1})},
        {"table offset beyond the file", "offset table outside the file",
         bplist({bytes({0x09})}, {.tableOffset = 1u << 20})},
        {"table offset inside the header", "offset table outside the file",
         bplist({bytes({0x09})}, {.tableOffset = 3})},
        {"table offset huge", "offset table outside the file",
         bplist({bytes({0x09})}, {.tableOffset = ~quint64(0) - 4})},
        {"object offset past the objects", "object 0 lies outside the file",
         bplist({bytes({0x09})}).replace(9, 1, bytes({0x30}))},
        {"object offset in the header", "object 0 lies outside the file",
         bplist({bytes({0x09})}).replace(9, 1, bytes({0x02}))},
        {"reference to a missing object", "reference to a missing object",
         bplist({bytes({0xA1, 0x05}), bytes({0x09})})},
        {"array holding itself", "object 0 contains itself", bplist({bytes({0xA1, 0x00})})},
        {"mutual containment", "object 0 contains itself",
         bplist({bytes({0xA1, 0x01}), bytes({0xD1, 0x02, 0x00}), bytes({0x51, 'k'})})},
        {"key holding its dictionary", "object 0 contains itself",
         bplist({bytes({0xD1, 0x00, 0x01}), bytes({0x09})})},
        {"huge array count", "truncated array", bplist({bytes({0xAF}) + hugeCount})},
        {"huge dictionary count", "truncated dictionary", bplist({bytes({0xDF}) + hugeCount})},
        {"huge data count", "truncated data", bplist({bytes({0x4F}) + hugeCount})},
        {"huge string count", "truncated string", bplist({bytes({0x6F}) + hugeCount})},
        {"negative count", "invalid count", bplist({bytes({0x5F, 0x13}) + be(~quint64(0), 8)})},
        {"count that is not an integer", "invalid count", bplist({bytes({0x5F, 0x23}) + be(0, 8)})},
        {"count truncated", "truncated object", bplist({bytes({0x5F, 0x13, 0x00})})},
        {"data past the objects", "truncated data", bplist({bytes({0x45, 'a', 'b'})})},
        {"UTF-16 string odd length", "truncated string", bplist({bytes({0x62, 0x00, 'a', 0x00})})},
        {"ASCII string with high byte", "non-ASCII byte in an ASCII string",
         bplist({bytes({0x51, 0xE9})})},
        {"integer truncated", "truncated integer", bplist({bytes({0x13, 0x01, 0x02})})},
        {"integer width 32", "invalid integer size",
         bplist({bytes({0x15}) + QByteArray(32, '\0')})},
        {"128-bit integer beyond 64 bits", "integer out of range",
         bplist({bytes({0x14}) + be(1, 8) + be(0, 8)})},
        {"128-bit integer below qint64", "integer out of range",
         bplist({bytes({0x14}) + be(~quint64(0), 8) + be(5, 8)})},
        {"real of one byte", "invalid real size", bplist({bytes({0x20, 0x01})})},
        {"date of four bytes", "invalid date", bplist({bytes({0x32}) + be(0, 4)})},
        {"date not a number", "date out of range",
         bplist({bytes({0x33}) + be(0x7FF8000000000000ULL, 8)})},
        {"date beyond year 9999", "date out of range",
         bplist({bytes({0x33}) + be(std::bit_cast<quint64>(1e15), 8)})},
        {"UID too large", "UID out of range", bplist({bytes({0x87}) + be(~quint64(0), 8)})},
        {"fill byte", "unsupported object type", bplist({bytes({0x0F})})},
        {"unknown marker", "unsupported object type 0x70", bplist({bytes({0x70})})},
        {"set", "unsupported object type 0xc1", bplist({bytes({0xC1, 0x01}), bytes({0x09})})},
        {"dictionary key not a string", "dictionary key is not a string",
         bplist({bytes({0xD1, 0x01, 0x01}), bytes({0x10, 0x01})})},
        {"nested too deeply", "containers nested too deeply", nestedBinaryArrays(513)},
        {"shared containers unfolding into a huge tree", "too many values", bplist(bomb)},
        {"shared text unfolding into a huge tree", "too many values", longShared},
    };
    for (const auto &[name, reason, data] : cases) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(PropertyList::fromBinary(data, &error));
        // Looks for the stated reason, so a case cannot pass because a different check happened to
        // refuse the file first.
        EXPECT_TRUE(error.contains(QLatin1String(reason))) << error.toStdString();
    }
    // Together with the 513 row this pins the limit from both sides, and it matches the limit of
    // the XML reader.
    EXPECT_TRUE(PropertyList::fromBinary(nestedBinaryArrays(512))) << "the limit itself is fine";

    // Reused objects may not exceed the depth limit either: a chain of 300 arrays reached
    // first directly and then again from the end of a second chain of 300.
    QList<QByteArray> chains = {bytes({0xA2}) + be(1, 2) + be(301, 2)};
    // The top array refers to objects 1 and 301. Reached directly, the first chain ends at object
    // 300, only 301 levels deep. The second chain runs from 301 to 599 and then turns back to 1,
    // which makes 1 + 299 + 300 = 600 levels, past the limit of 512. A reader that keeps finished
    // objects must therefore remember how deep each one goes, not just its value.
    for (int i = 1; i <= 600; ++i) {
        chains.append(i == 300 || i == 600 ? bytes({0xA0})
                                           : bytes({0xA1}) + be(i == 599 ? 1 : i + 1, 2));
    }
    chains[600] = bytes({0xA1}) + be(1, 2);
    QString error;
    EXPECT_FALSE(PropertyList::fromBinary(bplist(chains, {.offsetSize = 2, .refSize = 2}), &error));
    EXPECT_TRUE(error.contains(QLatin1String("nested too deeply"))) << error.toStdString();
}

TEST(PropertyListTest, DamagedBinaryNeverCrashes)
{
    // Every prefix of a real file, and every single-byte change of it, is read without crashing;
    // whatever reads successfully writes out and reads back again.
    const QByteArray good = everyType().toBinary();
    // The trailer is the last 32 bytes, so cutting off even one byte shifts its fields and the
    // file must be refused, not just survived.
    for (qsizetype n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(PropertyList::fromBinary(good.left(n))) << "prefix of " << n << " bytes";
    }
    int accepted = 0;
    for (qsizetype i = 0; i < good.size(); ++i) {
        // The masks reach different parts of a byte: the lowest bit, the half that holds an
        // object's type, the top bit, and all eight bits at once.
        for (const int flip : {0x01, 0x10, 0x80, 0xFF}) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ flip);
            const auto read = PropertyList::fromBinary(bad);
            if (read) {
                ++accepted;
                // Whatever the reader accepts must be something the writer can store without loss.
                // A null result here would also be a failure, since the writer must not produce a
                // file the reader refuses.
                ASSERT_EQ(*PropertyList::fromBinary(read->toBinary()), *read) << i;
                // Just success is asked for, because damaged strings may hold characters that XML
                // replaces, so the values need not be equal.
                ASSERT_TRUE(PropertyList::fromXml(read->toXml())) << i;
            }
        }
    }
    // Guards the loop itself: if each changed file were refused, the two checks inside would never
    // have run.
    EXPECT_GT(accepted, 0) << "changed string bytes still make a valid file";
}

TEST(PropertyListTest, KeyedArchiveReferencesMapToUidObjects)
{
    const PropertyList archive =
        dict({{"$top", dict({{"root", PropertyList::uid(1)}})},
              {"$objects", PropertyList::array({str("$null")})},
              {"not a uid", dict({{"CF$UID", PropertyList::integer(-1)}})}});
    const QByteArray binary = archive.toBinary();
    // The upper half of 0x80 marks a UID and the lower half gives its length less one, so 80 01 is
    // reference 1 in one byte.
    EXPECT_TRUE(binary.contains(bytes({0x80, 0x01}))) << "stored as a one-byte UID object";
    const auto read = PropertyList::fromBinary(binary);
    ASSERT_TRUE(read);
    // The entry with CF$UID -1 must come back as the ordinary dictionary it was, since a UID
    // object cannot hold a negative number.
    EXPECT_EQ(*read, archive);
    EXPECT_TRUE(read->value("$top").value("root").isUid());
    // XML has no type for references, so the value is recognised again by its shape: a dictionary
    // with a fitting CF$UID integer.
    EXPECT_TRUE(PropertyList::fromXml(archive.toXml())->value("$top").value("root").isUid());
    // Three tabs, because the key lies inside "root", inside "$top", inside the top dictionary,
    // whose own tags are not indented.
    EXPECT_TRUE(archive.toXml().contains("<key>CF$UID</key>\n\t\t\t<integer>1</integer>"));
}

TEST(PropertyListTest, FilesAndFormatDetection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PropertyList tree = everyType();
    for (const Format format : {Format::Xml, Format::Binary}) {
        // The files are named "XML" and "binary", without an extension, so the format can be told
        // from the contents alone.
        const QString path = dir.filePath(QString::fromLatin1(formatName(format)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tree.serialized(format));
        // Closing writes out what is still buffered; fromFile opens the path anew and could
        // otherwise see a file cut short.
        f.close();
        QString error;
        const auto read = PropertyList::fromFile(path, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(*read, tree);
    }
    QString error;
    EXPECT_FALSE(PropertyList::fromFile(dir.filePath(QStringLiteral("missing")), &error));
    // The message has to name the file, so that a user can tell which one could not be read.
    EXPECT_TRUE(error.contains(QStringLiteral("missing")));
    EXPECT_FALSE(PropertyList::fromFile(dir.path(), &error)) << "a folder is not a file";
}

// Plain lists take a quicker path than the rest; whichever path reads a text, the value (or the
// refusal and its message) is the complete reader's.
namespace {

// Reads the same bytes with fromXml, which may take the quicker path, and with readGeneral, which
// always is the complete reader, and requires the same outcome. When adding a construct to the
// quicker path, add a text for it below.
void expectSameAsGeneralReader(const QByteArray &xml, const std::string &where)
{
    QString quickError;
    QString generalError;
    const std::optional<PropertyList> quick = PropertyList::fromXml(xml, &quickError);
    const std::optional<PropertyList> general =
        lw::PropertyListXml::readGeneral(xml, &generalError);
    // An ASSERT in a helper leaves just this helper, which protects the dereferences below while
    // the caller goes on with the next text.
    ASSERT_EQ(quick.has_value(), general.has_value()) << where << "\n"
                                                      << generalError.toStdString();
    EXPECT_EQ(quickError, generalError) << where;
    if (quick) {
        EXPECT_EQ(*quick, *general) << where;
        // Equality ignores the order of keys, so the written text is compared too; it shows a
        // different order or a key in the wrong place.
        EXPECT_EQ(quick->toXml(), general->toXml()) << where;
    }
}

QByteArray plist(const QByteArray &body)
{
    // These are the same opening lines that toXml writes, so a body wrapped here looks like one of
    // the program's own files. The documents further down vary the wrapping itself.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

} // namespace

TEST(PropertyListXml, EveryTextReadsAsTheCompleteReaderReadsIt)
{
    // Written as -9223372036854775807 - 1 because the literal 9223372036854775808 does not fit a
    // signed 64-bit integer before the minus applies. The text ends in U+FEFF, which is a
    // byte-order mark at the start of a file but an ordinary character here.
    PropertyList rich = dict({
        {"text", PropertyList::string(QString::fromUtf8("a&b<c>d\r\ne\t\"'\xc3\xa9\xe2\x82\xac"
                                                        "\xf0\x9f\x98\x80\xef\xbb\xbf"))},
        {"empty", PropertyList::string(QString())},
        {"integer", PropertyList::integer(-9223372036854775807LL - 1)},
        {"real", PropertyList::real(0.1)},
        {"date", PropertyList::date(utc(2024, 2, 29, 23, 59, 58))},
        {"data", PropertyList::data(QByteArray(100, '\xfe'))},
        {"flags", PropertyList::array({PropertyList::boolean(true), PropertyList::boolean(false),
                                       PropertyList::array(), PropertyList::dictionary()})},
    });
    expectSameAsGeneralReader(rich.toXml(), "written");

    // Character limits are tested on both sides. ED 9F BF and EE 80 80 are U+D7FF and U+E000, the
    // neighbours of the surrogate range, while ED A0 80 lies inside it. C0 80 is an overlong zero,
    // F5 80 80 80 lies past the last code point, and 1114112 is 0x110000, one more than that
    // point. The last body nests 600 arrays, more than the 512 allowed, so both readers must give
    // the same message about depth.
    const QByteArray bodies[] = {
        "<string>&amp;&lt;&gt;&quot;&apos;&#13;&#x1F600;&#233;</string>",
        "<dict><key>a</key><string>1</string><key>a</key><string>2</string><key/><true/></dict>",
        "<array><!-- c --><string>x<!-- y -->z</string>\n\t<integer> 0x1F </integer></array>",
        "<array><real>1e300</real><real>-0.0</real><real>nan</real><date>2001-01-01T00:00:00Z</"
        "date></array>",
        "<string/>",
        "<dict/>",
        "",
        "<string>a]]b</string>",
        "<string>\xc2\xa0\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbd</string>",
        // Left to the complete reader, or refused by both.
        "<string>a]]>b</string>",
        "<string>&#0;</string>",
        "<string>&#xD800;</string>",
        "<string>&#1114112;</string>",
        "<string>&nbsp;</string>",
        "<string>&amp</string>",
        "<string>\xc0\x80</string>",
        "<string>\xed\xa0\x80</string>",
        "<string>\xf5\x80\x80\x80</string>",
        "<string>\xef\xbf\xbe</string>",
        "<string>\xc2\x85</string>",
        "<string>\xe2\x82</string>",
        "<string>\x01</string>",
        "<string>a\r\nb\rc</string>",
        "<string>a<b/></string>",
        "<string>a<?pi x?>b</string>",
        "<string><![CDATA[<x>]]></string>",
        "<string attr=\"1\">x</string>",
        "<string >x</string >",
        "<true></true>",
        "<true> </true>",
        "<integer/>",
        "<integer>12x</integer>",
        "<data>@@@@</data>",
        "<data>AAEC\n AwQ=</data>",
        "<data>\n\t</data>",
        "<data>\tAAEC\n\tAwQ=\n\t</data>",
        "<data>AA==AA==</data>",
        "<data>AAE</data>",
        "<data>AAEC<!-- c -->AwQ=</data>",
        "<data>AAEC\r\nAwQ=</data>",
        "<data>AAEC&#10;AwQ=</data>",
        "<data>AAEC</dat>",
        "<array><dict><key>a</key><array><dict><key>b</key><data>AA==</data><key>b</key>"
        "<dict/></dict></array><key>a</key><string>x</string></dict><array/><true/></array>",
        "<array><dict><key>a</key><true/><key>b</key></dict></array>",
        "<dict><key>k</key></dict>",
        "<dict><string>v</string></dict>",
        "<dict><key>k</key><key>v</key></dict>",
        "<array>text<true/></array>",
        "<array><true/></dict>",
        "<string>x</string><string>y</string>",
        "<unknown/>",
        "<!-- x -- y --><true/>",
        "<!-- \xc3\xa9 --><true/>",
        QByteArray(600, '\0').replace('\0', "<array>") +
            QByteArray(600, '\0').replace('\0', "</array>"),
    };
    for (const QByteArray &body : bodies) {
        // The first 60 bytes of the body label a failure, which is enough to find the row and
        // keeps the deeply nested one short.
        expectSameAsGeneralReader(plist(body), body.left(60).toStdString());
    }
    // A large dictionary (its keys hashed) with a repeated key, beside small ones.
    QByteArray large = "<array><dict>";
    for (int i = 0; i < 100; ++i) {
        // With i % 90, the names k0 to k9 come round a second time for i from 90 to 99. So k5
        // first gets 5 and then 95, and 100 entries leave 90 keys.
        large += "<key>k" + QByteArray::number(i % 90) + "</key><integer>" +
                 QByteArray::number(i) + "</integer>";
    }
    large += "</dict><dict><key>k1</key><false/></dict></array>";
    // Agreement alone would also hold if both readers made the same mistake, so the checks below
    // state the expected result outright.
    expectSameAsGeneralReader(plist(large), "large dictionary");
    const std::optional<PropertyList> read = PropertyList::fromXml(plist(large));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(0).size(), 90);
    EXPECT_EQ(read->at(0).value(QStringLiteral("k5")).toInteger(), 95);
    // The repeated key takes the new value but stays at position 5, where it first appeared.
    EXPECT_EQ(read->at(0).keys().at(5), QStringLiteral("k5"));
    // The small dictionary shares the name k1 with the large one beside it. It must get its own
    // value, so nothing remembered about the first dictionary's keys may carry over.
    EXPECT_EQ(read->at(1).value(QStringLiteral("k1")), PropertyList::boolean(false));
    // The body stays trivial and the surroundings change: content after the root, a missing
    // version, a comment or second space in the opening lines, a missing end tag, a byte-order
    // mark and no text at all. Some of these are valid and some are not; what counts is that both
    // readers agree.
    const QByteArray documents[] = {
        plist("<true/>") + "<!-- after -->\n",
        plist("<true/>") + "x",
        plist("<true/>") + "<plist/>",
        plist("<true/>").replace("<plist version=\"1.0\">", "<plist>"),
        plist("<true/>").replace("<!DOCTYPE", "<!-- c --><!DOCTYPE"),
        plist("<true/>").replace("\"1.0\" encoding", "\"1.0\"  encoding"),
        plist("<true/>").replace("\n</plist>", ""),
        "\xef\xbb\xbf" + plist("<true/>"),
        "",
    };
    for (const QByteArray &document : documents) {
        expectSameAsGeneralReader(document, document.toStdString());
    }
    // Lists that the program really loads, in case they use a construct the hand-made texts miss.
    // They are found through resourcePath, so the resources must be in place when the test runs.
    for (const QString &path :
         {lw::Paths::resourcePath(QStringLiteral("AddressFormat.xml")),
          lw::Paths::resourcePath(QStringLiteral("TemplateFormat.xml")),
          lw::Paths::resourcePath(QStringLiteral("Countries.xml")),
          lw::Paths::resourcePath(QStringLiteral("BundleSettings.plist"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        expectSameAsGeneralReader(file.readAll(), path.toStdString());
    }
    for (const char *example : {"postcard", "address-labels-5163"}) {
        const QString path =
            lwtest::dataPath(QStringLiteral("../../examples/%1.lwdoc").arg(QLatin1String(example)));
        QByteArray record;
        // The doc.thread record is the one compared; the callback simply returns true for whatever
        // it is handed, so that it does not stop the reading.
        ASSERT_TRUE(lw::ZipPackage::read(
            path, QStringLiteral("doc.thread"), &record,
            [](const QString &, const QByteArray &, QString *) { return true; }, nullptr))
            << path.toStdString();
        expectSameAsGeneralReader(record, path.toStdString());
    }
}

// A large list written in pieces gives toXml's bytes; a sink that refuses stops the writing.
TEST(PropertyListTest, XmlWrittenInPiecesIsTheWholeText)
{
    PropertyList root = PropertyList::dictionary();
    PropertyList items = PropertyList::array();
    // Each item has text that needs escaping and between 0 and 49 data bytes, so pieces can end
    // next to entities, base64 lines and empty data.
    for (int i = 0; i < 60000; ++i) {
        PropertyList item = PropertyList::dictionary();
        item.insert(QStringLiteral("Name"), PropertyList::string(QStringLiteral("item %1 <&>").arg(i)));
        item.insert(QStringLiteral("Bytes"), PropertyList::data(QByteArray(i % 50, char(i))));
        items.append(item);
    }
    root.insert(QStringLiteral("Items"), items);
    const QByteArray whole = root.toXml();
    // Guards the test's own premise: with pieces of at most 2 MiB, more than 4 MiB cannot fit in
    // two, so the count above 2 checked below must hold.
    ASSERT_GT(whole.size(), 4 << 20);

    QByteArray joined;
    int pieces = 0;
    // The size is checked inside the sink because a writer that built the whole text first and
    // passed it on at once would still give the right bytes. The data is copied at once, so
    // nothing here depends on the pointer staying valid after the call.
    EXPECT_TRUE(root.writeXml([&](const char *data, qsizetype size) {
        EXPECT_LE(size, 2 << 20);
        joined.append(data, size);
        ++pieces;
        return true;
    }));
    EXPECT_EQ(joined, whole);
    EXPECT_GT(pieces, 2);

    int calls = 0;
    // The sink accepts the first piece and refuses the second. Since more than two pieces are due,
    // a count of exactly 2 shows that writing stopped at the refusal and that no further call came
    // to flush the rest.
    EXPECT_FALSE(root.writeXml([&](const char *, qsizetype) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);

    QByteArray small;
    // A text far smaller than one piece must still reach the sink, as what is left in the buffer
    // at the end has to be handed over too.
    EXPECT_TRUE(PropertyList::string(QStringLiteral("x")).writeXml([&](const char *data, qsizetype size) {
        small.append(data, size);
        return true;
    }));
    EXPECT_EQ(small, PropertyList::string(QStringLiteral("x")).toXml());
}
