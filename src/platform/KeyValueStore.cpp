/*
 * Keeps values in a map and brackets an effective write with willChangeValueForKey and
 * didChangeValueForKey, so the two notices surround the map's change.
 */
#include "KeyValueStore.h"

#include "KeyValueCompare.h"

namespace lw {

KeyValueStore::KeyValueStore(QObject *parent) : KeyValue(parent) {}

QVariant KeyValueStore::value(const QString &key) const
{
    return m_values.value(key);
}

bool KeyValueStore::setValue(const QString &key, const QVariant &value)
{
    if (!respondsToKey(key)) {
        return false;
    }
    const auto it = m_values.constFind(key);
    const QVariant old = it == m_values.cend() ? QVariant() : it.value();
    // The type counts too: double 1.0 written over int 1 is stored and announced, whatever
    // keyValuesEqual says.
    if (keyValuesEqual(old, value) && old.metaType() == value.metaType()) {
        return true;
    }
    willChangeValueForKey(key);
    if (value.isValid()) {
        m_values.insert(key, value);
    } else {
        // Writing an invalid value forgets the key.
        m_values.remove(key);
    }
    didChangeValueForKey(key);
    return true;
}

bool KeyValueStore::respondsToKey(const QString &key) const
{
    return m_knownKeys.isEmpty() || m_knownKeys.contains(key);
}

void KeyValueStore::setKnownKeys(const QStringList &keys)
{
    m_knownKeys = keys;
}

} // namespace lw
