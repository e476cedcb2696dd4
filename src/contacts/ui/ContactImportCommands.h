#pragma once
// ContactImportCommands: the window's contact imports. "importContactsFromTextFile:" runs the
// open panel, the text-file import dialog and then the mapping on the background runner under
// its progress sheet; the persons become the text-file source's data. "importContactsFromVCardFile:"
// reads the chosen vCard files into the vCard-file source. "pasteAddress:" recognises the
// address in the clipboard's text, shows it in the service dialog and makes the confirmed person
// the document's recipient. The imports are refused (and their items disabled) while a run is
// under way. installDefaultHooks(), called once by the program at start, gives the importer its
// file panel and dialog; tests install their own.

#include "CAServiceDialogController.h"
#include "WindowCommandSet.h"

#include <QPointer>

namespace lw {


class ContactImportCommands : public WindowCommandSet
{
public:
    explicit ContactImportCommands(CCMainWindowController &window);

    // The file panel (a file dialog) and the text-import dialog as the importer's hooks, each
    // only where none is installed yet.
    static void installDefaultHooks();

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // The commands themselves (the window's widget is the sheets' parent).
    void importContactsFromTextFile();
    void importContactsFromVCardFile();
    void pasteAddress();

    CAServiceDialogController *serviceDialog() const { return m_serviceDialog; }

private:
    void showError(const QString &message, const QString &reason);

    QPointer<CAServiceDialogController> m_serviceDialog;
};

} // namespace lw
