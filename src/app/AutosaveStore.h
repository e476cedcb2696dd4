#pragma once
// AutosaveStore: the recovery copies of documents, kept in the folder "Autosave Information" of
// the application-support folder. A copy is written on every autosave of a document with
// unsaved changes (the user's own file is written only when the user saves), removed when the
// document is saved or closed, and what is left at the next launch belongs to a run that ended
// abnormally: those copies are reopened, a saved document's with its own name and path (kept
// beside the copy in "COPY.origin"), an untitled one's untitled. Main thread only.

#include <QDateTime>
#include <QPair>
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

    // What a copy brings back: the document's own file (empty for an untitled one), the stamp
    // that file had when the document was opened or last saved, and when the copy was written.
    struct Origin
    {
        QString documentPath;
        QPair<qint64, qint64> fileStamp{-1, -1};
        QDateTime autosaved;
    };
    static Origin origin(const QString &copy);
    // One line per pending copy for the recovery question: the document's name and when it
    // was autosaved, as "Labels.lwdoc, autosaved 27/12/2026 20:10".
    static QStringList pendingDescriptions();
};

} // namespace lw
