/*
 * Builds the fixtures of the clip-art tests, on disk and in memory. One helper turns a table of
 * documents into swish-e input and pipes it to the indexer, another writes a file along with its
 * folders, and a third makes the XML of a category file with the application's own property list
 * class. None of them keeps state, and the two that touch the disk report failure by returning
 * false.
 */
#include "ClipArtTestSupport.h"

#include "PropertyList.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lwtest {

bool buildKeywordIndex(const QString &indexPath, const std::vector<IndexedDocument> &documents)
{
    QByteArray input;
    for (const IndexedDocument &d : documents) {
        // The length header counts bytes, so it is taken after the conversion to UTF-8: "café" and
        // its newline are 6 bytes, not 5.
        const QByteArray content = d.keywords.toUtf8() + '\n';
        input += "Path-Name: " + d.path.toUtf8() +
                 "\nContent-Length: " + QByteArray::number(content.size()) +
                 "\nDocument-Type: TXT*\n\n" + content;
    }
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    const ProcessResult r =
        run(QStringLiteral(LW_SWISHE_PROGRAM),
            {QStringLiteral("-c"), QStringLiteral(LW_CLIPART_SWISH_CONF), QStringLiteral("-S"),
             QStringLiteral("prog"), QStringLiteral("-i"), QStringLiteral("stdin"),
             QStringLiteral("-v"), QStringLiteral("0"), QStringLiteral("-f"), indexPath},
            input);
    return r.exitCode == 0 && QFileInfo::exists(indexPath);
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure, and empty contents succeed with 0 bytes written.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QByteArray categoryFile(const std::vector<std::pair<QString, QString>> &items)
{
    lw::PropertyList values = lw::PropertyList::array();
    for (const auto &[name, hint] : items) {
        lw::PropertyList item = lw::PropertyList::dictionary();
        item.insert(QStringLiteral("name"), lw::PropertyList::string(name));
        item.insert(QStringLiteral("hint"), lw::PropertyList::string(hint));
        values.append(item);
    }
    lw::PropertyList root = lw::PropertyList::dictionary();
    root.insert(QStringLiteral("values"), values);
    return root.toXml();
}

} // namespace lwtest
