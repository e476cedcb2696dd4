#pragma once
// AddressCommands: the document window's commands on address objects: new sender and recipient
// blocks ("addressFrom:", "addressTo:"), single fields of a merge-field kind
// ("insertAddressField:", the item's represented object is the kind), combining selected fields
// into one block and splitting blocks into fields, and the address-template and country menus
// ("changeTemplateWithMenu:", "changeCountryWithMenu:"), which it fills, and the Intelligent Mail
// set-up alert a block asks for when it is switched to that barcode without a Mailer ID
// ("showOneCodeMailerIDAlertSheet:").
//
// Combining and splitting are each one undo step and each other's inverse; undoing a combine
// also puts every field back where it stood. Format changes go through the block's wrapper
// (AComponent::applyAddressFormat), so undo restores format, barcode and country setting.
// Reached through `window.commandSet<AddressCommands>()`. Main thread only.

#include "CFTCoreView.h"
#include "WindowCommandSet.h"

#include <QVariantMap>

#include <functional>

#include <vector>

class QAction;
class QMenu;

namespace lw {

class CFTAAddressPanel;
class CFTComponent;

class AddressCommands : public WindowCommandSet
{
public:
    explicit AddressCommands(CCMainWindowController &window);

    // Fills a menu with every address template (predefined, custom, "Customize…") or every
    // country, the items routed as the main menu's are; `adopt` connects each item.
    static void fillAddressFormatMenu(QMenu *menu, bool countries,
                                      const std::function<void(QAction *)> &adopt);

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // A new block of the role (true recipient), placed next to the last block of the default
    // template on the edited side or centred in the visible canvas; step "CREATE_OBJECT".
    CFTAAddressPanel *addressPanel(bool toFrom);
    // A new recipient field of the kind, centred in the visible canvas.
    CFTComponent *insertAddressField(int category);
    // The selected fields of the majority role as one new block; null when fewer than one
    // field qualifies. Step "Combine Address Panel".
    CFTAAddressPanel *combineToAddressPanel();
    // Every selected block into its fields; step "Split Address Panel".
    void splitToAddressFields();
    // The selected blocks take the template (its identifier) or, for a {"index", "title"}
    // dictionary, the user format; step "CHANGE_TEMPLATE".
    void changeTemplate(const QVariant &represented);
    void changeAddressFormatWithCustomTemplateMarker(const QVariantMap &marker);
    // The selected blocks take the country (a code or "VMCountryAutoFormatKey"); step
    // "CHANGE_COUNTRY".
    void changeCountry(const QString &value);

    // Refills View > Address Template and View > Country from the address-format controller.
    void fillMenus();

    // The alert: Intelligent Mail needs its set-up; "Open Preferences…" opens the Intelligent
    // Mail settings of the preferences, "Ignore" goes on with the sample values.
    void showOneCodeMailerIDAlertSheet();

private:
    using Snapshots = std::vector<CFTCoreView::GeometrySnapshot>;
    // Groups the fields into the block and puts it on the edited side; registers the split.
    void combineObjects(const std::vector<CFTComponent *> &fields, CFTAAddressPanel *block,
                        const Snapshots &before);
    // Hands the block's fields out onto the side and takes the block off; registers the
    // combine. The snapshots (of a combine being undone) put the fields back where they were.
    void splitObject(CFTAAddressPanel *block, const Snapshots &before);
    bool placeWithoutUndo(CFTComponent *object);
    // The edited side's objects, back to front, and that order given back to the same objects.
    std::vector<CFTComponent *> sideOrder() const;
    void restoreSideOrder(const std::vector<CFTComponent *> &order);
    bool eraseWithoutUndo(CFTComponent *object);
    std::vector<CFTAAddressPanel *> selectedBlocks() const;
    void selectionDidChange();
};

} // namespace lw
