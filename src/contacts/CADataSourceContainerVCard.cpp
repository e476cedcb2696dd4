// The vCard-file source of CADataSourceContainer: choosing files and splitting them into cards.

#include "CADataSourceContainer.h"

#include "TextEncoding.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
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

// Where each card starts: every line that begins with the marker, in any case, stray bytes
// before it passed over. vCard names are case-insensitive and address books mix the cases
// within one file; a marker inside a line (a note quoting a card) starts nothing.
QList<qsizetype> cardStarts(QByteArrayView data)
{
    constexpr QByteArrayView marker("begin:vcard");
    QList<qsizetype> starts;
    qsizetype at = 0;
    while (at < data.size()) {
        qsizetype m = at;
        while (m < data.size() && isStray(data[m])) {
            ++m;
        }
        if (data.size() - m >= marker.size() &&
            qstrnicmp(data.data() + m, marker.size(), marker.data(), marker.size()) == 0) {
            starts.append(m);
        }
        while (at < data.size() && data[at] != '\n' && data[at] != '\r') {
            ++at;
        }
        while (at < data.size() && (data[at] == '\n' || data[at] == '\r')) {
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
            contents.skipped.append(QStringLiteral("card %1: %2").arg(number).arg(reason));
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
        bytes = VCardCodec::normalized(data);
        starts = cardStarts(bytes);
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
    QList<Person> persons;
    for (const QString &file : *files) {
        persons.append(personFromVCFFile(file));
    }
    return persons;
}

} // namespace lw
