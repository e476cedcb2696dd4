/*
 * Keeps a print sheet's state as plain control values and reacts to changes in them. Handlers copy
 * a changed value into the print info and, once it exists, into the preview view. awakeFromNib()
 * fills the controls from the print info and the defaults, and windowDidBecomeKey() builds the
 * view that fits the document type. Changes of count, start position or side lead to
 * updatePageCount(), which reads the print info, so the entries have to be written before it runs.
 * The sheet finishes through endSheet() with a return code.
 */
#include "CAPrintViewController.h"

#include "CADYMOPrintingView.h"
#include "CADocument.h"
#include "CAEnvelopePrintingView.h"
#include "CAEnvironment.h"
#include "CALabelPrintingView.h"
#include "CAPrintListArray.h"
#include "CATemplateFormat.h"
#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"
#include "PrintInfoSetup.h"
#include "PropertyList.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <cmath>
#include <stdexcept>

namespace lw {

namespace {

// The keys down to the roll quality, together with YES and NO, belong to the print info's
// dictionary. RecentPrintSide, FTPrinterSettings and FTEnvelopePrintAlign are keys of the user
// defaults, and LoadFromEnvelopeTray sits one level deeper, inside a printer's entry under
// FTPrinterSettings.
const QString kCardsCount = QStringLiteral("CardsCount");
const QString kStartFrom = QStringLiteral("StartFrom");
const QString kPersonList = QStringLiteral("PersonList");
const QString kCustomPersonList = QStringLiteral("CustomPersonList");
const QString kCutLines = QStringLiteral("CutLines");
const QString kDottedMark = QStringLiteral("DottedMark");
const QString kUsePrinterSettings = QStringLiteral("UsePrinterSettings");
const QString kEnvelopAlignment = QStringLiteral("EnvelopAlignment");
const QString kEnvelopRotation = QStringLiteral("EnvelopRotation");
const QString kRollSource = QStringLiteral("DYMOLabelSource");
const QString kRollQuality = QStringLiteral("DYMOPrintQuality");
const QString kRecentPrintSidePrintViewController = QStringLiteral("RecentPrintSide");
const QString kPrinterSettings = QStringLiteral("FTPrinterSettings");
const QString kLoadFromEnvelopeTray = QStringLiteral("LoadFromEnvelopeTray");
const QString kEnvelopePrintAlign = QStringLiteral("FTEnvelopePrintAlign");
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

// A caption: kind 1 appends ":".
QString caption(const QString &key)
{
    return Strings::vm(key) + QLatin1Char(':');
}

// A typed number as a text field's integer value reads it: leading digits, 0 without any.
int typedInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() &&
        (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+'))) {
        ++end;
    }
    while (end < trimmed.size() && trimmed[end].isDigit()) {
        ++end;
    }
    // The conversion fails for a lone sign, for text without leading digits and for a number too
    // large for int, and all of these give 0. "12 pcs" gives 12, "abc" gives 0.
    bool ok = false;
    const int value = trimmed.left(end).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// --------------------------------------------------------------------------------------------

int PrintSheetPopUp::selectedTag() const
{
    // -1 is ambiguous for the side menu, where "Both Sides" also carries the tag -1. A caller that
    // must tell that entry from no selection has to look at selectedIndex, as sidePopUpButton()
    // does.
    return selectedIndex >= 0 && selectedIndex < items.size() ? items[selectedIndex].tag : -1;
}

QString PrintSheetPopUp::selectedTitle() const
{
    return selectedIndex >= 0 && selectedIndex < items.size() ? items[selectedIndex].title
                                                              : QString();
}

// Without a match the old selection stays, so callers that want none set selectedIndex to -1
// first. Separators are skipped because they carry an ordinary tag, 0, as the print lists do.
bool PrintSheetPopUp::selectTag(int tag)
{
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i].separator && items[i].tag == tag) {
            selectedIndex = i;
            return true;
        }
    }
    return false;
}

// The first of several equal titles wins, so two print lists of the same name cannot be told apart
// here.
bool PrintSheetPopUp::selectTitle(const QString &title)
{
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i].separator && items[i].title == title) {
            selectedIndex = i;
            return true;
        }
    }
    return false;
}

// The check boxes and tags set here are optionals: holding a value means the variant has the
// control, even when that value is false or 0. Tests such as "if (c.cutLines)" elsewhere therefore
// ask whether the control exists, not whether it is ticked. A control given no value here keeps
// its default state.
PrintSheetControls PrintSheetControls::forVariant(PrintSheetVariant variant)
{
    PrintSheetControls controls;
    const bool label = variant == PrintSheetVariant::Label;
    const bool envelope = variant == PrintSheetVariant::Envelope;
    const bool roll = variant == PrintSheetVariant::Roll;
    controls.startField.present = label;
    controls.startStepper.present = label;
    if (label) {
        controls.cutLines = false;
        controls.dottedMarks = false;
    }
    controls.suppressCountryField = false;
    controls.hideSeparatingCommas = false;
    controls.fitAddressBlocks = false;
    if (envelope) {
        controls.loadFromEnvelopeTray = false;
        controls.paperFeedTag = 0;
        controls.alignmentTag = 0;
        controls.hasRotateButtons = true;
    }
    controls.rollSource.present = roll;
    controls.rollQuality.present = roll;
    controls.hasSettingsView = roll;
    return controls;
}

// --------------------------------------------------------------------------------------------

std::optional<PrintSheetVariant> CAPrintViewController::variantFor(documentType type,
                                                                   const CATemplateFormat &layout)
{
    if (type == documentTypeEnvelope) {
        return PrintSheetVariant::Envelope;
    }
    if (type == documentTypePostcard) {
        // A postcard layout with both columns and rows, say 2 by 2, prints on a sheet like labels;
        // with either of them 0 each card is fed like an envelope.
        return layout.getColumns() != 0 && layout.getRows() != 0 ? PrintSheetVariant::Label
                                                                 : PrintSheetVariant::Envelope;
    }
    if (type == documentTypeLabel) {
        return layout.isLabelRoll() ? PrintSheetVariant::Roll : PrintSheetVariant::Label;
    }
    // Other document types have no print sheet, and the caller gets no variant.
    return std::nullopt;
}

QString CAPrintViewController::interfaceName(PrintSheetVariant variant)
{
    switch (variant) {
    case PrintSheetVariant::Label:
        return QStringLiteral("PrintViewLabel");
    case PrintSheetVariant::Envelope:
        return QStringLiteral("PrintViewEnvelope");
    case PrintSheetVariant::Roll:
        break;
    }
    return QStringLiteral("PrintViewDYMO");
}

// The first document answers for type, grid and print list name; an empty list leaves m_document
// null, and docType() and hasGrid() then fall back to the layout.
CAPrintViewController::CAPrintViewController(const QList<CADocument *> &documents,
                                             CAPrintInfo &printInfo,
                                             std::shared_ptr<const CATemplateFormat> layout,
                                             std::optional<PersonList> persons, int addressType,
                                             int printSide, PrintSheetVariant variant,
                                             PrintSheetServices services)
    : m_documentList(documents), m_document(documents.isEmpty() ? nullptr : documents.first()),
      m_printInfo(printInfo), m_format(std::move(layout)), m_personList(std::move(persons)),
      m_variant(variant), m_services(std::move(services)),
      m_controls(PrintSheetControls::forVariant(variant)), m_printSide(printSide), m_at(addressType)
{
    // A layout wider than it is high starts turned on upright paper: paper of 612 x 792 with a
    // layout of 684 x 297 gives 90 degrees. Square paper counts as upright. awakeFromNib()
    // replaces this value when the print info holds a rotation.
    const bool portrait = printInfo.paperSize.height() >= printInfo.paperSize.width();
    if (m_format && portrait && m_format->getHeight() < m_format->getWidth()) {
        m_envelopeRotation = 90;
    }
}

CAPrintViewController::~CAPrintViewController() = default;

// A store handed in with the services takes the place of the shared one; defaults() works the same
// way.
CAPrintListArray &CAPrintViewController::printLists() const
{
    return m_services.printLists ? *m_services.printLists : CAPrintListArray::getShared();
}

UserDefaults &CAPrintViewController::defaults() const
{
    return m_services.defaults ? *m_services.defaults : UserDefaults::shared();
}

documentType CAPrintViewController::docType() const
{
    if (m_document && m_document->ftDocument()) {
        return m_document->ftDocument()->getDocumentType();
    }
    return m_format ? m_format->getDocumentType() : documentTypeUnknown;
}

bool CAPrintViewController::hasGrid() const
{
    if (m_document && m_document->ftDocument()) {
        const CFTCoreDoc *core = m_document->ftDocument();
        return core->mColumns != 0 || core->mRows != 0;
    }
    return m_format && (m_format->getColumns() != 0 || m_format->getRows() != 0);
}

// 0 means there is no sheet to fill, either because no layout is set or because one of its
// dimensions is 0. Callers must test for it before dividing by it or filling a sheet.
int CAPrintViewController::cells() const
{
    return m_format ? m_format->getColumns() * m_format->getRows() : 0;
}

// Needs no view: copies(), startFrom() and currentPage(), which it calls on the way, check for one
// and otherwise just update the controls and the print info.
void CAPrintViewController::awakeFromNib()
{
    PrintSheetControls &c = m_controls;
    if (m_printInfo.dictionary.contains(kEnvelopRotation)) {
        m_envelopeRotation = m_printInfo.intValue(kEnvelopRotation, 0);
    }
    // Stays on until loadImageView() has put a view in place.
    c.progressShown = true;

    const documentType type = docType();
    if (type == documentTypeLabel) {
        c.pieceCaption = caption(QStringLiteral("Number of labels"));
        c.startCaption = caption(QStringLiteral("Start from label"));
        c.fillToolTip = Strings::vm(QStringLiteral("print all labels on the sheet"));
        c.helpPage = QStringLiteral("printing_labels.html");
    } else if (type == documentTypePostcard) {
        c.pieceCaption = caption(QStringLiteral("Number of postcards"));
        c.startCaption = caption(QStringLiteral("Start from postcard"));
        c.fillToolTip = Strings::vm(QStringLiteral("print all postcards on the sheet"));
        c.helpPage = QStringLiteral("printing_postcards.html");
    } else if (type == documentTypeEnvelope) {
        c.pieceCaption = caption(QStringLiteral("Number of envelopes"));
        c.helpPage = QStringLiteral("printing_envelopes.html");
    }

    // Asks whether the variant has an alignment control; a tag of 0 passes as well.
    if (c.alignmentTag) {
        c.alignmentTag = m_printInfo.intValue(kEnvelopAlignment, 0);
    }

    if (c.printer.present) {
        c.printer.items.clear();
        for (const QString &name : m_services.systemPrinters) {
            c.printer.items.append({name, 0, false});
        }
        // Cleared first because selectTitle() keeps the old selection on a miss: a printer that is
        // not in the system list leaves nothing selected.
        c.printer.selectedIndex = -1;
        c.printer.selectTitle(m_printInfo.printerName);
    }

    // Roll printer pop-ups: a stored index beyond the items falls back to the first.
    auto fillRoll = [this](PrintSheetPopUp &popUp, const QString &key,
                           const QList<PrintSheetMenuItem> &items) {
        if (popUp.present) {
            popUp.items = items;
        }
        const int stored = m_printInfo.intValue(key, 0);
        if (popUp.present && stored >= 0 && stored < popUp.items.size()) {
            popUp.selectedIndex = stored;
        } else {
            // Taken for an unusable index and also when the variant lacks the pop-up. In the
            // second case the list is empty, so the selection is -1 while the print info still
            // gets 0. A stored 5 with three items selects the first.
            popUp.selectedIndex = popUp.items.isEmpty() ? -1 : 0;
            m_printInfo.dictionary.insert(key, 0);
        }
    };
    fillRoll(c.rollSource, kRollSource,
             {{Strings::vm(QStringLiteral("Auto")), 0, false},
              {Strings::vm(QStringLiteral("Left")), 1, false},
              {Strings::vm(QStringLiteral("Right")), 2, false}});
    fillRoll(c.rollQuality, kRollQuality,
             {{Strings::vm(QStringLiteral("Text")), 0, false},
              {Strings::vm(QStringLiteral("Graphics")), 1, false}});

    if (c.startStepper.present) {
        // The sheet opens at the first position: startFromStep() stores 1 over any start position
        // the print info held.
        c.startStepper.value = 1;
        startFromStep();
        c.startStepper.maximum = cells();
        c.startField.formatterMaximum = cells();
    }

    // Persons.
    const QVariant personListEntry = m_printInfo.dictionary.value(kPersonList);
    // A missing entry counts as yes, and so does a custom person list.
    bool listFlag = !personListEntry.isValid() || personListEntry.toString() == kYes ||
                    m_printInfo.boolValue(kCustomPersonList);
    // Without a current print list the sheet starts in one-person mode, whatever the entries above
    // say.
    if (printLists().currentPrintListIndex() == -1) {
        listFlag = false;
    }
    int count = 1;
    if (listFlag && m_personList) {
        count = int(m_personList->size());
        c.personSourceTag = 1;
    } else {
        // An entry that was missing stays missing; just an existing one is turned into NO, and
        // then only when a list was handed in.
        if (personListEntry.isValid() && m_personList) {
            m_printInfo.dictionary.insert(kPersonList, kNo);
        }
        c.personSourceTag = 0;
    }
    m_printInfo.dictionary.insert(kCardsCount, count);
    // The person count itself, never the sheet-filling step of a stepper at its end: a list
    // as long as the stepper's maximum prints every person.
    holdPieceCount(count);
    c.copiesStepper.value = count;
    c.copiesField.value = count;
    copies();
    c.pageStepper.value = 1;
    currentPageStep();

    if (c.cutLines) {
        c.cutLines = m_printInfo.boolValue(kCutLines);
    }
    if (c.dottedMarks) {
        c.dottedMarks = m_printInfo.boolValue(kDottedMark);
    }

    c.peopleCountText = QStringLiteral("%1 %2").arg(count).arg(
        Strings::vm(count == 1 ? QStringLiteral("person") : QStringLiteral("people")));
    c.cardsPerPageText = QStringLiteral("%1 %2").arg(1).arg(Strings::vm(QStringLiteral("card")));
    if (m_format) {
        c.layoutText = QStringLiteral("%1 (ID: %2)").arg(m_format->Manufacturer(), m_format->ID());
    }
    c.personTable = m_personList.value_or(PersonList());

    if (c.paperFeedTag && !defaults().object(kEnvelopePrintAlign).isNull()) {
        // Values other than 1 and 2 become 0, the same mapping as in align().
        const qint64 align = defaults().object(kEnvelopePrintAlign).toInteger();
        c.paperFeedTag = align == 1 ? 1 : align == 2 ? 2 : 0;
    }

    // Filters from the preferences (as the print views read them).
    if (c.suppressCountryField) {
        c.suppressCountryField = CAEnvironment::isSuppressCountryField();
    }
    if (c.hideSeparatingCommas) {
        const PropertyList comma = defaults().object(QStringLiteral("FTCommaDelimitedAddress"));
        // The preference says that commas are kept while the control says that they are hidden,
        // hence the negation. Without a stored preference nothing is hidden.
        c.hideSeparatingCommas = comma.isNull() ? false : !comma.toBool();
    }
    if (c.fitAddressBlocks) {
        c.fitAddressBlocks = defaults().object(QStringLiteral("FTAddressAutoResize")).toBool();
    }

    // Runs after personTable was filled, because a print list found by name replaces the table's
    // content.
    fillPersonListPopUp();

    if (c.side.present) {
        if (type != documentTypeLabel) {
            c.side.hidden = false;
            c.side.enabled = true;
        } else {
            // Labels offer no choice of side, so the menu goes away and the person controls get
            // their rise instead.
            c.side.hidden = true;
            c.side.enabled = false;
            c.personControlsRise = kPersonControlsRise;
        }
    }
    layoutViews();
}

// Print lists come first and in store order, so an index below lists.count() is also the list's
// position in the store; personSourceRadio() and personListButton() rely on this. The separator
// and "Edit List" follow. With a custom person list the menu holds a single entry and the store is
// not consulted.
void CAPrintViewController::fillPersonListPopUp()
{
    PrintSheetPopUp &popUp = m_controls.personList;
    if (!popUp.present) {
        return;
    }
    popUp.items.clear();
    popUp.selectedIndex = -1;
    if (m_printInfo.boolValue(kCustomPersonList)) {
        popUp.items.append({Strings::vm(QStringLiteral("Print List")), kTagPrintList, false});
        popUp.selectedIndex = 0;
        return;
    }
    CAPrintListArray &lists = printLists();
    for (int i = 0; i < lists.count(); ++i) {
        popUp.items.append({lists.getPrintListNameAt(i), 0, false});
    }
    popUp.items.append({{}, 0, true});
    popUp.items.append(
        {Strings::vm(QStringLiteral("Edit List")) + QChar(0x2026), kTagEditList, false});
    QString name = m_document ? m_document->getPrintListName() : QString();
    // A null name means the document names no list, and the current one stands in; an empty but
    // non-null name does not trigger this.
    if (name.isNull() && lists.count() > 0 && lists.currentPrintListIndex() != -1) {
        // The index is held within the store: a current index of 5 with three lists gives the last
        // one, 2.
        name = lists.getPrintListNameAt(std::min(lists.currentPrintListIndex(), lists.count() - 1));
    }
    // A name that matches no entry leaves the menu without a selection, which personSourceRadio()
    // answers by ending the sheet for a list change.
    if (!name.isNull() && popUp.selectTitle(name)) {
        m_controls.personTable = lists.getPrintListAt(popUp.selectedIndex);
        m_currentPersonListName = name;
    }
}

// A side is listed when the document has something on it or when it is the side asked for, and
// "Both Sides" needs the two of them. With a single side there is nothing to choose, so the menu
// is disabled.
void CAPrintViewController::rebuildSidePopUp()
{
    PrintSheetPopUp &popUp = m_controls.side;
    const CFTCoreDoc *core = m_document ? m_document->ftDocument() : nullptr;
    const bool front = (core && !core->isEmpty(0)) || m_printSide == 0;
    const bool back = (core && !core->isEmpty(1)) || m_printSide == 1;
    popUp.items.clear();
    if (front) {
        popUp.items.append({Strings::vm(QStringLiteral("Front")), 0, false});
    }
    if (back) {
        popUp.items.append({Strings::vm(QStringLiteral("Back Side")), 1, false});
    }
    if (front && back) {
        popUp.items.append({Strings::vm(QStringLiteral("Both Sides")), -1, false});
    }
    popUp.selectedIndex = -1;
    if (!popUp.selectTag(m_printSide) && !popUp.items.isEmpty()) {
        // Reached when the wanted side is not listed, for example -1 when just the front has
        // content.
        popUp.selectedIndex = 0;
    }
    popUp.enabled = front && back;
    m_allowViewBothSides = front && back;
}

// Builds the view the first time. For envelopes and postcards without a grid, updateEnvelopeView()
// replaces it each time the window becomes key, so that view follows the paper setup. The side
// menu comes first because it decides m_allowViewBothSides, which is handed to the view.
void CAPrintViewController::windowDidBecomeKey()
{
    if (!m_printView) {
        if (docType() != documentTypeLabel) {
            rebuildSidePopUp();
        } else {
            m_allowViewBothSides = false;
        }
        loadImageView();
        if (m_printView) {
            m_printView->setAllowViewBothSides(m_allowViewBothSides);
        }
    }
    updateEnvelopeView();
}

void CAPrintViewController::loadImageView()
{
    const bool vector = m_services.vectorPrinting;
    const PersonList persons =
        m_personList && !m_personList->isEmpty() ? *m_personList : PersonList();
    const documentType type = docType();
    std::unique_ptr<CAPrintingView> view;
    // Envelopes and postcards without a grid share one view, postcards with a grid share the sheet
    // view with ordinary labels, and label rolls have their own. The order matters: the last label
    // branch is reached only by rolls, since the one before it takes the other labels.
    if (type == documentTypeEnvelope || (type == documentTypePostcard && !hasGrid())) {
        view = std::make_unique<CAEnvelopePrintingView>(m_documentList, m_printInfo, m_format,
                                                        persons, vector, true, m_printSide);
    } else if (type == documentTypePostcard ||
               (type == documentTypeLabel && !(m_format && m_format->isLabelRoll()))) {
        view = std::make_unique<CALabelPrintingView>(m_documentList, m_printInfo, m_format, persons,
                                                     vector, m_printSide);
    } else if (type == documentTypeLabel) {
        view = std::make_unique<CADYMOPrintingView>(m_documentList, m_printInfo, m_format, persons,
                                                    vector, true, m_printSide);
    } else {
        // A type without a view ends in an exception, so m_printView is never left null by a
        // normal return.
        throw std::runtime_error(
            "CAPrintViewController::loadImageView - Document Type is not Supported");
    }
    view->setVectorPrinting(vector);
    view->setDrawCutMarkers(m_printInfo.boolValue(kCutLines));
    view->setDrawDotMarkers(m_printInfo.boolValue(kDottedMark));
    view->setPrintViewMode(CAPrintingView::kModePreview);
    // The preview shows labels once the map exists; later changes rebuild it while it does.
    if (!m_documentList.isEmpty() && !view->isReadyDocumentMap()) {
        view->updateDocumentMap();
    }
    plugInImageView(std::move(view));
    m_controls.progressShown = false;
}

// Returns the view without plugging it in, so the caller can finish its settings before
// plugInImageView() applies rotation and alignment.
std::unique_ptr<CAPrintingView>
CAPrintViewController::makeEnvelopeView(const PersonList &persons) const
{
    auto view =
        std::make_unique<CAEnvelopePrintingView>(m_documentList, m_printInfo, m_format, persons,
                                                 m_services.vectorPrinting, true, m_printSide);
    view->setVectorPrinting(m_services.vectorPrinting);
    view->setPrintViewMode(CAPrintingView::kModePreview);
    // A replacement keeps what the sheet shows: a new view would start from its own counts
    // and print them.
    const PrintSheetControls &c = m_controls;
    view->setCopies(m_printInfo.intValue(kCardsCount, 1));
    // An empty list never turns merging on, even if the radio button says so.
    view->usePrintList(c.personSourceTag == 1 && !persons.isEmpty());
    view->setCurPage(c.pageStepper.value);
    if (c.suppressCountryField) {
        view->setSuppressCountryField(*c.suppressCountryField);
    }
    if (c.hideSeparatingCommas) {
        // The control says "hide" and the view expects "keep", hence the negation.
        view->setCommaDelimited(!*c.hideSeparatingCommas);
    }
    if (c.fitAddressBlocks) {
        view->setFitAddressPanel(*c.fitAddressBlocks);
    }
    return view;
}

// Does nothing for documents printed on a grid or a roll, so setPrinter() and printerSettings()
// can call it for any variant.
void CAPrintViewController::updateEnvelopeView()
{
    const documentType type = docType();
    if (!(type == documentTypeEnvelope || (type == documentTypePostcard && !hasGrid()))) {
        return;
    }
    const bool tray = m_controls.loadFromEnvelopeTray.value_or(false);
    if (m_document) {
        // Has to run before the new view is made, because the view keeps its own copy of the print
        // info from construction.
        PrintInfoSetup::setupPrintInfo(*m_document, m_printInfo, tray);
    }
    m_controls.paperFeedEnabled = !tray;
    auto view = makeEnvelopeView(m_personList.value_or(PersonList()));
    view->setAllowViewBothSides(m_allowViewBothSides);
    plugInImageView(std::move(view));
}

// The setting is kept per printer: FTPrinterSettings maps a printer's name to a dictionary that
// holds the flag.
bool CAPrintViewController::trayFromPrinterSettings(const QString &printer) const
{
    const PropertyList settings = defaults().dictionary(kPrinterSettings);
    if (settings.isNull() || printer.isEmpty()) {
        return false;
    }
    return settings.value(printer).value(kLoadFromEnvelopeTray).toBool();
}

void CAPrintViewController::plugInImageView(std::unique_ptr<CAPrintingView> view)
{
    m_printView = std::move(view);
    PrintSheetControls &c = m_controls;
    int tray = 0;
    // The print info's own entry wins over the settings saved for the selected printer.
    // setPrinter() and printerSettings() store it as "1" or "0", text that reads as an integer
    // here.
    if (m_printInfo.dictionary.contains(kUsePrinterSettings)) {
        tray = m_printInfo.intValue(kUsePrinterSettings, 0);
    } else if (!c.printer.selectedTitle().isEmpty()) {
        tray = trayFromPrinterSettings(c.printer.selectedTitle()) ? 1 : 0;
    }
    if (c.loadFromEnvelopeTray) {
        c.loadFromEnvelopeTray = tray != 0;
    }
    if (tray != 0) {
        const bool portrait = m_printInfo.paperSize.height() >= m_printInfo.paperSize.width();
        // With the tray in use the rotation follows from paper and layout alone and replaces an
        // earlier one: 90 for a wide layout on upright paper, otherwise 0.
        m_envelopeRotation =
            m_format && portrait && m_format->getHeight() < m_format->getWidth() ? 90 : 0;
    }
    m_printView->setRotation(m_envelopeRotation);
    if (c.alignmentTag) {
        // Hands the sheet's alignment to the new view; it also writes the value to the print info
        // and the defaults again.
        align();
    }
}

void CAPrintViewController::rebuildMapIfReady()
{
    // A map that was not built yet is left alone; values set before then are already in the view
    // when it is built.
    if (m_printView && m_printView->isReadyDocumentMap()) {
        m_printView->updateDocumentMap();
    }
}

// Piece count ---------------------------------------------------------------------------------

void CAPrintViewController::copies()
{
    PrintSheetControls &c = m_controls;
    // The field leads, and the stepper, print info and view follow it. No range is checked here;
    // controlTextDidChange() does that for typed values.
    const int value = c.copiesField.value;
    c.copiesStepper.value = value;
    m_printInfo.dictionary.insert(kCardsCount, value);
    // Each person source remembers its own count, so switching the radio button back and forth
    // restores, say, 30 pieces for the list and 5 for one person. The source tag must therefore be
    // set before this runs.
    if (c.personSourceTag == 1) {
        m_copiesMergePersonCache = value;
    } else {
        m_copiesOnePersonCache = value;
    }
    if (m_printView) {
        m_printView->setCopies(value);
        rebuildMapIfReady();
    }
    // Reads CardsCount back from the print info, so it has to follow the insert above.
    updatePageCount();
}

// The stepper's last step means "fill the sheet": with a maximum of 100 and 3 by 10 cells,
// reaching 100 puts 30 in the field, and copies() then sets the stepper to 30 too. Code that means
// a literal count must call copies() instead.
void CAPrintViewController::copiesStep()
{
    PrintSheetControls &c = m_controls;
    if (!c.copiesStepper.present) {
        return;
    }
    c.copiesField.value = c.copiesStepper.value;
    if (cells() > 0 && c.copiesStepper.value == c.copiesStepper.maximum) {
        c.copiesField.value = cells();
    }
    copies();
}

// Takes one full sheet, 30 pieces for 3 by 10 cells, without regard to the start position.
void CAPrintViewController::fillCopiesButton()
{
    if (cells() > 0) {
        m_controls.copiesField.value = cells();
        copies();
    }
}

void CAPrintViewController::holdPieceCount(int count)
{
    // The piece field shows a list's whole count, however long.
    m_controls.copiesStepper.maximum = std::max(m_controls.copiesStepper.maximum, count);
}

// The maximum is raised before the value is set, so that a list of 250 persons fits a stepper that
// ended at 100, and typed values up to 250 are accepted afterwards.
void CAPrintViewController::setCopiesEverywhere(int count)
{
    holdPieceCount(count);
    m_printInfo.dictionary.insert(kCardsCount, count);
    m_controls.copiesField.value = count;
    copies();
}

// Start position and page ---------------------------------------------------------------------

void CAPrintViewController::startFrom()
{
    PrintSheetControls &c = m_controls;
    if (!c.startField.present) {
        return;
    }
    // Stored before updatePageCount(), which reads the start position from the print info.
    m_printInfo.dictionary.insert(kStartFrom, c.startField.value);
    if (m_printView) {
        m_printView->setStartFrom(c.startField.value);
    }
    updatePageCount();
}

void CAPrintViewController::startFromStep()
{
    m_controls.startField.value = m_controls.startStepper.value;
    startFrom();
}

// The page concerns the preview and is not written to the print info; the stepper's value is what
// makeEnvelopeView() hands to a replacement view.
void CAPrintViewController::currentPage()
{
    PrintSheetControls &c = m_controls;
    c.pageStepper.value = c.pageField.value;
    if (m_printView) {
        m_printView->setCurPage(c.pageField.value);
    }
}

void CAPrintViewController::currentPageStep()
{
    m_controls.pageField.value = m_controls.pageStepper.value;
    currentPage();
}

void CAPrintViewController::updatePageCount()
{
    int n = m_printInfo.intValue(kCardsCount, 0);
    if (hasGrid()) {
        const int start = m_printInfo.intValue(kStartFrom, 0);
        const int c = cells();
        // A grid with a single nonzero dimension passes hasGrid() but has no cells, so this keeps
        // the division from running on 0; the piece count then stays the page count.
        if (c != 0) {
            // Positions skipped before the start count as used: 25 pieces from position 4 on 10
            // cells make ceil((25 + 3) / 10) = 3 pages. A missing start position reads as 0 and
            // skips none.
            const float pages = std::ceil(float(n + std::max(start - 1, 0)) / float(c));
            n = pages < 0 ? 0 : int(pages);
        }
    }
    if (m_printSide == CAPrintingView::kSideBoth || m_printSide == CAPrintingView::kSideDuplex) {
        // Keeps the number for one side, which the double-sided alert names as sheets of paper.
        // Three pages give m_length 3 and a shown count of 6.
        m_length = n;
        n *= 2;
    }
    PrintSheetControls &controls = m_controls;
    controls.pageCountText = QString::number(n);
    // If the page shown no longer exists, the last one is taken: going from 5 pages to 3 while on
    // page 5 moves field, stepper and view to page 3.
    if (controls.pageStepper.value > n) {
        controls.pageStepper.value = n;
        currentPageStep();
    }
    controls.pageStepper.maximum = n;
    controls.pageField.formatterMaximum = n;
}

void CAPrintViewController::controlTextDidChange(int tag, const QString &text)
{
    PrintSheetControls &c = m_controls;
    PrintSheetField *field = nullptr;
    PrintSheetStepper *stepper = nullptr;
    void (CAPrintViewController::*action)() = nullptr;
    switch (tag) {
    case kTagCopies:
        field = &c.copiesField;
        stepper = &c.copiesStepper;
        action = &CAPrintViewController::copies;
        break;
    case kTagStartFrom:
        field = &c.startField;
        stepper = &c.startStepper;
        action = &CAPrintViewController::startFrom;
        break;
    case kTagPage:
        field = &c.pageField;
        stepper = &c.pageStepper;
        action = &CAPrintViewController::currentPage;
        break;
    default:
        return;
    }
    // A variant lacking either control ignores the text, because the stepper supplies the limits.
    if (!field->present || !stepper->present) {
        return;
    }
    const int value = typedInteger(text);
    // Unusable text is ignored and the last good value stays. With a limit of 10, typing "12"
    // takes the 1 at the first key and then rejects 12, so 1 remains in force.
    if (value > 0 && value >= stepper->minimum && value <= stepper->maximum) {
        field->value = value;
        (this->*action)();
        // copies() and currentPage() set their steppers themselves, but startFrom() does not and
        // depends on this line.
        stepper->value = value;
    }
}

// Marks and filters ---------------------------------------------------------------------------

void CAPrintViewController::cutLines()
{
    const bool on = m_controls.cutLines.value_or(false);
    if (m_printView) {
        m_printView->setDrawCutMarkers(on);
    }
    // loadImageView() reads this entry when it builds a view, so a choice made before then is not
    // lost.
    m_printInfo.dictionary.insert(kCutLines, on);
}

void CAPrintViewController::dotMarks()
{
    const bool on = m_controls.dottedMarks.value_or(false);
    if (m_printView) {
        m_printView->setDrawDotMarkers(on);
    }
    m_printInfo.dictionary.insert(kDottedMark, on);
}

void CAPrintViewController::suppressCountryFieldCheck()
{
    // Without a view the choice stays in the control, where makeEnvelopeView() picks it up.
    if (!m_printView) {
        return;
    }
    m_printView->setSuppressCountryField(m_controls.suppressCountryField.value_or(false));
    if (m_printView->isReadyDocumentMap()) {
        m_printView->setPersonList(m_personList.value_or(PersonList()));
        m_printView->updateDocumentMap();
    }
}

void CAPrintViewController::commaDelimitedCheck()
{
    if (!m_printView) {
        return;
    }
    // The view is told whether commas stay, the opposite of what the check box says.
    m_printView->setCommaDelimited(!m_controls.hideSeparatingCommas.value_or(false));
    if (m_printView->isReadyDocumentMap()) {
        m_printView->setPersonList(m_personList.value_or(PersonList()));
        m_printView->updateDocumentMap();
    }
}

void CAPrintViewController::fitAddressPanelCheck()
{
    if (!m_printView) {
        return;
    }
    m_printView->setFitAddressPanel(m_controls.fitAddressBlocks.value_or(false));
    if (m_printView->isReadyDocumentMap()) {
        m_printView->setPersonList(m_personList.value_or(PersonList()));
        m_printView->updateDocumentMap();
    }
}

// Print side ----------------------------------------------------------------------------------

void CAPrintViewController::sidePopUpButton()
{
    const int tag = m_controls.side.selectedTag();
    // The index is tested as well because -1 is both the tag of "Both Sides" and the answer for no
    // selection.
    if (m_controls.side.selectedIndex >= 0 && tag != m_printSide) {
        m_printSide = tag;
        if (m_printView) {
            m_printView->setPrintSide(tag);
        }
        // Refreshes m_length for the new side, so this must come before the alert text is put
        // together.
        updatePageCount();
        rebuildMapIfReady();
        defaults().setInteger(kRecentPrintSidePrintViewController, tag);
        defaults().save();
    }
    if (m_printSide == CAPrintingView::kSideBoth) {
        QString text = Strings::vm(QStringLiteral(
            "Attention: A double-sided document will be printed.\nPut %i sheet(s) of paper into "
            "the printer tray to print the front sides of the document."));
        text.replace(QStringLiteral("%i"), QString::number(m_length));
        const documentType type = docType();
        const QString help =
            type == documentTypeEnvelope   ? QStringLiteral("printing_envelopes.html")
            : type == documentTypePostcard ? QStringLiteral("printing_postcards.html")
                                           : QString();
        // The alert appears only when both callbacks are set and the first one agrees. Choosing
        // "Both Sides" again asks again, though the side has not changed.
        if (m_services.printingAlertWanted && m_services.printingAlertWanted(m_printSide) &&
            m_services.showPrintingAlert) {
            m_services.showPrintingAlert(text, help);
        }
    }
}

// Persons -------------------------------------------------------------------------------------

void CAPrintViewController::personSourceRadio()
{
    PrintSheetControls &c = m_controls;
    if (c.personSourceTag == 1) {
        // No list to merge with: the sheet ends with the code for changing the list, and the count
        // and print info stay as they are.
        if (c.personList.selectedIndex < 0) {
            changePersonList();
            return;
        }
        c.personTableEnabled = true;
        c.personList.enabled = true;
        CAPrintListArray &lists = printLists();
        // A custom list is not in the store, so the persons handed in at creation are kept. An
        // index past the store's lists belongs to another menu entry and changes nothing either.
        if (!m_printInfo.boolValue(kCustomPersonList) &&
            c.personList.selectedIndex < lists.count()) {
            m_personList = PersonList(lists.getPrintListAt(c.personList.selectedIndex));
        }
        const PersonList persons = m_personList.value_or(PersonList());
        if (m_printView) {
            m_printView->setPersonList(persons);
            m_printView->updateDocumentMap();
            m_printView->usePrintList(true);
        }
        m_printInfo.dictionary.insert(kPersonList, kYes);
        // -1 means no count was set for the list yet, and one piece per person is taken; otherwise
        // the count last used with a list comes back.
        setCopiesEverywhere(m_copiesMergePersonCache == -1 ? int(persons.size())
                                                           : m_copiesMergePersonCache);
    } else {
        c.personTableEnabled = false;
        c.personList.enabled = true;
        if (m_printView) {
            m_printView->usePrintList(false);
        }
        m_printInfo.dictionary.insert(kPersonList, kNo);
        m_printInfo.dictionary.insert(kCardsCount, m_copiesOnePersonCache);
        c.copiesStepper.value = m_copiesOnePersonCache;
        // Carries the remembered count from the stepper to the field, the print info and the view.
        // The source tag is already the one-person one, so copies() files it in the right cache.
        copiesStep();
        if (m_printView && m_printView->isReadyDocumentMap()) {
            m_printView->setPersonList(PersonList());
            m_printView->updateDocumentMap();
        }
    }
}

// Choosing a list also switches the sheet to printing that list, as if the radio button had been
// used.
void CAPrintViewController::personListButton()
{
    PrintSheetControls &c = m_controls;
    const int tag = c.personList.selectedTag();
    if (tag == kTagEditList) {
        changePersonList();
        return;
    }
    if (tag == kTagPrintList) {
        return;
    }
    CAPrintListArray &lists = printLists();
    const int index = c.personList.selectedIndex;
    // The separator sits at index lists.count(), so it is turned away here.
    if (index < 0 || index >= lists.count()) {
        return;
    }
    m_personList = PersonList(lists.getPrintListAt(index));
    if (m_printView) {
        m_printView->clearDocMapPreviewCache();
        m_printView->setPersonList(*m_personList);
    }
    m_currentPersonListName = c.personList.selectedTitle();
    c.personTable = *m_personList;
    // Has to precede setCopiesEverywhere(), whose copies() files the count under the source this
    // tag names.
    c.personSourceTag = 1;
    if (m_printView) {
        m_printView->usePrintList(true);
    }
    m_printInfo.dictionary.insert(kPersonList, kYes);
    // An empty list still gives one piece; a list of 30 gives 30, replacing a count set earlier by
    // hand.
    setCopiesEverywhere(m_personList->isEmpty() ? 1 : int(m_personList->size()));
}

// Lists are not edited on the sheet. It turns merging off in the view and ends, and the return
// code tells the endSheet callback what was wanted.
void CAPrintViewController::changePersonList()
{
    if (m_printView) {
        m_printView->usePrintList(false);
    }
    endSheet(kReturnChangePersonList);
}

// Printer and envelope ------------------------------------------------------------------------

void CAPrintViewController::setPrinter()
{
    const QString name = m_controls.printer.selectedTitle();
    m_printInfo.printerName = name;
    const bool tray = trayFromPrinterSettings(name);
    if (m_controls.loadFromEnvelopeTray) {
        m_controls.loadFromEnvelopeTray = tray;
    }
    // Must be stored before the view is rebuilt: plugInImageView() prefers this entry to the
    // printer's saved settings and would otherwise apply the previous printer's tray.
    m_printInfo.dictionary.insert(kUsePrinterSettings,
                                  tray ? QStringLiteral("1") : QStringLiteral("0"));
    updateEnvelopeView();
    // Comes after updateEnvelopeView(), which may have replaced the view. For documents it leaves
    // alone, this is what brings the new printer to the existing view.
    syncViewPrintInfo();
    layoutViews();
}

void CAPrintViewController::printerSettings()
{
    const bool on = m_controls.loadFromEnvelopeTray.value_or(false);
    m_printInfo.dictionary.insert(kUsePrinterSettings,
                                  on ? QStringLiteral("1") : QStringLiteral("0"));
    const QString name = m_controls.printer.selectedTitle();
    if (!name.isEmpty()) {
        PropertyList settings = defaults().dictionary(kPrinterSettings);
        if (settings.isNull()) {
            settings = PropertyList::dictionary();
        }
        // The printer's entry is read, changed and put back, so its other keys and the entries of
        // other printers survive. Anything that is not a dictionary is replaced by a fresh one.
        PropertyList entry = settings.value(name);
        if (!entry.isDictionary()) {
            entry = PropertyList::dictionary();
        }
        entry.insert(kLoadFromEnvelopeTray, PropertyList::boolean(on));
        settings.insert(name, entry);
        defaults().setObject(kPrinterSettings, settings);
    }
    updateEnvelopeView();
}

// Saves the choice twice: in the print info for this job and in the defaults for later sheets.
void CAPrintViewController::align()
{
    const int tag = m_controls.alignmentTag.value_or(0);
    const int alignment = tag == 1 ? 1 : tag == 2 ? 2 : 0;
    if (m_printView) {
        m_printView->setAlignment(alignment);
    }
    m_printInfo.dictionary.insert(kEnvelopAlignment, alignment);
    defaults().setInteger(kEnvelopePrintAlign, alignment);
}

// With the tray in use either button turns by 180 degrees, so the envelope just changes between
// its two ends.
void CAPrintViewController::rotate(int senderTag)
{
    if (m_controls.loadFromEnvelopeTray.value_or(false)) {
        m_envelopeRotation += 180;
    } else if (senderTag == kRotateRightTag) {
        m_envelopeRotation += 90;
    } else if (senderTag == kRotateLeftTag) {
        // 270 is a quarter turn to the left without a negative angle: from 0 it gives 270, and
        // from 90 it gives 360, which the remainder below makes 0.
        m_envelopeRotation += 270;
    }
    m_envelopeRotation %= 360;
    if (m_printView) {
        m_printView->setRotation(m_envelopeRotation);
    }
    m_printInfo.dictionary.insert(kEnvelopRotation, m_envelopeRotation);
}

// Roll printer settings -----------------------------------------------------------------------

void CAPrintViewController::rollLabelSourcePopUpButton()
{
    // The tags equal the positions in the menu, which lets awakeFromNib() read the stored number
    // back as an index.
    m_printInfo.dictionary.insert(kRollSource, m_controls.rollSource.selectedTag());
}

void CAPrintViewController::rollPrintQualityPopUpButton()
{
    m_printInfo.dictionary.insert(kRollQuality, m_controls.rollQuality.selectedTag());
}

void CAPrintViewController::layoutViews()
{
    if (!m_controls.hasSettingsView) {
        return;
    }
    const bool twinTurbo = m_printInfo.printerName.contains(
        QStringLiteral("LabelWriter Twin Turbo"), Qt::CaseInsensitive);
    // Bit 0 of the mask is set while the General tab is chosen. The tab changes only when the kind
    // of printer does, so going from one ordinary printer to another leaves it alone.
    if (!twinTurbo && !(m_layoutViewsMask & 1)) {
        m_controls.settingsTab = QStringLiteral("General");
        m_layoutViewsMask |= 1;
    } else if (twinTurbo && (m_layoutViewsMask & 1)) {
        m_controls.settingsTab = QStringLiteral("TwinTurbo");
        m_layoutViewsMask &= ~1;
    }
}

// End of the sheet ----------------------------------------------------------------------------

void CAPrintViewController::endSheet(int code)
{
    // Set before the callback, so the code is already in place if the callback reads it from the
    // sheet.
    m_returnCode = code;
    if (m_services.endSheet) {
        m_services.endSheet(code);
    }
}

void CAPrintViewController::syncViewPrintInfo()
{
    // The view prints with its own copy of the print info (printer calibration, roll
    // settings): it has to see the printer and settings chosen on the sheet.
    if (m_printView) {
        m_printView->printInfo().printerName = m_printInfo.printerName;
        // The whole dictionary is replaced, while the paper size in the view's copy stays as it
        // was.
        m_printView->printInfo().dictionary = m_printInfo.dictionary;
    }
}

// Prints nothing itself. The view is brought up to date first, so whoever acts on the return code
// finds it with the sheet's printer and settings.
void CAPrintViewController::print()
{
    syncViewPrintInfo();
    endSheet(kReturnPrint);
}

// Entries the handlers wrote to the print info while the sheet was open are not taken back.
void CAPrintViewController::cancel()
{
    endSheet(kReturnCancel);
}

} // namespace lw
