#pragma once
// CDDPen: how a line is stroked: its width in points and a dash style. Style 0 is solid, styles
// 1 to 23 are fixed dash patterns whose dashes and gaps are multiples of the width, any other
// style (negative or above 23) strokes solid. Owners set `width` and `style` directly.

#include <QList>
#include <Qt>

class QPen;
class QColor;

namespace lw {

class CDDPen
{
public:
    static constexpr int lastDashStyle = 23;

    double width = 1.0; // points
    int style = 0;

    CDDPen() = default;
    CDDPen(double w, int s) : width(w), style(s) {}

    bool isDashed() const;
    // Dash, gap, dash, gap… in points (each a multiple of the width, rounded to single
    // precision); empty for a solid line, and for a width that is not positive, where the
    // pattern would have no length.
    QList<qreal> dashPattern() const;

    // Applies the dash pattern (phase 0), then the width, to a QPen. Qt measures dashes in pen
    // widths, so the pattern is handed over divided by the width.
    void set(QPen *pen) const;
    // A pen of this width and style with the stroking defaults the stored designs were drawn
    // with: flat caps (dashes keep their length) and mitred joins.
    QPen qpen(const QColor &color) const;

    bool operator==(const CDDPen &other) const = default;
};

} // namespace lw
