/*
 * Shows a frameless panel whose credits scroll by themselves until a click or key dismisses it.
 * The constructor builds the labels, the text view and a stopped 50 ms timer; the show event
 * starts the timer, and hidePanel stops it before closing. The scroll bar's value is the one
 * record of the position, while a tick counter holds the text still for the first tick after a
 * start. Closing also deletes the object, so it has to live on the heap and must not be used after
 * hidePanel.
 */
#include "CCAboutController.h"

#include "CCEnvironment.h"
#include "InfoPages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace lw {

CCAboutController::CCAboutController(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("<b style=\"font-size:20pt\">%1</b>")
                                .arg(CCEnvironment::bundleName()
                                         .toHtmlEscaped()));
    name->setAlignment(Qt::AlignCenter);
    m_versionField = new QLabel(versionText());
    m_versionField->setAlignment(Qt::AlignCenter);
    QPalette version = white;
    version.setColor(QPalette::WindowText, QColor(172, 195, 210));
    m_versionField->setPalette(version);
    m_copyrightField = new QLabel(copyrightText());
    m_copyrightField->setAlignment(Qt::AlignCenter);
    m_textView = new QTextBrowser;
    m_textView->setObjectName(QStringLiteral("credits"));
    m_textView->setFrameShape(QFrame::NoFrame);
    // The bars are hidden but still keep the range and value that the animation reads and sets.
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setFocusPolicy(Qt::NoFocus);
    m_textView->setFixedSize(360, 200);
    // The credits start and end out of sight.
    m_textView->setHtml(QStringLiteral("<br>").repeated(6) + textToScroll() +
                        QStringLiteral("<br>").repeated(7));
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from mixed label and browser pointers.
    for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(m_versionField),
                       static_cast<QWidget *>(m_copyrightField),
                       static_cast<QWidget *>(m_textView)}) {
        // Every click reaches the panel, which closes.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(w);
    }
    m_scrollingTimer = new QTimer(this);
    m_scrollingTimer->setInterval(50);
    connect(m_scrollingTimer, &QTimer::timeout, this, &CCAboutController::scrollOneUnit);
}

QString CCAboutController::versionText()
{
    QString shortVersion = CCEnvironment::bundleSetting(QStringLiteral("CFBundleShortVersionString"));
    const QString build = QCoreApplication::applicationVersion();
    // Each version stands in for the other when it is missing: with no short version and build
    // 1.2, or the reverse, the text is "Version 1.2 (v1.2)".
    if (shortVersion.isEmpty()) {
        shortVersion = build;
    }
    return QStringLiteral("Version %1 (v%2)").arg(shortVersion, build.isEmpty() ? shortVersion : build);
}

QString CCAboutController::copyrightText()
{
    return CCEnvironment::bundleSetting(QStringLiteral("NSHumanReadableCopyright"));
}

QString CCAboutController::textToScroll()
{
    return InfoPages::read(QStringLiteral("Credits.html"));
}

void CCAboutController::showPanel()
{
    // Rewound before show(), because the show event starts the timer.
    setScrollAmount(0);
    show();
    raise();
    activateWindow();
}

void CCAboutController::hidePanel()
{
    // Stopped first, so no further tick moves the text between closing and the deferred deletion.
    stopScrollingAnimation();
    close();
}

void CCAboutController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    startScrollingAnimation();
}

void CCAboutController::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    hidePanel();
}

void CCAboutController::keyPressEvent(QKeyEvent *event)
{
    // The key is not passed on to QDialog, so Escape too goes through hidePanel.
    event->accept();
    hidePanel();
}

void CCAboutController::startScrollingAnimation()
{
    // A second start while running changes nothing, so showing the panel again does not reset the
    // count.
    if (!m_scrollingTimer->isActive()) {
        m_scrollingTimer->start();
        m_tickCnt = 0;
    }
}

void CCAboutController::stopScrollingAnimation()
{
    m_scrollingTimer->stop();
    m_tickCnt = 0;
}

bool CCAboutController::isScrolling() const
{
    return m_scrollingTimer->isActive();
}

void CCAboutController::scrollOneUnit()
{
    // With a limit of 2, the ticks after a start leave the position at 0, 1, 2 and then 0 again.
    // The fourth tick clears the counter and the line at the end raises it to 1, so the fifth
    // moves to 1.
    if (m_tickCnt > 0) {
        // The scroll bar's maximum is the text's height less the visible height (0 when the
        // text is shorter: every tick returns to the top).
        const int limit = m_textView->verticalScrollBar()->maximum();
        if (scrollAmount() < limit) {
            setScrollAmount(scrollAmount() + 1);
        } else {
            m_tickCnt = 0;
            setScrollAmount(0);
        }
    }
    ++m_tickCnt;
}

void CCAboutController::setScrollAmount(int y)
{
    // QScrollBar limits the value to its range, so a y beyond either end stops at that end.
    m_textView->verticalScrollBar()->setValue(y);
}

int CCAboutController::scrollAmount() const
{
    return m_textView->verticalScrollBar()->value();
}

} // namespace lw
