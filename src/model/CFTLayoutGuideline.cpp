/*
 * Models one straight guide line as a single coordinate plus a type that says which axis the
 * coordinate belongs to. Almost every method branches on that type: snapping, picking, moving and
 * the rectangles use the position across the line and treat the line as endless along its length.
 * Dragging goes through StartOperation, which notes the position, and then Move, which adds to it.
 * The lock stops moving and the cursor rectangles, but is not consulted for snapping or picking.
 */
#include "CFTLayoutGuideline.h"

#include "CDDArchive.h"
#include "CFTComponent.h"
#include "FTModelHooks.h"

#include <cmath>

namespace lw {

namespace {

// Stands for an unlimited coordinate along the line, where the guideline has no position to offer.
constexpr float kFar = 1000000.0f;
constexpr double kFarD = 1000000.0;
constexpr cursorType kCursorVerticalGuide = 15;
constexpr cursorType kCursorHorizontalGuide = 16;

const QString kLockAllGuidelinesKeyLayoutGuideline = QStringLiteral("lockAllGuidelines");

} // namespace

CFTLayoutGuideline::CFTLayoutGuideline() = default;

CFTLayoutGuideline::CFTLayoutGuideline(guidelineType type, double position)
    : m_type(type), m_position(position)
{
}

CFTLayoutGuideline::~CFTLayoutGuideline() = default;

// Shared by the four snap lists, so a guideline offers the same value as a source and as a target.
// A vertical one at 72 gives {72} for x and an empty list for y; with snapping off both are empty.
QList<float> CFTLayoutGuideline::axisSnapArray(bool xAxis) const
{
    const bool vertical = m_type == guidelineVertical;
    if (!m_snapping || vertical != xAxis) {
        return {};
    }
    return {static_cast<float>(m_position)};
}

QList<float> CFTLayoutGuideline::getXSnapArrayFrom() const
{
    return axisSnapArray(true);
}

QList<float> CFTLayoutGuideline::getYSnapArrayFrom() const
{
    return axisSnapArray(false);
}

QList<float> CFTLayoutGuideline::getXSnapArrayTo() const
{
    return axisSnapArray(true);
}

QList<float> CFTLayoutGuideline::getYSnapArrayTo() const
{
    return axisSnapArray(false);
}

float CFTLayoutGuideline::getMinSnapXFrom() const
{
    return m_type == guidelineVertical ? static_cast<float>(m_position) : kFar;
}

float CFTLayoutGuideline::getMaxSnapXFrom() const
{
    return getMinSnapXFrom();
}

float CFTLayoutGuideline::getMinSnapXTo() const
{
    return getMinSnapXFrom();
}

float CFTLayoutGuideline::getMaxSnapXTo() const
{
    return m_type == guidelineVertical ? -static_cast<float>(m_position) : -kFar;
}

float CFTLayoutGuideline::getMinSnapYFrom() const
{
    return m_type == guidelineVertical ? kFar : static_cast<float>(m_position);
}

float CFTLayoutGuideline::getMaxSnapYFrom() const
{
    return getMinSnapYFrom();
}

float CFTLayoutGuideline::getMinSnapYTo() const
{
    return getMinSnapYFrom();
}

float CFTLayoutGuideline::getMaxSnapYTo() const
{
    return m_type == guidelineVertical ? -kFar : -static_cast<float>(m_position);
}

int CFTLayoutGuideline::getClassID() const
{
    return kClassIDLayoutGuideline;
}

void CFTLayoutGuideline::setLock(bool locked)
{
    // Fetched once so that both notices go to the same controller. The flag has to change between
    // them: an observer can still read the old value at the first and finds the new one at the
    // second. Notices go out even when the value stays the same.
    FTKeyValueObserver *controller = FTModelHooks::mainWindowController();
    FTModelHooks::willChange(controller, kLockAllGuidelinesKeyLayoutGuideline);
    m_locked = locked;
    FTModelHooks::didChange(controller, kLockAllGuidelinesKeyLayoutGuideline);
}

bool CFTLayoutGuideline::isLocked() const
{
    return m_locked;
}

CFTLayoutGuideline *CFTLayoutGuideline::PickMe(double x, double y, bool &, double tolerance,
                                               actionType &, int)
{
    // Only the distance across the line counts, so a click anywhere along its length can hit. The
    // comparison is strict: at position 100 with a tolerance of 3, x = 102.9 hits and x = 103 does
    // not, and a tolerance of 0 never hits.
    const double distance =
        m_type == guidelineVertical ? std::abs(x - m_position) : std::abs(y - m_position);
    return distance < tolerance ? this : nullptr;
}

void CFTLayoutGuideline::StartOperation(operModeType, const CFTCoreView *, int, int)
{
    // Only recorded here; Move does not read it.
    m_startPosition = m_position;
}

void CFTLayoutGuideline::Move(double dx, double dy, const CFTCoreView *)
{
    if (m_locked) {
        return;
    }
    // Adds to the current position, so callers pass the step since the last call and not the whole
    // distance from the start: two calls with 5 take a line from 100 to 110. The part of the
    // movement along the line is dropped.
    m_position += m_type == guidelineVertical ? dx : dy;
}

void CFTLayoutGuideline::GetDrawRect(double *left, double *top, double *right, double *bottom, bool,
                                     bool) const
{
    // All four pointers are needed; if one is null, none of the others is written.
    if (!left || !top || !right || !bottom) {
        return;
    }
    // The strip is centred on the line: position 100 and width 1 cover 99.5 to 100.5.
    const double half = m_width / 2.0;
    if (m_type == guidelineVertical) {
        *left = m_position - half;
        *top = -kFarD;
        *right = m_position + half;
        *bottom = kFarD;
    } else {
        *left = -kFarD;
        *top = m_position - half;
        *right = kFarD;
        *bottom = m_position + half;
    }
    *right = std::max(*right, 1.0);
    *bottom = std::max(*bottom, 1.0);
}

QList<SRect> CFTLayoutGuideline::getCursorRectsByType(cursorType kind, bool,
                                                      double tolerance) const
{
    if (m_locked) {
        return {};
    }
    // The tolerance is split between the two sides, whereas PickMe allows all of it on each side.
    // Position 100, width 1 and tolerance 4 give a start of 97.5 and an extent of 5, so the
    // rectangle ends at 102.5.
    const double near = m_position - m_width / 2.0 - tolerance / 2.0;
    const double across = m_width + tolerance;
    if (kind == kCursorVerticalGuide && m_type == guidelineVertical) {
        // The last two values are extents, not end coordinates, so the length is twice the far
        // value to reach from one end to the other.
        return {SRect{near, -kFarD, across, 2.0 * kFarD}};
    }
    if (kind == kCursorHorizontalGuide && m_type == guidelineHorizontal) {
        return {SRect{-kFarD, near, 2.0 * kFarD, across}};
    }
    return {};
}

// Both branches must use the same three keys. Reading sets the lock flag directly, so no notices
// go out as they do from setLock. Start position, width and snapping are not part of the record.
bool CFTLayoutGuideline::Serialize(const CDDArchive &archive, GuidelineList *)
{
    if (archive.isStoring()) {
        archive.SetClassID(getClassID());
        archive.SetData(key_Origin, m_position);
        archive.SetData(key_Locked, m_locked);
        archive.SetData(key_LayoutGuidelineType, m_type);
    } else {
        archive.GetData(key_Origin, &m_position);
        archive.GetData(key_Locked, &m_locked);
        archive.GetData(key_LayoutGuidelineType, &m_type);
    }
    return true;
}

CFTLayoutGuideline *CFTLayoutGuideline::SerializeFromArchive(const CDDArchive &archive,
                                                             GuidelineList *list)
{
    if (archive.isStoring()) {
        return nullptr;
    }
    // Starts from the default values, so whatever the record does not hold, such as snapping being
    // on, comes from them.
    auto *guideline = new CFTLayoutGuideline();
    guideline->Serialize(archive, list);
    // With a list, the same pointer is both appended and returned, so it must be deleted only
    // once.
    if (list) {
        list->push_back(guideline);
    }
    return guideline;
}

} // namespace lw
