#include "UserDefaultsColors.h"

#include "KeyedArchiveCodec.h"
#include "PropertyList.h"
#include "UserDefaults.h"

namespace lw {

void setColorForKey(UserDefaults &defaults, const QColor &color, const QString &key)
{
    if (!color.isValid()) {
        return; // an invalid colour has no archive form; the stored one stays
    }
    defaults.setData(key, KeyedArchiveCodec::encodeColor(color));
}

std::optional<QColor> colorForKey(UserDefaults &defaults, const QString &key)
{
    const PropertyList stored = defaults.object(key);
    if (stored.type() != PropertyList::Type::Data) {
        return std::nullopt;
    }
    const std::optional<QColor> color = KeyedArchiveCodec::decodeColor(stored.toData());
    return color && color->isValid() ? color : std::nullopt;
}

void setFontForKey(UserDefaults &defaults, const QFont &font, const QString &key)
{
    defaults.setData(key, KeyedArchiveCodec::encodeFont(font));
}

std::optional<QFont> fontForKey(UserDefaults &defaults, const QString &key)
{
    const PropertyList stored = defaults.object(key);
    if (stored.type() != PropertyList::Type::Data) {
        return std::nullopt;
    }
    return KeyedArchiveCodec::decodeFont(stored.toData());
}

} // namespace lw
