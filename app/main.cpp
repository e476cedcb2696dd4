// Entry point: the desktop application, or, with a command, a headless run of that command.
#include "AccessibleNaming.h"
#include "AComponent.h"
#include "ApplicationDelegate.h"
#include "CAAssistantController.h"
#include "ApplicationServices.h"
#include "CACatalogContactsController.h"
#include "CADocumentController.h"
#include "CComponent.h"
#include "CommandLine.h"
#include "ContactImportCommands.h"
#include "InfoWindows.h"
#include "InspectorController.h"
#include "InspectorLink.h"
#include "Paths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdlib>
#include <cstring>

#include <malloc.h>

// Under AddressSanitizer (tools/fuzz-window) the map browser's web engine, uninstrumented, frees
// some of its own objects with a smaller size than it made them with; that check is off.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool asksForInformationOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

// A print run builds and drops a page's buffers (content stream, compression) for every page;
// with glibc's default thresholds each of them is mapped and unmapped, or the heap top trimmed
// and grown again, so the run spends its time in page faults. Freed memory stays with the
// process up to these amounts instead; the peak is what a run needs anyway.
void tuneAllocator()
{
    constexpr int kMiB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 128 * kMiB);
    mallopt(M_TOP_PAD, 16 * kMiB);
}

constexpr const char *kUseTheCommandLine =
    "Without a display, use the command line:\n"
    "  labelwright print DOC --contacts FILE (--pdf OUT | --printer NAME) [options]\n"
    "  labelwright export DOC --format pdf|eps|jpeg|tiff --out FILE [options]\n"
    "See \"labelwright --help\".\n";

QtMessageHandler g_qtHandler = nullptr;

void stopWithoutDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (g_qtHandler) {
            g_qtHandler(type, context, message);
        } else {
            QTextStream(stderr) << message << '\n';
        }
        return;
    }
    QStringList named;
    for (const char *variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            named.append(QStringLiteral("%1=%2").arg(QLatin1String(variable),
                                                     qEnvironmentVariable(variable)));
        }
    }
    QTextStream(stderr) << "labelwright: the window cannot be opened on the display ("
                        << named.join(QStringLiteral(", ")) << ").\n"
                        << kUseTheCommandLine;
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char **argv)
{
    tuneAllocator();
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const bool windowless = lw::CommandLine::isCommand(rawArguments) ||
                            asksForInformationOnly(argc, argv);
    if (windowless) {
        // No window opens: the display the terminal names is not needed, and one that is gone
        // (an ended session's, a closed X forwarding) would stop Qt before the command runs.
        // A platform asked for by name is still used.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    } else if (!hasDisplay()) {
        QTextStream(stderr) << "labelwright: there is no display to open the window on (neither "
                               "DISPLAY nor WAYLAND_DISPLAY is set).\n"
                            << kUseTheCommandLine;
        return EXIT_FAILURE;
    }

    // For the window, a display that is named but does not answer ends Qt's start with abort():
    // told instead as a missing one is, without a core dump.
    if (!windowless) {
        g_qtHandler = qInstallMessageHandler(stopWithoutDisplay);
    }
    QApplication app(argc, argv);
    if (!windowless) {
        qInstallMessageHandler(g_qtHandler);
    }
    QApplication::setApplicationName(QStringLiteral("Labelwright"));
    QApplication::setOrganizationName(QStringLiteral("Labelwright"));
    QApplication::setApplicationVersion(QStringLiteral(LW_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.labelwright.Labelwright"));
    // Window titles read "NAME — Labelwright", as the desktop's other programs name theirs.
    QApplication::setApplicationDisplayName(QStringLiteral("Labelwright"));

    // A plain kill leaves no unpacked pictures behind; what killed runs left is cleared.
    lw::Paths::removeTemporaryDirOnTermination();
    lw::Paths::removeAbandonedTemporaryDirs();

    const QStringList arguments = QCoreApplication::arguments();
    if (lw::CommandLine::isCommand(arguments)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return lw::CommandLine::run(arguments, out, err);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Design and print address labels, envelopes and postcards.\n\n"
                       "Without a command, the documents open in windows (none: a new one).\n\n"
                       "Commands (see \"labelwright print --help\", \"labelwright export --help\"):\n"
                       "  print DOC --contacts FILE (--pdf OUT | --printer NAME) [options]\n"
                       "  export DOC --format pdf|eps|jpeg|tiff --out FILE [options]"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("documents"),
                                 QStringLiteral("Documents (.lwdoc) to open."),
                                 QStringLiteral("[documents...]"));
    parser.process(app);

    lw::CCDocumentController::setupDefaults();
    lw::ApplicationServices::install();
    // Design objects reach the user interface through their wrappers.
    lw::CComponent::installAsWrapperProvider();
    lw::AComponent::install();
    // The contact importer's file panel and text-import dialog (tests install their own).
    lw::ContactImportCommands::installDefaultHooks();
    lw::installContactsPane();
    // Controls a screen reader would meet without a name take the one their window shows.
    lw::AccessibleNaming::install();
    int result = EXIT_FAILURE;
    {
        // The windows go before their documents, and both before the application object.
        lw::ApplicationDelegate delegate(lw::CADocumentController::sharedDocumentController());
        lw::linkInspector(delegate, lw::InspectorController::shared());
        lw::installAssistant(delegate);
        lw::installInfoWindows(delegate);
        // The start-up rule may show the assistant instead of a first window.
        if (delegate.launch(parser.positionalArguments()) > 0 ||
            lw::CAAssistantController::sharedWizard().isVisible()) {
            result = QApplication::exec();
        }
    }
    lw::CADocumentController::sharedDocumentController().removeAllDocuments();
    return result;
}
