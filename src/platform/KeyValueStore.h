#pragma once
// KeyValueStore: a KeyValue that keeps its values in a map; every write of a different value
// sends the change notices (values compared with keyValuesEqual, so 1 and 1.0 are no change).
// Serves small state objects and tests.

#include "KeyValue.h"

#include <QVariantMap>

namespace lw {

class KeyValueStore : public KeyValue
{
    Q_OBJECT

public:
    explicit KeyValueStore(QObject *parent = nullptr);

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool respondsToKey(const QString &key) const override;

    // Limits the known keys (respondsToKey); empty means every key is known.
    void setKnownKeys(const QStringList &keys);
    using KeyValue::setKeysAffecting;

private:
    QVariantMap m_values;
    QStringList m_knownKeys;
};

} // namespace lw
