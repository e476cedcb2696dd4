#pragma once
// CCAboutController: the about panel, a borderless white panel with the version, the copyright
// line and the credits (the components the program is built from and their licences), which
// scroll upwards one point per 50 ms tick while the panel is up and start again from the top
// after the end. The panel is application-modal; any click (either button) or key press
// closes it. A new controller is made each time and deletes itself when closed.

#include <QDialog>

class QLabel;
class QTextBrowser;
class QTimer;

namespace lw {

class CCAboutController : public QDialog
{
    Q_OBJECT
public:
    explicit CCAboutController(QWidget *parent = nullptr);

    // Scrolls the credits to the top and shows the panel.
    void showPanel();
    // Stops the scrolling and closes the panel.
    void hidePanel();

    void startScrollingAnimation();
    void stopScrollingAnimation();
    bool isScrolling() const;
    // One timer tick: the first after a start or a wrap does not move the text.
    void scrollOneUnit();
    void setScrollAmount(int y);
    int scrollAmount() const;
    long tickCount() const { return m_tickCnt; }

    static QString versionText();   // "Version 1.0 (v1.0.0)"
    static QString copyrightText(); // "NSHumanReadableCopyright" of the bundle settings
    static QString textToScroll();  // the credits page

    QTextBrowser *textView() const { return m_textView; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_versionField = nullptr;
    QLabel *m_copyrightField = nullptr;
    QTextBrowser *m_textView = nullptr;
    QTimer *m_scrollingTimer = nullptr;
    long m_tickCnt = 0;
};

} // namespace lw
