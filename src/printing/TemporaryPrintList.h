#pragma once
// The temporary print list: printing several contacts selected in the side catalog puts them
// into a last print list named "Temporary Printlist" (localized), which the print road drops
// after printing or when the print sheet is cancelled. At most one exists, always last.

#include "Person.h"

#include <QList>
#include <QString>

namespace lw {

class CAPrintListArray;

namespace TemporaryPrintList {

// The localized name ("vm" table).
QString name();
// Replaces a trailing temporary list by a new one holding `persons` and makes it current;
// false when the lists could not be stored.
bool make(CAPrintListArray &lists, const QList<Person> &persons);
// Removes a trailing temporary list, stores, and makes the first list current (-1 when none
// is left); true when one was removed. `stored` tells whether storing worked.
bool drop(CAPrintListArray &lists, bool *stored = nullptr);

} // namespace TemporaryPrintList
} // namespace lw
