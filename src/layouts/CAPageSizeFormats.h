#pragma once
// The process-wide list of named paper sizes, read on first request from the resource
// "CV_PageSizes" (resources/layouts/), in resource order, and look-ups in it. A failed load
// is tried again on the next request. Main thread only.

#include "CAPageSizeFormat.h"

#include <QList>
#include <QSizeF>
#include <QString>

namespace lw {

class CAPageSizeFormats
{
public:
    CAPageSizeFormats() = delete;

    // The list, or null when the resource cannot be read.
    static const QList<CAPageSizeFormat> *sharedPageSizeFormats();
    // The identifier at `index`; "A4" outside the list or without a list.
    static QString getIdByIndex(int index);
    // The size (points) of the first entry with that identifier; 612 by 792 for a null or
    // unknown identifier or without a list.
    static QSizeF getSizeById(const QString &id);
    // The display name, from the strings table "vm", of "A4", "A5", "A3", "Letter", "Legal",
    // "Tabloid", "4x6 in", "Label Roll" and "Other"; any other identifier as it is.
    static QString getLocalizedIdFromString(const QString &id);

    // Drops the loaded list, so the next request reads the resource again (for tests).
    static void forgetLoadedList();
};

} // namespace lw
