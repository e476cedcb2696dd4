/*
 * Changes the window's document one object at a time and records the opposite change as an undo
 * step. insertObject registers a deleteObject call and deleteObject registers an insertObject
 * call, so a step that is undone registers its own opposite, which is what redo runs. Both finish
 * in changed, which brings the canvas up to date.
 */
#include "ObjectEditsBridge.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CCMainWindowController.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "UndoManager.h"

#include <algorithm>

namespace lw {

ObjectEditsBridge::ObjectEditsBridge(CCMainWindowController &window) : m_window(window) {}

ObjectEditsBridge::~ObjectEditsBridge()
{
    // The undo manager is asked for only while the window has a document.
    if (m_window.document()) {
        m_window.undoManager().removeAllActionsWithTarget(this);
    }
}

ObjectEditsBridge::Place ObjectEditsBridge::currentPlace() const
{
    const CFTCoreView *view = m_window.ftView();
    if (!view) {
        return {};
    }
    return {view->currentSideIndex(), view->isBackgroundMode(), view->isMasterPageMode()};
}

bool ObjectEditsBridge::insertObject(CFTComponent *object, const Place &place, bool selectOnly,
                                     CFTComponent *behind)
{
    CFTCoreDoc *doc = m_window.ftDocument();
    // GetComponentsPtr is tested first because GetComponents returns a reference and cannot report
    // a missing place.
    if (!doc || !object ||
        !doc->GetComponentsPtr(place.side, place.background, place.master)) {
        return false;
    }
    const CFTCoreDoc::ComponentList &list =
        doc->GetComponents(place.side, place.background, place.master);
    // An undo step may name a neighbour that has left the place since. The search compares
    // pointers without following them, and a neighbour not found means the front.
    if (behind && std::find(list.begin(), list.end(), behind) == list.end()) {
        behind = nullptr;
    }
    doc->AddObject(object, place.side, place.background, place.master, 0, behind);
    registerRemoval(object, place);
    if (selectOnly && m_window.ftView()) {
        m_window.ftView()->selectOnly(object);
    }
    changed(object);
    return true;
}

bool ObjectEditsBridge::deleteObject(CFTComponent *object, const Place &place)
{
    CFTCoreDoc *doc = m_window.ftDocument();
    if (!doc || !object) {
        return false;
    }
    // Read before the deletion, while the object still has a z position. With A, B, C from back to
    // front, deleting B notes C, and undo puts B directly behind C again.
    CFTComponent *above = doc->higherCompInZOrder(object, place.side, place.background,
                                                  place.master);
    if (m_window.ftView()) {
        m_window.ftView()->componentWillBeRemoved(object);
    }
    if (!doc->DeleteObject(object, place.side, place.background, place.master)) {
        return false;
    }
    registerInsertion(object, place, above);
    changed(nullptr);
    return true;
}

void ObjectEditsBridge::select(CFTComponent *object)
{
    if (m_window.ftView() && object) {
        m_window.ftView()->select(object);
        changed(object);
    }
}

void ObjectEditsBridge::registerRemoval(CFTComponent *object, const Place &place)
{
    m_window.undoManager().registerUndo(this, [this, object, place] {
        deleteObject(object, place);
    });
}

void ObjectEditsBridge::registerInsertion(CFTComponent *object, const Place &place,
                                          CFTComponent *above)
{
    m_window.undoManager().registerUndo(this, [this, object, place, above] {
        insertObject(object, place, false, above);
    });
}

void ObjectEditsBridge::changed(CFTComponent *object)
{
    if (CADocView *canvas = m_window.docView()) {
        if (object) {
            canvas->invalidateObject(object);
        }
        // Reached for null too: after a deletion there is no object left to invalidate, yet the
        // canvas must be drawn again.
        canvas->setNeedsDisplay();
        canvas->selectionChanged();
    }
}

} // namespace lw
