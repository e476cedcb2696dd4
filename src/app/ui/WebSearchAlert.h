#pragma once
// Says why a web or map search did not open: the search address could not be made from the
// host setting, or no web browser took it. Without this the menu item would do nothing at all.

#include <QString>
#include <QUrl>

class QWidget;

namespace lw {

// `address` is the search address the program made (invalid when the host setting
// `hostSetting` names no usable host). The alert is modal to `window`.
void sayWebSearchNotOpened(QWidget *window, const QUrl &address, const QString &hostSetting);

// A web image search for `text`: the notice that it starts in the web browser (until its box
// "Don't show again" is ticked), then the search opened, or said why it did not open.
void startWebImageSearch(QWidget *window, const QString &text);

} // namespace lw
