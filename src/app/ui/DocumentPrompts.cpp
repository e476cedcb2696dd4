/*
 * Asks the user about opening, saving, exporting and reverting documents, with message boxes and
 * file dialogs that block until answered. Callers go through shared(), which returns the installed
 * object or a built-in default. Apart from the write-protection question, the boxes are built by
 * makeBox and run by the method that needs them, which reads the clicked button or its role.
 * Building is separate from running, so a box can be extended first, as makeOpenAutosavedBox does.
 * Path questions answer a cancel with an empty string or list.
 */
#include "DocumentPrompts.h"

#include "AutosaveStore.h"

#include "Strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace lw {

namespace {

// Returns the pointer by reference so that setShared can assign through it. The object is never
// deleted here: whoever installs it keeps it alive until another, or null, is installed.
DocumentPrompts *&installedDocumentPrompts()
{
    static DocumentPrompts *prompts = nullptr;
    return prompts;
}

} // namespace

DocumentPrompts &DocumentPrompts::shared()
{
    static DocumentPrompts fallback;
    return installedDocumentPrompts() ? *installedDocumentPrompts() : fallback;
}

void DocumentPrompts::setShared(DocumentPrompts *prompts)
{
    installedDocumentPrompts() = prompts;
}

// Builds the box without running it; the caller owns it. For Error and Notice `name` is the whole
// message and `reason` the detail. SaveChanges, Revert and OverwriteChangedFile put `name` into
// their sentence and ignore `reason`; OpenAutosaved uses neither.
std::unique_ptr<QMessageBox> DocumentPrompts::makeBox(Box kind, QWidget *window,
                                                     const QString &name, const QString &reason)
{
    auto box = std::make_unique<QMessageBox>(window);
    // The title only names the program, as the desktop's own alerts do.
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    // Window modality blocks only the parent window, so a box without a parent has to block the
    // whole application instead.
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    switch (kind) {
    case Box::SaveChanges:
        box->setIcon(QMessageBox::Warning);
        box->setText(
            QStringLiteral("Do you want to save the changes made to the document \"%1\"?").arg(name));
        box->setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
        box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Only the label changes. The button stays the standard Discard button, which is how
        // askSaveChanges recognises it.
        box->button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
        box->setDefaultButton(QMessageBox::Save);
        break;
    case Box::Revert:
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("Do you want to revert to the most recently saved version of "
                                    "the document \"%1\"?")
                         .arg(name));
        box->setInformativeText(QStringLiteral("Your current changes will be lost."));
        // askRevert compares with this role, so the button must keep it. Cancel is the default, so
        // pressing Return keeps the changes.
        box->addButton(QStringLiteral("Revert"), QMessageBox::DestructiveRole);
        box->setDefaultButton(box->addButton(QMessageBox::Cancel));
        break;
    case Box::OverwriteChangedFile:
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("The file for the document \"%1\" has been changed by another "
                                    "application since you opened or saved it.")
                         .arg(name));
        box->setInformativeText(QStringLiteral("Saving now replaces the other version."));
        box->addButton(QStringLiteral("Save Anyway"), QMessageBox::DestructiveRole);
        // As the box's one RejectRole button this also answers Escape, so neither Return nor
        // Escape overwrites the file.
        box->setDefaultButton(box->addButton(QStringLiteral("Don't Save"), QMessageBox::RejectRole));
        break;
    case Box::Error:
        box->setIcon(QMessageBox::Critical);
        box->setText(name);
        box->setInformativeText(reason);
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        break;
    case Box::Notice:
        box->setIcon(QMessageBox::Information);
        box->setText(name);
        box->setInformativeText(reason);
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        break;
    case Box::OpenAutosaved:
        box->setIcon(QMessageBox::Question);
        box->setText(Strings::cc(QStringLiteral("Open AutoSave files?")));
        box->setInformativeText(Strings::cc(QStringLiteral(
            "The application seems to have been terminated abnormally during the last session. "
            "Would you like to open the automatically saved copies of the documents you were "
            "working on?")));
        // The AcceptRole is what askOpenAutosaved tests for; "New Blank" and Escape both end as
        // RejectRole.
        box->setDefaultButton(
            box->addButton(Strings::cc(QStringLiteral("Open Files")), QMessageBox::AcceptRole));
        box->addButton(Strings::cc(QStringLiteral("New Blank")), QMessageBox::RejectRole);
        break;
    }
    return box;
}

namespace {

// Runs a box; the role of the button that closed it.
QMessageBox::ButtonRole runBox(QMessageBox &box)
{
    box.exec();
    // No clicked button counts as a refusal, so a box closed in another way never gives the
    // destructive or accepting answer.
    return box.clickedButton() ? box.buttonRole(box.clickedButton()) : QMessageBox::RejectRole;
}

} // namespace

DocumentPrompts::SaveChangesAnswer DocumentPrompts::askSaveChanges(QWidget *window,
                                                                   const QString &documentName)
{
    const auto box = makeBox(Box::SaveChanges, window, documentName);
    box->exec();
    if (box->clickedButton() == box->button(QMessageBox::Save)) {
        return SaveChangesAnswer::Save;
    }
    if (box->clickedButton() == box->button(QMessageBox::Discard)) {
        return SaveChangesAnswer::DontSave;
    }
    // Whatever is neither Save nor Discard, no button included, is a Cancel, so closing the box
    // never loses changes.
    return SaveChangesAnswer::Cancel;
}

QString DocumentPrompts::askSavePath(QWidget *window, const QString &directory,
                                     const QString &suggestedName)
{
    QFileDialog dialog(window, QStringLiteral("Save"), directory,
                       QStringLiteral("Labelwright documents (*.lwdoc)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog to a name typed without a suffix: "Label" becomes "Label.lwdoc".
    dialog.setDefaultSuffix(QStringLiteral("lwdoc"));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString DocumentPrompts::askExportPath(QWidget *window, const QString &directory,
                                       const QString &suggestedName, const QString &formatTitle,
                                       const QString &extension)
{
    // The title and extension make up the name filter: "PNG" and "png" give "PNG (*.png)".
    QFileDialog dialog(window, Strings::cc(QStringLiteral("Export")), directory,
                       QStringLiteral("%1 (*.%2)").arg(formatTitle, extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

namespace {

// Both tests are needed: a document that is a plain file passes the suffix test but has no
// doc.thread inside, and an ordinary folder may hold a doc.thread without the suffix. The suffix
// is compared case-sensitively, and a path with a trailing slash fails.
bool isPackageFolder(const QString &path)
{
    return path.endsWith(QStringLiteral(".lwdoc")) &&
           QFileInfo(QDir(path).filePath(QStringLiteral("doc.thread"))).isFile();
}

// A document of an earlier version is a folder: choosing it opens the document instead of
// walking into it, whether it is double-clicked or its name typed.
class OpenDocumentDialog : public QFileDialog
{
public:
    OpenDocumentDialog(QWidget *parent, const QString &directory)
        : QFileDialog(parent, QStringLiteral("Open"), directory,
                      QStringLiteral("Labelwright documents (*.lwdoc)"))
    {
        setFileMode(QFileDialog::ExistingFiles);
        // Keeps the dialog Qt's own, since opening package folders depends on its folder signal
        // and on the accept() override below.
        setOption(QFileDialog::DontUseNativeDialog);
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString &folder) {
            if (isPackageFolder(folder)) {
                m_package = QStringList{folder};
                // Closes the dialog directly. QFileDialog::accept would treat a folder as a place
                // to enter, not as an answer.
                QDialog::accept();
            }
        });
    }

    // A package folder, found by either route, takes precedence over the dialog's own selection.
    QStringList chosen() const { return m_package.isEmpty() ? selectedFiles() : m_package; }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        // Only a single choice can be a package. Several names together go through the normal
        // QFileDialog checks.
        if (files.size() == 1 && isPackageFolder(files.first())) {
            m_package = files;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    // Empty, or the one package folder chosen; set just before the dialog is accepted.
    QStringList m_package;
};

} // namespace

QStringList DocumentPrompts::askOpenPaths(QWidget *window, const QString &directory)
{
    OpenDocumentDialog dialog(window, directory);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.chosen();
}

void DocumentPrompts::showError(QWidget *window, const QString &message, const QString &reason)
{
    // The temporary box lives until the end of this statement, thus through the whole modal loop.
    makeBox(Box::Error, window, message, reason)->exec();
}

bool DocumentPrompts::askRevert(QWidget *window, const QString &documentName)
{
    return runBox(*makeBox(Box::Revert, window, documentName)) == QMessageBox::DestructiveRole;
}

bool DocumentPrompts::askOverwriteChangedFile(QWidget *window, const QString &documentName)
{
    return runBox(*makeBox(Box::OverwriteChangedFile, window, documentName)) ==
           QMessageBox::DestructiveRole;
}

std::unique_ptr<QMessageBox> DocumentPrompts::makeOpenAutosavedBox(const QStringList &documents)
{
    // Without a window the box is application-modal. For documents A and B the detail becomes the
    // standard question, a blank line, then A and B on a line each.
    auto box = makeBox(Box::OpenAutosaved, nullptr, {});
    if (!documents.isEmpty()) {
        // Which documents come back, so that the answer is not given blind.
        box->setInformativeText(box->informativeText() + QStringLiteral("\n\n") +
                                documents.join(QLatin1Char('\n')));
    }
    return box;
}

bool DocumentPrompts::askOpenAutosaved()
{
    return runBox(*makeOpenAutosavedBox(AutosaveStore::pendingDescriptions())) ==
           QMessageBox::AcceptRole;
}

bool DocumentPrompts::askReplaceProtected(QWidget *window, const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Labelwright"), QString(),
                    QMessageBox::NoButton, window);
    box.setText(QStringLiteral("The document \"%1\" is write-protected.").arg(documentName));
    box.setInformativeText(QStringLiteral("Do you want to replace it with this version all the "
                                          "same? Choose Don't Save and use Save As to keep it."));
    QPushButton *replace =
        box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Don't Save"), QMessageBox::RejectRole));
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    // Only the Replace button answers true; "Don't Save", Escape and a box closed without a button
    // leave the protected file alone.
    return box.clickedButton() == replace;
}

void DocumentPrompts::showNotice(QWidget *window, const QString &message, const QString &detail)
{
    makeBox(Box::Notice, window, message, detail)->exec();
}

} // namespace lw
