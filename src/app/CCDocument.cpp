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

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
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

std::function<void(CCDocument::SaveStep)> &saveStepHook()
{
    static std::function<void(CCDocument::SaveStep)> hook;
    return hook;
}

bool &exchangeRefused()
{
    static bool refused = false;
    return refused;
}

void passStep(CCDocument::SaveStep step)
{
    if (saveStepHook()) {
        saveStepHook()(step);
    }
}

void setError(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
}

// The system's words for an errno value ("No space left on device", "File too large").
QString systemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// One file of a package, written in pieces; `finish` makes sure its bytes reached the disk
// before the package is swapped in. The first failure (an errno value) ends the writing.
class PackageFileWriter
{
public:
    explicit PackageFileWriter(const QString &path)
    {
        if (writeFilter() && !writeFilter()(QFileInfo(path).fileName())) {
            m_failure = EIO;
            return;
        }
        m_fd = ::open(QFile::encodeName(path).constData(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            m_failure = errno;
        }
    }
    PackageFileWriter(const PackageFileWriter &) = delete;
    PackageFileWriter &operator=(const PackageFileWriter &) = delete;
    ~PackageFileWriter()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool write(const char *data, qint64 left)
    {
        while (left > 0 && m_failure == 0) {
            const ssize_t written = ::write(m_fd, data, size_t(std::min<qint64>(left, 1 << 30)));
            if (written < 0 && errno != EINTR) {
                m_failure = errno;
            } else if (written > 0) {
                data += written;
                left -= written;
            }
        }
        return m_failure == 0;
    }

    // Answers 0, or the errno of the step that failed.
    int finish()
    {
        if (m_fd >= 0) {
            if (m_failure == 0 && ::fsync(m_fd) != 0) {
                m_failure = errno;
            }
            if (::close(m_fd) != 0 && m_failure == 0) {
                m_failure = errno;
            }
            m_fd = -1;
        }
        return m_failure;
    }

private:
    int m_fd = -1;
    int m_failure = 0;
};

int writeWholeFile(const QString &path, const QByteArray &bytes)
{
    PackageFileWriter file(path);
    file.write(bytes.constData(), bytes.size());
    return file.finish();
}

// The record goes out as it is made: the whole XML text would take more memory than the
// document it describes.
int writeRecordFile(const QString &path, const PropertyList &record)
{
    PackageFileWriter file(path);
    record.writeXml([&file](const char *data, qsizetype size) { return file.write(data, size); });
    return file.finish();
}

// Makes a rename or removal inside the folder durable.
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renamePath(const QString &from, const QString &to, int flags = 0)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                       QFile::encodeName(to).constData(), unsigned(flags)) == 0;
}

// Moves `from` to `to` unless something is there already.
bool moveNew(const QString &from, const QString &to)
{
    if (renamePath(from, to, RENAME_NOREPLACE)) {
        return true;
    }
    // A file system that cannot check: `to` was seen missing just before.
    return errno == EINVAL && !QFileInfo::exists(to) && renamePath(from, to);
}

bool removePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        return QDir(path).removeRecursively();
    }
    return QFile::remove(path);
}

// The hidden siblings an interrupted save of `name` leaves: its staging folders and the old
// documents moved aside.
bool isLeftoverOf(const QString &entry, const QString &name)
{
    const QString stem = QLatin1Char('.') + name;
    return entry.startsWith(stem + QStringLiteral(".saving-")) ||
           entry.startsWith(stem + QStringLiteral(".old-"));
}

// The modification time of a leftover's record when it reads as a document record (the record
// is written last, so a readable one means a complete package); -1 otherwise.
qint64 completeRecordTime(const QString &path)
{
    const QString record = CCDocument::recordFilePath(path);
    QFile file(record);
    if (record.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const std::optional<PropertyList> root = PropertyList::fromXml(file.readAll());
    if (!root || !root->isDictionary()) {
        return -1;
    }
    return QFileInfo(record).lastModified().toMSecsSinceEpoch();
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

bool CCDocument::recoverLeftovers(const QString &path)
{
    const QFileInfo destination(path);
    const QString name = destination.fileName();
    const QDir parent = destination.absoluteDir();
    const bool present = destination.exists() || destination.isSymLink();
    if (name.isEmpty() || !parent.exists()) {
        return present;
    }
    QStringList leftovers;
    for (const QString &entry :
         parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (isLeftoverOf(entry, name)) {
            leftovers.append(parent.filePath(entry));
        }
    }
    if (leftovers.isEmpty()) {
        return present;
    }
    if (!present) {
        // The newest complete one; on equal times a staging folder, the save that was meant.
        QString best;
        qint64 bestTime = -1;
        for (const QString &leftover : leftovers) {
            const qint64 time = completeRecordTime(leftover);
            const bool staging = leftover.contains(QStringLiteral(".saving-"));
            if (time > bestTime || (time >= 0 && time == bestTime && staging)) {
                best = leftover;
                bestTime = time;
            }
        }
        if (best.isEmpty() || !moveNew(best, destination.absoluteFilePath())) {
            return false;
        }
        leftovers.removeOne(best);
        qWarning("Recovered \"%s\" from an interrupted save.", qPrintable(path));
    }
    for (const QString &leftover : leftovers) {
        removePath(leftover);
    }
    syncFolder(parent.absolutePath());
    return true;
}

bool CCDocument::readFromPath(const QString &path, QString *error)
{
    setLoadingFilePath(path);
    recoverLeftovers(path);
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
    QByteArray data = file.readAll();
    file.close();
    if (!readRecord(std::move(data), path, error)) {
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

bool CCDocument::readRecord(QByteArray data, const QString &archivePath, QString *error)
{
    // The record is outside input: anything but an XML property-list dictionary is refused
    // before the current contents are touched, so an autosave cannot overwrite the user's file
    // with an empty document.
    QString parseError;
    std::optional<PropertyList> root = PropertyList::fromXml(data, &parseError);
    data = QByteArray();
    if (!root || !root->isDictionary()) {
        setError(error, QStringLiteral("The document could not be read: %1")
                            .arg(root ? QStringLiteral("it holds no document record")
                                      : parseError));
        return false;
    }
    // Another program's property list reads as an empty document; refused instead, so that
    // printing or saving it does not pass for success.
    static const char *const documentKeys[] = {key_DocumentContents, key_FrontSide, key_BackSide,
                                               key_DocumentMasterPages, key_DocumentType};
    if (std::none_of(std::begin(documentKeys), std::end(documentKeys),
                     [&root](const char *key) { return root->contains(QLatin1String(key)); })) {
        setError(error, QStringLiteral("The document could not be read: it is not a Labelwright "
                                       "document"));
        return false;
    }
    std::unique_ptr<CFTCoreDoc> previous = std::move(m_ftDoc);
    m_ftDoc = makeCoreDocument();
    CDDArchive archive(false, kPackageTypeDocument, CDDString(archivePath));
    archive.Attach(*std::exchange(root, std::nullopt));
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
    package->record = std::move(root);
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

    recoverLeftovers(path);
    const bool replacing = destination.exists() || destination.isSymLink();
    const auto failed = [&](int number, const QString &entry = QString()) {
        setError(error, QStringLiteral("Could not save \"%1\"%2: %3.%4")
                            .arg(path,
                                 entry.isEmpty() ? QString()
                                                 : QStringLiteral(" (writing \"%1\")").arg(entry),
                                 systemReason(number),
                                 replacing ? QStringLiteral(" The document on disk was kept.")
                                           : QString()));
        return false;
    };

    // Write the whole package beside the destination first, the record last: a staging folder
    // with a readable record is complete.
    QTemporaryDir staging(QDir(parentPath).filePath(
        QStringLiteral(".%1.saving-XXXXXX").arg(destination.fileName())));
    if (!staging.isValid()) {
        setError(error, QStringLiteral("Could not write in \"%1\": %2")
                            .arg(parentPath, staging.errorString()));
        return false;
    }
    const QDir stagingDir(staging.path());
    for (const auto &[name, bytes] : package.files) {
        if (const int number = writeWholeFile(stagingDir.filePath(name), bytes)) {
            return failed(number, name);
        }
    }
    if (const int number = writeRecordFile(stagingDir.filePath(kRecordFileName), package.record)) {
        return failed(number, kRecordFileName);
    }
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner |
                                              QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);
    syncFolder(staging.path());
    passStep(SaveStep::PackageWritten);

    // Swap it in: one exchange of the two names, so that the document is never missing; the
    // staging name then holds the old document, removed once the swap is on disk.
    QString old;
    if (!replacing) {
        if (!moveNew(staging.path(), path)) {
            return failed(errno);
        }
    } else if (!exchangeRefused() && renamePath(staging.path(), path, RENAME_EXCHANGE)) {
        old = staging.path();
    } else {
        const int number = exchangeRefused() ? EINVAL : errno;
        if (number != EINVAL && number != ENOSYS && number != EOPNOTSUPP) {
            return failed(number);
        }
        // The file system cannot exchange: the old document moves aside first.
        QTemporaryDir aside(QDir(parentPath).filePath(
            QStringLiteral(".%1.old-XXXXXX").arg(destination.fileName())));
        if (!aside.isValid()) {
            setError(error, QStringLiteral("Could not write in \"%1\".").arg(parentPath));
            return false;
        }
        aside.setAutoRemove(false);
        old = aside.path();
        QDir().rmdir(old);
        if (!renamePath(path, old)) {
            return failed(errno);
        }
        syncFolder(parentPath);
        passStep(SaveStep::OldMovedAside);
        if (!moveNew(staging.path(), path)) {
            const int moveError = errno;
            moveNew(old, path);
            syncFolder(parentPath);
            return failed(moveError);
        }
    }
    staging.setAutoRemove(false);
    syncFolder(parentPath);
    passStep(SaveStep::SwappedIn);
    if (!old.isEmpty()) {
        removePath(old);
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

void CCDocument::setSaveStepHookForTesting(std::function<void(SaveStep)> hook)
{
    saveStepHook() = std::move(hook);
}

void CCDocument::setExchangeRefusedForTesting(bool refused)
{
    exchangeRefused() = refused;
}

} // namespace lw
