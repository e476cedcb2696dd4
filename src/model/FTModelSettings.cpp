#include "FTModelSettings.h"

#include "KeyedArchiveCodec.h"
#include "UserDefaults.h"

#include <QFontDatabase>

namespace lw {

bool FTModelSettings::edgeComponentsSnapping()
{
    return UserDefaults::shared().boolean(QStringLiteral("FTEdgeComponentsSnapping"), true);
}

bool FTModelSettings::centerComponentsSnapping()
{
    return UserDefaults::shared().boolean(QStringLiteral("FTCenterComponentsSnapping"), false);
}

addressType FTModelSettings::preferredDefaultAddressSource()
{
    return static_cast<addressType>(
        UserDefaults::shared().integer(QStringLiteral("FTPrefferedDefaultAddressSource"), 1));
}

QFont FTModelSettings::defaultFont()
{
    const PropertyList stored = UserDefaults::shared().object(QStringLiteral("FTDefaultFont"));
    if (stored.type() == PropertyList::Type::Data) {
        if (const std::optional<QFont> font = KeyedArchiveCodec::decodeFont(stored.toData())) {
            return *font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(10.0);
    return font;
}

} // namespace lw
