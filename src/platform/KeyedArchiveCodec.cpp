/*
 * Turns fonts, colours, paragraph styles, attributed strings and plain values into keyed archives
 * (binary property lists whose $objects table is linked by UID numbers) and back. Writer flattens
 * a QVariant tree into that table; Reader walks from the root reference, picks a decoder by class
 * record and stops at the first malformed spot. The encode and decode functions wrap the two, some
 * with small thread-local caches, so that repeated fonts, colours and one-run texts skip the full
 * coder. Both directions must agree on the keys and on the defaults that Writer leaves out.
 */
#include "KeyedArchiveCodec.h"

#include "PostScriptFontName.h"
#include "PropertyList.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <charconv>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace lw::KeyedArchiveCodec {

namespace {

const QString NullName = QStringLiteral("$null");
const QString ClassKey = QStringLiteral("$class");
const QString UnkeyedKey = QStringLiteral("$0");

// The key-to-type rules of attribute values whose stored numbers may be integers or reals.
bool isRealAttribute(const QString &name)
{
    // Integers stored under these names are read back as double, so a kern archived as integer 2
    // has the same type as one archived as a real.
    static const QStringList names = {TextAttribute::Kern, TextAttribute::BaselineOffset,
                                      TextAttribute::StrokeWidth, QStringLiteral("NSObliqueness"),
                                      QStringLiteral("NSExpansion")};
    return names.contains(name);
}

// Names whose number becomes an int even if the archive holds a real or a boolean; numberValue()
// clamps it to the int range.
bool isIntAttribute(const QString &name)
{
    static const QStringList names = {TextAttribute::Underline, TextAttribute::Strikethrough,
                                      TextAttribute::Superscript, TextAttribute::Ligature};
    return names.contains(name);
}

// An integer or real under these names is turned into a bool. numberValue() asks the real and int
// lists first, so a name belongs in one list alone.
bool isBoolAttribute(const QString &name)
{
    return name == TextAttribute::AnchorText || name == TextAttribute::TextListTabOption;
}

// Shortest decimal text that reads back as the same single-precision number.
QByteArray floatText(double v)
{
    char buf[32];
    // The narrowing to float comes first: 0.1f prints as 0.1, while the same number widened to
    // double would run to 0.10000000149011612. to_chars writes no terminator, hence the length
    // taken from res.ptr; 32 bytes hold the shortest form of a float.
    const auto res = std::to_chars(buf, buf + sizeof buf, float(v));
    return QByteArray(buf, int(res.ptr - buf));
}

// Builds the text that colour data is stored as: components parted by blanks, alpha appended when
// it is not 1, then a NUL byte that belongs to the data. For {1, 0.5, 0} with alpha 1 the bytes
// are "1 0.5 0" and NUL; with alpha 0.25 they are "1 0.5 0 0.25" and NUL. Reader tells the two
// apart by the count.
QByteArray componentText(std::initializer_list<double> components, double alpha)
{
    QByteArray out;
    for (double c : components) {
        if (!out.isEmpty()) {
            out.append(' ');
        }
        out.append(floatText(c));
    }
    if (alpha != 1.0) {
        out.append(' ').append(floatText(alpha));
    }
    out.append('\0');
    return out;
}

// Groups of seven bits, lowest first, the high bit set on each byte but the last. 300 gives 0xAC
// 0x02: its low seven bits are 44 (0x2C, plus 0x80) and 300 >> 7 is 2. Values under 128 take one
// byte, and 0 is still written as one zero byte.
QByteArray varint(quint64 v)
{
    QByteArray out;
    while (v >= 0x80) {
        out.append(char(0x80 | (v & 0x7f)));
        v >>= 7;
    }
    out.append(char(v));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Writing

class Writer
{
public:
    // Entry 0 is the $null string, so UID 0 stands for no object in both directions and real
    // objects start at 1.
    Writer() { m_objects.append(PropertyList::string(NullName)); }

    // Wraps the collected table in the outer dictionary, with $top naming the root by UID. Call it
    // after encode() has returned: entries still reserved at that point would be written as they
    // are.
    QByteArray finish(qint64 root) const
    {
        PropertyList top = PropertyList::dictionary();
        top.insert(QStringLiteral("root"), PropertyList::uid(root));
        PropertyList archive = PropertyList::dictionary();
        archive.insert(QStringLiteral("$archiver"),
                       PropertyList::string(QStringLiteral("NSKeyedArchiver")));
        archive.insert(QStringLiteral("$objects"), PropertyList::array(m_objects));
        archive.insert(QStringLiteral("$top"), top);
        archive.insert(QStringLiteral("$version"), PropertyList::integer(100000));
        return archive.toBinary();
    }

    // The UID of the value, written on first use; 0 ($null) for an invalid or unsupported one.
    qint64 encode(const QVariant &value)
    {
        // An unsupported value adds no entry; the caller gets a reference to $null, which is still
        // valid to store.
        if (!isSupported(value)) {
            return 0;
        }
        // Equal values of one type share one object, as the platform's uniquing does for
        // strings, numbers and shared objects; list and tag values compare by identity.
        for (const auto &[known, uid] : m_written) {
            // The type is tested first because == on QVariant converts between number types: int 1
            // and double 1.0 would otherwise share one object, and one of them would change its
            // type on reading.
            if (known.metaType() == value.metaType() && known == value) {
                return uid;
            }
        }
        const qint64 uid = m_objects.size();
        m_objects.append(PropertyList()); // reserved: children follow their parent
        m_written.append({value, uid});
        // The right side runs first (guaranteed since C++17) and may append to m_objects and
        // reallocate it; indexing by uid afterwards finds the reserved entry wherever the list
        // then lives. A reference taken before objectFor() would dangle.
        m_objects[uid] = objectFor(value);
        return uid;
    }

private:
    // The gate for objectFor(): a type let through here needs a branch there, since objectFor()
    // treats whatever is left at its end as a TextListValue.
    static bool isSupported(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::QFont:
        case QMetaType::QString:
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::QByteArray:
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
        case QMetaType::QVariantMap:
            return true;
        case QMetaType::QColor:
            // An invalid colour counts as no object, so its archive is the null archive, which
            // decodeColor() reads back as an invalid colour.
            return v.value<QColor>().isValid();
        default:
            return v.metaType() == QMetaType::fromType<ParagraphStyle>() ||
                   v.metaType() == QMetaType::fromType<AttributedString>() ||
                   v.metaType() == QMetaType::fromType<TextTagValue>() ||
                   v.metaType() == QMetaType::fromType<TextListValue>();
        }
    }

    // Gives the UID of the class record, appending the record on first use. Records are keyed by
    // the first name alone, so a class name has to come with the same list of ancestors at every
    // call; a different second list would be ignored.
    qint64 classRef(const QStringList &classes)
    {
        if (auto it = m_classes.constFind(classes.first()); it != m_classes.cend()) {
            return *it;
        }
        QList<PropertyList> names;
        for (const QString &c : classes) {
            names.append(PropertyList::string(c));
        }
        PropertyList record = PropertyList::dictionary();
        record.insert(QStringLiteral("$classes"), PropertyList::array(names));
        record.insert(QStringLiteral("$classname"), PropertyList::string(classes.first()));
        const qint64 uid = m_objects.size();
        m_objects.append(record);
        m_classes.insert(classes.first(), uid);
        return uid;
    }

    // Assembles an archived object from finished fields. The ref() calls of the caller have
    // already run by then, so children enter the table before a class record that is met for the
    // first time: a font at 1 gets its name at 2 and its class at 3.
    PropertyList object(const QStringList &classes,
                        const QList<std::pair<QString, PropertyList>> &fields)
    {
        PropertyList o = PropertyList::dictionary();
        for (const auto &[key, value] : fields) {
            o.insert(key, value);
        }
        o.insert(ClassKey, PropertyList::uid(classRef(classes)));
        return o;
    }

    // May append to m_objects, so the order of the ref() calls in a caller fixes the numbering in
    // the archive.
    PropertyList ref(const QVariant &v) { return PropertyList::uid(encode(v)); }

    // Builds the table entry for a value that isSupported() let through. Built-in types go by
    // typeId in the switch, the project's own ones by metaType because their ids are assigned at
    // run time and cannot be case labels.
    PropertyList objectFor(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::QFont:
            return fontObject(v.value<QFont>());
        case QMetaType::QColor:
            return colorObject(v.value<QColor>());
        case QMetaType::QString:
            return PropertyList::string(v.toString());
        case QMetaType::Bool:
            return PropertyList::boolean(v.toBool());
        case QMetaType::Double:
        case QMetaType::Float:
            return PropertyList::real(v.toDouble());
        case QMetaType::ULongLong:
            return PropertyList::integer(qint64(v.toULongLong()));
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return PropertyList::integer(v.toLongLong());
        case QMetaType::QByteArray:
            return PropertyList::data(v.toByteArray());
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            // toList() also turns a QStringList into variants, so both kinds are written as
            // NSArray and a string list comes back as a QVariantList.
            return arrayObject(v.toList());
        case QMetaType::QVariantMap:
            return dictionaryObject(v.toMap());
        default:
            break;
        }
        if (v.metaType() == QMetaType::fromType<ParagraphStyle>()) {
            return paragraphObject(v.value<ParagraphStyle>());
        }
        if (v.metaType() == QMetaType::fromType<AttributedString>()) {
            return attributedStringObject(v.value<AttributedString>());
        }
        if (v.metaType() == QMetaType::fromType<TextTagValue>()) {
            // The number is an object of its own, referred to by UID. Two separate tags with the
            // same number stay two objects that refer to one number.
            return object({QStringLiteral("CCTextTagAttribute"), QStringLiteral("NSObject")},
                          {{UnkeyedKey, ref(v.value<TextTagValue>().tag())}});
        }
        return object({QStringLiteral("CCTextList"), QStringLiteral("NSObject")},
                      {{UnkeyedKey, ref(v.value<TextListValue>().listType())}});
    }

    // The font is reduced to a PostScript name and a point size; other QFont settings such as
    // underline do not enter the archive. The font has to be sized in points, as pointSizeF()
    // gives -1 for one sized in pixels.
    PropertyList fontObject(const QFont &font)
    {
        return object({QStringLiteral("NSFont"), QStringLiteral("NSObject")},
                      {{QStringLiteral("NSName"), ref(PostScriptFontName::fromFont(font))},
                       {QStringLiteral("NSSize"), PropertyList::real(font.pointSizeF())},
                       {QStringLiteral("NSfFlags"), PropertyList::integer(16)}});
    }

    PropertyList colorObject(const QColor &color)
    {
        const QStringList classes = {QStringLiteral("NSColor"), QStringLiteral("NSObject")};
        // CMYK is stored as CMYK, since its split into four inks could not be recovered from RGB.
        // Other kinds, such as HSV, are brought to RGB first.
        if (color.spec() == QColor::Cmyk) {
            return object(classes,
                          {{QStringLiteral("NSColorSpace"), PropertyList::integer(5)},
                           {QStringLiteral("NSCMYK"),
                            PropertyList::data(componentText(
                                {color.cyanF(), color.magentaF(), color.yellowF(), color.blackF()},
                                color.alphaF()))}});
        }
        const QColor rgb = color.toRgb();
        return object(classes, {{QStringLiteral("NSColorSpace"), PropertyList::integer(1)},
                                {QStringLiteral("NSRGB"),
                                 PropertyList::data(componentText(
                                     {rgb.redF(), rgb.greenF(), rgb.blueF()}, rgb.alphaF()))}});
    }

    PropertyList tabObject(const ParagraphStyle::TabStop &tab)
    {
        // Type and options are stored only when they differ from a plain left tab; for missing
        // keys Reader's tabStop() fills in type 0 and empty options.
        QList<std::pair<QString, PropertyList>> fields = {
            {QStringLiteral("NSLocation"), PropertyList::real(tab.location)}};
        if (tab.type != ParagraphStyle::TabStop::LeftTab) {
            fields.append({QStringLiteral("NSTabType"), PropertyList::integer(tab.type)});
        }
        if (!tab.options.isEmpty()) {
            fields.append({QStringLiteral("NSTabOptions"), ref(tab.options)});
        }
        return object({QStringLiteral("NSTextTab"), QStringLiteral("NSObject")}, fields);
    }

    PropertyList paragraphObject(const ParagraphStyle &style)
    {
        // Tabs and their array bypass encode(), so they are not uniqued and two equal tabs take
        // two entries. An entry is reserved before it is built, so that the tab precedes its
        // options and class record, in the same order that encode() gives.
        QList<PropertyList> tabs;
        for (const ParagraphStyle::TabStop &tab : style.tabStops) {
            const qint64 uid = m_objects.size();
            m_objects.append(PropertyList());
            m_objects[uid] = tabObject(tab);
            tabs.append(PropertyList::uid(uid));
        }
        // Written even when the style has no tabs: Reader keeps the default stops if the key is
        // absent, so it takes an empty array to say that there are none.
        const qint64 tabArray = m_objects.size();
        m_objects.append(PropertyList());
        m_objects[tabArray] = object({QStringLiteral("NSArray"), QStringLiteral("NSObject")},
                                     {{QStringLiteral("NS.objects"), PropertyList::array(tabs)}});

        QList<std::pair<QString, PropertyList>> fields = {
            {QStringLiteral("NSAlignment"), PropertyList::integer(style.alignment)},
            {QStringLiteral("NSTabStops"), PropertyList::uid(tabArray)}};
        const std::pair<const char16_t *, double> reals[] = {
            {u"NSLineSpacing", style.lineSpacing},
            {u"NSParagraphSpacing", style.paragraphSpacing},
            {u"NSParagraphSpacingBefore", style.paragraphSpacingBefore},
            {u"NSLineHeightMultiple", style.lineHeightMultiple},
            {u"NSMinLineHeight", style.minimumLineHeight},
            {u"NSMaxLineHeight", style.maximumLineHeight},
            {u"NSHeadIndent", style.headIndent},
            {u"NSFirstLineHeadIndent", style.firstLineHeadIndent},
            {u"NSTailIndent", style.tailIndent},
            {u"NSDefaultTabInterval", style.defaultTabInterval},
        };
        for (const auto &[key, value] : reals) {
            // Zero is left out because Reader's paragraphStyle() reads a missing number as 0.0.
            // The two tables must pair the same keys with the same fields.
            if (value != 0.0) {
                fields.append({QString::fromUtf16(key), PropertyList::real(value)});
            }
        }
        // Left out on the same terms: a missing NSLineBreakMode reads as WordWrapping.
        if (style.lineBreakMode != ParagraphStyle::WordWrapping) {
            fields.append(
                {QStringLiteral("NSLineBreakMode"), PropertyList::integer(style.lineBreakMode)});
        }
        // The record names the mutable class; Reader recognises the style by NSParagraphStyle
        // further along the list.
        return object({QStringLiteral("NSMutableParagraphStyle"),
                       QStringLiteral("NSParagraphStyle"), QStringLiteral("NSObject")},
                      fields);
    }

    // An unsupported element becomes reference 0, so the positions of the others hold; on reading
    // it is an invalid QVariant in the list.
    PropertyList arrayObject(const QVariantList &items)
    {
        QList<PropertyList> refs;
        for (const QVariant &item : items) {
            refs.append(ref(item));
        }
        return object({QStringLiteral("NSArray"), QStringLiteral("NSObject")},
                      {{QStringLiteral("NS.objects"), PropertyList::array(refs)}});
    }

    PropertyList dictionaryObject(const QVariantMap &map)
    {
        QList<PropertyList> keys;
        QList<PropertyList> values;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Tested before the key is written, because ref() would give $null for the value with
            // the key already in place. The two arrays must grow in step, since a key is matched
            // with its value by position.
            if (!isSupported(it.value())) {
                continue;
            }
            keys.append(ref(it.key()));
            values.append(ref(it.value()));
        }
        return object({QStringLiteral("NSDictionary"), QStringLiteral("NSObject")},
                      {{QStringLiteral("NS.keys"), PropertyList::array(keys)},
                       {QStringLiteral("NS.objects"), PropertyList::array(values)}});
    }

    // Three layouts by run count: no run stores the text alone, one run a single dictionary, more
    // runs a list of distinct dictionaries with a table of (length, index) pairs. Reader's
    // attributedString() takes the same three.
    PropertyList attributedStringObject(const AttributedString &string)
    {
        QList<std::pair<QString, PropertyList>> fields = {
            {QStringLiteral("NSString"), ref(string.text())}};
        const QList<AttributedString::Run> runs = string.runs();
        if (runs.size() == 1) {
            fields.append({QStringLiteral("NSAttributes"), ref(runs.first().attributes)});
        } else if (runs.size() > 1) {
            // Distinct dictionaries once each; the run table refers to them by index.
            QList<QVariantMap> distinct;
            // Runs of 5, 3 and 2 units with the attributes A, B and A give distinct = {A, B} and
            // the bytes 05 00 03 01 02 00.
            QByteArray info;
            for (const AttributedString::Run &run : runs) {
                qsizetype index = distinct.indexOf(run.attributes);
                if (index < 0) {
                    index = distinct.size();
                    distinct.append(run.attributes);
                }
                info.append(varint(quint64(run.length))).append(varint(quint64(index)));
            }
            // Rebuilt as variants because ref() takes a QVariant; the order must stay that of
            // `distinct`, which the indexes in info count on.
            QVariantList dictionaries;
            for (const QVariantMap &m : distinct) {
                dictionaries.append(m);
            }
            fields.append({QStringLiteral("NSAttributes"), ref(dictionaries)});
            fields.append({QStringLiteral("NSAttributeInfo"), ref(info)});
        }
        return object({QStringLiteral("NSAttributedString"), QStringLiteral("NSObject")}, fields);
    }

    // The $objects table under construction. A UID is an index into it, so entries are appended or
    // filled in, but must not be moved or removed.
    QList<PropertyList> m_objects;
    // First class name to the UID of its record.
    QHash<QString, qint64> m_classes;
    // Values already written, with their UIDs. The search is linear, since QVariant has no general
    // hash or order, so the work grows with the square of the number of distinct values.
    QList<std::pair<QVariant, qint64>> m_written;
};

// ---------------------------------------------------------------------------------------------
// Reading

constexpr int MaxDepth = 48;
// Counts entries into objects, not objects: one that is referred to twice is decoded twice, and
// nested sharing multiplies that. Two references per level to the next level would mean 2 to the
// 40th visits after 40 levels, still within MaxDepth.
constexpr qint64 MaxVisits = 250000;

// Decodes one archive: open() checks the frame, then root() decodes recursively. A decoding step
// has three outcomes: a value (an invalid QVariant for nil), nullopt with m_malformed set for an
// error, and nullopt with it clear for an unknown class, which arrays and dictionaries skip. After
// an error value() refuses at once, so the recursion unwinds.
class Reader
{
public:
    // Parses the outer property list; false (with the error set) when it is not an archive.
    bool open(const QByteArray &data)
    {
        QString plistError;
        const std::optional<PropertyList> plist = PropertyList::fromData(data, &plistError);
        if (!plist) {
            return fail(QStringLiteral("not a property list: %1").arg(plistError));
        }
        if (!plist->isDictionary() || plist->value(QStringLiteral("$archiver")).toString() !=
                                          QStringLiteral("NSKeyedArchiver")) {
            return fail(QStringLiteral("not a keyed archive"));
        }
        const PropertyList objects = plist->value(QStringLiteral("$objects"));
        const PropertyList top = plist->value(QStringLiteral("$top"));
        if (!objects.isArray() || objects.size() == 0 || !top.isDictionary()) {
            return fail(QStringLiteral("keyed archive without objects or top"));
        }
        m_objects = objects.items();
        // Kept as a reference and not resolved here, since value() needs the UID for its cycle
        // check.
        m_root = top.value(QStringLiteral("root"));
        if (!m_root.isUid()) {
            return fail(QStringLiteral("keyed archive without a root object"));
        }
        return true;
    }

    // The root object; an invalid QVariant for no object. nullopt on error.
    std::optional<QVariant> root()
    {
        std::optional<QVariant> v = value(m_root, QString());
        // Inside an array or dictionary an unknown class is skipped, but at the root nothing would
        // be left to return; it becomes an error here so that the caller gets a message.
        if (!v && !m_malformed) {
            fail(QStringLiteral("the archive holds an object of an unknown class"));
        }
        return v;
    }

    QString error() const { return m_error; }

    // The first message wins, as it was set nearest to the cause; dictionary(), for one, may call
    // this again with a vaguer one on the way out. Returns false so that open() can return the
    // call directly.
    bool fail(const QString &message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
        }
        m_malformed = true;
        return false;
    }

private:
    // An object is being decoded: guards nesting depth, cycles and the total work.
    class Visit
    {
    public:
        // A failed test leaves the object unentered, so the destructor pops only what was pushed.
        // m_path holds the objects being decoded at the moment, not those seen before: two
        // siblings may refer to one object, but an object inside itself fails.
        Visit(Reader &r, qint64 uid) : m_reader(r)
        {
            if (++r.m_visits > MaxVisits) {
                r.fail(QStringLiteral("keyed archive too large to walk"));
            } else if (r.m_path.size() >= MaxDepth) {
                r.fail(QStringLiteral("keyed archive nested too deeply"));
            } else if (r.m_path.contains(uid)) {
                r.fail(QStringLiteral("keyed archive refers to itself (object %1)").arg(uid));
            } else {
                r.m_path.append(uid);
                m_entered = true;
            }
        }
        ~Visit()
        {
            if (m_entered) {
                m_reader.m_path.removeLast();
            }
        }
        bool ok() const { return m_entered && !m_reader.m_malformed; }

    private:
        Reader &m_reader;
        bool m_entered = false;
    };

    struct ClassInfo {
        QString name;
        QStringList classes;
        // True for the class itself and for the ancestors in its record, which is how a mutable or
        // other subclass is decoded as the base it lists.
        bool is(const QString &c) const { return name == c || classes.contains(c); }
    };

    // The property list a UID refers to; Null for an out-of-range reference (with the error).
    std::optional<PropertyList> deref(const PropertyList &ref)
    {
        // The number comes from the archive, so its range is tested before indexing. UID 0 has no
        // special meaning here and yields entry 0; callers for whom it means nil must test for it
        // first.
        const qint64 uid = ref.value(QStringLiteral("CF$UID")).toInteger();
        if (uid < 0 || uid >= m_objects.size()) {
            fail(QStringLiteral("object reference %1 out of range").arg(uid));
            return std::nullopt;
        }
        return m_objects[uid];
    }

    std::optional<ClassInfo> classOf(const PropertyList &object)
    {
        const PropertyList ref = object.value(ClassKey);
        if (!ref.isUid()) {
            fail(QStringLiteral("object without a class"));
            return std::nullopt;
        }
        const std::optional<PropertyList> record = deref(ref);
        if (!record) {
            return std::nullopt;
        }
        const PropertyList name = record->value(QStringLiteral("$classname"));
        const PropertyList classes = record->value(QStringLiteral("$classes"));
        // $classes may be missing, in which case the class is known by $classname alone; if
        // present, it must be an array of strings.
        if (name.type() != PropertyList::Type::String ||
            (!classes.isNull() && !classes.isArray())) {
            fail(QStringLiteral("malformed class record"));
            return std::nullopt;
        }
        ClassInfo info{name.toString(), {}};
        for (const PropertyList &c : classes.items()) {
            if (c.type() != PropertyList::Type::String) {
                fail(QStringLiteral("malformed class record"));
                return std::nullopt;
            }
            info.classes.append(c.toString());
        }
        return info;
    }

    static bool isNumber(const PropertyList &p)
    {
        // Booleans pass as numbers, so a flag satisfies number() and integer() too.
        return p.type() == PropertyList::Type::Integer || p.type() == PropertyList::Type::Real ||
               p.type() == PropertyList::Type::Boolean;
    }

    // A scalar that a class codes under a key, inline or through a reference; Null when the key
    // is missing or refers to no object.
    std::optional<PropertyList> scalar(const PropertyList &object, const QString &key)
    {
        // Follows one reference at most, so it needs no cycle check. The result may still be a
        // dictionary or an array; callers test the type they need.
        PropertyList v = object.value(key);
        // Reference 0 has to be caught before deref(), which would hand back the $null text as if
        // it were the value.
        if (v.isUid() && v.value(QStringLiteral("CF$UID")).toInteger() == 0) {
            return PropertyList(); // nil
        }
        if (v.isUid()) {
            const std::optional<PropertyList> target = deref(v);
            if (!target) {
                return std::nullopt;
            }
            v = *target;
        }
        return v;
    }

    // The fallback stands in for a missing or nil entry only; a wrong type, an infinity or a NaN
    // is an error.
    std::optional<double> number(const PropertyList &object, const QString &key, double fallback)
    {
        const std::optional<PropertyList> v = scalar(object, key);
        if (!v) {
            return std::nullopt;
        }
        if (v->isNull()) {
            return fallback;
        }
        if (!isNumber(*v) || !std::isfinite(v->toReal())) {
            fail(QStringLiteral("\"%1\" is not a number").arg(key));
            return std::nullopt;
        }
        return v->toReal();
    }

    std::optional<int> integer(const PropertyList &object, const QString &key, int fallback)
    {
        const std::optional<double> v = number(object, key, fallback);
        if (!v) {
            return std::nullopt;
        }
        // Clamped before the cast, since converting a double beyond the range of int is undefined:
        // a stored 3000000000 becomes 2147483647. A fraction is cut toward zero, so 2.7 gives 2.
        return int(std::clamp(*v, -2147483648.0, 2147483647.0));
    }

    // Blank-separated decimal components from data or text, up to a NUL byte.
    std::optional<QList<double>> components(const PropertyList &object, const QString &key)
    {
        const std::optional<PropertyList> v = scalar(object, key);
        if (!v) {
            return std::nullopt;
        }
        QByteArray text;
        if (v->type() == PropertyList::Type::Data) {
            text = v->toData();
        } else if (v->type() == PropertyList::Type::String) {
            text = v->toString().toLatin1();
        } else {
            fail(QStringLiteral("colour without \"%1\" components").arg(key));
            return std::nullopt;
        }
        // Cuts off the NUL that componentText() writes at the end, and whatever follows it.
        if (const qsizetype nul = text.indexOf('\0'); nul >= 0) {
            text.truncate(nul);
        }
        QList<double> out;
        // simplified() folds runs of blanks into one. Splitting an empty text yields one empty
        // part, which is skipped, so such a text gives an empty list and the callers reject it by
        // count.
        for (const QByteArray &part : text.simplified().split(' ')) {
            if (part.isEmpty()) {
                continue;
            }
            bool ok = false;
            const double d = part.toDouble(&ok);
            // The size is tested before the append, so eight components pass and a ninth fails.
            if (!ok || !std::isfinite(d) || out.size() >= 8) {
                fail(QStringLiteral("malformed colour components"));
                return std::nullopt;
            }
            // Numbers outside the range are pulled in rather than refused: "1.2" reads as 1.
            out.append(std::clamp(d, 0.0, 1.0));
        }
        return out;
    }

    // Decodes what `ref` stands for. `name` is the attribute or key the value is stored under
    // and chooses the number type. nullopt with m_malformed clear means an unknown class.
    std::optional<QVariant> value(const PropertyList &ref, const QString &name)
    {
        if (m_malformed) {
            return std::nullopt;
        }
        if (!ref.isUid()) {
            return plainValue(ref, name);
        }
        const qint64 uid = ref.value(QStringLiteral("CF$UID")).toInteger();
        if (uid == 0) {
            return QVariant();
        }
        // Looked up before the Visit, so a hit costs neither a visit nor depth.
        if (auto it = m_shared.constFind(uid); it != m_shared.cend()) {
            return *it;
        }
        const std::optional<PropertyList> target = deref(ref);
        if (!target) {
            return std::nullopt;
        }
        // Lives until the return, which keeps the uid on m_path while objectValue() recurses into
        // the children.
        Visit visit(*this, uid);
        if (!visit.ok()) {
            return std::nullopt;
        }
        // Strings, numbers and data sit in the table without a class. A dictionary without $class
        // goes the same way and ends as an error in plainValue().
        if (!target->isDictionary() || !target->contains(ClassKey)) {
            return plainValue(*target, name);
        }
        const std::optional<ClassInfo> cls = classOf(*target);
        if (!cls) {
            return std::nullopt;
        }
        std::optional<QVariant> result = objectValue(*target, *cls);
        // Tags and lists compare by identity, so runs that refer to one archived object must get
        // one decoded object. Plain numbers could not be kept by UID like this: their type depends
        // on the name they are read under.
        if (result && (cls->is(QStringLiteral("CCTextTagAttribute")) ||
                       cls->is(QStringLiteral("CCTextList")))) {
            m_shared.insert(uid, *result); // one archived object stays one object
        }
        return result;
    }

    std::optional<QVariant> plainValue(const PropertyList &p, const QString &name)
    {
        switch (p.type()) {
        case PropertyList::Type::String:
            return QVariant(p.toString());
        case PropertyList::Type::Data:
            return QVariant(p.toData());
        case PropertyList::Type::Integer:
        case PropertyList::Type::Real:
        case PropertyList::Type::Boolean:
            return numberValue(p, name);
        default:
            fail(QStringLiteral("unexpected %1 in the object table")
                     .arg(p.isDictionary() ? QStringLiteral("dictionary")
                                           : QStringLiteral("value")));
            return std::nullopt;
        }
    }

    std::optional<QVariant> numberValue(const PropertyList &p, const QString &name)
    {
        // Tested before the conversions below, as turning a NaN or an infinity into an integer has
        // no defined result.
        if (p.type() == PropertyList::Type::Real && !std::isfinite(p.toReal())) {
            fail(QStringLiteral("number \"%1\" is not finite").arg(name));
            return std::nullopt;
        }
        // The name decides first, and the stored type counts for names on none of the lists. An
        // integer 2 becomes double 2.0 under the kern attribute but stays an int under an unlisted
        // name.
        if (isRealAttribute(name)) {
            return QVariant(p.toReal());
        }
        if (isIntAttribute(name)) {
            return QVariant(int(std::clamp<qint64>(p.toInteger(), INT_MIN, INT_MAX)));
        }
        if (isBoolAttribute(name)) {
            return QVariant(p.toBool());
        }
        switch (p.type()) {
        case PropertyList::Type::Boolean:
            return QVariant(p.toBool());
        case PropertyList::Type::Real:
            return QVariant(p.toReal());
        default: {
            const qint64 i = p.toInteger();
            // Integers come back as int where they fit, and as qint64 beyond that, such as
            // 3000000000.
            return i >= INT_MIN && i <= INT_MAX ? QVariant(int(i)) : QVariant(i);
        }
        }
    }

    std::optional<QVariant> objectValue(const PropertyList &o, const ClassInfo &cls)
    {
        // The tests go through is(), so they match ancestors as well as the class's own name. A
        // class that matches none of them falls out at the end without an error, and the caller
        // decides whether it can be skipped.
        if (cls.is(QStringLiteral("NSFont"))) {
            return font(o);
        }
        if (cls.is(QStringLiteral("NSColor"))) {
            return color(o);
        }
        if (cls.is(QStringLiteral("NSParagraphStyle"))) {
            return paragraphStyle(o);
        }
        if (cls.is(QStringLiteral("NSAttributedString"))) {
            return attributedString(o);
        }
        if (cls.is(QStringLiteral("NSDictionary"))) {
            return dictionary(o, true);
        }
        if (cls.is(QStringLiteral("NSArray"))) {
            return array(o);
        }
        // The form of a string archived as an object with its own class, such as a mutable one;
        // plain strings are handled by plainValue().
        if (cls.is(QStringLiteral("NSString"))) {
            const std::optional<PropertyList> s = scalar(o, QStringLiteral("NS.string"));
            if (!s) {
                return std::nullopt;
            }
            if (s->type() != PropertyList::Type::String) {
                fail(QStringLiteral("string object without text"));
                return std::nullopt;
            }
            return QVariant(s->toString());
        }
        if (cls.is(QStringLiteral("NSData"))) {
            const std::optional<PropertyList> s = scalar(o, QStringLiteral("NS.data"));
            if (!s) {
                return std::nullopt;
            }
            if (s->type() != PropertyList::Type::Data) {
                fail(QStringLiteral("data object without bytes"));
                return std::nullopt;
            }
            return QVariant(s->toData());
        }
        if (cls.is(QStringLiteral("CCTextTagAttribute")) || cls.is(QStringLiteral("CCTextList"))) {
            // The one unkeyed number; a missing one reads as 0, as a nil number would.
            const std::optional<int> n = integer(o, UnkeyedKey, 0);
            if (!n) {
                return std::nullopt;
            }
            if (cls.is(QStringLiteral("CCTextList"))) {
                return QVariant::fromValue(TextListValue(*n));
            }
            return QVariant::fromValue(TextTagValue(*n));
        }
        return std::nullopt; // unknown class, not an error by itself
    }

    std::optional<QVariant> font(const PropertyList &o)
    {
        // Resolved one step to see what kind of name it is. For a string object the original
        // reference then goes through value(), which adds the class test and the cycle check.
        const std::optional<PropertyList> name = scalar(o, QStringLiteral("NSName"));
        if (!name) {
            return std::nullopt;
        }
        QString fontName;
        if (name->type() == PropertyList::Type::String) {
            fontName = name->toString();
        } else if (name->isDictionary() && name->contains(ClassKey)) {
            // A mutable string object.
            const std::optional<QVariant> s = value(o.value(QStringLiteral("NSName")), QString());
            if (!s) {
                return std::nullopt;
            }
            if (s->typeId() != QMetaType::QString) {
                fail(QStringLiteral("font name is not a string"));
                return std::nullopt;
            }
            fontName = s->toString();
        } else {
            fail(QStringLiteral("font without a name"));
            return std::nullopt;
        }
        // A font without a size is read at 12 points.
        const std::optional<double> size = number(o, QStringLiteral("NSSize"), 12.0);
        if (!size) {
            return std::nullopt;
        }
        return QVariant(PostScriptFontName::toFont(fontName, *size));
    }

    std::optional<QVariant> color(const PropertyList &o)
    {
        // -1 is none of the spaces below, so a colour without the key ends in the default branch
        // as unsupported.
        const std::optional<int> space = integer(o, QStringLiteral("NSColorSpace"), -1);
        if (!space) {
            return std::nullopt;
        }
        // A fourth component is alpha; componentText() leaves it out when it is 1, hence the
        // default. Components past the fourth are ignored.
        auto rgb = [&](const QString &key) -> std::optional<QVariant> {
            const std::optional<QList<double>> c = components(o, key);
            if (!c) {
                return std::nullopt;
            }
            if (c->size() < 3) {
                fail(QStringLiteral("too few colour components"));
                return std::nullopt;
            }
            return QVariant(QColor::fromRgbF(float(c->at(0)), float(c->at(1)), float(c->at(2)),
                                             float(c->size() > 3 ? c->at(3) : 1.0)));
        };
        auto white = [&](const QList<double> &c) -> std::optional<QVariant> {
            if (c.isEmpty()) {
                fail(QStringLiteral("too few colour components"));
                return std::nullopt;
            }
            const float w = float(c[0]);
            // Grey is spread over three equal RGB channels, so encoding the result again stores it
            // under NSRGB.
            return QVariant(QColor::fromRgbF(w, w, w, float(c.size() > 1 ? c[1] : 1.0)));
        };
        auto cmyk = [&](const QList<double> &c) -> std::optional<QVariant> {
            if (c.size() < 4) {
                fail(QStringLiteral("too few colour components"));
                return std::nullopt;
            }
            return QVariant(QColor::fromCmykF(float(c[0]), float(c[1]), float(c[2]), float(c[3]),
                                              float(c.size() > 4 ? c[4] : 1.0)));
        };
        switch (*space) {
        // Spaces 1 and 2 share the key NSRGB, and 3 and 4 share NSWhite; which of the pair it was
        // is not kept.
        case 1:
        case 2:
            return rgb(QStringLiteral("NSRGB"));
        case 3:
        case 4: {
            const std::optional<QList<double>> c = components(o, QStringLiteral("NSWhite"));
            return c ? white(*c) : std::nullopt;
        }
        case 5: {
            const std::optional<QList<double>> c = components(o, QStringLiteral("NSCMYK"));
            return c ? cmyk(*c) : std::nullopt;
        }
        case 6: {
            // What is read is the plain colour stored beside the catalog entry, an object of its
            // own. It goes through value(), whose depth and cycle checks cover a fallback that is
            // again a catalog colour or leads back to this one.
            const PropertyList fallback = o.value(QStringLiteral("NSColor"));
            if (!fallback.isUid()) {
                fail(QStringLiteral("catalog colour without a fallback colour"));
                return std::nullopt;
            }
            const std::optional<QVariant> c = value(fallback, QString());
            // A nil fallback is an invalid QVariant and fails here too. nullopt passes through,
            // its cause already noted or its class unknown.
            if (c && c->typeId() != QMetaType::QColor) {
                fail(QStringLiteral("catalog colour with a fallback that is not a colour"));
                return std::nullopt;
            }
            return c;
        }
        case 10: {
            // Component colours: the count tells grey, RGB or CMYK (each with alpha).
            const std::optional<QList<double>> c = components(o, QStringLiteral("NSComponents"));
            if (!c) {
                return std::nullopt;
            }
            // Alpha is required in this form, so three numbers are refused rather than read as
            // RGB. Four could also be CMYK without alpha; they are taken as RGB with alpha.
            if (c->size() == 2) {
                return white(*c);
            }
            if (c->size() == 4) {
                return QVariant(QColor::fromRgbF(float(c->at(0)), float(c->at(1)), float(c->at(2)),
                                                 float(c->at(3))));
            }
            if (c->size() == 5) {
                return cmyk(*c);
            }
            fail(QStringLiteral("colour components of an unknown colour space"));
            return std::nullopt;
        }
        default:
            fail(QStringLiteral("unsupported colour space %1").arg(*space));
            return std::nullopt;
        }
    }

    std::optional<QVariant> paragraphStyle(const PropertyList &o)
    {
        ParagraphStyle style;
        const std::optional<int> alignment =
            integer(o, QStringLiteral("NSAlignment"), ParagraphStyle::Natural);
        const std::optional<int> breakMode =
            integer(o, QStringLiteral("NSLineBreakMode"), ParagraphStyle::WordWrapping);
        if (!alignment || !breakMode) {
            return std::nullopt;
        }
        // Numbers outside the known range move to its nearest end: alignment 9 becomes 4, break
        // mode -2 becomes 0.
        style.alignment = std::clamp(*alignment, 0, 4);
        style.lineBreakMode = std::clamp(*breakMode, 0, 5);
        // Pointers into the local style let one loop fill the fields. The keys mirror the table in
        // Writer::paragraphObject(), which leaves zeros out, hence the fallback 0.0 below.
        const std::pair<const char16_t *, double *> reals[] = {
            {u"NSLineSpacing", &style.lineSpacing},
            {u"NSParagraphSpacing", &style.paragraphSpacing},
            {u"NSParagraphSpacingBefore", &style.paragraphSpacingBefore},
            {u"NSLineHeightMultiple", &style.lineHeightMultiple},
            {u"NSMinLineHeight", &style.minimumLineHeight},
            {u"NSMaxLineHeight", &style.maximumLineHeight},
            {u"NSHeadIndent", &style.headIndent},
            {u"NSFirstLineHeadIndent", &style.firstLineHeadIndent},
            {u"NSTailIndent", &style.tailIndent},
            {u"NSDefaultTabInterval", &style.defaultTabInterval},
        };
        for (const auto &[key, target] : reals) {
            const std::optional<double> v = number(o, QString::fromUtf16(key), 0.0);
            if (!v) {
                return std::nullopt;
            }
            *target = *v;
        }
        // A missing or nil list keeps the default tab stops.
        const PropertyList tabsRef = o.value(QStringLiteral("NSTabStops"));
        const bool nilTabs =
            tabsRef.isUid() && tabsRef.value(QStringLiteral("CF$UID")).toInteger() == 0;
        if (!tabsRef.isNull() && !nilTabs) {
            const std::optional<QList<PropertyList>> tabs = objectArray(tabsRef);
            if (!tabs) {
                return std::nullopt;
            }
            // Once the archive brings a list, the default stops go, even if that list is empty.
            style.tabStops.clear();
            for (const PropertyList &tabRef : *tabs) {
                const std::optional<ParagraphStyle::TabStop> tab = tabStop(tabRef);
                if (!tab) {
                    return std::nullopt;
                }
                style.tabStops.append(*tab);
            }
        }
        return QVariant::fromValue(style);
    }

    // The element references of an NSArray object.
    std::optional<QList<PropertyList>> objectArray(const PropertyList &ref)
    {
        // The elements are handed back as undecoded references, because a tab stop is not a
        // QVariant and goes through tabStop() instead of value().
        if (!ref.isUid()) {
            fail(QStringLiteral("array expected"));
            return std::nullopt;
        }
        const std::optional<PropertyList> o = deref(ref);
        if (!o) {
            return std::nullopt;
        }
        // Stays empty for an entry without a class, so that case and a class other than NSArray
        // meet in the one test below.
        std::optional<ClassInfo> cls;
        if (o->isDictionary() && o->contains(ClassKey)) {
            cls = classOf(*o);
        }
        if (!cls || !cls->is(QStringLiteral("NSArray"))) {
            fail(QStringLiteral("array expected"));
            return std::nullopt;
        }
        const PropertyList items = o->value(QStringLiteral("NS.objects"));
        if (!items.isArray() && !items.isNull()) {
            fail(QStringLiteral("array without elements"));
            return std::nullopt;
        }
        return items.items();
    }

    std::optional<ParagraphStyle::TabStop> tabStop(const PropertyList &ref)
    {
        const std::optional<PropertyList> o = ref.isUid() ? deref(ref) : std::nullopt;
        if (!o || !o->isDictionary() || !o->contains(ClassKey)) {
            fail(QStringLiteral("tab stop expected"));
            return std::nullopt;
        }
        const qint64 uid = ref.value(QStringLiteral("CF$UID")).toInteger();
        // value() is bypassed for tabs, so the tab makes its own Visit and counts toward the visit
        // limit, the depth limit and the cycle check like other objects.
        Visit visit(*this, uid);
        const std::optional<ClassInfo> cls = visit.ok() ? classOf(*o) : std::nullopt;
        if (!cls) {
            return std::nullopt;
        }
        if (!cls->is(QStringLiteral("NSTextTab"))) {
            fail(QStringLiteral("tab stop expected"));
            return std::nullopt;
        }
        ParagraphStyle::TabStop tab;
        const std::optional<double> location = number(*o, QStringLiteral("NSLocation"), 0.0);
        const std::optional<int> type = integer(*o, QStringLiteral("NSTabType"), 0);
        if (!location || !type) {
            return std::nullopt;
        }
        tab.location = *location;
        // Not clamped like the alignment: an unknown type such as 7 becomes 0, not 3.
        tab.type = *type >= 0 && *type <= 3 ? *type : 0;
        const PropertyList options = o->value(QStringLiteral("NSTabOptions"));
        if (!options.isNull()) {
            const std::optional<QVariant> v = value(options, QString());
            if (!v) {
                return std::nullopt;
            }
            // Nil options arrive as an invalid QVariant, which is let through and gives an empty
            // map.
            if (v->isValid() && v->typeId() != QMetaType::QVariantMap) {
                fail(QStringLiteral("tab options are not a dictionary"));
                return std::nullopt;
            }
            tab.options = v->toMap();
        }
        return tab;
    }

    std::optional<QVariant> array(const PropertyList &o)
    {
        const PropertyList items = o.value(QStringLiteral("NS.objects"));
        if (!items.isArray() && !items.isNull()) {
            fail(QStringLiteral("array without elements"));
            return std::nullopt;
        }
        QVariantList out;
        for (const PropertyList &item : items.items()) {
            const std::optional<QVariant> v = value(item, QString());
            // A skipped element moves the later ones down by one, while a nil element keeps its
            // place as an invalid QVariant.
            if (!v) {
                if (m_malformed) {
                    return std::nullopt;
                }
                continue; // an element of an unknown class
            }
            out.append(*v);
        }
        return QVariant(out);
    }

    // `lenient`: entries whose value is of an unknown class are left out (attribute
    // dictionaries may carry attributes we do not model).
    std::optional<QVariant> dictionary(const PropertyList &o, bool lenient)
    {
        const PropertyList keys = o.value(QStringLiteral("NS.keys"));
        const PropertyList objects = o.value(QStringLiteral("NS.objects"));
        // Keys and values are parallel arrays paired by index, so different lengths leave no way
        // to match them.
        if ((!keys.isArray() && !keys.isNull()) || (!objects.isArray() && !objects.isNull()) ||
            keys.size() != objects.size()) {
            fail(QStringLiteral("malformed dictionary"));
            return std::nullopt;
        }
        QVariantMap out;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const std::optional<QVariant> key = value(keys.at(i), QString());
            if (!key || key->typeId() != QMetaType::QString) {
                // A key of an unknown class is passed over together with its value. A key that did
                // decode, but to something other than a string, is an error, and nil counts as
                // such.
                if (key || m_malformed || !lenient) {
                    fail(QStringLiteral("dictionary key is not a string"));
                    return std::nullopt;
                }
                continue;
            }
            // The key goes along as the name, which is what lets numberValue() choose double, int
            // or bool for an attribute.
            const std::optional<QVariant> v = value(objects.at(i), key->toString());
            if (!v) {
                if (m_malformed || !lenient) {
                    return std::nullopt;
                }
                continue;
            }
            // Nil values are left out, so a nil value and a missing key look the same afterwards.
            // If a key is repeated, the later value stays.
            if (v->isValid()) {
                out.insert(key->toString(), *v);
            }
        }
        return QVariant(out);
    }

    std::optional<QVariant> attributedString(const PropertyList &o)
    {
        const std::optional<QVariant> text = value(o.value(QStringLiteral("NSString")), QString());
        if (!text) {
            return std::nullopt;
        }
        if (text->typeId() != QMetaType::QString) {
            fail(QStringLiteral("attributed string without text"));
            return std::nullopt;
        }
        const QString s = text->toString();
        const PropertyList attributesRef = o.value(QStringLiteral("NSAttributes"));
        QVariantList dictionaries;
        bool single = false;
        if (!attributesRef.isNull()) {
            const std::optional<QVariant> a = value(attributesRef, QString());
            if (!a) {
                return std::nullopt;
            }
            if (a->typeId() == QMetaType::QVariantMap) {
                dictionaries.append(*a);
                single = true;
            } else if (a->typeId() == QMetaType::QVariantList) {
                dictionaries = a->toList();
                for (const QVariant &d : dictionaries) {
                    if (d.typeId() != QMetaType::QVariantMap) {
                        fail(QStringLiteral("attribute list holds a non-dictionary"));
                        return std::nullopt;
                    }
                }
            } else if (a->isValid()) {
                fail(QStringLiteral("attributes are neither a dictionary nor a list"));
                return std::nullopt;
            }
        }

        const PropertyList infoRef = o.value(QStringLiteral("NSAttributeInfo"));
        if (infoRef.isNull()) {
            // Without a run table there is one run at most. An empty text has no characters to
            // carry attributes, so a dictionary stored with it is dropped.
            if (s.isEmpty() || dictionaries.isEmpty()) {
                return QVariant::fromValue(AttributedString(s));
            }
            if (!single && dictionaries.size() != 1) {
                fail(QStringLiteral("attribute list without run table"));
                return std::nullopt;
            }
            return QVariant::fromValue(AttributedString(s, dictionaries.first().toMap()));
        }
        const std::optional<QVariant> info = value(infoRef, QString());
        if (!info) {
            return std::nullopt;
        }
        if (info->typeId() != QMetaType::QByteArray) {
            fail(QStringLiteral("run table is not data"));
            return std::nullopt;
        }
        return runsFromInfo(s, dictionaries, info->toByteArray());
    }

    std::optional<QVariant> runsFromInfo(const QString &s, const QVariantList &dictionaries,
                                         const QByteArray &info)
    {
        // The table is a row of varint pairs: run length in UTF-16 units, then an index into
        // `dictionaries`. For a text of 8 units with two dictionaries, 05 00 03 01 gives the first
        // 5 units dictionary 0 and the last 3 dictionary 1. `pos` counts the text covered so far,
        // `at` the bytes read.
        QList<AttributedString::Run> runs;
        qsizetype pos = 0;
        qsizetype at = 0;
        auto readVarint = [&](quint64 *v) {
            *v = 0;
            for (int shift = 0; at < info.size(); shift += 7) {
                const quint8 byte = quint8(info[at++]);
                // Nine bytes (shifts 0 to 56) carry 63 bits; a tenth is refused, as part of it
                // would be shifted out of the 64-bit value.
                if (shift > 56) {
                    return false;
                }
                *v |= quint64(byte & 0x7f) << shift;
                if (!(byte & 0x80)) {
                    return true;
                }
            }
            // Reached when the bytes run out inside a number or before the second number of a
            // pair.
            return false;
        };
        while (at < info.size()) {
            quint64 length = 0;
            quint64 index = 0;
            if (!readVarint(&length) || !readVarint(&index)) {
                fail(QStringLiteral("malformed run table"));
                return std::nullopt;
            }
            // Earlier runs passed this same test, so pos is at most s.size() and the subtraction
            // cannot go below zero. Comparing as quint64 catches a huge length before the casts
            // below could make it negative.
            if (index >= quint64(dictionaries.size()) || length > quint64(s.size() - pos)) {
                fail(QStringLiteral("run table does not fit the text"));
                return std::nullopt;
            }
            runs.append({qsizetype(length), dictionaries[qsizetype(index)].toMap()});
            pos += qsizetype(length);
        }
        // The runs may not stop short either: 5 + 2 units against a text of 8 is an error, not a
        // tail without attributes.
        if (pos != s.size()) {
            fail(QStringLiteral("run table does not cover the text"));
            return std::nullopt;
        }
        return QVariant::fromValue(AttributedString::fromRuns(s, runs));
    }

    QList<PropertyList> m_objects;
    PropertyList m_root;
    QString m_error;
    bool m_malformed = false;
    qint64 m_visits = 0;
    // UIDs being decoded now, outermost first. It holds at most MaxDepth entries, so the linear
    // contains() stays cheap.
    QList<qint64> m_path;
    // Decoded tags and lists by UID, for this one archive.
    QHash<qint64, QVariant> m_shared;
};

// Writes *error on failure alone; on success it keeps what the caller had in it.
std::optional<QVariant> decodeRoot(const QByteArray &data, QString *error)
{
    Reader reader;
    std::optional<QVariant> v;
    if (reader.open(data)) {
        v = reader.root();
    }
    if (!v && error) {
        *error = reader.error();
    }
    return v;
}

// Adds a type test to decodeRoot(). An archive of nothing becomes a default T if nilAllowed is set
// and is an error otherwise.
template <typename T>
std::optional<T> decodeAs(const QByteArray &data, QString *error, const QString &what,
                          bool nilAllowed = false)
{
    const std::optional<QVariant> v = decodeRoot(data, error);
    if (!v) {
        return std::nullopt;
    }
    if (nilAllowed && !v->isValid()) {
        return T();
    }
    // The types must match exactly, because value<T>() would convert where it can: an archived
    // string "red" would otherwise pass as a colour.
    if (!v->isValid() || v->metaType() != QMetaType::fromType<T>()) {
        if (error) {
            *error = QStringLiteral("the archive does not hold %1").arg(what);
        }
        return std::nullopt;
    }
    return v->value<T>();
}

} // namespace

// Root 0 refers to $null, the one entry in the table.
QByteArray encodeNull()
{
    return Writer().finish(0);
}

// An invalid or unsupported value gives the same bytes as encodeNull(), since encode() returns 0
// for it.
QByteArray encodeValue(const QVariant &value)
{
    Writer w;
    const qint64 root = w.encode(value);
    return w.finish(root);
}

std::optional<QVariant> decodeValue(const QByteArray &data, QString *error)
{
    return decodeRoot(data, error);
}

namespace {

// A document stores a few fonts and colours many times over (every object's fill, stroke,
// barcode font): the last ones encoded and decoded are kept per thread, by what their archive
// is made of.
constexpr int kRemembered = 8;

// What a colour's archive depends on: CMYK components, or the RGB ones.
std::array<float, 6> colorArchiveKey(const QColor &color)
{
    // The first number marks the kind (-1 invalid, 0 RGB, 1 CMYK), so that colours of different
    // kinds cannot meet in one key. Places a kind does not use hold 0.
    if (!color.isValid()) {
        return {-1.0f, 0, 0, 0, 0, 0};
    }
    if (color.spec() == QColor::Cmyk) {
        return {1.0f, color.cyanF(), color.magentaF(), color.yellowF(), color.blackF(),
                color.alphaF()};
    }
    // HSV and similar colours get the key of their RGB form, which is also the form that
    // colorObject() writes.
    const QColor rgb = color.toRgb();
    return {0.0f, rgb.redF(), rgb.greenF(), rgb.blueF(), 0.0f, rgb.alphaF()};
}

// A key kept past the call: a byte array the caller made over its own buffer
// (QByteArray::fromRawData) would otherwise still point into it once the caller freed it.
template <typename Key> Key owned(const Key &key)
{
    return key;
}
template <> QByteArray owned(const QByteArray &key)
{
    // This constructor copies the bytes, whereas copying the QByteArray itself would share the
    // buffer.
    return QByteArray(key.constData(), key.size());
}

// A small store searched from front to back. It fills up to kRemembered entries, then m_next walks
// round and replaces the oldest: the ninth value goes to place 0, the tenth to place 1. A hit does
// not renew an entry. The pointer from find() holds until the next remember().
template <typename Key, typename Value> class RecentValues
{
public:
    const Value *find(const Key &key) const
    {
        for (const auto &[known, value] : m_entries) {
            if (known == key) {
                return &value;
            }
        }
        return nullptr;
    }
    // Does not look for the key itself; callers come here after a find() that failed, which keeps
    // the keys unique.
    void remember(const Key &key, const Value &value)
    {
        if (m_entries.size() < kRemembered) {
            m_entries.push_back({owned(key), value});
        } else {
            m_entries[m_next] = {owned(key), value};
            m_next = (m_next + 1) % kRemembered;
        }
    }

private:
    std::vector<std::pair<Key, Value>> m_entries;
    // The place to replace next once the list is full; 0 until then.
    int m_next = 0;
};

} // namespace

QByteArray encodeFont(const QFont &font)
{
    // What the archive is made of: the PostScript name (family, weight, italic) and the size.
    thread_local RecentValues<std::tuple<QString, int, bool, double>, QByteArray> encoded;
    // Has to cover whatever fontObject() takes from the font: a field added to the archive but not
    // to this key would give one font the bytes of another.
    const std::tuple<QString, int, bool, double> key{font.family(), font.weight(), font.italic(),
                                                     font.pointSizeF()};
    if (const QByteArray *known = encoded.find(key)) {
        return *known;
    }
    const QByteArray data = encodeValue(QVariant(font));
    encoded.remember(key, data);
    return data;
}

std::optional<QFont> decodeFont(const QByteArray &data, QString *error)
{
    thread_local RecentValues<QByteArray, QFont> decoded;
    // Compares the whole archive byte by byte. A hit leaves *error alone, as a decoding that
    // succeeds does.
    if (const QFont *known = decoded.find(data)) {
        return *known;
    }
    std::optional<QFont> font = decodeAs<QFont>(data, error, QStringLiteral("a font"));
    // Failures are not remembered, so a bad archive is parsed again and its message is given anew.
    if (font) {
        decoded.remember(data, *font);
    }
    return font;
}


QByteArray encodeColor(const QColor &color)
{
    thread_local RecentValues<std::array<float, 6>, QByteArray> encoded;
    const std::array<float, 6> key = colorArchiveKey(color);
    if (const QByteArray *known = encoded.find(key)) {
        return *known;
    }
    const QByteArray data = encodeValue(QVariant(color));
    encoded.remember(key, data);
    return data;
}

std::optional<QColor> decodeColor(const QByteArray &data, QString *error)
{
    thread_local RecentValues<QByteArray, QColor> decoded;
    if (const QColor *known = decoded.find(data)) {
        return *known;
    }
    // The last argument allows nil: the null archive of an invalid colour comes back as an invalid
    // QColor instead of an error.
    std::optional<QColor> color = decodeAs<QColor>(data, error, QStringLiteral("a colour"), true);
    if (color) {
        decoded.remember(data, *color);
    }
    return color;
}

QByteArray encodeParagraphStyle(const ParagraphStyle &style)
{
    return encodeValue(QVariant::fromValue(style));
}

std::optional<ParagraphStyle> decodeParagraphStyle(const QByteArray &data, QString *error)
{
    return decodeAs<ParagraphStyle>(data, error, QStringLiteral("a paragraph style"));
}

namespace {

// A document's texts mostly share their attributes and differ in their characters. The archive
// of a text of one run is then the archive made for another text of the same attributes with
// the text's object swapped and the offsets after it moved, as long as the text is none of
// the other strings of the archive (equal strings are stored once, which would change the
// layout). Both ways check that: writing by the attributes, reading by the bytes.

void appendBigEndian(QByteArray &out, quint64 v, int bytes)
{
    // Writes the lowest `bytes` bytes of v, highest first: 300 in 2 bytes is 01 2C. Higher bits
    // are dropped, so the field must be wide enough for v.
    for (int i = bytes - 1; i >= 0; --i) {
        out += char((v >> (8 * i)) & 0xFF);
    }
}

// The caller makes sure that `bytes` bytes can be read at p and asks for no more than 8.
quint64 readBigEndian(const char *p, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    }
    return v;
}

// Only powers of two are used as widths, so 65536 takes 4 bytes, not 3.
int unsignedSize(quint64 v)
{
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFULL ? 4 : 8;
}

// A string object as the binary property-list writer stores it.
QByteArray stringObject(const QString &s)
{
    // A single character from 0x80 up puts the whole string into 16-bit units.
    const bool ascii =
        std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    QByteArray out;
    // The high half of the marker byte: 5 for one byte per character, 6 for two. "abc" becomes 53
    // 61 62 63, and "é" becomes 61 00 E9.
    const int kind = ascii ? 0x5 : 0x6;
    const quint64 count = quint64(s.size());
    // Counts up to 14 fit the low half of the marker; 15 there says that an integer with the count
    // follows. 20 ASCII characters start with 5F 10 14, and 300 with 5F 11 01 2C. For the 16-bit
    // form the count is in units, not bytes.
    if (count < 15) {
        out += char((kind << 4) | int(count));
    } else {
        out += char((kind << 4) | 0xF);
        const int bytes = unsignedSize(count);
        // The integer's marker holds its width as a power of two: 1, 2, 4 and 8 bytes give 0x10,
        // 0x11, 0x12 and 0x13.
        out += char(0x10 | std::countr_zero(unsigned(bytes)));
        appendBigEndian(out, count, bytes);
    }
    if (ascii) {
        out += s.toLatin1();
    } else {
        for (const QChar c : s) {
            appendBigEndian(out, c.unicode(), 2);
        }
    }
    return out;
}

// The text of a string object at `p` (up to `end`); nothing for anything else.
std::optional<QString> readStringObject(const char *p, const char *end)
{
    if (p >= end) {
        return std::nullopt;
    }
    // The reverse of stringObject(), but for bytes that nothing has checked yet, so a length is
    // compared with what is left before it is used.
    const int kind = static_cast<unsigned char>(*p) >> 4;
    quint64 count = static_cast<unsigned char>(*p) & 0xF;
    ++p;
    if (kind != 0x5 && kind != 0x6) {
        return std::nullopt;
    }
    if (count == 0xF) {
        if (p >= end || (static_cast<unsigned char>(*p) & 0xF0) != 0x10) {
            return std::nullopt;
        }
        const int bytes = 1 << (*p & 0x3);
        // p stands on the integer's marker here, and that marker takes one of the remaining bytes.
        if (end - p - 1 < bytes) {
            return std::nullopt;
        }
        count = readBigEndian(p + 1, bytes);
        p += 1 + bytes;
    }
    const quint64 unit = kind == 0x5 ? 1 : 2;
    // Divided rather than multiplied: count can be close to 2 to the 64th, and count * 2 would
    // wrap round and pass the test.
    if (count > quint64(end - p) / unit) {
        return std::nullopt;
    }
    QString text(qsizetype(count), Qt::Uninitialized);
    for (quint64 i = 0; i < count; ++i) {
        // One-byte units are widened as they are. A byte of 0x80 or more gives a character that
        // stringObject() writes in the 16-bit form, so the comparison in textOf() then fails and
        // the full coder takes over.
        text[qsizetype(i)] = QChar(char16_t(unit == 1 ? static_cast<unsigned char>(p[i])
                                                      : readBigEndian(p + 2 * i, 2)));
    }
    return text;
}

// Attribute values that write the same archive: same types, numbers to the bit. Tags and lists
// (compared by identity, read anew each time) and nested texts are left to the full coder.
bool sameArchived(const QVariant &a, const QVariant &b);

bool sameArchived(const QVariantMap &a, const QVariantMap &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // QVariantMap keeps its keys sorted, so walking both maps in step pairs equal keys. The size
    // test above keeps j from running past its end.
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key() || !sameArchived(i.value(), j.value())) {
            return false;
        }
    }
    return true;
}

// Differs from == in two ways: 0.0 and -0.0 are told apart, because their stored bytes differ, and
// a NaN matches a NaN with the same bits.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameArchived(const ParagraphStyle &a, const ParagraphStyle &b)
{
    const auto reals = [](const ParagraphStyle &s) {
        // The same ten numbers as in Writer::paragraphObject(). One missing here would let a style
        // reuse an archive that holds another value for it.
        return std::array<double, 10>{s.lineSpacing,         s.paragraphSpacing,
                                      s.paragraphSpacingBefore, s.lineHeightMultiple,
                                      s.minimumLineHeight,   s.maximumLineHeight,
                                      s.headIndent,          s.firstLineHeadIndent,
                                      s.tailIndent,          s.defaultTabInterval};
    };
    if (a.alignment != b.alignment || a.lineBreakMode != b.lineBreakMode ||
        std::memcmp(reals(a).data(), reals(b).data(), sizeof(double) * 10) != 0 ||
        a.tabStops.size() != b.tabStops.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.tabStops.size(); ++i) {
        const ParagraphStyle::TabStop &x = a.tabStops.at(i);
        const ParagraphStyle::TabStop &y = b.tabStops.at(i);
        if (!sameBits(x.location, y.location) || x.type != y.type ||
            !sameArchived(x.options, y.options)) {
            return false;
        }
    }
    return true;
}

bool sameArchived(const QVariant &a, const QVariant &b)
{
    // Types come first, as == on variants would take int 1 and double 1.0 for equal although they
    // are written as different objects.
    if (a.metaType() != b.metaType()) {
        return false;
    }
    switch (a.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return sameBits(a.toDouble(), b.toDouble());
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        // The size test has to come first: this form of std::equal reads as many elements of y as
        // x has.
        return x.size() == y.size() && std::equal(x.cbegin(), x.cend(), y.cbegin(),
                                                  [](const QVariant &u, const QVariant &v) {
                                                      return sameArchived(u, v);
                                                  });
    }
    case QMetaType::QVariantMap:
        return sameArchived(a.toMap(), b.toMap());
    default:
        break;
    }
    if (a.metaType() == QMetaType::fromType<ParagraphStyle>()) {
        return sameArchived(a.value<ParagraphStyle>(), b.value<ParagraphStyle>());
    }
    if (a.metaType() == QMetaType::fromType<AttributedString>() ||
        a.metaType() == QMetaType::fromType<TextTagValue>() ||
        a.metaType() == QMetaType::fromType<TextListValue>()) {
        // False even for one and the same object, so attributes with a tag, a list or a nested
        // text do not match a remembered archive.
        return false;
    }
    return a == b;
}

bool sharesNothing(const QVariant &v);

bool sharesNothing(const QVariantMap &map)
{
    return std::all_of(map.cbegin(), map.cend(), [](const QVariant &v) { return sharesNothing(v); });
}

// Whether the value holds no tag, list or nested text.
bool sharesNothing(const QVariant &v)
{
    // A remembered archive hands its attributes to later texts. A tag or list among them would
    // then be one object shared by texts that were archived apart, so such attributes are kept out
    // of the caches.
    if (v.metaType() == QMetaType::fromType<AttributedString>() ||
        v.metaType() == QMetaType::fromType<TextTagValue>() ||
        v.metaType() == QMetaType::fromType<TextListValue>()) {
        return false;
    }
    if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList items = v.toList();
        return std::all_of(items.cbegin(), items.cend(),
                           [](const QVariant &i) { return sharesNothing(i); });
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        return sharesNothing(v.toMap());
    }
    if (v.metaType() == QMetaType::fromType<ParagraphStyle>()) {
        const ParagraphStyle style = v.value<ParagraphStyle>();
        // Tab options are free maps, so a tag could sit in them as well.
        return std::all_of(style.tabStops.cbegin(), style.tabStops.cend(),
                           [](const ParagraphStyle::TabStop &t) { return sharesNothing(t.options); });
    }
    return true;
}

// Counts the uses of each string in the tree. Dictionary keys count along with string values,
// since the binary form stores both as string objects and a text equal to a key would share the
// key's object.
void collectStrings(const PropertyList &value, QHash<QString, int> &counts)
{
    switch (value.type()) {
    case PropertyList::Type::String:
        ++counts[value.toString()];
        break;
    case PropertyList::Type::Array:
    case PropertyList::Type::Dictionary: {
        const QStringList keys = value.keys();
        for (const QString &key : keys) {
            ++counts[key];
        }
        const qsizetype n = value.size();
        if (value.isArray()) {
            for (qsizetype i = 0; i < n; ++i) {
                collectStrings(value.at(i), counts);
            }
        } else {
            for (const QString &key : keys) {
                collectStrings(value.value(key), counts);
            }
        }
        break;
    }
    default:
        break;
    }
}

// An archive cut open at its text: the bytes before it, the bytes after it, and the offsets as if
// the text were empty. with() puts another text in and moves the offsets; textOf() goes the other
// way. make() fills it in, and from then on it is passed round as const, so entries can be shared
// without copying.
class OneRunArchive
{
public:
    // From the archive of `text` with `attributes`; nothing when its layout is not the plain
    // one (objects in order, the text's object found once, the text no other string).
    static std::shared_ptr<const OneRunArchive> make(const QByteArray &data, const QString &text,
                                                     const AttributedString::Attributes &attributes)
    {
        // The binary form opens with the 8 bytes "bplist00" and ends in 32 bytes: offset width at
        // 6, reference width at 7, then object count, top object and table position as 8-byte
        // numbers at 8, 16 and 24.
        constexpr qsizetype trailerSize = 32;
        if (text.isEmpty() || data.size() < 8 + trailerSize) {
            return nullptr;
        }
        auto made = std::make_shared<OneRunArchive>();
        const char *bytes = data.constData();
        const qsizetype trailer = data.size() - trailerSize;
        const int offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
        made->m_refSize = static_cast<unsigned char>(bytes[trailer + 7]);
        const quint64 count = readBigEndian(bytes + trailer + 8, 8);
        made->m_top = readBigEndian(bytes + trailer + 16, 8);
        const quint64 tableOffset = readBigEndian(bytes + trailer + 24, 8);
        // tableOffset is held within the data before it is subtracted, so the difference cannot
        // wrap. The table must fill the space up to the trailer exactly: 10 objects with 2-byte
        // offsets need 20 bytes.
        if ((offsetSize != 1 && offsetSize != 2 && offsetSize != 4 && offsetSize != 8) ||
            count == 0 || count > 100000 || tableOffset < 8 || tableOffset > quint64(trailer) ||
            (quint64(trailer) - tableOffset) / quint64(offsetSize) != count ||
            (quint64(trailer) - tableOffset) % quint64(offsetSize) != 0) {
            return nullptr;
        }
        std::vector<quint64> offsets(count);
        for (quint64 i = 0; i < count; ++i) {
            offsets[i] = readBigEndian(bytes + tableOffset + i * quint64(offsetSize), offsetSize);
            // Strictly rising offsets mean that an object can be taken to end where the next
            // begins, which is what lets the text be cut out as one stretch.
            if (offsets[i] < 8 || offsets[i] >= tableOffset || (i > 0 && offsets[i] <= offsets[i - 1])) {
                return nullptr;
            }
        }
        const QByteArray textObject = stringObject(text);
        qsizetype found = -1;
        for (quint64 i = 0; i < count; ++i) {
            const quint64 end = i + 1 < count ? offsets[i + 1] : tableOffset;
            // Found by comparing bytes. A second match would leave open which object is the text,
            // so the archive is given up.
            if (end - offsets[i] == quint64(textObject.size()) &&
                std::memcmp(bytes + offsets[i], textObject.constData(), textObject.size()) == 0) {
                if (found >= 0) {
                    return nullptr;
                }
                found = qsizetype(i);
            }
        }
        const std::optional<PropertyList> tree = PropertyList::fromBinary(data);
        if (found < 0 || !tree) {
            return nullptr;
        }
        QHash<QString, int> counts;
        collectStrings(*tree, counts);
        // The tree counts uses where the loop above counted stored objects. More than one use
        // means that the text is also a key or an attribute's string, which swapping the object
        // would change along with it.
        if (counts.value(text) != 1) {
            return nullptr;
        }
        // With the text taken out, the rest are the strings that a later text must differ from;
        // fits() looks them up.
        counts.remove(text);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            made->m_strings.insert(it.key());
        }
        const quint64 textEnd = quint64(found) + 1 < count ? offsets[found + 1] : tableOffset;
        // Head and tail are cut before the offsets change below, since both use the original
        // positions.
        made->m_head = data.left(qsizetype(offsets[found]));
        made->m_tail = data.mid(qsizetype(textEnd), qsizetype(tableOffset - textEnd));
        made->m_textIndex = found;
        for (quint64 &offset : offsets) {
            // With the text's object at 100 to 110, an object at 110 moves to 100 and one at 130
            // to 120. The text's own offset and those before it stay, so offsets[found] holds
            // still while the loop runs.
            offset -= offset > offsets[found] ? textEnd - offsets[found] : 0;
        }
        made->m_offsets = std::move(offsets); // those after the text as if it were empty
        made->m_attributes = attributes;
        return made;
    }

    const AttributedString::Attributes &attributes() const { return m_attributes; }

    // The precondition of with(). Texts it declines go through the full coder.
    bool fits(const QString &text) const { return !text.isEmpty() && !m_strings.contains(text); }

    // The archive of `text` (which fits) with these attributes.
    QByteArray with(const QString &text) const
    {
        const QByteArray textObject = stringObject(text);
        const quint64 shift = quint64(textObject.size());
        const quint64 tableOffset = quint64(m_head.size() + textObject.size() + m_tail.size());
        // Offsets rise, so the last is the largest and sets the width of the table. It moves by
        // the size of the text's object unless the text is itself the last object.
        const quint64 last = m_offsets.back() + (m_offsets.size() - 1 > size_t(m_textIndex) ? shift : 0);
        const int offsetSize = unsignedSize(last);
        QByteArray out;
        out.reserve(qsizetype(tableOffset) + qsizetype(m_offsets.size()) * offsetSize + 32);
        out += m_head;
        out += textObject;
        out += m_tail;
        for (size_t i = 0; i < m_offsets.size(); ++i) {
            // An object kept at 100 behind a text at 100 lands at 125 when the new text's object
            // takes 25 bytes.
            appendBigEndian(out, m_offsets[i] + (i > size_t(m_textIndex) ? shift : 0), offsetSize);
        }
        // The trailer, in the layout that make() reads. Objects refer to each other by index, and
        // swapping the text changes neither their number nor their order, so the reference width,
        // the top object and the bytes in head and tail carry over.
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(m_refSize);
        appendBigEndian(out, m_offsets.size(), 8);
        appendBigEndian(out, m_top, 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

    // The text of `data` when it is this archive with another text; nothing otherwise.
    std::optional<QString> textOf(const QByteArray &data) const
    {
        const qsizetype start = m_head.size();
        // Cheap tests first: a text needs at least one byte beyond head, tail and trailer, and a
        // different head rules the archive out before anything is decoded. The size test also
        // keeps memcmp within the data.
        if (data.size() <= start + m_tail.size() + 32 ||
            std::memcmp(data.constData(), m_head.constData(), size_t(start)) != 0) {
            return std::nullopt;
        }
        const std::optional<QString> text =
            readStringObject(data.constData() + start, data.constData() + data.size());
        // Building the archive again and comparing it whole is what shows that tail, offsets and
        // trailer agree as well; the head alone could belong to a text with other attributes.
        if (!text || !fits(*text) || with(*text) != data) {
            return std::nullopt;
        }
        return text;
    }

private:
    QByteArray m_head; // "bplist00" and the objects before the text's
    QByteArray m_tail; // the objects after it
    std::vector<quint64> m_offsets;
    qsizetype m_textIndex = 0;
    int m_refSize = 1;
    quint64 m_top = 0;
    QSet<QString> m_strings; // the other strings of the archive
    AttributedString::Attributes m_attributes;
};

// The last archives made or read, per thread.
class OneRunArchives
{
public:
    // Gives the first match as a shared pointer, so the archive lives on in the caller even if
    // remember() replaces its place.
    template <typename Match> std::shared_ptr<const OneRunArchive> find(Match match) const
    {
        for (const auto &entry : m_entries) {
            if (match(*entry)) {
                return entry;
            }
        }
        return nullptr;
    }
    void remember(std::shared_ptr<const OneRunArchive> entry)
    {
        // make() returns null for a layout it cannot split, and callers pass its result straight
        // on.
        if (!entry) {
            return;
        }
        if (m_entries.size() < size_t(kRemembered)) {
            m_entries.push_back(std::move(entry));
        } else {
            m_entries[size_t(m_next)] = std::move(entry);
            m_next = (m_next + 1) % kRemembered;
        }
    }

private:
    std::vector<std::shared_ptr<const OneRunArchive>> m_entries;
    int m_next = 0;
};

} // namespace

QByteArray encodeAttributedString(const AttributedString &string)
{
    const QList<AttributedString::Run> runs = string.runs();
    const bool oneRun = runs.size() == 1 && sharesNothing(runs.first().attributes);
    thread_local OneRunArchives written;
    if (oneRun) {
        const std::shared_ptr<const OneRunArchive> known =
            written.find([&](const OneRunArchive &archive) {
                return sameArchived(archive.attributes(), runs.first().attributes);
            });
        // A text that does not fit falls through to the full coder, and the archive made there may
        // be remembered as a second one for the same attributes.
        if (known && known->fits(string.text())) {
            return known->with(string.text());
        }
    }
    QByteArray data = encodeValue(QVariant::fromValue(string));
    // The archive just made becomes the pattern for later texts with these attributes. The cost of
    // parsing it falls on this call; later hits only join bytes and offsets.
    if (oneRun) {
        written.remember(OneRunArchive::make(data, string.text(), runs.first().attributes));
    }
    return data;
}

std::optional<AttributedString> decodeAttributedString(const QByteArray &data, QString *error)
{
    thread_local OneRunArchives read;
    std::optional<QString> text;
    // The match function leaves the text in `text` as it goes. find() stops at the first match, so
    // that text belongs to `known`; without a match it stays empty.
    const std::shared_ptr<const OneRunArchive> known =
        read.find([&](const OneRunArchive &archive) { return bool(text = archive.textOf(data)); });
    if (known) {
        return AttributedString(*text, known->attributes());
    }
    std::optional<AttributedString> string =
        decodeAs<AttributedString>(data, error, QStringLiteral("an attributed string"));
    if (string) {
        const QList<AttributedString::Run> runs = string->runs();
        // A later hit is put together from the text and attributes alone, so doing that here must
        // give what the full coder read. A string for which it does not is left out of the cache.
        if (runs.size() == 1 && sharesNothing(runs.first().attributes) &&
            AttributedString(string->text(), runs.first().attributes) == *string) {
            read.remember(OneRunArchive::make(data, string->text(), runs.first().attributes));
        }
    }
    return string;
}

} // namespace lw::KeyedArchiveCodec
