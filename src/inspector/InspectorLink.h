#pragma once
// Ties the properties panel to the application's windows: every window's menu gets the panel's
// Show/Hide item and one item per sheet (Window > Inspector), the panel follows the main
// document window (and keeps following it while the panel itself is the active window), its
// shown state is applied when the first window opens and its state is stored at quit.

namespace lw {

class ApplicationDelegate;
class InspectorController;

void linkInspector(ApplicationDelegate &delegate, InspectorController &panel);

} // namespace lw
