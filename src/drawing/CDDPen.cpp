#include "CDDPen.h"

#include <QColor>
#include <QPen>

namespace lw {

namespace {

// Multiples of the width, dash and gap alternating, ended by 0; index = style - 1.
constexpr int dashTable[CDDPen::lastDashStyle][7] = {
    {4, 2},               // 1
    {1, 4},               // 2
    {7, 3, 1, 3},         // 3
    {7, 3},               // 4
    {1, 2},               // 5
    {4, 6, 1, 3},         // 6
    {4, 6, 1, 3, 1, 3},   // 7
    {7, 3, 7, 3, 1, 3},   // 8
    {16, 3, 4, 3},        // 9
    {16, 3, 4, 3, 4, 3},  // 10
    {4, 2, 1, 2},         // 11
    {4, 2, 1, 2, 1, 2},   // 12
    {4, 2, 4, 2, 1, 2},   // 13
    {11, 2, 1, 2},        // 14
    {11, 2, 1, 2, 1, 2},  // 15
    {14, 6},              // 16
    {1, 8},               // 17
    {14, 6, 1, 6},        // 18
    {14, 6, 1, 6, 1, 6},  // 19
    {14, 6, 14, 6, 1, 6}, // 20
    {33, 6, 6, 6},        // 21
    {33, 6, 6, 6, 6, 6},  // 22
    {2, 1},               // 23
};

} // namespace

bool CDDPen::isDashed() const
{
    return style >= 1 && style <= lastDashStyle;
}

QList<qreal> CDDPen::dashPattern() const
{
    QList<qreal> pattern;
    if (!isDashed() || !(width > 0.0)) {
        return pattern;
    }
    for (const int *m = dashTable[style - 1]; *m != 0; ++m) {
        pattern.append(static_cast<float>(*m * width));
    }
    return pattern;
}

void CDDPen::set(QPen *pen) const
{
    if (!pen) {
        return;
    }
    const QList<qreal> pattern = dashPattern();
    if (pattern.isEmpty()) {
        pen->setStyle(Qt::SolidLine);
    } else {
        QList<qreal> inWidths;
        inWidths.reserve(pattern.size());
        for (qreal v : pattern) {
            inWidths.append(v / width);
        }
        pen->setDashPattern(inWidths);
        pen->setDashOffset(0.0);
    }
    // A negative width means nothing to Qt; the thinnest line is the closest reading.
    pen->setWidthF(width > 0.0 ? static_cast<float>(width) : 0.0);
}

QPen CDDPen::qpen(const QColor &color) const
{
    QPen pen(color);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    set(&pen);
    return pen;
}

} // namespace lw
