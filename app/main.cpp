// Entry point: the desktop application, or, with a command, a headless run of that command.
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

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Design and print address labels, envelopes and postcards."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    QTextStream(stderr) << "labelwright: the editor is not available in this build\n";
    return EXIT_FAILURE;
}
