#include "CAPrintListArrayTableController.h"

#include "CAPrintListArray.h"
#include "CAPrintListTableController.h"

namespace lw {

CAPrintListArrayTableController::CAPrintListArrayTableController(CAPrintListArray &store,
                                                                 CAPrintListTableController &editor)
    : m_store(store), m_editor(editor)
{
}

void CAPrintListArrayTableController::reload()
{
    m_selectedRow = -1;
    const int current = m_store.currentPrintListIndex();
    if (current >= 0 && current < m_store.count()) {
        m_selectedRow = current;
    }
    m_isLoaded = true;
}

void CAPrintListArrayTableController::showTable()
{
    m_oldPrintListIndex = m_store.currentPrintListIndex();
    reload();
}

void CAPrintListArrayTableController::setPrintListArray()
{
    m_oldPrintListIndex = m_store.currentPrintListIndex();
    m_editor.setPrintListDict(m_store.currentPrintListDict());
}

int CAPrintListArrayTableController::printListCount() const
{
    return m_store.count();
}

QString CAPrintListArrayTableController::nameAt(int row) const
{
    if (row < 0 || row >= m_store.count()) {
        return QStringLiteral("unexisting row");
    }
    return m_store.getPrintListNameAt(row);
}

void CAPrintListArrayTableController::selectRow(int row)
{
    m_selectedRow = (row >= 0 && row < m_store.count()) ? row : -1;
    selectionDidChange();
}

void CAPrintListArrayTableController::selectionDidChange()
{
    if (!m_isLoaded) {
        return;
    }
    if (m_selectedRow < 0) {
        if (m_store.count() == 0) {
            m_editor.setPrintListDict(nullptr);
        }
        return;
    }
    if (m_selectedRow == m_store.currentPrintListIndex() && m_editor.printListDict()) {
        return;
    }
    if (m_editor.printListDict()) {
        storeCurrentPrintList();
    }
    m_store.setCurrentPrintListIndex(m_selectedRow);
    m_editor.setPrintListDict(m_store.currentPrintListDict());
}

void CAPrintListArrayTableController::btnAdd()
{
    const int index = m_selectedRow >= 0 ? m_selectedRow + 1 : m_store.count();
    m_selectedRow = -1;
    m_store.insertPrintListAt(index);
    m_store.renamePrintListAt(index, m_store.uniqueDefaultName());
    m_isLoaded = true;
    selectRow(index);
    m_store.setCurrentPrintListIndex(index);
    if (m_editName) {
        m_editName(index);
    }
}

void CAPrintListArrayTableController::btnRemove()
{
    const int row = m_selectedRow;
    m_selectedRow = -1;
    if (row < 0 || row >= m_store.count()) {
        return;
    }
    m_store.removePrintListAt(row);
    // The removed list's working copy must not be written anywhere.
    m_editor.prepareToRemove();
    if (m_store.count() == 0) {
        m_store.setCurrentPrintListIndex(-1);
        selectRow(-1);
        return;
    }
    const int next = std::min(row, m_store.count() - 1);
    // The current index may still name the removed row: the list now there must be shown.
    m_store.setCurrentPrintListIndex(next);
    selectRow(next);
}

void CAPrintListArrayTableController::rename(int row, const QString &name)
{
    if (row < 0 || row >= m_store.count()) {
        return;
    }
    const QString unique = m_store.uniquePrintListName(name, row);
    m_store.renamePrintListAt(row, unique);
    if (const auto list = m_editor.printListDict(); list && list == m_store.printListDictAt(row)) {
        list->setName(unique);
    }
}

void CAPrintListArrayTableController::storeCurrentPrintList()
{
    const int current = m_store.currentPrintListIndex();
    const auto working = m_editor.printList();
    if (m_store.count() == 0 || current < 0 || current >= m_store.count() || !working) {
        return;
    }
    // Only the list the editor shows takes its working copy.
    if (m_editor.printListDict() != m_store.printListDictAt(current)) {
        return;
    }
    m_store.replaceCurrentPrintList(*working);
    m_store.replacePrintListSortValueAt(current, m_editor.sortingValue());
}

bool CAPrintListArrayTableController::storeData()
{
    storeCurrentPrintList();
    return m_store.store();
}

void CAPrintListArrayTableController::restoreData()
{
    if (!m_mode || m_mode() != 1) {
        return;
    }
    m_selectedRow = -1;
    m_editor.prepareToRemove();
    m_store.load();
    if (m_oldPrintListIndex == -1 || m_oldPrintListIndex >= m_store.count()) {
        m_oldPrintListIndex = m_store.count() - 1;
    }
    m_store.setCurrentPrintListIndex(m_oldPrintListIndex);
    reload();
}

} // namespace lw
