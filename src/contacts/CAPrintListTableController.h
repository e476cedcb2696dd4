#pragma once
// CAPrintListTableController: the editing table of the print-lists window without widgets. It
// shows one person list (a print list, the senders or "My Recipients") as a working copy:
// persons added from the window's source (ones equal to a listed person are left out), new
// empty persons, removal, sorting by a merge-field kind with the selected person kept. The
// list itself changes only when the window is confirmed and the working array is written back.
// Rows are positions in the working array. Main thread only.

#include "CAPersonListDictionary.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace lw {

class CAPrintListTableController
{
public:
    // Shows a list (null: none) and sorts the working copy by its sorting value.
    void setPrintListDict(const std::shared_ptr<CAPersonListDictionary> &list);
    // Empties the table and forgets the list, so that nothing is written back from it.
    void prepareToRemove();
    std::shared_ptr<CAPersonListDictionary> printListDict() const { return m_list; }
    // The working array; nullopt while no list is shown.
    std::optional<QList<Person>> printList() const;
    const QList<Person> &content() const { return m_content; }
    int sortingValue() const { return m_sortingValue; }

    // Called before adding when no list is shown (the list-of-lists table makes one).
    void setCreateListHandler(std::function<void()> handler) { m_createList = std::move(handler); }
    // Called with the selected row (-1 for none) after each selection change.
    void setSelectionHandler(std::function<void(int)> handler) { m_onSelection = std::move(handler); }

    // Appends the persons no listed person equals, sorts, selects the first added one; answers
    // how many were added.
    int addPersons(const QList<Person> &persons);
    // Appends an empty person and selects it.
    void addClearPerson();
    // Removes the selected persons; selects the row noted last, or the last row.
    void removeSelectedPersons();
    // `value` (nullopt: keep the current one; -1 "From Source") becomes the sorting value of the
    // working array and of the edited list; the selected person stays selected.
    void changeSorting(std::optional<int> value);
    // The sort menu's check mark (its entries are those of the contacts pane,
    // contactSortEntries(), "From Source" standing for -1).
    bool isSortingEntryChecked(int value) const { return value == m_sortingValue; }
    // Re-sorts after the person editor changed `person` and selects its row.
    void editingPersonDidChange(const Person &person);
    // Writes an edited person back in place (by unique id); false when it is not listed.
    bool replacePerson(const Person &person);

    QList<int> selectedRows() const { return m_selection; }
    int selectedRow() const { return m_selection.isEmpty() ? -1 : m_selection.constLast(); }
    // Rows outside the table are dropped.
    void setSelectedRows(const QList<int> &rows);
    void selectRow(int row) { setSelectedRows(row < 0 ? QList<int>{} : QList<int>{row}); }
    void deselectAll() { setSelectedRows({}); }
    int rowOfPerson(const QString &uniqueId) const;

private:
    void sortContent();

    std::shared_ptr<CAPersonListDictionary> m_list;
    QList<Person> m_content;
    QList<int> m_selection;
    int m_sortingValue = 0;
    std::function<void()> m_createList;
    std::function<void(int)> m_onSelection;
};

} // namespace lw
