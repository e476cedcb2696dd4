// A mail merge as a user runs it in the document window: contacts imported with File > Import
// Contacts, chosen in the side catalog's contacts pane or gathered in the print-lists window,
// printed through the print sheet and the print dialog into a PDF file that poppler reads.
// The file panel, sheets and alerts go to fakes; no modal loop runs.

#include "AddressBook.h"
#include "ApplicationServices.h"
#include "CACatalogContactsController.h"
#include "CACatalogContactsView.h"
#include "CADataSourceContainer.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CALaunchScriptController.h"
#include "CAMainWindowController.h"
#include "CAPrintListArray.h"
#include "CAPrintViewController.h"
#include "CFTAAddressPanel.h"
#include "CFTCoreDoc.h"
#include "CATextFileDialogController.h"
#include "CCatalogTabView.h"
#include "ContactSources.h"
#include "ContactTableModel.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "ModalPresenter.h"
#include "Paths.h"
#include "Person.h"
#include "PrintCommands.h"
#include "PrintMultipleWindow.h"
#include "PrintRoad.h"
#include "PrintSheetWindow.h"
#include "ActionRouter.h"
#include "TemporaryPrintList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QDropEvent>
#include <QListView>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

using namespace lw;

namespace {

class FakePresenterMailMerge : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request.message + QLatin1Char('|') + request.informativeText;
        alertButtons << request.buttons;
        if (done) {
            AlertAnswer answer;
            answer.button = alertAnswer;
            done(answer);
        }
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        // A run's progress sheet: the user presses Cancel at once when asked to.
        if (auto *progress = qobject_cast<QProgressDialog *>(dialog)) {
            progressSheets << progress;
            maxima << progress->maximum();
            if (cancelProgress) {
                progress->cancel();
            }
            return;
        }
        sheets << dialog;
        ends << std::move(done);
    }
    QList<QPointer<QProgressDialog>> progressSheets;
    QList<int> maxima;
    bool cancelProgress = false;
    void finishLast(int result)
    {
        SheetDone done = ends.takeLast();
        sheets.takeLast();
        done(result);
    }
    template <typename T> T *last() const
    {
        return sheets.isEmpty() ? nullptr : qobject_cast<T *>(sheets.last());
    }
    QStringList alerts;
    QList<QStringList> alertButtons;
    int alertAnswer = 0; // the button every alert is answered with
    QList<QDialog *> sheets;
    QList<SheetDone> ends;
};

// "Name01" .. in the file, written in the reverse of the alphabet so that no sort by name
// could give the file's order.
QStringList lastNames(int count)
{
    QStringList names;
    for (int i = count; i >= 1; --i) {
        names << QStringLiteral("Zq%1x").arg(i, 3, 10, QLatin1Char('0'));
    }
    return names;
}

QByteArray csvOf(const QStringList &names)
{
    QByteArray csv = "First Name,Last Name,Street,City,State,ZIP\n";
    int n = 0;
    for (const QString &name : names) {
        csv += "Pat," + name.toUtf8() + "," + QByteArray::number(++n) + " Elm St,Springfield,IL,62701\n";
    }
    return csv;
}

QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(60000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? -1 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// The names found in the text, in the order they come.
QStringList namesInOrder(const QString &text, const QStringList &names)
{
    QList<std::pair<qsizetype, QString>> found;
    for (const QString &name : names) {
        const qsizetype at = text.indexOf(name);
        if (at >= 0) {
            found.append({at, name});
        }
    }
    std::sort(found.begin(), found.end());
    QStringList ordered;
    for (const auto &entry : found) {
        ordered << entry.second;
    }
    return ordered;
}

class MailMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ApplicationServices::install();
        CADataSourceContainer &importer = CADataSourceContainer::sharedDataSourceContainer();
        importer.reset();
        QFile::remove(CADataSourceContainer::getCachePathForSource(
            CAEnvironment::getCacheNameFromDataSourceName(ContactsTextFileSource)));
        QFile::remove(CADataSourceContainer::getCachePathForSource(
            CAEnvironment::getCacheNameFromDataSourceName(ContactsVCFSource)));
        ModalPresenter::setCurrent(&presenter);
        ASSERT_TRUE(dir.isValid());
        importer.setOpenPanel([this](QObject *, const CADataSourceContainer::OpenPanelRequest &r)
                                  -> std::optional<QStringList> {
            panelTypes = r.fileTypes;
            if (chosen.isEmpty()) {
                return std::nullopt;
            }
            return chosen;
        });
        CAPrintListArray &lists = CAPrintListArray::getShared();
        while (lists.count() > 0) {
            lists.removePrintListAt(0);
        }
        lists.store();
        installContactsPane();
        document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
        QString error;
        ASSERT_TRUE(document->readFromPath(
            QStringLiteral(LW_TEST_DATA_DIR "/../../examples/address-labels-5163.lwdoc"), &error))
            << error.toStdString();
        document->undoManager().removeAllActions();
        window = std::make_unique<CAMainWindowController>(document.get());
        window->window()->resize(1000, 700);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    }
    void TearDown() override
    {
        CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
        runner.abort();
        waitForIdle();
        window.reset();
        document.reset();
        CCatalogTabView::registerPaneFactory(QStringLiteral("contacts"), {});
        ModalPresenter::setCurrent(nullptr);
        CAPrintListArray &lists = CAPrintListArray::getShared();
        while (lists.count() > 0) {
            lists.removePrintListAt(0);
        }
        lists.store();
        CADataSourceContainer::sharedDataSourceContainer().reset();
    }

    bool waitForIdle()
    {
        CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
        QDeadlineTimer deadline(60000);
        while (runner.isProgressLaunching() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !runner.isProgressLaunching();
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Chooses a menu item as the menu does (validated first).
    void choose(const QString &selector, int tag = -1)
    {
        QAction *action = window->mainMenu()->action(selector, tag);
        ASSERT_NE(action, nullptr) << selector.toStdString();
        ASSERT_TRUE(window->router()->validate(action)) << selector.toStdString();
        action->trigger();
    }

    // File > Import Contacts > From Text File with `path` chosen in the panel, Import in the
    // dialog, and the run waited for.
    void importTextFile(const QString &path)
    {
        chosen = {path};
        choose(QStringLiteral("importContactsFromTextFile:"));
        auto *dialog = presenter.last<CATextFileDialogController>();
        ASSERT_NE(dialog, nullptr) << presenter.alerts.join(u'\n').toStdString();
        dialog->importButton()->click();
        presenter.sheets.removeAll(dialog);
        ASSERT_TRUE(waitForIdle());
        presenter.sheets.clear();
        presenter.ends.clear();
    }

    CACatalogContactsView *contactsPane()
    {
        CCatalogTabView *catalog = window->catalogTabView();
        EXPECT_NE(catalog, nullptr);
        if (!catalog) {
            return nullptr;
        }
        catalog->selectTabViewWithIdentifier(QStringLiteral("contacts"));
        return catalog->findChild<CACatalogContactsView *>();
    }

    // Picks the source pop-up's item titled `name`, as a user does.
    static void chooseSource(CACatalogContactsView &pane, const QString &name)
    {
        QComboBox *popup = pane.sourcePopup();
        for (int i = 0; i < popup->count(); ++i) {
            if (popup->itemText(i).trimmed() == name) {
                popup->setCurrentIndex(i);
                pane.chooseSourcePopupItem(i);
                return;
            }
        }
        ADD_FAILURE() << "no source " << name.toStdString();
    }

    // Prints from the open print sheet into `pdf` through the print dialog, with the copies
    // typed into its Copies field.
    void printSheetToPdf(const QString &pdf, int copies = 1)
    {
        auto *sheet = presenter.last<PrintSheetWindow>();
        ASSERT_NE(sheet, nullptr);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
        presenter.finishLast(sheet->result());
        auto *dialog = presenter.last<QPrintDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->printer()->outputFormat(), QPrinter::PdfFormat)
            << "the sheet's PDF File stays chosen";
        dialog->printer()->setOutputFileName(pdf);
        dialog->printer()->setCopyCount(copies);
        presenter.finishLast(QDialog::Accepted);
        PrintCommands *commands = window->commandSet<PrintCommands>();
        ASSERT_NE(commands, nullptr);
        EXPECT_TRUE(commands->road().lastRunSucceeded()) << presenter.alerts.join(u'\n').toStdString();
    }

    FakePresenterMailMerge presenter;
    QTemporaryDir dir;
    QStringList chosen;
    QStringList panelTypes;
    std::unique_ptr<CADocument> document;
    std::unique_ptr<CAMainWindowController> window;
};

} // namespace

// Imported people selected in the contacts pane print themselves, in the file's order, through
// a temporary print list, while another print list exists; the temporary list goes afterwards.
TEST_F(MailMergeTest, PeopleSelectedInThePanePrintThroughATemporaryList)
{
    CAPrintListArray &lists = CAPrintListArray::getShared();
    lists.insertPrintListAt(0);
    lists.renamePrintListAt(0, QStringLiteral("Friends"));
    Person friendPerson;
    friendPerson.setValue(QStringLiteral("Olga"), kABFirstNameProperty);
    friendPerson.setValue(QStringLiteral("Friendly"), kABLastNameProperty);
    lists.replacePrintListAt(0, {friendPerson});
    lists.setCurrentPrintListIndex(0);
    ASSERT_TRUE(lists.store());

    const QStringList names = lastNames(25);
    importTextFile(write(QStringLiteral("people.csv"), csvOf(names)));
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    chooseSource(*pane, ContactsTextFileSource);
    ASSERT_EQ(pane->tableView()->model()->rowCount(), 25);
    pane->tableView()->setFocus();
    QTest::keyClick(pane->tableView(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pane->isMultipleSelection());

    choose(QStringLiteral("printDocument:"), 0);
    auto *sheet = presenter.last<PrintSheetWindow>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->personListPopUp()->currentText(), TemporaryPrintList::name());
    EXPECT_TRUE(sheet->mergePrintingRadio()->isChecked());
    ASSERT_EQ(sheet->personTable()->count(), 25);
    EXPECT_TRUE(sheet->personTable()->item(0)->text().contains(names.first()));

    const QString pdf = dir.filePath(QStringLiteral("selected.pdf"));
    printSheetToPdf(pdf);
    EXPECT_EQ(pdfPages(pdf), 3) << "25 labels on sheets of 10";
    const QString text = pdfText(pdf);
    EXPECT_EQ(namesInOrder(text, names), names) << "every person once, in the file's order";
    EXPECT_FALSE(text.contains(QStringLiteral("Friendly"))) << "no other list was printed";
    ASSERT_EQ(lists.count(), 1) << "the temporary list is gone";
    EXPECT_EQ(lists.getPrintListNameAt(0), QStringLiteral("Friends"));
}

// Contacts imported from a vCard file and a text file are sources of the print-lists window
// that Merge Printing opens: their rows join the new list, which prints.
TEST_F(MailMergeTest, ImportedFilesAreSourcesOfThePrintListsWindow)
{
    chosen = {write(QStringLiteral("cards.vcf"),
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Vcardone;Ann;;;\r\nFN:Ann Vcardone\r\n"
                    "ADR;TYPE=WORK:;;1 Oak St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Vcardtwo;Bo;;;\r\nFN:Bo Vcardtwo\r\n"
                    "ADR;TYPE=WORK:;;2 Oak St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n")};
    choose(QStringLiteral("importContactsFromVCardFile:"));
    ASSERT_TRUE(presenter.alerts.isEmpty()) << presenter.alerts.join(u'\n').toStdString();
    importTextFile(write(QStringLiteral("people.csv"), csvOf({QStringLiteral("Textone")})));

    choose(QStringLiteral("printDocument:"), 1);
    auto *lists = presenter.last<PrintMultipleWindow>();
    ASSERT_NE(lists, nullptr);
    lists->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lists));
    QComboBox *sources = lists->sourcePopUp();
    const int vCard = sources->findText(ContactsVCFSource);
    const int text = sources->findText(ContactsTextFileSource);
    ASSERT_GE(vCard, 0) << "the vCard file is offered";
    ASSERT_GE(text, 0) << "the text file is offered";
    for (const int source : {vCard, text}) {
        sources->setCurrentIndex(source);
        emit sources->activated(source);
        lists->sourceTable()->setFocus();
        QTest::keyClick(lists->sourceTable(), Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(lists->addButton(), Qt::LeftButton);
    }
    ASSERT_EQ(lists->personTable()->count(), 3);
    EXPECT_TRUE(panelTypes.contains(QStringLiteral("csv"))) << "no panel asked again";
    QTest::mouseClick(lists->okButton(), Qt::LeftButton);
    presenter.finishLast(lists->result());

    auto *sheet = presenter.last<PrintSheetWindow>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->personTable()->count(), 3);
    // Two copies of a PDF file are two labels of each person in the one run: six labels, side
    // by side on one sheet of ten, not two sheets of three.
    const QString pdf = dir.filePath(QStringLiteral("lists.pdf"));
    printSheetToPdf(pdf, 2);
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString printed = pdfText(pdf);
    for (const char *name : {"Vcardone", "Vcardtwo", "Textone"}) {
        EXPECT_EQ(printed.count(QLatin1String(name)), 2) << name;
    }
}

// People of one name at different addresses are different recipients; true duplicates join
// once and the window says how many were left out. The same for rows dropped on a print list
// shown in the contacts pane.
TEST_F(MailMergeTest, OnlyTrueDuplicatesAreLeftOutAndThatIsSaid)
{
    importTextFile(write(QStringLiteral("people.csv"),
                         "First Name,Last Name,Street,City\n"
                         "Ann,Lee,1 Oak St,Oslo\n"
                         "Ann,Lee,1 Oak St,Oslo\n"
                         "Ann,Lee,2 Elm St,Oslo\n"
                         "Bo,Kim,3 Ash St,Rome\n"));
    choose(QStringLiteral("printDocument:"), 1);
    auto *lists = presenter.last<PrintMultipleWindow>();
    ASSERT_NE(lists, nullptr);
    QComboBox *sources = lists->sourcePopUp();
    const int text = sources->findText(ContactsTextFileSource);
    ASSERT_GE(text, 0);
    sources->setCurrentIndex(text);
    emit sources->activated(text);
    lists->selectSourceRows({0, 1, 2, 3});
    QTest::mouseClick(lists->addButton(), Qt::LeftButton);
    EXPECT_EQ(lists->personTable()->count(), 3) << "both addresses of Ann Lee stay";
    EXPECT_EQ(lists->noticeLabel()->text(), QStringLiteral("1 duplicate was not added."));
    QTest::mouseClick(lists->addButton(), Qt::LeftButton);
    EXPECT_EQ(lists->personTable()->count(), 3);
    EXPECT_EQ(lists->noticeLabel()->text(), QStringLiteral("4 duplicates were not added."));
    QTest::mouseClick(lists->okButton(), Qt::LeftButton);
    presenter.finishLast(lists->result());
    if (auto *sheet = presenter.last<PrintSheetWindow>()) {
        sheet->hide();
        presenter.finishLast(QDialog::Rejected);
    }
    ASSERT_EQ(CAPrintListArray::getShared().count(), 1);

    // The pane shows the new list; rows dragged from the text file's table drop onto it.
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    chooseSource(*pane, ContactsTextFileSource);
    auto *model = qobject_cast<ContactTableModel *>(pane->tableView()->model());
    ASSERT_NE(model, nullptr);
    std::unique_ptr<QMimeData> drag(
        model->mimeData({model->index(0), model->index(1), model->index(2), model->index(3)}));
    chooseSource(*pane, CAPrintListArray::getShared().getPrintListNameAt(0));
    ASSERT_EQ(pane->tableView()->model()->rowCount(), 3);
    pane->show();
    QWidget *viewport = pane->tableView()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "a shown print list takes dropped rows";
    QDropEvent drop(QPointF(at), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(pane->tableView()->model()->rowCount(), 3);
    EXPECT_EQ(pane->noticeLabel()->text(), QStringLiteral("4 duplicates were not added."));

    // A new person dropped joins the stored list.
    ContactTableModel other;
    Person cy;
    cy.setValue(QStringLiteral("Cy"), kABFirstNameProperty);
    cy.setValue(QStringLiteral("Ng"), kABLastNameProperty);
    other.setContent({cy});
    std::unique_ptr<QMimeData> one(other.mimeData({other.index(0)}));
    QDragEnterEvent enterOne(at, Qt::CopyAction, one.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enterOne);
    QDropEvent dropOne(QPointF(at), Qt::CopyAction, one.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropOne);
    EXPECT_EQ(pane->tableView()->model()->rowCount(), 4);
    EXPECT_EQ(CAPrintListArray::getShared().getPrintListAt(0).size(), 4);
}

// File > Import Contacts > From Text File tells a file's kind by its content as the command line
// does: a SpreadsheetML 2003 file gives its rows, a table below a title line its people, an
// empty quoted field nothing; vCards chosen there are refused with a pointer to their import.
TEST_F(MailMergeTest, TheWindowImportReadsFilesAsTheCommandLineDoes)
{
    const QByteArray sheet =
        "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        " <Worksheet ss:Name=\"Contacts\">\n  <Table>\n"
        "   <Row><Cell><Data ss:Type=\"String\">First Name</Data></Cell>"
        "<Cell><Data ss:Type=\"String\">Last Name</Data></Cell></Row>\n"
        "   <Row><Cell><Data ss:Type=\"String\">Ann</Data></Cell>"
        "<Cell><Data ss:Type=\"String\">Sheetlee</Data></Cell></Row>\n"
        "   <Row><Cell><Data ss:Type=\"String\">Bo</Data></Cell>"
        "<Cell><Data ss:Type=\"String\">Sheetkim</Data></Cell></Row>\n"
        "  </Table>\n </Worksheet>\n</Workbook>\n";
    struct Case {
        const char *name;
        QString file;
        QStringList shown; // the rows of the text-file source afterwards
    };
    const QList<Case> cases{
        {"SpreadsheetML 2003", write(QStringLiteral("people.xml"), sheet),
         {QStringLiteral("Ann Sheetlee"), QStringLiteral("Bo Sheetkim")}},
        {"a title line and an empty quoted company",
         write(QStringLiteral("titled.csv"),
               "My address list\r\nFirst Name,Last Name,Company\r\n\"Cy\",\"Titled\",\"\"\r\n"
               "\"\",\"\",\"Acme\"\r\n\x1a"),
         {QStringLiteral("Cy Titled"), QStringLiteral("Acme")}},
    };
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        importTextFile(c.file);
        EXPECT_TRUE(panelTypes.contains(QStringLiteral("xml")));
        chooseSource(*pane, ContactsTextFileSource);
        QStringList rows;
        QAbstractItemModel *model = pane->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            rows << model->index(row, 0).data().toString();
        }
        EXPECT_EQ(rows.join(u';').toStdString(), c.shown.join(u';').toStdString());
    }

    chosen = {write(QStringLiteral("cards.txt"),
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n")};
    choose(QStringLiteral("importContactsFromTextFile:"));
    EXPECT_EQ(presenter.last<CATextFileDialogController>(), nullptr);
    ASSERT_EQ(presenter.alerts.size(), 1);
    EXPECT_TRUE(presenter.alerts.first().contains(QLatin1String("From vCard File")))
        << presenter.alerts.first().toStdString();
}

// The pane says where contacts come from: the address book's folder while it holds nobody;
// after an import it turns to the imported source and says what came and what it replaced.
TEST_F(MailMergeTest, ThePaneSaysWhereContactsComeFrom)
{
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    chooseSource(*pane, pane->addressBookSource().name());
    AddressBook::shared().waitForLoaded();
    QCoreApplication::processEvents();
    ASSERT_EQ(pane->tableView()->model()->rowCount(), 0) << "a fresh home has no cards";
    EXPECT_FALSE(pane->noticeLabel()->isHidden());
    EXPECT_TRUE(pane->noticeLabel()->text().contains(AddressBook::defaultFolder()))
        << pane->noticeLabel()->text().toStdString();

    importTextFile(write(QStringLiteral("two.csv"), csvOf({QStringLiteral("Onea"), QStringLiteral("Twoa")})));
    EXPECT_EQ(pane->activeSourceName(), ContactsTextFileSource) << "the pane shows the import";
    EXPECT_EQ(pane->sourcePopup()->currentText().trimmed(), ContactsTextFileSource);
    EXPECT_EQ(pane->tableView()->model()->rowCount(), 2);
    EXPECT_EQ(pane->noticeLabel()->text(),
              QStringLiteral("2 contacts imported; they are under \u201cText File\u201d."));

    importTextFile(write(QStringLiteral("three.csv"),
                         csvOf({QStringLiteral("Oneb"), QStringLiteral("Twob"), QStringLiteral("Threeb")})));
    EXPECT_EQ(pane->tableView()->model()->rowCount(), 3);
    EXPECT_EQ(pane->noticeLabel()->text(),
              QStringLiteral("3 contacts imported; they are under \u201cText File\u201d. They "
                             "replace the 2 imported before."));
}

// What a user imported is data: it lives under the data folder, so it is still there in the
// next run after the desktop emptied the cache folder.
TEST_F(MailMergeTest, ImportedContactsOutliveTheCacheFolder)
{
    importTextFile(write(QStringLiteral("kept.csv"), csvOf({QStringLiteral("Keptone")})));
    const QString kept = CADataSourceContainer::getCachePathForSource(
        CAEnvironment::getCacheNameFromDataSourceName(ContactsTextFileSource));
    EXPECT_TRUE(kept.startsWith(Paths::dataDir())) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(kept).isFile());

    // The next run: a new window, the importer's memory gone, the cache folder emptied.
    window.reset();
    CADataSourceContainer::sharedDataSourceContainer().reset();
    QDir(Paths::cacheDir()).removeRecursively();
    window = std::make_unique<CAMainWindowController>(document.get());
    window->showWindow();
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    chooseSource(*pane, ContactsTextFileSource);
    ASSERT_EQ(pane->tableView()->model()->rowCount(), 1);
    EXPECT_EQ(pane->tableView()->model()->index(0, 0).data().toString(), QStringLiteral("Pat Keptone"));
}

// A long run shows its progress sheet (here at once) and the window goes on; Cancel there stops
// the run: no file is left, the run says so (nothing is reported as failed), and printing works
// again after.
TEST_F(MailMergeTest, ALongRunShowsItsProgressAndCancelLeavesNoFile)
{
    PrintCommands::setProgressDelay(0);
    importTextFile(write(QStringLiteral("people.csv"), csvOf(lastNames(30))));
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    pane->tableView()->setFocus();
    QTest::keyClick(pane->tableView(), Qt::Key_A, Qt::ControlModifier);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "to the end");
        presenter.cancelProgress = cancel;
        presenter.progressSheets.clear();
        presenter.maxima.clear();
        choose(QStringLiteral("printDocument:"), 0);
        auto *sheet = presenter.last<PrintSheetWindow>();
        ASSERT_NE(sheet, nullptr);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
        presenter.finishLast(sheet->result());
        auto *dialog = presenter.last<QPrintDialog>();
        ASSERT_NE(dialog, nullptr);
        const QString pdf = dir.filePath(cancel ? QStringLiteral("cancelled.pdf")
                                                : QStringLiteral("whole.pdf"));
        dialog->printer()->setOutputFileName(pdf);
        presenter.finishLast(QDialog::Accepted);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_EQ(presenter.progressSheets.size(), 1) << "the run showed its progress";
        EXPECT_EQ(presenter.maxima.first(), 3) << "three sheets of labels";
        EXPECT_FALSE(presenter.progressSheets.first()) << "the sheet goes with the run";
        PrintCommands *commands = window->commandSet<PrintCommands>();
        EXPECT_EQ(commands->progressSheet(), nullptr);
        EXPECT_FALSE(commands->road().isRunning());
        if (cancel) {
            // The run says what became of it; no error.
            EXPECT_EQ(presenter.alerts,
                      QStringList{QStringLiteral(
                          "Printing was cancelled. No PDF file was written.|")});
            EXPECT_FALSE(QFileInfo::exists(pdf)) << "no partial file";
            EXPECT_FALSE(commands->road().lastRunSucceeded());
        } else {
            EXPECT_TRUE(presenter.alerts.isEmpty()) << presenter.alerts.join(u'\n').toStdString();
            EXPECT_EQ(pdfPages(pdf), 3);
        }
        presenter.alerts.clear();
    }
    PrintCommands::setProgressDelay(500);
}

// The rows (points from the page's top, 72 dpi) of page 1 of the PDF that poppler renders with
// dark pixels between x0 and x1, from `from` down to `to`.
QList<int> darkRows(const QString &pdf, int x0, int x1, int from, int to)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                               QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-gray"), pdf});
    EXPECT_TRUE(render.waitForFinished(60000));
    QImage page;
    page.loadFromData(render.readAllStandardOutput());
    EXPECT_FALSE(page.isNull());
    QList<int> rows;
    for (int y = from; y < to && y < page.height(); ++y) {
        for (int x = x0; x < x1 && x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

// A block moved down its 4 by 2 in label, as a drag leaves it: the postal bars of every address
// with a company line would cross the label's bottom edge. Next names those contacts, and only
// those, before the print dialog; Fit Address Blocks prints them fitted, Print Anyway as they
// are (each label is cut at its edge: poppler's picture of the first label shows its bars'
// lower part missing), Cancel prints nothing.
TEST_F(MailMergeTest, LabelsThatWouldPrintCutAreNamedBeforePrinting)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    importTextFile(write(QStringLiteral("companies.csv"),
                         "First Name,Last Name,Company,Street,City,State,ZIP\n"
                         "Ann,Lee,Acme Inc,1 Elm St,Peoria,IL,61602-1234\n"
                         "Bo,Chan,,2 Oak St,Peoria,IL,61602-1234\n"
                         "Cy,Diaz,,3 Ash St,Peoria,IL,61602-1234\n"
                         "Di,Roe,Birch Co,4 Fir St,Peoria,IL,61602-1234\n"));
    CFTAAddressPanel *block = nullptr;
    for (CFTComponent *object : document->ftDocument()->GetComponents(0, false, false)) {
        block = block ? block : dynamic_cast<CFTAAddressPanel *>(object);
    }
    ASSERT_NE(block, nullptr);
    // The document's own recipient has a company: four lines. 12 points lower than the label
    // holds them.
    block->updateFormat();
    const double labelHeight = document->ftDocument()->GetLabelSizeY();
    block->SetOrigin(block->GetOriginX(), labelHeight - block->GetSizeY() + 12.0);
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    chooseSource(*pane, ContactsTextFileSource);
    pane->tableView()->setFocus();
    QTest::keyClick(pane->tableView(), Qt::Key_A, Qt::ControlModifier);

    // The first label's bottom edge on the page (the sheet's top margin is half an inch).
    const int edge = 36 + int(labelHeight);
    struct Case {
        const char *name;
        int answer;
        bool printed;
        bool cut;
    };
    for (const Case &c : {Case{"Fit Address Blocks", 0, true, false},
                          Case{"Print Anyway", 1, true, true}, Case{"Cancel", 2, false, false}}) {
        SCOPED_TRACE(c.name);
        presenter.alerts.clear();
        presenter.alertButtons.clear();
        presenter.alertAnswer = c.answer;
        choose(QStringLiteral("printDocument:"), 0);
        auto *sheet = presenter.last<PrintSheetWindow>();
        ASSERT_NE(sheet, nullptr);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
        presenter.finishLast(sheet->result());
        ASSERT_EQ(presenter.alerts.size(), 1) << "asked before the print dialog";
        const QString alert = presenter.alerts.first();
        EXPECT_TRUE(alert.startsWith(QStringLiteral("2 labels would print past their edges.")))
            << alert.toStdString();
        EXPECT_TRUE(alert.contains(QStringLiteral("The postal barcode runs past the label, and "
                                                  "will not scan, for: Ann Lee, Di Roe.")))
            << alert.toStdString();
        EXPECT_FALSE(alert.contains(QStringLiteral("Chan")) || alert.contains(QStringLiteral("Diaz")));
        EXPECT_EQ(presenter.alertButtons.first(),
                  (QStringList{QStringLiteral("Fit Address Blocks"), QStringLiteral("Print Anyway"),
                               QStringLiteral("Cancel")}));
        auto *dialog = presenter.last<QPrintDialog>();
        if (!c.printed) {
            EXPECT_EQ(dialog, nullptr) << "Cancel ends the run";
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        const QString pdf = dir.filePath(QStringLiteral("answer%1.pdf").arg(c.answer));
        dialog->printer()->setOutputFileName(pdf);
        presenter.finishLast(QDialog::Accepted);
        ASSERT_TRUE(QFileInfo::exists(pdf));
        // The bars of the first label: the last dark rows above its edge. Whole bars are
        // 11.88 points tall.
        const QList<int> rows = darkRows(pdf, 20, 230, edge - 20, edge + 4);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_LE(rows.last(), edge - 1) << "nothing past the label's edge";
        if (c.cut) {
            EXPECT_EQ(rows.last(), edge - 1) << "the bars reach the edge";
            EXPECT_LT(rows.size(), 11) << "and are cut there";
        } else {
            EXPECT_LT(rows.last(), edge - 1) << "the bars end above the edge";
            EXPECT_GE(rows.size(), 11) << "whole";
        }
    }
}

// Every person of a long selection is counted in the print sheet's "Number of labels", also
// past the field's usual 9999 and at exactly 9999 (the field's end, whose step fills a sheet).
TEST_F(MailMergeTest, TheNumberOfLabelsIsEveryPersonOfALongSelection)
{
    for (const int people : {9999, 10000}) {
        SCOPED_TRACE(people);
        importTextFile(write(QStringLiteral("many%1.csv").arg(people), csvOf(lastNames(people))));
        CACatalogContactsView *pane = contactsPane();
        ASSERT_NE(pane, nullptr);
        chooseSource(*pane, ContactsTextFileSource);
        ASSERT_EQ(pane->tableView()->model()->rowCount(), people);
        pane->tableView()->setFocus();
        QTest::keyClick(pane->tableView(), Qt::Key_A, Qt::ControlModifier);
        choose(QStringLiteral("printDocument:"), 0);
        auto *sheet = presenter.last<PrintSheetWindow>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->copiesField()->value(), people);
        EXPECT_EQ(sheet->copiesField()->text(), QString::number(people));
        // Ten labels a sheet.
        EXPECT_EQ(sheet->pageCountLabel()->text(), QString::number((people + 9) / 10));
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        presenter.finishLast(sheet->result());
    }
}

// People whose country's address format has no place for a part they hold (Ireland's
// postcode, Peru's region) are named before the print dialog; Print Anyway goes on.
TEST_F(MailMergeTest, PartsACountrysFormatCannotPrintAreNamedBeforePrinting)
{
    importTextFile(write(QStringLiteral("countries.csv"),
                         "First Name,Last Name,Street,City,State,ZIP,Country\n"
                         "Aoife,Ryan,1 Main St,Cityville,Regionia,12345,Ireland\n"
                         "Bo,Short,1 Main St,Cityville,IL,12345,USA\n"
                         "Rosa,Quispe,1 Main St,Cityville,Regionia,12345,Peru\n"));
    CACatalogContactsView *pane = contactsPane();
    ASSERT_NE(pane, nullptr);
    chooseSource(*pane, ContactsTextFileSource);
    pane->tableView()->setFocus();
    QTest::keyClick(pane->tableView(), Qt::Key_A, Qt::ControlModifier);
    presenter.alertAnswer = 0;
    choose(QStringLiteral("printDocument:"), 0);
    auto *sheet = presenter.last<PrintSheetWindow>();
    ASSERT_NE(sheet, nullptr);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    presenter.finishLast(sheet->result());
    ASSERT_EQ(presenter.alerts.size(), 1);
    EXPECT_EQ(presenter.alerts.first(),
              QStringLiteral("2 labels would print without part of their address.|"
                             "The address format of the country has no place for the state or "
                             "region of: Rosa Quispe.\n"
                             "The address format of the country has no place for the postcode "
                             "of: Aoife Ryan."));
    EXPECT_EQ(presenter.alertButtons.first(),
              (QStringList{QStringLiteral("Print Anyway"), QStringLiteral("Cancel")}));
    auto *dialog = presenter.last<QPrintDialog>();
    ASSERT_NE(dialog, nullptr) << "Print Anyway goes on to the print dialog";
    presenter.finishLast(QDialog::Rejected);
}
