#include "CustomFormatStore.h"

#include "CAddressFormatController.h"
#include "UserDefaults.h"

#include <limits>
#include <optional>

namespace lw {

namespace {

const QString kFormatName = QStringLiteral("FormatName");

// The decimal integer at the start of `text` (sign allowed, as "%i" reads it), 0 for none;
// saturates instead of overflowing.
qint64 leadingNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<int>::max();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = qMin(limit, value * 10 + (text[i].unicode() - u'0'));
    return negative ? -value : value;
}

} // namespace

CustomFormatStore::CustomFormatStore(UserDefaults &defaults) : m_defaults(defaults) {}

QList<PropertyList> CustomFormatStore::formats() const
{
    return m_defaults.array(CAddressFormatController::customFormatsKey()).items();
}

bool CustomFormatStore::isDamaged() const
{
    const PropertyList value = m_defaults.object(CAddressFormatController::customFormatsKey());
    return !value.isNull() && !value.isArray();
}

QString CustomFormatStore::nameAt(int index) const
{
    const QList<PropertyList> list = formats();
    if (index < 0 || index >= list.size())
        return {};
    return list.at(index).value(kFormatName).toString();
}

QString CustomFormatStore::nextUntitledName(const QList<PropertyList> &formats,
                                            const QString &base)
{
    std::optional<qint64> largest;
    for (const PropertyList &entry : formats) {
        const QString name = entry.value(kFormatName).toString();
        if (!name.startsWith(base))
            continue;
        const qint64 number = leadingNumber(QStringView(name).mid(base.size()));
        largest = largest ? qMax(*largest, number) : number;
    }
    return largest ? base + QString::number(*largest + 1) : base;
}

int CustomFormatStore::add(const QString &base, const QDateTime &now)
{
    QList<PropertyList> list = formats();
    PropertyList entry = PropertyList::dictionary();
    entry.insert(kFormatName, PropertyList::string(nextUntitledName(list, base)));
    entry.insert(QStringLiteral("Date"), PropertyList::date(now));
    list.append(entry);
    return store(list) ? int(list.size()) - 1 : -1;
}

bool CustomFormatStore::replace(int index, const PropertyList &description)
{
    QList<PropertyList> list = formats();
    if (index < 0 || index >= list.size()) {
        m_error = QStringLiteral("The custom address format no longer exists.");
        return false;
    }
    list[index] = description;
    return store(list);
}

int CustomFormatStore::remove(int index)
{
    QList<PropertyList> list = formats();
    if (index < 0 || index >= list.size())
        return -1;
    list.removeAt(index);
    store(list);
    return list.isEmpty() ? -1 : qMin(index, int(list.size()) - 1);
}

bool CustomFormatStore::store(const QList<PropertyList> &list)
{
    m_defaults.setObject(CAddressFormatController::customFormatsKey(), PropertyList::array(list));
    if (!m_defaults.save()) {
        m_error = QStringLiteral("The custom address formats could not be saved to “%1”.")
                      .arg(m_defaults.filePath());
        return false;
    }
    m_error.clear();
    return true;
}

} // namespace lw
