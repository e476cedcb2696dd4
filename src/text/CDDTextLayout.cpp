// CDDText: measuring, justification, paragraphs and drawing.
#include "CDDText.h"

#include "CCFieldEditor.h"
#include "CCLayoutManager.h"
#include "CDDBezierPath.h"
#include "CDDDrawer.h"
#include "CDDPen.h"
#include "GlyphOutlinePainter.h"
#include "TextContainer.h"
#include "TextFormats.h"
#include "TextStorage.h"

#include <QPainter>
#include <QtMath>

#include <cfloat>
#include <cmath>

namespace lw {

namespace {

using RangeTextLayout = CDDText::Range;

constexpr double kMinContentWidth = 3.0;
constexpr double kJustifyTolerance = 0.1; // points

QSizeF hugeSize()
{
    return QSizeF(TextContainer::kHugeSide, TextContainer::kHugeSide);
}

} // namespace

// Gives a container the unbounded size for a measurement and puts its size back afterwards.
class CDDText::HugeContainer
{
public:
    explicit HugeContainer(TextContainer &container, bool enlarge = true)
        : m_container(container), m_saved(container.size())
    {
        if (enlarge) {
            m_container.setSize(hugeSize());
        }
    }
    ~HugeContainer() { m_container.setSize(m_saved); }
    HugeContainer(const HugeContainer &) = delete;
    HugeContainer &operator=(const HugeContainer &) = delete;

private:
    TextContainer &m_container;
    QSizeF m_saved;
};

// Measuring --------------------------------------------------------------------------------------

double CDDText::getContSizeX() const
{
    HugeContainer huge(*mMainContainer);
    return measuredWidth();
}

double CDDText::getContSizeY() const
{
    if (!mContents->isEmpty()) {
        HugeContainer huge(*mMainContainer);
        return measuredHeight();
    }
    return measuredHeight();
}

QSizeF CDDText::getContSize() const
{
    // One enlargement for both: every change of the container's size means a new layout.
    HugeContainer huge(*mMainContainer);
    return QSizeF(measuredWidth(), measuredHeight());
}

double CDDText::measuredWidth() const
{
    double width = kMinContentWidth;
    const qsizetype n = mContents->length();
    for (qsizetype glyph = 0; glyph < n;) {
        RangeTextLayout range;
        const QRectF used = mLayoutManager->lineFragmentUsedRectForGlyphAtIndex(glyph, &range);
        width = std::max(width, used.width());
        if (range.end() <= glyph) {
            break;
        }
        glyph = range.end();
    }
    return width + 1.0;
}

double CDDText::measuredHeight() const
{
    if (!mContents->isEmpty()) {
        return mLayoutManager
            ->boundingRectForGlyphRange({0, mContents->length()}, mMainContainer.get())
            .height();
    }
    HugeContainer huge(*mSpacingTextContainer);
    return mSpacingLayoutManager
        ->boundingRectForGlyphRange({0, mDefText->length()}, mSpacingTextContainer.get())
        .height();
}

double CDDText::GetBaseLineOffset() const
{
    if (!mContents->isEmpty()) {
        const bool allHere =
            mLayoutManager->glyphRangeForTextContainer(mMainContainer.get()).end() >=
            mContents->length();
        HugeContainer huge(*mMainContainer, !allHere);
        // The first fragment's top and baseline; the glyph's x is not needed.
        const CCLayoutManager::LineFragment *first = mLayoutManager->lineFragmentForGlyphAtIndex(0);
        return first ? first->rect.y() + first->baseline : 0.0;
    }
    const QFont font = GetFont(nullptr).value_or(TextFormats::defaultFont());
    return TextFormats::defaultLineHeight(font) + TextFormats::descender(font);
}

double CDDText::minSizeY() const
{
    return TextFormats::defaultLineHeight(TextFormats::fontOf(GetFontAttr(nullptr)));
}

double CDDText::getDefXSpacing() const
{
    return mSpacingLayoutManager->lineFragmentUsedRectForGlyphAtIndex(0).width() -
           2.0 * mMainContainer->lineFragmentPadding();
}

void CDDText::fitContainerToFrame(double width, double height) const
{
    mMainContainer->setSize(QSizeF(width - 2.0 * _inset, height - 2.0 * _inset));
}

double CDDText::getContOffsetX() const
{
    return mMainContainer->lineFragmentPadding();
}

double CDDText::getSpaceXSpacing(const QString &string) const
{
    return TextFormats::stringWidth(string, GetFont(nullptr).value_or(TextFormats::defaultFont()));
}

double CDDText::getLineOffsetX() const
{
    if (mContents->isEmpty()) {
        return 0.0;
    }
    return mLayoutManager->locationForGlyphAtIndex(0).x();
}

double CDDText::getCharacterSpacingForJustifyAligment(double width) const
{
    const qsizetype n = mContents->length();
    if (n > 0) {
        mContents->beginEditing();
        mContents->removeAttribute({0, n}, TextAttribute::Kern);
        mContents->endEditing();
    }
    if (n < 2) {
        return 0.0;
    }
    const double w0 = getContSizeX();
    const double divisor = n == 2 ? 2.0 : double(n - 1);
    double kern = 0.0;
    // Each step closes the gap in proportion; the cap only guards against a layout that
    // stops answering to the kern.
    constexpr int kMaxSteps = 64;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double w = getContSizeX();
        if (std::abs(width - w) <= kJustifyTolerance) {
            break;
        }
        bool ok = false;
        const double k0 = mContents->attribute(TextAttribute::Kern, 0).toDouble(&ok);
        kern = (ok ? k0 : 0.0) + (width - w) / divisor;
        if (kern < 0.0 || !std::isfinite(kern)) {
            kern = 0.0;
            break;
        }
        mContents->beginEditing();
        mContents->addAttribute({0, n - 1}, TextAttribute::Kern, kern);
        mContents->endEditing();
        if (getContSizeX() == w0) {
            break;
        }
    }
    return kern;
}

// Paragraphs ----------------------------------------------------------------------------------

QList<RangeTextLayout> CDDText::paragraphsRangeForRange(RangeTextLayout range) const
{
    const RangeTextLayout asked{range.location, std::max<qsizetype>(range.length, 1)};
    QList<RangeTextLayout> kept;
    RangeTextLayout lastTaken{0, 0};
    for (const TextStorage::Paragraph &p : TextStorage::paragraphs(mContents->string())) {
        lastTaken = p.range();
        if (lastTaken.location < asked.end() && asked.location < lastTaken.end()) {
            kept.append(lastTaken);
        }
    }
    if (kept.isEmpty()) {
        kept.append(lastTaken);
    }
    return kept;
}

QList<RangeTextLayout> CDDText::paragraphsRangeForSelection() const
{
    return paragraphsRangeForRange(getEditorSelectedRange());
}

QList<AttributedString> CDDText::paragraphsForRange(RangeTextLayout range) const
{
    QList<AttributedString> out;
    for (const RangeTextLayout &paragraph : paragraphsRangeForRange(range)) {
        out.append(mContents->attributedString().mid(paragraph));
    }
    return out;
}

// Drawing --------------------------------------------------------------------------------------

void CDDText::draw(double x, double y, double width, double height, bool, bool fillBackground,
                   const CDDColor *backColor, textAlignment, bool, const CDDDrawer *drawer,
                   double angle, CDDShadow *, const CDDColor *outlineColor, const CDDPen *pen,
                   bool glyphOutline, bool drawStored, bool clip) const
{
    QPainter *painter = drawer ? drawer->painter() : nullptr;
    if (!painter) {
        return;
    }
    const bool editing = editingNow() && !drawStored;
    const QPointF centre(x + width / 2.0, y + height / 2.0);
    const auto rotate = [&painter, &centre](double radians) {
        painter->translate(centre);
        painter->rotate(qRadiansToDegrees(radians));
        painter->translate(-centre);
    };

    // Background and frame outline.
    if ((fillBackground && backColor) || outlineColor) {
        const QRectF rect = editing ? QRectF(_editorFrame.x(), _editorFrame.y(), width, height)
                                    : QRectF(x, y, width, height);
        painter->save();
        if (angle != 0.0 && !editing) {
            rotate(angle);
        }
        if (fillBackground && backColor && !backColor->isEmpty()) {
            painter->fillRect(rect, backColor->getData());
        }
        if (outlineColor && pen && !outlineColor->isEmpty()) {
            CDDBezierPath path = CDDBezierPath::rect(rect);
            path.applyPen(*pen);
            painter->strokePath(path.qpath(), path.qpen(outlineColor->getData()));
        }
        painter->restore();
    }

    if (editing) {
        // The editor draws the characters; the text keeps its frame in step and outlines it.
        const QRectF frame(x, y, width, height);
        CCFieldEditor *editor = sharedEditor();
        if (_editorFrame != frame) {
            QRectF next = frame;
            if (angle != 0.0) {
                next = QRectF(editor->frame().topLeft(), frame.size());
            }
            _editorFrame = next;
            editor->setFrame(next);
        }
        painter->save();
        QPen outline(CDDDrawer::knobColor());
        outline.setWidthF(1.0 / (drawer->mdScale > 0.0 ? drawer->mdScale : 1.0));
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(editor->frame());
        painter->restore();
        return;
    }
    if (mContents->isEmpty()) {
        return;
    }

    const QRectF inner(x + _inset, y + _inset, width - 2.0 * _inset, height - 2.0 * _inset);
    const bool outlined = glyphOutline || drawer->mbGlyphOutlines;
    // An upright, unclipped text changes no painter state but the pen the text lines set and
    // put back; a print run draws thousands of them, so it saves no state then.
    const bool keepsState = angle == 0.0 && !clip && !outlined;
    const QPen givenPen = keepsState ? painter->pen() : QPen();
    if (!keepsState) {
        painter->save();
    }
    // The frame turns first, so that the clip turns with the text it cuts.
    if (angle != 0.0) {
        rotate(angle);
    }
    fitContainerToFrame(width, height);
    QPointF origin = inner.topLeft();
    if (clip) {
        const RangeTextLayout shown = mLayoutManager->glyphRangeForTextContainer(mMainContainer.get());
        if (shown.end() < mContents->length()) {
            // Lay out the first hidden line too, so that it shows cut at the frame's edge.
            mMainContainer->setSize(QSizeF(inner.width(), FLT_MAX));
            RangeTextLayout hidden;
            mLayoutManager->lineFragmentRectForGlyphAtIndex(shown.end(), &hidden);
            const qsizetype end = std::max(shown.end(), hidden.end());
            const QRectF bounds = mLayoutManager->boundingRectForGlyphRange(
                {shown.location, end - shown.location}, mMainContainer.get());
            mMainContainer->setSize(QSizeF(inner.width(), bounds.height()));
        }
        const QRectF snapped = drawer->peAdjusting(inner);
        painter->setClipRect(snapped, Qt::IntersectClip);
        origin = snapped.topLeft();
    }
    const RangeTextLayout glyphs = mLayoutManager->glyphRangeForTextContainer(mMainContainer.get());
    if (glyphs.length > 0) {
        const GlyphOutlinePainter outlines(painter, outlined);
        mLayoutManager->drawGlyphsForGlyphRange(glyphs, origin, outlines.painter());
    }
    if (!keepsState) {
        painter->restore();
    } else if (painter->pen() != givenPen) {
        painter->setPen(givenPen);
    }
}

} // namespace lw
