#include "ContactsPaneRules.h"

#include "Strings.h"

namespace lw {

QList<ContactsPopupItem> contactsPopupItems(const QStringList &sourceNamesByTag,
                                            const QStringList &printListNames)
{
    using Kind = ContactsPopupItem::Kind;
    QList<ContactsPopupItem> items;
    items.append({Kind::Senders, Strings::vm(QStringLiteral("Senders")), -1, 0});
    items.append({Kind::Recipients, Strings::vm(QStringLiteral("Recipients")), -2, 0});
    for (int tag = 0; tag < sourceNamesByTag.size(); ++tag) {
        if (!sourceNamesByTag.at(tag).isEmpty()) {
            items.append({Kind::Source, sourceNamesByTag.at(tag), tag, 1});
        }
    }
    items.append({Kind::PrintLists, Strings::vm(QStringLiteral("Print Lists")), -3, 0});
    for (int i = 0; i < printListNames.size(); ++i) {
        items.append({Kind::PrintList, printListNames.at(i), 11 + i, 1});
    }
    return items;
}

QString contactsViewForSelection(std::optional<bool> firstBlockRole, const QString &remembered,
                                 const QString &shown)
{
    if (!firstBlockRole) {
        return {};
    }
    QString target = contactsviews::kSenders;
    if (*firstBlockRole) {
        target = remembered == contactsviews::kPrintLists ? contactsviews::kPrintLists
                                                          : contactsviews::kRecipients;
    }
    return target == shown ? QString() : target;
}

int clampedPrintListIndex(qint64 stored, int count)
{
    if (count <= 0) {
        return -1;
    }
    if (stored < 0) {
        return 0;
    }
    return stored >= count ? count - 1 : int(stored);
}

QList<int> contactSortEntries()
{
    return {-1, 0, 19, 17, 18, 4, 2, 20, 5, 13, 14, 15, 16, 7, 8, 10, 0,
            21, 22, 23, 28, 29, 30, 31, 32, 33};
}

} // namespace lw
