#pragma once
// CCDocument: one open document without its window. It owns the core document, keeps the file
// it was read from, and reads and writes the document package. A document is one file
// "NAME.lwdoc": a zip archive whose first entry, stored, is "mimetype" (the document's MIME
// type), then "doc.thread" (the archive's root dictionary as an XML property list, deflated)
// and one file per picture or data file the archive gathered, stored as they are. Package
// folders of earlier versions ("NAME.lwdoc/doc.thread" and its files) and flat files holding
// only the property list are read too.
//
// Reading unpacks the package's files into a private folder of the open document, by name, from
// the archive (or, for a folder, from descriptors opened without following links), so that
// nothing outside the package is read in their place. Saving never puts the user's document at
// risk: the new file is written whole and flushed to disk beside the destination, unnamed where
// the file system allows it, and then renamed over the old one. The first save of a package
// folder moves the folder to the desktop's trash.
//
// The application's document (CADocument) derives from this class and adds its own keys to the
// root dictionary through the two hooks. Main thread only.

#include "CDDArchive.h"
#include "CDDBezierPath.h"
#include "CDDString.h"
#include "PropertyList.h"
#include "UndoManager.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTemporaryDir;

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
    // The extension of our documents.
    static const QString kPackageExtension; // "lwdoc"
    // The document's MIME type, the first entry of every saved document.
    static const QString kMimeType; // "application/x-labelwright-document"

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
    // The stamp (modification time in ms, size) the document's file had when it was opened or
    // last saved; {-1, -1} without a file.
    QPair<qint64, qint64> fileStampAsOpened() const { return m_fileStamp; }
    // A recovered copy takes back the document's own file and the stamp that file had, so that
    // saving asks first when someone else changed the file since.
    void restoreFile(const QString &path, QPair<qint64, qint64> stamp)
    {
        m_filePath = path;
        m_fileStamp = stamp;
    }
    QString loadingFilePath() const { return m_loadingFilePath; }
    void setLoadingFilePath(const QString &path) { m_loadingFilePath = path; }

    // Unsaved changes: counted like edits and their undos; a save clears them. Every closed
    // undo step that holds something counts one, an undo takes one back, a redo adds one.
    bool isDocumentEdited() const { return m_changeCount != 0; }
    int changeCount() const { return m_changeCount; }
    void updateChangeCountDone() { ++m_changeCount, ++m_changeGeneration; }
    void updateChangeCountUndone() { --m_changeCount, ++m_changeGeneration; }
    void updateChangeCountCleared() { m_changeCount = 0; }
    // Grows with every edit, undo and redo: equal numbers mean the same contents.
    quint64 changeGeneration() const { return m_changeGeneration; }

    // Reading ------------------------------------------------------------------------------------

    // Reads a document file, a package folder or a flat file; the path becomes the loading path
    // and, on success, the document's file. False with a message in `error` when the path holds
    // no readable record. Of a one-file document only the files the record names are unpacked,
    // when it names them, within ZipPackage's limits.
    bool readFromPath(const QString &path, QString *error = nullptr);
    // The record's bytes ("doc.thread") of the document at `path`, in any of its forms; false
    // with the reason in *error. With `unpackInto`, the package's other files are written into
    // that folder under their names.
    // Files of a package folder left out (a link, a pipe, a folder) go into *refused by name
    // with the reason.
    static bool readRecordAt(const QString &path, QByteArray *record, QString *error = nullptr,
                             const QString &unpackInto = QString(),
                             QHash<QString, QString> *refused = nullptr);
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
    // Writes the document to `path` as one file; an existing document there is replaced only
    // once the new one is complete and on disk (a package folder goes to the trash). A
    // write-protected document is not replaced unless `replaceProtected`. Remembers the
    // destination's folder in "FTLastSaveDirectory" or, while exporting,
    // "FTLastExportDirectory" — except for autosave. Save, SaveAs and Autosave make `path` the
    // document's file and clear the change count.
    bool writeToPath(const QString &path, SaveOperation operation, QString *error = nullptr,
                     bool replaceProtected = false);
    // Whether a save to `path` would replace a document the user may not write.
    static bool isWriteProtected(const QString &path);
    // What the last write has to tell the user once (the package folder it moved to the
    // trash); cleared by reading it.
    QString takeSaveNotice() { return std::exchange(m_saveNotice, QString()); }

    // The folder a save panel starts in: the remembered folder of the mode, or the home folder;
    // the templates folder (made when missing) while saving as a template.
    QString savePanelDirectory() const;
    // The folder a document was last opened from or saved into ("LWLastDocumentDirectory", else
    // "FTLastSaveDirectory"), where File > Open starts; empty when there is none yet.
    static QString lastDocumentDirectory();
    static void setLastDocumentDirectory(const QString &folder);

    // The outline of the printable surface; the application's document answers it. The base
    // raises "Not correct subclassing".
    virtual CDDBezierPath documentSurfacePathForRect(const QRectF &rect, double innerBleed) const;

    // Testing seams. The write filter is called before the file is written with the
    // destination's name; answering false makes that write fail. The step hook is called as a
    // save passes each step. Refusing unnamed files makes saves use a named temporary file.
    enum class SaveStep { FileWritten, SwappedIn };
    static void setWriteFilterForTesting(std::function<bool(const QString &)> filter);
    static void setSaveStepHookForTesting(std::function<void(SaveStep)> hook);
    static void setUnnamedFilesRefusedForTesting(bool refused);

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
    bool readRecord(QByteArray data, const QString &archivePath, QString *error,
                    const QHash<QString, QString> &refused = {},
                    std::shared_ptr<const CDDArchive::PackageFileSource> source = {});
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
    quint64 m_changeGeneration = 0;
    int m_undoCountAtOpen = 0;
    QPair<qint64, qint64> m_fileStamp{-1, -1};
    QString m_saveNotice;
    // The private folder holding the package files of what was read last.
    std::unique_ptr<QTemporaryDir> m_unpacked;
};

} // namespace lw
