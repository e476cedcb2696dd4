#pragma once
// FTCoreViewState: what design objects read of the core view whose selection marks they draw:
// the canvas zoom (1.0 = 100 %; the selection dots are 4.5 / zoom points) and the crop mode.
// The core view installs a reader for itself; without one, the zoom is the drawing context's
// scale and crop mode is off. Main thread only.

#include <functional>

namespace lw {

class CDDDrawer;
class CFTCoreView;

struct FTCoreViewState {
    double zoomScale = 1.0;
    bool cropMode = false;
};

class FTCoreViewStateReader
{
public:
    using Reader = std::function<FTCoreViewState(const CFTCoreView *view)>;

    // An empty reader removes it.
    static void install(Reader reader);
    // The view's state; a zoom that is not a positive finite number counts as 1.
    static FTCoreViewState read(const CFTCoreView *view, const CDDDrawer *drawer);
};

} // namespace lw
