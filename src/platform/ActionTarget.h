#pragma once
// ActionTarget: one link of the chain that menu commands travel along (text editor, canvas,
// window controller, document, application). A command is named by its selector ("undo:",
// "zoomIn:"); the first target in the chain that responds to it validates the menu item (enabled,
// check mark, title) and performs it. The item's tag and represented object tell the target
// which variant is meant; they are stored on the QAction (see the accessors below).

#include <QString>
#include <QVariant>

class QAction;

namespace lw {

class ActionTarget
{
public:
    virtual ~ActionTarget() = default;

    virtual bool respondsToAction(const QString &selector) const = 0;
    // Sets the item's check mark or title where the target decides them; answers whether the
    // item is enabled. Only asked for selectors the target responds to.
    virtual bool validateAction(const QString &selector, QAction *action);
    virtual void performAction(const QString &selector, QAction *action) = 0;
};

// The command identity a menu item carries.
QString actionSelector(const QAction *action);
void setActionSelector(QAction *action, const QString &selector);
int actionTag(const QAction *action); // 0 when none was set
void setActionTag(QAction *action, int tag);
QVariant actionRepresentedObject(const QAction *action);
void setActionRepresentedObject(QAction *action, const QVariant &object);

} // namespace lw
