#include "UndoManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <algorithm>
#include <deque>
#include <vector>

namespace lw {

namespace {

struct Registration {
    const void *target = nullptr;
    UndoManager::Action action;
};

struct Group {
    QString name;
    std::vector<Registration> registrations; // registration order
};

enum class Mode { Normal, Undoing, Redoing };

void trim(std::deque<Group> &stack, int levels)
{
    while (levels > 0 && int(stack.size()) > levels) {
        stack.pop_front();
    }
}

void dropTarget(std::vector<Registration> &regs, const void *target)
{
    std::erase_if(regs, [target](const Registration &r) { return r.target == target; });
}

} // namespace

struct UndoManager::Private {
    explicit Private(UndoManager *owner) : q(owner) {}

    UndoManager *q;
    std::deque<Group> undoStack; // back: the step undo() takes
    std::deque<Group> redoStack;
    Mode mode = Mode::Normal;
    // Normal mode: the open step, valid while level > 0. Undoing or redoing: the step being
    // collected for the other stack.
    Group current;
    int level = 0;
    bool eventGroupOpen = false; // level 1 was opened for the event pass, not by begin
    bool closeScheduled = false;
    bool groupsByEvent = true;
    int disabled = 0;
    int levels = 0;
    // The step being undone or redone, so that removeAllActionsWithTarget can reach the
    // closures that have not run yet.
    std::vector<Registration> *running = nullptr;

    bool hasOpenStep() const { return mode == Mode::Normal && level > 0; }
    bool explicitGroupsOpen() const { return level > (eventGroupOpen ? 1 : 0); }

    void scheduleEventClose()
    {
        if (closeScheduled || !QCoreApplication::instance()) {
            return;
        }
        closeScheduled = true;
        QMetaObject::invokeMethod(
            q,
            [this] {
                closeScheduled = false;
                if (hasOpenStep() && eventGroupOpen && level == 1) {
                    closeStep();
                }
                // With explicit groups still open, endUndoGrouping schedules the close again
                // once only the event group is left.
            },
            Qt::QueuedConnection);
    }

    void openStep(bool forEvent)
    {
        current = Group{};
        level = 1;
        eventGroupOpen = forEvent;
        emit q->didOpenUndoGroup();
        if (forEvent) {
            scheduleEventClose();
        }
    }

    void closeStep()
    {
        emit q->willCloseUndoGroup();
        Group g = std::move(current);
        current = Group{};
        level = 0;
        eventGroupOpen = false;
        if (!g.registrations.empty()) {
            undoStack.push_back(std::move(g));
            trim(undoStack, levels);
        }
        emit q->didCloseUndoGroup();
        emit q->checkpoint();
    }

    // Closes the event group before undo or redo; false when explicit groups are open.
    bool closeForUndoRedo(const char *what)
    {
        if (mode != Mode::Normal) {
            qWarning("UndoManager::%s called while undoing or redoing; ignored", what);
            return false;
        }
        if (explicitGroupsOpen()) {
            qWarning("UndoManager::%s called inside an open undo group; ignored", what);
            return false;
        }
        if (level > 0) {
            closeStep();
        }
        return true;
    }

    void run(Group &g)
    {
        running = &g.registrations;
        for (std::size_t i = g.registrations.size(); i-- > 0;) {
            // Moved out first: the closure may remove registrations with its target.
            UndoManager::Action action = std::move(g.registrations[i].action);
            if (action) {
                action();
            }
        }
        running = nullptr;
        if (level != 0) {
            qWarning("UndoManager: an undo action left %d group(s) open; closed", level);
            level = 0;
        }
    }
};

UndoManager::UndoManager(QObject *parent) : QObject(parent), d(new Private(this)) {}

UndoManager::~UndoManager()
{
    delete d;
}

// ---- grouping

void UndoManager::beginUndoGrouping()
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "UndoManager", "main thread only");
    if (d->mode != Mode::Normal) {
        ++d->level; // folds into the step being collected
    } else if (d->level == 0) {
        // As with registrations, the event pass's step encloses explicit groups, so that
        // everything of one pass stays one step.
        d->openStep(d->groupsByEvent);
        if (d->groupsByEvent) {
            d->level = 2;
        }
    } else {
        ++d->level;
    }
    emit checkpoint();
}

void UndoManager::endUndoGrouping()
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "UndoManager", "main thread only");
    if (d->level == 0) {
        qWarning("UndoManager::endUndoGrouping without a matching beginUndoGrouping; ignored");
        return;
    }
    if (d->mode != Mode::Normal) {
        --d->level;
        emit checkpoint();
        return;
    }
    if (d->level == 1) {
        d->closeStep();
        return;
    }
    --d->level;
    emit checkpoint();
    if (d->level == 1 && d->eventGroupOpen) {
        d->scheduleEventClose();
    }
}

int UndoManager::groupingLevel() const
{
    return d->level;
}

bool UndoManager::groupsByEvent() const
{
    return d->groupsByEvent;
}

void UndoManager::setGroupsByEvent(bool on)
{
    d->groupsByEvent = on;
}

void UndoManager::closeOpenGroups()
{
    if (!d->hasOpenStep()) {
        return;
    }
    if (d->explicitGroupsOpen()) {
        qWarning("UndoManager::closeOpenGroups: closing %d explicit group(s) still open",
                 d->level - (d->eventGroupOpen ? 1 : 0));
    }
    d->closeStep();
}

void UndoManager::closeEventStep()
{
    if (d->hasOpenStep() && d->eventGroupOpen && d->level == 1) {
        d->closeStep();
    }
}

// ---- registration

void UndoManager::registerUndo(const void *target, Action inverse)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "UndoManager", "main thread only");
    if (!inverse || d->disabled > 0) {
        return;
    }
    if (d->mode != Mode::Normal) {
        d->current.registrations.push_back({target, std::move(inverse)});
        return;
    }
    d->redoStack.clear();
    if (d->level > 0) {
        d->current.registrations.push_back({target, std::move(inverse)});
        return;
    }
    if (d->groupsByEvent) {
        d->openStep(true);
        d->current.registrations.push_back({target, std::move(inverse)});
        return;
    }
    qWarning("UndoManager::registerUndo outside a group with grouping by event off; "
             "made a step of its own");
    d->openStep(false);
    d->current.registrations.push_back({target, std::move(inverse)});
    d->closeStep();
}

void UndoManager::disableUndoRegistration()
{
    ++d->disabled;
}

void UndoManager::enableUndoRegistration()
{
    if (d->disabled == 0) {
        qWarning("UndoManager::enableUndoRegistration without a matching disable; ignored");
        return;
    }
    --d->disabled;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return d->disabled == 0;
}

// ---- undo and redo

bool UndoManager::canUndo() const
{
    return undoCount() > 0;
}

bool UndoManager::canRedo() const
{
    return redoCount() > 0;
}

int UndoManager::undoCount() const
{
    const bool openSteps =
        (d->hasOpenStep() || d->mode == Mode::Redoing) && !d->current.registrations.empty();
    return int(d->undoStack.size()) + (openSteps ? 1 : 0);
}

int UndoManager::redoCount() const
{
    const bool collecting = d->mode == Mode::Undoing && !d->current.registrations.empty();
    return int(d->redoStack.size()) + (collecting ? 1 : 0);
}

void UndoManager::undo()
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "UndoManager", "main thread only");
    if (!d->closeForUndoRedo("undo") || d->undoStack.empty()) {
        return;
    }
    emit willUndo();
    if (d->undoStack.empty()) {
        return; // a willUndo observer cleared the stack
    }
    Group g = std::move(d->undoStack.back());
    d->undoStack.pop_back();
    d->mode = Mode::Undoing;
    d->current = Group{g.name, {}}; // the redo step keeps the name of the undone one
    d->run(g);
    d->mode = Mode::Normal;
    Group redoStep = std::move(d->current);
    d->current = Group{};
    if (!redoStep.registrations.empty()) {
        d->redoStack.push_back(std::move(redoStep));
        trim(d->redoStack, d->levels);
    }
    emit didUndo();
}

void UndoManager::redo()
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "UndoManager", "main thread only");
    if (!d->closeForUndoRedo("redo") || d->redoStack.empty()) {
        return;
    }
    emit willRedo();
    if (d->redoStack.empty()) {
        return;
    }
    Group g = std::move(d->redoStack.back());
    d->redoStack.pop_back();
    d->mode = Mode::Redoing;
    d->current = Group{g.name, {}};
    d->run(g);
    d->mode = Mode::Normal;
    Group undoStep = std::move(d->current);
    d->current = Group{};
    if (!undoStep.registrations.empty()) {
        d->undoStack.push_back(std::move(undoStep));
        trim(d->undoStack, d->levels);
    }
    emit didRedo();
}

bool UndoManager::isUndoing() const
{
    return d->mode == Mode::Undoing;
}

bool UndoManager::isRedoing() const
{
    return d->mode == Mode::Redoing;
}

// ---- names

void UndoManager::setActionName(const QString &name)
{
    if (d->disabled > 0) {
        return; // a step that is not recorded has nothing to name
    }
    if (d->mode != Mode::Normal || d->level > 0) {
        d->current.name = name;
    } else if (d->groupsByEvent) {
        // Named before anything is registered: the name belongs to this pass's step, not to
        // the step before it. An empty step is dropped with its name.
        d->openStep(true);
        d->current.name = name;
    } else if (!d->undoStack.empty()) {
        d->undoStack.back().name = name;
    }
}

void UndoManager::setActionNameOnlyIfEmpty(const QString &name)
{
    if (d->mode != Mode::Normal || d->disabled > 0) {
        return;
    }
    QString current;
    if (d->level > 0) {
        current = d->current.name;
    } else if (!d->groupsByEvent && !d->undoStack.empty()) {
        current = d->undoStack.back().name;
    }
    if (current.isEmpty()) {
        setActionName(name);
    }
}

QString UndoManager::undoActionName() const
{
    if (d->mode == Mode::Redoing) {
        return d->current.name;
    }
    // The name of what undo() would take back: an open step that holds nothing yet is dropped
    // by undo(), so the step below it answers.
    if (d->hasOpenStep() && !d->current.registrations.empty()) {
        return d->current.name;
    }
    return d->undoStack.empty() ? QString() : d->undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    if (d->mode == Mode::Undoing) {
        return d->current.name;
    }
    return d->redoStack.empty() ? QString() : d->redoStack.back().name;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + name;
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + name;
}

// ---- limits and clearing

int UndoManager::levelsOfUndo() const
{
    return d->levels;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    d->levels = std::max(0, levels);
    trim(d->undoStack, d->levels);
    trim(d->redoStack, d->levels);
}

void UndoManager::removeAllActions()
{
    // Open groups stay open (their begin/end calls must still balance) but lose their
    // contents; the registration switch is left as it is.
    d->undoStack.clear();
    d->redoStack.clear();
    d->current.registrations.clear();
    if (d->mode == Mode::Normal) {
        d->current.name.clear();
    }
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    if (!target) {
        return;
    }
    for (auto *stack : {&d->undoStack, &d->redoStack}) {
        for (Group &g : *stack) {
            dropTarget(g.registrations, target);
        }
        std::erase_if(*stack, [](const Group &g) { return g.registrations.empty(); });
    }
    dropTarget(d->current.registrations, target);
    if (d->running) {
        // Not erased: the undo loop walks this list by index.
        for (Registration &r : *d->running) {
            if (r.target == target) {
                r.action = nullptr;
            }
        }
    }
}

} // namespace lw
