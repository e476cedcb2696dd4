// The map browser's web view on Qt WebEngine, built as a module (see MapWebView.h).
#include "MapWebView.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// A window the page asks for: its first address goes to the user's browser, then it goes.
class ExternalLinkPage : public QWebEnginePage
{
public:
    ExternalLinkPage(const lw::MapWebViewHooks &hooks, QObject *parent)
        : QWebEnginePage(parent), m_hooks(hooks)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (isWebAddress(url) && m_hooks.openLink) {
            m_hooks.openLink(url);
        }
        deleteLater();
        return false;
    }

private:
    const lw::MapWebViewHooks m_hooks;
};

// The map page: it stays on its own file (it has no frames); links leave for the user's
// browser.
class MapPage : public QWebEnginePage
{
public:
    MapPage(const lw::MapWebViewHooks &hooks, QObject *parent)
        : QWebEnginePage(parent), m_hooks(hooks)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame) {
            return false;
        }
        if (url.isLocalFile() && !m_hooks.pagePath.isEmpty() &&
            url.toLocalFile() == m_hooks.pagePath) {
            return true;
        }
        if (type == QWebEnginePage::NavigationTypeLinkClicked && isWebAddress(url) &&
            m_hooks.openLink) {
            m_hooks.openLink(url);
        }
        return false;
    }
    QWebEnginePage *createWindow(WebWindowType) override
    {
        return new ExternalLinkPage(m_hooks, this);
    }
    // The page's one word to the program: its tiles did not come.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &source) override
    {
        if (message == QLatin1String("labelwright:tiles-failed") &&
            QUrl(source).toLocalFile() == m_hooks.pagePath && m_hooks.tilesFailed) {
            m_hooks.tilesFailed();
        }
    }

private:
    const lw::MapWebViewHooks m_hooks;
};

class MapWebEngineView final : public QWebEngineView, public lw::MapWebView
{
public:
    MapWebEngineView(QWidget *parent, const lw::MapWebViewHooks &hooks)
        : QWebEngineView(parent), m_hooks(hooks)
    {
        setPage(new MapPage(m_hooks, this));
        QWebEngineSettings *settings = this->settings();
        // The page is a local file that shows a web service: it may reach the web, not other
        // files.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            if (m_hooks.loadStarted) {
                m_hooks.loadStarted();
            }
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (m_hooks.loadFinished) {
                m_hooks.loadFinished(ok);
            }
        });
    }

    QWidget *widget() override { return this; }
    void load(const QUrl &page) override { QWebEngineView::load(page); }
    void runJavaScript(const QString &script,
                       std::function<void(const QVariant &)> done) override
    {
        if (done) {
            page()->runJavaScript(script, std::move(done));
        } else {
            page()->runJavaScript(script);
        }
    }

private:
    const lw::MapWebViewHooks m_hooks;
};

} // namespace

extern "C" Q_DECL_EXPORT lw::MapWebView *lwCreateMapWebView(QWidget *parent,
                                                            const lw::MapWebViewHooks &hooks)
{
    return new MapWebEngineView(parent, hooks);
}
