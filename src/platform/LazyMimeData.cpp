#include "LazyMimeData.h"

namespace lw {

LazyMimeData::LazyMimeData(const QStringList &formats, Provider provider, const QObject *guard)
    : m_declared(formats)
    , m_provider(std::move(provider))
    , m_guard(guard)
    , m_guarded(guard != nullptr)
{
    m_declared.removeDuplicates();
}

LazyMimeData::~LazyMimeData() = default;

QStringList LazyMimeData::formats() const
{
    QStringList all = QMimeData::formats();
    if (m_provider && guardAlive()) {
        for (const QString &format : m_declared) {
            if (!all.contains(format)) {
                all << format;
            }
        }
    }
    return all;
}

bool LazyMimeData::hasFormat(const QString &format) const
{
    return QMimeData::formats().contains(format) ||
           (m_provider && guardAlive() && m_declared.contains(format));
}

QVariant LazyMimeData::retrieveData(const QString &format, QMetaType type) const
{
    if (QMimeData::formats().contains(format)) {
        return QMimeData::retrieveData(format, type);
    }
    if (!m_provider || !guardAlive() || !m_declared.contains(format)) {
        return {};
    }
    auto made = m_made.constFind(format);
    if (made == m_made.constEnd()) {
        made = m_made.insert(format, m_provider(format));
    }
    // Qt converts bytes to the asked type (text, image) itself; nothing is not data.
    return made->isEmpty() ? QVariant() : QVariant(*made);
}

} // namespace lw
