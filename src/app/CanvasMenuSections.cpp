/*
 * Chooses the context menu's sections from a selection in three steps: respondingObjects() finds
 * the objects that answer, maskOf() combines their masks with OR, and sectionsFor() compares the
 * result with exact values. The functions keep no state.
 */
#include "CanvasMenuSections.h"

#include "FTHelpers.h"
#include "FTModelTypes.h"

#include <algorithm>

namespace lw {

QList<CanvasMenuSections::Section> CanvasMenuSections::sectionsFor(bool onGuideline, int mask,
                                                                   int respondingCount,
                                                                   bool groupingApplies)
{
    if (onGuideline) {
        return {Guideline};
    }
    QList<Section> sections{Common};
    if (groupingApplies) {
        sections << Grouping;
    }
    if (mask == 4) {
        sections << Picture;
    }
    if (mask == 128 && respondingCount == 1) {
        sections << DateTime;
    }
    // The one test that accepts a mixture: 24 is 8 | 16, plain text together with address text. A
    // mask of 16 alone also gets the address section below, while 12, a picture with text, matches
    // nothing.
    if (mask == 8 || mask == 16 || mask == 24) {
        sections << Text;
    }
    if (mask == 512) {
        sections << FileField;
    }
    if (mask == 16) {
        sections << AddressText;
    }
    if (mask == 32) {
        sections << AddressBlock;
    }
    return sections;
}

std::vector<CFTComponent *>
CanvasMenuSections::respondingObjects(const std::vector<CFTComponent *> &selection)
{
    std::vector<CFTComponent *> objects =
        GetRespondingComponentsFromComponents(selection, ftSituationContent);
    // Null entries must go, since maskOf() dereferences each pointer unchecked.
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    return objects;
}

int CanvasMenuSections::maskOf(const std::vector<CFTComponent *> &objects)
{
    int mask = 0;
    for (const CFTComponent *object : objects) {
        mask |= object->GetMenuAllowMask();
    }
    return mask;
}

} // namespace lw
