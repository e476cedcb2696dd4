/*
 * Provides a check box for including subfolders and a folder dialog that carries it.
 * askPictureFolder builds the dialog, puts a fresh accessory view into its grid and reports the
 * chosen folder through a callback. The box's state is not part of that answer: it goes to the
 * settings on each toggle, so it holds even when the dialog is cancelled. Views belong to the
 * panel that adopts them, and the QPointer members turn null when the panel deletes them.
 */
#include "CCImportPicturesAccViewController.h"

#include "PictureSources.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>

namespace lw {

namespace {

PictureFolderPrompt *s_prompt = nullptr;

QCheckBox *newSubfoldersBox(QWidget *parent)
{
    auto *box = new QCheckBox(Strings::cc(QStringLiteral("Include subfolders")), parent);
    box->setObjectName(QStringLiteral("recursivelySubFoldersCheck"));
    return box;
}

} // namespace

CCImportPicturesAccViewController::~CCImportPicturesAccViewController()
{
    // An accessory never shown in a panel has no other owner.
    if (m_openView && !m_openView->parent()) {
        delete m_openView;
    }
}

// A view no panel took is deleted before a new one is made; one that has a parent is left to it,
// and m_check moves on to the new box.
QWidget *CCImportPicturesAccViewController::openView()
{
    if (m_openView && !m_openView->parent()) {
        delete m_openView;
    }
    m_openView = new QWidget;
    m_openView->setObjectName(QStringLiteral("importPicturesAccessoryView"));
    auto *layout = new QHBoxLayout(m_openView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_check = newSubfoldersBox(m_openView);
    // Set before the connection is made, so that showing the stored state does not write it back.
    m_check->setChecked(
        UserDefaults::shared().boolean(PictureSources::kOpenRecursivelyFolders, false));
    QObject::connect(m_check, &QCheckBox::toggled, m_openView,
                     [this](bool) { recursivelySubFolders(); });
    layout->addWidget(m_check);
    layout->addStretch(1);
    return m_openView;
}

void CCImportPicturesAccViewController::recursivelySubFolders()
{
    if (!m_check) {
        return;
    }
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setBoolean(PictureSources::kOpenRecursivelyFolders, m_check->isChecked());
    defaults.save();
}

CCOpenRecursivelyFoldersAccViewController::~CCOpenRecursivelyFoldersAccViewController()
{
    if (m_view && !m_view->parent()) {
        delete m_view;
    }
}

// Unlike openView, hands out the same view again while it lives, with the box's state kept.
QWidget *CCOpenRecursivelyFoldersAccViewController::loadView()
{
    if (!m_view) {
        m_view = new QWidget;
        auto *layout = new QHBoxLayout(m_view);
        layout->setContentsMargins(0, 0, 0, 0);
        m_checkButton = newSubfoldersBox(m_view);
        layout->addWidget(m_checkButton);
        layout->addStretch(1);
    }
    return m_view;
}

// Answers false once the panel has deleted the box, so the caller has to read it before that.
bool CCOpenRecursivelyFoldersAccViewController::isRecursively() const
{
    return m_checkButton && m_checkButton->isChecked();
}

void CCOpenRecursivelyFoldersAccViewController::setRecursively(bool on)
{
    if (m_checkButton) {
        m_checkButton->setChecked(on);
    }
}

PictureFolderPrompt &PictureFolderPrompt::shared()
{
    static PictureFolderPrompt fallback;
    return s_prompt ? *s_prompt : fallback;
}

// Only the address is kept, so an installed prompt must stay alive until another call replaces it.
void PictureFolderPrompt::setShared(PictureFolderPrompt *prompt)
{
    s_prompt = prompt;
}

void PictureFolderPrompt::askPictureFolder(QWidget *window, const QString &start, Done done)
{
    auto *dialog = new QFileDialog(window, Strings::cc(QStringLiteral("Choose folder")),
                                   start.isEmpty() ? QDir::homePath() : start);
    dialog->setObjectName(QStringLiteral("pictureFolderPanel"));
    // Qt's own dialog: the platform's has no place for the check box.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setLabelText(QFileDialog::Accept, Strings::cc(QStringLiteral("Choose")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto accessory = std::make_shared<CCImportPicturesAccViewController>();
    // rowCount() is the row below the last one, and a span of -1 reaches the right edge. Without a
    // grid layout the dialog simply runs without the box.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) {
        grid->addWidget(accessory->openView(), grid->rowCount(), 0, 1, -1);
    }
    // Capturing `accessory` keeps the controller alive as long as this connection, since the box
    // calls into it. Accepting with nothing selected leaves the folder empty.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, accessory, done = std::move(done)](int result) {
                         Choice choice;
                         choice.confirmed = result == QDialog::Accepted;
                         const QStringList chosen = dialog->selectedFiles();
                         if (choice.confirmed && !chosen.isEmpty()) {
                             choice.folder = chosen.front();
                         }
                         if (done) {
                             done(choice);
                         }
                     });
    dialog->open();
}

} // namespace lw
