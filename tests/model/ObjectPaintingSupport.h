#pragma once
// A design object for the image and renderer tests: a rectangle filled in one colour through the
// drawing context, remembering how it was asked to draw.

#include "CDDDrawer.h"
#include "CFTComponent.h"

namespace lwtest {

class PaintedBox : public lw::CFTComponent
{
public:
    PaintedBox(double x, double y, double w, double h, const lw::CDDColor &color)
        : CFTComponent(x, y, w, h), m_color(color)
    {
    }

    void Draw(const lw::CDDDrawer *drawer, bool, bool, bool forOutput) override
    {
        ++draws;
        lastScale = drawer ? drawer->mdScale : 0.0;
        lastForOutput = forOutput;
        if (!drawer) {
            return;
        }
        const double x = GetOriginX();
        const double y = GetOriginY();
        const double w = GetSizeX();
        const double h = GetSizeY();
        drawer->StrokeAndFillFigure(drawer->PathRect(x, y, w, h), x, y, w, h, GetAngle(), nullptr,
                                    nullptr, &m_color, IsFlipX(), IsFlipY());
    }

    int draws = 0;
    double lastScale = 0.0;
    bool lastForOutput = false;

private:
    lw::CDDColor m_color;
};

} // namespace lwtest
