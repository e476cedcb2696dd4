// libFuzzer target: a document file as the user opens it (the one-file zip form, a flat record,
// anything else): read through the archive reader and unpacked into the document's private
// folder. What is accepted is saved again and must open again.
#include "FuzzSupport.h"

#include "CADocument.h"

#include <QDir>
#include <QFile>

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
