#include "CKnot.h"

#include "CDDArchive.h"
#include "CLeaf.h"

#include <algorithm>

namespace lw {

CKnot::CKnot(textCategory category, const CDDString &name, int row, int column)
    : CPosition(category, row, column), m_name(name)
{
}

CKnot::~CKnot() = default;

CAddressFormat *CKnot::clone() const
{
    auto *copy = new CKnot;
    copyPositionTo(*copy);
    copy->m_name = m_name;
    copy->m_children.reserve(m_children.size());
    for (const auto &child : m_children) {
        if (CAddressFormat *childCopy = child->clone())
            copy->m_children.emplace_back(childCopy);
    }
    copy->m_linear = m_linear;
    return copy;
}

bool CKnot::Serialize(const CDDArchive &archive)
{
    CPosition::Serialize(archive);
    if (archive.isStoring()) {
        if (!m_name.isEmpty())
            archive.SetData("format ID", m_name);
        archive.BeginArrayData();
        for (const auto &child : m_children) {
            CDDArchive childArchive(&archive, nullptr);
            child->Serialize(childArchive);
            archive.SetData("array", childArchive);
        }
        archive.EndArrayData("array");
        archive.SetData("isLinearFormat", m_linear);
    } else {
        archive.GetData("format ID", m_name);
        CDDArchive list(&archive, nullptr);
        if (archive.GetData("array", list)) {
            // Stored order is kept; records of other classes are skipped.
            const int count = list.countObjectsInArray();
            for (int i = 0; i < count; ++i) {
                CDDArchive element(&list, i);
                if (CAddressFormat *child = SerializeFromArchive(element))
                    appendWithoutSorting(child);
            }
        }
        archive.GetData("isLinearFormat", &m_linear);
    }
    return true;
}

const CDDString *CKnot::name(textCategory category) const
{
    const CAddressFormat *found = getFormatWithKey(category);
    if (!found)
        return nullptr;
    if (found == this)
        return name();
    return found->name(category);
}

bool CKnot::setName(const CDDString &name, textCategory category)
{
    CAddressFormat *found = getFormatWithKey(category);
    if (!found)
        return false;
    if (found == this)
        return setName(name);
    found->setName(name, category);
    return true;
}

bool CKnot::setName(const CDDString &name)
{
    m_name = name;
    return true;
}

CAddressFormat *CKnot::addKey(textCategory category, int row, int column, const CDDString &label,
                              const CDDString &text, const CDDString &delimiter,
                              const CDDString &cascadeDelimiter, fieldMode mode,
                              textCategory phoneticLink, textCategory cascadeLink)
{
    return addSubFormat(
        new CLeaf(category, row, column, label, mode, text, delimiter, phoneticLink));
}

CAddressFormat *CKnot::addSubFormat(textCategory category, const CDDString &name, int row,
                                    int column)
{
    return addSubFormat(new CKnot(category, name, row, column));
}

CAddressFormat *CKnot::addSubFormat(CAddressFormat *format)
{
    if (!format || format == this)
        return nullptr;
    appendWithoutSorting(format);
    sortChildren();
    return format;
}

CAddressFormat *CKnot::setFormat(textCategory key, const CAddressFormat *format, bool keepForm)
{
    if (!format)
        return nullptr;
    for (auto &child : m_children) {
        if (child->getTextCategory() == key) {
            const CAddressFormat *countryPart = getFormatWithKey(textCategoryAddress);
            const bool linear = countryPart && countryPart->isLinearFormat();
            std::unique_ptr<CAddressFormat> copy(format->clone());
            if (!copy)
                return nullptr;
            if (!keepForm && linear)
                copy->convertToLinear();
            copy->setRow(child->getRow());
            copy->setColumn(child->getColumn());
            std::swap(child, copy);
            return copy.release(); // the replaced node
        }
        if (CAddressFormat *replaced = child->setFormat(key, format, true))
            return replaced;
    }
    return nullptr;
}

void CKnot::eraseFormatWithKey(textCategory key)
{
    std::erase_if(m_children, [key](const auto &child) { return child->getTextCategory() == key; });
}

int CKnot::getMinRow() const
{
    return m_children.empty() ? -1 : m_children.front()->getRow();
}

int CKnot::getMaxRow() const
{
    return m_children.empty() ? -1 : m_children.back()->getRow();
}

void CKnot::convertToLinear()
{
    if (!m_children.empty()) {
        const int row = m_children.front()->getRow();
        const int column = m_children.front()->getColumn();
        for (size_t i = 1; i < m_children.size(); ++i) {
            m_children[i]->setRow(row);
            m_children[i]->setColumn(column + int(i));
        }
    }
    m_linear = true;
}

const CAddressFormat *CKnot::getFormatWithKey(textCategory category) const
{
    if (category == getTextCategory())
        return this;
    for (const auto &child : m_children) {
        if (const CAddressFormat *found = child->getFormatWithKey(category))
            return found;
    }
    return nullptr;
}

const CDDString *CKnot::labelForKey(textCategory category) const
{
    for (const auto &child : m_children) {
        if (const CDDString *label = child->labelForKey(category))
            return label;
    }
    return nullptr;
}

bool CKnot::initEnumeration()
{
    m_enumerationDone = false;
    if (m_children.empty())
        return false;
    m_currentRow = m_children.front()->getRow();
    for (const auto &child : m_children)
        child->initEnumeration();
    return true;
}

CAddressFormat *CKnot::nextObjectInRow()
{
    if (m_enumerationDone)
        return nullptr;
    for (const auto &child : m_children) {
        if (child->getRow() != m_currentRow)
            continue;
        if (CAddressFormat *next = child->nextObjectInRow())
            return next;
    }
    return nullptr;
}

bool CKnot::nextRow()
{
    if (m_enumerationDone)
        return false;
    for (const auto &child : m_children) {
        if (child->getRow() == m_currentRow && child->nextRow())
            return true;
    }
    const bool hasNextRow =
        std::any_of(m_children.begin(), m_children.end(),
                    [this](const auto &c) { return c->getRow() == m_currentRow + 1; });
    if (hasNextRow) {
        ++m_currentRow;
        return true;
    }
    m_enumerationDone = true;
    return false;
}

bool CKnot::sort()
{
    sortChildren();
    for (const auto &child : m_children)
        child->sort();
    return true;
}

CAddressFormat *CKnot::childAt(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_children[size_t(index)].get();
}

void CKnot::appendWithoutSorting(CAddressFormat *format)
{
    m_children.emplace_back(format);
}

void CKnot::sortChildren()
{
    // Stable, so that children of equal place keep their insertion order.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto &a, const auto &b) { return compare(a.get(), b.get()); });
}

} // namespace lw
