// Reading half of VCardCodec: tolerant of versions 2.1, 3.0 and 4.0 and of the faults real
// address books write.
#include "VCardCodec.h"

#include "MultiValuePrivate.h"
#include "PersonName.h"
#include "PersonPrivate.h"
#include "TextEncoding.h"

#include <QHash>
#include <QVarLengthArray>
#include <QLoggingCategory>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <QThread>

#include <cstring>
#include <limits>
#include <cctype>
#include <map>
#include <system_error>
#include <thread>
#include <vector>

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

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

// Equal ignoring ASCII case. Inline: a library call per compared word cost more than the
// comparing.
bool equalNoCase(const char *a, const char *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

bool containsNoCase(QByteArrayView haystack, QByteArrayView needle)
{
    const qsizetype n = needle.size();
    if (n == 0) {
        return true;
    }
    const char first = asciiUpper(needle.front());
    for (qsizetype i = 0; i + n <= haystack.size(); ++i) {
        if (asciiUpper(haystack[i]) == first &&
            equalNoCase(haystack.data() + i, needle.data(), n)) {
            return true;
        }
    }
    return false;
}

// Whether a line ends with a backslash that escapes nothing (an odd run of them).
bool endsWithLoneBackslash(QByteArrayView line)
{
    qsizetype run = 0;
    while (run < line.size() && line[line.size() - 1 - run] == '\\') {
        ++run;
    }
    return run % 2 == 1;
}

// Whether a line starts a property of its own ("TEL;TYPE=CELL:…"): a name of letters, digits,
// hyphens and dots (a group) before the first ';' or ':', and a colon. A note ending in a
// Windows path's backslash must not take the next property in.
bool looksLikeProperty(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && (std::isalnum(uchar(line[i])) || line[i] == '-' || line[i] == '.')) {
        ++i;
    }
    return i > 0 && i < line.size() && (line[i] == ':' || line[i] == ';') && line.contains(':');
}

// A BEGIN or END marker line, which a continuation never takes in.
bool isMarkerLine(QByteArrayView line)
{
    line = line.trimmed();
    const qsizetype dot = line.indexOf('.');
    const qsizetype colon = line.indexOf(':');
    if (dot >= 0 && colon > dot) {
        line = line.sliced(dot + 1);
    }
    return (line.size() >= 5 && qstrnicmp(line.data(), 5, "BEGIN", 5) == 0) ||
           (line.size() >= 3 && qstrnicmp(line.data(), 3, "END", 3) == 0 &&
            line.sliced(3).trimmed().startsWith(':'));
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
            // Most lines are not folded: they stay in the data, and only a line that is joined
            // (or cut) gets bytes of its own.
            out.text = QByteArray::fromRawData(first.text.data(), first.text.size());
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
                } else if (endsWithLoneBackslash(out.text) && !isMarkerLine(next.text) &&
                           !looksLikeProperty(next.text)) {
                    // vCard 2.1 writers that continue a value with a backslash at the line's
                    // end: the value goes on below, the break a line break of the value
                    // unless it falls between two components.
                    out.text.chop(1);
                    if (!out.text.endsWith(';')) {
                        out.text.append("\\n");
                    }
                    piece = next.text;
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
            m_joinsNext = quotedPrintable && out.text.endsWith('=');
            if (!tooLong) {
                return true;
            }
            qCWarning(lcVCard) << "vCard line longer than" << VCardCodec::kMaxLineBytes
                               << "bytes dropped:" << out.text.left(40);
        }
    }

    // Whether the last logical line would take in a following "BEGIN:VCARD" line (a
    // quoted-printable soft break at its end).
    bool joinsNext() const { return m_joinsNext; }

private:
    struct Physical {
        QByteArrayView text;
        qsizetype begin = 0;
        qsizetype end = 0; // past the line terminator
    };

    bool scan(qsizetype from, Physical &p) const
    {
        // The line peek() looked at is usually the one take() asks for next.
        if (from == m_scanned.begin && m_scannedValid) {
            p = m_scanned;
            return true;
        }
        const qsizetype n = m_data.size();
        if (from >= n) {
            return false;
        }
        const char *s = m_data.constData();
        qsizetype i = from;
        while (i < n && s[i] != '\n' && s[i] != '\r' && s[i] != '\0') {
            ++i;
        }
        p.begin = from;
        p.text = QByteArrayView(s + from, i - from);
        // A NUL in place of a line end (joined files) ends the line too.
        if (i < n && s[i] == '\0') {
            ++i;
        } else {
            if (i < n && s[i] == '\r') {
                ++i;
            }
            if (i < n && s[i] == '\n') {
                ++i;
            }
        }
        p.end = i;
        m_scanned = p;
        m_scannedValid = true;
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
    mutable Physical m_scanned;
    mutable bool m_scannedValid = false;
    bool m_joinsNext = false;
};

// The property names the reader acts on.
enum class Name : quint8 {
    Other, // any name the reader does not act on
    BEGIN, END, VERSION, PRODID, N, FN, ORG, TITLE, NICKNAME, X_MAIDENNAME, X_PHONETIC_FIRST_NAME,
    X_PHONETIC_MIDDLE_NAME, X_PHONETIC_LAST_NAME, NOTE, ADR, TEL, EMAIL, URL, BDAY, X_ABDATE,
    ANNIVERSARY, X_ANNIVERSARY, X_ABRELATEDNAMES, RELATED, X_AIM, X_JABBER, X_MSN, X_ICQ, X_YAHOO,
    IMPP, PHOTO, X_ABSHOWAS, KIND, X_ADDRESSBOOKSERVER_KIND, CATEGORIES, UID, X_ABUID, REV,
    X_ABLABEL, X_ABADR,
};

// One content line, split into its parts. Names and parameter names are upper-cased.
struct Property {
    QByteArray line;
    qsizetype groupStart = 0; // the group ("item1") stands in the line before the name
    qsizetype groupLength = 0;
    QByteArray name;
    Name id = Name::Other;
    QVarLengthArray<QByteArray, 4> types; // TYPE values (and bare 2.1 parameters), upper-cased
    QByteArray encoding;     // upper-cased
    QByteArray charset;      // upper-cased
    QByteArray valueType;    // VALUE, upper-cased
    QList<std::pair<QByteArray, QByteArray>> other;
    bool pref = false;
    qsizetype valueStart = 0;

    QByteArrayView value() const { return QByteArrayView(line).sliced(valueStart); }
    QByteArrayView group() const { return QByteArrayView(line).sliced(groupStart, groupLength); }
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
    return v.size() == name.size() && equalNoCase(v.data(), name.data(), v.size());
}

// The upper-case form of a name, parameter or type, and the name's id. The words nearly every
// card has are made once and shared, and found by their length first: a fresh upper-case copy
// per line was an allocation per line, and comparing each line's name with every word the
// reader knows cost more than reading the value.
struct Word {
    QByteArray text;
    Name id;
};

const Word *knownWord(QByteArrayView v)
{
    constexpr qsizetype kLongest = 32;
    struct Table {
        QList<Word> byLength[kLongest + 1];
    };
    static const Table table = [] {
        Table t;
        static const Word words[] = {
            {"BEGIN", Name::BEGIN}, {"END", Name::END}, {"VERSION", Name::VERSION},
            {"PRODID", Name::PRODID}, {"N", Name::N}, {"FN", Name::FN}, {"ORG", Name::ORG},
            {"TITLE", Name::TITLE}, {"NICKNAME", Name::NICKNAME},
            {"X-MAIDENNAME", Name::X_MAIDENNAME},
            {"X-PHONETIC-FIRST-NAME", Name::X_PHONETIC_FIRST_NAME},
            {"X-PHONETIC-MIDDLE-NAME", Name::X_PHONETIC_MIDDLE_NAME},
            {"X-PHONETIC-LAST-NAME", Name::X_PHONETIC_LAST_NAME}, {"NOTE", Name::NOTE},
            {"ADR", Name::ADR}, {"TEL", Name::TEL}, {"EMAIL", Name::EMAIL}, {"URL", Name::URL},
            {"BDAY", Name::BDAY}, {"X-ABDATE", Name::X_ABDATE},
            {"ANNIVERSARY", Name::ANNIVERSARY}, {"X-ANNIVERSARY", Name::X_ANNIVERSARY},
            {"X-ABRELATEDNAMES", Name::X_ABRELATEDNAMES}, {"RELATED", Name::RELATED},
            {"X-AIM", Name::X_AIM}, {"X-JABBER", Name::X_JABBER}, {"X-MSN", Name::X_MSN},
            {"X-ICQ", Name::X_ICQ}, {"X-YAHOO", Name::X_YAHOO}, {"IMPP", Name::IMPP},
            {"PHOTO", Name::PHOTO}, {"X-ABSHOWAS", Name::X_ABSHOWAS}, {"KIND", Name::KIND},
            {"X-ADDRESSBOOKSERVER-KIND", Name::X_ADDRESSBOOKSERVER_KIND},
            {"CATEGORIES", Name::CATEGORIES}, {"UID", Name::UID}, {"X-ABUID", Name::X_ABUID},
            {"REV", Name::REV}, {"X-ABLABEL", Name::X_ABLABEL}, {"X-ABADR", Name::X_ABADR},
            {"WORK", Name::Other}, {"HOME", Name::Other}, {"CELL", Name::Other},
            {"VOICE", Name::Other}, {"FAX", Name::Other}, {"PREF", Name::Other},
            {"INTERNET", Name::Other}, {"MAIN", Name::Other}, {"OTHER", Name::Other},
            {"PAGER", Name::Other}, {"IPHONE", Name::Other}, {"MOBILE", Name::Other},
            {"QUOTED-PRINTABLE", Name::Other}, {"BASE64", Name::Other}, {"B", Name::Other},
            {"8BIT", Name::Other}, {"7BIT", Name::Other}, {"UTF-8", Name::Other},
            {"TEXT", Name::Other}, {"URI", Name::Other}, {"X-SERVICE-TYPE", Name::Other},
        };
        for (const Word &w : words) {
            t.byLength[w.text.size()].append(w);
        }
        return t;
    }();
    if (v.size() > kLongest) {
        return nullptr;
    }
    for (const Word &w : table.byLength[v.size()]) {
        if (isName(v, w.text)) {
            return &w;
        }
    }
    return nullptr;
}

QByteArray upper(QByteArrayView v)
{
    if (const Word *w = knownWord(v)) {
        return w->text;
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
        p.groupStart = name.data() - s;
        p.groupLength = dot;
        name = name.sliced(dot + 1);
    }
    if (name.isEmpty()) {
        return false;
    }
    if (const Word *w = knownWord(name)) {
        p.name = w->text;
        p.id = w->id;
    } else {
        p.name = name.toByteArray().toUpper();
    }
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
    } else if (p.encoding == "B" || p.encoding == "BASE64") {
        // Text some writers send base64-encoded (a name, a street): the decoded bytes are the
        // text, in its charset.
        s = decodeText(QByteArray::fromBase64(p.value().toByteArray()), p.charset);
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

// A structured value's parts: the usual few without a heap block of their own.
using Parts = QVarLengthArray<QString, 8>;

QString part(const Parts &parts, qsizetype i)
{
    return i < parts.size() ? parts.at(i) : QString();
}

// Parts joined with `separator`, empty ones left out.
QString joinedNonEmpty(const Parts &parts, qsizetype from, QStringView separator)
{
    QString out;
    for (qsizetype i = from; i < parts.size(); ++i) {
        if (!parts.at(i).isEmpty()) {
            if (out.isEmpty()) {
                out = parts.at(i); // one part is taken as it is, not copied
            } else {
                out.append(separator).append(parts.at(i));
            }
        }
    }
    return out;
}

// Splits at separators not escaped by a backslash, then unescapes each part.
Parts splitEscaped(const QString &s, QChar separator)
{
    Parts parts;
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

// A component's several values (vCard 3.0 and 4.0 separate them with unescaped commas:
// "Jean,Paul"), joined with `separator`; the component as it stands otherwise.
QString joinedValues(const QString &component, QStringView separator)
{
    if (!component.contains(QLatin1Char(','))) {
        return component;
    }
    const Parts values = splitEscaped(component, QLatin1Char(','));
    QString out;
    for (const QString &value : values) {
        const QString v = value.trimmed();
        if (!v.isEmpty()) {
            if (!out.isEmpty()) {
                out.append(separator);
            }
            out.append(v);
        }
    }
    return out;
}

// A structured value's components, each still escaped (for a second split at commas).
Parts splitRaw(const QString &s, QChar separator)
{
    Parts parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\')) {
            ++i;
        } else if (s[i] == separator) {
            parts.append(s.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(s.mid(start));
    return parts;
}

// A part of plain ASCII as unescaped() would make it of its Latin-1 string.
QString unescapedAscii(QByteArrayView part)
{
    if (part.isEmpty()) {
        return {};
    }
    const QString s = QString::fromLatin1(part);
    return part.contains('\\') ? unescaped(s) : s;
}

// The parts of a structured value, as splitEscaped(rawText(p)) gives them. Plain ASCII, most
// of what cards hold, is split in the line itself: each part becomes a string once, without
// the whole value's string first.
Parts splitValue(const Property &p, char separator)
{
    const QByteArrayView v = p.value();
    bool plain = p.charset.isEmpty() && p.encoding.isEmpty();
    for (qsizetype i = 0; plain && i < v.size(); ++i) {
        plain = uchar(v[i]) < 0x80 && v[i] != '\r';
    }
    if (!plain) {
        return splitEscaped(rawText(p), QLatin1Char(separator));
    }
    Parts parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == '\\') {
            ++i;
        } else if (v[i] == separator) {
            parts.append(unescapedAscii(v.sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescapedAscii(v.sliced(start)));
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

enum class Kind { Address, Email, Phone, Url, Messaging, Date, Related };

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

QString labelFromTypes(Kind kind, const Property &p)
{
    switch (kind) {
    case Kind::Phone:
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
    case Kind::Date:
        return kABOtherLabel;
    case Kind::Related:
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
    return kind == Kind::Url && !p.hasType("OTHER") ? kABHomePageLabel : kABOtherLabel;
}

struct Messaging {
    Name property; // vCard name
    const char *service;  // X-SERVICE-TYPE of IMPP
    const char *scheme;   // URI scheme of IMPP
    const QString *key;
};

const Messaging kMessaging[] = {
    {Name::X_AIM, "AIM", "aim", &kABAIMInstantProperty},
    {Name::X_JABBER, "JABBER", "xmpp", &kABJabberInstantProperty},
    {Name::X_MSN, "MSN", "msnim", &kABMSNInstantProperty},
    {Name::X_ICQ, "ICQ", "icq", &kABICQInstantProperty},
    {Name::X_YAHOO, "YAHOO", "ymsgr", &kABYahooInstantProperty},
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
    void insert(const QString &key, T &&value) { (*this)[key] = std::move(value); }
    const QList<std::pair<QString, T>> &items() const { return m_items; }
    QList<std::pair<QString, T>> &items() { return m_items; }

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

// A card's lines: a typical card fits without a heap block.
using CardLines = QVarLengthArray<Property, 32>;

// Collects one card's values and makes the person of them.
class CardBuilder
{
public:
    // `props` is the caller's list, emptied here and reused from card to card: a list of
    // this size allocated per card cost more than all the parsing.
    explicit CardBuilder(CardLines &props) : m_props(props) { m_props.clear(); }
    void add(Property &&p) { m_props.append(std::move(p)); }
    std::optional<Person> build(QString *uid);

private:
    struct Multi {
        MultiValue values;
        bool primaryChosen = false;
    };

    void addEntry(const QString &property, QVariant &&value, const QString &label, bool pref)
    {
        Multi &m = m_multi[property];
        const int index = MultiValueAccess::append(m.values, std::move(value), label);
        if (pref && !m.primaryChosen) {
            MultiValueAccess::setPrimaryIndex(m.values, index);
            m.primaryChosen = true;
        }
    }

    QString labelFor(Kind kind, const Property &p)
    {
        if (!p.group().isEmpty()) {
            if (const QString *label = m_groupLabels.find(p.group())) {
                m_usedGroups.insert(p.group(), true);
                return *label;
            }
        }
        return labelFromTypes(kind, p);
    }

    void setOnce(const QString &property, QString &&value)
    {
        if (!value.isEmpty() && !m_single.contains(property)) {
            m_single.insert(property, QVariant(std::move(value)));
        }
    }

    bool handle(const Property &p);
    void photo(const Property &p);
    // A structured value's components, a component's several values (3.0 and 4.0 only; 2.1
    // knows no commas as separators) joined with `separator`.
    Parts components(const Property &p, QStringView separator) const
    {
        if (!m_commaValues || !p.value().contains(',')) {
            return splitValue(p, ';');
        }
        Parts parts;
        for (const QString &component : splitRaw(rawText(p), QLatin1Char(';'))) {
            parts.append(component.contains(QLatin1Char(',')) ? joinedValues(component, separator)
                                                              : unescaped(component));
        }
        return parts;
    }
    // An address from a LABEL line, for a card whose addresses are all empty.
    void addressFromLabel();

    CardLines &m_props;
    GroupMap<QString> m_groupLabels; // group -> X-ABLabel
    GroupMap<QString> m_groupCountry;
    GroupMap<bool> m_usedGroups;
    SmallMap<QVariant> m_single;
    SmallMap<Multi> m_multi;
    QStringList m_categories;
    // FN and UID lines, read only when needed (a card without N, without X-ABUID).
    QVarLengthArray<const Property *, 2> m_fnLines;
    QVarLengthArray<const Property *, 2> m_uidLines;
    QString m_abUid;
    QByteArray m_image;
    bool m_company = false;
    bool m_commaValues = true;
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

// The lines of a LABEL parameter (vCard 4.0 "ADR;LABEL=\"1 Main St\\nCityville\""), with the
// line breaks of RFC 6868 ("^n") and of vCard text ("\n") made real ones.
QString labelParameter(const Property &p)
{
    const QByteArray raw = p.param("LABEL");
    if (raw.isEmpty()) {
        return {};
    }
    QString text = decodeUndeclared(raw);
    text.replace(QLatin1String("^n"), QLatin1String("\n"));
    text.replace(QLatin1String("^'"), QLatin1String("\""));
    text.replace(QLatin1String("^^"), QLatin1String("^"));
    return unescaped(text).trimmed();
}

void CardBuilder::addressFromLabel()
{
    if (m_multi.contains(kABAddressProperty)) {
        const MultiValue &values = m_multi[kABAddressProperty].values;
        for (int i = 0; i < values.count(); ++i) {
            const QVariantMap map = values.valueAtIndex(i).toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                if (it.key() != kABAddressCountryCodeKey && !it.value().toString().isEmpty()) {
                    return; // a structured address is there
                }
            }
        }
    }
    for (const Property &p : m_props) {
        if (p.name != "LABEL") {
            continue;
        }
        const QString label = text(p).trimmed();
        if (label.isEmpty()) {
            continue;
        }
        QVariantMap address;
        address.insert(kABAddressStreetKey, label);
        // An empty address entry of the card gives way to it.
        m_multi[kABAddressProperty] = Multi{};
        addEntry(kABAddressProperty, std::move(address), labelFor(Kind::Address, p), p.pref);
        return;
    }
}

// The single text property a vCard name fills, or nullptr.
const QString *singleProperty(Name n)
{
    switch (n) {
    case Name::TITLE:
        return &kABJobTitleProperty;
    case Name::NICKNAME:
        return &kABNicknameProperty;
    case Name::X_MAIDENNAME:
        return &kABMaidenNameProperty;
    case Name::X_PHONETIC_FIRST_NAME:
        return &kABFirstNamePhoneticProperty;
    case Name::X_PHONETIC_MIDDLE_NAME:
        return &kABMiddleNamePhoneticProperty;
    case Name::X_PHONETIC_LAST_NAME:
        return &kABLastNamePhoneticProperty;
    case Name::NOTE:
        return &kABNoteProperty;
    default:
        return nullptr;
    }
}

// Takes one property into the card's values; false for a property this model does not know
// (kept as an extra line).
bool CardBuilder::handle(const Property &p)
{
    const Name n = p.id;
    const auto used = [&] {
        if (!p.group().isEmpty()) {
            m_usedGroups.insert(p.group(), true);
        }
        return true;
    };
    if (n == Name::VERSION || n == Name::PRODID || n == Name::X_ABLABEL || n == Name::X_ABADR) {
        return true; // labels and country codes were taken before; see build()
    }
    if (n == Name::N) {
        if (m_seenName) {
            return true;
        }
        m_seenName = true;
        const Parts c = components(p, u" ");
        const QString *keys[] = {&kABLastNameProperty, &kABFirstNameProperty,
                                 &kABMiddleNameProperty, &kABTitleProperty, &kABSuffixProperty};
        for (qsizetype i = 0; i < c.size() && i < 5; ++i) {
            setOnce(*keys[i], c.at(i).trimmed());
        }
        return used();
    }
    if (n == Name::FN) {
        m_fnLines.append(&p);
        return used();
    }
    if (n == Name::ORG) {
        if (m_seenOrg) {
            return true;
        }
        m_seenOrg = true;
        const Parts c = splitValue(p, ';');
        setOnce(kABOrganizationProperty, part(c, 0).trimmed());
        setOnce(kABDepartmentProperty, joinedNonEmpty(c, 1, u"; ").trimmed());
        return used();
    }
    if (const QString *single = singleProperty(n)) {
        setOnce(*single, text(p));
        return used();
    }
    if (const QByteArray &name = p.name; name.startsWith("X-LABELWRIGHT-CUSTOM") &&
                                         name.size() == 21 && name.at(20) >= '1' &&
                                         name.at(20) <= '9') {
        setOnce(QStringLiteral("Custom") + QLatin1Char(name.at(20)), text(p));
        return used();
    }
    if (n == Name::ADR) {
        const Parts c = components(p, u", ");
        const Parts lines = components(p, u"\n");
        // Post-office box and extended address have no key of their own: they become further
        // street lines.
        const Parts street{part(lines, 2).trimmed(), part(lines, 1).trimmed(),
                           part(lines, 0).trimmed()};
        // Filled as a plain map and handed over whole: QMap's insert checks for sharing at
        // every entry.
        std::map<QString, QVariant> a;
        const auto put = [&a](const QString &key, QString &&value) {
            if (!value.isEmpty()) {
                a.insert_or_assign(key, std::move(value));
            }
        };
        put(kABAddressStreetKey, joinedNonEmpty(street, 0, u"\n"));
        put(kABAddressCityKey, part(c, 3).trimmed());
        put(kABAddressStateKey, part(c, 4).trimmed());
        put(kABAddressZIPKey, part(c, 5).trimmed());
        put(kABAddressCountryKey, part(c, 6).trimmed());
        // vCard 4.0's formatted label stands in for empty components.
        if (a.empty()) {
            put(kABAddressStreetKey, labelParameter(p));
        }
        if (!p.group().isEmpty()) {
            put(kABAddressCountryCodeKey, m_groupCountry.value(p.group()));
        }
        addEntry(kABAddressProperty, QVariantMap(std::move(a)), labelFor(Kind::Address, p),
                 p.pref);
        return used();
    }
    if (n == Name::TEL) {
        QString v = text(p).trimmed();
        if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
            v.remove(0, 4);
        }
        if (!v.isEmpty()) {
            addEntry(kABPhoneProperty, std::move(v), labelFor(Kind::Phone, p), p.pref);
        }
        return used();
    }
    if (n == Name::EMAIL) {
        QString v = text(p).trimmed();
        if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            v.remove(0, 7);
        }
        if (!v.isEmpty()) {
            addEntry(kABEmailProperty, std::move(v), labelFor(Kind::Email, p), p.pref);
        }
        return used();
    }
    if (n == Name::URL) {
        const QString v = text(p).trimmed();
        if (!v.isEmpty()) {
            addEntry(kABURLsProperty, v, labelFor(Kind::Url, p), p.pref);
        }
        return used();
    }
    if (n == Name::BDAY) {
        if (const auto d = parseDate(text(p)); d && !m_single.contains(kABBirthdayProperty)) {
            m_single.insert(kABBirthdayProperty, *d);
        }
        return used();
    }
    if (n == Name::X_ABDATE || n == Name::ANNIVERSARY || n == Name::X_ANNIVERSARY) {
        if (const auto d = parseDate(text(p))) {
            const QString label = n == Name::X_ABDATE ? labelFor(Kind::Date, p) : kABAnniversaryLabel;
            addEntry(kABOtherDatesProperty, *d, label, p.pref);
        }
        return used();
    }
    if (n == Name::X_ABRELATEDNAMES || (n == Name::RELATED && p.valueType == "TEXT")) {
        const QString v = text(p).trimmed();
        if (!v.isEmpty()) {
            addEntry(kABRelatedNamesProperty, v, labelFor(Kind::Related, p), p.pref);
        }
        return used();
    }
    for (const Messaging &m : kMessaging) {
        if (n == m.property) {
            const QString v = text(p).trimmed();
            if (!v.isEmpty()) {
                addEntry(*m.key, v, labelFor(Kind::Messaging, p), p.pref);
            }
            return used();
        }
    }
    if (n == Name::IMPP) {
        const QString v = text(p).trimmed();
        const QByteArray service = p.param("X-SERVICE-TYPE").toUpper();
        const qsizetype colon = v.indexOf(QLatin1Char(':'));
        const QString scheme = colon > 0 ? v.left(colon).toLower() : QString();
        for (const Messaging &m : kMessaging) {
            if (service == m.service || (service.isEmpty() && scheme == QLatin1String(m.scheme))) {
                const QString name = colon > 0 ? v.mid(colon + 1) : v;
                if (!name.isEmpty()) {
                    addEntry(*m.key, name, labelFor(Kind::Messaging, p), p.pref);
                }
                return used();
            }
        }
        return false;
    }
    if (n == Name::PHOTO) {
        if (p.encoding.isEmpty() && !p.value().startsWith("data:")) {
            return false; // a link to a picture elsewhere: never fetched, kept as written
        }
        photo(p);
        return used();
    }
    if (n == Name::X_ABSHOWAS) {
        m_company = m_company ||
                    text(p).trimmed().compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0;
        return used();
    }
    if (n == Name::KIND || n == Name::X_ADDRESSBOOKSERVER_KIND) {
        const QString kind = text(p).trimmed().toLower();
        m_company = m_company || kind == QLatin1String("org");
        m_groupCard = m_groupCard || kind == QLatin1String("group");
        return used();
    }
    if (n == Name::CATEGORIES) {
        for (const QString &c : splitValue(p, ',')) {
            const QString t = c.trimmed();
            if (!t.isEmpty() && !m_categories.contains(t)) {
                m_categories.append(t);
            }
        }
        return used();
    }
    if (n == Name::UID) {
        m_uidLines.append(&p);
        return used();
    }
    if (n == Name::X_ABUID) {
        if (m_abUid.isEmpty()) {
            m_abUid = text(p).trimmed();
        }
        return used();
    }
    if (n == Name::REV) {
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
        if (!p.group().isEmpty() && p.id == Name::X_ABLABEL) {
            m_groupLabels.insert(p.group(), text(p));
        } else if (!p.group().isEmpty() && p.id == Name::X_ABADR) {
            m_groupCountry.insert(p.group(), text(p).trimmed());
        }
    }
    for (const Property &p : m_props) {
        if (p.id == Name::VERSION) {
            m_commaValues = !text(p).trimmed().startsWith(QLatin1String("2."));
            break;
        }
    }
    QVarLengthArray<bool, 64> known(m_props.size(), false);
    bool usable = false;
    for (qsizetype i = 0; i < m_props.size(); ++i) {
        known[i] = handle(m_props.at(i));
        const Name n = m_props.at(i).id;
        usable = usable || (n != Name::VERSION && n != Name::PRODID);
    }
    if (!usable || m_groupCard) {
        return std::nullopt;
    }
    // A card whose only postal data is a LABEL (2.1 and 3.0) prints the label's lines.
    addressFromLabel();

    // The first line with a value, as the lines come.
    const auto firstText = [](const QVarLengthArray<const Property *, 2> &lines) {
        for (const Property *line : lines) {
            if (QString t = text(*line).trimmed(); !t.isEmpty()) {
                return t;
            }
        }
        return QString();
    };
    *uid = !m_abUid.isEmpty() ? m_abUid : firstText(m_uidLines);
    Person person(*uid);

    // A card with a formatted name only (allowed in 4.0): split as a whole name is (a
    // family-first name's first word is the last name); a formatted name that is the
    // organization is no name.
    const bool hasName = m_single.contains(kABFirstNameProperty) ||
                         m_single.contains(kABLastNameProperty) ||
                         m_single.contains(kABMiddleNameProperty);
    const QString fn = hasName ? QString() : firstText(m_fnLines);
    if (!fn.isEmpty() && fn != m_single.value(kABOrganizationProperty)) {
        const SplitName name = splitWholeName(fn);
        if (!name.last.isEmpty()) {
            m_single.insert(kABLastNameProperty, name.last);
        }
        m_single.insert(kABFirstNameProperty, name.first);
    }
    // Every value here already has its property's type: stored as made, in name order.
    PersonData &data = PersonAccess::data(person);
    data.values = std::move(m_single.items());
    data.values.reserve(data.values.size() + m_multi.items().size() + 1);
    for (auto &[property, multi] : m_multi.items()) {
        data.values.emplaceBack(property, QVariant::fromValue(std::move(multi.values)));
    }
    std::sort(data.values.begin(), data.values.end(),
              [](const PersonValue &a, const PersonValue &b) { return a.first < b.first; });
    if (m_company) {
        person.setShowsAsCompany(true);
    }
    data.imageData = std::move(m_image);
    data.categories = std::move(m_categories);

    QStringList extras;
    for (qsizetype i = 0; i < m_props.size(); ++i) {
        const Property &p = m_props.at(i);
        bool keep = !known.at(i);
        if ((p.id == Name::X_ABLABEL || p.id == Name::X_ABADR) && !p.group().isEmpty()) {
            keep = !m_usedGroups.contains(p.group());
        }
        if (keep) {
            extras.append(decodeUndeclared(p.line));
        }
    }
    data.extras = std::move(extras);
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

// RFC 2426's grammar lets a group stand before BEGIN and END ("home.BEGIN:VCARD").
bool isCardMarker(const Property &p, Name name)
{
    return p.id == name && p.value().trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

// An agent's card nested in a card (vCard 2.1 "AGENT:" with the card on the lines below, or
// "AGENT:BEGIN:VCARD" with its lines below): none of its lines belong to the card around it.
// Answers whether the agent's lines follow.
bool opensNestedCard(const Property &p)
{
    if (p.name != "AGENT") {
        return false;
    }
    const QByteArrayView v = p.value().trimmed();
    return v.isEmpty() || v.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
}

// Walks the data card by card, handing each person's card to `sink`; a sink answering false
// stops the walk. Answers whether the walk reached the end.
// `joinsNext` receives whether the data's last line would take in a line that followed it.
template <typename Sink>
bool walkCards(const QByteArray &data, Sink &&sink, bool *joinsNext = nullptr)
{
    LineReader reader(data);
    LineReader::Line line;
    CardLines props;
    std::optional<CardBuilder> card;
    qsizetype cardBegin = 0;
    int cutValues = 0;
    bool going = true;
    int nested = 0;          // open agent cards inside the card
    bool agentAbove = false; // "AGENT:" with its card on the lines below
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
        const bool agentWasAbove = agentAbove;
        agentAbove = false;
        if (card && (nested > 0 || agentWasAbove)) {
            if (isCardMarker(p, Name::BEGIN) && agentWasAbove) {
                ++nested;
                continue;
            }
            if (nested > 0) {
                if (isCardMarker(p, Name::END)) {
                    --nested;
                } else if (isCardMarker(p, Name::BEGIN)) {
                    nested = 0; // the agent's card lacked its END: this is the next card
                } else {
                    continue;
                }
                if (nested >= 0 && !isCardMarker(p, Name::BEGIN)) {
                    continue;
                }
            }
        }
        if (card && opensNestedCard(p)) {
            if (p.value().trimmed().isEmpty()) {
                agentAbove = true;
            } else {
                ++nested;
            }
            continue;
        }
        if (isCardMarker(p, Name::BEGIN)) {
            if (card) {
                finish(begin); // the previous card lacked its END
            }
            card.emplace(props);
            cardBegin = begin;
            cutValues = 0;
        } else if (isCardMarker(p, Name::END)) {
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
    if (joinsNext) {
        *joinsNext = reader.joinsNext();
    }
    return going;
}

// Where the data can be cut into about `pieces` pieces that read as they read within the whole:
// before a physical line that is exactly a BEGIN:VCARD marker (any case, trailing blanks), not
// continued by the line after it. (Whether the line before takes it in is only known by
// reading; see readInPieces.)
QList<qsizetype> cutPoints(const QByteArray &data, int pieces)
{
    QList<qsizetype> cuts;
    const char *s = data.constData();
    const qsizetype n = data.size();
    constexpr QByteArrayView marker("BEGIN:VCARD");
    qsizetype from = 0;
    for (int k = 1; k < pieces; ++k) {
        qsizetype at = std::max(from, n / pieces * k);
        for (;;) {
            // The next line start: after "\n", or after "\r" not followed by "\n".
            const auto lineStart = [&](qsizetype i) {
                return i > 0 && (s[i - 1] == '\n' || (s[i - 1] == '\r' && s[i] != '\n'));
            };
            while (at < n && !lineStart(at)) {
                ++at;
            }
            if (at >= n) {
                return cuts;
            }
            qsizetype end = at;
            while (end < n && s[end] != '\n' && s[end] != '\r') {
                ++end;
            }
            qsizetype next = end;
            if (next < n && s[next] == '\r') {
                ++next;
            }
            if (next < n && s[next] == '\n') {
                ++next;
            }
            const QByteArrayView line(s + at, end - at);
            const bool isMarker = line.size() >= marker.size() &&
                                  equalNoCase(line.data(), marker.data(), marker.size()) &&
                                  isBlank(line.sliced(marker.size()));
            const bool continued = next < n && (s[next] == ' ' || s[next] == '\t');
            if (isMarker && !continued) {
                cuts.append(at);
                from = next;
                break;
            }
            at = next;
        }
    }
    return cuts;
}

// The cards of the data, read in pieces on several threads when it is large, in order and
// exactly as one reading would give them; `take` puts each card into its piece's list.
template <typename T, typename Take>
QList<T> readInPieces(const QByteArray &data, Take take)
{
    // A few threads at most: the machine is shared with the rest of the program and others.
    constexpr qsizetype kMinPiece = 4 * 1024 * 1024;
    constexpr int kMaxThreads = 4;
    const int threads = int(std::min<qsizetype>(
        std::min(kMaxThreads, std::max(1, QThread::idealThreadCount())), data.size() / kMinPiece));
    const QList<qsizetype> cuts = threads > 1 ? cutPoints(data, threads) : QList<qsizetype>();
    if (cuts.isEmpty()) {
        QList<T> all;
        walkCards(data, [&](VCardCodec::Card &&card) {
            take(std::move(card), all);
            return true;
        });
        return all;
    }
    struct Piece {
        qsizetype begin = 0;
        qsizetype end = 0;
        QList<T> items;
        bool joinsNext = false;
    };
    std::vector<Piece> pieces(size_t(cuts.size() + 1));
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].begin = i == 0 ? 0 : cuts.at(qsizetype(i - 1));
        pieces[i].end = i < size_t(cuts.size()) ? cuts.at(qsizetype(i)) : data.size();
    }
    const auto read = [&data, &take](Piece &piece) {
        const QByteArray bytes =
            QByteArray::fromRawData(data.constData() + piece.begin, piece.end - piece.begin);
        walkCards(
            bytes,
            [&](VCardCodec::Card &&card) {
                card.begin += piece.begin;
                card.end += piece.begin;
                take(std::move(card), piece.items);
                return true;
            },
            &piece.joinsNext);
    };
    std::vector<std::thread> workers;
    std::vector<Piece *> here{&pieces[0]}; // read on this thread
    workers.reserve(pieces.size() - 1);
    for (size_t i = 1; i < pieces.size(); ++i) {
        try {
            workers.emplace_back(read, std::ref(pieces[i]));
        } catch (const std::system_error &) {
            here.push_back(&pieces[i]); // no thread to be had: read it here
        }
    }
    for (Piece *piece : here) {
        read(*piece);
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    // A quoted-printable soft break just before a cut joins the marker to the line before it:
    // such data is read in one piece.
    qsizetype total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i + 1 < pieces.size() && pieces[i].joinsNext) {
            QList<T> all;
            walkCards(data, [&](VCardCodec::Card &&card) {
                take(std::move(card), all);
                return true;
            });
            return all;
        }
        total += pieces[i].items.size();
    }
    QList<T> all = std::move(pieces[0].items);
    all.reserve(total);
    for (size_t i = 1; i < pieces.size(); ++i) {
        for (T &item : pieces[i].items) {
            all.append(std::move(item));
        }
    }
    return all;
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
    QList<Card> cards = readInPieces<Card>(
        bytes, [](Card &&card, QList<Card> &into) { into.append(std::move(card)); });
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
    return readInPieces<Person>(normalized(data), [](Card &&card, QList<Person> &into) {
        into.append(std::move(card.person));
    });
}

std::optional<Person> VCardCodec::readOne(const QByteArray &data, int *cutValues)
{
    std::optional<Person> person;
    walkCards(normalized(data), [&](Card &&card) {
        if (cutValues) {
            *cutValues = card.cutValues;
        }
        person = std::move(card.person);
        return false;
    });
    return person;
}

} // namespace lw
