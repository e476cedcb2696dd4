#pragma once
// CCExportAccViewController: the Export dialog (the format pop-up and "Options…") and the
// "Export Options" window of the chosen format. The window stacks the parts the format has
// (ExportOptionsForm::sections), loads the format's stored options into its controls (`reset`)
// and stores the ten option keys on OK (`exportOK`). Both windows are shown through the
// ModalPresenter; the controller owns them and lives as long as the document window.
// The bleed is shown in the user's display unit and kept in points. Main thread only.

#include "ExportOptionsForm.h"

#include <QDialog>

#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QWidget;

namespace lw {

class UserDefaults;

class CCExportAccViewController : public QObject
{
    Q_OBJECT
public:
    using Format = ExportOptionsForm::Format;
    using Section = ExportOptionsForm::Section;

    // `parentWindow` is the document window; the options are read from and stored in
    // `defaults`.
    CCExportAccViewController(QWidget *parentWindow, UserDefaults &defaults,
                              QObject *parent = nullptr);
    ~CCExportAccViewController() override;

    // The Export dialog, its format pop-up preselected with the format chosen last in this run.
    QDialog *exportDialog() const { return m_exportDialog; }
    QComboBox *savePopup() const { return m_savePopup; }
    QPushButton *saveOptions() const { return m_saveOptions; }
    Format selectedFormat() const;
    // Fills the pop-up's choice from the run's last export (CAEnvironment).
    void preselectRecentFormat();
    // Action of the format pop-up: remembers the choice for the next export.
    void savePopUp(int index);

    // Options window --------------------------------------------------------------------------
    QDialog *optionsWindow() const { return m_optionsWindow; }
    // Shows the parts of the selected format, loads its options and presents the window.
    void exportOptions();
    // The parts on show, bottom first (empty before the window was opened).
    QList<Section> shownSections() const { return m_shownSections; }
    QWidget *sectionView(Section section) const;
    // Loads the stored options of the selected format into the controls.
    void reset();
    // The controls' values for the selected format.
    ExportOptionsForm::Values values() const;
    // Stores the options of the selected format and closes the window; false (the window stays)
    // while a field holds a value it cannot take.
    bool exportOK();
    void exportCancel();
    // "Use bleeds" enables the cut marks and the bleed size exactly while it is on.
    void exportBleeds();

    QCheckBox *optionsBleeds() const { return m_optionsBleeds; }
    QCheckBox *optionsMarks() const { return m_optionsMarks; }
    QDoubleSpinBox *optionsSize() const { return m_optionsSize; }
    QSpinBox *resolutionField(Format format) const;
    QSlider *optionsCompressionFactor() const { return m_optionsCompressionFactor; }
    QCheckBox *optionsTIFFUseCompression() const { return m_optionsTIFFUseCompression; }
    QComboBox *colorModelPopUp(Format format) const;
    QCheckBox *convertTextToCurves(Format format) const;
    QPushButton *exportOKButton() const { return m_exportOK; }
    QPushButton *exportCancelButton() const { return m_exportCancel; }

private:
    void buildExportDialog(QWidget *parentWindow);
    void buildOptionsWindow();
    double bleedInPoints() const;
    void setBleedInPoints(double points);

    UserDefaults &m_defaults;
    // Children of the document window, which may go first.
    QPointer<QDialog> m_exportDialog;
    QComboBox *m_savePopup = nullptr;
    QPushButton *m_saveOptions = nullptr;

    QPointer<QDialog> m_optionsWindow;
    QWidget *m_topSubView = nullptr;
    QWidget *m_bottomSubView = nullptr;
    QWidget *m_pdfSubView = nullptr;
    QWidget *m_tiffSubView = nullptr;
    QWidget *m_jpegSubView = nullptr;
    QWidget *m_epsSubView = nullptr;
    QCheckBox *m_optionsBleeds = nullptr;
    QCheckBox *m_optionsMarks = nullptr;
    QDoubleSpinBox *m_optionsSize = nullptr;
    QSpinBox *m_optionsTIFFResolution = nullptr;
    QSpinBox *m_optionsJPEGResolution = nullptr;
    QSpinBox *m_optionsEPSResolution = nullptr;
    QSlider *m_optionsCompressionFactor = nullptr;
    QCheckBox *m_optionsTIFFUseCompression = nullptr;
    QComboBox *m_optionsTIFFColorModel = nullptr;
    QComboBox *m_optionsJPEGColorModel = nullptr;
    QCheckBox *m_optionsPDFConvertTextToCurves = nullptr;
    QCheckBox *m_optionsEPSConvertTextToCurves = nullptr;
    QPushButton *m_exportOK = nullptr;
    QPushButton *m_exportCancel = nullptr;
    QList<Section> m_shownSections;
    cardUnits m_units = cardUnitsPoints;
};

} // namespace lw
