/*
 * Keeps the editing state over a document that it reaches through a host: the selection, the
 * highlighted object, the tool and the scale. The page, background and master page modes choose
 * one object list, which picking, select-all and highlighting work on. That list runs from back to
 * front, so drawing walks it forwards and hit testing backwards. The selection and the other
 * object pointers are not owned, so componentWillBeRemoved has to run while an object still
 * exists. Changes of the selection are announced by notifications, and a shared set of live views
 * lets drawing code look up a view's scale and crop mode.
 */
#include "CFTCoreView.h"

#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "CFTCoreViewHost.h"
#include "FTCoreViewState.h"
#include "FTHelpers.h"
#include "FTModelHooks.h"
#include "FTModelNotifications.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <set>

namespace lw {

namespace {

// The screen's resolution over 72, read once per run; 1 without a screen.
double initialScale()
{
    static const double scale = [] {
        // The cast gives null when there is no application or it is not a GUI one, and the screen
        // is then not asked for.
        const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr;
        const double dpi = screen ? screen->logicalDotsPerInch() : 72.0;
        // A resolution of 96 gives 1.333. Zero, negative or non-finite readings give 1, so the
        // starting scale is positive, as the divisions by m_scale need.
        return dpi > 0.0 && std::isfinite(dpi) ? dpi / 72.0 : 1.0;
    }();
    return scale;
}

// The views alive now; the state reader answers only for them, so that objects drawn for a
// view that is gone (or for none) fall back to the drawing context's own scale.
std::set<const CFTCoreView *> &liveViews()
{
    static std::set<const CFTCoreView *> views;
    return views;
}

void installStateReader()
{
    FTCoreViewStateReader::install([](const CFTCoreView *view) {
        FTCoreViewState state;
        // The pointer is looked up in the set before it is used, so a view already destroyed is
        // not dereferenced and the default state is returned.
        if (view && liveViews().count(view) != 0) {
            state.zoomScale = view->scale();
            state.cropMode = view->isCropMode();
        }
        return state;
    });
}

// Select-all order: the smaller sum of origin x and y first.
bool nearerToTopLeftCorner(const CFTComponent *a, const CFTComponent *b)
{
    return a->GetOriginX() + a->GetOriginY() < b->GetOriginX() + b->GetOriginY();
}

} // namespace

CFTCoreView::CFTCoreView(CFTCoreViewHost *host)
    : m_host(host), m_scale(initialScale()), m_drawer(std::make_unique<CDDDrawer>(true))
{
    // An empty set means this is the first view, so the reader has to be installed. The test must
    // come before the insert below.
    if (liveViews().empty()) {
        installStateReader();
    }
    liveViews().insert(this);
}

CFTCoreView::~CFTCoreView()
{
    // Undo actions that target this view must go before it does, or a later undo would call a
    // destroyed object. The QPointer is null for a manager that was destroyed earlier.
    for (const QPointer<UndoManager> &undo : m_undoManagers) {
        if (undo) {
            undo->removeAllActionsWithTarget(this);
        }
    }
    liveViews().erase(this);
    // The last view to go takes the reader with it, and the next view created installs it again.
    if (liveViews().empty()) {
        FTCoreViewStateReader::install({});
    }
}

void CFTCoreView::setScale(double scale)
{
    // A zero, negative or non-finite scale is ignored and the old one kept, because handle sizes
    // are divided by m_scale.
    if (std::isfinite(scale) && scale > 0.0) {
        m_scale = scale;
    }
}

// Choosing a tool ends crop mode and clears the binding, even when the same tool is chosen again.
void CFTCoreView::setTool(toolMode tool)
{
    m_tool = tool;
    m_toolBound = false;
    m_cropMode = false;
}

// The view keeps a plain pointer without owning it. componentWillBeRemoved clears it when that
// object goes.
void CFTCoreView::setOperObject(const CFTComponent *component)
{
    m_operObject = const_cast<CFTComponent *>(component);
}

void CFTCoreView::componentWillBeRemoved(const CFTComponent *component)
{
    if (!component) {
        return;
    }
    // Comes first because it ends text editing on the object, which needs it alive, and posts the
    // selection change. The steps after it drop the view's other pointers to the object.
    deselect(component);
    m_touched.erase(std::remove(m_touched.begin(), m_touched.end(), component), m_touched.end());
    m_selectionAtPress.erase(
        std::remove(m_selectionAtPress.begin(), m_selectionAtPress.end(), component),
        m_selectionAtPress.end());
    if (m_operObject == component) {
        m_operObject = nullptr;
    }
    if (m_highlighted == component) {
        m_highlighted = nullptr;
    }
}

const void *CFTCoreView::noticeSender()
{
    return FTModelHooks::mainWindowController();
}

void CFTCoreView::postSelectionChanged(bool now) const
{
    postFTSelectionOfObjectsChanged(noticeSender(), now ? NotificationQueue::PostingStyle::Now
                                                        : NotificationQueue::PostingStyle::ASAP);
}

// Document access ------------------------------------------------------------------------------

CFTCoreDoc *CFTCoreView::ftDocument() const
{
    return m_host ? m_host->ftDocument() : nullptr;
}

int CFTCoreView::currentSideIndex() const
{
    // Pages and master pages keep separate positions, so switching the mode does not lose the
    // place in the other one.
    return static_cast<int>(m_masterPageMode ? m_currentMasterPage : m_currentPage);
}

// Returns a copy, so callers can go on looping while the document's list changes. Without a
// document it is empty.
CFTCoreView::ComponentList CFTCoreView::GetCurrentComponents() const
{
    const CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        return {};
    }
    return doc->GetComponents(currentSideIndex(), m_backgroundMode, m_masterPageMode);
}

double CFTCoreView::getDocumentSizeX() const
{
    const CFTCoreDoc *doc = ftDocument();
    return doc ? doc->getDocumentSizeX(currentSideIndex(), m_masterPageMode) : 0.0;
}

double CFTCoreView::getDocumentSizeY() const
{
    const CFTCoreDoc *doc = ftDocument();
    return doc ? doc->getDocumentSizeY(currentSideIndex(), m_masterPageMode) : 0.0;
}

bool CFTCoreView::doesCurrentPageHasMaster() const
{
    const CFTCoreDoc *doc = ftDocument();
    return doc && doc->doesPageHasMasterPage(static_cast<int>(m_currentPage));
}

void CFTCoreView::GetObjectsBound(double *left, double *top, double *right, double *bottom) const
{
    GetBoundForComponents(left, top, right, bottom, GetCurrentComponents(), false);
}

QRectF CFTCoreView::GetObjectsBound() const
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    GetObjectsBound(&left, &top, &right, &bottom);
    return QRectF(left, top, right - left, bottom - top);
}

// Gives the whole list of the current page whatever is selected, and stays with the page even in
// master page mode.
CFTCoreView::ComponentList CFTCoreView::GetSelectedDocumentComponents(bool background) const
{
    const CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        return {};
    }
    return doc->GetComponents(static_cast<int>(m_currentPage), background, false);
}

// Selection ------------------------------------------------------------------------------------

bool CFTCoreView::isSelected(const CFTComponent *component) const
{
    return component &&
           std::find(m_selection.begin(), m_selection.end(), component) != m_selection.end();
}

void CFTCoreView::select(const CFTComponent *component)
{
    // Null and already selected objects are left out, which keeps m_selection free of nulls and
    // duplicates and posts no needless notice.
    if (!component || isSelected(component)) {
        return;
    }
    m_selection.push_back(const_cast<CFTComponent *>(component));
    postSelectionChanged(false);
}

void CFTCoreView::deselect(const CFTComponent *component)
{
    if (!component || !isSelected(component)) {
        return;
    }
    auto *object = const_cast<CFTComponent *>(component);
    // Editing ends while the object is still in the selection, and only then is it removed.
    object->endEditText();
    m_selection.erase(std::find(m_selection.begin(), m_selection.end(), object));
    postSelectionChanged(false);
}

void CFTCoreView::selectOnly(const CFTComponent *component)
{
    // A copy is needed because deselect erases from m_selection during the loop.
    const ComponentList others = m_selection;
    for (auto it = others.rbegin(); it != others.rend(); ++it) {
        if (*it != component) {
            deselect(*it);
        }
    }
    // Does nothing when the object was already selected, so it stays selected throughout. A null
    // component leaves the selection empty.
    select(component);
}

void CFTCoreView::deselectAll()
{
    const ComponentList selected = m_selection;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        deselect(*it);
    }
    // Each deselect posted with the ASAP style. This adds one immediate notice at the end, but
    // none when nothing had been selected.
    if (!selected.empty()) {
        postSelectionChanged(true);
    }
}

void CFTCoreView::selectAll()
{
    for (CFTComponent *component : m_selection) {
        component->endEditText();
    }
    ComponentList sorted = GetCurrentComponents();
    // The comparison below dereferences its arguments, so nulls have to go before sorting.
    sorted.erase(std::remove(sorted.begin(), sorted.end(), nullptr), sorted.end());
    // The stable sort keeps document order for equal sums: origins (10, 20) and (20, 10) both give
    // 30 and do not change places.
    std::stable_sort(sorted.begin(), sorted.end(), nearerToTopLeftCorner);
    // Cleared directly and not through deselect, which is why text editing is ended in the loop at
    // the top.
    m_selection.clear();
    for (CFTComponent *component : sorted) {
        select(component);
    }
    postSelectionChanged(true);
}

// m_selection is in the order of selecting. Walking the document's list instead gives
// back-to-front order, and leaves out selected objects that are not on the current list.
CFTCoreView::ComponentList CFTCoreView::getSelComponentsWithDocZOrder() const
{
    ComponentList ordered;
    for (CFTComponent *component : GetCurrentComponents()) {
        if (isSelected(component)) {
            ordered.push_back(component);
        }
    }
    return ordered;
}

void CFTCoreView::getSelObjectsRect(double *x, double *y, double *width, double *height) const
{
    const ComponentList responders =
        GetRespondingComponentsFromComponents(m_selection, ftSituationGeometry);
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    GetBoundForComponents(&left, &top, &right, &bottom, responders, false);
    // `x` and `y` may each be null on their own, but the size is written only when all four
    // pointers are given.
    if (x) {
        *x = left;
    }
    if (y) {
        *y = top;
    }
    if (x && y && width && height) {
        *width = right - left;
        *height = bottom - top;
    }
}

void CFTCoreView::addInvalObject(CFTComponent *component)
{
    // Keeps each touched object once, and accepts null so that callers need not test.
    if (component && std::find(m_touched.begin(), m_touched.end(), component) == m_touched.end()) {
        m_touched.push_back(component);
    }
}

// Hit testing ----------------------------------------------------------------------------------

CFTComponent *CFTCoreView::PickObject(double x, double y, bool &selected, actionType &action,
                                      int modifierFlags)
{
    selected = false;
    const double t = tolerance();
    const ComponentList list = GetCurrentComponents();
    if (isSmartSelectionMode()) {
        selected = true;
        // With a handle in operation the hit goes to the first selected object, wherever the point
        // lies.
        if (m_operHandle != 0 && !m_selection.empty()) {
            return m_selection.front();
        }
        // Selected objects are tried before the rest, so one of them wins even when an unselected
        // object covers it.
        for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
            if (CFTComponent *hit = (*it)->PickMe(x, y, selected, t, action, modifierFlags)) {
                return hit;
            }
        }
        selected = false;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (CFTComponent *hit = (*it)->PickMe(x, y, selected, t, action, modifierFlags)) {
                return hit;
            }
        }
        return nullptr;
    }
    if (!(modifierFlags & kCommandKeyMask)) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            // Set before PickMe, which receives it, so the object is tested according to its own
            // selection state. On a hit it describes the object returned.
            selected = isSelected(*it);
            if (CFTComponent *hit = (*it)->PickMe(x, y, selected, t, action, modifierFlags)) {
                return hit;
            }
        }
        return nullptr;
    }
    // Picking through a stack: the first object below the selected hit, else the topmost.
    CFTComponent *result = nullptr;
    // With [A, B, C] all under the point and B selected, C is the first hit, B becomes
    // `selectedHit`, and A below it is returned. With A selected nothing lies below, so the result
    // goes back to C.
    CFTComponent *selectedHit = nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        selected = isSelected(*it);
        CFTComponent *hit = (*it)->PickMe(x, y, selected, t, action, modifierFlags);
        if (!hit) {
            continue;
        }
        if (!result) {
            result = hit;
        }
        if (selected) {
            selectedHit = hit;
        } else if (selectedHit) {
            result = hit;
            break;
        }
    }
    // The action is overridden only when the pick moves to an object other than the selected hit.
    if (result && result != selectedHit) {
        action = 7;
    }
    return result;
}

CFTComponent *CFTCoreView::TestObject(double x, double y, bool &selected, bool inSelection)
{
    selected = false;
    // Groups are replaced by their responding members, so the result can be an object inside a
    // group, unlike the list PickObject walks.
    const ComponentList list = GetRespondingComponentsFromComponents(
        inSelection ? m_selection : GetCurrentComponents(), ftSituationContent);
    const double t = tolerance();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (CFTComponent *hit = (*it)->TestMe(x, y, selected, t)) {
            return hit;
        }
    }
    return nullptr;
}

CFTComponent *CFTCoreView::PickDot(double x, double y, int *handle)
{
    const double t = tolerance();
    if (isSmartSelectionMode()) {
        double rx = 0.0;
        double ry = 0.0;
        double rw = 0.0;
        double rh = 0.0;
        getSelObjectsRect(&rx, &ry, &rw, &rh);
        // The handles belong to the rectangle around the whole selection and not to one object, so
        // the answer comes through `handle` alone and the return value is null.
        const int found = CFTComponent::PickDot(x, y, t, rx, ry, rw, rh);
        if (handle) {
            *handle = found;
        }
        return nullptr;
    }
    // The first selected object with a dot at the point wins, in order of selecting. `handle` is
    // written for each object tested, so with an empty selection it keeps the caller's value.
    for (CFTComponent *component : m_selection) {
        const int found = component->PickMyDot(x, y, t);
        if (handle) {
            *handle = found;
        }
        if (found > 0) {
            return component;
        }
    }
    return nullptr;
}

CFTComponent *CFTCoreView::HighlightedObject(double x, double y, bool &selected)
{
    selected = false;
    const double t = tolerance();
    const ComponentList list = GetCurrentComponents();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // A point on an object's dot gives no highlight at all, and objects further down are not
        // tried.
        if ((*it)->PickMyDot(x, y, t) > 0) {
            return nullptr;
        }
        actionType action = 6;
        if (CFTComponent *hit = (*it)->PickMe(x, y, selected, t, action, 0)) {
            // The topmost hit decides: if its list object refuses highlighting, the result is null
            // and nothing beneath it is highlighted instead.
            return (*it)->canHighlighted() ? hit : nullptr;
        }
    }
    return nullptr;
}

bool CFTCoreView::UpdateHighlightedObject(double x, double y)
{
    bool selected = false;
    CFTComponent *found = HighlightedObject(x, y, selected);
    if (found == m_highlighted) {
        return false;
    }
    // Both the old and the new object are marked as touched, since both change their look. Either
    // may be null, which addInvalObject ignores.
    addInvalObject(m_highlighted);
    addInvalObject(found);
    m_highlighted = found;
    return true;
}

// Drawing and cursors --------------------------------------------------------------------------

void CFTCoreView::drawList(const ComponentList &list, bool forEditing) const
{
    for (CFTComponent *component : list) {
        if (!component) {
            continue;
        }
        // Selection and highlight are passed on only for the side being edited. Objects from a
        // master page are drawn plain.
        if (forEditing) {
            component->Draw(m_drawer.get(), isSelected(component), component == m_highlighted,
                            false);
        } else {
            component->Draw(m_drawer.get(), false, false, false);
        }
    }
}

void CFTCoreView::Draw() const
{
    // Set before anything is drawn, so that the drawer works with the current zoom, which may have
    // changed since the last call.
    m_drawer->mdScale = m_scale;
    CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        return;
    }
    doc->DrawBackground(m_drawer.get());
    const int side = currentSideIndex();
    if (!m_masterPageMode && doesCurrentPageHasMaster()) {
        // Must come before the master's lists are drawn, so that their fields show this page's
        // number. The master's objects then lie beneath the page's own.
        doc->validateMasterPageObjectsValueForPage(static_cast<int>(m_currentPage));
        drawList(doc->GetMasterPageComponentsForPage(static_cast<int>(m_currentPage), true), false);
        drawList(doc->GetMasterPageComponentsForPage(static_cast<int>(m_currentPage), false),
                 false);
    }
    drawList(doc->GetComponents(side, true, m_masterPageMode), true);
    if (!m_backgroundMode) {
        drawList(doc->GetComponents(side, false, m_masterPageMode), true);
    } else if (m_host && m_host->showForegroundObjects()) {
        QPainter *painter = m_drawer->painter();
        if (painter) {
            painter->save();
            // Multiplies instead of replacing, so an opacity of 0.8 already in force becomes 0.4.
            // The save and restore around it keep the change from reaching the guides drawn below.
            painter->setOpacity(painter->opacity() * 0.5);
        }
        drawList(doc->GetComponents(side, false, m_masterPageMode), true);
        if (painter) {
            painter->restore();
        }
    }
    DrawPostalGuidelines();
    drawSnapGuides();
}

// Draws nothing here. Draw calls it after the objects and before the snap guides.
void CFTCoreView::DrawPostalGuidelines() const {}

void CFTCoreView::Draw(double, double, double, double) const {}

void CFTCoreView::DrawSelection() const
{
    m_drawer->mdScale = m_scale;
    if (isSmartSelectionMode()) {
        double x = 0.0;
        double y = 0.0;
        double w = 0.0;
        double h = 0.0;
        getSelObjectsRect(&x, &y, &w, &h);
        // Dividing by the scale keeps the dots the same size on screen: at scale 2 a dot is 2.25
        // document units wide.
        const double s = 4.5 / m_scale;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Leaves out the centre of the three by three grid, so eight dots remain, on the
                // corners and the middles of the edges.
                if (i == 1 && j == 1) {
                    continue;
                }
                // Subtracting half of `s` centres the dot on its point: with x = 10 and w = 100,
                // the middle column is centred on 60.
                m_drawer->DrawDot(x + i * w / 2.0 - s / 2.0, y + j * h / 2.0 - s / 2.0, s, s);
            }
        }
        return;
    }
    for (CFTComponent *component : m_selection) {
        component->DrawSelection(m_drawer.get(), this);
    }
}

QList<SRect> CFTCoreView::getCursorRectsByType(cursorType kind, CFTComponent &component)
{
    // Half of the 4.5 used in DrawSelection, so the cursor areas match the dots drawn there. The
    // two numbers have to change together.
    const double halfSize = 2.25 / m_scale;
    if (!isSmartSelectionMode()) {
        return component.getCursorRectsByType(kind, halfSize, 0);
    }
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    getSelObjectsRect(&x, &y, &w, &h);
    // In this mode the rectangles come from the bounds of the whole selection, and `component` is
    // not used.
    return CFTComponent::getCursorRectsByType(kind, halfSize, x, y, w, h, 0.0, 0);
}

QColor CFTCoreView::layoutGuidelineColor(bool locked) const
{
    // Locked guidelines are dark grey at 60 percent opacity, unlocked ones blue at 80 percent.
    return locked ? QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.6f)
                  : QColor::fromRgbF(0.0f, 0.0f, 1.0f, 0.8f);
}

} // namespace lw
