// The address block: merging, in-place editing, drawing, hit testing, cursor rectangles and
// snapping, text-style fan-out, grouping and releasing fields.
#include "CFTAAddressPanel.h"

#include "AddressPanelMembers.h"
#include "CAddressFormat.h"
#include "CDDDrawer.h"
#include "FTComponentsGeometry.h"
#include "FTHelpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lw {

using namespace addresspanel;

namespace {

constexpr actionType kActionBody = 6;
constexpr actionType kActionFormatName = 4;
constexpr actionType kActionRole = 5;
// startEditText compares the number it is handed with this one; a null pointer or another number
// moves forward.
constexpr unsigned kBacktabMovement = 18;
constexpr cursorType kTextCursor = 6;
constexpr double kLabelSizeFactor = 0.6;
constexpr double kMinLabelSize = 3.0;

// Turns the painter by `angle` about the centre for the scope.
class TurnedState
{
public:
    // A null drawer, or one without a painter, leaves m_painter null, and the destructor then has
    // nothing to restore. Otherwise the state is saved even at angle 0, so that each restore has
    // its save.
    TurnedState(const CDDDrawer *drawer, double angle, double cx, double cy)
        : m_painter(drawer ? drawer->painter() : nullptr)
    {
        if (!m_painter)
            return;
        m_painter->save();
        // The centre is moved to the origin, the turn is made there and the centre is moved back,
        // which leaves the centre where it was. The angle is in radians while QPainter::rotate
        // takes degrees, so pi / 2 becomes 90.
        if (angle != 0.0) {
            m_painter->translate(cx, cy);
            m_painter->rotate(angle * 180.0 / kFTPi);
            m_painter->translate(-cx, -cy);
        }
    }
    ~TurnedState()
    {
        if (m_painter)
            m_painter->restore();
    }
    // A copy would restore the same painter a second time, taking off a state that belongs to the
    // caller.
    TurnedState(const TurnedState &) = delete;
    TurnedState &operator=(const TurnedState &) = delete;

private:
    QPainter *m_painter;
};

} // namespace

// Turns the point in place about the middle of the box, the same pivot that Draw hands to
// TurnedState. Hit testing, cursor rectangles and snapping depend on the two agreeing.
void CFTAAddressPanel::rotateAboutCentre(double &x, double &y, double angle) const
{
    rotatePoint(&x, &y, angle, m_originX + m_width / 2.0, m_originY + m_height / 2.0);
}

// Merging --------------------------------------------------------------------------------------------

void CFTAAddressPanel::SetString2(bool toFrom, textCategory category, addressType type,
                                  const CDDString &text, textCategory targetCategory,
                                  bool keepComma)
{
    if (toFrom != m_toFrom)
        return;
    // Without a target of its own the text goes to the fields of its own category; with one, the
    // fields are chosen by the target while `category` still travels along.
    const textCategory target = targetCategory == textCategoryNone ? category : targetCategory;
    // Every field of the category once, in order: a merge sets a score of categories per
    // label, so the fields are walked directly rather than through the enumeration marks.
    for (const auto &owned : m_members) {
        CFTText *member = owned.get();
        if (member->GetTextCategory() != target)
            continue;
        CDDString value = text;
        // An empty value stays empty: a comma alone would be printed for a missing field.
        if (keepComma && !text.isEmpty())
            value = CDDString::createStringByAppendingString(kComma, CDDString(member->GetTextData()),
                                                             text, true, true);
        // The target and the joining are settled by now, so the field gets the finished value with
        // no target category and no request to join.
        member->SetString2(m_toFrom, category, type, value, textCategoryNone, false);
    }
    markLayout();
}

// In-place editing -----------------------------------------------------------------------------------

void CFTAAddressPanel::mouseClickTransform(double &x, double &y) const
{
    // In edit mode the block is drawn upright, so the click already lies in layout coordinates.
    // Otherwise the click is turned by the opposite angle, which undoes the turn made in Draw, and
    // can then be compared with the unturned member boxes.
    if (m_angle == 0.0 || m_editMode)
        return;
    rotateAboutCentre(x, y, -m_angle);
}

// Fields that can take the caret, in the order of the format's leaves. Leaves without a member and
// postal barcodes are left out. While the block is being edited or is empty, showAll is passed on
// to the enabled test.
std::vector<CFTText *> CFTAAddressPanel::eligibleFields()
{
    std::vector<CFTText *> fields;
    const bool showAll = m_editMode || m_editingMember || m_empty;
    for (const auto &row : leafMembers()) {
        for (CFTText *member : row) {
            if (member && !barcodeOf(member) && addresspanel::isEnabled(member, showAll))
                fields.push_back(member);
        }
    }
    return fields;
}

// Makes `member` the field being edited. It must not be null, since selectAll is called on it
// directly.
void CFTAAddressPanel::beginEditingMember(CFTText *member, void *editor, bool selectAll)
{
    // The field edited so far ends its editing first: left editing, it could not be clicked
    // into again, and keys typed after such a click went nowhere.
    if (m_currentMember && m_currentMember != member && m_currentMember->isEditing()) {
        m_currentMember->endEditText();
        m_currentMember->setNeedAutoExpand(true);
        fitToText(m_currentMember);
    }
    m_currentMember = member;
    // Edit mode has to be on before updateFormat, because the layout for editing differs from the
    // one at rest. The field then opens its editor at its place in the new layout.
    m_editMode = true;
    updateFormat();
    if (CFTAddressText *field = fieldOf(member))
        field->startEditTextInPanel(editor);
    // Raised only after the editor has started, so the layout above still runs with the flag's
    // earlier value. The selection comes last, when there is an editing session to select in.
    m_editingMember = true;
    if (selectAll)
        member->selectAll();
}

// The first eligible field under the click, in leaf order, is opened without selecting its text. A
// click that meets no field changes nothing. The coordinates are copies, so turning them does not
// reach the caller.
void CFTAAddressPanel::startEditText2(void *editor, double x, double y)
{
    mouseClickTransform(x, y);
    for (CFTText *member : eligibleFields()) {
        bool selected = false;
        actionType action = 0;
        if (member->PickMe(x, y, selected, 0.0, action, 0)) {
            beginEditingMember(member, editor, false);
            return;
        }
    }
}

// Moves the editing to the next or the previous field and selects its whole text. Hidden leaves
// are stepped over: with leaves A, B, C, where B is hidden and current, forward picks C and
// backward picks A.
void CFTAAddressPanel::startEditText(void *movement)
{
    const bool backward = movement && *static_cast<const unsigned *>(movement) == kBacktabMovement;
    const std::vector<CFTText *> fields = eligibleFields();
    if (fields.empty())
        return;
    // The current field's place among all leaves, so that a hidden current field still counts.
    std::vector<CFTText *> all;
    for (const auto &row : leafMembers())
        all.insert(all.end(), row.begin(), row.end());
    const auto eligible = [&fields](const CFTText *m) {
        return m && std::find(fields.begin(), fields.end(), m) != fields.end();
    };
    const auto current = std::find(all.begin(), all.end(), m_currentMember);
    CFTText *chosen = nullptr;
    if (!backward) {
        // Starting one past the current field keeps it from being chosen again at once. If it is
        // not among the leaves, the search starts at the first one.
        auto it = current == all.end() ? all.begin() : current + 1;
        for (; it != all.end() && !chosen; ++it) {
            if (eligible(*it))
                chosen = *it;
        }
        // Nothing eligible follows, so the movement wraps round to the first eligible field. With
        // a single eligible field that is the current one again.
        if (!chosen)
            chosen = fields.front();
    } else {
        if (current != all.end()) {
            // A reverse iterator made from a position refers to the element before it, so the
            // current field is not looked at here either.
            for (auto it = std::make_reverse_iterator(current); it != all.rend() && !chosen; ++it) {
                if (eligible(*it))
                    chosen = *it;
            }
        }
        if (!chosen && !all.empty() && eligible(all.back()))
            chosen = all.back();
    }
    // Leaving at this point, before the old editor is closed, keeps the present editing going when
    // there is nowhere to move to.
    if (!chosen)
        return;
    // beginEditingMember closes the old editor only when the field changes. The wrap-round can
    // choose the same field, so it is closed here before being opened again.
    if (m_currentMember && m_currentMember->isEditing())
        m_currentMember->endEditText();
    beginEditingMember(chosen, nullptr, true);
}

void CFTAAddressPanel::endMemberEditing()
{
    // endEditText works on a current member whether or not it is being edited; this test limits
    // the call to a running edit.
    if (m_editingMember)
        endEditText();
}

// Closes the editor first and fits the field afterwards, so that the final text is measured.
// m_currentMember stays set, which lets the next startEditText go on from this field and GetText
// still answer. m_editMode stays on as well, until setIsEditMode or a Draw without selection turns
// it off.
CFTComponent *CFTAAddressPanel::endEditText()
{
    if (!m_currentMember)
        return nullptr;
    CFTComponent *answer = m_currentMember->endEditText();
    m_currentMember->setNeedAutoExpand(true);
    ExpandByText();
    m_editingMember = false;
    // Laid out for editing (every field shown): the layout at rest is still to come.
    m_restLayoutPending = true;
    return answer;
}

// Only the current member is fitted to its text here. The block is then marked, so that the other
// fields can be placed around the new size at the next layout.
void CFTAAddressPanel::ExpandByText()
{
    if (!m_currentMember)
        return;
    m_currentMember->setNeedAutoExpand(true);
    fitToText(m_currentMember);
    markLayout();
}

void CFTAAddressPanel::setIsEditMode(bool editMode)
{
    // The mode decides which fields are shown and whether the block stands upright, so the layout
    // is redone at once and does not wait for the next Draw.
    m_editMode = editMode;
    updateFormat();
}

// Tells whether a shown field lies under the point. The answer is the block itself and not the
// field, and the field's own selection flag and action are dropped.
CFTComponent *CFTAAddressPanel::PickText(double x, double y, double)
{
    mouseClickTransform(x, y);
    const bool showAll = m_editMode || m_editingMember || m_empty;
    const auto rows = formatRows();
    // getNextAddressComponent keeps its place from call to call, so the marks are reset before the
    // walk. Otherwise an earlier walk could make it pass over fields.
    initEnumerator();
    for (const auto &row : rows) {
        for (CAddressFormat *leaf : row) {
            CFTText *member = getNextAddressComponent(leaf->getTextCategory(), false);
            if (!member || !addresspanel::isEnabled(member, showAll))
                continue;
            bool selected = false;
            actionType action = 0;
            if (member->PickMe(x, y, selected, 0.0, action, 0))
                return this;
        }
    }
    return nullptr;
}

// The four editing getters test the flag as well as the pointer, because m_currentMember outlives
// the editing. When no field is being edited they answer 0.
double CFTAAddressPanel::GetEditingOriginX() const
{
    return m_editingMember && m_currentMember ? m_currentMember->GetOriginX() : 0.0;
}

double CFTAAddressPanel::GetEditingOriginY() const
{
    return m_editingMember && m_currentMember ? m_currentMember->GetOriginY() : 0.0;
}

double CFTAAddressPanel::GetEditingSizeX() const
{
    return m_editingMember && m_currentMember ? m_currentMember->GetSizeX() : 0.0;
}

double CFTAAddressPanel::GetEditingSizeY() const
{
    return m_editingMember && m_currentMember ? m_currentMember->GetSizeY() : 0.0;
}

// Looks the text up by the category of the current member, which may be one whose editing has
// already ended. Without a current member the answer is null.
CDDText *CFTAAddressPanel::GetText() const
{
    return m_currentMember ? getText(m_currentMember->GetTextCategory()) : nullptr;
}

bool CFTAAddressPanel::isTextEqual(const void *textStorage) const
{
    return std::any_of(m_members.begin(), m_members.end(),
                       [textStorage](const auto &m) { return m->isTextEqual(textStorage); });
}

// Drawing --------------------------------------------------------------------------------------------

void CFTAAddressPanel::layOutForOutput()
{
    // The flag goes up before the layout so that updateFormat works for output. It is still up on
    // return; the next Draw replaces it with its own argument.
    m_drawingForOutput = true;
    if (m_needAutoExpand)
        ExpandByText();
    updateFormat();
    m_needAutoExpand = false;
}

// Brings the layout up to date, paints the background and then the fields. The steps before the
// painter is turned may change the box, and so its centre, which is why they come first.
void CFTAAddressPanel::Draw(const CDDDrawer *drawer, bool selected, bool highlighted,
                            bool forOutput)
{
    if (!drawer)
        return;
    m_drawingForOutput = forOutput;
    // A block that has lost its selection leaves edit mode here. It needs a new layout at once,
    // since the rest of this call draws it turned and with its resting fields.
    if (m_editMode && !selected) {
        m_editMode = false;
        updateFormat();
    }
    if (m_needAutoExpand)
        ExpandByText();
    // Output is laid out every time, even when nothing is marked, because the last layout may have
    // been made for the screen.
    if (m_drawingForOutput || m_needsLayout)
        updateFormat();
    {
        const TurnedState turned(drawer, m_editMode ? 0.0 : m_angle, m_originX + m_width / 2.0,
                                 m_originY + m_height / 2.0);
        m_needAutoExpand = false;
        // An empty block leaves no background on the output and gets no placeholders, although its
        // fields still go through the loop below.
        const bool emptyForOutput = m_empty && m_drawingForOutput;
        if (!emptyForOutput) {
            // A fill takes the place of the highlight shade, so a filled block looks the same
            // highlighted or not. A selected block gets no shade either.
            if (IsFilled()) {
                drawer->DrawFilledBox(m_originX, m_originY, m_width, m_height, m_cornerRadius,
                                      GetFillColor());
            } else if (highlighted && !selected) {
                const CDDColor shade(0.0f, 0.0f, 0.0f, 10.0f / 255.0f);
                drawer->DrawFilledBox(m_originX, m_originY, m_width, m_height, m_cornerRadius,
                                      &shade);
            }
        }
        // Lets fields without text be drawn too. For a block with content that is printed neither
        // selected nor highlighted this is false, and its blank fields are skipped.
        const bool placeholders = (selected || highlighted || m_empty) && !emptyForOutput;
        const bool showAll = m_empty || m_editingMember || m_editMode;
        // The two tables run in parallel: members[r][i] is the field for rows[r][i], or null if
        // the block has none. They must come from the same layout, as only the sizes of the first
        // are checked.
        const auto &rows = formatRows();
        const MemberRows &members = leafMembers();
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t i = 0; i < rows[r].size(); ++i) {
                const CAddressFormat *leaf = rows[r][i];
                CFTText *member = members[r][i];
                if (!member)
                    continue;
                if (const CFTABarcode *barcode = barcodeOf(member)) {
                    if (!barcode->isEnabled(m_empty))
                        continue;
                    // A barcode without a ZIP is passed over unless it is of the OneCode kind or
                    // placeholders are wanted.
                    if (barcode->zipText().isEmpty() && !barcode->isUSAOneCodeBarcodeType() &&
                        !placeholders)
                        continue;
                } else {
                    if (!addresspanel::isEnabled(member, showAll))
                        continue;
                    if (!hasText(member) && !placeholders)
                        continue;
                }
                // A field linked to another category follows that one: if the linked field exists
                // but has no text, this field is not drawn even when it has text of its own. An
                // empty block ignores the links, or its placeholders would vanish.
                const textCategory link = leaf->getPhoneticLink();
                if (!m_empty && link != textCategoryNone) {
                    const CFTText *linked = getAddressComponentWithTextCategory(link);
                    if (linked && !hasText(linked))
                        continue;
                }
                // The field is told that it is not selected, since the frame around the selection
                // belongs to the block and is drawn by DrawSelection.
                member->Draw(drawer, false, highlighted, m_drawingForOutput);
            }
        }
    }
    // The layout just used was made for output, so it is marked as stale and the next Draw for the
    // screen lays the block out again.
    if (m_drawingForOutput) {
        m_drawingForOutput = false;
        m_needsLayout = true;
    }
}

// The label is 0.6 of the default font's size but at least 3: 12 points give 7.2, while 4 points
// give 2.4 and are raised to 3. Qt reports -1 for a font sized in pixels, which also ends at 3.
// DrawSelection and PickMe share this value so that clicks meet the label as drawn.
double CFTAAddressPanel::boxLabelSize() const
{
    const std::optional<QFont> font = m_defaultText.GetFont(nullptr);
    const double size = font ? font->pointSizeF() * kLabelSizeFactor : kMinLabelSize;
    return std::max(size, kMinLabelSize);
}

void CFTAAddressPanel::DrawSelection(CDDDrawer *drawer, const CFTCoreView *)
{
    if (!drawer)
        return;
    // Uses the same angle and centre as Draw, so the frame lies on the block. The early return
    // below is covered too, as the destructor restores the painter.
    const TurnedState turned(drawer, m_editMode ? 0.0 : m_angle, m_originX + m_width / 2.0,
                             m_originY + m_height / 2.0);
    if (m_empty && m_drawingForOutput)
        return;
    drawer->DrawBoxLabel(m_originX, m_originY, m_width, m_height, m_cornerRadius, m_toFrom,
                         m_formatName, boxLabelSize());
    drawer->DrawSelectionBox2(m_originX, m_originY, m_width, m_height, m_cornerRadius);
}

// Tries the body first, then the label, then whatever the base class offers. The action tells the
// caller which part was met.
CFTComponent *CFTAAddressPanel::PickMe(double x, double y, bool &selected, double tolerance,
                                       actionType &action, int modifierFlags)
{
    double px = x;
    double py = y;
    mouseClickTransform(px, py);
    // The comparisons are strict, so a point exactly on an edge does not count as the body and
    // goes on to the later tests.
    if (px > m_originX && px < m_originX + m_width && py > m_originY &&
        py < m_originY + m_height) {
        action = kActionBody;
        return this;
    }
    const CDDDrawer measurer(nullptr, true);
    const int region =
        measurer.regionIndexForBoxLabel(px, py, m_originX, m_originY, m_width, m_height,
                                        m_cornerRadius, m_toFrom, m_formatName, boxLabelSize());
    if (region == 0) {
        action = kActionRole;
        return this;
    }
    if (region == 1) {
        action = kActionFormatName;
        return this;
    }
    // Here -1 stands for no region. Any other region still counts as a hit on the block but leaves
    // the action as the caller set it.
    if (region != -1)
        return this;
    // The base class gets the point as it came in, not the one turned back into layout
    // coordinates.
    CFTComponent *hit = CFTComponent::PickMe(x, y, selected, tolerance, action, modifierFlags);
    if (hit)
        selected = false;
    return hit;
}

QList<SRect> CFTAAddressPanel::getCursorRectsByType(cursorType kind, double,
                                                    pointsOfRectForCursorRects) const
{
    QList<SRect> out;
    // Only the text cursor has rectangles here; other kinds get an empty list.
    if (kind != kTextCursor)
        return out;
    const bool showAll = m_empty || m_editingMember || m_editMode;
    const bool turned = m_angle != 0.0 && !m_editMode;
    for (const auto &member : m_members) {
        if (!addresspanel::isEnabled(member.get(), showAll))
            continue;
        SRect rect{member->GetOriginX(), member->GetOriginY(), member->GetSizeX(),
                   member->GetSizeY()};
        // Only the centre of the field is turned; the rectangle keeps its width and height and
        // stays upright. With the block's centre at (50, 50) and a half turn, a 20 by 10 field
        // centred at (70, 50) moves to (30, 50) and gives a rectangle starting at (20, 45).
        if (turned) {
            double cx = rect.x + rect.width / 2.0;
            double cy = rect.y + rect.height / 2.0;
            rotateAboutCentre(cx, cy, m_angle);
            rect.x = cx - rect.width / 2.0;
            rect.y = cy - rect.height / 2.0;
        }
        out.append(rect);
    }
    return out;
}

// Snapping -------------------------------------------------------------------------------------------

void CFTAAddressPanel::getSnapPoints(double &left, double &right, double &top,
                                     double &bottom) const
{
    const double x = m_originX;
    const double y = m_originY;
    const double w = m_width;
    // A filled block snaps by its visible box, drawn in by 0.5 at the left and right. Without a
    // fill the extent of the text counts instead.
    if (IsFilled()) {
        left = x + 0.5;
        right = x + w - 0.5;
        top = y;
        bottom = y + m_height;
        return;
    }
    switch (horizontalAlignment(GetAlignment())) {
    case textAlignmentCenter:
        // The content width includes one margin, which is taken off again. With x = 0, w = 200, a
        // margin of 10 and a content width of 110, left is 50 and right is 150: 100 units of text
        // in the middle of the box.
        left = x + (w + m_xMargin - m_contentWidth) / 2.0;
        right = left + m_contentWidth - m_xMargin;
        break;
    case textAlignmentRight:
        left = x + w - m_xMargin;
        right = x + w - m_contentWidth;
        break;
    case textAlignmentJustified:
        // Justified text fills the line, so the box and its margins set the limits and the content
        // width plays no part.
        left = x + m_xMargin;
        right = x + w - m_xMargin;
        break;
    default:
        left = x + m_xMargin;
        right = x + m_contentWidth;
        break;
    }
    top = y + m_yMargin;
    bottom = y + m_contentHeight;
}

void CFTAAddressPanel::getTurnedSnapPoints(double &left, double &right, double &top,
                                           double &bottom) const
{
    getSnapPoints(left, right, top, bottom);
    // The four corners are turned and the upright box around them is taken. A quarter turn makes a
    // 100 by 40 area 40 wide and 100 high. In edit mode the block is drawn upright and the plain
    // values hold.
    if (m_angle != 0.0 && !m_editMode) {
        double xs[4] = {left, right, right, left};
        double ys[4] = {top, top, bottom, bottom};
        for (int i = 0; i < 4; ++i)
            rotateAboutCentre(xs[i], ys[i], m_angle);
        left = *std::min_element(xs, xs + 4);
        right = *std::max_element(xs, xs + 4);
        top = *std::min_element(ys, ys + 4);
        bottom = *std::max_element(ys, ys + 4);
    }
}

QList<float> CFTAAddressPanel::getXSnapArrayFrom() const
{
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    getTurnedSnapPoints(left, right, top, bottom);
    return {float(left), float(right)};
}

QList<float> CFTAAddressPanel::getYSnapArrayFrom() const
{
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    getTurnedSnapPoints(left, right, top, bottom);
    return {float(top), float(bottom)};
}

// This limit and the three after it come from the upright box; unlike the snap arrays they take no
// account of the turn or the fill.
float CFTAAddressPanel::getMinSnapXFrom() const
{
    return float(m_originX + m_xMargin);
}

float CFTAAddressPanel::getMaxSnapXFrom() const
{
    return float(m_originX + m_contentWidth);
}

float CFTAAddressPanel::getMinSnapYFrom() const
{
    return float(m_originY + m_yMargin);
}

float CFTAAddressPanel::getMaxSnapYFrom() const
{
    return float(m_originY + m_height - m_yMargin);
}

// Geometry -------------------------------------------------------------------------------------------

void CFTAAddressPanel::SetOrigin(double x, double y)
{
    CFTComponent::SetOrigin(x, y);
    // The fields keep positions of their own, which a new origin alone does not change, so they
    // have to be placed again.
    markLayout();
}

// The fields are shifted by the same distance as the block, which keeps their places within it.
void CFTAAddressPanel::Move(double dx, double dy, const CFTCoreView *view)
{
    CFTComponent::Move(dx, dy, view);
    for (auto &member : m_members)
        member->Move(dx, dy, view);
}

// Fill and text style --------------------------------------------------------------------------------

void CFTAAddressPanel::applyStyle(const std::function<void(CFTComponent &)> &change,
                                  bool toDefaultText)
{
    // The default text holds the style that the block's getters report. A change that passes false
    // here reaches the fields only, and those getters go on answering as before.
    if (toDefaultText)
        change(m_defaultText);
    for (auto &member : m_members)
        change(*member);
    markLayout();
}

bool CFTAAddressPanel::IsFilled() const
{
    return m_defaultText.IsFilled();
}

// The fill belongs to the block as a whole: it is kept in the default text, Draw paints it behind
// all the fields, and the fields themselves are not told.
void CFTAAddressPanel::SetFilled(bool filled)
{
    m_defaultText.SetFilled(filled);
}

const CDDColor *CFTAAddressPanel::GetFillColor() const
{
    return m_defaultText.GetFillColor();
}

void CFTAAddressPanel::SetFillColor(const CDDColor *color)
{
    m_defaultText.SetFillColor(color);
}

float CFTAAddressPanel::GetOpacity() const
{
    return m_defaultText.GetOpacity();
}

void CFTAAddressPanel::SetOpacity(float opacity)
{
    m_defaultText.SetOpacity(opacity);
}

const CDDColor *CFTAAddressPanel::GetTextColor() const
{
    return m_defaultText.GetTextColor();
}

void CFTAAddressPanel::SetTextColor(const CDDColor *color)
{
    applyStyle([&](CFTComponent &c) { c.SetTextColor(color); }, true);
}

textAlignment CFTAAddressPanel::GetAlignment() const
{
    return m_defaultText.GetAlignment();
}

void CFTAAddressPanel::SetAlignment(textAlignment alignment)
{
    SetOrigin(m_originX, m_originY);
    const double height = getNewHeight();
    // Neither side may go below its minimum: a width of 80 with a minimum of 100 becomes 100. The
    // height was worked out above, before the new alignment was stored.
    CFTComponent::SetSize(std::max(m_width, m_minWidth), std::max(height, m_minHeight));
    markLayout();
    // applyAlignment reads the alignment back from the default text, so it has to be stored there
    // first.
    m_defaultText.SetAlignment(alignment);
    applyAlignment();
}

void CFTAAddressPanel::applyAlignment()
{
    const textAlignment alignment = GetAlignment();
    for (auto &member : m_members)
        member->SetAlignment(alignment);
}

void CFTAAddressPanel::SetSpacingCharacter(float spacing)
{
    m_defaultText.SetSpacingCharacter(spacing);
    m_characterSpacing = spacing;
    // Fields that refuse style changes, postal barcodes among them, keep their spacing. The others
    // change width, hence the request below to fit the text again at the next Draw.
    for (auto &member : m_members) {
        if (member->canChangeTextStyle())
            member->SetSpacingCharacter(spacing);
    }
    setNeedAutoExpand(true);
}

void CFTAAddressPanel::SetSpacingLine(float spacing)
{
    m_lineSpacing = spacing;
    for (auto &member : m_members) {
        if (member->canChangeTextStyle())
            member->SetSpacingLine(spacing);
    }
    setNeedAutoExpand(true);
}

void CFTAAddressPanel::loosenKerning()
{
    applyStyle([&](CFTComponent &c) { c.loosenKerning(); }, true);
}

void CFTAAddressPanel::tightenKerning()
{
    applyStyle([&](CFTComponent &c) { c.tightenKerning(); }, true);
}

std::optional<QFont> CFTAAddressPanel::GetFont(bool *mixed) const
{
    const std::optional<QFont> font = m_defaultText.GetFont(nullptr);
    // The flag is only ever raised: the caller may gather it over several objects.
    if (mixed && font &&
        std::any_of(m_members.begin(), m_members.end(),
                    [&font](const auto &m) { return !m->IsEqualFont(*font); }))
        *mixed = true;
    return font;
}

void CFTAAddressPanel::SetFont(const QFont &font)
{
    applyStyle([&](CFTComponent &c) { c.SetFont(font); }, true);
}

void CFTAAddressPanel::SetFontSize(double size)
{
    applyStyle([&](CFTComponent &c) { c.SetFontSize(size); }, true);
}

void CFTAAddressPanel::ChangeFontSize(double change)
{
    applyStyle([&](CFTComponent &c) { c.ChangeFontSize(change); }, true);
}

QVariantMap CFTAAddressPanel::GetFontAttr(bool *mixed) const
{
    const QVariantMap attributes = m_defaultText.GetFontAttr(nullptr);
    if (mixed && std::any_of(m_members.begin(), m_members.end(), [&attributes](const auto &m) {
            return !m->IsEqualFontAttr(attributes);
        }))
        *mixed = true;
    return attributes;
}

// The fields receive all the attributes, but the default text gets them without the text colour,
// so the colour it holds is not set from here.
void CFTAAddressPanel::SetFontAttr(const QVariantMap &attributes)
{
    QVariantMap style = attributes;
    style.remove(TextAttribute::ForegroundColor);
    m_defaultText.SetFontAttr(style);
    for (auto &member : m_members)
        member->SetFontAttr(attributes);
    markLayout();
}

// Changes the default text alone and leaves the fields with their styles. An empty map returns
// early and causes no new layout.
void CFTAAddressPanel::setTextStyleOnly(const QVariantMap &attributes)
{
    if (attributes.isEmpty())
        return;
    m_defaultText.SetFontAttr(attributes);
    markLayout();
}

void CFTAAddressPanel::setBaseline(float baseline)
{
    applyStyle([&](CFTComponent &c) { c.setBaseline(baseline); }, true);
}

void CFTAAddressPanel::changeBaseline(double change)
{
    applyStyle([&](CFTComponent &c) { c.changeBaseline(change); }, true);
}

void CFTAAddressPanel::outline()
{
    applyStyle([&](CFTComponent &c) { c.outline(); }, false);
}

void CFTAAddressPanel::underline()
{
    applyStyle([&](CFTComponent &c) { c.underline(); }, false);
}

// Gives the value shared by the fields that support capitalization. Two fields with 2 give 2,
// while 2 followed by 1 gives 0; 0 is also the answer when no field supports it.
enTextCapitalization CFTAAddressPanel::textCapitalization() const
{
    enTextCapitalization found = 0;
    for (const auto &member : m_members) {
        if (!member->canSetTextCapitalization())
            continue;
        const enTextCapitalization value = member->textCapitalization();
        if (found == 0)
            found = value;
        else if (value != found)
            return 0;
    }
    return found;
}

void CFTAAddressPanel::setTextCapitalization(enTextCapitalization capitalization)
{
    for (auto &member : m_members) {
        if (member->canSetTextCapitalization())
            member->setTextCapitalization(capitalization);
    }
    markLayout();
}

// Grouping -------------------------------------------------------------------------------------------

void CFTAAddressPanel::GroupObject(CFTComponent *field)
{
    // Anything that is not a text field fit for an address block is ignored and stays with the
    // caller. A category already present is replaced; a new one is adopted, and the block owns the
    // field from then on.
    auto *member = dynamic_cast<CFTText *>(field);
    if (!member || !isMember(member))
        return;
    if (getAddressComponentWithTextCategory(member->GetTextCategory()))
        replaceAddressComponent(member->GetTextCategory(), member);
    else
        adopt(member);
}

void CFTAAddressPanel::Group(const ComponentList &fields)
{
    initEnumerator();
    for (CFTComponent *field : fields)
        GroupObject(field);
    // Layout and alignment wait until all the fields are in, so the new ones take on the block's
    // alignment together.
    markLayout();
    applyAlignment();
}

// Dissolves the block: the fields are put in their final places, those worth keeping are handed to
// the caller through `out`, and the rest are destroyed.
void CFTAAddressPanel::Ungroup(ComponentList &out)
{
    // Raised before the layout so that updateFormat can tell it is placing fields for release; it
    // is lowered again once they are gone.
    m_ungrouping = true;
    updateFormat();
    // The turn existed only in the painter. The fields must now carry it themselves, so they are
    // turned about the block's centre and stay where they were seen.
    if (m_angle != 0.0) {
        std::vector<CFTComponent *> all;
        for (auto &member : m_members)
            all.push_back(member.get());
        FTRotatePointsOfComponents(all, m_angle,
                                   FTMakePoint(m_originX + m_width / 2.0,
                                               m_originY + m_height / 2.0));
    }
    std::set<const CFTText *> released;
    const auto rows = formatRows();
    initEnumerator();
    for (const auto &row : rows) {
        for (CAddressFormat *leaf : row) {
            CFTText *member = getNextAddressComponent(leaf->getTextCategory(), false);
            if (!member)
                continue;
            const CFTABarcode *barcode = barcodeOf(member);
            // A barcode is kept only if it has a kind; other fields are kept if the enabled test
            // passes with showAll set. Members that no leaf of the format asks for are not
            // collected.
            const bool keep = barcode ? barcode->getBarcodeType() != 0
                                      : addresspanel::isEnabled(member, true);
            if (keep)
                released.insert(member);
        }
    }
    for (auto &member : m_members) {
        // The barcode may live on without the block, so it must stop sending notices to it.
        if (CFTABarcode *barcode = barcodeOf(member.get()))
            barcode->setHost(nullptr);
        // release hands ownership to the caller and leaves an empty pointer behind; the clear
        // below then deletes just the members that were not released.
        if (released.count(member.get()))
            out.push_back(member.release());
    }
    m_members.clear();
    membersChanged();
    m_visited.clear();
    m_ungrouping = false;
    // The pointer would otherwise refer to a field that was handed out or deleted.
    m_currentMember = nullptr;
}

} // namespace lw
