#include "KeyValue.h"

#include <QPointer>
#include <QSet>

namespace lw {

KeyValue::KeyValue(QObject *parent) : QObject(parent) {}

KeyValue::~KeyValue() = default;

QVariant KeyValue::value(const QString &) const
{
    return {};
}

bool KeyValue::setValue(const QString &, const QVariant &)
{
    return false;
}

bool KeyValue::respondsToKey(const QString &) const
{
    return true;
}

QVariant KeyValue::valueForKeyPath(const QString &keyPath) const
{
    if (keyPath.isEmpty()) {
        return {};
    }
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    const KeyValue *object = this;
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        object = fromVariant(object->value(keys[i]));
        if (!object) {
            return {};
        }
    }
    return object->value(keys.last());
}

bool KeyValue::setValueForKeyPath(const QString &keyPath, const QVariant &value)
{
    if (keyPath.isEmpty()) {
        return false;
    }
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    KeyValue *object = this;
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        object = fromVariant(object->value(keys[i]));
        if (!object) {
            return false;
        }
    }
    return object->setValue(keys.last(), value);
}

QStringList KeyValue::keysAffecting(const QString &key) const
{
    return m_affecting.value(key);
}

QStringList KeyValue::keysDependingOn(const QString &key) const
{
    // Breadth first over the reverse relation; the visited set ends cycles.
    QStringList result;
    QSet<QString> seen{key};
    QStringList pending{key};
    while (!pending.isEmpty()) {
        const QString current = pending.takeFirst();
        for (auto it = m_affecting.cbegin(); it != m_affecting.cend(); ++it) {
            if (it.value().contains(current) && !seen.contains(it.key())) {
                seen.insert(it.key());
                result.append(it.key());
                pending.append(it.key());
            }
        }
    }
    return result;
}

void KeyValue::willChangeValueForKey(const QString &key)
{
    const QStringList dependents = keysDependingOn(key);
    QPointer<KeyValue> guard(this);
    emit valueWillChange(key);
    for (const QString &d : dependents) {
        if (!guard) {
            return;
        }
        emit valueWillChange(d);
    }
}

void KeyValue::didChangeValueForKey(const QString &key)
{
    const QStringList dependents = keysDependingOn(key);
    // An observer may delete this object from its slot.
    QPointer<KeyValue> guard(this);
    emit valueChanged(key);
    for (const QString &d : dependents) {
        if (!guard) {
            return;
        }
        emit valueChanged(d);
    }
}

QVariant KeyValue::toVariant(KeyValue *object)
{
    // Guarded, so that a value left behind by a deleted object reads as nothing.
    return object ? QVariant::fromValue(QPointer<KeyValue>(object)) : QVariant();
}

KeyValue *KeyValue::fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QPointer<KeyValue>>()) {
        return value.value<QPointer<KeyValue>>().data();
    }
    if (value.metaType() == QMetaType::fromType<KeyValue *>()) {
        return value.value<KeyValue *>();
    }
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        return qobject_cast<KeyValue *>(value.value<QObject *>());
    }
    return nullptr;
}

void KeyValue::setKeysAffecting(const QString &key, const QStringList &affectingKeys)
{
    m_affecting.insert(key, affectingKeys);
}

} // namespace lw
