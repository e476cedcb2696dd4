// Shared main of every test program: an offscreen Qt application with a fixed locale, the
// DejaVu fonts, the Fusion style at a fixed 96 dpi and a fresh HOME, so that no test reads or
// writes the developer's own files and grabbed widgets look the same on every machine.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // A test program started by a test (a run that is then killed) makes its home inside its
    // parent's, which the parent removes: killed, it could not remove its own.
    const char *parent = std::getenv("LW_TEST_PARENT_HOME");
    std::string homeTemplate = std::string(parent && *parent ? parent : "/tmp") + "/lwtest-XXXXXX";
    const char *home = mkdtemp(homeTemplate.data());
    if (!home) {
        return 2;
    }
    const std::string h(home);
    setenv("LW_TEST_PARENT_HOME", h.c_str(), 1);
    setenv("HOME", h.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/runtime").c_str(), 1);
    setenv("TMPDIR", (h + "/tmp").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    // LW_TEST_SCALE_FACTOR runs the same tests at another scale (the 200 % sweep), on a screen
    // of 1280 x 800 device pixels: the smallest the windows must fit at that scale (the
    // offscreen default of 800 x 800 is narrower).
    const char *scale = std::getenv("LW_TEST_SCALE_FACTOR");
    setenv("QT_SCALE_FACTOR", scale && *scale ? scale : "1", 1);
    if (scale && *scale) {
        const std::string screen = h + "/screen.json";
        QFile config(QString::fromStdString(screen));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280,)"
                         R"( "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            config.close();
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 1);
        }
    }
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    // The developer's own desktop address books stay out of the tests; those that bring a
    // private session bus of their own keep it.
    if (!getenv("LW_TEST_OWN_SESSION_BUS")) {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    QDir().mkpath(QString::fromStdString(h + "/runtime"));
    QDir().mkpath(QString::fromStdString(h + "/tmp"));
    QFile::setPermissions(QString::fromStdString(h + "/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::setlocale(LC_ALL, "C");

    int result;
    {
        QApplication app(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const char *f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                              "DejaVuSansMono.ttf"}) {
            QFontDatabase::addApplicationFont(
                QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(f));
        }
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        result = RUN_ALL_TESTS();
    }
    QDir(QString::fromStdString(h)).removeRecursively();
    return result;
}
