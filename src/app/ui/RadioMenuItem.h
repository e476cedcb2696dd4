#pragma once
// RadioMenuItem: a menu item whose submenu lists choices with a check mark at the chosen one.
// The choices are entries {"id": stored value, "lname": shown title}, given as a list or read
// from a provider's "content" key (and followed when it changes); the chosen id is bound to a key
// path: the entry whose id equals the value is marked, none when the value is a marker (objects
// that differ, nothing selected) or matches no entry; choosing an entry writes its id. A
// selection's summary reads as its value, or as a marker when the objects differ.
// The item is enabled exactly when its choice list is (setChoicesEnabled); with a path that does
// not resolve the list is disabled. Owns its submenu.

#include <QAction>
#include <QPointer>
#include <QVariantList>

#include <memory>

class QActionGroup;
class QMenu;

namespace lw {

class KeyValue;
class KeyValueObserver;

class RadioMenuItem : public QAction
{
    Q_OBJECT

public:
    RadioMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                  QObject *parent = nullptr);
    ~RadioMenuItem() override;

    void setEntries(const QVariantList &entries);
    // Reads the entries from provider's "content" and follows its changes; null stops.
    void setProvider(KeyValue *provider);
    QVariantList entries() const { return m_entries; }

    void setObserved(KeyValue *observed);
    QString keyPath() const;

    QMenu *choices() const { return m_menu.get(); }
    // The marked entry's id; invalid when none is marked.
    QVariant selectedId() const;

    bool isChoicesEnabled() const { return m_choicesEnabled; }
    void setChoicesEnabled(bool enabled);

    void refresh();

private:
    void rebuild();
    void updateEnabled();

    std::unique_ptr<QMenu> m_menu;
    QActionGroup *m_group;
    KeyValueObserver *m_observer;
    KeyValueObserver *m_providerObserver = nullptr;
    QVariantList m_entries;
    bool m_choicesEnabled = true;
};

} // namespace lw
