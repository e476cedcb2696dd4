// The contact imports a user drives: the text-file import dialog (records, header row, delimiter,
// encoding, field mapping), the progress sheet and its Abort, the menu command that chains panel,
// dialog and background run, and the pasted address made a person through the service dialog.
#include "CommandsTestSupport.h"

#include "ContactExports.h"
#include "ContactFileReader.h"
#include "TestSupport.h"

#include "AddressRecognizer.h"
#include "CADataSourceContainer.h"
#include "CADelimitedText.h"
#include "CAEnvironment.h"
#include "CALaunchScriptController.h"
#include "CALaunchScriptSheet.h"
#include "CAServiceDialogController.h"
#include "CATextFileDialogController.h"
#include "ContactImportCommands.h"
#include "CFTAAddressPanel.h"
#include "CAddressFormat.h"
#include "ModalPresenter.h"
#include "MultiValue.h"
#include "TextEncoding.h"
#include "TextFileContactImport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <semaphore>

namespace {

using namespace lw;
using commandstest::CommandsFixture;

class FakePresenter : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request.message + QLatin1Char('|') + request.informativeText;
        if (done) {
            done({});
        }
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << dialog;
        dones << std::move(done);
    }
    QStringList alerts;
    QList<QDialog *> sheets;
    QList<SheetDone> dones;
};

// Pumps the event loop in slices of up to 20 ms instead of sleeping, so that work posted to this
// thread can be handled while the run goes on. An idle runner gives true at once; false means the
// run was still going after 30 seconds.
bool waitForIdle(CALaunchScriptController &runner)
{
    QDeadlineTimer deadline(30000);
    while (runner.isProgressLaunching() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !runner.isProgressLaunching();
}

class TextFileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The presenter is in place before the dialog exists and is taken out again in TearDown,
        // because the pointer handed over here refers to a member that dies with the test.
        ModalPresenter::setCurrent(&presenter);
        dialog = std::make_unique<CATextFileDialogController>();
    }
    void TearDown() override { ModalPresenter::setCurrent(nullptr); }

    int open(CADelimitedText &table, bool autoHeader = false)
    {
        // The value -1 means that no answer has come yet. The callback overwrites it with 0 for OK
        // or 1 for Cancel, so a returned -1 shows that openDialog came back with the dialog still
        // waiting. The table goes in by reference and the tests read the user's choices back from
        // it, so it must outlive the dialog's use of it.
        answer = -1;
        dialog->openDialog(table, true, true, autoHeader, nullptr, [this](int r) { answer = r; });
        return answer;
    }
    bool headerColumnShown() const
    {
        return !dialog->tableView()->isColumnHidden(CATextFileDialogController::HeaderColumn);
    }

    FakePresenter presenter;
    std::unique_ptr<CATextFileDialogController> dialog;
    int answer = -1;
};

TEST_F(TextFileDialogTest, OpensOnTheTableAsItWasRead)
{
    struct Case {
        const char *name;
        QByteArray data;
        QString delimiterTitle; // the pop-up's selected entry
        // The record shown and the number of records, without a header row: four lines of which
        // the first holds titles give "1/3".
        const char *counter;
        bool header;
        int fields;
        QString firstData; // field 0 of the record shown
        // When this stays null the table keeps the delimiter it found by itself.
        const char *delimiter = nullptr; // set on the table before the dialog opens
    };
    const Case cases[] = {
        {"comma with titles", "First Name,Last Name,City\nAnn,Lee,Oslo\nBo,Kim,Rome\nCy,Ng,Bern\n",
         ",", "1/3", true, 3, "Ann"},
        {"semicolon", "Ann;Lee\nBo;Kim\n", ";", "1/2", false, 2, "Ann"},
        {"tab", "Ann\tLee\tOslo\n", Strings::vm(QStringLiteral("Tab")), "1/1", false, 3, "Ann"},
        {"vertical bar appended", "First Name|Last Name\nAnn|Lee\n", "|", "1/1", true, 2, "Ann",
         "|"},
        {"one field, no delimiter", "Ann\nBo\n", Strings::vm(QStringLiteral("None")), "1/2",
         false, 1, "Ann"},
        {"no records", "", ",", "0/0", false, 0, "", ","},
    };
    // One dialog object serves all the cases, so each pass also checks that nothing of the
    // previous table is left in the controls.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CADelimitedText table(c.data);
        if (c.delimiter) {
            table.setDelimiter(QString::fromLatin1(c.delimiter));
        }
        EXPECT_EQ(open(table), -1) << "the dialog waits for the user";
        EXPECT_EQ(dialog->delimiterButton()->currentText(), c.delimiterTitle);
        EXPECT_EQ(dialog->info()->text(), QLatin1String(c.counter));
        EXPECT_EQ(headerColumnShown(), c.header);
        EXPECT_EQ(dialog->headerCheckBox()->isChecked(), c.header);
        EXPECT_EQ(dialog->tableView()->rowCount(), c.fields);
        EXPECT_EQ(dialog->dataStringForRow(0), c.firstData);
        EXPECT_FALSE(dialog->prevButton()->isEnabled());
        // Import needs at least one record, and "0/0" is the counter of the one case that has
        // none.
        EXPECT_EQ(dialog->importButton()->isEnabled(), QLatin1String(c.counter) != "0/0");
        dialog->btnCancel();
        EXPECT_EQ(answer, 1);
    }
    // The bar stays in the pop-up for later runs, once.
    EXPECT_EQ(dialog->delimiterList().count(QStringLiteral("|")), 1);
    // The bar joins the comma, semicolon, tab and "None" entries that the other cases select,
    // which makes five. The last case opens a comma table after the bar was added, so the entry
    // outlives the table that brought it.
    EXPECT_EQ(dialog->delimiterList().size(), 5);
}

TEST_F(TextFileDialogTest, HeaderRowRecordsAndMappingFollowTheUser)
{
    // The bytes c2 b6 are the pilcrow in UTF-8. They sit in the second record's city, so a single
    // step forward brings them into the preview.
    CADelimitedText table(QByteArray("First Name,Last Name,City\nAnn,Lee,Oslo\n"
                                     "Bo,Kim,Ro\xc2\xb6me\nCy,Ng,Bern\n"));
    open(table);
    EXPECT_EQ(dialog->keyForRow(0), "firstname");
    EXPECT_EQ(dialog->keyForRow(1), "lastname");
    EXPECT_EQ(dialog->headerStringForRow(2), "City");

    dialog->nextContact();
    EXPECT_EQ(dialog->info()->text(), "2/3");
    EXPECT_EQ(dialog->dataStringForRow(2), "Ro me") << "a pilcrow previews as a blank";
    // From record 2 the first of these two steps reaches record 3, and the second has nowhere to
    // go: the counter must stop at "3/3" instead of running past the end or wrapping to the start.
    dialog->nextContact();
    dialog->nextContact();
    EXPECT_EQ(dialog->info()->text(), "3/3");
    EXPECT_FALSE(dialog->nextButton()->isEnabled());
    EXPECT_TRUE(dialog->prevButton()->isEnabled());

    // "lastname" moves from field 2 to field 3; field 2 shows "skip".
    const int lastname = int(CATextFileDialogController::keyList().indexOf("lastname"));
    // The first argument is a zero-based table row, that is a field of the file, and the second an
    // index into keyList(). A key belongs to one field at a time, so giving it to row 2 has to
    // take it away from row 1.
    dialog->keyChange(2, lastname);
    EXPECT_EQ(dialog->keyForRow(1), "skip");
    EXPECT_EQ(dialog->keyForRow(2), "lastname");
    auto *combo = qobject_cast<QComboBox *>(
        dialog->tableView()->cellWidget(1, CATextFileDialogController::KeysColumn));
    ASSERT_NE(combo, nullptr);
    // Index 0 is the "skip" entry. The pop-up of the row that lost its key must change too, or the
    // user would see "lastname" chosen twice while the table holds it once.
    EXPECT_EQ(combo->currentIndex(), 0);
    dialog->keyChange(0, 0); // "skip" unmaps
    EXPECT_EQ(dialog->keyForRow(0), "skip");

    // Without the header row the titles become a fourth record.
    dialog->headerCheck(false);
    // The position stays at 3 while the total grows from 3 to 4, since the title line now counts
    // as a record.
    EXPECT_EQ(dialog->info()->text(), "3/4");
    EXPECT_FALSE(headerColumnShown());
    dialog->headerCheck(true);
    EXPECT_TRUE(headerColumnShown());

    dialog->btnOK();
    EXPECT_EQ(answer, 0);
    // Fields count from zero, so 2 is the third column. "lastname" displaced what the City title
    // had mapped there and "firstname" was unmapped, which leaves one entry. Switching the header
    // row off and on in between must not map the titles again over the user's choices.
    EXPECT_EQ(table.registry(), (QMap<QString, int>{{QStringLiteral("lastname"), 2}}));
}

TEST_F(TextFileDialogTest, DelimiterAndEncodingReadTheDataAgain)
{
    // Each line holds one comma and one semicolon, so both delimiters give two fields: "Ann" and
    // "Lee;Jr" with the comma, "Ann,Lee" and "Jr" with the semicolon. The row count cannot tell
    // the two splits apart, so the field text is compared as well.
    CADelimitedText table(QByteArray("Ann,Lee;Jr\nBo,Kim;Sr\n"));
    open(table);
    EXPECT_EQ(dialog->delimiterButton()->currentText(), ",");
    EXPECT_EQ(dialog->tableView()->rowCount(), 2);
    EXPECT_EQ(dialog->dataStringForRow(0), "Ann");
    dialog->changeDelimiter(int(dialog->delimiterList().indexOf(QStringLiteral(";"))));
    EXPECT_EQ(dialog->tableView()->rowCount(), 2);
    EXPECT_EQ(dialog->dataStringForRow(1), "Jr");
    // The empty string is the list's entry for no delimiter; the whole line then becomes a single
    // field, while the two lines remain two records.
    dialog->changeDelimiter(int(dialog->delimiterList().indexOf(QString())));
    EXPECT_EQ(dialog->tableView()->rowCount(), 1);
    EXPECT_EQ(dialog->info()->text(), "1/2") << "the counter follows a new split at once";

    // UTF-8 bytes read as Mac Roman give other characters.
    CADelimitedText utf8(QByteArray("Z\xc3\xbcrich,CH\n"));
    open(utf8);
    EXPECT_EQ(dialog->dataStringForRow(0), QString::fromUtf8("Z\xc3\xbcrich"));
    // The encoding list holds its numbers as strings, so the constant is converted before the
    // search. The assertion that follows keeps a failed search, which gives -1, from being passed
    // on as an index.
    const int macRoman = int(CAEnvironment::getEncodingList().indexOf(
        QString::number(TextEncoding::MacOSRoman)));
    ASSERT_GE(macRoman, 0);
    dialog->changeEncoding(macRoman);
    EXPECT_EQ(utf8.encoding(), TextEncoding::MacOSRoman);
    EXPECT_NE(dialog->dataStringForRow(0), QString::fromUtf8("Z\xc3\xbcrich"));
    dialog->btnCancel();
}

TEST_F(TextFileDialogTest, AutomaticHeaderDisablesTheCheckBoxButShowsIt)
{
    CADelimitedText table(QByteArray("First Name,Last Name\nAnn,Lee\n"));
    // The header is set on the table before opening. The last argument of open() then locks the
    // check box, which must still show the state it can no longer change.
    table.setHasHeader(true);
    open(table, true);
    EXPECT_TRUE(dialog->headerCheckBox()->isChecked());
    EXPECT_FALSE(dialog->headerCheckBox()->isEnabled());

    // What the user sees: the mapping pop-ups and the preview.
    dialog->resize(560, 420);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QImage image = dialog->grab().toImage();
    image.save(QStringLiteral("text-import-dialog.png"));
    // A grab is measured in device pixels and a widget's size in logical ones: at a ratio of 2 the
    // 560 by 420 dialog gives an image of 1120 by 840.
    EXPECT_EQ(image.size(), dialog->size() * image.devicePixelRatio());
    auto *combo = qobject_cast<QComboBox *>(
        dialog->tableView()->cellWidget(0, CATextFileDialogController::KeysColumn));
    ASSERT_NE(combo, nullptr);
    // A child widget counts as visible only while its window is shown, so this check has to come
    // after show().
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentText(), Strings::vm(QStringLiteral("firstname")));
    dialog->btnCancel();
    // The fake presenter never closes a dialog, so it is the dialog's own Cancel that hides it
    // here.
    EXPECT_FALSE(dialog->isVisible());
}

class ContactImportTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        // The container is shared by the whole process, so contacts left by an earlier test are
        // dropped before the window is built.
        CADataSourceContainer::sharedDataSourceContainer().reset();
        CommandsFixture::SetUp();
        ModalPresenter::setCurrent(&presenter);
        ASSERT_TRUE(dir.isValid());
        // Stands in for the file panel. It notes the file types asked for, so an empty panelTypes
        // later proves that no panel was opened, and it returns the chosen paths, or nullopt, as a
        // cancelled panel does, when the test chose none.
        CADataSourceContainer::sharedDataSourceContainer().setOpenPanel(
            [this](QObject *, const CADataSourceContainer::OpenPanelRequest &request)
                -> std::optional<QStringList> {
                panelTypes = request.fileTypes;
                if (chosen.isEmpty()) {
                    return std::nullopt;
                }
                return chosen;
            });
    }
    void TearDown() override
    {
        CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
        // A test that stopped at a failed assertion can leave a run going. It is ended and waited
        // for first, while the presenter, the window and the document it may report to still
        // exist.
        runner.abort();
        waitForIdle(runner);
        ModalPresenter::setCurrent(nullptr);
        CommandsFixture::TearDown();
        CADataSourceContainer::sharedDataSourceContainer().reset();
    }
    QString write(const char *name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed when this function returns, so the bytes are on disk before an import
        // opens the path.
        return file.fileName();
    }
    // Calling a command on this object skips the menu's validation, which choose() goes through.
    // Tests use it to reach a command directly, even one whose menu item is disabled.
    ContactImportCommands *commands() const
    {
        return window->commandSet<ContactImportCommands>();
    }

    FakePresenter presenter;
    QTemporaryDir dir;
    QStringList chosen;
    QStringList panelTypes;
};

TEST_F(ContactImportTest, CsvGoesThroughTheDialogAndTheProgressSheetIntoTheSource)
{
    chosen = {write("people.csv", "First Name,Last Name,City\nAnn,Lee,Oslo\nBo,Kim,Rome\n")};
    choose(QStringLiteral("importContactsFromTextFile:"));
    EXPECT_TRUE(panelTypes.contains(QStringLiteral("csv")));
    ASSERT_EQ(presenter.sheets.size(), 1);
    auto *dialog = qobject_cast<CATextFileDialogController *>(presenter.sheets.first());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->info()->text(), "1/2");
    // The dialog runs its own callback on Import, so the background run starts and its progress
    // sheet arrives as the second sheet, without the test calling a stored callback.
    dialog->importButton()->click();

    CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
    ASSERT_EQ(presenter.sheets.size(), 2);
    // The presenter's list holds plain pointers, which do not notice a deletion. The QPointer
    // turns null when the sheet is destroyed, and that is how its end is observed below.
    QPointer<CALaunchScriptSheet> sheet = qobject_cast<CALaunchScriptSheet *>(presenter.sheets[1]);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->abortButton()->text(), Strings::vm(QStringLiteral("Abort")));
    EXPECT_EQ(sheet->titleLabel()->text(), Strings::vm(QStringLiteral("Importing")) + QChar(0x2026));
    ASSERT_TRUE(waitForIdle(runner));
    // Plain event processing outside a running event loop leaves deferred deletions pending, so
    // they are delivered explicitly; without this the sheet would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet) << "the sheet closes itself at the end";

    const auto persons =
        CADataSourceContainer::sharedDataSourceContainer().TextFileSource(nullptr, false);
    ASSERT_TRUE(persons);
    // Three lines give two persons because the title row is not one of them; they keep the order
    // of the file, so Bo is at index 1.
    ASSERT_EQ(persons->size(), 2);
    EXPECT_EQ(persons->at(1).valueForProperty(kABFirstNameProperty).toString(), "Bo");
    EXPECT_TRUE(presenter.alerts.isEmpty());
}

TEST_F(ContactImportTest, WhileARunIsUnderWayImportsAreRefusedAndAbortEndsIt)
{
    CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
    // Released once the run has set its progress, so after acquire() the values 10 and 4 are
    // certain to be there. The script runs on another thread; on this one it would never return,
    // since it loops until it is told to stop.
    std::binary_semaphore started(0);
    ASSERT_TRUE(runner.launchScript(ContactsTextFileSource, [&](CALaunchScriptController &r) {
        r.setProgressCount(10);
        r.setProgressIndex(4);
        started.release();
        while (!r.shouldStop()) {
            QThread::yieldCurrentThread();
        }
    }));
    auto *sheet = CALaunchScriptSheet::showForRun(runner, window->window());
    QPointer<CALaunchScriptSheet> alive = sheet;
    started.acquire();
    // Lets the sheet take over the progress that was reported from the other thread.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->progressBar()->maximum(), 10);
    EXPECT_EQ(sheet->progressBar()->value(), 4);
    // What the user sees: the bar filled to 40 %, the rest empty.
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    const QImage image = sheet->progressBar()->grab().toImage();
    sheet->grab().save(QStringLiteral("progress-sheet.png"));
    const int y = image.height() / 2;
    // At mid-height one sample lies at 20 % of the width, inside the filled 40 %, and the other at
    // 80 %, beyond it. A bar that was drawn empty or full would give the same colour twice.
    EXPECT_NE(image.pixel(image.width() / 5, y), image.pixel(image.width() * 4 / 5, y));

    EXPECT_FALSE(enabled(QStringLiteral("importContactsFromTextFile:")));
    EXPECT_FALSE(enabled(QStringLiteral("importContactsFromVCardFile:")));
    chosen = {write("people.csv", "Ann,Lee\n")};
    commands()->importContactsFromTextFile(); // reached anyway: refused, no panel, no dialog
    EXPECT_TRUE(panelTypes.isEmpty());
    // The one sheet is the progress sheet from above; a text-file dialog would have made it two.
    EXPECT_EQ(presenter.sheets.size(), 1);

    sheet->abortButton()->click();
    // The button goes dead with the click, before the run has noticed the request, so Abort cannot
    // be pressed twice.
    EXPECT_FALSE(sheet->abortButton()->isEnabled());
    ASSERT_TRUE(waitForIdle(runner));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(enabled(QStringLiteral("importContactsFromTextFile:")));
}

TEST_F(ContactImportTest, UnreadableFilesGiveAnErrorAndCancelGivesNothing)
{
    chosen = {write("empty.csv", "")};
    commands()->importContactsFromTextFile();
    // Alerts pile up through this test, so the counts are running totals: one for the empty file,
    // still one after the two cancelled panels, two after the file without cards.
    ASSERT_EQ(presenter.alerts.size(), 1);
    EXPECT_TRUE(presenter.alerts.first().contains(QLatin1String("empty.csv")));
    EXPECT_TRUE(presenter.sheets.isEmpty());

    chosen = {};
    commands()->importContactsFromVCardFile();
    commands()->importContactsFromTextFile();
    EXPECT_EQ(presenter.alerts.size(), 1);

    chosen = {write("none.vcf", "no cards here\n")};
    commands()->importContactsFromVCardFile();
    EXPECT_EQ(presenter.alerts.size(), 2);

    chosen = {write("two.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\nFN:Ann Lee\nEND:VCARD\n"
                               "BEGIN:VCARD\nVERSION:3.0\nN:Kim;Bo;;;\nFN:Bo Kim\nEND:VCARD\n")};
    commands()->importContactsFromVCardFile();
    EXPECT_EQ(panelTypes, QStringList{QStringLiteral("vcf")});
    // Cards need neither a mapping dialog nor a background run: the persons can be read as soon as
    // the command returns, with no wait in between.
    const auto persons =
        CADataSourceContainer::sharedDataSourceContainer().VCFSource(nullptr, false);
    ASSERT_TRUE(persons);
    EXPECT_EQ(persons->size(), 2);
}

// The exports of the common address books and spreadsheets, imported as a user imports them
// (File > Import Contacts, the dialog's Import as it opens), give the labels the command line
// gives; a file the command line refuses imports nothing here either.
TEST_F(ContactImportTest, TheWindowImportsEachExportAsTheCommandLineReadsIt)
{
    CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    for (const lwtest::ContactExport &e : lwtest::contactExports()) {
        SCOPED_TRACE(e.file);
        if (e.error) {
            continue; // the refusal is the next test's
        }
        const QString path =
            lwtest::dataPath(QStringLiteral("contacts/exports/") + QLatin1String(e.file));
        chosen = {path};
        // Every pass expects one sheet and takes the first, so the dialogs of earlier files have
        // to leave the list.
        presenter.sheets.clear();
        presenter.dones.clear();
        std::optional<QList<Person>> persons;
        if (e.table) {
            commands()->importContactsFromTextFile();
            ASSERT_EQ(presenter.sheets.size(), 1);
            auto *dialog = qobject_cast<CATextFileDialogController *>(presenter.sheets.first());
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->notice().isEmpty()) << dialog->notice().toStdString();
            dialog->importButton()->click();
            ASSERT_TRUE(waitForIdle(runner));
            // The container is not reset between files. If an import added to the earlier contacts
            // instead of replacing them, the labels compared below would include those of the file
            // before.
            persons = container.TextFileSource(nullptr, false);
        } else {
            commands()->importContactsFromVCardFile();
            persons = container.VCFSource(nullptr, false);
        }
        ASSERT_TRUE(persons);
        QStringList labels;
        for (const Person &person : *persons) {
            labels.append(lwtest::labelOf(person));
        }
        // Joined into one text, a mismatch prints as readable labels. The next check compares the
        // lists themselves with what the reader makes of the same file without the window.
        EXPECT_EQ(labels.join(QStringLiteral("\n--\n")).toStdString(),
                  e.labels.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_EQ(labels, lwtest::labelsOfFile(path));
        // The rows and cards the command line names as skipped are said here too.
        if (!e.skipped.isEmpty()) {
            ASSERT_FALSE(presenter.alerts.isEmpty());
            const QString said = presenter.alerts.last();
            // A table's message gives the number of skipped rows, so two of them must read "2 of
            // the", while a card file's message has to contain the reason for each skipped card.
            if (e.table) {
                EXPECT_TRUE(said.contains(QStringLiteral("%1 of the").arg(e.skipped.size())))
                    << said.toStdString();
            } else {
                for (const QString &reason : e.skipped) {
                    EXPECT_TRUE(said.contains(reason)) << said.toStdString();
                }
            }
            // Expected messages are removed once checked, so what is left after the loop comes
            // from a file that had nothing to skip and should have raised no alert.
            presenter.alerts.clear();
        }
    }
    EXPECT_TRUE(presenter.alerts.isEmpty()) << presenter.alerts.join(QLatin1Char('\n')).toStdString();
}

// A header in words no rule knows: the dialog says so; Import with every column on "skip" is
// refused with a sentence and the dialog stays; the first row is the header, never a person;
// Cancel keeps the contacts imported before.
TEST_F(ContactImportTest, AnImportWithoutNamesOrAddressesIsSentBackWithASentence)
{
    CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    // A normal import comes first, so that there are contacts which the refused and cancelled
    // import could wrongly replace.
    chosen = {write("people.csv", "First Name,Last Name,City\nAnn,Lee,Oslo\nBo,Kim,Rome\n")};
    commands()->importContactsFromTextFile();
    ASSERT_EQ(presenter.sheets.size(), 1);
    qobject_cast<CATextFileDialogController *>(presenter.sheets.first())->importButton()->click();
    ASSERT_TRUE(waitForIdle(runner));
    ASSERT_EQ(container.TextFileSource(nullptr, false)->size(), 2);

    presenter.sheets.clear();
    presenter.dones.clear();
    chosen = {lwtest::dataPath(QStringLiteral("contacts/exports/german.csv"))};
    commands()->importContactsFromTextFile();
    ASSERT_EQ(presenter.sheets.size(), 1);
    auto *dialog = qobject_cast<CATextFileDialogController *>(presenter.sheets.first());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->notice(), TextFileContactImport::unknownHeaderNotice());
    EXPECT_TRUE(dialog->headerCheckBox()->isChecked()) << "the title row is the header";
    EXPECT_EQ(dialog->info()->text(), "1/2");
    EXPECT_EQ(dialog->headerStringForRow(0), "Vorname");
    EXPECT_EQ(dialog->dataStringForRow(0), "Lise");

    dialog->importButton()->click();
    EXPECT_EQ(dialog->notice(), TextFileContactImport::noLabelNotice());
    EXPECT_EQ(presenter.sheets.size(), 1) << "no run starts";
    EXPECT_FALSE(runner.isProgressLaunching());

    // Mapping a column takes the refusal back; Cancel (as Escape) ends the dialog.
    dialog->keyChange(1, int(CATextFileDialogController::keyList().indexOf("lastname")));
    EXPECT_TRUE(dialog->notice().isEmpty());
    ASSERT_EQ(presenter.dones.size(), 1);
    // Escape reaches only the dialog. The fake presenter does not link a dialog's end to the
    // stored callback, so the next line reports the rejection as a real presenter would.
    QTest::keyClick(dialog, Qt::Key_Escape);
    presenter.dones.first()(QDialog::Rejected);
    const auto kept = container.TextFileSource(nullptr, false);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2) << "the earlier import is kept";
    EXPECT_EQ(kept->at(0).stringValue(kABLastNameProperty), "Lee");
}

// A column that looks like part of an address but that no rule reads is said in the dialog
// until the user maps it.
TEST_F(ContactImportTest, TheDialogNamesAnAddressColumnLeftUnread)
{
    chosen = {write("people.csv", "First Name,Last Name,Street,Suburb,City\n"
                                  "Ada,Lovelace,12 St James's Square,St James's,London\n")};
    commands()->importContactsFromTextFile();
    ASSERT_EQ(presenter.sheets.size(), 1);
    auto *dialog = qobject_cast<CATextFileDialogController *>(presenter.sheets.first());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->notice(),
              TextFileContactImport::unreadColumnsNotice({QStringLiteral("Suburb")}));
    EXPECT_TRUE(dialog->notice().contains(QLatin1String("\"Suburb\""))) << dialog->notice().toStdString();
    // Row 3 is the Suburb column, counted from zero. Mapping it settles the notice at once, before
    // Import is pressed.
    dialog->keyChange(3, int(CATextFileDialogController::keyList().indexOf("workstreet2")));
    EXPECT_TRUE(dialog->notice().isEmpty());
    dialog->importButton()->click();
    CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
    ASSERT_TRUE(waitForIdle(runner));
    const auto persons =
        CADataSourceContainer::sharedDataSourceContainer().TextFileSource(nullptr, false);
    ASSERT_TRUE(persons);
    ASSERT_EQ(persons->size(), 1);
    // The suburb, mapped as the second street line, follows the street after a line break within
    // the same part of the label.
    EXPECT_EQ(lwtest::labelOf(persons->first()),
              "Ada Lovelace||12 St James's Square\nSt James's|London|||");
}

TEST_F(ContactImportTest, PastedAddressBecomesTheRecipientOnlyWhenConfirmed)
{
    const QString text = QStringLiteral("Mr. John Smith\nAcme Widgets\n1200 Main Street\n"
                                        "Springfield, IL 62701\nUSA");
    // The recogniser's own result serves as the expected value, so the test checks that the form
    // and the person carry it over unchanged, not how well the text was recognised.
    const AddressRecord record = AddressRecognizer::parseServiceText(text);
    QApplication::clipboard()->setText(text);

    // Cancel: the document keeps having no recipient.
    choose(QStringLiteral("pasteAddress:"));
    ASSERT_EQ(presenter.sheets.size(), 1);
    // The command set keeps one dialog and fills it again for each paste, which is why this
    // pointer still serves for the later rounds.
    CAServiceDialogController *dialog = commands()->serviceDialog();
    ASSERT_EQ(presenter.sheets.first(), dialog);
    for (const QString &key : AddressRecognizer::recordKeys()) {
        ASSERT_NE(dialog->editField(key), nullptr);
        EXPECT_EQ(dialog->editField(key)->text(), record.value(key)) << key.toStdString();
    }
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->grab().save(QStringLiteral("address-form.png"));
    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(document->currentPerson(true), nullptr);

    // OK on the untouched form: exactly the recognised fields, department empty, not missing.
    choose(QStringLiteral("pasteAddress:"));
    dialog->okButton()->click();
    const Person *person = document->currentPerson(true);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->valueForProperty(kABLastNameProperty).toString(), record.value("Last Name"));
    EXPECT_FALSE(record.value("Last Name").isEmpty());
    const QVariant department = person->valueForProperty(kABDepartmentProperty);
    // A property that was never set gives an invalid variant, and its toString() is empty too, so
    // validity has to be checked separately from the text.
    EXPECT_TRUE(department.isValid());
    EXPECT_EQ(department.toString(), QString());
    const MultiValue addresses = person->valueForProperty(kABAddressProperty).value<MultiValue>();
    ASSERT_EQ(addresses.count(), 1);
    EXPECT_EQ(addresses.labelAtIndex(0), kABAddressWorkLabel);
    const QVariantMap address = addresses.valueAtIndex(0).toMap();
    EXPECT_EQ(address.value(kABAddressStreetKey).toString(), record.value("Street"));
    EXPECT_EQ(address.value(kABAddressCityKey).toString(), record.value("City"));
    EXPECT_EQ(address.value(kABAddressStateKey).toString(), record.value("State"));
    EXPECT_EQ(address.value(kABAddressZIPKey).toString(), record.value("Zip"));
    EXPECT_EQ(address.value(kABAddressCountryKey).toString(), record.value("Country"));
    // The five keys compared above are the whole address; a further entry would show up here.
    EXPECT_EQ(address.size(), 5);
    // The page had no address block: a recipient block shows the address in its country's form.
    ASSERT_EQ(list().size(), 1u);
    const auto *block = dynamic_cast<const CFTAAddressPanel *>(list().front());
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->GetToFrom());
    const CAddressFormat *part = block->getFormat()->getFormatWithKey(textCategoryAddress);
    ASSERT_TRUE(part && part->name());
    EXPECT_EQ(part->name()->getData(), QStringLiteral("us"));
    // Only the start is compared, because the block's city line may carry more than the city.
    EXPECT_TRUE(block->getText(textCategoryCity)->getString().getData().startsWith(
        record.value("City")));

    // An edit in the form lands in the person; text with no address is refused.
    choose(QStringLiteral("pasteAddress:"));
    dialog->editField(QStringLiteral("City"))->setText(QStringLiteral("Shelbyville"));
    dialog->okButton()->click();
    // The person is fetched again, since the second OK may have put another one in place of the
    // pointer taken earlier.
    EXPECT_EQ(document->currentPerson(true)
                  ->valueForProperty(kABAddressProperty)
                  .value<MultiValue>()
                  .valueAtIndex(0)
                  .toMap()
                  .value(kABAddressCityKey)
                  .toString(),
              "Shelbyville");
    QApplication::clipboard()->setText(QStringLiteral("   \n  "));
    // The sheets of the earlier rounds are still in the list, so the refusal shows as a count that
    // does not grow.
    const qsizetype before = presenter.sheets.size();
    commands()->pasteAddress();
    EXPECT_EQ(presenter.sheets.size(), before);
}

} // namespace
