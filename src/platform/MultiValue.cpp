#include "MultiValue.h"

#include "MultiValuePrivate.h"

#include <atomic>

namespace lw {

namespace {

QString identifierText(quint64 identifier)
{
    return identifier ? QString::number(identifier) : QString();
}

// The number an identifier's text stands for; 0 when it names none.
quint64 identifierNumber(const QString &identifier)
{
    bool ok = false;
    const quint64 n = identifier.toULongLong(&ok);
    return ok && n != 0 && identifierText(n) == identifier ? n : 0;
}

} // namespace

// Identifiers only have to be unique within the run (nothing stores them), so a counter
// serves and stays cheap when a hundred thousand cards are read; their text is made when
// asked for.
quint64 MultiValueAccess::newIdentifier()
{
    static std::atomic<quint64> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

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
    return index >= 0 && index < count() ? identifierText(d->entries.at(index).identifier)
                                         : QString();
}

int MultiValue::indexForIdentifier(const QString &identifier) const
{
    const quint64 n = identifierNumber(identifier);
    if (n == 0) {
        return -1;
    }
    for (int i = 0; i < count(); ++i) {
        if (d->entries.at(i).identifier == n) {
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
    if (d->primary != 0) {
        for (int i = 0; i < count(); ++i) {
            if (d->entries.at(i).identifier == d->primary) {
                return i;
            }
        }
    }
    return 0;
}

bool MultiValue::hasChosenPrimary() const
{
    if (d->primary == 0) {
        return false;
    }
    for (const MultiValueEntry &entry : d->entries) {
        if (entry.identifier == d->primary) {
            return true;
        }
    }
    return false;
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
    const quint64 identifier = MultiValueAccess::newIdentifier();
    d->entries.insert(index, MultiValueEntry{value, label, identifier});
    return identifierText(identifier);
}

bool MultiValue::removeValueAndLabelAtIndex(int index)
{
    if (index < 0 || index >= count()) {
        return false;
    }
    if (d->entries.at(index).identifier == d->primary) {
        d->primary = 0;
    }
    d->entries.remove(index);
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
    const int index = indexForIdentifier(identifier);
    if (index < 0) {
        return false;
    }
    d->primary = d->entries.at(index).identifier;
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
        const MultiValueEntry &a = d->entries.at(i);
        const MultiValueEntry &b = other.d->entries.at(i);
        if (a.label != b.label || a.value != b.value) {
            return false;
        }
    }
    return true;
}

} // namespace lw
