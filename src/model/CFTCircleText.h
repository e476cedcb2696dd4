#pragma once
// CFTCircleText: the circular-text design object (class ID 4): a text object whose text runs
// along the ellipse inscribed in its bounds, from a start angle, in one of two directions. It
// keeps where each glyph was last drawn so that clicks hit the letters rather than the empty
// middle, resizes symmetrically about its centre and never sizes itself to its text.
//
// Units: points and radians. Ownership: as the text object; the glyph records are owned and are
// replaced by every drawing. Main thread only.

#include "CFTText.h"
#include "FTAGlyphLocation.h"

#include <vector>

namespace lw {

class CFTCircleText : public CFTText
{
public:
    // The direction bits kept in the alignment above the paragraph alignment.
    static constexpr int kRightDirection = 64;
    static constexpr int kLeftDirection = 32;

    explicit CFTCircleText(const CFTComponent *style);
    CFTCircleText(double x, double y, double width, double height, const CFTComponent *style);
    // At a point, with the text "Sample Circular Text".
    CFTCircleText(double x, double y, const CFTComponent *style);

    // Own virtual operations --------------------------------------------------------------------

    virtual void SetRightTextDirection(bool right);
    virtual bool GetRightTextDirection() const;
    virtual void SetFormatString(const CDDString &format);
    virtual const CDDString *GetFormatString() const { return &m_formatString; }
    virtual void SetDelimeterString(const CDDString &delimiter);
    virtual const CDDString *GetDelimiterString() const { return &m_delimiterString; }

    float textRotationAngle() const { return m_textRotationAngle; }
    bool isInverted() const { return m_inverted; }
    const std::vector<FTAGlyphLocation> &glyphLocations() const { return m_glyphLocations; }
    void copyAttributesToString(AttributedString *target) const;

    // Overrides ----------------------------------------------------------------------------------

    int getClassID() const override;
    bool canStrok() const override;
    void ExpandByText() const override;
    std::optional<AttributedString> GetAttributedString() const override;
    void SetAttributedString(const AttributedString &text) override;
    QString GetTextData() const override;
    void SetObjectData(const QVariant &data) override;
    void startEditText(void *argument) override;
    CFTComponent *endEditText() override;

    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view) override;
    QList<SRect> getCursorRectsByType(cursorType kind, double halfSize,
                                                                   pointsOfRectForCursorRects corners) const override;
    // Inside the bounds: the object before the first drawing, then only on a glyph; in the
    // empty middle action 6 and none, or for a selected object action 3 and the object.
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    CFTComponent *TestMe(double x, double y, bool &selected, double tolerance) override;
    int PickMyDot(double x, double y, double tolerance) const override;
    // Resizes about the centre; corner handles keep the proportions.
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    bool isIntersectRect(double x1, double y1, double x2, double y2) const override;
    void ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                  int modifierFlags) const override;
    // The text object's record, then "Text Rotation Angle", "Circle Text Is Inverted", "Format
    // String" and "Delimiter String".
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

private:
    // The axis-aligned box around a glyph's rectangle turned by its angle about its origin.
    static QRectF glyphBox(const FTAGlyphLocation &glyph);

    float m_textRotationAngle = 1.5707964f;
    bool m_inverted = false;
    CDDString m_formatString;
    CDDString m_delimiterString;
    std::vector<FTAGlyphLocation> m_glyphLocations;
};

} // namespace lw
