#include "BarcodeClasses.h"

#include "CFTBarCode.h"
#include "FTComponentFactory.h"

namespace lw {

void registerBarcodeClasses()
{
    // The record's "BarcodeType" then replaces the barcode the maker starts with.
    FTComponentFactory::registerClass(kClassIDBarCode, [](CFTComponent *) -> CFTComponent * {
        return new CFTBarCode(CFTBarCode::kCode39, 0.0, 0.0);
    });
}

} // namespace lw
