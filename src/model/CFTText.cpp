/*
 * Implements a text component whose frame follows its contents. Changes only mark the frame stale
 * (m_needsRefit); the next geometry getter runs ExpandByText, which measures the text and resizes
 * and moves the frame. Three texts share the work: m_text holds what was typed, m_capText a
 * converted copy for drawing and measuring, and m_label the grey placeholder of an empty text. A
 * resize runs from StartOperation, which fixes the width and the limits, through MoveDot to the
 * clamped edge moves.
 */
#include "CFTText.h"

#include "CCFieldEditor.h"
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "FTHelpers.h"
#include "Strings.h"
#include "TextContainer.h"
#include "TextStorage.h"

#include <cmath>

namespace lw {

namespace {

constexpr int kMenuAllowText = 8;
constexpr actionType kActionBody = 6;
// Handles are sums of the bits below: 6 = 4 + 2 is free to move horizontally and lacks the
// right-edge bit, so it drags the left edge; 14 = 8 + 4 + 2 drags the right one.
constexpr int kLeftHandle = 6;
constexpr int kRightHandle = 14;
// Stands for "no limit" on the open side of the range that SetMinMax sets up.
constexpr double kUnbounded = 1000000.0;
// Cursor kinds with this bit are the rotation cursors at the corners.
constexpr int kRotationCursorBitText = 0x100;

// Handle bits: the handle does not move horizontally (1) / vertically (4); it lies on the right
// (8) / bottom (2) edge.
constexpr int kFixedX = 1;
constexpr int kBottomEdge = 2;
constexpr int kFixedY = 4;
constexpr int kRightEdge = 8;

const QString kTextBetweenCharacter = QStringLiteral("textBetweenCharecter");

// Rounds to single precision and back. ExpandByText takes its width and height differences against
// values rounded this way.
double toFloat(double v)
{
    volatile float f = static_cast<float>(v);
    return f;
}

// Whether the capitalisation can change a letter (the others show the text as it is).
bool changesLetters(enTextCapitalization capitalization)
{
    return capitalization == 1 || capitalization == 2 || capitalization == 4;
}

QString capitalised(const QString &text, enTextCapitalization capitalization)
{
    switch (capitalization) {
    case 1:
        return text.toUpper();
    case 2:
        return text.toLower();
    // Only white space starts a new word: "well-known FACT" becomes "Well-known Fact".
    case 4: {
        // The first letter of each word in capitals, the others small, as the platform does.
        QString out;
        bool wordStart = true;
        for (const QChar c : text) {
            if (c.isSpace()) {
                out += c;
                wordStart = true;
                continue;
            }
            // Converted as a string, not as a QChar, because one letter may become several, as "ß"
            // becomes "SS".
            out += wordStart ? QString(c).toUpper() : QString(c).toLower();
            wordStart = false;
        }
        return out;
    }
    default:
        return text;
    }
}

} // namespace

CDDColor CFTText::labelColor()
{
    return CDDColor(0.48f, 0.48f, 0.48f, 1.0f);
}

// For a text placed at a point without a size. The minimum height is read after init, when m_text
// has already been given the style.
CFTText::CFTText(double x, double y, const CFTComponent *style, bool circular)
    : CFTComponent(x, y, 10.0, 15.0), m_text(circular)
{
    init(style);
    m_width = 3.0;
    m_height = m_text.minSizeY();
}

// The width given here is not kept by itself: init leaves m_keepWidth false and the frame stale,
// so the first geometry read fits the frame to the text unless an operation has fixed the width
// before.
CFTText::CFTText(double x, double y, double width, double height, const CFTComponent *style,
                 bool circular)
    : CFTComponent(x, y, width, height), m_text(circular)
{
    init(style);
}

CFTText::CFTText(const CFTComponent *style, bool circular)
    : CFTComponent(0.0, 0.0, 0.0, 0.0), m_text(circular)
{
    init(style);
}

CFTText::~CFTText() = default;

// Shared by the constructors. The style component supplies font, colours, alignment and fill;
// without one the text is unfilled and left-aligned.
void CFTText::init(const CFTComponent *style)
{
    if (style) {
        m_label.setDefComponent(style);
        if (const std::optional<QFont> font = style->GetFont(nullptr)) {
            m_label.SetFont(*font);
        }
        SetTextColor(style->GetTextColor());
        m_alignment = style->GetAlignment();
        m_textFilled = style->IsFilled();
        if (const CDDColor *fill = style->GetFillColor()) {
            m_backgroundColor = *fill;
        }
        m_text.setDefComponent(style);
    } else {
        m_textFilled = false;
        m_alignment = textAlignmentLeft;
    }
    // Set after the style has been applied, so that the placeholder stays grey whatever the style
    // brings.
    m_label.setTextColor(labelColor());
    m_keepWidth = false;
    m_lineNumber = -1;
    m_needsRefit = true;
}

// With refit the next geometry getter fits the frame again; without it only the look has changed,
// as with a new colour. Either way the cached shadow is dropped. The method is const, hence the
// cast.
void CFTText::textChanged(bool refit) const
{
    if (refit) {
        m_needsRefit = true;
    }
    const_cast<CFTText *>(this)->invalidateShadowCache();
}

// Own operations ---------------------------------------------------------------------------------

const CDDText *CFTText::measuredText() const
{
    // An empty text takes the size of its placeholder, so that there is something to see and pick.
    // Once editing starts, the real text counts even while empty.
    if (isEmpty() && !isEditing()) {
        return &m_label;
    }
    return getCapTextRef();
}

// Gives the text to measure and draw: m_text itself while editing or when there is nothing to
// convert, otherwise the copy in m_capText, rebuilt only when needed. Callers must not keep the
// pointer across a change of state, since the next call may answer with the other text.
const CDDText *CFTText::getCapTextRef() const
{
    // In-place editing works on the characters as typed, so the conversion must not show
    // meanwhile.
    if (isEditing()) {
        return &m_text;
    }
    // Nothing to convert: the text shows itself, and a merge makes no copy of every value.
    // Justifying measures by changing the measured text's kern, which must not be the text's.
    if (!changesLetters(m_capitalization) && !m_text.isCircleText() &&
        !(m_alignment & textAlignmentJustified)) {
        return &m_text;
    }
    const TextStorage *sourceStorage = m_text.textStorage();
    const TextStorage *copyStorage = m_capText.textStorage();
    // Neither text changed since the copy was made: comparing them again is the costly part.
    if (!m_needsRefit && m_capStamp.valid && m_capStamp.source == sourceStorage->changeCount() &&
        m_capStamp.copy == copyStorage->changeCount() &&
        m_capStamp.capitalization == m_capitalization && !sourceStorage->inEditing() &&
        !copyStorage->inEditing()) {
        return &m_capText;
    }
    const AttributedString source = m_text.getAttributedString();
    const AttributedString current = m_capText.getAttributedString();
    const auto stamp = [&] {
        m_capStamp.valid = true;
        m_capStamp.source = sourceStorage->changeCount();
        m_capStamp.copy = copyStorage->changeCount();
        m_capStamp.capitalization = m_capitalization;
    };
    // The stamp is out of date but both texts are equal, so it is enough to renew the stamp. A
    // stale frame skips this shortcut, because the capitalisation may have changed while the
    // source did not.
    if (!m_needsRefit && source == current) {
        stamp();
        return &m_capText;
    }
    const QString plain = source.text();
    const QString converted = capitalised(plain, m_capitalization);
    AttributedString copy = source;
    // Character by character, so that each keeps its attributes; a longer conversion loses its
    // extra characters.
    const qsizetype n = std::min(converted.size(), plain.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (converted.at(i) != plain.at(i)) {
            // Each replacement puts one character in the place of one, so the length stays and i
            // means the same place in all three strings.
            copy.replace({i, 1}, QString(converted.at(i)));
        }
    }
    // An equal copy is not set again, which spares m_capText a needless change and a new layout.
    if (copy != current) {
        m_capText.setAttributedString(copy);
    }
    // Taken after the copy has been set, so that the stamp holds the change count belonging to the
    // new contents.
    stamp();
    return &m_capText;
}

// Finds the kern that makes a justified text fill m_width and stores it in m_text. Outside editing
// the measuring is done on the copy or the placeholder. It must run while m_needsRefit is still
// set, as ExpandByText does, or it returns without doing anything.
void CFTText::updateJustifyAligment() const
{
    const CDDText *measured = measuredText();
    if (!measured || !m_needsRefit || !(m_alignment & textAlignmentJustified)) {
        return;
    }
    willChangeValueForKey(kTextBetweenCharacter);
    m_text.SetJustifiedSpacingCharacter(
        float(measured->getCharacterSpacingForJustifyAligment(m_width)));
    didChangeValueForKey(kTextBetweenCharacter);
}

// With false the present frame is taken as fitting, and ExpandByText returns at once until
// something marks the frame stale again.
void CFTText::setNeedAutoExpand(bool need) const
{
    m_needsRefit = need;
}

// Fits the frame to the measured text, on demand and from const getters. The size is changed first
// as if the frame were not turned, holding the edge or centre that the horizontal alignment names;
// then the new centre is turned about the old one and moved for the vertical anchor, so that the
// same edge also stays in place in a turned frame.
void CFTText::ExpandByText() const
{
    if (!m_needsRefit) {
        return;
    }
    if (m_alignment & textAlignmentJustified) {
        updateJustifyAligment();
    }
    // Fetched after justifying, while the frame still counts as stale, so that the copy takes over
    // the new kern before it is measured.
    const CDDText *measured = measuredText();
    const QSizeF size = measured->getContSize();
    double w = size.width();
    const double h = size.height();
    // A kept width holds only as long as the text fits. With m_width 100, a text 80 wide leaves
    // the frame at 100, while one 120 wide drops m_keepWidth and widens the frame to 120.
    if (w > m_width) {
        m_keepWidth = false;
    }
    if (m_keepWidth) {
        w = m_width;
    }
    // Cleared before the geometry is read through the getters, which would refit again.
    m_needsRefit = false;

    auto *self = const_cast<CFTText *>(this);
    // The old geometry is recorded before any change: the centre is the pivot for the turn below,
    // and the height gives the growth that the anchor shares out.
    const double oldHeight = GetSizeY();
    const double oldCentreX = m_originX + m_width / 2.0;
    const double oldCentreY = m_originY + m_height / 2.0;
    const double oldWidth = toFloat(m_width);

    if (m_alignment & textAlignmentRight) {
        // The right edge stays. With x 10, width 100 and a new width of 60, d is 40: x becomes 50
        // and the edge remains at 110.
        const double d = oldWidth - w;
        self->SetOrigin(m_originX + d, m_originY);
        self->SetSize(m_width - d, m_height);
    } else if (m_alignment & textAlignmentCenter) {
        // The centre stays. With x 10 and a width going from 100 to 60, e is -40: x becomes 30 and
        // the centre remains at 60.
        const double e = w - oldWidth;
        self->SetOrigin(m_originX - e / 2.0, m_originY);
        self->SetSize(m_width + e, m_height);
    } else {
        // Left-aligned and justified texts keep their left edge.
        self->SetSize(m_width + (w - oldWidth), m_height);
    }
    // The height changes at the bottom at first; the shift below moves the frame up when the
    // middle or the bottom is to stay instead.
    self->SetSize(m_width, m_height + (h - toFloat(oldHeight)));

    double shift = 0.0;
    if (m_alignment & kAnchorMiddle) {
        shift = (m_height - oldHeight) / 2.0;
    } else if (m_alignment & kAnchorBottom) {
        shift = m_height - oldHeight;
    }
    // The frame is stored unturned and drawn turned by m_angle, so a centre moved by resizing has
    // to be carried round the old centre.
    double cx = m_originX + m_width / 2.0;
    double cy = m_originY + m_height / 2.0;
    rotatePoint(&cx, &cy, m_angle, oldCentreX, oldCentreY);
    // The shift runs along the turned frame's own upward direction. Unturned, with y 20, a height
    // going from 30 to 50 and the bottom anchored, shift is 20: y becomes 0 and the bottom stays
    // at 50.
    self->SetOrigin(cx - m_width / 2.0 + shift * std::sin(m_angle),
                    cy - m_height / 2.0 - shift * std::cos(m_angle));
    // The text takes the fitted frame now, while the lines just measured still fit it.
    if (!isEditing()) {
        measured->fitContainerToFrame(m_width, m_height);
    }
}

bool CFTText::isEmpty() const
{
    return m_text.isEmpty();
}

void CFTText::selectAll()
{
    CCFieldEditor *editor = CDDText::sharedEditor();
    // There is one shared editor, which may be working on another text; comparing the containers
    // makes sure that the selection is made in this one.
    if (isEditing() && editor->textContainer() == m_text.getContainer()) {
        editor->selectAll();
    }
}

// Sets how far the dragged edges may go so that the frame cannot become smaller than its contents.
// The limits are page positions of the edge, not sizes.
void CFTText::SetMinMax(int handle)
{
    // Takes the justifying kern out first; otherwise the text would be measured at the width it
    // was stretched to, and the frame could not be narrowed.
    if (m_alignment & textAlignmentJustified) {
        m_text.SetJustifiedSpacingCharacter(0.0f);
    }
    const CDDText *measured = measuredText();
    if (!measured) {
        m_needsRefit = true;
        return;
    }
    const QSizeF contentSize = measured->getContSize();
    const double contentWidth = contentSize.width();
    const double contentHeight = contentSize.height();
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // With x 10, width 100 and contents 40 wide, the right edge may go no further left than 50,
    // and the left edge no further right than 70.
    if (handle & kRightEdge) {
        m_minPoint.x = x + contentWidth;
        m_maxPoint.x = kUnbounded;
    } else {
        m_minPoint.x = -kUnbounded;
        m_maxPoint.x = x + w - contentWidth;
    }
    if (handle & kBottomEdge) {
        m_minPoint.y = y + contentHeight;
        m_maxPoint.y = kUnbounded;
    } else {
        m_minPoint.y = -kUnbounded;
        m_maxPoint.y = y + h - contentHeight;
    }
    m_needsRefit = true;
}

// Begins a drag: records where the moved edge stands and then sets its limits. TextMoveDotX and
// TextMoveDotY depend on both, so this has to come before them.
void CFTText::TextStartMoveDot(int handle)
{
    if (!(handle & kFixedX)) {
        m_moveStart.x = (handle & kRightEdge) ? GetOriginX() + GetSizeX() : GetOriginX();
    }
    if (!(handle & kFixedY)) {
        m_moveStart.y = (handle & kBottomEdge) ? GetOriginY() + GetSizeY() : GetOriginY();
    }
    SetMinMax(handle);
}

double CFTText::clampX(double x) const
{
    // std::clamp requires its lower bound not to exceed the upper one. Where the limits cross, the
    // upper is raised to the lower: 50 and 30 give 50.
    return std::clamp(x, m_minPoint.x, std::max(m_minPoint.x, m_maxPoint.x));
}

double CFTText::clampY(double y) const
{
    return std::clamp(y, m_minPoint.y, std::max(m_minPoint.y, m_maxPoint.y));
}

// Gives the part of dx that the edge may follow. With a minimum of 50 and the pointer at 60, a dx
// of -30 yields 50 - 60 = -10. The pointer then counts as at 30, so moving back by 15 yields 0,
// and by 10 more, to 55, yields 5.
double CFTText::CorrectVectorX(double dx) const
{
    return clampX(m_moveStart.x + dx) - clampX(m_moveStart.x);
}

double CFTText::CorrectVectorY(double dy) const
{
    return clampY(m_moveStart.y + dy) - clampY(m_moveStart.y);
}

double CFTText::TextMoveDotX(int handle, double dx)
{
    const double d = CorrectVectorX(dx);
    // The unclamped pointer position: the edge follows again once it is back in range.
    m_moveStart.x += dx;
    if (handle & kRightEdge) {
        SetSize(GetSizeX() + d, GetSizeY());
    } else {
        // The width is read before the origin moves. Moving the origin by d and taking d off the
        // width leaves the right edge where it was.
        const double w = GetSizeX();
        SetOrigin(GetOriginX() + d, GetOriginY());
        SetSize(w - d, GetSizeY());
    }
    m_needsRefit = true;
    return d;
}

// Works like TextMoveDotX but does not mark the frame stale, since a refit would set the height
// back to that of the text.
double CFTText::TextMoveDotY(int handle, double dy)
{
    const double d = CorrectVectorY(dy);
    m_moveStart.y += dy;
    if (handle & kBottomEdge) {
        SetSize(GetSizeX(), GetSizeY() + d);
    } else {
        const double h = GetSizeY();
        SetOrigin(GetOriginX(), GetOriginY() + d);
        SetSize(GetSizeX(), h - d);
    }
    return d;
}

bool CFTText::onRightSide()
{
    return true;
}

void CFTText::setDefText(const CDDString &text)
{
    m_text.setDefText(text);
    m_needsRefit = true;
}

double CFTText::GetBaseLineOffset() const
{
    return baseLineOffsetAt(GetOriginY());
}

double CFTText::baseLineOffsetAt(double originY) const
{
    // Unlike measuredText this does not ask about editing: an empty text takes the placeholder's
    // baseline even while it is being edited.
    const CDDText *shown = isEmpty() ? &m_label : getCapTextRef();
    return originY + shown->GetBaseLineOffset();
}

// Identity, copying, archive ---------------------------------------------------------------------

int CFTText::getClassID() const
{
    return kClassIDText;
}

int CFTText::GetMenuAllowMask() const
{
    return kMenuAllowText;
}

// Takes over the look of another text but not its characters. For a source of another class, or
// for itself, nothing beyond the base copy happens.
void CFTText::Copy(const CFTComponent *source)
{
    CFTComponent::Copy(source);
    const auto *other = dynamic_cast<const CFTText *>(source);
    if (!other || other == this) {
        return;
    }
    m_textFilled = other->m_textFilled;
    m_alignment = other->m_alignment;
    m_backgroundColor = other->m_backgroundColor;
    m_keepWidth = other->m_keepWidth;
    // The style without its colour: each text keeps its own.
    const auto styleOf = [](const CDDText &from, const CDDText &own) {
        // The copied colour is removed first, so that a text without a colour of its own does not
        // end up with the source's.
        QVariantMap attributes = from.GetFontAttr(nullptr);
        attributes.remove(TextAttribute::ForegroundColor);
        const QVariant colour = own.GetFontAttr(nullptr).value(TextAttribute::ForegroundColor);
        if (colour.isValid()) {
            attributes.insert(TextAttribute::ForegroundColor, colour);
        }
        return attributes;
    };
    m_text.SetFontAttr(styleOf(other->m_text, m_text), false);
    m_label.SetFontAttr(styleOf(other->m_label, m_label), false);
    textChanged(true);
}

bool CFTText::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_TextStorage2, m_text);
        archive.SetData(key_FillBackground, m_textFilled);
        archive.SetData(key_BackgroundColor, m_backgroundColor);
        archive.SetData(key_HorizontalAlignment, m_alignment);
        archive.SetData(key_Label, m_label);
        archive.SetData(key_ObjectRepresentation, m_capitalization);
        archive.SetData(key_DontAutoResize, m_keepWidth);
        archive.SetData(key_LineNumber, m_lineNumber);
        return true;
    }
    archive.GetData(key_TextStorage2, m_text);
    archive.GetData(key_FillBackground, &m_textFilled);
    archive.GetData(key_BackgroundColor, m_backgroundColor);
    archive.GetData(key_HorizontalAlignment, &m_alignment);
    // Read through a local, so that m_keepWidth changes only when the value was found.
    bool keepWidth = m_keepWidth;
    if (archive.GetData(key_DontAutoResize, &keepWidth)) {
        m_keepWidth = keepWidth;
    }
    // Without a stored label the standard wording is used in the font of m_text, which therefore
    // has to be read before. The grey is set last, over the text's colour.
    if (!archive.GetData(key_Label, m_label)) {
        const QVariantMap attributes = m_text.GetFontAttr(nullptr);
        m_label.setString(CDDString(Strings::cc(QStringLiteral("TextData"))), &attributes);
        m_label.setTextColor(labelColor());
    }
    archive.GetData(key_ObjectRepresentation, &m_capitalization);
    archive.GetData(key_LineNumber, &m_lineNumber);
    textChanged(true);
    return true;
}

// Geometry ---------------------------------------------------------------------------------------

double CFTText::GetOriginX() const
{
    // Reading the origin alone must also refit, because fitting moves it for right-aligned,
    // centred, anchored or turned texts.
    ExpandByText();
    return CFTComponent::GetOriginX();
}

double CFTText::GetOriginY() const
{
    ExpandByText();
    return CFTComponent::GetOriginY();
}

double CFTText::GetSizeX() const
{
    ExpandByText();
    return CFTComponent::GetSizeX();
}

double CFTText::GetSizeY() const
{
    ExpandByText();
    return CFTComponent::GetSizeY();
}

bool CFTText::canRotate() const
{
    return true;
}

// Drawing and hit testing -------------------------------------------------------------------------

void CFTText::Draw(const CDDDrawer *drawer, bool withFrame, bool, bool forOutput)
{
    if (!drawer) {
        return;
    }
    // Reading through the getters fits the frame before anything is drawn.
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (isEmpty() && !isEditing()) {
        // The placeholder is a help on screen only; an empty text leaves nothing in the output.
        if (forOutput) {
            return;
        }
        m_label.draw(x, y, w, h, false, false, nullptr, textAlignmentLeft, false, drawer, m_angle,
                     nullptr, nullptr, nullptr, drawer->mbGlyphOutlines, false, false);
        if (withFrame) {
            drawer->DrawSelectTextRect(x, y, w, h, m_angle);
        }
        return;
    }
    // Edits that reached the text without our setters (in-place editing) change the look too.
    const quint64 changes = m_text.textStorage()->changeCount();
    if (changes != m_drawnChangeCount) {
        m_drawnChangeCount = changes;
        invalidateShadowCache();
    }
    // Drawn before the text so that it lies beneath. A drawer that is on a shadow image, or a text
    // being edited, gets none here.
    if (HasShadow() && !drawer->mbShadowImage && !isEditing()) {
        DrawShadow(drawer);
    }
    const bool stroked = IsStroked();
    getCapTextRef()->draw(x, y, w, h, false, m_textFilled, &m_backgroundColor,
                          static_cast<textAlignment>(m_alignment), HasShadow(), drawer, m_angle,
                          HasShadow() ? &m_shadow : nullptr, stroked ? &m_strokeColor : nullptr,
                          stroked ? &m_pen : nullptr, drawer->mbGlyphOutlines, false, false);
}

void CFTText::DrawSelection(CDDDrawer *drawer, const CFTCoreView *)
{
    if (!drawer || isEditing()) {
        return;
    }
    drawer->DrawSelectTextRect(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY(), m_angle);
}

CFTComponent *CFTText::PickMe(double x, double y, bool &, double, actionType &action, int)
{
    // The point is tested in the frame's unturned position, and action is written only on a hit.
    if (!unturnedFrameContains(x, y)) {
        return nullptr;
    }
    action = kActionBody;
    return this;
}

// Finds the side edge under a point, along its whole height. The left edge is tested first, so it
// wins where a narrow frame has both within the tolerance: at width 3 and tolerance 4, a point on
// the right edge gives the left handle.
int CFTText::PickMyDot(double x, double y, double tolerance) const
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const FTPoint p = unturnedPoint(x, y);
    if (!(p.y > oy && p.y < oy + h)) {
        return 0;
    }
    if (std::fabs(p.x - ox) < tolerance) {
        return kLeftHandle;
    }
    if (std::fabs(p.x - (ox + w)) < tolerance) {
        return kRightHandle;
    }
    return 0;
}

QList<SRect> CFTText::getCursorRectsByType(cursorType kind, double halfSize,
                                           pointsOfRectForCursorRects corners) const
{
    if (isEditing()) {
        return {};
    }
    if (kind & kRotationCursorBitText) {
        return CFTComponent::getCursorRectsByType(kind, halfSize, corners);
    }
    if (kind != 0) {
        return {};
    }
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    QList<SRect> out;
    // One strip for each side edge, centred on the turned edge but itself upright. Unturned, with
    // x 10, width 100 and halfSize 3, the strips start at 7 and 107 and are 6 wide.
    for (const double edge : {x, x + w}) {
        double sx = edge;
        double sy = cy;
        rotatePoint(&sx, &sy, m_angle, cx, cy);
        out.append(SRect{sx - halfSize, sy - h / 2.0, 2.0 * halfSize, h});
    }
    return out;
}

// Turns the drag into the frame's own axes, resizes there, and then turns the moved centre about
// the old one so that the result fits the turned frame. The old centre must be read before the
// resize; reading it also completes any pending refit.
void CFTText::MoveDot(int &handle, double dx, double dy, const CFTCoreView *)
{
    double ux = dx;
    double uy = dy;
    rotatePoint(&ux, &uy, -m_angle, 0.0, 0.0);
    const double oldCentreX = GetOriginX() + GetSizeX() / 2.0;
    const double oldCentreY = GetOriginY() + GetSizeY() / 2.0;
    if (!(handle & kFixedX)) {
        TextMoveDotX(handle, ux);
    } else {
        TextMoveDotY(handle, uy);
    }
    turnCentreAbout(m_angle, oldCentreX, oldCentreY);
}

void CFTText::StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                             int handle)
{
    if (mode == 1 || mode == 3 || mode == 5 || mode == 8) {
        // From here on the width is the user's. Without this the next refit would pull the frame
        // back to the width of its text.
        m_keepWidth = true;
    }
    CFTComponent::StartOperation(mode, view, modifierFlags, 0);
    if (mode == 3 || mode == 8) {
        TextStartMoveDot(handle);
    }
}

// Fill, stroke, shadow ---------------------------------------------------------------------------

bool CFTText::canFill() const
{
    return true;
}

bool CFTText::IsFilled() const
{
    // The background has its own flag and colour in this class, which the fill methods here use in
    // place of the base's.
    return m_textFilled;
}

void CFTText::SetFilled(bool filled)
{
    m_textFilled = filled;
    invalidateShadowCache();
}

std::set<fillType> CFTText::supportedFillingType() const
{
    return {fillTypeColor};
}

const CDDColor *CFTText::GetFillColor() const
{
    return &m_backgroundColor;
}

void CFTText::SetFillColor(const CDDColor *color)
{
    if (color) {
        m_backgroundColor = *color;
        invalidateShadowCache();
    }
}

float CFTText::GetOpacity() const
{
    return m_backgroundColor.getOpacity();
}

void CFTText::SetOpacity(float opacity)
{
    m_backgroundColor.setOpacity(opacity);
    invalidateShadowCache();
}

bool CFTText::canStrok() const
{
    return true;
}

bool CFTText::CanHaveShadow() const
{
    return true;
}

// Text -------------------------------------------------------------------------------------------

bool CFTText::canSetText() const
{
    return true;
}

bool CFTText::canChangeTextStyle() const
{
    return true;
}

std::optional<AttributedString> CFTText::GetAttributedString() const
{
    // The text as typed, without the capitalisation that getCapTextRef applies for display.
    return m_text.getAttributedString();
}

void CFTText::SetAttributedString(const AttributedString &text)
{
    m_text.setAttributedString(text);
    textChanged(true);
}

const CDDColor *CFTText::GetTextColor() const
{
    return m_text.getTextColor();
}

void CFTText::SetTextColor(const CDDColor *color)
{
    if (color) {
        m_text.setTextColor(*color);
        // A colour does not alter the measurements, so the frame is left alone.
        textChanged(false);
    }
}

textAlignment CFTText::GetAlignment() const
{
    return static_cast<textAlignment>(m_alignment);
}

void CFTText::SetAlignment(textAlignment alignment)
{
    m_alignment = alignment;
    m_text.SetAlignment(alignment);
    m_label.SetAlignment(alignment);
    invalidateShadowCache();
}

float CFTText::GetSpacingCharacter() const
{
    return m_text.GetSpacingCharacter();
}

void CFTText::SetSpacingCharacter(float spacing)
{
    m_text.SetSpacingCharacter(spacing);
    textChanged(true);
}

void CFTText::loosenKerning()
{
    // The placeholder is changed along with the text, because measuredText uses it for the frame
    // while the text is empty.
    m_label.loosenKerning();
    m_text.loosenKerning();
    textChanged(true);
}

void CFTText::tightenKerning()
{
    m_label.tightenKerning();
    m_text.tightenKerning();
    textChanged(true);
}

float CFTText::GetSpacingLine() const
{
    return m_text.GetSpacingLine();
}

void CFTText::SetSpacingLine(float spacing)
{
    m_text.SetSpacingLine(spacing);
    textChanged(true);
}

float CFTText::GetSpacingBeforeParagraph() const
{
    return m_text.GetSpacingBeforeParagraph();
}

void CFTText::SetSpacingBeforeParagraph(float spacing)
{
    m_text.SetSpacingBeforeParagraph(spacing);
    textChanged(false);
}

float CFTText::GetSpacingAfterParagraph() const
{
    return m_text.GetSpacingAfterParagraph();
}

void CFTText::SetSpacingAfterParagraph(float spacing)
{
    m_text.SetSpacingAfterParagraph(spacing);
    textChanged(false);
}

std::optional<QFont> CFTText::GetFont(bool *mixed) const
{
    return m_text.GetFont(mixed);
}

void CFTText::SetFont(const QFont &font)
{
    m_label.SetFont(font);
    m_text.SetFont(font);
    textChanged(true);
}

void CFTText::SetFontSize(double size)
{
    m_label.SetFontSize(size);
    m_text.SetFontSize(size);
    textChanged(true);
}

void CFTText::ChangeFontSize(double change)
{
    m_label.ChangeFontSize(change);
    m_text.ChangeFontSize(change);
    textChanged(true);
}

QVariantMap CFTText::GetFontAttr(bool *mixed) const
{
    return m_text.GetFontAttr(mixed);
}

void CFTText::restoreLabel(const AttributedString &label)
{
    // Replaces the placeholder together with its attributes, colour included, whereas setLabel
    // changes only the wording.
    m_label.setAttributedString(label);
    textChanged(true);
}

void CFTText::SetFontAttr(const QVariantMap &attributes)
{
    m_label.SetFontAttr(attributes, false);
    // The label stays the grey placeholder whatever colour the attributes bring.
    m_label.setTextColor(labelColor());
    m_text.SetFontAttr(attributes, false);
    textChanged(true);
}

void CFTText::setBaseline(float baseline)
{
    m_label.setBaseline(baseline);
    m_text.setBaseline(baseline);
    textChanged(true);
}

void CFTText::changeBaseline(double change)
{
    m_label.changeBaseline(change);
    m_text.changeBaseline(change);
    textChanged(false);
    ExpandByText();
}

void CFTText::setBold(bool bold)
{
    m_text.setBold(bold);
    textChanged(true);
}

void CFTText::setItalic(bool italic)
{
    m_text.setItalic(italic);
    textChanged(true);
}

void CFTText::outline()
{
    m_text.outline();
    textChanged(true);
}

void CFTText::underline()
{
    m_text.underline();
    textChanged(true);
}

bool CFTText::IsEqualFont(const QFont &font) const
{
    return m_text.IsEqualFont(font);
}

bool CFTText::IsEqualFontAttr(const QVariantMap &attributes) const
{
    return m_text.IsEqualFontAttr(attributes);
}

void CFTText::SetString(const CDDString &text)
{
    // Setting the same characters again keeps their formatting, the frame and the cached shadow.
    if (m_text.isEqualToString(text.getData())) {
        return;
    }
    // The whole new string takes the one set of attributes read from the old text, in the current
    // alignment.
    m_text.setStringAligned(text, m_text.GetFontAttr(nullptr), m_alignment);
    textChanged(true);
}

QString CFTText::GetTextData() const
{
    return m_text.getString().getData();
}

bool CFTText::isTextEqual(const void *textStorage) const
{
    // Compares identity, not characters: true only for this text's own storage, and false for
    // null.
    return textStorage && textStorage == m_text.textStorage();
}

CDDText *CFTText::GetText() const
{
    // Changes made through this pointer bypass textChanged. Draw notices them for the shadow by
    // the change count, but the frame is not marked stale.
    return &m_text;
}

bool CFTText::canSetTextCapitalization() const
{
    return true;
}

enTextCapitalization CFTText::textCapitalization() const
{
    return m_capitalization;
}

void CFTText::setTextCapitalization(enTextCapitalization capitalization)
{
    // m_text keeps the letters as typed, so the setting can be undone; marking the frame stale
    // makes getCapTextRef convert anew.
    m_capitalization = capitalization;
    textChanged(true);
}

bool CFTText::isFieldEditor() const
{
    return false;
}

void CFTText::setLabel(const CDDString &label)
{
    const QVariantMap attributes = m_label.GetFontAttr(nullptr);
    m_label.setString(label, &attributes);
    textChanged(true);
}

const CDDText *CFTText::getLabel() const
{
    return &m_label;
}

void CFTText::startEditText(void *)
{
    // Editing switches the measured text from the placeholder or the copy to m_text, so the frame
    // has to be fitted again. The editor gets the current members, not the getters, which would
    // refit first.
    m_needsRefit = true;
    if (!isEditing()) {
        setEditing(true);
        // The argument is a text movement or nothing, never an event to hand on; the canvas
        // passes the event that started editing to the editor itself.
        m_text.startEditing(m_originX, m_originY, m_width, m_height, textAlignment(m_alignment),
                            nullptr, false, m_angle, false, false, false);
    }
}

CFTComponent *CFTText::endEditText()
{
    if (isEditing()) {
        // The text finishes while isEditing() still holds, so a geometry read during this call
        // still measures m_text. The refit flagged below then goes by the placeholder or the
        // converted text again.
        m_text.endEditing();
        setEditing(false);
    }
    m_needsRefit = true;
    return this;
}

} // namespace lw
