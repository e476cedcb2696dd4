// The vCard-file source of CADataSourceContainer: choosing files and splitting them into cards.

#include "CADataSourceContainer.h"

#include "ContactFileReader.h"
#include "TextEncoding.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <thread>
#include <vector>

namespace lw {

namespace {

const QString kVCFDirectoryKey = QStringLiteral("VCFFileOpenDialogDirectory");
const QString kMarker = QStringLiteral("BEGIN:VCARD");

// Larger files are refused rather than read into memory several times over.
constexpr qint64 kMaxVCardFileSize = 512 * 1024 * 1024;

// NUL bytes and end-of-file marks (Ctrl-Z) that padded or damaged files hold between cards.
bool isStray(char c)
{
    return c == '\0' || c == '\x1a';
}

// A NUL in place of a line end (files joined by tools that end strings with one) ends a line
// too.
bool isLineEnd(char c)
{
    return c == '\n' || c == '\r' || c == '\0';
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t';
}

// What a line of a vCard file is for the splitting: a card's BEGIN or END marker, the start
// of a nested card (vCard 2.1 "AGENT:" with the card on the lines below, or
// "AGENT:BEGIN:VCARD"), or anything else. Markers are told apart as RFC 2426 allows them to be
// written: in any case, with a group ("home.BEGIN:VCARD"), with blanks around the colon or
// before the line, after a byte-order mark that a joined file left in mid-file.
enum class LineKind { Other, Begin, End, Agent, AgentBegin };

LineKind lineKind(QByteArrayView line)
{
    qsizetype i = 0;
    const auto skip = [&] {
        for (;;) {
            if (i < line.size() && (isAsciiSpace(line[i]) || isStray(line[i]))) {
                ++i;
            } else if (line.sliced(i).startsWith("\xEF\xBB\xBF")) {
                i += 3;
            } else {
                return;
            }
        }
    };
    skip();
    // An optional group: letters, digits and hyphens before a dot.
    qsizetype name = i;
    while (name < line.size() && (std::isalnum(uchar(line[name])) || line[name] == '-')) {
        ++name;
    }
    if (name < line.size() && line[name] == '.' && name > i) {
        i = name + 1;
    }
    const auto word = [&](QByteArrayView w) {
        if (line.size() - i >= w.size() &&
            qstrnicmp(line.data() + i, w.size(), w.data(), w.size()) == 0) {
            i += w.size();
            return true;
        }
        return false;
    };
    const auto colonThenVCard = [&] {
        while (i < line.size() && isAsciiSpace(line[i])) {
            ++i;
        }
        if (i >= line.size() || line[i] != ':') {
            return false;
        }
        ++i;
        while (i < line.size() && isAsciiSpace(line[i])) {
            ++i;
        }
        return word("vcard");
    };
    const auto restBlank = [&] {
        while (i < line.size() && (isAsciiSpace(line[i]) || isStray(line[i]))) {
            ++i;
        }
        return i == line.size();
    };
    const qsizetype at = i;
    if (word("begin") && colonThenVCard() && restBlank()) {
        return LineKind::Begin;
    }
    i = at;
    if (word("end") && colonThenVCard() && restBlank()) {
        return LineKind::End;
    }
    i = at;
    if (word("agent")) {
        // Parameters may stand before the value.
        while (i < line.size() && line[i] != ':') {
            ++i;
        }
        if (i >= line.size()) {
            return LineKind::Other;
        }
        ++i;
        while (i < line.size() && isAsciiSpace(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            return LineKind::Agent;
        }
        // The card on this line alone; a 3.0 agent is one escaped value ("BEGIN:VCARD\\nFN:…")
        // and nests nothing.
        if (word("begin") && colonThenVCard() && restBlank()) {
            return LineKind::AgentBegin;
        }
    }
    return LineKind::Other;
}

// Where each card starts: every line that is a BEGIN marker, stray bytes, blanks and a
// byte-order mark before it passed over, and the offset is that of the marker itself. vCard
// names are case-insensitive and address books mix the cases within one file; a marker inside
// a line (a note quoting a card) starts nothing, nor does a card nested in another (an agent's),
// which is part of the card around it.
QList<qsizetype> cardStarts(QByteArrayView data)
{
    QList<qsizetype> starts;
    qsizetype at = 0;
    int nested = 0;         // open nested cards
    bool agentAbove = false; // the line before was "AGENT:" with its card to follow
    while (at < data.size()) {
        qsizetype end = at;
        while (end < data.size() && !isLineEnd(data[end])) {
            ++end;
        }
        const QByteArrayView line = data.sliced(at, end - at);
        const LineKind kind = lineKind(line);
        switch (kind) {
        case LineKind::Begin:
            // A marker below "AGENT:" opens the agent's card; any other starts a card, even
            // where an agent's card was left without its END.
            if (agentAbove) {
                ++nested;
            } else {
                nested = 0;
                qsizetype m = at;
                while (m < end && (isAsciiSpace(data[m]) || isStray(data[m]) ||
                                   uchar(data[m]) >= 0x80)) {
                    ++m; // to the marker: blanks, strays and the mark's bytes
                }
                starts.append(m);
            }
            break;
        case LineKind::End:
            if (nested > 0) {
                --nested;
            }
            break;
        case LineKind::AgentBegin:
            ++nested;
            break;
        default:
            break;
        }
        agentAbove = kind == LineKind::Agent;
        at = end;
        while (at < data.size() && isLineEnd(data[at])) {
            ++at;
        }
    }
    return starts;
}

qsizetype lineNumberAt(QByteArrayView data, qsizetype offset, qsizetype from, qsizetype line)
{
    return line + data.sliced(from, offset - from).count('\n');
}

// A card the reader gives no person for: a group, or nothing it could read.
QString skipReason(QByteArrayView card)
{
    static const QRegularExpression group(
        QStringLiteral("^(X-ADDRESSBOOKSERVER-)?KIND:\\s*group\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return group.match(QString::fromUtf8(card)).hasMatch()
               ? QStringLiteral("a group, not a person")
               : QStringLiteral("no readable name, address or other field");
}

// One card into the contents: a person, or the reason it gives none. `lineOf()` answers the
// card's line number, counted only for a card the message names.
template <typename LineOf>
void takeCard(CADataSourceContainer::VCardContents &contents,
              const CADataSourceContainer::PersonCheck &reject, QByteArrayView bytes, int number,
              LineOf &&lineOf)
{
    // Stray bytes after a card's end are no part of it.
    while (!bytes.isEmpty() && (isStray(bytes.back()) || bytes.back() == '\n' ||
                                bytes.back() == '\r')) {
        bytes.chop(1);
    }
    const QByteArray card = QByteArray::fromRawData(bytes.data(), bytes.size());
    int cut = 0;
    if (std::optional<Person> person = VCardCodec::readOne(card, &cut)) {
        contents.cutValues += cut;
        if (const QString reason = reject ? reject(*person) : QString(); !reason.isEmpty()) {
            contents.skipped.append(
                QStringLiteral("card %1 (line %2): %3").arg(number).arg(lineOf()).arg(reason));
            return;
        }
        contents.persons.append(*person);
        contents.cardOfPerson.append(number);
    } else {
        contents.skipped.append(QStringLiteral("card %1 (line %2): %3")
                                    .arg(number)
                                    .arg(lineOf())
                                    .arg(skipReason(card)));
    }
}

// Takes card i of `bytes` from bounds[i] to bounds[i + 1], numbered from `firstNumber`; the
// line numbers count from `firstLine` at the start of `bytes`. Many cards are read in runs on a
// few threads, each into contents of its own joined in order, so the result is the one a single
// reading gives.
void takeCards(CADataSourceContainer::VCardContents &contents,
               const CADataSourceContainer::PersonCheck &reject, QByteArrayView bytes,
               const QList<qsizetype> &bounds, int firstNumber, qsizetype firstLine)
{
    const qsizetype cards = std::max<qsizetype>(0, bounds.size() - 1);
    const auto takeRun = [&](CADataSourceContainer::VCardContents &into, qsizetype from,
                             qsizetype to) {
        qsizetype counted = 0;
        qsizetype line = firstLine;
        for (qsizetype i = from; i < to; ++i) {
            const qsizetype begin = bounds[i];
            takeCard(into, reject, bytes.sliced(begin, bounds[i + 1] - begin),
                     firstNumber + int(i), [&] {
                         line = lineNumberAt(bytes, begin, counted, line);
                         counted = begin;
                         return line;
                     });
        }
    };
    // A few threads at most, each with enough cards to be worth its start.
    constexpr int kMaxThreads = 4;
    constexpr qsizetype kMinCardsPerThread = 512;
    const int threads = int(std::min<qsizetype>(
        std::min(kMaxThreads, std::max(1, QThread::idealThreadCount())), cards / kMinCardsPerThread));
    if (threads <= 1) {
        takeRun(contents, 0, cards);
        return;
    }
    std::vector<CADataSourceContainer::VCardContents> runs(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    std::vector<size_t> here{0}; // runs read on this thread
    const auto runStart = [&](size_t run) { return cards * qsizetype(run) / threads; };
    for (size_t run = 1; run < runs.size(); ++run) {
        try {
            workers.emplace_back(takeRun, std::ref(runs[run]), runStart(run), runStart(run + 1));
        } catch (const std::system_error &) {
            here.push_back(run); // no thread to be had: read it here
        }
    }
    for (const size_t run : here) {
        takeRun(runs[run], runStart(run), runStart(run + 1));
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    for (CADataSourceContainer::VCardContents &run : runs) {
        contents.persons.append(run.persons);
        contents.cardOfPerson.append(run.cardOfPerson);
        contents.skipped.append(run.skipped);
        contents.cutValues += run.cutValues;
    }
}

} // namespace

QList<Person> CADataSourceContainer::personFromVCFFile(const QString &path)
{
    return readVCardFile(path).persons.toList();
}

QList<Person> CADataSourceContainer::personFromVCFData(const QByteArray &data)
{
    return readVCardData(data).persons.toList();
}

CADataSourceContainer::VCardContents CADataSourceContainer::readVCardFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxVCardFileSize) {
        return {};
    }
    return readVCardData(file.readAll());
}

CADataSourceContainer::VCardContents CADataSourceContainer::readVCardData(const QByteArray &data,
                                                                         const PersonCheck &reject)
{
    // UTF-16 and UTF-32 files become UTF-8 first; any other bytes go to the reader as they are
    // and it decides their charset, card by card.
    // A UTF-8 byte-order mark would keep the first marker from starting its line.
    QByteArray bytes = data.startsWith("\xEF\xBB\xBF") ? data.sliced(3) : data;
    QList<qsizetype> starts = cardStarts(bytes);
    if (starts.isEmpty()) {
        // Only bytes the normalizing changed (UTF-16, UTF-32) are looked through again.
        QByteArray normalized = VCardCodec::normalized(data);
        if (normalized != bytes) {
            bytes = std::move(normalized);
            starts = cardStarts(bytes);
        }
    }
    // UTF-16 without a byte-order mark or the zero bytes the codec looks for at the start; the
    // marker's ASCII letters would leave zero bytes somewhere.
    if (starts.isEmpty() && data.contains('\0')) {
        bool ok = true;
        const QString text = TextEncoding::decode(data, TextEncoding::Unicode, &ok);
        if (ok && text.contains(kMarker, Qt::CaseInsensitive)) {
            bytes = text.toUtf8();
            starts = cardStarts(bytes);
        }
    }

    VCardContents contents;
    contents.cards = int(starts.size());
    contents.persons.reserve(starts.size());
    contents.cardOfPerson.reserve(starts.size());
    if (!starts.isEmpty()) {
        starts.append(bytes.size()); // the last card ends with the data
    }
    takeCards(contents, reject, bytes, starts, 1, 1);
    return contents;
}

CADataSourceContainer::VCardContents
CADataSourceContainer::readVCardDevice(QIODevice &device, const PersonCheck &reject)
{
    // A card ends where the next begins, so only the card being read and the piece read last
    // are held, never the whole file.
    constexpr qint64 kPiece = 1024 * 1024;
    VCardContents contents;
    QByteArray buffer;
    qsizetype scanned = 0; // buffer bytes whose lines were looked at; a line starts there
    qsizetype pending = -1; // where the card not yet ended begins
    qsizetype line = 1;     // the line number of the buffer's first byte
    bool first = true;
    for (bool atEnd = false; !atEnd;) {
        QByteArray piece = device.read(kPiece);
        atEnd = piece.isEmpty();
        if (first && piece.startsWith("\xEF\xBB\xBF")) {
            piece.remove(0, 3);
        }
        first = false;
        buffer.append(piece);
        // Only whole lines are looked at until the end.
        qsizetype complete = buffer.size();
        if (!atEnd) {
            complete = std::max(buffer.lastIndexOf('\n'), buffer.lastIndexOf('\r')) + 1;
            if (complete <= scanned) {
                continue;
            }
        }
        QList<qsizetype> starts = cardStarts(QByteArrayView(buffer).sliced(scanned, complete - scanned));
        for (qsizetype &start : starts) {
            start += scanned;
        }
        scanned = complete;
        if (atEnd) {
            starts.append(buffer.size()); // the last card ends with the data
        }
        if (!starts.isEmpty()) {
            // The card left pending ends where the first new one begins.
            const qsizetype next = starts.last();
            if (pending >= 0) {
                starts.prepend(pending);
            }
            takeCards(contents, reject, buffer, starts, contents.cards + 1, line);
            contents.cards += int(starts.size()) - 1;
            pending = next;
        }
        if (atEnd) {
            break;
        }
        const qsizetype done = pending >= 0 ? pending : scanned;
        line += QByteArrayView(buffer).first(done).count('\n');
        buffer.remove(0, done);
        scanned -= done;
        if (pending >= 0) {
            pending = 0;
        }
    }
    return contents;
}

std::optional<QList<Person>> CADataSourceContainer::importDataFromVCFSource(QObject *window)
{
    UserDefaults &defaults = UserDefaults::shared();
    OpenPanelRequest request;
    request.directory = defaults.string(kVCFDirectoryKey);
    if (request.directory.isEmpty()) {
        request.directory = QDir::homePath();
    }
    request.fileTypes = {QStringLiteral("vcf")};
    request.multipleSelection = true;
    const std::optional<QStringList> files = runOpenPanel(window, request);
    if (!files) {
        return std::nullopt;
    }
    if (!files->isEmpty()) {
        defaults.setString(kVCFDirectoryKey, QFileInfo(files->first()).absolutePath());
    }
    // As the command line reads them: a card with nothing a label prints (only a phone number
    // or e-mail address) is no contact.
    const PersonCheck printable = [](const Person &person) {
        return ContactFileReader::missingField(person, QStringLiteral("nothing to print"));
    };
    QList<Person> persons;
    m_lastVCardSkipped.clear();
    for (const QString &file : *files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxVCardFileSize) {
            continue;
        }
        VCardContents contents = readVCardData(in.readAll(), printable);
        persons.append(contents.persons.toList());
        for (const QString &reason : std::as_const(contents.skipped)) {
            m_lastVCardSkipped.append(QFileInfo(file).fileName() + QStringLiteral(", ") + reason);
        }
    }
    return persons;
}

} // namespace lw
