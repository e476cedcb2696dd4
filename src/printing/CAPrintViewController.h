#pragma once
// CAPrintViewController: the logic of the print sheet, apart from its widgets. The sheet comes
// in three variants (label sheets and postcards on a sheet, envelopes and postcards without a
// grid, label rolls); each holds a subset of the controls, and a missing control is skipped.
// The controls' state is kept here as plain values (`PrintSheetControls`): the window shows
// them and calls the actions; the tests read them. The controller keeps the print info's
// settings ("CardsCount", "StartFrom", "PersonList", …) and the print view's options in step
// with the controls, builds the print view that matches the document, and ends the sheet with
// a return code: 0 cancel, 1 print, 4 edit the person list.
//
// Ownership: the documents and the print info belong to the caller (the print info is the
// document's own, edited in place) and must outlive the controller; the controller owns the
// print view. Lengths in points. Main thread only.

#include "CAPrintInfo.h"
#include "CAPrintingView.h"
#include "FTModelTypes.h"
#include "PersonList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace lw {

class CADocument;
class CAPrintListArray;
class CATemplateFormat;
class UserDefaults;

enum class PrintSheetVariant { Label, Envelope, Roll };

// A number field (its object value) with the maximum of its number formatter (0: none).
struct PrintSheetField {
    bool present = true;
    int value = 1;
    int formatterMaximum = 0;
};

struct PrintSheetStepper {
    bool present = true;
    int value = 1;
    int minimum = 1;
    int maximum = 9999;
};

struct PrintSheetMenuItem {
    QString title;
    int tag = 0;
    bool separator = false;
};

struct PrintSheetPopUp {
    bool present = true;
    bool enabled = true;
    bool hidden = false;
    QList<PrintSheetMenuItem> items;
    int selectedIndex = -1;

    int selectedTag() const;
    QString selectedTitle() const;
    bool selectTag(int tag);
    bool selectTitle(const QString &title);
};

struct PrintSheetControls {
    PrintSheetField copiesField;
    PrintSheetStepper copiesStepper;
    PrintSheetField startField;
    PrintSheetStepper startStepper;
    PrintSheetField pageField;
    PrintSheetStepper pageStepper;
    QString pageCountText;

    // Check boxes; nullopt when the variant has none.
    std::optional<bool> cutLines;
    std::optional<bool> dottedMarks;
    std::optional<bool> suppressCountryField;
    std::optional<bool> hideSeparatingCommas;
    std::optional<bool> fitAddressBlocks;
    std::optional<bool> loadFromEnvelopeTray;

    QString pieceCaption;
    QString startCaption;
    QString fillToolTip;
    QString helpPage;
    QString peopleCountText;
    QString cardsPerPageText;
    QString layoutText;

    PrintSheetPopUp side;
    // Points by which the person controls moved up (label sheets show no side pop-up).
    int personControlsRise = 0;

    std::optional<int> paperFeedTag; // 0, 1, 2
    bool paperFeedEnabled = true;
    std::optional<int> alignmentTag; // 0 near, 1 centre, 2 far
    bool hasRotateButtons = false;

    bool hasPersonSource = true;
    int personSourceTag = 0; // 0 one person, 1 merge printing
    bool personTableEnabled = true;
    PersonList personTable; // the persons the contact table shows
    PrintSheetPopUp personList;
    PrintSheetPopUp printer;

    PrintSheetPopUp rollSource;
    PrintSheetPopUp rollQuality;
    bool hasSettingsView = false;
    QString settingsTab; // "General" or "TwinTurbo" once laid out

    bool progressShown = true;

    static PrintSheetControls forVariant(PrintSheetVariant variant);
};

// What the controller needs from the rest of the program; tests hand in their own.
struct PrintSheetServices {
    CAPrintListArray *printLists = nullptr; // null: the shared store
    UserDefaults *defaults = nullptr;       // null: the shared defaults
    QStringList systemPrinters;             // names, in the system's order
    bool vectorPrinting = true;
    // The printing alert of two-sided printing: whether it wants to be shown for a side, and
    // showing it with its text and help page.
    std::function<bool(int printSide)> printingAlertWanted;
    std::function<void(const QString &text, const QString &helpPage)> showPrintingAlert;
    // Ends the sheet with its return code.
    std::function<void(int returnCode)> endSheet;
};

class CAPrintViewController
{
public:
    static constexpr int kReturnCancel = 0;
    static constexpr int kReturnPrint = 1;
    static constexpr int kReturnChangePersonList = 4;
    static constexpr int kTagCopies = 101;
    static constexpr int kTagStartFrom = 102;
    static constexpr int kTagPage = 103;
    static constexpr int kTagEditList = 100;
    static constexpr int kTagPrintList = 200;
    static constexpr int kRotateLeftTag = 1;
    static constexpr int kRotateRightTag = 2;
    static constexpr int kPersonControlsRise = 29;

    // The variant and its interface name ("PrintViewLabel", "PrintViewEnvelope",
    // "PrintViewDYMO") for a document type and layout; nullopt for a type without a sheet.
    static std::optional<PrintSheetVariant> variantFor(documentType type,
                                                       const CATemplateFormat &layout);
    static QString interfaceName(PrintSheetVariant variant);

    CAPrintViewController(const QList<CADocument *> &documents, CAPrintInfo &printInfo,
                          std::shared_ptr<const CATemplateFormat> layout,
                          std::optional<PersonList> persons, int addressType, int printSide,
                          PrintSheetVariant variant, PrintSheetServices services = {});
    ~CAPrintViewController();
    CAPrintViewController(const CAPrintViewController &) = delete;
    CAPrintViewController &operator=(const CAPrintViewController &) = delete;

    // Configures the controls once the window's controls exist (the variant's set).
    void awakeFromNib();
    // Every activation of the sheet window; the first builds the print view.
    void windowDidBecomeKey();
    // Typed text in the field with tag 101, 102 or 103.
    void controlTextDidChange(int tag, const QString &text);

    // Accessors for the print road.
    PrintSheetVariant variant() const { return m_variant; }
    CAPrintingView *printView() const { return m_printView.get(); }
    CAPrintInfo &printInfo() const { return m_printInfo; }
    QString currentPersonListName() const { return m_currentPersonListName; }
    PrintSheetControls &controls() { return m_controls; }
    const PrintSheetControls &controls() const { return m_controls; }
    int printSide() const { return m_printSide; }
    int envelopeRotation() const { return m_envelopeRotation; }
    int length() const { return m_length; }
    std::optional<int> returnCode() const { return m_returnCode; }
    const std::optional<PersonList> &personList() const { return m_personList; }
    // The print run's context ("presetName", "copiesCount"), kept for the print road.
    void setContext(const QVariantMap &context) { m_context = context; }
    const QVariantMap &context() const { return m_context; }

    // Actions: the control has been changed by the user (its state in controls()).
    void copies();
    void copiesStep();
    void fillCopiesButton();
    void startFrom();
    void startFromStep();
    void currentPage();
    void currentPageStep();
    void cutLines();
    void dotMarks();
    void suppressCountryFieldCheck();
    void commaDelimitedCheck();
    void fitAddressPanelCheck();
    void sidePopUpButton();
    void personSourceRadio();
    void personListButton();
    void changePersonList();
    void setPrinter();
    void printerSettings();
    void align();
    void rotate(int senderTag);
    void rollLabelSourcePopUpButton();
    void rollPrintQualityPopUpButton();
    void print();
    void cancel();

    // Builds the print view for the document type (throws std::runtime_error for a type
    // without one) and shows it.
    void loadImageView();
    void updateEnvelopeView();
    void updatePageCount();
    void layoutViews();

private:
    CAPrintListArray &printLists() const;
    UserDefaults &defaults() const;
    documentType docType() const;
    bool hasGrid() const;
    int cells() const;
    void plugInImageView(std::unique_ptr<CAPrintingView> view);
    std::unique_ptr<CAPrintingView> makeEnvelopeView(const PersonList &persons) const;
    void rebuildMapIfReady();
    // Raises the piece stepper's maximum to hold `count`.
    void holdPieceCount(int count);
    void setCopiesEverywhere(int count);
    void endSheet(int code);
    void syncViewPrintInfo();
    void fillPersonListPopUp();
    void rebuildSidePopUp();
    bool trayFromPrinterSettings(const QString &printer) const;

    QList<CADocument *> m_documentList;
    CADocument *m_document = nullptr;
    CAPrintInfo &m_printInfo;
    std::shared_ptr<const CATemplateFormat> m_format;
    std::optional<PersonList> m_personList;
    PrintSheetVariant m_variant;
    PrintSheetServices m_services;
    PrintSheetControls m_controls;
    std::unique_ptr<CAPrintingView> m_printView;
    QString m_currentPersonListName;
    QVariantMap m_context;
    std::optional<int> m_returnCode;
    int m_printSide = 0;
    bool m_allowViewBothSides = false;
    int m_envelopeRotation = 0;
    int m_at = -1;
    int m_layoutViewsMask = 0;
    int m_length = 1;
    int m_copiesOnePersonCache = 1;
    int m_copiesMergePersonCache = -1;
};

} // namespace lw
