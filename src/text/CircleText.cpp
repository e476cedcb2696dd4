#include "CircleText.h"

#include "CCLayoutManager.h"
#include "CCircleTextContainer.h"
#include "MissingGlyphReport.h"
#include "FTHelpers.h"
#include "TextFormats.h"
#include "TextStorage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace lw::CircleText {

namespace {

constexpr double kArcStep = 0.001;
// Bounds the integration when a radius is not a finite number or the length is unreachable.
constexpr int kMaxArcSteps = 10'000'000;

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The advance of glyph i: up to the next glyph of the same line, else the character's own.
double glyphWidth(CCLayoutManager *manager, const QString &text, qsizetype i,
                  const CCLayoutManager::LineFragment *fragment, double x)
{
    if (i + 1 < text.size() && i + 1 < fragment->glyphRange.end() && !isLineBreak(text.at(i + 1))) {
        return manager->locationForGlyphAtIndex(i + 1).x() - x;
    }
    const QFont font = TextFormats::fontOf(manager->textStorage()->attributesAt(i));
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    return TextFormats::stringWidth(text.mid(i, length), font);
}

// Draws the character(s) with their attributes, the baseline origin at (0, 0).
void drawGlyph(QPainter *painter, CCLayoutManager *manager, const QString &text, qsizetype i)
{
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QTextCharFormat format = TextFormats::charFormat(manager->textStorage()->attributesAt(i));
    QTextLayout layout(text.mid(i, length), TextFormats::layoutFont(format.font()),
                       TextFormats::layoutDevice());
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = int(length);
    range.format = format;
    layout.setFormats({range});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(TextContainer::kHugeSide);
    layout.endLayout();
    layout.draw(painter, QPointF(-line.x(), -line.ascent()));
}

// Whether the line holds right-to-left letters: those are placed in the order they are drawn
// and keep the forms the line shapes them in (joined Arabic letters).
bool needsShapedPlacement(const QString &text, const CCLayoutManager::LineFragment &fragment)
{
    if (fragment.rightToLeft) {
        return true;
    }
    const qsizetype end = std::min(fragment.glyphRange.end(), text.size());
    for (qsizetype i = fragment.glyphRange.location; i < end; ++i) {
        const QChar::Direction d = text.at(i).direction();
        if (d == QChar::DirR || d == QChar::DirAL) {
            return true;
        }
    }
    return false;
}

bool sameGlyphs(const QList<QGlyphRun> &a, const QList<QGlyphRun> &b)
{
    if (a.size() != b.size() || a.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].glyphIndexes() != b[i].glyphIndexes() || a[i].positions() != b[i].positions()) {
            return false;
        }
    }
    return true;
}

// The characters of a line as drawn, left to right: a ligature's characters are one cluster.
struct Cluster {
    qsizetype from = 0;
    double left = 0.0;
    double right = 0.0;
    QList<QGlyphRun> runs;
};

std::vector<Cluster> shapedClusters(CCLayoutManager *manager, const QString &text,
                                    const CCLayoutManager::LineFragment &fragment, qsizetype end)
{
    std::vector<Cluster> clusters;
    for (qsizetype k = fragment.glyphRange.location; k < end;) {
        if (isLineBreak(text.at(k))) {
            break;
        }
        const qsizetype length = text.at(k).isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
        const auto spans = manager->spansInLine(fragment, {k, length});
        if (!spans.isEmpty()) {
            QList<QGlyphRun> runs = manager->glyphRunsInLine(fragment, {k, length});
            const double left = spans.front().first;
            const double right = spans.back().second;
            if (!clusters.empty() && sameGlyphs(clusters.back().runs, runs)) {
                clusters.back().left = std::min(clusters.back().left, left);
                clusters.back().right = std::max(clusters.back().right, right);
            } else {
                clusters.push_back({k, left, right, std::move(runs)});
            }
        }
        k += length;
    }
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const Cluster &a, const Cluster &b) { return a.left < b.left; });
    return clusters;
}

} // namespace

double calculateAngleForArcLength(double angle, bool forward, double xRadius, double yRadius,
                                  double arcLength)
{
    if (xRadius == yRadius) {
        if (xRadius == 0.0) {
            return angle;
        }
        return forward ? angle + arcLength / xRadius : angle - arcLength / xRadius;
    }
    const double ry2 = yRadius * yRadius;
    const double diff = ry2 - xRadius * xRadius;
    double sum = 0.0;
    for (int i = 0; sum < arcLength && i < kMaxArcSteps; ++i) {
        const double s = std::sin(angle);
        sum += kArcStep * std::sqrt(std::max(0.0, ry2 - s * s * diff));
        angle += forward ? kArcStep : -kArcStep;
    }
    return angle;
}

double calculateStartingTextAngle(bool forward, QPointF, double xRadius, double yRadius,
                                  double angle, double lineLength, unsigned kind)
{
    switch (kind) {
    case 1:
        return calculateAngleForArcLength(angle, forward, xRadius, yRadius, lineLength);
    case 2:
        return calculateAngleForArcLength(angle, forward, xRadius, yRadius, lineLength / 2.0);
    default:
        return angle;
    }
}

void calcAngleAndLocation(double *glyphDirection, QPointF *location, bool direction, QPointF centre,
                          double xRadius, double yRadius, QSizeF glyphSize, double *angle)
{
    constexpr double d = std::numbers::pi / 1000.0;
    const double t = *angle;
    *location = QPointF(centre.x() + xRadius * std::cos(t), centre.y() - yRadius * std::sin(t));
    const double cx = xRadius * (std::cos(t + d) - std::cos(t));
    const double cy = yRadius * (std::sin(t + d) - std::sin(t));
    const double chord = std::sqrt(cx * cx + cy * cy);
    // A flat or vanished ellipse has no chord: the glyph stays where it is, unturned.
    const double s = chord > 0.0 ? glyphSize.width() * d / chord : 0.0;
    double o = 0.0;
    double r = 0.0;
    if (direction) {
        const double t2 = t + s;
        o = xRadius * (std::cos(t2) - std::cos(t));
        r = yRadius * (std::sin(t2) - std::sin(t));
    } else {
        o = xRadius * (std::cos(t) - std::cos(t - s));
        r = yRadius * (std::sin(t) - std::sin(t - s));
    }
    const double length = std::sqrt(o * o + r * r);
    double g = 0.0;
    if (length > 0.0 && std::isfinite(length)) {
        g = std::acos(std::clamp(o / length, -1.0, 1.0));
        if (r > 0.0) {
            g = -g;
        }
    }
    *glyphDirection = g;
    *angle = direction ? t + s : t - s;
}

void drawOval(QPainter *painter, const QColor &color, double rotation, double centreX,
              double centreY, double xRadius, double yRadius)
{
    if (!painter) {
        return;
    }
    QPainterPath path;
    path.addEllipse(QRectF(-xRadius, -yRadius, 2.0 * xRadius, 2.0 * yRadius));
    painter->save();
    painter->translate(centreX, centreY);
    painter->rotate(qRadiansToDegrees(rotation));
    QPen pen(color);
    pen.setWidthF(1.0);
    // Qt counts dashes in pen widths; the width is 1, so these are points.
    pen.setDashPattern({4.0, 3.0});
    pen.setDashOffset(0.0);
    painter->strokePath(path, pen);
    painter->restore();
}

void doDrawCircleText(QPainter *painter, bool, CCLayoutManager *manager,
                      CCircleTextContainer *container, double rx, double ry, double rotation,
                      QPointF centre, double, double startAngle, bool direction, bool guideOnly,
                      textAlignment alignment, std::vector<FTAGlyphLocation> *locations)
{
    if (!manager || !container || !manager->textStorage()) {
        return;
    }
    const QSizeF savedSize = container->size();
    const QString text = manager->textStorage()->string();
    if (painter && !guideOnly) {
        MissingGlyphReport::noteDrawnText(text);
    }
    if (locations) {
        locations->clear();
        locations->reserve(size_t(text.size()) + 10);
    }

    container->setRadiusXAndRadiusY(rx, ry);
    manager->ensureLayout();
    double e = 0.0;
    if (!manager->lineFragments().empty() && manager->lineFragmentForGlyphAtIndex(0)) {
        const double p0 = manager->locationForGlyphAtIndex(0).y();
        if (direction) {
            container->setRadiusXAndRadiusY(rx - 1.0, ry - 1.0);
            e = p0 - 1.0;
        } else {
            container->setRadiusXAndRadiusY(rx - p0, ry - p0);
        }
        manager->ensureLayout();
    }

    const bool forward = !direction;
    unsigned kind = 0;
    if (alignment & textAlignmentRight) {
        kind = 1;
    } else if (alignment & textAlignmentCenter) {
        kind = 2;
    }
    bool lineStart = true;
    double previousX = -TextContainer::kHugeSide;
    double angle = startAngle;
    const qsizetype glyphs = std::min(manager->numberOfGlyphs(), text.size());
    for (qsizetype i = 0; i < glyphs; ++i) {
        const QChar c = text.at(i);
        if (isLineBreak(c)) {
            lineStart = true;
            // The next line starts on its own ellipse, whatever x its first glyph has.
            previousX = -TextContainer::kHugeSide;
            continue;
        }
        if (c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
            continue; // drawn with its high surrogate
        }
        const CCLayoutManager::LineFragment *fragment = manager->lineFragmentForGlyphAtIndex(i);
        if (!fragment) {
            break;
        }
        const QRectF used = fragment->usedRect;
        if (used.width() == 0.0 && used.height() == 0.0) {
            break;
        }
        const QPointF location = manager->locationForGlyphAtIndex(i);
        const double ly = location.y() + used.y();
        const double bh = fragment->rect.height();
        const double depth = ly - e;
        const double rxL = rx - depth;
        const double ryL = ry - depth;
        // Places one glyph (or cluster) `bw` wide on the line's ellipse and draws it there.
        const auto place = [&](double bw, const std::function<void()> &drawIt) {
            if (lineStart) {
                const double a0 = calculateStartingTextAngle(forward, centre, rxL, ryL, startAngle,
                                                             used.width(), kind);
                const auto arc = [&](double length) {
                    return calculateAngleForArcLength(0.0, forward, rxL, ryL, length);
                };
                if (kind == 0) {
                    angle = a0 + arc(bw / 2.0);
                } else if (kind == 2) {
                    angle = a0 - arc(1.0);
                } else {
                    angle = a0 - arc(2.0) - arc(bw / 2.0);
                }
                lineStart = false;
            }
            double g = 0.0;
            QPointF point;
            calcAngleAndLocation(&g, &point, direction, centre, rxL, ryL, QSizeF(bw, bh), &angle);
            double px = point.x();
            double py = point.y();
            rotatePoint(&px, &py, rotation, centre.x(), centre.y());
            if (locations) {
                locations->push_back(
                    {px, py, -bw, bh, rotation + g + (direction ? std::numbers::pi : 0.0)});
            }
            if (painter && !guideOnly) {
                painter->save();
                painter->translate(px, py);
                painter->rotate(qRadiansToDegrees(rotation + g + (direction ? 0.0 : std::numbers::pi)));
                drawIt();
                painter->restore();
            }
        };
        if (needsShapedPlacement(text, *fragment)) {
            // The whole line at once, in the order it is drawn, each cluster as shaped.
            const qsizetype lineEnd = std::min(fragment->glyphRange.end(), glyphs);
            const double baseline = fragment->rect.top() + fragment->baseline;
            for (const Cluster &cluster : shapedClusters(manager, text, *fragment, lineEnd)) {
                const QTextCharFormat format =
                    TextFormats::charFormat(manager->textStorage()->attributesAt(cluster.from));
                place(cluster.right - cluster.left, [&] {
                    if (format.foreground().style() != Qt::NoBrush) {
                        painter->setPen(format.foreground().color());
                    }
                    for (const QGlyphRun &run : cluster.runs) {
                        painter->drawGlyphRun(QPointF(-cluster.left, -baseline), run);
                    }
                });
            }
            // On to the line's break, which starts the next line on its own ellipse.
            qsizetype last = lineEnd;
            while (last > i && isLineBreak(text.at(last - 1))) {
                --last;
            }
            i = last - 1;
            continue;
        }
        const double lx = location.x();
        const double bx = fragment->rect.x() + lx;
        if (bx == previousX) {
            continue;
        }
        place(glyphWidth(manager, text, i, fragment, lx),
              [&] { drawGlyph(painter, manager, text, i); });
        previousX = bx;
    }
    container->setSize(savedSize);
}

} // namespace lw::CircleText
