#pragma once
// The inside of MultiValue, for the platform's own readers: entries appended in place with
// their identifier drawn as a number, made a string only when someone asks for it.

#include "MultiValue.h"

#include <QSharedData>
#include <QVarLengthArray>

namespace lw {

struct MultiValueEntry {
    QVariant value;
    QString label;
    quint64 identifier = 0;
};

class MultiValueData : public QSharedData
{
public:
    // Most have one or two entries: kept in place, not in a block of their own.
    using Entries = QVarLengthArray<MultiValueEntry, 2>;
    Entries entries;
    quint64 primary = 0; // 0: the first entry is primary
};

struct MultiValueAccess {
    // A fresh identifier, unique within the run.
    static quint64 newIdentifier();
    // Appends a valid value; answers its index.
    static int append(MultiValue &mv, QVariant &&value, const QString &label)
    {
        MultiValueData &data = *mv.d;
        data.entries.append(MultiValueEntry{std::move(value), label, newIdentifier()});
        return int(data.entries.size() - 1);
    }
    static const MultiValueData::Entries &entries(const MultiValue &mv) { return mv.d->entries; }
    static void reserve(MultiValue &mv, qsizetype count) { mv.d->entries.reserve(count); }
    static void setPrimaryIndex(MultiValue &mv, int index)
    {
        mv.d->primary = mv.d->entries.at(index).identifier;
    }
};

} // namespace lw
