#pragma once
// CAPrintMultipleController: the print-lists window's logic without widgets. One window edits
// four kinds of person list by mode: 1 the print lists, 2 the print lists starting with a new
// one (mode 1 once the window shows), 3 the senders, 4 "My Recipients". It owns the editing
// table and the table of print lists, answers the mode's title and which parts show, and ends
// with 2 (OK: the mode's list written back and stored) or 0 (Cancel: nothing stored, the print
// lists reread from their file, a changed sorting value of the senders or own recipients put
// back). The stores come in at creation (tests hand in stores on temporary files). Main thread.

#include "CAPersonListDictionary.h"
#include "CAPrintListArrayTableController.h"
#include "CAPrintListTableController.h"

#include <QList>
#include <QString>

#include <memory>

namespace lw {

class CALocalContactBase;
class CAPrintListArray;
class CASenderList;

class CAPrintMultipleController
{
public:
    static constexpr int kPrintLists = 1;
    static constexpr int kNewPrintList = 2;
    static constexpr int kSenders = 3;
    static constexpr int kLocalBase = 4;
    static constexpr int kOK = 2;
    static constexpr int kCancel = 0;

    struct Stores {
        CAPrintListArray *printLists = nullptr; // null: the shared stores
        CASenderList *senders = nullptr;
        CALocalContactBase *localBase = nullptr;
    };
    CAPrintMultipleController(); // the shared stores
    explicit CAPrintMultipleController(Stores stores);

    // Readies the window for a mode; false (logged, nothing shown) for another mode. `list` is
    // ignored for the print lists; null in modes 3 and 4 takes the store's list.
    bool prepare(int mode, const std::shared_ptr<CAPersonListDictionary> &list, int personIndex);
    // 0 between uses.
    int mode() const { return m_mode; }
    // The window became key: mode 2 (and mode 1 with no list at all, once) adds a new list.
    void windowDidBecomeKey();

    // The edited list's title: "Print List", "Sender" or "My Recipients" (localized).
    QString title() const;
    bool showsPrintListTable() const { return m_mode == kPrintLists || m_mode == kNewPrintList; }
    // The source menu offers "My Recipients" except while it is the list edited.
    bool offersLocalBase() const { return m_mode != kLocalBase; }

    // Adds the source's selected persons to the edited list; answers how many were added.
    int btnAddPerson(const QList<Person> &selected) { return m_editor.addPersons(selected); }

    // OK: stores the mode's list and answers 2; storeSucceeded() tells whether the file was
    // written.
    int btnOK();
    // Cancel: stores nothing and answers 0.
    int btnCancel();
    bool storeSucceeded() const { return m_storeSucceeded; }

    // The selected row of the person table (-1 for none) after the window ended.
    int getSelectedPersonIndex() const { return m_editor.selectedRow(); }

    CAPrintListTableController &printListTableController() { return m_editor; }
    CAPrintListArrayTableController &printListArrayTableController() { return m_lists; }
    CAPrintListArray &printLists() const { return m_printLists; }
    CASenderList &senders() const { return m_senders; }
    CALocalContactBase &localBase() const { return m_localBase; }

private:
    void end();

    CAPrintListArray &m_printLists;
    CASenderList &m_senders;
    CALocalContactBase &m_localBase;
    CAPrintListTableController m_editor;
    CAPrintListArrayTableController m_lists;
    std::shared_ptr<CAPersonListDictionary> m_singleList;
    int m_singleListSortingValue = 0;
    int m_mode = 0;
    bool m_isOpened = false;
    bool m_storeSucceeded = true;
};

} // namespace lw
