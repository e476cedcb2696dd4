/*
 * Finds and reads the HTML pages compiled into the binary. Each lookup first makes sure the
 * resource is registered, then accepts only a plain file name, and answers an empty URL or text
 * when the page is absent.
 */
#include "InfoPages.h"

#include <QFile>
#include <QRegularExpression>

// A resource compiled into a static library registers itself only when something refers to it.
static void initInfoPagesResource()
{
    // The macro declares a function at global scope, so it cannot be used inside a namespace;
    // hence this helper outside lw.
    Q_INIT_RESOURCE(InfoPages);
}

namespace lw {

namespace {

const QString kRoot = QStringLiteral(":/lw/pages/");

QUrl urlOf(const QString &path)
{
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace

void InfoPages::ensureLoaded()
{
    // A local static runs its initialiser once, however often pages are asked for.
    static const bool loaded = [] {
        initInfoPagesResource();
        return true;
    }();
    Q_UNUSED(loaded);
}

bool InfoPages::isPlainPageName(const QString &name)
{
    // "smart_fields.html" matches; "help/a.html" and "../a.html" do not, as slashes and further
    // dots are excluded.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+\\.html$"));
    return plain.match(name).hasMatch();
}

QUrl InfoPages::helpPageUrl(const QString &pageName)
{
    ensureLoaded();
    const QString path = kRoot + QStringLiteral("help/") + pageName;
    return isPlainPageName(pageName) && QFile::exists(path) ? urlOf(path) : QUrl();
}

QUrl InfoPages::pageUrl(const QString &fileName)
{
    ensureLoaded();
    const QString path = kRoot + fileName;
    return isPlainPageName(fileName) && QFile::exists(path) ? urlOf(path) : QUrl();
}

QString InfoPages::read(const QString &fileName)
{
    ensureLoaded();
    if (!isPlainPageName(fileName)) {
        return {};
    }
    QFile file(kRoot + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace lw
