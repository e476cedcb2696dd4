#pragma once
// The helpers every panel binds its controls with: key paths that reach the main window's
// selection from the panel's root object (whose "mainWCController" is the main window's
// controller), binding options with chained transformers and the placeholder of a kind, the
// one-call binders of a control, a pop-up and a slider + text field + stepper group, and the
// validators of angles and bounded numbers.

#include "ControlBinding.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <limits>

class QComboBox;
class QLineEdit;
class QWidget;

namespace lw {

class CCNumberFormatter;
class KeyValue;
class Stepper;
class ValueSlider;

// "mainWCController.selectedComponentsController.selectedObjects" + suffix: the objects that
// answer properties (members of selected groups included).
QString selCompKey(const QString &suffix = {});
// "mainWCController.selectedComponents2Controller.selectedObjects" + suffix: the selected
// objects themselves (position and size).
QString selComp2Key(const QString &suffix = {});
// "mainWCController" + suffix: properties and commands of the main window controller.
QString mainWCKey(const QString &suffix);
QString mainWCKey();

// Options that apply t1, t2, t3 in order (absent ones left out; reversed last first) and show
// the placeholder of `kind` for markers and nothing.
ControlBindingOptions makeOpt(placeholdersType kind, const ValueTransform &t1 = {},
                              const ValueTransform &t2 = {}, const ValueTransform &t3 = {},
                              const ValueTransform &r1 = {}, const ValueTransform &r2 = {},
                              const ValueTransform &r3 = {});

// Labels `label` with `title` (when both are given) and binds the control's value.
ControlBinding *bindTo(KeyValue *target, const QString &keyPath, QWidget *label,
                       const QString &title, QWidget *control,
                       const ControlBindingOptions &options);

// A pop-up listing `content` ({id, title} entries; the id is the value written) bound by id.
ControlBinding *bindTo(KeyValue *target, const QString &keyPath, QWidget *label,
                       const QString &title, QComboBox *control,
                       const QList<QPair<QVariant, QString>> &content,
                       const ControlBindingOptions &options);

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Up to three controls on one key: slider (range, tick marks), text field (formatter, limits;
// infinite limits set none) and stepper (increment, the field's limits, wrapping). Absent
// controls are skipped. The formatter becomes the field's.
void bindGroup(KeyValue *target, const QString &keyPath, QWidget *label, const QString &title,
               ValueSlider *slider, double slMin, double slMax, int numberOfTickMarks,
               const ControlBindingOptions &slOptions, QLineEdit *field,
               CCNumberFormatter *formatter, double teMin, double teMax,
               const ControlBindingOptions &tfOptions, Stepper *stepper, double increment,
               bool valueWraps, const ControlBindingOptions &stOptions);

// Validation of an angle in radians: a number is normalised into [0, 2 pi); anything else is
// refused.
bool validateAngle(QVariant *value);
// Validation of a bounded number: clamped into [min, max]; anything that is not a number is
// refused.
bool validateMinMax(QVariant *value, double min, double max);

} // namespace lw
