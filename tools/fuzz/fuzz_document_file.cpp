// libFuzzer target: a document file as the user opens it (the one-file zip form, a flat record,
// anything else): read through the archive reader and unpacked into the document's private
// folder. What is accepted is saved again and must open again. Under libFuzzer a mutator of
// our own unpacks a one-file document, mutates its "doc.thread" and packs it again, so that
// mutations reach the record inside archives that are still whole.
#include "FuzzSupport.h"

#include "CADocument.h"
#include "ZipPackage.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef LW_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

// The one-file document in `data` with its record mutated; empty when `data` is no such
// document or the result does not fit `maxSize`.
QByteArray withMutatedRecord(const uint8_t *data, size_t size, size_t maxSize)
{
    const QString path = QDir(lwfuzz::scratchDir()).filePath(QStringLiteral("mutating.lwdoc"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
            return {};
        }
    }
    lw::ZipPackage::Reader reader;
    QByteArray record;
    if (!reader.open(path, nullptr) || !reader.readAll(QStringLiteral("doc.thread"), &record, nullptr)) {
        return {};
    }
    std::vector<lw::ZipPackage::Entry> entries;
    // Room for the mutation to grow the record by up to a half.
    std::vector<uint8_t> bytes(record.cbegin(), record.cend());
    bytes.resize(bytes.size() + bytes.size() / 2 + 64);
    const size_t mutated = LLVMFuzzerMutate(bytes.data(), size_t(record.size()), bytes.size());
    entries.push_back({QStringLiteral("doc.thread"),
                       QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(mutated)),
                       true,
                       {}});
    for (const QString &name : reader.names()) {
        QByteArray entry;
        if (name != QLatin1String("doc.thread") && reader.readAll(name, &entry, nullptr)) {
            entries.push_back({name, entry, false, {}});
        }
    }
    QByteArray packed;
    if (!lw::ZipPackage::build("application/x-labelwright-document", entries, &packed, nullptr) ||
        size_t(packed.size()) > maxSize) {
        return {};
    }
    return packed;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    // Most rounds reach into the record; the others mutate the archive's bytes as they are,
    // for the zip reader's own sake.
    if (seed % 4 != 0) {
        const QByteArray packed = withMutatedRecord(data, size, maxSize);
        if (!packed.isEmpty()) {
            std::memcpy(data, packed.constData(), size_t(packed.size()));
            return size_t(packed.size());
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir(lwfuzz::scratchDir()).filePath(QStringLiteral("input.lwdoc"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
            lwfuzz::failCheck("the input could not be written");
        }
    }
    lw::CADocument document(lw::documentType(0), lw::CADocument::ForReading{});
    QString error;
    if (!document.readFromPath(path, &error)) {
        if (error.isEmpty()) {
            lwfuzz::failCheck("refused without a message");
        }
        return 0;
    }
    const QString saved = QDir(lwfuzz::scratchDir()).filePath(QStringLiteral("saved.lwdoc"));
    if (!document.writeToPath(saved, lw::CCDocument::SaveOperation::SaveTo, &error)) {
        lwfuzz::failCheck("an accepted document could not be saved:", error);
    }
    lw::CADocument reread(lw::documentType(0), lw::CADocument::ForReading{});
    if (!reread.readFromPath(saved, &error)) {
        lwfuzz::failCheck("our own document does not open again:", error);
    }
    return 0;
}
