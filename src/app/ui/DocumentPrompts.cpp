#include "DocumentPrompts.h"

#include "Strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace lw {

namespace {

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

DocumentPrompts::SaveChangesAnswer DocumentPrompts::askSaveChanges(QWidget *window,
                                                                   const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning,
                    QStringLiteral("Do you want to save the changes made to the document \"%1\"?")
                        .arg(documentName),
                    QStringLiteral("Your changes will be lost if you don't save them."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setWindowModality(Qt::WindowModal);
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
        return SaveChangesAnswer::DontSave;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

QString DocumentPrompts::askSavePath(QWidget *window, const QString &directory,
                                     const QString &suggestedName)
{
    QFileDialog dialog(window, QStringLiteral("Save"), directory,
                       QStringLiteral("Labelwright documents (*.lwdoc)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
        setOption(QFileDialog::DontUseNativeDialog);
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString &folder) {
            if (isPackageFolder(folder)) {
                m_package = QStringList{folder};
                QDialog::accept();
            }
        });
    }

    QStringList chosen() const { return m_package.isEmpty() ? selectedFiles() : m_package; }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && isPackageFolder(files.first())) {
            m_package = files;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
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
    QMessageBox box(QMessageBox::Critical, message, reason, QMessageBox::Ok, window);
    box.setText(message);
    box.setInformativeText(reason);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

bool DocumentPrompts::askRevert(QWidget *window, const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning,
                    QStringLiteral("Do you want to revert to the most recently saved version of "
                                   "the document \"%1\"?")
                        .arg(documentName),
                    QStringLiteral("Your current changes will be lost."), QMessageBox::NoButton,
                    window);
    QPushButton *revert = box.addButton(QStringLiteral("Revert"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == revert;
}

bool DocumentPrompts::askOverwriteChangedFile(QWidget *window, const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning,
                    QStringLiteral("The file for the document \"%1\" has been changed by another "
                                   "application since you opened or saved it.")
                        .arg(documentName),
                    QStringLiteral("Saving now replaces the other version."),
                    QMessageBox::NoButton, window);
    QPushButton *overwrite = box.addButton(QStringLiteral("Save Anyway"),
                                           QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Don't Save"), QMessageBox::RejectRole);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == overwrite;
}

bool DocumentPrompts::askOpenAutosaved()
{
    QMessageBox box(QMessageBox::Question, Strings::cc(QStringLiteral("Open AutoSave files?")),
                    Strings::cc(QStringLiteral(
                        "The application seems to have been terminated abnormally during the "
                        "last session. Would you like to open the automatically saved copies of "
                        "the documents you were working on?")),
                    QMessageBox::NoButton);
    QPushButton *open =
        box.addButton(Strings::cc(QStringLiteral("Open Files")), QMessageBox::AcceptRole);
    box.addButton(Strings::cc(QStringLiteral("New Blank")), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.exec();
    return box.clickedButton() == open;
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
    return box.clickedButton() == replace;
}

void DocumentPrompts::showNotice(QWidget *window, const QString &message, const QString &detail)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Labelwright"), QString(),
                    QMessageBox::Ok, window);
    box.setText(message);
    box.setInformativeText(detail);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace lw
