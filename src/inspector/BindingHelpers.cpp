/*
 * Builds the key paths, options and bindings that tie panel controls to model values. makeOpt
 * folds the transformers of each direction into one function, and its result goes with a key path
 * into bindTo or bindGroup, which prepare the control and then create a ControlBinding on it. The
 * binding is a child of its control, so it goes when the control goes and needs no owner here. The
 * validators stand apart and rewrite the value in place.
 */
#include "BindingHelpers.h"

#include "CCNumberFormatter.h"
#include "FTGeometry.h"
#include "LabelBuilder.h"
#include "PanelControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Initialised in the order written, so the prefix must stay above the two paths built from it.
const QString kMainWCBindingHelpers = QStringLiteral("mainWCController");
const QString kSelComp = kMainWCBindingHelpers + QStringLiteral(".selectedComponentsController.selectedObjects");
const QString kSelComp2 =
    kMainWCBindingHelpers + QStringLiteral(".selectedComponents2Controller.selectedObjects");

// Joins the parts as they are, so a suffix brings its own dot: ".x" after "mainWCController" gives
// "mainWCController.x", and an empty suffix leaves the prefix alone.
QString withSuffix(const QString &prefix, const QString &suffix)
{
    // A bare "." is a caller's mistake; the path is built all the same.
    Q_ASSERT_X(suffix != QLatin1String("."), "key path", "a suffix of only a dot");
    return prefix + suffix;
}

// Bools and strings of digits do not count, so both validators refuse them.
bool isNumberBindingHelpers(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

QString selCompKey(const QString &suffix)
{
    return withSuffix(kSelComp, suffix);
}

QString selComp2Key(const QString &suffix)
{
    return withSuffix(kSelComp2, suffix);
}

QString mainWCKey(const QString &suffix)
{
    return withSuffix(kMainWCBindingHelpers, suffix);
}

QString mainWCKey()
{
    return kMainWCBindingHelpers;
}

ControlBindingOptions makeOpt(placeholdersType kind, const ValueTransform &t1,
                              const ValueTransform &t2, const ValueTransform &t3,
                              const ValueTransform &r1, const ValueTransform &r2,
                              const ValueTransform &r3)
{
    ControlBindingOptions options;
    QList<ValueTransform> forward;
    for (const ValueTransform *t : {&t1, &t2, &t3}) {
        if (*t) {
            forward << *t;
        }
    }
    QList<ValueTransform> reverse;
    // Undoes the forward chain from its outer end: what t1, t2, t3 made goes back through r3, r2,
    // r1, so each r pairs with the t of its number.
    for (const ValueTransform *r : {&r3, &r2, &r1}) {
        if (*r) {
            reverse << *r;
        }
    }
    // With no transformer the option stays unset, which ControlBinding takes as passing the value
    // through. The lambda holds its own copy of the list because it outlives this call.
    if (!forward.isEmpty()) {
        options.transform = [forward](const QVariant &v) {
            QVariant out = v;
            for (const ValueTransform &t : forward) {
                out = t(out);
            }
            return out;
        };
    }
    if (!reverse.isEmpty()) {
        options.reverse = [reverse](const QVariant &v) {
            QVariant out = v;
            for (const ValueTransform &r : reverse) {
                out = r(out);
            }
            return out;
        };
    }
    options.placeholders = kind;
    return options;
}

ControlBinding *bindTo(KeyValue *target, const QString &keyPath, QWidget *label,
                       const QString &title, QWidget *control,
                       const ControlBindingOptions &options)
{
    if (label && !title.isEmpty()) {
        setLable(title, label);
    }
    if (!control) {
        return nullptr;
    }
    return new ControlBinding(control, ControlBinding::Kind::Value, target, keyPath, options);
}

ControlBinding *bindTo(KeyValue *target, const QString &keyPath, QWidget *label,
                       const QString &title, QComboBox *control,
                       const QList<QPair<QVariant, QString>> &content,
                       const ControlBindingOptions &options)
{
    if (label) {
        setLable(title, label);
    }
    if (!control) {
        return nullptr;
    }
    // Emptied first so that binding again does not double the entries, and filled before the
    // binding exists, because its constructor looks for the current value among them at once.
    control->clear();
    for (const auto &[id, name] : content) {
        control->addItem(name, id);
    }
    return new ControlBinding(control, ControlBinding::Kind::Value, target, keyPath, options);
}

void bindGroup(KeyValue *target, const QString &keyPath, QWidget *label, const QString &title,
               ValueSlider *slider, double slMin, double slMax, int numberOfTickMarks,
               const ControlBindingOptions &slOptions, QLineEdit *field,
               CCNumberFormatter *formatter, double teMin, double teMax,
               const ControlBindingOptions &tfOptions, Stepper *stepper, double increment,
               bool valueWraps, const ControlBindingOptions &stOptions)
{
    if (label) {
        setLable(title, label);
    }
    if (slider) {
        // The range comes before the binding, whose constructor already sets the slider's value.
        slider->setRange(slMin, slMax);
        slider->setNumberOfTickMarks(int(numberOfTickMarks));
        new ControlBinding(slider, ControlBinding::Kind::Value, target, keyPath, slOptions);
    }
    if (field) {
        auto *binding =
            new ControlBinding(field, ControlBinding::Kind::Value, target, keyPath, tfOptions);
        if (formatter) {
            // The formatter takes a missing limit where the stepper below takes the infinity
            // itself. Without a formatter the limits reach only the stepper.
            formatter->setMinimum(std::isinf(teMin) ? std::nullopt : std::optional<double>(teMin));
            formatter->setMaximum(std::isinf(teMax) ? std::nullopt : std::optional<double>(teMax));
            binding->setFormatter(formatter);
        }
    }
    if (stepper) {
        stepper->setIncrement(increment);
        stepper->setMinimum(teMin);
        stepper->setMaximum(teMax);
        stepper->setValueWraps(valueWraps);
        new ControlBinding(stepper, ControlBinding::Kind::Value, target, keyPath, stOptions);
    }
}

bool validateAngle(QVariant *value)
{
    if (!value) {
        return true;
    }
    // Infinity and NaN name no angle and are refused before the normalising.
    if (!isNumberBindingHelpers(*value) || !std::isfinite(value->toDouble())) {
        return false;
    }
    const double a = FTNormalizeMathAngle(value->toDouble());
    *value = a;
    return true;
}

bool validateMinMax(QVariant *value, double min, double max)
{
    if (!value) {
        return true;
    }
    // Infinity passes here and ends at a bound: with 0 and 100, plus infinity becomes 100. An int
    // comes out as a double, and min must not exceed max, as std::clamp requires.
    if (!isNumberBindingHelpers(*value) || std::isnan(value->toDouble())) {
        return false;
    }
    *value = std::clamp(value->toDouble(), min, max);
    return true;
}

} // namespace lw
