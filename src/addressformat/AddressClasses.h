#pragma once
// registerAddressClasses: hands the reading factory (FTComponentFactory) the makers of this
// library's design objects, so that archived records of those classes become objects again.
// Call it once at start-up, before any document is read (see registerBarcodeClasses for why it
// is not a static object). Calling it again changes nothing.

namespace lw {

// Registers class IDs 7 (address block, CFTAAddressPanel), 8 (postal barcode, CFTABarcode) and
// 9 (address field, CFTAddressText; also what old text records of address kinds become).
void registerAddressClasses();

} // namespace lw
