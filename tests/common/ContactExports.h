#pragma once
// The contact files of the common address books and spreadsheets (tests/data/contacts/exports,
// written from each exporter's published columns and properties) and what the labels of their
// persons show: the name line, the company and the address of the default recipient block
// (the work address, another when the person has none). Shared by the readers' tests on the
// command line's reading and by the window's import tests, which must give the same.

#include "CAddressFormat.h"
#include "CDDText.h"
#include "CFTAAddressPanel.h"
#include "ContactFileReader.h"
#include "PersonFieldAccess.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace lwtest {

struct ContactExport {
    const char *file;       // under tests/data/contacts/exports
    bool table;             // imported through the text-file import (else the vCard import)
    QStringList labels;     // one per person: "name|company|street|city|state|zip|country"
    QStringList skipped;    // the command line's reasons for the records left out
    const char *error = nullptr; // part of the refusal; null when persons come out
};

inline const std::vector<ContactExport> &contactExports()
{
    static const std::vector<ContactExport> exports{
        {"google-new.csv",
         true,
         {"Ada Lovelace|Analytical Engines Ltd|12 St James's Square\nFloor 2|London||SW1Y 4JH|"
          "United Kingdom",
          "Grace Hopper||100 Harbor Dr\nSuite 5|San Diego|CA|92101|"
          "United States",
          "Alan Turing||||||",
          "Mary Jackson||5 Poquoson Ave\nHampton VA 23662||||"},
         {}},
        {"google-old.csv",
         true,
         {"Katherine Johnson|NASA Langley|1 Langley Blvd\nBuilding 1244\nPO Box 12|Hampton|VA|"
          "23681|United States",
          "Hedy Lamarr||5 Sunset Blvd|Los Angeles|CA|90028|"},
         {}},
        {"outlook.csv",
         true,
         {"Barbara Liskov|Example Systems|32 Vassar St\nSuite 400\nBuilding C|Cambridge|MA|02139|"
          "United States",
          "Edsger Dijkstra||Plataanstraat 5\n2e verdieping|Nuenen||5671 AL|Netherlands"},
         {}},
        {"thunderbird.csv",
         true,
         {"Margaret Hamilton|Example Labs|75 Tech Sq\nRoom 601|Cambridge|MA|02139|USA",
          "Linus Pauling||12 Oak Ln\nApt 3|Portland|OR|97201|USA"},
         {"line 4: only a phone number, e-mail address or web address, nothing a label prints "
          "(no name, company or address)"}},
        {"libreoffice.csv",
         true,
         {QString::fromUtf8("Jürgen Müller|Bäckerei Müller GmbH|Hauptstraße 5|Köln||50667|Germany"),
          QString::fromUtf8("Søren Kierkegaard||Nytorv 2|København||1450|Denmark")},
         {}},
        {"excel-unicode.txt",
         true,
         {QString::fromUtf8("Émilie du Châtelet||Place des Vosges 1|Paris||75004|France"),
          "Mary Somerville|Royal Society|9 Carlton House Terrace|London||SW1Y 5AG|United Kingdom"},
         {}},
        {"excel-2003.xml",
         true,
         {"Annie Easley||21000 Brookpark Rd|Cleveland|OH|44135|",
          "Dorothy Vaughan|NACA|1 Langley Blvd|Hampton||23681|"},
         {}},
        {"german.csv", true, {}, {}, "names no column the program knows"},
        {"apple.vcf",
         false,
         // The home address, which the card marks preferred, before the work address.
         {"Rosalind Franklin|King's College|22 Drayton Gardens|London|Greater London|SW10 9RY|"
          "United Kingdom",
          "|Example Labs|1 Infinite Loop\nBuilding 4|Cupertino|CA|95014|United States"},
         {}},
        {"thunderbird.vcf",
         false,
         {"Jane Goodall||8 Birch Hill|Bournemouth|Dorset|BH2 5AA|United Kingdom",
          "Rachel Carson||11701 Berwick Rd\nSilver Spring MD 20904\nUSA||||"},
         {}},
        {"evolution.vcf",
         false,
         {"Marie Curie|Institut du Radium|11 Rue Pierre et Marie Curie|Paris||75005|France",
          "Pierre Curie||12 Rue Cuvier\n75005 Paris\nFrance||||"},
         {}},
        {"kde.vcf",
         false,
         {"Hypatia|Library of Alexandria|Shatby|Alexandria||21526|Egypt",
          "Florence Nightingale||10 South St|London||W1K 2XE|United Kingdom"},
         {}},
        {"android.vcf",
         false,
         {QString::fromUtf8("山田花子||千代田1-1|千代田区|東京都|100-0001|日本")},
         {"card 2 (line 8): only a phone number, e-mail address or web address, nothing a label "
          "prints (no name, company or address)"}},
    };
    return exports;
}

// The name line a recipient block whose first row is first name, last name lays out: the
// fields' texts from left to right, a space where the block leaves room between them.
inline QString nameLineOf(const QString &first, const QString &last)
{
    using namespace lw;
    std::unique_ptr<CAddressFormat> format(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("name"))));
    for (const textCategory category : {textCategoryFirstName, textCategoryLastName}) {
        format->addKey(category, 0, category == textCategoryFirstName ? 0 : 1, CDDString(),
                       CDDString(), CDDString(), CDDString(), fieldModeWhenFilled,
                       textCategoryNone, textCategoryNone);
    }
    CFTAAddressPanel block(true, format.get(), nullptr);
    block.SetString2(true, textCategoryFirstName, addressTypeWork, CDDString(first),
                     textCategoryNone, false);
    block.SetString2(true, textCategoryLastName, addressTypeWork, CDDString(last),
                     textCategoryNone, false);
    block.updateFormat();
    std::vector<const CFTText *> shown;
    for (const textCategory category : {textCategoryFirstName, textCategoryLastName}) {
        const CFTText *field = block.getAddressComponentWithTextCategory(category);
        if (field && !field->GetTextData().isEmpty()) {
            shown.push_back(field);
        }
    }
    std::sort(shown.begin(), shown.end(), [](const CFTText *a, const CFTText *b) {
        return a->GetOriginX() < b->GetOriginX();
    });
    QString line;
    for (size_t i = 0; i < shown.size(); ++i) {
        // The room between the texts, inside the fields' insets and the point of room a
        // measured text ends with.
        if (i > 0 && shown[i]->GetOriginX() + shown[i]->GetText()->getContOffsetX() -
                             (shown[i - 1]->GetOriginX() + shown[i - 1]->GetSizeX() -
                              shown[i - 1]->GetText()->getContOffsetX() - 1.0) >
                         0.5) {
            line += QLatin1Char(' ');
        }
        line += shown[i]->GetTextData();
    }
    return line;
}

// What the default recipient block shows of a person, in the form of ContactExport::labels.
inline QString labelOf(const lw::Person &person, lw::addressType kind = lw::addressTypeWork)
{
    using namespace lw;
    const auto field = [&](textCategory category) {
        return stringForPersonCategory(&person, kind, category, true);
    };
    const QString name = nameLineOf(field(textCategoryFirstName), field(textCategoryLastName));
    return QStringList{name,
                       field(textCategoryCompany),
                       field(textCategoryStreet),
                       field(textCategoryCity),
                       field(textCategoryState),
                       field(textCategoryZIP),
                       field(textCategoryCountry)}
        .join(QLatin1Char('|'));
}

// The labels of a file as the command line reads it.
inline QStringList labelsOfFile(const QString &path)
{
    QStringList labels;
    for (const lw::Person &person : lw::ContactFileReader::readFile(path).persons) {
        labels.append(labelOf(person));
    }
    return labels;
}

} // namespace lwtest
