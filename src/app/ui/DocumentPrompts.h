#pragma once
// DocumentPrompts: the questions and messages of opening, saving and closing documents. The
// window code asks through this seam, so tests answer with a fake and never run a modal loop;
// the default asks with the platform's message boxes and file dialogs. Main thread only.

#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class QWidget;

namespace lw {

class DocumentPrompts
{
public:
    enum class SaveChangesAnswer { Save, DontSave, Cancel };

    virtual ~DocumentPrompts() = default;

    // The prompts in use: the installed ones, else the default.
    static DocumentPrompts &shared();
    // Installs prompts (not owned); null brings the default back.
    static void setShared(DocumentPrompts *prompts);

    // "Do you want to save the changes made to the document "NAME"?"
    virtual SaveChangesAnswer askSaveChanges(QWidget *window, const QString &documentName);
    // The path to save to; empty when cancelled.
    virtual QString askSavePath(QWidget *window, const QString &directory,
                                const QString &suggestedName);
    // The file to export to, in the format titled `formatTitle` whose files end in
    // `extension`; empty when cancelled.
    virtual QString askExportPath(QWidget *window, const QString &directory,
                                  const QString &suggestedName, const QString &formatTitle,
                                  const QString &extension);
    // The documents to open; empty when cancelled.
    virtual QStringList askOpenPaths(QWidget *window, const QString &directory);
    // An operation failed: the message and the reason.
    virtual void showError(QWidget *window, const QString &message, const QString &reason);
    // True to discard the changes and go back to the saved document.
    virtual bool askRevert(QWidget *window, const QString &documentName);
    // The file was changed by someone else: true to overwrite it with this window's document.
    virtual bool askOverwriteChangedFile(QWidget *window, const QString &documentName);
    // Autosaved documents of an earlier run are waiting: true for "Open Files". The question
    // lists them by name and time (AutosaveStore::pendingDescriptions).
    virtual bool askOpenAutosaved();
    // The document's file is write-protected: true to replace it all the same.
    virtual bool askReplaceProtected(QWidget *window, const QString &documentName);
    // Something the user should know once, that asks nothing.
    virtual void showNotice(QWidget *window, const QString &message, const QString &detail);

    // The message boxes the default prompts run: the question is the box's text and the detail
    // its informative text (a window title is cut short or not shown at all).
    enum class Box { SaveChanges, Revert, OverwriteChangedFile, Error, OpenAutosaved, Notice };
    static std::unique_ptr<QMessageBox> makeBox(Box box, QWidget *window, const QString &name,
                                                const QString &reason = {});
    // The recovery question with the documents it brings back, a line each.
    static std::unique_ptr<QMessageBox> makeOpenAutosavedBox(const QStringList &documents);
};

} // namespace lw
