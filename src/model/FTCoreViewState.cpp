#include "FTCoreViewState.h"

#include "CDDDrawer.h"

#include <cmath>

namespace lw {

namespace {

FTCoreViewStateReader::Reader &installedReader()
{
    static FTCoreViewStateReader::Reader reader;
    return reader;
}

} // namespace

void FTCoreViewStateReader::install(Reader reader)
{
    installedReader() = std::move(reader);
}

FTCoreViewState FTCoreViewStateReader::read(const CFTCoreView *view, const CDDDrawer *drawer)
{
    FTCoreViewState state;
    if (installedReader()) {
        state = installedReader()(view);
    } else if (drawer) {
        state.zoomScale = drawer->mdScale;
    }
    if (!std::isfinite(state.zoomScale) || state.zoomScale <= 0.0) {
        state.zoomScale = 1.0;
    }
    return state;
}

} // namespace lw
