#include "FTHelpers.h"

#include "FTGeometry.h"
#include "FTLine.h"
#include "KeyValueCompare.h"

#include <QDebug>
#include <QUuid>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace lw {

namespace {

constexpr double kHalfPi = kFTPi / 2.0;

// The leading integer of `s` after optional white space and an optional sign, 0 when there
// are no digits; saturates at the int range.
qint64 leadingInteger(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i) {
        value = std::min(limit, value * 10 + (s.at(i).unicode() - u'0'));
    }
    return negative ? -value : value;
}

int compareValues(double a, double b)
{
    if (a < b) {
        return -1;
    }
    return a > b ? 1 : 0;
}

// Numbers by value, everything else only with a value of its own type: QVariant's own
// comparison would also convert texts to numbers ("3" equal to 3).
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNumericVariant(a) && isNumericVariant(b)) {
        return a == b;
    }
    return a.typeId() == b.typeId() && a == b;
}

bool isNaNNumber(const QVariant &v)
{
    const int type = v.typeId();
    return (type == QMetaType::Double || type == QMetaType::Float) && std::isnan(v.toDouble());
}

} // namespace

QVariant composedValue(const QVariantList &values)
{
    if (values.isEmpty()) {
        return {};
    }
    const QVariant &only = values.first();
    for (const QVariant &v : values) {
        if (!sameValue(v, only)) {
            return {};
        }
    }
    return isNaNNumber(only) ? QVariant() : only;
}

QString uniqueName(const QString &base, const QStringList &names)
{
    if (base.isEmpty()) {
        return base; // nothing can be told apart from an empty base
    }
    qint64 n = -1;
    for (const QString &name : names) {
        if (!name.startsWith(base)) {
            continue;
        }
        if (name.size() == base.size()) {
            n = std::max<qint64>(n, 0);
        } else {
            n = std::max(n, leadingInteger(QStringView(name).mid(base.size())));
        }
    }
    return n < 0 ? base : base + u' ' + QString::number(n + 1);
}

QString uuidAsString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QVariant dataForKey(const QVariantList &dictionaries, const QVariant &value)
{
    const QString idKey = QStringLiteral("id");
    for (const QVariant &item : dictionaries) {
        if (item.typeId() != QMetaType::QVariantMap) {
            continue;
        }
        const QVariantMap map = item.toMap();
        const auto id = map.constFind(idKey);
        if (id != map.constEnd() && sameValue(*id, value)) {
            return map.value(QStringLiteral("lname"));
        }
    }
    return {};
}

int inthash(int key)
{
    // Unsigned arithmetic wraps; the right shifts work on the signed value (arithmetic in C++20).
    auto k = static_cast<quint32>(key);
    k += ~(k << 15);
    k ^= static_cast<quint32>(static_cast<qint32>(k) >> 10);
    k *= 9u;
    k ^= static_cast<quint32>(static_cast<qint32>(k) >> 6);
    k += ~(k << 11);
    k ^= static_cast<quint32>(static_cast<qint32>(k) >> 16);
    return static_cast<qint32>(k);
}

void rotatePoint(double *x, double *y, double angle, double cx, double cy)
{
    if (!x || !y) {
        return;
    }
    const FTPoint p = FTRotatePoint(FTMakePoint(*x, *y), angle, FTMakePoint(cx, cy));
    *x = p.x;
    *y = p.y;
}

QPointF centerRect(const QRectF &r)
{
    return {r.x() + r.width() / 2.0, r.y() + r.height() / 2.0};
}

QRectF makeRectByCenterAndSize(const QPointF &centre, const QSizeF &size)
{
    return {centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(),
            size.height()};
}

QRectF makeRectByOriginAndSize(const QPointF &origin, const QSizeF &size)
{
    return {origin.x(), origin.y(), size.width(), size.height()};
}

QRectF multRect(const QRectF &r, double factor)
{
    return {r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor};
}

QPointF multPoint(const QPointF &p, double factor)
{
    return {p.x() * factor, p.y() * factor};
}

QSizeF insetSize(const QSizeF &s, double inset)
{
    return {s.width() - 2.0 * inset, s.height() - 2.0 * inset};
}

QSizeF proportionalResizeWidthBy(const QSizeF &s, double newWidth)
{
    return {newWidth, newWidth / s.width() * s.height()};
}

QSizeF proportionalResizeHeightBy(const QSizeF &s, double newHeight)
{
    return {newHeight / s.height() * s.width(), newHeight};
}

QSizeF fit(const QSizeF &s, const QSizeF &box)
{
    const double e = box.width() / s.width() * s.height();
    if (box.height() > e) {
        return {box.width(), e};
    }
    return {s.width() * box.height() / s.height(), box.height()};
}

QSizeF fitOut(const QSizeF &s, const QSizeF &box)
{
    const double e = box.width() / s.width() * s.height();
    if (box.height() < e) {
        return {box.width(), e};
    }
    return {s.width() * box.height() / s.height(), box.height()};
}

QPointF peAdjusting(const QPointF &p, double scale)
{
    const auto adjust = [scale](double v) {
        const double shift = v < 0.0 ? -0.5 : 0.5;
        return (std::floor(v * scale) + shift) / scale;
    };
    return {adjust(p.x()), adjust(p.y())};
}

QRectF peAdjusting(const QRectF &r, double scale)
{
    if (!(r.width() > 0.0) || !(r.height() > 0.0)) {
        qWarning("peAdjust: the width or height of Rectangle is 0 or negative");
    }
    const QRectF scaled = multRect(r, scale);
    QRectF integral; // an empty rectangle has no whole-pixel cover: zero
    if (scaled.width() > 0.0 && scaled.height() > 0.0) {
        const double left = std::floor(scaled.left());
        const double top = std::floor(scaled.top());
        integral =
            QRectF(left, top, std::ceil(scaled.right()) - left, std::ceil(scaled.bottom()) - top);
    }
    return {(integral.x() + 0.5) / scale, (integral.y() + 0.5) / scale, integral.width() / scale,
            integral.height() / scale};
}

QRectF outliningRect(const QRectF &r, double angle)
{
    double whole = 0.0;
    if (std::modf(angle / kFTPi, &whole) == 0.0) {
        return r;
    }
    const FTPoint c = FTMakePoint(r.x() + r.width() / 2.0, r.y() + r.height() / 2.0);
    const FTPoint corners[4] = {{r.left(), r.top()},
                                {r.left() + r.width(), r.top()},
                                {r.left() + r.width(), r.top() + r.height()},
                                {r.left(), r.top() + r.height()}};
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const FTPoint &corner : corners) {
        const FTPoint p = FTRotatePoint(corner, angle, c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void outlinedRect(const QSizeF &size, double angle, const QSizeF &newBounds, QSizeF *outSize,
                  double *outAngle)
{
    if (!outSize || !outAngle) {
        return;
    }
    if (!std::isfinite(angle)) {
        *outSize = newBounds;
        *outAngle = angle;
        return;
    }
    // Whole quarter turns are kept aside; an odd number of them swaps the sides.
    const double quarters = std::floor(angle / kHalfPi);
    const double phi = angle - quarters * kHalfPi; // [0, pi/2)
    const bool odd = std::fmod(std::fabs(quarters), 2.0) == 1.0;
    double w = std::fabs(size.width());
    double h = std::fabs(size.height());
    if (odd) {
        std::swap(w, h);
    }

    // The turned rectangle touches all four sides of its box: the corner a on the right side,
    // the corner b on the top side, both half a diagonal d from the centre.
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double boxW = w * c + h * s;
    const double boxH = w * s + h * c;
    const double d = std::hypot(w, h) / 2.0;
    const double longer = std::max(boxW, boxH) / 2.0;
    const double diagonal = std::hypot(boxW, boxH) / 2.0;
    const double t =
        diagonal - longer > 0.0 ? std::clamp((d - longer) / (diagonal - longer), 0.0, 1.0) : 1.0;
    const double signA = (w * s - h * c) < 0.0 ? -1.0 : 1.0; // side of a's y
    const double signB = (w * c - h * s) < 0.0 ? -1.0 : 1.0; // side of b's x

    const double newW = std::fabs(newBounds.width());
    const double newH = std::fabs(newBounds.height());
    const double newLonger = std::max(newW, newH) / 2.0;
    const double newD = newLonger + t * (std::hypot(newW, newH) / 2.0 - newLonger);
    const QPointF a(newW / 2.0, signA * std::sqrt(std::max(0.0, newD * newD - newW * newW / 4.0)));
    const QPointF b(signB * std::sqrt(std::max(0.0, newD * newD - newH * newH / 4.0)), newH / 2.0);
    const QPointF widthSide = a + b;
    const QPointF heightSide = b - a;
    double resultW = std::hypot(widthSide.x(), widthSide.y());
    double resultH = std::hypot(heightSide.x(), heightSide.y());
    const double resultPhi = std::atan2(widthSide.y(), widthSide.x());
    if (odd) {
        std::swap(resultW, resultH);
    }
    *outSize = QSizeF(std::copysign(resultW, newBounds.width()),
                      std::copysign(resultH, newBounds.height()));
    *outAngle = quarters * kHalfPi + resultPhi;
}

QList<QRectF> buildNearestSquares(const QPointF &p, double side)
{
    static constexpr int offsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                          {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    QList<QRectF> squares;
    squares.reserve(8);
    for (const auto &o : offsets) {
        squares.append(makeRectByCenterAndSize(QPointF(p.x() + o[0] * side, p.y() + o[1] * side),
                                               QSizeF(side, side)));
    }
    return squares;
}

int sortFunctionDistanceCenterRectFromPoint(const QRectF &a, const QRectF &b, const QPointF &p)
{
    const FTPoint point = ftPoint(p);
    return compareValues(FTDistanceBetweenPoints(ftPoint(centerRect(a)), point),
                         FTDistanceBetweenPoints(ftPoint(centerRect(b)), point));
}

int sortFunctionDistanceCenterRectFromLine(const QRectF &a, const QRectF &b, const FTLine *line)
{
    if (!line) {
        return 0;
    }
    return compareValues(std::fabs(line->deviationOfPoint(ftPoint(centerRect(a)))),
                         std::fabs(line->deviationOfPoint(ftPoint(centerRect(b)))));
}

} // namespace lw
