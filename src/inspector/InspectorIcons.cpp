/*
 * Draws the panel's pictures in code, in colours that suit a light or a dark palette, and keeps
 * each finished picture in a cache. A request by name or dash style looks in the cache first and
 * paints only what is missing. Setting an icon on a button or action also stores its name there as
 * a property, which lets a later refresh find it and fetch the picture for the palette then in
 * force. The caches are shared without a lock and pixmaps belong to the GUI thread, so all of this
 * has to run there while the application object exists.
 */
#include "InspectorIcons.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include "CDDPen.h"
#include "PaletteColours.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace lw {

namespace {

// The coordinates in the named pictures are written for a square of this size and aren't scaled.
// Another value would crop the pictures or leave them in a corner.
constexpr int kSize = 24;

// Prepares a clear pixmap and a painter, then lets `paint` fill it in. `paint` is called once,
// before this function returns.
QIcon draw(const std::function<void(QPainter &)> &paint, QSize size = {kSize, kSize})
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // This ink and width are what a picture gets unless it sets its own pen, so plain outlines
    // follow the palette without further code.
    p.setPen(QPen(paletteInk(QColor(60, 60, 60), QGuiApplication::palette()), 1.5));
    paint(p);
    // Painting has to be finished before the icon takes its copy of the pixmap.
    p.end();
    return QIcon(pixmap);
}

// A picture's colour (the blue of objects, the red of guides), lightened on a dark panel so
// that it stands out from the ground as it does on a light one.
QColor accent(const QColor &forLightPalette)
{
    // The palette is read at the moment of drawing. lighter(160) gives a colour 60 percent
    // brighter.
    return isDarkPalette(QGuiApplication::palette()) ? forLightPalette.lighter(160)
                                                     : forLightPalette;
}

// Bars of an alignment picture: rectangles as (x, y, w, h) in a 24-point square and a guide.
QIcon bars(std::initializer_list<QRectF> rects, QLineF guide)
{
    // Copying an initializer_list doesn't copy its rectangles. This works because draw runs the
    // function at once, while the caller's list still exists; it must not be stored for later.
    return draw([rects, guide](QPainter &p) {
        for (const QRectF &r : rects) {
            p.fillRect(r, accent(QColor(90, 120, 170)));
        }
        // The guide comes after the bars so that it stays visible where they touch.
        p.setPen(QPen(accent(QColor(200, 40, 40)), 1.5));
        p.drawLine(guide);
    });
}

// Paints the picture for a name, without any caching. Full names are compared exactly. The text
// families at the end are matched by prefix, and the number behind it chooses the variant.
QIcon makeIcon(const QString &name)
{
    if (name == QLatin1String("inspector_design")) {
        return draw([](QPainter &p) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(5, 3, 14, 18));
            p.drawLine(QPointF(8, 8), QPointF(16, 8));
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            p.drawLine(QPointF(8, 16), QPointF(13, 16));
        });
    }
    if (name == QLatin1String("inspector_transform")) {
        return draw([](QPainter &p) {
            p.setBrush(accent(QColor(90, 120, 170)));
            p.drawRect(QRectF(6, 6, 12, 12));
            p.setBrush(Qt::white);
            // The handles are 4 by 4 squares centred on the corners of the object: the one at (6,
            // 6) runs from 4 to 8 both ways. They come after the object so that they cover its
            // outline.
            for (QPointF c : {QPointF(6, 6), QPointF(18, 6), QPointF(6, 18), QPointF(18, 18)}) {
                p.drawRect(QRectF(c - QPointF(2, 2), QSizeF(4, 4)));
            }
        });
    }
    if (name == QLatin1String("inspector_graphic")) {
        return draw([](QPainter &p) {
            p.setPen(Qt::NoPen);
            // A half-clear black disc of the same size, moved by 4 both ways, lies under the
            // coloured one as its shadow.
            p.setBrush(QColor(0, 0, 0, 70));
            p.drawEllipse(QRectF(7, 7, 14, 14));
            QLinearGradient g(3, 3, 17, 17);
            g.setColorAt(0, QColor(250, 200, 60));
            g.setColorAt(1, QColor(220, 80, 40));
            p.setBrush(g);
            p.drawEllipse(QRectF(3, 3, 14, 14));
        });
    }
    if (name == QLatin1String("inspector_picture")) {
        return draw([](QPainter &p) {
            p.setBrush(QColor(170, 210, 240));
            p.drawRect(QRectF(3, 5, 18, 14));
            // The hill starts and ends at y = 19, the lower edge of the frame (5 + 14), so it
            // stands on the ground of the picture.
            QPainterPath hill;
            hill.moveTo(3, 19);
            hill.lineTo(10, 10);
            hill.lineTo(14, 15);
            hill.lineTo(17, 12);
            hill.lineTo(21, 19);
            hill.closeSubpath();
            p.fillPath(hill, QColor(70, 140, 70));
        });
    }
    if (name == QLatin1String("inspector_txt")) {
        return draw([](QPainter &p) {
            // The "T" in the palette's ink, as every outline here.
            p.setBrush(p.pen().color());
            // The pen may be dropped only after its colour has gone into the brush; the other way
            // round the palette's ink would be lost.
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(5, 4, 14, 3));
            p.drawRect(QRectF(10.5, 4, 3, 16));
        });
    }
    if (name == QLatin1String("inspector_alignment")) {
        return bars({QRectF(6, 5, 14, 5), QRectF(6, 14, 9, 5)}, QLineF(4, 2, 4, 22));
    }
    if (name == QLatin1String("flipX")) {
        // The two triangles mirror each other about x = 12: the edges at 10 and 14 and the tips at
        // 3 and 21 are equally far from the line. flipY does the same about y = 12.
        return draw([](QPainter &p) {
            p.setBrush(accent(QColor(90, 120, 170)));
            p.drawPolygon(QPolygonF({QPointF(10, 5), QPointF(10, 19), QPointF(3, 19)}));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(14, 5), QPointF(14, 19), QPointF(21, 19)}));
            p.drawLine(QPointF(12, 2), QPointF(12, 22));
        });
    }
    if (name == QLatin1String("flipY")) {
        return draw([](QPainter &p) {
            p.setBrush(accent(QColor(90, 120, 170)));
            p.drawPolygon(QPolygonF({QPointF(5, 10), QPointF(19, 10), QPointF(19, 3)}));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(5, 14), QPointF(19, 14), QPointF(19, 21)}));
            p.drawLine(QPointF(2, 12), QPointF(22, 12));
        });
    }
    if (name == QLatin1String("swapColors")) {
        return draw([](QPainter &p) {
            p.drawLine(QPointF(4, 9), QPointF(20, 9));
            p.drawLine(QPointF(16, 5), QPointF(20, 9));
            p.drawLine(QPointF(4, 15), QPointF(20, 15));
            p.drawLine(QPointF(4, 15), QPointF(8, 19));
        });
    }
    // Alignment commands.
    if (name == QLatin1String("alignComponentsLeft")) {
        return bars({QRectF(5, 5, 15, 5), QRectF(5, 14, 9, 5)}, QLineF(4, 2, 4, 22));
    }
    if (name == QLatin1String("alignComponentsRight")) {
        return bars({QRectF(4, 5, 15, 5), QRectF(10, 14, 9, 5)}, QLineF(20, 2, 20, 22));
    }
    // Both bars are centred on the upright guide at x = 12: 4 to 20 and 7 to 17.
    if (name == QLatin1String("alignComponentsCenterVertically")) {
        return bars({QRectF(4, 5, 16, 5), QRectF(7, 14, 10, 5)}, QLineF(12, 2, 12, 22));
    }
    if (name == QLatin1String("alignComponentsTop")) {
        return bars({QRectF(5, 5, 5, 15), QRectF(14, 5, 5, 9)}, QLineF(2, 4, 22, 4));
    }
    if (name == QLatin1String("alignComponentsBottom")) {
        return bars({QRectF(5, 4, 5, 15), QRectF(14, 10, 5, 9)}, QLineF(2, 20, 22, 20));
    }
    if (name == QLatin1String("alignComponentsCenterHorizontally")) {
        return bars({QRectF(5, 4, 5, 16), QRectF(14, 7, 5, 10)}, QLineF(2, 12, 22, 12));
    }
    // The spacing pictures show equal gaps: the bars cover 3 to 7, 10 to 14 and 17 to 21, with 3
    // between neighbours.
    if (name == QLatin1String("distributeComponentsSpacingHorizontally")) {
        return bars({QRectF(3, 7, 4, 10), QRectF(10, 7, 4, 10), QRectF(17, 7, 4, 10)},
                    QLineF(2, 21, 22, 21));
    }
    if (name == QLatin1String("distributeComponentsSpacingVertically")) {
        return bars({QRectF(7, 3, 10, 4), QRectF(7, 10, 10, 4), QRectF(7, 17, 10, 4)},
                    QLineF(21, 2, 21, 22));
    }
    // Here the centres are evenly spaced, not the gaps: they lie at 4.5, 12 and 19.5, and the
    // guide runs from the first to the last. The vertical picture uses the same numbers downwards.
    if (name == QLatin1String("distributeComponentsCenterHorizontally")) {
        return bars({QRectF(3, 7, 3, 10), QRectF(10, 5, 4, 14), QRectF(18, 8, 3, 8)},
                    QLineF(4.5, 21, 19.5, 21));
    }
    if (name == QLatin1String("distributeComponentsCenterVertically")) {
        return bars({QRectF(7, 3, 10, 3), QRectF(5, 10, 14, 4), QRectF(8, 18, 8, 3)},
                    QLineF(21, 4.5, 21, 19.5));
    }
    // A single bar stands for the selection, centred at y = 12 on the document's middle line.
    if (name == QLatin1String("alignComponentsToVDocumentCenter")) {
        return bars({QRectF(8, 9, 8, 6)}, QLineF(2, 12, 22, 12));
    }
    if (name == QLatin1String("alignComponentsToHDocumentCenter")) {
        return bars({QRectF(9, 8, 6, 8)}, QLineF(12, 2, 12, 22));
    }
    if (name.startsWith(QLatin1String("textAlign"))) {
        // Lines of text: left, centred, right or justified ("textAlign0" … "textAlign4").
        const int kind = name.mid(9).toInt();
        return draw([kind](QPainter &p) {
            const double widths[] = {16, 10, 14, 8};
            for (int i = 0; i < 4; ++i) {
                const double w = kind == 4 && i < 3 ? 18 : widths[i];
                const double x = kind == 1 ? 12 - w / 2 : kind == 2 ? 21 - w : 3;
                p.drawLine(QPointF(x, 5 + i * 4.5), QPointF(x + w, 5 + i * 4.5));
            }
        });
    }
    if (name.startsWith(QLatin1String("textVAlign"))) {
        // A box growing down, both ways or up from its fixed edge ("textVAlign0" … "2").
        const int kind = name.mid(10).toInt();
        return draw([kind](QPainter &p) {
            p.drawRect(QRectF(5, 8, 14, 8));
            // The arrow starts at the edge that stays fixed: the top at 8 for kind 0, the bottom
            // at 16 for kind 2. Otherwise it starts in the middle and both arrows are drawn.
            const double from = kind == 0 ? 8 : kind == 2 ? 16 : 12;
            if (kind != 2) {
                p.drawLine(QPointF(12, from), QPointF(12, 22));
                p.drawLine(QPointF(9, 19), QPointF(12, 22));
                p.drawLine(QPointF(15, 19), QPointF(12, 22));
            }
            if (kind != 0) {
                p.drawLine(QPointF(12, from), QPointF(12, 2));
                p.drawLine(QPointF(9, 5), QPointF(12, 2));
                p.drawLine(QPointF(15, 5), QPointF(12, 2));
            }
        });
    }
    if (name.startsWith(QLatin1String("textWrap"))) {
        // The object and where text runs: left, right, above and below, inward ("textWrap0" …).
        const int kind = name.mid(8).toInt();
        return draw([kind](QPainter &p) {
            p.fillRect(QRectF(8, 8, 8, 8), accent(QColor(90, 120, 170)));
            for (int i = 0; i < 5; ++i) {
                // The five lines lie at 3, 7.5, 12, 16.5 and 21. The first and last clear the
                // object and run the full width; the three between pass beside it and are drawn
                // only on the sides that the kind allows.
                const double y = 3 + i * 4.5;
                const bool beside = y > 6 && y < 18;
                if (!beside || kind == 2) {
                    if (!beside) {
                        p.drawLine(QPointF(2, y), QPointF(22, y));
                    }
                    continue;
                }
                if (kind == 0 || kind == 4) {
                    p.drawLine(QPointF(2, y), QPointF(6, y));
                }
                if (kind == 1 || kind == 4) {
                    p.drawLine(QPointF(18, y), QPointF(22, y));
                }
            }
        });
    }
    // An unknown name gives a null icon rather than an error. inspectorIcon stores that result
    // like any other.
    return {};
}

} // namespace

QIcon inspectorIcon(const QString &name)
{
    // Kept per palette kind: the ink differs under a dark theme.
    static QHash<QString, QIcon> cache;
    // The palette kind is part of the key, so "flipX" and "flipX/dark" are two entries and
    // switching back and forth draws each only once. Entries stay until the program ends.
    const QString key =
        name + (isDarkPalette(QGuiApplication::palette()) ? QStringLiteral("/dark") : QString());
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.insert(key, makeIcon(name));
    }
    return *it;
}

QIcon dashPatternIcon(int dashStyle)
{
    static QHash<int, QIcon> cache;
    const bool dark = isDarkPalette(QGuiApplication::palette());
    // Dark pictures take the negative keys: style 0 becomes -1 and style 3 becomes -4. Styles from
    // 0 up can't meet their light counterparts this way.
    const int key = dark ? -1 - dashStyle : dashStyle;
    auto it = cache.find(key);
    if (it == cache.end()) {
        const QIcon icon = draw(
            [dashStyle](QPainter &p) {
                // Smoothing is off so that the dashes keep sharp ends, and the line at y = 8.5
                // runs through the middle of a pixel row.
                p.setRenderHint(QPainter::Antialiasing, false);
                const CDDPen pen(1.0, dashStyle);
                p.setPen(pen.qpen(paletteInk(Qt::black, QGuiApplication::palette())));
                p.drawLine(QPointF(0, 8.5), QPointF(96, 8.5));
            },
            QSize(96, 16));
        it = cache.insert(key, icon);
    }
    return *it;
}

namespace {

// Both setters and the refresh have to use this same property name, or the refresh would find
// nothing to update.
const char kIconName[] = "lwInspectorIcon";

} // namespace

// Storing the name is what makes the button follow a later palette change; one given its icon by
// setIcon alone is passed over. The button must not be null.
void setInspectorIcon(QAbstractButton *button, const QString &name)
{
    button->setProperty(kIconName, name);
    button->setIcon(inspectorIcon(name));
}

void setInspectorIcon(QAction *action, const QString &name)
{
    action->setProperty(kIconName, name);
    action->setIcon(inspectorIcon(name));
}

// Call this after the palette has changed, since the pictures are chosen by the palette in force
// now. It reaches all descendants of `root` but not `root` itself, and a null root is ignored.
void refreshInspectorIcons(QWidget *root)
{
    if (!root) {
        return;
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        const QString name = button->property(kIconName).toString();
        // A button without a stored name keeps the icon it has, so pictures set elsewhere aren't
        // wiped out.
        if (!name.isEmpty()) {
            button->setIcon(inspectorIcon(name));
        }
    }
    // Actions are found by QObject parent, not by where they are shown. One displayed in this
    // panel but owned by an object outside `root` is not updated here.
    for (QAction *action : root->findChildren<QAction *>()) {
        const QString name = action->property(kIconName).toString();
        if (!name.isEmpty()) {
            action->setIcon(inspectorIcon(name));
        }
    }
}

} // namespace lw
