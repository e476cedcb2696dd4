#include "WindowPageNavigatorHost.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CADocument.h"
#include "CCMainWindowController.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "UndoManager.h"

#include <QAction>

namespace lw {

WindowPageNavigatorHost::WindowPageNavigatorHost(CCMainWindowController &window)
    : m_window(window)
{
    if (m_window.document()) {
        UndoManager &undo = m_window.undoManager();
        connect(&undo, &UndoManager::didUndo, this, &PageNavigatorHost::undoStepChanged);
        connect(&undo, &UndoManager::didRedo, this, &PageNavigatorHost::undoStepChanged);
        connect(&undo, &UndoManager::willCloseUndoGroup, this,
                &PageNavigatorHost::undoStepChanged);
    }
}

WindowPageNavigatorHost::~WindowPageNavigatorHost() = default;

CFTCoreDoc *WindowPageNavigatorHost::coreDocument() const
{
    return m_window.ftView() ? m_window.ftDocument() : nullptr;
}

bool WindowPageNavigatorHost::masterPageMode() const
{
    return m_window.ftView() && m_window.ftView()->isMasterPageMode();
}

int WindowPageNavigatorHost::currentSide() const
{
    return m_window.ftView() ? m_window.ftView()->currentSideIndex() : -1;
}

std::set<int> WindowPageNavigatorHost::selectedPages() const
{
    return {currentSide()};
}

bool WindowPageNavigatorHost::isEditingText() const
{
    if (!m_window.ftView()) {
        return false;
    }
    for (const CFTComponent *component : m_window.ftView()->selection()) {
        if (component->isEditing()) {
            return true;
        }
    }
    return false;
}

void WindowPageNavigatorHost::setCurrentSide(int) {}

void WindowPageNavigatorHost::setSelectedPages(const std::set<int> &) {}

void WindowPageNavigatorHost::movePages(const std::vector<int> &, int) {}

void WindowPageNavigatorHost::copyPages(const CFTCoreDoc &, const std::vector<int> &, int) {}

void WindowPageNavigatorHost::setPageComment(int, const QString &) {}

void WindowPageNavigatorHost::turnCurrentSide() {}

void WindowPageNavigatorHost::perform(const QString &selector, int tag)
{
    ActionRouter *router = m_window.router();
    if (!router) {
        return;
    }
    QAction action;
    setActionSelector(&action, selector);
    if (tag >= 0) {
        setActionTag(&action, tag);
    }
    router->perform(&action);
}

} // namespace lw
