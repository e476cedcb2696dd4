/*
 * Implements a table's rule line as a component whose own frame is 0 by 0: its place is a single
 * position along one axis and its thickness is the pen width. The shorter constructors hand their
 * arguments on to the longest, which sets up a black, stroked pen. Thickness has no field of its
 * own, so the constructor, getThickness, GetStrokeWidth and SetLineWidth share the pen's.
 * Serialize handles the base record before the guide's three values.
 */
#include "CFTTableDirectGuide.h"

#include "CDDArchive.h"

namespace lw {

namespace {

constexpr compType kTableDirectGuideType = 44;

} // namespace

tablePlugSide oppositeSide(tablePlugSide side)
{
    switch (side) {
    case tablePlugSideLeft:
        return tablePlugSideRight;
    case tablePlugSideRight:
        return tablePlugSideLeft;
    case tablePlugSideTop:
        return tablePlugSideBottom;
    case tablePlugSideBottom:
        return tablePlugSideTop;
    default:
        return side;
    }
}

tablePlugSide oppositeSortedDrawingSide(tablePlugSide side)
{
    switch (side) {
    case tablePlugSideLeft:
    case tablePlugSideRight:
        return tablePlugSideTop;
    case tablePlugSideTop:
    case tablePlugSideBottom:
        return tablePlugSideLeft;
    default:
        return tablePlugSideNone;
    }
}

CFTTableDirectGuide::CFTTableDirectGuide()
    : CFTTableDirectGuide(tableDirectGuideHorizontal, 0.0, tablePlugSideNone)
{
}

CFTTableDirectGuide::CFTTableDirectGuide(tableDirectGuideOrientation orientation,
                                         double position, tablePlugSide plugSide)
    : CFTTableDirectGuide(orientation, position, plugSide, 1.0)
{
}

CFTTableDirectGuide::CFTTableDirectGuide(tableDirectGuideOrientation orientation,
                                         double position, tablePlugSide plugSide,
                                         double thickness)
    : CFTComponent(0.0, 0.0, 0.0, 0.0), m_orientation(orientation), m_position(position),
      m_plugSide(plugSide)
{
    const CDDColor black(0.0f, 0.0f, 0.0f, 1.0f);
    // The base setters are named outright, so this class's SetStroked, which drops the shadow
    // cache, does not run while the guide is being built.
    CFTComponent::SetStrokeColor(&black);
    CFTComponent::SetStroked(true);
    GetPen().width = thickness;
}

double CFTTableDirectGuide::getThickness() const
{
    return GetPen().width;
}

int CFTTableDirectGuide::getClassID() const
{
    return kClassIDTableDirectGuide;
}

compType CFTTableDirectGuide::getType() const
{
    return kTableDirectGuideType;
}

float CFTTableDirectGuide::GetStrokeWidth() const
{
    // Narrowed to float for the component interface; getThickness gives the same width in full
    // double precision.
    return float(GetPen().width);
}

void CFTTableDirectGuide::SetLineWidth(double width)
{
    GetPen().width = width;
}

void CFTTableDirectGuide::SetStroked(bool stroked)
{
    CFTComponent::SetStroked(stroked);
    invalidateShadowCache();
}

void CFTTableDirectGuide::SetLineStyle(lineStyle style)
{
    CFTComponent::SetLineStyle(style);
    invalidateShadowCache();
}

bool CFTTableDirectGuide::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_TableDirectGuidePosition, m_position);
        archive.SetData(key_TableDirectGuideOrientation, int(m_orientation));
        archive.SetData(key_TableDirectGuidePlugSide, int(m_plugSide));
        return true;
    }
    archive.GetData(key_TableDirectGuidePosition, &m_position);
    int value = 0;
    // The enums are archived as int and read back through a local, so a failed read leaves the
    // orientation or side the guide already had.
    if (archive.GetData(key_TableDirectGuideOrientation, &value)) {
        m_orientation = tableDirectGuideOrientation(value);
    }
    if (archive.GetData(key_TableDirectGuidePlugSide, &value)) {
        m_plugSide = tablePlugSide(value);
    }
    return true;
}

} // namespace lw
