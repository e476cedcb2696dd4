#pragma once
// What a saved document holds, for tests that look inside it: the files of a one-file document
// (a zip archive) or of a package folder of an earlier version, by name.

#include "ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace lwtest {

// Name → bytes, "doc.thread" included and "mimetype" left out; empty when nothing reads.
inline QMap<QString, QByteArray> documentFiles(const QString &path)
{
    QMap<QString, QByteArray> files;
    if (QFileInfo(path).isDir()) {
        for (const QString &name : QDir(path).entryList(QDir::Files)) {
            QFile file(QDir(path).filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                files.insert(name, file.readAll());
            }
        }
        return files;
    }
    QByteArray record;
    const bool read = lw::ZipPackage::read(
        path, QStringLiteral("doc.thread"), &record,
        [&files](const QString &name, const QByteArray &bytes, QString *) {
            files.insert(name, bytes);
            return true;
        },
        nullptr);
    if (!read) {
        return {};
    }
    files.insert(QStringLiteral("doc.thread"), record);
    return files;
}

inline QByteArray documentRecord(const QString &path)
{
    return documentFiles(path).value(QStringLiteral("doc.thread"));
}

// Writes the one-file document `path` with these files (the record deflated, the rest stored),
// as another program saving the same document would.
inline bool writeDocumentFiles(const QString &path, QMap<QString, QByteArray> files)
{
    std::vector<lw::ZipPackage::Entry> entries{
        {QStringLiteral("doc.thread"), files.take(QStringLiteral("doc.thread")), true, {}}};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        entries.push_back({it.key(), it.value(), false, {}});
    }
    QByteArray bytes;
    QFile file(path);
    return lw::ZipPackage::build("application/x-labelwright-document", entries, &bytes, nullptr) &&
           file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The document `path` again with another record; its other files stay.
inline bool replaceDocumentRecord(const QString &path, const QByteArray &record)
{
    QMap<QString, QByteArray> files = documentFiles(path);
    if (files.isEmpty()) {
        return false;
    }
    files.insert(QStringLiteral("doc.thread"), record);
    return writeDocumentFiles(path, files);
}

} // namespace lwtest
