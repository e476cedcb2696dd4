// The preferences window, its Intelligent Mail sheet, the about panel, the help, welcome and
// postal guidelines windows, and the application actions that open them.
#include "InfoWindows.h"
#include "ActionRouter.h"
#include "ActionTarget.h"
#include "AddressBook.h"
#include "ApplicationDelegate.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAGuidelinesController.h"
#include "CAOneCodeSettingsSheet.h"
#include "CAPreferencesController.h"
#include "CAPreferencesWindow.h"
#include "CCAboutController.h"
#include "CCHelpButton.h"
#include "CCWellcomeWindowController.h"
#include "InfoPages.h"
#include "MeasurementUnits.h"
#include "ModalPresenter.h"
#include "UserDefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include "CCCatalogPictureView.h"
#include "CCiPhoto.h"
#include "PictureSources.h"
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace lw;

namespace {

// Presenter that records requests instead of showing them and keeps the completion callback. A
// test plays the user by calling pendingAlert or pendingSheet with an answer. One callback of each
// kind is held, so a second request replaces the first.
struct FakePresenterInfoWindows : ModalPresenter {
    void presentAlert(QWidget *window, const AlertRequest &request, AlertDone done) override
    {
        // Recorded before the branch, so alerts that are really shown are counted too. In that
        // case the callback moves on to the real presenter and pendingAlert stays as it was.
        alerts << request;
        if (realAlerts) {
            ModalPresenter::windows().presentAlert(window, request, std::move(done));
            return;
        }
        pendingAlert = std::move(done);
    }
    bool realAlerts = false; // alerts shown as the program shows them
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        // The dialog is neither shown nor owned here; a test that needs it on screen shows it
        // itself.
        sheets << dialog;
        pendingSheet = std::move(done);
    }
    QList<AlertRequest> alerts;
    QList<QDialog *> sheets;
    AlertDone pendingAlert;
    SheetDone pendingSheet;
};

// Fixture that makes the recording presenter current and clears the stored settings the tests
// read, so each test starts from the program's defaults whatever ran before.
class InfoWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ModalPresenter::setCurrent(&presenter);
        for (const char *key : {"FTCommaDelimitedAddress", "FTMeasurementUnits",
                                "CVOneCodeMailerIdentifier", "CVOneCodeSerialNumber",
                                "CVOneCodeBarcodeIdentifier", "FTNeedShowWellcomeWindow"}) {
            UserDefaults::shared().remove(QString::fromLatin1(key));
        }
    }
    // The presenter is a member and dies with the fixture, so it must not stay current.
    void TearDown() override { ModalPresenter::setCurrent(nullptr); }

    FakePresenterInfoWindows presenter;
};

// Finds a child widget by object name and type. A miss is recorded as a failure but does not end
// the test: ASSERT cannot be used in a function that returns a value, so null goes back to the
// caller.
template <class T> T *child(QWidget &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

} // namespace

TEST_F(InfoWindowsTest, PreferencePanesSwitchFromTheToolbarAndControlsWriteAtOnce)
{
    CAPreferencesController controller;
    CAPreferencesWindow window(controller);
    window.show();
    // Without any choice the first pane is shown, and the window title follows the pane.
    EXPECT_EQ(window.windowTitle(), "General");
    const QList<QAction *> panes = window.toolBar()->actions();
    ASSERT_EQ(panes.size(), 3); // no importing pane on this system
    panes[2]->trigger();
    EXPECT_EQ(window.currentPane(), 2);
    EXPECT_EQ(window.windowTitle(), "Printing");
    // Three panes, so index 4 becomes 4 - 3 = 1, the address pane.
    window.openPanelTabWithIndex(4); // modulo the three panes
    EXPECT_EQ(window.currentPane(), 1);
    EXPECT_EQ(window.windowTitle(), "Address Panel");

    QCheckBox *commas = child<QCheckBox>(window, QStringLiteral("Hide Separating Commas"));
    ASSERT_TRUE(commas);
    EXPECT_FALSE(commas->isChecked());
    // Clicks near the left edge, where the box itself is drawn. A check box ignores clicks beyond
    // its label, so the middle of a wide one could miss.
    QTest::mouseClick(commas, Qt::LeftButton, {}, QPoint(8, commas->height() / 2));
    EXPECT_TRUE(commas->isChecked());
    // The box is worded the opposite way to the setting: checked means commas are hidden, which is
    // stored as false.
    EXPECT_FALSE(UserDefaults::shared().object(QStringLiteral("FTCommaDelimitedAddress")).toBool());

    auto *units = child<QComboBox>(window, QStringLiteral("measurementUnits"));
    ASSERT_TRUE(units);
    QStringList labels;
    for (int i = 0; i < units->count(); ++i) {
        labels << units->itemText(i);
    }
    EXPECT_EQ(labels, QStringList({"Millimeters", "Centimeters", "Inches", "Points"}));
    // The row is looked up by the unit stored as item data, not by its label or position.
    const int mm = units->findData(int(cardUnitsMillimeters));
    units->setCurrentIndex(mm);
    // Changing the index from code does not emit activated, the signal for a choice by the user,
    // so it is sent by hand.
    emit units->activated(mm);
    EXPECT_EQ(CCEnvironment::measurementUnits(), cardUnitsMillimeters);

    auto *country = child<QComboBox>(window, QStringLiteral("defaultCountry"));
    ASSERT_TRUE(country);
    const int germany = country->findText(QStringLiteral("Germany"));
    ASSERT_GE(germany, 0);
    // The current row is left alone here; the row to store comes from the signal's argument.
    emit country->activated(germany);
    EXPECT_EQ(CAEnvironment::defaultCountry(), "de");
}

// The General pane shows the vCard folder the Contacts source reads; Choose… asks in a
// folder dialog, and the chosen folder is stored and read at once. Cancel changes nothing.
TEST_F(InfoWindowsTest, ContactsFolderIsChosenInTheFolderDialogAndReadAtOnce)
{
    const QString chosen = QDir::homePath() + QStringLiteral("/Cards");
    QDir().mkpath(chosen);
    QFile card(chosen + QStringLiteral("/smith.vcf"));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nEND:VCARD\r\n");
    // Closing flushes the card to disk before the address book reads the folder.
    card.close();

    CAPreferencesController controller;
    CAPreferencesWindow window(controller);
    window.show();
    auto *field = child<QLineEdit>(window, QStringLiteral("contactsFolder"));
    auto *choose = child<QPushButton>(window, QStringLiteral("chooseContactsFolder"));
    ASSERT_TRUE(field && choose);
    EXPECT_EQ(field->text(), AddressBook::defaultFolder());
    EXPECT_TRUE(field->isReadOnly());

    // One round through the folder dialog: click, check where it starts, select the folder, answer
    // with the given result. takeFirst() empties the list again, so the count of 1 holds in each
    // round. A failed ASSERT leaves the lambda, not the whole test.
    const auto pickIn = [&](int result) {
        QTest::mouseClick(choose, Qt::LeftButton);
        ASSERT_EQ(presenter.sheets.size(), 1);
        auto *dialog = qobject_cast<QFileDialog *>(presenter.sheets.takeFirst());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        // The dialog should start in the folder shown in the field, or in the home folder when
        // that one does not exist, as can be the case for the default folder.
        const QString start = QFileInfo(field->text()).isDir() ? field->text() : QDir::homePath();
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(start).absolutePath());
        dialog->selectFile(chosen);
        presenter.pendingSheet(result);
    };
    // The folder is selected in this round too, so it is the rejected result that keeps it from
    // being stored.
    pickIn(QDialog::Rejected);
    EXPECT_EQ(field->text(), AddressBook::defaultFolder());
    EXPECT_FALSE(UserDefaults::shared().contains(AddressBook::kFolderKey));

    pickIn(QDialog::Accepted);
    EXPECT_EQ(field->text(), chosen);
    pickIn(QDialog::Accepted); // again: the dialog starts in the folder chosen
    EXPECT_EQ(UserDefaults::shared().string(AddressBook::kFolderKey), chosen);
    EXPECT_EQ(AddressBook::shared().folder(), chosen);
    // Loading may still be running after the folder is set, so people() is read only after the
    // wait.
    AddressBook::shared().waitForLoaded();
    ASSERT_EQ(AddressBook::shared().people().size(), 1);
    EXPECT_EQ(AddressBook::shared().people().first().stringValue(kABLastNameProperty), "Smith");

    // The address book is shared by the whole process. Removing the setting does not cover the
    // folder it is reading now, so both are put back, and the wait keeps the load from running on
    // into the next test.
    UserDefaults::shared().remove(AddressBook::kFolderKey);
    AddressBook::shared().setFolder(AddressBook::defaultFolder());
    AddressBook::shared().waitForLoaded();
}

// The General pane says where each photo library is; Choose… asks in a file dialog: a place
// that is no library (a folder without one, a helper that is no program) is said and not
// kept, a library is kept and shown, and an open pictures pane lists it at once.
TEST_F(InfoWindowsTest, PhotoLibrariesAreChosenInTheGeneralPane)
{
    const QString library = QStringLiteral(LW_TEST_DATA_DIR "/../clipart/fixtures/iphoto-library");
    const QString notes = QDir::homePath() + QStringLiteral("/notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // These two keys are not among those SetUp() clears.
    for (const char *key : {"iPhotoLibraryPath", "PhotosLibraryHelperPath"}) {
        UserDefaults::shared().remove(QString::fromLatin1(key));
    }
    // Created before a library is chosen, so the last check shows that an open pane is updated and
    // need not be made again.
    CCCatalogPictureView pane;
    ASSERT_FALSE(pane.isSourceShown(PictureSources::kiPhoto));
    CAPreferencesController controller;
    CAPreferencesWindow window(controller);
    window.show();
    // One row for each choice: the button's source, the settings key (also the field's object
    // name), the path picked, the kind of dialog expected and whether the choice is kept. The
    // refused iPhoto folder comes before the good one, so that its key is still absent when
    // checked.
    const struct {
        const char *source, *key;
        QString pick;
        QFileDialog::FileMode mode;
        bool kept;
    } picks[] = {
        {"photos", "PhotosLibraryHelperPath", notes, QFileDialog::ExistingFile, false},
        {"iPhoto", "iPhotoLibraryPath", QDir::homePath(), QFileDialog::Directory, false},
        {"iPhoto", "iPhotoLibraryPath", library, QFileDialog::Directory, true},
    };
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.pick.toStdString());
        auto *field = child<QLineEdit>(window, QString::fromLatin1(pick.key));
        auto *choose = child<QPushButton>(window, QStringLiteral("choose-") + pick.source);
        ASSERT_TRUE(field && choose);
        EXPECT_TRUE(field->isReadOnly());
        // Alerts add up over the rows, so each row compares with the count before it: the two
        // refusals go from 0 to 1 and from 1 to 2, and the library leaves it at 2.
        const int alerts = int(presenter.alerts.size());
        QTest::mouseClick(choose, Qt::LeftButton);
        ASSERT_EQ(presenter.sheets.size(), 1);
        auto *dialog = qobject_cast<QFileDialog *>(presenter.sheets.takeFirst());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), pick.mode);
        dialog->selectFile(pick.pick);
        presenter.pendingSheet(QDialog::Accepted);
        // Lets queued events run before the alerts are counted.
        QApplication::processEvents();
        EXPECT_EQ(presenter.alerts.size(), alerts + (pick.kept ? 0 : 1));
        if (!pick.kept) {
            // Answers the alert with a default response, so the refusal is finished before the
            // setting and the field are read.
            presenter.pendingAlert({});
        }
        EXPECT_EQ(UserDefaults::shared().contains(QString::fromLatin1(pick.key)), pick.kept);
        EXPECT_EQ(field->text().isEmpty(), !pick.kept);
    }
    // Cleaned on both sides because the fixture path contains "..", which may or may not survive
    // the dialog.
    EXPECT_EQ(QDir::cleanPath(child<QLineEdit>(window, QStringLiteral("iPhotoLibraryPath"))->text()),
              QDir::cleanPath(library));
    EXPECT_TRUE(pane.isSourceShown(PictureSources::kiPhoto)) << "the open pane lists it";
    // Removes the stored path and the shared library object, so that later tests do not find this
    // library.
    UserDefaults::shared().remove(QStringLiteral("iPhotoLibraryPath"));
    CCiPhoto::deleteSharedInstance();
}

// A user types the folder into the folder dialog's name field and presses Return: the
// dialog's own checks run (it is shown, not faked), and a full path, one relative to the
// folder shown, one from "~" and one with a final "/" are all taken, for the contacts folder
// and for the iPhoto library alike.
TEST_F(InfoWindowsTest, FolderTypedIntoTheFolderDialogIsTaken)
{
    const QString home = QDir::homePath();
    const QString cards = home + QStringLiteral("/My Cards");
    QDir().mkpath(cards);
    QDir().mkpath(home + QStringLiteral("/Old Cards"));
    const QString library = QDir::cleanPath(
        QStringLiteral(LW_TEST_DATA_DIR "/../clipart/fixtures/iphoto-library"));
    UserDefaults::shared().remove(QStringLiteral("iPhotoLibraryPath"));
    CAPreferencesController controller;
    CAPreferencesWindow window(controller);
    window.show();
    // Each row gives the button, the field it fills, the text typed and the folder expected. The
    // folder name has a space in it, so the typed text must be taken as one path.
    const struct {
        const char *button, *field;
        QString typed, kept;
    } cases[] = {
        {"chooseContactsFolder", "contactsFolder", cards, cards},
        {"chooseContactsFolder", "contactsFolder", QStringLiteral("My Cards"), cards},
        {"chooseContactsFolder", "contactsFolder", QStringLiteral("~/My Cards/"), cards},
        {"choose-iPhoto", "iPhotoLibraryPath", library, library},
        {"choose-iPhoto", "iPhotoLibraryPath", library + QLatin1Char('/'), library},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto *choose = child<QPushButton>(window, QString::fromLatin1(c.button));
        auto *field = child<QLineEdit>(window, QString::fromLatin1(c.field));
        ASSERT_TRUE(choose && field);
        // Each case starts elsewhere, so that a typed folder not taken shows.
        field->setText(home + QStringLiteral("/Old Cards"));
        QTest::mouseClick(choose, Qt::LeftButton);
        ASSERT_EQ(presenter.sheets.size(), 1);
        // A guarded pointer, because the dialog may be deleted once it closes; it then reads as
        // null instead of dangling.
        QPointer<QFileDialog> dialog = qobject_cast<QFileDialog *>(presenter.sheets.takeFirst());
        ASSERT_TRUE(dialog);
        // Shown as the window would show it, without a modal loop; its answer goes back.
        const auto done = presenter.pendingSheet;
        // Passes the dialog's real result to the waiting callback. The callback is captured by
        // copy, and the dialog is the context object, so the connection ends with it.
        QObject::connect(dialog, &QDialog::finished, dialog, [done](int result) { done(result); });
        // Set before show(), since a change of modality has no effect on a window already visible.
        dialog->setWindowModality(Qt::NonModal);
        // Relative names are resolved against the folder shown, so "My Cards" becomes "My Cards"
        // inside the home folder.
        dialog->setDirectory(home);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // This is the name field inside Qt's own file dialog; a native platform dialog would have
        // no such child.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        // Selects whatever the field already holds, so that the typed path replaces it instead of
        // being added to it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, c.typed);
        QTest::keyClick(name, Qt::Key_Return);
        QApplication::processEvents();
        // Deleted and hidden both count as closed.
        EXPECT_TRUE(!dialog || !dialog->isVisible()) << "the dialog took the folder";
        EXPECT_TRUE(presenter.alerts.isEmpty());
        // Cleaning drops a final slash, so either spelling of the stored folder matches.
        EXPECT_EQ(QDir::cleanPath(field->text()), c.kept);
        // After a failure the dialog would still be open in the next case, so it is dismissed
        // here.
        if (dialog && dialog->isVisible()) {
            dialog->reject();
        }
    }
    EXPECT_EQ(QDir::cleanPath(UserDefaults::shared().string(QStringLiteral("iPhotoLibraryPath"))),
              library);
    UserDefaults::shared().remove(QStringLiteral("iPhotoLibraryPath"));
    UserDefaults::shared().remove(AddressBook::kFolderKey);
    // The contacts rows also changed the folder of the shared address book, which outlives this
    // test.
    AddressBook::shared().setFolder(AddressBook::defaultFolder());
    AddressBook::shared().waitForLoaded();
    CCiPhoto::deleteSharedInstance();
}

TEST_F(InfoWindowsTest, IntelligentMailSheetRefusesBadValuesAndStoresGoodOnes)
{
    CAPreferencesController controller;
    CAPreferencesWindow window(controller);
    window.changeOneCodeBarcodeSettings();
    ASSERT_EQ(presenter.sheets.size(), 1);
    CAOneCodeSettingsSheet *sheet = window.oneCodeSheet();
    EXPECT_EQ(presenter.sheets[0], sheet);

    sheet->serviceTypeField()->clear();
    // Typed key by key, because setText() bypasses a field's input checks. The letters are
    // dropped, so "7a0x4" leaves "704".
    QTest::keyClicks(sheet->serviceTypeField(), QStringLiteral("7a0x4"));
    EXPECT_EQ(sheet->serviceTypeField()->text(), "704");
    sheet->barcodeIdentifierField()->setText(QStringLiteral("05"));
    // "05" is refused for its second digit, which must be 0 to 4; "14" further down passes.
    sheet->ok();
    ASSERT_EQ(presenter.alerts.size(), 1);
    EXPECT_EQ(presenter.alerts[0].style, AlertRequest::Style::Critical);
    // Matches a whole line of the list, tab and line break included. The next check makes sure
    // that a field without a fault is not listed.
    EXPECT_TRUE(presenter.alerts[0].informativeText.contains("\t- Barcode ID\n"));
    EXPECT_FALSE(presenter.alerts[0].informativeText.contains("Mailer ID"));
    EXPECT_EQ(presenter.alerts[0].buttons.value(1), "Use Previous");
    // Answers with button 0; button 1 is "Use Previous", as checked above.
    presenter.pendingAlert({0, false}); // Try Again: the sheet stays
    EXPECT_EQ(sheet->result(), 0);

    sheet->barcodeIdentifierField()->setText(QStringLiteral("14"));
    sheet->mailerIdentifierField()->setText(QStringLiteral("12345"));
    sheet->serialNumberField()->setText(QStringLiteral("42"));
    sheet->ok();
    // Still the one alert from the first attempt: good values raise no new one.
    EXPECT_EQ(presenter.alerts.size(), 1);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // ok() sets the sheet's result, but the presenter is a recording one, so the window learns of
    // it through this call. The values are stored padded with zeros: "12345" to six digits, "42"
    // to nine.
    presenter.pendingSheet(QDialog::Accepted);
    EXPECT_EQ(CAEnvironment::oneCodeMailerIdentifier(), "012345");
    EXPECT_EQ(CAEnvironment::oneCodeSerialNumber(), "000000042");
    // The labels in the preferences window must show the stored, padded values and not the text as
    // typed.
    EXPECT_EQ(child<QLabel>(window, QStringLiteral("Mailer ID"))->text(), "012345");
    EXPECT_EQ(child<QLabel>(window, QStringLiteral("Current Serial No."))->text(), "000000042");
    EXPECT_EQ(child<QLabel>(window, QStringLiteral("Service Type"))->text(), "704");

    // Cancelled: nothing stored, the shown values come back.
    window.changeOneCodeBarcodeSettings();
    sheet->mailerIdentifierField()->setText(QStringLiteral("999999"));
    // The window uses the same sheet object again, so the rejected "999999" would still be in the
    // field if the stored value were not put back.
    presenter.pendingSheet(QDialog::Rejected);
    EXPECT_EQ(CAEnvironment::oneCodeMailerIdentifier(), "012345");
    EXPECT_EQ(sheet->mailerIdentifierField()->text(), "012345");
}

// The refusal as the program shows it: Escape and its close button take "Use Previous" (the
// sheet ends, nothing stored); Return takes "Try Again…" (the sheet stays for the fix).
TEST_F(InfoWindowsTest, IntelligentMailRefusalKeysKeepThePreviousValues)
{
    // The alert has to be a real message box here, since its handling of keys is what is tested.
    // The sheet is still only recorded and is shown by hand below.
    presenter.realAlerts = true;
    CAPreferencesController controller;
    CAPreferencesWindow window(controller);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString before = CAEnvironment::oneCodeMailerIdentifier();
    const struct {
        const char *what;
        int key; // 0: the window's close button
        bool sheetEnds;
    } cases[] = {
        {"Return", Qt::Key_Return, false},
        {"Escape", Qt::Key_Escape, true},
        {"close button", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Sheets from earlier cases are dropped, so the count of 1 below belongs to this one.
        presenter.sheets.clear();
        window.changeOneCodeBarcodeSettings();
        ASSERT_EQ(presenter.sheets.size(), 1);
        CAOneCodeSettingsSheet *sheet = window.oneCodeSheet();
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // The sheet is reused, so the result of the case before is cleared first.
        sheet->setResult(0);
        sheet->barcodeIdentifierField()->setText(QStringLiteral("05")); // second digit 0 to 4
        sheet->ok();
        // ok() returns while the box is still open, so the box can be found as a child of the
        // sheet and given a key.
        QPointer<QMessageBox> box = sheet->findChild<QMessageBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        if (c.key) {
            QTest::keyClick(box, Qt::Key(c.key));
        } else {
            box->close();
        }
        QApplication::processEvents();
        EXPECT_TRUE(!box || !box->isVisible());
        // QDialog::Rejected is itself 0, so this shows that nothing was accepted; the visibility
        // check after it tells an ended sheet from one that stays.
        EXPECT_EQ(sheet->result(), c.sheetEnds ? int(QDialog::Rejected) : 0);
        EXPECT_EQ(sheet->isVisible(), !c.sheetEnds);
        EXPECT_EQ(CAEnvironment::oneCodeMailerIdentifier(), before);
        // Deleted at once, so that findChild() in the next case cannot return this old box.
        // Deleting null does nothing.
        delete box.data();
        // After "Try Again…" the sheet is still open and is ended by hand, so each case starts
        // with it closed.
        if (!c.sheetEnds) {
            sheet->reject();
        }
        // Gives the window its answer, then clears the callback so that it cannot be called a
        // second time.
        if (presenter.pendingSheet) {
            presenter.pendingSheet(sheet->result());
            presenter.pendingSheet = {};
        }
    }
}

TEST_F(InfoWindowsTest, AboutCreditsScrollOnePointPerTickAndWrap)
{
    // The panel deletes itself when it closes; the guarded pointer lets the end of the test see
    // that.
    QPointer<CCAboutController> about = new CCAboutController;
    about->showPanel();
    EXPECT_TRUE(about->isScrolling());
    EXPECT_TRUE(about->versionText().startsWith("Version "));
    EXPECT_FALSE(about->copyrightText().isEmpty());
    const QString credits = about->textView()->toPlainText();
    for (const char *name : {"Qt 6", "Poppler", "libqrencode", "Open Clip Art Library"}) {
        EXPECT_TRUE(credits.contains(QString::fromLatin1(name))) << name;
    }
    // Stops the automatic scrolling, so that the ticks below come from the test alone and the
    // positions are exact.
    about->stopScrollingAnimation();
    const int limit = about->textView()->verticalScrollBar()->maximum();
    // The text must be longer than the view, or there would be no range to scroll through.
    ASSERT_GT(limit, 10);
    about->scrollOneUnit();
    EXPECT_EQ(about->scrollAmount(), 0); // the first tick does not move
    about->scrollOneUnit();
    EXPECT_EQ(about->scrollAmount(), 1);
    about->setScrollAmount(limit);
    about->scrollOneUnit();
    EXPECT_EQ(about->scrollAmount(), 0); // back to the top after the end
    // The count restarts with the wrap: the tick that goes back to the top is number 1, the one
    // that does not move.
    EXPECT_EQ(about->tickCount(), 1);

    // A right click closes the panel like a left one.
    QTest::mouseClick(about, Qt::RightButton, {}, QPoint(5, 5));
    // A deferred deletion waits for the event loop, which does not run here, so it is carried out
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST_F(InfoWindowsTest, HelpPagesOpenByNameAndEveryLinkLeadsToAPage)
{
    GoToMyHelpAnchor(QStringLiteral("dynamic_date_time.html"));
    QTextBrowser *browser = CCHelpWindow::shared().browser();
    EXPECT_TRUE(CCHelpWindow::shared().isVisible());
    EXPECT_TRUE(browser->toPlainText().contains("Smart Fields"));
    // A path that climbs out of the help folder, a page that does not exist and an absolute path:
    // each returns false and shows a "not found" text in place of the page before.
    for (const QString &bad : {QStringLiteral("../PostalGuidelines.html"),
                               QStringLiteral("missing.html"), QStringLiteral("/etc/passwd")}) {
        EXPECT_FALSE(CCHelpWindow::shared().showPage(bad));
        EXPECT_TRUE(browser->toPlainText().contains("not found")) << bad.toStdString();
    }
    // Pages other windows name, and every link between the pages.
    for (const char *page : {"index.html", "printing_labels.html", "printing_envelopes.html",
                             "printing_postcards.html", "import_photo.html", "import_video.html"}) {
        EXPECT_FALSE(InfoPages::helpPageUrl(QString::fromLatin1(page)).isEmpty()) << page;
    }
    // Captures link targets that end in ".html" and have no colon, so web addresses with a scheme
    // are passed over. From href="index.html" it takes index.html.
    const QRegularExpression link(QStringLiteral("href=\"([^\":]+\\.html)\""));
    const QStringList pages = QDir(QStringLiteral(":/lw/pages/help")).entryList();
    // An empty listing would make the loop below pass without checking a single link.
    EXPECT_GE(pages.size(), 10);
    for (const QString &page : pages) {
        QFile file(QStringLiteral(":/lw/pages/help/") + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_FALSE(InfoPages::helpPageUrl(target).isEmpty())
                << page.toStdString() << " -> " << target.toStdString();
        }
    }

    // A page named after the button was made wins.
    CCHelpButton button(QStringLiteral("index.html"));
    button.setPageName(QStringLiteral("printing_postcards.html"));
    button.click();
    // The button opens its page in the shared help window, so the browser fetched at the start
    // shows it.
    EXPECT_TRUE(browser->source().toString().endsWith("printing_postcards.html"));
    CCHelpWindow::shared().close();
}

TEST_F(InfoWindowsTest, WelcomeBoxStoresItsChoiceAtOnce)
{
    CCWellcomeWindowController &welcome = CCWellcomeWindowController::sharedWellcomeWindow();
    welcome.showWindow();
    // SetUp() removed the stored choice, so this is the default: the window is shown at start.
    EXPECT_TRUE(welcome.showWindowCheck()->isChecked());
    EXPECT_TRUE(welcome.page()->toPlainText().contains("Welcome to Labelwright"));
    welcome.showWindowCheck()->click();
    // Read while the window is still open, which proves that the choice does not wait for it to
    // close.
    EXPECT_FALSE(UserDefaults::shared().object(QStringLiteral("FTNeedShowWellcomeWindow")).toBool());
    EXPECT_TRUE(welcome.isVisible());
    // Escape closes it, wherever the keyboard is inside it.
    QTest::keyClick(welcome.page(), Qt::Key_Escape);
    // The key was sent to the page, not to the window, so Escape must work from the inner widget
    // too.
    EXPECT_FALSE(welcome.isVisible());
    welcome.close();
}

TEST_F(InfoWindowsTest, GuidelinesNameTheirSourcesAndReopenAtTheTop)
{
    CAGuidelinesController::run(nullptr);
    ASSERT_EQ(presenter.sheets.size(), 1);
    CAGuidelinesController &sheet = CAGuidelinesController::shared();
    EXPECT_EQ(presenter.sheets[0], &sheet);
    // The text is read from the shared sheet, which has been recorded but not shown yet.
    const QString text = sheet.textView()->toPlainText();
    for (const char *source : {"Publication 28", "USPS-B-3200", "Mailmark", "Canada Post",
                               "Canadian Addressing Guidelines"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(source))) << source;
    }
    // Made small on purpose, so that the text overflows and the scroll bar has a range; otherwise
    // the return to the top could not be seen.
    sheet.resize(400, 300);
    sheet.show();
    QScrollBar *bar = sheet.textView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    sheet.closeWindow();
    EXPECT_FALSE(sheet.isVisible());
    // The sheet is kept and shown again later, so closing it has to rewind the text.
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(InfoWindowsTest, TheApplicationAnswersTheHelpAndPreferencesItems)
{
    CADocumentController controller;
    {
        ApplicationDelegate delegate(controller);
        // Before installInfoWindows() the delegate answers none of these selectors, which shows
        // that the answers below come from that call.
        for (const char *selector : {"showWindow:", "showHelp:", "run:", "showWellcomeWindow:",
                                     "aboutWindow:"}) {
            EXPECT_FALSE(delegate.respondsToAction(QString::fromLatin1(selector))) << selector;
        }
        installInfoWindows(delegate);
        for (const char *selector : {"showWindow:", "showHelp:", "run:", "showWellcomeWindow:",
                                     "aboutWindow:"}) {
            EXPECT_TRUE(delegate.respondsToAction(QString::fromLatin1(selector))) << selector;
        }
        // The actions are called without a menu item, so they must not depend on one being passed.
        delegate.performAction(QStringLiteral("showWindow:"), nullptr);
        EXPECT_TRUE(CAPreferencesWindow::shared().isVisible());
        CAPreferencesWindow::shared().close();
        delegate.performAction(QStringLiteral("showHelp:"), nullptr);
        // Help opened from the menu starts at the index page, whatever page an earlier test left
        // in the shared window.
        EXPECT_TRUE(CCHelpWindow::shared().browser()->source().toString().endsWith("index.html"));
        CCHelpWindow::shared().close();
    }
    // The delegate is already destroyed here; an empty handler leaves the controller nothing to
    // call for the welcome window.
    controller.setShowWelcomeHandler({});
}

namespace {

// Stands in for the application: it answers "terminate:" alone, calls it enabled and writes down
// each call, so Ctrl+Q can be pressed without ending the test program.
struct QuitTarget : ActionTarget {
    bool respondsToAction(const QString &selector) const override
    {
        return selector == QLatin1String("terminate:");
    }
    bool validateAction(const QString &, QAction *) override { return true; }
    void performAction(const QString &selector, QAction *) override { performed << selector; }
    QStringList performed;
};

} // namespace

TEST_F(InfoWindowsTest, CtrlQInTheProgramsOwnWindowsQuitsAsFileQuitDoes)
{
    QuitTarget application;
    ActionRouter::setApplicationTarget(&application);
    GoToMyHelpAnchor(QStringLiteral("index.html"));
    CAPreferencesWindow::shared().show();
    for (QWidget *window : {static_cast<QWidget *>(&CCHelpWindow::shared()),
                            static_cast<QWidget *>(&CAPreferencesWindow::shared())}) {
        // A shortcut reaches only the active window, so the test waits for activation before it
        // sends the key.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
        // Cleared for each window, so the second cannot pass on the call made by the first. The
        // comparison below also fails if the shortcut fires twice.
        application.performed.clear();
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(application.performed, QStringList{QStringLiteral("terminate:")})
            << window->objectName().toStdString();
    }
    CCHelpWindow::shared().close();
    CAPreferencesWindow::shared().close();
    // The target is a local object, so the router must let go of it before the test returns.
    ActionRouter::setApplicationTarget(nullptr);
}
