#pragma once
// CAPreferencesWindow: the preferences window, one per process: a toolbar of three panes
// (General, Address Panel, Printing) over a stack of their pages. Each control writes through
// the shared CAPreferencesController at once; the window is titled with the pane on show and
// fitted to it. The Intelligent Mail values are shown read-only and edited in
// CAOneCodeSettingsSheet. Main thread only.

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QVBoxLayout;

namespace lw {

class CAPreferencesController;
class CAOneCodeSettingsSheet;

class CAPreferencesWindow : public QWidget
{
    Q_OBJECT
public:
    static CAPreferencesWindow &shared();
    explicit CAPreferencesWindow(CAPreferencesController &controller, QWidget *parent = nullptr);

    // Shows the window with the Intelligent Mail values read afresh.
    void showWindow();
    // Shows the pane of that toolbar index (taken modulo the number of panes).
    void openPanelTabWithIndex(int index);
    int currentPane() const;

    // Runs the Intelligent Mail sheet; values are stored when it ends with OK.
    void changeOneCodeBarcodeSettings();
    CAOneCodeSettingsSheet *oneCodeSheet() const { return m_sheet; }
    // The font chosen in the font dialog ("Set…"); none falls back to the user font.
    void changeDefaultFont(const QFont *font);

    // Asks for the contacts folder in a file dialog and has the address book read it.
    void chooseContactsFolder();

    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeGeneralPane();
    QWidget *makeAddressPane();
    QWidget *makePrintingPane();
    QCheckBox *addCheck(QVBoxLayout *layout, const QString &title, const QString &note,
                        bool ticked, void (CAPreferencesController::*setter)(bool));
    void syncOneCodeParams();
    void fitToPane();

    CAPreferencesController &m_controller;
    QToolBar *m_toolBar = nullptr;
    QList<QAction *> m_paneActions;
    QStackedWidget *m_panes = nullptr;
    QScrollArea *m_paneScroll = nullptr;
    QLineEdit *m_fontField = nullptr;
    QLineEdit *m_contactsFolderField = nullptr;
    QList<QLabel *> m_oneCodeLabels;
    CAOneCodeSettingsSheet *m_sheet = nullptr;
    bool m_placed = false;
};

} // namespace lw
