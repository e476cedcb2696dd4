// The vCard-file source of CADataSourceContainer: choosing files and splitting them into cards.

#include "CADataSourceContainer.h"

#include "TextEncoding.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lw {

namespace {

const QString kVCFDirectoryKey = QStringLiteral("VCFFileOpenDialogDirectory");
const QString kUpperMarker = QStringLiteral("BEGIN:VCARD");
const QString kLowerMarker = QStringLiteral("begin:vcard");

// Larger files are refused rather than read into memory several times over.
constexpr qint64 kMaxVCardFileSize = 512 * 1024 * 1024;

QStringList splitAtMarkers(const QString &text)
{
    QStringList pieces = text.split(kUpperMarker);
    if (pieces.size() == 1) {
        pieces = text.split(kLowerMarker);
    }
    return pieces;
}

// The cards of `data` cut at every upper-case marker (at every lower-case one when there is
// no upper-case one), each starting with its marker; text before the first is dropped. Each
// card owns its bytes: a person may keep lines of it.
QList<QByteArray> splitBytesAtMarkers(const QByteArray &data)
{
    QByteArrayView marker = "BEGIN:VCARD";
    qsizetype at = data.indexOf(marker);
    if (at < 0) {
        marker = "begin:vcard";
        at = data.indexOf(marker);
    }
    QList<QByteArray> cards;
    while (at >= 0) {
        const qsizetype next = data.indexOf(marker, at + marker.size());
        const qsizetype end = next < 0 ? data.size() : next;
        cards.append(data.sliced(at, end - at));
        at = next;
    }
    return cards;
}

} // namespace

QList<Person> CADataSourceContainer::personFromVCFFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxVCardFileSize) {
        return {};
    }
    return personFromVCFData(file.readAll());
}

QList<Person> CADataSourceContainer::personFromVCFData(const QByteArray &data)
{
    QList<Person> persons;
    // Mac Roman maps every byte to one character and ASCII to itself, so the cards go back to
    // the reader byte for byte and it decides their charset. Cutting the bytes at the marker
    // is the same as decoding, splitting and encoding again, without the copies.
    if (const QList<QByteArray> cards = splitBytesAtMarkers(data); !cards.isEmpty()) {
        persons.reserve(cards.size());
        for (const QByteArray &card : cards) {
            if (std::optional<Person> person = Person::fromVCardRepresentation(card)) {
                persons.append(std::move(*person));
            }
        }
        return persons;
    }

    // No marker in the bytes: perhaps UTF-16 text.
    constexpr quint32 encoding = TextEncoding::Unicode;
    bool ok = true;
    const QStringList pieces = splitAtMarkers(TextEncoding::decode(data, encoding, &ok));
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        bool encoded = true;
        const QByteArray card = TextEncoding::encode(kUpperMarker + pieces[i], encoding, &encoded);
        if (!encoded) {
            continue;
        }
        if (std::optional<Person> person = Person::fromVCardRepresentation(card)) {
            persons.append(std::move(*person));
        }
    }
    return persons;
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
