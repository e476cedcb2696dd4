#pragma once
// One-call makers of menu items, shared by the main menu, the canvas's context menus and the
// pop-up menus. Every item is a QAction owned by `parent` (or by the menu it is added to):
// - plain items with a title and a tag or represented object;
// - command items: a selector the window's ActionRouter routes (see ActionTarget.h), an optional
//   fixed target, a shortcut, whether a check mark can show, a tag;
// - bound items (MenuItemBinding): check mark or title follows a key path, choosing toggles it;
// - radio submenus (RadioMenuItem).

#include "MenuItemBinding.h"

#include <QKeySequence>
#include <QString>
#include <QVariant>

class QAction;
class QObject;

namespace lw {

class ActionTarget;
class KeyValue;
class RadioMenuItem;

QAction *menuItem2(const QString &title, const QVariant &representedObject,
                   QObject *parent = nullptr);
QAction *menuItem(const QString &title, int tag, QObject *parent = nullptr);

// A target that does not respond to the selector is logged ("MenuItem: target … not respond to
// selector: …") and the item is made all the same.
QAction *menuItem(const QString &title, const QString &selector, ActionTarget *target,
                  const QKeySequence &key, bool showsOnState, int tag, QObject *parent = nullptr);

QAction *boundMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                       const QKeySequence &key, bool showsOnState,
                       const BindingOptions &options = {}, QObject *parent = nullptr);

// Title bound: the yes-title while the value is true (and for no value or a marker), the
// no-title while false; choosing toggles the value. No check mark.
QAction *toggleMenuItem(const QString &yesTitle, const QString &noTitle, KeyValue *observed,
                        const QString &keyPath, const QKeySequence &key, QObject *parent = nullptr);

RadioMenuItem *radioMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                             KeyValue *listProvider, QObject *parent = nullptr);
RadioMenuItem *radioMenuItem(const QString &title, KeyValue *observed, const QString &keyPath,
                             const QVariantList &entries, QObject *parent = nullptr);

} // namespace lw
