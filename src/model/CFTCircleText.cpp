/*
 * Lays text around an ellipse in its frame and bases selection on the letters. Draw passes
 * m_glyphLocations to the text to be filled, and PickMe and isIntersectRect later test those
 * records, falling back to the frame while the list is empty. The direction lives in an alignment
 * bit, the start angle and the inverted flag, which SetRightTextDirection sets together. MoveDot
 * builds on the base resize, doubles its change, then puts the centre back.
 */
#include "CFTCircleText.h"

#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "FTHelpers.h"
#include "Strings.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

constexpr float kHalfPi = 1.5707964f;
// The low bits that hold the paragraph alignment.
constexpr int kParagraphAlignmentMask = 0x0F;

bool strictlyInside(double x, double y, const QRectF &r)
{
    return x > r.left() && x < r.right() && y > r.top() && y < r.bottom();
}

} // namespace

CFTCircleText::CFTCircleText(const CFTComponent *style) : CFTText(style, true)
{
    // In a constructor this virtual call runs this class's version, even while a subclass is being
    // built.
    SetRightTextDirection(true);
}

CFTCircleText::CFTCircleText(double x, double y, double width, double height,
                             const CFTComponent *style)
    : CFTText(x, y, width, height, style, true)
{
    SetRightTextDirection(true);
}

CFTCircleText::CFTCircleText(double x, double y, const CFTComponent *style)
    : CFTText(x, y, style, true)
{
    SetRightTextDirection(true);
    SetString(CDDString(Strings::cc(QStringLiteral("Sample Circular Text"))));
}

// Own operations
// -----------------------------------------------------------------------------------

void CFTCircleText::SetRightTextDirection(bool right)
{
    // Masking drops the previous direction bit before the new one is set: paragraph value 2 gives
    // 66 for right and 34 for left. With both bits present GetRightTextDirection would answer
    // right.
    const int paragraph = int(GetAlignment()) & kParagraphAlignmentMask;
    m_textRotationAngle = right ? kHalfPi : -kHalfPi;
    m_inverted = !right;
    SetAlignment(
        static_cast<textAlignment>(paragraph | (right ? kRightDirection : kLeftDirection)));
}

bool CFTCircleText::GetRightTextDirection() const
{
    // Reads the alignment alone, while drawing also uses m_inverted and the start angle, so a
    // change of direction has to go through SetRightTextDirection to keep the three in step.
    return (int(GetAlignment()) & kRightDirection) != 0;
}

void CFTCircleText::SetFormatString(const CDDString &format)
{
    m_formatString = format;
}

void CFTCircleText::SetDelimeterString(const CDDString &delimiter)
{
    m_delimiterString = delimiter;
}

void CFTCircleText::copyAttributesToString(AttributedString *target) const
{
    m_text.copyAttributesToString(target);
}

// Text-object overrides ------------------------------------------------------------------------

int CFTCircleText::getClassID() const
{
    return kClassIDCircleText;
}

bool CFTCircleText::canStrok() const
{
    return false;
}

void CFTCircleText::ExpandByText() const {}

std::optional<AttributedString> CFTCircleText::GetAttributedString() const
{
    return m_text.getAttributedString();
}

void CFTCircleText::SetAttributedString(const AttributedString &text)
{
    m_text.setAttributedString(text);
    setNeedAutoExpand(true);
}

QString CFTCircleText::GetTextData() const
{
    return m_text.getString().getData();
}

void CFTCircleText::SetObjectData(const QVariant &data)
{
    // Takes exactly an AttributedString or a QString; other types leave the text as it is. A plain
    // string is set with attributes read from the present text.
    if (data.canConvert<AttributedString>() &&
        data.metaType() == QMetaType::fromType<AttributedString>()) {
        SetAttributedString(data.value<AttributedString>());
    } else if (data.metaType() == QMetaType::fromType<QString>()) {
        const AttributedString::Attributes attributes = m_text.GetFontAttr(nullptr);
        m_text.setString(CDDString(data.toString()), &attributes);
    }
}

void CFTCircleText::startEditText(void *)
{
    // The circular text is edited in its own sheet, not in place.
    setEditing(true);
}

CFTComponent *CFTCircleText::endEditText()
{
    setEditing(false);
    return this;
}

// Drawing ----------------------------------------------------------------------------------------

void CFTCircleText::Draw(const CDDDrawer *drawer, bool, bool, bool)
{
    if (!drawer) {
        return;
    }
    if (!drawer->mbShadowImage && !isEditing()) {
        invalidateShadowCache();
    }
    // The mbShadowImage test keeps a shadow rendering from starting another shadow. The shadow
    // comes first so that the text covers it and the text's own pass is the last to refill
    // m_glyphLocations.
    if (HasShadow() && !drawer->mbShadowImage) {
        DrawShadow(drawer);
    }
    const auto alignment = static_cast<textAlignment>(m_alignment);
    m_text.drawCircleText(m_originX, m_originY, m_width, m_height, false, m_textFilled,
                          &m_backgroundColor, alignment, false, drawer, m_angle,
                          m_textRotationAngle, m_inverted, false, alignment, &m_glyphLocations);
}

void CFTCircleText::DrawSelection(CDDDrawer *drawer, const CFTCoreView *view)
{
    CFTComponent::DrawSelection(drawer, view);
}

QList<SRect> CFTCircleText::getCursorRectsByType(cursorType kind, double halfSize,
                                                 pointsOfRectForCursorRects corners) const
{
    return CFTComponent::getCursorRectsByType(kind, halfSize, corners);
}

// Hit testing and handles ------------------------------------------------------------------------

QRectF CFTCircleText::glyphBox(const FTAGlyphLocation &glyph)
{
    // The calls apply in reverse: a point is moved by the negative origin, turned, then moved
    // back. The origin corner therefore stays put and is used unmapped below. A 10 by 20 glyph
    // turned by a quarter gets a box 20 wide and 10 high.
    QTransform turn;
    turn.translate(glyph.x, glyph.y);
    turn.rotateRadians(glyph.angle);
    turn.translate(-glyph.x, -glyph.y);
    const QPointF corners[4] = {
        {glyph.x, glyph.y},
        turn.map(QPointF(glyph.x + glyph.width, glyph.y)),
        turn.map(QPointF(glyph.x + glyph.width, glyph.y + glyph.height)),
        turn.map(QPointF(glyph.x, glyph.y + glyph.height)),
    };
    double left = corners[0].x();
    double right = left;
    double top = corners[0].y();
    double bottom = top;
    for (const QPointF &p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

CFTComponent *CFTCircleText::PickMe(double x, double y, bool &selected, double, actionType &action,
                                    int)
{
    if (!strictlyInside(x, y, QRectF(m_originX, m_originY, m_width, m_height))) {
        return nullptr;
    }
    // Here and on a glyph hit the caller's action stays untouched; it is written just for the
    // empty space between letters.
    if (m_glyphLocations.empty()) {
        return this;
    }
    for (const FTAGlyphLocation &glyph : m_glyphLocations) {
        if (strictlyInside(x, y, glyphBox(glyph))) {
            return this;
        }
    }
    if (!selected) {
        action = 6;
        return nullptr;
    }
    action = 3;
    return this;
}

CFTComponent *CFTCircleText::TestMe(double x, double y, bool &, double)
{
    // The frame is stored unturned, so the point is turned back about the centre instead.
    rotatePoint(&x, &y, -m_angle, m_originX + m_width / 2.0, m_originY + m_height / 2.0);
    return strictlyInside(x, y, QRectF(m_originX, m_originY, m_width, m_height)) ? this : nullptr;
}

int CFTCircleText::PickMyDot(double x, double y, double tolerance) const
{
    rotatePoint(&x, &y, -m_angle, m_originX + m_width / 2.0, m_originY + m_height / 2.0);
    return CFTComponent::PickMyDot(x, y, tolerance);
}

bool CFTCircleText::isIntersectRect(double x1, double y1, double x2, double y2) const
{
    if (m_glyphLocations.empty()) {
        return CFTComponent::isIntersectRect(x1, y1, x2, y2);
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // Boxes that merely touch do not count. A selection rectangle drawn in the empty middle of the
    // ring meets no glyph box and so does not select the object.
    return std::any_of(
        m_glyphLocations.begin(), m_glyphLocations.end(), [&](const FTAGlyphLocation &glyph) {
            const QRectF box = glyphBox(glyph);
            return box.right() > x1 && box.left() < x2 && box.bottom() > y1 && box.top() < y2;
        });
}

void CFTCircleText::MoveDot(int &handle, double dx, double dy, const CFTCoreView *view)
{
    // Turns the drag into the frame's own axes; the pivot is zero because this is a vector, not a
    // position.
    rotatePoint(&dx, &dy, -m_angle, 0.0, 0.0);
    const double oldWidth = m_width;
    const double oldHeight = m_height;
    const double centreX = m_originX + oldWidth / 2.0;
    const double centreY = m_originY + oldHeight / 2.0;
    const bool wide = oldWidth >= oldHeight;
    const double larger = std::max(oldWidth, oldHeight);
    // A vanished frame has no proportions to keep.
    const double ratio = larger > 0.0 ? std::min(oldWidth, oldHeight) / larger : 1.0;

    const int oldHandle = handle;
    CFTComponent::MoveDot(handle, dx, dy, view);
    // The base toggles bit 2 of the handle when the dragged edge passes the opposite one
    // vertically, as when 5 becomes 7; the text then runs the other way.
    if (handle != oldHandle && ((handle ^ oldHandle) & 2) != 0) {
        SetRightTextDirection(!GetRightTextDirection());
    }
    // The base moved one side, so the change is doubled to act on both: a width of 100 dragged to
    // 110 becomes 2 * 110 - 100 = 120.
    SetSize(2.0 * m_width - oldWidth, 2.0 * m_height - oldHeight);
    // For corner handles the longer side of the old frame leads: a 200 by 100 frame has ratio 0.5,
    // so a new width of 240 gives height 120. The edge handles 6, 14, 9 and 11 may change the
    // proportions.
    if (handle != 6 && handle != 14 && handle != 9 && handle != 11) {
        if (wide) {
            SetSize(m_width, ratio * m_width);
        } else {
            SetSize(ratio * m_height, m_height);
        }
    }
    // Has to come last: the steps above move the origin, and centring needs the final size.
    SetOrigin(double(float(centreX)) - m_width / 2.0, double(float(centreY)) - m_height / 2.0);
}

void CFTCircleText::ModifyVectorForConstrain(int, double *, double *, int) const {}

// Archive
// --------------------------------------------------------------------------------------------

bool CFTCircleText::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTText::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_TextRotationAngle, m_textRotationAngle);
        archive.SetData(key_CircleTextIsInverted, m_inverted);
        archive.SetData(key_FormatString, m_formatString);
        archive.SetData(key_DelimiterString, m_delimiterString);
        return true;
    }
    archive.GetData(key_TextRotationAngle, &m_textRotationAngle);
    archive.GetData(key_CircleTextIsInverted, &m_inverted);
    archive.GetData(key_FormatString, m_formatString);
    archive.GetData(key_DelimiterString, m_delimiterString);
    return true;
}

} // namespace lw
