#include "CAPrintListTableController.h"

#include "CAPrintListArray.h"
#include "ContactsPaneRules.h"
#include "StoredPerson.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace lw {

void CAPrintListTableController::setPrintListDict(const std::shared_ptr<CAPersonListDictionary> &list)
{
    m_list = list;
    m_content = list ? list->personList() : QList<Person>();
    m_selection.clear(); // rows of the list shown before
    if (list) {
        m_sortingValue = list->sortingValue();
        if (m_sortingValue != kUnsortedSortingValue &&
            (m_sortingValue <= 0 || !contactSortEntries().contains(m_sortingValue))) {
            qDebug() << "index==NSNotFound";
        }
        changeSorting(std::nullopt);
    }
    deselectAll();
}

void CAPrintListTableController::prepareToRemove()
{
    m_content.clear();
    m_list.reset();
    deselectAll();
}

std::optional<QList<Person>> CAPrintListTableController::printList() const
{
    if (!m_list) {
        return std::nullopt;
    }
    return m_content;
}

void CAPrintListTableController::sortContent()
{
    CAPrintListArray::sortPrintList(m_content, m_sortingValue);
}

int CAPrintListTableController::addPersons(const QList<Person> &persons)
{
    if (!m_list && m_createList) {
        m_createList();
    }
    if (!m_list) {
        return 0;
    }
    // Keyed once per person: thousands added to thousands stay quick.
    QSet<QString> present;
    present.reserve(m_content.size() + persons.size());
    for (const Person &person : std::as_const(m_content)) {
        present.insert(StoredPerson::equalityKey(person));
    }
    QList<Person> added;
    for (const Person &person : persons) {
        if (!present.contains(StoredPerson::equalityKey(person))) {
            present.insert(StoredPerson::equalityKey(person));
            added.append(person);
        }
    }
    m_content.append(added);
    sortContent();
    deselectAll();
    if (!added.isEmpty()) {
        selectRow(rowOfPerson(added.constFirst().uniqueId()));
    }
    return int(added.size());
}

void CAPrintListTableController::addClearPerson()
{
    if (!m_list && m_createList) {
        m_createList();
    }
    if (!m_list) {
        return;
    }
    const Person person;
    m_content.append(person);
    sortContent();
    deselectAll();
    selectRow(rowOfPerson(person.uniqueId()));
}

void CAPrintListTableController::removeSelectedPersons()
{
    const int noted = selectedRow();
    QList<Person> kept;
    for (int row = 0; row < m_content.size(); ++row) {
        if (!m_selection.contains(row)) {
            kept.append(m_content.at(row));
        }
    }
    m_content = kept;
    sortContent();
    deselectAll();
    const int last = int(m_content.size()) - 1;
    selectRow(noted < 0 || noted > last ? last : noted);
}

void CAPrintListTableController::changeSorting(std::optional<int> value)
{
    if (value) {
        m_sortingValue = *value;
    }
    const int row = selectedRow();
    const QString selectedId =
        row >= 0 && row < m_content.size() ? m_content.at(row).uniqueId() : QString();
    sortContent();
    if (m_list) {
        m_list->setSortingValue(m_sortingValue);
    }
    if (!selectedId.isNull()) {
        selectRow(rowOfPerson(selectedId));
    }
}

void CAPrintListTableController::editingPersonDidChange(const Person &person)
{
    changeSorting(std::nullopt);
    const int row = rowOfPerson(person.uniqueId());
    if (row >= 0) {
        selectRow(row);
    }
}

bool CAPrintListTableController::replacePerson(const Person &person)
{
    const int row = rowOfPerson(person.uniqueId());
    if (row < 0) {
        return false;
    }
    m_content[row] = person;
    return true;
}

void CAPrintListTableController::setSelectedRows(const QList<int> &rows)
{
    QList<int> kept;
    for (const int row : rows) {
        if (row >= 0 && row < m_content.size() && !kept.contains(row)) {
            kept.append(row);
        }
    }
    std::sort(kept.begin(), kept.end());
    m_selection = kept;
    if (m_onSelection) {
        m_onSelection(selectedRow());
    }
}

int CAPrintListTableController::rowOfPerson(const QString &uniqueId) const
{
    for (int row = 0; row < m_content.size(); ++row) {
        if (m_content.at(row).uniqueId() == uniqueId) {
            return row;
        }
    }
    return -1;
}

} // namespace lw
