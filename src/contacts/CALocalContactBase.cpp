#include "CALocalContactBase.h"

#include "CAEnvironment.h"
#include "PersonListFile.h"

namespace lw {

CALocalContactBase::CALocalContactBase(const QString &path)
    : m_path(path.isEmpty() ? CAEnvironment::userRecipientsPath() : path),
      m_list(std::make_shared<CAPersonListDictionary>())
{
}

CALocalContactBase &CALocalContactBase::getShared()
{
    static CALocalContactBase *shared = [] {
        auto *store = new CALocalContactBase;
        store->load();
        return store;
    }();
    return *shared;
}

void CALocalContactBase::load()
{
    PersonListFile::SingleList loaded = PersonListFile::loadSingleList(
        m_path, kLocalContactBaseKey, kLocalContactBaseSortingValueKey, std::nullopt);
    m_list = std::make_shared<CAPersonListDictionary>(loaded.list);
    if (loaded.takeOver) {
        store();
    }
}

bool CALocalContactBase::store()
{
    return PersonListFile::storeSingleList(m_path, kLocalContactBaseKey,
                                           kLocalContactBaseSortingValueKey, *m_list);
}

} // namespace lw
