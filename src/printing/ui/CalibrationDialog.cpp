/*
 * Shows the state of a calibration controller in a form and sends the user's edits back to it. The
 * constructor builds the widgets and ties them to act(), which runs one change on the controller
 * and then either ends the dialog with the controller's return code or calls refresh(). refresh()
 * copies the controls back into the widgets, so a value that the controller altered or a field
 * that it disabled shows at once. The controller is thus the holder of the values, and the widgets
 * are a view of them.
 */
#include "AccessibleNaming.h"
#include "CalibrationDialog.h"

#include "CACalibrationController.h"
#include "Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lw {

namespace {

// The spin box keeps what the user enters within -50 to 50 mm, so the edit handlers pass the value
// on without a range check of their own.
QDoubleSpinBox *offsetField(QWidget *parent)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setRange(-50.0, 50.0);
    field->setDecimals(2);
    field->setSingleStep(0.5);
    field->setSuffix(QStringLiteral(" mm"));
    // A value is taken when typing ends (Return, Tab, OK), not at every keystroke.
    field->setKeyboardTracking(false);
    return field;
}

// The field's number as stored text ("1.5"), whatever the locale shows.
QString storedNumber(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

CalibrationDialog::CalibrationDialog(CACalibrationController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    const CalibrationControls &c = controller.controls();
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    // Titles and descriptions are two separate lists, so both bounds are tested and a step without
    // a description gets an empty one. Both texts are escaped because the label takes HTML: a
    // title "A < B" shows as written.
    auto step = [&c](int i) {
        const QString title = i < c.stepTitles.size() ? c.stepTitles[i] : QString();
        const QString text = i < c.stepDescriptions.size() ? c.stepDescriptions[i] : QString();
        return QStringLiteral("<b>%1</b> %2").arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    };
    form->addRow(new QLabel(step(0), this));
    m_printer = new QComboBox(this);
    m_printer->setAccessibleName(Strings::vm(QStringLiteral("Printer")));
    m_printer->addItems(c.printers);
    // activated comes from a choice by the user, not from setCurrentIndex(), so filling the box
    // and refresh() do not select a printer.
    connect(m_printer, &QComboBox::activated, this, [this](int index) {
        act([this, index] {
            m_controller.controls().selectedPrinter = index;
            m_controller.selectPrinter();
        });
    });
    form->addRow(m_printer);
    // Step 0 already heads the printer row above, so the loop starts at 1.
    for (int i = 1; i < c.stepTitles.size(); ++i) {
        auto *label = new QLabel(step(i), this);
        label->setWordWrap(true);
        form->addRow(label);
    }
    m_horizontal = offsetField(this);
    m_vertical = offsetField(this);
    connect(m_horizontal, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        act([this, value] {
            m_controller.controls().horizontal = storedNumber(value);
            m_controller.horizontalEdit();
        });
    });
    connect(m_vertical, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        act([this, value] {
            m_controller.controls().vertical = storedNumber(value);
            m_controller.verticalEdit();
        });
    });
    form->addRow(c.horizontalTitle, m_horizontal);
    form->addRow(c.verticalTitle, m_vertical);
    // Without a scale reading m_scale and m_scaleCheck stay null; refresh() and the OK handler
    // test for that.
    if (c.hasScale) {
        m_scaleCheck = new QCheckBox(c.scaleTitle, this);
        m_scale = new QDoubleSpinBox(this);
        m_scale->setAccessibleName(AccessibleNaming::readableText(c.scaleTitle));
        m_scale->setRange(-1000.0, 1000.0);
        m_scale->setDecimals(2);
        m_scale->setSingleStep(0.5);
        m_scale->setKeyboardTracking(false);
        connect(m_scaleCheck, &QCheckBox::toggled, this, [this](bool on) {
            act([this, on] {
                m_controller.controls().scaleChecked = on;
                m_controller.scaleCheck();
            });
        });
        connect(m_scale, &QDoubleSpinBox::valueChanged, this, [this](double value) {
            act([this, value] {
                m_controller.controls().scale = storedNumber(value);
                m_controller.scaleEdit();
            });
        });
        form->addRow(m_scaleCheck, m_scale);
        auto *description = new QLabel(c.scaleDescription, this);
        description->setWordWrap(true);
        form->addRow(description);
    }
    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(Strings::vm(QStringLiteral("Print")), this);
    m_cancel = new QPushButton(Strings::vm(QStringLiteral("Cancel")), this);
    m_ok = new QPushButton(Strings::vm(QStringLiteral("OK")), this);
    m_ok->setDefault(true);
    connect(m_print, &QPushButton::clicked, this,
            [this] { act([this] { m_controller.printSheet(); }); });
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { act([this] { m_controller.btnCancel(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // A field being typed in commits its text first.
        m_horizontal->interpretText();
        m_vertical->interpretText();
        if (m_scale) {
            m_scale->interpretText();
        }
        // The interpretText() calls have by now run the edit action of a field whose number
        // changed, so btnOK() works with the values as typed. If one of those actions ended the
        // dialog, act() does nothing here.
        act([this] { m_controller.btnOK(); });
    });
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    outer->addLayout(buttons);
    setWindowTitle(Strings::vm(QStringLiteral("Calibrate Printer")));
    refresh();
}

// Signals are blocked while the values are set. Otherwise setValue() or setChecked() would start
// act(), which calls refresh() again and reports a change that the user did not make.
void CalibrationDialog::refresh()
{
    const CalibrationControls &c = m_controller.controls();
    {
        const QSignalBlocker blocker(m_printer);
        m_printer->setCurrentIndex(c.selectedPrinter);
    }
    // Null stands for a field that this dialog does not have. The values are compared as numbers,
    // so a stored "1.5" matches a field that shows 1.50; text that is not a number reads as 0.
    auto show = [](QDoubleSpinBox *field, const QString &text, bool enabled) {
        if (!field) {
            return;
        }
        const QSignalBlocker blocker(field);
        // The field that holds the value already is left as typed, caret and all.
        if (field->value() != text.toDouble()) {
            field->setValue(text.toDouble());
        }
        field->setEnabled(enabled);
    };
    show(m_horizontal, c.horizontal, c.horizontalEnabled);
    show(m_vertical, c.vertical, c.verticalEnabled);
    show(m_scale, c.scale, c.scaleFieldEnabled);
    if (m_scaleCheck) {
        const QSignalBlocker blocker(m_scaleCheck);
        m_scaleCheck->setChecked(c.scaleChecked);
        m_scaleCheck->setEnabled(c.scaleCheckEnabled);
    }
}

void CalibrationDialog::act(const std::function<void()> &action)
{
    if (m_ended) {
        return;
    }
    action();
    // No return code means that the dialog stays open. m_ended is set before done(), because
    // done() emits signals and may lead to further calls, which must not reach a controller that
    // has finished.
    if (const std::optional<int> code = m_controller.returnCode()) {
        m_ended = true;
        done(*code);
        return;
    }
    refresh();
}

// Escape and the window's close button arrive here. They take the same way as the Cancel button,
// and the base class is not called: the dialog closes through act() once the controller gives a
// code.
void CalibrationDialog::reject()
{
    if (!m_ended) {
        act([this] { m_controller.btnCancel(); });
    }
}

} // namespace lw
