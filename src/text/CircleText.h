#pragma once
// CircleText: the numeric helpers and the drawing of circular text. Text is laid out in straight
// lines by the layout manager into a CCircleTextContainer; drawing walks the laid-out glyphs and
// sets each at the point of its line's ellipse that matches its position along the line.
// Angles are radians counter-clockwise on screen from the positive x axis; the point for angle t
// is (cx + rx·cos t, cy − ry·sin t), so pi/2 is the top. Lengths are points. Stateless.

#include "FTAGlyphLocation.h"
#include "FTTextAlignment.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace lw {

class CCLayoutManager;
class CCircleTextContainer;

namespace CircleText {

// The angle reached after walking `arcLength` along the ellipse from `angle` (up when forward).
double calculateAngleForArcLength(double angle, bool forward, double xRadius, double yRadius,
                                  double arcLength);
// Kind 1: back over the whole line length; kind 2: over half of it; else the angle unchanged.
double calculateStartingTextAngle(bool forward, QPointF point, double xRadius, double yRadius,
                                  double angle, double lineLength, unsigned kind);
// Places one glyph of `glyphSize` at `*angle` and advances the angle past it. `direction` is
// true along the lower arc (angles increasing).
void calcAngleAndLocation(double *glyphDirection, QPointF *location, bool direction, QPointF centre,
                          double xRadius, double yRadius, QSizeF glyphSize, double *angle);
// Strokes the dashed guide ellipse about the centre, turned by the rotation.
void drawOval(QPainter *painter, const QColor &color, double rotation, double centreX,
              double centreY, double xRadius, double yRadius);

// Lays the text out, draws each glyph (when a painter is given) and records it in `locations`.
// With `guideOnly` nothing but the records is made.
void doDrawCircleText(QPainter *painter, bool editing, CCLayoutManager *layoutManager,
                      CCircleTextContainer *container, double xRadius, double yRadius,
                      double rotation, QPointF centre, double baseLineOffset, double startAngle,
                      bool direction, bool guideOnly, textAlignment alignment,
                      std::vector<FTAGlyphLocation> *locations);

} // namespace CircleText
} // namespace lw
