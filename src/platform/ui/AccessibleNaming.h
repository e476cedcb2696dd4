#pragma once
// AccessibleNaming: gives every control that a screen reader would otherwise meet without a
// name (a field with its label beside it, an arrow button of a stepper, a button that shows
// only a symbol, a pop-up that would be read by its value) the name a sighted user reads off
// the window: its label, its tool tip, the title of its group. It works as the application's
// event filter on each widget as it is first shown, so windows built later are named too; a
// name set in code is never replaced. Its accessibility factory names pop-ups by their label
// (Qt on Linux reads their value as the name) and makes a plain widget that is a window a
// window to the listener. Main thread only.

#include <QObject>
#include <QString>

class QWidget;

namespace lw {

class AccessibleNaming : public QObject
{
public:
    // Idempotent; the filter lives as long as the application.
    static void install();

    // The name `widget` would be given now; empty when it has a usable one or none is found.
    static QString nameFor(const QWidget *widget);
    // Names `widget` and every shown control under it at once.
    static void nameTree(QWidget *widget);
    // A name a listener can use: words (not only symbols), without a gap left by a lost "&".
    static bool isUsableName(const QString &name);
    // Button and label text as read: "&Open" is "Open", "Fill && Shadow" is "Fill & Shadow",
    // a trailing colon and a rich-text mark-up are dropped.
    static QString readableText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace lw
