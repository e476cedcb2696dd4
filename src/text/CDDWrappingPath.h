#pragma once
// CDDWrappingPath: the outline that text keeps away from, in page coordinates (points, y
// downwards), with the object's text-wrap kind, the inset kept between outline and text and the
// rotation that was applied to the outline. A design object builds its own from its unturned
// outline, kind, inset, angle and mirror flags (the six-argument constructor) and owns it; the
// lists handed to the text engine hold plain pointers to these owned paths, so a kind changed
// through such a list changes the object's path itself (inward objects are given a side for the
// length of one line that way).
//
// The outline is shared, not copied: copies of a wrapping path refer to the same outline object
// (a counted reference). A plain value otherwise; main thread only.

#include "CDDBezierPath.h"
#include "FTTextWrap.h"

#include <memory>

namespace lw {

class CDDWrappingPath
{
public:
    // An empty outline, kind wrapTextNone, inset 0, angle 0.
    CDDWrappingPath();
    // Takes the outline (unturned, unmirrored, page coordinates), stores kind, inset and angle,
    // then transformPath(flipX, flipY): mirrored, grown by the inset, turned by the angle.
    CDDWrappingPath(const CDDBezierPath &path, textWrap type, double inset, double angle,
                    bool flipX, bool flipY);
    // Shares the outline of an existing path object.
    CDDWrappingPath(std::shared_ptr<CDDBezierPath> path, textWrap type, double inset,
                    double angle, bool flipX, bool flipY);
    CDDWrappingPath(const CDDWrappingPath &other) = default;
    CDDWrappingPath &operator=(const CDDWrappingPath &other) = default;
    ~CDDWrappingPath();

    // The outline as a Bézier path (moves, lines and cubic curves, in order).
    static CDDBezierPath bezierPath(const QPainterPath &outline);

    const CDDBezierPath &getPath() const { return *m_path; }
    // The shared outline object itself.
    const std::shared_ptr<CDDBezierPath> &sharedPath() const { return m_path; }
    // Replaces the outline (a null pointer gives an empty one); the other fields stay.
    void setPath(std::shared_ptr<CDDBezierPath> path);
    // Appends the other path's outline to this outline (shared with this path's copies).
    void attachPath(const CDDWrappingPath &other);

    textWrap getWrapType() const { return m_wrapType; }
    // The outline is not changed.
    void setWrapType(textWrap type) { m_wrapType = type; }
    double getInset() const { return m_inset; }
    // The outline is not changed.
    void setInset(double inset) { m_inset = inset; }
    double getAngle() const { return m_angle; }
    // The outline is not turned.
    void setAngle(double angle) { m_angle = angle; }

    // Transforms the outline in place, about the centre of its bounds: mirrored (x when flipX,
    // y when flipY), scaled so each side moves out by the inset (factor 1 for a zero extent),
    // then turned by the stored angle in the sense of rotatePoint.
    void transformPath(bool flipX, bool flipY);

private:
    std::shared_ptr<CDDBezierPath> m_path;
    textWrap m_wrapType = wrapTextNone;
    double m_inset = 0.0;
    double m_angle = 0.0;
};

} // namespace lw
