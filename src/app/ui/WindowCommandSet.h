#pragma once
// WindowCommandSet: a group of a document window's commands kept in its own files (insertion
// and deletion, arrange, clipboard, guides, ...), so that the window controller stays small.
// The controller asks its sets after its own actions and keys: a set answers selectors of the
// action chain (ActionTarget) and keys of the controller that bound menu items observe
// ("alignComponentsLeft"). Keys listed by selectionKeys() are noticed again whenever the
// window's selection changes, so that their availability is read again.

#include "ActionTarget.h"

#include <QStringList>
#include <QVariant>

namespace lw {

class CCMainWindowController;

class WindowCommandSet : public ActionTarget
{
public:
    explicit WindowCommandSet(CCMainWindowController &window) : m_window(window) {}

    bool respondsToAction(const QString &) const override { return false; }
    void performAction(const QString &, QAction *) override {}

    // Keys of the window controller this set reads and writes.
    virtual bool respondsToKey(const QString &) const { return false; }
    virtual QVariant value(const QString &) const { return {}; }
    virtual bool setValue(const QString &, const QVariant &) { return false; }
    // Keys whose value follows the selection.
    virtual QStringList selectionKeys() const { return {}; }

protected:
    CCMainWindowController &window() const { return m_window; }

private:
    CCMainWindowController &m_window;
};

} // namespace lw
