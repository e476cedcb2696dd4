/*
 * Turns a command line into one print run that ends in a PDF file or a printer job. The options
 * and the destination are checked before the document is loaded, so a mistyped option or path
 * fails fast. The persons to merge are then settled in the document, a print info is filled from
 * its layout, and a view suited to its type is built from both and printed. A stage that fails
 * writes its reason to the error stream and ends the run with an exit code. Warnings about the
 * labels come last, because they are read from the view that has just printed.
 */
#include "PrintCommand.h"

#include "BarcodeEdgeCheck.h"
#include "TextCategory.h"
#include "CADYMOPrintingView.h"
#include "CADocument.h"
#include "CADocumentScripting.h"
#include "CAEnvelopePrintingView.h"
#include "CALabelPrintingView.h"
#include "CAPrintListArray.h"
#include "CAPrintOperation.h"
#include "CATemplateFormat.h"
#include "CFTADocument.h"
#include "CommandLine.h"
#include "InterruptRequest.h"
#include "PrintInfoSetup.h"
#include "ZebraPrinterCommands.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTextStream>

#include <optional>
#include <set>

namespace lw {

namespace {

// Progress lines at most this often (pages) on long jobs.
constexpr int kProgressEvery = 10;

// Compares without regard to case, so "Duplex" gives kSideDuplex. On an unknown name `side` is
// left as it was and the caller's default survives.
bool sideFromName(const QString &name, int *side)
{
    static const QList<QPair<QString, int>> sides = {
        {QStringLiteral("front"), CAPrintingView::kSideFront},
        {QStringLiteral("back"), CAPrintingView::kSideBack},
        {QStringLiteral("both"), CAPrintingView::kSideBoth},
        {QStringLiteral("duplex"), CAPrintingView::kSideDuplex},
    };
    // Lower-casing is applied to the given name alone, so an entry added to the table must be
    // written in lower case to be found.
    for (const auto &entry : sides) {
        if (entry.first == name.toLower()) {
            *side = entry.second;
            return true;
        }
    }
    return false;
}

// The view the print sheet makes for the document's type; null for a type that cannot print.
std::unique_ptr<CAPrintingView> makeView(CADocument &document, const CAPrintInfo &printInfo,
                                         std::shared_ptr<const CATemplateFormat> layout,
                                         const PersonList &persons, int side,
                                         bool calibration)
{
    // A document without a core gets type -1, which the type check below turns into a null view.
    const CFTADocument *core = document.appDocument();
    const int type = core ? core->getDocumentType() : -1;
    // Both counts must be nonzero to make a grid; 2 columns and 0 rows do not.
    const bool grid = core && core->mColumns != 0 && core->mRows != 0;
    const bool roll = type == 0 && core->isLabelRoll();
    // Type 45 goes either way: with a grid of 2 by 2 it falls through to the label sheet view at
    // the end, without one it is laid out as an envelope.
    const bool envelope = type == 1 || (type == 45 && !grid);
    if (type != 0 && type != 1 && type != 45) {
        return nullptr;
    }
    // A calibration view is made from the layout and print info alone; the documents, persons and
    // side play no part in it.
    if (calibration) {
        if (roll) {
            return std::make_unique<CADYMOPrintingView>(std::move(layout), printInfo);
        }
        // Null here means that there is no calibration page for an envelope. The caller words its
        // message by its own calibration flag, since null also stands for a type that cannot
        // print.
        if (envelope) {
            return nullptr;
        }
        return std::make_unique<CALabelPrintingView>(std::move(layout), printInfo);
    }
    const QList<CADocument *> documents{&document};
    // Tested before the roll case, but the two cannot both hold: a roll needs type 0 and an
    // envelope type 1 or 45.
    if (envelope) {
        return std::make_unique<CAEnvelopePrintingView>(documents, printInfo, std::move(layout),
                                                        persons, true, false, side);
    }
    if (roll) {
        return std::make_unique<CADYMOPrintingView>(documents, printInfo, std::move(layout),
                                                    persons, true, false, side);
    }
    return std::make_unique<CALabelPrintingView>(documents, printInfo, std::move(layout), persons,
                                                 true, side);
}

// At most this many reasons are listed; the count covers the rest.
constexpr int kSkippedListed = 20;

// Warnings are written in full, while the skip reasons are capped. With 23 skipped entries, 20
// reasons are listed and a last line says "skipped 3 more".
void reportSkipped(QTextStream &err, const ContactFileReader::Result &read)
{
    for (const QString &warning : read.warnings) {
        CommandLine::printError(err, QStringLiteral("warning: ") + warning);
    }
    for (qsizetype i = 0; i < read.skipped.size() && i < kSkippedListed; ++i) {
        CommandLine::printError(err, QStringLiteral("skipped %1").arg(read.skipped.at(i)));
    }
    if (read.skipped.size() > kSkippedListed) {
        CommandLine::printError(err, QStringLiteral("skipped %1 more")
                                         .arg(read.skipped.size() - kSkippedListed));
    }
}

// The reasons go to the error stream and the one-line summary to the output stream, so a script
// that reads the output gets the counts without the details.
void reportContacts(QTextStream &out, QTextStream &err, const QString &path,
                    const ContactFileReader::Result &read)
{
    reportSkipped(err, read);
    out << "Read " << read.persons.size() << (read.persons.size() == 1 ? " contact" : " contacts")
        << " from " << QFileInfo(path).fileName() << " (" << ContactFileReader::kindName(read.kind)
        << "), skipped " << read.skipped.size() << '\n';
}

// Measured with the first person merged, as the first piece prints; the view works on its own
// copy by now, so the loaded document may change.
void warnOfCutBarcodes(QTextStream &err, CADocument &document, int side,
                       const PersonList &persons)
{
    // With no persons the document keeps the contact it has, which is then the recipient that
    // prints.
    if (!persons.isEmpty()) {
        document.setCurrentPerson(persons.first(), true, true, true);
    }
    // The checker counts sides from 0, front first. Both and duplex print the two sides, so both
    // are checked.
    const QList<int> sides = side == CAPrintingView::kSideFront ? QList<int>{0}
                             : side == CAPrintingView::kSideBack ? QList<int>{1}
                                                                 : QList<int>{0, 1};
    for (const QString &cut : BarcodeEdgeCheck::cutBarcodes(document, sides)) {
        CommandLine::printError(err, QStringLiteral("warning: ") + cut);
    }
}

// "3 contacts (1 Ann Lee, 4 Bo Chan, 7 Acme Inc)", the numbers counted from 1; the first few
// only.
QString contactsText(const CAPrintingView &view, const std::set<int> &indexes, bool fromList)
{
    // Without a list the indexes name no entry a user could look up, so the recipient is described
    // in words instead.
    if (!fromList) {
        return QStringLiteral("the document's recipient");
    }
    constexpr int kListed = 10;
    QStringList numbers;
    for (const int index : indexes) {
        // With 12 contacts, ten are named and an ellipsis follows, while the count in front still
        // says 12.
        if (numbers.size() == kListed) {
            numbers.append(QStringLiteral("…"));
            break;
        }
        numbers.append(QStringLiteral("%1 %2").arg(index + 1).arg(view.personName(index)));
    }
    // The joined names are filled in last, so that a percent sign with a digit in a contact's name
    // is not taken for a place marker.
    return QStringLiteral("%1 %2 (%3)")
        .arg(indexes.size())
        .arg(indexes.size() == 1 ? QStringLiteral("contact") : QStringLiteral("contacts"))
        .arg(numbers.join(QStringLiteral(", ")));
}

// The run's warnings about what its labels showed.
void warnAboutLabels(const CAPrintingView &view, bool fromList, QTextStream &err)
{
    // Each set holds the persons one kind of trouble was met for, and an empty set writes nothing.
    // run() calls this after the print has succeeded.
    if (!view.personsRunningPastLabel().empty()) {
        CommandLine::printError(
            err, QStringLiteral("warning: the address runs past its label for %1; --fit fits it in")
                     .arg(contactsText(view, view.personsRunningPastLabel(), fromList)));
    }
    if (!view.personsWithBarsPastLabel().empty()) {
        CommandLine::printError(
            err, QStringLiteral("warning: the postal barcode runs past its label for %1 and will "
                                "not scan")
                     .arg(contactsText(view, view.personsWithBarsPastLabel(), fromList)));
    }
    // The map is keyed by the address part, so a contact that lacks a place for both city and
    // state is named in two warnings. A part other than the three tested is worded as the
    // postcode.
    for (const auto &[part, persons] : view.personsWithPartsWithoutPlace()) {
        const QString name = part == textCategoryStreet ? QStringLiteral("street")
                             : part == textCategoryCity ? QStringLiteral("city")
                             : part == textCategoryState ? QStringLiteral("state or region")
                                                         : QStringLiteral("postcode");
        // Both texts go in with one call, so a marker-like text in the first is not replaced by
        // the second.
        CommandLine::printError(
            err, QStringLiteral("warning: the address format of the country has no place for the "
                                "%1 of %2: the label prints without it")
                     .arg(name, contactsText(view, persons, fromList)));
    }
    if (!view.personsWithoutZipForBars().empty()) {
        CommandLine::printError(
            err, QStringLiteral("warning: no postal barcode for %1: no ZIP or postcode")
                     .arg(contactsText(view, view.personsWithoutZipForBars(), fromList)));
    }
    if (!view.personsWithoutPostalBars().empty()) {
        CommandLine::printError(
            err, QStringLiteral("warning: no Canada Post barcode for %1: the postcode or the civic "
                                "number (at most three digits) cannot be encoded")
                     .arg(contactsText(view, view.personsWithoutPostalBars(), fromList)));
    }
}

} // namespace

// Goes through the run in one pass and returns as soon as a stage fails. The exit code tells the
// kinds of failure apart: usage, output path, printer, document, contacts, or a general failure.
// Callers can rely on nothing having been printed when a stage before the print call returns.
int PrintCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Merge-prints a document for a list of contacts into a PDF file or a printer."));
    // Makes "-pdf" mean "--pdf"; by default Qt would read it as the three short options p, d and
    // f.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("document"), QStringLiteral("The document."));
    const QCommandLineOption contactsOption(
        QStringLiteral("contacts"),
        QStringLiteral("Contacts: a vCard file, a SpreadsheetML 2003 file or delimited text with "
                       "a header row."),
        QStringLiteral("file"));
    const QCommandLineOption listOption(
        QStringLiteral("list"), QStringLiteral("A saved print list, when no contacts are given."),
        QStringLiteral("name"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("The PDF file to write."),
                                       QStringLiteral("file"));
    const QCommandLineOption printerOption(
        QStringLiteral("printer"), QStringLiteral("The printer to print on."), QStringLiteral("name"));
    const QCommandLineOption startOption(
        QStringLiteral("start"), QStringLiteral("First label position on the first sheet (from 1)."),
        QStringLiteral("n"));
    const QCommandLineOption copiesOption(
        QStringLiteral("copies"),
        QStringLiteral("Pieces to print (default: one per contact, else a full sheet)."),
        QStringLiteral("n"));
    const QCommandLineOption sideOption(
        QStringLiteral("side"), QStringLiteral("front, back, both or duplex."), QStringLiteral("side"));
    const QCommandLineOption cutOption(QStringLiteral("cut-lines"), QStringLiteral("Cut marks."));
    const QCommandLineOption dotOption(QStringLiteral("dotted-marks"), QStringLiteral("Dotted marks."));
    // The address filters: each can be set either way, else the preferences hold.
    const QCommandLineOption suppressOption(
        QStringLiteral("suppress-country"),
        QStringLiteral("Leave out the country line of addresses in the sender's country."));
    const QCommandLineOption noSuppressOption(
        QStringLiteral("no-suppress-country"),
        QStringLiteral("Keep the country line of addresses in the sender's country."));
    const QCommandLineOption fitOption(
        QStringLiteral("fit"), QStringLiteral("Move addresses onto their label and shrink those that run past it."));
    const QCommandLineOption noFitOption(QStringLiteral("no-fit"),
                                         QStringLiteral("Do not shrink addresses to fit their label."));
    const QCommandLineOption hideCommasOption(
        QStringLiteral("hide-commas"), QStringLiteral("Hide the commas between address fields."));
    const QCommandLineOption keepCommasOption(
        QStringLiteral("no-hide-commas"),
        QStringLiteral("Keep the commas between address fields."));
    const QCommandLineOption calibrationOption(
        QStringLiteral("calibration"), QStringLiteral("Print the layout's calibration page."));
    parser.addOptions({contactsOption, listOption, pdfOption, printerOption, startOption,
                       copiesOption, sideOption, cutOption, dotOption, suppressOption,
                       noSuppressOption, fitOption, noFitOption, hideCommasOption,
                       keepCommasOption, calibrationOption});
    // Kept in a variable because the same option object is needed again, to ask whether it was set
    // when the pictures are checked.
    const QCommandLineOption ignorePicturesOption = CommandLine::ignoreMissingPicturesOption();
    parser.addOption(ignorePicturesOption);

    QString documentPath;
    // A value here is the code to end with at once; nullopt means that parsing went well and
    // documentPath can be used.
    if (const std::optional<int> code = CommandLine::parseArguments(
            parser, arguments, help, QStringLiteral("print"), out, err, &documentPath)) {
        return *code;
    }
    // Equal answers cover both mistakes in one test: neither destination given, or both.
    if (parser.isSet(pdfOption) == parser.isSet(printerOption)) {
        CommandLine::printError(err, QStringLiteral("print: give either --pdf FILE or --printer NAME"));
        return CommandLine::UsageError;
    }
    // An option that is not set passes and leaves the value at its default. "0", "-3" and "2.5"
    // are refused, as is a number too large for an int.
    const auto positiveValue = [&parser, &err](const QCommandLineOption &option, int *value) {
        if (!parser.isSet(option)) {
            return true;
        }
        bool ok = false;
        const int number = parser.value(option).toInt(&ok);
        if (!ok || number < 1) {
            CommandLine::printError(err, QStringLiteral("print: --%1 needs a whole number from 1")
                                             .arg(option.names().first()));
            return false;
        }
        *value = number;
        return true;
    };
    // Positions count from 1, so 1 leaves no label empty. Zero copies stands for "not given",
    // which the user cannot enter, and is resolved once the persons are known.
    int start = 1;
    int copies = 0;
    if (!positiveValue(startOption, &start) || !positiveValue(copiesOption, &copies)) {
        return CommandLine::UsageError;
    }
    // An option and its "no-" form: the one given, none, or a usage error for both.
    const auto eitherWay = [&parser, &err](const QCommandLineOption &on,
                                           const QCommandLineOption &off,
                                           std::optional<bool> *value) {
        if (parser.isSet(on) && parser.isSet(off)) {
            CommandLine::printError(err, QStringLiteral("print: give --%1 or --%2, not both")
                                             .arg(on.names().first(), off.names().first()));
            return false;
        }
        // When neither form is given the optional stays empty, which differs from false:
        // "--no-fit" turns fitting off, while silence leaves the view's own setting alone.
        if (parser.isSet(on) || parser.isSet(off)) {
            *value = parser.isSet(on);
        }
        return true;
    };
    std::optional<bool> suppress;
    std::optional<bool> fit;
    std::optional<bool> hideCommas;
    if (!eitherWay(suppressOption, noSuppressOption, &suppress) ||
        !eitherWay(fitOption, noFitOption, &fit) ||
        !eitherWay(hideCommasOption, keepCommasOption, &hideCommas)) {
        return CommandLine::UsageError;
    }
    // The front is the default and holds when no side is given.
    int side = CAPrintingView::kSideFront;
    if (parser.isSet(sideOption) && !sideFromName(parser.value(sideOption), &side)) {
        CommandLine::printError(err, QStringLiteral("print: unknown side \"%1\" (front, back, both or duplex)")
                                         .arg(parser.value(sideOption)));
        return CommandLine::UsageError;
    }
    const QString pdfPath = parser.value(pdfOption);
    if (parser.isSet(pdfOption)) {
        // The folder must exist already; none is made. A bare "out.pdf" is resolved against the
        // working directory, so that folder is the one tested.
        const QFileInfo info(pdfPath);
        if (pdfPath.isEmpty() || info.isDir() || !info.absoluteDir().exists()) {
            CommandLine::printError(err, QStringLiteral("cannot write \"%1\": no such folder or not a file")
                                             .arg(pdfPath));
            return CommandLine::OutputError;
        }
    } else if (QPrinterInfo::printerInfo(parser.value(printerOption)).isNull()) {
        CommandLine::printError(err, QStringLiteral("unknown printer \"%1\"").arg(parser.value(printerOption)));
        return CommandLine::PrinterError;
    }

    // Ctrl+C stops a PDF run at the next page and leaves no partial file behind. A printer
    // job is left to the signal's default: the print engine would hand the printer the pages
    // made so far when it is closed, and a killed run sends nothing.
    std::optional<InterruptRequest> interrupt;
    if (parser.isSet(pdfOption)) {
        interrupt.emplace();
    }
    // Answers nullopt while no signal has come, so callers can test and return in one step. It is
    // asked after the contacts are loaded and again when a print fails.
    const auto interrupted = [&err]() -> std::optional<int> {
        if (const int signal = InterruptRequest::signalReceived()) {
            CommandLine::printError(err, QStringLiteral("stopped; nothing was written"));
            return CommandLine::interruptedExitCode(signal);
        }
        return std::nullopt;
    };
    std::unique_ptr<CADocument> document = CommandLine::loadDocument(documentPath, err);
    if (!document) {
        return CommandLine::DocumentError;
    }
    // Comes before the contacts are read, so a document refused for its pictures ends the run
    // early.
    if (!CommandLine::checkPictures(*document, {}, parser.isSet(ignorePicturesOption), err)) {
        return CommandLine::DocumentError;
    }
    const bool calibration = parser.isSet(calibrationOption);

    // The persons to merge.
    bool sharedList = false;
    // Declared outside the branch because the summary is written from it after the print.
    ContactFileReader::Result contactsRead;
    if (parser.isSet(contactsOption)) {
        const QString contacts = parser.value(contactsOption);
        // A successful import leaves the persons in the document's own list, from which they are
        // fetched below like those of the other sources.
        switch (CADocumentScripting::importContactsFromFile(*document, contacts, &contactsRead)) {
        case CADocumentScripting::Outcome::Imported:
            break;
        case CADocumentScripting::Outcome::Unreadable:
            CommandLine::printError(err, QStringLiteral("cannot read contacts \"%1\": %2")
                                             .arg(contacts, contactsRead.error));
            return CommandLine::ContactsError;
        case CADocumentScripting::Outcome::NoPersons:
            // The reasons for the skipped entries come first, since they explain why no person was
            // left.
            reportSkipped(err, contactsRead);
            // An empty file is of no kind, whatever its name says.
            CommandLine::printError(
                err, contactsRead.empty
                         ? QStringLiteral("no contacts found in \"%1\": %2")
                               .arg(contacts, contactsRead.error)
                         : QStringLiteral("no contacts found in \"%1\" (%2): %3")
                               .arg(contacts, ContactFileReader::kindName(contactsRead.kind),
                                    contactsRead.error));
            return CommandLine::ContactsError;
        }
    } else if (parser.isSet(listOption)) {
        // Looked at when no contacts file is given; with both options the file is used and the
        // list name has no effect.
        const std::optional<QList<Person>> list =
            CAPrintListArray::getShared().getPrintListByName(parser.value(listOption));
        // No list of that name is an error, but a list that exists and is empty passes. The run
        // then prints the document's recipient.
        if (!list) {
            CommandLine::printError(err, QStringLiteral("no print list named \"%1\"")
                                             .arg(parser.value(listOption)));
            return CommandLine::ContactsError;
        }
        // Replaces the person list of the loaded document, so that one call to personList() below
        // serves whichever source was chosen.
        document->setPersonList(*list);
        sharedList = true;
    }
    // Loading can take a while, and a stop asked for meanwhile is honoured here before the
    // printing is set up.
    if (const std::optional<int> code = interrupted()) {
        return *code;
    }
    // Holds the contacts from the file, the saved list or the document's own list. When it is
    // empty, the document's recipient prints.
    const PersonList persons = document->personList();

    std::shared_ptr<CATemplateFormat> layout = document->layoutFromDocument();
    if (!layout) {
        CommandLine::printError(err, QStringLiteral("the document has no layout to print"));
        return CommandLine::Failure;
    }
    CAPrintInfo printInfo;
    // Without a print dialog there is no tray setting: an envelope is fed as a sheet of its
    // own size, every other piece prints on its layout's paper.
    const CFTADocument *core = document->appDocument();
    // The result is not looked at: a document without a core, the case in which no paper can be
    // set at all, also makes makeView() return null below.
    PrintInfoSetup::setupPrintInfo(*document, printInfo,
                                   core && core->getDocumentType() == documentTypeEnvelope);
    // One piece per person, else a full sheet of the document's recipient.
    const int cards = copies > 0 ? copies
                      : !persons.isEmpty() ? int(persons.size())
                                           : std::max(1, document->rowCount() * document->colCount());
    // The entries are made before the print info is handed to makeView(). The count, start and
    // marks are set on the view again further down, so a change to one place needs the same change
    // in the other.
    printInfo.dictionary.insert(QStringLiteral("StartFrom"), start);
    printInfo.dictionary.insert(QStringLiteral("CardsCount"), cards);
    printInfo.dictionary.insert(QStringLiteral("CutLines"), parser.isSet(cutOption));
    printInfo.dictionary.insert(QStringLiteral("DottedMark"), parser.isSet(dotOption));
    // This entry is the text YES or NO, whereas "CustomPersonList" is a bool. YES marks persons
    // from a saved list; those from a file are marked by the other entry.
    printInfo.dictionary.insert(QStringLiteral("PersonList"),
                                sharedList ? QStringLiteral("YES") : QStringLiteral("NO"));
    printInfo.dictionary.insert(QStringLiteral("CustomPersonList"), parser.isSet(contactsOption));

    std::unique_ptr<CAPrintingView> view =
        makeView(*document, printInfo, layout, persons, side, calibration);
    if (!view) {
        CommandLine::printError(err, calibration
                                         ? QStringLiteral("this kind of document has no calibration page")
                                         : QStringLiteral("this kind of document cannot be printed"));
        return CommandLine::Failure;
    }
    // None of these settings is made for a calibration view, which was built without documents or
    // persons.
    if (!calibration) {
        if (suppress) {
            view->setSuppressCountryField(*suppress);
        }
        if (fit) {
            view->setFitAddressPanel(*fit);
        }
        if (hideCommas) {
            // The option and the setter have opposite senses: "--hide-commas" gives
            // setCommaDelimited(false).
            view->setCommaDelimited(!*hideCommas);
        }
        // The count, start, marks and mode are in place before updateDocumentMapForPrinting() is
        // called, so a new setting that affects the pieces belongs above that call.
        view->setCopies(cards);
        view->setStartFrom(start);
        view->setDrawCutMarkers(parser.isSet(cutOption));
        view->setDrawDotMarkers(parser.isSet(dotOption));
        view->setPrintViewMode(CAPrintingView::kModePrinting);
        view->updateDocumentMapForPrinting();
        warnOfCutBarcodes(err, *document, side, persons);
    } else {
        view->setPrintViewMode(CAPrintingView::kModeCalibration);
    }

    // Lives outside the lambda because it must keep its value between calls.
    int lastReported = 0;
    const auto progress = [&err, &lastReported](int done, int total) {
        // A job of 25 pages reports at 10, 20 and 25, and one of 9 pages reports nothing. The last
        // page is reported even when fewer than ten have passed since the line before.
        if (total >= kProgressEvery && (done - lastReported >= kProgressEvery || done == total)) {
            err << "labelwright: page " << done << " of " << total << '\n';
            err.flush();
            lastReported = done;
        }
        // False asks the print operation to stop, which makes the print call below fail; the
        // failure branch then tells a stop from an error.
        return InterruptRequest::signalReceived() == 0;
    };
    // The cast succeeds for the label roll view alone, so sheets and envelopes skip this, as does
    // a PDF run. A calibration page of a roll takes this step too.
    if (!parser.isSet(pdfOption) && dynamic_cast<CADYMOPrintingView *>(view.get()) &&
        view->layout()) {
        // Label printers of that maker take the label width before the job; the job goes on
        // whatever they answer.
        CAPrintInfo info = view->printInfo();
        // The printer name is set on a copy, so the view's own print info stays as it was.
        info.printerName = parser.value(printerOption);
        const ZebraOutcome zebra =
            ZebraPrinterCommands::sendPrintWidth(info, float(view->layout()->getLeftMargin()));
        if (!zebra.message.isEmpty()) {
            CommandLine::printError(err, QStringLiteral("warning: ") + zebra.message);
        }
    }
    QString error;
    const bool ok = parser.isSet(pdfOption)
                        ? CAPrintOperation::printToPdf(*view, pdfPath, &error, progress)
                        : CAPrintOperation::printToPrinter(*view, parser.value(printerOption),
                                                           &error, progress);
    if (!ok) {
        // Asked before the error is shown, because a stop also arrives here as a failed print and
        // should end with the signal's exit code, not as a printing error.
        if (const std::optional<int> code = interrupted()) {
            return *code;
        }
        CommandLine::printError(err, error.isEmpty() ? QStringLiteral("printing failed") : error);
        // The exit code is picked by how the error text begins, so these words are tied to the
        // messages CAPrintOperation writes. Rewording or translating them there would turn both
        // cases into a general failure.
        if (error.startsWith(QStringLiteral("Unknown printer"))) {
            return CommandLine::PrinterError;
        }
        return error.startsWith(QStringLiteral("Cannot write")) ? CommandLine::OutputError
                                                                 : CommandLine::Failure;
    }
    // Written after a successful print, so a failed run shows its error without a summary of
    // contacts that were never printed.
    if (parser.isSet(contactsOption)) {
        reportContacts(out, err, parser.value(contactsOption), contactsRead);
    }
    if (!calibration) {
        // The flag decides how the warnings name people: by number and name when there is a list,
        // else as the document's recipient.
        warnAboutLabels(*view, !persons.isEmpty(), err);
    }
    if (parser.isSet(pdfOption)) {
        // The full path is shown, so a relative name tells where the file went.
        out << "Wrote " << QFileInfo(pdfPath).absoluteFilePath() << '\n';
    } else {
        out << "Sent to printer " << parser.value(printerOption) << '\n';
    }
    out.flush();
    return CommandLine::Success;
}

} // namespace lw
