#include "CAPrintListArray.h"

#include "CAEnvironment.h"
#include "PersonFieldAccess.h"
#include "PersonListFile.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <algorithm>

namespace lw {

namespace {

bool hasName(const QList<std::shared_ptr<CAPersonListDictionary>> &lists, const QString &name,
             int exceptIndex = -1)
{
    for (int i = 0; i < lists.size(); ++i) {
        if (i != exceptIndex && lists.at(i)->name() == name) {
            return true;
        }
    }
    return false;
}

// Negative while A goes first, as the contact tables order persons.
int comparePersons(const Person &a, const Person &b, textCategory category)
{
    const QString textA = stringForPersonCategory(&a, addressTypeWork, category, true);
    const QString textB = stringForPersonCategory(&b, addressTypeWork, category, true);
    if (!textA.isNull() && !textB.isNull()) {
        return textA.compare(textB, Qt::CaseInsensitive);
    }
    if (!textA.isNull()) {
        return -1;
    }
    if (!textB.isNull()) {
        return 1;
    }
    const QString infoA = stringInfoForPersonCategory(&a, category);
    const QString infoB = stringInfoForPersonCategory(&b, category);
    if (!infoA.isNull() && !infoB.isNull()) {
        return infoA.compare(infoB, Qt::CaseInsensitive);
    }
    return 0;
}

} // namespace

CAPrintListArray::CAPrintListArray(const QString &path)
    : m_path(path.isEmpty() ? CAEnvironment::userPrintListsPath() : path)
{
}

CAPrintListArray &CAPrintListArray::getShared()
{
    static CAPrintListArray *shared = [] {
        auto *store = new CAPrintListArray;
        store->load();
        store->setIndexDefaults(&UserDefaults::shared());
        return store;
    }();
    return *shared;
}

void CAPrintListArray::load()
{
    m_lists.clear();
    PropertyList root;
    PropertyList array;
    bool takeOver = false;
    if (PersonListFile::read(m_path, &root) == PersonListFile::Status::Read &&
        root.contains(kPrintListArrayKey)) {
        array = root.value(kPrintListArrayKey);
    } else {
        PropertyList sibling;
        if (PersonListFile::read(PersonListFile::siblingPreferencesFile(), &sibling) !=
            PersonListFile::Status::Read) {
            return;
        }
        if (!sibling.contains(kPrintListArrayKey)) {
            store();
            return;
        }
        array = sibling.value(kPrintListArrayKey);
        takeOver = true;
    }
    for (const PropertyList &element : array.items()) {
        m_lists << std::make_shared<CAPersonListDictionary>(
            CAPersonListDictionary::fromStoredForm(element));
    }
    if (takeOver) {
        store();
    }
}

bool CAPrintListArray::store()
{
    PropertyList array = PropertyList::array();
    for (const auto &list : m_lists) {
        array.append(list->toStoredForm());
    }
    return PersonListFile::write(m_path, {{kPrintListArrayKey, array}});
}

void CAPrintListArray::insertPrintListAt(int index)
{
    auto list = std::make_shared<CAPersonListDictionary>();
    list->setName(QStringLiteral(""));
    list->replacePersonList({});
    list->setSortingValue(kUnsortedSortingValue);
    if (index < 0 || index > count()) {
        index = count();
    }
    m_lists.insert(index, list);
}

void CAPrintListArray::removePrintListAt(int index)
{
    m_lists.removeAt(index);
}

QString CAPrintListArray::getPrintListNameAt(int index) const
{
    return m_lists.at(index)->name();
}

void CAPrintListArray::renamePrintListAt(int index, const QString &name)
{
    m_lists.at(index)->setName(name);
}

QList<Person> CAPrintListArray::getPrintListAt(int index) const
{
    return m_lists.at(index)->personList();
}

std::optional<QList<Person>> CAPrintListArray::getPrintListByName(const QString &name) const
{
    if (name.isNull()) {
        return std::nullopt;
    }
    for (const auto &list : m_lists) {
        if (list->name() == name) {
            return list->personList();
        }
    }
    return std::nullopt;
}

void CAPrintListArray::replacePrintListAt(int index, const QList<Person> &persons)
{
    m_lists.at(index)->replacePersonList(persons);
}

int CAPrintListArray::getPrintListSortValueAt(int index) const
{
    return m_lists.at(index)->sortingValue();
}

void CAPrintListArray::replacePrintListSortValueAt(int index, int value)
{
    m_lists.at(index)->setSortingValue(value);
}

std::shared_ptr<CAPersonListDictionary> CAPrintListArray::printListDictAt(int index) const
{
    return m_lists.at(index);
}

void CAPrintListArray::setIndexDefaults(UserDefaults *defaults)
{
    m_indexDefaults = defaults;
    if (defaults && defaults->contains(kCurrentPrintListIndexKey) && count() > 0) {
        const qint64 stored = defaults->integer(kCurrentPrintListIndexKey, -1);
        m_currentIndex = stored < 0 ? -1 : int(std::min<qint64>(stored, count() - 1));
    }
}

void CAPrintListArray::writeIndex()
{
    if (m_indexDefaults) {
        m_indexDefaults->setInteger(kCurrentPrintListIndexKey, m_currentIndex);
    }
}

void CAPrintListArray::setCurrentPrintListIndex(int index)
{
    m_currentIndex = (index < 0 || index >= count()) ? count() - 1 : index;
    writeIndex();
}

std::shared_ptr<CAPersonListDictionary> CAPrintListArray::currentPrintListDict()
{
    if (m_currentIndex >= count()) {
        m_currentIndex = count() - 1;
    }
    return m_currentIndex < 0 ? nullptr : m_lists.at(m_currentIndex);
}

std::optional<QList<Person>> CAPrintListArray::currentPrintList()
{
    const auto list = currentPrintListDict();
    if (!list) {
        return std::nullopt;
    }
    return list->personList();
}

void CAPrintListArray::replaceCurrentPrintList(const QList<Person> &persons)
{
    if (m_currentIndex >= 0 && m_currentIndex < count()) {
        m_lists.at(m_currentIndex)->replacePersonList(persons);
    }
}

QString CAPrintListArray::uniquePrintListName(const QString &requested, int exceptIndex) const
{
    QString candidate = requested;
    for (int counter = 2; hasName(m_lists, candidate, exceptIndex); ++counter) {
        candidate = requested + QStringLiteral("(%1)").arg(counter);
    }
    return candidate;
}

QString CAPrintListArray::uniqueDefaultName() const
{
    const QString base = Strings::vm(QStringLiteral("Print List"));
    QString candidate;
    for (int number = 1;; ++number) {
        candidate = base + QStringLiteral(" %1").arg(number);
        if (!hasName(m_lists, candidate)) {
            return candidate;
        }
    }
}

void CAPrintListArray::sortPrintList(QList<Person> &persons, int category)
{
    if (category <= 0 || category == kUnsortedSortingValue) {
        return;
    }
    std::stable_sort(persons.begin(), persons.end(), [category](const Person &a, const Person &b) {
        return comparePersons(a, b, category) < 0;
    });
}

} // namespace lw
