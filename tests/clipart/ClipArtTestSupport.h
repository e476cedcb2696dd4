#pragma once
// Small clip-art collections for the tests: a keyword index made by swish-e from a table of
// documents, and files written into a temporary folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace lwtest {

struct IndexedDocument {
    QString path;     // "NAME,HINT" as stored in the index
    QString keywords; // the indexed text
};

// Writes `documents` as swish-e input and indexes them into `indexPath`; false on failure.
bool buildKeywordIndex(const QString &indexPath, const std::vector<IndexedDocument> &documents);

// Writes `contents` to `path`, making its folder; false on failure.
bool writeFile(const QString &path, const QByteArray &contents);

// An XML property list with root {"values": [{"name", "hint"}...]}.
QByteArray categoryFile(const std::vector<std::pair<QString, QString>> &items);

} // namespace lwtest
