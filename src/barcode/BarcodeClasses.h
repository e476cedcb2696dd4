#pragma once
// registerBarcodeClasses: hands the reading factory (FTComponentFactory) the makers of this
// library's design objects, so that archived records of those classes become objects again.
// Call it once at start-up (the application and the test programs do) before any document is
// read: a self-registering static object in a static library would be dropped by the linker
// whenever nothing else in its file is referenced. Calling it again changes nothing.

namespace lw {

// Registers class ID 26, the barcode object (`CFTBarCode`, made as type 1 at (0, 0) and then
// read from its record).
void registerBarcodeClasses();

} // namespace lw
