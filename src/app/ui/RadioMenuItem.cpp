/*
 * Keeps a checkable submenu in step with one observed value. Entries arrive as a list or through a
 * provider's observer, and rebuild() turns them into actions carrying their id as a property.
 * Choosing one writes that id through the observer; refresh() then derives the marks from the
 * value, so the value and not the click decides what is checked.
 */
#include "RadioMenuItem.h"

#include "KeyValue.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"
#include "KeyValueObserver.h"
#include "ValueTransformers.h"

#include <QActionGroup>
#include <QMenu>

namespace lw {

namespace {
constexpr const char *kEntryId = "lwEntryId";
} // namespace

RadioMenuItem::RadioMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                             QObject *parent)
    : QAction(title, parent), m_menu(std::make_unique<QMenu>(title)),
      m_group(new QActionGroup(m_menu.get())),
      m_observer(new KeyValueObserver(observed, keyPath, this))
{
    // At most one mark, but none is allowed too, as markers and unmatched values need.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    setMenu(m_menu.get());
    connect(m_observer, &KeyValueObserver::valueChanged, this, &RadioMenuItem::refresh);
    connect(m_group, &QActionGroup::triggered, this, [this](QAction *entry) {
        m_observer->setValue(entry->property(kEntryId));
        // Clicking the marked entry unchecks it under the optional policy; this puts the mark back
        // even if the unchanged value brings no notification.
        refresh();
    });
    refresh();
}

RadioMenuItem::~RadioMenuItem()
{
    // m_menu is destroyed before the QAction base, which must not be left pointing at it.
    setMenu(nullptr);
}

void RadioMenuItem::setEntries(const QVariantList &entries)
{
    m_entries = entries;
    rebuild();
}

void RadioMenuItem::setProvider(KeyValue *provider)
{
    // The old observer goes first, so a former provider can no longer replace the entries.
    delete m_providerObserver;
    m_providerObserver = nullptr;
    if (!provider) {
        setEntries({});
        return;
    }
    m_providerObserver = new KeyValueObserver(provider, QStringLiteral("content"), this);
    connect(m_providerObserver, &KeyValueObserver::valueChanged, this,
            [this] { setEntries(m_providerObserver->value().toList()); });
    setEntries(m_providerObserver->value().toList());
}

void RadioMenuItem::setObserved(KeyValue *observed)
{
    m_observer->setRoot(observed);
    refresh();
}

QString RadioMenuItem::keyPath() const
{
    return m_observer->keyPath();
}

QVariant RadioMenuItem::selectedId() const
{
    const QAction *checked = m_group->checkedAction();
    return checked ? checked->property(kEntryId) : QVariant();
}

void RadioMenuItem::setChoicesEnabled(bool enabled)
{
    m_choicesEnabled = enabled;
    updateEnabled();
}

void RadioMenuItem::updateEnabled()
{
    const bool enabled = m_choicesEnabled && m_observer->isResolved();
    m_menu->setEnabled(enabled);
    setEnabled(enabled);
}

void RadioMenuItem::rebuild()
{
    for (QAction *a : m_group->actions()) {
        m_group->removeAction(a);
        delete a;
    }
    m_menu->clear();
    for (const QVariant &entry : std::as_const(m_entries)) {
        const QVariantMap map = entry.toMap();
        auto *a = new QAction(map.value(QStringLiteral("lname")).toString(), m_group);
        a->setCheckable(true);
        a->setProperty(kEntryId, map.value(QStringLiteral("id")));
        m_menu->addAction(a);
    }
    refresh();
}

// With ids 1, 2 and 3, the value 2 marks the second entry and 7 marks none. setChecked() does not
// emit triggered, so marking never writes back.
void RadioMenuItem::refresh()
{
    updateEnabled();
    QVariant value = m_observer->isResolved() ? m_observer->value() : QVariant();
    if (isSelectionSummary(value)) {
        value = OneOrNoneTransformer::shared()->transformedValue(value);
    }
    const bool none = !value.isValid() || isKeyValueMarker(value);
    for (QAction *a : m_group->actions()) {
        a->setChecked(!none && keyValuesEqual(a->property(kEntryId), value));
    }
}

} // namespace lw
