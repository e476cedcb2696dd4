#include "CCDocument.h"

#include "CCEnvironment.h"
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CFTCoreDoc.h"
#include "DocumentDamage.h"
#include "FTModelNotifications.h"
#include "Paths.h"
#include "PlatformException.h"
#include "UserDefaults.h"
#include "ZipPackage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

const QString CCDocument::kRecordFileName = QStringLiteral("doc.thread");
const QString CCDocument::kPackageExtension = QStringLiteral("lwdoc");
const QString CCDocument::kMimeType = QStringLiteral("application/x-labelwright-document");

namespace {

const QString kLastSaveDirectory = QStringLiteral("FTLastSaveDirectory");
const QString kLastExportDirectory = QStringLiteral("FTLastExportDirectory");
const QString kLastDocumentDirectory = QStringLiteral("LWLastDocumentDirectory");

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

bool &unnamedFilesRefused()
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

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Answers 0, or the errno of the step that failed.
int writeAll(int fd, const char *data, qint64 left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(left, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

// Makes a rename inside the folder durable.
void syncFolder(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A name in `folder` that nothing holds yet, for the moment between writing and renaming.
QString freshSiblingName(const QString &folder, const QString &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir(folder).filePath(
            QStringLiteral(".%1.saving-%2")
                .arg(name, QString::number(QRandomGenerator::global()->generate64(), 36)));
        if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink()) {
            return candidate;
        }
    }
    return {};
}

// A file being saved beside its destination: unnamed (O_TMPFILE) while it is written, so that
// a save killed part-way leaves nothing behind; given a hidden name just before the rename.
class SiblingFile
{
public:
    SiblingFile(const QString &folder, const QString &name, mode_t mode)
        : m_folder(folder), m_name(name)
    {
        if (!unnamedFilesRefused()) {
            m_fd = ::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        }
        if (m_fd < 0) {
            // A file system without unnamed files: a hidden name from the start.
            m_path = freshSiblingName(folder, name);
            if (m_path.isEmpty()) {
                m_failure = EEXIST;
                return;
            }
            m_fd = ::open(encoded(m_path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (m_fd < 0) {
                m_failure = errno;
                m_path.clear();
            }
        }
        if (m_fd >= 0) {
            ::fchmod(m_fd, mode); // O_TMPFILE and O_CREAT both leave the umask's mark
        }
    }
    SiblingFile(const SiblingFile &) = delete;
    SiblingFile &operator=(const SiblingFile &) = delete;
    ~SiblingFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_path.isEmpty()) {
            ::unlink(encoded(m_path).constData());
        }
    }

    int failure() const { return m_failure; }

    // Writes and flushes the bytes; answers 0 or the errno.
    int write(const QByteArray &bytes)
    {
        if (m_failure == 0) {
            m_failure = writeAll(m_fd, bytes.constData(), bytes.size());
        }
        if (m_failure == 0 && ::fsync(m_fd) != 0) {
            m_failure = errno;
        }
        return m_failure;
    }

    // Puts the written file at `destination`, replacing what is there; answers 0 or the errno.
    int renameTo(const QString &destination)
    {
        if (m_failure != 0) {
            return m_failure;
        }
        if (m_path.isEmpty() && nameHidden() != 0) {
            return m_failure;
        }
        if (::rename(encoded(m_path).constData(), encoded(destination).constData()) != 0) {
            return m_failure = errno;
        }
        m_path.clear();
        return 0;
    }

    // Swaps the written file with the folder at `destination` in one step, so that the path
    // always holds a whole document; the folder is left under the file's hidden name, in
    // *folderNowAt. Where the file system cannot swap, the folder is renamed aside first.
    // Answers 0 or the errno.
    int exchangeWith(const QString &destination, QString *folderNowAt)
    {
        if (m_failure != 0) {
            return m_failure;
        }
        if (m_path.isEmpty() && nameHidden() != 0) {
            return m_failure;
        }
        const QByteArray hidden = encoded(m_path);
        const QByteArray target = encoded(destination);
        if (::renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD, target.constData(),
                        RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS) {
                return m_failure = errno;
            }
            const QString aside = freshSiblingName(m_folder, m_name);
            if (aside.isEmpty() ||
                ::rename(target.constData(), encoded(aside).constData()) != 0) {
                return m_failure = errno ? errno : EEXIST;
            }
            if (::rename(hidden.constData(), target.constData()) != 0) {
                m_failure = errno;
                ::rename(encoded(aside).constData(), target.constData()); // the folder back
                return m_failure;
            }
            *folderNowAt = aside;
        } else {
            *folderNowAt = m_path;
        }
        m_path.clear(); // it names the folder now: not ours to remove
        return 0;
    }

private:
    // Gives the unnamed file its hidden name; answers 0 or the errno.
    int nameHidden()
    {
        m_path = freshSiblingName(m_folder, m_name);
        const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
        if (m_path.isEmpty() || ::linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                                          encoded(m_path).constData(), AT_SYMLINK_FOLLOW) != 0) {
            m_path.clear();
            return m_failure = errno ? errno : EEXIST;
        }
        return 0;
    }

    QString m_folder;
    QString m_name;
    QString m_path; // the hidden name while one is given
    int m_fd = -1;
    int m_failure = 0;
};

// Reads one package file from the open folder `dir` without following links: what is read is
// what was checked. Answers 0, or the errno (ELOOP for a link, EINVAL for no regular file).
int readPackageFolderEntry(int dir, const QString &name, QByteArray *bytes)
{
    const int fd = ::openat(dir, encoded(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ELOOP || errno == EMLINK ? ELOOP : errno;
    }
    struct stat info {};
    int failure = 0;
    if (::fstat(fd, &info) != 0) {
        failure = errno;
    } else if (!S_ISREG(info.st_mode)) {
        failure = EINVAL;
    } else if (info.st_size > ZipPackage::kMaxEntrySize) {
        failure = EFBIG;
    } else {
        bytes->resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < bytes->size()) {
            const ssize_t got = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                failure = got < 0 ? errno : EIO;
                break;
            }
            done += got;
        }
    }
    ::close(fd);
    return failure;
}

QString folderEntryReason(int failure)
{
    switch (failure) {
    case ELOOP:
        return QStringLiteral("it is a link");
    case EINVAL:
        return QStringLiteral("it is not a regular file");
    case ENOENT:
        return QStringLiteral("it does not exist");
    default:
        return systemReason(failure);
    }
}

// Makes a package file in the document's private folder and hands its descriptor on; the
// name is a plain one (the readers refuse others). Answers -1 with the reason in *error.
int createUnpacked(const QString &folder, const QString &name, QString *error)
{
    const QString target = Paths::safeChildPath(folder, name);
    if (target.isEmpty()) {
        setError(error, QStringLiteral("its entry \"%1\" is not a plain file name").arg(name));
        return -1;
    }
    const int fd = ::open(encoded(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, QStringLiteral("its file \"%1\" could not be unpacked: %2")
                            .arg(name, systemReason(errno)));
    }
    return fd;
}

// Writes a package file into the document's private folder.
bool storeUnpacked(const QString &folder, const QString &name, const QByteArray &bytes,
                   QString *error)
{
    const int fd = createUnpacked(folder, name, error);
    if (fd < 0) {
        return false;
    }
    const int failure = writeAll(fd, bytes.constData(), bytes.size());
    ::close(fd);
    if (failure != 0) {
        setError(error, QStringLiteral("its file \"%1\" could not be unpacked: %2")
                            .arg(name, systemReason(failure)));
        return false;
    }
    return true;
}

// Unpacks one entry of an archive into the folder in pieces, never holding it whole. A file
// cut short (a full disk, a refused entry) is removed: no half picture is read as a whole one.
bool unpackEntry(ZipPackage::Reader &reader, const QString &folder, const QString &name,
                 QString *error)
{
    const int fd = createUnpacked(folder, name, error);
    if (fd < 0) {
        return false;
    }
    int failure = 0;
    const bool read = reader.readTo(name, [fd, &failure](const char *bytes, qsizetype size) {
        failure = writeAll(fd, bytes, size);
        return failure == 0;
    }, error);
    ::close(fd);
    if (failure != 0) {
        setError(error, QStringLiteral("its file \"%1\" could not be unpacked: %2")
                            .arg(name, systemReason(failure)));
    }
    if (!read || failure != 0) {
        ::unlink(encoded(Paths::safeChildPath(folder, name)).constData());
        return false;
    }
    return true;
}

QString openFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("The document \"%1\" could not be opened: %2.").arg(path, reason);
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
            updateChangeCountDone();
        }
    });
    QObject::connect(&m_undoManager, &UndoManager::didUndo, &m_undoManager,
                     [this] { updateChangeCountUndone(); });
    QObject::connect(&m_undoManager, &UndoManager::didRedo, &m_undoManager,
                     [this] { updateChangeCountDone(); });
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

bool CCDocument::readRecordAt(const QString &path, QByteArray *record, QString *error,
                              const QString &unpackInto, QHash<QString, QString> *refused)
{
    const auto failed = [&](const QString &reason) {
        setError(error, openFailure(path, reason));
        return false;
    };
    const QByteArray name = encoded(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        return failed(errno == ENOENT ? QStringLiteral("it does not exist")
                                      : systemReason(errno));
    }
    if (S_ISREG(info.st_mode) && ZipPackage::looksLikeZip(path)) {
        QString reason;
        ZipPackage::Reader reader;
        if (!reader.open(path, &reason) || !reader.readAll(kRecordFileName, record, &reason)) {
            return failed(reason);
        }
        for (const QString &entry : reader.names()) {
            if (!unpackInto.isEmpty() && entry != kRecordFileName &&
                !unpackEntry(reader, unpackInto, entry, &reason)) {
                return failed(reason);
            }
        }
        return true;
    }
    if (S_ISREG(info.st_mode)) {
        // A flat file: the record alone.
        const int dir = ::open(encoded(QFileInfo(path).absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int failure =
            dir < 0 ? errno : readPackageFolderEntry(dir, QFileInfo(path).fileName(), record);
        if (dir >= 0) {
            ::close(dir);
        }
        return failure == 0 || failed(folderEntryReason(failure));
    }
    if (!S_ISDIR(info.st_mode)) {
        return failed(QStringLiteral("it is not a regular file"));
    }
    // A package folder of an earlier version: every regular file of it, read through one open
    // descriptor of the folder, links not followed.
    const int dir = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return failed(systemReason(errno));
    }
    const auto closeDir = qScopeGuard([dir] { ::close(dir); });
    if (const int failure = readPackageFolderEntry(dir, kRecordFileName, record)) {
        return failed(QStringLiteral("\"%1\": %2").arg(kRecordFileName, folderEntryReason(failure)));
    }
    if (unpackInto.isEmpty()) {
        return true;
    }
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry == kRecordFileName) {
            continue;
        }
        QByteArray bytes;
        if (const int failure = readPackageFolderEntry(dir, entry, &bytes)) {
            // Left out: a picture that names it is refused, and printing says so.
            if (refused) {
                refused->insert(entry, folderEntryReason(failure));
            } else {
                qWarning("The file \"%s\" of the document \"%s\" is not read: %s.",
                         qUtf8Printable(entry), qUtf8Printable(path),
                         qUtf8Printable(folderEntryReason(failure)));
            }
            continue;
        }
        QString reason;
        if (!storeUnpacked(unpackInto, entry, bytes, &reason)) {
            return failed(reason);
        }
    }
    return true;
}

bool CCDocument::readFromPath(const QString &path, QString *error)
{
    setLoadingFilePath(path);
    auto unpacked = std::make_unique<QTemporaryDir>(
        QDir(Paths::temporaryDir().isEmpty() ? QDir::tempPath() : Paths::temporaryDir())
            .filePath(QStringLiteral("package-XXXXXX")));
    if (!unpacked->isValid()) {
        setError(error, QStringLiteral("The document \"%1\" could not be opened: %2")
                            .arg(path, unpacked->errorString()));
        return false;
    }
    QByteArray data;
    QHash<QString, QString> refused;
    if (ZipPackage::looksLikeZip(path)) {
        // A one-file document: the record first, then only the files it names, as it names
        // them. The others are never unpacked, whatever their number or size.
        ZipPackage::Reader reader;
        QString reason;
        if (!reader.open(path, &reason) || !reader.readAll(kRecordFileName, &data, &reason)) {
            setError(error, openFailure(path, reason));
            return false;
        }
        const QString folder = unpacked->path();
        auto source = std::make_shared<CDDArchive::PackageFileSource>(
            [&reader, &reason, folder, tried = QSet<QString>()](const QString &name) mutable {
                if (!reason.isEmpty() || name == kRecordFileName || tried.contains(name) ||
                    !reader.contains(name)) {
                    return;
                }
                tried.insert(name);
                if (!unpackEntry(reader, folder, name, &reason)) {
                    // Stops the reading: a document cut off at a limit is no document.
                    throw std::runtime_error(reason.toStdString());
                }
            });
        const bool read = readRecord(std::move(data), folder, error, refused, std::move(source));
        if (!reason.isEmpty()) { // also when a reader on the way caught the stop
            setError(error, openFailure(path, reason));
            return false;
        }
        if (!read) {
            return false;
        }
    } else {
        if (!readRecordAt(path, &data, error, unpacked->path(), &refused)) {
            return false;
        }
        if (!readRecord(std::move(data), unpacked->path(), error, refused)) {
            return false;
        }
    }
    m_unpacked = std::move(unpacked);
    m_filePath = path;
    m_changeCount = 0;
    ++m_changeGeneration;
    rememberFileStamp();
    return true;
}

QPair<qint64, qint64> CCDocument::fileStamp(const QString &path)
{
    QFileInfo info(path);
    if (info.isDir()) {
        info = QFileInfo(QDir(path).filePath(kRecordFileName));
    }
    info.setCaching(false);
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

bool CCDocument::readRecord(QByteArray data, const QString &archivePath, QString *error,
                            const QHash<QString, QString> &refused,
                            std::shared_ptr<const CDDArchive::PackageFileSource> source)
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
    archive.setRefusedPackageFiles(refused);
    archive.setPackageFileSource(std::move(source));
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
    // A file damaged since it was opened must not replace the document on show with blank
    // pages: it is read aside first and refused as opening it would be.
    {
        CCDocument probe;
        const DocumentDamage::RestatedWarningsHidden hidden;
        if (!probe.readFromPath(m_filePath, error)) {
            return false;
        }
        if (const DocumentDamage damage(*probe.ftDocument()); damage.isRefused()) {
            setError(error, damage.refusalText());
            return false;
        }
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

bool CCDocument::isWriteProtected(const QString &path)
{
    const QByteArray name = encoded(path);
    struct stat info {};
    // No write permission for this user, or none for anyone: a file locked on purpose, which
    // even the superuser should not replace without asking.
    return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           (::access(name.constData(), W_OK) != 0 || (info.st_mode & 0222) == 0);
}

bool CCDocument::writeToPath(const QString &path, SaveOperation operation, QString *error,
                             bool replaceProtected)
{
    // A link to a document is kept: the document it leads to is what is saved.
    QFileInfo destination(path);
    if (destination.isSymLink()) {
        destination = QFileInfo(destination.symLinkTarget());
    }
    const QString target = destination.absoluteFilePath();
    const QString parentPath = destination.absolutePath();
    if (!QFileInfo(parentPath).isDir()) {
        setError(error, QStringLiteral("The folder \"%1\" does not exist.").arg(parentPath));
        return false;
    }
    struct stat existing {};
    const bool replacing = ::lstat(encoded(target).constData(), &existing) == 0;
    const bool folderPackage = replacing && S_ISDIR(existing.st_mode);
    const auto failed = [&](int number) {
        setError(error, QStringLiteral("Could not save \"%1\": %2.%3")
                            .arg(path, systemReason(number),
                                 replacing ? QStringLiteral(" The document on disk was kept.")
                                           : QString()));
        return false;
    };
    if (replacing && !folderPackage && !S_ISREG(existing.st_mode)) {
        setError(error, QStringLiteral("Could not save \"%1\": something that is not a document "
                                       "is in its place.").arg(path));
        return false;
    }
    if (!replaceProtected && isWriteProtected(target)) {
        setError(error, QStringLiteral("Could not save \"%1\": the document is write-protected. "
                                       "The document on disk was kept.").arg(path));
        return false;
    }

    Package package;
    if (!makePackage(&package, error)) {
        return false;
    }
    std::vector<ZipPackage::Entry> entries;
    entries.reserve(size_t(package.files.size()) + 1);
    // The record's text is made while it is compressed: it is the bulk of a large document.
    entries.push_back({kRecordFileName, QByteArray(), true,
                       [record = std::exchange(package.record, PropertyList())](
                           const ZipPackage::Sink &sink) { return record.writeXml(sink); }});
    for (auto &[name, bytes] : package.files) {
        entries.push_back({name, std::move(bytes), false, {}});
    }
    package.files.clear();
    QByteArray bytes;
    QString reason;
    if (!ZipPackage::build(kMimeType.toUtf8(), entries, &bytes, &reason)) {
        setError(error, QStringLiteral("Could not save \"%1\": %2").arg(path, reason));
        return false;
    }
    entries.clear();

    // The new file keeps the old one's permissions; a new one gets the user's usual ones.
    const mode_t mode = replacing && !folderPackage ? (existing.st_mode & 07777)
                                                    : (0666 & ~currentUmask());
    SiblingFile file(parentPath, destination.fileName(), mode);
    if (writeFilter() && !writeFilter()(destination.fileName())) {
        return failed(EIO);
    }
    if (const int number = file.failure() ? file.failure() : file.write(bytes)) {
        return failed(number);
    }
    bytes = QByteArray();
    passStep(SaveStep::FileWritten);

    if (folderPackage) {
        // The new file takes the folder's place first; only then does the folder of the
        // earlier version go where the user can take it back from. A crash in between leaves
        // the new document at its path and the folder beside it.
        QString folderNowAt;
        if (const int number = file.exchangeWith(target, &folderNowAt)) {
            return failed(number);
        }
        syncFolder(parentPath);
        passStep(SaveStep::SwappedIn);
        if (Paths::moveToTrash(folderNowAt, target)) {
            m_saveNotice = QStringLiteral(
                               "The document \"%1\" is now kept in one file. Its folder from the "
                               "earlier version was moved to the trash.")
                               .arg(destination.fileName());
        } else {
            m_saveNotice = QStringLiteral(
                               "The document \"%1\" is now kept in one file. Its folder from the "
                               "earlier version could not be moved to the trash and is kept "
                               "beside it as \"%2\".")
                               .arg(destination.fileName(), QFileInfo(folderNowAt).fileName());
        }
    } else {
        if (const int number = file.renameTo(target)) {
            return failed(number);
        }
        syncFolder(parentPath);
        passStep(SaveStep::SwappedIn);
    }

    if (operation != SaveOperation::Autosave && operation != SaveOperation::AutosaveElsewhere) {
        UserDefaults::shared().setString(m_export ? kLastExportDirectory : kLastSaveDirectory,
                                         parentPath);
        if (!m_export) {
            setLastDocumentDirectory(parentPath);
        }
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

QString CCDocument::lastDocumentDirectory()
{
    for (const QString &key : {kLastDocumentDirectory, kLastSaveDirectory}) {
        const PropertyList stored = UserDefaults::shared().object(key);
        if (stored.type() == PropertyList::Type::String && !stored.toString().isEmpty()) {
            return stored.toString();
        }
    }
    return {};
}

void CCDocument::setLastDocumentDirectory(const QString &folder)
{
    UserDefaults::shared().setString(kLastDocumentDirectory, folder);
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

void CCDocument::setUnnamedFilesRefusedForTesting(bool refused)
{
    unnamedFilesRefused() = refused;
}

} // namespace lw
