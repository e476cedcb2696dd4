#pragma once
// RecentDocuments: the documents the user opened or saved last, most recent first, at most
// `maximumCount`, kept in the user defaults under "RecentDocuments" (an array of absolute paths)
// so that every window's File > Open Recent menu and the next run see the same list. Files that
// no longer exist stay stored (a removed drive may come back) but are not listed.

#include <QObject>
#include <QStringList>

namespace lw {

class UserDefaults;

class RecentDocuments : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumCount = 10;

    explicit RecentDocuments(UserDefaults &defaults, QObject *parent = nullptr);

    // Over UserDefaults::shared().
    static RecentDocuments &shared();

    // Moves `path` (made absolute and clean) to the front.
    void add(const QString &path);
    // The stored paths whose files exist, most recent first.
    QStringList list() const;
    // Every stored path, missing files included.
    QStringList storedPaths() const;
    void clear();

    // The titles of `paths` in a menu: each document's name, and where two of one name are
    // listed, the end of its folder's path that tells it apart ("letter — work/2024").
    static QStringList titles(const QStringList &paths);

signals:
    void changed();

private:
    void store(const QStringList &paths);

    UserDefaults &m_defaults;
};

} // namespace lw
