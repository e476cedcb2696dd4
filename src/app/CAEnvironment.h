#pragma once
// CAEnvironment: the application's environment, the one CCEnvironment of the process. It
// answers the common layer's factory hooks and adds what only this application needs: its own
// resource folders and person-list files, the default country, address template and layout of
// new documents, the remembered state of panes and catalog views, calibration per printer, the
// Intelligent Mail settings, the names of the contact sources, and the switch that lets edits
// of address texts flow back into the current contact. The merge-field vocabulary it answers
// lives in MergeFieldVocabulary. Almost everything is a static operation over
// UserDefaults::shared(); sharedEnvironment() makes the instance on first use and keeps it for
// the run. Main thread only.

#include "CCEnvironment.h"
#include "FTModelTypes.h"
#include "PropertyList.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace lw {

class CATemplateFormat;

// Names of the contact sources, used by flags, notices, menus and stored sorting keys.
inline const QString ContactsEntourage = QStringLiteral("MS Entourage");
inline const QString ContactsOutlook = QStringLiteral("MS Outlook");
inline const QString ContactsEudora = QStringLiteral("Eudora");
inline const QString ContactsNowContacts = QStringLiteral("Now Contact");
inline const QString ContactsExcel = QStringLiteral("MS Excel");
inline const QString ContactsFileMaker = QStringLiteral("FileMaker Pro");
inline const QString ContactsNumbers = QStringLiteral("Numbers");
inline const QString ContactsVCFSource = QStringLiteral("vCard File");
inline const QString ContactsTextFileSource = QStringLiteral("Text File");

class CAEnvironment final : public CCEnvironment
{
    Q_OBJECT

public:
    // The one environment, made and installed as the common layer's on the first call.
    static CAEnvironment &sharedEnvironment();

    QString productDocumentType() const override; // "LabelDocumentType"
    QString getLabelFromTextCategory(textCategory category) const override;
    QList<MergeFieldItem> textCategoryTypes() const override;
    // Opens "FTFeedbackMailURL" followed by the bundle version and ")".
    bool sendFeedBack() const override;

    // While true, edits of an address text are written back into the current contact. Kept
    // per thread: print workers merge into documents of their own.
    bool canUpdatePerson() const { return t_canUpdatePerson; }
    void setCanUpdatePerson(bool on) { t_canUpdatePerson = on; }

    // https://<"FTMapSearchHost", else maps.google.com>/maps?f=q&hl=en&ie=UTF8&q=<text>, the
    // text percent-escaped as UTF-8 (every reserved character too); invalid for an unusable
    // host. gotoMapSearch opens it in the user's browser.
    static QUrl mapSearchUrl(const QString &text);
    static bool gotoMapSearch(const QString &text);
    // A link of the map browser's page, in the user's browser (http and https only).
    static bool gotoMapLink(const QUrl &url);

    // The format last chosen in the export panel; kept for the run only.
    static int recentExportSaveType();
    static void setRecentExportSaveType(int index);

    // ---- The vocabulary, answered by MergeFieldVocabulary.
    static QString getKeyFromTextCategory(textCategory category);
    static textCategory getTextCategoryFromKey(const QString &key);
    static QString getCountryCodeFromString(const QString &text);
    static QString getToSeparatedString();
    static QString getFromSeparatedString();
    static QStringList getEncodingList();

    // ---- Folders and files

    // The language folder of the localized resources used first ("en").
    static QString localizedPath();
    static QString backgroundsPath();       // resources/Backgrounds
    static QString layoutBackgroundsPath(); // resources/LayoutBackgrounds
    static QString userPrintListsPath();    // appLocalPath/PrintListsDatabase.plist
    static QString userSendersPath();       // appLocalPath/SendersDatabase.plist
    static QString userRecipientsPath();    // appLocalPath/RecipientsDatabase.plist

    // ---- Defaults of new documents

    // "DefaultCountry"; when unset, the lower-cased system region when the country list knows
    // it, else "us", which is then stored.
    static QString defaultCountry();
    static void setDefaultCountry(const QString &countryCode); // ignores an empty code
    // The system region: the setting "Country" when present, else the territory of the system
    // locale; an upper- or lower-case two-letter code, or empty.
    static QString systemRegion();
    // The country codes defaultCountry() accepts; by default the codes of the resource
    // "Countries.xml". The address-format layer installs its own list.
    static void setCountryListProvider(std::function<QStringList()> provider);
    static QString defaultTemplate(); // "name_company"
    // The first recent layout of the type (when asked to look there), else the predefined
    // layout named for the type, else the type's first predefined layout; null without one.
    static std::shared_ptr<CATemplateFormat> defaultLayout(documentType type,
                                                           bool lookToRecent = true);
    // "FTStartingDocument": 0 assistant, 1 label, 2 envelope, 3 postcard (0, stored).
    static int startingDocument();
    static void setStartingDocument(int kind);

    // ---- Window, pane and catalog state; defaults are not stored. The identifier setters
    // ignore an empty identifier and save the settings.

    static int openedDesignTab(); // "FTDesignTab", 1
    static void setOpenedDesignTab(int tab);
    static int openedDesignPicturesPane(); // "FTDesignPane", 0; only 0 and 1 are panes
    static void setOpenedDesignPicturesPane(int pane);
    static bool addressWindowVisible(); // "FTAddressWindowVisible", YES
    static void setAddressWindowVisible(bool visible);
    static bool designWindowVisible(); // "FTDesignWindowVisible", YES
    static void setDesignWindowVisible(bool visible);
    static double openedDesignHeight(); // "FTDesignPaneHeight", 470
    static void setOpenedDesignHeight(double height);
    // "CVImportMediaItemId": "contacts" when unset; a stored "contacts", "clipart" or "picture"
    // as stored, anything else "clipart".
    static QString catalogDesignItemId();
    static void setCatalogDesignItemId(const QString &identifier);
    static QString addressViewItemId(); // "CVAddressViewItemId", "panels"
    static void setAddressViewItemId(const QString &identifier);
    static QString contactsViewItemId(); // "CVContactsViewItemId", "recipients"
    static void setContactsViewItemId(const QString &identifier);
    // The application's own key "CVPictureViewItemId" ("photos"); the picture-source view
    // itself uses CCEnvironment::pictureViewItemId.
    static QString pictureViewItemId();
    static void setPictureViewItemId(const QString &identifier);
    static QString clipartViewItemId(); // "CVClipartViewItemId", "clipart"
    static void setClipartViewItemId(const QString &identifier);

    // ---- Calibration per printer: the dictionary "FTCalibration", printer name -> settings.

    // Null when the printer has no entry.
    static PropertyList getCalibrationSettingsForPrinter(const QString &printer);
    // Sets (or, with Null, removes) the printer's entry and saves the settings.
    static void setCalibrationSettings(const PropertyList &settings, const QString &printer);

    // ---- Intelligent Mail settings; every default is stored when missing. The preferences
    // check the lengths of the Mailer ID and serial number before storing them.

    static int oneCodeBarcodeIdentifier(); // 0
    // Stores the value modulo 1000; refuses (false) a negative value.
    static bool setOneCodeBarcodeIdentifier(int identifier);
    static int oneCodeServiceTypeIdentifier(); // 702
    // Stores the value modulo 10000; refuses (false) a negative value.
    static bool setOneCodeServiceTypeIdentifier(int identifier);
    // Digit strings with their leading zeros; "000000000" and "000000" when missing or not a
    // string. The setters keep the first 9 characters and ignore a null string.
    static QString oneCodeMailerIdentifier();
    static void setOneCodeMailerIdentifier(const QString &identifier);
    static QString oneCodeSerialNumber();
    static void setOneCodeSerialNumber(const QString &serialNumber);
    static bool isOneCodeRememberLastSerialNumber(); // YES
    static void setOneCodeRememberLastSerialNumber(bool on);
    static bool isUseOneCodeBarcode(); // NO
    static void setUseOneCodeBarcode(bool on);
    static bool isSuppressCountryField(); // NO
    static void setSuppressCountryField(bool on);

    // ---- Contact sources

    // The application a source is read from, and the stem of its cache files and settings;
    // null for a name outside the table (names compare exactly).
    static QString getApplicationNameFromDataSourceName(const QString &sourceName);
    static QString getCacheNameFromDataSourceName(const QString &sourceName);
    // "ApplicationPath" + the cache name: the setting that holds the path of that application.
    static QString applicationPathKey(const QString &cacheName);

private:
    CAEnvironment();

    static inline thread_local bool t_canUpdatePerson = false;
};

} // namespace lw
