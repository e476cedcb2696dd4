#pragma once
// Where the program keeps its files: the XDG data, config and cache folders of "Labelwright",
// the settings file, the resources folder and one private temporary folder per run.
//
// Every answer is computed at call time from the environment (HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME, TMPDIR, LABELWRIGHT_RESOURCES), so tests can point them at
// a temporary folder. The data, config and cache folders are created (mode 0700) when asked for.

#include <QString>

namespace lw {

class Paths
{
public:
    Paths() = delete;

    // $XDG_DATA_HOME/Labelwright, else ~/.local/share/Labelwright.
    static QString dataDir();
    // $XDG_CONFIG_HOME/Labelwright, else ~/.config/Labelwright.
    static QString configDir();
    // $XDG_CACHE_HOME/Labelwright, else ~/.cache/Labelwright.
    static QString cacheDir();
    // The settings file: configDir()/Defaults.plist.
    static QString defaultsFile();

    // $LABELWRIGHT_RESOURCES, else the source tree's resources folder for a program that runs
    // from the build tree, else <application dir>/../share/labelwright (an installed one).
    static QString resourcesDir();
    static QString resourcePath(const QString &relative);

    // The run's private temporary folder (mode 0700) "labelwright-XXXXXX" under
    // QDir::tempPath(), made on first use and removed when the program ends. Its "run.lock" is
    // held locked while the run lives. Empty when it cannot be made.
    static QString temporaryDir();
    // Removes the temporary folders of this user's runs that ended without removing theirs (a
    // crash, SIGKILL): those whose "run.lock" nobody holds. A live run's folder, and one without
    // a lock file, is left alone. Answers the number removed.
    static int removeAbandonedTemporaryDirs();
    // On SIGTERM, SIGINT and SIGHUP (a plain kill, Ctrl+C, the end of a session) the run's
    // temporary folder is removed before the program ends of that signal.
    static void removeTemporaryDirOnTermination();
    // A fresh unique file in temporaryDir(), reserved by creating it empty. `pattern` is a
    // single file name; its "XXXXXX" is replaced by random characters (appended when missing).
    // Empty when the pattern is not a plain name or the file cannot be made.
    static QString temporaryFile(const QString &pattern = QStringLiteral("tmp-XXXXXX"));

    // `name` inside `dir`, or an empty string when `name` would leave that folder or is no
    // plain file name: empty, ".", "..", or containing "/" or a NUL character. Names read from
    // documents and other outside input go through here before they touch the file system.
    static QString safeChildPath(const QString &dir, const QString &name);

    // How `name` inside the folder `dir` may be read as one of that folder's own files.
    enum class EntryCheck {
        Readable,     // a regular file whose real path lies inside the real folder
        Missing,      // nothing by that name (or a dangling link)
        NotAFileName, // refused by safeChildPath
        Outside,      // a link, or a path through one, that ends outside the folder
        NotRegular,   // a folder, named pipe, socket or device: reading could block or mislead
    };
    // Checks a file named by a document before it is read: the real path of `dir/name` (links
    // resolved) in *realPath when readable. A named pipe would block the reader forever; a link
    // out of the package would copy another file's bytes into the document on the next save.
    static EntryCheck checkEntry(const QString &dir, const QString &name,
                                 QString *realPath = nullptr);
    // A short English reason for a check that is not Readable, for messages.
    static QString entryCheckReason(EntryCheck check);

    // Moves a file or folder to the desktop's trash (the freedesktop trash: the user's data
    // folder's "Trash", made when missing, or the volume's own). False when it cannot.
    // With `originalPath`, the trash remembers that path and name instead of `path`'s (a folder
    // moved aside under a hidden name just before).
    static bool moveToTrash(const QString &path, const QString &originalPath = QString());
};

} // namespace lw
