/*
 * Turns cursor type numbers into QCursor objects, using pictures from ImageRegistry or ones
 * painted here. A table gives a type its image name and hot spot; cursorFromType looks the type
 * up, gets the picture through cursorImage and keeps the finished cursor in a static map, so the
 * pointer it returns stays good for later calls. cursorImage asks the registry first and stores
 * there what it had to paint, so types that share a name share one picture. A few types skip the
 * table and are answered with system cursors or the cursor now shown.
 */
#include "CCCursorTable.h"

#include "ImageRegistry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace lw {

namespace {

// The drawing code below uses fixed coordinates for a square of this size, with 7.5 as its middle.
// Changing the number alone would not scale the pictures.
constexpr int kImageSize = 16;

struct CustomCursor {
    int type;
    const char *image;
    int hotX;
    int hotY;
};

// Types 6, 7 and 265 have no row because cursorFromType handles them itself. Rows 257 to 264 run
// clockwise from north, the order in which the rotate tool computes its type. The count is part of
// the array's type, so a new row needs it raised; the last row only fills the array.
constexpr std::array<CustomCursor, 25> kCustomCursors{{
    {0, "resizeHCursor", 7, 7},       {1, "resizeVCursor", 7, 7},
    {2, "resizeD1Cursor", 7, 7},      {3, "resizeD2Cursor", 7, 7},
    {4, "boxCursor", 5, 6},           {5, "sepCursor", 6, 6},
    {8, "openhandCursor", 5, 6},      {9, "closedhandCursor", 5, 6},
    {10, "textContinueCursor", 0, 0}, {11, "circleTextContinueCursor", 0, 0},
    {12, "cloudCursor", 11, 4},       {13, "banCursor", 4, 4},
    {14, "circleCursor", 6, 6},       {15, "resizeHCursor", 7, 7},
    {16, "resizeVCursor", 7, 7},      {257, "RotateN", 7, 7},
    {258, "RotateNE", 7, 7},          {259, "RotateE", 7, 7},
    {260, "RotateSE", 7, 7},          {261, "RotateS", 7, 7},
    {262, "RotateSW", 7, 7},          {263, "RotateW", 7, 7},
    {264, "RotateNW", 7, 7},          {266, "cropToolCursor", 1, 1},
    {-1, "", 0, 0},
}};

const CustomCursor *customCursor(int type)
{
    for (const CustomCursor &c : kCustomCursors) {
        // The second test keeps a request for type -1 from matching the filler row.
        if (c.type == type && c.type >= 0) {
            return &c;
        }
    }
    return nullptr;
}

// Strokes a path white and wide, then black and thin, so the cursor shows on any colour.
void strokeOutlined(QPainter &p, const QPainterPath &path, bool fillBlack = false)
{
    // The first pass has no fill, so white appears only along the lines. Under the black line of
    // width 1, the white one of width 3 leaves a rim of one pixel on either side.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fillBlack ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawPath(path);
}

// A double arrow through (7.5, 7.5) at `angle` degrees (0 horizontal).
QPainterPath doubleArrow(double angle)
{
    // The half coordinates put a line of width 1 exactly on one row of pixels. The shape is
    // symmetric about (7.5, 7.5), so turning it keeps it on the hot spot (7, 7).
    QPainterPath path;
    path.moveTo(1.5, 7.5);
    path.lineTo(13.5, 7.5);
    path.moveTo(4.5, 4.5);
    path.lineTo(1.5, 7.5);
    path.lineTo(4.5, 10.5);
    path.moveTo(10.5, 4.5);
    path.lineTo(13.5, 7.5);
    path.lineTo(10.5, 10.5);
    // QTransform applies the last call first: the middle moves to the origin, the shape turns and
    // then moves back. At 90 degrees the left tip (1.5, 7.5) lands on (7.5, 1.5).
    QTransform t;
    t.translate(7.5, 7.5);
    t.rotate(angle);
    t.translate(-7.5, -7.5);
    return t.map(path);
}

// A quarter-circle arrow for a rotation handle, turned to its compass direction.
QPainterPath rotateArrow(int compassIndex)
{
    QPainterPath path;
    // Qt counts arc angles counter-clockwise from three o'clock. Starting at 135 and sweeping -90
    // therefore runs clockwise over the top, from upper left to upper right.
    path.arcMoveTo(QRectF(2.5, 2.5, 10, 10), 135);
    path.arcTo(QRectF(2.5, 2.5, 10, 10), 135, -90);
    const QPointF end = path.currentPosition();
    // Two short strokes meeting at the arc's end form the arrow head.
    path.moveTo(end + QPointF(-3.5, 0.0));
    path.lineTo(end);
    path.lineTo(end + QPointF(0.0, 3.5));
    QTransform t;
    t.translate(7.5, 7.5);
    // Positive angles turn clockwise here because y grows downward. Index 0 leaves the arc on top,
    // and index 2 turns it by 90 degrees to the right side, for RotateE.
    t.rotate(45.0 * compassIndex);
    t.translate(-7.5, -7.5);
    return t.map(path);
}

// Paints the picture for a known name and answers a null image for any other, which cursorImage
// takes as a sign not to store anything.
QImage drawnImage(const QString &name)
{
    QImage image(kImageSize, kImageSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The position in this list is the compass index given to rotateArrow, so the names must stay
    // in clockwise order from north.
    static const QStringList rotations{
        QStringLiteral("RotateN"), QStringLiteral("RotateNE"), QStringLiteral("RotateE"),
        QStringLiteral("RotateSE"), QStringLiteral("RotateS"), QStringLiteral("RotateSW"),
        QStringLiteral("RotateW"), QStringLiteral("RotateNW")};
    if (name == QLatin1String("resizeHCursor")) {
        strokeOutlined(p, doubleArrow(0));
    } else if (name == QLatin1String("resizeVCursor")) {
        strokeOutlined(p, doubleArrow(90));
    } else if (name == QLatin1String("resizeD1Cursor")) {
        strokeOutlined(p, doubleArrow(45));
    } else if (name == QLatin1String("resizeD2Cursor")) {
        strokeOutlined(p, doubleArrow(-45));
    } else if (name == QLatin1String("boxCursor") || name == QLatin1String("sepCursor")) {
        // The lines cross in the middle of the hot spot's pixel: (5.5, 6.5) for the hot spot (5,
        // 6) and (6.5, 6.5) for (6, 6). Move one and the other must follow.
        const double cx = name == QLatin1String("boxCursor") ? 5.5 : 6.5;
        const double cy = name == QLatin1String("boxCursor") ? 6.5 : 6.5;
        path.moveTo(cx, 0.5);
        path.lineTo(cx, 12.5);
        path.moveTo(cx - 5.0, cy);
        path.lineTo(cx + 6.0, cy);
        if (name == QLatin1String("boxCursor")) {
            path.addRect(QRectF(9.5, 9.5, 5, 5));
        } else {
            path.moveTo(9.5, 13.5);
            path.lineTo(14.5, 13.5);
        }
        strokeOutlined(p, path);
    } else if (name == QLatin1String("openhandCursor") ||
               name == QLatin1String("closedhandCursor")) {
        const bool open = name == QLatin1String("openhandCursor");
        path.addRoundedRect(QRectF(2.5, open ? 4.5 : 6.5, 10, open ? 9 : 7), 3, 3);
        // The loop condition includes `open`, so the closed hand gets no fingers, only the lower
        // and flatter palm.
        for (int i = 0; i < 4 && open; ++i) {
            path.moveTo(4.0 + 2.5 * i, 4.5);
            path.lineTo(4.0 + 2.5 * i, 1.5);
        }
        strokeOutlined(p, path);
    } else if (name == QLatin1String("textContinueCursor") ||
               name == QLatin1String("circleTextContinueCursor")) {
        // The arrow's tip lies in the corner pixel because both of these cursors have their hot
        // spot at (0, 0).
        path.moveTo(0.5, 0.5);
        path.lineTo(0.5, 9.5);
        path.lineTo(6.5, 3.5);
        path.closeSubpath();
        if (name == QLatin1String("circleTextContinueCursor")) {
            path.addEllipse(QRectF(8.5, 8.5, 6, 6));
        } else {
            path.addRect(QRectF(8.5, 8.5, 6, 6));
        }
        strokeOutlined(p, path, true);
    } else if (name == QLatin1String("cloudCursor")) {
        path.addEllipse(QRectF(2.5, 4.5, 7, 6));
        path.addEllipse(QRectF(6.5, 2.5, 8, 8));
        strokeOutlined(p, path);
    } else if (name == QLatin1String("banCursor")) {
        path.addEllipse(QRectF(1.5, 1.5, 7, 7));
        path.moveTo(2.5, 7.5);
        path.lineTo(7.5, 2.5);
        strokeOutlined(p, path);
    } else if (name == QLatin1String("circleCursor")) {
        path.addEllipse(QRectF(2.5, 2.5, 8, 8));
        path.moveTo(6.5, 4.5);
        path.lineTo(6.5, 8.5);
        path.moveTo(4.5, 6.5);
        path.lineTo(8.5, 6.5);
        strokeOutlined(p, path);
    } else if (name == QLatin1String("cropToolCursor")) {
        path.moveTo(1.5, 4.5);
        path.lineTo(11.5, 4.5);
        path.lineTo(11.5, 14.5);
        path.moveTo(4.5, 1.5);
        path.lineTo(4.5, 11.5);
        path.lineTo(14.5, 11.5);
        strokeOutlined(p, path);
    } else if (rotations.contains(name)) {
        strokeOutlined(p, rotateArrow(int(rotations.indexOf(name))));
    } else {
        p.end();
        return {};
    }
    // Painting has to be finished before the image is handed out, as the painter is still in
    // scope.
    p.end();
    return image;
}

} // namespace

QString CCCursorTable::imageNameForType(int type)
{
    const CustomCursor *c = customCursor(type);
    return c ? QString::fromLatin1(c->image) : QString();
}

// An unknown type gives (0, 0), which is also the true hot spot of types 10 and 11. Use the image
// name to tell whether a type exists.
QPoint CCCursorTable::hotSpotForType(int type)
{
    const CustomCursor *c = customCursor(type);
    return c ? QPoint(c->hotX, c->hotY) : QPoint();
}

QImage CCCursorTable::cursorImage(const QString &name)
{
    if (name.isEmpty()) {
        return {};
    }
    // The registry comes first, so a picture registered under the same name replaces the drawn
    // one.
    QImage image = ImageRegistry::image(name);
    if (image.isNull()) {
        image = drawnImage(name);
        // Only real pictures are stored. An unknown name leaves no entry and is looked up afresh
        // next time.
        if (!image.isNull()) {
            ImageRegistry::setImage(name, image);
        }
    }
    return image;
}

const QCursor *CCCursorTable::cursorFromType(int type)
{
    // Made once and kept for the run: the canvas asks on every pointer move.
    static std::map<int, std::unique_ptr<QCursor>> cursors;
    if (type == 265) {
        // One object is reused for this type: the pointer stays the same, but the next call
        // overwrites the cursor behind it. A caller that wants to restore the cursor later must
        // copy it.
        static QCursor current;
        const QCursor *shown = QGuiApplication::overrideCursor();
        current = shown ? *shown : QCursor(Qt::ArrowCursor);
        return &current;
    }
    if (type == 6 || type == 7) {
        // The lookup creates an empty slot on first use, which is then filled once. Later
        // insertions into the map do not move the cursor, as the slot only holds a pointer to it.
        auto &slot = cursors[type];
        if (!slot) {
            slot = std::make_unique<QCursor>(type == 6 ? Qt::IBeamCursor : Qt::ArrowCursor);
        }
        return slot.get();
    }
    const CustomCursor *custom = customCursor(type);
    // Tested before the map is touched, so unknown types leave no empty slots behind.
    if (!custom) {
        return nullptr;
    }
    auto &slot = cursors[type];
    if (!slot) {
        // The slot belongs to the type and not to the picture, so types 0 and 15 get two cursors
        // made from one image.
        const QImage image = cursorImage(QString::fromLatin1(custom->image));
        slot = std::make_unique<QCursor>(QPixmap::fromImage(image), custom->hotX, custom->hotY);
    }
    return slot.get();
}

} // namespace lw
