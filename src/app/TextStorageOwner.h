#pragma once
// TextStorageOwner: finds which object of a list owns a text storage that an in-place editor
// has just changed, and marks it to fit its frame to the text again, so that a text grows
// with what is typed into it (an address block's member and the block alike). Headless; the
// window's editor hooks call it and redraw the object it answers. Main thread only.

#include <vector>

namespace lw {

class CFTComponent;
class CFTText;
class TextStorage;

struct TextStorageOwner {
    CFTComponent *listObject = nullptr; // the object of the list (to redraw)
    CFTText *text = nullptr;            // the text object owning the storage (a block's member)
};

// The first object of `objects` whose text (or member's text) is `storage`; both are marked
// for automatic resizing. Empty when none owns it.
TextStorageOwner markTextStorageOwnerForRefit(const std::vector<CFTComponent *> &objects,
                                              const TextStorage &storage);

} // namespace lw
