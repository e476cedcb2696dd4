#include "FTModelHooks.h"

#include "FTComponentWrapper.h"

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

} // namespace

FTComponentWrapper *FTModelHooks::componentWrapper(const CFTComponent *component)
{
    const WrapperProvider &provider = hooks().wrapperProvider;
    return (provider && component) ? provider(component) : nullptr;
}

void FTModelHooks::setComponentWrapperProvider(WrapperProvider provider)
{
    hooks().wrapperProvider = std::move(provider);
}

void FTModelHooks::componentDestroyed(const CFTComponent *component)
{
    if (hooks().destructionListener && component) {
        hooks().destructionListener(component);
    }
}

void FTModelHooks::setComponentDestructionListener(DestructionListener listener)
{
    hooks().destructionListener = listener;
}

FTKeyValueObserver *FTModelHooks::mainWindowController()
{
    return hooks().mainWindowController;
}

void FTModelHooks::setMainWindowController(FTKeyValueObserver *controller)
{
    hooks().mainWindowController = controller;
}

FTKeyValueObserver *FTModelHooks::mainWindowDocument()
{
    return hooks().mainWindowDocument;
}

void FTModelHooks::setMainWindowDocument(FTKeyValueObserver *document)
{
    hooks().mainWindowDocument = document;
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
