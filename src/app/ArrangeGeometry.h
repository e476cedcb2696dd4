#pragma once
// ArrangeGeometry: the arithmetic of the arrange commands, without objects or widgets: how far
// each object moves to align edges or centres, to centre on the page and to spread evenly, and
// the default size of a new basic shape. Inputs are per-object rectangles or spans in page
// points (y down); answers are offsets along one axis, in the order of the input.

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace lw {

class ArrangeGeometry
{
public:
    enum class Edge { Left, Right, Top, Bottom };

    // One object along one axis: its unrotated origin and length.
    struct Span {
        double origin = 0.0;
        double length = 0.0;
        double centre() const { return origin + length / 2.0; }
    };

    // Moves that bring the named edge of every box to the outermost such edge of them all
    // (smallest left or top, largest right or bottom). Boxes are edge boxes (rotation included).
    static std::vector<double> alignEdges(Edge edge, const std::vector<QRectF> &edgeBoxes);
    // Moves onto a reference that starts at the first centre and becomes, for every centre in
    // order (the first included), the mean of itself and that centre.
    static std::vector<double> alignCentres(const std::vector<double> &centres);
    // The move that puts the span's centre on the middle of a side `sideLength` long.
    static double centreOnSide(double sideLength, const Span &span);
    // Even gaps between the spans, the first and last (by origin) staying put; all zero for
    // two spans or fewer.
    static std::vector<double> distributeSpacing(const std::vector<Span> &spans);
    // Even steps between the centres, the first and last (by origin) staying put.
    static std::vector<double> distributeCentres(const std::vector<Span> &spans);
    // A new basic shape on a side `sideHeight` high: t = h / 3; type 23 is t + t / 3 by t,
    // type 40 is 0.75 h square, any other t square.
    static QSizeF shapeSize(int shapeType, double sideHeight);
};

} // namespace lw
