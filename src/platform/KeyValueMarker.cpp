#include "KeyValueMarker.h"

namespace lw {

QVariant markerValue(KeyValueMarker marker)
{
    return QVariant::fromValue(marker);
}

QVariant multipleValuesMarker()
{
    return markerValue(KeyValueMarker::MultipleValues);
}

QVariant noSelectionMarker()
{
    return markerValue(KeyValueMarker::NoSelection);
}

QVariant notApplicableMarker()
{
    return markerValue(KeyValueMarker::NotApplicable);
}

bool isKeyValueMarker(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<KeyValueMarker>();
}

std::optional<KeyValueMarker> keyValueMarker(const QVariant &value)
{
    if (!isKeyValueMarker(value)) {
        return std::nullopt;
    }
    return value.value<KeyValueMarker>();
}

QVariant nilInsteadOfMarker(const QVariant &value)
{
    return isKeyValueMarker(value) ? QVariant() : value;
}

} // namespace lw
