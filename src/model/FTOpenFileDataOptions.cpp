#include "FTOpenFileDataOptions.h"

#include "TextEncoding.h"

#include <QFile>
#include <QFileInfo>

namespace lw {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
        return true;
    default:
        return false;
    }
}

// Field `column` (1-based) of `line`: skip column - 1 fields, each ended by the delimiter, then
// take the characters up to the next delimiter; empty when the line runs out first.
QString fieldOfLine(QStringView line, const QString &delimiter, unsigned int column)
{
    qsizetype pos = 0;
    for (unsigned int skipped = 1; skipped < column; ++skipped) {
        const qsizetype next = line.indexOf(delimiter, pos);
        if (next < 0) {
            return QString();
        }
        pos = next + delimiter.size();
    }
    const qsizetype end = line.indexOf(delimiter, pos);
    return line.mid(pos, end < 0 ? line.size() - pos : end - pos).toString();
}

} // namespace

FTOpenFileDataOptions::FTOpenFileDataOptions()
    : FTOpenFileDataOptions(QString(), QString(), 0, TextEncoding::UTF8, false)
{
}

FTOpenFileDataOptions::FTOpenFileDataOptions(const QString &file, const QString &delimiter,
                                             unsigned int column, quint32 encoding,
                                             bool skipFirstRow)
    : m_file(file), m_delimiter(delimiter), m_column(column), m_encoding(encoding),
      m_skipFirstRow(skipFirstRow)
{
}

QStringList splitDataText(const QString &text, const FTOpenFileDataOptions &options)
{
    const bool byColumn = options.column() != 0 && !options.delimiter().isEmpty();
    const QStringView all(text);
    const qsizetype length = all.size();

    QStringList values;
    qsizetype pos = 0;
    while (pos < length) {
        qsizetype end = pos;
        while (end < length && !isLineBreak(all[end])) {
            ++end;
        }
        const QStringView line = all.mid(pos, end - pos);
        values.append(byColumn ? fieldOfLine(line, options.delimiter(), options.column())
                               : line.toString());
        pos = end;
        while (pos < length && isLineBreak(all[pos])) {
            ++pos;
        }
    }
    if (!values.isEmpty() && options.skipFirstRow()) {
        values.removeFirst();
    }
    return values;
}

std::optional<QStringList> readDataFromFile(const FTOpenFileDataOptions *options)
{
    if (!options || options->file().isEmpty()) {
        return std::nullopt;
    }
    // Only regular files: a device or a FIFO could block or never end.
    const QFileInfo info(options->file());
    if (!info.isFile()) {
        return QStringList();
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringList();
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return QStringList();
    }
    bool ok = false;
    const QString text = TextEncoding::decode(data, options->encoding(), &ok);
    if (!ok) {
        return QStringList();
    }
    return splitDataText(text, *options);
}

} // namespace lw
