#pragma once
// KeyValueObserver: watches one key path ("selection.hasShadow") from a root KeyValue and says
// when the value at its end may have changed: a change of the last key, of any step on the way
// (the path is then followed again through the new objects), or the loss of an object on the
// way. Bindings of menu items and controls are built on it. The root is not owned and may be
// replaced or cleared; a path that does not resolve reads as nothing.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace lw {

class KeyValue;

class KeyValueObserver : public QObject
{
    Q_OBJECT

public:
    KeyValueObserver(KeyValue *root, const QString &keyPath, QObject *parent = nullptr);
    ~KeyValueObserver() override;

    KeyValue *root() const;
    void setRoot(KeyValue *root);
    QString keyPath() const { return m_keys.join(QLatin1Char('.')); }

    // The object that holds the last key, or null when the path does not reach one.
    KeyValue *lastObject() const;
    // The path reaches an object that has the last key.
    bool isResolved() const;

    QVariant value() const;
    // Writes the last key; false when the path does not resolve or the object refuses.
    bool setValue(const QVariant &value);

signals:
    void valueChanged();

private:
    void rewire(std::size_t fromStep);
    void onValueChanged(std::size_t step, const QString &key);

    QStringList m_keys;
    // m_objects[i] holds key m_keys[i]; shorter than m_keys when the path breaks.
    std::vector<QPointer<KeyValue>> m_objects;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace lw
