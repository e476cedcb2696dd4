#pragma once
// CAPreferencesController: the logic of the preferences window without widgets. Every choice
// goes into the user defaults (mostly through the environments); the five address and printing
// flags are read once, when the shared controller is made, and afterwards change only through
// its setters. Changes that affect open documents refresh them through the document
// controller. The Intelligent Mail values are checked, cut and padded here so the window and
// its settings sheet only show them. One shared instance for the process; main thread only.

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace lw {

class CAPreferencesController
{
public:
    static CAPreferencesController &sharedPreferencesController();
    // A fresh controller over the current defaults (tests; the window uses the shared one).
    CAPreferencesController();

    // One entry of a pop-up: the number stored and the label shown.
    struct ValueItem
    {
        int id = 0;
        QString lname;
    };
    static QList<ValueItem> startingDocumentValues();
    static QList<ValueItem> measurementUnitsValues();
    static QList<ValueItem> autosavingDelayIntervals();

    // The panes of the window, in toolbar order; the index a caller asks for is taken modulo
    // their number.
    static QStringList paneIdentifiers(); // "General", "Address Panel", "Printing"
    static int paneIndex(int requested);

    // ---- Flags other code reads
    bool isConvertToLinearAddress() const { return m_convertToLinearAddress; }
    bool isCommaDelimitedAddress() const { return m_commaDelimitedAddress; }
    bool vectorPrinting() const { return m_vectorPrinting; }
    bool suppressCountryField() const { return m_suppressCountryField; }
    bool addressAutoResize() const { return m_addressAutoResize; }
    bool autoPageSize() const { return true; }
    bool edgeSnap() const { return m_edgeSnap; }
    bool centerSnap() const { return m_centerSnap; }

    // ---- The pop-ups (numbers of the lists above)
    int startingDocument() const;
    void setStartingDocument(int kind);
    int measurementUnits() const;
    void setMeasurementUnits(int units);
    int autosavingDelay() const;
    void setAutosavingDelay(int seconds);

    // ---- The contacts folder: the vCard files the Contacts source reads
    static QString addressBookFolder();
    // Stores the folder and has the address book read it from now on.
    static void setAddressBookFolder(const QString &folder);

    // ---- The check boxes, each given whether it is ticked
    void setEdgeSnap(bool ticked);
    void setCenterSnap(bool ticked);
    void setConvertToLinearAddress(bool ticked);
    void setSuppressCountryField(bool ticked);
    void setHideSeparatingCommas(bool ticked);    // stores the inverse
    void setAddressAutoResize(bool ticked);
    void setPrintAsRasterImage(bool ticked);      // stores the inverse
    void setRememberLastSerialNumber(bool ticked);
    static bool rememberLastSerialNumber();

    // ---- Default address format: (code, name) sorted by name, case-insensitively.
    static QList<QPair<QString, QString>> countryChoices();
    // Stores the first code whose name is `name`; false (nothing stored) for an unknown name.
    bool changeCountry(const QString &name);
    static QString defaultCountryName();

    // ---- Default font
    static QString fontDescription(const QFont &font); // "Family - 12.0"
    // Stores the font (the user font of size 10 for none) and refreshes the documents.
    void changeDefaultFont(const QFont *font);

    // ---- Intelligent Mail settings
    struct OneCodeFields
    {
        QString barcodeIdentifier;     // 2 digits
        QString serviceTypeIdentifier; // 3 digits
        QString mailerIdentifier;      // 6 or 9 digits
        QString serialNumber;          // 9 or 6 digits
        bool operator==(const OneCodeFields &) const = default;
    };
    enum OneCodeInvalid {
        kInvalidBarcodeIdentifier = 1,
        kInvalidServiceType = 2,
        kInvalidMailerIdentifier = 4,
        kInvalidSerialNumber = 8,
    };
    static constexpr int kBarcodeIdentifierLength = 2;
    static constexpr int kServiceTypeLength = 3;
    static constexpr int kMailerIdentifierLength = 9;
    static constexpr int kSerialNumberLength = 9;
    // The digits of `text` only, cut to `length` characters.
    static QString numericOnly(const QString &text, int length);
    // 0 when every field is acceptable, else the OneCodeInvalid flags of those that are not.
    static int verifyOneCodeSettings(const OneCodeFields &fields);
    // The stored values as the window shows them (zero-padded).
    static OneCodeFields oneCodeValues();
    // Stores valid values (answers false and stores nothing otherwise) and refreshes the
    // documents.
    bool saveOneCodeParams(const OneCodeFields &fields);
    // The alert's title, message (one line per flagged field) and buttons.
    static QString oneCodeAlertTitle();
    static QString oneCodeAlertMessage(int invalidFlags);

    // Closing the window refreshes the documents too.
    void windowWillClose();

    // What refreshes open documents after the default font changed (the windows install it).
    void setDefaultFontRefresher(std::function<void()> refresher)
    {
        m_defaultFontRefresher = std::move(refresher);
    }

private:
    void validateDocumentsView();

    bool m_convertToLinearAddress = false;
    bool m_vectorPrinting = true;
    bool m_suppressCountryField = false;
    bool m_commaDelimitedAddress = true;
    bool m_addressAutoResize = false;
    bool m_edgeSnap = true;
    bool m_centerSnap = false;
    std::function<void()> m_defaultFontRefresher;
};

} // namespace lw
