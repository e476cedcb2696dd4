#pragma once
// SpellingWalk: Check Spelling over a whole document, object by object. The check list is built
// anew at every step: every page from the first to the last (master pages are not checked), on
// each its foreground list, then its background list, each from back to front; a linked text
// frame that is the first of its chain adds the whole chain in chain order (later frames add
// nothing by themselves), an address text adds itself, other objects are skipped.
//
// A step takes the object just checked (none at the start), finds the next one in the list and
// lets the host have it check itself; the first object checked is remembered, and arriving back
// at it ends the check (the host shows its side, clears the selection and beeps). Inserting or
// deleting objects forgets the start, so the check then runs once more through the whole list
// from the next object it reaches. The objects belong to the document; the walk keeps only the
// start's identity. Main thread only.

#include <functional>
#include <vector>

namespace lw {

class CFTComponent;
class CFTCoreDoc;

class SpellingWalk
{
public:
    using ObjectList = std::vector<CFTComponent *>;

    struct Host {
        // The object checks itself: it either queues the next step or starts editing at its
        // first misspelt word.
        std::function<void(CFTComponent *object)> checkObject;
        // The check arrived back at its start.
        std::function<void(CFTComponent *start)> arrivedBack;
    };

    explicit SpellingWalk(Host host) : m_host(std::move(host)) {}

    static ObjectList checkList(const CFTCoreDoc &doc);
    // For none the first of the list (none when empty); none for an object not in the list;
    // otherwise the next one, the first again after the last.
    static CFTComponent *nextAfter(const CFTCoreDoc &doc, const CFTComponent *component);

    // One step after `checked` (null at the start of a check).
    void step(const CFTCoreDoc &doc, const CFTComponent *checked);
    // Objects were inserted or deleted.
    void objectsInsertedOrDeleted() { m_first = nullptr; }
    const CFTComponent *firstCheckSpelling() const { return m_first; }
    bool isRunning() const { return m_first != nullptr; }

private:
    Host m_host;
    const CFTComponent *m_first = nullptr;
};

} // namespace lw
