/*
 * Builds and shows the single welcome window, which holds an HTML page, a check box and a Close
 * button. The constructor makes the controls once; showWindow then brings the box and the page up
 * to date before each showing. The box's state lives in CCEnvironment, and a toggle is written
 * there at once through setNeedShowWindow.
 */
#include "CCWellcomeWindowController.h"

#include "CCEnvironment.h"
#include "InfoPages.h"
#include "QuitKey.h"
#include "Strings.h"
#include "WindowFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace lw {

namespace {

// Puts the program's name in place of each "%@"; a text without the mark comes back unchanged.
QString withName(const QString &format)
{
    QString s = format;
    return s.replace(QStringLiteral("%@"), CCEnvironment::bundleName());
}

} // namespace

CCWellcomeWindowController &CCWellcomeWindowController::sharedWellcomeWindow()
{
    // Held by pointer and not deleted here, so no widget is destroyed among the statics after the
    // application object has gone.
    static CCWellcomeWindowController *window = new CCWellcomeWindowController;
    return *window;
}

CCWellcomeWindowController::CCWellcomeWindowController() : QWidget(nullptr, Qt::Window)
{
    addQuitKey(this);
    setObjectName(QStringLiteral("Welcome"));
    setWindowTitle(withName(Strings::cc(QStringLiteral("Welcome to %@"))));
    auto *layout = new QVBoxLayout(this);
    m_page = new QTextBrowser;
    m_page->setObjectName(QStringLiteral("welcomePage"));
    m_page->setOpenExternalLinks(true);
    layout->addWidget(m_page);
    auto *bottom = new QHBoxLayout;
    m_isShowWindowCheck =
        new QCheckBox(withName(Strings::cc(QStringLiteral("Show this window when %@ opens"))));
    // Set before toggled is connected, so reading the setting does not write it back.
    m_isShowWindowCheck->setChecked(CCEnvironment::isNeedShowWellcomeWindow());
    connect(m_isShowWindowCheck, &QCheckBox::toggled, this,
            &CCWellcomeWindowController::setNeedShowWindow);
    auto *close = new QPushButton(Strings::cc(QStringLiteral("Close")));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(m_isShowWindowCheck);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    WindowFrame::resizeWithinScreen(*this, QSize(600, 480));
    refreshPage();
}

void CCWellcomeWindowController::showWindow()
{
    m_isShowWindowCheck->setChecked(CCEnvironment::isNeedShowWellcomeWindow());
    refreshPage();
    // A window already on screen stays where the user put it. Otherwise its centre goes to the
    // screen's: a 600 by 480 window on a free area of 1920 by 1080 at the origin moves to (660,
    // 300).
    if (!isVisible()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    show();
    raise();
    activateWindow();
}

void CCWellcomeWindowController::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier held is passed on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CCWellcomeWindowController::refreshPage()
{
    m_page->setSource(InfoPages::pageUrl(QStringLiteral("welcome.html")));
}

void CCWellcomeWindowController::setNeedShowWindow(bool ticked)
{
    CCEnvironment::setNeedShowWellcomeWindow(ticked);
}

} // namespace lw
