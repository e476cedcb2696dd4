/*
 * Runs the export dialog, where a format is picked, and an options window over it that edits the
 * stored settings of that format. Opening the options shows the format's sections and fills the
 * fields from the defaults; OK checks the typed numbers, gathers the fields and stores them, while
 * Cancel stores nothing. The format pop-up's current row decides which fields are read and written
 * throughout. The bleed is held in points but shown in the user's unit, so reset() must have set
 * the unit before the field is converted back.
 */
#include "CCExportAccViewController.h"

#include "CAEnvironment.h"
#include "LabelBuilder.h"
#include "ModalPresenter.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace lw {

namespace {

// The quality slider moves in tenths of the stored 0-10 factor.
constexpr int kQualitySteps = 10;

QString ccExportAccViewController(const char *text)
{
    return Strings::cc(QString::fromUtf8(text));
}

QString caption(const char *text)
{
    return lableFor(ccExportAccViewController(text), colonLabel);
}

// The item data, 0 or 1, is the color model number in the stored values. Filling and reading go by
// this data and not by the row, so rows could be reordered without changing what is stored.
QComboBox *makeColorModelPopUp(QWidget *parent)
{
    auto *popUp = new QComboBox(parent);
    popUp->addItem(ccExportAccViewController("RGB"), 0);
    popUp->addItem(ccExportAccViewController("CMYK"), 1);
    return popUp;
}

QSpinBox *resolutionSpin(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(ExportOptionsForm::kMinimumResolution, ExportOptionsForm::kMaximumResolution);
    return spin;
}

// findData gives -1 for a number no item carries, and the first item is taken then: a stored 7
// selects RGB instead of leaving the pop-up blank.
void selectTag(QComboBox *popUp, int tag)
{
    const int index = popUp->findData(tag);
    popUp->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

CCExportAccViewController::CCExportAccViewController(QWidget *parentWindow, UserDefaults &defaults,
                                                     QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    // Must come first: the options window takes the export dialog as its parent.
    buildExportDialog(parentWindow);
    buildOptionsWindow();
}

CCExportAccViewController::~CCExportAccViewController()
{
    // Deleted before its parent, since deleting the export dialog would delete the options window
    // with it.
    delete m_optionsWindow;
    delete m_exportDialog;
}

void CCExportAccViewController::buildExportDialog(QWidget *parentWindow)
{
    m_exportDialog = new QDialog(parentWindow);
    m_exportDialog->setObjectName(QStringLiteral("exportAccessoryView"));
    m_exportDialog->setWindowTitle(ccExportAccViewController("Export"));
    m_savePopup = new QComboBox(m_exportDialog);
    // The rows follow formats(), and selectedFormat() turns a row back into a format through
    // formatAt(); both must keep the same order.
    for (const Format format : ExportOptionsForm::formats()) {
        m_savePopup->addItem(ExportOptionsForm::title(format), int(format));
    }
    m_saveOptions = new QPushButton(lableFor(ccExportAccViewController("Options"), ellipsisLabel), m_exportDialog);
    auto *cancel = new QPushButton(ccExportAccViewController("Cancel"), m_exportDialog);
    auto *ok = new QPushButton(ccExportAccViewController("Export"), m_exportDialog);
    ok->setObjectName(QStringLiteral("exportButton"));
    ok->setDefault(true);
    // Return exports (and OK closes the options) whichever button has the focus.
    m_saveOptions->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto *formatLine = new QHBoxLayout;
    formatLine->addWidget(new QLabel(caption("Format"), m_exportDialog));
    formatLine->addWidget(m_savePopup, 1);
    formatLine->addWidget(m_saveOptions);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(m_exportDialog);
    layout->addLayout(formatLine);
    layout->addLayout(buttons);

    // activated comes from a choice by the user, not from setCurrentIndex. Preselecting a row
    // therefore does not rewrite the remembered format, and savePopUp() can set the row without
    // calling itself.
    connect(m_savePopup, &QComboBox::activated, this, &CCExportAccViewController::savePopUp);
    connect(m_saveOptions, &QPushButton::clicked, this, &CCExportAccViewController::exportOptions);
    connect(cancel, &QPushButton::clicked, m_exportDialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, m_exportDialog, &QDialog::accept);
    preselectRecentFormat();
}

void CCExportAccViewController::buildOptionsWindow()
{
    m_optionsWindow = new QDialog(m_exportDialog);
    m_optionsWindow->setObjectName(QStringLiteral("exportOptionsWindow"));
    m_optionsWindow->setWindowTitle(ccExportAccViewController("Export Options"));

    // Shown for every format: the bleed and the cut marks.
    m_topSubView = new QWidget(m_optionsWindow);
    m_optionsBleeds = new QCheckBox(ccExportAccViewController("Use bleeds"), m_topSubView);
    m_optionsSize = new QDoubleSpinBox(m_topSubView);
    m_optionsMarks = new QCheckBox(ccExportAccViewController("Include cut marks"), m_topSubView);
    auto *top = new QFormLayout(m_topSubView);
    top->addRow(m_optionsBleeds);
    top->addRow(caption("Bleed Size"), m_optionsSize);
    top->addRow(m_optionsMarks);
    // toggled also fires when reset() changes the box in code, so the dependent fields follow both
    // ways.
    connect(m_optionsBleeds, &QCheckBox::toggled, this, &CCExportAccViewController::exportBleeds);

    m_pdfSubView = new QWidget(m_optionsWindow);
    m_optionsPDFConvertTextToCurves = new QCheckBox(ccExportAccViewController("Convert text to curves"), m_pdfSubView);
    (new QFormLayout(m_pdfSubView))->addRow(m_optionsPDFConvertTextToCurves);

    m_tiffSubView = new QWidget(m_optionsWindow);
    m_optionsTIFFResolution = resolutionSpin(m_tiffSubView);
    // Made in the order shown, which is the order Tab follows.
    m_optionsTIFFColorModel = makeColorModelPopUp(m_tiffSubView);
    m_optionsTIFFUseCompression = new QCheckBox(ccExportAccViewController("Use LZW compression"), m_tiffSubView);
    auto *tiff = new QFormLayout(m_tiffSubView);
    tiff->addRow(caption("TIFF resolution (dpi)"), m_optionsTIFFResolution);
    tiff->addRow(caption("Color Model"), m_optionsTIFFColorModel);
    tiff->addRow(m_optionsTIFFUseCompression);

    m_jpegSubView = new QWidget(m_optionsWindow);
    m_optionsJPEGResolution = resolutionSpin(m_jpegSubView);
    m_optionsCompressionFactor = new QSlider(Qt::Horizontal, m_jpegSubView);
    // Whole slider steps stand for tenths: a maximum factor of 10 gives the range 0 to 100.
    m_optionsCompressionFactor->setRange(0, int(ExportOptionsForm::kMaximumCompressionFactor) *
                                                kQualitySteps);
    m_optionsJPEGColorModel = makeColorModelPopUp(m_jpegSubView);
    // The stretches between the labels put Low and High under the ends of the slider and Medium
    // between them.
    auto *ends = new QHBoxLayout;
    ends->addWidget(new QLabel(ccExportAccViewController("Low"), m_jpegSubView));
    ends->addStretch(1);
    ends->addWidget(new QLabel(ccExportAccViewController("Medium"), m_jpegSubView));
    ends->addStretch(1);
    ends->addWidget(new QLabel(ccExportAccViewController("High"), m_jpegSubView));
    auto *quality = new QVBoxLayout;
    quality->addWidget(m_optionsCompressionFactor);
    quality->addLayout(ends);
    auto *jpeg = new QFormLayout(m_jpegSubView);
    jpeg->addRow(caption("JPEG resolution (dpi)"), m_optionsJPEGResolution);
    jpeg->addRow(caption("Quality"), quality);
    jpeg->addRow(caption("Color Model"), m_optionsJPEGColorModel);

    m_epsSubView = new QWidget(m_optionsWindow);
    m_optionsEPSResolution = resolutionSpin(m_epsSubView);
    m_optionsEPSConvertTextToCurves = new QCheckBox(ccExportAccViewController("Convert text to curves"), m_epsSubView);
    auto *eps = new QFormLayout(m_epsSubView);
    eps->addRow(caption("EPS resolution (dpi)"), m_optionsEPSResolution);
    eps->addRow(m_optionsEPSConvertTextToCurves);

    m_bottomSubView = new QWidget(m_optionsWindow);
    m_exportCancel = new QPushButton(ccExportAccViewController("Cancel"), m_bottomSubView);
    m_exportOK = new QPushButton(ccExportAccViewController("OK"), m_bottomSubView);
    m_exportOK->setDefault(true);
    m_exportCancel->setAutoDefault(false);
    auto *bottom = new QHBoxLayout(m_bottomSubView);
    bottom->addStretch(1);
    bottom->addWidget(m_exportCancel);
    bottom->addWidget(m_exportOK);
    connect(m_exportOK, &QPushButton::clicked, this, &CCExportAccViewController::exportOK);
    connect(m_exportCancel, &QPushButton::clicked, this, &CCExportAccViewController::exportCancel);

    // Top of the window first; which parts show is decided per format.
    auto *layout = new QVBoxLayout(m_optionsWindow);
    // Ties the window to the layout's size hint: it shrinks and grows with the visible sections
    // and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // All parts start hidden; exportOptions() shows those of the chosen format before the window
    // opens.
    for (QWidget *view : {m_topSubView, m_pdfSubView, m_tiffSubView, m_jpegSubView, m_epsSubView,
                          m_bottomSubView}) {
        layout->addWidget(view);
        view->hide();
    }
}

// The switch names each section and has no default, so a compiler that warns about unhandled
// enumerators points here when one is added. Callers use the result without a null test.
QWidget *CCExportAccViewController::sectionView(Section section) const
{
    switch (section) {
    case Section::Bottom:
        return m_bottomSubView;
    case Section::Pdf:
        return m_pdfSubView;
    case Section::Tiff:
        return m_tiffSubView;
    case Section::Jpeg:
        return m_jpegSubView;
    case Section::Eps:
        return m_epsSubView;
    case Section::Top:
        return m_topSubView;
    }
    return nullptr;
}

// PDF has no resolution field and gives null, so callers test the result before using it.
QSpinBox *CCExportAccViewController::resolutionField(Format format) const
{
    switch (format) {
    case Format::TIFF:
        return m_optionsTIFFResolution;
    case Format::JPEG:
        return m_optionsJPEGResolution;
    case Format::EPS:
        return m_optionsEPSResolution;
    case Format::PDF:
        break;
    }
    return nullptr;
}

// Null for PDF and EPS, which have no color model pop-up.
QComboBox *CCExportAccViewController::colorModelPopUp(Format format) const
{
    return format == Format::TIFF   ? m_optionsTIFFColorModel
           : format == Format::JPEG ? m_optionsJPEGColorModel
                                    : nullptr;
}

// Null for TIFF and JPEG. PDF and EPS have a box of their own each, so the format decides which
// one is filled and read.
QCheckBox *CCExportAccViewController::convertTextToCurves(Format format) const
{
    return format == Format::PDF   ? m_optionsPDFConvertTextToCurves
           : format == Format::EPS ? m_optionsEPSConvertTextToCurves
                                   : nullptr;
}

ExportOptionsForm::Format CCExportAccViewController::selectedFormat() const
{
    return ExportOptionsForm::formatAt(m_savePopup->currentIndex());
}

// The remembered number is a row, not a format value. One outside the present rows, such as -1 or
// the count itself, falls back to the first row.
void CCExportAccViewController::preselectRecentFormat()
{
    const int index = CAEnvironment::recentExportSaveType();
    m_savePopup->setCurrentIndex(index >= 0 && index < m_savePopup->count() ? index : 0);
    m_saveOptions->setEnabled(true);
}

// Called by the signal, the row is already current and setting it again changes nothing; the call
// matters when the method is used directly. An index outside the rows is neither selected nor
// remembered.
void CCExportAccViewController::savePopUp(int index)
{
    m_saveOptions->setEnabled(true);
    if (index >= 0 && index < m_savePopup->count()) {
        m_savePopup->setCurrentIndex(index);
        CAEnvironment::setRecentExportSaveType(index);
    }
}

void CCExportAccViewController::exportOptions()
{
    m_shownSections = ExportOptionsForm::sections(selectedFormat());
    // Goes through all sections, not just the wanted ones, so those of the previously chosen
    // format disappear.
    for (const Section section : {Section::Bottom, Section::Pdf, Section::Tiff, Section::Jpeg,
                                  Section::Eps, Section::Top}) {
        sectionView(section)->setVisible(m_shownSections.contains(section));
    }
    // Fills the fields each time the window opens, which also drops edits left from a cancelled
    // visit.
    reset();
    // Follows the visibility changes and the new suffix and decimals, all of which affect the size
    // needed.
    m_optionsWindow->adjustSize();
    ModalPresenter::current().presentSheet(m_optionsWindow, {});
}

double CCExportAccViewController::bleedInPoints() const
{
    const double perPoint = convertDotToMeasurementUnits(m_units);
    return perPoint > 0.0 ? m_optionsSize->value() / perPoint : m_optionsSize->value();
}

// The spin box clamps to its range and rounds to its decimals, so both must be set before this
// call. With a factor of 1/72 and 3 decimals, 9 points show as 0.125 and come back exact, while 10
// points show as 0.139 and come back as 10.008.
void CCExportAccViewController::setBleedInPoints(double points)
{
    m_optionsSize->setValue(points * convertDotToMeasurementUnits(m_units));
}

// Loads the stored options of the selected format into the fields. Fields the format lacks are
// skipped through the null results of the lookup methods.
void CCExportAccViewController::reset()
{
    const Format format = selectedFormat();
    const ExportOptionsForm::Values values =
        ExportOptionsForm::load(format, ExportOptionsForm::storedOptions(m_defaults, format));

    // The bleed in the display unit, 0 to 72 points, stepping by the unit's step.
    m_units = MeasurementUnits::measurementUnits();
    const double perPoint = convertDotToMeasurementUnits(m_units);
    const QString unitName = nameOfMeasurementUnit(m_units, true);
    // Set before the range, because the spin box rounds its limits to the decimals in force. The
    // finer count goes to the larger unit: one step of the last digit is 0.001 inch or 0.01
    // centimeter.
    m_optionsSize->setDecimals(m_units == cardUnitsInches        ? 3
                               : m_units == cardUnitsCentimeters ? 2
                                                                 : 1);
    // With a maximum of 72 points and a factor of 1/72 the upper limit becomes 1.
    m_optionsSize->setRange(0.0, ExportOptionsForm::kMaximumBleed * perPoint);
    m_optionsSize->setSingleStep(ExportOptionsForm::bleedIncrement(m_units) * perPoint);
    m_optionsSize->setSuffix(unitName.isEmpty() ? QString()
                                                : QLatin1Char(' ') + Strings::cc(unitName));
    // Comes after the decimals and the range, which would otherwise round or clamp the value by
    // the settings of the last unit.
    setBleedInPoints(values.bleedsSize);

    m_optionsBleeds->setChecked(values.useBleeds);
    m_optionsMarks->setChecked(values.printCutMarks);
    m_optionsTIFFUseCompression->setChecked(values.useTIFFCompression);
    if (QCheckBox *curves = convertTextToCurves(format)) {
        curves->setChecked(values.convertTextToCurves);
    }
    if (QComboBox *model = colorModelPopUp(format)) {
        selectTag(model, values.colorModel);
    }
    if (QSpinBox *resolution = resolutionField(format)) {
        resolution->setValue(values.resolution);
    }
    // Rounded to the nearest step, not cut off: a stored 7.25 becomes 72.5, then step 73, and is
    // read back as 7.3.
    m_optionsCompressionFactor->setValue(
        int(std::lround(values.compressionFactor * kQualitySteps)));
    // setChecked sends no signal when the state stays the same, so the dependent fields are set
    // here in either case.
    exportBleeds();
}

// The counterpart of reset(): collects the fields into the form's values. What the format has no
// field for keeps the default of a fresh Values object, except the TIFF compression, which is read
// for all formats.
ExportOptionsForm::Values CCExportAccViewController::values() const
{
    const Format format = selectedFormat();
    ExportOptionsForm::Values values;
    values.bleedsSize = bleedInPoints();
    values.useBleeds = m_optionsBleeds->isChecked();
    values.printCutMarks = m_optionsMarks->isChecked();
    values.useTIFFCompression = m_optionsTIFFUseCompression->isChecked();
    if (QSpinBox *resolution = resolutionField(format)) {
        values.resolution = resolution->value();
    }
    // The cast keeps the fraction: step 75 gives 7.5, where integer division would give 7. Formats
    // without a quality setting store 0 instead of whatever the slider holds.
    values.compressionFactor = ExportOptionsForm::hasQuality(format)
                                   ? double(m_optionsCompressionFactor->value()) / kQualitySteps
                                   : 0.0;
    if (QComboBox *model = colorModelPopUp(format)) {
        values.colorModel = model->currentData().toInt();
    }
    if (QCheckBox *curves = convertTextToCurves(format)) {
        values.convertTextToCurves = curves->isChecked();
    }
    return values;
}

// Checks the bleed and then the resolution. The first text that is not acceptable stops
// everything: an alert names the allowed range, the window stays open, nothing is stored and the
// result is false. Otherwise the values are stored, the window closes and the result is true.
bool CCExportAccViewController::exportOK()
{
    // A field still being typed in takes its text first; text it cannot take keeps the window.
    for (QAbstractSpinBox *field :
         {static_cast<QAbstractSpinBox *>(m_optionsSize),
          static_cast<QAbstractSpinBox *>(resolutionField(selectedFormat()))}) {
        // The second entry is null for PDF, which has no resolution field.
        if (!field) {
            continue;
        }
        // validate() takes both arguments by reference and may change them, so it works on copies
        // and the field keeps what was typed. The text includes the suffix.
        QString text = field->text();
        int position = 0;
        // Intermediate is refused as well: that is text which could become valid with more typing,
        // such as an empty field or a number still below the minimum.
        if (field->validate(text, position) != QValidator::Acceptable) {
            // Said, not only kept: the window stays with the field to correct.
            field->setFocus();
            QString low, high, unit;
            // The common base class knows no limits or suffix; those belong to the whole-number
            // and decimal classes, hence the two casts.
            if (const auto *whole = qobject_cast<const QSpinBox *>(field)) {
                low = QString::number(whole->minimum());
                high = QString::number(whole->maximum());
                unit = whole->suffix();
            } else if (const auto *real = qobject_cast<const QDoubleSpinBox *>(field)) {
                // Written with the field's own decimals and the default locale's separator, so the
                // limits read like a value in the field.
                low = QLocale().toString(real->minimum(), 'f', real->decimals());
                high = QLocale().toString(real->maximum(), 'f', real->decimals());
                unit = real->suffix();
            }
            AlertRequest alert;
            alert.style = AlertRequest::Style::Warning;
            alert.message = ccExportAccViewController("\"%1\" cannot be used.")
                                .arg(text.trimmed());
            alert.informativeText =
                ccExportAccViewController("Type a value from %1 to %2.").arg(low + unit, high + unit);
            ModalPresenter::current().presentAlert(m_optionsWindow, alert, {});
            return false;
        }
        // Turns the typed text into the field's value, which values() reads below. If the second
        // field is refused, the first has been taken over in the window but not stored.
        field->interpretText();
    }
    // Stored under the same format the fields were read for, before the window closes.
    ExportOptionsForm::storeOptions(m_defaults, selectedFormat(), values());
    m_optionsWindow->accept();
    return true;
}

// The edited fields stay as they are in the hidden window; the next opening overwrites them from
// the stored options.
void CCExportAccViewController::exportCancel()
{
    m_optionsWindow->reject();
}

// Without bleeds the cut marks and the size cannot be edited, but their contents stay. values()
// reads them regardless, so a size of 9 points is still stored with bleeds off and is there when
// they are turned on again.
void CCExportAccViewController::exportBleeds()
{
    const bool on = m_optionsBleeds->isChecked();
    m_optionsMarks->setEnabled(on);
    m_optionsSize->setEnabled(on);
}

} // namespace lw
