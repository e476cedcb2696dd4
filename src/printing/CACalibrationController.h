#pragma once
// CACalibrationController: the logic of the printer calibration dialog, apart from its widgets.
// The user picks a printer, prints a calibration page, reads the offsets from it and types a
// horizontal and a vertical offset (millimetres) and, for sheets of more than two rows, a scale
// reading. The values of every printer are edited in a private copy of "FTCalibration"; OK
// stores the copy, Cancel drops it, Print ends the dialog with 2 so that the road prints the
// calibration page and shows the dialog again with the values edited so far.
//
// A typed value that is not a finite number is refused (the field keeps its last value), so
// the print views never read text they cannot use. Main thread only.

#include "CAPrintInfo.h"
#include "PropertyList.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

class CADocument;
class UserDefaults;

struct CalibrationControls {
    QStringList printers;
    int selectedPrinter = -1;
    QString horizontal = QStringLiteral("0");
    QString vertical = QStringLiteral("0");
    QString scale = QStringLiteral("0");
    bool scaleChecked = false;
    bool hasScale = true; // the roll dialog has no scale controls
    bool scaleCheckEnabled = false;
    bool scaleFieldEnabled = false;
    bool horizontalEnabled = true;
    bool verticalEnabled = true;
    // Texts of the dialog.
    QString horizontalTitle;
    QString verticalTitle;
    QString scaleTitle;
    QString scaleDescription;
    QStringList stepTitles;
    QStringList stepDescriptions;
};

class CACalibrationController
{
public:
    static constexpr int kReturnOK = 0;
    static constexpr int kReturnCancel = 1;
    static constexpr int kReturnPrint = 2;
    static const QString kCalibrationKey; // "FTCalibration"

    // `printers`: the names offered; `defaults` null: the shared defaults.
    CACalibrationController(CADocument &document, CAPrintInfo &printInfo,
                            const QStringList &printers, UserDefaults *defaults = nullptr);

    // "CalibrationLabelRoll" for a label roll, else "Calibration".
    QString nibName() const { return m_nibName; }
    CADocument &document() const { return m_document; }
    CalibrationControls &controls() { return m_controls; }
    const CalibrationControls &controls() const { return m_controls; }
    // The calibration of every printer being edited.
    const PropertyList &settings() const { return m_dict; }

    // Texts, printers, the print info's printer selected.
    void awakeFromNib();
    void selectPrinter();
    // A field changed (its text in controls()); false when the text is refused.
    bool horizontalEdit();
    bool verticalEdit();
    bool scaleEdit();
    void scaleCheck();
    void setPrinterValues();

    void btnOK();
    void btnCancel();
    void printSheet();
    std::optional<int> returnCode() const { return m_returnCode; }
    // Shown again after the calibration page printed.
    void reopen() { m_returnCode.reset(); }

private:
    UserDefaults &defaults() const;
    bool acceptNumber(QString &field, QString &last);

    CADocument &m_document;
    CAPrintInfo &m_printInfo;
    UserDefaults *m_defaults;
    QString m_nibName;
    PropertyList m_dict;
    CalibrationControls m_controls;
    // The last accepted texts, given back to a field whose text is refused.
    QString m_lastHorizontal = QStringLiteral("0");
    QString m_lastVertical = QStringLiteral("0");
    QString m_lastScale = QStringLiteral("0");
    std::optional<int> m_returnCode;
};

} // namespace lw
