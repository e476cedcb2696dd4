#pragma once
// The undo manager of one document: edits register their inverse as a closure, everything
// registered during one pass of the event loop (or between explicit begin/end calls, which nest
// and fold into the outermost group) becomes one named step. Undoing a step runs its closures
// in reverse order; what they register meanwhile becomes the redo step, and the other way round.
// Closures are owned by the manager until their step is undone, dropped or cleared; the target
// of a registration is an identity only (for removeAllActionsWithTarget), never dereferenced.
// Main thread only.

#include <QObject>
#include <QString>

#include <functional>

namespace lw {

class UndoManager : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    // Registers `inverse` in the open step (opening the step of this event pass when none is
    // open). While undoing it goes to the redo step, while redoing to the undo step; outside
    // both it also clears the redo steps. Ignored while registration is disabled.
    void registerUndo(const void *target, Action inverse);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const; // open groups, the step of this event pass included
    bool groupsByEvent() const;
    void setGroupsByEvent(bool on);
    // Ends the open step now, as the end of the event pass would; for callers without an
    // event loop and for tests.
    void closeOpenGroups();
    // Ends the step of this event pass now when no explicit group is open (and nothing is
    // being undone or redone), so that what follows in the same pass makes a step of its own.
    void closeEventStep();

    // Counted: every disable needs its enable.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const;
    bool isRedoing() const;
    int undoCount() const; // steps that undo() can take back, an open non-empty one included
    int redoCount() const;

    // Names the current step (the open one; while undoing, the redo step being built).
    void setActionName(const QString &name);
    // Names the current step only when it has no name yet; nothing while undoing or redoing,
    // so that the outermost command of a grouped edit keeps its name.
    void setActionNameOnlyIfEmpty(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;
    QString undoMenuItemTitle() const; // "Undo " + name, or "Undo"
    QString redoMenuItemTitle() const; // "Redo " + name, or "Redo"

    int levelsOfUndo() const; // 0: unlimited
    void setLevelsOfUndo(int levels);

    void removeAllActions();
    void removeAllActionsWithTarget(const void *target);

signals:
    void checkpoint(); // a group (nested ones included) opened or closed
    // Open and close of a step (top-level group), also of one dropped for being empty.
    void didOpenUndoGroup();
    void willCloseUndoGroup();
    void didCloseUndoGroup();
    void willUndo();
    void didUndo();
    void willRedo();
    void didRedo();

private:
    struct Private;
    Private *d;
};

} // namespace lw
