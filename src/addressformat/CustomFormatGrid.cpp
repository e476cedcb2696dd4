#include "CustomFormatGrid.h"

#include "CAddressFormat.h"
#include "UndoManager.h"

#include <algorithm>

namespace lw {

namespace {

int indexOf(CustomFormatGrid::Cell cell)
{
    return cell.row * CustomFormatGrid::kColumns + cell.column;
}

PropertyList place(int row, int column)
{
    PropertyList p = PropertyList::dictionary();
    p.insert(QStringLiteral("Row"), PropertyList::integer(row));
    p.insert(QStringLiteral("Column"), PropertyList::integer(column));
    return p;
}

void finish(PropertyList &description, const QString &name, const QDateTime &now)
{
    description.insert(QStringLiteral("FormatName"), PropertyList::string(name));
    description.insert(QStringLiteral("Date"), PropertyList::date(now));
}

// A whole number stored as an integer (or a real without fraction); nothing else counts.
std::optional<qint64> wholeNumber(const PropertyList &value)
{
    if (value.type() == PropertyList::Type::Integer && !value.isUnsigned())
        return value.toInteger();
    if (value.type() == PropertyList::Type::Real) {
        const double v = value.toReal();
        if (v == double(qint64(v)))
            return qint64(v);
    }
    return std::nullopt;
}

} // namespace

CustomFormatGrid::CustomFormatGrid()
{
    m_cells.fill(textCategoryNone);
}

textCategory CustomFormatGrid::category(Cell cell) const
{
    return cell.isValid() ? m_cells[indexOf(cell)] : textCategoryNone;
}

bool CustomFormatGrid::setCategory(Cell cell, textCategory category)
{
    if (!cell.isValid())
        return false;
    m_cells[indexOf(cell)] = category;
    return true;
}

std::optional<CustomFormatGrid::Cell> CustomFormatGrid::find(textCategory category) const
{
    for (int i = 0; i < kRows * kColumns; ++i) {
        if (m_cells[i] == category)
            return Cell{i / kColumns, i % kColumns};
    }
    return std::nullopt;
}

bool CustomFormatGrid::isEmpty() const
{
    for (textCategory c : m_cells) {
        if (c != textCategoryNone)
            return false;
    }
    return true;
}

void CustomFormatGrid::clear()
{
    m_cells.fill(textCategoryNone);
}

void CustomFormatGrid::clearWithUndo(UndoManager &undo, const QString &actionName)
{
    Cells empty;
    empty.fill(textCategoryNone);
    setCellsUndoably(undo, empty);
    undo.setActionName(actionName);
}

void CustomFormatGrid::setCellsUndoably(UndoManager &undo, const Cells &cells)
{
    const Cells old = m_cells;
    // Undo sets the old cells the same way, so redo comes for free.
    undo.registerUndo(this, [this, &undo, old] { setCellsUndoably(undo, old); });
    m_cells = cells;
}

bool CustomFormatGrid::drop(textCategory category, Cell source, Cell target)
{
    if (category == textCategoryNone)
        return false;
    const auto before = m_cells;
    textCategory previous = textCategoryNone;
    if (target.isValid()) {
        if (const std::optional<Cell> already = find(category))
            source = *already;
        previous = m_cells[indexOf(target)];
        m_cells[indexOf(target)] = category;
    }
    if (source.isValid() && source != target)
        m_cells[indexOf(source)] = previous;
    return m_cells != before;
}

bool CustomFormatGrid::removeDragged(Cell source)
{
    if (!source.isValid() || m_cells[indexOf(source)] == textCategoryNone)
        return false;
    m_cells[indexOf(source)] = textCategoryNone;
    return true;
}

std::vector<CustomFormatGrid::Placed> CustomFormatGrid::compacted() const
{
    std::vector<Placed> fields;
    int row = 0;
    for (int r = 0; r < kRows; ++r) {
        int column = 0;
        for (int c = 0; c < kColumns; ++c) {
            const textCategory category = m_cells[r * kColumns + c];
            if (category != textCategoryNone)
                fields.push_back({category, row, column++});
        }
        if (column > 0)
            ++row;
    }
    return fields;
}

PropertyList CustomFormatGrid::description(const QString &name, const KeyForCategory &keyFor,
                                           const QDateTime &now) const
{
    PropertyList description = PropertyList::dictionary();
    for (const Placed &field : compacted()) {
        const QString key = keyFor ? keyFor(field.category) : QString();
        if (!key.isEmpty())
            description.insert(key, place(field.row, field.column));
    }
    finish(description, name, now);
    return description;
}

QStringList CustomFormatGrid::fill(const PropertyList &description,
                                   const CategoryForKey &categoryFor, const KeyForCategory &keyFor)
{
    clear();
    QStringList problems;
    if (!description.isDictionary()) {
        problems << QStringLiteral("the entry is not a format description");
        return problems;
    }
    for (const QString &key : description.keys()) {
        const textCategory category = categoryFor ? categoryFor(key) : textCategoryNone;
        // Only merge fields go into the grid ("FormatName", "Date" and the like are no field).
        if (category == textCategoryNone || !keyFor || keyFor(category).isEmpty())
            continue;
        const PropertyList value = description.value(key);
        const std::optional<qint64> row =
            value.isDictionary() ? wholeNumber(value.value(QStringLiteral("Row"))) : std::nullopt;
        const std::optional<qint64> column =
            value.isDictionary() ? wholeNumber(value.value(QStringLiteral("Column")))
                                 : std::nullopt;
        if (!row || !column) {
            problems << QStringLiteral("“%1” has no row and column").arg(key);
            continue;
        }
        const Cell cell{int(std::clamp<qint64>(*row, -1, kRows)),
                        int(std::clamp<qint64>(*column, -1, kColumns))};
        if (!cell.isValid()) {
            problems << QStringLiteral("“%1” lies outside the grid").arg(key);
            continue;
        }
        if (find(category)) {
            problems << QStringLiteral("“%1” appears twice").arg(key);
            continue;
        }
        if (m_cells[indexOf(cell)] != textCategoryNone) {
            problems << QStringLiteral("“%1” shares its cell with another field").arg(key);
            continue;
        }
        m_cells[indexOf(cell)] = category;
    }
    return problems;
}

PropertyList CustomFormatGrid::descriptionFromTree(CAddressFormat &tree,
                                                   const KeyForCategory &keyFor,
                                                   const QDateTime &now)
{
    PropertyList description = PropertyList::dictionary();
    if (tree.initEnumeration()) {
        int row = 0;
        do {
            int column = 0;
            while (CAddressFormat *leaf = tree.nextObjectInRow()) {
                const QString key = keyFor ? keyFor(leaf->getTextCategory()) : QString();
                if (!key.isEmpty())
                    description.insert(key, place(row, column));
                ++column;
            }
            ++row;
        } while (tree.nextRow());
    }
    finish(description, QStringLiteral("new_added"), now);
    return description;
}

} // namespace lw
