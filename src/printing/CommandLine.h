#pragma once
// CommandLine: the program's commands without a window, our stand-in for the document's
// scripting commands:
//   labelwright print DOC --contacts FILE [--list NAME] [--pdf OUT | --printer NAME] ...
//   labelwright export DOC --format pdf|eps|jpeg|tiff --out FILE ...
// run() picks the command, runs it and answers the process's exit code; messages and
// progress go to `err`, `--help` and `--version` to `out`. Every failure has its own code and a
// one-line message naming the file or printer concerned.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QCommandLineOption;
class QCommandLineParser;
class QTextStream;

namespace lw {

class CADocument;

class CommandLine
{
public:
    enum ExitCode {
        Success = 0,
        Failure = 1,        // the job itself failed (nothing to print, rendering, output)
        UsageError = 2,     // unknown command or option, missing or invalid value
        DocumentError = 3,  // the document is missing or unreadable
        ContactsError = 4,  // the contacts are missing, unreadable or empty
        PrinterError = 5,   // unknown printer
        OutputError = 6,    // the output file cannot be written
    };
    // A command stopped by a signal (Ctrl+C) answers 128 + the signal's number, as a shell does.
    static int interruptedExitCode(int signal) { return 128 + signal; }

    // Whether the arguments (program name first) ask for a command rather than the editor.
    static bool isCommand(const QStringList &arguments);
    // Runs the command; arguments start with the program name.
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

    // Shared by the commands: reads the document at `path` (a package folder or a flat file);
    // null with a message on `err` when it cannot.
    static std::unique_ptr<CADocument> loadDocument(const QString &path, QTextStream &err);
    // Parses a command's arguments: nothing when the command is to run (the one document's path
    // in `documentPath`), else the exit code after printing the help or the error.
    static std::optional<int> parseArguments(QCommandLineParser &parser,
                                             const QStringList &arguments,
                                             const QCommandLineOption &help,
                                             const QString &command, QTextStream &out,
                                             QTextStream &err, QString *documentPath);
    // Tells each picture of the given pages (every page when empty) that would print as
    // nothing, one line each; false (the run stops) when there is one and `ignore` is not set.
    static bool checkPictures(CADocument &document, const QList<int> &pages, bool ignore,
                              QTextStream &err);
    // The option that lets a run go on without such pictures.
    static QCommandLineOption ignoreMissingPicturesOption();
    // "labelwright: <message>" on its own line.
    static void printError(QTextStream &err, const QString &message);
};

} // namespace lw
