/*
 * Builds each kind of menu item in one call. Plain and command items carry their tag, represented
 * object or selector on the QAction itself, for code that handles the item later. Bound items get
 * a MenuItemBinding that keeps them in step with the model, and radio items are RadioMenuItem
 * objects filled from a provider or a fixed list.
 */
#include "MenuBuilders.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "RadioMenuItem.h"

#include <QAction>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace lw {

namespace {

QByteArray className(const ActionTarget &target)
{
    const char *mangled = typeid(target).name();
    int status = 0;
    char *plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. The bytes are copied here because the
    // demangler's buffer comes from malloc and is freed on the next line; freeing null is
    // harmless.
    const QByteArray result(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return result;
}

} // namespace

QAction *menuItem2(const QString &title, const QVariant &representedObject, QObject *parent)
{
    auto *a = new QAction(title, parent);
    setActionRepresentedObject(a, representedObject);
    return a;
}

QAction *menuItem(const QString &title, int tag, QObject *parent)
{
    auto *a = new QAction(title, parent);
    setActionTag(a, tag);
    return a;
}

QAction *menuItem(const QString &title, const QString &selector, ActionTarget *target,
                  const QKeySequence &key, bool showsOnState, int tag, QObject *parent)
{
    auto *a = new QAction(title, parent);
    a->setCheckable(showsOnState);
    setActionSelector(a, selector);
    // Without a target the item keeps only its selector, so the receiver is left to routing.
    if (target) {
        ActionRouter::setFixedTarget(a, target);
    }
    a->setShortcut(key);
    setActionTag(a, tag);
    // Only a fixed target can be asked now. The check merely logs and leaves the item as it is.
    if (target && !target->respondsToAction(selector)) {
        qWarning("MenuItem: target %s not respond to selector: %s", className(*target).constData(),
                 qPrintable(selector));
    }
    return a;
}

QAction *boundMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                       const QKeySequence &key, bool showsOnState, const BindingOptions &options,
                       QObject *parent)
{
    auto *a = new QAction(title, parent);
    a->setCheckable(showsOnState);
    a->setShortcut(key);
    // The action is the binding's parent and deletes it, so no pointer is kept. setCheckable() has
    // to come first: the constructor refreshes at once and sets a check mark only on a checkable
    // action.
    new MenuItemBinding(a, MenuItemBinding::Kind::Check, observed, keyPath, options);
    return a;
}

QAction *toggleMenuItem(const QString &yesTitle, const QString &noTitle, KeyValue *observed,
                        const QString &keyPath, const QKeySequence &key, QObject *parent)
{
    auto *a = new QAction(yesTitle, parent);
    a->setShortcut(key);
    auto *binding = new MenuItemBinding(a, MenuItemBinding::Kind::Title, observed, keyPath);
    // The binding's constructor has already refreshed with both titles empty, which blanked the
    // text; this call stores the titles and refreshes again.
    binding->setTitles(yesTitle, noTitle);
    return a;
}

RadioMenuItem *radioMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                             KeyValue *listProvider, QObject *parent)
{
    auto *item = new RadioMenuItem(title, observed, keyPath, parent);
    item->setProvider(listProvider);
    return item;
}

RadioMenuItem *radioMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                             const QVariantList &entries, QObject *parent)
{
    auto *item = new RadioMenuItem(title, observed, keyPath, parent);
    item->setEntries(entries);
    return item;
}

} // namespace lw
