#include "PersonList.h"

#include "MultiValuePrivate.h"
#include "PersonPrivate.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <cstring>
#include <map>

namespace lw {

namespace {

// Tags of packed values.
enum Tag : char {
    TagString = 1,   // UTF-8
    TagRawString,    // UTF-16 as stored, for text with unpaired surrogates
    TagInteger,      // qlonglong
    TagReal,         // double
    TagDate,         // julian day
    TagUtcDateTime,  // milliseconds since the epoch
    TagMap,          // QVariantMap
    TagList,         // QVariantList
    TagBytes,        // QByteArray
    TagMultiValue,   // entries and the primary position
};

quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// The ids new persons get, "<UUID>:ABPerson" in upper-case hex, take 16 bytes instead of 45.
constexpr qsizetype kUuidIdLength = 45;
const char16_t kHexDigits[] = u"0123456789ABCDEF";

bool isUuidId(const QString &id)
{
    if (id.size() != kUuidIdLength || !id.endsWith(QLatin1String(":ABPerson"))) {
        return false;
    }
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = id.at(i).unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

int hexValue(char16_t c)
{
    return c <= u'9' ? c - u'0' : c - u'A' + 10;
}

bool hasSurrogate(const QString &s)
{
    for (const QChar c : s) {
        if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

class PersonListData : public QSharedData
{
public:
    // The packed persons, one after the other, in blocks of about kBlock bytes: a long list
    // grows without copying what it holds. `bytes` is the block being filled.
    static constexpr qsizetype kBlock = 64 * 1024;
    QList<QByteArray> blocks;
    QByteArray bytes;
    QList<qint64> offsets;      // block << 32 | where in it each starts; -1 - i: whole.at(i)
    QList<Person> whole;        // persons the packing does not know how to hold
    QStringList atoms;          // property names, labels and keys, once each
    QHash<QString, int> atomIndex;

    bool pack(const Person &person);
    Person unpack(qint64 offset) const;
    // Takes the other list's packed persons after these without unpacking them; false (and
    // nothing changed) when their atoms are numbered otherwise.
    bool appendPacked(const PersonListData &other);

private:
    // Writing; each answers false for a value it cannot hold exactly.
    void putVarint(quint64 v)
    {
        if (v < 0x80) {
            // Lengths and atom numbers are nearly all one byte: no buffer to copy from.
            bytes.append(char(v));
            return;
        }
        char buffer[10];
        int n = 0;
        do {
            char byte = char(v & 0x7F);
            v >>= 7;
            if (v) {
                byte = char(byte | 0x80);
            }
            buffer[n++] = byte;
        } while (v);
        bytes.append(buffer, n);
    }
    void putString(const QString &s)
    {
        // ASCII, most of what a contact holds, goes in as it is, without a UTF-8 copy first.
        const char16_t *chars = reinterpret_cast<const char16_t *>(s.utf16());
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n && chars[i] < 0x80) {
            ++i;
        }
        if (i == n) {
            // A short one's length byte is written with its characters, in one growth.
            const bool oneByteLength = n < 0x80;
            if (!oneByteLength) {
                putVarint(quint64(n));
            }
            const qsizetype at = bytes.size();
            bytes.resize(at + n + (oneByteLength ? 1 : 0));
            char *out = bytes.data() + at;
            if (oneByteLength) {
                *out++ = char(n);
            }
            for (qsizetype k = 0; k < n; ++k) {
                out[k] = char(chars[k]);
            }
            return;
        }
        const QByteArray utf8 = s.toUtf8();
        putVarint(quint64(utf8.size()));
        bytes.append(utf8);
    }
    void putBytes(const QByteArray &b)
    {
        putVarint(quint64(b.size()));
        bytes.append(b);
    }
    void putAtom(const QString &s)
    {
        // Property names and the usual labels are shared strings: one whose characters are
        // those of a kept atom is that atom (the list keeps them alive), without hashing it.
        const void *chars = s.constData();
        AtomCache &cached = atomCache[(quintptr(chars) >> 4) % kAtomCache];
        if (cached.chars == chars && cached.size == s.size()) {
            putVarint(quint64(cached.index));
            return;
        }
        auto it = atomIndex.constFind(s);
        if (it == atomIndex.cend()) {
            it = atomIndex.insert(s, int(atoms.size()));
            atoms.append(s);
        }
        if (atoms.at(*it).constData() == chars) {
            cached = {chars, s.size(), *it};
        }
        putVarint(quint64(*it));
    }
    struct AtomCache {
        const void *chars = nullptr;
        qsizetype size = 0;
        int index = 0;
    };
    static constexpr quintptr kAtomCache = 64;
    AtomCache atomCache[kAtomCache];
    bool putValue(const QVariant &v);

    // Reading.
    struct Reader {
        const char *p;
        quint64 varint()
        {
            quint64 v = 0;
            int shift = 0;
            for (;;) {
                const uchar byte = uchar(*p++);
                v |= quint64(byte & 0x7F) << shift;
                if (!(byte & 0x80)) {
                    return v;
                }
                shift += 7;
            }
        }
        QString string()
        {
            const qsizetype n = qsizetype(varint());
            const QString s = QString::fromUtf8(p, n);
            p += n;
            return s;
        }
        QByteArray byteArray()
        {
            const qsizetype n = qsizetype(varint());
            const QByteArray b(p, n);
            p += n;
            return b;
        }
    };
    QVariant value(Reader &r) const;
};

bool PersonListData::putValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        // Read in place: copies of the variant's contents cost a reference count each.
        const QString &s = *static_cast<const QString *>(v.constData());
        if (hasSurrogate(s)) {
            bytes.append(TagRawString);
            putVarint(quint64(s.size()));
            bytes.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
        } else {
            bytes.append(TagString);
            putString(s);
        }
        return true;
    }
    case QMetaType::LongLong:
        bytes.append(TagInteger);
        putVarint(zigzag(v.toLongLong()));
        return true;
    case QMetaType::Double: {
        bytes.append(TagReal);
        const double d = v.toDouble();
        char raw[sizeof d];
        std::memcpy(raw, &d, sizeof d);
        bytes.append(raw, sizeof d);
        return true;
    }
    case QMetaType::QDate:
        bytes.append(TagDate);
        putVarint(zigzag(v.toDate().toJulianDay()));
        return true;
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid() || t.timeSpec() != Qt::UTC) {
            return false;
        }
        bytes.append(TagUtcDateTime);
        putVarint(zigzag(t.toMSecsSinceEpoch()));
        return true;
    }
    case QMetaType::QByteArray:
        bytes.append(TagBytes);
        putBytes(v.toByteArray());
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap &map = *static_cast<const QVariantMap *>(v.constData());
        bytes.append(TagMap);
        putVarint(quint64(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            putAtom(it.key());
            if (!putValue(it.value())) {
                return false;
            }
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        bytes.append(TagList);
        putVarint(quint64(list.size()));
        for (const QVariant &item : list) {
            if (!putValue(item)) {
                return false;
            }
        }
        return true;
    }
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<MultiValue>()) {
        const MultiValue &mv = *static_cast<const MultiValue *>(v.constData());
        bytes.append(TagMultiValue);
        putVarint(quint64(mv.count()));
        // The primary position plus one when it was chosen, 0 when the first is primary only
        // as the first: a chosen first entry must come back chosen.
        putVarint(mv.hasChosenPrimary() ? quint64(mv.primaryIndex()) + 1 : 0);
        for (const MultiValueEntry &entry : MultiValueAccess::entries(mv)) {
            putAtom(entry.label);
            if (!putValue(entry.value)) {
                return false;
            }
        }
        return true;
    }
    return false;
}

bool PersonListData::pack(const Person &person)
{
    const qsizetype start = bytes.size();
    const auto fail = [&] {
        bytes.truncate(start);
        return false;
    };
    const QString id = person.uniqueId();
    if (isUuidId(id)) {
        // A length of 0 (no id is empty) announces the 16 bytes.
        char raw[17] = {0};
        int n = 1;
        for (qsizetype i = 0; i < 36; i += (i == 8 || i == 13 || i == 18 || i == 23) ? 1 : 2) {
            if (id.at(i) == QLatin1Char('-')) {
                continue;
            }
            raw[n++] = char(hexValue(id.at(i).unicode()) << 4 | hexValue(id.at(i + 1).unicode()));
        }
        bytes.append(raw, 17);
    } else {
        putString(id);
    }
    const PersonData &data = PersonAccess::data(person);
    putVarint(quint64(data.values.size()));
    for (const PersonValue &value : data.values) {
        putAtom(value.first);
        if (!putValue(value.second)) {
            return fail();
        }
    }
    putBytes(data.imageData);
    for (const QStringList *texts : {&data.categories, &data.extras}) {
        putVarint(quint64(texts->size()));
        for (const QString &text : *texts) {
            if (hasSurrogate(text)) {
                return fail();
            }
            putString(text);
        }
    }
    return true;
}

QVariant PersonListData::value(Reader &r) const
{
    const char tag = *r.p++;
    switch (tag) {
    case TagString:
        return r.string();
    case TagRawString: {
        const qsizetype n = qsizetype(r.varint());
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), r.p, size_t(n) * 2);
        r.p += n * 2;
        return s;
    }
    case TagInteger:
        return QVariant(qlonglong(unzigzag(r.varint())));
    case TagReal: {
        double d;
        std::memcpy(&d, r.p, sizeof d);
        r.p += sizeof d;
        return d;
    }
    case TagDate:
        return QDate::fromJulianDay(unzigzag(r.varint()));
    case TagUtcDateTime:
        return QDateTime::fromMSecsSinceEpoch(unzigzag(r.varint()), Qt::UTC);
    case TagBytes:
        return r.byteArray();
    case TagMap: {
        // Packed in key order: each entry goes in at the end, its value moved, and the map is
        // handed over whole (QMap's own insert checks for sharing at every entry).
        std::map<QString, QVariant> map;
        for (quint64 n = r.varint(); n > 0; --n) {
            const QString &key = atoms.at(qsizetype(r.varint()));
            map.emplace_hint(map.cend(), key, value(r));
        }
        return QVariantMap(std::move(map));
    }
    case TagList: {
        QVariantList list;
        quint64 n = r.varint();
        list.reserve(qsizetype(n));
        for (; n > 0; --n) {
            list.append(value(r));
        }
        return list;
    }
    case TagMultiValue: {
        MultiValue mv;
        const quint64 n = r.varint();
        const quint64 primary = r.varint(); // chosen position plus one, 0 for none
        MultiValueAccess::reserve(mv, qsizetype(n));
        for (quint64 i = 0; i < n; ++i) {
            const QString &label = atoms.at(qsizetype(r.varint()));
            MultiValueAccess::append(mv, value(r), label);
        }
        if (primary > 0 && primary - 1 < n) {
            MultiValueAccess::setPrimaryIndex(mv, int(primary - 1));
        }
        return QVariant::fromValue(std::move(mv));
    }
    default:
        break;
    }
    Q_UNREACHABLE();
    return {};
}

Person PersonListData::unpack(qint64 offset) const
{
    if (offset < 0) {
        return whole.at(qsizetype(-1 - offset));
    }
    const qsizetype block = qsizetype(offset >> 32);
    const QByteArray &in = block < blocks.size() ? blocks.at(block) : bytes;
    Reader r{in.constData() + (offset & 0xFFFFFFFF)};
    QString id;
    if (*r.p == 0) {
        id = QString(kUuidIdLength, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(id.data());
        const uchar *raw = reinterpret_cast<const uchar *>(r.p + 1);
        for (int i = 0; i < 16; ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10) {
                *out++ = u'-';
            }
            *out++ = kHexDigits[raw[i] >> 4];
            *out++ = kHexDigits[raw[i] & 0x0F];
        }
        for (const char16_t c : u":ABPerson") {
            if (c) {
                *out++ = c;
            }
        }
        r.p += 17;
    } else {
        id = r.string();
    }
    Person person(id);
    PersonValues &values = PersonAccess::data(person).values;
    quint64 n = r.varint();
    values.reserve(qsizetype(n));
    for (; n > 0; --n) {
        const QString &property = atoms.at(qsizetype(r.varint()));
        values.emplaceBack(property, value(r)); // packed in name order
    }
    if (QByteArray image = r.byteArray(); !image.isEmpty()) {
        person.setImageData(image);
    }
    QStringList texts[2];
    for (QStringList &list : texts) {
        quint64 n = r.varint();
        if (n > 0) {
            list.reserve(qsizetype(n));
        }
        for (; n > 0; --n) {
            list.append(r.string());
        }
    }
    if (!texts[0].isEmpty()) {
        person.setCategories(texts[0]);
    }
    if (!texts[1].isEmpty()) {
        person.setVCardExtras(texts[1]);
    }
    return person;
}

PersonList::PersonList() : d(new PersonListData) {}

PersonList::PersonList(const QList<Person> &persons) : d(new PersonListData)
{
    reserve(persons.size());
    for (const Person &person : persons) {
        append(person);
    }
}

PersonList::PersonList(std::initializer_list<Person> persons) : d(new PersonListData)
{
    for (const Person &person : persons) {
        append(person);
    }
}

PersonList::PersonList(const PersonList &) = default;
PersonList::PersonList(PersonList &&) noexcept = default;
PersonList &PersonList::operator=(const PersonList &) = default;
PersonList &PersonList::operator=(PersonList &&) noexcept = default;
PersonList::~PersonList() = default;

qsizetype PersonList::size() const
{
    return d->offsets.size();
}

Person PersonList::at(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < size());
    return d->unpack(d->offsets.at(index));
}

Person PersonList::value(qsizetype index) const
{
    return index >= 0 && index < size() ? at(index) : Person();
}

void PersonList::append(const Person &person)
{
    PersonListData &data = *d;
    const qint64 offset = qint64(data.blocks.size()) << 32 | data.bytes.size();
    if (data.pack(person)) {
        data.offsets.append(offset);
        if (data.bytes.size() >= PersonListData::kBlock) {
            data.bytes.squeeze();
            data.blocks.append(std::move(data.bytes));
            data.bytes = QByteArray();
            data.bytes.reserve(PersonListData::kBlock);
        }
    } else {
        data.offsets.append(-1 - qint64(data.whole.size()));
        data.whole.append(person);
    }
}

void PersonList::append(const PersonList &persons)
{
    if (&persons == this) {
        const PersonList copy(persons); // shares; this list detaches as it grows
        append(copy);
        return;
    }
    if (isEmpty()) {
        *this = persons;
        return;
    }
    if (d->appendPacked(*persons.d)) {
        return;
    }
    reserve(size() + persons.size());
    for (qsizetype i = 0; i < persons.size(); ++i) {
        append(persons.at(i));
    }
}

bool PersonListData::appendPacked(const PersonListData &other)
{
    // Packed persons name their atoms by index: the bytes can be taken as they are when every
    // atom of `other` has the same index here, or is new here and gets its index.
    for (qsizetype i = 0; i < other.atoms.size(); ++i) {
        if (i < atoms.size() ? atoms.at(i) != other.atoms.at(i) : atomIndex.contains(other.atoms.at(i))) {
            return false;
        }
    }
    for (qsizetype i = atoms.size(); i < other.atoms.size(); ++i) {
        atomIndex.insert(other.atoms.at(i), int(i));
        atoms.append(other.atoms.at(i));
    }
    // The block being filled here is closed, so the other list's blocks follow in their order.
    if (!bytes.isEmpty()) {
        bytes.squeeze();
        blocks.append(std::move(bytes));
        bytes = QByteArray();
    }
    const qint64 firstBlock = blocks.size();
    const qint64 firstWhole = whole.size();
    blocks.append(other.blocks);
    if (!other.bytes.isEmpty()) {
        // The other list's block being filled holds room to grow that is of no use here.
        QByteArray last = other.bytes;
        last.squeeze();
        blocks.append(std::move(last));
    }
    whole.append(other.whole);
    offsets.reserve(offsets.size() + other.offsets.size());
    for (const qint64 offset : other.offsets) {
        offsets.append(offset < 0 ? offset - firstWhole : offset + (firstBlock << 32));
    }
    return true;
}

void PersonList::reserve(qsizetype count)
{
    d->offsets.reserve(count);
}

void PersonList::clear()
{
    d = new PersonListData;
}

PersonList &PersonList::operator+=(const Person &person)
{
    append(person);
    return *this;
}

PersonList &PersonList::operator+=(const PersonList &persons)
{
    append(persons);
    return *this;
}

PersonList PersonList::operator+(const PersonList &persons) const
{
    PersonList sum = *this;
    sum.append(persons);
    return sum;
}

QList<Person> PersonList::toList() const
{
    QList<Person> list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) {
        list.append(at(i));
    }
    return list;
}

bool PersonList::operator==(const PersonList &other) const
{
    if (d == other.d) {
        return true;
    }
    if (size() != other.size()) {
        return false;
    }
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i) != other.at(i)) {
            return false;
        }
    }
    return true;
}

qsizetype PersonList::packedBytes() const
{
    qsizetype total = d->bytes.size() + d->offsets.size() * qsizetype(sizeof(qint64));
    for (const QByteArray &block : d->blocks) {
        total += block.size();
    }
    return total;
}

} // namespace lw
