#include "CCDocument.h"

#include "CCEnvironment.h"
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CFTCoreDoc.h"
#include "FTModelNotifications.h"
#include "Paths.h"
#include "PlatformException.h"
#include "UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

namespace lw {

const QString CCDocument::kRecordFileName = QStringLiteral("doc.thread");
const QString CCDocument::kPackageExtension = QStringLiteral("lwdoc");

namespace {

const QString kLastSaveDirectory = QStringLiteral("FTLastSaveDirectory");
const QString kLastExportDirectory = QStringLiteral("FTLastExportDirectory");

std::function<bool(const QString &)> &writeFilter()
{
    static std::function<bool(const QString &)> filter;
    return filter;
}

void setError(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
}

// Writes one file of a package and makes sure its bytes reached the disk before the package
// is swapped in.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    bool ok = (!writeFilter() || writeFilter()(name)) && file.open(QIODevice::WriteOnly) &&
              file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (file.isOpen()) {
        file.close();
    }
    if (!ok) {
        setError(error, QStringLiteral("Could not write \"%1\": %2")
                            .arg(name, file.errorString()));
    }
    return ok;
}

bool removePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        return QDir(path).removeRecursively();
    }
    return QFile::remove(path);
}

} // namespace

CCDocument::CCDocument()
    : m_ftDoc(std::make_unique<CFTCoreDoc>())
{
    // The change count follows the undo stack: a step that registered something is an edit.
    QObject::connect(&m_undoManager, &UndoManager::didOpenUndoGroup, &m_undoManager,
                     [this] { m_undoCountAtOpen = m_undoManager.undoCount(); });
    QObject::connect(&m_undoManager, &UndoManager::willCloseUndoGroup, &m_undoManager, [this] {
        if (m_undoManager.undoCount() > m_undoCountAtOpen) {
            ++m_changeCount;
        }
    });
    QObject::connect(&m_undoManager, &UndoManager::didUndo, &m_undoManager,
                     [this] { --m_changeCount; });
    QObject::connect(&m_undoManager, &UndoManager::didRedo, &m_undoManager,
                     [this] { ++m_changeCount; });
}

CCDocument::~CCDocument() = default;

void CCDocument::setftDocument(std::unique_ptr<CFTCoreDoc> document)
{
    m_ftDoc = std::move(document);
}

std::optional<int> CCDocument::documentType() const
{
    if (!m_ftDoc) {
        return std::nullopt;
    }
    return m_ftDoc->getDocumentType();
}

void CCDocument::setDocumentType(int type)
{
    if (!m_ftDoc || m_ftDoc->getDocumentType() == type) {
        return;
    }
    m_ftDoc->setDocumentType(type);
    postDocViewBoundsMayBeChanged(m_windowController, NotificationQueue::PostingStyle::ASAP);
}

std::optional<CDDString> CCDocument::layoutID() const
{
    if (!m_ftDoc) {
        return std::nullopt;
    }
    return m_ftDoc->GetID();
}

void CCDocument::setLayoutID(const CDDString &identifier)
{
    if (!m_ftDoc || m_ftDoc->GetID() == identifier) {
        return;
    }
    m_ftDoc->SetID(identifier);
    postDocViewBoundsMayBeChanged(m_windowController, NotificationQueue::PostingStyle::ASAP);
}

// Reading ----------------------------------------------------------------------------------------

QString CCDocument::recordFilePath(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        return path;
    }
    if (!info.isDir()) {
        setError(error, QStringLiteral("The document \"%1\" does not exist.").arg(path));
        return {};
    }
    QString record;
    const Paths::EntryCheck check = Paths::checkEntry(path, kRecordFileName, &record);
    if (check != Paths::EntryCheck::Readable) {
        setError(error, QStringLiteral("The document \"%1\" could not be opened: \"%2\": %3.")
                            .arg(path, kRecordFileName, Paths::entryCheckReason(check)));
        return {};
    }
    return record;
}

bool CCDocument::readFromPath(const QString &path, QString *error)
{
    setLoadingFilePath(path);
    const QString recordPath = recordFilePath(path, error);
    if (recordPath.isEmpty()) {
        return false;
    }
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("The document \"%1\" could not be opened: %2")
                            .arg(path, file.errorString()));
        return false;
    }
    const QByteArray data = file.readAll();
    if (!readRecord(data, path, error)) {
        return false;
    }
    m_filePath = path;
    m_changeCount = 0;
    rememberFileStamp();
    return true;
}

QPair<qint64, qint64> CCDocument::fileStamp(const QString &path)
{
    QFileInfo info(path);
    if (info.isDir()) {
        info = QFileInfo(QDir(path).filePath(kRecordFileName));
    }
    if (!info.exists()) {
        return {-1, -1};
    }
    return {info.lastModified().toMSecsSinceEpoch(), info.size()};
}

void CCDocument::rememberFileStamp()
{
    m_fileStamp = m_filePath.isEmpty() ? QPair<qint64, qint64>{-1, -1} : fileStamp(m_filePath);
}

bool CCDocument::isFileChangedOnDisk() const
{
    return !m_filePath.isEmpty() && fileStamp(m_filePath) != m_fileStamp;
}

bool CCDocument::readFromData(const QByteArray &data, QString *error)
{
    return readRecord(data, m_loadingFilePath.isEmpty() ? m_filePath : m_loadingFilePath, error);
}

bool CCDocument::readRecord(const QByteArray &data, const QString &archivePath, QString *error)
{
    // The record is outside input: anything but an XML property-list dictionary is refused
    // before the current contents are touched, so an autosave cannot overwrite the user's file
    // with an empty document.
    QString parseError;
    const std::optional<PropertyList> root = PropertyList::fromXml(data, &parseError);
    if (!root || !root->isDictionary()) {
        setError(error, QStringLiteral("The document could not be read: %1")
                            .arg(root ? QStringLiteral("it holds no document record")
                                      : parseError));
        return false;
    }
    std::unique_ptr<CFTCoreDoc> previous = std::move(m_ftDoc);
    m_ftDoc = makeCoreDocument();
    CDDArchive archive(false, kPackageTypeDocument, CDDString(archivePath));
    archive.Attach(*root);
    try {
        serialize(archive);
    } catch (const std::exception &failure) {
        m_ftDoc = std::move(previous);
        setError(error, QStringLiteral("The document could not be read: %1")
                            .arg(QString::fromUtf8(failure.what())));
        return false;
    }
    archive.SetArchivePath(CDDString(m_filePath.isEmpty() ? archivePath : m_filePath));
    afterOpenDocumentDictionary(archive.Dettach());
    return true;
}

bool CCDocument::canRevert() const
{
    return isDocumentEdited() && !m_filePath.isEmpty();
}

bool CCDocument::revertToSaved(QString *error)
{
    if (m_filePath.isEmpty()) {
        setError(error, QStringLiteral("The document has never been saved."));
        return false;
    }
    if (!readFromPath(m_filePath, error)) {
        return false;
    }
    m_undoManager.removeAllActions();
    postDocViewBoundsMayBeChanged(m_windowController, NotificationQueue::PostingStyle::ASAP);
    return true;
}

void CCDocument::serialize(const CDDArchive &archive)
{
    if (m_ftDoc) {
        m_ftDoc->Serialize(archive);
    }
    if (archive.isStoring()) {
        archive.SetData(key_ShowLayoutElements, m_showLayoutElements);
    } else {
        bool show = true;
        archive.GetData(key_ShowLayoutElements, &show);
        setShowLayoutElements(show);
    }
}

void CCDocument::beforeSaveDocumentDictionary(PropertyList &) {}

void CCDocument::afterOpenDocumentDictionary(const PropertyList &) {}

void CCDocument::documentDidWrite(SaveOperation) {}

std::unique_ptr<CFTCoreDoc> CCDocument::makeCoreDocument() const
{
    return std::make_unique<CFTCoreDoc>();
}

// Writing ----------------------------------------------------------------------------------------

bool CCDocument::makePackage(Package *package, QString *error)
{
    CDDArchive archive(true, kPackageTypeDocument, CDDString());
    serialize(archive);
    PropertyList root = archive.Dettach();
    beforeSaveDocumentDictionary(root);
    if (!root.isDictionary()) {
        setError(error, QStringLiteral("The document record could not be serialised."));
        return false;
    }
    package->record = root.toXml();
    package->files.clear();
    QSet<QString> names{kRecordFileName};
    const PropertyList &entries = archive.packageContent();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const PropertyList entry = entries.at(i);
        const QString name = entry.value(QStringLiteral("dataRef")).toString();
        if (name.isEmpty() || names.contains(name)) {
            continue; // the first entry of a name wins
        }
        names.insert(name);
        package->files.append({name, entry.value(QStringLiteral("data")).toData()});
    }
    return true;
}

QByteArray CCDocument::dataOfDocument()
{
    CDDArchive archive(true, kPackageTypeInline, CDDString());
    serialize(archive);
    PropertyList root = archive.Dettach();
    beforeSaveDocumentDictionary(root);
    return root.toXml();
}

bool CCDocument::writeToPath(const QString &path, SaveOperation operation, QString *error)
{
    Package package;
    if (!makePackage(&package, error)) {
        return false;
    }
    const QFileInfo destination(path);
    const QString parentPath = destination.absolutePath();
    if (!QFileInfo(parentPath).isDir()) {
        setError(error, QStringLiteral("The folder \"%1\" does not exist.").arg(parentPath));
        return false;
    }

    // Write the whole package beside the destination first.
    QTemporaryDir staging(QDir(parentPath).filePath(
        QStringLiteral(".%1.saving-XXXXXX").arg(destination.fileName())));
    if (!staging.isValid()) {
        setError(error, QStringLiteral("Could not write in \"%1\": %2")
                            .arg(parentPath, staging.errorString()));
        return false;
    }
    const QDir stagingDir(staging.path());
    if (!writeWholeFile(stagingDir.filePath(kRecordFileName), package.record, error)) {
        return false;
    }
    for (const auto &[name, bytes] : package.files) {
        if (!writeWholeFile(stagingDir.filePath(name), bytes, error)) {
            return false;
        }
    }
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner |
                                              QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);

    // Swap it in: the old document moves aside and is removed only once the new one is there.
    QString backup;
    if (destination.exists() || destination.isSymLink()) {
        QTemporaryDir aside(QDir(parentPath).filePath(
            QStringLiteral(".%1.old-XXXXXX").arg(destination.fileName())));
        if (!aside.isValid()) {
            setError(error, QStringLiteral("Could not write in \"%1\".").arg(parentPath));
            return false;
        }
        aside.setAutoRemove(false);
        backup = aside.path();
        QDir().rmdir(backup);
        if (!QDir().rename(path, backup)) {
            setError(error, QStringLiteral("Could not replace \"%1\".").arg(path));
            return false;
        }
    }
    if (!QDir().rename(staging.path(), path)) {
        if (!backup.isEmpty()) {
            QDir().rename(backup, path);
        }
        setError(error, QStringLiteral("Could not replace \"%1\".").arg(path));
        return false;
    }
    staging.setAutoRemove(false);
    if (!backup.isEmpty()) {
        removePath(backup);
    }

    if (operation != SaveOperation::Autosave && operation != SaveOperation::AutosaveElsewhere) {
        UserDefaults::shared().setString(m_export ? kLastExportDirectory : kLastSaveDirectory,
                                         parentPath);
    }
    if (operation != SaveOperation::SaveTo && operation != SaveOperation::AutosaveElsewhere) {
        m_filePath = path;
        m_changeCount = 0;
        rememberFileStamp();
    }
    documentDidWrite(operation);
    return true;
}

QString CCDocument::savePanelDirectory() const
{
    if (m_saveMode == 1) {
        const QString templates = CCEnvironment::userTemplatesPath();
        QDir().mkpath(templates);
        return templates;
    }
    if (m_saveMode != 0) {
        throw PlatformException(QStringLiteral("Not handled value _saveMode"),
                                QString::number(m_saveMode));
    }
    const PropertyList stored =
        UserDefaults::shared().object(m_export ? kLastExportDirectory : kLastSaveDirectory);
    const QString folder = stored.type() == PropertyList::Type::String ? stored.toString() : QString();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

CDDBezierPath CCDocument::documentSurfacePathForRect(const QRectF &, double) const
{
    throw PlatformException(
        QStringLiteral("Not correct subclassing"),
        QStringLiteral("method 'documentSurfacePathForRect:withFTDocument:innerBleed:' must be "
                       "owerwrite in subclass"));
}

void CCDocument::setWriteFilterForTesting(std::function<bool(const QString &)> filter)
{
    writeFilter() = std::move(filter);
}

} // namespace lw
