#include "ActionTarget.h"

#include <QAction>

namespace lw {

namespace {
constexpr const char *kSelector = "lwSelector";
constexpr const char *kTag = "lwTag";
constexpr const char *kRepresented = "lwRepresentedObject";
} // namespace

bool ActionTarget::validateAction(const QString &, QAction *)
{
    return true;
}

QString actionSelector(const QAction *action)
{
    return action ? action->property(kSelector).toString() : QString();
}

void setActionSelector(QAction *action, const QString &selector)
{
    action->setProperty(kSelector, selector);
}

int actionTag(const QAction *action)
{
    return action ? action->property(kTag).toInt() : 0;
}

void setActionTag(QAction *action, int tag)
{
    action->setProperty(kTag, tag);
}

QVariant actionRepresentedObject(const QAction *action)
{
    return action ? action->property(kRepresented) : QVariant();
}

void setActionRepresentedObject(QAction *action, const QVariant &object)
{
    action->setProperty(kRepresented, object);
}

} // namespace lw
