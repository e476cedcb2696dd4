#include "KeyValueObserver.h"

#include "KeyValue.h"

namespace lw {

KeyValueObserver::KeyValueObserver(KeyValue *root, const QString &keyPath, QObject *parent)
    : QObject(parent), m_keys(keyPath.split(QLatin1Char('.')))
{
    if (root) {
        m_objects.emplace_back(root);
    }
    rewire(0);
}

KeyValueObserver::~KeyValueObserver()
{
    for (const auto &c : m_connections) {
        disconnect(c);
    }
}

KeyValue *KeyValueObserver::root() const
{
    return m_objects.empty() ? nullptr : m_objects.front().data();
}

void KeyValueObserver::setRoot(KeyValue *root)
{
    if (root == this->root() && (root || m_objects.empty())) {
        return;
    }
    m_objects.clear();
    if (root) {
        m_objects.emplace_back(root);
    }
    rewire(0);
    emit valueChanged();
}

KeyValue *KeyValueObserver::lastObject() const
{
    if (m_objects.size() != static_cast<std::size_t>(m_keys.size())) {
        return nullptr;
    }
    return m_objects.back().data();
}

bool KeyValueObserver::isResolved() const
{
    KeyValue *last = lastObject();
    return last && last->respondsToKey(m_keys.last());
}

QVariant KeyValueObserver::value() const
{
    KeyValue *last = lastObject();
    return last ? last->value(m_keys.last()) : QVariant();
}

bool KeyValueObserver::setValue(const QVariant &value)
{
    KeyValue *last = lastObject();
    return last && last->respondsToKey(m_keys.last()) && last->setValue(m_keys.last(), value);
}

void KeyValueObserver::rewire(std::size_t fromStep)
{
    for (const auto &c : m_connections) {
        disconnect(c);
    }
    m_connections.clear();
    // Drop the objects after fromStep and any object that went away, then follow the path again.
    if (m_objects.size() > fromStep + 1) {
        m_objects.resize(fromStep + 1);
    }
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (!m_objects[i]) {
            m_objects.resize(i);
            break;
        }
    }
    while (!m_objects.empty() && m_objects.size() < static_cast<std::size_t>(m_keys.size())) {
        const std::size_t step = m_objects.size() - 1;
        KeyValue *next = KeyValue::fromVariant(m_objects[step]->value(m_keys[int(step)]));
        if (!next) {
            break;
        }
        m_objects.emplace_back(next);
    }
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        KeyValue *object = m_objects[i].data();
        m_connections.push_back(connect(object, &KeyValue::valueChanged, this,
                                        [this, i](const QString &key) { onValueChanged(i, key); }));
        m_connections.push_back(connect(object, &QObject::destroyed, this, [this, i] {
            // QPointer is already null here; follow the path again from the step before.
            rewire(i == 0 ? 0 : i - 1);
            emit valueChanged();
        }));
    }
}

void KeyValueObserver::onValueChanged(std::size_t step, const QString &key)
{
    if (step >= static_cast<std::size_t>(m_keys.size()) || key != m_keys[int(step)]) {
        return;
    }
    if (step + 1 < static_cast<std::size_t>(m_keys.size())) {
        rewire(step);
    }
    emit valueChanged();
}

} // namespace lw
