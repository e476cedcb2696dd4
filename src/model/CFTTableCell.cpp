/*
 * Implements one table cell: a rectangle whose edges are read from four guide lines the cell only
 * points to, plus its own text and fill. Position and size are worked out from the guides on
 * request, so moving a guide reshapes the cells that point to it. The level functions turn the top
 * and left guides into row and column comparisons. Drawing layers header tint, fill and text. Most
 * text style calls pass straight to the cell's text object, and the archive code stores text and
 * fill on top of the base record.
 */
#include "CFTTableCell.h"

#include "CDDArchive.h"
#include "CDDBezierPath.h"
#include "CDDDrawer.h"
#include "CDDPictureImage.h"

#include <QtGlobal>

#include <cmath>

namespace lw {

namespace {

constexpr compType kTableCellType = 43;
constexpr double kCellTextInset = 5.0;

// The light grey of header cells.
const CDDColor &headerColor()
{
    // Built on first use and kept for the rest of the run, so the address handed to the drawer
    // stays valid.
    static const CDDColor grey(QColor(211, 211, 211));
    return grey;
}

} // namespace

// The base gets an empty rectangle because the guides define the real one. SetStroked is called
// with its class name since virtual dispatch does not reach derived classes during construction.
CFTTableCell::CFTTableCell()
    : CFTComponent(0.0, 0.0, 0.0, 0.0), m_text(std::make_unique<CDDText>(false))
{
    CFTComponent::SetStroked(true);
    m_text->SetInsetOffset(kCellTextInset);
    m_text->SetFont(CDDText::environmentDefaultFont());
}

// Takes the guides all or none: with one missing it logs a warning and sets none of them, yet the
// cell stays usable with the text defaults from the delegated constructor.
CFTTableCell::CFTTableCell(CFTTableDirectGuide *left, CFTTableDirectGuide *right,
                           CFTTableDirectGuide *top, CFTTableDirectGuide *bottom)
    : CFTTableCell()
{
    m_placingMode = 2;
    if (!left || !right || !top || !bottom) {
        qWarning("failed initialize cell with missing direct guide");
        return;
    }
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

// Leaves the guides alone: they belong to the table, and neighbouring cells may point to the same
// ones.
CFTTableCell::~CFTTableCell() = default;

int CFTTableCell::getClassID() const
{
    return kClassIDTableCell;
}

compType CFTTableCell::getType() const
{
    return kTableCellType;
}

// Guides -----------------------------------------------------------------------------------------

CFTTableDirectGuide *CFTTableCell::directGuideAtPlugSide(tablePlugSide side) const
{
    CFTTableDirectGuide *guide = nullptr;
    switch (side) {
    case tablePlugSideRight:
        guide = m_right;
        break;
    case tablePlugSideTop:
        guide = m_top;
        break;
    case tablePlugSideBottom:
        guide = m_bottom;
        break;
    default:
        break;
    }
    // The left guide answers for the left side, for an unknown side and for a side whose guide is
    // unset. The result is null only when the left guide is missing too.
    return guide ? guide : m_left;
}

// Replaces just the pointer; the previous guide is neither deleted nor told. An unknown side
// changes nothing.
void CFTTableCell::setDirectGuide(CFTTableDirectGuide *guide, tablePlugSide side)
{
    switch (side) {
    case tablePlugSideLeft:
        m_left = guide;
        break;
    case tablePlugSideRight:
        m_right = guide;
        break;
    case tablePlugSideTop:
        m_top = guide;
        break;
    case tablePlugSideBottom:
        m_bottom = guide;
        break;
    default:
        break;
    }
}

void CFTTableCell::cellBoundBox(double *left, double *top, double *right, double *bottom) const
{
    // With any guide missing the outputs are left untouched, so callers must initialise them
    // first.
    if (!m_left || !m_right || !m_top || !m_bottom) {
        return;
    }
    *left = m_left->position();
    *top = m_top->position();
    *right = m_right->position();
    *bottom = m_bottom->position();
}

// Guides at left 20, right 120, top 10 and bottom 40 give x 20, y 10, width 100 and height 30. The
// outputs stay as they were if a guide is missing.
void CFTTableCell::cellBound(double *x, double *y, double *width, double *height) const
{
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (!m_left || !m_right || !m_top || !m_bottom) {
        return;
    }
    cellBoundBox(&left, &top, &right, &bottom);
    *x = left;
    *y = top;
    *width = right - left;
    *height = bottom - top;
}

// Half the rule's thickness: a rule 3 thick takes 1.5 from this cell. An unset side uses the left
// guide's thickness through the fallback in directGuideAtPlugSide.
double CFTTableCell::cellBorderInset(tablePlugSide side) const
{
    const CFTTableDirectGuide *guide = directGuideAtPlugSide(side);
    return guide ? guide->getThickness() / 2.0 : 0.0;
}

// The row key is the top guide's position, then the left guide's if there is no top, then 0.
double CFTTableCell::level() const
{
    if (m_top) {
        return m_top->position();
    }
    return m_left ? m_left->position() : 0.0;
}

double CFTTableCell::level_v() const
{
    return m_left ? m_left->position() : 0.0;
}

// Tops closer than kMinDifference count as one row, which absorbs rounding in guide positions.
// Both cells must be non-null.
bool CFTTableCell::equalLevel(const CFTTableCell *a, const CFTTableCell *b)
{
    return std::fabs(a->level() - b->level()) < kMinDifference;
}

// Equality is ruled out first, so of two cells in the same row neither is less, even if their tops
// differ by a tiny amount.
bool CFTTableCell::lessLevel(const CFTTableCell *a, const CFTTableCell *b)
{
    return !equalLevel(a, b) && a->level() < b->level();
}

bool CFTTableCell::equalLevel_v(const CFTTableCell *a, const CFTTableCell *b)
{
    return std::fabs(a->level_v() - b->level_v()) < kMinDifference;
}

bool CFTTableCell::lessLevel_v(const CFTTableCell *a, const CFTTableCell *b)
{
    return !equalLevel_v(a, b) && a->level_v() < b->level_v();
}

// Shares the other cell's guides rather than cloning them, so both cells then follow the same
// lines. A missing right, top or bottom guide is replaced by the left one.
void CFTTableCell::copyCell(const CFTTableCell *other)
{
    if (!other) {
        return;
    }
    Copy(other);
    m_left = other->m_left;
    m_right = other->m_right ? other->m_right : other->m_left;
    m_top = other->m_top ? other->m_top : other->m_left;
    m_bottom = other->m_bottom ? other->m_bottom : other->m_left;
    m_header = other->m_header;
}

// Drawing ----------------------------------------------------------------------------------------

void CFTTableCell::drawCell(const CDDDrawer *drawer, double x, double y, double width,
                            double height, bool drawStored) const
{
    if (!drawer) {
        return;
    }
    // Painted first, so a colour or picture fill goes over the header grey and the text over both.
    if (m_header) {
        drawer->DrawFilledBox(x, y, width, height, 0.0, &headerColor());
    }
    if (IsFilled() && m_fillKind == fillTypeColor) {
        drawer->DrawFilledBox(x, y, width, height, 0.0, GetFillColor());
    } else if (IsFilled() && m_fillKind == fillTypeImage && m_fillPicture.getData()) {
        // Limits the picture to the cell's rectangle, whatever the placing mode and tile scale
        // make of it.
        CDDBezierPath clip = CDDBezierPath::rect(QRectF(x, y, width, height));
        const_cast<CDDPicture &>(m_fillPicture)
            .draw(x, y, width, height, false, nullptr, false, nullptr, m_imageOpacity, drawer,
                  m_placingMode, 0.0, false, false, m_tileScale, &clip, m_fillingStyle,
                  kTableCellType, nullptr, nullptr, false, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr,
                  fillTypeImage);
    }
    // Keeps the text off the rules. In a cell 100 wide with a left rule of 2 and a right rule of
    // 4, the text starts 1 in and is 97 wide.
    const double left = cellBorderInset(tablePlugSideLeft);
    const double right = cellBorderInset(tablePlugSideRight);
    const double top = cellBorderInset(tablePlugSideTop);
    const double bottom = cellBorderInset(tablePlugSideBottom);
    m_text->draw(x + left, y + top, width - left - right, height - top - bottom, false, false,
                 nullptr, m_text->GetAlignment(), false, drawer, GetAngle(), nullptr, nullptr,
                 nullptr, false, drawStored, true);
}

// Fill -------------------------------------------------------------------------------------------

void CFTTableCell::SetFillingType(fillType type)
{
    m_fillKind = type;
    invalidateShadowCache();
}

QImage CFTTableCell::GetFillingPicture() const
{
    return m_fillPicture.getData() ? m_fillPicture.getData()->bitmap() : QImage();
}

void CFTTableCell::SetFillingPicture(const QImage &picture, const CDDString &reference)
{
    m_fillPicture.setData(CDDPictureImage::fromImage(picture));
    m_fillPicture.setDataRef(reference);
}

void CFTTableCell::SetDataPlacing(placingMode mode)
{
    m_placingMode = mode;
    m_fillPicture.updateCash();
}

void CFTTableCell::SetTileScale(float scale)
{
    m_tileScale = scale;
    m_fillPicture.updateCash();
}

// Answers for whichever fill is active: the picture's own opacity, or the component's for a colour
// fill. Without either it reports 1.
float CFTTableCell::GetImageOpacity() const
{
    if (IsFilled() && m_fillKind == fillTypeImage) {
        return m_imageOpacity;
    }
    if (IsFilled() && m_fillKind == fillTypeColor) {
        return GetOpacity();
    }
    return 1.0f;
}

// Mirrors the getter, so the two opacities stay separate. A value set while the cell has neither
// fill is dropped.
void CFTTableCell::SetImageOpacity(float opacity)
{
    if (IsFilled() && m_fillKind == fillTypeImage) {
        m_imageOpacity = opacity;
    } else if (IsFilled() && m_fillKind == fillTypeColor) {
        SetOpacity(opacity);
    }
}

// Text -------------------------------------------------------------------------------------------

void CFTTableCell::SetText(const AttributedString &text)
{
    m_text->setAttributedString(text);
}

std::optional<AttributedString> CFTTableCell::GetAttributedString() const
{
    return m_text->getAttributedString();
}

void CFTTableCell::SetAttributedString(const AttributedString &text)
{
    SetText(text);
}

QString CFTTableCell::GetTextData() const
{
    return m_text->getString().getData();
}

textAlignment CFTTableCell::GetAlignment() const
{
    return m_text->GetAlignment();
}

void CFTTableCell::SetAlignment(textAlignment alignment)
{
    m_text->SetAlignment(alignment);
}

const CDDColor *CFTTableCell::GetTextColor() const
{
    return m_text->getTextColor();
}

void CFTTableCell::SetTextColor(const CDDColor *color)
{
    // A null colour keeps the current one.
    if (color) {
        m_text->setTextColor(*color);
    }
}

std::optional<QFont> CFTTableCell::GetFont(bool *mixed) const
{
    return m_text->GetFont(mixed);
}

void CFTTableCell::SetFont(const QFont &font)
{
    m_text->SetFont(font);
}

QVariantMap CFTTableCell::GetFontAttr(bool *mixed) const
{
    return m_text->GetFontAttr(mixed);
}

void CFTTableCell::SetFontAttr(const QVariantMap &attributes)
{
    m_text->SetFontAttr(attributes, false);
}

double CFTTableCell::GetInsetOffset() const
{
    return m_text->GetInsetOffset();
}

void CFTTableCell::SetInsetOffset(double inset)
{
    m_text->SetInsetOffset(inset);
}

float CFTTableCell::GetSpacingCharacter() const
{
    return m_text->GetSpacingCharacter();
}

void CFTTableCell::SetSpacingCharacter(float spacing)
{
    m_text->SetSpacingCharacter(spacing);
}

float CFTTableCell::GetSpacingLine() const
{
    return m_text->GetSpacingLine();
}

void CFTTableCell::SetSpacingLine(float spacing)
{
    m_text->SetSpacingLine(spacing);
}

float CFTTableCell::GetSpacingBeforeParagraph() const
{
    return m_text->GetSpacingBeforeParagraph();
}

void CFTTableCell::SetSpacingBeforeParagraph(float spacing)
{
    m_text->SetSpacingBeforeParagraph(spacing);
}

float CFTTableCell::GetSpacingAfterParagraph() const
{
    return m_text->GetSpacingAfterParagraph();
}

void CFTTableCell::SetSpacingAfterParagraph(float spacing)
{
    m_text->SetSpacingAfterParagraph(spacing);
}

// Archive ----------------------------------------------------------------------------------------

bool CFTTableCell::Serialize(const CDDArchive &archive, ComponentList *list)
{
    // The base record comes first in both directions. The guides are not written here; the table
    // stores their indexes with each cell's record.
    CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_TextStorage2, *m_text);
        archive.SetData(key_InsetOffset, m_text->GetInsetOffset());
        archive.SetData(key_FillType, int(m_fillKind));
        // Stored as it is, like the filled shape's style.
        archive.SetData(key_FillingMode, int(m_fillingStyle));
        archive.SetData(key_PlaceMode, int(m_placingMode));
        archive.SetData(key_TileScale, m_tileScale);
        archive.SetData(key_ImageOpacity, m_imageOpacity);
        // The picture is stored for image fills only, and reading applies the same test.
        if (m_fillKind == fillTypeImage) {
            archive.SetData(key_FTPicture, m_fillPicture);
        }
        return true;
    }
    archive.GetData(key_TextStorage2, *m_text);
    // Starts from the inset the text holds after loading, which stays in force if the separate key
    // is absent.
    double inset = m_text->GetInsetOffset();
    if (archive.GetData(key_InsetOffset, &inset)) {
        m_text->SetInsetOffset(inset);
    }
    // Shared by the three reads below; each member is assigned only when its key was found, so an
    // absent key keeps the current setting.
    int value = 0;
    if (archive.GetData(key_FillType, &value)) {
        m_fillKind = value;
    }
    if (archive.GetData(key_FillingMode, &value)) {
        m_fillingStyle = value;
    }
    if (archive.GetData(key_PlaceMode, &value)) {
        m_placingMode = value;
    }
    archive.GetData(key_ImageOpacity, &m_imageOpacity);
    // Depends on the fill type read above, and must precede the tile scale step, which measures
    // this picture when no scale was stored.
    if (m_fillKind == fillTypeImage) {
        archive.GetData(key_FTPicture, m_fillPicture);
    }
    if (!archive.GetData(key_TileScale, &m_tileScale)) {
        const double area = m_fillPicture.getImageSizeX() * m_fillPicture.getImageSizeY();
        m_tileScale = area < 1.0 ? 1.0f : float(area);
    }
    return true;
}

} // namespace lw
