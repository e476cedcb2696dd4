/*
 * Carries out the address actions: it inserts address blocks and single fields, joins selected
 * fields into a block, splits blocks again, and changes the template or country of the selected
 * blocks. Actions pass through validateAction and performAction, with their argument as the
 * action's represented object. Combining and splitting undo each other: combineObjects registers
 * splitObject, and the other way round. Both move the same objects instead of copies, so the order
 * of their steps and the owner of an object at each moment matter.
 */
#include "AddressCommands.h"

#include "AComponent.h"
#include "ActionTarget.h"
#include "AddressCombineRows.h"
#include "AddressPlacement.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTAddressText.h"
#include "CAPreferencesWindow.h"
#include "CFTCoreDoc.h"
#include "CKnot.h"
#include "FTHelpers.h"
#include "MainMenu.h"
#include "MenuBuilders.h"
#include "ModalPresenter.h"
#include "NewBlockSize.h"
#include "NotificationCenter.h"
#include "ObjectCommands.h"
#include "Strings.h"
#include "TextCategory.h"
#include "UndoManager.h"

#include <QAction>
#include <QMenu>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lw {

namespace {

const QString kAddressTo = QStringLiteral("addressTo:");
const QString kAddressFrom = QStringLiteral("addressFrom:");
const QString kInsertField = QStringLiteral("insertAddressField:");
const QString kCombine = QStringLiteral("combineToAddressPanel:");
const QString kSplit = QStringLiteral("splitToAddressFields:");
const QString kTemplate = QStringLiteral("changeTemplateWithMenu:");
const QString kCountry = QStringLiteral("changeCountryWithMenu:");
const QString kEditorAddressCommands = QStringLiteral("customAddressFormatEditor:");
const QString kMailerIdAlert = QStringLiteral("showOneCodeMailerIDAlertSheet:");

// Fields of this category hold text of their own: insertAddressField opens them for typing, and a
// combine stores their characters in the new format.
constexpr textCategory kPlainText = 128;

// Reaching the shared controller may throw. The failure is logged and becomes a null pointer,
// which callers have to test before they use it.
CAddressFormatController *formats()
{
    try {
        return &CAddressFormatController::sharedAddressFormatController();
    } catch (const std::exception &failure) {
        qWarning() << "Address formats unavailable:" << failure.what();
        return nullptr;
    }
}

// Null when the object has no wrapper or one of another class, so callers test the answer before
// changing a format or barcode through it.
AComponent *wrapperOf(CFTComponent *object)
{
    return dynamic_cast<AComponent *>(CComponent::componentWithFTComponent(object));
}

// A single field that may join a block of the default template in the country.
bool qualifies(const CFTComponent *object, const QString &country)
{
    const auto *field = dynamic_cast<const CFTAddressText *>(object);
    return field && CAddressFormatController::allowCategory(
                        field->GetTextCategory(), CAEnvironment::defaultTemplate(), country);
}

// Answers an empty string when the object, its format or the format's name is missing;
// validateAction takes that as having no template to change.
QString rootName(const CFTComponent *object)
{
    const CAddressFormat *format = object ? object->getFormat() : nullptr;
    const CDDString *name = format ? format->name() : nullptr;
    return name ? name->getData() : QString();
}

} // namespace

AddressCommands::AddressCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
    fillMenus();
}

void AddressCommands::fillMenus()
{
    MainMenu *menu = window().mainMenu();
    CAddressFormatController *controller = formats();
    if (!menu || !controller) {
        return;
    }
    // Turns the controller's entries into the variant maps fillListMenu takes. An entry that opens
    // the editor gets the editor's selector and cannot be checked, since it stands for no template
    // or country.
    const auto entries = [](const std::vector<CAddressFormatController::MenuEntry> &list,
                            const QString &selector) {
        QVariantList out;
        for (const auto &e : list) {
            if (e.kind == CAddressFormatController::MenuEntry::Kind::Separator) {
                out.append(QVariantMap{{QStringLiteral("separator"), true}});
                continue;
            }
            out.append(QVariantMap{{QStringLiteral("lname"), e.title},
                                   {QStringLiteral("id"), e.representedObject},
                                   {QStringLiteral("tag"), e.tag},
                                   {QStringLiteral("checkable"), !e.opensEditor},
                                   {QStringLiteral("selector"), e.opensEditor ? kEditorAddressCommands : selector}});
        }
        return out;
    };
    menu->fillListMenu(Strings::vm(QStringLiteral("Address Template")),
                       entries(controller->templateMenuEntries(), kTemplate), kTemplate);
    menu->fillListMenu(Strings::vm(QStringLiteral("Country")),
                       entries(controller->countryMenuEntries(), kCountry), kCountry);
}

void AddressCommands::fillAddressFormatMenu(QMenu *menu, bool countries,
                                            const std::function<void(QAction *)> &adopt)
{
    // Emptied first, so that filling the same menu again does not pile up entries; without a
    // controller it stays empty.
    menu->clear();
    CAddressFormatController *controller = formats();
    if (!controller) {
        return;
    }
    const QString selector = countries ? kCountry : kTemplate;
    for (const auto &e : countries ? controller->countryMenuEntries()
                                   : controller->templateMenuEntries()) {
        if (e.kind == CAddressFormatController::MenuEntry::Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menuItem(e.title, e.opensEditor ? kEditorAddressCommands : selector, nullptr,
                              {}, !e.opensEditor, e.tag, menu);
        setActionRepresentedObject(a, e.representedObject);
        menu->addAction(a);
        // Called after the represented object is set and the action is in the menu, so `adopt`
        // receives a finished action. Separators are not passed to it.
        adopt(a);
    }
}

bool AddressCommands::respondsToAction(const QString &selector) const
{
    // The selector of the editor entries is left out, so this command set does not claim them.
    return selector == kAddressTo || selector == kAddressFrom || selector == kInsertField ||
           selector == kCombine || selector == kSplit || selector == kTemplate ||
           selector == kCountry || selector == kMailerIdAlert;
}

bool AddressCommands::validateAction(const QString &selector, QAction *action)
{
    const CFTCoreView *view = window().ftView();
    if (!view || !window().document()) {
        return false;
    }
    // Needs no selection, so it is answered before the selection is looked at.
    if (selector == kMailerIdAlert) {
        return true;
    }
    const CFTCoreView::ComponentList &selection = view->selection();
    if (selector == kCombine) {
        const QString country = CAEnvironment::defaultCountry();
        // Qualifying fields are counted instead of testing the whole selection, so other objects
        // selected along with two such fields do not disable the command.
        return std::count_if(selection.begin(), selection.end(), [&](const CFTComponent *o) {
                   return qualifies(o, country);
               }) >= 2;
    }
    if (selector == kSplit) {
        return !selectedBlocks().empty();
    }
    if (selector == kTemplate || selector == kCountry) {
        if (selection.empty()) {
            return false;
        }
        const std::vector<CFTAAddressPanel *> blocks = selectedBlocks();
        // A single selected object is asked directly, whatever its class. Among several objects
        // the block counts: with one block and two other objects selected, the candidate is that
        // block, and without a block there is none.
        const CFTComponent *candidate = selection.size() == 1 ? selection.front()
                                        : blocks.empty()      ? nullptr
                                                              : blocks.back();
        // Several blocks may differ in template and country, so the command stays enabled but no
        // entry is checked.
        if (blocks.size() > 1) {
            action->setChecked(false);
            return true;
        }
        const QVariant represented = actionRepresentedObject(action);
        if (selector == kCountry) {
            const auto *block = dynamic_cast<const CFTAAddressPanel *>(candidate);
            if (!block) {
                return false;
            }
            action->setChecked(represented.toString() == block->countryCode().getData());
            return true;
        }
        const QString name = rootName(candidate);
        if (name.isEmpty()) {
            return false;
        }
        // A custom template is represented by a map and recognised by its "title"; the others are
        // plain strings. Either is compared with the name of the candidate's format.
        const QString value = represented.typeId() == QMetaType::QString
                                  ? represented.toString()
                                  : represented.toMap().value(QStringLiteral("title")).toString();
        action->setChecked(!value.isEmpty() && value == name);
        return true;
    }
    return true;
}

void AddressCommands::performAction(const QString &selector, QAction *action)
{
    if (selector == kAddressTo || selector == kAddressFrom) {
        addressPanel(selector == kAddressTo);
    } else if (selector == kInsertField) {
        // A represented object that is no number reads as category 0; it is not rejected here.
        insertAddressField(actionRepresentedObject(action).toInt());
    } else if (selector == kCombine) {
        combineToAddressPanel();
    } else if (selector == kSplit) {
        splitToAddressFields();
    } else if (selector == kTemplate) {
        changeTemplate(actionRepresentedObject(action));
    } else if (selector == kCountry) {
        changeCountry(actionRepresentedObject(action).toString());
    } else if (selector == kMailerIdAlert) {
        showOneCodeMailerIDAlertSheet();
    }
}

void AddressCommands::showOneCodeMailerIDAlertSheet()
{
    AlertRequest request;
    request.style = AlertRequest::Style::Critical;
    request.message =
        Strings::vm(QStringLiteral("Initial setup is required before using Intelligent Mail barcode."));
    request.informativeText = Strings::vm(QStringLiteral(
        "You may set proper parameters in the Preferences or click Ignore to continue with sample settings."));
    request.buttons = {Strings::vm(QStringLiteral("Open Preferences")) + QChar(0x2026),
                       Strings::vm(QStringLiteral("Ignore"))};
    // Button indexes follow the list above: 0 opens the Preferences, and 1, Ignore, is also the
    // answer to a cancelled alert.
    request.cancelButton = 1;
    // The handler captures nothing, so it does not depend on this command set or its window when
    // the answer arrives.
    ModalPresenter::current().presentAlert(window().window(), request, [](const AlertAnswer &answer) {
        if (answer.button != 0) {
            return;
        }
        CAPreferencesWindow &preferences = CAPreferencesWindow::shared();
        preferences.openPanelTabWithIndex(1);
        preferences.showWindow();
        preferences.changeOneCodeBarcodeSettings();
    });
}

// The pointers are copied in selection order, so a caller can go on looping while a command
// changes the selection.
std::vector<CFTAAddressPanel *> AddressCommands::selectedBlocks() const
{
    std::vector<CFTAAddressPanel *> blocks;
    if (const CFTCoreView *view = window().ftView()) {
        for (CFTComponent *object : view->selection()) {
            if (auto *block = dynamic_cast<CFTAAddressPanel *>(object)) {
                blocks.push_back(block);
            }
        }
    }
    return blocks;
}

// The window is brought up to date first, then the address notification goes out, then the general
// one. Both carry the canvas as their object, by which an observer can tell one window from
// another.
void AddressCommands::selectionDidChange()
{
    window().selectionChanged();
    const void *canvas = window().docView();
    NotificationCenter::shared().post(QStringLiteral("Change Address Selection Notification"),
                                      canvas);
    NotificationCenter::shared().post(QStringLiteral("Change Selection Notification"), canvas);
}

// New objects --------------------------------------------------------------------------------

CFTAAddressPanel *AddressCommands::addressPanel(bool toFrom)
{
    CADocument *document = window().document();
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    ObjectCommands *objects = window().commandSet<ObjectCommands>();
    CAddressFormatController *controller = formats();
    if (!document || !doc || !view || !objects || !controller) {
        return nullptr;
    }
    const QString defaultTemplate = CAEnvironment::defaultTemplate();
    // Looked up before the new block is inserted, which would otherwise match as its own
    // neighbour. When several blocks match, the last one in the list is kept, and its origin later
    // guides the placement.
    const CFTAAddressPanel *neighbour = nullptr;
    for (const CFTComponent *object : view->GetCurrentComponents()) {
        const auto *block = dynamic_cast<const CFTAAddressPanel *>(object);
        if (block && block->GetToFrom() == toFrom && rootName(block) == defaultTemplate) {
            neighbour = block;
        }
    }
    const std::unique_ptr<CAddressFormat> format =
        controller->formatWithTemplate(defaultTemplate, CAEnvironment::defaultCountry(), false, 1);
    auto *block = new CFTAAddressPanel(toFrom, format.get(), &doc->mDefComponentText);
    objects->deselectAll();
    // Until the insertion succeeds the block belongs to this function, so a refused one is deleted
    // here.
    if (!objects->insertObject(block)) {
        delete block;
        return nullptr;
    }
    // A recipient's block starts with a barcode; a sender's block does not get one here.
    if (toFrom) {
        if (AComponent *wrapper = wrapperOf(block)) {
            wrapper->setBarcode(true, 1);
        }
    }
    selectionDidChange();
    // The person is copied because the pointer may lead to the very record that setCurrentPerson
    // is about to write.
    if (const Person *person = document->currentPerson(toFrom)) {
        const Person copy = *person;
        document->setCurrentPerson(copy, toFrom, true, true);
    }
    // The person's text and the barcode are set by now, so the block can work out its size.
    // Fitting and placing come after this, because the placement is computed from the final width
    // and height.
    block->setNeedAutoExpand(true);
    block->updateFormat();
    // Every line shown and the barcode's widest bars within the label (the block's own margins
    // keep them off its edges): every address merged into the block later fits too.
    NewBlockSize::fit(*block, QRectF(0.0, 0.0, view->getDocumentSizeX(), view->getDocumentSizeY()));
    // Where addresses belong, inside the label: a block that reached over the edge would lose
    // its first lines on every merged label.
    AddressPlacement::Setting setting;
    setting.label = QSizeF(view->getDocumentSizeX(), view->getDocumentSizeY());
    setting.envelope = document->documentType() == documentTypeEnvelope;
    setting.recipient = toFrom;
    if (setting.envelope) {
        // The clip path's bounds count as the window for envelopes alone; other documents leave
        // the setting empty.
        if (const std::optional<CDDBezierPath> window = document->clipPath()) {
            setting.window = window->bounds();
        }
    }
    if (neighbour) {
        setting.neighbour = QPointF(neighbour->GetOriginX(), neighbour->GetOriginY());
    }
    setting.visible = objects->visiblePageRect();
    const QRectF frame =
        AddressPlacement::newBlockRect(setting, QSizeF(block->GetSizeX(), block->GetSizeY()));
    // The placement may change the width to suit the label, while the block keeps its own height.
    // The size is set before the origin.
    if (frame.width() != block->GetSizeX()) {
        block->SetSize(frame.width(), block->GetSizeY());
    }
    block->SetOrigin(frame.x(), frame.y());
    window().invalidateObject(block);
    window().undoManager().setActionName(Strings::vm(QStringLiteral("CREATE_OBJECT")));
    return block;
}

CFTComponent *AddressCommands::insertAddressField(int category)
{
    CADocument *document = window().document();
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    ObjectCommands *objects = window().commandSet<ObjectCommands>();
    // Negative categories are refused before anything is created or deselected.
    if (!document || !doc || !view || !objects || category < 0) {
        return nullptr;
    }
    auto *field =
        new CFTAddressText(true, textCategory(category), addressTypeWork, &doc->mDefComponentText);
    field->setMode(2);
    field->SetOrigin(0.0, 0.0);
    objects->deselectAll();
    QRectF visible = objects->visiblePageRect();
    // With no part of the page in view, the centre of the whole page is used.
    if (visible.isEmpty()) {
        visible = QRectF(0.0, 0.0, view->getDocumentSizeX(), view->getDocumentSizeY());
    }
    // Not exactly over an earlier object, and on the label, whatever part of the page the
    // window shows.
    const QRectF frame = objects->clearOfEarlierOrigins(makeRectByCenterAndSize(
        centerRect(visible), QSizeF(field->GetSizeX(), field->GetSizeY())));
    const QRectF page(0.0, 0.0, view->getDocumentSizeX(), view->getDocumentSizeY());
    // Kept inside the page as the last step, because moving clear of an earlier object may have
    // pushed the frame over the edge. If the frame had to be pulled back, this position wins.
    const QRectF kept = AddressPlacement::keptInside(frame, page);
    // The field already has its place when it is inserted, unlike a new block, whose size is not
    // known until it has been filled.
    field->SetOrigin(kept.x(), kept.y());
    if (!objects->insertObject(field)) {
        delete field;
        return nullptr;
    }
    const bool toFrom = field->GetToFrom();
    if (const Person *person = document->currentPerson(toFrom)) {
        // Updating of persons is switched off while the person's data is written into the objects.
        // The environment is shared, so the switch has to be turned on again before this function
        // can return.
        CAEnvironment::sharedEnvironment().setCanUpdatePerson(false);
        document->updateObjectsTextWithPerson(person, toFrom);
        CAEnvironment::sharedEnvironment().setCanUpdatePerson(true);
    }
    // A field of fixed text is typed into right away, as a new text box is.
    if (category == kPlainText) {
        field->startEditText(nullptr);
    }
    window().invalidateObject(field);
    return field;
}

// Combine and split --------------------------------------------------------------------------

bool AddressCommands::placeWithoutUndo(CFTComponent *object)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return false;
    }
    // Adds to the side and layer the view is editing and answers whether the document took the
    // object. Registering an undo step is left to the caller.
    return doc->AddObject(object, view->currentSideIndex(), view->isBackgroundMode(),
                          view->isMasterPageMode(), view->currentSideIndex());
}

std::vector<CFTComponent *> AddressCommands::sideOrder() const
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    // Copies the pointers of the edited side in drawing order. Without a document or view the copy
    // is empty, and restoreSideOrder then finds a different size and leaves a filled list alone.
    const CFTCoreDoc::ComponentList *list =
        doc && view ? doc->GetComponentsPtr(view->currentSideIndex(), view->isBackgroundMode(),
                                            view->isMasterPageMode())
                    : nullptr;
    return list ? std::vector<CFTComponent *>(list->begin(), list->end())
                : std::vector<CFTComponent *>();
}

void AddressCommands::restoreSideOrder(const std::vector<CFTComponent *> &order)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    // The list belongs to the side shown at this moment. If that is another side than the one
    // `order` was taken from, the pointers do not match and nothing moves. With order A, B, C a
    // list A, C, B is rewritten, while one that also holds D is left as it is.
    CFTCoreDoc::ComponentList *list =
        doc && view ? doc->GetComponentsPtr(view->currentSideIndex(), view->isBackgroundMode(),
                                            view->isMasterPageMode())
                    : nullptr;
    // Only a reordering of the very same objects; anything else stays as it is.
    if (list && list->size() == order.size() &&
        std::is_permutation(list->begin(), list->end(), order.begin())) {
        std::copy(order.begin(), order.end(), list->begin());
    }
}

bool AddressCommands::eraseWithoutUndo(CFTComponent *object)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return false;
    }
    // The view is told while the object is still in the document, so that it can let go of it
    // before the removal.
    view->componentWillBeRemoved(object);
    return doc->DeleteObject(object, view->currentSideIndex(), view->isBackgroundMode(),
                             view->isMasterPageMode(), view->currentSideIndex());
}

CFTAAddressPanel *AddressCommands::combineToAddressPanel()
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    ObjectCommands *objects = window().commandSet<ObjectCommands>();
    if (!doc || !view || !objects) {
        return nullptr;
    }
    const QString country = QStringLiteral("us");
    const CFTCoreView::ComponentList selected = view->getSelComponentsWithDocZOrder();
    // The majority decides between recipient and sender: two recipient fields and one sender field
    // give 1 + 1 - 1 = 1, a recipient block. A tie gives 0 and also counts as recipient. Fields of
    // the losing side stay on the page.
    int vote = 0;
    for (const CFTComponent *object : selected) {
        if (qualifies(object, country)) {
            vote += object->GetToFrom() ? 1 : -1;
        }
    }
    const bool toFrom = vote >= 0;

    std::vector<CFTComponent *> fields;
    bool barcodeDeleted = false;
    bool intelligentMail = false;
    for (CFTComponent *object : selected) {
        if (!qualifies(object, country) || object->GetToFrom() != toFrom) {
            continue;
        }
        if (const auto *barcode = dynamic_cast<const CFTABarcode *>(object)) {
            // Read before the deletion. With several barcodes selected, the type of the last one
            // is carried over to the block.
            intelligentMail = barcode->isUSAOneCodeBarcodeType();
            // deleteObject stands first in the expression on purpose: with the operands swapped,
            // the short circuit would skip the deletion of a second barcode.
            barcodeDeleted = objects->deleteObject(object) || barcodeDeleted;
        } else {
            fields.push_back(object);
        }
    }
    if (fields.empty()) {
        return nullptr;
    }

    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, fields, false);
    // Kept parallel to `fields`, because the rows computed from these frames refer to them by
    // index.
    std::vector<QRectF> frames;
    for (const CFTComponent *field : fields) {
        frames.emplace_back(field->GetOriginX(), field->GetOriginY(), field->GetSizeX(),
                            field->GetSizeY());
    }
    auto root = std::make_unique<CKnot>(textCategoryFormatRoot,
                                        CDDString(Strings::vm(QStringLiteral("Custom Template"))),
                                        0, 0);
    const std::vector<std::vector<int>> rows = addressCombineRows(frames);
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < int(rows[row].size()); ++column) {
            // The rows hold indexes: if rows[1][0] is 3, then fields[3] becomes the first entry of
            // the second row of the format.
            const CFTComponent *field = fields[rows[row][column]];
            const textCategory category = field->GetTextCategory();
            const CDDText *text = field->GetText();
            // Characters are stored for plain text alone; for the other categories the format gets
            // an empty string and the category's label.
            const QString fixed = category == kPlainText && text ? text->getString().getData() : QString();
            root->addKey(category, row, column,
                         CDDString(CAEnvironment::sharedEnvironment().getLabelFromTextCategory(
                             category)),
                         CDDString(fixed), CDDString(), CDDString(), 2, textCategoryNone,
                         textCategoryNone);
        }
    }
    root->setCustom(true);

    // Taken before combineObjects turns the fields straight and moves them into the block; undo
    // needs the original origins and angles.
    const Snapshots before = view->geometryOf(
        CFTCoreView::ComponentList(fields.begin(), fields.end()));
    auto *block = new CFTAAddressPanel(toFrom, root.get(), fields.front());
    // Read now, because combineObjects sets the field's angle to 0. The finished block takes this
    // angle over at the end.
    const double angle = fields.front()->GetAngle();
    combineObjects(fields, block, before);
    // The deleted barcode object is replaced by the block's own barcode, of the same kind. This is
    // done after the block has been placed in the document.
    if (barcodeDeleted) {
        if (AComponent *wrapper = wrapperOf(block)) {
            wrapper->setBarcode(true, 1);
            wrapper->setUsaOneCodeBarcodeType(intelligentMail);
        }
    }
    block->updateFormat();
    // Centres the block on the old bounds, so its size has to be settled by updateFormat first.
    // With bounds from 100 to 300 and a width of 160, the origin is (100 + 300 - 160) / 2 = 120
    // and the block spans 120 to 280.
    block->SetOrigin((minX + maxX - block->GetSizeX()) / 2.0,
                     (minY + maxY - block->GetSizeY()) / 2.0);
    block->SetAngle(angle);
    window().invalidateObject(block);
    selectionDidChange();
    window().undoManager().setActionName(Strings::vm(QStringLiteral("Combine Address Panel")));
    return block;
}

void AddressCommands::combineObjects(const std::vector<CFTComponent *> &fields,
                                     CFTAAddressPanel *block, const Snapshots &before)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return;
    }
    // Undo puts the fields back in their places among the other objects, not in front.
    const std::vector<CFTComponent *> order = sideOrder();
    block->initEnumerator();
    // The last address text among the fields decides the block's address type; without one it
    // stays at work.
    addressType type = addressTypeWork;
    for (CFTComponent *field : fields) {
        // Editing ends while the field is still on the page, so that what was typed is in its text
        // before it moves.
        if (field->isEditing()) {
            field->endEditText();
        }
        // Members lie straight inside the block; a turned combination gets its angle on the block
        // itself.
        field->SetAngle(0.0);
        if (dynamic_cast<const CFTAddressText *>(field)) {
            type = field->GetAddressType();
        }
        view->deselect(field);
        window().invalidateObject(field);
        if (!eraseWithoutUndo(field)) {
            continue; // not on the edited side: it stays where it is
        }
        // The field is off the page but still alive here. It has to be retained before it is
        // grouped, because the document no longer keeps it.
        doc->autoretain(field); // the block owns it from now on
        block->GroupObject(field);
    }
    block->SetAddressType(type);
    if (!placeWithoutUndo(block)) {
        qWarning() << "Address Panel is not inserted.";
    }
    view->selectOnly(block);
    block->updateFormat();
    window().invalidateObject(block);
    // The step holds plain pointers to the block and, in the snapshots and the order, to the
    // fields, so these objects have to live as long as it does. When it runs, splitObject
    // registers the opposite step, which becomes the redo. The old order is restored last, once
    // the fields are back in the list.
    window().undoManager().registerUndo(this, [this, block, before, order] {
        splitObject(block, before);
        restoreSideOrder(order);
    });
}

void AddressCommands::splitToAddressFields()
{
    CFTCoreView *view = window().ftView();
    if (!view) {
        return;
    }
    for (CFTComponent *object : view->getSelComponentsWithDocZOrder()) {
        if (object->isEditing()) {
            object->endEditText();
        }
        if (auto *block = dynamic_cast<CFTAAddressPanel *>(object)) {
            // Without snapshots the members stay where the block had laid them out; an undo of a
            // combine passes snapshots to bring the old places back.
            splitObject(block, {});
        }
    }
    // Announced once, after all the selected blocks are split.
    selectionDidChange();
    window().undoManager().setActionName(Strings::vm(QStringLiteral("Split Address Panel")));
}

void AddressCommands::splitObject(CFTAAddressPanel *block, const Snapshots &before)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    if (!doc || !view) {
        return;
    }
    // The edited text has to be finished before its members leave the block.
    if (block->isEditing()) {
        block->endEditText();
    }
    window().invalidateObject(block);
    // Undo puts the block back at its place among the other objects, not in front.
    const std::vector<CFTComponent *> order = sideOrder();
    CFTComponent::ComponentList members;
    // From here on the members are out of the block, and this method answers for each one: it is
    // either placed in the document or given to autorelease.
    block->Ungroup(members);
    const bool undoing = window().undoManager().isUndoing();
    std::vector<CFTComponent *> placed;
    for (CFTComponent *member : members) {
        // The barcode object a combine deleted comes back through that deletion's own undo.
        if (undoing && member->GetTextCategory() == textCategoryBarcode) {
            doc->autorelease(member);
            continue;
        }
        // A member the document refuses is released and left out of `placed`, so neither the
        // snapshots nor the redo touch it again.
        if (!placeWithoutUndo(member)) {
            doc->autorelease(member);
            continue;
        }
        view->deselect(member);
        placed.push_back(member);
    }
    // The block goes after its members are on the page. It is still needed afterwards, because the
    // undo step below puts this same object back.
    view->deselect(block);
    if (!eraseWithoutUndo(block)) {
        qWarning() << "Address Panel is not removed.";
    }
    for (const CFTCoreView::GeometrySnapshot &shot : before) {
        // Snapshots are matched by object address. A field that did not get back to the page is
        // skipped, since it may already be released.
        if (std::find(placed.begin(), placed.end(), shot.component) == placed.end()) {
            continue;
        }
        CFTComponent *field = shot.component;
        // Origin and angle are put back; the size is not taken from the snapshot.
        field->SetOrigin(shot.x, shot.y);
        field->SetAngle(shot.angle);
    }
    // Selected after the old block is gone and the places are final, so the selection consists of
    // the fields where they now lie.
    for (CFTComponent *member : placed) {
        view->select(member);
        window().invalidateObject(member);
    }
    // Recombines `placed`, the members that really reached the page. The snapshots are handed on,
    // so that undoing and redoing several times still brings the fields back to their first
    // places.
    window().undoManager().registerUndo(
        this, [this, placed, block, before, order] {
            combineObjects(placed, block, before);
            restoreSideOrder(order);
        });
}

// Templates and countries --------------------------------------------------------------------

void AddressCommands::changeTemplate(const QVariant &represented)
{
    CADocument *document = window().document();
    CAddressFormatController *controller = formats();
    // A map marks a custom template, found by its index; otherwise the represented object is the
    // ID of a template.
    if (represented.typeId() == QMetaType::QVariantMap) {
        changeAddressFormatWithCustomTemplateMarker(represented.toMap());
    } else if (document && controller) {
        const QString templateID = represented.toString();
        for (CFTAAddressPanel *block : selectedBlocks()) {
            // The country is worked out for each block from the block and its current person, so
            // changing the template of several blocks does not give them one country.
            const QString country = CADocument::formatCountryFor(
                block, document->currentPerson(block->GetToFrom()));
            // A negative location means the block has no barcode place. The new format is then
            // asked for without a barcode, with 1 filled in as the location. A visible barcode at
            // 3 is passed on as true and 3, and a hidden one at 3 as false and 3.
            const int location = block->getBarcodeLocation();
            const std::unique_ptr<CAddressFormat> format = controller->formatWithTemplate(
                templateID, country, !block->isBarcodeHidden() && location >= 0,
                location >= 0 ? location : 1);
            // A template ID the controller cannot resolve gives no format, and the block then
            // keeps the one it has.
            if (AComponent *wrapper = wrapperOf(block); wrapper && format) {
                wrapper->applyAddressFormat(format.get(), 1);
            }
        }
    }
    selectionDidChange();
    window().undoManager().setActionName(Strings::vm(QStringLiteral("CHANGE_TEMPLATE")));
}

void AddressCommands::changeAddressFormatWithCustomTemplateMarker(const QVariantMap &marker)
{
    CAddressFormatController *controller = formats();
    if (!controller) {
        return;
    }
    // A marker without an index reads as -1 and is refused by the check below, as is an index past
    // the end of the list.
    const int index = marker.value(QStringLiteral("index"), -1).toInt();
    if (index < 0 || index >= controller->customTemplates().size()) {
        return; // a format removed meanwhile
    }
    const std::unique_ptr<CAddressFormat> format = controller->formatWithDesc(
        controller->customTemplates().at(index), marker.value(QStringLiteral("title")).toString());
    if (!format) {
        return;
    }
    for (CFTAAddressPanel *block : selectedBlocks()) {
        // Read before the new format replaces the one this location belongs to, then used to put
        // the barcode back in the same place. One format object serves all the selected blocks.
        const int location = block->getBarcodeLocation();
        AComponent *wrapper = wrapperOf(block);
        if (!wrapper) {
            continue;
        }
        wrapper->applyAddressFormat(format.get(), 1);
        if (location >= 0) {
            wrapper->setBarcode(!block->isBarcodeHidden(), location);
        }
    }
}

void AddressCommands::changeCountry(const QString &value)
{
    CADocument *document = window().document();
    CAddressFormatController *controller = formats();
    const QString autoKey = CAddressFormatController::autoCountryKey();
    if (document && controller && !value.isEmpty()) {
        for (CFTAAddressPanel *block : selectedBlocks()) {
            QString code = value;
            if (value == autoKey) {
                // formatCountryFor reads the block's own country code, so the automatic key is set
                // on the block just for this question. The former code is put back at once, so
                // that the block is unchanged when the new format is applied below.
                const CDDString kept = block->countryCode();
                block->setCountryCode(CDDString(autoKey));
                code = CADocument::formatCountryFor(block,
                                                    document->currentPerson(block->GetToFrom()));
                block->setCountryCode(kept);
            }
            const std::unique_ptr<CAddressFormat> part =
                controller->formatWithTemplate(QString(), code, false, 1);
            // A country without a format leaves this block alone, and the loop goes on with the
            // next one.
            if (!part) {
                continue;
            }
            std::unique_ptr<CAddressFormat> format;
            if (const CAddressFormat *own = block->getFormat()) {
                // Changes are made on a copy, so the block's present format stays intact until
                // applyAddressFormat replaces it.
                format.reset(own->clone());
            }
            if (format) {
                // The country's address part takes the place of the old one, so the rest of the
                // template is kept. setFormat hands back the part it replaced, which has to be
                // deleted here.
                delete format->setFormat(textCategoryAddress, part.get(), false);
            }
            if (AComponent *wrapper = wrapperOf(block)) {
                // A block without a format of its own gets the country's part as its whole format.
                // The chosen value is passed on instead of the resolved code, so an automatic
                // choice arrives as automatic and not as the country it gave this time.
                wrapper->applyAddressFormat(format ? format.get() : part.get(), 0, value);
            }
        }
    }
    selectionDidChange();
    window().undoManager().setActionName(Strings::vm(QStringLiteral("CHANGE_COUNTRY")));
}

} // namespace lw
