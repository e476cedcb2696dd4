// The print sheet's logic without its widgets: page counts, typed numbers, person source and
// list choice, roll printer pop-ups, envelope rotation and tray, the print view it builds, and
// the temporary print list.

#include "CAEnvelopePrintingView.h"
#include "CALabelPrintingView.h"
#include "CAPrintListArray.h"
#include "CAPrintViewController.h"
#include "FTDocumentTypes.h"
#include "PrintingTestSupport.h"
#include "TemporaryPrintList.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace lw;
using printingtest::SheetGeometry;

namespace {

// Drives a print sheet controller the way its window would: a test puts a value into the plain
// control structs, calls the matching action, then reads the controls, the print info or the
// recorded end codes. Person lists and defaults live in property list files inside a temporary
// directory, so no test touches real settings. The print info is a fixture member that the
// controller writes back to, and it outlives each controller. It therefore carries values from one
// sheet to the next, and tests that need a clean start assign a new one before building a sheet.
class PrintSheetTest : public ::testing::Test
{
protected:
    // A failed assertion here makes googletest skip the test body, so tests can rely on both
    // stores being set. The directory check comes first because both file paths are built from it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_lists = std::make_unique<CAPrintListArray>(m_dir.filePath(QStringLiteral("lists.plist")));
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("d.plist")));
    }

    // The struct holds plain pointers to the fixture's stores and a callback that captures the
    // fixture, so a controller given these services must not outlive the test. It is returned by
    // value, which lets a test add callbacks of its own before handing it on.
    PrintSheetServices services()
    {
        PrintSheetServices s;
        s.printLists = m_lists.get();
        s.defaults = m_defaults.get();
        s.systemPrinters = {QStringLiteral("Office"), QStringLiteral("Envelopes")};
        // Instead of closing a window, the end code is recorded. An empty list therefore means the
        // sheet is still open, and the order of the codes shows the order of the closings.
        s.endSheet = [this](int code) { m_endCodes.append(code); };
        return s;
    }

    // A controller on a layout of its own (no documents: no print view is built).
    std::unique_ptr<CAPrintViewController> sheet(const SheetGeometry &geometry,
                                                 PrintSheetVariant variant, int side = 0,
                                                 std::optional<PersonList> persons = std::nullopt,
                                                 documentType type = documentTypeLabel)
    {
        // Each call replaces m_layout, so the member belongs to the sheet built last. The document
        // type is set before the controller sees the layout.
        m_layout = printingtest::makeLayout(geometry);
        m_layout->setDocumentType(type);
        auto controller = std::make_unique<CAPrintViewController>(
            QList<CADocument *>{}, m_printInfo, m_layout, std::move(persons), -1, side, variant,
            services());
        // The controller has been through awakeFromNib when it is returned, so tests can check the
        // values it stores in m_printInfo at start-up without calling an action first.
        controller->awakeFromNib();
        return controller;
    }

    // Appends a named list and makes it the current one, so after several calls the list added
    // last is current. The index is taken after the insertion, when the new list is at count - 1;
    // taken before, it would point at the previous list.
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

    // Declared ahead of the two stores because members are destroyed in reverse order: the stores
    // go first, while the directory holding their files still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<CAPrintListArray> m_lists;
    std::unique_ptr<UserDefaults> m_defaults;
    std::shared_ptr<CATemplateFormat> m_layout;
    CAPrintInfo m_printInfo;
    QList<int> m_endCodes;
};

} // namespace

// Cells skipped before the start position count as used. 65 pieces from cell 7 need 6 + 65 = 71
// cells, which is 3 sheets of 30, and sides -1 and 2 double that to 6. 30 pieces fit on one sheet
// from cell 1 but need 31 cells, so 2 sheets, from cell 2. An envelope takes one page per piece
// and side.
TEST_F(PrintSheetTest, PageCounts)
{
    struct Case {
        SheetGeometry geometry;
        PrintSheetVariant variant;
        int side;
        int pieces;
        int start;
        QString pages;
        // Expected to be 1 for a single side. For the two-sided cases it is the number of pages of
        // one side, such as 3 of 6 or 5 of 10.
        int length;
    };
    const SheetGeometry sheet3x10{3, 10};
    const SheetGeometry noCells{0, 0};
    const Case cases[] = {
        {sheet3x10, PrintSheetVariant::Label, 0, 65, 7, QStringLiteral("3"), 1},
        {sheet3x10, PrintSheetVariant::Label, -1, 65, 7, QStringLiteral("6"), 3},
        {sheet3x10, PrintSheetVariant::Label, 2, 65, 7, QStringLiteral("6"), 3},
        {sheet3x10, PrintSheetVariant::Label, 0, 30, 1, QStringLiteral("1"), 1},
        {sheet3x10, PrintSheetVariant::Label, 0, 30, 2, QStringLiteral("2"), 1},
        {noCells, PrintSheetVariant::Envelope, 0, 5, 1, QStringLiteral("5"), 1},
        {noCells, PrintSheetVariant::Envelope, -1, 5, 1, QStringLiteral("10"), 5},
    };
    for (const Case &c : cases) {
        // Only the controller is new in each round. m_printInfo still holds the count and start of
        // the case before, so both are set explicitly through their actions.
        auto controller = sheet(c.geometry, c.variant, c.side);
        PrintSheetControls &controls = controller->controls();
        controls.copiesField.value = c.pieces;
        controller->copies();
        // Not each sheet has a start field, so the case's start value is applied only where the
        // control is present.
        if (controls.startField.present) {
            controls.startField.value = c.start;
            controller->startFrom();
        }
        EXPECT_EQ(controls.pageCountText, c.pages) << c.pieces << " from " << c.start;
        EXPECT_EQ(controller->length(), c.length);
        // The page stepper has to follow the page count, otherwise it could step to a page that is
        // not there.
        EXPECT_EQ(controls.pageStepper.maximum, c.pages.toInt());
        EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), c.pieces);
    }
}

TEST_F(PrintSheetTest, TypedNumbersWithinTheSteppers)
{
    auto controller = sheet(SheetGeometry{3, 10}, PrintSheetVariant::Label);
    PrintSheetControls &controls = controller->controls();
    // The upper limit for the start position is the number of cells, 3 x 10 = 30. The start is
    // stored as 1 before anything has been typed.
    EXPECT_EQ(controls.startStepper.maximum, 30);
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("StartFrom"), 0), 1);

    struct Case {
        int tag;
        QString text;
        int cards;
        int start;
    };
    // The rows run in order on one controller, so each expects what the rows before it left
    // behind. A refused entry must leave both stored numbers alone: "31" keeps the start at 1, and
    // the 12 pieces stay through all later rows.
    const Case cases[] = {
        {CAPrintViewController::kTagCopies, QStringLiteral("0"), 1, 1},  // ignored
        {CAPrintViewController::kTagCopies, QStringLiteral("x7"), 1, 1}, // ignored
        {CAPrintViewController::kTagCopies, QStringLiteral("12"), 12, 1},
        {CAPrintViewController::kTagStartFrom, QStringLiteral("31"), 12, 1}, // past the cells
        {CAPrintViewController::kTagStartFrom, QStringLiteral("30"), 12, 30},
        {CAPrintViewController::kTagPage, QStringLiteral("5"), 12, 30}, // past the pages
        {CAPrintViewController::kTagPage, QStringLiteral("2"), 12, 30},
    };
    for (const Case &c : cases) {
        controller->controlTextDidChange(c.tag, c.text);
        EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), c.cards)
            << c.text.toStdString();
        EXPECT_EQ(m_printInfo.intValue(QStringLiteral("StartFrom"), 0), c.start)
            << c.text.toStdString();
    }
    // 12 pieces from cell 30 use 29 + 12 = 41 cells, so 2 pages. That is why page 5 was refused
    // above and page 2 was accepted.
    EXPECT_EQ(controls.pageCountText, QStringLiteral("2"));
    EXPECT_EQ(controls.pageStepper.value, 2);

    // The stepper at its maximum fills the sheet; the fill button too.
    controls.copiesStepper.maximum = 50;
    // Value and maximum are equal here, which is the case that means "fill". The field must then
    // show 30, the cells of the sheet, and not the stepper's own 50.
    controls.copiesStepper.value = 50;
    controller->copiesStep();
    EXPECT_EQ(controls.copiesField.value, 30);
    // Moves the count away from 30 first; otherwise the fill button could do nothing and the check
    // below would still pass.
    controls.copiesField.value = 4;
    controller->copies();
    controller->fillCopiesButton();
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), 30);
}

TEST_F(PrintSheetTest, RollSourceAndQualityTables)
{
    struct Case {
        QVariant storedSource;
        QVariant storedQuality;
        QString source;
        QString quality;
        int sourceStored;
        int qualityStored;
    };
    // A stored source of 5 or -1 falls back to Auto and is stored again as 0, while 2 is kept as
    // Right. A stored quality of 1 means Graphics; 2 falls back to Text and is stored as 0. With
    // nothing stored, the pop-ups show Auto and Text but no value is written.
    const Case cases[] = {
        {5, 1, QStringLiteral("Auto"), QStringLiteral("Graphics"), 0, 1},
        {2, 2, QStringLiteral("Right"), QStringLiteral("Text"), 2, 0},
        {QVariant(), QVariant(), QStringLiteral("Auto"), QStringLiteral("Text"), -9,
         -9}, // none stored
        {-1, 0, QStringLiteral("Auto"), QStringLiteral("Text"), 0, 0},
    };
    for (const Case &c : cases) {
        // A new print info for each row, since the sheet writes its corrected values back and the
        // row with nothing stored needs both keys to be absent.
        m_printInfo = CAPrintInfo();
        // Both keys are inserted or left out together, so the validity of the source decides for
        // the quality as well.
        if (c.storedSource.isValid()) {
            m_printInfo.dictionary.insert(QStringLiteral("DYMOLabelSource"), c.storedSource);
            m_printInfo.dictionary.insert(QStringLiteral("DYMOPrintQuality"), c.storedQuality);
        }
        auto controller = sheet(SheetGeometry{0, 0}, PrintSheetVariant::Roll);
        EXPECT_EQ(controller->controls().rollSource.selectedTitle(), c.source);
        EXPECT_EQ(controller->controls().rollQuality.selectedTitle(), c.quality);
        // -9 is the fallback passed to intValue and is no value the sheet stores in these cases,
        // so reading it back shows that the key is absent rather than 0.
        EXPECT_EQ(m_printInfo.intValue(QStringLiteral("DYMOLabelSource"), -9), c.sourceStored);
        EXPECT_EQ(m_printInfo.intValue(QStringLiteral("DYMOPrintQuality"), -9), c.qualityStored);
    }
    // A sheet without the pop-ups stores 0.
    m_printInfo = CAPrintInfo();
    m_printInfo.dictionary.insert(QStringLiteral("DYMOLabelSource"), 2);
    // The controller is discarded at once. What counts is its effect on m_printInfo, where the 2
    // inserted above must have been overwritten.
    sheet(SheetGeometry{3, 10}, PrintSheetVariant::Label);
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("DYMOLabelSource"), -9), 0);

    auto controller = sheet(SheetGeometry{0, 0}, PrintSheetVariant::Roll);
    // The pop-up is changed by hand and the action is then called, which is what writes the chosen
    // tag to the print info.
    controller->controls().rollSource.selectTag(1);
    controller->rollLabelSourcePopUpButton();
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("DYMOLabelSource"), -9), 1);
    EXPECT_EQ(controller->controls().settingsTab, QStringLiteral("General"));
    // The name is put straight into the print info, without the printer pop-up, so layoutViews
    // must read it from there to switch the settings tab from General to TwinTurbo.
    m_printInfo.printerName = QStringLiteral("DYMO LabelWriter Twin Turbo");
    controller->layoutViews();
    EXPECT_EQ(controller->controls().settingsTab, QStringLiteral("TwinTurbo"));
}

TEST_F(PrintSheetTest, EnvelopeRotation)
{
    struct Case {
        bool tray;
        QList<int> presses;
        QList<int> rotations;
    };
    // Portrait paper, envelope wider than tall: the first turn is 90.
    const Case cases[] = {
        {false, {1, 1, 1, 1}, {0, 270, 180, 90}},
        {false, {2, 2, 7}, {180, 270, 270}},
        {true, {1, 2, 1}, {270, 90, 270}},
    };
    for (const Case &c : cases) {
        // Needed for each case because a stored rotation takes precedence: the last angle of the
        // previous case would replace the starting 90.
        m_printInfo = CAPrintInfo();
        auto controller = sheet(SheetGeometry{0, 0, 684, 297}, PrintSheetVariant::Envelope, 0,
                                std::nullopt, documentTypeEnvelope);
        EXPECT_EQ(controller->envelopeRotation(), 90);
        controller->controls().loadFromEnvelopeTray = c.tray;
        for (int i = 0; i < c.presses.size(); ++i) {
            controller->rotate(c.presses[i]);
            EXPECT_EQ(controller->envelopeRotation(), c.rotations[i]) << i;
            // The stored angle must follow each press. The fallback is -1 because 0 is a valid
            // rotation and would hide an absent key.
            EXPECT_EQ(m_printInfo.intValue(QStringLiteral("EnvelopRotation"), -1), c.rotations[i]);
        }
    }
    // A stored rotation wins over the first turn.
    m_printInfo = CAPrintInfo();
    m_printInfo.dictionary.insert(QStringLiteral("EnvelopRotation"), 180);
    EXPECT_EQ(sheet(SheetGeometry{0, 0, 684, 297}, PrintSheetVariant::Envelope)->envelopeRotation(),
              180);
}

TEST_F(PrintSheetTest, TrayPerPrinterAndAlignment)
{
    // Has to be stored before the sheet is built, because the sheet takes its paper feed choice
    // from the defaults while it is set up.
    m_defaults->setInteger(QStringLiteral("FTEnvelopePrintAlign"), 2);
    auto controller = sheet(SheetGeometry{0, 0, 684, 297}, PrintSheetVariant::Envelope, 0,
                            std::nullopt, documentTypeEnvelope);
    PrintSheetControls &controls = controller->controls();
    EXPECT_EQ(controls.paperFeedTag.value_or(-1), 2);
    EXPECT_EQ(controls.printer.items.size(), 2);

    // Choosing a title is followed by an explicit setPrinter, since the tray setting is kept under
    // the printer that is current when printerSettings runs.
    controls.printer.selectTitle(QStringLiteral("Envelopes"));
    controller->setPrinter();
    controls.loadFromEnvelopeTray = true;
    controller->printerSettings();
    // The tray choice is stored as the string "1", not as a boolean, so it is compared as text.
    EXPECT_EQ(m_printInfo.dictionary.value(QStringLiteral("UsePrinterSettings")).toString(),
              QStringLiteral("1"));

    controls.printer.selectTitle(QStringLiteral("Office"));
    controller->setPrinter();
    // The fallback is the opposite of the expected value, here and for the second printer below.
    // An optional left empty therefore fails the check instead of passing by accident.
    EXPECT_FALSE(controls.loadFromEnvelopeTray.value_or(true));
    controls.printer.selectTitle(QStringLiteral("Envelopes"));
    controller->setPrinter();
    EXPECT_TRUE(controls.loadFromEnvelopeTray.value_or(false)); // remembered per printer
    EXPECT_EQ(m_printInfo.printerName, QStringLiteral("Envelopes"));

    // Aligning writes to two places: the print info for this job and the defaults for the next
    // sheet. Both start from something other than 1, so each write is really seen.
    controls.alignmentTag = 1;
    controller->align();
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("EnvelopAlignment"), -1), 1);
    EXPECT_EQ(m_defaults->integer(QStringLiteral("FTEnvelopePrintAlign")), 1);
}

TEST_F(PrintSheetTest, PersonSourceKeepsEachModesCount)
{
    addList(QStringLiteral("Friends"),
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    auto controller = sheet(SheetGeometry{3, 10}, PrintSheetVariant::Label, 0,
                            PersonList(m_lists->getPrintListAt(0)));
    PrintSheetControls &controls = controller->controls();
    // Persons were handed in and the print info says nothing about the source, so the sheet starts
    // in list mode, with one label for each of the three persons.
    EXPECT_EQ(controls.personSourceTag, 1);
    EXPECT_EQ(controls.personList.selectedTitle(), QStringLiteral("Friends"));
    EXPECT_EQ(controller->currentPersonListName(), QStringLiteral("Friends"));
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), 3);
    // In list mode the side pop-up is hidden and the person controls move up by 29. With the
    // pop-up visible the rise is 0, as the envelope test further down expects.
    EXPECT_TRUE(controls.side.hidden);
    EXPECT_EQ(controls.personControlsRise, 29);

    // The count is changed in both modes before switching back. List mode goes from 3 to 5 and the
    // other from 1 to 2; returning must bring back 5 and then 2, not the number of persons or the
    // count of the mode just left.
    controller->controlTextDidChange(CAPrintViewController::kTagCopies, QStringLiteral("5"));
    controls.personSourceTag = 0;
    controller->personSourceRadio();
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), 1);
    // The mode is stored as the strings "YES" and "NO", the same form the sheet reads back when it
    // opens.
    EXPECT_EQ(m_printInfo.dictionary.value(QStringLiteral("PersonList")).toString(),
              QStringLiteral("NO"));
    EXPECT_FALSE(controls.personTableEnabled);
    controller->controlTextDidChange(CAPrintViewController::kTagCopies, QStringLiteral("2"));
    controls.personSourceTag = 1;
    controller->personSourceRadio();
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), 5);
    EXPECT_EQ(m_printInfo.dictionary.value(QStringLiteral("PersonList")).toString(),
              QStringLiteral("YES"));
    controls.personSourceTag = 0;
    controller->personSourceRadio();
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), 2);
    // Changing the source must not close the sheet.
    EXPECT_TRUE(m_endCodes.isEmpty());
}

TEST_F(PrintSheetTest, PersonListPopUp)
{
    addList(QStringLiteral("Friends"), {QStringLiteral("A"), QStringLiteral("B")});
    addList(QStringLiteral("Club"),
            {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")});
    // The stored "NO" wins over the persons handed in, so the sheet opens with source 0 although a
    // list is given.
    m_printInfo.dictionary.insert(QStringLiteral("PersonList"), QStringLiteral("NO"));
    auto controller = sheet(SheetGeometry{3, 10}, PrintSheetVariant::Label, 0,
                            PersonList(m_lists->getPrintListAt(1)));
    PrintSheetControls &controls = controller->controls();
    EXPECT_EQ(controls.personSourceTag, 0);
    // Asserted, not just expected, because item 2 is accessed next and a shorter list would be
    // read past its end.
    ASSERT_EQ(controls.personList.items.size(), 4); // two lists, separator, "Edit List…"
    EXPECT_TRUE(controls.personList.items[2].separator);

    // Picking a list is enough to switch to list mode: the source goes from 0 to 1, and the count
    // and table take the two persons of "Friends" instead of the four of "Club".
    controls.personList.selectedIndex = 0;
    controller->personListButton();
    EXPECT_EQ(controls.personSourceTag, 1);
    EXPECT_EQ(controller->currentPersonListName(), QStringLiteral("Friends"));
    EXPECT_EQ(m_printInfo.intValue(QStringLiteral("CardsCount"), 0), 2);
    EXPECT_EQ(controls.personTable.size(), 2);

    // The entry for editing lists is no list. It ends the sheet with a code of its own, so that
    // the caller can tell this from printing and cancelling.
    controls.personList.selectTag(CAPrintViewController::kTagEditList);
    controller->personListButton();
    EXPECT_EQ(m_endCodes, QList<int>{CAPrintViewController::kReturnChangePersonList});

    // A caller's own list: the pop-up offers "Print List" only, and choosing it does nothing.
    m_endCodes.clear();
    m_printInfo = CAPrintInfo();
    m_printInfo.dictionary.insert(QStringLiteral("CustomPersonList"), true);
    auto custom = sheet(SheetGeometry{3, 10}, PrintSheetVariant::Label, 0,
                        PersonList(m_lists->getPrintListAt(1)));
    ASSERT_EQ(custom->controls().personList.items.size(), 1);
    EXPECT_EQ(custom->controls().personList.selectedTag(), CAPrintViewController::kTagPrintList);
    // A snapshot of the whole dictionary, so that a change to any key would be noticed, not just
    // to the count or the source.
    const QVariantMap before = m_printInfo.dictionary;
    custom->personListButton();
    EXPECT_EQ(m_printInfo.dictionary, before);
    EXPECT_TRUE(m_endCodes.isEmpty());
    custom->print();
    custom->cancel();
    // Printing ends with 1 and cancelling with 0. The extra parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(m_endCodes, (QList<int>{1, 0}));
}

TEST_F(PrintSheetTest, PrintViewFollowsTheDocument)
{
    const SheetGeometry geometry{3, 10};
    // The controller is given a plain pointer to the document, so the document is declared first
    // and is destroyed after the controller.
    auto document = printingtest::makeDocument(geometry, false, false, false);
    auto layout = printingtest::makeLayout(geometry);
    CAPrintViewController controller({document.get()}, m_printInfo, layout, std::nullopt, -1, 0,
                                     PrintSheetVariant::Label, services());
    controller.awakeFromNib();
    controller.controls().copiesField.value = 65;
    controller.copies();
    controller.controls().startField.value = 7;
    controller.startFrom();
    controller.windowDidBecomeKey();
    // The view is fetched after the window has become key. The cast checks that a label sheet got
    // a label view, and the assertion protects the uses of the pointer below.
    auto *view = dynamic_cast<CALabelPrintingView *>(controller.printView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewMode(), CAPrintingView::kModePreview);
    // The sheet's values reach the view through the actions.
    controller.controls().copiesField.value = 65;
    controller.copies();
    controller.startFrom();
    // The start field still holds 7, so 65 pieces take 71 cells and 3 pages, now counted by the
    // view itself.
    EXPECT_EQ(view->pagesPerSide(), 3);

    // A document type the sheet has no view for must raise an error when the view is loaded. A
    // second controller is used because the first one already has its view.
    document->appDocument()->setDocumentType(48);
    CAPrintViewController other({document.get()}, m_printInfo, layout, std::nullopt, -1, 0,
                                PrintSheetVariant::Label, services());
    EXPECT_THROW(other.loadImageView(), std::runtime_error);
}

// Making a temporary list while one is already at the end replaces it: after two calls there are
// two lists, not three, and the last one holds the two persons of the second call. The new list
// also becomes the current one.
TEST(TemporaryPrintListTest, OneTrailingListAtMost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CAPrintListArray lists(dir.filePath(QStringLiteral("lists.plist")));
    lists.insertPrintListAt(0);
    lists.renamePrintListAt(0, QStringLiteral("Friends"));

    ASSERT_TRUE(TemporaryPrintList::make(lists, {printingtest::personNamed(QStringLiteral("A"))}));
    ASSERT_TRUE(TemporaryPrintList::make(lists, {printingtest::personNamed(QStringLiteral("B")),
                                                 printingtest::personNamed(QStringLiteral("C"))}));
    ASSERT_EQ(lists.count(), 2);
    EXPECT_EQ(lists.getPrintListNameAt(1), QStringLiteral("Temporary Printlist"));
    EXPECT_EQ(lists.getPrintListAt(1).size(), 2);
    EXPECT_EQ(lists.currentPrintListIndex(), 1);

    // A second array on the same path sees both lists, which shows that make has written the file
    // and not just changed memory.
    CAPrintListArray reread(lists.path());
    reread.load();
    EXPECT_EQ(reread.count(), 2);

    // Drop removes the last list only when it is the temporary one, and its result says whether it
    // did. The selection moves to the remaining list, index 0.
    EXPECT_TRUE(TemporaryPrintList::drop(lists));
    EXPECT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.currentPrintListIndex(), 0);
    EXPECT_FALSE(TemporaryPrintList::drop(lists)); // "Friends" stays

    lists.removePrintListAt(0);
    // A list without persons is still created, since drop finds it. Once it is gone there is no
    // list left, and the current index becomes -1.
    TemporaryPrintList::make(lists, {});
    EXPECT_TRUE(TemporaryPrintList::drop(lists));
    EXPECT_EQ(lists.currentPrintListIndex(), -1);
}

TEST_F(PrintSheetTest, EnvelopeViewSidesAndAlert)
{
    const SheetGeometry geometry{0, 0, 684, 297};
    auto document = printingtest::makeDocument(geometry, /*back*/ true, false, true);
    document->ftDocument()->setDocumentType(documentTypeEnvelope);
    auto layout = printingtest::makeLayout(geometry);
    layout->setDocumentType(documentTypeEnvelope);
    PrintSheetServices s = services();
    // Declared before the controller because the callback holds a reference to it. The alert is
    // wanted for side -1 alone, so any call for another side would show up as an additional entry.
    QList<std::pair<QString, QString>> alerts;
    s.printingAlertWanted = [](int side) { return side == -1; };
    s.showPrintingAlert = [&alerts](const QString &text, const QString &help) {
        alerts.append({text, help});
    };
    CAPrintViewController controller({document.get()}, m_printInfo, layout, std::nullopt, -1, 0,
                                     PrintSheetVariant::Envelope, s);
    controller.awakeFromNib();
    PrintSheetControls &controls = controller.controls();
    EXPECT_FALSE(controls.side.hidden);
    EXPECT_EQ(controls.personControlsRise, 0);
    // The count is set before the window is activated, so the view fetched below has to take it
    // over from the sheet.
    controls.copiesField.value = 3;
    controller.copies();
    controller.windowDidBecomeKey();

    // Front and back hold something: all three sides are offered.
    ASSERT_EQ(controls.side.items.size(), 3);
    EXPECT_EQ(controls.side.items[2].tag, -1);
    EXPECT_TRUE(controls.side.enabled);
    EXPECT_EQ(controls.side.selectedTag(), 0);

    // The envelope view replaced at each activation and printer change keeps the sheet's count.
    auto *view = dynamic_cast<CAEnvelopePrintingView *>(controller.printView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->copies(), 3);
    EXPECT_EQ(view->rotation(), 90);
    controls.printer.selectTitle(QStringLiteral("Office"));
    controller.setPrinter();
    // The pointer is fetched again because setPrinter has put another view in place; the old one
    // must not be used after that call.
    view = dynamic_cast<CAEnvelopePrintingView *>(controller.printView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->copies(), 3);
    EXPECT_EQ(view->printInfo().printerName, QStringLiteral("Office"));

    // Both sides: twice the pages, the side remembered, the alert told how many sheets.
    controls.side.selectTag(-1);
    controller.sidePopUpButton();
    EXPECT_EQ(controls.pageCountText, QStringLiteral("6"));
    EXPECT_EQ(m_defaults->integer(QStringLiteral("RecentPrintSide")), -1);
    // Exactly one entry shows that neither the activation nor the printer change, both made with
    // side 0, raised an alert. The 3 envelopes make 6 pages, but the text must name 3 sheets.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].first.contains(QStringLiteral("Put 3 sheet(s)")));
    EXPECT_EQ(alerts[0].second, QStringLiteral("printing_envelopes.html"));

    // Marks go to the print info as booleans.
    controls.cutLines = true;
    controller.cutLines();
    EXPECT_TRUE(m_printInfo.boolValue(QStringLiteral("CutLines")));
}
