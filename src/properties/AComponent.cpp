/*
 * Exposes one drawn object, such as an address block, a postal barcode or a text field, as named
 * properties that a settings panel can list, read and change with undo. A getter answers an
 * invalid QVariant where the property does not apply to the object, and most setters take that as
 * a reason to do nothing. Setters compare with the current value, announce the change by key,
 * register undo, apply and redraw. Barcode changes meet in setBarcode(), which saves the block's
 * state, builds a new address format and refills the texts from the current contact. The key table
 * near the end ties the string keys to these getters and setters.
 */
#include "AComponent.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CComponentHost.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTCoreDoc.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"
#include "MergeFieldVocabulary.h"
#include "NotificationCenter.h"
#include "PostalBarcodeData.h"
#include "Strings.h"
#include "TextCategory.h"
#include "UndoManager.h"

#include <QDebug>
#include <QHash>
#include <QPointF>

#include <cmath>

namespace lw {

namespace {

// One row of a choice list. The id is the value the property itself uses, such as 1 for "Below
// Address", and lname is the title to show.
QVariantMap entryAComponent(const QVariant &id, const QString &title)
{
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), title}};
}

QString vm(const char *key)
{
    return Strings::vm(QString::fromUtf8(key));
}

// Switches the write-back of edited address texts off while texts are filled from a person.
class PersonUpdatesOff
{
public:
    // The switch is shared through the environment, and the end of the scope sets it to true
    // whatever it was before. Keep the guard around one complete refill and do not nest it.
    PersonUpdatesOff() { CAEnvironment::sharedEnvironment().setCanUpdatePerson(false); }
    ~PersonUpdatesOff() { CAEnvironment::sharedEnvironment().setCanUpdatePerson(true); }
    PersonUpdatesOff(const PersonUpdatesOff &) = delete;
    PersonUpdatesOff &operator=(const PersonUpdatesOff &) = delete;
};

// Setters test this first, because an invalid QVariant would otherwise read as 0 or false and be
// written to the object as if it had been chosen.
bool usable(const QVariant &v)
{
    return v.isValid() && !isKeyValueMarker(v);
}

// The third barcode location besides 0 (above) and 1 (below): the barcode stands on the page as an
// object of its own. locationBarcode() does not report it.
constexpr int kDetached = 2;

} // namespace

// What a block needs to go back to before a barcode or format change. A null format or a location
// below 0 means there is nothing to put back for that part.
struct AComponent::BlockState {
    std::shared_ptr<const CAddressFormat> format;
    bool visible = false;
    int location = -1;
    CDDString country;
};

AComponent::AComponent(CFTComponent *component) : CComponent(component) {}

void AComponent::install()
{
    // The base class gets a factory here, so wrappers made through it carry the address, barcode
    // and text field keys of this class.
    setComponentMaker([](CFTComponent *c) -> CComponent * { return new AComponent(c); });
}

// ---- Lists -------------------------------------------------------------------------------------

QVariantList AComponent::locationsBarcode()
{
    // The list is built on the first call and kept, so its titles are looked up once. The same
    // holds for the other static lists below.
    static const QVariantList list{entryAComponent(0, vm("Above Address")), entryAComponent(1, vm("Below Address"))};
    return list;
}

QVariantList AComponent::preferredAddresses()
{
    // The ids do not follow the row order: row 0 is Work with id 1, and Primary with id 0 comes
    // last. Match rows by id, not by index.
    static const QVariantList list{entryAComponent(1, vm("Work")), entryAComponent(2, vm("Home")),
                                   entryAComponent(3, vm("Other")), entryAComponent(0, vm("Primary"))};
    return list;
}

QVariantList AComponent::addressRefersTos()
{
    // The ids are the bool that GetToFrom() gives: false for the sender, true for the recipient.
    static const QVariantList list{entryAComponent(false, vm("Sender")), entryAComponent(true, vm("Recipient"))};
    return list;
}

QVariantList AComponent::usaPostalBarcodeTypes()
{
    // The setter reads the id with toBool(), so 1 selects Intelligent Mail and 0 selects POSTNET.
    static const QVariantList list{entryAComponent(0, QStringLiteral("POSTNET")),
                                   entryAComponent(1, QStringLiteral("Intelligent Mail"))};
    return list;
}

// The id 135 stands for the address fields as a group. textFieldType() answers it for a category
// that has no row of its own here.
QVariantList AComponent::textFieldTypes()
{
    // The photo-title kinds as well: without them no title field could be made in the window.
    static const QVariantList list{
        entryAComponent(135, vm("Personal Data")), entryAComponent(26, vm("File Data")),
        entryAComponent(25, vm("Counter")),        entryAComponent(128, vm("Text")),
        entryAComponent(textCategoryPhotosTitle, Strings::cc(QStringLiteral("Photos Title"))),
        entryAComponent(textCategoryIPhotoTitle, Strings::cc(QStringLiteral("iPhoto Title"))),
        entryAComponent(textCategoryApertureTitle, Strings::cc(QStringLiteral("Aperture Title")))};
    return list;
}

QVariantList AComponent::textFieldAddressFieldTypes()
{
    return MergeFieldVocabulary::textCategoryTypesVariant();
}

QVariantList AComponent::textAlignments()
{
    // The ids come from the order of the titles: 0 is left, 1 is center, 2 is right. Reordering
    // the titles would change what a stored id means.
    static const QVariantList list = [] {
        QVariantList l;
        int id = 0;
        for (const char *title : {"Align Left", "Center", "Align Right"}) {
            QVariantMap m = entryAComponent(id++, vm(title));
            m.insert(QStringLiteral("lname2"), QString());
            l << m;
        }
        return l;
    }();
    return list;
}

// Puts the barcode's centre 171 before the far x edge of the page and 22.5 before the far y edge,
// then steps back half its size. A 600 by 400 page with a 200 by 20 barcode gives x = 600 - 171 -
// 100 = 329 and y = 400 - 22.5 - 10 = 367.5. The result is rounded to float precision.
QPointF AComponent::detachedBarcodeOrigin(double pageWidth, double pageHeight, double width,
                                          double height)
{
    return QPointF(double(float(pageWidth - 171.0 - width / 2.0)),
                   double(float(pageHeight - 22.5 - height / 2.0)));
}

// ---- Getters -----------------------------------------------------------------------------------

CFTAAddressPanel *AComponent::addressBlock() const
{
    // Null for an object that is not an address block. The barcode getters turn this null into an
    // invalid value, so their callers need no class check of their own.
    CFTComponent *c = ftComponent();
    return c && c->getClassID() == kClassIDAddressPanel ? dynamic_cast<CFTAAddressPanel *>(c)
                                                        : nullptr;
}

QVariant AComponent::modeForTextCategory(int category) const
{
    const CFTAAddressPanel *block = addressBlock();
    return block ? QVariant(int(block->getMode(category))) : QVariant();
}

// Has three answers: invalid when the object is not a recipient's block, false when the barcode is
// hidden or has nothing to draw, true when it is drawn. Callers that use toBool() treat the first
// two alike.
QVariant AComponent::isVisibleBarcode() const
{
    const CFTAAddressPanel *block = addressBlock();
    if (!block || !block->GetToFrom()) {
        return {};
    }
    if (block->isBarcodeHidden()) {
        return false;
    }
    // Shown means drawn: a country without a postal barcode (Germany) draws none, whatever
    // the block's switch says.
    const auto *member =
        dynamic_cast<const CFTABarcode *>(block->GetObjectForTextCategory(textCategoryBarcode));
    return member && member->getBarcodeType() != BarcodeTypeNone;
}

QVariant AComponent::locationBarcode() const
{
    // A true answer here also proves that addressBlock() is not null, which the next statement
    // relies on.
    if (!isVisibleBarcode().toBool()) {
        return {};
    }
    const int location = addressBlock()->getBarcodeLocation();
    return location == 0 || location == 1 ? QVariant(location) : QVariant();
}

// Answers true or invalid, not false: true means there is a barcode in the block that can be taken
// out. Label sheets and blocks without a drawn barcode give invalid.
QVariant AComponent::deattacheBarcode() const
{
    if (!isVisibleBarcode().toBool()) {
        return {};
    }
    auto *doc = dynamic_cast<CADocument *>(document());
    const CFTCoreDoc *core = doc ? doc->ftDocument() : nullptr;
    if (!core || core->getDocumentType() == 0) {
        return {}; // label sheets keep the barcode in the block
    }
    // An address whose country has no postal barcode has none to take out of the block.
    const auto *member = dynamic_cast<const CFTABarcode *>(
        addressBlock()->GetObjectForTextCategory(textCategoryBarcode));
    if (member && member->getBarcodeType() == BarcodeTypeNone) {
        return {};
    }
    const int location = addressBlock()->getBarcodeLocation();
    return location == 0 || location == 1 ? QVariant(true) : QVariant();
}

// The type 0 (Primary) is a real answer and differs from the invalid value, which means that the
// object has no address type or is a barcode.
QVariant AComponent::preferredAddress() const
{
    const CFTComponent *c = ftComponent();
    if (!c || c->GetAddressType() == -1 || c->GetTextCategory() == textCategoryBarcode) {
        return {};
    }
    return int(c->GetAddressType());
}

QVariant AComponent::addressRefersTo() const
{
    const CFTComponent *c = ftComponent();
    if (!c || (c->getClassID() != kClassIDAddressPanel && c->getClassID() != kClassIDAddressText)) {
        return {};
    }
    return c->GetToFrom();
}

QVariant AComponent::addressCountryFieldMode() const
{
    return modeForTextCategory(textCategoryCountry);
}

// True for Intelligent Mail, false for POSTNET. Unlike isVisibleBarcode() it does not look at the
// block's hidden switch, so a hidden barcode still reports its type.
QVariant AComponent::isUsaOneCodeBarcodeType() const
{
    const CFTAAddressPanel *block = addressBlock();
    if (!block || !block->GetToFrom()) {
        return {};
    }
    const auto *member =
        dynamic_cast<const CFTABarcode *>(block->GetObjectForTextCategory(textCategoryBarcode));
    if (!member || member->getBarcodeType() == BarcodeTypeNone) {
        return {}; // no US barcode for this address's country
    }
    return QVariant(member->isUSAOneCodeBarcodeType());
}

QVariant AComponent::textFieldType() const
{
    const CFTComponent *c = ftComponent();
    if (!c) {
        return {};
    }
    const int category = c->GetTextCategory();
    if (category == textCategoryNone || category == textCategoryBarcode) {
        return {};
    }
    if (category == textCategoryPlainText || category == textCategoryCounter ||
        category == textCategoryFileData || category == textCategoryPhotosTitle ||
        category == textCategoryIPhotoTitle || category == textCategoryApertureTitle) {
        return category;
    }
    // The remaining categories count as address fields and share one row of the list. Which field
    // it is comes from textFieldAddressFieldType().
    return 135;
}

QVariant AComponent::textFieldAddressFieldType() const
{
    const CFTComponent *c = ftComponent();
    if (!c) {
        return {};
    }
    const int category = c->GetTextCategory();
    // These kinds have no finer address field to show. 135 is in the list because it names the
    // group and not one field.
    for (int none : {textCategoryNone, textCategoryCounter, textCategoryFileData,
                     textCategoryBarcode, textCategoryPlainText, 135}) {
        if (category == none) {
            return {};
        }
    }
    return category;
}

// ---- Setter helpers ----------------------------------------------------------------------------

void AComponent::nameVm(const QString &key)
{
    if (UndoManager *um = undoManager()) {
        um->setActionName(Strings::vm(key));
    }
}

// The common course of a property change. It returns false, with nothing touched, when there is no
// object, the new value is unusable, the property does not apply or the value is already set. The
// key must be one that value() knows, since the old value is read through it for the comparison
// and for undo.
bool AComponent::runAppPattern(const QString &key, const QVariant &newValue,
                               const std::function<void()> &apply, const QString &actionName,
                               bool redrawBefore)
{
    const QVariant current = value(key);
    if (!ftComponent() || !usable(newValue) || !current.isValid() ||
        keyValuesEqual(current, newValue)) {
        return false;
    }
    // The change may post notifications or alter the selection, and that can destroy this wrapper.
    // After apply() no member may be used until the guard has been checked.
    QPointer<AComponent> guard(this);
    willChangeValueForKey(key);
    // Registered before apply(), while the old value in current still describes the object.
    registerUndo(key, current);
    // Marks the area the object covers now, before the change can move or resize it. The redraw()
    // after apply() then covers the new area.
    if (redrawBefore) {
        redraw(true);
    }
    apply();
    if (!guard) {
        return true;
    }
    redraw();
    if (!actionName.isEmpty()) {
        nameVm(actionName);
    }
    didChangeValueForKey(key);
    return true;
}

// Fills the objects with the data of the current contact; toFrom chooses between the sender's and
// the recipient's contact. Setters call it after a new format, address type or side, because the
// texts shown still belong to the old setting.
void AComponent::refillFromCurrentPerson(const std::vector<CFTComponent *> &objects, bool toFrom)
{
    auto *doc = dynamic_cast<CADocument *>(document());
    if (!doc) {
        return;
    }
    const Person *person = doc->currentPerson(toFrom);
    if (!person) {
        return; // without a contact the fields keep what they show
    }
    const PersonUpdatesOff off;
    doc->updateObjectsText(CFTComponent::ComponentList(objects.begin(), objects.end()), person,
                           toFrom);
}

// ---- Setters -----------------------------------------------------------------------------------

void AComponent::setModeForTextCategory(int mode, int category)
{
    // A valid current mode also means that the object is an address block, so setMode() further
    // down needs no null check.
    const QVariant current = modeForTextCategory(category);
    if (!current.isValid() || current.toInt() == mode) {
        return;
    }
    if (UndoManager *um = undoManager()) {
        // Undo calls this same method with the old mode, which registers its own inverse, so redo
        // works too. The step is a closure because it needs both the mode and the category.
        um->registerUndo(this, [guard = QPointer<AComponent>(this), old = current.toInt(),
                                category] {
            if (guard) {
                guard->setModeForTextCategory(old, category);
            }
        });
    }
    redraw(true);
    addressBlock()->setMode(category, mode);
    redraw();
    nameVm(QStringLiteral("CHANGE_FIELD_MODE"));
}

void AComponent::setVisibleBarcode(const QVariant &value)
{
    // Turning the barcode on places it at location 1, below the address. Turning it off rebuilds
    // the format without it.
    runAppPattern(QStringLiteral("visibleBarcode"), value,
                  [this, on = value.toBool()] { setBarcode(on, 1); },
                  QStringLiteral("SHOW_BARCODE"), true);
}

void AComponent::setLocationBarcode(const QVariant &value)
{
    // Location 2 must be stopped here, because setBarcode() would take it as a request to detach.
    // Moving also needs a barcode that is drawn already, as runAppPattern() refuses a property
    // that reads as invalid.
    if (!usable(value) || (value.toInt() != 0 && value.toInt() != 1)) {
        return;
    }
    runAppPattern(QStringLiteral("locationBarcode"), value,
                  [this, where = value.toInt()] { setBarcode(true, where); },
                  QStringLiteral("SET_BARCODE_LOCATION"), true);
}

void AComponent::setDeattacheBarcode(const QVariant &value)
{
    // Detaching needs a window to take the new object; without one nothing changes.
    if (!windowController()) {
        return;
    }
    // The getter answers true while the barcode is in the block, so runAppPattern() ignores a
    // value of true as no change. Setting the property to false is what detaches the barcode.
    runAppPattern(QStringLiteral("deattacheBarcode"), value,
                  [this] { setBarcode(false, kDetached); },
                  QStringLiteral("SET_BARCODE_LOCATION"), true);
}

void AComponent::setCompCapitalization(const QVariant &value)
{
    CFTAAddressPanel *block = addressBlock();
    if (!block) {
        CComponent::setCompCapitalization(value);
        return;
    }
    if (!usable(value)) {
        return;
    }
    UndoManager *um = undoManager();
    // The markers bracket the fields' own steps, so undo and redo re-lay the block out after
    // the fields have their old or new capitalisation.
    const auto marker = [this, um] {
        if (um) {
            um->registerUndo(this, [guard = QPointer<AComponent>(this)] {
                if (guard) {
                    // The 0 is not applied to the fields: during undo and redo the loop over them
                    // is skipped. It just has to be a valid value to pass the check at the top.
                    guard->setCompCapitalization(0);
                }
            });
        }
    };
    // Undone or redone, each marker registers only its own inverse (two would double the
    // markers at every round).
    const bool replaying = um && (um->isUndoing() || um->isRedoing());
    willChangeValueForKey(QStringLiteral("compCapitalization"));
    marker();
    if (!replaying) {
        // Each field keeps its own old value, so undo gives a mixed block back as it was.
        std::vector<CFTText *> members;
        // The enumeration state is kept in the block, so the fields are gathered first and changed
        // in a second loop, where a nested enumeration cannot disturb it.
        block->initEnumerator();
        while (CFTText *member = block->getNextAddressComponent()) {
            members.push_back(member);
        }
        for (CFTText *member : members) {
            if (!member->canSetTextCapitalization()) {
                continue;
            }
            CComponent *wrapper = CComponent::componentWithFTComponent(member);
            if (wrapper) {
                wrapper->setDocument(document());
                wrapper->setTextCapitalization(value.toInt());
            }
        }
    }
    block->setNeedAutoExpand(true);
    block->updateFormat();
    // With two fields the steps are marker, field 1, field 2, marker. Undo runs them backwards, so
    // the first marker re-lays the block out after both fields have their old value; redo ends
    // with the second marker in the same way.
    if (!replaying) {
        marker();
    }
    redraw();
    nameVm(QStringLiteral("CHANGE_CAPITALIZATION"));
    didChangeValueForKey(QStringLiteral("compCapitalization"));
}

void AComponent::setPreferredAddress(const QVariant &value)
{
    runAppPattern(QStringLiteral("preferredAddress"), value, [this, type = value.toInt()] {
        CFTComponent *c = ftComponent();
        c->SetAddressType(type);
        // The new type alone would leave the old address on the sheet, so the object is filled
        // again from the contact of its own side.
        refillFromCurrentPerson({c}, c->GetToFrom());
    }, QStringLiteral("CHANGE_PREFERRED"), true);
}

void AComponent::setAddressRefersTo(const QVariant &value)
{
    runAppPattern(QStringLiteral("addressRefersTo"), value, [this, toFrom = value.toBool()] {
        CFTComponent *c = ftComponent();
        // Read before SetToFrom(), because isVisibleBarcode() answers invalid as soon as the block
        // is a sender's, and the test below would then miss the barcode.
        const QVariant shown = isVisibleBarcode();
        c->SetToFrom(toFrom);
        refillFromCurrentPerson({c}, toFrom);
        // A sender's block carries no postal barcode.
        if (!toFrom && shown.toBool()) {
            // Works in one direction: a block changed from sender to recipient does not get a
            // barcode from this step.
            setBarcode(false, 1);
        }
        CCDocument *doc = document();
        // Both notifications go out under the window controller, or null without a document, once
        // the side and the texts are in place.
        const void *sender = doc ? doc->windowController() : nullptr;
        NotificationCenter::shared().post(QStringLiteral("Change Address Selection Notification"),
                                          sender);
        NotificationCenter::shared().post(QStringLiteral("Change Selection Notification"), sender);
    }, QStringLiteral("CHANGE_PREFERRED"), true);
}

void AComponent::setAddressCountryFieldMode(const QVariant &value)
{
    // As in setModeForTextCategory(), a valid mode proves there is an address block. Here undo
    // goes by key, so it comes back through setValue().
    const QVariant current = addressCountryFieldMode();
    if (!current.isValid() || !usable(value) || keyValuesEqual(current, value)) {
        return;
    }
    const QString key = QStringLiteral("addressCountryFieldMode");
    willChangeValueForKey(key);
    registerUndo(key, current);
    addressBlock()->setMode(textCategoryCountry, value.toInt());
    didChangeValueForKey(key);
}

void AComponent::setUsaOneCodeBarcodeType(const QVariant &value)
{
    const QString key = QStringLiteral("usaOneCodeBarcodeType");
    const QVariant current = isUsaOneCodeBarcodeType();
    if (current.isValid() && usable(value) && !keyValuesEqual(current, value)) {
        willChangeValueForKey(key);
        registerUndo(key, current);
        CFTAAddressPanel *block = addressBlock();
        if (auto *member =
                dynamic_cast<CFTABarcode *>(block->GetObjectForTextCategory(textCategoryBarcode))) {
            member->setUSAOneCodeBarcodeType(value.toBool());
            // An identifier that is not a number also reads as 0. The barcode type is switched in
            // either case; the window is just asked to show its alert.
            if (value.toBool() && CAEnvironment::oneCodeMailerIdentifier().toLongLong() == 0) {
                if (CComponentHost *host = windowController()) {
                    host->sendAction(QStringLiteral("showOneCodeMailerIDAlertSheet:"));
                }
            }
        }
        block->updateFormat();
        didChangeValueForKey(key);
    }
    // Runs even when the value was refused or already set.
    redraw();
}

namespace {

// Keeps a replaced object's selection on its replacement, and back on undo.
void swapSelected(CCDocument *doc, CFTComponent *from, CFTComponent *to)
{
    if (CComponentHost *host = CComponentHost::hostForDocument(doc)) {
        host->replaceSelectedObject(from, to);
    }
    if (doc) {
        // Undo runs the same swap with the two objects exchanged, and that run registers the way
        // forward again. The step holds plain pointers, so both objects must live as long as the
        // undo history that can reach them.
        doc->undoManager().registerUndo(doc, [doc, from, to] { swapSelected(doc, to, from); });
    }
}

} // namespace

void AComponent::changeTextCategory(int category)
{
    auto *doc = dynamic_cast<CADocument *>(document());
    CFTComponent *c = ftComponent();
    if (!doc || !c) {
        return;
    }
    // The document replaces the object by a field of the kind's class where needed and
    // registers the change itself; the wrapper then stands for the object holding the kind.
    const QString key = QStringLiteral("textCategory");
    willChangeValueForKey(key);
    // Null or the same object means the wrapper stays where it is. A different object means the
    // old one was replaced, and both the wrapper and the selection must move to it.
    CFTComponent *target = doc->setTextCategory(category, c);
    if (target && target != c) {
        setftComponent(target);
        swapSelected(document(), c, target);
    }
    didChangeValueForKey(key);
}

void AComponent::setTextFieldType(const QVariant &value)
{
    const QVariant current = textFieldType();
    // Choosing 135 on a field that is already an address field counts as no change, so the field
    // keeps its exact kind.
    if (!current.isValid() || !usable(value) || keyValuesEqual(current, value)) {
        return;
    }
    redraw(true);
    changeTextCategory(value.toInt());
    redraw();
    nameVm(QStringLiteral("CHANGE_CATEGORY"));
}

void AComponent::setTextFieldAddressFieldType(const QVariant &value)
{
    // An invalid current value does not stop the change here, unlike in setTextFieldType(). A
    // counter or plain text can thus become an address field in one step; wouldChangeValue()
    // follows the same rule.
    const QVariant current = textFieldAddressFieldType();
    if (!ftComponent() || !usable(value) || keyValuesEqual(current, value)) {
        return;
    }
    redraw(true);
    changeTextCategory(value.toInt());
    redraw();
    nameVm(QStringLiteral("CHANGE_CATEGORY"));
}

// ---- The postal barcode ------------------------------------------------------------------------

std::shared_ptr<AComponent::BlockState> AComponent::blockState() const
{
    const CFTAAddressPanel *block = addressBlock();
    if (!block) {
        return nullptr;
    }
    auto state = std::make_shared<BlockState>();
    if (const CAddressFormat *format = block->getFormat()) {
        // A copy, because the block is about to get another format while the undo step still needs
        // this one.
        state->format.reset(format->clone());
    }
    // Takes the block's own switch and not isVisibleBarcode(), which also depends on the country
    // and on the side.
    state->visible = !block->isBarcodeHidden();
    state->location = block->getBarcodeLocation();
    state->country = block->countryCode();
    return state;
}

// Must run before the block is changed, since blockState() is read at the moment of registering.
// For an object that is not a block the saved state is null and restoring does nothing.
void AComponent::registerBlockRestore()
{
    if (UndoManager *um = undoManager()) {
        um->registerUndo(this, [guard = QPointer<AComponent>(this), state = blockState()] {
            if (guard) {
                guard->restoreBlockState(state);
            }
        });
    }
}

void AComponent::restoreBlockState(const std::shared_ptr<BlockState> &state)
{
    CFTAAddressPanel *block = addressBlock();
    if (!block || !state) {
        return;
    }
    // Saves the present state before overwriting it, so an undo leaves a redo behind and the other
    // way round.
    registerBlockRestore();
    redraw(true);
    if (state->format) {
        block->setFormat(state->format.get(), 0);
    }
    block->setCountryCode(state->country);
    block->setBarcodeVisible(state->visible);
    if (state->location >= 0) {
        block->setBarcodeLocation(state->location);
    }
    // Comes after format, country and barcode are back, because these decide which fields there
    // are to fill.
    refillFromCurrentPerson({block}, block->GetToFrom());
    block->setNeedAutoExpand(true);
    if (auto *doc = dynamic_cast<CADocument *>(document())) {
        doc->updateDocView();
    }
    redraw();
}

// The one place where a barcode is shown, hidden, moved or detached. It builds a complete new
// format first, so the early returns leave the block as it was. Location 0 or 1 puts the barcode
// in the block if shown is true; kDetached leaves it out of the format whatever shown says.
void AComponent::setBarcode(bool shown, int location)
{
    CFTAAddressPanel *block = addressBlock();
    const CAddressFormat *format = block ? block->getFormat() : nullptr;
    const CDDString *rootName = format ? format->name() : nullptr;
    if (!rootName || rootName->isEmpty()) {
        return; // a format without a name cannot take a barcode
    }
    const QString templateID = rootName->getData();
    // The default country applies unless the address part of the format carries a name, which is
    // then used as the country for the template.
    QString country = CAEnvironment::defaultCountry();
    if (const CAddressFormat *part = format->getFormatWithKey(textCategoryAddress)) {
        if (part->name() && !part->name()->isEmpty()) {
            country = part->name()->getData();
        }
    }

    std::unique_ptr<CAddressFormat> newFormat;
    CAddressFormatController *controller = nullptr;
    // Getting the shared controller can throw. The failure is logged and the block stays
    // unchanged, with no undo step registered by this method.
    try {
        controller = &CAddressFormatController::sharedAddressFormatController();
    } catch (const std::exception &failure) {
        qWarning() << "Address formats unavailable:" << failure.what();
        return;
    }
    // A format whose name is a known template is built anew by the controller. Another format is
    // copied and has just its barcode row changed, so the rest of its layout survives.
    if (controller->templates().contains(templateID)) {
        newFormat = controller->formatWithTemplate(templateID, country,
                                                   location != kDetached && shown, location);
    } else {
        newFormat.reset(format->clone());
        if (newFormat) {
            // The old barcode row goes first, so the block cannot end up with two and the row
            // numbers below are measured without it.
            newFormat->eraseFormatWithKey(textCategoryBarcode);
            if (location != kDetached && shown) {
                // The barcode gets a row of its own outside the others. With rows 0 to 3 left,
                // above gives row -1 and below gives row 4.
                const int row = location == 0 ? newFormat->getMinRow() - 1
                                              : newFormat->getMaxRow() + 1;
                newFormat->addKey(textCategoryBarcode, row, 0, CDDString(), CDDString(),
                                  CDDString(), CDDString(), 2, textCategoryNone, textCategoryNone);
            }
        }
    }
    if (!newFormat) {
        return;
    }

    // Undo gives the block back its format, barcode visibility and location.
    registerBlockRestore();
    if (location != kDetached) {
        block->setFormat(newFormat.get(), 0);
        block->setBarcodeVisible(shown);
        block->setBarcodeLocation(location);
        refillFromCurrentPerson({block}, block->GetToFrom());
        block->setNeedAutoExpand(true);
        if (CComponentHost *host = windowController()) {
            host->selectionChanged();
        }
        return;
    }
    detachBarcode(std::move(newFormat));
}

void AComponent::applyAddressFormat(const CAddressFormat *format, int flags,
                                    const std::optional<QString> &countrySetting)
{
    CFTAAddressPanel *block = addressBlock();
    if (!block || !format) {
        return;
    }
    registerBlockRestore();
    redraw(true);
    // Without a setting the block keeps its country. A given one is set before the format, so the
    // format is applied under the new country.
    if (countrySetting) {
        block->setCountryCode(CDDString(*countrySetting));
    }
    block->setFormat(format, flags);
    refillFromCurrentPerson({block}, block->GetToFrom());
    block->setNeedAutoExpand(true);
    block->updateFormat();
    if (auto *doc = dynamic_cast<CADocument *>(document())) {
        doc->updateDocView();
    }
    redraw();
}

// Moves the barcode out of the block into an object of its own. The format passed in has no
// barcode row, as setBarcode() builds it that way for kDetached.
void AComponent::detachBarcode(std::unique_ptr<CAddressFormat> format)
{
    CFTAAddressPanel *block = addressBlock();
    auto *doc = dynamic_cast<CADocument *>(document());
    CComponentHost *host = windowController();
    // Read while the block still has its barcode. Once the new format is set there is no member
    // left to ask, and the free barcode would lose its type.
    const bool intelligentMail = isUsaOneCodeBarcodeType().toBool();
    auto barcode = std::make_unique<CFTABarcode>(0.0, 0.0);
    barcode->setUSAOneCodeBarcodeType(intelligentMail);
    barcode->SetLocation(kDetached);
    barcode->setFormat(format.get(), 0);
    CFTABarcode *placed = barcode.get();
    // The free object first: should the window refuse it, the block keeps its barcode.
    if (!host || !host->insertObject(placed)) {
        return;
    }
    block->setFormat(format.get(), 0);
    block->setBarcodeVisible(false);
    // The block is left with the plain location below the address, not with kDetached, which
    // belongs to the free object.
    block->setBarcodeLocation(1);
    block->setNeedAutoExpand(true);
    barcode.release(); // the document owns it now
    // The free barcode is filled together with the block, from the same contact, since it has just
    // been made and holds no address yet.
    refillFromCurrentPerson({block, placed}, block->GetToFrom());
    // Must come before the origin is worked out, because detachedBarcodeOrigin() needs the final
    // width and height.
    placed->ExpandByText();

    int side = 0;
    bool background = false;
    bool master = false;
    double width = 0.0;
    double height = 0.0;
    if (doc && doc->ftDocument()) {
        // The page size is taken from the side or master that the block lies on, so the barcode is
        // placed for that page.
        doc->componentLaysOnSide(block, &side, &background, &master);
        width = doc->ftDocument()->getDocumentSizeX(side, master);
        height = doc->ftDocument()->getDocumentSizeY(side, master);
    }
    const QPointF origin =
        detachedBarcodeOrigin(width, height, placed->GetSizeX(), placed->GetSizeY());
    placed->SetOrigin(origin.x(), origin.y());
    host->invalidateObject(placed);
    host->selectionChanged();
}

// ---- Key-value access --------------------------------------------------------------------------

namespace {

// One property's getter and setter as member pointers, so that value() and setValue() can serve
// the keys without a chain of comparisons.
struct AppAccessor {
    QVariant (AComponent::*get)() const = nullptr;
    void (AComponent::*set)(const QVariant &) = nullptr;
};

// The spelling must match the keys the setters use. runAppPattern() reads the old value through
// value(key), so a key missing here would go to the base class instead.
const QHash<QString, AppAccessor> &appAccessors()
{
    using A = AComponent;
    static const QHash<QString, AppAccessor> table{
        {QStringLiteral("visibleBarcode"), {&A::isVisibleBarcode, &A::setVisibleBarcode}},
        {QStringLiteral("locationBarcode"), {&A::locationBarcode, &A::setLocationBarcode}},
        {QStringLiteral("deattacheBarcode"), {&A::deattacheBarcode, &A::setDeattacheBarcode}},
        {QStringLiteral("preferredAddress"), {&A::preferredAddress, &A::setPreferredAddress}},
        {QStringLiteral("addressRefersTo"), {&A::addressRefersTo, &A::setAddressRefersTo}},
        {QStringLiteral("addressCountryFieldMode"),
         {&A::addressCountryFieldMode, &A::setAddressCountryFieldMode}},
        {QStringLiteral("usaOneCodeBarcodeType"),
         {&A::isUsaOneCodeBarcodeType, &A::setUsaOneCodeBarcodeType}},
        {QStringLiteral("textFieldType"), {&A::textFieldType, &A::setTextFieldType}},
        {QStringLiteral("textFieldAddressFieldType"),
         {&A::textFieldAddressFieldType, &A::setTextFieldAddressFieldType}},
    };
    return table;
}

} // namespace

QVariant AComponent::value(const QString &key) const
{
    const auto it = appAccessors().constFind(key);
    if (it != appAccessors().constEnd()) {
        return (this->*(it->get))();
    }
    // This key can be written but not read: setValue() changes the kind, while a read answers
    // invalid. Reading goes through the two text field keys.
    if (key == QLatin1String("textCategory")) {
        return {};
    }
    return CComponent::value(key);
}

bool AComponent::setValue(const QString &key, const QVariant &value)
{
    const auto it = appAccessors().constFind(key);
    if (it != appAccessors().constEnd()) {
        (this->*(it->set))(value);
        // True says that the key is known here, not that the object changed; the setter may have
        // ignored the value.
        return true;
    }
    if (key == QLatin1String("textCategory")) {
        if (usable(value)) {
            changeTextCategory(value.toInt());
        }
        return true;
    }
    return CComponent::setValue(key, value);
}

bool AComponent::respondsToKey(const QString &key) const
{
    return appAccessors().contains(key) || key == QLatin1String("textCategory") ||
           CComponent::respondsToKey(key);
}

bool AComponent::wouldChangeValue(const QString &key, const QVariant &value) const
{
    // The exception matches setTextFieldAddressFieldType(), which accepts a change from an invalid
    // value. The other keys of the table need a valid current value.
    if (key == QLatin1String("textFieldAddressFieldType")) {
        return ftComponent() && !keyValuesEqual(textFieldAddressFieldType(), value);
    }
    if (appAccessors().contains(key)) {
        const QVariant current = this->value(key);
        return current.isValid() && !keyValuesEqual(current, value);
    }
    return CComponent::wouldChangeValue(key, value);
}

QStringList AComponent::keys()
{
    QStringList list = CComponent::keys() + appAccessors().keys();
    list << QStringLiteral("textCategory");
    // The keys of a QHash come in no fixed order, so sorting gives callers the same list each
    // time.
    list.sort();
    return list;
}

} // namespace lw
