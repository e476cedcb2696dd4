#pragma once
// What the address block asks of one of its fields, whether it is an address text or the postal
// barcode: the barcode is a text of its own kind (CFTABarcode) with non-virtual answers for
// the same questions, so the block asks through these helpers. File-internal to the block.

#include "CFTABarcode.h"
#include "CFTAddressText.h"
#include "CDDText.h"

#include <QString>

namespace lw::addresspanel {

inline const QString kComma = QStringLiteral(",");

// The horizontal part of a text alignment (its low bits).
inline int horizontalAlignment(int alignment)
{
    return alignment & 0x0F;
}

// The class number first: a failed cast walks the whole class tree, and the block asks these
// many times per field and label.
inline CFTABarcode *barcodeOf(const CFTComponent *member)
{
    if (!member || member->getClassID() != kClassIDPostalBarcode)
        return nullptr;
    return dynamic_cast<CFTABarcode *>(const_cast<CFTComponent *>(member));
}

inline CFTAddressText *fieldOf(const CFTComponent *member)
{
    if (!member || member->getClassID() != kClassIDAddressText)
        return nullptr;
    return dynamic_cast<CFTAddressText *>(const_cast<CFTComponent *>(member));
}

inline bool isMember(const CFTComponent *component)
{
    return barcodeOf(component) || fieldOf(component);
}

inline bool isEnabled(const CFTText *member, bool showAll)
{
    if (const CFTABarcode *barcode = barcodeOf(member))
        return barcode->isEnabled(showAll);
    if (const CFTAddressText *field = fieldOf(member))
        return field->isEnabled(showAll);
    return false;
}

inline fieldMode modeOf(const CFTText *member)
{
    if (const CFTABarcode *barcode = barcodeOf(member))
        return barcode->getMode();
    if (const CFTAddressText *field = fieldOf(member))
        return field->getMode();
    return fieldModeHidden;
}

inline void setModeOf(CFTText *member, fieldMode mode)
{
    if (CFTABarcode *barcode = barcodeOf(member))
        barcode->setFieldMode(mode);
    else if (CFTAddressText *field = fieldOf(member))
        field->setMode(mode);
}

inline double paddingLeft(const CFTText *member)
{
    if (const CFTABarcode *barcode = barcodeOf(member))
        return barcode->GetPaddedLeftSizeX();
    const CFTAddressText *field = fieldOf(member);
    return field ? field->GetPaddedLeftSizeX() : 0.0;
}

inline double paddingRight(const CFTText *member)
{
    if (const CFTABarcode *barcode = barcodeOf(member))
        return barcode->GetPaddedRightSizeX();
    const CFTAddressText *field = fieldOf(member);
    return field ? field->GetPaddedRightSizeX() : 0.0;
}

// The room between two fields whose texts make one word: the first field's right inset and the
// point of room its measured width ends with (CDDText::getContSize) overlap the second's left
// inset, so that the second text's first glyph follows the first text's last one directly.
inline double joinedGap(const CFTText *member, const CFTText *next)
{
    constexpr double kMeasuredRoom = 1.0;
    const CDDText *a = member->GetText();
    const CDDText *b = next->GetText();
    return -((a ? a->getContOffsetX() + kMeasuredRoom : 0.0) +
             (b ? b->getContOffsetX() : 0.0));
}

inline double paddingTop(const CFTText *member)
{
    if (const CFTABarcode *barcode = barcodeOf(member))
        return barcode->GetPaddedTopSizeY();
    const CFTAddressText *field = fieldOf(member);
    return field ? field->GetPaddedTopSizeY() : 0.0;
}

inline double paddingBottom(const CFTText *member)
{
    if (const CFTABarcode *barcode = barcodeOf(member))
        return barcode->GetPaddedBottomSizeY();
    const CFTAddressText *field = fieldOf(member);
    return field ? field->GetPaddedBottomSizeY() : 0.0;
}

// Fits the field to its text (the barcode to its bars).
inline void fitToText(CFTText *member)
{
    if (CFTABarcode *barcode = barcodeOf(member))
        barcode->ExpandByText();
    else
        member->ExpandByText();
}

inline bool isEditedByHand(const CFTText *member)
{
    const CFTAddressText *field = fieldOf(member);
    return field && field->isEditedByHand();
}

inline void clearEditedByHand(CFTText *member)
{
    if (CFTAddressText *field = fieldOf(member))
        field->setEditedByHand(false);
}

inline bool hasText(const CFTText *member)
{
    return !member->GetTextData().isEmpty();
}

} // namespace lw::addresspanel
