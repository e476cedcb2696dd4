#include "FTFileHelpers.h"

#include <QFileInfo>

namespace lw {

namespace {

int extensionRank(const QString &extension)
{
    static const QString order[] = {QStringLiteral("hpi"), QStringLiteral("jpg"),
                                    QStringLiteral("pdf")};
    for (int i = 0; i < 3; ++i) {
        if (extension.compare(order[i], Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return 3;
}

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

QString resolveSymLink(const QString &path)
{
    if (path.isEmpty()) {
        return path;
    }
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

int compareFileExtensions(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0) {
        return 0;
    }
    const int ra = extensionRank(a);
    const int rb = extensionRank(b);
    return ra == rb ? 0 : (ra > rb ? 1 : -1);
}

int compareFileDescriptors(const QVariantMap &a, const QVariantMap &b)
{
    const QString nameKey = QStringLiteral("name");
    const int byExtension = compareFileExtensions(QFileInfo(a.value(nameKey).toString()).suffix(),
                                                  QFileInfo(b.value(nameKey).toString()).suffix());
    if (byExtension != 0) {
        return byExtension;
    }
    const QString hintKey = QStringLiteral("hint");
    return sign(
        a.value(hintKey).toString().compare(b.value(hintKey).toString(), Qt::CaseInsensitive));
}

int compareABGroups(const QString &nameA, const QString &nameB)
{
    return sign(nameA.compare(nameB, Qt::CaseInsensitive));
}

} // namespace lw
