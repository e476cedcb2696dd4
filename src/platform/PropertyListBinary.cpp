// The binary "bplist00" form of PropertyList.
//
// Layout: "bplist00", the objects, a table of object offsets, and a 32-byte trailer (offset
// size, reference size, object count, top object, table offset; big-endian). The reader trusts
// nothing in a file: every offset, count and reference is checked against the buffer before use,
// each object is decoded once (so shared objects stay shared), a container that contains itself
// is an error, containers nest at most PropertyListData::MaxDepth deep, and a file whose shared
// containers would unfold into a huge tree is refused.
//
// The writer stores equal scalars once, a container shared between places once, and a
// dictionary holding only "CF$UID" as a UID object.
#include "PropertyList.h"

#include "PropertyListData.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace lw {

namespace {

using Type = PropertyList::Type;

constexpr qsizetype TrailerSize = 32;
constexpr qsizetype HeaderSize = 8;

// ---------------------------------------------------------------------------------------------
// Writing

void appendBigEndian(QByteArray &out, quint64 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out += char((v >> (8 * i)) & 0xFF);
    }
}

int unsignedSize(quint64 v)
{
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFULL ? 4 : 8;
}

void appendInteger(QByteArray &out, qint64 v)
{
    // Negative values always take the 8-byte (signed) form; the shorter forms are unsigned.
    const int bytes = v < 0 ? 8 : unsignedSize(quint64(v));
    out += char(0x10 | std::countr_zero(unsigned(bytes)));
    appendBigEndian(out, quint64(v), bytes);
}

void appendMarker(QByteArray &out, int kind, quint64 count)
{
    if (count < 15) {
        out += char((kind << 4) | int(count));
    } else {
        out += char((kind << 4) | 0xF);
        appendInteger(out, qint64(count));
    }
}

void appendDouble(QByteArray &out, double v)
{
    appendBigEndian(out, std::bit_cast<quint64>(v), 8);
}

QByteArray encodeString(const QString &s)
{
    QByteArray out;
    const bool ascii =
        std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        appendMarker(out, 0x5, quint64(s.size()));
        out += s.toLatin1();
    } else {
        appendMarker(out, 0x6, quint64(s.size()));
        for (const QChar c : s) {
            appendBigEndian(out, c.unicode(), 2);
        }
    }
    return out;
}

QByteArray encodeScalar(const PropertyListData &node)
{
    QByteArray out;
    switch (node.type) {
    case Type::Null:
        out += char(0x00);
        break;
    case Type::Boolean:
        out += char(node.boolean ? 0x09 : 0x08);
        break;
    case Type::Integer:
        if (node.isUnsigned) {
            // Above qint64 only the 16-byte form holds the value; its high half is zero.
            out += char(0x14);
            appendBigEndian(out, 0, 8);
            appendBigEndian(out, node.unsignedValue(), 8);
        } else {
            appendInteger(out, node.integer);
        }
        break;
    case Type::Real:
        out += char(0x23);
        appendDouble(out, node.real);
        break;
    case Type::Date:
        out += char(0x33);
        appendDouble(out, double(node.storedDateMs() - PropertyListData::ReferenceDateMs) / 1000.0);
        break;
    case Type::Data:
        appendMarker(out, 0x4, quint64(node.bytes.size()));
        out += node.bytes;
        break;
    case Type::String:
        out = encodeString(node.string);
        break;
    case Type::Array:
    case Type::Dictionary:
        break;
    }
    return out;
}

bool isUidNode(const PropertyListData &node)
{
    if (node.type != Type::Dictionary || node.keys.size() != 1 ||
        node.keys.front() != QLatin1String("CF$UID")) {
        return false;
    }
    const PropertyListData &v = PropertyListData::of(node.values.front());
    return v.type == Type::Integer && !v.isUnsigned && v.integer >= 0;
}

class BinaryWriter
{
public:
    QByteArray write(const PropertyListData &top)
    {
        collect(top);
        const quint64 count = objects.size();
        const int refSize = unsignedSize(count - 1);

        QByteArray out("bplist00");
        qsizetype room = 8 + 32 + qsizetype(count) * 8;
        for (const Object &object : objects) {
            room += object.container ? 10 + qsizetype(object.refs.size()) * refSize
                                     : object.bytes.size();
        }
        out.reserve(room);
        std::vector<quint64> offsets;
        offsets.reserve(count);
        for (const Object &object : objects) {
            offsets.push_back(quint64(out.size()));
            if (!object.container) {
                out += object.bytes;
                continue;
            }
            const bool dict = object.container->type == Type::Dictionary;
            const quint64 entries = dict ? object.refs.size() / 2 : object.refs.size();
            appendMarker(out, dict ? 0xD : 0xA, entries);
            for (const quint64 ref : object.refs) {
                appendBigEndian(out, ref, refSize);
            }
        }
        const quint64 tableOffset = quint64(out.size());
        const int offsetSize = unsignedSize(offsets.empty() ? 0 : offsets.back());
        for (const quint64 offset : offsets) {
            appendBigEndian(out, offset, offsetSize);
        }
        out += QByteArray(6, '\0'); // unused bytes and sort version
        out += char(offsetSize);
        out += char(refSize);
        appendBigEndian(out, count, 8);
        appendBigEndian(out, 0, 8); // the top object is written first
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    struct Object {
        const PropertyListData *container = nullptr; // null for a scalar
        QByteArray bytes;                            // a scalar's encoding
        std::vector<quint64> refs;                   // a container's keys then values
    };

    std::vector<Object> objects;
    QHash<QByteArray, quint64> scalarIds;
    QHash<QString, quint64> stringIds; // strings and keys repeat: found before being encoded
    QHash<const PropertyListData *, quint64> containerIds;

    quint64 addString(const QString &s)
    {
        const auto found = stringIds.constFind(s);
        if (found != stringIds.cend()) {
            return found.value();
        }
        const quint64 id = addScalar(encodeString(s));
        stringIds.insert(s, id);
        return id;
    }

    quint64 addScalar(QByteArray bytes)
    {
        const auto found = scalarIds.constFind(bytes);
        if (found != scalarIds.cend()) {
            return found.value();
        }
        const quint64 id = objects.size();
        scalarIds.insert(bytes, id);
        objects.push_back(Object{nullptr, std::move(bytes), {}});
        return id;
    }

    quint64 collect(const PropertyListData &node)
    {
        if (isUidNode(node)) {
            const quint64 v = quint64(PropertyListData::of(node.values.front()).integer);
            QByteArray bytes;
            const int size = unsignedSize(v);
            bytes += char(0x80 | (size - 1));
            appendBigEndian(bytes, v, size);
            return addScalar(std::move(bytes));
        }
        if (node.type == Type::String) {
            return addString(node.string);
        }
        if (node.type != Type::Array && node.type != Type::Dictionary) {
            return addScalar(encodeScalar(node));
        }
        const auto found = containerIds.constFind(&node);
        if (found != containerIds.cend()) {
            return found.value();
        }
        const quint64 id = objects.size();
        containerIds.insert(&node, id);
        objects.push_back(Object{&node, {}, {}});
        std::vector<quint64> refs;
        refs.reserve(node.type == Type::Dictionary ? node.values.size() * 2 : node.values.size());
        if (node.type == Type::Dictionary) {
            for (const QString &key : node.keys) {
                refs.push_back(addString(key));
            }
        }
        for (const PropertyList &child : node.values) {
            refs.push_back(collect(PropertyListData::of(child)));
        }
        objects[id].refs = std::move(refs);
        return id;
    }
};

// ---------------------------------------------------------------------------------------------
// Reading

class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &data)
        : bytes(reinterpret_cast<const uchar *>(data.constData())), size(quint64(data.size()))
    {
    }

    std::optional<PropertyList> read(QString *error)
    {
        PropertyList result;
        if (!readTrailer() || !readObject(topObject, 0, result)) {
            if (error) {
                *error = QStringLiteral("Binary property list: %1").arg(failure);
            }
            return std::nullopt;
        }
        return result;
    }

private:
    enum State : quint8 { Unread, Reading, Read };

    const uchar *bytes;
    quint64 size;
    int offsetSize = 0;
    int refSize = 0;
    quint64 objectCount = 0;
    quint64 topObject = 0;
    quint64 tableOffset = 0;
    quint64 unfoldLimit = 0;
    // Per object, sized by the checked object count (never larger than the file).
    std::vector<State> states;
    std::vector<PropertyList> values;
    std::vector<quint16> heights; // containers below and including the object
    // Size of the tree the object unfolds into: one per value plus one per 64 bytes of text or
    // data (capped at the limit).
    std::vector<quint64> unfolded;
    QString failure;

    bool fail(const QString &message)
    {
        if (failure.isEmpty()) {
            failure = message;
        }
        return false;
    }

    quint64 readUnsigned(quint64 pos, int n) const
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i) {
            v = (v << 8) | bytes[pos + i];
        }
        return v;
    }

    bool readTrailer()
    {
        if (size < HeaderSize || std::memcmp(bytes, "bplist", 6) != 0) {
            return fail(QStringLiteral("not a binary property list"));
        }
        if (std::memcmp(bytes + 6, "00", 2) != 0) {
            return fail(QStringLiteral("unsupported version"));
        }
        if (size < HeaderSize + 1 + TrailerSize) {
            return fail(QStringLiteral("file too short"));
        }
        const quint64 trailer = size - TrailerSize;
        offsetSize = bytes[trailer + 6];
        refSize = bytes[trailer + 7];
        objectCount = readUnsigned(trailer + 8, 8);
        topObject = readUnsigned(trailer + 16, 8);
        tableOffset = readUnsigned(trailer + 24, 8);
        const auto validSize = [](int n) { return n == 1 || n == 2 || n == 4 || n == 8; };
        if (!validSize(offsetSize) || !validSize(refSize)) {
            return fail(QStringLiteral("invalid offset or reference size"));
        }
        if (objectCount == 0 || topObject >= objectCount) {
            return fail(QStringLiteral("invalid object count or top object"));
        }
        if (tableOffset <= HeaderSize || tableOffset > trailer ||
            objectCount > (trailer - tableOffset) / quint64(offsetSize)) {
            return fail(QStringLiteral("offset table outside the file"));
        }
        if (refSize < 8 && objectCount - 1 > (quint64(1) << (8 * refSize)) - 1) {
            return fail(QStringLiteral("reference size too small for the object count"));
        }
        states.assign(objectCount, Unread);
        values.resize(objectCount);
        heights.assign(objectCount, 0);
        unfolded.assign(objectCount, 0);
        // Files whose containers are not shared unfold into about one value per reference,
        // which the file size bounds; the floor keeps generous room for shared strings and data.
        // Without a limit, a few kilobytes of shared containers unfold into gigabytes of XML.
        unfoldLimit = std::max<quint64>(size, quint64(1) << 20);
        return true;
    }

    // Reads the count that follows a marker whose low nibble is `info`; `pos` moves past it.
    bool readCount(int info, quint64 &pos, quint64 &count)
    {
        if (info != 0xF) {
            count = quint64(info);
            return true;
        }
        if (pos >= tableOffset) {
            return fail(QStringLiteral("truncated object"));
        }
        const int marker = bytes[pos];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) {
            return fail(QStringLiteral("invalid count"));
        }
        const int n = 1 << (marker & 0x0F);
        if (tableOffset - pos - 1 < quint64(n)) {
            return fail(QStringLiteral("truncated object"));
        }
        count = readUnsigned(pos + 1, n);
        if (n == 8 && count > quint64(std::numeric_limits<qint64>::max())) {
            return fail(QStringLiteral("invalid count"));
        }
        pos += 1 + n;
        return true;
    }

    // True when `count` items of `itemSize` bytes fit between `pos` and the offset table.
    bool fits(quint64 pos, quint64 count, quint64 itemSize) const
    {
        return pos <= tableOffset && count <= (tableOffset - pos) / itemSize;
    }

    bool readObject(quint64 index, int depth, PropertyList &out)
    {
        if (states[index] == Read) {
            if (depth + heights[index] > PropertyListData::MaxDepth) {
                return fail(QStringLiteral("containers nested too deeply"));
            }
            out = values[index];
            return true;
        }
        if (states[index] == Reading) {
            return fail(QStringLiteral("object %1 contains itself").arg(index));
        }
        const quint64 offset = readUnsigned(tableOffset + index * quint64(offsetSize), offsetSize);
        if (offset < HeaderSize || offset >= tableOffset) {
            return fail(QStringLiteral("object %1 lies outside the file").arg(index));
        }
        states[index] = Reading;
        if (!readAt(index, offset, depth, out)) {
            return false;
        }
        if (out.type() == Type::String) {
            unfolded[index] = 1 + quint64(out.toString().size()) / 64;
        } else if (out.type() == Type::Data) {
            unfolded[index] = 1 + quint64(out.toData().size()) / 64;
        } else if (unfolded[index] == 0) {
            unfolded[index] = 1; // containers have set their own
        }
        states[index] = Read;
        values[index] = out;
        return true;
    }

    bool readAt(quint64 index, quint64 offset, int depth, PropertyList &out)
    {
        const int marker = bytes[offset];
        const int kind = marker >> 4;
        const int info = marker & 0x0F;
        quint64 pos = offset + 1;
        switch (kind) {
        case 0x0:
            switch (info) {
            case 0x0:
                out = PropertyList();
                return true;
            case 0x8:
            case 0x9:
                out = PropertyList::boolean(info == 0x9);
                return true;
            default:
                return fail(QStringLiteral("unsupported object type 0x%1")
                                .arg(marker, 2, 16, QLatin1Char('0')));
            }
        case 0x1:
            return readInteger(info, pos, out);
        case 0x2: {
            if (info != 2 && info != 3) {
                return fail(QStringLiteral("invalid real size"));
            }
            const int n = 1 << info;
            if (!fits(pos, 1, n)) {
                return fail(QStringLiteral("truncated real"));
            }
            const quint64 raw = readUnsigned(pos, n);
            out = PropertyList::real(n == 4 ? double(std::bit_cast<float>(quint32(raw)))
                                            : std::bit_cast<double>(raw));
            return true;
        }
        case 0x3:
            return readDate(info, pos, out);
        case 0x4: {
            quint64 count = 0;
            if (!readCount(info, pos, count)) {
                return false;
            }
            if (!fits(pos, count, 1)) {
                return fail(QStringLiteral("truncated data"));
            }
            out = PropertyList::data(
                QByteArray(reinterpret_cast<const char *>(bytes + pos), qsizetype(count)));
            return true;
        }
        case 0x5:
        case 0x6:
            return readString(kind, info, pos, out);
        case 0x8: {
            const int n = info + 1;
            if (!fits(pos, 1, n)) {
                return fail(QStringLiteral("truncated UID"));
            }
            const quint64 v = readUnsigned(pos, n);
            if (v > quint64(std::numeric_limits<qint64>::max())) {
                return fail(QStringLiteral("UID out of range"));
            }
            // Written as a dictionary in XML, so it counts as a container for the depth limit.
            if (depth >= PropertyListData::MaxDepth) {
                return fail(QStringLiteral("containers nested too deeply"));
            }
            heights[index] = 1;
            out = PropertyList::uid(qint64(v));
            return true;
        }
        case 0xA:
        case 0xD:
            return readContainer(index, kind == 0xD, info, pos, depth, out);
        default:
            return fail(QStringLiteral("unsupported object type 0x%1")
                            .arg(marker, 2, 16, QLatin1Char('0')));
        }
    }

    bool readInteger(int info, quint64 pos, PropertyList &out)
    {
        if (info > 4) {
            return fail(QStringLiteral("invalid integer size"));
        }
        const int n = 1 << info;
        if (!fits(pos, 1, n)) {
            return fail(QStringLiteral("truncated integer"));
        }
        if (n == 16) {
            // 128-bit integers for values from -2^63 to 2^64 - 1: other writers store unsigned
            // 64-bit values this way.
            const quint64 high = readUnsigned(pos, 8);
            const quint64 low = readUnsigned(pos + 8, 8);
            if (high == 0) {
                out = PropertyList::unsignedInteger(low);
                return true;
            }
            if (high != ~quint64(0) || !(low >> 63)) {
                return fail(QStringLiteral("integer out of range"));
            }
            out = PropertyList::integer(qint64(low));
            return true;
        }
        // 1, 2 and 4 bytes are unsigned, 8 bytes two's complement.
        out = PropertyList::integer(qint64(readUnsigned(pos, n)));
        return true;
    }

    bool readDate(int info, quint64 pos, PropertyList &out)
    {
        if (info != 3 || !fits(pos, 1, 8)) {
            return fail(QStringLiteral("invalid date"));
        }
        const double seconds = std::bit_cast<double>(readUnsigned(pos, 8));
        const double ms = seconds * 1000.0 + double(PropertyListData::ReferenceDateMs);
        if (!(ms >= double(PropertyListData::MinDateMs) - 0.5 &&
              ms <= double(PropertyListData::MaxDateMs) + 0.5)) {
            return fail(QStringLiteral("date out of range"));
        }
        const qint64 rounded = std::clamp<qint64>(std::llround(ms), PropertyListData::MinDateMs,
                                                  PropertyListData::MaxDateMs);
        out = PropertyList::date(QDateTime::fromMSecsSinceEpoch(rounded, Qt::UTC));
        return true;
    }

    bool readString(int kind, int info, quint64 pos, PropertyList &out)
    {
        quint64 count = 0;
        if (!readCount(info, pos, count)) {
            return false;
        }
        const quint64 unit = kind == 0x5 ? 1 : 2;
        if (!fits(pos, count, unit)) {
            return fail(QStringLiteral("truncated string"));
        }
        QString s;
        s.resize(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            const char16_t c =
                unit == 1 ? char16_t(bytes[pos + i]) : char16_t(readUnsigned(pos + 2 * i, 2));
            if (unit == 1 && c >= 0x80) {
                return fail(QStringLiteral("non-ASCII byte in an ASCII string"));
            }
            s[qsizetype(i)] = QChar(c);
        }
        out = PropertyList::string(s);
        return true;
    }

    bool readContainer(quint64 index, bool dict, int info, quint64 pos, int depth,
                       PropertyList &out)
    {
        if (depth >= PropertyListData::MaxDepth) {
            return fail(QStringLiteral("containers nested too deeply"));
        }
        quint64 count = 0;
        if (!readCount(info, pos, count)) {
            return false;
        }
        if (!fits(pos, count, quint64(refSize) * (dict ? 2 : 1))) {
            return fail(QStringLiteral("truncated %1").arg(dict ? u"dictionary" : u"array"));
        }
        const quint64 valueRefs = dict ? pos + count * quint64(refSize) : pos;
        out = dict ? PropertyList::dictionary() : PropertyList::array();
        // Room for the entries at once; a hostile count gets no more than a modest start.
        const qsizetype room = qsizetype(std::min<quint64>(count, 1024));
        PropertyListData::edit(out).values.reserve(room);
        if (dict) {
            PropertyListData::edit(out).keys.reserve(room);
        }
        int height = 0;
        quint64 total = 1;
        // A key object used twice in one dictionary is found by its index, not by comparing
        // (possibly long) strings once per entry; small dictionaries (nearly all) search a list
        // on the stack.
        QVarLengthArray<std::pair<quint64, qsizetype>, 32> slotOfKeyObject;
        QHash<quint64, qsizetype> slotOfKeyObjectHashed;
        const bool hashed = count > 32;
        for (quint64 i = 0; i < count; ++i) {
            PropertyList key;
            const quint64 keyIndex = dict ? readUnsigned(pos + i * quint64(refSize), refSize) : 0;
            if (dict) {
                if (!readReference(pos + i * quint64(refSize), depth + 1, key)) {
                    return false;
                }
                if (key.type() != Type::String) {
                    return fail(QStringLiteral("dictionary key is not a string"));
                }
                total += unfolded[keyIndex];
            }
            const quint64 childIndex = readUnsigned(valueRefs + i * quint64(refSize), refSize);
            PropertyList value;
            if (!readReference(valueRefs + i * quint64(refSize), depth + 1, value)) {
                return false;
            }
            height = std::max<int>(height, heights[childIndex]);
            total += unfolded[childIndex];
            if (total > unfoldLimit) {
                return fail(QStringLiteral("too many values"));
            }
            if (!dict) {
                out.append(value);
                continue;
            }
            qsizetype slot = -1;
            if (hashed) {
                slot = slotOfKeyObjectHashed.value(keyIndex, -1);
            } else {
                for (const auto &[object, at] : slotOfKeyObject) {
                    if (object == keyIndex) {
                        slot = at;
                        break;
                    }
                }
            }
            if (slot >= 0) {
                PropertyListData::edit(out).values[slot] = value;
                continue;
            }
            const QString name = key.toString();
            out.insert(name, value);
            slot = PropertyListData::of(out).indexOf(name);
            if (hashed) {
                slotOfKeyObjectHashed.insert(keyIndex, slot);
            } else {
                slotOfKeyObject.append({keyIndex, slot});
            }
        }
        heights[index] = quint16(height + 1);
        unfolded[index] = total;
        return true;
    }

    bool readReference(quint64 pos, int depth, PropertyList &out)
    {
        const quint64 ref = readUnsigned(pos, refSize);
        if (ref >= objectCount) {
            return fail(QStringLiteral("reference to a missing object"));
        }
        return readObject(ref, depth, out);
    }
};

} // namespace

QByteArray PropertyList::toBinary() const
{
    return BinaryWriter().write(*d);
}

std::optional<PropertyList> PropertyList::fromBinary(const QByteArray &data, QString *error)
{
    return BinaryReader(data).read(error);
}

} // namespace lw
