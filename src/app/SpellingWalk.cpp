/*
 * Walks a document's text objects in a ring, one object per step. step asks nextAfter for the
 * successor in a freshly built list and passes it to the host, until the successor is the
 * remembered start. The object just checked and the start are only compared as pointers, never
 * dereferenced.
 */
#include "SpellingWalk.h"

#include "CFTAddressText.h"
#include "CFTCoreDoc.h"
#include "CFTTextExt.h"

#include <algorithm>

namespace lw {

SpellingWalk::ObjectList SpellingWalk::checkList(const CFTCoreDoc &doc)
{
    ObjectList list;
    const unsigned int pages = doc.getSidesCount(false);
    for (unsigned int page = 0; page < pages; ++page) {
        for (const bool background : {false, true}) {
            for (CFTComponent *object : doc.GetComponents(int(page), background, false)) {
                if (auto *box = dynamic_cast<CFTTextExt *>(object)) {
                    if (box->textExtIndex() != 0) {
                        continue;
                    }
                    // A chain that loops back on itself must not hang the walk.
                    for (CFTTextExt *frame = box; frame; frame = frame->nextTextExt()) {
                        // The search covers the whole list, so a frame already added through
                        // another chain also ends this one.
                        if (std::find(list.begin(), list.end(), frame) != list.end()) {
                            break;
                        }
                        list.push_back(frame);
                    }
                } else if (dynamic_cast<CFTAddressText *>(object)) {
                    list.push_back(object);
                }
            }
        }
    }
    return list;
}

CFTComponent *SpellingWalk::nextAfter(const CFTCoreDoc &doc, const CFTComponent *component)
{
    const ObjectList list = checkList(doc);
    if (list.empty()) {
        return nullptr;
    }
    if (!component) {
        return list.front();
    }
    const auto it = std::find(list.begin(), list.end(), component);
    if (it == list.end()) {
        return nullptr;
    }
    // In a list of one object, the object is its own successor, so the second step ends the check.
    return std::next(it) == list.end() ? list.front() : *std::next(it);
}

void SpellingWalk::step(const CFTCoreDoc &doc, const CFTComponent *checked)
{
    CFTComponent *next = nextAfter(doc, checked);
    if (!next) {
        return;
    }
    if (next != m_first) {
        if (!m_first) {
            // Set before the host is called, so a step taken from inside checkObject already knows
            // the start.
            m_first = next;
        }
        if (m_host.checkObject) {
            m_host.checkObject(next);
        }
        return;
    }
    // Cleared before the callback, so the host finds the walk no longer running and can start
    // anew.
    m_first = nullptr;
    if (m_host.arrivedBack) {
        m_host.arrivedBack(next);
    }
}

} // namespace lw
