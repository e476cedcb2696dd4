#include "FTModelHelpers.h"

#include <QHash>

namespace lw {

namespace {

const QHash<QString, int> &shapeTypesByName()
{
    static const QHash<QString, int> table = {
        {QStringLiteral("Rectangular Triangle Left"), 8},
        {QStringLiteral("Rectangular Triangle Right"), 9},
        {QStringLiteral("Rectangular Triangle Up"), 10},
        {QStringLiteral("Rectangular Triangle Down"), 11},
        {QStringLiteral("Triangle Left"), 12},
        {QStringLiteral("Triangle Right"), 13},
        {QStringLiteral("Triangle Up"), 14},
        {QStringLiteral("Triangle Down"), 15},
        {QStringLiteral("Polygon"), 16},
        {QStringLiteral("Circle"), 17},
        {QStringLiteral("Diamond"), 18},
        {QStringLiteral("Pentagon"), 19},
        {QStringLiteral("Hexagon"), 20},
        {QStringLiteral("Octagon"), 21},
        {QStringLiteral("Rounded Rectangle"), 22},
        {QStringLiteral("Squashed Rectangle"), 23},
        {QStringLiteral("Rectangle"), 1},
        {QStringLiteral("Cross"), 24},
        {QStringLiteral("Arrow"), 25},
        {QStringLiteral("Two-way Arrow"), 26},
        {QStringLiteral("Donut"), 27},
        {QStringLiteral("Circle Sector"), 45},
        {QStringLiteral("Trapezoid"), 28},
        {QStringLiteral("Moon"), 29},
        {QStringLiteral("5-Point Star"), 30},
        {QStringLiteral("8-Point Star"), 31},
        {QStringLiteral("32-Point Star"), 32},
        {QStringLiteral("Cloud"), 33},
        {QStringLiteral("Callout"), 34},
        {QStringLiteral("Wave"), 35},
        {QStringLiteral("Horizontal Line"), 36},
        {QStringLiteral("Vertical Line"), 37},
        {QStringLiteral("Left Diagonal Line"), 38},
        {QStringLiteral("Right Diagonal Line"), 39},
    };
    return table;
}

} // namespace

int componentTypeByFileName(const QString &path)
{
    QString name = path;
    while (name.endsWith(u'/')) {
        name.chop(1);
    }
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) {
        name.truncate(dot);
    }
    return shapeTypesByName().value(name, 1);
}

bool designElementPathNeedRotation(double width, double height, int documentType)
{
    switch (documentType) {
    case 7:
    case 18:
    case 20:
    case 21:
    case 40:
        return width < height;
    case 23:
    case 24:
        return width > height;
    default:
        return false;
    }
}

} // namespace lw
