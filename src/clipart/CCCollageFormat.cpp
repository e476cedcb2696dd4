/*
 * Computes the cells of a picture collage. rearrangeElements empties the cell list and calls the
 * method for the current type, which reads size, element count and, in some layouts, spacing, then
 * appends its cells. Plain rectangles go through addCell; the pile, circles and sectors build
 * their cells themselves because they set an angle or a shape. Setters only store values, so the
 * cells stay as they were until the next rearrangement. Spacing is in points in the grids, percent
 * of the height in the circle star and a fraction of the height in the sectors.
 */
#include "CCCollageFormat.h"

#include "CDDDrawer.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>
#include <numbers>

namespace lw {

namespace {

constexpr double kPi = std::numbers::pi;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// `p` turned counter-clockwise (y up) about `centre`.
QPointF turned(const QPointF &p, const QPointF &centre, double angle)
{
    const double dx = p.x() - centre.x();
    const double dy = p.y() - centre.y();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {centre.x() + dx * c - dy * s, centre.y() + dx * s + dy * c};
}

} // namespace

// ---- CCCollageElementFormat

void CCCollageElementFormat::setAngle(float radiansValue)
{
    double a = radiansValue;
    if (a < -kPi || a > kPi) {
        // Measures in whole turns from -pi, so the fraction is the place within one turn: 270
        // degrees gives 450 / 360 = 1.25, and 0.25 * 360 - 180 = -90 degrees.
        const double turns = (a + kPi) / (2 * kPi);
        double whole = 0;
        double f = std::modf(turns, &whole);
        // modf keeps the sign, so -270 degrees gives -0.25, which becomes 0.75 and ends as 90
        // degrees.
        if (f < 0) {
            f += 1;
        } else if (f == 0 && whole > 0) {
            // Without this, positive odd multiples of pi such as 3 pi would end as -pi.
            f = 1;
        }
        a = f * 2 * kPi - kPi;
    }
    _angle = float(a);
}

CDDBezierPath CCCollageElementFormat::elementSurfacePathForRect(const QRectF &rect,
                                                                double /*koeff*/) const
{
    switch (_elementType) {
    case kCircle:
        return CDDBezierPath::ovalInRect(rect);
    case kCircleSector: {
        const CDDDrawer drawer(false);
        CDDBezierPath path = drawer.PathCircleSector(rect.x(), rect.y(), rect.width(),
                                                     rect.height(), _curveRadius, _sideCount);
        path.closePath();
        return path;
    }
    default:
        return CDDBezierPath::rect(rect);
    }
}

// ---- CCCollageFormat

QString CCCollageFormat::typeTitle(int type)
{
    // Indexed by the values of Type, so the order must follow that enum.
    static const QStringList titles = {
        QStringLiteral("Picture Pile"),        QStringLiteral("Mosaic"),
        QStringLiteral("Frame Mosaic"),        QStringLiteral("Grid"),
        QStringLiteral("Circle Star"),         QStringLiteral("Circle Sector Donut"),
        QStringLiteral("Circle Sector Lemon"),
    };
    return type >= 0 && type < titles.size() ? titles[type] : QString();
}

const CCCollageElementFormat *CCCollageFormat::elementAtIndex(int index) const
{
    if (index < 0 || index >= count()) {
        qWarning().noquote() << QStringLiteral("Invalid element index =%1").arg(index);
        return nullptr;
    }
    // Points into the vector: valid only until cells are added, removed or rearranged.
    return &_elements[size_t(index)];
}

void CCCollageFormat::removeElementAtIndex(int index)
{
    if (index >= 0 && index < count()) {
        _elements.erase(_elements.begin() + index);
    }
}

void CCCollageFormat::addCell(float x, float y, float w, float h)
{
    CCCollageElementFormat cell;
    cell.setX(x);
    cell.setY(y);
    cell.setWidth(w);
    cell.setHeight(h);
    _elements.push_back(cell);
}

void CCCollageFormat::rearrangeElements()
{
    // The layout methods append, so the previous cells would otherwise stay in the list.
    removeAll();
    switch (_type) {
    case PicturePile: rearrangeElementsByPicturePileType(); break;
    case Mosaic: rearrangeElementsByMosaicType(); break;
    case FrameMosaic: rearrangeElementsByFrameMosaicType(); break;
    case Grid: rearrangeElementsByGridType(); break;
    case CircleStar: rearrangeElementsByCircleStarType(); break;
    case CircleSectorDonut: rearrangeElementsByCircleSectorDonutType(); break;
    case CircleSectorLemon: rearrangeElementsByCircleSectorLemonType(); break;
    default: break;
    }
}

// Finds a split whose columns exceed its rows by at most the rounded-up square root of the count,
// raising the count until one exists. For 7 there is only 1 by 7, and 6 is more than 3; 8 gives 2
// by 4 and is taken. A perfect square splits evenly, so the search ends.
void CCCollageFormat::rearrangeElementsByGridType()
{
    const float W = float(_size.width());
    const float H = float(_size.height());
    const float g = _gridSpacing;
    long long m = _elementCount;
    long long rows = 1;
    long long columns = m;
    for (;;) {
        columns = m;
        rows = 1;
        const long long limit = (long long)std::ceil(std::sqrt(double(m)));
        if (columns - rows > limit) {
            for (long long i = 2; i <= m / 2; ++i) {
                const long long d = m / i - i;
                if (m % i == 0 && d >= 0 && d < columns - rows) {
                    rows = i;
                    columns = m / i;
                }
            }
        }
        if (columns - rows <= limit) {
            break;
        }
        ++m;
    }
    if (columns <= 0) {
        _elementCount = 0;
        return;
    }
    // Both edges get a gap too: 400 points, 2 columns and spacing 10 leave (400 - 30) / 2 = 185
    // per cell, at x 10 and 205.
    const float cw = (W - float(columns + 1) * g) / float(columns);
    const float ch = (H - float(rows + 1) * g) / float(rows);
    for (long long j = 0; j < rows; ++j) {
        for (long long k = 0; k < columns; ++k) {
            addCell(g + float(k) * (cw + g), g + float(j) * (ch + g), cw, ch);
        }
    }
    // A request for 7 is now 8, also for later arrangements of other types.
    _elementCount = unsigned(rows * columns);
}

// Splits count and rectangle in two until single cells remain. As a + b == k and both are smaller
// than k, it ends with exactly k cells. Three in 300 by 100 give one of 200 by 100, then two of
// 100 by 50 in the remaining square.
void CCCollageFormat::rearrangeElementsByElementCount(int k, const QRectF &rect)
{
    const float x = float(rect.x());
    const float y = float(rect.y());
    const float w = float(rect.width());
    const float h = float(rect.height());
    if (k <= 0) {
        return;
    }
    if (k == 1) {
        addCell(x, y, w, h);
        return;
    }
    float p = 0.5f;
    if (k == 3) {
        p = 0.6666667f;
    } else if (k % 2 == 1) {
        p = float(k / 2) / float(k);
    }
    const int a = k / 2;
    const int b = a + k % 2;
    if (2 * w / 3 > h) {
        rearrangeElementsByElementCount(a, QRectF(x, y, p * w, h));
        rearrangeElementsByElementCount(b, QRectF(x + p * w, y, w - p * w, h));
        return;
    }
    const QRectF lower(x, y, w, h - p * h);
    const QRectF upper(x, y + h - p * h, w, p * h);
    const bool lowerTakesMore = w > h / 2;
    rearrangeElementsByElementCount(lowerTakesMore ? b : a, lower);
    rearrangeElementsByElementCount(lowerTakesMore ? a : b, upper);
}

void CCCollageFormat::rearrangeElementsByMosaicType()
{
    // Opening cuts for certain counts; first + second must equal count. Counts not listed, such as
    // 4 or 7, use the general split directly.
    struct FirstCut {
        unsigned count;
        float ratio;
        int first;
        int second;
    };
    static constexpr FirstCut cuts[] = {
        {2, 0.5f, 1, 1},         {3, 0.6666667f, 1, 2}, {5, 0.4f, 2, 3},
        {6, 0.33333334f, 3, 3},  {9, 0.44444445f, 2, 7}, {10, 0.5f, 2, 8},
        {12, 0.33333334f, 8, 4},
    };
    const float W = float(_size.width());
    const float H = float(_size.height());
    for (const FirstCut &cut : cuts) {
        if (cut.count != _elementCount) {
            continue;
        }
        const float p = cut.ratio;
        if (W > H) {
            rearrangeElementsByElementCount(cut.first, QRectF(0, 0, p * W, H));
            rearrangeElementsByElementCount(cut.second, QRectF(p * W, 0, W - p * W, H));
        } else {
            // Not wider than tall: the same cut across the height, the first part below.
            rearrangeElementsByElementCount(cut.first, QRectF(0, 0, W, p * H));
            rearrangeElementsByElementCount(cut.second, QRectF(0, p * H, W, H - p * H));
        }
        return;
    }
    // The cap keeps the int conversion positive and limits the recursion's work.
    rearrangeElementsByElementCount(int(std::min<unsigned>(_elementCount, 1u << 20)),
                                    QRectF(0, 0, W, H));
}

void CCCollageFormat::rearrangeElementsByGridWithElementCount(int k, const QRectF &rect)
{
    const float x = float(rect.x());
    const float y = float(rect.y());
    const float w = float(rect.width());
    const float h = float(rect.height());
    const float g = _gridSpacing;
    int rows = 0;
    int columns = 0;
    // Rows times columns need not equal k: a tall part asked for 9 gets 9 / 8 + 1 = 2 columns and
    // 9 / 2 = 4 rows, so 8 cells. A count of 0 leaves one factor at zero and adds nothing.
    if (w > h) {
        const int q = k / 3;
        rows = q == 0 ? 1 : q;
        columns = k - 2 * q;
    } else {
        const int d = k < 16 ? 8 : (k <= 63 ? 16 : 18);
        columns = k / d + 1;
        rows = k / columns;
    }
    if (rows <= 0 || columns <= 0) {
        return;
    }
    const float cw = (w - float(columns + 1) * g) / float(columns);
    const float ch = (h - float(rows + 1) * g) / float(rows);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            addCell(x + g + float(col) * (cw + g), y + g + float(row) * (ch + g), cw, ch);
        }
    }
}

void CCCollageFormat::rearrangeElementsByFrameMosaicType()
{
    const float W = float(_size.width());
    const float H = float(_size.height());
    const float cw = W * 50 / 100;
    const float ch = H * 50 / 100;
    addCell((W - cw) / 2, (H - ch) / 2, cw, ch);
    const float sw = (W - cw) / 2;
    const float sh = (H - ch) / 2;

    int strips[4] = {0, 0, 0, 0}; // left, right, top, bottom
    unsigned p = 0;
    // The first eight pictures put two in each strip. From then on each sixteen add 6 left, 6
    // right, 2 top and 2 bottom, so 24 make 8, 8, 4 and 4. The middle cell is extra.
    for (unsigned i = 0; i < _elementCount; ++i) {
        if (i < 8) {
            ++strips[p];
            p = (p + 1) % 4;
            if (i == 7) {
                p = 0;
            }
        } else {
            ++strips[p < 6 ? 0 : (p < 12 ? 1 : (p < 14 ? 2 : 3))];
            p = (p + 1) % 16;
        }
    }
    rearrangeElementsByGridWithElementCount(strips[0], QRectF(0, 0, sw, H));
    rearrangeElementsByGridWithElementCount(strips[1], QRectF(sw + cw, 0, sw, H));
    rearrangeElementsByGridWithElementCount(strips[2], QRectF(sw, sh + ch, cw, sh));
    rearrangeElementsByGridWithElementCount(strips[3], QRectF(sw, 0, cw, sh));
}

void CCCollageFormat::rearrangeElementsByPicturePileType()
{
    const float W = float(_size.width());
    const float H = float(_size.height());
    // A width of 400 gives x from 0 to 266. The lower bound and the added 1 keep the divisor of %
    // above zero for an empty size.
    const quint32 spanX = quint32(std::max(0, int(2 * W / 3)) + 1);
    const quint32 spanY = quint32(std::max(0, int(2 * H / 3)) + 1);
    for (unsigned i = 0; i < _elementCount; ++i) {
        QRandomGenerator random(QRandomGenerator::system()->generate());
        CCCollageElementFormat cell;
        cell.setX(float(random.generate() % spanX));
        cell.setY(float(random.generate() % spanY));
        cell.setWidth(250);
        cell.setHeight(150);
        // Tilts by -1, 0 or 1 degree. The cast precedes the subtraction because unsigned 0 - 1
        // would wrap.
        cell.setAngle(float(radians(double(int(random.generate() % 3) - 1))));
        _elements.push_back(cell);
    }
}

void CCCollageFormat::rearrangeElementsByCircleStarType()
{
    const double W = _size.width();
    const double H = _size.height();
    const double g = _gridSpacing;
    const unsigned n = _elementCount;
    auto addCircle = [this](double x, double y, double d) {
        CCCollageElementFormat cell;
        cell.setElementType(CCCollageElementFormat::kCircle);
        cell.setX(float(x));
        cell.setY(float(y));
        cell.setWidth(float(d));
        cell.setHeight(float(d));
        _elements.push_back(cell);
    };
    const double d0 = H * 50 / 100;
    addCircle((W - d0) / 2, (H - d0) / 2, d0);
    const double s = H * 16.666666 / 100;
    // The diameter of the ring of small circle centres. With height 600 and no spacing it is about
    // 100 + 300 = 400; its radius 200 is 150 + 50, so the small circles just touch the large one.
    const double D = s + H * (50 + g) / 100;
    // Frame corners are turned instead of circle centres; both pivot and points are shifted by s /
    // 2, so the ring is the same.
    const QPointF pivot((W - s) / 2, (H - s) / 2);
    QPointF point(pivot.x(), pivot.y() + D / 2);
    if (n % 2 == 0 && n > 4) {
        // Starts half a step round, so six circles begin 30 degrees from the top.
        point = turned(point, pivot, kPi / n);
    }
    for (unsigned i = 0; i < n; ++i) {
        if (i > 0) {
            point = turned(point, pivot, 2 * kPi / n);
        }
        addCircle(point.x(), point.y(), s);
    }
}

void CCCollageFormat::rearrangeCircleSectors(float curveRadius)
{
    const double W = _size.width();
    const double H = _size.height();
    const unsigned k = std::max(_elementCount, 4u);
    const float f = _gridSpacing + 0.8f;
    const double D = H * double(f);
    // The first frame lies up and left of the collage centre with one corner on it: height 400
    // without spacing gives D 320 and side 160.
    const double side = D / 2;
    const QPointF centre(W / 2, H / 2);
    // The frame's centre moves on a circle about the collage centre; its size stays.
    QPointF frameCentre((W - D) / 2 + side / 2, H / 2 + side / 2);
    for (unsigned i = 0; i < k; ++i) {
        if (i > 0) {
            frameCentre = turned(frameCentre, centre, 2 * kPi / k);
        }
        CCCollageElementFormat cell;
        cell.setElementType(CCCollageElementFormat::kCircleSector);
        cell.setX(float(frameCentre.x() - side / 2));
        cell.setY(float(frameCentre.y() - side / 2));
        cell.setWidth(float(side));
        cell.setHeight(float(side));
        cell.setSideCount(float(k));
        // Must advance by the same 360 / k as the frame centre, so that each sector is the first
        // one turned as a whole about the collage centre. The starting 270 is stored as -90
        // degrees.
        cell.setAngle(float(radians(270.0 + double(i) * 360.0 / k)));
        cell.setCurveRadius(curveRadius);
        _elements.push_back(cell);
    }
}

void CCCollageFormat::rearrangeElementsByCircleSectorDonutType()
{
    rearrangeCircleSectors(0.0f);
}

void CCCollageFormat::rearrangeElementsByCircleSectorLemonType()
{
    rearrangeCircleSectors(0.5f);
}

} // namespace lw
