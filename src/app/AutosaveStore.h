#pragma once
// AutosaveStore: the recovery copies of documents, kept in the folder "Autosave Information" of
// the application-support folder. A copy is written on every autosave of a document with
// unsaved changes (the user's own file is written only when the user saves), removed when the
// document is saved or closed, and what is left at the next launch belongs to a run that ended
// abnormally: those copies are reopened as untitled documents. Main thread only.

#include <QString>
#include <QStringList>

namespace lw {

class CCDocument;

class AutosaveStore
{
public:
    static QString folder();
    // A fresh path in the folder for a new recovery copy (the folder is made), named after the
    // document when it has a name.
    static QString newCopyPath(const QString &documentName = QString());
    // Writes the document's copy to `path` (a path from newCopyPath); the document stays
    // untitled with its changes. False with the reason in `error`.
    static bool writeCopy(CCDocument &document, const QString &path, QString *error = nullptr);
    // The copies left in the folder, oldest first.
    static QStringList pendingCopies();
    // Removes a copy; paths outside the folder are left alone.
    static void discard(const QString &path);
};

} // namespace lw
