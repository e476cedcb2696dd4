/*
 * Lets several design objects be moved, resized, turned, mirrored, picked and stored as one. The
 * geometry setters work out a change from the cached frame, write new geometry to the members,
 * mark the frame stale and hand the new value to the base class; the next reading derives the
 * frame from the members again. Work in the group's own axes follows one pattern: turn the members
 * by minus the angle, act on them, turn them back. Centre and anchor are read before the members
 * change, because a later reading could recompute the frame from half-finished positions.
 */
#include "CFTGroup.h"

#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "FTComponentsGeometry.h"
#include "FTHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace lw {

namespace {

// While this modifier bit is set, ModifyVectorForConstrain lets a corner handle move without
// keeping the proportions.
constexpr int kShiftKeyMask = 0x20000;

// Read through the virtual getters: for a member that is itself a group this can recompute that
// group's frame, which re-sets the geometry of its own members.
FTRect rectOf(const CFTComponent *c)
{
    return FTMakeRect(c->GetOriginX(), c->GetOriginY(), c->GetSizeX(), c->GetSizeY());
}

FTOldObjectsGeometry geometryOf(const CFTComponent *c)
{
    return {rectOf(c), c->GetAngle()};
}

// The member's geometry scaled by the factors about `anchor`; false when no geometry follows.
bool scaledGeometry(const CFTComponent *member, double factorX, double factorY,
                    const FTPoint &anchor, FTOldObjectsGeometry &scaled)
{
    // A throw from the geometry functions counts as a refusal, so callers have a single result to
    // test. After false, `scaled` holds nothing to rely on.
    try {
        return FTGetNewObjectGeometry(geometryOf(member), factorX, factorY, anchor, scaled);
    } catch (...) {
        return false;
    }
}

// The member's geometry after turning its corners by `angle` about `centre`. A member without
// width or height gives corners from which no rectangle follows; it is then moved with its
// centre and turned by the same angle.
FTOldObjectsGeometry turnedGeometry(const FTOldObjectsGeometry &old, double angle,
                                    const FTPoint &centre)
{
    FTNewObjectsGeometry corners = FTNewFromOldObjectsGeometry(old);
    for (FTPoint &p : corners.points) {
        p = FTRotatePoint(p, angle, centre);
    }
    try {
        // This result is used only when all five numbers are finite. A throw or a non-finite
        // number falls through to the answer built from the centre.
        const FTOldObjectsGeometry turned = FTOldFromNewObjectsGeometry(corners);
        if (std::isfinite(turned.rect.origin.x) && std::isfinite(turned.rect.origin.y) &&
            std::isfinite(turned.rect.size.width) && std::isfinite(turned.rect.size.height) &&
            std::isfinite(turned.angle)) {
            return turned;
        }
    } catch (...) {
    }
    // The size is kept and the angles add up. A member 100 wide and 0 high at (0, 0), turned by pi
    // about (0, 0), has its centre go from (50, 0) to (-50, 0), so its unrotated rectangle starts
    // at (-100, 0).
    const FTPoint c = FTRotatePoint(FTCenterOfRect(old.rect), angle, centre);
    return {FTMakeRectByCenterAndSize(c, old.rect.size), old.angle + angle};
}

// The members' values of one snap operation, distinct and ascending; written to `buffer` when
// given; answers how many there are.
QList<float> gatherSnapValues(const CFTComponent::ComponentList &members,
                              QList<float> (CFTComponent::*values)() const)
{
    // The set gives both the order and the distinctness: {10, 30} and {10, 20} become {10, 20,
    // 30}. Only exactly equal floats merge; values that differ by rounding both stay.
    std::set<float> distinct;
    for (const CFTComponent *member : members) {
        // The call through the member pointer is still virtual, so a nested group answers with the
        // values gathered from its own members.
        const QList<float> own = (member->*values)();
        distinct.insert(own.begin(), own.end());
    }
    return QList<float>(distinct.begin(), distinct.end());
}

} // namespace

// The base starts with an empty rectangle because the group's geometry comes from its members
// through bounds().
CFTGroup::CFTGroup(const ComponentList &components) : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    setComponents(components);
}

CFTGroup::~CFTGroup()
{
    for (CFTComponent *member : m_components) {
        delete member;
    }
    m_components.clear();
}

// Null entries and the group itself are dropped: the loops here use the pointers unchecked, and a
// group holding itself would recurse without end when drawn or measured. A component may appear
// only once in the list, since the destructor deletes each entry.
void CFTGroup::setComponents(const ComponentList &components)
{
    m_components.clear();
    for (CFTComponent *member : components) {
        if (member && member != this) {
            m_components.push_back(member);
        }
    }
    m_boundsStale = true;
}

int CFTGroup::getClassID() const
{
    return kClassIDGroup;
}

// Geometry helpers -----------------------------------------------------------------------------

void CFTGroup::setGeomForComp(const FTOldObjectsGeometry &geometry, CFTComponent *component) const
{
    if (component) {
        FTSetGeomForComp(geometry, component);
    }
}

// Const although the members change: the list holds pointers, and the group's own fields stay as
// they are. That lets bounds() use it from the const getters.
void CFTGroup::applyAngleToComponents(const double &angle, const FTPoint &centre) const
{
    // The exact comparison means that measuring a group at angle 0 never rewrites its members, so
    // they pick up no rounding there.
    if (angle == 0.0) {
        return;
    }
    for (CFTComponent *member : m_components) {
        setGeomForComp(turnedGeometry(geometryOf(member), angle, centre), member);
    }
}

// Works in page axes, so a caller that wants the group's axes turns the members out of the group's
// angle first.
bool CFTGroup::scaleComponents(double factorX, double factorY, const FTPoint &anchor) const
{
    // Stops the infinity or NaN that comes from dividing by a frame side of zero before it reaches
    // a member.
    if (!std::isfinite(factorX) || !std::isfinite(factorY)) {
        return false;
    }
    // All results are computed before the first member is written. Scaling and writing in one loop
    // would leave the earlier members changed when a later one refuses.
    std::vector<FTOldObjectsGeometry> results;
    results.reserve(m_components.size());
    for (const CFTComponent *member : m_components) {
        FTOldObjectsGeometry scaled;
        if (!scaledGeometry(member, factorX, factorY, anchor, scaled)) {
            return false;
        }
        results.push_back(scaled);
    }
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        setGeomForComp(results[i], m_components[i]);
    }
    return true;
}

FTPoint CFTGroup::boundsCentre() const
{
    return FTCenterOfRect(bounds());
}

FTRect CFTGroup::bounds() const
{
    // An empty group answers the last cached rectangle and stays stale. Past this point there is
    // at least one member, so the extents below receive real values.
    if (!m_boundsStale || m_components.empty()) {
        return m_cachedBounds;
    }
    // The centre of the smallest box at the group's angle holding every corner: the middle of
    // the corners' extents along the box's two axes. Projecting keeps corners that lie on one
    // line or in one point (a box without area) valid, where intersecting lines would fail.
    const double theta = GetAngle();
    // u points along the box's width and v, a quarter turn further, along its height. At angle 0
    // they are (1, 0) and (0, 1), and the projections are plain x and y.
    const FTPoint u = FTMakePoint(std::cos(theta), std::sin(theta));
    const FTPoint v = FTMakePoint(-u.y, u.x);
    // Minimums start at plus infinity and maximums at minus infinity, so the first corner sets all
    // four.
    double minU = std::numeric_limits<double>::infinity();
    double maxU = -minU;
    double minV = minU;
    double maxV = -minU;
    for (const CFTComponent *member : m_components) {
        for (const FTPoint &p : FTNewFromOldObjectsGeometry(geometryOf(member)).points) {
            const double a = p.x * u.x + p.y * u.y;
            const double b = p.x * v.x + p.y * v.y;
            minU = std::min(minU, a);
            maxU = std::max(maxU, a);
            minV = std::min(minV, b);
            maxV = std::max(maxV, b);
        }
    }
    // The middles are measured along u and v, and the next step turns them back into page
    // coordinates. With extents 0 to 100 along u and 20 to 60 along v they are 50 and 40; at angle
    // 0 the centre is then (50, 40).
    const double midU = (minU + maxU) / 2.0;
    const double midV = (minV + maxV) / 2.0;
    const FTPoint centre = FTMakePoint(midU * u.x + midV * v.x, midU * u.y + midV * v.y);

    // Once the members are turned out of the group's angle, their ordinary bounds are the group's
    // unrotated frame.
    applyAngleToComponents(-theta, centre);
    FTRect frame = FTBoundsOfComponents(m_components);
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) ||
        !std::isfinite(frame.size.width) || !std::isfinite(frame.size.height)) {
        frame = FTRect{};
    }
    m_cachedBounds = frame;
    // The members go back about the centre of the stored frame, the same point that boundsCentre()
    // gives to the methods that turn about it later.
    applyAngleToComponents(theta, FTCenterOfRect(m_cachedBounds));
    // Cleared last, so that a didSetForSubcomponents call raised while the members were being
    // turned does not leave the new frame marked stale.
    m_boundsStale = false;
    return m_cachedBounds;
}

// Geometry -------------------------------------------------------------------------------------

double CFTGroup::GetOriginX() const
{
    // On a stale group the first of the four frame getters pays for the recomputation; the others
    // then read the cache.
    return bounds().origin.x;
}

double CFTGroup::GetOriginY() const
{
    return bounds().origin.y;
}

double CFTGroup::GetSizeX() const
{
    return bounds().size.width;
}

double CFTGroup::GetSizeY() const
{
    return bounds().size.height;
}

void CFTGroup::SetOrigin(double x, double y)
{
    // The offsets are fixed before any member moves. For a frame at (10, 20) and a target of (15,
    // 20) every member moves by (5, 0), whatever the group's angle.
    const double dx = x - GetOriginX();
    const double dy = y - GetOriginY();
    if (doublesEqual(x, GetOriginX()) && doublesEqual(y, GetOriginY())) {
        return;
    }
    // Turning out of the group's angle, moving and turning back about the moved centre is a
    // plain move of every member.
    for (CFTComponent *member : m_components) {
        FTOldObjectsGeometry g = geometryOf(member);
        g.rect.origin.x += dx;
        g.rect.origin.y += dy;
        setGeomForComp(g, member);
    }
    m_boundsStale = true;
    CFTComponent::SetOrigin(x, y);
}

void CFTGroup::SetSize(double width, double height)
{
    if (doublesEqual(width, GetSizeX()) && doublesEqual(height, GetSizeY())) {
        return;
    }
    // Runs before the factors are formed, so that they are computed from whatever width and height
    // it leaves.
    flipForNegativeSize(width, height);
    const double factorX = width / GetSizeX();
    const double factorY = height / GetSizeY();
    // The frame's origin stays fixed while scaling. A frame at (10, 20) of 100 by 50 set to 200 by
    // 50 gives the factors 2 and 1 and keeps (10, 20) in place.
    const FTPoint anchor = FTMakePoint(GetOriginX(), GetOriginY());
    const FTPoint centre = boundsCentre();
    const double theta = GetAngle();

    applyAngleToComponents(-theta, centre);
    if (scaleComponents(factorX, factorY, anchor)) {
        // Scaling moves the centre too, from (60, 45) to (110, 45) in that example, so the members
        // turn back about the scaled centre. Using the old one would shift the whole group.
        applyAngleToComponents(theta, FTScalePoint(centre, factorX, factorY, anchor));
        m_boundsStale = true;
    } else {
        // A refusal has changed no member's size, so turning back about the unscaled centre
        // restores the positions.
        applyAngleToComponents(theta, centre);
    }
    CFTComponent::SetSize(width, height);
}

// Asks each member whether it accepts the size it would get, without writing anything to it.
bool CFTGroup::canHaveSize(double width, double height) const
{
    const double factorX = width / GetSizeX();
    const double factorY = height / GetSizeY();
    // A frame side of zero gives an infinite or NaN factor, which no member can follow; only a
    // group without members accepts.
    if (!std::isfinite(factorX) || !std::isfinite(factorY)) {
        return m_components.empty();
    }
    const FTPoint anchor = FTMakePoint(GetOriginX(), GetOriginY());
    for (const CFTComponent *member : m_components) {
        FTOldObjectsGeometry scaled;
        if (!scaledGeometry(member, factorX, factorY, anchor, scaled)) {
            return false;
        }
        if (!member->canHaveSize(scaled.rect.size.width, scaled.rect.size.height)) {
            return false;
        }
    }
    return true;
}

// One member that refuses is enough to refuse for the group; an empty group agrees.
bool CFTGroup::canRotate() const
{
    return std::all_of(m_components.begin(), m_components.end(),
                       [](const CFTComponent *c) { return c->canRotate(); });
}

void CFTGroup::SetAngle(double angle)
{
    if (!std::isfinite(angle) || anglesEqual(angle, GetAngle())) {
        return;
    }
    // Has to come before the base takes the new angle: a stale frame is derived with GetAngle(),
    // and the members still lie at the old one.
    const FTPoint centre = boundsCentre();
    // The members turn by the difference only. Going from 0.5 to 0.8 turns each of them by 0.3, on
    // top of any angle of its own.
    applyAngleToComponents(angle - GetAngle(), centre);
    CFTComponent::SetAngle(angle);
    m_boundsStale = true;
}

bool CFTGroup::canFlipX() const
{
    return std::all_of(m_components.begin(), m_components.end(),
                       [](const CFTComponent *c) { return c->canFlipX(); });
}

bool CFTGroup::canFlipY() const
{
    return std::all_of(m_components.begin(), m_components.end(),
                       [](const CFTComponent *c) { return c->canFlipY(); });
}

// A factor of -1 mirrors along one of the group's axes. The centre is the fixed point of that
// scaling, so one centre serves both turns. The result of scaleComponents can be ignored: on a
// refusal no member was changed, and the second turn undoes the first.
void CFTGroup::mirrorComponents(double factorX, double factorY)
{
    const FTPoint centre = boundsCentre();
    const double theta = GetAngle();
    applyAngleToComponents(-theta, centre);
    scaleComponents(factorX, factorY, centre);
    applyAngleToComponents(theta, centre);
    m_boundsStale = true;
}

void CFTGroup::setFlipX(bool flip)
{
    // Mirroring is relative to the members' present state, so setting the same flag twice must not
    // mirror twice.
    if (flip == IsFlipX()) {
        return;
    }
    mirrorComponents(-1.0, 1.0);
    CFTComponent::setFlipX(flip);
}

void CFTGroup::setFlipY(bool flip)
{
    if (flip == IsFlipY()) {
        return;
    }
    mirrorComponents(1.0, -1.0);
    CFTComponent::setFlipY(flip);
}

// Only marks the frame; the work waits for the next reading, so many member changes in a row cost
// one recomputation.
void CFTGroup::didSetForSubcomponents()
{
    m_boundsStale = true;
}

// Snapping -------------------------------------------------------------------------------------

QList<float> CFTGroup::getXSnapArrayFrom() const
{
    return gatherSnapValues(m_components, &CFTComponent::getXSnapArrayFrom);
}

QList<float> CFTGroup::getYSnapArrayFrom() const
{
    return gatherSnapValues(m_components, &CFTComponent::getYSnapArrayFrom);
}

// Drawing and the mouse ------------------------------------------------------------------------

void CFTGroup::Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput)
{
    for (CFTComponent *member : m_components) {
        member->Draw(drawer, selected, highlighted, forOutput);
    }
}

void CFTGroup::DrawSelection(CDDDrawer *drawer, const CFTCoreView *view)
{
    if (!drawer) {
        return;
    }
    const FTRect frame = bounds();
    drawer->DrawSelectionBox(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height,
                             GetAngle());
    CFTComponent::DrawSelection(drawer, view);
}

// A hit on a member answers the group, never the member, which keeps the members from being picked
// singly. The search ends at the first hit, so later members cannot change `selected` or `action`.
CFTComponent *CFTGroup::PickMe(double x, double y, bool &selected, double tolerance,
                               actionType &action, int modifierFlags)
{
    for (CFTComponent *member : m_components) {
        if (member->PickMe(x, y, selected, tolerance, action, modifierFlags)) {
            return this;
        }
    }
    return nullptr;
}

int CFTGroup::PickMyDot(double x, double y, double tolerance) const
{
    // The base works with the unrotated frame, so the point is turned into it instead of turning
    // the handles out. With an angle of pi and a centre of (50, 50), a point at (60, 50) is tested
    // as (40, 50).
    const double theta = GetAngle();
    if (theta != 0.0) {
        const FTPoint p = FTRotatePoint(FTMakePoint(x, y), -theta, boundsCentre());
        x = p.x;
        y = p.y;
    }
    return CFTComponent::PickMyDot(x, y, tolerance);
}

void CFTGroup::MoveDot(int &handle, double dx, double dy, const CFTCoreView *view)
{
    const double theta = GetAngle();
    // A displacement has no position, so it is turned about the zero point and not about the
    // frame's centre.
    const FTPoint d = FTRotatePoint(FTMakePoint(dx, dy), -theta, FTPoint{});
    // Read before the base moves the handle, since that can change the frame and with it the
    // centre.
    const FTPoint oldCentre = boundsCentre();
    CFTComponent::MoveDot(handle, d.x, d.y, view);
    turnCentreAbout(theta, oldCentre.x, oldCentre.y);
}

// Tests the members and not the frame: a rectangle lying in a gap between members does not meet
// the group.
bool CFTGroup::isIntersectRect(double x1, double y1, double x2, double y2) const
{
    return std::any_of(m_components.begin(), m_components.end(),
                       [&](const CFTComponent *c) { return c->isIntersectRect(x1, y1, x2, y2); });
}

// Turns the drag into the group's axes, ties its two parts together for a corner handle, and turns
// it back. For other handles, or with the modifier bit set, the vector comes back unchanged apart
// from rounding.
void CFTGroup::ModifyVectorForConstrain(int handle, double *dx, double *dy, int modifierFlags) const
{
    if (!dx || !dy) {
        return;
    }
    const double theta = GetAngle();
    FTPoint v = FTRotatePoint(FTMakePoint(*dx, *dy), -theta, FTPoint{});
    const bool corner = handle == 5 || handle == 7 || handle == 13 || handle == 15;
    const double w0 = m_operationWidth;
    const double h0 = m_operationHeight;
    // Both sides must be positive, as one of them becomes the divisor.
    if (corner && !(modifierFlags & kShiftKeyMask) && w0 > 0.0 && h0 > 0.0) {
        // On handles 7 and 13 the two parts of a proportional drag have opposite signs; on 5 and
        // 15 they have the same sign.
        const double sign = (handle == 7 || handle == 13) ? -1.0 : 1.0;
        // The longer side leads and the other part of the drag is discarded. With 200 by 100 and a
        // drag of (20, 3), handle 5 gives (20, 10) and handle 7 gives (20, -10).
        if (w0 >= h0) {
            v.y = sign * h0 * v.x / w0;
        } else {
            v.x = sign * w0 * v.y / h0;
        }
    }
    v = FTRotatePoint(v, theta, FTPoint{});
    *dx = v.x;
    *dy = v.y;
}

CFTComponent::ComponentList CFTGroup::GetRespondingComponents(ft_situation situation)
{
    switch (situation) {
    case 0:
        return {this};
    case 1:
        return GetRespondingComponentsFromComponents(m_components, situation);
    default:
        return {};
    }
}

// Archive --------------------------------------------------------------------------------------

bool CFTGroup::Serialize(const CDDArchive &archive, ComponentList *)
{
    if (archive.isStoring()) {
        if (!archive.SetClassID(getClassID()) || !archive.SetData(key_Angle, m_angle) ||
            !archive.SetData(key_FlipX, m_flipX) || !archive.SetData(key_FlipY, m_flipY)) {
            return false;
        }
        archive.BeginArrayData();
        for (CFTComponent *member : m_components) {
            // Each member writes its own record through a child archive. The members are stored as
            // they lie on the page, with the group's angle already in their geometry.
            const CDDArchive child(&archive, member, nullptr);
            archive.SetData(key_GroupsCompoments, child);
        }
        archive.EndArrayData(key_GroupsCompoments);
        return true;
    }

    // Read into locals first, so a missing key or a non-finite angle leaves the group's fields
    // untouched.
    double angle = 0.0;
    bool flipX = false;
    bool flipY = false;
    if (!archive.GetData(key_Angle, &angle) || !std::isfinite(angle) ||
        !archive.GetData(key_FlipX, &flipX) || !archive.GetData(key_FlipY, &flipY)) {
        return false;
    }
    // Assigned directly, because SetAngle and the flip setters would turn and mirror the members,
    // and the stored members already carry both.
    m_angle = angle;
    m_flipX = flipX;
    m_flipY = flipY;

    CDDArchive array(&archive, nullptr);
    if (!archive.GetData(key_GroupsCompoments, array)) {
        return false;
    }
    // Holds the new members until all are read; when one fails, those read so far are destroyed
    // and the old members stay in place.
    std::vector<std::unique_ptr<CFTComponent>> read;
    const int count = array.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&array, i);
        CFTComponent *member = CFTComponent::SerializeFromArchive(element, nullptr, nullptr);
        if (!member) {
            return false;
        }
        read.emplace_back(member);
    }
    // The members this group held before are its own: replaced, they are destroyed.
    for (CFTComponent *old : m_components) {
        delete old;
    }
    ComponentList members;
    for (std::unique_ptr<CFTComponent> &member : read) {
        // Ownership passes from the smart pointer to the raw list, which setComponents takes over.
        // It drops the deleted old pointers without touching them and marks the frame stale.
        members.push_back(member.release());
    }
    setComponents(members);
    return true;
}

} // namespace lw
