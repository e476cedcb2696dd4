#pragma once
// installInfoWindows: gives the application the windows of the Help and application menus
// ("showWindow:" Preferences, "showHelp:", "run:" postal guidelines, "showWellcomeWindow:",
// "aboutWindow:"), the welcome window at start while the user wants it, and the refresh of
// open documents after the default font changed.

namespace lw {

class ApplicationDelegate;

void installInfoWindows(ApplicationDelegate &delegate);

} // namespace lw
