#pragma once
// CanvasMenuSections: which sections the canvas's context menu is assembled from, decided by the
// menu-allow masks of the selected objects (GetMenuAllowMask: 4 picture, 8 text, 16 address
// text, 32 address block, 128 smart field, 512 file field). A mask counts only when it is
// exactly that kind, so a mixed selection shows the common and grouping sections alone.
// Headless; the widgets that build the items live in app/ui (CanvasContextMenu).

#include "CFTComponent.h"

#include <QList>

#include <vector>

namespace lw {

class CanvasMenuSections
{
public:
    enum Section {
        Guideline,    // the layout guideline's own menu, instead of all others
        Common,       // edit, order, layer and quarter turns
        Grouping,     // group and ungroup
        Picture,      // edit, crop, original size
        DateTime,     // change format, convert text to image
        Text,         // convert text to image
        FileField,    // edit file data
        AddressText,  // preferred address, refers to, combine and split
        AddressBlock, // template and country, then as the address text
    };

    // The sections, in menu order. `respondingCount` is the number of objects whose masks were
    // combined; `groupingApplies` whether group or ungroup is meaningful for the selection.
    static QList<Section> sectionsFor(bool onGuideline, int mask, int respondingCount,
                                      bool groupingApplies);

    // The objects of the selection that answer for the menu (a group's members) and the OR of
    // their masks.
    static std::vector<CFTComponent *>
    respondingObjects(const std::vector<CFTComponent *> &selection);
    static int maskOf(const std::vector<CFTComponent *> &objects);
};

} // namespace lw
