/*
 * Runs the print and export commands and turns their outcome into an exit code. run checks the
 * command word, installs the application services and hands the remaining arguments to the
 * command's own class. The other functions do common steps for a command: parsing its arguments,
 * loading its document and checking for pictures or barcodes that would be left out. Each writes
 * its own error message before it reports failure, so a caller only has to pass the failure on.
 */
#include "CommandLine.h"

#include "ApplicationServices.h"
#include "CADocument.h"
#include "ExportCommand.h"
#include "MissingPictures.h"
#include "PrintCommand.h"

#include "DocumentDamage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace lw {

bool CommandLine::isCommand(const QStringList &arguments)
{
    // The program name is entry 0, so a command needs at least two entries.
    if (arguments.size() < 2) {
        return false;
    }
    const QString command = arguments.at(1);
    return command == QStringLiteral("print") || command == QStringLiteral("export");
}

int CommandLine::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (!isCommand(arguments)) {
        printError(err, QStringLiteral("unknown command; use \"print\" or \"export\""));
        return UsageError;
    }
    // Installed once the command word is known to be valid and before either command starts.
    ApplicationServices::install();
    // The command's own parser sees "labelwright print" as its program name.
    QStringList rest = arguments.mid(2);
    // The first two entries are merged into one: "labelwright", "print", "a" becomes "labelwright
    // print", "a". The parser takes the first entry as the program name and would otherwise count
    // the command word as a document.
    rest.prepend(arguments.value(0) + QLatin1Char(' ') + arguments.at(1));
    if (arguments.at(1) == QStringLiteral("print")) {
        return PrintCommand::run(rest, out, err);
    }
    return ExportCommand::run(rest, out, err);
}

std::unique_ptr<CADocument> CommandLine::loadDocument(const QString &path, QTextStream &err)
{
    const QFileInfo info(path);
    // Tested before any read, since opening a pipe that nobody writes to can block.
    if (info.exists() && !info.isFile() && !info.isDir()) {
        printError(err, QStringLiteral("cannot read document \"%1\": not a file (a pipe, a socket "
                                       "or a device)")
                            .arg(path));
        return nullptr;
    }
    // A link whose target is gone does not count as existing, but it is let through here, so the
    // message comes from the failed read instead.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
        printError(err, QStringLiteral("document \"%1\" does not exist").arg(path));
        return nullptr;
    }
    auto document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
    QString error;
    bool read = false;
    {
        // The inner block limits this object's life to the read itself.
        const DocumentDamage::RestatedWarningsHidden hidden;
        read = document->readFromPath(info.absoluteFilePath(), &error);
    }
    // A read that reports success but leaves no core document also counts as a failure; the code
    // below dereferences that document.
    if (!read || !document->ftDocument()) {
        printError(err, QStringLiteral("cannot read document \"%1\": %2")
                            .arg(path, error.isEmpty() ? QStringLiteral("not a document") : error));
        return nullptr;
    }
    // Damaged page and object lists: each part left out is named; a document of which nothing
    // could be read is no document to print.
    const DocumentDamage damage(*document->ftDocument());
    // A refusal lists the lost parts as plain errors and answers null. Otherwise the same parts
    // become warnings and the document is still returned.
    if (damage.isRefused()) {
        for (const QString &part : damage.partsLeftOut()) {
            printError(err, part);
        }
        printError(err,
                   QStringLiteral("cannot read document \"%1\": %2").arg(path, damage.refusal()));
        return nullptr;
    }
    for (const QString &part : damage.partsLeftOut()) {
        printError(err, QStringLiteral("warning: ") + part + QStringLiteral("; left out"));
    }
    return document;
}

std::optional<int> CommandLine::parseArguments(QCommandLineParser &parser,
                                               const QStringList &arguments,
                                               const QCommandLineOption &help,
                                               const QString &command, QTextStream &out,
                                               QTextStream &err, QString *documentPath)
{
    // The order matters: a parse error wins over help, and help is answered before the document
    // count is checked, so it works without a document.
    if (!parser.parse(arguments)) {
        printError(err, parser.errorText());
        return UsageError;
    }
    if (parser.isSet(help)) {
        // The parser names the program only; the usage line names the command too.
        QString text = parser.helpText();
        const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
        if (text.startsWith(QStringLiteral("Usage: ")) && options > 0) {
            // The name starts at 7, the length of "Usage: ", and ends before " [options]". If the
            // help text does not have this form, it is printed as it stands.
            text.replace(7, options - 7, QStringLiteral("labelwright ") + command);
        }
        out << text;
        out.flush();
        return Success;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        printError(err, positional.isEmpty()
                            ? QStringLiteral("%1: no document given").arg(command)
                            : QStringLiteral("%1: one document at a time").arg(command));
        return UsageError;
    }
    *documentPath = positional.first();
    // An empty answer means go on; documentPath is written only in this case.
    return std::nullopt;
}

QCommandLineOption CommandLine::ignoreMissingPicturesOption()
{
    return QCommandLineOption(
        QStringLiteral("ignore-missing-pictures"),
        QStringLiteral("Go on without pictures that are missing from the document or cannot be "
                       "converted, and without barcodes whose value is not complete."));
}

bool CommandLine::checkPictures(CADocument &document, const QList<int> &pages, bool ignore,
                                QTextStream &err)
{
    const QStringList problems = MissingPictures::find(*document.ftDocument(), pages);
    // Every problem is printed before the decision, so one run shows the whole list.
    for (const QString &problem : problems) {
        printError(err, (ignore ? QStringLiteral("warning: ") : QString()) + problem);
    }
    if (problems.isEmpty() || ignore) {
        return true;
    }
    int barcodes = 0;
    for (const QString &problem : problems) {
        // Adds 1 for each message starting with "barcode ", so the count depends on that wording;
        // every other problem counts as a picture.
        barcodes += problem.startsWith(QLatin1String("barcode "));
    }
    const int pictures = int(problems.size()) - barcodes;
    QStringList what;
    if (pictures > 0) {
        what << (pictures == 1 ? QStringLiteral("a picture")
                               : QStringLiteral("%1 pictures").arg(pictures));
    }
    if (barcodes > 0) {
        what << (barcodes == 1 ? QStringLiteral("a barcode")
                               : QStringLiteral("%1 barcodes").arg(barcodes));
    }
    // Three problems with one barcode among them give "stopped: 2 pictures and a barcode would be
    // left out", ending in "without them".
    printError(err, QStringLiteral("stopped: %1 would be left out; --ignore-missing-pictures goes "
                                   "on without %2")
                        .arg(what.join(QStringLiteral(" and ")),
                             problems.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    return false;
}

void CommandLine::printError(QTextStream &err, const QString &message)
{
    err << "labelwright: " << message << '\n';
    // Flushed at once, so the message is not held back in the stream's buffer.
    err.flush();
}

} // namespace lw
