#pragma once
// The rules of the contacts pane that need no widgets: the items of its source pop-up, the
// contact view an address-block selection turns it to, and the sort menu's entries.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

namespace contactsviews {
inline const QString kSenders = QStringLiteral("senders");
inline const QString kRecipients = QStringLiteral("recipients");
inline const QString kPrintLists = QStringLiteral("printlists");
} // namespace contactsviews

struct ContactsPopupItem {
    enum class Kind { Senders, Recipients, Source, PrintLists, PrintList };
    Kind kind;
    QString title;
    int tag;    // -1 senders, -2 recipients, -3 print lists, 0..10 sources, 11 + i print list i
    int indent; // 0 for the three headers, 1 below them
};

// The recipient sources by tag (0 Address Book … 10 own recipients); a null or empty name
// leaves its source out (its tag stays unused).
QList<ContactsPopupItem> contactsPopupItems(const QStringList &sourceNamesByTag,
                                            const QStringList &printListNames);

// The contact view an address selection asks for: `firstBlockRole` is the role of the first
// address block among the selected objects (true recipient), none without one. Empty when the
// shown view already is the target or nothing is to change.
QString contactsViewForSelection(std::optional<bool> firstBlockRole, const QString &remembered,
                                 const QString &shown);

// A stored print-list index brought into range for `count` lists (-1 when there are none).
int clampedPrintListIndex(qint64 stored, int count);

// The sort menu's entries after its title: a kind, -1 for "From Source", 0 for a separator.
QList<int> contactSortEntries();

} // namespace lw
