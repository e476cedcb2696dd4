// Qt set-up shared by the fuzz targets: an offscreen application with a fresh HOME, so image
// plugins, fonts and settings work as in the program and no developer file is read or written.
#include "FuzzSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QTemporaryDir *g_home = nullptr;

} // namespace

namespace lwfuzz {

void failCheck(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

QString scratchDir()
{
    return g_home ? g_home->filePath(QStringLiteral("scratch")) : QDir::tempPath();
}

} // namespace lwfuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int qtArgc = 1;
    static char name[] = "lwfuzz";
    static char *qtArgv[] = {name, nullptr};

    g_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/lwfuzz-XXXXXX"));
    const std::string home = g_home->path().toStdString();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "C", 1);
    QDir().mkpath(QString::fromStdString(home + "/tmp"));
    QDir().mkpath(g_home->filePath(QStringLiteral("scratch")));
#ifdef LW_RESOURCES_DIR
    if (!getenv("LABELWRIGHT_RESOURCES")) {
        setenv("LABELWRIGHT_RESOURCES", LW_RESOURCES_DIR, 1);
    }
#endif
    // Warnings of refused input would flood the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.warning=false;*.debug=false;*.info=false");
    // Kept for the whole run; the process ends without taking it down.
    static QGuiApplication *app = new QGuiApplication(qtArgc, qtArgv);
    Q_UNUSED(app);
    std::atexit([] {
        delete g_home;
        g_home = nullptr;
    });
    return 0;
}
