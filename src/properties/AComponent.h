#pragma once
// AComponent: the application's object wrapper. Every key of CComponent, plus the keys only the
// application's objects have: the address block's field modes, role, preferred address and
// postal barcode (shown, above or below, detached as an object of its own, POSTNET or
// Intelligent Mail), and the kind of a text field (plain text, counter, data file, contact
// field). Getters answer nothing where a key does not apply; every change is one undoable,
// named step (names from the "vm" table). `install` makes it the maker of every wrapper.
//
// Barcode locations: 0 above the address, 1 below, 2 detached. Positions in points, y growing
// downward. Main thread only.

#include "CComponent.h"

#include <memory>
#include <optional>

namespace lw {

class CAddressFormat;
class CFTAAddressPanel;

class AComponent : public CComponent
{
    Q_OBJECT

public:
    // Makes AComponent the class of every new wrapper.
    static void install();

    // Pop-up lists {"id", "lname"} (titles from table "vm" unless fixed).
    static QVariantList locationsBarcode();
    static QVariantList preferredAddresses();
    static QVariantList addressRefersTos();
    static QVariantList usaPostalBarcodeTypes();
    static QVariantList textFieldTypes();
    // The contact-field kinds; a null QVariant where a menu shows a separator.
    static QVariantList textFieldAddressFieldTypes();
    static QVariantList textAlignments();

    // Where a detached postal barcode's centre goes: 171 points left of the page's right edge
    // and 22.5 points above its bottom edge. The answer is the object's origin.
    static QPointF detachedBarcodeOrigin(double pageWidth, double pageHeight, double width,
                                         double height);

    CFTAAddressPanel *addressBlock() const;

    // The mode of the block's field of that category (0 off, 2 on, 0 when it has none);
    // nothing for any object but an address block.
    QVariant modeForTextCategory(int category) const;
    // One step "CHANGE_FIELD_MODE"; nothing when the mode is already that.
    void setModeForTextCategory(int mode, int category);

    QVariant isVisibleBarcode() const; // "visibleBarcode"
    void setVisibleBarcode(const QVariant &value);
    QVariant locationBarcode() const;
    void setLocationBarcode(const QVariant &value);
    QVariant deattacheBarcode() const;
    void setDeattacheBarcode(const QVariant &value);
    QVariant preferredAddress() const;
    void setPreferredAddress(const QVariant &value);
    QVariant addressRefersTo() const;
    void setAddressRefersTo(const QVariant &value);
    QVariant addressCountryFieldMode() const;
    void setAddressCountryFieldMode(const QVariant &value);
    QVariant isUsaOneCodeBarcodeType() const; // "usaOneCodeBarcodeType"
    void setUsaOneCodeBarcodeType(const QVariant &value);
    QVariant textFieldType() const;
    void setTextFieldType(const QVariant &value);
    QVariant textFieldAddressFieldType() const;
    void setTextFieldAddressFieldType(const QVariant &value);

    // For an address block: every field that can be capitalised gets the capitalisation (a
    // step of its own each) between two marker steps that re-lay the block out on undo and
    // redo; the group is named "CHANGE_CAPITALIZATION". Other objects: as CComponent.
    void setCompCapitalization(const QVariant &value) override;

    // The working method behind the barcode keys: shows or hides the block's postal barcode at
    // a location, or (location 2) takes it out as an object of its own. Names nothing.
    void setBarcode(bool shown, int location);

    // Gives the block a clone of the format (flags as CFTAAddressPanel::setFormat) and, when
    // given, the country setting, refilled from the document's current person; undo gives back
    // format, barcode and country setting. Names nothing; nothing for other objects.
    void applyAddressFormat(const CAddressFormat *format, int flags,
                            const std::optional<QString> &countrySetting = std::nullopt);

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool respondsToKey(const QString &key) const override;
    bool wouldChangeValue(const QString &key, const QVariant &value) const override;
    static QStringList keys();

protected:
    explicit AComponent(CFTComponent *component);

private:
    struct BlockState;
    std::shared_ptr<BlockState> blockState() const;
    // Gives the block the state, registering the state it had as the inverse (so undo and
    // redo go back and forth).
    void restoreBlockState(const std::shared_ptr<BlockState> &state);
    // One undo step that puts the block back as it is now.
    void registerBlockRestore();
    void refillFromCurrentPerson(const std::vector<CFTComponent *> &objects, bool toFrom);
    void detachBarcode(std::unique_ptr<CAddressFormat> format);
    bool runAppPattern(const QString &key, const QVariant &newValue,
                       const std::function<void()> &apply, const QString &actionName,
                       bool redrawBefore = false);
    void nameVm(const QString &key);
    void changeTextCategory(int category);
};

} // namespace lw
