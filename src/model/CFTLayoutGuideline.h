#pragma once
// CFTLayoutGuideline: a guide line across a page or master page that objects snap to: a
// vertical line at an x position (type 0) or a horizontal line at a y position (type 1), in
// page points. A locked guideline neither moves nor offers a cursor rectangle but still
// attracts snapping. Every side of the core document owns an ordered list of them (and the
// document owns the removed ones until it is destroyed); the core view owns none.
//
// Drawing the line and its position hint belongs to the core view and the canvas.

#include "CFTSnapObject.h"
#include "FTGeometry.h"
#include "FTModelTypes.h"

#include <QList>

#include <vector>

namespace lw {

class CDDArchive;
class CFTCoreView;

// 0: vertical line at an x position; 1: horizontal line at a y position.
using guidelineType = int;
inline constexpr guidelineType guidelineVertical = 0;
inline constexpr guidelineType guidelineHorizontal = 1;

class CFTLayoutGuideline : public CFTSnapObject
{
public:
    using GuidelineList = std::vector<CFTLayoutGuideline *>;

    // Type 1 at position 0; width 1.0, snapping on, unlocked.
    CFTLayoutGuideline();
    CFTLayoutGuideline(guidelineType type, double position);
    ~CFTLayoutGuideline() override;
    CFTLayoutGuideline(const CFTLayoutGuideline &) = delete;
    CFTLayoutGuideline &operator=(const CFTLayoutGuideline &) = delete;

    // One value (the position) on the guideline's own axis while snapping is on; along its
    // line it answers 1000000 as smallest and -1000000 as largest target coordinate.
    QList<float> getXSnapArrayFrom() const override;
    QList<float> getYSnapArrayFrom() const override;
    QList<float> getXSnapArrayTo() const override;
    QList<float> getYSnapArrayTo() const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;
    float getMinSnapXTo() const override;
    float getMaxSnapXTo() const override;
    float getMinSnapYTo() const override;
    float getMaxSnapYTo() const override;

    virtual int getClassID() const; // 17
    // Stores the flag between will-change and did-change notices for "lockAllGuidelines" to
    // the main window's controller.
    virtual void setLock(bool locked);
    virtual bool isLocked() const;
    // The guideline when the point lies strictly within `tolerance` of the line, else null.
    // `selected`, `action` and the flags are neither read nor written.
    virtual CFTLayoutGuideline *PickMe(double x, double y, bool &selected, double tolerance,
                                       actionType &action, int modifierFlags);
    // Remembers the position as the start position.
    virtual void StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                                int handle);
    // Nothing while locked; else moves along the guideline's axis only.
    virtual void Move(double dx, double dy, const CFTCoreView *view);
    // The strip the line covers, unbounded along its length; nothing when a pointer is null.
    virtual void GetDrawRect(double *left, double *top, double *right, double *bottom, bool flag,
                             bool ignoreRotation) const;
    // Kind 15 for a vertical, 16 for a horizontal unlocked guideline: one rectangle around the
    // line, `tolerance` wide beyond its width; none for every other case.
    virtual QList<SRect> getCursorRectsByType(cursorType kind, bool flag, double tolerance) const;
    // Writes the class ID, "Origin", "Locked" and "Layout Guideline Type", or reads the three
    // keys (a missing key leaves its field). The list is not used; answers true.
    virtual bool Serialize(const CDDArchive &archive, GuidelineList *list);
    // For a reading record: a new guideline read from it, appended to `list` when given and
    // owned by the caller (or the list's owner). Null for a storing record.
    static CFTLayoutGuideline *SerializeFromArchive(const CDDArchive &archive, GuidelineList *list);

    guidelineType getGuidelineType() const { return m_type; }
    double getPosition() const { return m_position; }
    void setPosition(double position) { m_position = position; }
    double getStartPosition() const { return m_startPosition; }
    // Line width in screen pixels.
    double getWidth() const { return m_width; }
    bool isSnapping() const { return m_snapping; }
    void setSnapping(bool snapping) { m_snapping = snapping; }

private:
    QList<float> axisSnapArray(bool xAxis) const;

    guidelineType m_type = guidelineHorizontal;
    double m_position = 0.0;
    double m_startPosition = 0.0;
    double m_width = 1.0;
    bool m_snapping = true;
    bool m_locked = false;
};

} // namespace lw
