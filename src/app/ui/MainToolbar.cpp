/*
 * Builds the toolbar of a document window from an ordered list of identifiers and keeps it in step
 * with that window. Command items carry a selector and go through the window's ActionRouter, the
 * same path the menus use, while three CCModeControl strips report cell clicks that sendCell()
 * turns into selectors. State is pulled, not pushed: a timer runs validateItems(), which reads the
 * controller, router, main menu and view again. The main menu must exist before the toolbar,
 * because some items borrow its submenus and actions while they are being made.
 */
#include "MainToolbar.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CCEnvironment.h"
#include "CCMainWindowController.h"
#include "CCModeControl.h"
#include "CFTCoreView.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "Strings.h"
#include "ToolbarIcons.h"
#include "ToolbarItems.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

namespace lw {

namespace {

QString cc(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

QString vmMainToolbar(const char *key)
{
    return Strings::vm(QString::fromUtf8(key));
}

// A name without an image gives an empty QIcon instead of an icon wrapped around a null pixmap.
// The image depends on the palette, so icons made here go stale when the palette changes;
// changeEvent() makes them again.
QIcon iconNamed(const QString &name, const QPalette &palette)
{
    const QImage image = ToolbarIcons::image(name, palette);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QList<CCModeControl::Cell> toolCells()
{
    return {
        {QStringLiteral("arrow"),
         {},
         cc("Selection Tool: Select or resize objects."),
         QStringLiteral("selectMode:"),
         0,
         0,
         false,
         cc("Selection Tool")},
        {QStringLiteral("T_box"), QStringLiteral("T_box_s2b"),
         Strings::vm(QStringLiteral("Text Tool: Insert a text field")), QStringLiteral("textMode:"),
         1, 1, false, cc("Text Tool")},
        {QStringLiteral("box"), QStringLiteral("box_s2b"), cc("Rectangle Tool: Draw rectangles."),
         QStringLiteral("fieldMode:"), 2, 1, false, cc("Rectangle Tool")},
        {QStringLiteral("line"), QStringLiteral("line_s2b"),
         cc("Line Tool: Draw lines (hold Shift to draw at 45°)."), QStringLiteral("separatorMode:"),
         3, 2, false, cc("Line Tool")},
    };
}

// The order must match kPaneIdentifiers, since a cell's index is used directly as the index of its
// pane.
QList<CCModeControl::Cell> mediaCells()
{
    return {
        {QStringLiteral("import_address"),
         {},
         cc("Show contact sources and print lists."),
         QStringLiteral("contactsCollection:"),
         0,
         0,
         false,
         cc("Contacts")},
        {QStringLiteral("import_picture"),
         {},
         cc("Show pictures from Photos, iPhoto, Aperture or a custom folder."),
         QStringLiteral("pictureCollection:"),
         1,
         1,
         false,
         cc("Pictures")},
        {QStringLiteral("clipart"),
         {},
         cc("Show clipart collections and Smart Shapes."),
         QStringLiteral("clipartCollection:"),
         2,
         2,
         false,
         cc("Clipart")},
    };
}

QList<CCModeControl::Cell> zoomCells()
{
    return {
        {QStringLiteral("zoom_in"), {}, cc("Click to zoom in"), QStringLiteral("zoomIn:"), 0, 0, false,
         cc("Zoom In")},
        {QStringLiteral("zoom_out"), {}, cc("Click to zoom out"), QStringLiteral("zoomOut:"), 1, 2, false,
         cc("Zoom Out")},
    };
}

// Maps media cell index to pane identifier in both directions: sendCell() reads it by index,
// updateMediaMatrix() searches it by name. Cell 1 is "picture", and "clipart" leads back to cell
// 2.
const QStringList kPaneIdentifiers{QStringLiteral("contacts"), QStringLiteral("picture"),
                                   QStringLiteral("clipart")};

} // namespace

// The controls are created before the item loop because makeItem() places these existing widgets
// in the bar. The window's router and main menu are already used in here, both for making items
// and for the first validation.
MainToolbar::MainToolbar(CCMainWindowController &window)
    : QToolBar(window.window()), m_window(window)
{
    setObjectName(ToolbarItems::kToolbarIdentifier);
    setWindowTitle(cc("Toolbar"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(false);
    setIconSize(QSize(ToolbarIcons::kSize, ToolbarIcons::kSize));

    m_toolMode = new CCModeControl(toolCells(), CCModeControl::Mode::Radio, this);
    m_toolMode->setObjectName(QStringLiteral("toolModeControl"));
    m_mediaMode = new CCModeControl(mediaCells(), CCModeControl::Mode::Highlight, this);
    m_mediaMode->setObjectName(QStringLiteral("mediaModeControl"));
    m_zoomMode = new CCModeControl(zoomCells(), CCModeControl::Mode::Highlight, this);
    m_zoomMode->setObjectName(QStringLiteral("zoomModeControl"));
    // Zooming is a command without a lasting state, so no cell stays lit; sendCell() likewise has
    // nothing to resynchronise for this control.
    m_zoomMode->setStateAlwaysOff(true);
    // A starting choice that holds while there is no view, because the methods that follow the
    // view's tool return early without one.
    m_toolMode->selectCell(0);
    for (CCModeControl *control : {m_toolMode, m_mediaMode, m_zoomMode}) {
        connect(control, &CCModeControl::cellClicked, this,
                [this, control](int index) { sendCell(control, index); });
    }
    // A double click asks the router for a target to bind the tool and does not mark the cell
    // itself. The mark is set by markSelectedToolBound().
    connect(m_toolMode, &CCModeControl::cellDoubleClicked, this, [this](int) {
        if (ActionTarget *target =
                m_window.router()->targetFor(QStringLiteral("bindSelectedToolMode:"))) {
            target->performAction(QStringLiteral("bindSelectedToolMode:"), nullptr);
        }
    });

    const bool glyphora = CCEnvironment::showGlyphoraInterfaceElements();
    for (const QString &identifier : ToolbarItems::defaultItemIdentifiers(glyphora)) {
        if (identifier == ToolbarItems::kSeparator) {
            addSeparator();
        } else if (identifier == ToolbarItems::kSpace ||
                   identifier == ToolbarItems::kFlexibleSpace) {
            auto *space = new QWidget(this);
            if (identifier == ToolbarItems::kFlexibleSpace) {
                space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            } else {
                space->setFixedWidth(8);
            }
            // Spacers and separators are not entered in m_items or m_identifiers, so they cannot
            // be looked up as items.
            addWidget(space);
        } else if (QAction *action = makeItem(identifier)) {
            m_items.insert(identifier, action);
            m_identifiers << identifier;
        }
    }
    m_validation = new QTimer(this);
    // Twice a second is how soon a change made elsewhere, such as another tool or a collapsed
    // panel, shows up here. The direct call below spares the first display that wait.
    m_validation->setInterval(500);
    connect(m_validation, &QTimer::timeout, this, &MainToolbar::validateItems);
    m_validation->start();
    updateMediaMatrix();
    validateItems();
}

MainToolbar::~MainToolbar() = default;

void MainToolbar::changeEvent(QEvent *event)
{
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Only items made by commandItem() are in this map; the mode controls are not redrawn from
        // here.
        for (auto it = m_iconNames.cbegin(); it != m_iconNames.cend(); ++it) {
            it.key()->setIcon(iconNamed(it.value(), palette()));
        }
    }
}

// Makes the action, remembers its image name for palette changes and appends it to the bar, so the
// order of calls is the order on screen. With an empty selector the item is neither routed nor
// validated with m_routed, and the caller must supply its behaviour and enabled state.
QAction *MainToolbar::commandItem(const QString &identifier, const QString &label,
                                  const QString &toolTip, const QString &image,
                                  const QString &selector)
{
    auto *action = new QAction(iconNamed(image, palette()), label, this);
    m_iconNames.insert(action, image);
    action->setObjectName(identifier);
    action->setToolTip(toolTip);
    if (!selector.isEmpty()) {
        // The selector is attached before the action joins m_routed, as the router works from the
        // action alone in both perform() and validate().
        setActionSelector(action, selector);
        m_routed << action;
        connect(action, &QAction::triggered, this,
                [this, action] { m_window.router()->perform(action); });
    }
    addAction(action);
    return action;
}

QAction *MainToolbar::controlItem(const QString &identifier, const QString &label,
                                  CCModeControl *control)
{
    // The toolbar takes ownership of the control and wraps it in this action. To hide the control
    // later, hide the action, not the widget.
    QAction *action = addWidget(control);
    action->setObjectName(identifier);
    action->setText(label);
    control->setAccessibleName(label);
    return action;
}

QAction *MainToolbar::makeItem(const QString &id)
{
    using T = ToolbarItems;
    if (id == T::kCollapseClipart) {
        // The label is a starting value; validateItems() switches it between "Show Panel" and
        // "Hide Panel".
        return commandItem(id, cc("Hide Panel"), cc("Show or hide Source panel"),
                           QStringLiteral("clipart_hide"), QStringLiteral("collapseClipartPanel:"));
    }
    if (id == T::kMediaMode) {
        return controlItem(id, cc("Source Panel"), m_mediaMode);
    }
    if (id == T::kRadioMode) {
        return controlItem(id, cc("Editing Tools"), m_toolMode);
    }
    if (id == T::kZoomMode) {
        return controlItem(id, cc("Zoom"), m_zoomMode);
    }
    if (id == T::kInsertPicture) {
        return commandItem(id, cc("Insert Picture"), cc("Insert a picture from a file"),
                           QStringLiteral("picture"), QStringLiteral("insertImage:"));
    }
    if (id == T::kInfo) {
        QAction *action = commandItem(id, cc("Inspector"), cc("Show or hide the Inspector window"),
                                      QStringLiteral("inspector"), {});
        // Triggers the menu's own toggle, so both share one state. It is fetched at each click
        // because the menu's guarded pointer may have become null.
        connect(action, &QAction::triggered, this, [this] {
            if (QAction *toggle = m_window.mainMenu()->inspectorToggle()) {
                toggle->trigger();
            }
        });
        return action;
    }
    if (id == T::kPrintCards) {
        return commandItem(id, cc("Print"), cc("Print the current document "),
                           QStringLiteral("print"), QStringLiteral("printDocument:"));
    }
    if (id == T::kShowColors) {
        return commandItem(id, cc("Colors"), cc("Show or hide the Colors window"),
                           QStringLiteral("spectrum"), QStringLiteral("orderFrontColorPanel:"));
    }
    if (id == T::kShowFonts) {
        return commandItem(id, cc("Fonts"), cc("Show or hide the Font window"),
                           QStringLiteral("fonts"), QStringLiteral("orderFrontFontPanel:"));
    }
    if (id == T::kGlyphora) {
        if (!CCEnvironment::showGlyphoraInterfaceElements()) {
            return nullptr;
        }
        return commandItem(id, QStringLiteral("Glyphora"),
                           cc("Create textual graphics, logo or heading with Glyphora"),
                           QStringLiteral("glyphora"), QStringLiteral("glyphora:"));
    }
    if (id == T::kBarcode) {
        // The same items as Insert > Barcode, so that both insert alike.
        QAction *action = commandItem(id, cc("Barcode"), cc("Insert Barcode"),
                                      QStringLiteral("barcode_toolbox"), {});
        // Shares the menu object itself rather than a copy of its actions, so items refilled in
        // the menu bar appear here too. The lookup goes by the title as shown, hence the
        // translated string.
        action->setMenu(m_window.mainMenu()->submenu(cc("Barcode")));
        // The button exists only once the action is in the bar, which commandItem() has already
        // seen to. InstantPopup opens the menu on a press, as the action has no command of its
        // own.
        if (auto *button = qobject_cast<QToolButton *>(widgetForAction(action))) {
            button->setPopupMode(QToolButton::InstantPopup);
        }
        return action;
    }
    if (id == T::kAddressPanel) {
        return commandItem(id, vmMainToolbar("Address Panel"), vmMainToolbar("Insert an address panel"),
                           QStringLiteral("AddressPanel_toolbox"), QStringLiteral("addressTo:"));
    }
    if (id == T::kAddressField) {
        // The Insert menu's contact fields, then File Data and Counter: the same items, so
        // both insert alike and are enabled alike.
        QAction *action = commandItem(id, vmMainToolbar("Data Field"),
                                      vmMainToolbar("Insert contact fields, file data field or counter"),
                                      QStringLiteral("AddressField_toolbox"), {});
        auto *menu = new QMenu(this);
        if (QMenu *fields = m_window.mainMenu()->submenu(vmMainToolbar("Personal Data Field"))) {
            // Adds the same QAction objects, which stay owned by the main menu. The list is read
            // once, so fields added to that submenu later do not appear here.
            menu->addActions(fields->actions());
        }
        menu->addSeparator();
        for (const QString &selector :
             {QStringLiteral("insertDataField:"), QStringLiteral("insertCounter:")}) {
            if (QAction *item = m_window.mainMenu()->action(selector)) {
                menu->addAction(item);
            }
        }
        // The main menu validates items when its own menus open, which does not cover this
        // separate popup. Separators and submenu entries are passed over because they have no
        // command to check.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction *item : menu->actions()) {
                if (!item->isSeparator() && !item->menu()) {
                    m_window.router()->validate(item);
                }
            }
        });
        action->setMenu(menu);
        if (auto *button = qobject_cast<QToolButton *>(widgetForAction(action))) {
            button->setPopupMode(QToolButton::InstantPopup);
        }
        return action;
    }
    if (id == T::kGoogleMaps) {
        return commandItem(id, QStringLiteral("Google Maps"), cc("Insert a map from Google Maps"),
                           QStringLiteral("googlemaps"), QStringLiteral("openGoogleMapsBrowser"));
    }
    if (id == T::kPagesPreview) {
        return commandItem(id, cc("Hide Panel"), cc("Show or hide Pages Preview panel"),
                           QStringLiteral("clipart_hide"),
                           QStringLiteral("togglePagesPreviewPanel:"));
    }
    return nullptr;
}

// Sends the cell's selector to whichever target takes it. A media click that finds no target is
// announced as a signal instead: index 1 emits catalogPaneChosen("picture"). Afterwards the tool
// and media controls are set from the real state, so a click that changed nothing does not leave
// the wrong cell selected.
void MainToolbar::sendCell(CCModeControl *control, int index)
{
    const QString selector = control->cell(index).selector;
    if (ActionTarget *target = m_window.router()->targetFor(selector)) {
        target->performAction(selector, nullptr);
    } else if (control == m_mediaMode) {
        emit catalogPaneChosen(kPaneIdentifiers.value(index));
    }
    if (control == m_toolMode) {
        updateToolModeMatrix();
    } else if (control == m_mediaMode) {
        updateMediaMatrix();
    }
}

// Shows the view's tool after a click and drops any bound mark, so a mark has to be set after this
// call to survive.
void MainToolbar::updateToolModeMatrix()
{
    const CFTCoreView *view = m_window.ftView();
    if (!view) {
        return;
    }
    m_toolMode->clearBound();
    m_toolMode->selectCellWithRepresentedObject(ToolbarItems::shownToolMode(view->tool()));
}

// The timer's counterpart to updateToolModeMatrix(). It touches the control only when the tool
// differs from the shown cell, so a bound mark outlives the regular passes. If the selected cell
// represents 2 and the view has gone back to tool 0, the mark is cleared and the cell for 0 is
// selected.
void MainToolbar::validateToolModeControl()
{
    const CFTCoreView *view = m_window.ftView();
    if (!view) {
        return;
    }
    const int selected = m_toolMode->selectedCell();
    // With no cell selected, -1 stands in for the represented value, so a tool numbered 0 or
    // higher counts as a difference.
    const int shown = selected >= 0 ? m_toolMode->cell(selected).represented : -1;
    // While the mouse holds a cell down the control is left alone, or a timer pass could change
    // the selection in the middle of a click.
    if (view->tool() != shown && !m_toolMode->isPressed()) {
        m_toolMode->clearBound();
        m_toolMode->selectCellWithRepresentedObject(view->tool());
    }
}

// Marks the cell now selected in the control, so the control must already show the view's tool.
// Tool 0 is never marked.
void MainToolbar::markSelectedToolBound()
{
    const CFTCoreView *view = m_window.ftView();
    if (view && view->tool() != 0) {
        m_toolMode->setBound(m_toolMode->selectedCell(), true);
    }
}

// The provider is called again on every timer pass, so whatever it captures must live as long as
// the toolbar or until another provider replaces it. An empty function leaves no pane selected.
void MainToolbar::setCatalogPaneProvider(std::function<QString()> provider)
{
    m_paneProvider = std::move(provider);
    updateMediaMatrix();
}

void MainToolbar::updateMediaMatrix()
{
    // Chosen once: an unchanged cell is neither drawn nor announced again.
    const bool shown = !m_window.isLeftPanelCollapsed() && m_paneProvider;
    // Selects no cell (-1) when the panel is collapsed, when no provider is set, or when the
    // provider names a pane that is not in the list, for which indexOf() also gives -1.
    m_mediaMode->selectCell(shown ? int(kPaneIdentifiers.indexOf(m_paneProvider())) : -1);
}

void MainToolbar::validateItems()
{
    if (QAction *collapse = item(ToolbarItems::kCollapseClipart)) {
        collapse->setText(m_window.isLeftPanelCollapsed() ? cc("Show Panel") : cc("Hide Panel"));
    }
    m_window.router()->validate(m_routed);
    updateMediaMatrix();
    if (QAction *info = item(ToolbarItems::kInfo)) {
        QAction *toggle = m_window.mainMenu()->inspectorToggle();
        // The inspector item has no selector and is therefore missing from m_routed; it copies the
        // enabled state of the menu's toggle and is disabled once that toggle is gone.
        info->setEnabled(toggle && toggle->isEnabled());
    }
    validateToolModeControl();
}

} // namespace lw
