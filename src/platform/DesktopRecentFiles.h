#pragma once
// DesktopRecentFiles: the desktop's own list of recently used files, recently-used.xbel in the
// XDG data folder (the freedesktop bookmark format that GTK's and KDE's file dialogs and the
// shell read). Adding a file records its type, this program by name and command, and when it
// was used; every other program's entries stay as they are. A list that exists but cannot be
// read is left alone rather than replaced. Written whole to a temporary file and renamed over
// the old one. Main thread only.

#include <QDateTime>
#include <QString>

namespace lw {

class DesktopRecentFiles
{
public:
    DesktopRecentFiles() = delete;

    // $XDG_DATA_HOME/recently-used.xbel, else ~/.local/share/recently-used.xbel.
    static QString listPath();

    // Adds (or renews) `path` with its MIME type for the application `appName` started by
    // `exec` ("'labelwright %u'"). False, with the reason in `error`, when the list could not
    // be read or written.
    static bool add(const QString &path, const QString &mimeType, const QString &appName,
                    const QString &exec, QString *error = nullptr,
                    const QDateTime &now = QDateTime::currentDateTimeUtc());
};

} // namespace lw
