// The Text sheet's groups for address blocks and merge fields: the address-block group (fields
// on or off, postal barcode, preferred address, role), the field kind, the contact field with
// its address, the counter, and the values of a data file or the titles of a photo-title field.
#include "InspectorController.h"

#include "AComponent.h"
#include "BindingHelpers.h"
#include "CComponent.h"
#include "InspectorSheetSupport.h"
#include "InspectorTransforms.h"
#include "KeyValueMarker.h"
#include "KeyValueObserver.h"
#include "LabelBuilder.h"
#include "PanelArrangement.h"
#include "PanelControls.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <cmath>
#include <QVBoxLayout>
#include <QPushButton>

namespace lw {

using namespace panelsupport;

namespace {

// Sets the grid up as the view's own layout. Only the middle column stretches, so fields take the
// spare width while labels and steppers keep theirs.
QGridLayout *groupGridInspectorFieldGroups(QWidget *view)
{
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    return grid;
}

QWidget *namedView(const char *name, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QString::fromLatin1(name));
    return view;
}

// The format "0" has no decimal places. The counters use this formatter, each with its field as
// owner.
CCNumberFormatter *wholeNumbers(QObject *owner)
{
    auto *f = new CCNumberFormatter(owner);
    f->setFormat(QStringLiteral("0"));
    return f;
}

// A pop-up row: right-aligned label, the pop-up across the other columns.
QComboBox *popUpRow(QWidget *view, QGridLayout *grid, int &row, QLabel **label,
                    const QString &toolTip)
{
    *label = panelsupport::label(view);
    // The label goes back through the pointer because the caller still has to bind it together
    // with the pop-up. `row` moves on by one, so calls can follow each other without counting.
    auto *combo = new QComboBox(view);
    combo->setToolTip(toolTip);
    grid->addWidget(*label, row, 0);
    grid->addWidget(combo, row++, 1, 1, 2);
    return combo;
}

} // namespace

// Creates the widgets of the address-block group, binds most of them to the selected components
// and leaves the rest to updateAddressGroup: the menu's items and the enabled state of the two
// buttons.
QWidget *InspectorController::buildAddressPanelView(QWidget *parent)
{
    Outlets &o = m_outlets;
    const PanelTransforms &t = panelTransforms();
    // Both option sets use the same transform and differ in their placeholders: the pop-ups take
    // `list`, the check box takes `mixed`.
    const ControlBindingOptions list = makeOpt(placeholdersIndex, t.oneOrNone);
    const ControlBindingOptions mixed = makeOpt(placeholdersNone, t.oneOrNone);

    o.addressPanelView = new QWidget(parent);
    o.addressPanelView->setObjectName(QStringLiteral("addressPanelView"));
    auto *grid = new QGridLayout(o.addressPanelView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    int row = 0;
    grid->addWidget(lableFor(vm("Address Panel"), sectionLabel, o.addressPanelView), row++, 0, 1, 3);
    o.addressOnOffFields = new QPushButton(vm("ON_OFF"), o.addressPanelView);
    o.addressOnOffFields->setToolTip(vm("Enable or disable fields in the address panel"));
    takesKeys(o.addressOnOffFields);
    // The menu belongs to the button and starts empty. updateAddressGroup fills it and expects it
    // to be there.
    o.addressOnOffFields->setMenu(new QMenu(o.addressOnOffFields));
    // Built again as it opens: undo may have changed the modes since the selection did.
    connect(o.addressOnOffFields->menu(), &QMenu::aboutToShow, this,
            &InspectorController::updateAddressGroup);
    grid->addWidget(o.addressOnOffFields, row++, 0, 1, 3);
    auto *usaLabel = label(o.addressPanelView);
    o.addressUSABarcodeType = new QComboBox(o.addressPanelView);
    o.addressUSABarcodeType->setToolTip(vm("Set the postal barcode type for US addresses"));
    grid->addWidget(usaLabel, row, 0);
    grid->addWidget(o.addressUSABarcodeType, row++, 1, 1, 2);
    bindTo(this, selCompKey(QStringLiteral(".usaOneCodeBarcodeType")), usaLabel,
           lableFor(vm("US Barcode Type"), colonLabel), o.addressUSABarcodeType,
           pairs(AComponent::usaPostalBarcodeTypes()), list);
    o.addressShowBarcode = new QCheckBox(o.addressPanelView);
    setLable(vm("Show postal barcode"), o.addressShowBarcode);
    o.addressShowBarcode->setToolTip(vm("Select to show the postal barcode"));
    o.addressBarcodeLocation = new QComboBox(o.addressPanelView);
    o.addressBarcodeLocation->setToolTip(vm("Choose where to display the postal barcode"));
    grid->addWidget(o.addressShowBarcode, row++, 0, 1, 3);
    grid->addWidget(o.addressBarcodeLocation, row++, 1, 1, 2);
    // The check box and the location pop-up are bound to separate keys, so hiding the barcode here
    // does not itself change the chosen location.
    bindTo(this, selCompKey(QStringLiteral(".visibleBarcode")), nullptr, {}, o.addressShowBarcode,
           mixed);
    bindTo(this, selCompKey(QStringLiteral(".locationBarcode")), nullptr, {},
           o.addressBarcodeLocation, pairs(AComponent::locationsBarcode()), list);
    o.addressDeattacheBarcode = new QPushButton(vm("Detach Barcode"), o.addressPanelView);
    o.addressDeattacheBarcode->setToolTip(
        vm("Click to detach postal barcode from the address panel"));
    takesKeys(o.addressDeattacheBarcode);
    grid->addWidget(o.addressDeattacheBarcode, row++, 0, 1, 3, Qt::AlignRight);
    // The button is a command: a click detaches (the key's value goes from YES to NO).
    connect(o.addressDeattacheBarcode, &QPushButton::clicked, this, [this] {
        // The value written is a fixed false, not a toggle, so the button never attaches a barcode
        // again. Whether it can be clicked is decided in updateAddressGroup from the same
        // property.
        setValueForKeyPath(selCompKey(QStringLiteral(".deattacheBarcode")), false);
    });
    auto *preferredLabel = label(o.addressPanelView);
    o.addressPreferred = new QComboBox(o.addressPanelView);
    o.addressPreferred->setToolTip(
        vm("Choose which address to display if several are available for the contact"));
    grid->addWidget(preferredLabel, row, 0);
    grid->addWidget(o.addressPreferred, row++, 1, 1, 2);
    bindTo(this, selCompKey(QStringLiteral(".preferredAddress")), preferredLabel,
           lableFor(vm("Preferred Address"), colonLabel), o.addressPreferred,
           pairs(AComponent::preferredAddresses()), list);
    auto *refersLabel = label(o.addressPanelView);
    o.addressRefersTo = new QComboBox(o.addressPanelView);
    o.addressRefersTo->setToolTip(
        vm("Choose between the return or delivery address for a field or panel"));
    grid->addWidget(refersLabel, row, 0);
    grid->addWidget(o.addressRefersTo, row++, 1, 1, 2);
    bindTo(this, selCompKey(QStringLiteral(".addressRefersTo")), refersLabel,
           lableFor(vm("Refers to"), colonLabel), o.addressRefersTo,
           pairs(AComponent::addressRefersTos()), list);
    // The check box's binding stands for the whole group: when it refreshes, the menu and both
    // buttons are brought up to date too.
    if (ControlBinding *b = ControlBinding::of(o.addressShowBarcode)) {
        connect(b, &ControlBinding::refreshed, this, &InspectorController::updateAddressGroup);
    }
    // Watches the selection as a whole, as different components may offer other address fields
    // even where the check box shows the same value.
    auto *selectionWatch = new KeyValueObserver(this, selCompKey(), o.addressPanelView);
    connect(selectionWatch, &KeyValueObserver::valueChanged, this,
            &InspectorController::updateAddressGroup);
    // Has to come last: updateAddressGroup tests only the panel's own pointer and then uses both
    // buttons and the menu without further checks.
    updateAddressGroup();
    return o.addressPanelView;
}

// Builds five views under one parent and returns them in a fixed order: kind, plain text, address,
// counter, file. Nothing is shown or hidden here; changes of kind or titles are passed on to
// updateTextGroups.
QList<QWidget *> InspectorController::buildFieldGroups(QWidget *parent)
{
    TextOutlets &o = m_outlets.text;
    const Options &opt = options();
    const PanelTransforms &t = panelTransforms();
    const ControlBindingOptions list = makeOpt(placeholdersIndex, t.oneOrNone);
    // One variable serves all pop-up rows. popUpRow overwrites it, so each label has to be bound
    // before the next row is made.
    QLabel *label = nullptr;

    // The field kind.
    o.fieldsHeaderView = namedView("textFieldsHeaderView", parent);
    QGridLayout *grid = groupGridInspectorFieldGroups(o.fieldsHeaderView);
    int row = 0;
    grid->addWidget(lableFor(vm("Text Fields"), sectionLabel, o.fieldsHeaderView), row++, 0, 1, 3);
    o.fieldType = new QComboBox(o.fieldsHeaderView);
    o.fieldType->setToolTip(cc("Choose what information to display in the text field"));
    grid->addWidget(o.fieldType, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".textFieldType")), nullptr, {}, o.fieldType,
           pairs(AComponent::textFieldTypes()), list);

    // A plain text has nothing more to set.
    o.fieldsTextView = namedView("textFieldsTextView", parent);

    // The contact field a text shows, with the address it is taken from.
    o.fieldsAddressView = namedView("textFieldsAddressView", parent);
    // `grid` and `row` are used again for each view, so both have to be set anew before the first
    // widget goes in; otherwise rows would land in the previous view's grid.
    grid = groupGridInspectorFieldGroups(o.fieldsAddressView);
    row = 0;
    o.fieldAddressType = popUpRow(o.fieldsAddressView, grid, row, &label, vm("Choose the field type"));
    bindTo(this, selCompKey(QStringLiteral(".textFieldAddressFieldType")), label,
           lableFor(vm("Type"), colonLabel), o.fieldAddressType,
           pairs(AComponent::textFieldAddressFieldTypes()), list);
    // The list's gaps become separators.
    for (int i = o.fieldAddressType->count() - 1; i >= 0; --i) {
        // Works on the entries the binding has just put in, so it has to follow bindTo. An entry
        // without data is a gap. Its separator goes in at the same index, so the count and the
        // other positions stay: a gap at index 3 of 10 is a separator at index 3 of 10.
        if (!o.fieldAddressType->itemData(i).isValid()) {
            o.fieldAddressType->removeItem(i);
            o.fieldAddressType->insertSeparator(i);
        }
    }
    o.fieldPreferred = popUpRow(
        o.fieldsAddressView, grid, row, &label,
        vm("Choose which address to display if several are available for the contact"));
    // This pop-up and the next use the same keys as those of the address-block group, so both
    // places edit the same properties of the selection.
    bindTo(this, selCompKey(QStringLiteral(".preferredAddress")), label,
           lableFor(vm("Preferred Address"), colonLabel), o.fieldPreferred,
           pairs(AComponent::preferredAddresses()), list);
    o.fieldRefersTo = popUpRow(o.fieldsAddressView, grid, row, &label,
                               vm("Choose between the return or delivery address for a field or panel"));
    bindTo(this, selCompKey(QStringLiteral(".addressRefersTo")), label,
           lableFor(vm("Refers to"), colonLabel), o.fieldRefersTo,
           pairs(AComponent::addressRefersTos()), list);

    // The counter: start and step take any whole number (64 bits), the digits at least 1.
    o.fieldsCounterView = namedView("textFieldsCounterView", parent);
    grid = groupGridInspectorFieldGroups(o.fieldsCounterView);
    row = 0;
    // Outlets and keys are matched by position: start, increment, digits. Changing the order in
    // one list alone would bind a field to the wrong property.
    bindCounterGroups(o.fieldsCounterView, grid, row,
                      {&o.fieldCounterStart, &o.fieldCounterIncrement, &o.fieldCounterDigits},
                      {".counterStart", ".counterIncrement", ".counterQtyDigits"});

    // Values from a file, or the titles of a photo-title field.
    o.fieldsFromFileView = namedView("textFieldsFromFileView", parent);
    auto *fromFile = new QVBoxLayout(o.fieldsFromFileView);
    fromFile->setContentsMargins(0, 0, 0, 0);
    // Two boxes share this view, one for a data file and one for imported titles.
    // updateFieldGroups shows exactly one of them at a time.
    o.fileFieldBox = new QWidget(o.fieldsFromFileView);
    fromFile->addWidget(o.fileFieldBox);
    grid = groupGridInspectorFieldGroups(o.fileFieldBox);
    o.fileFieldChoose = button(o.fileFieldBox, lableFor(cc("Choose"), ellipsisLabel),
                               cc("Select a plain text file"));
    o.fileFieldName = new QLineEdit(o.fileFieldBox);
    // The name can't be typed. It follows the component's property, while choosing a file goes
    // through the button's own binding.
    o.fileFieldName->setReadOnly(true);
    grid->addWidget(o.fileFieldChoose, 0, 0);
    grid->addWidget(o.fileFieldName, 0, 1, 1, 2);
    bindTo(this, mainWCKey(QStringLiteral(".openDataFileForFileField")), nullptr, {},
           o.fileFieldChoose, {});
    bindTo(this, selCompKey(QStringLiteral(".fileFieldFilename")), nullptr, {}, o.fileFieldName,
           opt.text);
    // The tool tip shows the whole name.
    connect(o.fileFieldName, &QLineEdit::textChanged, o.fileFieldName, &QLineEdit::setToolTip);
    // Turns a text with a "%@" place into binding options for a label. The place becomes "%1" for
    // QString::arg, so "Column: %@" with the value 3 reads "Column: 3". A missing value or a
    // marker gives an empty label instead of a text with a hole in it.
    const auto filled = [&t](QString format) {
        format.replace(QLatin1String("%@"), QLatin1String("%1"));
        // The inner function copies the format because the binding keeps it after `filled` has
        // returned. The reference to `t` is needed only while the options are made.
        return makeOpt(placeholdersText, t.oneOrNone, [format](const QVariant &value) {
            return value.isValid() && !isKeyValueMarker(value)
                       ? QVariant(format.arg(value.toString()))
                       : QVariant(QString());
        });
    };
    o.fileFieldColumn = new QLabel(o.fileFieldBox);
    o.fileFieldQty = new QLabel(o.fileFieldBox);
    grid->addWidget(o.fileFieldColumn, 1, 1);
    grid->addWidget(o.fileFieldQty, 1, 2);
    bindTo(this, selCompKey(QStringLiteral(".fileFieldColumn")), nullptr, {}, o.fileFieldColumn,
           filled(cc("Column: %@")));
    bindTo(this, selCompKey(QStringLiteral(".fileFieldDataArrayQty")), nullptr, {},
           o.fileFieldQty, filled(cc("%@ values accepted")));

    o.titlesBox = new QWidget(o.fieldsFromFileView);
    fromFile->addWidget(o.titlesBox);
    grid = groupGridInspectorFieldGroups(o.titlesBox);
    o.titlesChoose = button(o.titlesBox, lableFor(cc("Choose"), ellipsisLabel),
                            cc("Click to import image titles"));
    grid->addWidget(o.titlesChoose, 0, 0, Qt::AlignLeft);
    // One connection serves every picture library: chooseTitles looks up the command at the moment
    // of the click.
    connect(o.titlesChoose, &QPushButton::clicked, this, &InspectorController::chooseTitles);
    o.titles = new QListWidget(o.titlesBox);
    o.titles->setToolTip(cc("The list of imported titles"));
    o.titles->setFixedHeight(90);
    // The titles are only for reading, so rows can't be selected.
    o.titles->setSelectionMode(QAbstractItemView::NoSelection);
    grid->addWidget(o.titles, 1, 0, 1, 3);

    // A new kind may ask for other groups; new titles for a new list.
    for (const char *key : {".textFieldType", ".photosTitleDataArray", ".iPhotoTitleDataArray",
                            ".apertureTitleDataArray"}) {
        // Each key gets its own observer, and all of them end in the same update. It works out the
        // state afresh, so several reports for one change do no harm beyond repeated work.
        auto *watch = new KeyValueObserver(this, selCompKey(QString::fromLatin1(key)), parent);
        connect(watch, &KeyValueObserver::valueChanged, this,
                &InspectorController::updateTextGroups);
    }
    // A refresh of the pop-up's binding updates the groups as well, so they stay in step with the
    // kind it shows.
    if (ControlBinding *b = ControlBinding::of(o.fieldType)) {
        connect(b, &ControlBinding::refreshed, this, &InspectorController::updateTextGroups);
    }
    return {o.fieldsHeaderView, o.fieldsTextView, o.fieldsAddressView, o.fieldsCounterView,
            o.fieldsFromFileView};
}

namespace {

// The import command of a photo-title field's library, and its titles.
std::pair<const char *, QVariant> titlesOf(const CComponent *field)
{
    // The first value doubles as the answer to "is this a photo-title field?": null means no, both
    // here and at the end. The empty variant beside it becomes an empty list of titles.
    if (!field) {
        return {nullptr, {}};
    }
    // The kinds are tested in turn and the first match wins. Command and titles come from the same
    // branch, so the button always imports into the list that is shown.
    if (field->isPhotosTitle()) {
        return {"openPhotosImageNamesSelect:", field->photosTitleDataArray()};
    }
    if (field->isiPhotoTitle()) {
        return {"openIPhotoImageNamesSelect:", field->iPhotoTitleDataArray()};
    }
    if (field->isApertureTitle()) {
        return {"openApertureImageNamesSelect:", field->apertureTitleDataArray()};
    }
    return {nullptr, {}};
}

} // namespace

// Sets up the file and title boxes for the component that decides what the sheet shows. Null is
// allowed and leads to the file box, with an empty title list and a disabled import button.
void InspectorController::updateFieldGroups(CComponent *decider)
{
    TextOutlets &o = m_outlets.text;
    const auto [command, titles] = titlesOf(decider);
    o.titlesBox->setVisible(command != nullptr);
    o.fileFieldBox->setVisible(command == nullptr);
    const QStringList shown = titles.toStringList();
    // The list is rebuilt only when its texts differ from the component's titles. This method runs
    // on many refreshes, and clearing the list each time would throw away the reader's scroll
    // position.
    QStringList listed;
    for (int i = 0; i < o.titles->count(); ++i) {
        listed << o.titles->item(i)->text();
    }
    if (listed != shown) {
        o.titles->clear();
        o.titles->addItems(shown);
    }
    // The command is kept on the button itself for chooseTitles. It is set on every update, and is
    // empty for other fields, so a command from an earlier selection can't stay behind.
    o.titlesChoose->setProperty("command", command ? QString::fromLatin1(command) : QString());
    // Without a picture library to import from, nothing answers the command.
    o.titlesChoose->setEnabled(command &&
                               canPerformOnMainWindow(m_mainWC, QString::fromLatin1(command)));
    // The Aperture titles come without tool tips.
    const bool aperture = decider && decider->isApertureTitle();
    o.titlesChoose->setToolTip(aperture ? QString() : cc("Click to import image titles"));
    o.titles->setToolTip(aperture ? QString() : cc("The list of imported titles"));
}

// Runs the command last stored by updateFieldGroups. Before the first update the property is
// missing and reads as an empty string, so nothing is performed.
void InspectorController::chooseTitles()
{
    const QString command = m_outlets.text.titlesChoose->property("command").toString();
    if (!command.isEmpty()) {
        performOnMainWindow(m_mainWC, command);
    }
}

// Brings the two buttons and the on/off menu in line with the current selection. It is called on
// selection changes, on refreshes, when the menu is about to open and after an item was chosen, so
// it has to work when repeated and before the panel is built.
void InspectorController::updateAddressGroup()
{
    Outlets &o = m_outlets;
    if (!o.addressPanelView) {
        return;
    }
    const QList<CComponent *> selected = selectedWrappers(m_mainWC);
    // One fitting component is enough for each button: a selection of one address block and one
    // other object still enables the fields menu. An empty selection leaves both off.
    bool blocks = false;
    bool detachable = false;
    for (CComponent *w : selected) {
        // The cast gives null for components that aren't an AComponent, and the tests below count
        // those as not fitting. An invalid variant means that the property does not apply.
        auto *app = qobject_cast<AComponent *>(w);
        blocks = blocks || (app && app->modeForTextCategory(1).isValid());
        detachable = detachable || (app && app->deattacheBarcode().isValid());
    }
    o.addressDeattacheBarcode->setEnabled(detachable);
    o.addressOnOffFields->setEnabled(blocks);
    QMenu *menu = o.addressOnOffFields->menu();
    // The chosen item may still be delivering its signal: its menu lets it go later.
    for (QAction *old : menu->actions()) {
        // actions() returns a copy of the list, so taking items out of the menu inside the loop
        // doesn't disturb it.
        menu->removeAction(old);
        old->deleteLater();
    }
    for (const AddressFieldItem &item : addressFieldMenu(selected)) {
        QAction *a = menu->addAction(item.title);
        // The item carries its category and the state it was built with. addressFieldChosen reads
        // both back by position, so the order matters and there have to be exactly two values.
        a->setData(QVariantList{item.category, item.state});
        a->setCheckable(true);
        // State 1 shows a tick and -1, for blocks that differ, shows a dash and no tick; another
        // state is shown as off.
        a->setChecked(item.state == 1);
        if (item.state == -1) {
            a->setText(QStringLiteral("\u2013 ") + item.title); // mixed: a dash before the title
            a->setChecked(false);
        }
        // The captured pointer can't outlive its item: deleting the action ends this connection.
        connect(a, &QAction::triggered, this, [this, a] { addressFieldChosen(a); });
    }
}

// Applies the chosen item to all selected components. A null item, or one without its two values,
// is ignored.
void InspectorController::addressFieldChosen(QAction *item)
{
    const QVariantList data = item ? item->data().toList() : QVariantList();
    if (data.size() != 2) {
        return;
    }
    // One undo step for every selected block.
    if (m_undo) {
        m_undo->beginUndoGrouping();
    }
    // The state passed on is the one stored when the menu was built. The item's own tick can't be
    // used, because Qt has already flipped it by the time the signal arrives.
    toggleAddressField(selectedWrappers(m_mainWC), data[0].toInt(), data[1].toInt());
    if (m_undo) {
        m_undo->endUndoGrouping();
    }
    setNeedsRefresh();
    // The update is queued because this method runs inside the signal of an item that the update
    // takes away. It starts once control is back in the event loop, after the change is complete.
    QMetaObject::invokeMethod(this, &InspectorController::updateAddressGroup,
                              Qt::QueuedConnection);
}

// Makes three counter rows, each with label, field and stepper. Titles, outlets and keys are
// matched by index, and `row` is left after the last row so that the caller can add more.
void InspectorController::bindCounterGroups(QWidget *view, QGridLayout *grid, int &row,
                                            const std::array<Group *, 3> &groups,
                                            const std::array<const char *, 3> &keys)
{
    const Options &opt = options();
    const struct {
        const char *title, *tip;
        double min;
    } counters[] = {
        {"Starting Number", "Set the starting number for the counter", -kNoLimit},
        {"Increment", "Set the counter step (negative values decrease the counter)", -kNoLimit},
        {"Minimum Digits", "Set the minimum number of digits by adding leading zeros", 1},
    };
    for (int i = 0; i < 3; ++i) {
        const auto &c = counters[i];
        Group *group = groups[i];
        *group = makeGroup(view, grid, row, true, true, false, cc(c.tip));
        // Fewer digits than the least are typed as the least, not refused.
        ControlBindingOptions typed = opt.text;
        // An infinite minimum means no lower bound, so start and increment keep the plain text
        // options. Only the digits, with a minimum of 1, get the extra check.
        if (!std::isinf(c.min)) {
            // Typing 0 digits stores 1, and returning true accepts the corrected value without a
            // message. A value that isn't a number passes unchanged. The minimum is copied into
            // the function, since the table is gone when the method returns.
            typed.validate = [least = c.min](QVariant *value, QString *) {
                if (value && value->canConvert<double>() && value->toDouble() < least) {
                    *value = least;
                }
                return true;
            };
        }
        // bindGroup gets no limits even for the digits: a limit here could refuse the input before
        // the check above has raised it.
        bindGroup(this, selCompKey(QString::fromLatin1(keys[i])), group->label,
                  lableFor(cc(c.title), colonLabel), nullptr, 0, 0, 0, {}, group->field,
                  wholeNumbers(group->field), -kNoLimit, kNoLimit, typed, group->stepper, 1,
                  false, opt.last);
        // The stepper gets the minimum directly, so stepping down from 1 digit stops there just as
        // typing does.
        group->stepper->setMinimum(c.min);
    }
}

} // namespace lw
