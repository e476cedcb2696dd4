/*
 * Spreads the pages of one document over several threads, each drawing into its own temporary PDF,
 * and joins the files in page order. addPage() queues a recording with the least busy writer and
 * notes the choice in m_order; finish() lets the queues drain, joins the threads and puts the
 * parts together. The join first tries the stitch code, which renumbers objects and copies their
 * bytes, and turns to qpdf when a part does not read as expected. m_pages and m_order have no
 * lock, so calls of addPage() and finish() must not overlap.
 */
#include "PdfPageWriters.h"
#include "PdfPageWritersPrivate.h"

#include "CoalescingPaintDevice.h"
#include "DrawingRecorder.h"
#include "OwnModules.h"
#include "Paths.h"
#include "pdfjoin/BufferedDeviceWriter.h"
#include "pdfjoin/PdfJoinModule.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace lw {

namespace {

// Pages waiting per writer: enough to ride over a slow page, few enough to keep memory flat.
constexpr size_t kQueuedPerWriter = 4;

// Switched off, it makes finish() skip the stitch code, so that the join through qpdf can be
// exercised.
std::atomic<bool> g_quickJoin{true};

using DeviceWriter = BufferedDeviceWriter;

// ---- The parts joined without a full parse ----------------------------------------------------
// The writers' files are QPdfWriter's own: numbered objects, one classic cross-reference table,
// one flat page tree. They are joined by renumbering each part's objects, with every reference
// rewritten and each stream's data copied as it is, under one new page tree. A part that does
// not read so is joined by qpdf instead (the pdf-join module).

namespace stitch {

// Thrown by Parser and Part for whatever they do not expect. stitchParts() catches it and returns
// false, which leads finish() to qpdf, so being too strict here costs time but not the output.
struct Unreadable {
};

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// These end a token without a space, so "/Type/Page" reads as two names.
bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

// A reference met in an object's text: [begin, end) holds "N G R".
struct Ref {
    // Both offsets count from the start of the part's data, not of the object, so they compare
    // directly with those of a Value.
    qsizetype begin;
    qsizetype end;
    long number;
};

// Holds positions instead of copied text: the value's source is [begin, end) in the part's data.
// Strings, reals and keywords are all Other, because the join needs only their extent.
struct Value {
    enum Kind { Integer, Reference, Name, Dictionary, Array, Other } kind = Other;
    qsizetype begin = 0;
    qsizetype end = 0;
    long number = 0; // an integer's value, a reference's object
    // A dictionary's keys and their values, side by side (a vector of pairs of this type is
    // refused by clang with libstdc++ 12 under C++20).
    std::vector<std::string> keys;
    std::vector<Value> values;
    std::vector<Value> items;                           // an array's
};

// A cursor over one part's bytes. Callers set pos freely to jump to an offset, then read from
// there. When a list is given, value() appends each reference it meets in text order, which the
// copying in stitchParts() depends on.
class Parser
{
public:
    Parser(const char *data, qsizetype size, std::vector<Ref> *refs)
        : m_data(data), m_size(size), m_refs(refs)
    {
    }

    qsizetype pos = 0;

    void skipSpace()
    {
        while (pos < m_size) {
            if (isSpace(m_data[pos])) {
                ++pos;
            } else if (m_data[pos] == '%') {
                // A comment runs to the end of its line and counts as white space.
                while (pos < m_size && m_data[pos] != '\n' && m_data[pos] != '\r') {
                    ++pos;
                }
            } else {
                break;
            }
        }
    }

    // An unsigned integer at pos (nothing moved when there is none).
    bool unsignedInteger(long *value)
    {
        qsizetype at = pos;
        long v = 0;
        while (at < m_size && m_data[at] >= '0' && m_data[at] <= '9') {
            // Stops long before a 64-bit long could overflow. Such a run of digits is then no
            // integer, and value() takes it as Other.
            if (v > 100000000000L) {
                return false;
            }
            v = v * 10 + (m_data[at] - '0');
            ++at;
        }
        // Digits must end at white space, a delimiter or the end of the data. "12.5" is therefore
        // refused here as a whole, instead of giving 12 and leaving ".5" behind.
        if (at == pos || (at < m_size && !isSpace(m_data[at]) && !isDelimiter(m_data[at]))) {
            return false;
        }
        pos = at;
        *value = v;
        return true;
    }

    bool keyword(const char *word)
    {
        const qsizetype length = qsizetype(std::strlen(word));
        if (pos + length > m_size || std::memcmp(m_data + pos, word, size_t(length)) != 0) {
            return false;
        }
        // The word must end here as well, so that "R" does not match the start of a longer word.
        // As with unsignedInteger(), pos stays put on failure, which lets callers try one reading
        // and then another.
        if (pos + length < m_size && !isSpace(m_data[pos + length]) &&
            !isDelimiter(m_data[pos + length])) {
            return false;
        }
        pos += length;
        return true;
    }

    Value value(int depth = 0)
    {
        // Bounds the recursion, so that deeply nested or damaged data cannot exhaust the stack.
        if (depth > 64) {
            throw Unreadable{};
        }
        skipSpace();
        if (pos >= m_size) {
            throw Unreadable{};
        }
        Value v;
        v.begin = pos;
        const char c = m_data[pos];
        // Has to be tested before the single "<" further down, which would read a dictionary as a
        // hexadecimal string.
        if (c == '<' && pos + 1 < m_size && m_data[pos + 1] == '<') {
            v.kind = Value::Dictionary;
            pos += 2;
            for (;;) {
                skipSpace();
                if (pos + 1 < m_size && m_data[pos] == '>' && m_data[pos + 1] == '>') {
                    pos += 2;
                    break;
                }
                const Value key = value(depth + 1);
                if (key.kind != Value::Name) {
                    throw Unreadable{};
                }
                // The name keeps its slash, so lookups have to ask for "/Length", not "Length".
                std::string name(m_data + key.begin, size_t(key.end - key.begin));
                v.keys.push_back(std::move(name));
                v.values.push_back(value(depth + 1));
            }
        } else if (c == '[') {
            v.kind = Value::Array;
            ++pos;
            for (;;) {
                skipSpace();
                if (pos < m_size && m_data[pos] == ']') {
                    ++pos;
                    break;
                }
                v.items.push_back(value(depth + 1));
            }
        } else if (c == '(') {
            // The opening parenthesis itself is the first character read and raises the nesting to
            // 1. For "(a(b)c)" it goes 1, 2, 1, 0, and the string ends at the last parenthesis.
            int nesting = 0;
            for (;;) {
                if (pos >= m_size) {
                    throw Unreadable{};
                }
                const char s = m_data[pos++];
                if (s == '\\') {
                    // Steps over the escaped character, so that an escaped parenthesis does not
                    // count. Should this pass the end of the data, the check at the top of the
                    // loop catches it.
                    ++pos;
                } else if (s == '(') {
                    ++nesting;
                } else if (s == ')' && --nesting == 0) {
                    break;
                }
            }
        } else if (c == '<') {
            while (pos < m_size && m_data[pos] != '>') {
                ++pos;
            }
            if (pos >= m_size) {
                throw Unreadable{};
            }
            ++pos;
        } else if (c == '/') {
            v.kind = Value::Name;
            ++pos;
            while (pos < m_size && !isSpace(m_data[pos]) && !isDelimiter(m_data[pos])) {
                ++pos;
            }
        } else if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}') {
            // A closing sign where a value should start means that the value is missing, as in a
            // dictionary with a key but nothing after it.
            throw Unreadable{};
        } else {
            long first = 0;
            if (unsignedInteger(&first)) {
                v.kind = Value::Integer;
                v.number = first;
                // An integer may begin a reference, so up to two more tokens are tried. "7 0 R"
                // becomes a reference to object 7. In "[0 0 595 842]" no R follows the second
                // number, so pos returns to just after the first and the next call reads the
                // second.
                const qsizetype afterFirst = pos;
                skipSpace();
                long generation = 0;
                if (unsignedInteger(&generation)) {
                    skipSpace();
                    if (keyword("R")) {
                        // The joined file writes each object and reference with generation 0, so
                        // another generation could not be carried over.
                        if (generation != 0) {
                            throw Unreadable{};
                        }
                        v.kind = Value::Reference;
                        if (m_refs) {
                            m_refs->push_back({v.begin, pos, first});
                        }
                        v.end = pos;
                        return v;
                    }
                }
                pos = afterFirst;
            } else {
                // Other numbers and keywords (true, false, null).
                while (pos < m_size && !isSpace(m_data[pos]) && !isDelimiter(m_data[pos])) {
                    ++pos;
                }
                if (pos == v.begin) {
                    throw Unreadable{};
                }
            }
        }
        v.end = pos;
        return v;
    }

private:
    const char *m_data;
    qsizetype m_size;
    std::vector<Ref> *m_refs;
};

// Null when the key is absent, and also for a value that is no dictionary, since its key list is
// empty. Callers may therefore look up first and check the kind later. The pointer lives only as
// long as the dictionary.
const Value *entry(const Value &dictionary, const char *key)
{
    for (size_t i = 0; i < dictionary.keys.size(); ++i) {
        if (dictionary.keys[i] == key) {
            return &dictionary.values[i];
        }
    }
    return nullptr;
}

// One object of a part: "N 0 obj VALUE [stream DATA endstream] endobj" at [begin, end).
struct Object {
    // The offsets count from the start of the part. Between valueEnd and end lie the stream, if
    // there is one, and "endobj", which the join copies unchanged.
    qsizetype begin = 0;
    qsizetype valueBegin = 0; // right after "obj"
    qsizetype valueEnd = 0;
    qsizetype end = 0;
    std::vector<Ref> refs; // in the value
    Value value;
};

// One writer's file, seen through its cross-reference table. read() must succeed before the other
// members mean anything, because it fills the offsets that object() and inUse() use. The bytes are
// borrowed, so the file's mapping has to outlive the part.
class Part
{
public:
    Part(const char *data, qsizetype size) : m_data(data), m_size(size) {}

    // Reads the cross-reference table, the trailer and the page tree.
    void read()
    {
        const QByteArrayView all(m_data, m_size);
        // The header names the version the part's objects were written for; the joined file
        // takes it, so all parts must have the same.
        const qsizetype headerEnd = all.indexOf('\n');
        // "%PDF-1.4" has eight characters, so the first line break cannot come before offset 8.
        if (headerEnd < 8 || !all.startsWith(QByteArrayView("%PDF-1."))) {
            throw Unreadable{};
        }
        header = QByteArray(m_data, headerEnd);
        // The last one counts, as for any PDF reader; the 9 added below is the length of the word.
        const qsizetype start = all.lastIndexOf(QByteArrayView("startxref"));
        if (start < 0) {
            throw Unreadable{};
        }
        Parser p(m_data, m_size, nullptr);
        p.pos = start + 9;
        p.skipSpace();
        long xref = 0;
        if (!p.unsignedInteger(&xref) || xref >= m_size) {
            throw Unreadable{};
        }
        p.pos = qsizetype(xref);
        long first = 0;
        long count = 0;
        // A file with a cross-reference stream has an object at this offset instead, so it is
        // refused here.
        if (!p.keyword("xref")) {
            throw Unreadable{};
        }
        p.skipSpace();
        // The table must be a single section that starts at object 0, so that an entry's position
        // is its object number. A second section would fail the test for "trailer" below.
        if (!p.unsignedInteger(&first) || first != 0) {
            throw Unreadable{};
        }
        p.skipSpace();
        if (!p.unsignedInteger(&count) || count < 1 || count > 100000000L) {
            throw Unreadable{};
        }
        p.skipSpace();
        // An offset of -1 marks an object as not in use, which is what inUse() tests.
        m_offsets.assign(size_t(count), -1);
        for (long i = 0; i < count; ++i) {
            // Entries have a fixed width of 20 bytes: the offset in bytes 0 to 9, the generation
            // in 11 to 15 and the kind, n or f, in byte 17.
            if (p.pos + 20 > m_size) {
                throw Unreadable{};
            }
            const char *e = m_data + p.pos;
            const char kind = e[17];
            if (kind == 'n') {
                long offset = 0;
                for (int k = 0; k < 10; ++k) {
                    if (e[k] < '0' || e[k] > '9') {
                        throw Unreadable{};
                    }
                    offset = offset * 10 + (e[k] - '0');
                }
                // Compares bytes 10 to 17 at once, so an object in use must have generation 0.
                if (std::memcmp(e + 10, " 00000 n", 8) != 0 || offset >= m_size) {
                    throw Unreadable{};
                }
                m_offsets[size_t(i)] = qsizetype(offset);
            } else if (kind != 'f') {
                throw Unreadable{};
            }
            p.pos += 20;
        }
        p.skipSpace();
        if (!p.keyword("trailer")) {
            throw Unreadable{};
        }
        const Value trailer = p.value();
        const Value *root = entry(trailer, "/Root");
        const Value *info = entry(trailer, "/Info");
        if (trailer.kind != Value::Dictionary || !root || root->kind != Value::Reference ||
            (info && info->kind != Value::Reference)) {
            throw Unreadable{};
        }
        catalog = root->number;
        information = info ? info->number : -1;
        const Object catalogObject = object(catalog);
        const Value *pages = entry(catalogObject.value, "/Pages");
        if (!pages || pages->kind != Value::Reference) {
            throw Unreadable{};
        }
        pagesRoot = pages->number;
        const Object rootObject = object(pagesRoot);
        const Value *kids = entry(rootObject.value, "/Kids");
        if (!kids || kids->kind != Value::Array) {
            throw Unreadable{};
        }
        for (const Value &kid : kids->items) {
            if (kid.kind != Value::Reference) {
                throw Unreadable{};
            }
            // Each kid is taken as one page. stitchParts() compares their number with the pages
            // given to this writer, so a nested tree with a different count is refused.
            pageObjects.push_back(kid.number);
        }
        // What the tree gives its pages besides them, kept for the new tree.
        for (size_t i = 0; i < rootObject.value.keys.size(); ++i) {
            const std::string &name = rootObject.value.keys[i];
            const Value &value = rootObject.value.values[i];
            if (name != "/Type" && name != "/Kids" && name != "/Count") {
                // The extras are copied as text without renumbering, so a reference in one, such
                // as "/Resources 5 0 R", would point at the wrong object in the joined file.
                for (const Ref &ref : rootObject.refs) {
                    if (ref.begin >= value.begin && ref.end <= value.end) {
                        throw Unreadable{};
                    }
                }
                rootExtras.append(QByteArray::fromStdString(name));
                rootExtras.append(' ');
                rootExtras.append(m_data + value.begin, value.end - value.begin);
                rootExtras.append('\n');
            }
        }
    }

    long objectCount() const { return long(m_offsets.size()); }
    bool inUse(long number) const
    {
        return number >= 0 && number < objectCount() && m_offsets[size_t(number)] >= 0;
    }

    // Parses anew on each call and keeps nothing, so callers should hold on to the result. It
    // throws Unreadable unless the object is found complete at the offset in the table.
    Object object(long number) const
    {
        if (!inUse(number)) {
            throw Unreadable{};
        }
        Object o;
        o.begin = m_offsets[size_t(number)];
        Parser p(m_data, m_size, &o.refs);
        p.pos = o.begin;
        long n = 0;
        long generation = 0;
        // The number written at the offset must be the one asked for; this catches a table that
        // does not fit the file.
        if (!p.unsignedInteger(&n) || n != number) {
            throw Unreadable{};
        }
        p.skipSpace();
        if (!p.unsignedInteger(&generation) || generation != 0) {
            throw Unreadable{};
        }
        p.skipSpace();
        if (!p.keyword("obj")) {
            throw Unreadable{};
        }
        o.valueBegin = p.pos;
        o.value = p.value();
        o.valueEnd = p.pos;
        p.skipSpace();
        if (p.keyword("stream")) {
            // The length may stand in the dictionary or in an object of its own, such as "/Length
            // 7 0 R", which is then read through object(). Anything else leaves bytes at -1 and is
            // refused.
            const Value *length = entry(o.value, "/Length");
            long bytes = -1;
            if (length && length->kind == Value::Integer) {
                bytes = length->number;
            } else if (length && length->kind == Value::Reference) {
                const Object held = object(length->number);
                if (held.value.kind == Value::Integer) {
                    bytes = held.value.number;
                }
            }
            if (bytes < 0) {
                throw Unreadable{};
            }
            // The data starts after a line feed or a carriage return with a line feed. A lone
            // carriage return is refused, as the start of the data would be uncertain.
            if (p.pos < m_size && m_data[p.pos] == '\r') {
                ++p.pos;
            }
            if (p.pos >= m_size || m_data[p.pos] != '\n') {
                throw Unreadable{};
            }
            // Jumps over the data by its length instead of searching for "endstream", because
            // binary data may contain that word by chance. The keyword is then required right
            // after it, which confirms the length.
            p.pos += 1 + bytes;
            if (p.pos > m_size) {
                throw Unreadable{};
            }
            p.skipSpace();
            if (!p.keyword("endstream")) {
                throw Unreadable{};
            }
            p.skipSpace();
        }
        if (!p.keyword("endobj")) {
            throw Unreadable{};
        }
        o.end = p.pos;
        return o;
    }

    const char *data() const { return m_data; }

    // Compared between the parts by stitchParts(), which refuses to join files whose first lines
    // differ.
    QByteArray header;
    long catalog = -1;
    long information = -1;
    long pagesRoot = -1;
    std::vector<long> pageObjects;
    // Ready to paste into the new page tree, one "/Name value" per line. Only the first part's
    // extras are used.
    QByteArray rootExtras;

private:
    const char *m_data;
    qsizetype m_size;
    std::vector<qsizetype> m_offsets;
};

// Joins the parts into `out`, page n from part pagePart[n] (each part's pages in their order).
// False, with nothing written, when a part does not read as expected; a failed write throws.
bool stitchParts(const std::vector<std::pair<const char *, qsizetype>> &files,
                 const std::vector<int> &pagePart, DeviceWriter &pipe)
{
    const size_t count = files.size();
    const long pages = long(pagePart.size());
    std::vector<Part> parts;
    parts.reserve(count);
    // Per part: the new number of each object (0: left out) and the objects to write.
    std::vector<std::vector<long>> renumbered(count);
    // What remains of an Object once it is checked: its new number, the range to copy and the
    // references to rewrite. The parsed value is dropped to save memory.
    struct Kept {
        long number;
        qsizetype valueBegin;
        qsizetype valueEnd;
        qsizetype end;
        std::vector<Ref> refs;
    };
    std::vector<std::vector<Kept>> kept(count);
    // After the numbering pass this is one more than the highest number given out, which is the
    // /Size of the joined file.
    long next = 2; // 1 is the new page tree
    try {
        for (size_t k = 0; k < count; ++k) {
            parts.emplace_back(files[k].first, files[k].second);
            Part &part = parts.back();
            part.read();
            // The page tree further down takes exactly this many pages from the part, so a
            // different count would leave pages out or run past the list.
            const long expected = long(std::count(pagePart.begin(), pagePart.end(), int(k)));
            if (long(part.pageObjects.size()) != expected || part.header != parts[0].header) {
                return false;
            }
            std::vector<long> &numbers = renumbered[k];
            numbers.assign(size_t(part.objectCount()), 0);
            for (long n = 1; n < part.objectCount(); ++n) {
                if (!part.inUse(n)) {
                    continue;
                }
                // Each part's old page tree maps to the new one, so the pages' /Parent references
                // are right once they are rewritten.
                if (n == part.pagesRoot) {
                    numbers[size_t(n)] = 1;
                } else if (k == 0 || (n != part.catalog && n != part.information)) {
                    numbers[size_t(n)] = next++;
                }
            }
        }
        // A second pass, because a reference may point to an object with a higher number, so the
        // part's numbering must be complete. Nothing has been written yet, so returning false
        // still leaves the output free for qpdf.
        for (size_t k = 0; k < count; ++k) {
            const Part &part = parts[k];
            for (long n = 1; n < part.objectCount(); ++n) {
                const long number = renumbered[k][size_t(n)];
                // Skips the objects left out (0) and the old page trees (1), whose replacement is
                // written after the others.
                if (number <= 1) {
                    continue;
                }
                Object o = part.object(n);
                for (const Ref &ref : o.refs) {
                    // A reference to an object that is unused or left out, such as a later part's
                    // catalog, would lead nowhere in the joined file.
                    if (!part.inUse(ref.number) || renumbered[k][size_t(ref.number)] == 0) {
                        return false;
                    }
                }
                kept[k].push_back({number, o.valueBegin, o.valueEnd, o.end, std::move(o.refs)});
            }
        }
    } catch (const Unreadable &) {
        return false;
    }
    // Indexed by new object number. Slot 0 stays unused, since object 0 gets its fixed entry in
    // the table.
    std::vector<qint64> offsets(size_t(next), 0);
    qint64 written = 0;
    // Counts the bytes, so that `written` is the current offset in the file. Output that went past
    // this function would shift the offsets in the table.
    const auto put = [&](const char *data, qsizetype length) {
        pipe.write(data, size_t(length));
        written += length;
    };
    const auto putText = [&](const QByteArray &text) { put(text.constData(), text.size()); };
    // The comment line of four bytes above 127 tells transfer tools that the file is binary.
    putText(parts[0].header + QByteArrayLiteral("\n%\xe2\xe3\xcf\xd3\n"));
    for (size_t k = 0; k < count; ++k) {
        const char *data = parts[k].data();
        for (const Kept &object : kept[k]) {
            offsets[size_t(object.number)] = written;
            putText(QByteArray::number(qlonglong(object.number)) + " 0 obj");
            qsizetype at = object.valueBegin;
            // Copies the text between the references and puts the new number in place of each. If
            // object 7 became 19, "/Font 7 0 R" turns into "/Font 19 0 R". This needs the
            // references in ascending order and without overlap, as Parser lists them.
            for (const Ref &ref : object.refs) {
                put(data + at, ref.begin - at);
                putText(QByteArray::number(qlonglong(renumbered[k][size_t(ref.number)])) + " 0 R");
                at = ref.end;
            }
            // The rest of the value, the stream data and "endobj" go out in one piece. Stream
            // bytes do not change, so their /Length stays right.
            put(data + at, object.end - at);
            putText(QByteArrayLiteral("\n"));
        }
    }
    offsets[1] = written;
    QByteArray tree = QByteArrayLiteral("1 0 obj\n<<\n/Type /Pages\n/Kids [");
    std::vector<size_t> taken(count, 0);
    for (long n = 0; n < pages; ++n) {
        const size_t k = size_t(pagePart[size_t(n)]);
        // Counts through each part's own pages. With pagePart 0, 1, 0 the document gets the first
        // page of part 0, the first of part 1 and then the second of part 0.
        const long page = parts[k].pageObjects[taken[k]++];
        tree += QByteArray::number(qlonglong(renumbered[k][size_t(page)])) + " 0 R ";
        // Written out in pieces of about 64 KB, so that a long run does not build the whole list
        // in memory.
        if (tree.size() > (1 << 16)) {
            putText(tree);
            tree.clear();
        }
    }
    tree += "]\n/Count " + QByteArray::number(qlonglong(pages)) + "\n" + parts[0].rootExtras +
            ">>\nendobj\n";
    putText(tree);
    const qint64 xref = written;
    QByteArray table = "xref\n0 " + QByteArray::number(qlonglong(next)) +
                       "\n0000000000 65535 f \n";
    char line[32];
    for (long n = 1; n < next; ++n) {
        // Ten digits, the generation, the kind, a space and a line feed make up the required 20
        // bytes.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", qlonglong(offsets[size_t(n)]));
        table += line;
        if (table.size() > (1 << 16)) {
            putText(table);
            table.clear();
        }
    }
    table += "trailer\n<<\n/Size " + QByteArray::number(qlonglong(next)) + "\n/Root " +
             QByteArray::number(qlonglong(renumbered[0][size_t(parts[0].catalog)])) + " 0 R\n";
    // It is -1 when the first part has no document information, and the entry is then left out.
    if (parts[0].information > 0) {
        table += "/Info " +
                 QByteArray::number(qlonglong(renumbered[0][size_t(parts[0].information)])) +
                 " 0 R\n";
    }
    table += ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    putText(table);
    pipe.finish();
    return true;
}

} // namespace stitch

} // namespace

void setQuickPdfJoinForTesting(bool enabled)
{
    g_quickJoin = enabled;
}

// One thread with its queue and file. The mutex guards queue and closing; pages and error belong
// to the thread while it runs and may be read once it is joined. The one condition variable serves
// both directions: a page or the closing for the thread, free room for addPage().
struct PdfPageWriters::Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<const DrawingRecording>> queue;
    bool closing = false;
    long pages = 0;
    // QTemporaryFile removes the file when the writer is destroyed, so the parts vanish with the
    // PdfPageWriters object.
    QTemporaryFile file;
    QString error; // set by the thread before it ends
    std::thread thread;

    void run(const Setup &setup)
    {
        QPdfWriter writer(&file);
        writer.setResolution(setup.resolution);
        writer.setCreator(setup.creator);
        writer.setTitle(setup.title);
        // ExactMatch keeps the given size. Qt's default matching would turn a paper within a few
        // points of a standard size into that standard size.
        const QPageSize size(setup.paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Point));
        // As on the single writer: only the state something is drawn with reaches the output.
        CoalescingPaintDevice front(&writer);
        // The pages hold the label workers' recordings, which other writers replay too, and labels
        // left to the writer to draw.
        ReplayContext context;
        QPainter painter;
        bool failed = false;
        for (;;) {
            std::shared_ptr<const DrawingRecording> page;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return closing || !queue.empty(); });
                // Empty after the wait means closing. Pages still queued at that moment are taken
                // first, so finish() loses none.
                if (queue.empty()) {
                    break;
                }
                page = std::move(queue.front());
                queue.pop_front();
            }
            // Wakes an addPage() that waits for room in this queue. It comes before the drawing,
            // so that the caller can refill the queue meanwhile.
            changed.notify_all();
            // After a failure the thread goes on emptying its queue without drawing. If it
            // stopped, addPage() would wait forever once the queue was full.
            if (failed) {
                continue;
            }
            // The painter starts with the first page, which QPdfWriter opens by itself, so
            // newPage() is needed only from the second on. A writer that gets no page leaves its
            // file empty.
            if (!painter.isActive()) {
                if (!painter.begin(&front)) {
                    failed = true;
                    continue;
                }
                painter.setRenderHint(QPainter::Antialiasing, true);
            } else if (!writer.newPage()) {
                failed = true;
                continue;
            }
            page->replay(&painter, &context);
            ++pages;
        }
        // Ending the painter makes QPdfWriter write its cross-reference table and trailer, so it
        // has to come before the flush.
        if (painter.isActive()) {
            painter.end();
        }
        if (failed) {
            error = QStringLiteral("A part of the output could not be written.");
        } else if (!file.flush() || file.error() != QFileDevice::NoError) {
            error = file.errorString();
        }
    }
};

PdfPageWriters::PdfPageWriters(int count, const Setup &setup) : m_setup(setup)
{
    // addPage() divides by the number of writers, so there must be at least one.
    count = std::max(count, 1);
    m_writers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto writer = std::make_unique<Writer>();
        Writer *w = writer.get();
        // In the run's own folder, which goes with the run however it ends.
        if (const QString folder = Paths::temporaryDir(); !folder.isEmpty()) {
            w->file.setFileTemplate(folder + QStringLiteral("/pages-XXXXXX"));
        }
        if (w->file.open()) {
            // The thread uses the writer's address and m_setup through this object. The writer is
            // held by a unique_ptr, so its address stays the same while m_writers is filled.
            w->thread = std::thread([w, this] { w->run(m_setup); });
        } else {
            // Without a thread the writer takes no pages; addPage() passes over it as long as
            // another one runs, and finish() reports the error.
            w->error = w->file.errorString();
        }
        m_writers.push_back(std::move(writer));
    }
}

PdfPageWriters::~PdfPageWriters()
{
    // Unlike finish(), this drops the waiting pages, so that an abandoned run ends after the page
    // being drawn. All writers are told before the first is joined, so they wind down side by
    // side. After finish() there is no thread left to join.
    for (auto &w : m_writers) {
        {
            std::lock_guard lock(w->mutex);
            w->closing = true;
            w->queue.clear();
        }
        w->changed.notify_all();
    }
    for (auto &w : m_writers) {
        if (w->thread.joinable()) {
            w->thread.join();
        }
    }
}

int PdfPageWriters::count() const
{
    return int(m_writers.size());
}

void PdfPageWriters::addPage(std::shared_ptr<const DrawingRecording> page)
{
    // The writer with the fewest pages waiting (in turn among equals), so that none falls
    // behind: the last pages of a run then end together.
    const size_t count = m_writers.size();
    // The search starts one writer further with each page: with three writers and four pages
    // already added, it looks at 1, 2 and then 0. This is also the choice when no writer has a
    // thread.
    size_t chosen = size_t(m_pages % long(count));
    // One more than a queue can hold, so the first running writer is always accepted, even with a
    // full queue.
    size_t fewest = kQueuedPerWriter + 1;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (size_t(m_pages) + k) % count;
        Writer &candidate = *m_writers[i];
        if (!candidate.thread.joinable()) {
            continue;
        }
        std::lock_guard lock(candidate.mutex);
        // The strict comparison keeps the earlier writer among equals, which is what makes them
        // take turns.
        if (candidate.queue.size() < fewest) {
            fewest = candidate.queue.size();
            chosen = i;
        }
    }
    Writer &w = *m_writers[chosen];
    ++m_pages;
    // m_order[n] is the writer of page n. Within one writer the queue keeps the order, so finish()
    // needs nothing more to restore the sequence.
    m_order.push_back(int(chosen));
    if (!w.thread.joinable()) {
        return; // its file could not be opened; finish() says so
    }
    {
        std::unique_lock lock(w.mutex);
        // Holds the caller back while even the least busy writer has four pages waiting, which
        // limits the recordings kept in memory.
        w.changed.wait(lock, [&w] { return w.queue.size() < kQueuedPerWriter; });
        w.queue.push_back(std::move(page));
    }
    w.changed.notify_all();
}

bool PdfPageWriters::finish(QIODevice &out, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error) {
            *error = QStringLiteral("The output cannot be joined: %1").arg(text);
        }
        return false;
    };
    for (auto &w : m_writers) {
        {
            std::lock_guard lock(w->mutex);
            // The queue is kept, so the thread still draws the waiting pages before it ends.
            w->closing = true;
        }
        w->changed.notify_all();
    }
    for (auto &w : m_writers) {
        if (w->thread.joinable()) {
            w->thread.join();
        }
    }
    // Safe to read without the mutex, because the threads have been joined.
    for (auto &w : m_writers) {
        if (!w->error.isEmpty()) {
            return fail(w->error);
        }
    }
    if (m_pages == 0) {
        return fail(QStringLiteral("no pages"));
    }
    // The parts: the writers that were given pages, in their order.
    std::vector<size_t> partWriter;
    // Maps a writer to its part: -1 for none, 0 as a mark that it has pages, then its final
    // number. With three writers and m_order 0, 2, 0, partWriter is {0, 2}, partOf {0, -1, 1} and
    // pagePart {0, 1, 0}. Writers without pages are skipped because their files are empty.
    std::vector<int> partOf(m_writers.size(), -1);
    for (const int writer : m_order) {
        if (partOf[size_t(writer)] < 0) {
            partOf[size_t(writer)] = 0;
        }
    }
    for (size_t i = 0; i < m_writers.size(); ++i) {
        if (partOf[i] >= 0) {
            partOf[i] = int(partWriter.size());
            partWriter.push_back(i);
        }
    }
    std::vector<int> pagePart(m_order.size());
    for (size_t n = 0; n < m_order.size(); ++n) {
        pagePart[n] = partOf[size_t(m_order[n])];
    }
    const size_t count = partWriter.size();
    {
        std::vector<std::pair<const char *, qsizetype>> files;
        for (const size_t i : partWriter) {
            QTemporaryFile &file = m_writers[i]->file;
            // The mapping belongs to the QTemporaryFile in m_writers, so the pointers stay valid
            // throughout the join.
            const uchar *data = file.size() > 0 ? file.map(0, file.size()) : nullptr;
            if (!data) {
                break;
            }
            files.emplace_back(reinterpret_cast<const char *>(data), qsizetype(file.size()));
        }
        // Fewer entries than parts means that a file could not be mapped, and the join is then
        // left to qpdf.
        if (files.size() == count && g_quickJoin) {
            try {
                DeviceWriter pipe(out);
                if (stitch::stitchParts(files, pagePart, pipe)) {
                    return true;
                }
            } catch (const std::exception &e) {
                // A failed write ends the run instead of going on to qpdf, since part of the
                // document may already be in `out`.
                return fail(QString::fromLocal8Bit(e.what()));
            }
        }
    }
    // qpdf, loaded the first time a part does not read as QPdfWriter's.
    static OwnModules::Module<LwPdfJoinTable> joinModule(
        "pdf-join.so", LW_PDF_JOIN_ENTRY, LW_PDF_JOIN_MODULE_VERSION, [](const QString &reason) {
            qWarning("PdfPageWriters: no join through qpdf: %s", qUtf8Printable(reason));
        });
    const LwPdfJoinTable *qpdf = joinModule.table();
    if (!qpdf) {
        return fail(QStringLiteral("a part is not as expected, and qpdf is missing"));
    }
    std::vector<QByteArray> names;
    std::vector<LwPdfJoinPart> parts;
    for (const size_t i : partWriter) {
        QTemporaryFile &file = m_writers[i]->file;
        names.push_back(QFile::encodeName(file.fileName()));
        const uchar *data = file.size() > 0 ? file.map(0, file.size()) : nullptr;
        // The data is null when the file cannot be mapped. The path is filled in below, once all
        // the names are collected.
        parts.push_back({reinterpret_cast<const char *>(data), size_t(file.size()), nullptr});
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        // Points into the bytes held by names, which therefore has to live until join() returns.
        parts[k].path = names[k].constData();
    }
    QString reason;
    if (!qpdf->join(parts.data(), parts.size(), pagePart.data(), pagePart.size(), &out, &reason)) {
        return fail(reason);
    }
    return true;
}

} // namespace lw
