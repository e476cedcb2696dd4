#pragma once
// CFTTableDirectGuide: one rule line of a table (class ID 22), horizontal or vertical, at a
// position measured from the table's top-left corner (an x offset for a vertical guide, a y
// offset, growing downwards, for a horizontal one), with its own pen, colour and stroked flag.
// The side it stores is only archived; the table works a guide's side out from its place.
//
// Units: points. Owned by its table. Main thread only.

#include "CFTComponent.h"

namespace lw {

enum tableDirectGuideOrientation : int {
    tableDirectGuideHorizontal = 0,
    tableDirectGuideVertical = 1,
};

enum tablePlugSide : int {
    tablePlugSideNone = 0,
    tablePlugSideLeft = 1,
    tablePlugSideRight = 2,
    tablePlugSideTop = 3,
    tablePlugSideBottom = 4,
};

// Left and right, top and bottom exchanged; any other value unchanged.
tablePlugSide oppositeSide(tablePlugSide side);
// 3 for the sides 1 and 2, 1 for the sides 3 and 4, 0 otherwise.
tablePlugSide oppositeSortedDrawingSide(tablePlugSide side);

class CFTTableDirectGuide : public CFTComponent
{
public:
    CFTTableDirectGuide();
    CFTTableDirectGuide(tableDirectGuideOrientation orientation, double position,
                        tablePlugSide plugSide);
    CFTTableDirectGuide(tableDirectGuideOrientation orientation, double position,
                        tablePlugSide plugSide, double thickness);

    double position() const { return m_position; }
    void setPosition(double position) { m_position = position; }
    tableDirectGuideOrientation orientation() const { return m_orientation; }
    tablePlugSide plugSide() const { return m_plugSide; }
    double getThickness() const;

    int getClassID() const override;
    compType getType() const override;
    bool canStrok() const override { return true; }
    bool canChangeTextStyle() const override { return false; }
    float GetStrokeWidth() const override;
    // The width only; the stroked flag stays.
    void SetLineWidth(double width) override;
    void SetStroked(bool stroked) override;
    void SetLineStyle(lineStyle style) override;
    // The base record, then "Table Direct Guide Position", "… Orientation", "… PlugSide".
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

private:
    tableDirectGuideOrientation m_orientation = tableDirectGuideHorizontal;
    double m_position = 0.0;
    tablePlugSide m_plugSide = tablePlugSideNone;
};

} // namespace lw
