// The address block: construction, fields, format application, layout, delimiter rules, role,
// country and barcode, and the archive record.
#include "CFTAAddressPanel.h"

#include "AddressPanelMembers.h"
#include "AddressBlockHooks.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CDDArchive.h"
#include "FTHelpers.h"
#include "PersonName.h"

#include <algorithm>
#include <cmath>

namespace lw {

using namespace addresspanel;

namespace {

constexpr compType kBlockType = 3;
constexpr int kMenuAllowAddressBlock = 32;
constexpr float kInitialFillOpacity = 0.5f;
constexpr int kOldDocumentVersion = 72;
constexpr int kLocalizedFormatNameVersion = 436;
constexpr char kISOCountryCode[] = "ISO Country Code";

QString localizedFormatName(const QString &id)
{
    try {
        return CAddressFormatController::getAddressFormatLocalizedNameWithID(id);
    } catch (...) {
        // Without the resources the block simply shows no format name.
        return id;
    }
}

// Whether the fields at `i` and `i + 1` of a laid-out row are a last name followed by a first
// name both written family-first: one name with nothing between its parts ("李硕").
bool joinedName(const std::vector<CFTText *> &row, size_t i)
{
    if (i + 1 >= row.size())
        return false;
    const CFTText *family = row[i];
    const CFTText *given = row[i + 1];
    return family->GetTextCategory() == textCategoryLastName &&
           given->GetTextCategory() == textCategoryFirstName &&
           isFamilyFirstName(given->GetTextData(), family->GetTextData());
}

} // namespace

CFTAAddressPanel::CFTAAddressPanel() : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    init(true);
}

CFTAAddressPanel::CFTAAddressPanel(bool toFrom, const CAddressFormat *format,
                                   const CFTComponent *style)
    : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    init(toFrom);
    if (style) {
        QVariantMap attributes = style->GetFontAttr(nullptr);
        attributes.remove(TextAttribute::ForegroundColor);
        m_defaultText.SetFontAttr(attributes);
    }
    if (format)
        replaceFormat(format, 1);
}

CFTAAddressPanel::~CFTAAddressPanel()
{
    for (const auto *list : {&m_members, &m_replaced}) {
        for (const auto &member : *list) {
            if (CFTABarcode *barcode = barcodeOf(member.get()))
                barcode->setHost(nullptr);
        }
    }
}

void CFTAAddressPanel::init(bool toFrom)
{
    m_members.clear();
    membersChanged();
    m_visited.clear();
    m_currentMember = nullptr;
    m_characterSpacing = 0.0;
    m_lineSpacing = 0.0;
    m_xMargin = 5.0;
    m_yMargin = 5.0;
    m_minWidth = 40.0;
    m_minHeight = 10.0;
    m_format.reset();
    m_formatRows.reset();
    m_empty = true;
    m_toFrom = toFrom;
    m_editMode = false;
    m_addressSource = addressTypeWork;
    m_preferredAddress = true;
    m_ungrouping = false;
    m_defaultText.Init();
    m_defaultText.SetOpacity(kInitialFillOpacity);
    m_defaultText.SetAlignment(textAlignmentLeft);
    m_needAutoExpand = false;
    m_editingMember = false;
    m_cornerRadius = 5.0;
    m_barcodeHidden = true;
    m_locationOfBarcode = 1;
    m_needsLayout = true;
    m_formatName = CDDString();
    m_countryCode = CDDString(CAddressFormatController::autoCountryKey());
    m_drawingForOutput = false;
    m_contentWidth = 5.0f;
    m_contentHeight = 5.0f;
}

// Fields -------------------------------------------------------------------------------------------

CFTText *CFTAAddressPanel::memberAt(int index) const
{
    if (index < 0 || index >= memberCount())
        return nullptr;
    return m_members[size_t(index)].get();
}

void CFTAAddressPanel::takeBackReplaced(CFTText *member)
{
    const auto found = std::find_if(m_replaced.begin(), m_replaced.end(),
                                     [member](const auto &m) { return m.get() == member; });
    if (found != m_replaced.end()) {
        found->release();
        m_replaced.erase(found);
    }
}

CFTText *CFTAAddressPanel::adopt(CFTText *member)
{
    takeBackReplaced(member);
    if (CFTABarcode *barcode = barcodeOf(member))
        barcode->setHost(this);
    m_members.emplace_back(member);
    membersChanged();
    return member;
}

CFTText *CFTAAddressPanel::createObjectFromType(textCategory category, bool reuse)
{
    if (reuse) {
        if (CFTText *existing = getAddressComponentWithTextCategory(category))
            return existing;
    }
    if (category == textCategoryBarcode) {
        // Styled from the block like the archive's maker does, so a read block equals it.
        auto *barcode = new CFTABarcode(&m_defaultText);
        barcode->SetToFrom(m_toFrom);
        barcode->SetAddressType(m_addressSource);
        return adopt(barcode);
    }
    return adopt(new CFTAddressText(m_toFrom, category, m_addressSource, &m_defaultText));
}

void CFTAAddressPanel::initEnumerator()
{
    m_visited.clear();
}

CFTText *CFTAAddressPanel::getNextAddressComponent()
{
    for (const auto &member : m_members) {
        if (!visited(member.get())) {
            m_visited.insert(member.get());
            return member.get();
        }
    }
    return nullptr;
}

CFTText *CFTAAddressPanel::getNextAddressComponent(textCategory category, bool create)
{
    for (const auto &member : m_members) {
        if (member->GetTextCategory() == category && !visited(member.get())) {
            m_visited.insert(member.get());
            return member.get();
        }
    }
    if (!create)
        return nullptr;
    CFTText *made = createObjectFromType(category, false);
    m_visited.insert(made);
    return made;
}

CFTText *CFTAAddressPanel::getAddressComponentWithTextCategory(textCategory category) const
{
    for (const auto &member : m_members) {
        if (member->GetTextCategory() == category)
            return member.get();
    }
    return nullptr;
}

bool CFTAAddressPanel::containKey(textCategory category) const
{
    return m_format && m_format->containKey(category);
}

CDDText *CFTAAddressPanel::getText(textCategory category) const
{
    const CFTText *member = getAddressComponentWithTextCategory(category);
    return member ? member->GetText() : nullptr;
}

fieldMode CFTAAddressPanel::getMode(textCategory category) const
{
    const CFTText *member = getAddressComponentWithTextCategory(category);
    return member ? modeOf(member) : fieldModeHidden;
}

void CFTAAddressPanel::setMode(textCategory category, fieldMode mode)
{
    endEditText();
    for (auto &member : m_members) {
        if (member->GetTextCategory() == category)
            setModeOf(member.get(), mode);
    }
    markLayout();
}

bool CFTAAddressPanel::isEnabled(textCategory category) const
{
    const CFTText *member = getAddressComponentWithTextCategory(category);
    return member && addresspanel::isEnabled(member, m_empty || m_editMode);
}

void CFTAAddressPanel::eraseAddressComponent(CFTText *member)
{
    removeAddressComponent(member);
}

bool CFTAAddressPanel::removeAddressComponent(CFTText *member)
{
    const auto found = std::find_if(m_members.begin(), m_members.end(),
                                     [member](const auto &m) { return m.get() == member; });
    if (found == m_members.end())
        return false;
    if (CFTABarcode *barcode = barcodeOf(member))
        barcode->setHost(nullptr);
    found->release();
    m_members.erase(found);
    membersChanged();
    m_visited.erase(member);
    if (m_currentMember == member)
        m_currentMember = nullptr;
    return true;
}

void CFTAAddressPanel::replaceAddressComponent(textCategory category, CFTText *member)
{
    if (!member)
        return;
    for (auto &slot : m_members) {
        if (slot->GetTextCategory() != category || visited(slot.get()))
            continue;
        if (m_currentMember == slot.get())
            m_currentMember = member;
        if (CFTABarcode *barcode = barcodeOf(slot.get()))
            barcode->setHost(nullptr);
        // The field it replaces may still be named by undo steps (as a free field once split
        // off): it lives on with the block instead of being destroyed here.
        takeBackReplaced(member);
        m_replaced.push_back(std::move(slot));
        slot.reset(member);
        membersChanged();
        if (CFTABarcode *barcode = barcodeOf(member))
            barcode->setHost(this);
        m_visited.insert(member);
        return;
    }
    adopt(member);
    m_visited.insert(member);
}

CFTText *CFTAAddressPanel::getAddressComponentNextToComponent(const CFTText *member, bool sameRow,
                                                              CAddressFormat *format)
{
    if (!sameRow || !member)
        return nullptr;
    CAddressFormat *source = format ? format : m_format.get();
    std::unique_ptr<CAddressFormat> copy(source ? source->clone() : nullptr);
    if (!copy || !copy->initEnumeration())
        return nullptr;
    const textCategory category = member->GetTextCategory();
    do {
        bool found = false;
        while (CAddressFormat *leaf = copy->nextObjectInRow()) {
            if (found)
                return getAddressComponentWithTextCategory(leaf->getTextCategory());
            found = leaf->getTextCategory() == category;
        }
        if (found)
            return nullptr;
    } while (copy->nextRow());
    return nullptr;
}

CFTText *CFTAAddressPanel::getAddressComponentPrevToComponent(const CFTText *member, bool sameRow,
                                                              CAddressFormat *format)
{
    CAddressFormat *source = format ? format : m_format.get();
    if (!member || !source)
        return nullptr;
    std::unique_ptr<CAddressFormat> copy(source->clone());
    if (!copy || !copy->initEnumeration())
        return nullptr;
    const textCategory category = member->GetTextCategory();
    CAddressFormat *previous = nullptr;
    do {
        if (sameRow)
            previous = nullptr;
        while (CAddressFormat *leaf = copy->nextObjectInRow()) {
            if (leaf->getTextCategory() == category)
                return previous ? getAddressComponentWithTextCategory(previous->getTextCategory())
                                : nullptr;
            previous = leaf;
        }
    } while (copy->nextRow());
    return nullptr;
}

// Format -------------------------------------------------------------------------------------------

const CFTAAddressPanel::LeafRows &CFTAAddressPanel::formatRows() const
{
    if (m_formatRows)
        return *m_formatRows;
    LeafRows &rows = m_formatRows.emplace();
    if (!m_format || !m_format->initEnumeration())
        return rows;
    do {
        std::vector<CAddressFormat *> row;
        while (CAddressFormat *leaf = m_format->nextObjectInRow())
            row.push_back(leaf);
        rows.push_back(std::move(row));
    } while (m_format->nextRow());
    return rows;
}

std::unique_ptr<CAddressFormat> CFTAAddressPanel::replaceFormat(const CAddressFormat *format,
                                                                int flags)
{
    if (!format)
        return nullptr;
    std::unique_ptr<CAddressFormat> copy(format->clone());
    if (!copy)
        return nullptr;
    willChangeValueForKey(visibleBarcodeKey());
    std::unique_ptr<CAddressFormat> old = std::move(m_format);
    m_format = std::move(copy);
    m_formatRows.reset();
    membersChanged();

    bool currentStays = false;
    const auto rows = formatRows();
    initEnumerator();
    for (const auto &row : rows) {
        for (CAddressFormat *leaf : row) {
            const textCategory category = leaf->getTextCategory();
            CFTText *member = getNextAddressComponent(category, true);
            if (m_currentMember && m_currentMember->GetTextCategory() == category)
                currentStays = true;
            if (!(flags & 2) && category != textCategoryBarcode && leaf->getLabel())
                member->setLabel(*leaf->getLabel());
            member->setFormat(m_format.get(), 0);
            if (flags & 1) {
                if (leaf->getMode() != fieldModeNone)
                    setModeOf(member, leaf->getMode());
                if (leaf->getText() && !leaf->getText()->isEmpty())
                    member->SetString(*leaf->getText());
            }
            clearEditedByHand(member);
        }
    }
    if (!currentStays) {
        endMemberEditing();
        m_currentMember = nullptr;
        if (!rows.empty() && !rows.front().empty())
            m_currentMember = createObjectFromType(rows.front().front()->getTextCategory(), true);
    }
    if (!(flags & 4))
        markLayout();
    const CDDString *root = format->name(textCategoryFormatRoot);
    m_formatName = root ? CDDString(localizedFormatName(root->getData())) : CDDString();
    didChangeValueForKey(visibleBarcodeKey());
    return old;
}

bool CFTAAddressPanel::setFormat(const CAddressFormat *format, int flags)
{
    if (!format)
        return false;
    replaceFormat(format, flags);
    return true;
}

// Layout -------------------------------------------------------------------------------------------

bool CFTAAddressPanel::showAllWhileLaidOut() const
{
    return m_ungrouping || m_empty || m_editingMember || m_editMode;
}

std::vector<CFTText *> CFTAAddressPanel::getRow(const std::vector<CAddressFormat *> &leaves,
                                                const std::vector<CFTText *> &members) const
{
    std::vector<CFTText *> row;
    const bool showAll = showAllWhileLaidOut();
    for (size_t i = 0; i < leaves.size(); ++i) {
        CAddressFormat *leaf = leaves[i];
        CFTText *member = members[i];
        if (!member || !addresspanel::isEnabled(member, showAll))
            continue;
        const textCategory link = leaf->getPhoneticLink();
        if (!(m_ungrouping || m_empty) && link != textCategoryNone) {
            const CFTText *linked = getAddressComponentWithTextCategory(link);
            if (linked && !hasText(linked))
                continue;
        }
        row.push_back(member);
    }
    // A first name directly followed by its last name, both in a script whose names stand
    // family name first, is laid out that way (a sheet of Chinese, Japanese or Korean names
    // then reads as the names are written, whether a card gave them split or whole).
    for (size_t i = 0; i + 1 < row.size(); ++i) {
        if (row[i]->GetTextCategory() == textCategoryFirstName &&
            row[i + 1]->GetTextCategory() == textCategoryLastName &&
            isFamilyFirstName(row[i]->GetTextData(), row[i + 1]->GetTextData()))
            std::swap(row[i], row[i + 1]);
    }
    return row;
}

CFTAAddressPanel::RowMeasure CFTAAddressPanel::getRowBound(const std::vector<CFTText *> &row) const
{
    RowMeasure measure;
    for (size_t i = 0; i < row.size(); ++i) {
        fitToText(row[i]);
        measure.width += row[i]->GetSizeX();
        if (i > 0)
            measure.width += (joinedName(row, i - 1) ? joinedGap(row[i - 1], row[i])
                                                     : paddingLeft(row[i])) +
                             m_characterSpacing;
        if (i + 1 < row.size() && !joinedName(row, i))
            measure.width += paddingRight(row[i]);
        measure.height = std::max(measure.height, row[i]->GetSizeY());
    }
    return measure;
}

double CFTAAddressPanel::rowLocX(double widest, double width)
{
    const double left = m_originX;
    const double blockWidth = m_width;
    const bool widestSoFar = width >= widest;
    switch (horizontalAlignment(GetAlignment())) {
    case textAlignmentRight: {
        const double x = left + blockWidth - m_xMargin - width;
        if (widestSoFar) {
            const double newWidth = std::max(width + 2.0 * m_xMargin, m_minWidth);
            m_originX = left + blockWidth - newWidth;
            m_width = newWidth;
        }
        return x;
    }
    case textAlignmentCenter: {
        const double x = left + (blockWidth - width) / 2.0;
        if (widestSoFar) {
            const double newWidth = std::max(width + 2.0 * m_xMargin, m_minWidth);
            m_originX = left + (blockWidth - newWidth) / 2.0;
            m_width = newWidth;
        }
        return x;
    }
    default:
        if (widestSoFar)
            m_width = width + 2.0 * m_xMargin;
        return left + m_xMargin;
    }
}

void CFTAAddressPanel::setRow(const std::vector<CFTText *> &row, double x, double top)
{
    if (row.empty())
        return;
    if (row.size() == 1) {
        // Alone on its row a member sits at the row's top: there is no baseline to share, and
        // asking a postal barcode for one would lay out its text only for that.
        row.front()->SetOrigin(x, top);
        return;
    }
    CFTText *tallest = row.front();
    for (CFTText *member : row) {
        if (member->GetSizeY() > tallest->GetSizeY())
            tallest = member;
    }
    // The tallest member's top meets the row's top; every member, that one too, is placed
    // once, where its baseline meets the tallest member's.
    const double baseline = tallest->baseLineOffsetAt(top);
    double runningX = x;
    for (size_t i = 0; i < row.size(); ++i) {
        CFTText *member = row[i];
        if (i > 0 && !joinedName(row, i - 1))
            runningX += paddingLeft(member);
        member->SetOrigin(runningX, top + baseline - member->baseLineOffsetAt(top));
        runningX += member->GetSizeX() +
                    (joinedName(row, i) ? joinedGap(member, row[i + 1]) : paddingRight(member)) +
                    m_characterSpacing;
    }
}

void CFTAAddressPanel::shiftBy(double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return;
    CFTComponent::SetOrigin(m_originX + dx, m_originY + dy);
    for (auto &member : m_members)
        member->SetOrigin(member->GetOriginX() + dx, member->GetOriginY() + dy);
}

void CFTAAddressPanel::updateLocY(int alignment, double oldWidth, double oldHeight, double oldX,
                                  double)
{
    const double a = m_angle;
    double p1x = m_originX;
    double p1y = m_originY;
    rotatePoint(&p1x, &p1y, a, m_originX + m_width / 2.0, m_originY + m_height / 2.0);
    double p2x = m_originX;
    double p2y = m_originY;
    rotatePoint(&p2x, &p2y, a, m_originX + oldWidth / 2.0, m_originY + oldHeight / 2.0);

    const int horizontal = horizontalAlignment(alignment);
    if (horizontal == textAlignmentCenter || horizontal == textAlignmentRight) {
        const double d = m_originX - oldX;
        shiftBy(d * std::cos(a) - d, d * std::sin(a));
    }
    if (m_width == oldWidth && m_height == oldHeight)
        return;
    const double dH = m_height - oldHeight;
    if (alignment & CFTText::kAnchorBottom)
        shiftBy(p2x - p1x + dH * std::sin(a), p2y - p1y - dH * std::cos(a));
    else if (alignment & CFTText::kAnchorMiddle)
        shiftBy(p2x - p1x + dH * std::sin(a) / 2.0, p2y - p1y - dH * std::cos(a) / 2.0);
    else
        shiftBy(p2x - p1x, p2y - p1y);
}

void CFTAAddressPanel::updateFormat()
{
    if (!m_editMode && !m_editingMember) {
        m_restLayoutPending = false;
    }
    const double oldX = m_originX;
    const double oldY = m_originY;
    const double oldWidth = m_width;
    const double oldHeight = m_height;
    const bool fixedCountry = m_countryCode.getData() != CAddressFormatController::autoCountryKey();

    if (!m_drawingForOutput)
        updateFormatRules();

    const auto &rows = formatRows();
    const MemberRows &members = leafMembers();
    bool empty = true;
    for (const auto &row : members) {
        for (CFTText *member : row) {
            if (!member)
                continue;
            if (addresspanel::isEnabled(member, false) && hasText(member) &&
                member->GetTextCategory() != textCategoryPlainText)
                empty = false;
            if (fixedCountry && barcodeOf(member))
                member->SetString2(m_toFrom, textCategoryCountry, GetAddressType(), m_countryCode,
                                   textCategoryNone, false);
        }
    }
    m_empty = empty;

    double y = m_originY + m_yMargin;
    double widest = 0.0;
    m_contentWidth = float(m_xMargin);
    m_contentHeight = float(m_yMargin);
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<CFTText *> row = getRow(rows[r], members[r]);
        if (row.empty())
            continue;
        const RowMeasure measure = getRowBound(row);
        widest = std::max(widest, measure.width);
        const double top = y + paddingTop(row.front());
        const double x = rowLocX(widest, measure.width);
        setRow(row, x, top);
        y = top + measure.height + paddingBottom(row.front()) + m_lineSpacing;
        m_contentHeight += float(m_lineSpacing + measure.height);
    }
    m_contentWidth = float(widest + m_xMargin);
    const double height = y - m_lineSpacing - m_originY;
    m_contentHeight = float(height);
    m_height = height + m_yMargin;
    CFTComponent::SetSize(std::max(m_width, m_minWidth), std::max(m_height, m_minHeight));
    updateLocY(GetAlignment(), oldWidth, oldHeight, oldX, oldY);
    m_needsLayout = false;
}

double CFTAAddressPanel::getNewHeight()
{
    const auto &rows = formatRows();
    const MemberRows &members = leafMembers();
    double y = m_originY + m_yMargin;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<CFTText *> row = getRow(rows[r], members[r]);
        if (row.empty())
            continue;
        const RowMeasure measure = getRowBound(row);
        const double top = y + paddingTop(row.front());
        y = top + measure.height + paddingBottom(row.front()) + m_lineSpacing;
    }
    return y - m_lineSpacing - m_originY + m_yMargin;
}

// Delimiter and comma rules ------------------------------------------------------------------------

namespace {

// Whether a field with a value and a mode other than 0 follows place `i` of the row.
bool followedByValue(const std::vector<CFTText *> &row, size_t i)
{
    return std::any_of(row.begin() + qsizetype(i) + 1, row.end(), [](const CFTText *next) {
        return next && hasText(next) && modeOf(next) != fieldModeHidden;
    });
}

} // namespace

const CFTAAddressPanel::MemberRows &CFTAAddressPanel::leafMembers() const
{
    if (m_leafMembers)
        return *m_leafMembers;
    MemberRows &members = m_leafMembers.emplace();
    std::vector<const CFTText *> taken;
    for (const auto &row : formatRows()) {
        std::vector<CFTText *> rowMembers;
        for (const CAddressFormat *leaf : row) {
            const textCategory category = leaf->getTextCategory();
            CFTText *found = nullptr;
            for (const auto &member : m_members) {
                if (member->GetTextCategory() == category &&
                    std::find(taken.begin(), taken.end(), member.get()) == taken.end()) {
                    found = member.get();
                    taken.push_back(found);
                    break;
                }
            }
            rowMembers.push_back(found);
        }
        members.push_back(std::move(rowMembers));
    }
    return members;
}

bool CFTAAddressPanel::updateFormatRules()
{
    const auto &rows = formatRows();
    if (rows.empty())
        return false;
    applyFormatRules(rows, leafMembers());
    return false;
}

void CFTAAddressPanel::applyFormatRules(const LeafRows &rows, const MemberRows &members)
{
    AddressBlockHooks::setCanUpdatePerson(false);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t i = 0; i < rows[r].size(); ++i) {
            CFTText *member = members[r][i];
            const CDDString *delimiter = rows[r][i]->getDelimiter();
            if (!member || isEditedByHand(member) || !delimiter || delimiter->isEmpty())
                continue;
            const bool followed = followedByValue(members[r], i);
            const CDDString text(member->GetTextData());
            const CDDString result =
                followed && !text.isEmpty()
                    ? CDDString::createStringByAppendingString(delimiter->getData(), text, text,
                                                               true, false)
                    : CDDString::createStringByRemovingString(delimiter->getData(), text);
            member->SetString2(member->GetToFrom(), member->GetTextCategory(),
                               member->GetAddressType(), result, textCategoryNone, false);
        }
    }
    AddressBlockHooks::setCanUpdatePerson(true);
}

bool CFTAAddressPanel::updatePhoneticRules(bool keepInnerCommas)
{
    return applyPhoneticRules(formatRows(), leafMembers(), keepInnerCommas);
}

bool CFTAAddressPanel::applyPhoneticRules(const LeafRows &rows, const MemberRows &members,
                                          bool keepInnerCommas)
{
    bool changed = false;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t i = 0; i < rows[r].size(); ++i) {
            CFTText *member = members[r][i];
            if (!member)
                continue;
            const bool followed = followedByValue(members[r], i);
            if (followed && keepInnerCommas)
                continue;
            const CDDString text(member->GetTextData());
            const CDDString result = CDDString::createStringByRemovingString(kComma, text);
            if (result == text)
                continue;
            member->SetString2(member->GetToFrom(), member->GetTextCategory(),
                               member->GetAddressType(), result, textCategoryNone, false);
            changed = true;
        }
    }
    if (changed)
        markLayout();
    return changed;
}

bool CFTAAddressPanel::updateDelimiterRules(bool keepInnerCommas)
{
    // Setting a field's text changes neither the format nor which field stands for a leaf.
    const auto &rows = formatRows();
    const MemberRows &members = leafMembers();
    if (!rows.empty())
        applyFormatRules(rows, members);
    return applyPhoneticRules(rows, members, keepInnerCommas);
}

// Role, country and barcode ------------------------------------------------------------------------

void CFTAAddressPanel::SetToFrom(bool toFrom)
{
    willChangeValueForKey(visibleBarcodeKey());
    m_toFrom = toFrom;
    for (auto &member : m_members)
        member->SetToFrom(toFrom);
    didChangeValueForKey(visibleBarcodeKey());
}

void CFTAAddressPanel::SetAddressType(addressType type)
{
    m_addressSource = type;
    for (auto &member : m_members)
        member->SetAddressType(type);
}

addressType CFTAAddressPanel::GetAddressType() const
{
    if (m_addressSource != -1 || m_members.empty())
        return m_addressSource;
    const addressType common = m_members.front()->GetAddressType();
    for (const auto &member : m_members) {
        if (member->GetAddressType() != common)
            return -1;
    }
    return common;
}

void CFTAAddressPanel::SetPreferredAddress(bool preferred)
{
    m_preferredAddress = preferred;
    for (auto &member : m_members)
        member->SetPreferredAddress(preferred);
}

bool CFTAAddressPanel::isBarcodeHidden() const
{
    // A delivery block whose format has a barcode row draws it, whatever the stored switch
    // says (earlier versions stored it off for such blocks). Return blocks draw none.
    if (m_toFrom && containKey(textCategoryBarcode))
        return false;
    return m_barcodeHidden;
}

void CFTAAddressPanel::setBarcodeVisible(bool visible)
{
    if (m_barcodeHidden == !visible)
        return;
    willChangeValueForKey(visibleBarcodeKey());
    m_barcodeHidden = !visible;
    didChangeValueForKey(visibleBarcodeKey());
}

void CFTAAddressPanel::setBarcodeLocation(int location)
{
    if (CFTABarcode *barcode = barcodeOf(GetObjectForTextCategory(textCategoryBarcode)))
        barcode->SetLocation(location);
    setNeedAutoExpand(true);
    if (location != m_locationOfBarcode) {
        willChangeValueForKey(locationBarcodeKey());
        m_locationOfBarcode = location;
        didChangeValueForKey(locationBarcodeKey());
    }
}

int CFTAAddressPanel::getBarcodeLocation() const
{
    const CFTComponent *member = GetObjectForTextCategory(textCategoryBarcode);
    return member ? member->GetLocation() : -1;
}

void CFTAAddressPanel::SwitchCountryFieldVisible()
{
    if (!containKey(textCategoryCountry))
        return;
    CFTText *country = getAddressComponentWithTextCategory(textCategoryCountry);
    if (country && modeOf(country) == fieldModeHidden) {
        setModeOf(country, fieldModeWhenFilled);
        markLayout();
    }
}

void CFTAAddressPanel::postalBarcodeDidChange(CFTABarcode *)
{
    markLayout();
}

void CFTAAddressPanel::Reset()
{
    if (CFTComponent *barcode = GetObjectForTextCategory(textCategoryBarcode))
        barcode->Reset();
}

void CFTAAddressPanel::SetValue(int labelIndex)
{
    if (CFTComponent *barcode = GetObjectForTextCategory(textCategoryBarcode))
        barcode->SetValue(labelIndex);
}

CFTComponent *CFTAAddressPanel::GetObjectForTextCategory(textCategory category)
{
    if (!containKey(category))
        return nullptr;
    return createObjectFromType(category, true);
}

const CFTComponent *CFTAAddressPanel::GetObjectForTextCategory(textCategory category) const
{
    return containKey(category) ? getAddressComponentWithTextCategory(category) : nullptr;
}

int CFTAAddressPanel::GetContainTextCategories(textCategory *out, int capacity) const
{
    if (!out)
        return memberCount();
    int count = 0;
    for (auto it = m_members.rbegin(); it != m_members.rend() && count < capacity; ++it) {
        const textCategory category = (*it)->GetTextCategory();
        if (std::find(out, out + count, category) == out + count)
            out[count++] = category;
    }
    return count;
}

// Identity -----------------------------------------------------------------------------------------

int CFTAAddressPanel::getClassID() const
{
    return kClassIDAddressPanel;
}

compType CFTAAddressPanel::getType() const
{
    return kBlockType;
}

int CFTAAddressPanel::GetMenuAllowMask() const
{
    return kMenuAllowAddressBlock;
}

// Archive --------------------------------------------------------------------------------------------

bool CFTAAddressPanel::Serialize(const CDDArchive &archive, ComponentList *list)
{
    // Edit mode (the empty lines shown for typing into) is a state of the screen, not of the
    // document: the record, and so a saved file, a copy or a duplicate, holds the block laid
    // out at rest, as its drawing unselected shows it.
    if (archive.isStoring() && m_editMode && !m_editingMember) {
        setIsEditMode(false);
        const bool written = serializeLaidOut(archive, list);
        setIsEditMode(true);
        return written;
    }
    // Editing ended but the block has not been drawn since: it is laid out at rest first.
    if (archive.isStoring() && m_restLayoutPending && !m_editingMember) {
        updateFormat();
    }
    return serializeLaidOut(archive, list);
}

bool CFTAAddressPanel::serializeLaidOut(const CDDArchive &archive, ComponentList *list)
{
    CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(kISOCountryCode, m_countryCode);
        archive.BeginArrayData();
        for (const auto &member : m_members) {
            // Empty fields of modes 0 and 2 come back when the format is applied on reading.
            const bool saved = hasText(member.get()) ||
                               addresspanel::isEnabled(member.get(), false) ||
                               member->GetTextCategory() == textCategoryBarcode;
            if (!saved)
                continue;
            CDDArchive child(&archive, nullptr);
            child.setDefaultComponent(&m_defaultText);
            member->Serialize(child, nullptr);
            archive.SetData(key_Components, child);
        }
        archive.EndArrayData(key_Components);
        archive.SetData(key_BarcodeHidden, isBarcodeHidden());
        const CDDArchive style(&archive, &m_defaultText);
        archive.SetData(key_DefaultSettingsText, style);
        archive.SetData(key_AddressPanelToFrom, m_toFrom);
        archive.SetData(key_AddressSource, m_addressSource);
        archive.SetData(key_AddressPanelxSpacing, m_characterSpacing);
        archive.SetData(key_AddressPanelySpacing, m_lineSpacing);
        CDDArchive format(&archive, nullptr);
        if (m_format)
            m_format->Serialize(format);
        archive.SetData(key_AddressFormat, format);
        return true;
    }

    const bool oldDocument = archive.version() <= kOldDocumentVersion;
    archive.GetData(kISOCountryCode, m_countryCode);
    archive.GetData(key_AddressPanelToFrom, &m_toFrom);
    archive.GetData(key_AddressSource, &m_addressSource);
    archive.GetData(key_AddressPanelxSpacing, &m_characterSpacing);
    archive.GetData(key_AddressPanelySpacing, &m_lineSpacing);
    CDDArchive style(&archive, nullptr);
    if (archive.GetData(key_DefaultSettingsText, style))
        m_defaultText.Serialize(style, nullptr);

    CDDString zip;
    CDDString street;
    CDDString country;
    CDDArchive components(&archive, nullptr);
    if (archive.GetData(key_Components, components)) {
        const int count = components.countObjectsInArray();
        for (int i = 0; i < count; ++i) {
            const CDDArchive element(&components, i);
            CFTComponent *read = nullptr;
            if (oldDocument) {
                auto *field = new CFTAddressText(this);
                field->Serialize(element, nullptr);
                read = field;
            } else {
                read = CFTComponent::SerializeFromArchive(element, nullptr, this);
            }
            auto *member = dynamic_cast<CFTText *>(read);
            if (!member || !isMember(member) ||
                member->GetTextCategory() == textCategoryNone) {
                delete read;
                continue;
            }
            adopt(member);
            if (member->GetToFrom()) {
                const textCategory category = member->GetTextCategory();
                if (category == textCategoryZIP)
                    zip = CDDString(member->GetTextData());
                else if (category == textCategoryStreet)
                    street = CDDString(member->GetTextData());
                else if (category == textCategoryCountry)
                    country = CDDString(member->GetTextData());
            }
        }
    }

    if (oldDocument) {
        m_barcodeHidden = true;
        archive.GetData(key_BarcodeHidden, &m_barcodeHidden);
        CDDArchive old(&archive, nullptr);
        if (!m_barcodeHidden && archive.GetData(key_Barcode, old)) {
            auto *barcode = new CFTABarcode(0.0, 0.0);
            barcode->CFTComponent::Serialize(old, nullptr);
            int location = 1;
            if (old.GetData(key_BarcodeLocation, &location)) {
                barcode->SetLocation(location);
                barcode->SetAddressType(m_addressSource);
            }
            adopt(barcode);
            barcode->SetString2(true, textCategoryZIP, addressTypeWork, zip, textCategoryZIP,
                                false);
            barcode->SetString2(true, textCategoryCountry, addressTypeWork, country,
                                textCategoryZIP, false);
            barcode->SetString2(true, textCategoryStreet, addressTypeWork, street,
                                textCategoryZIP, false);
        }
    } else {
        archive.GetData(key_BarcodeHidden, &m_barcodeHidden);
    }

    CDDArchive formatRecord(&archive, nullptr);
    if (archive.GetData(key_AddressFormat, formatRecord)) {
        std::unique_ptr<CAddressFormat> format(CAddressFormat::SerializeFromArchive(formatRecord));
        if (format) {
            if (const CDDString *name = format->name(textCategoryFormatRoot)) {
                QString id = name->getData();
                if (id == QLatin1String("Simple Address"))
                    id = QStringLiteral("Address Only");
                if (archive.version() <= kLocalizedFormatNameVersion)
                    id = CAddressFormatController::getAddressFormatIDWithLocalizedName(id);
                format->setName(CDDString(id), textCategoryFormatRoot);
            }
            replaceFormat(format.get(), 1);
        }
    }
    if (oldDocument) {
        SetToFrom(m_toFrom);
        applyAlignment();
    }
    markLayout();
    return true;
}

} // namespace lw
