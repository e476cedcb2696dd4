#pragma once
// FTModelSettings: the user defaults the document model reads itself (through UserDefaults,
// which writes a default the first time it finds a key missing):
// "FTEdgeComponentsSnapping" (true), "FTCenterComponentsSnapping" (false),
// "FTPrefferedDefaultAddressSource" (1) and "FTDefaultFont" (a keyed-archived font; without
// one, the application's general font at 10 points).

#include "FTModelTypes.h"

#include <QFont>

namespace lw {

class FTModelSettings
{
public:
    static bool edgeComponentsSnapping();
    static bool centerComponentsSnapping();
    static addressType preferredDefaultAddressSource();
    // The font of new text.
    static QFont defaultFont();
};

} // namespace lw
