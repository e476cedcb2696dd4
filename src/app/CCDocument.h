#pragma once
// CCDocument: one open document without its window. It owns the core document, keeps the file
// it was read from, and reads and writes the document package: a folder "NAME.lwdoc" holding
// "doc.thread" (the archive's root dictionary as an XML property list) and one file per picture
// the archive gathered; a flat file holding only the property list is read too.
//
// Saving never puts the user's document at risk: the new package is written whole into a hidden
// folder beside the destination (".NAME.saving-XXXXXX", its record written last) and only then
// swapped in with one exchange of the two names; where the file system refuses the exchange, the
// old document moves aside (".NAME.old-XXXXXX") before the new one moves in. A failure part-way
// leaves the old document as it was; a process killed part-way leaves hidden siblings that the
// next open or save of the document clears, bringing back the newest complete one when the
// document itself is gone. Package entry names are single file names (the archive refuses
// others).
//
// The application's document (CADocument) derives from this class and adds its own keys to the
// root dictionary through the two hooks. Main thread only.

#include "CDDBezierPath.h"
#include "CDDString.h"
#include "PropertyList.h"
#include "UndoManager.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lw {

class CDDArchive;
class CFTCoreDoc;

class CCDocument
{
public:
    // How a write is meant; only the autosaves leave the remembered folders alone.
    // AutosaveElsewhere writes a recovery copy of an untitled document: its file and change
    // count stay as they are.
    enum class SaveOperation { Save, SaveAs, SaveTo, Autosave, AutosaveElsewhere };

    // The file name of the document record inside a package.
    static const QString kRecordFileName; // "doc.thread"
    // The extension of our packages.
    static const QString kPackageExtension; // "lwdoc"

    CCDocument();
    virtual ~CCDocument();
    CCDocument(const CCDocument &) = delete;
    CCDocument &operator=(const CCDocument &) = delete;

    // Core document ------------------------------------------------------------------------------

    CFTCoreDoc *ftDocument() const { return m_ftDoc.get(); }
    // Destroys the current core document and keeps the given one.
    void setftDocument(std::unique_ptr<CFTCoreDoc> document);

    UndoManager &undoManager() { return m_undoManager; }

    // Identity of the window controller, the sender of the model's notices to the window.
    const void *windowController() const { return m_windowController; }
    void setWindowController(const void *controller) { m_windowController = controller; }

    // The core document's type, or none without a core document. Setting a different type
    // queues "FTDocViewBoundsMayBeChanged" for the window controller; an equal one does nothing.
    std::optional<int> documentType() const;
    void setDocumentType(int type);
    // The layout identifier of the core document, with the same rules.
    std::optional<CDDString> layoutID() const;
    void setLayoutID(const CDDString &identifier);

    bool isShowLayoutElements() const { return m_showLayoutElements; }
    virtual void setShowLayoutElements(bool show) { m_showLayoutElements = show; }

    // 0 normal save, 1 save as template.
    int saveMode() const { return m_saveMode; }
    void setSaveMode(int mode) { m_saveMode = mode; }
    // Whether the last save panel was run for an export.
    bool isExport() const { return m_export; }
    void setExport(bool exporting) { m_export = exporting; }

    // The document's file (empty while untitled) and the file being read.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path) { m_filePath = path; }
    QString loadingFilePath() const { return m_loadingFilePath; }
    void setLoadingFilePath(const QString &path) { m_loadingFilePath = path; }

    // Unsaved changes: counted like edits and their undos; a save clears them. Every closed
    // undo step that holds something counts one, an undo takes one back, a redo adds one.
    bool isDocumentEdited() const { return m_changeCount != 0; }
    int changeCount() const { return m_changeCount; }
    void updateChangeCountDone() { ++m_changeCount; }
    void updateChangeCountUndone() { --m_changeCount; }
    void updateChangeCountCleared() { m_changeCount = 0; }

    // Reading ------------------------------------------------------------------------------------

    // Reads a package folder or a flat file; the path becomes the loading path and, on
    // success, the document's file. False with a message in `error` when the path holds no
    // readable record.
    bool readFromPath(const QString &path, QString *error = nullptr);
    // The record file of a package folder ("doc.thread", only when it is a regular file inside
    // the package) or the document file itself; empty with the reason in *error otherwise.
    static QString recordFilePath(const QString &path, QString *error = nullptr);
    // Reads the record's bytes (the XML property list of "doc.thread"). Bytes that do not parse
    // as a dictionary are an error: the document is left as it was.
    bool readFromData(const QByteArray &data, QString *error = nullptr);
    // Whether reverting makes sense: a saved file and unsaved changes.
    bool canRevert() const;
    // Reads the document's file again, replacing the contents.
    bool revertToSaved(QString *error = nullptr);

    // Whether the document's file was changed or removed by someone else since it was read or
    // last written here; false while untitled. An autosave in place asks before overwriting.
    bool isFileChangedOnDisk() const;

    // The one routine for both directions: the core document, then "Show Layout Elements".
    virtual void serialize(const CDDArchive &archive);

    // Writing ------------------------------------------------------------------------------------

    // The package in memory: the record (written out as XML while it is saved) and the files in
    // the order written (the first entry of a name wins).
    struct Package {
        PropertyList record;
        QList<QPair<QString, QByteArray>> files;
    };
    // The package of the document as it is now. False (with the reason) when the record cannot
    // be serialised.
    bool makePackage(Package *package, QString *error = nullptr);
    // The record's bytes of the whole document with every picture inline (no package files):
    // what a private copy of the document reads.
    QByteArray dataOfDocument();
    // Writes the package to `path` (a folder is made; an existing file or folder there is
    // replaced only once the new one is complete). Remembers the destination's folder in
    // "FTLastSaveDirectory" or, while exporting, "FTLastExportDirectory" — except for autosave.
    // Save, SaveAs and Autosave make `path` the document's file and clear the change count.
    bool writeToPath(const QString &path, SaveOperation operation, QString *error = nullptr);

    // The folder a save panel starts in: the remembered folder of the mode, or the home folder;
    // the templates folder (made when missing) while saving as a template.
    QString savePanelDirectory() const;

    // The outline of the printable surface; the application's document answers it. The base
    // raises "Not correct subclassing".
    virtual CDDBezierPath documentSurfacePathForRect(const QRectF &rect, double innerBleed) const;

    // Clears what an interrupted save left beside the document at `path`: when the document is
    // missing, the newest complete leftover (its record reads as a dictionary) becomes it; once
    // the document is there, the leftovers are removed. Answers whether the document exists.
    static bool recoverLeftovers(const QString &path);

    // Testing seams. The write filter is called before each file of a package is written with
    // its name; answering false makes that write fail. The step hook is called as a save passes
    // each step. Refusing the exchange makes saves take the two-step form.
    enum class SaveStep { PackageWritten, OldMovedAside, SwappedIn };
    static void setWriteFilterForTesting(std::function<bool(const QString &)> filter);
    static void setSaveStepHookForTesting(std::function<void(SaveStep)> hook);
    static void setExchangeRefusedForTesting(bool refused);

protected:
    // Hooks of the application's document: its keys after the core document is written, and
    // after reading.
    virtual void beforeSaveDocumentDictionary(PropertyList &root);
    virtual void afterOpenDocumentDictionary(const PropertyList &root);
    // A fresh core document for reading into; the application's document makes its own kind.
    virtual std::unique_ptr<CFTCoreDoc> makeCoreDocument() const;
    // Called after a write to `writeToPath` succeeded.
    virtual void documentDidWrite(SaveOperation operation);

private:
    // Takes the record's bytes by value: they are let go once parsed, before the objects are
    // made, so that a large document is not held three times over.
    bool readRecord(QByteArray data, const QString &archivePath, QString *error);
    // The stamp of the record file at the document's path: modification time and size.
    static QPair<qint64, qint64> fileStamp(const QString &path);
    void rememberFileStamp();

    std::unique_ptr<CFTCoreDoc> m_ftDoc;
    UndoManager m_undoManager;
    const void *m_windowController = nullptr;
    QString m_filePath;
    QString m_loadingFilePath;
    bool m_export = false;
    bool m_showLayoutElements = true;
    int m_saveMode = 0;
    int m_changeCount = 0;
    int m_undoCountAtOpen = 0;
    QPair<qint64, qint64> m_fileStamp{-1, -1};
};

} // namespace lw
