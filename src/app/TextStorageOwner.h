#pragma once
// TextStorageOwner: finds which object of a list owns a text storage that an in-place editor
// has just changed, and marks it to fit its frame to the text again, so that a text grows
// with what is typed into it (an address block's member and the block alike). Headless; the
// window's editor hooks call it and redraw the object it answers; they also ask it where a
// changed text is drawn, so that a key redraws that part of the canvas only. Main thread only.

#include <QList>
#include <QRectF>

#include <optional>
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

// The page areas of the objects of `objects` that show `storage` (each frame of a linked
// chain), in page points, without the handles and ports around the frames; empty when the
// whole canvas must be drawn again: no object of the list shows it, or one that does may draw
// it past its frame (a text that grows with its text, an address block, a shadow).
std::optional<QList<QRectF>> textStorageDrawnAreas(const std::vector<CFTComponent *> &objects,
                                                   const TextStorage &storage);

} // namespace lw
