/*
 * Marks the temporary print list by nothing but its last position and localized name, so making
 * and dropping both test only the final entry.
 */
#include "TemporaryPrintList.h"

#include "CAPrintListArray.h"
#include "Strings.h"

namespace lw::TemporaryPrintList {

namespace {

bool lastIsTemporary(const CAPrintListArray &lists)
{
    return lists.count() > 0 && lists.getPrintListNameAt(lists.count() - 1) == name();
}

} // namespace

QString name()
{
    return Strings::vm(QStringLiteral("Temporary Printlist"));
}

bool make(CAPrintListArray &lists, const QList<Person> &persons)
{
    bool stored = true;
    if (lastIsTemporary(lists)) {
        lists.removePrintListAt(lists.count() - 1);
        stored = lists.store();
    }
    lists.insertPrintListAt(lists.count());
    const int last = lists.count() - 1;
    lists.renamePrintListAt(last, name());
    lists.setCurrentPrintListIndex(last);
    // Fills whichever list is current, so the new one has to be made current first.
    lists.replaceCurrentPrintList(persons);
    // store() stands first so that it runs even after the earlier store failed; either failure
    // gives false.
    return lists.store() && stored;
}

bool drop(CAPrintListArray &lists, bool *stored)
{
    // With nothing to drop, `stored` reports true and the current list stays selected.
    if (!lastIsTemporary(lists)) {
        if (stored) {
            *stored = true;
        }
        return false;
    }
    lists.removePrintListAt(lists.count() - 1);
    const bool ok = lists.store();
    if (stored) {
        *stored = ok;
    }
    // setCurrentPrintListIndex turns an index past the lists into count - 1, so none left
    // gives -1.
    lists.setCurrentPrintListIndex(0);
    return true;
}

} // namespace lw::TemporaryPrintList
