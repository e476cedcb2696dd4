#pragma once
// CFTGroup (class 25): design objects bound into one. The members keep their own geometry in
// page coordinates; the group's frame is derived from them and cached: the unrotated rectangle
// which, turned by the group's angle about its centre, is the smallest such box holding every
// member's corners. The angle and the two mirror flags are the group's own. Every change of
// the group's geometry is carried out on the members through their own setters.
//
// Ownership: the group owns its members and destroys them with itself; whoever takes them out
// first empties the list with setComponents (which never destroys anything).
//
// Reading the frame of a stale group re-sets every member's geometry (turned out of the group's
// angle and back), which is why the frame getters are const but touch the members.

#include "CFTComponent.h"

#include "FTGeometry.h"
#include "FTObjectsGeometry.h"

namespace lw {

class CFTGroup : public CFTComponent
{
public:
    // Takes ownership of the members.
    explicit CFTGroup(const ComponentList &components);
    ~CFTGroup() override;

    const ComponentList &getComponents() const { return m_components; }
    // The list becomes a copy of `components`; members that leave it are not destroyed.
    void setComponents(const ComponentList &components);

    void setInvalidateCachedBounds(bool stale) const { m_boundsStale = stale; }
    bool invalidateCachedBounds() const { return m_boundsStale; }
    // The frame, recomputed when stale.
    FTRect bounds() const;
    // Turns every member by the angle (radians) about the centre.
    void applyAngleToComponents(const double &angle, const FTPoint &centre) const;
    // SetOrigin and SetSize when the rectangle differs, then SetAngle when the angle differs.
    void setGeomForComp(const FTOldObjectsGeometry &geometry, CFTComponent *component) const;

    QList<float> getXSnapArrayFrom() const override;
    QList<float> getYSnapArrayFrom() const override;
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    int getClassID() const override;

    void SetOrigin(double x, double y) override;
    double GetOriginX() const override;
    double GetOriginY() const override;
    void SetSize(double width, double height) override;
    double GetSizeX() const override;
    double GetSizeY() const override;
    bool canHaveSize(double width, double height) const override;
    bool canRotate() const override;
    void SetAngle(double angle) override;
    bool canFlipX() const override;
    void setFlipX(bool flip) override;
    bool canFlipY() const override;
    void setFlipY(bool flip) override;

    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view) override;
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    int PickMyDot(double x, double y, double tolerance) const override;
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    bool isIntersectRect(double x1, double y1, double x2, double y2) const override;
    void ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                  int modifierFlags) const override;
    ComponentList GetRespondingComponents(ft_situation situation) override;
    void didSetForSubcomponents() override;

private:
    // Scales every member about the anchor, all or none; false when one refuses.
    bool scaleComponents(double factorX, double factorY, const FTPoint &anchor) const;
    // Mirrors the members about the frame's centre in the group's own axes.
    void mirrorComponents(double factorX, double factorY);
    FTPoint boundsCentre() const;

    ComponentList m_components;
    mutable bool m_boundsStale = true;
    mutable FTRect m_cachedBounds;
};

} // namespace lw
