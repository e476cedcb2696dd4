/*
 * Stores window places as text and puts windows and panels back on the screen. describe and parse
 * are inverses that count the vertical position from the screen's bottom edge. The placing
 * functions share one path: take the frame margins from decoration(), limit the size to the
 * available area, and let placeInside clamp or cascade the position. Sizes are those of the
 * content while positions are those of the frame, as QWidget's resize and move take them, so
 * margins are added or removed between the two.
 */
#include "WindowFrame.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace lw::WindowFrame {

namespace {

// A cascade step where no window manager tells the height of a title bar.
constexpr int kDefaultStep = 24;

QPoint clampInto(QPoint topLeft, QSize size, const QRect &available)
{
    // QRect::right() is left + width - 1, hence the + 1: on an area 1920 wide starting at 0, a
    // frame 800 wide may start at 1120 at most. The max keeps the upper bound from falling below
    // the lower, which std::clamp does not allow; a frame too large for the area sticks to the
    // left and top edges.
    return {std::clamp(topLeft.x(), available.left(),
                       std::max(available.left(), available.right() + 1 - size.width())),
            std::clamp(topLeft.y(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - size.height()))};
}

bool coversPlace(const QList<QRect> &others, QPoint topLeft)
{
    return std::any_of(others.cbegin(), others.cend(), [topLeft](const QRect &other) {
        // An offset of (2, 1) has length 3 and counts as the same place; (2, 2) has length 4 and
        // is free.
        return (other.topLeft() - topLeft).manhattanLength() < 4;
    });
}

} // namespace

QString describe(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QSize content = window.size();
    const QScreen *screen = screenOf(window);
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 746);
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 ")
        .arg(frame.x())
        .arg(area.height() - frame.y() - content.height())
        .arg(content.width())
        .arg(content.height())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

Stored parse(const QString &stored, int screenHeight, QSize minimum, QSize fallback)
{
    // value() yields an empty string past the end and toInt() then gives 0, so an empty or short
    // text needs no case of its own.
    const QStringList parts = stored.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int width = parts.value(2).toInt();
    const int height = parts.value(3).toInt();
    Stored place;
    // Width and height are judged separately: with a minimum of 400 by 300, a stored 200 by 500
    // takes the fallback width but keeps the height 500.
    place.contentSize = QSize(width >= minimum.width() ? width : fallback.width(),
                              height >= minimum.height() ? height : fallback.height());
    // A frame stored on another screen keeps its distance from that screen's bottom edge.
    const int storedHeight = parts.value(7).toInt();
    // A text without the screen's numbers is measured from the current screen's height.
    const int bottomUp = storedHeight > 0 ? storedHeight : screenHeight;
    // Uses the height chosen above, not the stored one, so a replaced height moves the top and
    // leaves the bottom where it was.
    place.frameTopLeft =
        QPoint(parts.value(0).toInt(), bottomUp - parts.value(1).toInt() - place.contentSize.height());
    return place;
}

QMargins decoration()
{
    // The last one seen serves while no window is shown.
    static QMargins seen;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget->windowType() == Qt::Popup ||
            widget->windowType() == Qt::ToolTip) {
            continue;
        }
        const QRect frame = widget->frameGeometry();
        const QRect content = widget->geometry();
        // Equal rectangles mean that no decoration is known for this window, so the search goes on
        // to the next.
        if (frame != content) {
            seen = QMargins(content.left() - frame.left(), content.top() - frame.top(),
                            frame.right() - content.right(), frame.bottom() - content.bottom());
            return seen;
        }
    }
    return seen;
}

QPoint placeInside(QPoint frameTopLeft, QSize frameSize, const QRect &available,
                   const QList<QRect> &others, int step)
{
    QPoint place = clampInto(frameTopLeft, frameSize, available);
    // A step of 0 asks for clamping alone; the other windows are then not looked at.
    if (step <= 0) {
        return place;
    }
    // Down and right by a title bar while the place is taken; past the screen's edge the
    // cascade starts again at its top left.
    for (int tries = 0; tries < 50 && coversPlace(others, place); ++tries) {
        QPoint next = place + QPoint(step, step);
        if (next.x() + frameSize.width() > available.right() + 1 ||
            next.y() + frameSize.height() > available.bottom() + 1) {
            // Restarts are shifted by 0 to 3 steps, so they do not all land on the same spot: try
            // 4 starts in the corner, try 5 one step in.
            next = available.topLeft() + QPoint(step, step) * (tries % 4);
        }
        place = clampInto(next, frameSize, available);
    }
    return place;
}

void restore(QWidget &window, const QString &stored, QSize minimum, QSize fallback,
             const QList<const QWidget *> &others)
{
    const QScreen *screen = screenOf(window);
    const Stored place =
        parse(stored, screen ? screen->geometry().height() : 746, minimum, fallback);
    if (!screen) {
        window.resize(place.contentSize);
        window.move(place.frameTopLeft);
        return;
    }
    const QMargins margins = decoration();
    // A size left on a larger screen shrinks to this one.
    const QSize room = screen->availableGeometry().size().shrunkBy(margins);
    // The minimum is applied last and wins over the screen: with room for 1000 by 700 and a
    // minimum of 1024 by 600, a stored 1400 by 900 becomes 1024 by 700.
    window.resize(place.contentSize.boundedTo(room).expandedTo(minimum));
    QList<QRect> taken;
    for (const QWidget *other : others) {
        if (other && other != &window && other->isVisible()) {
            taken.append(other->frameGeometry());
        }
    }
    // Runs after the resize, since the place depends on the size the window really got.
    window.move(placeInside(place.frameTopLeft, window.size().grownBy(margins),
                            screen->availableGeometry(), taken,
                            margins.top() > 0 ? margins.top() : kDefaultStep));
}

void placeBeside(QWidget &panel, const QWidget &document)
{
    const QScreen *screen = screenOf(document);
    if (!screen || !document.isVisible()) {
        return;
    }
    constexpr int kGap = 8;
    const QRect beside = document.frameGeometry();
    const QSize frame = panel.size().grownBy(decoration());
    const QRect available = screen->availableGeometry();
    QPoint place(beside.right() + 1 + kGap, beside.top());
    // The left side is taken only when the right is too narrow and the left has room. On an area
    // from 0 to 1919, a document from 900 to 1799 leaves no room at 1808 for a panel 300 wide, so
    // it goes to 592. If neither side fits, the clamp below lets it overlap the document.
    if (place.x() + frame.width() > available.right() + 1 &&
        beside.left() - kGap - frame.width() >= available.left()) {
        place.setX(beside.left() - kGap - frame.width());
    }
    panel.move(placeInside(place, frame, available, {}, 0));
}

void keepInsideScreen(QWidget &window)
{
    const QScreen *screen = screenOf(window);
    if (!screen) {
        return;
    }
    // Before the window is shown its frame is not known yet: where it was moved to, with the
    // decoration of the others.
    const QMargins margins =
        window.isVisible() ? QMargins(window.geometry().left() - window.frameGeometry().left(),
                                      window.geometry().top() - window.frameGeometry().top(),
                                      window.frameGeometry().right() - window.geometry().right(),
                                      window.frameGeometry().bottom() - window.geometry().bottom())
                           : decoration();
    const QRect available = screen->availableGeometry();
    // Only ever shrinks; a window that fits keeps its size and gets no resize call.
    const QSize fitting = window.size().boundedTo(available.size().shrunkBy(margins));
    if (fitting != window.size()) {
        window.resize(fitting);
    }
    const QPoint topLeft = window.isVisible() ? window.frameGeometry().topLeft() : window.pos();
    const QPoint inside =
        placeInside(topLeft, window.size().grownBy(margins), available, {}, 0);
    if (inside != topLeft) {
        window.move(inside);
    }
}

void resizeWithinScreen(QWidget &window, QSize size)
{
    if (const QScreen *screen = screenOf(window)) {
        // Unlike restore, no minimum is put back here; without a screen the size is applied as
        // asked.
        size = size.boundedTo(screen->availableGeometry().size().shrunkBy(decoration()));
    }
    window.resize(size);
}

QScreen *screenOf(const QWidget &window)
{
    QScreen *screen = window.screen();
    // Can still be null when there is no screen at all, which is why the callers test the result.
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace lw::WindowFrame
