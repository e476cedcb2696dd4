// The core document's records: plain object lists (clipboard, drag and drop, side copies) and
// the whole document.
#include "CFTCoreDoc.h"

#include "CDDArchive.h"

namespace lw {

int CFTCoreDoc::SerializeComponents(const CDDArchive &archive, ComponentList *list)
{
    if (!list) {
        return 0;
    }
    if (archive.isStoring()) {
        if (list->empty()) {
            return 1;
        }
        archive.BeginArrayData();
        for (CFTComponent *object : *list) {
            if (object) {
                const CDDArchive child(&archive, object, list);
                archive.SetData(key_Components, child);
            }
        }
        archive.EndArrayData(key_Components);
        return 1;
    }

    if (!archive.contains(key_Components)) {
        return 1;
    }
    CDDArchive array(&archive, nullptr);
    if (!archive.GetData(key_Components, array) || !array.array().isArray()) {
        return 0;
    }
    int result = 1;
    const int count = array.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&array, i);
        if (!CFTComponent::SerializeFromArchive(element, list, nullptr)) {
            result = 0;
        }
    }
    return result;
}

int CFTCoreDoc::Serialize(const CDDArchive &)
{
    // The whole-document record (type, label size, layout description, fold lines, default
    // styles, master pages and pages) is not built yet: report failure rather than pretend.
    return 0;
}

} // namespace lw
