/*
 * Chooses which groups a properties sheet shows, and builds and applies the field menu of the
 * selected address blocks. Each wrapper is first sorted into one deciding kind; the Text sheet
 * searches the selection from its end for an object with such a kind and lists the groups that fit
 * it, while the other sheets need only their name or the fill type. The field menu merges the
 * blocks' modes into one state per category, and the toggle takes such a state to pick the new
 * mode. No state is kept here between calls.
 */
#include "PanelArrangement.h"

#include "AComponent.h"
#include "Barcode.h"
#include "CAddressFormat.h"
#include "CFTAAddressPanel.h"
#include "CFTAddressText.h"
#include "CFTBarCode.h"
#include "KeyValueMarker.h"
#include "TextCategory.h"

#include <algorithm>
#include <memory>

namespace lw {

namespace {

// None stands for a null wrapper, a wrapper without a component and any object whose kind has no
// say in the groups.
enum class Decider { None, Barcode, AddressBlock, FileField, Counter, TitleField, AddressText };

// The tests run in a fixed order and the first match wins, so a component of the barcode class
// counts as Barcode even when its wrapper would also answer yes to isFileField() or isCounter().
// Changing the order can change the groups shown for objects that pass several tests.
Decider deciderOf(const CComponent *wrapper)
{
    const CFTComponent *c = wrapper ? wrapper->ftComponent() : nullptr;
    if (!c) {
        return Decider::None;
    }
    if (dynamic_cast<const CFTBarCode *>(c)) {
        return Decider::Barcode;
    }
    if (c->getClassID() == kClassIDAddressPanel) {
        return Decider::AddressBlock;
    }
    if (wrapper->isFileField()) {
        return Decider::FileField;
    }
    if (wrapper->isCounter()) {
        return Decider::Counter;
    }
    // The Photos title field gets its own group as the other title fields do.
    if (wrapper->isiPhotoTitle() || wrapper->isApertureTitle() || wrapper->isPhotosTitle()) {
        return Decider::TitleField;
    }
    if (dynamic_cast<const CFTAddressText *>(c)) {
        return Decider::AddressText;
    }
    return Decider::None;
}

QStringList textGroups(const QList<CComponent *> &selected)
{
    // The decider is never of kind None, so that case is there only to complete the switch. The
    // code after this block runs when nothing selected has a deciding kind.
    if (const CComponent *wrapper = textSheetDecider(selected)) {
        switch (deciderOf(wrapper)) {
        case Decider::None:
            break;
        case Decider::Barcode: {
            const auto *code = dynamic_cast<const CFTBarCode *>(wrapper->ftComponent());
            QStringList groups{QStringLiteral("barcodeHeadView")};
            // A barcode component without a barcode object yields -1, which lands in the default
            // branch: the head, tail and text groups are still shown, with no input group between
            // them.
            switch (code->barcode() ? int(code->barcode()->inputType()) : -1) {
            case Barcode::InputValue:
                groups << QStringLiteral("barcodeValueView");
                break;
            case Barcode::InputFile:
                groups << QStringLiteral("barcodeFileView");
                break;
            case Barcode::InputCounter:
                groups << QStringLiteral("barcodeCounterView");
                break;
            default:
                break;
            }
            return groups << QStringLiteral("barcodeTailView") << QStringLiteral("textView");
        }
        case Decider::AddressBlock:
            return {QStringLiteral("addressPanelView"), QStringLiteral("textView")};
        case Decider::FileField:
        case Decider::TitleField:
            return {QStringLiteral("textFieldsHeaderView"), QStringLiteral("textFieldsFromFileView"),
                    QStringLiteral("textView")};
        case Decider::Counter:
            return {QStringLiteral("textFieldsHeaderView"), QStringLiteral("textFieldsCounterView"),
                    QStringLiteral("textView")};
        case Decider::AddressText:
            return {QStringLiteral("textFieldsHeaderView"),
                    wrapper->ftComponent()->GetTextCategory() == textCategoryPlainText
                        ? QStringLiteral("textFieldsTextView")
                        : QStringLiteral("textFieldsAddressView"),
                    QStringLiteral("textView")};
        }
    }
    // The address-block group only where it can apply: texts, circular texts and text boxes
    // show the text format alone; with nothing selected the group stays, as it was.
    const bool designObjects = std::any_of(selected.begin(), selected.end(),
                                           [](CComponent *c) { return c && c->ftComponent(); });
    // One real object of a non-deciding kind is enough to leave out the address group. Null
    // wrappers and wrappers without a component count as nothing selected.
    if (designObjects) {
        return {QStringLiteral("textView")};
    }
    return {QStringLiteral("addressPanelView"), QStringLiteral("textView")};
}

} // namespace

CComponent *textSheetDecider(const QList<CComponent *> &selected)
{
    // Searching backwards makes the latest choice win: with a barcode, then a counter, then an
    // object of no deciding kind selected, the last is passed over and the counter is returned.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        if (deciderOf(*it) != Decider::None) {
            return *it;
        }
    }
    return nullptr;
}

QStringList panelGroups(const QString &sheet, const QVariant &fillingType,
                        const QList<CComponent *> &selected)
{
    if (sheet == QLatin1String("document")) {
        return {QStringLiteral("documentView")};
    }
    if (sheet == QLatin1String("geometry")) {
        return {QStringLiteral("geometryView")};
    }
    if (sheet == QLatin1String("graphic")) {
        // The marker test comes before the conversion, so a marker, as when several objects
        // differ, is treated like a missing type and shows the colour group of type 0.
        const bool number = fillingType.isValid() && !isKeyValueMarker(fillingType) &&
                            fillingType.canConvert<int>();
        const int type = number ? fillingType.toInt() : 0;
        const QString head = QStringLiteral("fillHeaderView");
        const QStringList tail{QStringLiteral("lineView"), QStringLiteral("shadowView")};
        switch (type) {
        case 0:
            return QStringList{head, QStringLiteral("fillColorView")} + tail;
        case 1:
            return QStringList{head, QStringLiteral("fillImageView")} + tail;
        case 2:
        case 3:
            return QStringList{head, QStringLiteral("fillGradHeadView"),
                               type == 2 ? QStringLiteral("fillGradLinerView")
                                         : QStringLiteral("fillGradRadialView"),
                               QStringLiteral("fillGradTailView")} +
                   tail;
        // A number outside 0 to 3 gives no groups at all, so the line and shadow groups disappear
        // with the fill groups.
        default:
            return {};
        }
    }
    if (sheet == QLatin1String("image")) {
        return {QStringLiteral("imageView")};
    }
    if (sheet == QLatin1String("text")) {
        return textGroups(selected);
    }
    if (sheet == QLatin1String("align")) {
        return {QStringLiteral("alignmentView")};
    }
    return {};
}

QList<AddressFieldItem> addressFieldMenu(const QList<CComponent *> &selected)
{
    QList<AddressFieldItem> items;
    for (CComponent *wrapper : selected) {
        const CFTComponent *c = wrapper ? wrapper->ftComponent() : nullptr;
        const auto *block = c && c->getClassID() == kClassIDAddressPanel
                                ? dynamic_cast<const CFTAAddressPanel *>(c)
                                : nullptr;
        const CAddressFormat *format = block ? block->getFormat() : nullptr;
        // The walk keeps its state in the nodes: walk a copy, the block's format stays as is.
        std::unique_ptr<CAddressFormat> walk(format ? format->clone() : nullptr);
        // A wrapper that is not an address block, a block without a format and a format that
        // cannot start its enumeration all add nothing to the menu.
        if (!walk || !walk->initEnumeration()) {
            continue;
        }
        // The first row is read before nextRow() is asked for, so the last row is handled too; the
        // walk ends when there is no further row.
        do {
            while (CAddressFormat *field = walk->nextObjectInRow()) {
                const int category = field->getTextCategory();
                if (category == textCategoryBarcode) {
                    continue;
                }
                const int mode = block->getMode(category);
                // Mode 0 becomes state 0 (off) and mode 2 becomes state 1 (on); any other mode is
                // shown as mixed, even with a single block selected.
                const int state = mode == 0 ? 0 : mode == 2 ? 1 : -1;
                auto found = std::find_if(items.begin(), items.end(), [&](const auto &item) {
                    return item.category == category;
                });
                if (found == items.end()) {
                    const CDDString *label = walk->labelForKey(category);
                    // The title comes from the first block that has the field; later blocks can
                    // change only the state.
                    items.append({category, label ? label->getData() : QString(), state});
                } else if (found->state != state) {
                    // Mixed is final: modes 2, 0, 2 in three blocks give 1, then -1, and the third
                    // block's 1 differs from -1, so it stays -1.
                    found->state = -1;
                }
            }
        } while (walk->nextRow());
    }
    return items;
}

void toggleAddressField(const QList<CComponent *> &selected, int category, int state)
{
    for (CComponent *wrapper : selected) {
        auto *app = qobject_cast<AComponent *>(wrapper);
        // The cast drops null wrappers and other kinds of object, and an invalid mode means the
        // block has no such field, so it is left untouched.
        if (app && app->modeForTextCategory(category).isValid()) {
            // Writes the reverse of the mapping used for the menu: state 1 stores mode 0, while 0
            // and -1 store mode 2, so a mixed field becomes on everywhere first.
            app->setModeForTextCategory(state == 1 ? 0 : 2, category);
        }
    }
}

} // namespace lw
