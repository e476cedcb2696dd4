/*
 * Reads the Photos album tree by running an external helper program and offers it as menu entries.
 * reloadData starts the helper with an output path, waits for it while watching a deadline and a
 * stop check, then parses the property list it wrote. The album and menu methods work on that tree
 * and give empty results until a load succeeds. reloadData blocks its caller for as long as the
 * helper runs.
 */
#include "CCPhotos.h"

#include "CCEnvironment.h"
#include "Paths.h"
#include "UserDefaults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>

namespace lw {

namespace {

// Shared by all instances and kept when the shared one is deleted, while the album tree belongs to
// a single instance.
bool s_isLoaded = false;
std::unique_ptr<CCPhotos> s_shared;

// Also the longest delay before a stop request or an expired deadline is noticed.
constexpr int kPollMs = 100;

} // namespace

CCPhotos::CCPhotos(const QString &helperPath) : m_helperPath(helperPath) {}

CCPhotos &CCPhotos::sharedInstance()
{
    // The helper path is read only here, so a changed setting takes effect after
    // deleteSharedInstance and the next call. References handed out earlier end with that
    // deletion.
    if (!s_shared) {
        s_shared = std::make_unique<CCPhotos>(helperPathSetting());
        // The runner's stop control sets this flag while the helper runs.
        s_shared->setStopCheck(
            [] { return CCEnvironment::sharedEnvironment().isTerminateScriptExecutionFlag(); });
    }
    return *s_shared;
}

void CCPhotos::deleteSharedInstance()
{
    s_shared.reset();
}

QString CCPhotos::helperPathSetting()
{
    return UserDefaults::shared().object(QStringLiteral("PhotosLibraryHelperPath")).toString();
}

void CCPhotos::resetLoadedForTesting()
{
    s_isLoaded = false;
}

bool CCPhotos::isLoaded() const
{
    return s_isLoaded;
}

QString CCPhotos::outputPath() const
{
    const QString folder = Paths::temporaryDir();
    return folder.isEmpty() ? QString()
                            : QDir(folder).filePath(QStringLiteral("photosLibrary.plist"));
}

bool CCPhotos::fail(const QString &message)
{
    m_lastError = message;
    qWarning().noquote() << message;
    return false;
}

bool CCPhotos::reloadData()
{
    m_lastError.clear();
    const QFileInfo helper(m_helperPath);
    if (m_helperPath.isEmpty() || !helper.isFile() || !helper.isExecutable()) {
        return fail(
            QStringLiteral("The Photos library helper was not found: '%1'").arg(m_helperPath));
    }
    const QString output = outputPath();
    if (output.isEmpty()) {
        return fail(QStringLiteral("No temporary folder for the Photos library"));
    }
    // A file left by an earlier run must not pass for this run's answer.
    QFile::remove(output);

    QProcess process;
    process.setProgram(helper.absoluteFilePath());
    process.setArguments({output});
    // The answer comes through the file, so whatever the helper prints goes straight to this
    // program's own output.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted()) {
        return fail(QStringLiteral("The Photos library helper could not be started: %1")
                        .arg(process.errorString()));
    }
    const QDeadlineTimer deadline(m_timeoutMs);
    // Each wait blocks until the helper ends or the poll interval passes.
    while (!process.waitForFinished(kPollMs)) {
        // waitForFinished also returns false for a process that has already ended; without this
        // check the loop would go on until the deadline.
        if (process.state() == QProcess::NotRunning) {
            break;
        }
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            return fail(QStringLiteral("The Photos library helper did not finish in %1 s")
                            .arg(m_timeoutMs / 1000.0));
        }
        if (m_stopCheck && m_stopCheck()) {
            // Only asks the helper to end, again at each poll; the deadline still forces it. A
            // helper that then exits with code 0 counts as a success.
            process.terminate();
        }
    }
    // The exit code means something only after a normal exit, so a crash is reported as -1.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return fail(
            QStringLiteral("The Photos library helper failed (exit status %1)")
                .arg(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1));
    }
    QString error;
    const std::optional<PropertyList> description = PropertyList::fromFile(output, &error);
    if (!description || !description->isDictionary()) {
        return fail(QStringLiteral("The Photos library description could not be read: %1")
                        .arg(error.isEmpty() ? QStringLiteral("not a dictionary") : error));
    }
    // Replaced only after every check has passed, so a failed reload keeps the earlier tree.
    m_albumsTree = description;
    s_isLoaded = true;
    return true;
}

int CCPhotos::rootAlbumsCount() const
{
    return m_albumsTree ? int(m_albumsTree->value(QStringLiteral("Folders")).size()) : 0;
}

QList<PropertyList> CCPhotos::rootAlbums() const
{
    return m_albumsTree ? m_albumsTree->value(QStringLiteral("Folders")).items()
                        : QList<PropertyList>();
}

QList<PhotosMenuEntry> CCPhotos::fillLibraryMenu() const
{
    QList<PhotosMenuEntry> menu;
    if (rootAlbumsCount() > 0) {
        recursiveFillSubMenu(menu, rootAlbums(), -1);
    }
    return menu;
}

void CCPhotos::recursiveFillSubMenu(QList<PhotosMenuEntry> &menu, const QList<PropertyList> &albums,
                                    int indentationLevel)
{
    // Level -1 marks the root. A root album with folders gets a submenu; everything deeper goes
    // into that one list, with depth shown by indentation. If root A holds B and B holds C, A's
    // submenu lists B at level 0 and C at level 1.
    for (const PropertyList &album : albums) {
        if (!album.isDictionary()) {
            continue;
        }
        PhotosMenuEntry entry;
        const PropertyList icon = album.value(QStringLiteral("iconName"));
        entry.iconName = icon.isNull() ? QStringLiteral("media_photos_album") : icon.toString();
        if (album.contains(QStringLiteral("AlbumName"))) {
            entry.title = album.value(QStringLiteral("AlbumName")).toString();
        }
        entry.indentationLevel = indentationLevel == -1 ? 0 : indentationLevel;
        entry.album = album;
        // Tests for the key, not its content, so a root album with an empty folder list still gets
        // a submenu.
        const bool hasFolders = album.contains(QStringLiteral("Folders"));
        const QList<PropertyList> children = album.value(QStringLiteral("Folders")).items();
        if (hasFolders && indentationLevel == -1) {
            entry.hasSubmenu = true;
            // Filled before the append, which stores a copy of entry.
            recursiveFillSubMenu(entry.submenu, children, 0);
            menu.append(entry);
        } else {
            // Goes in ahead of its children so that they follow it in the flat list.
            menu.append(entry);
            if (hasFolders) {
                recursiveFillSubMenu(menu, children, indentationLevel + 1);
            }
        }
    }
}

} // namespace lw
