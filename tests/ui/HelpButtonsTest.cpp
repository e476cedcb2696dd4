// Every window with a help button, opened as the menus and panes open it: its "?" is shown,
// and a click opens the program's own help on that window's page. Alerts close on Return with
// their default button and on Escape with their last one, also when they carry a "?".
#include "CACatalogContactsController.h"
#include "CACatalogContactsView.h"
#include "CAPrintListArray.h"
#include "CCatalogTabView.h"
#include "CACustAddrFormatEditorController.h"
#include "CCHelpButton.h"
#include "CCSmartFieldEditor.h"
#include "CCiPhotoImportDialog.h"
#include "CDDPicture.h"
#include "CFTPicture.h"
#include "CommandsTestSupport.h"
#include "ModalPresenter.h"
#include "PrintMultipleWindow.h"
#include "PrintSheetWindow.h"
#include "UserDefaults.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace lw;

namespace {

// Shows the sheets it is given and keeps them; answers alerts without help at once.
struct SheetKeeperHelpButtons : ModalPresenter {
    void presentAlert(QWidget *window, const AlertRequest &request, AlertDone done) override
    {
        alerts << request.message;
        if (!request.helpPage.isEmpty() && desktop) {
            desktop->presentAlert(window, request, std::move(done));
            return;
        }
        if (done) {
            done({});
        }
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << dialog;
        // The answer goes back when the window ends, as with the desktop's presenter.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(dialog, &QDialog::finished, dialog,
                                       [connection, done](int result) {
                                           QObject::disconnect(*connection);
                                           if (done) {
                                               done(result);
                                           }
                                       });
        dialog->show();
    }
    // Windows that end delete themselves.
    QList<QPointer<QDialog>> sheets;
    QStringList alerts;
    // The desktop's presenter: alerts with a help page are shown for real (it runs no loop).
    ModalPresenter *desktop = nullptr;
};

class HelpButtons : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        // No print list yet, so merge printing starts by making one.
        removePrintLists();
        // The side catalog with its contacts pane, as the program has it.
        installContactsPane();
        CommandsFixture::SetUp();
        presenter.desktop = &ModalPresenter::current();
        ModalPresenter::setCurrent(&presenter);
    }
    void TearDown() override
    {
        CCHelpWindow::shared().hide();
        UserDefaults::shared().remove(QStringLiteral("PhotosLibraryHelperPath"));
        ModalPresenter::setCurrent(nullptr);
        CommandsFixture::TearDown();
        CCatalogTabView::registerPaneFactory(QStringLiteral("contacts"), {});
        removePrintLists();
    }
    static void removePrintLists()
    {
        CAPrintListArray &lists = CAPrintListArray::getShared();
        while (lists.count() > 0) {
            lists.removePrintListAt(0);
        }
    }
    // File > Print… and File > Merge Printing… share their command.
    static constexpr int kPrint = 0;
    static constexpr int kMergePrinting = 1;
    // A menu item, validated and chosen as the menu does; false when missing or disabled.
    bool chooseItem(const QString &selector, int tag)
    {
        QAction *action = window->mainMenu()->action(selector, tag);
        if (!action || !window->router()->validate(action)) {
            return false;
        }
        action->trigger();
        return true;
    }
    QDialog *lastSheet() const { return presenter.sheets.isEmpty() ? nullptr : presenter.sheets.last(); }
    // The window's own dialog of `T` that is shown, not handed to the presenter.
    template <typename T> T *shownChild() const
    {
        for (T *dialog : window->window()->findChildren<T *>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
    // The print-lists window last shown, when it edits the list of that title.
    PrintMultipleWindow *listWindowTitled(const QString &title) const
    {
        auto *lists = qobject_cast<PrintMultipleWindow *>(lastSheet());
        EXPECT_TRUE(lists && lists->titleLabel()->text() == title) << title.toStdString();
        return lists;
    }
    CACatalogContactsView *contactsPane() const
    {
        return window->window()->findChild<CACatalogContactsView *>();
    }
    // The shown "?" of `w`, clicked: the page the help window then shows ("" when none).
    QString clickHelp(QWidget *w, const QString &where)
    {
        CCHelpButton *help = nullptr;
        for (CCHelpButton *button : w->findChildren<CCHelpButton *>()) {
            if (button->isVisible()) {
                help = button;
            }
        }
        if (!help) {
            ADD_FAILURE() << where.toStdString() << ": no help button shown";
            return {};
        }
        // Within the window, not cut off by its edge.
        EXPECT_TRUE(w->rect().contains(QRect(help->mapTo(w, QPoint(0, 0)), help->size())))
            << where.toStdString();
        CCHelpWindow &helpWindow = CCHelpWindow::shared();
        helpWindow.hide();
        helpWindow.browser()->clear();
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_TRUE(helpWindow.isVisible()) << where.toStdString();
        EXPECT_FALSE(helpWindow.browser()->toPlainText().contains(QStringLiteral("not found")))
            << where.toStdString();
        // The window asking for help stays up.
        EXPECT_TRUE(w->isVisible()) << where.toStdString();
        return helpWindow.browser()->source().fileName();
    }
    SheetKeeperHelpButtons presenter;
};

TEST_F(HelpButtons, EachWindowsHelpButtonOpensItsPage)
{
    const struct Case {
        const char *window;
        const char *page;
        // Opens the window as the user does; the window shown.
        std::function<QWidget *()> open;
    } cases[] = {
        {"print sheet", "printing_labels.html",
         [this]() -> QWidget * {
             box(20, 20, 80, 40); // something to print
             if (!chooseItem(QStringLiteral("printDocument:"), kPrint)) {
                 return nullptr;
             }
             return qobject_cast<PrintSheetWindow *>(lastSheet());
         }},
        {"print lists", "contacts_mail_merge.html",
         [this]() -> QWidget * {
             // Without a print list, merge printing starts by making one.
             if (!chooseItem(QStringLiteral("printDocument:"), kMergePrinting)) {
                 return nullptr;
             }
             return listWindowTitled(Strings::vm(QStringLiteral("Print List")));
         }},
        {"senders", "contacts_mail_merge.html",
         [this]() -> QWidget * {
             choose(QStringLiteral("contactsSendersCollection:"));
             CACatalogContactsView *pane = contactsPane();
             if (!pane) {
                 return nullptr;
             }
             QTest::mouseClick(pane->updateButton(), Qt::LeftButton);
             return listWindowTitled(Strings::vm(QStringLiteral("Sender")));
         }},
        {"my recipients", "contacts_mail_merge.html",
         [this]() -> QWidget * {
             choose(QStringLiteral("contactsRecipientsCollection:"));
             CACatalogContactsView *pane = contactsPane();
             if (!pane) {
                 return nullptr;
             }
             // "My Recipients" from the pane's source pop-up.
             QComboBox *sources = pane->sourcePopup();
             const int index = sources->findText(Strings::vm(QStringLiteral("My Recipients")),
                                                 Qt::MatchEndsWith);
             if (index < 0) {
                 return nullptr;
             }
             sources->setCurrentIndex(index);
             emit sources->activated(index);
             QTest::mouseClick(pane->updateButton(), Qt::LeftButton);
             return listWindowTitled(Strings::vm(QStringLiteral("My Recipients")));
         }},
        {"date and time field", "dynamic_date_time.html",
         [this]() -> QWidget * {
             if (!chooseItem(QStringLiteral("openSmartFieldEditorForDateTime"), -1)) {
                 return nullptr;
             }
             return qobject_cast<CCSmartFieldEditor *>(lastSheet());
         }},
        {"two-sided printing alert", "printing_postcards.html",
         [this]() -> QWidget * {
             // The example postcard, printed on both sides from its print sheet.
             UserDefaults::shared().remove(QStringLiteral("VMShowPrintingAlertDialogBothAtStartUp"));
             window.reset();
             document = std::make_unique<CADocument>(documentTypePostcard, CADocument::ForReading{});
             QString error;
             if (!document->readFromPath(
                     QStringLiteral(LW_TEST_DATA_DIR "/../../examples/postcard.lwdoc"), &error)) {
                 ADD_FAILURE() << error.toStdString();
                 return nullptr;
             }
             window = std::make_unique<CAMainWindowController>(document.get());
             window->window()->resize(900, 600);
             window->showWindow();
             if (!QTest::qWaitForWindowExposed(window->window()) ||
                 !chooseItem(QStringLiteral("printDocument:"), kPrint)) {
                 return nullptr;
             }
             auto *sheet = qobject_cast<PrintSheetWindow *>(lastSheet());
             QComboBox *side = sheet ? sheet->sidePopUp() : nullptr;
             const int both = side ? side->findData(-1) : -1;
             if (both < 0) {
                 return nullptr;
             }
             side->setCurrentIndex(both);
             emit side->activated(both);
             for (QWidget *w : QApplication::topLevelWidgets()) {
                 if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                     return box;
                 }
             }
             return nullptr;
         }},
        {"photos sheet", "import_photo.html",
         [this]() -> QWidget * {
             // A merged picture whose source is the Photos library, chosen from it; the
             // library's reader is missing, which the sheet says inside itself.
             UserDefaults::shared().setString(QStringLiteral("PhotosLibraryHelperPath"),
                                              QStringLiteral("/nonexistent/photos-helper"));
             selectedMergedPicture(pictureSourcePhotos);
             if (!window->sendAction(QStringLiteral("openPhotosImagePathesSelect:"))) {
                 return nullptr;
             }
             return qobject_cast<CCiPhotoImportDialog *>(lastSheet());
         }},
        {"custom address panels, list", "address_panels.html",
         [this]() -> QWidget * {
             choose(QStringLiteral("customAddressFormatEditor:"));
             return shownChild<CACustAddrFormatEditorController>();
         }},
        {"custom address panels, design", "address_panels.html",
         [this]() -> QWidget * {
             choose(QStringLiteral("customAddressFormatEditor:"));
             auto *editor = shownChild<CACustAddrFormatEditorController>();
             if (!editor) {
                 return nullptr;
             }
             for (QPushButton *button : editor->findChildren<QPushButton *>()) {
                 if (button->isVisible() && button->text().startsWith(QStringLiteral("Add"))) {
                     QTest::mouseClick(button, Qt::LeftButton);
                 }
             }
             EXPECT_EQ(editor->face(), CACustAddrFormatEditorController::DesignFace);
             return editor;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // Some windows delete themselves when they end.
        const QPointer<QWidget> shown = c.open();
        ASSERT_NE(shown, nullptr) << c.window << "; alerts: "
                                  << presenter.alerts.join(" | ").toStdString();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(clickHelp(shown, QString::fromLatin1(c.window)), QString::fromLatin1(c.page));
        // Escape ends it; the address-panel editor's design face first goes back to its list.
        for (int i = 0; i < 2 && shown && shown->isVisible(); ++i) {
            QTest::keyClick(shown, Qt::Key_Escape);
        }
        QApplication::processEvents();
        EXPECT_TRUE(!shown || !shown->isVisible());
        // A sheet that showed the window (the print sheet under its alert) ends too.
        for (const QPointer<QDialog> &sheet : std::as_const(presenter.sheets)) {
            if (sheet && sheet->isVisible()) {
                sheet->reject();
            }
        }
        QApplication::processEvents();
    }
}

// The alerts the program shows: Return answers the default (first) button, Escape the last,
// and a "?" beside the buttons changes neither.
TEST(AlertKeys, ReturnTakesTheDefaultButtonAndEscapeTheLast)
{
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        const char *what;
        QStringList buttons;
        const char *helpPage;
        Qt::Key key;
        int answer;
    } cases[] = {
        {"one button, Return", {}, nullptr, Qt::Key_Return, 0},
        {"one button, Escape", {}, nullptr, Qt::Key_Escape, 0},
        {"three buttons, Return", {"Save", "Don't Save", "Cancel"}, nullptr, Qt::Key_Return, 0},
        {"three buttons, Escape", {"Save", "Don't Save", "Cancel"}, nullptr, Qt::Key_Escape, 2},
        {"with help, Return", {"OK"}, "printing_envelopes.html", Qt::Key_Return, 0},
        {"with help, Enter", {"Continue", "Cancel"}, "printing_envelopes.html", Qt::Key_Enter, 0},
        {"with help, Escape", {"Continue", "Cancel"}, "printing_envelopes.html", Qt::Key_Escape, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AlertRequest request;
        request.message = QStringLiteral("Put 2 sheets of paper into the printer tray.");
        request.buttons = c.buttons;
        if (c.helpPage) {
            request.helpPage = QString::fromLatin1(c.helpPage);
        }
        std::optional<AlertAnswer> answer;
        ModalPresenter::current().presentAlert(&window, request,
                                               [&](const AlertAnswer &a) { answer = a; });
        auto *box = window.findChild<QMessageBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        if (c.helpPage) {
            // The "?" opens its page and leaves the alert up.
            auto *help = box->findChild<CCHelpButton *>();
            ASSERT_NE(help, nullptr);
            QTest::mouseClick(help, Qt::LeftButton);
            EXPECT_EQ(CCHelpWindow::shared().browser()->source().fileName(),
                      QString::fromLatin1(c.helpPage));
            CCHelpWindow::shared().hide();
            EXPECT_FALSE(answer.has_value());
            box->activateWindow();
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, c.key);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->button, c.answer);
        QApplication::processEvents();
        delete window.findChild<QMessageBox *>();
    }
}

} // namespace
