#include "CountryNameIndex.h"

#include "PropertyList.h"

#include <algorithm>

namespace lw {

CountryNameIndex::CountryNameIndex(const PropertyList &countries)
{
    if (!countries.isDictionary()) {
        return;
    }
    for (const QString &code : countries.keys()) {
        for (const PropertyList &name : countries.value(code).items()) {
            const QString lower = name.toString().toLower();
            if (!lower.isEmpty() && !m_firstCode.contains(lower)) {
                m_firstCode.insert(lower, m_codes.size());
            }
        }
        m_codes.append(code);
    }
}

QString CountryNameIndex::codeForText(const QString &text) const
{
    qsizetype best = m_codes.size();
    const auto consider = [this, &best](const QString &name) {
        if (name.isEmpty()) {
            return;
        }
        const auto found = m_firstCode.constFind(name);
        if (found != m_firstCode.constEnd()) {
            best = std::min(best, found.value());
        }
    };
    consider(text.trimmed().toLower());
    for (const QStringView word : QStringView(text).split(u' ')) {
        consider(word.trimmed().toString().toLower());
    }
    return best < m_codes.size() ? m_codes.at(best) : QString();
}

} // namespace lw
