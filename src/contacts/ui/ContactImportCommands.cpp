#include "ContactImportCommands.h"

#include "AddressCommands.h"
#include "AddressRecognizer.h"
#include "CADataSourceContainer.h"
#include "CADelimitedText.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CALaunchScriptController.h"
#include "CALaunchScriptSheet.h"
#include "CAServiceDialogController.h"
#include "CATextFileDialogController.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "ModalPresenter.h"
#include "Strings.h"
#include "TextFileContactImport.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace lw {

namespace {

const QString kTextFile = QStringLiteral("importContactsFromTextFile:");
const QString kVCardFile = QStringLiteral("importContactsFromVCardFile:");
const QString kPasteAddress = QStringLiteral("pasteAddress:");

std::optional<QStringList> fileDialogPanel(QObject *window,
                                           const CADataSourceContainer::OpenPanelRequest &request)
{
    QStringList patterns;
    for (const QString &type : request.fileTypes) {
        // Names are matched as written: "PEOPLE.CSV" too.
        patterns.append(QStringLiteral("*.") + type);
        patterns.append(QStringLiteral("*.") + type.toUpper());
    }
    // The content tells the kind, so any file may be chosen.
    const QString filter =
        patterns.isEmpty() ? QString()
                           : Strings::vm(QStringLiteral("Contacts")) + QStringLiteral(" (") +
                                 patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") +
                                 Strings::vm(QStringLiteral("All Files")) + QStringLiteral(" (*)");
    QWidget *parent = qobject_cast<QWidget *>(window);
    QStringList files;
    if (request.multipleSelection) {
        files = QFileDialog::getOpenFileNames(parent, request.title, request.directory, filter);
    } else {
        const QString file =
            QFileDialog::getOpenFileName(parent, request.title, request.directory, filter);
        if (!file.isEmpty()) {
            files.append(file);
        }
    }
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return files;
}

bool recognisedAnything(const AddressRecord &record)
{
    for (const QString &value : record) {
        if (!value.trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

ContactImportCommands::ContactImportCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
{
}

void ContactImportCommands::installDefaultHooks()
{
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    if (!container.hasOpenPanel()) {
        container.setOpenPanel(&fileDialogPanel);
    }
    if (!container.hasTextImportDialog()) {
        container.setTextImportDialog([](CADelimitedText &table, bool delimiter, bool encoding,
                                         bool autoHeader, QObject *window) {
            return CATextFileDialogController::sharedController().runDialog(
                table, delimiter, encoding, autoHeader, qobject_cast<QWidget *>(window));
        });
    }
}

bool ContactImportCommands::respondsToAction(const QString &selector) const
{
    return selector == kTextFile || selector == kVCardFile || selector == kPasteAddress;
}

bool ContactImportCommands::validateAction(const QString &selector, QAction *)
{
    if (selector == kPasteAddress) {
        return window().document() != nullptr;
    }
    return !CALaunchScriptController::sharedLaunchScriptController().isProgressLaunching();
}

void ContactImportCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kTextFile) {
        importContactsFromTextFile();
    } else if (selector == kVCardFile) {
        importContactsFromVCardFile();
    } else if (selector == kPasteAddress) {
        pasteAddress();
    }
}

void ContactImportCommands::showError(const QString &message, const QString &reason)
{
    AlertRequest request;
    request.message = message;
    request.informativeText = reason;
    ModalPresenter::current().presentAlert(window().window(), request, {});
}

void ContactImportCommands::importContactsFromTextFile()
{
    CALaunchScriptController &runner = CALaunchScriptController::sharedLaunchScriptController();
    if (runner.isProgressLaunching()) {
        QApplication::beep();
        return;
    }
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    UserDefaults &defaults = UserDefaults::shared();
    CADataSourceContainer::OpenPanelRequest request;
    request.directory = defaults.string(TextFileContactImport::directoryKey());
    if (request.directory.isEmpty()) {
        request.directory = QDir::homePath();
    }
    request.fileTypes = TextFileContactImport::fileTypes();
    QWidget *parent = window().window();
    const std::optional<QStringList> files = container.runOpenPanel(parent, request);
    if (!files || files->isEmpty()) {
        return;
    }
    const QString path = files->first();
    defaults.setString(TextFileContactImport::directoryKey(), QFileInfo(path).absolutePath());

    TextFileContactImport::TableRead read = TextFileContactImport::readTable(path);
    if (!read.table) {
        showError(Strings::vm(QStringLiteral("Contacts could not be imported.")), read.error);
        return;
    }
    std::shared_ptr<CADelimitedText> table = std::move(read.table);
    QPointer<QWidget> sheetWindow = parent;
    CATextFileDialogController::sharedController().openDialog(
        *table, true, true, false, parent, [table, sheetWindow](int result) {
            if (result != 0) {
                return;
            }
            CALaunchScriptController &r = CALaunchScriptController::sharedLaunchScriptController();
            // The rows that give no label are left out, as the command line leaves them; the
            // user is told how many.
            const qsizetype rows = table->recordsCount();
            const auto done = [sheetWindow, rows](std::optional<qsizetype> count) {
                if (!count || *count >= rows || !sheetWindow) {
                    return;
                }
                AlertRequest request;
                request.message = Strings::vm(QStringLiteral("Some rows were not imported."));
                request.informativeText =
                    QStringLiteral("%1 of the %2 rows hold no name, company or address, nothing "
                                   "a label prints, and were left out.")
                        .arg(rows - *count)
                        .arg(rows);
                ModalPresenter::current().presentAlert(sheetWindow, request, {});
            };
            // The dialog may have outlived another import started meanwhile: refuse, don't queue.
            if (!TextFileContactImport::launch(r, *table, done)) {
                QApplication::beep();
                return;
            }
            CALaunchScriptSheet::showForRun(r, sheetWindow);
        });
}

void ContactImportCommands::importContactsFromVCardFile()
{
    if (CALaunchScriptController::sharedLaunchScriptController().isProgressLaunching()) {
        QApplication::beep();
        return;
    }
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    const std::optional<QList<Person>> persons = container.VCFSource(window().window(), true);
    if (!persons) {
        return;
    }
    if (persons->isEmpty()) {
        showError(Strings::vm(QStringLiteral("Contacts could not be imported.")),
                  QStringLiteral("The chosen files hold no contact that could be read."));
        return;
    }
    container.updateCacheForSource(ContactsVCFSource);
    // The cards left out are named, as the command line names them.
    if (const QStringList &skipped = container.lastVCardSkipped(); !skipped.isEmpty()) {
        constexpr qsizetype kListed = 10;
        QStringList lines = skipped.first(std::min(skipped.size(), kListed));
        if (skipped.size() > kListed) {
            lines.append(QStringLiteral("and %1 more").arg(skipped.size() - kListed));
        }
        showError(Strings::vm(QStringLiteral("Some cards were not imported.")),
                  lines.join(QLatin1Char('\n')));
    }
}

void ContactImportCommands::pasteAddress()
{
    CADocument *document = window().document();
    const QString text = QApplication::clipboard()->text();
    const AddressRecord record = AddressRecognizer::parseServiceText(text);
    if (!document || !recognisedAnything(record)) {
        QApplication::beep();
        return;
    }
    if (!m_serviceDialog) {
        m_serviceDialog = new CAServiceDialogController(window().window());
    }
    // The window may close while the dialog is up: apply only through one still open.
    QPointer<CCMainWindowController> owner = &window();
    m_serviceDialog->openDialog(
        record, window().window(), [owner](const std::optional<Person> &person) {
            if (person && owner && owner->document()) {
                owner->document()->setCurrentPerson(person, true, true, true);
                // A document without any address block gets a recipient block to show it.
                AddressCommands *address = owner->commandSet<AddressCommands>();
                if (address && !owner->document()->hasAddressPannels(true) &&
                    !owner->document()->hasAddressPannels(false)) {
                    address->addressPanel(true);
                }
            }
        });
}

} // namespace lw
