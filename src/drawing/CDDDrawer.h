#pragma once
// CDDDrawer: the drawing context every drawing operation receives (design objects' Draw, text
// and picture drawing, shadows, the canvas's editing marks, printing, export and images). It
// wraps the QPainter that stands for the current graphics context (a widget, a QImage, a
// printer, a QPdfWriter) and carries the zoom scale and a few flags saying what kind of output
// is being made. It offers snapping to device pixels, the figure paths of the basic shapes,
// stroke and fill with pens, colours and two-colour gradients, and the editing adornments.
//
// Units: coordinates are points in the painter's current user space (y grows downward); the
// owner sets the painter's transform (zoom, page position) and `mdScale` to the device units
// per point that transform gives. Angles are radians unless a name says degrees.
// Ownership: the painter is not owned; the owner keeps it alive while drawing and may switch it
// (FocusScope does so for offscreen images). Members are public and set by the owner. Without a
// painter every drawing operation does nothing; the path makers never need one.
//
// Colour and pen arguments may be null ("none"): a null fill colour does not fill, a null
// stroke colour does not stroke, a null pen leaves the path's own width and dashes.

#include "CDDBezierPath.h"
#include "CDDColor.h"
#include "CDDPen.h"
#include "CDDString.h"
#include "ParagraphStyle.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <array>

class QPainter;

namespace lw {

class CDDDrawer
{
public:
    // Which way `peAxisLine` runs.
    enum axis : int { axisHorizontal = 0, axisVertical = 1 };

    // Scale 1, `mbScreenDrawing` = screen, every other flag clear, the box-label paragraph style
    // (left aligned, truncating at the tail), no painter.
    explicit CDDDrawer(bool screen);
    CDDDrawer(QPainter *painter, bool screen);
    virtual ~CDDDrawer();
    CDDDrawer(const CDDDrawer &) = delete;
    CDDDrawer &operator=(const CDDDrawer &) = delete;

    // The painter drawing goes to; null for none.
    QPainter *painter() const { return m_painter; }
    void setPainter(QPainter *painter) { m_painter = painter; }

    // Sends the drawing to another painter (an offscreen image) for the scope's lifetime, then
    // back to the one before. Works on a const context, as the shadow renderer needs.
    class FocusScope
    {
    public:
        FocusScope(const CDDDrawer *drawer, QPainter *painter);
        ~FocusScope();
        FocusScope(const FocusScope &) = delete;
        FocusScope &operator=(const FocusScope &) = delete;

    private:
        const CDDDrawer *m_drawer;
        QPainter *m_previous;
    };

    // State --------------------------------------------------------------------------------------

    double mdScale = 1.0;         // device units per point; 1.0 = 100 %
    bool mbScreenDrawing = false; // the output is the screen (from the constructor)
    // An object is being drawn into a shadow image: objects skip their own shadow and pictures
    // render as for the screen. Only CDDShadow::draw toggles it (on a const context).
    mutable bool mbShadowImage = false;
    bool mbMergeRendering = false;  // rendering one label for one person while printing
    bool mbPasteboardImage = false; // rendering copied objects to a bitmap: white background
    bool mbGlyphOutlines = false;   // texts are drawn as glyph outlines (export option)
    bool mbExport = false;          // exporting: bitmaps keep their size in points
    ParagraphStyle mParagraphStyle; // for the texts of box labels

    // Snapping to device pixels --------------------------------------------------------------

    // x <- floor((x + 0.5) s) / s, y likewise; then the far edge x + w snapped the same way
    // against the snapped x (likewise y + h). A null pointer skips its step; a width without x
    // (a height without y) is left alone.
    void SnapRect(double *x, double *y, double *width, double *height) const;
    // The same on floats: arithmetic in double, results stored as floats.
    void SnapRect(float *x, float *y, float *width, float *height) const;
    // The rectangle aligned to whole device pixels (origin on pixel middles); a non-positive
    // size is logged and used as it is.
    QRectF peAdjusting(const QRectF &rect) const;
    // Aligns a line's position and width to device pixels in place.
    void adjustPositionAndWidth(float &position, float &width) const;
    // One pixel-aligned axis-parallel line; see the source for the alignment rules. Another
    // axis value is logged and draws nothing.
    void peAxisLine(int axisKind, float start, float startWidth, float startFactor, float end,
                    float endWidth, float endFactor, float position, float width,
                    const QColor &color) const;
    // The outline of a rectangle as four pixel-aligned axis lines of width `width`.
    void peStrokRect(const QRectF &rect, float width, const QColor &color) const;
    // One straight line in the colour, in a saved painter state.
    void drawLine(const QPointF &p1, const QPointF &p2, float width, const QColor &color) const;

    // Figure paths -------------------------------------------------------------------------------
    // Outlines of the basic shapes in the rectangle (x, y, w, h); none of them draws. Counts and
    // parts outside sane ranges are clamped (documents are outside input): corner and point
    // counts to [1, kMaxFigureCount], sector parts that are not positive or not finite to 1; a
    // zero height squeezes the shapes stretched from a circle onto their centre line.

    static constexpr int kMaxFigureCount = 1000;

    CDDBezierPath PathRect(double x, double y, double w, double h) const;
    // Open: (x, y) to (x + w, y + h).
    CDDBezierPath PathLine(double x, double y, double w, double h) const;
    // The inscribed ellipse; a ring (even-odd) when the ratio is not 0 (1 is taken as 0.995).
    CDDBezierPath PathCircle(double x, double y, double w, double h, double innerRatio) const;
    // Corner radius min(w, h) / 2 * ratio.
    CDDBezierPath PathRoundedRectangle(double x, double y, double w, double h,
                                       double cornerRatio) const;
    // Direction 0-3 (apex up, down, left, right); another direction gives three points at the
    // origin. `rightAngled` not 0 puts the right angle in a corner.
    CDDBezierPath PathTriangle(double x, double y, double w, double h, int direction,
                               int rightAngled) const;
    // A regular polygon on the circle of radius h/2, stretched to the width; the double is not
    // used.
    CDDBezierPath PathPolygon(double x, double y, double w, double h, double unused,
                              int count) const;
    CDDBezierPath PathStar(double x, double y, double w, double h, double innerRatio,
                           int count) const;
    // A sector of the circle of radius min(w, h) about (x + r, y + r); a ring sector when the
    // ratio is not 0. Not closed: it ends where it began.
    CDDBezierPath PathCircleSector(double x, double y, double w, double h, double innerRatio,
                                   double parts) const;
    CDDBezierPath PathOctagon(double x, double y, double w, double h) const;
    CDDBezierPath PathHexagon(double x, double y, double w, double h) const;
    CDDBezierPath PathCross(double x, double y, double w, double h) const;
    CDDBezierPath PathArrow(double x, double y, double w, double h) const;
    CDDBezierPath PathTwoWayArrow(double x, double y, double w, double h) const;
    // The side at y + h is shorter by ratio * w.
    CDDBezierPath PathTrapezoid(double x, double y, double w, double h, double ratio) const;
    // A half ellipse, or a crescent from ratio 0.1 up (1 is taken as 0.995).
    CDDBezierPath PathMoon(double x, double y, double w, double h, double ratio) const;
    CDDBezierPath PathCloud(double x, double y, double w, double h) const;
    CDDBezierPath PathCallout(double x, double y, double w, double h) const;
    CDDBezierPath PathWave(double x, double y, double w, double h) const;
    // A closed corner piece for corner 0-3 (origin, far y, far corner, far x): the square of side
    // r at the corner minus the quarter disc of radius r.
    CDDBezierPath PathArcWithPoints(double x, double y, double w, double h, double radius,
                                    int corner) const;
    // The arc of radius max(r, min(w, h)/2) about (cx, cy) whose chord is min(w, h) long, about
    // 180 degrees when `left` else 0, closed through the far side of `rect`.
    CDDBezierPath PathArcWithCentre(double cx, double cy, double w, double h, double radius,
                                    bool left, bool clockwise, const QRectF &rect) const;
    // The same arc, closed by its chord.
    CDDBezierPath PathJustArcWithCentre(double cx, double cy, double w, double h, double radius,
                                        bool left, bool clockwise) const;

    // Whether the path (not null) contains (px, py) after mirroring it in place about the
    // centre lines of (x, y, w, h) by the flags. Rotation is the caller's business.
    bool IsPointInPath(CDDBezierPath *path, double px, double py, double x, double y, double w,
                       double h, bool flipX, bool flipY) const;

    // Stroke, fill and gradients ---------------------------------------------------------------
    // A figure is a path in the object's rectangle (x, y, w, h), mirrored about the rectangle's
    // centre lines by the flags and then turned by `angle` about its centre (figureTransform).
    // Gradient numbers: A is the direction as a fraction of a full turn (0 runs along +y), B the
    // offset in percent, W the solid share (|W| / 110, the sign picks the colour), R the outer
    // radius as max(w, h) * R / 0.7.

    static QTransform figureTransform(double x, double y, double w, double h, double angle,
                                      bool flipX, bool flipY);

    // Fills with the fill colour, then strokes with the stroke colour and pen.
    void StrokeAndFillFigure(const CDDBezierPath &path, double x, double y, double w, double h,
                             double angle, const CDDColor *strokeColor, const CDDPen *pen,
                             const CDDColor *fillColor, bool flipX, bool flipY) const;
    // Fills with a linear gradient (both colours needed, else no fill), then strokes.
    void StrokeAndFillGradientLinearFigure(const CDDBezierPath &path, double x, double y, double w,
                                           double h, double angle, const CDDColor *strokeColor,
                                           const CDDPen *pen, bool flipX, bool flipY,
                                           double gradientAngle, double gradientOffset,
                                           double gradientWidth, const CDDColor *firstColor,
                                           const CDDColor *secondColor) const;
    // Fills with a radial gradient (both colours needed, else no fill), then strokes.
    void StrokeAndFillGradientRadialFigure(const CDDBezierPath &path, double x, double y, double w,
                                           double h, double angle, const CDDColor *strokeColor,
                                           const CDDPen *pen, bool flipX, bool flipY,
                                           double radialAngle, double radialOffset,
                                           double gradientRadius, const CDDColor *firstColor,
                                           const CDDColor *secondColor) const;
    // Paints a gradient over what is already drawn, keeping its coverage (source-atop), in the
    // bounds of the mirrored path. With `imageFlag` only flipX mirrors (pictures mirror
    // vertically themselves). Needs a raster device for the compositing.
    void FillGradientLinearFigureInImage(const CDDBezierPath &path, double x, double y, double w,
                                         double h, double angle, bool flipX, bool flipY,
                                         double gradientAngle, double gradientOffset,
                                         double gradientWidth, const CDDColor &firstColor,
                                         const CDDColor &secondColor, signed char imageFlag) const;
    void FillGradientRadialFigureInImage(const CDDBezierPath &path, double x, double y, double w,
                                         double h, double angle, bool flipX, bool flipY,
                                         double radialAngle, double radialOffset,
                                         double gradientRadius, const CDDColor &firstColor,
                                         const CDDColor &secondColor, signed char imageFlag) const;
    // One line across the figure: type 0 horizontal through the middle, 1 vertical, 2 from
    // (x, y) to (x + w, y + h), 3 from (x + w, y) to (x, y + h); end points snapped.
    void DrawSeparator(double x, double y, double w, double h, double angle, int type,
                       const CDDColor *color, const CDDPen *pen, bool flipX, bool flipY) const;
    // A snapped line, turned by `angle` about its midpoint, in a saved state.
    void StrokeLine(double x1, double y1, double x2, double y2, const CDDColor *color,
                    const CDDPen *pen, double angle) const;
    // A snapped rectangle outline. Leaves the colour set on the painter for the caller.
    void StrokeRect(double x, double y, double w, double h, const CDDColor *color,
                    const CDDPen *pen) const;
    // A filled rectangle with corners of radius r (0 square), in a saved state.
    void DrawFilledBox(double x, double y, double w, double h, double radius,
                       const CDDColor *color) const;
    // Strokes the figure when a pen is given, else fills it.
    void DrawFigure(const CDDBezierPath &path, double x, double y, double w, double h, double angle,
                    const CDDColor *color, const CDDPen *pen, bool flipX, bool flipY) const;
    // Snapped solid lines from the smaller to the larger coordinate with the pen's width.
    void StrokeVerticalLine(double x, double y1, double y2, const CDDColor *color,
                            const CDDPen &pen) const;
    void StrokeHorizontalLine(double y, double x1, double x2, const CDDColor *color,
                              const CDDPen &pen) const;
    // (1 - t) first + t second for red, green, blue and alpha; nothing written for an empty
    // list.
    static void Interpolate(const QList<QColor> &colors, double t, float out[4]);

    // Editing adornments ---------------------------------------------------------------------
    // Sizes in device pixels divided by mdScale, so the marks keep their screen size.

    static QColor guideColor();     // 145, 200, 215 / 255, opaque
    static QColor selectionColor(); // 137, 176, 225 / 255, alpha 0.8
    static QColor knobColor();
    static QColor controlDarkShadowColor();
    static QColor handleGrey(); // 0.75, 0.75, 0.83203125
    static QColor cropRed();

    // Dashed (6/s, 4/s), 1/s wide, guide colour.
    void DrawGuideLine(double x1, double y1, double x2, double y2) const;
    // An envelope's recipient area (dashed frame) or sender area (its far edges), with the
    // caption when asked. The last flag is not used.
    void DrawGuidelineArea(double x, double y, double w, double h, bool recipient, bool showCaption,
                           bool unused) const;
    void DrawSelectionBox(double x, double y, double w, double h, double angle) const;
    void DrawSelectionBox2(double x, double y, double w, double h, double radius) const;
    void DrawSelectTextRect(double x, double y, double w, double h, double angle) const;
    // The drop-target frame: a focus ring around the snapped rectangle.
    void DrawSelectionDropBox(double x, double y, double w, double h, double angle) const;
    // Selection handles; the caller gives the handle's rectangle.
    void DrawColorDot(double x, double y, double w, double h, const CDDColor &color) const;
    void DrawDot(double x, double y, double w, double h) const;
    void DrawCropDot(double x, double y, double w, double h) const;
    // An 8/s marker square at (x, y), turned about (cx, cy): type 1 a red plus, 2 a plus in the
    // knob colour, 3 a red triangle, other types plain.
    void DrawSpecialDot(double x, double y, double cx, double cy, double angle, int type) const;
    // The hint box (tooltip of a layout guideline) with its text at screen size.
    void DrawHintBox(double x, double y, const QString &text) const;
    // The tab above an address block: "Recipient" or "Sender", then `text`.
    void DrawBoxLabel(double x, double y, double w, double h, double radius, bool recipient,
                      const CDDString &text, double fontSize) const;
    // -1 outside the tab, 0 over its label part, 1 over its text part.
    int regionIndexForBoxLabel(double px, double py, double x, double y, double w, double h,
                               double radius, bool recipient, const CDDString &text,
                               double fontSize) const;
    // The shared "Loading…" image (made on first use, kept for the process).
    static QImage loadingImage();
    static QSizeF loadingImageSize();
    // The loading band at the foot of a picture that is still downloading.
    void DrawLoadingText(double x, double y, double w, double h) const;
    void DrawSelectionDropLine(double x1, double y1, double x2, double y2, double unused) const;
    void DrawHighlightBox(double x, double y, double w, double h, double radius) const;
    void DrawRedDownArrow(const QRectF &rect, double angle) const;
    void FrameTextRect(double x, double y, double w, double h) const;
    void DrawNamedRect(double x, double y, double w, double h) const;
    void DrawPlus(double x, double y, double w, double h) const;

private:
    // The figure transform concatenated inside a saved state; false without a painter.
    bool beginFigure(double x, double y, double w, double h, double angle, bool flipX,
                     bool flipY) const;
    void strokePath(const CDDBezierPath &path) const;
    void fillPath(const CDDBezierPath &path) const;
    // Strokes the figure when the color is set, then restores the state beginFigure saved.
    void finishFigure(const CDDBezierPath &path, const CDDColor *strokeColor) const;

    mutable QPainter *m_painter = nullptr;
};

} // namespace lw
