#include "OwnModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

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

bool checkTable(const QString &path, int given, int version, const void *table,
                std::size_t size, QString *error)
{
    if (given != version) {
        if (error) {
            *error = QStringLiteral("%1 is of version %2 instead of %3").arg(path).arg(given).arg(version);
        }
        return false;
    }
    const auto *bytes = static_cast<const unsigned char *>(table);
    for (std::size_t at = 0; at + sizeof(void (*)()) <= size; at += sizeof(void (*)())) {
        void (*function)() = nullptr;
        std::memcpy(&function, bytes + at, sizeof function);
        if (!function) {
            if (error) {
                *error = QStringLiteral("%1 lacks some of its functions").arg(path);
            }
            return false;
        }
    }
    return true;
}

} // namespace lw::OwnModules
