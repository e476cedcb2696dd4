/*
 * Both searches walk the object list and compare each object's text with a storage by address,
 * through isTextEqual. The first stops at the first owner it can resolve and marks it for
 * automatic resizing; the second goes on to the end, because several linked frames can show one
 * storage.
 */
#include "TextStorageOwner.h"

#include "CFTAAddressPanel.h"
#include "CFTText.h"
#include "CFTTextExt.h"

namespace lw {

TextStorageOwner markTextStorageOwnerForRefit(const std::vector<CFTComponent *> &objects,
                                              const TextStorage &storage)
{
    const void *key = &storage;
    for (CFTComponent *object : objects) {
        if (!object || !object->isTextEqual(key)) {
            continue;
        }
        if (auto *text = dynamic_cast<CFTText *>(object)) {
            text->setNeedAutoExpand(true);
            return {object, text};
        }
        if (auto *block = dynamic_cast<CFTAAddressPanel *>(object)) {
            for (int i = 0; i < block->memberCount(); ++i) {
                CFTText *member = block->memberAt(i);
                if (member && member->isTextEqual(key)) {
                    member->setNeedAutoExpand(true);
                    // The block is marked along with its member, since its own frame has to follow
                    // the member's new size.
                    block->setNeedAutoExpand(true);
                    return {object, member};
                }
            }
        }
    }
    return {};
}

std::optional<QList<QRectF>> textStorageDrawnAreas(const std::vector<CFTComponent *> &objects,
                                                   const TextStorage &storage)
{
    const void *key = &storage;
    QList<QRectF> areas;
    for (const CFTComponent *object : objects) {
        if (!object || !object->isTextEqual(key)) {
            continue;
        }
        // Linked frames keep their size whatever is typed, and lay their lines out inside it.
        if (!dynamic_cast<const CFTTextExt *>(object) || object->HasShadow()) {
            // One such object voids the areas already collected: redrawing just those would leave
            // this object's old drawing on the canvas.
            return std::nullopt;
        }
        areas.append(object->GetNSDrawRect(false, 0.0));
    }
    if (areas.isEmpty()) {
        return std::nullopt;
    }
    return areas;
}

} // namespace lw
