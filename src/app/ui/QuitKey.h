#pragma once
// Ctrl+Q for the program's own windows beside the document windows (help, preferences, the
// properties panel, …): their menu-less windows would otherwise swallow the key, and Quit
// would end nothing while one of them is in front. The key asks the application target for
// "terminate:", as File > Quit does.

class QWidget;

namespace lw {

void addQuitKey(QWidget *window);

} // namespace lw
