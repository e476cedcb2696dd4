#pragma once
// CCCollageFormat: how a number of pictures are laid out in a rectangle. It holds the
// arrangement type, the collage size (points), the number of pictures asked for and a spacing
// value, and computes the cells (`CCCollageElementFormat`) of the last arrangement. Collage
// space has its origin at the lower left, y growing upward; a cell's x and y are the lower-left
// corner of its frame before it is turned about its centre. Plain values: copies are
// independent. Headless; the generator window draws the cells.

#include "CDDBezierPath.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace lw {

class CCCollageElementFormat
{
public:
    // Shape codes of box shapes.
    static constexpr int kPolygon = 16;
    static constexpr int kCircle = 17;
    static constexpr int kCircleSector = 45;

    int elementType() const { return _elementType; }
    void setElementType(int type) { _elementType = type; }
    float x() const { return _x; }
    void setX(float x) { _x = x; }
    float y() const { return _y; }
    void setY(float y) { _y = y; }
    float width() const { return _width; }
    void setWidth(float w) { _width = w; }
    float height() const { return _height; }
    void setHeight(float h) { _height = h; }
    float angle() const { return _angle; }
    // Keeps the angle in [-pi, pi]; a positive odd multiple of pi gives pi.
    void setAngle(float radians);
    float sideCount() const { return _sideCount; }
    void setSideCount(float count) { _sideCount = count; }
    float curveRadius() const { return _curveRadius; }
    void setCurveRadius(float ratio) { _curveRadius = ratio; }

    QRectF frame() const { return QRectF(_x, _y, _width, _height); }

    // The cell's outline for the rectangle: an oval (circle), a circle sector with the inner
    // ratio and sector count, else the rectangle; all closed. The factor changes nothing.
    CDDBezierPath elementSurfacePathForRect(const QRectF &rect, double koeff) const;

    bool operator==(const CCCollageElementFormat &) const = default;

private:
    int _elementType = kPolygon;
    float _x = 0;
    float _y = 0;
    float _width = 100;
    float _height = 100;
    float _angle = 0;
    float _sideCount = 4;
    float _curveRadius = 0;
};

class CCCollageFormat
{
public:
    enum Type {
        PicturePile = 0,
        Mosaic = 1,
        FrameMosaic = 2,
        Grid = 3,
        CircleStar = 4,
        CircleSectorDonut = 5,
        CircleSectorLemon = 6,
    };
    static constexpr int kTypeCount = 7;
    // The type menu's title of a type ("Grid"); empty outside the table.
    static QString typeTitle(int type);

    int type() const { return _type; }
    void setType(int type) { _type = type; }
    QSizeF size() const { return _size; }
    void setSize(const QSizeF &size) { _size = size; }
    unsigned elementCount() const { return _elementCount; }
    void setElementCount(unsigned count) { _elementCount = count; }
    float gridSpacing() const { return _gridSpacing; }
    void setGridSpacing(float spacing) { _gridSpacing = spacing; }

    const std::vector<CCCollageElementFormat> &elementArray() const { return _elements; }
    int count() const { return int(_elements.size()); }
    // Null, with the log line "Invalid element index =N", outside the array.
    const CCCollageElementFormat *elementAtIndex(int index) const;
    void addElement(const CCCollageElementFormat &element) { _elements.push_back(element); }
    // Does nothing outside the array.
    void removeElementAtIndex(int index);
    void removeAll() { _elements.clear(); }

    // Throws the cells away and computes them for the current type; an unknown type leaves
    // none. Only the grid writes back to the element count.
    void rearrangeElements();

    void rearrangeElementsByPicturePileType();
    void rearrangeElementsByMosaicType();
    void rearrangeElementsByFrameMosaicType();
    void rearrangeElementsByGridType();
    void rearrangeElementsByCircleStarType();
    void rearrangeElementsByCircleSectorDonutType();
    void rearrangeElementsByCircleSectorLemonType();
    // The recursive split of `count` cells over the rectangle.
    void rearrangeElementsByElementCount(int count, const QRectF &rect);
    // A grid of about `count` cells in a part rectangle.
    void rearrangeElementsByGridWithElementCount(int count, const QRectF &rect);

private:
    void addCell(float x, float y, float w, float h);
    void rearrangeCircleSectors(float curveRadius);

    int _type = Grid;
    QSizeF _size{400, 400};
    unsigned _elementCount = 4;
    float _gridSpacing = 0;
    std::vector<CCCollageElementFormat> _elements;
};

} // namespace lw
