/*
 * Shows help pages in one window that the whole process shares, and offers a round button that
 * opens it. A click hands the button's page name to GoToMyHelpAnchor, which has the window load
 * the page and then brings it to the front. The window turns the name into an address through
 * InfoPages and gives that to its browser; a name without an address yields a message in the same
 * browser.
 */
#include "CCHelpButton.h"

#include "InfoPages.h"
#include "QuitKey.h"
#include "Strings.h"
#include "WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace lw {

void GoToMyHelpAnchor(const QString &pageName)
{
    CCHelpWindow &window = CCHelpWindow::shared();
    window.showPage(pageName);
    window.show();
    window.raise();
    window.activateWindow();
}

CCHelpWindow &CCHelpWindow::shared()
{
    // Created at the first call and not deleted here afterwards, so the reference stays good for
    // the rest of the run and no destructor runs after QApplication has gone.
    static CCHelpWindow *window = new CCHelpWindow;
    return *window;
}

CCHelpWindow::CCHelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Help"));
    addQuitKey(this);
    setWindowTitle(Strings::cc(QStringLiteral("%@ Help")).replace(QStringLiteral("%@"),
                                                                 QStringLiteral("Labelwright")));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    auto *back = new QPushButton(Strings::cc(QStringLiteral("Back")));
    auto *forward = new QPushButton(Strings::cc(QStringLiteral("Forward")));
    auto *contents = new QPushButton(Strings::cc(QStringLiteral("Contents")));
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Pages link to each other; addresses outside go to the user's browser.
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    // Nothing has been visited yet; from here on the browser's history signals switch the two
    // buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this,
            [this] { showPage(QStringLiteral("index.html")); });
    WindowFrame::resizeWithinScreen(*this, QSize(640, 560));
}

bool CCHelpWindow::showPage(const QString &pageName)
{
    const QUrl url = InfoPages::helpPageUrl(pageName);
    if (url.isEmpty()) {
        // The name is escaped because it goes into HTML: "a<b" has to appear as typed. Title and
        // message are filled in by one arg call, so a "%1" inside the name is not replaced again.
        m_browser->setHtml(QStringLiteral("<h2>%1</h2><p>%2</p>")
                               .arg(Strings::cc(QStringLiteral("Help page not found")),
                                    Strings::cc(QStringLiteral("There is no help page named "
                                                               "\"%1\"."))
                                        .arg(pageName.toHtmlEscaped())));
        return false;
    }
    m_browser->setSource(url);
    return true;
}

CCHelpButton::CCHelpButton(const QString &pageName, QWidget *parent)
    : QToolButton(parent), m_pageName(pageName)
{
    setText(QStringLiteral("?"));
    setToolTip(Strings::cc(QStringLiteral("Help")));
    setFixedSize(24, 24);
    // The radius of 12 is half the fixed side of 24, which makes the square a circle.
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: "
                                 "12px; font-weight: bold; }"));
    // The name is read at the click, so a page set later wins.
    connect(this, &QToolButton::clicked, this, [this] { GoToMyHelpAnchor(m_pageName); });
}

} // namespace lw
