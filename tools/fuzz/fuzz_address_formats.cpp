// libFuzzer target: the address-format resources (countries and templates), and the country
// parts built of every description that was kept.
#include "FuzzSupport.h"

#include "AddressFormatResources.h"
#include "CAddressFormat.h"
#include "PlatformException.h"

#include <QFile>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The readers take a file, as the application hands them one.
    const QString path = lwfuzz::scratchDir() + QStringLiteral("/resource.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
            lwfuzz::failCheck("cannot write the scratch file");
        }
    }
    using lw::AddressFormatResources;
    try {
        const lw::PropertyList countries = AddressFormatResources::readCountries(path);
        for (const QString &code : countries.keys()) {
            std::unique_ptr<lw::CAddressFormat> part(
                AddressFormatResources::countryPart(code, countries.value(code)));
            if (!part) {
                lwfuzz::failCheck("a kept country description builds no part");
            }
        }
    } catch (const lw::PlatformException &) {
    }
    try {
        (void)AddressFormatResources::readTemplates(path);
    } catch (const lw::PlatformException &) {
    }
    return 0;
}
