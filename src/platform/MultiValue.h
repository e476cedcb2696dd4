#pragma once
// A multi-valued person property (phones, e-mails, addresses, URLs, dates, related names,
// instant-messaging names): an ordered list of entries, each a value with a label and an
// identifier, and one of them primary.
//
// Values are QVariants: QString for text entries, QVariantMap for addresses (keys "Street",
// "City", "State", "ZIP", "Country", "CountryCode"), QDate for dates. Labels are the system's
// label strings ("_$!<Work>!$_", "_$!<Home>!$_", "_$!<Other>!$_", …) or free custom text.
// Identifiers are made when an entry is added and live as long as the entry; they are handles
// for this run, not stored in vCards, so equality compares entries and the primary position,
// not identifiers. The primary identifier is the first entry's until one is chosen; removing
// the primary entry makes the first remaining one primary. Copies share their entries until
// one of them changes.

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QVariant>

namespace lw {

class MultiValueData;

class MultiValue
{
public:
    MultiValue();
    MultiValue(const MultiValue &);
    MultiValue(MultiValue &&) noexcept;
    MultiValue &operator=(const MultiValue &);
    MultiValue &operator=(MultiValue &&) noexcept;
    ~MultiValue();

    int count() const;
    bool isEmpty() const { return count() == 0; }

    // Out-of-range indexes answer an invalid QVariant or an empty string.
    QVariant valueAtIndex(int index) const;
    QString labelAtIndex(int index) const;
    QString identifierAtIndex(int index) const;
    // -1 when no entry has that identifier.
    int indexForIdentifier(const QString &identifier) const;
    // Empty for an empty multi-value.
    QString primaryIdentifier() const;
    // -1 for an empty multi-value.
    int primaryIndex() const;
    // Whether an entry was made primary (by the one who made the values: a card's "pref", a
    // table's primary-address column, an editor), rather than being primary as the first.
    bool hasChosenPrimary() const;

    // The index of the first entry with that label, -1 when none.
    int indexOfLabel(const QString &label) const;

    // Editing. `addValue` and `insertValue` answer the new entry's identifier (empty when the
    // value is invalid or the index out of range); the others answer whether anything changed.
    QString addValue(const QVariant &value, const QString &label);
    QString insertValue(const QVariant &value, const QString &label, int index);
    bool removeValueAndLabelAtIndex(int index);
    bool replaceValueAtIndex(int index, const QVariant &value);
    bool replaceLabelAtIndex(int index, const QString &label);
    bool setPrimaryIdentifier(const QString &identifier);

    bool operator==(const MultiValue &other) const;
    bool operator!=(const MultiValue &other) const { return !(*this == other); }

private:
    // Readers that make many entries at once (the vCard reader) fill them without an
    // identifier string per entry (MultiValuePrivate.h).
    friend struct MultiValueAccess;
    QSharedDataPointer<MultiValueData> d;
};

} // namespace lw

// One pointer: a QVariant holds it in place instead of in a block of its own.
Q_DECLARE_TYPEINFO(lw::MultiValue, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(lw::MultiValue)
