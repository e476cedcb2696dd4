/*
 * Keeps the dialog's texts in m_controls and mirrors them into m_dict, a dictionary with one entry
 * per printer name. After construction awakeFromNib fills the texts and selects a printer, and
 * selectPrinter loads that printer's entry into the fields. An edit passes through acceptNumber,
 * and setPrinterValues then writes the fields back to the entry. The user defaults change in btnOK
 * alone; the other two buttons just set the return code.
 */
#include "CACalibrationController.h"

#include "CADocument.h"
#include "CAPrintingView.h"
#include "CFTADocument.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <cmath>

namespace lw {

const QString CACalibrationController::kCalibrationKey = QStringLiteral("FTCalibration");

namespace {

QString withColon(const QString &key)
{
    return Strings::vm(key) + QLatin1Char(':');
}

// Offsets may be stored as text or as a number; text is returned as it is, the number 2.5 becomes
// "2.5", and a missing value or another type reads "0".
QString storedText(const PropertyList &entry, const QString &key)
{
    const PropertyList value = entry.value(key);
    if (value.type() == PropertyList::Type::String) {
        return value.toString();
    }
    if (value.type() == PropertyList::Type::Integer || value.type() == PropertyList::Type::Real) {
        return QString::number(value.toReal());
    }
    return QStringLiteral("0");
}

} // namespace

CACalibrationController::CACalibrationController(CADocument &document, CAPrintInfo &printInfo,
                                                 const QStringList &printers,
                                                 UserDefaults *defaults)
    : m_document(document), m_printInfo(printInfo), m_defaults(defaults)
{
    const CFTADocument *app = document.appDocument();
    m_nibName = app && app->isLabelRoll() ? QStringLiteral("CalibrationLabelRoll")
                                          : QStringLiteral("Calibration");
    m_dict = this->defaults().dictionary(kCalibrationKey);
    // With no usable stored value, editing starts from an empty dictionary that entries can be
    // inserted into.
    if (!m_dict.isDictionary()) {
        m_dict = PropertyList::dictionary();
    }
    m_controls.printers = printers;
    // The roll dialog also leaves out the fourth step, which awakeFromNib ties to this flag.
    m_controls.hasScale = m_nibName == QLatin1String("Calibration");
}

UserDefaults &CACalibrationController::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::shared();
}

void CACalibrationController::awakeFromNib()
{
    CalibrationControls &c = m_controls;
    c.stepTitles = {Strings::vm(QStringLiteral("Step 1")), Strings::vm(QStringLiteral("Step 2")),
                    Strings::vm(QStringLiteral("Step 3"))};
    if (c.hasScale) {
        c.stepTitles << Strings::vm(QStringLiteral("Step 4"));
        c.scaleTitle = withColon(QStringLiteral("Scale"));
        c.scaleDescription = withColon(QStringLiteral("CALIBRATION_SCALE_DESCRIPTION"));
        c.horizontalTitle = withColon(QStringLiteral("Horizontal"));
        c.verticalTitle = withColon(QStringLiteral("Vertical"));
        c.stepDescriptions = {
            withColon(QStringLiteral("Select a printer")),
            Strings::vm(QStringLiteral("Insert a sheet of label paper in the printer")),
            withColon(QStringLiteral("Print a calibration sheet")),
            withColon(QStringLiteral("CALIBRATION_STEP4_DESCRIPTION"))};
    } else {
        c.horizontalTitle = withColon(QStringLiteral("Horizontal (X)"));
        c.verticalTitle = withColon(QStringLiteral("Vertical (Y)"));
        c.stepDescriptions = {
            withColon(QStringLiteral("Select a printer")),
            withColon(QStringLiteral("Print a calibration sheet")),
            Strings::vm(QStringLiteral("CALIBRATION_LABEL_ROLL_STEP3_DESCRIPTION"))};
    }
    // indexOf gives -1 for a printer that is not offered, and the first one is taken instead. With
    // an empty list the index stays -1, which selectPrinter and setPrinterValues both take as no
    // printer.
    c.selectedPrinter = int(c.printers.indexOf(m_printInfo.printerName));
    if (c.selectedPrinter < 0 && !c.printers.isEmpty()) {
        c.selectedPrinter = 0;
    }
    selectPrinter();
}

void CACalibrationController::selectPrinter()
{
    CalibrationControls &c = m_controls;
    const QString name = c.selectedPrinter >= 0 && c.selectedPrinter < c.printers.size()
                             ? c.printers[c.selectedPrinter]
                             : QString();
    const PropertyList entry = name.isEmpty() ? PropertyList() : m_dict.value(name);
    c.horizontal = storedText(entry, CAPrintingView::kCalibrationHorizontal);
    c.vertical = storedText(entry, CAPrintingView::kCalibrationVertical);
    c.scale = storedText(entry, CAPrintingView::kCalibrationScale);
    if (c.scale.isEmpty()) {
        c.scale = QStringLiteral("0");
    }
    // The loaded texts count as accepted, so a refused first edit brings back this printer's value
    // and not the previous printer's.
    m_lastHorizontal = c.horizontal;
    m_lastVertical = c.vertical;
    m_lastScale = c.scale;
    c.horizontalEnabled = m_document.hasCalHorizontal();
    c.verticalEnabled = m_document.hasCalVertical();
    if (c.hasScale) {
        // The tick and the three texts must be loaded before scaleCheck(), because it writes them
        // all back under the new printer's name. Called earlier, it would store the previous
        // printer's values there.
        c.scaleChecked = entry.value(CAPrintingView::kCalibrationScaleEnabled).toBool();
        c.scaleCheckEnabled = m_document.hasCalScale();
        scaleCheck();
        // scaleCheck() enables the field by the tick alone, so a document without scale
        // calibration has to switch it off afterwards.
        if (!c.scaleCheckEnabled) {
            c.scaleFieldEnabled = false;
        }
    }
    if (!name.isEmpty()) {
        m_printInfo.printerName = name;
    }
}

bool CACalibrationController::acceptNumber(QString &field, QString &last)
{
    bool ok = false;
    const double value = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        field = last;
        return false;
    }
    field = field.trimmed();
    last = field;
    setPrinterValues();
    return true;
}

bool CACalibrationController::horizontalEdit()
{
    return acceptNumber(m_controls.horizontal, m_lastHorizontal);
}

bool CACalibrationController::verticalEdit()
{
    return acceptNumber(m_controls.vertical, m_lastVertical);
}

bool CACalibrationController::scaleEdit()
{
    return acceptNumber(m_controls.scale, m_lastScale);
}

void CACalibrationController::scaleCheck()
{
    m_controls.scaleFieldEnabled = m_controls.scaleChecked;
    setPrinterValues();
}

void CACalibrationController::setPrinterValues()
{
    const CalibrationControls &c = m_controls;
    if (c.selectedPrinter < 0 || c.selectedPrinter >= c.printers.size()) {
        return;
    }
    // The entry is built anew and replaces the printer's old one whole, so a key other than these
    // four is dropped.
    PropertyList entry = PropertyList::dictionary();
    entry.insert(CAPrintingView::kCalibrationHorizontal, PropertyList::string(c.horizontal));
    entry.insert(CAPrintingView::kCalibrationVertical, PropertyList::string(c.vertical));
    entry.insert(CAPrintingView::kCalibrationScale, PropertyList::string(c.scale));
    entry.insert(CAPrintingView::kCalibrationScaleEnabled, PropertyList::boolean(c.scaleChecked));
    m_dict.insert(c.printers[c.selectedPrinter], entry);
}

void CACalibrationController::btnOK()
{
    // m_dict holds the edits of all printers visited in the dialog, so they are stored together,
    // whichever is selected now.
    defaults().setObject(kCalibrationKey, m_dict);
    defaults().save();
    m_returnCode = kReturnOK;
}

void CACalibrationController::btnCancel()
{
    m_returnCode = kReturnCancel;
}

void CACalibrationController::printSheet()
{
    m_returnCode = kReturnPrint;
}

} // namespace lw
