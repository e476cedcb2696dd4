/*
 * Presents several selected wrappers as one key-value object: reads merge their values into a
 * summary, and writes go to each wrapper inside one undo group. The selection object holds no data
 * and forwards to the controller, which keeps guarded pointers to the wrappers. Changes travel the
 * other way: a wrapper's signal puts its key into a pending set, and a zero timer later announces
 * the set. A destroyed wrapper, an undo or a redo leads to a full refresh instead, which replaces
 * the pending keys. Two flags keep each kind of timer from being queued twice.
 */
#include "IArrayController.h"

#include "CComponent.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"
#include "UndoManager.h"
#include "ValueTransformers.h"

#include <QTimer>

namespace lw {

namespace {

const QString kSelectedObjects = QStringLiteral("selectedObjects");

// Keeps the order and skips wrappers that are gone. The raw pointers returned hold only until
// something destroys a wrapper.
QList<CComponent *> alive(const QList<QPointer<CComponent>> &list)
{
    QList<CComponent *> result;
    for (const QPointer<CComponent> &p : list) {
        if (p) {
            result.append(p.data());
        }
    }
    return result;
}

QList<QPointer<CComponent>> guarded(const QList<CComponent *> &list)
{
    QList<QPointer<CComponent>> result;
    for (CComponent *c : list) {
        if (c) {
            result.append(c);
        }
    }
    return result;
}

} // namespace

// ---- ISelectedObjects --------------------------------------------------------------------------

ISelectedObjects::ISelectedObjects(IArrayController *controller)
    : KeyValue(controller), m_controller(controller)
{
}

QVariant ISelectedObjects::value(const QString &key) const
{
    return m_controller->summaryForKey(key);
}

bool ISelectedObjects::setValue(const QString &key, const QVariant &value)
{
    return m_controller->setValueForSelection(key, value);
}

bool ISelectedObjects::respondsToKey(const QString &key) const
{
    for (CComponent *c : objects()) {
        if (c->respondsToKey(key)) {
            return true;
        }
    }
    return false;
}

bool ISelectedObjects::validateValue(const QString &key, QVariant *value) const
{
    // The same variant passes from object to object, so a later one sees what an earlier one
    // clamped. After a refusal those earlier changes stay in the value. An empty selection accepts
    // everything.
    for (CComponent *c : objects()) {
        if (!c->validateValue(key, value)) {
            return false;
        }
    }
    return true;
}

QList<CComponent *> ISelectedObjects::objects() const
{
    return m_controller->selectedObjects();
}

// ---- IArrayController --------------------------------------------------------------------------

IArrayController::IArrayController(QObject *parent)
    : KeyValue(parent), m_selection(new ISelectedObjects(this))
{
}

IArrayController::~IArrayController()
{
    // The QObject base would drop these connections only after the lists are destroyed, and the
    // handler for a destroyed wrapper writes to those lists.
    for (const auto &c : m_connections) {
        disconnect(c);
    }
    m_superComps.clear();
}

void IArrayController::setSelectedObjects(const QList<CComponent *> &objects)
{
    // Order counts in this comparison: the same wrappers in another order are a new selection,
    // because the summary takes its value from the last one.
    if (alive(m_selected) == objects) {
        return;
    }
    willChangeValueForKey(kSelectedObjects);
    m_selected = guarded(objects);
    connectObjects();
    // The keys collected for the old selection are covered by the notice that follows. A flush
    // timer already queued then finds an empty set.
    m_pendingKeys.clear();
    didChangeValueForKey(kSelectedObjects);
}

QList<CComponent *> IArrayController::selectedObjects() const
{
    return alive(m_selected);
}

void IArrayController::setSuperComps(const QList<CComponent *> &objects)
{
    m_superComps = guarded(objects);
}

QList<CComponent *> IArrayController::superComps() const
{
    return alive(m_superComps);
}

void IArrayController::setUndoManager(UndoManager *undoManager)
{
    if (m_undoManager == undoManager) {
        return;
    }
    if (m_undoManager) {
        // Without this, undo in the previous manager would go on refreshing this controller.
        disconnect(m_undoManager, nullptr, this, nullptr);
    }
    m_undoManager = undoManager;
    if (undoManager) {
        connect(undoManager, &UndoManager::didUndo, this, &IArrayController::refreshAll);
        connect(undoManager, &UndoManager::didRedo, this, &IArrayController::refreshAll);
    }
}

QVariant IArrayController::value(const QString &key) const
{
    if (key == kSelectedObjects) {
        return KeyValue::toVariant(m_selection);
    }
    return {};
}

bool IArrayController::respondsToKey(const QString &key) const
{
    return key == kSelectedObjects;
}

QString IArrayController::parseKeyPath(const QString &keyPath)
{
    // "selectedObjects.sizeX.more" gives "sizeX"; "selectedObjects" alone or a path with another
    // first step gives a null string, which the callers take as an ordinary key path.
    const QStringList steps = keyPath.split(QLatin1Char('.'));
    if (steps.size() < 2 || steps.first() != kSelectedObjects) {
        return {};
    }
    return steps.at(1);
}

QVariant IArrayController::summaryForKey(const QString &key) const
{
    const QList<CComponent *> objects = selectedObjects();
    QVariant found;
    bool multiple = false;
    // From the last selected object to the first; the walk stops at the first difference.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        const QVariant v = (*it)->value(key);
        // An object without a value for the key is passed over and does not count as a difference.
        if (!v.isValid()) {
            continue;
        }
        if (!found.isValid()) {
            // With values 3, 5, 5 in selection order the walk finds 5, then an equal 5, then 3, so
            // the summary holds 5 and is marked multiple.
            found = v;
        } else if (!keyValuesEqual(found, v)) {
            multiple = true;
            break;
        }
    }
    if (!found.isValid()) {
        return noSelectionMarker();
    }
    return selectionSummary(found, multiple);
}

bool IArrayController::setValueForSelection(const QString &key, const QVariant &value)
{
    const QList<CComponent *> objects = selectedObjects();
    if (objects.isEmpty()) {
        return false;
    }
    // An all-equal write changes nothing and leaves no step, not even the bracket's.
    bool changes = false;
    for (CComponent *c : objects) {
        if (c->wouldChangeValue(key, value)) {
            changes = true;
            break;
        }
    }
    if (!changes) {
        // Nothing to do counts as success; false is kept for an empty selection.
        return true;
    }
    const QList<CComponent *> supers = superComps();
    // One step however many objects change; an all-equal write registers nothing and is
    // dropped as empty.
    UndoManager *um = objects.first()->undoManager();
    // The group opens before the top-level bracket and closes after it, so whatever the bracket
    // calls register joins the same step. Each begin needs its end, so don't return in between.
    if (um) {
        um->beginUndoGrouping();
    }
    for (CComponent *c : supers) {
        c->willSetForSubcomponents();
    }
    // Guarded: a setter may take an object (and its wrapper) away.
    for (const QPointer<CComponent> &c : guarded(objects)) {
        if (c) {
            c->setValue(key, value);
        }
    }
    for (const QPointer<CComponent> &c : guarded(supers)) {
        if (c) {
            c->didSetForSubcomponents();
        }
    }
    if (um) {
        um->endUndoGrouping();
    }
    return true;
}

QVariant IArrayController::valueForSelectionKeyPath(const QString &keyPath) const
{
    const QString key = parseKeyPath(keyPath);
    return key.isEmpty() ? valueForKeyPath(keyPath) : summaryForKey(key);
}

bool IArrayController::setValueForSelectionKeyPath(const QString &keyPath, const QVariant &value)
{
    const QString key = parseKeyPath(keyPath);
    return key.isEmpty() ? setValueForKeyPath(keyPath, value) : setValueForSelection(key, value);
}

void IArrayController::flushPendingChanges()
{
    // Cleared before the notices go out, so a change that an observer causes can schedule another
    // flush.
    m_flushScheduled = false;
    // The set is taken out first: observers may add keys while the loop runs, and those wait for
    // the next flush.
    const QSet<QString> keys = std::exchange(m_pendingKeys, {});
    // An observer may delete this controller during a notice; the guard ends the loop before
    // m_selection is touched again.
    QPointer<IArrayController> guard(this);
    for (const QString &key : keys) {
        if (!guard) {
            return;
        }
        m_selection->didChangeValueForKey(key);
    }
}

void IArrayController::refreshAll()
{
    m_pendingKeys.clear();
    willChangeValueForKey(kSelectedObjects);
    didChangeValueForKey(kSelectedObjects);
}

void IArrayController::connectObjects()
{
    // Only the stored connections are cut, which leaves other listeners alone. A wrapper that
    // stays selected would otherwise report each change twice.
    for (const auto &c : m_connections) {
        disconnect(c);
    }
    m_connections.clear();
    for (CComponent *c : selectedObjects()) {
        m_connections.append(
            connect(c, &KeyValue::valueChanged, this, &IArrayController::objectChanged));
        // A wrapper that goes away leaves the selection. Observers hear of it later: the
        // objects around it may be half destroyed now (a group destroying its members).
        m_connections.append(connect(c, &QObject::destroyed, this, [this, c] {
            // Matches a pointer that is already cleared as well as one still holding the address.
            // The wrapper is only compared here, never used, since its own part is already
            // destroyed.
            const auto gone = [c](const QPointer<CComponent> &p) { return !p || p.data() == c; };
            m_selected.removeIf(gone);
            m_superComps.removeIf(gone);
            scheduleRefresh();
        }));
    }
}

void IArrayController::scheduleRefresh()
{
    if (m_refreshScheduled) {
        return;
    }
    m_refreshScheduled = true;
    // Passing this as the context cancels the timer when the controller is destroyed first. The
    // delay of zero runs the refresh once control is back in the event loop.
    QTimer::singleShot(0, this, [this] {
        if (m_refreshScheduled) {
            m_refreshScheduled = false;
            refreshAll();
        }
    });
}

void IArrayController::objectChanged(const QString &key)
{
    // A set, so ten changes of one key before the flush lead to one notice.
    m_pendingKeys.insert(key);
    scheduleFlush();
}

void IArrayController::scheduleFlush()
{
    if (m_flushScheduled) {
        return;
    }
    m_flushScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is already false when flushPendingChanges was called directly in the meantime;
        // the timer then does nothing.
        if (m_flushScheduled) {
            flushPendingChanges();
        }
    });
}

} // namespace lw
