// CDDDrawer: the editing adornments (selection frames and handles, guide lines, the hint box,
// box labels, the loading band). Sizes are device pixels divided by the scale s.

#include "CDDDrawer.h"

#include "Strings.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace lw {

namespace {

constexpr double kReferencePixels = 100.0;
constexpr double kBoxLabelPadding = 1.0;
constexpr double kHintFontSize = 12.0;
constexpr double kHintPadding = 5.0;
constexpr double kCaptionFontSize = 8.0;
constexpr double kLoadingFontSize = 15.0;

// Texts of the marks are measured and drawn as outlines of a font built at a reference pixel
// size and scaled to the wanted size in points, so the output device's resolution plays no
// part and the text keeps its place at every zoom.
QFont referenceFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(static_cast<int>(kReferencePixels));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct TextMetrics {
    double width = 0.0;
    double ascent = 0.0;
    double height = 0.0;
};

TextMetrics measure(const QString &text, double size)
{
    const QFontMetricsF fm(referenceFont());
    const double k = size / kReferencePixels;
    return {fm.horizontalAdvance(text) * k, fm.ascent() * k, fm.height() * k};
}

// The text cut at its tail with an ellipsis to fit `width` (truncating paragraph style).
QString elided(const QString &text, double size, double width)
{
    if (!(width > 0.0)) {
        return QString();
    }
    const QFontMetricsF fm(referenceFont());
    return fm.elidedText(text, Qt::ElideRight, width * kReferencePixels / size);
}

QPainterPath textOutline(const QString &text, double size, const QPointF &baseline)
{
    QPainterPath glyphs;
    glyphs.addText(0.0, 0.0, referenceFont(), text);
    QTransform t;
    t.translate(baseline.x(), baseline.y());
    t.scale(size / kReferencePixels, size / kReferencePixels);
    return t.map(glyphs);
}

void rotateAbout(QPainter *painter, double cx, double cy, double angle)
{
    if (angle != 0.0) {
        painter->translate(cx, cy);
        painter->rotate(angle * 180.0 / 3.141592653589793);
        painter->translate(-cx, -cy);
    }
}

// The rounded rectangle of the selection and highlight boxes: from (x, y + r) round the four
// corners.
CDDBezierPath roundedBox(double x, double y, double w, double h, double r)
{
    CDDBezierPath path;
    path.moveTo(QPointF(x, y + r));
    path.appendArcFromPoint(QPointF(x, y + h), QPointF(x + w, y + h), r);
    path.appendArcFromPoint(QPointF(x + w, y + h), QPointF(x + w, y), r);
    path.appendArcFromPoint(QPointF(x + w, y), QPointF(x, y), r);
    path.appendArcFromPoint(QPointF(x, y), QPointF(x, y + h), r);
    path.closePath();
    return path;
}

void stroke(QPainter *painter, const CDDBezierPath &path, const QColor &color)
{
    painter->strokePath(path.qpath(), path.qpen(color));
}

CDDBezierPath line(const QPointF &a, const QPointF &b, double width)
{
    CDDBezierPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.setLineWidth(width);
    return path;
}

QColor tabFill()
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 10.0f / 255.0f);
}

QColor tabOutline()
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 20.0f / 255.0f);
}

QColor labelTextGrey()
{
    return QColor::fromRgbF(100.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f, 1.0f);
}

QColor focusRingColor()
{
    return QColor::fromRgbF(0.23f, 0.52f, 0.97f, 0.6f);
}

// The box label's layout: tab width T and label width A (the text part R = T - A - f).
struct BoxLabelLayout {
    double f;
    double tabWidth;
    double labelWidth;
    double rest;
    QString label;
};

BoxLabelLayout boxLabelLayout(double w, double radius, bool recipient, const CDDString &text,
                              double fontSize)
{
    BoxLabelLayout layout;
    layout.f = std::max(fontSize, 1.0);
    const double f = layout.f;
    layout.label = Strings::cc(recipient ? QStringLiteral("Recipient") : QStringLiteral("Sender"));
    const double textWidth = measure(text.getData(), f).width;
    const double labelTextWidth = measure(layout.label, f).width;
    layout.tabWidth = std::min(w - 2.0 * radius, textWidth + labelTextWidth + 6.0 * f);
    layout.labelWidth = recipient ? 6.0 * f : 5.0 * f;
    layout.rest = layout.tabWidth - layout.labelWidth - f;
    if (layout.labelWidth > layout.tabWidth) {
        layout.labelWidth = 0.8 * layout.tabWidth;
    } else if (layout.rest < layout.labelWidth / 2.0) {
        layout.labelWidth = layout.tabWidth / 2.0;
        layout.rest = layout.labelWidth - f;
    }
    return layout;
}

void fillTriangle(QPainter *painter, double x, double y, double f, const QColor &color)
{
    QPainterPath triangle;
    triangle.moveTo(x, y);
    triangle.lineTo(x + f / 2.0, y);
    triangle.lineTo(x + f / 4.0, y + f / 2.0);
    triangle.closeSubpath();
    painter->fillPath(triangle, color);
}

} // namespace

// Colours ------------------------------------------------------------------------------------

QColor CDDDrawer::guideColor()
{
    return QColor::fromRgbF(145.0f / 255.0f, 200.0f / 255.0f, 215.0f / 255.0f, 1.0f);
}

QColor CDDDrawer::selectionColor()
{
    return QColor::fromRgbF(137.0f / 255.0f, 176.0f / 255.0f, 225.0f / 255.0f, 0.8f);
}

QColor CDDDrawer::knobColor()
{
    return QColor::fromRgbF(0.25f, 0.25f, 0.25f, 1.0f);
}

QColor CDDDrawer::controlDarkShadowColor()
{
    return QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
}

QColor CDDDrawer::handleGrey()
{
    return QColor::fromRgbF(0.75f, 0.75f, 0.83203125f, 1.0f);
}

QColor CDDDrawer::cropRed()
{
    return QColor::fromRgbF(1.0f, 0.0f, 0.0f, 1.0f);
}

// Guides ---------------------------------------------------------------------------------------

void CDDDrawer::DrawGuideLine(double x1, double y1, double x2, double y2) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    m_painter->save();
    CDDBezierPath path = line(QPointF(x1, y1), QPointF(x2, y2), 1.0 / s);
    path.setLineDash({6.0 / s, 4.0 / s}, 0.0);
    stroke(m_painter, path, guideColor());
    m_painter->restore();
}

void CDDDrawer::DrawGuidelineArea(double x, double y, double w, double h, bool recipient,
                                  bool showCaption, bool) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    m_painter->save();
    QString caption;
    double captionX = 0.0;
    if (recipient) {
        CDDBezierPath frame = PathRect(x, y, w, h);
        frame.setLineWidth(1.0 / s);
        frame.setLineDash({6.0 / s, 4.0 / s}, 0.0);
        stroke(m_painter, frame, guideColor());
        caption = Strings::cc(QStringLiteral("Recipient Address Area"));
        captionX = x + w - 93.0;
    } else {
        DrawGuideLine(x, y + h, x + w, y + h);
        DrawGuideLine(x + w, y + h, x + w, y);
        caption = Strings::cc(QStringLiteral("Sender Address Area"));
        captionX = x + w - 83.0;
    }
    if (showCaption) {
        const TextMetrics m = measure(caption, kCaptionFontSize);
        m_painter->fillPath(
            textOutline(caption, kCaptionFontSize, QPointF(captionX, y + h - 10.0 + m.ascent)),
            guideColor());
    }
    m_painter->restore();
}

// Selection frames -----------------------------------------------------------------------------

void CDDDrawer::DrawSelectionBox(double x, double y, double w, double h, double angle) const
{
    if (!m_painter) {
        return;
    }
    m_painter->save();
    rotateAbout(m_painter, x + w / 2.0, y + h / 2.0, angle);
    CDDBezierPath path = PathRect(x, y, w, h);
    path.setLineWidth(0.8 / mdScale);
    stroke(m_painter, path, knobColor());
    m_painter->restore();
}

void CDDDrawer::DrawSelectionBox2(double x, double y, double w, double h, double radius) const
{
    if (!m_painter) {
        return;
    }
    CDDBezierPath path = roundedBox(x, y, w, h, radius);
    m_painter->save();
    path.setLineWidth(1.5 / mdScale);
    stroke(m_painter, path, selectionColor());
    m_painter->restore();
}

void CDDDrawer::DrawSelectTextRect(double x, double y, double w, double h, double angle) const
{
    if (!m_painter) {
        return;
    }
    m_painter->save();
    CDDBezierPath path = PathRect(x, y, w, h);
    path.setLineWidth(1.5 / mdScale);
    rotateAbout(m_painter, x + w / 2.0, y + h / 2.0, angle);
    stroke(m_painter, path, selectionColor());
    m_painter->restore();
}

void CDDDrawer::DrawSelectionDropBox(double x, double y, double w, double h, double angle) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    m_painter->save();
    rotateAbout(m_painter, x + w / 2.0, y + h / 2.0, angle);
    SnapRect(&x, &y, &w, &h);
    // Our focus ring: a band three pixels wide just outside the rectangle.
    const double ring = 3.0 / s;
    CDDBezierPath path = PathRect(x - ring / 2.0, y - ring / 2.0, w + ring, h + ring);
    path.setLineWidth(ring);
    stroke(m_painter, path, focusRingColor());
    m_painter->restore();
}

// Handles -------------------------------------------------------------------------------------

void CDDDrawer::DrawColorDot(double x, double y, double w, double h, const CDDColor &color) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    m_painter->save();
    CDDBezierPath shadow = PathRect(x + 1.0 / s, y + 1.0 / s, w, h);
    shadow.setLineWidth(0.8 / s);
    m_painter->fillPath(shadow.qpath(), controlDarkShadowColor());
    stroke(m_painter, shadow, controlDarkShadowColor());
    CDDBezierPath dot = PathRect(x, y, w, h);
    dot.setLineWidth(0.8 / s);
    if (!color.isEmpty()) {
        m_painter->fillPath(dot.qpath(), color.getData());
    }
    stroke(m_painter, dot, knobColor());
    m_painter->restore();
}

void CDDDrawer::DrawDot(double x, double y, double w, double h) const
{
    DrawColorDot(x, y, w, h, CDDColor(handleGrey()));
}

void CDDDrawer::DrawCropDot(double x, double y, double w, double h) const
{
    DrawColorDot(x, y, w, h, CDDColor(cropRed()));
}

void CDDDrawer::DrawSpecialDot(double x, double y, double cx, double cy, double angle,
                               int type) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    m_painter->save();
    rotateAbout(m_painter, cx, cy, angle);
    const double m = 8.0 / s;
    const double gx = std::floor(s * x - 3.5) / s;
    const double gy = std::floor(s * y - 3.5) / s;
    const double lw = 0.8 / s;
    CDDBezierPath square = PathRect(gx, gy, m, m);
    square.setLineWidth(lw);
    m_painter->fillPath(square.qpath(), Qt::white);
    QColor color = knobColor();
    switch (type) {
    case 1:
        color = Qt::red;
        stroke(m_painter, line({gx + 1.5 / s, gy + m / 2.0}, {gx + m - 1.5 / s, gy + m / 2.0}, lw),
               color);
        stroke(m_painter, line({gx + m / 2.0, gy + 1.5 / s}, {gx + m / 2.0, gy + m - 1.5 / s}, lw),
               color);
        break;
    case 2:
        stroke(m_painter,
               line({gx + m / 2.0 - 1.0 / s, gy + 1.5 / s},
                    {gx + m / 2.0 - 1.0 / s, gy + m - 1.5 / s}, lw),
               color);
        stroke(m_painter, line({gx + m / 2.0, gy + 2.5 / s}, {gx + m / 2.0, gy + m - 2.5 / s}, lw),
               color);
        stroke(m_painter,
               line({gx + m / 2.0 - 1.0 / s, gy + m / 2.0}, {gx + m / 2.0 + 1.5 / s, gy + m / 2.0},
                    lw),
               color);
        break;
    case 3: {
        color = Qt::red;
        QPainterPath triangle;
        triangle.moveTo(gx + 1.0 / s, gy + 2.0 / s);
        triangle.lineTo(gx + 7.0 / s, gy + 2.0 / s);
        triangle.lineTo(gx + 4.0 / s, gy + 7.0 / s);
        triangle.closeSubpath();
        m_painter->fillPath(triangle, color);
        break;
    }
    default:
        break;
    }
    stroke(m_painter, square, color);
    m_painter->restore();
}

// Hint box and box label -------------------------------------------------------------------

void CDDDrawer::DrawHintBox(double x, double y, const QString &text) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    const double p = 3.0 / s;
    const double q = kHintPadding / s;
    const QStringList lines = text.split(QLatin1Char('\n'));
    double textWidth = 0.0;
    TextMetrics line;
    for (const QString &l : lines) {
        line = measure(l, kHintFontSize);
        textWidth = std::max(textWidth, line.width);
    }
    const double textHeight = line.height * lines.size();
    m_painter->save();
    CDDBezierPath box = PathRect(x, y, textWidth / s + 2.0 * q, textHeight / s + 2.0 * p);
    box.setLineWidth(1.0 / s);
    m_painter->fillPath(box.qpath(), QColor::fromRgbF(1.0f, 1.0f, 0.88f, 1.0f));
    stroke(m_painter, box, Qt::black);
    // The glyphs at 12 / s points keep their screen size at every zoom.
    for (int i = 0; i < lines.size(); ++i) {
        const double baseline = y + p + 0.5 / s + (line.ascent + i * line.height) / s;
        m_painter->fillPath(
            textOutline(lines.at(i), kHintFontSize / s, QPointF(x + q + 0.5 / s, baseline)),
            Qt::black);
    }
    m_painter->restore();
}

void CDDDrawer::DrawBoxLabel(double x, double y, double w, double, double radius, bool recipient,
                             const CDDString &text, double fontSize) const
{
    if (!m_painter) {
        return;
    }
    const BoxLabelLayout layout = boxLabelLayout(w, radius, recipient, text, fontSize);
    const double f = layout.f;
    const double r = radius;
    const double t = layout.tabWidth;
    const double top = y - 1.4 * f;

    m_painter->save();
    CDDBezierPath tab;
    tab.moveTo(QPointF(x, y + r));
    tab.appendArcFromPoint(QPointF(x, top), QPointF(x + r, top), r);
    tab.appendArcFromPoint(QPointF(x + t, top), QPointF(x + t, top + r), r);
    tab.lineTo(QPointF(x + t, y));
    tab.appendArcFromPoint(QPointF(x, y), QPointF(x, y + r), r);
    tab.closePath();
    tab.setLineWidth(1.0 / mdScale);
    m_painter->fillPath(tab.qpath(), tabFill());
    stroke(m_painter, tab, tabOutline());
    m_painter->restore();

    m_painter->save();
    const double ty = top + r / 4.0 - 1.0;
    const TextMetrics metrics = measure(QStringLiteral("W"), f);
    const QString label = elided(layout.label, f, layout.labelWidth - 2.0 * kBoxLabelPadding);
    const double labelX = x + r / 2.0 + 1.0 + kBoxLabelPadding;
    m_painter->fillPath(textOutline(label, f, QPointF(labelX, ty + metrics.ascent)),
                        labelTextGrey());
    const double laidOutLabel = measure(label, f).width + kBoxLabelPadding;
    const QColor marker = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.4f);
    fillTriangle(m_painter, x + r + laidOutLabel, top + f / 4.0, f, marker);
    if (layout.rest > 0.0) {
        fillTriangle(m_painter, x + t - r / 2.0 - f, top + f / 4.0, f, marker);
        const double container = layout.rest - r / 2.0 - 3.5;
        const QString shown = elided(text.getData(), f, container - 2.0 * kBoxLabelPadding);
        const double shownWidth = measure(shown, f).width;
        const double end = x + layout.labelWidth + layout.rest - r;
        m_painter->fillPath(
            textOutline(shown, f,
                        QPointF(end - shownWidth - kBoxLabelPadding, ty + metrics.ascent)),
            labelTextGrey());
    }
    m_painter->restore();
}

int CDDDrawer::regionIndexForBoxLabel(double px, double py, double x, double y, double w, double,
                                      double radius, bool recipient, const CDDString &text,
                                      double fontSize) const
{
    const BoxLabelLayout layout = boxLabelLayout(w, radius, recipient, text, fontSize);
    if (!(py > y - 1.4 * layout.f && py < y && px > x && px < x + layout.tabWidth)) {
        return -1;
    }
    return px < x + layout.labelWidth ? 0 : 1;
}

// Loading band ---------------------------------------------------------------------------------

QImage CDDDrawer::loadingImage()
{
    static std::once_flag once;
    static QImage image;
    std::call_once(once, [] {
        const QString text = Strings::cc(QStringLiteral("Loading")) + QChar(0x2026);
        const TextMetrics m = measure(text, kLoadingFontSize);
        const QSize size(std::max(1, static_cast<int>(std::ceil(m.width))),
                         std::max(1, static_cast<int>(std::ceil(m.height))));
        QImage made(size, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        QPainter painter(&made);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(textOutline(text, kLoadingFontSize, QPointF(0.0, m.ascent)), Qt::blue);
        painter.end();
        image = made;
    });
    return image;
}

QSizeF CDDDrawer::loadingImageSize()
{
    return QSizeF(loadingImage().size());
}

void CDDDrawer::DrawLoadingText(double x, double y, double w, double h) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    const double b = 20.0 / s;
    m_painter->fillRect(QRectF(x, y + h - b, w, b), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.5f));
    const QImage image = loadingImage();
    const double imageWidth = image.width() / s;
    if (!image.isNull() && imageWidth < w) {
        m_painter->save();
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter->setOpacity(1.0);
        m_painter->drawImage(QRectF(x + w / 2.0 - imageWidth / 2.0, y + h - b, imageWidth, b),
                             image, QRectF(image.rect()));
        m_painter->restore();
    }
}

// Marks no other code of the system calls --------------------------------------------------------

void CDDDrawer::DrawSelectionDropLine(double x1, double y1, double x2, double y2, double) const
{
    if (!m_painter) {
        return;
    }
    SnapRect(&x1, &y1, nullptr, nullptr);
    SnapRect(&x2, &y2, nullptr, nullptr);
    m_painter->save();
    stroke(m_painter, line({x1, y1}, {x2, y2}, 1.0 / mdScale), focusRingColor());
    m_painter->restore();
}

void CDDDrawer::DrawHighlightBox(double x, double y, double w, double h, double radius) const
{
    if (!m_painter) {
        return;
    }
    m_painter->fillPath(roundedBox(x, y, w, h, radius).qpath(), tabFill());
}

void CDDDrawer::DrawRedDownArrow(const QRectF &rect, double angle) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    const double side = 8.0 / s;
    const QPointF centre(rect.center().x(), rect.y() + rect.height());
    m_painter->save();
    rotateAbout(m_painter, rect.center().x(), rect.center().y(), angle);
    CDDBezierPath square = PathRect(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
    square.setLineWidth(0.8 / s);
    m_painter->fillPath(square.qpath(), Qt::white);
    stroke(m_painter, square, Qt::red);
    QPainterPath triangle;
    triangle.moveTo(centre.x() - 3.0 / s, centre.y() - 2.0 / s);
    triangle.lineTo(centre.x() + 3.0 / s, centre.y() - 2.0 / s);
    triangle.lineTo(centre.x(), centre.y() + 3.0 / s);
    triangle.closeSubpath();
    m_painter->fillPath(triangle, Qt::red);
    m_painter->restore();
}

void CDDDrawer::FrameTextRect(double x, double y, double w, double h) const
{
    if (!m_painter) {
        return;
    }
    CDDBezierPath path = PathRect(x - 1.0, y - 1.0, w + 2.0, h + 2.0);
    path.setLineWidth(1.0 / mdScale);
    stroke(m_painter, path, knobColor());
}

void CDDDrawer::DrawNamedRect(double x, double y, double w, double h) const
{
    if (!m_painter) {
        return;
    }
    CDDBezierPath path = PathRect(x, y, w, h);
    path.setLineWidth(1.0 / mdScale);
    stroke(m_painter, path, knobColor());
}

void CDDDrawer::DrawPlus(double x, double y, double w, double h) const
{
    if (!m_painter) {
        return;
    }
    const double s = mdScale;
    const QRectF box = peAdjusting(QRectF(x, y, w, h));
    CDDBezierPath frame = CDDBezierPath::rect(box);
    frame.setLineWidth(1.0 / s);
    m_painter->fillPath(frame.qpath(), Qt::white);
    stroke(m_painter, frame, Qt::black);
    const QPointF c = box.center();
    const double arm = std::min(box.width(), box.height()) / 2.0 - 2.0 / s;
    if (arm > 0.0) {
        stroke(m_painter, line({c.x() - arm, c.y()}, {c.x() + arm, c.y()}, 1.0 / s), Qt::black);
        stroke(m_painter, line({c.x(), c.y() - arm}, {c.x(), c.y() + arm}, 1.0 / s), Qt::black);
    }
}

} // namespace lw
