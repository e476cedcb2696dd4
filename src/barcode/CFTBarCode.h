#pragma once
// CFTBarCode: the design object that places one general barcode (Code 128, Code 39, I2of5, the
// EAN/UPC family, Data Matrix, QR Code) on a page. It keeps no size of its own: width and height
// are always its barcode's (bars plus text band); origin, angle and flips are the component's.
// It draws the barcode with the object's rotation and flips, resizes through the barcode (a
// corner drag keeps the proportions unless Shift is held), takes part in the per-label value
// cycle of printing and is archived under class ID 26.
//
// Units: points, y down; angles in radians.
// Ownership: the object owns exactly one Barcode, made for the chosen `barcodeTypes` number and
// replaced (the old one deleted) when the type changes. The barcode points back at the object
// through BarcodeOwner. Every change to the barcode goes through getBarcode(), which lets the
// barcode re-anchor the object by its alignment at the next geometric read.

#include "BarcodeOwner.h"
#include "CFTComponent.h"

#include <exception>
#include <limits>
#include <memory>

namespace lw {

class Barcode;

// The symbology number of a barcode object: 0 Code 128, 1 Code 39, 2 Code 39 extended,
// 3 Interleaved 2 of 5, 4 EAN-13, 5 EAN-8, 6 UPC-A, 7 UPC-E, 8 ISBN-13, 9 Data Matrix (ASCII),
// 10 QR Code with the Kanji-mode hint (Shift JIS data), 11 QR Code with the 8-bit hint (UTF-8).
using barcodeTypes = int;

class CFTBarCode : public CFTComponent, public BarcodeOwner
{
public:
    // Raised for a barcodeTypes number outside 0 to 11, and by typeOfBarcode for a barcode whose
    // class and mode match no number.
    class NotAllowedTypeOfBarcodeException : public std::exception
    {
    public:
        const char *what() const noexcept override { return "barcode type not allowed"; }
    };

    enum : barcodeTypes {
        kCode128 = 0,
        kCode39 = 1,
        kCode39Extended = 2,
        kInterleaved2of5 = 3,
        kEAN13 = 4,
        kEAN8 = 5,
        kUPCA = 6,
        kUPCE = 7,
        kISBN13 = 8,
        kDataMatrix = 9,
        kQRCodeKanji = 10,
        kQRCodeEightBit = 11,
        kFirstType = kCode128,
        kLastType = kQRCodeEightBit,
    };

    // Alignment of a new object: left and top.
    static constexpr textAlignment kDefaultAlignment = textAlignment(64);
    // The bit of the barcode commands in the object-menu mask.
    static constexpr int kBarcodeMenuBit = 256;

    // An object of the type's symbology at (x, y); throws NotAllowedTypeOfBarcodeException for
    // a type outside the table.
    CFTBarCode(barcodeTypes type, double x, double y);
    ~CFTBarCode() override;

    // The type's number by the barcode's exact class and mode; throws
    // NotAllowedTypeOfBarcodeException when they match no number.
    barcodeTypes typeOfBarcode() const;
    // Replaces the barcode by a new one of the type with its symbology's defaults. For a type
    // outside the table throws NotAllowedTypeOfBarcodeException and keeps the current barcode.
    void setTypeOfBarcode(barcodeTypes type);
    // The user's type change (without undo, which is the caller's): a new barcode of the type
    // that takes over the constrain-to-standard flag, the scale (module width over nominal),
    // the input type, the data value (re-encoded for the new type; refused when it does not
    // convert or validate), the data list, the check-character and human-readable flags, the
    // counter start and increment, and the data file's name and column. Bearer bars, font,
    // counter digits, bar height and the other file options take the new type's defaults.
    void changeTypeOfBarcodeKeepingSettings(barcodeTypes type);

    // The barcode prepared for a change: its frame snapshot taken and its update pending.
    Barcode *getBarcode();
    // The barcode for reading.
    const Barcode *barcode() const { return m_barcode.get(); }

    // The text encoding (TextEncoding number) of a type's data bytes: Shift JIS for 10, UTF-8
    // for 11, Mac OS Roman for every other type.
    static quint32 dataTextEncoding(barcodeTypes type);

    // Whether the object is hidden during per-label printing (between Clear and SetValue/Reset).
    bool isCleared() const { return m_cleared; }

    // CFTComponent -------------------------------------------------------------------------------

    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    int getClassID() const override;
    double GetOriginX() const override;
    double GetOriginY() const override;
    void SetSize(double width, double height) override;
    QVariant sizeLinkedState() const override;
    void restoreSizeLinkedState(const QVariant &state) override;
    double GetSizeX() const override;
    double GetSizeY() const override;
    bool canHaveSize(double width, double height) const override;
    double GetMinSizeX() const override;
    double GetMaxSizeX() const override;
    double GetMinSizeY() const override;
    double GetMaxSizeY() const override;
    bool canRotate() const override;
    bool canFlipX() const override;
    bool canFlipY() const override;
    // Draws nothing while cleared; a value that makes no symbol shows a red crossed frame on
    // screen and nothing in output.
    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    // Inside the frame: action 6; on the outline (when `selected`): the component's test.
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    int PickMyDot(double x, double y, double tolerance) const override;
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    void ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                  int modifierFlags) const override;
    bool canChangeTextStyle() const override;
    bool canAlignVertically() const override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    std::optional<QFont> GetFont(bool *mixed) const override;
    void SetFont(const QFont &font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double change) override;
    int GetMenuAllowMask() const override;
    bool haveIterator() const override;
    void Reset() override;
    void Clear() override;
    void SetValue(int labelIndex) override;

    // BarcodeOwner --------------------------------------------------------------------------------

    FTRect barcodeOwnerBounds() const override;
    double barcodeOwnerAngle() const override;
    int barcodeOwnerAlignment() const override;
    void moveBarcodeOwner(double dx, double dy) override;
    void barcodeWillChange(const QString &key) const override;
    void barcodeDidChange(const QString &key) const override;

private:
    // A new barcode of the type for this object, or null for a type outside the table.
    std::unique_ptr<Barcode> makeBarcode(barcodeTypes type);
    // Replaces stored lengths that no symbol can have (not finite, not positive, absurdly
    // large) by the symbology's defaults, after reading a record.
    void repairStoredGeometry();
    // Whether the current label's value makes a real symbol: ready for display, encodable, and
    // (for matrix symbols) a grid was built.
    bool symbolIsDrawable() const;

    std::unique_ptr<Barcode> m_barcode;
    textAlignment m_alignment = kDefaultAlignment;
    bool m_cleared = false;
    double m_savedImageHeight = std::numeric_limits<double>::quiet_NaN();
};

} // namespace lw
