#pragma once
// CountryNameIndex: finds the country a text names, from a list of country codes with their
// names (the "Countries.xml" resource: code -> array of names, in the languages people write
// them). A text names the first country, in the list's order, that has a name equal to the
// whole text, else the first that has a name equal to one of its blank-separated words,
// compared trimmed with case and accents folded (fold()). A whole text that is one of the
// codes themselves ("CA", "de") names that country. Built once; each lookup is a few hash
// probes.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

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

    // The form names are compared in: case folded, the accents of Latin, Greek and Cyrillic
    // letters dropped ("Japón" -> "japon", "Österreich" -> "osterreich"), typographic
    // apostrophes plain and a few letters without a decomposition spelled plainly ("ø" -> "o",
    // "ß" -> "ss"). Other scripts are compared as they are. tools/make_countries.py folds alike.
    static QString fold(QStringView text);

private:
    QStringList m_codes;
    // Lower-cased code -> the code as the list spells it.
    QHash<QString, QString> m_codeByFolded;
    // Folded name -> index of the first code that has it.
    QHash<QString, qsizetype> m_firstCode;
};

} // namespace lw
