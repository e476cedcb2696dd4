#pragma once
// PrintSheetWindow: the print sheet's window over its controller (CAPrintViewController):
// the live preview pane with its zoom slider and page field, the piece and start fields, the
// marks and address filters, the person source, print list and contact table, the printer,
// the envelope and roll-printer settings of those variants (a roll printer's quality on its
// "General" tab, the Twin Turbo's label source on its own), and Next / Cancel. Controls the
// variant lacks are not made. Every change goes to the controller's action; the window then
// shows the controller's state again and the preview follows. The window ends (QDialog::done)
// with the controller's return code: 0 cancel, 1 print, 4 edit the person list.
//
// The controller must outlive the window. Main thread only.

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace lw {

class CAPrintViewController;
class CAScrollView;

class PrintSheetWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PrintSheetWindow(CAPrintViewController &controller, QWidget *parent = nullptr);

    CAPrintViewController &controller() const { return m_controller; }
    CAScrollView *previewPane() const { return m_pane; }
    // Shows the controller's state in the controls (signals blocked) and redraws the preview.
    void refresh();

    // The controls, for tests and the window's own wiring; null where the variant has none.
    QSpinBox *copiesField() const { return m_copies; }
    QSpinBox *startField() const { return m_start; }
    QSpinBox *pageField() const { return m_page; }
    QLabel *pageCountLabel() const { return m_pageCount; }
    QCheckBox *cutLinesCheck() const { return m_cutLines; }
    QCheckBox *trayCheck() const { return m_tray; }
    QComboBox *sidePopUp() const { return m_side; }
    QPushButton *rotateRightButton() const { return m_rotateRight; }
    QComboBox *personListPopUp() const { return m_personList; }
    QComboBox *printerPopUp() const { return m_printer; }
    QRadioButton *mergePrintingRadio() const { return m_merge; }
    QRadioButton *onePersonRadio() const { return m_onePerson; }
    QListWidget *personTable() const { return m_personTable; }
    QSlider *zoomSlider() const { return m_zoom; }
    QComboBox *rollSourcePopUp() const { return m_rollSource; }
    QComboBox *rollQualityPopUp() const { return m_rollQuality; }
    // "General" (0) and "Twin Turbo" (1) of a roll printer; null on other sheets.
    QTabWidget *printerSettingsTabs() const { return m_settingsTabs; }
    QPushButton *printButton() const { return m_printButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    // Runs a controller action and shows the result; ends the window when the sheet ended.
    void act(const std::function<void()> &action);
    void build();

    CAPrintViewController &m_controller;
    CAScrollView *m_pane = nullptr;
    QSlider *m_zoom = nullptr;
    QSpinBox *m_copies = nullptr;
    QPushButton *m_fill = nullptr;
    QSpinBox *m_start = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCount = nullptr;
    QLabel *m_pieceCaption = nullptr;
    QLabel *m_startCaption = nullptr;
    QLabel *m_peopleText = nullptr;
    QLabel *m_layoutText = nullptr;
    QCheckBox *m_cutLines = nullptr;
    QCheckBox *m_dotMarks = nullptr;
    QCheckBox *m_suppressCountry = nullptr;
    QCheckBox *m_hideCommas = nullptr;
    QCheckBox *m_fitAddress = nullptr;
    QCheckBox *m_tray = nullptr;
    QLabel *m_trayNote = nullptr; // what the tray check box's "*" stands for
    QComboBox *m_side = nullptr;
    QLabel *m_sideCaption = nullptr;
    QComboBox *m_alignment = nullptr;
    QComboBox *m_paperFeed = nullptr;
    QPushButton *m_rotateLeft = nullptr;
    QPushButton *m_rotateRight = nullptr;
    QRadioButton *m_onePerson = nullptr;
    QRadioButton *m_merge = nullptr;
    QComboBox *m_personList = nullptr;
    QListWidget *m_personTable = nullptr;
    QComboBox *m_printer = nullptr;
    QComboBox *m_rollSource = nullptr;
    QComboBox *m_rollQuality = nullptr;
    QTabWidget *m_settingsTabs = nullptr;
    int m_shownSettingsTab = -1;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_activated = false;
    bool m_ended = false;
};

} // namespace lw
