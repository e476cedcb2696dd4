#pragma once
// ArrangeCommands: the window's arrange commands over the selected objects (a group counts as
// one object): align edges and centres, centre on the page, distribute, z order, the other
// layer, group and ungroup, quarter turns. Each command is one undo step that restores the
// exact geometry and z order.
//
// The align, distribute, group, ungroup and rotate commands are keys of the window controller
// ("alignComponentsLeft", ...): reading one answers a null value while the command is
// available and the not-applicable marker while it is not; writing any value runs it. Their
// availability follows the selection. The z-order commands are actions ("selectedStepFront:").
//
// Undo works on the place the edit was made on (recorded with the step), not on whatever side
// or layer is shown when the user undoes, so every object stays in exactly one list or group.
// Reached through `window.commandSet<ArrangeCommands>()`. Main thread only.

#include "ObjectCommands.h"

#include <QPointF>

namespace lw {

class CFTGroup;

class ArrangeCommands : public WindowCommandSet
{
public:
    using ObjectList = std::vector<CFTComponent *>;

    explicit ArrangeCommands(CCMainWindowController &window);
    ~ArrangeCommands() override;

    // "selectedStepFront:", "selectedStepBack:", "selectedOrderFront:", "selectedOrderBack:",
    // "sendToOtherLayer:".
    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;
    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    QStringList selectionKeys() const override;

    // The objects arranged: the selection, groups as a whole, in selection order.
    ObjectList arrangedObjects() const;
    // Whether the key's command can run now.
    bool isAvailable(const QString &key) const;

    // Z order of one object in its list at the place; false (nothing registered) when it does
    // not lie there or is already at that end.
    bool stepToFront(CFTComponent *object, const ObjectPlace &place);
    bool stepToBack(CFTComponent *object, const ObjectPlace &place);
    bool sendToFront(CFTComponent *object, const ObjectPlace &place);
    bool sendToBack(CFTComponent *object, const ObjectPlace &place);
    // The same for every selected object in selection order, named "Bring Forward", "Send
    // Backward", "Bring to Front", "Send to Back".
    void selectedStepFront();
    void selectedStepBack();
    void selectedOrderFront();
    void selectedOrderBack();

    // Moves the object from wherever it lies to the place, directly behind `behind` when that
    // lies there, else in front; deselects it. False when the document holds it nowhere.
    bool sendComponent(CFTComponent *object, const ObjectPlace &to, CFTComponent *behind);
    // The selected objects of the current list, back to front, to the front of the other
    // layer of the current side ("Move to Background" / "Move to Foreground").
    void sendToOtherLayer();

    // Groups the objects lying at the place (in the order given) into `oldGroup` when given,
    // else a new group, at the z position of the front-most of them; selects the group. Null
    // when fewer than one of them lies there.
    CFTGroup *groupComponents(const ObjectList &members, CFTGroup *oldGroup,
                              const ObjectPlace &place);
    // Puts the members of the group, in their order, at its z position, selected, and takes
    // the group out of its list. False when the document holds the group nowhere.
    bool ungroupGroup(CFTGroup *group);
    // "Group" over the selected objects of the current list, back to front.
    void groupSelectedComponents();
    // "Ungroup" of every selected group.
    void ungroupSelectedGroups();

    // Turns the arranged objects about their common centre of gravity; false when there is
    // none (no object, no area) or the angle is 0.
    bool turnSelectedOn(double angle);
    // One undoable turn ("Rotate") of the objects about the centre; false for an angle of 0.
    bool turnOn(double angle, const ObjectList &objects, const QPointF &centre);

private:
    enum class Order { StepFront, StepBack, ToFront, ToBack };
    bool reorder(CFTComponent *object, const ObjectPlace &place, Order order);
    void reorderSelection(Order order, const QString &name);
    // Moves the object to `index` of its list at the place; registers the way back.
    void placeAt(CFTComponent *object, const ObjectPlace &place, std::size_t index);
    void alignEdges(int edge);
    void alignCentres(bool vertical);
    void centreOnSide(bool horizontal);
    void distribute(bool horizontal, bool centres);
    // Moves each object by its offsets as one undoable edit; `name` names the step, always
    // or (`onlyIfUnnamed`) while it has no name yet.
    void applyMoves(const ObjectList &objects, const std::vector<double> &dx,
                    const std::vector<double> &dy, const QString &name, bool onlyIfUnnamed);
    // Gives the list at the place the order when it holds the same objects.
    void restoreOrder(const ObjectPlace &place, const ObjectList &order);
    // Selects or deselects in the view when the place is the one shown.
    void selectIfShown(CFTComponent *object, const ObjectPlace &place, bool select);
    ObjectCommands *objects() const;
};

} // namespace lw
