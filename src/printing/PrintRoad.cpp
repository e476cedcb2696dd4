/*
 * Carries a print command from the open sheet through the destination dialog to the finished job,
 * and runs the calibration sheet beside it. printShowingPrintPanel() makes the controller,
 * sheetDidEnd() takes the sheet's answer, runAfterSheet() asks for a destination, and
 * documentDidRunPrint() tidies up and may start a back side pass. The steps are joined by
 * callbacks that may answer later, so state lives in members and is tested again on each return. A
 * controller that is set means a run is under way; a finished one is moved aside and released when
 * the next run starts. Dialogs and messages come in through the services.
 */
#include "PrintRoad.h"

#include "CACalibrationController.h"
#include "CADYMOPrintingView.h"
#include "CADocument.h"
#include "CALabelPrintingView.h"
#include "CAPrintListArray.h"
#include "CAPrintOperation.h"
#include "CAPrintViewController.h"
#include "CATemplateFormat.h"
#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"
#include "NotificationCenter.h"
#include "PrintInfoSetup.h"
#include "Strings.h"
#include "TextCategory.h"
#include "TemporaryPrintList.h"
#include "UserDefaults.h"
#include "ZebraPrinterCommands.h"

namespace lw {

namespace {

// What the window asks before printing labels that would cross their edges.
struct CutLabelsQuestion {
    // The short text of the question, counting the labels concerned; the details name the
    // contacts.
    QString message;
    QString details;
    QStringList buttons;
    // An index into the buttons, set to 0 when fitting is offered and left at -1 when it is not.
    int fitButton = -1;
    int printButton = 0;
};

// "Ann Lee, Bo Chan and 3 others"
QString namesOf(const CAPrintingView &view, const std::set<int> &indexes)
{
    constexpr int kNamed = 5;
    QStringList names;
    for (const int index : indexes) {
        // Five names at most are listed. With 7 contacts the text ends in "and 2 more", and with 5
        // it is just the names.
        if (names.size() == kNamed) {
            break;
        }
        names.append(view.personName(index));
    }
    const qsizetype others = qsizetype(indexes.size()) - names.size();
    if (others > 0) {
        return Strings::vm(QStringLiteral("%1 and %2 more")).arg(names.join(QStringLiteral(", "))).arg(others);
    }
    return names.join(QStringLiteral(", "));
}

// Builds the texts and buttons from the crossings. The button indexes are kept with the question,
// because the place of Print Anyway depends on whether fitting is offered.
CutLabelsQuestion cutLabelsQuestion(const CAPrintingView &view,
                                    const CAPrintingView::EdgeCrossings &crossings)
{
    // A union, so a contact whose address and barcode both run over counts as one label in the
    // message, though the details name it under each.
    std::set<int> all = crossings.lines;
    all.insert(crossings.bars.begin(), crossings.bars.end());
    // Likewise, a contact missing both city and state counts once here.
    std::set<int> lacking;
    for (const auto &entry : crossings.partsWithoutPlace) {
        lacking.insert(entry.second.begin(), entry.second.end());
    }
    CutLabelsQuestion question;
    QStringList messages;
    if (!all.empty()) {
        messages.append(
            all.size() == 1 ? Strings::vm(QStringLiteral("1 label would print past its edge."))
                            : Strings::vm(QStringLiteral("%1 labels would print past their edges."))
                                  .arg(all.size()));
    }
    if (!lacking.empty()) {
        messages.append(
            lacking.size() == 1
                ? Strings::vm(QStringLiteral("1 label would print without part of its address."))
                : Strings::vm(QStringLiteral("%1 labels would print without part of their "
                                             "address."))
                      .arg(lacking.size()));
    }
    // Up to two sentences, one for labels past their edge and one for labels missing an address
    // part.
    question.message = messages.join(QLatin1Char(' '));
    QStringList details;
    if (!crossings.lines.empty()) {
        details.append(Strings::vm(QStringLiteral("The address runs past the label for: %1."))
                           .arg(namesOf(view, crossings.lines)));
    }
    if (!crossings.bars.empty()) {
        details.append(
            Strings::vm(QStringLiteral("The postal barcode runs past the label, and will not "
                                       "scan, for: %1."))
                .arg(namesOf(view, crossings.bars)));
    }
    for (const auto &[part, persons] : crossings.partsWithoutPlace) {
        const QString name = part == textCategoryStreet ? Strings::vm(QStringLiteral("street"))
                             : part == textCategoryCity ? Strings::vm(QStringLiteral("city"))
                             : part == textCategoryState
                                 ? Strings::vm(QStringLiteral("state or region"))
                                 : Strings::vm(QStringLiteral("postcode"));
        details.append(Strings::vm(QStringLiteral("The address format of the country has no "
                                                  "place for the %1 of: %2."))
                           .arg(name, namesOf(view, persons)));
    }
    const bool fitting = view.currentDocumentFilter().value(CAPrintingView::kFitAddressPanel).toBool();
    // Offered while fitting is off and something crosses an edge. A missing address part alone
    // does not bring up the button, since smaller type does not give it a place.
    if (!fitting && !all.empty()) {
        details.append(Strings::vm(QStringLiteral(
            "Fit Address Blocks sets those addresses in a smaller type so that they fit.")));
        question.buttons.append(Strings::vm(QStringLiteral("Fit Address Blocks")));
        question.fitButton = 0;
    }
    // Taken before the button is added, so it is 1 after Fit Address Blocks and 0 without it.
    // Cancel goes last and its index is not kept.
    question.printButton = int(question.buttons.size());
    question.buttons.append(Strings::vm(QStringLiteral("Print Anyway")));
    question.buttons.append(Strings::vm(QStringLiteral("Cancel")));
    question.details = details.join(QLatin1Char('\n'));
    return question;
}


const QString kPersonListPrintRoad = QStringLiteral("PersonList");
const QString kCustomPersonListPrintRoad = QStringLiteral("CustomPersonList");
const QString kCardsCountPrintRoad = QStringLiteral("CardsCount");
const QString kRecentPrintSide = QStringLiteral("RecentPrintSide");
// This key and the next belong to the controller's context: runAfterSheet() stores the preset and
// its former count there, and documentDidRunPrint() reads them back.
const QString kPresetName = QStringLiteral("presetName");
const QString kCopiesCount = QStringLiteral("copiesCount");
const QString kChangePrintListItems = QStringLiteral("Change PrintList Items");

} // namespace

// Serves both as an entry in printerNames() and as the printer name print() sets for a file, so
// the two must go on using this one text for the file's calibration to be found.
QString PrintRoad::pdfPrinterName()
{
    return Strings::vm(QStringLiteral("PDF File"));
}

PrintRoad::PrintRoad(CADocument &document, CAPrintInfo &printInfo, Services services)
    : m_document(document), m_printInfo(printInfo), m_services(std::move(services))
{
}

PrintRoad::~PrintRoad() = default;

// A null store in the services stands for the shared one, so lists must be reached through here
// and not through the service directly.
CAPrintListArray &PrintRoad::printLists() const
{
    return m_services.printLists ? *m_services.printLists : CAPrintListArray::getShared();
}

UserDefaults &PrintRoad::defaults() const
{
    return m_services.defaults ? *m_services.defaults : UserDefaults::shared();
}

// The system printers keep their order and the PDF entry follows them, so it is there even when no
// printer is installed.
QStringList PrintRoad::printerNames() const
{
    QStringList names;
    for (const auto &printer : m_services.systemPrinters) {
        names << printer.first;
    }
    names << pdfPrinterName();
    return names;
}

// Without a callback the error is dropped, and the caller's return value is the sign of failure
// that remains.
void PrintRoad::report(const QString &error) const
{
    if (m_services.reportError) {
        m_services.reportError(error);
    }
}

// Answers true once a controller is made, which says nothing about printing: that follows when
// sheetDidEnd() is called. False means that a run is already open, or that the document has no
// core or no sheet for its type.
bool PrintRoad::printShowingPrintPanel(bool usePrintList, bool customPersonList, int currentSide)
{
    if (m_controller) {
        return false;
    }
    // The controller of the run before was kept alive until now.
    m_retired.reset();
    CFTCoreDoc *core = m_document.ftDocument();
    if (!core) {
        return false;
    }
    // Edited address texts go back into the current contact first.
    const int pages = int(core->getSidesCount(false));
    // Covers each page of the document, background objects before the others. It must precede the
    // reading of the person list below, or edits still in the address fields would miss this
    // print.
    for (int page = 0; page < pages; ++page) {
        for (const bool background : {true, false}) {
            const CFTComponent::ComponentList objects =
                core->GetComponents(page, background, false);
            for (CFTComponent *object : objects) {
                m_document.updatePersonWithComponent(object);
            }
        }
    }

    // Stays nullopt when neither the document nor a print list gives persons, which the controller
    // is then told as such.
    std::optional<PersonList> persons;
    if (!m_document.personList().isEmpty()) {
        persons = m_document.personList();
    }
    CAPrintListArray &lists = printLists();
    // The document's own persons win over a shared list, and the flag then says NO even if a print
    // list was asked for.
    if (!persons && usePrintList && lists.count() > 0) {
        QString name = m_document.getPrintListName();
        // The current list is the fallback for a document that names none. The index is held to
        // the last list: 5 with three lists becomes 2.
        if (name.isNull() && lists.currentPrintListIndex() != -1) {
            name = lists.getPrintListNameAt(
                std::min(lists.currentPrintListIndex(), lists.count() - 1));
        }
        if (const std::optional<QList<Person>> found = lists.getPrintListByName(name)) {
            persons = PersonList(*found);
        }
        m_printInfo.dictionary.insert(kPersonListPrintRoad, QStringLiteral("YES"));
    } else {
        m_printInfo.dictionary.insert(kPersonListPrintRoad, QStringLiteral("NO"));
    }
    m_printInfo.dictionary.insert(kCustomPersonListPrintRoad, customPersonList);

    int side = currentSide;
    // With content on one side alone, that side is chosen whatever side is showing. When both or
    // neither have content, the current side stands.
    const bool frontEmpty = core->isEmpty(0);
    const bool backEmpty = core->isEmpty(1);
    if (frontEmpty && !backEmpty) {
        side = 1;
    } else if (backEmpty && !frontEmpty) {
        side = 0;
    }
    // Without a stored side nothing is written, and the side found above holds.
    if (defaults().contains(kRecentPrintSide)) {
        const qint64 stored = defaults().integer(kRecentPrintSide);
        // A stored -1 or 2 is honoured while both sides have content. In other cases the side
        // worked out above replaces it: a stored 2 with an empty back becomes 0 and is saved.
        if (frontEmpty || backEmpty || (stored != -1 && stored != 2)) {
            defaults().setInteger(kRecentPrintSide, side);
            defaults().save();
        } else {
            side = int(stored);
        }
    }

    const std::shared_ptr<CATemplateFormat> layout = m_document.layoutFromDocument();
    // No layout, or a type without a sheet, ends in the report below before a controller exists,
    // so no run is left open.
    const std::optional<PrintSheetVariant> variant =
        layout ? CAPrintViewController::variantFor(core->getDocumentType(), *layout)
               : std::nullopt;
    if (!variant) {
        report(QStringLiteral("CADocument::printShowingPrintPanel - Document Type is not "
                              "Supported"));
        return false;
    }
    PrintSheetServices sheetServices;
    sheetServices.printLists = m_services.printLists;
    sheetServices.defaults = m_services.defaults;
    // The sheet is given the names with the PDF entry added, not the plain list from the services.
    sheetServices.systemPrinters = printerNames();
    sheetServices.vectorPrinting = m_services.vectorPrinting;
    sheetServices.printingAlertWanted = m_services.printingAlertWanted;
    sheetServices.showPrintingAlert = m_services.showPrintingAlert;
    m_controller = std::make_unique<CAPrintViewController>(QList<CADocument *>{&m_document},
                                                           m_printInfo, layout, persons, -1,
                                                           side, *variant, sheetServices);
    // Called before the sheet is handed over, so the window opens on a controller that is set up.
    m_controller->awakeFromNib();
    if (m_services.openSheet) {
        m_services.openSheet(*m_controller);
    }
    return true;
}

// Splits three ways. A wish to change the list retires the run and opens the print-lists window,
// an answer other than Print retires it and drops the temporary list, and Print goes on to
// runAfterSheet(), through a question first if labels would be cut.
void PrintRoad::sheetDidEnd(int returnCode)
{
    if (!m_controller) {
        return;
    }
    QVariantMap context;
    CAPrintingView *view = m_controller->printView();
    // The list name is kept for the document whatever the answer was, Cancel included, so the next
    // sheet starts from the same list.
    if (view && view->isUsePrintList()) {
        m_document.setPrintListName(m_controller->currentPersonListName());
    }
    // Starts the context empty, so that a preset name found in it later can have come from
    // runAfterSheet() alone.
    m_controller->setContext(context);

    // The run is retired before the window opens, so that the window can start a new one. The
    // temporary list is not dropped on this path.
    if (returnCode == CAPrintViewController::kReturnChangePersonList) {
        m_retired = std::move(m_controller);
        if (m_services.openPrintMultiple) {
            m_services.openPrintMultiple();
        }
        return;
    }
    if (returnCode != CAPrintViewController::kReturnPrint || !view) {
        m_retired = std::move(m_controller);
        dropTemporaryPrintList();
        return;
    }

    // Labels that would print cut are named before anything prints, with the choice of
    // fitting them.
    const CAPrintingView::EdgeCrossings crossings =
        m_services.askAboutCutLabels ? view->labelsCrossingEdges()
                                     : CAPrintingView::EdgeCrossings{};
    if (crossings.empty()) {
        runAfterSheet();
        return;
    }
    const CutLabelsQuestion question = cutLabelsQuestion(*view, crossings);
    // The question is captured by copy, because the answer may come after this function has
    // returned. The view is fetched anew for the same reason.
    m_services.askAboutCutLabels(
        question.message, question.details, question.buttons, [this, question](int answer) {
            CAPrintingView *printView = m_controller ? m_controller->printView() : nullptr;
            if (!printView) {
                return;
            }
            // Fitting changes the view and then goes on to print like Print Anyway; the question
            // is not asked a second time.
            if (answer == question.fitButton) {
                printView->setFitAddressPanel(true);
            } else if (answer != question.printButton) {
                m_retired = std::move(m_controller);
                dropTemporaryPrintList();
                return;
            }
            runAfterSheet();
        });
}

void PrintRoad::runAfterSheet()
{
    if (!m_controller) {
        return;
    }
    QVariantMap context = m_controller->context();
    // The piece count is lent to the last used preset for the run.
    const QString preset = CADocument::currentPresetName();
    // The preset's own count is read into the context before it is overwritten. A preset with 1
    // copy holds 12 during a run of 12 pieces and gets its 1 back in documentDidRunPrint().
    // "Standard" and an empty name are left alone.
    if (!preset.isEmpty() && preset != QLatin1String("Standard")) {
        context.insert(kCopiesCount, CADocument::copiesCountForPreset(preset));
        context.insert(kPresetName, preset);
        CADocument::setCopiesCount(m_printInfo.intValue(kCardsCountPrintRoad, 1), preset);
        m_controller->setContext(context);
    }
    // With no way to choose a destination the run still ends through documentDidRunPrint(), which
    // restores the preset and drops the temporary list.
    if (!m_services.chooseDestination) {
        documentDidRunPrint(false, std::nullopt);
        return;
    }
    m_services.chooseDestination(
        m_printInfo, [this](std::optional<PrintDestination> destination) {
            if (!m_controller || !m_controller->printView()) {
                return;
            }
            bool ok = false;
            // A copy that can be changed. The same copy is passed on below, so a later back side
            // pass sees the adjusted copy count too.
            std::optional<PrintDestination> target = destination;
            // No destination means that the dialog was dismissed: nothing prints, and the run ends
            // as not successful.
            if (target) {
                CAPrintingView &printView = *m_controller->printView();
                printView.setPrintViewMode(CAPrintingView::kModePrinting);
                // The dialog's copies are more labels of the one run: they go on where the
                // labels before end, the start label leaving only the first sheet's first
                // labels empty, each person's labels side by side; the system prints one copy.
                const int copies = target->printer ? target->printer->copyCount() : target->copies;
                // With 10 labels and 3 copies the view prints 30 labels. The destination's count
                // is then set to 1, or the job would be multiplied a second time.
                if (copies > 1) {
                    printView.setCopies(printView.copies() * copies);
                    target->copies = 1;
                    if (target->printer) {
                        target->printer->setCopyCount(1);
                    }
                }
                // A printer's paper is turned over between the sides; a file takes both.
                const bool twoPasses = printView.isPrintSideBoth() && !target->isPdf();
                // The back pass is not started here: documentDidRunPrint() asks for it once the
                // front has printed.
                ok = print(printView, *target, twoPasses ? kFrontPass : kBothPasses);
            }
            documentDidRunPrint(ok, target);
        });
}

// Shared by the first pass, the back side pass and the calibration page. False covers both a
// failure and a cancelled run; the messages are given here, so callers need not report again.
bool PrintRoad::print(CAPrintingView &view, const PrintDestination &destination, int passes)
{
    const CAPrintOperation::Passes pass = passes == kFrontPass  ? CAPrintOperation::Passes::FrontOnly
                                          : passes == kBackPass ? CAPrintOperation::Passes::BackOnly
                                                                : CAPrintOperation::Passes::Both;
    // Done on each call, so that copies or fitting changed since the sheet was shown are taken
    // into account.
    view.updateDocumentMapForPrinting();
    // The calibration of the destination applies (the PDF file has its own, like a printer).
    view.printInfo().printerName = destination.isPdf() ? pdfPrinterName() : destination.printerName;
    QString error;
    bool ok = false;
    // Tells a stop by the user from an error, as the print functions answer false for both.
    bool cancelled = false;
    int pagesDone = 0;
    int pagesInAll = 0;
    const CAPrintOperation::Progress progress = [this, &cancelled, &pagesDone,
                                                 &pagesInAll](int done, int total) {
        pagesDone = done;
        pagesInAll = total;
        // Once set, the flag stays set, so further calls keep answering false even if the service
        // would now say go on.
        if (m_services.progress && !m_services.progress(done, total)) {
            cancelled = true;
        }
        return !cancelled;
    };
    // Needs the printer name set above, since the width is sent by way of the view's print info.
    // Trouble here leads to a warning and the job goes on.
    if (!destination.isPdf() && dynamic_cast<CADYMOPrintingView *>(&view) && view.layout()) {
        // Label printers of that maker take the label width before the job.
        const ZebraOutcome zebra = ZebraPrinterCommands::sendPrintWidth(
            view.printInfo(), float(view.layout()->getLeftMargin()), m_services.usb,
            m_services.zebraPrinters);
        if (!zebra.message.isEmpty()) {
            if (m_services.reportWarning) {
                m_services.reportWarning(zebra.message);
            } else {
                qWarning("%s", qPrintable(zebra.message));
            }
        }
    }
    // This service takes the place of the real printing. It is not given the progress callback, so
    // such a job cannot be marked as cancelled here.
    if (m_services.printJob) {
        ok = m_services.printJob(view, destination, passes, &error);
    } else if (destination.isPdf()) {
        // A file is not given the pass, as it takes its sides in one go, but it does get the
        // destination's copies.
        ok = CAPrintOperation::printToPdf(view, destination.pdfPath, &error, progress,
                                          destination.copies);
    } else {
        // A printer object from the dialog carries its own settings and is preferred; the name
        // serves when there is none.
        ok = destination.printer
                 ? CAPrintOperation::printToConfiguredPrinter(view, *destination.printer, &error,
                                                              progress, pass)
                 : CAPrintOperation::printToPrinter(view, destination.printerName, &error,
                                                    progress, pass);
    }
    // A cancelled run is what the user asked for: no error to tell, but what became of it.
    if (!ok && !cancelled) {
        report(error);
    } else if (cancelled && m_services.tellCancelled) {
        // The page counts are those of the last progress call, so a run stopped at its fourth call
        // of ten may read "after 4 of 10 pages".
        m_services.tellCancelled(
            destination.isPdf()
                ? Strings::vm(QStringLiteral("Printing was cancelled. No PDF file was written."))
                : Strings::vm(QStringLiteral("Printing was cancelled after %1 of %2 pages. The "
                                             "pages made before may still print."))
                      .arg(pagesDone)
                      .arg(pagesInAll));
    }
    return ok;
}

// Gives back what the run borrowed, then either asks about the back side or ends the run. The
// preset and temporary list are settled before the question, so they do not hang on its answer.
void PrintRoad::documentDidRunPrint(bool success, const std::optional<PrintDestination> &destination)
{
    const QVariantMap context = m_controller ? m_controller->context() : QVariantMap();
    // The name is in the context when runAfterSheet() lent the count; otherwise there is nothing
    // to restore.
    if (context.contains(kPresetName)) {
        CADocument::setCopiesCount(context.value(kCopiesCount).toInt(),
                                   context.value(kPresetName).toString());
    }
    dropTemporaryPrintList();
    m_lastSuccess = success;
    CAPrintingView *view = m_controller ? m_controller->printView() : nullptr;
    // Asked after a front pass that succeeded on a printer. A file already holds both sides, and
    // after a failed front there is nothing to turn over.
    if (success && view && view->isPrintSideBoth() && destination && !destination->isPdf() &&
        m_services.askBackSide) {
        // Copied, because the reference belongs to the caller and may be gone when the answer
        // comes.
        const PrintDestination target = *destination;
        m_services.askBackSide([this, target](bool proceed) {
            // Declining keeps the front's result as the outcome of the run; going on replaces it
            // with the back's.
            if (proceed && m_controller && m_controller->printView()) {
                m_lastSuccess = print(*m_controller->printView(), target, kBackPass);
            }
            endRun();
        });
        return;
    }
    endRun();
}

// Moves the controller aside instead of destroying it, as this can run inside a callback that
// began with its sheet. Emptying the member is what lets the next run start.
void PrintRoad::endRun()
{
    m_retired = std::move(m_controller);
}

// The notification follows the removal, so listeners that read the lists see them without the
// temporary one.
void PrintRoad::dropTemporaryPrintList()
{
    TemporaryPrintList::drop(printLists());
    NotificationCenter::shared().post(kChangePrintListItems, &m_document);
}

// Calibration -----------------------------------------------------------------------------------

void PrintRoad::calibratePrinter()
{
    if (m_calibration || !m_document.canCalibratePrinter() || !m_document.ftDocument()) {
        return;
    }
    // As with printing, the last calibration controller is released when the next one is about to
    // be made.
    m_retiredCalibration.reset();
    m_calibration = std::make_unique<CACalibrationController>(m_document, m_printInfo,
                                                              printerNames(), m_services.defaults);
    m_calibration->awakeFromNib();
    if (m_services.openCalibration) {
        m_services.openCalibration(*m_calibration);
    }
}

// Works as a loop: Print sends one calibration page and opens the sheet again, so the result can
// be measured and entered. Another answer closes it for good.
void PrintRoad::calibrationSheetDidEnd(int returnCode)
{
    if (!m_calibration) {
        return;
    }
    if (returnCode != CACalibrationController::kReturnPrint) {
        m_retiredCalibration = std::move(m_calibration);
        return;
    }
    m_printInfo.dictionary.insert(QStringLiteral("NSPrintCopies"), 1);
    const std::shared_ptr<CATemplateFormat> layout = m_document.layoutFromDocument();
    const CFTCoreDoc *core = m_document.ftDocument();
    const int type = core ? core->getDocumentType() : -1;
    // Cleared first, so that an unsupported type cannot print the view left from an earlier round.
    m_calibrationView.reset();
    // A label roll has its own view, while label sheets and postcards share the other. Without a
    // layout neither is made.
    if (layout && type == documentTypeLabel && layout->isLabelRoll()) {
        m_calibrationView = std::make_unique<CADYMOPrintingView>(layout, m_printInfo);
    } else if (layout && (type == documentTypeLabel || type == documentTypePostcard)) {
        m_calibrationView = std::make_unique<CALabelPrintingView>(layout, m_printInfo);
    } else {
        qWarning("Calibration sheet for document type %i not supported", type);
    }
    // Tests the controller again, because the destination may be chosen after the calibration has
    // been closed.
    auto reopen = [this] {
        if (m_calibration) {
            m_calibration->reopen();
            if (m_services.openCalibration) {
                m_services.openCalibration(*m_calibration);
            }
        }
    };
    // The sheet comes back even when there is no page to print or no way to choose a destination,
    // so the user is not left without it.
    if (!m_calibrationView || !m_services.chooseDestination) {
        reopen();
        return;
    }
    m_services.chooseDestination(m_printInfo,
                                 [this, reopen](std::optional<PrintDestination> destination) {
                                     // The view is a member and not a local so that it still
                                     // exists when this answer arrives. The sheet opens again
                                     // whether or not the page was printed.
                                     if (destination && m_calibrationView) {
                                         print(*m_calibrationView, *destination, kBothPasses);
                                     }
                                     reopen();
                                 });
}

// Print info ------------------------------------------------------------------------------------

void PrintRoad::setupPrintInfo(bool envelopeFeed)
{
    PrintInfoSetup::setupPrintInfo(m_document, m_printInfo, envelopeFeed);
}

// Returns the first printer in list order that matches by either text, or an empty string.
QString PrintRoad::systemPrinterNameWithType(const QList<std::pair<QString, QString>> &printers,
                                             const QString &type, const QString &name)
{
    for (const auto &[printerName, makeAndModel] : printers) {
        // Empty texts are passed over, because each string contains the empty one and the first
        // printer would match.
        if ((!type.isEmpty() && makeAndModel.contains(type, Qt::CaseInsensitive)) ||
            (!name.isEmpty() && printerName.contains(name, Qt::CaseInsensitive))) {
            return printerName;
        }
    }
    return {};
}

void PrintRoad::autoSelectPrinter()
{
    const CFTCoreDoc *core = m_document.ftDocument();
    const std::shared_ptr<CATemplateFormat> layout = m_document.layoutFromDocument();
    if (!core || !layout || core->getDocumentType() != documentTypeLabel) {
        return;
    }
    // For each maker, the first text is looked for in a printer's make and model and the second in
    // its name. A Seiko printer is thus found by "SLP" in its model or "Seiko" in its name.
    static const QList<std::pair<QString, std::pair<QString, QString>>> kMakers = {
        {QStringLiteral("DYMO"), {QStringLiteral("DYMO"), QStringLiteral("DYMO")}},
        {QStringLiteral("Seiko"), {QStringLiteral("SLP"), QStringLiteral("Seiko")}},
        {QStringLiteral("Brother"), {QStringLiteral("P-touch"), QStringLiteral("Brother")}},
        {QStringLiteral("Zebra"), {QStringLiteral("Zebra"), QStringLiteral("Zebra")}},
    };
    const QString maker = layout->Manufacturer();
    for (const auto &[manufacturer, texts] : kMakers) {
        if (maker != manufacturer) {
            continue;
        }
        for (const auto &[printerName, makeAndModel] : m_services.systemPrinters) {
            // A selected printer whose model already fits is kept, so that with two suitable
            // printers the user's choice is not changed to the first.
            if (printerName == m_printInfo.printerName &&
                makeAndModel.contains(texts.first, Qt::CaseInsensitive)) {
                return;
            }
        }
        const QString found =
            systemPrinterNameWithType(m_services.systemPrinters, texts.first, texts.second);
        // When none is found, the selected printer stays as it is.
        if (!found.isEmpty()) {
            m_printInfo.printerName = found;
        }
        return;
    }
}

} // namespace lw
