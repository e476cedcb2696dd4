#pragma once
// AddressRecognizer: turns a block of free text holding one postal address (name, company,
// street, city line, country, perhaps a phone number or an e-mail address among them) into a
// record of eleven text fields. Knows the postcode shapes of the United States, the United
// Kingdom, Germany and Canada, and a catch-all for other countries.
//
// Everything is a pure function of the text, the localized word lists (strings tables "vm"
// and "cc") and the country names of "Countries.xml"; nothing survives between calls. The
// steps are public so that each can be checked on its own.

#include "Person.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

namespace lw {

// The record: exactly the keys of AddressRecognizer::recordKeys(), each a string.
using AddressRecord = QMap<QString, QString>;

class AddressRecognizer
{
public:
    AddressRecognizer() = delete;

    // Line roles (`addressLines`), the indexes of AddressLineRoles.
    enum addressLines {
        nameLine = 1,
        companyLine = 2,
        streetLine = 3,
        streetZipLine = 4, // street, city and postcode on one line
        cityLine = 5,
        stateLine = 6,
        zipLine = 7,
        countryLine = 8,
    };
    // Role → line index, -1 when unassigned; element 0 is unused.
    using AddressLineRoles = std::array<int, 9>;

    // "Prefix", "First Name", "Last Name", "Suffix", "Company", "Department", "Street",
    // "City", "State", "Zip", "Country".
    static const QStringList &recordKeys();
    // The record with every key holding the empty string.
    static AddressRecord emptyRecord();

    // The whole recognition; never fails. Text that cannot be placed leaves fields empty.
    static AddressRecord parseServiceText(const QString &text);
    // A new contact with the record's names, company, department and one work address.
    static Person initABPersonWithDictionary(const AddressRecord &record);

    // ---- The steps.
    static QStringList arrayByTrimmingCharacters(const QStringList &lines);
    static QStringList deleteUnneededLine(const QStringList &lines);

    // Recognition country tag ("us", "uk", "ger", "can") for the postcode line (null: none);
    // `countryHint` is a country code of "Countries.xml" or null.
    static QString countryWithZip(const QString &zipLineText, bool *otherDigits, int *zipPosition,
                                  const QString &countryHint);
    static int findZipUSA(const QString &line, bool *otherDigits);
    static int findZipUK(const QString &line, bool *otherDigits);
    static int findZipGermany(const QString &line, bool *otherDigits);
    static int findZipCanada(const QString &line, bool *otherDigits);
    static int findZipOtherCountry(const QString &line, bool *otherDigits);

    static void getAddressLinesIndex(AddressLineRoles &roles, int lineCount,
                                     const QList<int> &digitLines, const QString &tag,
                                     int zipPosition, bool otherDigits);
    static void getAddressLinesIndexUSA(AddressLineRoles &roles, int lineCount,
                                        const QList<int> &digitLines, int zipPosition,
                                        bool otherDigits);
    static void getAddressLinesIndexUK(AddressLineRoles &roles, int lineCount,
                                       const QList<int> &digitLines, int zipPosition,
                                       bool otherDigits);
    static void getAddressLinesIndexGermany(AddressLineRoles &roles, int lineCount,
                                            const QList<int> &digitLines, int zipPosition,
                                            bool otherDigits);
    static void getAddressLinesIndexCanada(AddressLineRoles &roles, int lineCount,
                                           const QList<int> &digitLines, int zipPosition,
                                           bool otherDigits);

    static AddressRecord fillPersonDictionaryWithLines(const QStringList &lines,
                                                       const AddressLineRoles &roles,
                                                       const QString &tag, int zipPosition);
    static int searchPrefixSuffix(const QStringList &lines);

    static void parseNameLine(const QString &line, AddressRecord &record);
    static void parseCompanyLine(const QString &line, AddressRecord &record);
    static void parseStreetLine(const QString &line, AddressRecord &record);
    static void parseCityLine(const QString &line, AddressRecord &record);
    static void parseStateLine(const QString &line, AddressRecord &record);
    static void parseCountryLine(const QString &line, AddressRecord &record);
    static void parseZipLine(const QString &line, int zipPosition, const QString &tag,
                             AddressRecord &record);
    static void parseStreetZipLine(const QString &line, int zipPosition, const QString &tag,
                                   AddressRecord &record);
    static void parseZipLineUSA(const QString &line, int zipPosition, AddressRecord &record);
    static void parseZipLineUK(const QString &line, int zipPosition, AddressRecord &record);
    static void parseZipLineGermany(const QString &line, int zipPosition, AddressRecord &record);
    static void parseZipLineCanada(const QString &line, int zipPosition, AddressRecord &record);
    static void parseStreetZipLineUSA(const QString &line, int zipPosition, AddressRecord &record);
    static void parseStreetZipLineUK(const QString &line, int zipPosition, AddressRecord &record);
    static void parseStreetZipLineGermany(const QString &line, int zipPosition,
                                          AddressRecord &record);
    static void parseStreetZipLineCanada(const QString &line, int zipPosition,
                                         AddressRecord &record);
    // The country's zip-line reader (or its street-zip-line reader) for the tag, if it has one.
    static void parseCountryZipLine(const QString &line, int zipPosition, const QString &tag,
                                    bool withStreet, AddressRecord &record);

    // The word lists, from the localized strings.
    static QStringList noiseLineWords();
    static QStringList prefixWords();
    static QStringList suffixWords();
};

} // namespace lw
