#pragma once
// BarcodeOwner: what a Barcode needs of the design object that owns it (CFTBarCode): the
// object's frame for re-anchoring after a change, its alignment and angle, a way to move it, and
// the change notices that go to the object's user-interface wrapper. Lengths in points, angles in
// radians. The owner owns the barcode; the barcode only points back and never deletes its owner.
//
// The names differ from the design-object base's own virtual getters on purpose, so that the
// design object can implement this interface next to CFTComponent without overriding clashes.

#include "FTGeometry.h"

#include <QString>

namespace lw {

class BarcodeOwner
{
public:
    // Alignment bits that re-anchoring reads (textAlignment with the vertical part in bits 4-5).
    enum : int {
        AlignCentre = 0x01,
        AlignRight = 0x02,
        AlignMiddle = 0x10,
        AlignBottom = 0x20,
    };

    // The object's origin and size as its GetOriginX/Y and GetSizeX/Y answer them.
    virtual FTRect barcodeOwnerBounds() const = 0;
    virtual double barcodeOwnerAngle() const = 0;
    virtual int barcodeOwnerAlignment() const = 0;
    // Moves the object by (dx, dy) without a view (CFTComponent::Move(dx, dy, nullptr)).
    virtual void moveBarcodeOwner(double dx, double dy) = 0;

    // Will-change / did-change notices on the object's wrapper: "barcodeScale", "sizeY",
    // "textFont".
    virtual void barcodeWillChange(const QString &key) const = 0;
    virtual void barcodeDidChange(const QString &key) const = 0;

protected:
    ~BarcodeOwner() = default;
};

} // namespace lw
