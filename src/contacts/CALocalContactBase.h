#pragma once
// CALocalContactBase: the own recipients ("My Recipients"), one person list kept in
// "RecipientsDatabase.plist" ("LocalContactBase", "LocalContactBaseSortingValue") and taken
// over once from the sibling product's preferences file. The store owns its list; the shared
// pointer lets editors change it in place. Main thread only.

#include "CAPersonListDictionary.h"

#include <QString>

#include <memory>

namespace lw {

inline const QString kLocalContactBaseKey = QStringLiteral("LocalContactBase");
inline const QString kLocalContactBaseSortingValueKey =
    QStringLiteral("LocalContactBaseSortingValue");

class CALocalContactBase
{
public:
    // A store on the given file (empty: the environment's recipients file), not loaded yet.
    explicit CALocalContactBase(const QString &path = QString());

    // The store of the run, created and loaded on first use.
    static CALocalContactBase &getShared();

    QString path() const { return m_path; }
    std::shared_ptr<CAPersonListDictionary> personListDict() const { return m_list; }

    void load();
    bool store();

private:
    QString m_path;
    std::shared_ptr<CAPersonListDictionary> m_list;
};

} // namespace lw
