/*
 * Runs a single command, opening the map browser, by selector. performAction() passes through
 * openGoogleMapsBrowser() to googleMapsBrowser(), which makes the browser if there is none.
 * validateAction() asks for both a window and a document, while making the browser needs only the
 * window.
 */
#include "MapBrowserCommands.h"

#include "CCMainWindowController.h"
#include "CGoogleMapsBrowserController.h"
#include "DocumentWindow.h"

namespace lw {

namespace {

const QString kOpenGoogleMapsBrowser = QStringLiteral("openGoogleMapsBrowser");

} // namespace

MapBrowserCommands::MapBrowserCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
}

MapBrowserCommands::~MapBrowserCommands()
{
    // The QPointer reads null once the browser has been destroyed elsewhere, and deleting null
    // does nothing.
    delete m_browser.data();
}

bool MapBrowserCommands::respondsToAction(const QString &selector) const
{
    return selector == kOpenGoogleMapsBrowser;
}

bool MapBrowserCommands::validateAction(const QString &selector, QAction *)
{
    return selector == kOpenGoogleMapsBrowser && window().window() && window().document();
}

void MapBrowserCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kOpenGoogleMapsBrowser) {
        openGoogleMapsBrowser();
    }
}

CGoogleMapsBrowserController *MapBrowserCommands::googleMapsBrowser()
{
    // A browser destroyed in the meantime also reads as null here and is made anew.
    if (!m_browser && window().window()) {
        m_browser = new CGoogleMapsBrowserController(&window(), window().window());
    }
    return m_browser;
}

void MapBrowserCommands::openGoogleMapsBrowser()
{
    if (CGoogleMapsBrowserController *browser = googleMapsBrowser()) {
        browser->startGoogleMapsBrowser();
    }
}

} // namespace lw
