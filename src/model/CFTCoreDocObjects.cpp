// The object lists of the core document: access, adding and removing with deferred release,
// z-order, drawing and the per-label and per-page values of its objects.
#include "CFTCoreDoc.h"

#include "CDDVariant.h"
#include "FTHelpers.h"

#include <QDateTime>

#include <algorithm>

namespace lw {

namespace {

// These categories decide which objects get document values here: 129 takes the date path, 131 to
// 133 take the page path, and 130 falls between them and is left alone.
constexpr textCategory kCategoryDateTime = 129;
constexpr textCategory kCategoryFirstPageField = 131;
constexpr textCategory kCategoryLastPageField = 133;

// Gives GetComponents something to return by reference when a side does not exist. The static
// lives until the program ends, so the reference does not dangle.
const CFTCoreDoc::ComponentList &emptyComponents()
{
    static const CFTCoreDoc::ComponentList empty;
    return empty;
}

// The objects that take per-label values: a group answers its members, everything else itself.
CFTCoreDoc::ComponentList respondingObjects(const CFTCoreDoc::ComponentList &list)
{
    return GetRespondingComponentsFromComponents(list, ftSituationContent);
}

// Gives the smart fields of a list their document value; `pageNumber` is 1-based. Every value
// of one pass holds the same moment, read once.
void giveDocumentValues(const CFTCoreDoc::ComponentList &list, int pageNumber, int pageCount,
                        const CDDString &author, const CDDString &name, bool placeholders,
                        const QDateTime &now)
{
    for (CFTComponent *object : respondingObjects(list)) {
        if (!object) {
            continue;
        }
        // Read from the responding object, not from the group around it, so a field nested in a
        // group is matched by its own category.
        const textCategory category = object->GetTextCategory();
        const bool date = category == kCategoryDateTime;
        const bool page = category >= kCategoryFirstPageField && category <= kCategoryLastPageField;
        if (!date && !page) {
            continue;
        }
        // A fresh value is built for each matching object, so what one branch sets below cannot
        // carry over to the next field.
        CDDVariant value{QVariant(now)};
        value.mType = CDDVariant::kindNone;
        value.SetStringValue1(author);
        value.SetStringValue2(name);
        value.mShowPlaceholders = placeholders;
        // Date fields are told apart by kindObject. Page fields keep kindNone and get the number
        // pair instead, for example 3 and 5 for the third of five pages.
        if (date) {
            value.mType = CDDVariant::kindObject;
        } else {
            value.SetIntValues(pageNumber, pageCount);
        }
        object->SetValue2(value);
    }
}

// Covers both lists of one side with the same page number and the same `now`, so background and
// foreground fields agree.
void giveDocumentValues(const CFTCoreDoc::ftSide &side, int pageNumber, int pageCount,
                        const CDDString &author, const CDDString &name, bool placeholders,
                        const QDateTime &now)
{
    for (bool background : {true, false}) {
        giveDocumentValues(side.list(background), pageNumber, pageCount, author, name,
                           placeholders, now);
    }
}

} // namespace

// List access -------------------------------------------------------------------------------------

const CFTCoreDoc::ComponentList &CFTCoreDoc::GetComponents(int index, bool background, bool master,
                                                           int) const
{
    const ftSide *side = sideInList(index, master);
    return side ? side->list(background) : emptyComponents();
}

// The method is const but hands out a writable list: the add, delete and z-order methods all
// change the document through this pointer. Null means there is no such side, and callers must
// test for it.
CFTCoreDoc::ComponentList *CFTCoreDoc::GetComponentsPtr(int index, bool background, bool master,
                                                        int) const
{
    ftSide *side = sideInList(index, master);
    return side ? &side->list(background) : nullptr;
}

// Goes from the page to the master page assigned to it. Null covers both a page that does not
// exist and a page without a master.
CFTCoreDoc::ComponentList *CFTCoreDoc::GetMasterPageComponentsPtrForPage(int page,
                                                                         bool background) const
{
    const ftSide *side = sideInList(page, false);
    ftSide *master = side ? side->getMasterPage() : nullptr;
    return master ? &master->list(background) : nullptr;
}

// Returns a copy, so changing the result does not touch the master page. A missing page or master
// gives an empty list.
CFTCoreDoc::ComponentList CFTCoreDoc::GetMasterPageComponentsForPage(int page,
                                                                     bool background) const
{
    const ComponentList *list = GetMasterPageComponentsPtrForPage(page, background);
    return list ? *list : ComponentList();
}

// A side that does not exist counts as empty. Objects that the page shows from its master page are
// not counted.
bool CFTCoreDoc::isEmpty(int side) const
{
    const ftSide *page = sideInList(side, false);
    return !page || (page->backComponents().empty() && page->components().empty());
}

// Adding and removing
// ------------------------------------------------------------------------------

bool CFTCoreDoc::AddObject(CFTComponent *object, int index, bool background, bool master, int,
                           const CFTComponent *reference)
{
    ComponentList *list = GetComponentsPtr(index, background, master);
    if (!list) {
        return false;
    }
    // An object already in the list keeps its place and is not inserted twice, yet its values are
    // still renewed below and the call returns true.
    if (object && std::find(list->begin(), list->end(), object) == list->end()) {
        // The object goes in directly below the reference: with [A, B] and reference B, adding X
        // gives [A, X, B]. Without a reference, or with one that is not in this list, it goes to
        // the end, which is the front.
        const auto at = reference ? std::find(list->begin(), list->end(), reference) : list->end();
        list->insert(at, object);
        // The object may still be queued from an earlier DeleteObject. Taking it off the queue
        // keeps it from being released while it is in a list again.
        autoretain(object);
    }
    // Only the added object's values are new: renewing every object of the document on each
    // add made adding many objects quadratic. A change of the placeholder flag renews them all.
    if (m_valuesPlaceholders != master) {
        validateObjectsValue(master);
    } else if (object) {
        // The object is wrapped in a one-element list so that a group passes the value on to its
        // members. The page number is `index` + 1, the same rule validateObjectsValue uses.
        giveDocumentValues(ComponentList{object}, index + 1, static_cast<int>(m_pages.size()),
                           getDocumentAuthor(), getDocumentName(), master,
                           clockNow());
    }
    return true;
}

bool CFTCoreDoc::DeleteObject(CFTComponent *object, int index, bool background, bool master, int)
{
    ComponentList *list = GetComponentsPtr(index, background, master);
    if (!list || !object) {
        return false;
    }
    // Zero erased means that the object is not in this list. It is then not queued for release,
    // since another list may still hold it.
    if (std::erase(*list, object) == 0) {
        return false;
    }
    // The object is queued and not destroyed here, so its pointer stays usable for the caller, and
    // AddObject can take it back.
    autorelease(object);
    return true;
}

void CFTCoreDoc::autorelease(CFTComponent *object)
{
    // The test keeps repeated calls from queuing the same object twice.
    if (object && !isAutoreleased(object)) {
        m_releasedComponents.push_back(object);
    }
}

void CFTCoreDoc::autorelease(CFTLayoutGuideline *guideline)
{
    if (guideline && !isAutoreleased(guideline)) {
        m_releasedGuidelines.push_back(guideline);
    }
}

void CFTCoreDoc::autoretain(const CFTComponent *object)
{
    // Compares pointers alone and does not touch the object. Nothing happens when it is not
    // queued.
    std::erase(m_releasedComponents, object);
}

void CFTCoreDoc::autoretain(const CFTLayoutGuideline *guideline)
{
    std::erase(m_releasedGuidelines, guideline);
}

bool CFTCoreDoc::isAutoreleased(const CFTComponent *object) const
{
    return std::find(m_releasedComponents.begin(), m_releasedComponents.end(), object) !=
           m_releasedComponents.end();
}

bool CFTCoreDoc::isAutoreleased(const CFTLayoutGuideline *guideline) const
{
    return std::find(m_releasedGuidelines.begin(), m_releasedGuidelines.end(), guideline) !=
           m_releasedGuidelines.end();
}

// Z-order
// ----------------------------------------------------------------------------------------------

void CFTCoreDoc::SendToFront(int side, bool background, CFTComponent *object, bool master)
{
    ComponentList *list = GetComponentsPtr(side, background, master);
    if (!list) {
        return;
    }
    const auto it = std::find(list->begin(), list->end(), object);
    if (it != list->end()) {
        // Moves the object to the end and keeps the others in order: moving B in [A, B, C, D]
        // gives [A, C, D, B].
        std::rotate(it, it + 1, list->end());
    }
}

void CFTCoreDoc::SendToBack(int side, bool background, CFTComponent *object, bool master)
{
    ComponentList *list = GetComponentsPtr(side, background, master);
    if (!list) {
        return;
    }
    const auto it = std::find(list->begin(), list->end(), object);
    if (it != list->end()) {
        // The mirror of SendToFront: moving C in [A, B, C, D] gives [C, A, B, D].
        std::rotate(list->begin(), it, it + 1);
    }
}

void CFTCoreDoc::StepToFront(int side, bool background, CFTComponent *object, bool master)
{
    ComponentList *list = GetComponentsPtr(side, background, master);
    if (!list) {
        return;
    }
    const auto it = std::find(list->begin(), list->end(), object);
    // The frontmost object has no neighbour to swap with, so the call leaves the list as it is.
    // The second test also keeps the swap from reaching past the end.
    if (it != list->end() && it + 1 != list->end()) {
        std::iter_swap(it, it + 1);
    }
}

void CFTCoreDoc::StepToBack(int side, bool background, CFTComponent *object, bool master)
{
    ComponentList *list = GetComponentsPtr(side, background, master);
    if (!list) {
        return;
    }
    const auto it = std::find(list->begin(), list->end(), object);
    // The object at the back stays where it is, as there is nothing before it to swap with.
    if (it != list->end() && it != list->begin()) {
        std::iter_swap(it, it - 1);
    }
}

CFTComponent *CFTCoreDoc::higherCompInZOrder(const CFTComponent *object, int side, bool background,
                                             bool master) const
{
    const ComponentList &list = GetComponents(side, background, master);
    const auto last = std::find(list.rbegin(), list.rend(), object);
    // The search runs from the front, so `rend` means not found and `rbegin` means already
    // frontmost. Both give null.
    if (last == list.rend() || last == list.rbegin()) {
        return nullptr;
    }
    // One step back in a reverse iterator is one step up in z-order: for B in [A, B, C] this
    // yields C.
    return *(last - 1);
}

CFTComponent *CFTCoreDoc::mostTopInZOrder(const ComponentList &objects, int side, bool background,
                                          bool master) const
{
    const ComponentList &list = GetComponents(side, background, master);
    // Walks down from the front, so the first match is the topmost. The order of `objects` itself
    // does not matter.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it && std::find(objects.begin(), objects.end(), *it) != objects.end()) {
            return *it;
        }
    }
    return nullptr;
}

// Drawing
// -------------------------------------------------------------------------------------------------

void CFTCoreDoc::DrawComponents(const ComponentList &list, CDDDrawer *drawer, bool)
{
    for (CFTComponent *object : list) {
        if (object) {
            object->Draw(drawer, false, true, true);
        }
    }
}

void CFTCoreDoc::DrawCounterComponents(int page, CDDDrawer *drawer) const
{
    const ftSide *side = sideInList(page, false);
    if (!side) {
        return;
    }
    // Background objects are drawn first so that foreground ones cover them. Objects of the page's
    // master are not drawn here.
    for (bool background : {true, false}) {
        for (CFTComponent *object : respondingObjects(side->list(background))) {
            if (object && object->haveIterator()) {
                object->Draw(drawer, false, false, true);
            }
        }
    }
}

// Per-label values
// --------------------------------------------------------------------------------------------

template <typename Apply> void CFTCoreDoc::forEachIteratedObject(Apply apply) const
{
    for (const SideList *sides : {&m_masterPages, &m_pages}) {
        for (const ftSide *side : *sides) {
            for (bool background : {true, false}) {
                for (CFTComponent *object : respondingObjects(side->list(background))) {
                    if (object && object->haveIterator()) {
                        apply(object);
                    }
                }
            }
        }
    }
}

// Repeats the walk of forEachIteratedObject so that it can stop at the first hit, which the
// callback form cannot do.
bool CFTCoreDoc::hasIteratedObjects() const
{
    for (const SideList *sides : {&m_masterPages, &m_pages}) {
        for (const ftSide *side : *sides) {
            for (bool background : {true, false}) {
                for (CFTComponent *object : respondingObjects(side->list(background))) {
                    if (object && object->haveIterator()) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

void CFTCoreDoc::resetObjects() const
{
    forEachIteratedObject([](CFTComponent *object) { object->Reset(); });
}

void CFTCoreDoc::clearObjects() const
{
    forEachIteratedObject([](CFTComponent *object) { object->Clear(); });
}

QDateTime CFTCoreDoc::clockNow() const
{
    // While a run clock is set, repeated calls give that one moment, so values renewed at
    // different times in a run still agree. Otherwise each call reads the current time.
    return m_runClock ? *m_runClock : QDateTime::currentDateTime();
}

void CFTCoreDoc::setValueObjects(int labelNumber) const
{
    forEachIteratedObject([labelNumber](CFTComponent *object) { object->SetValue(labelNumber); });
}

void CFTCoreDoc::validateObjectsValue(bool placeholders) const
{
    const CDDString author = getDocumentAuthor();
    const CDDString name = getDocumentName();
    const int pageCount = static_cast<int>(m_pages.size());
    const QDateTime now = clockNow();
    for (const SideList *sides : {&m_masterPages, &m_pages}) {
        for (std::size_t i = 0; i < sides->size(); ++i) {
            // A master page gets its own position in the master list as its number, while the
            // count is that of the pages. validateMasterPageObjectsValueForPage later puts in the
            // number of the page being shown.
            giveDocumentValues(*(*sides)[i], static_cast<int>(i) + 1, pageCount, author, name,
                               placeholders, now);
        }
    }
    // Remembered so that AddObject can tell whether the other objects already hold values of the
    // same placeholder kind.
    m_valuesPlaceholders = placeholders;
}

// Must test the same categories as giveDocumentValues, or its answer would not match the objects
// that really receive values.
bool CFTCoreDoc::hasDocumentValueObjects() const
{
    for (const SideList *sides : {&m_masterPages, &m_pages}) {
        for (const ftSide *side : *sides) {
            for (bool background : {true, false}) {
                for (CFTComponent *object : respondingObjects(side->list(background))) {
                    const textCategory category = object ? object->GetTextCategory() : textCategoryNone;
                    if (category == kCategoryDateTime ||
                        (category >= kCategoryFirstPageField &&
                         category <= kCategoryLastPageField)) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// The fields of a master page hold one value at a time, so this has to run before the master is
// drawn for a page. For page index 2 of 5 they receive 3 and 5.
void CFTCoreDoc::validateMasterPageObjectsValueForPage(int page) const
{
    const ftSide *side = sideInList(page, false);
    const ftSide *master = side ? side->getMasterPage() : nullptr;
    if (master) {
        giveDocumentValues(*master, page + 1, static_cast<int>(m_pages.size()), getDocumentAuthor(),
                           getDocumentName(), false, clockNow());
    }
}

void CFTCoreDoc::validateObjectsValueForPage(int page, bool placeholders) const
{
    const ftSide *side = sideInList(page, false);
    if (!side) {
        return;
    }
    const int pageCount = static_cast<int>(m_pages.size());
    const CDDString author = getDocumentAuthor();
    const CDDString name = getDocumentName();
    const QDateTime now = clockNow();
    // The master's fields get this page's number and not their own position, and share one `now`
    // with the page's own fields.
    if (const ftSide *master = side->getMasterPage()) {
        giveDocumentValues(*master, page + 1, pageCount, author, name, placeholders, now);
    }
    giveDocumentValues(*side, page + 1, pageCount, author, name, placeholders, now);
    // The other pages keep what they had: the next add renews them all when this differs.
    if (m_valuesPlaceholders != placeholders) {
        m_valuesPlaceholders.reset();
    }
}

} // namespace lw
