#include "CADelimitedText.h"

#include "TextEncoding.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QtDebug>

#include <algorithm>
#include <type_traits>
#include <limits>

namespace lw {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kLineFeed = u'\n';

// Cuts `text` at every `cut` character outside quotes and hands each piece to `take`, as if
// `terminator` had been appended to the text: the piece after the last cut always follows (the
// rest of the text when a quote is left open). With `skipLineFeed`, a line feed right after a
// cut is passed over, and a cut at the very end whose terminator starts with a line feed takes
// that terminator with it.
template <typename Take>
void cutOutsideQuotes(QStringView text, QChar cut, QChar terminator, bool skipLineFeed, Take take)
{
    const qsizetype n = text.size();
    bool inQuotes = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == kQuote) {
            inQuotes = !inQuotes;
            continue;
        }
        // Lines end at a line feed, a carriage return or both, mixed in one file as they come.
        const bool cuts = skipLineFeed ? (c == kLineFeed || c == u'\r') : c == cut;
        if (inQuotes || !cuts) {
            continue;
        }
        take(text.sliced(start, i - start));
        if (skipLineFeed) {
            if (c == u'\r' && i + 1 < n && text[i + 1] == kLineFeed) {
                ++i;
            } else if (i + 1 == n && terminator == kLineFeed) {
                return;
            }
        }
        start = i + 1;
    }
    take(text.sliced(start));
}

// The text cut to the longest field kept (never between the halves of a surrogate pair).
QString limited(QStringView field, qsizetype *cut)
{
    if (field.size() > CADelimitedText::kMaxFieldLength) {
        qsizetype n = CADelimitedText::kMaxFieldLength;
        if (field[n - 1].isHighSurrogate()) {
            --n;
        }
        field = field.first(n);
        ++*cut;
    }
    return field.toString();
}

// The field as stored: a quoted field loses its wrapping quotes, so "" is an empty field.
QString kept(QStringView field, qsizetype *cut)
{
    if (field.size() >= 2 && field.front() == kQuote && field.back() == kQuote) {
        field = field.sliced(1, field.size() - 2);
    }
    return limited(field, cut);
}

void splitFields(QStringView line, const QString &delimiter, QStringList &fields, qsizetype *cut)
{
    if (delimiter.isEmpty()) {
        fields.append(limited(line, cut));
        return;
    }
    const QChar d = delimiter.front();
    cutOutsideQuotes(line, d, d, false,
                     [&fields, cut](QStringView field) { fields.append(kept(field, cut)); });
}

// The same over bytes, for 8-bit and UTF-8 text: quotes and line ends are ASCII and never part
// of a longer UTF-8 sequence.
template <typename Take>
void cutBytesOutsideQuotes(QByteArrayView text, Take take)
{
    const qsizetype n = text.size();
    bool inQuotes = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        // Any line end cuts: files mix line feeds, carriage returns and both.
        if (inQuotes || (c != '\n' && c != '\r')) {
            continue;
        }
        // A taker answering false stops the cutting.
        if constexpr (std::is_same_v<decltype(take(text)), bool>) {
            if (!take(text.sliced(start, i - start))) {
                return;
            }
        } else {
            take(text.sliced(start, i - start));
        }
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            ++i;
        } else if (i + 1 == n) {
            return;
        }
        start = i + 1;
    }
    take(text.sliced(start));
}

// Cuts one line of 8-bit or UTF-8 bytes at the delimiter byte outside quotes (with `wholeLine`
// not at all) and hands each field to take(field, unwrap, holdsLineEnd). Answers the number of
// line ends inside the line, CR LF counted once: only quoted fields hold them.
template <typename Take>
qsizetype cutFieldBytes(QByteArrayView line, char delimiter, bool wholeLine, Take take)
{
    // A row without quotes, as most are, holds no line end either (lines are cut at every one
    // outside quotes): its fields lie between the delimiters.
    if (!line.contains('"')) {
        qsizetype start = 0;
        for (qsizetype at = 0; !wholeLine && (at = line.indexOf(delimiter, start)) >= 0;
             start = at + 1) {
            take(line.sliced(start, at - start), true, false);
        }
        take(line.sliced(start), !wholeLine, false);
        return 0;
    }
    const qsizetype n = line.size();
    bool inQuotes = false;
    bool breaks = false;
    qsizetype lineEnds = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '\n' || c == '\r') {
            breaks = true;
            lineEnds += c == '\r' || i == 0 || line[i - 1] != '\r';
        } else if (c == delimiter && !inQuotes && !wholeLine) {
            take(line.sliced(start, i - start), true, breaks);
            breaks = false;
            start = i + 1;
        }
    }
    take(line.sliced(start), !wholeLine, breaks);
    return lineEnds;
}

// A field cut from the bytes as stored: unwrapped when asked, decoded, cut to the longest kept.
QString fieldOfBytes(QByteArrayView field, bool unwrap, bool latin1, qsizetype *cut)
{
    if (unwrap && field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.sliced(1, field.size() - 2);
    }
    QString text = latin1 ? QString::fromLatin1(field) : QString::fromUtf8(field);
    if (text.size() > CADelimitedText::kMaxFieldLength) {
        text = limited(text, cut);
    }
    return text;
}

// The candidate whose first character comes first outside quotes; list order breaks ties.
std::optional<QString> firstCandidate(QStringView text, const QStringList &candidates)
{
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == kQuote) {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes) {
            continue;
        }
        for (const QString &candidate : candidates) {
            if (!candidate.isEmpty() && candidate.front() == c) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

bool containsWord(const QString &text, const char *word)
{
    return text.contains(QLatin1String(word));
}

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&text](const char *w) { return containsWord(text, w); });
}

bool isAddressLike(const QString &column)
{
    return containsAny(column, {"street", "city", "state", "zip", "postal", "code", "country",
                                "address", "url", "mail", "web"});
}

// The text without the end-of-file mark (Ctrl-Z) that old programs put after the last line.
QByteArrayView withoutEndMark(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && bytes.back() == '\x1a') {
        bytes.chop(1);
    }
    return bytes;
}

QStringView withoutEndMark(QStringView text)
{
    while (!text.isEmpty() && text.back() == u'\x1a') {
        text.chop(1);
    }
    return text;
}

// Fields that are not empty when the line is cut at the delimiter.
qsizetype valuesOf(QStringView line, QChar delimiter)
{
    qsizetype values = 0;
    cutOutsideQuotes(line, delimiter, delimiter, false, [&values](QStringView field) {
        const QStringView value = field.trimmed();
        if (!value.isEmpty() && value != u"\"\"") {
            ++values;
        }
    });
    return values;
}

} // namespace

CADelimitedText::CADelimitedText(const QByteArray &data) : m_data(data)
{
    m_encoding = detectEncoding(data);
    if (!reloadData() && data.size() <= kMaxDataSize && m_encoding == TextEncoding::UTF8) {
        m_encoding = TextEncoding::ISOLatin1;
        reloadData();
    }
}

CADelimitedText::CADelimitedText(const QList<QStringList> &records, bool hasHeader)
    : m_delimiter(QString(kLineFeed)), m_lineField(records), m_hasHeader(hasHeader)
{
    for (const QStringList &record : records) {
        for (const QString &field : record) {
            raiseParagraphs(field);
        }
    }
}

void CADelimitedText::setEncoding(quint32 encoding)
{
    m_encoding = encoding;
    reloadData();
}

void CADelimitedText::setDelimiter(const std::optional<QString> &delimiter)
{
    if (m_delimiter == delimiter) {
        return;
    }
    m_delimiter = delimiter;
    reloadData();
    parseHeader();
}

std::optional<QString> CADelimitedText::dataForLine(qsizetype line, qsizetype field) const
{
    const qsizetype index = line + (m_hasHeader ? 1 : 0);
    if (line < 0 || index >= m_lineField.size() || field < 0 ||
        field >= m_lineField[index].size()) {
        return std::nullopt;
    }
    return m_lineField[index][field];
}

std::optional<QString> CADelimitedText::headerForField(qsizetype field) const
{
    if (!m_hasHeader || m_lineField.isEmpty() || field < 0 || field >= m_lineField[0].size()) {
        return std::nullopt;
    }
    return m_lineField[0][field];
}

QList<QStringList> CADelimitedText::personData() const
{
    if (m_hasHeader && !m_lineField.isEmpty()) {
        return m_lineField.mid(1);
    }
    return m_lineField;
}

qsizetype CADelimitedText::fieldsCount() const
{
    qsizetype count = 0;
    for (const QStringList &record : m_lineField) {
        count = std::max(count, record.size());
    }
    return count;
}

qsizetype CADelimitedText::recordsCount() const
{
    const qsizetype count = m_lineField.size();
    return m_hasHeader && count >= 1 ? count - 1 : count;
}

quint32 CADelimitedText::detectEncoding(const QByteArray &data)
{
    if (const quint32 marked = TextEncoding::encodingFromByteOrderMark(data)) {
        return marked;
    }
    // UTF-16 without a mark ("Unicode text" of some spreadsheets): ASCII characters leave
    // every other byte zero.
    const qsizetype n = std::min<qsizetype>(data.size() & ~qsizetype(1), 512);
    if (n >= 4) {
        qsizetype evenZeros = 0;
        qsizetype oddZeros = 0;
        for (qsizetype i = 0; i < n; i += 2) {
            evenZeros += data.at(i) == 0;
            oddZeros += data.at(i + 1) == 0;
        }
        if (oddZeros > n / 4 && evenZeros == 0) {
            return TextEncoding::UTF16LittleEndian;
        }
        if (evenZeros > n / 4 && oddZeros == 0) {
            return TextEncoding::UTF16BigEndian;
        }
    }
    return TextEncoding::UTF8;
}

bool CADelimitedText::decodeData(const QByteArray &data, quint32 encoding, QString *text)
{
    int markLength = 0;
    const quint32 marked = TextEncoding::encodingFromByteOrderMark(data, &markLength);
    const QByteArray bytes = marked == encoding ? data.sliced(markLength) : data;
    bool ok = true;
    if (encoding == TextEncoding::UTF8) {
        // Qt's own decoder: the same verdict on valid UTF-8, several times faster.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *text = utf8(bytes);
        ok = !utf8.hasError();
    } else if (encoding == TextEncoding::ISOLatin1) {
        *text = QString::fromLatin1(bytes);
    } else {
        *text = TextEncoding::decode(bytes, encoding, &ok);
    }
    if (ok && text->startsWith(QChar(0xFEFF))) {
        text->remove(0, 1);
    }
    return ok;
}

QList<QStringView> CADelimitedText::linesOf(QStringView text)
{
    const QString lineEnd = determineLineEndDelimiter(text, lineEndCandidates());
    QList<QStringView> lines;
    cutOutsideQuotes(text, lineEnd.front(), lineEnd.front(), true, [&lines](QStringView line) {
        if (!line.isEmpty()) {
            lines.append(line);
        }
    });
    return lines;
}

QString CADelimitedText::detectDelimiter(const QList<QStringView> &lines)
{
    const QStringList candidates = delimiterCandidates();
    if (lines.isEmpty()) {
        return {};
    }
    // A line that holds two values at least tells the delimiter; a title above the table
    // ("My address list", "Name list;", "Contacts;;;") holds one at most.
    const std::optional<QString> first = firstCandidate(lines.first(), candidates);
    if (first && valuesOf(lines.first(), first->front()) >= 2) {
        return *first;
    }
    // A one-column table keeps its single column, unless a header of the usual kind follows
    // (a title such as "My address list" reads like a one-column header).
    const bool oneColumnHeader =
        !first && !registryForHeader({lines.first().toString()}).isEmpty();
    for (qsizetype i = 1; i < lines.size() && i <= kMaxTitleLines; ++i) {
        const auto found = firstCandidate(lines.at(i), candidates);
        if (!found || valuesOf(lines.at(i), found->front()) < 2) {
            continue;
        }
        if (!oneColumnHeader) {
            return *found;
        }
        QStringList fields;
        qsizetype cut = 0;
        splitFields(lines.at(i), *found, fields, &cut);
        if (registryForHeader(fields).size() >= 2) {
            return *found;
        }
        break;
    }
    return first.value_or(QStringLiteral(""));
}

bool CADelimitedText::hasText(const QStringList &record)
{
    return std::any_of(record.cbegin(), record.cend(),
                       [](const QString &field) { return !field.isEmpty(); });
}

qsizetype CADelimitedText::headerIndex(const QList<QStringList> &head, QMap<QString, int> *registry)
{
    if (head.isEmpty()) {
        return -1;
    }
    const auto isTitle = [](const QStringList &record) {
        return std::count_if(record.cbegin(), record.cend(), [](const QString &field) {
                   return !field.trimmed().isEmpty();
               }) <= 1;
    };
    *registry = registryForHeader(head.first());
    // A title naming a known word ("My address list") is no one-column header when a header
    // of two known columns follows it.
    const bool titleAboveHeader = head.size() > 1 && isTitle(head.first()) &&
                                  head.first().size() < head.at(1).size() &&
                                  registryForHeader(head.at(1)).size() >= 2;
    if (!registry->isEmpty() && !titleAboveHeader) {
        return 0;
    }
    // Below title lines a header must name two known columns at least, so that a row of data
    // mentioning a street is not taken for one.
    for (qsizetype i = 0; i < kMaxTitleLines && i + 1 < head.size() && isTitle(head.at(i)); ++i) {
        QMap<QString, int> below = registryForHeader(head.at(i + 1));
        if (below.size() >= 2) {
            *registry = std::move(below);
            return i + 1;
        }
    }
    registry->clear();
    return -1;
}

CADelimitedText::Records CADelimitedText::readRecords(const QByteArray &data,
                                                      const RecordTake &take)
{
    Records read;
    if (data.size() > kMaxDataSize) {
        return read;
    }
    // UTF-8 and ISO Latin 1 are split as bytes and decoded field by field; other encodings are
    // made UTF-8 first.
    QByteArrayView bytes = data;
    QByteArray converted;
    bool latin1 = false;
    const quint32 encoding = detectEncoding(data);
    if (encoding == TextEncoding::UTF8) {
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes = bytes.sliced(3);
        }
        latin1 = !bytes.isValidUtf8();
    } else {
        QString text;
        if (decodeData(data, encoding, &text)) {
            converted = text.toUtf8();
            text.clear();
            bytes = converted;
        } else {
            latin1 = true;
        }
    }
    read.decoded = true;
    bytes = withoutEndMark(bytes);

    QList<QString> head; // the first lines, until the header is known
    QList<qsizetype> headLines; // their line numbers in the file
    QString delimiter;
    char delimiterByte = '\0';
    qsizetype header = -2; // -2: not looked for yet; -1: none
    QStringList fields;
    qsizetype lineNumber = 0; // of the line being cut, from 1
    qsizetype nextLine = 1;
    const auto settle = [&] {
        QList<QStringView> views(head.cbegin(), head.cend());
        delimiter = detectDelimiter(views);
        delimiterByte = delimiter.isEmpty() ? '\0' : char(delimiter.front().unicode());
        QList<QStringList> records;
        QList<qsizetype> recordLines;
        for (qsizetype h = 0; h < head.size(); ++h) {
            QStringList split;
            splitFields(head[h], delimiter, split, &read.cutFields);
            if (hasText(split)) {
                records.append(std::move(split));
                recordLines.append(headLines[h]);
            }
        }
        head.clear();
        read.count = records.size();
        if (!records.isEmpty()) {
            read.firstLine = records.first();
        }
        header = headerIndex(records, &read.registry);
        if (header >= 0) {
            read.header = records[header];
        }
        for (qsizetype i = header + 1; header >= 0 && i < records.size(); ++i) {
            take(records[i], recordLines[i], std::as_const(read.registry));
        }
    };
    cutBytesOutsideQuotes(bytes, [&](QByteArrayView raw) {
        // Without a header no record is handed over: the rest is not read.
        if (header == -1) {
            return false;
        }
        lineNumber = nextLine;
        if (header == -2) {
            // A quoted field may hold line ends: the next line's number counts them.
            nextLine += 1 + raw.count('\n') + raw.count('\r') - raw.count("\r\n");
            if (!raw.isEmpty()) {
                head.append(latin1 ? QString::fromLatin1(raw) : QString::fromUtf8(raw));
                headLines.append(lineNumber);
                if (head.size() > kMaxTitleLines) {
                    settle();
                }
            }
            return true;
        }
        // Below the head the fields are cut from the bytes and decoded one by one: no decoded
        // copy of the line. The detected delimiters are ASCII, never part of a UTF-8 sequence.
        fields.clear();
        nextLine += 1 + cutFieldBytes(raw, delimiterByte, delimiter.isEmpty(),
                                      [&](QByteArrayView field, bool unwrap, bool) {
                                          fields.append(fieldOfBytes(field, unwrap, latin1,
                                                                     &read.cutFields));
                                      });
        if (hasText(fields)) {
            ++read.count;
            take(fields, lineNumber, std::as_const(read.registry));
        }
        return true;
    });
    if (header == -2) {
        settle();
    }
    return read;
}

bool CADelimitedText::reloadData()
{
    if (!m_data || m_encoding == 0) {
        return false;
    }
    m_lineField.clear();
    m_registry.clear();
    m_hasHeader = false;
    m_cutFields = 0;
    if (m_data->size() > kMaxDataSize) {
        qWarning("Delimited text of %lld bytes is above the limit of %lld bytes; not read",
                 static_cast<long long>(m_data->size()), static_cast<long long>(kMaxDataSize));
        return false;
    }
    if (const std::optional<bool> read = readBytes()) {
        if (!*read) {
            return false;
        }
        parseHeader();
        return true;
    }
    QString text;
    if (!decodeData(*m_data, m_encoding, &text)) {
        return false;
    }

    const QList<QStringView> lines = linesOf(withoutEndMark(QStringView(text)));
    if (!m_delimiter) {
        m_delimiter = detectDelimiter(lines);
    }
    m_lineField.reserve(lines.size());
    for (const QStringView line : lines) {
        QStringList fields;
        // Lines of a table have the same number of fields, mostly.
        fields.reserve(m_lineField.isEmpty() ? 8 : m_lineField.last().size());
        splitFields(line, *m_delimiter, fields, &m_cutFields);
        if (!hasText(fields)) {
            continue;
        }
        for (const QString &field : std::as_const(fields)) {
            raiseParagraphs(field);
        }
        m_lineField.append(std::move(fields));
    }

    parseHeader();
    return true;
}

std::optional<bool> CADelimitedText::readBytes()
{
    // UTF-8 and ISO Latin 1 are split as bytes and each field decoded alone: no decoded copy
    // of the whole text, no list of its lines. Quotes, line ends and ASCII delimiters are never
    // part of a longer UTF-8 sequence.
    const bool latin1 = m_encoding == TextEncoding::ISOLatin1;
    if (!latin1 && m_encoding != TextEncoding::UTF8) {
        return std::nullopt;
    }
    // Delimiters the bytes cannot be cut at alone: non-ASCII ones and line ends.
    const auto byteDelimiter = [](const QString &delimiter) {
        const char16_t c = delimiter.isEmpty() ? u',' : delimiter.front().unicode();
        return c < 0x80 && c != u'\n' && c != u'\r';
    };
    if (m_delimiter && !byteDelimiter(*m_delimiter)) {
        return std::nullopt;
    }
    QByteArrayView bytes = *m_data;
    if (!latin1) {
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes = bytes.sliced(3);
        }
        // More than one mark: left to the decoding of the whole text.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            return std::nullopt;
        }
        if (!bytes.isValidUtf8()) {
            return false;
        }
    }
    bytes = withoutEndMark(bytes);
    const auto decoded = [latin1](QByteArrayView raw) {
        return latin1 ? QString::fromLatin1(raw) : QString::fromUtf8(raw);
    };

    if (!m_delimiter) {
        QList<QString> head;
        cutBytesOutsideQuotes(bytes, [&](QByteArrayView line) {
            if (!line.isEmpty()) {
                head.append(decoded(line));
            }
            return head.size() <= kMaxTitleLines;
        });
        m_delimiter = detectDelimiter(QList<QStringView>(head.cbegin(), head.cend()));
        if (!byteDelimiter(*m_delimiter)) {
            return std::nullopt;
        }
    }
    const bool wholeLine = m_delimiter->isEmpty();
    const char d = wholeLine ? '\0' : char(m_delimiter->front().unicode());

    QStringList fields;
    qsizetype width = 8;
    cutBytesOutsideQuotes(bytes, [&](QByteArrayView line) {
        if (line.isEmpty()) {
            return;
        }
        fields = QStringList();
        fields.reserve(width);
        cutFieldBytes(line, d, wholeLine, [&](QByteArrayView field, bool unwrap, bool breaks) {
            QString text = fieldOfBytes(field, unwrap, latin1, &m_cutFields);
            if (breaks) {
                raiseParagraphs(text);
            }
            fields.append(std::move(text));
        });
        if (!hasText(fields)) {
            return;
        }
        width = fields.size();
        m_lineField.append(std::move(fields));
    });
    return true;
}

const QMap<QString, int> &CADelimitedText::parseHeader()
{
    if (m_lineField.isEmpty()) {
        return m_registry;
    }
    const qsizetype header =
        headerIndex(m_lineField.first(std::min(m_lineField.size(), kMaxTitleLines + 1)),
                    &m_registry);
    // Title lines above the header are no records.
    if (header > 0) {
        m_lineField.remove(0, header);
    }
    if (!m_registry.isEmpty()) {
        m_hasHeader = true;
    }
    return m_registry;
}

namespace {

// Columns that address-book exporters name exactly (Google Contacts in both its headers,
// Outlook, Thunderbird), read by name before the word rules below: those rules take Google's
// "Address 1 - Label" for a street and its "Given Name" for nothing, and keep only the first of
// Outlook's three street columns. An empty key: a column known and deliberately not read.
const QHash<QString, QString> &exporterColumns()
{
    static const QHash<QString, QString> columns = [] {
        QHash<QString, QString> c{
            // Google, older header.
            {QStringLiteral("given name"), QStringLiteral("firstname")},
            {QStringLiteral("additional name"), QStringLiteral("middlename")},
            {QStringLiteral("family name"), QStringLiteral("lastname")},
            {QStringLiteral("yomi name"), QString()},
            {QStringLiteral("given name yomi"), QString()},
            {QStringLiteral("additional name yomi"), QString()},
            {QStringLiteral("family name yomi"), QString()},
            {QStringLiteral("name prefix"), QStringLiteral("prefix")},
            {QStringLiteral("name suffix"), QStringLiteral("suffix")},
            {QStringLiteral("maiden name"), QStringLiteral("maidenname")},
            {QStringLiteral("short name"), QString()},
            {QStringLiteral("location"), QString()},
            {QStringLiteral("group membership"), QString()},
            // Google, newer header.
            {QStringLiteral("phonetic first name"), QString()},
            {QStringLiteral("phonetic middle name"), QString()},
            {QStringLiteral("phonetic last name"), QString()},
            {QStringLiteral("file as"), QString()},
            {QStringLiteral("organization name"), QStringLiteral("companyname")},
            {QStringLiteral("organization title"), QStringLiteral("title")},
            {QStringLiteral("organization department"), QStringLiteral("department")},
            {QStringLiteral("labels"), QString()},
            // Outlook.
            {QStringLiteral("business street"), QStringLiteral("workstreet")},
            {QStringLiteral("business street 2"), QStringLiteral("workstreet2")},
            {QStringLiteral("business street 3"), QStringLiteral("workstreet3")},
            {QStringLiteral("business city"), QStringLiteral("workcity")},
            {QStringLiteral("business state"), QStringLiteral("workstate")},
            {QStringLiteral("business postal code"), QStringLiteral("workzip")},
            {QStringLiteral("business country/region"), QStringLiteral("workcountry")},
            {QStringLiteral("business country"), QStringLiteral("workcountry")},
            {QStringLiteral("business address po box"), QStringLiteral("workpobox")},
            {QStringLiteral("home street"), QStringLiteral("homestreet")},
            {QStringLiteral("home street 2"), QStringLiteral("homestreet2")},
            {QStringLiteral("home street 3"), QStringLiteral("homestreet3")},
            {QStringLiteral("home address po box"), QStringLiteral("homepobox")},
            {QStringLiteral("home country/region"), QStringLiteral("homecountry")},
            {QStringLiteral("other street"), QStringLiteral("otherstreet")},
            {QStringLiteral("other street 2"), QStringLiteral("otherstreet2")},
            {QStringLiteral("other street 3"), QStringLiteral("otherstreet3")},
            {QStringLiteral("other city"), QStringLiteral("othercity")},
            {QStringLiteral("other state"), QStringLiteral("otherstate")},
            {QStringLiteral("other postal code"), QStringLiteral("otherzip")},
            {QStringLiteral("other country/region"), QStringLiteral("othercountry")},
            {QStringLiteral("other country"), QStringLiteral("othercountry")},
            {QStringLiteral("other address po box"), QStringLiteral("otherpobox")},
            {QStringLiteral("web page"), QStringLiteral("homepage")},
            // Thunderbird.
            {QStringLiteral("display name"), QStringLiteral("fullname")},
            {QStringLiteral("home address 2"), QStringLiteral("homestreet2")},
            {QStringLiteral("work address 2"), QStringLiteral("workstreet2")},
            {QStringLiteral("organization"), QStringLiteral("companyname")},
            {QStringLiteral("primary email"), QStringLiteral("emailwork")},
            {QStringLiteral("secondary email"), QStringLiteral("emailhome")},
            {QStringLiteral("web page 1"), QStringLiteral("homepage")},
            {QStringLiteral("web page 2"), QString()},
        };
        return c;
    }();
    return columns;
}

// Google's numbered groups, "Address 1 - Street": the label column of the group says per
// record whether it is a home or a work address, so the parts register under the group's
// number ("address1street", "address1label"), not under a kind.
std::optional<QString> numberedColumnKey(const QString &column)
{
    if (!column.contains(QLatin1String(" - "))) {
        return std::nullopt;
    }
    static const QRegularExpression pattern(
        QStringLiteral("^(address|phone|e-mail|organization|website|relation|event|im|"
                       "custom field|external id) (\\d{1,3}) - (.+)$"));
    const QRegularExpressionMatch match = pattern.match(column);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString group = match.captured(1);
    const QString number = match.captured(2);
    const QString part = match.captured(3).trimmed();
    if (group == QLatin1String("address")) {
        static const QHash<QString, QString> parts{
            {QStringLiteral("type"), QStringLiteral("label")},
            {QStringLiteral("label"), QStringLiteral("label")},
            {QStringLiteral("street"), QStringLiteral("street")},
            {QStringLiteral("extended address"), QStringLiteral("extended")},
            {QStringLiteral("po box"), QStringLiteral("pobox")},
            {QStringLiteral("city"), QStringLiteral("city")},
            {QStringLiteral("region"), QStringLiteral("state")},
            {QStringLiteral("postal code"), QStringLiteral("zip")},
            {QStringLiteral("country"), QStringLiteral("country")},
            {QStringLiteral("formatted"), QStringLiteral("formatted")},
        };
        const auto it = parts.constFind(part);
        if (it == parts.cend()) {
            return std::nullopt; // a part no export writes: said as not understood
        }
        return it->isEmpty() ? QString() : QStringLiteral("address") + number + *it;
    }
    if (group == QLatin1String("organization") && number == QLatin1String("1")) {
        if (part == QLatin1String("name")) {
            return QStringLiteral("companyname");
        }
        if (part == QLatin1String("title")) {
            return QStringLiteral("title");
        }
        if (part == QLatin1String("department")) {
            return QStringLiteral("department");
        }
        return QString();
    }
    if (group == QLatin1String("phone") || group == QLatin1String("e-mail")) {
        const QString prefix = group == QLatin1String("phone") ? QStringLiteral("phone")
                                                               : QStringLiteral("email");
        if (part == QLatin1String("type") || part == QLatin1String("label")) {
            return prefix + number + QStringLiteral("label");
        }
        if (part == QLatin1String("value")) {
            return prefix + number + QStringLiteral("value");
        }
    }
    return QString();
}

// Words by which a column names a part of a postal address, for saying which of them is read
// by no rule.
bool namesAddressPart(const QString &column)
{
    if (containsAny(column, {"url", "mail", "web", "phone", "fax"})) {
        return false;
    }
    return containsAny(column, {"street", "city", "state", "zip", "postal", "postcode", "country",
                                "address", "region", "province", "po box", "suburb", "county"});
}

} // namespace

QStringList CADelimitedText::unreadAddressColumns(const QStringList &header,
                                                  const QMap<QString, int> &registry)
{
    QSet<int> read;
    for (const int column : registry) {
        read.insert(column);
    }
    QStringList unread;
    for (int index = 0; index < int(header.size()); ++index) {
        const QString column = header[index].trimmed().toLower();
        if (read.contains(index) || column.isEmpty() || column.size() > 200 ||
            !namesAddressPart(column)) {
            continue;
        }
        if (const auto known = exporterColumns().constFind(column);
            known != exporterColumns().cend() && known->isEmpty()) {
            continue;
        }
        if (const std::optional<QString> key = numberedColumnKey(column); key && key->isEmpty()) {
            continue;
        }
        unread.append(header[index].trimmed());
    }
    return unread;
}

QMap<QString, int> CADelimitedText::registryForHeader(const QStringList &header)
{
    QMap<QString, int> registry;
    // Exporters' own column names first; the columns they name are left out of the word rules.
    QSet<int> named;
    bool hasJobTitle = false;
    for (qsizetype index = 0; index < header.size() && index < 4096; ++index) {
        if (header[index].size() >= 4 && header[index].size() <= 64 &&
            header[index].trimmed().compare(QLatin1String("job title"), Qt::CaseInsensitive) == 0) {
            hasJobTitle = true;
        }
    }
    for (int index = 0; index < int(header.size()); ++index) {
        const QString &text = header[index];
        if (text.size() < 4 || text.size() > 64) {
            continue;
        }
        const QString column = text.trimmed().toLower();
        std::optional<QString> key;
        if (const auto known = exporterColumns().constFind(column);
            known != exporterColumns().cend()) {
            key = *known;
        } else {
            key = numberedColumnKey(column);
        }
        // Outlook's "Title" beside its "Job Title" is the courtesy title.
        if (!key && hasJobTitle && column == QLatin1String("title")) {
            key = QStringLiteral("prefix");
        }
        if (!key) {
            continue;
        }
        named.insert(index);
        if (!key->isEmpty() && !registry.contains(*key)) {
            registry.insert(*key, index);
        }
    }
    // No column word is shorter than three letters: shorter names (the empty columns of a line
    // of commas) are passed over, and names are lowered one at a time, so a line of millions
    // of columns costs little more than its reading.
    constexpr qsizetype kShortestWord = 3;
    const auto lowered = [&header](qsizetype index) {
        const QString &text = header[index];
        return text.size() < kShortestWord ? QString() : text.toLower();
    };
    QStringList customKeys;
    QStringList spacedCustomKeys;
    for (int n = 2; n <= 9; ++n) {
        customKeys << QStringLiteral("custom%1").arg(n);
        spacedCustomKeys << QStringLiteral("custom %1").arg(n);
    }

    bool anyWork = false;
    bool anyHome = false;
    for (qsizetype index = 0; index < header.size(); ++index) {
        if (named.contains(int(index))) {
            continue;
        }
        const QString column = lowered(index);
        if (column.isEmpty() || !isAddressLike(column)) {
            continue;
        }
        if (containsWord(column, "work")) {
            anyWork = true;
        } else if (containsWord(column, "home")) {
            anyHome = true;
        }
    }
    // Which of a contact's labelled values an unmarked column means depends on what the other
    // columns are marked with.
    auto kindOf = [anyWork, anyHome](const QString &column) {
        if (containsWord(column, "work")) {
            return QStringLiteral("work");
        }
        if (containsWord(column, "home")) {
            return QStringLiteral("home");
        }
        if (!anyWork) {
            return QStringLiteral("work");
        }
        return anyHome ? QStringLiteral("other") : QStringLiteral("home");
    };

    for (int index = 0; index < int(header.size()); ++index) {
        const QString c = named.contains(index) ? QString() : lowered(index);
        if (c.isEmpty()) {
            continue;
        }
        const QString kind = kindOf(c);
        auto first = [&registry, index](const QString &key) {
            if (!registry.contains(key)) {
                registry.insert(key, index);
            }
        };
        auto always = [&registry, index](const QString &key) { registry.insert(key, index); };
        auto has = [&c](const char *word) { return containsWord(c, word); };

        if (has("first") && has("name")) {
            first(QStringLiteral("firstname"));
        }
        if (has("last") && has("name")) {
            first(QStringLiteral("lastname"));
        }
        if (has("prefix")) {
            first(QStringLiteral("prefix"));
        }
        if (has("suffix")) {
            first(QStringLiteral("suffix"));
        }
        if (has("middle") && has("name")) {
            first(QStringLiteral("middlename"));
        }
        if (has("nick") && has("name")) {
            first(QStringLiteral("nickname"));
        }
        if (has("company")) {
            first(QStringLiteral("companyname"));
        }
        if (has("title")) {
            first(QStringLiteral("title"));
        }
        if (has("department")) {
            always(QStringLiteral("department"));
        } else if (has("dept")) {
            first(QStringLiteral("department"));
        }
        if (has("street") || (has("address") && !containsAny(c, {"url", "mail", "web"}))) {
            first(kind + QStringLiteral("street"));
        }
        if (has("city")) {
            first(kind + QStringLiteral("city"));
        }
        if (has("state")) {
            first(kind + QStringLiteral("state"));
        }
        if (has("zip") || (has("postal") && has("code"))) {
            first(kind + QStringLiteral("zip"));
        }
        if (has("country")) {
            first(kind + QStringLiteral("country"));
        }
        if (has("phone")) {
            first(QStringLiteral("phone") + kind);
        }
        if (has("fax")) {
            first(QStringLiteral("fax") + kind);
        }
        if (has("mobile")) {
            first(QStringLiteral("mobile"));
        }
        if (has("pager")) {
            first(QStringLiteral("pager"));
        }
        if (has("www") || has("url")) {
            always(QStringLiteral("homepage"));
        } else if (has("homepage")) {
            first(QStringLiteral("homepage"));
        }
        if (has("email")) {
            first(QStringLiteral("email") + kind);
        }
        if (has("custom1") || has("custom 1")) {
            first(QStringLiteral("custom1"));
        }
        for (qsizetype n = 0; n < customKeys.size(); ++n) {
            if (c.contains(spacedCustomKeys[n])) {
                always(customKeys[n]);
            } else if (c.contains(customKeys[n])) {
                first(customKeys[n]);
            }
        }
    }

    return registry;
}

QString CADelimitedText::determineLineEndDelimiter(QStringView text, const QStringList &candidates)
{
    return firstCandidate(text, candidates).value_or(QString(kLineFeed));
}

QString CADelimitedText::determineDelimiter(QStringView line, const QStringList &candidates)
{
    const QString found = firstCandidate(line, candidates).value_or(QStringLiteral(""));
    m_delimiter = found;
    return found;
}

QStringList CADelimitedText::divideStringWithLineEnd(QStringView text, const QString &lineEnd)
{
    if (lineEnd.isEmpty()) {
        return {text.toString()};
    }
    QStringList lines;
    cutOutsideQuotes(text, lineEnd.front(), lineEnd.front(), true,
                     [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

QStringList CADelimitedText::divideStringWithDelimiter(QStringView line, const QString &delimiter)
{
    QStringList fields;
    qsizetype cut = 0;
    splitFields(line, delimiter, fields, &cut);
    return fields;
}

QStringList CADelimitedText::lineEndCandidates()
{
    return {QStringLiteral("\n"), QStringLiteral("\r")};
}

QStringList CADelimitedText::delimiterCandidates()
{
    return {QStringLiteral("\t"), QStringLiteral(","), QStringLiteral(";")};
}

void CADelimitedText::raiseParagraphs(QStringView field)
{
    if (field.isEmpty()) {
        return;
    }
    const qsizetype pieces = std::max(field.count(kLineFeed), field.count(u'\r')) + 1;
    m_numberOfParagraphs = int(std::min<qsizetype>(
        std::max<qsizetype>(m_numberOfParagraphs, pieces), std::numeric_limits<int>::max()));
}

} // namespace lw
