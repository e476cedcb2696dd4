#pragma once
// CustomFormatGrid: the 9 by 6 grid of a custom address format being designed. Each cell holds
// one merge-field kind (`textCategory`) or -1; a kind sits at most once in the grid. Answers
// the drops of the format editor (move, swap, remove), compacts the grid into a custom format
// description ({merge-field key -> {"Row", "Column"}, "FormatName", "Date"}) and fills itself
// from one. The merge-field keys live above this library, so the caller hands in the key
// functions. Plain value type; main thread only.

#include "FTModelTypes.h"
#include "PropertyList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace lw {

class CAddressFormat;
class UndoManager;

class CustomFormatGrid
{
public:
    static constexpr int kRows = 9;
    static constexpr int kColumns = 6;

    struct Cell {
        int row = -1;
        int column = -1;
        bool isValid() const { return row >= 0 && row < kRows && column >= 0 && column < kColumns; }
        bool operator==(const Cell &) const = default;
    };
    struct Placed {
        textCategory category = textCategoryNone;
        int row = 0;
        int column = 0;
        bool operator==(const Placed &) const = default;
    };
    // Category -> merge-field key (empty: the kind has none); key -> category (-1: none).
    using KeyForCategory = std::function<QString(textCategory)>;
    using CategoryForKey = std::function<textCategory(const QString &)>;

    CustomFormatGrid();

    textCategory category(Cell cell) const; // -1 outside the grid
    bool setCategory(Cell cell, textCategory category); // false outside the grid
    std::optional<Cell> find(textCategory category) const; // row by row, left to right
    bool isEmpty() const;
    void clear();
    // Empties the grid as one undo step of `undo` named `actionName`.
    void clearWithUndo(UndoManager &undo, const QString &actionName);

    // A field of `category` dropped on `target` (invalid: over no cell), dragged from the grid
    // cell `source` (invalid: from the palette). A kind already in the grid moves from where it
    // was; the cell it leaves receives what the target held. Answers whether the grid changed.
    bool drop(textCategory category, Cell source, Cell target);
    // A field dragged from the grid cell `source` ended on the palette or the trash.
    bool removeDragged(Cell source);

    // The fields row by row, left to right, renumbered without gaps (rows without fields are
    // skipped).
    std::vector<Placed> compacted() const;
    PropertyList description(const QString &name, const KeyForCategory &keyFor,
                             const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // Clears the grid and places every entry of `description` whose key is a merge-field key
    // and whose value is a place inside the grid. Answers what was left out and why (empty
    // when the description was whole).
    QStringList fill(const PropertyList &description, const CategoryForKey &categoryFor,
                     const KeyForCategory &keyFor);

    // The description of a format tree, rows and columns counted as the tree enumerates them,
    // named "new_added"; fields without a merge-field key are left out.
    static PropertyList descriptionFromTree(CAddressFormat &tree, const KeyForCategory &keyFor,
                                            const QDateTime &now = QDateTime::currentDateTimeUtc());

    bool operator==(const CustomFormatGrid &) const = default;

private:
    using Cells = std::array<textCategory, kRows * kColumns>;
    void setCellsUndoably(UndoManager &undo, const Cells &cells);

    Cells m_cells;
};

} // namespace lw
