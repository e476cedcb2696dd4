#pragma once
// LazyMimeData: clipboard or drag data whose formats are declared up front and made only when
// a reader asks for one (a paste into another program, a drop). Each format is made at most
// once and kept. Data set with setData() is answered as it is and takes precedence.
//
// A provider that reads an object which may go away names that object as guard: once the guard
// is destroyed, the declared formats answer nothing (and are no longer listed). An empty answer
// of the provider is kept too, so a failing format is not made again.

#include <QByteArray>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace lw {

class LazyMimeData : public QMimeData
{
public:
    using Provider = std::function<QByteArray(const QString &format)>;

    LazyMimeData(const QStringList &formats, Provider provider, const QObject *guard = nullptr);
    ~LazyMimeData() override;

    QStringList formats() const override;
    bool hasFormat(const QString &format) const override;
    // Whether a declared format was already made (tests: nothing is made before it is asked).
    bool isProvided(const QString &format) const { return m_made.contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override;

private:
    bool guardAlive() const { return !m_guarded || m_guard; }

    QStringList m_declared;
    Provider m_provider;
    QPointer<const QObject> m_guard;
    bool m_guarded = false;
    mutable QHash<QString, QByteArray> m_made;
};

} // namespace lw
