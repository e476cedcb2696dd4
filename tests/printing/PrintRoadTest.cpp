// The print road and the print action with fake windows: which persons and side the sheet
// opens with, what each end of the sheet does (print into a PDF judged by poppler, cancel,
// edit the list), the print-lists decisions of the print command, printer choice by make and
// model, and the calibration dialog's values reaching the printed page.

#include "CACalibrationController.h"
#include "CALabelPrintingView.h"
#include "CAPrintOperation.h"
#include "CAPrintListArray.h"
#include "CAPrintViewController.h"
#include "CFTADocument.h"
#include "CFTCoreDoc.h"
#include "NotificationCenter.h"
#include "PrintAction.h"
#include "PrintRoad.h"
#include "PrintingTestSupport.h"
#include "TemporaryPrintList.h"
#include "UsbDevices.h"
#include "UserDefaults.h"
#include "ZebraPrinterCommands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>

using namespace lw;
using printingtest::SheetGeometry;

namespace {

// The names stand in alphabetical order and each is a single word. SheetPrintsTheListIntoAPdf
// relies on both: it compares this list with the sorted names found in the PDF, where words are
// read one at a time.
QStringList tenNames()
{
    return {QStringLiteral("Abbott"), QStringLiteral("Baxter"), QStringLiteral("Carver"),
            QStringLiteral("Dalton"), QStringLiteral("Ellison"), QStringLiteral("Fenwick"),
            QStringLiteral("Garner"), QStringLiteral("Hollis"), QStringLiteral("Ingram"),
            QStringLiteral("Jarvis")};
}

// The machine's label printer: a Zebra device this user may not open (no udev rule).
class RefusedZebraUsb final : public UsbTransport
{
public:
    // Listing the devices succeeds, so the error is cleared. The refusal sits in the device's own
    // openError, which lets code see that the printer is plugged in and still learn that it cannot
    // be opened.
    QList<UsbDeviceInfo> devices(UsbError *error) override
    {
        *error = {};
        UsbDeviceInfo zebra;
        zebra.id = QStringLiteral("1-4");
        zebra.vendorId = ZebraPrinterCommands::kZebraVendorId;
        zebra.product = QStringLiteral("ZP 450");
        // The same serial number stands in the usb URI of the "Shipping" queue in
        // ShippingPrinters. Change the two together, or the queue and the device no longer
        // describe one printer.
        zebra.serialNumber = QStringLiteral("42J1");
        zebra.openError = {UsbStatus::AccessDenied, QStringLiteral("LIBUSB_ERROR_ACCESS")};
        return {zebra};
    }
    // Opening is refused with the same status and text that devices() reports, and no pipes are
    // handed out, so no bytes can reach a device through this transport.
    std::vector<std::unique_ptr<UsbPipePair>> openInterfaces(const QString &,
                                                             UsbError *error) override
    {
        *error = {UsbStatus::AccessDenied, QStringLiteral("LIBUSB_ERROR_ACCESS")};
        return {};
    }
};

// The system's queues with their device URIs. Names and models repeat those in
// PrintRoadTest::services(), because a destination is chosen by queue name and has to be found in
// both lists.
class ShippingPrinters final : public ZebraPrinterDirectory
{
public:
    QList<ZebraSystemPrinter> printers() override
    {
        return {{QStringLiteral("Office"), QStringLiteral("HP LaserJet 4"),
                 QStringLiteral("socket://10.0.0.7")},
                {QStringLiteral("Shipping"), QStringLiteral("Zebra ZP 450"),
                 QStringLiteral("usb://Zebra/ZP%20450?serial=42J1")}};
    }
};

class PrintRoadTest : public printingtest::PrintToPdfTest
{
protected:
    void SetUp() override
    {
        PrintToPdfTest::SetUp();
        // A skip in the base class only returns from the base SetUp, so it has to be asked for
        // here. The members below then stay null and the test body does not run, but TearDown
        // still does, with the initial token 0.
        if (IsSkipped()) {
            return;
        }
        m_lists = std::make_unique<CAPrintListArray>(m_dir.filePath(QStringLiteral("lists.plist")));
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("d.plist")));
        m_document = printingtest::makeDocument(m_geometry);
        // Counts each "Change PrintList Items" notification. The lambda holds the fixture's this
        // pointer, so TearDown has to remove the observer before the fixture goes away.
        m_token = NotificationCenter::shared().addObserver(
            QStringLiteral("Change PrintList Items"), nullptr,
            [this](const Notification &) { ++m_listChanges; });
    }
    void TearDown() override { NotificationCenter::shared().removeObserver(m_token); }

    // Appends a list and makes it the current one. Inserting at count() puts it last, so its index
    // is the new count() - 1: with two lists it goes in at 2 and is then renamed, filled and
    // selected at index 2.
    void addList(const QString &name, const QStringList &lastNames)
    {
        m_lists->insertPrintListAt(m_lists->count());
        const int index = m_lists->count() - 1;
        m_lists->renamePrintListAt(index, name);
        QList<Person> persons;
        for (const QString &last : lastNames) {
            persons.append(printingtest::personNamed(last));
        }
        m_lists->replacePrintListAt(index, persons);
        m_lists->setCurrentPrintListIndex(index);
    }

    // Builds fake services that answer at once, without windows. The callbacks read the fixture's
    // members when they are called, not when services() runs, so a test may set m_pdfName after
    // its road exists. Tests overwrite single entries of the returned struct to get a printer,
    // another answer or a fake job.
    PrintRoad::Services services()
    {
        PrintRoad::Services s;
        s.printLists = m_lists.get();
        s.defaults = m_defaults.get();
        s.systemPrinters = {{QStringLiteral("Office"), QStringLiteral("HP LaserJet 4")},
                            {QStringLiteral("Shipping"), QStringLiteral("Zebra ZP 450")}};
        // Only the controller's address is kept and no event loop runs. The test plays the user on
        // it and must call sheetDidEnd() itself. Tests that make several roads clear m_sheets
        // first, so that first() is the sheet of the newest road.
        s.openSheet = [this](CAPrintViewController &controller) { m_sheets.append(&controller); };
        s.chooseDestination = [this](const CAPrintInfo &,
                                     std::function<void(std::optional<PrintDestination>)> done) {
            ++m_dialogs;
            // An empty m_pdfName stands for Cancel in the print dialog. Otherwise the destination
            // has an empty printer name and a path, which means printing into a file.
            if (m_pdfName.isEmpty()) {
                done(std::nullopt);
            } else {
                done(PrintDestination{QString(), m_dir.filePath(m_pdfName)});
            }
        };
        // Refuses the back pass and counts the question, so a test that expects no question checks
        // that m_backQuestions is still 0.
        s.askBackSide = [this](std::function<void(bool)> done) {
            ++m_backQuestions;
            done(false);
        };
        s.openPrintMultiple = [this] { ++m_printMultiple; };
        s.openCalibration = [this](CACalibrationController &c) { m_calibrations.append(&c); };
        s.reportError = [this](const QString &error) { m_errors.append(error); };
        return s;
    }

    // Three columns by ten rows give 30 labels a sheet. The page counts in the tests follow from
    // this: 10 labels from label 7 fill cells 7 to 16 and need one page, while 31 labels need two.
    SheetGeometry m_geometry{3, 10};
    std::unique_ptr<CAPrintListArray> m_lists;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<CADocument> m_document;
    CAPrintInfo m_printInfo;
    NotificationCenter::Token m_token = 0;
    QList<CAPrintViewController *> m_sheets;
    QList<CACalibrationController *> m_calibrations;
    QStringList m_errors;
    QString m_pdfName;
    int m_dialogs = 0;
    int m_backQuestions = 0;
    int m_printMultiple = 0;
    int m_listChanges = 0;
};

} // namespace

// The sheet on a ten-person list, starting at label 7 with cut lines, printed into a PDF file:
// poppler finds one page and every name, the first at the seventh cell.
TEST_F(PrintRoadTest, SheetPrintsTheListIntoAPdf)
{
    addList(QStringLiteral("Friends"), tenNames());
    PrintRoad road(*m_document, m_printInfo, services());
    road.setupPrintInfo(false);
    ASSERT_TRUE(road.printShowingPrintPanel(true, false, 0));
    ASSERT_EQ(m_sheets.size(), 1);
    CAPrintViewController &sheet = *m_sheets.first();
    EXPECT_EQ(m_printInfo.dictionary.value(QStringLiteral("PersonList")).toString(),
              QStringLiteral("YES"));
    // Stands for the window coming to the front. After this call the copies field holds the number
    // of persons in the list, here 10, and the preview has its label map.
    sheet.windowDidBecomeKey();
    EXPECT_EQ(sheet.controls().copiesField.value, 10);
    EXPECT_TRUE(sheet.printView()->isReadyDocumentMap()) << "the preview shows labels at once";
    // A control is worked in two steps, as a real widget would do it: first its value is set, then
    // the action method is called that reads it. Setting the value alone does not tell the
    // controller.
    sheet.controls().startStepper.value = 7;
    sheet.startFromStep();
    sheet.controls().cutLines = true;
    sheet.cutLines();
    EXPECT_EQ(sheet.controls().pageCountText, QStringLiteral("1"));

    // Set only now, before the print dialog is asked for; the fake dialog reads it when
    // sheetDidEnd() runs.
    m_pdfName = QStringLiteral("friends.pdf");
    // print() leaves its return code in the sheet, and sheetDidEnd() does the work for that code:
    // it asks for a destination and runs the job before it returns, so the results can be checked
    // right after it.
    sheet.print();
    road.sheetDidEnd(sheet.returnCode().value());
    ASSERT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    EXPECT_TRUE(road.lastRunSucceeded());
    EXPECT_FALSE(road.isRunning());
    EXPECT_EQ(m_document->getPrintListName(), QStringLiteral("Friends"));
    const QString pdf = m_dir.filePath(m_pdfName);
    EXPECT_EQ(printingtest::pdfPageCount(pdf), 1);
    QStringList found;
    // Stays -1 when "Abbott" is not on the page, which cannot equal the expected cell. Cells count
    // from 0, so label 7 is cell 6.
    int firstCell = -1;
    for (const printingtest::Word &word : printingtest::pdfWords(pdf)) {
        if (tenNames().contains(word.text)) {
            found << word.text;
            if (word.text == QLatin1String("Abbott")) {
                firstCell = printingtest::cellAt(m_geometry, word.box.center());
            }
        }
    }
    // Words come in the order poppler gives them, so they are sorted before comparing. The whole
    // lists are compared, so a name printed twice fails as surely as a missing one.
    found.sort();
    EXPECT_EQ(found, tenNames());
    EXPECT_EQ(firstCell, 6) << "label 7 is the seventh cell";
    // The counter is not reset in this test, so filling the list, opening the sheet and printing
    // together may post just one notification, the one at the end of the sheet.
    EXPECT_EQ(m_listChanges, 1);
    EXPECT_EQ(m_backQuestions, 0);
}

// Every end of the sheet: cancel drops a trailing temporary list and tells the lists changed;
// "Edit List" opens the print-lists window without a print dialog; a cancelled print dialog
// prints nothing; a two-sided job into a PDF takes both sides at once, with no question.
TEST_F(PrintRoadTest, EndsOfTheSheet)
{
    struct Case {
        const char *name;
        int code;
        bool pdf;
        // Expected counts for one row, in the order of the initialisers: print dialogs,
        // print-lists windows opened, list notifications, and temporary lists still there
        // afterwards.
        int dialogs, printMultiple, listChanges, tempListsLeft;
    };
    // Only "edit list" leaves the temporary list in place and posts nothing, because the user goes
    // on to work with that list. The other ends drop it and post once, even when the print dialog
    // was cancelled.
    const Case cases[] = {
        {"cancel", CAPrintViewController::kReturnCancel, false, 0, 0, 1, 0},
        {"edit list", CAPrintViewController::kReturnChangePersonList, false, 0, 1, 0, 1},
        {"print dialog cancelled", CAPrintViewController::kReturnPrint, false, 1, 0, 1, 0},
        {"print", CAPrintViewController::kReturnPrint, true, 1, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's counters run on through the loop, so each row starts them from 0. They are
        // reset before the temporary list is made, so the 0 changes of "edit list" also show that
        // making the list posts nothing.
        m_dialogs = m_printMultiple = m_listChanges = 0;
        m_sheets.clear();
        TemporaryPrintList::make(*m_lists, {printingtest::personNamed(QStringLiteral("Temp"))});
        PrintRoad road(*m_document, m_printInfo, services());
        ASSERT_TRUE(road.printShowingPrintPanel(true, false, 0));
        m_sheets.first()->windowDidBecomeKey();
        m_pdfName = c.pdf ? QStringLiteral("%1.pdf").arg(c.code) : QString();
        // The return code is passed in directly, without pressing a button on the sheet, so each
        // row tests only what the road does with that code.
        road.sheetDidEnd(c.code);
        EXPECT_EQ(m_dialogs, c.dialogs);
        EXPECT_EQ(m_printMultiple, c.printMultiple);
        EXPECT_EQ(m_listChanges, c.listChanges);
        // A temporary list counts as left only if it is the last one. The count is tested first
        // because an empty array would give index -1.
        const int left = m_lists->count() > 0 &&
                                 m_lists->getPrintListNameAt(m_lists->count() - 1) ==
                                     TemporaryPrintList::name()
                             ? 1
                             : 0;
        EXPECT_EQ(left, c.tempListsLeft);
        EXPECT_FALSE(road.isRunning());
        if (c.pdf) {
            EXPECT_EQ(printingtest::pdfPageCount(m_dir.filePath(m_pdfName)), 1);
        }
        // Clears what the "edit list" row leaves behind, so that the next row again starts with no
        // temporary list.
        TemporaryPrintList::drop(*m_lists);
    }
    EXPECT_TRUE(m_errors.isEmpty());
}

// Two-sided documents: both pages printed into one PDF (fronts, then backs), no back-side
// question; the sheet's side follows the pages and "RecentPrintSide".
TEST_F(PrintRoadTest, PrintSideAndTwoSidedPdf)
{
    struct Case {
        bool frontObjects, backObjects;
        std::optional<int> recent;
        int expectedSide;
        std::optional<int> recentAfter;
    };
    // Side 0 is the front, 1 the back and -1 both. A remembered side is kept only if the pages
    // allow it: with an empty front, 0 becomes 1; with an empty back, -1 becomes 0. With both
    // pages filled, -1 and 2 are kept, but a remembered 1 opens at 0. The corrected side is also
    // written back to the defaults.
    const Case cases[] = {
        {true, true, std::nullopt, 0, std::nullopt},
        {false, true, 0, 1, 1},
        {true, false, -1, 0, 0},
        {true, true, -1, -1, -1},
        {true, true, 2, 2, 2},
        {true, true, 1, 0, 0},
    };
    for (const Case &c : cases) {
        // The 99 only marks a row without a stored side in the trace output; it is not passed to
        // the road.
        SCOPED_TRACE(::testing::Message() << c.frontObjects << c.backObjects << " recent "
                                          << c.recent.value_or(99));
        m_sheets.clear();
        auto document = printingtest::makeDocument(m_geometry, c.backObjects);
        if (!c.frontObjects) {
            CFTCoreDoc *core = document->ftDocument();
            // Page 0 is the front. Its components are fetched into a list before the loop, so
            // deleting them does not change the list being walked.
            const CFTComponent::ComponentList front = core->GetComponents(0, false, false);
            for (CFTComponent *object : front) {
                core->DeleteObject(object, 0, false, false);
            }
        }
        // The fixture's defaults outlive a row, and the road writes to this key, so the old value
        // is removed. Otherwise the row without a recent side would see that of an earlier run.
        m_defaults->remove(QStringLiteral("RecentPrintSide"));
        if (c.recent) {
            m_defaults->setInteger(QStringLiteral("RecentPrintSide"), *c.recent);
        }
        PrintRoad road(*document, m_printInfo, services());
        ASSERT_TRUE(road.printShowingPrintPanel(false, false, 0));
        // The side is settled while the sheet is opened, before windowDidBecomeKey().
        EXPECT_EQ(m_sheets.first()->printSide(), c.expectedSide);
        if (c.recentAfter) {
            EXPECT_EQ(m_defaults->integer(QStringLiteral("RecentPrintSide")), *c.recentAfter);
        }
        road.sheetDidEnd(CAPrintViewController::kReturnCancel);
    }

    // Both sides of four labels into one file: the sheet of fronts, then the sheet of backs.
    auto document = printingtest::makeDocument(m_geometry, true);
    // Asks for both sides. The document has objects on both pages, so the sheet keeps -1, and four
    // labels fit one sheet of 30: one page of fronts and one of backs.
    m_defaults->setInteger(QStringLiteral("RecentPrintSide"), -1);
    m_sheets.clear();
    PrintRoad road(*document, m_printInfo, services());
    ASSERT_TRUE(road.printShowingPrintPanel(false, false, 0));
    CAPrintViewController &sheet = *m_sheets.first();
    sheet.windowDidBecomeKey();
    sheet.controls().copiesField.value = 4;
    sheet.copies();
    m_pdfName = QStringLiteral("both.pdf");
    sheet.print();
    road.sheetDidEnd(CAPrintViewController::kReturnPrint);
    EXPECT_TRUE(road.lastRunSucceeded()) << m_errors.join(u'\n').toStdString();
    EXPECT_EQ(printingtest::pdfPageCount(m_dir.filePath(m_pdfName)), 2);
    EXPECT_EQ(m_backQuestions, 0) << "a file has no paper to turn over";
}

TEST_F(PrintRoadTest, PrinterByMakeAndModel)
{
    const QList<std::pair<QString, QString>> printers = {
        {QStringLiteral("Office"), QStringLiteral("HP LaserJet 4")},
        {QStringLiteral("Desk"), QStringLiteral("DYMO LabelWriter 450")},
        {QStringLiteral("Brother-QL"), QStringLiteral("Generic label printer")},
        {QStringLiteral("Shipping"), QStringLiteral("Zebra ZP 450")}};
    struct Case {
        QString type, name, expected;
    };
    // The queue name counts as well as the model: "Brother" is found only in the name
    // "Brother-QL", since its model is generic, and "Zebra" only in a model. If nothing matches
    // the result is empty. Two empty search texts must also give an empty name, not the first
    // printer, although an empty text is contained in every string.
    const Case cases[] = {
        {QStringLiteral("dymo"), QStringLiteral("DYMO"), QStringLiteral("Desk")},
        {QStringLiteral("P-touch"), QStringLiteral("Brother"), QStringLiteral("Brother-QL")},
        {QStringLiteral("Zebra"), QStringLiteral("Zebra"), QStringLiteral("Shipping")},
        {QStringLiteral("SLP"), QStringLiteral("Seiko"), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PrintRoad::systemPrinterNameWithType(printers, c.type, c.name), c.expected)
            << c.type.toStdString();
    }
}

// Print action decisions (tag 0 Print, tag 1 Merge Printing, the sheet's Edit List).
TEST_F(PrintRoadTest, PrintActionTable)
{
    struct Case {
        const char *name;
        PrintAction::Request request;
        int lists;
        int currentIndex;
        bool several;
        int sheetAnswer;
        bool sheetShown;
        bool useList;
        int listsAfter;
    };
    // A sheetAnswer of 2 goes on and 0 cancels. Rows where no window is shown also carry 2,
    // because the print check below uses it. The window appears for Merge Printing without lists
    // and for Edit List. Several selected contacts get a temporary list, so one list becomes two.
    const Case cases[] = {
        {"print, one contact", {false, 0}, 1, 0, false, 2, false, false, 1},
        {"print, no lists", {false, 0}, 0, -1, false, 2, false, false, 0},
        {"merge, no lists", {false, 1}, 0, -1, false, 2, true, false, 0},
        {"merge, lists, none current", {false, 1}, 2, -1, false, 2, false, true, 2},
        {"edit list from the sheet", {true, 0}, 1, 0, false, 2, true, true, 1},
        {"edit list cancelled", {true, 0}, 1, 0, false, 0, true, true, 1},
        {"merge, no lists, cancelled", {false, 1}, 0, -1, false, 0, true, false, 0},
        {"print, several contacts", {false, 0}, 1, 0, true, 2, false, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share the fixture's lists, so each begins by emptying them. Removing at index 0
        // needs no index arithmetic as the array shrinks.
        while (m_lists->count() > 0) {
            m_lists->removePrintListAt(0);
        }
        for (int i = 0; i < c.lists; ++i) {
            addList(QStringLiteral("List %1").arg(i + 1), {QStringLiteral("P%1").arg(i)});
        }
        // addList() made the last list current, so the row's own index has to be set after the
        // loop. With -1 there are lists but none is chosen, and the action must choose one itself.
        m_lists->setCurrentPrintListIndex(c.currentIndex);
        // Cleared so that a name left by the previous row cannot satisfy the check of the
        // document's list name.
        m_document->setPrintListName(QString());
        bool sheetShown = false;
        // Empty means that printing was not started at all, which differs from being started with
        // false arguments.
        std::optional<std::tuple<bool, bool, bool>> printed;
        PrintAction::Services s;
        s.printLists = m_lists.get();
        s.multipleContactsSelected = [&c] { return c.several; };
        s.selectedPeople = [] {
            return std::optional<QList<Person>>(
                QList<Person>{printingtest::personNamed(QStringLiteral("Sel1")),
                              printingtest::personNamed(QStringLiteral("Sel2"))});
        };
        // Answers at once, so the whole decision is finished when openPrintMultipleDialog()
        // returns. The callbacks capture this row's locals by reference and depend on that.
        s.runPrintMultiple = [&](std::function<void(int)> done) {
            sheetShown = true;
            done(c.sheetAnswer);
        };
        s.printShowingPrintPanel = [&](bool show, bool use, bool custom) {
            printed = std::make_tuple(show, use, custom);
        };
        PrintAction::openPrintMultipleDialog(*m_document, c.request, s);
        EXPECT_EQ(sheetShown, c.sheetShown);
        // Cancel in the print-lists window prints nothing.
        ASSERT_EQ(printed.has_value(), c.sheetAnswer == 2);
        if (printed) {
            EXPECT_EQ(*printed, std::make_tuple(true, c.useList, false));
        }
        EXPECT_EQ(m_lists->count(), c.listsAfter);
        // When a list is used it must be both the current one and the one named in the document.
        // This covers the row that started with no current list.
        if (c.useList && c.sheetAnswer == 2) {
            EXPECT_NE(m_lists->currentPrintListIndex(), -1);
            EXPECT_EQ(m_document->getPrintListName(),
                      m_lists->getPrintListNameAt(m_lists->currentPrintListIndex()));
        }
    }
    // Twice with several contacts: still one temporary list, the last, with the selection.
    EXPECT_EQ(m_lists->getPrintListNameAt(m_lists->count() - 1), TemporaryPrintList::name());
    // The lists are still those of the last table row, so "print, several contacts" has to stay
    // last. Its temporary list holds the two persons from selectedPeople.
    EXPECT_EQ(m_lists->getPrintListAt(m_lists->count() - 1).size(), 2);
}

// Calibration: scale controls only for more than two rows; edits per printer kept until OK;
// a text that is not a number refused; OK stores, and the next print moves by the offset.
TEST_F(PrintRoadTest, CalibrationMovesTheNextPrint)
{
    // Two and three rows are the two sides of the limit. The scale field follows the check box
    // alone: once checked it is enabled for two rows too, although the check box itself was
    // disabled there.
    for (const int rows : {2, 3}) {
        auto document = printingtest::makeDocument(SheetGeometry{3, rows});
        CAPrintInfo info;
        CACalibrationController controller(*document, info, {QStringLiteral("A"), QStringLiteral("B")},
                                           m_defaults.get());
        controller.awakeFromNib();
        EXPECT_EQ(controller.controls().scaleCheckEnabled, rows > 2) << rows;
        controller.controls().scaleChecked = true;
        controller.scaleCheck();
        EXPECT_TRUE(controller.controls().scaleFieldEnabled);
    }
    {
        CAPrintInfo info;
        CACalibrationController controller(*m_document, info,
                                           {QStringLiteral("A"), QStringLiteral("B")},
                                           m_defaults.get());
        controller.awakeFromNib();
        controller.controls().horizontal = QStringLiteral("2.5");
        EXPECT_TRUE(controller.horizontalEdit());
        // The refused text is replaced by "0", the value held before, so the field does not go on
        // showing something that was not accepted.
        controller.controls().vertical = QStringLiteral("abc");
        EXPECT_FALSE(controller.verticalEdit());
        EXPECT_EQ(controller.controls().vertical, QStringLiteral("0"));
        // Printer B has no edits yet and shows "0". Going back to A brings "2.5" again, so the
        // controller holds edits by printer and does not carry them over. Choosing a printer also
        // writes its name to the print info.
        controller.controls().selectedPrinter = 1;
        controller.selectPrinter();
        EXPECT_EQ(controller.controls().horizontal, QStringLiteral("0"));
        EXPECT_EQ(info.printerName, QStringLiteral("B"));
        controller.controls().selectedPrinter = 0;
        controller.selectPrinter();
        EXPECT_EQ(controller.controls().horizontal, QStringLiteral("2.5"));
        // Cancel must not store the 2.5 accepted for A: the calibration key is still absent in the
        // defaults.
        controller.btnCancel();
        EXPECT_TRUE(m_defaults->dictionary(CACalibrationController::kCalibrationKey).isNull());
    }

    // A print before and after calibrating the PDF file by 1.5 mm to the right (shared
    // defaults: the print views read them).
    UserDefaults::shared().remove(CACalibrationController::kCalibrationKey);
    addList(QStringLiteral("Friends"), tenNames());
    // Prints the list once and returns where "Abbott" stands, in points. The checks inside are
    // EXPECT, because ASSERT returns without a value and would not compile in a lambda that
    // returns one.
    auto printOnce = [this](const QString &name) {
        m_sheets.clear();
        PrintRoad road(*m_document, m_printInfo, services());
        EXPECT_TRUE(road.printShowingPrintPanel(true, false, 0));
        m_sheets.first()->windowDidBecomeKey();
        m_pdfName = name;
        m_sheets.first()->print();
        road.sheetDidEnd(CAPrintViewController::kReturnPrint);
        for (const printingtest::Word &word : printingtest::pdfWords(m_dir.filePath(name))) {
            if (word.text == QLatin1String("Abbott")) {
                return word.box.topLeft();
            }
        }
        return QPointF(-1, -1);
    };
    const QPointF before = printOnce(QStringLiteral("before.pdf"));

    PrintRoad::Services shared = services();
    // With the test's own defaults the offset would be stored where the print views do not look.
    // With null here it ends up in UserDefaults::shared(), which they read.
    shared.defaults = nullptr;
    PrintRoad road(*m_document, m_printInfo, shared);
    road.calibratePrinter();
    ASSERT_EQ(m_calibrations.size(), 1);
    CACalibrationController &calibration = *m_calibrations.first();
    EXPECT_EQ(calibration.controls().printers.last(), PrintRoad::pdfPrinterName());
    // The PDF file is the last entry in the printer list and has its own calibration, so it must
    // be selected before the offset is typed in.
    calibration.controls().selectedPrinter = int(calibration.controls().printers.size()) - 1;
    calibration.selectPrinter();
    calibration.controls().horizontal = QStringLiteral("1.5");
    ASSERT_TRUE(calibration.horizontalEdit());
    // Print the calibration page: the dialog comes back with the value kept.
    m_pdfName = QStringLiteral("calibration.pdf");
    calibration.printSheet();
    // Ending with kReturnPrint prints the page and opens the dialog again, which adds the second
    // entry to m_calibrations. The reference taken at the first opening is used again below, so
    // the controller has to live through this.
    road.calibrationSheetDidEnd(CACalibrationController::kReturnPrint);
    EXPECT_EQ(printingtest::pdfPageCount(m_dir.filePath(m_pdfName)), 1);
    ASSERT_EQ(m_calibrations.size(), 2);
    EXPECT_EQ(m_calibrations.last()->controls().horizontal, QStringLiteral("1.5"));
    // OK stores the edits, then the road lets go of its controller. The calibration reference must
    // not be used after that.
    calibration.btnOK();
    road.calibrationSheetDidEnd(CACalibrationController::kReturnOK);
    EXPECT_EQ(road.calibrationController(), nullptr);

    const QPointF after = printOnce(QStringLiteral("after.pdf"));
    UserDefaults::shared().remove(CACalibrationController::kCalibrationKey);
    // 1.5 mm is 1.5 * 72 / 25.4, about 4.25 points. The tolerance of 0.3 points is about 0.1 mm,
    // so a missing or doubled offset fails. The vertical position must stay as it was.
    EXPECT_NEAR(after.x() - before.x(), 1.5 * 72.0 / 25.4, 0.3);
    EXPECT_NEAR(after.y() - before.y(), 0.0, 0.3);
}

// A two-sided job on a printer: the fronts, then the question, then the backs when the user
// continues; a failed front pass asks nothing. The preset lent the piece count for the run
// gets its own count back.
TEST_F(PrintRoadTest, BackSidePassOnAPrinter)
{
    struct Case {
        const char *name;
        bool frontPrints;
        bool proceed;
        QList<int> passes;
        int questions;
        bool success;
    };
    // Refusing the backs still counts as success, since the fronts were printed. When the front
    // pass fails there is no question and no second pass, even though the row would answer yes.
    const Case cases[] = {
        {"continue", true, true, {PrintRoad::kFrontPass, PrintRoad::kBackPass}, 1, true},
        {"cancel", true, false, {PrintRoad::kFrontPass}, 1, true},
        {"front fails", false, true, {PrintRoad::kFrontPass}, 0, false},
    };
    auto document = printingtest::makeDocument(m_geometry, true);
    // Gives the preset a count of its own, 3, which differs from the 5 pieces printed below. Only
    // then can a lent count be told from a restored one.
    ASSERT_TRUE(CADocument::setCopiesCount(3, QStringLiteral("Labels")));
    {
        // The last used preset is "Labels".
        QFile file(CADocument::printPresetsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        PropertyList presets = PropertyList::fromData(file.readAll()).value();
        // The file is closed before it is opened again for writing, since a QFile that is already
        // open refuses a second open(). Leaving the block flushes and closes it, so
        // currentPresetName() reads the new content.
        file.close();
        presets.insert(QStringLiteral("com.apple.print.lastPresetPref"),
                       PropertyList::string(QStringLiteral("Labels")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(presets.toXml());
    }
    ASSERT_EQ(CADocument::currentPresetName(), QStringLiteral("Labels"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_sheets.clear();
        m_backQuestions = 0;
        // A run may write this key, so both sides are asked for again in each row.
        m_defaults->setInteger(QStringLiteral("RecentPrintSide"), -1);
        QList<int> passes;
        QStringList printers;
        int presetDuringRun = -1;
        PrintRoad::Services s = services();
        s.chooseDestination = [](const CAPrintInfo &,
                                 std::function<void(std::optional<PrintDestination>)> done) {
            done(PrintDestination{QStringLiteral("Office"), QString()});
        };
        // Takes the place of the real job and records the passes in order. The error text is set
        // in every call but must be reported only when the result is false: the rows that print
        // expect no errors.
        s.printJob = [&](CAPrintingView &view, const PrintDestination &, int pass, QString *error) {
            passes << pass;
            // The view must already name the chosen printer when the job starts, because
            // calibration is looked up by printer.
            printers << view.printInfo().printerName;
            if (passes.size() == 1) {
                // Lent while the print dialog's run goes; back before the back-side question.
                presetDuringRun = CADocument::copiesCountForPreset(QStringLiteral("Labels"));
            }
            *error = QStringLiteral("The printer is out of paper.");
            return c.frontPrints;
        };
        s.askBackSide = [&](std::function<void(bool)> done) {
            ++m_backQuestions;
            done(c.proceed);
        };
        PrintRoad road(*document, m_printInfo, s);
        ASSERT_TRUE(road.printShowingPrintPanel(false, false, 0));
        CAPrintViewController &sheet = *m_sheets.first();
        ASSERT_EQ(sheet.printSide(), -1);
        sheet.windowDidBecomeKey();
        sheet.controls().copiesField.value = 5;
        sheet.copies();
        sheet.print();
        // Cleared just before the sheet ends, so the count below holds only what the run itself
        // reports.
        m_errors.clear();
        road.sheetDidEnd(CAPrintViewController::kReturnPrint);
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(m_backQuestions, c.questions);
        EXPECT_EQ(road.lastRunSucceeded(), c.success);
        EXPECT_EQ(m_errors.size(), c.frontPrints ? 0 : 1);
        EXPECT_EQ(printers.first(), QStringLiteral("Office")) << "its calibration applies";
        EXPECT_EQ(presetDuringRun, 5);
        EXPECT_EQ(CADocument::copiesCountForPreset(QStringLiteral("Labels")), 3);
        EXPECT_FALSE(road.isRunning());
    }
    QFile::remove(CADocument::printPresetsFile());
}

// One pass of a two-sided job into a file: the fronts or the backs alone.
TEST_F(PrintRoadTest, SinglePassesOfATwoSidedJob)
{
    auto document = printingtest::makeDocument(m_geometry, true);
    const std::shared_ptr<CATemplateFormat> layout = printingtest::makeLayout(m_geometry);
    struct Case {
        CAPrintOperation::Passes passes;
        int pages;
    };
    // 31 labels on sheets of 30 need two sheets a side: four pages for both passes together and
    // two for either side alone.
    for (const Case &c : {Case{CAPrintOperation::Passes::Both, 4},
                          Case{CAPrintOperation::Passes::FrontOnly, 2},
                          Case{CAPrintOperation::Passes::BackOnly, 2}}) {
        CALabelPrintingView view({document.get()}, m_printInfo, layout, {}, true, -1);
        view.setCopies(31);
        view.setPrintViewMode(CAPrintingView::kModePrinting);
        // The map is built after the copies and the printing mode are set, so that it covers all
        // 31 labels.
        view.updateDocumentMapForPrinting();
        const QString path = m_dir.filePath(QStringLiteral("pass%1.pdf").arg(int(c.passes)));
        QString error;
        {
            // The writer lives only in this block, so it is gone and the file complete before
            // poppler counts the pages.
            QPdfWriter writer(path);
            ASSERT_TRUE(CAPrintOperation::printToDevice(view, writer, &error, {}, c.passes))
                << error.toStdString();
        }
        EXPECT_EQ(printingtest::pdfPageCount(path), c.pages) << int(c.passes);
    }
    // A printer the dialog set up keeps its copies; the job's paper and margins apply.
    CALabelPrintingView view({document.get()}, m_printInfo, layout, {}, true, 0);
    view.setCopies(31);
    view.setPrintViewMode(CAPrintingView::kModePrinting);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = m_dir.filePath(QStringLiteral("configured.pdf"));
    printer.setOutputFileName(path);
    // These margins and the copy count differ on purpose from what the job wants. The margins may
    // be replaced by the job's, but the count of 2 belongs to the user's dialog and must remain.
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    printer.setCopyCount(2);
    QString error;
    ASSERT_TRUE(CAPrintOperation::printToConfiguredPrinter(view, printer, &error))
        << error.toStdString();
    EXPECT_EQ(printer.copyCount(), 2);
    EXPECT_EQ(printingtest::pdfPageCount(path), 2);
    // 612 x 792 points is US Letter, 8.5 by 11 inches at 72 points an inch.
    EXPECT_TRUE(printingtest::pdfPageSize(path).startsWith(QStringLiteral("612 x 792")));
}

// A roll job to the Zebra printer whose USB device this user may not open: the print goes on
// and the user is told how to give access (a udev rule); to the other printer or into a file
// nothing is said.
TEST_F(PrintRoadTest, ZebraAccessIsToldWhileThePrintGoesOn)
{
    struct Case {
        const char *name;
        QString printer; // empty: into a PDF file
        bool told;
    };
    const Case cases[] = {
        {"the Zebra printer", QStringLiteral("Shipping"), true},
        {"another printer", QStringLiteral("Office"), false},
        {"a PDF file", QString(), false},
    };
    SheetGeometry roll = m_geometry;
    // A roll has no grid of cells, so columns, rows and offsets are all 0. Together with the page
    // size name "Label Roll" below, this makes the document a roll job.
    roll.columns = 0;
    roll.rows = 0;
    roll.left = 0.0f;
    roll.top = 0.0f;
    auto document = printingtest::makeDocument(roll);
    document->appDocument()->mPageSizeName = CDDString(QStringLiteral("Label Roll"));
    // The services take plain pointers to these two objects, so they are declared before the loop
    // and outlive every road made in it.
    RefusedZebraUsb usb;
    ShippingPrinters printers;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_sheets.clear();
        m_errors.clear();
        QStringList warnings;
        int jobs = 0;
        PrintRoad::Services s = services();
        s.usb = &usb;
        s.zebraPrinters = &printers;
        // The job counter must still be 0 here, which fixes the order: the warning comes first and
        // the job follows without waiting for an answer.
        s.reportWarning = [&](const QString &warning) {
            EXPECT_EQ(jobs, 0) << "told before the job, which still runs";
            warnings << warning;
        };
        s.chooseDestination = [&](const CAPrintInfo &,
                                  std::function<void(std::optional<PrintDestination>)> done) {
            done(PrintDestination{c.printer,
                                  c.printer.isEmpty() ? m_dir.filePath(QStringLiteral("roll.pdf"))
                                                      : QString()});
        };
        // Replaces the job for a file destination too, so each row expects exactly one job and no
        // PDF has to be written. It succeeds, so a warning must not turn the run into a failure or
        // appear among the errors.
        s.printJob = [&](CAPrintingView &, const PrintDestination &, int, QString *) {
            ++jobs;
            return true;
        };
        PrintRoad road(*document, m_printInfo, s);
        ASSERT_TRUE(road.printShowingPrintPanel(false, false, 0));
        ASSERT_EQ(m_sheets.size(), 1);
        CAPrintViewController &sheet = *m_sheets.first();
        sheet.windowDidBecomeKey();
        sheet.print();
        road.sheetDidEnd(CAPrintViewController::kReturnPrint);
        EXPECT_EQ(jobs, 1);
        EXPECT_TRUE(road.lastRunSucceeded());
        EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
        if (c.told) {
            // Stops the test if there is no warning, because first() on an empty list is not
            // allowed.
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings.first().contains(QStringLiteral("udev rule")));
            // The rule must name the USB vendor in the form udev compares: four lower-case
            // hexadecimal digits without a prefix.
            EXPECT_TRUE(warnings.first().contains(QStringLiteral("idVendor}==\"0a5f\"")));
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        }
    }
}
