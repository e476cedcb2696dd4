#include "SearchablePdfText.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qpainter_p.h>
#include <QtGui/private/qpdf_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lw {

namespace {

// The page being written of a Qt PDF engine. The engine's private part is reached the way its
// subclasses reach it; the page's device is a private member of the byte stream it derives from,
// named through an explicit instantiation (which may name private members).
struct EngineAccess : QPaintEngine {
    static QPaintEnginePrivate *privateOf(QPaintEngine *engine)
    {
        return (engine->*(&EngineAccess::d_ptr)).data();
    }
    static QPaintEngineState *stateOf(const QPaintEngine *engine)
    {
        return engine->*(&EngineAccess::state);
    }
};

template <typename Tag, typename Tag::type Member>
struct Expose {
    friend typename Tag::type exposed(Tag) { return Member; }
};
struct ByteStreamDevice {
    using type = QIODevice *QPdf::ByteStream::*;
    friend type exposed(ByteStreamDevice);
};
template struct Expose<ByteStreamDevice, &QPdf::ByteStream::dev>;

QPdfEnginePrivate *pdfPrivate(QPaintEngine *engine)
{
    return static_cast<QPdfEnginePrivate *>(EngineAccess::privateOf(engine));
}

QIODevice *pageDevice(QPdfEnginePrivate *d)
{
    if (!d || !d->currentPage) {
        return nullptr;
    }
    QPdf::ByteStream *page = d->currentPage;
    QIODevice *device = page->*exposed(ByteStreamDevice());
    if (!device || !device->isWritable()) {
        return nullptr;
    }
    // As the stream itself does before it appends.
    if (device->pos() != device->size()) {
        device->seek(device->size());
    }
    return device;
}

// A number as PDF writes it: fixed point, no exponent.
void appendNumber(QByteArray &out, double value)
{
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    QByteArray number = QByteArray::number(value, 'f', 9);
    if (number.contains('.')) {
        while (number.endsWith('0')) {
            number.chop(1);
        }
        if (number.endsWith('.')) {
            number.chop(1);
        }
    }
    out.append(number).append(' ');
}

// "q <matrix> cm": the transform the engine sets for a text item.
QByteArray transformStart(const QTransform &m)
{
    QByteArray out("q\n");
    for (const double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()}) {
        appendNumber(out, v);
    }
    out.append("cm\n");
    return out;
}

// "/Span <</ActualText <FEFF…>>> BDC": the characters in UTF-16BE, as a text string.
QByteArray spanStart(const QChar *chars, int count)
{
    QByteArray span("/Span <</ActualText <FEFF");
    span.reserve(span.size() + 4 * count + 8);
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        const ushort u = chars[i].unicode();
        span.append(hex[(u >> 12) & 0xF]).append(hex[(u >> 8) & 0xF]);
        span.append(hex[(u >> 4) & 0xF]).append(hex[u & 0xF]);
    }
    span.append(">>> BDC\n");
    return span;
}

// A glyph cluster: characters [firstChar, endChar) drawn by glyphs [firstGlyph, endGlyph).
struct Cluster {
    int firstChar;
    int endChar;
    int firstGlyph;
    int endGlyph;
    bool marked; // needs its characters told
};

// Whether the font's character map names the cluster's glyphs exactly, as Qt's PDF engine
// tells readers: one character of the Basic Multilingual Plane drawn by the glyph the map
// gives it. Soft hyphens and invisible glyphs are left as they are.
bool namedByCharacterMap(const QTextItemInt &item, const Cluster &c)
{
    if (c.endChar - c.firstChar != 1 || c.endGlyph - c.firstGlyph != 1) {
        return false;
    }
    const QChar ch = item.chars[c.firstChar];
    if (ch.isSurrogate()) {
        return false;
    }
    if (ch.unicode() == 0x00AD || item.glyphs.attributes[c.firstGlyph].dontPrint) {
        return true;
    }
    return item.fontEngine->glyphIndex(ch.unicode()) == item.glyphs.glyphs[c.firstGlyph];
}

// Calls `visit(cluster)` for each cluster of the item in order, until it answers false; false
// when the item's clusters cannot be told apart (or a visit stopped).
template <typename Visit>
bool forEachCluster(const QTextItemInt &item, Visit &&visit)
{
    const int glyphCount = item.glyphs.numGlyphs;
    if (!item.chars || !item.logClusters || item.num_chars <= 0 || glyphCount <= 0) {
        return false;
    }
    // An item split off a longer one keeps the cluster numbers of the whole.
    const int base = item.logClusters[0];
    int first = 0;
    while (first < item.num_chars) {
        const int glyph = int(item.logClusters[first]) - base;
        int end = first + 1;
        while (end < item.num_chars && item.logClusters[end] == item.logClusters[first]) {
            ++end;
        }
        const int endGlyph = end < item.num_chars ? int(item.logClusters[end]) - base : glyphCount;
        if (glyph < 0 || endGlyph <= glyph || endGlyph > glyphCount) {
            return false;
        }
        if (!visit(Cluster{first, end, glyph, endGlyph, false})) {
            return false;
        }
        first = end;
    }
    return true;
}

// Whether some cluster needs its characters told; most text of a print run has none, and is
// judged without keeping anything.
bool anyMarked(const QTextItemInt &item)
{
    bool marked = false;
    forEachCluster(item, [&](const Cluster &c) {
        marked = !namedByCharacterMap(item, c);
        return !marked;
    });
    return marked;
}

// The clusters of an item, or none when they cannot be told apart.
std::vector<Cluster> clustersOf(const QTextItemInt &item)
{
    std::vector<Cluster> clusters;
    const bool whole = forEachCluster(item, [&](Cluster c) {
        c.marked = !namedByCharacterMap(item, c);
        clusters.push_back(c);
        return true;
    });
    return whole ? clusters : std::vector<Cluster>();
}

QFixed advanceOf(const QGlyphLayout &glyphs, int from, int to)
{
    QFixed width;
    for (int i = from; i < to; ++i) {
        width += glyphs.effectiveAdvance(i);
    }
    return width;
}

// A colour glyph drawn as a picture over its place: Qt's PDF engine embeds the font, whose
// bitmaps no reader draws.
void drawColourPicture(QPainter &painter, const QPointF &at, const QTextItemInt &piece)
{
    const QRectF box(at.x(), at.y() - piece.ascent.toReal(), piece.width.toReal(),
                     (piece.ascent + piece.descent).toReal());
    if (!(box.width() > 0.0) || !(box.height() > 0.0)) {
        return;
    }
    const QTransform device = painter.combinedTransform();
    const double deviceScale = std::sqrt(std::abs(device.determinant()));
    // Sharp at the output's own resolution, but never a picture larger than a big glyph needs.
    constexpr double kMostPixels = 256.0;
    const double scale =
        std::clamp(deviceScale, 1.0, kMostPixels / std::max(box.width(), box.height()));
    const QSize pixels(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        return;
    }
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(scale, scale);
        p.translate(-box.topLeft());
        p.setPen(painter.pen());
        p.drawTextItem(at, piece);
    }
    painter.drawImage(box, picture);
}

// Pushes the painter's pending state to its engine, so that what the engine writes for it
// comes before the span and not inside it. Only for states the PDF engine draws without the
// painter's help (no emulated brushes or composition).
bool flushState(QPainter &painter, QPaintEngine *engine)
{
    QPaintEngineState *state = EngineAccess::stateOf(engine);
    if (!state || !state->state()) {
        return true;
    }
    const Qt::BrushStyle pen = painter.pen().brush().style();
    if (pen > Qt::SolidPattern || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.combinedTransform().type() >= QTransform::TxProject) {
        return false;
    }
    engine->syncState();
    // As the painter does when it hands its state on: a later restore must know what changed.
    if (painter.isActive() && state == static_cast<QPaintEngineState *>(
                                            QPainterPrivate::get(&painter)->state.get())) {
        static_cast<QPainterState *>(state)->changeFlags |= state->state();
    }
    engine->clearDirty(QPaintEngine::AllDirty);
    return true;
}

// One marked piece written as the engine writes a text item, with the span inside its graphics
// state: readers place a span's characters with the transform and font in force where the span
// ends. The painter's state is already the engine's.
void drawMarked(QPaintEngine *engine, const QPointF &at, const QTextItemInt &piece)
{
    QPdfEnginePrivate *d = pdfPrivate(engine);
    QIODevice *page = pageDevice(d);
    if (!page) {
        engine->drawTextItem(at, piece);
        return;
    }
    if (!d->hasPen || (d->clipEnabled && d->allClipped)) {
        return;
    }
    page->write(d->needsTransform ? transformStart(d->stroker.matrix) : QByteArray("q\n"));
    // Glyphs are filled with the pen's brush.
    const bool hadPen = d->hasPen;
    const QBrush brush = d->brush;
    d->hasPen = false;
    d->brush = d->pen.brush();
    static_cast<QPdfEngine *>(engine)->setBrush();
    if ((page = pageDevice(d))) {
        page->write(spanStart(piece.chars, piece.num_chars));
    }
    d->drawTextItem(at, piece);
    d->hasPen = hadPen;
    d->brush = brush;
    if ((page = pageDevice(d))) {
        page->write("EMC\nQ\n");
    }
}

} // namespace

void SearchablePdfText::drawTextItem(QPainter &painter, const QPointF &at, const QTextItem &textItem)
{
    QPaintEngine *engine = painter.paintEngine();
    // A painter hands its engine nothing but its own text items (Qt's engines make the same cast).
    const auto &item = static_cast<const QTextItemInt &>(textItem);
    if (!engine || engine->type() != QPaintEngine::Pdf || !item.fontEngine ||
        item.fontEngine->type() == QFontEngine::Multi) {
        painter.drawTextItem(at, textItem);
        return;
    }
    if (!anyMarked(item) || !flushState(painter, engine)) {
        painter.drawTextItem(at, textItem);
        return;
    }
    const std::vector<Cluster> clusters = clustersOf(item);
    if (clusters.empty()) {
        painter.drawTextItem(at, textItem);
        return;
    }
    const bool rightToLeft = item.flags & QTextItem::RightToLeft;
    const bool colour = item.fontEngine->glyphFormat == QFontEngine::Format_ARGB;
    const QGlyphLayout &glyphs = item.glyphs;
    const QFixed total = advanceOf(glyphs, 0, glyphs.numGlyphs);
    // Pieces in the item's order: runs of unmarked clusters whole, marked clusters one by one.
    size_t i = 0;
    while (i < clusters.size()) {
        size_t end = i + 1;
        if (!clusters[i].marked) {
            while (end < clusters.size() && !clusters[end].marked) {
                ++end;
            }
        }
        const Cluster &first = clusters[i];
        const Cluster &last = clusters[end - 1];
        QTextItemInt piece(item);
        piece.glyphs = glyphs.mid(first.firstGlyph, last.endGlyph - first.firstGlyph);
        piece.chars = item.chars + first.firstChar;
        piece.num_chars = last.endChar - first.firstChar;
        piece.logClusters = item.logClusters + first.firstChar;
        piece.width = advanceOf(glyphs, first.firstGlyph, last.endGlyph);
        // The engine lays a right-to-left item out from its right end.
        const QFixed before = rightToLeft ? total - advanceOf(glyphs, 0, last.endGlyph)
                                          : advanceOf(glyphs, 0, first.firstGlyph);
        const QPointF pieceAt(at.x() + before.toReal(), at.y());
        if (!first.marked) {
            painter.drawTextItem(pieceAt, piece);
        } else {
            drawMarked(engine, pieceAt, piece);
            if (colour) {
                drawColourPicture(painter, pieceAt, piece);
            }
        }
        i = end;
    }
}

} // namespace lw
