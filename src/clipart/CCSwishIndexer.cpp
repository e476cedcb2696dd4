#include "CCSwishIndexer.h"

#include "PictureItem.h"

#include <QFile>
#include <QStringList>
#include <QtDebug>

#include <cstdio> // swish-e.h uses FILE without including it
#include <swish-e.h>

namespace lw {

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        // NUL would cut the C string short and query something else.
        if (c.unicode() == 0 || c.unicode() > 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<CCSwishIndexer> CCSwishIndexer::initWithIndex(const QString &path)
{
    // Quoted, so that a path with spaces names one index file. A quote inside the path would
    // end the name early, so such a path is refused.
    const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
    if (path.isEmpty() || path.contains(QLatin1Char('"')) || path.contains(QChar(u'\0'))) {
        qWarning().noquote() << QStringLiteral("Error loading index at '%1'").arg(quoted);
        return nullptr;
    }
    // The file system's encoding rather than ASCII, so that an index under a folder with
    // accented letters still opens.
    QByteArray list = QFile::encodeName(quoted);
    SW_HANDLE handle = SwishInit(list.data());
    if (!handle) {
        qWarning().noquote() << QStringLiteral("Error loading index at '%1'").arg(quoted);
        return nullptr;
    }
    if (SwishError(handle)) {
        qWarning().noquote() << QString::fromLocal8Bit(SwishErrorString(handle));
        qWarning().noquote() << QStringLiteral("Error loading index at '%1'").arg(quoted);
        SwishClose(handle);
        return nullptr;
    }
    return std::unique_ptr<CCSwishIndexer>(new CCSwishIndexer(handle));
}

CCSwishIndexer::~CCSwishIndexer()
{
    SwishClose(m_handle);
}

std::optional<QList<QVariantMap>> CCSwishIndexer::queryString(const QString &query)
{
    // ASCII is a subset of Mac OS Roman: text with an ASCII form always converts to both.
    if (!isAscii(query)) {
        return std::nullopt;
    }
    QByteArray ascii = query.toLatin1();
    SW_RESULTS results = SwishQuery(m_handle, ascii.data());
    if (SwishError(m_handle)) {
        if (results) {
            Free_Results_Object(results);
        }
        return std::nullopt;
    }
    QList<QVariantMap> items;
    items.reserve(1000);
    static char property[] = "swishdocpath";
    while (SW_RESULT result = SwishNextResult(results)) {
        const char *documentPath = SwishResultPropertyStr(result, property);
        items.append(itemForIndexedPath(QString::fromUtf8(documentPath ? documentPath : "")));
    }
    Free_Results_Object(results);
    return items;
}

QString CCSwishIndexer::tokenizeQuery(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (word.size() >= 2 && !word.endsWith(QLatin1Char('*'))) {
            word.append(QLatin1Char('*'));
        }
    }
    return words.join(QLatin1Char(' ')) + QStringLiteral(" not (") + text + QLatin1Char(')');
}

QVariantMap CCSwishIndexer::itemForIndexedPath(const QString &documentPath)
{
    const qsizetype comma = documentPath.indexOf(QLatin1Char(','));
    const QString path = comma < 0 ? documentPath : documentPath.left(comma);
    const QString name = path.section(QLatin1Char('/'), -1);
    if (comma < 0) {
        return PictureItem::make(name, name);
    }
    const qsizetype next = documentPath.indexOf(QLatin1Char(','), comma + 1);
    return PictureItem::make(name, documentPath.mid(comma + 1, next < 0 ? -1 : next - comma - 1));
}

} // namespace lw
