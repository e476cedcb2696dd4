// The core view's editing steps that the canvas makes outside a press-drag-release of the
// selection tool: key nudges and rotations restored from snapshots (so a burst or a whole
// gesture is one step), insertion of objects made by a tool, removal of a guideline.

#include "CFTCoreView.h"

#include "CFTCoreDoc.h"
#include "CFTGroup.h"
#include "CFTCoreViewHost.h"
#include "FTHelpers.h"
#include "Strings.h"

#include <algorithm>

namespace lw {

namespace {

// The object, then its members, groups within groups included, each once.
void collect(CFTComponent *object, CFTCoreView::ComponentList &into)
{
    if (!object || std::find(into.begin(), into.end(), object) != into.end()) {
        return;
    }
    into.push_back(object);
    if (const auto *group = dynamic_cast<const CFTGroup *>(object)) {
        for (CFTComponent *member : group->getComponents()) {
            collect(member, into);
        }
    }
}

} // namespace

std::vector<CFTCoreView::GeometrySnapshot>
CFTCoreView::geometryOf(const ComponentList &objects) const
{
    // The objects first, then what answers for them, so that restoring an object that moves
    // its members is corrected by the members' own records.
    ComponentList all;
    for (CFTComponent *c : objects) {
        collect(c, all);
    }
    for (CFTComponent *c : GetRespondingComponentsFromComponents(objects, ftSituationGeometry)) {
        collect(c, all);
    }
    std::vector<GeometrySnapshot> snapshots;
    snapshots.reserve(all.size());
    for (CFTComponent *c : all) {
        snapshots.push_back(snapshotOf(c));
    }
    return snapshots;
}

void CFTCoreView::registerGeometryRestore(UndoManager &undo,
                                          const std::vector<GeometrySnapshot> &before)
{
    useUndoManager(undo);
    registerGeometryUndo(undo, before);
}

bool CFTCoreView::registerGeometryStep(UndoManager &undo,
                                       const std::vector<GeometrySnapshot> &before,
                                       const QString &name)
{
    const bool changed = std::any_of(before.begin(), before.end(), [](const GeometrySnapshot &s) {
        return !sameGeometry(s, snapshotOf(s.component));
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
