// The XML form of PropertyList: a strict reader on QXmlStreamReader (with a quick scanner in front
// for the plain lists we write, which hands everything else to it) and a writer producing the
// system's own layout (Apple DOCTYPE, tab indentation, base64 lines at the element's indent).
//
// The reader refuses every DOCTYPE that declares anything (entities, notations, an internal
// subset) and every entity reference other than the five predefined ones, so nothing outside the
// document and no entity expansion ever takes part in reading. Integers run from -2^63 to
// 2^64 - 1 (other writers store unsigned 64-bit values); beyond that they are an error rather
// than clamped. A dictionary key that occurs twice keeps its first
// position and its last value.
#include "PropertyList.h"

#include "PropertyListData.h"
#include "PropertyListXml.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string_view>

namespace lw {

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

const char XmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n";

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Characters XML 1.0 cannot carry at all (most controls, lone surrogates, U+FFFE/U+FFFF) become
// U+FFFD: the file stays readable, by us and by every other reader.
QString xmlSafe(const QString &s, bool *changed = nullptr)
{
    QString out;
    bool replaced = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            width = 2;
        }
        if (!isXmlChar(c)) {
            if (!replaced) {
                out = s.left(i);
                replaced = true;
            }
            out.append(QChar::ReplacementCharacter);
        } else if (replaced) {
            out.append(s.mid(i, width));
        }
        i += width - 1;
    }
    if (changed) {
        *changed = replaced;
    }
    return replaced ? out : s;
}

// Printable ASCII but the three escaped characters, tab and newline: copied byte for byte.
bool isPlainAscii(char16_t c)
{
    return (c >= 0x20 && c < 0x7f && c != u'&' && c != u'<' && c != u'>') || c == u'\t' ||
           c == u'\n';
}

void appendEscaped(QByteArray &out, const QString &s)
{
    // Most texts (keys, numbers, names) need neither escaping nor conversion.
    if (std::all_of(s.cbegin(), s.cend(), [](QChar c) { return isPlainAscii(c.unicode()); })) {
        const qsizetype at = out.size();
        out.resize(at + s.size());
        char *to = out.data() + at;
        for (const QChar c : s) {
            *to++ = char(c.unicode());
        }
        return;
    }
    const QByteArray utf8 = xmlSafe(s).toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // A raw CR would come back as LF (XML end-of-line handling); the reference keeps it.
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
}

QByteArray realText(double v)
{
    if (std::isnan(v)) {
        return "nan";
    }
    if (std::isinf(v)) {
        return v > 0 ? "+infinity" : "-infinity";
    }
    if (v == 0 && std::signbit(v)) {
        return "-0.0"; // QByteArray::number drops the sign of zero
    }
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

QByteArray dateText(qint64 ms)
{
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    const QDate day = dt.date();
    const QTime time = dt.time();
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .toLatin1();
}

bool hasContent(const PropertyListData &container)
{
    return std::any_of(container.values.cbegin(), container.values.cend(),
                       [](const PropertyList &v) { return !v.isNull(); });
}

void appendIndent(QByteArray &out, int depth)
{
    out.append(depth, '\t');
}

// Where the writer appends: one buffer, handed to the sink (when there is one) whenever it
// passes a megabyte, so that a large record never stands whole in memory.
struct XmlOut {
    static constexpr qsizetype Chunk = 1 << 20;
    QByteArray out;
    const PropertyList::XmlSink *sink = nullptr;
    bool failed = false;

    void flush()
    {
        if (!failed && !out.isEmpty() && !(*sink)(out.constData(), out.size())) {
            failed = true;
        }
        out.resize(0); // keeps the room for the next piece
    }
    void maybeFlush()
    {
        if (sink && out.size() >= Chunk) {
            flush();
        }
    }
};

// Null values have no XML form: they are left out of their container, and a Null top value
// gives an empty <plist>, which reads back as Null. Appends straight into the buffer: a
// document writes about a million elements.
void writeXml(XmlOut &sink, const PropertyListData &node, int depth)
{
    using Type = PropertyList::Type;
    QByteArray &out = sink.out;
    switch (node.type) {
    case Type::Null:
        return;
    case Type::String:
        appendIndent(out, depth);
        out.append("<string>");
        appendEscaped(out, node.string);
        out.append("</string>\n");
        return;
    case Type::Integer: {
        appendIndent(out, depth);
        out.append("<integer>");
        char digits[24];
        const auto end = node.isUnsigned
                             ? std::to_chars(digits, digits + sizeof digits, node.unsignedValue())
                             : std::to_chars(digits, digits + sizeof digits, node.integer);
        out.append(digits, end.ptr - digits);
        out.append("</integer>\n");
        return;
    }
    case Type::Real:
        appendIndent(out, depth);
        out.append("<real>");
        out.append(realText(node.real));
        out.append("</real>\n");
        return;
    case Type::Boolean:
        appendIndent(out, depth);
        out.append(node.boolean ? "<true/>\n" : "<false/>\n");
        return;
    case Type::Date:
        appendIndent(out, depth);
        out.append("<date>");
        out.append(dateText(node.storedDateMs()));
        out.append("</date>\n");
        return;
    case Type::Data: {
        appendIndent(out, depth);
        out.append("<data>\n");
        // Line length as the common writers choose it: 76 columns less the indentation
        // (a tab counted as eight), at least 16.
        const int lineChars = std::max(16, 76 - 8 * depth) / 4 * 4;
        const QByteArray base64 = node.bytes.toBase64();
        for (qsizetype i = 0; i < base64.size(); i += lineChars) {
            appendIndent(out, depth);
            out.append(base64.constData() + i, std::min<qsizetype>(lineChars, base64.size() - i));
            out.append('\n');
        }
        appendIndent(out, depth);
        out.append("</data>\n");
        return;
    }
    case Type::Array: {
        appendIndent(out, depth);
        if (!hasContent(node)) {
            out.append("<array/>\n");
            return;
        }
        out.append("<array>\n");
        for (const PropertyList &item : node.values) {
            writeXml(sink, PropertyListData::of(item), depth + 1);
            if (sink.failed) {
                return;
            }
            sink.maybeFlush();
        }
        appendIndent(out, depth);
        out.append("</array>\n");
        return;
    }
    case Type::Dictionary: {
        appendIndent(out, depth);
        if (!hasContent(node)) {
            out.append("<dict/>\n");
            return;
        }
        out.append("<dict>\n");
        QSet<QString> written; // only filled once a key had to be altered
        bool altered = false;
        for (qsizetype i = 0; i < node.keys.size(); ++i) {
            const PropertyListData &value = PropertyListData::of(node.values.at(i));
            if (value.type == Type::Null) {
                continue;
            }
            bool changed = false;
            const QString key = xmlSafe(node.keys.at(i), &changed);
            if (changed && !altered) {
                altered = true;
                for (qsizetype j = 0; j < i; ++j) {
                    if (!node.values.at(j).isNull()) {
                        written.insert(xmlSafe(node.keys.at(j)));
                    }
                }
            }
            // Two keys that differ only in characters XML cannot hold would collide; the
            // first one stays, so the file never holds a key twice.
            if (altered) {
                if (written.contains(key)) {
                    continue;
                }
                written.insert(key);
            }
            appendIndent(out, depth + 1);
            out.append("<key>");
            appendEscaped(out, key);
            out.append("</key>\n");
            writeXml(sink, value, depth + 1);
            if (sink.failed) {
                return;
            }
            sink.maybeFlush();
        }
        appendIndent(out, depth);
        out.append("</dict>\n");
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView trimmedXml(QStringView s)
{
    while (!s.isEmpty() && isXmlSpace(s.front())) {
        s = s.mid(1);
    }
    while (!s.isEmpty() && isXmlSpace(s.back())) {
        s.chop(1);
    }
    return s;
}

std::optional<PropertyList> parseInteger(QStringView text)
{
    QStringView s = trimmedXml(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    int base = 10;
    if (s.size() > 2 && s.front() == u'0' && (s.at(1) == u'x' || s.at(1) == u'X')) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty()) {
        return std::nullopt;
    }
    quint64 magnitude = 0;
    for (const QChar c : s) {
        const int digit =
            c.isDigit() && c.unicode() < 0x80                        ? c.unicode() - '0'
            : base == 16 && c.unicode() >= 'a' && c.unicode() <= 'f' ? c.unicode() - 'a' + 10
            : base == 16 && c.unicode() >= 'A' && c.unicode() <= 'F' ? c.unicode() - 'A' + 10
                                                                     : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
    }
    constexpr quint64 maxPositive = std::numeric_limits<qint64>::max();
    if (negative) {
        if (magnitude > maxPositive + 1) {
            return std::nullopt;
        }
        return PropertyList::integer(magnitude == maxPositive + 1
                                         ? std::numeric_limits<qint64>::min()
                                         : -static_cast<qint64>(magnitude));
    }
    return PropertyList::unsignedInteger(magnitude);
}

std::optional<double> parseReal(QStringView text)
{
    const QString s = trimmedXml(text).toString().toLower();
    if (s == u"nan") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (s == u"inf" || s == u"+inf" || s == u"infinity" || s == u"+infinity") {
        return std::numeric_limits<double>::infinity();
    }
    if (s == u"-inf" || s == u"-infinity") {
        return -std::numeric_limits<double>::infinity();
    }
    // Digits, sign, point and exponent only: QString::toDouble would also take "nan"/"inf"
    // spellings and surrounding blanks, which are handled above.
    for (const QChar c : s) {
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'.' && c != u'-' && c != u'+' &&
            c != u'e') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

// Exactly "YYYY-MM-DDTHH:MM:SSZ", the only form the system writes.
std::optional<QDateTime> parseDatePropertyListXml(QStringView text)
{
    const QStringView s = trimmedXml(text);
    static const char pattern[] = "dddd-dd-ddTdd:dd:ddZ";
    if (s.size() != 20) {
        return std::nullopt;
    }
    for (int i = 0; i < 20; ++i) {
        const char16_t c = s.at(i).unicode();
        if (pattern[i] == 'd' ? !(c >= '0' && c <= '9') : c != static_cast<char16_t>(pattern[i])) {
            return std::nullopt;
        }
    }
    const auto number = [&](int from, int len) { return s.mid(from, len).toInt(); };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!day.isValid() || !time.isValid() || day.year() < 1) {
        return std::nullopt;
    }
    return QDateTime(day, time, Qt::UTC);
}

// The bytes of a <data> element's text; nothing when it is no base64.
std::optional<QByteArray> decodeBase64(const QString &text)
{
    QByteArray base64;
    base64.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return std::nullopt;
        }
        if (!isXmlSpace(c)) {
            base64 += char(c.unicode());
        }
    }
    auto decoded = QByteArray::fromBase64Encoding(
        base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return decoded.decoded;
}

// The plain XML property lists the program and its resources are written as: the usual
// declaration, DOCTYPE and <plist version="1.0">, elements without attributes or blanks in their
// tags, UTF-8 text with the predefined entities and character references, comments. It answers
// exactly the general reader's value, or nothing as soon as it meets anything else or anything
// wrong; the general reader then decides, errors included. QXmlStreamReader builds its text
// one character at a time, which makes it the larger part of reading a document.
class PlainPlistScanner
{
public:
    explicit PlainPlistScanner(const QByteArray &xml)
        : m_p(xml.constData()), m_end(xml.constData() + xml.size())
    {
    }

    std::optional<PropertyList> scan()
    {
        if (!skip("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) {
            return std::nullopt;
        }
        skipBlanks();
        if (!skip("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">")) {
            return std::nullopt;
        }
        skipBlanks();
        if (!skip("<plist version=\"1.0\">") || !skipSpacing()) {
            return std::nullopt;
        }
        PropertyList result;
        if (!startsWith("</")) {
            if (!readValue(result, 0) || !skipSpacing()) {
                return std::nullopt;
            }
        }
        if (!skip("</plist>") || !skipSpacing() || m_p != m_end) {
            return std::nullopt;
        }
        return result;
    }

private:
    static constexpr qsizetype kInternedLength = 40;
    static constexpr qsizetype kInternedCount = 8192;

    const char *m_p;
    const char *m_end;
    // Texts read so far, by their bytes in the document (which outlives the scanner's use).
    QHash<QByteArrayView, QString> m_interned;
    // Short string values, shared like their texts: a document repeats "NO" and "0.000" in
    // every record.
    QHash<QString, PropertyList> m_stringValues;
    // Entries of the containers being read, one list per nesting level (a deque keeps them in
    // place as deeper levels are added).
    std::deque<std::vector<std::pair<QString, PropertyList>>> m_scratch;

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
    // Text bytes taken as they are: printable ASCII and the blanks but "<" and "&".
    static bool isPlain(char c)
    {
        return (c >= 0x20 && c <= 0x7e && c != '<' && c != '&') || c == '\t' || c == '\n';
    }

    bool startsWith(std::string_view s) const
    {
        return size_t(m_end - m_p) >= s.size() && std::memcmp(m_p, s.data(), s.size()) == 0;
    }

    bool skip(std::string_view s)
    {
        if (!startsWith(s)) {
            return false;
        }
        m_p += s.size();
        return true;
    }

    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p)) {
            ++m_p;
        }
    }

    // Blanks and comments.
    bool skipSpacing()
    {
        for (;;) {
            skipBlanks();
            if (!startsWith("<!--")) {
                return true;
            }
            if (!skipComment()) {
                return false;
            }
        }
    }

    bool skipComment()
    {
        for (m_p += 4; m_p < m_end; ++m_p) {
            if (*m_p == '-' && m_end - m_p >= 2 && m_p[1] == '-') {
                // "--" may only end the comment.
                if (m_end - m_p < 3 || m_p[2] != '>') {
                    return false;
                }
                m_p += 3;
                return true;
            }
            if (!isPlain(*m_p) && *m_p != '<' && *m_p != '&') {
                return false;
            }
        }
        return false;
    }

    // A start tag "<name>" or "<name/>" of a known element.
    bool readStartTag(std::string_view *name, bool *empty)
    {
        static constexpr std::string_view names[] = {"dict", "array", "key",   "string", "integer",
                                                     "real", "true",  "false", "date",   "data"};
        if (m_p >= m_end || *m_p != '<') {
            return false;
        }
        for (const std::string_view n : names) {
            if (size_t(m_end - m_p) > n.size() + 1 &&
                std::memcmp(m_p + 1, n.data(), n.size()) == 0) {
                const char *after = m_p + 1 + n.size();
                if (*after == '>') {
                    *empty = false;
                    m_p = after + 1;
                } else if (*after == '/' && after + 1 < m_end && after[1] == '>') {
                    *empty = true;
                    m_p = after + 2;
                } else {
                    continue;
                }
                *name = n;
                return true;
            }
        }
        return false;
    }

    static void appendCodePoint(QString &text, char32_t c)
    {
        if (c >= 0x10000) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    }

    // One UTF-8 sequence, shortest form only; C1 controls and what XML cannot carry are left
    // to the general reader.
    bool readUtf8(QString &text)
    {
        const auto byte = [this](qsizetype i) { return static_cast<unsigned char>(m_p[i]); };
        const unsigned char first = byte(0);
        int count = 0;
        char32_t c = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (first >= 0xc2 && first <= 0xdf) {
            count = 1;
            c = first & 0x1f;
        } else if (first >= 0xe0 && first <= 0xef) {
            count = 2;
            c = first & 0x0f;
            low = first == 0xe0 ? 0xa0 : 0x80;
            high = first == 0xed ? 0x9f : 0xbf;
        } else if (first >= 0xf0 && first <= 0xf4) {
            count = 3;
            c = first & 0x07;
            low = first == 0xf0 ? 0x90 : 0x80;
            high = first == 0xf4 ? 0x8f : 0xbf;
        } else {
            return false;
        }
        if (m_end - m_p <= count) {
            return false;
        }
        for (int i = 1; i <= count; ++i) {
            const unsigned char b = byte(i);
            if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xbf)) {
                return false;
            }
            c = (c << 6) | (b & 0x3f);
        }
        if (c < 0xa0 || !isXmlChar(c)) {
            return false;
        }
        appendCodePoint(text, c);
        m_p += count + 1;
        return true;
    }

    bool readEntity(QString &text)
    {
        static constexpr std::pair<std::string_view, char> named[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto &[entity, c] : named) {
            if (skip(entity)) {
                text += QLatin1Char(c);
                return true;
            }
        }
        if (!skip("&#")) {
            return false;
        }
        const bool hex = skip("x");
        char32_t c = 0;
        int digits = 0;
        for (; m_p < m_end && *m_p != ';'; ++m_p, ++digits) {
            const char d = *m_p;
            int value = -1;
            if (d >= '0' && d <= '9') {
                value = d - '0';
            } else if (hex && d >= 'a' && d <= 'f') {
                value = d - 'a' + 10;
            } else if (hex && d >= 'A' && d <= 'F') {
                value = d - 'A' + 10;
            }
            if (value < 0 || digits >= 6) {
                return false;
            }
            c = c * (hex ? 16 : 10) + char32_t(value);
        }
        if (digits == 0 || m_p >= m_end || !isXmlChar(c) || (c >= 0x7f && c < 0xa0)) {
            return false;
        }
        ++m_p;
        appendCodePoint(text, c);
        return true;
    }

    // The text of the element `name` up to its end tag; comments are skipped.
    bool readText(std::string_view name, QString &text)
    {
        // Keys and short values repeat throughout a document: one shared copy of each plain one.
        const char *run = m_p;
        while (m_p < m_end && *m_p != '<' && isPlain(*m_p) && *m_p != '>') {
            ++m_p;
        }
        const qsizetype length = m_p - run;
        if (length <= kInternedLength && text.isEmpty() && startsWith("</") &&
            size_t(m_end - m_p) >= name.size() + 3 &&
            std::memcmp(m_p + 2, name.data(), name.size()) == 0 && m_p[2 + name.size()] == '>') {
            const QByteArrayView bytes(run, length);
            auto it = m_interned.constFind(bytes);
            if (it == m_interned.constEnd() && m_interned.size() < kInternedCount) {
                it = m_interned.insert(bytes, QString::fromLatin1(bytes));
            }
            text = it != m_interned.constEnd() ? *it : QString::fromLatin1(bytes);
            m_p += name.size() + 3;
            return true;
        }
        m_p = run;
        for (;;) {
            const char *run = m_p;
            while (m_p < m_end && isPlain(*m_p)) {
                if (*m_p == '>' && m_p - run >= 2 && m_p[-1] == ']' && m_p[-2] == ']') {
                    return false; // "]]>" is not allowed in text
                }
                ++m_p;
            }
            if (m_p > run) {
                text += QLatin1StringView(run, m_p - run);
            }
            if (m_p >= m_end) {
                return false;
            }
            if (*m_p == '&') {
                if (!readEntity(text)) {
                    return false;
                }
            } else if (static_cast<unsigned char>(*m_p) >= 0x80) {
                if (!readUtf8(text)) {
                    return false;
                }
            } else if (startsWith("<!--")) {
                if (!skipComment()) {
                    return false;
                }
            } else if (startsWith("</") && size_t(m_end - m_p) >= name.size() + 3 &&
                       std::memcmp(m_p + 2, name.data(), name.size()) == 0 &&
                       m_p[2 + name.size()] == '>') {
                m_p += name.size() + 3;
                return true;
            } else {
                return false; // "\r", controls, child elements, instructions
            }
        }
    }

    // A <data> text of base64 characters and blanks only, up to its end tag, decoded straight
    // from the document's bytes. False (nothing read) for anything else, which the text reader
    // then takes.
    bool readPlainData(PropertyList &out)
    {
        static constexpr std::string_view endTag = "</data>";
        const char *p = m_p;
        qsizetype digits = 0;
        for (; p < m_end; ++p) {
            const char c = *p;
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '+' || c == '/' || c == '=') {
                ++digits;
            } else if (!isBlank(c)) {
                break;
            }
        }
        if (size_t(m_end - p) < endTag.size() || std::memcmp(p, endTag.data(), endTag.size()) != 0) {
            return false;
        }
        QByteArray base64(digits, Qt::Uninitialized);
        char *to = base64.data();
        for (const char *q = m_p; q < p; ++q) {
            if (!isBlank(*q)) {
                *to++ = *q;
            }
        }
        auto decoded = QByteArray::fromBase64Encoding(
            base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return false;
        }
        out = PropertyList::data(decoded.decoded);
        m_p = p + endTag.size();
        return true;
    }

    PropertyList stringValue(const QString &text)
    {
        if (text.size() > kInternedLength) {
            return PropertyList::string(text);
        }
        auto it = m_stringValues.constFind(text);
        if (it == m_stringValues.constEnd()) {
            if (m_stringValues.size() >= kInternedCount) {
                return PropertyList::string(text);
            }
            it = m_stringValues.insert(text, PropertyList::string(text));
        }
        return *it;
    }

    // The end tag "</name>" after blanks and comments.
    bool readEndTag(std::string_view name)
    {
        if (!skipSpacing() || !skip("</") || !skip(name) || !skip(">")) {
            return false;
        }
        return true;
    }

    bool readValue(PropertyList &out, int depth)
    {
        std::string_view name;
        bool empty = false;
        if (!readStartTag(&name, &empty)) {
            return false;
        }
        if (name == "dict" || name == "array") {
            if (depth >= PropertyListData::MaxDepth) {
                return false;
            }
            const bool dict = name == "dict";
            out = dict ? PropertyList::dictionary() : PropertyList::array();
            if (empty) {
                return true;
            }
            // The entries gather in this level's scratch list, reused from container to
            // container, and go into the value at once: its lists are allocated once at their
            // size instead of growing entry by entry.
            while (m_scratch.size() <= size_t(depth)) {
                m_scratch.emplace_back();
            }
            std::vector<std::pair<QString, PropertyList>> &entries = m_scratch[depth];
            entries.clear();
            for (;;) {
                if (!skipSpacing()) {
                    return false;
                }
                if (startsWith("</")) {
                    if (!readEndTag(name)) {
                        return false;
                    }
                    break;
                }
                QString key;
                if (dict) {
                    std::string_view keyName;
                    bool emptyKey = false;
                    if (!readStartTag(&keyName, &emptyKey) || keyName != "key" ||
                        (!emptyKey && !readText(keyName, key)) || !skipSpacing() ||
                        startsWith("</")) {
                        return false;
                    }
                }
                PropertyList value;
                if (!readValue(value, depth + 1)) {
                    return false;
                }
                entries.emplace_back(std::move(key), std::move(value));
            }
            PropertyListData &node = PropertyListData::edit(out);
            node.values.reserve(qsizetype(entries.size()));
            if (dict) {
                node.keys.reserve(qsizetype(entries.size()));
                for (auto &[key, value] : entries) {
                    out.insert(key, value); // a repeated key keeps its place, takes the value
                }
            } else {
                for (auto &entry : entries) {
                    node.values.append(std::move(entry.second));
                }
            }
            entries.clear();
            return true;
        }
        if (name == "data" && !empty && readPlainData(out)) {
            return true;
        }
        if (name == "true" || name == "false") {
            if (!empty) {
                return false;
            }
            out = PropertyList::boolean(name == "true");
            return true;
        }
        if (name == "key") {
            return false;
        }
        QString text;
        if (!empty && !readText(name, text)) {
            return false;
        }
        if (name == "string") {
            out = stringValue(text);
        } else if (name == "integer") {
            const std::optional<PropertyList> v = parseInteger(text);
            if (!v) {
                return false;
            }
            out = *v;
        } else if (name == "real") {
            const std::optional<double> v = parseReal(text);
            if (!v) {
                return false;
            }
            out = PropertyList::real(*v);
        } else if (name == "date") {
            const std::optional<QDateTime> v = parseDatePropertyListXml(text);
            if (!v) {
                return false;
            }
            out = PropertyList::date(*v);
        } else {
            const std::optional<QByteArray> v = decodeBase64(text);
            if (!v) {
                return false;
            }
            out = PropertyList::data(*v);
        }
        return true;
    }
};

class XmlReader
{
public:
    explicit XmlReader(const QByteArray &xml) : r(xml), bytes(xml) {}

    std::optional<PropertyList> read(QString *error)
    {
        PropertyList result;
        if (!readDocument(result)) {
            if (error) {
                // The parser decodes ahead of where it reads: a byte that is not UTF-8 is told
                // where it stands, not where decoding began.
                const std::optional<QPair<qint64, qint64>> bad =
                    r.error() == QXmlStreamReader::NotWellFormedError ? badUtf8Position()
                                                                      : std::nullopt;
                *error = bad ? QStringLiteral("XML property list, line %1, column %2: %3")
                                   .arg(bad->first)
                                   .arg(bad->second)
                                   .arg(r.errorString())
                             : failure;
            }
            return std::nullopt;
        }
        return result;
    }

private:
    QXmlStreamReader r;
    QByteArray bytes;
    QString failure;

    // Line and column (both from 1, columns counted in characters) of the first byte that does
    // not belong to a UTF-8 sequence, when the document is UTF-8; none otherwise.
    std::optional<QPair<qint64, qint64>> badUtf8Position() const
    {
        const QByteArray head = bytes.left(128).toLower();
        const qsizetype declared = head.indexOf("encoding=");
        if (bytes.startsWith("\xfe\xff") || bytes.startsWith("\xff\xfe") ||
            (declared >= 0 && head.indexOf("utf-8", declared) != declared + 10)) {
            return std::nullopt;
        }
        qint64 line = 1;
        qint64 column = 1;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const qsizetype size = bytes.size();
        for (qsizetype i = 0; i < size;) {
            const unsigned char c = p[i];
            int length = 0;
            if (c < 0x80) {
                length = 1;
            } else if (c >= 0xc2 && c <= 0xdf) {
                length = 2;
            } else if (c >= 0xe0 && c <= 0xef) {
                length = 3;
            } else if (c >= 0xf0 && c <= 0xf4) {
                length = 4;
            }
            bool ok = length > 0 && i + length <= size;
            for (int k = 1; ok && k < length; ++k) {
                ok = (p[i + k] & 0xc0) == 0x80;
            }
            // Overlong forms, surrogates and code points beyond U+10FFFF.
            if (ok && length == 3) {
                ok = !(c == 0xe0 && p[i + 1] < 0xa0) && !(c == 0xed && p[i + 1] > 0x9f);
            } else if (ok && length == 4) {
                ok = !(c == 0xf0 && p[i + 1] < 0x90) && !(c == 0xf4 && p[i + 1] > 0x8f);
            }
            if (!ok) {
                return QPair<qint64, qint64>{line, column};
            }
            if (c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
            i += length;
        }
        return std::nullopt;
    }

    bool fail(const QString &message)
    {
        if (failure.isEmpty()) {
            failure = QStringLiteral("XML property list, line %1, column %2: %3")
                          .arg(r.lineNumber())
                          .arg(r.columnNumber())
                          .arg(message);
        }
        return false;
    }

    bool failParser()
    {
        return fail(r.errorString().isEmpty() ? QStringLiteral("malformed XML") : r.errorString());
    }

    bool checkDoctype()
    {
        if (r.dtdName() != u"plist") {
            return fail(QStringLiteral("unexpected DOCTYPE %1").arg(r.dtdName()));
        }
        if (!r.entityDeclarations().isEmpty() || !r.notationDeclarations().isEmpty()) {
            return fail(QStringLiteral("DOCTYPE declarations are not allowed"));
        }
        // An internal subset is the only place a "[" may appear outside the quoted identifiers.
        const QStringView doctype = r.text();
        QChar quote;
        for (const QChar c : doctype) {
            if (!quote.isNull()) {
                if (c == quote) {
                    quote = QChar();
                }
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'[') {
                return fail(QStringLiteral("DOCTYPE declarations are not allowed"));
            }
        }
        return true;
    }

    // Moves to the next element start or end inside a container, skipping blanks, comments and
    // processing instructions; anything else is an error.
    bool nextElementToken()
    {
        for (;;) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!r.isWhitespace()) {
                    return fail(QStringLiteral("unexpected text \"%1\"")
                                    .arg(trimmedXml(r.text()).left(40)));
                }
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            case QXmlStreamReader::EntityReference:
                return fail(QStringLiteral("entity reference &%1; is not allowed").arg(r.name()));
            case QXmlStreamReader::Invalid:
                return failParser();
            default:
                return fail(QStringLiteral("unexpected content"));
            }
        }
    }

    // Reads the text of the current element up to its end; child elements are an error.
    bool readText(QString &text)
    {
        const QString element = r.qualifiedName().toString();
        for (;;) {
            switch (r.readNext()) {
            case QXmlStreamReader::Characters:
                text += r.text();
                break;
            case QXmlStreamReader::EndElement:
                return checkCharacters(text);
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            case QXmlStreamReader::StartElement:
                return fail(QStringLiteral("unexpected element <%1> inside <%2>")
                                .arg(r.qualifiedName(), element));
            case QXmlStreamReader::EntityReference:
                return fail(QStringLiteral("entity reference &%1; is not allowed").arg(r.name()));
            case QXmlStreamReader::Invalid:
                return failParser();
            default:
                return fail(QStringLiteral("unexpected content inside <%1>").arg(element));
            }
        }
    }

    // QXmlStreamReader lets some characters XML forbids through (decoded from encodings such
    // as UTF-7, for one); a document holding them is not well-formed.
    bool checkCharacters(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            }
            if (!isXmlChar(c)) {
                return fail(QStringLiteral("character U+%1 is not allowed in XML")
                                .arg(quint32(c), 4, 16, QLatin1Char('0')));
            }
        }
        return true;
    }

    bool readEmpty()
    {
        QString text;
        if (!readText(text)) {
            return false;
        }
        return trimmedXml(text).isEmpty() ? true : fail(QStringLiteral("unexpected text"));
    }

    // The reader stands on the value's start element; on success it stands on its end element.
    bool readValue(PropertyList &out, int depth)
    {
        const QString name = r.qualifiedName().toString();
        QString text;
        if (name == u"dict" || name == u"array") {
            if (depth >= PropertyListData::MaxDepth) {
                return fail(QStringLiteral("containers nested too deeply"));
            }
            return name == u"dict" ? readDict(out, depth) : readArray(out, depth);
        }
        if (name == u"true" || name == u"false") {
            if (!readEmpty()) {
                return false;
            }
            out = PropertyList::boolean(name == u"true");
            return true;
        }
        if (name != u"string" && name != u"integer" && name != u"real" && name != u"date" &&
            name != u"data") {
            return fail(QStringLiteral("unexpected element <%1>").arg(name));
        }
        if (!readText(text)) {
            return false;
        }
        if (name == u"string") {
            out = PropertyList::string(text);
        } else if (name == u"integer") {
            const auto v = parseInteger(text);
            if (!v) {
                return fail(QStringLiteral("invalid or out-of-range integer \"%1\"")
                                .arg(trimmedXml(text).left(40)));
            }
            out = *v;
        } else if (name == u"real") {
            const auto v = parseReal(text);
            if (!v) {
                return fail(QStringLiteral("invalid real \"%1\"").arg(trimmedXml(text).left(40)));
            }
            out = PropertyList::real(*v);
        } else if (name == u"date") {
            const auto v = parseDatePropertyListXml(text);
            if (!v) {
                return fail(QStringLiteral("invalid date \"%1\"").arg(trimmedXml(text).left(40)));
            }
            out = PropertyList::date(*v);
        } else {
            const std::optional<QByteArray> decoded = decodeBase64(text);
            if (!decoded) {
                return fail(QStringLiteral("invalid base64 data"));
            }
            out = PropertyList::data(*decoded);
        }
        return true;
    }

    bool readArray(PropertyList &out, int depth)
    {
        out = PropertyList::array();
        for (;;) {
            if (!nextElementToken()) {
                return false;
            }
            if (r.isEndElement()) {
                return true;
            }
            PropertyList item;
            if (!readValue(item, depth + 1)) {
                return false;
            }
            out.append(item);
        }
    }

    bool readDict(PropertyList &out, int depth)
    {
        out = PropertyList::dictionary();
        for (;;) {
            if (!nextElementToken()) {
                return false;
            }
            if (r.isEndElement()) {
                return true;
            }
            if (r.qualifiedName() != u"key") {
                return fail(QStringLiteral("expected <key>, found <%1>").arg(r.qualifiedName()));
            }
            QString key;
            if (!readText(key) || !nextElementToken()) {
                return false;
            }
            if (r.isEndElement()) {
                return fail(QStringLiteral("key \"%1\" has no value").arg(key.left(40)));
            }
            PropertyList value;
            if (!readValue(value, depth + 1)) {
                return false;
            }
            out.insert(key, value);
        }
    }

    bool readDocument(PropertyList &result)
    {
        // Prolog: declaration, DOCTYPE, comments, processing instructions, blanks.
        for (bool root = false; !root;) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            case QXmlStreamReader::Characters:
                if (!r.isWhitespace()) {
                    return fail(QStringLiteral("unexpected text"));
                }
                break;
            case QXmlStreamReader::DTD:
                if (!checkDoctype()) {
                    return false;
                }
                break;
            case QXmlStreamReader::StartElement:
                root = true;
                break;
            case QXmlStreamReader::Invalid:
                return failParser();
            default:
                return fail(QStringLiteral("no property list found"));
            }
        }
        if (r.qualifiedName() != u"plist") {
            return fail(
                QStringLiteral("the root element is <%1>, not <plist>").arg(r.qualifiedName()));
        }
        if (!nextElementToken()) {
            return false;
        }
        if (r.isStartElement()) {
            if (!readValue(result, 0) || !nextElementToken()) {
                return false;
            }
            if (!r.isEndElement()) {
                return fail(QStringLiteral("<plist> holds more than one value"));
            }
        }
        // Whatever follows the root must still be well-formed.
        for (;;) {
            switch (r.readNext()) {
            case QXmlStreamReader::EndDocument:
                return true;
            case QXmlStreamReader::Invalid:
                return failParser();
            default:
                break;
            }
        }
    }
};

} // namespace

QByteArray PropertyList::toXml() const
{
    XmlOut sink;
    sink.out = XmlHeader;
    lw::writeXml(sink, *d, 0);
    sink.out += "</plist>\n";
    return std::move(sink.out);
}

bool PropertyList::writeXml(const XmlSink &to) const
{
    XmlOut sink;
    sink.sink = &to;
    sink.out.reserve(XmlOut::Chunk + (64 << 10));
    sink.out.append(XmlHeader);
    lw::writeXml(sink, *d, 0);
    sink.out += "</plist>\n";
    sink.flush();
    return !sink.failed;
}

std::optional<PropertyList> PropertyList::fromXml(const QByteArray &xml, QString *error)
{
    if (std::optional<PropertyList> plain = PlainPlistScanner(xml).scan()) {
        return plain;
    }
    return XmlReader(xml).read(error);
}

std::optional<PropertyList> PropertyListXml::readGeneral(const QByteArray &xml, QString *error)
{
    return XmlReader(xml).read(error);
}

} // namespace lw
