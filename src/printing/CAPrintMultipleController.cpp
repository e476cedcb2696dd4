/*
 * Runs one editing table over several stores, in sessions that go from prepare() to btnOK() or
 * btnCancel(). prepare() loads the mode's list into the editor, windowDidBecomeKey() may add a
 * first print list, and the closing methods write back or undo before end() clears the session.
 * btnOK() needs a successful prepare() before it: in modes 3 and 4 it dereferences m_singleList,
 * which prepare() sets and end() drops.
 */
#include "CAPrintMultipleController.h"

#include "CALocalContactBase.h"
#include "CAPrintListArray.h"
#include "CASenderList.h"
#include "Strings.h"

#include <QDebug>

namespace lw {

CAPrintMultipleController::CAPrintMultipleController() : CAPrintMultipleController(Stores())
{
}

CAPrintMultipleController::CAPrintMultipleController(Stores stores)
    : m_printLists(stores.printLists ? *stores.printLists : CAPrintListArray::getShared())
    , m_senders(stores.senders ? *stores.senders : CASenderList::getShared())
    , m_localBase(stores.localBase ? *stores.localBase : CALocalContactBase::getShared())
    , m_lists(m_printLists, m_editor)
{
    m_lists.setModeProvider([this] { return m_mode; });
    // The editor's request for a list is met only while no print list exists; with senders or own
    // recipients on the table it is ignored.
    m_editor.setCreateListHandler([this] {
        if (showsPrintListTable() && m_printLists.count() == 0) {
            m_lists.btnAdd();
        }
    });
}

bool CAPrintMultipleController::prepare(int mode,
                                        const std::shared_ptr<CAPersonListDictionary> &list,
                                        int personIndex)
{
    if (mode < kPrintLists || mode > kLocalBase) {
        qWarning() << "invalid _mode (prepare:...)";
        return false;
    }
    m_mode = mode;
    m_isOpened = false;
    m_storeSucceeded = true;
    m_singleList.reset();
    if (showsPrintListTable()) {
        if (list) {
            qDebug() << "printListDict!=nil (not supported)";
        }
        m_lists.showTable();
        m_lists.setPrintListArray();
        if (m_printLists.count() > 0) {
            const int current = m_printLists.currentPrintListIndex();
            // -1 stands for no current list, and the first row is taken then.
            m_lists.selectRow(current == -1 ? 0 : current);
        } else {
            m_lists.selectRow(-1);
        }
    } else {
        m_singleList = list ? list
                       : mode == kSenders ? m_senders.personListDict()
                                          : m_localBase.personListDict();
        m_singleListSortingValue = m_singleList->sortingValue();
        m_editor.setPrintListDict(m_singleList);
    }
    // The index counts within the list loaded above, so the row is selected last.
    m_editor.selectRow(personIndex);
    return true;
}

void CAPrintMultipleController::windowDidBecomeKey()
{
    if (m_mode == kNewPrintList) {
        m_lists.btnAdd();
        // Leaving mode 2 here, with m_isOpened set below, keeps a window that becomes key again
        // from adding a second list.
        m_mode = kPrintLists;
    } else if (!m_isOpened && m_mode == kPrintLists && m_printLists.count() == 0) {
        m_lists.btnAdd();
    }
    m_isOpened = true;
}

QString CAPrintMultipleController::title() const
{
    switch (m_mode) {
    case kSenders:
        return Strings::vm(QStringLiteral("Sender"));
    case kLocalBase:
        return Strings::vm(QStringLiteral("My Recipients"));
    default:
        return Strings::vm(QStringLiteral("Print List"));
    }
}

int CAPrintMultipleController::btnOK()
{
    // A window confirmed before it ever showed still edits the print lists.
    if (m_mode == kNewPrintList) {
        m_mode = kPrintLists;
    }
    switch (m_mode) {
    case kPrintLists:
        m_storeSucceeded = m_lists.storeData();
        break;
    case kSenders:
        // When the list is the store's own, the edited rows must be in it before store() runs.
        m_singleList->replacePersonList(m_editor.content());
        m_storeSucceeded = m_senders.store();
        break;
    case kLocalBase:
        m_singleList->replacePersonList(m_editor.content());
        m_storeSucceeded = m_localBase.store();
        break;
    default:
        qWarning() << "invalid _mode";
        m_storeSucceeded = false;
        break;
    }
    end();
    return kOK;
}

int CAPrintMultipleController::btnCancel()
{
    if (m_mode == kNewPrintList) {
        m_mode = kPrintLists;
    }
    m_lists.restoreData();
    if (m_singleList) {
        // The sort menu changed the stored list's sorting value in place.
        m_singleList->setSortingValue(m_singleListSortingValue);
    }
    end();
    return kCancel;
}

void CAPrintMultipleController::end()
{
    // m_storeSucceeded and the editor's selected row are left alone, so a caller can still read
    // them after the window has closed.
    m_isOpened = false;
    m_mode = 0;
    m_singleList.reset();
}

} // namespace lw
