#pragma once
// CFTBoxField: the design object for rectangles, the basic shapes (triangles, polygons,
// ellipses, stars, arrows, …) and straight lines (class ID 1). An integer shape type selects the
// outline, drawn from the drawing context's figure paths; the curve radius and the side count
// shape the kinds that use them. The four line types (36 horizontal, 37 vertical, 38 and 39
// diagonal) behave as lines: two end handles, hit tests along the segment, constrained drags
// that snap to horizontal, vertical or 45 degrees. This class fills with the plain colour only;
// the filled shape (CFTFilledBasicShape) adds gradients and pictures.
//
// Units: points and radians, as every design object. The side count is truncated to a whole
// number when a path is built. Values read from documents are outside input: the side count is
// kept within [1, CDDDrawer::kMaxFigureCount] and the curve radius within [0, 1].
// Ownership: as every design object (its page list or group owns it).

#include "CDDBezierPath.h"
#include "CFTComponent.h"

#include <QRectF>

#include <optional>
#include <utility>

namespace lw {

class CFTBoxField : public CFTComponent
{
public:
    // Shape types with a meaning of their own; every other value draws a rectangle.
    static constexpr compType kTypeRectangle = 1;
    static constexpr compType kTypeMoon = 29;
    static constexpr compType kTypeHorizontalLine = 36;
    static constexpr compType kTypeVerticalLine = 37;
    static constexpr compType kTypeLeftDiagonalLine = 38;
    static constexpr compType kTypeRightDiagonalLine = 39;
    static constexpr compType kTypeCircleSector = 45;

    // The style source (may be null) gives stroke, fill, shadow and flips; see InitStyles.
    CFTBoxField(double x, double y, double width, double height, CFTComponent *styleSource);
    explicit CFTBoxField(CFTComponent *styleSource);
    ~CFTBoxField() override;

    int getClassID() const override;
    int GetMenuAllowMask() const override;
    bool canRotate() const override;
    bool canFlipX() const override;
    bool canFlipY() const override;
    bool CanHaveShadow() const override;
    bool canStrok() const override;
    bool canSetShape() const override;
    // Every type but the lines.
    bool canFill() const override;
    // Always for the lines, else the stroked flag.
    bool IsStroked() const override;
    std::set<fillType> supportedFillingType() const override;
    bool canCurved() const override;
    bool canChangeSideCount() const override;

    compType getType() const override;
    // Stores the type and applies its default curve radius and side count.
    void setType(compType type) override;
    double GetCurveRadius() const override;
    void SetCurveRadius(double radius) override;
    double GetSideCount() const override;
    void SetSideCount(double count) override;
    // The fill colour stands for the text colour of a box.
    void SetTextColor(const CDDColor *color) override;

    // The outline of the shape type in the unturned, unmirrored bounds.
    QPainterPath GetPath() const override;
    // The same outline with its winding rule and open or closed ends, as the drawing context
    // strokes, fills and hit-tests it.
    CDDBezierPath GetFigurePath() const;

    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view) override;

    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    CFTComponent *TestMe(double x, double y, bool &selected, double tolerance) override;
    int PickMyDot(double x, double y, double tolerance) const override;
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    void StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                        int handle) override;
    // Moves the operation handle position by the vector, then constrains the vector: corner
    // drags of shapes keep the start proportions, line drags snap to horizontal, vertical or
    // 45 degrees (bit 17 of the flags, 0x20000, selects which line type snaps).
    void ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                  int modifierFlags) const override;
    bool isIntersectRect(double x1, double y1, double x2, double y2) const override;
    using CFTComponent::getCursorRectsByType;
    QList<SRect> getCursorRectsByType(cursorType kind, double halfSize,
                                                                   pointsOfRectForCursorRects corners) const override;

    QList<float> getXSnapArrayFrom() const override;
    QList<float> getYSnapArrayFrom() const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;

    // The base record, then "Component Type", "Side Count" and "Curve Radius".
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

    // Whether (px, py) lies within `tolerance` of the segment (x1, y1)-(x2, y2).
    static bool IsPointInRect(double px, double py, double x1, double y1, double x2, double y2,
                              double tolerance);
    // Whether the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) meet.
    static bool IsLinesIntersected(double x1, double y1, double x2, double y2, double x3, double y3,
                                   double x4, double y4);

    // One of the four straight-line types.
    static bool isLineType(compType type) { return type >= 36 && type <= 39; }
    bool isLine() const { return isLineType(getType()); }
    // The two end handles of a line (6 and 14, 9 and 11, 5 and 15, or 13 and 7); the first is
    // the one PickMyDot tests last.
    std::pair<int, int> lineEndHandles() const;
    // Where the two end handles of a line are.
    std::pair<QPointF, QPointF> lineEnds() const;
    // Where the dragged handle is, from the start of a resize on.
    double operationHandleX() const { return m_operationHandleX; }
    double operationHandleY() const { return m_operationHandleY; }

protected:
    // Takes stroke, fill, gradient colours, pen, shadow and flips from the style source, or
    // the box defaults without one; then type 1, curve radius 0.5, side count 5.
    void InitStyles(CFTComponent *styleSource);
    // The side count as the whole number the paths take.
    int sideCountForPath() const;

    double m_sideCount = 5.0;
    double m_curveRadius = 0.5;
    compType m_type = kTypeRectangle;
    // Moved by every constrained drag step, hence mutable.
    mutable double m_operationHandleX = 0.0;
    mutable double m_operationHandleY = 0.0;

private:
    // The line's end points on the unturned frame.
    void lineEnds(double *x1, double *y1, double *x2, double *y2) const;
    // The box of the turned end points of a horizontal or vertical line; none for other types.
    std::optional<QRectF> axisLineExtents() const;
    // `point` turned by -angle about the centre of the bounds.
    void unturn(double *x, double *y) const;
    CFTComponent *pickShape(double x, double y, bool &selected, double tolerance,
                            actionType &action, bool frameOnlyWhenHollow);
};

} // namespace lw
