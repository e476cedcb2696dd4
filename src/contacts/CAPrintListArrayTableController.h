#pragma once
// CAPrintListArrayTableController: the table of print lists in the print-lists window, without
// widgets. It lists the store's lists by name, adds ("Print List 1", "Print List 2", …),
// removes and renames them (a taken name gets "(2)", "(3)", …), makes the selected list current
// and shows it in the editing table, and commits (storeData) or discards (restoreData, which
// rereads the file) the window's edits. Names, additions and removals act on the store at once;
// only storeData writes the file. Main thread only.

#include <QString>

#include <functional>

namespace lw {

class CAPrintListArray;
class CAPrintListTableController;

class CAPrintListArrayTableController
{
public:
    CAPrintListArrayTableController(CAPrintListArray &store, CAPrintListTableController &editor);

    // The window's mode; restoreData acts only in mode 1.
    void setModeProvider(std::function<int()> mode) { m_mode = std::move(mode); }
    // Asks the view to start editing the name on a row (after btnAdd).
    void setEditNameHandler(std::function<void(int)> handler) { m_editName = std::move(handler); }

    // Selects the current list's row and starts following selection changes.
    void reload();
    // The window shows the table: remembers the current index and reloads.
    void showTable();
    // Remembers the current index and shows the current list in the editing table.
    void setPrintListArray();

    int printListCount() const;
    // The list's name, or "unexisting row" beyond the end.
    QString nameAt(int row) const;
    int selectedRow() const { return m_selectedRow; }
    // A selection change of the view (-1: none).
    void selectRow(int row);

    // Inserts a list after the selected row (at the end without a selection) named with the
    // first free default name; it becomes current and its name is edited.
    void btnAdd();
    // Removes the selected list; the list now at that row (or the one before) becomes current.
    void btnRemove();
    // The name made unique among the other lists; also the edited list's name.
    void rename(int row, const QString &name);

    // The editing table's working copy into the current list.
    void storeCurrentPrintList();
    // Commit: the current list's working copy, then the file. False when it cannot be written.
    bool storeData();
    // Discard (mode 1 only): the lists as the file holds them.
    void restoreData();

    CAPrintListArray &store() const { return m_store; }

private:
    void selectionDidChange();

    CAPrintListArray &m_store;
    CAPrintListTableController &m_editor;
    std::function<int()> m_mode;
    std::function<void(int)> m_editName;
    bool m_isLoaded = false;
    int m_oldPrintListIndex = -1;
    int m_selectedRow = -1;
};

} // namespace lw
