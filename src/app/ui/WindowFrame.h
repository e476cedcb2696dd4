#pragma once
// WindowFrame: where a top-level window is placed and how its place is stored. The stored form
// is "x y width height sx sy sw sh ": the left edge of the window's frame, the distance from the
// screen's bottom edge up to the bottom of the window's contents (so that y grows upwards), the
// size of the contents, then the screen's rectangle. Storing and restoring agree on what they
// measure, so a window opens where it was left and does not creep by its title bar. Every window
// is placed inside the available screen, and a window that would cover another one of its kind
// exactly is moved down and right by a title bar (cascaded). Main thread only.

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

namespace lw {

namespace WindowFrame {

struct Stored {
    QPoint frameTopLeft; // in the screen's coordinates (y downwards)
    QSize contentSize;
};

// The stored form of the window's place now.
QString describe(const QWidget &window);
// The place in a stored form, on a screen of `screenHeight` (the stored screen's height when
// it has one). Sizes below `minimum` become `fallback`.
Stored parse(const QString &stored, int screenHeight, QSize minimum, QSize fallback);

// The decoration the window manager puts around windows, as seen on a shown window (none
// without a window manager or before any window is shown).
QMargins decoration();
// The top left to place a frame of `frameSize` at, inside `available`, moved by cascade steps
// while one of `others` has its frame's top left at the same place.
QPoint placeInside(QPoint frameTopLeft, QSize frameSize, const QRect &available,
                   const QList<QRect> &others, int step);

// Places `window` as stored (its size and its frame's top left), inside its screen and clear of
// the frames of `others`. The window may be shown or not.
void restore(QWidget &window, const QString &stored, QSize minimum, QSize fallback,
             const QList<const QWidget *> &others = {});
// Puts a panel that opens for a document window beside it: right of its frame, else left of
// it, top edges level; on a screen too small for both, inside the screen. Nothing when the
// document window is not shown.
void placeBeside(QWidget &panel, const QWidget &document);
// Moves a window whose frame reaches past the available screen back inside it.
void keepInsideScreen(QWidget &window);
// Gives `window` the first size `size`, made smaller where its screen has less room.
void resizeWithinScreen(QWidget &window, QSize size);
// The screen a window is on, else the primary one; null without screens.
QScreen *screenOf(const QWidget &window);

} // namespace WindowFrame

} // namespace lw
