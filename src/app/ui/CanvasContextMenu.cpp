/*
 * Assembles a canvas's context menu from ready-made lists of items, one list per section.
 * menuFor() is the way in: it makes the sections if needed, works out from the selection which of
 * them apply, swaps the menu's items and validates them. Two kinds of item meet here: routed ones
 * carry a selector, stand in m_routed and are performed by the window's ActionRouter, while bound
 * ones are tied to a key path and stay out of that list. The address submenus are the exception,
 * as their entries are wired to the router one by one at each opening.
 */
#include "CanvasContextMenu.h"

#include "AComponent.h"
#include "ActionRouter.h"
#include "AddressCommands.h"
#include "AddressFormatCommands.h"
#include "ActionTarget.h"
#include "CCEnvironment.h"
#include "CCMainWindowController.h"
#include "CFTCoreView.h"
#include "DocumentWindow.h"
#include "KeyValueMarker.h"
#include "MenuBuilders.h"
#include "RadioMenuItem.h"
#include "Strings.h"

#include <QAction>
#include <QMenu>

namespace lw {

namespace {

QString ccCanvasContextMenu(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

QString vmCanvasContextMenu(const char *key)
{
    return Strings::vm(QString::fromUtf8(key));
}

// The ellipsis is added after the lookup, so the key stays without it: "Edit" is looked up, and
// its translation is shown with U+2026 behind it.
QString withEllipsisCanvasContextMenu(const QString &title)
{
    return title + QChar(0x2026);
}

// Ends in a dot so that a key can be appended directly, as in
// "selectedComponentsController.selectedObjects.imageOriginalSize".
const QString kSelected = QStringLiteral("selectedComponentsController.selectedObjects.");

// Group or ungroup is meaningful: the key answers a value that is no not-applicable marker.
bool applies(const QVariant &value)
{
    // An invalid variant means no answer at all and counts as no. Markers other than NotApplicable
    // count as yes.
    return value.isValid() && keyValueMarker(value) != KeyValueMarker::NotApplicable;
}

} // namespace

CanvasContextMenu::CanvasContextMenu(CCMainWindowController &window)
    : QObject(nullptr), m_window(window)
{
    m_menu = new QMenu(window.window());
    m_menu->setObjectName(QStringLiteral("canvasContextMenu"));
    // The lambda reads m_routed when the menu opens, so items made later by makeSections() are
    // covered too. menuFor() validates as well, but the state may have changed by the time the
    // menu is shown.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_window.router()->validate(m_routed); });
}

// The items are the menu's children and go with it.
CanvasContextMenu::~CanvasContextMenu() = default;

QAction *CanvasContextMenu::action(const QString &title, const QString &selector)
{
    // Each call makes a new item and adds it to m_routed, which is what gets it validated; an item
    // made without this method would keep its enabled state whatever the selection.
    QAction *a = menuItem(title, selector, nullptr, QKeySequence(), false, 0, m_menu);
    m_routed << a;
    connect(a, &QAction::triggered, this, [this, a] { m_window.router()->perform(a); });
    return a;
}

QAction *CanvasContextMenu::bound(const QString &title, const QString &keyPath)
{
    // Not added to m_routed: the binding to the window controller drives this item, and the
    // router's validation must not interfere with it.
    return boundMenuItem(title, &m_window, keyPath, QKeySequence(), false, {}, m_menu);
}

QAction *CanvasContextMenu::separator()
{
    // A new one for each place, because a widget holds an action only once: adding the same
    // separator again would move it, not repeat it.
    auto *a = new QAction(m_menu);
    a->setSeparator(true);
    return a;
}

void CanvasContextMenu::makeSections()
{
    using S = CanvasMenuSections;
    // Must run once only, since a second run would append a second set of items to m_routed.
    // Choices made in here, such as the Glyphora item below, therefore hold for the life of the
    // menu.
    m_made = true;
    m_sections[S::Guideline] = {
        toggleMenuItem(ccCanvasContextMenu("Unlock Guide"), ccCanvasContextMenu("Lock Guide"), &m_window,
                       QStringLiteral("lockCurrentGuideline"), QKeySequence(), m_menu),
        action(ccCanvasContextMenu("Delete Guide"), QStringLiteral("deleteLayoutGuideline:")),
    };
    m_sections[S::Common] = {
        action(ccCanvasContextMenu("Cut"), QStringLiteral("cut:")),
        action(ccCanvasContextMenu("Copy"), QStringLiteral("copy:")),
        action(ccCanvasContextMenu("Paste"), QStringLiteral("paste:")),
        action(ccCanvasContextMenu("Duplicate"), QStringLiteral("duplicate:")),
        action(ccCanvasContextMenu("Delete"), QStringLiteral("delete:")),
        separator(),
        action(ccCanvasContextMenu("Bring Forward"), QStringLiteral("selectedStepFront:")),
        action(ccCanvasContextMenu("Bring to Front"), QStringLiteral("selectedOrderFront:")),
        action(ccCanvasContextMenu("Send Backward"), QStringLiteral("selectedStepBack:")),
        action(ccCanvasContextMenu("Send to Back"), QStringLiteral("selectedOrderBack:")),
        separator(),
        action(ccCanvasContextMenu("Move to Background"), QStringLiteral("sendToOtherLayer:")),
        separator(),
        bound(ccCanvasContextMenu("Rotate Left"), QStringLiteral("rotateSelectedLeftBy90")),
        bound(ccCanvasContextMenu("Rotate Right"), QStringLiteral("rotateSelectedRightBy90")),
    };
    // From here on each section begins with its own separator, so menuFor() can string sections
    // together without knowing what came before.
    m_sections[S::Grouping] = {
        separator(),
        bound(ccCanvasContextMenu("Group"), QStringLiteral("groupSelectedComponents")),
        bound(ccCanvasContextMenu("Ungroup"), QStringLiteral("ungroupSelectedGroups")),
    };
    BindingOptions oneOrNone;
    // The selection can answer with a marker in place of a value, so the answer goes through
    // nilInsteadOfMarker() before the item uses it.
    oneOrNone.transformer = [](const QVariant &v) { return nilInsteadOfMarker(v); };
    m_sections[S::Picture] = {
        separator(),
        bound(withEllipsisCanvasContextMenu(ccCanvasContextMenu("Edit")), QStringLiteral("openImageEditorDialog")),
        bound(ccCanvasContextMenu("Crop"), QStringLiteral("cropMode")),
        boundMenuItem(ccCanvasContextMenu("Original Size"), &m_window,
                      kSelected + QStringLiteral("imageOriginalSize"), QKeySequence(), false,
                      oneOrNone, m_menu),
    };
    if (CCEnvironment::showGlyphoraInterfaceElements()) {
        m_sections[S::Picture] << action(ccCanvasContextMenu("Edit in Glyphora 2"),
                                         QStringLiteral("editLinkBackItems:"));
    }
    m_sections[S::DateTime] = {
        separator(),
        bound(withEllipsisCanvasContextMenu(ccCanvasContextMenu("Change Format")), QStringLiteral("openSmartFieldEditor")),
        action(ccCanvasContextMenu("Convert Text to Image"), QStringLiteral("convertTextToImage:")),
    };
    m_sections[S::Text] = {
        separator(),
        action(ccCanvasContextMenu("Convert Text to Image"), QStringLiteral("convertTextToImage:")),
    };
    m_sections[S::FileField] = {
        separator(),
        bound(withEllipsisCanvasContextMenu(ccCanvasContextMenu("Edit File Data")), QStringLiteral("openDataFileForFileField")),
    };
    // Called once for each of the two address sections, because each needs items of its own. One
    // call yields five actions, two of them routed, so both calls together add four entries to
    // m_routed.
    const auto addressItems = [this] {
        return QList<QAction *>{
            radioMenuItem(vmCanvasContextMenu("Preferred Address"), &m_window,
                          kSelected + QStringLiteral("preferredAddress"),
                          AComponent::preferredAddresses(), m_menu),
            radioMenuItem(vmCanvasContextMenu("Refers To"), &m_window,
                          kSelected + QStringLiteral("addressRefersTo"),
                          AComponent::addressRefersTos(), m_menu),
            separator(),
            action(vmCanvasContextMenu("Combine Address Panel"), QStringLiteral("combineToAddressPanel:")),
            action(vmCanvasContextMenu("Split Address Panel"), QStringLiteral("splitToAddressFields:")),
        };
    };
    m_sections[S::AddressText] = QList<QAction *>{separator()} + addressItems();
    // The template and country submenus are filled by the address-format controller; the
    // template menu lists the templates and custom formats anew when it opens.
    auto *templates = new QMenu(vmCanvasContextMenu("Address Template"), m_menu);
    auto *countries = new QMenu(vmCanvasContextMenu("Country"), m_menu);
    // One column that scrolls: the list is far longer than a screen is high.
    countries->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    // Both list every entry afresh each time they open, as the Format menu's do.
    for (QMenu *sub : {templates, countries}) {
        // The flag is true for the country menu and false for the template menu. Entries are
        // connected and validated here and kept out of m_routed, which holds plain pointers and is
        // never pruned, while these entries are renewed at each opening.
        connect(sub, &QMenu::aboutToShow, this, [this, sub, countries] {
            AddressCommands::fillAddressFormatMenu(sub, sub == countries, [this](QAction *a) {
                connect(a, &QAction::triggered, this, [this, a] { m_window.router()->perform(a); });
                m_window.router()->validate(a);
            });
        });
    }
    // menuAction() is the item that stands for a submenu in its parent, so submenus can be kept in
    // the same lists as plain items.
    m_sections[S::AddressBlock] =
        QList<QAction *>{separator(), templates->menuAction(), countries->menuAction()} +
        addressItems();
}

QMenu *CanvasContextMenu::menuFor(bool onGuideline)
{
    // Null once the window has taken the menu with it; callers must expect that. The test comes
    // first because makeSections() needs the menu as parent for its items.
    if (!m_menu) {
        return nullptr;
    }
    if (!m_made) {
        makeSections();
    }
    const CFTCoreView *view = m_window.ftView();
    // Without a view the selection counts as empty, and the menu is still put together.
    const auto responding = CanvasMenuSections::respondingObjects(
        view ? view->selection() : CFTCoreView::ComponentList{});
    // One of the two is enough: a selection that can only be ungrouped still gets the section with
    // both items.
    const bool grouping = applies(m_window.value(QStringLiteral("groupSelectedComponents"))) ||
                          applies(m_window.value(QStringLiteral("ungroupSelectedGroups")));
    // Mask and count are both taken from the responding objects, not from the raw selection, so
    // they describe the same set.
    m_lastSections = CanvasMenuSections::sectionsFor(
        onGuideline, CanvasMenuSections::maskOf(responding), int(responding.size()), grouping);
    // Cleared, not deleted: the sections' items are kept.
    for (QAction *a : m_menu->actions()) {
        // QMenu::clear() would delete these items, as the menu owns them, and leave m_sections and
        // m_routed with dangling pointers. actions() returns a list of its own, so removing does
        // not upset the loop.
        m_menu->removeAction(a);
    }
    for (const CanvasMenuSections::Section section : m_lastSections) {
        // A section without an entry in the hash gives an empty list and adds nothing.
        m_menu->addActions(m_sections.value(section));
    }
    m_window.router()->validate(m_routed);
    return m_menu;
}

} // namespace lw
