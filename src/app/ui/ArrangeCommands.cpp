/*
 * Runs the arrange commands on the window's selection: aligning, centring, distributing, z order,
 * moves between layers, grouping and quarter turns. A written key goes from setValue through
 * isAvailable to a command method, while a menu action goes through performAction. The align and
 * distribute methods work out one offset per object and leave the edit to applyMoves. List changes
 * register an undo closure that calls a method registering its own opposite, which is how redo
 * arises. Those closures carry the object pointers and the place of the edit, so undo doesn't
 * depend on the side or layer shown.
 */
#include "ArrangeCommands.h"

#include "ArrangeGeometry.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CCMainWindowController.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTGroup.h"
#include "FTComponentsGeometry.h"
#include "FTHelpers.h"
#include "FTModelNotifications.h"
#include "KeyValueMarker.h"
#include "MainWindowMenuValidation.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QAction>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lw {

namespace {

constexpr int kGroupClassID = 25;

const QString kAlignLeft = QStringLiteral("alignComponentsLeft");
const QString kAlignRight = QStringLiteral("alignComponentsRight");
const QString kAlignTop = QStringLiteral("alignComponentsTop");
const QString kAlignBottom = QStringLiteral("alignComponentsBottom");
const QString kAlignCentresH = QStringLiteral("alignComponentsCenterHorizontally");
const QString kAlignCentresV = QStringLiteral("alignComponentsCenterVertically");
const QString kCentreOnPageH = QStringLiteral("alignComponentsToHDocumentCenter");
const QString kCentreOnPageV = QStringLiteral("alignComponentsToVDocumentCenter");
const QString kSpacingH = QStringLiteral("distributeComponentsSpacingHorizontally");
const QString kSpacingV = QStringLiteral("distributeComponentsSpacingVertically");
const QString kCentresH = QStringLiteral("distributeComponentsCenterHorizontally");
const QString kCentresV = QStringLiteral("distributeComponentsCenterVertically");
const QString kGroup = QStringLiteral("groupSelectedComponents");
const QString kUngroup = QStringLiteral("ungroupSelectedGroups");
const QString kRotateRight = QStringLiteral("rotateSelectedRightBy90");
const QString kRotateLeft = QStringLiteral("rotateSelectedLeftBy90");

const QStringList &commandKeys()
{
    // This list answers both respondsToKey and selectionKeys. A key added here also needs a branch
    // in setValue, and one in isAvailable unless the default there, at least two selected objects,
    // suits it.
    static const QStringList keys{kAlignLeft,     kAlignRight,    kAlignTop,      kAlignBottom,
                                  kAlignCentresH, kAlignCentresV, kCentreOnPageH, kCentreOnPageV,
                                  kSpacingH,      kSpacingV,      kCentresH,      kCentresV,
                                  kGroup,         kUngroup,       kRotateRight,   kRotateLeft};
    return keys;
}

const QStringList &handledActions()
{
    static const QStringList actions{
        QStringLiteral("selectedStepFront:"), QStringLiteral("selectedStepBack:"),
        QStringLiteral("selectedOrderFront:"), QStringLiteral("selectedOrderBack:"),
        QStringLiteral("sendToOtherLayer:")};
    return actions;
}

// The box as drawn, used for aligning edges, whereas spanOf works from origin and size.
// GetDrawRect writes its results through the four pointers.
QRectF edgeBox(const CFTComponent *object)
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    object->GetDrawRect(&left, &top, &right, &bottom, false, false);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

ArrangeGeometry::Span spanOf(const CFTComponent *object, bool horizontal)
{
    return horizontal ? ArrangeGeometry::Span{object->GetOriginX(), object->GetSizeX()}
                      : ArrangeGeometry::Span{object->GetOriginY(), object->GetSizeY()};
}

// Registers putting the objects (and their members) back exactly as they are now; the core
// view registers the way back the same way, so undo and redo are both exact.
void registerRestore(CCMainWindowController &window, const std::vector<CFTComponent *> &objects)
{
    // Must run before the objects change, because geometryOf takes the state of this moment.
    // Without a view nothing is registered.
    if (CFTCoreView *view = window.ftView()) {
        view->registerGeometryRestore(window.undoManager(), view->geometryOf(objects));
    }
}

} // namespace

ArrangeCommands::ArrangeCommands(CCMainWindowController &window) : WindowCommandSet(window) {}

ArrangeCommands::~ArrangeCommands()
{
    // The registered closures capture this, so they must leave the undo manager before the object
    // goes. The undo manager is asked for only while the window has a document.
    if (window().document()) {
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

ObjectCommands *ArrangeCommands::objects() const
{
    return window().commandSet<ObjectCommands>();
}

// Keys and actions ------------------------------------------------------------------------------

bool ArrangeCommands::respondsToAction(const QString &selector) const
{
    return handledActions().contains(selector);
}

bool ArrangeCommands::validateAction(const QString &selector, QAction *action)
{
    if (!window().ftView()) {
        return false;
    }
    const MainWindowMenuValidation::Result result = MainWindowMenuValidation::validate(
        selector, actionTag(action), action ? action->text() : QString(),
        window().menuValidationState());
    if (action && result.title) {
        action->setText(*result.title);
    }
    return result.enabled;
}

void ArrangeCommands::performAction(const QString &selector, QAction *)
{
    if (selector == QLatin1String("selectedStepFront:")) {
        selectedStepFront();
    } else if (selector == QLatin1String("selectedStepBack:")) {
        selectedStepBack();
    } else if (selector == QLatin1String("selectedOrderFront:")) {
        selectedOrderFront();
    } else if (selector == QLatin1String("selectedOrderBack:")) {
        selectedOrderBack();
    } else if (selector == QLatin1String("sendToOtherLayer:")) {
        sendToOtherLayer();
    }
}

bool ArrangeCommands::respondsToKey(const QString &key) const
{
    return commandKeys().contains(key);
}

QStringList ArrangeCommands::selectionKeys() const
{
    return commandKeys();
}

ArrangeCommands::ObjectList ArrangeCommands::arrangedObjects() const
{
    const CFTCoreView *view = window().ftView();
    return view ? view->selection() : ObjectList{};
}

bool ArrangeCommands::isAvailable(const QString &key) const
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return false;
    }
    const std::size_t count = view->selection().size();
    if (key == kCentreOnPageH || key == kCentreOnPageV || key == kRotateRight ||
        key == kRotateLeft) {
        return count >= 1;
    }
    if (key == kSpacingH || key == kSpacingV || key == kCentresH || key == kCentresV) {
        // Evening out gaps takes at least two gaps, hence three objects: two selected objects have
        // just one gap between them.
        return count > 2;
    }
    // Tested before the general rule below, because a single selected group is enough to ungroup.
    if (key == kUngroup) {
        return std::any_of(view->selection().begin(), view->selection().end(),
                           [](const CFTComponent *c) { return c->getClassID() == kGroupClassID; });
    }
    // Left over are the edge and centre alignments and grouping, which need two objects.
    // respondsToKey makes an unknown key unavailable.
    return respondsToKey(key) && count > 1;
}

QVariant ArrangeCommands::value(const QString &key) const
{
    if (!isAvailable(key)) {
        return notApplicableMarker();
    }
    // Grouping and ungrouping answer true while available, the other keys an invalid QVariant.
    return key == kGroup || key == kUngroup ? QVariant(true) : QVariant();
}

bool ArrangeCommands::setValue(const QString &key, const QVariant &)
{
    // False means the key belongs to no command here. A known key that can't run now still returns
    // true below, so the write counts as handled and nothing happens.
    if (!respondsToKey(key)) {
        return false;
    }
    if (!isAvailable(key)) {
        return true;
    }
    if (key == kAlignLeft) {
        alignEdges(int(ArrangeGeometry::Edge::Left));
    } else if (key == kAlignRight) {
        alignEdges(int(ArrangeGeometry::Edge::Right));
    } else if (key == kAlignTop) {
        alignEdges(int(ArrangeGeometry::Edge::Top));
    } else if (key == kAlignBottom) {
        alignEdges(int(ArrangeGeometry::Edge::Bottom));
    } else if (key == kAlignCentresH) {
        // The flag names the axis the objects move along, so this key passes true for vertical and
        // its objects shift in y. For the page keys below it is the other way round:
        // kCentreOnPageH moves objects in x.
        alignCentres(true);
    } else if (key == kAlignCentresV) {
        alignCentres(false);
    } else if (key == kCentreOnPageH) {
        centreOnSide(true);
    } else if (key == kCentreOnPageV) {
        centreOnSide(false);
    } else if (key == kSpacingH || key == kSpacingV) {
        distribute(key == kSpacingH, false);
    } else if (key == kCentresH || key == kCentresV) {
        distribute(key == kCentresH, true);
    } else if (key == kGroup) {
        groupSelectedComponents();
    } else if (key == kUngroup) {
        ungroupSelectedGroups();
    } else if (key == kRotateRight) {
        // A positive angle is the turn to the right; pi / 2 is 90 degrees in radians.
        turnSelectedOn(std::numbers::pi / 2.0);
    } else if (key == kRotateLeft) {
        turnSelectedOn(-std::numbers::pi / 2.0);
    }
    return true;
}

// Align and distribute ---------------------------------------------------------------------------

void ArrangeCommands::applyMoves(const ObjectList &objects, const std::vector<double> &dx,
                                 const std::vector<double> &dy, const QString &name,
                                 bool onlyIfUnnamed)
{
    // Both offset lists must be as long as the object list, since all three are read with one
    // index. When every offset is zero the method returns before registering anything, so aligning
    // objects already in line adds no undo step.
    bool moves = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        moves = moves || dx[i] != 0.0 || dy[i] != 0.0;
    }
    if (!moves) {
        return;
    }
    // Taken for all objects before the first SetOrigin, including those that don't move; after the
    // loop the old positions would be gone.
    registerRestore(window(), objects);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CFTComponent *object = objects[i];
        if (dx[i] == 0.0 && dy[i] == 0.0) {
            continue;
        }
        if (object->isEditing()) {
            object->endEditText();
        }
        object->SetOrigin(object->GetOriginX() + dx[i], object->GetOriginY() + dy[i]);
        window().invalidateObject(object);
    }
    UndoManager &undo = window().undoManager();
    // distribute takes this branch, so its "Move" doesn't replace a name the step already has,
    // while the align commands set theirs outright.
    if (onlyIfUnnamed) {
        undo.setActionNameOnlyIfEmpty(name);
    } else {
        undo.setActionName(name);
    }
    window().docView()->selectionChanged();
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
}

void ArrangeCommands::alignEdges(int edge)
{
    const ObjectList objects = arrangedObjects();
    std::vector<QRectF> boxes;
    for (const CFTComponent *object : objects) {
        boxes.push_back(edgeBox(object));
    }
    const auto kind = ArrangeGeometry::Edge(edge);
    const std::vector<double> moves = ArrangeGeometry::alignEdges(kind, boxes);
    const std::vector<double> none(objects.size(), 0.0);
    const bool horizontal =
        kind == ArrangeGeometry::Edge::Left || kind == ArrangeGeometry::Edge::Right;
    applyMoves(objects, horizontal ? moves : none, horizontal ? none : moves,
               Strings::cc(QStringLiteral("Align Objects")), false);
}

void ArrangeCommands::alignCentres(bool vertical)
{
    // "Centers Horizontally" lines the objects up on one horizontal line: their vertical
    // centres meet.
    const ObjectList objects = arrangedObjects();
    std::vector<double> centres;
    for (const CFTComponent *object : objects) {
        centres.push_back(spanOf(object, !vertical).centre());
    }
    const std::vector<double> moves = ArrangeGeometry::alignCentres(centres);
    const std::vector<double> none(objects.size(), 0.0);
    applyMoves(objects, vertical ? none : moves, vertical ? moves : none,
               Strings::cc(QStringLiteral("Align Objects")), false);
}

void ArrangeCommands::centreOnSide(bool horizontal)
{
    const CFTCoreView *view = window().ftView();
    const ObjectList objects = arrangedObjects();
    if (!view) {
        return;
    }
    const double length = horizontal ? view->getDocumentSizeX() : view->getDocumentSizeY();
    std::vector<double> moves;
    for (const CFTComponent *object : objects) {
        // Each offset comes from the object's own span and the document size alone, so several
        // selected objects are centred one by one, not moved as a block.
        moves.push_back(ArrangeGeometry::centreOnSide(length, spanOf(object, horizontal)));
    }
    const std::vector<double> none(objects.size(), 0.0);
    applyMoves(objects, horizontal ? moves : none, horizontal ? none : moves,
               Strings::cc(QStringLiteral("Align Objects")), false);
}

void ArrangeCommands::distribute(bool horizontal, bool centres)
{
    const ObjectList objects = arrangedObjects();
    std::vector<ArrangeGeometry::Span> spans;
    for (const CFTComponent *object : objects) {
        spans.push_back(spanOf(object, horizontal));
    }
    const std::vector<double> moves = centres ? ArrangeGeometry::distributeCentres(spans)
                                              : ArrangeGeometry::distributeSpacing(spans);
    const std::vector<double> none(objects.size(), 0.0);
    applyMoves(objects, horizontal ? moves : none, horizontal ? none : moves,
               Strings::cc(QStringLiteral("Move")), true);
}

// Z order ------------------------------------------------------------------------------------

void ArrangeCommands::placeAt(CFTComponent *object, const ObjectPlace &place, std::size_t index)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreDoc::ComponentList *list =
        doc ? doc->GetComponentsPtr(place.side, place.background, place.master) : nullptr;
    if (!list) {
        return;
    }
    // The object is looked up afresh on each call, as this also runs from undo; if it has left the
    // list, nothing happens and no step is registered.
    const auto it = std::find(list->begin(), list->end(), object);
    if (it == list->end()) {
        return;
    }
    const std::size_t from = std::size_t(it - list->begin());
    // Index 0 is the back and the last index the front. The list holds at least this object, so
    // size() - 1 can't wrap around.
    index = std::min(index, list->size() - 1);
    if (from == index) {
        return;
    }
    // The way back is the exact former index, whatever the command was.
    window().undoManager().registerUndo(
        this, [this, object, place, from] { placeAt(object, place, from); });
    // The index counts positions in the finished list, so the object is erased before it is
    // inserted. Moving A to 2 in A B C D gives B C D, then B C A D; the registered step carries 0
    // and turns that back into A B C D.
    list->erase(it);
    list->insert(list->begin() + std::ptrdiff_t(index), object);
    window().invalidateObject(object);
    postFTMaybeChangeTextWrapping(&window(), NotificationQueue::PostingStyle::ASAP);
}

bool ArrangeCommands::reorder(CFTComponent *object, const ObjectPlace &place, Order order)
{
    CFTCoreDoc *doc = window().ftDocument();
    const CFTCoreDoc::ComponentList *list =
        doc ? doc->GetComponentsPtr(place.side, place.background, place.master) : nullptr;
    if (!list || !object) {
        return false;
    }
    const auto it = std::find(list->begin(), list->end(), object);
    if (it == list->end()) {
        return false;
    }
    const std::size_t from = std::size_t(it - list->begin());
    const std::size_t last = list->size() - 1;
    std::size_t to = from;
    switch (order) {
    case Order::StepFront:
        // With four objects, from 2 gives 3; from 3 is held at 3, equals from, and makes the
        // method return false below.
        to = std::min(from + 1, last);
        break;
    case Order::StepBack:
        // The test comes before the subtraction because from is unsigned: 0 - 1 would wrap to a
        // huge index.
        to = from > 0 ? from - 1 : 0;
        break;
    case Order::ToFront:
        to = last;
        break;
    case Order::ToBack:
        to = 0;
        break;
    }
    if (to == from) {
        return false;
    }
    placeAt(object, place, to);
    return true;
}

bool ArrangeCommands::stepToFront(CFTComponent *object, const ObjectPlace &place)
{
    return reorder(object, place, Order::StepFront);
}

bool ArrangeCommands::stepToBack(CFTComponent *object, const ObjectPlace &place)
{
    return reorder(object, place, Order::StepBack);
}

bool ArrangeCommands::sendToFront(CFTComponent *object, const ObjectPlace &place)
{
    return reorder(object, place, Order::ToFront);
}

bool ArrangeCommands::sendToBack(CFTComponent *object, const ObjectPlace &place)
{
    return reorder(object, place, Order::ToBack);
}

void ArrangeCommands::reorderSelection(Order order, const QString &name)
{
    const CFTCoreView *view = window().ftView();
    ObjectCommands *commands = objects();
    if (!view || !commands || view->selection().empty()) {
        return;
    }
    const ObjectPlace place = commands->currentPlace();
    const ObjectList selected = view->selection();
    // Objects go one after another in selection order, and each sees the list left by the one
    // before. With A B C D and B selected before A, ToFront gives A C D B and then C D B A, so the
    // last one handled ends in front.
    for (CFTComponent *object : selected) {
        reorder(object, place, order);
    }
    window().undoManager().setActionName(Strings::cc(name));
}

void ArrangeCommands::selectedStepFront()
{
    reorderSelection(Order::StepFront, QStringLiteral("Bring Forward"));
}

void ArrangeCommands::selectedStepBack()
{
    reorderSelection(Order::StepBack, QStringLiteral("Send Backward"));
}

void ArrangeCommands::selectedOrderFront()
{
    reorderSelection(Order::ToFront, QStringLiteral("Bring to Front"));
}

void ArrangeCommands::selectedOrderBack()
{
    reorderSelection(Order::ToBack, QStringLiteral("Send to Back"));
}

// Places and layers ------------------------------------------------------------------------

void ArrangeCommands::selectIfShown(CFTComponent *object, const ObjectPlace &place, bool select)
{
    CFTCoreView *view = window().ftView();
    ObjectCommands *commands = objects();
    if (!view) {
        return;
    }
    // Deselecting is done whatever place is shown. Selecting needs the place to be the shown one,
    // so that undoing an edit made elsewhere doesn't select objects there.
    if (!select) {
        view->deselect(object);
    } else if (commands && commands->currentPlace() == place) {
        view->select(object);
    }
}

bool ArrangeCommands::sendComponent(CFTComponent *object, const ObjectPlace &to,
                                    CFTComponent *behind)
{
    CFTCoreDoc *doc = window().ftDocument();
    CADocument *document = window().document();
    ObjectPlace from;
    // componentLaysOnSide fills in where the object lies now. The target list is checked as well
    // before anything changes, so a missing one can't leave the object taken out of its list and
    // not put into another.
    if (!doc || !document || !object ||
        !document->componentLaysOnSide(object, &from.side, &from.background, &from.master) ||
        !doc->GetComponentsPtr(to.side, to.background, to.master)) {
        return false;
    }
    // The neighbour in front is noted while the object still lies in its list; undo puts the
    // object back directly behind it.
    CFTComponent *above = doc->higherCompInZOrder(object, from.side, from.background, from.master);
    // Undone in reverse order, several moves fit together. With A and B moved out of A B C, B goes
    // back behind C first, then A behind B, which gives A B C again.
    window().undoManager().registerUndo(
        this, [this, object, from, above] { sendComponent(object, from, above); });
    doc->DeleteObject(object, from.side, from.background, from.master, from.side);
    doc->AddObject(object, to.side, to.background, to.master, to.side, behind);
    window().invalidateObject(object);
    selectIfShown(object, to, false);
    postFTMaybeChangeTextWrapping(&window(), NotificationQueue::PostingStyle::ASAP);
    return true;
}

void ArrangeCommands::sendToOtherLayer()
{
    const CFTCoreView *view = window().ftView();
    ObjectCommands *commands = objects();
    if (!view || !commands) {
        return;
    }
    const ObjectList ordered = view->getSelComponentsWithDocZOrder();
    if (ordered.empty()) {
        return;
    }
    ObjectPlace other = commands->currentPlace();
    const bool fromBackground = other.background;
    other.background = !other.background;
    // Back to front order matters: each object is added in front of the earlier ones, so A below B
    // stays below B in the other layer.
    for (CFTComponent *object : ordered) {
        sendComponent(object, other, nullptr);
    }
    window().undoManager().setActionName(Strings::cc(fromBackground
                                                         ? QStringLiteral("Move to Foreground")
                                                         : QStringLiteral("Move to Background")));
    window().docView()->selectionChanged();
}

// Groups ---------------------------------------------------------------------------------------

CFTGroup *ArrangeCommands::groupComponents(const ObjectList &members, CFTGroup *oldGroup,
                                           const ObjectPlace &place)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    const CFTCoreDoc::ComponentList *list =
        doc ? doc->GetComponentsPtr(place.side, place.background, place.master) : nullptr;
    if (!list || !view) {
        return nullptr;
    }
    // Only objects lying here join: one elsewhere would end up in two places.
    ObjectList joining;
    for (CFTComponent *member : members) {
        const bool here = member && std::find(list->begin(), list->end(), member) != list->end();
        if (here && std::find(joining.begin(), joining.end(), member) == joining.end()) {
            joining.push_back(member);
        }
    }
    if (joining.empty()) {
        return nullptr;
    }
    // A copy from before the change. Undo needs it because ungrouping puts the members side by
    // side: A and C grouped from A B C D come back as B A C D, and restoreOrder then makes A B C D
    // of it.
    const CFTCoreDoc::ComponentList before = *list;
    CFTComponent *front = doc->mostTopInZOrder(joining, place.side, place.background, place.master);
    // Undoing an ungroup or redoing a group arrives here with the former group. It is filled again
    // instead of replaced, so other steps that hold its pointer still mean the same object.
    CFTGroup *group = oldGroup;
    if (group) {
        group->setComponents(joining);
    } else {
        group = new CFTGroup(joining);
    }
    // The group goes in directly behind the front-most member while the members are still listed,
    // as that member marks the spot. Grouping A and C in A B C D gives A B G C D, and B G D once
    // the members are taken out.
    doc->AddObject(group, place.side, place.background, place.master, place.side, front);
    for (CFTComponent *member : joining) {
        view->componentWillBeRemoved(member);
        doc->DeleteObject(member, place.side, place.background, place.master, place.side);
        // The group owns its members; the document must not release them too.
        doc->autoretain(member);
    }
    selectIfShown(group, place, true);
    // Undo gives every object of the list its former z place, not only the members.
    window().undoManager().registerUndo(this, [this, group, place, before] {
        // This must come first: restoreOrder accepts only a list with the very objects of before,
        // which needs the members back and the group gone.
        ungroupGroup(group);
        restoreOrder(place, before);
    });
    view->setOperObject(nullptr);
    window().invalidateObject(group);
    window().docView()->selectionChanged();
    return group;
}

// The sizes are compared before std::is_permutation runs, because its three-iterator form reads as
// many entries from order as the list has and would run past a shorter one. No undo step is
// registered here; ungroupGroup, called just before, registers the redo.
void ArrangeCommands::restoreOrder(const ObjectPlace &place, const ObjectList &order)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreDoc::ComponentList *list =
        doc ? doc->GetComponentsPtr(place.side, place.background, place.master) : nullptr;
    // Only a reordering of the very same objects; anything else stays as it is.
    if (list && list->size() == order.size() &&
        std::is_permutation(list->begin(), list->end(), order.begin())) {
        *list = order;
        postFTMaybeChangeTextWrapping(&window(), NotificationQueue::PostingStyle::ASAP);
    }
}

bool ArrangeCommands::ungroupGroup(CFTGroup *group)
{
    CFTCoreDoc *doc = window().ftDocument();
    CADocument *document = window().document();
    CFTCoreView *view = window().ftView();
    ObjectPlace place;
    if (!group || !doc || !view || !document ||
        !document->componentLaysOnSide(group, &place.side, &place.background, &place.master)) {
        return false;
    }
    // The members are copied and the group emptied before the first is added to the document, so
    // no object belongs to both at once.
    const ObjectList members = group->getComponents();
    group->setComponents({});
    for (CFTComponent *member : members) {
        // Each member goes directly behind the group, thus in front of the members added before
        // it: B G D becomes B A G D, then B A C G D. Taking out the group afterwards leaves B A C
        // D.
        doc->AddObject(member, place.side, place.background, place.master, place.side, group);
        selectIfShown(member, place, true);
    }
    view->componentWillBeRemoved(group);
    doc->DeleteObject(group, place.side, place.background, place.master, place.side);
    window().undoManager().registerUndo(
        this, [this, members, group, place] { groupComponents(members, group, place); });
    view->setOperObject(nullptr);
    window().invalidateObject(group);
    window().docView()->selectionChanged();
    return true;
}

void ArrangeCommands::groupSelectedComponents()
{
    const CFTCoreView *view = window().ftView();
    ObjectCommands *commands = objects();
    if (!commands || !isAvailable(kGroup)) {
        return;
    }
    if (groupComponents(view->getSelComponentsWithDocZOrder(), nullptr, commands->currentPlace())) {
        window().undoManager().setActionName(Strings::cc(QStringLiteral("Group")));
    }
}

void ArrangeCommands::ungroupSelectedGroups()
{
    const CFTCoreView *view = window().ftView();
    if (!isAvailable(kUngroup)) {
        return;
    }
    std::vector<CFTGroup *> groups;
    // The groups are collected first, because ungroupGroup changes the selection that this loop
    // walks.
    for (CFTComponent *object : view->selection()) {
        if (object->getClassID() == kGroupClassID) {
            if (auto *group = dynamic_cast<CFTGroup *>(object)) {
                groups.push_back(group);
            }
        }
    }
    bool any = false;
    for (CFTGroup *group : groups) {
        // The call stands to the left of ||, so a group is still ungrouped when an earlier one has
        // set any.
        any = ungroupGroup(group) || any;
    }
    if (any) {
        window().undoManager().setActionName(Strings::cc(QStringLiteral("Ungroup")));
    }
}

// Turning ------------------------------------------------------------------------------------

bool ArrangeCommands::turnSelectedOn(double angle)
{
    const ObjectList objects = arrangedObjects();
    FTPoint centre;
    if (objects.empty() || !FTCenterOfGravity(objects, centre)) {
        return false;
    }
    return turnOn(angle, objects, QPointF(centre.x, centre.y));
}

bool ArrangeCommands::turnOn(double angle, const ObjectList &objects, const QPointF &centre)
{
    // NaN isn't equal to 0.0, so the first test lets it through and the isfinite test stops it
    // along with the infinities.
    if (angle == 0.0 || !std::isfinite(angle) || objects.empty()) {
        return false;
    }
    // The old geometry is saved before the points change. Turning back by the negative angle could
    // leave rounding errors, which restoring the saved values avoids.
    registerRestore(window(), objects);
    FTRotatePointsOfComponents(objects, angle, FTPoint{centre.x(), centre.y()});
    window().undoManager().setActionName(Strings::cc(QStringLiteral("Rotate")));
    for (CFTComponent *object : objects) {
        window().invalidateObject(object);
    }
    window().docView()->selectionChanged();
    return true;
}

} // namespace lw
