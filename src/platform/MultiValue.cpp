#include "MultiValue.h"

#include <atomic>

namespace lw {

namespace {

// Identifiers only have to be unique within the run (nothing stores them), so a counter
// serves and stays cheap when a hundred thousand cards are read.
QString newIdentifier()
{
    static std::atomic<quint64> counter{0};
    return QString::number(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

struct EntryMultiValue {
    QVariant value;
    QString label;
    QString identifier;
};

} // namespace

class MultiValueData : public QSharedData
{
public:
    QList<EntryMultiValue> entries;
    QString primary; // empty: the first entry is primary
};

MultiValue::MultiValue() : d(new MultiValueData) {}
MultiValue::MultiValue(const MultiValue &) = default;
MultiValue::MultiValue(MultiValue &&) noexcept = default;
MultiValue &MultiValue::operator=(const MultiValue &) = default;
MultiValue &MultiValue::operator=(MultiValue &&) noexcept = default;
MultiValue::~MultiValue() = default;

int MultiValue::count() const
{
    return int(d->entries.size());
}

QVariant MultiValue::valueAtIndex(int index) const
{
    return index >= 0 && index < count() ? d->entries.at(index).value : QVariant();
}

QString MultiValue::labelAtIndex(int index) const
{
    return index >= 0 && index < count() ? d->entries.at(index).label : QString();
}

QString MultiValue::identifierAtIndex(int index) const
{
    return index >= 0 && index < count() ? d->entries.at(index).identifier : QString();
}

int MultiValue::indexForIdentifier(const QString &identifier) const
{
    if (identifier.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < count(); ++i) {
        if (d->entries.at(i).identifier == identifier) {
            return i;
        }
    }
    return -1;
}

int MultiValue::primaryIndex() const
{
    if (d->entries.isEmpty()) {
        return -1;
    }
    const int i = indexForIdentifier(d->primary);
    return i >= 0 ? i : 0;
}

QString MultiValue::primaryIdentifier() const
{
    return identifierAtIndex(primaryIndex());
}

int MultiValue::indexOfLabel(const QString &label) const
{
    for (int i = 0; i < count(); ++i) {
        if (d->entries.at(i).label == label) {
            return i;
        }
    }
    return -1;
}

QString MultiValue::addValue(const QVariant &value, const QString &label)
{
    return insertValue(value, label, count());
}

QString MultiValue::insertValue(const QVariant &value, const QString &label, int index)
{
    if (!value.isValid() || index < 0 || index > count()) {
        return {};
    }
    EntryMultiValue e{value, label, newIdentifier()};
    d->entries.insert(index, e);
    return e.identifier;
}

bool MultiValue::removeValueAndLabelAtIndex(int index)
{
    if (index < 0 || index >= count()) {
        return false;
    }
    if (d->entries.at(index).identifier == d->primary) {
        d->primary.clear();
    }
    d->entries.removeAt(index);
    return true;
}

bool MultiValue::replaceValueAtIndex(int index, const QVariant &value)
{
    if (index < 0 || index >= count() || !value.isValid()) {
        return false;
    }
    d->entries[index].value = value;
    return true;
}

bool MultiValue::replaceLabelAtIndex(int index, const QString &label)
{
    if (index < 0 || index >= count()) {
        return false;
    }
    d->entries[index].label = label;
    return true;
}

bool MultiValue::setPrimaryIdentifier(const QString &identifier)
{
    if (indexForIdentifier(identifier) < 0) {
        return false;
    }
    d->primary = identifier;
    return true;
}

bool MultiValue::operator==(const MultiValue &other) const
{
    if (d == other.d) {
        return true;
    }
    if (count() != other.count() || primaryIndex() != other.primaryIndex()) {
        return false;
    }
    for (int i = 0; i < count(); ++i) {
        const EntryMultiValue &a = d->entries.at(i);
        const EntryMultiValue &b = other.d->entries.at(i);
        if (a.label != b.label || a.value != b.value) {
            return false;
        }
    }
    return true;
}

} // namespace lw
