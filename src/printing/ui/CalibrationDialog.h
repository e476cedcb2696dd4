#pragma once
// CalibrationDialog: the printer calibration dialog over its controller
// (CACalibrationController): the printer, the steps to follow, the horizontal and vertical
// offsets in millimetres, the scale reading of sheets of more than two rows, and OK, Cancel and
// Print. It ends (QDialog::done) with the controller's code: 0 OK (stored), 1 cancel, 2 print
// the calibration page. The controller must outlive the dialog. Main thread only.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace lw {

class CACalibrationController;

class CalibrationDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrationDialog(CACalibrationController &controller, QWidget *parent = nullptr);

    void refresh();
    QComboBox *printerPopUp() const { return m_printer; }
    QDoubleSpinBox *horizontalField() const { return m_horizontal; }
    QDoubleSpinBox *verticalField() const { return m_vertical; }
    QDoubleSpinBox *scaleField() const { return m_scale; }
    QCheckBox *scaleCheck() const { return m_scaleCheck; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    void act(const std::function<void()> &action);

    CACalibrationController &m_controller;
    QComboBox *m_printer = nullptr;
    QDoubleSpinBox *m_horizontal = nullptr;
    QDoubleSpinBox *m_vertical = nullptr;
    QDoubleSpinBox *m_scale = nullptr;
    QCheckBox *m_scaleCheck = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_ended = false;
};

} // namespace lw
