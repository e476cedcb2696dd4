#pragma once
// CCWellcomeWindowController: the welcome window, one per process: the program's own welcome
// page (InfoPages "welcome.html") with a box deciding whether the window opens at start, stored
// the moment it is clicked, and a Close button.

#include <QWidget>

class QCheckBox;
class QTextBrowser;

namespace lw {

class CCWellcomeWindowController : public QWidget
{
    Q_OBJECT
public:
    static CCWellcomeWindowController &sharedWellcomeWindow();
    CCWellcomeWindowController();

    void showWindow();
    void refreshPage();
    // The box's action: stores whether it is ticked.
    void setNeedShowWindow(bool ticked);

    QCheckBox *showWindowCheck() const { return m_isShowWindowCheck; }
    QTextBrowser *page() const { return m_page; }

protected:
    // Escape closes the window, as its Close button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTextBrowser *m_page = nullptr;
    QCheckBox *m_isShowWindowCheck = nullptr;
};

} // namespace lw
