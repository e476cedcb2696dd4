/*
 * Wires the toolbar, the canvas and the side panel together once, in the constructor, and then
 * answers tool actions and two keys. Actions arrive at performAction, change the core view and
 * then refresh the toolbar by hand; changes that start in the canvas, the splitter or the catalog
 * come back through signals. Observers of a key learn of a change from a willChange and didChange
 * pair, which has to enclose the change itself.
 */
#include "ToolCommands.h"

#include "CADocView.h"
#include "CCMainWindowController.h"
#include "CCatalogTabView.h"
#include "CFTCoreView.h"
#include "CanvasContextMenu.h"
#include "DocumentWindow.h"
#include "GuidelineCommands.h"
#include "MainToolbar.h"
#include "ObjectCommands.h"
#include "ToolbarItems.h"

#include <QSplitter>

namespace lw {

namespace {

const QString kCropMode = QStringLiteral("cropMode");
const QString kBindTool = QStringLiteral("bindSelectedToolMode:");
const QString kSetCropMode = QStringLiteral("setCropMode:");
const QString kCollapse = QStringLiteral("collapseClipartPanel:");
// View > Hide Toolbar / Show Toolbar.
const QString kToolbarVisible = QStringLiteral("toolbarVisible");

} // namespace

ToolCommands::ToolCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
    // The window owns the toolbar once it is added, hence the plain pointer, while the context
    // menu belongs to this set.
    m_toolbar = new MainToolbar(window);
    window.window()->addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_contextMenu = std::make_unique<CanvasContextMenu>(window);
    CADocView *canvas = window.docView();
    canvas->setActionRouter(window.router());
    // The menu is looked up at each request through this set, so the canvas must not ask once the
    // set is gone.
    canvas->setContextMenuProvider(
        [this](bool onGuideline) { return m_contextMenu->menuFor(onGuideline); });
    // The tools insert and drop guidelines through the window's commands, so that undo and
    // the z order behave as everywhere else.
    if (auto *objects = window.commandSet<ObjectCommands>()) {
        // Set only if the object commands are found at this moment; a set registered later is not
        // picked up.
        canvas->setObjectInserter(
            [objects](CFTComponent *object) { return objects->insertObject(object, true); });
    }
    if (auto *guides = window.commandSet<GuidelineCommands>()) {
        canvas->setGuidelineDropHandler(
            [guides, &window](CFTLayoutGuideline *guideline, bool created, double start) {
                // Side and master page mode are read when the guideline is dropped, not when the
                // handler is set, as both can change in between.
                CFTCoreView *view = window.ftView();
                guides->guidelineDragEnded(guideline, view->currentSideIndex(),
                                           view->isMasterPageMode(), created, start, false);
            });
    }
    // The pane control mirrors the side catalog.
    if (CCatalogTabView *catalog = window.catalogTabView()) {
        // The toolbar pulls the selected pane through this provider; the signal below only tells
        // it when to look again.
        m_toolbar->setCatalogPaneProvider([catalog] { return catalog->selectedIdentifier(); });
        QObject::connect(catalog, &CCatalogTabView::selectedPaneChanged, m_toolbar,
                         &MainToolbar::updateMediaMatrix);
    }
    // With the toolbar as context object, the connection ends when the toolbar is destroyed.
    QObject::connect(window.splitView(), &QSplitter::splitterMoved, m_toolbar, [this] {
        m_toolbar->updateMediaMatrix();
        m_toolbar->validateItems();
    });
    QObject::connect(canvas, &CADocView::toolChanged, m_toolbar,
                     &MainToolbar::validateToolModeControl);
    // The value true is only a trigger: for a key such as "openSmartFieldEditor" the receiving set
    // ignores it.
    QObject::connect(canvas, &CADocView::editorRequested, m_toolbar,
                     [&window](const QString &key) { window.setValue(key, true); });
}

// The canvas, the toolbar and the menu go with the window, before the command sets.
ToolCommands::~ToolCommands() = default;

bool ToolCommands::respondsToAction(const QString &selector) const
{
    // The optional is tested for presence, not for its number, so a tool mode of 0 would count as
    // a match too.
    return ToolbarItems::toolModeForAction(selector).has_value() || selector == kBindTool ||
           selector == kSetCropMode || selector == kCollapse;
}

bool ToolCommands::validateAction(const QString &, QAction *)
{
    return window().ftView() != nullptr;
}

void ToolCommands::performAction(const QString &selector, QAction *)
{
    CFTCoreView *view = window().ftView();
    if (!view) {
        return;
    }
    if (const std::optional<int> tool = ToolbarItems::toolModeForAction(selector)) {
        // Read before setTool, which ends the crop mode. With cropping on, observers are told
        // before and after the change; with it off, "cropMode" does not change and nothing is
        // announced.
        const bool cropped = view->isCropMode();
        if (cropped) {
            window().willChangeValueForKey(kCropMode);
        }
        view->setTool(*tool);
        if (cropped) {
            window().didChangeValueForKey(kCropMode);
        }
        window().docView()->setNeedsDisplay();
        m_toolbar->updateToolModeMatrix();
    } else if (selector == kBindTool) {
        view->bindSelectedToolMode();
        m_toolbar->markSelectedToolBound();
    } else if (selector == kSetCropMode) {
        // The action toggles, whereas the key "cropMode" sets the value it is given.
        setCropMode(!view->isCropMode());
    } else if (selector == kCollapse) {
        window().collapseClipartPanel();
        // A panel moved by code need not cause a splitterMoved signal, so the same two refreshes
        // are made here.
        m_toolbar->updateMediaMatrix();
        m_toolbar->validateItems();
    }
}

bool ToolCommands::respondsToKey(const QString &key) const
{
    return key == kCropMode || key == kToolbarVisible;
}

QVariant ToolCommands::value(const QString &key) const
{
    if (key == kToolbarVisible) {
        // Hidden only by the command: a window not yet shown still has its toolbar.
        return !m_toolbar->isHidden();
    }
    // Without a core view the answer is an invalid value, the same as for an unknown key, rather
    // than false.
    if (key == kCropMode && window().ftView()) {
        return window().ftView()->isCropMode();
    }
    return {};
}

bool ToolCommands::setValue(const QString &key, const QVariant &value)
{
    if (key == kToolbarVisible) {
        window().willChangeValueForKey(kToolbarVisible);
        m_toolbar->setHidden(!value.toBool());
        window().didChangeValueForKey(kToolbarVisible);
        return true;
    }
    // False tells the caller that the key was not handled, which includes "cropMode" while there
    // is no core view.
    if (key != kCropMode || !window().ftView()) {
        return false;
    }
    setCropMode(value.toBool());
    return true;
}

void ToolCommands::setCropMode(bool on)
{
    // The core view must exist: performAction and setValue both test it before they call. The pair
    // is sent even when the mode stays the same.
    window().willChangeValueForKey(kCropMode);
    window().ftView()->setCropMode(on);
    window().didChangeValueForKey(kCropMode);
    window().docView()->setNeedsDisplay();
}

} // namespace lw
