/*
 * Answers questions about the page state from the window's core view and hands page edits on to
 * the window's page commands. Only the window reference is kept: view and command set are looked
 * up again at each call, so a missing one turns reads into a fallback value and page edits into
 * no-ops. The signals differ, being connected once in the constructor, so the document and the
 * page commands have to exist by then for their notices to arrive. Turning a side uses both
 * halves: the core document decides whether the turn is allowed, the commands carry it out.
 */
#include "WindowPageNavigatorHost.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CADocument.h"
#include "CCMainWindowController.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "PageCommands.h"
#include "UndoManager.h"

#include <QAction>

#include <cmath>
#include <optional>

namespace lw {

WindowPageNavigatorHost::WindowPageNavigatorHost(CCMainWindowController &window)
    : m_window(window)
{
    // A window without a document gets no undo connections, and its undoManager() is not asked for
    // here.
    if (m_window.document()) {
        UndoManager &undo = m_window.undoManager();
        connect(&undo, &UndoManager::didUndo, this, &PageNavigatorHost::undoStepChanged);
        connect(&undo, &UndoManager::didRedo, this, &PageNavigatorHost::undoStepChanged);
        connect(&undo, &UndoManager::willCloseUndoGroup, this,
                &PageNavigatorHost::undoStepChanged);
    }
    // The page keys the Document sheet and the page commands write.
    connect(&m_window, &KeyValue::valueChanged, this, [this](const QString &key) {
        // valueChanged reports keys by name, so this filter keeps unrelated keys from raising
        // currentSideShapeChanged().
        if (key == QLatin1String("currentPageOrientation") ||
            key == QLatin1String("currentPageSizeX") || key == QLatin1String("currentPageSizeY")) {
            emit currentSideShapeChanged();
        }
    });
    if (PageCommands *pages = m_window.commandSet<PageCommands>()) {
        connect(pages, &PageCommands::pagesChanges, this, &PageNavigatorHost::pagesChanged);
        connect(pages, &PageCommands::masterPagesChanged, this,
                &PageNavigatorHost::masterPagesChanged);
        connect(pages, &PageCommands::currentPageChanges, this,
                &PageNavigatorHost::currentPageChanged);
        connect(pages, &PageCommands::currentMasterPageChanges, this,
                &PageNavigatorHost::currentMasterPageChanged);
        connect(pages, &PageCommands::listOfSelectedPagesChanges, this,
                &PageNavigatorHost::selectedPagesChanged);
        connect(pages, &PageCommands::contentOfPagesChanges, this,
                &PageNavigatorHost::contentOfPagesChanged);
    }
}

PageCommands *WindowPageNavigatorHost::pages() const
{
    return m_window.commandSet<PageCommands>();
}

WindowPageNavigatorHost::~WindowPageNavigatorHost() = default;

CFTCoreDoc *WindowPageNavigatorHost::coreDocument() const
{
    // The view decides: with a document but no core view the answer is still null, which
    // canTurnCurrentSide() tests before it reads sizes.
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
    // Without page commands there is no selection to read, so the current side stands in for it;
    // with no core view either, the set holds just -1.
    if (!pages()) {
        return {currentSide()};
    }
    const QSet<int> selected = pages()->selectedPages();
    return {selected.begin(), selected.end()};
}

bool WindowPageNavigatorHost::isEditingText() const
{
    if (!m_window.ftView()) {
        return false;
    }
    // One component in edit mode is enough, wherever it stands in the selection.
    for (const CFTComponent *component : m_window.ftView()->selection()) {
        if (component->isEditing()) {
            return true;
        }
    }
    return false;
}

void WindowPageNavigatorHost::setCurrentSide(int side)
{
    if (PageCommands *commands = pages()) {
        commands->setCurrentSide(side);
    }
}

void WindowPageNavigatorHost::setSelectedPages(const std::set<int> &selected)
{
    if (PageCommands *commands = pages()) {
        commands->setSelectedPages(QSet<int>(selected.begin(), selected.end()));
    }
}

void WindowPageNavigatorHost::movePages(const std::vector<int> &moved, int destination)
{
    if (PageCommands *commands = pages()) {
        // The order of the vector is passed on here, unlike in setSelectedPages(), where the QSet
        // keeps none.
        commands->movePages(QList<int>(moved.begin(), moved.end()), destination);
    }
}

void WindowPageNavigatorHost::copyPages(const CFTCoreDoc &source, const std::vector<int> &copied,
                                        int destination)
{
    if (PageCommands *commands = pages()) {
        commands->insertPagesFromDocument(&source, QList<int>(copied.begin(), copied.end()),
                                          destination);
    }
}

void WindowPageNavigatorHost::setPageComment(int page, const QString &comment)
{
    if (PageCommands *commands = pages()) {
        commands->setCommentOfPage(page, comment);
    }
}

bool WindowPageNavigatorHost::canTurnCurrentSide(Turn turn) const
{
    const CFTCoreDoc *document = coreDocument();
    const int side = currentSide();
    if (!document || side < 0 || !pages()) {
        return false;
    }
    const bool master = masterPageMode();
    // The sizes are doubles, so they are compared with a tolerance: 50 by 50.0000001 still counts
    // as square and may be turned either way.
    if (std::abs(document->getDocumentSizeX(side, master) -
                 document->getDocumentSizeY(side, master)) < 1e-6) {
        return true; // a square label looks the same either way
    }
    const bool turned = document->IsDocumnetRotatedOn90RelativeLabel(side, master);
    // There are just two states, so Right is open from the unturned one and Left from the turned
    // one; a side already turned refuses Right.
    return turn == Turn::Right ? !turned : turned;
}

void WindowPageNavigatorHost::turnCurrentSide(Turn turn)
{
    if (!canTurnCurrentSide(turn)) {
        return;
    }
    // The check above has already established that pages() is not null, so the pointer is used
    // without another test.
    PageCommands *commands = pages();
    const std::optional<int> orientation = commands->currentPageOrientation();
    if (orientation) {
        // The direction no longer matters here, because the check has ruled out the turn that
        // leads nowhere: 0 becomes 1, and another value goes back to 0.
        commands->setCurrentPageOrientation(*orientation == 0 ? 1 : 0);
    }
    emit currentSideShapeChanged();
}

void WindowPageNavigatorHost::perform(const QString &selector, int tag)
{
    ActionRouter *router = m_window.router();
    if (!router) {
        return;
    }
    // The action lives on the stack and only carries the selector and the tag, so a handler must
    // not keep its pointer once perform() has returned.
    QAction action;
    setActionSelector(&action, selector);
    // A negative tag, which is the default, leaves the action untagged.
    if (tag >= 0) {
        setActionTag(&action, tag);
    }
    router->perform(&action);
}

} // namespace lw
