// Reading half of VCardCodec: tolerant of versions 2.1, 3.0 and 4.0 and of the faults real
// address books write.
#include "VCardCodec.h"

#include "TextEncoding.h"

#include <QHash>
#include <QVarLengthArray>
#include <QLoggingCategory>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <cstring>
#include <limits>

namespace lw {

namespace {

Q_LOGGING_CATEGORY(lcVCard, "lw.vcard")

bool isBlank(QByteArrayView line)
{
    for (char c : line) {
        if (c != ' ' && c != '\t') {
            return false;
        }
    }
    return true;
}

bool looksBase64(QByteArrayView line)
{
    if (line.isEmpty()) {
        return false;
    }
    for (char c : line) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=' || c == ' ' ||
                        c == '\t';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool containsNoCase(QByteArrayView haystack, QByteArrayView needle)
{
    const qsizetype n = needle.size();
    for (qsizetype i = 0; i + n <= haystack.size(); ++i) {
        if (qstrnicmp(haystack.data() + i, n, needle.data(), n) == 0) {
            return true;
        }
    }
    return false;
}

// Logical lines of vCard data: folded lines joined, quoted-printable soft breaks joined, 2.1
// base64 lines that were not indented joined, blank lines skipped.
class LineReader
{
public:
    explicit LineReader(const QByteArray &data) : m_data(data) {}

    struct Line {
        QByteArray text;
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    bool next(Line &out)
    {
        for (;;) {
            Physical first;
            do {
                if (!take(first)) {
                    return false;
                }
            } while (isBlank(first.text));
            out.begin = first.begin;
            out.end = first.end;
            out.text = first.text.toByteArray();
            bool tooLong = out.text.size() > VCardCodec::kMaxLineBytes;
            bool quotedPrintable = false;
            bool base64 = false;
            const qsizetype colon = out.text.indexOf(':');
            const qsizetype semicolon = out.text.indexOf(';');
            if (colon > 0 && semicolon > 0 && semicolon < colon) {
                const QByteArrayView params(out.text.constData() + semicolon, colon - semicolon);
                quotedPrintable = containsNoCase(params, "QUOTED-PRINTABLE");
                base64 = containsNoCase(params, "BASE64") || containsNoCase(params, "ENCODING=B");
            }
            Physical next;
            while (peek(next)) {
                QByteArrayView piece;
                if (quotedPrintable && out.text.endsWith('=')) {
                    out.text.chop(1);
                    piece = next.text;
                } else if (!next.text.isEmpty() && (next.text[0] == ' ' || next.text[0] == '\t')) {
                    piece = next.text.sliced(1);
                } else if (base64 && !next.text.contains(':') && looksBase64(next.text)) {
                    piece = next.text.trimmed();
                } else {
                    break;
                }
                m_pos = next.end; // taken: peek() already found its end
                out.end = next.end;
                if (!tooLong) {
                    out.text.append(piece);
                    tooLong = out.text.size() > VCardCodec::kMaxLineBytes;
                }
            }
            if (!tooLong) {
                return true;
            }
            qCWarning(lcVCard) << "vCard line longer than" << VCardCodec::kMaxLineBytes
                               << "bytes dropped:" << out.text.left(40);
        }
    }

private:
    struct Physical {
        QByteArrayView text;
        qsizetype begin = 0;
        qsizetype end = 0; // past the line terminator
    };

    bool scan(qsizetype from, Physical &p) const
    {
        const qsizetype n = m_data.size();
        if (from >= n) {
            return false;
        }
        const char *s = m_data.constData();
        qsizetype i = from;
        while (i < n && s[i] != '\n' && s[i] != '\r') {
            ++i;
        }
        p.begin = from;
        p.text = QByteArrayView(s + from, i - from);
        if (i < n && s[i] == '\r') {
            ++i;
        }
        if (i < n && s[i] == '\n') {
            ++i;
        }
        p.end = i;
        return true;
    }

    bool take(Physical &p)
    {
        if (!scan(m_pos, p)) {
            return false;
        }
        m_pos = p.end;
        return true;
    }

    bool peek(Physical &p) const { return scan(m_pos, p); }

    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

// One content line, split into its parts. Names and parameter names are upper-cased.
struct Property {
    QByteArray line;
    QByteArray group;
    QByteArray name;
    QList<QByteArray> types; // TYPE values (and bare 2.1 parameters), upper-cased
    QByteArray encoding;     // upper-cased
    QByteArray charset;      // upper-cased
    QByteArray valueType;    // VALUE, upper-cased
    QList<std::pair<QByteArray, QByteArray>> other;
    bool pref = false;
    qsizetype valueStart = 0;

    QByteArrayView value() const { return QByteArrayView(line).sliced(valueStart); }
    bool hasType(QByteArrayView t) const
    {
        for (const QByteArray &x : types) {
            if (x == t) {
                return true;
            }
        }
        return false;
    }
    QByteArray param(QByteArrayView key) const
    {
        for (const auto &[k, v] : other) {
            if (k == key) {
                return v;
            }
        }
        return {};
    }
};

QByteArrayView unquoted(QByteArrayView v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        v = v.sliced(1, v.size() - 2);
    }
    return v;
}

// Compares with an upper-case ASCII name, as upper(v) == name would, without a copy.
bool isName(QByteArrayView v, QByteArrayView name)
{
    return v.size() == name.size() && qstrnicmp(v.data(), v.size(), name.data(), name.size()) == 0;
}

// The upper-case form of a name, parameter or type. The ones nearly every card has are made
// once and shared: a fresh upper-case copy per line was an allocation per line.
QByteArray upper(QByteArrayView v)
{
    static const QByteArray known[] = {
        "BEGIN", "END", "VERSION", "N", "FN", "ORG", "TITLE", "TEL", "EMAIL", "ADR", "URL",
        "NOTE", "BDAY", "CATEGORIES", "UID", "REV", "PHOTO", "PRODID", "NICKNAME", "X-ABUID",
        "X-ABLABEL", "X-ABADR", "X-ABSHOWAS", "X-ABDATE", "X-ABRELATEDNAMES", "WORK", "HOME",
        "CELL", "VOICE", "FAX", "PREF", "INTERNET", "MAIN", "OTHER", "PAGER", "IPHONE",
        "QUOTED-PRINTABLE", "BASE64", "B", "8BIT", "UTF-8", "TEXT", "URI",
    };
    for (const QByteArray &name : known) {
        if (isName(v, name)) {
            return name;
        }
    }
    return v.toByteArray().toUpper();
}

void addParameter(Property &p, QByteArrayView text)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        return;
    }
    const qsizetype eq = text.indexOf('=');
    if (eq < 0) {
        // vCard 2.1 writes parameter values alone: "TEL;WORK;FAX:", "NOTE;QUOTED-PRINTABLE:".
        const QByteArray bare = upper(unquoted(text));
        if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "B" || bare == "8BIT" ||
            bare == "7BIT") {
            p.encoding = bare;
        } else if (bare == "PREF") {
            p.pref = true;
            p.types.append(bare);
        } else {
            p.types.append(bare);
        }
        return;
    }
    const QByteArrayView key = text.first(eq).trimmed();
    const QByteArrayView value = unquoted(text.sliced(eq + 1));
    if (isName(key, "TYPE")) {
        qsizetype start = 0;
        for (;;) {
            const qsizetype comma = value.indexOf(',', start);
            const qsizetype end = comma < 0 ? value.size() : comma;
            const QByteArrayView t = unquoted(value.sliced(start, end - start));
            if (isName(t, "PREF")) {
                p.pref = true;
            }
            if (!t.isEmpty()) {
                p.types.append(upper(t));
            }
            if (comma < 0) {
                break;
            }
            start = comma + 1;
        }
    } else if (isName(key, "ENCODING")) {
        p.encoding = upper(value);
    } else if (isName(key, "CHARSET")) {
        p.charset = upper(value);
    } else if (isName(key, "VALUE")) {
        p.valueType = upper(value);
    } else if (isName(key, "PREF")) {
        p.pref = true;
    } else {
        p.other.append({upper(key), value.toByteArray()});
    }
}

// Splits "group.NAME;param=x;param:value"; false when the line has no colon or no name.
bool parseProperty(QByteArray &&line, Property &p)
{
    p.line = std::move(line);
    const char *s = p.line.constData();
    const qsizetype n = p.line.size();
    qsizetype i = 0;
    while (i < n && s[i] != ';' && s[i] != ':') {
        ++i;
    }
    if (i >= n) {
        return false;
    }
    QByteArrayView name = QByteArrayView(s, i).trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        p.group = name.first(dot).toByteArray();
        name = name.sliced(dot + 1);
    }
    if (name.isEmpty()) {
        return false;
    }
    p.name = upper(name);
    while (s[i] == ';') {
        const qsizetype start = ++i;
        bool quoted = false;
        while (i < n && (quoted || (s[i] != ';' && s[i] != ':'))) {
            if (s[i] == '"') {
                quoted = !quoted;
            }
            ++i;
        }
        if (i >= n) {
            return false;
        }
        addParameter(p, QByteArrayView(s + start, i - start));
    }
    p.valueStart = i + 1;
    return true;
}

quint32 encodingForCharset(const QByteArray &charset)
{
    static const QHash<QByteArray, quint32> table = {
        {"UTF-8", TextEncoding::UTF8},
        {"UTF8", TextEncoding::UTF8},
        {"US-ASCII", TextEncoding::ASCII},
        {"ASCII", TextEncoding::ASCII},
        // Text declared Latin-1 is Windows-1252 in practice (as web browsers also assume).
        {"ISO-8859-1", TextEncoding::WindowsCP1252},
        {"ISO8859-1", TextEncoding::WindowsCP1252},
        {"LATIN1", TextEncoding::WindowsCP1252},
        {"WINDOWS-1252", TextEncoding::WindowsCP1252},
        {"CP1252", TextEncoding::WindowsCP1252},
        {"ISO-8859-2", TextEncoding::ISOLatin2},
        {"ISO-8859-3", TextEncoding::ISOLatin3},
        {"ISO-8859-15", TextEncoding::ISOLatin9},
        {"WINDOWS-1250", TextEncoding::WindowsCP1250},
        {"WINDOWS-1251", TextEncoding::WindowsCP1251},
        {"WINDOWS-1253", TextEncoding::WindowsCP1253},
        {"WINDOWS-1254", TextEncoding::WindowsCP1254},
        {"SHIFT_JIS", TextEncoding::ShiftJIS},
        {"SHIFT-JIS", TextEncoding::ShiftJIS},
        {"SJIS", TextEncoding::ShiftJIS},
        {"CP932", TextEncoding::ShiftJIS},
        {"WINDOWS-31J", TextEncoding::ShiftJIS},
        {"EUC-JP", TextEncoding::JapaneseEUC},
        {"ISO-2022-JP", TextEncoding::ISO2022JP},
        {"MACINTOSH", TextEncoding::MacOSRoman},
        {"X-MAC-ROMAN", TextEncoding::MacOSRoman},
        {"MACROMAN", TextEncoding::MacOSRoman},
        {"KOI8-R", TextEncoding::KOI8R},
        {"UTF-16", TextEncoding::Unicode},
        {"UTF-16BE", TextEncoding::UTF16BigEndian},
        {"UTF-16LE", TextEncoding::UTF16LittleEndian},
    };
    return table.value(charset, 0);
}

// Bytes without a declared charset: UTF-8 when they are valid UTF-8, else Windows-1252.
QString decodeUndeclared(QByteArrayView bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return QString::fromLatin1(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8(bytes);
    if (!utf8.hasError()) {
        return s;
    }
    return TextEncoding::decode(bytes.toByteArray(), TextEncoding::WindowsCP1252);
}

QString decodeText(QByteArrayView bytes, const QByteArray &charset)
{
    if (!charset.isEmpty()) {
        if (const quint32 encoding = encodingForCharset(charset)) {
            bool ok = false;
            const QString s = TextEncoding::decode(bytes.toByteArray(), encoding, &ok);
            if (ok || encoding != TextEncoding::UTF8) {
                return s;
            }
        }
    }
    return decodeUndeclared(bytes);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

QByteArray quotedPrintableDecoded(QByteArrayView v)
{
    QByteArray out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '=') {
            if (i + 2 < v.size() && hexDigit(v[i + 1]) >= 0 && hexDigit(v[i + 2]) >= 0) {
                out += char(hexDigit(v[i + 1]) * 16 + hexDigit(v[i + 2]));
                i += 2;
                continue;
            }
            if (i + 2 == v.size() && hexDigit(v[i + 1]) >= 0) {
                out += c; // a lone "=X" at the very end is kept literally
                continue;
            }
            if (i + 1 == v.size()) {
                continue; // a soft break that had nothing after it
            }
        }
        out += c;
    }
    return out;
}

// The value's text: transfer encoding undone, charset applied, line breaks made "\n". Escapes
// are still in place.
QString rawText(const Property &p)
{
    QString s;
    if (p.encoding == "QUOTED-PRINTABLE") {
        s = decodeText(quotedPrintableDecoded(p.value()), p.charset);
    } else {
        s = decodeText(p.value(), p.charset);
    }
    if (s.contains(QLatin1Char('\r'))) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return s;
}

QString unescaped(QStringView s)
{
    if (s.isEmpty()) {
        return {};
    }
    if (!s.contains(QLatin1Char('\\'))) {
        return s.toString();
    }
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\') || i + 1 == s.size()) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        switch (e.unicode()) {
        case 'n':
        case 'N':
            out += QLatin1Char('\n');
            break;
        case '\\':
        case ',':
        case ';':
        case ':':
            out += e;
            break;
        default:
            // Not an escape vCard knows (a Windows path in a 2.1 note): keep it as written.
            out += c;
            out += e;
        }
    }
    return out;
}

// Splits at separators not escaped by a backslash, then unescapes each part.
QStringList splitEscaped(const QString &s, QChar separator)
{
    QStringList parts;
    // Sized once: growing the list part by part cost more than splitting.
    parts.reserve(s.count(separator) + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\')) {
            ++i;
        } else if (s[i] == separator) {
            parts.append(unescaped(QStringView(s).sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescaped(QStringView(s).sliced(start)));
    return parts;
}

QString text(const Property &p)
{
    QString s = rawText(p);
    return s.contains(QLatin1Char('\\')) ? unescaped(s) : s;
}

std::optional<QDate> parseDate(QString s)
{
    s = s.trimmed();
    const qsizetype t = s.indexOf(QLatin1Char('T'));
    if (t >= 0) {
        s.truncate(t);
    }
    s.remove(QLatin1Char('-'));
    QDate d;
    if (s.size() == 8) {
        d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    } else if (s.size() == 4) {
        // "--MMDD": a day without a year, kept the way the system keeps it (year 1604).
        d = QDate::fromString(QStringLiteral("1604") + s, QStringLiteral("yyyyMMdd"));
    }
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QDateTime parseTimestamp(QString s)
{
    s = s.trimmed();
    if (s.size() >= 15 && s.at(8) == QLatin1Char('T') && !s.contains(QLatin1Char('-')) &&
        !s.contains(QLatin1Char(':'))) {
        // Basic format 20240102T030405Z: add the separators of the extended one.
        s = s.left(4) + QLatin1Char('-') + s.mid(4, 2) + QLatin1Char('-') + s.mid(6, 2) +
            QLatin1Char('T') + s.mid(9, 2) + QLatin1Char(':') + s.mid(11, 2) + QLatin1Char(':') +
            s.mid(13);
    }
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        if (const auto d = parseDate(s)) {
            dt = d->startOfDay(Qt::UTC);
        }
    } else if (dt.timeSpec() == Qt::LocalTime && !s.endsWith(QLatin1Char('Z'))) {
        dt.setTimeZone(QTimeZone::utc()); // a floating time is read as UTC
    }
    return dt.toUTC();
}

enum class KindVCardCodec { Address, Email, Phone, Url, Messaging, Date, Related };

const QHash<QByteArray, QString> &relationLabels()
{
    static const QHash<QByteArray, QString> labels = {
        {"MOTHER", kABMotherLabel},   {"FATHER", kABFatherLabel},
        {"PARENT", kABParentLabel},   {"SISTER", kABSisterLabel},
        {"BROTHER", kABBrotherLabel}, {"CHILD", kABChildLabel},
        {"FRIEND", kABFriendLabel},   {"SPOUSE", kABSpouseLabel},
        {"PARTNER", kABPartnerLabel}, {"ASSISTANT", kABAssistantLabel},
        {"MANAGER", kABManagerLabel},
    };
    return labels;
}

QString labelFromTypes(KindVCardCodec kind, const Property &p)
{
    switch (kind) {
    case KindVCardCodec::Phone:
        if (p.hasType("IPHONE")) {
            return QStringLiteral("iPhone");
        }
        if (p.hasType("CELL") || p.hasType("MOBILE")) {
            return kABPhoneMobileLabel;
        }
        if (p.hasType("PAGER")) {
            return kABPhonePagerLabel;
        }
        if (p.hasType("FAX")) {
            return p.hasType("HOME") ? kABPhoneHomeFAXLabel : kABPhoneWorkFAXLabel;
        }
        if (p.hasType("MAIN")) {
            return kABPhoneMainLabel;
        }
        break;
    case KindVCardCodec::Date:
        return kABOtherLabel;
    case KindVCardCodec::Related:
        for (const QByteArray &t : p.types) {
            const QString label = relationLabels().value(t);
            if (!label.isEmpty()) {
                return label;
            }
        }
        return kABOtherLabel;
    default:
        break;
    }
    if (p.hasType("WORK")) {
        return kABWorkLabel;
    }
    if (p.hasType("HOME")) {
        return kABHomeLabel;
    }
    // An untyped URL is the contact's home page.
    return kind == KindVCardCodec::Url && !p.hasType("OTHER") ? kABHomePageLabel : kABOtherLabel;
}

struct Messaging {
    const char *property; // vCard name
    const char *service;  // X-SERVICE-TYPE of IMPP
    const char *scheme;   // URI scheme of IMPP
    const QString *key;
};

const Messaging kMessaging[] = {
    {"X-AIM", "AIM", "aim", &kABAIMInstantProperty},
    {"X-JABBER", "JABBER", "xmpp", &kABJabberInstantProperty},
    {"X-MSN", "MSN", "msnim", &kABMSNInstantProperty},
    {"X-ICQ", "ICQ", "icq", &kABICQInstantProperty},
    {"X-YAHOO", "YAHOO", "ymsgr", &kABYahooInstantProperty},
};

// A card's few values by property name, in a plain list: a hash per card cost more to set up,
// walk and free than the lookups it saves.
template <typename T>
class SmallMap
{
public:
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    T value(const QString &key) const
    {
        const qsizetype i = indexOf(key);
        return i >= 0 ? m_items.at(i).second : T();
    }
    T &operator[](const QString &key)
    {
        qsizetype i = indexOf(key);
        if (i < 0) {
            i = m_items.size();
            if (i == 0) {
                m_items.reserve(8); // a card's usual count at once, not grown step by step
            }
            m_items.append({key, T()});
        }
        return m_items[i].second;
    }
    void insert(const QString &key, const T &value) { (*this)[key] = value; }
    const QList<std::pair<QString, T>> &items() const { return m_items; }

private:
    qsizetype indexOf(const QString &key) const
    {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).first == key) {
                return i;
            }
        }
        return -1;
    }

    QList<std::pair<QString, T>> m_items;
};

// A card's few item groups ("item1", …), told apart ignoring ASCII case as their lower-case
// copies would be: a hash table is sized for many entries, and setting up one per card cost
// more than every lookup of the card.
bool sameGroup(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        x = x >= 'A' && x <= 'Z' ? char(x + 32) : x;
        y = y >= 'A' && y <= 'Z' ? char(y + 32) : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

template <typename T>
class GroupMap
{
public:
    const T *find(QByteArrayView group) const
    {
        for (const auto &item : m_items) {
            if (sameGroup(item.first, group)) {
                return &item.second;
            }
        }
        return nullptr;
    }
    bool contains(QByteArrayView group) const { return find(group) != nullptr; }
    T value(QByteArrayView group) const
    {
        const T *found = find(group);
        return found ? *found : T();
    }
    void insert(QByteArrayView group, const T &value)
    {
        for (auto &item : m_items) {
            if (sameGroup(item.first, group)) {
                item.second = value;
                return;
            }
        }
        m_items.append({group.toByteArray(), value});
    }

private:
    QList<std::pair<QByteArray, T>> m_items;
};

// Collects one card's values and makes the person of them.
class CardBuilder
{
public:
    // `props` is the caller's list, emptied here and reused from card to card: a list of
    // this size allocated per card cost more than all the parsing.
    explicit CardBuilder(QList<Property> &props) : m_props(props) { m_props.clear(); }
    void add(Property &&p) { m_props.append(std::move(p)); }
    std::optional<Person> build(QString *uid);

private:
    struct Multi {
        MultiValue values;
        bool primaryChosen = false;
    };

    void addEntry(const QString &property, const QVariant &value, const QString &label, bool pref)
    {
        Multi &m = m_multi[property];
        const QString id = m.values.addValue(value, label);
        if (pref && !m.primaryChosen && !id.isEmpty()) {
            m.values.setPrimaryIdentifier(id);
            m.primaryChosen = true;
        }
    }

    QString labelFor(KindVCardCodec kind, const Property &p)
    {
        if (!p.group.isEmpty()) {
            if (const QString *label = m_groupLabels.find(p.group)) {
                m_usedGroups.insert(p.group, true);
                return *label;
            }
        }
        return labelFromTypes(kind, p);
    }

    void setOnce(const QString &property, const QString &value)
    {
        if (!value.isEmpty() && !m_single.contains(property)) {
            m_single.insert(property, value);
        }
    }

    bool handle(const Property &p);
    void photo(const Property &p);

    QList<Property> &m_props;
    GroupMap<QString> m_groupLabels; // group -> X-ABLabel
    GroupMap<QString> m_groupCountry;
    GroupMap<bool> m_usedGroups;
    SmallMap<QVariant> m_single;
    SmallMap<Multi> m_multi;
    QStringList m_categories;
    QString m_fn;
    QString m_uid;
    QString m_abUid;
    QByteArray m_image;
    bool m_company = false;
    bool m_groupCard = false;
    bool m_seenName = false;
    bool m_seenOrg = false;
};

void CardBuilder::photo(const Property &p)
{
    QByteArrayView v = p.value();
    QByteArray bytes;
    if (p.encoding == "B" || p.encoding == "BASE64") {
        bytes = QByteArray::fromBase64(v.toByteArray());
    } else if (v.size() > 5 && qstrnicmp(v.data(), 5, "data:", 5) == 0) {
        // vCard 4.0: "data:image/jpeg;base64,...".
        const qsizetype comma = v.indexOf(',');
        if (comma > 0 && containsNoCase(v.first(comma), ";base64")) {
            bytes = QByteArray::fromBase64(v.sliced(comma + 1).toByteArray());
        }
    }
    if (bytes.size() > VCardCodec::kMaxImageBytes) {
        qCWarning(lcVCard) << "vCard picture of" << bytes.size() << "bytes dropped";
        return;
    }
    if (m_image.isEmpty()) {
        m_image = bytes;
    }
}

// Takes one property into the card's values; false for a property this model does not know
// (kept as an extra line).
bool CardBuilder::handle(const Property &p)
{
    const QByteArray &n = p.name;
    const auto used = [&] {
        if (!p.group.isEmpty()) {
            m_usedGroups.insert(p.group, true);
        }
        return true;
    };
    if (n == "VERSION" || n == "PRODID" || n == "X-ABLABEL" || n == "X-ABADR") {
        return true; // labels and country codes were taken before; see build()
    }
    if (n == "N") {
        if (m_seenName) {
            return true;
        }
        m_seenName = true;
        const QStringList c = splitEscaped(rawText(p), QLatin1Char(';'));
        const QString *keys[] = {&kABLastNameProperty, &kABFirstNameProperty,
                                 &kABMiddleNameProperty, &kABTitleProperty, &kABSuffixProperty};
        for (qsizetype i = 0; i < c.size() && i < 5; ++i) {
            setOnce(*keys[i], c.at(i).trimmed());
        }
        return used();
    }
    if (n == "FN") {
        if (m_fn.isEmpty()) {
            m_fn = text(p).trimmed();
        }
        return used();
    }
    if (n == "ORG") {
        if (m_seenOrg) {
            return true;
        }
        m_seenOrg = true;
        QStringList c = splitEscaped(rawText(p), QLatin1Char(';'));
        setOnce(kABOrganizationProperty, c.value(0).trimmed());
        c.removeFirst();
        c.removeAll(QString());
        setOnce(kABDepartmentProperty, c.join(QStringLiteral("; ")).trimmed());
        return used();
    }
    static const QHash<QByteArray, const QString *> singles = {
        {"TITLE", &kABJobTitleProperty},
        {"NICKNAME", &kABNicknameProperty},
        {"X-MAIDENNAME", &kABMaidenNameProperty},
        {"X-PHONETIC-FIRST-NAME", &kABFirstNamePhoneticProperty},
        {"X-PHONETIC-MIDDLE-NAME", &kABMiddleNamePhoneticProperty},
        {"X-PHONETIC-LAST-NAME", &kABLastNamePhoneticProperty},
        {"NOTE", &kABNoteProperty},
    };
    if (const auto it = singles.constFind(n); it != singles.cend()) {
        setOnce(**it, text(p));
        return used();
    }
    if (n.startsWith("X-LABELWRIGHT-CUSTOM") && n.size() == 21 && n.at(20) >= '1' &&
        n.at(20) <= '9') {
        setOnce(QStringLiteral("Custom") + QLatin1Char(n.at(20)), text(p));
        return used();
    }
    if (n == "ADR") {
        const QStringList c = splitEscaped(rawText(p), QLatin1Char(';'));
        // Post-office box and extended address have no key of their own: they become further
        // street lines.
        QStringList street;
        for (int i : {2, 1, 0}) {
            const QString s = c.value(i).trimmed();
            if (!s.isEmpty()) {
                street.append(s);
            }
        }
        QVariantMap a;
        const auto put = [&a](const QString &key, const QString &value) {
            if (!value.isEmpty()) {
                a.insert(key, value);
            }
        };
        put(kABAddressStreetKey, street.join(QLatin1Char('\n')));
        put(kABAddressCityKey, c.value(3).trimmed());
        put(kABAddressStateKey, c.value(4).trimmed());
        put(kABAddressZIPKey, c.value(5).trimmed());
        put(kABAddressCountryKey, c.value(6).trimmed());
        if (!p.group.isEmpty()) {
            put(kABAddressCountryCodeKey, m_groupCountry.value(p.group));
        }
        addEntry(kABAddressProperty, a, labelFor(KindVCardCodec::Address, p), p.pref);
        return used();
    }
    if (n == "TEL") {
        QString v = text(p).trimmed();
        if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
            v.remove(0, 4);
        }
        if (!v.isEmpty()) {
            addEntry(kABPhoneProperty, v, labelFor(KindVCardCodec::Phone, p), p.pref);
        }
        return used();
    }
    if (n == "EMAIL") {
        QString v = text(p).trimmed();
        if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            v.remove(0, 7);
        }
        if (!v.isEmpty()) {
            addEntry(kABEmailProperty, v, labelFor(KindVCardCodec::Email, p), p.pref);
        }
        return used();
    }
    if (n == "URL") {
        const QString v = text(p).trimmed();
        if (!v.isEmpty()) {
            addEntry(kABURLsProperty, v, labelFor(KindVCardCodec::Url, p), p.pref);
        }
        return used();
    }
    if (n == "BDAY") {
        if (const auto d = parseDate(text(p)); d && !m_single.contains(kABBirthdayProperty)) {
            m_single.insert(kABBirthdayProperty, *d);
        }
        return used();
    }
    if (n == "X-ABDATE" || n == "ANNIVERSARY" || n == "X-ANNIVERSARY") {
        if (const auto d = parseDate(text(p))) {
            const QString label = n == "X-ABDATE" ? labelFor(KindVCardCodec::Date, p) : kABAnniversaryLabel;
            addEntry(kABOtherDatesProperty, *d, label, p.pref);
        }
        return used();
    }
    if (n == "X-ABRELATEDNAMES" || (n == "RELATED" && p.valueType == "TEXT")) {
        const QString v = text(p).trimmed();
        if (!v.isEmpty()) {
            addEntry(kABRelatedNamesProperty, v, labelFor(KindVCardCodec::Related, p), p.pref);
        }
        return used();
    }
    for (const Messaging &m : kMessaging) {
        if (n == m.property) {
            const QString v = text(p).trimmed();
            if (!v.isEmpty()) {
                addEntry(*m.key, v, labelFor(KindVCardCodec::Messaging, p), p.pref);
            }
            return used();
        }
    }
    if (n == "IMPP") {
        const QString v = text(p).trimmed();
        const QByteArray service = p.param("X-SERVICE-TYPE").toUpper();
        const qsizetype colon = v.indexOf(QLatin1Char(':'));
        const QString scheme = colon > 0 ? v.left(colon).toLower() : QString();
        for (const Messaging &m : kMessaging) {
            if (service == m.service || (service.isEmpty() && scheme == QLatin1String(m.scheme))) {
                const QString name = colon > 0 ? v.mid(colon + 1) : v;
                if (!name.isEmpty()) {
                    addEntry(*m.key, name, labelFor(KindVCardCodec::Messaging, p), p.pref);
                }
                return used();
            }
        }
        return false;
    }
    if (n == "PHOTO") {
        if (p.encoding.isEmpty() && !p.value().startsWith("data:")) {
            return false; // a link to a picture elsewhere: never fetched, kept as written
        }
        photo(p);
        return used();
    }
    if (n == "X-ABSHOWAS") {
        m_company = m_company ||
                    text(p).trimmed().compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0;
        return used();
    }
    if (n == "KIND" || n == "X-ADDRESSBOOKSERVER-KIND") {
        const QString kind = text(p).trimmed().toLower();
        m_company = m_company || kind == QLatin1String("org");
        m_groupCard = m_groupCard || kind == QLatin1String("group");
        return used();
    }
    if (n == "CATEGORIES") {
        for (const QString &c : splitEscaped(rawText(p), QLatin1Char(','))) {
            const QString t = c.trimmed();
            if (!t.isEmpty() && !m_categories.contains(t)) {
                m_categories.append(t);
            }
        }
        return used();
    }
    if (n == "UID") {
        if (m_uid.isEmpty()) {
            m_uid = text(p).trimmed();
        }
        return used();
    }
    if (n == "X-ABUID") {
        if (m_abUid.isEmpty()) {
            m_abUid = text(p).trimmed();
        }
        return used();
    }
    if (n == "REV") {
        const QDateTime rev = parseTimestamp(text(p));
        if (rev.isValid() && !m_single.contains(kABModificationDateProperty)) {
            m_single.insert(kABModificationDateProperty, rev);
        }
        return used();
    }
    return false;
}

std::optional<Person> CardBuilder::build(QString *uid)
{
    for (const Property &p : m_props) {
        if (!p.group.isEmpty() && p.name == "X-ABLABEL") {
            m_groupLabels.insert(p.group, text(p));
        } else if (!p.group.isEmpty() && p.name == "X-ABADR") {
            m_groupCountry.insert(p.group, text(p).trimmed());
        }
    }
    QVarLengthArray<bool, 64> known(m_props.size(), false);
    bool usable = false;
    for (qsizetype i = 0; i < m_props.size(); ++i) {
        known[i] = handle(m_props.at(i));
        const QByteArray &n = m_props.at(i).name;
        usable = usable || (n != "VERSION" && n != "PRODID");
    }
    if (!usable || m_groupCard) {
        return std::nullopt;
    }

    *uid = !m_abUid.isEmpty() ? m_abUid : m_uid;
    Person person(*uid);

    // A card with a formatted name only (allowed in 4.0): its last word becomes the last
    // name, the rest the first name; a formatted name that is the organization is no name.
    const bool hasName = m_single.contains(kABFirstNameProperty) ||
                         m_single.contains(kABLastNameProperty) ||
                         m_single.contains(kABMiddleNameProperty);
    if (!hasName && !m_fn.isEmpty() && m_fn != m_single.value(kABOrganizationProperty)) {
        QStringList words = m_fn.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 1) {
            m_single.insert(kABFirstNameProperty, words.first());
        } else {
            m_single.insert(kABLastNameProperty, words.takeLast());
            m_single.insert(kABFirstNameProperty, words.join(QLatin1Char(' ')));
        }
    }
    for (const auto &[property, value] : m_single.items()) {
        person.setValue(value, property);
    }
    for (const auto &[property, multi] : m_multi.items()) {
        person.setValue(QVariant::fromValue(multi.values), property);
    }
    if (m_company) {
        person.setShowsAsCompany(true);
    }
    person.setImageData(m_image);
    person.setCategories(m_categories);

    QStringList extras;
    for (qsizetype i = 0; i < m_props.size(); ++i) {
        const Property &p = m_props.at(i);
        bool keep = !known.at(i);
        if ((p.name == "X-ABLABEL" || p.name == "X-ABADR") && !p.group.isEmpty()) {
            keep = !m_usedGroups.contains(p.group);
        }
        if (keep) {
            extras.append(decodeUndeclared(p.line));
        }
    }
    person.setVCardExtras(extras);
    return person;
}

// Cuts a text value longer than kMaxFieldBytes; true when it did.
bool capValue(Property &p)
{
    const qsizetype length = p.line.size() - p.valueStart;
    if (length <= VCardCodec::kMaxFieldBytes || p.encoding == "B" || p.encoding == "BASE64" ||
        p.value().startsWith("data:")) {
        return false;
    }
    qsizetype end = p.valueStart + VCardCodec::kMaxFieldBytes;
    // Never inside a UTF-8 sequence: a broken one would make the whole value Windows-1252.
    while (end > p.valueStart && (uchar(p.line.at(end)) & 0xC0) == 0x80) {
        --end;
    }
    p.line.truncate(end);
    return true;
}

bool isCardMarker(const Property &p, const char *name)
{
    return p.name == name && p.group.isEmpty() &&
           p.value().trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

// Walks the data card by card, handing each person's card to `sink`; a sink answering false
// stops the walk. Answers whether the walk reached the end.
template <typename Sink>
bool walkCards(const QByteArray &data, Sink &&sink)
{
    LineReader reader(data);
    LineReader::Line line;
    QList<Property> props;
    props.reserve(16); // a typical card's lines, without regrowing
    std::optional<CardBuilder> card;
    qsizetype cardBegin = 0;
    int cutValues = 0;
    bool going = true;
    const auto finish = [&](qsizetype end) {
        // Made in one piece: a default Card would first make a person with a fresh id.
        QString uid;
        if (auto person = card->build(&uid)) {
            going = sink(
                VCardCodec::Card{std::move(*person), cardBegin, end, std::move(uid), cutValues});
        }
        card.reset();
    };
    while (going && reader.next(line)) {
        Property p;
        const qsizetype begin = line.begin;
        const qsizetype end = line.end;
        if (!parseProperty(std::move(line.text), p)) {
            continue; // not a content line: garbage inside or between cards
        }
        if (isCardMarker(p, "BEGIN")) {
            if (card) {
                finish(begin); // the previous card lacked its END
            }
            card.emplace(props);
            cardBegin = begin;
            cutValues = 0;
        } else if (isCardMarker(p, "END")) {
            if (card) {
                finish(end);
            }
        } else if (card) {
            cutValues += capValue(p) ? 1 : 0;
            card->add(std::move(p));
        }
    }
    if (card && going) {
        finish(data.size());
    }
    return going;
}

// Every card, or the first `limit` of them.
QList<VCardCodec::Card> parseCards(const QByteArray &data, qsizetype limit)
{
    QList<VCardCodec::Card> cards;
    walkCards(data, [&](VCardCodec::Card &&c) {
        cards.append(std::move(c));
        return qsizetype(cards.size()) < limit;
    });
    return cards;
}

} // namespace

QByteArray VCardCodec::normalized(const QByteArray &data)
{
    int bomLength = 0;
    quint32 encoding = TextEncoding::encodingFromByteOrderMark(data, &bomLength);
    if (encoding == TextEncoding::UTF8) {
        return data.mid(bomLength);
    }
    const qsizetype n = qMin<qsizetype>(data.size() & ~qsizetype(1), 512);
    if (encoding == 0 && data.size() >= 4 && std::memchr(data.constData(), 0, size_t(n))) {
        // UTF-16 without a mark: the zero bytes of ASCII characters give it away.
        qsizetype evenZeros = 0;
        qsizetype oddZeros = 0;
        for (qsizetype i = 0; i < n; i += 2) {
            evenZeros += data.at(i) == 0;
            oddZeros += data.at(i + 1) == 0;
        }
        if (oddZeros > n / 4 && evenZeros == 0) {
            encoding = TextEncoding::UTF16LittleEndian;
        } else if (evenZeros > n / 4 && oddZeros == 0) {
            encoding = TextEncoding::UTF16BigEndian;
        }
    }
    if (encoding == 0) {
        return data;
    }
    return TextEncoding::decode(data.mid(bomLength), encoding).toUtf8();
}

QList<VCardCodec::Card> VCardCodec::readCards(const QByteArray &data, QByteArray *normalizedData)
{
    const QByteArray bytes = normalized(data);
    QList<Card> cards = parseCards(bytes, std::numeric_limits<qsizetype>::max());
    if (normalizedData) {
        *normalizedData = bytes;
    }
    return cards;
}

bool VCardCodec::readCards(const QByteArray &data, const std::function<bool(Card &&)> &each)
{
    return walkCards(normalized(data), each);
}

QList<Person> VCardCodec::read(const QByteArray &data)
{
    QList<Person> persons;
    const QList<Card> cards = parseCards(normalized(data), std::numeric_limits<qsizetype>::max());
    persons.reserve(cards.size());
    for (const Card &c : cards) {
        persons.append(c.person);
    }
    return persons;
}

std::optional<Person> VCardCodec::readOne(const QByteArray &data, int *cutValues)
{
    QList<Card> cards = parseCards(normalized(data), 1);
    if (cards.isEmpty()) {
        return std::nullopt;
    }
    if (cutValues) {
        *cutValues = cards.first().cutValues;
    }
    return std::move(cards.first().person);
}

} // namespace lw
