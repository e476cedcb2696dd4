/*
 * Turns a command line into one call of DocumentExporter::exportToFile and an exit code. The
 * arguments are checked first, then the document is loaded and its page count and pictures are
 * checked, then the output path, so a mistake shows up before anything is drawn. Saved settings
 * fill the options, and values given on the command line replace them one by one. Progress lines
 * go to the error stream. A failed step ends the run at once with the exit code for its kind of
 * failure.
 */
#include "ExportCommand.h"

#include "CADocument.h"
#include "CFTCoreDoc.h"
#include "CommandLine.h"
#include "DocumentExporter.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>

namespace lw {

namespace {

// An empty value name makes a plain switch; any other makes an option that expects an argument,
// with the name shown in the help.
QCommandLineOption option(const QString &name, const QString &help, const QString &value = {})
{
    return value.isEmpty() ? QCommandLineOption(name, help)
                           : QCommandLineOption(name, help, value);
}

} // namespace

int ExportCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Exports a page of a document as PDF, EPS, JPEG or TIFF."));
    // With this mode "-page 2" reads as the long option "page" and not as the four short options
    // p, a, g and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("document"), QStringLiteral("The document."));
    const QCommandLineOption formatOption =
        option(QStringLiteral("format"), QStringLiteral("pdf, eps, jpeg or tiff."),
               QStringLiteral("format"));
    const QCommandLineOption outOption =
        option(QStringLiteral("out"), QStringLiteral("The file to write."), QStringLiteral("file"));
    const QCommandLineOption allPagesOption =
        option(QStringLiteral("all-pages"), QStringLiteral("PDF: every page of the document."));
    const QCommandLineOption pageOption =
        option(QStringLiteral("page"), QStringLiteral("The page to export (from 1)."),
               QStringLiteral("n"));
    const QCommandLineOption bleedOption = option(
        QStringLiteral("bleed"), QStringLiteral("Bleed around the page, in points."),
        QStringLiteral("pt"));
    const QCommandLineOption cutOption =
        option(QStringLiteral("cut-lines"), QStringLiteral("Cut marks in the bleed."));
    const QCommandLineOption dpiOption = option(
        QStringLiteral("dpi"), QStringLiteral("Resolution of JPEG, TIFF and EPS pictures."),
        QStringLiteral("n"));
    const QCommandLineOption cmykOption =
        option(QStringLiteral("cmyk"), QStringLiteral("JPEG, TIFF: CMYK instead of RGB."));
    const QCommandLineOption qualityOption = option(
        QStringLiteral("quality"), QStringLiteral("JPEG quality from 0 to 10."),
        QStringLiteral("q"));
    const QCommandLineOption lzwOption =
        option(QStringLiteral("lzw"), QStringLiteral("TIFF: LZW compression."));
    const QCommandLineOption outlinesOption =
        option(QStringLiteral("text-outlines"), QStringLiteral("Texts as glyph outlines."));
    const QCommandLineOption authorOption = option(
        QStringLiteral("author"), QStringLiteral("PDF: the document's author."),
        QStringLiteral("name"));
    parser.addOptions({formatOption, outOption, allPagesOption, pageOption, bleedOption,
                       cutOption, dpiOption, cmykOption, qualityOption, lzwOption,
                       outlinesOption, authorOption});
    const QCommandLineOption ignorePicturesOption = CommandLine::ignoreMissingPicturesOption();
    parser.addOption(ignorePicturesOption);

    QString documentPath;
    // The test is whether the optional holds a value, not what the value is, so a code of 0 also
    // ends the command here.
    if (const std::optional<int> code = CommandLine::parseArguments(
            parser, arguments, help, QStringLiteral("export"), out, err, &documentPath)) {
        return *code;
    }
    // Left unset here: formatFromName fills it, and both failing branches return before it is
    // read.
    DocumentExporter::Format format;
    if (!parser.isSet(formatOption)) {
        CommandLine::printError(err, QStringLiteral("export: --format is required (pdf, eps, jpeg or tiff)"));
        return CommandLine::UsageError;
    }
    if (!DocumentExporter::formatFromName(parser.value(formatOption), &format)) {
        CommandLine::printError(err, QStringLiteral("export: unknown format \"%1\" (pdf, eps, jpeg or tiff)")
                                         .arg(parser.value(formatOption)));
        return CommandLine::UsageError;
    }
    const QString outPath = parser.value(outOption);
    // An option that was not given has an empty value, so a missing --out and an empty one are
    // refused alike.
    if (outPath.isEmpty()) {
        CommandLine::printError(err, QStringLiteral("export: --out is required"));
        return CommandLine::UsageError;
    }
    if (parser.isSet(allPagesOption) && format != DocumentExporter::Format::PDF) {
        CommandLine::printError(err, QStringLiteral("export: --all-pages applies to PDF only"));
        return CommandLine::UsageError;
    }

    // The user's settings of the format, then the command's options.
    DocumentExporter::Options options = DocumentExporter::Options::fromDictionary(
        UserDefaults::shared().dictionary(DocumentExporter::optionsKey(format)).toVariant().toMap());
    // Shared by the conversions below; each one overwrites it, so it must be tested right after
    // its own call.
    bool ok = true;
    if (parser.isSet(bleedOption)) {
        const double bleed = parser.value(bleedOption).toDouble(&ok);
        if (!ok || !std::isfinite(bleed) || bleed < 0.0 || bleed > 1000.0) {
            CommandLine::printError(err, QStringLiteral("export: --bleed needs points from 0 to 1000"));
            return CommandLine::UsageError;
        }
        options.bleedsSize = bleed;
        // The size counts only while useBleeds is on, so giving --bleed must switch it on. With
        // --bleed 0 this replaces a saved bleed by none.
        options.useBleeds = true;
    }
    if (parser.isSet(dpiOption)) {
        const int dpi = parser.value(dpiOption).toInt(&ok);
        if (!ok || dpi < 1 || dpi > 4800) {
            CommandLine::printError(err, QStringLiteral("export: --dpi needs a whole number from 1 to 4800"));
            return CommandLine::UsageError;
        }
        options.resolution = dpi;
    }
    // The scale is that of the saved compressionFactor: 7 becomes 0.7 for the encoder and 70 in
    // libjpeg's terms.
    if (parser.isSet(qualityOption)) {
        const double quality = parser.value(qualityOption).toDouble(&ok);
        if (!ok || !std::isfinite(quality) || quality < 0.0 || quality > 10.0) {
            CommandLine::printError(err, QStringLiteral("export: --quality needs a number from 0 to 10"));
            return CommandLine::UsageError;
        }
        options.compressionFactor = quality;
    }
    // Counted from 1, as the user types it. The upper limit depends on the document and is checked
    // after loading.
    int page = 1;
    if (parser.isSet(pageOption)) {
        page = parser.value(pageOption).toInt(&ok);
        if (!ok || page < 1) {
            CommandLine::printError(err, QStringLiteral("export: --page needs a page number from 1"));
            return CommandLine::UsageError;
        }
    }
    // The four switches from here on can only turn a setting on. Without the switch the saved
    // setting stands, so a saved CMYK model, for example, stays in force.
    if (parser.isSet(cutOption)) {
        options.printCutMarks = true;
    }
    if (parser.isSet(cmykOption)) {
        options.colorModel = 1;
    }
    if (parser.isSet(lzwOption)) {
        options.useTIFFCompression = true;
    }
    if (parser.isSet(outlinesOption)) {
        options.convertTextToCurves = true;
    }

    std::unique_ptr<CADocument> document = CommandLine::loadDocument(documentPath, err);
    if (!document) {
        return CommandLine::DocumentError;
    }
    // Refers into the loaded document, so `document` has to stay alive until the export is done.
    const CFTCoreDoc &core = *document->ftDocument();
    const int pages = int(core.getSidesCount(false));
    // Applies with --all-pages too. A document without pages fails even for the default page 1.
    if (page > pages) {
        CommandLine::printError(err, QStringLiteral("export: the document has %1 page(s), not %2")
                                         .arg(pages)
                                         .arg(page));
        return CommandLine::UsageError;
    }
    // The list holds the zero-based index of the one page to export, or nothing when --all-pages
    // asks for the whole document.
    if (!CommandLine::checkPictures(*document, parser.isSet(allPagesOption) ? QList<int>{}
                                                                            : QList<int>{page - 1},
                                    parser.isSet(ignorePicturesOption), err)) {
        return CommandLine::DocumentError;
    }
    // A relative path is resolved against the current directory. The folder has to exist because
    // the exporter puts its temporary file beside the destination.
    const QFileInfo outInfo(outPath);
    if (!outInfo.absoluteDir().exists()) {
        CommandLine::printError(err, QStringLiteral("cannot write \"%1\": its folder does not exist").arg(outPath));
        return CommandLine::OutputError;
    }
    if (outInfo.isDir()) {
        CommandLine::printError(err, QStringLiteral("cannot write \"%1\": it is a folder").arg(outPath));
        return CommandLine::OutputError;
    }

    // The title is the document's file name without its last suffix: "wine.red.doc" gives
    // "wine.red". The author key is left out entirely unless --author is given.
    CAPrintInfo printInfo;
    printInfo.dictionary.insert(CCPDFWriteOperation::kDocumentTitleKey,
                                QFileInfo(documentPath).completeBaseName());
    if (parser.isSet(authorOption)) {
        printInfo.dictionary.insert(CCPDFWriteOperation::kDocumentAuthorKey,
                                    parser.value(authorOption));
    }
    const bool allPages = parser.isSet(allPagesOption);
    // Reports only when there is a range of pages, so a call with equal low and high prints
    // nothing. Flushing shows each line while the page is still being drawn. The answer is true in
    // every case, so this callback never cancels the export.
    const auto progress = [&err](int current, int low, int high) {
        if (high > low) {
            err << "labelwright: page " << current << " of " << high << '\n';
            err.flush();
        }
        return true;
    };
    QString error;
    // Sides count from 0 in the exporter: --page 3 asks for side 2.
    if (!DocumentExporter::exportToFile(core, format, options, page - 1, allPages, printInfo,
                                        outPath, &error, progress)) {
        CommandLine::printError(err, error.isEmpty() ? QStringLiteral("export failed") : error);
        // The exit code depends on how the exporter words its message. If "Cannot write" at its
        // start is changed, even in case, write failures are reported as general ones. An empty
        // message also counts as a general failure.
        return error.startsWith(QStringLiteral("Cannot write")) ? CommandLine::OutputError
                                                                 : CommandLine::Failure;
    }
    return CommandLine::Success;
}

} // namespace lw
