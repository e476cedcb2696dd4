#include "RecentDocuments.h"

#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace lw {

namespace {

const QString kKey = QStringLiteral("RecentDocuments");

} // namespace

RecentDocuments::RecentDocuments(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == kKey) {
            emit changed();
        }
    });
}

RecentDocuments &RecentDocuments::shared()
{
    static RecentDocuments *instance = new RecentDocuments(UserDefaults::shared());
    return *instance;
}

void RecentDocuments::add(const QString &path)
{
    if (path.isEmpty()) {
        return;
    }
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList paths = storedPaths();
    paths.removeAll(clean);
    paths.prepend(clean);
    while (paths.size() > maximumCount) {
        paths.removeLast();
    }
    store(paths);
}

QStringList RecentDocuments::list() const
{
    QStringList result;
    for (const QString &p : storedPaths()) {
        if (QFileInfo::exists(p)) {
            result.append(p);
        }
    }
    return result;
}

QStringList RecentDocuments::storedPaths() const
{
    // Anything but a list of non-empty strings (a damaged settings file) is skipped entry by entry.
    const PropertyList stored = m_defaults.object(kKey);
    QStringList result;
    if (!stored.isArray()) {
        return result;
    }
    for (const PropertyList &item : stored.items()) {
        if (item.type() == PropertyList::Type::String && !item.toString().isEmpty() &&
            !result.contains(item.toString())) {
            result.append(item.toString());
        }
    }
    return result;
}

void RecentDocuments::clear()
{
    store({});
}

void RecentDocuments::store(const QStringList &paths)
{
    QList<PropertyList> items;
    for (const QString &p : paths) {
        items.append(PropertyList::string(p));
    }
    m_defaults.setObject(kKey, PropertyList::array(items));
}

} // namespace lw
