#include "CASenderList.h"

#include "AddressBook.h"
#include "CAEnvironment.h"
#include "PersonListFile.h"
#include "UserDefaults.h"

namespace lw {

CASenderList::CASenderList(const QString &path)
    : m_path(path.isEmpty() ? CAEnvironment::userSendersPath() : path),
      m_list(std::make_shared<CAPersonListDictionary>())
{
}

CASenderList &CASenderList::getShared()
{
    static CASenderList *shared = [] {
        auto *store = new CASenderList;
        store->load();
        return store;
    }();
    return *shared;
}

std::optional<Person> CASenderList::getDefaultPerson()
{
    return getShared().defaultPerson();
}

void CASenderList::load()
{
    PersonListFile::SingleList loaded = PersonListFile::loadSingleList(
        m_path, kSenderListKey, kSenderListSortingValueKey, AddressBook::shared().me());
    m_list = std::make_shared<CAPersonListDictionary>(loaded.list);
    if (loaded.takeOver) {
        store();
    }
}

bool CASenderList::store()
{
    return PersonListFile::storeSingleList(m_path, kSenderListKey, kSenderListSortingValueKey,
                                           *m_list);
}

void CASenderList::storeDefaultPersonIndex(int index)
{
    UserDefaults::shared().setObject(kDefaultSenderIndexKey, PropertyList::integer(index + 1));
}

int CASenderList::getDefaultPersonIndex() const
{
    const qint64 stored = UserDefaults::shared().integer(kDefaultSenderIndexKey, 0);
    // Stored as index + 1; anything not positive (the smallest value included) is no index.
    const qint64 index = stored > 0 ? stored - 1 : 0;
    const int count = int(m_list->personList().size());
    if (index >= 0 && index < count) {
        return int(index);
    }
    return count > 0 ? 0 : -1;
}

std::optional<Person> CASenderList::defaultPerson() const
{
    const int index = getDefaultPersonIndex();
    if (index < 0) {
        return AddressBook::shared().me();
    }
    return m_list->personList().at(index);
}

} // namespace lw
