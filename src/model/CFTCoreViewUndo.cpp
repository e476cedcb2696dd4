// The core view's undo steps: one named step per finished mouse operation (a whole drag is
// one step), registered with the document's undo manager. Every closure is registered with
// the view as target, and the view takes its actions out of the managers when it goes, so no
// closure outlives the view it captures.

#include "CFTCoreView.h"

#include "CFTCoreDoc.h"
#include "CFTCoreViewHost.h"
#include "CFTGroup.h"
#include "CFTText.h"
#include "FTHelpers.h"
#include "Strings.h"

#include <algorithm>

namespace lw {

CFTCoreView::GeometrySnapshot CFTCoreView::snapshotOf(CFTComponent *component)
{
    GeometrySnapshot snapshot{component,
                              component->GetOriginX(),
                              component->GetOriginY(),
                              component->GetSizeX(),
                              component->GetSizeY(),
                              component->GetAngle(),
                              component->IsFlipX(),
                              component->IsFlipY()};
    if (const auto *text = dynamic_cast<const CFTText *>(component)) {
        snapshot.keepsWidth = text->keepsWidth();
    }
    snapshot.sizeLinked = component->sizeLinkedState();
    return snapshot;
}

bool CFTCoreView::sameGeometry(const GeometrySnapshot &a, const GeometrySnapshot &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.angle == b.angle && a.flipX == b.flipX && a.flipY == b.flipY;
}

namespace {

// The flag first: the size set next is kept or refitted by it.
void applyKeepsWidth(const CFTCoreView::GeometrySnapshot &s)
{
    if (auto *text = s.keepsWidth ? dynamic_cast<CFTText *>(s.component) : nullptr) {
        text->setKeepsWidth(*s.keepsWidth);
    }
}

void applySnapshot(const CFTCoreView::GeometrySnapshot &s)
{
    CFTComponent *c = s.component;
    applyKeepsWidth(s);
    if (c->IsFlipX() != s.flipX) {
        c->setFlipX(s.flipX);
    }
    if (c->IsFlipY() != s.flipY) {
        c->setFlipY(s.flipY);
    }
    c->SetOrigin(s.x, s.y);
    // Setting the same size again is not free of rounding for objects that derive it.
    if (c->GetSizeX() != s.width || c->GetSizeY() != s.height) {
        c->SetSize(s.width, s.height);
    }
    if (s.sizeLinked.isValid()) {
        c->restoreSizeLinkedState(s.sizeLinked);
    }
    if (c->GetAngle() != s.angle) {
        c->SetAngle(s.angle);
    }
}

} // namespace

void CFTCoreView::rememberStartGeometry()
{
    ComponentList objects = m_selection;
    if (m_operObject && !isSelected(m_operObject)) {
        objects.push_back(m_operObject);
    }
    m_startGeometry = geometryOf(objects);
}

void CFTCoreView::useUndoManager(UndoManager &undo)
{
    m_undoManagers.erase(std::remove_if(m_undoManagers.begin(), m_undoManagers.end(),
                                        [](const QPointer<UndoManager> &p) { return p.isNull(); }),
                         m_undoManagers.end());
    const bool known = std::any_of(m_undoManagers.begin(), m_undoManagers.end(),
                                   [&](const QPointer<UndoManager> &p) { return p == &undo; });
    if (!known) {
        m_undoManagers.emplace_back(&undo);
    }
}

void CFTCoreView::registerGeometryUndo(UndoManager &undo, std::vector<GeometrySnapshot> snapshots)
{
    undo.registerUndo(this, [this, &undo, snapshots]() {
        std::vector<GeometrySnapshot> current;
        current.reserve(snapshots.size());
        for (const GeometrySnapshot &s : snapshots) {
            current.push_back(snapshotOf(s.component));
        }
        for (const GeometrySnapshot &s : snapshots) {
            applySnapshot(s);
        }
        // A group recomputes its frame by turning its members out and back, which moves them
        // by rounding: let it do so now, then put every member back exactly.
        for (const GeometrySnapshot &s : snapshots) {
            if (const auto *group = dynamic_cast<const CFTGroup *>(s.component)) {
                group->bounds();
            }
        }
        for (const GeometrySnapshot &s : snapshots) {
            if (!dynamic_cast<const CFTGroup *>(s.component)) {
                applySnapshot(s);
            }
            addInvalObject(s.component);
            if (m_host) {
                m_host->invalidateObject(s.component);
            }
        }
        registerGeometryUndo(undo, current);
    });
}

void CFTCoreView::registerRemoval(UndoManager &undo, CFTComponent *component, int side,
                                  bool background, bool master)
{
    undo.registerUndo(this, [this, &undo, component, side, background, master]() {
        CFTCoreDoc *doc = ftDocument();
        if (!doc) {
            return;
        }
        CFTComponent *above = doc->higherCompInZOrder(component, side, background, master);
        componentWillBeRemoved(component);
        doc->DeleteObject(component, side, background, master);
        if (m_host) {
            m_host->setNeedsDisplay();
        }
        registerInsertion(undo, component, side, background, master, above);
    });
}

void CFTCoreView::registerInsertion(UndoManager &undo, CFTComponent *component, int side,
                                    bool background, bool master, CFTComponent *above)
{
    undo.registerUndo(this, [this, &undo, component, side, background, master, above]() {
        CFTCoreDoc *doc = ftDocument();
        if (!doc) {
            return;
        }
        doc->AddObject(component, side, background, master, side, above);
        if (m_host) {
            m_host->invalidateObject(component);
        }
        registerRemoval(undo, component, side, background, master);
    });
}

void CFTCoreView::registerGuidelineRemoval(UndoManager &undo, CFTLayoutGuideline *guideline,
                                           int side, bool master)
{
    undo.registerUndo(this, [this, &undo, guideline, side, master]() {
        CFTCoreDoc *doc = ftDocument();
        if (!doc) {
            return;
        }
        if (m_operGuideline == guideline) {
            setOperLayoutGuideline(nullptr);
        }
        doc->DeleteLayoutGuideline(guideline, side, master, side);
        if (m_host) {
            m_host->setNeedsDisplay();
        }
        registerGuidelineInsertion(undo, guideline, side, master);
    });
}

void CFTCoreView::registerGuidelineInsertion(UndoManager &undo, CFTLayoutGuideline *guideline,
                                             int side, bool master)
{
    undo.registerUndo(this, [this, &undo, guideline, side, master]() {
        CFTCoreDoc *doc = ftDocument();
        if (!doc) {
            return;
        }
        doc->AddLayoutGuideline(guideline, side, master, side);
        if (m_host) {
            m_host->setNeedsDisplay();
        }
        registerGuidelineRemoval(undo, guideline, side, master);
    });
}

void CFTCoreView::registerGuidelinePosition(UndoManager &undo, CFTLayoutGuideline *guideline,
                                            double position)
{
    undo.registerUndo(this, [this, &undo, guideline, position]() {
        const double current = guideline->getPosition();
        guideline->setPosition(position);
        if (m_host) {
            m_host->setNeedsDisplay();
        }
        registerGuidelinePosition(undo, guideline, current);
    });
}

void CFTCoreView::registerUndoForOperation(int answer, UndoManager &undo)
{
    const operModeType mode = m_releasedMode;
    QString name;
    const auto step = [&](const QString &actionName, auto registerInverse) {
        useUndoManager(undo);
        undo.beginUndoGrouping();
        registerInverse();
        // Keys in capitals are the application's ("vm"); plain words are the common table's.
        const bool key = actionName == actionName.toUpper();
        undo.setActionName(key ? Strings::vm(actionName) : Strings::cc(actionName));
        undo.endUndoGrouping();
    };
    // An operation that changed no geometry leaves nothing changed (starting one on a text
    // set its flag).
    if (std::none_of(m_startGeometry.begin(), m_startGeometry.end(),
                     [](const GeometrySnapshot &s) { return !sameGeometry(s, snapshotOf(s.component)); })) {
        for (const GeometrySnapshot &s : m_startGeometry) {
            applyKeepsWidth(s);
        }
    }
    if ((answer & kAnswerBoundsChanged) && (mode == 7 || mode == 8)) {
        const bool changed = std::any_of(
            m_startGeometry.begin(), m_startGeometry.end(),
            [](const GeometrySnapshot &s) { return !sameGeometry(s, snapshotOf(s.component)); });
        if (changed) {
            name = mode == 7 ? QStringLiteral("MOVE_OBJECT")
                             : (m_cropMode ? QStringLiteral("Crop Image")
                                           : QStringLiteral("CHANGE_BOUND"));
            const std::vector<GeometrySnapshot> before = m_startGeometry;
            step(name, [&]() { registerGeometryUndo(undo, before); });
        }
        m_startGeometry.clear();
    }
    if ((answer & kAnswerCreated) && mode == 5 && m_operObject) {
        CFTComponent *made = m_operObject;
        step(QStringLiteral("CREATE_OBJECT"), [&]() {
            registerRemoval(undo, made, m_madeOnSide, m_madeOnBackground, m_madeOnMaster);
        });
        m_startGeometry.clear();
    }
    if ((answer & kAnswerCreated) && (mode == 9 || mode == 10) && m_operGuideline) {
        CFTLayoutGuideline *made = m_operGuideline;
        step(QStringLiteral("Create"),
             [&]() { registerGuidelineRemoval(undo, made, m_madeOnSide, m_madeOnMaster); });
    }
    if ((answer & kAnswerGuidelineMoved) && m_operGuideline &&
        m_operGuideline->getStartPosition() != m_operGuideline->getPosition()) {
        CFTLayoutGuideline *moved = m_operGuideline;
        step(QStringLiteral("Move"),
             [&]() { registerGuidelinePosition(undo, moved, moved->getStartPosition()); });
    }
}

} // namespace lw
