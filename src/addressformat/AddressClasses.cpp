#include "AddressClasses.h"

#include "CFTAAddressPanel.h"
#include "FTComponentFactory.h"

namespace lw {

void registerAddressClasses()
{
    FTComponentFactory::registerClass(kClassIDAddressPanel, [](CFTComponent *) -> CFTComponent * {
        return new CFTAAddressPanel();
    });
    FTComponentFactory::registerClass(kClassIDPostalBarcode,
                                      [](CFTComponent *style) -> CFTComponent * {
                                          return new CFTABarcode(style);
                                      });
    FTComponentFactory::registerClass(kClassIDAddressText,
                                      [](CFTComponent *style) -> CFTComponent * {
                                          return new CFTAddressText(style);
                                      });
}

} // namespace lw
