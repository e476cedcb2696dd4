// Entry point: the desktop application, or, with a command, a headless run of that command.
#include "CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdlib>

int main(int argc, char **argv)
{
    // A headless run (no display, or CI) still needs a platform plugin for fonts and images.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Labelwright"));
    QApplication::setOrganizationName(QStringLiteral("Labelwright"));
    QApplication::setApplicationVersion(QStringLiteral(LW_VERSION));

    const QStringList arguments = QCoreApplication::arguments();
    if (lw::CommandLine::isCommand(arguments)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return lw::CommandLine::run(arguments, out, err);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Design and print address labels, envelopes and postcards.\n\n"
                       "Commands (see \"labelwright print --help\", \"labelwright export --help\"):\n"
                       "  print DOC --contacts FILE (--pdf OUT | --printer NAME) [options]\n"
                       "  export DOC --format pdf|eps|jpeg|tiff --out FILE [options]"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    QTextStream(stderr) << "labelwright: the editor is not available in this build\n";
    return EXIT_FAILURE;
}
