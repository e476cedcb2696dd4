#pragma once
// ActionRouter: the chain of one document window that menu commands travel along, in place of
// the platform's responder chain: text editor -> canvas -> window controller -> document ->
// application (the last is shared by every window). The window sets and clears its links as
// editing starts and ends; a link that is a QObject is cleared by itself when destroyed, other
// targets must be cleared by their owners before they go. An item may instead name a fixed
// target (process-wide panels); it then goes there only.
// validate() decides an item's enabled state (disabled when no target responds); perform()
// validates again and runs the command, so a stale enabled state never runs a command.

#include <QList>
#include <QObject>

#include <array>

class QAction;

namespace lw {

class ActionTarget;

class ActionRouter : public QObject
{
    Q_OBJECT

public:
    enum class Link { TextEditor, Canvas, WindowController, Document };

    explicit ActionRouter(QObject *parent = nullptr);
    ~ActionRouter() override;

    void setTarget(Link link, ActionTarget *target);
    ActionTarget *target(Link link) const;

    // The application's target, last in every chain.
    static void setApplicationTarget(ActionTarget *target);
    static ActionTarget *applicationTarget();

    // An item's own target; it is asked instead of the chain. The target must outlive the item.
    static void setFixedTarget(QAction *action, ActionTarget *target);
    static ActionTarget *fixedTarget(const QAction *action);

    // The links present, first to last, the application included.
    QList<ActionTarget *> chain() const;
    // The target that takes `selector` (the item's fixed target when it has one); null if none.
    ActionTarget *targetFor(const QString &selector, const QAction *action = nullptr) const;

    // Items without a selector are left alone and answer their current state.
    bool validate(QAction *action) const;
    void validate(const QList<QAction *> &actions) const;
    // False when no target responds or the item is disabled now.
    bool perform(QAction *action);

signals:
    void chainChanged();

private:
    std::array<ActionTarget *, 4> m_links{};
    std::array<QMetaObject::Connection, 4> m_watch;
};

} // namespace lw
