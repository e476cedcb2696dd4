#pragma once
// Value transformers: turn what a binding reads from the selected-objects controller (the
// summary {"value", "multipleValue"}, IArrayController.h) into what a control shows, and back:
// the summary into a value or a marker, radians into degrees, stroke widths into slider steps,
// a flag into one of two titles. A binding holds the transformer itself (never registered by
// name); ConveyorTransformer chains several. Values are QVariants; an invalid QVariant is
// nothing (null); markers come from KeyValueMarker.h. The shared ones live for the process.

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace lw {

class ValueTransformer;
using ValueTransformerPtr = std::shared_ptr<const ValueTransformer>;

class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;
    virtual QVariant transformedValue(const QVariant &value) const = 0;
    // The identity unless a class defines its reverse.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;
    virtual bool allowsReverseTransformation() const;

    // The forward direction as a plain function (for MenuItemBinding and the like).
    static std::function<QVariant(const QVariant &)> function(ValueTransformerPtr transformer);
};

// A summary gives its "value" (the last selected object's, even when they differ); anything
// else gives noSelectionMarker(). Reverse: identity.
class OneOrLastTransformer : public ValueTransformer
{
public:
    static ValueTransformerPtr shared();
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
};

// Not a summary: noSelectionMarker(); objects differ: multipleValuesMarker(); else "value".
class OneOrNoneTransformer : public ValueTransformer
{
public:
    static ValueTransformerPtr shared();
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
};

// true when the objects differ or "value" is true (some object answers yes); else false.
class ContentYESTransformer : public ValueTransformer
{
public:
    static ValueTransformerPtr shared();
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
};

// true when the objects differ or "value" is false (some object answers no); else false.
class ContentNOTransformer : public ValueTransformer
{
public:
    static ValueTransformerPtr shared();
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
};

// The same mapping as ContentNOTransformer: false only when every object answers yes.
class AreAllYESTransformer : public ContentNOTransformer
{
public:
    static ValueTransformerPtr shared();
};

// Radians v to the degrees of normalise(-v), in [0, 360); reverse: degrees d to
// normalise(-d / 180 * pi) radians. Non-numbers give null.
class RadianToDegreeAndNormalizeTransformer : public ValueTransformer
{
public:
    static ValueTransformerPtr shared();
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
};

// v to -pi/2 - v, both ways (a circular slider's zero is at the top).
class AngleSliderTransformer : public ValueTransformer
{
public:
    static ValueTransformerPtr shared();
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
};

// Stroke width w (points) to the slider step round(log2(w * 4)); step s to 2^s * 0.25 points.
class StrokSliderTransformer : public ValueTransformer
{
public:
    static ValueTransformerPtr shared();
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
};

// Applies its members in order; reverses them from the last to the first. Empty: identity.
class ConveyorTransformer : public ValueTransformer
{
public:
    ConveyorTransformer() = default;
    explicit ConveyorTransformer(std::vector<ValueTransformerPtr> transformers);
    static ValueTransformerPtr transformerWithTransformers(std::vector<ValueTransformerPtr> list);
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
    const std::vector<ValueTransformerPtr> &transformers() const { return m_transformers; }

private:
    std::vector<ValueTransformerPtr> m_transformers;
};

// true when the stored object equals the value (false with none stored). Read-only.
class IsEqualTransformer : public ValueTransformer
{
public:
    IsEqualTransformer() = default;
    explicit IsEqualTransformer(const QVariant &object) : m_obj(object) {}
    static ValueTransformerPtr transformerWithObject(const QVariant &object);
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return false; }

private:
    QVariant m_obj;
};

// multipleValuesMarker() gives null (the binding's placeholder); any other value the format
// with that value in place of its one "%@". Read-only.
class InStringTransformer : public ValueTransformer
{
public:
    InStringTransformer() = default;
    explicit InStringTransformer(const QString &format) : m_format(format) {}
    static ValueTransformerPtr transformerWithFormat(const QString &format);
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return false; }

private:
    QString m_format;
};

// The yes-title when the value is true, the no-title otherwise (null and non-flags too).
class BoolTitleTransformer : public ValueTransformer
{
public:
    BoolTitleTransformer() = default;
    BoolTitleTransformer(const QString &yesState, const QString &noState)
        : m_yesState(yesState), m_noState(noState)
    {
    }
    static ValueTransformerPtr trasformerWithYesState(const QString &yesState,
                                                      const QString &noState);
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return false; }

private:
    QString m_yesState;
    QString m_noState;
};

// The summary {"value", "multipleValue"} the selected-objects controller answers.
QVariantMap selectionSummary(const QVariant &value, bool multipleValue);
bool isSelectionSummary(const QVariant &value);

} // namespace lw
