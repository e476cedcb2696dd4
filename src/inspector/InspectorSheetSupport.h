#pragma once
// The small builders the properties panel's sheets share (labels, sections, number groups,
// check boxes, buttons) and its option sets, for the sheets built in their own files.

#include "ControlBinding.h"
#include "InspectorController.h"

#include <QList>
#include <QPair>
#include <QVariant>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace lw::panelsupport {

// The option sets of the panel's bindings.
struct Options {
    // Angle sliders are straight (0 to 360 from the left), so they show plain degrees.
    ControlBindingOptions last, mixed, text, textLast, colour, list, anyYes, anyNo, textDeg,
        lastDeg, lastStroke;
};
const Options &options();

QString cc(const char *key);
QString vm(const char *key);
// A pop-up list ({"id", "lname"} maps) as value and title pairs.
QList<QPair<QVariant, QString>> pairs(const QVariantList &entries);
// A right-aligned label for a control's row.
QLabel *label(QWidget *parent);
QLabel *section(const char *title, QWidget *parent);
// Label, field, stepper and (when asked) slider of one number key in a grid row.
InspectorController::Group makeGroup(QWidget *parent, QGridLayout *grid, int &row, bool field,
                                     bool stepper, bool slider, const QString &toolTip);
QCheckBox *checkBox(QWidget *parent, const QString &title, const QString &toolTip);
QPushButton *button(QWidget *parent, const QString &title, const QString &toolTip);
void bindEnabled(QWidget *control, KeyValue *root, const QString &keyPath,
                 const ControlBindingOptions &o,
                 ControlBinding::Kind kind = ControlBinding::Kind::Enabled);

} // namespace lw::panelsupport
