/*
 * Builds picture items, words their captions and puts them in display order.
 */
#include "PictureItem.h"

#include "FTFileHelpers.h"

#include <QFileInfo>

#include <algorithm>

namespace lw::PictureItem {

QVariantMap make(const QString &name, const QString &hint)
{
    return {{kName, name}, {kHint, hint}};
}

QString caption(const QVariantMap &item)
{
    const QString hint = item.value(kHint).toString();
    // Only the last extension goes: "trips/sea.old.png" gives "sea.old".
    return hint.isEmpty() ? QFileInfo(item.value(kName).toString()).completeBaseName() : hint;
}

void sortByFileDescriptor(QList<QVariantMap> &items)
{
    // Items that compare equal keep the order in which their source listed them.
    std::stable_sort(items.begin(), items.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return compareFileDescriptors(a, b) < 0;
    });
}

} // namespace lw::PictureItem
