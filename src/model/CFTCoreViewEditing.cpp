// The core view's editing steps that the canvas makes outside a press-drag-release of the
// selection tool: key nudges and rotations restored from snapshots (so a burst or a whole
// gesture is one step), insertion of objects made by a tool, removal of a guideline.

#include "CFTCoreView.h"

#include "CFTCoreDoc.h"
#include "CFTCoreViewHost.h"
#include "FTHelpers.h"
#include "Strings.h"

#include <algorithm>

namespace lw {

std::vector<CFTCoreView::GeometrySnapshot>
CFTCoreView::geometryOf(const ComponentList &objects) const
{
    ComponentList all = objects;
    const ComponentList responders =
        GetRespondingComponentsFromComponents(objects, ftSituationGeometry);
    all.insert(all.end(), responders.begin(), responders.end());
    std::vector<GeometrySnapshot> snapshots;
    for (CFTComponent *c : all) {
        if (!c || std::any_of(snapshots.begin(), snapshots.end(),
                              [c](const GeometrySnapshot &s) { return s.component == c; })) {
            continue;
        }
        snapshots.push_back({c, c->GetOriginX(), c->GetOriginY(), c->GetSizeX(), c->GetSizeY(),
                             c->GetAngle(), c->IsFlipX(), c->IsFlipY()});
    }
    return snapshots;
}

bool CFTCoreView::registerGeometryStep(UndoManager &undo,
                                       const std::vector<GeometrySnapshot> &before,
                                       const QString &name)
{
    const bool changed = std::any_of(before.begin(), before.end(), [](const GeometrySnapshot &s) {
        const CFTComponent *c = s.component;
        return s.x != c->GetOriginX() || s.y != c->GetOriginY() || s.width != c->GetSizeX() ||
               s.height != c->GetSizeY() || s.angle != c->GetAngle() || s.flipX != c->IsFlipX() ||
               s.flipY != c->IsFlipY();
    });
    if (!changed) {
        return false;
    }
    useUndoManager(undo);
    undo.beginUndoGrouping();
    registerGeometryUndo(undo, before);
    undo.setActionName(Strings::cc(name));
    undo.endUndoGrouping();
    return true;
}

bool CFTCoreView::insertObjectWithUndo(CFTComponent *object, UndoManager &undo)
{
    CFTCoreDoc *doc = ftDocument();
    if (!object) {
        return false;
    }
    const int side = currentSideIndex();
    if (doc) {
        doc->AddObject(object, side, m_backgroundMode, m_masterPageMode, side, nullptr);
    }
    const ComponentList list =
        doc ? doc->GetComponents(side, m_backgroundMode, m_masterPageMode) : ComponentList{};
    if (std::find(list.begin(), list.end(), object) == list.end()) {
        delete object;
        return false;
    }
    for (CFTComponent *component : m_selection) {
        addInvalObject(component);
    }
    selectOnly(object);
    addInvalObject(object);
    useUndoManager(undo);
    undo.beginUndoGrouping();
    registerRemoval(undo, object, side, m_backgroundMode, m_masterPageMode);
    undo.setActionName(Strings::cc(QStringLiteral("Create")));
    undo.endUndoGrouping();
    if (m_host) {
        m_host->invalidateObject(object);
    }
    return true;
}

void CFTCoreView::deleteLayoutGuidelineWithUndo(CFTLayoutGuideline *guideline, UndoManager &undo)
{
    CFTCoreDoc *doc = ftDocument();
    if (!guideline || !doc) {
        return;
    }
    const int side = currentSideIndex();
    if (m_operGuideline == guideline) {
        setOperLayoutGuideline(nullptr);
    }
    doc->DeleteLayoutGuideline(guideline, side, m_masterPageMode, side);
    useUndoManager(undo);
    undo.beginUndoGrouping();
    registerGuidelineInsertion(undo, guideline, side, m_masterPageMode);
    undo.setActionName(Strings::cc(QStringLiteral("Delete")));
    undo.endUndoGrouping();
    if (m_host) {
        m_host->setNeedsDisplay();
    }
}

} // namespace lw
