/*
 * Lets the user pick a new place for a photo source and keeps it only when problemWith has nothing
 * against it. The work after the pick happens in the sheet's callback, which copies what it
 * captures because the caller's references may be gone by then. Cancelling, an unsuitable place
 * and success each lead to one call of done.
 */
#include "PhotoLibraryChooser.h"

#include "CCiPhoto.h"
#include "ModalPresenter.h"
#include "PhotoLibraryPlaces.h"
#include "Strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lw {

namespace places = PhotoLibraryPlaces;

void choosePhotoLibrary(QWidget *window, const QString &source, std::function<void(bool)> done)
{
    const bool folder = places::isFolder(source);
    const QString name = places::libraryName(source);
    QString start = expandTildeInPath(places::place(source));
    // A helper is a file, so the dialog starts in the folder that holds it.
    if (!folder) {
        start = QFileInfo(start).path();
    }
    // A kept place may have been moved or deleted since; the home folder then stands in.
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        start = QDir::homePath();
    }
    const QString title = folder
                              ? Strings::cc(QStringLiteral("Choose the %1 library")).arg(name)
                              : Strings::cc(QStringLiteral("Choose the %1 helper program")).arg(name);
    auto *dialog = new QFileDialog(window, title, start);
    dialog->setObjectName(QStringLiteral("photoLibraryPanel"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (folder) {
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setFileMode(QFileDialog::Directory);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    dialog->setLabelText(QFileDialog::Accept, Strings::cc(QStringLiteral("Choose")));
    dialog->setWindowModality(Qt::WindowModal);
    ModalPresenter::current().presentSheet(dialog, [=](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // Deletion waits for the event loop, so the dialog outlives the callback it is reporting
        // to.
        dialog->deleteLater();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            done(false);
            return;
        }
        const QString path = QDir::cleanPath(chosen.front());
        const QString problem = places::problemWith(source, path);
        if (!problem.isEmpty()) {
            AlertRequest alert;
            alert.style = AlertRequest::Style::Warning;
            alert.message = folder ? Strings::cc(QStringLiteral("This is no %1 library.")).arg(name)
                                   : Strings::cc(QStringLiteral("This is no %1 helper.")).arg(name);
            alert.informativeText = problem;
            // done is passed on to the alert, so the caller hears false only after the message was
            // answered.
            ModalPresenter::current().presentAlert(window, alert,
                                                   [done](const AlertAnswer &) { done(false); });
            return;
        }
        places::setPlace(source, path);
        done(true);
    });
}

} // namespace lw
