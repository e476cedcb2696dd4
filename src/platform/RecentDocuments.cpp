#include "RecentDocuments.h"

#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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

QStringList RecentDocuments::titles(const QStringList &paths)
{
    QStringList names;
    QList<QStringList> folders; // the folder names of each path, innermost first
    for (const QString &path : paths) {
        const QFileInfo info(path);
        names.append(info.completeBaseName());
        QStringList parts = QDir::cleanPath(info.absolutePath()).split(QLatin1Char('/'),
                                                                       Qt::SkipEmptyParts);
        std::reverse(parts.begin(), parts.end());
        folders.append(parts);
    }
    const auto tail = [&folders](qsizetype i, qsizetype depth) {
        QStringList parts = folders[i].mid(0, depth);
        std::reverse(parts.begin(), parts.end());
        return parts.join(QLatin1Char('/'));
    };
    QStringList titles;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QList<qsizetype> namesakes;
        for (qsizetype j = 0; j < paths.size(); ++j) {
            if (j != i && names[j] == names[i]) {
                namesakes.append(j);
            }
        }
        if (namesakes.isEmpty()) {
            titles.append(names[i]);
            continue;
        }
        // As few folders as tell this one apart from each namesake; where none do (one folder,
        // two extensions), the whole folder and the file's own name.
        QString where;
        for (qsizetype depth = 1; depth <= folders[i].size() && where.isEmpty(); ++depth) {
            const QString candidate = tail(i, depth);
            if (std::none_of(namesakes.cbegin(), namesakes.cend(), [&](qsizetype j) {
                    return tail(j, depth) == candidate;
                })) {
                where = candidate;
            }
        }
        if (where.isEmpty()) {
            where = QFileInfo(paths[i]).absoluteFilePath();
        }
        titles.append(names[i] + QStringLiteral(" \u2014 ") + where);
    }
    return titles;
}

} // namespace lw
