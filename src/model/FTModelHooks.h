#pragma once
// FTModelHooks: the few places where the document model reaches up into the user interface,
// as hooks the user interface installs. Until it does, every hook answers none and the model's
// notices go nowhere:
// - the wrapper of a design object (`componentWithFTComponent:`), which receives the object's
//   key-value notices and names its document's window controller;
// - the controller of the main document window and that window's document, which receive the
//   key-value notices of document-wide values ("documentType", "currentPageSizeX", …).
// Main thread only; the hooks own nothing they hand out. On a thread holding a
// NotificationCenter::ThreadScope (print workers) every hook answers none; within a
// DetachedScope every hook but the destruction listener does.

#include <QString>

#include <functional>

namespace lw {

class CFTComponent;
class FTComponentWrapper;
class FTKeyValueObserver;

class FTModelHooks
{
public:
    using WrapperProvider = std::function<FTComponentWrapper *(const CFTComponent *)>;

    // The wrapper of the object, or null (no provider installed, or no wrapper for it).
    static FTComponentWrapper *componentWrapper(const CFTComponent *component);
    // An empty provider removes it.
    static void setComponentWrapperProvider(WrapperProvider provider);
    // Told by every design object as it is destroyed, so that its wrapper never outlives it.
    using DestructionListener = void (*)(const CFTComponent *);
    static void componentDestroyed(const CFTComponent *component);
    static void setComponentDestructionListener(DestructionListener listener);

    // The controller of the main document window; null when there is none.
    static FTKeyValueObserver *mainWindowController();
    static void setMainWindowController(FTKeyValueObserver *controller);
    // The document of the main document window; null when there is none.
    static FTKeyValueObserver *mainWindowDocument();
    static void setMainWindowDocument(FTKeyValueObserver *document);

    // Sends will-change / did-change for `key` to the observer; nothing for null.
    static void willChange(FTKeyValueObserver *observer, const QString &key);
    static void didChange(FTKeyValueObserver *observer, const QString &key);

    // While one lives, the calling thread works on objects no window shows (the pages of a
    // print run drawn on the main thread from the run's own document copy): the wrapper and
    // window hooks answer none there, as on a print worker, so no wrapper is made, looked for
    // or told of each merged label's changes. Destructions are still told.
    class DetachedScope
    {
    public:
        DetachedScope();
        ~DetachedScope();
        DetachedScope(const DetachedScope &) = delete;
        DetachedScope &operator=(const DetachedScope &) = delete;
    };
};

} // namespace lw
