#pragma once
// IArrayController: reads and writes one property of all selected design objects at once.
//
// How the panel and the menus use it
// ----------------------------------
// Every document window controller holds two of them and answers them as key-value objects:
// "selectedComponentsController" (the wrappers of the objects that respond to properties,
// members of selected groups included) and "selectedComponents2Controller" (the wrappers of
// the selected objects themselves; position and size bind here). A control binds, through a
// KeyValueObserver rooted at the window controller, to
//     "selectedComponentsController.selectedObjects.<key>"      e.g. ".selectedObjects.sizeX"
// and reads not one object's value but a summary of the selection:
//     QVariantMap {"value": <value of the last selected object that has one>,
//                  "multipleValue": <true when two selected objects have different values>}
// or noSelectionMarker() (KeyValueMarker.h) when nothing is selected or no selected object has
// the key. The transformers of ValueTransformers.h turn the summary into what a control shows
// (OneOrNoneTransformer: the value, multipleValuesMarker() or noSelectionMarker(); ...).
// Writing that key path (KeyValueObserver::setValue) sets every selected object through its
// wrapper's setter in ONE undo step, bracketed by the top-level objects' undo bracket; objects
// whose value is already equal add nothing, so an all-equal write makes no step.
//
// The value of "selectedObjects" is an ISelectedObjects (a KeyValue); objects() gives the
// selected wrappers themselves (for limits such as the width field's minimum and maximum).
// Change notices: "selectedObjects" changes on every selection change, after undo and redo;
// a change of a key on any selected wrapper is announced as a change of that key of the
// ISelectedObjects, coalesced: a burst of changes in one event pass reaches observers once.
// Wrappers that go away leave the selection silently. Main thread only.

#include "KeyValue.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariant>

namespace lw {

class CComponent;
class IArrayController;
class UndoManager;

// The selected objects of an IArrayController seen as one key-value object: the value of a
// key is the selection's summary, a write sets every object.
class ISelectedObjects : public KeyValue
{
    Q_OBJECT

public:
    explicit ISelectedObjects(IArrayController *controller);

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool respondsToKey(const QString &key) const override;
    // The selected wrappers that still exist, in selection order.
    QList<CComponent *> objects() const;
    // Key-value validation of a typed value against every selected object in turn (each may
    // clamp it further, e.g. to the largest minimum width); false when one refuses it.
    bool validateValue(const QString &key, QVariant *value) const;

private:
    IArrayController *m_controller;
};

class IArrayController : public KeyValue
{
    Q_OBJECT

public:
    explicit IArrayController(QObject *parent = nullptr);
    ~IArrayController() override;

    // The selected (responding) wrappers; the window controller sets them on every change of
    // the selection, before setSuperComps.
    void setSelectedObjects(const QList<CComponent *> &objects);
    QList<CComponent *> selectedObjects() const;
    // The wrappers of the top-level selection, the receivers of the undo bracket of a write.
    void setSuperComps(const QList<CComponent *> &objects);
    QList<CComponent *> superComps() const;
    // Refreshes every observer after undo and redo of this manager (null: none).
    void setUndoManager(UndoManager *undoManager);

    // "selectedObjects": the ISelectedObjects (as KeyValue::toVariant).
    QVariant value(const QString &key) const override;
    bool respondsToKey(const QString &key) const override;
    ISelectedObjects *selection() const { return m_selection; }

    // The property key of "selectedObjects.<key>[.more]", else a null string.
    static QString parseKeyPath(const QString &keyPath);
    // The summary of `key` over the selection, or noSelectionMarker().
    QVariant summaryForKey(const QString &key) const;
    // Sets the value on every selected object as one undo step; false when nothing is selected.
    bool setValueForSelection(const QString &key, const QVariant &value);
    // Key paths "selectedObjects.<key>" read the summary and write all objects; other paths go
    // the usual key-value way.
    QVariant valueForSelectionKeyPath(const QString &keyPath) const;
    bool setValueForSelectionKeyPath(const QString &keyPath, const QVariant &value);

    // Sends the pending coalesced change notices now (the event loop does it otherwise).
    void flushPendingChanges();
    // Announces every key of the selection anew (selection, undo, redo).
    void refreshAll();

private:
    void connectObjects();
    void objectChanged(const QString &key);
    void scheduleFlush();
    void scheduleRefresh();

    QList<QPointer<CComponent>> m_selected;
    QList<QPointer<CComponent>> m_superComps;
    ISelectedObjects *m_selection;
    QPointer<UndoManager> m_undoManager;
    QList<QMetaObject::Connection> m_connections;
    QSet<QString> m_pendingKeys;
    bool m_flushScheduled = false;
    bool m_refreshScheduled = false;
};

} // namespace lw
