#pragma once
// CASenderList: the senders, one person list of return addresses kept in
// "SendersDatabase.plist" ("SenderList", "SenderListSortingValue"), taken over once from the
// sibling product's preferences file; without any stored senders it starts with the address
// book's own card. The default sender lives in the setting "Default Sender Index" as the
// index plus one (0 or absent: not set). The store owns its list; the shared pointer lets
// editors change it in place. Main thread only.

#include "CAPersonListDictionary.h"

#include <QString>

#include <memory>
#include <optional>

namespace lw {

inline const QString kSenderListKey = QStringLiteral("SenderList");
inline const QString kSenderListSortingValueKey = QStringLiteral("SenderListSortingValue");
inline const QString kDefaultSenderIndexKey = QStringLiteral("Default Sender Index");

class CASenderList
{
public:
    // A store on the given file (empty: the environment's senders file), not loaded yet.
    explicit CASenderList(const QString &path = QString());

    // The store of the run, created and loaded on first use.
    static CASenderList &getShared();
    // The shared list's default sender; the address book's own card when there is none.
    static std::optional<Person> getDefaultPerson();

    QString path() const { return m_path; }
    std::shared_ptr<CAPersonListDictionary> personListDict() const { return m_list; }

    void load();
    bool store();

    // Writes index + 1 to "Default Sender Index" (so -1, no selection, writes 0).
    static void storeDefaultPersonIndex(int index);
    // The stored index when it names a sender, else 0 with senders and -1 without.
    int getDefaultPersonIndex() const;
    // The person at getDefaultPersonIndex(), or the address book's own card when negative.
    std::optional<Person> defaultPerson() const;

private:
    QString m_path;
    std::shared_ptr<CAPersonListDictionary> m_list;
};

} // namespace lw
