/*
 * Turns the calls a QPainter makes on its engine into a list of commands, and plays that list back
 * on another painter. DrawingRecorderEngine gathers state changes and writes them as one Snapshot
 * in front of the next drawing; take() then moves the list into a DrawingRecording. On replay a
 * Replayer visits the commands in order, putting each recorded transform and clip on top of what
 * the painter had at the start. Text travels as shaped glyphs with enough about its font engine to
 * find the same face again, and ReplayContext keeps the fonts in which the replaying side looks
 * for it.
 */
#include "DrawingRecorder.h"

#include "PaintStateTracker.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextCharFormat>

// Text is recorded as the shaped item the painter hands its engine, and replayed as one.
#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

namespace lw {

namespace {

// A change in any of these makes a snapshot carry the clip list and makes replay compare it with
// the clips already set.
constexpr QPaintEngine::DirtyFlags kClipFlags = QPaintEngine::DirtyClipPath |
                                                QPaintEngine::DirtyClipRegion |
                                                QPaintEngine::DirtyClipEnabled;

// The state is copied whole, but replay applies only the parts flagged in dirty; the rest already
// holds from earlier snapshots.
struct Snapshot {
    QPaintEngine::DirtyFlags dirty;
    PaintState state;
    bool clipEnabled = false;
    PaintClipList clips; // only when the clip changed
};

struct TextRun {
    QPointF at;
    // A font of its own (not shared with the recording thread's layouts): the replaying
    // thread resolves its engines in it.
    QFont font;
    int script = QChar::Script_Common;
    int which = -1; // the engine in the font's fallback list; -1 when not found
    // Glyph indexes mean something only within one face, so replayEngine() compares the face and
    // the pixel size before the glyphs are used.
    QFontEngine::FaceId face;
    qreal pixelSize = 0;
    // The glyph arrays in one block, laid out as QGlyphLayout lays out its own.
    std::unique_ptr<char[]> glyphData;
    int glyphCount = 0;
    QString chars;
    // One entry for each UTF-16 unit of chars, or empty when the item came without clusters.
    std::vector<unsigned short> logClusters;
    QTextItem::RenderFlags flags;
    bool justified = false;
    QFixed ascent;
    QFixed descent;
    QFixed width;
};

struct Rects {
    std::vector<QRectF> rects;
};
struct Lines {
    std::vector<QLineF> lines;
};
struct Ellipse {
    QRectF rect;
};
struct Path {
    QPainterPath path;
};
struct Points {
    std::vector<QPointF> points;
};
struct Polygon {
    std::vector<QPointF> points;
    QPaintEngine::PolygonDrawMode mode;
};
struct Pixmap {
    QRectF rect;
    QPixmap pixmap;
    QRectF source;
};
struct TiledPixmap {
    QRectF rect;
    QPixmap pixmap;
    QPointF offset;
};
struct Image {
    QRectF rect;
    QImage image;
    QRectF source;
    Qt::ImageConversionFlags flags;
};
// Another recording replayed here, in the painter's world transform at that point.
struct Nested {
    // Shared ownership keeps the inner recording alive for as long as the outer one refers to it.
    std::shared_ptr<const DrawingRecording> recording;
    QTransform transform;
};
// Drawing left to the replaying thread, with the painter's state at that point that the
// engine is not handed until something is drawn.
struct Deferred {
    std::shared_ptr<const DeferredDrawing> drawing;
    QTransform transform;
    qreal opacity = 1.0;
    QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
};

using Command = std::variant<Snapshot, Rects, Lines, Ellipse, Path, Points, Polygon, Pixmap,
                             TiledPixmap, Image, TextRun, Nested, Deferred>;

// Recorded fonts kept per recorder and per replaying thread.
constexpr size_t kKeptFonts = 32;

// A copy of `font` with a private of its own: engines resolved in it stay out of the original.
QFont privateCopy(const QFont &font)
{
    // Changing a property detaches the private (engines are not copied); the second call puts
    // the value back.
    QFont copy(font);
    const bool kerning = font.kerning();
    copy.setKerning(!kerning);
    copy.setKerning(kerning);
    return copy;
}

// Finds where `engine` sits among the engines `font` gives for a script: the script and the
// index in its fallback list.
bool locateEngine(const QFont &font, const QFontEngine *engine, const QString &chars,
                  int *script, int *which)
{
    QFontPrivate *d = QFontPrivate::get(font);
    const auto tryScript = [&](int s) {
        QFontEngine *e = d->engineForScript(s);
        if (!e) {
            return false;
        }
        if (e == engine) {
            *script = s;
            *which = 0;
            return true;
        }
        if (e->type() == QFontEngine::Multi) {
            const auto *multi = static_cast<const QFontEngineMulti *>(e);
            // Index 0 is the main engine and the fallbacks follow it, hence the <=. A fallback not
            // loaded yet is null here and cannot match, as the caller passes an engine that is not
            // null.
            for (int i = 0; i <= multi->fallbackFamilyCount(); ++i) {
                if (multi->engine(i) == engine) {
                    *script = s;
                    *which = i;
                    return true;
                }
            }
        }
        return false;
    };
    // The two common cases go first; only when both fail are the scripts of the text's own
    // characters tried. `tried` remembers just the last script, which is enough to skip the
    // repeats within a run of one script.
    if (tryScript(QChar::Script_Common) || tryScript(QChar::Script_Latin)) {
        return true;
    }
    int tried = -1;
    for (const QChar c : chars) {
        const int s = c.script();
        if (s != tried && s != QChar::Script_Common && s != QChar::Script_Latin) {
            tried = s;
            if (tryScript(s)) {
                return true;
            }
        }
    }
    return false;
}

// The replaying thread's engine for a recorded run drawn in `font` (the run's, or a copy of
// it); null when the face cannot be matched.
QFontEngine *replayEngine(const TextRun &run, const QFont &font)
{
    // The run's engine was not located when it was recorded, so there is no index to look up.
    if (run.which < 0) {
        return nullptr;
    }
    QFontEngine *engine = QFontPrivate::get(font)->engineForScript(run.script);
    if (engine && engine->type() == QFontEngine::Multi) {
        auto *multi = static_cast<QFontEngineMulti *>(engine);
        if (run.which > multi->fallbackFamilyCount()) {
            return nullptr;
        }
        // Fallbacks are loaded on demand, so the engine has to be loaded in this font before
        // engine() can return it. The index is checked against the list first, because the list
        // here may be shorter than the one recorded from.
        multi->ensureEngineAt(run.which);
        engine = multi->engine(run.which);
    } else if (run.which != 0) {
        // A single engine has no fallback list, so only index 0 can refer to it.
        return nullptr;
    }
    // The same index may lead to another face or size here. Returning null then makes the caller
    // lay the text out from its characters instead of drawing wrong glyphs.
    if (!engine || !(engine->faceId() == run.face) || engine->fontDef.pixelSize != run.pixelSize) {
        return nullptr;
    }
    return engine;
}

} // namespace

// The commands in drawing order. A Snapshot holds for the commands after it until a later one
// changes the same part of the state.
struct DrawingRecording::Data {
    std::vector<Command> commands;
};

PaintDeviceProfile PaintDeviceProfile::of(const QPaintDevice &device)
{
    PaintDeviceProfile profile;
    auto &m = profile.metrics;
    m[QPaintDevice::PdmWidth] = device.width();
    m[QPaintDevice::PdmHeight] = device.height();
    m[QPaintDevice::PdmWidthMM] = device.widthMM();
    m[QPaintDevice::PdmHeightMM] = device.heightMM();
    m[QPaintDevice::PdmNumColors] = device.colorCount();
    m[QPaintDevice::PdmDepth] = device.depth();
    m[QPaintDevice::PdmDpiX] = device.logicalDpiX();
    m[QPaintDevice::PdmDpiY] = device.logicalDpiY();
    m[QPaintDevice::PdmPhysicalDpiX] = device.physicalDpiX();
    m[QPaintDevice::PdmPhysicalDpiY] = device.physicalDpiY();
    // This metric is a whole number, so a ratio of 1.5 becomes 1. The scaled metric below keeps
    // the fraction: 1.5 * 65536 = 98304.
    m[QPaintDevice::PdmDevicePixelRatio] = int(device.devicePixelRatio());
    m[QPaintDevice::PdmDevicePixelRatioScaled] =
        int(std::lround(device.devicePixelRatio() * QPaintDevice::devicePixelRatioFScale()));
    profile.features = paintEngineFeatures(&device);
    return profile;
}

class DrawingRecorderEngine final : public QPaintEngine
{
public:
    explicit DrawingRecorderEngine(QPaintEngine::PaintEngineFeatures features)
        : QPaintEngine(features)
    {
    }

    bool begin(QPaintDevice *) override
    {
        // Data that has not been taken is kept, so a second painter on the same recorder appends
        // to what the first one drew.
        if (!m_data) {
            m_data = std::make_unique<DrawingRecording::Data>();
        }
        PaintState start;
        start.background = QBrush(Qt::white);
        if (const QPainter *p = painter()) {
            start = PaintState::of(*p);
        }
        m_tracker.reset(start);
        // The first drawing sets the whole state: replay starts from another painter's.
        m_dirty = AllDirty;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Changes only pile up here; add() writes them out when something is drawn, so state that no
    // drawing uses costs no command.
    void updateState(const QPaintEngineState &state) override { m_dirty |= m_tracker.update(state); }

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    // The arrays belong to the caller and last only for the call, so this and the other array
    // calls copy them.
    void drawRects(const QRectF *rects, int count) override
    {
        add(Rects{std::vector<QRectF>(rects, rects + count)});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        add(Lines{std::vector<QLineF>(lines, lines + count)});
    }
    void drawEllipse(const QRectF &rect) override { add(Ellipse{rect}); }
    void drawPath(const QPainterPath &path) override { add(Path{path}); }
    void drawPoints(const QPointF *points, int count) override
    {
        add(Points{std::vector<QPointF>(points, points + count)});
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        add(Polygon{std::vector<QPointF>(points, points + count), mode});
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        add(Pixmap{rect, pixmap, source});
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        add(TiledPixmap{rect, pixmap, offset});
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        add(Image{rect, image, source, flags});
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override;
    void addNested(std::shared_ptr<const DrawingRecording> recording, const QTransform &transform)
    {
        // The clip reaches an engine as soon as it is set: the snapshot in front holds it.
        add(Nested{std::move(recording), transform});
    }
    void addDeferred(Deferred &&deferred) { add(std::move(deferred)); }

    // Leaves m_data null: whatever is drawn afterwards is dropped by add() until begin() makes new
    // data. An engine that never began gives empty data, so a recording does not end up with a
    // null pointer.
    std::unique_ptr<DrawingRecording::Data> take()
    {
        std::unique_ptr<DrawingRecording::Data> data = std::move(m_data);
        return data ? std::move(data) : std::make_unique<DrawingRecording::Data>();
    }

private:
    // Every command goes through here, so that pending state lands in front of it. Three pen
    // changes followed by two drawRects() calls with no change between them give one Snapshot and
    // two Rects.
    template<typename T>
    void add(T &&command)
    {
        if (!m_data) {
            return;
        }
        if (m_dirty) {
            Snapshot snapshot{m_dirty, m_tracker.state, m_tracker.clipEnabled, {}};
            // Copying the list is spared when the clip is unchanged, since replay then leaves its
            // clips alone.
            if (m_dirty & kClipFlags) {
                snapshot.clips = m_tracker.clips;
            }
            m_data->commands.emplace_back(std::move(snapshot));
            m_dirty = {};
        }
        m_data->commands.emplace_back(std::forward<T>(command));
    }
    // A copy of `font` with a private of its own, made once per font.
    QFont ownCopy(const QFont &font);

    PaintStateTracker m_tracker;
    DirtyFlags m_dirty;
    std::unique_ptr<DrawingRecording::Data> m_data;
    std::vector<std::pair<QFont, QFont>> m_fonts; // the layout's font, its own copy
};

QFont DrawingRecorderEngine::ownCopy(const QFont &font)
{
    // The dpi is compared along with the font, because a size in points gives another pixel size
    // at another dpi.
    const int dpi = QFontPrivate::get(font)->dpi;
    for (const auto &[source, copy] : m_fonts) {
        if (source == font && QFontPrivate::get(source)->dpi == dpi) {
            return copy;
        }
    }
    QFont copy = privateCopy(font);
    // The oldest entry goes first. Runs already recorded in that font hold their own QFont, so
    // they are not affected.
    if (m_fonts.size() >= kKeptFonts) {
        m_fonts.erase(m_fonts.begin());
    }
    m_fonts.emplace_back(font, copy);
    // The result shares its private with the kept copy. Runs in one font therefore carry the same
    // private, and ReplayContext::fontFor() recognises them by it.
    return copy;
}

void DrawingRecorderEngine::drawTextItem(const QPointF &at, const QTextItem &item)
{
    // A painter hands its engine nothing but its own text items. Decorations are drawn by the
    // painter in front after this call; the replaying painter must not draw them again.
    const auto &ti = static_cast<const QTextItemInt &>(item);
    const int n = std::max(0, ti.glyphs.numGlyphs);
    TextRun run;
    run.at = at;
    run.glyphCount = n;
    if (n > 0) {
        // The layout built over the block only points into it, and each array is then copied to
        // its place. Moving the run leaves the block where it is; the unique_ptr also means that a
        // Command can be moved but not copied.
        run.glyphData = std::make_unique<char[]>(size_t(n) * QGlyphLayout::SpaceNeeded);
        QGlyphLayout copy(run.glyphData.get(), n);
        std::copy_n(ti.glyphs.offsets, n, copy.offsets);
        std::copy_n(ti.glyphs.glyphs, n, copy.glyphs);
        std::copy_n(ti.glyphs.advances, n, copy.advances);
        std::copy_n(ti.glyphs.justifications, n, copy.justifications);
        std::copy_n(ti.glyphs.attributes, n, copy.attributes);
    }
    if (ti.chars && ti.num_chars > 0) {
        run.chars = QString(ti.chars, ti.num_chars);
        if (ti.logClusters) {
            run.logClusters.assign(ti.logClusters, ti.logClusters + ti.num_chars);
        }
    }
    run.flags = ti.flags & ~QTextItem::RenderFlags(QTextItem::Underline | QTextItem::Overline |
                                                   QTextItem::StrikeOut);
    run.justified = ti.justified;
    run.ascent = ti.ascent;
    run.descent = ti.descent;
    run.width = ti.width;
    if (ti.f) {
        run.font = ownCopy(*ti.f);
        // The search compares engine pointers, so it is made in the layout's own font. If it
        // fails, `which` stays -1 and replay falls back to the characters.
        if (ti.fontEngine && locateEngine(*ti.f, ti.fontEngine, run.chars, &run.script, &run.which)) {
            run.face = ti.fontEngine->faceId();
            run.pixelSize = ti.fontEngine->fontDef.pixelSize;
        }
    }
    add(std::move(run));
}

namespace {

// Draws recorded commands on a painter whose transform and clip at the start are the base.
struct Replayer {
    QPainter *painter;
    ReplayContext *context;
    // Recorded transforms are multiplied on the left of this one and so apply first. With a
    // recorded shift of (10, 0) and a base that scales by 2, the point (1, 1) goes to (11, 1) and
    // then to (22, 2).
    QTransform base;
    bool baseClip;
    QPainterPath baseClipPath;
    PaintClipList applied; // the recorded clips set on top of the base

    // Intersecting can only narrow a clip, so clips are added in place only if those applied are
    // the start of the wanted list. With A, B applied and A, B, C wanted, just C is set; with A, C
    // wanted, the clip goes back to the base and both are set again. The painter is left in the
    // transform of the last clip set.
    void setClips(const Snapshot &s)
    {
        static const PaintClipList none;
        const PaintClipList &wanted = s.clipEnabled ? s.clips : none;
        size_t first = 0;
        bool extends = applied.size() <= wanted.size();
        for (size_t i = 0; extends && i < applied.size(); ++i) {
            extends = applied[i].sameAs(wanted[i]);
        }
        if (extends) {
            first = applied.size();
        } else {
            // baseClipPath was read in the coordinates of the base transform, so that transform
            // must be in force before the path is set again.
            painter->setWorldTransform(base);
            if (baseClip) {
                painter->setClipPath(baseClipPath, Qt::ReplaceClip);
            } else {
                painter->setClipping(false);
            }
        }
        for (size_t i = first; i < wanted.size(); ++i) {
            // setClipPath() reads the path in the current transform, so each clip needs the one it
            // was recorded under.
            painter->setWorldTransform(wanted[i].transform * base);
            // Only the first clip on a painter that had none may replace. With a base clip even
            // the first one intersects, which keeps the recording inside it.
            painter->setClipPath(wanted[i].path,
                                 (baseClip || i > 0) ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        applied = wanted;
    }

    void operator()(const Snapshot &s)
    {
        const QPaintEngine::DirtyFlags f = s.dirty;
        const PaintState &state = s.state;
        if (f & QPaintEngine::DirtyPen) {
            painter->setPen(state.pen);
        }
        if (f & QPaintEngine::DirtyBrush) {
            painter->setBrush(state.brush);
        }
        if (f & QPaintEngine::DirtyBrushOrigin) {
            painter->setBrushOrigin(state.brushOrigin);
        }
        if (f & QPaintEngine::DirtyBackground) {
            painter->setBackground(state.background);
        }
        if (f & QPaintEngine::DirtyHints) {
            // Hints missing from the recorded state are switched off first, as setting the others
            // would leave them on.
            painter->setRenderHints(painter->renderHints() & ~state.hints, false);
            painter->setRenderHints(state.hints, true);
        }
        if (f & QPaintEngine::DirtyCompositionMode) {
            painter->setCompositionMode(state.compositionMode);
        }
        if (f & QPaintEngine::DirtyOpacity) {
            painter->setOpacity(state.opacity);
        }
        if (f & kClipFlags) {
            setClips(s);
        }
        // Clip changes count here too, even if the transform was not flagged, because setClips()
        // moves the painter's transform. This must stay after it.
        if (f & (QPaintEngine::DirtyTransform | kClipFlags)) {
            painter->setWorldTransform(state.transform * base);
        }
    }
    void operator()(const Rects &c) { painter->drawRects(c.rects.data(), int(c.rects.size())); }
    void operator()(const Lines &c) { painter->drawLines(c.lines.data(), int(c.lines.size())); }
    void operator()(const Ellipse &c) { painter->drawEllipse(c.rect); }
    void operator()(const Path &c) { painter->drawPath(c.path); }
    void operator()(const Points &c)
    {
        painter->drawPoints(c.points.data(), int(c.points.size()));
    }
    void operator()(const Polygon &c)
    {
        const QPointF *points = c.points.data();
        const int count = int(c.points.size());
        // The fill rule is not part of the snapshot; it comes with the mode and has to be passed
        // on in the call.
        switch (c.mode) {
        case QPaintEngine::PolylineMode:
            painter->drawPolyline(points, count);
            break;
        case QPaintEngine::ConvexMode:
            painter->drawConvexPolygon(points, count);
            break;
        case QPaintEngine::WindingMode:
            painter->drawPolygon(points, count, Qt::WindingFill);
            break;
        case QPaintEngine::OddEvenMode:
            painter->drawPolygon(points, count, Qt::OddEvenFill);
            break;
        }
    }
    void operator()(const Pixmap &c) { painter->drawPixmap(c.rect, c.pixmap, c.source); }
    void operator()(const TiledPixmap &c) { painter->drawTiledPixmap(c.rect, c.pixmap, c.offset); }
    void operator()(const Image &c) { painter->drawImage(c.rect, c.image, c.source, c.flags); }
    void operator()(const Nested &nested)
    {
        const QTransform outer = painter->worldTransform();
        // The inner replay takes the painter's current transform as its base, so it must be set
        // before the call. That replay restores only what it changes itself, hence the reset to
        // `outer` afterwards.
        painter->setWorldTransform(nested.transform * base);
        nested.recording->replay(painter, context);
        painter->setWorldTransform(outer);
    }
    void operator()(const Deferred &deferred)
    {
        // Without a context there is nothing to hand the drawing, so it is left out and the
        // commands after it still play.
        if (!context) {
            return;
        }
        // The drawing may change the painter in ways the next snapshots do not mention, since they
        // carry only what changed while recording. Restoring brings back the state they build on.
        painter->save();
        painter->setWorldTransform(deferred.transform * base);
        painter->setOpacity(deferred.opacity);
        painter->setCompositionMode(deferred.compositionMode);
        deferred.drawing->draw(painter, *context);
        painter->restore();
    }
    void operator()(const TextRun &run)
    {
        // With a context, engines are resolved in its own copy of the font and reused for later
        // runs; without one, they are resolved in the run's font itself.
        QFont font = context ? context->fontFor(run.font) : run.font;
        QFontEngine *engine = replayEngine(run, font);
        if (!engine) {
            // Laid out again from the characters: the same text, possibly spaced differently.
            painter->setFont(font);
            painter->drawText(run.at, run.chars);
            return;
        }
        // The painter and the engines only read the glyphs.
        const QGlyphLayout glyphs = run.glyphCount > 0
                                        ? QGlyphLayout(run.glyphData.get(), run.glyphCount)
                                        : QGlyphLayout();
        // The character format is left out: it matters to text documents' links, which labels
        // do not draw.
        QTextItemInt item;
        // The item only points at the run's glyphs, characters and clusters and at the local font,
        // so it must not outlive this call.
        item.glyphs = glyphs;
        item.f = &font;
        item.chars = run.chars.constData();
        item.num_chars = int(run.chars.size());
        item.fontEngine = engine;
        item.flags = run.flags;
        item.justified = run.justified;
        item.ascent = run.ascent;
        item.descent = run.descent;
        item.width = run.width;
        item.logClusters = run.logClusters.empty() ? nullptr : run.logClusters.data();
        item.underlineStyle = QTextCharFormat::NoUnderline;
        painter->drawTextItem(run.at, item);
    }
};

} // namespace

DrawingRecording::DrawingRecording() : d(std::make_unique<Data>()) {}

DrawingRecording::~DrawingRecording() = default;

bool DrawingRecording::isEmpty() const
{
    return d->commands.empty();
}

void DrawingRecording::replay(QPainter *painter, ReplayContext *context) const
{
    if (!painter || !painter->isActive() || d->commands.empty()) {
        return;
    }
    // Onto a recorder: kept there whole instead of copied call by call.
    if (auto *recorder = dynamic_cast<DrawingRecorderEngine *>(painter->paintEngine())) {
        // A recording not held by a shared_ptr gives null here and is copied call by call below.
        // When it is nested, the context is not passed on: the context of the later replay
        // applies.
        if (std::shared_ptr<const DrawingRecording> self = weak_from_this().lock()) {
            recorder->addNested(std::move(self), painter->worldTransform());
            return;
        }
    }
    painter->save();
    // The clip and transform are read before the first command changes them; together they are the
    // base that setClips() returns to.
    const bool clipped = painter->hasClipping();
    Replayer replayer{painter, context, painter->worldTransform(), clipped,
                      clipped ? painter->clipPath() : QPainterPath(), {}};
    for (const Command &command : d->commands) {
        // The visitor is passed as an lvalue, so the list of applied clips carries over from one
        // snapshot to the next.
        std::visit(replayer, command);
    }
    painter->restore();
}

struct ReplayContext::Entry {
    QFont recorded; // kept, so that no other font takes its private's address
    QFont own;
};

ReplayContext::ReplayContext() = default;

ReplayContext::~ReplayContext()
{
    deferred.reset(); // before the fonts its drawings may have used
}

QFont ReplayContext::fontFor(const QFont &recorded)
{
    // Fonts are matched by the address of their private, which copies of a QFont share. That is
    // cheaper than comparing fonts and finds the runs the recorder gave the same copy.
    const QFontPrivate *key = QFontPrivate::get(recorded);
    for (const Entry &entry : m_fonts) {
        if (QFontPrivate::get(entry.recorded) == key) {
            return entry.own;
        }
    }
    // The oldest entry makes room. If its font comes up again it gets a new copy, whose engines
    // have to be resolved again.
    if (m_fonts.size() >= kKeptFonts) {
        m_fonts.erase(m_fonts.begin());
    }
    m_fonts.push_back({recorded, privateCopy(recorded)});
    return m_fonts.back().own;
}

// The engine claims the features of the profiled device, so the painter in front emulates what it
// would emulate there and the recorded calls suit that device.
DrawingRecorder::DrawingRecorder(const PaintDeviceProfile &profile)
    : m_profile(profile), m_engine(std::make_unique<DrawingRecorderEngine>(profile.features))
{
}

DrawingRecorder::~DrawingRecorder() = default;

QPaintEngine *DrawingRecorder::paintEngine() const
{
    return m_engine.get();
}

std::shared_ptr<const DrawingRecording> DrawingRecorder::take()
{
    // Made as a shared_ptr from the start, so that weak_from_this() in replay() can find it and
    // nest the recording whole.
    auto recording = std::make_shared<DrawingRecording>();
    recording->d = m_engine->take();
    return recording;
}

// Returns false, with nothing kept, when the painter is inactive or not drawing on a recorder, or
// when there is no drawing; the caller can then draw directly.
bool DrawingRecorder::defer(QPainter *painter, std::shared_ptr<const DeferredDrawing> drawing)
{
    auto *recorder =
        painter && painter->isActive() ? dynamic_cast<DrawingRecorderEngine *>(painter->paintEngine())
                                       : nullptr;
    if (!recorder || !drawing) {
        return false;
    }
    // Transform, opacity and composition mode are read from the painter now, since the replayed
    // drawing is to appear as if made at this point.
    recorder->addDeferred(Deferred{std::move(drawing), painter->worldTransform(), painter->opacity(),
                                   painter->compositionMode()});
    return true;
}

int DrawingRecorder::metric(PaintDeviceMetric metric) const
{
    // Layout made for this device sees the profile's sizes and resolutions. A metric outside the
    // table goes to the base class.
    if (metric >= 0 && size_t(metric) < m_profile.metrics.size()) {
        return m_profile.metrics[size_t(metric)];
    }
    return QPaintDevice::metric(metric);
}

} // namespace lw
