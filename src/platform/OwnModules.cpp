#include "OwnModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

namespace lw::OwnModules {

namespace {

QString programFolder()
{
    if (QCoreApplication::instance()) {
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    }
    char target[4096];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0) {
        return {};
    }
    return QFileInfo(QFile::decodeName(QByteArray(target, length))).absolutePath();
}

} // namespace

QString path(const QString &fileName)
{
    const QString binary = programFolder();
    if (binary.isEmpty()) {
        return {};
    }
    const QString buildRoot = QDir::cleanPath(QStringLiteral(LW_BUILD_ROOT));
    const QString folder = binary.startsWith(buildRoot + QLatin1Char('/'))
                               ? buildRoot + QStringLiteral("/lib/labelwright")
                               : binary + QStringLiteral("/../lib/labelwright");
    return QDir::cleanPath(folder + QLatin1Char('/') + fileName);
}

void *entryAt(const QString &path, const char *entryName, QString *error)
{
    const auto fail = [error](const QString &reason) -> void * {
        if (error) {
            *error = reason;
        }
        return nullptr;
    };
    if (!QDir::isAbsolutePath(path)) {
        return fail(QStringLiteral("the program's folder is unknown"));
    }
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return fail(QString::fromLocal8Bit(::dlerror()));
    }
    void *entry = ::dlsym(handle, entryName);
    if (!entry) {
        return fail(QString::fromLocal8Bit(::dlerror()));
    }
    return entry;
}

void *entry(const QString &fileName, const char *entryName, QString *error)
{
    return entryAt(path(fileName), entryName, error);
}

} // namespace lw::OwnModules
