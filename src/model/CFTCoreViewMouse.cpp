// The core view's mouse operations: press, drag step, release and right press, with the
// creation of shapes and guidelines by the drawing tools and the handle drag.

#include "CFTCoreView.h"

#include "CFTBoxField.h"
#include "CFTCoreDoc.h"
#include "CFTCoreViewHost.h"
#include "CFTFilledBasicShape.h"
#include "FTHelpers.h"
#include "FTObjectsGeometry.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

constexpr int kClassIDOfTable = kClassIDTable;
constexpr compType kShapeRectangle = 1;
// Tool 3 creates lines of the first type. The second type is never created here, but isLineShape
// treats both alike, so the handle drag follows the same rules for either.
constexpr compType kShapeLineDown = 38;
constexpr compType kShapeLineUp = 39;

// In the proportional resize of several objects, handles 7 and 13 move x and y with opposite
// signs, while 5 and 15 move both with the same sign.
bool isCornerHandle(int handle)
{
    return handle == 5 || handle == 7 || handle == 13 || handle == 15;
}

// A line is dragged by the pointer's travel since the last step, not by the distance from a
// handle's place, and its snaps are added on each axis without keeping a ratio.
bool isLineShape(const CFTComponent *component)
{
    const compType type = component->getType();
    return type == kShapeLineDown || type == kShapeLineUp;
}

// The action that is handed to the pick calls as their starting value. When they leave it alone, 6
// or 8 remains, and MouseLDown relies on that to tell a plain hit from the special actions 3, 4
// and 5.
actionType startingAction(const CFTComponent *previous)
{
    return previous && previous->getClassID() == kClassIDOfTable ? 8 : 6;
}

} // namespace

// For a component that is not null the list has at least one entry and no null ones, because the
// component stands in for itself when nobody else responds. Callers depend on this when they take
// front() unchecked. A null component gives an empty list, so they must rule it out first.
CFTCoreView::ComponentList CFTCoreView::respondingOf(CFTComponent *component) const
{
    if (!component) {
        return {};
    }
    ComponentList responders = component->GetRespondingComponents(ftSituationGeometry);
    responders.erase(std::remove(responders.begin(), responders.end(), nullptr), responders.end());
    if (responders.empty()) {
        responders.push_back(component);
    }
    return responders;
}

// Press ------------------------------------------------------------------------------------------

int CFTCoreView::MouseLDown(double x, double y, int modifierFlags)
{
    // The guideline of the last operation is dropped before anything is picked. MoveSelected moves
    // the guideline instead of the selection whenever one is set, so a leftover would hijack the
    // next object drag.
    setOperLayoutGuideline(nullptr);
    // MouseUp compares the selection with this copy to find out whether a click changed it.
    m_selectionAtPress = m_selection;
    // Both points start out equal. MouseMove uses that equality to tell a click from a drag.
    m_pressPoint = m_currentPoint = QPointF(x, y);
    CFTComponent *previous = m_operObject;
    actionType action = startingAction(previous);
    const bool shift = (modifierFlags & kShiftKeyMask) != 0;
    int answer = 0;

    m_operHandle = 0;
    m_operObject = PickDot(x, y, &m_operHandle);
    if (m_operObject) {
        m_operMode = 3;
    } else {
        bool selected = false;
        // Guidelines are tried before objects, so a guideline lying over an object wins the press.
        // PickDot can leave a handle number without returning an object; in that case the
        // guideline is let go and the objects are searched as usual.
        setOperLayoutGuideline(PickLayoutGuideline(x, y, selected, action, modifierFlags));
        if (!m_operGuideline || m_operHandle != 0) {
            setOperLayoutGuideline(nullptr);
            m_operObject = PickObject(x, y, selected, action, modifierFlags);
        } else if (m_host) {
            m_host->setNeedsDisplay();
        }

        // The controls of a selected address block answer for themselves; the mode of the
        // last operation must not live on, or a stray drag would carry it on from its old
        // points. Any other press on the block (its frame) moves it like any other object.
        if (m_operObject && isSelected(m_operObject) && (action == 4 || action == 5) &&
            m_operObject->getClassID() == kClassIDAddressPanel) {
            m_operMode = 0;
            return action == 5 ? kAnswerAddressBlockText : kAnswerAddressBlockTab;
        }
        // Cropping belongs to one object and ends when the press lands on another one or on
        // nothing. A press on a handle does not come through here and so keeps the crop mode.
        if (m_operObject != previous) {
            m_cropMode = false;
        }
        // Action 3 counts only on an object that is already selected. On any other object the
        // press is treated as one on empty canvas, which with tool 0 starts a rubber band.
        if (action == 3 && m_operObject && !isSelected(m_operObject)) {
            m_operObject = nullptr;
        }

        // The press only chooses a waiting mode; MouseMove turns it into the running one at the
        // first real movement. An object press goes from 2 to 7, a handle from 3 to 8, empty
        // canvas from 4 to 6, a guideline from 11 to 12, and a creating tool from 1 to 5 or 9.
        switch (m_tool) {
        case 0:
            if (!m_operObject) {
                // A locked guideline cannot be dragged, so a press on it starts a rubber band just
                // like a press on empty canvas.
                m_operMode = (m_operGuideline && !m_operGuideline->isLocked()) ? 11 : 4;
            } else if (isSmartSelectionMode() && m_operHandle != 0) {
                m_operMode = 2;
            } else if (m_operObject->canPickSubComponents()) {
                // An object that is already selected is selected again rather than alone, so the
                // other selected objects stay selected while one of its inner parts is picked.
                if (isSelected(m_operObject) || shift) {
                    select(m_operObject);
                } else {
                    selectOnly(m_operObject);
                }
                postSelectionChanged(false);
                if (m_host) {
                    m_host->invalidateObject(m_operObject);
                }
                m_operMode = 2;
            } else if (!isSelected(m_operObject)) {
                if (shift) {
                    select(m_operObject);
                } else {
                    selectOnly(m_operObject);
                }
                if (m_host) {
                    m_host->invalidateObject(m_operObject);
                }
                m_operMode = 2;
            } else {
                // A shift press on a selected object takes it out of the selection at once, but
                // m_operObject keeps pointing to it. If a drag follows, MouseMove finds it
                // unselected and selects it alone; if the button is released in place, it stays
                // out.
                if (shift && (action == 6 || action == 8)) {
                    deselect(m_operObject);
                    if (m_host) {
                        m_host->invalidateObject(m_operObject);
                    }
                }
                // The request to edit the text goes out at the press, yet the mode still becomes
                // 2, so the same press can go on to drag the object.
                if (m_operObject->getType() == 3 && m_operObject->PickText(x, y, 0.0)) {
                    addInvalObject(m_operObject);
                    answer = kAnswerEditText;
                }
                m_operMode = 2;
            }
            break;
        case 2:
        case 3:
        case 9:
        case 10:
            // Nothing is created at the press. The shape or guideline comes into being with the
            // first movement away from the press point, so a mere click with a drawing tool leaves
            // the document unchanged.
            m_operMode = 1;
            break;
        default:
            break;
        }
    }
    // A handle of the common frame around several objects takes precedence over whatever the tool
    // chose above, the creation mode 1 included.
    if (isSmartSelectionMode() && m_operHandle != 0) {
        m_operMode = 3;
    }
    return answer;
}

// Drag step
// ----------------------------------------------------------------------------------------

void CFTCoreView::startOperation(int modifierFlags)
{
    // Taken before the objects start: starting may set what undo has to put back.
    rememberStartGeometry();
    // A drag on the common frame stores the frame in m_operRect. handleStep and MoveOperObjectDot
    // measure and scale from that rectangle, so it has to be set before the first step. A single
    // object is measured from its own geometry and leaves m_operRect alone.
    if (isSmartSelectionMode() || !m_operObject) {
        double x = 0.0;
        double y = 0.0;
        double w = 0.0;
        double h = 0.0;
        getSelObjectsRect(&x, &y, &w, &h);
        m_operRect = QRectF(x, y, w, h);
        for (CFTComponent *component : m_selection) {
            addInvalObject(component);
            component->StartOperation(m_operMode, this, modifierFlags, m_operHandle);
        }
    } else {
        m_operObject->StartOperation(m_operMode, this, modifierFlags, m_operHandle);
    }
}

int CFTCoreView::handleStep(int modifierFlags, double *outX, double *outY)
{
    if (!m_operObject && !isSmartSelectionMode()) {
        return kAnswerBoundsChanged;
    }
    double dx = 0.0;
    double dy = 0.0;
    // m_previousPoint already contains the snap correction of the last step. If the pointer was at
    // 100 and the snap added 3, it holds 103; with the pointer now at 110 the line's end moves by
    // 7 and is back under the pointer.
    if (m_operObject && isLineShape(m_operObject)) {
        dx = m_currentPoint.x() - m_previousPoint.x();
        dy = m_currentPoint.y() - m_previousPoint.y();
    } else {
        FTPoint handlePoint;
        if (isSmartSelectionMode()) {
            handlePoint = FTGetOperDotPoint(m_operHandle, ftRect(m_operRect), 0.0);
        } else {
            // The offset is taken from where the handle stands now, not from the last pointer
            // position. A step that was snapped, constrained or refused therefore leaves no
            // lasting error: the next step again aims the handle at the pointer. The first
            // responder supplies the rectangle and the angle, since it is also the one that
            // MoveOperObjectDot resizes.
            const CFTComponent *r = respondingOf(m_operObject).front();
            handlePoint = FTGetOperDotPoint(
                m_operHandle,
                FTMakeRect(r->GetOriginX(), r->GetOriginY(), r->GetSizeX(), r->GetSizeY()),
                r->GetAngle());
        }
        dx = m_currentPoint.x() - handlePoint.x;
        dy = m_currentPoint.y() - handlePoint.y;
    }
    for (CFTComponent *component :
         isSmartSelectionMode() ? m_selection : ComponentList{m_operObject}) {
        addInvalObject(component);
    }
    // The bounds flag is set even when the step was refused and MoveOperObjectDot answered 0.
    return MoveOperObjectDot(dx, dy, modifierFlags, outX, outY) | kAnswerBoundsChanged;
}

// Returns -1 when nothing was made. m_operMode then stays 1 and MouseMove leaves m_previousPoint
// alone, so the next movement tries again.
int CFTCoreView::createByTool(int modifierFlags, double *outX, double *outY)
{
    CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        return -1;
    }
    const int side = currentSideIndex();
    if (m_tool == 2 || m_tool == 3) {
        // The shape starts at the smaller coordinates of the two points with a size of 1 by 1. A
        // press at (50, 40) and a pointer at (53, 38) put it at (50, 38). The handle step at the
        // end of this branch then stretches it towards the pointer.
        const double x = std::min(m_pressPoint.x(), m_currentPoint.x());
        const double y = std::min(m_pressPoint.y(), m_currentPoint.y());
        CFTBoxField *shape = nullptr;
        if (m_tool == 2) {
            shape = new CFTFilledBasicShape(x, y, 1.0, 1.0, &doc->mDefComponentBox);
            shape->setType(kShapeRectangle);
        } else {
            shape = new CFTBoxField(x, y, 1.0, 1.0, &doc->mDefComponentBox);
            shape->setType(kShapeLineDown);
        }
        if (!doc->AddObject(shape, side, m_backgroundMode, m_masterPageMode, side, nullptr)) {
            // No such side: nothing was made.
            delete shape;
            return -1;
        }
        m_madeOnSide = side;
        m_madeOnBackground = m_backgroundMode;
        m_madeOnMaster = m_masterPageMode;
        m_operObject = shape;
        m_operHandle = 15;
        m_pressPoint = m_currentPoint;
        // A line's handle step is measured from the previous point: it starts here.
        m_previousPoint = m_currentPoint;
        // The mode has to change before startOperation, which passes it on to the shape. It also
        // makes MouseMove continue with handle steps instead of creating another shape, and makes
        // snaps additive, so that a new shape is not held to a ratio.
        m_operMode = 5;
        // The old selection is marked for drawing while the list still names its objects;
        // deselectAll follows. The new shape is selected only in MouseUp.
        for (CFTComponent *component : m_selection) {
            addInvalObject(component);
        }
        deselectAll();
        addInvalObject(shape);
        startOperation(modifierFlags);
        return kAnswerSelectionChanged | handleStep(modifierFlags, outX, outY);
    }
    if (m_tool == 9 || m_tool == 10) {
        auto *guideline = m_tool == 9
                              ? new CFTLayoutGuideline(guidelineHorizontal, m_currentPoint.y())
                              : new CFTLayoutGuideline(guidelineVertical, m_currentPoint.x());
        AddLayoutGuideline(guideline);
        // AddLayoutGuideline reports nothing, so looking for the guideline in the list is how
        // success is told. If it is absent, nobody took it over and it is deleted here.
        const GuidelineList list = GetLayoutGuidelines();
        if (std::find(list.begin(), list.end(), guideline) == list.end()) {
            delete guideline;
            return -1;
        }
        m_madeOnSide = side;
        m_madeOnMaster = m_masterPageMode;
        setOperLayoutGuideline(guideline);
        if (m_host) {
            // PickLayoutGuideline finds nothing while layout elements are hidden, so without this
            // the new guideline could be neither seen nor grabbed again.
            m_host->setShowLayoutElements(true);
        }
        // The guideline stands at the pointer; the next step moves it from here.
        m_pressPoint = m_currentPoint;
        m_operMode = 9;
        // With no object and a guideline set, the following steps go through MoveSelected, which
        // moves just the guideline.
        m_operObject = nullptr;
        return 0;
    }
    return -1;
}

int CFTCoreView::MouseMove(double x, double y, int modifierFlags)
{
    m_currentPoint = QPointF(x, y);
    // A step that has not left the press point is still a click: it starts no move, resize,
    // rubber band, shape or guideline drag (a handle would jump to the pointer and record a
    // resize).
    const bool starting = m_operMode == 1 || m_operMode == 2 || m_operMode == 3 ||
                          m_operMode == 4 || m_operMode == 11;
    if (starting && m_currentPoint == m_pressPoint) {
        return 0;
    }
    double correctionX = 0.0;
    double correctionY = 0.0;
    int answer = 0;
    // Moves the selection by the pointer's travel since m_previousPoint and gathers the snap
    // corrections, which are added to that point at the end of MouseMove.
    const auto moveStep = [&]() {
        for (CFTComponent *component : m_selection) {
            addInvalObject(component);
        }
        answer |= MoveSelected(m_currentPoint.x() - m_previousPoint.x(),
                               m_currentPoint.y() - m_previousPoint.y(), modifierFlags,
                               &correctionX, &correctionY) |
                  kAnswerBoundsChanged;
    };
    switch (m_operMode) {
    case 1:
        answer = createByTool(modifierFlags, &correctionX, &correctionY);
        break;
    case 2:
        // The first step counts from the press point, so the distance covered before the drag
        // began is not lost: a press at 10 followed by a movement to 14 moves the objects by the
        // full 4.
        m_previousPoint = m_pressPoint;
        m_operMode = 7;
        // This happens when a shift press has just removed the object from the selection. Dragging
        // it then replaces the selection with this object alone.
        if (m_operObject && !isSelected(m_operObject)) {
            for (CFTComponent *component : m_selection) {
                addInvalObject(component);
            }
            selectOnly(m_operObject);
            addInvalObject(m_operObject);
            answer |= kAnswerSelectionChanged;
        }
        for (CFTComponent *component : m_selection) {
            component->StartOperation(2, this, modifierFlags, 0);
        }
        rememberStartGeometry();
        moveStep();
        break;
    case 7:
        moveStep();
        break;
    case 3:
        // Set before startOperation, so that the objects are started with mode 8, the running
        // handle drag, and not with the waiting mode 3.
        m_operMode = 8;
        m_previousPoint = m_pressPoint;
        startOperation(modifierFlags);
        answer |= handleStep(modifierFlags, &correctionX, &correctionY);
        break;
    case 5:
    case 8:
        answer |= handleStep(modifierFlags, &correctionX, &correctionY);
        break;
    case 4:
    case 6: {
        // The selection is worked out anew at each step from the rectangle between the press point
        // and the pointer, so objects drop out again when the rectangle shrinks.
        m_operMode = 6;
        if (m_host) {
            m_host->setNeedsDisplay();
        }
        const bool shift = (modifierFlags & kShiftKeyMask) != 0;
        for (CFTComponent *component : GetCurrentComponents()) {
            if (!component) {
                continue;
            }
            if (component->isIntersectRect(m_pressPoint.x(), m_pressPoint.y(), m_currentPoint.x(),
                                           m_currentPoint.y())) {
                // A component of the text class is handled on each step even when it is selected
                // already, so that its inner selection is cleared while the rectangle touches it.
                if (!isSelected(component) || component->getClassID() == kClassIDTextExt) {
                    addInvalObject(component);
                    select(component);
                    component->clearSelectedSubComponents();
                    answer |= kAnswerSelectionChanged;
                }
            } else if (isSelected(component) && !shift) {
                // Without shift, what lies outside the rectangle is deselected. With shift held
                // the rectangle only adds to the selection that was there.
                addInvalObject(component);
                deselect(component);
                answer |= kAnswerSelectionChanged;
            }
        }
        answer &= kAnswerSelectionChanged;
        break;
    }
    case 9:
    case 11:
        // Two running modes are kept apart for the release: MouseUp answers "created" after mode
        // 10 and "guideline moved" after mode 12.
        m_operMode = m_operMode == 9 ? 10 : 12;
        m_previousPoint = m_pressPoint;
        if (m_operGuideline) {
            m_operGuideline->StartOperation(11, this, modifierFlags, 0);
        }
        answer |= MoveSelected(m_currentPoint.x() - m_previousPoint.x(),
                               m_currentPoint.y() - m_previousPoint.y(), modifierFlags,
                               &correctionX, &correctionY) |
                  kAnswerBoundsChanged;
        break;
    case 10:
    case 12:
        answer |= MoveSelected(m_currentPoint.x() - m_previousPoint.x(),
                               m_currentPoint.y() - m_previousPoint.y(), modifierFlags,
                               &correctionX, &correctionY) |
                  kAnswerBoundsChanged;
        break;
    default:
        break;
    }
    // An answer of -1 means that creation failed; the starting point is then kept. Otherwise the
    // correction goes into the point. If the pointer goes from 100 to 104 and the snap adds 1, the
    // object moves 5 and 105 is stored; a pointer at 110 then gives 5 more, so object and pointer
    // have both travelled 10.
    if (answer != -1) {
        m_previousPoint =
            QPointF(m_currentPoint.x() + correctionX, m_currentPoint.y() + correctionY);
    }
    return answer;
}

// Handle-drag step
// ---------------------------------------------------------------------------------

int CFTCoreView::MoveOperObjectDot(double dx, double dy, int modifierFlags, double *outX,
                                   double *outY)
{
    if (!m_operObject) {
        return 0;
    }
    // The pointer's own vector is kept because the constraint and the snap change dx and dy. The
    // resize of several objects, the proportional snap and the guide positions all go back to it.
    const double givenDx = dx;
    const double givenDy = dy;
    const bool shift = (modifierFlags & kShiftKeyMask) != 0;
    const bool command = (modifierFlags & kCommandKeyMask) != 0;
    const bool multiple = isSmartSelectionMode();
    const auto t = static_cast<float>(tolerance());

    // Snap search on the dragged handle's point of every candidate.
    AxisSnap xs;
    AxisSnap ys;
    if (!command) {
        FillSnapArrays(false);
        const SnapTables &tables = snapTables();
        // For several objects, the same handle of each one is tried against the targets, and the
        // nearest snap among them serves the whole group.
        const ComponentList candidates = multiple ? m_selection : respondingOf(m_operObject);
        for (CFTComponent *candidate : candidates) {
            double px = 0.0;
            double py = 0.0;
            candidate->GetDotCoord(m_operHandle, &px, &py);
            // An axis is searched only while the handle is less than twice the tolerance away from
            // the pointer. With a tolerance of 3, an offset of 5 is tried and one of 6 is not, so
            // a fast drag does not catch on targets. An axis without movement is not snapped.
            if (dx != 0.0 && std::fabs(dx) < 2.0 * t) {
                xs.offer(static_cast<float>(px + dx), px, tables.xSnapArrayTo.data(),
                         tables.xFilledCountTo, t, tables.xObjectSnapsTo.data(), candidate);
            }
            if (dy != 0.0 && std::fabs(dy) < 2.0 * t) {
                ys.offer(static_cast<float>(py + dy), py, tables.ySnapArrayTo.data(),
                         tables.yFilledCountTo, t, tables.yObjectSnapsTo.data(), candidate);
            }
        }
    }
    const float bx = xs.best;
    const float by = ys.best;
    const bool snappedX = xs.snapped;
    const bool snappedY = ys.snapped;

    // Constraint.
    if (m_tool != 2 && !m_cropMode && !multiple) {
        m_operObject->ModifyVectorForConstrain(m_operHandle, &dx, &dy, modifierFlags);
    } else if ((m_tool == 2 || m_cropMode) && shift) {
        m_operObject->ModifyVectorForConstrain(m_operHandle, &dx, &dy, 0);
    }
    const double w = m_operRect.width();
    const double h = m_operRect.height();
    if (multiple) {
        // A group starts again from the pointer's vector, whatever the constraint above did to it.
        // Without shift its corners keep the frame's ratio, and the longer side leads. For a frame
        // of 200 by 100 and a dx of 20, dy becomes 10 at handle 15 and -10 at handle 7.
        dx = givenDx;
        dy = givenDy;
        if (isCornerHandle(m_operHandle) && !shift && w > 0.0 && h > 0.0) {
            const bool negate = m_operHandle == 7 || m_operHandle == 13;
            if (w >= h) {
                dy = (negate ? -1.0 : 1.0) * h * dx / w;
            } else {
                dx = (negate ? -1.0 : 1.0) * w * dy / h;
            }
        }
    }
    const double constrainedDx = dx;
    const double constrainedDy = dy;

    // Applying the snap.
    if (snappedX || snappedY) {
        // These cases have no ratio to keep, so each axis can take its own snap. A corner dragged
        // without shift must keep its ratio, and there one axis has to lead.
        const bool additive =
            shift || !isCornerHandle(m_operHandle) || m_operMode == 5 || isLineShape(m_operObject);
        if (additive) {
            dx += bx;
            dy += by;
            if (outX) {
                *outX = bx;
            }
            if (outY) {
                *outY = by;
            }
        } else {
            // The nearer snap leads and the other component follows proportionally.
            bool xLeads = snappedX && !snappedY;
            bool yLeads = !snappedX && snappedY;
            if (snappedX && snappedY) {
                // The smaller distance is the nearer snap: with bx 3 and by 1, y leads. When both
                // are equal, x leads.
                yLeads = std::fabs(bx) > std::fabs(by);
                xLeads = !yLeads;
            }
            if (xLeads && dx != 0.0) {
                // The other component is scaled before the leading one is overwritten, as the
                // ratio needs the old value. With a vector of (10, 5), a given dx of 10 and a snap
                // of 2, dx becomes 12 and dy 6.
                const double newDx = bx + givenDx;
                dy = newDx * dy / dx;
                dx = newDx;
            } else if (yLeads && dy != 0.0) {
                const double newDy = by + givenDy;
                dx = newDy * dx / dy;
                dy = newDy;
            }
            if (outX) {
                *outX = dx - givenDx;
            }
            if (outY) {
                *outY = dy - givenDy;
            }
        }
    }

    if (!multiple) {
        CFTComponent *r = respondingOf(m_operObject).front();
        double vx = dx;
        double vy = dy;
        const double angle = r->GetAngle();
        // The vector is turned back into the object's unrotated frame for the trial below. MoveDot
        // gets the vector as it was, not this turned one.
        if (angle != 0.0) {
            rotatePoint(&vx, &vy, -angle, 0.0, 0.0);
        }
        // A trial on local copies, since ChangeBoundWithDot writes to its arguments. If the object
        // cannot have the resulting size, the step ends here and the object keeps its geometry.
        int handle = m_operHandle;
        double x = r->GetOriginX();
        double y = r->GetOriginY();
        double width = r->GetSizeX();
        double height = r->GetSizeY();
        CFTComponent::ChangeBoundWithDot(handle, vx, vy, x, y, width, height, true);
        if (!r->canHaveSize(width, height)) {
            return 0;
        }
        r->MoveDot(m_operHandle, dx, dy, this);
    } else {
        if (std::fabs(w + dx) < 2.0 || std::fabs(h + dy) < 2.0) {
            dx = constrainedDx;
            dy = constrainedDy;
            // Once the snap is given up its correction must go too, or MouseMove would shift
            // m_previousPoint by a snap that was never applied.
            if (outX) {
                *outX = 0.0;
            }
            if (outY) {
                *outY = 0.0;
            }
        }
        int handle = m_operHandle;
        double nx = m_operRect.x();
        double ny = m_operRect.y();
        double nw = w;
        double nh = h;
        CFTComponent::ChangeBoundWithDot(handle, dx, dy, nx, ny, nw, nh, true);
        // A frame of 200 that becomes 220 gives a factor of 1.1. A frame without width or height
        // makes the factor infinite or not a number, and the isfinite tests below refuse the step.
        const double sx = nw / w;
        const double sy = nh / h;
        const ComponentList responders =
            GetRespondingComponentsFromComponents(m_selection, ftSituationGeometry);
        // Each object is checked before the first one is changed. A single object that cannot take
        // its new size stops the step for the whole group, so the group is never left half
        // resized.
        for (CFTComponent *component : responders) {
            FTOldObjectsGeometry scaled;
            const FTOldObjectsGeometry current{
                FTMakeRect(component->GetOriginX(), component->GetOriginY(), component->GetSizeX(),
                           component->GetSizeY()),
                component->GetAngle()};
            if (!std::isfinite(sx) || !std::isfinite(sy) ||
                !FTGetNewObjectGeometry(current, sx, sy, FTMakePoint(nx, ny), scaled) ||
                !component->canHaveSize(std::fabs(scaled.rect.size.width),
                                        std::fabs(scaled.rect.size.height))) {
                return 0;
            }
        }
        const QRectF old = m_operRect;
        handle = m_operHandle;
        double rx = old.x();
        double ry = old.y();
        double rw = old.width();
        double rh = old.height();
        CFTComponent::ChangeBoundWithDot(handle, dx, dy, rx, ry, rw, rh, true);
        // The handle may come back from ChangeBoundWithDot as another one, so it is stored
        // together with the rectangle; the next handle step measures from this pair.
        m_operHandle = handle;
        m_operRect = QRectF(rx, ry, rw, rh);
        for (CFTComponent *component : responders) {
            component->ResizeWithGroupSize(old.x(), old.y(), old.width(), old.height(), rx, ry, rw,
                                           rh);
        }
    }

    if (!command) {
        // The base is the handle's place before the step. A handle at 100, a pointer offset of 4
        // and a snap of 1 draw the guide at 105, which is the target's position.
        updateGuide(m_xGuide, true, xs, static_cast<float>(xs.base + givenDx + bx));
        updateGuide(m_yGuide, false, ys, static_cast<float>(ys.base + givenDy + by));
    } else {
        hideGuide(m_xGuide);
        hideGuide(m_yGuide);
    }
    return (snappedX || snappedY) ? kAnswerSnapGuides : 0;
}

// Release
// ------------------------------------------------------------------------------------------

int CFTCoreView::MouseUp(double x, double y, int modifierFlags)
{
    const bool shift = (modifierFlags & kShiftKeyMask) != 0;
    int answer = 0;
    const auto touchSelection = [&]() {
        for (CFTComponent *component : m_selection) {
            addInvalObject(component);
        }
    };
    // Keeps the mode that was released, because several cases below set m_operMode back to 0.
    m_releasedMode = m_operMode;
    switch (m_operMode) {
    case 2:
        // Mode 2 at the release means that no drag took place. A plain click on one of several
        // selected objects therefore ends with that object selected alone.
        if (!shift) {
            touchSelection();
            deselectAll();
            answer = kAnswerSelectionChanged;
        }
        if (m_operObject) {
            addInvalObject(m_operObject);
            if (!isSelected(m_operObject) && !shift) {
                select(m_operObject);
                answer |= kAnswerSelectionChanged;
            }
            if (!shift && m_operObject->getType() == 3 && m_operObject->PickText(x, y, 0.0)) {
                answer |= kAnswerEditText;
            }
        }
        // A shift-click adds or removes at the press; the release is where the canvas hears
        // of it.
        if (m_selection != m_selectionAtPress) {
            answer |= kAnswerSelectionChanged;
        }
        break;
    // A handle that was pressed but not dragged is treated like a click on empty canvas: the
    // selection is dropped.
    case 3:
    case 4:
        touchSelection();
        deselectAll();
        answer = kAnswerSelectionChanged;
        break;
    case 5:
        if (m_operObject) {
            // createByTool emptied the selection, so the new shape becomes selected only now that
            // its drag is over.
            selectOnly(m_operObject);
            addInvalObject(m_operObject);
        }
        answer = kAnswerCreated;
        break;
    // MouseMove has already updated and reported the selection. What is left is to redraw the
    // canvas, so that the rubber band disappears.
    case 6:
        if (m_host) {
            m_host->setNeedsDisplay();
        }
        m_operMode = 0;
        break;
    case 7:
        touchSelection();
        answer = kAnswerBoundsChanged;
        break;
    case 8:
        if (isSmartSelectionMode()) {
            touchSelection();
        } else {
            addInvalObject(m_operObject);
        }
        answer = kAnswerBoundsChanged;
        break;
    // A guideline that was placed and released without another step counts as created, just like
    // one that was dragged on.
    case 9:
    case 10:
        m_operMode = 0;
        answer = kAnswerCreated;
        break;
    case 11:
        m_operMode = 0;
        break;
    case 12:
        m_operMode = 0;
        answer = kAnswerGuidelineMoved;
        break;
    default:
        break;
    }
    m_selectionAtPress.clear();
    // A tool serves for one operation and then gives way to tool 0, unless it is bound.
    if (!m_toolBound) {
        m_tool = 0;
    }
    hideGuide(m_xGuide);
    hideGuide(m_yGuide);
    // The guide flag goes out with each release, so the canvas hears that the guides hidden just
    // above have to go.
    return answer | kAnswerSnapGuides;
}

// Right press
// --------------------------------------------------------------------------------------

int CFTCoreView::MouseRDown(double x, double y, int modifierFlags)
{
    actionType action = startingAction(m_operObject);
    bool selected = false;
    setOperLayoutGuideline(PickLayoutGuideline(x, y, selected, action, modifierFlags));
    if (m_operGuideline) {
        return 0;
    }
    m_operObject = PickObject(x, y, selected, action, modifierFlags);
    if (m_operObject) {
        const bool table = m_operObject->getClassID() == kClassIDOfTable;
        // A right press on a selected object keeps the whole selection. A table is the exception:
        // it goes on, is selected anew and the change is posted.
        if (isSelected(m_operObject) && !table) {
            return 0;
        }
        if (modifierFlags & kShiftKeyMask) {
            select(m_operObject);
        } else {
            for (CFTComponent *component : m_selection) {
                addInvalObject(component);
            }
            selectOnly(m_operObject);
        }
        addInvalObject(m_operObject);
        postSelectionChanged(true);
        return kAnswerSelectionChanged;
    }
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    GetBoundForComponents(&left, &top, &right, &bottom, m_selection, false);
    // A press in a gap between the selected objects, but inside their common bounds, leaves the
    // selection as it is. Only a press outside those bounds drops it.
    if (x < left || x > right || y < top || y > bottom) {
        for (CFTComponent *component : m_selection) {
            addInvalObject(component);
        }
        deselectAll();
        postSelectionChanged(true);
        return kAnswerSelectionChanged;
    }
    return 0;
}

} // namespace lw
