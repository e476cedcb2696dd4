#pragma once
// The help book: GoToMyHelpAnchor shows one of the program's help pages (InfoPages) in the
// process-wide help window, a browser over the help pages with Back, Forward and Contents;
// a page that does not exist is reported there. CCHelpButton is the round "?" button that
// dialogs carry; a click opens the page it names.

#include <QToolButton>

class QTextBrowser;

namespace lw {

void GoToMyHelpAnchor(const QString &pageName);

class CCHelpWindow : public QWidget
{
    Q_OBJECT
public:
    static CCHelpWindow &shared();
    // Shows the page ("index.html" is the contents); false when there is no such page.
    bool showPage(const QString &pageName);
    QTextBrowser *browser() const { return m_browser; }

private:
    CCHelpWindow();
    QTextBrowser *m_browser = nullptr;
};

class CCHelpButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CCHelpButton(const QString &pageName = {}, QWidget *parent = nullptr);
    QString pageName() const { return m_pageName; }
    void setPageName(const QString &pageName) { m_pageName = pageName; }

private:
    QString m_pageName;
};

} // namespace lw
