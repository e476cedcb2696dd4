#pragma once
// CAPrintListArray: the print-list store, any number of named person lists and the index of
// the current one, kept in "PrintListsDatabase.plist" (root key "PrintListArray") in the
// application-support folder and taken over once from the sibling product's preferences file.
// The store owns its lists; the shared pointers it hands out let editors change them in place.
// Index arguments must name an existing list unless said otherwise. Main thread only.

#include "CAPersonListDictionary.h"

#include <QList>
#include <QString>

#include <memory>

namespace lw {

class UserDefaults;

inline const QString kPrintListArrayKey = QStringLiteral("PrintListArray");
// The sorting value of a new list: keep the order of the source.
inline constexpr int kUnsortedSortingValue = 134;
// The user default that keeps the current list's index across runs.
inline const QString kCurrentPrintListIndexKey = QStringLiteral("CurrentPrintListIndex");

class CAPrintListArray
{
public:
    // A store on the given file (empty: the environment's print-list file), not loaded yet.
    explicit CAPrintListArray(const QString &path = QString());

    // The store of the run, created and loaded on first use, its current index read back from
    // the shared user defaults.
    static CAPrintListArray &getShared();

    // Defaults that keep the current index: read now (clamped to the lists), written on every
    // change of it. Null: the index lives only in memory. Must outlive the store.
    void setIndexDefaults(UserDefaults *defaults);

    QString path() const { return m_path; }

    // Replaces the lists by the file's content (or the one-time take-over); leaves the
    // current index alone.
    void load();
    // Writes the lists; false when the file cannot be written.
    bool store();

    int count() const { return int(m_lists.size()); }
    // A new list named "" with no persons and sorting value 134; an index outside
    // 0…count inserts at the end.
    void insertPrintListAt(int index);
    void removePrintListAt(int index);
    QString getPrintListNameAt(int index) const;
    void renamePrintListAt(int index, const QString &name);
    QList<Person> getPrintListAt(int index) const;
    // The persons of the first list of exactly that name; nullopt for a null or unknown name.
    std::optional<QList<Person>> getPrintListByName(const QString &name) const;
    void replacePrintListAt(int index, const QList<Person> &persons);
    int getPrintListSortValueAt(int index) const;
    void replacePrintListSortValueAt(int index, int value);
    std::shared_ptr<CAPersonListDictionary> printListDictAt(int index) const;

    int currentPrintListIndex() const { return m_currentIndex; }
    // An index below 0 or not below the count becomes count - 1.
    void setCurrentPrintListIndex(int index);
    // The current list (the stored index is first lowered to count - 1 when beyond the
    // lists); nullopt / null when there is none.
    std::optional<QList<Person>> currentPrintList();
    std::shared_ptr<CAPersonListDictionary> currentPrintListDict();
    void replaceCurrentPrintList(const QList<Person> &persons);

    // A name no list other than `exceptIndex` bears: the requested name, else the name
    // followed by "(2)", "(3)", ….
    QString uniquePrintListName(const QString &requested, int exceptIndex) const;
    // "Print List 1", or the first "Print List N" no list bears.
    QString uniqueDefaultName() const;

    // Sorts in place by the merge-field kind when it is above 0 and not 134.
    static void sortPrintList(QList<Person> &persons, int category);

private:
    QString m_path;
    void writeIndex();

    QList<std::shared_ptr<CAPersonListDictionary>> m_lists;
    int m_currentIndex = -1;
    UserDefaults *m_indexDefaults = nullptr;
};

} // namespace lw
