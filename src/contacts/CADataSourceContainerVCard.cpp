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
    // Mac Roman maps every byte, so the cards go back to the reader byte for byte and it
    // decides their charset; UTF-16 files hold no marker in that reading.
    quint32 encoding = TextEncoding::MacOSRoman;
    bool ok = true;
    QString text = TextEncoding::decode(data, encoding, &ok);
    if (!ok) {
        encoding = TextEncoding::UTF8;
        text = TextEncoding::decode(data, encoding, &ok);
    }
    QStringList pieces = splitAtMarkers(text);
    if (pieces.size() == 1) {
        encoding = TextEncoding::Unicode;
        text = TextEncoding::decode(data, encoding, &ok);
        pieces = splitAtMarkers(text);
    }

    QList<Person> persons;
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
