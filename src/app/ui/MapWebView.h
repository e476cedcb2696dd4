#pragma once
// MapWebView: the web view of the map browser. It lives in a module of its own (src/mapview)
// that the program loads the first time a map browser opens, so that the web engine and what
// it brings along cost nothing at start. The module links only Qt: everything it needs of the
// program comes through MapWebViewHooks.

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

namespace lw {

struct MapWebViewHooks
{
    // The one local file the view may show.
    QString pagePath;
    // A link the user clicked on the page, or the first address of a window it asked for.
    std::function<void(const QUrl &)> openLink;
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
    // The page could not get its first map tiles from the service (told once a load).
    std::function<void()> tilesFailed;
};

class MapWebView
{
public:
    // The view, a child of the parent it was made with (which deletes it).
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &page) = 0;
    // `done`, when given, gets the script's result.
    virtual void runJavaScript(const QString &script,
                               std::function<void(const QVariant &)> done = {}) = 0;

protected:
    ~MapWebView() = default;
};

// The module's one entry point, looked up by name.
using MapWebViewFactory = MapWebView *(*)(QWidget *parent, const MapWebViewHooks &hooks);
inline constexpr char kMapWebViewFactoryName[] = "lwCreateMapWebView";

} // namespace lw
