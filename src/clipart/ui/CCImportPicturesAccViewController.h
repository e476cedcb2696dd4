#pragma once
// The accessories of the open panel that chooses a picture folder, and that panel itself.
// CCImportPicturesAccViewController: the "Include subfolders" check box, started from and
// written at once to the setting "OpenRecursivelyFolders". CCOpenRecursivelyFoldersAccViewController:
// the same box for a caller that reads it when the panel ends. PictureFolderPrompt: the seam the
// pictures pane asks for a folder through, so tests answer without a modal loop; the default is
// Qt's own (not the platform's) file dialog, which lets the check box sit under its buttons.
// Main thread only.

#include <QCheckBox>
#include <QPointer>
#include <QString>

#include <functional>

namespace lw {

class CCImportPicturesAccViewController
{
public:
    CCImportPicturesAccViewController() = default;
    ~CCImportPicturesAccViewController();

    // A new accessory view whose box shows the setting; the panel that takes it owns it.
    QWidget *openView();
    QCheckBox *recursivelySubFoldersCheck() const { return m_check; }
    // The box's action: stores its state and saves the settings at once.
    void recursivelySubFolders();

private:
    QPointer<QWidget> m_openView;
    QPointer<QCheckBox> m_check;
};

class CCOpenRecursivelyFoldersAccViewController
{
public:
    CCOpenRecursivelyFoldersAccViewController() = default;
    ~CCOpenRecursivelyFoldersAccViewController();

    // Makes the view and its box (off); the panel that takes the view owns it.
    QWidget *loadView();
    QWidget *view() const { return m_view; }
    bool isRecursively() const;
    // Does nothing while no box exists.
    void setRecursively(bool on);

private:
    QPointer<QWidget> m_view;
    QPointer<QCheckBox> m_checkButton;
};

class PictureFolderPrompt
{
public:
    struct Choice {
        bool confirmed = false; // false: cancelled
        QString folder;         // empty when confirmed without a choice
    };
    using Done = std::function<void(const Choice &)>;

    virtual ~PictureFolderPrompt() = default;
    static PictureFolderPrompt &shared();
    // Installs a prompt (not owned); null brings the default back.
    static void setShared(PictureFolderPrompt *prompt);

    // Asks for one folder, starting in `start`; `done` runs once when the panel ends (the
    // default returns at once and answers later, as a window-modal sheet).
    virtual void askPictureFolder(QWidget *window, const QString &start, Done done);
};

} // namespace lw
