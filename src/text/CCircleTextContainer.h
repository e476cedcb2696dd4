#pragma once
// CCircleTextContainer: the text container of circular text. Each line fragment is as long as
// the ellipse at that line's depth, so that the layout manager sets every line of text in one
// straight run which drawing then bends along the ellipse. Radii are points; the container is
// owned (shared) by its layout manager. Main thread only.

#include "TextContainer.h"

namespace lw {

class CCircleTextContainer : public TextContainer
{
public:
    explicit CCircleTextContainer(QSizeF size = QSizeF(kHugeSide, kHugeSide));

    double xRadius() const { return _xRadius; }
    double yRadius() const { return _yRadius; }
    // Stores both radii and makes the container 1,000,000 points square.
    void setRadiusXAndRadiusY(double xRadius, double yRadius);

    // (x, y, perimeter at depth y, h); `remaining` gets the rest of the container below the line.
    QRectF lineFragmentRect(const QRectF &proposed, SweepDirection sweep,
                            MovementDirection movement, QRectF *remaining) const override;
    bool isSimpleRectangularTextContainer() const override { return false; }

    // The perimeter of the ellipse with the semi-axes a and b, integrated in steps of 0.001
    // radian (closed form for a circle); never negative.
    static double ellipsePerimeter(double a, double b);

private:
    double _xRadius = 200.0;
    double _yRadius = 200.0;
};

} // namespace lw
