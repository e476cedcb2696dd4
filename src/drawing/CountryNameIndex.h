#pragma once
// CountryNameIndex: finds the country a text names, from a list of country codes with their
// names (the "Countries.xml" resource: code -> array of names). A text names the first country,
// in the list's order, that has a name equal to the whole text or to one of its blank-separated
// words, compared trimmed and lower-cased. Built once; each lookup is a few hash probes.

#include <QHash>
#include <QString>
#include <QStringList>

namespace lw {

class PropertyList;

class CountryNameIndex
{
public:
    CountryNameIndex() = default;
    // From a dictionary of code -> array of names; anything else gives an empty index.
    explicit CountryNameIndex(const PropertyList &countries);

    // The code the text names; a null string when it names none.
    QString codeForText(const QString &text) const;

private:
    QStringList m_codes;
    // Lower-cased name -> index of the first code that has it.
    QHash<QString, qsizetype> m_firstCode;
};

} // namespace lw
