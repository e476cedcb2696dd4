#include "AttributedString.h"

#include <algorithm>

namespace lw {

class AttributedStringData : public QSharedData
{
public:
    QString text;
    QList<AttributedString::Run> runs; // lengths add up to text.size()
};

namespace {

using Run = AttributedString::Run;
using Attributes = AttributedString::Attributes;

// Splits the run that straddles `pos` so that a run starts there; answers the index of that run
// (runs.size() when pos is the end).
qsizetype splitAt(QList<Run> &runs, qsizetype pos)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (start == pos) {
            return i;
        }
        const qsizetype end = start + runs[i].length;
        if (pos < end) {
            Run tail{end - pos, runs[i].attributes};
            runs[i].length = pos - start;
            runs.insert(i + 1, tail);
            return i + 1;
        }
        start = end;
    }
    return runs.size();
}

void normalise(QList<Run> &runs)
{
    QList<Run> out;
    out.reserve(runs.size());
    for (Run &r : runs) {
        if (r.length <= 0) {
            continue;
        }
        if (!out.isEmpty() && out.last().attributes == r.attributes) {
            out.last().length += r.length;
        } else {
            out.append(std::move(r));
        }
    }
    runs = std::move(out);
}

// Applies `change` to the attributes of every run inside [from, to).
template <typename Change>
void modify(QList<Run> &runs, qsizetype from, qsizetype to, Change change)
{
    if (from >= to) {
        return;
    }
    const qsizetype first = splitAt(runs, from);
    const qsizetype last = splitAt(runs, to);
    for (qsizetype i = first; i < last; ++i) {
        change(runs[i].attributes);
    }
    normalise(runs);
}

Attributes withoutInvalid(const Attributes &attributes)
{
    const bool clean = std::all_of(attributes.cbegin(), attributes.cend(),
                                   [](const QVariant &v) { return v.isValid(); });
    if (clean) {
        return attributes; // keeps sharing the map
    }
    Attributes out;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        if (it.value().isValid()) {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

} // namespace

AttributedString::AttributedString() : d(new AttributedStringData) {}

AttributedString::AttributedString(const QString &text, const Attributes &attributes)
    : d(new AttributedStringData)
{
    d->text = text;
    if (!text.isEmpty()) {
        d->runs.append(Run{text.size(), withoutInvalid(attributes)});
    }
}

AttributedString AttributedString::fromRuns(const QString &text, const QList<Run> &runs)
{
    AttributedString out;
    out.d->text = text;
    qsizetype covered = 0;
    for (const Run &r : runs) {
        const qsizetype length = std::min(r.length, text.size() - covered);
        if (length > 0) {
            out.d->runs.append(Run{length, withoutInvalid(r.attributes)});
            covered += length;
        }
    }
    if (covered < text.size()) {
        out.d->runs.append(Run{text.size() - covered, {}});
    }
    normalise(out.d->runs);
    return out;
}

AttributedString::AttributedString(const AttributedString &) = default;
AttributedString::AttributedString(AttributedString &&) noexcept = default;
AttributedString &AttributedString::operator=(const AttributedString &) = default;
AttributedString &AttributedString::operator=(AttributedString &&) noexcept = default;
AttributedString::~AttributedString() = default;

const QString &AttributedString::text() const
{
    return d->text;
}

qsizetype AttributedString::length() const
{
    return d->text.size();
}

AttributedString::Range AttributedString::clamp(Range range) const
{
    // The part of the range inside the text.
    const qsizetype n = length();
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, n);
    const qsizetype wanted = std::max<qsizetype>(range.length, 0);
    const qsizetype end = range.location > n - wanted ? n : range.location + wanted;
    return Range{location, std::clamp<qsizetype>(end - location, 0, n - location)};
}

AttributedString::Attributes AttributedString::attributesAt(qsizetype pos,
                                                            Range *effectiveRange) const
{
    qsizetype start = 0;
    if (pos >= 0) {
        for (const Run &r : d->runs) {
            if (pos < start + r.length) {
                if (effectiveRange) {
                    *effectiveRange = Range{start, r.length};
                }
                return r.attributes;
            }
            start += r.length;
        }
    }
    if (effectiveRange) {
        *effectiveRange = Range{std::clamp<qsizetype>(pos, 0, length()), 0};
    }
    return {};
}

QVariant AttributedString::attribute(const QString &name, qsizetype pos,
                                     Range *effectiveRange) const
{
    if (pos < 0 || pos >= length()) {
        if (effectiveRange) {
            *effectiveRange = Range{std::clamp<qsizetype>(pos, 0, length()), 0};
        }
        return {};
    }
    // Locate the run, then widen over neighbours that hold the same value.
    qsizetype index = 0;
    qsizetype start = 0;
    while (pos >= start + d->runs[index].length) {
        start += d->runs[index].length;
        ++index;
    }
    const QVariant value = d->runs[index].attributes.value(name);
    if (effectiveRange) {
        qsizetype from = start;
        qsizetype to = start + d->runs[index].length;
        for (qsizetype i = index - 1; i >= 0 && d->runs[i].attributes.value(name) == value; --i) {
            from -= d->runs[i].length;
        }
        for (qsizetype i = index + 1;
             i < d->runs.size() && d->runs[i].attributes.value(name) == value; ++i) {
            to += d->runs[i].length;
        }
        *effectiveRange = Range{from, to - from};
    }
    return value;
}

QList<AttributedString::Run> AttributedString::runs() const
{
    return d->runs;
}

void AttributedString::setAttributes(Range range, const Attributes &attributes)
{
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    const Attributes clean = withoutInvalid(attributes);
    modify(d->runs, range.location, range.end(), [&](Attributes &a) { a = clean; });
}

void AttributedString::addAttribute(Range range, const QString &name, const QVariant &value)
{
    if (!value.isValid()) {
        removeAttribute(range, name);
        return;
    }
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    modify(d->runs, range.location, range.end(), [&](Attributes &a) { a.insert(name, value); });
}

void AttributedString::addAttributes(Range range, const Attributes &attributes)
{
    range = clamp(range);
    if (range.length == 0 || attributes.isEmpty()) {
        return;
    }
    modify(d->runs, range.location, range.end(), [&](Attributes &a) {
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (it.value().isValid()) {
                a.insert(it.key(), it.value());
            } else {
                a.remove(it.key());
            }
        }
    });
}

void AttributedString::removeAttribute(Range range, const QString &name)
{
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    modify(d->runs, range.location, range.end(), [&](Attributes &a) { a.remove(name); });
}

void AttributedString::append(const AttributedString &other)
{
    replace(Range{length(), 0}, other);
}

void AttributedString::append(const QString &text, const Attributes &attributes)
{
    replace(Range{length(), 0}, AttributedString(text, attributes));
}

void AttributedString::replace(Range range, const AttributedString &with)
{
    range = clamp(range);
    if (range.length == 0 && with.isEmpty()) {
        return;
    }
    // Copy first: `with` may share this string's data.
    const QList<Run> inserted = with.d->runs;
    const QString insertedText = with.d->text;
    QList<Run> &runs = d->runs;
    const qsizetype first = splitAt(runs, range.location);
    const qsizetype last = splitAt(runs, range.end());
    runs.remove(first, last - first);
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        runs.insert(first + i, inserted[i]);
    }
    normalise(runs);
    d->text.replace(range.location, range.length, insertedText);
}

void AttributedString::replace(Range range, const QString &text)
{
    range = clamp(range);
    qsizetype source = range.location;
    if (range.length == 0 && source > 0) {
        source -= 1;
    }
    replace(range, AttributedString(text, attributesAt(source)));
}

AttributedString AttributedString::mid(Range range) const
{
    range = clamp(range);
    AttributedString out;
    if (range.length == 0) {
        return out;
    }
    out.d->text = d->text.mid(range.location, range.length);
    qsizetype start = 0;
    for (const Run &r : d->runs) {
        const qsizetype from = std::max(start, range.location);
        const qsizetype to = std::min(start + r.length, range.end());
        if (from < to) {
            out.d->runs.append(Run{to - from, r.attributes});
        }
        start += r.length;
    }
    return out;
}

bool AttributedString::operator==(const AttributedString &other) const
{
    return d == other.d || (d->text == other.d->text && d->runs == other.d->runs);
}

} // namespace lw
