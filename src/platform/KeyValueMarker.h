#pragma once
// The markers a key-value read answers instead of a value: the selected objects hold different
// values, nothing is selected, or the selected objects have no such property. They travel inside
// a QVariant so that any value slot can carry them; readers that want "a value or nothing" use
// nilInsteadOfMarker.

#include <QVariant>

#include <optional>

namespace lw {

enum class KeyValueMarker { MultipleValues, NoSelection, NotApplicable };

QVariant multipleValuesMarker();
QVariant noSelectionMarker();
QVariant notApplicableMarker();
QVariant markerValue(KeyValueMarker marker);

bool isKeyValueMarker(const QVariant &value);
std::optional<KeyValueMarker> keyValueMarker(const QVariant &value);

// An invalid (null) QVariant in place of a marker; any other value as it is.
QVariant nilInsteadOfMarker(const QVariant &value);

} // namespace lw
