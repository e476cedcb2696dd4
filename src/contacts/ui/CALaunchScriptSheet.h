#pragma once
// CALaunchScriptSheet: the progress sheet of one background run: the title "Importing…", a bar
// (indeterminate until the work tells a count) and "Abort", which stops the run. It is shown
// through ModalPresenter on the window the import was started from and closes itself when the
// runner reports the end; it deletes itself then. Everything here runs on the GUI thread.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lw {

class CALaunchScriptController;

class CALaunchScriptSheet : public QDialog
{
    Q_OBJECT
public:
    CALaunchScriptSheet(CALaunchScriptController &runner, QWidget *window);

    // Presents a sheet for a run that has just been launched on `runner`.
    static CALaunchScriptSheet *showForRun(CALaunchScriptController &runner, QWidget *window);

    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *abortButton() const { return m_abortButton; }
    QLabel *titleLabel() const { return m_importingTitle; }

private:
    void updateProgress(quint32 index, quint32 count);

    CALaunchScriptController &m_runner;
    QLabel *m_importingTitle = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_abortButton = nullptr;
};

} // namespace lw
