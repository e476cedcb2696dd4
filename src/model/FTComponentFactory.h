#pragma once
// FTComponentFactory: the reading factory of design objects. It turns one archived record into
// an object of the record's class ("Class ID"): the class's maker builds an empty object, then
// the object's own Serialize reads the record. Classes register their maker by class ID; the
// classes of this library are listed in the factory's own table, classes of the libraries
// above it (address blocks, barcodes) register theirs when their library is set up.
//
// Records of class ID 3 (text) pick their class by "Text Category" (128 when missing): 27 the
// iPhoto title field, a few categories nothing (skipped silently), any other the address text
// (class 9). Records of class ID 2 (a straight line of older documents) become a box field
// (class 1) of shape type 38 that takes the old "Color" as its outline colour and no rotation.
// Any other ID without a maker is logged as "Unknown nClassID (=%d)" and skipped.

#include "FTModelTypes.h"

#include <functional>
#include <vector>

namespace lw {

class CDDArchive;
class CFTComponent;

class FTComponentFactory
{
public:
    // Builds an empty object of one class; the style source (may be null) is the object whose
    // style new members take (an address block passes itself, the core document none).
    using Maker = std::function<CFTComponent *(CFTComponent *styleSource)>;

    // Registers or replaces the maker of a class ID. False (nothing registered) for an empty
    // maker and for IDs the factory never reads itself: 0, 2, 3 (derived from 1, 27 and 9),
    // the address-format nodes 10 to 12, the guideline 17, the tables 20 to 22, the unused 5,
    // 16, 23, 24, and anything outside 0 to 29.
    static bool registerClass(int classID, Maker maker);
    // Removes a registered maker; a class of the factory's own table gets its own maker back.
    static void unregisterClass(int classID);
    static bool isRegistered(int classID);
    // The IDs with a maker, in ascending order.
    static std::vector<int> registeredClassIDs();

    // A new empty object of the class from its maker, owned by the caller; none without one.
    static CFTComponent *make(int classID, CFTComponent *styleSource);

    // The class a class-ID 3 record becomes by its text category: 27, 9, or -1 (skipped).
    static int classIDForTextRecord(textCategory category);

    // Reads one record (see CFTComponent::SerializeFromArchive): none for a storing archive,
    // an unknown class, a skipped text record or an object whose Serialize answers false (it is
    // destroyed). A given list receives the new object unless it holds it already.
    static CFTComponent *create(const CDDArchive &archive, std::vector<CFTComponent *> *list,
                                CFTComponent *styleSource);
};

} // namespace lw
