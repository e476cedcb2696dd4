#include "FTModelHooks.h"

#include "FTComponentWrapper.h"
#include "NotificationCenter.h"

namespace lw {

namespace {

struct Hooks {
    FTModelHooks::WrapperProvider wrapperProvider;
    FTModelHooks::DestructionListener destructionListener = nullptr;
    FTKeyValueObserver *mainWindowController = nullptr;
    FTKeyValueObserver *mainWindowDocument = nullptr;
};

Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

thread_local int t_detached = 0;

// A thread that keeps to itself (a print worker with document copies of its own) reaches no
// user interface: the hooks answer none there.
bool hooksReachable()
{
    return !NotificationCenter::isThreadScoped();
}

// Within a DetachedScope the objects worked on belong to no window either.
bool windowHooksReachable()
{
    return t_detached == 0 && hooksReachable();
}

} // namespace

FTComponentWrapper *FTModelHooks::componentWrapper(const CFTComponent *component)
{
    if (!windowHooksReachable()) {
        return nullptr;
    }
    const WrapperProvider &provider = hooks().wrapperProvider;
    return (provider && component) ? provider(component) : nullptr;
}

void FTModelHooks::setComponentWrapperProvider(WrapperProvider provider)
{
    hooks().wrapperProvider = std::move(provider);
}

void FTModelHooks::componentDestroyed(const CFTComponent *component)
{
    if (hooksReachable() && hooks().destructionListener && component) {
        hooks().destructionListener(component);
    }
}

void FTModelHooks::setComponentDestructionListener(DestructionListener listener)
{
    hooks().destructionListener = listener;
}

FTKeyValueObserver *FTModelHooks::mainWindowController()
{
    return windowHooksReachable() ? hooks().mainWindowController : nullptr;
}

void FTModelHooks::setMainWindowController(FTKeyValueObserver *controller)
{
    hooks().mainWindowController = controller;
}

FTKeyValueObserver *FTModelHooks::mainWindowDocument()
{
    return windowHooksReachable() ? hooks().mainWindowDocument : nullptr;
}

void FTModelHooks::setMainWindowDocument(FTKeyValueObserver *document)
{
    hooks().mainWindowDocument = document;
}

FTModelHooks::DetachedScope::DetachedScope()
{
    ++t_detached;
}

FTModelHooks::DetachedScope::~DetachedScope()
{
    --t_detached;
}

void FTModelHooks::willChange(FTKeyValueObserver *observer, const QString &key)
{
    if (observer) {
        observer->willChangeValueForKey(key);
    }
}

void FTModelHooks::didChange(FTKeyValueObserver *observer, const QString &key)
{
    if (observer) {
        observer->didChangeValueForKey(key);
    }
}

} // namespace lw
