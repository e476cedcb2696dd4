#pragma once
// CAGuidelinesController: the postal guidelines (InfoPages "PostalGuidelines.html") in a sheet
// on the main window; Close hides it and puts the text back at its beginning for the next time.

#include <QDialog>

class QTextBrowser;

namespace lw {

class CAGuidelinesController : public QDialog
{
    Q_OBJECT
public:
    static CAGuidelinesController &shared();
    // Opens the shared sheet on `window` (application-modal without one).
    static void run(QWidget *window);
    void closeWindow();
    QTextBrowser *textView() const { return m_textView; }

private:
    CAGuidelinesController();
    QTextBrowser *m_textView = nullptr;
};

} // namespace lw
