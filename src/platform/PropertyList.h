#pragma once
// A property-list value: dictionary (keys keep the order in which they were read or inserted),
// array, string, integer, real, boolean, date or data. Copies share one representation until
// one of them changes. Reads and writes the XML form (Apple DOCTYPE, tab indentation) and the
// binary "bplist00" form; the XML reader never expands DOCTYPE entities.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace lw {

class PropertyListData;

class PropertyList
{
public:
    enum class Type { Null, Dictionary, Array, String, Integer, Real, Boolean, Date, Data };
    enum class Format { Xml, Binary };

    PropertyList(); // Null
    PropertyList(const PropertyList &);
    PropertyList(PropertyList &&) noexcept;
    PropertyList &operator=(const PropertyList &);
    PropertyList &operator=(PropertyList &&) noexcept;
    ~PropertyList();

    static PropertyList string(const QString &s);
    static PropertyList integer(qint64 v);
    // Other writers store integers up to 2^64 - 1; a value above qint64's range stays unsigned
    // (isUnsigned()) and is written back as it was read. Smaller values are ordinary integers.
    static PropertyList unsignedInteger(quint64 v);
    static PropertyList real(double v);
    static PropertyList boolean(bool v);
    static PropertyList date(const QDateTime &v);
    static PropertyList data(const QByteArray &v);
    static PropertyList array(const QList<PropertyList> &items = {});
    static PropertyList dictionary();
    // A keyed-archive object reference: a dictionary holding only "CF$UID" with a non-negative
    // integer. The binary form stores it as a UID object (and reads UID objects back as such a
    // dictionary); the XML form writes the dictionary, as the system's own writer does.
    static PropertyList uid(qint64 v);
    bool isUid() const;

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isArray() const { return type() == Type::Array; }

    // Scalar access; a value of another type answers the empty/zero value.
    QString toString() const;
    qint64 toInteger() const;   // a real is truncated, an unsigned integer above qint64 saturates
    quint64 toUnsigned() const; // the unsigned value of an integer; negative ones answer 0
    bool isUnsigned() const;    // an integer above qint64's range
    double toReal() const;      // an integer is converted
    bool toBool() const;        // an integer is true when non-zero
    QDateTime toDate() const;   // UTC
    QByteArray toData() const;

    // Arrays.
    qsizetype size() const; // items of an array, entries of a dictionary, 0 otherwise
    PropertyList at(qsizetype i) const; // Null when out of range or not an array
    QList<PropertyList> items() const;
    void append(const PropertyList &v); // turns a Null value into an array

    // Dictionaries.
    bool contains(const QString &key) const;
    PropertyList value(const QString &key) const; // Null when missing
    // Replaces in place when the key exists, otherwise appends; turns a Null value into a dictionary.
    void insert(const QString &key, const PropertyList &v);
    void remove(const QString &key);
    QStringList keys() const; // in stored order

    // Same type and value; dictionaries compare their entries regardless of order.
    bool operator==(const PropertyList &other) const;
    bool operator!=(const PropertyList &other) const { return !(*this == other); }

    // QVariant bridge: QVariantMap/QVariantHash become dictionaries (map order), QVariantList and
    // QStringList arrays, QByteArray data, QDateTime dates, bool/int/double by their type.
    QVariant toVariant() const;
    static PropertyList fromVariant(const QVariant &v);

    // Reading answers nothing and sets *error when the input is not a valid property list.
    static std::optional<PropertyList> fromXml(const QByteArray &xml, QString *error = nullptr);
    static std::optional<PropertyList> fromBinary(const QByteArray &data, QString *error = nullptr);
    // Chooses the reader by the "bplist00" magic.
    static std::optional<PropertyList> fromData(const QByteArray &data, QString *error = nullptr);
    static std::optional<PropertyList> fromFile(const QString &path, QString *error = nullptr);

    // XML holds dates to the second, no Null values (left out of their container) and only the
    // characters XML allows (others become U+FFFD); binary holds everything.
    QByteArray toXml() const;
    // The same bytes as toXml, handed to `sink` in pieces of about a megabyte as they are made;
    // stops and answers false as soon as the sink answers false.
    using XmlSink = std::function<bool(const char *data, qsizetype size)>;
    bool writeXml(const XmlSink &sink) const;
    QByteArray toBinary() const;
    QByteArray serialized(Format format) const { return format == Format::Xml ? toXml() : toBinary(); }

private:
    friend class PropertyListData; // the readers and writers walk the nodes directly
    explicit PropertyList(PropertyListData *node); // takes a new node of its own
    QSharedDataPointer<PropertyListData> d;
};

} // namespace lw
