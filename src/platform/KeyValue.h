#pragma once
// KeyValue: an object whose properties are read and written by name ("zoomFitWidth") and by key
// path ("selection.hasShadow"), and which tells observers before and after a property changes.
// A class answers value/setValue for its own keys; keys computed from others are declared with
// setKeysAffecting, so that a change of "width" also notices "size" when "size" depends on it.
// An object held as a value of another (the next step of a key path) travels in a QVariant made
// by toVariant. Values are plain QVariants; an invalid QVariant stands for nothing (nil), and the
// markers of KeyValueMarker.h for multiple values, no selection and not applicable.
// Lives in one thread (the GUI thread); observers connect to the signals.

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace lw {

class KeyValue : public QObject
{
    Q_OBJECT

public:
    explicit KeyValue(QObject *parent = nullptr);
    ~KeyValue() override;

    // The value of one key; an invalid QVariant when the key has no value (or is unknown).
    virtual QVariant value(const QString &key) const;
    // Writes one key; false when the key cannot be written (read-only or unknown). Writers
    // call willChangeValueForKey / didChangeValueForKey around the change themselves.
    virtual bool setValue(const QString &key, const QVariant &value);
    // Whether the object has this property at all; a menu item bound to a key the object lacks
    // is disabled. By default every key is known.
    virtual bool respondsToKey(const QString &key) const;

    // Follows "a.b.c" through the objects held under "a" and "b"; invalid when a step is not an
    // object. An empty path answers nothing.
    QVariant valueForKeyPath(const QString &keyPath) const;
    bool setValueForKeyPath(const QString &keyPath, const QVariant &value);

    // The keys whose changes change `key`'s value (declared with setKeysAffecting).
    QStringList keysAffecting(const QString &key) const;
    // Every key whose value depends on `key`, directly or through other keys, each once.
    QStringList keysDependingOn(const QString &key) const;

    // Change notices: a writer calls these around a change; each also notices the keys that
    // depend on `key`. Virtual so that a class which also implements the model's observer
    // interface can route those calls here.
    virtual void willChangeValueForKey(const QString &key);
    virtual void didChangeValueForKey(const QString &key);

    // The value that holds `object` as a step of a key path (guarded: it reads as nothing once
    // the object is gone), and back; fromVariant also takes a plain KeyValue or QObject pointer.
    static QVariant toVariant(KeyValue *object);
    static KeyValue *fromVariant(const QVariant &value);

signals:
    void valueWillChange(const QString &key);
    void valueChanged(const QString &key);

protected:
    // `key`'s value is computed from `affectingKeys` (keys of this same object).
    void setKeysAffecting(const QString &key, const QStringList &affectingKeys);

private:
    QHash<QString, QStringList> m_affecting;
};

} // namespace lw

Q_DECLARE_METATYPE(lw::KeyValue *)
