#include "ActionRouter.h"

#include "ActionTarget.h"

#include <QAction>

namespace lw {

namespace {

ActionTarget *g_applicationTarget = nullptr;
constexpr const char *kFixedTarget = "lwFixedTarget";

} // namespace

ActionRouter::ActionRouter(QObject *parent) : QObject(parent) {}

ActionRouter::~ActionRouter()
{
    for (const auto &c : m_watch) {
        disconnect(c);
    }
}

void ActionRouter::setTarget(Link link, ActionTarget *target)
{
    const auto i = static_cast<std::size_t>(link);
    if (m_links[i] == target) {
        return;
    }
    disconnect(m_watch[i]);
    m_links[i] = target;
    if (auto *object = dynamic_cast<QObject *>(target)) {
        m_watch[i] = connect(object, &QObject::destroyed, this, [this, i] {
            m_links[i] = nullptr;
            emit chainChanged();
        });
    }
    emit chainChanged();
}

ActionTarget *ActionRouter::target(Link link) const
{
    return m_links[static_cast<std::size_t>(link)];
}

void ActionRouter::setApplicationTarget(ActionTarget *target)
{
    g_applicationTarget = target;
}

ActionTarget *ActionRouter::applicationTarget()
{
    return g_applicationTarget;
}

void ActionRouter::setFixedTarget(QAction *action, ActionTarget *target)
{
    action->setProperty(kFixedTarget,
                        target ? QVariant::fromValue(static_cast<void *>(target)) : QVariant());
}

ActionTarget *ActionRouter::fixedTarget(const QAction *action)
{
    if (!action) {
        return nullptr;
    }
    return static_cast<ActionTarget *>(action->property(kFixedTarget).value<void *>());
}

QList<ActionTarget *> ActionRouter::chain() const
{
    QList<ActionTarget *> result;
    for (ActionTarget *t : m_links) {
        if (t) {
            result.append(t);
        }
    }
    if (g_applicationTarget) {
        result.append(g_applicationTarget);
    }
    return result;
}

ActionTarget *ActionRouter::targetFor(const QString &selector, const QAction *action) const
{
    if (selector.isEmpty()) {
        return nullptr;
    }
    if (ActionTarget *fixed = fixedTarget(action)) {
        return fixed->respondsToAction(selector) ? fixed : nullptr;
    }
    for (ActionTarget *t : chain()) {
        if (t->respondsToAction(selector)) {
            return t;
        }
    }
    return nullptr;
}

bool ActionRouter::validate(QAction *action) const
{
    const QString selector = actionSelector(action);
    if (selector.isEmpty()) {
        return action->isEnabled();
    }
    ActionTarget *t = targetFor(selector, action);
    const bool enabled = t && t->validateAction(selector, action);
    action->setEnabled(enabled);
    return enabled;
}

void ActionRouter::validate(const QList<QAction *> &actions) const
{
    for (QAction *a : actions) {
        validate(a);
    }
}

bool ActionRouter::perform(QAction *action)
{
    const QString selector = actionSelector(action);
    ActionTarget *t = targetFor(selector, action);
    if (!t) {
        action->setEnabled(false);
        return false;
    }
    if (!t->validateAction(selector, action)) {
        action->setEnabled(false);
        return false;
    }
    action->setEnabled(true);
    t->performAction(selector, action);
    return true;
}

} // namespace lw
