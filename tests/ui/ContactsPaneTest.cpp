// The contacts pane in a document window: searching and sorting the address book, a chosen
// person filling the recipient block in its country's format as one undo step, senders
// following a selected sender block, and vCard data and files dropped on the canvas.
#include "ClipboardTestSupport.h"

#include "AddressBook.h"
#include "CAAddressController.h"
#include "CAContactEditorView.h"
#include "CAPersonListDictionary.h"
#include "CASenderList.h"
#include "PersonFieldAccess.h"
#include "Strings.h"
#include "CACatalogContactsController.h"
#include "CACatalogContactsView.h"
#include "CADataSourceContainer.h"
#include "CAEnvironment.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CALocalContactBase.h"
#include "CAPrintListArray.h"
#include "CASenderList.h"
#include "CCatalogTabView.h"
#include "CFTAAddressPanel.h"
#include "ContactSources.h"
#include "ContactTableModel.h"
#include "ModalPresenter.h"
#include "NotificationCenter.h"
#include "PrintMultipleWindow.h"
#include "Pasteboard.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <QComboBox>
#include <QFile>
#include <QMimeData>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

using namespace lw;
using cliptest::ClipboardFixture;

namespace {

// Each property line passed in must end in CRLF, because END:VCARD is appended straight after it.
// Without that ending the last property and the closing line would run together into one.
QByteArray card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// The ADR value starts with two empty parts, post office box and extended address, so "1 Main St"
// lands in the street, Springfield in the city and IL in the region.
const QByteArray kSmith = card("N:Smith;John;;;\r\nFN:John Smith\r\n"
                               "ADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\n");
// The structured name is empty, so the company has no last name to sort by. Its name contains
// "smi" in the middle and its country is Germany, which lets one card serve the search, the sort
// order and the change of format.
const QByteArray kBlacksmith = card("N:;;;;\r\nFN:Blacksmith Inc.\r\nORG:Blacksmith Inc.\r\n"
                                    "X-ABShowAs:COMPANY\r\n"
                                    "ADR;TYPE=WORK:;;Hauptstr. 5;Berlin;;10115;Germany\r\n");
// This card has no address at all, so it only suits checks on names and order.
const QByteArray kAdams = card("N:Adams;Zoe;;;\r\nFN:Zoe Adams\r\n");

QString countryPart(const CFTAAddressPanel *block)
{
    const CAddressFormat *format = block->getFormat();
    const CAddressFormat *part = format ? format->getFormatWithKey(104) : nullptr;
    return part && part->name() ? part->name()->getData() : QStringLiteral("<none>");
}

QString fieldText(const CFTAAddressPanel *block, textCategory category)
{
    const CFTText *field = block->getAddressComponentWithTextCategory(category);
    return field ? field->GetTextData() : QStringLiteral("<none>");
}

// Every test starts with three card files on disk, a loaded address book, a page holding one
// recipient and one sender block, and an empty undo stack. The pane has no parent widget, so the
// fixture deletes it itself, while the two blocks are handed to the document and never deleted
// here.
class ContactsPaneTest : public ClipboardFixture
{
protected:
    void SetUp() override
    {
        // The base class supplies the window whose document is changed below, so its setup has to
        // run first.
        ClipboardFixture::SetUp();
        QDir().mkpath(folder());
        writeCard(QStringLiteral("smith.vcf"), kSmith);
        writeCard(QStringLiteral("black.vcf"), kBlacksmith);
        writeCard(QStringLiteral("adams.vcf"), kAdams);
        book = std::make_unique<AddressBook>(folder(), defaults);
        // Without this wait the first look at the rows could come before the cards have been read.
        book->waitForLoaded();
        CFTCoreDoc *doc = window->document()->ftDocument();
        // Both layers of the first page are emptied, so that the two blocks added below are the
        // only candidates for a recipient or a sender.
        for (const bool background : {false, true}) {
            // The loop runs over a copy of the list, since deleting an object while walking the
            // document's own list could upset the iteration.
            for (CFTComponent *object :
                 std::vector<CFTComponent *>(doc->GetComponents(0, background, false))) {
                doc->DeleteObject(object, 0, background, false);
            }
        }
        const std::unique_ptr<CAddressFormat> format =
            CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
                QStringLiteral("name_company"), QStringLiteral("us"), false, 1);
        // A failure here ends SetUp and the test body is skipped, but TearDown still runs. It
        // copes, because the pane is still null and deleting null does nothing.
        ASSERT_NE(format, nullptr);
        // The first argument chooses the role: true makes the recipient block, false the sender
        // block. Both start in the "us" format, so a later "de" can only come from a chosen
        // person.
        to = new CFTAAddressPanel(true, format.get(), nullptr);
        to->SetOrigin(20, 20);
        to->SetSize(300, 120);
        from = new CFTAAddressPanel(false, format.get(), nullptr);
        from->SetOrigin(20, 200);
        from->SetSize(300, 120);
        doc->AddObject(to, 0, false, false);
        doc->AddObject(from, 0, false, false);
        // Deleting the old objects and adding the blocks must not count as steps. Tests rely on
        // this when they undo once and then expect nothing more to undo.
        undo().removeAllActions();

        pane = new CACatalogContactsView(nullptr, book.get(), &defaults);
        // The canvas is looked up at each call and not stored, so the pane gets whatever the
        // window returns at that moment.
        pane->setCanvasProvider([this] { return window->docView(); });
        pane->resize(240, 400);
        pane->selectContactsViewWithIdentifier(contactsviews::kRecipients);
    }
    // The order matters: the shared panel controller and the pane were both built on a raw pointer
    // to the address book, so they go before the book is released, and the base class comes last.
    void TearDown() override
    {
        CAAddressController::installShared(nullptr);
        delete pane;
        book.reset();
        ClipboardFixture::TearDown();
    }

    QString folder() const { return dir.path() + QStringLiteral("/contacts"); }
    // The file object closes when the function returns, so the whole card is on disk by then. A
    // failed open ends only this helper, not the calling test, though the test is still marked as
    // failed.
    void writeCard(const QString &name, const QByteArray &bytes) const
    {
        QFile f(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns the display text of the rows in their present order, after search and sorting. With
    // no argument it reads the fixture's pane; the address panel test passes the panel's own view.
    QStringList rows(CACatalogContactsView *view = nullptr) const
    {
        QStringList out;
        const QAbstractItemModel *model = (view ? view : pane)->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            out.append(model->index(row, 0).data().toString());
        }
        return out;
    }
    // The row counts in the list as currently filtered and sorted. Closing the open undo groups
    // afterwards finishes the step, so two clicks in a row stay two steps and one undo takes back
    // just the last.
    void clickRow(int row, CACatalogContactsView *view = nullptr)
    {
        QListView *table = (view ? view : pane)->tableView();
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        undo().closeOpenGroups();
    }

    QTemporaryDir dir;
    // Members are built in the order of declaration and destroyed in reverse. The defaults file
    // lies inside the temporary folder, so the folder must be declared before it, and the book,
    // which uses the defaults, after it.
    UserDefaults defaults{dir.path() + QStringLiteral("/Defaults.plist")};
    std::unique_ptr<AddressBook> book;
    CACatalogContactsView *pane = nullptr;
    CFTAAddressPanel *to = nullptr;
    CFTAAddressPanel *from = nullptr;
};

} // namespace

TEST_F(ContactsPaneTest, SearchSortAndAClickedPersonFillTheRecipientBlockAsOneStep)
{
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    EXPECT_EQ(pane->activeSourceName(), pane->addressBookSource().name());
    // The address book is sorted by last name; the company without one comes last.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("Zoe Adams"), QStringLiteral("John Smith"),
                                   QStringLiteral("Blacksmith Inc.")}));
    // The search ignores case and matches inside words: "smi" finds Smith and also Blacksmith, and
    // only Zoe Adams drops out. From here row 0 is John Smith and row 1 the company.
    QTest::keyClicks(pane->searchField(), QStringLiteral("smi"));
    EXPECT_EQ(rows(), QStringList({QStringLiteral("John Smith"), QStringLiteral("Blacksmith Inc.")}));

    // A German company: the block is laid out in the German format.
    clickRow(1);
    ASSERT_NE(window->document()->currentPerson(true), nullptr);
    EXPECT_EQ(countryPart(to), QStringLiteral("de"));
    EXPECT_EQ(fieldText(to, textCategoryCity), QStringLiteral("Berlin"));
    // Only the block of the chosen role changes. The sender block keeps its own country format.
    EXPECT_EQ(countryPart(from), QStringLiteral("us"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Change Contact"));

    // A second person from another country gives the undo something to prove: one step has to
    // bring back both the text "Berlin" and the "de" format.
    clickRow(0);
    EXPECT_EQ(countryPart(to), QStringLiteral("us"));
    EXPECT_EQ(fieldText(to, textCategoryCity), QStringLiteral("Springfield"));
    undo().undo();
    EXPECT_EQ(fieldText(to, textCategoryCity), QStringLiteral("Berlin"));
    EXPECT_EQ(countryPart(to), QStringLiteral("de"));

    // Sorting by first name keeps the chosen person selected; the key is remembered.
    pane->sortBy(17);
    // Key 17 is the first name. The search still applies, and the company, which has no first
    // name, stays behind John.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("John Smith"), QStringLiteral("Blacksmith Inc.")}));
    // The sorting key is stored in a dictionary under the name of the source, so each source can
    // keep its own order.
    EXPECT_EQ(defaults.dictionary(ContactTableModel::kSortingKeyDefault)
                  .value(pane->addressBookSource().name())
                  .toInteger(),
              17);

    // Switching the view clears the search.
    pane->selectContactsViewWithIdentifier(contactsviews::kSenders);
    EXPECT_TRUE(pane->searchField()->text().isEmpty());
    EXPECT_FALSE(pane->activeModel()->isRecipient());
}

TEST_F(ContactsPaneTest, SelectedAddressBlocksTurnThePaneAndTheListShowsNewCards)
{
    window->ftView()->selectOnly(from);
    pane->updateWithView(window->docView());
    EXPECT_EQ(pane->identifierOfSelectedContactsView(), contactsviews::kSenders);
    // The value -1 is the item data of the senders entry in the source popup.
    EXPECT_EQ(pane->sourcePopup()->currentData().toInt(), -1);
    window->ftView()->selectOnly(to);
    pane->updateWithView(window->docView());
    EXPECT_EQ(pane->identifierOfSelectedContactsView(), contactsviews::kRecipients);

    // Update of a file source follows the importer: off while an import runs.
    pane->changeSourceWithName(ContactsVCFSource);
    EXPECT_EQ(pane->activeSourceName(), ContactsVCFSource);
    // The importer is shared by the whole process, so permission to update has to be given back
    // before the test ends. The button is checked after each change without touching the pane,
    // which shows that it follows the importer by itself.
    CADataSourceContainer &importer = CADataSourceContainer::sharedDataSourceContainer();
    importer.setAllowUpdateCache(false, ContactsVCFSource);
    EXPECT_FALSE(pane->updateButton()->isEnabled());
    importer.setAllowUpdateCache(true, ContactsVCFSource);
    EXPECT_TRUE(pane->updateButton()->isEnabled());
    pane->changeSourceWithName(pane->addressBookSource().name());

    // The card is written straight into the watched folder and the pane is not told. The change
    // arrives some time later, so the test keeps processing events until a fourth row appears.
    writeCard(QStringLiteral("new.vcf"), card("N:Baker;Ann;;;\r\nFN:Ann Baker\r\n"));
    ASSERT_TRUE(lwtest::spinUntil([&] { return rows().size() == 4; }));
    // By last name the order is now Adams, Baker, Smith and then the company, so the new card
    // belongs at index 1.
    EXPECT_EQ(rows().at(1), QStringLiteral("Ann Baker"));
}

TEST_F(ContactsPaneTest, VCardsDroppedOnTheCanvasBecomeTheActiveRolesPerson)
{
    CADocView *canvas = window->docView();
    // Plays a whole drag: first the hover, then the drop. The hover must be accepted in every
    // case, even for the unreadable card, because refusal comes only with the drop. The lambda
    // owns the data and keeps it alive through both calls.
    const auto dropData = [&](QMimeData *data) {
        const std::unique_ptr<QMimeData> owned(data);
        EXPECT_NE(canvas->dragOperationForDraggingInfo(data, {50, 50}), Qt::IgnoreAction);
        const bool made = canvas->concludeDragOperation(data, {50, 50});
        undo().closeOpenGroups();
        return made;
    };
    const QString dir2 = dir.path() + QStringLiteral("/drops");
    QDir().mkpath(dir2);
    // Returns the full path of the written file. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    const auto file = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir2 + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The cases run in order on the same document and build on each other. The last one expects
    // John because the second case made him the recipient, the third changed only the sender, and
    // a refused card must leave the recipient alone.
    const struct {
        const char *what;
        QStringList files;
        QByteArray data;
        bool selectSender;
        bool applied;
        bool refused;
        QString first; // of the role's person afterwards
    } cases[] = {
        {"vCard data on the recipient", {}, kAdams, false, true, false, QStringLiteral("Zoe")},
        {"only the first .vcf file counts",
         {file(QStringLiteral("a.txt"), "x"), file(QStringLiteral("smith.vcf"), kSmith),
          file(QStringLiteral("adams.vcf"), kAdams)},
         {}, false, true, false, QStringLiteral("John")},
        {"a sender block selected", {file(QStringLiteral("adams2.vcf"), kAdams)}, {}, true, true,
         false, QStringLiteral("Zoe")},
        {"unreadable card refused", {file(QStringLiteral("bad.vcf"), "not a card")}, {}, false,
         false, true, QStringLiteral("John")},
    };
    for (const auto &c : cases) {
        // Each case must see only its own refusals, not those left by the case before.
        prompts.refusals.clear();
        // The selection decides the role of the dropped person: a selected sender block makes it
        // the sender, and with nothing selected it becomes the recipient.
        if (c.selectSender) {
            window->ftView()->selectOnly(from);
        } else {
            window->ftView()->deselectAll();
        }
        auto *data = new QMimeData;
        if (!c.files.isEmpty()) {
            Pasteboard::setFileNames(data, c.files);
        } else {
            data->setData(Pasteboard::kPersonsType, c.data);
        }
        EXPECT_EQ(dropData(data), c.applied) << c.what;
        EXPECT_EQ(!prompts.refusals.isEmpty(), c.refused) << c.what;
        // The argument is true for the recipient, so the flag for a selected sender is inverted.
        const Person *person = window->document()->currentPerson(!c.selectSender);
        ASSERT_NE(person, nullptr) << c.what;
        EXPECT_EQ(person->stringValue(kABFirstNameProperty), c.first) << c.what;
    }
    // Undo gives the sender back its former person (none).
    undo().undo();
    // The refused drop came last but left no step, so this single undo reaches the third case,
    // which had made Zoe the sender.
    EXPECT_EQ(window->document()->currentPerson(false), nullptr);
}

TEST_F(ContactsPaneTest, TheSideCatalogMakesThePaneAsItsFirstTab)
{
    // The pane is installed before the second window opens, so that the window's catalog is built
    // with it available.
    installContactsPane();
    CAMainWindowController *second = openWindow();
    CCatalogTabView *catalog = second->catalogTabView();
    ASSERT_NE(catalog, nullptr);
    catalog->selectTabViewWithIdentifier(QStringLiteral("contacts"));
    ASSERT_NE(catalog->pane(QStringLiteral("contacts")), nullptr);
    EXPECT_NE(catalog->findChild<CACatalogContactsView *>(), nullptr);
    // The registration is static and outlives the test. An empty factory replaces it, so windows
    // opened by later tests do not get this pane.
    CCatalogTabView::registerPaneFactory(QStringLiteral("contacts"), {});
}

TEST_F(ContactsPaneTest, AddressPanelFromTheWindowMenuFollowsTheCanvasAndFillsItsRecipient)
{
    // The shared slot takes ownership of the controller, which keeps working on the fixture's
    // address book. TearDown clears the slot before the book goes.
    CAAddressController::installShared(std::make_unique<CAAddressController>(book.get(), &defaults));
    CAAddressController &panel = CAAddressController::sharedAddressController();
    // Building the controller does not create its window; the first toggle from the menu does.
    EXPECT_FALSE(panel.isWindowLoaded());
    EXPECT_EQ(panel.selectedPrintListIndex(), -1);
    EXPECT_FALSE(CAAddressController::isPanelVisible());

    ASSERT_TRUE(choose(QStringLiteral("toggleAddressPanel:")));
    ASSERT_TRUE(panel.isWindowLoaded());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    QAction *item = window->mainMenu()->action(QStringLiteral("toggleAddressPanel:"), -1);
    // The check mark is brought up to date by validation, so the item has to be validated before
    // its state is read.
    ASSERT_TRUE(window->router()->validate(item));
    EXPECT_TRUE(item->isChecked());
    // Tab 1 stands for the recipients and tab 0 for the senders.
    EXPECT_EQ(panel.selectedMainTab(), 1);
    EXPECT_EQ(panel.selectedPrintListIndex(), -1);

    CACatalogContactsView *view = panel.contactsView();
    QTest::keyClicks(view->searchField(), QStringLiteral("smi"));
    ASSERT_EQ(rows(view), QStringList({QStringLiteral("John Smith"), QStringLiteral("Blacksmith Inc.")}));
    const QImage shot = panel.window()->grab().toImage();
    // The selected tab and the list are drawn: the window is not blank.
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2),
              shot.pixelColor(2, shot.height() - 3));

    clickRow(0, view);
    EXPECT_EQ(fieldText(to, textCategoryCity), QStringLiteral("Springfield"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Change Contact"));
    undo().undo();
    EXPECT_NE(fieldText(to, textCategoryCity), QStringLiteral("Springfield"));
    // SetUp emptied the stack, so nothing left to undo proves that filling the block was one
    // single step.
    EXPECT_FALSE(undo().canUndo());

    // A selected sender block, announced by its canvas, turns the panel to the senders.
    const auto announce = [&](CFTComponent *object) {
        // The selection has to be in place before the notification goes out, because the panel
        // reads it from the canvas passed along.
        window->ftView()->selectOnly(object);
        NotificationCenter::shared().post(QStringLiteral("Change Address Selection Notification"),
                                          window->docView());
    };
    announce(from);
    EXPECT_EQ(panel.selectedMainTab(), 0);
    EXPECT_FALSE(view->activeModel()->isRecipient());
    // The tab is remembered in the defaults. The fallback of -1 keeps a missing entry from looking
    // like tab 0.
    EXPECT_EQ(defaults.integer(CAAddressController::kMainTabDefault, -1), 0);
    announce(to);
    EXPECT_EQ(panel.selectedMainTab(), 1);
    // Choosing a tab shows its view in the pane.
    panel.mainTabs()->setCurrentIndex(0);
    EXPECT_EQ(view->identifierOfSelectedContactsView(), contactsviews::kSenders);

    ASSERT_TRUE(choose(QStringLiteral("toggleAddressPanel:")));
    EXPECT_FALSE(CAAddressController::isPanelVisible());
}

namespace {

// Keeps the sheets; a test answers them.
class SheetKeeperContactsPane : public ModalPresenter
{
public:
    // Alerts are not kept: they are answered at once with a default answer, so the code that asked
    // can go on.
    void presentAlert(QWidget *, const AlertRequest &, AlertDone done) override
    {
        if (done) {
            done(AlertAnswer());
        }
    }
    // Returns at once without showing the dialog. The dialog and its callback are added at the
    // same position of two lists, which must always stay equally long.
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << dialog;
        ends << done;
    }
    // Needs at least one kept sheet. Both entries are removed before the callback runs, so a
    // callback that opens another sheet finds the lists in order. The dialog itself is not deleted
    // here.
    void finishLast(int result)
    {
        sheets.takeLast();
        ends.takeLast()(result);
    }
    QList<QDialog *> sheets;
    QList<SheetDone> ends;
};

} // namespace

// The senders: a clicked sender becomes the default sender of new documents; Edit opens the
// print-lists window on the senders (no table of print lists), and its OK reaches the file
// and the pane. "Print Lists" with no list opens the window on a new list; Cancel keeps none.
TEST_F(ContactsPaneTest, SendersEditedInThePrintListsWindowAndTheDefaultSender)
{
    SheetKeeperContactsPane presenter;
    ModalPresenter::setCurrent(&presenter);
    CASenderList &senders = CASenderList::getShared();
    QList<Person> three;
    for (const QString &name : {QStringLiteral("Ames"), QStringLiteral("Bray"), QStringLiteral("Cole")}) {
        Person person;
        person.setValue(name, kABLastNameProperty);
        three << person;
    }
    senders.personListDict()->replacePersonList(three);
    // Key 18 sorts by last name, giving Ames, Bray, Cole, so row 2 is Cole.
    senders.personListDict()->setSortingValue(18);
    ASSERT_TRUE(senders.store());
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    pane->selectContactsViewWithIdentifier(contactsviews::kSenders);
    ASSERT_EQ(rows().size(), 3);
    clickRow(2);
    // The stored index counts from one: row 2 is saved as 3.
    EXPECT_EQ(UserDefaults::shared().integer(kDefaultSenderIndexKey), 3);
    EXPECT_EQ(senders.defaultPerson()->stringValue(kABLastNameProperty), QStringLiteral("Cole"));

    // In the senders view the update button serves as the Edit button.
    ASSERT_TRUE(pane->updateButton()->isEnabled());
    QTest::mouseClick(pane->updateButton(), Qt::LeftButton);
    ASSERT_EQ(presenter.sheets.size(), 1);
    // From here on this local variable hides the fixture's document window of the same name.
    auto *window = qobject_cast<PrintMultipleWindow *>(presenter.sheets.last());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->titleLabel()->text(), QStringLiteral("Sender"));
    EXPECT_TRUE(window->listsPane()->isHidden());
    EXPECT_EQ(window->personTable()->count(), 3);
    EXPECT_EQ(window->personTable()->currentRow(), 2); // the pane's row
    QTest::mouseClick(window->newPersonButton(), Qt::LeftButton);
    EXPECT_EQ(window->personTable()->count(), 4);
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    // The click on OK only sets the dialog's result. Passing it to the kept callback plays the
    // closing of the sheet, after which the pane shows the fourth sender.
    presenter.finishLast(window->result());
    EXPECT_EQ(rows().size(), 4);
    // A second list loaded from the same path shows that the new sender reached the file and not
    // just the shared object in memory.
    CASenderList reread(senders.path());
    reread.load();
    EXPECT_EQ(reread.personListDict()->personList().size(), 4);

    CAPrintListArray &lists = CAPrintListArray::getShared();
    // With no stored list left, the "Print List 1" seen below can only have been added by the
    // window itself.
    while (lists.count() > 0) {
        lists.removePrintListAt(0);
    }
    ASSERT_TRUE(lists.store());
    // The value -3 is the item data of the "Print Lists" entry.
    pane->chooseSourcePopupItem(pane->sourcePopup()->findData(-3));
    ASSERT_EQ(presenter.sheets.size(), 1);
    window = qobject_cast<PrintMultipleWindow *>(presenter.sheets.last());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->listsTable()->count(), 1);
    EXPECT_EQ(window->listsTable()->item(0)->text(), QStringLiteral("Print List 1"));
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    presenter.finishLast(window->result());
    EXPECT_EQ(lists.count(), 0);
    EXPECT_EQ(pane->identifierOfSelectedContactsView(), contactsviews::kSenders);
    // The presenter is a local object, so it is taken out of use before it goes out of scope.
    ModalPresenter::setCurrent(nullptr);
}

TEST_F(ContactsPaneTest, DoubleClickEditsTheAddressBookCardAndCancelChangesNothing)
{
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    const QString smithFile = folder() + QStringLiteral("/smith.vcf");
    // Reads a whole file for comparison; one that cannot be opened gives an empty array.
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray adamsBefore = bytes(folder() + QStringLiteral("/adams.vcf"));
    const QByteArray smithBefore = bytes(smithFile);
    ASSERT_EQ(rows().at(1), QStringLiteral("John Smith"));

    // Cancel: the card stays byte for byte.
    CAContactEditorDialog *dialog = pane->editRow(1);
    ASSERT_NE(dialog, nullptr);
    CAContactEditorView *form = dialog->editorView();
    // Gives Cancel something to discard. When the editor is opened again below, this field must be
    // empty.
    QTest::keyClicks(form->field(CAContactEditorController::Nickname), QStringLiteral("Jack"));
    dialog->cancelButton()->click();
    EXPECT_EQ(bytes(smithFile), smithBefore);

    // The person is on the canvas and in a print list: both follow the edit.
    pane->chooseRow(1);
    ASSERT_EQ(fieldText(to, textCategoryStreet), QStringLiteral("1 Main St"));
    CAPrintListArray &lists = CAPrintListArray::getShared();
    while (lists.count() > 0) {
        lists.removePrintListAt(0);
    }
    lists.insertPrintListAt(0);
    lists.renamePrintListAt(0, QStringLiteral("Friends"));
    // The list gets the very person now on the canvas, which is how the later edit can be matched
    // to its entry.
    lists.replacePrintListAt(0, {*window->document()->currentPerson(true)});
    ASSERT_TRUE(lists.store());

    // The card's only address is a work address: the editor opens on the Work tab and shows
    // it; edits there are written into the card.
    dialog = pane->editRow(1);
    form = dialog->editorView();
    EXPECT_EQ(form->tabBar()->currentIndex(), 1);
    EXPECT_EQ(form->field(CAContactEditorController::Nickname)->text(), QString());
    EXPECT_EQ(form->field(CAContactEditorController::Street)->text(), QStringLiteral("1 Main St"));
    // Tab 0 has no address in this card, so the street has no text and only its grey title shows.
    // The test then returns to tab 1, because edits go to the address of the current tab.
    form->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(form->field(CAContactEditorController::Street)->text(), QString());
    EXPECT_EQ(form->field(CAContactEditorController::Street)->placeholderText(),
              Strings::vm(QStringLiteral("Street")));
    form->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(form->field(CAContactEditorController::Street)->text(), QStringLiteral("1 Main St"));
    QLineEdit *city = form->field(CAContactEditorController::City);
    // Selecting everything first makes the typed text replace Springfield instead of being added
    // to it.
    city->selectAll();
    QTest::keyClicks(city, QStringLiteral("Shelbyville"));
    // Emptied by the user: the person's value becomes empty, the grey title is no value.
    QLineEdit *state = form->field(CAContactEditorController::State);
    EXPECT_EQ(state->text(), QStringLiteral("IL"));
    state->selectAll();
    QTest::keyClick(state, Qt::Key_Backspace);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->okButton()->click();

    // Loads the folder into a second address book, so the checks below see what was saved and not
    // what the pane holds in memory. The person is returned by value because that book is gone
    // when the lambda ends.
    const std::optional<Person> saved = [&] {
        AddressBook reread(folder(), defaults);
        reread.waitForLoaded();
        const QList<Person> people = reread.people();
        for (const Person &p : people) {
            if (stringForPersonCategory(&p, addressTypeWork, 18, false) == "Smith") {
                return std::optional<Person>(p);
            }
        }
        return std::optional<Person>();
    }();
    ASSERT_TRUE(saved);
    EXPECT_EQ(stringForPersonCategory(&*saved, addressTypeWork, textCategoryCity, false),
              QStringLiteral("Shelbyville"));
    EXPECT_EQ(stringForPersonCategory(&*saved, addressTypeWork, 5, false),
              QStringLiteral("1 Main St"));
    // Category 14 is the state. The street, category 5, was left alone and had to survive the same
    // save.
    EXPECT_TRUE(stringForPersonCategory(&*saved, addressTypeWork, 14, false).isEmpty());
    // The original address line reads "Springfield;IL;62701", so this pattern would still be found
    // if the old state had stayed in the card.
    EXPECT_FALSE(bytes(smithFile).contains(";IL;"));
    // The grey titles of the empty fields are never values.
    EXPECT_FALSE(bytes(smithFile).contains("State/Province"));
    EXPECT_FALSE(bytes(smithFile).contains("Nickname"));
    EXPECT_FALSE(bytes(smithFile).contains("Maiden Name"));
    EXPECT_EQ(bytes(folder() + QStringLiteral("/adams.vcf")), adamsBefore);

    // The label shows the new city at once, and the print list's copy has it too.
    EXPECT_EQ(fieldText(to, textCategoryCity), QStringLiteral("Shelbyville"));
    // The edit must replace the entry in the print list, not add a second one beside it.
    ASSERT_EQ(lists.getPrintListAt(0).size(), 1);
    const Person listed = lists.getPrintListAt(0).first();
    EXPECT_EQ(stringForPersonCategory(&listed, addressTypeWork, textCategoryCity, false),
              QStringLiteral("Shelbyville"));
    // The print lists are shared and were written to disk, so "Friends" is removed from both
    // before the next test.
    while (lists.count() > 0) {
        lists.removePrintListAt(0);
    }
    lists.store();
}

TEST_F(ContactsPaneTest, EditedSenderIsStoredInTheSenderList)
{
    Person sender;
    // Category 17 is the first name. The sender has nothing else, so the row's text below can come
    // only from it.
    setStringForPersonCategory(&sender, QStringLiteral("Sam"), addressTypeWork, 17);
    CASenderList::getShared().personListDict()->replacePersonList({sender});
    ASSERT_TRUE(CASenderList::getShared().store());
    pane->selectContactsViewWithIdentifier(contactsviews::kSenders);
    ASSERT_EQ(rows().size(), 1);

    CAContactEditorDialog *dialog = pane->editRow(0);
    ASSERT_NE(dialog, nullptr);
    QLineEdit *first = dialog->editorView()->field(CAContactEditorController::FirstName);
    EXPECT_EQ(first->text(), QStringLiteral("Sam"));
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Samuel"));
    dialog->okButton()->click();

    CASenderList reread(CASenderList::getShared().path());
    reread.load();
    const QList<Person> stored = reread.personListDict()->personList();
    // Still one sender: the edited person takes the place of the old one instead of being
    // appended.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stringForPersonCategory(&stored[0], addressTypeWork, 17, false),
              QStringLiteral("Samuel"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Samuel")});
}
