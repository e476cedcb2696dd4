#pragma once
// The key dependencies of the object wrappers: a change announced for one of the listed
// trigger keys is also announced for the dependent key.

#include <QHash>
#include <QStringList>

namespace lw {

// Dependent key → its trigger keys.
const QHash<QString, QStringList> &componentKeyDependencies();
// Trigger key → every key that changes with it, directly or through other keys, each once.
const QHash<QString, QStringList> &componentDependentKeys();

} // namespace lw
