// The vCard-file source of CADataSourceContainer: choosing files and splitting them into cards.

#include "CADataSourceContainer.h"

#include "TextEncoding.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace lw {

namespace {

const QString kVCFDirectoryKey = QStringLiteral("VCFFileOpenDialogDirectory");
const QString kMarker = QStringLiteral("BEGIN:VCARD");

// Larger files are refused rather than read into memory several times over.
constexpr qint64 kMaxVCardFileSize = 512 * 1024 * 1024;

// Where each card starts: every line that begins with the marker, in any case. vCard names are
// case-insensitive and address books mix the cases within one file; a marker inside a line
// (a note quoting a card) starts nothing.
QList<qsizetype> cardStarts(QByteArrayView data)
{
    constexpr QByteArrayView marker("begin:vcard");
    QList<qsizetype> starts;
    qsizetype at = 0;
    while (at < data.size()) {
        if (data.size() - at >= marker.size() &&
            qstrnicmp(data.data() + at, marker.size(), marker.data(), marker.size()) == 0) {
            starts.append(at);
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
    if (starts.isEmpty()) {
        // UTF-16 without a byte-order mark or the zero bytes the codec looks for.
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
    qsizetype line = 1;
    qsizetype counted = 0;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype begin = starts[i];
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        line = lineNumberAt(bytes, begin, counted, line);
        counted = begin;
        const QByteArray card = QByteArray::fromRawData(bytes.constData() + begin, end - begin);
        int cut = 0;
        if (std::optional<Person> person = VCardCodec::readOne(card, &cut)) {
            contents.cutValues += cut;
            if (const QString reason = reject ? reject(*person) : QString(); !reason.isEmpty()) {
                contents.skipped.append(QStringLiteral("card %1: %2").arg(i + 1).arg(reason));
                continue;
            }
            contents.persons.append(*person);
            contents.cardOfPerson.append(int(i) + 1);
        } else {
            contents.skipped.append(
                QStringLiteral("card %1 (line %2): %3").arg(i + 1).arg(line).arg(skipReason(card)));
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
