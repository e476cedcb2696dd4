#pragma once
// Equality of key values as the model compares them: numbers of any type by value, doubles equal
// within a relative 1e-8 (at least 1e-8 absolute), lists and maps member by member, markers by
// kind, anything else by QVariant's own equality. Used to decide whether a write changes a value
// and whether a menu entry matches the selected value.

#include <QVariant>

namespace lw {

// |a - b| <= 1e-8 * max(|a|, |b|, 1).
bool keyValueDoublesEqual(double a, double b);

bool keyValuesEqual(const QVariant &a, const QVariant &b);

// Whether the value holds a number of any C++ arithmetic type (bool included), not a text.
bool isNumericVariant(const QVariant &v);

} // namespace lw
