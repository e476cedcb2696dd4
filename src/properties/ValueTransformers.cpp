/*
 * Converts values between what the selection reports and what controls show, in both directions
 * where a class allows it. A selection summary usually enters through one of the summary
 * transformers, which reduce it to a plain value, a marker or a flag; the angle, stroke and title
 * transformers then work on that result. A chain passes each result to the next member, so a
 * marker reaching a numeric step comes out as null. The objects change nothing in themselves when
 * transforming, which is why one shared instance can serve many bindings.
 */
#include "ValueTransformers.h"

#include "FTGeometry.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"

#include <QVariantMap>

#include <cmath>
#include <limits>
#include <numbers>

namespace lw {

namespace {

const QString kValue = QStringLiteral("value");
const QString kMultipleValue = QStringLiteral("multipleValue");

// Markers are ruled out explicitly, so that "several values" or "no selection" never enters the
// arithmetic below.
bool isNumber(const QVariant &v)
{
    return isNumericVariant(v) && !isKeyValueMarker(v);
}

bool multiple(const QVariantMap &summary)
{
    return summary.value(kMultipleValue).toBool();
}

// The static belongs to the template instance, so each class T has its own object, created on
// first use and handed out again afterwards.
template <class T> ValueTransformerPtr sharedOf()
{
    static const ValueTransformerPtr instance = std::make_shared<T>();
    return instance;
}

} // namespace

QVariantMap selectionSummary(const QVariant &value, bool multipleValue)
{
    return QVariantMap{{kValue, value}, {kMultipleValue, multipleValue}};
}

// The type must be exactly QVariantMap and only the "multipleValue" key is required; a summary
// without "value" passes and then reads as null.
bool isSelectionSummary(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QVariantMap>() &&
           value.toMap().contains(kMultipleValue);
}

QVariant ValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return value;
}

bool ValueTransformer::allowsReverseTransformation() const
{
    return false;
}

std::function<QVariant(const QVariant &)> ValueTransformer::function(ValueTransformerPtr transformer)
{
    if (!transformer) {
        return [](const QVariant &v) { return v; };
    }
    // The lambda holds its own shared pointer, so the transformer lives as long as the function
    // does, even if the caller drops its reference.
    return [transformer](const QVariant &v) { return transformer->transformedValue(v); };
}

// ---- Summary transformers

ValueTransformerPtr OneOrLastTransformer::shared()
{
    return sharedOf<OneOrLastTransformer>();
}

QVariant OneOrLastTransformer::transformedValue(const QVariant &value) const
{
    if (!isSelectionSummary(value)) {
        return noSelectionMarker();
    }
    return value.toMap().value(kValue);
}

ValueTransformerPtr OneOrNoneTransformer::shared()
{
    return sharedOf<OneOrNoneTransformer>();
}

QVariant OneOrNoneTransformer::transformedValue(const QVariant &value) const
{
    if (!isSelectionSummary(value)) {
        return noSelectionMarker();
    }
    const QVariantMap summary = value.toMap();
    return multiple(summary) ? multipleValuesMarker() : summary.value(kValue);
}

ValueTransformerPtr ContentYESTransformer::shared()
{
    return sharedOf<ContentYESTransformer>();
}

QVariant ContentYESTransformer::transformedValue(const QVariant &value) const
{
    // Anything but a summary becomes an empty map, which has neither flag nor value and so answers
    // false instead of a marker.
    const QVariantMap summary = isSelectionSummary(value) ? value.toMap() : QVariantMap();
    const QVariant v = summary.value(kValue);
    return multiple(summary) || (isNumber(v) && keyValuesEqual(v, true));
}

ValueTransformerPtr ContentNOTransformer::shared()
{
    return sharedOf<ContentNOTransformer>();
}

QVariant ContentNOTransformer::transformedValue(const QVariant &value) const
{
    const QVariantMap summary = isSelectionSummary(value) ? value.toMap() : QVariantMap();
    const QVariant v = summary.value(kValue);
    // A null or non-numeric value is not taken as a no: it gives false here just as it does in
    // ContentYESTransformer. When the objects differ, both classes answer true.
    return multiple(summary) || (isNumber(v) && keyValuesEqual(v, false));
}

ValueTransformerPtr AreAllYESTransformer::shared()
{
    return sharedOf<AreAllYESTransformer>();
}

// ---- Angles and steps

ValueTransformerPtr RadianToDegreeAndNormalizeTransformer::shared()
{
    return sharedOf<RadianToDegreeAndNormalizeTransformer>();
}

QVariant RadianToDegreeAndNormalizeTransformer::transformedValue(const QVariant &value) const
{
    if (!isNumber(value)) {
        return {};
    }
    // For example, -pi/2 is negated to pi/2 and shown as 90, while pi/2 becomes 3pi/2 after
    // normalising and is shown as 270.
    return FTNormalizeMathAngle(-value.toDouble()) / std::numbers::pi * 180.0;
}

QVariant RadianToDegreeAndNormalizeTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!isNumber(value)) {
        return {};
    }
    // The result is normalised, so a round trip keeps the direction but not always the number:
    // -pi/2 is shown as 90 and comes back as 3pi/2.
    return FTNormalizeMathAngle(value.toDouble() / -180.0 * std::numbers::pi);
}

ValueTransformerPtr AngleSliderTransformer::shared()
{
    return sharedOf<AngleSliderTransformer>();
}

QVariant AngleSliderTransformer::transformedValue(const QVariant &value) const
{
    if (!isNumber(value)) {
        return {};
    }
    return -std::numbers::pi / 2.0 - value.toDouble();
}

QVariant AngleSliderTransformer::reverseTransformedValue(const QVariant &value) const
{
    // The mapping is its own inverse: -pi/2 - (-pi/2 - v) is v. Neither direction normalises the
    // angle.
    return transformedValue(value);
}

ValueTransformerPtr StrokSliderTransformer::shared()
{
    return sharedOf<StrokSliderTransformer>();
}

QVariant StrokSliderTransformer::transformedValue(const QVariant &value) const
{
    if (!isNumber(value)) {
        return {};
    }
    // std::round rounds halves away from zero; a width of 0 gives minus infinity.
    return std::round(std::log2(value.toDouble() * 4.0));
}

QVariant StrokSliderTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!isNumber(value)) {
        return {};
    }
    const double step = value.toDouble();
    // Step minus infinity is what a width of 0 produces, and it must lead back to 0. A NaN step
    // fails the comparison and also gives 0.
    if (!std::isfinite(step)) {
        return step > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // Truncation keeps a slider position between two steps on the one nearer zero: 2.9 becomes 2,
    // which is 4 * 0.25 = 1 point. Widths that are not a power of two do not survive a round trip:
    // 3 points give step 4, and that gives 4 points.
    return std::pow(2.0, std::trunc(step)) * 0.25;
}

// ---- Chains and read-only transformers

ConveyorTransformer::ConveyorTransformer(std::vector<ValueTransformerPtr> transformers)
{
    for (auto &t : transformers) {
        // Null members are dropped here, so both loops below can call each member without a check.
        if (t) {
            m_transformers.push_back(std::move(t));
        }
    }
}

ValueTransformerPtr ConveyorTransformer::transformerWithTransformers(
    std::vector<ValueTransformerPtr> list)
{
    return std::make_shared<ConveyorTransformer>(std::move(list));
}

QVariant ConveyorTransformer::transformedValue(const QVariant &value) const
{
    QVariant v = value;
    for (const auto &t : m_transformers) {
        v = t->transformedValue(v);
    }
    return v;
}

QVariant ConveyorTransformer::reverseTransformedValue(const QVariant &value) const
{
    QVariant v = value;
    // The member applied last must be undone first. A member whose reverse gives null, such as
    // IsEqualTransformer, hands that null to the ones before it.
    for (auto it = m_transformers.rbegin(); it != m_transformers.rend(); ++it) {
        v = (*it)->reverseTransformedValue(v);
    }
    return v;
}

ValueTransformerPtr IsEqualTransformer::transformerWithObject(const QVariant &object)
{
    return std::make_shared<IsEqualTransformer>(object);
}

QVariant IsEqualTransformer::transformedValue(const QVariant &value) const
{
    // The validity test comes first, so an empty transformer answers false even for a null value.
    return m_obj.isValid() && keyValuesEqual(m_obj, value);
}

QVariant IsEqualTransformer::reverseTransformedValue(const QVariant &) const
{
    return {};
}

ValueTransformerPtr InStringTransformer::transformerWithFormat(const QString &format)
{
    return std::make_shared<InStringTransformer>(format);
}

QVariant InStringTransformer::transformedValue(const QVariant &value) const
{
    if (keyValueMarker(value) == KeyValueMarker::MultipleValues) {
        return {};
    }
    // replace() changes the string in place, so it works on a copy and the stored format stays
    // ready for the next call. With "%@ pt", the value 12 gives "12 pt".
    QString text = m_format;
    return text.replace(QStringLiteral("%@"), value.toString());
}

QVariant InStringTransformer::reverseTransformedValue(const QVariant &) const
{
    return {};
}

ValueTransformerPtr BoolTitleTransformer::trasformerWithYesState(const QString &yesState,
                                                                 const QString &noState)
{
    return std::make_shared<BoolTitleTransformer>(yesState, noState);
}

QVariant BoolTitleTransformer::transformedValue(const QVariant &value) const
{
    // Any number other than 0 counts as yes, so 2 gives the yes-title; markers are not numbers and
    // give the no-title.
    const bool yes = isNumber(value) && value.toDouble() != 0.0;
    return yes ? m_yesState : m_noState;
}

QVariant BoolTitleTransformer::reverseTransformedValue(const QVariant &) const
{
    return {};
}

} // namespace lw
