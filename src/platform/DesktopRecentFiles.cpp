/*
 * Records a file in the desktop's shared list of recently used files, an XBEL document in the
 * user's data folder. add loads the whole document, finds or creates the bookmark for the file's
 * URL, then the metadata and the application entry inside it, and writes everything back in one
 * replacement. What it does not touch, such as other programs' entries, stays in the tree and is
 * written out again. A failure along the way returns before the commit, so the old list remains.
 */
#include "DesktopRecentFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace lw {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// Finds the first direct child of that tag name, or appends a new one. QDomElement is a handle to
// a shared node, so changes made to the result, or to the by-value parent, reach the document.
QDomElement child(QDomElement parent, const QString &name)
{
    QDomElement found = parent.firstChildElement(name);
    if (found.isNull()) {
        found = parent.ownerDocument().createElement(name);
        parent.appendChild(found);
    }
    return found;
}

QString timestamp(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QString DesktopRecentFiles::listPath()
{
    // A relative XDG_DATA_HOME is ignored like an unset one, since it would make the list depend
    // on the working directory. "/data/" gives "/data/recently-used.xbel".
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base = !data.isEmpty() && QDir::isAbsolutePath(data)
                             ? QDir::cleanPath(data)
                             : QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/recently-used.xbel");
}

bool DesktopRecentFiles::add(const QString &path, const QString &mimeType, const QString &appName,
                             const QString &exec, QString *error, const QDateTime &now)
{
    // Returns false itself so that a failing step can report and leave in one statement; error may
    // be null.
    const auto fail = [error](const QString &why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    const QString file = listPath();
    // Namespace processing stays off: the other programs' elements keep their prefixes as
    // written, and our own use the prefixes the format fixes.
    QDomDocument doc;
    QFile in(file);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            return fail(QStringLiteral("%1: %2").arg(file, in.errorString()));
        }
        const QByteArray bytes = in.readAll();
        in.close();
        // A missing or blank file is no error and leads to a new document. Other content that does
        // not parse, or has another root, stops here, so a file that cannot be understood is not
        // overwritten.
        if (!bytes.trimmed().isEmpty()) {
            QString message;
            if (!doc.setContent(bytes, false, &message) ||
                doc.documentElement().tagName() != QLatin1String("xbel")) {
                return fail(QStringLiteral("%1 is not a bookmark file (%2); it is left as it is")
                                .arg(file, message));
            }
        }
    }
    if (doc.documentElement().isNull()) {
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = doc.createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        doc.appendChild(root);
    }
    QDomElement root = doc.documentElement();
    // Written on an existing root too: the prefixed names below are plain strings to the DOM, and
    // other readers can resolve them only if the prefixes are declared.
    root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
    root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);

    // Bookmarks are compared by this string, so one file needs one spelling: absolute, without "."
    // or ".." parts, and percent-encoded, with a space as %20. Symbolic links are not resolved, so
    // a link and its target get separate bookmarks.
    const QString href = QString::fromUtf8(
        QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).toEncoded());
    const QString stamp = timestamp(now);
    QDomElement bookmark;
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark"))) {
        if (b.attribute(QStringLiteral("href")) == href) {
            bookmark = b;
            break;
        }
    }
    // "added" is set only here and so keeps the time of the first entry, while the two stamps
    // after this block move with each call.
    if (bookmark.isNull()) {
        bookmark = doc.createElement(QStringLiteral("bookmark"));
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), stamp);
        root.appendChild(bookmark);
    }
    bookmark.setAttribute(QStringLiteral("modified"), stamp);
    bookmark.setAttribute(QStringLiteral("visited"), stamp);

    QDomElement metadata;
    QDomElement info = child(bookmark, QStringLiteral("info"));
    // An info element can hold metadata blocks of several owners; only the one with this owner is
    // used, and the others are left alone.
    for (QDomElement m = info.firstChildElement(QStringLiteral("metadata")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("metadata"))) {
        if (m.attribute(QStringLiteral("owner")) == QLatin1String("http://freedesktop.org")) {
            metadata = m;
            break;
        }
    }
    if (metadata.isNull()) {
        metadata = doc.createElement(QStringLiteral("metadata"));
        metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
        info.appendChild(metadata);
    }
    child(metadata, QStringLiteral("mime:mime-type")).setAttribute(QStringLiteral("type"), mimeType);
    QDomElement applications = child(metadata, QStringLiteral("bookmark:applications"));
    QDomElement application;
    // Each program has its own entry under the bookmark, so only the one named appName gets the
    // new command, time and count.
    for (QDomElement a = applications.firstChildElement(QStringLiteral("bookmark:application"));
         !a.isNull(); a = a.nextSiblingElement(QStringLiteral("bookmark:application"))) {
        if (a.attribute(QStringLiteral("name")) == appName) {
            application = a;
            break;
        }
    }
    if (application.isNull()) {
        application = doc.createElement(QStringLiteral("bookmark:application"));
        application.setAttribute(QStringLiteral("name"), appName);
        applications.appendChild(application);
    }
    // A missing or unreadable count reads as 0 and a negative one is raised to 0, so both become
    // 1; "4" becomes 5.
    const int count = application.attribute(QStringLiteral("count")).toInt();
    application.setAttribute(QStringLiteral("exec"), exec);
    application.setAttribute(QStringLiteral("modified"), stamp);
    application.setAttribute(QStringLiteral("count"), QString::number(std::max(0, count) + 1));

    // QSaveFile does not create folders, and a new user account may lack this one; mkpath also
    // succeeds when it already exists.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return fail(QStringLiteral("cannot create the folder of %1").arg(file));
    }
    // Writes to a temporary file that takes the list's place at commit, so other programs see the
    // old list or the new one, not half of it.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("%1: %2").arg(file, out.errorString()));
    }
    out.write(doc.toByteArray(2));
    // Also covers the write above: QSaveFile remembers a failed write, and commit then returns
    // false and leaves the old file.
    if (!out.commit()) {
        return fail(QStringLiteral("%1: %2").arg(file, out.errorString()));
    }
    return true;
}

} // namespace lw
