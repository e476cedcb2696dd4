#include "Paths.h"

#include <QStandardPaths>

#include <QCoreApplication>
#include <QDateTime>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

const QString kAppFolder = QStringLiteral("Labelwright");

// An XDG base folder: the variable when it holds an absolute path (the XDG rules say relative
// values are to be ignored), else the fallback under HOME.
QString xdgBase(const char *variable, const QString &homeRelative)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + homeRelative);
}

// Our own folders hold settings and contact data: private to the user, as XDG asks.
QString ensureDir(const QString &path)
{
    if (QFileInfo(path).isDir()) {
        return path;
    }
    const QString parent = QFileInfo(path).absolutePath();
    const bool made = QDir().mkpath(parent) &&
                      QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    if (!made && !QFileInfo(path).isDir()) {
        qWarning("Paths: cannot create folder %s", qUtf8Printable(path));
    }
    return path;
}

QString appFolder(const char *variable, const QString &homeRelative)
{
    return ensureDir(xdgBase(variable, homeRelative) + QLatin1Char('/') + kAppFolder);
}

struct TemporaryState {
    QMutex mutex;
    std::unique_ptr<QTemporaryDir> dir; // removed with its contents when the program ends
    int lock = -1;                      // held while the run lives; closed with the folder
};

TemporaryState &temporaryState()
{
    static TemporaryState state;
    return state;
}

const char kRunLockName[] = "run.lock";
const QString kRunFolderPrefix = QStringLiteral("labelwright-");

// The run's folder for the signal watcher: a copy under a lock of its own, so that a signal
// arriving while the folder is being made does not wait on the maker.
struct RunFolderForSignals {
    std::mutex mutex;
    QString path;
};

RunFolderForSignals &runFolderForSignals()
{
    static RunFolderForSignals *folder = new RunFolderForSignals; // outlives static destructors
    return *folder;
}

// Marks the folder as this live run's: an exclusive lock on its "run.lock", which the system
// lets go of however the process ends. The lock is taken before the file gets its name, so a
// cleaner never sees the file unlocked while this run lives. Answers the descriptor or -1.
int lockRunFolder(const QString &folder)
{
    const QByteArray pending = QFile::encodeName(folder + QStringLiteral("/.run.lock.new"));
    const int fd = ::open(pending.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(pending.constData());
        return -1;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, pid.constData(), size_t(pid.size()));
    const QByteArray lockPath = QFile::encodeName(folder + QLatin1Char('/') +
                                                  QLatin1String(kRunLockName));
    if (::rename(pending.constData(), lockPath.constData()) != 0) {
        ::close(fd);
        ::unlink(pending.constData());
        return -1;
    }
    return fd;
}

// Whether `folder` (a run folder of this user) belongs to a run that has ended: its lock file
// is there and nobody holds it. A folder without one is left alone: it may be a run that is
// making it at this moment.
bool isAbandonedRunFolder(const QString &folder)
{
    const QByteArray lockPath =
        QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kRunLockName));
    const int fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool abandoned = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                           info.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // lets go of the lock again
    return abandoned;
}

int g_signalPipe[2] = {-1, -1};

void onTerminatingSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QString Paths::dataDir()
{
    return appFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString Paths::configDir()
{
    return appFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString Paths::cacheDir()
{
    return appFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString Paths::defaultsFile()
{
    return configDir() + QStringLiteral("/Defaults.plist");
}

QString Paths::resourcesDir()
{
    const QString fromEnvironment = qEnvironmentVariable("LABELWRIGHT_RESOURCES");
    if (!fromEnvironment.isEmpty()) {
        return QDir::cleanPath(fromEnvironment);
    }
    if (!QCoreApplication::instance()) {
        return {};
    }
    const QString binary = QCoreApplication::applicationDirPath();
#ifdef LW_SOURCE_RESOURCES_DIR
    // The checkout's resources only for a program that runs from its build tree: an installed
    // copy reads what was installed with it, even while the checkout is still there.
    const QString buildRoot = QDir::cleanPath(QStringLiteral(LW_BUILD_ROOT));
    const QString sourceTree = QStringLiteral(LW_SOURCE_RESOURCES_DIR);
    if (QDir::cleanPath(binary).startsWith(buildRoot + QLatin1Char('/')) &&
        QFileInfo(sourceTree).isDir()) {
        return QDir::cleanPath(sourceTree);
    }
#endif
    return QDir::cleanPath(binary + QStringLiteral("/../share/labelwright"));
}

QString Paths::resourcePath(const QString &relative)
{
    return QDir::cleanPath(resourcesDir() + QLatin1Char('/') + relative);
}

QString Paths::temporaryDir()
{
    TemporaryState &state = temporaryState();
    QMutexLocker lock(&state.mutex);
    // A folder that vanished (a cleaner in /tmp) is replaced by a new unique one rather than
    // made again under its old, guessable name.
    if (!state.dir || !state.dir->isValid() || !QFileInfo(state.dir->path()).isDir()) {
        state.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                    QStringLiteral("/labelwright-XXXXXX"));
        if (!state.dir->isValid()) {
            qWarning("Paths: cannot create a temporary folder in %s: %s",
                     qUtf8Printable(QDir::tempPath()), qUtf8Printable(state.dir->errorString()));
            state.dir.reset();
            return {};
        }
        // QTemporaryDir already makes it 0700; say so in case that ever changes.
        QFile::setPermissions(state.dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        if (state.lock >= 0) {
            ::close(state.lock);
        }
        state.lock = lockRunFolder(state.dir->path());
        if (state.lock < 0) {
            qWarning("Paths: cannot mark the temporary folder %s as in use",
                     qUtf8Printable(state.dir->path()));
        }
        RunFolderForSignals &forSignals = runFolderForSignals();
        std::lock_guard signalLock(forSignals.mutex);
        forSignals.path = state.dir->path();
    }
    return state.dir->path();
}

int Paths::removeAbandonedTemporaryDirs()
{
    const QString own = [] {
        TemporaryState &state = temporaryState();
        QMutexLocker lock(&state.mutex);
        return state.dir ? state.dir->path() : QString();
    }();
    int removed = 0;
    const QDir temp(QDir::tempPath());
    const QStringList names =
        temp.entryList({kRunFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden |
                                                                  QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString folder = temp.filePath(name);
        struct stat info {};
        if (folder == own || ::lstat(QFile::encodeName(folder).constData(), &info) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
            !isAbandonedRunFolder(folder)) {
            continue;
        }
        // removeRecursively removes links, never what they lead to.
        if (QDir(folder).removeRecursively()) {
            ++removed;
        }
    }
    return removed;
}

void Paths::removeTemporaryDirOnTermination()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0) {
            qWarning("Paths: cannot watch for termination signals");
            return;
        }
        // The folder is removed on a thread of its own: little may be done inside a handler.
        std::thread([] {
            char number = 0;
            while (::read(g_signalPipe[0], &number, 1) < 0 && errno == EINTR) {
            }
            {
                RunFolderForSignals &forSignals = runFolderForSignals();
                std::lock_guard lock(forSignals.mutex);
                if (!forSignals.path.isEmpty()) {
                    QDir(forSignals.path).removeRecursively();
                }
            }
            // Ends as the signal would have ended it, for whoever waits on the exit status.
            ::signal(int(uchar(number)), SIG_DFL);
            ::raise(int(uchar(number)));
            ::_exit(128 + int(uchar(number)));
        }).detach();
        struct sigaction action {};
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
            ::sigaction(number, &action, nullptr);
        }
    });
}

QString Paths::temporaryFile(const QString &pattern)
{
    const QString dir = temporaryDir();
    if (dir.isEmpty()) {
        return {};
    }
    const QString templatePath =
        safeChildPath(dir, pattern.isEmpty() ? QStringLiteral("tmp-XXXXXX") : pattern);
    if (templatePath.isEmpty()) {
        qWarning("Paths: unusable temporary file name %s", qUtf8Printable(pattern));
        return {};
    }
    QTemporaryFile file(templatePath);
    file.setAutoRemove(false);
    if (!file.open()) {
        qWarning("Paths: cannot create a temporary file in %s: %s", qUtf8Printable(dir),
                 qUtf8Printable(file.errorString()));
        return {};
    }
    return file.fileName();
}

QString Paths::safeChildPath(const QString &dir, const QString &name)
{
    if (dir.isEmpty() || name.isEmpty() || name == QLatin1String(".") ||
        name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
        name.contains(QChar(u'\0'))) {
        return {};
    }
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

Paths::EntryCheck Paths::checkEntry(const QString &dir, const QString &name, QString *realPath)
{
    const QString child = safeChildPath(dir, name);
    if (child.isEmpty()) {
        return EntryCheck::NotAFileName;
    }
    const QString realChild = QFileInfo(child).canonicalFilePath();
    if (realChild.isEmpty()) {
        return EntryCheck::Missing;
    }
    const QString realDir = QFileInfo(dir).canonicalFilePath();
    if (realDir.isEmpty() ||
        !realChild.startsWith(realDir.endsWith(QLatin1Char('/')) ? realDir
                                                                 : realDir + QLatin1Char('/'))) {
        return EntryCheck::Outside;
    }
    // stat, not lstat: the links are resolved; what they end at must be a regular file.
    struct stat info {};
    if (::stat(QFile::encodeName(realChild).constData(), &info) != 0) {
        return EntryCheck::Missing;
    }
    if (!S_ISREG(info.st_mode)) {
        return EntryCheck::NotRegular;
    }
    if (realPath) {
        *realPath = realChild;
    }
    return EntryCheck::Readable;
}

QString Paths::entryCheckReason(EntryCheck check)
{
    switch (check) {
    case EntryCheck::Readable:
        return {};
    case EntryCheck::Missing:
        return QStringLiteral("it does not exist");
    case EntryCheck::NotAFileName:
        return QStringLiteral("it is not a plain file name");
    case EntryCheck::Outside:
        return QStringLiteral("it leads outside the document");
    case EntryCheck::NotRegular:
        return QStringLiteral("it is not a regular file");
    }
    return {};
}

namespace {

// The user's own trash (freedesktop "home trash") under its original name: the info file is
// made first, exclusively, then the file or folder renamed into "files". False when the trash
// is on another file system or cannot be written; nothing is moved then.
bool moveToHomeTrash(const QString &path, const QString &originalPath)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return false;
    }
    const QDir trash(data + QStringLiteral("/Trash"));
    if (!QDir().mkpath(trash.filePath(QStringLiteral("files"))) ||
        !QDir().mkpath(trash.filePath(QStringLiteral("info")))) {
        return false;
    }
    const QFileInfo original(originalPath);
    const QString base = original.fileName();
    const QByteArray info =
        QByteArrayLiteral("[Trash Info]\nPath=") +
        QUrl::toPercentEncoding(original.absoluteFilePath(), "/") +
        QByteArrayLiteral("\nDeletionDate=") +
        QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toUtf8() + '\n';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = attempt == 0 ? base : QStringLiteral("%1.%2").arg(base).arg(attempt);
        const QString infoPath = trash.filePath(QStringLiteral("info/%1.trashinfo").arg(name));
        const QString filesPath = trash.filePath(QStringLiteral("files/") + name);
        const int fd = ::open(QFile::encodeName(infoPath).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        ::close(fd);
        struct stat existing {};
        if (written && ::lstat(QFile::encodeName(filesPath).constData(), &existing) != 0 &&
            ::rename(QFile::encodeName(path).constData(), QFile::encodeName(filesPath).constData()) ==
                0) {
            return true;
        }
        const int failure = errno;
        ::unlink(QFile::encodeName(infoPath).constData());
        if (!written || failure != EEXIST) {
            return false;
        }
    }
    return false;
}

} // namespace

bool Paths::moveToTrash(const QString &path, const QString &originalPath)
{
    // Qt makes the "Trash" folder but not the data folder it lives in, which a fresh home
    // does not have yet.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty()) {
        QDir().mkpath(data);
    }
    if (!originalPath.isEmpty() && originalPath != path && moveToHomeTrash(path, originalPath)) {
        return true;
    }
    return QFile::moveToTrash(path);
}

} // namespace lw
